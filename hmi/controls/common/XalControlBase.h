#pragma once
// What both control classes share: the display object's presence, its
// property texts, and the variable interface. No variable description is
// loaded, so a control has no variable records.
#include <iterator>
#include <string>

#include "hmi/controls/common/XalHostInterfaces.h"
#include "hmi/controls/common/XalPropertyStore.h"

namespace xal {

class XalControlBase : public IXalControl {
public:
    long GetPropertyCount(long* count) override {
        if (count) *count = m_hasObject ? static_cast<long>(m_properties.All().size()) : 0;
        return 0;
    }
    long GetPropertyInfo(long position, XalPropertyInfo* info) override {
        if (!m_hasObject || !info || position < 1 || position > long(m_properties.All().size())) return 0;
        auto it = std::next(m_properties.All().begin(), position - 1);
        info->id = static_cast<int32_t>(it->first);
        info->name = NewText(std::to_string(it->first));
        info->value = NewText(it->second);
        return 0;
    }
    long SetProperty(long id, const char* text) override {
        if (!m_hasObject) return 0;
        m_properties.Set(id, text);
        PropertyChanged(id);
        return 0;
    }
    long GetVariableCount(long* count) override {
        if (count) *count = 0;
        return 0;
    }
    long GetVariableInfo(long, char**, long*, long*) override { return 0; }
    long SetVariableValue(long, long) override { return 0; }
    // Editing with the mouse is the concern of each class; unhandled here.
    bool WindowMessage(unsigned, unsigned long, long) override { return false; }
    long IsValueUsed(long, long* used) override {
        if (used) *used = 0;
        return 0;
    }
    void Release() override { delete this; }

protected:
    virtual ~XalControlBase() = default;
    virtual void PropertyChanged(long) {}

    bool m_hasObject = false;
    PropertyStore m_properties;
};

}  // namespace xal
