/*
 * Shows a diagram of elements in a scrollable Qt viewport and turns mouse, key and menu input into
 * changes of it. Input positions are recorded in m_ctx, which also holds the selection, zoom and
 * element index, and the event then goes to the action m_pCurrent points at; hovering, the
 * commands and the end of a gesture change that pointer. A paint lays down the background, then
 * the elements near the screen, then m_overlay, an XOR image in which the actions draw their
 * feedback. Undo, saving, clipboard access and look-ups go out through callbacks, most of which
 * are tested before they are called. Code that changes elements must keep the index in step,
 * either by holding a KeptIndex guard or by letting InvalidateView or SetModified drop it.
 */
#include "editors/graphic/fbd/EDFB_CView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <cctype>
#include <optional>
#include <set>
#include <unordered_set>

#include "database/server/Ruk_CDataServer.h"
#include "editors/graphic/fbd/EDFB_CEltComment.h"
#include "editors/graphic/fbd/EDFB_CEltConnect.h"
#include "editors/graphic/fbd/EDFB_CEltContact.h"
#include "editors/graphic/fbd/EDFB_CEltFB.h"
#include "editors/graphic/fbd/EDFB_CLnk.h"
#include "editors/graphic/fbd/EDFB_Diagram.h"
#include "platform/codepage/CodePage.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "shared/views/ColorRef.h"

namespace {

// Brings names to one case so that they can be compared or used as keys. The cast to unsigned char
// is needed because the texts are 8-bit: a character above 127 can be negative as a char, and
// std::toupper is undefined for negative values other than EOF.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

EDFB_CView::EDFB_CView(QWidget* parent, int zoom) : QAbstractScrollArea(parent), m_ctx(this) {
    // Without tracking Qt sends moves only while a button is held, and mouseMoveEvent could not
    // choose an action or show a hint while the pointer merely hovers.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before a paint, so paintEvent has to cover the whole of it,
    // which it does by starting with the background.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The view's own list stands in until SetElementList brings another one, and again whenever
    // that is called with null.
    m_ctx.SetElementList(&m_ownList);
    m_ctx.SetZoom(zoom);
    m_pCurrent = &m_choise;
    m_bkg.SetStyle(2);
}

// Deletes just the elements of the view's own list. Those of a list given to SetElementList stay
// with whoever owns that list.
EDFB_CView::~EDFB_CView() {
    m_ctx.SetDC(nullptr);
    for (EDFB_CElt* e : m_ownList) delete e;
}

// Shows another diagram. The selection is cleared before the list is exchanged, so that it keeps
// no pointers into the old one. The view does not take over the given list, which must stay alive
// while it is shown.
void EDFB_CView::SetElementList(EDFB_CEltList* list) {
    m_ctx.ClearSelection();
    m_ctx.SetElementList(list ? list : &m_ownList);
    m_ctx.UpdateExtents();
    MakeCurrent(m_choise);
    InvalidateView();
}

// ------------------------------------------------------------ zoom, grid

void EDFB_CView::ToggleExecutionOrder() {
    // The state is read before the flag is turned over, so "shown" means shown until now. Numbers
    // are computed when the display goes on and a calculator is set; in the other cases the
    // elements' numbers go back to 0.
    const bool shown = IsExecutionOrderShown();
    m_ctx.SetShowExecutionOrder(shown ? 0 : 1);
    if (!shown && m_computeOrder) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_computeOrder();
        QApplication::restoreOverrideCursor();
    } else if (const EDFB_CEltList* list = m_ctx.GetElementList()) {
        for (EDFB_CElt* e : *list) e->SetExecutionOrder(0);
    }
    InvalidateView();
}

// Changes the scale and keeps the selected elements in the middle of the window. Their bounding
// box is measured in units, which the zoom does not change, and its centre is turned into a cell:
// elements reaching from x = 100 to 260 have their centre at 180, which is column 18 with cells 10
// units wide.
void EDFB_CView::SetZoom(int percent) {
    // The open editor got its place and font size from the old zoom, so the edit is finished
    // first.
    EndInPlaceEdit(true);
    if (IsExecutionOrderShown()) ToggleExecutionOrder();
    const EDFB_CEltList& sel = m_ctx.GetSelection();
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (const EDFB_CElt* e : sel) {
        if (e->GetKind() == EDFB_KIND_LINK) continue;
        left = std::min(left, e->x());
        top = std::min(top, e->y());
        right = std::max(right, e->x() + e->Width());
        bottom = std::max(bottom, e->y() + e->Height());
    }
    m_ctx.SetZoom(percent);
    // The untouched start value tells that nothing was measured, either because nothing is
    // selected or because the selection holds links alone. There is then no centre to keep and the
    // extents are just worked out anew.
    if (left != INT32_MAX) {
        const QSize cell = m_ctx.GetCellSize();
        m_ctx.CenterOnCell((left + right) / 2 / cell.width(), (top + bottom) / 2 / cell.height());
    } else {
        m_ctx.UpdateExtents();
    }
    // Feedback in the overlay was drawn at the old scale and no longer fits the diagram below it.
    ResetOverlay();
    SyncAreaTitles();
    ClearOutputMarks();
    InvalidateView();
    // The window shows other elements now.
    RefreshMonitoring();
}

void EDFB_CView::ToggleGrid() {
    // Style 2 has the grid and style 0 has none; the hook is told of the new state, not of the old
    // one.
    m_bkg.SetStyle(m_bkg.GetStyle() == 2 ? 0 : 2);
    if (m_gridHook) m_gridHook(m_bkg.GetStyle() != 0);
    InvalidateView();
}

// ------------------------------------------------------ display settings

void EDFB_CView::ApplyDisplaySettings(const EDFB_SDisplaySettings& s) {
    const uint32_t* c = s.colours;
    EDFB_ApplyColours(m_ctx, c);
    m_bkg.SetColours(EDFB_RGB(128, 128, 128), c[1]);
    // An empty font name or a size of 0 or less means no setting, and the context keeps the font
    // it has.
    if (!s.fontFace.empty()) m_ctx.SetFontFace(s.fontFace);
    if (s.fontSize > 0) m_ctx.SetFontSize(s.fontSize);
    m_ctx.SetShadowOffset(s.shadowX, s.shadowY);
    SetCursorColors(c[11], c[12]);
    if (m_pPaste) m_pPaste->RebuildCursors(c[11], c[12]);
    // The actions have just rebuilt their cursors, while the viewport still shows the one it was
    // given before.
    viewport()->setCursor(m_pCurrent->GetCursor());
    m_applied = s;
    m_bSettingsApplied = true;
    InvalidateView();
}

// Runs from OnUpdate and at the start of each paint, so a changed setting shows without anybody
// announcing it. The comparison with m_applied is essential: ApplyDisplaySettings asks for a
// repaint, and applying equal settings from within a paint would make the view repaint without
// end.
void EDFB_CView::FollowDisplaySettings() {
    if (!m_displaySource) return;
    const EDFB_SDisplaySettings now = m_displaySource();
    if (!m_bSettingsApplied || !(now == m_applied)) ApplyDisplaySettings(now);
}

void EDFB_CView::OnUpdate() {
    FollowDisplaySettings();
    // Elements no longer in the diagram leave the selection (the undo
    // history keeps the index in step with what it changes).
    if (m_ctx.GetElementList() && m_ctx.HasSelection()) {
        EDFB_CEltList keep;
        for (EDFB_CElt* e : m_ctx.GetSelection())
            if (m_ctx.HoldsElement(e)) keep.push_back(e);
        // The selection is rebuilt only when something dropped out of it; with equal sizes all its
        // elements are still in the diagram. The elements that stay keep their order.
        if (keep.size() != m_ctx.GetSelection().size()) {
            m_ctx.ClearSelection();
            m_ctx.SelectList(keep);
        }
    }
    InvalidateView();
}

// ------------------------------------------------------------------ tools

void EDFB_CView::MakeCurrent(EDFB_CPA& action) {
    // Makes an action the receiver of the mouse events that follow and shows its cursor. Just the
    // address is kept, so the action has to live as long as it is current; the callers here pass
    // members of the view or the paste action.
    m_pCurrent = &action;
    viewport()->setCursor(action.GetCursor());
}

void EDFB_CView::SelectTool() { MakeCurrent(m_choise); }

void EDFB_CView::ZoomTool() {
    EndInPlaceEdit(true);
    if (IsExecutionOrderShown()) ToggleExecutionOrder();
    MakeCurrent(m_zoom);
}

// The value is 1 for command 853 and F5, and 0 for command 761 and F4.
void EDFB_CView::LinkTool(int negated) {
    MakeCurrent(m_link);
    m_link.SetNegatedMode(m_ctx, negated);
}

// The text stays empty when there is no data server to ask.
std::string EDFB_CView::GetDisplayMember(int32_t type, int32_t library) const {
    std::string member;
    if (m_pServer) m_pServer->DsGetDisplayMemberForRefDefType(type, library, member, "", 0, 0, 0);
    return member;
}

// Makes the given new element the one that m_place puts into the diagram. The auto input setting
// is asked for at each insertion, so a change of it counts from the next element on. The element
// is handed on to m_place and is not deleted here.
void EDFB_CView::InsertElementTemplate(EDFB_CElt* element, int picture) {
    if (m_autoInput) m_ctx.Settings().autoInput = m_autoInput() ? 1 : 0;
    EDFB_CEltList one{element};
    // The cursor in the settings' two cursor colours (B for black, A for
    // white), black and white before any settings.
    m_place.Init(one, picture, m_bSettingsApplied ? m_applied.colours[12] : EDFB_RGB(0, 0, 0),
                 m_bSettingsApplied ? m_applied.colours[11] : EDFB_RGB(255, 255, 255));
    MakeCurrent(m_place);
}

// Looks the command up in a table that gives the cursor picture and a function creating the
// element. The element is created after the checks, so a refused command leaves nothing to delete.
// False means either an unknown id or a ladder entry in an IEC 61499 POU: 854 creates a jump in a
// plain POU, and returns false without creating anything when m_bIec61499 is set.
bool EDFB_CView::InsertCommand(int id) {
    struct Entry {
        int id;
        int picture;
        bool ladder;  // not in an IEC 61499 POU
        EDFB_CElt* (*make)();
    };
    static const Entry kEntries[] = {
        {769, 330, false, []() -> EDFB_CElt* { return new EDFB_CEltVariable; }},
        {767, 336, false, []() -> EDFB_CElt* { return new EDFB_CEltFB; }},
        {895, 338, false, []() -> EDFB_CElt* { return new EDFB_CEltFB1499; }},
        {760, 322, false, []() -> EDFB_CElt* { return new EDFB_CEltComment; }},
        {854, 337, true, []() -> EDFB_CElt* { return new EDFB_CEltJump; }},
        {855, 311, true, []() -> EDFB_CElt* { return new EDFB_CEltLabel; }},
        {785, 331, true, []() -> EDFB_CElt* { return new EDFB_CEltReturn; }},
        {817, 323, true, []() -> EDFB_CElt* { return new EDFB_CEltContact(1); }},
        {822, 313, true, []() -> EDFB_CElt* { return new EDFB_CEltCoil; }},
        {823, 312, false,
         []() -> EDFB_CElt* { return new EDFB_CEltPowerRail(EDFB_KIND_LEFT_RAIL); }},
        {824, 334, false,
         []() -> EDFB_CElt* { return new EDFB_CEltPowerRail(EDFB_KIND_RIGHT_RAIL); }},
        {825, 335, false,
         []() -> EDFB_CElt* { return new EDFB_CEltPowerRail(EDFB_KIND_VERTICAL); }},
        {826, 324, false, []() -> EDFB_CElt* { return new EDFB_CEltCorner; }},
    };
    for (const Entry& e : kEntries) {
        if (e.id != id) continue;
        if (e.ladder && m_bIec61499) return false;
        InsertElementTemplate(e.make(), e.picture);
        return true;
    }
    return false;
}

// Runs a command by its number. The result tells whether the number was taken, not whether
// anything was done: 771 in a read-only view deletes nothing and still returns true. Numbers
// without a case of their own are tried as insert commands, and those return false in a read-only
// view.
bool EDFB_CView::OnCommand(int id) {
    switch (id) {
        case 765:
            SelectTool();
            return true;
        case 870:
            ZoomTool();
            return true;
        case 868:
            ToggleGrid();
            return true;
        case 761:
        case 853:
            if (!m_bReadOnly) LinkTool(id == 853 ? 1 : 0);
            return true;
        case 841:
            if (!m_bIec61499) ToggleExecutionOrder();
            return true;
        case 771:
            if (!m_bReadOnly) DeleteSelection();
            return true;
        case 57642: {
            if (!IsCommandAllowed(57642)) return true;
            // Selecting moves no element, so the index stays right. The guard holds it until the
            // end of the block; without it the InvalidateView below could drop the index and the
            // next paint would have to build it again.
            const EDFBCtx::KeptIndex kept(m_ctx);
            m_ctx.ClearSelection();
            m_ctx.SelectAll();
            InvalidateView();
            return true;
        }
        case kCmdSave:
            // Save from the menu or the tool bar, as Ctrl+S in the view.
            if (m_save && !m_bReadOnly) m_save();
            return true;
        case kCmdInsertSetIdentifier:
            // Insert/Set Identifier: the one selected element opens its name
            // (a block its type) for input.
            if (m_bReadOnly) return true;
            // Hovering inside a selected element already makes m_drag current, with no button
            // pressed. The edit command is meant for the selecting action, so that one is put back
            // first.
            if (m_pCurrent == &m_drag) MakeCurrent(m_choise);
            m_pCurrent->OnEditCommand(m_ctx);
            return true;
        case kCmdInsertSetBlock: {
            // Insert/Set Block: the one selected block takes another type;
            // otherwise a new block is placed.
            if (m_bReadOnly) return true;
            const EDFB_CEltList& selection = m_ctx.GetSelection();
            // The size is tested before front(), which must not be called on an empty selection. A
            // selected block is handled by the identifier command, which opens its type for input.
            if (selection.size() == 1 && (selection.front()->GetKind() == EDFB_KIND_BLOCK ||
                                          selection.front()->GetKind() == EDFB_KIND_BLOCK1499))
                return OnCommand(kCmdInsertSetIdentifier);
            InsertCommand(m_bIec61499 ? 895 : 767);
            return true;
        }
        default:
            return !m_bReadOnly && InsertCommand(id);
    }
}

// Tells whether a menu entry or key may act now. It changes nothing, and OnCommand asks it for
// Select All alone, its other cases having their own tests. A new command that depends on the
// state therefore needs its rule in both places; a number not listed here counts as allowed.
bool EDFB_CView::IsCommandAllowed(int id) const {
    const bool editable = !m_bReadOnly;
    const EDFB_CEltList& selection = m_ctx.GetSelection();
    QWidget* editor = InPlaceEditor();
    // Looks for marked text in whichever of the two in-place editors is open. Both casts give null
    // when no editor is open, and the answer is then false.
    const auto editorHasSelection = [editor] {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) return line->hasSelectedText();
        if (auto* text = qobject_cast<QPlainTextEdit*>(editor)) return text->textCursor().hasSelection();
        return false;
    };
    switch (id) {
        case 765: case 760: case 761: case 769: case 853: case 826: case 57642: case kCmdSave:
        case kCmdInsertSetBlock:
            return editable;
        // Blocks, ladder elements, jumps, labels and returns of a plain POU.
        case 767: case 817: case 822: case 823: case 824: case 825: case 785: case 854: case 855:
            return editable && !m_bIec61499;
        case 895:
            return editable && m_bIec61499;
        case 841:
            return !m_bIec61499;
        case kCmdInsertSetIdentifier:
            return editable && selection.size() == 1;
        case 889:
            return editable && selection.size() == 1 && selection.front()->GetKind() == EDFB_KIND_CONTACT;
        case 57634: case 57635: case 771:
            // While an editor is open these commands concern its text and not the diagram: with
            // one element selected and no text marked in the editor they are off, although the
            // selection is not empty.
            return editable && (editor ? editorHasSelection() : !selection.empty());
        case 57637:
            // With an editor open this is on whatever the clipboard holds for the diagram, and
            // even in a read-only view.
            return editor != nullptr || (editable && EDFB_CPAPaste::CanPaste());
        default:
            return true;
    }
}

// Writes the selection to the clipboard through copies, so the diagram's own elements are not
// touched. The copies belong to this method, which deletes them once CopyToClipboard has returned.
void EDFB_CView::Copy() {
    if (!m_ctx.HasSelection() || m_pPaste == nullptr || !m_write) return;
    EDFB_CEltList copies;
    m_ctx.CopyElements(copies, m_ctx.GetSelection());
    m_pPaste->CopyToClipboard(copies, m_write);
    for (EDFB_CElt* e : copies) delete e;
}

void EDFB_CView::Cut() {
    Copy();
    DeleteSelection();
}

// Reads the clipboard and makes the paste action current; the mouse events that follow go to it,
// and the release of the left button gives the pointer back to m_choise.
void EDFB_CView::Paste() {
    if (m_pPaste == nullptr || !m_read || m_bReadOnly) return;
    m_pPaste->ReadClipboard(m_read);
    MakeCurrent(*m_pPaste);
}

// Moves the one selected contact on to its next variant. The step is recorded before the change
// because it carries the old variant, in the x of its first point; recorded afterwards, it would
// hold the new one.
void EDFB_CView::ChangeContactType() {
    const EDFB_CEltList& sel = m_ctx.GetSelection();
    auto* contact = sel.size() == 1 ? dynamic_cast<EDFB_CEltContact*>(sel.front()) : nullptr;
    if (contact == nullptr || m_bReadOnly) return;
    RecordStep(7, sel, QPoint(contact->GetVariant(), 0), {});
    contact->NextVariant();
    SetModified();
}

void EDFB_CView::SetCommentOverride(const std::string& mode) {
    if (!m_ctx.HasSelection() || m_bReadOnly) return;
    // A copy of the selection, so that the loop below does not depend on what the undo callback
    // does with the context's own list.
    const EDFB_CEltList sel = m_ctx.GetSelection();
    // Recorded before the modes change, while the elements still have their old ones. The step
    // names the whole selection, also those elements whose kind takes no comment mode and which
    // the loop passes over.
    RecordStep(8, sel, {}, {});
    for (EDFB_CElt* e : sel)
        if (EDFB_IsCommentedKind(e->GetKind())) e->SetCommentOverride(mode);
    SetModified();
}

// Removes the selected elements from the diagram. With an undo callback set they stay alive and
// must not be deleted here, since the recorded step refers to them. There is no read-only test in
// here or in Cut, so the caller has to make it, as the commands, the keys and the menu do.
void EDFB_CView::DeleteSelection() {
    if (!m_ctx.HasSelection()) return;
    // A deletion moves nothing: the index only loses what left the diagram.
    const EDFBCtx::KeptIndex kept(m_ctx);
    // The context records the one undo step that keeps the removed elements.
    EDFB_CEltList removed = m_ctx.DeleteSelection();
    // Without an undo history to keep them, the removed objects are ours.
    if (!m_undo)
        for (EDFB_CElt* e : removed) delete e;
}

// Rebuilds the cursors of the view's own actions; the paste action is not in the list and gets its
// colours in ApplyDisplaySettings. BuildElementCursor takes the two colours the other way round,
// in the same order as the call of Init in InsertElementTemplate.
void EDFB_CView::SetCursorColors(EDFB_Color colorA, EDFB_Color colorB) {
    for (EDFB_CPA* a : std::initializer_list<EDFB_CPA*>{&m_place, &m_choise, &m_drag, &m_extend,
                                                        &m_link, &m_zoom})
        a->RebuildCursors(colorA, colorB);
    m_place.BuildElementCursor(colorB, colorA);
}

// ------------------------------------------------------ main frame's asks

void EDFB_CView::GoToPosition(int flag, int x, int y) {
    // Selects what stands at a position and scrolls to it. With flag 0, x and y are units and the
    // first element whose corner is exactly there is taken. With another flag they are a cell, and
    // all elements with their corner in it are taken: with cells 10 units wide, x = 37 lies in
    // column 3. Links are passed over, and if nothing is found the selection stays as it was.
    const EDFB_CEltList* list = m_ctx.GetElementList();
    if (list == nullptr) return;
    const QSize cell = m_ctx.GetCellSize();
    EDFB_CEltList taken;
    for (EDFB_CElt* e : *list) {
        if (e->GetKind() == EDFB_KIND_LINK) continue;
        if (flag == 0) {
            if (e->x() == x && e->y() == y) {
                taken.push_back(e);
                break;
            }
        } else if (e->x() / cell.width() == x && e->y() / cell.height() == y) {
            taken.push_back(e);
        }
    }
    if (taken.empty()) return;
    m_ctx.ClearSelection();
    m_ctx.SelectList(taken);
    const EDFB_CElt* last = taken.back();
    const QSize scale = m_ctx.GetScale();
    // Puts the corner of the last element taken in the middle of the window. At a scale of 2, x =
    // 300 is pixel 600, and a viewport 400 wide scrolls to 400. Near the edges the scroll bars
    // limit the value, so a negative one becomes 0.
    ScrollTo({scale.width() * last->x() - viewport()->width() / 2,
              scale.height() * last->y() - viewport()->height() / 2});
    InvalidateView();
}

double EDFB_CView::GetFitWidth() const {
    const EDFB_CEltList* list = m_ctx.GetElementList();
    return list ? EDFBCtx::GetElementsExtent(*list).width() : 0.0;
}

// Works out the zoom at which the whole width of the diagram or the selection fits the window.
// When there is nothing to measure the present zoom comes back, which also keeps the divisions
// away from zero.
int EDFB_CView::GetFittedZoom(bool pageWidth) const {
    const QSize client = viewport()->size();
    if (pageWidth) {
        const double width = GetFitWidth();
        // The floor gives a whole number and the division by 12 drops the rest again: a window of
        // 1000 over a width of 250 gives 4 * 250 + 350 = 1350, and 1350 / 12 is 112.
        return width > 0 ? static_cast<int>(std::floor(client.width() / width * 250 + 350)) / 12 : GetZoom();
    }
    const EDFB_CEltList& selection = m_ctx.GetSelection();
    if (selection.empty()) return GetZoom();
    const QSize extent = EDFBCtx::GetElementsExtent(selection);
    const QPoint origin = EDFBCtx::GetElementsOrigin(selection);
    // The extent reaches from the diagram's origin to the far edge of the selection, so the
    // selection's own size is what remains after its origin is taken off: an extent of 500 with an
    // origin of 200 is 300 wide.
    const int width = extent.width() - origin.x(), height = extent.height() - origin.y();
    if (width <= 0 || height <= 0) return GetZoom();
    // The smaller value wins so that both directions fit. For a window of 600 by 400 and a
    // selection of 300 by 200, the width gives 850 / 12 = 70 and the height 800 / 16 = 50, so the
    // zoom is 50.
    return std::min(static_cast<int>(std::floor(client.width() * 250.0 / width + 350)) / 12,
                    static_cast<int>(std::floor(client.height() * 250.0 / height + 300)) / 16);
}

// Builds the menu for the present selection and state. Each entry is a text with the function it
// runs, and an empty function is what makes an entry grey. The menu deletes itself when it closes,
// so it has to be built anew each time it is opened.
QMenu* EDFB_CView::BuildContextMenu() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !m_bReadOnly;
    // The comment entries take a selection with a variable, contact, coil
    // or block in it, and are checked by the modes those elements have.
    bool commented = false;
    std::set<std::string> modes;
    for (const EDFB_CElt* e : m_ctx.GetSelection())
        if (EDFB_IsCommentedKind(e->GetKind())) {
            commented = true;
            modes.insert(Upper(e->GetCommentOverride()));
        }
    const auto when = [](bool on, std::function<void()> run) { return on ? run : std::function<void()>(); };
    // Finds an entry that the program supplies. The key is the full menu text, with its ampersand,
    // tab and shortcut, so the text here and the one used to fill m_contextCommands must match to
    // the letter. A command without an enabled test counts as enabled.
    const auto program = [this](const char* text) {
        const auto it = m_contextCommands.find(text);
        if (it == m_contextCommands.end() || (it->second.enabled && !it->second.enabled()))
            return std::function<void()>();
        return it->second.run;
    };
    // On line the one selected variable, contact or coil is written (and
    // locked) through its dialog, as a double click or Enter does.
    const EDFB_CElt* one =
        m_ctx.GetSelection().size() == 1 ? m_ctx.GetSelection().front() : nullptr;
    const bool writable =
        m_ctx.IsDebugMode() && one &&
        (one->GetKind() == EDFB_KIND_VARIABLE || one->GetKind() == EDFB_KIND_CONTACT);
    const std::pair<const char*, std::function<void()>> entries[] = {
        // The editing entries are the menu's commands, on as those are.
        {"Cu&t", when(IsCommandAllowed(57635), [this] { Cut(); })},
        {"&Copy", when(IsCommandAllowed(57634), [this] { Copy(); })},
        {"&Paste", when(editable && EDFB_CPAPaste::CanPaste(), [this] { Paste(); })},
        {"&Delete", when(IsCommandAllowed(771), [this] { DeleteSelection(); })},
        {"Insert/Set Identifier",
         when(IsCommandAllowed(kCmdInsertSetIdentifier), [this] { m_choise.OnEditCommand(m_ctx); })},
        {"Sh&ow Comment", when(editable && commented, [this] { SetCommentOverride("S"); })},
        {"&Hide Comment", when(editable && commented, [this] { SetCommentOverride("H"); })},
        {"R&eset Default", when(editable && commented, [this] { SetCommentOverride(""); })},
        {"&Write Variable...\tEnter", when(writable,
                                           [this] {
                                               m_choise.OnDebugCommand(m_ctx);
                                               InvalidateView();
                                           })},
        {"&Spy Selection", program("&Spy Selection")},
        {"Debug FB", program("Debug FB")},
        {"&Browser", program("&Browser")},
        {"&Full screen\tCtrl+1", program("&Full screen\tCtrl+1")},
    };
    // Ties the three comment entries to the mode each of them sets. The texts must equal those in
    // the table above, or the entry loses its check mark.
    const std::map<std::string, std::string> modeOf = {
        {"Sh&ow Comment", "S"}, {"&Hide Comment", "H"}, {"R&eset Default", ""}};
    for (const auto& [text, run] : entries) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setEnabled(static_cast<bool>(run));
        // The view is the receiver of the connection, so Qt cuts it when the view is destroyed and
        // the captured pointer is not used after that.
        if (run) connect(action, &QAction::triggered, this, run);
        if (const auto mode = modeOf.find(text); mode != modeOf.end() && run) {
            action->setCheckable(true);
            // An entry is checked when at least one selected element has its mode, so several can
            // be checked together: one element with "S" and one with an empty mode check both
            // Sh&ow Comment and R&eset Default.
            action->setChecked(modes.count(mode->second) != 0);
        }
    }
    return menu;
}

QPoint EDFB_CView::ContextMenuPoint(const QPoint& global, bool fromKeyboard) const {
    // A menu opened from the keyboard has no useful pointer position and goes near the upper left
    // corner of the viewport.
    return fromKeyboard ? viewport()->mapToGlobal(QPoint(5, 5)) : global;
}

void EDFB_CView::SelectUnderRightClick(QPoint point) {
    // The menu acts on the selection: an element right-clicked outside it
    // becomes the selection, as a click would make it; one inside keeps
    // the selection whole.
    if (m_pCurrent != &m_choise) return;
    // Changing the selection moves nothing, so the index is held until the end of the method.
    const EDFBCtx::KeptIndex kept(m_ctx);
    m_ctx.SetScrollPosition(GetScrollPosition());
    // Press and release are recorded together, so that HitElement works from this point and no
    // button counts as held when the next move arrives.
    m_ctx.RecordButtonDown(point);
    m_ctx.RecordButtonUp(point);
    EDFB_CElt* hit = m_ctx.HitElement();
    if (!hit || m_ctx.IsSelected(hit)) return;
    m_ctx.ClearSelection();
    EDFB_CEltList one{hit};
    m_ctx.SelectList(one);
    RepaintKeepingIndex();
}

void EDFB_CView::contextMenuEvent(QContextMenuEvent* event) {
    // An earlier menu may still be open; closing it first leaves one menu at a time.
    if (m_pContextMenu) m_pContextMenu->close();
    m_pContextMenu = BuildContextMenu();
    m_pContextMenu->popup(ContextMenuPoint(event->globalPos(), event->reason() == QContextMenuEvent::Keyboard));
    event->accept();
}

bool EDFB_CView::event(QEvent* event) {
    // Ctrl+W is the view's (the document window's system menu offers it
    // for closing).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_W && key->modifiers() == Qt::ControlModifier) {
            // Accepting the override makes Qt deliver the keys as an ordinary key press instead of
            // running a shortcut, and so they reach keyPressEvent, which switches the execution
            // order display.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void EDFB_CView::focusOutEvent(QFocusEvent* event) {
    // The coordinates belong to the view with the focus, so they are blanked when it leaves.
    if (m_status) m_status(" ");
    QAbstractScrollArea::focusOutEvent(event);
}

// --------------------------------------------------------------- IView

void EDFB_CView::InvalidateView() {
    // A repaint asked for keeps the index, which the changes of the
    // diagram keep in step; the gestures of the actions other than
    // selection and drag (placing, linking, resizing, pasting) change
    // elements by their own means, unless the context keeps the index.
    if (!m_ctx.IsIndexKept() && !KeepsIndex()) m_ctx.ForgetElementIndex();
    // This only schedules the paint. Several requests before control returns to the event loop end
    // up in one paint.
    viewport()->update();
}

// Sets the scroll bars for a diagram of the given size in pixels. The range is what does not fit:
// 1000 pixels in a page of 400 scroll from 0 to 600, and a diagram smaller than the page does not
// scroll at all. A single step is one cell, but at least one pixel.
void EDFB_CView::SetScrollSizes(QSize size) {
    m_scrollSize = size;
    const QSize page = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - page.width()));
    verticalScrollBar()->setRange(0, std::max(0, size.height() - page.height()));
    horizontalScrollBar()->setPageStep(page.width());
    verticalScrollBar()->setPageStep(page.height());
    horizontalScrollBar()->setSingleStep(std::max(1, m_ctx.Kx() * m_ctx.GetCellSize().width()));
    verticalScrollBar()->setSingleStep(std::max(1, m_ctx.Ky() * m_ctx.GetCellSize().height()));
}

QPoint EDFB_CView::GetScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void EDFB_CView::ScrollTo(QPoint position) {
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
    // The position is read back and not taken from the argument, because the scroll bars keep it
    // within their range and the context has to know where the view really stands.
    m_ctx.SetScrollPosition(GetScrollPosition());
}

QSize EDFB_CView::GetClientSize() const { return viewport()->size(); }

void EDFB_CView::ShowHint(const std::string& text) {
    if (!m_strMessageTip.empty()) return;  // a message tip stays for its time
    if (text.empty())
        QToolTip::hideText();
    else
        // Types and comments of the project: 8-bit text.
        QToolTip::showText(QCursor::pos(), plat::codepage::ToQString(text), viewport());
}

// The timers have numbers of the view's own, and m_timers maps them to the ids Qt gives out. A
// running timer of the same number is stopped first, so starting it again begins its time anew and
// leaves no second one behind.
void EDFB_CView::StartTimer(int id, int ms) {
    KillTimer(id);
    m_timers[id] = startTimer(ms);
}

void EDFB_CView::KillTimer(int id) {
    const auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    killTimer(it->second);
    m_timers.erase(it);
}

std::string EDFB_CView::GetTypeName(int32_t reference) const {
    const auto it = m_typeNames.find(reference);
    return it == m_typeNames.end() ? std::string() : it->second;
}

// Finds the number of a type by its name without regard to case, and gives -1 when there is none.
// It goes through the whole table, as the map is ordered by number.
int32_t EDFB_CView::TypeReferenceOfName(const std::string& name) const {
    const std::string wanted = Upper(name);
    for (const auto& [number, text] : m_typeNames)
        if (Upper(text) == wanted) return number;
    return -1;
}

std::string EDFB_CView::GetVariableTypeText(const std::string& name) const {
    // The callback comes first and gets the full name, with any member or index in it.
    if (m_variableTypeLookup) return m_variableTypeLookup(name);
    // The table knows whole variables, so the name is cut at the first dot or bracket: both
    // "pump.speed" and "pump[3].speed" are looked up as "PUMP". Its keys therefore have to be in
    // upper case. Without such a character substr takes the whole name.
    const std::string base = name.substr(0, name.find_first_of(".["));
    const auto it = m_variableTypes.find(Upper(base));
    return it == m_variableTypes.end() ? std::string() : it->second;
}

void EDFB_CView::SetModified() {
    // An edit that did not run through the context (a name, a block's
    // type, a contact's variant) may have changed the shapes of elements.
    if (!m_ctx.IsIndexKept()) m_ctx.ForgetElementIndex();
    OnDocumentModified(1);
    if (m_modified) m_modified();
    InvalidateView();
}

void EDFB_CView::RecordUndo(int kind, const EDFB_CEltList& list, int group,
                            const std::string& text) {
    // Both recording methods end in the same callback. This one fills the group and the text and
    // leaves the two points empty; RecordStep does the opposite. Without a callback neither
    // records anything.
    if (m_undo) m_undo(kind, list, {}, {}, group, text);
}

void EDFB_CView::RecordStep(int kind, const EDFB_CEltList& list, QPoint a, QPoint b) {
    if (m_undo) m_undo(kind, list, a, b, 0, {});
}

// ------------------------------------------------------- pointer host

void EDFB_CView::SetPointerCursor(const QCursor& cursor) { viewport()->setCursor(cursor); }

// Qt keeps sending the moves and the release to the window that took the
// press, also outside it, so no explicit grab is needed.
void EDFB_CView::CapturePointer(bool) {}

// Empties the feedback image and fits it to the viewport. Black is the empty state, because XOR
// with 0 leaves a pixel of the diagram as it is.
void EDFB_CView::ResetOverlay() {
    m_overlay = QImage(viewport()->size(), QImage::Format_RGB32);
    m_overlay.fill(0);
}

// Draws the ghosts of elements into the overlay with XOR. The same call a second time takes them
// away again, because a value combined twice with itself gives 0; a caller therefore has to repeat
// it with the list and positions unchanged to erase.
void EDFB_CView::XorElements(EDFBCtx& ctx, const EDFB_CEltList& list) {
    if (m_overlay.size() != viewport()->size()) ResetOverlay();
    QPainter painter(&m_overlay);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QPoint scroll = ctx.GetScrollPosition();
    // Elements draw at positions counted from the diagram's origin, while the overlay covers just
    // the window. The shift joins the two, and the adapter gets the visible part in the diagram's
    // own pixels.
    painter.translate(-scroll);
    EDFB_CQPainter adapter(painter, {scroll.x(), scroll.y(), scroll.x() + m_overlay.width(),
                                     scroll.y() + m_overlay.height()});
    // The painter in use is noted and put back below, since the adapter exists just for this call
    // and the context must not keep pointing at it.
    EDFB_CPainter* before = ctx.GetDC();
    ctx.PrepareDC(&adapter);
    ctx.SetGhostMode(1);
    for (EDFB_CElt* e : list) e->Draw(ctx, 0);
    ctx.SetGhostMode(0);
    ctx.SetDC(before);
    RepaintKeepingIndex();
}

void EDFB_CView::XorRectangle(EDFBCtx& ctx, const EDFB_SRect& r) { XorOutline(ctx, r, Qt::DotLine); }

void EDFB_CView::XorBox(EDFBCtx& ctx, const EDFB_SRect& r) { XorOutline(ctx, r, Qt::SolidLine); }

void EDFB_CView::XorOutline(EDFBCtx& ctx, const EDFB_SRect& r, Qt::PenStyle style) {
    if (m_overlay.size() != viewport()->size()) ResetOverlay();
    QPainter painter(&m_overlay);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.translate(-ctx.GetScrollPosition());
    // White on the black overlay turns over all colour bits of the diagram when paintEvent
    // combines the two, so the line shows on light and dark ground alike.
    painter.setPen(QPen(Qt::white, 1, style));
    painter.setBrush(Qt::NoBrush);
    // The outline's right and bottom sides on the rectangle's right and
    // bottom coordinates.
    painter.drawRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    RepaintKeepingIndex();
}

void EDFB_CView::ShowMessageTip(const std::string& text) { ShowTip(plat::codepage::ToQString(text)); }

void EDFB_CView::ShowTip(const QString& text) {
    // As long as this text is not empty, ShowHint does nothing, and moving the mouse cannot
    // replace the message. The timer started below ends that through HideMessageTip.
    m_strMessageTip = text.toStdString();
    const QPoint at = viewport()->mapToGlobal(viewport()->mapFromGlobal(QCursor::pos()));
    QToolTip::showText(at, text, viewport(), {}, kMessageTipMs);
    StartTimer(kMessageTipTimer, kMessageTipMs);
}

void EDFB_CView::HideMessageTip() {
    KillTimer(kMessageTipTimer);
    m_strMessageTip.clear();
    QToolTip::hideText();
}

void EDFB_CView::Beep() { QApplication::beep(); }

// --------------------------------------------------------------- drawing

std::vector<EDFB_CElt*> EDFB_CView::ElementsNearScreen() const {
    std::vector<EDFB_CElt*> near;
    const EDFB_CEltList* list = m_ctx.GetElementList();
    if (list == nullptr) return near;
    const QPoint scroll = GetScrollPosition();
    // The visible part in pixels is turned into units, the measure the index is searched in.
    const EDFB_SRect screen =
        m_ctx.DeviceRectToUnits({scroll.x(), scroll.y(), scroll.x() + viewport()->width(),
                                 scroll.y() + viewport()->height()});
    // Some elements draw beyond their redraw rectangles (a contact's name,
    // a comment below its variable): those of a margin around the screen
    // are drawn too.
    const int32_t mx = std::max<int32_t>(kNearMargin, screen.Width() / 2);
    const int32_t my = std::max<int32_t>(kNearMargin, screen.Height() / 2);
    const EDFB_SRect around{screen.left - mx, screen.top - my, screen.right + mx,
                            screen.bottom + my};
    // In the list's order, which is the drawing order.
    return m_ctx.ElementIndex().Meeting(around);
}

// Brings the comments of the visible elements up to date before they are drawn, so a comment
// changed elsewhere shows at the next paint. An element whose name the look-up does not know keeps
// the comments it has.
void EDFB_CView::RefreshComments(const std::vector<EDFB_CElt*>& near) {
    if (!m_commentLookup) return;
    const QPoint scroll = GetScrollPosition();
    const EDFB_SRect visible = m_ctx.DeviceRectToUnits(
        {scroll.x(), scroll.y(), scroll.x() + viewport()->width(), scroll.y() + viewport()->height()});
    for (EDFB_CElt* e : near) {
        const int32_t kind = e->GetKind();
        if (kind != EDFB_KIND_VARIABLE && kind != EDFB_KIND_CONTACT && kind != EDFB_KIND_BLOCK) continue;
        const EDFB_SRect box{e->x(), e->y(), e->x() + e->Width(), e->y() + e->Height()};
        // The list also holds the elements of the margin around the screen, and a look-up for
        // those is spared.
        if (!box.Intersects(visible)) continue;
        // A member or an element of an array has the comments of its variable.
        std::string internal, io;
        if (!m_commentLookup(e->GetName().substr(0, e->GetName().find_first_of(".[")), internal, io)) continue;
        e->SetComment(internal);
        e->SetIOComment(io);
    }
}

void EDFB_CView::DrawDiagram(QPainter& painter) {
    const EDFB_CEltList* list = m_ctx.GetElementList();
    if (list == nullptr) return;
    // A paint costs what the screen shows, not the whole diagram.
    const std::vector<EDFB_CElt*> near = ElementsNearScreen();
    RefreshComments(near);
    const QPoint scroll = GetScrollPosition();
    m_ctx.SetScrollPosition(scroll);
    painter.save();
    painter.translate(-scroll);
    // Elements are drawn over the whole window: some draw beyond their
    // redraw rectangles (a contact's name), and the painter keeps to the
    // area being repainted anyway.
    EDFB_CQPainter adapter(painter, {scroll.x(), scroll.y(), scroll.x() + viewport()->width(),
                                     scroll.y() + viewport()->height()});
    m_ctx.PrepareDC(&adapter);
    EDFB_PaintElements(m_ctx, near);
    // The separators come after the elements and so lie over them.
    if (m_areaWidths) m_ctx.DrawAreaSeparators(m_areaWidths());
    // The adapter ends with this method, and the context must not keep a pointer to it.
    m_ctx.SetDC(nullptr);
    painter.restore();
}

// Finds out which part of the window a piece of drawing would touch. The drawing runs against a
// painter that gathers areas, so nothing appears on the screen. The result is moved from the
// diagram's pixels to the viewport's and cut to what is visible, which makes it empty for elements
// off the screen.
QRegion EDFB_CView::AreaOf(const std::function<void()>& draw) {
    const QPoint scroll = GetScrollPosition();
    m_ctx.SetScrollPosition(scroll);
    EDFB_CAreaPainter area({scroll.x(), scroll.y(), scroll.x() + viewport()->width(),
                            scroll.y() + viewport()->height()});
    EDFB_CPainter* before = m_ctx.GetDC();
    m_ctx.PrepareDC(&area);
    draw();
    m_ctx.SetDC(before);
    return area.Area().translated(-scroll) & viewport()->rect();
}

// Repaints the given elements without repainting the window: a trial run gives the area they cover
// now, and just that is scheduled.
void EDFB_CView::RedrawElements(const std::vector<EDFB_CElt*>& elements) {
    if (elements.empty()) return;
    const QRegion area = AreaOf([&] {
        for (EDFB_CElt* e : elements) {
            e->Draw(m_ctx, 0);
            // A block output's value box with it.
            if (auto* out = dynamic_cast<EDFB_CEltConnect*>(e)) out->DrawOutputValue(m_ctx);
        }
    });
    // The elements may have moved or changed size.
    m_ctx.NoteChanged(elements);
    if (!area.isEmpty()) viewport()->update(area);
}

// Schedules a repaint for the value boxes of block outputs that are not yet marked as drawn. It
// acts on line with monitoring shown and does nothing otherwise.
void EDFB_CView::DrawOutputValues() {
    const EDFB_CEltList* list = m_ctx.GetElementList();
    if (list == nullptr || !m_ctx.IsDebugMode() || !m_ctx.Settings().showMonitoring) return;
    const QRegion area = AreaOf([&] {
        for (EDFB_CElt* e : *list)
            if (EDFB_IsBlockKind(e->GetKind()))
                for (EDFB_CElt* pin : e->OutputPins())
                    if (auto* out = dynamic_cast<EDFB_CEltConnect*>(pin); out && !out->GetOutputDrawn())
                        out->DrawOutputValue(m_ctx);
    });
    if (!area.isEmpty()) viewport()->update(area);
}

// Takes the marks off the output pins of blocks, so that DrawOutputValues considers those pins
// again. SetZoom needs this, since the value boxes drawn so far belong to the old scale.
void EDFB_CView::ClearOutputMarks() {
    const EDFB_CEltList* list = m_ctx.GetElementList();
    if (list == nullptr || !m_ctx.IsDebugMode() || !m_ctx.Settings().showMonitoring) return;
    for (EDFB_CElt* e : *list)
        if (e->GetKind() == EDFB_KIND_BLOCK)
            for (EDFB_CElt* pin : e->OutputPins())
                if (auto* out = dynamic_cast<EDFB_CEltConnect*>(pin)) out->SetOutputDrawn(0);
}

void EDFB_CView::paintEvent(QPaintEvent*) {
    // Comes first because the settings decide the colours and the font used by all that follows.
    FollowDisplaySettings();
    QPainter painter(viewport());
    const int cw = m_ctx.Kx() * m_ctx.GetCellSize().width();
    const int ch = m_ctx.Ky() * m_ctx.GetCellSize().height();
    const QPoint scroll = GetScrollPosition();
    // The pattern starts at a negative offset so that it moves with the diagram: with cells of 20
    // pixels and a scroll position of 50 it starts at -10, and the lines fall at 10, 30 and so on.
    // The tests for 0 keep the remainder from dividing by zero.
    m_bkg.Paint(painter, viewport()->rect(), cw, ch, cw > 0 ? -(scroll.x() % cw) : 0,
                ch > 0 ? -(scroll.y() % ch) : 0);
    DrawDiagram(painter);
    // The feedback goes on last. An overlay of another size belongs to an earlier window size and
    // is left out until it is made anew.
    if (m_overlay.size() == viewport()->size()) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.drawImage(0, 0, m_overlay);
    }
}

void EDFB_CView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The overlay has to match the viewport, or paintEvent would leave it out.
    ResetOverlay();
    m_ctx.UpdateExtents();
    if (m_shownArea) m_shownArea();
}

void EDFB_CView::scrollContentsBy(int, int) {
    m_ctx.SetScrollPosition(GetScrollPosition());
    SyncAreaTitles();
    // The whole viewport is repainted, not shifted. InvalidateView is not used here, since
    // scrolling changes no element and must not cost the index.
    viewport()->update();
    if (m_shownArea) m_shownArea();
}

void EDFB_CView::SyncAreaTitles() {
    // The titles lie outside the viewport and need the scroll position and the scale to stay above
    // their areas.
    if (m_areaTitles) m_areaTitles(horizontalScrollBar()->value(), m_ctx.GetScale());
}

// ----------------------------------------------------------------- mouse

void EDFB_CView::mousePressEvent(QMouseEvent* event) {
    // The current action gets the press first; the selection is then adjusted to it, and the same
    // press can go on as a drag. The right button only selects, and the menu comes through
    // contextMenuEvent.
    if (event->button() == Qt::RightButton) {
        SelectUnderRightClick(event->position().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (!m_bDoubleClicking) {
        EndInPlaceEdit(true);
        setFocus();
    }
    if (IsExecutionOrderShown()) ToggleExecutionOrder();
    // The guard sits in an optional because it is wanted under some actions and not under others.
    // It lives until the handler returns and so covers all the changes below.
    std::optional<EDFBCtx::KeptIndex> kept;
    if (KeepsIndex()) kept.emplace(m_ctx);
    m_ctx.SetScrollPosition(GetScrollPosition());
    m_ctx.RecordButtonDown(event->position().toPoint());
    m_pCurrent->OnButtonDown(m_ctx);
    m_bDragReady = false;
    m_bSingleSelectOnRelease = false;
    if (m_bReadOnly) return;
    const bool multi = (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
    m_choise.SetToggle(multi);
    EDFB_CElt* hit = m_ctx.HitElement();
    if (hit && m_ctx.IsSelected(hit)) {
        // A press on one of several selected elements may be the start of moving them all, so
        // narrowing the selection to this one waits for the release and happens there only if the
        // mouse has not moved.
        if (m_ctx.GetSelection().size() > 1 && !multi) m_bSingleSelectOnRelease = true;
    } else if (hit && !multi && m_pCurrent != &m_extend) {
        // A plain press on an element outside the selection drops the old selection. Under
        // m_extend it stays, because the press is on a handle of the selected element and may hit
        // something else there.
        m_ctx.ClearSelection();
    }
    if (!m_ctx.HasSelection() && m_pCurrent == &m_choise && !multi && !m_bDragReady && hit) {
        m_ctx.ClearSelection();
        EDFB_CEltList one{hit};
        m_ctx.SelectList(one);
        // A link is selected but not dragged as a whole; its segments are moved by m_extend once
        // the pointer is over one of their handles.
        if (hit->GetKind() == EDFB_KIND_LINK) {
            m_bDragReady = false;
        } else {
            // The press starts moving the element it selected.
            MakeCurrent(m_drag);
            // The press was passed on above while m_choise was still current, so m_drag has to be
            // told of it here or it would not know where the move begins.
            m_drag.OnButtonDown(m_ctx);
            m_bDragReady = true;
        }
        InvalidateView();
    }
    if (!m_ctx.HasSelection() && hit) {
        // An element was hit but nothing is selected, as when Ctrl or Shift is held on an element
        // with no selection before. There is nothing to drag or to narrow down.
        m_bSingleSelectOnRelease = false;
        m_bDragReady = false;
        if (m_pCurrent == &m_drag) MakeCurrent(m_choise);
    }
}

void EDFB_CView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    m_ctx.SetScrollPosition(GetScrollPosition());
    m_ctx.RecordMove(p);
    const QPoint cell = m_ctx.GetMouseCell();
    m_strStatus = "(" + std::to_string(cell.x()) + "," + std::to_string(cell.y()) + ")";
    if (m_status) m_status(hasFocus() ? m_strStatus : " ");
    if (EDFB_CElt* single =
            m_ctx.GetSelection().size() == 1 ? m_ctx.GetSelection().front() : nullptr) {
        // The hint is that of the one selected element at this position, and not that of whatever
        // lies under the pointer. With none or several selected the hint is left as it is.
        const QPoint units = m_ctx.GetMouseUnits();
        ShowHint(single->GetToolTip(m_ctx, units.x(), units.y()));
    }
    // Read-only and off line, a move does no more than show the position and the hint.
    if (m_bReadOnly && !m_ctx.IsDebugMode()) return;
    if (m_ctx.IsButtonDown() || m_ctx.IsSecondFlag()) {
        std::optional<EDFBCtx::KeptIndex> kept;
        if (KeepsIndex()) kept.emplace(m_ctx);
        m_pCurrent->OnMouseMove(m_ctx);
        return;
    }
    ChooseHoverAction(event->modifiers());
}

// Chooses, while no button is held, the action that the next press will start: moving over a
// selected element, resizing over a handle, selecting elsewhere. The cursor changes with it and so
// shows beforehand what a press will do.
void EDFB_CView::ChooseHoverAction(Qt::KeyboardModifiers modifiers) {
    if (!m_ctx.HasSelection() || m_pCurrent == &m_place || m_pCurrent == &m_link ||
        m_pCurrent == &m_zoom || (m_pPaste && m_pCurrent == m_pPaste)) {
        // A tool chosen by the user stays current while the pointer moves. With an empty selection
        // there is nothing to move or resize, so those two give way to selecting.
        if (m_pCurrent == &m_drag || m_pCurrent == &m_extend) MakeCurrent(m_choise);
        return;
    }
    if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) {
        // With Ctrl or Shift a press changes the selection, so it must not start a drag even over
        // a selected element.
        MakeCurrent(m_choise);
        return;
    }
    const QPoint u = m_ctx.GetMouseUnits();
    const EDFB_CEltList& sel = m_ctx.GetSelection();
    if (sel.size() == 1) {
        EDFB_CElt* e = sel.front();
        if (e->GetKind() != EDFB_KIND_VARIABLE && m_ctx.IsDebugMode()) return;
        // Over a handle of the only selected link, its segment moves.
        if (e->GetKind() == EDFB_KIND_LINK && !m_bReadOnly) {
            // The kind was tested just before, which is what permits the static_cast. The link's
            // own handle test has to come ahead of the general zone test, which would otherwise
            // decide the action.
            const int code = static_cast<EDFB_CLnk*>(e)->HitCode(u.x(), u.y());
            if (code == EDFB_ZONE_VERTICAL_SEGMENT || code == EDFB_ZONE_HORIZONTAL_SEGMENT) {
                MakeCurrent(m_extend);
                m_extend.SetZone(m_ctx, code);
                return;
            }
        }
        // Outside the element a press selects, inside it moves the element, and on a border zone
        // it resizes, the zone telling m_extend which side or corner is meant. For a zone in none
        // of these ranges the current action stays.
        const int zone = e->HitTest(u.x(), u.y());
        if (zone == EDFB_ZONE_OUTSIDE) {
            MakeCurrent(m_choise);
        } else if (zone == EDFB_ZONE_INSIDE) {
            if (!m_ctx.IsDebugMode()) MakeCurrent(m_drag);
        } else if ((zone >= EDFB_ZONE_RIGHT && zone <= EDFB_ZONE_BOTTOM) ||
                   (zone >= EDFB_ZONE_TOP_RIGHT && zone <= 25)) {
            MakeCurrent(m_extend);
            m_extend.SetZone(m_ctx, zone);
        }
        return;
    }
    if (m_ctx.IsDebugMode()) return;
    // Several elements can be moved together but not resized, so it is enough to know whether the
    // point, given as a rectangle without size, lies in one of them.
    const EDFB_SRect at{u.x(), u.y(), u.x(), u.y()};
    const bool over =
        std::any_of(sel.begin(), sel.end(), [&](EDFB_CElt* e) { return e->IsInside(at) != 0; });
    MakeCurrent(over ? static_cast<EDFB_CPA&>(m_drag) : static_cast<EDFB_CPA&>(m_choise));
}

void EDFB_CView::mouseReleaseEvent(QMouseEvent* event) {
    // A release without a recorded press belongs to no gesture and is ignored.
    if (event->button() != Qt::LeftButton || !m_ctx.IsButtonDown()) return;
    std::optional<EDFBCtx::KeptIndex> kept;
    if (KeepsIndex()) kept.emplace(m_ctx);
    m_ctx.SetScrollPosition(GetScrollPosition());
    m_ctx.RecordButtonUp(event->position().toPoint());
    // The action finishes its work before the overlay is cleared and the pointer goes back to
    // m_choise. m_place and m_link are not in the list below, so this handler leaves them current.
    m_pCurrent->OnButtonUp(m_ctx);
    // Whatever feedback a gesture left is gone with it.
    ResetOverlay();
    if (m_pCurrent == &m_drag || m_pCurrent == &m_extend || m_pCurrent == &m_zoom ||
        (m_pPaste && m_pCurrent == m_pPaste))
        MakeCurrent(m_choise);
    // A link just drawn from an IEC 61499 block's output back to its left
    // runs under that block.
    if (const EDFB_CEltList* list = m_ctx.GetElementList(); list && !list->empty() &&
                                                           list->back()->GetKind() == EDFB_KIND_LINK &&
                                                           m_ctx.MayHoldKind(EDFB_KIND_BLOCK1499)) {
        for (EDFB_CElt* e : *list)
            if (e->GetKind() == EDFB_KIND_BLOCK1499 && e->GetPinHit()) e->AdjustNewLink(list->back());
        // The link's course may have just changed, so the index has to take it in again. A new
        // link is the last element of the list, which is why back() is the one meant.
        m_ctx.NoteChanged({list->back()});
    }
    if (m_bSingleSelectOnRelease) {
        QPoint press;
        m_ctx.GetPressPoint(press);
        int e = 0;
        QPoint last;
        m_ctx.GetCurrent(e, last);
        // Equal points mean a click without movement, and the selection shrinks to the element
        // clicked. After a movement all the elements were meant, and they stay selected.
        if (press == last) {
            EDFB_CElt* hit = m_ctx.HitElement();
            m_ctx.ClearSelection();
            if (hit) m_ctx.SelectList({hit});
        }
        m_bSingleSelectOnRelease = false;
    }
    SyncAreaTitles();
    InvalidateView();
}

void EDFB_CView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click or mere hovering has left m_drag current, while the edit belongs to the
    // selecting action.
    if (m_pCurrent == &m_drag) MakeCurrent(m_choise);
    // On line a double click writes the variable (or opens the block); a
    // diagram that may not be edited opens no editing dialog.
    if (m_ctx.IsDebugMode())
        m_choise.OnDebugCommand(m_ctx);
    else if (!m_bReadOnly)
        m_pCurrent->OnEditCommand(m_ctx);
    // The base takes the double click as a press too, which must not end
    // the edit it just opened.
    m_bDoubleClicking = true;
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    m_bDoubleClicking = false;
}

void EDFB_CView::keyPressEvent(QKeyEvent* event) {
    // The keys handled before the read-only test further down make their own checks, as some of
    // them also work in a view that may not be edited. Those after it change the diagram and rely
    // on that one test.
    if (event->key() == Qt::Key_Escape) {
        // A gesture in progress is not broken off; it runs on to the release of the button.
        // Otherwise the first Escape clears the selection and the next one leaves the current
        // tool.
        if (m_ctx.IsButtonDown()) return;
        if (m_ctx.HasSelection()) {
            const EDFBCtx::KeptIndex kept(m_ctx);
            m_ctx.ClearSelection();
            InvalidateView();
        } else {
            MakeCurrent(m_choise);
        }
        return;
    }
    if (event->matches(QKeySequence::Save)) {
        if (m_save && !m_bReadOnly) m_save();
        return;
    }
    if (event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier) {
        if (!m_bIec61499) ToggleExecutionOrder();
        return;
    }
    // The keys the menus' commands have, under the same rules.
    if (event->matches(QKeySequence::Copy)) {
        if (IsCommandAllowed(57634)) Copy();
        return;
    }
    if (!m_bReadOnly && event->matches(QKeySequence::Cut)) return Cut();
    if (event->matches(QKeySequence::Paste)) return Paste();
    if (event->matches(QKeySequence::SelectAll)) {
        if (!IsCommandAllowed(57642)) return;
        const EDFBCtx::KeptIndex kept(m_ctx);
        m_ctx.ClearSelection();
        m_ctx.SelectAll();
        InvalidateView();
        return;
    }
    // On line, Enter on a variable, contact or coil writes it as a double
    // click does.
    if (m_ctx.IsDebugMode() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Stands before the read-only test, so that a variable can also be written from a view
        // whose diagram is locked against editing.
        m_ctx.DoubleClickSelection();
        InvalidateView();
        return;
    }
    if (m_bReadOnly) return QAbstractScrollArea::keyPressEvent(event);
    switch (event->key()) {
        case Qt::Key_Delete:
            DeleteSelection();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_choise.OnEditCommand(m_ctx);
            break;
        case Qt::Key_Space:
            ChangeContactType();
            break;
        case Qt::Key_F3:
            // The same choice of block as in the Insert/Set Block command.
            InsertCommand(m_bIec61499 ? 895 : 767);
            break;
        case Qt::Key_F4:
            LinkTool(0);
            break;
        case Qt::Key_F5:
            LinkTool(1);
            break;
        default: {
            // The keys of the other insert commands.
            static const std::pair<int, int> kInsertKeys[] = {{Qt::Key_F2, kInsertVariable},
                                                              {Qt::Key_F6, 826},
                                                              {Qt::Key_F7, 854},
                                                              {Qt::Key_F8, 855},
                                                              {Qt::Key_F9, 785},
                                                              {Qt::Key_F10, 817},
                                                              {Qt::Key_F11, 822},
                                                              {Qt::Key_F12, 760}};
            const auto* it = std::find_if(std::begin(kInsertKeys), std::end(kInsertKeys),
                                          [&](const auto& k) { return k.first == event->key(); });
            if (it == std::end(kInsertKeys)) return QAbstractScrollArea::keyPressEvent(event);
            // InsertCommand applies the rule for ladder elements, so F7 (854) does nothing in an
            // IEC 61499 POU.
            InsertCommand(it->second);
        }
    }
    viewport()->setCursor(m_pCurrent->GetCursor());
}

void EDFB_CView::timerEvent(QTimerEvent* event) {
    int ours = -1;
    // The table leads from the view's numbers to Qt's ids, so the id of the event has to be
    // searched for among the values. A timer that is not in it goes to the base class.
    for (const auto& [number, id] : m_timers)
        if (id == event->timerId()) ours = number;
    if (ours == kMessageTipTimer)
        HideMessageTip();
    else if (ours == kAutoScrollTimer)
        AutoScrollTick();
    else
        QAbstractScrollArea::timerEvent(event);
}

// Scrolls by one step while an action asks for it. A direction already at its end is taken out of
// the step: at x = 0 a step of (-10, 5) becomes (0, 5). When nothing is left the method returns
// before it touches the feedback, which would flicker for no gain.
void EDFB_CView::AutoScrollTick() {
    QPoint step = m_pCurrent->GetScrollStep();
    const QPoint pos = GetScrollPosition();
    if ((step.x() < 0 && pos.x() <= 0) ||
        (step.x() > 0 && pos.x() >= horizontalScrollBar()->maximum()))
        step.setX(0);
    if ((step.y() < 0 && pos.y() <= 0) ||
        (step.y() > 0 && pos.y() >= verticalScrollBar()->maximum()))
        step.setY(0);
    if (step == QPoint()) return;
    // The feedback lies in the overlay at window positions, so it is taken off before the scroll
    // and drawn again at the new position. The two calls belong together, because each turns the
    // shown state over.
    m_pCurrent->ToggleFeedback(m_ctx);
    ScrollTo(pos + step);
    ResetOverlay();
    // An immediate paint is needed here: a scheduled one would come after the feedback is drawn
    // again, and the scrolled diagram would not be shown on its own first.
    viewport()->repaint();
    m_pCurrent->ToggleFeedback(m_ctx);
}

// ---- in-place editing ----------------------------------------------------------------------

namespace {
// The undo record of a change of an element's text (it keeps the old one).
constexpr int kInPlaceTextUndo = 4;
}  // namespace

// Opens an editor over an element for its name or its comment text. The two edit widgets are made
// at the first use and then kept hidden for the next. InPlaceEditor later tells them apart by the
// element's class, so the comment flag must be true for an EDFB_CEltComment and false for other
// elements.
void EDFB_CView::BeginInPlaceEdit(EDFB_CElt& element, bool comment) {
    if (m_bReadOnly) return;
    // One element is edited at a time, so an edit still open is finished and kept before m_pEdited
    // changes.
    EndInPlaceEdit(true);
    if (!m_pNameEdit) {
        m_pNameEdit = new QLineEdit(viewport());
        m_pNameEdit->setObjectName(QStringLiteral("FbdNameEdit"));
        // The filter lets the view see Enter and Escape before the edit does. The comment edit
        // needs a second one on its viewport, which is where the pointer enters its text area.
        m_pNameEdit->installEventFilter(this);
        // Names and comments are 8-bit text: the message tip tells of a
        // character the code page cannot hold, which is not typed in.
        const auto refused = [this](const QString& message) { ShowTip(message); };
        plat::codepage::Guard(m_pNameEdit, refused);
        m_pCommentEdit = new QPlainTextEdit(viewport());
        plat::codepage::Guard(m_pCommentEdit, refused);
        m_pCommentEdit->setObjectName(QStringLiteral("FbdCommentEdit"));
        m_pCommentEdit->installEventFilter(this);
        m_pCommentEdit->viewport()->installEventFilter(this);
        // Its frame and scroll bars keep the standard pointer, not the
        // pointer action's of the diagram under them.
        m_pCommentEdit->setCursor(Qt::ArrowCursor);
        m_pNameEdit->hide();
        m_pCommentEdit->hide();
    }
    m_pEdited = &element;
    // A contact's or coil's name is typed over the band where its name is
    // drawn, 20 units either side of its left edge; any other element's
    // over its box, 2 pixels in at the left and top and 1 at the right and
    // bottom. Both in window pixels.
    const QPoint scroll = GetScrollPosition();
    QRect place;
    if (dynamic_cast<const EDFB_CEltContact*>(&element)) {
        const EDFB_SRect band = m_ctx.UnitsRectToDevice(
            {element.x() - 20, element.y() - 1, element.x() + 20, element.y() + 2});
        place = QRect(QPoint(band.left, band.top), QPoint(band.right, band.bottom)).translated(-scroll);
    } else {
        const EDFB_SRect box = m_ctx.UnitsRectToDevice(
            {element.x(), element.y(), element.x() + element.Width(), element.y() + element.Height()});
        // A QRect made from two points includes both: a box from 50 to 100 pixels gives an edit
        // from 52 to 99, 48 pixels wide.
        place = QRect(QPoint(box.left + 2 - scroll.x(), box.top + 2 - scroll.y()),
                      QPoint(box.right - 1 - scroll.x(), box.bottom - 1 - scroll.y()));
    }
    QFont font = this->font();
    // The text grows with the diagram: 9 points become 18 at a zoom of 200. The lower limit is
    // needed because Qt does not take a size of 0 or less, and a font set in pixels reports -1
    // here.
    font.setPointSizeF(std::max(1.0, font.pointSizeF() * m_ctx.GetZoom() / 100.0));
    if (comment) {
        // The comment option shows the frame: the edit covers it too.
        if (m_ctx.GetCommentOption()) place.adjust(0, 0, 1, 1);
        m_pCommentEdit->setFont(font);
        // The text of a comment element is kept as its name, so both editors start from GetName
        // and EndInPlaceEdit can write either back with SetName.
        m_pCommentEdit->setPlainText(plat::codepage::ToQString(element.GetName()));
        m_pCommentEdit->setGeometry(place);
        m_pCommentEdit->show();
        m_pCommentEdit->setFocus();
        m_pCommentEdit->selectAll();
    } else {
        m_pNameEdit->setFont(font);
        m_pNameEdit->setText(plat::codepage::ToQString(element.GetName()));
        // A name needs the height of its font, whatever the box's.
        m_pNameEdit->setGeometry(place.adjusted(0, 0, 0, std::max(0, m_pNameEdit->sizeHint().height() - place.height())));
        m_pNameEdit->show();
        m_pNameEdit->setFocus();
        m_pNameEdit->selectAll();
    }
    InvalidateView();
}

// Takes the result of choosing a variable. A cancel while m_place is still current undoes the last
// step. A selection goes to m_choise, which is made current first. With neither, the view is just
// repainted.
void EDFB_CView::OnVariableChosen(bool cancelled, Gwi_CInterface* selector) {
    if (cancelled) {
        if (m_pCurrent == &m_place && m_undoLast) m_undoLast();
    } else if (selector) {
        MakeCurrent(m_choise);
        m_choise.OnSymbolSelected(m_ctx, selector);
    }
    InvalidateView();
}

// Gives the editor in use, or null when nothing is being edited, which is also how other methods
// find out whether an edit is open.
QWidget* EDFB_CView::InPlaceEditor() const {
    if (!m_pEdited) return nullptr;
    if (dynamic_cast<const EDFB_CEltComment*>(m_pEdited)) return m_pCommentEdit;
    return m_pNameEdit;
}

// Closes the open editor and, if keep is true, writes its text to the element. It can be called at
// any time, as it returns at once when no edit is open.
void EDFB_CView::EndInPlaceEdit(bool keep) {
    if (!m_pEdited) return;
    EDFB_CElt* element = m_pEdited;
    const bool comment = InPlaceEditor() == m_pCommentEdit;
    // Cleared before the editors are hidden and the focus moves, so that a call arriving through
    // those events finds no edit open and does not run through here a second time.
    m_pEdited = nullptr;
    std::string text;
    // The edits refuse what the code page cannot hold; were it there, the
    // element would keep its text.
    if (!plat::codepage::FromQString(
            comment ? plat::codepage::PlainText(*m_pCommentEdit->document()) : m_pNameEdit->text(), text))
        keep = false;
    m_pNameEdit->hide();
    m_pCommentEdit->hide();
    setFocus();
    // The element may have left the diagram meanwhile.
    const EDFB_CEltList* list = m_ctx.GetElementList();
    const bool present = list && std::find(list->begin(), list->end(), element) != list->end();
    if (keep && present && !m_bReadOnly && text != element->GetName()) {
        // The old text is taken before SetName replaces it, because the undo step has to carry it.
        // An unchanged text does not get here, so just opening and closing an editor leaves no
        // step and no modified mark.
        const std::string before = element->GetName();
        element->SetName(text);
        RecordUndo(kInPlaceTextUndo, {element}, 0, before);
        SetModified();
    }
    InvalidateView();
}

bool EDFB_CView::eventFilter(QObject* watched, QEvent* event) {
    // The text areas of the in-place edits show the program's cursor.
    if (event->type() == QEvent::Enter && m_editCursor && m_pNameEdit &&
        (watched == m_pNameEdit || watched == m_pCommentEdit->viewport()))
        if (const std::optional<QCursor> cursor = m_editCursor())
            static_cast<QWidget*>(watched)->setCursor(*cursor);
    if ((watched == m_pNameEdit || watched == m_pCommentEdit) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            EndInPlaceEdit(false);
            return true;
        }
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter ends the edit of a name. In a comment it starts a new line, and Ctrl+Enter is what
        // ends the edit there. Returning true keeps the key from reaching the edit as well.
        if (enter && (watched == m_pNameEdit || (key->modifiers() & Qt::ControlModifier))) {
            EndInPlaceEdit(true);
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
