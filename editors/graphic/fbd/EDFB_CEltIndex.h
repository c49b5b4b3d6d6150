#pragma once
// Where the elements of a diagram lie: the redraw rectangle of every element
// of the list by bands of kBandHeight units, the diagram's extent and how
// many elements of each kind it holds, so that what meets a point, a
// rectangle or the screen is found among the few elements of its bands. The
// index is made from the list when asked for after it was forgotten (or for
// another list, or for another number of elements); the context tells it of
// the elements it moves, adds and removes, so that an edit costs what it
// changes. Each element held carries the number of its slot.
#include <QSize>
#include <array>
#include <cstdint>
#include <vector>

#include "editors/graphic/fbd/EDFB_CElt.h"

class EDFB_CEltIndex {
public:
    static constexpr int32_t kBandHeight = 32;

    void Forget() { m_pList = nullptr; }
    bool IsMade() const { return m_pList != nullptr; }
    // Holds the elements of `list` afterwards.
    void Follow(const EDFB_CEltList& list);
    // The elements whose redraw rectangles meet `area`, edges included, in
    // the list's order.
    EDFB_CEltList Meeting(const EDFB_SRect& area) const;
    // The right and bottom edges of the elements' extents (links and empty
    // extents aside), 0 at least.
    QSize Extent() const;
    size_t CountOf(int32_t kind) const;
    // Where the element stands in `list`, the list the index follows, found
    // by its place in the list's order; EDFB_CEltMove::npos when the list
    // does not hold it.
    size_t PositionIn(const EDFB_CEltList& list, const EDFB_CElt* element) const;

    // Changes of the followed list, told once they are made; elements the
    // index does not hold are let be.
    // The element has moved or changed its shape.
    void Changed(const EDFB_CElt* element);
    // These elements were put at the list's end, in this order.
    void Appended(const EDFB_CEltList& elements);
    void Removed(const EDFB_CEltList& elements);

private:
    struct Slot {
        EDFB_CElt* element = nullptr;  // none: a free slot
        uint64_t order = 0;            // grows along the list
        EDFB_SRect rect;
        int32_t kind = 0;
        bool extentCounted = false;
        int32_t right = 0;
        int32_t bottom = 0;
    };
    void Make(const EDFB_CEltList& list);
    // The slot's element takes its place in the bands; false when it lies
    // above the first band.
    bool Enter(uint32_t slot);
    void Leave(uint32_t slot);
    void ReadExtent(Slot& slot) const;
    static constexpr uint32_t kNoSlot = EDFB_CElt::kNoIndexSlot;
    // The slot of the element, kNoSlot when the index does not hold it.
    uint32_t SlotOf(const EDFB_CElt* element) const;
    void Hold(uint32_t slot, EDFB_CElt* element);
    size_t KindSlot(int32_t kind) const { return kind >= 0 && size_t(kind) < m_kinds.size() ? size_t(kind) : 0; }

    const EDFB_CEltList* m_pList = nullptr;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    size_t m_nHeld = 0;
    uint64_t m_nextOrder = 0;
    // A band: the slots of the elements whose redraw rectangles reach into
    // it, and the right and bottom edges of their extents (0 at least).
    struct Band {
        std::vector<uint32_t> held;  // slots
        int32_t right = 0;
        int32_t bottom = 0;
    };
    void Recount(Band& band) const;
    int32_t m_top = 0;
    std::vector<Band> m_bands;
    std::array<size_t, 32> m_kinds{};
};
