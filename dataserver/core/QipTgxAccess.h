// Access of the server's threads to the exchange layer. The layer takes no
// locks of its own, so every call into it is made under the exchange lock
// "Pyx_Qip_SYNC_TGX"; opening and closing connections and loading or
// unloading symbol tables also take the connect lock "Qip_TGX_CNX_NAME",
// always first (lock order: connect lock, exchange lock, cache lock; no code
// takes the connect lock while it holds the exchange lock).
//
// Rule for every holder of the exchange lock: never wait on a client or a
// target while holding it for longer than the request's own time-out. A
// transfer that talks to its client between packets (progress, abort)
// gives the lock back before it waits for the client and takes it again
// with a bounded wait before the next packet (Qip_CTgxAccessHold::Release
// and Retake), so a client that stops answering never holds every other
// thread of the server.
//
// This unit also owns the exchange-layer context of the process and the
// notification identifiers that every request carries.
#pragma once

#include <cstdint>

#include "dataserver/core/Qip_Semaphore.h"
#include "exchange/VmoTGX.h"

// Results.
inline constexpr int32_t QIP_TGX_UNLOCK_FAILED = -500;
inline constexpr int32_t QIP_TGX_LOCK_TIMEOUT = -515;

// Starts the exchange layer for the server process (tgxInit with the
// process context, the exchange-layer process identifier read at start-up,
// the resource caches' notification callback, user value 0 and the server's
// settings reader). 0, or -1 when the layer cannot start.
int32_t TgxAccessInit(tgxArgReader settingsReader, uint16_t processId, tgxNotifCallback callback);
// Ends the exchange layer under both locks. 0.
int32_t TgxAccessExit();
// The process's exchange-layer context (for the calls made under the lock).
strTgxCtx* TgxAccessContext();

// Takes the exchange lock without a limit: every 60 s without it traces
// "Warning: TGX lock access timeout\n" (8) and waits again. Records the
// taker's source unit and line. 0.
int32_t TgxLockAccess(int32_t line, const char* sourceText);
// Takes the exchange lock waiting at most `timeoutMs`: 0, or -515 when the
// wait ended without it (traced as the warning above).
int32_t TgxLockAccessFor(uint32_t timeoutMs, int32_t line, const char* sourceText);
// Gives the exchange lock back: 0, or -500 when it was not held.
int32_t TgxUnlockAccess();
// Takes the connect lock waiting at most 60 s: 0, or -515 after tracing
// "ERROR: TGX lock connect access timeout\n" (8).
int32_t TgxLockConnect();
int32_t TgxUnlockConnect();

// The next notification identifier: 31 to 255 for a classic target
// (generation3 0), 287 to 511 for a generation-3 target, each range
// starting again at its first value after its last. Stepped by the holder
// of the exchange lock.
uint16_t TgxNextNotifId(int32_t generation3);

// One range of notification identifiers, the first one given being first.
class Qip_CNotifIdCounter {
public:
    Qip_CNotifIdCounter(uint16_t first, uint16_t last) : first_(first), last_(last), counter_(first - 1) {}
    uint16_t Next() {
        counter_ = counter_ >= last_ ? first_ : uint16_t(counter_ + 1);
        return counter_;
    }

private:
    uint16_t first_;
    uint16_t last_;
    uint16_t counter_;
};

// The exchange lock for one scope: taken with a bounded wait, given back at
// the end of the scope, and easy to give back while the holder waits for a
// client between packets.
class Qip_CTgxAccessHold {
public:
    Qip_CTgxAccessHold(uint32_t timeoutMs, int32_t line, const char* sourceText);
    ~Qip_CTgxAccessHold();
    Qip_CTgxAccessHold(const Qip_CTgxAccessHold&) = delete;
    Qip_CTgxAccessHold& operator=(const Qip_CTgxAccessHold&) = delete;

    bool Held() const { return held_; }
    // 0 when the wait succeeded, else -515.
    int32_t Result() const { return held_ ? 0 : QIP_TGX_LOCK_TIMEOUT; }
    // Gives the lock back (before waiting on a client); nothing when not held.
    void Release();
    // Takes it again waiting at most `timeoutMs`: 0 or -515.
    int32_t Retake(uint32_t timeoutMs);

private:
    int32_t line_;
    const char* source_;
    bool held_ = false;
};

namespace qip_tgxaccess {

// Where the last taker of the exchange lock took it (diagnosis only).
struct Holder {
    const char* source;
    int32_t line;
};
Holder LastHolder();

// The lock objects themselves (for the tests of the lock rules).
Qip_CSemaphore& ExchangeLock();
Qip_CSemaphore& ConnectLock();

// The waits of the locks, 60 s each; tests shorten them.
void SetWaits(uint32_t accessStepMs, uint32_t connectMs);

}  // namespace qip_tgxaccess
