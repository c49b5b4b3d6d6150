#include <gtest/gtest.h>

#include <string>

#include "debugger/plain/CConversion.h"

namespace conversion_test {

using Member = void (CConversion::*)(std::string&) const;

struct Case {
    const char* member;
    Member convert;
    std::string text;
    std::string decimal;
};

#define WIB_MEMBER(name) #name, &CConversion::name

TEST(Conversion, BasedLiteralsBecomeDecimal) {
    const Case cases[] = {
        {WIB_MEMBER(HexToLong), "16#FFFFFFFF", "-1"},
        {WIB_MEMBER(HexToLong), "16#7FFFFFFF", "2147483647"},
        {WIB_MEMBER(HexToLong), "16#ff", "255"},
        {WIB_MEMBER(HexToLong), "FF", "255"},  // the prefix is optional
        {WIB_MEMBER(HexToLong), "16#FF_FF", "65535"},
        {WIB_MEMBER(HexToULong), "16#FFFFFFFF", "4294967295"},
        {WIB_MEMBER(HexToInt64), "16#FFFFFFFFFFFFFFFF", "-1"},
        {WIB_MEMBER(HexToInt64), "16#FFFFFFFF", "4294967295"},
        {WIB_MEMBER(HexToUInt64), "16#FFFFFFFFFFFFFFFF", "18446744073709551615"},
        {WIB_MEMBER(OctToLong), "8#17", "15"},
        {WIB_MEMBER(OctToLong), "8#37777777777", "-1"},
        {WIB_MEMBER(OctToULong), "8#37777777777", "4294967295"},
        {WIB_MEMBER(OctToInt64), "8#1777777777777777777777", "-1"},
        {WIB_MEMBER(OctToUInt64), "8#1777777777777777777777", "18446744073709551615"},
        {WIB_MEMBER(BinToLong), "2#101", "5"},
        {WIB_MEMBER(BinToLong), "2#11111111111111111111111111111111", "-1"},
        {WIB_MEMBER(BinToULong), "2#11111111111111111111111111111111", "4294967295"},
        {WIB_MEMBER(BinToUInt64), "2#1111_0000", "240"},
        {WIB_MEMBER(BinToInt64), "2#1111_0000", "240"},
        {WIB_MEMBER(BinToInt64), "-12", "-12"},
        {WIB_MEMBER(BinToInt64), "16#FFFFFFFFFFFFFFFF", "-1"},
        {WIB_MEMBER(BinToUInt64), "-12", "0"},
        {WIB_MEMBER(BinToUInt64), "8#17", "15"},
        // Texts that are not literals of the member's base, or that do not
        // fit its width, stay as they are.
        {WIB_MEMBER(HexToLong), "16#", "16#"},
        {WIB_MEMBER(HexToLong), "16#1_0000_0000", "16#1_0000_0000"},
        {WIB_MEMBER(HexToLong), "16#FG", "16#FG"},
        {WIB_MEMBER(OctToLong), "8#18", "8#18"},
        {WIB_MEMBER(BinToULong), "2#102", "2#102"},
        {WIB_MEMBER(HexToUInt64), "16#1_0000_0000_0000_0000", "16#1_0000_0000_0000_0000"},
        {WIB_MEMBER(BinToInt64), "2#", "2#"},
    };
    const CConversion conversion;
    for (const Case& c : cases) {
        std::string text = c.text;
        (conversion.*c.convert)(text);
        EXPECT_EQ(text, c.decimal) << c.member << " on " << c.text;
    }
}

#undef WIB_MEMBER

TEST(Conversion, RemovePrefixOnlyFromLongerTexts) {
    const struct {
        std::string prefix, text, after;
    } cases[] = {
        {"16#", "16#FF", "FF"}, {"16#", "16#", "16#"},  // not longer than the prefix
        {"16#", "FF", "FF"},    {"16#", "x16#FF", "x16#FF"}, {"2#", "2#2#1", "2#1"},  // once only
    };
    const CConversion conversion;
    for (const auto& c : cases) {
        std::string text = c.text;
        conversion.RemovePrefix(c.prefix, text);
        EXPECT_EQ(text, c.after) << c.prefix << " on " << c.text;
    }
}

}  // namespace conversion_test
