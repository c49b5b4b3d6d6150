#include "workbench/iowiring/Zam_IOWiring.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>

#include "iowiring/Hux_CMdiChildWnd.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_PreviousChild.h"

namespace {

QPointer<Hux_CMdiChildWnd> g_pFrame;
std::unique_ptr<Zam_CIOWiringTemplate> g_pTemplate;

// The main window's bars as the wiring window hides and restores them; it
// goes with the wiring window.
class MainWindowBars : public QObject, public Hux_IMainWindow {
public:
    MainWindowBars(Zam_CMainFrame& main, Hux_CMdiChildWnd* owner) : QObject(owner), m_Main(main) {
        QPointer<Hux_CMdiChildWnd> frame(owner);
        m_Main.m_releaseWiringBars = [frame] {
            if (frame) frame->OnMDIActivate(false);
        };
    }
    ~MainWindowBars() override {
        m_Main.m_releaseWiringBars = nullptr;
        m_Main.m_nWiringWindowActive = 0;
    }
    bool IsBarVisible(int bar) const override {
        if (bar == kContentWindow) return m_Main.IsProjectContentVisible();
        // Whether it shows with the main window (also before that is shown).
        const QWidget* widget = _Bar(bar);
        return widget && widget->isVisibleTo(&m_Main);
    }
    void ShowBar(int bar, bool show) override {
        if (bar == kContentWindow) {
            if (m_Main.GetProjectContentBar()) m_Main.ShowProjectContentBar(show);
            return;
        }
        if (QWidget* widget = _Bar(bar)) widget->setVisible(show);
    }
    bool RememberedMainToolbar() const override { return m_Main.m_bWiringMainToolbar; }
    void SetRememberedMainToolbar(bool shown) override { m_Main.m_bWiringMainToolbar = shown; }
    void SetWiringWindowActive(int active) override { m_Main.m_nWiringWindowActive = active; }
    // The main window's bar set of the wiring window.
    void OnWiringWindowActivated() override { m_Main.OnWindowKindActivated(2); }
    bool ShowMenus(QMenuBar* menus) override {
        m_Main.ShowChildMenus(menus);
        return true;
    }

private:
    QWidget* _Bar(int bar) const {
        switch (bar) {
        case kMainToolbar: return m_Main.GetMainToolBar();
        case kStatusBar: return m_Main.statusBar();
        case kOptionBar: return m_Main.GetOptionBar();
        case kVersionControlBar: return m_Main.GetVersionControlBar();
        case kDebugToolbar: return m_Main.GetDebugBar();
        case kWiringBar: return m_Main.GetWiringBar();
        case kWiringDebugBar: return m_Main.GetWiringDebugBar();
        default: return nullptr;
        }
    }

    Zam_CMainFrame& m_Main;
};

// Watches the wiring window, whose child it is: once a close of it went
// through (the window hides), the child active before it was opened gets
// its placement back, and is active again when the window was.
class PreviousChildKeeper : public QObject {
public:
    PreviousChildKeeper(QMdiSubWindow* window, QMdiSubWindow* previous) : QObject(window), m_pWindow(window) {
        m_previous.Remember(previous, window);
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_pWindow) return false;
        if (event->type() == QEvent::Close) {
            QMdiArea* area = m_pWindow->mdiArea();
            m_bActiveAtClose = area && area->activeSubWindow() == m_pWindow;
            m_bClosing = true;
        } else if (event->type() == QEvent::Hide && m_bClosing) {
            m_bClosing = false;
            m_previous.GiveBack(m_pWindow, m_bActiveAtClose);
        }
        return false;
    }

private:
    QMdiSubWindow* m_pWindow;
    Zam_CPreviousChild m_previous;
    bool m_bClosing = false, m_bActiveAtClose = false;
};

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
    return OpenResourceDocument(SelectedResource(), visible);
}

Zam_CBaseDocument* Zam_CIOWiringTemplate::OpenResourceDocument(Zam_CResource* resource,
                                                               bool visible) {
    Zam_CMainFrame* main = m_App.GetMainFrame();
    Zam_CProject* project = m_App.GetOpenProject();
    if (!main || !resource || !project || !m_App.GetDataServer() || !resource->GetConfiguration())
        return nullptr;
    // A window the user closed is only hidden: it goes, and the wiring is
    // read again as the database has it.
    if (g_pFrame && g_pFrame->isHidden()) {
        g_pFrame->OnMDIActivate(false);
        delete g_pFrame.data();
    }
    if (g_pFrame) {
        // One window at a time: another resource replaces it once it may close.
        if (g_pFrame->Document().ResourceName == resource->GetName()) {
            main->GetMdiArea()->setActiveSubWindow(g_pFrame);
            return &g_pFrame->Document();
        }
        if (!g_pFrame->close()) return nullptr;
        g_pFrame->OnMDIActivate(false);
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
    place.InitFile = m_App.GetIniFile();
    place.SingleResource = m_App.IsSingleResource();
    auto* frame = new Hux_CMdiChildWnd(m_App.GetDataServer(), place);
    frame->SetDebugging(m_App.GetDebugState() == 1);
    frame->SetMainWindow(new MainWindowBars(*main, frame));
    // The wiring is read only when the project is: without a project or its
    // document, or when that document says so.
    frame->ReadOnly = [app = &m_App] {
        if (!app->GetProjectStructure() || !app->GetOpenProject()) return true;
        Zam_CBaseDocument* document = app->GetArchitectureDocument();
        return !document || document->IsReadOnly() != 0;
    };
    frame->OnResourceSaved = [](int32_t resource) { ZAM_QESH(QeshNotifyVSCResourceModified, resource); };
    g_pFrame = frame;
    // The child active before gets its placement back when the window is
    // closed (it opens maximised, and the area takes the others out of it).
    new PreviousChildKeeper(frame, main->GetMdiArea()->activeSubWindow());
    main->GetMdiArea()->addSubWindow(frame);
    if (visible) {
        frame->showMaximized();
        main->GetMdiArea()->setActiveSubWindow(frame);
    }
    return &frame->Document();
}

void Zam_CIOWiringTemplate::CloseAllDocuments() {
    // The main window's bars come back before the window goes.
    if (g_pFrame) g_pFrame->OnMDIActivate(false);
    delete g_pFrame.data();
}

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
    case 57607: return Hux_CMdiChildWnd::kPrint; // Print
    default: return 0;
    }
}
