// The shared text helpers: trims with each blank set, ASCII case.
#include <gtest/gtest.h>

#include "platform/text/Text.h"

namespace text = plat::text;

// Each row gives one input, a blank set and the three results expected. Only characters of the
// given set are removed, and only from the ends.
TEST(Text, TrimsEachBlankSet) {
    struct Case {
        const char* in;
        std::string_view blanks;
        const char* both;
        const char* left;
        const char* right;
    };
    // "\r\n a \n" stays whole under kSpaceTab: its outer characters are line breaks, which shield
    // the blanks inside. Likewise "\f" stops kBlanks but not kWhiteSpace.
    const Case cases[] = {
        {"  a b \t", text::kSpaceTab, "a b", "a b \t", "  a b"},
        {"\r\n a \n", text::kBlanks, "a", "a \n", "\r\n a"},
        {"\r\n a \n", text::kSpaceTab, "\r\n a \n", "\r\n a \n", "\r\n a \n"},
        {"\f\v a\v", text::kWhiteSpace, "a", "a\v", "\f\v a"},
        {"\f a", text::kBlanks, "\f a", "\f a", "\f a"},
        {" \t ", text::kBlanks, "", "", ""},
        {"", text::kBlanks, "", "", ""},
        {"x", text::kBlanks, "x", "x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(text::Trim(c.in, c.blanks), c.both);
        EXPECT_EQ(text::TrimLeft(c.in, c.blanks), c.left);
        EXPECT_EQ(text::TrimRight(c.in, c.blanks), c.right);
        std::string s = c.in;
        text::TrimInPlace(s, c.blanks);
        EXPECT_EQ(s, c.both);
    }
}

// The bytes c3 a9 and c3 89 are é and É in UTF-8. They pass through unchanged and compare as
// different.
TEST(Text, ChangesAndComparesAsciiCaseOnly) {
    EXPECT_EQ(text::ToUpperAscii("Res1_x\xc3\xa9"), "RES1_X\xc3\xa9");
    EXPECT_EQ(text::ToLowerAscii("CONF\xc3\x89"), "conf\xc3\x89");
    EXPECT_TRUE(text::EqualsNoCase("Config1", "cONFIG1"));
    EXPECT_FALSE(text::EqualsNoCase("Config1", "Config"));
    EXPECT_FALSE(text::EqualsNoCase("\xc3\xa9", "\xc3\x89"));
}

TEST(Text, OrdersAndMatchesPrefixesCaseBlind) {
    EXPECT_LT(text::CompareNoCase("A", "b"), 0);
    EXPECT_GT(text::CompareNoCase("c", "B"), 0);
    EXPECT_EQ(text::CompareNoCase("abs", "ABS"), 0);
    // Equal as far as the shorter text goes, so the shorter one sorts first.
    EXPECT_LT(text::CompareNoCase("AB", "abc"), 0);
    EXPECT_TRUE(text::StartsWithNoCase("ANY_TO_BOOL", "any"));
    // A text shorter than the prefix cannot match.
    EXPECT_FALSE(text::StartsWithNoCase("AN", "ANY"));
}
