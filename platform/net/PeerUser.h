#pragma once
// The local user at the other end of a TCP connection. A peer on this host
// (over the loopback, or an address of the host) is a socket the kernel
// keeps with the user that made it: that user is found by the connection's
// address pair, through the kernel's socket diagnostics (or /proc/net/tcp
// and /proc/net/tcp6 where those cannot be asked). IPv4 and IPv6 alike: an
// IPv6 socket that talks IPv4 (an address ::ffff:a.b.c.d) is found on
// either side. A peer on another host has no user here.
#include <sys/types.h>

#include <optional>

namespace plat::net {

// What the kernel tells of the peer of a connected TCP socket.
struct PeerUserAnswer {
    enum class Is {
        User,          // `user` made the peer's socket
        NoSocket,      // no open socket of this host is the peer (gone, or on another host)
        CannotAsk,     // neither the diagnostics nor the socket tables answer
        NoConnection,  // `fd` is no connected TCP socket
    };
    Is is = Is::NoConnection;
    uid_t user = 0;
};

PeerUserAnswer AskPeerUser(int fd);
// The user owning the peer socket of the connected TCP socket `fd`;
// nullopt when the peer is not a socket of this host, the connection is
// gone, or the socket is not such a connection.
std::optional<uid_t> LocalPeerUser(int fd);
// The same read from /proc/net/tcp and tcp6 alone (what LocalPeerUser falls
// back on where the diagnostics cannot be asked).
std::optional<uid_t> LocalPeerUserFromSocketTable(int fd);
// Whether the peer address of the connected socket `fd` is an address of
// this host (the loopback's, or one of its interfaces'): a peer there is a
// socket of this host, whose user the kernel knows while it is open.
bool PeerAddressIsLocal(int fd);

}  // namespace plat::net
