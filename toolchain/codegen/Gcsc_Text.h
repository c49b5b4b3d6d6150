#pragma once
// Name and value texts the C source generator's files share.
#include <algorithm>
#include <cctype>
#include <string>

#include "toolchain/core/Gclb_Symbol.h"

namespace gcsc_text {

// A symbol's value text, empty without one.
inline std::string ValueText(const cls_gclb0smb& s) {
    const std::string* value = s.get_valeur();
    return value ? *value : std::string();
}

// The text in capitals (ASCII letters).
inline std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// What follows the last '.' of a name (the whole name without one).
inline std::string AfterLastDot(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace gcsc_text
