#pragma once
// The "Velscope Projects" tab of the project's sheet: attaches an HMI
// display project to the workbench project. Display projects lie in
// sub-folders of the project's "Velscope" folder, each with its HMI
// application file (".HAD"). The page lists them, creates new ones with
// the screen builder (Zam_CDlgNewVelscopeProject), and on Apply records the
// chosen one in the project and has the screen builder update it from the
// project database. Display projects created while the sheet is open are
// deleted again when it is cancelled.
#include <QDialog>
#include <string>
#include <vector>

#include "workbench/dialogs/Zam_CPropertySheet.h"

class CZamApp;
class QComboBox;
class QLineEdit;
class QPushButton;

// Has the screen builder update the HMI application `applicationFile` from
// the open project's database (said when the builder is not installed).
void Zam_UpdateHmiApplication(CZamApp& app, const std::string& applicationFile);

class Zam_CPropVelscopeProject : public Zam_CPropertyPage {
    Q_OBJECT
public:
    Zam_CPropVelscopeProject();

    void OnInitDialog() override;
    int OnApply() override;
    void OnCancel() override;

    // Button "New Velscope project": the new-project dialog on the
    // database's "Velscope" folder (made when missing).
    void OnNewProject();
    // Starts the screen builder on `folder`, then lists the display project
    // it makes there and selects it; false (nothing listed) when the builder
    // is missing or did not start.
    bool CreateDisplayProject(const std::string& folder);

    const std::string& GetSelectedName() const { return m_strSelectedName; }
    const std::vector<std::string>& GetCreatedFolders() const { return m_CreatedFolders; }

private:
    void Scan(const std::string& folder, std::string wanted);

    QComboBox* m_pProjects = nullptr;
    QPushButton* m_pNew = nullptr;
    std::string m_strSelectedName;
    std::vector<std::string> m_CreatedFolders;
    std::vector<std::string> m_ListedFolders;
    int m_nMatched = -1;  // the item of the recorded project, -1 for none
};

class Zam_CDlgNewVelscopeProject : public QDialog {
    Q_OBJECT
public:
    Zam_CDlgNewVelscopeProject(Zam_CPropVelscopeProject* page, const std::string& destination);

    void accept() override;

private:
    Zam_CPropVelscopeProject* m_pPage;
    std::string m_strDestination;
    QLineEdit* m_pName = nullptr;
};
