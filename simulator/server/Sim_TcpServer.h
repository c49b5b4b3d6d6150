// The simulator's side of the TCP/IP driver: a listening socket (by default
// on the loopback address only) where the communication server opens one
// connection per relayed target connection. Each connection is first sent
// the "accepted" frame (0x83); then its frames are answered one by one
// (Sim_EtcpFrame.h): a dialog start names the target the connection talks
// to (a resource, the configuration manager or the download daemon).
//
// Frame checks: a header whose marker byte is not 0xAA, or whose length is
// below a header and trailer or above SIM_ETCP_MAX_FRAME, is refused with
// its error frame and the connection is closed (the stream has no
// trustworthy boundary left); a frame whose trailer is not 0xAA is refused
// with status 17 and the connection goes on; a body that does not arrive
// within the frame time-out closes the connection.
//
// Bounds: a connection is closed when no frame starts within the idle
// time-out (the shorter frame time-out until it has started a dialog); at
// most maxConnections are served at once; a thread that cannot be made
// refuses its connection with the refusal of the opening (0xC3), and the
// accepting goes on.
//
// The peer of a connection is the local user who made its other end
// (plat::net::ConnectionPeer, over IPv4 or IPv6), or for a peer on another
// host its address. It is taken before anything of the connection is read:
// a peer of this host that has closed its end before it is asked is closed
// unread, so neither a fresh loopback address nor a closed socket is a fresh
// peer.
//
// The owner's connections: a connection is trusted when its peer is the
// owner (the user the server runs as), or once it gave the configuration
// password. The others (another local user's, a remote peer's) hold at most
// maxConnections - ownerSlots slots: beyond that, or with every slot held,
// a new connection takes the slot of the oldest connection that is not
// trusted, which is closed; only when every connection is trusted is a new
// one refused (0xC3) and closed. So another user holding or opening any
// number of connections never keeps the owner out. The accepting thread
// takes the whole backlog at each wake: the owner's connections are served,
// of the others a few every 10 ms, and the rest closed at once, so a crowd
// of another user's connections does not keep the owner's waiting behind
// it. A connection that is not trusted is kept past the idle time-out only
// by frames that change the target (Sim_RequestChanges, variable writes):
// polls of the state or reads do not reset its clock.
//
// Each connection is a client of its own for the kernel (Sim_ClientScope):
// what it is granted by the configuration password ends with it. Wrong
// passwords (requests 121 and 122 answered 161) are counted per peer, as
// the HMI data server's door counts them (plat::net::GuessDoor): after
// freePasswordTries of them every further try of that peer waits, the wait
// doubling from passwordDelay up to maxPasswordDelay, and the tries of one
// peer on several connections take their turns; a right one clears the
// count. What connections do wrong (wrong passwords, broken frames, idle
// ends, refusals) is logged without a password and bounded: the first of
// each peer and kind at once, then a count per minute
// (plat::net::BoundedLog).
//
// Threads: two accept, one per connection. The kernel is called under one
// lock. Start, AddTarget and Stop are called by the owner's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "simulator/server/Sim_Kernel.h"

class Sim_CTcpServer {
public:
    struct Options {
        std::string address = "127.0.0.1";  // a numeric IPv4 address
        uint16_t port = 0;                  // 0: a free port
        uint32_t requestSize = 16416;
        uint32_t replySize = 32800;
        // How long the rest of a frame may take once its header came (ms),
        // and how long a new connection may take to start its dialog.
        uint32_t frameTimeOut = 10000;
        // How long a connection may stay without a frame (ms).
        uint32_t idleTimeOut = 600000;
        // Connections served at once, and the slots of them kept for the
        // trusted ones (the owner's).
        uint32_t maxConnections = 64;
        uint32_t ownerSlots = 16;
        // The user whose connections from this host are trusted; -1: the
        // user the server runs as.
        int64_t ownerUser = -1;
        // Wrong passwords answered at once, then the first wait and the
        // longest (ms): below the driver's time-out (10 s), so that a
        // client with the right password still has its answer while
        // another peer guesses.
        uint32_t freePasswordTries = 5;
        uint32_t passwordDelay = 250;
        uint32_t maxPasswordDelay = 8000;
        // The lines of the trace (refused frames, closed peers, in bounded
        // form).
        std::function<void(const std::string& line)> log;
    };

    Sim_CTcpServer(Sim_IKernel& kernel, Options options);
    ~Sim_CTcpServer();  // stops
    Sim_CTcpServer(const Sim_CTcpServer&) = delete;
    Sim_CTcpServer& operator=(const Sim_CTcpServer&) = delete;

    // Listens and serves `targets` with the configuration manager and the
    // download daemon. False with `error` when the address is not a numeric
    // IPv4 address or the port cannot be bound; nothing is left open then.
    bool Start(const std::vector<uint16_t>& targets, std::string* error);
    void AddTarget(uint16_t target);
    // Closes every connection and the listening socket. Called again, or
    // before Start, it does nothing.
    void Stop();

    // The port listened on (the one chosen when 0 was asked), 0 before Start.
    uint16_t Port() const;
    size_t ConnectionCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Reads "[address:]port" (the -tcp option of the program; port 0: a free
// one, the program tells which): false with `error` when the port is no
// number of 0 to 65535 or the address is empty.
bool Sim_ParseTcpEndpoint(const std::string& text, std::string* address, uint16_t* port,
                          std::string* error);
