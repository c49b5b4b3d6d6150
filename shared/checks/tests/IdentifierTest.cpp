#include "shared/checks/LIT_Literals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LitIdentifier, CheckCodes) {
    const struct {
        int maxLength;  // 0: default checker (16)
        std::string text;
        uint16_t code;
    } cases[] = {
        {0, "Motor1", 0},
        {0, std::string(16, 'a'), 0},
        {0, std::string(17, 'a'), 5},
        {0, "_a", 0},
        {0, "a__b", 3},
        {0, "a_", 4},
        {0, "_", 4},
        {0, "9a", 1},
        {0, "", 1},
        {0, "a-b", 2},
        {0, "a\xC3\xA9", 2},                      // non-ASCII letter
        {0, std::string(15, 'a') + "-xx", 2},     // error inside the limit wins
        {0, std::string(16, 'a') + "-", 5},       // error beyond the limit: too long
        {0, std::string(14, 'a') + "__", 3},
        {0, std::string(16, 'a') + "_", 5},
        {3, "ab$cd", 2},                          // clamped to 6
        {3, "abcdef", 0},
        {3, "abcdefg", 5},
        {200, std::string(128, 'x'), 0},
        {200, std::string(129, 'x'), 5},
    };
    for (const auto& c : cases) {
        LIT_CIdentifier id = c.maxLength ? LIT_CIdentifier(c.maxLength) : LIT_CIdentifier();
        EXPECT_EQ(id.Check(c.text), c.code) << c.maxLength << " '" << c.text << "'";
    }
}

TEST(LitIdentifier, LengthClampAndDotted) {
    EXPECT_EQ(LIT_CIdentifier().GetMaxLength(), 16);
    EXPECT_EQ(LIT_CIdentifier(-4).GetMaxLength(), 6);
    EXPECT_EQ(LIT_CIdentifier(7).GetMaxLength(), 7);
    EXPECT_EQ(LIT_CIdentifier(128).GetMaxLength(), 128);
    EXPECT_EQ(LIT_CIdentifier(1000).GetMaxLength(), 128);

    const struct {
        const char* text;
        int result;
    } dotted[] = {
        {"Res1.Var_2", 1}, {"Res1", 0}, {".a", 0}, {"a.", 0}, {"a.b.c", 0}, {"a_.b", 0}, {"_x._y", 1},
    };
    LIT_CIdentifier id;
    for (const auto& c : dotted) EXPECT_EQ(id.CheckDotted(c.text), c.result) << c.text;
}

TEST(LitBoolWords, WordsAndValues) {
    const struct {
        const char* text;
        int isBool;
        int value;
    } cases[] = {
        {"1", 1, 1}, {"0", 1, 0}, {"TRUE", 1, 1}, {"FALSE", 1, 0},
        {"true", 0, -1}, {"False", 0, -1}, {" TRUE", 0, -1}, {"", 0, -1}, {"2", 0, -1},
    };
    LIT_CBoolWords words;
    for (const auto& c : cases) {
        EXPECT_EQ(words.IsBool(c.text), c.isBool) << c.text;
        int flag = -1;
        EXPECT_EQ(words.GetBoolValue(c.text, flag), c.isBool) << c.text;
        EXPECT_EQ(flag, c.value) << c.text;
    }
}

TEST(LitConstant, AnyKindOfConstant) {
    const struct {
        const char* text;
        int result;
    } cases[] = {
        {"TRUE", 1}, {"T#1s", 1}, {"16#FF", 1}, {"'x'", 1}, {"1.5", 1}, {"D#2000-01-01", 1},
        {"-7", 1}, {"1.0E300", 1},  // too large for REAL, still an LREAL
        {"abc", 0}, {"true", 0}, {"", 0}, {"'x", 0}, {"1.", 0}, {"T#", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(LIT_IsConstant(c.text), c.result) << c.text;
}

TEST(LitRadixText, UnsignedAndSigned) {
    const struct {
        uint64_t value;
        int radix;
        const char* text;
    } cases[] = {
        {0, 10, "0"},
        {255, 16, "FF"},
        {5, 2, "101"},
        {35, 36, "Z"},
        {UINT64_MAX, 16, "FFFFFFFFFFFFFFFF"},
        {UINT64_MAX, 10, "18446744073709551615"},
        {UINT64_MAX, 2, "1111111111111111111111111111111111111111111111111111111111111111"},
    };
    std::string out;
    for (const auto& c : cases) {
        EXPECT_EQ(LIT_UInt64ToText(c.value, out, c.radix), static_cast<int>(std::string(c.text).size()));
        EXPECT_EQ(out, c.text);
    }
    EXPECT_EQ(LIT_UInt64ToText(10, out, 1), 0);
    EXPECT_EQ(LIT_UInt64ToText(10, out, 37), 0);
    EXPECT_EQ(LIT_Int64ToText(-255, out, 16), 3);
    EXPECT_EQ(out, "-FF");
    EXPECT_EQ(LIT_Int64ToText(INT64_MIN, out, 10), 20);
    EXPECT_EQ(out, "-9223372036854775808");
    EXPECT_EQ(LIT_Int64ToText(42, out, 10), 2);
    EXPECT_EQ(out, "42");
    EXPECT_EQ(LIT_Int64ToText(-1, out, 0), 0);
}

}  // namespace
