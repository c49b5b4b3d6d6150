#include "shared/checks/CRC_Accumulator.h"

#include <array>

namespace {

// The register after the eight steps of a byte, for each value of its low
// byte once the byte is folded in: a step only shifts and adds the
// constant, so the steps of the low eight bits can be done in advance.
constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t crc = n;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) ? (crc >> 1) ^ 0xA000A001u : crc >> 1;
        table[n] = crc;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kTable = MakeTable();

// Table k: the register, from zero, after a byte of each value followed by
// k zero bytes. The constant being linear, eight bytes are folded in at once
// by eight independent look-ups, the first byte through table 7 and the last
// through table 0.
constexpr std::array<std::array<uint32_t, 256>, 8> MakeSlices() {
    std::array<std::array<uint32_t, 256>, 8> slices{};
    slices[0] = kTable;
    for (size_t k = 1; k < slices.size(); ++k)
        for (uint32_t n = 0; n < 256; ++n)
            slices[k][n] = (slices[k - 1][n] >> 8) ^ kTable[slices[k - 1][n] & 0xFFu];
    return slices;
}
constexpr std::array<std::array<uint32_t, 256>, 8> kSlices = MakeSlices();

uint32_t LowFirst(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

uint32_t CRC_CAccumulator::Compute(const void* bytes, size_t count) {
    Reset();
    return Accumulate(bytes, count);
}

uint32_t CRC_CAccumulator::AddString(const std::string& text) {
    return Compute(text.data(), text.size());
}

void CRC_CAccumulator::Reset() { m_crc = 0xFFFFFFFFu; }

uint32_t CRC_CAccumulator::Accumulate(const void* bytes, size_t count) {
    if (bytes) {
        const auto* p = static_cast<const uint8_t*>(bytes);
        uint32_t crc = m_crc;
        size_t i = 0;
        for (; i + 8 <= count; i += 8) {
            const uint32_t low = crc ^ LowFirst(p + i);
            const uint32_t high = LowFirst(p + i + 4);
            crc = kSlices[7][low & 0xFFu] ^ kSlices[6][(low >> 8) & 0xFFu] ^
                  kSlices[5][(low >> 16) & 0xFFu] ^ kSlices[4][low >> 24] ^
                  kSlices[3][high & 0xFFu] ^ kSlices[2][(high >> 8) & 0xFFu] ^
                  kSlices[1][(high >> 16) & 0xFFu] ^ kSlices[0][high >> 24];
        }
        for (; i < count; ++i) crc = (crc >> 8) ^ kTable[(crc ^ p[i]) & 0xFFu];
        m_crc = crc;
    }
    return m_crc;
}

void CRC_CAccumulator::AddByte(uint8_t byte) { m_crc = (m_crc >> 8) ^ kTable[(m_crc ^ byte) & 0xFFu]; }

int32_t CRC_BuiltInValue(int32_t stored, const std::string& text, const std::string& name) {
    if (stored != 0) return stored;
    CRC_CAccumulator accumulator;
    return static_cast<int32_t>(accumulator.AddString(text.empty() ? name : text));
}
