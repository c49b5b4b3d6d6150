// The document window, its panes and its row model (see NUV_View.h).
#include "tools/nuv/NUV_View.h"

#include <QCloseEvent>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <functional>

#include "tools/nuv/NUV_MainFrame.h"

namespace {

QColor Colour(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

void Flatten(NUV_Rows& rows, std::vector<NUV_SChannelRow*>& out) {
    for (auto& row : rows) {
        out.push_back(row.get());
        Flatten(row->children, out);
    }
}

QIcon StateIcon(bool connected) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setBrush(connected ? QColor(0, 160, 0) : QColor(200, 0, 0));
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(p);
}

const char* TypeName(int type) {
    switch (type) {
        case NUV_BOOL:
            return "BOOL";
        case NUV_SINT:
            return "SINT";
        case NUV_DINT:
            return "DINT";
        case NUV_TIME:
            return "TIME";
        case NUV_REAL:
            return "REAL";
        case NUV_STRING:
            return "STRING";
        case NUV_BLOCK:
            return "BLOCK";
        default:
            return "";
    }
}

}  // namespace

NUV_CRowModel::NUV_CRowModel(NUV_CDocument& doc, QObject* parent)
    : QAbstractTableModel(parent), m_doc(doc) {
    Flatten(doc.GetRows(), m_rows);
}

QVariant NUV_CRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    NUV_SChannelRow& row = *Row(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(index.column() == 0 ? m_doc.GetRowLabel(row) : row.text);
    uint32_t text = 0, back = 0;
    m_doc.GetRowColours(index.column() == 0 ? 1 : 2, row, text, back);
    if (role == Qt::ForegroundRole) return Colour(text);
    if (role == Qt::BackgroundRole) return Colour(back);
    return {};
}

QVariant NUV_CRowModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("- Name -") : QStringLiteral("- Value -");
}

Qt::ItemFlags NUV_CRowModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int type = Row(index.row())->type;
    if (index.column() == 1 && type != NUV_BLOCK) f |= Qt::ItemIsEditable;
    return f;
}

bool NUV_CRowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != 1) return false;
    const std::string text = value.toString().toStdString();
    if (!m_doc.WriteRowText(*Row(index.row()), text)) {
        emit Refused(QStringLiteral("Not a value of the channel's type, nothing written: ") +
                     value.toString());
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

bool NUV_CRowModel::ToggleBool(int i) {
    NUV_SChannelRow& row = *Row(i);
    if (row.type != NUV_BOOL) return false;
    m_doc.WriteRowText(row, row.text == "TRUE" ? "FALSE" : "TRUE");
    emit dataChanged(index(i, 1), index(i, 1));
    return true;
}

void NUV_CRowModel::RefreshRange(int first, int last) {
    for (int i = std::max(first, 0); i <= last && i < rowCount(); ++i) {
        NUV_SChannelRow& row = *Row(i);
        const std::string before = row.text;
        m_doc.RefreshRow(row);
        m_doc.SetRowRefresh(row, 1);
        if (row.text != before) emit dataChanged(index(i, 0), index(i, 1));
    }
}

void NUV_CRowModel::ReformatAll() {
    m_doc.ReformatAllRows();
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 1));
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
    m_list = new QTableView(this);
    m_list->setObjectName("channelList");
    m_list->setModel(&model);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->horizontalHeader()->setMinimumSectionSize(100);
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // A double click toggles a BOOL and edits any other value.
        if (i.column() == 1 && !m_model.ToggleBool(i.row())) m_list->edit(i);
    });
    connect(&model, &NUV_CRowModel::Refused, this,
            [this](const QString& why) { m_frame.statusBar()->showMessage(why, 5000); });
    layout->addWidget(m_list);
    m_list->setColumnWidth(0, 160);
    if (model.rowCount() > 0) m_list->setCurrentIndex(model.index(0, 0));
    UpdateHeader();
}

void NUV_CView::UpdateHeader() {
    const bool shown = m_first && m_frame.m_bDisplayHeader;
    m_header->setVisible(shown);
    if (!shown) return;
    const char* direction = m_doc.m_nDeviceDirection == 0   ? "Direction: Input"
                            : m_doc.m_nDeviceDirection == 1 ? "Direction: Output"
                                                            : "";
    m_header->setText(QString::fromStdString(
        " " + std::to_string(m_doc.m_iResource) + " : " + m_doc.m_szResource + " (" +
        m_doc.m_szConfig + ")\n " + direction + "  -  Type: " + TypeName(m_doc.m_nDeviceType)));
}

void NUV_CView::Refresh() {
    const int first = m_list->rowAt(0);
    if (first < 0) return;
    int last = m_list->rowAt(m_list->viewport()->height() - 1);
    if (last < 0) last = m_model.rowCount() - 1;
    m_model.RefreshRange(first, last);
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
    setWindowIcon(StateIcon(false));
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
