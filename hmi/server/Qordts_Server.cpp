// TCP service of the HMI data server over POSIX non-blocking sockets.
#include "hmi/server/Qordts_Server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace qordts {

uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {

constexpr const char* kClosedUnreadText =
    "a connection closed unread: its peer had closed its end before its user could be told";

bool MakeNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

void ShutAndClose(int fd) {
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

plat::net::BoundedLog::Log LogOr(plat::net::BoundedLog::Log log) {
    if (log) return log;
    return [](const std::string& line) { std::fprintf(stderr, "Data Server: %s\n", line.c_str()); };
}

}  // namespace

Server::Server(ServerSettings settings, VariableWriter& writer)
    : m_settings(std::move(settings)),
      m_commands(m_settings.passwords, writer),
      m_log(m_settings.logBounds, LogOr(m_settings.log)),
      m_door(m_settings.door, m_log) {}

Server::Server(ServerSettings settings, Subscriptions& subs, std::string dataFolder)
    : m_settings(std::move(settings)),
      m_commands(m_settings.passwords, subs, std::move(dataFolder)),
      m_log(m_settings.logBounds, LogOr(m_settings.log)),
      m_door(m_settings.door, m_log) {}

Server::~Server() { Stop(); }

uint32_t Server::Start() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_settings.port);
    if (inet_pton(AF_INET, m_settings.listenAddress.c_str(), &address.sin_addr) != 1) return kErrorListen;
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) return kErrorListen;
    const int yes = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (!MakeNonBlocking(m_listen) || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listen, SOMAXCONN) != 0) {
        close(m_listen);
        m_listen = -1;
        return kErrorListen;
    }
    socklen_t length = sizeof address;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    return 0;
}

std::string Server::BoundAddress() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    char text[INET_ADDRSTRLEN] = {};
    if (m_listen < 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return text;
}

Server::Client::~Client() {
    while (sendHead) {
        SendPiece* next = sendHead->next;
        PoolDelete()(sendHead);
        sendHead = next;
    }
}

void Server::Poll() {
    const uint64_t now = NowMs();
    m_log.Tick(now);
    m_door.Tick(now);
    if (m_listen >= 0) Accept(now);
    for (Client** at = &m_clients; *at;) {
        Client* client = *at;
        if (client->close) {
            Close(*client);
            *at = client->next;
            PoolDelete()(client);
            --m_clientCount;
            continue;
        }
        Service(*client, now);
        at = &client->next;
    }
}

void Server::Drop(Client& client) {
    for (Client** at = &m_clients; *at; at = &(*at)->next) {
        if (*at != &client) continue;
        *at = client.next;
        Close(client);
        PoolDelete()(&client);
        --m_clientCount;
        return;
    }
}

void Server::Accept(uint64_t now) {
    // The backlog is taken every step: the owner's connections in it are
    // served, of the others only a few a step.
    int others = 0;
    for (int n = 0; n < kBacklogPerPoll; ++n) {
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        // The peer's user is taken before anything of the connection is
        // read; a peer of this host that has closed its end already tells
        // none, and its connection is closed unread: no password of it is
        // tried, and no address of it makes a fresh peer.
        const std::optional<plat::net::Peer> peer = plat::net::ConnectionPeer(fd);
        if (!peer) {
            ShutAndClose(fd);
            m_log.Note(plat::net::Peer{}, kClosedUnreadText, now);
            continue;
        }
        const bool owners = peer->kind == plat::net::Peer::Kind::User && peer->user == ::geteuid();
        if (!owners && ++others > kAcceptsPerPoll) {
            ShutAndClose(fd);
            continue;
        }
        AcceptOne(fd, now, *peer, owners);
    }
}

Server::Client* Server::OldestUngranted() {
    Client* oldest = nullptr;
    Client* oldestOther = nullptr;
    for (Client* c = m_clients; c; c = c->next) {
        if (c->session.granted || c->close) continue;
        oldest = c;
        if (!c->ownersUser) oldestOther = c;
    }
    return oldestOther ? oldestOther : oldest;
}

void Server::AcceptOne(int fd, uint64_t now, const plat::net::Peer& peer, bool ownersUser) {
    // With every slot held, the oldest connection that is not granted makes
    // room: connections of other users cannot keep the owner's clients out.
    // When every one is granted, the new connection is closed at once: the
    // peer sees an orderly end instead of waiting for a reply that never
    // comes. So it is when the pool has no room for the connection or its
    // receive buffer.
    if (m_clientCount >= m_settings.maxClients) {
        Client* oldest = OldestUngranted();
        if (!oldest) {
            ShutAndClose(fd);
            return;
        }
        Drop(*oldest);
    }
    PoolPtr<Client> client = PoolNew<Client>();
    if (!client || !client->decoder.Reserve()) {
        ShutAndClose(fd);
        return;
    }
    client->fd = fd;
    client->lastHeardMs = now;
    client->peer = peer;
    client->ownersUser = ownersUser;
    client->next = m_clients;
    m_clients = client.release();
    ++m_clientCount;
}

void Server::Service(Client& client, uint64_t now) {
    // Notifications gathered since the last step go out first.
    if (!client.session.notices.empty()) {
        Queue(client, client.session.notices);
        client.session.notices.clear();
    }
    Flush(client);
    if (client.close) return;
    // A peer whose refused requests make it wait is not read meanwhile:
    // what it sends stays in the socket.
    if (!client.session.granted && m_door.WaitLeft(client.peer, now) > 0) {
        if (m_settings.idleTimeoutMs != 0 && now - client.lastHeardMs >= m_settings.idleTimeoutMs)
            client.close = true;
        return;
    }
    uint8_t data[kFrameCapacity];
    const ssize_t got = recv(client.fd, data, sizeof data, 0);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        client.close = true;
        return;
    }
    if (got < 0) {
        if (m_settings.idleTimeoutMs != 0 && now - client.lastHeardMs >= m_settings.idleTimeoutMs)
            client.close = true;
        return;
    }
    std::vector<FrameWriter> replies;
    const bool wasGranted = client.session.granted;
    client.decoder.Feed(data, static_cast<size_t>(got), [&](const uint8_t* body, size_t size) {
        if (client.session.endAfterReply) return;
        m_commands.Dispatch(client.session, body, size, replies);
        if (client.session.refused) {
            m_door.Refused(client.peer, now);
            // Once the peer must wait, the rest of what came is not tried:
            // the connection ends after the replies so far.
            if (!client.session.granted && m_door.WaitLeft(client.peer, now) > 0)
                client.session.endAfterReply = true;
        }
        client.session.refused = false;
        // A connection that is not granted lives on only through requests
        // that change something: versions or reads sent now and then do not
        // keep it past the idle limit.
        if (client.session.granted || client.session.heard) client.lastHeardMs = now;
    });
    if (!wasGranted && client.session.granted) m_door.Granted(client.peer);
    if (m_settings.idleTimeoutMs != 0 && now - client.lastHeardMs >= m_settings.idleTimeoutMs)
        client.close = true;
    Queue(client, replies);
    if (client.pendingBytes > m_settings.maxPendingBytes || client.session.endAfterReply) {
        Flush(client);
        client.close = true;
        return;
    }
    Flush(client);
}

void Server::Queue(Client& client, const std::vector<FrameWriter>& replies) {
    for (const FrameWriter& reply : replies) QueueBytes(client, reply.Wire());
}

bool Server::QueueBytes(Client& client, const std::vector<uint8_t>& wire) {
    // The pieces the frame needs beyond the room left in the last one, all
    // taken before any byte is copied.
    const size_t room = client.sendTail ? kFrameCapacity - client.sendTail->end : 0;
    SendPiece* fresh = nullptr;
    SendPiece** freshEnd = &fresh;
    for (size_t need = wire.size() > room ? wire.size() - room : 0; need > 0;
         need -= std::min(need, kFrameCapacity)) {
        PoolPtr<SendPiece> piece = PoolNew<SendPiece>();
        if (!piece) {
            while (fresh) {
                SendPiece* next = fresh->next;
                PoolDelete()(fresh);
                fresh = next;
            }
            return false;
        }
        *freshEnd = piece.release();
        freshEnd = &(*freshEnd)->next;
    }
    if (client.sendTail) client.sendTail->next = fresh;
    else client.sendHead = fresh;
    SendPiece* at = client.sendTail ? client.sendTail : fresh;
    for (size_t copied = 0; copied < wire.size();) {
        if (at->end == kFrameCapacity) at = at->next;
        const size_t n = std::min(wire.size() - copied, kFrameCapacity - at->end);
        std::memcpy(at->data + at->end, wire.data() + copied, n);
        at->end += n;
        copied += n;
    }
    while (at->next) at = at->next;
    client.sendTail = at;
    client.pendingBytes += wire.size();
    return true;
}

void Server::Flush(Client& client) {
    if (client.pendingBytes == 0) return;
    // One send of as many pieces as one call takes.
    iovec parts[64];
    size_t count = 0;
    for (SendPiece* p = client.sendHead; p && count < 64; p = p->next)
        if (p->end > p->begin) parts[count++] = {p->data + p->begin, p->end - p->begin};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = count;
    const ssize_t sent = sendmsg(client.fd, &message, MSG_NOSIGNAL);
    if (sent < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) client.close = true;
        return;
    }
    size_t left = static_cast<size_t>(sent);
    client.pendingBytes -= left;
    while (client.sendHead) {
        SendPiece* p = client.sendHead;
        const size_t n = std::min(left, p->end - p->begin);
        p->begin += n;
        left -= n;
        if (p->begin < p->end) break;
        // The last piece stays the client's send buffer until it leaves, so
        // a client once served keeps room for its replies; pieces sent whole
        // before it go back to the pool.
        if (!p->next) {
            p->begin = p->end = 0;
            break;
        }
        client.sendHead = p->next;
        PoolDelete()(p);
    }
}

void Server::Close(Client& client) {
    m_commands.Release(client.session);
    if (client.fd >= 0) ShutAndClose(client.fd);
    client.fd = -1;
}

void Server::Stop() {
    while (m_clients) {
        Client* next = m_clients->next;
        Close(*m_clients);
        PoolDelete()(m_clients);
        m_clients = next;
    }
    m_clientCount = 0;
    if (m_listen >= 0) m_log.Flush(NowMs());
    if (m_listen >= 0) ShutAndClose(m_listen);
    m_listen = -1;
}

}  // namespace qordts
