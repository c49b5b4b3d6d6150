/*
 * Builds, lays out, draws and edits function block boxes, plain ones and IEC 61499 ones whose pins
 * fall into event and data groups. Parameter rows, read from the data server or from the block
 * chosen in the selector, give the pins their names, types and monitor names. Editing goes from
 * Edit through the view's ChooseBlock to ApplyChosenBlock, which settles name and category before
 * RebuildPins, because output monitor names are made from them. RebuildPins reuses existing pins
 * in order; a plain block parks the surplus ones as spares, an IEC 61499 block deletes them.
 * LayoutPins then places the pins and UpdateLinks makes the links follow.
 */
#include "editors/graphic/fbd/EDFB_CEltFB.h"

#include <QString>
#include <algorithm>
#include <unordered_set>

#include "controls/Bosk/BoskEditor.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "database/server/Ruk_CDataServer.h"
#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CEltConnect.h"
#include "editors/graphic/fbd/EDFB_CLnk.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Tuvy/Tuvy_CObBlock.h"

// Records of another class are skipped, so there can be fewer rows than list entries. The display
// member stays empty here; EDFB_ReadParameterRows fills it afterwards.
EDFB_ParamRows EDFB_RowsFromList(const Ruk_CObList& list) {
    EDFB_ParamRows rows;
    for (size_t i = 0; i < list.GetCount(); ++i) {
        const auto* record = dynamic_cast<const Ruk_CQParameterOfFFB*>(list.GetAt(i));
        if (record == nullptr) continue;
        EDFB_SParamRow row;
        row.name = record->m_Name;
        row.shortName = record->m_ShortName;
        row.refDefType = record->m_RefDefType;
        row.direction = record->m_RefParDirection;
        row.singleTextLine = record->m_SingleTextLine;
        row.refParameter = record->m_RefParameter;
        row.refLibrary = record->m_RefLibrary;
        rows.push_back(row);
    }
    return rows;
}

// A library reference of 0 or less means a POU outside a library and picks the shorter server
// call. A failed read gives an empty result after the message, which a caller cannot tell from a
// block without parameters.
EDFB_ParamRows EDFB_ReadParameterRows(Ruk_CDataServer& server, int32_t pouReference, int32_t libraryReference) {
    Ruk_CObList list;
    const int read = libraryReference > 0 ? server.DsGetParameterFromPOU(list, pouReference, libraryReference)
                                          : server.DsGetParameterFromPOU(list, pouReference);
    if (!read) {
        // The block is then drawn without the pins of its type.
        plat::usermsg::MessageBox("DsGetParameterFromPOU failed!", "Vek", plat::usermsg::MB_OK);
        return {};
    }
    EDFB_ParamRows rows = EDFB_RowsFromList(list);
    for (EDFB_SParamRow& row : rows)
        server.DsGetDisplayMemberForRefDefType(row.refDefType, row.refLibrary, row.displayMember, "", 0,
                                               row.refParameter, row.refLibrary);
    return rows;
}

// The order of the lookups decides which meaning wins: local variable, parameter, global variable,
// block type, function. A local variable thus hides a block type of the same name.
bool EDFB_ResolveBlockType(Bosk_CListVar& variables, const std::string& name, int32_t& category,
                           int32_t& library, int32_t& pou) {
    category = 0;
    library = 0;
    pou = 0;
    const Ruk_SymbolMembers* variable = variables.GetLocalVar(name);
    const bool parameter = variables.GetParameter(name) != nullptr;
    if (!variable && !parameter) variable = variables.GetGlobalVar(name);
    if (variable || parameter) {
        category = EDFB_CEltFB::kInstance;
        // The name is known as a parameter, but no type comes with it: category already says
        // instance while library and pou stay 0 and the answer is false.
        if (!variable) return false;
        pou = variable->m_RefDefType;
        library = variable->m_RefLibrary;
        return true;
    }
    if (variables.GetFB(name, library, pou)) {
        category = EDFB_CEltFB::kFBType;
        return true;
    }
    if (variables.GetFunction(name, library, pou)) {
        category = EDFB_CEltFB::kFunction;
        return true;
    }
    return false;
}

namespace {

// Answers 0 for a direction that makes no pin. A caller that can meet such a row has to put a
// default kind in its place.
int32_t PinKindOfDirection(int32_t direction) {
    switch (direction) {
    case 1:
        return EDFB_KIND_INPUT;
    case 3:
        return EDFB_KIND_OUTPUT;
    case 5:
        return EDFB_KIND_EVENT_INPUT;
    case 6:
        return EDFB_KIND_EVENT_OUTPUT;
    case 7:
        return EDFB_KIND_PAR7_INPUT;
    case 8:
        return EDFB_KIND_PAR8_OUTPUT;
    default:
        return 0;
    }
}

// The pin shows the short name. Monitor names are built from the row's full name instead, in
// OutputMonitorName.
void TakeRow(EDFB_CElt& pin, const EDFB_SParamRow& row) {
    pin.SetName(row.shortName);
    pin.SetReference(row.refDefType);
    pin.SetDescription(row.singleTextLine);
}

// An unchecked cast: pass it only elements that came from AppendPin, InputPins or OutputPins.
EDFB_CEltConnect* AsPin(EDFB_CElt* e) { return static_cast<EDFB_CEltConnect*>(e); }

// Without a match the answer is rows.size(), so a caller's test of next < rows.size() covers that
// case too.
size_t FirstRowOf(const EDFB_ParamRows& rows, int32_t direction) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].direction == direction) return i;
    return rows.size();
}

// The links attached to the pins of an element.
std::unordered_set<const EDFB_CElt*> AttachedLinks(const EDFB_CElt& element) {
    // Looks only at the side of each pin that faces away from the block; the other side holds the
    // block itself.
    std::unordered_set<const EDFB_CElt*> links;
    for (const EDFB_CElt* pin : element.InputPins())
        for (Lyrsf_CNode* n : pin->GetUpstreamList()) links.insert(EDFB_CElt::Of(n));
    for (const EDFB_CElt* pin : element.OutputPins())
        for (Lyrsf_CNode* n : pin->GetDownstreamList()) links.insert(EDFB_CElt::Of(n));
    return links;
}

// Takes the pin and its links out of the diagram and out of the block.
void TakeOutInput(EDFB_CElt& block, EDFB_CElt* pin, EDFBCtx& ctx, EDFB_CEltList& taken) {
    // An empty list takes the place of the diagram's when the context has none, since the transfer
    // needs a list to work on. The pin is not deleted; the caller parks or deletes it.
    EDFB_CEltList none;
    pin->TransferUpstream(ctx.GetElementList() ? *ctx.GetElementList() : none, taken);
    block.RemoveUpstream(pin);
}

void TakeOutOutput(EDFB_CElt& block, EDFB_CElt* pin, EDFBCtx& ctx, EDFB_CEltList& taken) {
    EDFB_CEltList none;
    pin->TransferDownstream(ctx.GetElementList() ? *ctx.GetElementList() : none, taken);
    block.RemoveDownstream(pin);
}

// The kind test leaves out the owning block, which stands in one of the pin's two lists. The
// result is a separate vector, so a caller can remove links from the pin while it walks through
// them.
std::vector<EDFB_CElt*> LinksOf(const EDFB_CElt& pin, bool upstream) {
    std::vector<EDFB_CElt*> links;
    for (Lyrsf_CNode* n : upstream ? pin.GetUpstreamList() : pin.GetDownstreamList())
        if (EDFB_CElt::Of(n)->GetKind() == EDFB_KIND_LINK) links.push_back(EDFB_CElt::Of(n));
    return links;
}

}  // namespace

// ---- blocks ----

EDFB_CEltFB::EDFB_CEltFB() {
    m_nKind = EDFB_KIND_BLOCK;
    m_nWidth = 15;
    m_nHeight = 10;
}

EDFB_CEltFB::EDFB_CEltFB(int32_t number, const std::string& name, int32_t x, int32_t y, int32_t width,
                         int32_t height, int inputs, int outputs, const EDFB_ParamRows& rows, int32_t category,
                         const std::string& pouName, int symbolMonitoring, int32_t functionBlockMark)
    : EDFB_CEltFB() {
    // Has to come before the outputs are made: their monitor names are built from the number, name
    // and category stored here.
    TakeStored(number, name, {x, y, x + width, y + height}, category, pouName, symbolMonitoring, functionBlockMark);
    for (int i = 0; i < inputs; ++i) {
        EDFB_CElt* pin = AppendPin(EDFB_KIND_INPUT);
        if (size_t(i) < rows.size() && rows[size_t(i)].direction == 1) TakeRow(*pin, rows[size_t(i)]);
    }
    // Inputs take the rows from 0 on, outputs those from the first row of direction 3 on. With
    // directions 1, 1, 3 and two inputs and one output, the inputs get rows 0 and 1 and the output
    // row 2.
    size_t next = FirstRowOf(rows, 3);
    for (int i = 0; i < outputs; ++i, ++next) {
        auto* pin = AsPin(AppendPin(EDFB_KIND_OUTPUT));
        const bool hasRow = next < rows.size();
        // A function's result has no member to read, so it is monitored by block number, and only
        // when symbol monitoring is on. An output without a row is treated the same way.
        if (m_nCategory == kStandardFunction || m_nCategory == kFunction || !hasRow) {
            if (m_bSymbolMonitoring) pin->SetMonitorName("__MO_" + std::to_string(m_nNumber));
        } else if (rows[next].direction == 3) {
            pin->SetMonitorName(OutputMonitorName(rows[next], pouName));
        }
        if (hasRow && rows[next].direction == 3) TakeRow(*pin, rows[next]);
    }
    LayoutPins();
}

void EDFB_CEltFB::TakeStored(int32_t number, const std::string& name, const EDFB_SRect& box, int32_t category,
                             const std::string& pouName, int symbolMonitoring, int32_t functionBlockMark) {
    m_nNumber = number;
    m_strName = name;
    m_x = box.left;
    m_y = box.top;
    m_nWidth = box.Width();
    m_nHeight = box.Height();
    m_nCategory = category;
    m_strPouName = pouName;
    m_bSymbolMonitoring = symbolMonitoring;
    m_nFunctionBlockMark = functionBlockMark;
    // A block read from the source keeps its stored size.
    m_bFitPending = 0;
}

// An instance "T1" with member "Q" gives "T1.Q". A block type "TON" with number 12 in POU "Main"
// gives "__Inst12TON.Q@Main". Other categories get "__MO_12", or an empty name without symbol
// monitoring.
std::string EDFB_CEltFB::OutputMonitorName(const EDFB_SParamRow& row, const std::string& pouName) const {
    const std::string member = row.name + row.displayMember;
    switch (m_nCategory) {
    case kInstance:
        return m_strName + "." + member;
    case kStandardFBType:
    case kFBType:
        return "__Inst" + std::to_string(m_nNumber) + m_strName + "." + member + "@" + pouName;
    default:
        return m_bSymbolMonitoring ? "__MO_" + std::to_string(m_nNumber) : std::string();
    }
}

// A strip of t units around the right border is tested first. Inside it the pins are asked in turn
// with their own spacing as tolerance, so LayoutPins must have set that spacing; the first pin
// that accepts wins.
int EDFB_CEltFB::FindOutputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx, int t) {
    if (!EDFB_SRect{m_x + m_nWidth - t, m_y - t, m_x + m_nWidth + t, m_y + m_nHeight + t}.Contains(point)) return 0;
    for (EDFB_CElt* pin : OutputPins())
        if (pin->FindOutputPinAt(found, point, attach, flag, ctx, int(m_dOutputSpacing))) return 1;
    return 0;
}

int EDFB_CEltFB::FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                                    int t) {
    // The same search along the left border, with the spacing of the inputs.
    if (!EDFB_SRect{m_x - t, m_y - t, m_x + t, m_y + m_nHeight + t}.Contains(point)) return 0;
    for (EDFB_CElt* pin : InputPins())
        if (pin->FindFreeInputPinAt(found, point, attach, flag, ctx, int(m_dInputSpacing))) return 1;
    return 0;
}

void EDFB_CEltFB::UpdateLinks(EDFBCtx& ctx) {
    for (EDFB_CElt* pin : OutputPins()) pin->UpdateLinks(ctx);
    for (EDFB_CElt* pin : InputPins()) pin->UpdateLinks(ctx);
}

void EDFB_CEltFB::LayoutPins() {
    const EDFB_CEltList outs = OutputPins();
    const EDFB_CEltList ins = InputPins();
    // The added 1 leaves a gap above the first and below the last pin and avoids a division by
    // zero without pins. Integer division leaves the rest at the bottom: height 20 with two pins
    // gives spacing 6 and pins 6 and 12 below the top.
    const int outSpacing = m_nHeight / int(outs.size() + 1);
    const int inSpacing = m_nHeight / int(ins.size() + 1);
    m_dOutputSpacing = outSpacing;
    m_dInputSpacing = inSpacing;
    for (size_t i = 0; i < outs.size(); ++i) AsPin(outs[i])->Place(m_x + m_nWidth, m_y + int(i + 1) * outSpacing);
    for (size_t i = 0; i < ins.size(); ++i) AsPin(ins[i])->Place(m_x, m_y + int(i + 1) * inSpacing);
}

// Pins are asked before the box, because they touch its border and their own tip would otherwise
// be hidden by that of the block.
std::string EDFB_CEltFB::GetToolTip(EDFBCtx& ctx, int x, int y) {
    for (EDFB_CElt* pin : OutputPins()) {
        std::string tip = pin->GetToolTip(ctx, x, y);
        if (!tip.empty()) return tip;
    }
    for (EDFB_CElt* pin : InputPins()) {
        std::string tip = pin->GetToolTip(ctx, x, y);
        if (!tip.empty()) return tip;
    }
    if (!Box().Contains(QPoint(x, y))) return {};
    if (m_strComment.empty()) return m_strDescription;
    return CommentToolTipLine(ctx, true);
}

// With keepKinds false the new pins are plain inputs and outputs; an IEC 61499 copy passes true,
// since its layout tells event pins from data pins by their kind. The caller has to run LayoutPins
// afterwards.
void EDFB_CEltFB::CopyPinsTo(EDFB_CEltFB& copy, int keepLinks, bool keepKinds) const {
    copy.SetPosition(QPoint(m_x, m_y));
    copy.SetSize(QSize(m_nWidth, m_nHeight));
    copy.m_strName = m_strName;
    copy.m_nCategory = m_nCategory;
    copy.m_strDescription = m_strDescription;
    copy.m_strPouName = m_strPouName;
    copy.m_bSymbolMonitoring = m_bSymbolMonitoring;
    // A copy keeps the width of its source.
    copy.m_bFitPending = m_bFitPending;
    for (EDFB_CElt* source : InputPins()) {
        EDFB_CElt* pin = copy.AppendPin(keepKinds ? source->GetKind() : EDFB_KIND_INPUT);
        pin->SetReference(source->GetReference());
        pin->SetName(source->GetName());
        pin->SetDescription(source->GetDescription());
        if (keepLinks) AsPin(source)->AppendPredecessorsTo(*AsPin(pin));
    }
    for (EDFB_CElt* source : OutputPins()) {
        auto* pin = AsPin(copy.AppendPin(keepKinds ? source->GetKind() : EDFB_KIND_OUTPUT));
        pin->SetReference(source->GetReference());
        pin->SetName(source->GetName());
        pin->SetDescription(source->GetDescription());
        pin->SetMonitorName(AsPin(source)->GetMonitorName());
        // The monitor name just taken over may contain the source's number, as in
        // "__Inst12TON.Q@Main", so the source's number is passed, not that of the copy.
        pin->NormaliseInstanceName(m_nNumber);
        if (keepLinks) AsPin(source)->AppendSuccessorsTo(*pin);
    }
}

EDFB_CElt* EDFB_CEltFB::Clone(int keepLinks) const {
    auto* copy = new EDFB_CEltFB;
    copy->m_strCommentOverride = m_strCommentOverride;
    copy->m_strComment = m_strComment;
    copy->m_strIOComment = m_strIOComment;
    CopyPinsTo(*copy, keepLinks, false);
    // Only now do the copy's pins exist and its box have the size of the source.
    copy->LayoutPins();
    return copy;
}

void EDFB_CEltFB::DrawPins(EDFBCtx& ctx) {
    for (EDFB_CElt* pin : OutputPins()) pin->Draw(ctx, 0);
    for (EDFB_CElt* pin : InputPins()) pin->Draw(ctx, 0);
}

int EDFB_CEltFB::Draw(EDFBCtx& ctx, int pass) {
    if (pass == 1) {
        DrawCommentBelow(ctx, true, m_nWidth, ctx.Settings().showVariableCommentsMinimumWidth);
        return 1;
    }
    if (!MeetsClip(ctx)) return 1;
    const int selected = ctx.IsSelected(this);
    // Fitting waits for Draw because it needs the context to measure the text. If the box grew,
    // the output pins and the links must move before anything is drawn.
    if (m_bFitPending) {
        const int grown = FitToText(ctx, m_strName, 12);
        m_bFitPending = 0;
        if (grown > 0) {
            LayoutPins();
            UpdateLinks(ctx);
            ctx.NoteChanged({this});
        }
    }
    if (EDFB_CElt* out = FirstOutputPin()) out->Draw(ctx, 0);
    if (EDFB_CElt* in = FirstInputPin()) in->Draw(ctx, 0);
    const EDFB_SRect b = Box();
    ctx.DrawBox(b.left, b.top, b.right, b.bottom, selected, 0, 0);
    // The name moves above the box when a pin lies in the strip it would fill. GetRedrawRect uses
    // the same test, so the two have to stay in step.
    const int nameTop = IsNameAboveBox() ? m_y - kNameHeight : m_y;
    ctx.DrawTextInRect(m_strName, m_x, nameTop, m_x + m_nWidth, nameTop + kNameHeight, selected,
                       EDFB_CDraw::kSingleLine, ctx.GetZoom(), selected, 0, -1, 0);
    DrawOrderTagAt(ctx, m_x, m_y);
    DrawPins(ctx);
    return 1;
}

// Judges by the current pin positions, so the answer holds only after LayoutPins.
bool EDFB_CEltFB::IsNameAboveBox() const {
    // An IEC 61499 block has a head of its own for its names.
    if (m_nKind != EDFB_KIND_BLOCK || m_strName.empty()) return false;
    for (const EDFB_CElt* pin : InputPins())
        if (pin->y() < m_y + kNameHeight) return true;
    for (const EDFB_CElt* pin : OutputPins())
        if (pin->y() < m_y + kNameHeight) return true;
    return false;
}

// Extends the area upwards by the height of the name; otherwise a name above the box would not be
// covered when the block is redrawn.
int EDFB_CEltFB::GetRedrawRect(EDFB_SRect& rect, const EDFBCtx* ctx) const {
    EDFB_CElt::GetRedrawRect(rect, ctx);
    if (IsNameAboveBox()) rect.top -= kNameHeight;
    return 1;
}

// Run after an edit with the size from before it. If the new outline meets another element, the
// block goes back to the former size and its pins are spread over that; the new name and pins
// stay. One overlap is enough, so the search ends there.
void EDFB_CEltFB::KeepSizeIfOverlapping(EDFBCtx& ctx, QSize before) {
    if (ctx.GetElementList() == nullptr) return;
    EDFB_SRect mine;
    GetRedrawRect(mine, &ctx);
    // The block's own links touch its pins and would count as an overlap every time.
    const std::unordered_set<const EDFB_CElt*> own = AttachedLinks(*this);
    for (const EDFB_CElt* other : *ctx.GetElementList()) {
        if (other == this || own.count(other) != 0) continue;
        EDFB_SRect r;
        other->GetRedrawRect(r, &ctx);
        if (!r.Intersects(mine)) continue;
        SetSize(before);
        LayoutPins();
        UpdateLinks(ctx);
        return;
    }
}

void EDFB_CEltFB::OnDoubleClick(EDFBCtx& ctx) {
    EDFB_IView* view = ctx.GetView();
    // An editable document opens the block selection even in debug mode. The definition is opened
    // only for a read-only document that is being debugged; read-only without debugging does
    // nothing.
    if (!(view && view->IsReadOnly())) {
        const QSize before(m_nWidth, m_nHeight);
        Edit(ctx, 1);
        KeepSizeIfOverlapping(ctx, before);
    } else if (ctx.IsDebugMode()) {
        OpenDefinition(ctx);
    }
}

void EDFB_CEltFB::OpenDefinition(EDFBCtx& ctx) {
    if (ctx.GetView()) ctx.GetView()->OpenBlockDefinition(*this);
}

// Keeps an "@" suffix at the end: "A.B@P" with instance "T1" gives "A.B.T1@P", and "A.B" gives
// "A.B.T1".
std::string EDFB_CEltFB::QualifyInstancePath(const std::string& parentPath, const std::string& instance) {
    const size_t at = parentPath.find('@');
    if (at == std::string::npos) return parentPath + "." + instance;
    return parentPath.substr(0, at) + "." + instance + parentPath.substr(at);
}

// Hands the present name, input count and hidden values to the selection as its starting point. A
// null answer from ChooseBlock leaves the block as it was.
void EDFB_CEltFB::Edit(EDFBCtx& ctx, int recordUndo) {
    if (ctx.GetView() == nullptr) return;
    EDFB_SBlockChoice choice;
    choice.name = m_strName;
    choice.inputs = int(InputPins().size());
    for (const EDFB_CHiddenParam& p : m_hidden) choice.hidden.emplace_back(p.position, p.value);
    choice.iec61499 = m_nKind == EDFB_KIND_BLOCK1499;
    choice.resource = m_nResourceReference;
    choice.configuration = m_nConfigurationReference;
    if (Tuvy_CObBlock* chosen = ctx.GetView()->ChooseBlock(choice)) ApplyChosenBlock(ctx, *chosen, recordUndo);
}

namespace {

// The chosen block's parameters with their types mapped through the
// document's tables.
EDFB_ParamRows ChosenRows(EDFBCtx& ctx, Tuvy_CObBlock& chosen) {
    EDFB_ParamRows rows;
    for (const auto& record : *chosen.GetParameterList()) {
        if (!record) continue;
        EDFB_SParamRow row;
        row.name = record->m_Name;
        row.shortName = record->m_ShortName;
        // The row keeps the type reference as the document's tables know it; without a view the
        // reference of the chosen block is used unchanged.
        row.refDefType = ctx.GetView() ? ctx.GetView()->MapType(record->m_RefDefType, record->m_RefLibrary)
                                       : record->m_RefDefType;
        row.direction = record->m_RefParDirection;
        row.singleTextLine = record->m_SingleTextLine;
        row.refParameter = record->m_RefParameter;
        row.refLibrary = record->m_RefLibrary;
        // The server names members by the type's own reference.
        if (ctx.GetView()) row.displayMember = ctx.GetView()->GetDisplayMember(record->m_RefDefType, row.refLibrary);
        rows.push_back(row);
    }
    return rows;
}

// The instance name wins; a function, or a block type chosen without an instance, goes by its own
// name.
std::string ChosenName(const Tuvy_CObBlock& chosen) {
    std::string instance;
    chosen.GetInstanceName(instance);
    return instance.empty() ? std::string(chosen.GetName()) : instance;
}

}  // namespace

void EDFB_CEltFB::TakeHiddenParams(Tuvy_CObBlock& chosen, int inputs) {
    m_hidden.clear();
    const auto& params = *chosen.GetParamArray();
    for (size_t i = 0; i < params.size(); ++i) {
        EDFB_CHiddenParam hidden;
        if (params[i]) params[i]->GetInitValue(hidden.value);
        // Hidden parameters are numbered on from the visible inputs: with 3 inputs they get 3, 4
        // and so on. An empty entry still adds a parameter, so the positions of those behind it do
        // not shift.
        hidden.position = inputs + int(i);
        m_hidden.push_back(hidden);
    }
}

void EDFB_CEltFB::ApplyChosenBlock(EDFBCtx& ctx, Tuvy_CObBlock& chosen, int recordUndo) {
    const std::string name = ChosenName(chosen);
    if (name != m_strName) {
        // Recorded before the name, number or pins change, so that the view still sees the block
        // in its former state.
        if (recordUndo && ctx.GetView()) ctx.GetView()->RecordUndo(3, {this}, 0, {});
        // A block under a new name starts without a number. Monitor names made from it then begin
        // with "__Inst0", and RenumberInstancePins puts the real number in later.
        m_nNumber = 0;
        m_strCommentOverride.clear();
    }
    m_strName = name;
    chosen.GetSingleTextLine(m_strDescription);
    const int inputs = chosen.GetNbInputParameter();
    const int outputs = chosen.GetNbOutputParameter();
    int operatorFlag = 0;
    // A function or an operator is a call: it no longer names an instance.
    switch (chosen.GetPOUType()) {
    case 5:
        operatorFlag = 1;
        m_nFunctionBlockMark = 0;
        break;
    case 2:
        m_nCategory = kStandardFunction;
        m_nFunctionBlockMark = 0;
        break;
    case 3: {
        std::string instance;
        chosen.GetInstanceName(instance);
        // Without an instance name the block stands for its type, and its outputs are monitored
        // through a numbered "__Inst" name.
        m_nCategory = instance.empty() ? kFBType : kInstance;
        if (instance.empty()) m_strComment.clear();
        m_nFunctionBlockMark = 1;
        break;
    }
    default:
        break;
    }
    m_strPouName = ctx.GetPouName();
    // An operator passes no rows: its pins carry the block's name instead of parameter names of
    // their own.
    RebuildPins(ctx, inputs, outputs, operatorFlag ? EDFB_ParamRows{} : ChosenRows(ctx, chosen), m_strPouName,
                operatorFlag);
    TakeHiddenParams(chosen, inputs);
    ctx.InvalidateView();
    ctx.SetModified();
}

void EDFB_CEltFB::RebuildPins(EDFBCtx& ctx, int inputs, int outputs, const EDFB_ParamRows& rows,
                              const std::string& pouName, int operatorFlag) {
    // Five units for each pin on the fuller side and ten more: two inputs and one output give 20,
    // with the inputs 6 units apart after LayoutPins.
    m_nHeight = std::max(inputs, outputs) * 5 + 10;
    // One index runs through the inputs and on into the outputs. The rows must therefore list the
    // inputs first, and as many of them as the inputs argument says, or the outputs would take the
    // wrong rows.
    size_t next = 0;
    EDFB_CEltList ins = InputPins();
    for (int i = 0; i < inputs; ++i) {
        // Existing pins are reused by position, so links at the first pins stay attached when
        // another block is chosen. New pins are appended only past the end of the old list.
        EDFB_CElt* pin = size_t(i) < ins.size() ? ins[size_t(i)] : AppendPin(EDFB_KIND_INPUT);
        pin->SetKind(EDFB_KIND_INPUT);
        if (operatorFlag) {
            pin->SetBlockName(m_strName);
            pin->SetName({});
            pin->SetReference(-1);
            pin->SetDescription({});
        } else if (next < rows.size()) {
            TakeRow(*pin, rows[next++]);
        }
    }
    // Surplus inputs go from the end, and the list is read anew each time because the block has
    // just lost one. The pin is parked as a spare, which CopyInto can use again.
    for (ins = InputPins(); int(ins.size()) > inputs; ins = InputPins()) {
        EDFB_CEltList taken;
        TakeOutInput(*this, ins.back(), ctx, taken);
        AddSpareInput(ins.back());
    }
    EDFB_CEltList outs = OutputPins();
    for (int i = 0; i < outputs; ++i) {
        auto* pin = AsPin(size_t(i) < outs.size() ? outs[size_t(i)] : AppendPin(EDFB_KIND_OUTPUT));
        pin->SetKind(EDFB_KIND_OUTPUT);
        // Only an instance's outputs keep a monitor name of their own; a
        // call's result is named by number when the diagram is written.
        const bool instance = !operatorFlag && (m_nCategory == kInstance || m_nCategory == kFBType);
        // Clears a name left over from an instance that this pin served before.
        if (!instance) pin->SetMonitorName({});
        if (operatorFlag) {
            pin->SetBlockName(m_strName);
            pin->SetName({});
            pin->SetReference(-1);
            pin->SetDescription({});
        } else if (next < rows.size()) {
            TakeRow(*pin, rows[next]);
            if (instance) pin->SetMonitorName(OutputMonitorName(rows[next], pouName));
            ++next;
        }
    }
    // Surplus outputs are parked in the same way as the inputs.
    for (outs = OutputPins(); int(outs.size()) > outputs; outs = OutputPins()) {
        EDFB_CEltList taken;
        TakeOutOutput(*this, outs.back(), ctx, taken);
        AddSpareOutput(outs.back());
    }
    // Pins first, then links, because the links follow the pin positions.
    LayoutPins();
    UpdateLinks(ctx);
}

// Call it once the block has its final number. With number 12, "__Inst0TON.Q@Main" becomes
// "__Inst12TON.Q@Main"; names that do not begin with "__Inst0", such as "T1.Q", are left alone.
void EDFB_CEltFB::RenumberInstancePins() {
    const std::string zero = "__Inst0";
    for (EDFB_CElt* e : OutputPins()) {
        auto* pin = AsPin(e);
        const std::string& name = pin->GetMonitorName();
        if (name.compare(0, zero.size(), zero) != 0) continue;
        pin->SetMonitorName("__Inst" + std::to_string(m_nNumber) + name.substr(zero.size()));
    }
}

// Overwrites an existing block in place rather than making a new one, so pointers to the target
// stay valid. Its pins are parked first and then taken back one by one for the pins of the source;
// missing ones are appended.
void EDFB_CEltFB::CopyInto(EDFB_CEltFB& target) {
    target.SetPosition(QPoint(m_x, m_y));
    target.SetSize(QSize(m_nWidth, m_nHeight));
    target.m_strName = m_strName;
    target.m_strCommentOverride = m_strCommentOverride;
    target.m_strComment = m_strComment;
    target.m_strDescription = m_strDescription;
    target.ParkAllInputs();
    target.ParkAllOutputs();
    auto reuse = [&](EDFB_CElt* spare, int32_t kind) -> EDFB_CElt* {
        if (spare == nullptr) return target.AppendPin(kind);
        // A parked pin forgets its former links and joins the target again.
        for (EDFB_CElt* link : LinksOf(*spare, true)) spare->RemoveUpstream(link);
        for (EDFB_CElt* link : LinksOf(*spare, false)) spare->RemoveDownstream(link);
        spare->SetKind(kind);
        if (EDFB_IsInputKind(kind)) {
            // Block and pin each keep a list of the other, so both have to be entered. AppendPin
            // needs no such step above.
            target.AddUpstream(spare);
            spare->AddDownstream(&target);
        } else {
            target.AddDownstream(spare);
            spare->AddUpstream(&target);
        }
        return spare;
    };
    for (EDFB_CElt* source : InputPins()) {
        EDFB_CElt* spare = target.FirstSpareInput();
        // Taken off the spare list before it is used, or the next round would find the same pin
        // again.
        if (spare) target.DropFirstSpareInput();
        EDFB_CElt* pin = reuse(spare, EDFB_KIND_INPUT);
        pin->SetReference(source->GetReference());
        pin->SetName(source->GetName());
        pin->SetDescription(source->GetDescription());
        // The target's pin refers to the same link objects as the source's pin; the links
        // themselves are not copied.
        for (EDFB_CElt* link : LinksOf(*source, true)) pin->AddUpstream(link);
    }
    for (EDFB_CElt* source : OutputPins()) {
        EDFB_CElt* spare = target.FirstSpareOutput();
        if (spare) target.DropFirstSpareOutput();
        auto* pin = AsPin(reuse(spare, EDFB_KIND_OUTPUT));
        pin->SetReference(source->GetReference());
        pin->SetName(source->GetName());
        pin->SetDescription(source->GetDescription());
        pin->SetMonitorName(AsPin(source)->GetMonitorName());
        for (EDFB_CElt* link : LinksOf(*source, false)) pin->AddDownstream(link);
    }
    // Places the pins only; the links are not updated here.
    target.LayoutPins();
}

// ---- IEC 61499 blocks ----

EDFB_CEltFB1499::EDFB_CEltFB1499() {
    m_nKind = EDFB_KIND_BLOCK1499;
    m_nWidth = 30;
    m_nHeight = 45;
    m_nPinHit = 0;
    m_nFunctionBlockMark = 0;
    // Works without pins too: it sets the heights of head and data part and the group spacings
    // from the pin counts.
    LayoutPins();
}

EDFB_CEltFB1499::EDFB_CEltFB1499(int32_t number, const std::string& instance, int32_t x, int32_t y, int32_t width,
                                 int32_t height, int eventInputs, int eventOutputs, int dataInputs, int dataOutputs,
                                 const EDFB_ParamRows& rows, int32_t category, const std::string& pouName,
                                 int symbolMonitoring, int32_t functionBlockMark)
    : EDFB_CEltFB1499() {
    TakeStored(number, instance, {x, y, x + width, y + height}, category, pouName, symbolMonitoring,
               functionBlockMark);
    // The counts must be set before LayoutPins, which divides the box by them and not by the pins
    // it finds.
    m_nEventInputs = eventInputs;
    m_nEventOutputs = eventOutputs;
    m_nDataInputs = dataInputs;
    m_nDataOutputs = dataOutputs;
    EDFB_CEltList dataIn, eventIn, dataOut, eventOut;
    for (int i = 0; i < dataInputs; ++i) dataIn.push_back(AppendPin(EDFB_KIND_INPUT));
    for (int i = 0; i < eventInputs; ++i) eventIn.push_back(AppendPin(EDFB_KIND_EVENT_INPUT));
    for (int i = 0; i < dataOutputs; ++i) dataOut.push_back(AppendPin(EDFB_KIND_OUTPUT));
    for (int i = 0; i < eventOutputs; ++i) eventOut.push_back(AppendPin(EDFB_KIND_EVENT_OUTPUT));
    // Each group takes the rows from the first of its direction on; a row
    // that does not bind a pin of the group is skipped.
    auto bind = [&](EDFB_CEltList& pins, int32_t firstDirection, std::initializer_list<int32_t> directions,
                    bool outputs) {
        // With rows of directions 5, 1, 1, 6, 3 the data inputs take rows 1 and 2, the event input
        // row 0, the data output row 4 and the event output row 3.
        size_t next = firstDirection == 1 ? 0 : FirstRowOf(rows, firstDirection);
        for (EDFB_CElt* pin : pins) {
            while (next < rows.size() &&
                   std::find(directions.begin(), directions.end(), rows[next].direction) == directions.end())
                ++next;
            // When the rows run out, the remaining pins stay unnamed and keep the kind they were
            // appended with.
            if (next >= rows.size()) break;
            const EDFB_SParamRow& row = rows[next++];
            // The row decides the exact kind: direction 7 makes a PAR7 input out of an event
            // input, direction 8 a PAR8 output out of an event output.
            pin->SetKind(PinKindOfDirection(row.direction));
            TakeRow(*pin, row);
            if (outputs) AsPin(pin)->SetMonitorName(OutputMonitorName(row, pouName));
        }
    };
    bind(dataIn, 1, {1}, false);
    bind(eventIn, 5, {5, 7}, false);
    bind(dataOut, 3, {3}, true);
    bind(eventOut, 6, {6, 8}, true);
    LayoutPins();
}

// The share of the head grows with the event pins, counted on the fuller side and as at least 1.
// Two event and one data pin give 2 / (2 + 1 + 1) = 0.5; one event and four data pins give 1 / 6,
// which is raised to 0.25.
void EDFB_CEltFB1499::UpdateHeadRatio() {
    int e = std::max(m_nEventInputs, m_nEventOutputs);
    if (e == 0) e = 1;
    int f = std::max(m_nDataInputs, m_nDataOutputs);
    if (f == 0) f = 1;
    m_dHeadRatio = std::max(0.25, double(e) / double(e + f + 1));
}

// Serves as the search tolerance of a pin. PAR7 and PAR8 pins stand in the head and share the
// spacing of the event pins.
double EDFB_CEltFB1499::GroupSpacing(int32_t pinKind) const {
    switch (pinKind) {
    case EDFB_KIND_EVENT_INPUT:
    case EDFB_KIND_PAR7_INPUT:
        return m_dEventInputSpacing;
    case EDFB_KIND_EVENT_OUTPUT:
    case EDFB_KIND_PAR8_OUTPUT:
        return m_dEventOutputSpacing;
    case EDFB_KIND_INPUT:
        return m_dDataInputSpacing;
    default:
        return m_dDataOutputSpacing;
    }
}

void EDFB_CEltFB1499::LayoutPins() {
    // The ratio comes first, since the head height, the data part and the four spacings are
    // derived from it in turn.
    UpdateHeadRatio();
    m_nHeadHeight = std::max(1, int((m_nHeight - m_nNeckHeight) * m_dHeadRatio));
    m_nDataPartHeight = m_nHeight - m_nHeadHeight - m_nNeckHeight;
    // The division is done in integers before it becomes a double: height 20 with two pins gives
    // 6.0. An empty group gets 5.0.
    auto spacing = [](int height, int count) { return count > 0 ? double(height / (count + 1)) : 5.0; };
    m_dEventOutputSpacing = spacing(m_nHeadHeight, m_nEventOutputs);
    m_dDataOutputSpacing = spacing(m_nDataPartHeight, m_nDataOutputs);
    m_dEventInputSpacing = spacing(m_nHeadHeight, m_nEventInputs);
    m_dDataInputSpacing = spacing(m_nDataPartHeight, m_nDataInputs);
    const int body = m_y + m_nHeadHeight + m_nNeckHeight + 1;
    // Event and data pins are counted apart, because both stand in one list and each group starts
    // at its own top. The first pin of a group thus lies one spacing below that top, wherever it
    // stands in the list.
    int eventK = 0, dataK = 0;
    for (EDFB_CElt* pin : OutputPins()) {
        if (pin->GetKind() == EDFB_KIND_OUTPUT)
            AsPin(pin)->Place(m_x + m_nWidth, body + ++dataK * int(m_dDataOutputSpacing));
        else
            AsPin(pin)->Place(m_x + m_nWidth, m_y + 2 + ++eventK * int(m_dEventOutputSpacing));
    }
    // The inputs start from the top of their groups again.
    eventK = dataK = 0;
    for (EDFB_CElt* pin : InputPins()) {
        if (pin->GetKind() == EDFB_KIND_INPUT)
            AsPin(pin)->Place(m_x, body + ++dataK * int(m_dDataInputSpacing));
        else
            AsPin(pin)->Place(m_x, m_y + 2 + ++eventK * int(m_dEventInputSpacing));
    }
}

int EDFB_CEltFB1499::FindOutputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                                     int t) {
    // As in the plain block, but each pin is searched with the spacing of its own group, since
    // head and data part are divided differently.
    if (!EDFB_SRect{m_x + m_nWidth - t, m_y - t, m_x + m_nWidth + t, m_y + m_nHeight + t}.Contains(point)) return 0;
    for (EDFB_CElt* pin : OutputPins())
        if (pin->FindOutputPinAt(found, point, attach, flag, ctx, int(GroupSpacing(pin->GetKind())))) {
            // Remembers that a pin was found; AdjustNewLink clears the mark.
            m_nPinHit = 1;
            return 1;
        }
    return 0;
}

int EDFB_CEltFB1499::FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                                        int t) {
    if (!EDFB_SRect{m_x - t, m_y - t, m_x + t, m_y + m_nHeight + t}.Contains(point)) return 0;
    for (EDFB_CElt* pin : InputPins())
        if (pin->FindFreeInputPinAt(found, point, attach, flag, ctx, int(GroupSpacing(pin->GetKind())))) {
            // The mark is shared with the search for outputs.
            m_nPinHit = 1;
            return 1;
        }
    return 0;
}

EDFB_CElt* EDFB_CEltFB1499::Clone(int keepLinks) const {
    auto* copy = new EDFB_CEltFB1499;
    copy->m_strTypeName = m_strTypeName;
    copy->m_strResourceName = m_strResourceName;
    copy->m_nConfigurationReference = m_nConfigurationReference;
    copy->m_nResourceReference = m_nResourceReference;
    CopyPinsTo(*copy, keepLinks, true);
    // Copied after the pins but before LayoutPins, which would otherwise space the groups as if
    // they were empty.
    copy->m_nEventInputs = m_nEventInputs;
    copy->m_nEventOutputs = m_nEventOutputs;
    copy->m_nDataInputs = m_nDataInputs;
    copy->m_nDataOutputs = m_nDataOutputs;
    copy->LayoutPins();
    return copy;
}

int EDFB_CEltFB1499::Draw(EDFBCtx& ctx, int) {
    if (!MeetsClip(ctx)) return 1;
    const int selected = ctx.IsSelected(this);
    const int zoom = ctx.GetZoom();
    const EDFB_SRect b = Box();
    ctx.DrawBlock1499(b.left, b.top, b.right, b.bottom, m_dHeadRatio, selected, 0);
    ctx.DrawTextInRect(m_strName, m_x, m_y, m_x + m_nWidth, m_y + 5, selected, EDFB_CDraw::kSingleLine, zoom, selected,
                       0, -1, 0);
    // Finds the line of the type name from the same ratio that shapes the box: with height 45,
    // ratio 0.25 and m_y 10 it is 11 + 10 + 2 = 23, and the text runs from 22 to 28.
    const int m = int(m_nHeight * m_dHeadRatio) + m_y + 2;
    ctx.DrawTextInRect(m_strTypeName, m_x, m - 1, m_x + m_nWidth, m + 5, selected, EDFB_CDraw::kSingleLine, zoom,
                       selected, 0, -1, 0);
    if (!ctx.GetComposite1499())
        ctx.DrawTextInRect(m_strResourceName, m_x, m_y + m_nHeight - 4, m_x + m_nWidth, m_y + m_nHeight, selected,
                           EDFB_CDraw::kSingleLine, zoom, selected, 0, -1, 0);
    DrawOrderTagAt(ctx, m_x, m_y);
    DrawPins(ctx);
    return 1;
}

void EDFB_CEltFB1499::Edit(EDFBCtx& ctx, int recordUndo) {
    // A block placed anew is made for the document's resource; the
    // selector creates the instance there.
    if (m_nConfigurationReference == -1 && m_nResourceReference == -1) {
        m_nConfigurationReference = ctx.GetConfigurationReference();
        m_nResourceReference = ctx.GetResourceReference();
    }
    EDFB_CEltFB::Edit(ctx, recordUndo);
}

void EDFB_CEltFB1499::ApplyChosenBlock(EDFBCtx& ctx, Tuvy_CObBlock& chosen, int recordUndo) {
    EDFB_IView* view = ctx.GetView();
    // Unlike in the plain block, the undo step is recorded even when the name stays the same,
    // since resource and type can change as well.
    if (recordUndo && view) view->RecordUndo(3, {this}, 0, {});
    if (view) {
        std::string resourceName;
        // Asked before the POU is added below, which needs the resource reference.
        view->GetChosenResource(m_nResourceReference, m_nConfigurationReference, resourceName);
        // An upper case the code page cannot hold (µ) keeps the name's own.
        if (!resourceName.empty() &&
            !plat::codepage::FromQString(plat::codepage::ToQString(resourceName).toUpper(), m_strResourceName))
            m_strResourceName = plat::text::ToUpperAscii(resourceName);
        if (Ruk_CDataServer* server = view->GetDataServer())
            AddPouToResource(*server, ctx.GetPouName(), ctx.GetPouReference(), m_nResourceReference);
    }
    m_strTypeName = chosen.GetName();
    std::string instance;
    chosen.GetInstanceName(instance);
    // A new instance name drops the number, as in the plain block. The type name is kept apart, so
    // the instance name may be empty here.
    if (instance != m_strName) m_nNumber = 0;
    m_strName = instance;
    if (chosen.GetPOUType() == 3) {
        m_nCategory = instance.empty() ? kFBType : kInstance;
        m_nFunctionBlockMark = 1;
    }
    m_strPouName = ctx.GetPouName();
    // Comes after category and POU name, as the monitor names of the outputs depend on them.
    RebuildPins(ctx, chosen.GetNbInputParameter(), chosen.GetNbOutputParameter(), ChosenRows(ctx, chosen),
                m_strPouName);
    TakeHiddenParams(chosen, chosen.GetNbInputParameter());
    ctx.InvalidateView();
    ctx.SetModified();
}

void EDFB_CEltFB1499::RebuildPins(EDFBCtx& ctx, int inputs, int outputs, const EDFB_ParamRows& rows,
                                  const std::string& pouName) {
    // The group counts are built up again from the rows, because the chosen block can divide its
    // pins differently. They have to be complete before LayoutPins at the end.
    m_nEventInputs = m_nEventOutputs = m_nDataInputs = m_nDataOutputs = 0;
    size_t next = 0;
    EDFB_CEltList ins = InputPins();
    for (int i = 0; i < inputs; ++i) {
        EDFB_CElt* pin = size_t(i) < ins.size() ? ins[size_t(i)] : AppendPin(EDFB_KIND_INPUT);
        if (next >= rows.size()) continue;
        const EDFB_SParamRow& row = rows[next++];
        TakeRow(*pin, row);
        const int32_t kind = PinKindOfDirection(row.direction);
        // A direction without a pin kind falls back to a data input, so the pin still belongs to a
        // group.
        pin->SetKind(kind == 0 ? EDFB_KIND_INPUT : kind);
        if (pin->GetKind() == EDFB_KIND_INPUT) ++m_nDataInputs;
        else ++m_nEventInputs;
    }
    auto drop = [&](EDFB_CElt* pin, bool input) {
        EDFB_CEltList taken;
        if (input) TakeOutInput(*this, pin, ctx, taken);
        else TakeOutOutput(*this, pin, ctx, taken);
        // Taken out with their links, which nothing refers to any more.
        for (EDFB_CElt* e : taken)
            if (e->GetKind() == EDFB_KIND_LINK) delete e;
        // The loop above deletes links only, so the pin is deleted exactly once, here. Nothing may
        // use it afterwards, which is why the lists are read anew after every drop.
        delete pin;
    };
    for (ins = InputPins(); int(ins.size()) > inputs; ins = InputPins()) drop(ins.back(), true);
    EDFB_CEltList outs = OutputPins();
    for (int i = 0; i < outputs; ++i) {
        auto* pin = AsPin(size_t(i) < outs.size() ? outs[size_t(i)] : AppendPin(EDFB_KIND_OUTPUT));
        // The index goes on from the inputs, so the rows have to list the inputs first here too.
        if (next >= rows.size()) continue;
        const EDFB_SParamRow& row = rows[next++];
        TakeRow(*pin, row);
        if (m_nCategory == kInstance || m_nCategory == kFBType) pin->SetMonitorName(OutputMonitorName(row, pouName));
        const int32_t kind = PinKindOfDirection(row.direction);
        pin->SetKind(kind == 0 ? EDFB_KIND_OUTPUT : kind);
        if (pin->GetKind() == EDFB_KIND_OUTPUT) ++m_nDataOutputs;
        else ++m_nEventOutputs;
    }
    // Runs after the loop that reuses pins, so the deleted ones are those the new block has no use
    // for.
    for (outs = OutputPins(); int(outs.size()) > outputs; outs = OutputPins()) drop(outs.back(), false);
    LayoutPins();
    UpdateLinks(ctx);
}

// Leads a new link that runs back from a data output to something on its left below the block
// instead of through it. Answers 1 when the link was changed.
int EDFB_CEltFB1499::AdjustNewLink(EDFB_CElt* element) {
    m_nPinHit = 0;
    auto* link = dynamic_cast<EDFB_CLnk*>(element);
    // The detour moves the two inner points next to the start, so the link needs at least four
    // points to keep its end in place.
    if (link == nullptr || link->Points().size() < 4) return 0;
    std::vector<QPoint>& points = link->Points();
    const QPoint first = points.front();
    bool onOutput = false;
    for (EDFB_CElt* pin : OutputPins())
        if (pin->GetKind() == EDFB_KIND_OUTPUT && pin->y() == first.y() && std::abs(first.x() - pin->x()) < 5)
            onOutput = true;
    // Other links stay as drawn: those that start at an event output or away from this block, and
    // those that end to the right of their start.
    if (!onOutput || points.back().x() >= first.x()) return 0;
    // Both points get the same height, so the piece between them stays level. With m_y 10 and
    // height 45 it runs at 58, three units below the block.
    points[1].setY(m_y + m_nHeight + 3);
    points[2].setY(m_y + m_nHeight + 3);
    return 1;
}

namespace {

// The sizes are compared first because std::equal reads as many bytes of b as a has. The
// comparison goes byte by byte and ignores case.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

// The IEC 61499 POU of that name among the resource's POUs, or none.
const Ruk_CTPOU* Find1499Pou(const Ruk_CObList& pous, const std::string& name) {
    // The result points into the list passed in, so it may be used only while that list lives.
    for (size_t i = 0; i < pous.GetCount(); ++i) {
        const auto* pou = dynamic_cast<const Ruk_CTPOU*>(pous.GetAt(i));
        if (pou && pou->m_Is1499 && SameName(pou->m_Name, name)) return pou;
    }
    return nullptr;
}

}  // namespace

// An empty list, for whatever reason, counts as not there.
int EDFB_CEltFB1499::IsPouInResource(Ruk_CDataServer& server, const std::string& pouName, int32_t resourceReference) {
    Ruk_CObList pous;
    server.DsGetPOUs(pous, resourceReference);
    return Find1499Pou(pous, pouName) != nullptr ? 1 : 0;
}

// Answers 1 when the resource has the POU already or when it was added, 0 when a step fails.
// Calling it again for the same POU and resource adds no second row.
int EDFB_CEltFB1499::AddPouToResource(Ruk_CDataServer& server, const std::string& pouName, int32_t pouReference,
                                      int32_t resourceReference) {
    if (IsPouInResource(server, pouName, resourceReference)) return 1;
    Ruk_CObList rows;
    server.DsGetAPOU(rows, pouReference);
    const auto* original = rows.GetCount() > 0 ? dynamic_cast<const Ruk_CTPOU*>(rows.GetAt(0)) : nullptr;
    if (original == nullptr) return 0;
    Ruk_CTPOU pou;
    // Assigns the shared columns in one go through the base class; the fields outside that base
    // follow one by one.
    static_cast<Ruk_POUColumns&>(pou) = *original;
    pou.m_Order = original->m_Order;
    pou.m_GenerateDebugInfo = original->m_GenerateDebugInfo;
    pou.m_GenerateSymbMon = original->m_GenerateSymbMon;
    pou.m_Is1499 = original->m_Is1499;
    // The copy belongs to the target resource, not to that of the original.
    pou.m_RefResource = resourceReference;
    // A new row: the server gives it its key.
    pou.m_RefPOUs = 0;
    Ruk_CTPrograms program;
    int32_t check = 0;
    std::string checkText;
    int32_t resource = resourceReference;
    if (!server.DsAddPOUs(pou, &program, check, checkText, resource, 0, 0, "")) return 0;
    // The list is read again because the key of the new row is known only after the server has
    // stored it; the name finds the row.
    Ruk_CObList pous;
    server.DsGetPOUs(pous, resourceReference);
    const Ruk_CTPOU* added = Find1499Pou(pous, pouName);
    if (added == nullptr) return 0;
    // Reached only for a POU added by this call; one that was there before is not noted.
    SetAddedPou(added->m_RefPOUs, 1);
    return 1;
}
