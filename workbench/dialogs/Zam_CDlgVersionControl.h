#pragma once
// The version-control dialogs: the check-in comment, the project's
// version-control options and the history of an element with Get.
#include <QDialog>
#include <string>
#include <vector>

#include "workbench/dialogs/Zam_HistoryLog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class Zam_CProjectElement;

// The kind word of an element kind (0 "Project", 1 "Configuration",
// 2 "Resource", 6 "POU"; "" for any other).
std::string Zam_VersionKindWord(int kind);

class Zam_CDlgCheckIn : public QDialog {
    Q_OBJECT
public:
    explicit Zam_CDlgCheckIn(Zam_CProjectElement* element, QWidget* parent = nullptr);

    std::string m_comment;  // taken on OK
    std::string m_title;

    void accept() override;

private:
    Zam_CProjectElement* m_element;
    QLineEdit* m_commentEdit;
};

// The options file "<project folder>/Ciro.ini", section "VSCOptions".
class Zam_CDlgVSCOptions : public QDialog {
    Q_OBJECT
public:
    explicit Zam_CDlgVSCOptions(const std::string& projectFolder, QWidget* parent = nullptr);

    int m_alwaysCheckInOnlyModified = 0;
    std::string m_optionsFile;

    void accept() override;

private:
    QCheckBox* m_box;
};

class Zam_CDlgViewHistory : public QDialog {
    Q_OBJECT
public:
    // `fileName` is "Project", a configuration's name or the dotted names of
    // configuration, resource and POU; `kindWord` one of Zam_VersionKindWord.
    Zam_CDlgViewHistory(Zam_CProjectElement* element, const std::string& repositoryPath,
                        const std::string& projectFolder, const std::string& workingFolder,
                        const std::string& binFolder, const std::string& fileName, const std::string& kindWord,
                        int locked, QWidget* parent = nullptr);

    const std::vector<structDetails>& GetRevisions() const { return m_revisions; }
    const structHeader& GetHeader() const { return m_header; }
    // The tag that the last Get fetched ("" before).
    const std::string& GetFetchedTag() const { return m_fetchedTag; }

    std::string m_logText;
    std::string m_documentName;
    std::string m_fileStem;

private:
    void LoadHistory();
    void UpdateButtons();
    std::vector<int> SelectedRows() const;
    void OnGet();

    std::string m_repositoryPath, m_projectFolder, m_workingFolder, m_binFolder;
    std::vector<structDetails> m_revisions;
    structHeader m_header;
    std::string m_kindWord;
    int m_locked;
    Zam_CProjectElement* m_element;
    std::string m_fetchedTag;
    QTreeWidget* m_list;
    QPushButton* m_details;
    QPushButton* m_get;
    QPushButton* m_diff;
    QPushButton* m_report;
};
