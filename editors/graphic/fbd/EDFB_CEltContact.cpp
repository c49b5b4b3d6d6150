/*
 * Draws, hit-tests, copies and edits the ladder symbols and variable boxes of a diagram. Contacts,
 * coils and variables get one input and one output pin in their constructors; LayoutPins then puts
 * these on the border, so a change of position or size has to be followed by LayoutPins and, where
 * links are attached, by UpdateLinks. Power rails have no pins and answer a pin search with
 * themselves, at the height of the cursor. Names come in through Edit, which hands over to the
 * view, or through ApplyVariableSelection, which reads the variable selector. While debugging,
 * Draw turns the monitored value text into the state colours.
 */
#include "editors/graphic/fbd/EDFB_CEltContact.h"

#include <algorithm>

#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CEltConnect.h"
#include "editors/graphic/fbd/EDFB_CLnk.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "shared/checks/LIT_Literals.h"

namespace {

// Has to run before LayoutPins, which skips a missing pin and would place nothing.
void MakeInOutPins(EDFB_CElt& element) {
    element.AppendPin(EDFB_KIND_INPUT);
    element.AppendPin(EDFB_KIND_OUTPUT);
}

// Links hang on the pins, not on the element, so the update is passed on to them. Call it after
// LayoutPins, when the pins have their new coordinates.
void UpdateBothPins(EDFB_CElt& element, EDFBCtx& ctx) {
    for (EDFB_CElt* pin : element.InputPins()) pin->UpdateLinks(ctx);
    for (EDFB_CElt* pin : element.OutputPins()) pin->UpdateLinks(ctx);
}

// Both pins, input first as the ladder drawing does.
void DrawBothPins(EDFB_CElt& element, EDFBCtx& ctx) {
    if (EDFB_CElt* in = element.FirstInputPin()) in->Draw(ctx, 0);
    if (EDFB_CElt* out = element.FirstOutputPin()) out->Draw(ctx, 0);
}

// Double click of a variable, contact or coil: forcing in debug mode,
// name input outside it.
void DoubleClickMonitored(EDFB_CElt& element, EDFBCtx& ctx) {
    EDFB_IView* view = ctx.GetView();
    if (ctx.IsDebugMode()) {
        const std::string& name = element.GetName();
        std::string upper = name;
        // The cast to unsigned char keeps toupper defined for bytes above 127, such as accented
        // letters in a name.
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        // A literal or a TRUE/FALSE in any spelling names no variable, so there is nothing to
        // force.
        if (view && !LIT_IsConstant(name) && upper != "TRUE" && upper != "FALSE") {
            view->ForceVariable(element);
            view->RefreshMonitoring();
        }
    } else if (!(view && view->IsReadOnly())) {
        // A missing view does not count as read-only here, so the Edit methods test for the view
        // themselves.
        element.Edit(ctx, 1);
    }
    ctx.InvalidateView();
}

// Takes over the variable chosen in the variable selector.
void TakeSelection(EDFB_CElt& element, EDFBCtx& ctx, const Gwi_CInterface& selector) {
    // Copied before SetName, because the undo record and the comparison below both need the former
    // name.
    const std::string old = element.GetName();
    element.SetName(selector.Gwi_GetSelectedSymbolName());
    element.SetComment(selector.Gwi_GetSelectedSymbolComment());
    ctx.SetModified();
    // An element that had no name before, such as one just placed, records no undo step here; the
    // placing itself is not this function's concern.
    if (!old.empty() && ctx.GetView()) ctx.GetView()->RecordUndo(4, {&element}, 0, old);
    // The override belongs to the former variable. Going from "A" to "B" drops it, choosing "A"
    // again keeps it.
    if (element.GetName() != old) element.SetCommentOverride({});
    ctx.SetModified();
}

}  // namespace

// ---- contacts and coils ----

EDFB_CEltContact::EDFB_CEltContact(int32_t variant) : m_nVariant(variant) {
    m_nKind = EDFB_KIND_CONTACT;
    m_nWidth = 4;
    m_nHeight = 6;
    MakeInOutPins(*this);
    // For the 4 by 6 box at the origin the pins land at (0, 4) and (4, 4).
    LayoutPins();
}

// Takes the stored box as it is, without comparing it with GetMinSize. The kind is the same for
// contacts and coils; the variant alone tells them apart.
EDFB_CEltContact::EDFB_CEltContact(int32_t variant, int32_t number, int32_t x, int32_t y, int32_t width,
                                   int32_t height, const std::string& name)
    : m_nVariant(variant) {
    m_nKind = EDFB_KIND_CONTACT;
    m_nNumber = number;
    m_x = x;
    m_y = y;
    m_nWidth = width;
    m_nHeight = height;
    m_strName = name;
    MakeInOutPins(*this);
    LayoutPins();
}

int EDFB_CEltContact::GetExtent(EDFB_SRect& rect) const { return WideExtent(rect); }

int EDFB_CEltContact::FindOutputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                                      int tolerance) {
    return FindOutputOfSinglePin(found, point, attach, flag, ctx, tolerance);
}

int EDFB_CEltContact::FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                                         int tolerance) {
    return FindInputOfSinglePin(found, point, attach, flag, ctx, tolerance);
}

void EDFB_CEltContact::UpdateLinks(EDFBCtx& ctx) { UpdateBothPins(*this, ctx); }

void EDFB_CEltContact::LayoutPins() {
    // The pin row lies one unit below the middle of the box, because the contact's bars start two
    // units below its top. With m_y 10 and height 6 the bars run from 12 to 16 and the pins sit at
    // 14, halfway.
    const int y = m_y + m_nHeight / 2 + 1;
    if (auto* in = static_cast<EDFB_CEltConnect*>(FirstInputPin())) in->Place(m_x, y);
    if (auto* out = static_cast<EDFB_CEltConnect*>(FirstOutputPin())) out->Place(m_x + m_nWidth, y);
}

std::string EDFB_CEltContact::GetToolTip(EDFBCtx& ctx, int x, int y) {
    if (!Box().Contains(QPoint(x, y))) return {};
    // The type is fixed, so no lookup through the view is needed as it is for a variable box.
    return "BOOL" + CommentToolTipLine(ctx, false);
}

// Returns a new element that the caller owns. With keepLinks 0 its pins carry no links.
EDFB_CElt* EDFB_CEltContact::Clone(int keepLinks) const {
    auto* copy = new EDFB_CEltContact(m_nVariant);
    CopyGeometryTo(*copy);
    copy->m_strName = m_strName;
    copy->m_strCommentOverride = m_strCommentOverride;
    copy->m_strComment = m_strComment;
    copy->m_strIOComment = m_strIOComment;
    if (keepLinks) CopyPinLinksTo(*copy);
    // The constructor placed the pins for the default box, before the geometry was copied, so they
    // have to be placed again.
    copy->LayoutPins();
    return copy;
}

int EDFB_CEltContact::Draw(EDFBCtx& ctx, int pass) {
    // The comment pass returns before the clip test, since the comment lies below the box and can
    // be in view when the box is not.
    if (pass == 1) {
        DrawCommentBelow(ctx, false, ctx.GetCellSize().width(), 0);
        return 1;
    }
    if (!MeetsClip(ctx)) return 1;
    const int selected = ctx.IsSelected(this);
    // Two codes are kept: state colours the lines and pins, textCode the name and the letter. They
    // part for the inverted variants, where the lines flip and the name keeps the colour of the
    // variable's own value.
    int32_t state = selected ? kSelected : kNormal;
    int textCode = selected ? 0 : 1;
    const bool debug = ctx.IsDebugMode() != 0;
    const std::string text = debug && m_bLocked ? "* " + m_strName : m_strName;
    const int f = ctx.GetFontPoints();
    // Shifts the name up for larger fonts by integer division. A contact moves it by -1 at 9
    // points (8 / 6) and by -2 at 13 (12 / 6); a coil by -1 at 13 (12 / 9) and by -2 at 19. Above
    // 20 points there is no shift, and at 8 points a coil's name moves down by 1.
    int offset = 0;
    if (!IsCoil()) {
        if (f > 8 && f <= 20) offset = -((f - 1) / 6);
    } else if (f > 12 && f <= 20) {
        offset = -((f - 1) / 9);
    } else if (f == 8) {
        offset = 1;
    }
    // A monitored TRUE or FALSE takes precedence over the selection colour; with any other text
    // the element keeps its normal or selected look.
    if (debug && m_strValueText == "TRUE") state = textCode = kTrue;
    if (debug && m_strValueText == "FALSE") state = textCode = kFalse;
    // Outside debug mode this does nothing, so an inverted element still shows whether it is
    // selected.
    auto invert = [&] {
        if (debug) state = state == kTrue ? kFalse : kTrue;
    };
    const int zoom = ctx.GetZoom();
    const int c = m_x + m_nWidth / 2;
    // The name may be far wider than the symbol: at m_x 30 and width 4 the middle is 32 and the
    // text area runs from 13 to 52.
    auto drawName = [&] {
        if (!text.empty())
            ctx.DrawTextInRect(text, c - 19, m_y + offset, c + 20, m_y + m_nHeight - 1 + offset, textCode,
                               EDFB_CDraw::kCentered, zoom, 0, 0, -1, 0);
    };
    m_nState = state;
    if (!IsCoil()) {
        // An inverted contact leaves its pins until after the inversion below, so that m_nState
        // already holds the flipped state while they are drawn.
        if (m_nVariant != 2) DrawBothPins(*this, ctx);
        drawName();
        if (m_nVariant == 2) {
            invert();
            m_nState = state;
            DrawBothPins(*this, ctx);
            // The slash of the inverted contact, from the lower end of the left bar to the upper
            // end of the right one.
            ctx.DrawLine(m_x, m_y + m_nHeight, m_x + m_nWidth, m_y + 2, EDFB_Color(state), 0);
        } else if (m_nVariant == 3 || m_nVariant == 4) {
            ctx.DrawTextInRect(m_nVariant == 3 ? "N" : "P", m_x + 1, m_y + 3, m_x + m_nWidth + 2, m_y + m_nHeight + 2,
                               textCode, EDFB_CDraw::kLeft, zoom, 0, 0, -1, 0);
        }
        DrawOrderTagAt(ctx, m_x, m_y);
        ctx.DrawLine(m_x, m_y + 2, m_x, m_y + m_nHeight, EDFB_Color(state), m_bLocked);
        ctx.DrawLine(m_x + m_nWidth, m_y + 2, m_x + m_nWidth, m_y + m_nHeight, EDFB_Color(state), m_bLocked);
    } else {
        // The same point as LayoutPins gives the output pin, so the circle and the pin stay
        // together. Change both formulas at once.
        const QPoint end(m_x + m_nWidth, m_y + m_nHeight / 2 + 1);
        if (m_nVariant != 6) {
            DrawBothPins(*this, ctx);
            ctx.DrawCircle(end, state, m_nHeight - 2, 0, selected, m_bLocked);
        }
        drawName();
        if (m_nVariant == 6) {
            invert();
            m_nState = state;
            DrawBothPins(*this, ctx);
            ctx.DrawCircle(end, state, m_nHeight - 2, 1, selected, m_bLocked);
        } else if (m_nVariant == 7 || m_nVariant == 8) {
            ctx.DrawTextInRect(m_nVariant == 7 ? "R" : "S", m_x + 2, m_y + 4, m_x + m_nWidth + 1, m_y + m_nHeight + 1,
                               textCode, EDFB_CDraw::kLeft, zoom, 0, 0, -1, 0);
        }
        DrawOrderTagAt(ctx, m_x, m_y);
    }
    DrawMonitor(ctx);
    return 1;
}

void EDFB_CEltContact::OnDoubleClick(EDFBCtx& ctx) { DoubleClickMonitored(*this, ctx); }

// The second parameter is not used: the view does the name input, and without a view nothing
// happens.
void EDFB_CEltContact::Edit(EDFBCtx& ctx, int) {
    if (ctx.GetView()) ctx.GetView()->EditName(*this);
}

void EDFB_CEltContact::ApplyVariableSelection(EDFBCtx& ctx, Gwi_CInterface* selector) {
    if (selector) TakeSelection(*this, ctx, *selector);
}

// The step wraps inside its own group, so a contact does not turn into a coil. For coil 8, (8 - 5
// + 1) % 4 + 5 gives 5; for contact 4, 4 % 4 + 1 gives 1.
int32_t EDFB_CEltContact::NextVariant() {
    if (IsCoil())
        m_nVariant = (m_nVariant - 5 + 1) % 4 + 5;
    else
        m_nVariant = m_nVariant % 4 + 1;
    return m_nVariant;
}

// The name goes at the end of the instance part, in front of an "@" suffix: "X" with path "A.B@P"
// becomes "A.B.X@P", with depth 2. An empty path leaves the name alone and answers 0 with depth 1.
int EDFB_CEltContact::MakeForcePath(const EDFBCtx& ctx, std::string& name, int& depth) {
    depth = 1;
    const std::string& path = ctx.GetInstancePath();
    if (path.empty()) return 0;
    depth = int(std::count(path.begin(), path.end(), '.')) + 1;
    const int generated = path.find("__") != std::string::npos ? 1 : 0;
    const size_t at = path.find('@');
    if (at == std::string::npos)
        name = path + "." + name;
    else
        name = path.substr(0, at) + "." + name + path.substr(at);
    return generated;
}

EDFB_CEltCoil::EDFB_CEltCoil() : EDFB_CEltContact(5) {
    m_nWidth = 6;
    m_nHeight = 8;
    // The base constructor placed the pins for a 4 by 6 contact; for the 6 by 8 coil they move to
    // (0, 5) and (6, 5).
    LayoutPins();
}

// Overridden so that the copy is a coil object too. It starts as variant 5 and then takes the
// variant of its source.
EDFB_CElt* EDFB_CEltCoil::Clone(int keepLinks) const {
    auto* copy = new EDFB_CEltCoil;
    copy->m_nVariant = m_nVariant;
    CopyGeometryTo(*copy);
    copy->m_strName = m_strName;
    copy->m_strCommentOverride = m_strCommentOverride;
    copy->m_strComment = m_strComment;
    copy->m_strIOComment = m_strIOComment;
    if (keepLinks) CopyPinLinksTo(*copy);
    copy->LayoutPins();
    return copy;
}

// ---- power rails ----

EDFB_CEltPowerRail::EDFB_CEltPowerRail(int32_t kind) {
    // The kind has to be known first, as the default size depends on it: 1 by 10 for a vertical
    // connection, 2 by 20 for a rail.
    m_nKind = kind;
    m_nWidth = kind == EDFB_KIND_VERTICAL ? 1 : 2;
    m_nHeight = kind == EDFB_KIND_VERTICAL ? 10 : 20;
}

EDFB_CEltPowerRail::EDFB_CEltPowerRail(int32_t kind, int32_t number, int32_t x, int32_t y, int32_t width,
                                       int32_t height) {
    m_nKind = kind;
    m_nNumber = number;
    m_x = x;
    m_y = y;
    m_nWidth = width;
    m_nHeight = height;
}

int EDFB_CEltPowerRail::GetExtent(EDFB_SRect& rect) const { return WideExtent(rect); }

int EDFB_CEltPowerRail::GetConnectionPoint(EDFB_CElt* link, QPoint& point) const {
    // The top of the rail serves as the height when the element passed is no link, has no points
    // yet, or does not end at this rail.
    int y = m_y;
    // A link keeps the height at which it meets the rail.
    if (const auto* lnk = dynamic_cast<const EDFB_CLnk*>(link); lnk && !lnk->Points().empty()) {
        if (lnk->GetSource() == this) y = lnk->Points().front().y();
        else if (lnk->GetDestination() == this) y = lnk->Points().back().y();
    }
    // Links leave a left rail at its right edge: at m_x 10 and width 2 that is x 12. The other
    // kinds are met at m_x.
    point = QPoint(m_nKind == EDFB_KIND_LEFT_RAIL ? m_x + m_nWidth : m_x, y);
    return 1;
}

// Only kinds that can feed a link answer. The strip reaches 10 units to both sides of m_x whatever
// tolerance the caller passes, and the link attaches at the cursor's height.
int EDFB_CEltPowerRail::FindOutputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int, EDFBCtx&, int) {
    if (m_nKind != EDFB_KIND_LEFT_RAIL && m_nKind != EDFB_KIND_VERTICAL) return 0;
    if (!EDFB_SRect{m_x - 10, m_y, m_x + 10, m_y + m_nHeight}.Contains(point)) return 0;
    found = this;
    attach = QPoint(m_x + m_nWidth, point.y());
    return 1;
}

// Counterpart for arriving links, attached at the left edge. There is no test for an existing
// link, so several links can end at one rail.
int EDFB_CEltPowerRail::FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int, EDFBCtx&, int) {
    if (m_nKind != EDFB_KIND_RIGHT_RAIL && m_nKind != EDFB_KIND_VERTICAL) return 0;
    if (!EDFB_SRect{m_x - 10, m_y, m_x + 10, m_y + m_nHeight}.Contains(point)) return 0;
    found = this;
    attach = QPoint(m_x, point.y());
    return 1;
}

EDFB_CElt* EDFB_CEltPowerRail::Clone(int) const {
    auto* copy = new EDFB_CEltPowerRail(m_nKind);
    CopyGeometryTo(*copy);
    return copy;
}

int EDFB_CEltPowerRail::Draw(EDFBCtx& ctx, int) {
    if (!MeetsClip(ctx)) return 1;
    const int selected = ctx.IsSelected(this);
    const EDFB_SRect b = Box();
    // While debugging the left rail is drawn as TRUE without asking for a value, since it is the
    // source of power; a vertical connection shows its own state.
    if (ctx.IsDebugMode()) {
        if (m_nKind == EDFB_KIND_LEFT_RAIL)
            ctx.DrawBox(b.left, b.top, b.right, b.bottom, selected, kTrue, 0);
        else if (m_nKind == EDFB_KIND_VERTICAL)
            ctx.DrawBox(b.left, b.top, b.right, b.bottom, 0, EDFB_Color(m_nState), 0);
    } else {
        ctx.DrawBox(b.left, b.top, b.right, b.bottom, selected, 0, 0);
    }
    if (m_nKind == EDFB_KIND_VERTICAL) DrawOrderTagAt(ctx, m_x, m_y);
    DrawMonitor(ctx);
    return 1;
}

int EDFB_CEltPowerRail::HitTest(int px, int py) const {
    const EDFB_SRect area{m_x - 3, m_y - 3, m_x + m_nWidth + 1, m_y + m_nHeight + 1};
    if (!area.Contains(QPoint(px, py))) return EDFB_ZONE_OUTSIDE;
    // The bottom zone is tested first because it overlaps the inside of the rail. With m_y 10 and
    // height 20, y 28 and below is the bottom, 10 to 27 the inside, and 7 to 9 the top.
    if (py >= m_y + m_nHeight - 2) return EDFB_ZONE_BOTTOM;
    return py >= m_y ? EDFB_ZONE_INSIDE : EDFB_ZONE_TOP;
}

// Uses the number held at the time of the call, so call it again after the number changes.
void EDFB_CEltPowerRail::MakeMonitorName() {
    if (m_nKind != EDFB_KIND_VERTICAL) return;
    m_strMonitorName = "__MO_" + std::to_string(m_nNumber);
    m_strName = m_strMonitorName;
}

// ---- variables ----

EDFB_CEltVariable::EDFB_CEltVariable() {
    m_nKind = EDFB_KIND_VARIABLE;
    m_nWidth = 25;
    m_nHeight = 5;
    MakeInOutPins(*this);
    LayoutPins();
}

EDFB_CEltVariable::EDFB_CEltVariable(int32_t number, const std::string& name, int32_t x, int32_t y, int32_t width,
                                     int32_t height) {
    m_nKind = EDFB_KIND_VARIABLE;
    m_nNumber = number;
    m_strName = name;
    m_x = x;
    m_y = y;
    m_nWidth = width;
    m_nHeight = height;
    MakeInOutPins(*this);
    LayoutPins();
}

int EDFB_CEltVariable::GetExtent(EDFB_SRect& rect) const { return WideExtent(rect); }

int EDFB_CEltVariable::FindOutputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                                       int tolerance) {
    return FindOutputOfSinglePin(found, point, attach, flag, ctx, tolerance);
}

int EDFB_CEltVariable::FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                                          int tolerance) {
    return FindInputOfSinglePin(found, point, attach, flag, ctx, tolerance);
}

void EDFB_CEltVariable::UpdateLinks(EDFBCtx& ctx) { UpdateBothPins(*this, ctx); }

void EDFB_CEltVariable::LayoutPins() {
    // The middle of the box by integer division: with height 5 the pins lie 2 units below the top.
    // Contacts add one more unit, variables do not.
    const int y = m_y + m_nHeight / 2;
    if (auto* in = static_cast<EDFB_CEltConnect*>(FirstInputPin())) in->Place(m_x, y);
    if (auto* out = static_cast<EDFB_CEltConnect*>(FirstOutputPin())) out->Place(m_x + m_nWidth, y);
}

std::string EDFB_CEltVariable::GetToolTip(EDFBCtx& ctx, int x, int y) {
    if (!Box().Contains(QPoint(x, y))) return {};
    std::string type = ctx.GetView() ? ctx.GetView()->GetVariableTypeText(m_strName) : std::string();
    // A defined word shows what it stands for.
    if (type.empty() && ctx.GetView()) ctx.GetView()->GetDefinedWord(m_strName, &type);
    return type + CommentToolTipLine(ctx, false);
}

EDFB_CElt* EDFB_CEltVariable::Clone(int keepLinks) const {
    auto* copy = new EDFB_CEltVariable;
    CopyGeometryTo(*copy);
    copy->m_strName = m_strName;
    copy->m_strCommentOverride = m_strCommentOverride;
    copy->m_strComment = m_strComment;
    copy->m_strIOComment = m_strIOComment;
    if (keepLinks) CopyPinLinksTo(*copy);
    // Moves the pins from the default box to the copied one.
    copy->LayoutPins();
    return copy;
}

int EDFB_CEltVariable::Draw(EDFBCtx& ctx, int pass) {
    if (pass == 1) {
        DrawCommentBelow(ctx, false, m_nWidth, 0);
        return 1;
    }
    if (!MeetsClip(ctx)) return 1;
    const int selected = ctx.IsSelected(this);
    const bool debug = ctx.IsDebugMode() != 0;
    std::string text = debug && m_bLocked ? "* " + m_strName : m_strName;
    int32_t state = selected ? kSelected : kNormal;
    // A literal has no value to monitor, so it keeps its plain text and colour even while
    // debugging.
    const bool showsValue = !LIT_IsConstant(m_strName) && debug;
    if (showsValue) {
        if (m_strValueText == "TRUE") state = kTrue;
        if (m_strValueText == "FALSE") state = kFalse;
    }
    // With the plain colour setting only the box is drawn neutral. The saved state still colours
    // the text and is back in m_nState before the pins are drawn.
    const int32_t saved = state;
    if (ctx.GetPlainColor()) state = kNormal;
    int grown = 0;
    // The fit needs a drawing context, so it waits for the first Draw after the request and runs
    // once. It must come before Box(), which the rest of the drawing uses.
    if (m_bFitPending) {
        grown = FitToText(ctx, text, 70);
        m_bFitPending = 0;
    }
    const EDFB_SRect b = Box();
    // On line the name stays readable: "name = value" when both fit the
    // box, else the value stands in a tag over the box.
    bool valueTag = false;
    if (showsValue) {
        const std::string inLine = text + " = " + m_strValueText;
        if (ctx.FitsInLine(inLine, b.left, b.right, ctx.GetZoom()))
            text = inLine;
        else
            valueTag = true;
    }
    m_nState = state;
    ctx.DrawBox(b.left, b.top, b.right, b.bottom, selected, EDFB_Color(state), m_bLocked);
    m_nState = saved;
    ctx.DrawTextInRect(text, b.left, b.top, b.right, b.bottom, saved, EDFB_CDraw::kSingleLine, ctx.GetZoom(), selected,
                       0, -1, 0);
    if (valueTag) ctx.DrawValueBox(m_strValueText, b.left, b.top, m_nValueBoxWidth, 1, ctx.GetZoom());
    DrawOrderTagAt(ctx, m_x, m_y);
    // A wider box moves the right border, so the output pin and the links have to follow before
    // the pins are drawn below.
    if (grown > 0) {
        LayoutPins();
        UpdateLinks(ctx);
        ctx.NoteChanged({this});
    }
    if (EDFB_CElt* out = FirstOutputPin()) out->Draw(ctx, 0);
    if (EDFB_CElt* in = FirstInputPin()) in->Draw(ctx, 0);
    DrawMonitor(ctx);
    return 1;
}

void EDFB_CEltVariable::OnDoubleClick(EDFBCtx& ctx) { DoubleClickMonitored(*this, ctx); }

void EDFB_CEltVariable::Edit(EDFBCtx& ctx, int) {
    if (ctx.GetView()) ctx.GetView()->EditName(*this);
}

void EDFB_CEltVariable::ApplyVariableSelection(EDFBCtx& ctx, Gwi_CInterface* selector) {
    if (selector == nullptr) return;
    // The new name may need a wider box; the next Draw does the fitting.
    m_bFitPending = 1;
    if (ctx.GetView()) m_nReference = ctx.GetView()->TypeReferenceOfName(selector->Gwi_GetSelectedSymbolType());
    TakeSelection(*this, ctx, *selector);
}
