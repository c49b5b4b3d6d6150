#include "dataserver/server/Qip_CmgAccess.h"

#include <charconv>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_Semaphore.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_Download.h"
#include "dataserver/server/Qip_NetworkConfig.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_TgxCall.h"
#include "exchange/VmoTGX3.h"
#include "platform/text/Text.h"

namespace qip_cmgaccess {

using namespace qip_tgxcall;

constexpr uint32_t kLockWaitMs = 60000;
constexpr uint32_t kCallbackLockWaitMs = 1000;
constexpr uint32_t kRetryAfterFailureMs = 30000;
// The network driver's error of a target that did not answer at its
// address: a dialog start tried again within the same attempt meets the
// same.
constexpr uint32_t kTargetSilent = 0x20000443;
constexpr uint32_t kLaterWaitMs = 1000;
constexpr uint32_t kDialogPauseMs = 500;
constexpr int kDownloadDialogAttempts = 20;
constexpr uint32_t kTgdNotReadyError = 0x20000401, kTgdBusyError = 0x20000513;
// Errors of a network driver after which a connection is made again.
constexpr uint32_t kNoReplyInTime = 0x20000507, kErrorInPlaceOfReply = 0x20000508;
constexpr uint16_t kHandleMask = 0x7FFF;
// Request codes of the replies awaited here.
constexpr uint32_t kActiveList = 83, kStoredList = 84;
// The download of a configuration's files.
constexpr int32_t kConfigurationDownload = 1;
// The local message-queue driver: nothing to download through it.
constexpr const char* kLocalDriver = "HSD";

Qip_CSemaphore& Lock() {
    static Qip_CSemaphore lock("Qip_CFG_SYNC_ACCESS", 1, 256);
    return lock;
}

struct Registry {
    std::map<uint16_t, std::shared_ptr<Qip_Config>> byHandle;
    std::map<std::string, std::shared_ptr<Qip_Config>> byName;
    uint16_t counter = 1;
};
Registry& Configs() {
    static Registry registry;
    return registry;
}

uint32_t TimeOut() { return ResCacheSettings().tgxTimeOut; }

// The connect lock for a scope (taken first, before the exchange lock).
class ConnectScope {
public:
    ConnectScope() : m_result(TgxLockConnect()) {}
    ~ConnectScope() {
        if (m_result == 0) TgxUnlockConnect();
    }
    ConnectScope(const ConnectScope&) = delete;
    ConnectScope& operator=(const ConnectScope&) = delete;
    int32_t Result() const { return m_result; }

private:
    int32_t m_result;
};

// The exchange lock for a scope, given back while a reply is awaited.
struct ExchangeScope : Qip_CTgxAccessHold {
    ExchangeScope() : Qip_CTgxAccessHold(QIP_WAIT_FOREVER, __LINE__, "QipConfigMng") {}
    void Take() { Retake(QIP_WAIT_FOREVER); }
};

void Close(strTgxCnx*& cnx) {
    if (cnx) tgxDisconnect(cnx);
    cnx = nullptr;
}

int32_t Number(std::string_view text) {
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace qip_cmgaccess

using namespace qip_cmgaccess;
using qip_tgxcall::Failure;

// ---------------------------------------------------------------- the lock

int32_t CreateConfigLock() {
    Lock();
    return 0;
}

int32_t ConfigLock() {
    if (Lock().Acquire(kLockWaitMs)) return 0;
    Trace(QIP_TRACE_LOW_LEVEL, "ERROR: Config lock access timeout\n");
    return QIP_ERR_LOCK_TIMEOUT;
}

int32_t ConfigUnlock() { return Lock().Release() ? 0 : QIP_ERR_UNLOCK; }

// ---------------------------------------------------------------- registry

int32_t GetOrCreateConfig(const std::string& name, const std::string& network,
                          const std::vector<uint8_t>& address, uint8_t generation3Resource,
                          const std::string& generation3ResourceName,
                          const std::string& projectFolder) {
    if (const int32_t result = ConfigLock()) return result;
    Registry& r = Configs();
    if (const auto found = r.byName.find(name); found != r.byName.end()) {
        found->second->AddLink();
        const uint16_t handle = found->second->Handle();
        ConfigUnlock();
        return handle;
    }
    // A handle still in use after the counter wrapped is skipped.
    while (r.byHandle.count(r.counter))
        r.counter = static_cast<uint16_t>(r.counter % kHandleMask + 1);
    const uint16_t handle = r.counter;
    r.counter = static_cast<uint16_t>(r.counter % kHandleMask + 1);
    auto config = std::make_shared<Qip_Config>(handle, name, network, address, generation3Resource,
                                               generation3ResourceName, projectFolder);
    r.byHandle[handle] = config;
    r.byName[name] = config;
    ConfigUnlock();
    // The first attempt runs outside the lock (it takes the connect and the
    // exchange locks); its result does not change the link's.
    config->AttemptUntold();
    return handle;
}

int32_t LookupConfig(int32_t handle, std::shared_ptr<Qip_Config>& config) {
    config.reset();
    if (const int32_t result = ConfigLock()) return result;
    const auto found = Configs().byHandle.find(static_cast<uint16_t>(handle & kHandleMask));
    if (found != Configs().byHandle.end()) config = found->second;
    ConfigUnlock();
    return config ? 0 : QIP_ERR_NOT_FOUND;
}

int32_t FindConfig(const std::string& name, std::shared_ptr<Qip_Config>& config) {
    config.reset();
    if (const int32_t result = ConfigLock()) return result;
    for (const auto& [key, found] : Configs().byName)
        if (plat::text::EqualsNoCase(key, name)) config = found;
    ConfigUnlock();
    return config ? 0 : QIP_ERR_NOT_FOUND;
}

int32_t ReleaseConfig(int32_t handle) {
    if (const int32_t result = ConfigLock()) return result;
    Registry& r = Configs();
    const auto found = r.byHandle.find(static_cast<uint16_t>(handle & kHandleMask));
    if (found == r.byHandle.end()) {
        ConfigUnlock();
        return QIP_ERR_NOT_FOUND;
    }
    std::shared_ptr<Qip_Config> last;
    if (found->second->DropLink() == 0) {
        last = found->second;
        r.byName.erase(last->Name());
        r.byHandle.erase(found);
    }
    ConfigUnlock();
    // The connections are closed outside the lock (lock order).
    if (last) last->DisconnectConfig();
    return 0;
}

void DeleteAllConfigs() {
    if (ConfigLock() != 0) return;
    Registry gone;
    std::swap(gone.byHandle, Configs().byHandle);
    std::swap(gone.byName, Configs().byName);
    ConfigUnlock();
    for (auto& [handle, config] : gone.byHandle) config->DisconnectConfig();
}

namespace {

// Gives `tell` every configuration whose NTF connection is `cnx`; false
// when there is none (or the lock was not had in time).
bool TellNtfOwner(const strTgxCnx* cnx, const std::function<void(Qip_Config&)>& tell) {
    if (!cnx || !Lock().Acquire(kCallbackLockWaitMs)) return false;
    bool found = false;
    for (auto& [handle, config] : Configs().byHandle)
        if (config->NtfConnection() == cnx) {
            tell(*config);
            found = true;
        }
    ConfigUnlock();
    return found;
}

}  // namespace

bool ConfigNtfDialogAnswered(const strTgxCnx* cnx, bool started, uint32_t error) {
    return TellNtfOwner(cnx, [&](Qip_Config& config) { config.NtfDialogAnswered(started, error); });
}

bool ConfigNtfConnectionLost(const strTgxCnx* cnx) {
    return TellNtfOwner(cnx, [](Qip_Config& config) { config.NtfConnectionLost(); });
}

// ---------------------------------------------------------------- the configuration

Qip_Config::Qip_Config(uint16_t handle, std::string name, std::string network,
                       std::vector<uint8_t> address, uint8_t generation3Resource,
                       std::string generation3ResourceName, std::string projectFolder)
    : m_handle(handle),
      m_name(std::move(name)),
      m_generation3(generation3Resource),
      m_generation3Resource(generation3Resource),
      m_generation3ResourceName(std::move(generation3ResourceName)),
      m_network(std::move(network)),
      m_address(std::move(address)),
      m_projectFolder(std::move(projectFolder)) {}

Qip_Config::~Qip_Config() { DisconnectConfig(); }

void Qip_Config::SetPassword(const std::string& password) {
    m_password = password.substr(0, kPasswordChars);
}

void Qip_Config::KeepError() {
    m_lastError = dsysFctErrnoGet();
    // Over a network, a connection that got no reply frame in time, or an
    // error in place of its reply, has most likely lost its target (it went
    // away and may be back): the next use connects again.
    if (m_network != kLocalDriver && (m_lastError == kNoReplyInTime || m_lastError == kErrorInPlaceOfReply))
        m_lost = true;
}

void Qip_Config::NtfDialogAnswered(bool started, uint32_t error) {
    m_dialogError = started ? 0 : error;
    m_ntfState = started ? QIP_CFG_READY : QIP_CFG_CLOSE;
}

int32_t Qip_Config::Refused(const char* operation) const {
    Trace(QIP_TRACE_DIALOG, "%s -> not supported in Velmora3\n", operation);
    return QIP_ERR_NOT_SUPPORTED;
}

int32_t Qip_Config::Ignored(const char* operation) const {
    Trace(QIP_TRACE_DIALOG, "CMG: Ignoring %s for Velmora 3 target\n", operation);
    return 0;
}

strTgxCnx* Qip_Config::Open(uint16_t resource, uint32_t mode) {
    const strTgxAddress address{resource, m_network.c_str(), mode, TimeOut()};
    return tgxConnect(TgxAccessContext(), &address, Qip_ConnectData(m_address),
                      Qip_ConnectDataSize(m_network, m_address));
}

// ---------------------------------------------------------------- connections

int32_t Qip_Config::ConnectToConfig() {
    if (m_generation3) {
        Trace(QIP_TRACE_DIALOG, "CMG: Ignoring ConnectToConfig for Velmora 3 target\n");
        return 0;
    }
    // The manager's password goes to the configuration's resources; one it
    // does not know leaves theirs as their own requests gave it.
    if (!m_password.empty()) ResCacheSetPassword(m_name, m_password);
    std::lock_guard<std::recursive_mutex> one(m_connecting);
    // Connections whose target went away are made again.
    if (m_lost.exchange(false)) {
        Trace(QIP_TRACE_DIALOG, "CMG: the target closed the connections of %s: connecting again\n", m_name.c_str());
        DisconnectConfig();
    }
    uint32_t wait = TimeOut();
    switch (m_ntfState) {
        case QIP_CFG_NEVER:
            break;
        case QIP_CFG_FAILED:
            if (Qip_NowMs() - m_lastAttempt < kRetryAfterFailureMs) {
                // The attempt made without a request (at the link) has told
                // nobody why it failed: the first request after it is told.
                if (const int32_t untold = m_untoldFailure.exchange(0)) return untold;
                return QIP_ERR_CMG_NOT_READY;
            }
            wait = kLaterWaitMs;
            break;
        case QIP_CFG_READY:
            return ConnectSid(kLaterWaitMs);
        case QIP_CFG_CLOSE:
            DisconnectConfig();
            return QIP_ERR_CMG_NOT_READY;
        default:
            return QIP_ERR_CMG_NOT_READY;
    }
    m_lastAttempt = Qip_NowMs();
    m_untoldFailure = 0;
    if (m_ntf) {
        m_ntfState = QIP_CFG_READY;
        return QIP_ERR_CMG_NOT_READY;
    }
    if (const int32_t result = ConnectNtf(wait)) return result;
    return ConnectSid(wait);
}

int32_t Qip_Config::AttemptUntold() {
    const int32_t result = ConnectToConfig();
    if (result != 0 && result != QIP_ERR_CMG_NOT_READY && m_ntfState == QIP_CFG_FAILED)
        m_untoldFailure = result;
    return result;
}

int32_t Qip_Config::ConnectNtf(uint32_t wait) {
    m_ntfState = QIP_CFG_FAILED;
    ConnectScope connect;
    if (connect.Result()) return connect.Result();
    ExchangeScope tgx;
    if (m_sid) {
        Trace(QIP_TRACE_TGX_CALLS, "tgxDisconnect SID C[%s] CnxId =%x\n", m_name.c_str(),
              Qip_CnxId(m_sid));
        Close(m_sid);
    }
    Trace(QIP_TRACE_TGX_CALLS, "TgxConnect NTF to CMG on %s\n", m_name.c_str());
    m_ntf = Open(QIP_CMG_RESOURCE, kModeNtf);
    if (!m_ntf) {
        KeepError();
        Trace(QIP_TRACE_TGX_CALLS, "TgxConnect NTF to CMG on %s CnxId=%x\n", m_name.c_str(), 0u);
        return -1;
    }
    const uint32_t started = Qip_NowMs();
    int16_t answer = 0;
    do {
        Trace(QIP_TRACE_TGX_CALLS, "TgxStartDialog NTF to %s\n", m_name.c_str());
        answer = tgxStartDialog(m_ntf, TgxNextNotifId(0));
        if (answer >= 0) break;
        Trace(QIP_TRACE_TGX_CALLS, "TgxStartDialog NTF to %s failed %hd\n", m_name.c_str(), answer);
        // A target that did not answer at its address took the whole wait
        // of the attempt; one that refused may be a target still starting,
        // which listens a moment later.
        if (dsysFctErrnoGet() == kTargetSilent) break;
        tgx.Release();
        Pause(kDialogPauseMs);
        tgx.Take();
    } while (Qip_NowMs() - started <= wait);
    auto closeNtf = [&] {
        Trace(QIP_TRACE_TGX_CALLS, "tgxDisconnect NTF CnxId =%x\n", Qip_CnxId(m_ntf));
        Close(m_ntf);
    };
    if (answer <= 0) {
        KeepError();
        Trace(QIP_TRACE_TGX_CALLS, "StartDialog NTF failed [%d - %X].\n", answer, m_lastError);
        closeNtf();
        // Without its NTF connection the configuration is not connected,
        // whatever the dialog start answered.
        return answer < 0 ? answer : -1;
    }
    Trace(QIP_TRACE_TGX_CALLS, "StartDialog NTF succeeded NotifId %hd\n", answer);
    m_dialogError = 0;
    const std::string name =
        Qip_ReplyEventName(reinterpret_cast<uintptr_t>(m_ntf), kStartDialog, answer);
    auto event = ResCacheReplies().CreateEvent(name);
    tgx.Release();
    const bool signalled = Qip_CReplies::Wait(*event, wait);
    event.reset();
    tgx.Take();
    if (!signalled) {
        Trace(QIP_TRACE_TGX_CALLS, "StartDialog NTF failed (timeout).\n");
        closeNtf();
        return QIP_ERR_DIALOG_TIMEOUT;
    }
    if (m_ntfState == QIP_CFG_CLOSE) {
        // The target refused the dialog.
        m_lastError = m_dialogError;
        Trace(QIP_TRACE_TGX_CALLS, "StartDialog NTF failed [%d - %X].\n", -1, m_lastError);
        closeNtf();
        m_ntfState = QIP_CFG_FAILED;
        return -1;
    }
    m_ntfState = QIP_CFG_READY;
    Trace(QIP_TRACE_TGX_CALLS, "Synchronized StartDialog NTF succeeded.\n");
    return 0;
}

int32_t Qip_Config::ConnectSid(uint32_t wait) {
    if (m_sid) return 0;
    ConnectScope connect;
    if (connect.Result()) return connect.Result();
    ExchangeScope tgx;
    Trace(QIP_TRACE_TGX_CALLS, "TgxConnect SID to CMG on %s\n", m_name.c_str());
    m_sid = Open(QIP_CMG_RESOURCE, kModeSid);
    if (!m_sid) {
        KeepError();
        if (m_ntf) {
            m_ntfState = QIP_CFG_FAILED;
            Close(m_ntf);
        }
        Trace(QIP_TRACE_TGX_CALLS, "TgxConnect SID to CMG on %s failed [%d - %X].\n",
              m_name.c_str(), -1, m_lastError);
        return -1;
    }
    const uint32_t started = Qip_NowMs();
    int16_t result = -1;
    for (int attempt = 1;; ++attempt) {
        Trace(QIP_TRACE_TGX_CALLS, "TgxStartDialog SID to %s\n", m_name.c_str());
        result = tgxStartDialog(m_sid, TgxNextNotifId(0));
        if (result == 0) {
            Trace(QIP_TRACE_TGX_CALLS, "StartDialog SID succeeded.\n");
            // The target grants each connection for itself: a new one gives
            // the password at once when one is known.
            if (!TargetPassword(m_password, m_address).empty()) {
                if (const int16_t refused = PasswordCheckOnSid())
                    Trace(QIP_TRACE_TGX_CALLS, "tgxConfPasswdCheck on CMG %s failed [%d  -  %X]\n", m_name.c_str(),
                          refused, m_lastError);
            }
            return 0;
        }
        m_ntfState = QIP_CFG_FAILED;
        KeepError();
        Trace(QIP_TRACE_TGX_CALLS, "StartDialog attempt(%d) [%d - %X].\n", attempt, result,
              m_lastError);
        if (m_lastError == kNoSidRetryError || Qip_NowMs() - started > wait) break;
        tgx.Release();
        Pause(kDialogPauseMs);
        tgx.Take();
    }
    // A SID connection without its dialog cannot serve a request: it is
    // closed, so that the next attempt opens it again.
    Trace(QIP_TRACE_TGX_CALLS, "tgxDisconnect SID C[%s] CnxId =%x\n", m_name.c_str(),
          Qip_CnxId(m_sid));
    Close(m_sid);
    return result;
}

int32_t Qip_Config::DisconnectConfig() {
    std::lock_guard<std::recursive_mutex> one(m_connecting);
    m_ntfState = QIP_CFG_NEVER;
    if (!m_sid && !m_ntf) return 0;
    ConnectScope connect;
    ExchangeScope tgx;
    if (m_sid) {
        Trace(QIP_TRACE_TGX_CALLS, "tgxDisconnect SID C[%s] CnxId =%x\n", m_name.c_str(),
              Qip_CnxId(m_sid));
        Close(m_sid);
    }
    if (m_ntf) {
        Trace(QIP_TRACE_TGX_CALLS, "tgxDisconnect NTF C[%s] CnxId =%x\n", m_name.c_str(),
              Qip_CnxId(m_ntf));
        Close(m_ntf);
    }
    return 0;
}

// ---------------------------------------------------------------- asynchronous requests

bool Qip_Config::AwaitReply(uint32_t code, int16_t id, Qip_ReplyBlock& reply) {
    const std::string name = Qip_ReplyEventName(reinterpret_cast<uintptr_t>(m_ntf), code, id);
    auto event = ResCacheReplies().CreateEvent(name);
    TgxUnlockAccess();
    Qip_CReplies::Wait(*event, TimeOut());
    event.reset();
    TgxLockAccess(__LINE__, "QipConfigMng");
    // A reply stored after the wait ended is still taken.
    return ResCacheReplies().TakeReply(name, reply) && reply.has_value();
}

int32_t Qip_Config::AskResourceList(uint32_t code, std::string& list) {
    const bool active = code == kActiveList;
    const char* request = active ? "tgxCmgResActiveGet" : "tgxCmgResStoredGet";
    ExchangeScope tgx;
    uint16_t numbers[kListCapacity] = {};
    uint16_t count = kListCapacity;
    const uint16_t id = TgxNextNotifId(0);
    int16_t sent = -1;
    if (m_ntf)
        sent = active ? tgxCmgResActiveGet(m_ntf, id, numbers, &count)
                      : tgxCmgResStoredGet(m_ntf, id, numbers, &count);
    if (active)
        Trace(QIP_TRACE_TGX_CALLS, "tgxCmgResActiveGet() NotifId %ld\n", static_cast<long>(sent));
    if (sent <= 0) {
        KeepError();
        tgx.Release();
        Trace(QIP_TRACE_TGX_CALLS, "TGX %s failed [%d  -  %X]\n", request, sent, m_lastError);
        DisconnectConfig();
        return sent < 0 ? sent : -1;
    }
    Qip_ReplyBlock reply;
    const bool got = AwaitReply(code, sent, reply);
    tgx.Release();
    if (!got) {
        Trace(QIP_TRACE_TGX_CALLS, "%s failed (WAIT_TIMEOUT)\n", request);
        ConsolePrint(active ? "Qip_ERR_NTF_TIMEOUT in Qip_Config :: GetActiveResourceList\n"
                            : "Qip_ERR_NTF_TIMEOUT in Qip_Config :: GetStoredResourceList\n");
        // Over a network, a target that takes a request and never answers
        // has most likely gone with it.
        if (m_network != kLocalDriver) m_lost = true;
        return QIP_ERR_NTF_TIMEOUT;
    }
    const std::string text(reply->begin(), reply->end());
    if (text.rfind("0!", 0) == 0) {
        list = text.substr(2);
        Trace(QIP_TRACE_DIALOG,
              active ? "GetActiveResourceList for Velmora 5 target -> <%s>\n"
                     : "GetStoredResourceList for Velmora 5 target -> <%s>\n",
              list.c_str());
        return 0;
    }
    // "<result>!<error code>".
    const size_t bang = text.find('!');
    const int32_t result = Number(text.substr(0, bang));
    m_lastError =
        bang == std::string::npos ? 0 : static_cast<uint32_t>(Number(text.substr(bang + 1)));
    Trace(QIP_TRACE_TGX_CALLS, "TGX %s failed [%d  -  %X]\n", request, result, m_lastError);
    return result < 0 ? result : -1;
}

Qip_ResCache* Qip_Config::ResourceCache(uint16_t number, const std::string& resourceName, int32_t& result) {
    Qip_ResCache* cache = nullptr;
    result = ResCacheGet(number, m_name, resourceName, m_network, m_address, &cache, &m_password, m_generation3,
                         m_projectFolder, false);
    if (result >= 0 && !cache) result = QIP_ERR_NOT_FOUND;
    return result >= 0 ? cache : nullptr;
}

int32_t Qip_Config::ResourceList(uint32_t code, std::string& list) {
    if (const int32_t result = ConnectToConfig()) return result;
    const int32_t result = AskResourceList(code, list);
    // A target that went away (a simulator killed, perhaps started again)
    // is connected again at once: the list comes from the new connections,
    // or the failure says why there are none.
    if (result == 0 || !m_lost) return result;
    Trace(QIP_TRACE_DIALOG, "CMG: the connections of %s were lost: connecting again\n", m_name.c_str());
    if (const int32_t again = ConnectToConfig()) return again;
    return AskResourceList(code, list);
}

int32_t Qip_Config::GetActiveResourceList(std::string& list) {
    list.clear();
    if (m_generation3) {
        // The one resource is active when the target names its application.
        int32_t made = 0;
        if (Qip_ResCache* cache = ResourceCache(m_generation3Resource, m_generation3ResourceName, made))
            if (cache->Connect(TimeOut()) == 0 && cache->GetInfo(0) == 0 && cache->TargetRecord().szName[0] != 0)
                list = std::to_string(m_generation3Resource);
        Trace(QIP_TRACE_DIALOG, "GetActiveResourceList(VMO3) [C=%s,R=%s] -> <%s>\n", m_name.c_str(),
              m_generation3ResourceName.c_str(), list.c_str());
        return 0;
    }
    return ResourceList(kActiveList, list);
}

int32_t Qip_Config::GetStoredResourceList(std::string& list) {
    list.clear();
    if (m_generation3) {
        // The target may keep the code of its one resource: it counts as
        // stored whenever the target answers.
        int32_t made = 0;
        Qip_ResCache* cache = ResourceCache(m_generation3Resource, m_generation3ResourceName, made);
        const int32_t result = cache ? cache->Connect(TimeOut()) : made;
        if (result != 0) {
            Trace(QIP_TRACE_DIALOG, "GetStoredResourceList(VMO3) [C=%s,R=%s] -> CANNOT ESTABLISH CONNECTION\n",
                  m_name.c_str(), m_generation3ResourceName.c_str());
            return result;
        }
        list = std::to_string(m_generation3Resource);
        Trace(QIP_TRACE_DIALOG, "GetStoredResourceList(VMO3) [C=%s,R=%s] -> <%s>\n", m_name.c_str(),
              m_generation3ResourceName.c_str(), list.c_str());
        return 0;
    }
    return ResourceList(kStoredList, list);
}

// ---------------------------------------------------------------- synchronous requests

int32_t Qip_Config::GetInfoStoredResource(strTgxResInfo& record) {
    if (m_generation3) return StoredGeneration3Info(record);
    if (const int32_t result = ConnectToConfig()) return result;
    const uint16_t number = record.usNumber;
    ExchangeScope tgx;
    const int16_t result = m_sid ? tgxResInfoGet(m_sid, TgxNextNotifId(0), number, &record) : -1;
    if (result == 0) return 0;
    KeepError();
    Trace(QIP_TRACE_TGX_CALLS, "tgxResInfoGet on CMG %s for Res %d failed [%d  -  %X]\n",
          m_name.c_str(), number, result, m_lastError);
    return Failure(result);
}

int32_t Qip_Config::StoredGeneration3Info(strTgxResInfo& record) {
    // What the build left in the application folder, read without asking
    // the target.
    Trace(QIP_TRACE_DIALOG, "GetInfoStoredResource for Velmora 3 target -> P = <%s>, C = <%s>, R = <%s>\n",
          m_projectFolder.c_str(), m_name.c_str(), m_generation3ResourceName.c_str());
    int32_t result = 0;
    Qip_ResCache* cache = ResourceCache(record.usNumber, m_generation3ResourceName, result);
    if (cache) result = cache->LoadSymbolTable(m_projectFolder, true);
    if (!cache || result != 0) {
        Trace(QIP_TRACE_DIALOG, "GetInfoStoredResource for Velmora 3 target -> ERROR\n");
        return result < 0 ? result : -1;
    }
    const uint16_t number = record.usNumber;
    record = cache->SymbolRecord();
    record.usNumber = number;
    record.ucByte[2] = 1;
    return 0;
}

int32_t Qip_Config::LaunchResource(const std::string& text) {
    const size_t bang = text.find('!');
    const auto number = static_cast<uint16_t>(Number(text.substr(0, bang)));
    const bool start = bang != std::string::npos && Number(text.substr(bang + 1)) != 0;
    if (!m_generation3) {
        if (const int32_t result = ConnectToConfig()) return result;
        ExchangeScope tgx;
        const int16_t launched = m_sid ? tgxCmgKerLaunch(m_sid, TgxNextNotifId(0), number, "") : -1;
        if (launched != 0) {
            KeepError();
            Trace(QIP_TRACE_DIALOG, "CMG: Launch Kernel %d has failed [%d  %X]\n", number, launched,
                  m_lastError);
            return Failure(launched);
        }
    }
    // The resource's cache, made without a link of its own.
    int32_t result = 0;
    Qip_ResCache* cache = ResourceCache(number, "", result);
    if (cache) {
        cache->GetInfo(0);
        result = cache->Connect(TimeOut());
    }
    if (!start || result < 0) return result;
    if (m_generation3 && ResCacheSettings().simulation) {
        Trace(QIP_TRACE_DIALOG, "LaunchResource -> not supported in Velmora3 simulator\n");
        return QIP_ERR_NOT_SUPPORTED;
    }
    return m_generation3 ? StartGeneration3(number, *cache) : StartLaunched(number, *cache);
}

int32_t Qip_Config::StartGeneration3(uint16_t number, Qip_ResCache& cache) {
    for (int busy = 0;; ++busy) {
        int16_t started = -1;
        {
            ConnectScope connect;
            ExchangeScope tgx;
            strTgxCnx* sid = cache.SidConnection();
            started = sid ? VMO3_tgxCtlStartAppl(sid, TgxNextNotifId(1), m_generation3ResourceName.c_str()) : -1;
            // What the survey saw before the start is not the application
            // any more.
            cache.AskApplicationInfo(true);
            if (started == 0) return 0;
            KeepError();
        }
        if (m_lastError == kMediumBusyError && busy < kMediumBusyRetries) {
            Trace(QIP_TRACE_TGX_CALLS, "LaunchResource -> MEDIA BUSY -> Retry no.%d\n", kMediumBusyRetries - busy);
            Pause(kMediumBusyPauseMs);
            continue;
        }
        Trace(QIP_TRACE_TGX_CALLS, "VMO3_tgxCtlStartAppl R[%d] failed [%d  -  %X]\n", number, started,
              m_lastError);
        return QIP_ERR_START_FAILED;
    }
}

int32_t Qip_Config::StartLaunched(uint16_t number, Qip_ResCache& cache) {
    bool passwordSent = false;
    int fullQueue = 0;
    for (;;) {
        int16_t restored = 0;
        {
            ConnectScope connect;
            ExchangeScope tgx;
            strTgxCnx* sid = cache.SidConnection();
            restored = sid ? tgxCtlRRestore(sid, TgxNextNotifId(0)) : -1;
            if (restored == 0) {
                const int16_t started = tgxCtlRStart(sid, TgxNextNotifId(0));
                if (started == 0) return 0;
                KeepError();
                Trace(QIP_TRACE_TGX_CALLS, "tgxCtlRStart R[%d] failed [%d  -  %X]\n", number,
                      started, m_lastError);
                return QIP_ERR_START_FAILED;
            }
            KeepError();
        }
        if (restored == qip_tgxcall::kPasswordAsked && !passwordSent) {
            passwordSent = true;
            PasswordCheck(nullptr);
            // The grant is each connection's: the resource's gives it too.
            cache.PasswdCheck(true);
            continue;
        }
        // The pause of a full queue is made without the locks: the other
        // threads go on using the exchange layer meanwhile.
        if (restored == -1 && m_lastError == kQueueFullError && fullQueue++ < kQueueFullRetries) {
            Pause(kQueueFullPauseMs);
            continue;
        }
        Trace(QIP_TRACE_TGX_CALLS, "tgxCtlRRestore R[%d] failed [%d  -  %X]\n", number, restored,
              m_lastError);
        return QIP_ERR_RESTORE_FAILED;
    }
}

int32_t Qip_Config::TerminateResource(const std::string& text) {
    if (m_generation3) return Ignored("TerminateResource");
    if (const int32_t result = ConnectToConfig()) return result;
    const auto number = static_cast<uint16_t>(Number(text));
    if (number != 0) {
        if (Qip_ResCache* cache = ResCacheFind(number)) cache->Close();
    } else {
        ResCacheDisconnectConfiguration(m_name);
    }
    int16_t result = -1;
    {
        ExchangeScope tgx;
        result = OnSid([&] { return tgxCmgKerTerminate(m_sid, TgxNextNotifId(0), number); });
        if (result != 0) KeepError();
    }
    if (result != 0) {
        Trace(QIP_TRACE_DIALOG, "CMG: Terminate Resource %s on %s failed [%d  %X].\n", text.c_str(),
              m_name.c_str(), result, m_lastError);
        return Failure(result);
    }
    Trace(QIP_TRACE_DIALOG, "CMG: Terminate Resource %s on %s succeeded.\n", text.c_str(),
          m_name.c_str());
    return 0;
}

int32_t Qip_Config::ResStoredRemove(uint16_t number) {
    if (m_generation3) return Ignored("ResStoredRemove");
    if (const int32_t result = ConnectToConfig()) return result;
    int16_t result = -1;
    {
        ExchangeScope tgx;
        result = OnSid([&] { return tgxCmgResRemove(m_sid, TgxNextNotifId(0), number); });
        KeepError();
    }
    if (result != 0) {
        Trace(QIP_TRACE_DIALOG, "CMG: Remove stored resource %i on %s failed [%d  %X].\n", number,
              m_name.c_str(), result, m_lastError);
        return Failure(result);
    }
    m_lastError = 0;
    Trace(QIP_TRACE_DIALOG, "CMG: Remove stored resource %i on %s succeeded.\n", number,
          m_name.c_str());
    return 0;
}

int32_t Qip_Config::CleanTarget() {
    if (m_generation3) return Refused("CleanTarget");
    if (const int32_t result = ConnectToConfig()) return result;
    int16_t result = -1;
    {
        ExchangeScope tgx;
        result = OnSid([&] { return tgxCmgCleanup(m_sid, TgxNextNotifId(0)); });
        KeepError();
    }
    if (result != 0) {
        Trace(QIP_TRACE_DIALOG, "CMG: Clean target on %s failed [%d  %X].\n", m_name.c_str(),
              result, m_lastError);
        return Failure(result);
    }
    m_lastError = 0;
    Trace(QIP_TRACE_DIALOG, "CMG: Clean target on %s succeeded.\n", m_name.c_str());
    return 0;
}

// ---------------------------------------------------------------- passwords

int32_t Qip_Config::PasswordCheck(const std::string* password) {
    if (m_generation3) return Ignored("PasswordCheck");
    if (password) SetPassword(*password);
    ResCacheSetPassword(m_name, password ? m_password : std::string());
    if (const int32_t result = ConnectToConfig()) return result;
    int16_t result = 0;
    {
        ExchangeScope tgx;
        result = PasswordCheckOnSid();
    }
    if (result != 0) {
        Trace(QIP_TRACE_TGX_CALLS, "tgxConfPasswdCheck on CMG %s failed [%d  -  %X]\n",
              m_name.c_str(), result, m_lastError);
        return Failure(result);
    }
    return PasswordCheckOnNtf();
}

int16_t Qip_Config::OnSid(const std::function<int16_t()>& request) {
    if (!m_sid) return -1;
    int16_t result = request();
    if (result == kPasswordAsked && !TargetPassword(m_password, m_address).empty() && PasswordCheckOnSid() == 0)
        result = request();
    return result;
}

int16_t Qip_Config::PasswordCheckOnSid() {
    const int16_t result =
        m_sid ? tgxConfPasswdCheck(m_sid, TgxNextNotifId(0), TargetPassword(m_password, m_address).c_str()) : 0;
    if (result != 0) KeepError();
    return result;
}

int32_t Qip_Config::PasswordCheckOnNtf() {
    ExchangeScope tgx;
    if (!m_ntf) return 0;
    const int16_t sent = tgxConfPasswdCheck(m_ntf, TgxNextNotifId(0), TargetPassword(m_password, m_address).c_str());
    Trace(QIP_TRACE_TGX_CALLS, "tgxConfPasswdCheck() NotifId %ld\n", static_cast<long>(sent));
    if (sent <= 0) {
        KeepError();
        tgx.Release();
        Trace(QIP_TRACE_TGX_CALLS, "TGX tgxConfPasswdCheck failed [%d  -  %X]\n", sent,
              m_lastError);
        DisconnectConfig();
        return sent < 0 ? sent : -1;
    }
    Qip_ReplyBlock reply;
    const bool got = AwaitReply(kPasswordCheck, sent, reply);
    tgx.Release();
    if (!got || reply->size() < 8) {
        Trace(QIP_TRACE_TGX_CALLS, "tgxConfPasswdCheck failed (WAIT_TIMEOUT)\n");
        ConsolePrint("Qip_ERR_NTF_TIMEOUT in Qip_Config :: PasswdCheck\n");
        return QIP_ERR_NTF_TIMEOUT;
    }
    int32_t status = 0;
    std::memcpy(&status, reply->data(), 4);
    if (status == 0) return 0;
    uint32_t error = 0;
    std::memcpy(&error, reply->data() + 4, 4);
    m_lastError = error;
    Trace(QIP_TRACE_TGX_CALLS, "TGX tgxConfPasswdCheck failed [%d  -  %X]\n", status, m_lastError);
    return Failure(status);
}

int32_t Qip_Config::PasswordChange(const std::string& oldPassword, const std::string& newPassword) {
    if (m_generation3) return Ignored("PasswordChange");
    if (const int32_t result = ConnectToConfig()) return result;
    int16_t result = -1;
    {
        ExchangeScope tgx;
        if (m_sid)
            result = tgxConfPasswdChange(m_sid, TgxNextNotifId(0), oldPassword.c_str(),
                                         newPassword.c_str());
        if (result != 0) KeepError();
    }
    if (result != 0) {
        Trace(QIP_TRACE_TGX_CALLS, "tgxConfPasswdChange on CMG %s failed [%d  -  %X]\n",
              m_name.c_str(), result, m_lastError);
        return Failure(result);
    }
    SetPassword(newPassword);
    ResCacheSetPassword(m_name, m_password);
    return 0;
}

// ---------------------------------------------------------------- configuration download

int32_t Qip_Config::ConfigDownload(Qip_IDownloadClient& client, const std::string& projectPath,
                                   uint32_t options) {
    if (m_generation3) {
        // Nothing goes to a generation-3 target for its configuration; the
        // project it is downloaded from is kept for its resource.
        Trace(QIP_TRACE_DIALOG, "ConfigDownload for Velmora 3 target -> PRJ = <%s>\n", projectPath.c_str());
        m_projectFolder = projectPath;
        return 0;
    }
    if (const int32_t result = ConnectToConfig()) return result;
    if (m_network == kLocalDriver) return 0;
    strTgxCnx* tgd = nullptr;
    {
        ConnectScope connect;
        if (connect.Result()) return connect.Result();
        ExchangeScope tgx;
        Trace(QIP_TRACE_TGX_CALLS, "TgxConnect SID to TGD on %s\n", m_name.c_str());
        tgd = Open(QIP_TGD_RESOURCE, kModeSid);
        if (!tgd) {
            KeepError();
            Trace(QIP_TRACE_TGX_CALLS, "tgxConnect SID R[%d],@[%s] failed [%d - %X].\n",
                  QIP_TGD_RESOURCE, m_name.c_str(), 0, m_lastError);
            return -1;
        }
        Trace(QIP_TRACE_TGX_CALLS, "TgxConnect SID R[%d],@[%s] CnxId=%x\n", QIP_TGD_RESOURCE,
              m_name.c_str(), Qip_CnxId(tgd));
        int16_t dialog = -1;
        for (int attempt = 0; attempt < kDownloadDialogAttempts; ++attempt) {
            Trace(QIP_TRACE_TGX_CALLS, "TgxStartDialog SID to %s\n", m_name.c_str());
            dialog = tgxStartDialog(tgd, TgxNextNotifId(0));
            if (dialog == 0) break;
            KeepError();
            if (attempt + 1 == kDownloadDialogAttempts) break;
            tgx.Release();
            Pause(kDialogPauseMs);
            tgx.Take();
        }
        if (dialog != 0) {
            Trace(QIP_TRACE_TGX_CALLS, "tgxDisconnect TGD R[%d] CnxId=%x\n", QIP_TGD_RESOURCE,
                  Qip_CnxId(tgd));
            Close(tgd);
            if (dialog < -1) return dialog;
            return m_lastError == kTgdNotReadyError ? QIP_ERR_TGD_NOT_READY
                   : m_lastError == kTgdBusyError   ? QIP_ERR_TGD_BUSY
                                                    : -1;
        }
    }
    const std::string folder = projectPath + "\\" + m_name;
    Trace(QIP_TRACE_DIALOG, "of C[%s]\n", m_name.c_str());
    int32_t result = 0;
    {
        // The download runs on a cache of its own: the daemon's connection
        // (which stays this configuration's) and the manager's for the
        // user files.
        Qip_ResCache context;
        context.MakeDownloadContext(m_name, tgd, m_sid);
        context.SetPassword(TargetPassword(m_password, m_address));
        context.SetGeneration3(m_generation3);
        result = DownloadResource(context, client, folder, m_name, kConfigurationDownload, options);
        if (result < 0) m_lastError = context.LastSystemError();
    }
    ConnectScope connect;
    ExchangeScope tgx;
    tgxStopDialog(tgd, TgxNextNotifId(0));
    Trace(QIP_TRACE_TGX_CALLS, "tgxDisconnect TGD R[%d] CnxId=%x\n", QIP_TGD_RESOURCE,
          Qip_CnxId(tgd));
    Close(tgd);
    return result;
}
