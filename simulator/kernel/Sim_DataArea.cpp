/*
 * Turns a resource's memory into the bytes that local clients read, and holds the system-layer
 * area those bytes go to. Build reduces the value runs to sorted pieces once; Copy then walks the
 * pieces, converts the elements they cover and copies the gaps between them unchanged. Copy
 * therefore needs an earlier Build for the same memory size, and a target with room for the whole
 * memory. The layout and the area share no state: the caller joins them by passing a base pointer.
 */
#include "simulator/kernel/Sim_DataArea.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "simulator/server/Sim_Kernel.h"

namespace sim_data_area {

constexpr uint32_t kLargestSlot = 255 + SIM_STRING_EXTRA;

template <class T>
void SwapInto(const uint8_t* from, uint8_t* to, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i, from += sizeof(T), to += sizeof(T)) {
        T v;
        // Going through a local value keeps this valid at odd addresses, where a cast pointer
        // would be misaligned.
        std::memcpy(&v, from, sizeof v);
        if constexpr (sizeof(T) == 2) v = __builtin_bswap16(v);
        if constexpr (sizeof(T) == 4) v = __builtin_bswap32(v);
        if constexpr (sizeof(T) == 8) v = __builtin_bswap64(v);
        std::memcpy(to, &v, sizeof v);
    }
}

// A STRING slot of memory ([maximum, length, reserved, characters]) as a read
// by message gives it ([maximum, length, characters, zeros]), the length
// bounded by the maximum and the maximum by the slot.
void StringInto(const uint8_t* from, uint8_t* to, uint32_t slot) {
    // Zeroed first, so whatever follows the characters reaches the area as zeros. A 13-byte slot
    // with maximum 10 and length 4 becomes 10, 4, four characters and seven zeros.
    uint8_t value[kLargestSlot] = {};
    const uint32_t maximum = std::min<uint32_t>(from[0], slot - SIM_STRING_EXTRA);
    const uint32_t length = std::min<uint32_t>(from[1], maximum);
    value[0] = from[0];
    value[1] = static_cast<uint8_t>(length);
    std::memcpy(value + 2, from + SIM_STRING_EXTRA, length);
    std::memcpy(to, value, slot);
}

}  // namespace sim_data_area

using namespace sim_data_area;

void Sim_CAreaLayout::Build(const std::vector<Sim_ValueRun>& runs,
                            const std::function<bool(uint32_t, size_t, size_t&)>& offsetOf,
                            size_t memorySize, bool swap) {
    m_pieces.clear();
    m_memorySize = memorySize;
    for (const Sim_ValueRun& run : runs) {
        Piece piece;
        piece.count = run.count;
        if (run.type == SIM_TYPE_STRING) {
            // StringInto relies on both bounds: a shorter slot would wrap its unsigned
            // subtraction, a longer one would overrun its local buffer.
            if (run.stride < SIM_STRING_EXTRA || run.stride > kLargestSlot) continue;
            piece.stride = run.stride;
        } else {
            piece.width = piece.stride = Sim_ElementSize(run.type);
            // Bytes need no change; numbers in host order need none either.
            if (!swap || piece.width < 2) continue;
        }
        // Multiplied in 64 bits: 0x40000000 elements of 4 bytes would wrap to 0 in 32 bits and
        // pass the size test.
        const uint64_t bytes = uint64_t{run.count} * piece.stride;
        if (run.count == 0 || bytes > memorySize || !offsetOf(run.va, static_cast<size_t>(bytes), piece.offset) ||
            piece.offset + bytes > memorySize)
            continue;
        m_pieces.push_back(piece);
    }
    std::sort(m_pieces.begin(), m_pieces.end(), [](const Piece& a, const Piece& b) { return a.offset < b.offset; });
    // No overlaps; neighbouring numbers of one width become one piece.
    std::vector<Piece> kept;
    for (const Piece& piece : m_pieces) {
        // Kept pieces are sorted and disjoint, so comparing with the last one is enough. A dropped
        // piece's remaining bytes are copied as they are.
        if (!kept.empty() && piece.offset < kept.back().End()) continue;
        Piece* last = kept.empty() ? nullptr : &kept.back();
        // Three 2-byte numbers at offset 10 end at 16, so two more starting there make one piece
        // of five. STRING pieces (width 0) stay apart because their strides may differ.
        if (last && last->width != 0 && last->width == piece.width && last->End() == piece.offset)
            last->count += piece.count;
        else
            kept.push_back(piece);
    }
    m_pieces = std::move(kept);
}

void Sim_CAreaLayout::Copy(const std::vector<uint8_t>& memory, uint8_t* area) const {
    Copy(memory, area, 0, memory.size());
}

void Sim_CAreaLayout::Copy(const std::vector<uint8_t>& memory, uint8_t* area, size_t begin, size_t end) const {
    // With another memory size the pieces' offsets could point outside it.
    if (memory.size() != m_memorySize || begin >= end || end > memory.size()) return;
    const uint8_t* from = memory.data();
    // Everything in the range before `at` has been written.
    size_t at = begin;
    // The first piece that ends after `begin`.
    auto piece = std::upper_bound(m_pieces.begin(), m_pieces.end(), begin,
                                  [](size_t offset, const Piece& p) { return offset < p.End(); });
    for (; piece != m_pieces.end() && piece->offset < end; ++piece) {
        if (piece->offset > at) std::memcpy(area + at, from + at, piece->offset - at);
        // The elements the range touches, whole.
        const uint32_t first = static_cast<uint32_t>((std::max(begin, piece->offset) - piece->offset) / piece->stride);
        // Rounded up: for 4-byte elements at offset 100, the range 106 to 109 gives first 1 and
        // last 3, so bytes 104 to 111 are written.
        const uint32_t last = static_cast<uint32_t>(
            (std::min(end, piece->End()) - piece->offset + piece->stride - 1) / piece->stride);
        const uint8_t* source = from + piece->offset + size_t{first} * piece->stride;
        uint8_t* target = area + piece->offset + size_t{first} * piece->stride;
        const uint32_t count = last - first;
        switch (piece->width) {
        case 2: SwapInto<uint16_t>(source, target, count); break;
        case 4: SwapInto<uint32_t>(source, target, count); break;
        case 8: SwapInto<uint64_t>(source, target, count); break;
        default:
            for (uint32_t i = 0; i < count; ++i)
                StringInto(source + size_t{i} * piece->stride, target + size_t{i} * piece->stride, piece->stride);
            break;
        }
        at = piece->offset + size_t{last} * piece->stride;
    }
    // `at` may lie beyond `end` when the last element straddles it; the test keeps the subtraction
    // from wrapping.
    if (end > at) std::memcpy(area + at, from + at, end - at);
}

bool Sim_CDataArea::Resize(uint32_t size) {
    if (m_base && m_size == size) return true;
    // The old area goes before the new one is requested, so a refusal leaves none, and earlier
    // Base() pointers end here.
    Delete();
    m_base = static_cast<uint8_t*>(dsysSpcCreate(&m_handle, m_number, SIM_DATA_AREA, size));
    m_size = m_base ? size : 0;
    m_refusal = m_base ? 0 : dsysFctErrnoGet();
    return m_base != nullptr;
}

std::string Sim_CDataArea::Why() const {
    switch (m_refusal) {
    case 0: return {};
    case DSYS_ERR_SPC_EXISTS: return "another program of the user holds an area of its name";
    case DSYS_ERR_HOST: return "the system refused it: there is no private runtime folder, or no room in it";
    default: {
        char code[16];
        std::snprintf(code, sizeof code, "%X", m_refusal);
        return std::string("system error ") + code;
    }
    }
}

// May be called repeatedly; m_refusal is kept, so Why() still answers afterwards.
void Sim_CDataArea::Delete() {
    if (m_base) dsysSpcDelete(&m_handle, m_base);
    m_base = nullptr;
    m_size = 0;
    m_handle = {};
}
