#include "dataserver/server/Qip_ResCache.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_Scheduler.h"
#include "dataserver/core/Qip_Semaphore.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_CmgAccess.h"
#include "dataserver/server/Qip_NetworkConfig.h"
#include "dataserver/server/Qip_TgxCall.h"
#include "platform/profile/Profile.h"

namespace qip_rescache {

using namespace qip_tgxcall;

constexpr uint32_t kCacheLockWaitMs = 60000;
constexpr uint32_t kDialogRetryMs = 500;
constexpr uint32_t kSidRetryMs = 200;
// How often the refresh starts a dialog again with a target that went away.
constexpr uint32_t kReconnectMs = 400;
constexpr uint32_t kOptionModuleWaitMs = 2000;

Qip_SCacheSettings g_settings;
Qip_CSemaphore& CacheSemaphore() {
    static Qip_CSemaphore lock("Pyx_Qip_SYNC_CACHE", 1, 32);
    return lock;
}
std::map<uint16_t, std::shared_ptr<Qip_ResCache>>& Caches() {
    static std::map<uint16_t, std::shared_ptr<Qip_ResCache>> registry;
    return registry;
}

uint32_t NowMs() { return Qip_NowMs(); }

uint32_t Errno() { return dsysFctErrnoGet(); }

}  // namespace qip_rescache

uint32_t Qip_NowMs() {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

uint32_t Qip_CnxId(const strTgxCnx* cnx) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(cnx)); }

namespace qip_rescache {

// The exchange lock for a block of calls, given back while a reply is
// awaited.
struct TgxLock : Qip_CTgxAccessHold {
    TgxLock() : Qip_CTgxAccessHold(QIP_WAIT_FOREVER, __LINE__, "QipResCache") {}
    void Take() { Retake(QIP_WAIT_FOREVER); }
};

struct ConnectLock {
    ConnectLock() : result(TgxLockConnect()) {}
    ~ConnectLock() {
        if (result == 0) TgxUnlockConnect();
    }
    int32_t result;
};

bool AllZero(const strTgxResCapabilities& c) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&c);
    return std::all_of(bytes, bytes + sizeof c, [](uint8_t b) { return b == 0; });
}

}  // namespace qip_rescache

using namespace qip_rescache;

// ---------------------------------------------------------------- settings

void ResCacheConfigure(const Qip_SCacheSettings& settings) { g_settings = settings; }
const Qip_SCacheSettings& ResCacheSettings() { return g_settings; }

// ---------------------------------------------------------------- the lock

int32_t CacheLock() {
    if (CacheSemaphore().Acquire(kCacheLockWaitMs)) return 0;
    Trace(QIP_TRACE_LOW_LEVEL, "ERROR: Cache lock access timeout\n");
    return QIP_ERR_LOCK_TIMEOUT;
}

int32_t CacheUnlock() { return CacheSemaphore().Release() ? 0 : QIP_ERR_UNLOCK; }

// ---------------------------------------------------------------- the cache

Qip_ResCache::~Qip_ResCache() {
    Trace(QIP_TRACE_LOW_LEVEL, "~Qip_ResCache %d\n", m_resourceNumber);
    StopSurvey();
    Close();
    CloseSymbolTable();
}

uint16_t Qip_ResCache::TargetNumber() const {
    return g_settings.simulation && m_addressText == "VMO3_W" ? 0 : m_resourceNumber;
}

strTgxAddress Qip_ResCache::Address(uint32_t mode) const {
    return strTgxAddress{TargetNumber(), m_addressText.c_str(), mode, g_settings.tgxTimeOut};
}

void Qip_ResCache::KeepError() {
    m_lastError = Errno();
    // The dialog ended from the target's side (it went away) before the
    // notifications told: a request or a read found it gone.
    if (m_lastError == kNoDialogError) m_targetGone = true;
}

strTgxCnx* Qip_ResCache::Open(uint32_t mode, const char* failure) {
    const strTgxAddress address = Address(mode);
    strTgxCnx* cnx = tgxConnect(TgxAccessContext(), &address, Qip_ConnectData(m_connectData),
                                Qip_ConnectDataSize(m_addressText, m_connectData));
    if (!cnx) {
        KeepError();
        Trace(QIP_TRACE_TGX_CALLS, failure, m_resourceNumber, -1, m_lastError);
    }
    return cnx;
}

void Qip_ResCache::SetNextRefreshNow() { m_nextRefresh = NowMs(); }

void Qip_ResCache::MakeDownloadContext(const std::string& configurationName, strTgxCnx* sid,
                                       strTgxCnx* cmg) {
    m_configurationName = configurationName;
    m_sid = sid;
    m_sidBorrowed = true;
    m_cmg = cmg;
    m_state = QIP_CNX_CONNECTED;
}

int32_t Qip_ResCache::LinkResource(uint16_t resourceNumber, const std::string& configurationName,
                                   const std::string& resourceName, const std::string& addressText,
                                   const std::vector<uint8_t>& connectData) {
    m_resourceNumber = resourceNumber;
    if (!resourceName.empty()) m_resourceName = resourceName;
    m_configurationName = configurationName;
    m_addressText = addressText;
    m_connectData = connectData;
    m_refreshPeriod = RefreshTimeOf(resourceNumber) * 9 / 10;
    if (m_refreshPeriod == 0) m_refreshPeriod = 225;
    m_state = QIP_CNX_NONE;
    if (m_generation3) StartSurvey();
    if (const int32_t result = ConnectNow(); result < 0) return result;
    Trace(QIP_TRACE_DIALOG, "Link resource C[%s], R[%s] success, ID=%x\n", m_configurationName.c_str(),
          m_resourceName.c_str(), m_handleBase);
    return 0;
}

int32_t Qip_ResCache::ConnectNow() {
    const int32_t result = Connect(g_settings.tgxTimeOut);
    SetNextRefreshNow();
    return result;
}

int32_t Qip_ResCache::Connect(uint32_t wait) {
    ConnectLock lock;
    if (lock.result) return lock.result;
    return ConnectLocked(wait);
}

int32_t Qip_ResCache::ConnectLocked(uint32_t wait) {
    auto fromStart = [&]() -> int32_t {
        m_connectStart = NowMs();
        const int32_t result = ConnectNtf(wait);
        return result == 0 ? ConnectSid(wait) : result;
    };
    switch (m_state) {
    case QIP_CNX_NONE: return fromStart();
    case QIP_CNX_NTF_STARTING:
        if (NowMs() - m_connectStart > g_settings.tgxTimeOut) {
            Trace(QIP_TRACE_TGX_CALLS, "TgxStartDialog NTF R[%d] Timeout\n", m_resourceNumber);
            DisconnectUnderConnectLock();
        }
        return QIP_ERR_NOT_CONNECTED;
    case QIP_CNX_CONNECTED: return ConnectSid(wait);
    case QIP_CNX_READING: return 0;
    case QIP_CNX_DISCONNECTED:
        if (wait == 0) {
            // A target that went away cannot be halted: starting a dialog
            // takes nothing from it, and fails at once while it is away.
            if (m_relinking && NowMs() - m_connectStart >= kReconnectMs) {
                DisconnectUnderConnectLock();
                return fromStart();
            }
            if (NowMs() - m_connectStart > g_settings.tgxTimeOut) DisconnectUnderConnectLock();
            return QIP_ERR_NOT_CONNECTED;
        }
        DisconnectUnderConnectLock();
        return fromStart();
    case QIP_CNX_REPLY_ERROR:
        DisconnectUnderConnectLock();
        return wait == 0 ? QIP_ERR_NOT_CONNECTED : fromStart();
    default: return QIP_ERR_NOT_CONNECTED;
    }
}

bool Qip_ResCache::AwaitReply(uint32_t code, int16_t id, uint32_t ms, Qip_ReplyBlock& reply) {
    // Called with the exchange lock held; it is given back while waiting.
    const std::string name = Qip_ReplyEventName(reinterpret_cast<uintptr_t>(m_ntf), code, id);
    auto event = ResCacheReplies().CreateEvent(name);
    TgxUnlockAccess();
    const bool signalled = Qip_CReplies::Wait(*event, ms);
    event.reset();
    TgxLockAccess(__LINE__, "QipResCache");
    const bool taken = ResCacheReplies().TakeReply(name, reply);
    return signalled && taken;
}

int32_t Qip_ResCache::ConnectNtf(uint32_t wait) {
    if (m_ntf) {
        m_state = QIP_CNX_CONNECTED;
        return 0;
    }
    TgxLock tgx;
    Trace(QIP_TRACE_TGX_CALLS, "TgxConnect NTF R[%d]\n", m_resourceNumber);
    m_ntf = Open(kModeNtf, "TgxConnect NTF R[%d] failed [%d - %X]\n");
    if (!m_ntf) return -1;
    const uint32_t started = NowMs();
    int32_t answer = 0;
    do {
        Trace(QIP_TRACE_TGX_CALLS, "TgxStartDialog NTF R[%d]\n", m_resourceNumber);
        answer = tgxStartDialog(m_ntf, TgxNextNotifId(m_generation3));
        if (answer >= 0) break;
        KeepError();
        Trace(QIP_TRACE_TGX_CALLS, "StartDialog NTF R[%d] failed [%d - %X].\n", m_resourceNumber, answer,
              m_lastError);
        if (wait == 0) break;
        tgx.Release();
        Pause(kDialogRetryMs);
        tgx.Take();
    } while (NowMs() - started <= wait);
    int32_t result = answer;
    if (answer > 0) {
        m_state = QIP_CNX_NTF_STARTING;
        Trace(QIP_TRACE_TGX_CALLS, "StartDialog NTF R[%d] NotifId %hd\n", m_resourceNumber,
              static_cast<int16_t>(answer));
        if (wait == 0) {
            result = QIP_ERR_NOT_CONNECTED;
        } else {
            const std::string name =
                Qip_ReplyEventName(reinterpret_cast<uintptr_t>(m_ntf), kStartDialog, static_cast<int16_t>(answer));
            auto event = ResCacheReplies().CreateEvent(name);
            tgx.Release();
            const bool signalled = Qip_CReplies::Wait(*event, wait);
            event.reset();
            tgx.Take();
            if (signalled && m_state == QIP_CNX_CONNECTED) {
                Trace(QIP_TRACE_TGX_CALLS, "StartDialog NTF R[%d] succeeded\n", m_resourceNumber);
                SetNextRefreshNow();
                result = 0;
            } else {
                Trace(QIP_TRACE_TGX_CALLS, "StartDialog NTF R[%d] failed (timeout).\n", m_resourceNumber);
                result = signalled ? -1 : QIP_ERR_DIALOG_TIMEOUT;
            }
        }
    }
    tgx.Release();
    if (m_state != QIP_CNX_NTF_STARTING && m_state != QIP_CNX_CONNECTED) DisconnectUnderConnectLock();
    m_capabilities = {};
    if (result != 0) return result;
    if (m_generation3) {
        Trace(QIP_TRACE_TGX_CALLS, "ConnectNtf -> Target Capabilities not used in Velmora 3\n");
        return 0;
    }
    // The target's capabilities; an all-zero answer asks for the password
    // check once and is asked again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        tgx.Take();
        const int16_t id = static_cast<int16_t>(TgxNextNotifId(m_generation3));
        const int16_t sent = tgxResCapabilitiesGet(m_ntf, static_cast<uint16_t>(id), nullptr);
        Trace(QIP_TRACE_TGX_CALLS, "tgxResCapabilitiesGet() NotifId %ld\n", static_cast<long>(sent));
        if (sent <= 0) return 0;
        Qip_ReplyBlock reply;
        const bool got = AwaitReply(kCapabilities, sent, g_settings.tgxTimeOut, reply);
        tgx.Release();
        if (!got || !reply || reply->size() < sizeof m_capabilities) return 0;
        strTgxResCapabilities capabilities{};
        std::memcpy(&capabilities, reply->data(), sizeof capabilities);
        if (!AllZero(capabilities)) {
            m_capabilities = capabilities;
            return 0;
        }
        if (attempt == 0) PasswdCheck(true);
    }
    return 0;
}

int32_t Qip_ResCache::ConnectSid(uint32_t wait) {
    if (m_sid) return 0;
    TgxLock tgx;
    Trace(QIP_TRACE_TGX_CALLS, "TgxConnect SID R[%d],@[%s] CnxId=%x\n", m_resourceNumber, m_addressText.c_str(), Qip_CnxId(m_sid));
    m_sid = Open(kModeSid, "TgxConnect SID R[%d] failed [%d - %X].\n");
    if (!m_sid) return -1;
    const uint32_t started = NowMs();
    int32_t result = -1;
    for (int attempt = 1;; ++attempt) {
        Trace(QIP_TRACE_TGX_CALLS, "StartDialog SID R[%d]\n", m_resourceNumber);
        result = tgxStartDialog(m_sid, TgxNextNotifId(m_generation3));
        if (result == 0) {
            Trace(QIP_TRACE_TGX_CALLS, "StartDialog SID R[%d] succeeded.\n", m_resourceNumber);
            break;
        }
        KeepError();
        Trace(QIP_TRACE_TGX_CALLS, "StartDialog SID R[%d] attempt(%d) [%d - %X].\n", m_resourceNumber, attempt, result,
              m_lastError);
        if (m_lastError == kNoSidRetryError || NowMs() - started > wait) break;
        tgx.Release();
        Pause(kSidRetryMs);
        tgx.Take();
    }
    tgx.Release();
    if (result != 0) DisconnectUnderConnectLock();
    if (m_generation3) {
        if (result == 0) Trace(QIP_TRACE_TGX_CALLS, "ConnectSid -> Target Capabilities not used in Velmora 3\n");
        m_sendSize = m_receiveSize = 256;
        return result;
    }
    m_sendSize = m_receiveSize = 0;
    if (result != 0) return result;
    // The target grants each connection for itself: a new one gives the
    // password at once when one is known.
    if (!TargetPassword(m_password, m_connectData).empty()) PasswdCheck(true);
    tgx.Take();
    uint32_t send = 0, receive = 0;
    if (tgxTgtGetTgxBufSz(m_sid, TgxNextNotifId(m_generation3), &send, &receive) == 0) {
        m_sendSize = send;
        m_receiveSize = receive;
        Trace(QIP_TRACE_TGX_CALLS, "tgxTgtGetTgxBufSz R[%d] <Ssize=%lu,RSize=%lu>\n", m_resourceNumber,
              static_cast<unsigned long>(send), static_cast<unsigned long>(receive));
    } else {
        KeepError();
        Trace(QIP_TRACE_TGX_CALLS, "tgxTgtGetTgxBufSz R[%d] failed [%d - %X]\n", m_resourceNumber, -1, m_lastError);
    }
    return 0;
}

int32_t Qip_ResCache::DisconnectUnderConnectLock() {
    m_state = QIP_CNX_DISCONNECTED;
    if (m_sidBorrowed) m_sid = nullptr;
    if (!m_sid && !m_ntf) return 0;
    TgxLock tgx;
    m_targetRecord = {};
    if (m_sid) {
        Trace(QIP_TRACE_TGX_CALLS, "tgxDisconnect SID R[%d] CnxId =%x\n", m_resourceNumber, Qip_CnxId(m_sid));
        tgxDisconnect(m_sid);
        m_sid = nullptr;
    }
    if (m_ntf) {
        Trace(QIP_TRACE_TGX_CALLS, "tgxDisconnect NTF R[%d] CnxId =%x\n", m_resourceNumber, Qip_CnxId(m_ntf));
        tgxDisconnect(m_ntf);
        m_ntf = nullptr;
    }
    // The variables' values are no longer known: their clients see
    // "??REFRESH??".
    ResetValuesToRefresh();
    return 0;
}

int32_t Qip_ResCache::Disconnect() { return DisconnectUnderConnectLock(); }

int32_t Qip_ResCache::Close() {
    ConnectLock lock;
    DisconnectUnderConnectLock();
    return 0;
}

void Qip_ResCache::AddLink() { ++m_links; }

uint32_t Qip_ResCache::ReleaseLink(uint32_t timeoutMs) {
    if (m_links > 0) --m_links;
    if (m_links == 0) {
        SchedulerRemove(m_resourceNumber, timeoutMs);
        Close();
    }
    return m_links;
}

int32_t Qip_ResCache::PasswdCheck(bool connected) {
    if (!connected) Connect(0);
    const std::string password = TargetPassword(m_password, m_connectData);
    if (m_sid) {
        TgxLock tgx;
        const int16_t answer = tgxConfPasswdCheck(m_sid, TgxNextNotifId(m_generation3), password.c_str());
        if (answer != 0) {
            KeepError();
            Trace(QIP_TRACE_TGX_CALLS, "tgxConfPasswdCheck on RES %d failed [%d  -  %X]\n", m_resourceNumber, answer,
                  m_lastError);
        }
        return answer;
    }
    if (m_ntf) {
        TgxLock tgx;
        const int16_t sent = tgxConfPasswdCheck(m_ntf, TgxNextNotifId(m_generation3), password.c_str());
        Trace(QIP_TRACE_TGX_CALLS, "tgxConfPasswdCheck() NotifId %ld\n", static_cast<long>(sent));
        if (sent <= 0) {
            KeepError();
            Trace(QIP_TRACE_TGX_CALLS, "TGX tgxConfPasswdCheck failed [%d  -  %X]\n", sent, m_lastError);
            return sent;
        }
        Qip_ReplyBlock reply;
        if (!AwaitReply(kPasswordCheck, sent, g_settings.tgxTimeOut, reply) || !reply || reply->size() < 8) {
            Trace(QIP_TRACE_TGX_CALLS, "tgxConfPasswdCheck failed (WAIT_TIMEOUT)\n");
            ConsolePrint("Qip_ERR_NTF_TIMEOUT in Qip_Config :: PasswdCheck\n");
            return QIP_ERR_NTF_TIMEOUT;
        }
        int32_t status = 0;
        uint32_t error = 0;
        std::memcpy(&status, reply->data(), 4);
        std::memcpy(&error, reply->data() + 4, 4);
        if (status == 0) return 0;
        m_lastError = error;
        Trace(QIP_TRACE_TGX_CALLS, "TGX tgxConfPasswdCheck failed [%d  -  %X]\n", status, m_lastError);
        return status;
    }
    return 0;
}

int32_t Qip_ResCache::OptionModuleInit() {
    if (const int32_t result = Connect(kOptionModuleWaitMs)) return result;
    TgxLock tgx;
    const int16_t answer = tgxDwnOpMdInit(m_sid, TgxNextNotifId(m_generation3), 4, 0, nullptr);
    if (answer == 0) return 0;
    KeepError();
    Trace(QIP_TRACE_TGX_CALLS, "TGX DwnOpMdInit failed (%d - %X)\n", answer, m_lastError);
    return answer > 0 ? -1 : QIP_ERR_OPTION_MODULE;
}

// ---------------------------------------------------------------- registry

int32_t ResCacheInit() {
    CacheSemaphore();
    return CreateConfigLock();
}

void ResCacheExit() {
    DeleteAllConfigs();
    if (CacheLock() != 0) return;
    std::map<uint16_t, std::shared_ptr<Qip_ResCache>> caches;
    caches.swap(Caches());
    CacheUnlock();
    for (auto& [number, cache] : caches) {
        while (cache->LinkCount() > 0) cache->ReleaseLink(2000);
        cache.reset();
    }
}

int32_t ResCacheGet(uint16_t resourceNumber, const std::string& configurationName, const std::string& resourceName,
                    const std::string& addressText, const std::vector<uint8_t>& connectData, Qip_ResCache** cacheOut,
                    const std::string* password, uint8_t generation3Flag, const std::string& folderPath,
                    bool addLink) {
    if (cacheOut) *cacheOut = nullptr;
    if (const int32_t result = CacheLock()) return result;
    auto found = Caches().find(resourceNumber);
    // A cache still without its handle base is being made by another
    // thread: wait until it is complete.
    while (found != Caches().end() && found->second->m_handleBase == 0) {
        CacheUnlock();
        Pause(10);
        if (const int32_t result = CacheLock()) return result;
        found = Caches().find(resourceNumber);
    }
    if (found != Caches().end()) {
        Qip_ResCache* cache = found->second.get();
        if (cache->m_resourceName.empty() && !resourceName.empty()) cache->m_resourceName = resourceName;
        if (password && !password->empty()) cache->m_password = password->substr(0, kPasswordChars);
        if (addLink) cache->AddLink();
        const int32_t state = static_cast<int32_t>(cache->State());
        if (cacheOut) *cacheOut = cache;
        CacheUnlock();
        return state;
    }
    auto made = std::make_shared<Qip_ResCache>();
    Qip_ResCache* cache = made.get();
    cache->m_password = password ? password->substr(0, kPasswordChars) : std::string();
    const size_t slash = folderPath.find_last_of("\\/");
    cache->m_applicationName = slash == std::string::npos ? folderPath : folderPath.substr(slash + 1);
    if (generation3Flag < 255) cache->m_generation3 = generation3Flag;
    cache->m_resourceNumber = resourceNumber;
    Caches()[resourceNumber] = std::move(made);
    CacheUnlock();

    cache->LinkResource(resourceNumber, configurationName, resourceName, addressText, connectData);

    if (const int32_t result = CacheLock()) return result;
    if (password && !password->empty()) cache->m_password = password->substr(0, kPasswordChars);
    cache->AddLink();
    SchedulerAdd(RefreshTimeOf(resourceNumber), resourceNumber);
    cache->m_handleBase = static_cast<uint32_t>(resourceNumber) << kHandleShift;
    const int32_t state = static_cast<int32_t>(cache->State());
    if (cacheOut) *cacheOut = cache;
    CacheUnlock();
    return state;
}

Qip_ResCache* ResCacheFind(uint16_t resourceNumber) {
    if (CacheLock() != 0) return nullptr;
    const auto found = Caches().find(resourceNumber);
    Qip_ResCache* cache = found == Caches().end() ? nullptr : found->second.get();
    CacheUnlock();
    return cache;
}

Qip_ResCache* ResCacheFindByNtf(const strTgxCnx* cnx) {
    if (!cnx || CacheLock() != 0) return nullptr;
    Qip_ResCache* found = nullptr;
    for (auto& [number, cache] : Caches())
        if (cache->NtfConnection() == cnx) found = cache.get();
    CacheUnlock();
    return found;
}

int32_t ResCacheRelease(uint16_t resourceNumber) {
    if (CacheLock() != 0) return 0;
    auto found = Caches().find(resourceNumber);
    if (found == Caches().end()) {
        CacheUnlock();
        return -1;
    }
    // The connections are closed outside the cache lock (lock order).
    std::shared_ptr<Qip_ResCache> last;
    Qip_ResCache* cache = found->second.get();
    if (cache->LinkCount() <= 1) {
        last = std::move(found->second);
        Caches().erase(found);
    }
    CacheUnlock();
    if (last) {
        last->ReleaseLink(2000);
        last.reset();
    } else {
        cache->ReleaseLink(2000);
    }
    return 0;
}

void ResCacheDisconnectConfiguration(const std::string& configurationName) {
    std::vector<Qip_ResCache*> caches;
    if (CacheLock() != 0) return;
    for (auto& [number, cache] : Caches())
        if (g_settings.simulation || cache->ConfigurationName() == configurationName) caches.push_back(cache.get());
    CacheUnlock();
    for (Qip_ResCache* cache : caches) cache->Close();
}

void ResCacheSetPassword(const std::string& configurationName, const std::string& password) {
    if (CacheLock() != 0) return;
    for (auto& [number, cache] : Caches())
        if (cache->m_configurationName == configurationName) cache->m_password = password.substr(0, kPasswordChars);
    CacheUnlock();
}

int32_t RefreshCheck() {
    if (const int32_t locked = CacheLock()) return locked;
    // The due caches are stepped without the cache lock, which their
    // connections and reads take after the connect and exchange locks; a
    // cache released meanwhile lives until its step is done.
    std::vector<std::shared_ptr<Qip_ResCache>> due;
    const uint32_t now = NowMs();
    for (auto& [number, cache] : Caches()) {
        const uint32_t state = cache->State();
        if (cache->HandleBase() != 0 && static_cast<int32_t>(now - cache->NextRefreshTime()) >= 0 &&
            state >= QIP_CNX_NTF_STARTING && state <= QIP_CNX_REPLY_ERROR)
            due.push_back(cache);
    }
    CacheUnlock();
    for (auto& cache : due) cache->RefreshStep(NowMs());
    return 0;
}

// ---------------------------------------------------------------- drain

void Qip_CDrainThread::Start() {
    if (m_thread.joinable()) return;
    m_stop = false;
    m_thread = std::thread([this] {
        while (!m_stop) {
            TgxLockAccess(__LINE__, "QipResCache");
            tgxCallbackActiv(TgxAccessContext(), nullptr);
            TgxUnlockAccess();
            Qip_CReplies::PauseDrain(20);
        }
    });
}

void Qip_CDrainThread::Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}
