/*
 * Builds, lays out, hit-tests, draws and edits the smaller diagram elements. Each default
 * constructor fixes the kind and size and, where the element takes links, appends its pins and
 * places them; the longer constructors and CopyOf start from that state, so the pins exist before
 * a position is set. Pins are elements of their own: pin searches, link updates and part of the
 * drawing are passed on to them, and LayoutPins works out their places from the position and size
 * of the element. A double click reaches Edit unless the view is read-only, and jumps and labels
 * share EDFB_ChooseLabel for renaming.
 */
#include "editors/graphic/fbd/EDFB_CEltComment.h"

#include <algorithm>
#include <unordered_set>

#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CEltConnect.h"

namespace {

// Runs after the delegated default constructor, so the kind and any pins are already there when
// the size and position change.
template <class T>
T* SetUp(T* element, int32_t number, const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height) {
    element->SetNumber(number);
    element->SetName(name);
    element->SetSize(QSize(width, height));
    element->SetPosition(QPoint(x, y));
    return element;
}

// The new T brings its own kind and pins, so only size, position and name come from the source.
// Neither the number nor the links are copied; a caller that wants the links adds them afterwards,
// as the corner's Clone does.
template <class T>
EDFB_CElt* CopyOf(const EDFB_CElt& source) {
    auto* copy = new T;
    copy->SetSize(QSize(source.Width(), source.Height()));
    copy->SetPosition(QPoint(source.x(), source.y()));
    copy->SetName(source.GetName());
    // Comes last because the places of the pins are computed from the size and position set above.
    copy->LayoutPins();
    return copy;
}

void UpdatePinLinks(EDFB_CElt& element, EDFBCtx& ctx) {
    for (EDFB_CElt* pin : element.InputPins()) pin->UpdateLinks(ctx);
    for (EDFB_CElt* pin : element.OutputPins()) pin->UpdateLinks(ctx);
}

// Without a view the answer is false, so a double click still goes on to Edit; Edit and
// EDFB_ChooseLabel therefore test the view themselves.
bool ReadOnly(const EDFBCtx& ctx) { return ctx.GetView() && ctx.GetView()->IsReadOnly(); }

}  // namespace

// ---- comment ----

EDFB_CEltComment::EDFB_CEltComment() {
    m_nKind = EDFB_KIND_COMMENT;
    m_nWidth = 20;
    m_nHeight = 20;
}

EDFB_CEltComment::EDFB_CEltComment(int32_t number, const std::string& text, int32_t x, int32_t y, int32_t width,
                                   int32_t height)
    : EDFB_CEltComment() {
    SetUp(this, number, text, x, y, width, height);
}

EDFB_CElt* EDFB_CEltComment::Clone(int) const { return CopyOf<EDFB_CEltComment>(*this); }

int EDFB_CEltComment::Draw(EDFBCtx& ctx, int) {
    if (!MeetsClip(ctx)) return 1;
    const int selected = ctx.IsSelected(this);
    const EDFB_SRect b = Box();
    // An empty comment gets its frame even with the option on, as it has no text to mark its
    // place.
    if (m_strName.empty() || !ctx.GetCommentOption()) {
        ctx.DrawBox(b.left, b.top, b.right, b.bottom, selected, 0, 0);
    } else if (m_bJustEdited) {
        ctx.DrawBox(b.left, b.top, b.right, b.bottom, selected, 0, 0);
        // The flag serves one draw: the next one takes the frameless branch. A draw that stops at
        // the clip test or takes the first branch leaves the flag set.
        m_bJustEdited = 0;
    } else {
        // A comment with text shows only its fill and shadow.
        ctx.SetFramesVisible(0);
        ctx.DrawBox(b.left, b.top, b.right, b.bottom, selected, 0, 0);
        // The switch belongs to the context and outlasts this call; left at 0 it would also affect
        // elements drawn after this one.
        ctx.SetFramesVisible(1);
    }
    ctx.DrawTextInRect(m_strName, m_x + 1, m_y + 1, m_x + m_nWidth, m_y + m_nHeight, 4, EDFB_CDraw::kLeft,
                       ctx.GetZoom(), selected, 0, -1, 0);
    return 1;
}

void EDFB_CEltComment::Edit(EDFBCtx& ctx, int) {
    // With the comment option the frame shows while the text is edited;
    // opening the edit changes nothing yet.
    if (ctx.GetCommentOption()) {
        // Set before the repaint is requested, so that the Draw that follows finds it.
        m_bJustEdited = 1;
        ctx.InvalidateView();
    }
    if (ctx.GetView()) ctx.GetView()->EditComment(*this);
}

void EDFB_CEltComment::OnDoubleClick(EDFBCtx& ctx) {
    if (!ReadOnly(ctx)) Edit(ctx, 1);
}

// ---- corner ----

EDFB_CEltCorner::EDFB_CEltCorner() {
    m_nKind = EDFB_KIND_CORNER;
    m_nWidth = 2;
    m_nHeight = 2;
    m_strName = "1 gain";
    AppendPin(EDFB_KIND_CORNER_INPUT);
    AppendPin(EDFB_KIND_CORNER_OUTPUT);
    LayoutPins();
}

EDFB_CEltCorner::EDFB_CEltCorner(int32_t number, int32_t x, int32_t y) : EDFB_CEltCorner() {
    m_nNumber = number;
    SetPosition(QPoint(x, y));
}

// The extent is a single point at the lower right, without area: a corner at (10, 10) with size 2
// x 2 gives (12, 12, 12, 12). GetRedrawRect returns the real box instead.
int EDFB_CEltCorner::GetExtent(EDFB_SRect& rect) const {
    rect = {m_x + m_nWidth, m_y + m_nHeight, m_x + m_nWidth, m_y + m_nHeight};
    return 1;
}

// A coarse test comes first, then the pin decides. The box grown by t on all sides must hold the
// point, and the pin then allows only t / 2 above and below its own y. For a corner at (10, 10)
// and t = 4 the box runs from 6 to 16 both ways, while the pin at (11, 11) accepts y from 9 to 13.
int EDFB_CEltCorner::FindOutputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx, int t) {
    EDFB_CElt* pin = FirstOutputPin();
    if (pin == nullptr || !EDFB_SRect{m_x - t, m_y - t, m_x + m_nWidth + t, m_y + m_nHeight + t}.Contains(point))
        return 0;
    return pin->FindOutputPinAt(found, point, attach, flag, ctx, t);
}

int EDFB_CEltCorner::FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                                        int t) {
    EDFB_CElt* pin = FirstInputPin();
    // Here the box grows only to the left and upwards, so a point just to the right of the corner
    // or below it can find the output but not the input.
    if (pin == nullptr || !EDFB_SRect{m_x - t, m_y - t, m_x + m_nWidth, m_y + m_nHeight}.Contains(point)) return 0;
    return pin->FindFreeInputPinAt(found, point, attach, flag, ctx, t);
}

void EDFB_CEltCorner::UpdateLinks(EDFBCtx& ctx) { UpdatePinLinks(*this, ctx); }

// Both pins share the centre, and a corner pin gives its own position as connection point, so
// incoming and outgoing links meet in one spot: (11, 11) for a corner at (10, 10). The casts rely
// on the pins being EDFB_CEltConnect objects.
void EDFB_CEltCorner::LayoutPins() {
    const QPoint centre(m_x + m_nWidth / 2, m_y + m_nHeight / 2);
    if (auto* in = static_cast<EDFB_CEltConnect*>(FirstInputPin())) in->Place(centre.x(), centre.y());
    if (auto* out = static_cast<EDFB_CEltConnect*>(FirstOutputPin())) out->Place(centre.x(), centre.y());
}

int EDFB_CEltCorner::GetRedrawRect(EDFB_SRect& rect, const EDFBCtx*) const {
    rect = Box();
    return 1;
}

EDFB_CElt* EDFB_CEltCorner::Clone(int keepLinks) const {
    EDFB_CElt* copy = CopyOf<EDFB_CEltCorner>(*this);
    // Of the Clone methods here this is the one that heeds keepLinks; the others return a copy
    // without links.
    if (keepLinks) CopyPinLinksTo(*copy);
    return copy;
}

int EDFB_CEltCorner::Draw(EDFBCtx& ctx, int) {
    const int selected = ctx.IsSelected(this);
    // A corner pin draws neither line nor name and goes straight to DrawMonitor, so the circle
    // below is what marks the corner.
    if (EDFB_CElt* in = FirstInputPin()) in->Draw(ctx, 0);
    if (EDFB_CElt* out = FirstOutputPin()) out->Draw(ctx, 0);
    ctx.DrawCircle(QPoint(m_x + m_nWidth, m_y + m_nHeight / 2), selected, m_nHeight, 0, selected, 0);
    DrawOrderTagAt(ctx, m_x, m_y);
    return 1;
}

// ---- jump ----

EDFB_CEltJump::EDFB_CEltJump() {
    m_nKind = EDFB_KIND_JUMP;
    m_nWidth = 30;
    m_nHeight = 2;
    AppendPin(EDFB_KIND_INPUT);
    LayoutPins();
}

EDFB_CEltJump::EDFB_CEltJump(int32_t number, const std::string& label, int32_t x, int32_t y, int32_t width,
                             int32_t height)
    : EDFB_CEltJump() {
    SetUp(this, number, label, x, y, width, height);
}

int EDFB_CEltJump::FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                                      int t) {
    return FindInputOfSinglePin(found, point, attach, flag, ctx, t);
}

void EDFB_CEltJump::UpdateLinks(EDFBCtx& ctx) { UpdatePinLinks(*this, ctx); }

// The input sits on the left edge at half height: with top 10 and height 2 it lies at y 11.
void EDFB_CEltJump::LayoutPins() {
    if (auto* in = static_cast<EDFB_CEltConnect*>(FirstInputPin())) in->Place(m_x, m_y + m_nHeight / 2);
}

EDFB_CElt* EDFB_CEltJump::Clone(int) const { return CopyOf<EDFB_CEltJump>(*this); }

int EDFB_CEltJump::Draw(EDFBCtx& ctx, int) {
    const EDFB_CPainter* painter = ctx.GetDC();
    if (painter == nullptr) return 1;
    EDFB_SRect r;
    GetRedrawRect(r, &ctx);
    // The clip test is made in device pixels with 6 more above and below, so the jump is also
    // redrawn when only a strip just outside its rectangle is repainted.
    EDFB_SRect pixels = ctx.UnitsRectToDevice(r);
    pixels.top -= 6;
    pixels.bottom += 6;
    if (!pixels.Intersects(painter->ClipBox())) return 1;
    const int selected = ctx.IsSelected(this);
    ctx.DrawJumpArrow(m_x, m_y, selected, m_strName, m_nHeight);
    const int f = ctx.GetFontPoints();
    // Zero or negative, so larger fonts move the text up. Integer division drops the fraction: 11
    // to 14 points give 0, 15 gives -1 and 20 gives -2.
    const int down = f >= 11 ? (10 - f) / 5 : 0;
    ctx.DrawTextInRect(m_strName, m_x + m_nHeight + 4, m_y + down, m_x + m_nWidth + 2, m_y + m_nHeight + 4 + down,
                       selected ? 0 : 1, EDFB_CDraw::kLeft, ctx.GetZoom(), 0, 1, -1, 0);
    if (EDFB_CElt* in = FirstInputPin()) in->Draw(ctx, 0);
    DrawOrderTagAt(ctx, m_x, m_y - 1);
    return 1;
}

void EDFB_CEltJump::Edit(EDFBCtx& ctx, int recordUndo) { EDFB_ChooseLabel(*this, ctx, recordUndo); }

void EDFB_CEltJump::OnDoubleClick(EDFBCtx& ctx) {
    if (!ReadOnly(ctx)) Edit(ctx, 1);
}

// ---- label ----

EDFB_CEltLabel::EDFB_CEltLabel() {
    m_nKind = EDFB_KIND_LABEL;
    m_nWidth = 30;
    m_nHeight = 2;
}

EDFB_CEltLabel::EDFB_CEltLabel(int32_t number, const std::string& label, int32_t x, int32_t y, int32_t width,
                               int32_t height)
    : EDFB_CEltLabel() {
    SetUp(this, number, label, x, y, width, height);
}

// The extent leaves 3 units round the label, the hit test only 1. At (10, 10) with size 30 x 2 the
// extent runs from (7, 7) to (43, 15) and the hit area from (9, 9) to (41, 13).
int EDFB_CEltLabel::GetExtent(EDFB_SRect& rect) const {
    rect = {m_x - 3, m_y - 3, m_x + m_nWidth + 3, m_y + m_nHeight + 3};
    return 1;
}

int EDFB_CEltLabel::HitTest(int x, int y) const {
    return EDFB_SRect{m_x - 1, m_y - 1, m_x + m_nWidth + 1, m_y + m_nHeight + 1}.Contains(QPoint(x, y))
               ? EDFB_ZONE_INSIDE
               : EDFB_ZONE_OUTSIDE;
}

EDFB_CElt* EDFB_CEltLabel::Clone(int) const { return CopyOf<EDFB_CEltLabel>(*this); }

int EDFB_CEltLabel::Draw(EDFBCtx& ctx, int) {
    if (!MeetsClip(ctx)) return 1;
    const int selected = ctx.IsSelected(this);
    // The colon is added for display only. The stored name stays bare, so a label and the jumps to
    // it count as one name in EDFB_ChooseLabel.
    ctx.DrawTextInRect(m_strName + ":", m_x + m_nHeight, m_y, m_x + m_nWidth, m_y + m_nHeight + 3, selected ? 0 : 1,
                       EDFB_CDraw::kLeft, ctx.GetZoom(), 0, 1, -1, 0);
    return 1;
}

void EDFB_CEltLabel::Edit(EDFBCtx& ctx, int recordUndo) { EDFB_ChooseLabel(*this, ctx, recordUndo); }

void EDFB_CEltLabel::OnDoubleClick(EDFBCtx& ctx) {
    if (!ReadOnly(ctx)) Edit(ctx, 1);
}

// ---- return ----

EDFB_CEltReturn::EDFB_CEltReturn() {
    m_nKind = EDFB_KIND_RETURN;
    m_nWidth = 25;
    m_nHeight = 4;
    AppendPin(EDFB_KIND_INPUT);
    LayoutPins();
}

EDFB_CEltReturn::EDFB_CEltReturn(int32_t number, int32_t x, int32_t y, int32_t width, int32_t height)
    : EDFB_CEltReturn() {
    SetUp(this, number, {}, x, y, width, height);
}

int EDFB_CEltReturn::FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                                        int t) {
    return FindInputOfSinglePin(found, point, attach, flag, ctx, t);
}

void EDFB_CEltReturn::UpdateLinks(EDFBCtx& ctx) { UpdatePinLinks(*this, ctx); }

void EDFB_CEltReturn::LayoutPins() {
    if (auto* in = static_cast<EDFB_CEltConnect*>(FirstInputPin())) in->Place(m_x, m_y + m_nHeight / 2);
}

EDFB_CElt* EDFB_CEltReturn::Clone(int) const { return CopyOf<EDFB_CEltReturn>(*this); }

int EDFB_CEltReturn::Draw(EDFBCtx& ctx, int) {
    if (!MeetsClip(ctx)) return 1;
    const int selected = ctx.IsSelected(this);
    const int f = ctx.GetFontPoints();
    // The shift to the right shrinks as the font grows: 8 points give 36 / 4 = 9, 10 points give
    // 30 / 4 = 7 and 20 points give 0. Outside 8 to 20 there is no shift.
    const int dx = f > 7 && f <= 20 ? (60 - 3 * f) / 4 : 0;
    // Moves the word up for larger fonts: 11 to 15 points still give 0, 16 gives -1.
    const int dy = f >= 11 ? (10 - f) / 6 : 0;
    ctx.DrawReturnShape(m_x, m_y, selected, m_strName, m_nHeight);
    ctx.DrawTextInRect("RETURN", m_x + 4 + dx, m_y + 1 + dy, m_x + m_nWidth + 20 + dx, m_y + m_nHeight + 5 + dy,
                       selected ? 0 : 1, EDFB_CDraw::kLeft, ctx.GetZoom(), 0, 0, -1, 0);
    if (EDFB_CElt* in = FirstInputPin()) in->Draw(ctx, 0);
    DrawOrderTagAt(ctx, m_x, m_y);
    return 1;
}

// ---- label choice ----

void EDFB_ChooseLabel(EDFB_CElt& element, EDFBCtx& ctx, int recordUndo) {
    EDFB_IView* view = ctx.GetView();
    if (view == nullptr) return;
    std::vector<std::string> names;
    std::unordered_set<std::string> listed;
    if (ctx.GetElementList()) {
        for (const EDFB_CElt* e : *ctx.GetElementList()) {
            if (e->GetKind() != EDFB_KIND_JUMP && e->GetKind() != EDFB_KIND_LABEL) continue;
            // insert reports true only for a name not yet in the set, so the list keeps the order
            // of first appearance: jumps A and B followed by a label A give A, B.
            if (listed.insert(e->GetName()).second) names.push_back(e->GetName());
        }
    }
    std::string label = element.GetName();
    // A refused choice or an unchanged name leaves the element, the undo steps and the modified
    // state as they were.
    if (!view->ChooseLabel(names, label) || label == element.GetName()) return;
    // Must come before SetName, because the step takes the old name from the element. Only this
    // element is renamed; others that carry the old name keep it.
    if (recordUndo) view->RecordUndo(4, {&element}, 0, element.GetName());
    element.SetName(label);
    ctx.InvalidateView();
    ctx.SetModified();
}
