// The door of the changes of the HMI data server.
#include "hmi/server/Qordts_Door.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qordts {

namespace {

constexpr uint8_t kTimeWait = 6;  // the TCP state of a closed connection's wait

}  // namespace

std::optional<uid_t> LocalPeerUser(int fd) {
    sockaddr_in local{}, peer{};
    socklen_t length = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET)
        return std::nullopt;
    length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return std::nullopt;
    // The socket diagnostics of the kernel name the owner of the socket at
    // the other end: the peer's address and port as its source.
    const int diag = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (diag < 0) return std::nullopt;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST;
    ask.request.sdiag_family = AF_INET;
    ask.request.sdiag_protocol = IPPROTO_TCP;
    // Open sockets only (the loopback reuses a closed connection's address
    // pair while its TIME_WAIT entry lasts).
    ask.request.idiag_states = ~(1u << kTimeWait);
    ask.request.id.idiag_sport = peer.sin_port;
    ask.request.id.idiag_dport = local.sin_port;
    ask.request.id.idiag_src[0] = peer.sin_addr.s_addr;
    ask.request.id.idiag_dst[0] = local.sin_addr.s_addr;
    ask.request.id.idiag_cookie[0] = ask.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    const timeval bound{0, 100000};
    ::setsockopt(diag, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    alignas(nlmsghdr) char answer[1024];
    ssize_t got = -1;
    if (::sendto(diag, &ask, sizeof ask, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
        ssize_t(sizeof ask)) {
        while ((got = ::recv(diag, answer, sizeof answer, 0)) < 0 && errno == EINTR) {
        }
    }
    ::close(diag);
    const auto* header = reinterpret_cast<const nlmsghdr*>(answer);
    if (got < ssize_t(sizeof *header) || !NLMSG_OK(header, size_t(got)) || header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
        header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
        return std::nullopt;
    // Only a socket that is still open tells its user: one in TIME_WAIT (a
    // closed connection of the same ports) names nobody.
    const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
    if (found->idiag_state == kTimeWait || found->idiag_inode == 0) return std::nullopt;
    return found->idiag_uid;
}

std::string GuessDoor::PeerText(uint64_t peer) {
    if (peer >> 32) return "user " + std::to_string(uint32_t(peer));
    in_addr address{};
    address.s_addr = uint32_t(peer);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return std::string("address ") + text;
}

uint32_t GuessDoor::WaitFor(uint32_t wrong) const {
    if (wrong < m_settings.freeTries) return 0;
    const uint32_t doublings = std::min<uint32_t>(wrong - m_settings.freeTries, 31);
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{m_settings.firstWaitMs} << doublings,
                                                    m_settings.maxWaitMs));
}

uint64_t GuessDoor::WaitLeft(uint64_t peer, uint64_t nowMs) const {
    const auto it = m_peers.find(peer);
    return it == m_peers.end() || it->second.openMs <= nowMs ? 0 : it->second.openMs - nowMs;
}

void GuessDoor::Refused(uint64_t peer, uint64_t nowMs) {
    Entry& e = m_peers[peer];
    if (e.wrong < UINT32_MAX) ++e.wrong;
    e.openMs = nowMs + WaitFor(e.wrong);
    if (e.logging) {
        ++e.counted;
        return;
    }
    e.logging = true;
    e.intervalMs = nowMs;
    e.counted = 0;
    m_log("a request of " + PeerText(peer) +
          " was refused for want of the password or secret it needs (further refusals are counted every " +
          std::to_string(m_settings.logIntervalMs / 1000) + " s)");
}

void GuessDoor::Granted(uint64_t peer) {
    const auto it = m_peers.find(peer);
    if (it == m_peers.end()) return;
    it->second.wrong = 0;
    it->second.openMs = 0;
}

void GuessDoor::Tick(uint64_t nowMs) {
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        Entry& e = it->second;
        if (e.logging && nowMs - e.intervalMs >= m_settings.logIntervalMs) {
            if (e.counted > 0)
                m_log(std::to_string(e.counted) + " more requests of " + PeerText(it->first) +
                      " refused in the last " + std::to_string((nowMs - e.intervalMs) / 1000) + " s");
            // A peer that went on keeps its interval open; a quiet one ends it.
            e.logging = e.counted > 0;
            e.intervalMs = nowMs;
            e.counted = 0;
        }
        // A peer whose count has not been added to for ten of the longest
        // waits is forgotten: its next refusals start over.
        const bool quiet = !e.logging && nowMs > e.openMs + 10ull * m_settings.maxWaitMs;
        it = quiet ? m_peers.erase(it) : std::next(it);
    }
}

}  // namespace qordts
