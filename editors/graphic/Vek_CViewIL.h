#pragma once
// The IL and ST text views: loading the POU body, the line-number margin,
// fonts, colours and tabs from the main frame, editing and clipboard
// commands, go to line and the caret position in the status bar. The
// breakpoint marks, the step position and the debug commands are drawn and
// handled through the virtual hooks below.
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "editors/graphic/Vek_CRichEditBase.h"
#include "editors/graphic/Vek_DebugAnswers.h"
#include "editors/graphic/Vek_DebugBreakpoints.h"
#include "editors/graphic/Vek_DebugMargin.h"
#include "editors/graphic/Vek_DebugRecords.h"
#include "controls/Bosk/BoskEditor.h"
#include "platform/codepage/QtEditGuard.h"

class Vek_CDocIL;
class Vek_CMainFrame;
struct _s_spy;

// The keyword a command of the IL or ST bar inserts, or null when `id` is
// not one of them.
const char* Vek_KeywordOfCommand(int id);

class Vek_CViewIL : public Vek_CRichEditBase, public Vek_IDebugView {
    Q_OBJECT
public:
    explicit Vek_CViewIL(Vek_CDocIL* document, QWidget* parent = nullptr);
    ~Vek_CViewIL() override;

    Vek_CDocIL* GetDocument() const { return m_pDocument; }
    // Reads the body from the source file and sets up the view.
    virtual void OnInitialUpdate();
    virtual void OnActivateView();
    virtual void OnUpdate();
    virtual void ApplyDisplaySettings();
    virtual void StoreTabSetting();
    void InsertText(const std::string& text);
    // The variable selector's answer (message 1174): the chosen name is
    // inserted unless the choice was cancelled.
    void OnVariableChosen(int cancelled, const std::string& name);
    // The text of the view as the document saves it.
    // The source's body as 8-bit text; false (and `refused` the character)
    // when the view holds a character the code page has none for.
    bool GetBodyText(std::string& body, char32_t* refused = nullptr) const;
    // Message 1039: caret to the 1-based line.
    void GoToPosition(int x, int line);
    // The caret to a line of the source file as the compiler counts it
    // (the header line, and for IL the "#info= IL" line, come first).
    // Message 1049: test mode changed (the variables are read in test
    // mode and dropped outside it).
    virtual void OnTestModeChanged();
    void LoadVariables();
    // Adds a variable of this POU (of the document's instance) to the main
    // frame's spy list.
    void AddSpyVariable(const std::string& name);
    // Opens the write dialog of the variable through the frame's spy list
    // (which lists it), as a double click on its row does.
    void WriteVariable(const std::string& name);
    // The selection, or else the word at the caret.
    std::string WordAtCaret() const;
    // Debug FB (829): opens the function block of the selected instance
    // for debugging that instance; false when nothing could be opened.
    bool DebugFB(const std::string& selected);
    // The instance name Debug FB opens for `name` of a POU whose document
    // has `instance` (empty: a plain POU named `pou`).
    static std::string QualifiedInstance(const std::string& name, const std::string& instance,
                                         const std::string& pou);
    // A command routed to the view; true when handled.
    virtual bool OnCommand(int id);
    // Whether a command of the view is enabled now.
    virtual bool IsCommandEnabled(int id) const;
    // Whether a command of the view carries its check mark (the number
    // formats of live values).
    bool IsCommandChecked(int id) const;
    bool IsReadOnlyDocument() const;

    // ---- the margin ----
    int GetMarginWidth() const { return m_nMarginWidth; }
    // The margin width for `lines` lines with font height `h`.
    static int MarginWidthFor(int lines, int h, bool breakpoints);
    void UpdateMargin();
    void PaintMargin(QPaintEvent* event);

    // ---- breakpoints and the step position (drawn over the margin) ----
    // Breakpoints from `firstLine` on move by `delta` lines.
    virtual void ShiftBreakpoints(int firstLine, int delta);
    // Draws the marks of the visible lines into the margin.
    virtual void DrawBreakpointMarks(QPainter& painter, int firstLine, int lastLine);
    // A breakpoint list, a step position or a stepping notice from the
    // workbench (answers 1, 6, 7); the data as it arrived.
    virtual void OnBreakpointAnswer(int32_t kind, const void* data, int32_t size);
    // Toggles the breakpoint of the caret's line (Alt+F12, command 832).
    Vek_CBreakpointTable::Toggle ToggleBreakpoint();
    void RedrawMarks(int32_t scrollTo = 0);
    // Brings the line the resource stands at into view with the caret on
    // it; false when the view knows no such line.
    bool ShowCurrentStep();
    Vek_CBreakpointTable& GetBreakpointTable() { return m_debug; }
    const Vek_CBreakpointTable& GetBreakpointTable() const { return m_debug; }
    // The marks the margin shows now.
    std::vector<Vek_CDebugMargin::Mark> GetMarks() const;
    bool IsTestMode() const;

    // ---- the debugging answers (Vek_IDebugView) ----
    Kind GetViewKind() const override { return IsSTView() ? kST : kIL; }
    Vek_SDocumentRefs GetDocumentRefs() const override;
    std::string GetResourceName() const override;
    void OnBreakpointList(const void* data, size_t size) override;
    void OnResolvedStep(const void* data, size_t size) override;
    void OnSteppingNotice(const void* data, size_t size) override;
    void SetDocumentDebugState(int32_t state) override;

    // The POU's variables, read in test mode (Debug FB, spying).
    Bosk_CListVar m_listVar;
    int32_t m_nDebugState = 0;
    int32_t m_nTabSize = 8;
    int32_t m_nDintFormat = 10;
    int32_t m_nRealFormat = 3;

protected:
    // The keyword commands and function keys insert through InsertText.
    void InsertKeyword(QString text) override { InsertText(plat::codepage::GuardedBytes(text)); }
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The view's menu (right button or the menu key): the editing, block,
    // breakpoint, spy and debug commands.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void ApplyReadOnly();
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // The body of a source file (its lines without line ends) as this view
    // shows it, lines joined by LF.
    virtual std::string BodyFromLines(const std::vector<std::string>& lines) const;
    virtual bool IsSTView() const { return false; }
    void ApplyTabStops();
    void ShowCaretPosition();
    Vek_CMainFrame* MainFrame() const;
    // The spy list's record of `name` in this view's POU; false without a
    // spy list, document or name.
    bool SpyRecord(const std::string& name, _s_spy& record) const;
    void Copy();
    void Cut();
    void Paste();
    void DeleteSelection();
    int LineOfPosition(int position) const;

    Vek_CDocIL* m_pDocument;
    QWidget* m_pMargin = nullptr;
    int m_nMarginWidth = 0;
    bool m_bLineNumbersStale = false;
    bool m_bRedo = false;
    bool m_bLoading = false;
    Vek_CBreakpointTable m_debug;
};

class Vek_CViewST : public Vek_CViewIL {
    Q_OBJECT
public:
    explicit Vek_CViewST(Vek_CDocIL* document, QWidget* parent = nullptr);
    void ApplyDisplaySettings() override;
    void StoreTabSetting() override;

protected:
    std::string BodyFromLines(const std::vector<std::string>& lines) const override;
    bool IsSTView() const override { return true; }
};
