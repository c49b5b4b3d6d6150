#pragma once
// How a thread that sent an asynchronous request gets its reply: it makes
// the event named after the connection, the request code and the
// notification identifier ("Qip_TGX_%X_%X_%X") while it holds the exchange
// lock, releases the lock and waits; the notification callback, which runs
// under the exchange lock, decodes the reply into a block, stores it under
// that name and signals the event only when a thread waits for it (else the
// reply is dropped); the waiter takes the block out (and owns it).
//
// The events are the server's own (one process), so they are plain
// in-process events here; the names stay as the traces show them.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The event name of an asynchronous reply.
std::string Qip_ReplyEventName(uintptr_t connection, uint32_t requestCode, int16_t notificationId);

// A reply block; nullopt stands for the "no block" the handlers store for
// some failed replies.
using Qip_ReplyBlock = std::optional<std::vector<uint8_t>>;

class Qip_CReplies {
public:
    class Event;

    // Makes the event of `name` (automatic reset, not signalled); closing
    // the returned handle (its destruction) removes it.
    std::shared_ptr<Event> CreateEvent(const std::string& name);
    // Waits at most `ms` for the event; true when it was signalled (the
    // signal is then used up).
    static bool Wait(Event& event, uint32_t ms);
    // The pause of the thread that drains the notifications between two
    // passes: `ms`, unless a thread waits in Wait. A wait that begins ends
    // the pause at once, and while one lasts the pause is kWaitedDrainMs, so
    // that a reply is not held up for a whole period.
    static constexpr uint32_t kWaitedDrainMs = 1;
    static void PauseDrain(uint32_t ms);

    // The handler's side: whether a thread waits for `name`.
    bool HasEvent(const std::string& name) const;
    // Stores `block` under `name` (replacing an earlier one) and signals the
    // event; nothing is stored when no thread waits (false).
    bool StoreAndSignal(const std::string& name, Qip_ReplyBlock block);
    // Signals the event of `name` when it exists, storing nothing.
    bool Signal(const std::string& name);

    // Takes the block stored under `name` out of the table; false when there
    // is none (the reply did not come).
    bool TakeReply(const std::string& name, Qip_ReplyBlock& block);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::weak_ptr<Event>> m_events;
    std::map<std::string, Qip_ReplyBlock> m_replies;
};

class Qip_CReplies::Event {
public:
    Event(Qip_CReplies& owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

private:
    friend class Qip_CReplies;
    Qip_CReplies& m_owner;
    std::string m_name;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_signalled = false;
};

// The table from notification identifier (0 to 511) to the resource whose
// refresh read or dialog start used it.
class Qip_CNotifResources {
public:
    static constexpr int32_t kSize = 512;
    void Set(int16_t id, uint16_t resource);
    // The resource of `id` (the entry is cleared); nullopt when none.
    std::optional<uint16_t> Take(int16_t id);

private:
    std::mutex m_mutex;
    std::vector<int32_t> m_table = std::vector<int32_t>(kSize, -1);
};
