#include "iowiring/Hux_CView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <algorithm>
#include <vector>

#include "iowiring/Hux_CDbiDevices.h"

namespace {

constexpr int kIndexRole = Qt::UserRole + 1;
constexpr int kPartRole = Qt::UserRole + 2;
constexpr int kChannelRole = Qt::UserRole + 3;
constexpr int kFilterRole = Qt::UserRole + 4;

QStandardItem* Node(const std::string& text, int32_t index, int32_t part, int32_t channel, bool filter = false) {
    auto* item = new QStandardItem(QString::fromStdString(text));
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

Hux_CVarDataView::Hux_CVarDataView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(3);
    setHeaderLabels({"Name", "Type", "Comment"});
    setRootIsDecorated(false);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void Hux_CVarDataView::Refresh(const Hux_CDbiDevices& model) {
    clear();
    for (const auto& variable : model.UnwiredVariables) {
        std::string name = variable->Name;
        if (!variable->PouName.empty()) name += "@" + variable->PouName;
        std::string type = model.GetStringType(variable->RefDefType);
        if (variable->IsArray)
            type = "ARRAY[" + std::to_string(variable->DimStart) + ".." + std::to_string(variable->DimEnd) + "] OF " +
                   type;
        auto* item = new QTreeWidgetItem(
            {QString::fromStdString(name), QString::fromStdString(type), QString::fromStdString(variable->SingleTextLine)});
        item->setData(0, Qt::UserRole, variable->RefSymbols);
        addTopLevelItem(item);
    }
}

QStringList Hux_CVarDataView::mimeTypes() const { return {HUX_VARIABLE_MIME}; }

QMimeData* Hux_CVarDataView::mimeData(const QList<QTreeWidgetItem*>& items) const {
    if (items.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    data->setData(HUX_VARIABLE_MIME, QByteArray::number(items.front()->data(0, Qt::UserRole).toInt()));
    return data;
}
