/*
 * Checks the text helpers of the symbol code against fixed inputs: number readers, field splitting
 * and trimming, a bounded copy, and channel names with their type letters. The tests share no
 * state and can run in any order. Several inputs sit on an edge, such as an empty text, a buffer
 * size of 0 or a type code outside 1 to 14.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "shared/symbols/SymbolRecords.h"
#include "shared/symbols/SymbolText.h"

using namespace sym;

// A result may end above the stop limit: 99999999 is still below 0x0FFFFFFF, so a ninth 9 is read
// and gives 999999999.
TEST(SymbolTextTest, NumberForms) {
    struct Case {
        const char* text;
        uint32_t decimal;
        uint32_t hex;
        int32_t sign;
    } cases[] = {
        {"0x1A", 0, 26, 0},
        {"1A", 1, 0, 1},
        {"0X1A", 0, 0, 0},  // only a lower-case x marks hex
        {"0xfF", 0, 255, 0},
        {"", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"  -42x", 0, 0, -42},
        {"+17", 0, 0, 17},
        // the readers stop once the value has passed 0x0FFFFFFF
        {"99999999999", 999999999, 0, INT32_MAX},
        {"0xFFFFFFFFFF", 0, 0xFFFFFFFFu, 0},
        {"-99999999999", 0, 0, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadDecimal(c.text), c.decimal);
        EXPECT_EQ(ReadHex(c.text), c.hex);
        EXPECT_EQ(ReadSigned(c.text), c.sign);
    }
}

TEST(SymbolTextTest, FieldsAndNames) {
    // SplitField cuts the field and its separator off rest, so the order of these calls matters.
    std::string rest = "a, b ,,c";
    EXPECT_EQ(SplitField(rest, ','), "a");
    EXPECT_EQ(Trim(SplitField(rest, ',')), "b");
    EXPECT_EQ(SplitField(rest, ','), "");
    EXPECT_EQ(SplitField(rest, ','), "c");
    EXPECT_EQ(SplitField(rest, ','), "");  // a missing field reads as empty text

    EXPECT_EQ(Trim(" \t x y\t "), "x y");
    EXPECT_EQ(CutComment("V1=A ; note"), "V1=A ");
    EXPECT_EQ(RemoveBlanks(" a b\tc "), "abc");

    EXPECT_EQ(CutName("A[1].X@P1"), "A");
    EXPECT_EQ(CutName("S.Y"), "S");
    EXPECT_EQ(CutName("LOC@FB1"), "LOC");
    EXPECT_EQ(CutName(".X"), ".X");  // only after the first character
}

TEST(SymbolTextTest, BoundedCopy) {
    char buf[8];
    // The fill shows that size 0 writes nothing; that call returns 4, the length of "abc" plus its
    // terminator.
    std::memset(buf, 'z', sizeof buf);
    EXPECT_EQ(BoundedCopy(buf, "abc", 0), 4u);
    EXPECT_EQ(buf[0], 'z');
    EXPECT_EQ(BoundedCopy(buf, "abc", 1), 0u);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(BoundedCopy(buf, "abcdef", 3), 2u);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(BoundedCopy(buf, "abc", sizeof buf), 3u);
    EXPECT_STREQ(buf, "abc");
}

TEST(SymbolTextTest, ChannelNamesAndTypeLetters) {
    const char* letters = "XBDTRSBWWDLLDL";  // codes 1 to 14
    for (int32_t code = 1; code <= 14; ++code) EXPECT_EQ(SYM_TypeLetter(code), letters[code - 1]) << code;
    for (int32_t code : {0, -1, 15, 99}) EXPECT_EQ(SYM_TypeLetter(code), 'U') << code;

    // A fourth argument of -1 drops that number from the name; type code 6 gives the letter S.
    EXPECT_EQ(SYM_ChannelName(false, 1, 2, -1, 3), "_IO_IX2_3");
    EXPECT_EQ(SYM_ChannelName(true, 1, 2, 1, 0), "_IO_QX2_1_0");
    EXPECT_EQ(SYM_ChannelName(true, 6, 12, 0, 10), "_IO_QS12_0_10");
}
