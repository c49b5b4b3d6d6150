#pragma once
// The window of a document: a frame with a splitter whose panes show the
// device's channel list (name and value); the first pane has the header
// card (resource, configuration, direction, type) when the option is on.
#include <QAbstractTableModel>
#include <QMdiSubWindow>
#include <QTableView>
#include <memory>
#include <vector>

#include "tools/nuv/NUV_Document.h"

class QSplitter;
class QLabel;
class NUV_CMainFrame;

// The document's rows, depth first, as a two-column table.
class NUV_CRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit NUV_CRowModel(NUV_CDocument& doc, QObject* parent = nullptr);
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(m_rows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    NUV_SChannelRow* Row(int i) const { return m_rows[static_cast<size_t>(i)]; }
    // Refreshes the rows first..last and marks them for reading.
    void RefreshRange(int first, int last);
    void ReformatAll();
    // A BOOL row's value is toggled; false for another type.
    bool ToggleBool(int row);
signals:
    // A typed text was not a value of the row's type: nothing was written.
    void Refused(const QString& why);

private:
    NUV_CDocument& m_doc;
    std::vector<NUV_SChannelRow*> m_rows;
};

class NUV_CView : public QWidget {
    Q_OBJECT
public:
    NUV_CView(NUV_CDocument& doc, NUV_CRowModel& model, bool firstPane, NUV_CMainFrame& frame);
    QTableView* List() { return m_list; }
    void Refresh();
    void UpdateHeader();

private:
    NUV_CDocument& m_doc;
    NUV_CRowModel& m_model;
    NUV_CMainFrame& m_frame;
    QTableView* m_list = nullptr;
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
