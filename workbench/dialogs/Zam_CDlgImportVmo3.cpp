/*
 * Collects the settings for importing a Velmora 3 project, stores them in KOB.INI and starts the
 * converter with them. The values live in members; UpdateData copies them to or from the widgets,
 * so a handler first saves the widgets, then changes members, then shows them again. OK checks the
 * input, settles what happens to an existing project folder, and passes on to StartConversion,
 * which saves the settings before it hands them over. Each entry of the target list carries an
 * index into m_options, so the list and that vector must change together. The command at the end
 * decides whether the import may run and clears the workbench before the dialog opens.
 */
#include "workbench/dialogs/Zam_CDlgImportVmo3.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <cctype>
#include <filesystem>

#include "database/server/Ruk_CDataServer.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "shared/settings/OptFunctions.h"
#include "toolchain/controller/Tov_Exports.h"
#include "workbench/dialogs/Zam_CImportFrame.h"
#include "workbench/dialogs/Zam_DlgButtons.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CChildFrame.h"

namespace fs = std::filesystem;
namespace usermsg = plat::usermsg;
namespace profile = plat::profile;

namespace import_dialog {
namespace {

// This name and the next four are section names in KOB.INI; the last two hold the target lists of
// the two versions.
const char* const kCommandLineArg = "CommandLineArg";
const char* const kImport = "Import";
const char* const kDependencies = "Dependencies";
const char* const kOptions3 = "VMO3OPTIONS";
const char* const kOptions5 = "VMO5OPTIONS";
const char* const kVmo3DefaultFolder = "C:\\VMOWIN\\";
const char* const kTarget3 = "VELMORA3";
const char* const kTarget5 = "Win32-TGT_L";
// These two replace the normal target names when the "Tollvane" setting is on.
const char* const kVendorTarget3 = "Velmora_RTU";
const char* const kVendorTarget5 = "Velmora_SCS";
// Upper limit of both resource number boxes; a stored number outside 1 to 4094 is pulled to the
// nearer end when it is shown.
constexpr int kMaxResourceNumber = 4094;

const char* const kChooseLibrary = "Please select the folder where the Velmora 3 workbench is installed:";
const char* const kChooseProject = "Please select the project folder of the Velmora 3 application:";
const char* const kMustBeginWithLetter = "The project to convert must begin with a letter.";
const char* const kReplaceFolder = "The project directory already exist, do you want to replace it?";
const char* const kAlreadyOpen =
    "The project you are attempting to import is already opened. Please close the workbench and try "
    "importing again.";
const char* const kCannotCreate = "The following directory cannot be created:";
// StartConversion replaces the %s by hand without testing that it is there, so the text must keep
// it.
const char* const kFileNotFound = "File %s not found, importation process cannot continue!";
const char* const kThreadFailed = "Importing Velmora 3 Thread creation Fails";

void Tell(const std::string& text) {
    usermsg::MessageBox(text, "Velmora", usermsg::MB_OK | usermsg::MB_ICONINFORMATION);
}

bool EndsWithSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

bool HasSeparator(const std::string& path) { return path.find_first_of("/\\") != std::string::npos; }

// Empties `folder`, keeping the folder itself; links are removed, never
// followed.
void DeleteContents(const std::string& folder) {
    std::error_code ec;
    // A folder that cannot be opened gives an empty loop and no message. An entry that cannot be
    // removed is reported, and the loop goes on with the next.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code removing;
        fs::remove_all(entry.path(), removing);
        if (removing) Tell("Can't remove " + entry.path().string());
    }
}

QLineEdit* AddEdit(QGridLayout* grid, int row, const char* label, const char* name, QWidget* owner) {
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(name);
    auto* text = new QLabel(label, owner);
    // The buddy lets the label's shortcut letter move the focus to the field.
    text->setBuddy(edit);
    grid->addWidget(text, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

QSpinBox* AddNumber(QGridLayout* grid, int row, const char* name, QWidget* owner) {
    auto* number = new QSpinBox(owner);
    number->setObjectName(name);
    number->setRange(1, kMaxResourceNumber);
    auto* text = new QLabel("Resource &number:", owner);
    text->setBuddy(number);
    grid->addWidget(text, row, 0);
    grid->addWidget(number, row, 1);
    return number;
}

}  // namespace
}  // namespace import_dialog

using namespace import_dialog;

// Without an application or a project structure the project, library, template and open-project
// paths stay empty; the two folders asked for first do not depend on either.
Zam_CDlgImportVmo3::Folders Zam_CDlgImportVmo3::WorkbenchFolders() {
    Folders folders;
    OPT_GetFolderPath(OPT_FOLDER_BIN, folders.bin);
    OPT_GetFolderPath(OPT_FOLDER_APPDATA_BIN, folders.settings);
    if (CZamApp* app = Zam_GetApp())
        if (Zam_CProjectStructure* structure = app->GetProjectStructure()) {
            folders.projects = structure->GetInstallValue(RUK_FOLDER_PROJECT);
            folders.library = structure->GetInstallValue(RUK_FOLDER_LIBRARY);
            folders.templates = structure->GetInstallValue(RUK_FOLDER_TEMPLATES);
            // A project counts as open while its document is shown.
            if (app->GetArchitectureDocument()) folders.openProject = app->GetProjectFolder();
        }
    return folders;
}

Zam_CDlgImportVmo3::Zam_CDlgImportVmo3(Folders folders, QWidget* parent)
    : QDialog(parent), m_folders(std::move(folders)) {
    setObjectName("ImportVmo3");
    setWindowTitle("Import Velmora 3 project");
    const std::string ini = plat::paths::Join(m_folders.settings, "KOB.INI");
    // Takes the file in whatever case its name has on disk, and the plain name if none is found.
    m_iniPath = plat::paths::FindNoCase(ini).value_or(ini);
    // An empty result shows the notice at the top of the dialog and disables OK.
    m_converter = zam_import::FindConverter(m_folders.bin);
    // Without an application this returns false before a progress frame is made, and
    // StartConversion then reports the failed start.
    m_start = [](Zam_CThreadImportVmo3::Settings settings) {
        CZamApp* app = Zam_GetApp();
        return app && zam_import::StartConversion(std::move(settings), std::make_shared<Zam_CImportFrame>(*app));
    };
    // A cancelled choice gives an empty string, which both Browse handlers take as "leave the
    // field alone".
    m_choose = [this](const std::string& title, const std::string& start) {
        Zam_CDirDialog chooser(title, this);
        chooser.m_strInitDir = start;
        return chooser.DoBrowse() ? chooser.m_strPath : std::string();
    };

    auto* layout = new QVBoxLayout(this);
    m_notAvailable = new QLabel(zam_import::kConverterNotAvailable, this);
    m_notAvailable->setObjectName("notAvailable");
    m_notAvailable->setStyleSheet("color: #b00000; font-weight: bold;");
    m_notAvailable->setWordWrap(true);
    layout->addWidget(m_notAvailable);

    auto* paths = new QGridLayout;
    m_libFolderEdit = AddEdit(paths, 0, "Velmora 3 &Library Folder:", "libFolder", this);
    QPushButton* browseLibrary = new QPushButton("&Browse...", this);
    browseLibrary->setObjectName("browseLibrary");
    // Keeps Enter on the OK button even while Browse has the focus.
    browseLibrary->setAutoDefault(false);
    paths->addWidget(browseLibrary, 0, 2);
    m_projectPathEdit = AddEdit(paths, 1, "&Velmora 3 project to import:", "projectPath", this);
    QPushButton* browseProject = new QPushButton("B&rowse...", this);
    browseProject->setObjectName("browseProject");
    browseProject->setAutoDefault(false);
    paths->addWidget(browseProject, 1, 2);
    layout->addLayout(paths);

    auto* groups = new QHBoxLayout;
    // The identification of one resource: its name, comment and number.
    auto identification = [&](const char* title, const char* prefix, QLineEdit*& name, QLineEdit*& comment,
                              QSpinBox*& number) {
        // The last three parameters are references to the member pointers, so each call fills its
        // own set. The prefix keeps the object names apart: "lib" gives "libResourceName", "prj"
        // gives "prjResourceName".
        auto* group = new QGroupBox(title, this);
        auto* grid = new QGridLayout(group);
        const std::string p = prefix;
        name = AddEdit(grid, 0, "Resource name:", (p + "ResourceName").c_str(), group);
        comment = AddEdit(grid, 1, "Comment:", (p + "Comment").c_str(), group);
        number = AddNumber(grid, 2, (p + "ResourceNumber").c_str(), group);
        // The name cannot be typed here; the project's name is derived from the project path.
        name->setReadOnly(true);
        groups->addWidget(group);
    };
    identification("Identification in Velmora 5 Library", "lib", m_libNameEdit, m_libCommentEdit, m_libNumber);
    identification("Identification in Velmora 5 Project", "prj", m_prjNameEdit, m_prjCommentEdit, m_prjNumber);
    layout->addLayout(groups);

    auto* targetRow = new QGridLayout;
    m_target = new QComboBox(this);
    m_target->setObjectName("targetName");
    m_target->setEditable(true);
    // A typed name stays plain text. If it became an entry, that entry would carry no index into
    // m_options.
    m_target->setInsertPolicy(QComboBox::NoInsert);
    auto* targetLabel = new QLabel("&Target name:", this);
    targetLabel->setBuddy(m_target);
    targetRow->addWidget(targetLabel, 0, 0);
    targetRow->addWidget(m_target, 0, 1, 1, 2);
    m_version3 = new QRadioButton("Velmora 3", this);
    m_version3->setObjectName("version3");
    m_version5 = new QRadioButton("Velmora 5", this);
    m_version5->setObjectName("version5");
    m_intel = new QRadioButton("Intel", this);
    m_intel->setObjectName("intel");
    m_motorola = new QRadioButton("Motorola", this);
    m_motorola->setObjectName("motorola");
    // Adding the radio buttons to a group box's layout makes that box their parent. Exclusivity
    // works among buttons of one parent, so version and type become two independent pairs.
    auto* version = new QGroupBox("Target version", this);
    auto* versionRow = new QHBoxLayout(version);
    versionRow->addWidget(m_version3);
    versionRow->addWidget(m_version5);
    auto* type = new QGroupBox("Target type", this);
    auto* typeRow = new QHBoxLayout(type);
    typeRow->addWidget(m_intel);
    typeRow->addWidget(m_motorola);
    targetRow->addWidget(version, 1, 0, 1, 2);
    targetRow->addWidget(type, 1, 2);
    layout->addLayout(targetRow);

    auto* buttons = new QHBoxLayout;
    QPushButton* help = Zam_AddRowButton(this, buttons, "&Help", "help");
    help->setEnabled(false);
    help->setToolTip("Help is not available in this installation.");
    buttons->addStretch(1);
    m_ok = Zam_AddRowButton(this, buttons, "OK", "ok");
    m_ok->setDefault(true);
    QPushButton* cancel = Zam_AddRowButton(this, buttons, "Cancel", "cancel");
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &Zam_CDlgImportVmo3::accept);
    connect(cancel, &QPushButton::clicked, this, &Zam_CDlgImportVmo3::reject);
    connect(browseLibrary, &QPushButton::clicked, this, &Zam_CDlgImportVmo3::OnBrowseLibrary);
    connect(browseProject, &QPushButton::clicked, this, &Zam_CDlgImportVmo3::OnBrowseProject);
    // textEdited comes only from the user's typing, not from setText, so filling the field in
    // UpdateData does not set the flag. The flag stops RereadPaths from replacing what was typed.
    connect(m_libFolderEdit, &QLineEdit::textEdited, this, [this] { m_libFolderEdited = true; });
    connect(m_projectPathEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The resource name follows the path as it is typed.
        m_projectPathEdited = true;
        std::string path = text.toStdString();
        // Text without a separator leaves the name as it was. Only the widget changes here; the
        // member follows at the next UpdateData(true).
        if (HasSeparator(path)) m_prjNameEdit->setText(QString::fromStdString(zam_import::DeriveResourceName(path)));
    });
    // clicked is not emitted by setChecked, so reading the initial settings does not run the
    // handler.
    for (QRadioButton* button : {m_version3, m_version5})
        connect(button, &QRadioButton::clicked, this, &Zam_CDlgImportVmo3::OnVersionChanged);
    // Emitted for a choice by the user, not for setCurrentIndex, so filling the list does not run
    // the handler either.
    connect(m_target, &QComboBox::activated, this, &Zam_CDlgImportVmo3::OnTargetChanged);

    // Needs the INI path and every widget above, since it reads the one and fills the others.
    ReadInitialSettings();
    m_notAvailable->setVisible(m_converter.empty());
    m_ok->setEnabled(!m_converter.empty());
}

Zam_CDlgImportVmo3::~Zam_CDlgImportVmo3() = default;

std::string Zam_CDlgImportVmo3::ReadIni(const char* section, const char* key, const std::string& def) const {
    return profile::GetString(m_iniPath, section, key, def);
}

bool Zam_CDlgImportVmo3::WriteIni(const char* section, const char* key, const std::string& value) const {
    return profile::WriteString(m_iniPath, section, key, value);
}

// Version 3 is also the answer when neither button is checked.
bool Zam_CDlgImportVmo3::IsVersion3() const { return !m_version5->isChecked(); }

// Later steps override earlier ones. The target name comes from the Import section, gives way to
// the version 5 default if that version is stored, then to a differing entry of the options
// section, and last to the vendor name.
void Zam_CDlgImportVmo3::ReadInitialSettings() {
    m_intel->setChecked(true);
    m_version3->setChecked(true);
    // An empty value leaves the field as it is.
    auto take = [](std::string& field, const std::string& value) {
        if (!value.empty()) field = value;
    };
    take(m_libComment, ReadIni(kCommandLineArg, "CommentOfResLib", "Velmora 3 Library"));
    take(m_prjComment, ReadIni(kCommandLineArg, "CommentOfResPrj", "Velmora 3 Project"));
    take(m_targetName, ReadIni(kImport, "Target", kTarget3));
    // The INI file holds the installation folder while the dialog shows the library folder;
    // SaveSettings converts it back.
    if (const std::string folder = ReadIni(kDependencies, "Folder", kVmo3DefaultFolder); !folder.empty())
        m_libFolder = zam_import::LibraryFolderOf(folder);
    if (const std::string path = ReadIni(kCommandLineArg, "Vmo3PrjPath", ""); !path.empty()) m_projectPath = path;
    DeriveNames();
    const std::string libTemplate = ReadIni(kImport, "LibraryNameTemplate", "");
    const std::string prjTemplate = ReadIni(kImport, "ProjectNameTemplate", "");
    // The result is "0" if the key is not found, "TRUE" if the value normalises to that, "FALSE"
    // if it is empty, and otherwise the text as read.
    std::string override = "0";
    if (const auto read = profile::Find(m_iniPath, kImport, "MVBImportOverride")) {
        if (zam_import::NormalisedOverride(*read) == "TRUE")
            override = "TRUE";
        else
            override = read->empty() ? "FALSE" : *read;
    }
    // Option 0 stands for the values of the Import section. AddOptions compares the section's
    // entries with it, and SaveSettings writes the front option back there.
    m_options.push_back({m_targetName, prjTemplate, libTemplate, override});
    AddComboItem(0, true);
    TakeOption(0);

    // Text that is no number gives 0, which the number box shows as 1; the member takes the
    // corrected value when OK saves the widgets.
    m_prjResourceNumber = std::atoi(ReadIni(kCommandLineArg, "ResNumberPrj", "1").c_str());
    m_libResourceNumber = std::atoi(ReadIni(kCommandLineArg, "ResNumberLib", "1").c_str());
    if (ReadIni(kCommandLineArg, "TargetType", "0") == "1") m_motorola->setChecked(true);
    if (ReadIni(kCommandLineArg, "TargetVersion", "0") == "1") {
        // Checking this button unchecks Version 3, so IsVersion3 already answers for the stored
        // version below.
        m_version5->setChecked(true);
        m_targetName = kTarget5;
        m_optionsSection = kOptions5;
    } else {
        m_optionsSection = kOptions3;
    }
    // With an empty options section the list keeps the single entry made above.
    if (!profile::SectionEntries(m_iniPath, m_optionsSection).empty()) AddOptions(true);

    if (ReadIni(kImport, "Tollvane", "0") == "1") {
        // In this mode the name can no longer be typed, and a change of version only swaps the two
        // vendor names.
        m_vendorMode = true;
        m_motorola->setChecked(true);
        m_targetName = IsVersion3() ? kVendorTarget3 : kVendorTarget5;
        m_target->lineEdit()->setReadOnly(true);
    }
    UpdateData(false);
    m_initialising = false;
}

void Zam_CDlgImportVmo3::AddComboItem(size_t option, bool select) {
    // The entries stay in text order, without regard to case.
    const QString text = QString::fromStdString(m_options[option].name);
    // Stops behind entries that compare equal, so a repeated name lands after the earlier one:
    // adding "Beta" to "ALPHA", "beta" gives row 2.
    int at = 0;
    while (at < m_target->count() && m_target->itemText(at).compare(text, Qt::CaseInsensitive) <= 0) ++at;
    // The entry stores its index in m_options rather than its row, because sorting makes the two
    // differ.
    m_target->insertItem(at, text, QVariant::fromValue<qulonglong>(option));
    if (select) m_target->setCurrentIndex(at);
}

// Changes only the members; the caller shows the name with UpdateData(false).
void Zam_CDlgImportVmo3::TakeOption(size_t option) {
    m_targetName = m_options[option].name;
    m_selPrjTemplate = m_options[option].projectTemplate;
    m_selLibTemplate = m_options[option].libraryTemplate;
    m_selMvbOverride = m_options[option].override;
}

// Every four values of the section make one option; the first that equals
// the first item selects that item, the first that differs takes its place
// in the list and is selected; later ones are only listed.
void Zam_CDlgImportVmo3::AddOptions(bool initialising) {
    // For example, with A as first item and B, A, C in the section, B takes A's place and is
    // selected, the second A is not listed, and C is added. The list then shows B and C, while
    // m_options holds A, B, A, C: an option is stored even when it is not listed, and the entries'
    // indexes count it.
    bool selected = false;
    for (const zam_import::TargetOption& option : zam_import::ReadTargetOptions(m_iniPath, m_optionsSection)) {
        const bool equal = !m_options.empty() && option == m_options.front();
        m_options.push_back(option);
        const size_t added = m_options.size() - 1;
        if (equal && !selected) {
            // Searched by stored index, not by row, since sorting may have put option 0 anywhere.
            const int first = m_target->findData(QVariant::fromValue<qulonglong>(0));
            if (first >= 0) m_target->setCurrentIndex(first);
            m_targetName = m_options.front().name;
            m_selPrjTemplate = m_options.front().projectTemplate;
            m_selLibTemplate = m_options.front().libraryTemplate;
            m_selMvbOverride = m_options.front().override;
            selected = true;
        } else if (!selected) {
            if (initialising) {
                if (const int first = m_target->findData(QVariant::fromValue<qulonglong>(0)); first >= 0)
                    m_target->removeItem(first);
            } else {
                m_target->clear();
            }
            AddComboItem(added, true);
            TakeOption(added);
            selected = true;
        } else if (!equal) {
            AddComboItem(added, false);
        }
    }
}

// Reads again only the paths the user has neither typed nor browsed for. DeriveNames rewrites all
// the widgets, so the caller must have saved them first.
void Zam_CDlgImportVmo3::RereadPaths() {
    if (!m_libFolderEdited)
        if (const std::string folder = ReadIni(kDependencies, "Folder", kVmo3DefaultFolder); !folder.empty())
            m_libFolder = zam_import::LibraryFolderOf(folder);
    if (!m_projectPathEdited) {
        if (const std::string path = ReadIni(kCommandLineArg, "Vmo3PrjPath", ""); !path.empty()) m_projectPath = path;
        DeriveNames();
    }
}

void Zam_CDlgImportVmo3::OnVersionChanged() {
    // Saves what the user typed, because the fields are all written again below.
    UpdateData(true);
    const bool version3 = IsVersion3();
    if (m_vendorMode) {
        m_targetName = version3 ? kVendorTarget3 : kVendorTarget5;
        UpdateData(false);
        return;
    }
    m_targetName = version3 ? kTarget3 : kTarget5;
    m_optionsSection = version3 ? kOptions3 : kOptions5;
    // Both are emptied together; an entry left behind would point at an option that is gone.
    m_target->clear();
    m_options.clear();
    RereadPaths();
    m_selLibTemplate = ReadIni(kImport, "LibraryNameTemplate", "");
    m_selPrjTemplate = ReadIni(kImport, "ProjectNameTemplate", "");
    // The value is kept in normalised form here, whereas the initial reading keeps text other than
    // TRUE as it stands.
    m_selMvbOverride = zam_import::NormalisedOverride(ReadIni(kImport, "MVBImportOverride", version3 ? "" : "x"));
    // If the section is empty, the list and m_options both stay empty and the default name stands
    // alone in the edit field. SaveSettings then leaves the stored templates and override
    // untouched.
    if (!profile::SectionEntries(m_iniPath, m_optionsSection).empty()) {
        m_options.push_back({m_targetName, m_selPrjTemplate, m_selLibTemplate, m_selMvbOverride});
        AddComboItem(0, true);
        AddOptions(false);
    }
    UpdateData(false);
}

void Zam_CDlgImportVmo3::OnTargetChanged(int index) {
    UpdateData(true);
    RereadPaths();
    const QVariant data = m_target->itemData(index);
    if (!ReadIni(m_optionsSection.c_str(), "TargetName", m_targetName).empty() && data.isValid()) {
        // The position stored with the entry picks the option; the row passed in may be a
        // different number.
        const size_t option = data.value<qulonglong>();
        if (option < m_options.size()) {
            TakeOption(option);
            m_targetName = m_target->itemText(index).toStdString();
        }
    }
    UpdateData(false);
}

void Zam_CDlgImportVmo3::OnBrowseLibrary() {
    // Needed even though only one path changes, since UpdateData(false) at the end would otherwise
    // undo unsaved typing in the other fields.
    UpdateData(true);
    std::string chosen = m_choose ? m_choose(kChooseLibrary, m_libFolder) : std::string();
    if (chosen.empty()) return;
    // The added separator follows the style of the path: "C:\VMO" gets a backslash, "/opt/vmo" a
    // slash.
    if (!EndsWithSeparator(chosen)) chosen += chosen.find('\\') != std::string::npos ? '\\' : '/';
    m_libFolder = chosen;
    // Set by hand, because setText does not emit textEdited.
    m_libFolderEdited = true;
    UpdateData(false);
}

void Zam_CDlgImportVmo3::OnBrowseProject() {
    UpdateData(true);
    const std::string chosen = m_choose ? m_choose(kChooseProject, m_projectPath) : std::string();
    if (chosen.empty()) return;
    m_projectPath = chosen;
    m_projectPathEdited = true;
    // Also shows the chosen path, as it ends by writing all members to the widgets.
    DeriveNames();
}

// A path without a separator keeps the present name, but the widgets are refreshed in either case.
void Zam_CDlgImportVmo3::DeriveNames() {
    if (HasSeparator(m_projectPath)) m_prjResourceName = zam_import::DeriveResourceName(m_projectPath);
    UpdateData(false);
}

// True copies widgets to members, false copies members to widgets. The radio buttons are not
// covered and are read directly where they matter; the selected templates and override have no
// widget at all.
void Zam_CDlgImportVmo3::UpdateData(bool save) {
    if (save) {
        m_libComment = m_libCommentEdit->text().toStdString();
        m_prjComment = m_prjCommentEdit->text().toStdString();
        m_libResourceName = m_libNameEdit->text().toStdString();
        m_prjResourceName = m_prjNameEdit->text().toStdString();
        m_libResourceNumber = m_libNumber->value();
        m_prjResourceNumber = m_prjNumber->value();
        m_targetName = m_target->currentText().toStdString();
        m_libFolder = m_libFolderEdit->text().toStdString();
        m_projectPath = m_projectPathEdit->text().toStdString();
        return;
    }
    m_libCommentEdit->setText(QString::fromStdString(m_libComment));
    m_prjCommentEdit->setText(QString::fromStdString(m_prjComment));
    m_libNameEdit->setText(QString::fromStdString(m_libResourceName));
    m_prjNameEdit->setText(QString::fromStdString(m_prjResourceName));
    m_libNumber->setValue(m_libResourceNumber);
    m_prjNumber->setValue(m_prjResourceNumber);
    m_target->setEditText(QString::fromStdString(m_targetName));
    m_libFolderEdit->setText(QString::fromStdString(m_libFolder));
    m_projectPathEdit->setText(QString::fromStdString(m_projectPath));
}

// Goes through all the writes even after one fails, because &= does not cut the evaluation short;
// the result is true only if every one succeeded.
bool Zam_CDlgImportVmo3::SaveSettings() {
    bool written = true;
    // From here on the member holds the installation folder, the form the converter's settings
    // also take.
    m_libFolder = zam_import::InstallationFolderOf(m_libFolder);
    written &= WriteIni(kDependencies, "Folder", m_libFolder);
    written &= WriteIni(kImport, "Target", m_targetName);
    // A first option without templates is dropped when others follow it, so the next one supplies
    // the templates and override written below. With entries 0, 1 and 2, entry 0 disappears and
    // the others become 0 and 1.
    if (m_options.size() > 1 && m_options.front().libraryTemplate.empty() &&
        m_options.front().projectTemplate.empty()) {
        m_options.erase(m_options.begin());
        // The list's entries follow the options they show.
        for (int i = m_target->count() - 1; i >= 0; --i) {
            const qulonglong option = m_target->itemData(i).value<qulonglong>();
            if (option == 0)
                m_target->removeItem(i);
            else
                m_target->setItemData(i, QVariant::fromValue<qulonglong>(option - 1));
        }
    }
    if (!m_options.empty()) {
        written &= WriteIni(kImport, "LibraryNameTemplate", m_options.front().libraryTemplate);
        written &= WriteIni(kImport, "ProjectNameTemplate", m_options.front().projectTemplate);
        written &= WriteIni(kImport, "MVBImportOverride", m_options.front().override);
    }
    const auto number = [](int value) { return std::to_string(value); };
    written &= WriteIni(kCommandLineArg, "Vmo3PrjPath", m_projectPath);
    written &= WriteIni(kCommandLineArg, "NameOfResPrj", m_prjResourceName);
    written &= WriteIni(kCommandLineArg, "CommentOfResPrj", m_prjComment);
    written &= WriteIni(kCommandLineArg, "ResNumberPrj", number(m_prjResourceNumber));
    written &= WriteIni(kCommandLineArg, "NameOfResLib", m_libResourceName);
    written &= WriteIni(kCommandLineArg, "CommentOfResLib", m_libComment);
    written &= WriteIni(kCommandLineArg, "ResNumberLib", number(m_libResourceNumber));
    // The codes match ReadInitialSettings: "1" means Motorola here and version 5 in the next line,
    // "0" the other choice.
    written &= WriteIni(kCommandLineArg, "TargetType", m_motorola->isChecked() ? "1" : "0");
    written &= WriteIni(kCommandLineArg, "TargetVersion", IsVersion3() ? "0" : "1");
    return written;
}

void Zam_CDlgImportVmo3::StartConversion(const std::string& projectFolder, bool create) {
    if (create) {
        std::error_code ec;
        fs::create_directories(projectFolder, ec);
        // The test is whether the folder is there now, so one that already existed passes as well.
        if (!fs::is_directory(projectFolder, ec)) {
            Tell(std::string(kCannotCreate) + "\n" + projectFolder);
            return;
        }
    }
    // The settings are the converter's input: a failed write does not stop
    // the start.
    SaveSettings();
    // Checked only when a template is selected. The first file not found ends the attempt with a
    // message; the project folder and the saved settings remain as they are by then.
    if (!m_selPrjTemplate.empty() || !m_selLibTemplate.empty()) {
        const std::string files[] = {
            plat::paths::Join(m_folders.bin, m_targetName + ".MVB"),
            plat::paths::Join(plat::paths::Join(m_folders.templates, m_selPrjTemplate), "PRJLIBRARY.MDB"),
            plat::paths::Join(plat::paths::Join(m_folders.templates, m_selLibTemplate), "PRJLIBRARY.MDB"),
        };
        for (const std::string& file : files)
            if (!plat::paths::FindNoCase(file)) {
                std::string text = kFileNotFound;
                text.replace(text.find("%s"), 2, file);
                Tell(text);
                return;
            }
    }
    Zam_CThreadImportVmo3::Settings settings;
    settings.converter = m_converter;
    // Relies on SaveSettings having run, which turned the library folder into the installation
    // folder.
    settings.workbenchFolder = m_libFolder;
    settings.exportFolder = m_projectPath;
    settings.projectName = m_prjResourceName;
    settings.libraryFileName = m_libResourceName;
    settings.targetName = m_targetName;
    settings.libraryFolder = m_folders.projects;
    settings.templateFolder = m_folders.templates;
    settings.projectTemplate = m_selPrjTemplate;
    settings.libraryTemplate = m_selLibTemplate;
    settings.option = m_selMvbOverride;
    // A missing start function and one that returns false give the same message.
    if (!m_start || !m_start(std::move(settings))) Tell(kThreadFailed);
}

void Zam_CDlgImportVmo3::accept() {
    // The dialog closes after OK in every case, also after a message.
    OnOk();
    QDialog::accept();
}

// The checks run in a fixed order, and the first that fails shows its message and returns, after
// which accept closes the dialog.
void Zam_CDlgImportVmo3::OnOk() {
    UpdateData(true);
    if (m_converter.empty()) {
        Tell(zam_import::kConverterNotAvailable);
        return;
    }
    if (m_libFolder.empty() || !plat::paths::IsDirectory(m_libFolder)) {
        Tell(zam_import::kInvalidWorkbench);
        return;
    }
    // A second try at deriving the name from the path; if it is still empty, the path does not
    // name a project.
    if (m_prjResourceName.empty()) DeriveNames();
    if (m_prjResourceName.empty()) {
        Tell(zam_import::kInvalidProject);
        return;
    }
    // The name is known not to be empty here, so front is valid. The cast is needed because
    // isalpha is undefined for negative char values.
    if (!std::isalpha(static_cast<unsigned char>(m_prjResourceName.front()))) {
        Tell(kMustBeginWithLetter);
        return;
    }
    // A project named PUMP goes to the folder PUMP_APL below the projects folder.
    const std::string folder = plat::paths::Join(m_folders.projects, m_prjResourceName + "_APL");
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        StartConversion(folder, true);
        return;
    }
    switch (usermsg::MessageBox(std::string(kReplaceFolder) + "\n" + folder, "Velmora",
                                usermsg::MB_YESNOCANCEL | usermsg::MB_ICONQUESTION)) {
        case usermsg::IDYES:
            // Has to precede DeleteContents, which cannot be undone.
            if (!m_folders.openProject.empty() && m_folders.openProject.find(m_prjResourceName) != std::string::npos) {
                Tell(kAlreadyOpen);
                return;
            }
            DeleteContents(folder);
            StartConversion(folder, true);
            return;
        case usermsg::IDNO:
            // Queued rather than called, so OnOk and accept finish before the next dialog opens.
            // Nothing is saved on this path, so that dialog starts from the stored settings again.
            if (m_reopen) QTimer::singleShot(0, m_reopen);
            return;
        // Cancel leaves the existing folder alone and starts nothing.
        default:
            return;
    }
}

// Refuses while debugging, while the toolchain's thread runs and while an earlier conversion is
// still going.
bool Zam_CanImportVmo3(CZamApp& app) {
    // A locked workbench (a project only read) makes no new project.
    return app.GetDebugState() == 0 && Tov_IsThreadRunning() == 0 && !zam_import::IsConversionRunning() &&
           !app.IsWorkbenchLocked();
}

void Zam_ImportVmo3Command(CZamApp& app) {
    // Tested here too because a reopened dialog comes through this function from a timer, when the
    // state may have changed.
    if (!Zam_CanImportVmo3(app)) return;
    // Each step up to the dialog can call the import off: the editors may refuse to close, and a
    // save that returns 0 ends the command with the project still open.
    if (!app.CloseEditorsToChangeProject("import a Velmora 3 project")) return;
    if (app.GetOpenProject()) {
        if (app.SaveBeforeImport() == 0) return;
        app.CloseAllDocuments();
    }
    // The folders are read after the closing above, so they describe the workbench as it is when
    // the dialog opens.
    Zam_CDlgImportVmo3 dialog(Zam_CDlgImportVmo3::WorkbenchFolders());
    // The function holds the application by reference and does not use this dialog, so it can
    // still run once the dialog is gone.
    dialog.SetReopen([&app] { Zam_ImportVmo3Command(app); });
    dialog.exec();
}
