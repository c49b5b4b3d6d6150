// The document window, its panes and its row model (see NUV_View.h).
#include "tools/nuv/NUV_View.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QResizeEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTimer>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "tools/nuv/NUV_MainFrame.h"
#include "tools/nuv/NUV_Strings.h"

namespace {

// Shows one document as a tree of rows in one or more panes of a child window. NUV_CChildFrame
// holds the document, one NUV_CRowModel over it and a splitter whose panes are NUV_CView objects
// sharing that model, so a change announced by the model reaches all panes. A refresh runs from
// the child window to the document, then through the visible views to the rows on screen. Edits go
// the other way, from the list through the model to the document. Work that deletes bars, or
// follows a window's closing, is put off with zero timers until the current event is over.
QColor Colour(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QIcon StateIcon(bool connected) {
    QPixmap p(16, 16);
    // A new pixmap has undefined content, so the corners around the circle must be cleared first.
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setBrush(connected ? QColor(0, 160, 0) : QColor(200, 0, 0));
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(p);
}

}  // namespace

NUV_CRowModel::NUV_CRowModel(NUV_CDocument& doc, QObject* parent)
    : QAbstractItemModel(parent), m_doc(doc) {
    // A std::function because the lambda calls itself for the children. It records each row's
    // position among its siblings, which parent() needs and would otherwise have to search for.
    // The positions are taken once, so the document must not add, remove or reorder rows while the
    // model lives.
    std::function<void(const NUV_Rows&)> place = [&](const NUV_Rows& rows) {
        for (size_t i = 0; i < rows.size(); ++i) {
            m_place[rows[i].get()] = static_cast<int>(i);
            place(rows[i]->children);
        }
    };
    place(doc.GetRows());
}

// index() and parent() store the row's address in the index. The invalid index, Qt's name for the
// root, gives null, and Siblings() turns null into the top rows.
NUV_SChannelRow* NUV_CRowModel::Row(const QModelIndex& index) {
    return index.isValid() ? static_cast<NUV_SChannelRow*>(index.internalPointer()) : nullptr;
}

const NUV_Rows& NUV_CRowModel::Siblings(const NUV_SChannelRow* parent) const {
    return parent ? parent->children : m_doc.GetRows();
}

QModelIndex NUV_CRowModel::index(int row, int column, const QModelIndex& parent) const {
    // Children hang on column 0 alone, as Qt expects of tree models; an index in the value column
    // has none.
    if (row < 0 || column < 0 || column > 1 || (parent.isValid() && parent.column() != 0))
        return {};
    const NUV_Rows& rows = Siblings(Row(parent));
    if (row >= static_cast<int>(rows.size())) return {};
    return createIndex(row, column, rows[static_cast<size_t>(row)].get());
}

QModelIndex NUV_CRowModel::parent(const QModelIndex& child) const {
    const NUV_SChannelRow* row = Row(child);
    if (!row || !row->parent) return {};
    // A parent's index is in column 0, matching what index() accepts as a parent. at() relies on
    // the constructor having placed every row.
    return createIndex(m_place.at(row->parent), 0, row->parent);
}

int NUV_CRowModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    return static_cast<int>(Siblings(Row(parent)).size());
}

QVariant NUV_CRowModel::data(const QModelIndex& index, int role) const {
    const NUV_SChannelRow* row = Row(index);
    if (!row) return {};
    // The editor starts with the same text as is displayed, so typing begins from the value on
    // screen in its current number format.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(index.column() == 0 ? m_doc.GetRowLabel(*row) : row->text);
    uint32_t text = 0, back = 0;
    // The document picks both colours at once: part 1 is the name column, part 2 the value column.
    m_doc.GetRowColours(index.column() == 0 ? 1 : 2, *row, text, back);
    if (role == Qt::ForegroundRole) return Colour(text);
    if (role == Qt::BackgroundRole) return Colour(back);
    return {};
}

QVariant NUV_CRowModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return NUV_Text(section == 0 ? NUV_IDS_NAME_COLUMN : NUV_IDS_VALUE_COLUMN);
}

Qt::ItemFlags NUV_CRowModel::flags(const QModelIndex& index) const {
    const NUV_SChannelRow* row = Row(index);
    if (!row) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A BLOCK row groups members and has no value of its own to type.
    if (index.column() == 1 && row->type != NUV_BLOCK) f |= Qt::ItemIsEditable;
    return f;
}

// True means the write must stop, and the user has then been told why. Both ways of writing ask
// this before they touch the document.
bool NUV_CRowModel::WriteRefusedOffline() {
    if (m_doc.IsConnected()) return false;
    emit Refused(NUV_Text(NUV_IDS_NOT_CONNECTED));
    return true;
}

bool NUV_CRowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    NUV_SChannelRow* row = Row(index);
    if (role != Qt::EditRole || index.column() != 1 || !row) return false;
    if (WriteRefusedOffline()) return false;
    // On a refused text the row keeps its old value; the typed text goes into the message, since
    // the editor closes and it would be lost.
    if (!m_doc.WriteRowText(*row, value.toString().toStdString())) {
        emit Refused(NUV_Text(NUV_IDS_REFUSED) + value.toString());
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

// The result says whether the row is a BOOL, not whether it was written. It is true even when the
// target is offline, because the double click handler opens an editor on false.
bool NUV_CRowModel::ToggleBool(const QModelIndex& index) {
    NUV_SChannelRow* row = Row(index);
    if (!row || row->type != NUV_BOOL) return false;
    if (WriteRefusedOffline()) return true;
    // A text other than "TRUE", an empty one included, counts as false and so writes TRUE.
    m_doc.WriteRowText(*row, row->text == "TRUE" ? "FALSE" : "TRUE");
    const QModelIndex value = index.siblingAtColumn(1);
    emit dataChanged(value, value);
    return true;
}

void NUV_CRowModel::RefreshRow(const QModelIndex& index) {
    NUV_SChannelRow* row = Row(index);
    if (!row) return;
    // The old text is kept for comparison so that the views repaint just on a change; this runs
    // for each row on screen at every refresh.
    const std::string before = row->text;
    m_doc.RefreshRow(*row);
    m_doc.SetRowRefresh(*row, 1);
    if (row->text != before) emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(1));
}

// dataChanged covers rows under one parent, so the signal is sent level by level down the tree.
// For three rows it spans from row 0, column 0 to row 2, column 1.
void NUV_CRowModel::ChangedBelow(const QModelIndex& parent) {
    const int n = rowCount(parent);
    if (n == 0) return;
    emit dataChanged(index(0, 0, parent), index(n - 1, 1, parent));
    for (int i = 0; i < n; ++i) ChangedBelow(index(i, 0, parent));
}

void NUV_CRowModel::ReformatAll() {
    m_doc.ReformatAllRows();
    ChangedBelow({});
}

NUV_CView::NUV_CView(NUV_CDocument& doc, NUV_CRowModel& model, bool firstPane,
                     NUV_CMainFrame& frame)
    : m_doc(doc), m_model(model), m_frame(frame), m_first(firstPane) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new QLabel(this);
    m_header->setObjectName("headerCard");
    m_header->setStyleSheet(
        "QLabel { background: #C0C0C0; border: 1px solid black; font: bold 9pt; }");
    m_header->setFixedHeight(27);
    layout->addWidget(m_header);
    // The rows open with only the channels shown; a structure's or an
    // array's row opens to its members with the mouse or the arrow keys.
    m_list = new NUV_CChannelList(this);
    m_list->setObjectName("channelList");
    m_list->setModel(&model);
    // Lets the tree measure one row for all. A row of another height would be drawn wrongly with
    // this on.
    m_list->setUniformRowHeights(true);
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setMinimumSectionSize(100);
    // Double click is left out on purpose: the handler below decides between toggling and editing,
    // and Qt would otherwise open an editor on a BOOL as well.
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The current row: white on dark red.
    QPalette colours = m_list->palette();
    // Set for the inactive group too, so the current row keeps its colour when another pane or
    // window has the focus.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(g, QPalette::Highlight, QColor(128, 0, 0));
        colours.setColor(g, QPalette::HighlightedText, Qt::white);
    }
    m_list->setPalette(colours);
    // Focus given to the pane goes on to the list; the splitter relies on this when it calls
    // setFocus on a pane.
    setFocusProxy(m_list);
    connect(m_list, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        // A double click toggles a BOOL and edits any other value.
        if (i.column() == 1 && !m_model.ToggleBool(i) && (m_model.flags(i) & Qt::ItemIsEditable))
            m_list->edit(i);
    });
    connect(&model, &NUV_CRowModel::Refused, this,
            [this](const QString& why) { m_frame.statusBar()->showMessage(why, 5000); });
    layout->addWidget(m_list);
    if (model.rowCount() > 0) m_list->setCurrentIndex(model.index(0, 0));
    UpdateHeader();
}

void NUV_CView::UpdateHeader() {
    // Panes other than the first never show the card, so a split window has one.
    const bool shown = m_first && m_frame.m_bDisplayHeader;
    m_header->setVisible(shown);
    if (!shown) return;
    // A direction other than 0 or 1 leaves the place empty.
    const std::string direction = m_doc.m_nDeviceDirection == 0   ? NUV_Str(NUV_IDS_INPUT)
                                  : m_doc.m_nDeviceDirection == 1 ? NUV_Str(NUV_IDS_OUTPUT)
                                                                  : std::string();
    m_header->setText(QString::fromStdString(
        std::string(" ").append(std::to_string(m_doc.m_iResource)) + " : " + m_doc.m_szResource + " (" +
        m_doc.m_szConfig + ")\n " + direction + "  -  " + NUV_Str(NUV_IDS_TYPE) + " " +
        NUV_TypeName(m_doc.m_nDeviceType)));
}

void NUV_CView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The names are shown whole while the values keep room of their own.
    const int half = m_list->viewport()->width() / 2;
    m_list->resizeColumnToContents(0);
    // With a viewport of 400 and names 320 wide, names is cut to 300 so that the values keep 100.
    // The column then becomes the largest of 100, half (200) and 300. Short names still get half
    // the width.
    const int names = std::min(m_list->columnWidth(0), m_list->viewport()->width() - 100);
    m_list->setColumnWidth(0, std::max({100, half, names}));
}

QSize NUV_CView::sizeHint() const {
    constexpr int kValueRoom = 150, kMargins = 24;
    QSize hint = QWidget::sizeHint();
    const QFontMetrics metrics(m_list->font());
    // Measures the top rows alone; names of members that open below them are not counted.
    int names = 0;
    for (int r = 0; r < m_model.rowCount(); ++r)
        names = std::max(names, metrics.horizontalAdvance(m_model.index(r, 0).data().toString()));
    hint.setWidth(std::max(hint.width(), names + m_list->indentation() + kMargins + kValueRoom));
    return hint;
}

void NUV_CView::Refresh() {
    // The row being edited keeps the typed text and is not read meanwhile.
    QModelIndex editing;
    if (m_list->Editing())
        editing = m_list->currentIndex().siblingAtColumn(0);
    const int height = m_list->viewport()->height();
    // Starts at the topmost row on screen and follows the rows as displayed. Closed branches are
    // passed over, so their members are not read.
    for (QModelIndex i = m_list->indexAt(QPoint(0, 0)).siblingAtColumn(0); i.isValid();
         i = m_list->indexBelow(i)) {
        // indexBelow goes on past the visible part, and without this stop the whole list would be
        // read at every refresh.
        if (m_list->visualRect(i).top() >= height) break;
        // With no editor open, `editing` is invalid and differs from every row, so none is left
        // out.
        if (i != editing) m_model.RefreshRow(i);
    }
}

// The bars of a row or of the rows: a drag's end and a double click on a
// bar are told to the splitter window.
class NUV_CSplitBars : public QSplitter {
public:
    NUV_CSplitBars(Qt::Orientation o, CCustSplitterWnd& owner) : QSplitter(o), m_owner(owner) {
        // Lets a pane be dragged down to nothing; OnBarReleased then finds it below the smallest
        // size and removes it.
        setChildrenCollapsible(true);
        setHandleWidth(6);
    }

protected:
    // QSplitter calls this as widgets are added. It is defined further down because it needs the
    // complete SplitBar.
    QSplitterHandle* createHandle() override;

private:
    CCustSplitterWnd& m_owner;
};

namespace {

class SplitBar : public QSplitterHandle {
public:
    SplitBar(Qt::Orientation o, QSplitter* parent, CCustSplitterWnd& owner)
        : QSplitterHandle(o, parent), m_owner(owner) {}

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The base class has to finish the drag first, so that the sizes read later are the final
        // ones.
        QSplitterHandle::mouseReleaseEvent(e);
        // Once the bar's event is done: removing a row or column deletes
        // its bar.
        if (e->button() == Qt::LeftButton)
            QTimer::singleShot(0, &m_owner, [owner = &m_owner] { owner->OnBarReleased(); });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // The orientation is copied into the call because this bar may be deleted before the timer
        // fires. The splitter window is the timer's receiver, so nothing runs once that is gone.
        if (e->button() == Qt::LeftButton)
            QTimer::singleShot(0, &m_owner, [owner = &m_owner, o = orientation()] { owner->OnBarDoubleClicked(o); });
    }

private:
    CCustSplitterWnd& m_owner;
};

}  // namespace

QSplitterHandle* NUV_CSplitBars::createHandle() { return new SplitBar(orientation(), this, m_owner); }

// The bars of a keyboard split while they are placed: a cross over the
// window that follows the arrow keys and the mouse.
class NUV_CSplitTracker : public QWidget {
public:
    NUV_CSplitTracker(CCustSplitterWnd& owner, bool rowBar, bool columnBar)
        : QWidget(&owner), m_owner(owner), m_rowBar(rowBar), m_columnBar(columnBar) {
        setObjectName("splitTracker");
        setGeometry(owner.rect());
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        m_at = rect().center();
        show();
        raise();
        setFocus(Qt::OtherFocusReason);
        // Takes all keys of the application until the destructor releases them, so arrows, Enter
        // and Escape reach the tracker and not the list below.
        grabKeyboard();
    }
    ~NUV_CSplitTracker() override { releaseKeyboard(); }
    QPoint At() const { return m_at; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QBrush bar(Qt::gray, Qt::Dense4Pattern);
        // Draws a bar just for a direction that can still be split. The 6 pixels match the handle
        // width of the real bars.
        if (m_rowBar) p.fillRect(QRect(0, m_at.y() - 3, width(), 6), bar);
        if (m_columnBar) p.fillRect(QRect(m_at.x() - 3, 0, 6, height()), bar);
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Keys without a case are swallowed, so nothing is typed into a list while the bars are
        // being placed.
        switch (e->key()) {
            case Qt::Key_Left: Move({-CCustSplitterWnd::kKeyStep, 0}); break;
            case Qt::Key_Right: Move({CCustSplitterWnd::kKeyStep, 0}); break;
            case Qt::Key_Up: Move({0, -CCustSplitterWnd::kKeyStep}); break;
            case Qt::Key_Down: Move({0, CCustSplitterWnd::kKeyStep}); break;
            case Qt::Key_Return:
            case Qt::Key_Enter: m_owner.EndTracking(true, m_at); return;
            case Qt::Key_Escape: m_owner.EndTracking(false, m_at); return;
            default: break;
        }
    }
    // Passes the distance from the present place, so mouse and keys share the limits in Move.
    void mouseMoveEvent(QMouseEvent* e) override { Move(e->position().toPoint() - m_at); }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) m_owner.EndTracking(true, e->position().toPoint());
    }

private:
    void Move(QPoint by) {
        // The cross can reach the very edge of the window; whether that place splits anything is
        // decided in EndTracking.
        m_at = QPoint(std::clamp(m_at.x() + by.x(), 0, width()), std::clamp(m_at.y() + by.y(), 0, height()));
        update();
    }
    CCustSplitterWnd& m_owner;
    bool m_rowBar, m_columnBar;
    QPoint m_at;
};

CCustSplitterWnd::CCustSplitterWnd(PaneFactory make, int maxRows, int maxColumns, int minimumPane, QWidget* parent)
    : QWidget(parent),
      m_make(std::move(make)),
      m_maxRows(std::clamp(maxRows, 1, 2)),
      m_maxColumns(std::clamp(maxColumns, 1, 2)),
      m_minimumPane(minimumPane) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_rows = new NUV_CSplitBars(Qt::Vertical, *this);
    m_rows->setObjectName("rowBars");
    layout->addWidget(m_rows);
    NUV_CSplitBars* row = MakeRow();
    // The factory's argument tells the first pane from the others. Later panes are made with
    // false, and MarkFirst corrects the mark after a deletion.
    row->addWidget(m_make(true));
}

// Deletes a tracker still open while this object is whole; left to QWidget, it would go after this
// class's own part. Deleting null does nothing.
CCustSplitterWnd::~CCustSplitterWnd() { delete m_tracker; }

NUV_CSplitBars* CCustSplitterWnd::MakeRow() {
    auto* row = new NUV_CSplitBars(Qt::Horizontal, *this);
    row->setObjectName("columnBars");
    m_rows->addWidget(row);
    // The rows share their columns.
    connect(row, &QSplitter::splitterMoved, this, [this, row] {
        // setSizes does not raise splitterMoved, so copying the sizes to the other rows starts no
        // loop.
        for (int r = 0; r < GetRowCount(); ++r)
            if (ColumnSplitter(r) != row) ColumnSplitter(r)->setSizes(row->sizes());
    });
    return row;
}

QSplitter* CCustSplitterWnd::RowSplitter() const { return m_rows; }
int CCustSplitterWnd::GetRowCount() const { return m_rows->count(); }
int CCustSplitterWnd::GetColumnCount() const { return m_rows->count() ? ColumnSplitter(0)->count() : 0; }
// The cast holds because MakeRow alone adds widgets to m_rows, and they are splitters.
QSplitter* CCustSplitterWnd::ColumnSplitter(int row) const { return static_cast<QSplitter*>(m_rows->widget(row)); }
// Null for a row or column that does not exist, so callers test the result before they use it.
QWidget* CCustSplitterWnd::GetPane(int row, int column) const {
    QSplitter* bars = row < GetRowCount() ? ColumnSplitter(row) : nullptr;
    return bars ? bars->widget(column) : nullptr;
}

// Order is top row first, left to right; ActivateNext steps through the panes in this order.
std::vector<QWidget*> CCustSplitterWnd::Panes() const {
    std::vector<QWidget*> panes;
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < ColumnSplitter(r)->count(); ++c) panes.push_back(GetPane(r, c));
    return panes;
}

void CCustSplitterWnd::MarkFirst() {
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < ColumnSplitter(r)->count(); ++c)
            if (auto* view = dynamic_cast<NUV_CView*>(GetPane(r, c))) view->SetFirst(r == 0 && c == 0);
}

void CCustSplitterWnd::AddRow(int topHeight) {
    // Read before the new row exists; the row then gets as many panes as the first one, with the
    // same widths, so that the column bars line up.
    const QList<int> columns = ColumnSplitter(0)->sizes();
    NUV_CSplitBars* row = MakeRow();
    for (int c = 0; c < columns.size(); ++c) row->addWidget(m_make(false));
    row->setSizes(columns);
    m_rows->setSizes({topHeight, std::max(1, m_rows->height() - topHeight)});
}

void CCustSplitterWnd::AddColumn(int leftWidth) {
    // The width is taken once, so all rows are divided at the same place. The second part is kept
    // at 1 at least.
    const int width = ColumnSplitter(0)->width();
    for (int r = 0; r < GetRowCount(); ++r) {
        ColumnSplitter(r)->addWidget(m_make(false));
        ColumnSplitter(r)->setSizes({leftWidth, std::max(1, width - leftWidth)});
    }
}

void CCustSplitterWnd::DeleteRow(int row) {
    // The last row stays, so pane (0, 0) remains. DeleteColumn keeps the same rule, and both can
    // be called without checking first.
    if (GetRowCount() < 2) return;
    delete m_rows->widget(row);
    // If row 0 went, the former second row is now first and its left pane must take over the
    // header.
    MarkFirst();
}

void CCustSplitterWnd::DeleteColumn(int column) {
    if (GetColumnCount() < 2) return;
    // Removes the pane in every row, as all rows must have the same number of columns.
    for (int r = 0; r < GetRowCount(); ++r) delete GetPane(r, column);
    MarkFirst();
}

void CCustSplitterWnd::DoKeyboardSplit() {
    // Set and announced before a bar is placed, so the menu shows the check mark while the tracker
    // is open. EndTracking sets it again from the real result.
    m_bSplit = true;
    emit SplitChanged();
    if (m_tracker) return;
    m_tracker = new NUV_CSplitTracker(*this, GetRowCount() < m_maxRows, GetColumnCount() < m_maxColumns);
}

void CCustSplitterWnd::EndTracking(bool place, QPoint at) {
    if (!m_tracker) return;
    // The tracker goes once its own event is done.
    m_tracker->hide();
    m_tracker->deleteLater();
    // Cleared at once though the widget is deleted later: a second call returns at the top, and a
    // new keyboard split can start.
    m_tracker = nullptr;
    if (GetPane(0, 0)) GetPane(0, 0)->setFocus();
    if (place) {
        // A bar left near an edge splits nothing.
        const auto inside = [this](int v, int length) { return v >= m_minimumPane && v <= length - m_minimumPane; };
        // With a smallest pane of 10 and a height of 200, places from 10 to 190 split. The row is
        // added before the column, so AddColumn reaches both rows.
        if (GetRowCount() < m_maxRows && inside(at.y(), height())) AddRow(at.y());
        if (GetColumnCount() < m_maxColumns && inside(at.x(), width())) AddColumn(at.x());
    }
    // A split left by Escape or placed at an edge shows no check mark, as
    // when a bar is released (the rows decide).
    m_bSplit = GetRowCount() != 1;
    emit SplitChanged();
}

void CCustSplitterWnd::ToggleSplit() {
    if (!m_bSplit) return DoKeyboardSplit();
    // Focus moves first, as the pane that has it may be among those deleted next.
    if (GetPane(0, 0)) GetPane(0, 0)->setFocus();
    DeleteRow(1);
    DeleteColumn(1);
    m_bSplit = false;
    emit SplitChanged();
}

void CCustSplitterWnd::ActivateNext(bool previous) {
    const std::vector<QWidget*> panes = Panes();
    const size_t n = panes.size();
    if (n < 2) return;
    const QWidget* focus = QApplication::focusWidget();
    size_t at = 0;
    for (size_t i = 0; i < n; ++i)
        if (focus && (panes[i] == focus || panes[i]->isAncestorOf(focus))) at = i;
    // Adding n - 1 is a step back without going below zero: from pane 0 of 4, (0 + 3) % 4 gives 3,
    // the last one.
    panes[(at + (previous ? n - 1 : 1)) % n]->setFocus(Qt::OtherFocusReason);
}

void CCustSplitterWnd::OnBarReleased() {
    // A row or column pushed below the smallest pane goes.
    const QList<int> rows = m_rows->sizes();
    // Runs from the last row to the first so that a deletion does not shift the rows still to be
    // tested against the sizes read above. The count test keeps one row even if all are too small;
    // the columns follow the same way.
    for (int r = static_cast<int>(rows.size()) - 1; r >= 0 && GetRowCount() > 1; --r)
        if (rows[r] < m_minimumPane) DeleteRow(r);
    const QList<int> columns = ColumnSplitter(0)->sizes();
    for (int c = static_cast<int>(columns.size()) - 1; c >= 0 && GetColumnCount() > 1; --c)
        if (columns[c] < m_minimumPane) DeleteColumn(c);
    m_bSplit = GetRowCount() != 1;
    emit SplitChanged();
}

void CCustSplitterWnd::OnBarDoubleClicked(Qt::Orientation bars) {
    m_bSplit = false;
    // A bar between rows lies along the width.
    if (bars == Qt::Vertical)
        DeleteRow(1);
    else
        DeleteColumn(1);
    emit SplitChanged();
}

NUV_CChildFrame::NUV_CChildFrame(std::unique_ptr<NUV_CDocument> doc, NUV_CMainFrame& frame)
    : m_doc(std::move(doc)), m_frame(frame) {
    // The window deletes itself, and with it its document and model, once it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // The model walks the document's rows as it is built, so the document must be in place and
    // complete by now.
    m_model = std::make_unique<NUV_CRowModel>(*m_doc);
    // Two rows at most, one column, panes of 10 pixels at least.
    constexpr int kMaxRows = 2, kMaxColumns = 1, kMinimumPane = 10;
    m_splitter = new CCustSplitterWnd(
        [this](bool first) -> QWidget* { return new NUV_CView(*m_doc, *m_model, first, m_frame); }, kMaxRows,
        kMaxColumns, kMinimumPane, this);
    setWidget(m_splitter);
    connect(m_splitter, &CCustSplitterWnd::SplitChanged, &m_frame, &NUV_CMainFrame::UpdateChecks);
    setWindowTitle(QString::fromStdString(m_doc->Title()));
    // The state known now: a document opened on a connected resource shows
    // it from its first paint.
    m_connectedIcon = m_doc->IsConnected();
    setWindowIcon(StateIcon(m_connectedIcon));
    // Restored or minimised, the window asks for the arrangement again
    // (maximised, it asks for nothing).
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                // Maximised, the window's buttons go to the menu bar and the
                // document area would add its title to the main window's
                // ("... - [3:DI]"): it gives the title up meanwhile, and the
                // main window keeps its own.
                if (now & Qt::WindowMaximized) {
                    setWindowTitle(QString());
                    m_frame.setWindowTitle(m_frame.Title());
                } else if (windowTitle().isEmpty()) {
                    // An empty title means it was given up while maximised; it is put back from
                    // the document on the way out.
                    setWindowTitle(QString::fromStdString(m_doc->Title()));
                }
                const Qt::WindowStates sizes = Qt::WindowMinimized | Qt::WindowMaximized;
                // The exclusive or leaves the states that changed, and the mask drops activation,
                // which raises this signal as well. Going from normal to minimised arranges the
                // windows; merely gaining focus does not.
                if (((before ^ now) & sizes) && !(now & Qt::WindowMaximized))
                    m_frame.ArrangeChildren();
            });
}

NUV_CChildFrame::~NUV_CChildFrame() = default;

void NUV_CChildFrame::closeEvent(QCloseEvent* e) {
    m_doc->ClearRefreshFlags();
    QMdiSubWindow::closeEvent(e);
    // Put off until the close is done, and bound to the main frame: this window may be deleted
    // before the timer fires, so the call must not capture it.
    QTimer::singleShot(0, &m_frame, [f = &m_frame] {
        f->ArrangeChildren();
        f->UpdateChecks();
    });
}

void NUV_CChildFrame::resizeEvent(QResizeEvent* e) {
    QMdiSubWindow::resizeEvent(e);
    // A minimised or maximised size is not the user's choice of window size and asks for no
    // arrangement.
    if (!isMinimized() && !isMaximized()) m_frame.ArrangeChildren();
}

void NUV_CChildFrame::Refresh() {
    // The document goes first, then the views update the rows they show. A pane that is not
    // visible is skipped and catches up on a later refresh.
    m_doc->RefreshAllRows();
    for (NUV_CView* v : Views())
        if (v->isVisible()) v->Refresh();
    const bool connected = m_doc->IsConnected();
    // The icon is drawn anew just when the state changes, not at every refresh.
    if (connected != m_connectedIcon) {
        m_connectedIcon = connected;
        setWindowIcon(StateIcon(connected));
    }
}

std::vector<NUV_CView*> NUV_CChildFrame::Views() const {
    std::vector<NUV_CView*> views;
    // The cast relies on the factory in the constructor, which makes nothing but NUV_CView panes.
    for (QWidget* pane : m_splitter->Panes()) views.push_back(static_cast<NUV_CView*>(pane));
    return views;
}

NUV_CView* NUV_CChildFrame::FirstView() { return static_cast<NUV_CView*>(m_splitter->GetPane(0, 0)); }

void NUV_CChildFrame::ToggleSplit() { m_splitter->ToggleSplit(); }

bool NUV_CChildFrame::IsSplit() const { return m_splitter->IsSplit(); }

void NUV_CChildFrame::UpdateHeaders() {
    // Goes to all panes, as UpdateHeader itself hides the card in those that are not first.
    for (NUV_CView* v : Views()) v->UpdateHeader();
}
