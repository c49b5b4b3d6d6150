#include "platform/net/Connect.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A loopback listener whose queue holds one connection, already held by a
// connection nobody has taken yet: the next SYN is dropped, unanswered.
struct FullListener {
    int listenFd = -1;
    int filler = -1;
    sockaddr_in address{};

    FullListener() {
        listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(listenFd, 0), 0);
        EXPECT_EQ(::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~FullListener() {
        ::close(filler);
        ::close(listenFd);
    }
    const sockaddr* To() const { return reinterpret_cast<const sockaddr*>(&address); }
};

}  // namespace

// A SYN dropped by a listener whose queue was full for a moment is sent
// again by a fresh attempt soon after the queue has room, not after the
// kernel's second; a queue that stays full ends in ETIMEDOUT at the time
// given.
TEST(NetConnect, ADroppedAttemptIsJoinedByAFreshOneSoon) {
    FullListener listener;
    std::thread taker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ::close(::accept(listener.listenFd, nullptr, nullptr));
    });
    const auto start = Clock::now();
    int failure = -1;
    const int fd = plat::net::ConnectTcp(listener.To(), sizeof listener.address, 3000, failure);
    const long took = MsSince(start);
    taker.join();
    ASSERT_GE(fd, 0) << failure;
    EXPECT_EQ(failure, 0);
    EXPECT_LT(took, 600) << "the dropped SYN waited for the kernel's retransmission";
    ::close(fd);

    FullListener stuck;
    const auto again = Clock::now();
    EXPECT_EQ(plat::net::ConnectTcp(stuck.To(), sizeof stuck.address, 300, failure), -1);
    EXPECT_EQ(failure, ETIMEDOUT);
    EXPECT_LT(MsSince(again), 1000);
}

TEST(NetConnect, APortNobodyListensOnIsRefusedAtOnce) {
    sockaddr_in closed{};
    closed.sin_family = AF_INET;
    closed.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = sizeof closed;
        ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&closed), sizeof closed), 0);
        ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&closed), &length), 0);
        ::close(probe);  // bound, never listened on, and gone: its port refuses
    }
    int failure = 0;
    const auto start = Clock::now();
    EXPECT_EQ(plat::net::ConnectTcp(reinterpret_cast<const sockaddr*>(&closed), sizeof closed, 3000, failure), -1);
    EXPECT_EQ(failure, ECONNREFUSED);
    EXPECT_LT(MsSince(start), 500);
}
