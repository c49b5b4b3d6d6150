#include "dataserver/core/QipTgxAccess.h"

#include <atomic>
#include <mutex>

#include "dataserver/core/Qip_Trace.h"

namespace qip_tgxaccess {

// Binary locks: a release without a take fails instead of letting a second
// thread into the layer.
constexpr uint32_t kMaxCount = 1;
constexpr uint32_t kDefaultWaitMs = 60000;

std::atomic<uint32_t> g_accessStepMs{kDefaultWaitMs};
std::atomic<uint32_t> g_connectMs{kDefaultWaitMs};

strTgxCtx g_context{};
std::atomic<const char*> g_holderSource{nullptr};
std::atomic<int32_t> g_holderLine{0};

std::mutex g_idLock;
Qip_CNotifIdCounter g_classicIds(31, 255);
Qip_CNotifIdCounter g_generation3Ids(287, 511);

Qip_CSemaphore& ExchangeLock() {
    static Qip_CSemaphore lock("Pyx_Qip_SYNC_TGX", 1, kMaxCount);
    return lock;
}

Qip_CSemaphore& ConnectLock() {
    static Qip_CSemaphore lock("Qip_TGX_CNX_NAME", 1, kMaxCount);
    return lock;
}

void SetWaits(uint32_t accessStepMs, uint32_t connectMs) {
    g_accessStepMs = accessStepMs;
    g_connectMs = connectMs;
}

Holder LastHolder() { return {g_holderSource.load(), g_holderLine.load()}; }

void RecordHolder(int32_t line, const char* sourceText) {
    g_holderSource = sourceText;
    g_holderLine = line;
}

}  // namespace qip_tgxaccess

int32_t TgxAccessInit(tgxArgReader settingsReader, uint16_t processId, tgxNotifCallback callback) {
    using namespace qip_tgxaccess;
    g_context = strTgxCtx{};
    if (tgxInit(&g_context, processId, callback, 0, settingsReader) < 0) return -1;
    ExchangeLock();
    ConnectLock();
    return 0;
}

int32_t TgxAccessExit() {
    // The layer ends even when a connection keeps the connect lock past the
    // wait; that lock then stays with its holder.
    const bool connectHeld = TgxLockConnect() == 0;
    TgxLockAccess(__LINE__, "QipTgxAccess");
    tgxExit(&qip_tgxaccess::g_context);
    TgxUnlockAccess();
    if (connectHeld) TgxUnlockConnect();
    return 0;
}

strTgxCtx* TgxAccessContext() { return &qip_tgxaccess::g_context; }

int32_t TgxLockAccess(int32_t line, const char* sourceText) {
    while (TgxLockAccessFor(qip_tgxaccess::g_accessStepMs, line, sourceText) != 0) {
    }
    return 0;
}

int32_t TgxLockAccessFor(uint32_t timeoutMs, int32_t line, const char* sourceText) {
    if (!qip_tgxaccess::ExchangeLock().Acquire(timeoutMs)) {
        Trace(QIP_TRACE_LOW_LEVEL, "Warning: TGX lock access timeout\n");
        return QIP_TGX_LOCK_TIMEOUT;
    }
    qip_tgxaccess::RecordHolder(line, sourceText);
    return 0;
}

int32_t TgxUnlockAccess() {
    return qip_tgxaccess::ExchangeLock().Release() ? 0 : QIP_TGX_UNLOCK_FAILED;
}

int32_t TgxLockConnect() {
    if (!qip_tgxaccess::ConnectLock().Acquire(qip_tgxaccess::g_connectMs)) {
        Trace(QIP_TRACE_LOW_LEVEL, "ERROR: TGX lock connect access timeout\n");
        return QIP_TGX_LOCK_TIMEOUT;
    }
    return 0;
}

int32_t TgxUnlockConnect() {
    qip_tgxaccess::ConnectLock().Release();
    return 0;
}

uint16_t TgxNextNotifId(int32_t generation3) {
    std::lock_guard<std::mutex> hold(qip_tgxaccess::g_idLock);
    return generation3 ? qip_tgxaccess::g_generation3Ids.Next() : qip_tgxaccess::g_classicIds.Next();
}

Qip_CTgxAccessHold::Qip_CTgxAccessHold(uint32_t timeoutMs, int32_t line, const char* sourceText)
    : line_(line), source_(sourceText) {
    held_ = TgxLockAccessFor(timeoutMs, line_, source_) == 0;
}

Qip_CTgxAccessHold::~Qip_CTgxAccessHold() { Release(); }

void Qip_CTgxAccessHold::Release() {
    if (!held_) return;
    TgxUnlockAccess();
    held_ = false;
}

int32_t Qip_CTgxAccessHold::Retake(uint32_t timeoutMs) {
    if (held_) return 0;
    held_ = TgxLockAccessFor(timeoutMs, line_, source_) == 0;
    return Result();
}
