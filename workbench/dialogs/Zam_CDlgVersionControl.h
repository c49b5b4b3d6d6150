#pragma once
// The version-control dialogs: the check-in comment, the project's
// version-control options and the history of an element with Get.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "workbench/dialogs/Zam_HistoryLog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class Zam_CProjectElement;
class Quenxml_CWBTree;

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

// The resource number dialog of a document written back ("Name error"):
// its message and a number, digits only, taken on OK. It has no Cancel;
// closing it gives no number.
class Zam_CDlgResourceNumber : public QDialog {
    Q_OBJECT
public:
    Zam_CDlgResourceNumber(const std::string& message, int32_t number, QWidget* parent = nullptr);

    int32_t m_number;  // taken on OK

    void accept() override;

private:
    QLineEdit* m_numberEdit;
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

// The files of one side of a comparison in the working folder: the
// element's document, a configuration's I/O configuration document and a
// POU's source text ("" for one that is not there).
struct structCompareSide {
    std::string xml, io, stf;
    std::string label;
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
    ~Zam_CDlgViewHistory() override;

    const std::vector<structDetails>& GetRevisions() const { return m_revisions; }
    const structHeader& GetHeader() const { return m_header; }
    // The tag that the last Get fetched ("" before).
    const std::string& GetFetchedTag() const { return m_fetchedTag; }
    // Deselects every row, selects `row` and shows it (message 1674).
    void SelectRow(int row);

    std::string m_logText;
    std::string m_documentName;
    std::string m_fileStem;

private:
    void LoadHistory();
    void UpdateButtons();
    std::vector<int> SelectedRows() const;
    void OnGet();
    void OnDetails();
    void OnReport();
    // Compares the selected revision with the element's present state, or
    // two selected revisions, in a difference view (Zam_HistoryCompare.cpp).
    void OnDiff();
    bool CompareWithCurrent(const std::string& revision, const std::string suffixes[2], structCompareSide sides[2]);
    bool CompareRevisions(const std::string& first, const std::string& second, const std::string suffixes[2],
                          structCompareSide sides[2]);
    // Fetches revision `revision` into the files of one side; false when
    // the element's document cannot be fetched.
    bool FetchRevision(const std::string& revision, const std::string& suffix, structCompareSide& side);
    // Unscrambles a side fetched from the history when its document is
    // protected, once the user has typed the revision's password; false when
    // the comparison is cancelled.
    bool CheckRevisionSecurity(const std::string& revision, structCompareSide& side, bool dropBadSource);
    // Sends a status text to the progress dialog that is the parent.
    void ShowProgressText(const std::string& text);
    // The password recorded with the revision of `fileName` that
    // `tagOrRevision` names (" " when none is).
    std::string RevisionPassword(const std::string& fileName, const std::string& tagOrRevision);
    // Whether the user typed `password` (its recorded form) for `nameText`.
    // Asks for the password of a revision whose log holds `field`; true with
    // `key`, the key that unscrambles it, once the user typed it.
    bool ConfirmPassword(const std::string& nameText, const std::string& field, std::string& key);
    // Unscrambles the protected documents of the element that Get fetched.
    void UnscrambleFetched(const std::string& tag);

    std::string m_repositoryPath, m_projectFolder, m_workingFolder, m_binFolder;
    std::vector<structDetails> m_revisions;
    structHeader m_header;
    std::string m_kindWord;
    int m_locked;
    Zam_CProjectElement* m_element;
    // The element's document built from the database by the first
    // comparison with the present state.
    std::unique_ptr<Quenxml_CWBTree> m_currentTree;
    std::string m_fetchedTag;
    QTreeWidget* m_list;
    QPushButton* m_details;
    QPushButton* m_get;
    QPushButton* m_diff;
    QPushButton* m_report;
};
