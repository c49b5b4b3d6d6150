#pragma once
// Small text helpers shared by every layer: trimming, ASCII case,
// case-blind comparison and a byte-wise hash. Texts are UTF-8; only ASCII letters change case
// here (names that need full Unicode case folding have their own helpers).
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat::text {

// Blank sets for the trims.
inline constexpr std::string_view kSpaceTab = " \t";         // blanks inside a line
inline constexpr std::string_view kBlanks = " \t\r\n";       // blanks and line ends
inline constexpr std::string_view kWhiteSpace = " \t\r\n\f\v";  // what isspace() accepts

// `s` without the leading and/or trailing characters of `blanks`.
std::string Trim(std::string_view s, std::string_view blanks = kBlanks);
std::string TrimLeft(std::string_view s, std::string_view blanks = kBlanks);
std::string TrimRight(std::string_view s, std::string_view blanks = kBlanks);
// The same, in place.
void TrimInPlace(std::string& s, std::string_view blanks = kBlanks);

std::string ToUpperAscii(std::string s);
std::string ToLowerAscii(std::string s);
// Case-blind comparison of ASCII texts.
bool EqualsNoCase(std::string_view a, std::string_view b);
// Case-blind ordering of ASCII texts: below 0, 0 or above 0.
int CompareNoCase(std::string_view a, std::string_view b);
// Whether `s` begins with `prefix`, case-blind.
bool StartsWithNoCase(std::string_view s, std::string_view prefix);

// 64-bit FNV-1a, fed byte after byte: a key made of parts, or folded to one
// case, is hashed without being joined or copied first.
inline constexpr uint64_t kFnvSeed = 0xcbf29ce484222325ull;
inline uint64_t FnvMix(uint64_t hash, unsigned char byte) { return (hash ^ byte) * 0x100000001b3ull; }
inline uint64_t FnvMix(uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) hash = FnvMix(hash, static_cast<unsigned char>(c));
    return hash;
}

// Hash and equality of texts as EqualsNoCase compares them (std::tolower of
// each byte), for unordered containers looked up by any spelling.
struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
        uint64_t hash = kFnvSeed;
        for (const char c : text)
            hash = FnvMix(hash, static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c))));
        return static_cast<size_t>(hash);
    }
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return EqualsNoCase(a, b); }
};

}  // namespace plat::text
