/*
 * Answers the host's calls on properties, variables, extent and persistence from state held in one
 * base class, leaving drawing and mouse editing to the derived control. LoadDescription, called by
 * the derived class once it knows its object type, fills the property store and the variable list
 * that the later calls read and change. Property calls do nothing until m_hasObject is set;
 * variable and extent calls work without it. Construction and destruction keep the count that
 * decides whether the module may be unloaded.
 */
#pragma once
// What both control classes share: the display object's presence, its
// property texts, and the variable records of its description.
#include <algorithm>
#include <atomic>
#include <string>

#include "hmi/controls/common/XalDescription.h"
#include "hmi/controls/common/XalHostInterfaces.h"
#include "hmi/controls/common/XalPropertyStore.h"

namespace xal {

// The control instances alive in this module (each module has its own
// count): every instance holds the module for its lifetime.
inline std::atomic<long> g_xalModuleLocks{0};

// 0 when the module may be unloaded (no instance is alive), else 1.
inline long XalCanUnloadNow() { return g_xalModuleLocks.load() == 0 ? 0 : 1; }

class XalControlBase : public IXalControl {
public:
    XalControlBase() { ++g_xalModuleLocks; }
    // An implicit copy would skip the increment above but still run the destructor's decrement,
    // leaving the count too low while a control is alive.
    XalControlBase(const XalControlBase&) = delete;
    XalControlBase& operator=(const XalControlBase&) = delete;

    long GetPropertyCount(long* count) override {
        if (count) *count = m_hasObject ? static_cast<long>(m_properties.Count()) : 0;
        return 0;
    }
    // `position` from 1 in file order.
    long GetPropertyInfo(long position, XalPropertyInfo* info) override {
        // Without an object, a record or a place for the answer the call still returns 0 and
        // leaves `info` untouched, so 0 doesn't prove it was filled.
        const XalPropertyRecord* p = m_hasObject && info ? m_properties.At(position) : nullptr;
        if (!p) return 0;
        info->id = p->id;
        info->isDefault = PropertyStore::IsDefault(*p) ? 1 : 0;
        info->name = NewText(p->name);
        info->type = NewText(p->type);
        info->value = NewText(PropertyStore::HostValue(*p));
        info->enumeration = NewText(p->enumText);
        return 0;
    }
    long SetProperty(long id, const char* text) override {
        if (!m_hasObject) return 0;
        m_properties.Set(id, text);
        // Comes after the store has been given the text, so an override reads the state after the
        // change.
        PropertyChanged(id);
        return 0;
    }
    long GetVariableCount(long* count) override {
        if (count) *count = static_cast<long>(m_description.variables.size());
        return 0;
    }
    // `position` from 1 in file order; the text is "first;second".
    long GetVariableInfo(long position, char** text, long* id, long* value) override {
        if (position < 1 || position > long(m_description.variables.size())) return 0;
        const XalVariableRecord& v = m_description.variables[size_t(position - 1)];
        if (text) *text = NewText(v.first + ";" + v.second);
        if (id) *id = v.id;
        if (value) *value = v.value;
        return 0;
    }
    long SetVariableValue(long id, long value) override {
        for (XalVariableRecord& v : m_description.variables)
            if (v.id == id) {
                // With a duplicate id only the first record in file order takes the value; an
                // unknown id changes nothing and still gives 0.
                v.value = value;
                break;
            }
        return 0;
    }
    // Editing with the mouse is the concern of each class; unhandled here.
    bool WindowMessage(unsigned, unsigned long, long) override { return false; }
    long IsValueUsed(long value, long* used) override {
        // Variables start at 0, so asking for 0 also finds those never assigned.
        if (used) *used = std::any_of(m_description.variables.begin(), m_description.variables.end(),
                                      [value](const XalVariableRecord& v) { return v.value == value; });
        return 0;
    }
    // The instance must come from `new`, and nothing may touch it after this call.
    void Release() override { delete this; }

    void SetInPlaceSite(IXalInPlaceSite* site) override { m_site = site; }
    QWindow* InPlaceWindow() const override { return nullptr; }
    long GetExtent(uint32_t* cx, uint32_t* cy) override {
        if (cx) *cx = m_extent[0];
        if (cy) *cy = m_extent[1];
        return 0;
    }
    long SetExtent(uint32_t cx, uint32_t cy) override {
        m_extent[0] = cx;
        m_extent[1] = cy;
        return 0;
    }
    long Save(uint8_t* stream, long size) override {
        if (!stream) return kXalPointer;
        if (size < kXalStateSize) return kXalFail;
        // Lowest byte first whatever the machine's order: 0x1234 becomes 34 12 00 00, with the
        // width in bytes 0 to 3 and the height in 4 to 7.
        for (size_t i = 0; i < 2; ++i)
            for (size_t b = 0; b < 4; ++b) stream[4 * i + b] = static_cast<uint8_t>(m_extent[i] >> (8 * b));
        return 0;
    }
    long Load(const uint8_t* stream, long size) override {
        if (!stream) return kXalPointer;
        if (size < kXalStateSize) return kXalFail;
        for (size_t i = 0; i < 2; ++i) {
            // Cleared first because the bytes are ORed in; the old extent would otherwise show
            // through.
            m_extent[i] = 0;
            for (size_t b = 0; b < 4; ++b) m_extent[i] |= static_cast<uint32_t>(stream[4 * i + b]) << (8 * b);
        }
        return 0;
    }
    long SaveToBag(XalBagWrite write, void* bag) override {
        if (!write) return kXalPointer;
        for (size_t i = 0; i < 2; ++i) write(bag, kExtentNames[i], m_extent[i]);
        return 0;
    }
    long LoadFromBag(XalBagRead read, void* bag) override {
        if (!read) return kXalPointer;
        for (size_t i = 0; i < 2; ++i) {
            uint32_t value = 0;
            // A name the bag doesn't yield keeps its current extent.
            if (read(bag, kExtentNames[i], &value)) m_extent[i] = value;
        }
        return 0;
    }
    int Cursor() const override { return m_cursor; }
    void InPlaceDeactivate() override { m_inPlace = false; }

protected:
    virtual ~XalControlBase() { --g_xalModuleLocks; }
    virtual void PropertyChanged(long) {}
    // The object type's records from the description file `fileName`.
    void LoadDescription(const char* fileName, const char* objectType) {
        m_description = XalReadDescription(XalDescriptionPath(fileName), objectType ? objectType : "");
        m_properties.Load(std::move(m_description.properties));
        // A moved-from vector has no guaranteed content; clearing leaves the records with the
        // property store alone, while the variables stay here.
        m_description.properties.clear();
    }

    // The names of the persisted extent's width and height.
    static constexpr const char* kExtentNames[2] = {"_cx", "_cy"};

    bool m_hasObject = false;
    bool m_inPlace = false;
    // Not deleted here; null until the host sets it.
    IXalInPlaceSite* m_site = nullptr;
    uint32_t m_extent[2] = {kXalDefaultExtent, kXalDefaultExtent};
    int m_cursor = 0;  // Qt::ArrowCursor
    PropertyStore m_properties;
    XalDescription m_description;
};

}  // namespace xal
