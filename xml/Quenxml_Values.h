// How the documents read the values of their attributes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

namespace quenxml_values {

// A whole number from the leading digits of a text (an optional sign
// first); 0 for an empty text or one that starts otherwise.
inline int32_t Number(const std::string& text) {
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// A message text with its "%s" places filled in order.
inline std::string Format(const char* text, const std::string& first, const std::string& second = {}) {
    std::string out = text;
    size_t from = 0;
    for (const std::string* argument : {&first, &second}) {
        const size_t at = out.find("%s", from);
        if (at == std::string::npos) break;
        out.replace(at, 2, *argument);
        from = at + argument->size();
    }
    return out;
}

}  // namespace quenxml_values
