// The generation-3 exchange interface against the target stand-in over TCP.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "exchange/Vmo3_Driver.h"
#include "exchange/VmoTGX3.h"
#include "exchange/tests/Vmo3Target.h"
#include "platform/testsupport/TestEnv.h"

namespace vmo3_tgx3_test {

// Only fills the callback argument of tgxInit; the tests judge by return values, error codes and
// frames.
void Callback(strTgxCnx*, uint16_t, uint16_t, uint32_t) {}

// Gives each test its own target, context and open dialog. The target is a member, so it is
// already listening when SetUp asks for its port.
class VmoTGX3Test : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before tgxInit, so that the registry root lies in the test's own directory from the
        // first call on.
        env.Set("VELMORA_REGISTRY_ROOT", env.Path("registry"));
        ASSERT_EQ(tgxInit(&ctx, 4312, &Callback, 0, nullptr), 0);
        target.SetApplication("APP", 5);
        strTgxAddress a{1, "VMO3_I", 0, 1000};
        const std::string text = "IP:127.0.0.1:" + std::to_string(target.Port());
        cnx = tgxConnect(&ctx, &a, const_cast<char*>(text.c_str()), 0);
        ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
        ASSERT_EQ(tgxStartDialog(cnx, 0), 0) << std::hex << dsysFctErrnoGet();
    }
    void TearDown() override {
        // TearDown also runs after a failed ASSERT in SetUp, when cnx may still be null. The
        // connection is closed before the context it was made from.
        if (cnx) tgxDisconnect(cnx);
        tgxExit(&ctx);
    }
    // The payload of the last frame the target received.
    std::vector<uint8_t> LastPayload() {
        // Skips the 5 header bytes. At least one frame must have arrived, since back() needs an
        // element.
        const std::vector<uint8_t> f = target.Frames().back();
        return std::vector<uint8_t>(f.begin() + 5, f.end());
    }
    plat::testsupport::TestEnv env;
    strTgxCtx ctx{};
    Vmo3Target target{Vmo3Target::Kind::Tcp};
    strTgxCnx* cnx = nullptr;
};

// Numbers travel high byte first: 0x102 becomes 1, 2 and 0x01020304 becomes 1, 2, 3, 4. In the
// begin case the name gets ".upd" and a closing 0, and 0x100 follows as 0, 0, 1, 0.
TEST_F(VmoTGX3Test, RequestsSendTheirPayloads) {
    const struct {
        const char* what;
        std::function<int16_t()> call;
        std::vector<uint8_t> payload;
    } cases[] = {
        {"remove breakpoint 0", [&] { return VMO3_tgxApplRemoveBreakpoint(cnx, 0, 0); }, {40, 0}},
        {"remove breakpoint 0x102", [&] { return VMO3_tgxApplRemoveBreakpoint(cnx, 0, 0x102); }, {40, 1, 1, 2}},
        {"set mode", [&] { return VMO3_tgxApplSetMode(cnx, 0, '!'); }, {'!'}},
        {"clear transition", [&] { return VMO3_tgxApplClearTransition(cnx, 0, 7, 0); }, {36, 1, 0, 7}},
        {"cycle timing", [&] { return VMO3_tgxApplSetCycleTiming(cnx, 0, 0x01020304); }, {43, 1, 2, 3, 4}},
        {"begin kind 5",
         [&] { return VMO3_tgxDwnBegin(cnx, 0, '5', "ABCDEF", 0x100); },
         {'5', 'A', 'B', 'C', 'D', 'E', 'F', '.', 'u', 'p', 'd', 0, 0, 0, 1, 0}},
        {"end kind 1",
         [&] { return VMO3_tgxDwnEnd(cnx, 0, '1', "R1", 0); },
         {63, 1, '1', 'R', '1', '.', 'x', '8', 'm', 0}},
    };
    for (const auto& c : cases) {
        // A return of 0 rests on the target's default status 0, as no reply is prepared here.
        EXPECT_EQ(c.call(), 0) << c.what << " " << std::hex << dsysFctErrnoGet();
        EXPECT_EQ(LastPayload(), c.payload) << c.what;
    }
}

TEST_F(VmoTGX3Test, AnUnknownModeSendsNothing) {
    // Counted first because frames from SetUp may already be recorded; only the difference
    // matters.
    const size_t frames = target.Frames().size();
    EXPECT_EQ(VMO3_tgxApplSetMode(cnx, 0, '#'), -1);
    EXPECT_EQ(target.Frames().size(), frames);
}

TEST_F(VmoTGX3Test, StatusAndRepliesReachTheCaller) {
    target.SetStatus(3);
    // The target's status 3 comes back negated, with the error code telling it from other
    // failures.
    EXPECT_EQ(VMO3_tgxApplStartTimer(cnx, 0, 1), -3);
    EXPECT_EQ(dsysFctErrnoGet(), VMO3_TGX_ERR_STATUS);
    // The status stays in force until changed, so it is cleared before the next calls.
    target.SetStatus(0);
    // The reply offers five entries, 10 to 14, but the caller has room for two: the count and the
    // list must both stop at 2.
    target.SetCommandReply(70, {70, 0, 0, 0, 5, 0, 10, 0, 11, 0, 12, 0, 13, 0, 14});
    uint16_t count = 0;
    uint32_t list[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    EXPECT_EQ(VMO3_tgxApplGetLockIoVarList(cnx, 0, 2, &count, list), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(list[0], 10u);
    EXPECT_EQ(list[1], 11u);
    // A reply that echoes another command.
    target.SetCommandReply(53, {55, 0, 0, 0, 1, 0, 2});
    uint16_t first = 0, second = 0;
    EXPECT_EQ(VMO3_tgxApplGetLastError(cnx, 0, &first, &second), -1);
    EXPECT_EQ(dsysFctErrnoGet(), VMO3_TGX_ERR_ECHO);
    char name[9] = {};
    uint8_t info[8] = {};
    uint8_t state = 0;
    // No reply is prepared for this call: the name comes from SetUp, and state 3 and the bytes 1
    // to 4 are what the target computes for a held application.
    EXPECT_EQ(VMO3_tgxCtlGetApplInfo(cnx, 0, sizeof name, sizeof info, name, info, &state), 0);
    EXPECT_EQ(std::string(name), "APP");
    EXPECT_EQ(state, 3);
    EXPECT_EQ(info[0], 1);
    EXPECT_EQ(info[3], 4);
}

}  // namespace vmo3_tgx3_test
