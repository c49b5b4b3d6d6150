// The user at the other end of a loopback TCP connection.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

#include "platform/net/PeerUser.h"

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
