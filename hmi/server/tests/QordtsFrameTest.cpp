#include <gtest/gtest.h>

#include "hmi/server/Qordts_Frame.h"
#include "hmi/server/tests/QordtsTestHelpers.h"

using namespace qordts;
using qordts_test::Hex;
using qordts_test::HexOf;

namespace {

std::vector<std::vector<uint8_t>> Decode(FrameDecoder& decoder, const std::vector<uint8_t>& wire) {
    std::vector<std::vector<uint8_t>> bodies;
    decoder.Feed(wire.data(), wire.size(),
                 [&](const uint8_t* body, size_t size) { bodies.emplace_back(body, body + size); });
    return bodies;
}

}  // namespace

TEST(QordtsFrame, ChecksumAndTheVersionExchangeOnTheWire) {
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(FrameChecksum(abc, 3), 0xA4E6F625u);

    FrameWriter request(1);
    EXPECT_EQ(HexOf(request.Wire()), "7E 01 03 80 07 80 8E");
    FrameWriter reply(1);
    reply.U32(0).String("1.00");
    EXPECT_EQ(HexOf(reply.Wire()), "7E 01 00 00 00 00 04 31 2E 30 30 00 0B 3B 83 A6 8E");
}

TEST(QordtsFrame, EscapedBytesRoundTripAcrossPiecesAndGarbage) {
    FrameWriter frame(0x7E);
    frame.U8(0x5C).U8(0x8E).U8(0x7E).U32(0x12345678);
    const std::vector<uint8_t> wire = frame.Wire();
    // Noise before the frame, a frame restarted by a second start byte, and
    // the bytes fed one at a time so that an escape ends one piece.
    std::vector<uint8_t> stream = Hex("01 02 8E 7E 05 06");
    stream.insert(stream.end(), wire.begin(), wire.end());
    FrameDecoder decoder;
    std::vector<std::vector<uint8_t>> bodies;
    for (uint8_t b : stream) {
        for (auto& body : Decode(decoder, {b})) bodies.push_back(body);
    }
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], frame.Body());
}

TEST(QordtsFrame, BrokenFramesAreDropped) {
    std::vector<uint8_t> flipped = FrameWriter(1).Wire();
    flipped[3] ^= 0x01;
    std::vector<uint8_t> oversized{kFrameStart};
    oversized.insert(oversized.end(), 2000, 0x11);
    oversized.push_back(kFrameEnd);
    const struct {
        const char* name;
        std::vector<uint8_t> wire;
    } cases[] = {
        {"checksum off by one bit", flipped},
        {"shorter than a code and a checksum", Hex("7E 01 02 8E")},
        {"empty", Hex("7E 8E")},
        {"longer than the receive buffer", oversized},
    };
    for (const auto& c : cases) {
        FrameDecoder decoder;
        EXPECT_TRUE(Decode(decoder, c.wire).empty()) << c.name;
        // The decoder is ready for the next frame.
        EXPECT_EQ(Decode(decoder, FrameWriter(1).Wire()).size(), 1u) << c.name;
    }
}

TEST(QordtsFrame, ReadsStopAtTheEndOfThePayload) {
    const std::vector<uint8_t> payload = Hex("01 02 03");
    FrameReader in(payload.data(), payload.size());
    EXPECT_EQ(in.U16(), 0x0102);
    EXPECT_EQ(in.U32(), 0u);
    EXPECT_FALSE(in.Ok());
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(in.U8(), 0u);

    // A string announcing more characters than there are.
    const std::vector<uint8_t> shortText = Hex("05 41 42");
    FrameReader text(shortText.data(), shortText.size());
    EXPECT_EQ(text.String(32), "");
    EXPECT_FALSE(text.Ok());

    // A long string is cut, and the position moves past all of it.
    const std::vector<uint8_t> longText = Hex("04 41 42 43 44 00 07");
    FrameReader cut(longText.data(), longText.size());
    std::string value;
    EXPECT_FALSE(cut.String(2, value));
    EXPECT_EQ(value, "AB");
    EXPECT_EQ(cut.U8(), 7u);
    EXPECT_TRUE(cut.Ok());
}
