/*
 * Formats a set of revisions as a plain-text report and shows it in three small dialogs. The
 * details dialog pages through the caller's list of records and tells the caller each row it lands
 * on. The report dialog composes its text afresh for both Preview and OK, so each follows the
 * check box as it stands at that moment, and the preview is handed the finished text. The details
 * dialog keeps a reference to the caller's records and the report dialog one to the caller's
 * header, so those objects must outlive the dialogs.
 */
#include "workbench/dialogs/Zam_CDlgHistoryReport.h"
#include "workbench/dialogs/Zam_DlgButtons.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <fstream>

#include "platform/usermsg/UserMessages.h"

namespace {

// Closes the header and each record, so a report of two records holds three of these lines.
constexpr const char* kSeparator = "----------------------";

QPushButton* DisabledHelp(QWidget* owner, QBoxLayout* row) {
    QPushButton* help = Zam_AddRowButton(owner, row, "&Help", "help");
    help->setEnabled(false);
    help->setToolTip("Help is not available in this installation.");
    return help;
}

}  // namespace

// Without details, two records give 18 lines: five for the header, one separator, then five and a
// separator per record. Details add four header lines and one comment line per record, which makes
// 24 if no value has line breaks of its own.
std::string Zam_HistoryReportText(const structHeader& header, const std::vector<structDetails>& records,
                                  bool includeDetails) {
    std::string text;
    auto line = [&text](const std::string& label, const std::string& value) { text += label + value + "\r\n"; };
    line("RCS file: ", header.rcsFile);
    line("Working file: ", header.workingFile);
    if (includeDetails) {
        line("head: ", header.head);
        line("branch: ", header.branch);
        line("access list: ", header.accessList);
    }
    line("keyword substitution: ", header.keywordSubstitution);
    line("total revisions: ", header.totalRevisions);
    // This number is counted here, while the total above is printed as the header supplies it, so
    // the two may differ.
    line("selected revisions: ", std::to_string(records.size()));
    if (includeDetails) line("description: ", header.description);
    line(kSeparator, "");
    for (const structDetails& record : records) {
        line("revision ", record.revision);
        line("author: ", record.author);
        line("date: ", record.date);
        line("WBVersion: ", record.workbenchVersion);
        line("lines: ", record.lines);
        if (includeDetails) line("Comment: ", record.comment);
        line(kSeparator, "");
    }
    return text;
}

// ----------------------------------------------------------------- details

Zam_CDlgViewHistoryDetails::Zam_CDlgViewHistoryDetails(const std::vector<structDetails>& records, int index,
                                                       std::function<void(int)> selectRow, QWidget* parent)
    : QDialog(parent), m_recordIndex(index), m_records(records), m_selectRow(std::move(selectRow)) {
    setObjectName("HistoryDetails");
    setWindowTitle("History Details");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Adds one titled row and returns its empty value label, which Show fills for each record.
    auto label = [&](const char* title, const char* name) {
        auto* value = new QLabel(this);
        value->setObjectName(name);
        form->addRow(title, value);
        return value;
    };
    m_version = label("Version:", "version");
    m_user = label("User:", "user");
    m_date = label("Date:", "date");
    m_workbenchVersion = label("WB Version:", "workbenchVersion");
    m_checkInType = label("Check-in Type:", "checkInType");
    m_comment = new QPlainTextEdit(this);
    m_comment->setObjectName("comment");
    m_comment->setReadOnly(true);
    form->addRow("Comment:", m_comment);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    QPushButton* close = Zam_AddRowButton(this, row, "&Close", "close");
    m_next = Zam_AddRowButton(this, row, "&Next", "next");
    m_previous = Zam_AddRowButton(this, row, "&Previous", "previous");
    DisabledHelp(this, row);
    close->setDefault(true);
    layout->addLayout(row);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_next, &QPushButton::clicked, this, [this] { Walk(-1); });
    connect(m_previous, &QPushButton::clicked, this, [this] { Walk(1); });
    resize(420, 300);
    // Has to come last, because it writes to the labels and buttons created above. It fills the
    // fields and does not make the window visible.
    Show();
}

// The buttons are set before the range check, so an empty list still disables both and leaves the
// fields blank. With three records, row 0 disables Next and row 2 disables Previous.
void Zam_CDlgViewHistoryDetails::Show() {
    // The signed cast makes this -1 for an empty list, so the check below returns for every index.
    const int last = static_cast<int>(m_records.size()) - 1;
    m_next->setEnabled(!m_records.empty() && m_recordIndex != 0);
    m_previous->setEnabled(!m_records.empty() && m_recordIndex != last);
    if (m_recordIndex < 0 || m_recordIndex > last) return;
    const structDetails& record = m_records[static_cast<size_t>(m_recordIndex)];
    m_version->setText(QString::fromStdString(record.revision));
    m_user->setText(QString::fromStdString(record.author));
    m_date->setText(QString::fromStdString(record.date));
    m_workbenchVersion->setText(QString::fromStdString(record.workbenchVersion));
    m_checkInType->setText(QString::fromStdString(record.checkInType));
    m_comment->setPlainText(QString::fromStdString(record.comment));
}

// Next goes to the row above (newer), Previous to the row below.
void Zam_CDlgViewHistoryDetails::Walk(int step) {
    // A step past either end changes nothing and tells the caller nothing: with three records,
    // going from row 2 by 1 gives 3 and returns.
    const int to = m_recordIndex + step;
    if (to < 0 || to >= static_cast<int>(m_records.size())) return;
    m_recordIndex = to;
    Show();
    // Called after the new record is shown; the callback may be empty, hence the test.
    if (m_selectRow) m_selectRow(m_recordIndex);
}

// ------------------------------------------------------------------ report

Zam_CDlgViewHistoryReport::Zam_CDlgViewHistoryReport(const std::string& documentName, const structHeader& header,
                                                     std::vector<structDetails> records, QWidget* parent)
    : QDialog(parent), m_documentName(documentName), m_reportHeader(header), m_records(std::move(records)) {
    setObjectName("HistoryReport");
    setWindowTitle("Report");
    auto* layout = new QVBoxLayout(this);
    m_includeDetails = new QCheckBox("Include &details", this);
    m_includeDetails->setObjectName("includeDetails");
    layout->addWidget(m_includeDetails);
    auto* sendTo = new QGroupBox("Send to:", this);
    auto* group = new QVBoxLayout(sendTo);
    auto* file = new QRadioButton("&File", sendTo);
    file->setChecked(true);
    group->addWidget(file);
    layout->addWidget(sendTo);
    auto* row = new QHBoxLayout;
    QPushButton* ok = Zam_AddRowButton(this, row, "OK", "ok");
    QPushButton* cancel = Zam_AddRowButton(this, row, "Cancel", "cancel");
    QPushButton* preview = Zam_AddRowButton(this, row, "&Preview", "preview");
    DisabledHelp(this, row);
    ok->setDefault(true);
    layout->addLayout(row);
    // The call is virtual, so OK runs this class's own accept, which writes the file.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(preview, &QPushButton::clicked, this, [this] {
        // The text is fixed when the preview opens; a later change of the check box shows in the
        // next preview.
        Zam_CDlgViewHistoryReportPreview dialog(BuildReportText(), this);
        dialog.exec();
    });
}

std::string Zam_CDlgViewHistoryReport::BuildReportText() const {
    return Zam_HistoryReportText(m_reportHeader, m_records, m_includeDetails->isChecked());
}

// The dialog closes as accepted even when the file chooser is cancelled or the write fails, so the
// result code does not tell whether a report exists; GetWrittenFile does.
void Zam_CDlgViewHistoryReport::accept() {
    const std::string text = BuildReportText();
    QFileDialog chooser(this, "Save Report");
    chooser.setObjectName("ZamReportFileDialog");
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets this one: "log" becomes "log.TXT".
    chooser.setDefaultSuffix("TXT");
    chooser.setNameFilter("Text files (*.txt)");
    if (chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty()) {
        const std::string path = chooser.selectedFiles().front().toStdString();
        // Binary mode keeps the CR LF pairs as composed; text mode on Windows would turn each into
        // CR CR LF.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes the buffer, so testing the stream afterwards also catches an error that
        // shows up only then, such as a full disk.
        out.close();
        m_writtenFile = out ? path : std::string();
        if (!out)
            plat::usermsg::MessageBox("The report could not be written to " + path + ".", "Report",
                                      plat::usermsg::MB_OK | plat::usermsg::MB_ICONERROR);
    }
    QDialog::accept();
}

// ----------------------------------------------------------------- preview

Zam_CDlgViewHistoryReportPreview::Zam_CDlgViewHistoryReportPreview(const std::string& text, QWidget* parent)
    : QDialog(parent) {
    setObjectName("HistoryReportPreview");
    setWindowTitle("Report Preview");
    auto* layout = new QVBoxLayout(this);
    auto* edit = new QPlainTextEdit(this);
    edit->setObjectName("reportText");
    edit->setReadOnly(true);
    // The report's CR LF line ends show as lines.
    QString shown = QString::fromStdString(text);
    // Only this copy for display is changed; the file keeps its CR LF.
    shown.replace("\r\n", "\n");
    edit->setPlainText(shown);
    layout->addWidget(edit);
    auto* row = new QHBoxLayout;
    QPushButton* close = Zam_AddRowButton(this, row, "&Close", "close");
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(row);
    resize(480, 360);
}
