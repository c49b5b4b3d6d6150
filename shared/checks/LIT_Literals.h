#pragma once
// IEC 61131-3 literals and identifiers: checkers and converters.
//
// Every operation is a pure function of its arguments (or of one small
// checker object) and reports by its result. Result codes, one range per
// literal family:
//   TIME    2 valid, 3 bad character, 4 bad prefix, 5 empty/leading "_"/no
//           digits, 6 unit order or text after "ms", 7 fraction not on the
//           last component, 8 overflow, 9 component out of range,
//           10 unknown unit, 11 unit given twice
//   DATE    12 valid, 13 bad character, 14 bad prefix, 15 bad form or date
//   STRING  17 valid, 18 no opening "'", 19 control/DEL/non-ASCII byte,
//           20 unknown "$" escape, 21 not closed, 22 too long, 23 text after
//           the closing "'"
#include <cstdint>
#include <string>
#include <vector>

// Identifier codes of LIT_CIdentifier::Check.
enum : uint16_t {
    LIT_ID_OK = 0,
    LIT_ID_BAD_FIRST = 1,
    LIT_ID_BAD_CHAR = 2,
    LIT_ID_DOUBLE_UNDERSCORE = 3,
    LIT_ID_TRAILING_UNDERSCORE = 4,
    LIT_ID_TOO_LONG = 5,
};

enum : uint16_t {
    LIT_TIME_OK = 2,
    LIT_TIME_BAD_CHAR = 3,
    LIT_TIME_BAD_PREFIX = 4,
    LIT_TIME_BAD_NUMBER = 5,
    LIT_TIME_BAD_ORDER = 6,
    LIT_TIME_BAD_FRACTION = 7,
    LIT_TIME_OVERFLOW = 8,
    LIT_TIME_OUT_OF_RANGE = 9,
    LIT_TIME_BAD_UNIT = 10,
    LIT_TIME_UNIT_TWICE = 11,
    LIT_DATE_OK = 12,
    LIT_DATE_BAD_CHAR = 13,
    LIT_DATE_BAD_PREFIX = 14,
    LIT_DATE_BAD_FORM = 15,
    LIT_STRING_OK = 17,
    LIT_STRING_NO_QUOTE = 18,
    LIT_STRING_BAD_CHAR = 19,
    LIT_STRING_BAD_ESCAPE = 20,
    LIT_STRING_NOT_CLOSED = 21,
    LIT_STRING_TOO_LONG = 22,
    LIT_STRING_TRAILING_TEXT = 23,
};

// ---------------------------------------------------------------- identifiers

class LIT_CIdentifier {
public:
    LIT_CIdentifier() = default;
    // The maximum length is clamped to 6..128.
    explicit LIT_CIdentifier(int maxLength);

    // 0 valid; 1 bad first character (or empty); 2 bad later character;
    // 3 "__"; 4 ends with "_"; 5 longer than the maximum length.
    uint16_t Check(const std::string& text) const;
    // 1 when the text is two valid identifiers joined at its first ".".
    int CheckDotted(const std::string& text) const;

    uint16_t GetMaxLength() const { return m_maxLength; }

private:
    uint16_t m_maxLength = 16;
};

// ------------------------------------------------------------------- integers

// Reader of integer literals: decimal with optional sign, "2#", "16#" and
// "8#" forms, single "_" between digits. Also the base of the real-part
// readers, which override the three value operations.
class LIT_CIntegerLiteral {
public:
    LIT_CIntegerLiteral() = default;
    virtual ~LIT_CIntegerLiteral() = default;

    virtual void ClearValue();
    virtual void NegateValue();
    // Checks the digit array against the limits of the value type and stores
    // the value; 1 or 0.
    virtual int ComputeValue();

    // 1 when the whole text is an integer literal; *negative gets 1 for a
    // literal with "-".
    int Parse(const std::string& text, int* negative = nullptr);
    // Parse, then the 64-bit value (a negative literal as two's complement).
    int ParseValue(const std::string& text, uint64_t* value = nullptr, int* negative = nullptr);
    // Parse and FitsDWord; the value as a signed 32-bit number.
    int ParseDWord(const std::string& text, int32_t* value = nullptr);

    // 1 when the digits of the last successful reading fit the unsigned
    // width (the sign is not looked at).
    int FitsByte() const;
    int FitsWord() const;
    int FitsDWord() const;

    const std::string& GetText() const { return m_text; }
    const std::string& GetDigitPart() const { return m_digitPart; }
    const std::vector<uint16_t>& GetDigits() const { return m_digits; }
    uint64_t GetValue() const { return m_value; }
    uint16_t GetBase() const { return m_base; }
    int IsNegative() const { return m_negative; }

protected:
    // Resets text, digits, base and sign and clears the value.
    void Reset();
    // Scans a digit part of the given base into the digit array (at least one
    // digit, "_" only between digits), then computes the value; 1 or 0.
    int ReadDigits(const std::string& digitPart, uint16_t base);
    // Accumulates the stored digits against a largest value and the largest
    // digit counts for bases 2, 8, 10 and 16.
    int FitsLimit(uint64_t largest, const int counts[4]) const;

    std::string m_text;
    std::string m_digitPart;
    std::vector<uint16_t> m_digits;
    uint64_t m_value = 0;
    uint16_t m_base = 0;
    int m_negative = 0;
};

// Decimal digit part of an LREAL literal, read into a double.
class LIT_CLRealPart : public LIT_CIntegerLiteral {
public:
    void ClearValue() override;
    void NegateValue() override;
    int ComputeValue() override;
    // Reads a decimal digit sequence (single "_" between digits).
    int ReadDecimal(const std::string& digits) { return ReadDigits(digits, 10); }
    double GetRealValue() const { return m_real; }

private:
    double m_real = 0.0;
};

// Decimal digit part of a REAL literal, read into a float.
class LIT_CRealPart : public LIT_CIntegerLiteral {
public:
    void ClearValue() override;
    void NegateValue() override;
    int ComputeValue() override;
    int ReadDecimal(const std::string& digits) { return ReadDigits(digits, 10); }
    float GetRealValue() const { return m_real; }

private:
    float m_real = 0.0f;
};

// ---------------------------------------------------------------------- reals

// The readers check the literal's form and range and take its value, the
// nearest REAL or LREAL to the decimal text, from the conversion below.
int LIT_ParseLReal(const std::string& text, double& value);
int LIT_IsLReal(const std::string& text);
int LIT_ParseReal(const std::string& text, float& value);
int LIT_IsReal(const std::string& text);
// The value of a decimal real text ("_" between digits and a leading "+"
// allowed), correctly rounded to the nearest float or double; 0 when the
// text is not a number read whole or its value is beyond the type. The one
// conversion of REAL and LREAL texts: every reader of them comes here.
int LIT_ConvertReal(const std::string& text, float& value);
int LIT_ConvertLReal(const std::string& text, double& value);
// 10 to the power n by repeated multiplication (or division for n < 0).
double LIT_Pow10(int n);
float LIT_Pow10f(int n);

// -------------------------------------------------------------------- strings

class LIT_CStringLiteral {
public:
    LIT_CStringLiteral() = default;
    // 0 stays 0, 512 or more gives 512.
    explicit LIT_CStringLiteral(int32_t maxLength);

    uint16_t Check(const std::string& text) const;
    int IsValid(const std::string& text) const { return Check(text) == LIT_STRING_OK; }
    // On a valid literal `out` receives the characters it stands for and the
    // result is 17; otherwise the check's code and `out` is left alone.
    uint16_t Decode(const std::string& text, std::string& out) const;

    int32_t GetMaxLength() const { return m_maxLength; }

private:
    int32_t m_maxLength = 255;
};

// The quoted literal form of a raw text; returns 17.
uint16_t LIT_EncodeString(const std::string& raw, std::string& out);

// ------------------------------------------------------------------- booleans

class LIT_CBoolWords {
public:
    LIT_CBoolWords();
    // 1 for "1", "0", "TRUE" or "FALSE" (case-sensitive).
    int IsBool(const std::string& text) const;
    // 0 when not a boolean word; otherwise `flag` gets 1 or 0 and returns 1.
    int GetBoolValue(const std::string& text, int& flag) const;

private:
    std::vector<std::string> m_words;
};

// --------------------------------------------------------------- TIME / DATE

// 2 on success with the duration in milliseconds.
uint16_t LIT_ParseTime(const std::string& text, uint32_t& milliseconds);
int LIT_IsTime(const std::string& text);
// "T#" form, for example "T#1d_1h_1m_1s_1ms"; zero gives "T#0ms".
void LIT_FormatTime(uint32_t milliseconds, std::string& out);

// 12 on success with the date as seconds since 1 January 1970 at midnight
// UTC. Dates and the seconds that stand for them never depend on the time
// zone, so a date formatted by LIT_FormatDate reads back as itself.
uint16_t LIT_ParseDate(const std::string& text, int32_t& seconds);
int LIT_IsDate(const std::string& text);
// "D#yyyy-mm-dd" of the UTC day holding `seconds`; "D#??~~??" before 1970.
void LIT_FormatDate(int64_t seconds, std::string& out);

// A date value of the target data server. The time is seconds since 1970 in
// UTC (calendar arithmetic, no time zone); -1 when invalid.
class LIT_CDate {
public:
    enum : int32_t { OK = 0, BAD_FORM = 1, BAD_DAY = 2, BAD_MONTH = 3, BAD_YEAR = 4 };

    // "year-month-day".
    explicit LIT_CDate(const std::string& text);
    // Calendar fields; the daylight-saving flag has no effect on a UTC time.
    LIT_CDate(int year, int month, int day, int hour, int minute, int second, int dst);
    virtual ~LIT_CDate() = default;

    int64_t GetTime() const { return m_time; }
    int32_t GetError() const { return m_error; }

private:
    int64_t m_time = -1;
    int32_t m_error = BAD_FORM;
};

// ---------------------------------------------------------------------- other

// 1 when the text is a constant of any kind: boolean word, TIME, integer,
// STRING (maximum 255), REAL, DATE or LREAL.
int LIT_IsConstant(const std::string& text);

// Writes a value in radix 2..36 (upper-case letters above 9) into `out` and
// returns its length; 0 (and `out` emptied) for a radix outside 2..36.
int LIT_UInt64ToText(uint64_t value, std::string& out, int radix);
int LIT_Int64ToText(int64_t value, std::string& out, int radix);
