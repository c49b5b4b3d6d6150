#pragma once
// The event server: pushes value changes of linked variables and new
// locked-variable lists of linked resources to the clients, one event pipe
// ("Pyx_DDC_EVTSVR") per client.
//
// The resource caches report a change by writing a short record into an
// internal pipe (NotifyWriteFd); the notification reader turns each record
// into queued notifications, one per client link of the object (a link
// already queued is not queued again); one advise thread per client sends
// its notifications one at a time and waits on the client's wake semaphore
// ("Qip_EVT_SYNC_NAME_CB_<client>") until the client has handled each.
//
// Record of the internal pipe (little-endian): L kind, L handle; for kind
// 0x400A also L count and per item a 2-byte length (with the zero, at most
// 320) and the text with its zero.
//
// Every structure changes under the event lock only; an advise thread never
// waits on its wake semaphore while it holds the lock.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "dataserver/pipe/Qip_NamedPipeEmul.h"

class Qip_CEventServer {
public:
    static constexpr size_t kMaxObjects = 4096;
    static constexpr int32_t kMaxItemLength = 320;
    static constexpr int32_t kWakeMaximum = 512;

    Qip_CEventServer() = default;
    Qip_CEventServer(const Qip_CEventServer&) = delete;
    Qip_CEventServer& operator=(const Qip_CEventServer&) = delete;

    // Creates the internal pipe and starts the event-pipe listener and the
    // notification reader. `firstInstance` runs once the listener's first
    // pipe instance exists (the command-pipe listener may then go on).
    // 0, or -1 when the internal pipe cannot be made.
    int32_t Start(std::function<void()> firstInstance);
    // Ends the listener, the reader and the advise threads and waits for
    // them (the server process does not: its event server lives as long as
    // it). A server is started once.
    void Stop();
    ~Qip_CEventServer() { Stop(); }

    // The write end of the internal pipe (the caches write their records
    // there); -1 before Start.
    int NotifyWriteFd() const { return m_notifyFds[1]; }

    int32_t RegisterObject(int32_t eventKind, int32_t handle);
    int32_t AddClientLink(int32_t handle, int32_t client, int32_t userId);
    int32_t RemoveClientLink(int32_t handle, int32_t client);
    // Whether the object of `handle` has a client link (its changes are
    // worth a record).
    bool HasLinks(int32_t handle);
    // Whether a value change of the object of `handle` is worth a record:
    // it has a client link not queued yet. A queued link tells its client
    // of the change when it is advised, whatever changed meanwhile (the
    // client reads the value then).
    bool WaitsForChange(int32_t handle);
    int32_t ActivateClient(int32_t client);
    int32_t DeactivateClient(int32_t client);
    int32_t RemoveClient(int32_t client);

    // What the tests look at.
    size_t ObjectCount();
    bool HasClient(int32_t client);
    // The client's notifications waiting for its advise thread.
    size_t Pending(int32_t client);
    int32_t EventConnections() const { return m_connections.load(); }

    // The name of a client's wake semaphore.
    static std::string WakeName(int32_t client);

    // The read end of the internal pipe with what was read of it and not
    // yet taken (the notification reader's only).
    struct NotifyReader {
        int fd = -1;
        uint8_t bytes[65536];
        size_t next = 0, end = 0;
    };

private:
    struct Client;
    struct Object;
    struct Link {
        Client* client = nullptr;
        int32_t userId = 0;
        Link* nextOfObject = nullptr;
        Link* queueNext = nullptr;  // nullptr: not queued
        size_t object = 0;          // place in the object table
    };
    struct Object {
        int32_t linkCount = 0;
        int32_t queued = 0;  // of its links, those in their clients' queues
        int32_t eventKind = 0;
        int32_t handle = 0;
        Link* links = nullptr;
        std::unique_ptr<std::vector<std::string>> lastList;
    };
    struct Client {
        int32_t number = 0;
        PipeHandle* pipe = nullptr;
        bool inactive = true;
        std::atomic<bool> stop{false};
        bool waiting = false;  // set by the advise thread itself before it waits for work
        qip_named::NamedSync wake;
        Link* queueHead = nullptr;
        Link* queueTail = nullptr;
    };

    void ListenerThread(std::function<void()> firstInstance);
    void ReaderThread();
    void AdviseThread(std::shared_ptr<Client> client);
    void Accept(PipeHandle* end);
    bool ReadRecord(int32_t* kind, int32_t* handle, std::vector<std::string>* items, bool* isList);
    void QueueLinks(size_t object);
    void Send(Client& client, Link& link);
    // Under the lock: the client's link of the object at `place`, and the
    // object with its last link; false when the client has no link there.
    bool RemoveLink(size_t place, Client& client);
    void Unqueue(Client& client, Link* link);
    void EmptyQueue(Client& client);
    Object* FindObject(int32_t handle, size_t* place);
    std::shared_ptr<Client> FindClient(int32_t client);

    std::mutex m_lock;  // the event lock
    std::vector<Object> m_objects;
    std::unordered_map<int32_t, size_t> m_placeOf;  // an object's place by its handle
    std::vector<std::shared_ptr<Client>> m_clients;  // newest first
    std::atomic<int32_t> m_connections{0};
    int m_notifyFds[2] = {-1, -1};
    NotifyReader m_notifyIn;
    std::atomic<bool> m_stopping{false};
    std::thread m_listener, m_reader;
    int32_t m_advisers = 0;  // advise threads running (they are detached)
    std::condition_variable m_advisersDone;
};

// The server's event server.
Qip_CEventServer& EventServer();

// What a listener does when its first pipe instance cannot be made, or a
// client of an earlier server still holds the pipe: the console line
// `format` (with `count`) at once and every 500 ms, without end (the
// operator closes the console).
[[noreturn]] void Qip_StillLinked(const char* format, int32_t count);

// Closes a server pipe end once the client has read what was written to it
// (a closed pipe reads nothing more), waiting at most a second.
void Qip_ClosePipeWhenRead(PipeHandle* end);
