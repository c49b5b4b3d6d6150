#pragma once
// The local user at the other end of a TCP connection. A peer on this host
// (over the loopback, or an address of the host) is a socket the kernel
// keeps with the user that made it: that user is found by the connection's
// address pair, through the kernel's socket diagnostics (or /proc/net/tcp
// where those cannot be asked). A peer on another host has no user here.
#include <sys/types.h>

#include <optional>

namespace plat::net {

// The user owning the peer socket of the connected IPv4 TCP socket `fd`;
// nullopt when the peer is not a socket of this host, the connection is
// gone, or the socket is not such a connection.
std::optional<uid_t> LocalPeerUser(int fd);
// The same read from /proc/net/tcp alone (what LocalPeerUser falls back on
// where the diagnostics cannot be asked).
std::optional<uid_t> LocalPeerUserFromSocketTable(int fd);

}  // namespace plat::net
