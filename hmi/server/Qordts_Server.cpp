// TCP service of the HMI data server over POSIX non-blocking sockets.
#include "hmi/server/Qordts_Server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace qordts {

uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {

bool MakeNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

void ShutAndClose(int fd) {
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

}  // namespace

Server::Server(ServerSettings settings, VariableWriter& writer)
    : m_settings(std::move(settings)), m_commands(m_settings.passwords, writer) {}

Server::Server(ServerSettings settings, Subscriptions& subs, std::string dataFolder)
    : m_settings(std::move(settings)), m_commands(m_settings.passwords, subs, std::move(dataFolder)) {}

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

void Server::Poll() {
    const uint64_t now = NowMs();
    if (m_listen >= 0) Accept(now);
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        if (it->close) {
            Close(*it);
            it = m_clients.erase(it);
            continue;
        }
        Service(*it, now);
        ++it;
    }
}

void Server::Accept(uint64_t now) {
    const int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // Beyond the limit the connection is closed at once: the peer sees an
    // orderly end instead of waiting for a reply that never comes.
    if (m_clients.size() >= m_settings.maxClients) {
        ShutAndClose(fd);
        return;
    }
    Client client;
    client.fd = fd;
    client.lastHeardMs = now;
    m_clients.push_front(std::move(client));
}

void Server::Service(Client& client, uint64_t now) {
    // Notifications gathered since the last step go out first.
    if (!client.session.notices.empty()) {
        Queue(client, client.session.notices);
        client.session.notices.clear();
    }
    Flush(client);
    if (client.close) return;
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
    client.lastHeardMs = now;
    std::vector<FrameWriter> replies;
    client.decoder.Feed(data, static_cast<size_t>(got), [&](const uint8_t* body, size_t size) {
        m_commands.Dispatch(client.session, body, size, replies);
    });
    Queue(client, replies);
    if (client.pending.size() > m_settings.maxPendingBytes) {
        client.close = true;
        return;
    }
    Flush(client);
}

void Server::Queue(Client& client, const std::vector<FrameWriter>& replies) {
    for (const FrameWriter& reply : replies) {
        const std::vector<uint8_t> wire = reply.Wire();
        client.pending.insert(client.pending.end(), wire.begin(), wire.end());
    }
}

void Server::Flush(Client& client) {
    if (client.pending.empty()) return;
    const ssize_t sent = send(client.fd, client.pending.data(), client.pending.size(), MSG_NOSIGNAL);
    if (sent < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) client.close = true;
        return;
    }
    client.pending.erase(client.pending.begin(), client.pending.begin() + sent);
}

void Server::Close(Client& client) {
    m_commands.Release(client.session);
    if (client.fd >= 0) ShutAndClose(client.fd);
    client.fd = -1;
}

void Server::Stop() {
    for (Client& client : m_clients) Close(client);
    m_clients.clear();
    if (m_listen >= 0) ShutAndClose(m_listen);
    m_listen = -1;
}

}  // namespace qordts
