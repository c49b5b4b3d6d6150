// The document window, its panes and its row model (see NUV_View.h).
#include "tools/nuv/NUV_View.h"

#include <QCloseEvent>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QResizeEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "tools/nuv/NUV_MainFrame.h"
#include "tools/nuv/NUV_Strings.h"

namespace {

QColor Colour(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QIcon StateIcon(bool connected) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setBrush(connected ? QColor(0, 160, 0) : QColor(200, 0, 0));
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(p);
}

}  // namespace

NUV_CRowModel::NUV_CRowModel(NUV_CDocument& doc, QObject* parent)
    : QAbstractItemModel(parent), m_doc(doc) {
    std::function<void(const NUV_Rows&)> place = [&](const NUV_Rows& rows) {
        for (size_t i = 0; i < rows.size(); ++i) {
            m_place[rows[i].get()] = static_cast<int>(i);
            place(rows[i]->children);
        }
    };
    place(doc.GetRows());
}

NUV_SChannelRow* NUV_CRowModel::Row(const QModelIndex& index) {
    return index.isValid() ? static_cast<NUV_SChannelRow*>(index.internalPointer()) : nullptr;
}

const NUV_Rows& NUV_CRowModel::Siblings(const NUV_SChannelRow* parent) const {
    return parent ? parent->children : m_doc.GetRows();
}

QModelIndex NUV_CRowModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column > 1 || (parent.isValid() && parent.column() != 0))
        return {};
    const NUV_Rows& rows = Siblings(Row(parent));
    if (row >= static_cast<int>(rows.size())) return {};
    return createIndex(row, column, rows[static_cast<size_t>(row)].get());
}

QModelIndex NUV_CRowModel::parent(const QModelIndex& child) const {
    const NUV_SChannelRow* row = Row(child);
    if (!row || !row->parent) return {};
    return createIndex(m_place.at(row->parent), 0, row->parent);
}

int NUV_CRowModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    return static_cast<int>(Siblings(Row(parent)).size());
}

QVariant NUV_CRowModel::data(const QModelIndex& index, int role) const {
    const NUV_SChannelRow* row = Row(index);
    if (!row) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(index.column() == 0 ? m_doc.GetRowLabel(*row) : row->text);
    uint32_t text = 0, back = 0;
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
    if (index.column() == 1 && row->type != NUV_BLOCK) f |= Qt::ItemIsEditable;
    return f;
}

bool NUV_CRowModel::WriteRefusedOffline() {
    if (m_doc.IsConnected()) return false;
    emit Refused(NUV_Text(NUV_IDS_NOT_CONNECTED));
    return true;
}

bool NUV_CRowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    NUV_SChannelRow* row = Row(index);
    if (role != Qt::EditRole || index.column() != 1 || !row) return false;
    if (WriteRefusedOffline()) return false;
    if (!m_doc.WriteRowText(*row, value.toString().toStdString())) {
        emit Refused(NUV_Text(NUV_IDS_REFUSED) + value.toString());
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

bool NUV_CRowModel::ToggleBool(const QModelIndex& index) {
    NUV_SChannelRow* row = Row(index);
    if (!row || row->type != NUV_BOOL) return false;
    if (WriteRefusedOffline()) return true;
    m_doc.WriteRowText(*row, row->text == "TRUE" ? "FALSE" : "TRUE");
    const QModelIndex value = index.siblingAtColumn(1);
    emit dataChanged(value, value);
    return true;
}

void NUV_CRowModel::RefreshRow(const QModelIndex& index) {
    NUV_SChannelRow* row = Row(index);
    if (!row) return;
    const std::string before = row->text;
    m_doc.RefreshRow(*row);
    m_doc.SetRowRefresh(*row, 1);
    if (row->text != before) emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(1));
}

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
    m_list->setUniformRowHeights(true);
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setMinimumSectionSize(100);
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The current row: white on dark red.
    QPalette colours = m_list->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(g, QPalette::Highlight, QColor(128, 0, 0));
        colours.setColor(g, QPalette::HighlightedText, Qt::white);
    }
    m_list->setPalette(colours);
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
    const bool shown = m_first && m_frame.m_bDisplayHeader;
    m_header->setVisible(shown);
    if (!shown) return;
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
    const int names = std::min(m_list->columnWidth(0), m_list->viewport()->width() - 100);
    m_list->setColumnWidth(0, std::max({100, half, names}));
}

QSize NUV_CView::sizeHint() const {
    constexpr int kValueRoom = 150, kMargins = 24;
    QSize hint = QWidget::sizeHint();
    const QFontMetrics metrics(m_list->font());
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
    for (QModelIndex i = m_list->indexAt(QPoint(0, 0)).siblingAtColumn(0); i.isValid();
         i = m_list->indexBelow(i)) {
        if (m_list->visualRect(i).top() >= height) break;
        if (i != editing) m_model.RefreshRow(i);
    }
}

NUV_CChildFrame::NUV_CChildFrame(std::unique_ptr<NUV_CDocument> doc, NUV_CMainFrame& frame)
    : m_doc(std::move(doc)), m_frame(frame) {
    setAttribute(Qt::WA_DeleteOnClose);
    m_model = std::make_unique<NUV_CRowModel>(*m_doc);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_views.push_back(new NUV_CView(*m_doc, *m_model, true, frame));
    m_splitter->addWidget(m_views.front());
    setWidget(m_splitter);
    setWindowTitle(QString::fromStdString(m_doc->Title()));
    // The state known now: a document opened on a connected resource shows
    // it from its first paint.
    m_connectedIcon = m_doc->IsConnected();
    setWindowIcon(StateIcon(m_connectedIcon));
    // Restored or minimised, the window asks for the arrangement again
    // (maximised, it asks for nothing).
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                const Qt::WindowStates sizes = Qt::WindowMinimized | Qt::WindowMaximized;
                if (((before ^ now) & sizes) && !(now & Qt::WindowMaximized))
                    m_frame.ArrangeChildren();
            });
}

NUV_CChildFrame::~NUV_CChildFrame() = default;

void NUV_CChildFrame::closeEvent(QCloseEvent* e) {
    m_doc->ClearRefreshFlags();
    QMdiSubWindow::closeEvent(e);
    QTimer::singleShot(0, &m_frame, [f = &m_frame] { f->ArrangeChildren(); });
}

void NUV_CChildFrame::Refresh() {
    m_doc->RefreshAllRows();
    for (NUV_CView* v : m_views)
        if (v->isVisible()) v->Refresh();
    const bool connected = m_doc->IsConnected();
    if (connected != m_connectedIcon) {
        m_connectedIcon = connected;
        setWindowIcon(StateIcon(connected));
    }
}

void NUV_CChildFrame::ToggleSplit() {
    if (m_views.size() == 1) {
        m_views.push_back(new NUV_CView(*m_doc, *m_model, false, m_frame));
        m_splitter->addWidget(m_views.back());
    } else {
        delete m_views.back();
        m_views.pop_back();
    }
}

void NUV_CChildFrame::UpdateHeaders() {
    for (NUV_CView* v : m_views) v->UpdateHeader();
}
