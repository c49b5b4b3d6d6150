// The user of a TCP peer on this host, by the connection's address pair.
#include "platform/net/PeerUser.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace plat::net {

namespace {

// The two ends of a connection, as its own socket sees them.
struct Ends {
    sockaddr_in local{};
    sockaddr_in peer{};
};

bool ReadEnds(int fd, Ends& ends) {
    socklen_t length = sizeof ends.local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&ends.local), &length) != 0 ||
        length != sizeof ends.local || ends.local.sin_family != AF_INET)
        return false;
    length = sizeof ends.peer;
    return ::getpeername(fd, reinterpret_cast<sockaddr*>(&ends.peer), &length) == 0 &&
           length == sizeof ends.peer && ends.peer.sin_family == AF_INET;
}

enum class Asked { Found, NotThere, CannotAsk };

// The TCP states of a closed connection's wait and of a listening socket.
constexpr unsigned kTimeWait = 6, kListen = 10;

// Asks the kernel's socket diagnostics for the one socket whose source is
// our peer and whose destination is us.
Asked AskDiagnostics(const Ends& ends, uid_t& user) {
    const int link = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (link < 0) return Asked::CannotAsk;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    // Open sockets only: a closed connection's TIME_WAIT entry (whose user
    // the kernel gives as 0) may hold the same address pair as a new one on
    // the loopback, which reuses such pairs.
    message.request.idiag_states = ~((1u << kTimeWait) | (1u << kListen));
    inet_diag_sockid& id = message.request.id;
    id.idiag_sport = ends.peer.sin_port;
    id.idiag_dport = ends.local.sin_port;
    id.idiag_src[0] = ends.peer.sin_addr.s_addr;
    id.idiag_dst[0] = ends.local.sin_addr.s_addr;
    id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    alignas(nlmsghdr) char reply[1024];
    ssize_t got = -1;
    if (::sendto(link, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof kernel) == ssize_t(sizeof message))
        got = ::recv(link, reply, sizeof reply, 0);
    ::close(link);
    if (got < 0) return Asked::CannotAsk;
    const auto* header = reinterpret_cast<const nlmsghdr*>(reply);
    const size_t size = static_cast<size_t>(got);
    if (size < sizeof(nlmsghdr) || header->nlmsg_len < sizeof(nlmsghdr) || header->nlmsg_len > size)
        return Asked::CannotAsk;
    if (header->nlmsg_type == NLMSG_ERROR) {
        // ENOENT: no such socket here (a peer of another host, or gone).
        const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(header));
        if (header->nlmsg_len < NLMSG_LENGTH(sizeof *error)) return Asked::CannotAsk;
        return error->error == -ENOENT ? Asked::NotThere : Asked::CannotAsk;
    }
    if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
        header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
        return Asked::CannotAsk;
    const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
    if (found->id.idiag_sport != id.idiag_sport || found->id.idiag_dport != id.idiag_dport ||
        found->id.idiag_src[0] != id.idiag_src[0] || found->id.idiag_dst[0] != id.idiag_dst[0])
        return Asked::NotThere;
    // An end closed already is kept without its socket (no inode) and
    // given the user 0: it tells no user.
    if (found->idiag_state == kTimeWait || found->idiag_inode == 0) return Asked::NotThere;
    user = found->idiag_uid;
    return Asked::Found;
}

// The same from the kernel's table of TCP sockets, one line a socket:
// "sl local rem st queues timer retransmits uid ...", an address written as
// the 32-bit value in hexadecimal, a colon and the port in hexadecimal.
Asked ReadSocketTable(const Ends& ends, uid_t& user) {
    std::ifstream in("/proc/net/tcp");
    if (!in) return Asked::CannotAsk;
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "%08" PRIX32 ":%04X %08" PRIX32 ":%04X",
                  static_cast<uint32_t>(ends.peer.sin_addr.s_addr), ntohs(ends.peer.sin_port),
                  static_cast<uint32_t>(ends.local.sin_addr.s_addr), ntohs(ends.local.sin_port));
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(": ");
        if (colon == std::string::npos || line.compare(colon + 2, std::strlen(wanted), wanted) != 0)
            continue;
        unsigned state = 0, txq = 0, rxq = 0, timer = 0, when = 0, retransmits = 0;
        unsigned long owner = 0, inode = 0;
        int timeout = 0;
        if (std::sscanf(line.c_str() + colon + 2 + std::strlen(wanted), " %x %x:%x %x:%x %x %lu %d %lu",
                        &state, &txq, &rxq, &timer, &when, &retransmits, &owner, &timeout, &inode) != 9)
            return Asked::CannotAsk;
        // An end closed already (kept without its socket) tells no user: an
        // open one of the same pair may follow.
        if (state == kTimeWait || inode == 0) continue;
        user = static_cast<uid_t>(owner);
        return Asked::Found;
    }
    return Asked::NotThere;
}

}  // namespace

std::optional<uid_t> LocalPeerUser(int fd) {
    Ends ends;
    if (!ReadEnds(fd, ends)) return std::nullopt;
    uid_t user = 0;
    Asked asked = AskDiagnostics(ends, user);
    if (asked == Asked::CannotAsk) asked = ReadSocketTable(ends, user);
    if (asked != Asked::Found) return std::nullopt;
    return user;
}

std::optional<uid_t> LocalPeerUserFromSocketTable(int fd) {
    Ends ends;
    uid_t user = 0;
    if (!ReadEnds(fd, ends) || ReadSocketTable(ends, user) != Asked::Found) return std::nullopt;
    return user;
}

}  // namespace plat::net
