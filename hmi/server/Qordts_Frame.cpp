// Frames of the HMI data server: checksum, escaping, field reading.
#include "hmi/server/Qordts_Frame.h"

#include "hmi/server/Qordts_Pool.h"

namespace qordts {

// Turns reply fields into escaped wire bytes and received bytes back into checked bodies and
// fields. FrameWriter gathers an unescaped body, and Wire adds the checksum before it escapes
// both. FrameDecoder::Feed undoes this byte by byte, keeping its state between calls, and hands on
// a body only when FrameChecksum agrees. FrameReader takes fields from such bytes in the order
// they were written, and one failed read makes the later ones fail too.
uint32_t FrameChecksum(const uint8_t* data, size_t size) {
    int32_t reg = -1;
    for (size_t i = 0; i < size; ++i) {
        reg ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            // The low bit is read before the halving loses it. The division is not a shift: it
            // rounds towards zero, so -1 becomes 0 (a shift would keep -1) and the fold then gives
            // 0xA000A001.
            const bool low = (reg & 1) != 0;
            reg /= 2;
            if (low) reg = static_cast<int32_t>(static_cast<uint32_t>(reg) ^ 0xA000A001u);
        }
    }
    return static_cast<uint32_t>(reg);
}

FrameWriter& FrameWriter::U8(uint8_t v) {
    m_body.push_back(v);
    return *this;
}

FrameWriter& FrameWriter::U16(uint16_t v) {
    m_body.push_back(static_cast<uint8_t>(v >> 8));
    m_body.push_back(static_cast<uint8_t>(v));
    return *this;
}

FrameWriter& FrameWriter::U32(uint32_t v) {
    U16(static_cast<uint16_t>(v >> 16));
    return U16(static_cast<uint16_t>(v));
}

FrameWriter& FrameWriter::U64(uint64_t v) {
    U32(static_cast<uint32_t>(v >> 32));
    return U32(static_cast<uint32_t>(v));
}

FrameWriter& FrameWriter::String(std::string_view text) {
    // The length must fit one byte: 300 characters go out as 255, and the closing 0 is not counted
    // in it.
    const size_t n = text.size() > 255 ? 255 : text.size();
    m_body.push_back(static_cast<uint8_t>(n));
    m_body.insert(m_body.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    m_body.push_back(0);
    return *this;
}

FrameWriter& FrameWriter::Bytes(const uint8_t* data, size_t size) {
    m_body.insert(m_body.end(), data, data + size);
    return *this;
}

std::vector<uint8_t> FrameWriter::Wire() const {
    std::vector<uint8_t> plain(m_body);
    // Summed over the unescaped body, as the decoder checks it after unescaping. The sum's own
    // bytes are escaped below like the others.
    const uint32_t sum = FrameChecksum(m_body.data(), m_body.size());
    for (int shift = 24; shift >= 0; shift -= 8) plain.push_back(static_cast<uint8_t>(sum >> shift));
    std::vector<uint8_t> wire;
    wire.reserve(plain.size() + plain.size() / 8 + 2);
    wire.push_back(kFrameStart);
    for (uint8_t b : plain) {
        if (b == kFrameEscape || b == kFrameStart || b == kFrameEnd) {
            wire.push_back(kFrameEscape);
            wire.push_back(static_cast<uint8_t>(b - 1));
        } else {
            wire.push_back(b);
        }
    }
    wire.push_back(kFrameEnd);
    return wire;
}

// Only checks; the caller moves the position. m_pos never exceeds m_size, so the subtraction
// cannot wrap.
bool FrameReader::Take(size_t n) {
    if (!m_ok || m_size - m_pos < n) {
        m_ok = false;
        m_pos = m_size;
        return false;
    }
    return true;
}

uint8_t FrameReader::U8() {
    if (!Take(1)) return 0;
    return m_data[m_pos++];
}

uint16_t FrameReader::U16() {
    if (!Take(2)) return 0;
    const uint16_t v = static_cast<uint16_t>((m_data[m_pos] << 8) | m_data[m_pos + 1]);
    m_pos += 2;
    return v;
}

uint32_t FrameReader::U32() {
    // All four bytes are claimed first, so with three left the result is 0, not half a number.
    if (!Take(4)) return 0;
    const uint32_t hi = U16();
    return (hi << 16) | U16();
}

uint64_t FrameReader::U64() {
    if (!Take(8)) return 0;
    const uint64_t hi = U32();
    return (hi << 32) | U32();
}

bool FrameReader::String(size_t max, std::string& text) {
    text.clear();
    const size_t length = U8();
    // An absent length byte reads as 0, but the cleared m_ok still makes this fail.
    if (!Take(length + 1)) return false;
    const char* chars = reinterpret_cast<const char*>(m_data + m_pos);
    text.assign(chars, length > max ? max : length);
    m_pos += length + 1;
    // Too long is not too short: length 6 with max 4 gives four characters and false, yet Ok()
    // holds and the next field reads correctly.
    return length <= max;
}

std::string FrameReader::String(size_t max) {
    std::string text;
    String(max, text);
    return text;
}

FrameDecoder::~FrameDecoder() { PoolGive(m_buffer); }

bool FrameDecoder::Reserve() {
    if (!m_buffer) m_buffer = static_cast<uint8_t*>(PoolTake(kFrameCapacity));
    return m_buffer != nullptr;
}

void FrameDecoder::Feed(const uint8_t* data, size_t size, const Handler& onFrame) {
    if (!Reserve()) return;
    for (size_t i = 0; i < size; ++i) {
        uint8_t b = data[i];
        if (m_escape) {
            m_escape = false;
            // A restored byte skips the marker tests below, so an escaped 0x7E is stored as data.
            b = static_cast<uint8_t>(b + 1);
        } else if (b == kFrameEscape) {
            m_escape = true;
            continue;
        } else if (b == kFrameStart) {
            m_inFrame = true;
            m_overflow = false;
            m_buffer[0] = b;
            m_length = 1;
            continue;
        } else if (b == kFrameEnd) {
            // The body lies between the start byte and the checksum.
            const size_t n = m_length;
            // Six is the start byte, a one-byte body and four checksum bytes; the end byte is
            // never stored.
            if (m_inFrame && !m_overflow && n >= 6) {
                const uint8_t* body = m_buffer + 1;
                const size_t bodySize = n - 5;
                const uint8_t* sum = m_buffer + n - 4;
                const uint32_t given = (uint32_t(sum[0]) << 24) | (uint32_t(sum[1]) << 16) |
                                       (uint32_t(sum[2]) << 8) | sum[3];
                // The body points into m_buffer, which the next frame overwrites, so the handler
                // must copy what it keeps.
                if (FrameChecksum(body, bodySize) == given) onFrame(body, bodySize);
            }
            m_inFrame = false;
            m_overflow = false;
            m_length = 0;
            continue;
        }
        if (!m_inFrame) continue;
        // A frame too long for the receive buffer is dropped whole.
        if (m_length + 1 >= kFrameCapacity) {
            m_overflow = true;
            // Restarting at 1 keeps later writes inside the buffer; m_overflow still drops the
            // frame at its end byte.
            m_length = 1;
            continue;
        }
        m_buffer[m_length++] = b;
    }
}

}  // namespace qordts
