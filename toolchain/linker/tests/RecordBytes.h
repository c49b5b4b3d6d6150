/*
 * Builds tagged records as byte vectors, low byte first, and moves whole files to and from disk.
 * The small encoders give the fields, Cat joins them into a payload, R puts tag and length in
 * front, and Cat can join the finished records into a file image for WriteFile.
 */
#pragma once
// Hand-written tagged record bytes for the reader and writer tests.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes Le16(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
inline Bytes Le32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
inline Bytes Sz(const std::string& text) {
    // The closing zero is part of the payload and counts in its length: "ab" takes 3 bytes.
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    return b;
}
// One record: tag, length, payload.
inline Bytes R(uint16_t tag, const Bytes& payload = {}) {
    // The length leaves out the 4 header bytes. It has 16 bits, so a payload may have at most
    // 65535 bytes.
    return Cat({Le16(tag), Le16(static_cast<uint32_t>(payload.size())), payload});
}
inline void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}
inline Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// A variable record (tags 31, 32) without value.
inline Bytes VarRecord(uint16_t tag, uint32_t type, uint32_t size, uint32_t number, uint16_t attr,
                       const std::string& name, uint32_t user = 0, uint32_t arrayRef = 0xFFFFFFFF) {
    // The fixed fields take 28 bytes, with number at offset 16 and attr at 24; the name follows.
    return R(tag, Cat({Le32(arrayRef), Le32(type), Le32(size), Le32(0), Le32(number), Le32(user),
                       Le16(attr), Le16(0), Sz(name)}));
}
