#pragma once
// Old-to-new reference map of a move or a copy: entry [old reference] is the
// new reference, 0 when there is none. References are the keys of stored
// rows and may be anywhere up to 2^31, so the entries are kept by key; the
// map answers as an array grown to its highest entry would, holes 0.

#include <cstdint>
#include <unordered_map>

class Ruk_ReferenceMap {
public:
    // Negative references are never mapped.
    void Set(int32_t reference, int32_t value) {
        if (reference < 0) return;
        m_entries[reference] = value;
        if (reference > m_highest) m_highest = reference;
    }
    // The entry of an old reference; 0 when none was set.
    int32_t Lookup(int32_t reference) const {
        const auto found = m_entries.find(reference);
        return found == m_entries.end() ? 0 : found->second;
    }
    // Whether the reference lies within the mapped range (0 up to the
    // highest reference set), mapped or not.
    bool Inside(int32_t reference) const { return reference >= 0 && reference <= m_highest; }
    void Clear() {
        m_entries.clear();
        m_highest = -1;
    }

private:
    std::unordered_map<int32_t, int32_t> m_entries;
    int32_t m_highest = -1;
};
