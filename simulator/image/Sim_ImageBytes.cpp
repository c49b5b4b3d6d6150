#include "simulator/image/Sim_ImageBytes.h"

#include <cstdint>
#include <cstring>

namespace sim_image_bytes {

struct StatusRow {
    Sim_EImageStatus status;
    uint8_t target;
    const char* text;
};
// The one table of refusals: the status byte the target answers with and
// the trace text.
constexpr StatusRow kStatuses[] = {
    {Sim_EImageStatus::Ok, 0, "done"},
    {Sim_EImageStatus::Truncated, 51, "truncated module"},
    {Sim_EImageStatus::BadHeader, 51, "invalid module header"},
    {Sim_EImageStatus::BadCheckSum, 52, "module check sum mismatch"},
    {Sim_EImageStatus::BadTable, 51, "invalid module table"},
    {Sim_EImageStatus::BadKind, 50, "unexpected module kind"},
    {Sim_EImageStatus::MissingFile, 54, "load file missing or unreadable"},
    {Sim_EImageStatus::MissingPou, 55, "POU modules do not match the configuration"},
    {Sim_EImageStatus::OutOfSequence, 56, "request out of sequence"},
    {Sim_EImageStatus::Overflow, 53, "packet beyond the announced size"},
    {Sim_EImageStatus::TooBig, 57, "image too large"},
};

const StatusRow* Find(Sim_EImageStatus status) {
    for (const StatusRow& row : kStatuses)
        if (row.status == status) return &row;
    return nullptr;
}

}  // namespace sim_image_bytes

const char* Sim_ImageStatusText(Sim_EImageStatus status) {
    const auto* row = sim_image_bytes::Find(status);
    return row ? row->text : "unknown status";
}

uint8_t Sim_ImageTargetStatus(Sim_EImageStatus status) {
    const auto* row = sim_image_bytes::Find(status);
    return row ? row->target : 51;
}

uint64_t Sim_LoadValue(const uint8_t* p, size_t width, Sim_EByteOrder order) {
    uint64_t value = 0;
    for (size_t k = 0; k < width; ++k) {
        const size_t at = order == Sim_EByteOrder::HighFirst ? k : width - 1 - k;
        value = (value << 8) | p[at];
    }
    return value;
}

void Sim_StoreValue(uint8_t* p, size_t width, uint64_t value, Sim_EByteOrder order) {
    for (size_t k = 0; k < width; ++k) {
        const size_t at = order == Sim_EByteOrder::HighFirst ? width - 1 - k : k;
        p[at] = static_cast<uint8_t>(value >> (8 * k));
    }
}

bool Sim_CByteReader::Value(size_t at, size_t width, uint64_t& value) const {
    if (width == 0 || width > 8 || !Has(at, width)) return false;
    value = Sim_LoadValue(m_pData + at, width, m_order);
    return true;
}

bool Sim_CByteReader::Narrow(size_t at, size_t width, uint32_t& value) const {
    uint64_t wide = 0;
    if (!Value(at, width, wide)) return false;
    value = static_cast<uint32_t>(wide);
    return true;
}

bool Sim_CByteReader::Text(size_t at, size_t limit, std::string& text) const {
    if (limit > m_size) limit = m_size;
    if (at >= limit) return false;
    const void* end = std::memchr(m_pData + at, 0, limit - at);
    if (!end) return false;
    text.assign(reinterpret_cast<const char*>(m_pData + at),
                static_cast<const uint8_t*>(end) - (m_pData + at));
    return true;
}

bool Sim_CByteReader::Bytes(size_t at, size_t count, std::vector<uint8_t>& bytes) const {
    if (!Has(at, count)) return false;
    bytes.assign(m_pData + at, m_pData + at + count);
    return true;
}

void Sim_CFieldCursor::Align(size_t alignment) {
    if (alignment > 1) m_offset = (m_offset + alignment - 1) / alignment * alignment;
}

bool Sim_CFieldCursor::Field64(size_t width, size_t alignment, uint64_t& value) {
    Align(alignment);
    if (m_table > SIZE_MAX - m_offset || !m_in.Value(m_table + m_offset, width, value)) return false;
    m_offset += width;
    return true;
}

bool Sim_CFieldCursor::Field(size_t width, size_t alignment, uint32_t& value) {
    uint64_t wide = 0;
    if (!Field64(width, alignment, wide)) return false;
    value = static_cast<uint32_t>(wide);
    return true;
}

uint32_t Sim_CheckSum(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) ? (crc >> 1) ^ 0xA000A001u : crc >> 1;
    }
    return crc;
}
