#pragma once
// The panes of the I/O wiring window: the device tree (Hux_CView) shows the
// device instances of the resource in their order with their parts,
// channels and filters and takes variables dropped on channels; the
// variable list (Hux_CVarDataView) shows the unwired variables and drags
// them.
#include <QIcon>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Hux_CDbiDevices;
class Hux_CDeviceInstance;
class Hux_CChannel;

// The mime type of a dragged variable: its symbol reference as decimal text.
inline constexpr const char* HUX_VARIABLE_MIME = "application/x-velmora-variable";

// The kinds of the nodes of the device tree, which are also their images
// (the conversion node shares the kind of the gain and offset nodes, the
// reverse node that of the direct node).
enum Hux_ENodeKind : int {
    HUX_NODE_COMPLEX = 0,
    HUX_NODE_SIMPLE = 1,
    HUX_NODE_PARAMETERS = 2,
    HUX_NODE_PARAMETER = 3,
    HUX_NODE_FREE_CHANNEL = 4,
    HUX_NODE_WIRED_CHANNEL = 5,
    HUX_NODE_COMPLEX_VIRTUAL = 6,
    HUX_NODE_SIMPLE_VIRTUAL = 7,
    HUX_NODE_CONVERSION = 8,
    HUX_NODE_FILTER = 9,
    HUX_NODE_DIRECT = 10,
    HUX_NODE_REVERSE = 11,
    HUX_NODE_IMAGES = 12,
};

// What a node of the device tree stands for.
struct Hux_CNodeTarget {
    int32_t Index = -1;    // device index (-1: no device)
    int32_t Part = -1;     // part position (-1: the top-level device)
    int32_t Channel = -1;  // channel number (-1: the device or part)
    bool IsFilter = false;  // a filter node of the channel
    int Image = -1;         // the node's image (Hux_ENodeKind), -1 without node
    // The node's kind: its image, conversion as filter, reverse as direct.
    int Kind() const {
        if (Image == HUX_NODE_CONVERSION) return HUX_NODE_FILTER;
        if (Image == HUX_NODE_REVERSE) return HUX_NODE_DIRECT;
        return Image;
    }
    bool IsDevice() const {
        return Image == HUX_NODE_COMPLEX || Image == HUX_NODE_SIMPLE ||
               Image == HUX_NODE_COMPLEX_VIRTUAL || Image == HUX_NODE_SIMPLE_VIRTUAL;
    }
    bool IsChannel() const {
        return Image == HUX_NODE_FREE_CHANNEL || Image == HUX_NODE_WIRED_CHANNEL;
    }
};

class Hux_CView : public QTreeView {
    Q_OBJECT
public:
    explicit Hux_CView(QWidget* parent = nullptr);

    // Shows the model's instances again (the selection is kept when its
    // node still exists): each device in its order with its parameters node
    // (when it has OEM parameters) and its channels, or its parts with
    // theirs; under each channel its filter: gain and offset, or Direct or
    // Reverse for a BOOL channel, then its conversion. A wired channel's
    // tool tip is its variable with its comment.
    void Refresh(Hux_CDbiDevices& model);
    // The node images, 24 by 24, one per node kind.
    static const std::vector<QIcon>& NodeImages();
    Hux_CNodeTarget Selected() const;
    Hux_CNodeTarget TargetAt(const QModelIndex& index) const;
    // The node of a device, part or channel (invalid when absent).
    QModelIndex FindNode(int32_t index, int32_t part, int32_t channel) const;
    QStandardItemModel* Items() { return &m_Items; }

    // A variable dropped on a channel: (target, variable reference).
    std::function<void(const Hux_CNodeTarget&, int32_t)> OnVariableDropped;
    // The Delete key typed in the tree.
    std::function<void()> OnDeleteKey;
    // Rows of the dictionary dropped on a channel: (target, the variables'
    // names, each with "@" and its program for a local one, and their
    // database references).
    std::function<void(const Hux_CNodeTarget&, const std::vector<std::pair<std::string, int32_t>>&)>
        OnDictionaryRowsDropped;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The frame's control keys (Ctrl+A adds a device) pass to the frame.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStandardItem* _AddChannels(QStandardItem* parent, const Hux_CDeviceInstance& holder, int32_t index,
                                int32_t part);
    void _AddParameters(QStandardItem* parent, const Hux_CDeviceInstance& holder, int32_t index,
                        int32_t part);
    void _AddFilter(QStandardItem* node, const Hux_CDbiDevices& model, const Hux_CChannel& channel,
                    int32_t index, int32_t part);

    QStandardItemModel m_Items;
};

// The variable list of edit mode: the unwired variables of the resource
// that fit the channel, device or part selected in the tree (same direction
// and type), with their alias and comment, sorted by one column without
// regard to case. Its column widths and the sort column are kept in the
// project's "Hux.ini".
class Hux_CVarDataView : public QTreeWidget {
    Q_OBJECT
public:
    enum Column { COL_NAME = 0, COL_ALIAS = 1, COL_COMMENT = 2 };

    explicit Hux_CVarDataView(QWidget* parent = nullptr);
    // Writes the widths and the sort column back to the settings file.
    ~Hux_CVarDataView() override;

    // Reads the widths and the sort column from "Hux.ini" in the project folder.
    void LoadSettings(const std::string& projectFolder);
    // Lists the unwired variables of the shown direction and type again.
    void Refresh(const Hux_CDbiDevices& model);
    // Shows the variables of a direction and type; (-1, -1) shows none.
    // Nothing happens when the pair is the one shown.
    void ShowUnwiredVariables(const Hux_CDbiDevices& model, int32_t direction, int32_t type);
    // Forgets the shown pair without touching the rows.
    void ResetFilter();
    int32_t ShownDirection() const { return m_nDirection; }
    int32_t ShownType() const { return m_nType; }
    // Sorts the rows by the sort column (ascending, without regard to case).
    void SortList();
    // The sort column, one for every variable list.
    static int SortColumn();

    // A row activated (double click or Return): the variable's reference.
    std::function<void(int32_t)> OnVariableActivated;

    // The text of the caption over the list.
    const QString& Caption() const { return m_strCaption; }
    std::function<void(const QString&)> OnCaptionChanged;

    // What the list says over its empty area when the shown direction and
    // type have no unwired variable; "" while it has rows or shows no pair.
    QString EmptyText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;

private:
    void _SetCaption(const QString& caption);

    int32_t m_nDirection = -1;
    int32_t m_nType = -1;
    QString m_strCaption;
    std::string m_strSettings;
};
