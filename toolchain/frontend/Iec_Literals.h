#pragma once
// Literal readers of the IEC text front end: TIME literals, and the checker
// that tells integers, reals, strings and durations apart and gives their
// normalised texts; date literals.
//
// Takes: one literal token. Leaves: a status or a yes/no answer with the
// normalised value text; nothing is reported here, the callers report.
// Needs before: nothing.
#include <cstdint>
#include <string>

// Status of the TIME literal reader.
enum : uint16_t {
    IEC_TIME_OK = 2,
    IEC_TIME_BAD_CHAR = 3,
    IEC_TIME_BAD_PREFIX = 4,
    IEC_TIME_BAD_NUMBER = 5,
    IEC_TIME_BAD_ORDER = 6,
    IEC_TIME_BAD_FRACTION = 7,
    IEC_TIME_OVERFLOW = 8,
    IEC_TIME_OUT_OF_RANGE = 9,
    IEC_TIME_BAD_UNIT = 10,
    IEC_TIME_UNIT_TWICE = 11,
};

// Reads a duration literal ("T#1h_30m", "TIME#2.5s") into milliseconds
// (0 to 4294967295); the milliseconds are valid only with IEC_TIME_OK.
uint16_t IEC_ReadTimeLiteral(const std::string& text, uint32_t& milliseconds);

// The literal checker of the IL scanner and the ST compiler.
class IecLiteralChecker {
public:
    enum Kind { INTEGER = 1, REAL = 2 };
    // Longest token the checker reads.
    static constexpr size_t MAX_TOKEN = 257;

    // True for an integer or real literal; kind and normalised text set. A
    // decimal integer is normalised as its signed value ("-5"), a based one
    // (2#, 8#, 16#) as its unsigned 32-bit value.
    bool CheckNumber(const std::string& text, int& kind, std::string& out);
    // True for a string literal; out is the text unchanged.
    bool CheckString(const std::string& text, std::string& out) const;
    // True for a valid duration; out is its milliseconds as an unsigned
    // 32-bit decimal number.
    bool CheckDuration(const std::string& text, std::string& out) const;

private:
    bool Integer(std::string& out);
    bool Real(std::string& out);
    // A digit sequence of a base at the current position, copied to m_digits.
    bool Digits(int base);
    bool DecimalSigned();

    std::string m_text;
    size_t m_pos = 0;
    std::string m_digits;
};

// Date literals "year-month-day".
class IecDateLiteral {
public:
    enum : int32_t { OK = 0, BAD_FORM = 1, BAD_DAY = 2, BAD_MONTH = 3, BAD_YEAR = 4 };
    // The status; `value` gets the seconds of the date's 00:00 UTC since
    // 1970-01-01, -1 unless the status is OK. Dates whose seconds do not fit
    // a signed 32-bit value are refused as BAD_YEAR.
    int32_t ParseDate(const std::string& text, int64_t& value) const;
};
