// The door of the changes: waits of refused requests per peer, their log in
// bounded form, and the local user of a connection's peer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/net/PeerUser.h"
#include "hmi/server/Qordts_Door.h"

using namespace qordts;

// After five refusals every further request of that peer waits, the wait
// doubling from 250 ms to 8 s; other peers do not wait, and a grant clears
// the count.
TEST(QordtsDoor, RefusalsMakeTheirPeerWaitLongerAndLonger) {
    std::vector<std::string> lines;
    GuessDoor door({}, [&](const std::string& l) { lines.push_back(l); });
    const uint64_t guesser = GuessDoor::UserPeer(65534);
    const uint64_t owner = GuessDoor::UserPeer(1000);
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
    EXPECT_EQ(GuessDoor::PeerText(guesser), "user 65534");
    EXPECT_EQ(GuessDoor::PeerText(GuessDoor::AddressPeer(htonl(INADDR_LOOPBACK))), "address 127.0.0.1");
}

// The first refusal is logged at once, then a count a minute while they go
// on: a day of guessing at the door's pace, or a burst of a thousand, logs
// a few lines, not one each.
TEST(QordtsDoor, RefusalsAreLoggedAsACountPerInterval) {
    size_t lines = 0, bytes = 0;
    GuessDoor door({}, [&](const std::string& l) { ++lines, bytes += l.size() + 1; });
    const uint64_t guesser = GuessDoor::UserPeer(65534);
    uint64_t now = 0;
    for (int i = 0; i < 1000; ++i) door.Refused(guesser, now);
    door.Tick(now += 60000);
    EXPECT_EQ(lines, 2u) << "a burst of 1,000";
    const size_t burstBytes = bytes;

    lines = bytes = 0;
    constexpr uint64_t kDayMs = 24ull * 3600 * 1000;
    size_t refused = 0, bytesPerThousand = 0;
    for (const uint64_t end = now + kDayMs; now < end; now += 1 + door.WaitLeft(guesser, now)) {
        door.Refused(guesser, now);
        if (++refused == 1000) bytesPerThousand = bytes;
        door.Tick(now);
    }
    EXPECT_LE(lines, 24u * 60 + 1);
    EXPECT_LT(bytes, 1u << 20);
    std::printf("a burst of 1,000 refusals: %zu bytes of log; a day of guessing at the door's pace: %zu refusals, "
                "%zu lines, %zu bytes (%zu bytes for its first 1,000)\n",
                burstBytes, refused, lines, bytes, bytesPerThousand);
    RecordProperty("log_bytes_per_day", std::to_string(bytes));

    // A peer quiet long enough ends its interval and is forgotten.
    door.Tick(now += 60000);
    lines = 0;
    door.Tick(now += 100000);
    EXPECT_EQ(lines, 0u);
    EXPECT_EQ(door.WaitLeft(guesser, now), 0u);
}

// The user of a connection's other end is known while that end is open;
// once it is closed nobody is named.
TEST(QordtsDoor, ALoopbackPeerNamesItsUser) {
    const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 4), 0);
    ASSERT_EQ(::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const int served = ::accept(listening, nullptr, nullptr);
    ASSERT_GE(served, 0);
    const std::optional<uid_t> user = plat::net::LocalPeerUser(served);
    ASSERT_TRUE(user) << "the system's socket diagnostics answer";
    EXPECT_EQ(*user, ::geteuid());
    ::close(client);
    EXPECT_FALSE(plat::net::LocalPeerUser(served));
    EXPECT_FALSE(plat::net::LocalPeerUser(listening));
    ::close(served);
    ::close(listening);
}
