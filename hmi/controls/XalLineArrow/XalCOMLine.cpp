// XalLineArrow: the line-arrow control ("XalCOMLine.XalCOMLine.1"): one
// segment between two ends, in a style, with arrow heads where property
// 106 asks for them (0 first end, 1 last end, 2 both).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QPainter>

#include "hmi/controls/common/XalControlBase.h"
#include "hmi/controls/common/XalHitTest.h"
#include "hmi/controls/common/XalRegistration.h"
#include "hmi/controls/common/XalLinePaint.h"
#include "hmi/controls/common/XalPropertyStore.h"
#include "platform/usermsg/UserMessages.h"

namespace {

using namespace xal;

constexpr const char* kProgId = "XalCOMLine.XalCOMLine.1";

// A number as the points text gives it: leading blanks, a sign, digits;
// the rest ignored.
int LeadingNumber(const std::string& text) { return std::atoi(text.c_str()); }

// Cuts the next field off the front of rest, and the separator with it. Without a separator the
// whole text is the field and rest becomes empty, so missing numbers read as 0: "10,20" gives the
// ends 10,20 and 0,0.
std::string TakeUpTo(std::string& rest, char separator) {
    const size_t at = rest.find(separator);
    std::string field = rest.substr(0, at);
    rest = at == std::string::npos ? std::string() : rest.substr(at + 1);
    return field;
}

// The box of two ends, 2 pixels wide or high where the ends share x or y.
Rect EndsBox(Point a, Point b) {
    Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (r.Width() == 0) r.right += 2;
    if (r.Height() == 0) r.bottom += 2;
    return r;
}

Point Plus(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point Minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
// Rounds towards plus infinity, also for negative values: 5.5 gives 6 and -5.5 gives -5.
int Ceil(double v) { return static_cast<int>(std::ceil(v)); }

// Keeps the line as a rectangle in host coordinates plus the offset of each end from its top-left
// corner. Whoever changes the rectangle must set the offsets to match, or the ends move with it.
// Drawing and hit testing add the offsets to the bounds the host passes in, not to the stored
// rectangle. Mouse messages go to Create until the line exists and to Drag afterwards.
class CXalCOMLine final : public XalControlBase {
public:
    long SetObjectType(const char* type) override {
        // Only the first call loads a description; a later type is ignored and still returns 0.
        if (!m_hasObject) LoadDescription("XalArrow.INI", type);
        m_hasObject = true;
        return 0;
    }
    // Works with or without an object: the two ends in host coordinates.
    long SetPoints(const char* points, Rect* position) override {
        std::string rest = points ? points : "";
        const int x1 = LeadingNumber(TakeUpTo(rest, ','));
        const int y1 = LeadingNumber(TakeUpTo(rest, ';'));
        const int x2 = LeadingNumber(TakeUpTo(rest, ','));
        const int y2 = LeadingNumber(rest);
        Rect r{x1, y1, x2, y2};
        // Equal coordinates would give an empty rectangle, so it gets 2 pixels. The swaps below
        // put reversed ends in order: "30,40;10,20" gives the rectangle 10,20 to 30,40 with
        // offsets 20,20 and 0,0, so the first end remains the first.
        if (r.Width() == 0) r.right += 2;
        if (r.Height() == 0) r.bottom += 2;
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
        m_position = r;
        // TopLeft() reads m_position, which therefore has to be assigned before the offsets are
        // taken.
        m_offset1 = Minus({x1, y1}, TopLeft());
        m_offset2 = Minus({x2, y2}, TopLeft());
        m_created = true;
        if (position) *position = r;
        return 0;
    }
    long GetPoints(char** points) override {
        // The inverse of SetPoints: corner plus offset gives back the ends in their original
        // order, not the corners of the rectangle.
        const Point a = Plus(TopLeft(), m_offset1), b = Plus(TopLeft(), m_offset2);
        if (points)
            *points = NewText(std::to_string(a.x) + "," + std::to_string(a.y) + ";" + std::to_string(b.x) + "," +
                              std::to_string(b.y));
        return 0;
    }

    void Draw(QPainter& painter, const Rect& bounds, int lindex) override {
        if (!m_hasObject) return;
        m_properties.NormaliseLineColours();
        const Point origin{bounds.left, bounds.top};
        // Index 1 draws only the two end handles, by inverting, and -1 draws the line itself;
        // other values draw nothing.
        if (lindex == 1) {
            InvertBox(painter, Plus(origin, m_offset1));
            InvertBox(painter, Plus(origin, m_offset2));
        } else if (lindex == -1) {
            DrawLine(painter, Plus(origin, m_offset1), Plus(origin, m_offset2));
        }
    }

    long QueryHitPoint(unsigned aspect, const Rect& bounds, Point p, long closeHint, unsigned* result) override {
        // Only aspect 1 can be hit. The return value tells whether the question could be answered,
        // while the hit itself goes to result.
        if (aspect != 1) return kXalFail;
        const Point origin{bounds.left, bounds.top};
        const bool hit = HitSegment(p, Plus(origin, m_offset1), Plus(origin, m_offset2), m_properties.LineWidth(),
                                    static_cast<int>(closeHint));
        if (result) *result = hit ? kXalHit : kXalOutside;
        return 0;
    }
    long DoVerb(long) override { return 0; }

    // The host moved or sized the control: an end at the left or top
    // margin keeps its offset, the other follows the right or bottom edge.
    long SetObjectRects(const Rect* position, const Rect* clip) override {
        // The clip rectangle must be given, but its contents are not used.
        if (!position || !clip) return kXalPointer;
        m_position = *position;
        // Each axis of each end is decided on its own. With a margin of 3, offsets 3 and 23 and a
        // new width of 60, the first end stays at 3 and the second goes to 57. Where both ends lie
        // at the margin, as the x of a vertical line does, neither moves and the line stays
        // vertical.
        for (Point* end : {&m_offset1, &m_offset2}) {
            if (m_marginX < end->x) end->x = m_position.Width() - m_marginX;
            if (m_marginY < end->y) end->y = m_position.Height() - m_marginY;
        }
        return 0;
    }

    bool WindowMessage(unsigned message, unsigned long flags, long position) override {
        // x is in the low 16 bits and y in the next 16. The signed casts keep positions left of or
        // above the origin negative: 0xFFFF is -1.
        const Point p{static_cast<int16_t>(position & 0xFFFF), static_cast<int16_t>((position >> 16) & 0xFFFF)};
        const bool shift = (flags & kXalShiftHeld) != 0;
        if (message == kXalSetCursor) {
            m_cursor = CursorAt(p);
            return true;
        }
        return m_created ? Drag(message, p, shift, (flags & kXalLeftHeld) != 0) : Create(message, p, shift);
    }

    Rect PositionRect() const override { return m_position; }

private:
    Point TopLeft() const { return {m_position.left, m_position.top}; }

    void DrawLine(QPainter& painter, Point a, Point b) {
        const int width = m_properties.Width();
        const int style = m_properties.Number(kLineStyle, 0);
        LinePainter line(painter, m_properties.Colour(kLineColour, QColor(64, 64, 64)).colour, width,
                         style == 1 ? LineStyle::kDashed : style == 2 ? LineStyle::kDotted : LineStyle::kSolid,
                         DotShape::kLineArrow);
        // Without property 105 the open head is drawn and the line keeps
        // its length.
        const bool kindGiven = m_properties.Has(kHeadKind);
        const HeadKind kind = kindGiven ? static_cast<HeadKind>(m_properties.Number(kHeadKind, 1)) : HeadKind::kOpen;
        // Without property 106 the place is -1, which matches neither end, so no head is drawn.
        const int place = m_properties.Has(kHeadPlace) ? m_properties.Number(kHeadPlace, -1) : -1;
        // ShortenForHead changes a and b, so the heads are placed from copies of the true ends.
        // Otherwise shortening for the first head would affect the second.
        const Point from = a, to = b;
        for (const bool first : {true, false}) {
            if (place != 2 && place != (first ? 0 : 1)) continue;
            line.DrawHead(first, kind, from, to);
            if (kindGiven) LinePainter::ShortenForHead(first, kind, width, a, b);
        }
        // Drawn last, because a and b are final only after both heads have shortened them.
        line.DrawSegment(a, b);
    }

    // Drawing the line: press, drag, release; or two clicks, the second end
    // following the mouse in between. The right button starts again from
    // the first end.
    bool Create(unsigned message, Point p, bool shift) {
        switch (message) {
            case kXalLeftDown:
                // Only the very first press sets the first end. In the two-click way the second
                // press must leave it alone.
                if (m_state == -1) {
                    m_first = p;
                    m_state = 0;
                }
                return false;
            case kXalMouseMove:
                if (m_state != 0 && m_state != 1) return false;
                if (shift) {
                    // Shift holds the line to the axis with the larger distance: from 10,10 a
                    // mouse at 40,15 gives 40,10. Equal distances give a vertical line.
                    if (std::abs(p.x - m_first.x) > std::abs(p.y - m_first.y)) p.y = m_first.y;
                    else p.x = m_first.x;
                }
                m_position = EndsBox(m_first, p);
                m_offset1 = Minus(m_first, TopLeft());
                m_offset2 = Minus(p, TopLeft());
                return true;
            case kXalLeftUp:
                if (m_state == -1) return false;
                // The first release makes state 1. If the box is under 5 pixels both ways it was a
                // click, and the second end goes on following the mouse. The second release makes
                // state 2 and finishes the line whatever its size.
                ++m_state;
                if (m_state == 1 && m_position.Width() < 5 && m_position.Height() < 5) return false;
                m_created = true;
                return true;
            case kXalRightDown:
                if (m_state == -1) return false;
                // m_first is kept, and state 0 makes the next release count as the first one
                // again.
                m_state = 0;
                m_position = {};
                return true;
            default: return false;
        }
    }

    bool Drag(unsigned message, Point p, bool shift, bool leftHeld) {
        switch (message) {
            case kXalLeftDown:
                // The ends as they were at the press are kept for OnPressLine. Using the moving
                // ends instead would let the line turn during a Shift drag.
                m_pressA = Plus(TopLeft(), m_offset1);
                m_pressB = Plus(TopLeft(), m_offset2);
                // Where both handles cover the point, the first end wins.
                m_handle = BoxHit(m_pressA, p) ? 1 : BoxHit(m_pressB, p) ? 2 : 0;
                return m_handle != 0;
            case kXalMouseMove:
                // m_handle keeps its value after the release, so the button flag is what stops an
                // end from following the mouse.
                if (!leftHeld || m_handle == 0) return false;
                MoveEnd(m_handle, shift ? OnPressLine(p) : p);
                return true;
            case kXalLeftUp:
            case kXalRightDown: return true;
            default: return false;
        }
    }

    // With Shift an end slides along the line through the press ends.
    Point OnPressLine(Point p) const {
        const Point a = m_pressA, b = m_pressB;
        // These three cases have no usable slope and would divide by zero below: a single point
        // stays where it is, and a level or upright line only lets the end move along it.
        if (a == b) return a;
        if (a.y == b.y) return {p.x, a.y};
        if (a.x == b.x) return {a.x, p.y};
        // Drops a perpendicular from p to the line: k is the line's slope, n the perpendicular's
        // and g its intercept, and x is where they cross. For ends 0,0 and 10,10 and p = 8,4: k =
        // 1, n = -1, g = 12, x = -12 / -2 = 6, so the end goes to 6,6.
        const double k = double(b.y - a.y) / (b.x - a.x);
        const double n = -double(b.x - a.x) / (b.y - a.y);
        const double g = p.y - n * p.x;
        const double x = (b.y - k * b.x - g) / (n - k);
        return {Nearest(x), Nearest(g + n * x)};
    }

    void MoveEnd(int handle, Point p) {
        // Both ends are turned into host coordinates before m_position changes, so the end not
        // being dragged stays put. The offsets are taken again only after the new rectangle is
        // stored.
        Point a = Plus(TopLeft(), m_offset1), b = Plus(TopLeft(), m_offset2);
        (handle == 1 ? a : b) = p;
        Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        r = Bounds(a, b, r);
        m_position = r;
        m_offset1 = Minus(a, TopLeft());
        m_offset2 = Minus(b, TopLeft());
    }

    // Half the width across the line, split into its x and y parts.
    Point PerpendicularHalf(Point a, Point b, int w) const {
        // For slope k the x part is e * |k| / sqrt(k * k + 1) and the y part e / sqrt(k * k + 1),
        // both cut to whole pixels. A width of 10 at slope 1 gives 3,3. The two cases below avoid
        // the division by zero of an upright line and the needless roots of a level one.
        const int e = w / 2;
        if (a.x == b.x) return {e, 0};
        if (a.y == b.y) return {0, e};
        const double k = double(b.y - a.y) / (b.x - a.x);
        return {static_cast<int>(e * std::sqrt(k * k / (k * k + 1))), static_cast<int>(e * std::sqrt(1 / (k * k + 1)))};
    }

    // The rectangle the line with its width and heads needs, from the box
    // `r` of its ends; sets the margins between its top-left and the ends.
    Rect Bounds(Point a, Point b, Rect r) {
        const int w = m_properties.LineWidth();
        const XalPropertyRecord* kind = m_properties.Find(kHeadKind);
        // A missing head kind counts as having heads, in line with DrawLine, which then uses the
        // open head. Kind 0 means none.
        const bool heads = !kind || (kind->Enumerated() ? kind->enumIndex : LeadingNumber(m_properties.Text(kHeadKind))) != 0;
        if (!heads) {
            const int e = w / 2;
            if (a.x == b.x) {
                // At x = 10 a width of 4 gives 8 to 13 and margin 2. A width of 1 gives 10 to 11,
                // which is widened to 12 so that the rectangle is at least 2 pixels wide.
                r.left = a.x - e;
                r.right = a.x + e + 1;
                if (r.right - r.left < 2) ++r.right;
                m_marginX = e;
                m_marginY = 0;
            } else if (a.y == b.y) {
                r.top = a.y - e;
                r.bottom = a.y + e + 1;
                if (r.bottom - r.top < 2) ++r.bottom;
                m_marginX = 0;
                m_marginY = e;
            } else {
                const Point o = PerpendicularHalf(a, b, w);
                r = {r.left - o.x, r.top - o.y, r.right + o.x, r.bottom + o.y};
                m_marginX = o.x;
                m_marginY = o.y;
            }
            return r;
        }
        // Heads need 1.5 line widths on each side. At x = 10 and width 3, o is 4.5: left is 6,
        // right is 17 and the margin is 4. Rounding left up and cutting the margin down belong
        // together, so that left plus margin is again the end's x.
        const double o = 1.5 * w;
        if (a.x == b.x) {
            r.left = Ceil(a.x - o);
            r.right = Ceil(a.x + o + 2);
            m_marginX = static_cast<int>(o);
            m_marginY = 0;
            return r;
        }
        if (a.y == b.y) {
            r.top = Ceil(a.y - o);
            r.bottom = Ceil(a.y + o + 2);
            m_marginX = 0;
            m_marginY = static_cast<int>(o);
            return r;
        }
        if (!m_properties.Has(kHeadPlace)) return r;
        const Point half = PerpendicularHalf(a, b, w);
        const Rect body = w == 1 ? r : Rect{r.left - half.x, r.top - half.y, r.right + half.x, r.bottom + half.y};
        // Lines thinner than 3 get the head size of width 3, which is 4.5.
        const double u = 1.5 * std::max(w, 3);
        const int place = m_properties.Number(kHeadPlace, -1);
        // An end without a head gives itself as both side points, so it adds nothing to the box
        // below.
        const OnLine start = place == 0 || place == 2 ? PointOnLine(a, b, u, u) : OnLine{{}, a, a};
        const OnLine end = place == 1 || place == 2 ? PointOnLine(a, b, Distance(a, b) - u, u) : OnLine{{}, b, b};
        // Starts from the body and only grows, to take in the ends and the outer points of the
        // heads.
        Rect box = body;
        for (const Point& q : {a, b, start.side1, start.side2, end.side1, end.side2})
            box = {std::min(box.left, q.x), std::min(box.top, q.y), std::max(box.right, q.x), std::max(box.bottom, q.y)};
        // Distance from the box's corner to the nearer end on each axis; SetObjectRects compares
        // the offsets with it to tell which end stays.
        m_marginX = std::min(a.x, b.x) - box.left;
        m_marginY = std::min(a.y, b.y) - box.top;
        return box;
    }

    int CursorAt(Point p) const {
        const Point a = Plus(TopLeft(), m_offset1), b = Plus(TopLeft(), m_offset2);
        // The handles are tested before the line, since the ends lie on the line too and would
        // otherwise show the move cursor.
        if (BoxHit(a, p) || BoxHit(b, p)) {
            if (a.y == b.y) return Qt::SizeHorCursor;
            if (a.y > b.y) return a.x >= b.x ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
            // y grows downwards, so a line from 0,0 to 10,10 falls to the right and takes the
            // cursor of that diagonal.
            return a.x < b.x ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
        }
        // The line counts as hit within a tolerance of 5.
        return HitSegment(p, a, b, m_properties.LineWidth(), 5) ? Qt::SizeAllCursor : Qt::ArrowCursor;
    }

    Rect m_position;
    bool m_created = false;
    int m_state = -1;  // creation: -1 nothing placed, 0 first end placed, then the releases
    Point m_first;
    // Ends relative to the top-left corner of m_position, in the order they were given or drawn.
    Point m_offset1, m_offset2;
    // The end being dragged: 1 first, 2 second, 0 none.
    int m_handle = 0;
    Point m_pressA, m_pressB;
    // Room between the rectangle's corner and the nearer end, set by Bounds when an end is dragged
    // and 0 before that.
    int m_marginX = 0, m_marginY = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) xal::IXalControl* XalCreateControl(const char* progId) {
    // The name must match exactly, including case. It is the same constant that kIdentity
    // registers, so the two cannot drift apart.
    if (!progId || std::strcmp(progId, kProgId) != 0) return nullptr;
    return new CXalCOMLine;
}

namespace {
// The class, its identity and the object lists it copies.
const xal::XalClassIdentity kIdentity{
    "XalCOMLine Class",
    kProgId,
    "XalCOMLine.XalCOMLine",
    "{4DAFB523-7832-47e7-9F0D-6DBC18C6AC8B}",
    "{4DAFB522-7832-47e7-9F0D-6DBC18C6AC8B}",
    "XalArrow.INI",
    {"ObjectsTypes", "ObjectsTexts", "ObjectsClass", "ObjectsShortNames", "ObjectsEdits"}};
}  // namespace

// Self-registration: the class's entries in the registry store, naming this
// module's file; unregistration takes them away again.
extern "C" __attribute__((visibility("default"))) long DllRegisterServer() {
    // Registration and unregistration share kIdentity, so both speak of the same class.
    return xal::XalRegisterThisModule(kIdentity);
}

extern "C" __attribute__((visibility("default"))) long DllUnregisterServer() {
    return xal::XalUnregisterClass(kIdentity);
}

// 0 when the host may unload this module: no control of it is alive.
extern "C" __attribute__((visibility("default"))) long DllCanUnloadNow() { return xal::XalCanUnloadNow(); }

// Where this module's message boxes go: the host's own sink (null: standard
// error).
extern "C" __attribute__((visibility("default"))) void XalSetUserMessages(plat::usermsg::IUserMessages* sink) {
    plat::usermsg::SetSink(sink);
}
