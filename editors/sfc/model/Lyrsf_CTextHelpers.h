#pragma once
// Small text rules of the SFC source text.
#include <cstdio>
#include <string>

namespace lyrsf {

inline std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

inline std::string TrimRight(const std::string& s) {
    const auto e = s.find_last_not_of(" \t");
    return e == std::string::npos ? "" : s.substr(0, e + 1);
}

// Code that ends with CR LF: CR LF is appended, a last CR gets its LF, a last
// lone LF becomes CR LF.
inline std::string WithLineEnd(std::string code) {
    const size_t n = code.size();
    if (n >= 2 && code[n - 2] == '\r' && code[n - 1] == '\n') return code;
    if (n >= 1 && code[n - 1] == '\r') return code + "\n";
    if (n >= 1 && code[n - 1] == '\n') {
        code.insert(n - 1, "\r");
        return code;
    }
    return code + "\r\n";
}

// CR before every LF that has none.
inline std::string CrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

inline std::string Coord(const char* format, int x, int y) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, x, y);
    return buffer;
}

}  // namespace lyrsf
