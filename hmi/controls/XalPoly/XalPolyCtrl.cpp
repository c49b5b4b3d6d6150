// XalPoly: the polygon and polyline control ("XalPolyCtrl.XalPolyCtrl.1").
// Its object type decides the shape: "XalPolygon" (in any case) a closed,
// filled polygon, any other name a polyline.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRasterWindow>
#include <memory>

#include "hmi/controls/common/XalControlBase.h"
#include "hmi/controls/common/XalHitTest.h"
#include "hmi/controls/common/XalRegistration.h"
#include "hmi/controls/common/XalLinePaint.h"
#include "hmi/controls/common/XalPolygonPaint.h"
#include "hmi/controls/common/XalPropertyStore.h"
#include "hmi/controls/common/XalShapeEditing.h"
#include "platform/usermsg/UserMessages.h"

namespace {

using namespace xal;

constexpr const char* kProgId = "XalPolyCtrl.XalPolyCtrl.1";
constexpr const char* kPolygonType = "XalPolygon";

// The control's own window while its vertices are edited in place: it shows
// the shape and its vertex boxes, and hands its mouse messages to the
// control in its own coordinates.
class VertexWindow final : public QRasterWindow {
public:
    VertexWindow(IXalControl& control, QWindow* host) : QRasterWindow(host), m_control(control) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width(), height()), Qt::white);
        m_control.Draw(painter, {0, 0, width(), height()}, -1);
    }
    void mousePressEvent(QMouseEvent* e) override {
        Forward(e, e->button() == Qt::RightButton ? kXalRightDown : kXalLeftDown);
    }
    void mouseMoveEvent(QMouseEvent* e) override { Forward(e, kXalMouseMove); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) Forward(e, kXalLeftUp);
    }

private:
    void Forward(QMouseEvent* e, unsigned message) {
        unsigned long flags = 0;
        if (e->buttons() & Qt::LeftButton) flags |= kXalLeftHeld;
        if (e->modifiers() & Qt::ShiftModifier) flags |= kXalShiftHeld;
        if (e->modifiers() & Qt::ControlModifier) flags |= kXalCtrlHeld;
        if (e->modifiers() & Qt::AltModifier) flags |= kXalAltHeld;
        const QPoint at = e->position().toPoint();
        if (m_control.WindowMessage(message, flags, XalMousePosition(at.x(), at.y()))) update();
    }
    IXalControl& m_control;
};

class CXalPolyCtrl final : public XalControlBase {
public:
    long SetObjectType(const char* type) override {
        if (m_hasObject) return 0;  // one object type a lifetime
        m_hasObject = true;
        m_polygon = type && strcasecmp(type, kPolygonType) == 0;
        LoadDescription("XalPoly.INI", type);
        UpdateShape();
        return 0;
    }
    long SetPoints(const char* points, Rect* position) override {
        if (!m_hasObject) return 0;
        const Rect r = m_shape.SetPoints(points ? points : "");
        if (position) *position = r;
        return 0;
    }
    long GetPoints(char** points) override {
        if (m_hasObject && points) *points = NewText(m_shape.GetPoints());
        return 0;
    }

    void Draw(QPainter& painter, const Rect& bounds, int lindex) override {
        if (!m_hasObject) return;
        // The position rectangle's size at the top-left of the bounds.
        const Rect rect{bounds.left, bounds.top, bounds.left + m_shape.Position().Width() + 1,
                        bounds.top + m_shape.Position().Height() + 1};
        if (m_inPlace) {
            // Only into its own window.
            if (!m_window || painter.device() != m_window.get()) return;
            DrawShape(painter, rect);
            for (const Point& p : m_shape.Points()) {
                const Point d = m_shape.ToDisplay(p);
                InvertBox(painter, {rect.left + d.x, rect.top + d.y});
            }
            return;
        }
        if (m_polygon) m_properties.NormalisePolygonColours();
        else m_properties.NormaliseLineColours();
        if (lindex == 1) {
            for (int h = 1; h <= 8; ++h) InvertBox(painter, XalShapeEditing::HandlePoint(rect, h));
        } else if (lindex == -1) {
            if (m_shape.Created()) DrawShape(painter, rect);
            else DrawPreview(painter, rect);
        }
    }

    long QueryHitPoint(unsigned aspect, const Rect&, Point p, long closeHint, unsigned* result) override {
        if (aspect != 1) return kXalFail;
        if (result) *result = m_hasObject && HitTest(p, static_cast<int>(closeHint)) ? kXalHit : kXalOutside;
        return 0;
    }
    // The open verb starts vertex editing in place, in a window of the
    // control's own over the host's view.
    long DoVerb(long verb) override {
        if (verb != kXalOpenVerb) return 0;
        if (!m_hasObject) return kXalFalse;
        QWindow* host = m_site ? m_site->GetHostWindow() : nullptr;
        if (!host) return kXalFail;
        if (!m_window) m_window = std::make_unique<VertexWindow>(*this, host);
        m_inPlace = true;
        PlaceWindow();
        m_window->show();
        return 0;
    }
    void InPlaceDeactivate() override {
        m_inPlace = false;
        m_window.reset();
    }
    QWindow* InPlaceWindow() const override { return m_window.get(); }
    Rect PositionRect() const override { return m_shape.Position(); }
    long SetObjectRects(const Rect* position, const Rect* clip) override {
        if (!position || !clip) return kXalPointer;
        m_shape.SetPosition(*position);
        PlaceWindow();
        return 0;
    }

    // Designer editing: positions in host coordinates while windowless,
    // relative to the control's own window while it is active in place.
    bool WindowMessage(unsigned message, unsigned long flags, long position) override {
        if (!m_hasObject) return false;
        const Point p{static_cast<int16_t>(position & 0xFFFF), static_cast<int16_t>((position >> 16) & 0xFFFF)};
        const bool shift = (flags & kXalShiftHeld) != 0, ctrl = (flags & kXalCtrlHeld) != 0;
        const bool left = (flags & kXalLeftHeld) != 0;
        if (m_inPlace) {
            switch (message) {
                case kXalLeftDown: return m_editing.VertexLeftDown(p, ctrl, m_properties.LineWidth());
                case kXalMouseMove: return m_editing.VertexMove(p, left);
                case kXalLeftUp: return m_editing.VertexLeftUp();
                case kXalRightDown: return m_editing.VertexRightDown(p, ctrl, (flags & kXalAltHeld) != 0);
                default: return false;  // the cursor is the platform's
            }
        }
        switch (message) {
            case kXalSetCursor: m_cursor = CursorAt(p); return true;
            case kXalLeftDown: return m_editing.LeftDown(p, shift);
            case kXalMouseMove: return m_editing.MouseMove(p, shift, left);
            case kXalLeftUp: return m_editing.LeftUp();
            case kXalLeftDoubleClick: return m_editing.LeftDoubleClick();
            case kXalRightDown: return m_editing.RightDown();
            default: return false;
        }
    }

private:
    // The own window over the position rectangle, shifted by the host
    // view's scroll position.
    void PlaceWindow() {
        QWindow* host = m_site ? m_site->GetHostWindow() : nullptr;
        if (!m_window || !host) return;
        const Point scroll = m_site->GetScrollPosition();
        const Rect r = m_shape.Position();
        m_window->setGeometry(r.left - scroll.x, r.top - scroll.y, r.Width() + 1, r.Height() + 1);
        m_window->update();
    }
    void PropertyChanged(long id) override {
        if (id != kWidth) return;
        // A line is never wider than half the smaller side of its shape
        // (once there is a shape to measure).
        if (m_shape.Created()) m_properties.ClampLineWidth(m_shape.Reference());
        UpdateShape();
    }
    int Width() const { return m_properties.Width(); }
    void UpdateShape() { m_shape.SetShape(m_polygon ? 0 : Width() / 2, m_polygon ? 0 : Width()); }

    void DrawShape(QPainter& painter, const Rect& rect) {
        if (m_polygon) {
            // A fill or shadow marked as no colour fills nothing; a border
            // without a colour of its own takes the fill's (its default when
            // the fill has none either).
            const QColor dark(64, 64, 64);
            const ColourReading fill = m_properties.Colour(kFillColour, dark);
            const ColourReading border = m_properties.Colour(kBorderColour, dark);
            const ColourReading shadow = m_properties.Colour(kShadowColour, dark);
            PolygonStyle style;
            if (fill.result == 1) style.fill = fill.colour;
            style.border = border.unset ? fill.colour : border.colour;
            if (shadow.result == 1) style.shadow = shadow.colour;
            style.shadowPlacement = m_properties.Number(kShadowPlace, 0);
            style.borderWidth = Width();
            PaintPolygon(painter, m_shape, rect, style);
            return;
        }
        const int style = m_properties.Number(kLineStyle, 0);
        LinePainter line(painter, m_properties.Colour(kLineColour, QColor(64, 64, 64)).colour, Width(),
                         style == 1 ? LineStyle::kDashed : style == 2 ? LineStyle::kDotted : LineStyle::kSolid);
        const Rect body{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
        // Heads only where property 105 names a kind.
        const int kind = m_properties.Number(kHeadKind, 0);
        const int place = kind != 0 && m_properties.Has(kHeadKind) ? m_properties.Number(kHeadPlace, -1) : -1;
        line.DrawPolyline(m_shape.MapInto(body), static_cast<HeadKind>(kind), place);
    }

    // While the shape is drawn: the points entered joined in red, and a
    // black line from the last one to the mouse.
    void DrawPreview(QPainter& painter, const Rect& rect) {
        const std::vector<Point> points = m_shape.MapInto({rect.left, rect.top, rect.right - 1, rect.bottom - 1});
        if (points.empty()) return;
        LinePainter entered(painter, QColor(255, 0, 0), 1, LineStyle::kSolid);
        for (size_t i = 1; i < points.size(); ++i) entered.StrokeLine(points[i - 1], points[i], 1);
        const Point mouse{rect.left + m_editing.MouseOffset().x, rect.top + m_editing.MouseOffset().y};
        LinePainter(painter, QColor(0, 0, 0), 1, LineStyle::kSolid).StrokeLine(points.back(), mouse, 1);
    }

    // The shape mapped into the position rectangle: the polygon's area
    // (odd-even), or a polyline's segments within the tolerance.
    bool HitTest(Point p, int tolerance) {
        const std::vector<Point> points = m_shape.MapInto(m_shape.Position());
        if (m_polygon) {
            QPolygon polygon;
            for (const Point& q : points) polygon << QPoint(q.x, q.y);
            return polygon.containsPoint(QPoint(p.x, p.y), Qt::OddEvenFill);
        }
        for (size_t i = 1; i < points.size(); ++i)
            if (!(points[i] == points[i - 1]) && HitSegment(p, points[i - 1], points[i], m_properties.LineWidth(), tolerance))
                return true;
        return false;
    }

    int CursorAt(Point p) {
        static constexpr Qt::CursorShape kHandleCursors[9] = {
            Qt::ArrowCursor,     Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
            Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        if (const int h = XalShapeEditing::HandleAt(m_shape.Position(), p); h != 0) return kHandleCursors[h];
        return HitTest(p, 5) ? Qt::SizeAllCursor : Qt::ArrowCursor;
    }

    bool m_polygon = false;
    XalShapePoints m_shape;
    std::unique_ptr<VertexWindow> m_window;
    // The host reads the position rectangle back through GetPoints and its
    // drawing; the own window follows it.
    XalShapeEditing m_editing{m_shape, [this](const Rect&) { PlaceWindow(); }};
};

}  // namespace

extern "C" __attribute__((visibility("default"))) xal::IXalControl* XalCreateControl(const char* progId) {
    if (!progId || std::strcmp(progId, kProgId) != 0) return nullptr;
    return new CXalPolyCtrl;
}

namespace {
// The class, its identity and the object lists it copies.
const xal::XalClassIdentity kIdentity{
    "XalPolyCtrl Class",
    kProgId,
    "XalPolyCtrl.XalPolyCtrl",
    "{AB875EA9-FC5E-438a-AE32-A1B41C6EB987}",
    "{AB875EA8-FC5E-438a-AE32-A1B41C6EB987}",
    "XalPoly.INI",
    {"ObjectsTexts", "ObjectsClass", "ObjectsShortNames", "ObjectsEdits"}};
}  // namespace

// Self-registration: the class's entries in the registry store, naming this
// module's file; unregistration takes them away again.
extern "C" __attribute__((visibility("default"))) long DllRegisterServer() {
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
