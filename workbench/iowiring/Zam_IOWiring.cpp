#include "workbench/iowiring/Zam_IOWiring.h"

#include <QMdiArea>
#include <QPointer>

#include "iowiring/Hux_CMdiChildWnd.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CMainFrame.h"

namespace {

QPointer<Hux_CMdiChildWnd> g_pFrame;
std::unique_ptr<Zam_CIOWiringTemplate> g_pTemplate;

}  // namespace

Zam_CIOWiringTemplate& Zam_GetIOWiringTemplate(CZamApp& app) {
    if (!g_pTemplate || &g_pTemplate->App() != &app) g_pTemplate = std::make_unique<Zam_CIOWiringTemplate>(app);
    return *g_pTemplate;
}

Zam_CIOWiringTemplate::~Zam_CIOWiringTemplate() = default;

Hux_CMdiChildWnd* Zam_CIOWiringTemplate::GetFrame() const { return g_pFrame.data(); }

Zam_CBaseDocument* Zam_CIOWiringTemplate::GetDocument() { return g_pFrame ? &g_pFrame->Document() : nullptr; }

Zam_CResource* Zam_CIOWiringTemplate::SelectedResource() const {
    Zam_CMainFrame* main = m_App.GetMainFrame();
    if (!main || !m_App.GetOpenProject() || !m_App.GetDataServer()) return nullptr;
    return dynamic_cast<Zam_CResource*>(main->GetActiveElement());
}

Zam_CBaseDocument* Zam_CIOWiringTemplate::OpenNewDocument(bool visible) {
    Zam_CMainFrame* main = m_App.GetMainFrame();
    Zam_CResource* resource = SelectedResource();
    Zam_CProject* project = m_App.GetOpenProject();
    if (!main || !resource || !project || !resource->GetConfiguration()) return nullptr;
    if (g_pFrame) {
        // One window at a time: another resource replaces it once it may close.
        if (g_pFrame->Document().ResourceName == resource->GetName()) {
            main->GetMdiArea()->setActiveSubWindow(g_pFrame);
            return &g_pFrame->Document();
        }
        if (!g_pFrame->close()) return nullptr;
        delete g_pFrame.data();
    }
    Hux_CResourcePlace place;
    place.ProjectFolder = project->GetProjectFolder();
    place.ProjectName = project->GetName();
    place.Configuration = resource->GetConfiguration()->GetName();
    place.Resource = resource->GetName();
    place.UserName = m_App.GetComputerName() + "." + m_App.GetUserName();
    place.ConfirmSave = m_App.GetSaveRequest() != 0;
    place.SettingsFile = m_App.GetProfileFile();
    auto* frame = new Hux_CMdiChildWnd(m_App.GetDataServer(), place);
    frame->SetDebugging(m_App.GetDebugState() == 1);
    frame->OnResourceSaved = [](int32_t resource) { ZAM_QESH(QeshNotifyVSCResourceModified, resource); };
    g_pFrame = frame;
    main->GetMdiArea()->addSubWindow(frame);
    if (visible) {
        frame->showMaximized();
        main->GetMdiArea()->setActiveSubWindow(frame);
    }
    return &frame->Document();
}

void Zam_CIOWiringTemplate::CloseAllDocuments() { delete g_pFrame.data(); }

int Zam_CIOWiringTemplate::SaveProjectDocument() {
    if (!g_pFrame || !g_pFrame->Document().IsModified()) return 1;
    return g_pFrame->Save();
}

Hux_CMdiChildWnd* Zam_GetActiveIOWiring(CZamApp& app) {
    Zam_CMainFrame* main = app.GetMainFrame();
    // Asked by the object, not through g_pFrame: while the window is being
    // destroyed its sub-window base still announces activation changes, and
    // then it no longer is a wiring window.
    return main ? qobject_cast<Hux_CMdiChildWnd*>(main->GetMdiArea()->activeSubWindow()) : nullptr;
}

int Zam_IOWiringCommand(int commandId) {
    switch (commandId) {
    case 57643: return Hux_CMdiChildWnd::kUndo;  // Undo
    case 57644: return Hux_CMdiChildWnd::kRedo;  // Redo
    case 863: return Hux_CMdiChildWnd::kSave;    // Save
    default: return 0;
    }
}
