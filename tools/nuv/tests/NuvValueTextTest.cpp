/*
 * Checks the conversion between a value's raw bytes and its text in both directions. The format
 * test puts a native number or a string into a zeroed buffer and compares the text the formatter
 * makes of it. The parse tests go the other way: text is parsed into a buffer, and a table-driven
 * check reads the result back through the same formatter, so a wrong parse and a wrong format both
 * show there. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/nuv/NUV_ValueText.h"

namespace {

struct Value {
    uint8_t bytes[NUV_VALUE_SIZE] = {};
    // The argument's type decides how many bytes are filled, so the cases spell out uint8_t{1} or
    // int16_t{-2}; a plain 1 would fill the four bytes of an int. The bytes after the value stay
    // zero.
    template <typename T>
    explicit Value(T v) {
        std::memcpy(bytes, &v, sizeof v);
    }
    // Needed because the constructor template suppresses the implicit default one, and String()
    // starts from an empty buffer.
    Value() = default;
};

// Builds the string layout by hand: 255, the length, then the characters. "A\tB" becomes 255, 3,
// 'A', 9, 'B'. The text must fit both the one-byte length and the room after the first two bytes.
Value String(const std::string& s) {
    Value v;
    v.bytes[0] = 255;
    v.bytes[1] = static_cast<uint8_t>(s.size());
    std::memcpy(v.bytes + 2, s.data(), s.size());
    return v;
}

// With decimal 0 integers come out in hexadecimal; realMode is the number of decimals of a real,
// or 99 for the exponent form.
std::string Text(int type, const Value& v, int decimal = 1, int realMode = 99) {
    // A marker that survives when the formatter leaves its output alone, as the cases for BOOL
    // byte 2, BLOCK and code 16 expect.
    std::string text = "(as before)";
    NUV_FormatValue(type, v.bytes, NUV_DisplayOptions{decimal, realMode}, text);
    return text;
}

// Some expected texts worked out: TIME counts milliseconds, so 90061001 is 86400000 + 3600000 +
// 60000 + 1000 + 1, one of each unit. DATE counts seconds from 1970-01-01, so 86400 is the next
// day. In the string case CR and LF together give the single $N.
TEST(NuvValueText, FormatsEveryType) {
    const struct {
        const char* what;
        int type;
        Value value;
        int decimal, realMode;
        const char* text;
    } cases[] = {
        {"BOOL true", NUV_BOOL, Value(uint8_t{1}), 1, 99, "TRUE"},
        {"BOOL false", NUV_BOOL, Value(uint8_t{0}), 1, 99, "FALSE"},
        {"BOOL byte 2 keeps the text", NUV_BOOL, Value(uint8_t{2}), 1, 99, "(as before)"},
        {"SINT -1 hex widens its sign", NUV_SINT, Value(int8_t{-1}), 0, 99, "16#FFFFFFFF"},
        {"SINT -128 hex", NUV_SINT, Value(int8_t{-128}), 0, 99, "16#FFFFFF80"},
        {"SINT decimal", NUV_SINT, Value(int8_t{-5}), 1, 99, "-5"},
        {"USINT decimal", NUV_USINT, Value(uint8_t{200}), 1, 99, "200"},
        {"USINT hex", NUV_USINT, Value(uint8_t{200}), 0, 99, "16#C8"},
        {"INT hex widens its sign", NUV_INT, Value(int16_t{-2}), 0, 99, "16#FFFFFFFE"},
        {"DINT hex", NUV_DINT, Value(int32_t{255}), 0, 99, "16#FF"},
        {"UDINT", NUV_UDINT, Value(uint32_t{4000000000u}), 1, 99, "4000000000"},
        {"LINT", NUV_LINT, Value(int64_t{-9000000000}), 1, 99, "-9000000000"},
        {"ULINT max", NUV_ULINT, Value(UINT64_MAX), 1, 99, "18446744073709551615"},
        {"ULINT hex", NUV_ULINT, Value(UINT64_MAX), 0, 99, "16#FFFFFFFFFFFFFFFF"},
        {"REAL two decimals cut", NUV_REAL, Value(123.456f), 1, 2, "123.45"},
        {"REAL exponent form", NUV_REAL, Value(123.456f), 1, 99, "1.234560E+2"},
        {"REAL half in exponent form", NUV_REAL, Value(0.5f), 1, 99, "0.500000E+0"},
        // Scaled by the double 0.1 and stored back, a step at a time.
        {"REAL scaled in double, up", NUV_REAL, Value(68.66f), 1, 99, "6.866000E+1"},
        {"REAL scaled in double, down", NUV_REAL, Value(64.006f), 1, 99, "6.400599E+1"},
        {"REAL negative, its sign counted", NUV_REAL, Value(-123.456f), 1, 99, "-0.123456E+3"},
        {"REAL 2.0 three decimals", NUV_REAL, Value(2.0f), 1, 3, "2.0"},
        {"REAL 1.5 four decimals", NUV_REAL, Value(1.5f), 1, 4, "1.50"},
        {"REAL small two decimals", NUV_REAL, Value(1.5e-7f), 1, 2, "0.00"},
        {"REAL small exponent", NUV_REAL, Value(1.5e-7f), 1, 99, "1.5E-07"},
        {"REAL large in every mode", NUV_REAL, Value(1e10f), 1, 3, "1E+10"},
        {"REAL at its last decimal", NUV_REAL, Value(1.5e-5f), 1, 5, "0.00001"},
        {"LREAL", NUV_LREAL, Value(-2.25), 1, 2, "-2.25"},
        {"TIME without underscores", NUV_TIME, Value(uint32_t{90061001}), 1, 99, "T#1d1h1m1s1ms"},
        {"DATE", NUV_DATE, Value(uint32_t{86400}), 1, 99, "D#1970-01-02"},
        {"STRING with a tab", NUV_STRING, String("A\tB"), 1, 99, "A$TB"},
        {"STRING controls and quotes", NUV_STRING, String(std::string("\x01\r\n$'\"\x0b", 7)), 1,
         99, "$01$N$$$'$\"$0b"},
        {"BLOCK has no text", NUV_BLOCK, Value(uint8_t{1}), 1, 99, "(as before)"},
        {"unknown code", 16, Value(uint8_t{1}), 1, 99, "(as before)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.type, c.value, c.decimal, c.realMode), c.text) << c.what;
}

// The range is checked on the number, not on its bit pattern: 16#7F is 127 and fits SINT, while
// 16#FFFFFFFF is 4294967295 and does not, although the formatter writes -1 that way.
TEST(NuvValueText, ParsesWithinEachTypesRange) {
    const struct {
        int type;
        const char* text;
        // Both the expected return value and whether the buffer may change.
        bool stored;
        const char* shown;  // the value's decimal text after the parse
    } cases[] = {
        {NUV_SINT, "16#7F", true, "127"},
        {NUV_SINT, "-129", false, ""},
        {NUV_SINT, "16#FFFFFFFF", false, ""},  // the hexadecimal text of -1
        {NUV_SINT, "-128", true, "-128"},
        {NUV_USINT, "-1", false, ""},
        {NUV_INT, "-32768", true, "-32768"},
        {NUV_UINT, "65536", false, ""},
        {NUV_DINT, "2#1111", true, "15"},
        {NUV_DINT, "2147483648", false, ""},
        {NUV_UDINT, "4294967295", true, "4294967295"},
        {NUV_LINT, "-9223372036854775808", true, "-9223372036854775808"},
        {NUV_LINT, "9223372036854775808", false, ""},
        {NUV_ULINT, "18446744073709551615", true, "18446744073709551615"},
        {NUV_ULINT, "16#FFFFFFFFFFFFFFFF", true, "18446744073709551615"},
        {NUV_ULINT, "-1", false, ""},
        {NUV_BOOL, "true", true, "TRUE"},
        {NUV_BOOL, "0", true, "FALSE"},
        {NUV_BOOL, "yes", false, ""},
        {NUV_TIME, "T#1s", true, "T#1s"},
        {NUV_TIME, "1s", false, ""},
        {NUV_DATE, "D#1970-01-02", true, "D#1970-01-02"},
        {NUV_REAL, "1.5", true, "1.50"},
        {NUV_REAL, "abc", false, ""},
        {NUV_LREAL, "2.25", true, "2.25"},
        {NUV_STRING, "A$TB", true, "A$TB"},
        {NUV_STRING, "$0a", true, "$L"},
        {NUV_STRING, "$4G", true, "$04"},
        {NUV_BLOCK, "1", false, ""},
    };
    for (const auto& c : cases) {
        // A nonzero pattern in the first eight bytes makes a write by a refused parse visible.
        // After an accepted one it also leaves stray bytes behind a short value, which the
        // formatter must not read.
        Value v(uint64_t{0x5A5A5A5A5A5A5A5Au});
        const Value before = v;
        EXPECT_EQ(NUV_ParseValue(c.type, c.text, v.bytes), c.stored) << c.type << " " << c.text;
        if (c.stored)
            EXPECT_EQ(Text(c.type, v, 1, 2), c.shown) << c.text;
        else
            EXPECT_EQ(std::memcmp(v.bytes, before.bytes, NUV_VALUE_SIZE), 0) << c.text;
    }
}

TEST(NuvValueText, StringsRoundTripAndTooLongIsRefused) {
    Value v;
    ASSERT_TRUE(NUV_ParseValue(NUV_STRING, "A$TB", v.bytes));
    EXPECT_EQ(v.bytes[0], 255);
    EXPECT_EQ(v.bytes[1], 3);
    // The comparison runs to the first zero byte, so the byte after the three characters must be
    // zero as well.
    EXPECT_STREQ(reinterpret_cast<const char*>(v.bytes + 2), "A\tB");
    // 256 characters are one more than the length byte can count.
    EXPECT_FALSE(NUV_ParseValue(NUV_STRING, std::string(256, 'x'), v.bytes));
    EXPECT_EQ(NUV_UnescapeString("a$"), "a");
    // A single hexadecimal digit at the very end gives nothing, whereas "$4G" in the table above
    // gives the character 4 and loses the G.
    EXPECT_EQ(NUV_UnescapeString("$4"), "");
    EXPECT_EQ(NUV_UnescapeString("$zq"), "q");
}

}  // namespace
