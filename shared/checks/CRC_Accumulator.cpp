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
        for (size_t i = 0; i < count; ++i) crc = (crc >> 8) ^ kTable[(crc ^ p[i]) & 0xFFu];
        m_crc = crc;
    }
    return m_crc;
}

void CRC_CAccumulator::AddByte(uint8_t byte) { m_crc = (m_crc >> 8) ^ kTable[(m_crc ^ byte) & 0xFFu]; }
