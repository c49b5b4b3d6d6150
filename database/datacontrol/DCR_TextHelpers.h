#pragma once
// Small text helpers of the data-control checks (internal).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/text/Text.h"

namespace dcr_text {

// Blanks are spaces, tabs and line ends.
inline void Trim(std::string& s) { plat::text::TrimInPlace(s); }
inline std::string Trimmed(const std::string& s) { return plat::text::Trim(s); }
inline void ToUpper(std::string& s) { s = plat::text::ToUpperAscii(std::move(s)); }
using plat::text::EqualsNoCase;

inline bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Characters of a UTF-8 text (bytes that do not continue a sequence).
inline size_t CharCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Keeps the first `limit` characters of a UTF-8 text.
inline void CutToChars(std::string& s, size_t limit) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == limit) {
                s.resize(i);
                return;
            }
            ++n;
        }
    }
}

// The leading number of a text in the given base, read the C library's way
// (leading blanks, a sign, for base 16 an optional "0x", then digits up to
// the first other character; 0 when there are none). Saturates instead of
// overflowing.
inline int64_t LeadingInteger(const std::string& s, int base) {
    return std::strtoll(s.c_str(), nullptr, base);
}

// The longest leading part of a text that forms a floating-point number.
inline double LeadingDouble(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

}  // namespace dcr_text
