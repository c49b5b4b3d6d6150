// The choice of the resource to work on when the workbench opens a project
// for one resource without naming it: every resource of the project as
// "number:name (* comment *)", sorted by name; OK only for a resource not
// locked by another user.
#pragma once

#include <QDialog>
#include <string>

class QListWidget;
class QPushButton;
class Zam_CNode;
class Zam_CResource;

class Zam_CDlgResourceSelection : public QDialog {
    Q_OBJECT
public:
    Zam_CDlgResourceSelection(QWidget* parent, Zam_CNode* project);

    Zam_CResource* GetChosenResource() const { return m_pChosenResource; }
    QListWidget* GetList() const { return m_pList; }
    QPushButton* GetOkButton() const { return m_pOk; }

    // The row text of `resource`.
    static std::string RowText(Zam_CResource* resource);

private:
    void UpdateChoice();

    Zam_CNode* m_pProject;
    Zam_CResource* m_pChosenResource = nullptr;
    QListWidget* m_pList;
    QPushButton* m_pOk;
};
