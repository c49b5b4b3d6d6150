#include <gtest/gtest.h>

#include <map>

#include "hmi/server/Qordts_Commands.h"
#include "hmi/server/tests/QordtsTestHelpers.h"

using namespace qordts;

namespace {

class RecordingWriter : public VariableWriter {
public:
    uint32_t Write(const ResourceKey&, const Descriptor& d, const std::string& text) override {
        texts[d.address] = text;
        return d.address == 99 ? 0xFFFFFFF0u : 0;
    }
    std::map<uint32_t, std::string> texts;
};

struct CommandFixture {
    Passwords passwords;
    RecordingWriter writer;
    Commands commands{passwords, writer};
    ClientSession session;

    std::vector<FrameWriter> Run(FrameWriter request) {
        return qordts_test::RunCommand(commands, session, std::move(request));
    }
    uint32_t Status(FrameWriter request) { return qordts_test::FirstStatus(Run(std::move(request))); }
    uint32_t OpenSubscriber(uint32_t password) {
        FrameWriter open(2);
        open.U32(password).U32(0).U32(0);
        auto replies = Run(open);
        FrameReader in(replies.at(0).Body().data() + 1, replies[0].Size() - 1);
        in.U32();
        return in.U32();
    }
};

FrameWriter WriteRequest(uint32_t password, uint32_t subscriber, uint8_t count) {
    FrameWriter w(6);
    w.U32(password).U32(subscriber).U8(count);
    return w;
}

void AppendItem(FrameWriter& w, uint32_t address, uint8_t type, uint64_t bits, unsigned width) {
    w.U32(1).U32(0).U8(kKindPlain).U32(address).U8(type).U8(0);
    for (int shift = int(width) * 8 - 8; shift >= 0; shift -= 8) w.U8(uint8_t(bits >> shift));
}

}  // namespace

TEST(QordtsCommands, VersionEchoAndUnknownCodes) {
    CommandFixture f;
    auto version = f.Run(FrameWriter(1).U8(0x33));
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(qordts_test::HexOf(version[0].Wire()), "7E 01 00 00 00 00 04 31 2E 30 30 00 0B 3B 83 A6 8E");
    EXPECT_EQ(f.Status(FrameWriter(4)), kStatusUnknownCommand);
    EXPECT_TRUE(f.Run(FrameWriter(17)).empty());
    auto echo = f.Run(FrameWriter(255).U8(9).U8(8));
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_EQ(echo[0].Body(), (std::vector<uint8_t>{255, 9, 8}));
}

TEST(QordtsCommands, WithoutConfiguredPasswordsWritesAndPasswordChangesAreRefused) {
    CommandFixture f;
    const uint32_t subscriber = f.OpenSubscriber(0);
    ASSERT_EQ(subscriber, 1u);
    FrameWriter write = WriteRequest(0, subscriber, 1);
    AppendItem(write, 1, kDint, 5, 4);
    EXPECT_EQ(f.Status(write), kStatusBadUser);
    EXPECT_TRUE(f.writer.texts.empty());
    EXPECT_EQ(f.Status(FrameWriter(23).U32(0).U32(1).U32(2)), kStatusBadAdmin);
    EXPECT_FALSE(f.passwords.admin.has_value());

    // Configured: the administrator password changes both; the user password
    // alone does not.
    f.passwords = {7, 8, {}};
    EXPECT_EQ(f.Status(FrameWriter(23).U32(7).U32(1).U32(2)), kStatusBadAdmin);
    EXPECT_EQ(f.Status(FrameWriter(23).U32(8).U32(1).U32(2)), kStatusOk);
    EXPECT_EQ(f.passwords.admin, 1u);
    EXPECT_EQ(f.passwords.user, 2u);
}

TEST(QordtsCommands, WritesGiveUnsignedAndFullPrecisionTexts) {
    CommandFixture f;
    f.passwords.user = 42;
    const uint32_t subscriber = f.OpenSubscriber(42);
    FrameWriter write = WriteRequest(42, subscriber, 6);
    AppendItem(write, 1, kReal, 0x3FC00000u, 4);           // 1.5
    AppendItem(write, 2, kUdint, 3000000000u, 4);
    AppendItem(write, 3, kUlint, 18446744073709551615ull, 8);
    AppendItem(write, 4, kLreal, 0x3FB999999999999Aull, 8);  // 0.1
    AppendItem(write, 5, kReal, 0x3DCCCCCDu, 4);            // 0.1f
    AppendItem(write, 6, kSint, 0xFF, 1);
    // Every write succeeded: no reply.
    EXPECT_TRUE(f.Run(write).empty());
    EXPECT_EQ(f.writer.texts[1], "1.5");
    EXPECT_EQ(f.writer.texts[2], "3000000000");
    EXPECT_EQ(f.writer.texts[3], "18446744073709551615");
    EXPECT_EQ(f.writer.texts[4], "0.10000000000000001");
    EXPECT_EQ(f.writer.texts[5], "0.100000001");
    EXPECT_EQ(f.writer.texts[6], "-1");

    // A failed item is reported with its result.
    FrameWriter failing = WriteRequest(42, subscriber, 2);
    AppendItem(failing, 1, kDint, 1, 4);
    AppendItem(failing, 99, kDint, 1, 4);
    auto replies = f.Run(failing);
    ASSERT_EQ(replies.size(), 1u);
    FrameReader in(replies[0].Body().data() + 1, replies[0].Size() - 1);
    EXPECT_EQ(in.U32(), kStatusSomeFailed);
    EXPECT_EQ(in.U8(), 1u);
    EXPECT_EQ(in.U32(), 1u);
    Descriptor d;
    ASSERT_TRUE(ReadDescriptor(in, d));
    EXPECT_EQ(d.address, 99u);
    EXPECT_EQ(in.U32(), 0xFFFFFFF0u);
}

TEST(QordtsCommands, ShortRequestsGiveTheirMalformedStatus) {
    CommandFixture f;
    f.passwords = {5, 6, {}};
    const uint32_t subscriber = f.OpenSubscriber(5);
    // 255 items announced, three payload bytes follow.
    FrameWriter many = WriteRequest(5, subscriber, 255);
    many.U8(1).U8(2).U8(3);
    EXPECT_EQ(f.Status(many), kStatusBadKey);
    FrameWriter noValue = WriteRequest(5, subscriber, 1);
    noValue.U32(1).U32(0).U8(kKindPlain).U32(1).U8(kDint).U8(0).U8(1);
    EXPECT_EQ(f.Status(noValue), kStatusBadValue);
    FrameWriter badKind = WriteRequest(5, subscriber, 1);
    badKind.U32(1).U32(0).U8(2);
    EXPECT_EQ(f.Status(badKind), kStatusBadDescriptor);
    const uint8_t truncated[][8] = {{2, 0, 0}, {3, 0}, {6, 0, 0, 0, 5}, {23, 0, 0, 0, 6, 1}};
    const size_t sizes[] = {3, 2, 5, 6};
    for (size_t i = 0; i < 4; ++i) {
        std::vector<FrameWriter> replies;
        f.commands.Dispatch(f.session, truncated[i], sizes[i], replies);
        ASSERT_EQ(replies.size(), 1u) << int(truncated[i][0]);
        FrameReader in(replies[0].Body().data() + 1, replies[0].Size() - 1);
        EXPECT_EQ(in.U32(), kStatusMalformed) << int(truncated[i][0]);
    }
    EXPECT_EQ(f.writer.texts.size(), 0u);
}

// A wrong user or administrator password is a refusal the door counts; a
// password that is not configured leaves nothing to guess, and the right
// one is no refusal.
TEST(QordtsCommands, WrongPasswordsAreRefusalsTheDoorCounts) {
    const struct {
        Passwords passwords;
        FrameWriter request;
        uint32_t status;
        bool refused;
    } cases[] = {
        {{3, 4, {}}, std::move(FrameWriter(2).U32(5).U32(0).U32(0)), kStatusBadUser, true},
        {{3, 4, {}}, std::move(FrameWriter(2).U32(3).U32(0).U32(0)), kStatusOk, false},
        {{3, 4, {}}, std::move(FrameWriter(6).U32(5).U32(1).U8(0)), kStatusBadUser, true},
        {{3, 4, {}}, std::move(FrameWriter(23).U32(5).U32(1).U32(1)), kStatusBadAdmin, true},
        {{3, 4, {}}, std::move(FrameWriter(25).U32(3)), kStatusBadAdmin, true},
        {{{}, {}, {}}, std::move(FrameWriter(25).U32(3)), kStatusBadAdmin, false},
        {{{}, {}, {}}, std::move(FrameWriter(6).U32(5).U32(1).U8(0)), kStatusBadUser, false},
    };
    for (const auto& c : cases) {
        CommandFixture f;
        f.passwords = c.passwords;
        EXPECT_EQ(f.Status(c.request), c.status) << unsigned(c.request.Body()[0]);
        EXPECT_EQ(f.session.refused, c.refused) << unsigned(c.request.Body()[0]);
    }
}
