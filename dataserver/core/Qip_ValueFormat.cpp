// Text forms of target values.
#include "dataserver/core/Qip_ValueFormat.h"

#include <charconv>
#include <cctype>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "dataserver/core/Qip_Trace.h"
#include "exchange/Tgx_ReqVar.h"
#include "platform/VmoSys/VmoSys.h"

namespace qip_valueformat {

// Type codes with a text form.
enum : uint32_t {
    kBool = 1,
    kSint = 2,
    kDint = 3,
    kTime = 4,
    kReal = 5,
    kUsint = 8,
    kInt = 9,
    kUint = 10,
    kUdint = 11,
    kLint = 12,
    kUlint = 13,
    kDate = 14,
    kLreal = 15,
    kByteA = 253,
    kByteB = 254,
};

constexpr uint32_t kInvalid32 = 0xFFFFFFFF;
constexpr const char* kInvalidText = "#INVALID";
constexpr uint32_t kMsPerSecond = 1000;
constexpr uint32_t kMsPerMinute = 60 * kMsPerSecond;
constexpr uint32_t kMsPerHour = 60 * kMsPerMinute;
constexpr uint32_t kMsPerDay = 24 * kMsPerHour;

// Little-endian loads and stores at any alignment.
uint64_t Load(const void* value, uint32_t size) {
    const auto* b = static_cast<const uint8_t*>(value);
    uint64_t v = 0;
    for (uint32_t i = size; i > 0; --i) v = (v << 8) | b[i - 1];
    return v;
}
void Store(void* value, uint32_t size, uint64_t v) {
    auto* b = static_cast<uint8_t*>(value);
    for (uint32_t i = 0; i < size; ++i, v >>= 8) b[i] = static_cast<uint8_t>(v);
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    char buffer[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// "<hex>(<decimal>)" of an integer value, as "%X(%d)" writes it: the form
// of every integer text, made without the printf machinery since the cache
// writes one for each changed value.
template <class Decimal>
std::string HexAndDecimal(uint64_t hex, Decimal decimal, bool minus = false) {
    char buffer[48];
    char* p = std::to_chars(buffer, buffer + 20, hex, 16).ptr;
    for (char* c = buffer; c < p; ++c)
        if (*c >= 'a') *c = static_cast<char>(*c - 'a' + 'A');
    *p++ = '(';
    if (minus) *p++ = '-';
    p = std::to_chars(p, buffer + sizeof buffer - 1, decimal).ptr;
    *p++ = ')';
    return std::string(buffer, p);
}

std::string DurationText(uint32_t v) {
    if (v == kInvalid32) return kInvalidText;
    const uint32_t hours = v / kMsPerHour;
    const uint32_t minutes = v / kMsPerMinute % 60;
    const uint32_t seconds = v / kMsPerSecond % 60;
    const uint32_t ms = v % kMsPerSecond;
    std::string text = "t#";
    if (hours != 0) text += std::to_string(hours) + "h";
    if (minutes != 0) text += std::to_string(minutes) + "m";
    if (seconds != 0 || (hours == 0 && minutes == 0 && ms == 0))
        text += std::to_string(seconds) + "s";
    if (ms != 0) text += std::to_string(ms) + "ms";
    return text;
}

std::string DateText(uint32_t seconds) {
    if (seconds == kInvalid32) return kInvalidText;
    const time_t t = seconds;
    struct tm date {};
    if (!::gmtime_r(&t, &date)) return kInvalidText;
    return Printf("d#%04d-%02d-%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
}

std::string Text(uint32_t type, const void* value) {
    const uint32_t size = TargetValueSize(type);
    const uint64_t raw = Load(value, size);
    switch (type) {
        case kBool: return raw != 0 ? "TRUE" : "FALSE";
        case kSint:
            return raw < 128 ? HexAndDecimal(raw, unsigned(raw)) : HexAndDecimal(raw, unsigned(256 - raw), true);
        case kDint: return HexAndDecimal(uint32_t(raw), int32_t(uint32_t(raw)));
        case kTime: return DurationText(uint32_t(raw));
        case kReal: {
            const uint32_t bits = uint32_t(raw);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return Printf("%#.7G", double(f));
        }
        case kUsint: return HexAndDecimal(raw, unsigned(raw));
        case kInt: {
            const int32_t widened = int16_t(uint16_t(raw));
            return HexAndDecimal(uint32_t(widened), widened);
        }
        case kUint:
        case kUdint: return HexAndDecimal(uint32_t(raw), uint32_t(raw));
        case kLint: return HexAndDecimal(raw, int64_t(raw));
        case kUlint: return HexAndDecimal(raw, raw);
        case kDate: return DateText(uint32_t(raw));
        case kLreal: {
            double d;
            std::memcpy(&d, &raw, sizeof d);
            return Printf("%#.15G", d);
        }
        case kByteA:
        case kByteB: return Printf("%u", unsigned(raw));
        default: return {};
    }
}

// Decimal numbers read as the original's 32-bit conversions did: signed
// ones saturate at the limits, unsigned ones give the limit on overflow and
// wrap a negative number.
int32_t ToLong(const char* text) {
    const long long v = std::strtoll(text, nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}
uint32_t ToULong(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    const bool negative = *text == '-';
    const unsigned long long magnitude = std::strtoull(text + (negative || *text == '+'), nullptr, 10);
    if (magnitude > UINT32_MAX) return UINT32_MAX;
    return negative ? uint32_t(0u - uint32_t(magnitude)) : uint32_t(magnitude);
}

// The text after the first "#", or nullptr when there is none.
const char* AfterHash(const char* text) {
    const char* hash = std::strchr(text, '#');
    return hash ? hash + 1 : nullptr;
}

// One component of a duration: a number of digits and "." scaled by its
// unit, rounded down to whole milliseconds. `p` moves past the component.
unsigned __int128 DurationComponent(const char*& p) {
    unsigned __int128 whole = 0;
    unsigned __int128 fraction = 0, scale = 1;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        if (whole < kInvalid32) whole = whole * 10 + unsigned(*p - '0');
    if (*p == '.') {
        for (++p; std::isdigit(static_cast<unsigned char>(*p)); ++p)
            if (scale < 1000000000000000000ull) {
                fraction = fraction * 10 + unsigned(*p - '0');
                scale *= 10;
            }
    }
    while (*p == '.' || std::isdigit(static_cast<unsigned char>(*p))) ++p;  // "1.2.3": the rest is dropped
    uint32_t unit = 1;
    const char c = char(std::tolower(static_cast<unsigned char>(*p)));
    if (c == 'm' && std::tolower(static_cast<unsigned char>(p[1])) == 's') {
        p += 2;
    } else if (c == 'd' || c == 'h' || c == 'm' || c == 's') {
        unit = c == 'd' ? kMsPerDay : c == 'h' ? kMsPerHour : c == 'm' ? kMsPerMinute : kMsPerSecond;
        ++p;
    }
    if (*p == '_') ++p;
    return whole * unit + fraction * unit / scale;
}

// The components of a duration from `p` added up into `ms`; a total beyond
// 32 bits is the invalid value. A character that starts no component ends
// the reading: gives where it ended.
const char* ReadDurationComponents(const char* p, uint32_t* ms) {
    unsigned __int128 total = 0;
    while (*p == '.' || std::isdigit(static_cast<unsigned char>(*p))) {
        total += DurationComponent(p);
        if (total > kInvalid32) total = kInvalid32;
    }
    *ms = uint32_t(total);
    return p;
}

// A duration text: the components after the first "#".
bool ParseDuration(const char* text, uint32_t* ms) {
    const char* p = AfterHash(text);
    if (!p) return false;
    ReadDurationComponents(p, ms);
    Trace(QIP_TRACE_LOW_LEVEL, "Converted to %" PRIu32 " ms\n", *ms);
    return true;
}

// A date text "year-month-day" after the first "#": its 00:00 UTC in
// seconds, or the invalid value for a date out of bounds.
bool ParseDate(const char* text, uint32_t* seconds) {
    const char* p = AfterHash(text);
    if (!p) {
        Trace(QIP_TRACE_DIALOG, "Conversion failed for DATE %s\n", text);
        return false;
    }
    const char* first = std::strchr(p, '-');
    const char* last = std::strrchr(p, '-');
    *seconds = kInvalid32;
    if (!first || first == last) return true;
    const long year = std::strtol(p, nullptr, 10);
    const long month = std::strtol(first + 1, nullptr, 10);
    const long day = std::strtol(last + 1, nullptr, 10);
    if (year < 1970 || year > 2038 || month < 1 || month > 12 || day < 1 || day > 31) return true;
    struct tm date {};
    date.tm_year = int(year) - 1900;
    date.tm_mon = int(month) - 1;
    date.tm_mday = int(day);
    *seconds = uint32_t(::timegm(&date));
    return true;
}

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
const char* SkipBlanks(const char* p) {
    while (IsBlank(*p)) ++p;
    return p;
}
// Nothing but blanks from `p` on.
bool AtEnd(const char* p) { return p && *SkipBlanks(p) == '\0'; }

// After the digits of a run of at least one digit at `p`, or nullptr.
const char* AfterDigits(const char* p, int base = 10) {
    const char* start = p;
    while (base == 16 ? std::isxdigit(static_cast<unsigned char>(*p)) != 0 : IsDigit(*p)) ++p;
    return p == start ? nullptr : p;
}

// After a decimal integer (blanks and a sign before it), or nullptr.
const char* AfterInteger(const char* p) {
    p = SkipBlanks(p);
    if (*p == '+' || *p == '-') ++p;
    return AfterDigits(p);
}

// After the unsigned number the system layer's 64-bit conversion reads
// (blanks, then "0x" and hexadecimal digits or decimal digits), or nullptr.
const char* AfterUnsigned64(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return AfterDigits(p + 2, 16);
    return AfterDigits(p);
}

// After the "#" of a literal whose prefix is `shortName` or `longName` (in
// any letter case, blanks before it), or nullptr.
const char* AfterPrefix(const char* p, const char* shortName, const char* longName) {
    p = SkipBlanks(p);
    const char* hash = std::strchr(p, '#');
    if (!hash) return nullptr;
    const size_t length = size_t(hash - p);
    for (const char* name : {shortName, longName})
        if (length == std::strlen(name) && strncasecmp(p, name, length) == 0) return hash + 1;
    return nullptr;
}

// After a duration literal whose first component has a digit, or nullptr.
const char* AfterDuration(const char* p) {
    p = AfterPrefix(p, "t", "time");
    if (!p || !(IsDigit(p[0]) || (p[0] == '.' && IsDigit(p[1])))) return nullptr;
    uint32_t ms = 0;
    return ReadDurationComponents(p, &ms);
}

// After a date literal "year-month-day" of digits, or nullptr.
const char* AfterDate(const char* p) {
    p = AfterPrefix(p, "d", "date");
    for (int part = 0; p && part < 3; ++part) {
        if (part > 0) p = *p == '-' ? p + 1 : nullptr;
        if (p) p = AfterDigits(p);
    }
    return p;
}

// Whether ParseTargetValue reads the whole of `text` (blanks around it
// aside) as a value of `type`.
bool ReadsWhole(uint32_t type, const char* text) {
    switch (type) {
        case kBool:
        case kSint:
        case kInt:
        case kDint:
        case kUsint:
        case kUint:
        case kUdint:
        case kLint: return AtEnd(AfterInteger(text));
        case kUlint: return AtEnd(AfterUnsigned64(text));
        case kReal:
        case kLreal: {
            char* end = nullptr;
            std::strtod(text, &end);
            return end != SkipBlanks(text) && AtEnd(end);
        }
        case kTime: return AtEnd(AfterDuration(text));
        case kDate: return AtEnd(AfterDate(text));
        default: return false;
    }
}

}  // namespace qip_valueformat

uint32_t TargetValueSize(uint32_t type) {
    using namespace qip_valueformat;
    type &= 0xFF;
    if (type == kByteA || type == kByteB) return 1;
    if (type == TGX_TYPE_STRING || type == 7 || type > TGX_TYPE_LAST) return 0;
    return tgx::TypeElementSize(uint8_t(type));
}

size_t FormatTargetValue(uint32_t type, const void* value, char* text, size_t textSize) {
    if (TargetValueSize(type) == 0 || !text || textSize == 0) return 0;
    const std::string s = qip_valueformat::Text(type & 0xFF, value);
    const size_t n = s.size() < textSize ? s.size() : textSize - 1;
    std::memcpy(text, s.data(), n);
    text[n] = '\0';
    return n;
}

std::string FormatTargetValue(uint32_t type, const void* value) {
    if (TargetValueSize(type) == 0) return {};
    return qip_valueformat::Text(type & 0xFF, value);
}

bool ParseTargetValue(uint32_t type, const char* text, void* value) {
    using namespace qip_valueformat;
    type &= 0xFF;
    const uint32_t size = TargetValueSize(type);
    if (size == 0 || !text || !value) return false;
    uint32_t u32 = 0;
    switch (type) {
        case kBool: Store(value, 1, uint32_t(ToLong(text)) & 1); return true;
        case kSint:
        case kInt:
        case kDint: Store(value, size, uint32_t(ToLong(text))); return true;
        case kUsint:
        case kUint:
        case kUdint: Store(value, size, ToULong(text)); return true;
        case kTime:
            if (!ParseDuration(text, &u32)) return false;
            Store(value, 4, u32);
            return true;
        case kReal: {
            const float f = float(std::strtod(text, nullptr));
            std::memcpy(&u32, &f, sizeof f);
            Store(value, 4, u32);
            return true;
        }
        case kLint: Store(value, 8, uint64_t(std::strtoll(text, nullptr, 10))); return true;
        case kUlint: Store(value, 8, dsysStrToUint64(text)); return true;
        case kDate:
            if (!ParseDate(text, &u32)) return false;
            Store(value, 4, u32);
            return true;
        case kLreal: {
            const double d = std::strtod(text, nullptr);
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof d);
            Store(value, 8, bits);
            return true;
        }
        default: return false;  // 253, 254: nothing is stored
    }
}

bool ParseWholeTargetValue(uint32_t type, const char* text, void* value) {
    using namespace qip_valueformat;
    type &= 0xFF;
    if (!text || !value || !ReadsWhole(type, text)) return false;
    return ParseTargetValue(type, text, value);
}
