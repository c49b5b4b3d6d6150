// What the tests of the TCP/IP and serial drivers share.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace tgx_etcp_support {

// Reads exactly `n` bytes, waiting at most `ms` for each piece.
inline bool ReadAll(int fd, uint8_t* p, size_t n, int ms = 5000) {
    size_t got = 0;
    while (got < n) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, ms) <= 0) return false;
        const ssize_t r = ::read(fd, p + got, n - got);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

}  // namespace tgx_etcp_support
