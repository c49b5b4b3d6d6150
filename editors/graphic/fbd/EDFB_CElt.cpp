/*
 * Gives every diagram element its default geometry, hit testing, pin linking, copying, comment
 * text and debug colouring. All of it rests on one graph: an element reaches its links through its
 * connection points, and the neighbour lists serve drawing, moving, deletion and restoring alike.
 * Operations that spread over the graph hand themselves to the neighbours, whose overrides decide
 * how far they go. Changing position lays the pins out again, but the links follow only when
 * UpdateLinks is called. The monitor layer at the end carries a TRUE or FALSE state along the
 * leaving links while debugging.
 */
#include "editors/graphic/fbd/EDFB_CElt.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CEltConnect.h"
#include "editors/graphic/fbd/EDFB_CLnk.h"

namespace {

// Accepts exactly one character, "S" or "s". The cast matters because toupper is undefined for a
// negative char.
bool IsShowOverride(const std::string& s) { return s.size() == 1 && std::toupper(static_cast<unsigned char>(s[0])) == 'S'; }

}  // namespace

EDFB_CElt::EDFB_CElt() = default;

// Links and connection points stop at once, because the pins next to them belong to other
// elements. For the rest, the pins are gathered first and deleted afterwards, so that no neighbour
// list is walked while its nodes are being destroyed.
EDFB_CElt::~EDFB_CElt() {
    if (m_nKind == EDFB_KIND_LINK || EDFB_IsConnectKind(m_nKind)) return;
    // The element's own connection points; rails hold links there instead.
    NodeList owned;
    for (Lyrsf_CNode* n : GetUpstreamList())
        if (EDFB_IsConnectKind(Of(n)->GetKind())) owned.push_back(n);
    for (Lyrsf_CNode* n : GetDownstreamList())
        if (EDFB_IsConnectKind(Of(n)->GetKind())) owned.push_back(n);
    for (Lyrsf_CNode* n : owned) delete Of(n);
}

int EDFB_CElt::GetExtent(EDFB_SRect& rect) const {
    rect = Box();
    return 1;
}

int EDFB_CElt::GetConnectionPoint(EDFB_CElt*, QPoint&) const { return 1; }

void EDFB_CElt::RemapAfterCopy(const EDFB_CEltList&, const EDFB_CEltList&) {}

int EDFB_CElt::AutoConnect(EDFB_CEltList& elements, EDFBCtx& ctx) {
    ConnectInputs(elements, ctx);
    ConnectOutputs(elements, ctx);
    return 1;
}

// The base has no pin to offer. Answering 0 makes the connection loops go on to the next
// candidate.
int EDFB_CElt::FindOutputPinAt(EDFB_CElt*&, QPoint, QPoint&, int, EDFBCtx&, int) { return 0; }
int EDFB_CElt::FindFreeInputPinAt(EDFB_CElt*&, QPoint, QPoint&, int, EDFBCtx&, int) { return 0; }

namespace {

// The tolerance of the pin searches of a new element's connections, in
// units: an element answers a point no farther from its box.
constexpr int kConnectTolerance = 10;
// A power rail answers a point up to 10 units aside whatever the tolerance.
constexpr int kRailReach = 10;

// Where the elements lie that a pin search at the point may find: any
// element's pin search keeps within that reach of its box, which its redraw
// rectangle holds.
EDFB_SRect PinSearchArea(QPoint at) {
    // The larger of the two reaches counts, plus one unit of margin: max(10, 10) + 1 = 11, so the
    // point (100, 50) gives the area from (89, 39) to (111, 61). Raise this along with any pin
    // search that reaches farther, or Candidates will leave out elements that would have answered.
    const int reach = std::max(kConnectTolerance, kRailReach) + 1;
    return {at.x() - reach, at.y() - reach, at.x() + reach, at.y() + reach};
}

}  // namespace

// Looks for an output near each input pin that has no link yet. The first link made ends the whole
// call, so one call adds at most one arriving link. The result is 0 either way and does not tell
// whether a link was made.
int EDFB_CElt::ConnectInputs(EDFB_CEltList& elements, EDFBCtx& ctx) {
    for (EDFB_CElt* pin : InputPins()) {
        if (pin->FirstUpstream() != nullptr) continue;
        QPoint end;
        pin->GetConnectionPoint(nullptr, end);
        for (EDFB_CElt* other : ctx.Candidates(elements, PinSearchArea(end))) {
            if (other == this) continue;
            EDFB_CElt* found = nullptr;
            QPoint start;
            if (!other->FindOutputPinAt(found, end, start, 0, ctx, kConnectTolerance)) continue;
            // The link runs in the direction of the data, from the output found to this element's
            // pin, and is handed to the context.
            ctx.AddElement(new EDFB_CLnk(found, start.x(), start.y(), pin, end.x(), end.y()), 1, 1);
            return 0;
        }
    }
    return 0;
}

// Unlike ConnectInputs this does not stop at the first hit: one output pin may feed several
// inputs, so each candidate that answers gets its own link.
int EDFB_CElt::ConnectOutputs(EDFB_CEltList& elements, EDFBCtx& ctx) {
    for (EDFB_CElt* pin : OutputPins()) {
        QPoint start;
        pin->GetConnectionPoint(nullptr, start);
        for (EDFB_CElt* other : ctx.Candidates(elements, PinSearchArea(start))) {
            if (other == this) continue;
            EDFB_CElt* found = nullptr;
            QPoint end;
            if (!other->FindFreeInputPinAt(found, start, end, 0, ctx, kConnectTolerance)) continue;
            const int32_t kind = found->GetKind();
            int group = 1;
            // A right rail or a vertical can be answered as the link end itself and may already be
            // joined to this pin. A second link between the same two nodes is avoided by looking
            // at where the pin's present links end.
            if (kind == EDFB_KIND_RIGHT_RAIL || kind == EDFB_KIND_VERTICAL) {
                bool already = false;
                for (Lyrsf_CNode* n : pin->GetDownstreamList())
                    if (Of(n)->FirstDownstream() == found) already = true;
                if (already) continue;
                group = 0;
            }
            ctx.AddElement(new EDFB_CLnk(pin, start.x(), start.y(), found, end.x(), end.y()), 1, group);
        }
    }
    return 0;
}

// The lists are copied before the calls, so an OnNodeMoved override may change the neighbours
// without upsetting the loops. The base OnNodeMoved does nothing, so only overriding nodes react.
void EDFB_CElt::UpdateLinks(EDFBCtx& ctx) {
    const NodeList up = GetUpstreamList();
    const NodeList down = GetDownstreamList();
    for (Lyrsf_CNode* n : up) Of(n)->OnNodeMoved(ctx);
    for (Lyrsf_CNode* n : down) Of(n)->OnNodeMoved(ctx);
}

void EDFB_CElt::OnNodeMoved(EDFBCtx&) {}

void EDFB_CElt::SetPosition(QPoint point) {
    m_x = point.x();
    m_y = point.y();
    LayoutPins();
}

// Not a plain getter: it also lays the pins out again, which is why it is not const. GetPosition
// reads the same point without that effect.
void EDFB_CElt::GetOrigin(QPoint& point) {
    point = QPoint(m_x, m_y);
    LayoutPins();
}

// Leaves the pins where they are. A caller that changes the size has to run LayoutPins afterwards,
// as CopyGeometryTo does.
void EDFB_CElt::SetSize(QSize size) {
    m_nWidth = size.width();
    m_nHeight = size.height();
}

void EDFB_CElt::GetSize(QSize& size) const { size = QSize(m_nWidth, m_nHeight); }

std::string EDFB_CElt::GetToolTip(EDFBCtx&, int, int) { return {}; }

void EDFB_CElt::MoveBy(int dx, int dy) {
    m_x += dx;
    m_y += dy;
    LayoutPins();
}

EDFB_CElt* EDFB_CElt::Clone(int) const { return nullptr; }

int EDFB_CElt::Draw(EDFBCtx&, int) { return 1; }

// An empty rectangle is taken as a click at its left top corner and asks whether the box holds
// that point. Any other rectangle must enclose the whole box, touching edges included.
int EDFB_CElt::IsInside(const EDFB_SRect& rect) const {
    const EDFB_SRect box = Box();
    if (rect.IsEmpty()) return box.Contains(QPoint(rect.left, rect.top)) ? 1 : 0;
    return rect.left <= box.left && rect.top <= box.top && box.right <= rect.right && box.bottom <= rect.bottom ? 1
                                                                                                              : 0;
}

// Sorts a point into the inside, four sides and four corners. The right and bottom handles begin 2
// units within the box, the left and top ones lie outside it. With a box at (10, 10) of 40 by 20,
// right is 48 and bottom is 28: (47, 15) is inside, (48, 15) is the right handle and (9, 15) the
// left one.
int EDFB_CElt::HitTest(int px, int py) const {
    const EDFB_SRect area{m_x - 3, m_y - 3, m_x + m_nWidth + 1, m_y + m_nHeight + 1};
    if (!area.Contains(QPoint(px, py))) return EDFB_ZONE_OUTSIDE;
    const int right = m_x + m_nWidth - 2;
    const int bottom = m_y + m_nHeight - 2;
    // The middle column is settled first, so what remains is left or right of it. A box no more
    // than 2 units wide has no middle column, and points on it count as the right side.
    if (px < right && px >= m_x) {
        if (py >= bottom) return EDFB_ZONE_BOTTOM;
        return py >= m_y ? EDFB_ZONE_INSIDE : EDFB_ZONE_TOP;
    }
    if (px < m_x) {
        if (py < m_y) return EDFB_ZONE_TOP_LEFT;
        return py < bottom ? EDFB_ZONE_LEFT : EDFB_ZONE_BOTTOM_LEFT;
    }
    if (py < m_y) return EDFB_ZONE_TOP_RIGHT;
    return py < bottom ? EDFB_ZONE_RIGHT : EDFB_ZONE_BOTTOM_RIGHT;
}

// The redraw rectangle is in diagram units and the clip box in pixels, hence the conversion.
// Without a painter nothing can be drawn and the answer is false.
bool EDFB_CElt::MeetsClip(const EDFBCtx& ctx) const {
    const EDFB_CPainter* painter = ctx.GetDC();
    if (painter == nullptr) return false;
    EDFB_SRect r;
    GetRedrawRect(r, &ctx);
    return ctx.UnitsRectToDevice(r).Intersects(painter->ClipBox());
}

// An execution order of 0 stands for no order and gets no tag.
void EDFB_CElt::DrawOrderTagAt(EDFBCtx& ctx, int x, int y) const {
    if (m_nExecutionOrder != 0 && ctx.GetShowExecutionOrder()) ctx.DrawOrderTag(m_nExecutionOrder, x, y);
}

int EDFB_CElt::SmallHitTest(int px, int py) const {
    const EDFB_SRect area{m_x - 3, m_y - 1, m_x + m_nWidth + 1, m_y + m_nHeight + 1};
    return area.Contains(QPoint(px, py)) ? EDFB_ZONE_INSIDE : EDFB_ZONE_OUTSIDE;
}

// Turns a drag from (x0, y0) to (x1, y1) into a change of size, keeping the edge opposite the
// handle in place. Dragging the left handle of a 40 wide box from x 100 to 90 gives width 50 and
// moves the box by -10, so its right edge stays at 140.
void EDFB_CElt::ResizeByHandle(int x0, int y0, int x1, int y1, EDFBCtx& ctx, int zone) {
    int dw = 0;
    int dh = 0;
    switch (zone) {
    case EDFB_ZONE_RIGHT:
    case EDFB_ZONE_BOTTOM:
    case EDFB_ZONE_BOTTOM_RIGHT:
        dw = x1 - x0;
        dh = y1 - y0;
        break;
    case EDFB_ZONE_LEFT:
    case EDFB_ZONE_TOP:
    case EDFB_ZONE_TOP_LEFT:
        dw = x0 - x1;
        dh = y0 - y1;
        break;
    case EDFB_ZONE_BOTTOM_LEFT:
        dw = x0 - x1;
        dh = y1 - y0;
        break;
    case EDFB_ZONE_TOP_RIGHT:
        dw = x1 - x0;
        dh = y0 - y1;
        break;
    default:
        // For a zone that is no handle, x0 and y0 are themselves the growth in width and height,
        // and x1 and y1 are ignored.
        dw = x0;
        dh = y0;
        break;
    }
    // A side handle changes one dimension only; the movement across it, which the shared cases
    // above also computed, is dropped.
    if (zone == EDFB_ZONE_RIGHT || zone == EDFB_ZONE_LEFT) dh = 0;
    if (zone == EDFB_ZONE_TOP || zone == EDFB_ZONE_BOTTOM) dw = 0;
    const int oldWidth = m_nWidth;
    const int oldHeight = m_nHeight;
    // The base GetMinSize writes nothing, so this initial value is the limit for classes that set
    // none.
    QSize minimum(1, 1);
    GetMinSize(minimum);
    m_nWidth = std::max(m_nWidth + dw, minimum.width());
    m_nHeight = std::max(m_nHeight + dh, minimum.height());
    // The shift comes from the size actually reached, not from the drag. With width 20, minimum 15
    // and the left handle pulled 10 to the right, the width stops at 15 and the box moves by 5, so
    // the right edge does not drift.
    const int mx = oldWidth - m_nWidth;
    const int my = oldHeight - m_nHeight;
    if (zone == EDFB_ZONE_LEFT || zone == EDFB_ZONE_TOP || zone == EDFB_ZONE_TOP_LEFT)
        MoveBy(mx, my);
    else if (zone == EDFB_ZONE_BOTTOM_LEFT)
        MoveBy(mx, 0);
    else if (zone == EDFB_ZONE_TOP_RIGHT)
        MoveBy(0, my);
    else
        LayoutPins();
    // The new geometry stands even without a painter; only the ghost picture of it needs one.
    if (ctx.GetDC() == nullptr) return;
    ctx.SetGhostMode(1);
    if (ctx.IsDebugMode() && m_nKind == EDFB_KIND_VARIABLE) ctx.SetPlainColor(1);
    Draw(ctx, 0);
    ctx.SetPlainColor(0);
    ctx.SetGhostMode(0);
}

// Only records the place and appends to the target. The source list stays untouched until Finish,
// so places found earlier remain valid; nothing else may reorder that list in between. An element
// reached by several paths is dropped at the insert.
void EDFB_CEltMove::Take(EDFB_CElt* element) {
    size_t at = npos;
    if (m_locate) {
        at = m_locate(element);
    } else {
        const auto it = std::find(m_from.begin(), m_from.end(), element);
        if (it != m_from.end()) at = static_cast<size_t>(it - m_from.begin());
    }
    if (at == npos || !m_taken.insert(at).second) return;
    m_to.push_back(element);
}

// Returning early on nothing taken lets the destructor run after an explicit Finish without
// effect, and guarantees that places has a front.
void EDFB_CEltMove::Finish() {
    if (m_taken.empty()) return;
    std::vector<size_t> places(m_taken.begin(), m_taken.end());
    m_taken.clear();
    // The set has no order, while the pass below compares against one place at a time in rising
    // order. Taking places 3 and 1 out of a, b, c, d, e sorts them to 1, 3; c moves to 1, e to 2,
    // and the list is cut to 3.
    std::sort(places.begin(), places.end());
    // The elements between the places close up, from the first place on.
    size_t kept = places.front();
    auto next = places.begin();
    for (size_t i = places.front(); i < m_from.size(); ++i) {
        if (next != places.end() && *next == i) {
            ++next;
            continue;
        }
        m_from[kept++] = m_from[i];
    }
    m_from.resize(kept);
}

// Spreads both ways from this element, but the base steps it calls each keep to one direction. The
// lists are copied so that overrides may relink nodes during the walk.
void EDFB_CElt::TransferConnected(EDFB_CEltMove& move) {
    move.Take(this);
    const NodeList up = GetUpstreamList();
    const NodeList down = GetDownstreamList();
    for (Lyrsf_CNode* n : up) Of(n)->TransferUpstream(move);
    for (Lyrsf_CNode* n : down) Of(n)->TransferDownstream(move);
}

void EDFB_CElt::TransferDownstream(EDFB_CEltMove& move) {
    move.Take(this);
    const NodeList down = GetDownstreamList();
    for (Lyrsf_CNode* n : down) Of(n)->TransferDownstream(move);
}

void EDFB_CElt::TransferUpstream(EDFB_CEltMove& move) {
    move.Take(this);
    const NodeList up = GetUpstreamList();
    for (Lyrsf_CNode* n : up) Of(n)->TransferUpstream(move);
}

// The local move closes the gaps in its destructor, so the source list is compact again by the
// time this returns.
void EDFB_CElt::TransferConnected(EDFB_CEltList& from, EDFB_CEltList& to) {
    EDFB_CEltMove move(from, to);
    TransferConnected(move);
}

void EDFB_CElt::TransferDownstream(EDFB_CEltList& from, EDFB_CEltList& to) {
    EDFB_CEltMove move(from, to);
    TransferDownstream(move);
}

void EDFB_CElt::TransferUpstream(EDFB_CEltList& from, EDFB_CEltList& to) {
    EDFB_CEltMove move(from, to);
    TransferUpstream(move);
}

int EDFB_CElt::GetRedrawRect(EDFB_SRect& rect, const EDFBCtx*) const {
    rect = {m_x - 3, m_y, m_x + m_nWidth + 3, m_y + m_nHeight + 1};
    return 1;
}

// Passes no context, so an override of GetRedrawRect has to work with a null one.
int EDFB_CElt::IntersectsRect(const EDFB_SRect& rect) const {
    EDFB_SRect mine;
    GetRedrawRect(mine);
    return mine.Intersects(rect) ? 1 : 0;
}

// Each entry scans the list for a duplicate, so the cost grows with its length; the other overload
// lets a caller supply a quicker check.
void EDFB_CElt::RegisterWithLinks(EDFB_CEltList& list) {
    RegisterWithLinks([&list](EDFB_CElt* e) {
        if (std::find(list.begin(), list.end(), e) == list.end()) list.push_back(e);
    });
}

// The element itself enters before anything reached through its neighbours.
void EDFB_CElt::RegisterWithLinks(const Enter& enter) {
    enter(this);
    const NodeList up = GetUpstreamList();
    const NodeList down = GetDownstreamList();
    for (Lyrsf_CNode* n : up) Of(n)->RelinkUpstream(enter);
    for (Lyrsf_CNode* n : down) Of(n)->RelinkDownstream(enter);
}

// Passes the call on without entering this node. A class whose objects must come back into the
// diagram has to override this and RelinkUpstream.
void EDFB_CElt::RelinkDownstream(const Enter& enter) {
    const NodeList down = GetDownstreamList();
    for (Lyrsf_CNode* n : down) Of(n)->RelinkDownstream(enter);
}

void EDFB_CElt::RelinkUpstream(const Enter& enter) {
    const NodeList up = GetUpstreamList();
    for (Lyrsf_CNode* n : up) Of(n)->RelinkUpstream(enter);
}

int EDFB_CElt::IndexInList(const EDFB_CEltList& list, const EDFB_CElt* object) {
    const auto it = std::find(list.begin(), list.end(), object);
    return it == list.end() ? -1 : int(it - list.begin());
}

int EDFB_CElt::IndexInList(const NodeList& list, const EDFB_CElt* object) {
    const auto it = std::find(list.begin(), list.end(), static_cast<const Lyrsf_CNode*>(object));
    return it == list.end() ? -1 : int(it - list.begin());
}

// Relies on both lists running in parallel: the copy of source[2] is copies[2]. An object not in
// the source, or a copies list that is too short, gives null.
EDFB_CElt* EDFB_CElt::FindCopyOf(const EDFB_CElt* object, const EDFB_CEltList& source, const EDFB_CEltList& copies) {
    const int index = IndexInList(source, object);
    if (index < 0 || index >= int(copies.size())) return nullptr;
    return copies[size_t(index)];
}

// Does not look at this element's own kind, unlike InputPins. A link whose upstream neighbour is a
// connection point gets that point here, but an empty list there.
EDFB_CElt* EDFB_CElt::FirstInputPin() const {
    for (Lyrsf_CNode* n : GetUpstreamList())
        if (EDFB_IsConnectKind(Of(n)->GetKind())) return Of(n);
    return nullptr;
}

EDFB_CElt* EDFB_CElt::FirstOutputPin() const {
    for (Lyrsf_CNode* n : GetDownstreamList())
        if (EDFB_IsConnectKind(Of(n)->GetKind())) return Of(n);
    return nullptr;
}

// Returns a separate list, so the caller may add links while going through it.
EDFB_CEltList EDFB_CElt::InputPins() const {
    EDFB_CEltList pins;
    if (m_nKind == EDFB_KIND_LINK || EDFB_IsConnectKind(m_nKind)) return pins;
    for (Lyrsf_CNode* n : GetUpstreamList())
        if (EDFB_IsConnectKind(Of(n)->GetKind())) pins.push_back(Of(n));
    return pins;
}

EDFB_CEltList EDFB_CElt::OutputPins() const {
    EDFB_CEltList pins;
    if (m_nKind == EDFB_KIND_LINK || EDFB_IsConnectKind(m_nKind)) return pins;
    for (Lyrsf_CNode* n : GetDownstreamList())
        if (EDFB_IsConnectKind(Of(n)->GetKind())) pins.push_back(Of(n));
    return pins;
}

// The element owns the new pin through its neighbour list, where the destructor finds it by kind.
// So the kind must be a connection kind; anything that is not an input kind goes to the output
// side.
EDFB_CElt* EDFB_CElt::AppendPin(int32_t kind) {
    auto* pin = new EDFB_CEltConnect;
    pin->SetKind(kind);
    if (EDFB_IsInputKind(kind)) {
        AddUpstream(pin);
        pin->AddDownstream(this);
    } else {
        AddDownstream(pin);
        pin->AddUpstream(this);
    }
    return pin;
}

void EDFB_CElt::CopyGeometryTo(EDFB_CElt& copy) const {
    copy.SetPosition(QPoint(m_x, m_y));
    copy.SetSize(QSize(m_nWidth, m_nHeight));
    // SetPosition already laid the pins out, but with the copy's former size; they need placing
    // again now that the size is right.
    copy.LayoutPins();
}

// Pairs the pins by position, so the copy must have created its pins in the same order beforehand.
// Surplus pins on either side are left without links. The casts are unchecked and rely on every
// node of a connection kind being an EDFB_CEltConnect.
void EDFB_CElt::CopyPinLinksTo(EDFB_CElt& copy) const {
    const EDFB_CEltList ins = InputPins();
    const EDFB_CEltList copyIns = copy.InputPins();
    for (size_t i = 0; i < ins.size() && i < copyIns.size(); ++i)
        static_cast<EDFB_CEltConnect*>(ins[i])->AppendPredecessorsTo(*static_cast<EDFB_CEltMonitor*>(copyIns[i]));
    const EDFB_CEltList outs = OutputPins();
    const EDFB_CEltList copyOuts = copy.OutputPins();
    for (size_t i = 0; i < outs.size() && i < copyOuts.size(); ++i)
        static_cast<EDFB_CEltConnect*>(outs[i])->AppendSuccessorsTo(*static_cast<EDFB_CEltMonitor*>(copyOuts[i]));
}

// A coarse test around the right edge comes first, and the pin then decides for itself. With x
// 100, width 40 and tolerance 10, the point must lie around x 130 to 150.
int EDFB_CElt::FindOutputOfSinglePin(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                                     int t) {
    const EDFB_SRect area{m_x + m_nWidth - t, m_y - t, m_x + m_nWidth + t, m_y + m_nHeight + t};
    EDFB_CElt* pin = FirstOutputPin();
    if (pin == nullptr || !area.Contains(point)) return 0;
    return pin->FindOutputPinAt(found, point, attach, flag, ctx, t);
}

int EDFB_CElt::FindInputOfSinglePin(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                                    int t) {
    const EDFB_SRect area{m_x - t, m_y - t, m_x + t, m_y + m_nHeight + t};
    EDFB_CElt* pin = FirstInputPin();
    if (pin == nullptr || !area.Contains(point)) return 0;
    return pin->FindFreeInputPinAt(found, point, attach, flag, ctx, t);
}

// Changes the width only; pins and links stay put, and the returned growth tells the caller how
// far the right edge moved. If the text cannot be fitted, the result is 0 and nothing changes.
int EDFB_CElt::FitToText(EDFBCtx& ctx, const std::string& text, int marginPixels) {
    EDFB_SRect rect = Box();
    if (!ctx.FitWidthToText(rect, text, ctx.GetZoom(), marginPixels)) return 0;
    int right = rect.right;
    if (ctx.GetElementList() != nullptr) {
        // Links attached to the element's own pins move with it.
        std::unordered_set<const EDFB_CElt*> own;
        for (EDFB_CElt* pin : InputPins())
            for (Lyrsf_CNode* n : pin->GetUpstreamList()) own.insert(Of(n));
        for (EDFB_CElt* pin : OutputPins())
            for (Lyrsf_CNode* n : pin->GetDownstreamList()) own.insert(Of(n));
        EDFB_CEltList met;
        ctx.FindElementsInRect(rect, *ctx.GetElementList(), met);
        // -1 means no obstacle so far, and elements at x 0 or below are not counted as one.
        int smallest = -1;
        for (EDFB_CElt* other : met) {
            if (other == this || own.count(other) != 0) continue;
            QPoint p;
            other->GetPosition(p);
            if (p.x() > 0 && (smallest < 0 || p.x() < smallest)) smallest = p.x();
        }
        if (smallest > 0) right = smallest - 15;
    }
    // Never narrows. With x 100, width 40 and an obstacle at 170, right is 155 and the box grows
    // by 15; with the obstacle at 150, right is 135 and the growth is 0.
    const int grown = std::max(right - m_x, m_nWidth) - m_nWidth;
    m_nWidth += grown;
    return grown;
}

// Without blockRule an I/O comment takes precedence, and the plain comment does not step in when
// it is hidden. An empty override follows the settings, "S" shows, and any other override hides.
// The text is filled in even when the answer is false, so callers must go by the result.
bool EDFB_CElt::CommentShown(const EDFBCtx& ctx, std::string* text, bool blockRule) const {
    const EDFB_SSettings& s = ctx.Settings();
    const bool show = IsShowOverride(m_strCommentOverride);
    if (!blockRule && !m_strIOComment.empty()) {
        if (text) *text = m_strIOComment;
        return show || (m_strCommentOverride.empty() && s.showIOVariableComments);
    }
    if (m_strComment.empty()) return false;
    if (text) *text = m_strComment;
    return show || (m_strCommentOverride.empty() && s.showInternalVariableComments);
}

// Here the plain comment comes first, and the I/O comment counts only when there is none. Blocks
// get the bare text, other elements a leading line break so that it can be appended to a tooltip.
std::string EDFB_CElt::CommentToolTipLine(const EDFBCtx& ctx, bool block) const {
    const EDFB_SSettings& s = ctx.Settings();
    const bool given = !m_strCommentOverride.empty();
    const bool hidden = given ? !IsShowOverride(m_strCommentOverride) : false;
    if (!m_strComment.empty()) {
        if (hidden || (!given && !s.showInternalVariableComments)) return block ? m_strComment : "\n" + m_strComment;
        return {};
    }
    if (block || m_strIOComment.empty()) return {};
    if (hidden || (!given && !s.showIOVariableComments)) return "\n" + m_strIOComment;
    return {};
}

void EDFB_CElt::DrawCommentBelow(EDFBCtx& ctx, bool blockRule, int wrapWidth, int minimumLine) const {
    std::string text;
    if (!CommentShown(ctx, &text, blockRule)) return;
    const int top = m_y + m_nHeight + 1;
    ctx.DrawTextInRect(text, m_x, top, m_x + m_nWidth, top + m_nHeight, 0, EDFB_CDraw::kCentered, ctx.GetZoom(), 0,
                       0, wrapWidth, minimumLine);
}

// ---- monitored elements ----

void EDFB_CEltMonitor::SetValueText(const std::string& text) {
    m_strValueText = text;
    if (text == "TRUE")
        m_nState = kTrue;
    else if (text == "FALSE")
        m_nState = kFalse;
}

void EDFB_CEltMonitor::NormaliseInstanceName(int32_t number) {
    // For number 3, "__Inst3.Q" becomes "__Inst0.Q". For number 1, "__Inst12.Q" stays as it is,
    // because a digit follows the prefix.
    const std::string prefix = "__Inst" + std::to_string(number);
    if (m_strMonitorName.compare(0, prefix.size(), prefix) != 0) return;
    // "__Inst12" does not begin with the number 1.
    if (m_strMonitorName.size() > prefix.size() && std::isdigit(static_cast<unsigned char>(m_strMonitorName[prefix.size()])))
        return;
    m_strMonitorName = "__Inst0" + m_strMonitorName.substr(prefix.size());
}

namespace {

// The cast is unchecked, so the caller must pass a link.
void MarkAndDraw(EDFBCtx& ctx, EDFB_CElt* link) {
    static_cast<EDFB_CLnk*>(link)->SetMonitored(1);
    link->Draw(ctx, 0);
}

}  // namespace

// Follows corner input, corner, first output pin, links and their ends, using a stack instead of
// recursion. Ends that are null, not corner inputs or already seen are discarded when popped, so
// the loop can push any link end and still finishes when corners form a ring.
void EDFB_CEltMonitor::RedrawAfterCorner(EDFBCtx& ctx, EDFB_CElt* node) {
    std::unordered_set<const EDFB_CElt*> seen;
    std::vector<EDFB_CElt*> pending{node};
    while (!pending.empty()) {
        EDFB_CElt* at = pending.back();
        pending.pop_back();
        if (at == nullptr || at->GetKind() != EDFB_KIND_CORNER_INPUT || !seen.insert(at).second) continue;
        EDFB_CElt* corner = at->FirstDownstream();
        EDFB_CElt* out = corner ? corner->FirstOutputPin() : nullptr;
        if (out == nullptr) continue;
        for (Lyrsf_CNode* n : out->GetDownstreamList()) {
            MarkAndDraw(ctx, Of(n));
            pending.push_back(Of(n)->FirstDownstream());
        }
    }
}

void EDFB_CEltMonitor::DrawMonitor(EDFBCtx& ctx) {
    if (!ctx.IsDebugMode() || (m_nState != kTrue && m_nState != kFalse)) return;
    auto drawLeaving = [&](const EDFB_CElt* from) {
        for (Lyrsf_CNode* n : from->GetDownstreamList()) {
            EDFB_CElt* link = Of(n);
            if (link->GetKind() != EDFB_KIND_LINK) continue;
            MarkAndDraw(ctx, link);
            EDFB_CElt* end = link->FirstDownstream();
            if (end == nullptr) continue;
            // Drawn after the link, so that the pin lies on top of the line that ends at it.
            if (end->GetKind() == EDFB_KIND_INPUT) end->Draw(ctx, 0);
            if (end->GetKind() == EDFB_KIND_CORNER_INPUT) RedrawAfterCorner(ctx, end);
        }
    };
    // Variables and contacts hold their leaving links on an output pin, while outputs and
    // verticals hold them directly, hence the different starting nodes. The link arriving at the
    // input is redrawn but not marked, since its colour does not come from this element.
    if (m_nKind == EDFB_KIND_VARIABLE || m_nKind == EDFB_KIND_CONTACT) {
        if (EDFB_CElt* out = FirstOutputPin()) drawLeaving(out);
        if (EDFB_CElt* in = FirstInputPin())
            if (EDFB_CElt* link = in->FirstUpstream()) link->Draw(ctx, 0);
    } else if (m_nKind == EDFB_KIND_OUTPUT || m_nKind == EDFB_KIND_VERTICAL) {
        drawLeaving(this);
    }
}
