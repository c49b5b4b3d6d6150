#pragma once
// Small text tests shared by the reader's rules and its semantic pass.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace dsi_text {

// The words are compared whole only when their first letter matches: this
// runs for every token and every line the reader passes over.
inline bool IsOneOf(const std::string& text, std::initializer_list<const char*> words) {
    if (text.empty()) return std::any_of(words.begin(), words.end(), [](const char* w) { return *w == 0; });
    const char first = text.front();
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return *w == first && text == w; });
}

inline bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A decimal number as "%d" reads it: an optional sign and the digits that
// follow (clamped to 32 bits); 0 when there are none.
inline int32_t ParseDecimal(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), INT32_MAX);
    }
    return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace dsi_text
