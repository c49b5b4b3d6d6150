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

}  // namespace quenxml_values
