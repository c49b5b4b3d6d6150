/*
 * Trims texts and compares them without regard to case, keeping no state between calls. The trims
 * find the outermost characters that are not blanks and copy what lies between. The comparisons
 * fold one byte at a time, so they make no lowered copy, and the prefix test rests on the equality
 * test.
 */
#include <algorithm>
#include "platform/text/Text.h"

#include <cctype>

namespace plat::text {

std::string TrimLeft(std::string_view s, std::string_view blanks) {
    const size_t first = s.find_first_not_of(blanks);
    return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string TrimRight(std::string_view s, std::string_view blanks) {
    const size_t last = s.find_last_not_of(blanks);
    return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string Trim(std::string_view s, std::string_view blanks) {
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return std::string();
    // For "  ab " first is 2 and the last kept index 3, so 3 - 2 + 1 = 2 characters are copied.
    return std::string(s.substr(first, s.find_last_not_of(blanks) - first + 1));
}

void TrimInPlace(std::string& s, std::string_view blanks) { s = Trim(s, blanks); }

std::string ToUpperAscii(std::string s) {
    // Without the cast, bytes from 0x80 up could reach toupper as negative numbers, which is
    // undefined.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string ToLowerAscii(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // "ab" against "ABC" ties over two characters, so the shorter sorts first: -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

}  // namespace plat::text
