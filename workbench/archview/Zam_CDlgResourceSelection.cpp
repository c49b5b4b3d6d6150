/*
 * Lets the user pick one resource of a project from a sorted list. The constructor walks the
 * project's hierarchy and gives each resource a row that carries its pointer and its name as item
 * data. The delegate draws the row from the pointer, the item class sorts by the name, and
 * UpdateChoice() turns the selected row into the chosen resource. OK and a double click both
 * accept only while that choice is set. The rows hold plain pointers, so the project's resources
 * must outlive the dialog.
 */
#include "workbench/archview/Zam_CDlgResourceSelection.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <vector>

#include "platform/codepage/CodePage.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CTreeCtrl.h"
#include "workbench/archview/Zam_Icons.h"

namespace {

constexpr int kImageSize = 24;

// A row: the resource's tree image, then its text at 28 pixels.
class ResourceRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Rows are 25 pixels high, the 24 pixel image plus one.
        return {option.rect.width(), kImageSize + 1};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QRect row = option.rect;
        // The highlight starts at pixel 20, under the image's last 4 pixels, so it has to be
        // filled before the image is drawn.
        if (selected) painter->fillRect(row.adjusted(20, 0, 0, 0), option.palette.highlight());
        auto* resource = static_cast<Zam_CResource*>(index.data(Qt::UserRole).value<void*>());
        if (resource)
            Zam_DrawTreeImage(*painter, QRect(row.topLeft(), QSize(kImageSize, kImageSize)), 2,
                              Zam_CTreeConfig::GetResourceImage(resource, false, false));
        painter->setPen(selected                                   ? option.palette.highlightedText().color()
                        : (option.state & QStyle::State_Enabled) ? option.palette.text().color()
                                                                   : option.palette.placeholderText().color());
        painter->drawText(QRect(row.left() + 28, row.top() + 2, row.width() - 28, row.height() - 2),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs,
                          index.data(Qt::DisplayRole).toString());
        // An outline drawn with a one pixel pen reaches one pixel past the rectangle's size, so it
        // is shrunk to stay inside the row.
        if (option.state & QStyle::State_HasFocus) painter->drawRect(row.adjusted(0, 0, -1, -1));
    }
};

// Rows sort by the resource's name, whatever the number before it; names
// are identifiers, so case does not count.
class ResourceItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // sortItems() compares through this operator. "2:alpha" comes before "1:Beta", because only
    // the names alpha and Beta are compared.
    bool operator<(const QListWidgetItem& other) const override {
        return data(Qt::UserRole + 1).toString().compare(other.data(Qt::UserRole + 1).toString(),
                                                         Qt::CaseInsensitive) < 0;
    }
};

}  // namespace

// Number 3, name Main and comment Pump give "3:Main (* Pump *)". The text stays in the database's
// code page, so it needs converting before display.
std::string Zam_CDlgResourceSelection::RowText(Zam_CResource* resource) {
    return std::to_string(resource->GetResourceNumber()) + ":" + resource->GetName() + " (* " +
           resource->GetSingleLineComment() + " *)";
}

// A null project gives an empty list with OK disabled.
Zam_CDlgResourceSelection::Zam_CDlgResourceSelection(QWidget* parent, Zam_CNode* project)
    : QDialog(parent), m_pProject(project) {
    setWindowTitle(QStringLiteral("Resource Selection"));
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("list648"));
    // The list does not take ownership of a delegate set on it, so the delegate gets the list as
    // parent to be deleted with it.
    m_pList->setItemDelegate(new ResourceRowDelegate(m_pList));
    m_pList->setMinimumSize(420, 150);
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_pOk);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pList);
    layout->addLayout(buttons);
    connect(m_pOk, &QPushButton::clicked, this, [this] {
        if (m_pChosenResource) accept();
    });
    // Cancelling does not clear the choice, so the dialog's result has to be checked before
    // GetChosenResource() is used.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    if (m_pProject) {
        std::vector<Zam_CNode*> nodes;
        m_pProject->GetEqualizedHierarchy(&nodes);
        for (Zam_CNode* node : nodes)
            if (auto* resource = dynamic_cast<Zam_CResource*>(node)) {
                // Names and comments are database texts.
                auto* item = new ResourceItem(QString::fromStdString(plat::codepage::ToUtf8(RowText(resource))));
                // Stored from a Zam_CResource pointer, since the readers cast the void pointer
                // straight back to that type.
                item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(resource)));
                item->setData(Qt::UserRole + 1, QString::fromStdString(plat::codepage::ToUtf8(resource->GetName())));
                m_pList->addItem(item);
            }
        m_pList->sortItems();
    }
    // One click may run UpdateChoice() through both signals; it recomputes everything from the
    // selection, so the repeat changes nothing.
    connect(m_pList, &QListWidget::currentRowChanged, this, [this] { UpdateChoice(); });
    connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] { UpdateChoice(); });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] {
        // A double click on a locked resource leaves no choice, so the dialog stays open.
        UpdateChoice();
        if (m_pChosenResource) accept();
    });
    UpdateChoice();
}

void Zam_CDlgResourceSelection::UpdateChoice() {
    // Cleared first, so an empty selection or a resource locked by another user ends with no
    // choice and OK disabled.
    m_pChosenResource = nullptr;
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    if (!selected.isEmpty()) {
        auto* resource = static_cast<Zam_CResource*>(selected.front()->data(Qt::UserRole).value<void*>());
        if (resource && !resource->IsLockedByUser()) m_pChosenResource = resource;
    }
    m_pOk->setEnabled(m_pChosenResource != nullptr);
}
