/*
 * Turns pointer gestures into work on the diagram: selecting, zooming, moving, resizing, linking,
 * placing and pasting. The tools read the press, previous and current points back from the
 * context, which must have recorded an event before the tool is called for it. Feedback is drawn
 * in pairs, once to show it and once more to take it off, so the second drawing has to repeat the
 * place and shape of the first. The base class looks after cursor, pointer capture and auto
 * scroll, and the tools' own button handlers call it for that. The host that draws may be missing,
 * so its uses are guarded.
 */
#include "editors/graphic/fbd/EDFB_CPA.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <unordered_set>

#include "editors/graphic/fbd/EDFB_CEltComment.h"
#include "editors/graphic/fbd/EDFB_CEltConnect.h"
#include "editors/graphic/fbd/EDFB_CLnk.h"
#include "editors/graphic/fbd/EDFB_CUndoRedo.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/views/ColorRef.h"

// ---------------------------------------------------------------- cursors

namespace {

// The arrow every pointer picture starts from, with its tip at (0, 0).
void DrawArrow(QPainter& p) {
    const QPoint arrow[] = {{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9, 16}, {6, 10}, {11, 10}};
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(arrow, 7);
}

// The white line lies on a wider black one, which leaves a dark rim that shows on light and dark
// ground alike. The ends are discs of radius 2, not arrow heads.
void DrawDoubleArrow(QPainter& p, QPoint a, QPoint b) {
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(a, b);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(a, b);
    p.setBrush(Qt::black);
    p.drawEllipse(a, 2, 2);
    p.drawEllipse(b, 2, 2);
}

}  // namespace

// Paints a 32 by 32 picture in three key colours that EDFB_BuildCursor replaces later: the green
// ground becomes transparent, black and white become the two cursor colours. A new picture has to
// keep to these exact values, as a pixel of another colour passes through unchanged.
QImage EDFB_CursorImage(int picture) {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 0));
    QPainter p(&image);
    switch (picture) {
        case EDFB_CUR_DRAG:
        case EDFB_CUR_SIZE_WE:
        case EDFB_CUR_SIZE_NS:
            // The two tests leave each sizing picture one line, while the drag picture passes both
            // and gets a cross.
            if (picture != EDFB_CUR_SIZE_NS) DrawDoubleArrow(p, {2, 16}, {30, 16});
            if (picture != EDFB_CUR_SIZE_WE) DrawDoubleArrow(p, {16, 2}, {16, 30});
            break;
        case EDFB_CUR_SIZE_NWSE:
            DrawDoubleArrow(p, {3, 3}, {29, 29});
            break;
        case EDFB_CUR_SIZE_NESW:
            DrawDoubleArrow(p, {3, 29}, {29, 3});
            break;
        case EDFB_CUR_ZOOM:
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::white);
            p.drawEllipse(QPoint(10, 10), 8, 8);
            p.drawLine(16, 16, 28, 28);
            break;
        // The remaining pictures are the arrow plus a badge to its lower right. The four link
        // pictures share the bent line and differ in what is added to it; a picture number without
        // a badge gives the plain arrow.
        default:
            DrawArrow(p);
            p.setPen(QPen(Qt::black, 2));
            if (picture == EDFB_CUR_LINK || picture == EDFB_CUR_LINK_OK ||
                picture == EDFB_CUR_LINK_REFUSED || picture == EDFB_CUR_LINK_NEGATED) {
                p.drawLine(12, 22, 22, 22);
                p.drawLine(22, 22, 22, 28);
                p.drawLine(22, 28, 30, 28);
            }
            if (picture == EDFB_CUR_LINK_REFUSED) {
                p.drawLine(14, 12, 22, 20);
                p.drawLine(22, 12, 14, 20);
            }
            if (picture == EDFB_CUR_LINK_OK) {
                p.setPen(Qt::black);
                p.setFont(QFont("sans", 7, QFont::Bold));
                p.drawText(QRect(13, 8, 18, 12), Qt::AlignCenter, "OK");
            }
            if (picture == EDFB_CUR_LINK_NEGATED) {
                p.setBrush(Qt::white);
                p.drawEllipse(QPoint(27, 28), 3, 3);
            }
            if (picture == EDFB_CUR_PASTE) {
                p.setBrush(Qt::white);
                p.drawRect(16, 14, 12, 15);
                p.drawLine(19, 14, 25, 14);
            }
            break;
    }
    return image;
}

// White turns into colorA, black into colorB and green into a transparent pixel. Each pixel is
// tested once against its source colour, so swapped colours work: with colorA black and colorB
// white, a white pixel becomes black and is not turned back.
QCursor EDFB_BuildCursor(const QImage& picture, EDFB_Color colorA, EDFB_Color colorB,
                         QPoint hotSpot) {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb green = qRgb(0, 255, 0), black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    const QRgb a = ColorFromRef(colorA).rgb(), b = ColorFromRef(colorB).rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The alpha bits are forced on because qRgb gives opaque values and the comparison
            // covers all 32 bits.
            const QRgb px = line[x] | 0xFF000000u;
            if (px == green)
                line[x] = 0;
            else if (px == black)
                line[x] = b;
            else if (px == white)
                line[x] = a;
        }
    }
    return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

namespace {

// The points of the gesture so far, in device pixels (scroll included).
struct Gesture {
    // After a release, previous is the last move and current the release itself: press at (10,
    // 10), move to (30, 20) and release there give previous (30, 20) with the move event. Without
    // a move in between, previous is the press with the button-down event. The tools rely on this
    // to find the feedback that is still on the screen.
    QPoint press, previous, current;
    int previousEvent = 0, currentEvent = 0;
    explicit Gesture(const EDFBCtx& ctx) {
        ctx.GetPressPoint(press);
        ctx.GetPrevious(previousEvent, previous);
        ctx.GetCurrent(currentEvent, current);
    }
};

// An element's origin is its position; a link's the smallest x and y of its
// points.
QPoint OriginOf(EDFB_CElt* e) {
    if (e->GetKind() != EDFB_KIND_LINK) {
        QPoint origin;
        e->GetOrigin(origin);
        return origin;
    }
    const auto& points = static_cast<EDFB_CLnk*>(e)->Points();
    // A link without points answers the largest coordinates, so it has no effect on callers that
    // look for a minimum.
    if (points.empty()) return {INT32_MAX, INT32_MAX};
    QPoint origin = points.front();
    for (QPoint p : points)
        origin = QPoint(std::min(origin.x(), p.x()), std::min(origin.y(), p.y()));
    return origin;
}

}  // namespace

// ------------------------------------------------------------------- base

EDFB_CPA::EDFB_CPA(int picture) : m_nPicture(picture) { RebuildCursors(m_colorA, m_colorB); }

// The colours are kept so that a tool which changes its picture later, as EDFB_CPAExtend does, can
// rebuild the cursor in the same ones.
void EDFB_CPA::RebuildCursors(EDFB_Color colorA, EDFB_Color colorB) {
    m_colorA = colorA;
    m_colorB = colorB;
    m_cursor = EDFB_BuildCursor(EDFB_CursorImage(m_nPicture), colorA, colorB);
}

int EDFB_CPA::SetCursorIfChanged(EDFBCtx& ctx, const QCursor& cursor) {
    return SetCursorIfChanged(ctx, cursor, m_nPicture);
}

// Notes the picture and hands the cursor over on every call, without comparing it with the one
// before. Without a host, the picture number is still noted and the answer is still 1.
int EDFB_CPA::SetCursorIfChanged(EDFBCtx& ctx, const QCursor& cursor, int picture) {
    m_nCurrentPicture = picture;
    if (EDFB_IPointerHost* host = EDFB_IPointerHost::Of(ctx)) host->SetPointerCursor(cursor);
    return 1;
}

// The capture taken here is given back in OnButtonUp, so a tool that overrides one of the two has
// to call the base version of both. With the capture held, moves keep arriving while the pointer
// is beyond the view's edge, which the auto scroll depends on.
int EDFB_CPA::OnButtonDown(EDFBCtx& ctx) {
    EDFB_IPointerHost* host = EDFB_IPointerHost::Of(ctx);
    if (host) host->CapturePointer(false);
    SetCursorIfChanged(ctx, GetCursor());
    if (host) host->CapturePointer(true);
    return 1;
}

int EDFB_CPA::OnButtonUp(EDFBCtx& ctx) {
    if (EDFB_IPointerHost* host = EDFB_IPointerHost::Of(ctx)) host->CapturePointer(false);
    // Without this the view would go on scrolling after a release outside it.
    ctx.SetAutoScrollTimer(0);
    return 1;
}

// Draws the elements where they stand at this moment. To take a picture off, the caller has to
// pass the same elements in the same position and shape again.
void EDFB_CPA::DrawFeedback(EDFBCtx& ctx, const EDFB_CEltList& list) {
    if (EDFB_IPointerHost* host = EDFB_IPointerHost::Of(ctx)) host->XorElements(ctx, list);
}

// The recorded point includes the scroll offset, so it is compared with the visible part of the
// diagram and not with 0. With a scroll position of 200 and a client width of 800, x from 200 to
// 1000 is inside, while 199 and 1001 are outside.
int EDFB_CPA::IsPointerOutside(EDFBCtx& ctx) const {
    int event = 0;
    QPoint p;
    ctx.GetCurrent(event, p);
    const QPoint origin = ctx.GetScrollPosition();
    const QSize client = ctx.GetView() ? ctx.GetView()->GetClientSize() : QSize();
    return p.x() < origin.x() || p.y() < origin.y() || p.x() > origin.x() + client.width() ||
           p.y() > origin.y() + client.height();
}

// The step has a fixed size in each axis, whatever the distance from the edge. With the scroll
// position at (200, 0) and a client area of 800 by 600, a pointer at (150, 650) gives (-100, 100),
// so both axes can scroll at once.
void EDFB_CPA::ComputeScrollStep(EDFBCtx& ctx, QPoint& step) const {
    int event = 0;
    QPoint p;
    ctx.GetCurrent(event, p);
    const QPoint origin = ctx.GetScrollPosition();
    const QSize client = ctx.GetView() ? ctx.GetView()->GetClientSize() : QSize();
    const int right = origin.x() + client.width(), bottom = origin.y() + client.height();
    step.setX(p.x() < origin.x() ? -100 : p.x() > right ? 100 : 0);
    step.setY(p.y() < origin.y() ? -100 : p.y() > bottom ? 100 : 0);
}

// Starts the timer while the pointer is outside and stops it once it is back. The stored step is
// renewed just in the first case; inside, the old value stays but the timer that would use it is
// off. The move handlers call this between taking off the old feedback and drawing the new.
int EDFB_CPA::CheckAutoScroll(EDFBCtx& ctx) {
    const int outside = IsPointerOutside(ctx);
    if (outside) ComputeScrollStep(ctx, m_scrollStep);
    ctx.SetAutoScrollTimer(outside);
    return outside;
}

void EDFB_CPA::Activate(EDFBCtx& ctx) {
    SetCursorIfChanged(ctx, GetCursor());
    RedrawFeedback(ctx);
}

// Answers none for an empty selection as well as for several elements, so the commands built on it
// do nothing in both cases.
EDFB_CElt* EDFB_CPA::SingleSelected(EDFBCtx& ctx) {
    const EDFB_CEltList& selection = ctx.GetSelection();
    return selection.size() == 1 ? selection.front() : nullptr;
}

// -------------------------------------------------------------- selection

namespace {

// The corners may come in any order, as a drag can run up or to the left: (50, 40) and (10, 70)
// span the rectangle 10, 40, 50, 70.
EDFB_SRect Spanned(QPoint a, QPoint b) {
    return EDFB_SRect{a.x(), a.y(), b.x(), b.y()}.Normalized();
}

void XorFocusRect(EDFBCtx& ctx, QPoint a, QPoint b) {
    if (EDFB_IPointerHost* host = EDFB_IPointerHost::Of(ctx))
        host->XorRectangle(ctx, Spanned(a, b));
}

}  // namespace

int EDFB_CPAChoise::OnEditCommand(EDFBCtx& ctx) {
    if (EDFB_CElt* e = SingleSelected(ctx)) e->Edit(ctx, 1);
    return 0;
}

int EDFB_CPAChoise::OnDebugCommand(EDFBCtx& ctx) {
    if (EDFB_CElt* e = SingleSelected(ctx)) e->OnDoubleClick(ctx);
    return 0;
}

void EDFB_CPAChoise::OnSymbolSelected(EDFBCtx& ctx, Gwi_CInterface* selector) {
    if (EDFB_CElt* e = SingleSelected(ctx)) e->ApplyVariableSelection(ctx, selector);
}

int EDFB_CPAChoise::OnMouseMove(EDFBCtx& ctx) {
    if (!ctx.IsButtonDown()) return 1;
    const Gesture g(ctx);
    const QPoint press = g.press, previous = g.previous, current = g.current;
    const int previousEvent = g.previousEvent;
    // Straight after the press no rectangle is on the screen, so a drawing meant to take it off
    // would leave one behind. Press at (10, 10), move to (30, 20), then to (40, 40): the first
    // move just draws, the second removes the rectangle to (30, 20) and draws the one to (40, 40).
    if (previousEvent != EDFB_CMse::kButtonDown) XorFocusRect(ctx, press, previous);
    CheckAutoScroll(ctx);
    XorFocusRect(ctx, press, current);
    return 1;
}

// The rectangle on the screen: from the press to the last point a move
// recorded (none before the first move).
void EDFB_CPAChoise::ToggleFeedback(EDFBCtx& ctx) {
    const Gesture g(ctx);
    if (ctx.IsButtonDown() && g.currentEvent != EDFB_CMse::kButtonDown) XorFocusRect(ctx, g.press, g.current);
}

int EDFB_CPAChoise::OnButtonUp(EDFBCtx& ctx) {
    EDFB_CPA::OnButtonUp(ctx);
    const Gesture g(ctx);
    const QPoint press = g.press, previous = g.previous;
    const int previousEvent = g.previousEvent;
    if (previousEvent != EDFB_CMse::kButtonDown) XorFocusRect(ctx, press, previous);
    // The selection uses the rectangle the user last saw, from the press to the last move; the
    // release point itself does not enter into it. The conversion to units is needed because
    // elements are tested in diagram units.
    const EDFB_SRect rect = ctx.DeviceRectToUnits(Spanned(press, previous));
    EDFB_CEltList hit;
    if (ctx.GetElementList()) {
        // Candidates narrows the list down and IsInside decides.
        for (EDFB_CElt* e : ctx.Candidates(*ctx.GetElementList(), rect))
            if (e->IsInside(rect)) hit.push_back(e);
    }
    if (m_bToggle) {
        // The selected ones the rectangle holds leave the selection, the
        // others it holds join it after those that stay.
        const std::unordered_set<const EDFB_CElt*> inside(hit.begin(), hit.end());
        // Built in full before the selection is cleared, since both loops read the old one.
        // Selection A, B and a rectangle holding B, C: the first loop keeps A, the second adds C,
        // and B is gone.
        EDFB_CEltList next;
        for (EDFB_CElt* e : ctx.GetSelection())
            if (inside.count(e) == 0) next.push_back(e);
        for (EDFB_CElt* e : hit)
            if (!ctx.IsSelected(e)) next.push_back(e);
        ctx.ClearSelection();
        ctx.SelectList(next);
    } else {
        // Outside toggle mode the hits replace the selection, so a rectangle that holds nothing
        // clears it.
        ctx.ClearSelection();
        ctx.SelectList(hit);
    }
    ctx.InvalidateView();
    return 1;
}

// ------------------------------------------------------------------- zoom

void EDFB_CPAZoom::DrawZoomBox(EDFBCtx& ctx, QPoint at) {
    if (EDFB_IPointerHost* host = EDFB_IPointerHost::Of(ctx)) host->XorBox(ctx, ZoomBox(at));
}

void EDFB_CPAZoom::ToggleFeedback(EDFBCtx& ctx) {
    if (ctx.IsButtonDown()) DrawZoomBox(ctx, Gesture(ctx).current);
}

int EDFB_CPAZoom::OnButtonDown(EDFBCtx& ctx) {
    SetCursorIfChanged(ctx, GetCursor());
    // The box is drawn on the press already. OnMouseMove can therefore take off the box at the
    // previous point without asking whether this is the first move, unlike the selection
    // rectangle.
    DrawZoomBox(ctx, Gesture(ctx).current);
    return EDFB_CPA::OnButtonDown(ctx);
}

int EDFB_CPAZoom::OnMouseMove(EDFBCtx& ctx) {
    if (!ctx.IsButtonDown() && !ctx.IsSecondFlag()) return 1;
    const Gesture g(ctx);
    DrawZoomBox(ctx, g.previous);
    CheckAutoScroll(ctx);
    DrawZoomBox(ctx, g.current);
    return 1;
}

int EDFB_CPAZoom::OnButtonUp(EDFBCtx& ctx) {
    SetCursorIfChanged(ctx, GetCursor());
    // The last box drawn stands where the pointer was before the release.
    DrawZoomBox(ctx, Gesture(ctx).previous);
    // The cell under the pointer is read before the zoom changes, because the same device point
    // falls on another cell afterwards. Centring on it then keeps the place the user clicked in
    // view.
    const QPoint cell = ctx.GetMouseCell();
    // Each click adds 20 to the zoom, so 100 becomes 120; no limit is applied at this point.
    ctx.SetZoom(ctx.GetZoom() + 20);
    ctx.CenterOnCell(cell.x(), cell.y());
    ctx.InvalidateView();
    return EDFB_CPA::OnButtonUp(ctx);
}

// ------------------------------------------------------------------- drag

namespace {

QPoint UnitsOf(EDFBCtx& ctx, QPoint devicePoint) { return ctx.DeviceToUnits(devicePoint); }

// The selection without the links that would not keep their shape.
EDFB_CEltList MoveSet(EDFBCtx& ctx) {
    // A link is dropped when KeepInMoveSet answers 0. The context's selection is rewritten to
    // match, since the rest of the gesture reads that and not the list returned here. When nothing
    // was dropped, the selection is left untouched.
    EDFB_CEltList set;
    for (EDFB_CElt* e : ctx.GetSelection()) {
        if (e->GetKind() == EDFB_KIND_LINK && !static_cast<EDFB_CLnk*>(e)->KeepInMoveSet(ctx))
            continue;
        set.push_back(e);
    }
    if (set.size() != ctx.GetSelection().size()) {
        ctx.ClearSelection();
        ctx.SelectList(set);
    }
    return set;
}

}  // namespace

// Moves the elements, draws them and moves them back, so during the gesture the diagram keeps its
// real positions and just the picture travels. A second call with the same offset takes the
// picture off. The list is a copy, which keeps both moves on the same elements.
void EDFB_CPADrag::DrawMoved(EDFBCtx& ctx, QPoint d) {
    const EDFB_CEltList list = ctx.GetSelection();
    ctx.MoveElements(list, d.x(), d.y());
    DrawFeedback(ctx, list);
    ctx.MoveElements(list, -d.x(), -d.y());
}

int EDFB_CPADrag::OnButtonDown(EDFBCtx& ctx) {
    SetCursorIfChanged(ctx, GetCursor());
    // Called for its effect on the selection. It has to come before the first drawing: if a link
    // left the selection later, its picture would not be taken off again.
    MoveSet(ctx);
    QPoint press;
    ctx.GetPressPoint(press);
    DrawMoved(ctx, ctx.GetMouseUnits() - UnitsOf(ctx, press));
    return EDFB_CPA::OnButtonDown(ctx);
}

int EDFB_CPADrag::OnMouseMove(EDFBCtx& ctx) {
    if (!ctx.IsButtonDown()) return 1;
    const Gesture g(ctx);
    const QPoint press = g.press, previous = g.previous;
    const QPoint s = UnitsOf(ctx, press);
    // Both offsets count from the press, not from the last step. With the press at (100, 100) in
    // units, the previous point at (120, 100) and the pointer at (130, 110), the picture at offset
    // (20, 0) is removed and one at (30, 10) drawn. The next move removes that one by converting
    // the device point again, so GetMouseUnits and UnitsOf have to agree for the same point.
    DrawMoved(ctx, UnitsOf(ctx, previous) - s);
    CheckAutoScroll(ctx);
    DrawMoved(ctx, ctx.GetMouseUnits() - s);
    return 1;
}

void EDFB_CPADrag::ToggleFeedback(EDFBCtx& ctx) {
    QPoint press;
    ctx.GetPressPoint(press);
    DrawMoved(ctx, ctx.GetMouseUnits() - UnitsOf(ctx, press));
}

int EDFB_CPADrag::OnButtonUp(EDFBCtx& ctx) {
    EDFB_CPA::OnButtonUp(ctx);
    const Gesture g(ctx);
    const QPoint press = g.press, previous = g.previous;
    const QPoint s = UnitsOf(ctx, press);
    // The feedback on screen is the one of the last move.
    DrawMoved(ctx, UnitsOf(ctx, previous) - s);
    const QPoint d = ctx.GetMouseUnits() - s;
    // A click that did not move leaves the diagram as it is (placing the
    // elements again would connect their pins a second time).
    if (d == QPoint()) {
        ctx.InvalidateView();
        return 1;
    }
    // A copy is needed because the selection is cleared before the elements are put back into the
    // diagram.
    EDFB_CEltList work = ctx.GetSelection();
    ctx.MoveElements(work, d.x(), d.y());
    ctx.ClearSelection();
    // The elements already stand at their new place when they are offered to the diagram. A
    // refusal therefore has to move them back by hand, and select them again, since the selection
    // was emptied just before.
    if (!ctx.ReplaceElements(work)) {
        ctx.SelectList(work);
        ctx.MoveElements(work, -d.x(), -d.y());
        if (EDFB_IPointerHost* host = EDFB_IPointerHost::Of(ctx)) host->Beep();
        ctx.InvalidateView();
        return 1;
    }
    ctx.SelectList(work);
    // Starting from 0 means that just negative positions count. If one moved element ends at x -30
    // and another at 50, left is -30 and the whole diagram shifts right by 30, not the moved
    // elements alone, so the distances between elements stay as they are.
    int left = 0, top = 0;
    for (EDFB_CElt* e : work) {
        const QPoint origin = OriginOf(e);
        left = std::min(left, origin.x());
        top = std::min(top, origin.y());
    }
    if ((left < 0 || top < 0) && ctx.GetElementList())
        ctx.MoveElements(*ctx.GetElementList(), -left, -top);
    // Links follow after the shift, so they are laid to the final positions.
    for (EDFB_CElt* e : work) e->UpdateLinks(ctx);
    ctx.NoteChanged(work);
    ctx.UpdateExtents();
    ctx.SetModified();
    if (d != QPoint()) {
        // The step carries the way back: a move by (20, 10) is recorded with (-20, -10).
        if (EDFB_IPointerHost* host = EDFB_IPointerHost::Of(ctx)) host->RecordStep(5, work, -d, {});
    }
    ctx.InvalidateView();
    return 1;
}

// ----------------------------------------------------------------- extend

void EDFB_CPAExtend::SetZone(EDFBCtx& ctx, int zone) {
    m_nZone = zone;
    switch (zone) {
        case EDFB_ZONE_LEFT:
        case EDFB_ZONE_RIGHT:
            m_nPicture = EDFB_CUR_SIZE_WE;
            break;
        case EDFB_ZONE_TOP:
        case EDFB_ZONE_BOTTOM:
            m_nPicture = EDFB_CUR_SIZE_NS;
            break;
        case EDFB_ZONE_TOP_RIGHT:
        case EDFB_ZONE_BOTTOM_LEFT:
            m_nPicture = EDFB_CUR_SIZE_NESW;
            break;
        // A vertical segment moves sideways, a horizontal one up or down.
        case EDFB_ZONE_VERTICAL_SEGMENT: m_nPicture = EDFB_CUR_SIZE_WE; break;
        case EDFB_ZONE_HORIZONTAL_SEGMENT: m_nPicture = EDFB_CUR_SIZE_NS; break;
        default:
            m_nPicture = EDFB_CUR_SIZE_NWSE;
            break;
    }
    // The cursor in hand still shows the former zone's picture, so it is built anew before it is
    // set.
    RebuildCursors(m_colorA, m_colorB);
    SetCursorIfChanged(ctx, GetCursor());
}

// Works on a copy of the link, so the diagram is untouched until the release. The copy is made
// afresh from the unchanged link on each move and bent from the press point to the pointer;
// bending the former copy again would pile up one bend per move.
void EDFB_CPAExtend::ShowSegmentPreview(EDFBCtx& ctx, const EDFB_CElt& link, QPoint at) {
    HideSegmentPreview(ctx);
    const QPoint s = UnitsOf(ctx, Gesture(ctx).press);
    m_pSegmentPreview.reset(link.Clone(0));
    m_pSegmentPreview->InsertBendPoint(s.x(), s.y(), at.x(), at.y(), ctx);
    if (EDFB_IPointerHost* host = EDFB_IPointerHost::Of(ctx)) host->XorElements(ctx, {m_pSegmentPreview.get()});
}

void EDFB_CPAExtend::HideSegmentPreview(EDFBCtx& ctx) {
    if (!m_pSegmentPreview) return;
    // The copy has to be drawn once more before it is deleted, because it holds the exact shape
    // that is on the screen.
    if (EDFB_IPointerHost* host = EDFB_IPointerHost::Of(ctx)) host->XorElements(ctx, {m_pSegmentPreview.get()});
    m_pSegmentPreview.reset();
}

int EDFB_CPAExtend::MoveSegment(EDFBCtx& ctx, EDFB_CElt& link) {
    HideSegmentPreview(ctx);
    const Gesture g(ctx);
    const QPoint s = UnitsOf(ctx, g.press), p = UnitsOf(ctx, g.previous);
    EDFB_CEltList work = ctx.GetSelection();
    // The end point is that of the last move, so a click without movement changes nothing and
    // records no step. When the diagram refuses the elements, the link keeps its old course, as
    // the bend is inserted afterwards.
    if (g.press != g.previous && ctx.ReplaceElements(work)) {
        ctx.SetModified();
        auto& moved = static_cast<EDFB_CLnk&>(link);
        moved.InsertBendPoint(s.x(), s.y(), p.x(), p.y(), ctx);
        // One undo step: the segment's middle where it went (N) and where it
        // was (G).
        const QPoint grab = moved.GetGrabPoint();
        // A segment shifts across its own direction, so one coordinate of its middle stays. With
        // the middle at (100, 50) and the pointer at (130, 80), orientation 1 gives (100, 80) and
        // the other case (130, 50). A pointer that ran along the segment gives the same point
        // again, and then no step is recorded.
        const QPoint now = moved.GetGrabOrientation() == 1 ? QPoint(grab.x(), p.y()) : QPoint(p.x(), grab.y());
        if (now != grab)
            if (EDFB_IPointerHost* host = EDFB_IPointerHost::Of(ctx)) host->RecordStep(EDFB_CMD_SEGMENT, work, now, grab);
    }
    ctx.InvalidateView();
    return 1;
}

int EDFB_CPAExtend::OnButtonDown(EDFBCtx& ctx) {
    m_pSegmentPreview.reset();
    EDFB_CPA::OnButtonDown(ctx);
    if (ctx.HasSelection()) {
        // The first selected element is the one that gets resized. Its origin and size are saved
        // because the moves change the element itself; the release needs them to restore it after
        // a refusal and to fill the undo step.
        EDFB_CElt* e = ctx.GetSelection().front();
        e->GetOrigin(m_savedOrigin);
        e->GetSize(m_savedSize);
    }
    return 1;
}

int EDFB_CPAExtend::OnMouseMove(EDFBCtx& ctx) {
    if (!ctx.IsButtonDown() || !ctx.HasSelection()) return 1;
    // The element follows the pointer's movement since the last step (the
    // first step starts at the press point).
    const QPoint p = UnitsOf(ctx, Gesture(ctx).previous), c = ctx.GetMouseUnits();
    EDFB_CElt* e = ctx.GetSelection().front();
    // A link takes another path: its preview spans the press to the pointer, whereas
    // ResizeByHandle below gets just the last step and changes the element for good. That is why
    // the second case repaints the view instead of removing a feedback drawing.
    if (e->GetKind() == EDFB_KIND_LINK) {
        ShowSegmentPreview(ctx, *e, c);
        return 1;
    }
    e->ResizeByHandle(p.x(), p.y(), c.x(), c.y(), ctx, m_nZone);
    ctx.InvalidateView();
    return 1;
}

int EDFB_CPAExtend::OnButtonUp(EDFBCtx& ctx) {
    EDFB_CPA::OnButtonUp(ctx);
    const Gesture g(ctx);
    const QPoint press = g.press, previous = g.previous;
    if (ctx.HasSelection() && ctx.GetSelection().front()->GetKind() == EDFB_KIND_LINK)
        return MoveSegment(ctx, *ctx.GetSelection().front());
    if (press == previous || !ctx.HasSelection()) return 1;
    EDFB_CElt* e = ctx.GetSelection().front();
    EDFB_CEltList work = ctx.GetSelection();
    if (!ctx.ReplaceElements(work)) {
        // Restores what the moves changed, in this order: the pins are laid out from the position
        // and size, and the links are drawn to the pins.
        e->SetPosition(m_savedOrigin);
        e->SetSize(m_savedSize);
        e->LayoutPins();
        e->UpdateLinks(ctx);
    } else {
        ctx.SetModified();
        if (e->GetKind() != EDFB_KIND_LINK)
            if (EDFB_IPointerHost* host = EDFB_IPointerHost::Of(ctx))
                host->RecordStep(6, work, m_savedOrigin,
                                 QPoint(m_savedSize.width(), m_savedSize.height()));
        // The element's pins moved with its edges: its links follow them.
        e->UpdateLinks(ctx);
        ctx.NoteChanged(work);
    }
    ctx.InvalidateView();
    return 1;
}

// ------------------------------------------------------------------- link

EDFB_CPALink::EDFB_CPALink() : EDFB_CPA(EDFB_CUR_LINK) {
    // The base constructor reaches the base version of this method, since the derived part does
    // not exist yet at that time. Without this second call the four link cursors would stay empty.
    RebuildCursors(m_colorA, m_colorB);
    m_current = m_link;
    m_nCurrentPicture = EDFB_CUR_LINK;
}

EDFB_CPALink::~EDFB_CPALink() { DropGesture(); }

void EDFB_CPALink::RebuildCursors(EDFB_Color colorA, EDFB_Color colorB) {
    EDFB_CPA::RebuildCursors(colorA, colorB);
    m_link = EDFB_BuildCursor(EDFB_CursorImage(EDFB_CUR_LINK), colorA, colorB);
    m_accepted = EDFB_BuildCursor(EDFB_CursorImage(EDFB_CUR_LINK_OK), colorA, colorB);
    m_refused = EDFB_BuildCursor(EDFB_CursorImage(EDFB_CUR_LINK_REFUSED), colorA, colorB);
    m_negated = EDFB_BuildCursor(EDFB_CursorImage(EDFB_CUR_LINK_NEGATED), colorA, colorB);
}

void EDFB_CPALink::SetCurrent(EDFBCtx& ctx, const QCursor& cursor, int picture) {
    m_current = cursor;
    SetCursorIfChanged(ctx, cursor, picture);
}

void EDFB_CPALink::Neutral(EDFBCtx& ctx) {
    if (m_bNegated)
        SetCurrent(ctx, m_negated, EDFB_CUR_LINK_NEGATED);
    else
        SetCurrent(ctx, m_link, EDFB_CUR_LINK);
}

// The mode lasts beyond a gesture: links added in OnButtonUp are negated for as long as it is set.
void EDFB_CPALink::SetNegatedMode(EDFBCtx& ctx, int negated) {
    m_bNegated = negated;
    Neutral(ctx);
}

void EDFB_CPALink::DropGesture() {
    // Only the link under construction belongs to the gesture; unhook it.
    for (EDFB_CElt* e : m_gesture) {
        if (e->GetKind() != EDFB_KIND_LINK) continue;
        // The link is taken out of its neighbours' lists before it is deleted, otherwise the pins
        // at both ends would keep pointers to a deleted link. A link drawn as feedback has no
        // neighbours, so both tests skip it.
        if (EDFB_CElt* s = e->FirstUpstream()) s->RemoveDownstream(e);
        if (EDFB_CElt* d = e->FirstDownstream()) d->RemoveUpstream(e);
        delete e;
    }
    m_gesture.clear();
}

EDFB_CElt* EDFB_CPALink::FindEnd(EDFBCtx& ctx, QPoint units, bool wantInput) const {
    if (ctx.GetElementList() == nullptr) return nullptr;
    // A start pin that is an output has its owner upstream, an input has it downstream, hence the
    // second attempt. The owner is needed to keep a corner from being linked to itself.
    EDFB_CElt* startOwner = m_pStart ? m_pStart->FirstUpstream() : nullptr;
    if (m_pStart && startOwner == nullptr) startOwner = m_pStart->FirstDownstream();
    auto search = [&](EDFB_CElt* e) -> EDFB_CElt* {
        if (e == m_pStart || e->GetKind() == EDFB_KIND_LINK) return nullptr;
        if (startOwner && e == startOwner && startOwner->GetKind() == EDFB_KIND_CORNER)
            return nullptr;
        EDFB_CElt* found = nullptr;
        QPoint attach;
        const int hit = wantInput ? e->FindFreeInputPinAt(found, units, attach, 0, ctx, 5)
                                  : e->FindOutputPinAt(found, units, attach, 0, ctx, 5);
        return hit && found != m_pStart ? found : nullptr;
    };
    // Selected elements are asked first, so they win where pins of several elements lie within
    // reach. They come up again in the full list, which does no harm as they had no match.
    for (EDFB_CElt* e : ctx.GetSelection())
        if (EDFB_CElt* f = search(e)) return f;
    for (EDFB_CElt* e : *ctx.GetElementList())
        if (EDFB_CElt* f = search(e)) return f;
    return nullptr;
}

namespace {

QPoint LinkPoint(EDFB_CElt* point) {
    QPoint p;
    point->GetConnectionPoint(nullptr, p);
    return p;
}

// The expected side is tried first and the other one after it, so a pin whose role was taken the
// wrong way round still finds its owner. None is answered when both sides are empty.
EDFB_CElt* PointOwnerOf(EDFB_CElt* point, bool asOutput) {
    EDFB_CElt* owner = asOutput ? point->FirstUpstream() : point->FirstDownstream();
    return owner ? owner : (asOutput ? point->FirstDownstream() : point->FirstUpstream());
}

// Gives the element the type of the symbol its name names, once.
void LookupType(EDFBCtx& ctx, EDFB_CElt* element) {
    if (element == nullptr || element->GetTypeKnown()) return;
    if (element->GetKind() == EDFB_KIND_VARIABLE && ctx.GetView()) {
        const std::string type = ctx.GetView()->GetVariableTypeText(element->GetName());
        if (!type.empty()) element->SetReference(ctx.GetView()->TypeReferenceOfName(type));
    }
    // Set even when no type was found, so that the view is not asked again on the following
    // pointer moves.
    element->SetTypeKnown(1);
}

bool IsEvent(int32_t kind) {
    return kind == EDFB_KIND_EVENT_INPUT || kind == EDFB_KIND_EVENT_OUTPUT;
}
bool IsParameterKind(int32_t kind) {
    return kind == EDFB_KIND_INPUT || kind == EDFB_KIND_EVENT_INPUT || kind == EDFB_KIND_OUTPUT ||
           kind == EDFB_KIND_EVENT_OUTPUT;
}

// One end of a connection as CheckConnection sees it. Behind a corner, point, owner and kind are
// those of the real pin at the far end. Type -1 stands for a type that is not known and 0 for a
// corner that leads nowhere yet; typeText marks a block pin with a value text, which is accepted
// against anything.
struct Side {
    EDFB_CElt* point = nullptr;
    EDFB_CElt* owner = nullptr;
    int32_t type = -1;
    int32_t kind = 0;
    int32_t ownerKind = 0;
    bool typeText = false;
};

}  // namespace

EDFB_CElt* EDFB_CPALink::ResolveThroughCorners(EDFB_CElt* point) {
    if (point == nullptr) return nullptr;
    const int32_t kind = point->GetKind();
    if (kind != EDFB_KIND_CORNER_OUTPUT && kind != EDFB_KIND_CORNER_INPUT) return nullptr;
    // A corner's output is followed against the flow to its source, a corner's input along the
    // flow to its destination. For block output, link, corner input, corner, corner output, the
    // walk from the last one ends at the block output. It takes the first neighbour at each node,
    // so of several branches the first counts, and an open end gives none.
    const bool upstream = kind == EDFB_KIND_CORNER_OUTPUT;
    EDFB_CElt* node = point;
    for (;;) {
        node = upstream ? node->FirstUpstream() : node->FirstDownstream();
        if (node == nullptr) return nullptr;
        const int32_t k = node->GetKind();
        if (k != EDFB_KIND_LINK && k != EDFB_KIND_CORNER && k != EDFB_KIND_CORNER_INPUT &&
            k != EDFB_KIND_CORNER_OUTPUT)
            return node;
    }
}

// Compares the links by their first and last points, not by the pins they are hooked to. The link
// has to have its points before the call; one without points counts as having no double.
int EDFB_CPALink::CountSameEnds(EDFBCtx& ctx, const EDFB_CLnk& link) {
    if (ctx.GetElementList() == nullptr || link.Points().empty()) return 0;
    int n = 0;
    for (const EDFB_CElt* e : *ctx.GetElementList()) {
        if (e->GetKind() != EDFB_KIND_LINK || e == &link) continue;
        const auto& pts = static_cast<const EDFB_CLnk*>(e)->Points();
        if (!pts.empty() && pts.front() == link.Points().front() &&
            pts.back() == link.Points().back())
            ++n;
    }
    return n;
}

int EDFB_CPALink::LookupParameter(EDFBCtx& ctx, const std::string& name, int32_t& type, int32_t& kind) {
    if (!m_bParametersRead) {
        // Marked before the reading is tried, so a failure shows its message once per gesture and
        // not at each move over a variable. OnButtonDown clears the mark.
        m_bParametersRead = true;
        m_parameters.clear();
        std::vector<EDFB_SPouParameter> read;
        if (ctx.GetView() && !ctx.GetView()->ReadParameters(read)) {
            read.clear();
            plat::usermsg::MessageBox("Gwi_CDataServer::_ReadParameters, impossible to get parameters", "Vek",
                                      plat::usermsg::MB_OK);
        }
        for (EDFB_SPouParameter& parameter : read) m_parameters.emplace(parameter.name, std::move(parameter));
    }
    const auto found = m_parameters.find(name);
    // An unknown name leaves type and kind as the caller set them, and callers count on that, as
    // they ignore the answer. A known name with a direction not listed below changes the type
    // alone.
    if (found == m_parameters.end()) return 0;
    type = ctx.GetView() ? ctx.GetView()->MapType(found->second.type, found->second.library) : found->second.type;
    switch (found->second.direction) {
        case 1: kind = EDFB_KIND_INPUT; break;
        case 5: kind = EDFB_KIND_EVENT_INPUT; break;
        case 3: kind = EDFB_KIND_OUTPUT; break;
        case 6: kind = EDFB_KIND_EVENT_OUTPUT; break;
        default: break;
    }
    return 1;
}

// Describes both ends as a Side, with a for the start and b for the candidate, then picks the rule
// by the kinds of the two owners. Two exceptions may still lift a refusal. The outcome is left in
// m_bAllowed for the release, together with the name of the candidate's type when it was refused.
int EDFB_CPALink::CheckConnection(EDFBCtx& ctx, EDFB_CElt* candidate, bool candidateIsInput) {
    // In a composite IEC 61499 block the interface variables connect by the
    // direction of their parameter.
    const bool strict = ctx.GetComposite1499() != 0;
    auto side = [&](EDFB_CElt* point, bool asOutput) {
        Side s;
        s.point = point;
        s.kind = point->GetKind();
        // A rail stands for itself: it has no owner pin relation to follow, so owner stays null
        // and the code below uses the point instead.
        if (EDFB_IsRailKind(s.kind)) {
            s.type = 1;
            s.ownerKind = s.kind;
            return s;
        }
        s.owner = PointOwnerOf(point, asOutput);
        LookupType(ctx, s.owner);
        s.ownerKind = s.owner ? s.owner->GetKind() : 0;
        switch (s.ownerKind) {
            case EDFB_KIND_CORNER: {
                EDFB_CElt* real = ResolveThroughCorners(point);
                // The other end of this corner is still open. Type 0 marks that until both sides
                // are known.
                if (real == nullptr) {
                    s.type = 0;
                    break;
                }
                s.point = real;
                s.kind = real->GetKind();
                if (EDFB_IsRailKind(s.kind)) {
                    s.type = 1;
                    s.ownerKind = s.kind;
                    break;
                }
                s.owner = PointOwnerOf(real, EDFB_IsOutputKind(s.kind));
                LookupType(ctx, s.owner);
                s.ownerKind = s.owner ? s.owner->GetKind() : s.kind;
                if (s.ownerKind == EDFB_KIND_VARIABLE && real->GetReference() == -1 && strict)
                    LookupParameter(ctx, s.owner->GetName(), s.type, s.kind);
                else if (s.ownerKind == EDFB_KIND_VARIABLE)
                    s.type = s.owner->GetReference() == 0 ? -1 : s.owner->GetReference();
                else if (s.ownerKind == EDFB_KIND_CONTACT)
                    s.type = 1;
                else
                    s.type = real->GetReference();
                break;
            }
            case EDFB_KIND_VARIABLE:
                s.type = s.owner->GetReference();
                // In a composite block the parameter replaces the pin's kind as well as its type,
                // because the strict rules below compare both.
                if (strict) LookupParameter(ctx, s.owner->GetName(), s.type, s.kind);
                if (s.type == 0) s.type = -1;
                break;
            case EDFB_KIND_CONTACT:
            case EDFB_KIND_JUMP:
            case EDFB_KIND_RETURN:
                s.type = 1;
                break;
            default:
                s.type = point->GetReference();
                break;
        }
        s.typeText = EDFB_IsBlockKind(s.ownerKind) && !s.point->GetValueText().empty();
        return s;
    };
    Side a = side(m_pStart, candidateIsInput);
    Side b = side(candidate, !candidateIsInput);
    // An open corner takes over the type of the other end and so fits it: opposite a pin of type 7
    // it becomes 7 and the comparison holds. Two open corners both stay at 0 and match as well.
    if (a.ownerKind == EDFB_KIND_CORNER && a.type == 0) a.type = b.type;
    if (b.ownerKind == EDFB_KIND_CORNER && b.type == 0) b.type = a.type;

    bool ok = false;
    if (a.typeText || b.typeText) {
        ok = true;
    } else if (a.ownerKind == EDFB_KIND_VARIABLE && EDFB_IsBlockKind(b.ownerKind)) {
        // Without the strict rule a type of -1 on either side is enough: 3 against -1 is accepted,
        // 3 against 5 is not. Under the strict rule a variable with a type needs the same type and
        // also the same kind, so an input parameter meets an input pin and not an output pin.
        if (!strict)
            ok = !IsEvent(b.kind) && (a.type == -1 || b.type == -1 || a.type == b.type);
        else if (a.type == -1)
            ok = !IsEvent(b.kind);
        else
            ok = a.type == b.type && IsParameterKind(a.kind) && a.kind == b.kind;
    } else if (a.ownerKind == EDFB_KIND_VARIABLE) {
        ok = a.type == b.type || (a.type == -1 && b.type != -1 && IsValidType(b.type)) ||
             (b.type == -1 && a.type != -1 && IsValidType(a.type));
    } else if (EDFB_IsBlockKind(a.ownerKind) && b.ownerKind == EDFB_KIND_VARIABLE) {
        if (!strict)
            ok = !IsEvent(a.kind) && (a.type == -1 || b.type == -1 || a.type == b.type);
        else if (b.type == -1)
            ok = !IsEvent(a.kind);
        else
            ok = a.type == b.type && IsParameterKind(a.kind) && a.kind == b.kind;
    } else if (EDFB_IsBlockKind(a.ownerKind) && EDFB_IsBlockKind(b.ownerKind)) {
        // The kinds are tested both ways round, since the gesture may start at either end. Events
        // connect to events and values to values.
        const auto pair = [&](int32_t x, int32_t y) {
            return (a.kind == x && b.kind == y) || (a.kind == y && b.kind == x);
        };
        ok = (pair(EDFB_KIND_OUTPUT, EDFB_KIND_INPUT) ||
              pair(EDFB_KIND_EVENT_OUTPUT, EDFB_KIND_EVENT_INPUT)) &&
             (a.type == -1 || b.type == -1 || a.type == b.type);
    } else if (EDFB_IsBlockKind(a.ownerKind) && b.ownerKind == EDFB_KIND_CONTACT) {
        ok = a.kind != EDFB_KIND_EVENT_OUTPUT && (a.type == -1 || a.type == b.type);
    } else if (a.ownerKind == EDFB_KIND_CONTACT && EDFB_IsBlockKind(b.ownerKind)) {
        ok = b.kind != EDFB_KIND_EVENT_INPUT && (b.type == -1 || b.type == a.type);
    } else {
        ok = a.type == b.type;
    }
    // Covers an input of type -1, which the plain comparison with the rail's type 1 refuses.
    const auto railToInput = [](const Side& rail, const Side& block) {
        return rail.ownerKind == EDFB_KIND_LEFT_RAIL && block.ownerKind == EDFB_KIND_BLOCK &&
               block.kind == EDFB_KIND_INPUT && (block.type == 1 || block.type == -1);
    };
    if (!ok && (railToInput(a, b) || railToInput(b, a))) ok = true;
    if (!ok) {
        // A rail has no owner, so the rail's point itself is the element to ask about.
        const auto endElement = [](const Side& s) {
            return EDFB_IsRailKind(s.kind) ? s.point : s.owner;
        };
        for (EDFB_CElt* e : {endElement(a), endElement(b)})
            if (e && ctx.IsDefinedWord(*e)) ok = true;
    }
    if (!ok) {
        m_bAllowed = 0;
        m_strMessage = b.type == -1 ? std::string() : ctx.GetTypeName(b.type);
        return 0;
    }
    SetCurrent(ctx, m_accepted, EDFB_CUR_LINK_OK);
    m_bAllowed = 1;
    return 1;
}

int EDFB_CPALink::OnButtonDown(EDFBCtx& ctx) {
    // Starts as allowed, because a release over empty ground is valid and creates a corner.
    // CheckConnection is what clears it.
    m_bAllowed = 1;
    m_strMessage.clear();
    // The POU's parameters are read again for this gesture.
    m_bParametersRead = false;
    EDFB_CPA::OnButtonDown(ctx);
    Neutral(ctx);
    DropGesture();
    auto* link = new EDFB_CLnk;
    m_gesture.push_back(link);
    QPoint c = ctx.GetMouseUnits();
    m_pStart = nullptr;
    m_nDirection = 0;
    // A free input in reach wins over an output. The direction tells what the other end may be: 1
    // starts at an input and looks for an output, 2 starts at an output and looks for an input, 3
    // starts at a vertical point and takes either.
    if (EDFB_CElt* input = FindEnd(ctx, c, true)) {
        m_pStart = input;
        m_nDirection = input->GetKind() == EDFB_KIND_VERTICAL ? 3 : 1;
    } else if (EDFB_CElt* output = FindEnd(ctx, c, false)) {
        m_pStart = output;
        m_nDirection = output->GetKind() == EDFB_KIND_VERTICAL ? 3 : 2;
    }
    if (m_pStart == nullptr) {
        // Without a start pin the line is still drawn and follows the pointer, but OnMouseMove
        // looks for no end and the release creates nothing.
        SetCurrent(ctx, m_refused, EDFB_CUR_LINK_REFUSED);
    } else {
        c = LinkPoint(m_pStart);
        Neutral(ctx);
        if (!m_pStart->GetTypeKnown()) {
            LookupType(ctx, PointOwnerOf(m_pStart, EDFB_IsOutputKind(m_pStart->GetKind())));
            m_pStart->SetTypeKnown(1);
        }
    }
    // Three equal points make a link that can be drawn at once; the moves change the last one
    // alone.
    link->Points() = {c, c, c};
    DrawFeedback(ctx, m_gesture);
    return 1;
}

int EDFB_CPALink::OnMouseMove(EDFBCtx& ctx) {
    if (!ctx.IsButtonDown() || m_gesture.empty()) return 1;
    DrawFeedback(ctx, m_gesture);
    auto* link = static_cast<EDFB_CLnk*>(m_gesture.front());
    const QPoint c = ctx.GetMouseUnits();
    link->Points().back() = c;
    if (m_pStart) {
        // Refusal is the starting assumption. Neutral replaces it where no pin is in reach, and
        // CheckConnection where the pin fits, so it stays on over a pin that does not.
        SetCurrent(ctx, m_refused, EDFB_CUR_LINK_REFUSED);
        bool done = false;
        if (m_nDirection == 2 || m_nDirection == 3) {
            if (EDFB_CElt* in = FindEnd(ctx, c, true))
                done = CheckConnection(ctx, in, true) != 0;
            else
                Neutral(ctx);
        }
        // For direction 3 this is the second try, made when no input accepted the link.
        if (!done && (m_nDirection == 1 || m_nDirection == 3)) {
            if (EDFB_CElt* out = FindEnd(ctx, c, false))
                CheckConnection(ctx, out, false);
            else
                Neutral(ctx);
        }
    }
    CheckAutoScroll(ctx);
    DrawFeedback(ctx, m_gesture);
    return 1;
}

int EDFB_CPALink::OnButtonUp(EDFBCtx& ctx) {
    EDFB_CPA::OnButtonUp(ctx);
    EDFB_IPointerHost* host = EDFB_IPointerHost::Of(ctx);
    if (m_pStart && !m_gesture.empty() && m_bAllowed) {
        Neutral(ctx);
        DrawFeedback(ctx, m_gesture);
        const QPoint c = ctx.GetMouseUnits();
        const QPoint s = LinkPoint(m_pStart);
        EDFB_CElt* end = nullptr;
        bool endIsInput = false;
        if (m_nDirection == 2 || m_nDirection == 3) {
            end = FindEnd(ctx, c, true);
            endIsInput = end != nullptr;
        }
        if (end == nullptr && (m_nDirection == 1 || m_nDirection == 3))
            end = FindEnd(ctx, c, false);
        // The line drawn as feedback is thrown away here; the real link is built below with its
        // two pins, which hooks it to them.
        DropGesture();
        if (end) {
            // A link runs from the source to the destination, so the start pin goes first when the
            // end is an input and second when it is an output.
            EDFB_CLnk* link = endIsInput
                                  ? new EDFB_CLnk(m_pStart, s.x(), s.y(), end, LinkPoint(end).x(),
                                                  LinkPoint(end).y())
                                  : new EDFB_CLnk(end, LinkPoint(end).x(), LinkPoint(end).y(),
                                                  m_pStart, s.x(), s.y());
            link->Reroute(ctx.IsSelected(link) != 0);
            if (CountSameEnds(ctx, *link) == 0) {
                ctx.AddElements({link}, 1);
                if (m_bNegated) link->SetNegated(1);
            } else {
                // A double of an existing link is already hooked to its pins, so it goes through
                // DropGesture, which unhooks it before deleting it.
                m_gesture.push_back(link);
                DropGesture();
            }
        } else {
            // The new corner is kept out of negative coordinates: a release at (-15, 40) puts it
            // at (0, 40).
            const QPoint at(std::max(0, c.x()), std::max(0, c.y()));
            auto* corner = new EDFB_CEltCorner(0, at.x(), at.y());
            corner->UpdateLinks(ctx);
            // When the gesture began at an input, the corner has to supply the value, so its
            // output is used; otherwise the start feeds the corner's input.
            EDFB_CLnk* link = m_nDirection == 1
                                  ? new EDFB_CLnk(corner->FirstOutputPin(), at.x(), at.y(),
                                                  m_pStart, s.x(), s.y())
                                  : new EDFB_CLnk(m_pStart, s.x(), s.y(), corner->FirstInputPin(),
                                                  at.x(), at.y());
            EDFB_CEltList pair{corner, link};
            if (ctx.PlaceElements(pair, 0, 0)) {
                if (ctx.GetView()) ctx.GetView()->RecordUndo(1, pair, 0, {});
                link->Reroute(ctx.IsSelected(link) != 0);
                if (m_bNegated) link->SetNegated(1);
            } else {
                // The link has to go before the corner: DropGesture still reaches the corner's pin
                // through the link to unhook it.
                m_gesture.push_back(link);
                DropGesture();
                delete corner;
                if (host) host->Beep();
            }
        }
    } else if (!m_bAllowed) {
        m_bAllowed = 1;
        if (host) host->ShowMessageTip(m_strMessage);
        Neutral(ctx);
    }
    // Needed for a refused release and for a press that found no pin as well, where the feedback
    // line is still held here. The repaint then takes its picture off the screen.
    DropGesture();
    m_pStart = nullptr;
    ctx.InvalidateView();
    return 1;
}

// ---------------------------------------------------------------- placing

EDFB_CPAS::~EDFB_CPAS() { delete m_pPrototype; }

// Mind the order of the colours, which is the reverse of RebuildCursors. Picture 0 means no
// element cursor: the colours are stored and the cursor stays as it was.
void EDFB_CPAS::BuildElementCursor(EDFB_Color colorB, EDFB_Color colorA) {
    m_colorA = colorA;
    m_colorB = colorB;
    if (m_nElementPicture == 0) return;
    m_elementCursor = EDFB_BuildCursor(EDFB_CursorImage(m_nElementPicture), colorA, colorB);
}

// Takes over the elements of the list: the first becomes the prototype, the others are deleted,
// and the list comes back empty so that the caller holds no pointers to them. An empty list
// changes the picture alone and keeps the former prototype.
void EDFB_CPAS::Init(EDFB_CEltList& list, int picture, EDFB_Color colorB, EDFB_Color colorA) {
    m_nElementPicture = picture;
    BuildElementCursor(colorB, colorA);
    if (list.empty()) return;
    delete m_pPrototype;
    m_pPrototype = list.front();
    for (std::size_t i = 1; i < list.size(); ++i) delete list[i];
    list.clear();
}

void EDFB_CPAS::OnSymbolSelected(EDFBCtx& ctx, Gwi_CInterface* selector) {
    if (EDFB_CElt* e = SingleSelected(ctx)) e->ApplyVariableSelection(ctx, selector);
}

// Needs a prototype, which the callers check. Its position stays that of the press through the
// whole gesture, so d is the distance from there.
void EDFB_CPAS::DrawOffset(EDFBCtx& ctx, QPoint d) {
    m_pPrototype->MoveBy(d.x(), d.y());
    DrawFeedback(ctx, {m_pPrototype});
    m_pPrototype->MoveBy(-d.x(), -d.y());
}

int EDFB_CPAS::OnButtonDown(EDFBCtx& ctx) {
    if (m_pPrototype) {
        // Fixes the base for the offsets and shows the first picture, which the first move then
        // takes off.
        m_pPrototype->SetPosition(ctx.GetMouseUnits());
        DrawFeedback(ctx, {m_pPrototype});
    }
    SetCursorIfChanged(ctx, m_elementCursor, m_nElementPicture);
    EDFB_CPA::OnButtonDown(ctx);
    return 1;
}

int EDFB_CPAS::OnMouseMove(EDFBCtx& ctx) {
    if (!ctx.IsButtonDown() || m_pPrototype == nullptr) return 1;
    const Gesture g(ctx);
    const QPoint press = g.press, previous = g.previous;
    const QPoint s = ctx.DeviceToUnits(press);
    DrawOffset(ctx, ctx.DeviceToUnits(previous) - s);
    CheckAutoScroll(ctx);
    DrawOffset(ctx, ctx.GetMouseUnits() - s);
    return 1;
}

int EDFB_CPAS::OnButtonUp(EDFBCtx& ctx) {
    EDFB_CPA::OnButtonUp(ctx);
    if (m_pPrototype == nullptr) return 0;
    const Gesture g(ctx);
    const QPoint press = g.press, previous = g.previous;
    const QPoint c = ctx.GetMouseUnits();
    DrawOffset(ctx, ctx.DeviceToUnits(previous) - ctx.DeviceToUnits(press));
    // The prototype is put at the release point before it is offered to the diagram. The tool
    // keeps its pointer, so the next press can place again whether or not this one succeeded.
    m_pPrototype->SetPosition(c);
    EDFB_CEltList one{m_pPrototype};
    if (!ctx.PlaceElements(one, 1, 1))
        if (EDFB_IPointerHost* host = EDFB_IPointerHost::Of(ctx)) host->Beep();
    SetCursorIfChanged(ctx, m_elementCursor, m_nElementPicture);
    return 0;
}

// ------------------------------------------------------------------ paste

namespace {

// The first line and the last line of the clipboard text, with the text of the elements in
// between.
constexpr const char* kClipboardStart = "FBD_COPY";
constexpr const char* kClipboardEnd = "FBD_COPY_END";

}  // namespace

void EDFB_CPAPaste::ClearPasteList() {
    for (EDFB_CElt* e : m_paste) delete e;
    m_paste.clear();
}

void EDFB_CPAPaste::WriteClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(plat::codepage::ToQString(text));
}

bool EDFB_CPAPaste::ReadClipboardLines(std::vector<std::string>& lines) {
    lines.clear();
    // The diagram's texts are 8-bit text; a clipboard text with a character
    // the code page cannot hold is not one of ours.
    std::string text;
    if (!plat::codepage::FromQString(QGuiApplication::clipboard()->text(), text)) return false;
    std::size_t end = text.find('\n');
    if (end == std::string::npos || text.compare(0, end, kClipboardStart) != 0) return false;
    // Collects the lines after the start mark, with the end mark among them, so the reader has to
    // deal with it: FBD_COPY, A, B, FBD_COPY_END gives A, B and FBD_COPY_END. A last piece without
    // a line end is left out.
    for (std::size_t start = end + 1; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return true;
}

// Looks at the beginning of the text alone, which is enough to enable a command;
// ReadClipboardLines compares the whole first line.
bool EDFB_CPAPaste::CanPaste() {
    return QGuiApplication::clipboard()->text().startsWith(QLatin1String(kClipboardStart));
}

// Sorts the copies in two. Elements and links joined at both ends go to the paste list, which owns
// them from then on. Links with a loose end stay in the caller's list and remain the caller's to
// delete.
void EDFB_CPAPaste::CopyToClipboard(EDFB_CEltList& copies, const Writer& write) {
    ClearPasteList();
    EDFB_CEltList left;
    for (EDFB_CElt* e : copies) {
        const bool joined =
            e->GetKind() != EDFB_KIND_LINK || (!e->IsUpstreamEmpty() && !e->IsDownstreamEmpty());
        (joined ? m_paste : left).push_back(e);
    }
    copies = left;
    // With nothing to copy, the clipboard keeps its former text.
    if (m_paste.empty()) return;
    WriteClipboardText(std::string(kClipboardStart) + "\n" + write(m_paste) + kClipboardEnd + "\n");
}

void EDFB_CPAPaste::ReadClipboard(const Reader& read) {
    ClearPasteList();
    std::vector<std::string> lines;
    // When the text is not a diagram copy, the paste list stays empty, as it was cleared above.
    if (ReadClipboardLines(lines)) read(lines, m_paste);
}

int EDFB_CPAPaste::OnButtonDown(EDFBCtx& ctx) {
    // The group's upper-left corner (of the elements' positions and the
    // links' points) goes to the pointer.
    if (!m_paste.empty()) {
        // With elements at (100, 40) and (60, 90) the corner is (60, 40), a point where no element
        // needs to stand. For a pointer at (200, 200) the group then moves by (140, 160).
        int left = INT32_MAX, top = INT32_MAX;
        for (EDFB_CElt* e : m_paste) {
            const QPoint origin = OriginOf(e);
            left = std::min(left, origin.x());
            top = std::min(top, origin.y());
        }
        const QPoint c = ctx.GetMouseUnits();
        ctx.MoveElements(m_paste, c.x() - left, c.y() - top);
    }
    DrawFeedback(ctx, m_paste);
    return EDFB_CPA::OnButtonDown(ctx);
}

int EDFB_CPAPaste::OnMouseMove(EDFBCtx& ctx) {
    if (!ctx.IsButtonDown()) return 1;
    // The elements themselves travel with the pointer here, unlike in EDFB_CPADrag, so drawing
    // them where they stand takes the old picture off. It has to happen before they are moved by
    // the step from the previous point.
    DrawFeedback(ctx, m_paste);
    const QPoint q = ctx.DeviceToUnits(Gesture(ctx).previous);
    CheckAutoScroll(ctx);
    const QPoint d = ctx.GetMouseUnits() - q;
    ctx.MoveElements(m_paste, d.x(), d.y());
    DrawFeedback(ctx, m_paste);
    return 1;
}

int EDFB_CPAPaste::OnButtonUp(EDFBCtx& ctx) {
    EDFB_CPA::OnButtonUp(ctx);
    // Takes off the last picture while the elements still stand where it was drawn.
    DrawFeedback(ctx, m_paste);
    if (!m_paste.empty()) ctx.PlaceElements(m_paste, 1, 0);
    ctx.InvalidateView();
    const QPoint c = ctx.GetMouseUnits();
    // The list is kept for another paste. Moving it back by the pointer's position undoes the
    // carrying, and the next press works out the corner again from wherever the group stands.
    ctx.MoveElements(m_paste, -c.x(), -c.y());
    return 1;
}
