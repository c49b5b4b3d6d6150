#pragma once
// The TCP side of the HMI data server: a non-blocking listening socket and
// its clients, serviced once per polling step from one thread.
#include <cstdint>
#include <string>
#include <vector>

#include "hmi/server/Qordts_Commands.h"
#include "hmi/server/Qordts_Frame.h"
#include "hmi/server/Qordts_Pool.h"
#include "platform/net/Door.h"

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
    // Clients served at once. One more takes the slot of the oldest client
    // that is not granted (see ClientSession::granted); when every client is
    // granted it is accepted and closed at once.
    unsigned maxClients = 64;
    // A client that sends nothing this long is closed (0: never); one that
    // is not granted counts only its requests that change something.
    uint32_t idleTimeoutMs = 300000;
    // Replies waiting for a slow reader beyond this close its connection.
    size_t maxPendingBytes = 256 * 1024;
    // Waits of the refused requests (counted for the peer's local user), and
    // the log of them and of the connections closed unread, bounded by peer
    // and interval.
    plat::net::GuessDoor::Settings door;
    plat::net::BoundedLog::Settings logBounds;
    plat::net::BoundedLog::Log log;  // the standard error stream unless given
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
    // The secret of the run that grants changes to the owner's clients.
    void GrantOwner(const std::string& secret) { m_settings.passwords.owner = secret; }
    // 0, or kErrorListen when the socket cannot be made, bound or listened on.
    uint32_t Start();
    // One polling step: accepts at most one client, services every client.
    void Poll();
    void Stop();

    // The port bound (the one asked for, or the system's pick for port 0).
    uint16_t Port() const { return m_port; }
    // The address the listening socket is bound to, as text.
    std::string BoundAddress() const;
    size_t ClientCount() const { return m_clientCount; }

private:
    // Bytes of replies the peer has not taken yet, in pieces of the pool.
    struct SendPiece {
        SendPiece* next = nullptr;
        size_t begin = 0, end = 0;
        uint8_t data[kFrameCapacity];
    };
    // A client connection, its receive buffer and its send pieces all come
    // from the block pool.
    struct Client {
        ~Client();
        Client* next = nullptr;
        int fd = -1;
        uint64_t lastHeardMs = 0;
        bool close = false;
        FrameDecoder decoder;
        SendPiece* sendHead = nullptr;
        SendPiece* sendTail = nullptr;
        size_t pendingBytes = 0;  // in the send pieces
        ClientSession session;
        plat::net::Peer peer;     // whom its refusals are counted for
        bool ownersUser = false;  // the peer is the local user running the server
    };
    void Accept(uint64_t now);
    void AcceptOne(int fd, uint64_t now, const plat::net::Peer& peer, bool ownersUser);
    // The connection longest held that is not granted, another user's
    // first; nullptr when none.
    Client* OldestUngranted();
    // Closes and forgets one connection now.
    void Drop(Client& client);
    void Service(Client& client, uint64_t now);
    void Flush(Client& client);
    void Queue(Client& client, const std::vector<FrameWriter>& replies);
    // Appends one frame's bytes whole, or nothing when the pool has no room
    // for its pieces (the reply is given up).
    bool QueueBytes(Client& client, const std::vector<uint8_t>& wire);
    void Close(Client& client);

    // Connections of other users accepted a step; beyond them, and beyond
    // the backlog taken a step, they are closed at once. The owner's are
    // always accepted, so a crowd of another user's connections waiting
    // to be accepted does not keep the owner's waiting behind it.
    static constexpr int kAcceptsPerPoll = 16;
    static constexpr int kBacklogPerPoll = 1024;

    ServerSettings m_settings;
    Commands m_commands;
    plat::net::BoundedLog m_log;
    plat::net::GuessDoor m_door;
    int m_listen = -1;
    uint16_t m_port = 0;
    Client* m_clients = nullptr;  // newest first
    size_t m_clientCount = 0;
};

// Milliseconds of a monotonic clock.
uint64_t NowMs();

}  // namespace qordts
