#pragma once
// What the tests of the simulator's TCP server use from the outside: a
// socket of their own to the server (frames sent and read by hand), and
// whether a port is listened on at an address.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "simulator/server/Sim_EtcpFrame.h"

namespace sim_tcp_peer {

// Whether /proc/net/tcp lists a socket listening on `port` at `hexAddress`
// (as the file writes it: 0100007F is 127.0.0.1, 00000000 every address).
inline bool ListensAt(uint16_t port, const char* hexAddress) {
    std::ifstream in("/proc/net/tcp");
    char local[48];
    std::snprintf(local, sizeof local, "%s:%04X 00000000:0000 0A", hexAddress, port);
    for (std::string line; std::getline(in, line);)
        if (line.find(local) != std::string::npos) return true;
    return false;
}

// A connection of the test's own to 127.0.0.1:port.
class Peer {
public:
    using Bytes = std::vector<uint8_t>;
    explicit Peer(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Peer() { ::close(fd_); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool Connected() const { return connected_; }
    void Send(const Bytes& b) { EXPECT_EQ(::send(fd_, b.data(), b.size(), MSG_NOSIGNAL), ssize_t(b.size())); }
    // One whole frame, or empty when the server closed the connection or
    // sent nothing within 5 s.
    Bytes Frame() {
        Bytes f(SIM_ETCP_HEADER);
        if (!Take(f.data(), SIM_ETCP_HEADER)) return {};
        const uint32_t total = uint32_t{f[1]} << 24 | uint32_t{f[2]} << 16 | uint32_t{f[3]} << 8 | f[4];
        if (total < SIM_ETCP_HEADER + 1 || total > SIM_ETCP_MAX_FRAME) return {};
        f.resize(total);
        if (!Take(f.data() + SIM_ETCP_HEADER, total - SIM_ETCP_HEADER)) return {};
        return f;
    }
    // True when the server closed the connection within 5 s.
    bool Closed() {
        uint8_t b;
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, 5000) == 1 && ::recv(fd_, &b, 1, 0) == 0;
    }

private:
    bool Take(uint8_t* into, size_t n) {
        for (size_t got = 0; got < n;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 5000) != 1) return false;
            const ssize_t r = ::recv(fd_, into + got, n - got, 0);
            if (r <= 0) return false;
            got += static_cast<size_t>(r);
        }
        return true;
    }
    int fd_ = -1;
    bool connected_ = false;
};

}  // namespace sim_tcp_peer
