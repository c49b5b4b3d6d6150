#pragma once
// The program's side of the connection to the session service: one
// connection per process, shared by all threads. A reader thread takes every
// frame from the socket: replies go to the thread that waits for them,
// notifications to a queue whose eventfd the program's event loop watches.
// The connection is made (and the service started) on first use and made
// again after the service went away; registrations are then renewed.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Qesh/QeshWire.h"

namespace qesh {

class Client {
public:
    static Client& Instance();

    // How a call reaches the service.
    enum class Start {
        Yes,      // start the service when none runs
        IfNeeded  // only when one runs (or this program has registrations
                  // to renew): without a service there is no session state
                  // and no program to tell anything
    };

    // Sends a request and waits for its reply: at most a few seconds, or,
    // with `longWait`, as long as another program takes to answer. nullopt
    // when the service cannot be reached or the connection broke.
    std::optional<std::vector<uint8_t>> Call(Op op, Writer& payload, bool longWait = false,
                                             Start start = Start::Yes);

    // Sends requests of one kind, a batch of them per write, and waits for
    // their replies (in the order of the payloads; nullopt for each one
    // not answered). The payloads are wiped.
    std::vector<std::optional<std::vector<uint8_t>>> CallEach(Op op, std::vector<Writer>& payloads,
                                                              Start start = Start::Yes);

    // Registration names of this process, renewed after a reconnection.
    bool Register(const std::string& name);
    bool Unregister(const std::string& name);

    int NotifyFd();
    bool Poll(Notification& out);
    void Answer(uint32_t id, int32_t result);
    // The notification being handled (the last one taken).
    const Notification* Current() const { return current_ ? &*current_ : nullptr; }

    void Disconnect();
    int32_t ServicePid();
    // Closes the connection when the process ends.
    static void AtExit();

private:
    Client();
    bool EnsureConnectedLocked(std::unique_lock<std::mutex>& lock, Start start);
    bool ConnectOnce(const std::string& folder, bool startService);
    void ReaderLoop(int fd, uint64_t generation);
    void CloseLocked(std::unique_lock<std::mutex>& lock);
    std::optional<std::vector<uint8_t>> CallLocked(std::unique_lock<std::mutex>& lock, Op op,
                                                   const std::vector<uint8_t>& payload,
                                                   bool longWait, Start start = Start::Yes);

    std::mutex mutex_;
    std::condition_variable cv_;
    int fd_ = -1;
    bool broken_ = true;
    bool exiting_ = false;
    uint64_t generation_ = 0;
    std::thread reader_;
    uint32_t nextSeq_ = 1;
    std::map<uint32_t, std::vector<uint8_t>> replies_;
    std::set<uint32_t> waiting_;
    std::deque<Notification> queue_;
    int eventFd_ = -1;
    int32_t servicePid_ = 0;
    // When starting the service last failed: calls shortly after fail at once.
    std::chrono::steady_clock::time_point lastFailure_{};
    bool failedBefore_ = false;
    std::vector<std::string> names_;
    // Only the program's event-loop thread takes notifications.
    std::optional<Notification> current_;
    bool currentAnswered_ = true;
};

// Starts `path` with `args` (argv[0] is the path) as a process of its own
// session that is not a child of the caller; its pid, or 0 when it could not
// be started. `quiet` sends its standard streams to /dev/null.
int32_t SpawnDetached(const std::string& path, const std::vector<std::string>& args, bool quiet);
// Starts `path` as a child of the caller; its pid, or 0.
int32_t SpawnChild(const std::string& path, const std::vector<std::string>& args);

// Folder of this library (where QeshService lies).
std::string LibraryFolder();

}  // namespace qesh
