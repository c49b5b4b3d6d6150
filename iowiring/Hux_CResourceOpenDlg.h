#pragma once
// Hux_CResourceOpenDlg: the "Open" dialog of the wiring window: the
// project's configurations in a tree, the resources of the one selected
// (without those another user locked) in a list.
#include <QDialog>
#include <string>

class QListWidget;
class QTreeWidget;
class Hux_CDbiDevices;

class Hux_CResourceOpenDlg : public QDialog {
    Q_OBJECT
public:
    Hux_CResourceOpenDlg(Hux_CDbiDevices& model, const std::string& projectName, QWidget* parent = nullptr);

    const std::string& Configuration() const { return m_strConfiguration; }
    const std::string& Resource() const { return m_strResource; }
    QTreeWidget* Configurations() const { return m_pTree; }
    QListWidget* Resources() const { return m_pList; }

    // Open: ends the dialog when a resource is selected, else false.
    bool OnOpen();

private:
    Hux_CDbiDevices& m_Model;
    std::string m_strConfiguration;
    std::string m_strResource;
    QTreeWidget* m_pTree = nullptr;
    QListWidget* m_pList = nullptr;
};
