/*
 * Runs the New Project/Library dialog and the checks behind it. The constructor fills the fields
 * from the proposed texts, and GetTexts reads them back. accept passes those texts through
 * Zam_CheckNewProjectFields, which stops at the first problem, then creates a missing location,
 * and only then lets the dialog close. A failure in either step goes to Refuse, which shows the
 * text and moves the focus to the field concerned. The checks are free functions that need no
 * dialog, and they look at the file system afresh on each call.
 */
#include "workbench/shell/Zam_CDlgNewProject.h"
#include "platform/codepage/QtEditGuard.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

#include <unistd.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CDlgNameError.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_QtText.h"

namespace paths = plat::paths;
namespace usermsg = plat::usermsg;

namespace {

using namespace zam_qttext;

// The project database inside `folder`, whatever the case of its name.
bool HoldsDatabase(const std::string& folder) {
    std::error_code error;
    // With the error_code overload a folder that cannot be opened yields an end iterator, so it
    // counts as holding no database.
    for (const auto& entry : std::filesystem::directory_iterator(paths::ToNative(folder), error)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (name == "prjlibrary.mdb" && entry.is_regular_file(error)) return true;
    }
    return false;
}

// The description of each template shipped with the workbench; it is the
// comment a new project starts with.
constexpr std::pair<const char*, const char*> kTemplateDescriptions[] = {
    {"prjmonoresource", "Project 1 configuration, 1 resource"},
    {"prjmultiresource", "Project 2 configurations, 2 resources"},
    {"libmonoresource", "Library 1 configuration, 1 resource"},
    {"libmultiresource", "Library 2 configurations, 2 resources"},
    {"emptyprjmonoresource", "Project 1 configuration, 1 resource, user target"},
    {"emptyprjmultiresource", "Project 2 configurations, 2 resources, user target"},
    {"emptylibmonoresource", "Library 1 configuration, 1 resource, user target"},
    {"emptylibmultiresource", "Library 2 configurations, 2 resources, user target"},
    {"prjvelmora3", "Project with one Velmora 3 configuration"},
};

// The text of the system's error `code` ("Permission denied").
std::string ErrorText(int code) { return std::strerror(code); }

// Why no folder can be created in the existing `folder` (empty when one
// can).
std::string CreationRefusal(const std::string& folder) {
    // Making an entry in a folder takes both write and search permission, hence the two bits.
    // errno is read at once, before another call can change it.
    if (::access(paths::ToNative(folder).c_str(), W_OK | X_OK) == 0) return {};
    return ErrorText(errno);
}

// Why `location` cannot hold a new project folder (empty when it can): it
// is an existing folder in which a folder can be created, or a folder that
// can be made in its nearest existing parent.
std::string LocationRefusal(const std::string& location) {
    const std::string quoted = "\"" + location + "\"";
    if (paths::Exists(location)) {
        if (!paths::IsDirectory(location)) return "The location " + quoted + " is a file, not a folder.";
        if (std::string why = CreationRefusal(location); !why.empty())
            return "No folder can be created in " + quoted + ": " + why + ".";
        return {};
    }
    // The nearest parent that exists must be a folder that takes new ones.
    std::filesystem::path parent = std::filesystem::path(paths::ToNative(location)).parent_path();
    std::error_code error;
    // Climbs from the location to the first ancestor that exists: for /home/u/new/sub with only
    // /home/u present, it passes /home/u/new and stops at /home/u. symlink_status does not follow
    // links, so a dangling link also stops the climb instead of being passed over. The root is its
    // own parent, which ends the loop.
    while (!parent.empty() && !std::filesystem::exists(std::filesystem::symlink_status(parent, error)) &&
           parent != parent.parent_path())
        parent = parent.parent_path();
    const std::string existing = parent.string();
    if (!paths::IsDirectory(existing))
        return "The location " + quoted + " cannot be made: \"" + existing + "\" is a file, not a folder.";
    if (std::string why = CreationRefusal(existing); !why.empty())
        return "The location " + quoted + " cannot be made: no folder can be created in \"" + existing + "\" (" +
               why + ").";
    return {};
}

}  // namespace

std::vector<std::string> Zam_ListProjectTemplates(const std::string& templatesFolder) {
    std::vector<std::string> names;
    if (templatesFolder.empty()) return names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(paths::ToNative(templatesFolder), error)) {
        if (!entry.is_directory(error)) continue;
        if (HoldsDatabase(entry.path().string())) names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so sorting keeps the order of the combo box stable.
    // The comparison is by byte, which puts upper case before lower case.
    std::sort(names.begin(), names.end());
    return names;
}

// The checks run in order, and the first that fails decides the text and the field. Later ones
// build on earlier ones: LocationRefusal is given a full path, and the last check joins a parent
// and a name that have already passed. An empty text in the result means that everything passed.
Zam_NewProjectRefusal Zam_CheckNewProjectFields(const Zam_NewProjectTexts& texts,
                                                const std::string& templatesFolder) {
    using Field = Zam_ENewProjectField;
    if (texts.name.empty()) return {Zam_GetDocString(ZAM_IDS_PROJECT_NAME_EMPTY), Field::Name};
    // "." and ".." stand for folders that already exist, not for a new one, so they are refused by
    // name.
    if (!paths::JoinName("/", texts.name) || texts.name == "." || texts.name == "..")
        return {"\"" + texts.name + "\" cannot be the name of a project: it must be usable as a folder name.",
                Field::Name};
    // A name that opening or renaming the project would refuse is refused now.
    CZamApp* app = Zam_GetApp();
    Zam_CProjectStructure* structure = app ? app->GetProjectStructure() : nullptr;
    if (std::string refused = Zam_ProjectNameRefusal(texts.name, structure ? &structure->GetErrorReporter() : nullptr);
        !refused.empty())
        return {refused + ".", Field::Name};
    if (texts.parentFolder.empty()) return {"Choose the folder that the new project goes in.", Field::Location};
    if (!std::filesystem::path(paths::ToNative(texts.parentFolder)).is_absolute())
        return {"The location \"" + texts.parentFolder + "\" must be a full path.", Field::Location};
    if (std::string refused = LocationRefusal(texts.parentFolder); !refused.empty()) return {refused, Field::Location};
    // The list is read again here, so a template folder that vanished while the dialog was open is
    // refused.
    const std::vector<std::string> templates = Zam_ListProjectTemplates(templatesFolder);
    if (texts.templateName.empty()) return {"Choose the template of the new project.", Field::Template};
    if (std::find(templates.begin(), templates.end(), texts.templateName) == templates.end())
        return {"\"" + texts.templateName + "\" is not a template of this installation.", Field::Template};
    const std::string folder = paths::Join(texts.parentFolder, texts.name);
    // The name is given as the field to mend, since another name in the same location resolves the
    // clash.
    if (paths::Exists(folder)) return {Zam_GetDocString(ZAM_IDS_PROJECT_FOLDER_EXISTS), Field::Name};
    return {};
}

std::string Zam_CheckNewProject(const Zam_NewProjectTexts& texts, const std::string& templatesFolder) {
    return Zam_CheckNewProjectFields(texts, templatesFolder).text;
}

std::string Zam_MakeNewProjectLocation(const std::string& parentFolder) {
    if (paths::IsDirectory(parentFolder)) return {};
    std::error_code error;
    std::filesystem::create_directories(paths::ToNative(parentFolder), error);
    // The outcome is judged by whether the folder is there, not by the error code, so a folder
    // that something else made in the meantime counts as success.
    if (paths::IsDirectory(parentFolder)) return {};
    return "The location \"" + parentFolder + "\" cannot be made: " +
           (error ? error.message() : std::string("it is not a folder")) + ".";
}

Zam_CDlgNewProject::Zam_CDlgNewProject(const Zam_NewProjectTexts& texts, const std::string& projectsFolder,
                                       const std::string& templatesFolder, QWidget* parent)
    : QDialog(parent), m_strTemplatesFolder(templatesFolder) {
    setWindowTitle(QStringLiteral("New Project/Library"));
    setObjectName(QStringLiteral("NewProjectDialog"));
    auto* form = new QFormLayout(this);

    const std::string location = texts.parentFolder.empty() ? projectsFolder : texts.parentFolder;
    std::string name = texts.name;
    // Proposes the first free name: with Project1 and Project2 present in the location it gives
    // Project3. Without a location there is nothing to compare with, and Project1 is taken. If all
    // 999 names are in use, the field stays empty. A name given in texts skips the loop.
    for (int n = 1; name.empty() && n < 1000; ++n) {
        const std::string candidate = "Project" + std::to_string(n);
        if (location.empty() || !paths::Exists(paths::Join(location, candidate))) name = candidate;
    }
    m_pName = new QLineEdit(Q(name), this);
    m_pName->setObjectName(QStringLiteral("name"));
    m_pLocation = new QLineEdit(Q(location), this);
    m_pLocation->setObjectName(QStringLiteral("location"));
    m_pBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    m_pBrowse->setObjectName(QStringLiteral("browseLocation"));
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(m_pLocation, 1);
    locationRow->addWidget(m_pBrowse);
    // The comment goes through Db here and through DbBytes in GetTexts, while the other fields use
    // Q and toStdString; the two directions must stay paired.
    m_pComment = new QLineEdit(zam_qttext::Db(texts.comment), this);  // the project's comment: a database text
    plat::codepage::Guard(m_pComment);
    m_pComment->setObjectName(QStringLiteral("comment"));
    m_pTemplate = new QComboBox(this);
    m_pTemplate->setObjectName(QStringLiteral("template"));
    for (const std::string& templ : Zam_ListProjectTemplates(templatesFolder)) m_pTemplate->addItem(Q(templ));
    if (!texts.templateName.empty()) {
        const int at = m_pTemplate->findText(Q(texts.templateName));
        if (at >= 0) m_pTemplate->setCurrentIndex(at);
    } else {
        // The one-resource project template before any other.
        const int at = m_pTemplate->findText(QStringLiteral("prjmonoresource"), Qt::MatchStartsWith);
        if (at >= 0) m_pTemplate->setCurrentIndex(at);
    }
    // Called once by hand, because the signal is connected only afterwards. It needs m_pComment
    // and the selected template to be in place.
    FollowTemplate();
    connect(m_pTemplate, &QComboBox::currentTextChanged, this, &Zam_CDlgNewProject::FollowTemplate);
    m_pError = new QLabel(this);
    m_pError->setObjectName(QStringLiteral("error"));
    m_pError->setWordWrap(true);
    m_pError->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_pError->hide();

    form->addRow(QStringLiteral("&Name:"), m_pName);
    auto* locationLabel = new QLabel(QStringLiteral("&Location:"), this);
    locationLabel->setBuddy(m_pLocation);
    form->addRow(locationLabel, locationRow);
    form->addRow(QStringLiteral("&Comment:"), m_pComment);
    form->addRow(QStringLiteral("&Template:"), m_pTemplate);
    form->addRow(m_pError);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pBrowse, &QPushButton::clicked, this, [this] {
        const QString chosen = ChooseFolder(m_pLocation->text());
        if (!chosen.isEmpty()) m_pLocation->setText(chosen);
    });
    if (m_pTemplate->count() == 0) ShowError(QStringLiteral("The installation has no project template."));
    setMinimumWidth(480);
}

// Name and location lose their surrounding blanks, so a name made of blanks only is refused as
// empty; the comment is kept as typed.
Zam_NewProjectTexts Zam_CDlgNewProject::GetTexts() const {
    Zam_NewProjectTexts texts;
    texts.name = m_pName->text().trimmed().toStdString();
    texts.parentFolder = m_pLocation->text().trimmed().toStdString();
    texts.comment = zam_qttext::DbBytes(m_pComment->text());
    texts.templateName = m_pTemplate->currentText().toStdString();
    return texts;
}

QString Zam_CDlgNewProject::GetError() const { return m_pError->isHidden() ? QString() : m_pError->text(); }

void Zam_CDlgNewProject::FollowTemplate() {
    // A comment the user typed stays; an empty one or a template's
    // description becomes the description of the chosen template.
    const QString comment = m_pComment->text();
    bool isDescription = comment.isEmpty();
    QString description;
    // The whole table is walked because the comment and the template may match different rows.
    // With "Library 1 configuration, 1 resource" in the field, choosing prjmultiresource replaces
    // it by "Project 2 configurations, 2 resources". A template without a row leaves the
    // description empty, which clears an old description but not a typed comment.
    for (const auto& [folder, text] : kTemplateDescriptions) {
        if (comment.compare(QLatin1String(text), Qt::CaseInsensitive) == 0) isDescription = true;
        if (m_pTemplate->currentText().compare(QLatin1String(folder), Qt::CaseInsensitive) == 0)
            description = QLatin1String(text);
    }
    if (isDescription) m_pComment->setText(description);
}

void Zam_CDlgNewProject::ShowError(const QString& text) {
    m_pError->setText(text);
    m_pError->setVisible(!text.isEmpty());
    // The dialog grows to show every line of the error.
    QLayout* form = layout();
    if (!form) return;
    // activate brings the size hints up to date after the label was shown or hidden. The label
    // wraps, so the height needed depends on the width. The dialog only grows here; it does not
    // shrink when the error goes.
    form->activate();
    const int needed = form->hasHeightForWidth() ? form->totalHeightForWidth(width()) : form->totalSizeHint().height();
    if (height() < needed) resize(width(), needed);
}

void Zam_CDlgNewProject::Refuse(const Zam_NewProjectRefusal& refusal) {
    ShowError(Q(refusal.text));
    usermsg::MessageBox(refusal.text, windowTitle().toStdString(), usermsg::MB_OK | usermsg::MB_ICONERROR);
    // The template field is a combo box, not a line edit, so it gets its focus separately. A
    // refusal with field None moves no focus.
    QLineEdit* edit = refusal.field == Zam_ENewProjectField::Location ? m_pLocation
                      : refusal.field == Zam_ENewProjectField::Name   ? m_pName
                                                                      : nullptr;
    if (refusal.field == Zam_ENewProjectField::Template) m_pTemplate->setFocus(Qt::OtherFocusReason);
    if (!edit) return;
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

// Only QDialog::accept closes the dialog, so both early returns leave it open. The location is
// made after all the checks have passed, so a refused name or template leaves no folder behind.
void Zam_CDlgNewProject::accept() {
    const Zam_NewProjectTexts texts = GetTexts();
    const Zam_NewProjectRefusal refusal = Zam_CheckNewProjectFields(texts, m_strTemplatesFolder);
    if (!refusal.text.empty()) return Refuse(refusal);
    // A location that does not exist yet is made now: what keeps it from
    // being made is told while the dialog is open.
    if (std::string failed = Zam_MakeNewProjectLocation(texts.parentFolder); !failed.empty())
        return Refuse({failed, Zam_ENewProjectField::Location});
    ShowError(QString());
    QDialog::accept();
}

QString Zam_CDlgNewProject::ChooseFolder(const QString& start) {
    return QFileDialog::getExistingDirectory(this, QStringLiteral("Location of the new project"), start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}
