/*
 * Shows the devices of the I/O wiring as a tree and, in a second widget, the variables still
 * unwired for one direction and type. Each tree node carries its device, part, channel, filter
 * flag and image in item data roles, and selection, drop targets and the restoring of the view all
 * work from these, not from the text. Refresh rebuilds the whole tree from the model and then puts
 * back folding, selection and scrolling. A drag from the list carries a symbol reference, which
 * the tree decodes on drop and hands to a callback; the wiring change is left to that callback.
 * The sort column is one value shared by the variable lists.
 */
#include "iowiring/Hux_CView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "dictionary/list/Kejlist_Transfer.h"
#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_Strings.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/profile/Profile.h"

namespace {

// These roles are the node's identity. A value of -1 means that the node belongs to no part or to
// no channel.
constexpr int kIndexRole = Qt::UserRole + 1;
constexpr int kPartRole = Qt::UserRole + 2;
constexpr int kChannelRole = Qt::UserRole + 3;
constexpr int kFilterRole = Qt::UserRole + 4;
constexpr int kImageRole = Qt::UserRole + 5;

// The image number is also the node's kind: KeyOf and Refresh read it back to tell parameters and
// channels apart. It indexes NodeImages() unchecked, so it must lie between 0 and HUX_NODE_IMAGES
// - 1.
QStandardItem* Node(const std::string& text, int image, int32_t index, int32_t part,
                    int32_t channel, bool filter = false) {
    auto* item = new QStandardItem(plat::codepage::ToQString(text));
    item->setEditable(false);
    item->setData(index, kIndexRole);
    item->setData(part, kPartRole);
    item->setData(channel, kChannelRole);
    item->setData(filter, kFilterRole);
    item->setData(image, kImageRole);
    item->setIcon(Hux_CView::NodeImages()[static_cast<size_t>(image)]);
    return item;
}

// The type is resolved through the model first, so a type defined on top of REAL or LREAL counts
// as well. The result decides whether the float or the integer gain fields are shown.
bool IsRealChannel(const Hux_CDbiDevices& model, const Hux_CChannel& channel) {
    const int32_t type = model.ConvertToDefinedRefDefType(channel.RefDefType);
    return type == HUX_TYPE_REAL || type == HUX_TYPE_LREAL;
}

// A channel shows a gain and an offset unless its type is known to be
// BOOL, STRING or a structure.
bool HasGain(const Hux_CDbiDevices& model, const Hux_CChannel& channel) {
    if (!model.IsKnownType(channel.RefDefType)) return true;
    const int32_t type = model.ConvertToDefinedRefDefType(channel.RefDefType);
    return type != HUX_TYPE_BOOL && type != HUX_TYPE_STRING &&
           !model.IsStructType(channel.RefDefType);
}

// One image per node kind: a device box (complex ones doubled, virtual ones
// hollow), a parameters sheet and its lines, free and wired channel pins,
// the filter marks.
QIcon DrawNodeImage(int kind) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor device(40, 90, 170), filter(120, 120, 120);
    switch (kind) {
        case HUX_NODE_COMPLEX:
        case HUX_NODE_COMPLEX_VIRTUAL:
        case HUX_NODE_SIMPLE:
        case HUX_NODE_SIMPLE_VIRTUAL: {
            const bool complex = kind == HUX_NODE_COMPLEX || kind == HUX_NODE_COMPLEX_VIRTUAL;
            const bool virtualDevice =
                kind == HUX_NODE_COMPLEX_VIRTUAL || kind == HUX_NODE_SIMPLE_VIRTUAL;
            painter.setPen(QPen(device, 2));
            painter.setBrush(virtualDevice ? QBrush(Qt::NoBrush) : QBrush(device.lighter(150)));
            // The rear box is drawn first, so the filled front box covers the overlap. With the
            // hollow brush of a virtual device both outlines stay visible.
            if (complex) painter.drawRect(7, 3, 14, 12);
            painter.drawRect(3, 8, 14, 12);
            break;
        }
        case HUX_NODE_PARAMETERS:
        case HUX_NODE_PARAMETER:
            painter.setPen(QPen(QColor(150, 110, 30), 2));
            painter.setBrush(kind == HUX_NODE_PARAMETERS ? QBrush(QColor(250, 230, 170))
                                                         : QBrush(Qt::NoBrush));
            painter.drawRect(5, 3, 14, 18);
            painter.drawLine(8, 9, 16, 9);
            painter.drawLine(8, 14, 16, 14);
            break;
        case HUX_NODE_FREE_CHANNEL:
        case HUX_NODE_WIRED_CHANNEL:
            painter.setPen(QPen(QColor(30, 130, 60), 2));
            painter.drawLine(2, 12, 12, 12);
            painter.setBrush(kind == HUX_NODE_WIRED_CHANNEL ? QBrush(QColor(30, 170, 60))
                                                            : QBrush(Qt::NoBrush));
            painter.drawEllipse(QPointF(16, 12), 5, 5);
            break;
        case HUX_NODE_CONVERSION:
            painter.setPen(QPen(filter, 2));
            painter.drawLine(4, 8, 18, 8);
            painter.drawLine(14, 4, 18, 8);
            painter.drawLine(20, 16, 6, 16);
            painter.drawLine(10, 20, 6, 16);
            break;
        case HUX_NODE_FILTER:
            painter.setPen(QPen(filter, 2));
            painter.drawLine(4, 20, 20, 4);
            painter.drawLine(4, 20, 20, 20);
            break;
        case HUX_NODE_DIRECT:
        case HUX_NODE_REVERSE:
            painter.setPen(QPen(filter, 2));
            painter.drawLine(4, 12, 20, 12);
            if (kind == HUX_NODE_DIRECT) {
                painter.drawLine(14, 6, 20, 12);
                painter.drawLine(14, 18, 20, 12);
            } else {
                painter.drawLine(10, 6, 4, 12);
                painter.drawLine(10, 18, 4, 12);
            }
            break;
        // A kind without a drawing yields a blank icon, so it still takes its place in the
        // NodeImages() vector.
        default:
            break;
    }
    return QIcon(pixmap);
}

}  // namespace

// The images are drawn on the first call and kept, because a QPixmap needs the GUI application to
// exist. They are pushed in order of kind, which is what lets a node kind serve as the index.
const std::vector<QIcon>& Hux_CView::NodeImages() {
    static const std::vector<QIcon> images = [] {
        std::vector<QIcon> drawn;
        for (int kind = 0; kind < HUX_NODE_IMAGES; ++kind) drawn.push_back(DrawNodeImage(kind));
        return drawn;
    }();
    return images;
}

Hux_CView::Hux_CView(QWidget* parent) : QTreeView(parent) {
    setModel(&m_Items);
    setHeaderHidden(true);
    setAcceptDrops(true);
    // During a drag the mouse is over the viewport, which covers the tree's area, so the viewport
    // has to accept drops too.
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(24, 24));
    // The column is as wide as its widest text: a narrow window scrolls
    // sideways rather than cutting "%IX0.0.0=StartPump".
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void Hux_CView::_AddParameters(QStandardItem* parent, const Hux_CDeviceInstance& holder,
                               int32_t index, int32_t part) {
    if (holder.OemValues.empty()) return;
    // The parent node and its lines all get the same device and part and channel -1. Only the
    // image and, for the lines, the row number tell them apart in KeyOf.
    QStandardItem* node = Node(HUX_STR_PARAMETERS, HUX_NODE_PARAMETERS, index, part, -1);
    for (const auto& value : holder.OemValues)
        node->appendRow(Node(value->Name + HUX_STR_EQUALS + value->Value + HUX_STR_COMMENT_OPEN +
                                 value->SingleTextLine + HUX_STR_COMMENT_CLOSE,
                             HUX_NODE_PARAMETER, index, part, -1));
    parent->appendRow(node);
}

void Hux_CView::_AddFilter(QStandardItem* node, const Hux_CDbiDevices& model,
                           const Hux_CChannel& channel, int32_t index, int32_t part) {
    // A filter node keeps the number of its channel and is marked only by the flag, so a selected
    // filter line still leads back to its channel.
    auto filterNode = [&](const std::string& text, int image) {
        node->appendRow(Node(text, image, index, part, channel.Number, true));
    };
    // The rows added here have a fixed order, on which KeyOf relies: with a gain they are 0 gain,
    // 1 offset, 2 conversion; for BOOL 0 direct or reverse, 1 conversion; for STRING and
    // structures only the conversion at row 0.
    if (HasGain(model, channel)) {
        char gain[96];
        char offset[64];
        if (IsRealChannel(model, channel)) {
            std::snprintf(gain, sizeof gain, "%s%f%s%f", HUX_STR_GAIN, channel.Gainaf,
                          HUX_STR_SLASH, channel.Gainbf);
            std::snprintf(offset, sizeof offset, "%s%f", HUX_STR_OFFSET, channel.Offsetf);
        } else {
            std::snprintf(gain, sizeof gain, "%s%d%s%d", HUX_STR_GAIN, channel.Gaina, HUX_STR_SLASH,
                          channel.Gainb);
            std::snprintf(offset, sizeof offset, "%s%d", HUX_STR_OFFSET, channel.Offset);
        }
        filterNode(gain, HUX_NODE_FILTER);
        filterNode(offset, HUX_NODE_FILTER);
    } else if (model.ConvertToDefinedRefDefType(channel.RefDefType) == HUX_TYPE_BOOL) {
        // A BOOL channel stores its sense in the sign of Gaina: 1 shows as direct, while 0 and -1
        // both show as reverse.
        const bool direct = channel.Gaina > 0;
        filterNode(direct ? HUX_STR_DIRECT : HUX_STR_REVERSE,
                   direct ? HUX_NODE_DIRECT : HUX_NODE_REVERSE);
    }
    std::string conversion = HUX_STR_CONVERSION;
    if (channel.RefConvFunction == 0) {
        conversion += HUX_STR_NONE;
    } else {
        // The name is looked up in the conversions the model holds at this moment, so _AddChannels
        // has to request those for the holder's type and direction first. A reference that is not
        // among them leaves the label without a name.
        for (const auto* function : model.Conversions.OfType<Ruk_CPOUFunctions>())
            if (function->m_RefPOUs == channel.RefConvFunction) {
                conversion += function->m_Name + HUX_STR_COMMENT_OPEN + function->m_SingleTextLine +
                              HUX_STR_COMMENT_CLOSE;
                break;
            }
    }
    filterNode(conversion, HUX_NODE_CONVERSION);
}

QStandardItem* Hux_CView::_AddChannels(QStandardItem* parent, const Hux_CDeviceInstance& holder, int32_t index,
                                       int32_t part) {
    // Owner is used without a test, so a holder must belong to a model before it is shown. The
    // model is taken as non-const although the holder is const, since the conversions are
    // requested on it below.
    Hux_CDbiDevices& model = *holder.Owner;
    // The conversions offered for the holder's type and direction name the
    // conversions of its channels.
    model.GetConversionForTypeDirectionAndTarget(holder.RefDefType, holder.RefDirection);
    for (const auto& channel : holder.Channels) {
        // A wired channel (or an element of an array wired before it) shows
        // its address and its variable: "%IX1.4=Start", "%IX1.5=Keys[2]".
        const bool wired =
            channel->RefWiredVariable != -1 || channel->DisplayName != channel->Address;
        QStandardItem* node =
            Node(wired ? channel->Address + HUX_STR_EQUALS + channel->DisplayName : channel->Address,
                 wired ? HUX_NODE_WIRED_CHANNEL : HUX_NODE_FREE_CHANNEL, index, part, channel->Number);
        if (wired)
            node->setToolTip(plat::codepage::ToQString(channel->DisplayName + HUX_STR_COMMENT_OPEN +
                                                       channel->VariableText + HUX_STR_COMMENT_CLOSE));
        _AddFilter(node, model, *channel, index, part);
        parent->appendRow(node);
    }
    return parent;
}

namespace {

// What identifies a node across a rebuild of the tree: its device, part and
// channel, its kind of place, and for a filter or parameter line its row.
enum class NodePlace { DeviceOrChannel, Parameters, Filter, ParameterLine };
using NodeKey = std::tuple<int32_t, int32_t, int32_t, NodePlace, int>;

// A channel and its filter lines share device, part and channel, so the place and the row must
// separate them. For channel 5 of simple device 2 the pin gives {2, -1, 5, DeviceOrChannel, -1}
// and its offset line {2, -1, 5, Filter, 1}.
NodeKey KeyOf(const QModelIndex& index) {
    const int32_t device = index.data(kIndexRole).toInt();
    const int32_t part = index.data(kPartRole).toInt();
    const int32_t channel = index.data(kChannelRole).toInt();
    const int image = index.data(kImageRole).toInt();
    if (index.data(kFilterRole).toBool()) return {device, part, channel, NodePlace::Filter, index.row()};
    if (image == HUX_NODE_PARAMETER) return {device, part, -1, NodePlace::ParameterLine, index.row()};
    if (image == HUX_NODE_PARAMETERS) return {device, part, -1, NodePlace::Parameters, -1};
    return {device, part, channel, NodePlace::DeviceOrChannel, -1};
}

// Every node of the tree, parents before their children.
std::vector<QModelIndex> AllNodes(const QAbstractItemModel& items) {
    // The vector is both result and work queue: children are appended while the loop walks on,
    // which visits the tree level by level. The loop uses an index because push_back may move the
    // elements and invalidate iterators.
    std::vector<QModelIndex> nodes;
    for (int row = 0; row < items.rowCount(); ++row) nodes.push_back(items.index(row, 0));
    for (size_t i = 0; i < nodes.size(); ++i) {
        // This is a copy, not a reference, because the push_back calls below may reallocate the
        // vector while parent is still in use.
        const QModelIndex parent = nodes[i];
        for (int row = 0; row < items.rowCount(parent); ++row) nodes.push_back(items.index(row, 0, parent));
    }
    return nodes;
}

}  // namespace

void Hux_CView::Refresh(Hux_CDbiDevices& model) {
    // Selection, folding and scroll position must be read before m_Items.clear(), which
    // invalidates every QModelIndex. They are therefore kept as plain numbers and keys, which can
    // be matched against the new nodes.
    const Hux_CNodeTarget selected = Selected();
    // The person's view survives an edit: the nodes opened or closed, the
    // selected node (a filter or parameter line too) and the scrolling.
    std::map<NodeKey, bool> expanded;
    // Only nodes with children have a fold state worth keeping. A node that gains its first child
    // with this edit is not in the map and is treated as new.
    for (const QModelIndex& node : AllNodes(m_Items))
        if (m_Items.rowCount(node) > 0) expanded[KeyOf(node)] = isExpanded(node);
    const bool hadSelection = currentIndex().isValid();
    // The empty key is only a placeholder; hadSelection keeps it from being compared with real
    // nodes further down.
    const NodeKey selectedKey = hadSelection ? KeyOf(currentIndex()) : NodeKey{};
    const int scrolled = verticalScrollBar()->value();
    m_Items.clear();
    // Names are computed for every instance before they are shown.
    for (Hux_CDeviceInstance* instance : model.AllInstances)
        if (!instance->Channels.empty()) model.GetIOVarDisplayName(instance->Channels.front()->RefSymbols);
    // Pointers are sorted instead of the model's own list, which keeps its sequence. Instances
    // with equal Order stay in the sequence they have there: Order values 2, 0, 2 give the second,
    // then the first, then the third.
    std::vector<Hux_CDeviceInstance*> ordered;
    for (const auto& instance : model.Instances) ordered.push_back(instance.get());
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) { return a->Order < b->Order; });
    for (const Hux_CDeviceInstance* instance : ordered) {
        const int image = instance->IsSimple
                              ? (instance->Virtual ? HUX_NODE_SIMPLE_VIRTUAL : HUX_NODE_SIMPLE)
                              : (instance->Virtual ? HUX_NODE_COMPLEX_VIRTUAL : HUX_NODE_COMPLEX);
        QStandardItem* device = Node(instance->DisplayLabel, image, instance->Index, -1, -1);
        if (instance->IsSimple) {
            _AddParameters(device, *instance, instance->Index, -1);
            _AddChannels(device, *instance, instance->Index, -1);
        } else {
            // Parts appear in their stored sequence; unlike the devices they are not sorted here.
            for (const auto& item : instance->Parts) {
                // The cast is unchecked, so everything in Parts must really be a
                // Hux_CDeviceInstance.
                const auto& part = static_cast<const Hux_CDeviceInstance&>(*item);
                // A part node carries the index of its complex device and, as part number, its own
                // Order. FindNode and drop targets therefore need both values to reach it.
                QStandardItem* node = Node(part.DisplayLabel,
                                           part.Virtual ? HUX_NODE_SIMPLE_VIRTUAL : HUX_NODE_SIMPLE,
                                           instance->Index, part.Order, -1);
                _AddParameters(node, part, instance->Index, part.Order);
                _AddChannels(node, part, instance->Index, part.Order);
                device->appendRow(node);
            }
        }
        // The device joins the model only when its branch is complete, so the view gets one
        // insertion per device and not one for each child.
        m_Items.appendRow(device);
    }
    // Everything is opened first, and the loop below then closes what was closed before or starts
    // folded. Nodes for which neither holds simply stay open.
    expandAll();
    QModelIndex restored;
    for (const QModelIndex& node : AllNodes(m_Items)) {
        const NodeKey key = KeyOf(node);
        const int image = node.data(kImageRole).toInt();
        // A node shown before keeps its state; new channels and parameters
        // start folded over their filters and values, the rest open.
        if (const auto was = expanded.find(key); was != expanded.end())
            setExpanded(node, was->second);
        else if (image == HUX_NODE_FREE_CHANNEL || image == HUX_NODE_WIRED_CHANNEL ||
                 image == HUX_NODE_PARAMETERS)
            collapse(node);
        if (hadSelection && key == selectedKey) restored = node;
    }
    // A node gone with the edit (a filter line of a channel that lost it)
    // leaves its channel or device selected.
    if (!restored.isValid()) restored = FindNode(selected.Index, selected.Part, selected.Channel);
    if (restored.isValid()) setCurrentIndex(restored);
    // This has to come last, because setCurrentIndex can scroll the tree to the selected node. If
    // the tree has become shorter, the scroll bar limits the value to its new range.
    verticalScrollBar()->setValue(scrolled);
}

// An invalid index, such as a point below the last row, gives a default target, so callers can
// pass the result of indexAt() unchecked.
Hux_CNodeTarget Hux_CView::TargetAt(const QModelIndex& index) const {
    Hux_CNodeTarget target;
    if (!index.isValid()) return target;
    target.Index = index.data(kIndexRole).toInt();
    target.Part = index.data(kPartRole).toInt();
    target.Channel = index.data(kChannelRole).toInt();
    target.IsFilter = index.data(kFilterRole).toBool();
    target.Image = index.data(kImageRole).toInt();
    return target;
}

Hux_CNodeTarget Hux_CView::Selected() const { return TargetAt(currentIndex()); }

// Finds device, part and channel nodes, not parameter or filter lines. For device 3, (3, -1, -1)
// is its own node and (3, -1, 7) its channel 7; nothing found gives an invalid index. The result
// holds only until the next Refresh.
QModelIndex Hux_CView::FindNode(int32_t index, int32_t part, int32_t channel) const {
    if (index == -1) return {};
    const NodeKey wanted{index, part, channel, NodePlace::DeviceOrChannel, -1};
    for (const QModelIndex& node : AllNodes(m_Items))
        if (KeyOf(node) == wanted) return node;
    return {};
}

namespace {

// A variable of the wiring's own list, or rows dragged from the dictionary.
bool CarriesVariables(const QMimeData& data) {
    // Only the offered formats are checked; the content is decoded when the drop happens.
    return data.hasFormat(HUX_VARIABLE_MIME) ||
           data.hasFormat(QString::fromStdString(kejlist::MimeType(kejlist::kDragFormat)));
}

}  // namespace

// The position is not looked at yet: a drag refused here would get no move events, and it may well
// enter over a device and reach a channel later. dragMoveEvent decides node by node.
void Hux_CView::dragEnterEvent(QDragEnterEvent* event) {
    if (CarriesVariables(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Hux_CView::dragMoveEvent(QDragMoveEvent* event) {
    const Hux_CNodeTarget target = TargetAt(indexAt(event->position().toPoint()));
    if (CarriesVariables(*event->mimeData()) && target.IsChannel())
        event->acceptProposedAction();
    else
        event->ignore();
}

void Hux_CView::dropEvent(QDropEvent* event) {
    const Hux_CNodeTarget target = TargetAt(indexAt(event->position().toPoint()));
    if (!CarriesVariables(*event->mimeData()) || !target.IsChannel()) {
        event->ignore();
        return;
    }
    std::vector<uint8_t> bytes;
    std::vector<kejlist::DragRecord> records;
    // The wiring's own format comes first: the dictionary rows are read only when it is absent. If
    // they cannot be fetched or decoded, the drop is ignored and no callback runs.
    if (!event->mimeData()->hasFormat(HUX_VARIABLE_MIME)) {
        if (!kejlist::GetFormatData(*event->mimeData(), kejlist::kDragFormat, bytes) ||
            !kejlist::DecodeDragRecords(bytes, records)) {
            event->ignore();
            return;
        }
        std::vector<std::pair<std::string, int32_t>> variables;
        // Each record becomes a pair of name and row reference. A record with a pouName gets it
        // appended after HUX_STR_AT, in the same form as the names in the variable list; otherwise
        // the bare name is used.
        for (const kejlist::DragRecord& record : records)
            variables.emplace_back(record.pouName.empty()
                                       ? record.varName
                                       : record.varName + HUX_STR_AT + record.pouName,
                                   record.rowReference);
        event->acceptProposedAction();
        if (OnDictionaryRowsDropped) OnDictionaryRowsDropped(target, variables);
        return;
    }
    bool ok = false;
    // The reference travels as decimal text, so symbol 1234 arrives as "1234". Text that is no
    // number clears ok, and the callback is then not called.
    const int32_t variable = QString::fromUtf8(event->mimeData()->data(HUX_VARIABLE_MIME)).toInt(&ok);
    event->acceptProposedAction();
    if (ok && OnVariableDropped) OnVariableDropped(target, variable);
}

void Hux_CView::keyPressEvent(QKeyEvent* event) {
    // The base class would take Ctrl+A as "select all". Ignoring the event passes it on to the
    // parent widget instead.
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_A) {
        event->ignore();
        return;
    }
    // Without a callback the Delete key falls through to the base class like any other key.
    if (event->key() == Qt::Key_Delete && OnDeleteKey) {
        OnDeleteKey();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// --- the variable list -----------------------------------------------------------------

namespace {

constexpr const char* kVarWidthSection = "ColWidth";
// Indexed by column number, so the sequence must match COL_NAME to COL_COMMENT.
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
    // Each new list sets the shared sort column back to the first one, also for lists already
    // open. LoadSettings therefore has to run after construction to bring back the saved column.
    g_nSortColumn = 0;
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (item && OnVariableActivated) OnVariableActivated(item->data(0, Qt::UserRole).toInt());
    });
    // Sorting is ascending only, so a second click on a column does not reverse it. A click on the
    // untitled fourth column compares empty texts and leaves the rows as they are.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        g_nSortColumn = column;
        SortList();
    });
}

Hux_CVarDataView::~Hux_CVarDataView() {
    // The path is set only by LoadSettings, so a list that never loaded settings writes none.
    if (m_strSettings.empty()) return;
    for (int column = COL_NAME; column <= COL_COMMENT; ++column)
        plat::profile::WriteString(m_strSettings, kVarWidthSection, kVarWidthKeys[column],
                                   std::to_string(columnWidth(column)));
    plat::profile::WriteString(m_strSettings, kDataViewSection, "SortCol", std::to_string(g_nSortColumn));
}

int Hux_CVarDataView::SortColumn() { return g_nSortColumn; }

void Hux_CVarDataView::LoadSettings(const std::string& projectFolder) {
    m_strSettings = projectFolder + "/Hux.ini";
    // A missing width becomes 150, and a stored one below 15 is raised to 15. Since the header
    // lets a column shrink to 10, such a column is saved as 10 and comes back as 15.
    for (int column = COL_NAME; column <= COL_COMMENT; ++column)
        setColumnWidth(column, std::max(plat::profile::GetInt(m_strSettings, kVarWidthSection, kVarWidthKeys[column],
                                                              kVarDefaultWidth),
                                        kVarSmallestWidth));
    // The value is taken unchecked, as SortList skips a column out of range. Rows already shown
    // are not sorted again here; the next Refresh or header click does that.
    g_nSortColumn = plat::profile::GetInt(m_strSettings, kDataViewSection, "SortCol", 0);
}

void Hux_CVarDataView::_SetCaption(const QString& caption) {
    if (caption == m_strCaption) return;
    m_strCaption = caption;
    if (OnCaptionChanged) OnCaptionChanged(m_strCaption);
}

void Hux_CVarDataView::ShowUnwiredVariables(const Hux_CDbiDevices& model, int32_t direction, int32_t type) {
    // The same filter again does nothing, even if the model's variables have changed in the
    // meantime. After such a change call Refresh, or ResetFilter before this method.
    if (direction == m_nDirection && type == m_nType) return;
    m_nDirection = direction;
    m_nType = type;
    Refresh(model);
    // With -1 for either value, Refresh has emptied the list and the caption keeps its last text.
    if (direction != -1 && type != -1)
        _SetCaption(QString::fromUtf8(HUX_STR_UNWIRED_VARIABLES) + HUX_STR_CAPTION_TYPE +
                    plat::codepage::ToQString(model.GetStringType(type)) +
                    HUX_STR_CAPTION_DIRECTION +
                    QString::fromStdString(Hux_CDbiDevices::GetStringDirection(direction)));
}

// Only the filter is forgotten; the rows stay until the next Refresh. The next
// ShowUnwiredVariables with a real direction and type then rebuilds the list even if they are the
// ones shown before.
void Hux_CVarDataView::ResetFilter() {
    m_nDirection = -1;
    m_nType = -1;
}

void Hux_CVarDataView::Refresh(const Hux_CDbiDevices& model) {
    // Painting is held back while the rows are replaced, so the list does not flicker through an
    // empty state. The early-out-free body makes sure updates are enabled again at the end.
    setUpdatesEnabled(false);
    clear();
    if (m_nDirection != -1 && m_nType != -1) {
        QList<QTreeWidgetItem*> rows;
        for (const auto& variable : model.UnwiredVariables) {
            // Both values must match exactly. The type is not resolved to its base type here, so a
            // variable of a type derived from INT is not listed under INT.
            if (variable->RefDirection != m_nDirection || variable->RefDefType != m_nType) continue;
            std::string name = variable->Name;
            if (!variable->PouName.empty()) name += HUX_STR_AT + variable->PouName;
            auto* item = new QTreeWidgetItem({plat::codepage::ToQString(name),
                                              plat::codepage::ToQString(variable->Alias),
                                              plat::codepage::ToQString(variable->SingleTextLine)});
            for (int column = COL_NAME; column <= COL_COMMENT; ++column)
                item->setTextAlignment(column, Qt::AlignCenter);
            // Column 0 holds the symbol reference, which both the activation handler and mimeData
            // read from there.
            item->setData(0, Qt::UserRole, variable->RefSymbols);
            rows.push_back(item);
        }
        addTopLevelItems(rows);
        SortList();
    }
    setUpdatesEnabled(true);
}

QString Hux_CVarDataView::EmptyText() const {
    // No text without a complete filter: an empty list then means that nothing was asked for, not
    // that no variable was found.
    if (m_nDirection == -1 || m_nType == -1 || topLevelItemCount() > 0) return {};
    const char* direction = m_nDirection == HUX_DIRECTION_OUTPUT ? "Output" : "Input";
    return QString::fromUtf8(HUX_STR_NO_UNWIRED_VARIABLE).arg(QString::fromUtf8(direction));
}

void Hux_CVarDataView::paintEvent(QPaintEvent* event) {
    QTreeWidget::paintEvent(event);
    const QString text = EmptyText();
    if (text.isEmpty()) return;
    // The text is painted on the viewport, after the base class has drawn its part, so that the
    // empty background does not cover it.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

void Hux_CVarDataView::SortList() {
    const int column = g_nSortColumn;
    // A column out of range, say 7 from the settings file, leaves the rows in the model's
    // sequence.
    if (topLevelItemCount() == 0 || column < 0 || column >= columnCount()) return;
    // Taking the rows out makes the widget lose its current item, so it is remembered here and set
    // again at the end. The items themselves survive: takeTopLevelItem hands them over and
    // addTopLevelItems gives them back.
    QTreeWidgetItem* current = currentItem();
    QList<QTreeWidgetItem*> rows;
    while (topLevelItemCount() > 0) rows.push_back(takeTopLevelItem(0));
    std::stable_sort(rows.begin(), rows.end(), [column](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        // Texts are compared without regard to case, so "alarm" comes before "Start", and as text,
        // so "Var10" comes before "Var9". Equal texts keep their previous sequence.
        return a->text(column).compare(b->text(column), Qt::CaseInsensitive) < 0;
    });
    addTopLevelItems(rows);
    if (current) setCurrentItem(current);
}
QStringList Hux_CVarDataView::mimeTypes() const { return {HUX_VARIABLE_MIME}; }

QMimeData* Hux_CVarDataView::mimeData(const QList<QTreeWidgetItem*>& items) const {
    // A null result tells Qt that there is nothing to drag. Otherwise the caller takes ownership
    // of the new object.
    if (items.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    // One reference is enough, because the list allows only a single selected row.
    data->setData(HUX_VARIABLE_MIME, QByteArray::number(items.front()->data(0, Qt::UserRole).toInt()));
    return data;
}
