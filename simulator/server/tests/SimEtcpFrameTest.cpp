// The TCP/IP driver's frames as the simulator answers them, frame by frame,
// with the fake kernel behind: header checks, refusals, and the values of
// reads and writes turned between big-endian frames and the kernel.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "simulator/server/Sim_EtcpFrame.h"
#include "simulator/server/tests/SimFakeKernel.h"

namespace sim_etcp_frame_test {

namespace fake = sim_fake_kernel;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t kRes = 3;

Bytes Frame(uint8_t kind, uint16_t id, const Bytes& payload) { return Sim_EtcpBuildFrame(kind, id, payload); }

// [u16 target, 0xAA, u16 process id, u32 65536]
Bytes StartPayload(uint16_t target) {
    return {static_cast<uint8_t>(target >> 8), static_cast<uint8_t>(target), 0xAA, 0x10, 0xE1, 0, 1, 0, 0};
}

class SimEtcpFrame : public ::testing::Test {
protected:
    SimEtcpFrame() {
        context.serves = [](uint16_t t) { return t == kRes || t == SIM_TARGET_CMG; };
        context.requestSize = 64;
    }
    Sim_EtcpAnswer Answer(const Bytes& frame) { return Sim_EtcpAnswerFrame(kernel, context, session, frame); }
    void Open() {
        const Sim_EtcpAnswer a = Answer(Frame(SIM_ETCP_START, 40, StartPayload(kRes)));
        ASSERT_EQ(a.frame, Frame(0x87, 40, {}));
    }

    fake::SimFakeKernel kernel;
    Sim_EtcpContext context;
    Sim_EtcpSession session;
};

TEST(SimEtcpHeader, MarkerAndLengthAreChecked) {
    const struct {
        Bytes header;
        Sim_EtcpHeaderCheck check;
        uint32_t length;
    } cases[] = {
        {{6, 0, 0, 0, 9, 0, 31, 0xAA}, Sim_EtcpHeaderCheck::Ok, 9},
        {{6, 0, 1, 0, 0, 0, 31, 0xAA}, Sim_EtcpHeaderCheck::Ok, 65536},
        {{6, 0, 0, 0, 9, 0, 31, 0xAB}, Sim_EtcpHeaderCheck::BadMarker, 9},
        {{6, 0, 0, 0, 8, 0, 31, 0xAA}, Sim_EtcpHeaderCheck::BadLength, 8},
        {{6, 0, 1, 0, 1, 0, 31, 0xAA}, Sim_EtcpHeaderCheck::BadLength, 65537},
        {{6, 0xFF, 0xFF, 0xFF, 0xFF, 0, 31, 0xAA}, Sim_EtcpHeaderCheck::BadLength, 0xFFFFFFFF},
        {{6, 0, 0, 0}, Sim_EtcpHeaderCheck::BadLength, 0},
    };
    for (const auto& c : cases) {
        Sim_EtcpHeader h;
        EXPECT_EQ(Sim_EtcpReadHeader(c.header, SIM_ETCP_MAX_FRAME, &h), c.check) << c.length;
        if (c.header.size() == 8) {
            EXPECT_EQ(h.length, c.length);
            EXPECT_EQ(h.id, 31);
        }
    }
    // A frame is its header, payload and trailer; a refusal carries the
    // error number and the status.
    EXPECT_EQ(Sim_EtcpBuildFrame(0x86, 300, Bytes{1, 2}), (Bytes{0x86, 0, 0, 0, 11, 1, 44, 0xAA, 1, 2, 0xAA}));
    EXPECT_EQ(Sim_EtcpRefusal(6, 31, 0x2000050a, 2),
              (Bytes{0xC6, 0, 0, 0, 14, 0, 31, 0xAA, 0x20, 0, 0x05, 0x0a, 2, 0xAA}));
    EXPECT_EQ(Sim_EtcpOpened(), (Bytes{0x83, 0, 0, 0, 9, 0, 0, 0xAA, 0xAA}));
}

TEST_F(SimEtcpFrame, RefusalsOfFramesThatCannotBeServed) {
    const auto refusal = [](uint8_t kind, uint16_t id, uint32_t error, uint8_t status) {
        return Sim_EtcpRefusal(kind, id, error, status);
    };
    // Before a dialog: no request.
    EXPECT_EQ(Answer(Frame(6, 31, {30})).frame, refusal(6, 31, SIM_ETCP_ERR_STATE, SIM_STATUS_FAILED));
    EXPECT_EQ(Answer(Frame(1, 32, {0, 0})).frame, refusal(1, 32, SIM_ETCP_ERR_STATE, SIM_STATUS_FAILED));
    // A target that is not served, a start of a bad form.
    EXPECT_EQ(Answer(Frame(7, 33, StartPayload(9))).frame, refusal(7, 33, SIM_ETCP_ERR_TARGET, SIM_STATUS_FAILED));
    Bytes badMark = StartPayload(kRes);
    badMark[2] = 0;
    EXPECT_EQ(Answer(Frame(7, 34, badMark)).frame, refusal(7, 34, SIM_ETCP_ERR_UNEXPECTED, SIM_STATUS_MALFORMED));
    EXPECT_FALSE(session.dialog);
    // The kernel's refusal of the process.
    kernel.refusedProcess = 0x10E1;
    EXPECT_EQ(Answer(Frame(7, 35, StartPayload(kRes))).frame, refusal(7, 35, SIM_ETCP_ERR_TARGET, 0xF7));
    kernel.refusedProcess = 0;
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(session.target, kRes);
    EXPECT_EQ(session.processId, 0x10E1);

    const struct {
        Bytes frame;
        Bytes answer;
        bool logged;
    } cases[] = {
        // A second start on an open dialog.
        {Frame(7, 50, StartPayload(kRes)), refusal(7, 50, SIM_ETCP_ERR_STATE, SIM_STATUS_FAILED), false},
        // A trailer that is not 0xAA: status 17.
        {[] {
             Bytes f = Frame(6, 51, {30});
             f.back() = 0x55;
             return f;
         }(),
         refusal(6, 51, SIM_ETCP_ERR_UNEXPECTED, SIM_ETCP_STATUS_TRAILER), true},
        // An empty request, one longer than the server takes.
        {Frame(6, 52, {}), refusal(6, 52, SIM_ETCP_ERR_UNEXPECTED, SIM_STATUS_MALFORMED), false},
        {Frame(6, 53, Bytes(65, 30)), refusal(6, 53, SIM_ETCP_ERR_TOO_LONG, SIM_STATUS_MALFORMED), true},
        // Reads and writes of a bad form: a count beyond the items, an
        // unknown type code, a string longer than its maximum, a byte too many.
        {Frame(1, 54, {0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 4}),
         refusal(1, 54, SIM_ETCP_ERR_UNEXPECTED, SIM_STATUS_MALFORMED), true},
        {Frame(2, 55, {0, 1, 0, 0, 0, 0, 99, 0, 0, 0, 1, 7}),
         refusal(2, 55, SIM_ETCP_ERR_UNEXPECTED, SIM_STATUS_MALFORMED), true},
        {Frame(2, 56, {0, 1, 0, 0, 0, 8, 6, 0, 0, 0, 1, 2, 3, 'a', 'b', 'c', 0}),
         refusal(2, 56, SIM_ETCP_ERR_UNEXPECTED, SIM_STATUS_MALFORMED), true},
        {Frame(2, 57, {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 7, 7}),
         refusal(2, 57, SIM_ETCP_ERR_UNEXPECTED, SIM_STATUS_MALFORMED), true},
        // A kind no target serves; answers of the peer are not answered.
        {Frame(4, 58, {}), refusal(4, 58, SIM_ETCP_ERR_OPERATION, SIM_STATUS_UNSUPPORTED), true},
        {Frame(0x89, 59, {}), {}, false},
    };
    for (const auto& c : cases) {
        const Sim_EtcpAnswer a = Answer(c.frame);
        EXPECT_EQ(a.frame, c.answer) << testing::PrintToString(c.frame);
        EXPECT_EQ(!a.log.empty(), c.logged) << a.log;
        EXPECT_FALSE(a.close);
        EXPECT_TRUE(session.dialog);
    }
    // Nothing of them reached the kernel.
    EXPECT_TRUE(kernel.Calls().empty()) << testing::PrintToString(kernel.Calls());
    // A frame shorter than its header says is not answered and ends the connection.
    Bytes cut = Frame(6, 60, {30});
    cut.pop_back();
    EXPECT_TRUE(Answer(cut).close);
    // The stop is answered and ends the dialog.
    EXPECT_EQ(Answer(Frame(8, 61, {0, 0, 0, 0, 0})).frame, Frame(0x88, 61, {}));
    EXPECT_FALSE(session.dialog);
}

TEST_F(SimEtcpFrame, RequestsAreAnsweredAsOnTheLocalQueues) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // Request 30 (kernel state): [30, status 0, state].
    EXPECT_EQ(Answer(Frame(6, 70, {30})).frame, Frame(0x86, 70, {30, 0, SIM_STATE_LOADED}));
    // Request 24 (start): done, then the state reads running.
    EXPECT_EQ(Answer(Frame(6, 71, {24})).frame, Frame(0x86, 71, {24, 0}));
    EXPECT_EQ(Answer(Frame(6, 72, {30})).frame, Frame(0x86, 72, {30, 0, SIM_STATE_RUNNING}));
    // A request the target does not know: the status in byte 1.
    EXPECT_EQ(Answer(Frame(6, 73, {200})).frame, Frame(0x86, 73, {200, SIM_STATUS_UNSUPPORTED}));
}

TEST_F(SimEtcpFrame, ValuesTravelBigEndianAndStringsTakeTheirMaximumWhenSeveral) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // Write: a DINT (type 3) 0x01020304 at 0x10, an INT (type 9) 0x0A0B at
    // 0x20, and one string "hi" (maximum 16, current 2) at 0x30.
    const Bytes write = {0, 3,                                              //
                         0, 0, 0, 0x10, 3, 0, 0, 0, 1, 1, 2, 3, 4,          //
                         0, 0, 0, 0x20, 9, 0, 0, 0, 1, 0x0A, 0x0B,          //
                         0, 0, 0, 0x30, 6, 0, 0, 0, 1, 16, 2, 'h', 'i', 0};
    ASSERT_EQ(Answer(Frame(2, 80, write)).frame, Frame(0x82, 80, {}));
    // The kernel holds them in host order.
    uint32_t dint = 0;
    for (int i = 0; i < 4; ++i) dint |= uint32_t{kernel.Memory(0x10 + i)} << (8 * i);
    uint16_t intValue = static_cast<uint16_t>(kernel.Memory(0x20) | kernel.Memory(0x21) << 8);
    if constexpr (std::endian::native == std::endian::big) {
        dint = __builtin_bswap32(dint);
        intValue = __builtin_bswap16(intValue);
    }
    EXPECT_EQ(dint, 0x01020304u);
    EXPECT_EQ(intValue, 0x0A0B);
    EXPECT_EQ(kernel.String(0x30), "hi");

    // Read them back, the string as two elements: each takes its maximum
    // length + 3 bytes (16 + 3), the characters followed by zeros.
    const Bytes read = {0, 3,                                   //
                        0, 0, 0, 0x10, 3, 0, 0, 0, 1, 0, 0, 0, 4,  //
                        0, 0, 0, 0x20, 9, 0, 0, 0, 1, 0, 0, 0, 2,  //
                        0, 0, 0, 0x30, 6, 0, 0, 0, 2, 0, 0, 0, 40};
    Bytes expected = {0, 3,                                         //
                      0, 0, 0, 0x10, 3, 0, 0, 0, 1, 1, 2, 3, 4,     //
                      0, 0, 0, 0x20, 9, 0, 0, 0, 1, 0x0A, 0x0B,     //
                      0, 0, 0, 0x30, 6, 0, 0, 0, 2};
    for (int e = 0; e < 2; ++e) {
        const Bytes element = {16, 2, 'h', 'i', 0};
        expected.insert(expected.end(), element.begin(), element.end());
        expected.insert(expected.end(), 14, 0);
    }
    EXPECT_EQ(Answer(Frame(1, 81, read)).frame, Frame(0x81, 81, expected));
    // One string element takes its current length + 3.
    EXPECT_EQ(Answer(Frame(1, 82, {0, 1, 0, 0, 0, 0x30, 6, 0, 0, 0, 1, 0, 0, 0, 19})).frame,
              Frame(0x81, 82, {0, 1, 0, 0, 0, 0x30, 6, 0, 0, 0, 1, 16, 2, 'h', 'i', 0}));
    // The kernel's refusal (outside its memory): the status.
    EXPECT_EQ(Answer(Frame(1, 83, {0, 1, 0, 0, 0x20, 0, 3, 0, 0, 0, 1, 0, 0, 0, 4})).frame,
              Sim_EtcpRefusal(1, 83, SIM_ETCP_ERR_TARGET, SIM_STATUS_FAILED));
}

}  // namespace sim_etcp_frame_test
