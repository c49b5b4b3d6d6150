// Initial value texts: decoding with repeat counts and its bound, encoding,
// the STRING literal form and the check of each value against its type.
#include <gtest/gtest.h>

#include "dictionary/list/Kejlist_Values.h"

namespace values_test {

using Values = std::vector<std::string>;

TEST(InitialValues, DecodeAndEncode) {
    const struct {
        const char* text;
        Values values;
    } cases[] = {
        {"1,2,3", {"1", "2", "3"}},
        {"3(0),1", {"0", "0", "0", "1"}},
        {"2((1,2))", {"(1,2)", "(1,2)"}},
        {"'a,b',c", {"'a,b'", "c"}},
        {"0(5),7", {"7"}},
        {"'it$'s',1", {"'it$'s'", "1"}},
        {"2(1),3", {"1", "1", "3"}},
    };
    for (const auto& c : cases) {
        Values out;
        EXPECT_EQ(kejlist::DecodeInitialValues(c.text, out, 100), kejlist::DecodeResult::ok) << c.text;
        EXPECT_EQ(out, c.values) << c.text;
    }
    EXPECT_EQ(kejlist::EncodeInitialValues({"0", "0", "0", "1"}), "3(0),1");
    EXPECT_EQ(kejlist::EncodeInitialValues({"1", "1", "3"}), "2(1),3");
}

TEST(InitialValues, RepeatCountBeyondTheRowIsRefusedWithoutWritingItOut) {
    Values out = {"left over"};
    EXPECT_EQ(kejlist::DecodeInitialValues("99999999(0)", out, 10), kejlist::DecodeResult::tooManyValues);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(kejlist::DecodeInitialValues("10(0)", out, 10), kejlist::DecodeResult::ok);
    EXPECT_EQ(out.size(), 10u);
    EXPECT_EQ(kejlist::DecodeInitialValues("5(0),6(1)", out, 10), kejlist::DecodeResult::tooManyValues);
}

TEST(InitialValues, StringLiteralForm) {
    const std::string body254(254, 'x');
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {"'a$Nb$41'", true},         // "$N" and a two-digit escape
        {"''", true},
        {"'abc", false},             // not closed
        {"'abc'x", false},           // something after the closing quote
        {"'$Z'", false},             // no such escape
        {"'a\tb'", false},           // a control character
        {"abc'", false},
        {"'" + body254 + "'", true},          // 256 characters, quotes included
        {"'" + body254 + "x'", false},        // 257
    };
    for (const auto& c : cases) EXPECT_EQ(kejlist::IsStringLiteral(c.text), c.ok) << c.text;
}

TEST(InitialValues, EachValueIsCheckedAgainstItsType) {
    constexpr int32_t kDint = 3, kBool = 1;
    constexpr int kNotDint = 29, kNotConstant = 15;
    const struct {
        int32_t type;
        const char* text;
        int32_t capacity;
        int message;
    } cases[] = {
        {kDint, "1,2(5)", 10, 0},
        {kDint, "", 1, 0},
        {kDint, "1,x", 10, kNotDint},
        {kDint, "99999999(0)", 10, kNotDint},  // refused by its count, with the DINT check's message
        {kDint, "3000000000", 1, kNotDint},
        {kBool, "TRUE,FALSE", 2, 0},
        {0, "1", 1, kNotConstant},             // no elementary type to check against
    };
    for (const auto& c : cases) EXPECT_EQ(kejlist::CheckRefType(c.type, c.text, c.capacity), c.message) << c.text;
}

}  // namespace values_test
