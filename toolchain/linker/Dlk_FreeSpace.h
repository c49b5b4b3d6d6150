#pragma once
// Free-space allocator of an on-line change (Dlk_CFreeSpace): one bit per
// address unit of a fixed region, the places of existing variables marked
// used, and aligned places for new variables handed out by best fit.
//
// Takes: the region (Init), the existing variables (Reserve). Leaves: the
// addresses of new variables (Allocate). Needs before: nothing.
#include <cstdint>
#include <vector>

class Dlk_CFreeSpace {
public:
    // Covers [start, end) with every unit free; false (an empty map) when
    // end is below start.
    bool Init(uint32_t start, uint32_t end);
    // Marks [address, address + length) used. False when the range leaves
    // the map (nothing marked) or when a unit was already used (every unit
    // is marked all the same).
    bool Reserve(uint32_t address, uint32_t length);
    // A best-fit place of `size` units aligned to `alignment`, reserved; the
    // output is not written when there is no place.
    bool Allocate(uint32_t size, uint32_t alignment, uint32_t& address);
    // First run of `size` free units from `start`: its start and the length
    // of the whole free run from there.
    bool FindRun(uint32_t size, uint32_t start, uint32_t& runStart, uint32_t& runLength) const;
    // Free units from `address` up to the first used unit or the map's end.
    uint32_t RunLength(uint32_t address) const;
    bool FindBestFit(uint32_t size, uint32_t alignment, uint32_t& address) const;

    uint32_t GetLow() const { return m_ulLow; }
    uint32_t GetHigh() const { return m_ulHigh; }

private:
    bool Inside(uint32_t a) const { return a >= m_ulLow && a < m_ulHigh; }
    bool Used(uint32_t a) const { return m_bits[a - m_ulLow]; }

    uint32_t m_ulLow = 0;
    uint32_t m_ulHigh = 0;
    std::vector<bool> m_bits;
};
