#pragma once
// The FBD view as the program's main frame sees it: a diagram view of the
// FBD kind, which takes the zoom, the grid, the Layout command's choices,
// positions to go to, and the announcement of the IEC 61499 programs its
// document created. It has no LD settings.
#include <QKeyEvent>
#include <functional>

#include "editors/graphic/Vek_DebugAnswers.h"
#include "editors/graphic/Vek_DiagramView.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "editors/graphic/fbd/EDFB_CDoc.h"
#include "editors/graphic/fbd/EDFB_CView.h"
#include "editors/graphic/fbd/EDFB_CViewMonitor.h"
#include "editors/graphic/fbd/EDFB_Open.h"

class EDFB_CDiagramView : public EDFB_CView, public Vek_IDiagramView, public Vek_IDebugView {
    Q_OBJECT
public:
    using EDFB_CView::EDFB_CView;

    int GetDiagramKind() const override { return kFbd; }
    void GoToPosition(int flag, int x, int y) override { EDFB_CView::GoToPosition(flag, x, y); }
    bool IsGridShown() const override { return EDFB_CView::IsGridShown(); }
    void ToggleGrid() override { EDFB_CView::ToggleGrid(); }
    int GetZoom() const override { return EDFB_CView::GetZoom(); }
    void SetZoom(int percent) override { EDFB_CView::SetZoom(percent); }
    double GetFitWidth() const override { return EDFB_CView::GetFitWidth(); }
    int GetFittedZoom(bool pageWidth) const override { return EDFB_CView::GetFittedZoom(pageWidth); }
    void AnnounceCreatedPrograms() override {
        if (m_announce) m_announce();
    }
    void SetAnnounceHook(std::function<void()> hook) { m_announce = std::move(hook); }
    // Activation: the program shows the FBD bar, this view's zoom and the
    // POU's build messages.
    void SetActivateHook(std::function<void()> hook) { m_activate = std::move(hook); }
    void OnActivateDiagram() override {
        if (m_activate) m_activate();
    }
    // Also after the workbench changed the POU's access: the view takes the
    // document's read-only state again, unless it debugs (then it stays
    // read-only until the monitor stops).
    void OnSettingsChanged() override {
        if (m_pDoc && !(m_pDoc->GetMonitor() && m_pDoc->GetMonitor()->IsMonitoring()))
            SetReadOnly(m_pDoc->IsReadOnlyNow());
        OnUpdate();
    }
    // Find/replace (57641, Ctrl+F) opens the workbench's find dialog through
    // the hook, with the first selected element's text.
    bool OnCommand(int id) override {
        if (id == kCmdFindDialog) {
            if (m_findDialog) m_findDialog(FirstSelectedText());
            return true;
        }
        if (m_programCommand && m_programCommand(id)) return true;
        return EDFB_CommentSettingCommand(id) || EDFB_CView::OnCommand(id);
    }
    // The program's commands for the view while it debugs (spy selection,
    // block debugging, output values, number formats) and their states.
    void SetProgramCommands(std::function<bool(int)> run, std::function<int(int)> state) {
        m_programCommand = std::move(run);
        m_programState = std::move(state);
    }
    int CommandState(int id) const override { return m_programState ? m_programState(id) : -1; }
    // Ctrl+PageDown and Ctrl+PageUp: the zoom box's next larger or smaller
    // step (982, 866).
    static constexpr int kCmdZoomIn = 982, kCmdZoomOut = 866;
    bool IsCommandEnabled(int id) override { return EDFB_CView::IsCommandAllowed(id); }

    // ---- the debugger's answers ----
    void SetDocument(EDFB_CDoc* doc) { m_pDoc = doc; }
    Vek_IDebugView::Kind GetViewKind() const override { return Vek_IDebugView::kFBD; }
    Vek_SDocumentRefs GetDocumentRefs() const override {
        Vek_SDocumentRefs refs;
        if (!m_pDoc) return refs;
        refs.configRef = m_pDoc->m_lRefConfiguration;
        refs.resourceRef = m_pDoc->m_lRefResource;
        refs.pouRef = m_pDoc->GetPOURef();
        if (const Ruk_CTResource* resource = m_pDoc->GetResourceRow()) refs.resourceNumber = resource->m_ResourceNb;
        return refs;
    }
    std::string GetResourceName() const override {
        const Ruk_CTResource* resource = m_pDoc ? m_pDoc->GetResourceRow() : nullptr;
        return resource ? resource->m_Name : std::string();
    }
    // The state of the document's resource.
    void OnResourceState(const void* data, size_t size) override {
        const auto state = vek_debug::ParseResourceState(data, size);
        if (state && m_pDoc) m_pDoc->SetResourceState(state->state, GetDocumentRefs().resourceNumber);
    }
    void OnLockedVariables(const std::vector<std::string>& locked) override {
        if (m_pDoc && m_pDoc->GetMonitor()) m_pDoc->GetMonitor()->UpdateLockedVariables(locked);
    }
    static constexpr int kCmdFindDialog = 57641;
    void SetFindDialogHook(std::function<void(const std::string&)> hook) { m_findDialog = std::move(hook); }
    // The diagram's find goes down the element list whatever the direction.
    int FindNext(const std::string& text, bool matchCase, bool wholeWord, bool wrap, bool) override {
        return EDFB_CView::FindNext(text, matchCase, wholeWord, wrap);
    }
    void Replace(const std::string& text, bool matchCase, const std::string& replacement, bool wholeWord) override {
        EDFB_CView::Replace(text, matchCase, replacement, wholeWord);
    }
    void ReplaceAll(const std::string& text, const std::string& replacement, bool matchCase,
                    bool wholeWord) override {
        EDFB_CView::ReplaceAll(text, replacement, matchCase, wholeWord);
    }

    int GetNamingMode() const override { return 0; }
    void SetNamingMode(int) override {}
    void SetModeInfo(int) override {}
    void WriteLDModeInfo(int) override {}
    void RepaintControl() override {}
    int GetCellWidthFactor() const override { return 1; }
    int GetCellHeightFactor() const override { return 1; }
    void SetCellWidthFactor(int) override {}
    void SetCellHeightFactor(int) override {}
    bool IsControlReadOnly() const override { return true; }
    void InsertRung() override {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool down = event->key() == Qt::Key_PageDown, up = event->key() == Qt::Key_PageUp;
        if ((down || up) && event->modifiers() == Qt::ControlModifier) {
            OnCommand(down ? kCmdZoomIn : kCmdZoomOut);
            return;
        }
        EDFB_CView::keyPressEvent(event);
    }

private:
    std::function<void()> m_announce;
    std::function<void()> m_activate;
    std::function<void(const std::string&)> m_findDialog;
    std::function<bool(int)> m_programCommand;
    std::function<int(int)> m_programState;
    EDFB_CDoc* m_pDoc = nullptr;
};
