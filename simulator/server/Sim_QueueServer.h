// The simulator's side of the local-queue protocol (the exchange driver
// "HSD"): a server queue per resource number, plus SIM_TARGET_CMG for the
// configuration manager and SIM_TARGET_DOWNLOAD for the download daemon,
// each created under (key: its number, peer 0, role 1), where clients send
// the 24-byte dialog messages.
//
// A dialog start (kind 4) opens the client's two queues (key: the client's
// process id, peer: the target number, the roles the message gives) and
// answers [id, 4, status] on the client's receive queue; from then on the
// dialog's own thread answers the client's requests [id, 11, request...]
// with [id, 11, 0, reply...], reads [id, 1, ...] and writes [id, 2, ...]
// with [id, kind, 0, data...], until the client stops the dialog (kind 5,
// answered [id, 5, 0]) or goes away. Several clients, and one client's
// synchronous and asynchronous connections, are served at once.
//
// Threads: one per server queue and one per dialog. The kernel is called
// under one lock, from any of them. Start, AddTarget and Stop are called by
// the owner's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "simulator/server/Sim_Kernel.h"

class Sim_CQueueServer {
public:
    struct Options {
        // The sizes of the clients' messages ("TGX" SndSz and RcvSz of the
        // workbench side): the largest request taken, and the bound of what
        // is sent.
        uint32_t requestSize = 16416;
        uint32_t replySize = 32800;
        // Dialog messages a server queue holds.
        uint32_t serverQueueCount = 16;
        // How long a message to a client may wait for room (ms).
        uint32_t sendTimeOut = 2000;
        // Called after each message sent to an asynchronous client with its
        // process identifier and notification signal. The local queues of
        // this platform need no signal (clients poll their queues), so by
        // default nothing is called. Called on the dialogs' threads.
        std::function<void(uint32_t process, uint32_t signal)> notify;
        // One line per event worth a trace (malformed frames, failed sends).
        std::function<void(const std::string& line)> log;
    };

    Sim_CQueueServer(Sim_IKernel& kernel, Options options);
    explicit Sim_CQueueServer(Sim_IKernel& kernel);
    ~Sim_CQueueServer();  // stops
    Sim_CQueueServer(const Sim_CQueueServer&) = delete;
    Sim_CQueueServer& operator=(const Sim_CQueueServer&) = delete;

    // Creates the server queues of `resources`, of the configuration manager
    // and of the download daemon, and serves them. False with `error` when
    // one cannot be created (another simulator serves it, a resource number
    // is listed twice or is one of the two reserved numbers); nothing is
    // left served then.
    bool Start(const std::vector<uint16_t>& resources, std::string* error);
    // Serves one more target number once started (a resource launched
    // later); false with `error` as Start.
    bool AddTarget(uint16_t target, std::string* error);
    // Ends every dialog (the clients are told that the target ended it:
    // an unsolicited message of id 1) and removes the server queues. Called
    // again, or before Start, it does nothing.
    void Stop();

    // Dialogs open now.
    size_t DialogCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
