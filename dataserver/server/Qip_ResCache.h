#pragma once
// The resource caches of the data server: one Qip_ResCache per target
// resource that a client linked, in one registry keyed by the resource
// number under one process-wide lock ("Pyx_Qip_SYNC_CACHE"). A cache owns
// the server's two exchange-layer connections to its resource: the
// asynchronous NTF connection (notifications and cyclic reads) and the
// synchronous SID connection (requests), and follows their state:
//   0 not connected yet, 2 NTF dialog start sent, 3 connected, 5 refresh
//   read outstanding, 6 disconnected, 7 reply error (must reconnect).
// Only operations given a wait reconnect a disconnected cache.
//
// The replies of asynchronous requests reach their waiting thread through
// the notification callback (ResCacheNotifCallback), which the drain
// thread runs under the exchange lock every 20 ms.
//
// Lock order: connect lock, exchange lock, cache lock.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dataserver/pipe/Qip_PipeProtocol.h"
#include "dataserver/server/Qip_Replies.h"
#include "exchange/Tgx_Requests.h"
#include "exchange/Tgx_Sym.h"
#include "exchange/VmoTGX.h"

// Results.
inline constexpr int32_t QIP_ERR_NOT_CONNECTED = -544;
inline constexpr int32_t QIP_ERR_DIALOG_TIMEOUT = -504;
inline constexpr int32_t QIP_ERR_NTF_TIMEOUT = -547;
inline constexpr int32_t QIP_ERR_OPTION_MODULE = -552;
inline constexpr int32_t QIP_ERR_LOCK_TIMEOUT = -515;
inline constexpr int32_t QIP_ERR_UNLOCK = -500;

// Connection states.
enum : uint32_t {
    QIP_CNX_NONE = 0,
    QIP_CNX_NTF_STARTING = 2,
    QIP_CNX_CONNECTED = 3,
    QIP_CNX_READING = 5,
    QIP_CNX_DISCONNECTED = 6,
    QIP_CNX_REPLY_ERROR = 7,
};

// What the caches take from the server's settings.
struct Qip_SCacheSettings {
    uint32_t tgxTimeOut = 5000;  // "REFRESH" "TgxTimeOut", at least 2000 ms
    uint32_t refreshTime = 250;  // the default refresh time of a resource, ms
    bool simulation = false;
};
void ResCacheConfigure(const Qip_SCacheSettings& settings);
const Qip_SCacheSettings& ResCacheSettings();
// The refresh settings of "Qip.INI" ("REFRESH": "TgxTimeOut", "RefreshTime").
Qip_SCacheSettings Qip_ReadCacheSettings(const std::string& iniPath, bool simulation);

class Qip_ResCache {
public:
    Qip_ResCache() = default;
    ~Qip_ResCache();
    Qip_ResCache(const Qip_ResCache&) = delete;
    Qip_ResCache& operator=(const Qip_ResCache&) = delete;

    int32_t LinkResource(uint16_t resourceNumber, const std::string& configurationName,
                         const std::string& resourceName, const std::string& addressText,
                         const std::vector<uint8_t>& connectData);
    // One step of the connection state machine (under the connect lock): 0
    // when the connection can be used, QIP_ERR_NOT_CONNECTED when it cannot
    // (yet), or the error of an attempt. A wait of 0 neither waits nor
    // reconnects.
    int32_t Connect(uint32_t wait);
    int32_t ConnectNow();
    int32_t ConnectNtf(uint32_t wait);
    int32_t ConnectSid(uint32_t wait);
    int32_t Disconnect();
    int32_t Close();
    void AddLink();
    // The link count after the release; at 0 the cache's connections are
    // closed and the cache leaves the registry (the caller destroys it).
    uint32_t ReleaseLink(uint32_t timeoutMs);
    int32_t PasswdCheck(bool connected);
    int32_t OptionModuleInit();

    // Resource control (classic targets; a generation-3 target answers
    // QIP_ERR_NOT_SUPPORTED until its exchange functions exist).
    int32_t Stop();
    int32_t Start();
    int32_t Abort();
    int32_t Save();
    // Reads the resource's information into the target resource record,
    // connecting with the wait `wait`; the record is cleared when the cache
    // cannot connect.
    int32_t GetInfo(uint32_t wait);
    const strTgxResInfo& TargetRecord() const { return m_targetRecord; }

    // The fields other parts read.
    uint32_t State() const { return m_state; }
    void SetState(uint32_t state) { m_state = state; }
    uint32_t HandleBase() const { return m_handleBase; }
    uint16_t ResourceNumber() const { return m_resourceNumber; }
    const std::string& ConfigurationName() const { return m_configurationName; }
    const std::string& ResourceName() const { return m_resourceName; }
    const std::string& ApplicationName() const { return m_applicationName; }
    strTgxCnx* SidConnection() const { return m_sid; }
    strTgxCnx* NtfConnection() const { return m_ntf; }
    // The configuration manager's connection a configuration download or an
    // on-line change sends its user files on (not owned by the cache).
    strTgxCnx* CmgConnection() const { return m_cmg; }
    void SetCmgConnection(strTgxCnx* cnx) { m_cmg = cnx; }
    // Makes this cache the context of a configuration download: the
    // download daemon's connection `sid` and the configuration manager's
    // `cmg` are used as the cache's, neither is closed by the cache.
    void MakeDownloadContext(const std::string& configurationName, strTgxCnx* sid, strTgxCnx* cmg);
    const strTgxResCapabilities& Capabilities() const { return m_capabilities; }
    uint32_t TargetSendSize() const { return m_sendSize; }
    uint32_t TargetReceiveSize() const { return m_receiveSize; }
    uint32_t LastSystemError() const { return m_lastError; }
    void SetLastSystemError(uint32_t error) { m_lastError = error; }
    // What a request gives the cache for its later exchanges: the
    // configuration password (at most 8 characters kept) and the
    // generation-3 flag.
    void SetPassword(const std::string& password) { m_password = password.substr(0, 8); }
    void SetGeneration3(uint8_t flag) { m_generation3 = flag; }
    // Keeps the exchange layer's error of the call that just failed.
    void KeepSystemError() { KeepError(); }
    uint32_t LinkCount() const { return m_links; }
    bool Generation3() const { return m_generation3 != 0; }
    void SetNextRefreshNow();
    uint32_t NextRefreshTime() const { return m_nextRefresh; }
    uint32_t RefreshPeriod() const { return m_refreshPeriod; }

private:
    friend int32_t ResCacheGet(uint16_t, const std::string&, const std::string&, const std::string&,
                               const std::vector<uint8_t>&, Qip_ResCache**, const std::string*, uint8_t,
                               const std::string&, bool);
    friend void ResCacheSetPassword(const std::string&, const std::string&);
    int32_t ConnectLocked(uint32_t wait);
    int32_t DisconnectUnderConnectLock();
    uint16_t TargetNumber() const;
    strTgxAddress Address(uint32_t mode) const;
    void KeepError();
    // Opens a connection of `mode` to the resource (under the exchange
    // lock); null, with the system error kept and `failure` traced, when
    // none opens.
    strTgxCnx* Open(uint32_t mode, const char* failure);
    // Sends an asynchronous request on the NTF connection and waits for its
    // reply (at most `ms`); the exchange lock is held on entry and on
    // return. `send` gives the request's notification identifier (positive)
    // or its failure.
    bool AwaitReply(uint32_t code, int16_t id, uint32_t ms, Qip_ReplyBlock& reply);

    strTgxCnx* m_sid = nullptr;
    strTgxCnx* m_ntf = nullptr;
    strTgxCnx* m_cmg = nullptr;
    bool m_sidBorrowed = false;  // a download context's connection, closed by its owner
    strTgxResInfo m_targetRecord{};
    uint32_t m_lastError = 0;
    std::string m_password;  // at most 8 characters; never traced
    std::string m_applicationName;
    uint8_t m_generation3 = 0;
    uint32_t m_handleBase = 0;
    std::atomic<uint32_t> m_state{QIP_CNX_NONE};
    std::string m_resourceName, m_configurationName, m_addressText;
    std::vector<uint8_t> m_connectData;
    uint32_t m_refreshPeriod = 225;
    std::atomic<uint32_t> m_nextRefresh{0};
    uint16_t m_resourceNumber = 0;
    strTgxResCapabilities m_capabilities{};
    uint32_t m_sendSize = 0, m_receiveSize = 0;
    uint32_t m_links = 0;
    uint32_t m_connectStart = 0;
};

// The server's millisecond clock (wraps with 32 bits).
uint32_t Qip_NowMs();

// A connection as the traces show it.
uint32_t Qip_CnxId(const strTgxCnx* cnx);

// The registry.
int32_t ResCacheInit();
void ResCacheExit();
// The cache of a resource, made and linked when there is none. The result
// is the cache's connection state, or the lock's error (then *cacheOut is
// null).
int32_t ResCacheGet(uint16_t resourceNumber, const std::string& configurationName, const std::string& resourceName,
                    const std::string& addressText, const std::vector<uint8_t>& connectData, Qip_ResCache** cacheOut,
                    const std::string* password, uint8_t generation3Flag, const std::string& folderPath,
                    bool addLink);
Qip_ResCache* ResCacheFind(uint16_t resourceNumber);
// The cache whose NTF connection is `cnx`; nullptr when none.
Qip_ResCache* ResCacheFindByNtf(const strTgxCnx* cnx);
int32_t ResCacheRelease(uint16_t resourceNumber);
void ResCacheDisconnectConfiguration(const std::string& configurationName);
void ResCacheSetPassword(const std::string& configurationName, const std::string& password);
int32_t CacheLock();
int32_t CacheUnlock();

// The notification callback given to the exchange layer, the reply table
// and the notification identifiers of the refresh.
void ResCacheNotifCallback(strTgxCnx* cnx, uint16_t notifId, uint16_t kind, uint32_t user);
Qip_CReplies& ResCacheReplies();
Qip_CNotifResources& ResCacheNotifResources();

// The drain thread: the exchange layer's pending notifications, every
// 20 ms, under the exchange lock.
class Qip_CDrainThread {
public:
    void Start();
    void Stop();
    ~Qip_CDrainThread() { Stop(); }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
