#include "platform/codepage/CodePage.h"

#include <array>
#include <cstdio>

#include "platform/codepage/Utf8.h"

namespace plat::codepage {

namespace {

// Bytes 0x80..0x9F; the rest are the Unicode characters of the same value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The next character of UTF-8 text at `pos`, moving past it; U+FFFD with
// `ok` false for a malformed or overlong sequence.
char32_t NextUtf8(std::string_view s, size_t& pos, bool& ok) {
    const auto lead = static_cast<unsigned char>(s[pos++]);
    ok = true;
    if (lead < 0x80) return lead;
    int more = 0;
    char32_t ch = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1, ch = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, ch = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, ch = lead & 0x07, least = 0x10000;
    } else {
        ok = false;
        return 0xFFFD;
    }
    for (int i = 0; i < more; ++i) {
        if (pos >= s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80) {
            ok = false;
            return 0xFFFD;
        }
        ch = (ch << 6) | (static_cast<unsigned char>(s[pos++]) & 0x3F);
    }
    if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
        ok = false;
        return 0xFFFD;
    }
    return ch;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

char32_t CharOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

int ByteOf(char32_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<int>(ch);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == ch) return static_cast<int>(0x80 + i);
    return -1;
}

std::string ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) AppendUtf8(out, CharOf(static_cast<unsigned char>(c)));
    return out;
}

bool FromUtf8(std::string_view utf8, std::string& bytes, char32_t* refused) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        bool ok = true;
        const char32_t ch = NextUtf8(utf8, pos, ok);
        const int byte = ok ? ByteOf(ch) : -1;
        if (byte < 0) {
            if (refused) *refused = ch;
            return false;
        }
        out += static_cast<char>(byte);
    }
    bytes = std::move(out);
    return true;
}

bool IsUtf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        bool ok = true;
        NextUtf8(text, pos, ok);
        if (!ok) return false;
    }
    return true;
}

std::string RefusalMessage(char32_t ch) {
    std::string shown;
    AppendUtf8(shown, ch);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
    return "The character \"" + shown + "\" (" + code + ") cannot be stored: texts are kept in the " +
           std::string(kName) + " code page.";
}

}  // namespace plat::codepage
