// The user at the other end of a loopback TCP connection.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/net/PeerUser.h"
#include "platform/tests/LoopbackPair.h"

namespace {

// A loopback connection: the listening socket, the client's end and the
// end the listener served.
struct LoopbackConnection : ::testing::Test {
    void SetUp() override {
        listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(::listen(listening, 4), 0);
        ASSERT_EQ(::getsockname(listening, reinterpret_cast<sockaddr*>(&a), &length), 0);
        client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        served = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_GE(served, 0);
    }
    void TearDown() override {
        for (int fd : {client, served, listening})
            if (fd >= 0) ::close(fd);
    }
    int listening = -1, client = -1, served = -1;
};

using PeerUser = LoopbackConnection;

}  // namespace

// The user of a loopback peer is the one who made its socket, by either
// way of asking; a socket that is no connection has none.
TEST_F(PeerUser, TheUserOfALoopbackPeerIsTheOneWhoMadeItsSocket) {
    EXPECT_EQ(plat::net::LocalPeerUser(served), ::geteuid());
    EXPECT_EQ(plat::net::LocalPeerUserFromSocketTable(served), ::geteuid());
    EXPECT_EQ(plat::net::LocalPeerUser(client), ::geteuid());
    EXPECT_EQ(plat::net::LocalPeerUser(listening), std::nullopt);
}

// A peer that has closed its end before it is asked about is an orphan the
// kernel keeps without its socket (FIN_WAIT2, then TIME_WAIT) and tells
// with the user 0: it tells no user (as root that would read as root's own
// connection).
TEST_F(PeerUser, APeerThatClosedItsEndTellsNoUser) {
    // The client closes first; the served end has not closed yet.
    ::close(client);
    client = -1;
    ::usleep(20000);
    EXPECT_EQ(plat::net::LocalPeerUser(served), std::nullopt);
    EXPECT_EQ(plat::net::LocalPeerUserFromSocketTable(served), std::nullopt);
}


// IPv4 and IPv6 loopback alike: an IPv6 client that reaches an IPv4 server
// by the mapped address ::ffff:127.0.0.1, an IPv6 server that takes an
// IPv4 client, and IPv6 on both sides over ::1, each by either way of
// asking; the peer's address is one of this host's.
TEST(PeerUserFamilies, TheUserOfAnIPv6LoopbackPeerIsFoundAsAnIPv4One) {
    struct Case {
        int family;
        const char* listenOn;
        int clientFamily;
        const char* connectTo;
    };
    for (const Case& c : {Case{AF_INET, "127.0.0.1", AF_INET6, "::ffff:127.0.0.1"},
                          Case{AF_INET6, "::", AF_INET, "127.0.0.1"},
                          Case{AF_INET6, "::1", AF_INET6, "::1"}}) {
        SCOPED_TRACE(std::string(c.listenOn) + " <- " + c.connectTo);
        loopback_pair::Pair pair(c.family, c.listenOn, c.clientFamily, c.connectTo);
        if (c.family == AF_INET6 && pair.served < 0) {
            std::printf("skipped (no IPv6 here): %s\n", pair.why.c_str());
            continue;
        }
        ASSERT_GE(pair.served, 0) << pair.why;
        EXPECT_EQ(plat::net::LocalPeerUser(pair.served), ::geteuid());
        EXPECT_EQ(plat::net::LocalPeerUserFromSocketTable(pair.served), ::geteuid());
        EXPECT_EQ(plat::net::LocalPeerUser(pair.client), ::geteuid());
    }
}
