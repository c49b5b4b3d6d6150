/*
 * Paints and drags the plug that joins a configuration box to a network line, and shows a
 * rubber-band plug while a new connection is drawn. Place stores where the plug meets the box and
 * which way it points; the rectangles and the painting work from that stored end. MoveBy gathers a
 * drag in view pixels, StoreMove records it as a command, and EndMove folds it into the offset.
 * StoreMove has to run before EndMove, which sets the drag back to zero.
 */
#include "workbench/linkview/Zam_CGraphConnect.h"

#include <QPainter>
#include <algorithm>

#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CUndoRedo.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CGraphNetwork.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/linkview/Zam_CArchiFrame.h"
#include "workbench/linkview/Zam_CSetPointLink.h"
#include "workbench/linkview/Zam_LinkQt.h"
#include "workbench/linkview/Zam_LinkTexts.h"

namespace {

int NetworkPosition(Zam_CGraphItem* line) {
    auto* network = line ? dynamic_cast<Zam_CNetwork*>(line->GetElement()) : nullptr;
    return network ? static_cast<int>(network->GetGraphLayout().position) : 0;
}

}  // namespace

Zam_CGraphConnect::Zam_CGraphConnect(Zam_CConnection* connection, Zam_CGraphItem* box,
                                     Zam_CGraphItem* line, Zam_CViewArchitecture* view)
    : Zam_CGraphItem(view), m_pBox(box), m_pLine(line) {
    m_nItemKind = ZAM_ITEM_CONNECTION;
    m_pElement = connection;
    m_nOffset = connection ? static_cast<int>(connection->GetIndex() / view->GetZoom()) : 0;
    ClampOffset();
    m_nLineEnd = NetworkPosition(m_pLine);
}

// No element is set, which is how Connection and the destructor tell a connect action from a
// stored plug. Only a configuration box becomes m_pBox; any other start item, null included, lands
// in m_pLine, and with both null no plug is drawn.
Zam_CGraphConnect::Zam_CGraphConnect(Zam_CGraphItem* startItem, Zam_CViewArchitecture* view)
    : Zam_CGraphItem(view) {
    m_nItemKind = ZAM_ITEM_CONNECTION;
    if (startItem && startItem->GetItemKind() == ZAM_ITEM_CONFIGURATION)
        m_pBox = startItem;
    else
        m_pLine = startItem;
    ClampOffset();
}

Zam_CGraphConnect::~Zam_CGraphConnect() {
    if (!m_pView) return;
    if (m_pElement) m_pView->RedrawRect(PlugArea());
    if (m_bSelected) m_pView->ForgetSelection(this);
}

Zam_CConnection* Zam_CGraphConnect::Connection() const {
    return dynamic_cast<Zam_CConnection*>(m_pElement);
}

void Zam_CGraphConnect::ClampOffset() {
    m_nOffset = zam_link::ClampPlugOffset(m_nOffset, m_pView->GetZoom(),
                                          m_pBox ? m_pBox->GetRect().width() : -1);
}

// The line's rectangle follows its own drag, so the plug stretches with it. Without a line the
// last position is scaled: 50 at zoom 2 gives 100.
int Zam_CGraphConnect::LineY() const {
    if (m_pLine) return m_pLine->GetRect().top();
    return static_cast<int>(m_pView->GetZoom() * m_nLineEnd);
}

void Zam_CGraphConnect::Place() {
    m_nOrientation = 1;
    m_nLineEnd = NetworkPosition(m_pLine);
    if (!m_pBox) return;
    const zam_link::PlugPlacement placement =
        zam_link::PlacePlug(Zam_ToLinkRect(m_pBox->GetRect()), LineY());
    m_nBoxEnd = placement.boxEnd;
    m_nOrientation = placement.orientation;
}

// Unlike GetRect, this includes the drag in progress. The inner max matters for a box narrower
// than a plug, since std::clamp must not get an upper bound below the lower one.
int Zam_CGraphConnect::GetPlugLeft() const {
    if (!m_pBox) return static_cast<int>(m_pView->GetZoom() * m_nOffset);
    const int width = m_pBox->GetRect().width();
    const int x = static_cast<int>(m_pView->GetZoom() * m_nOffset) + m_nDragOffset;
    return m_pBox->GetRect().left() + std::clamp(x, 0, std::max(0, width - zam_link::kPlugWidth));
}

// Leaves m_nDragOffset out, so hit tests, marking and the spacing check see the plug where it was
// before the drag.
QRect Zam_CGraphConnect::GetRect() const {
    const int left =
        (m_pBox ? m_pBox->GetRect().left() : 0) + static_cast<int>(m_pView->GetZoom() * m_nOffset);
    return Zam_ToQRect(zam_link::PlugRect(left, m_nBoxEnd, LineY()));
}

int Zam_CGraphConnect::HitTest(const QPoint& point) const {
    return GetRect().contains(point) ? 1 : 0;
}

// Spans the whole width of the box, since a drag can put the plug anywhere along it while Draw
// tests the undragged rectangle against the clip. A narrower area could fail that test and leave
// the moved plug unpainted.
QRect Zam_CGraphConnect::PlugArea() const {
    if (m_pBox) {
        const QRect box = m_pBox->GetRect();
        const int lineY = LineY();
        return QRect(QPoint(box.left(), std::min(m_nBoxEnd, lineY) - 1),
                     QPoint(box.right(), std::max(m_nBoxEnd, lineY) + 1));
    }
    return m_bMarked ? GetRect().adjusted(-10, -10, 10, 10) : GetRect();
}

void Zam_CGraphConnect::Redraw() {
    if (Zam_CArchiFrame::IsSwitchingLayout()) return;
    Place();
    m_pView->RedrawRect(PlugArea());
}

void Zam_CGraphConnect::Draw(QPainter& painter, const QRect& clip) {
    if (Zam_CArchiFrame::IsSwitchingLayout() || !m_pBox) return;
    Place();
    if (!GetRect().intersects(clip)) return;
    DrawPlug(painter, GetPlugLeft(), m_nBoxEnd, LineY(), m_nOrientation);
}

int Zam_CGraphConnect::SelectInRect(const QRect& rect) {
    const bool inside = Zam_ToLinkRect(rect).ContainsRect(Zam_ToLinkRect(GetRect()));
    if (inside != (m_bMarked != 0)) {
        m_bMarked = inside ? 1 : 0;
        m_pView->RedrawRect(GetRect().adjusted(-10, -10, 10, 10));
    }
    return m_bMarked;
}

void Zam_CGraphConnect::MoveBy(const QPoint& offset) {
    m_pView->RedrawRect(PlugArea());
    m_nDragOffset += offset.x();
    Redraw();
}

// The pixel drag is divided by the zoom and cut to a whole number: at zoom 2 a drag of 15 adds 7.
// It is cleared before Redraw so that it does not count twice.
void Zam_CGraphConnect::EndMove() {
    m_nOffset += static_cast<int>(m_nDragOffset / m_pView->GetZoom());
    ClampOffset();
    m_nDragOffset = 0;
    Redraw();
}

void Zam_CGraphConnect::ShowStatus() { m_pView->SetStatusText(std::string()); }

void Zam_CGraphConnect::UpdateFromModel() {
    m_pView->RedrawRect(PlugArea());
    m_nDragOffset = 0;
    if (Zam_CConnection* connection = Connection())
        m_nOffset = static_cast<int>(connection->GetIndex() / m_pView->GetZoom());
    ClampOffset();
    Redraw();
}

// Works out the new offset as EndMove does, but leaves m_nOffset alone. If the spot is taken,
// UpdateFromModel clears the drag, so an EndMove that follows adds nothing. A drag of 0 records no
// command.
void Zam_CGraphConnect::StoreMove() {
    Zam_CConnection* connection = Connection();
    if (!connection || !m_nDragOffset) return;
    // The offset the drag leads to, as EndMove will apply it.
    int offset = m_nOffset + static_cast<int>(m_nDragOffset / m_pView->GetZoom());
    offset = zam_link::ClampPlugOffset(offset, m_pView->GetZoom(),
                                       m_pBox ? m_pBox->GetRect().width() : -1);
    const int left =
        (m_pBox ? m_pBox->GetRect().left() : 0) + static_cast<int>(m_pView->GetZoom() * offset);
    if (Zam_PlugTooClose(m_pView->GetLineItems(), connection->GetNetworkEnd(), left, this)) {
        UpdateFromModel();
        return;
    }
    if (Zam_CDocArchitecture* document = m_pView->GetDocument())
        document->RecordCommand(ZAM_CMD_MOVE_CONNECTION, {connection}, offset, 0);
}

// Left sides are compared with strict bounds: for a plug 16 pixels wide with its left at 100,
// another at 85 is too close and one at 84 is not. Plugs of other networks do not count.
bool Zam_PlugTooClose(const std::vector<Zam_CGraphItem*>& lines, const Zam_CNetwork* network,
                      int left, const Zam_CGraphItem* except) {
    for (Zam_CGraphItem* item : lines) {
        if (!item || item == except || item->GetItemKind() != ZAM_ITEM_CONNECTION) continue;
        auto* other = dynamic_cast<Zam_CConnection*>(item->GetElement());
        if (!other || other->GetNetworkEnd() != network) continue;
        const int otherLeft = item->GetRect().left();
        if (otherLeft > left - zam_link::kPlugWidth && otherLeft < left + zam_link::kPlugWidth)
            return true;
    }
    return false;
}

// ---- connect action

int Zam_CGraphConnect::OnMouseMove(unsigned, int x, int y) {
    EraseFeedback();
    m_nOrientation = 1;
    m_Pointer = m_pView->ClientToView(QPoint(x, y));
    // From a line, the pointer stands for the box end, and the plug flips once the pointer drops
    // below the line. From a box, the pointer stands for the line, and PlacePlug gives the box end
    // and the direction.
    if (m_pLine) {
        m_nLineEnd = NetworkPosition(m_pLine);
        if (m_Pointer.y() > LineY()) m_nOrientation = 0;
        m_nOffset = m_Pointer.x();
        m_nBoxEnd = m_Pointer.y();
    } else if (m_pBox) {
        const zam_link::PlugPlacement placement =
            zam_link::PlacePlug(Zam_ToLinkRect(m_pBox->GetRect()), m_Pointer.y());
        m_nBoxEnd = placement.boxEnd;
        m_nOrientation = placement.orientation;
        m_nOffset =
            std::clamp(m_nOffset, 0, std::max(0, m_pBox->GetRect().width() - zam_link::kPlugWidth));
        m_nLineEnd = m_Pointer.y();
    }
    m_bTracking = true;
    m_pView->RedrawRect();
    return 1;
}

int Zam_CGraphConnect::OnLButtonDown(unsigned, int, int) { return 1; }

// Only repaints; this handler does not create the connection.
int Zam_CGraphConnect::OnLButtonUp(unsigned, int, int) {
    m_pView->RedrawRect();
    return 1;
}

void Zam_CGraphConnect::DrawFeedback(QPainter& painter) {
    if (!m_bTracking) return;
    if (m_pLine)
        DrawPlug(painter, m_Pointer.x(), m_Pointer.y(), LineY(), m_nOrientation);
    else if (m_pBox)
        DrawPlug(painter, m_pBox->GetRect().left() + m_nOffset, m_nBoxEnd, m_Pointer.y(),
                 m_nOrientation);
}

void Zam_CGraphConnect::EraseFeedback() { m_pView->RedrawRect(); }

// The plug: a block against the box edge, a stem, three widening rows and
// a head lying on the network band; mirrored when the box lies below.
void Zam_CGraphConnect::DrawPlug(QPainter& painter, int left, int boxEnd, int lineY,
                                 int orientation) const {
    const Zam_CColor& colours = Zam_GetDiagramColours();
    Zam_COLORREF fill = colours.GetBackColor(0);
    if (const Zam_CConnection* connection = Connection()) {
        const bool invalid = connection->IsValid() == 0;
        if (m_bSelected)
            fill = invalid ? colours.GetAltBackColor(1) : colours.GetLineColor();
        else
            fill = invalid ? colours.GetAltBackColor(0) : colours.GetBackColor(0);
    }
    const QColor lineColour = Zam_ToQColor(colours.GetLineColor());
    // Orientation 1 means the box lies above the line, so parts are measured downwards from its
    // edge, otherwise upwards.
    const int dir = orientation == 1 ? 1 : -1;
    const int length = std::abs(lineY - boxEnd);
    // A part from `from` to `to` pixels away from the box edge.
    auto part = [&](int x, int width, int from, int to) {
        // The range is half open, so parts sharing a bound abut: 0 to 5 at box end 100 covers rows
        // 100 to 104 downwards, or 95 to 99 upwards.
        const int y1 = boxEnd + dir * from;
        const int y2 = boxEnd + dir * to;
        return QRect(QPoint(x, std::min(y1, y2)), QPoint(x + width - 1, std::max(y1, y2) - 1));
    };
    auto raised = [&](const QRect& r) {
        painter.fillRect(r, Zam_ToQColor(fill));
        painter.setPen(Qt::white);
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(lineColour);
        painter.drawLine(r.topRight(), r.bottomRight());
        painter.setPen(Qt::black);
        painter.drawLine(r.topRight() + QPoint(1, 0), r.bottomRight() + QPoint(1, 0));
    };
    painter.save();
    // For a length of 40 the head starts at 34 and the rows at 31, leaving a stem from 5 to 31.
    // For a length of 8 both starts are held at 5, so stem and rows drop out and the head covers 5
    // to 8.
    const int headStart = std::max(5, length - 6);
    const int rowsStart = std::max(5, headStart - 3);
    raised(part(left, 13, 0, 5));
    if (rowsStart > 5) raised(part(left + 3, 6, 5, rowsStart));
    for (int row = 0; row < 3 && rowsStart + row < headStart; ++row)
        raised(part(left + 2 - row / 2, 8 + row * 2, rowsStart + row, rowsStart + row + 1));
    raised(part(left + 2, 13, headStart, std::max(headStart + 1, length)));
    painter.restore();
}
