// The door of a server's changes: waits of refused tries per peer, the
// bounded log, and the peer a connection is counted for.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/net/Door.h"
#include "platform/tests/LoopbackPair.h"

using plat::net::BoundedLog;
using plat::net::GuessDoor;
using plat::net::Peer;

namespace door_test {

struct Lines {
    std::vector<std::string> lines;
    size_t bytes = 0;
    BoundedLog::Log Log() {
        return [this](const std::string& l) { lines.push_back(l), bytes += l.size() + 1; };
    }
};

}  // namespace door_test

// After five refusals every further try of that peer waits, the wait
// doubling from 250 ms to 8 s; other peers do not wait, and a grant clears
// the count.
TEST(GuessDoor, RefusalsMakeTheirPeerWaitLongerAndLonger) {
    door_test::Lines out;
    BoundedLog log({}, out.Log());
    GuessDoor door({}, log);
    const Peer guesser = Peer::OfUser(65534);
    const Peer owner = Peer::OfUser(1000);
    uint64_t now = 1000;
    std::vector<uint64_t> waits;
    for (int i = 0; i < 12; ++i) {
        door.Refused(guesser, now);
        waits.push_back(door.WaitLeft(guesser, now));
    }
    EXPECT_EQ(waits, (std::vector<uint64_t>{0, 0, 0, 0, 250, 500, 1000, 2000, 4000, 8000, 8000, 8000}));
    EXPECT_EQ(door.WaitLeft(owner, now), 0u);
    EXPECT_EQ(door.WaitLeft(guesser, now + 8000), 0u);
    door.Granted(guesser);
    EXPECT_EQ(door.WaitLeft(guesser, now), 0u);
    door.Refused(guesser, now);
    EXPECT_EQ(door.WaitLeft(guesser, now), 0u) << "counted from the start again";
    EXPECT_EQ(guesser.Text(), "user 65534");
    EXPECT_EQ(Peer::OfAddress(htonl(INADDR_LOOPBACK)).Text(), "address 127.0.0.1");
}

// The first refusal is logged at once, then a count a minute while they go
// on: a burst of a thousand, or a day of guessing at the door's pace, logs
// a few lines, not one each. A peer quiet for an interval starts over.
TEST(GuessDoor, RefusalsAreLoggedAsACountPerInterval) {
    door_test::Lines out;
    BoundedLog log({}, out.Log());
    GuessDoor door({}, log);
    const Peer guesser = Peer::OfUser(65534);
    uint64_t now = 0;
    for (int i = 0; i < 1000; ++i) door.Refused(guesser, now);
    log.Tick(now += 60000);
    ASSERT_EQ(out.lines.size(), 2u) << "a burst of 1,000";
    EXPECT_EQ(out.lines[1], "user 65534: 999 in the last 60 s: " + std::string(GuessDoor::kRefusedText));
    const size_t burstBytes = out.bytes;

    out = {};
    constexpr uint64_t kDayMs = 24ull * 3600 * 1000;
    size_t refused = 0;
    for (const uint64_t end = now + kDayMs; now < end; now += 1 + door.WaitLeft(guesser, now)) {
        door.Refused(guesser, now);
        ++refused;
        log.Tick(now);
        door.Tick(now);
    }
    EXPECT_LE(out.lines.size(), 24u * 60 + 1);
    EXPECT_LT(out.bytes, 1u << 20);
    std::printf("a burst of 1,000 refusals: %zu bytes of log; a day of guessing at the door's pace: %zu refusals, "
                "%zu lines, %zu bytes\n",
                burstBytes, refused, out.lines.size(), out.bytes);

    log.Tick(now += 60000);
    out = {};
    log.Tick(now += 60000);
    EXPECT_TRUE(out.lines.empty());
    door.Tick(now += 100000);
    EXPECT_EQ(door.WaitLeft(guesser, now), 0u);
}

// Events of any number of peers (a new address each) and kinds are told in
// a bounded number of lines an interval: the first few at once, the counts
// of a few at the interval's end and the rest in one line; nothing is lost
// from the counts.
TEST(BoundedLog, TheLinesOfAnIntervalAreBoundedWhateverThePeers) {
    door_test::Lines out;
    BoundedLog log({60000, 4, 3}, out.Log());
    uint64_t now = 5;
    for (uint32_t i = 0; i < 20000; ++i)
        log.Note(Peer::OfAddress(htonl(0x7F000000u + i)), i % 2 ? "a bad frame" : "a wrong password", now);
    EXPECT_EQ(out.lines.size(), 4u);
    log.Tick(now += 59999);
    EXPECT_EQ(out.lines.size(), 4u) << "the interval goes on";
    log.Tick(now += 1);
    ASSERT_EQ(out.lines.size(), 8u);
    EXPECT_EQ(out.lines[7], "19993 more events of 19993 other peers or kinds in the last 60 s");
    EXPECT_EQ(out.lines[0], "address 127.0.0.0: a wrong password (more are counted every 60 s)");
    // The peers counted go on being counted; at the end the rest is told.
    log.Note(Peer::OfAddress(htonl(0x7F000064u)), "a wrong password", now + 10);
    log.Flush(now + 20);
    EXPECT_EQ(out.lines.size(), 9u);
    EXPECT_EQ(out.lines.back(), "address 127.0.0.100: 1 in the last 0 s: a wrong password");
}


// A connection is counted for the user of its peer, whatever loopback
// address the peer took; once the peer has closed its end, before it is
// asked, it is no peer to count (its connection is refused unread), not its
// address.
TEST(ConnectionPeer, ALocalPeerIsItsUserAndAClosedOneIsNone) {
    // From an address of the loopback's own, as any local user may bind.
    loopback_pair::Pair open(AF_INET, "127.0.0.1", AF_INET, "127.0.0.1", "127.10.11.12");
    ASSERT_GE(open.served, 0) << open.why;
    EXPECT_EQ(plat::net::ConnectionPeer(open.served), Peer::OfUser(::geteuid()));

    loopback_pair::Pair closed(AF_INET, "127.0.0.1", AF_INET, "127.0.0.1", "127.10.11.13");
    ASSERT_GE(closed.served, 0) << closed.why;
    ::close(closed.client);
    closed.client = -1;
    ::usleep(20000);
    EXPECT_EQ(plat::net::ConnectionPeer(closed.served), std::nullopt);
    EXPECT_EQ(plat::net::ConnectionPeer(closed.listening), std::nullopt);
}
