/*
 * Keeps a bit map of a region and places new variables in its gaps. Allocate asks FindBestFit for
 * a place and marks it through Reserve; FindBestFit steps from gap to gap with FindRun. Init has
 * to come first, and existing variables have to be reserved before the first allocation, or their
 * units are handed out again.
 */
#include "toolchain/linker/Dlk_FreeSpace.h"

#include <map>

#include "toolchain/config/DDM_MemoryModel.h"

bool Dlk_CFreeSpace::Init(uint32_t start, uint32_t end) {
    m_bits.clear();
    m_ulLow = start;
    m_ulHigh = end;
    if (end < start) return false;
    m_bits.assign(end - start, false);
    return true;
}

bool Dlk_CFreeSpace::Reserve(uint32_t address, uint32_t length) {
    // Summed in 64 bits, so that a range running past the 32-bit limit fails the check instead of
    // wrapping to a small end.
    const uint64_t end = static_cast<uint64_t>(address) + length;
    if (address < m_ulLow || end > m_ulHigh || m_ulHigh < m_ulLow) return false;
    bool fresh = true;
    for (uint64_t a = address; a < end; ++a) {
        if (m_bits[a - m_ulLow]) fresh = false;
        m_bits[a - m_ulLow] = true;
    }
    return fresh;
}

uint32_t Dlk_CFreeSpace::RunLength(uint32_t address) const {
    uint32_t n = 0;
    for (uint32_t a = address; Inside(a) && !Used(a); ++a) ++n;
    return n;
}

bool Dlk_CFreeSpace::FindRun(uint32_t size, uint32_t start, uint32_t& runStart, uint32_t& runLength) const {
    runStart = 0;
    runLength = 0;
    if (size == 0) return false;
    uint32_t counter = size;
    for (uint32_t a = start; a < m_ulHigh; ++a) {
        if (a < m_ulLow) continue;
        if (Used(a)) {
            // A used unit breaks the run, so the count starts over.
            counter = size;
            continue;
        }
        if (--counter == 0) {
            runStart = a - size + 1;
            runLength = RunLength(runStart);
            return true;
        }
    }
    return false;
}

bool Dlk_CFreeSpace::FindBestFit(uint32_t size, uint32_t alignment, uint32_t& address) const {
    // Remaining length to place; among equal lengths the last run found stays.
    std::map<uint32_t, uint32_t> fits;
    uint32_t start = m_ulLow, runStart = 0, runLength = 0;
    while (FindRun(size, start, runStart, runLength)) {
        // The next search starts behind this whole run, so each gap is weighed once and the loop
        // ends.
        start = runStart + runLength;
        uint32_t place = runStart;
        if (!DDM_IsAligned(place, alignment)) DDM_AlignUp(place, alignment);
        uint32_t length = runLength;
        // Units lost to alignment do not count: a run of 10 from 10 with alignment 8 is placed at
        // 16 with 4 left, an exact fit for size 4.
        if (place > runStart) {
            const uint32_t cut = place - runStart;
            if (length < cut || length - cut < size) continue;
            length -= cut;
        }
        if (length == size) {
            address = place;
            return true;
        }
        fits[length] = place;
    }
    if (fits.empty()) return false;
    address = fits.begin()->second;
    return true;
}

bool Dlk_CFreeSpace::Allocate(uint32_t size, uint32_t alignment, uint32_t& address) {
    uint32_t place = 0;
    if (!FindBestFit(size, alignment, place)) return false;
    address = place;
    return Reserve(place, size);
}
