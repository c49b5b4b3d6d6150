// Channel values as texts (see NUV_ValueText.h).
#include "tools/nuv/NUV_ValueText.h"

#include <cctype>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "shared/checks/LIT_Literals.h"

namespace {

// Turns channel values into display text and typed text back into value bytes, with a switch on
// the type code in each direction. NUV_FormatValue reads the bytes through Get and picks the
// integer, real, time, date or string form; reals pass through "%g" and then NUV_FormatReal.
// NUV_ParseValue works on local variables first and stores through Put at the end, so a refused
// text leaves the buffer alone. Get and Put copy bytes because the buffer need not be aligned for
// the type.
template <typename T>
T Get(const uint8_t* v) {
    T x;
    std::memcpy(&x, v, sizeof x);
    return x;
}

template <typename T>
void Put(uint8_t* v, T x) {
    std::memcpy(v, &x, sizeof x);
}

// Declared apart from its body to carry the attribute, which lets the compiler check the arguments
// against the format.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    // A longer result is cut to 127 characters. The texts made here are single numbers and stay
    // well below that.
    char buffer[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string Upper(std::string s) {
    // The cast matters: toupper is undefined for the negative values a plain char may hold.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Turns a mode outside 2 to 5, such as the initial 99, into 0, which NUV_FormatReal takes as the
// exponent form.
int Decimals(const NUV_DisplayOptions& o) {
    return o.realMode >= 2 && o.realMode <= 5 ? o.realMode : 0;
}

// The signed or unsigned text of an integer by the display option.
std::string Signed(int64_t v, uint64_t hexBits, const NUV_DisplayOptions& o) {
    // The caller passes the bits for hexadecimal separately, since it decides how wide a negative
    // number is shown.
    return o.decimal ? Printf("%" PRId64, v) : Printf("16#%" PRIX64, hexBits);
}
std::string Unsigned(uint64_t v, const NUV_DisplayOptions& o) {
    return o.decimal ? Printf("%" PRIu64, v) : Printf("16#%" PRIX64, v);
}

// The exponent form of a text without exponent: the value scaled below 10
// and "E+" with the number of places it moved.
std::string ExponentForm(const std::string& text, bool lreal) {
    double value = 0;
    float single = 0;
    if (lreal)
        std::sscanf(text.c_str(), "%lf", &value);
    else
        std::sscanf(text.c_str(), "%f", &single);
    auto print = [&] {
        return lreal ? Printf("%.14f", value) : Printf("%f", static_cast<double>(single));
    };
    std::string out = print();
    const size_t point = out.find('.');
    // The digits before the point, less one, are the places to move. For "123.456" the REAL prints
    // as "123.456001" with its point at 3, so e is 2 and the result is "1.234560E+2". A value like
    // "5.5" gives e 0 and is not scaled.
    const int e = static_cast<int>(point == std::string::npos ? out.size() : point) - 1;
    if (e > 0) {
        // Each step is taken in double precision; a REAL is stored back
        // into single precision after each one.
        for (int i = 0; i < e; ++i) {
            if (lreal)
                value *= 0.1;
            else
                single = static_cast<float>(single * 0.1);
        }
        out = print();
    }
    return out + "E+" + std::to_string(e < 0 ? 0 : e);
}

// A negative number arrives as the two's complement of 64 bits. For a SINT, -128 passes and -129
// fails, while 128 without a sign fails against max. The test for below zero refuses a negative
// literal so large that it wrapped to a positive number. Unsigned types pass min 0 and so refuse
// negatives, but "-0" has v 0 and counts as plain zero.
bool InRange(uint64_t v, int negative, int64_t min, uint64_t max) {
    if (negative && v != 0)
        return min < 0 && static_cast<int64_t>(v) >= min && static_cast<int64_t>(v) < 0;
    return v <= max;
}

// Parses once at 64 bits, then checks the range of the type before narrowing, so the casts below
// lose nothing and a refused number writes nothing.
bool ParseInteger(int type, const std::string& text, uint8_t* value) {
    LIT_CIntegerLiteral parser;
    uint64_t v = 0;
    int negative = 0;
    if (!parser.ParseValue(text, &v, &negative)) return false;
    switch (type) {
        case NUV_SINT:
            if (!InRange(v, negative, INT8_MIN, INT8_MAX)) return false;
            Put(value, static_cast<int8_t>(v));
            return true;
        case NUV_INT:
            if (!InRange(v, negative, INT16_MIN, INT16_MAX)) return false;
            Put(value, static_cast<int16_t>(v));
            return true;
        case NUV_DINT:
            if (!InRange(v, negative, INT32_MIN, INT32_MAX)) return false;
            Put(value, static_cast<int32_t>(v));
            return true;
        case NUV_LINT:
            if (!InRange(v, negative, INT64_MIN, INT64_MAX)) return false;
            Put(value, static_cast<int64_t>(v));
            return true;
        case NUV_USINT:
            if (!InRange(v, negative, 0, UINT8_MAX)) return false;
            Put(value, static_cast<uint8_t>(v));
            return true;
        case NUV_UINT:
            if (!InRange(v, negative, 0, UINT16_MAX)) return false;
            Put(value, static_cast<uint16_t>(v));
            return true;
        case NUV_UDINT:
            if (!InRange(v, negative, 0, UINT32_MAX)) return false;
            Put(value, static_cast<uint32_t>(v));
            return true;
        case NUV_ULINT:
            // The whole unsigned 64-bit range: a value with its top bit set
            // is a ULINT too, and the display shows such values.
            if (!InRange(v, negative, 0, UINT64_MAX)) return false;
            Put(value, v);
            return true;
        default:
            return false;
    }
}

// Gives -1 for a character that is no hexadecimal digit, which NUV_UnescapeString tests for.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Works on the text, not the number, so digits are cut and never rounded here. "%g" yields three
// shapes: with "E+", returned as it is in every mode; without an exponent; and with "E-", which is
// written out as a plain decimal when n is 2 to 5.
std::string NUV_FormatReal(const std::string& general, int n, bool lreal) {
    const std::string text = Upper(general);
    const bool plus = text.find("E+") != std::string::npos;
    const size_t minusAt = text.find("E-");
    if (plus && minusAt == std::string::npos) return text;
    if (minusAt == std::string::npos) {
        if (n == 0) return ExponentForm(text, lreal);
        const size_t point = text.find('.');
        if (point == std::string::npos) return text + ".0";
        // Position just after the n-th decimal: for "3.14159" and n 2 the point is at 1, keep is 4
        // and the result is "3.14".
        const size_t keep = point + static_cast<size_t>(n) + 1;
        return text.size() >= keep ? text.substr(0, keep) : text + "0";
    }
    if (n == 0) return text;
    // "%g" changes to an exponent below 0.0001, so x is at least 5 for the texts made in this
    // file. The count x - 1 further down relies on x not being 0.
    const int x = std::atoi(text.c_str() + minusAt + 2);
    const bool negative = !text.empty() && text[0] == '-';
    std::string out = negative ? "-0." : "0.";
    // The first digit lies beyond the decimals shown: 1.5E-05 with n 4 becomes "0.0000".
    if (x > n) return out + std::string(static_cast<size_t>(n), '0');
    // The leading digit lands at decimal place x.
    out += std::string(static_cast<size_t>(x - 1), '0');
    // isdigit passes over sign and point, and the limit counts the "0." or "-0." in front. 1.5E-05
    // with n 5 has four zeros already, takes the 1 and stops at "0.00001".
    for (char c : text.substr(0, minusAt))
        if (std::isdigit(static_cast<unsigned char>(c)) && out.size() < (negative ? 3u : 2u) + n)
            out += c;
    return out;
}

// Appends to `out` and does not clear it. Ends at `length` or at the first NUL, whichever comes
// first.
void NUV_EscapeString(const char* chars, size_t length, std::string& out, size_t* counter) {
    const size_t before = out.size();
    for (size_t i = 0; i < length && chars[i]; ++i) {
        const auto c = static_cast<unsigned char>(chars[i]);
        switch (c) {
            case 9:
                out += "$T";
                break;
            case 10:
                out += "$L";
                break;
            case 12:
                out += "$P";
                break;
            case 13:
                // A CR followed by LF becomes one "$N" and the LF is skipped; otherwise it would
                // be written again as "$L". The bound is tested first so that nothing past
                // `length` is read.
                if (i + 1 < length && chars[i + 1] == 10) {
                    out += "$N";
                    ++i;
                } else {
                    out += "$R";
                }
                break;
            case '"':
                out += "$\"";
                break;
            case '$':
                out += "$$";
                break;
            case '\'':
                out += "$'";
                break;
            default:
                // Other control characters become two hexadecimal digits, 27 as "$1b". Bytes from
                // 127 up pass unchanged.
                if (c < 32)
                    out += Printf("$%02x", c);
                else
                    out += static_cast<char>(c);
        }
    }
    // Counts what this call added, not what `out` held before, so a caller can sum over several
    // calls.
    if (counter) *counter += out.size() - before;
}

// The reverse of NUV_EscapeString, with letters accepted in either case. The result may be shorter
// or longer than the input: "$N" stays two characters, "$T" becomes one.
std::string NUV_UnescapeString(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$') {
            out += text[i];
            continue;
        }
        // A "$" at the very end has nothing to escape and is dropped.
        if (++i >= text.size()) break;
        const char c = text[i];
        switch (c) {
            case '"':
                out += '"';
                break;
            case '$':
                out += '$';
                break;
            case '\'':
                out += '\'';
                break;
            case 'L':
            case 'l':
                out += '\n';
                break;
            case 'N':
            case 'n':
                out += "\r\n";
                break;
            case 'P':
            case 'p':
                out += '\f';
                break;
            case 'R':
            case 'r':
                out += '\r';
                break;
            case 'T':
            case 't':
                out += '\t';
                break;
            default: {
                const int high = HexDigit(c);
                if (high < 0) break;                   // both characters dropped
                if (i + 1 >= text.size()) return out;  // a lone digit ends the text
                const int low = HexDigit(text[++i]);
                // "$41" gives 4 * 16 + 1 = 65, the letter A. If the second character is no digit,
                // the first one alone is the value and the second is used up with it.
                out += static_cast<char>(low < 0 ? high : high * 16 + low);
            }
        }
    }
    return out;
}

void NUV_FormatValue(int type, const uint8_t* v, const NUV_DisplayOptions& o, std::string& text) {
    switch (type) {
        case NUV_BOOL:
            if (v[0] <= 1) text = v[0] ? "TRUE" : "FALSE";
            return;
        case NUV_SINT: {
            // Widened with its sign to 32 bits, so hexadecimal shows a SINT of -1 as 16#FFFFFFFF
            // and not 16#FF. INT does the same; LINT uses 64 bits.
            const int32_t x = Get<int8_t>(v);
            text = Signed(x, static_cast<uint32_t>(x), o);
            return;
        }
        case NUV_INT: {
            const int32_t x = Get<int16_t>(v);
            text = Signed(x, static_cast<uint32_t>(x), o);
            return;
        }
        case NUV_DINT: {
            const int32_t x = Get<int32_t>(v);
            text = Signed(x, static_cast<uint32_t>(x), o);
            return;
        }
        case NUV_LINT: {
            const int64_t x = Get<int64_t>(v);
            text = Signed(x, static_cast<uint64_t>(x), o);
            return;
        }
        case NUV_USINT:
            text = Unsigned(v[0], o);
            return;
        case NUV_UINT:
            text = Unsigned(Get<uint16_t>(v), o);
            return;
        case NUV_UDINT:
            text = Unsigned(Get<uint32_t>(v), o);
            return;
        case NUV_ULINT:
            text = Unsigned(Get<uint64_t>(v), o);
            return;
        case NUV_TIME: {
            std::string t;
            LIT_FormatTime(Get<uint32_t>(v), t);
            text.clear();
            // The formatter may part the units with underscores; the display goes without them.
            for (char c : t)
                if (c != '_') text += c;
            return;
        }
        case NUV_DATE:
            LIT_FormatDate(Get<uint32_t>(v), text);
            return;
        case NUV_REAL:
            // "%g" keeps six significant digits, so 1234567 arrives as "1.23457e+06" and keeps its
            // exponent in every mode. LREAL goes through the same format.
            text = NUV_FormatReal(Printf("%g", static_cast<double>(Get<float>(v))), Decimals(o),
                                  false);
            return;
        case NUV_LREAL:
            text = NUV_FormatReal(Printf("%g", Get<double>(v)), Decimals(o), true);
            return;
        case NUV_STRING:
            text.clear();
            // Byte 1 is the current length and the characters start at byte 2; byte 0 is not read
            // here.
            NUV_EscapeString(reinterpret_cast<const char*>(v + 2), v[1], text);
            return;
        default:
            return;
    }
}

bool NUV_ParseValue(int type, const std::string& text, uint8_t* value) {
    switch (type) {
        case NUV_SINT:
        case NUV_DINT:
        case NUV_USINT:
        case NUV_INT:
        case NUV_UINT:
        case NUV_UDINT:
        case NUV_LINT:
        case NUV_ULINT:
            return ParseInteger(type, text, value);
        case NUV_BOOL: {
            // Letter case does not matter, so "true" is taken as well as "TRUE".
            const std::string u = Upper(text);
            if (u == "1" || u == "TRUE")
                value[0] = 1;
            else if (u == "0" || u == "FALSE")
                value[0] = 0;
            else
                return false;
            return true;
        }
        case NUV_TIME: {
            uint32_t ms = 0;
            // The parser answers with a code, not a truth value; any result but 2 is a refusal.
            // The date below is tested the same way against 12.
            if (LIT_ParseTime(text, ms) != 2) return false;
            Put(value, ms);
            return true;
        }
        case NUV_DATE: {
            int32_t seconds = 0;
            if (LIT_ParseDate(text, seconds) != 12) return false;
            Put(value, seconds);
            return true;
        }
        case NUV_REAL: {
            float f = 0;
            if (!LIT_ParseReal(text, f)) return false;
            Put(value, f);
            return true;
        }
        case NUV_LREAL: {
            double d = 0;
            if (!LIT_ParseLReal(text, d)) return false;
            Put(value, d);
            return true;
        }
        case NUV_STRING: {
            const std::string s = NUV_UnescapeString(text);
            // Checked after decoding, since an escape is longer as typed than as stored. 255 is
            // the most the single length byte can hold, and 2 + 255 + 1 = 258 bytes still fit
            // NUV_VALUE_SIZE.
            if (s.size() >= 256) return false;
            value[0] = 255;
            value[1] = static_cast<uint8_t>(s.size());
            std::memcpy(value + 2, s.data(), s.size());
            // The NUL after the characters is not counted in the length byte.
            value[2 + s.size()] = 0;
            return true;
        }
        default:
            return false;
    }
}
