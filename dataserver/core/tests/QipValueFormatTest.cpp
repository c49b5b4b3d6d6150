/*
 * Checks the conversion between target values, held as little-endian bytes, and their text in both
 * directions. Tables pair a type number and a text with the expected value, and small helpers turn
 * a uint64_t into stored bytes and back. Two ways of parsing are told apart: ParseTargetValue
 * takes what it can read from the start of a text, while ParseWholeTargetValue refuses a text with
 * anything left over. Buffers are filled with a known pattern before a parse that may be refused,
 * so a stray write shows. Parsing can trace, hence the output captures.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dataserver/core/Qip_ValueFormat.h"
#include "dataserver/core/tests/QipTestOutput.h"

namespace qip_valueformat_test {

// The stored bytes of a value, little-endian.
std::vector<uint8_t> Bytes(uint64_t v, uint32_t size) {
    // The lowest byte goes first and bits beyond the size are dropped: 0xFFFE in two bytes becomes
    // FE FF.
    std::vector<uint8_t> b(size);
    for (uint32_t i = 0; i < size; ++i, v >>= 8) b[i] = uint8_t(v);
    return b;
}

// Undoes Bytes by starting at the last, most significant byte: FE FF gives 0xFF, then 0xFFFE. It
// holds eight bytes at most; with more, the top ones would be shifted out.
uint64_t Value(const std::vector<uint8_t>& b) {
    uint64_t v = 0;
    for (size_t i = b.size(); i > 0; --i) v = (v << 8) | b[i - 1];
    return v;
}

// The temporary byte vector lives until the end of the return expression, so its pointer stays
// valid for the whole call.
std::string Format(uint32_t type, uint64_t v) {
    return FormatTargetValue(type, Bytes(v, TargetValueSize(type)).data());
}

TEST(QipValueFormat, FormatsEachType) {
    struct Case {
        uint32_t type;
        uint64_t value;
        const char* text;
    };
    // Integers print as hex with the decimal in brackets. Type 9 is widened with its sign first,
    // so 0xFFFE gives FFFFFFFE(-2), while type 10 keeps FFFE(65534). Durations leave out zero
    // parts: 61001 ms is 60000 + 1000 + 1, thus t#1m1s1ms. Dates count seconds from 1970:
    // 951782400 / 86400 is day 11016, the leap day of 2000.
    const Case cases[] = {
        {1, 0, "FALSE"},
        {1, 0x02, "TRUE"},
        {2, 0x05, "5(5)"},
        {2, 0x80, "80(-128)"},
        {2, 0xFF, "FF(-1)"},
        {3, 0xFFFFFFFF, "FFFFFFFF(-1)"},
        {3, 255, "FF(255)"},
        {4, 0, "t#0s"},
        {4, 1500, "t#1s500ms"},
        {4, 61001, "t#1m1s1ms"},
        {4, 60000, "t#1m"},
        {4, 3600000, "t#1h"},
        {4, 3600001, "t#1h1ms"},
        {4, 0xFFFFFFFF, "#INVALID"},
        {8, 0xFF, "FF(255)"},
        {9, 0xFFFE, "FFFFFFFE(-2)"},
        {9, 0x7FFF, "7FFF(32767)"},
        {10, 0xFFFE, "FFFE(65534)"},
        {11, 0xFFFFFFFE, "FFFFFFFE(4294967294)"},
        {12, 0x8000000000000000ull, "8000000000000000(-9223372036854775808)"},
        {12, 26, "1A(26)"},
        {13, 0xFFFFFFFFFFFFFFFFull, "FFFFFFFFFFFFFFFF(18446744073709551615)"},
        {14, 0, "d#1970-01-01"},
        {14, 951782400, "d#2000-02-29"},
        {14, 0xFFFFFFFF, "#INVALID"},
        {253, 0xC8, "200"},
        {254, 7, "7"},
        {0x105, 0x3FC00000, "1.500000"},  // only the low 8 bits of the type count
    };
    for (const Case& c : cases) EXPECT_EQ(Format(c.type, c.value), c.text) << c.type << " " << c.value;

    // The value is given as the bit pattern of a double; memcpy copies it without breaking the
    // aliasing rules a pointer cast would.
    double d = 0.1;
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof d);
    EXPECT_EQ(Format(15, bits), "0.100000000000000");
}

TEST(QipValueFormat, LongestTextFitsAndShortBufferIsCut) {
    // One byte more than the longest text, for the terminator. The text here has 16 hex digits, 20
    // characters of decimal and two brackets, 38 in all.
    char text[QIP_VALUE_TEXT_MAX + 1];
    const auto v = Bytes(0x8000000000000000ull, 8);
    EXPECT_EQ(FormatTargetValue(12, v.data(), text, sizeof text), QIP_VALUE_TEXT_MAX);
    char small[5];
    // Five bytes hold four characters and the terminator; the result counts what was written, not
    // what the full text needs.
    EXPECT_EQ(FormatTargetValue(12, v.data(), small, sizeof small), 4u);
    EXPECT_STREQ(small, "8000");
}

TEST(QipValueFormat, TypesWithoutTextWriteAndStoreNothing) {
    for (uint32_t type : {0u, 6u, 7u, 16u, 252u, 255u}) {
        char text[8] = "keep";
        const uint8_t value[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_EQ(FormatTargetValue(type, value, text, sizeof text), 0u) << type;
        // The old text survives whole, so not even a terminator was written.
        EXPECT_STREQ(text, "keep");
        uint8_t stored[8] = {};
        EXPECT_FALSE(ParseTargetValue(type, "12", stored)) << type;
        EXPECT_EQ(Value({stored, stored + 8}), 0u);
    }
    // Type 253 can be formatted but not parsed, and the refusal leaves the byte alone.
    uint8_t b = 9;
    EXPECT_FALSE(ParseTargetValue(253, "12", &b));
    EXPECT_EQ(b, 9);
}

TEST(QipValueFormat, ParsesEachType) {
    struct Case {
        uint32_t type;
        const char* text;
        uint64_t stored;
    };
    // Out-of-range numbers differ by type: type 3 stops at 0x7FFFFFFF, while types 2 and 10 keep
    // the low bits, so 300 becomes 44 and 70000 becomes 4464. Type 1 takes the lowest bit, hence
    // "2" stores 0. In a duration a last number without a unit counts as milliseconds: 3600000 +
    // 1800000 + 15000 + 5 is 5415005. 50 days are 4320000000 ms, too many for 32 bits, and store
    // the invalid value.
    const Case cases[] = {
        {1, "3", 1},
        {1, "2", 0},
        {2, "-128", 0x80},
        {2, "  300xyz", 300 & 0xFF},
        {3, "-2", 0xFFFFFFFE},
        {3, "99999999999", 0x7FFFFFFF},
        {8, "255", 0xFF},
        {9, "-2", 0xFFFE},
        {10, "70000", 70000 & 0xFFFF},
        {11, "4294967295", 0xFFFFFFFF},
        {11, "-1", 0xFFFFFFFF},
        {12, "-2", 0xFFFFFFFFFFFFFFFEull},
        {13, "18446744073709551615", 0xFFFFFFFFFFFFFFFFull},
        {4, "t#1m", 60000},
        {4, "t#1h30m", 5400000},
        {4, "T#2.5s", 2500},
        {4, "t#1ms", 1},
        {4, "T#1MS", 1},
        {4, "t#1d", 86400000},
        {4, "t#1h_30m_15s_5", 5415005},
        {4, "t#4.35s", 4350},  // no rounding error of binary fractions
        {4, "t#0.0015s", 1},
        {4, "t#1s?5s", 1000},  // an unknown character ends the text
        {4, "t#50d", 0xFFFFFFFF},
        {14, "d#1970-01-01", 0},
        {14, "D#2000-02-29", 951782400},
        {14, "d#2039-01-01", 0xFFFFFFFF},
        {14, "d#1969-12-31", 0xFFFFFFFF},
        {14, "d#2000-13-01", 0xFFFFFFFF},
        {14, "d#2000-01", 0xFFFFFFFF},
    };
    qip_testing::CapturedOutput quiet;
    for (const Case& c : cases) {
        // Filled with 0xAA so that a byte the parser fails to write spoils the comparison.
        std::vector<uint8_t> stored(TargetValueSize(c.type), 0xAA);
        EXPECT_TRUE(ParseTargetValue(c.type, c.text, stored.data())) << c.text;
        EXPECT_EQ(Value(stored), c.stored) << c.type << " " << c.text;
    }
}

// A text the value does not fill whole is refused and stores nothing: the
// leading number of "16#FF" is 16, of "12abc" 12, of "TRUE" none at all.
TEST(QipValueFormat, WholeTextsOnlyAreWritten) {
    struct Case {
        uint32_t type;
        const char* text;
        bool whole;
        uint64_t stored;  // when whole
    };
    // Blanks around a number are accepted, but not inside it, as "5 6" shows. Type 13 reads a 0x
    // prefix yet needs a digit after it, and refuses a minus sign. "t#1s?5s", which
    // ParseTargetValue reads as 1000, is refused here.
    const Case cases[] = {
        {1, "1", true, 1},
        {1, " 0 ", true, 0},
        {1, "TRUE", false, 0},
        {1, "1x", false, 0},
        {2, "-128", true, 0x80},
        {2, "16#FF", false, 0},
        {9, "+300", true, 300},
        {9, "3e2", false, 0},
        {3, "  -2  ", true, 0xFFFFFFFE},
        {3, "12abc", false, 0},
        {3, "", false, 0},
        {3, "-", false, 0},
        {8, "255", true, 0xFF},
        {8, "2#1010", false, 0},
        {10, "65535", true, 0xFFFF},
        {10, "8#17", false, 0},
        {11, "3000000000", true, 3000000000u},
        {11, "16#FF", false, 0},
        {11, "FF", false, 0},
        {11, "1.5", false, 0},
        {12, "-9223372036854775808", true, 0x8000000000000000ull},
        {12, "5 6", false, 0},
        {13, "18446744073709551615", true, 0xFFFFFFFFFFFFFFFFull},
        {13, "0xFF", true, 0xFF},
        {13, "0x", false, 0},
        {13, "-1", false, 0},
        {13, "16#FF", false, 0},
        {5, "1.5", true, 0x3FC00000},
        {5, "-2.5e1", true, 0xC1C80000},
        {5, "1,5", false, 0},
        {5, "1.5.", false, 0},
        {5, "abc", false, 0},
        {15, "0.25", true, 0x3FD0000000000000ull},
        {15, "16#FF", false, 0},
        {4, "t#1h30m", true, 5400000},
        {4, "TIME#2.5s", true, 2500},
        {4, "T#1h_30m_15s_5", true, 5415005},
        {4, "t#1s?5s", false, 0},
        {4, "t#", false, 0},
        {4, "1500", false, 0},
        {4, "16#FF", false, 0},
        {4, "x#5s", false, 0},
        {14, "d#2000-02-29", true, 951782400},
        {14, "DATE#2039-01-01", true, 0xFFFFFFFF},  // out of bounds: the invalid date, as it is read
        {14, "d#2000-01", false, 0},
        {14, "d#2000-01-01x", false, 0},
        {14, "#INVALID", false, 0},
    };
    qip_testing::CapturedOutput quiet;
    for (const Case& c : cases) {
        std::vector<uint8_t> stored(TargetValueSize(c.type), 0xAA);
        EXPECT_EQ(ParseWholeTargetValue(c.type, c.text, stored.data()), c.whole) << c.type << " " << c.text;
        // A refusal must leave the 0xAA fill in every byte, so a value is not half written before
        // the rest of the text is found bad.
        if (c.whole)
            EXPECT_EQ(Value(stored), c.stored) << c.type << " " << c.text;
        else
            EXPECT_EQ(stored, std::vector<uint8_t>(stored.size(), 0xAA)) << c.type << " " << c.text;
    }
    for (uint32_t type : {0u, 6u, 7u, 253u}) {
        uint8_t stored[8] = {};
        EXPECT_FALSE(ParseWholeTargetValue(type, "12", stored)) << type;
    }
}

TEST(QipValueFormat, FloatsAndDatesGoRoundTrip) {
    qip_testing::CapturedOutput quiet;
    // Eight bytes for the double, the widest type used here; each parse overwrites the bytes that
    // the next format reads.
    uint8_t v[8];
    ASSERT_TRUE(ParseTargetValue(5, "1.5", v));
    EXPECT_EQ(FormatTargetValue(5, v), "1.500000");
    ASSERT_TRUE(ParseTargetValue(15, "-2.25e3", v));
    // Fifteen significant digits: the four of 2250 leave eleven after the point, whereas 0.1 shows
    // fifteen there.
    EXPECT_EQ(FormatTargetValue(15, v), "-2250.00000000000");
    // The last two are the edges of the accepted range: the day after 2038-12-31 and the day
    // before 1970-01-01 parse to the invalid date.
    for (const char* date : {"d#2000-01-01", "d#2038-12-31", "d#1970-01-01"}) {
        ASSERT_TRUE(ParseTargetValue(14, date, v));
        EXPECT_EQ(FormatTargetValue(14, v), date);
    }
    ASSERT_TRUE(ParseTargetValue(4, "t#1m", v));
    EXPECT_EQ(FormatTargetValue(4, v), "t#1m");
}

TEST(QipValueFormat, TextsWithoutHashAreTracedOrIgnored) {
    qip_testing::CapturedOutput out(0xFF);
    uint8_t v[4] = {1, 2, 3, 4};
    EXPECT_FALSE(ParseTargetValue(14, "2000-01-01", v));
    EXPECT_FALSE(ParseTargetValue(4, "1s", v));
    // The bytes 1, 2, 3, 4 read as little-endian, so neither refused text has touched the buffer.
    EXPECT_EQ(Value({v, v + 4}), 0x04030201u);
    EXPECT_EQ(out.Count("Conversion failed for DATE 2000-01-01\n"), 1);
    ASSERT_TRUE(ParseTargetValue(4, "t#2s", v));
    // Counts over all three parses: exactly one of their lines carries the low-level prefix.
    EXPECT_EQ(out.Count(">LOW"), 1);
    EXPECT_EQ(out.Count("Converted to 2000 ms\n"), 1);
}

}  // namespace qip_valueformat_test
