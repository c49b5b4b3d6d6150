#pragma once
// The New Project/Library dialog: the project's name, the folder it goes
// in (with a folder browser), a comment and the template it is copied
// from (the template projects of the installation). OK is taken only when
// the project can be made (a location that does not exist yet is made
// then); otherwise a message box and the dialog's error line say why, and
// the dialog stays open with the field to mend selected.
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

// The field of the dialog a refusal is about.
enum class Zam_ENewProjectField { None, Name, Location, Template };

struct Zam_NewProjectRefusal {
    std::string text;  // empty when the project can be made
    Zam_ENewProjectField field = Zam_ENewProjectField::None;
};

// Why a project cannot be made from `texts`, and the field to mend: the
// name must be a folder name, the parent folder a full path of a folder in
// which folders can be created, or of one that can be made (it is made
// with the project, Zam_MakeNewProjectLocation), the template one of
// `templatesFolder`, and the new folder must not exist yet.
Zam_NewProjectRefusal Zam_CheckNewProjectFields(const Zam_NewProjectTexts& texts,
                                                const std::string& templatesFolder);
// The text of that refusal (empty when the project can be made).
std::string Zam_CheckNewProject(const Zam_NewProjectTexts& texts, const std::string& templatesFolder);
// Makes the parent folder of a checked new project when it does not exist
// yet; why it could not be made, empty when it is there.
std::string Zam_MakeNewProjectLocation(const std::string& parentFolder);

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
    // Tells the user why OK is refused (message box and the error line)
    // and puts the focus on the field to mend, its text selected.
    void Refuse(const Zam_NewProjectRefusal& refusal);

    std::string m_strTemplatesFolder;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pLocation = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QLineEdit* m_pComment = nullptr;
    QComboBox* m_pTemplate = nullptr;
    QLabel* m_pError = nullptr;
};
