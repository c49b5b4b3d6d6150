#pragma once
// Frames of the HMI data server's TCP service, in both directions:
// 0x7E, code, payload (numbers big-endian), 32-bit checksum over code and
// payload, 0x8E. Between the first and the last byte 0x5C, 0x7E and 0x8E
// travel as 0x5C followed by the byte minus one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qordts {

inline constexpr uint8_t kFrameStart = 0x7E;
inline constexpr uint8_t kFrameEnd = 0x8E;
inline constexpr uint8_t kFrameEscape = 0x5C;
// The largest frame that can be received, unescaped, start to end byte.
inline constexpr size_t kFrameCapacity = 1024;

// The frame checksum: a signed register from -1, each byte exclusive-or'ed
// in, then eight halvings towards zero, 0xA000A001 folded in whenever the
// bit shifted out was 1.
uint32_t FrameChecksum(const uint8_t* data, size_t size);

// Builds the body (code and payload) of an outgoing frame; Wire() gives the
// escaped bytes with checksum and end byte.
class FrameWriter {
public:
    explicit FrameWriter(uint8_t code) { m_body.push_back(code); }
    FrameWriter& U8(uint8_t v);
    FrameWriter& U16(uint16_t v);
    FrameWriter& U32(uint32_t v);
    FrameWriter& U64(uint64_t v);
    // A length byte, the text (cut to 255 characters) and a 0 byte.
    FrameWriter& String(std::string_view text);
    FrameWriter& Bytes(const uint8_t* data, size_t size);
    uint8_t Code() const { return m_body[0]; }
    size_t Size() const { return m_body.size(); }
    std::vector<uint8_t>& Body() { return m_body; }
    const std::vector<uint8_t>& Body() const { return m_body; }
    std::vector<uint8_t> Wire() const;

private:
    std::vector<uint8_t> m_body;
};

// Reads the fields of a received payload. Every read checks the bytes left:
// a read past the end gives 0 (or an empty text), leaves the position at the
// end and clears Ok(), so a short frame can be told from a whole one.
class FrameReader {
public:
    FrameReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    uint64_t U64();
    // A length byte, that many characters and a 0 byte; the text is cut to
    // `max` characters, the position moves past the whole string.
    std::string String(size_t max);
    // The text and whether it fitted `max` characters.
    bool String(size_t max, std::string& text);
    bool Ok() const { return m_ok; }
    size_t Remaining() const { return m_size - m_pos; }
    size_t Position() const { return m_pos; }
    const uint8_t* Rest() const { return m_data + m_pos; }

private:
    bool Take(size_t n);
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

// The receiving side: bytes in the order they came, in pieces of any size.
// Every complete frame whose checksum holds is handed on as its code and
// payload; frames with a wrong checksum, shorter than a code and a
// checksum, or longer than kFrameCapacity are dropped.
// The receive buffer, kFrameCapacity bytes, comes from the server's block
// pool when it is first needed.
class FrameDecoder {
public:
    using Handler = std::function<void(const uint8_t* body, size_t size)>;
    FrameDecoder() = default;
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    // Takes the receive buffer unless it is there; false when memory is out.
    bool Reserve();
    // Without a receive buffer the bytes are dropped.
    void Feed(const uint8_t* data, size_t size, const Handler& onFrame);
    bool InFrame() const { return m_inFrame; }

private:
    uint8_t* m_buffer = nullptr;  // from the start byte on, unescaped
    size_t m_length = 0;
    bool m_inFrame = false;
    bool m_escape = false;
    bool m_overflow = false;
};

}  // namespace qordts
