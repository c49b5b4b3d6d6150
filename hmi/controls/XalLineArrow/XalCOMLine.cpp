// XalLineArrow: the line-arrow control ("XalCOMLine.XalCOMLine.1"): one
// segment between two ends, in a style, with arrow heads where property
// 106 asks for them (0 first end, 1 last end, 2 both).
#include <cstring>

#include <QPainter>

#include "hmi/controls/common/XalControlBase.h"
#include "hmi/controls/common/XalRegistration.h"
#include "hmi/controls/common/XalLinePaint.h"
#include "hmi/controls/common/XalPropertyStore.h"
#include "platform/usermsg/UserMessages.h"

namespace {

using namespace xal;

constexpr const char* kProgId = "XalCOMLine.XalCOMLine.1";

class CXalCOMLine final : public XalControlBase {
public:
    long SetObjectType(const char* type) override {
        if (!m_hasObject) LoadDescription("XalArrow.INI", type);
        m_hasObject = true;
        return 0;
    }
    // Works with or without an object: the two ends in host coordinates.
    long SetPoints(const char* points, Rect* position) override {
        XalShapePoints parsed;
        parsed.SetPointsText(points ? points : "");
        const auto& p = parsed.Points();
        m_from = p.size() > 0 ? p[0] : Point{};
        m_to = p.size() > 1 ? p[1] : m_from;
        if (position)
            *position = {std::min(m_from.x, m_to.x), std::min(m_from.y, m_to.y), std::max(m_from.x, m_to.x),
                         std::max(m_from.y, m_to.y)};
        return 0;
    }
    long GetPoints(char** points) override {
        if (points)
            *points = NewText(std::to_string(m_from.x) + "," + std::to_string(m_from.y) + ";" +
                              std::to_string(m_to.x) + "," + std::to_string(m_to.y));
        return 0;
    }

    void Draw(QPainter& painter, const Rect&, int lindex) override {
        if (!m_hasObject || lindex != -1) return;
        m_properties.NormaliseLineColours();
        const int width = m_properties.Width();
        const int style = m_properties.Number(kLineStyle, 0);
        LinePainter line(painter, ColourOf(m_properties.Text(kLineColour), QColor(64, 64, 64)).value_or(QColor(64, 64, 64)),
                         width, style == 1 ? LineStyle::kDashed : style == 2 ? LineStyle::kDotted : LineStyle::kSolid);
        // Without property 105 the open head is drawn and the line keeps
        // its length.
        const bool kindGiven = m_properties.Has(kHeadKind);
        const HeadKind kind = kindGiven ? static_cast<HeadKind>(m_properties.Number(kHeadKind, 1)) : HeadKind::kOpen;
        const int place = m_properties.Has(kHeadPlace) ? m_properties.Number(kHeadPlace, -1) : -1;
        Point a = m_from, b = m_to;
        for (const bool first : {true, false}) {
            if (place != 2 && place != (first ? 0 : 1)) continue;
            line.DrawHead(first, kind, m_from, m_to);
            if (kindGiven) LinePainter::ShortenForHead(first, kind, width, a, b);
        }
        line.DrawSegment(a, b);
    }

private:
    Point m_from, m_to;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) xal::IXalControl* XalCreateControl(const char* progId) {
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
