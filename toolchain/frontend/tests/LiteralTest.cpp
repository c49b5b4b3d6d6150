// Literal readers of the text front end.
#include "toolchain/frontend/Iec_Literals.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeLiteralTest, ValuesAndStatuses) {
    struct Case {
        const char* text;
        uint16_t status;
        uint32_t ms;
    };
    // The table fixes rounding as well as the statuses: 1.5ms gives 2 and 1.49ms gives 1, while
    // 1.25d is 30 hours, 108000000 ms. The top of the range is exact, since 49d_17h_2m_47s_295ms
    // adds up to 4294967295, the largest uint32_t, and one millisecond more gives status 8.
    const Case cases[] = {
        {"T#1h_30m", 2, 5400000},
        {"t#90m", 2, 5400000},
        {"T#1h90m", 9, 0},
        {"T#1.5ms", 2, 2},
        {"T#1.49ms", 2, 1},
        {"T#0.5s", 2, 500},
        {"T#1s_500ms", 2, 1500},
        {"T#500ms1s", 6, 0},
        {"T#1s1s", 11, 0},
        {"T#1m1h", 6, 0},
        {"T#1.5h30m", 7, 0},
        {"T#_1s", 5, 0},
        {"T#1s__500ms", 5, 0},
        {"T#", 5, 0},
        {"T#1_2s", 10, 0},
        {"T#1e", 10, 0},
        {"T#1mS", 10, 0},
        {"T#1x", 3, 0},
        {"Time#1s", 4, 0},
        {"TIME#49d_17h_2m_47s_295ms", 2, 4294967295u},
        {"TIME#49d_17h_2m_47s_296ms", 8, 0},
        {"T#4294967296ms", 8, 0},
        {"T#1.25d", 2, 108000000},
    };
    for (const Case& c : cases) {
        uint32_t ms = 0;
        EXPECT_EQ(IEC_ReadTimeLiteral(c.text, ms), c.status) << c.text;
        // The 0 in the ms column of the refused rows is a filler. The value is compared on
        // IEC_TIME_OK alone, so nothing is fixed here about what a refused literal leaves in ms.
        if (c.status == IEC_TIME_OK) {
            EXPECT_EQ(ms, c.ms) << c.text;
        }
    }
}

TEST(TimeLiteralTest, DurationsAboveTheSignedRangeStayPositive) {
    IecLiteralChecker checker;
    std::string out;
    EXPECT_TRUE(checker.CheckDuration("TIME#49d_17h_2m_47s_295ms", out));
    EXPECT_EQ(out, "4294967295");
    // These parts add up to 2147483648 ms, one above the largest int32_t. Text made through a
    // signed 32-bit value would read -2147483648.
    EXPECT_TRUE(checker.CheckDuration("T#24d_20h_31m_23s_648ms", out));
    EXPECT_EQ(out, "2147483648");
    EXPECT_FALSE(checker.CheckDuration("T#1x", out));
}

TEST(LiteralCheckerTest, Numbers) {
    struct Case {
        const char* text;
        int kind;  // 0 refused
        const char* out;
    };
    // Accepted integers come back as plain decimal text: the base and the underscores are gone, so
    // 16#FF becomes 255 and 1_000 becomes 1000. Real literals keep their spelling except that an F
    // exponent mark becomes E.
    const Case cases[] = {
        {"16#FF", 1, "255"},       {"16#ff", 0, ""},        {"1_000", 1, "1000"},     {"1__0", 0, ""},
        {"1_", 0, ""},             {"-1", 1, "-1"},         {"2147483648", 0, ""},    {"-2147483648", 0, ""},
        {"2#1010", 1, "10"},       {"8#17", 1, "15"},       {"16#FFFFFFFF", 1, "4294967295"},
        {"16#100000000", 0, ""},   {"1.5E3", 2, "1.5E3"},   {"1.5F3", 2, "1.5E3"},    {"1.", 2, "1."},
        {"1.0E40", 0, ""},         {"1.0E-40", 0, ""},      {"-0.5", 2, "-0.5"},
        {"+5", 1, "5"},           {"-2147483647", 1, "-2147483647"},
    };
    for (const Case& c : cases) {
        IecLiteralChecker checker;
        int kind = 0;
        std::string out;
        EXPECT_EQ(checker.CheckNumber(c.text, kind, out), c.kind != 0) << c.text;
        if (c.kind) {
            EXPECT_EQ(kind, c.kind) << c.text;
            EXPECT_EQ(out, c.out) << c.text;
        }
    }
    IecLiteralChecker checker;
    int kind = 0;
    std::string out;
    EXPECT_FALSE(checker.CheckNumber(std::string(300, '1'), kind, out));
}

TEST(LiteralCheckerTest, Strings) {
    IecLiteralChecker checker;
    std::string out;
    EXPECT_TRUE(checker.CheckString("'It$'s'", out));
    EXPECT_EQ(out, "'It$'s'");
    EXPECT_TRUE(checker.CheckString("'$0a$N'", out));
    EXPECT_FALSE(checker.CheckString("'a$x'", out));
    EXPECT_FALSE(checker.CheckString("'open", out));
    // The limit counts the characters between the quotes: 255 pass and 256 are refused.
    EXPECT_TRUE(checker.CheckString("'" + std::string(255, 'a') + "'", out));
    EXPECT_FALSE(checker.CheckString("'" + std::string(256, 'a') + "'", out));
}

TEST(DateLiteralTest, Statuses) {
    struct Case {
        const char* text;
        int32_t status;
    };
    IecDateLiteral date;
    // The upper end follows signed 32-bit seconds: midnight of 2038-01-19 is 2147472000 and fits
    // in 2147483647, midnight of the next day is 2147558400 and does not.
    for (const Case& c : {Case{"2038-01-18", 0}, Case{"2039-01-01", 4}, Case{"2000-13-01", 3}, Case{"2000-02-31", 0},
                          Case{"2000/01/01", 1}, Case{"2000-01-32", 2}, Case{"1969-12-31", 4}, Case{"2038-01-19", 0}, Case{"2038-01-20", 4}}) {
        int64_t value = 0;
        EXPECT_EQ(date.ParseDate(c.text, value), c.status) << c.text;
        // A refusal has to overwrite the 0 set above with -1.
        if (c.status != 0) {
            EXPECT_EQ(value, -1) << c.text;
        }
    }
    int64_t value = 0;
    date.ParseDate("1970-01-02", value);
    EXPECT_EQ(value, 86400);
}

}  // namespace
