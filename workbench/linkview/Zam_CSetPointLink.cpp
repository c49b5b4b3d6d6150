/*
 * Draws the links between resource boxes and serves as the pointer action for a new one. Without a
 * target box it is a plain line from the source box to the pointer, and a release over another
 * resource box asks the document to add the link. Attach gives it a target and makes it a routed
 * link with two bends. Draw then rereads the display options and the route each time, so moved
 * boxes and changed options show. A hidden link is still drawn, as a stub at each end.
 */
#include "workbench/linkview/Zam_CSetPointLink.h"

#include <QPainter>
#include <QPen>

#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/linkview/Zam_CArchiFrame.h"
#include "workbench/linkview/Zam_LinkQt.h"
#include "workbench/linkview/Zam_LinkTexts.h"

namespace {

// A resource box shows only its caption strip while its layout state is 0.
bool IsCollapsed(const Zam_CGraphItem* box) { return box->GetLayoutState() == 0; }

// Margin of a link's repaint area: arrows, anchor squares and the mismatch
// mark reach beyond the route.
constexpr int kPaintMargin = 10;

}  // namespace

// The red part sits in the lowest byte: 0x00FF8040 gives red 64, green 128 and blue 255.
QColor Zam_ToQColor(Zam_COLORREF colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

Zam_CSetPointLink::Zam_CSetPointLink(Zam_CGraphItem* sourceBox, Zam_CViewArchitecture* view)
    : Zam_CGraphItem(view), m_pSourceBox(sourceBox) {
    m_Colour = Zam_GetLinkColour(m_nKind);
}

Zam_CSetPointLink::~Zam_CSetPointLink() {
    if (m_bSelected && m_pView) m_pView->ForgetSelection(this);
    if (m_pView && m_pTargetBox)
        m_pView->RedrawRect(
            GetBounds().adjusted(-kPaintMargin, -kPaintMargin, kPaintMargin, kPaintMargin));
}

// ---- drawing a new link

int Zam_CSetPointLink::OnMouseMove(unsigned, int x, int y) {
    m_LastMouse = m_pView->ClientToView(QPoint(x, y));
    TrackTo(m_LastMouse);
    return 1;
}

int Zam_CSetPointLink::OnLButtonDown(unsigned, int, int) { return 1; }

int Zam_CSetPointLink::OnLButtonUp(unsigned, int x, int y) {
    Zam_CGraphItem* box = BoxAt(QPoint(x, y));
    EraseFeedback();
    // A release over the source box itself or over empty space adds nothing, and both boxes must
    // stand for resources.
    if (box && box != m_pSourceBox) {
        auto* from = dynamic_cast<Zam_CResource*>(m_pSourceBox->GetElement());
        auto* to = dynamic_cast<Zam_CResource*>(box->GetElement());
        if (from && to && m_pView->GetDocument()) m_pView->GetDocument()->AddResourceLink(from, to);
    }
    return 1;
}

void Zam_CSetPointLink::DrawFeedback(QPainter& painter) {
    m_bDrawn = 1;
    // An attached link is painted by Draw instead, and a start x of -1 counts as no start point
    // yet.
    if (m_pTargetBox || m_Start.x() == -1) return;
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(m_Start, m_End);
}

void Zam_CSetPointLink::EraseFeedback() {
    m_bDrawn = 0;
    m_pView->RedrawRect();
}

void Zam_CSetPointLink::TrackTo(const QPoint& point) {
    if (m_pTargetBox) {
        Reroute();
        return;
    }
    m_Start = Zam_ToQPoint(zam_link::Centre(Zam_ToLinkRect(m_pSourceBox->GetRect())));
    m_End = point;
    m_pView->RedrawRect();
}

// ---- a link of the model

void Zam_CSetPointLink::Attach(Zam_CGraphItem* targetBox) {
    // The target comes first because RouteLink returns at once without it. The stub flag has to be
    // set from hideAll before UpdateDisplayMode, which can turn it on but not off.
    m_pTargetBox = targetBox;
    m_bStubMode = Zam_GetLinkDisplay().hideAll ? 1 : 0;
    UpdateDisplayMode();
    RouteLink();
    m_pView->RedrawRect(
        GetBounds().adjusted(-kPaintMargin, -kPaintMargin, kPaintMargin, kPaintMargin));
}

void Zam_CSetPointLink::SetKind(int kind) {
    m_nKind = kind;
    UpdateDisplayMode();
}

// A stub flag already set makes this return early, so Attach and Refresh reset the flag first.
// After SetKind alone, a stub stays a stub until the next Refresh.
void Zam_CSetPointLink::UpdateDisplayMode() {
    m_Colour = Zam_GetLinkColour(m_nKind);
    const Zam_SLinkDisplay display = Zam_GetLinkDisplay();
    m_bHide1499Links = display.hide1499;
    m_bHideRegularLinks = display.hideRegular;
    if (m_bStubMode) return;
    if (m_nKind == 0) m_bStubMode = m_bHideRegularLinks;
    if (m_nKind == 1) m_bStubMode = m_bHide1499Links;
    // Neither of these two options turns a link of kind 2 into a stub; they only change its
    // colour. With hide1499 set it takes the colour of kind 0, with only hideRegular set that of
    // kind 1.
    if (m_nKind == 2) {
        if (m_bHide1499Links)
            m_Colour = Zam_GetLinkColour(0);
        else if (m_bHideRegularLinks)
            m_Colour = Zam_GetLinkColour(1);
    }
}

void Zam_CSetPointLink::Redraw() {
    if (Zam_CArchiFrame::IsSwitchingLayout()) return;
    if (!m_pTargetBox) return;
    // The old bounds are taken before the route changes, and their union with the new ones is
    // repainted, so the old path is wiped too.
    const QRect before = GetBounds();
    Refresh();
    m_pView->RedrawRect(before.united(GetBounds())
                            .adjusted(-kPaintMargin, -kPaintMargin, kPaintMargin, kPaintMargin));
}

// Unlike Redraw, this leaves the display options as they are and only renews the path.
void Zam_CSetPointLink::Reroute() {
    if (!m_pSourceBox || !m_pTargetBox) return;
    const QRect before = GetBounds();
    RouteLink();
    m_pView->RedrawRect(before.united(GetBounds())
                            .adjusted(-kPaintMargin, -kPaintMargin, kPaintMargin, kPaintMargin));
}

void Zam_CSetPointLink::RouteLink() {
    if (!m_pSourceBox || !m_pTargetBox) return;
    const zam_link::Route route = zam_link::RouteLink(
        Zam_ToLinkRect(m_pSourceBox->GetRect()), Zam_ToLinkRect(m_pTargetBox->GetRect()),
        IsCollapsed(m_pSourceBox), IsCollapsed(m_pTargetBox), m_bStubMode != 0, m_pView->GetZoom());
    m_Start = Zam_ToQPoint(route.start);
    m_End = Zam_ToQPoint(route.end);
    m_Bends = {Zam_ToQPoint(route.firstBend), Zam_ToQPoint(route.secondBend)};
}

QRect Zam_CSetPointLink::GetBounds() const {
    std::vector<zam_link::Point> points{Zam_ToLinkPoint(m_Start)};
    for (const QPoint& bend : m_Bends) points.push_back(Zam_ToLinkPoint(bend));
    points.push_back(Zam_ToLinkPoint(m_End));
    const zam_link::Rect r = zam_link::Bounds(points);
    return QRect(r.left, r.top, r.Width(), r.Height());
}

int Zam_CSetPointLink::HitTest(const QPoint& point) const {
    // Stubs cannot be hit, and there are no two bends until a route has been made.
    if (m_bStubMode || m_Bends.size() != 2) return 0;
    const zam_link::Route route{Zam_ToLinkPoint(m_Start), Zam_ToLinkPoint(m_Bends[0]),
                                Zam_ToLinkPoint(m_Bends[1]), Zam_ToLinkPoint(m_End)};
    return zam_link::HitRoute(Zam_ToLinkPoint(point), route) ? 1 : 0;
}

int Zam_CSetPointLink::SelectInRect(const QRect& rect) {
    const QRect bounds = GetBounds();
    m_bMarked = !m_bStubMode && Zam_ToLinkRect(rect).ContainsRect(Zam_ToLinkRect(bounds)) ? 1 : 0;
    Redraw();
    return m_bMarked;
}

void Zam_CSetPointLink::Unselect() {
    m_bSelected = 0;
    Redraw();
}

// ---- painting

QColor Zam_CSetPointLink::PenColour() const {
    if (m_bSelected) return Zam_ToQColor(Zam_GetDiagramColours().GetBackColor(1));
    return Zam_ToQColor(m_Colour);
}

void Zam_CSetPointLink::Refresh() {
    m_bStubMode = Zam_GetLinkDisplay().hideAll ? 1 : 0;
    UpdateDisplayMode();
    RouteLink();
}

void Zam_CSetPointLink::Draw(QPainter& painter, const QRect& clip) {
    if (!m_pTargetBox) return;
    // Comes before the clip test, which needs the bounds of the current route.
    Refresh();
    if (!GetBounds()
             .adjusted(-kPaintMargin, -kPaintMargin, kPaintMargin, kPaintMargin)
             .intersects(clip))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawLink(painter);
    if (m_bSelected) DrawAnchors(painter);
    painter.restore();
}

void Zam_CSetPointLink::DrawLink(QPainter& painter) const {
    if (m_Bends.size() != 2) return;
    QPen pen(PenColour(), 1, Qt::SolidLine);
    // A mark replaces the whole pen, so the width is set afterwards: a link both marked and
    // selected is black, dashed and 2 wide.
    if (m_bMarked) pen = QPen(Qt::black, 1, Qt::DashLine);
    if (m_bSelected) pen.setWidth(2);
    DrawArrow(painter, m_Start, m_Bends[0]);
    DrawArrow(painter, m_Bends[1], m_End);
    painter.setPen(pen);
    painter.drawLine(m_Start, m_Bends[0]);
    // A stub leaves out the middle stretch and the mismatch mark; the two end stretches and their
    // arrows remain.
    if (!m_bStubMode) {
        painter.drawLine(m_Bends[0], m_Bends[1]);
        if (m_bMismatch) {
            DrawMismatchMark(painter, m_Start, m_End);
            // The mark changed the painter's pen, and the last stretch still has to be drawn.
            painter.setPen(pen);
        }
    }
    painter.drawLine(m_Bends[1], m_End);
}

void Zam_CSetPointLink::DrawArrow(QPainter& painter, const QPoint& a, const QPoint& b) const {
    const zam_link::Arrow arrow = zam_link::ArrowOf(Zam_ToLinkPoint(a), Zam_ToLinkPoint(b));
    painter.setPen(QPen(PenColour(), 2));
    painter.drawLine(Zam_ToQPoint(arrow.tip), Zam_ToQPoint(arrow.back1));
    painter.drawLine(Zam_ToQPoint(arrow.tip), Zam_ToQPoint(arrow.back2));
}

void Zam_CSetPointLink::DrawMismatchMark(QPainter& painter, const QPoint& a,
                                         const QPoint& b) const {
    const QPoint c((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
    painter.setPen(QPen(Qt::red, 2));
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(c, 8, 8);
    painter.drawLine(c + QPoint(-5, -5), c + QPoint(5, 5));
    painter.drawLine(c + QPoint(4, -5), c + QPoint(-5, 4));
    painter.setBrush(Qt::NoBrush);
}

void Zam_CSetPointLink::DrawAnchors(QPainter& painter) const {
    const QColor colour = Zam_ToQColor(Zam_GetDiagramColours().GetBackColor(1));
    painter.setPen(QPen(colour, 2));
    painter.setBrush(colour);
    // Shifting by 3 centres the 6 by 6 square on the bend.
    for (const QPoint& bend : m_Bends) painter.drawRect(QRect(bend - QPoint(3, 3), QSize(6, 6)));
    painter.setBrush(Qt::NoBrush);
}

Zam_CGraphItem* Zam_CSetPointLink::BoxAt(const QPoint& point) const {
    const auto& items = m_pView->GetItems();
    // Entry 0 is never tested, null entries are skipped, and where boxes overlap the first in the
    // list wins.
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i] && items[i]->GetRect().contains(point)) return items[i];
    return nullptr;
}
