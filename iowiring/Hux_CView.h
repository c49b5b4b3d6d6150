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
