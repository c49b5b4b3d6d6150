#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/VmoSys/VmoSys.h"
#include "platform/VmoSys/tests/VmoSysTestChild.h"
#include "platform/testsupport/TestEnv.h"

namespace vmosys_msgq_test {

using vmosys_test::Gate;
using vmosys_test::Joined;
using vmosys_test::Spawn;

constexpr uint32_t kFail = 0xFFFFFFFF;
constexpr uint32_t kSndSz = 16416;
constexpr uint32_t kRcvSz = 32800;

class VmoSysMsgQ : public ::testing::Test {
protected:
    plat::testsupport::TestEnv env;
};

std::vector<uint8_t> Message(uint32_t length, uint8_t seed) {
    std::vector<uint8_t> m(length);
    for (uint32_t i = 0; i < length; ++i) m[i] = static_cast<uint8_t>(seed + i * 7);
    return m;
}

// Messages of the specified sizes cross between processes whole and apart.
TEST_F(VmoSysMsgQ, KeepsMessageBoundariesAcrossProcesses) {
    strDsysMsgQ q{};
    ASSERT_EQ(dsysMsgQCreate(&q, 4001, 1, 3, 3, kRcvSz), 0);
    const std::vector<uint32_t> lengths = {1, 24, kSndSz, kRcvSz};
    const pid_t child = Spawn([&] {
        strDsysMsgQ peer{};
        if (dsysMsgQOpen(&peer, 4001, 1, 3) != 0) return false;
        for (size_t i = 0; i < lengths.size(); ++i) {
            const auto m = Message(lengths[i], static_cast<uint8_t>(i));
            if (dsysMsgQSend(&peer, m.data(), lengths[i], 5000, 0) != 0) return false;
        }
        return dsysMsgQClose(&peer) == 0;
    });
    std::vector<uint8_t> buffer(kRcvSz);
    for (size_t i = 0; i < lengths.size(); ++i) {
        const uint32_t n = dsysMsgQReceive(&q, buffer.data(), kRcvSz, 5000);
        ASSERT_EQ(n, lengths[i]) << i;
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + n),
                  Message(lengths[i], static_cast<uint8_t>(i)));
    }
    EXPECT_TRUE(Joined(child));
    EXPECT_EQ(dsysMsgQDelete(&q), 0);
}

// Longer than the queue's size is refused at the sender; a buffer smaller
// than the message gets the message cut to the buffer, so a reader sees a
// full buffer.
TEST_F(VmoSysMsgQ, OversizeRefusedAndCut) {
    strDsysMsgQ q{}, peer{};
    ASSERT_EQ(dsysMsgQCreate(&q, 4001, 2, 2, 3, 64), 0);
    ASSERT_EQ(dsysMsgQOpen(&peer, 4001, 2, 2), 0);
    const auto big = Message(65, 1);
    EXPECT_EQ(dsysMsgQSend(&peer, big.data(), 65, 0, 0), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_QUEUE_TOO_LONG);
    EXPECT_EQ(dsysMsgQSend(&peer, big.data(), 64, 0, 0), 0);
    uint8_t small[40];
    EXPECT_EQ(dsysMsgQReceive(&q, small, sizeof small, 1000), sizeof small);
    EXPECT_EQ(std::memcmp(small, big.data(), sizeof small), 0);
    EXPECT_EQ(dsysMsgQClose(&peer), 0);
    EXPECT_EQ(dsysMsgQDelete(&q), 0);
}

// A queue holding its count of unread messages makes the sender wait, then
// fail with the send time-out; a receive makes room again.
TEST_F(VmoSysMsgQ, FullQueueTimesOutTheSender) {
    strDsysMsgQ q{};
    ASSERT_EQ(dsysMsgQCreate(&q, 4001, 1, 2, 3, kSndSz), 0);
    Gate full, drained;
    const pid_t child = Spawn([&] {
        strDsysMsgQ peer{};
        if (dsysMsgQOpen(&peer, 4001, 1, 2) != 0) return false;
        const auto m = Message(kSndSz, 3);
        for (int i = 0; i < 3; ++i)
            if (dsysMsgQSend(&peer, m.data(), kSndSz, 0, 0) != 0) return false;
        const auto start = std::chrono::steady_clock::now();
        const bool timedOut =
            dsysMsgQSend(&peer, m.data(), kSndSz, 150, 0) == 0xFFFF &&
            dsysFctErrnoGet() == DSYS_ERR_QUEUE_SEND_TIMEOUT &&
            std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(140);
        full.Open();
        if (!timedOut || !drained.Wait()) return false;
        return dsysMsgQSend(&peer, m.data(), kSndSz, 5000, 0) == 0;
    });
    ASSERT_TRUE(full.Wait());
    std::vector<uint8_t> buffer(kSndSz);
    EXPECT_EQ(dsysMsgQReceive(&q, buffer.data(), kSndSz, 1000), kSndSz);
    drained.Open();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dsysMsgQReceive(&q, buffer.data(), kSndSz, 5000), kSndSz);
    EXPECT_TRUE(Joined(child));
    EXPECT_EQ(dsysMsgQDelete(&q), 0);
}

// Nothing to receive: no wait with time-out 0, else the time-out.
TEST_F(VmoSysMsgQ, ReceiveTimesOut) {
    strDsysMsgQ q{};
    ASSERT_EQ(dsysMsgQCreate(&q, 4001, 3, 2, 3, 64), 0);
    char buffer[64];
    EXPECT_EQ(dsysMsgQReceive(&q, buffer, sizeof buffer, 0), kFail);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_QUEUE_EMPTY);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dsysMsgQReceive(&q, buffer, sizeof buffer, 100), kFail);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    // Nobody opened the queue: its creator's send waits, then times out.
    EXPECT_EQ(dsysMsgQSend(&q, "x", 1, 50, 0), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_QUEUE_SEND_TIMEOUT);
    EXPECT_EQ(dsysMsgQDelete(&q), 0);
}

// A peer that dies is seen as the end of the queue; one that closes in
// order is not an error of the creator's queue.
TEST_F(VmoSysMsgQ, DeadPeerIsEndOfFile) {
    strDsysMsgQ q{};
    ASSERT_EQ(dsysMsgQCreate(&q, 4001, 1, 1, 3, 64), 0);
    char buffer[64];
    const pid_t polite = Spawn([] {
        strDsysMsgQ peer{};
        return dsysMsgQOpen(&peer, 4001, 1, 1) == 0 && dsysMsgQClose(&peer) == 0;
    });
    ASSERT_TRUE(Joined(polite));
    EXPECT_EQ(dsysMsgQReceive(&q, buffer, sizeof buffer, 50), kFail);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_QUEUE_EMPTY);

    const pid_t dying = Spawn([] {
        strDsysMsgQ peer{};
        return dsysMsgQOpen(&peer, 4001, 1, 1) == 0;  // exits without closing
    });
    ASSERT_TRUE(Joined(dying));
    EXPECT_EQ(dsysMsgQReceive(&q, buffer, sizeof buffer, 1000), kFail);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_QUEUE_PEER_GONE);

    // The other way round: the creator goes, the opener reads the end.
    strDsysMsgQ peer{};
    ASSERT_EQ(dsysMsgQOpen(&peer, 4001, 1, 1), 0);
    EXPECT_EQ(dsysMsgQSend(&peer, "ab", 2, 0, 0), 0);
    EXPECT_EQ(dsysMsgQDelete(&q), 0);
    EXPECT_EQ(dsysMsgQReceive(&peer, buffer, sizeof buffer, 1000), kFail);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_QUEUE_PEER_GONE);
    EXPECT_EQ(dsysMsgQSend(&peer, "ab", 2, 0, 0), 0xFFFF);
    EXPECT_EQ(dsysMsgQClose(&peer), 0);
}

// A peer that sends its last messages and closes while credits it was
// given lie unread: the messages still arrive, then the end.
TEST_F(VmoSysMsgQ, LastMessagesBeforeACloseArrive) {
    strDsysMsgQ q{}, peer{};
    ASSERT_EQ(dsysMsgQCreate(&q, 4001, 3, 3, 3, 64), 0);
    ASSERT_EQ(dsysMsgQOpen(&peer, 4001, 3, 3), 0);
    char buffer[8];
    ASSERT_EQ(dsysMsgQSend(&peer, "a", 1, 0, 0), 0);
    ASSERT_EQ(dsysMsgQReceive(&q, buffer, sizeof buffer, 1000), 1u);  // a credit goes back
    ASSERT_EQ(dsysMsgQSend(&peer, "bc", 2, 0, 0), 0);
    EXPECT_EQ(dsysMsgQClose(&peer), 0);
    EXPECT_EQ(dsysMsgQReceive(&q, buffer, sizeof buffer, 1000), 2u);
    EXPECT_EQ(std::memcmp(buffer, "bc", 2), 0);
    EXPECT_EQ(dsysMsgQReceive(&q, buffer, sizeof buffer, 20), kFail);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_QUEUE_EMPTY);
    EXPECT_EQ(dsysMsgQDelete(&q), 0);
}

// The probe of a second creator of the name is not taken for an opener:
// the creator's sends still reach the opener it has.
TEST_F(VmoSysMsgQ, ProbeOfASecondCreatorTakesNoSends) {
    strDsysMsgQ q{}, peer{}, twice{};
    ASSERT_EQ(dsysMsgQCreate(&q, 4001, 4, 2, 3, 64), 0);
    ASSERT_EQ(dsysMsgQOpen(&peer, 4001, 4, 2), 0);
    ASSERT_EQ(dsysMsgQSend(&q, "a", 1, 1000, 0), 0);
    EXPECT_EQ(dsysMsgQCreate(&twice, 4001, 4, 2, 3, 64), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_QUEUE_EXISTS);
    EXPECT_EQ(dsysMsgQSend(&q, "bc", 2, 1000, 0), 0);
    char buffer[8];
    EXPECT_EQ(dsysMsgQReceive(&peer, buffer, sizeof buffer, 1000), 1u);
    EXPECT_EQ(dsysMsgQReceive(&peer, buffer, sizeof buffer, 1000), 2u);
    EXPECT_EQ(std::memcmp(buffer, "bc", 2), 0);
    EXPECT_EQ(dsysMsgQClose(&peer), 0);
    EXPECT_EQ(dsysMsgQDelete(&q), 0);
}

// Names: one live creator per name; the name of a dead creator is taken
// over; opening a missing queue fails.
TEST_F(VmoSysMsgQ, NamesAndStaleQueues) {
    strDsysMsgQ q{}, twice{}, none{};
    EXPECT_EQ(dsysMsgQOpen(&none, 4001, 9, 1), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_QUEUE_NONE);
    const pid_t dead = Spawn([] {
        strDsysMsgQ mine{};
        return dsysMsgQCreate(&mine, 4001, 9, 1, 3, 64) == 0;  // dies with it
    });
    ASSERT_TRUE(Joined(dead));
    ASSERT_EQ(dsysMsgQCreate(&q, 4001, 9, 1, 3, 64), 0);
    EXPECT_EQ(dsysMsgQCreate(&twice, 4001, 9, 1, 3, 64), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_QUEUE_EXISTS);
    EXPECT_EQ(dsysMsgQSend(&twice, "x", 1, 0, 0), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_QUEUE_HANDLE);
    // The probe of the second create left no trace for the first.
    char buffer[8];
    EXPECT_EQ(dsysMsgQReceive(&q, buffer, sizeof buffer, 20), kFail);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_QUEUE_EMPTY);
    EXPECT_EQ(dsysMsgQDelete(&q), 0);
    EXPECT_EQ(dsysMsgQOpen(&none, 4001, 9, 1), 0xFFFF);
}

// A child made by fork cannot use its parent's queues, and closing its copy
// leaves them to the parent.
TEST_F(VmoSysMsgQ, ForkedCopiesStayTheParents) {
    strDsysMsgQ q{};
    ASSERT_EQ(dsysMsgQCreate(&q, 4001, 4, 1, 3, 64), 0);
    const pid_t child = Spawn([&] {
        const bool refused =
            dsysMsgQSend(&q, "x", 1, 0, 0) == 0xFFFF && dsysFctErrnoGet() == DSYS_ERR_QUEUE_HANDLE;
        return refused && dsysMsgQClose(&q) == 0;
    });
    ASSERT_TRUE(Joined(child));
    strDsysMsgQ peer{};
    ASSERT_EQ(dsysMsgQOpen(&peer, 4001, 4, 1), 0);
    EXPECT_EQ(dsysMsgQSend(&peer, "ok", 2, 0, 0), 0);
    char buffer[8];
    EXPECT_EQ(dsysMsgQReceive(&q, buffer, sizeof buffer, 1000), 2u);
    EXPECT_EQ(dsysMsgQClose(&peer), 0);
    EXPECT_EQ(dsysMsgQDelete(&q), 0);
}

}  // namespace vmosys_msgq_test
