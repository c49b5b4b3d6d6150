#include "workbench/requests/Zam_ArchHookMenus.h"

#include <QMenuBar>
#include <memory>

#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/requests/Zam_CHookMenu.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

// The language text the module is asked in ("UK").
constexpr int kHookMenuLanguageString = 251;

// What the entries ask of the workbench, from the document the menu is for.
class ArchitectureContext : public Zam_IHookMenuContext {
public:
    explicit ArchitectureContext(Zam_CDocArchitecture& document) : m_document(document) {}

    std::string GetSelectedConfigurationName() override {
        auto* configuration = dynamic_cast<Zam_CConfiguration*>(m_document.GetSelectedElement());
        return configuration ? configuration->GetName() : std::string();
    }
    Zam_CResource* GetActiveResource() override {
        Zam_CMainFrame* frame = Zam_GetMainFrame();
        return frame ? dynamic_cast<Zam_CResource*>(frame->GetActiveElement()) : nullptr;
    }
    bool HasSelection() override { return m_document.GetSelectedItem() != nullptr; }
    void SaveArchitectureDocument() override { m_document.SaveProjectDocument(0); }
    bool IsWorkbenchLockedOrBusy() override {
        CZamApp* app = Zam_GetApp();
        return app && (app->IsWorkbenchLocked() || app->IsBusy(1));
    }
    intptr_t GetMainWindow() override {
        Zam_CMainFrame* frame = Zam_GetMainFrame();
        return frame ? static_cast<intptr_t>(frame->winId()) : 0;
    }

private:
    Zam_CDocArchitecture& m_document;
};

// The menu shown last, with its context; one context menu is open at a time.
struct ShownHookMenu {
    std::unique_ptr<ArchitectureContext> context;
    std::unique_ptr<Zam_CHookMenu> menu;
};
ShownHookMenu g_shown;


// The hook menu of `which`, filled from the module. Its entries run from
// their own items: no command routing through the main frame, which the menu
// could outlive.
std::unique_ptr<Zam_CHookMenu> MakeArchHookMenu(Zam_EArchHookMenu which, Zam_IHookMenuContext& context,
                                                const std::string& databasePath) {
    Zam_CMainFrame* frame = nullptr;
    std::unique_ptr<Zam_CHookMenu> hookMenu;
    switch (which) {
        case Zam_EArchHookMenu::Configuration:
            hookMenu = std::make_unique<Zam_CHookMenuZamConfig>(frame, context);
            break;
        case Zam_EArchHookMenu::Resource:
            hookMenu = std::make_unique<Zam_CHookMenuZamResource>(frame, context);
            break;
        case Zam_EArchHookMenu::ConfigurationResource:
            hookMenu = std::make_unique<Zam_CHookMenuZamConfigResource>(frame, context);
            break;
    }
    hookMenu->Create(ZAM_HOOKMENU_ARCHITECTURE, kHookMenuLanguageString, databasePath);
    return hookMenu;
}

}  // namespace

void Zam_AppendArchHookEntries(QMenu* menu, Zam_EArchHookMenu which, Zam_CDocArchitecture& document) {
    // The previous menu's entries leave it first.
    g_shown.menu.reset();
    g_shown.context.reset();
    Zam_CProjectStructure* structure = document.GetProjectStructure();
    if (!menu || !structure) return;
    auto context = std::make_unique<ArchitectureContext>(document);
    std::unique_ptr<Zam_CHookMenu> hookMenu = MakeArchHookMenu(which, *context, structure->GetMDBFullName());
    hookMenu->AppendItems(menu);
    g_shown.context = std::move(context);
    g_shown.menu = std::move(hookMenu);
}

Zam_CFrameHookEntries::Zam_CFrameHookEntries(Zam_EArchHookMenu which, Zam_CDocArchitecture& document)
    : m_which(which), m_document(document) {}

Zam_CFrameHookEntries::~Zam_CFrameHookEntries() { SetActive(false); }

void Zam_CFrameHookEntries::SetActive(bool active) {
    if (!active) {
        QObject::disconnect(m_showConnection);
        m_pMenu.reset();
        return;
    }
    if (m_pMenu) return;
    Zam_CMainFrame* frame = Zam_GetMainFrame();
    Zam_CProjectStructure* structure = m_document.GetProjectStructure();
    QMenu* tools = frame ? frame->menuBar()->findChild<QMenu*>(QStringLiteral("Tools")) : nullptr;
    if (!tools || !structure) return;
    if (!m_pContext) m_pContext = std::make_unique<ArchitectureContext>(m_document);
    m_pMenu = MakeArchHookMenu(m_which, *m_pContext, structure->GetMDBFullName());
    m_pMenu->AppendItems(tools);
    m_pToolsMenu = tools;
    QObject::disconnect(m_showConnection);
    m_showConnection = QObject::connect(tools, &QMenu::aboutToShow, tools, [this, tools] {
        if (m_pMenu) m_pMenu->AppendItems(tools);
    });
}
