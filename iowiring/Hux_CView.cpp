#include "iowiring/Hux_CView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_Strings.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/profile/Profile.h"

namespace {

constexpr int kIndexRole = Qt::UserRole + 1;
constexpr int kPartRole = Qt::UserRole + 2;
constexpr int kChannelRole = Qt::UserRole + 3;
constexpr int kFilterRole = Qt::UserRole + 4;

QStandardItem* Node(const std::string& text, int32_t index, int32_t part, int32_t channel, bool filter = false) {
    auto* item = new QStandardItem(plat::codepage::ToQString(text));
    item->setEditable(false);
    item->setData(index, kIndexRole);
    item->setData(part, kPartRole);
    item->setData(channel, kChannelRole);
    item->setData(filter, kFilterRole);
    return item;
}

bool IsRealChannel(const Hux_CDbiDevices& model, const Hux_CChannel& channel) {
    const int32_t type = model.ConvertToDefinedRefDefType(channel.RefDefType);
    return type == HUX_TYPE_REAL || type == HUX_TYPE_LREAL;
}

}  // namespace

Hux_CView::Hux_CView(QWidget* parent) : QTreeView(parent) {
    setModel(&m_Items);
    setHeaderHidden(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QStandardItem* Hux_CView::_AddChannels(QStandardItem* parent, const Hux_CDeviceInstance& holder, int32_t index,
                                       int32_t part) {
    const Hux_CDbiDevices& model = *holder.Owner;
    for (const auto& channel : holder.Channels) {
        QStandardItem* node = Node(channel->DisplayName, index, part, channel->Number);
        char gain[64];
        char offset[64];
        if (IsRealChannel(model, *channel)) {
            std::snprintf(gain, sizeof gain, "Gain=%f/%f", channel->Gainaf, channel->Gainbf);
            std::snprintf(offset, sizeof offset, "Offset=%f", channel->Offsetf);
        } else {
            std::snprintf(gain, sizeof gain, "Gain=%d/%d", channel->Gaina, channel->Gainb);
            std::snprintf(offset, sizeof offset, "Offset=%d", channel->Offset);
        }
        node->appendRow(Node(gain, index, part, channel->Number, true));
        node->appendRow(Node(offset, index, part, channel->Number, true));
        parent->appendRow(node);
    }
    return parent;
}

void Hux_CView::Refresh(Hux_CDbiDevices& model) {
    const Hux_CNodeTarget selected = Selected();
    m_Items.clear();
    // Names are computed for every instance before they are shown.
    for (Hux_CDeviceInstance* instance : model.AllInstances)
        if (!instance->Channels.empty()) model.GetIOVarDisplayName(instance->Channels.front()->RefSymbols);
    std::vector<Hux_CDeviceInstance*> ordered;
    for (const auto& instance : model.Instances) ordered.push_back(instance.get());
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) { return a->Order < b->Order; });
    for (const Hux_CDeviceInstance* instance : ordered) {
        QStandardItem* device = Node(instance->DisplayLabel, instance->Index, -1, -1);
        if (instance->IsSimple) {
            _AddChannels(device, *instance, instance->Index, -1);
        } else {
            for (const auto& item : instance->Parts) {
                const auto& part = static_cast<const Hux_CDeviceInstance&>(*item);
                QStandardItem* node = Node(part.DisplayLabel, instance->Index, part.Order, -1);
                _AddChannels(node, part, instance->Index, part.Order);
                device->appendRow(node);
            }
        }
        m_Items.appendRow(device);
    }
    expandAll();
    // Filters stay folded under their channels.
    for (int row = 0; row < m_Items.rowCount(); ++row) {
        std::vector<QStandardItem*> pending{m_Items.item(row)};
        while (!pending.empty()) {
            QStandardItem* item = pending.back();
            pending.pop_back();
            if (item->data(kChannelRole).toInt() != -1 && !item->data(kFilterRole).toBool())
                collapse(item->index());
            for (int child = 0; child < item->rowCount(); ++child) pending.push_back(item->child(child));
        }
    }
    const QModelIndex restored = FindNode(selected.Index, selected.Part, selected.Channel);
    if (restored.isValid()) setCurrentIndex(restored);
}

Hux_CNodeTarget Hux_CView::TargetAt(const QModelIndex& index) const {
    Hux_CNodeTarget target;
    if (!index.isValid()) return target;
    target.Index = index.data(kIndexRole).toInt();
    target.Part = index.data(kPartRole).toInt();
    target.Channel = index.data(kChannelRole).toInt();
    target.IsFilter = index.data(kFilterRole).toBool();
    return target;
}

Hux_CNodeTarget Hux_CView::Selected() const { return TargetAt(currentIndex()); }

QModelIndex Hux_CView::FindNode(int32_t index, int32_t part, int32_t channel) const {
    if (index == -1) return {};
    std::vector<QStandardItem*> pending;
    for (int row = 0; row < m_Items.rowCount(); ++row) pending.push_back(m_Items.item(row));
    while (!pending.empty()) {
        QStandardItem* item = pending.back();
        pending.pop_back();
        if (!item->data(kFilterRole).toBool() && item->data(kIndexRole).toInt() == index &&
            item->data(kPartRole).toInt() == part && item->data(kChannelRole).toInt() == channel)
            return item->index();
        for (int child = 0; child < item->rowCount(); ++child) pending.push_back(item->child(child));
    }
    return {};
}

void Hux_CView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(HUX_VARIABLE_MIME))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Hux_CView::dragMoveEvent(QDragMoveEvent* event) {
    const Hux_CNodeTarget target = TargetAt(indexAt(event->position().toPoint()));
    if (event->mimeData()->hasFormat(HUX_VARIABLE_MIME) && target.Channel != -1)
        event->acceptProposedAction();
    else
        event->ignore();
}

void Hux_CView::dropEvent(QDropEvent* event) {
    const Hux_CNodeTarget target = TargetAt(indexAt(event->position().toPoint()));
    if (!event->mimeData()->hasFormat(HUX_VARIABLE_MIME) || target.Channel == -1) {
        event->ignore();
        return;
    }
    bool ok = false;
    const int32_t variable = QString::fromUtf8(event->mimeData()->data(HUX_VARIABLE_MIME)).toInt(&ok);
    event->acceptProposedAction();
    if (ok && OnVariableDropped) OnVariableDropped(target, variable);
}

void Hux_CView::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_A) {
        event->ignore();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// --- the variable list -----------------------------------------------------------------

namespace {

constexpr const char* kVarWidthSection = "ColWidth";
constexpr const char* kVarWidthKeys[] = {"ColName", "ColAlias", "ColComment"};
constexpr int kVarDefaultWidth = 150;
constexpr int kVarSmallestWidth = 15;
constexpr const char* kDataViewSection = "DataView";

// Shared by every variable list: 0 until a settings file gives another.
int g_nSortColumn = 0;

}  // namespace

Hux_CVarDataView::Hux_CVarDataView(QWidget* parent) : QTreeWidget(parent), m_strCaption(HUX_STR_UNWIRED_VARIABLES) {
    setColumnCount(4);
    // The fourth column has no title and takes the rest of the width.
    setHeaderLabels({"Name", "Alias", "Comment", ""});
    header()->setStretchLastSection(true);
    header()->setDefaultAlignment(Qt::AlignCenter);
    header()->setSectionsClickable(true);
    header()->setMinimumSectionSize(10);
    for (int column = COL_NAME; column <= COL_COMMENT; ++column) setColumnWidth(column, kVarDefaultWidth);
    setRootIsDecorated(false);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    g_nSortColumn = 0;
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (item && OnVariableActivated) OnVariableActivated(item->data(0, Qt::UserRole).toInt());
    });
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        g_nSortColumn = column;
        SortList();
    });
}

Hux_CVarDataView::~Hux_CVarDataView() {
    if (m_strSettings.empty()) return;
    for (int column = COL_NAME; column <= COL_COMMENT; ++column)
        plat::profile::WriteString(m_strSettings, kVarWidthSection, kVarWidthKeys[column],
                                   std::to_string(columnWidth(column)));
    plat::profile::WriteString(m_strSettings, kDataViewSection, "SortCol", std::to_string(g_nSortColumn));
}

int Hux_CVarDataView::SortColumn() { return g_nSortColumn; }

void Hux_CVarDataView::LoadSettings(const std::string& projectFolder) {
    m_strSettings = projectFolder + "/Hux.ini";
    for (int column = COL_NAME; column <= COL_COMMENT; ++column)
        setColumnWidth(column, std::max(plat::profile::GetInt(m_strSettings, kVarWidthSection, kVarWidthKeys[column],
                                                              kVarDefaultWidth),
                                        kVarSmallestWidth));
    g_nSortColumn = plat::profile::GetInt(m_strSettings, kDataViewSection, "SortCol", 0);
}

void Hux_CVarDataView::_SetCaption(const QString& caption) {
    if (caption == m_strCaption) return;
    m_strCaption = caption;
    if (OnCaptionChanged) OnCaptionChanged(m_strCaption);
}

void Hux_CVarDataView::ShowUnwiredVariables(const Hux_CDbiDevices& model, int32_t direction, int32_t type) {
    if (direction == m_nDirection && type == m_nType) return;
    m_nDirection = direction;
    m_nType = type;
    Refresh(model);
    if (direction != -1 && type != -1)
        _SetCaption(QString::fromUtf8(HUX_STR_UNWIRED_VARIABLES) + HUX_STR_CAPTION_TYPE +
                    plat::codepage::ToQString(model.GetStringType(type)) +
                    HUX_STR_CAPTION_DIRECTION +
                    QString::fromStdString(Hux_CDbiDevices::GetStringDirection(direction)));
}

void Hux_CVarDataView::ResetFilter() {
    m_nDirection = -1;
    m_nType = -1;
}

void Hux_CVarDataView::Refresh(const Hux_CDbiDevices& model) {
    setUpdatesEnabled(false);
    clear();
    if (m_nDirection != -1 && m_nType != -1) {
        QList<QTreeWidgetItem*> rows;
        for (const auto& variable : model.UnwiredVariables) {
            if (variable->RefDirection != m_nDirection || variable->RefDefType != m_nType) continue;
            std::string name = variable->Name;
            if (!variable->PouName.empty()) name += HUX_STR_AT + variable->PouName;
            auto* item = new QTreeWidgetItem({plat::codepage::ToQString(name),
                                              plat::codepage::ToQString(variable->Alias),
                                              plat::codepage::ToQString(variable->SingleTextLine)});
            for (int column = COL_NAME; column <= COL_COMMENT; ++column)
                item->setTextAlignment(column, Qt::AlignCenter);
            item->setData(0, Qt::UserRole, variable->RefSymbols);
            rows.push_back(item);
        }
        addTopLevelItems(rows);
        SortList();
    }
    setUpdatesEnabled(true);
}

QString Hux_CVarDataView::EmptyText() const {
    if (m_nDirection == -1 || m_nType == -1 || topLevelItemCount() > 0) return {};
    const char* direction = m_nDirection == HUX_DIRECTION_OUTPUT ? "Output" : "Input";
    return QString::fromUtf8(HUX_STR_NO_UNWIRED_VARIABLE).arg(QString::fromUtf8(direction));
}

void Hux_CVarDataView::paintEvent(QPaintEvent* event) {
    QTreeWidget::paintEvent(event);
    const QString text = EmptyText();
    if (text.isEmpty()) return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

void Hux_CVarDataView::SortList() {
    const int column = g_nSortColumn;
    if (topLevelItemCount() == 0 || column < 0 || column >= columnCount()) return;
    QTreeWidgetItem* current = currentItem();
    QList<QTreeWidgetItem*> rows;
    while (topLevelItemCount() > 0) rows.push_back(takeTopLevelItem(0));
    std::stable_sort(rows.begin(), rows.end(), [column](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return a->text(column).compare(b->text(column), Qt::CaseInsensitive) < 0;
    });
    addTopLevelItems(rows);
    if (current) setCurrentItem(current);
}
QStringList Hux_CVarDataView::mimeTypes() const { return {HUX_VARIABLE_MIME}; }

QMimeData* Hux_CVarDataView::mimeData(const QList<QTreeWidgetItem*>& items) const {
    if (items.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    data->setData(HUX_VARIABLE_MIME, QByteArray::number(items.front()->data(0, Qt::UserRole).toInt()));
    return data;
}
