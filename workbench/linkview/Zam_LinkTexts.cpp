#include "workbench/linkview/Zam_LinkTexts.h"

#include <QWidget>
#include <utility>

#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CUndoRedo.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_Strings.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

const std::pair<uint32_t, const char*> kTexts[] = {
    {292, "Architecture Layer"},    {293, "Base Layer"},
    {294, "61499 Layer"},           {868, "Link architecture"},
    {869, "Hardware architecture"},
};

QWidget* FirstWidget(const std::vector<Zam_IProjectObserver*>& views) {
    for (Zam_IProjectObserver* view : views)
        if (auto* widget = dynamic_cast<QWidget*>(view)) return widget;
    return nullptr;
}

}  // namespace

std::string Zam_LinkText(uint32_t id) {
    std::string text = Zam_GetAppString(id);
    if (!text.empty()) return text;
    for (const auto& [number, english] : kTexts)
        if (number == id) return english;
    return {};
}

std::string Zam_FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

QWidget* Zam_LinkHardwareViewWidget(Zam_CDocArchitecture& document) {
    return FirstWidget(document.GetHardwareViews());
}

QWidget* Zam_LinkLinkViewWidget(Zam_CDocArchitecture& document) {
    return FirstWidget(document.GetLinkViews());
}

void Zam_LinkDeselectItem(Zam_CDocArchitecture& document) { document.DeselectItem(); }

Zam_SLinkDisplay Zam_GetLinkDisplay() {
    Zam_SLinkDisplay display;
    if (Zam_CMainFrame* frame = Zam_GetMainFrame()) {
        display.hideAll = frame->GetHideLinks();
        display.hide1499 = frame->GetHide61499Links();
        display.hideRegular = frame->GetHideRegularLinks();
    }
    return display;
}

Zam_COLORREF Zam_GetLinkColour(int kind) {
    static const Zam_CSettings defaults;
    CZamApp* app = Zam_GetApp();
    const Zam_CSettings& settings = app ? app->GetWorkbenchSettings() : defaults;
    if (kind == 1) return settings.m_Iec61499LinkColour;
    if (kind == 2) return settings.m_MixedLinkColour;
    return settings.m_RegularLinkColour;
}

const Zam_CColor& Zam_GetDiagramColours() {
    static const Zam_CColor defaults;
    CZamApp* app = Zam_GetApp();
    return app ? app->GetColors() : defaults;
}

bool Zam_IsEditingAllowed() {
    CZamApp* app = Zam_GetApp();
    return !app || app->IsWorkbenchLocked() == 0;
}

namespace {

// The common end of an insertion: the new element recorded for undo with
// its containers, the document modified and its views redrawn.
void RecordInsertion(Zam_CDocArchitecture& document, Zam_CProjectElement* element,
                     std::vector<Zam_CProjectElement*> containers) {
    Zam_CProject* project = document.GetProject();
    project->AddCommand(document.GetCommandViewKind(), ZAM_CMD_ADD, {element}, 0, 0, &containers);
    document.SetModifiedFlag(1);
    document.RedrawAllViews();
}

}  // namespace

Zam_CResourceLink* Zam_AddResourceLink(Zam_CDocArchitecture& document, Zam_CResource* from,
                                       Zam_CResource* to) {
    Zam_CProject* project = document.GetProject();
    if (!project || !from || !to || document.IsReadOnly()) return nullptr;
    Zam_CResourceLink* link = project->AddLink(from, to);
    if (!link) return nullptr;
    std::vector<Zam_CProjectElement*> containers{project};
    Zam_CConfiguration* configuration = to->GetConfiguration();
    if (configuration) containers.push_back(configuration);
    containers.push_back(to);
    // The destination's configuration, up to date under version control,
    // becomes locally modified with the project.
    if (configuration && configuration->GetVSCStatus() == ZAM_VSC_UNCHANGED)
        configuration->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
    RecordInsertion(document, link, std::move(containers));
    return link;
}

Zam_CConnection* Zam_ConnectElements(Zam_CDocArchitecture& document,
                                     Zam_CProjectElement* configuration,
                                     Zam_CProjectElement* network, int offset) {
    Zam_CProject* project = document.GetProject();
    if (!project || !configuration || !network || document.IsReadOnly()) return nullptr;
    Zam_CConnection* connection = project->AddConnect(configuration, network, offset);
    if (!connection) return nullptr;
    configuration->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
    RecordInsertion(document, connection, {project, configuration});
    return connection;
}
