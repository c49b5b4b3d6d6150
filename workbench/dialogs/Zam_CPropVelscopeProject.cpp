#include "workbench/dialogs/Zam_CPropVelscopeProject.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "toolchain/controller/Tov_Exports.h"
#include "workbench/dialogs/Zam_DlgText.h"
#include "workbench/launch/Zam_ProcessRecord.h"
#include "workbench/launch/Zam_ScreenBuilder.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_QtText.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace fs = std::filesystem;

namespace {

using namespace plat::usermsg;

constexpr const char* kApplicationExtension = ".HAD";
constexpr const char* kDisplayFolder = "Velscope";
constexpr const char* kBuilderProgram = "Drosk";
// What is not done when the builder is missing: creating, updating.
constexpr const char* kNotBuilt = "built";
constexpr const char* kNotUpdated = "updated";
// Characters a display project's name cannot hold.
constexpr const char* kRefusedCharacters = "\\/:*?\"<>| ";

bool HasApplicationExtension(const std::string& name) {
    const std::string upper = plat::text::ToUpperAscii(name);
    const size_t length = std::char_traits<char>::length(kApplicationExtension);
    return upper.size() > length &&
           upper.compare(upper.size() - length, length, kApplicationExtension) == 0;
}

// The sorted entries of `folder`: its sub-folders, or its files.
std::vector<std::string> EntriesOf(const std::string& folder, bool folders) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind) == folders) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Whether the workbench project is one generation-3 target whose code is
// out of date: the screen builder then reads stale data.
bool Generation3OutOfDate(CZamApp& app) {
    if (!app.IsSingleGeneration3Target()) return false;
    int32_t errors = 0;
    return Tov_DoesProjectNeedRecompilation(nullptr, app.GetProjectFolder().c_str(), 0, &errors,
                                            0) == 1;
}

void OutputLine(CZamApp& app, int kind, const std::string& text) {
    if (Zam_CMainFrame* frame = app.GetMainFrame()) frame->OnOutputLine(kind, zam_qttext::Db(text));
}

std::string BuilderProgram(CZamApp& app) {
    return plat::paths::Join(app.GetViewerBinPath(), kBuilderProgram);
}

// Whether the screen builder is installed; when it is not, the user is told
// which program is missing and, in `what`, what is therefore not done.
bool BuilderInstalled(CZamApp& app, const char* what) {
    const std::string program = BuilderProgram(app);
    if (zam_process::IsRunnable(program)) return true;
    Zam_DlgMessage(Zam_FormatDocString(ZAM_IDS_DLG_HMI_BUILDER_MISSING, {program, what}),
                   MB_OK | MB_ICONERROR);
    return false;
}

// Starts the screen builder of the viewer's bin folder with `switchText`
// directly followed by `argument`, without waiting for it; false when it is
// not installed (said, with `what`) or did not start.
bool RunBuilder(CZamApp& app, const char* switchText, const std::string& argument,
                const char* what) {
    if (!BuilderInstalled(app, what)) return false;
    Zam_SStartOptions options;
    options.workingFolder = app.GetViewerBinPath();
    options.quietOutput = true;
    Zam_SProcessInfo builder;
    // The builder's result is not consulted.
    if (!zam_process::Start(BuilderProgram(app), {std::string(switchText) + argument}, options,
                            builder))
        return false;
    zam_process::ReapLater(builder.processId);
    return true;
}


// Removes `folder` and everything in it, read-only entries included.
void DeleteTree(const fs::path& folder) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        fs::permissions(it->path(), fs::perms::owner_all,
                        fs::perm_options::add | fs::perm_options::nofollow, ignored);
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(folder, error);
}

}  // namespace

void Zam_UpdateHmiApplication(CZamApp& app, const std::string& applicationFile) {
    const Zam_SScreenBuilderTarget target = Zam_GetScreenBuilderTarget(app, false);
    RunBuilder(app, "-u",
               applicationFile + ";" + target.kind + "|" + app.GetProjectDatabasePath() + ";" +
                   target.singleResource,
               kNotUpdated);
}

// ---------------------------------------------------------------------------
// The page

Zam_CPropVelscopeProject::Zam_CPropVelscopeProject() : Zam_CPropertyPage("Velscope Projects") {
    setObjectName("ZamPropVelscopeProject");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Velscope project to attach to Workbench project: ", this));
    auto* row = new QHBoxLayout;
    m_pProjects = new QComboBox(this);
    m_pProjects->setObjectName("ZamVelscopeProjects");
    m_pProjects->setMinimumWidth(220);
    row->addWidget(m_pProjects, 1);
    m_pNew = new QPushButton("New Velscope project", this);
    m_pNew->setObjectName("ZamVelscopeNew");
    m_pNew->setAutoDefault(false);
    row->addWidget(m_pNew);
    layout->addLayout(row);
    layout->addStretch();
    connect(m_pNew, &QPushButton::clicked, this, &Zam_CPropVelscopeProject::OnNewProject);
}

void Zam_CPropVelscopeProject::OnInitDialog() {
    m_CreatedFolders.clear();
    m_ListedFolders.clear();
    m_strSelectedName.clear();
    m_nMatched = -1;
    CZamApp* app = Zam_GetApp();
    if (app)
        Scan(plat::paths::Join(app->GetProjectFolder(), kDisplayFolder), app->GetHmiProjectName());
    // Only the recorded project is chosen: the combo box would take its
    // first item.
    if (m_nMatched < 0) m_pProjects->setCurrentIndex(-1);
    if (!app || IsElementLockedByUser() || IsWorkbenchBusy() || !app->IsHmiScreenBuildOn()) {
        m_pProjects->setEnabled(false);
        m_pNew->setEnabled(false);
    }
}

void Zam_CPropVelscopeProject::Scan(const std::string& folder, std::string wanted) {
    if (!HasApplicationExtension(wanted) &&
        plat::text::ToUpperAscii(wanted).find(kApplicationExtension) == std::string::npos)
        wanted += kApplicationExtension;
    for (const std::string& sub : EntriesOf(folder, true)) {
        const std::string path = plat::paths::Join(folder, sub);
        std::string first;
        for (const std::string& file : EntriesOf(path, false))
            if (HasApplicationExtension(file)) {
                first = file;
                break;
            }
        if (first.empty()) {
            Scan(path, wanted);
            continue;
        }
        m_pProjects->addItem(zam_qttext::Db(first), static_cast<int>(m_ListedFolders.size()));
        m_ListedFolders.push_back(path);
        if (first == wanted) m_pProjects->setCurrentIndex(m_nMatched = m_pProjects->count() - 1);
    }
}

void Zam_CPropVelscopeProject::OnNewProject() {
    CZamApp* app = Zam_GetApp();
    if (!app) return;
    const std::string destination =
        plat::paths::Join(plat::paths::DirName(app->GetProjectDatabasePath()), kDisplayFolder);
    std::error_code error;
    if (!fs::is_directory(destination, error)) fs::create_directory(destination, error);
    Zam_CDlgNewVelscopeProject dialog(this, destination);
    dialog.exec();
}

bool Zam_CPropVelscopeProject::CreateDisplayProject(const std::string& folder) {
    CZamApp* app = Zam_GetApp();
    if (!app) return false;
    const Zam_SScreenBuilderTarget target = Zam_GetScreenBuilderTarget(*app, true);
    const std::string suffix =
        target.singleResource.empty() ? std::string() : ";" + target.singleResource;
    // Only a display project the builder is making is offered.
    if (!RunBuilder(*app, "-n",
                    folder + ";" + target.kind + "|" + app->GetProjectDatabasePath() + suffix,
                    kNotBuilt))
        return false;
    m_CreatedFolders.push_back(folder);
    m_pProjects->addItem(zam_qttext::Db(plat::paths::FileName(folder) + kApplicationExtension),
                         static_cast<int>(m_ListedFolders.size()));
    m_ListedFolders.push_back(plat::paths::DirName(folder));
    m_pProjects->setCurrentIndex(m_pProjects->count() - 1);
    return true;
}

int Zam_CPropVelscopeProject::OnApply() {
    CZamApp* app = Zam_GetApp();
    if (!app) return 1;
    if (Generation3OutOfDate(*app)) {
        OutputLine(*app, ZAM_OUT_TEXT,
                   "    " + Zam_GetDocString(ZAM_IDS_DLG_HMI_ATTACH_OUT_OF_DATE));
        return 1;
    }
    if (!app->IsHmiScreenBuildOn() || m_pProjects->currentIndex() < 0) return 1;
    const std::string text = zam_qttext::DbBytes(m_pProjects->currentText());
    if (!plat::text::EqualsNoCase(text, app->GetHmiProjectName() + kApplicationExtension)) {
        app->SetHmiProjectName(text);
        m_strSelectedName = text;
        Zam_UpdateHmiApplication(*app, app->GetHmiApplicationFile());
    } else {
        // A display project outside the project's folder is not touched.
        const std::string file = app->GetHmiApplicationFile();
        const std::string inside = app->GetProjectFolder() + "/";
        if (!file.empty() && file.compare(0, inside.size(), inside) == 0) Zam_UpdateHmiApplication(*app, file);
    }
    return 1;
}

void Zam_CPropVelscopeProject::OnCancel() {
    for (const std::string& folder : m_CreatedFolders) DeleteTree(folder);
    m_CreatedFolders.clear();
}

// ---------------------------------------------------------------------------
// The new-project dialog

Zam_CDlgNewVelscopeProject::Zam_CDlgNewVelscopeProject(Zam_CPropVelscopeProject* page,
                                                       const std::string& destination)
    : QDialog(page), m_pPage(page), m_strDestination(destination) {
    setObjectName("ZamDlgNewVelscopeProject");
    setWindowTitle("New Velscope project ");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Project Name:", this));
    m_pName = new QLineEdit(this);
    m_pName->setObjectName("ZamNewVelscopeName");
    row->addWidget(m_pName, 1);
    layout->addLayout(row);
    auto* group = new QGroupBox("Destination Directory", this);
    auto* groupLayout = new QVBoxLayout(group);
    auto* folder = new QLineEdit(zam_qttext::Db(destination), group);
    folder->setObjectName("ZamNewVelscopeFolder");
    folder->setReadOnly(true);
    folder->setMinimumWidth(360);
    groupLayout->addWidget(folder);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void Zam_CDlgNewVelscopeProject::accept() {
    const std::string name = zam_qttext::DbBytes(m_pName->text());
    if (name.find_first_of(kRefusedCharacters) != std::string::npos) {
        Zam_DlgMessage(Zam_GetDocString(ZAM_IDS_DLG_HMI_INVALID_NAME), MB_OK);
        return;
    }
    const std::string folder = m_strDestination + "/" + name;
    std::error_code error;
    if (fs::exists(folder, error)) {
        Zam_DlgMessage(Zam_GetDocString(ZAM_IDS_PROJECT_FOLDER_EXISTS), MB_OK);
        return;
    }
    CZamApp* app = Zam_GetApp();
    if (app && Generation3OutOfDate(*app)) {
        OutputLine(*app, ZAM_OUT_HMI, Zam_GetDocString(ZAM_IDS_DLG_HMI_CREATE_OUT_OF_DATE));
        QDialog::accept();
        return;
    }
    // Without the screen builder nothing can be made: no folder is left
    // behind and nothing is offered to attach.
    if (!app || !BuilderInstalled(*app, kNotBuilt)) {
        QDialog::reject();
        return;
    }
    if (!fs::create_directory(folder, error)) {
        Zam_DlgMessage(error.message() + ": " + folder, MB_OK | MB_ICONERROR);
        return;
    }
    if (!m_pPage->CreateDisplayProject(folder)) DeleteTree(folder);
    QDialog::accept();
}
