#include "workbench/dialogs/Zam_CDlgVersionControl.h"
#include "workbench/dialogs/Zam_DlgButtons.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "workbench/dialogs/Zam_Ciro.h"
#include "workbench/requests/Zam_CServicesRequests.h"
#include "workbench/views/Zam_CDlgName.h"

namespace usermsg = plat::usermsg;

namespace {

const char* const kNotBuilt = "Not available: this part of version control is not built yet.";

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The words of the warning before a Get of a part of the project: the
// element's, its parent's and its children's kinds.
struct GetWords {
    const char* kind;
    const char* parent;
    const char* child;
};
GetWords WordsOf(const std::string& kindWord) {
    if (kindWord == "Configuration") return {"Configuration", "Project", "Resource"};
    if (kindWord == "Resource") return {"Resource", "Configuration", "POU"};
    if (kindWord == "POU") return {"POU", "Resource", "POU"};
    return {"", "", ""};
}

int Ask(const std::string& text, uint32_t flags) { return usermsg::MessageBox(text, "Velmora", flags); }

}  // namespace

std::string Zam_VersionKindWord(int kind) {
    switch (kind) {
        case 0: return "Project";
        case 1: return "Configuration";
        case 2: return "Resource";
        case 6: return "POU";
        default: return "";
    }
}

// ---------------------------------------------------------------- check-in

Zam_CDlgCheckIn::Zam_CDlgCheckIn(Zam_CProjectElement* element, QWidget* parent)
    : QDialog(parent), m_element(element) {
    setObjectName("CheckIn");
    std::string caption = "Check In";
    if (m_element) {
        caption += " " + Zam_VersionKindWord(m_element->GetType());
        m_title = "Check in of " + m_element->GetName();
    }
    setWindowTitle(QString::fromStdString(caption));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QString::fromStdString(m_title), this);
    title->setObjectName("title");
    layout->addWidget(title);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel("Co&mment:", this);
    m_commentEdit = new QLineEdit(this);
    m_commentEdit->setObjectName("comment");
    label->setBuddy(m_commentEdit);
    row->addWidget(label);
    row->addWidget(m_commentEdit, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    QPushButton* help = buttons->button(QDialogButtonBox::Help);
    help->setText("&Help");
    help->setEnabled(false);
    help->setToolTip("Help is not available in this installation.");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(420, sizeHint().height());
    m_commentEdit->setFocus();
}

void Zam_CDlgCheckIn::accept() {
    m_comment = m_commentEdit->text().toStdString();
    QDialog::accept();
}

// ----------------------------------------------------------------- options

Zam_CDlgVSCOptions::Zam_CDlgVSCOptions(const std::string& projectFolder, QWidget* parent)
    : QDialog(parent), m_optionsFile(projectFolder + "/Ciro.ini") {
    setObjectName("VSCOptions");
    setWindowTitle("Version Control Options");
    m_alwaysCheckInOnlyModified = plat::profile::GetInt(m_optionsFile, "VSCOptions", "AlwaysCheckinOnlyModified", 0);
    auto* layout = new QVBoxLayout(this);
    m_box = new QCheckBox("&Always check in only modified elements", this);
    m_box->setObjectName("onlyModified");
    m_box->setChecked(m_alwaysCheckInOnlyModified != 0);
    layout->addWidget(m_box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void Zam_CDlgVSCOptions::accept() {
    m_alwaysCheckInOnlyModified = m_box->isChecked() ? 1 : 0;
    QDialog::accept();
    plat::profile::WriteString(m_optionsFile, "VSCOptions", "AlwaysCheckinOnlyModified",
                               std::to_string(m_alwaysCheckInOnlyModified));
}

// ----------------------------------------------------------------- history

Zam_CDlgViewHistory::Zam_CDlgViewHistory(Zam_CProjectElement* element, const std::string& repositoryPath,
                                         const std::string& projectFolder, const std::string& workingFolder,
                                         const std::string& binFolder, const std::string& fileName,
                                         const std::string& kindWord, int locked, QWidget* parent)
    : QDialog(parent),
      m_repositoryPath(repositoryPath),
      m_projectFolder(projectFolder),
      m_workingFolder(workingFolder),
      m_binFolder(binFolder),
      m_kindWord(kindWord),
      m_locked(locked),
      m_element(element) {
    setObjectName("ViewHistory");
    const std::size_t xml = fileName.find(".xml");
    m_documentName = xml == std::string::npos ? fileName + ".xml" : fileName;
    m_fileStem = xml == std::string::npos ? fileName : fileName.substr(0, xml);
    if (m_element && m_element->GetType() == 0) m_fileStem = m_element->GetName();
    setWindowTitle(QString::fromStdString(ReplaceAll("Velmora History of \"" + m_fileStem + "\"", ".", "/")));

    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName("revisions");
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({"Version", "User", "Date", "WB Version", "Check-in Type"});
    const int widths[] = {60, 100, 120, 90, 93};
    for (int i = 0; i < 5; ++i) m_list->setColumnWidth(i, widths[i]);
    layout->addWidget(m_list, 1);

    auto* row = new QHBoxLayout;
    auto button = [&](const char* text, const char* name) { return Zam_AddRowButton(this, row, text, name); };
    QPushButton* close = button("&Close", "close");
    m_details = button("&Details", "details");
    m_get = button("&Get", "get");
    m_diff = button("Dif&f", "diff");
    m_report = button("&Report", "report");
    QPushButton* help = button("&Help", "help");
    close->setDefault(true);
    help->setEnabled(false);
    help->setToolTip("Help is not available in this installation.");
    for (QPushButton* b : {m_details, m_diff, m_report}) b->setToolTip(kNotBuilt);
    layout->addLayout(row);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_get, &QPushButton::clicked, this, &Zam_CDlgViewHistory::OnGet);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &Zam_CDlgViewHistory::UpdateButtons);
    resize(520, 320);

    LoadHistory();
    UpdateButtons();
    m_list->setFocus();
}

void Zam_CDlgViewHistory::LoadHistory() {
    if (!Zam_CiroViewHistory(m_repositoryPath, m_documentName, m_logText, m_workingFolder) || m_logText.empty()) {
        m_logText.clear();
        return;
    }
    Zam_ParseHistoryLog(m_logText, m_header, m_revisions);
    for (const structDetails& d : m_revisions) {
        auto* item = new QTreeWidgetItem(m_list);
        const std::string texts[] = {d.revision, d.author, d.date, d.workbenchVersion, d.checkInType};
        for (int i = 0; i < 5; ++i) item->setText(i, QString::fromStdString(texts[i]));
    }
    if (m_list->topLevelItemCount() > 0) m_list->setCurrentItem(m_list->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
}

std::vector<int> Zam_CDlgViewHistory::SelectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected()) rows.push_back(i);
    return rows;
}

void Zam_CDlgViewHistory::UpdateButtons() {
    const std::size_t selected = SelectedRows().size();
    // Details, Diff and Report need the details, report and difference
    // views, which are not built: they stay disabled and say so.
    m_details->setEnabled(false);
    m_diff->setEnabled(false);
    m_report->setEnabled(false);
    m_get->setEnabled(selected == 1 && !m_locked);
}

void Zam_CDlgViewHistory::OnGet() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    if (!Zam_CiroIsEnabled(m_binFolder)) {
        reject();
        return;
    }
    if (Zam_IsEditorOrDictionaryOpen(0)) {
        Ask("Please close all documents before Get!", usermsg::MB_OK | usermsg::MB_ICONEXCLAMATION);
        return;
    }
    if (m_kindWord == "Project") {
        const int answer = Ask("Warning: Getting a version of a project replaces all current data. \n\n"
                               "Do you wish to backup the project before proceeding? ",
                               usermsg::MB_YESNOCANCEL | usermsg::MB_ICONWARNING);
        if (answer == usermsg::IDCANCEL) return;
        if (answer == usermsg::IDYES) {
            Zam_CDlgName names("Project Backup Name", "", "", nullptr, this);
            names.HideComment();
            if (names.exec() != QDialog::Accepted) return;
            const std::filesystem::path source(m_projectFolder);
            const std::filesystem::path target = source.parent_path() / names.GetName();
            std::error_code error;
            std::filesystem::create_directories(target, error);
            std::filesystem::copy(source, target,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing,
                                  error);
            if (error) {
                Ask("The project could not be copied to " + target.string() + ": " + error.message(),
                    usermsg::MB_OK | usermsg::MB_ICONERROR);
                return;
            }
        }
    } else {
        const GetWords w = WordsOf(m_kindWord);
        const std::string text = std::string("Warning: Getting a version a ") + w.kind + " without getting the whole " +
                                 w.parent + " can cause unexpected results. \n\nFurthermore, this operation will "
                                 "replace all child " + w.child + "s contained in this " + w.kind +
                                 ". \n\nDo you wish to proceed? ";
        if (Ask(text, usermsg::MB_OKCANCEL | usermsg::MB_ICONWARNING) != usermsg::IDOK) return;
    }
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    const std::string tag = Zam_HistoryTag(m_revisions[rows.front()]);
    if (tag.empty() || !Zam_CiroGetMultiple(m_repositoryPath, tag, m_workingFolder)) {
        Ask("Getting " + m_documentName + " from history failed.", usermsg::MB_OK | usermsg::MB_ICONERROR);
        return;
    }
    m_fetchedTag = tag;
    accept();
}
