#pragma once
// The "Version Control" tab of the project's sheet: where the project's
// version-control repository lies (a folder) and the project's name in
// it, and a button that clears the version-control status of every
// element. The path and name are written when the sheet is accepted
// (empty fields take the project folder's "VSC" and "repository", and a
// missing folder is made); the folder chooser writes at once, and Cancel
// gives the project back the values the page found.
#include <string>

#include "workbench/dialogs/Zam_CPropertySheet.h"

class QLineEdit;
class QPushButton;

class Zam_CPropProjectVersionControl : public Zam_CPropertyPage {
    Q_OBJECT
public:
    Zam_CPropProjectVersionControl();

    void OnInitDialog() override;
    int OnApply() override;
    void OnCancel() override;

    void OnBrowse();
    void OnClearStatus();

private:
    Zam_CProject* Project();
    void ShowMembers();

    QLineEdit* m_pPath = nullptr;
    QLineEdit* m_pName = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QPushButton* m_pClear = nullptr;
    std::string m_strRepositoryPath;
    std::string m_strRepositoryName;
    std::string m_strFoundPath;
    std::string m_strFoundName;
};
