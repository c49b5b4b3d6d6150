#pragma once

#include <functional>
// The configuration managers of the targets: one Qip_Config per target
// configuration that a client linked (the object path "<configuration>!" and
// the marker), shared by every client that links it and counted by its
// links. A configuration owns the server's two exchange-layer connections to
// the target's configuration manager (resource 0xFFF): the asynchronous NTF
// connection, on which the resource lists and a password check are answered
// through the notification callback, and the synchronous SID connection for
// the other requests. Their state:
//   0 never connected, 1 the last attempt failed (a new one at most every
//   30 s), 2 NTF connection established, 3 to be closed (the target refused
//   the NTF dialog).
//
// The configurations are found by handle (1..32767, the client-visible
// number of a configuration-manager link) and by configuration name, both
// under the configuration lock. The lock guards the registry only: the
// operations run without it, and nothing holding it takes the connect or
// the exchange lock (the notification callback takes it under the exchange
// lock).
//
// Generation-3 configurations have no configuration manager: their lists
// and the launch go through the cache of their one resource, the password
// and kernel operations are answered without the target, and the others
// answer QIP_ERR_NOT_SUPPORTED.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dataserver/pipe/Qip_PipeProtocol.h"
#include "dataserver/server/Qip_Replies.h"
#include "exchange/Tgx_Requests.h"
#include "exchange/Tgx_Sym.h"
#include "exchange/VmoTGX.h"

class Qip_IDownloadClient;
class Qip_ResCache;

// Results.
inline constexpr int32_t QIP_ERR_CONFIG_LOCK = -501;  // the configuration lock cannot be made
inline constexpr int32_t QIP_ERR_TGD_NOT_READY =
    -527;                                          // download daemon dialog refused (0x20000401)
inline constexpr int32_t QIP_ERR_TGD_BUSY = -542;  // download daemon dialog refused (0x20000513)
inline constexpr int32_t QIP_ERR_RESTORE_FAILED = -543;  // restore of a launched resource
inline constexpr int32_t QIP_ERR_START_FAILED = -545;    // start of a launched resource

// The NTF states of a configuration.
enum : uint32_t { QIP_CFG_NEVER = 0, QIP_CFG_FAILED = 1, QIP_CFG_READY = 2, QIP_CFG_CLOSE = 3 };

// The resource numbers of a target's configuration manager and download
// daemon.
inline constexpr uint16_t QIP_CMG_RESOURCE = 0xFFF, QIP_TGD_RESOURCE = 0xFFE;

class Qip_Config {
public:
    Qip_Config(uint16_t handle, std::string name, std::string network, std::vector<uint8_t> address,
               uint8_t generation3Resource, std::string generation3ResourceName,
               std::string projectFolder);
    ~Qip_Config();
    Qip_Config(const Qip_Config&) = delete;
    Qip_Config& operator=(const Qip_Config&) = delete;

    // Opens what is missing of the two connections: 0 when both can be
    // used, QIP_ERR_CMG_NOT_READY, QIP_ERR_DIALOG_TIMEOUT, -1 or the
    // exchange layer's result.
    int32_t ConnectToConfig();
    // ConnectToConfig for no request (the link's first attempt): when it
    // fails, the next request within the retry time is answered with its
    // failure (-1 with the error kept, or its code) rather than
    // QIP_ERR_CMG_NOT_READY.
    int32_t AttemptUntold();
    int32_t DisconnectConfig();

    // The resource numbers in decimal separated by "!" (empty for none).
    int32_t GetActiveResourceList(std::string& list);
    int32_t GetStoredResourceList(std::string& list);
    // `record.usNumber` names the resource; the target's record replaces it.
    int32_t GetInfoStoredResource(strTgxResInfo& record);
    // "<resource>!<start flag>": launches the resource's kernel, prepares its
    // cache and, with a start flag, restores and starts the resource.
    int32_t LaunchResource(const std::string& text);
    // "<resource>" (0 for all): closes the caches concerned, then
    // terminates the kernel(s).
    int32_t TerminateResource(const std::string& text);
    int32_t ResStoredRemove(uint16_t resourceNumber);
    // A given password becomes the configuration's; nullptr checks the
    // stored one.
    int32_t PasswordCheck(const std::string* password);
    int32_t PasswordChange(const std::string& oldPassword, const std::string& newPassword);
    int32_t CleanTarget();
    // The configuration download of `projectPath`\<configuration> through
    // the target's download daemon; the bytes sent or a negative code.
    int32_t ConfigDownload(Qip_IDownloadClient& client, const std::string& projectPath,
                           uint32_t options);

    // What a request gives the configuration before its operation runs.
    void SetPassword(const std::string& password);
    void SetGeneration3(uint8_t flag) { m_generation3 = flag; }

    // The notification callback's side: the target's answer to the NTF
    // dialog start (state 2 when started, 3 when refused).
    void NtfDialogAnswered(bool started, uint32_t error);
    // The notification callback's side: the target closed the NTF
    // connection (it went away); the next use connects again.
    void NtfConnectionLost() { m_lost = true; }

    uint16_t Handle() const { return m_handle; }
    const std::string& Name() const { return m_name; }
    const std::string& Network() const { return m_network; }
    uint32_t LastError() const { return m_lastError; }
    uint32_t NtfState() const { return m_ntfState; }
    bool Generation3() const { return m_generation3 != 0; }
    strTgxCnx* NtfConnection() const { return m_ntf; }
    strTgxCnx* SidConnection() const { return m_sid; }
    const std::string& ProjectFolder() const { return m_projectFolder; }
    // The links (changed under the configuration lock).
    void AddLink() { ++m_references; }
    uint32_t DropLink() { return m_references > 0 ? --m_references : 0; }

private:
    int32_t ConnectNtf(uint32_t wait);
    // Under the exchange lock: the password check on the SID connection
    // (0 without one), the error kept on a refusal.
    int16_t PasswordCheckOnSid();
    // Under the exchange lock: `request` on the SID connection (-1 without
    // one); when the target asks for the password, which each connection
    // gives for itself, once more after a password check there.
    int16_t OnSid(const std::function<int16_t()>& request);
    int32_t ConnectSid(uint32_t wait);
    strTgxCnx* Open(uint16_t resource, uint32_t mode);
    void KeepError();
    // Sends a list request (83 active, 84 stored) on the NTF connection and
    // takes its reply.
    int32_t AskResourceList(uint32_t code, std::string& list);
    // ConnectToConfig, then AskResourceList; once more on new connections
    // when the target's were lost.
    int32_t ResourceList(uint32_t code, std::string& list);
    // Waits for the reply of `code` sent as `id` on the NTF connection; the
    // exchange lock is held on entry and on return.
    bool AwaitReply(uint32_t code, int16_t id, Qip_ReplyBlock& reply);
    int32_t PasswordCheckOnNtf();
    // Restores and starts a launched resource through its cache.
    int32_t StartLaunched(uint16_t resourceNumber, Qip_ResCache& cache);
    // Starts the application of a generation-3 resource through its cache.
    int32_t StartGeneration3(uint16_t resourceNumber, Qip_ResCache& cache);
    // The cache of `number`, made without a link of its own; null when it
    // cannot be made (then `result` says why).
    Qip_ResCache* ResourceCache(uint16_t number, const std::string& resourceName, int32_t& result);
    // The stored-resource information of the generation-3 resource: the
    // record of its application's symbol table.
    int32_t StoredGeneration3Info(strTgxResInfo& record);
    int32_t Refused(const char* operation) const;
    // An operation a generation-3 target has no use for: 0.
    int32_t Ignored(const char* operation) const;

    uint32_t m_lastError = 0;
    uint32_t m_references = 1;
    uint16_t m_handle = 0;
    std::string m_name;
    strTgxCnx* m_sid = nullptr;
    strTgxCnx* m_ntf = nullptr;
    std::atomic<uint32_t> m_ntfState{QIP_CFG_NEVER};
    std::atomic<bool> m_lost{false};  // NtfConnectionLost
    std::atomic<int32_t> m_untoldFailure{0};  // AttemptUntold
    std::string m_password;  // at most 8 characters; never traced
    uint8_t m_generation3 = 0;
    uint8_t m_generation3Resource = 0;
    std::string m_generation3ResourceName;
    uint32_t m_lastAttempt = 0;
    std::string m_network;
    std::vector<uint8_t> m_address;
    std::string m_projectFolder;
    // One connection attempt or closing at a time per configuration (a
    // closing may come from an attempt).
    std::recursive_mutex m_connecting;
    // What the notification callback saw of the last NTF dialog start.
    std::atomic<uint32_t> m_dialogError{0};
};

// The registry.
int32_t CreateConfigLock();
int32_t ConfigLock();
int32_t ConfigUnlock();
// The handle of the configuration `name` (made when there is none, with one
// connection attempt), or QIP_ERR_LOCK_TIMEOUT.
int32_t GetOrCreateConfig(const std::string& name, const std::string& network,
                          const std::vector<uint8_t>& address, uint8_t generation3Resource,
                          const std::string& generation3ResourceName,
                          const std::string& projectFolder);
// 0 with the configuration, QIP_ERR_NOT_FOUND or QIP_ERR_LOCK_TIMEOUT.
int32_t LookupConfig(int32_t handle, std::shared_ptr<Qip_Config>& config);
// The linked configuration named `name` (whatever the case of its letters):
// 0 with it, QIP_ERR_NOT_FOUND or QIP_ERR_LOCK_TIMEOUT.
int32_t FindConfig(const std::string& name, std::shared_ptr<Qip_Config>& config);
// Drops one link; the last closes the connections and forgets the
// configuration. 0, QIP_ERR_NOT_FOUND or QIP_ERR_LOCK_TIMEOUT.
int32_t ReleaseConfig(int32_t handle);
void DeleteAllConfigs();
// The answer to an NTF dialog start on `cnx` given to its configuration,
// waiting at most 1000 ms for the configuration lock; false when no
// configuration has that connection.
bool ConfigNtfDialogAnswered(const strTgxCnx* cnx, bool started, uint32_t error);
// The closing of `cnx` by its target told to its configuration (same wait).
bool ConfigNtfConnectionLost(const strTgxCnx* cnx);
