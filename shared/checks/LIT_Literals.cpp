#include "shared/checks/LIT_Literals.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

bool IsDecDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Value of a digit in the given base, or -1.
int DigitValue(char c, uint16_t base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return (v >= 0 && v < base) ? v : -1;
}

int HexValue(char c) { return DigitValue(c, 16); }

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::string_view(text).substr(0, prefix.size()) == prefix;
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}

// Days from 1 January 1970 to the given proleptic Gregorian date (month
// 1..12); pure calendar arithmetic, no time zone involved.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;                                  // [0, 399]
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;          // [0, 146096]
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

bool IsLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (m == 2 && IsLeapYear(y)) ? 29 : kDays[m - 1];
}

// Reads a number the way atoi does: leading blanks, optional sign, digits up
// to the first other character; saturates instead of overflowing.
int64_t ReadLeadingInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' ||
                            s[i] == '\v' || s[i] == '\f'))
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    int64_t v = 0;
    for (; i < s.size() && IsDecDigit(s[i]); ++i) {
        if (v < INT64_C(1000000000000)) v = v * 10 + (s[i] - '0');
    }
    return neg ? -v : v;
}

// Digit counts in base 2, 8, 10 and 16.
int CountIndex(uint16_t base) {
    switch (base) {
    case 2: return 0;
    case 8: return 1;
    case 10: return 2;
    default: return 3;
    }
}

}  // namespace

// ---------------------------------------------------------------- identifiers

LIT_CIdentifier::LIT_CIdentifier(int maxLength) {
    if (maxLength <= 6)
        m_maxLength = 6;
    else if (maxLength >= 128)
        m_maxLength = 128;
    else
        m_maxLength = static_cast<uint16_t>(maxLength);
}

uint16_t LIT_CIdentifier::Check(const std::string& text) const {
    if (text.empty()) return LIT_ID_BAD_FIRST;
    bool pending;
    if (IsAsciiLetter(text[0]))
        pending = false;
    else if (text[0] == '_')
        pending = true;
    else
        return LIT_ID_BAD_FIRST;
    const size_t limit = std::min<size_t>(text.size(), m_maxLength);
    for (size_t i = 1; i < limit; ++i) {
        const char c = text[i];
        if (c == '_') {
            if (pending) return LIT_ID_DOUBLE_UNDERSCORE;
            pending = true;
        } else if (IsAsciiLetter(c) || IsDecDigit(c)) {
            pending = false;
        } else {
            return LIT_ID_BAD_CHAR;
        }
    }
    if (text.size() > m_maxLength) return LIT_ID_TOO_LONG;
    if (pending) return LIT_ID_TRAILING_UNDERSCORE;
    return LIT_ID_OK;
}

int LIT_CIdentifier::CheckDotted(const std::string& text) const {
    const size_t dot = text.find('.');
    if (dot == std::string::npos) return 0;
    return Check(text.substr(0, dot)) == LIT_ID_OK && Check(text.substr(dot + 1)) == LIT_ID_OK;
}

// ------------------------------------------------------------------- integers

void LIT_CIntegerLiteral::ClearValue() { m_value = 0; }

void LIT_CIntegerLiteral::NegateValue() { m_value = 0 - m_value; }

int LIT_CIntegerLiteral::ComputeValue() {
    static const int kCounts[4] = {64, 22, 20, 16};
    const uint64_t largest = m_negative ? (UINT64_C(1) << 63) : UINT64_MAX;
    const size_t count = static_cast<size_t>(kCounts[CountIndex(m_base)]);
    ClearValue();
    if (m_digits.size() > count) return 0;
    // A full-width octal or decimal number can only start with 0 or 1.
    if (m_digits.size() == count && (m_base == 8 || m_base == 10) && m_digits[0] > 1) return 0;
    uint64_t value = 0;
    for (uint16_t d : m_digits) {
        if (value > (largest - d) / m_base) return 0;
        value = value * m_base + d;
    }
    m_value = value;
    return 1;
}

void LIT_CIntegerLiteral::Reset() {
    m_text.clear();
    m_digitPart.clear();
    m_digits.clear();
    m_base = 0;
    m_negative = 0;
    ClearValue();
}

int LIT_CIntegerLiteral::ReadDigits(const std::string& digitPart, uint16_t base) {
    m_digitPart = digitPart;
    m_digits.clear();
    m_base = base;
    ClearValue();
    bool lastWasDigit = false;
    for (size_t i = 0; i < digitPart.size(); ++i) {
        const int v = DigitValue(digitPart[i], base);
        if (v >= 0) {
            m_digits.push_back(static_cast<uint16_t>(v));
            lastWasDigit = true;
        } else if (digitPart[i] == '_' && lastWasDigit && i + 1 < digitPart.size() &&
                   DigitValue(digitPart[i + 1], base) >= 0) {
            lastWasDigit = false;
        } else {
            return 0;
        }
    }
    if (m_digits.empty()) return 0;
    return ComputeValue();
}

int LIT_CIntegerLiteral::Parse(const std::string& text, int* negative) {
    Reset();
    m_text = text;
    int ok = 0;
    // Decimal, the only form with a sign.
    if (!text.empty() && (text[0] == '+' || text[0] == '-' || IsDecDigit(text[0]))) {
        const bool signed_ = text[0] == '+' || text[0] == '-';
        m_negative = text[0] == '-';
        if (ReadDigits(text.substr(signed_ ? 1 : 0), 10)) {
            if (m_negative) NegateValue();
            ok = 1;
        }
    }
    static const struct {
        const char* prefix;
        uint16_t base;
    } kBased[] = {{"2#", 2}, {"16#", 16}, {"8#", 8}};
    for (const auto& form : kBased) {
        if (ok) break;
        if (!StartsWith(text, form.prefix)) continue;
        m_negative = 0;
        ok = ReadDigits(text.substr(std::string_view(form.prefix).size()), form.base);
    }
    if (!ok) {
        Reset();
        m_text = text;
    }
    if (negative) *negative = ok ? m_negative : 0;
    return ok;
}

int LIT_CIntegerLiteral::ParseValue(const std::string& text, uint64_t* value, int* negative) {
    const int ok = Parse(text, negative);
    if (ok && value) *value = m_value;
    return ok;
}

int LIT_CIntegerLiteral::ParseDWord(const std::string& text, int32_t* value) {
    if (!Parse(text) || !FitsDWord()) return 0;
    // The low 32 bits of the two's complement value: negative after "-".
    if (value) *value = static_cast<int32_t>(static_cast<uint32_t>(m_value));
    return 1;
}

int LIT_CIntegerLiteral::FitsLimit(uint64_t largest, const int counts[4]) const {
    if (m_digits.empty() || m_base == 0) return 0;
    if (m_digits.size() > static_cast<size_t>(counts[CountIndex(m_base)])) return 0;
    uint64_t value = 0;
    for (uint16_t d : m_digits) {
        if (value > (largest - d) / m_base) return 0;
        value = value * m_base + d;
    }
    return 1;
}

int LIT_CIntegerLiteral::FitsByte() const {
    static const int kCounts[4] = {8, 3, 3, 2};
    return FitsLimit(255, kCounts);
}

int LIT_CIntegerLiteral::FitsWord() const {
    static const int kCounts[4] = {16, 6, 5, 4};
    return FitsLimit(65535, kCounts);
}

int LIT_CIntegerLiteral::FitsDWord() const {
    static const int kCounts[4] = {32, 11, 10, 8};
    return FitsLimit(4294967295u, kCounts);
}

// ---------------------------------------------------------------- real parts

void LIT_CLRealPart::ClearValue() { m_real = 0.0; }
void LIT_CLRealPart::NegateValue() { m_real = -m_real; }

int LIT_CLRealPart::ComputeValue() {
    ClearValue();
    if (m_digits.size() > 308) return 0;
    if (m_digits.size() == 308 && m_digits[0] > 1) return 0;
    double v = 0.0;
    for (uint16_t d : m_digits) {
        if (v > 1e307) return 0;
        v = v * 10.0 + d;
    }
    m_real = v;
    return 1;
}

void LIT_CRealPart::ClearValue() { m_real = 0.0f; }
void LIT_CRealPart::NegateValue() { m_real = -m_real; }

int LIT_CRealPart::ComputeValue() {
    ClearValue();
    if (m_digits.size() > 38) return 0;
    if (m_digits.size() == 38 && m_digits[0] > 1) return 0;
    float v = 0.0f;
    for (uint16_t d : m_digits) {
        if (v > 1e37f) return 0;
        v = v * 10.0f + static_cast<float>(d);
    }
    m_real = v;
    return 1;
}

// ---------------------------------------------------------------------- reals

double LIT_Pow10(int n) {
    double v = 1.0;
    for (int i = 0; i < n; ++i) v *= 10.0;
    for (int i = 0; i > n; --i) v /= 10.0;
    return v;
}

float LIT_Pow10f(int n) {
    float v = 1.0f;
    for (int i = 0; i < n; ++i) v *= 10.0f;
    for (int i = 0; i > n; --i) v /= 10.0f;
    return v;
}

namespace {

struct RealParts {
    bool negative = false;
    std::string integer;
    std::string fraction;
    std::string exponent;  // with its sign
    bool hasExponent = false;
};

// Splits "[+-]int.frac[(e|E)[+-]exp]"; the digit sequences are checked by
// their readers.
bool SplitReal(const std::string& text, RealParts& parts) {
    const size_t dot = text.find('.');
    if (dot == std::string::npos) return false;
    std::string head = text.substr(0, dot);
    if (!head.empty() && (head[0] == '+' || head[0] == '-')) {
        parts.negative = head[0] == '-';
        head.erase(0, 1);
    }
    const std::string rest = text.substr(dot + 1);
    const size_t e = rest.find_first_of("eE");
    parts.integer = head;
    parts.fraction = rest.substr(0, e);
    if (e != std::string::npos) {
        parts.hasExponent = true;
        parts.exponent = rest.substr(e + 1);
    }
    return !parts.integer.empty() && !parts.fraction.empty() &&
           (!parts.hasExponent || !parts.exponent.empty());
}

// Reads a signed decimal exponent within -limit..limit.
bool ReadExponent(const RealParts& parts, int limit, int& exponent) {
    exponent = 0;
    if (!parts.hasExponent) return true;
    // Only the decimal form: no based integers in an exponent.
    if (parts.exponent.find('#') != std::string::npos) return false;
    LIT_CIntegerLiteral reader;
    int negative = 0;
    uint64_t value = 0;
    if (!reader.ParseValue(parts.exponent, &value, &negative)) return false;
    const uint64_t magnitude = negative ? 0 - value : value;
    if (magnitude > static_cast<uint64_t>(limit)) return false;
    exponent = negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
    return true;
}

}  // namespace

namespace {

// The value of a decimal real text without its digit separators and leading
// plus, correctly rounded to the nearest value of T; false when the text is
// not read whole or its value is beyond T.
template <class T>
int ConvertRealText(const std::string& text, T& value) {
    std::string plain;
    plain.reserve(text.size());
    for (char c : text)
        if (c != '_') plain += c;
    if (!plain.empty() && plain[0] == '+') plain.erase(0, 1);
    const char* end = plain.data() + plain.size();
    T parsed{};
    auto result = std::from_chars(plain.data(), end, parsed);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small for T: the nearest value is a zero (of the literal's
        // sign); too large: no value.
        long double wide = 0;
        result = std::from_chars(plain.data(), end, wide);
        if (result.ec != std::errc() || !(std::fabs(wide) < 1)) return 0;
        parsed = static_cast<T>(wide);
    }
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed)) return 0;
    value = parsed;
    return 1;
}

}  // namespace

int LIT_ConvertReal(const std::string& text, float& value) { return ConvertRealText(text, value); }
int LIT_ConvertLReal(const std::string& text, double& value) { return ConvertRealText(text, value); }

int LIT_ParseLReal(const std::string& text, double& value) {
    RealParts parts;
    if (!SplitReal(text, parts)) return 0;
    LIT_CLRealPart integer, fraction;
    if (!integer.ReadDecimal(parts.integer)) return 0;
    if (!fraction.ReadDecimal(parts.fraction)) return 0;
    int exponent = 0;
    if (!ReadExponent(parts, 308, exponent)) return 0;
    return LIT_ConvertLReal(text, value);
}

int LIT_IsLReal(const std::string& text) {
    double v;
    return LIT_ParseLReal(text, v);
}

int LIT_ParseReal(const std::string& text, float& value) {
    RealParts parts;
    if (!SplitReal(text, parts)) return 0;
    LIT_CRealPart integer, fraction;
    if (!integer.ReadDecimal(parts.integer)) return 0;
    if (!fraction.ReadDecimal(parts.fraction)) return 0;
    int exponent = 0;
    if (!ReadExponent(parts, 37, exponent)) return 0;
    // A mantissa near 1e38 with a large exponent overflows the float: such a
    // literal has no REAL value and is refused.
    return LIT_ConvertReal(text, value);
}

int LIT_IsReal(const std::string& text) {
    float v;
    return LIT_ParseReal(text, v);
}

// -------------------------------------------------------------------- strings

namespace {

constexpr std::string_view kLetterEscapes = "$'LlNnPpRrTt";

// Walks the characters between the quotes. `emit` receives each character the
// literal stands for (only when decoding).
template <typename Emit>
uint16_t ScanString(const std::string& text, int32_t maxLength, Emit&& emit) {
    if (text.empty() || text[0] != '\'') return LIT_STRING_NO_QUOTE;
    size_t i = 1;
    int64_t length = 0;
    bool closed = false;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\'') {
            closed = true;
            break;
        }
        if (c < 32 || c >= 127) return LIT_STRING_BAD_CHAR;
        if (c != '$') {
            emit(static_cast<char>(c));
            ++i;
            ++length;
            continue;
        }
        if (i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            emit(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 3;
            length += 3;
            continue;
        }
        if (i + 1 < text.size() && kLetterEscapes.find(text[i + 1]) != std::string_view::npos) {
            switch (text[i + 1]) {
            case '$': emit('$'); break;
            case '\'': emit('\''); break;
            case 'L': case 'l': emit('\n'); break;
            case 'N': case 'n': emit('\r'); emit('\n'); break;
            case 'P': case 'p': emit('\f'); break;
            case 'R': case 'r': emit('\r'); break;
            default: emit('\t'); break;  // T, t
            }
            i += 2;
            length += 2;
            continue;
        }
        return LIT_STRING_BAD_ESCAPE;
    }
    if (!closed) return LIT_STRING_NOT_CLOSED;
    if (i + 1 != text.size()) return LIT_STRING_TRAILING_TEXT;
    if (length > maxLength) return LIT_STRING_TOO_LONG;
    return LIT_STRING_OK;
}

}  // namespace

LIT_CStringLiteral::LIT_CStringLiteral(int32_t maxLength)
    : m_maxLength(maxLength >= 512 ? 512 : maxLength) {}

uint16_t LIT_CStringLiteral::Check(const std::string& text) const {
    return ScanString(text, m_maxLength, [](char) {});
}

uint16_t LIT_CStringLiteral::Decode(const std::string& text, std::string& out) const {
    std::string decoded;
    const uint16_t code = ScanString(text, m_maxLength, [&](char c) { decoded += c; });
    if (code == LIT_STRING_OK) out = std::move(decoded);
    return code;
}

uint16_t LIT_EncodeString(const std::string& raw, std::string& out) {
    static const char kHex[] = "0123456789abcdef";
    out.assign(1, '\'');
    for (char ch : raw) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 32 || c >= 127) {
            out += '$';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else if (c == '$') {
            out += "$$";
        } else if (c == '\'') {
            out += "$'";
        } else {
            out += ch;
        }
    }
    out += '\'';
    return LIT_STRING_OK;
}

// ------------------------------------------------------------------- booleans

LIT_CBoolWords::LIT_CBoolWords() : m_words{"1", "0", "TRUE", "FALSE"} {}

int LIT_CBoolWords::IsBool(const std::string& text) const {
    for (const auto& w : m_words)
        if (w == text) return 1;
    return 0;
}

int LIT_CBoolWords::GetBoolValue(const std::string& text, int& flag) const {
    for (size_t i = 0; i < m_words.size(); ++i) {
        if (m_words[i] == text) {
            flag = (i % 2 == 0) ? 1 : 0;  // entries 0 and 2 mean true
            return 1;
        }
    }
    return 0;
}

// ----------------------------------------------------------------------- TIME

namespace {

enum TimeUnit { kDays = 0, kHours, kMinutes, kSeconds, kMillis };
constexpr uint64_t kUnitMs[5] = {86400000, 3600000, 60000, 1000, 1};
// Weight of the first fraction digit, in units of 1/100 of the result step.
constexpr uint64_t kFractionScale[5] = {1000000, 1000000, 100000, 10000, 10};
// Largest milliseconds of a component that is not the first (days: none).
constexpr uint64_t kComponentLimit[5] = {UINT64_MAX, 86399999, 3599999, 59999, 999};

struct TimeComponent {
    TimeUnit unit;
    std::string whole;
    std::string fraction;
    bool hasFraction;
};

bool IsTimeChar(char c) {
    return IsDecDigit(c) || std::string_view("TIMEtime#dDhHsS._").find(c) != std::string_view::npos;
}

}  // namespace

uint16_t LIT_ParseTime(const std::string& text, uint32_t& milliseconds) {
    for (char c : text)
        if (!IsTimeChar(c)) return LIT_TIME_BAD_CHAR;

    // The prefix is "TIME#" (or "time#") as a whole: a text whose first four
    // letters read "TIME" but whose "#" comes later ("TIMEd#1s") is refused
    // as a wrong prefix rather than read from that "#".
    size_t p;
    if (StartsWith(text, "TIME#") || StartsWith(text, "time#"))
        p = 5;
    else if (StartsWith(text, "T#") || StartsWith(text, "t#"))
        p = 2;
    else
        return LIT_TIME_BAD_PREFIX;

    const size_t n = text.size();
    if (p >= n) return LIT_TIME_BAD_NUMBER;

    std::vector<TimeComponent> components;
    bool seen[5] = {};
    while (p < n) {
        if (text[p] == '_') {
            if (components.empty()) return LIT_TIME_BAD_NUMBER;
            ++p;
        }
        const size_t wholeStart = p;
        while (p < n && IsDecDigit(text[p])) ++p;
        if (p == wholeStart) return LIT_TIME_BAD_NUMBER;
        TimeComponent comp{kDays, text.substr(wholeStart, p - wholeStart), "", false};
        if (p < n && text[p] == '.') {
            const size_t fracStart = ++p;
            while (p < n && IsDecDigit(text[p])) ++p;
            if (p == fracStart) return LIT_TIME_BAD_NUMBER;
            comp.fraction = text.substr(fracStart, p - fracStart);
            comp.hasFraction = true;
        }
        if (p >= n) return LIT_TIME_BAD_UNIT;
        const char u = text[p];
        switch (u) {
        case 'd': case 'D': comp.unit = kDays; ++p; break;
        case 'h': case 'H': comp.unit = kHours; ++p; break;
        case 's': case 'S': comp.unit = kSeconds; ++p; break;
        case 'm':
        case 'M': {
            // "ms" and "MS": both letters in the same case.
            const char s = (u == 'm') ? 's' : 'S';
            if (p + 1 < n && text[p + 1] == s) {
                comp.unit = kMillis;
                p += 2;
            } else {
                comp.unit = kMinutes;
                ++p;
                if (p < n && !IsDecDigit(text[p]) && text[p] != '_') return LIT_TIME_BAD_UNIT;
            }
            break;
        }
        default: return LIT_TIME_BAD_UNIT;
        }
        if (seen[comp.unit]) return LIT_TIME_UNIT_TWICE;
        seen[comp.unit] = true;
        if (comp.unit == kMillis && p < n) return LIT_TIME_BAD_ORDER;
        components.push_back(std::move(comp));
    }

    for (size_t i = 1; i < components.size(); ++i)
        if (components[i].unit <= components[i - 1].unit) return LIT_TIME_BAD_ORDER;
    for (size_t i = 0; i + 1 < components.size(); ++i)
        if (components[i].hasFraction) return LIT_TIME_BAD_FRACTION;

    uint64_t total = 0;
    for (size_t i = 0; i < components.size(); ++i) {
        const TimeComponent& c = components[i];
        uint64_t whole = 0;
        for (char ch : c.whole) {
            whole = whole * 10 + static_cast<uint64_t>(ch - '0');
            if (whole > UINT32_MAX) return LIT_TIME_OVERFLOW;
        }
        uint64_t ms = whole * kUnitMs[c.unit];
        if (c.hasFraction) {
            const uint64_t scale = kFractionScale[c.unit];
            uint64_t f = 0;
            uint64_t weight = scale;
            for (char ch : c.fraction) {
                if (weight == 0) break;  // further digits are ignored
                f += static_cast<uint64_t>(ch - '0') * weight;
                weight /= 10;
            }
            const uint64_t k = kUnitMs[c.unit] / (scale / 10);
            const uint64_t low = (f % 100) * k;
            ms += (f / 100) * k + low / 100 + ((low % 100) >= 50 ? 1 : 0);
        }
        if (i > 0 && ms > kComponentLimit[c.unit]) return LIT_TIME_OUT_OF_RANGE;
        total += ms;
    }
    if (total > UINT32_MAX) return LIT_TIME_OVERFLOW;
    milliseconds = static_cast<uint32_t>(total);
    return LIT_TIME_OK;
}

int LIT_IsTime(const std::string& text) {
    uint32_t ms;
    return LIT_ParseTime(text, ms) == LIT_TIME_OK;
}

void LIT_FormatTime(uint32_t milliseconds, std::string& out) {
    const uint32_t days = milliseconds / 86400000u;
    uint32_t rest = milliseconds % 86400000u;
    const uint32_t hours = rest / 3600000u;
    rest %= 3600000u;
    const uint32_t minutes = rest / 60000u;
    rest %= 60000u;
    const uint32_t seconds = rest / 1000u;
    const uint32_t millis = rest % 1000u;
    out = "T#";
    bool any = false;
    auto part = [&](uint32_t v, const char* unit) {
        if (any) out += '_';
        out += std::to_string(v);
        out += unit;
        any = true;
    };
    if (days) part(days, "d");
    if (hours) part(hours, "h");
    if (minutes) part(minutes, "m");
    if (seconds) part(seconds, "s");
    if (millis || !any) part(millis, "ms");
}

// ----------------------------------------------------------------------- DATE

uint16_t LIT_ParseDate(const std::string& text, int32_t& seconds) {
    for (char c : text)
        if (!IsDecDigit(c) && std::string_view("DATEdate#-").find(c) == std::string_view::npos)
            return LIT_DATE_BAD_CHAR;
    size_t start;
    if (StartsWithNoCase(text, "DATE#"))
        start = 5;
    else if (StartsWithNoCase(text, "D#"))
        start = 2;
    else
        return LIT_DATE_BAD_PREFIX;

    const std::string body = text.substr(start);
    if (body.size() < 8 || body.size() > 10) return LIT_DATE_BAD_FORM;
    size_t dash1 = std::string::npos, dash2 = std::string::npos;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '-') {
            if (dash1 == std::string::npos)
                dash1 = i;
            else if (dash2 == std::string::npos)
                dash2 = i;
            else
                return LIT_DATE_BAD_FORM;
        } else if (!IsDecDigit(body[i])) {
            return LIT_DATE_BAD_FORM;
        }
    }
    if (dash2 == std::string::npos || dash1 == 0 || dash2 < dash1 + 2 || dash2 + 1 >= body.size())
        return LIT_DATE_BAD_FORM;
    // The year is every digit before the first dash, so "19990-1-1" is no
    // date of 1999.
    const int64_t year = ReadLeadingInt(std::string_view(body).substr(0, dash1));
    const int64_t month = ReadLeadingInt(std::string_view(body).substr(dash1 + 1, dash2 - dash1 - 1));
    const int64_t day = ReadLeadingInt(std::string_view(body).substr(dash2 + 1));
    if (year < 1900 || year > 2038 || month < 1 || month > 12 || day < 1 || day > 31)
        return LIT_DATE_BAD_FORM;
    if (day > DaysInMonth(year, static_cast<int>(month))) return LIT_DATE_BAD_FORM;
    const int64_t secs = DaysFromCivil(year, month, day) * 86400;
    if (secs < 0 || secs > INT32_MAX) return LIT_DATE_BAD_FORM;
    seconds = static_cast<int32_t>(secs);
    return LIT_DATE_OK;
}

int LIT_IsDate(const std::string& text) {
    int32_t s;
    return LIT_ParseDate(text, s) == LIT_DATE_OK;
}

void LIT_FormatDate(int64_t seconds, std::string& out) {
    if (seconds < 0) {
        out = "D#??~~??";
        return;
    }
    int y, m, d;
    CivilFromDays(seconds / 86400, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "D#%04i-%02i-%02i", y, m, d);
    out = buf;
}

LIT_CDate::LIT_CDate(const std::string& text) {
    const size_t first = text.find('-');
    const size_t last = text.rfind('-');
    if (first == std::string::npos || first == last) {
        m_error = BAD_FORM;
        return;
    }
    const std::string_view view(text);
    const int64_t year = ReadLeadingInt(view.substr(0, first));
    const int64_t month = ReadLeadingInt(view.substr(first + 1, last - first - 1));
    const int64_t day = ReadLeadingInt(view.substr(last + 1));
    if (day < 1 || day > 31) {
        m_error = BAD_DAY;
        return;
    }
    if (month < 1 || month > 12) {
        m_error = BAD_MONTH;
        return;
    }
    if (year < 1970 || year > 2038) {
        m_error = BAD_YEAR;
        return;
    }
    // A day the month does not have (30 February) is refused rather than
    // rolled over into the next month.
    if (day > DaysInMonth(year, static_cast<int>(month))) {
        m_error = BAD_DAY;
        return;
    }
    m_time = DaysFromCivil(year, month, day) * 86400;
    m_error = OK;
}

LIT_CDate::LIT_CDate(int year, int month, int day, int hour, int minute, int second, int /*dst*/) {
    // Months outside 1..12 roll over into the neighbouring years, days and
    // times of day into the neighbouring days, as a calendar would.
    int64_t y = year;
    int64_t m = static_cast<int64_t>(month) - 1;
    y += (m >= 0 ? m : m - 11) / 12;
    m = ((m % 12) + 12) % 12 + 1;
    m_time = (DaysFromCivil(y, m, 1) + day - 1) * 86400 + static_cast<int64_t>(hour) * 3600 +
             static_cast<int64_t>(minute) * 60 + second;
    m_error = OK;
}

// ---------------------------------------------------------------------- other

int LIT_IsConstant(const std::string& text) {
    if (LIT_CBoolWords().IsBool(text)) return 1;
    if (LIT_IsTime(text)) return 1;
    if (LIT_CIntegerLiteral().Parse(text)) return 1;
    if (LIT_CStringLiteral().IsValid(text)) return 1;
    if (LIT_IsReal(text)) return 1;
    if (LIT_IsDate(text)) return 1;
    if (LIT_IsLReal(text)) return 1;
    return 0;
}

int LIT_UInt64ToText(uint64_t value, std::string& out, int radix) {
    out.clear();
    if (radix < 2 || radix > 36) return 0;
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    do {
        out.insert(out.begin(), kDigits[value % static_cast<uint64_t>(radix)]);
        value /= static_cast<uint64_t>(radix);
    } while (value != 0);
    return static_cast<int>(out.size());
}

int LIT_Int64ToText(int64_t value, std::string& out, int radix) {
    const bool negative = value < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (!LIT_UInt64ToText(magnitude, out, radix)) return 0;
    if (negative) out.insert(out.begin(), '-');
    return static_cast<int>(out.size());
}
