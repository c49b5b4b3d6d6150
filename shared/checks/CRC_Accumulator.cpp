#include "shared/checks/CRC_Accumulator.h"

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
        for (size_t i = 0; i < count; ++i) AddByte(p[i]);
    }
    return m_crc;
}

void CRC_CAccumulator::AddByte(uint8_t byte) {
    m_crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) {
        const bool out = (m_crc & 1u) != 0;
        m_crc >>= 1;
        if (out) m_crc ^= 0xA000A001u;
    }
}
