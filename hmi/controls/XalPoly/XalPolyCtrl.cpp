// XalPoly: the polygon and polyline control ("XalPolyCtrl.XalPolyCtrl.1").
// Its object type decides the shape: "XalPolygon" (in any case) a closed,
// filled polygon, any other name a polyline.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <QPainter>

#include "hmi/controls/common/XalHostInterfaces.h"
#include "hmi/controls/common/XalLinePaint.h"
#include "hmi/controls/common/XalPolygonPaint.h"

namespace {

using namespace xal;

constexpr const char* kProgId = "XalPolyCtrl.XalPolyCtrl.1";
constexpr const char* kPolygonType = "XalPolygon";

enum PropertyId : long {
    kLineColour = 48, kFillColour = 50, kBorderColour = 52, kShadowColour = 56, kShadowPlace = 100,
    kWidth = 101, kLineStyle = 104, kHeadKind = 105, kHeadPlace = 106,
};

// "r,g,b": none when empty or when a component is negative.
std::optional<QColor> ColourOf(const std::string& text, std::optional<QColor> fallback) {
    if (text.empty()) return fallback;
    int r = -1, g = -1, b = -1;
    if (std::sscanf(text.c_str(), "%d,%d,%d", &r, &g, &b) != 3 || r < 0 || g < 0 || b < 0) return std::nullopt;
    return QColor(std::min(r, 255), std::min(g, 255), std::min(b, 255));
}

char* NewText(const std::string& text) {
    char* block = static_cast<char*>(std::malloc(text.size() + 1));
    if (block) std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

class CXalPolyCtrl final : public IXalControl {
public:
    long SetObjectType(const char* type) override {
        if (m_hasObject) return 0;  // one object type a lifetime
        m_hasObject = true;
        m_polygon = type && strcasecmp(type, kPolygonType) == 0;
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
    long GetPropertyCount(long* count) override {
        if (count) *count = m_hasObject ? static_cast<long>(m_properties.size()) : 0;
        return 0;
    }
    long GetPropertyInfo(long position, XalPropertyInfo* info) override {
        if (!m_hasObject || !info || position < 1 || position > long(m_properties.size())) return 0;
        auto it = std::next(m_properties.begin(), position - 1);
        info->id = static_cast<int32_t>(it->first);
        info->name = NewText(std::to_string(it->first));
        info->value = NewText(it->second);
        return 0;
    }
    long SetProperty(long id, const char* text) override {
        if (!m_hasObject) return 0;
        m_properties[id] = text ? text : "";
        if (id == kWidth) UpdateShape();
        return 0;
    }
    long GetVariableCount(long* count) override {
        if (count) *count = 0;
        return 0;
    }
    long GetVariableInfo(long, char**, long*, long*) override { return 0; }
    long SetVariableValue(long, long) override { return 0; }
    long IsValueUsed(long, long* used) override {
        if (used) *used = 0;
        return 0;
    }

    void Draw(QPainter& painter, const Rect& bounds, int lindex) override {
        if (!m_hasObject || lindex != -1) return;
        const Rect rect{bounds.left, bounds.top, bounds.left + m_shape.Position().Width() + 1,
                        bounds.top + m_shape.Position().Height() + 1};
        if (m_polygon) {
            PolygonStyle style;
            style.fill = ColourOf(Text(kFillColour), QColor(64, 64, 64));
            style.border = ColourOf(Text(kBorderColour), std::nullopt);
            style.shadow = ColourOf(Text(kShadowColour), QColor(64, 64, 54));
            style.shadowPlacement = std::atoi(Text(kShadowPlace).c_str());
            style.borderWidth = Width();
            PaintPolygon(painter, m_shape, rect, style);
            return;
        }
        const std::optional<QColor> colour = ColourOf(Text(kLineColour), QColor(64, 64, 64));
        const int style = std::atoi(Text(kLineStyle).c_str());
        LinePainter line(painter, colour.value_or(QColor(64, 64, 64)), Width(),
                         style == 1 ? LineStyle::kDashed : style == 2 ? LineStyle::kDotted : LineStyle::kSolid);
        const Rect body{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
        const std::vector<Point> points = m_shape.MapInto(body);
        for (size_t i = 1; i < points.size(); ++i) line.DrawSegment(points[i - 1], points[i]);
    }
    void Release() override { delete this; }

private:
    std::string Text(long id) const {
        auto it = m_properties.find(id);
        return it == m_properties.end() ? std::string() : it->second;
    }
    int Width() const {
        const std::string text = Text(kWidth);
        const int w = text.empty() ? 1 : std::atoi(text.c_str());
        return w < 1 ? 1 : w;
    }
    void UpdateShape() { m_shape.SetShape(m_polygon ? 0 : Width() / 2, m_polygon ? 0 : Width()); }

    bool m_hasObject = false;
    bool m_polygon = false;
    XalShapePoints m_shape;
    std::map<long, std::string> m_properties;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) xal::IXalControl* XalCreateControl(const char* progId) {
    if (!progId || std::strcmp(progId, kProgId) != 0) return nullptr;
    return new CXalPolyCtrl;
}
