/*
 * Runs the text view for IL and, with a few overrides, for ST: it loads the POU's body into a
 * plain text editor, paints a margin with line numbers and breakpoint marks, and carries out
 * commands. OnInitialUpdate loads with m_bLoading raised, so that filling the view does not mark
 * the document as modified. Breakpoints and the step position live in m_debug, which gets the
 * workbench's answers through OnBreakpointAnswer and asks for redraws through a callback. Cut,
 * Paste, DeleteSelection and keyPressEvent measure lines before changing the text and shift the
 * breakpoints afterwards; that order matters.
 */
#include "editors/graphic/Vek_CViewIL.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/Vek_COptionBar.h"
#include "editors/graphic/Vek_COutputBar.h"
#include "editors/graphic/Vek_CDocIL.h"
#include "editors/graphic/Vek_CMainFrame.h"
#include "editors/graphic/Vek_DebugStateLog.h"
#include "editors/graphic/Vek_Dlgs.h"
#include "editors/graphic/Vek_Strings.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "controls/Zoph/Zoph.h"
#include "platform/Qesh/Qesh.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"
#include "selectors/Tuvy/Tuvy_CObBlock.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/protect/QzCCryptFile.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"

namespace {

constexpr uint32_t kMarginColour = 0x969696;

// The lowest byte is red and the third is blue, the reverse of a QRgb: 0x0000FF becomes pure red.
QColor FromColorRef(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The left margin beside the text: line numbers, then the breakpoint
// marks that the view draws over it.
class MarginWidget : public QWidget {
public:
    explicit MarginWidget(Vek_CViewIL* view) : QWidget(view), m_pView(view) {
        setObjectName(QStringLiteral("LineNumbers"));
    }

protected:
    // Painting goes back to the view because the block geometry it needs (firstVisibleBlock,
    // contentOffset and the like) is protected in QPlainTextEdit.
    void paintEvent(QPaintEvent* event) override { m_pView->PaintMargin(event); }

private:
    Vek_CViewIL* m_pView;
};

// # and % belong to a word, so that T#5s or %IX0 is taken whole. A dot does not, so a double click
// in Timer1.Q takes one side of it.
bool IsWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('#') || c == QLatin1Char('%') || c == QLatin1Char('_');
}

// The number formats of live values: the DINT commands and their bases,
// the REAL commands and their decimals (0: exponent form).
struct FormatCommand {
    int id;
    bool dint;
    int32_t value;
};
constexpr FormatCommand kFormatCommands[] = {
    {844, true, 10}, {845, true, 16}, {846, false, 0}, {852, false, 1},
    {851, false, 2}, {850, false, 3}, {849, false, 4}, {847, false, 5},
};

const FormatCommand* FindFormatCommand(int id) {
    for (const FormatCommand& c : kFormatCommands)
        if (c.id == id) return &c;
    return nullptr;
}

// The keyword commands of the IL and ST bars and the text each inserts.
struct KeywordCommand {
    int id;
    const char* text;
};
constexpr KeywordCommand kKeywordCommands[] = {
    {755, ":="},    {809, "TRUE"},    {810, "FALSE"},   {793, "LD"},   {794, "ST"},      {811, "AND"},
    {812, "OR"},    {813, "XOR"},     {795, "ADD"},     {796, "SUB"},  {797, "MUL"},     {798, "DIV"},
    {799, "LT"},    {800, "LE"},      {801, "EQ"},      {802, "NE"},   {803, "GE"},      {804, "GT"},
    {805, "CAL"},   {806, "JMP"},     {807, "RET"},     {814, "RETURN;"}, {757, "IF"},   {758, "THEN"},
    {789, "ELSE"},  {788, "ELSIF"},   {790, "END_IF;"}, {791, "CASE"}, {792, "END_CASE;"},
};

// Text selected in a document separates its lines with U+2029, clipboard text with a line feed, so
// both are counted; a CR LF pair counts once.
int CountLineBreaks(const QString& text) {
    return static_cast<int>(text.count(QChar::ParagraphSeparator) + text.count(QLatin1Char('\n')));
}

// Command ids of the views.
enum : int {
    kCmdDelete = 771,
    kCmdToggleBreakpoint = 832,
    kCmdBreakpoints = 833,
    kCmdSpySelection = 873,
    kCmdWriteVariable = 874,
    kCmdDebugFB = 829,
    kCmdInsertIdentifier = 764,
    kCmdInsertBlock = 759,
    kCmdTab = 754,
    kCmdGoToLine = 780,
    kCmdFullScreen = 911,
    kIlCmdBrowser = 830,
    kCmdFind = 57641,
    kIlCmdPrint = 57607,
    kCmdCut = 57635,
    kCmdCopy = 57634,
    kCmdPaste = 57637,
    kCmdSelectAll = 57642,
    kCmdUndo = 57643,
    kCmdRedo = 57644,
    kCmdSave = 57603,
    kCmdFont = 773,
};

}  // namespace

Vek_CViewIL::Vek_CViewIL(Vek_CDocIL* document, QWidget* parent)
    : Vek_CRichEditBase(parent), m_pDocument(document), m_debug(Vek_WorkbenchLink()) {
    setObjectName(QStringLiteral("TextView"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(10);
    setFont(font);
    SetLanguage("IL");
    SetMode(2);
    m_pMargin = new MarginWidget(this);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateMargin(); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        // A non-zero dy means the text was scrolled, so the margin's pixels move along with it;
        // otherwise the strip beside the changed rectangle is repainted.
        if (dy)
            m_pMargin->scroll(0, dy);
        else
            m_pMargin->update(0, rect.y(), m_pMargin->width(), rect.height());
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { ShowCaretPosition(); });
    m_debug.SetRedraw([this](int32_t scrollTo) { RedrawMarks(scrollTo); });
    // The qualified name is needed here: the constructor's parameter hides the document() method.
    // The slot leaves the modified flag alone while the view loads its text or settings and for a
    // read-only POU.
    connect(QPlainTextEdit::document(), &QTextDocument::contentsChanged, this, [this] {
        if (m_bLoading || IsColorizing() || IsReadOnlyDocument() || !m_pDocument) return;
        m_pDocument->SetModifiedFlag(true);
    });
}

Vek_CViewIL::~Vek_CViewIL() {
    Vek_ForgetMarks(this);
    // A selector still open beside this view has nobody to answer.
    if (Vek_CApp* app = Vek_CApp::Get())
        if (app->GetVariableSelector().IsSelecting() && app->GetVariableSelector().OnSymbolSelected)
            app->GetVariableSelector().Gwi_Close();
    // The text control's signals keep coming while its base is destroyed:
    // none may reach this view any more.
    disconnect(this, nullptr, this, nullptr);
    QPlainTextEdit::document()->disconnect(this);
}

Vek_CViewST::Vek_CViewST(Vek_CDocIL* document, QWidget* parent) : Vek_CViewIL(document, parent) {
    SetLanguage("ST");
    SetMode(0);
}

Vek_CMainFrame* Vek_CViewIL::MainFrame() const {
    return Vek_CApp::Get() ? Vek_CApp::Get()->GetMainFrame() : nullptr;
}

bool Vek_CViewIL::IsReadOnlyDocument() const { return !m_pDocument || m_pDocument->IsReadOnlyNow(); }

std::string Vek_CViewIL::BodyFromLines(const std::vector<std::string>& lines) const {
    // After the header and "#info= IL", up to the line "#end_info". The
    // last line keeps no line break, so that a save writes the body back
    // as it was read.
    std::string body;
    // The lines h, #info= IL, LD a, ST b, #end_info give LD a and ST b with one break between
    // them. A file of fewer than three lines gives an empty body, and without the end line the
    // body runs to the last line.
    for (size_t i = 2; i < lines.size() && lines[i] != "#end_info"; ++i) {
        if (i > 2) body += "\n";
        body += lines[i];
    }
    return body;
}

std::string Vek_CViewST::BodyFromLines(const std::vector<std::string>& lines) const {
    // From the second line to the one before the last (the footer).
    std::string body;
    // Of the four lines PROGRAM P, x := 1;, y := 2;, END_PROGRAM the middle two remain. The test
    // is i + 1 < size() because size() - 1 would wrap to a huge number when no line was read.
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        if (i > 1) body += "\n";
        body += lines[i];
    }
    return body;
}

void Vek_CViewIL::OnInitialUpdate() {
    // Stays up until the text, font and colours are in place: setPlainText and the colouring can
    // raise contentsChanged, which would otherwise mark a POU that was merely opened as modified.
    m_bLoading = true;
    std::vector<std::string> lines;
    try {
        const std::optional<std::string> key = m_pDocument->GetPOUPassword();
        QzC_CCryptFile file;
        if (file.Open(m_pDocument->GetPathName(), qzc::CFile::modeRead | qzc::CFile::typeText, nullptr,
                      key ? key->c_str() : nullptr)) {
            std::string line;
            while (file.ReadString(line)) lines.push_back(line);
        }
    } catch (const Vek_CUserException&) {
    } catch (const qzc::CFileException&) {
    }
    setPlainText(plat::codepage::ToQString(BodyFromLines(lines)));
    document()->clearUndoRedoStacks();
    if (Vek_CMainFrame* frame = MainFrame()) {
        const int32_t tab = IsSTView() ? frame->m_lSTTab : frame->m_lILTab;
        if (tab != 0) m_nTabSize = tab;
        m_nDintFormat = frame->m_nDintDisplay;
        m_nRealFormat = frame->m_nRealDisplay;
    }
    ApplyTabStops();
    m_debug.ClearCurrentPosition();
    if (!IsSTView()) m_nDebugState = 1;
    // The workbench's breakpoint list (its answer reaches the view later).
    m_debug.SetDocument(GetDocumentRefs());
    m_debug.RequestBreakpointList();
    ApplyReadOnly();
    if (m_pDocument->IsTestMode()) LoadVariables();
    ApplyDisplaySettings();
    ColorizeAll();
    m_bLoading = false;
    m_pDocument->SetModifiedFlag(false);
    UpdateMargin();
}

void Vek_CViewIL::OnUpdate() {
    m_bLoading = true;
    ApplyDisplaySettings();
    ApplyReadOnly();
    UpdateMargin();
    m_bLoading = false;
}

void Vek_CViewIL::ApplyDisplaySettings() {
    Vek_CMainFrame* frame = MainFrame();
    if (!frame) return;
    const QFont& font = IsSTView() ? frame->m_fontST : frame->m_fontIL;
    const Vek_CColors& colours = IsSTView() ? frame->m_colorsST : frame->m_colorsIL;
    // A font with no family counts as unset and leaves the constructor's Courier New in place. The
    // palette is changed on a copy and set back, because palette() returns a const reference.
    if (!font.family().isEmpty()) setFont(font);
    QPalette p = palette();
    p.setColor(QPalette::Base, FromColorRef(colours.GetBackgroundColor()));
    setPalette(p);
}

void Vek_CViewST::ApplyDisplaySettings() { Vek_CViewIL::ApplyDisplaySettings(); }

void Vek_CViewIL::StoreTabSetting() {
    if (Vek_CMainFrame* frame = MainFrame()) frame->m_lILTab = m_nTabSize;
}

void Vek_CViewST::StoreTabSetting() {
    if (Vek_CMainFrame* frame = MainFrame()) frame->m_lSTTab = m_nTabSize;
}

void Vek_CViewIL::ApplyTabStops() {
    // The stop is a width in pixels: with blanks 8 pixels wide and a tab size of 4 it is 32. It
    // has to be worked out anew when the tab size changes, as kCmdTab does.
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * std::max(1, m_nTabSize));
}

bool Vek_CViewIL::GetBodyText(std::string& body, char32_t* refused) const {
    return plat::codepage::FromQString(plat::codepage::PlainText(*document()), body, refused);
}

void Vek_CViewIL::InsertText(const std::string& text) {
    // Edits through a QTextCursor go past the widget's read-only state, so the check has to be
    // made here; Cut, Paste and DeleteSelection have it for the same reason. The text replaces a
    // selection, and the added blank keeps the next word apart.
    if (IsReadOnlyDocument()) return;
    textCursor().insertText(plat::codepage::ToQString(text + " "));
}

void Vek_CViewIL::OnVariableChosen(int cancelled, const std::string& name) {
    if (cancelled || name.empty()) return;
    InsertText(name);
    viewport()->update();
}

void Vek_CViewIL::GoToPosition(int x, int line) {
    (void)x;
    setFocus();
    QTextBlock block = document()->findBlockByNumber(std::max(0, line - 1));
    if (!block.isValid()) return;
    QTextCursor c(block);
    setTextCursor(c);
}

void Vek_CViewIL::AddSpyVariable(const std::string& name) {
    _s_spy record;
    // SpyRecord returns true only when the main frame and its spy list exist, which is why they
    // are used here without a further test; WriteVariable relies on the same.
    if (SpyRecord(name, record)) MainFrame()->GetSpyList()->InitAndAddVariable(record, 0);
}

void Vek_CViewIL::WriteVariable(const std::string& name) {
    _s_spy record;
    if (!SpyRecord(name, record)) return;
    Yim_CTextDebugList* list = MainFrame()->GetSpyList();
    list->InitAndWriteVariable(record, 0);
    if (list->isHidden()) MainFrame()->RouteCommand(763);
}

std::string Vek_CViewIL::WordAtCaret() const {
    const QTextCursor caret = textCursor();
    if (caret.hasSelection()) return plat::codepage::GuardedBytes(caret.selectedText());
    const QString text = toPlainText();
    // The caret may stand in a word or at either end of it: in abc := 1 the positions 0 to 3 give
    // abc, and position 5, between the colon and the equals sign, gives an empty text. Cursor
    // positions index the plain text directly because a line break takes one character in both.
    int start = caret.position(), end = start;
    while (start > 0 && IsWordCharacter(text[start - 1])) --start;
    while (end < text.size() && IsWordCharacter(text[end])) ++end;
    return plat::codepage::GuardedBytes(text.mid(start, end - start));
}

bool Vek_CViewIL::SpyRecord(const std::string& name, _s_spy& record) const {
    Vek_CApp* app = Vek_CApp::Get();
    Vek_CMainFrame* frame = MainFrame();
    if (!app || !frame || !frame->GetSpyList() || !m_pDocument || name.empty()) return false;
    record.strPouName = m_pDocument->GetPOUName();
    record.strProjectPath = app->m_strProjectFolder;
    record.strConfName = m_pDocument->GetConfigurationName();
    record.strResName = m_pDocument->GetResourceRow() ? m_pDocument->GetResourceRow()->m_Name : std::string();
    record.lResRef = m_pDocument->m_lRefResource;
    record.lPouRef = m_pDocument->GetPOURef();
    record.lConfRef = m_pDocument->m_lRefConfiguration;
    record.strVarName = name;
    record.strInstance = m_pDocument->m_strInstance;
    return true;
}

// Puts a name into the path of its instance, in front of the POU that follows the @. T1 without an
// instance in POU Main gives T1@Main; inside Fb1@Main it becomes Fb1.T1@Main; inside Fb1, which
// has no @, Fb1.T1.
std::string Vek_CViewIL::QualifiedInstance(const std::string& name, const std::string& instance,
                                           const std::string& pou) {
    if (instance.empty()) return name + "@" + pou;
    const size_t at = instance.find('@');
    if (at == std::string::npos) return instance + "." + name;
    return instance.substr(0, at) + "." + name + instance.substr(at);
}

bool Vek_CViewIL::DebugFB(const std::string& selected) {
    Vek_CApp* app = Vek_CApp::Get();
    if (!app || !m_pDocument) return false;
    // The instance: the text before its member, index or call, trimmed.
    std::string name = selected.substr(0, selected.find_first_of("()[]."));
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    // A local, a parameter (both of this POU's instance) or a global of
    // the resource gives the block type; another name may be the block
    // itself.
    int32_t library = 0, type = 0;
    std::string instance;
    // A variable that is no block instance has no block to open.
    constexpr int32_t kBlockInstance = 2;
    // The inner name wins: a parameter is looked up when there is no local, a global when there is
    // neither. A name found as a variable that is not a block instance stops the search, so it
    // cannot be mistaken for a block of the same name.
    const Ruk_SymbolMembers* local = m_listVar.GetLocalVar(name);
    const Ruk_CQParameterOfFFB* parameter = local ? nullptr : m_listVar.GetParameter(name);
    const Ruk_SymbolMembers* global = local || parameter ? nullptr : m_listVar.GetGlobalVar(name);
    if ((local && local->m_RefVarInstance != kBlockInstance) ||
        (parameter && parameter->m_RefParamInstance != kBlockInstance) ||
        (global && global->m_RefVarInstance != kBlockInstance))
        return false;
    if (local) {
        library = local->m_RefLibrary;
        type = local->m_RefDefType;
        instance = QualifiedInstance(name, m_pDocument->m_strInstance, m_pDocument->GetPOUName());
    } else if (parameter) {
        library = parameter->m_RefLibrary;
        type = parameter->m_RefDefType;
        instance = QualifiedInstance(name, m_pDocument->m_strInstance, m_pDocument->GetPOUName());
    } else if (global) {
        library = global->m_RefLibrary;
        type = global->m_RefDefType;
        // A global belongs to the resource and not to this POU's instance, so its name stands
        // alone.
        instance = name;
    } else {
        if (!m_listVar.GetFBOrFn(name, library, type)) return false;
        instance = QualifiedInstance(name, m_pDocument->m_strInstance, m_pDocument->GetPOUName());
    }
    const std::string path = m_pDocument->GetPOUPath(library, type);
    if (path.empty() || !QeshExistFBPath(path.c_str())) return false;
    int32_t kind = 0;
    const int32_t info = Zoph_CInterface::Zoph_GetInfo(&app->GetDataServer(), library, path, kind);
    return m_pDocument->EditFB(info, path, instance) != 0;
}

// DebugFB looks names up in this list. OnTestModeChanged fills it on entering test mode and
// empties it on leaving; a view opened during test mode fills it from OnInitialUpdate.
void Vek_CViewIL::LoadVariables() {
    Vek_CApp* app = Vek_CApp::Get();
    if (app && m_pDocument)
        m_listVar.GetVarFromAPOU(app->GetDataServer(), m_pDocument->m_lRefLibrary, m_pDocument->m_lRefResource,
                                 m_pDocument->GetPOURef());
}

void Vek_CViewIL::ApplyReadOnly() {
    // setReadOnly resets the interaction flags, so it must come before they are widened. With the
    // POU writable again, it also brings back full editing.
    setReadOnly(IsReadOnlyDocument());
    // A read-only view still moves its caret and selects with the keys (the
    // spy and block commands take the selection).
    if (isReadOnly()) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void Vek_CViewIL::contextMenuEvent(QContextMenuEvent* event) {
    static const std::pair<int, const char*> kItems[] = {
        {kCmdCut, "Cu&t"},
        {kCmdCopy, "&Copy"},
        {kCmdPaste, "&Paste"},
        {kCmdDelete, "&Delete"},
        {0, nullptr},
        {kCmdInsertIdentifier, "Insert/Set &Identifier..."},
        {kCmdInsertBlock, "Insert/Set &Block..."},
        {0, nullptr},
        {kCmdToggleBreakpoint, "T&oggle Breakpoint\tAlt+F12"},
        {kCmdBreakpoints, "Brea&kpoints ..."},
        {0, nullptr},
        {kCmdSpySelection, "&Spy Selection"},
        {kCmdWriteVariable, "&Write Variable...\tEnter"},
        {kCmdDebugFB, "Debug &FB\tF11"},
        {0, nullptr},
        {kIlCmdBrowser, "&Browser"},
        {kCmdFullScreen, "&Full screen\tCtrl+1"}};
    QMenu menu(window());
    menu.setObjectName(QStringLiteral("VekViewMenu"));
    for (const auto& [id, text] : kItems) {
        if (id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromLatin1(text));
        action->setData(id);
        action->setEnabled(IsCommandEnabled(id));
    }
    // From the keyboard the menu opens just inside the view's corner.
    const QPoint at =
        event->reason() == QContextMenuEvent::Keyboard ? viewport()->mapToGlobal(QPoint(5, 5)) : event->globalPos();
    QAction* chosen = menu.exec(at);
    // exec returns null when the menu is dismissed. The id goes to the frame and not straight to
    // OnCommand, which answers false for ids it does not know, such as that of Browser.
    if (chosen)
        if (Vek_CMainFrame* frame = MainFrame()) frame->RouteCommand(chosen->data().toInt());
}

void Vek_CViewIL::OnTestModeChanged() {
    ApplyReadOnly();
    if (m_pDocument && m_pDocument->IsTestMode())
        LoadVariables();
    else
        m_listVar.Remove();
    // The step position lives only while debugging.
    if (!IsTestMode()) m_debug.ClearCurrentPosition();
    RedrawMarks();
}

// ---- the margin -----------------------------------------------------------------

int Vek_CViewIL::MarginWidthFor(int lines, int h, bool breakpoints) {
    // With h = 16 the width is 46 up to 999 lines, 55 up to 9999 and 64 from 10000 on; room for
    // breakpoint marks adds 32.
    int m = lines < 1000 ? 2 * h + 14 : lines < 10000 ? 3 * h + 7 : 4 * h;
    if (breakpoints) m += 2 * h;
    return m;
}

void Vek_CViewIL::UpdateMargin() {
    const int h = fontMetrics().height();
    const int width =
        MarginWidthFor(blockCount(), h, m_pDocument && m_pDocument->m_bBreakpointsAllowed);
    if (width != m_nMarginWidth) {
        // The width is stored before setViewportMargins because that call can resize the viewport,
        // which leads back here through resizeEvent. The second pass then finds the width
        // unchanged and does not go round again.
        m_nMarginWidth = width;
        m_bLineNumbersStale = true;
        setViewportMargins(width, 0, 0, 0);
    }
    const QRect r = contentsRect();
    m_pMargin->setGeometry(r.left(), r.top(), m_nMarginWidth, r.height());
    m_pMargin->update();
}

void Vek_CViewIL::PaintMargin(QPaintEvent* event) {
    QPainter painter(m_pMargin);
    Vek_CMainFrame* frame = MainFrame();
    const uint32_t background = frame ? frame->m_colorsST.GetBackgroundColor() : 0xFFFFFF;
    painter.fillRect(event->rect(), FromColorRef(background));
    const int h = fontMetrics().height();
    const bool marks = m_pDocument && m_pDocument->m_bBreakpointsAllowed;
    // The numbers end here and the dividing line is drawn here. With h = 16, fewer than 1000 lines
    // and marks, the margin is 78 wide, so right is 46 and the marks get the last 32; without
    // marks it is 46 wide and right is 32.
    const int right = m_nMarginWidth - (marks ? 2 * h : 14);
    painter.setPen(FromColorRef(kMarginColour));
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    const int firstLine = block.blockNumber() + 1;
    int lastLine = firstLine;
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    // Starts at the first visible line and stops below the damaged area, so a long POU costs no
    // more than what is on screen. top is carried on by block heights, and firstLine to lastLine
    // tells DrawBreakpointMarks which marks to paint.
    while (block.isValid() && top <= event->rect().bottom()) {
        const int bottom = top + qRound(blockBoundingRect(block).height());
        if (block.isVisible() && bottom >= event->rect().top()) {
            lastLine = block.blockNumber() + 1;
            painter.drawText(0, top, std::max(0, right - 2), h, Qt::AlignRight, QString::number(lastLine));
        }
        block = block.next();
        top = bottom;
    }
    painter.drawLine(right, 0, right, m_pMargin->height());
    DrawBreakpointMarks(painter, firstLine, lastLine);
    m_bLineNumbersStale = false;
}

void Vek_CViewIL::resizeEvent(QResizeEvent* event) {
    Vek_CRichEditBase::resizeEvent(event);
    UpdateMargin();
}

void Vek_CViewIL::ShowCaretPosition() {
    Vek_CMainFrame* frame = MainFrame();
    if (!frame) return;
    const QTextCursor c = textCursor();
    // The start of the selection is shown, not its moving end, and both numbers count from 1:
    // position 12 in a second block that begins at 10 gives (2,3).
    const int start = c.selectionStart();
    const QTextBlock block = document()->findBlock(start);
    frame->SetPaneText(1, QStringLiteral("(%1,%2)").arg(block.blockNumber() + 1).arg(start - block.position() + 1));
}

// ---- breakpoints moving with the text -------------------------------------------------

void Vek_CViewIL::ShiftBreakpoints(int firstLine, int delta) {
    // firstLine counts from 1 and is the first line to move. Callers take it from the text before
    // their edit and call this after it, so old and new line numbers do not mix.
    if (delta == 0) return;
    m_debug.ShiftBreakpoints(firstLine, delta);
    m_pMargin->update();
}

// ---- breakpoints, the step position and the debugging answers ---------------------------

bool Vek_CViewIL::IsTestMode() const {
    const Vek_CApp* app = Vek_CApp::Get();
    return app && app->m_nTestModeFlag != 0;
}

std::vector<Vek_CDebugMargin::Mark> Vek_CViewIL::GetMarks() const {
    return Vek_CDebugMargin::MarksOf(m_debug, IsTestMode(), m_pDocument && m_pDocument->m_bBreakpointsAllowed);
}

Vek_CBreakpointTable::Toggle Vek_CViewIL::ToggleBreakpoint() {
    const Vek_CBreakpointTable::Toggle result = m_debug.ToggleBreakpoint(LineOfPosition(textCursor().position()));
    RedrawMarks();
    if (result == Vek_CBreakpointTable::kAdded && m_pDocument) m_pDocument->OfferDebugInformation();
    return result;
}

void Vek_CViewIL::RedrawMarks(int32_t scrollTo) {
    // Lines count from 1, so 0 is free to mean a repaint without scrolling.
    if (scrollTo > 0) Vek_CDebugMargin::BringLineIntoView(*this, scrollTo, fontMetrics().height());
    m_pMargin->update();
    if (m_pDocument) Vek_LogMarks(this, m_pDocument->GetPOUName(), GetMarks());
}

bool Vek_CViewIL::ShowCurrentStep() {
    // A step line of 0 or less means there is no step position. The caret is moved first and the
    // view takes the focus; RedrawMarks then scrolls to the line.
    if (!IsTestMode() || m_debug.GetCurrentStepLine() <= 0) return false;
    GoToPosition(0, m_debug.GetCurrentStepLine());
    RedrawMarks(m_debug.GetCurrentStepLine());
    return true;
}

void Vek_CViewIL::DrawBreakpointMarks(QPainter& painter, int firstLine, int lastLine) {
    const int d = fontMetrics().height();
    for (const Vek_CDebugMargin::Mark& mark : GetMarks()) {
        if (mark.line < firstLine || mark.line > lastLine) continue;
        const QTextBlock block = document()->findBlockByNumber(mark.line - 1);
        if (!block.isValid()) continue;
        const int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
        // The marks stand in the strip of two line heights next to the text.
        Vek_CDebugMargin::PaintMark(painter, m_nMarginWidth, 2 * d, top, d, mark.kind);
    }
}

void Vek_CViewIL::OnBreakpointAnswer(int32_t kind, const void* data, int32_t size) {
    // A negative size would turn into a huge size_t, so it counts as an empty answer.
    const size_t length = size > 0 ? size_t(size) : 0;
    switch (kind) {
        case VEK_ANS_BREAKPOINT_LIST: OnBreakpointList(data, length); break;
        case VEK_ANS_RESOLVED_STEP: OnResolvedStep(data, length); break;
        case VEK_ANS_STEPPING: OnSteppingNotice(data, length); break;
        default: break;
    }
}

Vek_SDocumentRefs Vek_CViewIL::GetDocumentRefs() const {
    Vek_SDocumentRefs refs;
    if (!m_pDocument) return refs;
    refs.configRef = m_pDocument->m_lRefConfiguration;
    refs.resourceRef = m_pDocument->m_lRefResource;
    refs.pouRef = m_pDocument->m_lRefPOU;
    if (const Ruk_CTResource* resource = m_pDocument->GetResourceRow()) refs.resourceNumber = resource->m_ResourceNb;
    return refs;
}

std::string Vek_CViewIL::GetResourceName() const {
    const Ruk_CTResource* resource = m_pDocument ? m_pDocument->GetResourceRow() : nullptr;
    return resource ? resource->m_Name : std::string();
}

void Vek_CViewIL::OnBreakpointList(const void* data, size_t size) {
    m_debug.SetDocument(GetDocumentRefs());
    m_debug.LoadBreakpointList(data, size);
}

void Vek_CViewIL::OnResolvedStep(const void* data, size_t size) {
    // Tells m_debug whether a line holds more than blanks. A line past the end is an invalid block
    // with empty text and so answers false.
    const auto hasText = [this](int32_t line) {
        return !document()->findBlockByNumber(line - 1).text().trimmed().isEmpty();
    };
    m_debug.ShowCurrentPosition(data, size, blockCount(), hasText);
}

void Vek_CViewIL::OnSteppingNotice(const void* data, size_t size) {
    m_debug.SetDocument(GetDocumentRefs());
    if (!m_debug.OnDebugState(data, size)) return;
    m_nDebugState = m_debug.GetDebugState();
    if (m_pDocument) m_pDocument->m_nDebugState = m_nDebugState;
}

void Vek_CViewIL::SetDocumentDebugState(int32_t state) {
    if (m_pDocument) m_pDocument->m_nDebugState = state;
}

int Vek_CViewIL::LineOfPosition(int position) const {
    return document()->findBlock(position).blockNumber() + 1;
}

void Vek_CViewIL::keyPressEvent(QKeyEvent* event) {
    // These values describe the text before the key acts and must be read now: once the base class
    // has handled the key, the selection and the line numbers may be different.
    const QTextCursor c = textCursor();
    const int line = LineOfPosition(c.selectionStart());
    const bool empty = !c.hasSelection();
    const int breaks = CountLineBreaks(c.selectedText());
    const bool atLineStart = c.selectionStart() == document()->findBlock(c.selectionStart()).position();
    // The keys of Save, Copy and Select All do what their commands may do:
    // nothing on a read-only POU.
    if (event->matches(QKeySequence::Save)) {
        if (m_pDocument && IsCommandEnabled(kCmdSave)) m_pDocument->OnFileSave();
        return;
    }
    if (event->matches(QKeySequence::SelectAll) && !IsCommandEnabled(kCmdSelectAll)) return;
    // On line, Enter writes the variable at the caret.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && IsTestMode()) {
        OnCommand(kCmdWriteVariable);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::AltModifier) {
        if (m_pDocument && m_pDocument->m_bBreakpointsAllowed) ToggleBreakpoint();
        event->accept();
        return;
    }
    // Cut, Paste and Delete go to the view's own methods, which shift the breakpoints along with
    // the change of text.
    if (event->matches(QKeySequence::Cut)) {
        Cut();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        if (IsCommandEnabled(kCmdCopy)) Copy();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        DeleteSelection();
        return;
    }
    const bool editing = !isReadOnly();
    Vek_CRichEditBase::keyPressEvent(event);
    if (!editing) return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (empty)
            ShiftBreakpoints(atLineStart ? line : line + 1, 1);
        else
            ShiftBreakpoints(line + 1, 1 - breaks);
    } else if (event->key() == Qt::Key_Backspace) {
        if (empty && atLineStart && line > 1)
            ShiftBreakpoints(line, -1);
        else if (breaks >= 1)
            ShiftBreakpoints(line + 1, -breaks);
    }
}

void Vek_CViewIL::keyReleaseEvent(QKeyEvent* event) {
    Vek_CRichEditBase::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace || m_bLineNumbersStale)
        m_pMargin->update();
    ShowCaretPosition();
}

void Vek_CViewIL::mouseReleaseEvent(QMouseEvent* event) {
    Vek_CRichEditBase::mouseReleaseEvent(event);
    m_pMargin->update();
    ShowCaretPosition();
}

void Vek_CViewIL::mouseDoubleClickEvent(QMouseEvent* event) {
    Vek_CRichEditBase::mouseDoubleClickEvent(event);
    const QString text = toPlainText();
    // The word is found again from the click by IsWordCharacter and replaces the selection the
    // base class made, so that names with # or % are selected whole.
    const int at = cursorForPosition(event->position().toPoint()).position();
    int start = at, end = at;
    while (start > 0 && IsWordCharacter(text[start - 1])) --start;
    while (end < text.size() && IsWordCharacter(text[end])) ++end;
    QTextCursor c = textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
    // While debugging the word goes into the spy list.
    if (IsTestMode() && end > start) AddSpyVariable(plat::codepage::GuardedBytes(text.mid(start, end - start)));
}

void Vek_CViewIL::focusInEvent(QFocusEvent* event) {
    Vek_CRichEditBase::focusInEvent(event);
    ShowCaretPosition();
}

// ---- clipboard and editing commands -------------------------------------------------

void Vek_CViewIL::Copy() {
    // A selection splits its lines with U+2029, which other programs may not read as a line break.
    // An empty selection leaves the clipboard as it was.
    const QString text = textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void Vek_CViewIL::Cut() {
    QTextCursor c = textCursor();
    if (!c.hasSelection() || IsReadOnlyDocument()) return;
    const int breaks = CountLineBreaks(c.selectedText());
    const int line = LineOfPosition(c.selectionStart());
    Copy();
    c.removeSelectedText();
    if (breaks >= 1) ShiftBreakpoints(line + 1, -breaks);
}

void Vek_CViewIL::Paste() {
    if (IsReadOnlyDocument()) return;
    QTextCursor c = textCursor();
    const QString text = QApplication::clipboard()->text();
    const int pasted = CountLineBreaks(text);
    const int replaced = CountLineBreaks(c.selectedText());
    const int line = LineOfPosition(c.selectionStart());
    const bool atLineStart = c.selectionStart() == document()->findBlock(c.selectionStart()).position();
    c.insertText(text);
    setTextCursor(c);
    const int first = pasted >= replaced && atLineStart ? line : line + 1;
    ShiftBreakpoints(first, pasted - replaced);
}

void Vek_CViewIL::DeleteSelection() {
    if (IsReadOnlyDocument()) return;
    QTextCursor c = textCursor();
    // Without a selection the character after the caret goes. characterCount counts the closing
    // paragraph mark too, so count - 1 is the end of the text, where there is nothing to delete.
    // At a line's end the character is the break, which gives breaks = 1 and joins the next line.
    if (!c.hasSelection() && c.position() < document()->characterCount() - 1)
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const int breaks = CountLineBreaks(c.selectedText());
    const int line = LineOfPosition(c.selectionStart());
    c.removeSelectedText();
    setTextCursor(c);
    if (breaks >= 1) ShiftBreakpoints(line + 1, -breaks);
}

bool Vek_CViewIL::IsCommandChecked(int id) const {
    const FormatCommand* format = FindFormatCommand(id);
    if (!format) return false;
    return (format->dint ? m_nDintFormat : m_nRealFormat) == format->value;
}

const char* Vek_KeywordOfCommand(int id) {
    for (const KeywordCommand& c : kKeywordCommands)
        if (c.id == id) return c.text;
    return nullptr;
}

bool Vek_CViewIL::IsCommandEnabled(int id) const {
    // Formats and keywords are settled by their tables; the switch sees the other ids. An id that
    // is not listed counts as enabled, so a new command that depends on state needs a case here.
    if (FindFormatCommand(id)) return IsTestMode();
    if (Vek_KeywordOfCommand(id)) return !IsReadOnlyDocument();
    switch (id) {
        case kCmdCut:
        case kCmdCopy:
        case kCmdPaste:
        case kCmdDelete:
        case kCmdSelectAll:
        case kCmdSave:
        case kCmdInsertIdentifier:
        case kCmdInsertBlock:
        case kCmdTab:
        case kCmdFont:
            return !IsReadOnlyDocument();
        case kCmdUndo:
            return document()->isUndoAvailable() && !m_bRedo;
        case kCmdRedo:
            return m_bRedo && document()->isUndoAvailable();
        case kIlCmdPrint:
            return m_pDocument != nullptr;
        case kCmdToggleBreakpoint:
            return m_pDocument && m_pDocument->m_bBreakpointsAllowed;
        case kCmdSpySelection:
        case kCmdDebugFB:
            return IsTestMode() && textCursor().hasSelection();
        case kCmdWriteVariable:
            return IsTestMode() && !WordAtCaret().empty();
        default:
            return true;
    }
}

// True means that the id belongs to this view, even when the command was disabled and nothing
// happened; false tells the caller that the view does not know it.
bool Vek_CViewIL::OnCommand(int id) {
    if (const FormatCommand* format = FindFormatCommand(id)) {
        (format->dint ? m_nDintFormat : m_nRealFormat) = format->value;
        if (Vek_CMainFrame* frame = MainFrame()) frame->SetNumericalDisplay(m_nDintFormat, m_nRealFormat);
        return true;
    }
    if (const char* keyword = Vek_KeywordOfCommand(id)) {
        InsertKeyword(plat::codepage::ToQString(keyword));
        return true;
    }
    switch (id) {
        case kCmdCut:
            Cut();
            return true;
        case kCmdCopy:
            Copy();
            return true;
        case kCmdPaste:
            Paste();
            return true;
        case kCmdDelete:
            DeleteSelection();
            return true;
        case kCmdSelectAll:
            selectAll();
            return true;
        case kCmdUndo:
            undo();
            m_bRedo = true;
            return true;
        case kCmdRedo:
            undo();
            m_bRedo = false;
            return true;
        case kCmdSave:
            if (m_pDocument && IsCommandEnabled(id)) m_pDocument->OnFileSave();
            return true;
        case kIlCmdPrint:
            if (m_pDocument) m_pDocument->PrintAsShown(MainFrame(), [] { return QeshIsFennrickMode() != 0; });
            return true;
        case kCmdFind: {
            const std::string path = m_pDocument->GetPathName();
            const std::string& pou = m_pDocument->GetPOUName();
            // The path is kept up to the end of the POU's name: /prj/Res1/Main.src with POU Main
            // becomes /prj/Res1/Main. A path that does not hold the name gives an empty text.
            const size_t at = path.find(pou);
            const std::string cut = at == std::string::npos ? std::string() : path.substr(0, at + pou.size());
            const std::string selected = plat::codepage::GuardedBytes(textCursor().selectedText());
            const std::string resource =
                m_pDocument->GetResourceRow() ? m_pDocument->GetResourceRow()->m_Name : std::string();
            QeshShowFindReplaceDialog(cut.c_str(), m_pDocument->GetConfigurationName().c_str(),
                                      resource.c_str(), pou.c_str(), selected.c_str(), 3,
                                      static_cast<intptr_t>(window()->winId()));
            return true;
        }
        case kCmdFullScreen:
            if (Vek_CMainFrame* frame = MainFrame()) frame->OnFullScreenMode();
            return true;
        case kCmdSpySelection: {
            if (!IsCommandEnabled(id)) return true;
            AddSpyVariable(plat::codepage::GuardedBytes(textCursor().selectedText()));
            Vek_CMainFrame* frame = MainFrame();
            if (frame && frame->GetSpyList() && frame->GetSpyList()->isHidden()) frame->RouteCommand(763);
            return true;
        }
        case kCmdWriteVariable:
            if (IsCommandEnabled(id)) WriteVariable(WordAtCaret());
            return true;
        case kCmdDebugFB:
            if (IsCommandEnabled(id)) DebugFB(plat::codepage::GuardedBytes(textCursor().selectedText()));
            return true;
        case kCmdInsertIdentifier: {
            Vek_CApp* app = Vek_CApp::Get();
            // The project is saved before the selector opens; when SaveModifiedProject answers
            // false, the command ends here.
            if (!app || IsReadOnlyDocument() || !m_pDocument->SaveModifiedProject()) return true;
            Gwi_CInterface& selector = app->GetVariableSelector();
            // The answer may come after this command has returned, so the callback captures
            // nothing and gets its view from the owner handed over; the destructor closes a
            // selector that is still open.
            selector.OnSymbolSelected = [](QWidget* owner, int cancelled, Gwi_CInterface* chosen) {
                if (auto* view = qobject_cast<Vek_CViewIL*>(owner))
                    view->OnVariableChosen(cancelled, chosen->Gwi_GetSelectedSymbolName());
            };
            const std::string selected = plat::codepage::GuardedBytes(textCursor().selectedText());
            // The selector offers the types the POU's target has.
            selector.Gwi_ShowDialog(&app->GetDataServer(), this, m_pDocument->IsGeneration3Configuration() ? 1 : 0,
                                    selected, m_pDocument->GetPathName(), 0, 0, 0, 0,
                                    m_pDocument->GetTargetFeatures());
            return true;
        }
        case kCmdInsertBlock: {
            Vek_CApp* app = Vek_CApp::Get();
            if (!app || IsReadOnlyDocument() || !m_pDocument->SaveModifiedProject()) return true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            Tuvy_CInterface& selector = app->GetBlockSelector();
            Tuvy_CObBlock description;
            selector.SetMustCreateInstance(1);
            std::string text = plat::codepage::GuardedBytes(textCursor().selectedText());
            QApplication::restoreOverrideCursor();
            // The selector may change the text (an instance name).
            if (selector.Tuvy_ShowDialog(text, m_pDocument->GetPathName(), &description, 0) == 1 && selector.GetBlock())
                InsertText(text);
            return true;
        }
        case kCmdGoToLine: {
            // A line number outside 1 to blockCount() is dropped without a message, and the caret
            // stays.
            Vek_CDlgGotoLine dialog(this);
            if (dialog.exec() == QDialog::Accepted && dialog.m_nLine >= 1 && dialog.m_nLine <= blockCount())
                GoToPosition(0, dialog.m_nLine);
            return true;
        }
        case kCmdTab: {
            Vek_CDlgSettings dialog(this);
            dialog.m_nTabSize = m_nTabSize;
            if (dialog.exec() == QDialog::Accepted && dialog.m_nTabSize > 0) {
                // The new size takes effect in this view at once. StoreTabSetting puts it in the
                // frame's IL or ST setting, where OnInitialUpdate of a view opened later finds it.
                m_nTabSize = dialog.m_nTabSize;
                ApplyTabStops();
                StoreTabSetting();
            }
            return true;
        }
        case kCmdToggleBreakpoint:
            if (m_pDocument && m_pDocument->m_bBreakpointsAllowed) ToggleBreakpoint();
            return true;
        case kCmdBreakpoints:
            if (Vek_CMainFrame* frame = MainFrame()) frame->RunBreakpointsDialog();
            return true;
        default:
            return false;
    }
}

void Vek_CViewIL::OnActivateView() {
    // The view's language bar takes the place of the others.
    Vek_CMainFrame* frame = MainFrame();
    if (!frame) return;
    const int32_t own = IsSTView() ? VEK_LANG_ST : VEK_LANG_IL;
    // Shows the bar of this view's language and hides the other three; with the frame's
    // m_bLanguageBarsShown at 0 all four are hidden. A language without a bar is passed over.
    for (int32_t language : {VEK_LANG_ST, VEK_LANG_IL, VEK_LANG_LD, VEK_LANG_FBD})
        if (CToolBarEx* bar = frame->GetLanguageBar(language))
            bar->setVisible(language == own && frame->m_bLanguageBarsShown != 0);
    if (Vek_COptionBar* options = frame->GetOptionBar())
        if (options->GetZoomBox()) options->GetZoomBox()->setEnabled(false);
    // A hidden output bar is left alone. For a visible one, own goes along as the language, by
    // which ErrorLine decides how to cut positions; coming back to the same POU costs little, as
    // ShowMessagesOf returns at once.
    if (auto* output = dynamic_cast<Vek_CBuildBar*>(frame->GetOutputBar()))
        if (output->isVisible()) output->ShowMessagesOf(m_pDocument->GetPathName(), own);
}
