/*
 * Edits the code of one chart item, ST and IL as text in the view itself, LD in a CEDLdCtrl laid
 * over the text area. ShowItem binds an item and ends in ApplyLanguage, which brings the visible
 * control, read-only state, colours, caption and commands in line with the item and the debug
 * state. Edits mark the document modified, while the code goes back into the item through
 * StoreCode when the focus leaves or the pane closes. Bar actions belong to the main frame and
 * reach a pane through s_pActive, the one last shown or focused. OnCommand carries commands out
 * and IsCommandEnabled holds their conditions.
 */
#include "editors/fc/Orkfc_CLevel2View.h"

#include <QApplication>
#include <algorithm>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include "debugger/reader/Wib_CReadVar.h"
#include "editors/fc/Orkfc_CApp.h"
#include "editors/fc/Orkfc_CEditorDoc.h"
#include "editors/fc/Orkfc_CMainFrame.h"
#include "editors/fc/Orkfc_Keywords.h"
#include "editors/fc/model/Orkfc_CDoc.h"
#include "editors/fc/model/Orkfc_Items.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "controls/Nak/Nak_CEDLdCtrl.h"
#include "platform/profile/Profile.h"
#include "platform/Qesh/Qesh.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "controls/Zoph/Zoph.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"

// A QPointer turns null when the active pane is destroyed, so users of it test for null and need
// no word from the destructor.
QPointer<Orkfc_CLevel2View> Orkfc_CLevel2View::s_pActive;

namespace {
constexpr int kCmdClosePane = 751;
constexpr int kCmdLanguageButton = 863;
constexpr int kCmdShowSpyList = 958;
constexpr int kSpyListId = 59425;
constexpr int kCmdSetIdentifier = 823;
// The Edit menu's commands.
constexpr int kL2CmdCopy = 57634;
constexpr int kL2CmdCut = 57635;
constexpr int kL2CmdPaste = 57637;
constexpr int kL2CmdDelete = 846;
constexpr int kL2CmdUndo = 57643;
}  // namespace

Orkfc_CLevel2View::Orkfc_CLevel2View(QWidget* parent) : Orkfc_C2ndView(parent) {
    setObjectName("2002");
    m_pTitle = new CLevelEditTitle(this);
    m_pName = new CLevelEditItemName(this);
    m_pLanguageMenu = new QMenu(this);
    const std::pair<int, const char*> entries[] = {
        {kOrkfcCmdLangIL, "IL"}, {kOrkfcCmdLangST, "ST"}, {kOrkfcCmdLangLD, "LD"}};
    for (const auto& [id, text] : entries) {
        QAction* action = m_pLanguageMenu->addAction(QString::fromLatin1(text));
        // The id travels with the action, so ShowLanguageMenu can read it back and ask
        // IsCommandEnabled for each entry.
        action->setData(id);
        // The init capture makes a plain copy of the structured binding, which C++17 does not let
        // a lambda capture by name.
        connect(action, &QAction::triggered, this, [this, id = id] { OnCommand(id); });
    }
    // Starting font only: ApplyFrameOptions replaces it with the main frame's code font, or with
    // the Options defaults when there is no frame.
    QFont code(QStringLiteral("Arial"));
    code.setPixelSize(13);
    code.setWeight(QFont::Medium);
    setFont(code);
    // Runs before m_pLd exists, hence the null test in LayoutRows. The LD control gets its place
    // from a later call, on a resize or a change of row height.
    LayoutRows();
    // m_bLoading keeps the filling of the text in ShowItem from counting as a user's edit. The
    // signal comes only when the modified flag flips, not for each keystroke.
    connect(document(), &QTextDocument::modificationChanged, this, [this](bool modified) {
        if (modified && !m_bLoading) MarkModified();
    });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] { UpdateCommands(); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] { UpdateCommands(); });
    // LD code is edited in the LD control, laid over the text area.
    m_pLd = new CEDLdCtrl(this);
    m_pLd->setObjectName("5111");
    m_pLd->hide();
    // Without an application object the header's defaults stay: grid on, mode 3, zoom 100, ratio
    // 2.
    if (Orkfc_CApp* app = Orkfc_CApp::Get()) {
        const std::string& ini = app->m_strProfileName;
        m_bLdGrid = plat::profile::GetInt(ini, "LDSettings", "ShowGrid", 1) != 0;
        m_nLdMode = plat::profile::GetInt(ini, "LDSettings", "ContactCoilsSettings", 3);
        m_nLdZoom = plat::profile::GetInt(ini, "LDSettings", "Zoom", 100);
        m_nLdRatio = plat::profile::GetInt(ini, "LDSettings", "XYRatio", 2);
    }
    // The profile can hold any number, so it is brought into range before use: a zoom of 0 becomes
    // 10 and a ratio of 9 becomes 5.
    m_nLdZoom = std::clamp(m_nLdZoom, 10, 1000);
    m_nLdRatio = std::clamp(m_nLdRatio, 1, 5);
    SetCellRatio(m_nLdRatio);
    // The view sees the LD control's events before the control does, which its own key and mouse
    // handlers would not give it.
    m_pLd->installEventFilter(this);
    connect(m_pLd, &CEdLdGridWnd::Notify, this, [this](int code) { OnLdNotify(code); });
    connect(m_pLd, &CEdLdGridWnd::EditRefused, this,
            [this](const QString& reason) { ShowStatus(reason); });
}

Orkfc_CLevel2View::~Orkfc_CLevel2View() {
    // Done in the destructor's body, while the view and the reader are both still whole; the
    // unique_ptr frees the reader afterwards.
    if (m_pLdReader) m_pLdReader->RemoveAllVar();
}

// Climbs the whole parent chain, since other widgets may sit between pane and frame. Null for a
// view outside a child frame, so callers must test the result.
Orkfc_CChildFrame* Orkfc_CLevel2View::ChildFrame() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<Orkfc_CChildFrame*>(w)) return frame;
    return nullptr;
}

// Null when the top-level window is not a CMainFrame, for instance while the view has no parent.
CMainFrame* Orkfc_CLevel2View::MainFrame() const { return qobject_cast<CMainFrame*>(window()); }

bool Orkfc_CLevel2View::IsDebugging() const {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    return app && app->m_nDebugMode != 0;
}

// A view without a frame or document counts as read-only, so nothing is edited or stored where
// there is no document to take it.
bool Orkfc_CLevel2View::IsReadOnly() const {
    Orkfc_CChildFrame* frame = ChildFrame();
    if (!frame || !frame->GetDocument()) return true;
    return frame->GetDocument()->CheckReadOnly();
}

void Orkfc_CLevel2View::MarkModified() {
    if (Orkfc_CChildFrame* frame = ChildFrame(); frame && frame->GetDocument())
        frame->GetDocument()->SetModifiedFlag(true);
}

// The viewport margin keeps the text clear of both rows. With rows of 16 and 16 the title starts
// at 0, the name edit at 16, and the text and the LD control at 32. The LD height is held at 0 or
// more for a pane lower than its two rows.
void Orkfc_CLevel2View::LayoutRows() {
    const int r = m_nRowHeight;
    const int rows = r + m_nNameHeight;
    setViewportMargins(0, rows, 0, 0);
    const QRect area = contentsRect();
    m_pTitle->setGeometry(area.left(), area.top(), area.width(), r);
    m_pName->setGeometry(area.left(), area.top() + r, area.width(), m_nNameHeight);
    if (m_pLd) m_pLd->setGeometry(area.left(), area.top() + rows, area.width(), std::max(0, area.height() - rows));
}

void Orkfc_CLevel2View::resizeEvent(QResizeEvent* event) {
    Orkfc_C2ndView::resizeEvent(event);
    LayoutRows();
}

// Also called with null, to empty the pane. The order matters: the item is bound and its code
// loaded under m_bLoading, then the captions are set, and ApplyLanguage comes last because it
// reads the bound item.
void Orkfc_CLevel2View::ShowItem(Orkfc_CItem* item) {
    m_bLoading = true;
    // A find starts afresh in another item's code.
    if (item != GetItem()) m_find = Orkfc_CCodeFind();
    if (item)
        Orkfc_C2ndView::ShowItem(item);
    else
        DropItem();
    // Without this, undo could bring the previous item's text into this one.
    document()->clearUndoRedoStacks();
    // LD code is loaded inside the m_bLoading span, so that loading does not pass for an edit.
    if (item && item->GetLanguage() == ORKFC_LANG_LD) LoadLdCode(item->GetCode());
    m_bLoading = false;
    if (item) {
        // The pane shown for an item is the active one.
        QPointer<Orkfc_CLevel2View> previous = s_pActive;
        // Moved before the old pane is repainted, so that a paint asking IsActiveLevel2View gets
        // the new answer. It must also precede ApplyLanguage, as UpdateCommands does nothing for a
        // pane that is not active.
        s_pActive = this;
        if (previous && previous != this) previous->RepaintTitle();
        SetLevel2ToolBar(MainFrame(), item->GetLanguage(), item->Is(Orkfc_Kind::test));
        SetTitleText(plat::codepage::ToQString(Orkfc_Level2Title(item->Number(), item->GetName())));
        m_pName->setText(plat::codepage::ToQString(item->GetName()));
        m_pName->setModified(false);
    } else {
        SetTitleText({});
        m_pName->clear();
    }
    ApplyLanguage();
}

// Reads the control that holds the code, not the item, so it includes edits that have not been
// stored yet. An item without a language gives an empty string.
std::string Orkfc_CLevel2View::GetCodeText() const {
    Orkfc_CItem* item = GetItem();
    if (!item) return {};
    const int language = item->GetLanguage();
    if (language == ORKFC_LANG_LD) return LdCodeText();
    if (language != ORKFC_LANG_ST && language != ORKFC_LANG_IL) return {};
    QString code = plat::codepage::PlainText(*document());
    // The text document separates lines with a bare LF, while the code leaves here with CR LF:
    // "a", LF, "b" becomes "a", CR, LF, "b".
    code.replace("\n", "\r\n");
    return plat::codepage::GuardedBytes(code);
}

// ST and IL are edited as text, LD in the LD control.
void Orkfc_CLevel2View::ApplyLanguage() {
    // Can be called again at any time and is, after a change of item, language, focus or debug
    // state. A null item is treated as having no language, which hides the LD control.
    Orkfc_CItem* item = GetItem();
    const int language = item ? item->GetLanguage() : ORKFC_LANG_NONE;
    ApplyReadOnly();
    const bool ld = language == ORKFC_LANG_LD;
    if (ld != m_pLd->isVisible()) {
        // Noted before the switch, because hiding a focused widget makes Qt move the focus
        // elsewhere. It is then handed to the control that takes over.
        const bool focused = hasFocus() || m_pLd->hasFocus();
        m_pLd->setVisible(ld);
        if (focused) (ld ? static_cast<QWidget*>(m_pLd) : this)->setFocus();
    }
    if (ld) {
        // Code that could not be read stays locked even in a writable document, since an edit
        // would start from something other than the item's real code.
        m_pLd->SetReadOnly(IsReadOnly() || m_bLdUnread);
        // A test's code ends in its result: no coil, no jump.
        const bool test = item->Is(Orkfc_Kind::test);
        m_pLd->GetProg().SetLimit(test ? 1 : 0);
        ApplySingleCoil(test);
        if (m_bFirstLdActivation) ApplyFirstLdActivation();
    }
    UpdateLdMonitoring();
    if (language == ORKFC_LANG_ST) m_pTitle->SetLanguageText(QStringLiteral("ST"));
    if (language == ORKFC_LANG_LD) m_pTitle->SetLanguageText(QStringLiteral("LD"));
    if (language == ORKFC_LANG_IL) m_pTitle->SetLanguageText(QStringLiteral("IL"));
    ApplyFrameOptions(language);
    m_pName->setReadOnly(IsReadOnly());
    RepaintTitle();
    UpdateCommands();
}

// The main frame's options: the code font, the text's background by
// language, the LD control's colours and its shadow at the zoom.
void Orkfc_CLevel2View::ApplyFrameOptions(int language) {
    // A view not placed in a main frame takes the application's frame, and failing that the
    // Options defaults.
    CMainFrame* frame = MainFrame();
    if (!frame && Orkfc_CApp::Get()) frame = Orkfc_CApp::Get()->GetMainFrame();
    const CMainFrame::Options options = frame ? frame->GetOptions() : CMainFrame::Options();
    // The red part is in the low byte and the blue in the third: 0xFF8000 gives red 0, green 128,
    // blue 255.
    const auto colour = [](uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    QPalette colours = palette();
    // Only IL has a background of its own; ST, LD and an empty pane take the ST colour.
    colours.setColor(QPalette::Base, colour(language == ORKFC_LANG_IL ? options.ilBackground : options.stBackground));
    setPalette(colours);
    QFont code(QString::fromStdString(options.fontFace));
    // Qt accepts only pixel sizes above zero, so an option of 0 becomes 1.
    code.setPixelSize(std::max(options.fontSize, 1));
    code.setWeight(QFont::Medium);
    if (code != font()) setFont(code);
    // The title and name rows are as high as the code font, 12 at least, and
    // high enough for the caption and the name edit to show their text in it
    // whole: a font's line is taller than its size.
    const int row = std::max({options.fontSize, 12, QFontMetrics(code).height() + 2});
    // The name row can be higher than the title row. With a font line of 16 the title row is 18,
    // and if the name edit asks for 22 its row becomes 22 while the title keeps 18.
    const int name = std::max(row, m_pName->minimumSizeHint().height());
    // This method runs on each focus-in too, so the rows are laid out again only when a height
    // really changed.
    if (row != m_nRowHeight || name != m_nNameHeight) {
        m_nRowHeight = row;
        m_nNameHeight = name;
        LayoutRows();
    }
    m_pLd->SetPolice(options.fontFace);
    m_pLd->SetFontSize(options.fontSize);
    m_pLd->SetBackgroundColor(options.ldBackground);
    m_pLd->SetBoxColor(options.boxColor);
    m_pLd->SetBoxFillColor(options.boxFillColor);
    m_nShadowX = options.shadowX;
    m_nShadowY = options.shadowY;
    // Integer division lets the shadow grow in whole steps: at 250 % the offset 5 becomes 10, and
    // below 100 % the factor is 0 and the shadow offset vanishes.
    const int16_t factor = static_cast<int16_t>(m_nLdZoom / 100);
    m_pLd->SetShadowOffset(static_cast<int16_t>(factor * m_nShadowX), static_cast<int16_t>(factor * m_nShadowY));
}

// In LD the text edit beneath the LD control is locked whatever the document allows, so keys that
// reach it cannot change hidden text.
void Orkfc_CLevel2View::ApplyReadOnly() {
    Orkfc_CItem* item = GetItem();
    setReadOnly(IsReadOnly() || (item && item->GetLanguage() == ORKFC_LANG_LD));
}

// Each pane of the frame is refreshed, but the bars are set once, for the active pane, because
// ApplyLanguage leaves the bars alone. The window test skips an active pane that belongs to
// another main frame.
void Orkfc_CLevel2View::DebugStateChanged(CMainFrame* frame) {
    if (!frame) return;
    for (Orkfc_CLevel2View* view : frame->findChildren<Orkfc_CLevel2View*>()) view->ApplyLanguage();
    if (Orkfc_CLevel2View* view = s_pActive; view && view->window() == frame && view->GetItem())
        SetLevel2ToolBar(frame, view->GetItem()->GetLanguage(), view->GetItem()->Is(Orkfc_Kind::test));
}

void Orkfc_CLevel2View::SetTitleText(const QString& text) { m_pTitle->SetText(text); }

void Orkfc_CLevel2View::RepaintTitle() { m_pTitle->repaint(); }

void Orkfc_CLevel2View::ShowStatus(const QString& text) const {
    if (CMainFrame* frame = MainFrame(); frame && frame->GetStatusBarEx()) frame->GetStatusBarEx()->SetPaneText(0, text);
}

// ---- commands ------------------------------------------------------------------------

bool Orkfc_CLevel2View::IsCommandEnabled(int id) const {
    Orkfc_CItem* item = GetItem();
    const int language = item ? item->GetLanguage() : ORKFC_LANG_NONE;
    const bool text = language == ORKFC_LANG_ST || language == ORKFC_LANG_IL;
    if (Orkfc_KeywordText(id)) return !IsReadOnly() && item && text;
    if (Orkfc_IsLdCommand(id)) return IsLdCommandEnabled(id);
    switch (id) {
        case kOrkfcCmdLangLD:
        case kOrkfcCmdLangST:
        // The language can change only while there is no code to lose. Both places are asked
        // because the item receives text only at StoreCode: new typing is in the view alone, and
        // cleared code may still be in the item.
        case kOrkfcCmdLangIL: return !IsReadOnly() && item && GetCodeText().empty() && item->GetCode().empty();
        case kOrkfcCmdDebugFB:
            // An instance can be picked from selected ST text or an LD block, but not from IL; the
            // spy command below takes selections in both text languages.
            return IsDebugging() && ((language == ORKFC_LANG_ST && textCursor().hasSelection()) || IsLdBlockSelected());
        case kOrkfcCmdSpy:
            return IsDebugging() && ((text && textCursor().hasSelection()) || IsLdContactOrCoilSelected());
        // These limits match the constructor's clamp of 1 to 5, and OnCommand relies on them when
        // it steps the ratio by one.
        case 840: return IsLdShown() && m_nLdRatio < 5;
        case 841: return IsLdShown() && m_nLdRatio > 1;
        case 845: return IsLdShown();
        case kCmdSetIdentifier: return !IsReadOnly() && item && (text || (IsLdShown() && !m_bLdUnread));
        case kL2CmdCopy:
        case kL2CmdCut:
        case kL2CmdPaste:
        case kL2CmdDelete: return !IsReadOnly();
        case kL2CmdUndo:
            if (IsReadOnly()) return false;
            // The LD program keeps its own undo history; the text document's stack knows nothing
            // of the rungs.
            if (IsLdShown()) return !m_bLdUnread && m_pLd->GetProg().UndoRequest(nak_undo::kCanUndo, 0) != 0;
            return document()->isUndoAvailable();
        default: return false;
    }
}

bool Orkfc_CLevel2View::IsEditCommand(int id) {
    return id == kL2CmdCopy || id == kL2CmdCut || id == kL2CmdPaste || id == kL2CmdDelete || id == kL2CmdUndo;
}

// Copy, cut, paste, delete and undo act on the code control shown: the LD
// program's rungs, or the text.
void Orkfc_CLevel2View::RunEditCommand(int id) {
    Orkfc_CItem* item = GetItem();
    if (!item || IsReadOnly() || !IsCommandEnabled(id)) return;
    if (IsLdShown()) {
        if (m_bLdUnread) return;
        // A protected POU's rungs leave and come back scrambled under its
        // key: they pass between the POUs of that key only.
        if (Orkfc_CChildFrame* frame = ChildFrame(); frame && frame->GetDocument())
            m_pLd->SetClipboardKey(frame->GetDocument()->KnownPOUPassword());
        // A cut is a copy followed by a delete, so the rungs must reach the clipboard before
        // DeleteSel removes them.
        if (id == kL2CmdCopy || id == kL2CmdCut) m_pLd->PutInCBoard(0, 0);
        if (id == kL2CmdCopy) return;
        // The source text from before the edit is the measure of whether cut, delete, paste or
        // undo changed anything at all.
        const std::string before = m_pLd->GetProg().GetSourceText();
        if (id == kL2CmdCut || id == kL2CmdDelete) m_pLd->DeleteSel();
        if (id == kL2CmdPaste) m_pLd->Paste(nak_paste::kParallel, 0);
        if (id == kL2CmdUndo) m_pLd->GetProg().UndoRequest(nak_undo::kUndo, 0);
        // A refused edit leaves the document as it was.
        if (m_pLd->GetProg().GetSourceText() != before) LdEdited();
        return;
    }
    if (item->GetLanguage() != ORKFC_LANG_ST && item->GetLanguage() != ORKFC_LANG_IL) return;
    switch (id) {
        case kL2CmdCopy: copy(); return;
        case kL2CmdCut: cut(); break;
        case kL2CmdPaste:
            textCursor().removeSelectedText();
            paste();
            document()->setModified(true);
            break;
        case kL2CmdDelete: textCursor().removeSelectedText(); break;
        case kL2CmdUndo: undo(); break;
        default: return;
    }
    // Needed besides the modificationChanged connection, which stays silent when the text's
    // modified flag is already set. Copy has returned before this point.
    MarkModified();
}

// True means the id belongs to this view, even if the command is disabled and nothing was done.
// False is left for ids it does not know.
bool Orkfc_CLevel2View::OnCommand(int id) {
    if (IsEditCommand(id)) {
        RunEditCommand(id);
        return true;
    }
    if (Orkfc_IsLdCommand(id)) {
        RunLdCommand(id);
        return true;
    }
    if (const char* keyword = Orkfc_KeywordText(id)) {
        if (IsCommandEnabled(id)) InsertKeyword(keyword);
        return true;
    }
    switch (id) {
        case kOrkfcCmdLangLD:
        case kOrkfcCmdLangST:
        case kOrkfcCmdLangIL:
            if (IsCommandEnabled(id))
                SetLanguage(id == kOrkfcCmdLangST ? ORKFC_LANG_ST : id == kOrkfcCmdLangIL ? ORKFC_LANG_IL : ORKFC_LANG_LD);
            return true;
        case 840:
        case 841:
            // No clamp is needed here, since IsCommandEnabled refuses 840 at ratio 5 and 841 at
            // ratio 1.
            if (IsCommandEnabled(id)) SetCellRatio(m_nLdRatio + (id == 840 ? 1 : -1));
            return true;
        case 845:
            if (!IsCommandEnabled(id)) return true;
            ShowLdGrid(!m_bLdGrid);
            return true;
        case kCmdSetIdentifier:
            if (!IsCommandEnabled(id)) return true;
            if (IsLdShown())
                EditLdElement(false);
            else
                ChooseTextVariable();
            return true;
        case kCmdLanguageButton:
            if (!IsReadOnly()) {
                ShowLanguageMenu();
                setFocus();
            }
            return true;
        case kCmdClosePane: ClosePane(); return true;
        case kOrkfcCmdDebugFB:
            if (IsCommandEnabled(id)) DebugFB();
            return true;
        case kOrkfcCmdSpy:
            if (IsCommandEnabled(id)) Spy();
            return true;
        case kCmdShowSpyList: ToggleSpyList(MainFrame()); return true;
        default: return false;
    }
}

// The edit block makes the keyword a single undo step, and insertText replaces any selection.
// textCursor() returns a copy, so it must be set back for the caret to follow the inserted text.
void Orkfc_CLevel2View::InsertKeyword(const char* text) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertText(plat::codepage::ToQString(text));
    cursor.endEditBlock();
    setTextCursor(cursor);
    MarkModified();
}

// Needs a bound item and does not test for it: OnCommand calls it only after IsCommandEnabled has
// found an item with no code.
void Orkfc_CLevel2View::SetLanguage(int language) {
    Orkfc_CItem* item = GetItem();
    SetLevel2ToolBar(MainFrame(), language, item->Is(Orkfc_Kind::test));
    item->SetLanguage(language);
    // A new language starts with empty code.
    if (language == ORKFC_LANG_LD) LoadLdCode({});
    MarkModified();
    // Must follow item->SetLanguage, as it takes the language from the item. The focus is set
    // after it, once the LD control has been shown or hidden.
    ApplyLanguage();
    if (language == ORKFC_LANG_LD)
        m_pLd->setFocus();
    else
        setFocus();
}

// The popup does not block: 1 says only that it was opened, and the choice arrives later through
// the actions' triggered signal. With code present or in a read-only pane it returns 0.
int Orkfc_CLevel2View::ShowLanguageMenu() {
    if (IsReadOnly() || !GetItem() || !GetCodeText().empty() || !GetItem()->GetCode().empty()) return 0;
    for (QAction* action : m_pLanguageMenu->actions()) action->setEnabled(IsCommandEnabled(action->data().toInt()));
    // The menu hangs below the title row with its right edge 12 pixels in from the pane's. With
    // that pane edge at 500 and a menu 60 wide, it starts at 428.
    const QPoint at = mapToGlobal(QPoint(contentsRect().right() - 12, contentsRect().top() + m_nRowHeight));
    m_pLanguageMenu->popup(at - QPoint(m_pLanguageMenu->sizeHint().width(), 0));
    return 1;
}

void Orkfc_CLevel2View::ClosePane() {
    Orkfc_CItem* item = GetItem();
    // Stored at once, while the view still holds the text; the deferred part below may destroy the
    // view.
    if (item && !IsReadOnly()) StoreCode();
    Orkfc_CChildFrame* frame = ChildFrame();
    if (!frame) return;
    // The pane may go away: only once this event is done.
    QPointer<Orkfc_CChildFrame> guard(frame);
    // Fetched now because the lambda must not touch this view, which may be gone when it runs.
    CMainFrame* main = MainFrame();
    // With the frame as context, Qt drops the call if the frame is destroyed first; the guard
    // covers the same case inside. The bars are hidden only when no code pane is left in the
    // frame.
    QTimer::singleShot(0, frame, [guard, item, main] {
        if (!guard) return;
        guard->CloseCodePane(item);
        if (!guard->IsLevel2AreaShown()) ShowLevel2ToolBar(main, false);
    });
}

// ---- debugging -----------------------------------------------------------------------

// A block instance named by the selection opens its block's POU for
// debugging that instance.
void Orkfc_CLevel2View::DebugFB() {
    // Finds the instance from the LD selection or the selected ST text. For text it looks the name
    // up in the POU's variables, derives the block's path from the variable's type and opens it
    // with EditFB; a failed step ends it without a message.
    Orkfc_CChildFrame* frame = ChildFrame();
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (!frame || !app) return;
    if (IsLdShown()) {
        NakRect range;
        m_pLd->GetSel(&range);
        _EltRef ref;
        if (m_pLd->GetProg().GetRef(range, &ref) == nak_kind::kBlock) DebugLdBlock(ref);
        return;
    }
    Orkfc_CEditorDoc* doc = frame->GetDocument();
    std::string name = Orkfc_DebugFBName(plat::codepage::GuardedBytes(textCursor().selectedText()));
    if (name.empty()) return;
    Bosk_CListVar variables;
    if (!doc->LoadPOUListVar(variables)) return;
    // A local instance wins over a global one of the same name. The globals are asked when no
    // local of that name is an instance, which m_RefVarInstance == 2 decides.
    const Ruk_SymbolMembers* var = variables.GetLocalVar(name);
    const bool local = var && var->m_RefVarInstance == 2;
    if (!local) var = variables.GetGlobalVar(name);
    if (!var || var->m_RefVarInstance != 2) return;
    const std::string path = doc->GetPOUPath(var->m_RefLibrary, var->m_RefDefType);
    // A local instance is qualified with its POU: "T1" in the POU "Main" becomes "T1@Main". A
    // global one keeps its bare name.
    if (local) name += "@" + doc->m_strPOUName;
    if (path.empty() || !QeshExistFBPath(path.c_str())) return;
    int32_t kind = 0;
    doc->EditFB(Zoph_CInterface::Zoph_GetInfo(&app->GetDataServer(), var->m_RefLibrary, path, kind), path, name);
}

// Each main frame has one list, found again by its type among the frame's children, which also
// makes the frame its owner. If Create fails, null is returned and the next call tries again.
Yim_CTextDebugList* Orkfc_CLevel2View::SpyList(CMainFrame* frame) {
    if (!frame) return nullptr;
    if (auto* list = frame->findChild<Yim_CTextDebugList*>()) return list;
    auto* list = new Yim_CTextDebugList(frame);
    if (!list->Create(QStringLiteral("Spy List"), frame, QSize(100, 100), kSpyListId)) {
        delete list;
        return nullptr;
    }
    list->setAllowedAreas(Qt::BottomDockWidgetArea);
    frame->addDockWidget(Qt::BottomDockWidgetArea, list);
    // Starts hidden so that the first ToggleSpyList after its creation shows it.
    list->hide();
    return list;
}

// The selected text goes to the spy list, which is then shown or hidden.
void Orkfc_CLevel2View::Spy() {
    Orkfc_CChildFrame* frame = ChildFrame();
    Yim_CTextDebugList* list = SpyList(MainFrame());
    if (!frame || !list) return;
    Orkfc_CEditorDoc* doc = frame->GetDocument();
    _s_spy record;
    record.strPouName = doc->m_strPOUName;
    record.strProjectPath = doc->m_strProjectPath;
    record.strConfName = doc->GetConfigurationName();
    // The POU may have no resource row; the record then carries an empty resource name.
    record.strResName = doc->GetResourceRow() ? doc->GetResourceRow()->m_Name : std::string();
    record.lResRef = doc->m_lRefResource;
    record.lPouRef = doc->m_lRefPOU;
    record.lConfRef = doc->m_lRefConfiguration;
    record.strVarName =
        IsLdShown() ? SelectedLdText() : plat::codepage::GuardedBytes(textCursor().selectedText().trimmed());
    if (Orkfc_CApp* app = Orkfc_CApp::Get()) record.strInstance = app->GetInstancePath();
    list->InitAndAddVariable(record, doc->m_lRefLibrary);
    ToggleSpyList(MainFrame());
}

void Orkfc_CLevel2View::ToggleSpyList(CMainFrame* frame) {
    // isHidden tells whether the list itself was hidden, whereas isVisible would also be false
    // while its main window is not shown.
    if (Yim_CTextDebugList* list = SpyList(frame)) list->setVisible(list->isHidden());
}

// ---- keys, mouse, focus --------------------------------------------------------------

bool Orkfc_CLevel2View::event(QEvent* event) {
    // Ctrl+F4 closes this pane, not the document's window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_F4) {
            // Accepting the override makes Qt deliver the keys as an ordinary key press instead of
            // a shortcut, and keyPressEvent then closes the pane.
            event->accept();
            return true;
        }
    }
    return Orkfc_C2ndView::event(event);
}

void Orkfc_CLevel2View::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & Qt::ControlModifier) && event->key() == Qt::Key_F4) {
        ClosePane();
        return;
    }
    // The LD keys of the main frame's table.
    int ld = 0;
    if ((mods & Qt::ControlModifier) && event->key() == Qt::Key_R) ld = 824;
    // F2 to F9 map in sequence to 791 to 798: F5 gives 791 + 3 = 794, F9 gives 798, and Shift+F9
    // gives 906. Shift makes no difference to the others, and with Ctrl held these keys are left
    // alone.
    if (!(mods & Qt::ControlModifier) && event->key() >= Qt::Key_F2 && event->key() <= Qt::Key_F9)
        ld = (mods & Qt::ShiftModifier) && event->key() == Qt::Key_F9 ? 906 : 791 + (event->key() - Qt::Key_F2);
    // The key is used up here in any language, so it does not go on to the text edit even when the
    // command is disabled.
    if (ld) {
        OnCommand(ld);
        return;
    }
    if ((mods & Qt::ControlModifier) && event->key() == Qt::Key_I) {
        OnCommand(kCmdSetIdentifier);
        return;
    }
    if (event->key() == Qt::Key_F11) {
        OnCommand(kOrkfcCmdDebugFB);
        return;
    }
    // The document's state may have changed since the last ApplyLanguage, so the lock is renewed
    // just before the text edit handles the key.
    ApplyReadOnly();
    Orkfc_C2ndView::keyPressEvent(event);
}

void Orkfc_CLevel2View::mouseDoubleClickEvent(QMouseEvent* event) {
    Orkfc_C2ndView::mouseDoubleClickEvent(event);
    const QString text = toPlainText();
    if (text.isEmpty()) return;
    const int at = cursorForPosition(event->position().toPoint()).position();
    // Replaces the word selection the base class has just made with the identifier around the
    // clicked position.
    const auto [start, end] = Orkfc_IdentifierRange(text, at);
    QTextCursor cursor = textCursor();
    // The first call sets the anchor and the second drags the caret: a range of 4 to 9 selects the
    // characters 4 to 8.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void Orkfc_CLevel2View::focusInEvent(QFocusEvent* event) {
    QPointer<Orkfc_CLevel2View> previous = s_pActive;
    // Set ahead of ApplyLanguage, whose UpdateCommands acts only for the active pane.
    s_pActive = this;
    Orkfc_C2ndView::focusInEvent(event);
    if (previous && previous != this) previous->RepaintTitle();
    if (Orkfc_CItem* item = GetItem()) SetLevel2ToolBar(MainFrame(), item->GetLanguage(), item->Is(Orkfc_Kind::test));
    ApplyLanguage();
    // The view only passes the focus on in LD, after ApplyLanguage has made the control visible.
    if (IsLdShown()) m_pLd->setFocus();
}

void Orkfc_CLevel2View::focusOutEvent(QFocusEvent* event) {
    Orkfc_C2ndView::focusOutEvent(event);
    // Leaving the code writes it into the item (a popup or the name edit
    // of this pane is no leaving).
    QWidget* next = QApplication::focusWidget();
    // With no next widget at all, as when the whole application loses the focus, the code is
    // stored.
    if (event->reason() == Qt::PopupFocusReason || (next && next != this && isAncestorOf(next))) return;
    if (!IsReadOnly()) StoreCode();
}

// Left empty to suppress the standard text menu, whose cut and paste would bypass RunEditCommand
// and its checks.
void Orkfc_CLevel2View::contextMenuEvent(QContextMenuEvent*) {}

void Orkfc_CLevel2View::RestartFind() {
    // A fresh find state forgets where the last search began; the selection is then moved to the
    // start, because FindNext searches from the selection.
    m_find = Orkfc_CCodeFind();
    if (IsLdShown()) {
        if (m_pLd) m_pLd->SetNewSel({});
        return;
    }
    QTextCursor top = textCursor();
    top.movePosition(QTextCursor::Start);
    setTextCursor(top);
}

int Orkfc_CLevel2View::FindNext(const QString& text, bool matchCase, bool wholeWord, int ldFlag) {
    if (IsLdShown()) return m_bLdUnread ? 0 : FindNextLd(text, matchCase, wholeWord, ldFlag);
    QTextDocument::FindFlags flags;
    if (matchCase) flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord) flags |= QTextDocument::FindWholeWords;
    QTextCursor selection = textCursor();
    QTextCursor match;
    // characterCount includes the final paragraph separator, so "abc" counts 4 and the searchable
    // length is 3.
    const int length = document()->characterCount() - 1;
    // m_find decides which ranges to search and in what order; the lambda only reports the first
    // match within one range, or -1.
    const int at = m_find.FindNext(selection.selectionStart(), selection.selectionEnd(), length,
                                   [&](int from, int to) {
                                       QTextCursor found = document()->find(text, from, flags);
                                       // A match must end within the range: with a limit of 10,
                                       // one from 8 to 12 is refused.
                                       if (found.isNull() || found.selectionEnd() > to) return -1;
                                       // m_find hands back only a position, so the whole cursor is
                                       // kept here to select the match afterwards.
                                       match = found;
                                       return found.selectionStart();
                                   });
    if (at < 0) return 0;
    setTextCursor(match);
    return 1;
}

// ---- the level-2 bars ----------------------------------------------------------------

void Orkfc_CLevel2View::Dispatch(CMainFrame* frame, int id) {
    // The pane is looked up when the action fires, so one connection serves whichever pane is
    // active then. A pane in another main frame does not react.
    Orkfc_CLevel2View* view = s_pActive;
    if (view && view->window() == frame) view->OnCommand(id);
}

void Orkfc_CLevel2View::EnsureBars(CMainFrame* frame) {
    // The ST bar stands for all four, which are made together, so finding it means there is
    // nothing left to do.
    if (!frame || frame->findChild<CToolBarEx*>(QStringLiteral("ToolBar%1").arg(kOrkfcBarST))) return;
    auto make = [frame](int resource, const char* title, const std::vector<std::pair<int, const char*>>& commands) {
        std::vector<int> ids;
        for (const auto& [id, label] : commands) {
            // An id may already have its action, as the two LD bars share most of theirs. A second
            // connection would run the command twice for one click.
            const bool fresh = !frame->HasCommandAction(id);
            QAction* action = frame->GetCommandAction(id, QString::fromLatin1(label));
            if (fresh) QObject::connect(action, &QAction::triggered, frame, [frame, id = id] { Dispatch(frame, id); });
            ids.push_back(id);
        }
        auto* bar = new CToolBarEx(frame);
        bar->Create(frame, resource, QString::fromLatin1(title), ids);
        frame->addToolBar(bar);
        bar->hide();
    };
    std::vector<std::pair<int, const char*>> st, il, ld, ldTest;
    for (const Orkfc_SKeyword& k : Orkfc_STKeywords()) st.emplace_back(k.command, k.label);
    for (const Orkfc_SKeyword& k : Orkfc_ILKeywords()) il.emplace_back(k.command, k.label);
    for (const Orkfc_SLdCommand& c : Orkfc_LdCommands()) {
        // New Rung gets no bar button; its action is made further down with the debugging
        // commands.
        if (c.command == 824) continue;
        ld.emplace_back(c.command, c.label);
        // The test bar leaves out the commands of F5, F9 and Shift+F9.
        if (c.command != 794 && c.command != 798 && c.command != 906) ldTest.emplace_back(c.command, c.label);
    }
    make(kOrkfcBarST, "ST tools", st);
    make(kOrkfcBarIL, "IL tools", il);
    make(kOrkfcBarLD, "Ladder tools", ld);
    make(kOrkfcBarLDTest, "Ladder tools", ldTest);
    // The debugging commands on the code, reached from the menus and keys.
    for (const auto& [id, label] : {std::pair<int, const char*>{kOrkfcCmdDebugFB, "Debug FB"},
                                    {kOrkfcCmdSpy, "Spy"},
                                    {824, "New Rung"},
                                    {kCmdSetIdentifier, "Insert/Set Identifier"}}) {
        const bool fresh = !frame->HasCommandAction(id);
        QAction* action = frame->GetCommandAction(id, QString::fromLatin1(label));
        if (fresh) QObject::connect(action, &QAction::triggered, frame, [frame, id = id] { Dispatch(frame, id); });
        // Disabled until UpdateCommands of an active pane finds that the command applies.
        action->setEnabled(false);
    }
}

void Orkfc_CLevel2View::SetLevel2ToolBar(CMainFrame* frame, int language, bool test) {
    if (!frame) return;
    EnsureBars(frame);
    int shown = 0;
    switch (language) {
        case ORKFC_LANG_ST: shown = kOrkfcBarST; break;
        case ORKFC_LANG_LD: shown = test ? kOrkfcBarLDTest : kOrkfcBarLD; break;
        case ORKFC_LANG_IL: shown = kOrkfcBarIL; break;
        // For an item without a language the bars stay as they were.
        default: return;
    }
    // All four bars are visited so that the other three are hidden. While editing is locked none
    // is shown, so DebugStateChanged calls this again when the state changes.
    for (int resource : {kOrkfcBarST, kOrkfcBarLD, kOrkfcBarIL, kOrkfcBarLDTest})
        if (auto* bar = frame->findChild<CToolBarEx*>(QStringLiteral("ToolBar%1").arg(resource)))
            bar->setVisible(resource == shown && !Orkfc_IsEditingLocked());
}

// Only hides bars: showing one needs a language, which SetLevel2ToolBar is given.
void Orkfc_CLevel2View::ShowLevel2ToolBar(CMainFrame* frame, bool show) {
    if (!frame) return;
    if (!show)
        for (int resource : {kOrkfcBarST, kOrkfcBarLD, kOrkfcBarIL, kOrkfcBarLDTest})
            if (auto* bar = frame->findChild<CToolBarEx*>(QStringLiteral("ToolBar%1").arg(resource))) bar->hide();
}

// The actions are shared by all panes of a frame, so only the active pane may set them; otherwise
// a pane in the background would impose its own state.
void Orkfc_CLevel2View::UpdateCommands() {
    if (s_pActive != this) return;
    CMainFrame* frame = MainFrame();
    if (!frame) return;
    for (const auto* list : {&Orkfc_STKeywords(), &Orkfc_ILKeywords()})
        for (const Orkfc_SKeyword& k : *list)
            if (frame->HasCommandAction(k.command)) frame->GetCommandAction(k.command)->setEnabled(IsCommandEnabled(k.command));
    for (const Orkfc_SLdCommand& c : Orkfc_LdCommands())
        if (frame->HasCommandAction(c.command)) frame->GetCommandAction(c.command)->setEnabled(IsCommandEnabled(c.command));
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (int id : {int(kOrkfcCmdLangLD), int(kOrkfcCmdLangST), int(kOrkfcCmdLangIL), int(kOrkfcCmdDebugFB), int(kOrkfcCmdSpy), kCmdSetIdentifier,
                   kL2CmdCopy, kL2CmdCut, kL2CmdPaste, kL2CmdDelete, kL2CmdUndo})
        if (frame->HasCommandAction(id)) frame->GetCommandAction(id)->setEnabled(IsCommandEnabled(id));
}
