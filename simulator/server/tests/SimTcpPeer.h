#pragma once
// What the tests of the simulator's TCP server use from the outside: a
// socket of their own to the server (frames sent and read by hand, a
// dialog and its requests), and whether a port is listened on at an
// address.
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

#include "platform/VmoSys/VmoSys.h"
#include "platform/net/Connect.h"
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

// A connection of the test's own to 127.0.0.1:port, from the loopback
// address `from` (host order) when one is given.
class Peer {
public:
    using Bytes = std::vector<uint8_t>;
    explicit Peer(uint16_t port, uint32_t from = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (from != 0) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_addr.s_addr = htonl(from);
            EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    // Connected as the communication server connects to a target (an
    // attempt the server's full queue dropped is soon joined by another).
    struct AsTheCommunicationServer {};
    Peer(uint16_t port, AsTheCommunicationServer) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int failure = 0;
        fd_ = plat::net::ConnectTcp(reinterpret_cast<const sockaddr*>(&a), sizeof a, 5000, failure);
        connected_ = fd_ >= 0;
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

// A peer with an open dialog with `target`, as a client that writes `pid`
// into its dialog start (`expect`: a test failure when it does not open).
struct DialogPeer : Peer {
    DialogPeer(uint16_t port, uint16_t target, uint16_t pid, bool expect = true, uint32_t from = 0)
        : Peer(port, from) {
        opened = Connected() && Frame() == Sim_EtcpOpened();
        const Bytes start{static_cast<uint8_t>(target >> 8), static_cast<uint8_t>(target), SIM_ETCP_MARK,
                          static_cast<uint8_t>(pid >> 8), static_cast<uint8_t>(pid), 0, 1, 0, 0};
        if (opened) Send(Sim_EtcpBuildFrame(SIM_ETCP_START, 1, start));
        opened = opened && Frame() == Sim_EtcpBuildFrame(SIM_ETCP_START | SIM_ETCP_DONE, 1, Bytes{});
        if (expect) EXPECT_TRUE(opened);
    }
    // The status of a request, or of a variable frame's refusal (0 when
    // done); -1 for no answer.
    int Status(uint8_t kind, const Bytes& payload) {
        Send(Sim_EtcpBuildFrame(kind, ++id, payload));
        const Bytes f = Frame();
        if (f.size() < SIM_ETCP_HEADER + 1) return -1;
        if (f[0] == (kind | SIM_ETCP_REFUSED) && f.size() == SIM_ETCP_HEADER + 6) return f[SIM_ETCP_HEADER + 4];
        if (kind == SIM_ETCP_REQUEST && f[0] == (kind | SIM_ETCP_DONE) && f.size() > SIM_ETCP_HEADER + 2)
            return f[SIM_ETCP_HEADER + 1];
        return f[0] == (kind | SIM_ETCP_DONE) ? 0 : -1;
    }
    // The status of a password check with `password` in its 8-byte form.
    int Password(const char* password) {
        Bytes check{121, 0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(dsysEncryptPassword8(password, check.data() + 1), 0);
        return Status(SIM_ETCP_REQUEST, check);
    }
    bool opened = false;
    uint16_t id = 1;
};

// The status of request `code` on a new connection with a dialog with
// `target`, after a password check when `password` is given (-1 when that
// check, or anything before, fails).
inline int StatusAt(uint16_t port, uint16_t target, uint8_t code, const char* password = nullptr) {
    DialogPeer peer(port, target, 9, false);
    if (!peer.opened || (password && peer.Password(password) != 0)) return -1;
    return peer.Status(SIM_ETCP_REQUEST, Peer::Bytes{code});
}

}  // namespace sim_tcp_peer
