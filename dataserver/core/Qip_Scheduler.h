// The refresh schedule of the server: one entry per resource cache with its
// refresh period and the time of its next refresh, kept in order of that
// time. The resource cache adds its entry when it is created and removes it
// when it is deleted.
//
// The schedule keeps times, not values: whatever a variable did between two
// refreshes of its resource, the refresh reads it once and the client is
// told once (the latest value). TakeDue gives each due resource once and
// moves its entry a period on.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "dataserver/core/Qip_Semaphore.h"

class Qip_CRefreshScheduler {
public:
    static constexpr uint32_t kCapacity = 4096;
    // Due times are kept modulo 24 days.
    static constexpr uint32_t kClockWrap = 2073600000;

    // One entry: key (resource number; 0 marks a free slot), period (ms),
    // due time (ms on the schedule clock).
    struct Entry {
        uint32_t key;
        uint32_t period;
        uint32_t due;
    };

    Qip_CRefreshScheduler();

    // Clears the table (the clock keeps its time) and opens the lock.
    void Init();
    // Closes the lock: later operations change nothing.
    void Close();
    // Inserts an entry due one period from now, before the entries due at
    // the same time or later. False, with "! Refresh scheduler is full\n" on
    // the console, when the table is full.
    bool Add(uint32_t period, uint32_t key);
    // Removes the first entry of `key`, waiting at most `timeoutMs` for the
    // lock (QIP_WAIT_FOREVER: no limit). False when the lock was not
    // obtained, or, with "! Cannot remove scheduler entry, res %d not
    // found\n" on the console, when no entry has that key.
    bool Remove(uint32_t key, uint32_t timeoutMs);

    // The schedule clock: 0 at start; only Advance moves it.
    uint32_t Clock() const { return clock_; }
    void Advance(uint32_t ms);
    // The keys of the entries due at the clock's time, each once, in order;
    // their entries move a period on.
    std::vector<uint32_t> TakeDue();

    // A copy of the used entries, in order.
    std::vector<Entry> Entries();

private:
    void Insert(const Entry& entry);
    bool Lock(uint32_t timeoutMs);

    Qip_CSemaphore lock_;
    std::atomic<bool> open_{false};
    std::atomic<uint32_t> clock_{0};
    uint32_t count_ = 0;
    std::array<Entry, kCapacity> table_{};
};

// The process-wide schedule: created at start-up, closed at shutdown.
void SchedulerInit();
void SchedulerClose();
void SchedulerAdd(uint32_t period, uint32_t key);
void SchedulerRemove(uint32_t key, uint32_t timeoutMs);
Qip_CRefreshScheduler& QipScheduler();
