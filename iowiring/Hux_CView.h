#pragma once
// The panes of the I/O wiring window: the device tree (Hux_CView) shows the
// device instances of the resource in their order with their parts,
// channels and filters and takes variables dropped on channels; the
// variable list (Hux_CVarDataView) shows the unwired variables and drags
// them.
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>
#include <cstdint>
#include <functional>

class Hux_CDbiDevices;
class Hux_CDeviceInstance;
class Hux_CChannel;

// The mime type of a dragged variable: its symbol reference as decimal text.
inline constexpr const char* HUX_VARIABLE_MIME = "application/x-velmora-variable";

// What a node of the device tree stands for.
struct Hux_CNodeTarget {
    int32_t Index = -1;    // device index (-1: no device)
    int32_t Part = -1;     // part position (-1: the top-level device)
    int32_t Channel = -1;  // channel number (-1: the device or part)
    bool IsFilter = false;
};

class Hux_CView : public QTreeView {
    Q_OBJECT
public:
    explicit Hux_CView(QWidget* parent = nullptr);

    // Shows the model's instances again (the selection is kept when its
    // node still exists).
    void Refresh(Hux_CDbiDevices& model);
    Hux_CNodeTarget Selected() const;
    Hux_CNodeTarget TargetAt(const QModelIndex& index) const;
    // The node of a device, part or channel (invalid when absent).
    QModelIndex FindNode(int32_t index, int32_t part, int32_t channel) const;
    QStandardItemModel* Items() { return &m_Items; }

    // A variable dropped on a channel: (target, variable reference).
    std::function<void(const Hux_CNodeTarget&, int32_t)> OnVariableDropped;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The frame's control keys (Ctrl+A adds a device) pass to the frame.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStandardItem* _AddChannels(QStandardItem* parent, const Hux_CDeviceInstance& holder, int32_t index,
                                int32_t part);

    QStandardItemModel m_Items;
};

class Hux_CVarDataView : public QTreeWidget {
    Q_OBJECT
public:
    explicit Hux_CVarDataView(QWidget* parent = nullptr);
    void Refresh(const Hux_CDbiDevices& model);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
};
