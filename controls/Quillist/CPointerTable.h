#pragma once
// A table keyed by pointers whose entries live in one array (open
// addressing, linear probing): the lists keep one entry per row, and a
// table of nodes would make and free a heap block for each row of every
// fill. Null is no key. An erase moves the entries that follow back, so
// no tombstones pile up. Iteration goes through the slots; an insert may
// move every entry, an erase may move the ones after it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class Key, class Value = bool>
class CPointerTable {
public:
    using Entry = std::pair<Key*, Value>;

    size_t size() const { return m_nCount; }
    bool empty() const { return m_nCount == 0; }
    size_t count(const Key* key) const { return Find(key) ? 1 : 0; }

    // Room for `count` entries without growing.
    void reserve(size_t count) {
        size_t room = 16;
        while (room / 2 < count) room *= 2;
        if (room > m_Slots.size()) Rehash(room);
    }

    // False when the key is held already (its value is kept).
    bool insert(Key* key, Value value = Value()) {
        if (!key) return false;
        if ((m_nCount + 1) * 2 > m_Slots.size()) Rehash(m_Slots.empty() ? 16 : m_Slots.size() * 2);
        size_t at = Home(key);
        while (m_Slots[at].first) {
            if (m_Slots[at].first == key) return false;
            at = (at + 1) & Mask();
        }
        m_Slots[at] = Entry(key, std::move(value));
        ++m_nCount;
        return true;
    }

    // The value of a held key, null when it is not held.
    Value* find(const Key* key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }
    const Value* find(const Key* key) const { return Find(key); }

    Value& operator[](Key* key) {
        if (Value* held = find(key)) return *held;
        insert(key);
        return *find(key);
    }

    void erase(const Key* key) {
        if (!key || m_Slots.empty()) return;
        size_t at = Home(key);
        while (m_Slots[at].first != key) {
            if (!m_Slots[at].first) return;
            at = (at + 1) & Mask();
        }
        // Each entry after the hole that could sit in it moves back.
        size_t hole = at;
        for (size_t next = (hole + 1) & Mask(); m_Slots[next].first; next = (next + 1) & Mask()) {
            const size_t home = Home(m_Slots[next].first);
            if (((next - home) & Mask()) >= ((next - hole) & Mask())) {
                m_Slots[hole] = std::move(m_Slots[next]);
                hole = next;
            }
        }
        m_Slots[hole] = Entry();
        --m_nCount;
    }

    // Forgets every entry and keeps the room (the next fill of a list is
    // about as big as the last).
    void clear() {
        std::fill(m_Slots.begin(), m_Slots.end(), Entry());
        m_nCount = 0;
    }

    // Calls f(key, value) for each entry, in no set order.
    template <class F>
    void ForEach(F f) const {
        for (const Entry& entry : m_Slots)
            if (entry.first) f(entry.first, entry.second);
    }

    // The keys, in no set order (a snapshot: the caller may change the table
    // while going through them).
    std::vector<Key*> Keys() const {
        std::vector<Key*> keys;
        keys.reserve(m_nCount);
        ForEach([&](Key* key, const Value&) { keys.push_back(key); });
        return keys;
    }

private:
    size_t Mask() const { return m_Slots.size() - 1; }
    size_t Home(const Key* key) const {
        // Fibonacci hashing of the address (the low bits are alignment).
        const uint64_t bits = reinterpret_cast<uintptr_t>(key) >> 4;
        return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20) & Mask();
    }
    const Value* Find(const Key* key) const {
        if (!key || m_Slots.empty()) return nullptr;
        for (size_t at = Home(key);; at = (at + 1) & Mask()) {
            if (m_Slots[at].first == key) return &m_Slots[at].second;
            if (!m_Slots[at].first) return nullptr;
        }
    }
    void Rehash(size_t room) {
        std::vector<Entry> old(room);
        old.swap(m_Slots);
        m_nCount = 0;
        for (Entry& entry : old)
            if (entry.first) insert(entry.first, std::move(entry.second));
    }

    std::vector<Entry> m_Slots;
    size_t m_nCount = 0;
};
