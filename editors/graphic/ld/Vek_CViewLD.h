#pragma once
// The view of an LD POU: it hosts the LD control, which owns the diagram,
// draws and edits it and reads and writes the POU's LD source, and turns
// the editor's commands, the control's notifications and the workbench's
// debugging answers into calls on the control: display options, inserting
// and identifying elements, find and replace, live states, forcing and
// spying, rung breakpoints and the current position.
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/Bosk/Bosk.h"
#include "controls/Nak/Nak_CEDLdCtrl.h"
#include "debugger/reader/Wib_IReadVarWindow.h"
#include "editors/graphic/Vek_CDocLD.h"
#include "editors/graphic/Vek_DebugAnswers.h"
#include "editors/graphic/Vek_DiagramView.h"
#include "editors/graphic/ld/Vek_LdRungBreakpoints.h"
#include "toolchain/ladder/LCPr_InstanceName.h"

class Wib_CReadVar;
class Gwi_CInterface;

class Vek_CViewLD : public QWidget,
                    public Vek_ILadderView,
                    public Vek_IDiagramView,
                    public Vek_IDebugView,
                    public Vek_ILdRungMarks,
                    public Wib_IReadVarWindow {
    Q_OBJECT
public:
    explicit Vek_CViewLD(Vek_CDocLD& document, QWidget* parent = nullptr);
    ~Vek_CViewLD() override;

    // First display: variables, control, program, cell size, modes.
    void OnInitialUpdate();
    // The document's views take the display settings again.
    void OnUpdate();

    CEDLdCtrl& Control() { return *m_pCtrl; }
    Vek_CDocLD& Document() { return m_doc; }

    // ---- commands ----
    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) override;
    bool IsCommandChecked(int id) const override;

    // ---- Vek_ILadderView ----
    bool SaveThroughControl() override;
    void OnDocumentModified(bool modified) override;
    void OnDisplayFormats(int16_t dintBase, int16_t realFormat) override;
    // The Ladder bar in place of the other language bars, the zoom box, the
    // output bar's messages of the POU.
    void OnActivateView() override;

    // ---- Vek_IDiagramView ----
    int GetDiagramKind() const override { return kLadder; }
    void GoToPosition(int flag, int x, int y) override;
    bool IsGridShown() const override { return m_nGrid != 0; }
    void ToggleGrid() override;
    int GetZoom() const override { return m_nZoom; }
    void SetZoom(int percent) override;
    int GetNamingMode() const override { return m_nMode; }
    void SetNamingMode(int mode) override;
    void SetModeInfo(int info) override;
    void WriteLDModeInfo(int mode) override;
    void RepaintControl() override;
    int GetCellWidthFactor() const override { return m_nX; }
    int GetCellHeightFactor() const override { return m_nY; }
    void SetCellWidthFactor(int factor) override;
    void SetCellHeightFactor(int factor) override;
    double GetFitWidth() const override;
    int GetFittedZoom(bool pageWidth) const override;
    bool IsControlReadOnly() const override { return m_pCtrl->IsReadOnly(); }
    void InsertRung() override;
    void AnnounceCreatedPrograms() override {}
    void OnSettingsChanged() override { OnUpdate(); }
    int FindNext(const std::string& text, bool matchCase, bool wholeWord, bool wrap, bool forward) override;
    void Replace(const std::string& text, bool matchCase, const std::string& replacement, bool wholeWord) override;
    void ReplaceAll(const std::string& text, const std::string& replacement, bool matchCase,
                    bool wholeWord) override;
    int GetFindPosition() const { return m_nFindPos; }
    bool IsZoomToolArmed() const { return m_bZoomTool; }

    // ---- Vek_IDebugView ----
    Vek_IDebugView::Kind GetViewKind() const override { return Vek_IDebugView::kLD; }
    Vek_SDocumentRefs GetDocumentRefs() const override;
    std::string GetResourceName() const override;
    void OnBreakpointList(const void* data, size_t size) override;
    void OnResolvedStep(const void* data, size_t size) override;
    void OnSteppingNotice(const void* data, size_t size) override;
    void SetDocumentDebugState(int32_t state) override { m_doc.m_nDebugState = state; }
    Vek_CLdRungBreakpoints& Breakpoints() { return m_breakpoints; }
    void RequestBreakpointList() { m_breakpoints.RequestBreakpointList(); }

    // ---- Vek_ILdRungMarks ----
    int GetSelectedRungPos() override { return m_pCtrl->GetSelectedRungPos(); }
    int GetRungBreakpoint(int rung) override { return m_pCtrl->GetRungBreakpoint(rung); }
    void SetRungBreakpoint(int state, int rung) override;
    void SetCursorOnRung(int column, int rung) override;
    // Moves the cell cursor (column, row).
    void SetCursorPosition(int x, int y) { m_pCtrl->SetCursorPosition(NakPoint{x, y}, 0); }
    // The cell of the element at the position (column, line) a compiler's
    // message names.
    NakPoint CellOfCompilerPosition(int x, int y) const;

    // ---- debug monitoring ----
    // Message 1049: the program entered or left test mode.
    void OnTestModeChanged() override;
    void RegisterVisibleVariables();
    // Takes one queued change of the reader (message 1064); false when none.
    bool TakeValueChange();
    // Message 1065: one queued change taken and dropped; false when none.
    bool DropValueChange();
    // The locked-variable list of the debugger (the main frame's 1059).
    void UpdateLockedVariables(const std::vector<std::string>& list);
    void OnLockedVariables(const std::vector<std::string>& locked) override { UpdateLockedVariables(locked); }
    // Timer 999 (every second, asks every five) and 998 (at once).
    void OnLockTimer(int id);
    const std::vector<std::string>& MonitoredNames() const { return m_monitored; }
    // Asks the debugger for the locked list; tests install their own.
    void SetLockedListHook(std::function<void()> ask) { m_askLocked = std::move(ask); }
    // The debug name of a shown name.
    std::string DebugNameOf(const std::string& name) const;
    // The instance a block `ref` (as GetRef gives it) is debugged as: the
    // instance it names, or the one the compiler makes for it; empty for a
    // call of a function.
    std::string BlockInstanceOf(const _EltRef& ref);

    // ---- element identifiers ----
    // The variable selector's answer (message 1174).
    void OnVariableChosen(bool cancelled, Gwi_CInterface* selector);
    bool SelectBlockForElement(const _EltRef& ref, const NakRect& rect);
    void SetBlockElement(const NakRect& rect, class Tuvy_CObBlock& block, const std::string& instance);
    // The reference of the block at or right of the rectangle's cell; the
    // rectangle of its body (the rectangle itself when there is no block).
    NakRect BlockRefAt(const NakRect& rect, _EltRef& ref);

    // ---- Wib_IReadVarWindow ----
    void OnReadVarMessage(int32_t message, const std::string& text) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Selection {
        NakRect rect;
        _EltRef ref;
        int32_t kind = 0;
    };
    Selection GetSelection();
    bool IsReadOnlyNow() const;
    bool IsTestMode() const;
    bool IsAutoInput() const;
    void MarkModified();
    void OnNotify(int code);
    void ApplyZoom();
    // The zoom tool off, its cursor gone.
    void DisarmZoomTool();
    // 891, 892, 904, 905: variable comments of LD diagrams shown or hidden.
    void SetCommentSetting(int id);
    void SetCellFactor(int& factor, int value);
    // The insertion commands.
    void InsertElement(int id);
    void ChangeKindOfSelection(bool fromKey);
    void SelectVariableForElement(const _EltRef& ref, const NakRect& rect, int32_t kind);
    void SetIdentifier(bool opened);
    void EditRungComment(const _EltRef& ref, const NakRect& rect);
    void EditJumpLabel(const _EltRef& ref, const NakRect& rect, int32_t code);
    bool IsPasteEnabled() const;
    // The POU has a key (its source is protected).
    bool IsProtectedPou() const;
    void SpecialPaste();
    void OpenFindDialog();
    void FindMatching(bool coil);
    bool FindInSelectedElement(const std::string& search, bool matchCase, bool wholeWord, int start);
    int32_t SearchControl(const std::string& text, int mode, bool matchCase, bool wholeWord, int wrap);
    void ForceSelected();
    void SpySelected();
    void SpyVariable(const std::string& name);
    void DebugBlockInstance(const _EltRef& ref);
    // The blocks of the program in the order of its text, as the compiler
    // meets them.
    std::vector<LCPr_SBlockCall> BlockCalls();
    std::string ResolveDebugName(const std::string& name, int& ioFlag, bool& stop) const;

    Vek_CDocLD& m_doc;
    CEDLdCtrl* m_pCtrl = nullptr;
    Bosk_CListVar m_listVar;
    int m_nGrid = 1;
    int m_nZoom = 100;
    int m_nMode = 1;
    int m_nX = 1, m_nY = 1;
    bool m_bZoomTool = false;
    Vek_CLdRungBreakpoints m_breakpoints;
    std::unique_ptr<Wib_CReadVar> m_pReader;
    std::vector<std::string> m_monitored;
    QTimer m_lockTimer;
    // Links what could not be linked yet (debugging started before the
    // program was on the target).
    QTimer m_linkTimer;
    qint64 m_lastLockRequest = 0;
    std::vector<std::string> m_lastLocked;
    std::function<void()> m_askLocked;
    int m_nFindPos = -1;
    NakRect m_pendingRect;
    std::optional<_EltRef> m_pendingRef;
    int32_t m_nPendingFilter = 0;
};
