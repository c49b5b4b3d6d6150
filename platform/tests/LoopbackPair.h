#pragma once
// A TCP connection over the loopback for the tests of the peer lookups.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace loopback_pair {

// A listening socket of `family` on `listenOn` and a client of
// `clientFamily` connected to it at `connectTo` (from the address
// `clientFrom` when one is given), the end served too; `served` stays -1,
// with `why`, where the host has no such address.
struct Pair {
    int listening = -1, client = -1, served = -1;
    std::string why;
    Pair(int family, const char* listenOn, int clientFamily, const char* connectTo,
         const char* clientFrom = nullptr) {
        sockaddr_storage where{};
        socklen_t length = 0;
        if (!Fill(family, listenOn, 0, where, length)) return;
        listening = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int no = 0;
        if (family == AF_INET6) ::setsockopt(listening, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
        if (::bind(listening, reinterpret_cast<sockaddr*>(&where), length) != 0 || ::listen(listening, 4) != 0 ||
            ::getsockname(listening, reinterpret_cast<sockaddr*>(&where), &length) != 0) {
            why = std::string("cannot listen on ") + listenOn + ": " + std::strerror(errno);
            return;
        }
        const uint16_t port = family == AF_INET ? reinterpret_cast<sockaddr_in&>(where).sin_port
                                                : reinterpret_cast<sockaddr_in6&>(where).sin6_port;
        sockaddr_storage to{};
        if (!Fill(clientFamily, connectTo, port, to, length)) return;
        client = ::socket(clientFamily, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_storage from{};
        socklen_t fromLength = 0;
        if (clientFrom && (!Fill(clientFamily, clientFrom, 0, from, fromLength) ||
                           ::bind(client, reinterpret_cast<sockaddr*>(&from), fromLength) != 0)) {
            why = std::string("cannot bind to ") + clientFrom;
            return;
        }
        if (::connect(client, reinterpret_cast<sockaddr*>(&to), length) != 0) {
            why = std::string("cannot connect to ") + connectTo + ": " + std::strerror(errno);
            return;
        }
        served = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    }
    ~Pair() {
        for (int fd : {client, served, listening})
            if (fd >= 0) ::close(fd);
    }
    static bool Fill(int family, const char* text, uint16_t port, sockaddr_storage& into, socklen_t& length) {
        if (family == AF_INET) {
            auto& a = reinterpret_cast<sockaddr_in&>(into);
            a.sin_family = AF_INET;
            a.sin_port = port;
            length = sizeof a;
            return ::inet_pton(AF_INET, text, &a.sin_addr) == 1;
        }
        auto& a = reinterpret_cast<sockaddr_in6&>(into);
        a.sin6_family = AF_INET6;
        a.sin6_port = port;
        length = sizeof a;
        return ::inet_pton(AF_INET6, text, &a.sin6_addr) == 1;
    }
};


}  // namespace loopback_pair
