#include "platform/net/Connect.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

namespace plat::net {
namespace {

using Clock = std::chrono::steady_clock;

int MsUntil(Clock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return ms < 0 ? 0 : static_cast<int>(ms);
}

}  // namespace

int ConnectTcp(const sockaddr* to, socklen_t length, int totalMs, int& failure) {
    failure = ETIMEDOUT;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::milliseconds(totalMs);
    std::vector<int> attempts;
    int winner = -1;
    int wait = kConnectFirstWaitMs;
    Clock::time_point nextStart = start;
    const auto closeAll = [&] {
        for (int fd : attempts)
            if (fd != winner) ::close(fd);
        attempts.clear();
    };
    while (winner < 0) {
        if (Clock::now() >= nextStart && static_cast<int>(attempts.size()) < kConnectAttempts) {
            const int fd = ::socket(to->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd < 0) {
                failure = errno;
                closeAll();
                return -1;
            }
            if (::connect(fd, to, length) == 0) {
                winner = fd;
                attempts.push_back(fd);
                break;
            }
            if (errno != EINPROGRESS) {
                // An answer at once (no route, refused on this host): the
                // next attempt would get the same.
                failure = errno;
                ::close(fd);
                closeAll();
                return -1;
            }
            attempts.push_back(fd);
            nextStart = Clock::now() + std::chrono::milliseconds(wait);
            wait *= 2;
        }
        const Clock::time_point until =
            static_cast<int>(attempts.size()) < kConnectAttempts ? std::min(nextStart, deadline) : deadline;
        std::vector<pollfd> polled;
        polled.reserve(attempts.size());
        for (int fd : attempts) polled.push_back(pollfd{fd, POLLOUT, 0});
        const int ready = ::poll(polled.data(), polled.size(), MsUntil(until));
        if (ready < 0 && errno != EINTR) {
            failure = errno;
            closeAll();
            return -1;
        }
        for (size_t i = 0; i < polled.size() && winner < 0; ++i) {
            if (polled[i].revents == 0) continue;
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(polled[i].fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
            if (error == 0) {
                winner = polled[i].fd;
                break;
            }
            // The host answered (refused, unreachable): that is its answer.
            failure = error;
            closeAll();
            return -1;
        }
        if (winner < 0 && Clock::now() >= deadline) {
            failure = ETIMEDOUT;
            closeAll();
            return -1;
        }
    }
    closeAll();
    // The caller reads and writes blocking.
    ::fcntl(winner, F_SETFL, ::fcntl(winner, F_GETFL) & ~O_NONBLOCK);
    failure = 0;
    return winner;
}

}  // namespace plat::net
