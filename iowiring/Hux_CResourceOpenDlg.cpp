/*
 * Lets the user pick a resource in two steps: selecting a configuration in the tree asks the model
 * for its resources and refills the list, and selecting a row there records the resource name.
 * Both choices are kept as byte strings converted back from the displayed text, for the caller to
 * read after the dialog has ended. The Open button and a double click in the list both end in
 * OnOpen, which accepts only while a resource is really selected.
 */
#include "iowiring/Hux_CResourceOpenDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "iowiring/Hux_CDbiDevices.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"

namespace {

// The images of the tree: 0 the project (a folder), 1 a configuration (a
// controller rack).
QIcon TreeImage(int image) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    if (image == 0) {
        painter.setPen(QPen(QColor(150, 110, 30), 1));
        painter.setBrush(QColor(240, 200, 90));
        painter.drawRect(2, 6, 19, 14);
        painter.drawRect(2, 3, 8, 3);
    } else {
        painter.setPen(QPen(QColor(40, 90, 170), 1));
        painter.setBrush(QColor(170, 200, 240));
        painter.drawRect(3, 4, 17, 16);
        for (int y = 8; y <= 16; y += 4) painter.drawLine(6, y, 17, y);
    }
    return QIcon(pixmap);
}

}  // namespace

Hux_CResourceOpenDlg::Hux_CResourceOpenDlg(Hux_CDbiDevices& model, const std::string& projectName, QWidget* parent)
    : QDialog(parent), m_Model(model) {
    setWindowTitle("Open");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Configurations", this));
    m_pTree = new QTreeWidget(this);
    m_pTree->setHeaderHidden(true);
    m_pTree->setIconSize(QSize(24, 24));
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
    root->setIcon(0, TreeImage(0));
    const QIcon configurationImage = TreeImage(1);
    std::vector<std::string> configurations;
    m_Model.GetListOfConfig(configurations);
    int counter = 0;
    for (const std::string& name : configurations) {
        auto* item = new QTreeWidgetItem(root, {plat::codepage::ToQString(name)});
        // Numbers start at 1, so two configurations carry 1 and 2, while 0 stays reserved for the
        // root, which the selection handler tests for.
        item->setData(0, Qt::UserRole, ++counter);
        item->setIcon(0, configurationImage);
    }
    m_pTree->expandAll();

    // The root is the project: only a configuration fills the list.
    connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Going back to the project keeps the last configuration together with its list, so the
        // two still belong to each other.
        if (!item || item->data(0, Qt::UserRole).toInt() == 0) return;
        m_strConfiguration = plat::codepage::GuardedBytes(item->text(0));
        std::vector<std::string> resources;
        m_Model.GetListOfResourceForConfig(m_strConfiguration, resources);
        m_pList->clear();
        for (const std::string& name : resources) m_pList->addItem(plat::codepage::ToQString(name));
    });
    connect(m_pList, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        // The text is empty when the list loses its current row, as during clear(); the test keeps
        // that from wiping the recorded name.
        if (!text.isEmpty()) m_strResource = plat::codepage::GuardedBytes(text);
    });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { OnOpen(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &Hux_CResourceOpenDlg::OnOpen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool Hux_CResourceOpenDlg::OnOpen() {
    QListWidgetItem* selected = m_pList->currentItem();
    // A list can have a current item that is not selected, for example after Ctrl+click on it.
    // Returning false then leaves the dialog open.
    if (!selected || !selected->isSelected()) return false;
    m_strResource = plat::codepage::GuardedBytes(selected->text());
    accept();
    return true;
}
