#pragma once
// The window of a document: a frame with a splitter whose panes show the
// device's channel list (name and value, structured channels as collapsible
// rows); the first pane has the header card (resource, configuration,
// direction, type) when the option is on.
#include <QAbstractItemModel>
#include <QMdiSubWindow>
#include <QTreeView>
#include <memory>
#include <unordered_map>
#include <vector>

#include "tools/nuv/NUV_Document.h"

class QSplitter;
class QLabel;
class NUV_CMainFrame;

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

// The document window: owns the document, its row model and the splitter.
class NUV_CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    NUV_CChildFrame(std::unique_ptr<NUV_CDocument> doc, NUV_CMainFrame& frame);
    ~NUV_CChildFrame() override;
    NUV_CDocument& Document() { return *m_doc; }
    NUV_CRowModel& Rows() { return *m_model; }
    NUV_CView* FirstView() { return m_views.front(); }
    // One tick: the document's refresh flags, then each pane's rows in view.
    void Refresh();
    void ToggleSplit();
    bool IsSplit() const { return m_views.size() > 1; }
    void UpdateHeaders();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    std::unique_ptr<NUV_CDocument> m_doc;
    std::unique_ptr<NUV_CRowModel> m_model;
    NUV_CMainFrame& m_frame;
    QSplitter* m_splitter = nullptr;
    std::vector<NUV_CView*> m_views;
    bool m_connectedIcon = false;
};
