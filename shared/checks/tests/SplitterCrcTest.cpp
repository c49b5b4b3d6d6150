/*
 * Compares the string splitter with a table of expected pieces, and the CRC accumulator with fixed
 * values and with a second, bit-by-bit calculation written below. The reference shares no code
 * with the accumulator, so a slip in either one shows as a mismatch. The last test also requires
 * that the way bytes are fed in, whole, in buffers or one at a time, does not change the value.
 */
#include "shared/checks/CRC_Accumulator.h"
#include "shared/checks/StringSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Pieces(const CStringSplitter& s) {
    return {s.GetList().begin(), s.GetList().end()};
}

TEST(StringSplitter, Pieces) {
    using V = std::vector<std::string>;
    // An empty text gives no pieces at all, while a lone separator gives two empty ones. An empty
    // separator leaves the text whole.
    const struct {
        std::string text;
        std::string separator;
        V pieces;
    } cases[] = {
        {"a,,b,", ",", V{"a", "", "b", ""}},
        {"abc", ",", V{"abc"}},
        {"", ",", V{}},
        {",", ",", V{"", ""}},
        {",a", ",", V{"", "a"}},
        {"a;b,c", ",;", V{"a", "b,c"}},
        {"k=v", "", V{"k=v"}},
        {"a b  c", " ", V{"a", "b", "", "c"}},
    };
    for (const auto& c : cases) {
        CStringSplitter s;
        s.Split(c.text, c.separator);
        EXPECT_EQ(Pieces(s), c.pieces) << c.text << " / " << c.separator;
    }
    // A second split appends to the first.
    CStringSplitter s;
    // Both calls use the same object with no reset between them, so "c" must land behind "a" and
    // "b".
    s.Split("a,b", ",");
    s.Split("c", ",");
    EXPECT_EQ(Pieces(s), (V{"a", "b", "c"}));
}

// Independent formulation of the same CRC: most significant bit first on
// bit-reversed input with the bit-reversed constant, result reversed back.
uint32_t Reverse32(uint32_t v) {
    uint32_t r = 0;
    // Bit i moves to bit 31 - i: bits 31, 29, 15, 13 and 0 of 0xA000A001 become 0, 2, 16, 18 and
    // 31, which is 0x80050005.
    for (int i = 0; i < 32; ++i) r |= ((v >> i) & 1u) << (31 - i);
    return r;
}

uint32_t ReferenceCrc(const std::string& data, uint32_t start) {
    const uint32_t poly = Reverse32(0xA000A001u);  // 0x80050005
    uint32_t reg = Reverse32(start);
    for (unsigned char c : data) {
        uint32_t b = 0;
        // Mirrors the byte as well, so 'a' (0x61) enters the register as 0x86.
        for (int i = 0; i < 8; ++i) b |= ((c >> i) & 1u) << (7 - i);
        reg ^= b << 24;
        for (int i = 0; i < 8; ++i) reg = (reg & 0x80000000u) ? (reg << 1) ^ poly : reg << 1;
    }
    return Reverse32(reg);
}

TEST(CrcAccumulator, KnownValues) {
    EXPECT_EQ(Reverse32(0xA000A001u), 0x80050005u);
    CRC_CAccumulator crc;
    EXPECT_EQ(crc.GetValue(), 0u);
    EXPECT_EQ(crc.AddString("abc"), 0x1709BF76u);
    // The result does not depend on the "abc" before it: AddString starts again from all ones.
    EXPECT_EQ(crc.AddString("123456789"), 0x4844DAEDu);
    // With no bytes to process, the start value itself comes back; null data with a length counts
    // as no bytes.
    EXPECT_EQ(crc.Compute("x", 0), 0xFFFFFFFFu);
    EXPECT_EQ(crc.Compute(nullptr, 10), 0xFFFFFFFFu);
    EXPECT_EQ(CRC_CAccumulator().Accumulate("abc", 3), 0x97393FF8u);  // fresh: starts from 0
}

TEST(CrcAccumulator, MatchesReferenceAndChains) {
    std::string all;
    // Holds each byte value once, including zero and those above 0x7F, where a sign-extended char
    // would spoil the result.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string inputs[] = {"", "a", "abc", "123456789", all, std::string(1000, '\xA5'),
                                  "MAIN_PROGRAM;Counter;Timer1"};
    CRC_CAccumulator crc;
    for (const auto& in : inputs) {
        EXPECT_EQ(crc.AddString(in), ReferenceCrc(in, 0xFFFFFFFFu)) << in.size();
        EXPECT_EQ(CRC_CAccumulator().Accumulate(in.data(), in.size()), ReferenceCrc(in, 0)) << in.size();

        // Reset, then the same bytes in several buffers, gives the same value
        // as one Compute; AddByte is one step.
        crc.Reset();
        // For a one-byte input half is 0, so the first buffer is empty and the second holds the
        // byte.
        const size_t half = in.size() / 2;
        crc.Accumulate(in.data(), half);
        // A null buffer in mid-chain must leave the running value as it was.
        crc.Accumulate(nullptr, 5);
        const uint32_t chained = crc.Accumulate(in.data() + half, in.size() - half);
        EXPECT_EQ(chained, crc.Compute(in.data(), in.size())) << in.size();
        crc.Reset();
        for (unsigned char c : in) crc.AddByte(c);
        EXPECT_EQ(crc.GetValue(), chained) << in.size();
    }
}

}  // namespace
