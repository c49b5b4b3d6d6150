#include "iowiring/Hux_CResourceOpenDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "iowiring/Hux_CDbiDevices.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"

Hux_CResourceOpenDlg::Hux_CResourceOpenDlg(Hux_CDbiDevices& model, const std::string& projectName, QWidget* parent)
    : QDialog(parent), m_Model(model) {
    setWindowTitle("Open");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Configurations", this));
    m_pTree = new QTreeWidget(this);
    m_pTree->setHeaderHidden(true);
    layout->addWidget(m_pTree);
    layout->addWidget(new QLabel("Resources", this));
    m_pList = new QListWidget(this);
    layout->addWidget(m_pList);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Open", QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    auto* root = new QTreeWidgetItem(m_pTree, {plat::codepage::ToQString(projectName)});
    root->setData(0, Qt::UserRole, 0);
    std::vector<std::string> configurations;
    m_Model.GetListOfConfig(configurations);
    int counter = 0;
    for (const std::string& name : configurations) {
        auto* item = new QTreeWidgetItem(root, {plat::codepage::ToQString(name)});
        item->setData(0, Qt::UserRole, ++counter);
    }
    m_pTree->expandAll();

    // The root is the project: only a configuration fills the list.
    connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item || item->data(0, Qt::UserRole).toInt() == 0) return;
        m_strConfiguration = plat::codepage::GuardedBytes(item->text(0));
        std::vector<std::string> resources;
        m_Model.GetListOfResourceForConfig(m_strConfiguration, resources);
        m_pList->clear();
        for (const std::string& name : resources) m_pList->addItem(plat::codepage::ToQString(name));
    });
    connect(m_pList, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) m_strResource = plat::codepage::GuardedBytes(text);
    });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { OnOpen(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &Hux_CResourceOpenDlg::OnOpen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool Hux_CResourceOpenDlg::OnOpen() {
    QListWidgetItem* selected = m_pList->currentItem();
    if (!selected || !selected->isSelected()) return false;
    m_strResource = plat::codepage::GuardedBytes(selected->text());
    accept();
    return true;
}
