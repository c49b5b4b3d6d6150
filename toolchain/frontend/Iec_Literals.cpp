/*
 * Turns one literal token into a value or a status. The duration reader walks its text once from
 * left to right and adds up whole milliseconds, component by component. The number checks share a
 * position and a digit buffer: the integer form is tried first, the real form second, and each
 * resets both before it reads. Dates become seconds through a day count that uses no time zone and
 * no calendar of the C library.
 */
#include "toolchain/frontend/Iec_Literals.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

// ---------------------------------------------------------------- TIME

enum Unit { DAYS, HOURS, MINUTES, SECONDS, MILLIS, NO_UNIT };

// Fractions are converted without floating point. Their digits are weighted into a number f,
// starting at `scale`, and ms / (scale / 10) is what 100 steps of f are worth. So `scale` / 10 has
// to divide `ms`: for minutes 60000 / 10000 gives 6.
struct UnitInfo {
    uint64_t ms;
    uint64_t limit;  // of a component other than the first
    uint64_t scale;  // weight of the first fraction digit
};
// Indexed by Unit, so the rows keep the order of the enum. From hours on, a limit is one
// millisecond less than the next larger unit: 3599999 for minutes, just under an hour.
const UnitInfo kUnits[] = {
    {86400000, UINT64_MAX, 1000000}, {3600000, 86399999, 1000000}, {60000, 3599999, 100000},
    {1000, 59999, 10000},            {1, 999, 10},
};

bool IsTimeChar(char c) {
    if (std::isdigit(static_cast<unsigned char>(c))) return true;
    switch (std::toupper(static_cast<unsigned char>(c))) {
    case '#': case '.': case '_': case 'D': case 'E': case 'H': case 'I': case 'M': case 'S': case 'T': return true;
    default: return false;
    }
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

uint16_t IEC_ReadTimeLiteral(const std::string& text, uint32_t& milliseconds) {
    for (char c : text)
        if (!IsTimeChar(c)) return IEC_TIME_BAD_CHAR;
    const size_t hash = text.find('#');
    if (hash == std::string::npos) return IEC_TIME_BAD_NUMBER;
    const std::string prefix = text.substr(0, hash + 1);
    if (prefix != "TIME#" && prefix != "time#" && prefix != "T#" && prefix != "t#") return IEC_TIME_BAD_PREFIX;
    const size_t n = text.size();
    size_t p = hash + 1;
    if (p >= n) return IEC_TIME_BAD_NUMBER;

    // What is left of the 32-bit range after the components read so far. A part is tested against
    // it before it is added, so the final cast of `total` loses nothing.
    uint64_t capacity = UINT32_MAX;
    uint64_t total = 0;
    int last = -1;
    bool seen[NO_UNIT] = {};
    bool fractionBefore = false;
    bool first = true;
    while (p < n) {
        // One underscore may stand between components. A second one, or one at the end as in
        // "T#1h_", leaves no digit to read and gives IEC_TIME_BAD_NUMBER.
        if (text[p] == '_') {
            if (first) return IEC_TIME_BAD_NUMBER;
            ++p;
        }
        const size_t wholeStart = p;
        uint64_t whole = 0;
        bool wholeOverflow = false;
        while (p < n && IsDigit(text[p])) {
            whole = whole * 10 + static_cast<uint64_t>(text[p++] - '0');
            // Pinned just above the 32-bit range, so that a long run of digits cannot wrap the
            // 64-bit value. The overflow is answered once the unit has been checked.
            if (whole > UINT32_MAX) wholeOverflow = true, whole = UINT32_MAX + 1ull;
        }
        if (p == wholeStart) return IEC_TIME_BAD_NUMBER;
        std::string fraction;
        bool hasFraction = false;
        if (p < n && text[p] == '.') {
            const size_t start = ++p;
            while (p < n && IsDigit(text[p])) ++p;
            if (p == start) return IEC_TIME_BAD_NUMBER;
            fraction = text.substr(start, p - start);
            hasFraction = true;
        }
        if (p >= n) return IEC_TIME_BAD_UNIT;
        Unit unit = NO_UNIT;
        switch (text[p]) {
        case 'd': case 'D': unit = DAYS, ++p; break;
        case 'h': case 'H': unit = HOURS, ++p; break;
        case 's': case 'S': unit = SECONDS, ++p; break;
        case 'm':
        case 'M':
            if (p + 1 < n && text[p + 1] == (text[p] == 'm' ? 's' : 'S')) {
                unit = MILLIS, p += 2;
            } else {
                unit = MINUTES, ++p;
                if (p < n && !IsDigit(text[p]) && text[p] != '_') return IEC_TIME_BAD_UNIT;
            }
            break;
        default: return IEC_TIME_BAD_UNIT;
        }
        // Repetition is tested before order: "T#1h1h" gives IEC_TIME_UNIT_TWICE, "T#1m1h"
        // IEC_TIME_BAD_ORDER. Only the last component may have a fraction, which shows when
        // another one follows: "T#1.5h30m" is refused at the 30m.
        if (seen[unit]) return IEC_TIME_UNIT_TWICE;
        seen[unit] = true;
        if (unit <= last) return IEC_TIME_BAD_ORDER;
        if (fractionBefore) return IEC_TIME_BAD_FRACTION;
        if (unit == MILLIS && p < n) return IEC_TIME_BAD_ORDER;
        last = unit;
        fractionBefore = hasFraction;

        const UnitInfo& u = kUnits[unit];
        if (wholeOverflow || whole > capacity || whole * u.ms > capacity) return IEC_TIME_OVERFLOW;
        uint64_t part = whole * u.ms;
        uint64_t roundUp = 0;
        if (hasFraction) {
            uint64_t f = 0;
            uint64_t weight = u.scale;
            for (char c : fraction) {
                if (weight == 0) break;
                f += static_cast<uint64_t>(c - '0') * weight;
                weight /= 10;
            }
            const uint64_t c = u.ms / (u.scale / 10);
            // For "1.2345s" f is 23450 and c is 1, which adds 234 ms. The remainder of 50 is half
            // a millisecond and rounds up, giving 1235 ms.
            part += c * (f / 100) + (c * (f % 100)) / 100;
            roundUp = (c * (f % 100)) % 100 >= 50 ? 1 : 0;
        }
        // The limit applies before rounding: in "T#1m59.9999s" the seconds are 59999, pass, and
        // then round to 60000. The first component has no such limit, so "T#90m" is valid and
        // "T#1h60m" is not.
        if (!first && part > u.limit) return IEC_TIME_OUT_OF_RANGE;
        part += roundUp;
        if (part > capacity) return IEC_TIME_OVERFLOW;
        capacity -= part;
        total += part;
        first = false;
    }
    milliseconds = static_cast<uint32_t>(total);
    return IEC_TIME_OK;
}

// ---------------------------------------------------------------- numbers and strings

namespace {

int DigitValue(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0' < base ? c - '0' : -1;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// An underscore is taken only between two digits and is not copied: "1_000" leaves "1000", "1__0"
// fails. The digits are appended, which lets Real build its whole text in one buffer. On success
// the position is behind the sequence, and the callers test whether the token ended there.
bool IecLiteralChecker::Digits(int base) {
    if (m_pos >= m_text.size() || DigitValue(m_text[m_pos], base) < 0) return false;
    while (m_pos < m_text.size()) {
        const char c = m_text[m_pos];
        if (DigitValue(c, base) >= 0) {
            m_digits += c;
            ++m_pos;
        } else if (c == '_') {
            if (m_pos + 1 >= m_text.size() || DigitValue(m_text[m_pos + 1], base) < 0) return false;
            ++m_pos;
        } else {
            break;
        }
    }
    return true;
}

bool IecLiteralChecker::DecimalSigned() {
    if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) m_digits += m_text[m_pos++];
    return Digits(10);
}

// One form has to consume the whole token. A decimal above 2147483647 is refused at once; values
// from there to 4294967295 need a based form, such as "16#FFFFFFFF".
bool IecLiteralChecker::Integer(std::string& out) {
    m_pos = 0;
    m_digits.clear();
    if (DecimalSigned() && m_pos == m_text.size()) {
        errno = 0;
        const long long v = std::strtoll(m_digits.c_str(), nullptr, 10);
        if (errno != 0 || v < -2147483647LL || v > 2147483647LL) return false;
        // A decimal literal keeps its sign: "-1" is -1, the same value that
        // the constant of every type it is declared in holds.
        out = std::to_string(v);
        return true;
    }
    uint32_t value = 0;
    bool ok = false;
    static const struct {
        const char* prefix;
        int base;
    } kBased[] = {{"2#", 2}, {"8#", 8}, {"16#", 16}};
    for (const auto& form : kBased) {
        if (ok) break;
        const std::string prefix = form.prefix;
        if (m_text.compare(0, prefix.size(), prefix) != 0) continue;
        m_pos = prefix.size();
        m_digits.clear();
        if (!Digits(form.base) || m_pos != m_text.size()) continue;
        errno = 0;
        const unsigned long long v = std::strtoull(m_digits.c_str(), nullptr, form.base);
        if (errno == 0 && v <= UINT32_MAX) value = static_cast<uint32_t>(v), ok = true;
    }
    if (ok) out = std::to_string(value);
    return ok;
}

// Keeps the digits as written instead of converting them, without underscores and with E as the
// exponent mark: "1_0.5F3" becomes "10.5E3". "1." is accepted, but an exponent needs a digit after
// the point.
bool IecLiteralChecker::Real(std::string& out) {
    m_pos = 0;
    m_digits.clear();
    if (!DecimalSigned()) return false;
    const std::string integerPart = m_digits;
    if (m_pos >= m_text.size() || m_text[m_pos] != '.') return false;
    m_digits += m_text[m_pos++];
    int exponent = 0;
    if (m_pos < m_text.size()) {
        if (!Digits(10)) return false;
        if (m_pos < m_text.size() && (m_text[m_pos] == 'E' || m_text[m_pos] == 'F')) {
            ++m_pos;
            m_digits += 'E';
            const size_t start = m_digits.size();
            if (!DecimalSigned()) return false;
            exponent = std::atoi(m_digits.c_str() + start + (m_digits[start] == '+' || m_digits[start] == '-'));
        }
    }
    int significant = 0;
    bool leading = true;
    for (char c : integerPart) {
        if (!IsDigit(c)) continue;
        if (leading && c == '0') continue;
        leading = false;
        ++significant;
    }
    // Leading zeros do not count: "1234.5E33" gives 4 + 33 = 37 and passes, "1234.5E34" gives 38
    // and fails.
    if (significant + exponent >= 38) return false;
    out = m_digits;
    return true;
}

bool IecLiteralChecker::CheckNumber(const std::string& text, int& kind, std::string& out) {
    if (text.size() > MAX_TOKEN) return false;
    m_text = text;
    if (Integer(out)) {
        kind = INTEGER;
        return true;
    }
    if (Real(out)) {
        kind = REAL;
        return true;
    }
    return false;
}

// `count` is the number of source characters between the quotes, so "$N" counts 2 and "$0A" counts
// 3. The limit of 255 plus the two quotes is MAX_TOKEN. An escaped quote is stepped over and does
// not end the string.
bool IecLiteralChecker::CheckString(const std::string& text, std::string& out) const {
    if (text.size() > MAX_TOKEN || text.empty() || text[0] != '\'') return false;
    size_t count = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'') {
            if (count > 255) return false;
            out = text;
            return true;
        }
        if (c == '$') {
            if (i + 1 >= text.size()) return false;
            const char e = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
            if (i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                i += 2, count += 3;
                continue;
            }
            if (e != '$' && e != '\'' && e != 'L' && e != 'N' && e != 'P' && e != 'R' && e != 'T') return false;
            ++i, count += 2;
            continue;
        }
        ++count;
    }
    return false;
}

bool IecLiteralChecker::CheckDuration(const std::string& text, std::string& out) const {
    uint32_t ms = 0;
    if (IEC_ReadTimeLiteral(text, ms) != IEC_TIME_OK) return false;
    // The whole unsigned range: a duration above 2147483647 ms stays positive.
    out = std::to_string(ms);
    return true;
}

// ---------------------------------------------------------------- dates

namespace {

// Years are counted from March, which puts the leap day at the end of a year, and grouped in eras
// of 400 years with 146097 days. For 1970-01-01 the era is 4: 584388 days plus 135080 inside the
// era, less 719468, is day 0.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

int32_t IecDateLiteral::ParseDate(const std::string& text, int64_t& value) const {
    value = -1;
    const size_t first = text.find('-');
    const size_t last = text.rfind('-');
    if (first == std::string::npos || first == last) return BAD_FORM;
    const long year = std::atol(text.substr(0, first).c_str());
    const long month = std::atol(text.substr(first + 1, last - first - 1).c_str());
    const long day = std::atol(text.substr(last + 1).c_str());
    if (day < 1 || day > 31) return BAD_DAY;
    if (month < 1 || month > 12) return BAD_MONTH;
    if (year < 1970 || year > 2038) return BAD_YEAR;
    const int64_t seconds = DaysFromCivil(year, month, day) * 86400;
    // The year test alone lets all of 2038 through. 2038-01-19 is day 24855, which is 2147472000
    // seconds and fits; the next day does not.
    if (seconds > INT32_MAX) return BAD_YEAR;
    value = seconds;
    return OK;
}
