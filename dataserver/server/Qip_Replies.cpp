#include "dataserver/server/Qip_Replies.h"

#include <algorithm>
#include <cstdio>

std::string Qip_ReplyEventName(uintptr_t connection, uint32_t requestCode, int16_t notificationId) {
    char name[80];
    std::snprintf(name, sizeof name, "Qip_TGX_%jX_%X_%X", static_cast<uintmax_t>(connection), requestCode,
                  static_cast<uint32_t>(static_cast<uint16_t>(notificationId)));
    return name;
}

Qip_CReplies::Event::~Event() {
    std::lock_guard<std::mutex> guard(m_owner.m_mutex);
    const auto it = m_owner.m_events.find(m_name);
    if (it != m_owner.m_events.end() && it->second.expired()) m_owner.m_events.erase(it);
}

std::shared_ptr<Qip_CReplies::Event> Qip_CReplies::CreateEvent(const std::string& name) {
    auto event = std::make_shared<Event>(*this, name);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_events[name] = event;
    return event;
}

namespace qip_replies {

// The threads that wait for a reply, which the drain's pause looks at.
struct Waiters {
    std::mutex mutex;
    std::condition_variable began;
    uint32_t count = 0;
    uint64_t started = 0;  // waits begun so far
};

Waiters& TheWaiters() {
    static Waiters waiters;
    return waiters;
}

// A thread's wait for a reply, counted while it lasts.
class CountedWait {
public:
    CountedWait() {
        Waiters& w = TheWaiters();
        {
            std::lock_guard<std::mutex> guard(w.mutex);
            ++w.count;
            ++w.started;
        }
        w.began.notify_all();
    }
    ~CountedWait() {
        Waiters& w = TheWaiters();
        std::lock_guard<std::mutex> guard(w.mutex);
        --w.count;
    }
    CountedWait(const CountedWait&) = delete;
    CountedWait& operator=(const CountedWait&) = delete;
};

}  // namespace qip_replies

bool Qip_CReplies::Wait(Event& event, uint32_t ms) {
    const qip_replies::CountedWait counted;
    std::unique_lock<std::mutex> lock(event.m_mutex);
    if (!event.m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return event.m_signalled; })) return false;
    event.m_signalled = false;
    return true;
}

void Qip_CReplies::PauseDrain(uint32_t ms) {
    qip_replies::Waiters& w = qip_replies::TheWaiters();
    std::unique_lock<std::mutex> lock(w.mutex);
    const uint64_t seen = w.started;
    const uint32_t pause = w.count > 0 ? std::min(ms, kWaitedDrainMs) : ms;
    w.began.wait_for(lock, std::chrono::milliseconds(pause), [&] { return w.started != seen; });
}

bool Qip_CReplies::HasEvent(const std::string& name) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto it = m_events.find(name);
    return it != m_events.end() && !it->second.expired();
}

bool Qip_CReplies::Signal(const std::string& name) {
    std::shared_ptr<Event> event;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const auto it = m_events.find(name);
        if (it != m_events.end()) event = it->second.lock();
    }
    if (!event) return false;
    {
        std::lock_guard<std::mutex> guard(event->m_mutex);
        event->m_signalled = true;
    }
    event->m_cv.notify_one();
    return true;
}

bool Qip_CReplies::StoreAndSignal(const std::string& name, Qip_ReplyBlock block) {
    if (!HasEvent(name)) return false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_replies[name] = std::move(block);
    }
    return Signal(name);
}

bool Qip_CReplies::TakeReply(const std::string& name, Qip_ReplyBlock& block) {
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto it = m_replies.find(name);
    if (it == m_replies.end()) return false;
    block = std::move(it->second);
    m_replies.erase(it);
    return true;
}

void Qip_CNotifResources::Set(int16_t id, uint16_t resource) {
    if (id < 0 || id >= kSize) return;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_table[static_cast<size_t>(id)] = resource;
}

std::optional<uint16_t> Qip_CNotifResources::Take(int16_t id) {
    if (id < 0 || id >= kSize) return std::nullopt;
    std::lock_guard<std::mutex> guard(m_mutex);
    const int32_t resource = m_table[static_cast<size_t>(id)];
    m_table[static_cast<size_t>(id)] = -1;
    if (resource < 0) return std::nullopt;
    return static_cast<uint16_t>(resource);
}
