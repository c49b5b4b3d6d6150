/*
 * Paints a network's bar and name across the view and lets the user drag it up and down. The
 * position is kept without zoom, both here and in the network's layout, while a drag is gathered
 * on top of it in view pixels. EndMove turns that drag into a new position and writes it to the
 * model; until then the network keeps its old one.
 */
#include "workbench/linkview/Zam_CGraphNetwork.h"

#include <QPainter>
#include <algorithm>

#include "projectmodel/Zam_CLinks.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/linkview/Zam_CArchiFrame.h"
#include "workbench/linkview/Zam_CSetPointLink.h"
#include "workbench/linkview/Zam_LinkTexts.h"

namespace {

constexpr int kBandHeight = 8;
constexpr int kLabelHeight = 17;

}  // namespace

Zam_CGraphNetwork::Zam_CGraphNetwork(Zam_CNetwork* network, Zam_CViewArchitecture* view) : Zam_CGraphItem(view) {
    m_nItemKind = ZAM_ITEM_NETWORK;
    // Has to be set before SetPosition, which reaches the network through it to write the
    // whole-number position back.
    m_pElement = network;
    if (network) SetPosition(static_cast<int>(network->GetGraphLayout().position));
}

Zam_CGraphNetwork::~Zam_CGraphNetwork() {
    if (!m_pView) return;
    m_pView->RedrawRect(PaintArea());
    if (m_bSelected) m_pView->ForgetSelection(this);
}

Zam_CNetwork* Zam_CGraphNetwork::GetNetwork() const { return dynamic_cast<Zam_CNetwork*>(m_pElement); }

void Zam_CGraphNetwork::SetPosition(int position) {
    m_nPosition = position;
    if (Zam_CNetwork* network = GetNetwork()) network->GetGraphLayout().position = static_cast<float>(position);
}

void Zam_CGraphNetwork::UpdateFromModel() {
    // The old place is repainted while m_nPosition still gives it.
    m_pView->RedrawRect(PaintArea());
    if (Zam_CNetwork* network = GetNetwork()) m_nPosition = static_cast<int>(network->GetGraphLayout().position);
    Redraw();
}

int Zam_CGraphNetwork::GetTop() const { return static_cast<int>(m_pView->GetZoom() * m_nPosition) + m_nDragOffset; }

QRect Zam_CGraphNetwork::GetRect() const {
    // Keeps the bar reaching the window's right edge even when the window shows more than the
    // diagram's extent.
    const int width = std::max(m_pView->GetExtent().width(), m_pView->GetScrollPosition().x() + m_pView->ClientSize().width());
    return QRect(0, GetTop(), width, kBandHeight);
}

QRect Zam_CGraphNetwork::PaintArea() const { return GetRect().adjusted(0, -kLabelHeight, 0, 0); }

// Tests the height only and ignores a running drag: position 50 at zoom 2 is hit from y 100 to
// 107, the bar's eight rows.
int Zam_CGraphNetwork::HitTest(const QPoint& point) const {
    const int top = static_cast<int>(m_pView->GetZoom() * m_nPosition);
    return point.y() >= top && point.y() <= top + 7 ? 1 : 0;
}

void Zam_CGraphNetwork::Redraw() {
    if (Zam_CArchiFrame::IsSwitchingLayout()) return;
    m_pView->RedrawRect(PaintArea());
}

void Zam_CGraphNetwork::Draw(QPainter& painter, const QRect& clip) {
    if (Zam_CArchiFrame::IsSwitchingLayout() || !PaintArea().intersects(clip)) return;
    const Zam_CColor& colours = Zam_GetDiagramColours();
    const QColor line = Zam_ToQColor(colours.GetLineColor());
    const QColor background = Qt::white;
    const QRect band = GetRect();
    const int y = band.top();
    painter.save();
    painter.fillRect(QRect(band.left(), y, band.width(), 5), m_bSelected ? line : background);
    painter.setPen(Qt::black);
    painter.drawLine(band.left(), y + 7, band.right(), y + 7);
    painter.setPen(line);
    painter.drawLine(band.left(), y + 6, band.right(), y + 6);
    painter.setPen(Qt::white);
    painter.drawLine(band.left(), y + 1, band.right(), y + 1);
    std::string name;
    if (Zam_CNetwork* network = GetNetwork()) network->GetNetworkName(name);
    const QString text = QString::fromStdString(name);
    const int textWidth = painter.fontMetrics().horizontalAdvance(text);
    // Clears the strip behind the name so that whatever was painted there before does not run
    // through the text.
    painter.fillRect(QRect(QPoint(2, y - kLabelHeight), QPoint(textWidth + 8, y - 1)), background);
    painter.setPen(Qt::black);
    painter.drawText(QRect(5, y - 16, textWidth + 4, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

void Zam_CGraphNetwork::MoveBy(const QPoint& offset) {
    m_pView->RedrawRect(PaintArea());
    m_nDragOffset += offset.y();
    Redraw();
}

void Zam_CGraphNetwork::EndMove() {
    // Position 50 at zoom 2 with a drag of 15 becomes 57, as 7.5 is cut to 7. The drag is cleared
    // only afterwards because the new position is worked out from it.
    SetPosition(m_nPosition + static_cast<int>(m_nDragOffset / m_pView->GetZoom()));
    m_nDragOffset = 0;
}
