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

// One end of a connection: its address in the IPv6 form (an IPv4 address
// as ::ffff:a.b.c.d) and its port in network order.
struct End {
    in6_addr address{};
    uint16_t port = 0;
};

// The two ends of a connection as its own socket sees them; `v4` when the
// connection talks IPv4 (over an IPv4 socket, or an IPv6 one with mapped
// addresses).
struct Ends {
    End local, peer;
    bool v4 = true;
    uint32_t scope = 0;  // of an IPv6 peer address
};

bool ReadEnd(const sockaddr_storage& from, socklen_t length, End& end, bool& v4, uint32_t* scope) {
    if (from.ss_family == AF_INET && length >= sizeof(sockaddr_in)) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(from);
        end.address = {};
        end.address.s6_addr[10] = end.address.s6_addr[11] = 0xFF;
        std::memcpy(end.address.s6_addr + 12, &a.sin_addr, 4);
        end.port = a.sin_port;
        v4 = true;
        return true;
    }
    if (from.ss_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(from);
        end.address = a.sin6_addr;
        end.port = a.sin6_port;
        v4 = IN6_IS_ADDR_V4MAPPED(&a.sin6_addr);
        if (scope) *scope = a.sin6_scope_id;
        return true;
    }
    return false;
}

bool ReadEnds(int fd, Ends& ends) {
    sockaddr_storage local{}, peer{};
    socklen_t localLength = sizeof local, peerLength = sizeof peer;
    bool localV4 = false, peerV4 = false;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
        return false;
    int type = 0;
    socklen_t typeLength = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_STREAM)
        return false;
    if (!ReadEnd(local, localLength, ends.local, localV4, nullptr) ||
        !ReadEnd(peer, peerLength, ends.peer, peerV4, &ends.scope) || localV4 != peerV4)
        return false;
    ends.v4 = peerV4;
    return true;
}

uint32_t V4Of(const in6_addr& address) {
    uint32_t v4 = 0;
    std::memcpy(&v4, address.s6_addr + 12, 4);
    return v4;
}

enum class Asked { Found, NotThere, CannotAsk };

// The TCP states of a closed connection's wait and of a listening socket.
constexpr unsigned kTimeWait = 6, kListen = 10;

// Whether the socket the diagnostics found is the one asked for: its
// source our peer, its destination us, in whichever form its family gives.
bool SameEnds(const inet_diag_msg& found, const Ends& ends) {
    if (found.id.idiag_sport != ends.peer.port || found.id.idiag_dport != ends.local.port) return false;
    if (found.idiag_family == AF_INET)
        return ends.v4 && found.id.idiag_src[0] == V4Of(ends.peer.address) &&
               found.id.idiag_dst[0] == V4Of(ends.local.address);
    return found.idiag_family == AF_INET6 &&
           std::memcmp(found.id.idiag_src, &ends.peer.address, 16) == 0 &&
           std::memcmp(found.id.idiag_dst, &ends.local.address, 16) == 0;
}

// The socket to the kernel's diagnostics, one a thread, kept while the
// thread lives: a server that asks for each connection it takes asks
// without making one each time.
class DiagnosticsLink {
public:
    ~DiagnosticsLink() { Reset(); }
    int Get() {
        if (m_fd < 0) m_fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
        return m_fd;
    }
    // After a failed exchange: the next one starts on a new socket, with
    // nothing left over of this one.
    void Reset() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

thread_local DiagnosticsLink t_link;

// Asks the kernel's socket diagnostics for the one socket of `family`
// whose source is our peer and whose destination is us.
Asked AskDiagnostics(const Ends& ends, int family, uid_t& user) {
    const int link = t_link.Get();
    if (link < 0) return Asked::CannotAsk;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    // A reply is taken only for its own request (a link shared with a
    // forked child could hold another's).
    static thread_local uint32_t t_sequence = 0;
    message.header.nlmsg_seq = ++t_sequence;
    message.request.sdiag_family = static_cast<uint8_t>(family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    // Open sockets only: a closed connection's TIME_WAIT entry (whose user
    // the kernel gives as 0) may hold the same address pair as a new one on
    // the loopback, which reuses such pairs.
    message.request.idiag_states = ~((1u << kTimeWait) | (1u << kListen));
    inet_diag_sockid& id = message.request.id;
    id.idiag_sport = ends.peer.port;
    id.idiag_dport = ends.local.port;
    if (family == AF_INET) {
        id.idiag_src[0] = V4Of(ends.peer.address);
        id.idiag_dst[0] = V4Of(ends.local.address);
    } else {
        std::memcpy(id.idiag_src, &ends.peer.address, 16);
        std::memcpy(id.idiag_dst, &ends.local.address, 16);
    }
    id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    alignas(nlmsghdr) char reply[1024];
    ssize_t got = -1;
    if (::sendto(link, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof kernel) == ssize_t(sizeof message))
        got = ::recv(link, reply, sizeof reply, 0);
    if (got < 0) {
        t_link.Reset();
        return Asked::CannotAsk;
    }
    const auto* header = reinterpret_cast<const nlmsghdr*>(reply);
    const size_t size = static_cast<size_t>(got);
    if (size < sizeof(nlmsghdr) || header->nlmsg_len < sizeof(nlmsghdr) || header->nlmsg_len > size ||
        header->nlmsg_seq != message.header.nlmsg_seq) {
        t_link.Reset();
        return Asked::CannotAsk;
    }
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
    if (!SameEnds(*found, ends)) return Asked::NotThere;
    // An end closed already is kept without its socket (no inode) and
    // given the user 0: it tells no user.
    if (found->idiag_state == kTimeWait || found->idiag_inode == 0) return Asked::NotThere;
    user = found->idiag_uid;
    return Asked::Found;
}

// The pair "local remote" of the peer's socket as a line of a socket table
// writes it: an address as its 32-bit words in hexadecimal (one for
// /proc/net/tcp, four for tcp6), a colon and the port in hexadecimal.
std::string TablePair(const Ends& ends, bool v6Table) {
    std::string pair;
    char part[48];
    for (const End* end : {&ends.peer, &ends.local}) {
        if (!pair.empty()) pair += ' ';
        uint32_t words[4];
        std::memcpy(words, &end->address, 16);
        if (v6Table)
            std::snprintf(part, sizeof part, "%08" PRIX32 "%08" PRIX32 "%08" PRIX32 "%08" PRIX32 ":%04X",
                          words[0], words[1], words[2], words[3], ntohs(end->port));
        else
            std::snprintf(part, sizeof part, "%08" PRIX32 ":%04X", words[3], ntohs(end->port));
        pair += part;
    }
    return pair;
}

// The same from one of the kernel's tables of TCP sockets, one line a
// socket: "sl local rem st queues timer retransmits uid ...".
Asked ReadSocketTable(const Ends& ends, bool v6Table, uid_t& user) {
    std::ifstream in(v6Table ? "/proc/net/tcp6" : "/proc/net/tcp");
    if (!in) return Asked::CannotAsk;
    const std::string wanted = TablePair(ends, v6Table);
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(": ");
        if (colon == std::string::npos || line.compare(colon + 2, wanted.size(), wanted) != 0) continue;
        unsigned state = 0, txq = 0, rxq = 0, timer = 0, when = 0, retransmits = 0;
        unsigned long owner = 0, inode = 0;
        int timeout = 0;
        if (std::sscanf(line.c_str() + colon + 2 + wanted.size(), " %x %x:%x %x:%x %x %lu %d %lu", &state,
                        &txq, &rxq, &timer, &when, &retransmits, &owner, &timeout, &inode) != 9)
            return Asked::CannotAsk;
        // An end closed already (kept without its socket) tells no user: an
        // open one of the same pair may follow.
        if (state == kTimeWait || inode == 0) continue;
        user = static_cast<uid_t>(owner);
        return Asked::Found;
    }
    return Asked::NotThere;
}

// The socket tables that may hold the peer: an IPv4 connection's peer is an
// IPv4 socket or an IPv6 one with mapped addresses.
Asked ReadSocketTables(const Ends& ends, uid_t& user) {
    Asked asked = ends.v4 ? ReadSocketTable(ends, false, user) : Asked::NotThere;
    if (asked == Asked::Found) return asked;
    const Asked v6 = ReadSocketTable(ends, true, user);
    return v6 == Asked::CannotAsk && asked == Asked::NotThere ? asked : v6;
}

Asked AskKernel(const Ends& ends, uid_t& user) {
    // Asked for IPv4, the diagnostics find an IPv6 socket with mapped
    // addresses too (and give it in its own form).
    Asked asked = AskDiagnostics(ends, ends.v4 ? AF_INET : AF_INET6, user);
    if (asked == Asked::CannotAsk) asked = ReadSocketTables(ends, user);
    return asked;
}

}  // namespace

PeerUserAnswer AskPeerUser(int fd) {
    Ends ends;
    if (!ReadEnds(fd, ends)) return {};
    PeerUserAnswer answer;
    switch (AskKernel(ends, answer.user)) {
    case Asked::Found: answer.is = PeerUserAnswer::Is::User; break;
    case Asked::NotThere: answer.is = PeerUserAnswer::Is::NoSocket; break;
    case Asked::CannotAsk: answer.is = PeerUserAnswer::Is::CannotAsk; break;
    }
    return answer;
}

std::optional<uid_t> LocalPeerUser(int fd) {
    const PeerUserAnswer answer = AskPeerUser(fd);
    if (answer.is != PeerUserAnswer::Is::User) return std::nullopt;
    return answer.user;
}

std::optional<uid_t> LocalPeerUserFromSocketTable(int fd) {
    Ends ends;
    uid_t user = 0;
    if (!ReadEnds(fd, ends) || ReadSocketTables(ends, user) != Asked::Found) return std::nullopt;
    return user;
}

bool PeerAddressIsLocal(int fd) {
    Ends ends;
    if (!ReadEnds(fd, ends)) return false;
    if (ends.v4 ? (ntohl(V4Of(ends.peer.address)) >> 24) == IN_LOOPBACKNET : IN6_IS_ADDR_LOOPBACK(&ends.peer.address))
        return true;
    // Any other address of this host is one a socket can be bound to.
    int probe = -1;
    int bound = -1;
    if (ends.v4) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = V4Of(ends.peer.address);
        probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (probe >= 0) bound = ::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
    } else {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = ends.peer.address;
        a.sin6_scope_id = ends.scope;
        probe = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (probe >= 0) bound = ::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    const int error = errno;
    if (probe >= 0) ::close(probe);
    // Only "not an address of this host" says so; any other failure (no
    // socket to probe with) leaves the peer for one of this host.
    return bound == 0 || error != EADDRNOTAVAIL;
}

}  // namespace plat::net
