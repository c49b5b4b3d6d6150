#pragma once
// The small dialogs of the version history: one revision at a time with
// Next and Previous (the history list follows), the report of a set of
// revisions written to a text file, and its preview.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "workbench/dialogs/Zam_HistoryLog.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The plain-text report of `records` (CR LF line ends); the header's
// "selected revisions" counts the records reported.
std::string Zam_HistoryReportText(const structHeader& header, const std::vector<structDetails>& records,
                                  bool includeDetails);

class Zam_CDlgViewHistoryDetails : public QDialog {
    Q_OBJECT
public:
    // `selectRow` is told each row walked to (the history list selects it).
    Zam_CDlgViewHistoryDetails(const std::vector<structDetails>& records, int index,
                               std::function<void(int)> selectRow, QWidget* parent = nullptr);

    int m_recordIndex;

private:
    void Show();
    void Walk(int step);

    const std::vector<structDetails>& m_records;
    std::function<void(int)> m_selectRow;
    QLabel* m_version;
    QLabel* m_user;
    QLabel* m_date;
    QLabel* m_workbenchVersion;
    QLabel* m_checkInType;
    QPlainTextEdit* m_comment;
    QPushButton* m_next;
    QPushButton* m_previous;
};

class Zam_CDlgViewHistoryReport : public QDialog {
    Q_OBJECT
public:
    Zam_CDlgViewHistoryReport(const std::string& documentName, const structHeader& header,
                              std::vector<structDetails> records, QWidget* parent = nullptr);

    std::string BuildReportText() const;
    void accept() override;
    // The file written by the last OK ("" when none was).
    const std::string& GetWrittenFile() const { return m_writtenFile; }

private:
    std::string m_documentName;
    const structHeader& m_reportHeader;
    std::vector<structDetails> m_records;
    QCheckBox* m_includeDetails;
    std::string m_writtenFile;
};

class Zam_CDlgViewHistoryReportPreview : public QDialog {
    Q_OBJECT
public:
    Zam_CDlgViewHistoryReportPreview(const std::string& text, QWidget* parent = nullptr);
};
