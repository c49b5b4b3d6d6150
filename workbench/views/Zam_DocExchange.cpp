// The export commands of the File menu, each handing its element and the
// kind of document to the export file dialog, and the import of an
// exchange file. The import wizard module imports every kind of exchange
// file; without it the file is imported here through the import and export
// library: a resource file (the exchange text of one resource with its
// sources) into a configuration, an exchange file of XML documents as the
// element its info document names.
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QXmlStreamReader>

#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"
#include "importexport/text/Jal_JobSettings.h"
#include "platform/codepage/CodePage.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/modules/Module.h"
#include "platform/Vok/Vok.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "toolchain/controller/Tov_Exports.h"
#include "tools/kwup/Kwup_Arguments.h"
#include "workbench/dialogs/Zam_CDlgExportRes.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CDlgProgress.h"
#include "workbench/shell/Zam_CMainFrame.h"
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

using ExchangeText = const char*;
using WizardFn = int32_t (*)(ExchangeText, int32_t, int32_t, int32_t*, int32_t*, int32_t*, int32_t*, intptr_t, ExchangeText, ExchangeText);
using IsXmlFn = int32_t (*)(ExchangeText);
using ImportResourceFn = int32_t (*)(ExchangeText, ExchangeText, int32_t, int32_t, int32_t*, int32_t*, void (*)(ExchangeText, int32_t), ExchangeText);

using Window = intptr_t;
using InfoFn = int32_t (*)(ExchangeText, ExchangeText, ExchangeText, void*);
using ImportProjectFn = int32_t (*)(ExchangeText, ExchangeText, ExchangeText, void*, int32_t, int32_t, Window, ExchangeText);
using ImportConfigFn = int32_t (*)(ExchangeText, ExchangeText, ExchangeText, void*, ExchangeText, long*, int32_t, int32_t, Window, ExchangeText, void*, void*,
                                   void*);
using ImportXmlResourceFn = int32_t (*)(ExchangeText, ExchangeText, ExchangeText, void*, ExchangeText, ExchangeText, long*, int32_t, int32_t, Window, ExchangeText,
                                        void*, void*, void*);
using ImportPouFn = int32_t (*)(ExchangeText, ExchangeText, ExchangeText, void*, ExchangeText, ExchangeText, ExchangeText, long*, int32_t, int32_t, Window, ExchangeText,
                                void*, void*, void*);
using ImportSubDocumentFn = int32_t (*)(int32_t, ExchangeText, ExchangeText, ExchangeText, ExchangeText, void*, Window, ExchangeText);

bool IsResourceExport(int id) { return id == ID_EXPORT_RESOURCE || (id >= ID_EXPORT_PROPERTIES && id <= ID_EXPORT_GLOBALS); }

// What the info document of an unpacked exchange file says: the kind of
// element (its root's tag), the element's name and the document to import.
struct ExchangeInfo {
    std::string tag, name, file;
};

ExchangeInfo ReadInfo(const std::string& folder) {
    ExchangeInfo info;
    QFile file(QString::fromStdString(plat::paths::Join(folder, "info.xml")));
    if (!file.open(QIODevice::ReadOnly)) return info;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd() && !reader.isStartElement()) reader.readNext();
    if (!reader.isStartElement()) return info;
    // The element's name goes to the database: in the code page. A name it
    // cannot hold names no element, and the package offers none to import.
    if (!plat::codepage::FromQString(reader.attributes().value("name").toString(), info.name)) return info;
    info.tag = reader.name().toString().toStdString();
    info.file = reader.attributes().value("fileName").toString().toStdString();
    return info;
}

template <typename T>
T* Named(const Zam_CNode& parent, uint16_t type, const std::string& name) {
    for (T* child : Zam_ChildrenOfType<T>(parent, type))
        if (child->GetName() == name) return child;
    return nullptr;
}

// The installation's program folder, which holds the workbench's own ini
// file and the schemas the exchange documents are checked against (the
// folder of the running program when the settings cannot be had).
std::string SettingsFolder(Ruk_CDataServer* server) {
    std::string folder;
    Ruk_SettingsHandle settings;
    if (server && server->DsGetSettings(settings) && settings) settings->GetFolder(10, folder);
    return folder.empty() ? plat::paths::ModuleDir() : folder;
}

// Imports the XML exchange file `path` as the element its info document
// names: a configuration or a project as itself, a resource into the
// selection's configuration, a POU or a sub-document of a resource into the
// selection's resource (the first ones when nothing is selected). An element
// of the same name is replaced when the user says so. 1 when imported, 0
// when not (said), 2 when the user said no.
int ImportXml(const plat::modules::Module& jal, Zam_CProject& project, Zam_CProjectElement* selected,
              const std::string& path, const std::string& caption) {
    auto error = [&caption](const std::string& text) {
        usermsg::MessageBox(text, caption, usermsg::MB_OK | usermsg::MB_ICONERROR);
        return 0;
    };
    const std::string folder = project.GetProjectFolder();
    const std::string bin = SettingsFolder(project.GetDataServer());
    auto unpack = jal.Entry<InfoFn>("Jal_GetXMLImportInfoFile");
    if (!unpack || unpack(path.c_str(), folder.c_str(), bin.c_str(), nullptr) != 1)
        return error(path + " cannot be unpacked: it is not an exchange file or it is damaged.");
    const ExchangeInfo info = ReadInfo(Jal_XmlImportFolder(folder));
    Zam_CConfiguration* configuration = selected ? selected->GetConfiguration() : nullptr;
    if (!configuration) {
        const auto all = Zam_ChildrenOfType<Zam_CConfiguration>(project, ZAM_TYPE_CONFIGURATION);
        configuration = all.empty() ? nullptr : all.front();
    }
    Zam_CResource* resource = selected ? selected->GetResource() : nullptr;
    if (!resource && configuration) {
        const auto all = Zam_ChildrenOfType<Zam_CResource>(*configuration, ZAM_TYPE_RESOURCE);
        resource = all.empty() ? nullptr : all.front();
    }
    // Replace an element of the same name only when the user says so.
    auto replaces = [&](bool exists, const char* kind) {
        if (!exists) return 0;
        return usermsg::MessageBox(std::string(kind) + " '" + plat::codepage::ToUtf8(info.name) + "' exists in the project.\nDo you want to replace it?",
                                   caption, usermsg::MB_YESNO | usermsg::MB_ICONQUESTION) == usermsg::IDYES
                   ? 1
                   : -1;
    };
    // The progress dialog opens as the import begins: a refused replacement
    // or a missing element leaves none behind.
    Zam_CDlgProgress* progress = nullptr;
    auto window = [&progress] {
        progress = Zam_OpenProgressDialog(kImportTitle, "", 4, nullptr);
        return reinterpret_cast<Window>(static_cast<QObject*>(progress));
    };
    const char* f = folder.c_str();
    const char* b = bin.c_str();
    const char* x = info.file.c_str();
    std::string content;
    long reference = 0;
    int32_t result = -1;  // -1: the entry point is missing
    static const char* const kSubDocuments[] = {"resourceProperties", "deviceInstances", "wiredVars",
                                                "externalBindings",   "globalVariables", "definedWords"};
    int32_t subKind = 0;
    for (int32_t i = 0; i < 6; ++i)
        if (info.tag == kSubDocuments[i]) subKind = 5 + i;
    if (info.tag == "project") {
        if (auto fn = jal.Entry<ImportProjectFn>("Jal_ImportXMLProject")) result = fn(x, f, b, &content, 0, 0, window(), nullptr);
    } else if (info.tag == "configuration") {
        const int replace = replaces(Named<Zam_CConfiguration>(project, ZAM_TYPE_CONFIGURATION, info.name), "Configuration");
        if (replace < 0) return 2;
        if (auto fn = jal.Entry<ImportConfigFn>("Jal_ImportXMLConfig"))
            result = fn(x, f, b, &content, info.name.c_str(), &reference, 0, replace, window(), nullptr, nullptr, nullptr,
                        nullptr);
    } else if (!configuration) {
        return error("The project has no configuration to import " + plat::codepage::ToUtf8(info.name) + " into.");
    } else if (info.tag == "resource") {
        const int replace = replaces(Named<Zam_CResource>(*configuration, ZAM_TYPE_RESOURCE, info.name), "Resource");
        if (replace < 0) return 2;
        if (auto fn = jal.Entry<ImportXmlResourceFn>("Jal_ImportXMLResource"))
            result = fn(x, f, b, &content, configuration->GetName().c_str(), info.name.c_str(), &reference, 0, replace,
                        window(), nullptr, nullptr, nullptr, nullptr);
    } else if (!resource) {
        return error("The project has no resource to import " + plat::codepage::ToUtf8(info.name) + " into.");
    } else if (info.tag == "pou") {
        std::vector<Zam_CNode*> all;
        resource->GetEqualizedHierarchy(&all);
        bool exists = false;
        for (Zam_CNode* node : all)
            if (auto* element = dynamic_cast<Zam_CProjectElement*>(node))
                exists = exists || (element->GetType() == ZAM_TYPE_PROGRAM && element->GetName() == info.name);
        const int replace = replaces(exists, "POU");
        if (replace < 0) return 2;
        if (auto fn = jal.Entry<ImportPouFn>("Jal_ImportXMLPOU"))
            result = fn(x, f, b, &content, configuration->GetName().c_str(), resource->GetName().c_str(),
                        info.name.c_str(), &reference, 0, replace, window(), nullptr, nullptr, nullptr, nullptr);
    } else if (subKind != 0) {
        if (auto fn = jal.Entry<ImportSubDocumentFn>("Jal_ImportXMLResourceSubData"))
            result = fn(subKind, resource->GetName().c_str(), configuration->GetName().c_str(), x, f, &content, window(),
                        nullptr);
    } else {
        return error(path + " holds no element that can be imported.");
    }
    if (result < 0) return error("The import and export library " + std::string(kLibrary) + " has no entry point for " + info.tag);
    progress->AddLine(result == 1 || result == 3 ? "Imported " + plat::codepage::ToUtf8(info.name) + " from " + path
                                                 : "The import did not succeed: the project is as it was");
    progress->Complete();
    return result == 1 || result == 3 ? 1 : 0;
}

// The text of a connection's parameter values: only the values of order 0,
// joined by ","; for a generation-3 configuration "IP:" (network "VMO3_I")
// or "RS:" in front and joined by ":".
std::string ConnectionParameters(Ruk_CDataServer& server, int32_t connection, const std::string& network,
                                 bool generation3) {
    Ruk_CObList rows;
    server.DsGetInstanceOfConnectPara(rows, connection);
    std::string text = generation3 ? (plat::text::CompareNoCase(network, "VMO3_I") == 0 ? "IP:" : "RS:") : "";
    bool first = true;
    for (const auto* row : rows.OfType<Ruk_CTInstanceOfConnectPara>()) {
        if (row->m_Order != 0) continue;
        if (!first) text += generation3 ? ":" : ",";
        text += row->m_Value;
        first = false;
    }
    return text;
}

// The values of a network's parameters joined by ":", TRUE written ON and
// FALSE written OFF.
std::string NetworkParameters(Ruk_CDataServer& server, int32_t zamNetwork) {
    Ruk_CObList rows;
    server.DsGetInstanceOfNetParameters(rows, zamNetwork);
    std::string text;
    bool first = true;
    for (const auto* row : rows.OfType<Ruk_CTInstanceOfNetParameters>()) {
        if (!first) text += ":";
        const std::string& value = row->m_Value;
        text += plat::text::CompareNoCase(value, "TRUE") == 0    ? "ON"
                : plat::text::CompareNoCase(value, "FALSE") == 0 ? "OFF"
                                                                 : value;
        first = false;
    }
    return text;
}

}  // namespace

// Each connection entry carries its configuration's password, as a download
// gives it to the target: an upload from a protected configuration needs it.
// The text stays in memory: it is handed to the wizard's entry point.
std::string Zam_ImportWizardArguments(Zam_CProject& project, Zam_CProjectElement* selected) {
    const std::string folder = project.GetProjectFolder();
    std::string temporary = Jal_XmlImportFolder(folder);
    if (const size_t slash = temporary.rfind('/'); slash != std::string::npos) temporary.resize(slash);
    std::vector<Kwup_STreeConfiguration> tree;
    std::vector<Kwup_SConnectionFields> connections;
    Ruk_CDataServer* server = project.GetDataServer();
    const Zam_CConfiguration* current = selected ? selected->GetConfiguration() : nullptr;
    for (Zam_CConfiguration* configuration : Zam_ChildrenOfType<Zam_CConfiguration>(project, ZAM_TYPE_CONFIGURATION)) {
        Kwup_STreeConfiguration entry{configuration->GetName(), {}};
        const auto resources = Zam_ChildrenOfType<Zam_CResource>(*configuration, ZAM_TYPE_RESOURCE);
        for (Zam_CResource* resource : resources) {
            Kwup_STreeConfiguration::Resource r{resource->GetName(), {}};
            // Every POU, whatever its kind, is a program element of the model.
            std::vector<Zam_CNode*> all;
            resource->GetEqualizedHierarchy(&all);
            for (Zam_CNode* node : all)
                if (auto* element = dynamic_cast<Zam_CProjectElement*>(node); element && element->GetType() == ZAM_TYPE_PROGRAM)
                    r.pous.push_back(element->GetName());
            entry.resources.push_back(std::move(r));
        }
        tree.push_back(std::move(entry));
        const bool generation3 = configuration->IsTargetVelmora3() != 0;
        const std::string resourceNb =
            generation3 && !resources.empty() ? std::to_string(resources.front()->GetResourceNumber() & 0xFF) : "0";
        const Kwup_SConnectionFields local{configuration->GetName(),
                                           configuration == current,
                                           configuration->GetSingleLineComment(),
                                           "HSD",
                                           "",
                                           "",
                                           configuration->GetPassword(),
                                           resourceNb};
        Ruk_CObList rows;
        if (server) server->DsGetConnectAndNetForConfig(rows, configuration->GetReference());
        const size_t before = connections.size();
        for (const auto* row : rows.OfType<Ruk_CQConnectAndNetForConfig>()) {
            Kwup_SConnectionFields fields = local;
            fields.network = row->m_Name;
            fields.connectParams = ConnectionParameters(*server, row->m_RefConnection, row->m_Name, generation3);
            fields.netParams = NetworkParameters(*server, row->m_RefZamNetwork);
            connections.push_back(std::move(fields));
        }
        if (connections.size() == before) connections.push_back(local);
    }
    return Kwup_WriteArguments(folder, temporary, SettingsFolder(server), tree, connections);
}

namespace {

// The element the export commands work on (see Zam_CMainFrame::CommandElement).
Zam_CProjectElement* ExportedElement(Zam_CProjectElement* viewSelection) {
    Zam_CMainFrame* frame = Zam_GetMainFrame();
    return frame ? frame->CommandElement(viewSelection) : viewSelection;
}

}  // namespace

std::optional<bool> Zam_CDocArchitecture::IsExchangeCommandEnabled(int id) {
    const bool building = Tov_IsThreadRunning() != 0;
    const bool single = IsSingleResourceMode() != 0;
    Zam_CProjectElement* element = ExportedElement(GetSelectedElement());
    switch (id) {
        case ID_EXPORT_PROJECT:
        case ID_EXPORT_DEFINED_WORDS:
            return !single && !building;
        case ID_EXPORT_CONFIGURATION:
            return element && !single && !building && element->GetConfiguration();
        case ID_EXPORT_POU:
            return element && !building && element->GetType() == ZAM_TYPE_PROGRAM;
        case ID_IMPORT_EXCHANGE_FILE:
            // It may bring configurations and resources: not for one resource.
            return !IsReadOnly() && !building && !single;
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
    Zam_CProjectElement* selected = ExportedElement(GetSelectedElement());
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
    const std::string folder = m_pProject->GetProjectFolder();
    Ruk_CDataServer* server = m_pStructure->GetDataServer();
    // A project imported over this one brings its own password: the reload
    // then changes the database's to it and keeps it entered, as Get from
    // the history does. Stored forms only.
    const std::string oldPassword = m_pProject->GetPassword();
    // True when the reload changed the database's password.
    auto reload = [&] {
        // The output bar is shown first: the reload tells its line there,
        // and puts the windows back in the area left beside the bar.
        if (Zam_CMainFrame* frame = Zam_GetMainFrame(); frame && frame->GetBuildBar()) {
            frame->GetBuildBar()->setVisible(true);
            frame->RecalcLayout();
        }
        std::string newPassword = oldPassword;
        Ruk_CObList rows;
        if (server && server->DsGetProjects(rows))
            for (Ruk_CTProject* row : rows.OfType<Ruk_CTProject>())
                if (row->m_RefProject == m_pProject->GetReference()) newPassword = row->m_Password;
        if (newPassword != oldPassword) {
            ReloadProject(1, &oldPassword, &newPassword, nullptr);
            return true;
        }
        ReloadProject(1, nullptr, nullptr, nullptr);
        return false;
    };
    // After the import the data server opens the project database again;
    // when it cannot, the project is closed rather than left open without
    // its database.
    auto reconnected = [&] {
        if (!server || server->DsConnect(folder, 1, 0, nullptr, nullptr, 1) == 1) return true;
        usermsg::MessageBox("The project database of " + folder +
                                " cannot be opened again after the import; the project is closed.",
                            caption, usermsg::MB_OK | usermsg::MB_ICONERROR);
        OnCloseDocument();
        return false;
    };
    // The import wizard, when it is installed, takes the user through the
    // choice of the file and of what to import; the import and export
    // library writes the project database meanwhile.
    const auto wizard = path.empty() ? plat::modules::Module::Load("Kwup") : nullptr;
    if (auto start = wizard ? wizard->Entry<WizardFn>("Kwup_Start") : nullptr) {
        const std::string arguments = Zam_ImportWizardArguments(*m_pProject, GetSelectedElement());
        int32_t result1 = 0, result2 = 0, reselect = 0, noImportRan = 1;
        // The import library shows its progress in the progress dialog,
        // hidden until it writes to it.
        QPointer<Zam_CDlgProgress> progress = Zam_OpenProgressDialog("", "", 0, nullptr);
        if (progress) progress->hide();
        const intptr_t progressWindow = reinterpret_cast<intptr_t>(static_cast<QObject*>(progress.data()));
        const int32_t uploadAllowed = app ? app->GetImportUploadFromTarget() : 1;
        if (server) server->DsDisconnect(1);
        // The wizard rewrites the database as a compaction does: the user
        // hooks may refuse it, and hear of its end.
        const std::string database = m_pStructure->GetMDBFullName();
        if (ProHookBeforeCompactDatabase(database.c_str()) != 0) {
            delete progress.data();
            reconnected();
            return 0;
        }
        const int32_t imported = start(arguments.c_str(), uploadAllowed, 0, &result1, &result2, &reselect,
                                       &noImportRan, progressWindow, "", "");
        delete progress.data();
        if (!reconnected()) return 0;
        ProHookAfterCompactDatabase(database.c_str());
        // The wizard may ask that the project not be read again.
        if (noImportRan != 0) return 0;
        if (imported != 0 && reselect == 1)
            usermsg::MessageBox("After saving the latest change, you will need to reselect the function block instances "
                                "in your IEC 61499 programs.",
                                caption, usermsg::MB_OK | usermsg::MB_ICONINFORMATION);
        if (!reload()) ProHookAfterPrjLoad(database.c_str());
        return imported == 1 ? 1 : 0;
    }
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
        // The library writes the project database through its own
        // connection: the data server lets go of it meanwhile.
        if (server) server->DsDisconnect(1);
        const int imported = ImportXml(*jal, *m_pProject, GetSelectedElement(), path, caption);
        if (!reconnected() || imported != 1) return 0;
        reload();
        return 1;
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
    if (server) server->DsDisconnect(1);
    int32_t resource = 0, replaced = 0;
    const int32_t result =
        import(path.c_str(), folder.c_str(), configuration->GetReference(), 1, &resource, &replaced, nullptr, nullptr);
    if (!reconnected()) return 0;
    if (result != 1) return 0;  // the library said why, or the user cancelled
    reload();
    return 1;
}
