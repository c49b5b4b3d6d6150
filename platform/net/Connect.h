#pragma once
// A TCP connect that does not wait on a dropped SYN. A listener whose
// queue is full for a moment (a crowd of another user's connections)
// drops the SYN without a word, and the kernel sends it again only after a
// second. Here an attempt not answered within a short wait is joined by a
// fresh one, each waiting twice as long as the one before, and the first
// that is answered is kept: a host that answers slowly still gets its
// first attempt's whole time.
#include <sys/socket.h>

namespace plat::net {

// The first attempt's wait before the next starts, and the most attempts
// in flight at once.
inline constexpr int kConnectFirstWaitMs = 40;
inline constexpr int kConnectAttempts = 6;

// A connected blocking TCP socket (close-on-exec) to `to` within `totalMs`,
// or -1 with `failure` set: ECONNREFUSED when the host answered that no
// one listens, ETIMEDOUT when no attempt was answered in time, or the
// error of the host's or network's answer.
int ConnectTcp(const sockaddr* to, socklen_t length, int totalMs, int& failure);

}  // namespace plat::net
