// The export commands of the File menu, each handing its element and the
// kind of document to the export file dialog, and the import of an
// exchange file. The import wizard module imports every kind of exchange
// file; without it a resource file (the exchange text of one resource with
// its sources) is imported here through the import and export library.
#include <QFileDialog>

#include "database/server/Ruk_CDataServer.h"
#include "platform/modules/Module.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "toolchain/controller/Tov_Exports.h"
#include "workbench/dialogs/Zam_CDlgExportRes.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

namespace usermsg = plat::usermsg;

enum : int {
    ID_IMPORT_EXCHANGE_FILE = 7054,
    ID_EXPORT_PROJECT = 7055,
    ID_EXPORT_DEFINED_WORDS = 7121,
    ID_EXPORT_CONFIGURATION = 7056,
    ID_EXPORT_RESOURCE = 715,
    ID_EXPORT_PROPERTIES = 7116,
    ID_EXPORT_DEVICES = 7117,
    ID_EXPORT_WIRING = 7118,
    ID_EXPORT_BINDINGS = 7119,
    ID_EXPORT_GLOBALS = 7120,
    ID_EXPORT_POU = 7057,
};

constexpr const char* kLibrary = "Jal";
constexpr const char* kImportTitle = "Import Exchange File";
constexpr const char* kResourceFilter = "Resource files (*.rxf)";
constexpr const char* kExchangeFilter = "Exchange files (*.pxf)";

using Text = const char*;
using IsXmlFn = int32_t (*)(Text);
using ImportResourceFn = int32_t (*)(Text, Text, int32_t, int32_t, int32_t*, int32_t*, void (*)(Text, int32_t), Text);

bool IsResourceExport(int id) { return id == ID_EXPORT_RESOURCE || (id >= ID_EXPORT_PROPERTIES && id <= ID_EXPORT_GLOBALS); }

}  // namespace

std::optional<bool> Zam_CDocArchitecture::IsExchangeCommandEnabled(int id) {
    const bool building = Tov_IsThreadRunning() != 0;
    const bool single = IsSingleResourceMode() != 0;
    Zam_CProjectElement* element = GetSelectedElement();
    switch (id) {
        case ID_EXPORT_PROJECT:
        case ID_EXPORT_DEFINED_WORDS:
            return !single && !building;
        case ID_EXPORT_CONFIGURATION:
            return element && !single && !building && element->GetConfiguration();
        case ID_EXPORT_POU:
            return element && !building && element->GetType() == ZAM_TYPE_PROGRAM;
        case ID_IMPORT_EXCHANGE_FILE:
            return !IsReadOnly() && !building;
        default:
            if (IsResourceExport(id)) return element && !building && element->GetResource();
            return std::nullopt;
    }
}

std::optional<bool> Zam_CDocArchitecture::RunExchangeCommand(int id) {
    if (id == ID_IMPORT_EXCHANGE_FILE) {
        ImportExchangeFile("");
        return true;
    }
    if (id != ID_EXPORT_PROJECT && id != ID_EXPORT_DEFINED_WORDS && id != ID_EXPORT_CONFIGURATION &&
        id != ID_EXPORT_POU && !IsResourceExport(id))
        return std::nullopt;
    // Modifications are saved first, except for the device instances.
    if (id != ID_EXPORT_DEVICES)
        if (CZamApp* app = Zam_GetApp()) {
            int notSaved = 0;
            if (!app->SaveAllModified(&notSaved, 0, 1) || notSaved) return true;
        }
    Zam_CProjectElement* selected = GetSelectedElement();
    Zam_CProjectElement* element = nullptr;
    int subData = 0, subKind = 0;
    switch (id) {
        case ID_EXPORT_PROJECT:
            element = m_pProject;
            break;
        case ID_EXPORT_DEFINED_WORDS:
            element = m_pProject, subData = 1, subKind = 5;
            break;
        case ID_EXPORT_CONFIGURATION:
            element = selected ? selected->GetConfiguration() : nullptr;
            break;
        case ID_EXPORT_POU:
            element = selected && selected->GetType() == ZAM_TYPE_PROGRAM ? selected : nullptr;
            break;
        default:
            element = selected ? selected->GetResource() : nullptr;
            if (id != ID_EXPORT_RESOURCE) subData = 1, subKind = id - ID_EXPORT_PROPERTIES;
            break;
    }
    if (!element) return true;
    Zam_CDlgExportRes dialog(element, subData, subKind, nullptr);
    if (dialog.exec() == QDialog::Accepted) dialog.Export();
    return true;
}

int Zam_CDocArchitecture::ImportExchangeFile(const std::string& file) {
    CZamApp* app = Zam_GetApp();
    if (app && !app->CloseEditorsAndBrowsers()) return 0;
    if (!m_pProject || !m_pStructure) return 0;
    if (IsModified() && SaveProjectDocument(0) == ZAM_SAVE_CANCELLED) return 0;
    const std::string caption = app ? app->GetTrademark() : std::string("Velmora");
    std::string path = file;
    if (path.empty()) {
        QFileDialog chooser(nullptr, kImportTitle, QString::fromStdString(m_pProject->GetProjectFolder()));
        chooser.setObjectName("ZamImportDialog");
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        chooser.setFileMode(QFileDialog::ExistingFile);
        chooser.setNameFilters({kResourceFilter, kExchangeFilter});
        if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return 0;
        path = chooser.selectedFiles().front().toStdString();
    }
    std::string why;
    const auto jal = plat::modules::Module::Load(kLibrary, nullptr, &why);
    auto isXml = jal ? jal->Entry<IsXmlFn>("Jal_GetIsPXFImportFile") : nullptr;
    auto import = jal ? jal->Entry<ImportResourceFn>("Jal_ImportResource") : nullptr;
    if (!isXml || !import) {
        usermsg::MessageBox("The import and export library " + std::string(kLibrary) +
                                " cannot be used: " + (jal ? "an entry point is missing" : why),
                            caption, usermsg::MB_OK | usermsg::MB_ICONERROR);
        return 0;
    }
    if (isXml(path.c_str())) {
        usermsg::MessageBox(path + " holds XML documents: the XML exchange is not available in this installation.",
                            caption, usermsg::MB_OK | usermsg::MB_ICONERROR);
        return 0;
    }
    // Into the configuration of the selection, else the project's first.
    Zam_CProjectElement* selected = GetSelectedElement();
    Zam_CConfiguration* configuration = selected ? selected->GetConfiguration() : nullptr;
    if (!configuration)
        for (auto* child : Zam_ChildrenOfType<Zam_CConfiguration>(*m_pProject, ZAM_TYPE_CONFIGURATION)) {
            configuration = child;
            break;
        }
    if (!configuration) {
        usermsg::MessageBox("The project has no configuration to import the resource into.", caption,
                            usermsg::MB_OK | usermsg::MB_ICONERROR);
        return 0;
    }
    // The library replaces the project database: the data server lets go
    // of it meanwhile.
    const std::string folder = m_pProject->GetProjectFolder();
    Ruk_CDataServer* server = m_pStructure->GetDataServer();
    if (server) server->DsDisconnect(1);
    int32_t resource = 0, replaced = 0;
    const int32_t result =
        import(path.c_str(), folder.c_str(), configuration->GetReference(), 1, &resource, &replaced, nullptr, nullptr);
    if (server) server->DsConnect(folder, 1, 0, nullptr, nullptr, 1);
    if (result != 1) return 0;  // the library said why, or the user cancelled
    ReloadProject(1, nullptr, nullptr, nullptr);
    return 1;
}
