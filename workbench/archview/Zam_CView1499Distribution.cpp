/*
 * Fills the lists of program rows below an architecture view and keeps them in step with that view
 * and with each other. OnUpdate takes the programs grouped by name from the document, BuildRow
 * turns the instances of one name into marker centres, and AddRow keeps the centres in the item's
 * text and the instances in m_rowLists. Painting and hit testing read the centres back from that
 * text and subtract m_nHorizontalOffset, which follows the architecture view's scroll bar and not
 * the list's own. Create has to run first: OnUpdate and OnArchitectureScrolled do nothing while
 * m_pListBox is null.
 */
#include "workbench/archview/Zam_CView1499Distribution.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <map>

#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CLayerSplitterWnd.h"
#include "workbench/archview/Zam_Icons.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

constexpr int kEdge = 2;  // the edge width and height of the row frames
constexpr int kMarkerIcon = 535;

QFont ListFont() { return QFont(QStringLiteral("Arial"), 10); }

// The name ends at the first semicolon: "Pump;120;300" gives "Pump", and a text without a
// semicolon comes back whole.
QString RowName(const QModelIndex& index) {
    const QString text = index.data(Qt::DisplayRole).toString();
    return text.left(text.indexOf(QLatin1Char(';')) < 0 ? text.size() : text.indexOf(QLatin1Char(';')));
}

// Both lists draw their rows themselves, over the whole visible width.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(Zam_CListBox1499Distribution* list, bool programs)
        : QStyledItemDelegate(list), m_pList(list), m_bPrograms(programs) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // A program row asks for one pixel of width, since paint covers the viewport anyway. A
        // distribution row asks for the full extent, with 1 as the floor while no row has set one.
        return {m_bPrograms ? 1 : std::max(1, m_pList->GetHorizontalExtent()), m_pList->ItemHeight()};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        // The row begins at viewport x 0 whatever option.rect says, so the frame stays in place
        // while the list scrolls sideways. The markers get their own shift further down.
        QRect rect(0, option.rect.top(), m_pList->viewport()->width(), option.rect.height());
        const QPalette& palette = m_pList->palette();
        if (m_bPrograms) {
            painter->fillRect(rect, selected ? palette.highlight() : palette.base());
            painter->setFont(ListFont());
            painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
            const int height = painter->fontMetrics().height();
            // drawText with a point takes the baseline, hence the ascent at the end. With a row
            // height of 31 and a font height of 16, the top of the text lies (31 - 16 - 5) / 2 + 5
            // = 10 pixels below the row's top.
            painter->drawText(QPoint(rect.left() + 5, rect.top() + (rect.height() - height - 5) / 2 + 5 +
                                                          painter->fontMetrics().ascent()),
                              RowName(index));
            return;
        }
        // Leaves 5 pixels free above, 1 below and 3 at either side, so a row 31 high carries a
        // frame 25 high.
        QRect frame = rect.adjusted(3, 5, -3, -1);
        painter->fillRect(frame, m_pList->RowColour());
        // Light upper left and dark lower right edges make the row look raised; a selected row
        // swaps them and looks pressed in.
        painter->setPen(selected ? palette.dark().color() : palette.light().color());
        painter->drawLine(frame.topLeft(), frame.topRight());
        painter->drawLine(frame.topLeft(), frame.bottomLeft());
        painter->setPen(selected ? palette.light().color() : palette.dark().color());
        painter->drawLine(frame.bottomLeft(), frame.bottomRight());
        painter->drawLine(frame.topRight(), frame.bottomRight());
        frame.adjust(kEdge, kEdge, -kEdge, -kEdge);
        const int middle = frame.top() + frame.height() / 2;
        for (unsigned centre : Zam_DistributionRowCentres(index.data(Qt::DisplayRole).toString().toStdString())) {
            // A centre of 300 at a scroll offset of 120 gives x = 180, and the marker covers the
            // pixels 172 to 187.
            const int x = static_cast<int>(centre) - m_pList->GetHorizontalOffset();
            QRect marker(x - 8, middle - 8, Zam_CListBox1499Distribution::kMarkerSize,
                         Zam_CListBox1499Distribution::kMarkerSize);
            // QRect::right() is the last pixel inside, so + 1 gives the edge after it. A marker
            // partly past the left edge is still drawn, while one whose right edge reaches the
            // frame's right edge is left out whole.
            if (marker.right() + 1 <= frame.left() || marker.right() + 1 >= frame.right() + 1) continue;
            Zam_DrawCaptionIcon(*painter, marker, kMarkerIcon);
        }
    }

private:
    Zam_CListBox1499Distribution* m_pList;
    bool m_bPrograms;
};

}  // namespace

Zam_DistributionRow Zam_BuildDistributionRow(const std::vector<Zam_CProgram*>& instances,
                                             const std::function<std::optional<QRect>(Zam_CProgram*)>& boxRect) {
    Zam_DistributionRow row;
    for (Zam_CProgram* instance : instances) {
        const std::optional<QRect> rect = boxRect(instance);
        // An instance without a box adds neither a centre nor an entry in the instance list.
        if (!rect) continue;
        const int left = rect->left();
        const int right = rect->left() + rect->width();
        // Centres are unsigned, so a box centred left of 0 is stored as 0. A box at 100 with a
        // width of 61 gives 100 + 61 / 2 = 130.
        const auto centre = static_cast<unsigned>(std::max(0, left + (right - left) / 2));
        row.extent = right + 10;
        // Two instances in the same box share a centre and get one marker. Leaving out both
        // entries keeps centres[i] and instances[i] a pair, which HitTest relies on.
        if (std::find(row.centres.begin(), row.centres.end(), centre) != row.centres.end()) continue;
        row.centres.push_back(centre);
        row.instances.push_back(instance);
    }
    return row;
}

std::string Zam_DistributionRowText(const std::string& name, const std::vector<unsigned>& centres) {
    std::string text = name;
    for (unsigned centre : centres) text += ';' + std::to_string(centre);
    return text;
}

std::vector<unsigned> Zam_DistributionRowCentres(const std::string& text) {
    std::vector<unsigned> centres;
    size_t at = text.find(';');
    while (at != std::string::npos) {
        const size_t next = text.find(';', at + 1);
        const std::string token = text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        // Nine digits at most keep std::stoul from throwing and the value within an unsigned.
        // Other tokens are dropped without notice, so "Pump;120;;x;300" yields 120 and 300.
        if (!token.empty() && token.find_first_not_of("0123456789") == std::string::npos && token.size() < 10)
            centres.push_back(static_cast<unsigned>(std::stoul(token)));
        at = next;
    }
    return centres;
}

unsigned Zam_DistributionRowColour() {
    // Built on the first call and used when there is no application object, so the colour can be
    // asked for without a workbench.
    static const Zam_CSettings defaults;
    CZamApp* app = Zam_GetApp();
    return (app ? app->GetWorkbenchSettings() : defaults).m_DistributionRowColour;
}

// ---------------------------------------------------------------------------
// The lists

Zam_CListBox1499Distribution::Zam_CListBox1499Distribution(QWidget* parent, unsigned rowColour)
    : QListWidget(parent), m_RowColour(rowColour & 0xFF, (rowColour >> 8) & 0xFF, (rowColour >> 16) & 0xFF) {
    setObjectName(QStringLiteral("list500"));
    setFont(ListFont());
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setUniformItemSizes(true);
    // Bars that are shown at all times keep the viewport's size independent of how many rows there
    // are and how wide they are.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // setItemDelegate does not take ownership; the delegate is freed as a child of the list.
    setItemDelegate(new RowDelegate(this, false));
    // SyncPartner is virtual, so Zam_CListBox1499Program inherits this connection and still
    // reaches its own override.
    connect(this, &QListWidget::currentRowChanged, this, [this] { SyncPartner(); });
}

// Comes to 3 * 2 + 25 = 31 pixels for a row of either list, which lets the two lists line up row
// by row.
int Zam_CListBox1499Distribution::ItemHeight() const { return 3 * kEdge + 25; }

int Zam_CListBox1499Distribution::AddRow(const std::string& name, int extent, const std::vector<unsigned>& centres,
                                         std::vector<Zam_CProgram*> instances) {
    // The extent grows to the widest row and shrinks again only through Reset. The scroll range
    // depends on it and is renewed at once.
    if (extent > m_nHorizontalExtent) {
        m_nHorizontalExtent = extent;
        updateGeometries();
    }
    auto* item = new QListWidgetItem(QString::fromStdString(Zam_DistributionRowText(name, centres)));
    // Stores the index that the next line fills, so it must be read before push_back. RowInstances
    // finds the list through this number and not through the row's position.
    item->setData(Qt::UserRole, static_cast<int>(m_rowLists.size()));
    m_rowLists.push_back(std::move(instances));
    addItem(item);
    return count() - 1;
}

void Zam_CListBox1499Distribution::Reset() {
    clear();
    m_rowLists.clear();
    m_nHorizontalExtent = 0;
    // The hit instance belongs to the former rows and must go with them, or a double click could
    // still hand it on.
    m_pHitInstance = nullptr;
}

// A row outside the list, such as -1 for no selection, gives an empty list. The reference to a
// row's own list holds only until AddRow or Reset changes m_rowLists.
const std::vector<Zam_CProgram*>& Zam_CListBox1499Distribution::RowInstances(int row) const {
    static const std::vector<Zam_CProgram*> none;
    const QListWidgetItem* entry = item(row);
    if (!entry) return none;
    const int at = entry->data(Qt::UserRole).toInt();
    return at >= 0 && at < static_cast<int>(m_rowLists.size()) ? m_rowLists[at] : none;
}

void Zam_CListBox1499Distribution::updateGeometries() {
    // The base class sets a range of its own from the items, so it has to run before the lines
    // that replace it.
    QListWidget::updateGeometries();
    QScrollBar* bar = horizontalScrollBar();
    // An extent of 1000 in a viewport 600 wide gives the range 0 to 400; rows that fit give 0 to
    // 0.
    bar->setRange(0, std::max(0, m_nHorizontalExtent - viewport()->width()));
    bar->setPageStep(viewport()->width());
    bar->setSingleStep(kMarkerSize);
}

// Stores the value without repainting; callers follow it with RedrawMarkers.
void Zam_CListBox1499Distribution::SetHorizontalOffset(int x) { m_nHorizontalOffset = x; }

Zam_CProgram* Zam_CListBox1499Distribution::HitTest(const QPoint& point) {
    m_pHitInstance = nullptr;
    // Takes the current row, not the row at the point, so the point's y plays no part. It counts
    // on the base press handler having already made the clicked row current.
    const int row = currentRow();
    const std::vector<Zam_CProgram*>& instances = RowInstances(row);
    if (row < 0 || instances.empty()) return nullptr;
    const std::vector<unsigned> centres = Zam_DistributionRowCentres(item(row)->text().toStdString());
    m_pHitInstance = instances.front();
    // Both sizes bound the loop, because the centres come from the item's text and the instances
    // from m_rowLists.
    for (size_t i = 0; i < centres.size() && i < instances.size(); ++i) {
        const int x = static_cast<int>(centres[i]) - m_nHorizontalOffset;
        // With a centre of 300 and an offset of 120, x is 180 and points from 172 to 187 hit, the
        // same pixels that paint gives the marker.
        if (point.x() >= x - 8 && point.x() < x + 8) {
            m_pHitInstance = instances[i];
            break;
        }
    }
    return m_pHitInstance;
}

void Zam_CListBox1499Distribution::mousePressEvent(QMouseEvent* event) {
    // Must come before HitTest, as it moves the current row to the one under the pointer.
    QListWidget::mousePressEvent(event);
    HitTest(event->position().toPoint());
}

void Zam_CListBox1499Distribution::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    // Uses the instance found by the press that came before the double click. The signal is sent
    // only when the list sits directly in one of the panes.
    if (m_pHitInstance && qobject_cast<Zam_CView1499ProgramsDistribution*>(parentWidget()))
        emit instanceOpened(m_pHitInstance);
}

void Zam_CListBox1499Distribution::scrollContentsBy(int dx, int dy) {
    QListWidget::scrollContentsBy(dx, dy);
    // A vertical scroll moves the partner list, a horizontal one the architecture view. In the
    // program list AlignArchitecture is empty, so a sideways scroll there has no further effect.
    if (dy) SyncPartner();
    if (dx) AlignArchitecture();
}

void Zam_CListBox1499Distribution::AlignArchitecture() {
    if (auto* splitter = Zam_FindLayerSplitter(this)) splitter->AdoptListScrollRange();
}

void Zam_CListBox1499Distribution::SyncPartner() {
    // This is the lower right list, so the left one follows it. Outside a splitter nothing
    // happens.
    if (auto* splitter = Zam_FindLayerSplitter(this)) splitter->SyncLowerLeftFromRight();
}

Zam_CListBox1499Program::Zam_CListBox1499Program(QWidget* parent) : Zam_CListBox1499Distribution(parent) {
    // Takes the place of the delegate set by the base constructor, which stays a child of the list
    // and is freed with it.
    setItemDelegate(new RowDelegate(this, true));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The vertical position comes from the partner list, so no bar is shown for it. The horizontal
    // bar stays, so that both lists give up height for one.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The rows here have no markers, so the point does not matter: the row's first instance is the
// hit, or null when the row has none.
Zam_CProgram* Zam_CListBox1499Program::HitTest(const QPoint&) {
    const std::vector<Zam_CProgram*>& instances = RowInstances(currentRow());
    m_pHitInstance = instances.empty() ? nullptr : instances.front();
    return m_pHitInstance;
}

void Zam_CListBox1499Program::SyncPartner() {
    if (auto* splitter = Zam_FindLayerSplitter(this)) splitter->SyncLowerRightFromLeft();
}

// ---------------------------------------------------------------------------
// The views

Zam_CView1499ProgramsDistribution::Zam_CView1499ProgramsDistribution(QWidget* parent) : QWidget(parent) {}

// Separate from the constructor because CreateListBox is virtual and a call from there would reach
// this class's version, which returns null. A second call returns at once.
void Zam_CView1499ProgramsDistribution::Create() {
    if (m_pListBox) return;
    m_pListBox = CreateListBox();
    if (!m_pListBox) return;
    m_nHeaderHeight = QFontMetrics(ListFont()).boundingRect(QLatin1Char('X')).height() + 4;
    connect(m_pListBox, &Zam_CListBox1499Distribution::instanceOpened, this, [this](Zam_CProgram* instance) {
        // Reads the members when the signal arrives, so it works with the document and view of the
        // latest OnUpdate.
        if (m_pDocument) m_pDocument->OpenElement(instance, m_pArchitecture);
    });
    Layout();
}

void Zam_CView1499ProgramsDistribution::Layout() {
    // The extra pixel leaves room for the line under the header: a header of 20 in a pane 200 high
    // puts the list at 21 with a height of 179.
    if (m_pListBox) m_pListBox->setGeometry(0, m_nHeaderHeight + 1, width(), std::max(0, height() - m_nHeaderHeight - 1));
}

void Zam_CView1499ProgramsDistribution::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

void Zam_CView1499ProgramsDistribution::paintEvent(QPaintEvent*) {
    if (!m_pListBox) return;
    QPainter painter(this);
    painter.fillRect(0, 0, width(), m_nHeaderHeight, palette().button());
    painter.setFont(ListFont());
    painter.setPen(Qt::black);
    painter.drawText(QRect(5, 0, width() - 5, m_nHeaderHeight), Qt::AlignVCenter | Qt::AlignLeft, GetHeaderText());
    painter.drawLine(0, m_nHeaderHeight, width(), m_nHeaderHeight);
}

void Zam_CView1499ProgramsDistribution::OnUpdate(Zam_CDocArchitecture* document, Zam_CViewArchitecture* architecture) {
    if (!m_pListBox || !document) return;
    m_pDocument = document;
    m_pArchitecture = architecture;
    std::vector<std::string> names;
    std::map<std::string, size_t> index;
    std::vector<std::vector<Zam_CProgram*>> lists;
    document->GetIec61499ProgramsByName(names, index, lists);
    // Painting is held back until the rows are complete, so that the emptied list does not flash.
    m_pListBox->setUpdatesEnabled(false);
    m_pListBox->Reset();
    // names gives the order of the rows, and index leads from a name to its slot in lists.
    for (const std::string& name : names) {
        auto found = index.find(name);
        if (found == index.end()) continue;
        // A deleted program stays in the model until the project is saved:
        // it has no row and no marker.
        std::vector<Zam_CProgram*>& instances = lists[found->second];
        // lists belongs to this call, so erasing here takes nothing out of the model. A name left
        // without instances gets no row.
        std::erase_if(instances, [](Zam_CProgram* program) { return program->IsDeletedState(); });
        if (!instances.empty()) BuildRow(name, instances);
    }
    m_pListBox->setUpdatesEnabled(true);
    // The rows are new but the view above may already be scrolled, so the offset is taken over
    // before the markers are redrawn.
    if (m_pArchitecture) m_pListBox->SetHorizontalOffset(m_pArchitecture->horizontalScrollBar()->value());
    m_pListBox->RedrawMarkers();
}

void Zam_CView1499ProgramsDistribution::BuildRow(const std::string& name, const std::vector<Zam_CProgram*>& instances) {
    Zam_CViewArchitecture* pane = m_pArchitecture;
    const Zam_DistributionRow row = Zam_BuildDistributionRow(instances, [pane](Zam_CProgram* instance) -> std::optional<QRect> {
        // Without an architecture view the row is still added, with its name and no centres.
        if (!pane) return std::nullopt;
        // The boxes of the hardware view stand for configurations, those of the other kinds for
        // resources, so the element to look for depends on the view kind.
        Zam_CProjectElement* element = pane->GetViewKind() == ZAM_VIEW_HARDWARE
                                           ? static_cast<Zam_CProjectElement*>(instance->GetConfiguration())
                                           : static_cast<Zam_CProjectElement*>(instance->GetResource());
        Zam_CGraphItem* box = element ? pane->FindBox(element) : nullptr;
        if (!box) return std::nullopt;
        return box->GetRect();
    });
    // Passes row.instances, not the full list, so that the instances match the centres one to one.
    // A row without markers therefore has nothing for HitTest to return.
    m_pListBox->AddRow(name, row.extent, row.centres, row.instances);
}

void Zam_CView1499ProgramsDistribution::OnArchitectureScrolled(Zam_CViewArchitecture* architecture) {
    if (!m_pListBox || !architecture) return;
    m_pListBox->SetHorizontalOffset(architecture->horizontalScrollBar()->value());
    m_pListBox->RedrawMarkers();
}

// The distance the list can scroll, not its width: 400 for an extent of 1000 in a viewport of 600,
// and 0 before Create.
int Zam_CView1499ProgramsDistribution::GetListScrollWidth() const {
    if (!m_pListBox) return 0;
    const QScrollBar* bar = m_pListBox->horizontalScrollBar();
    return bar->maximum() - bar->minimum();
}

int Zam_CView1499ProgramsDistribution::GetListScrollPos() const {
    return m_pListBox ? m_pListBox->horizontalScrollBar()->value() : 0;
}
