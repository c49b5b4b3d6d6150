/*
 * Checks string literals in three steps: the code given to a literal, the bytes it decodes to, and
 * the literal that raw bytes encode to. The last test joins the two directions by encoding all 256
 * byte values and decoding them again.
 */
#include "shared/checks/LIT_Literals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LitString, CheckCodes) {
    const std::string body255(255, 'a');
    // In these cases 17 means valid, 18 no opening quote, 19 a character that must be escaped, 20
    // a bad escape, 21 no closing quote, 22 too long and 23 text after the closing quote. "'a$"
    // lacks its closing quote too, but the broken escape decides the code.
    const struct {
        // Zero is a real limit, which admits only the empty literal, so the default checker needs
        // a negative marker.
        int32_t maxLength;  // -1: default checker
        std::string text;
        uint16_t code;
    } cases[] = {
        {-1, "'it$'s'", 17},
        {-1, "''", 17},
        {-1, "'$$$L$l$N$n$P$p$R$r$T$t$0a$FF'", 17},
        {-1, "abc", 18},
        {-1, "", 18},
        {-1, "\"a\"", 18},
        {-1, "'abc", 21},
        {-1, "'", 21},
        {-1, "'a'b", 23},
        {-1, "'a' ", 23},
        {-1, "'$x'", 20},
        {-1, "'$4'", 20},
        {-1, "'$4g'", 20},
        {-1, "'a$", 20},
        {-1, "'a\tb'", 19},
        {-1, "'a\x7f'", 19},
        {-1, "'caf\xC3\xA9'", 19},
        {-1, "'" + body255 + "'", 17},
        {-1, "'" + body255 + "a'", 22},
        {-1, "'" + std::string(126, 'a') + "$41'", 17},  // escape counts 3: 129
        {128, "'" + std::string(126, 'a') + "$41'", 22},
        {0, "''", 17},
        {0, "'a'", 22},
        {1000, "'" + std::string(512, 'a') + "'", 17},
        {1000, "'" + std::string(513, 'a') + "'", 22},
        {-1, "'a'", 17},
    };
    for (const auto& c : cases) {
        LIT_CStringLiteral lit = c.maxLength < 0 ? LIT_CStringLiteral() : LIT_CStringLiteral(c.maxLength);
        EXPECT_EQ(lit.Check(c.text), c.code) << c.maxLength << " " << c.text;
        EXPECT_EQ(lit.IsValid(c.text), c.code == 17 ? 1 : 0) << c.text;
    }
    // Limits above 512 are cut to 512, which is why 513 characters fail above although 1000 was
    // asked for.
    EXPECT_EQ(LIT_CStringLiteral(1000).GetMaxLength(), 512);
    EXPECT_EQ(LIT_CStringLiteral().GetMaxLength(), 255);
}

TEST(LitString, DecodeAndEncode) {
    // "$N" decodes to two characters, CR and LF, while "$l" gives LF alone. The "$00x" case needs
    // an explicit length, as a plain C string would end at the zero byte.
    const struct {
        std::string literal;
        std::string raw;
    } cases[] = {
        {"'a$Nb'", std::string("a\r\nb")},
        {"'$41'", "A"},
        {"'it$'s'", "it's"},
        {"'$$5'", "$5"},
        {"'$l$P$r$t'", "\n\f\r\t"},
        {"'$00x'", std::string("\0x", 2)},
        {"''", ""},
    };
    LIT_CStringLiteral lit;
    for (const auto& c : cases) {
        // The old content shows that Decode replaces the output and does not append to it.
        std::string out = "old";
        EXPECT_EQ(lit.Decode(c.literal, out), LIT_STRING_OK) << c.literal;
        EXPECT_EQ(out, c.raw) << c.literal;
    }
    std::string out = "kept";
    // A failed decode must leave the caller's string untouched.
    EXPECT_EQ(lit.Decode("'$x'", out), LIT_STRING_BAD_ESCAPE);
    EXPECT_EQ(out, "kept");

    std::string enc;
    // The encoder writes a line feed as "$0a", not as "$L" or "$N".
    EXPECT_EQ(LIT_EncodeString("a\nb$c'd\x7f\xff", enc), LIT_STRING_OK);
    EXPECT_EQ(enc, "'a$0ab$$c$'d$7f$ff'");
    EXPECT_EQ(LIT_EncodeString("", enc), LIT_STRING_OK);
    EXPECT_EQ(enc, "''");
}

TEST(LitString, EveryByteSurvivesEncodeThenDecode) {
    LIT_CStringLiteral lit(512);
    // Blocks of 32 bytes stay within the limit: even at three characters per escape a block counts
    // 96, while all 256 bytes could reach 768, above the 512 cap.
    for (int start = 0; start < 256; start += 32) {
        std::string raw;
        for (int b = start; b < start + 32; ++b) raw += static_cast<char>(b);
        std::string enc, dec;
        LIT_EncodeString(raw, enc);
        ASSERT_EQ(lit.Decode(enc, dec), LIT_STRING_OK) << start;
        EXPECT_EQ(dec, raw) << start;
    }
}

}  // namespace
