// XalPoly: the polygon and polyline control ("XalPolyCtrl.XalPolyCtrl.1").
// Its object type decides the shape: "XalPolygon" (in any case) a closed,
// filled polygon, any other name a polyline.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <QPainter>

#include "hmi/controls/common/XalControlBase.h"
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
        if (!m_hasObject || lindex != -1) return;
        if (m_polygon) m_properties.NormalisePolygonColours();
        else m_properties.NormaliseLineColours();
        const Rect rect{bounds.left, bounds.top, bounds.left + m_shape.Position().Width() + 1,
                        bounds.top + m_shape.Position().Height() + 1};
        if (m_polygon) {
            PolygonStyle style;
            style.fill = ColourOf(m_properties.Text(kFillColour), QColor(64, 64, 64));
            style.border = ColourOf(m_properties.Text(kBorderColour), std::nullopt);
            style.shadow = ColourOf(m_properties.Text(kShadowColour), QColor(64, 64, 54));
            style.shadowPlacement = m_properties.Number(kShadowPlace, 0);
            style.borderWidth = Width();
            PaintPolygon(painter, m_shape, rect, style);
            return;
        }
        const std::optional<QColor> colour = ColourOf(m_properties.Text(kLineColour), QColor(64, 64, 64));
        const int style = m_properties.Number(kLineStyle, 0);
        LinePainter line(painter, colour.value_or(QColor(64, 64, 64)), Width(),
                         style == 1 ? LineStyle::kDashed : style == 2 ? LineStyle::kDotted : LineStyle::kSolid);
        const Rect body{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
        const std::vector<Point> points = m_shape.MapInto(body);
        for (size_t i = 1; i < points.size(); ++i) line.DrawSegment(points[i - 1], points[i]);
    }

    // Designer editing of a windowless control: positions in host
    // coordinates.
    bool WindowMessage(unsigned message, unsigned long flags, long position) override {
        if (!m_hasObject) return false;
        const Point p{static_cast<int16_t>(position & 0xFFFF), static_cast<int16_t>((position >> 16) & 0xFFFF)};
        const bool shift = (flags & kXalShiftHeld) != 0;
        switch (message) {
            case kXalLeftDown: return m_editing.LeftDown(p, shift);
            case kXalMouseMove: return m_editing.MouseMove(p, shift, (flags & kXalLeftHeld) != 0);
            case kXalLeftUp: return m_editing.LeftUp();
            case kXalLeftDoubleClick: return m_editing.LeftDoubleClick();
            case kXalRightDown: return m_editing.RightDown();
            default: return false;
        }
    }

private:
    void PropertyChanged(long id) override {
        if (id != kWidth) return;
        // A line is never wider than half the smaller side of its shape
        // (once there is a shape to measure).
        if (m_shape.Created()) m_properties.ClampLineWidth(m_shape.Reference());
        UpdateShape();
    }
    int Width() const { return m_properties.Width(); }
    void UpdateShape() { m_shape.SetShape(m_polygon ? 0 : Width() / 2, m_polygon ? 0 : Width()); }

    bool m_polygon = false;
    XalShapePoints m_shape;
    // The host reads the position rectangle back through GetPoints and its
    // drawing; there is no site to notify.
    XalShapeEditing m_editing{m_shape, [](const Rect&) {}};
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

// Where this module's message boxes go: the host's own sink (null: standard
// error).
extern "C" __attribute__((visibility("default"))) void XalSetUserMessages(plat::usermsg::IUserMessages* sink) {
    plat::usermsg::SetSink(sink);
}
