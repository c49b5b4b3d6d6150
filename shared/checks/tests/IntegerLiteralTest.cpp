#include "shared/checks/LIT_Literals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ParseCase {
    std::string text;
    int ok;
    uint64_t value;
    int negative;
    uint16_t base;
};

TEST(LitInteger, ParseFormsAndLimits) {
    const std::string ones64(64, '1');
    const ParseCase cases[] = {
        {"0", 1, 0, 0, 10},
        {"1_000", 1, 1000, 0, 10},
        {"+5", 1, 5, 0, 10},
        {"-5", 1, static_cast<uint64_t>(-5), 1, 10},
        {"-0", 1, 0, 1, 10},
        {"18446744073709551615", 1, UINT64_MAX, 0, 10},
        {"18446744073709551616", 0, 0, 0, 0},
        {"09223372036854775808", 1, UINT64_C(9223372036854775808), 0, 10},
        {"29223372036854775808", 0, 0, 0, 0},   // 20 digits starting with 2
        {"000000000000000000001", 0, 0, 0, 0},  // leading zeros count as digits
        {"-9223372036854775808", 1, UINT64_C(9223372036854775808), 1, 10},
        {"-9223372036854775809", 0, 0, 0, 0},
        {"2#" + ones64, 1, UINT64_MAX, 0, 2},
        {"2#0" + ones64, 0, 0, 0, 0},
        {"2#1010_1010", 1, 0xAA, 0, 2},
        {"2#102", 0, 0, 0, 0},
        {"8#1777777777777777777777", 1, UINT64_MAX, 0, 8},
        {"8#2000000000000000000000", 0, 0, 0, 0},
        {"8#777", 1, 511, 0, 8},
        {"8#8", 0, 0, 0, 0},
        {"16#FFFF_FFFF_FFFF_FFFF", 1, UINT64_MAX, 0, 16},
        {"16#1_0000_0000_0000_0000", 0, 0, 0, 0},
        {"16#fF", 1, 255, 0, 16},
        {"1__000", 0, 0, 0, 0},
        {"1000_", 0, 0, 0, 0},
        {"_1", 0, 0, 0, 0},
        {"+", 0, 0, 0, 0},
        {"16#", 0, 0, 0, 0},
        {"16#_F", 0, 0, 0, 0},
        {"-16#FF", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {" 1", 0, 0, 0, 0},
        {"1 ", 0, 0, 0, 0},
        {"1.0", 0, 0, 0, 0},
        {"10#5", 0, 0, 0, 0},
    };
    LIT_CIntegerLiteral reader;  // one reader for all texts
    for (const auto& c : cases) {
        uint64_t value = 12345;
        int negative = -1;
        EXPECT_EQ(reader.ParseValue(c.text, &value, &negative), c.ok) << c.text;
        EXPECT_EQ(negative, c.negative) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(reader.GetBase(), c.base) << c.text;
        } else {
            EXPECT_EQ(value, 12345u) << c.text;
        }
    }
}

TEST(LitInteger, WidthTestsIgnoreTheSign) {
    const struct {
        const char* text;
        int byte, word, dword;
    } cases[] = {
        {"255", 1, 1, 1},
        {"-255", 1, 1, 1},
        {"256", 0, 1, 1},
        {"0001", 0, 1, 1},  // four decimal digits
        {"16#FF", 1, 1, 1},
        {"16#100", 0, 1, 1},
        {"16#0FF", 0, 1, 1},
        {"2#11111111", 1, 1, 1},
        {"2#011111111", 0, 1, 1},
        {"8#377", 1, 1, 1},
        {"8#400", 0, 1, 1},
        {"65535", 0, 1, 1},
        {"65536", 0, 0, 1},
        {"16#FFFF", 0, 1, 1},
        {"16#1_0000", 0, 0, 1},
        {"4294967295", 0, 0, 1},
        {"4294967296", 0, 0, 0},
        {"16#FFFFFFFF", 0, 0, 1},
        {"16#0FFFFFFFF", 0, 0, 0},
        {"8#37777777777", 0, 0, 1},
        {"8#40000000000", 0, 0, 0},
        {"2#11111111111111111111111111111111", 0, 0, 1},
        {"18446744073709551615", 0, 0, 0},
        {"x", 0, 0, 0},  // no successful reading
    };
    for (const auto& c : cases) {
        LIT_CIntegerLiteral reader;
        reader.Parse("7");  // an earlier reading must not leak into a failed one
        reader.Parse(c.text);
        EXPECT_EQ(reader.FitsByte(), c.byte) << c.text;
        EXPECT_EQ(reader.FitsWord(), c.word) << c.text;
        EXPECT_EQ(reader.FitsDWord(), c.dword) << c.text;
    }
}

TEST(LitInteger, ParseDWord) {
    const struct {
        const char* text;
        int ok;
        int32_t value;
    } cases[] = {
        {"-5", 1, -5},
        {"2147483647", 1, 2147483647},
        {"16#7FFF_FFFF", 1, 2147483647},
        {"16#FFFFFFFF", 1, -1},
        {"4294967296", 0, 0},
        {"abc", 0, 0},
    };
    LIT_CIntegerLiteral reader;
    for (const auto& c : cases) {
        int32_t value = 99;
        EXPECT_EQ(reader.ParseDWord(c.text, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 99) << c.text;
    }
    int negative = 0;
    EXPECT_EQ(reader.Parse("-12", &negative), 1);
    EXPECT_EQ(negative, 1);
    EXPECT_EQ(reader.GetDigitPart(), "12");
    EXPECT_EQ(reader.GetDigits().size(), 2u);
}

}  // namespace
