/*
 * Exports one project element to a file: the dialog proposes a name and folder, the chosen path is
 * given its extension, and a function of the library Jal does the writing. The constructor settles
 * what kind of element is exported, the name filter settles the file type, and RunExport picks the
 * library function from both. Export reads the dialog's selection, so it belongs after the dialog
 * was accepted; it asks before overwriting and then calls RunExport, which reports into a separate
 * progress dialog.
 */
#include "workbench/dialogs/Zam_CDlgExportRes.h"

#include <QDir>
#include <filesystem>

#include "platform/folders/Folders.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CDlgProgress.h"

namespace {

namespace usermsg = plat::usermsg;

constexpr const char* kLibrary = "Jal";
constexpr const char* kExchangeFilter = "Exchange files (*.pxf)";  // string 7109
constexpr const char* kResourceFilter = "Resource files (*.rxf)";
constexpr const char* kStart = "Start";                            // string 7058
constexpr const char* kExists = "The %s file already exists\nDo you want to continue ?";  // 380

// Compared with the element's GetType(). kProject also stands in when there is no element, and a
// type outside this list is handled as a project both in the constructor and in RunExport.
enum : uint16_t { kProject = 0, kConfiguration = 1, kResource = 2, kPou = 6 };

// The names of the sub-documents (strings 7116, 7117, 7118, 7119, 483, 482).
std::string SubDocumentName(uint16_t kind) {
    static const char* const kNames[] = {"Properties",       "Devices",         "Wirings",
                                         "ExternalBindings", "GlobalVariables", "DefinedWords"};
    // The bound keeps the index inside the table: 1 gives "Devices", 5 gives "DefinedWords", 6
    // gives an empty name. A kind of -1 given to the constructor arrives here as 65535 and is
    // caught too.
    return kind < 6 ? kNames[kind] : "";
}

// Fills the first %s only and does not scan the inserted value, so a path that itself contains %s
// stays intact. Text without a placeholder comes back unchanged.
std::string Replace(std::string text, const std::string& value) {
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// Gives an empty folder without a resource; the constructor then sets no start directory unless an
// exchange folder is remembered.
std::string ResourceFolder(Zam_CResource* resource) {
    std::string folder;
    if (resource) resource->GetDir(folder);
    return folder;
}

// The progress callback of the resource file export: each text of the
// library advances both bars and shows as a line.
void ResourceFileProgress(const char* text, int32_t) {
    // The callback's signature has no user pointer, so the dialog is fetched on each call, and
    // without one the text is dropped.
    Zam_CDlgProgress* progress = Zam_GetProgressDialog();
    if (!progress) return;
    progress->StepIt(1);
    progress->StepIt(0);
    // A text "Wirings" shows as "Jal:Wirings."; a null text shows as "Jal:.".
    progress->OnOutputLine(0, std::string("Jal:") + (text ? text : "") + ".");
}

using ExportText = const char*;
using Window = intptr_t;
using ProgressFn = void (*)(ExportText, int32_t);
using ExportProjectFn = int32_t (*)(ExportText, ExportText, ExportText, ExportText, int32_t, int32_t, int32_t, int32_t, Window, ExportText, ExportText);
using ExportConfigFn = int32_t (*)(ExportText, ExportText, ExportText, ExportText, int32_t, int32_t, int32_t, int32_t, Window, ExportText);
using ExportResourceFn = int32_t (*)(ExportText, ExportText, ExportText, ExportText, int32_t, int32_t, int32_t, int32_t, int32_t, Window,
                                     ExportText);
using ExportPouFn = int32_t (*)(ExportText, ExportText, ExportText, ExportText, int32_t, int32_t, int32_t, int32_t, ExportText, ExportText, int32_t,
                                Window, ExportText);
using ExportSubDataFn = int32_t (*)(int32_t, int32_t, int32_t, ExportText, ExportText, Window, ExportText);
using ExportResourceFileFn = int32_t (*)(ExportText, ExportText, int32_t, int32_t, ProgressFn, ExportText);

}  // namespace

Zam_CDlgExportRes::Zam_CDlgExportRes(Zam_CProjectElement* element, int subData, int subDataKind, QWidget* parent)
    : QFileDialog(parent),
      m_element(element),
      m_subData(subData ? 1 : 0),
      m_subDataKind(static_cast<uint16_t>(subDataKind)) {
    // Set before the other properties, because Qt wants this option chosen before the dialog is
    // configured. Open mode keeps Qt from asking its own overwrite question, which Export asks
    // instead, and AnyFile accepts a name that does not exist yet.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);
    setObjectName("ZamExportDialog");
    // Taken before anything in the dialog can change the working directory; the destructor goes
    // back to it.
    m_savedDirectory = QDir::currentPath().toStdString();

    // A null element is exported as a project with empty names and reference 0.
    m_elementKind = element ? element->GetType() : uint16_t{kProject};
    Zam_CProject* project = element ? element->GetProject() : nullptr;
    const std::string projectFolder = project ? project->GetProjectFolder() : std::string();
    Zam_CConfiguration* configuration = element ? element->GetConfiguration() : nullptr;
    Zam_CResource* resource = element ? element->GetResource() : nullptr;
    const std::string configName = configuration ? configuration->GetName() : std::string();
    std::string name, folder, kindText;
    switch (m_elementKind) {
        case kConfiguration:
            name = configName, folder = plat::paths::Join(projectFolder, configName), kindText = "Configuration";
            break;
        case kResource:
            name = configName + "." + (resource ? resource->GetName() : std::string());
            folder = ResourceFolder(resource), kindText = "Resource";
            break;
        case kPou:
            // The element is not null in this case, since its own GetType() led here.
            name = configName + "." + (resource ? resource->GetName() : std::string()) + "." + element->GetName();
            folder = ResourceFolder(resource), kindText = "POU";
            break;
        default:
            name = project ? project->GetName() : std::string(), folder = projectFolder, kindText = "Project";
            break;
    }
    if (m_subData && (m_elementKind == kProject || m_elementKind == kResource)) {
        // Only the defined words (5) are named for a project. Kind 1 of a resource "Cfg.Res"
        // proposes "Cfg.Res_Devices" and the title "Export Resource Devices".
        const std::string sub =
            m_elementKind == kProject && m_subDataKind != 5 ? std::string() : SubDocumentName(m_subDataKind);
        name += "_" + sub;
        kindText += " " + sub;
    }
    // Has no extension yet and serves as the fallback when the dialog returns no selection. It
    // keeps the element's own folder even if the chooser starts elsewhere below.
    m_filePath = plat::paths::Join(folder, name);
    m_title = Replace("Export %s", kindText);  // string 466
    setWindowTitle(QString::fromStdString(m_title));

    QStringList filters{kExchangeFilter};
    // The resource file type is offered for a whole resource only, not for one of its
    // sub-documents.
    const bool offersResourceFile = m_elementKind == kResource && !m_subData;
    if (offersResourceFile) filters << kResourceFilter;
    setNameFilters(filters);
    // The chooser starts where the user last put or took an exchange file;
    // the element's own folder until then.
    const std::string last = plat::folders::LastExchangeFolder();
    if (!last.empty()) folder = last;
    if (!folder.empty()) setDirectory(QString::fromStdString(folder));
    selectFile(QString::fromStdString(name));
    // Open mode would otherwise label the button as opening a file.
    setLabelText(QFileDialog::Accept, kStart);
    connect(this, &QFileDialog::filterSelected, this, &Zam_CDlgExportRes::OnTypeChange);
}

Zam_CDlgExportRes::~Zam_CDlgExportRes() {
    if (!m_savedDirectory.empty()) QDir::setCurrent(QString::fromStdString(m_savedDirectory));
}

void Zam_CDlgExportRes::OnTypeChange(const QString& filter) {
    // Decides both the extension added in Export and the library function used in RunExport. The
    // initial 0 matches the exchange filter, which is first in the list.
    m_resourceFile = filter == QLatin1String(kResourceFilter) ? 1 : 0;
}

void Zam_CDlgExportRes::Export() {
    const QStringList chosen = selectedFiles();
    std::string path = chosen.isEmpty() ? m_filePath : chosen.front().toStdString();
    // The extension of the type, unless the path holds it already (with its
    // case) anywhere.
    const std::string extension = m_resourceFile ? ".rxf" : ".pxf";
    // With the exchange type "C:/out/Plant" becomes "C:/out/Plant.pxf", while "C:/out/Plant.pxf"
    // stays as it is.
    if (path.find(extension) == std::string::npos) path += extension;
    m_filePath = path;
    // Happens before the question below, so the folder is passed on even if the user then declines
    // to overwrite.
    plat::folders::RememberExchangeFolder(path);
    std::error_code error;
    // The error_code overload does not throw: when the check itself fails it counts as "does not
    // exist" and the export goes on without a question. Any answer but Yes leaves without writing.
    if (std::filesystem::exists(path, error) &&
        usermsg::MessageBox(Replace(kExists, path), windowTitle().toStdString(),
                            usermsg::MB_YESNO | usermsg::MB_ICONQUESTION) != usermsg::IDYES)
        return;
    RunExport(path);
}

bool Zam_CDlgExportRes::RunExport(const std::string& path) {
    const int steps = (m_element ? m_element->GetChildCount() : 0) + 4;
    // The progress dialog outlives this one (a child would go with it).
    Zam_CDlgProgress* progress = Zam_OpenProgressDialog(m_title, "", steps, parentWidget());
    // Each return below goes through this, so the progress dialog is always completed and ends
    // with a line that tells the outcome.
    auto finish = [progress](bool written, const std::string& line) {
        if (!line.empty()) progress->AddLine(line);
        progress->Complete();
        return written;
    };
    std::string why;
    // The function pointers fetched from the module are used only while jal is in scope.
    const auto jal = plat::modules::Module::Load(kLibrary, nullptr, &why);
    if (!jal) return finish(false, "The import and export library " + std::string(kLibrary) + " cannot be loaded: " + why);

    Zam_CProject* project = m_element ? m_element->GetProject() : nullptr;
    Zam_CConfiguration* configuration = m_element ? m_element->GetConfiguration() : nullptr;
    Zam_CResource* resource = m_element ? m_element->GetResource() : nullptr;
    const std::string folder = project ? project->GetProjectFolder() : std::string();
    const std::string bin = plat::paths::ModuleDir();
    const std::string configName = configuration ? configuration->GetName() : std::string();
    const std::string resourceName = resource ? resource->GetName() : std::string();
    const int32_t resourceRef = resource ? resource->GetReference() : 0;
    // The dialog travels as an integer. The cast to QObject* comes first because a base class can
    // lie at another address than the whole object, so the receiver has to turn the number back
    // into a QObject*.
    const Window window = reinterpret_cast<Window>(static_cast<QObject*>(progress));
    // Both pointers borrow from strings that live until the function returns, so neither string
    // may be changed before the library call.
    const char* p = path.c_str();
    const char* f = folder.c_str();

    // The library's answer replaces it: 0 means that nothing was written, a positive value means
    // success.
    int32_t result = -1;  // -1: the entry point is missing
    const char* entry = nullptr;
    // Tested first, so a sub-document of a resource does not reach the whole-resource branches
    // below.
    if (m_subData) {
        entry = "Jal_ExportXMLSubData";
        if (m_elementKind == kResource) progress->SetSubRange(0, 3);
        // The first argument is 2 for a resource and 0 otherwise, and the reference that follows
        // belongs to that same element.
        if (auto fn = jal->Entry<ExportSubDataFn>(entry))
            result = fn(m_elementKind == kResource ? 2 : 0, m_subDataKind,
                        m_elementKind == kResource ? resourceRef : (project ? project->GetReference() : 0), p, f,
                        window, nullptr);
    } else if (m_elementKind == kResource && m_resourceFile) {
        entry = "Jal_ExportRXFResource";
        // Both bars get the same range because ResourceFileProgress steps both for each text it
        // receives.
        progress->SetRange(0, 13);
        progress->SetSubRange(0, 13);
        progress->SetTimeLeftDisplay(0);
        if (auto fn = jal->Entry<ExportResourceFileFn>(entry)) result = fn(p, f, resourceRef, 1, ResourceFileProgress, nullptr);
    } else if (m_elementKind == kResource) {
        entry = "Jal_ExportResource";
        // The same dotted form as the proposed file name, for example "Cfg.Res".
        const std::string name = configName + "." + resourceName;
        if (auto fn = jal->Entry<ExportResourceFn>(entry))
            result = fn(p, f, bin.c_str(), name.c_str(), resourceRef, 0, 0, resourceRef, 1, window, nullptr);
    } else if (m_elementKind == kConfiguration) {
        entry = "Jal_ExportConfig";
        if (auto fn = jal->Entry<ExportConfigFn>(entry))
            result = fn(p, f, bin.c_str(), configName.c_str(), configuration ? configuration->GetReference() : 0, 0,
                        0, 0, window, nullptr);
    } else if (m_elementKind == kPou) {
        entry = "Jal_ExportPOU";
        const std::string name = configName + "." + resourceName + "." + m_element->GetName();
        if (auto fn = jal->Entry<ExportPouFn>(entry))
            result = fn(p, f, bin.c_str(), name.c_str(), m_element->GetReference(), 0, 0, resourceRef,
                        configName.c_str(), resourceName.c_str(), resourceRef, window, nullptr);
    } else {
        entry = "Jal_ExportProject";
        // The project's HMI display project travels with it.
        CZamApp* app = Zam_GetApp();
        // Without an application object the library gets an empty folder text, not a null pointer.
        const std::string display = app ? app->GetHmiProjectFolder() : std::string();
        if (auto fn = jal->Entry<ExportProjectFn>(entry))
            result = fn(p, f, bin.c_str(), "Project", project ? project->GetReference() : 0, 0, 0, 0, window,
                        nullptr, display.c_str());
    }
    // Only reached with entry set, since each branch above names its function before looking it
    // up.
    if (result < 0)
        return finish(false, "The import and export library " + std::string(kLibrary) + " has no entry point " + entry);
    // The library told why on the progress dialog; the last line says that
    // no file was written, or which one was.
    return result == 0 ? finish(false, "The export did not succeed: " + path + " is not written")
                       : finish(true, "Exported to " + path);
}
