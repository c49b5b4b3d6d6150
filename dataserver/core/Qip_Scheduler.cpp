/*
 * Keeps refresh entries in a table sorted by due time, so the due ones stand at the front. Adding,
 * removing, moving the clock and taking due keys share one lock, which Init has to open first;
 * until then, and after Close, they return without touching the table. Due entries are taken out
 * and sorted in again one period later.
 */
#include "dataserver/core/Qip_Scheduler.h"

#include "dataserver/core/Qip_Trace.h"

Qip_CRefreshScheduler::Qip_CRefreshScheduler() : lock_("refresh schedule", 0, 1) {}

bool Qip_CRefreshScheduler::Lock(uint32_t timeoutMs) { return open_ && lock_.Acquire(timeoutMs); }

void Qip_CRefreshScheduler::Init() {
    // The semaphore starts at count 0, so the first Init skips this wait and its Release makes the
    // lock available; on an open schedule the lock must be taken before clearing.
    if (open_) lock_.Acquire(QIP_WAIT_FOREVER);
    table_.fill(Entry{});
    count_ = 0;
    open_ = true;
    lock_.Release();
}

void Qip_CRefreshScheduler::Close() {
    if (!Lock(QIP_WAIT_FOREVER)) return;
    open_ = false;  // the lock stays taken: nobody gets it any more
}

void Qip_CRefreshScheduler::Insert(const Entry& entry) {
    uint32_t index = 0;
    while (index < count_ && table_[index].key != 0 && table_[index].due < entry.due) ++index;
    // Shifts from the end so no entry is overwritten; the caller holds the lock and has left a
    // free slot.
    for (uint32_t i = count_; i > index; --i) table_[i] = table_[i - 1];
    table_[index] = entry;
    ++count_;
}

bool Qip_CRefreshScheduler::Add(uint32_t period, uint32_t key) {
    if (!Lock(QIP_WAIT_FOREVER)) return false;
    const bool room = count_ < kCapacity;
    if (room)
        Insert({key, period, uint32_t((uint64_t(clock_) + period) % kClockWrap)});
    else
        ConsolePrint("! Refresh scheduler is full\n");
    lock_.Release();
    return room;
}

bool Qip_CRefreshScheduler::Remove(uint32_t key, uint32_t timeoutMs) {
    if (!Lock(timeoutMs)) return false;
    uint32_t index = 0;
    while (index < count_ && table_[index].key != key) ++index;
    const bool found = index < count_;
    if (found) {
        for (uint32_t i = index; i + 1 < count_; ++i) table_[i] = table_[i + 1];
        table_[--count_] = Entry{};
    } else {
        ConsolePrint("! Cannot remove scheduler entry, res %d not found\n", int(key));
    }
    lock_.Release();
    return found;
}

void Qip_CRefreshScheduler::Advance(uint32_t ms) {
    if (!Lock(QIP_WAIT_FOREVER)) return;
    clock_ = uint32_t((uint64_t(clock_) + ms) % kClockWrap);
    lock_.Release();
}

std::vector<uint32_t> Qip_CRefreshScheduler::TakeDue() {
    std::vector<uint32_t> due;
    if (!Lock(QIP_WAIT_FOREVER)) return due;
    // Taken entries wait here until the loop ends: put back at once, one with period 0 would be
    // due again and the loop would never finish.
    std::vector<Entry> moved;
    while (count_ > 0 && table_[0].due <= clock_) {
        Entry e = table_[0];
        for (uint32_t i = 0; i + 1 < count_; ++i) table_[i] = table_[i + 1];
        table_[--count_] = Entry{};
        due.push_back(e.key);
        // Counted from the clock, not the old due time, so missed periods are skipped: due 100,
        // period 100, clock 350 gives 450.
        e.due = uint32_t((uint64_t(clock_) + e.period) % kClockWrap);
        moved.push_back(e);
    }
    for (const Entry& e : moved) Insert(e);
    lock_.Release();
    return due;
}

std::vector<Qip_CRefreshScheduler::Entry> Qip_CRefreshScheduler::Entries() {
    std::vector<Entry> entries;
    if (!Lock(QIP_WAIT_FOREVER)) return entries;
    entries.assign(table_.begin(), table_.begin() + count_);
    lock_.Release();
    return entries;
}

Qip_CRefreshScheduler& QipScheduler() {
    static Qip_CRefreshScheduler scheduler;
    return scheduler;
}

void SchedulerInit() { QipScheduler().Init(); }
void SchedulerClose() { QipScheduler().Close(); }
void SchedulerAdd(uint32_t period, uint32_t key) { QipScheduler().Add(period, key); }
void SchedulerRemove(uint32_t key, uint32_t timeoutMs) { QipScheduler().Remove(key, timeoutMs); }
