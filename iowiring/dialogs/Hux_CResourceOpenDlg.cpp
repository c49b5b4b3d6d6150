/*
 * Lets the user pick a configuration in a tree and one of its resources in a list. Selecting a
 * configuration stores its name and refills the list from the model; selecting a resource stores
 * that name at once. Open and a double click both end in _OnOpen, which accepts only when a row of
 * the current list is selected. The two names therefore change while the dialog is open and count
 * only once it is accepted.
 */
#include "iowiring/dialogs/Hux_CResourceOpenDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <vector>

#include "iowiring/Hux_CDbiDevices.h"

Hux_CResourceOpenDlg::Hux_CResourceOpenDlg(Hux_CDbiDevices& model, const std::string& projectName, QWidget* parent)
    : QDialog(parent), m_Model(model) {
    setWindowTitle("Open");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Configurations", this), 0, 0);
    grid->addWidget(new QLabel("Resources", this), 0, 1);
    m_pTree = new QTreeWidget(this);
    m_pTree->setHeaderHidden(true);
    m_pList = new QListWidget(this);
    grid->addWidget(m_pTree, 1, 0);
    grid->addWidget(m_pList, 1, 1);
    auto* buttons = new QDialogButtonBox(this);
    // The box's accepted signal isn't connected, so its role alone doesn't close the dialog;
    // _OnOpen decides that.
    m_pOpen = buttons->addButton("Open", QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    m_pOpen->setDefault(true);
    grid->addWidget(buttons, 2, 0, 1, 2);

    // The root is the project (data 0); each configuration is numbered from 1.
    auto* root = new QTreeWidgetItem(m_pTree, {QString::fromStdString(projectName)});
    root->setData(0, Qt::UserRole, 0);
    std::vector<std::string> configurations;
    m_Model.GetListOfConfig(configurations);
    int counter = 0;
    for (const std::string& name : configurations) {
        auto* item = new QTreeWidgetItem(root, {QString::fromStdString(name)});
        item->setData(0, Qt::UserRole, ++counter);
    }
    root->setExpanded(true);

    connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this] { _OnSelectConfiguration(); });
    // Row -1 means no current row; item(-1) would be null, so it is left out and Resource keeps
    // its value.
    connect(m_pList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) Resource = m_pList->item(row)->text().toStdString();
    });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { _OnOpen(); });
    connect(m_pOpen, &QPushButton::clicked, this, [this] { _OnOpen(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Hux_CResourceOpenDlg::_OnSelectConfiguration() {
    QTreeWidgetItem* item = m_pTree->currentItem();
    // The project root carries 0 and is no configuration: selecting it leaves the names and the
    // list as they were.
    if (!item || item->data(0, Qt::UserRole).toInt() == 0) return;
    Configuration = item->text(0).toStdString();
    std::vector<std::string> resources;
    m_Model.GetListOfResourceForConfig(Configuration, resources);
    // Emptying the list keeps the resource chosen before.
    const QSignalBlocker quiet(m_pList);
    m_pList->clear();
    for (const std::string& name : resources) m_pList->addItem(QString::fromStdString(name));
    // No row is preselected, so Open has no effect until the user picks a resource of this
    // configuration.
    m_pList->setCurrentRow(-1);
}

// The selection is tested rather than Resource, which may still name a resource of the
// configuration shown before.
void Hux_CResourceOpenDlg::_OnOpen() {
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    if (selected.isEmpty()) return;
    Resource = selected.front()->text().toStdString();
    accept();
}
