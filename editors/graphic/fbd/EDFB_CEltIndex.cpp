/*
 * Answers what meets an area, how far the diagram reaches and how many elements a kind has, from
 * horizontal bands instead of a walk over the list. Make gives each element a slot, and Enter
 * files that slot in every band its redraw rectangle reaches. Leave finds those bands again from
 * the rectangle, extent and kind stored in the slot, so a slot's data may be reread only between
 * Leave and Enter. Changed, Appended and Removed patch the index this way. An element above the
 * first band makes the index forget itself until Follow builds it anew.
 */
#include "editors/graphic/fbd/EDFB_CEltIndex.h"

#include <algorithm>
#include <utility>

namespace {

// Some bands above the diagram's top, so that an element moved up a little
// finds its band.
constexpr int32_t kBandsAbove = 8;

// Touching edges count: a right edge of 100 meets an area that starts at 100. An area without
// width or height therefore works as a point or a line.
bool Meets(const EDFB_SRect& r, const EDFB_SRect& area) {
    return r.left <= area.right && area.left <= r.right && r.top <= area.bottom && area.top <= r.bottom;
}

}  // namespace

void EDFB_CEltIndex::Follow(const EDFB_CEltList& list) {
    // Only the list's address and its length are compared, so a moved element or one exchanged for
    // another goes unnoticed here; such edits must be told or followed by Forget.
    if (m_pList != &list || m_nHeld != list.size()) Make(list);
}

void EDFB_CEltIndex::Make(const EDFB_CEltList& list) {
    m_pList = &list;
    m_slots.assign(list.size(), Slot{});
    m_free.clear();
    m_nHeld = list.size();
    m_nextOrder = list.size();
    m_kinds.fill(0);
    m_bands.clear();
    int32_t top = 0, bottom = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Hold(static_cast<uint32_t>(i), list[i]);
        Slot& s = m_slots[i];
        s.order = i;
        s.kind = s.element->GetKind();
        s.element->GetRedrawRect(s.rect);
        ReadExtent(s);
        top = std::min(top, s.rect.top);
        bottom = std::max({bottom, s.rect.top, s.rect.bottom});
    }
    // The range takes in y = 0 at least. With a top of -10 and a bottom of 100, m_top is -266 and
    // (100 + 266) / 32 + 1 gives 12 bands.
    m_top = top - kBandsAbove * kBandHeight;
    m_bands.resize(static_cast<size_t>((int64_t{bottom} - m_top) / kBandHeight + 1));
    // A second pass, because the bands cannot be numbered before m_top is known; no element lies
    // above it here, so the result of Enter needs no look.
    for (uint32_t i = 0; i < m_slots.size(); ++i) Enter(i);
}

bool EDFB_CEltIndex::Enter(uint32_t slot) {
    Slot& s = m_slots[slot];
    // Bands are counted from m_top and can be added only below, so this refusal comes before
    // anything is changed.
    if (s.rect.top < m_top) return false;
    const int64_t first = (int64_t{s.rect.top} - m_top) / kBandHeight;
    // A bottom above the top is read as the top, which leaves one band. With m_top at -256, a
    // rectangle from 10 to 40 takes the bands 8 (266 / 32) to 9 (296 / 32).
    const int64_t last = (int64_t{std::max(s.rect.top, s.rect.bottom)} - m_top) / kBandHeight;
    if (static_cast<size_t>(last) >= m_bands.size()) m_bands.resize(static_cast<size_t>(last) + 1);
    for (int64_t band = first; band <= last; ++band) {
        Band& in = m_bands[static_cast<size_t>(band)];
        in.held.push_back(slot);
        if (!s.extentCounted) continue;
        in.right = std::max(in.right, s.right);
        in.bottom = std::max(in.bottom, s.bottom);
    }
    ++m_kinds[KindSlot(s.kind)];
    return true;
}

void EDFB_CEltIndex::Leave(uint32_t slot) {
    const Slot& s = m_slots[slot];
    const int64_t first = (int64_t{s.rect.top} - m_top) / kBandHeight;
    const int64_t last = (int64_t{std::max(s.rect.top, s.rect.bottom)} - m_top) / kBandHeight;
    for (int64_t band = first; band <= last; ++band) {
        Band& in = m_bands[static_cast<size_t>(band)];
        const auto it = std::find(in.held.begin(), in.held.end(), slot);
        if (it == in.held.end()) continue;
        *it = in.held.back();
        // The last entry fills the gap; order inside a band carries no meaning, since Meeting
        // sorts what it finds.
        in.held.pop_back();
        // An element short of both edges cannot have set them: if the band reaches to 200, one
        // ending at 150 leaves without a recount.
        if (s.extentCounted && (s.right >= in.right || s.bottom >= in.bottom)) Recount(in);
    }
    --m_kinds[KindSlot(s.kind)];
}

void EDFB_CEltIndex::Recount(Band& band) const {
    band.right = 0;
    band.bottom = 0;
    for (uint32_t i : band.held) {
        const Slot& s = m_slots[i];
        if (!s.extentCounted) continue;
        band.right = std::max(band.right, s.right);
        band.bottom = std::max(band.bottom, s.bottom);
    }
}

void EDFB_CEltIndex::ReadExtent(Slot& slot) const {
    slot.extentCounted = false;
    // Reads the slot's kind, so the kind has to be stored before this is called.
    if (slot.kind == EDFB_KIND_LINK) return;
    EDFB_SRect r;
    slot.element->GetExtent(r);
    if (r.IsEmpty()) return;
    slot.extentCounted = true;
    slot.right = r.right;
    slot.bottom = r.bottom;
}

void EDFB_CEltIndex::Hold(uint32_t slot, EDFB_CElt* element) {
    m_slots[slot].element = element;
    element->SetIndexSlot(slot);
}

uint32_t EDFB_CEltIndex::SlotOf(const EDFB_CElt* element) const {
    const uint32_t slot = element->GetIndexSlot();
    if (slot == kNoSlot) return kNoSlot;
    // The number on an element is a hint, valid only while the slot it names points back at that
    // element.
    if (slot < m_slots.size() && m_slots[slot].element == element) return slot;
    // Another index over the same elements (another view of the diagram)
    // marked it since: looked for, and marked again.
    for (uint32_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].element == element) {
            element->SetIndexSlot(i);
            return i;
        }
    return kNoSlot;
}

size_t EDFB_CEltIndex::PositionIn(const EDFB_CEltList& list, const EDFB_CElt* element) const {
    const auto scan = [&] {
        const auto it = std::find(list.begin(), list.end(), element);
        return it == list.end() ? EDFB_CEltMove::npos : static_cast<size_t>(it - list.begin());
    };
    if (!IsMade() || m_pList != &list || m_nHeld != list.size()) return scan();
    const uint32_t slot = SlotOf(element);
    // Every element of the list is held.
    if (slot == kNoSlot) return EDFB_CEltMove::npos;
    // Orders grow along the list but have gaps after removals, so they are searched and not used
    // as positions: among the orders 0, 1, 4, 7 the order 4 is found at position 2.
    const uint64_t order = m_slots[slot].order;
    size_t low = 0, high = list.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const uint32_t at = SlotOf(list[middle]);
        if (at == kNoSlot) return scan();
        if (m_slots[at].order < order)
            low = middle + 1;
        else
            high = middle;
    }
    // A list put in another order meanwhile is looked through.
    return low < list.size() && list[low] == element ? low : scan();
}

EDFB_CEltList EDFB_CEltIndex::Meeting(const EDFB_SRect& area) const {
    EDFB_CEltList found;
    // Without this test, an area ending just above m_top would land in band 0, as the division
    // rounds towards zero.
    if (!IsMade() || m_bands.empty() || area.bottom < m_top) return found;
    const int64_t last = static_cast<int64_t>(m_bands.size()) - 1;
    // The upper limit is one past the last band, so an area below all bands starts after `end` and
    // the loop does not run.
    const int64_t first = std::clamp<int64_t>((int64_t{area.top} - m_top) / kBandHeight, 0, last + 1);
    const int64_t end = std::min<int64_t>((int64_t{area.bottom} - m_top) / kBandHeight, last);
    std::vector<std::pair<uint64_t, EDFB_CElt*>> met;
    for (int64_t band = first; band <= end; ++band)
        for (uint32_t i : m_bands[static_cast<size_t>(band)].held)
            if (Meets(m_slots[i].rect, area)) met.emplace_back(m_slots[i].order, m_slots[i].element);
    // In the list's order; an element of several bands once.
    std::sort(met.begin(), met.end());
    met.erase(std::unique(met.begin(), met.end()), met.end());
    found.reserve(met.size());
    for (const auto& m : met) found.push_back(m.second);
    return found;
}

QSize EDFB_CEltIndex::Extent() const {
    // A look at every band, not at every element.
    int32_t right = 0, bottom = 0;
    for (const Band& band : m_bands) {
        right = std::max(right, band.right);
        bottom = std::max(bottom, band.bottom);
    }
    return {right, bottom};
}

// Kinds outside the table share entry 0. Neither this nor Extent asks IsMade, so Follow has to
// come first.
size_t EDFB_CEltIndex::CountOf(int32_t kind) const { return m_kinds[KindSlot(kind)]; }

void EDFB_CEltIndex::Changed(const EDFB_CElt* element) {
    if (!IsMade()) return;
    const uint32_t slot = SlotOf(element);
    if (slot == kNoSlot) return;
    // Must run before the rectangle is reread: the old one tells which bands hold the slot.
    Leave(slot);
    Slot& s = m_slots[slot];
    s.element->GetRedrawRect(s.rect);
    ReadExtent(s);
    if (!Enter(slot)) Forget();
}

void EDFB_CEltIndex::Appended(const EDFB_CEltList& elements) {
    // One already held goes to the end.
    Removed(elements);
    for (EDFB_CElt* e : elements) {
        if (!IsMade()) return;
        uint32_t slot = 0;
        if (m_free.empty()) {
            slot = static_cast<uint32_t>(m_slots.size());
            m_slots.emplace_back();
        } else {
            slot = m_free.back();
            m_free.pop_back();
        }
        Hold(slot, e);
        Slot& s = m_slots[slot];
        // Higher than every order given since Make, which puts the element behind all others.
        s.order = m_nextOrder++;
        s.kind = e->GetKind();
        e->GetRedrawRect(s.rect);
        ReadExtent(s);
        // Keeps step with the list's length; otherwise Follow would build everything again.
        ++m_nHeld;
        if (!Enter(slot)) Forget();
    }
}

void EDFB_CEltIndex::Removed(const EDFB_CEltList& elements) {
    for (EDFB_CElt* e : elements) {
        if (!IsMade()) return;
        const uint32_t slot = SlotOf(e);
        if (slot == kNoSlot) continue;
        Leave(slot);
        m_slots[slot].element = nullptr;
        e->SetIndexSlot(kNoSlot);
        // The slot is kept for reuse and not erased, since erasing would shift the numbers that
        // bands and elements hold.
        m_free.push_back(slot);
        --m_nHeld;
    }
}
