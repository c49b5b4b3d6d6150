#pragma once
// Points and rectangles of the chart (left, top, right, bottom). A rectangle
// holds the points with left <= x < right and top <= y < bottom; two
// rectangles that only touch do not intersect.
#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

struct Lyrsf_Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Lyrsf_Point&, const Lyrsf_Point&) = default;
};

struct Lyrsf_Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    friend bool operator==(const Lyrsf_Rect&, const Lyrsf_Rect&) = default;

    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Lyrsf_Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    bool Intersects(const Lyrsf_Rect& o) const {
        return std::max(left, o.left) < std::min(right, o.right) &&
               std::max(top, o.top) < std::min(bottom, o.bottom);
    }
    Lyrsf_Rect Union(const Lyrsf_Rect& o) const {
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
    // The rectangle with its corners in order.
    static Lyrsf_Rect Normal(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    }
    // The rectangle around a point, `d` units on each side.
    static Lyrsf_Rect Around(Lyrsf_Point p, int32_t d) {
        return {p.x - d, p.y - d, p.x + d, p.y + d};
    }
};

class Lyrsf_CElt;
using Lyrsf_CEltList = std::vector<Lyrsf_CElt*>;

// While an index of a list lives, membership questions on that list are
// answered from a hash set (a whole text is written in linear time). The
// list must not change meanwhile. The set is one table of the elements'
// addresses, open addressing in a power of two of at least twice the
// list's size: made with one allocation, looked up in a slot or two, so
// that a large chart's text costs no more per element than a small one's.
class Lyrsf_CListIndex {
public:
    explicit Lyrsf_CListIndex(const Lyrsf_CEltList& list) : m_pList(&list), m_pOuter(Head()) {
        size_t size = 16;
        while (size < 2 * list.size()) size *= 2;
        m_slots.assign(size, nullptr);
        for (const Lyrsf_CElt* e : list)
            if (e) *Slot(e) = e;
        Head() = this;
    }
    ~Lyrsf_CListIndex() { Head() = m_pOuter; }
    Lyrsf_CListIndex(const Lyrsf_CListIndex&) = delete;
    Lyrsf_CListIndex& operator=(const Lyrsf_CListIndex&) = delete;

    static const Lyrsf_CListIndex* Of(const Lyrsf_CEltList& list) {
        for (const Lyrsf_CListIndex* i = Head(); i; i = i->m_pOuter)
            if (i->m_pList == &list) return i;
        return nullptr;
    }
    bool Has(const Lyrsf_CElt* e) const { return e && *Slot(e) == e; }

private:
    // The slot of `e`, or the empty one where it would go.
    const Lyrsf_CElt* const* Slot(const Lyrsf_CElt* e) const {
        const size_t mask = m_slots.size() - 1;
        // Addresses of heap objects differ in their higher bits.
        uint64_t h = reinterpret_cast<uintptr_t>(e);
        h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ULL;
        for (size_t i = size_t(h ^ (h >> 32)) & mask;; i = (i + 1) & mask)
            if (m_slots[i] == e || !m_slots[i]) return &m_slots[i];
    }
    const Lyrsf_CElt** Slot(const Lyrsf_CElt* e) {
        return const_cast<const Lyrsf_CElt**>(std::as_const(*this).Slot(e));
    }

    static const Lyrsf_CListIndex*& Head() {
        static const Lyrsf_CListIndex* head = nullptr;
        return head;
    }
    const Lyrsf_CEltList* m_pList;
    std::vector<const Lyrsf_CElt*> m_slots;
    const Lyrsf_CListIndex* m_pOuter;
};

inline bool Lyrsf_ListHas(const Lyrsf_CEltList& list, const Lyrsf_CElt* e) {
    if (const Lyrsf_CListIndex* index = Lyrsf_CListIndex::Of(list)) return index->Has(e);
    return std::find(list.begin(), list.end(), e) != list.end();
}
inline void Lyrsf_ListRemove(Lyrsf_CEltList& list, const Lyrsf_CElt* e) {
    list.erase(std::remove(list.begin(), list.end(), e), list.end());
}
