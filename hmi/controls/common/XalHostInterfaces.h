#pragma once
// The three interfaces through which an HMI program drives a display
// control, and the control object a module's factory hands out. Every
// method returns 0 (success). Texts are 8-bit and zero-terminated; a text
// returned to the host is a block from malloc that the host frees.
#include <cstdint>

#include "hmi/controls/common/XalShapePoints.h"

class QPainter;
class QWindow;

namespace xal {

// The host's side of in-place activation: the window the control's own
// window goes into, and the scroll position of the view that window shows
// (a view that does not scroll answers 0, 0).
struct IXalInPlaceSite {
    virtual QWindow* GetHostWindow() = 0;
    virtual Point GetScrollPosition() = 0;

protected:
    ~IXalInPlaceSite() = default;
};

// A property bag of named 32-bit unsigned values, as the host keeps it.
using XalBagWrite = void (*)(void* bag, const char* name, uint32_t value);
// 1 when the bag holds the name (its value in *value), else 0.
using XalBagRead = int (*)(void* bag, const char* name, uint32_t* value);

struct IObjectGeometry {
    virtual long SetObjectType(const char* type) = 0;
    virtual long SetPoints(const char* points, Rect* position) = 0;
    virtual long GetPoints(char** points) = 0;

protected:
    ~IObjectGeometry() = default;
};

// One property as the host sees it; the texts are blocks from malloc that
// the caller owns.
struct XalPropertyInfo {
    int32_t id = 0;
    int32_t isDefault = 0;       // 1 when the value is the description's default
    char* name = nullptr;
    char* type = nullptr;
    char* value = nullptr;       // an enumerated property's index in decimal
    char* enumeration = nullptr; // the values joined with line feeds, or empty
};

struct IObjectProperties {
    virtual long GetPropertyCount(long* count) = 0;
    virtual long GetPropertyInfo(long position, XalPropertyInfo* info) = 0;
    virtual long SetProperty(long id, const char* text) = 0;

protected:
    ~IObjectProperties() = default;
};

struct IObjectVariables {
    virtual long GetVariableCount(long* count) = 0;
    virtual long GetVariableInfo(long position, char** text, long* id, long* value) = 0;
    virtual long SetVariableValue(long id, long value) = 0;
    virtual long IsValueUsed(long value, long* used) = 0;

protected:
    ~IObjectVariables() = default;
};

// A control: the three host interfaces, drawing and its end.
class IXalControl : public IObjectGeometry, public IObjectProperties, public IObjectVariables {
public:
    // lindex -1: the shape; 1: the selection handles; others draw nothing.
    virtual void Draw(QPainter& painter, const Rect& bounds, int lindex) = 0;
    virtual void Release() = 0;
    // A window message the host's designer forwards (the mouse messages
    // below: the position in the low and high 16 bits, signed, of `lParam`,
    // the keys and buttons held in `wParam`); true when the control handled it.
    virtual bool WindowMessage(unsigned message, unsigned long wParam, long lParam) = 0;
    // The cursor the last set-cursor message chose (a Qt::CursorShape).
    virtual int Cursor() const = 0;
    // Whether `p` hits the shape within `closeHint` pixels: *result 3 hit,
    // 0 outside; kXalFail for an aspect other than the content (1).
    virtual long QueryHitPoint(unsigned aspect, const Rect& bounds, Point p, long closeHint, unsigned* result) = 0;
    // The open verb (-2) activates the control in place (vertex editing);
    // kXalFalse when there is nothing to edit.
    virtual long DoVerb(long verb) = 0;
    virtual void InPlaceDeactivate() = 0;
    // The host moved or sized the control.
    virtual long SetObjectRects(const Rect* position, const Rect* clip) = 0;
    // The position rectangle in host coordinates, as the last change left
    // it (what the control reports to its site while it is edited).
    virtual Rect PositionRect() const = 0;
    // The site the open verb activates the control in; without one (or
    // without its window) the control cannot be activated in place.
    virtual void SetInPlaceSite(IXalInPlaceSite* site) = 0;
    // The control's own window while it is active in place, else null.
    virtual QWindow* InPlaceWindow() const = 0;

    // The extent in HIMETRIC units (hundredths of a millimetre): 5080 x
    // 5080 at first.
    virtual long GetExtent(uint32_t* cx, uint32_t* cy) = 0;
    virtual long SetExtent(uint32_t cx, uint32_t cy) = 0;
    // The persisted state, the property map "_cx" then "_cy": in a stream
    // of kXalStateSize bytes (each value 32 bits, little-endian), or as
    // named values of a property bag. kXalFail for a stream too short; a
    // bag without a name keeps that value.
    virtual long Save(uint8_t* stream, long size) = 0;
    virtual long Load(const uint8_t* stream, long size) = 0;
    virtual long SaveToBag(XalBagWrite write, void* bag) = 0;
    virtual long LoadFromBag(XalBagRead read, void* bag) = 0;

protected:
    ~IXalControl() = default;
};

inline constexpr long kXalFalse = 1;
inline constexpr long kXalStateSize = 8;
inline constexpr uint32_t kXalDefaultExtent = 5080;
inline constexpr long kXalFail = static_cast<long>(0x80004005u);
inline constexpr long kXalPointer = static_cast<long>(0x80004003u);
inline constexpr long kXalOpenVerb = -2;
inline constexpr unsigned kXalHit = 3, kXalOutside = 0;

// Mouse messages and the flags of their `wParam`.
inline constexpr unsigned kXalSetCursor = 0x20, kXalMouseMove = 0x200, kXalLeftDown = 0x201, kXalLeftUp = 0x202,
                          kXalLeftDoubleClick = 0x203, kXalRightDown = 0x204;
// The Alt key is not among the platform's mouse flags; the host adds it.
inline constexpr unsigned long kXalLeftHeld = 0x1, kXalShiftHeld = 0x4, kXalCtrlHeld = 0x8, kXalAltHeld = 0x1000;
inline long XalMousePosition(int x, int y) {
    return static_cast<long>((static_cast<unsigned long>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x));
}

// The factory every control module exports: a new control of the class
// (its ProgID), or null for a class the module does not hold.
using XalCreateControlFn = IXalControl* (*)(const char* progId);
inline constexpr const char* kXalCreateControl = "XalCreateControl";

}  // namespace xal
