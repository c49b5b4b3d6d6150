#include "shared/symbols/SymbolText.h"

#include <cstring>
#include <limits>

#include "platform/text/Text.h"

namespace sym {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string NextField(std::string& rest) { return Trim(SplitField(rest, ',')); }

std::string SplitField(std::string& text, char sep) {
    size_t pos = text.find(sep);
    std::string field;
    if (pos == std::string::npos) {
        field.swap(text);
    } else {
        field = text.substr(0, pos);
        text.erase(0, pos + 1);
    }
    return field;
}

std::string Trim(const std::string& text) { return plat::text::Trim(text, plat::text::kSpaceTab); }

std::string CutComment(const std::string& text) {
    size_t pos = text.find(';');
    return pos == std::string::npos ? text : text.substr(0, pos);
}

std::string RemoveBlanks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!IsBlank(c)) out += c;
    return out;
}

uint32_t ReadDecimal(const std::string& field) {
    uint32_t value = 0;  // at most 0x0FFFFFFF * 10 + 9, which fits
    for (size_t i = 0; i < field.size() && IsDigit(field[i]) && value <= kFieldNumberLimit; ++i)
        value = value * 10 + static_cast<uint32_t>(field[i] - '0');
    return value;
}

uint32_t ReadHex(const std::string& field) {
    if (field.size() < 2 || field[0] != '0' || field[1] != 'x') return 0;
    uint32_t value = 0;  // at most 0x0FFFFFFF * 16 + 15
    for (size_t i = 2; i < field.size() && value <= kFieldNumberLimit; ++i) {
        int d = HexValue(field[i]);
        if (d < 0) break;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return value;
}

int32_t ReadSigned(const std::string& field) {
    size_t i = 0;
    while (i < field.size() && (IsBlank(field[i]) || field[i] == '\r' || field[i] == '\n')) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    int64_t value = 0;
    const int64_t cap = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; i < field.size() && IsDigit(field[i]); ++i) {
        value = value * 10 + (field[i] - '0');
        if (value > cap) value = cap;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

std::string CutName(const std::string& name) {
    std::string out = name.substr(0, name.find('@'));
    if (out.size() > 1) {
        size_t pos = out.find_first_of("[.", 1);
        if (pos != std::string::npos) out.erase(pos);
    }
    return out;
}

size_t BoundedCopy(char* dest, const char* src, size_t size) {
    if (size == 0) return std::strlen(src) + 1;
    size_t n = 0;
    while (n + 1 < size && src[n] != '\0') {
        dest[n] = src[n];
        ++n;
    }
    dest[n] = '\0';
    return n;
}

}  // namespace sym
