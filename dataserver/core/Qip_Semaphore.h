// A counting semaphore of the server process with a bounded wait and a
// maximum count, used as a lock (initial count 1) by the exchange-layer
// access, the refresh schedule and the resource caches. Only the server
// process takes these locks, so they are process-local: nothing of them
// outlives the process, and a server that died leaves no lock behind.
// Not re-entrant: a thread must not take a lock it already holds.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

// A wait without a time limit.
inline constexpr uint32_t QIP_WAIT_FOREVER = 0xFFFFFFFF;

class Qip_CSemaphore {
public:
    // `name` is kept for diagnosis (the lock's name in traces).
    Qip_CSemaphore(std::string name, uint32_t initialCount, uint32_t maximumCount);
    Qip_CSemaphore(const Qip_CSemaphore&) = delete;
    Qip_CSemaphore& operator=(const Qip_CSemaphore&) = delete;

    // Takes one count, waiting at most `timeoutMs` (QIP_WAIT_FOREVER: no
    // limit); false when the wait ended without it.
    bool Acquire(uint32_t timeoutMs);
    // Gives one count back; false (nothing changes) when the count is at
    // its maximum already.
    bool Release();

    const std::string& Name() const { return name_; }
    uint32_t Count() const;

private:
    std::string name_;
    uint32_t maximum_;
    uint32_t count_;
    mutable std::mutex lock_;
    std::condition_variable available_;
};
