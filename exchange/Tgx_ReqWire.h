// What the request functions share: writing a request into the context's
// send buffer, handing it to the driver, checking the reply's status, and
// taking the reply of the current notification.
#pragma once

#include <cstdint>
#include <cstring>

#include "exchange/VmoTGX.h"

namespace tgx_req {

// A text of the protocol has at most 255 characters.
inline constexpr uint32_t kTextMax = 255;

// A reply: code, target status, then its fields.
struct Reply {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
};

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Writes a request's bytes, numbers big-endian.
class Writer {
public:
    explicit Writer(uint8_t* at) : start_(at), at_(at) {}
    Writer& U8(uint32_t v) {
        *at_++ = static_cast<uint8_t>(v);
        return *this;
    }
    Writer& U16(uint32_t v) { return U8(v >> 8).U8(v); }
    Writer& U32(uint32_t v) { return U16(v >> 16).U16(v); }
    Writer& Bytes(const void* p, uint32_t n) {
        if (n) std::memcpy(at_, p, n);
        at_ += n;
        return *this;
    }
    // A text as a length byte, the characters and a terminator.
    Writer& Text(const char* s, uint32_t n) { return U8(n).Bytes(s, n).U8(0); }
    // A name in a zero-filled field of `size` bytes.
    Writer& Field(const char* s, uint32_t n, uint32_t size) {
        std::memset(at_, 0, size);
        std::memcpy(at_, s, n);
        at_ += size;
        return *this;
    }
    uint32_t Length() const { return static_cast<uint32_t>(at_ - start_); }

private:
    uint8_t* start_;
    uint8_t* at_;
};

// The request buffer of `cnx` when a request of `length` bytes fits in it
// (shorter than the capacity); -1 with the error number otherwise.
int16_t Prepare(strTgxCnx* cnx, uint64_t length, uint8_t** buffer);
// Hands the request to the driver's transact entry: 0 with `reply` set
// (status checked), the notification id, the negated target status, or -1.
int16_t Transact(strTgxCnx* cnx, uint16_t id, uint8_t* buffer, uint32_t length, Reply* reply);

// Builds a request of `length` bytes with `build` (Writer&) and sends it.
template <class Build>
int16_t Send(strTgxCnx* cnx, uint16_t id, uint64_t length, Build&& build, Reply* reply = nullptr) {
    uint8_t* buffer = nullptr;
    if (Prepare(cnx, length, &buffer) != 0) return -1;
    Writer w(buffer);
    build(w);
    Reply ignored;
    return Transact(cnx, id, buffer, w.Length(), reply ? reply : &ignored);
}

// The one-byte request [code].
int16_t CodeRequest(strTgxCnx* cnx, uint16_t id, uint8_t code);
// [code, 0, value as 16 bits].
int16_t ShortRequest(strTgxCnx* cnx, uint16_t id, uint8_t code, uint16_t value);
// [code, 0, text] for a text of at most 255 characters.
int16_t TextRequest(strTgxCnx* cnx, uint16_t id, uint8_t code, const char* text);
// [code, 0] followed by a 32-bit value, optionally preceded by one byte.
int16_t ValueRequest(strTgxCnx* cnx, uint16_t id, uint8_t code, uint32_t value);
int16_t ByteValueRequest(strTgxCnx* cnx, uint16_t id, uint8_t code, uint8_t byte, uint32_t value);

// The reply of the current notification for a request of `code`: 0, the
// negated status when the target answered with an error (as a synchronous
// request gives it), or -1.
int16_t Notif(strTgxCnx* cnx, uint8_t code, Reply* reply);

// The capacity of the request buffer of a valid connection.
uint32_t Capacity(const strTgxCnx* cnx);

// Sets the error number of a malformed reply and gives -1 (with the
// decoders, which need nothing else of the layer).
int16_t Malformed();

}  // namespace tgx_req
