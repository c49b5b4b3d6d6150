#pragma once
// The New Project/Library dialog: the project's name, the folder it goes
// in (with a folder browser), a comment and the template it is copied
// from (the template projects of the installation). OK is taken only when
// the project can be made; otherwise the dialog says why and stays open.
#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

struct Zam_NewProjectTexts {
    std::string name, parentFolder, comment, templateName;
};

// The template projects of `templatesFolder`: its sub-folders that hold a
// project database, sorted by name.
std::vector<std::string> Zam_ListProjectTemplates(const std::string& templatesFolder);

// Why a project cannot be made from `texts` (empty when it can): the name
// must be a folder name, the parent folder an existing folder given by its
// full path, the template one of `templatesFolder`, and the new folder
// must not exist yet.
std::string Zam_CheckNewProject(const Zam_NewProjectTexts& texts, const std::string& templatesFolder);

class Zam_CDlgNewProject : public QDialog {
    Q_OBJECT
public:
    // `texts` proposes the fields (an empty location becomes
    // `projectsFolder`, an empty template the first of the installation,
    // an empty name a free "Project<n>").
    Zam_CDlgNewProject(const Zam_NewProjectTexts& texts, const std::string& projectsFolder,
                       const std::string& templatesFolder, QWidget* parent = nullptr);

    Zam_NewProjectTexts GetTexts() const;
    // The error shown (empty when none).
    QString GetError() const;

    void accept() override;

protected:
    // The folder browser of the Browse button; gives an empty text when
    // cancelled. Tests replace it.
    virtual QString ChooseFolder(const QString& start);

private:
    void FollowTemplate();
    void ShowError(const QString& text);

    std::string m_strTemplatesFolder;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pLocation = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QLineEdit* m_pComment = nullptr;
    QComboBox* m_pTemplate = nullptr;
    QLabel* m_pError = nullptr;
};
