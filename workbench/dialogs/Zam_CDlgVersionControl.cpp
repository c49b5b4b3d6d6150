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
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "projectmodel/Zam_CProtectedElement.h"
#include "controls/Zoph/Zoph.h"
#include "platform/paths/Paths.h"
#include "shared/protect/QzCCryptFile.h"
#include "workbench/dialogs/Zam_CDlgHistoryReport.h"
#include "workbench/dialogs/Zam_Ciro.h"
#include "workbench/shell/Zam_CDlgProgress.h"
#include "xml/Quenxml_CWBTree.h"
#include "workbench/requests/Zam_CServicesRequests.h"
#include "workbench/views/Zam_CDlgName.h"

namespace usermsg = plat::usermsg;

namespace {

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

// ----------------------------------------------------------- resource number

Zam_CDlgResourceNumber::Zam_CDlgResourceNumber(const std::string& message, int32_t number, QWidget* parent)
    : QDialog(parent), m_number(number) {
    setObjectName("ResourceNumber");
    setWindowTitle("Name error");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QString::fromStdString(message), this);
    text->setObjectName("message");
    text->setWordWrap(true);
    layout->addWidget(text);
    m_numberEdit = new QLineEdit(QString::number(number), this);
    m_numberEdit->setObjectName("number");
    m_numberEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{1,9}"), m_numberEdit));
    layout->addWidget(m_numberEdit, 0, Qt::AlignHCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    m_numberEdit->selectAll();
    m_numberEdit->setFocus();
}

void Zam_CDlgResourceNumber::accept() {
    bool read = false;
    const int32_t typed = m_numberEdit->text().toInt(&read);
    if (!read) return;  // stays open until a number is typed
    m_number = typed;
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
    // Modal to the main window only: the difference views it opens are
    // windows of their own, used while it stays open.
    setWindowModality(Qt::WindowModal);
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
    layout->addLayout(row);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_get, &QPushButton::clicked, this, &Zam_CDlgViewHistory::OnGet);
    connect(m_details, &QPushButton::clicked, this, &Zam_CDlgViewHistory::OnDetails);
    connect(m_report, &QPushButton::clicked, this, &Zam_CDlgViewHistory::OnReport);
    connect(m_diff, &QPushButton::clicked, this, &Zam_CDlgViewHistory::OnDiff);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &Zam_CDlgViewHistory::OnDetails);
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

Zam_CDlgViewHistory::~Zam_CDlgViewHistory() = default;

void Zam_CDlgViewHistory::UpdateButtons() {
    const std::size_t selected = SelectedRows().size();
    m_details->setEnabled(selected == 1);
    m_diff->setEnabled(selected == 1 || selected == 2);
    m_report->setEnabled(true);
    m_get->setEnabled(selected == 1 && !m_locked);
}

void Zam_CDlgViewHistory::SelectRow(int row) {
    if (row < 0 || row >= m_list->topLevelItemCount()) return;
    m_list->clearSelection();
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
}

void Zam_CDlgViewHistory::OnDetails() {
    const std::vector<int> rows = SelectedRows();
    if (rows.size() != 1) return;
    Zam_CDlgViewHistoryDetails details(m_revisions, rows.front(), [this](int row) { SelectRow(row); }, this);
    details.exec();
    SelectRow(details.m_recordIndex);
    m_list->setFocus();
}

void Zam_CDlgViewHistory::OnReport() {
    std::vector<structDetails> records;
    for (int row : SelectedRows()) records.push_back(m_revisions[static_cast<size_t>(row)]);
    if (records.empty()) records = m_revisions;
    Zam_CDlgViewHistoryReport report(m_documentName, m_header, std::move(records), this);
    report.exec();
}

void Zam_CDlgViewHistory::ShowProgressText(const std::string& text) {
    if (auto* progress = qobject_cast<Zam_CDlgProgress*>(parentWidget())) progress->OnOutputLine(0, "doc:" + text + ";");
}

std::string Zam_CDlgViewHistory::RevisionPassword(const std::string& fileName, const std::string& tagOrRevision) {
    std::string status, log;
    Zam_CiroGetFileStatus(m_repositoryPath, fileName, tagOrRevision, status, m_workingFolder);
    if (status.empty()) return " ";
    const std::string working = Zam_ExtractField(status, "Working revision:\t", '\t');
    Zam_CiroViewHistory(m_repositoryPath, fileName, log, m_workingFolder);
    if (working == " " || log.empty()) return " ";
    return Zam_ExtractField(Zam_RevisionBlock(log, working), "PW: ", ';');
}

bool Zam_CDlgViewHistory::ConfirmPassword(const std::string& nameText, const std::string& field, std::string& key) {
    // The password dialog of protected elements, asking until the typed
    // text is the revision's password or the user gives up.
    Zoph_IElementPasswordPrompt* prompt = Zoph_GetElementPasswordPrompt();
    if (!prompt) return false;
    const std::string className = m_element ? m_element->GetClassNameA() : m_kindWord;
    key.clear();
    const auto right = [&field, &key](const std::string& typed) {
        key = Zam_RevisionKey(field, typed);
        return !key.empty();
    };
    return prompt->DoModal(reinterpret_cast<intptr_t>(this), nameText, className, right) == usermsg::IDOK &&
           !key.empty();
}

void Zam_CDlgViewHistory::UnscrambleFetched(const std::string& tag) {
    const std::filesystem::path folder = std::filesystem::path(m_repositoryPath).parent_path();
    std::string stem = m_fileStem;
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        const std::string name = entry.path().filename().string();
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (m_kindWord != "Project" && upper.find(stem) == std::string::npos) continue;
        if (upper.find(".STF") != std::string::npos || !Zam_IsProtectedFile(entry.path().string())) continue;
        const std::string field = RevisionPassword(name, tag);
        std::string password;
        if (field == " " || !ConfirmPassword(name, field, password)) continue;
        std::string target = entry.path().string();
        if (name.find(".xml") == std::string::npos) {
            target += ".xml";
            std::filesystem::copy_file(entry.path(), target, std::filesystem::copy_options::overwrite_existing, error);
        }
        QzC_DecryptFile(target, password.c_str());
    }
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
            // The backup is a new folder beside the project folder: a name
            // that would lead elsewhere (a separator, "..") or name the
            // project folder itself is refused, and the dialog stays open.
            std::filesystem::path source =
                std::filesystem::path(m_projectFolder).lexically_normal();
            if (!source.has_filename()) source = source.parent_path();
            const std::string own = source.filename().string();
            Zam_CDlgName names(
                "Project Backup Name", "", "",
                [own](const std::string& name) -> std::string {
                    if (plat::paths::CheckName(name) == plat::paths::NameFault::None && name != own)
                        return {};
                    return "\"" + name +
                           "\" cannot be the name of the project's backup: it must be the "
                           "name of a new folder beside the project folder, without \"/\", \"\\\" "
                           "or \"..\".";
                },
                this);
            names.HideComment();
            if (names.exec() != QDialog::Accepted) return;
            const std::string name = names.GetName();
            const std::filesystem::path target = source.parent_path() / name;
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
    auto* progress = qobject_cast<Zam_CDlgProgress*>(parentWidget());
    auto step = [progress] {
        if (progress) progress->OnStepMsg(0);
    };
    if (rows.empty()) {
        step();
        return;
    }
    const std::string tag = Zam_HistoryTag(m_revisions[rows.front()]);
    if (progress) {
        progress->show();
        progress->OnSetCurrentRangeMsg(3);
    }
    ShowProgressText("Getting " + m_documentName + " from history");
    if (tag.empty() || !Zam_CiroGetMultiple(m_repositoryPath, tag, m_workingFolder)) {
        Ask("Getting " + m_documentName + " from history failed.", usermsg::MB_OK | usermsg::MB_ICONERROR);
        step();
        return;
    }
    step();
    UnscrambleFetched(tag);
    step();
    m_fetchedTag = tag;
    accept();
    step();
}
