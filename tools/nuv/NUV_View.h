#pragma once
// The window of a document: a frame with a splitter whose panes show the
// device's channel list (name and value, structured channels as collapsible
// rows); the first pane has the header card (resource, configuration,
// direction, type) when the option is on.
#include <QAbstractItemModel>
#include <QMdiSubWindow>
#include <QTreeView>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "tools/nuv/NUV_Document.h"

class QSplitter;
class QLabel;
class NUV_CMainFrame;
class NUV_CSplitBars;

// The document's rows as a two-column tree (name and value): the channels
// at the top, a structure's members or an array's elements below their row.
class NUV_CRowModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit NUV_CRowModel(NUV_CDocument& doc, QObject* parent = nullptr);
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    static NUV_SChannelRow* Row(const QModelIndex& index);
    // The top row `i`.
    NUV_SChannelRow* Row(int i) const { return m_doc.GetRows()[static_cast<size_t>(i)].get(); }
    // Refreshes the row of `index` and marks it for reading.
    void RefreshRow(const QModelIndex& index);
    void ReformatAll();
    // A BOOL row's value is toggled (or, without a connection, refused);
    // false for another type.
    bool ToggleBool(const QModelIndex& index);
signals:
    // A typed text was not a value of the row's type, or the target is not
    // connected: nothing was written.
    void Refused(const QString& why);

private:
    // True (and the refusal told) when the device's target is not connected.
    bool WriteRefusedOffline();
    const NUV_Rows& Siblings(const NUV_SChannelRow* row) const;
    // Emits the change of every row below `parent` (depth first).
    void ChangedBelow(const QModelIndex& parent);

    NUV_CDocument& m_doc;
    // Each row's place among its siblings.
    std::unordered_map<const NUV_SChannelRow*, int> m_place;
};

// The tree of a pane, which tells whether a cell is being edited.
class NUV_CChannelList : public QTreeView {
public:
    using QTreeView::QTreeView;
    bool Editing() const { return state() == EditingState; }
};

class NUV_CView : public QWidget {
    Q_OBJECT
public:
    NUV_CView(NUV_CDocument& doc, NUV_CRowModel& model, bool firstPane, NUV_CMainFrame& frame);
    QTreeView* List() { return m_list; }
    // The first pane (the top left one) shows the header card.
    void SetFirst(bool first) {
        m_first = first;
        UpdateHeader();
    }
    // The rows in view: their values, and their marks for reading.
    void Refresh();
    void UpdateHeader();

protected:
    void resizeEvent(QResizeEvent* e) override;
    // Wide enough for the longest name beside a value.
    QSize sizeHint() const override;

private:
    NUV_CDocument& m_doc;
    NUV_CRowModel& m_model;
    NUV_CMainFrame& m_frame;
    NUV_CChannelList* m_list = nullptr;
    QLabel* m_header = nullptr;
    bool m_first;
};

// The splitter window of a document frame: one pane, or two rows, two
// columns or both of panes over the same channel list (a document window
// splits into rows only). The split command
// toggles the split: unsplit, it starts a keyboard split (the bars are
// placed with the arrow keys or the mouse, Enter or a click fixes them,
// Escape gives up); split, it removes the second row and column. A bar
// dragged to the edge removes its row or column, a double click on a bar
// the split under it. `IsSplit` is what the command's check mark shows.
class CCustSplitterWnd : public QWidget {
    Q_OBJECT
public:
    // Makes the pane of a place; `first` for the top left one.
    using PaneFactory = std::function<QWidget*(bool first)>;
    // The step of an arrow key while the bars are placed.
    static constexpr int kKeyStep = 8;

    // At most `maxRows` rows and `maxColumns` columns (1 or 2 each); a bar
    // left nearer an edge than `minimumPane` removes its row or column.
    CCustSplitterWnd(PaneFactory make, int maxRows, int maxColumns, int minimumPane, QWidget* parent = nullptr);
    ~CCustSplitterWnd() override;
    void DoKeyboardSplit();
    void ToggleSplit();
    // The focus to the next pane (row by row, the last one followed by the
    // first) or the previous one; nothing with one pane.
    void ActivateNext(bool previous);
    bool IsSplit() const { return m_bSplit; }
    bool Tracking() const { return m_tracker != nullptr; }
    int GetRowCount() const;
    int GetColumnCount() const;
    QWidget* GetPane(int row, int column) const;
    // The panes row by row.
    std::vector<QWidget*> Panes() const;
    // The splitter of the rows, and of the columns of a row.
    QSplitter* RowSplitter() const;
    QSplitter* ColumnSplitter(int row) const;

    // From the bars: a drag ended, a bar was double-clicked.
    void OnBarReleased();
    void OnBarDoubleClicked(Qt::Orientation bars);

signals:
    // The split changed (the command's check mark follows).
    void SplitChanged();

private:
    friend class NUV_CSplitTracker;
    // Fixes the bars placed by the keyboard split at `at` (or gives up).
    void EndTracking(bool place, QPoint at);
    void AddRow(int topHeight);
    void AddColumn(int leftWidth);
    void DeleteRow(int row);
    void DeleteColumn(int column);
    // The top left pane is the first one.
    void MarkFirst();
    NUV_CSplitBars* MakeRow();

    PaneFactory m_make;
    int m_maxRows, m_maxColumns, m_minimumPane;
    QSplitter* m_rows = nullptr;
    QWidget* m_tracker = nullptr;
    bool m_bSplit = false;
};

// The document window: owns the document, its row model and the splitter.
class NUV_CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    NUV_CChildFrame(std::unique_ptr<NUV_CDocument> doc, NUV_CMainFrame& frame);
    ~NUV_CChildFrame() override;
    NUV_CDocument& Document() { return *m_doc; }
    NUV_CRowModel& Rows() { return *m_model; }
    NUV_CView* FirstView();
    CCustSplitterWnd& Splitter() { return *m_splitter; }
    // One tick: the document's refresh flags, then each pane's rows in view.
    void Refresh();
    void ToggleSplit();
    bool IsSplit() const;
    void UpdateHeaders();

protected:
    void closeEvent(QCloseEvent* e) override;
    // Resized (neither minimised nor maximised), the window asks for the
    // arrangement again: an automatic one keeps its place.
    void resizeEvent(QResizeEvent* e) override;

private:
    std::unique_ptr<NUV_CDocument> m_doc;
    std::unique_ptr<NUV_CRowModel> m_model;
    NUV_CMainFrame& m_frame;
    CCustSplitterWnd* m_splitter = nullptr;
    std::vector<NUV_CView*> Views() const;
    bool m_connectedIcon = false;
};
