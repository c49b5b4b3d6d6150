#pragma once
// The Open dialog of the wiring window: a configuration of the project in a
// tree, one of its resources in a list. The chosen names are read after OK.
#include <QDialog>
#include <string>

class QListWidget;
class QPushButton;
class QTreeWidget;
class Hux_CDbiDevices;

class Hux_CResourceOpenDlg : public QDialog {
    Q_OBJECT
public:
    Hux_CResourceOpenDlg(Hux_CDbiDevices& model, const std::string& projectName, QWidget* parent = nullptr);

    std::string Configuration;
    std::string Resource;

    QTreeWidget* Configurations() const { return m_pTree; }
    QListWidget* Resources() const { return m_pList; }
    QPushButton* OpenButton() const { return m_pOpen; }

private:
    void _OnSelectConfiguration();
    void _OnOpen();

    Hux_CDbiDevices& m_Model;
    QTreeWidget* m_pTree = nullptr;
    QListWidget* m_pList = nullptr;
    QPushButton* m_pOpen = nullptr;
};
