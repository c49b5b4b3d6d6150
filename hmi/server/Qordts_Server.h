#pragma once
// The TCP side of the HMI data server: a non-blocking listening socket and
// its clients, serviced once per polling step from one thread.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "hmi/server/Qordts_Commands.h"
#include "hmi/server/Qordts_Frame.h"

namespace qordts {

enum : uint32_t {
    kErrorSocketLibrary = 0x30013,
    kErrorListen = 0x30014,
};

struct ServerSettings {
    uint16_t port = 6001;
    // The address to listen on; the loopback unless widened on purpose.
    std::string listenAddress = "127.0.0.1";
    Passwords passwords;
    // Clients served at once; one more is accepted and closed at once.
    unsigned maxClients = 64;
    // A client that sends nothing this long is closed (0: never).
    uint32_t idleTimeoutMs = 300000;
    // Replies waiting for a slow reader beyond this close its connection.
    size_t maxPendingBytes = 256 * 1024;
};

class Server {
public:
    Server(ServerSettings settings, VariableWriter& writer);
    // With the subscription tables and the data folder of the lists.
    Server(ServerSettings settings, Subscriptions& subs, std::string dataFolder);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    void UseRecorders(Recorders& recorders) { m_commands.UseRecorders(recorders); }
    void UseSlots(ResourceSlots& slots) { m_commands.UseSlots(slots); }
    // 0, or kErrorListen when the socket cannot be made, bound or listened on.
    uint32_t Start();
    // One polling step: accepts at most one client, services every client.
    void Poll();
    void Stop();

    // The port bound (the one asked for, or the system's pick for port 0).
    uint16_t Port() const { return m_port; }
    // The address the listening socket is bound to, as text.
    std::string BoundAddress() const;
    size_t ClientCount() const { return m_clients.size(); }

private:
    struct Client {
        int fd = -1;
        uint64_t lastHeardMs = 0;
        bool close = false;
        FrameDecoder decoder;
        std::vector<uint8_t> pending;  // bytes of replies not yet taken by the peer
        ClientSession session;
    };
    void Accept(uint64_t now);
    void Service(Client& client, uint64_t now);
    void Flush(Client& client);
    void Queue(Client& client, const std::vector<FrameWriter>& replies);
    void Close(Client& client);

    ServerSettings m_settings;
    Commands m_commands;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::list<Client> m_clients;  // newest first
};

// Milliseconds of a monotonic clock.
uint64_t NowMs();

}  // namespace qordts
