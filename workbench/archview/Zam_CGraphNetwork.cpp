/*
 * Places and paints a network's bar from three values: the whole model position, the view's zoom
 * read through a pointer, and a drag offset in view pixels. GetTop combines them, and the
 * rectangles and the painting start from its result. During a drag MoveBy adds to the offset;
 * EndMove turns it into model units and clears it. The view must outlive the item, whose
 * destructor still calls it.
 */
#include "workbench/archview/Zam_CGraphNetwork.h"
#include "workbench/shell/Zam_QtText.h"

#include <QPainter>
#include <algorithm>

#include "projectmodel/Zam_CLinks.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/linkview/Zam_CArchiFrame.h"
#include "workbench/linkview/Zam_CGraphConnect.h"

Zam_CGraphNetwork::Zam_CGraphNetwork(Zam_CNetwork* network, Zam_CViewArchitecture* view)
    : Zam_CGraphItem(view), m_pZoom(view->GetZoomPointer()) {
    m_nItemKind = ZAM_ITEM_NETWORK;
    m_pElement = network;
    // The reference writes the truncated value back into the network's layout, so item and model
    // start from the same number: 12.7 becomes 12 in both.
    float& position = network->GetGraphLayout().position;
    m_lModelPosition = static_cast<int32_t>(position);
    position = static_cast<float>(m_lModelPosition);
}

Zam_CGraphNetwork::~Zam_CGraphNetwork() {
    if (m_pView) {
        m_pView->RedrawRect(PaintArea());
        m_pView->ForgetSelection(this);
    }
}

Zam_CNetwork* Zam_CGraphNetwork::GetNetwork() const {
    return static_cast<Zam_CNetwork*>(m_pElement);
}

int Zam_CGraphNetwork::GetTop() const {
    return static_cast<int>(*m_pZoom * m_lModelPosition) + m_lDragOffset;
}

QRect Zam_CGraphNetwork::GetRect() const {
    const int width = m_pView->GetExtent().width();
    return {0, GetTop(), width, 8};
}

QRect Zam_CGraphNetwork::PaintArea() const {
    // The width reaches the window's right edge even when the extent is narrower. The 25 rows are
    // 17 for the name and 8 for the band below it.
    const int width = std::max(m_pView->GetExtent().width(),
                               m_pView->ClientSize().width() + m_pView->GetScrollPosition().x());
    return {0, GetTop() - 17, width, 25};
}

// The plugs' heads lie on the band, which the paint of its area draws
// again; only a move changes the rest of them.
void Zam_CGraphNetwork::Redraw() {
    if (Zam_CArchiFrame::IsSwitchingLayout()) return;
    m_pView->RedrawRect(PaintArea());
}

void Zam_CGraphNetwork::RedrawConnections() {
    // Marked lines move together: the whole view is painted once.
    if (m_bMarked) return m_pView->RedrawRect();
    // The plugs reach down or up to the line: they follow it.
    for (Zam_CGraphItem* item : m_pView->GetLineItems())
        if (auto* connection = dynamic_cast<Zam_CGraphConnect*>(item); connection && connection->GetLine() == this)
            connection->Redraw();
}

void Zam_CGraphNetwork::Draw(QPainter& painter, const QRect& clip) {
    if (Zam_CArchiFrame::IsSwitchingLayout() || !PaintArea().intersects(clip)) return;
    const QColor line(128, 128, 128);
    const QColor back(Qt::white);
    const int y = GetTop();
    const int left = clip.left();
    const int right = clip.right() + 1;
    painter.save();
    painter.fillRect(QRect(left, y, right - left, 5), m_bSelected ? line : back);
    painter.setPen(Qt::black);
    painter.drawLine(left, y + 7, right, y + 7);
    painter.setPen(line);
    painter.drawLine(left, y + 6, right, y + 6);
    painter.setPen(Qt::white);
    // Lies inside the band filled above, so it must come after the fill; it shows only on a
    // selected bar, as the other fill is white too.
    painter.drawLine(left, y + 1, right, y + 1);
    std::string name;
    GetNetwork()->GetNetworkName(name);
    const QString text = zam_qttext::Db(name);
    const int width = painter.fontMetrics().horizontalAdvance(text);
    painter.fillRect(QRect(2, y - 17, width + 6, 17), back);
    painter.setPen(Qt::black);
    painter.drawText(QRect(5, y - 16, width + 4, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

int Zam_CGraphNetwork::HitTest(const QPoint& point) const {
    const int top = static_cast<int>(*m_pZoom * m_lModelPosition);
    return point.y() >= top && point.y() <= top + 7 ? 1 : 0;
}

void Zam_CGraphNetwork::MoveBy(const QPoint& offset) {
    // PaintArea follows the drag offset, so the old place has to be repainted before the offset
    // changes and the new one after it.
    m_pView->RedrawRect(PaintArea());
    RedrawConnections();
    m_lDragOffset += offset.y();
    Redraw();
    RedrawConnections();
}

void Zam_CGraphNetwork::EndMove() {
    // The quotient is truncated to whole model units. At zoom 1.75 a line at position 100, dragged
    // by 10 pixels, stands at 185; 10 / 1.75 counts as 5, so it settles at position 105 with its
    // top at 183.
    m_lModelPosition += static_cast<int32_t>(m_lDragOffset / *m_pZoom);
    GetNetwork()->GetGraphLayout().position = static_cast<float>(m_lModelPosition);
    m_lDragOffset = 0;
}
