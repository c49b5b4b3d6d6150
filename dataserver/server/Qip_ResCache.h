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
#include <condition_variable>
#include <mutex>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dataserver/pipe/Qip_PipeProtocol.h"
#include "dataserver/server/Qip_Replies.h"
#include "exchange/Tgx_Requests.h"
#include "exchange/Tgx_Sym.h"
#include "exchange/VmoTGX.h"
#include "dataserver/server/Qip_CacheSymbols.h"
#include "platform/Qor34/Qor34.h"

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

inline constexpr int32_t QIP_ERR_SYMBOL_LOAD = -551;
inline constexpr int32_t QIP_ERR_NO_RESOURCE_STATE = -527;
inline constexpr int32_t QIP_ERR_SYMBOLS_DIFFER = -535;
inline constexpr int32_t QIP_ERR_UNKNOWN_VARIABLE = -541;
inline constexpr int32_t QIP_ERR_NOT_LINKABLE = -553;
// What the debugging requests of a resource give back.
struct Qip_SLockedList {
    std::vector<std::string> names;  // of the locked variables, from the start index
    uint32_t total = 0;              // the number the target reports
};
struct Qip_SBkPList {
    uint16_t value = 0;  // the first 16-bit value of the target's reply
    std::vector<strTgxBkP> entries;
};
struct Qip_SCallStack {
    uint16_t value = 0;  // the first 16-bit value of the target's reply
    uint8_t status = 0;  // the reply's status byte
    std::vector<strTgxStackInfoExt> entries;
    // The names of each entry's two virtual addresses (its second and fourth
    // values); empty when not found.
    std::vector<std::pair<std::string, std::string>> names;
};
// The stepping information: "__STEPPINGINFO" PouNum, VaSfcStpTrs, CodeType,
// VaFbInst, StepID, and the names of the two virtual addresses.
struct Qip_SSteppingInfo {
    uint32_t values[5] = {};
    std::string stepName, instanceName;
};
inline constexpr int32_t QIP_ERR_NO_CAPABILITIES_CNX = -562;

// What the caches take from the server's settings.
struct Qip_SCacheSettings {
    uint32_t tgxTimeOut = 5000;  // "REFRESH" "TgxTimeOut", at least 2000 ms
    uint32_t refreshTime = 250;  // "DefaultRefreshTime": a resource without its own time, ms
    // "RefreshTime(n)" keys: (resource number, time) in the section's order.
    std::vector<std::pair<uint16_t, uint32_t>> resourceTimes;
    bool simulation = false;
    std::string modeExtension = ".xtc";  // of the symbols files
    // "RDCC" "EnableRdccValidation" (non-zero: on): a resource download
    // without language switches checks the code level the configuration's
    // network module asks of the target.
    bool rdccValidation = false;
};
void ResCacheConfigure(const Qip_SCacheSettings& settings);
const Qip_SCacheSettings& ResCacheSettings();
// The refresh settings of "Qip.INI" (section "REFRESH") and the download's
// code level check (section "RDCC").
Qip_SCacheSettings Qip_ReadCacheSettings(const std::string& iniPath, bool simulation);
// The refresh time of a resource: its own key's (the first one), else the
// default.
uint32_t RefreshTimeOf(uint16_t resourceNumber);

// One record of a cache's read list: its name and value buffer, which the
// list's strTgxSymInfo points at (they do not move while the record lives).
struct Qip_SReadRecord {
    std::string name;
    std::vector<uint8_t> value;
    // The place of the entry whose first or second record this is; -1 for
    // none (a record outlives its entry until the next refresh drops it).
    int32_t entryPlace = -1;
    // Seen without an entry by a refresh: dropped when the pass ends unless
    // it serves an entry again by then.
    bool noticed = false;
    // The record's position in the read list (kept when the list shrinks).
    size_t listPlace = 0;
};

// Drops from a read list, in one pass keeping the order of the rest, each
// record `drop` picks (the list's entry and its owned record go together),
// setting the new position of each record kept. Returns how many went.
size_t Qip_DropReadRecords(std::vector<strTgxSymInfo>& list, std::vector<std::unique_ptr<Qip_SReadRecord>>& owned,
                           const std::function<bool(const strTgxSymInfo&, Qip_SReadRecord&)>& drop);

// A cached variable (one per distinct name): its read record(s) and the
// value and text buffers in the server's shared memory area.
struct Qip_SVarEntry {
    uint32_t refCount = 0;
    bool inUse = false;
    Qip_SReadRecord* first = nullptr;
    uint32_t handle = 0;
    uint8_t* firstValue = nullptr;
    char* firstText = nullptr;
    uint32_t firstValueOffset = 0, firstTextOffset = 0;
    bool secondPresent = false;
    Qip_SReadRecord* second = nullptr;
    uint8_t* secondValue = nullptr;
    char* secondText = nullptr;
    uint32_t secondValueOffset = 0, secondTextOffset = 0;
    bool firstAdvice = false, secondAdvice = false;
    // The number of the last batch read sent before the last write of the
    // value: that read's answer may hold the value from before the write.
    uint64_t writtenAfterRead = 0;
    uint32_t generation3Reference = 0;
    uint32_t textSize = 0, valueSize = 0;
};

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
    // reconnects, except a cache whose target went away: it starts a new
    // dialog every few tenths of a second until the target is back.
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

    // Resource control (a generation-3 resource is stopped and started
    // through its own requests, and not at all in simulation mode).
    int32_t Stop();
    int32_t Start();
    int32_t Abort();
    int32_t Save();
    // Reads the resource's information into the target resource record,
    // connecting with the wait `wait`; the record is cleared when the cache
    // cannot connect.
    int32_t GetInfo(uint32_t wait);
    // Generation 3: the target's application into the target resource
    // record (its name empty when there is none), as the survey last saw
    // it; the first time it waits for the survey, at most the exchange
    // time-out (QIP_ERR_NTF_TIMEOUT when the survey could not ask).
    int32_t Generation3Info();
    // Generation 3: the survey of the target's application, a thread of the
    // cache from its link to its end. Every 100 ms it asks the target over
    // the SID connection what the other operations asked for: the
    // application information (again at most every 4500 ms, unless forced),
    // the locked list (at most every 2000 ms) and the cycle timing, and
    // keeps the answers. A busy medium or a target without application is
    // asked again at the next pass; any other failure marks the survey's
    // error, after which the next GetInfo closes the cache.
    void StartSurvey();
    void StopSurvey();
    // A fresh application information is wanted; `forced` asks at the next
    // pass and counts the information as not known until then (after a
    // stop, a start or a breakpoint).
    void AskApplicationInfo(bool forced);
    // Generation 3: stop, or start unless it runs, the application; a busy
    // medium is asked again.
    int32_t StopGeneration3();
    int32_t StartGeneration3();
    // Under the exchange lock: `request` on the SID connection (-1 without
    // one), again while the target's medium is busy (or, with
    // `noApplication`, holds no application), at most `retries` more times
    // with `busyTrace` (the retries left) and a pause without the lock; its
    // result, the error kept.
    // Generation 3: the cycle timing (four values) as the survey last read
    // it and the application's state byte; the survey is asked to read
    // them again.
    int32_t Vmo3GetCycleInfo(uint32_t cycle[4], int8_t& state);
    // Generation 3: sets the application's cycle time, then waits until the
    // survey read the timing again (at most the exchange time-out).
    int32_t Vmo3SetCycleTime(uint32_t cycleTime);
    // Generation 3: the execution mode 0x20 (cycle to cycle), 0x21 (real
    // time) or 0x22 (one cycle); after the first two it waits until the
    // survey asked for the application's information (at most the
    // exchange time-out).
    int32_t Vmo3SetMode(uint8_t mode);
    int16_t WhileMediumBusy(const char* busyTrace, const std::function<int16_t()>& request,
                            bool noApplication = false, int retries = 40);
    const strTgxResInfo& TargetRecord() const { return m_targetRecord; }

    // Cached variables. Handles are the resource number shifted left by 15
    // plus the variable's place plus 1.
    // Looks the record's name up; the caller holds the cache lock, which is
    // given up while the exchange lock is awaited and held again on return.
    int32_t symGetInfoFromName(strTgxSymInfo& record, uint32_t* generation3Reference);
    // The same without the cache lock: the caller takes it afterwards.
    int32_t LookUpName(strTgxSymInfo& record, uint32_t* generation3Reference);
    int32_t symGetInfoFromVA(uint32_t va, strTgxSymInfo& record);
    // The variable's symbol comes from the resource's symbol table in the
    // project folder (a generation-3 one's "%PHY" names from its
    // "appli.cnx").
    int32_t CacheAddVariable(const std::string& projectFolder, const std::string& name);
    int32_t CacheRemoveVariable(int32_t handle);
    int32_t ValidateVariable(int32_t handle);
    int32_t CacheGetValue(int32_t handle, std::string& text, std::string& secondText);
    int32_t CacheGetVariableType(int32_t handle, uint16_t& type);
    int32_t CacheGetSharedPlacement(int32_t handle, uint32_t out[5]);
    int32_t SetVarVal(int32_t handle, const std::string& text);
    // Locks and unlocks of I/O variables, by VA, handle or name (a
    // generation-3 variable's by its reference).
    int32_t IoLock(uint32_t va);
    int32_t IoUnlock(uint32_t va);
    int32_t IoLockByHandle(int32_t handle);
    int32_t IoUnlockByHandle(int32_t handle);
    int32_t IoLockByName(const std::string& name);
    int32_t IoUnlockByName(const std::string& name);
    // Non-I/O variables (classic targets): by VA, by handle and level, by
    // name.
    int32_t IoLockNonIo(uint32_t va);
    int32_t IoUnlockNonIo(uint32_t va);
    int32_t IoLockNonIoByHandle(int32_t handle, int32_t level);
    int32_t IoUnlockNonIoByHandle(int32_t handle, int32_t level);
    int32_t IoLockNonIoByName(const std::string& name);
    int32_t IoUnlockNonIoByName(const std::string& name);
    // SFC breakpoints and the forced clearing of transitions; a set on a
    // generation-3 target returns once the survey asked for the
    // application's information again.
    int32_t BkpSfcSet(uint32_t va, uint8_t kind);
    int32_t BkpSfcRemove(uint32_t va);
    int32_t BkpSfcClearing(uint32_t va);
    int32_t BkpSfcSetByHandle(int32_t handle, uint8_t kind);
    int32_t BkpSfcRemoveByHandle(int32_t handle);
    int32_t BkpSfcClearingByHandle(int32_t handle);
    int32_t BkpSfcSetByName(const std::string& name, uint8_t kind);
    int32_t BkpSfcRemoveByName(const std::string& name);
    int32_t BkpSfcClearingByName(const std::string& name);

    // The refresh (the cache lock is held by the callers).
    int32_t AdviseClients(int16_t status, int16_t notifId);
    void ResetValuesToRefresh();
    int32_t AdviseClientsLockVarList(const std::vector<std::string>& list, const std::string& resourceName);
    void RefreshStep(uint32_t now);
    int32_t ReadNextBatch();
    void AfterReadReply(int16_t status, int16_t notifId);
    // The locked variables' names, 200 at a time from the target; 1 when
    // the list is not empty.
    int32_t ReadLockedList(std::vector<std::string>& list);
    // Asks the refresh to advise the resource's locked-variable list.
    void RequestLockList() { ++m_lockListAdvice; }
    size_t ReadListCount() const { return m_readList.size(); }
    size_t VariableCount() const { return m_vars.size(); }
    // Debugging (classic targets). Without debugging capability (or on a
    // generation-3 target) the lists are empty, breakpoints are accepted and
    // step commands answer QIP_ERR_NOT_SUPPORTED.
    bool SupportsDebugging() const { return (m_capabilities.ulValue[0] & 1u) != 0; }
    // The locked I/O variables from `start`, named through the symbol table;
    // 0, or -1 (a failed name look-up still gives the whole list).
    int32_t GetIOlockedList(uint16_t start, Qip_SLockedList& list);
    // The same for the refresh, called with the cache lock held (given up
    // while the target is asked); the names are appended to `list` when one
    // is given.
    int32_t GetLockedList(uint16_t start, std::vector<std::string>* list, uint32_t& count, uint32_t& total);
    int32_t BreakpointSet(uint16_t pou, uint32_t step);
    int32_t BreakpointRemove(uint16_t pou, uint32_t step);
    int32_t BkPList(uint16_t pou, uint16_t start, uint16_t maximum, Qip_SBkPList& list);
    // The step command of request 0x8053 to 0x8058.
    int32_t ExecStepCmd(int32_t requestCode);
    // One at a time in the process; needs the loaded symbol table.
    int32_t GetSteppingInfo(Qip_SSteppingInfo& info);
    int32_t CallStackList(uint16_t start, uint16_t maximum, Qip_SCallStack& stack);
    // The target's capabilities into `record` (zero after a failure).
    int32_t ResourceCapabilities(strTgxResCapabilities& record);
    void SetCapabilities(const strTgxResCapabilities& capabilities) { m_capabilities = capabilities; }

    // The resource's symbol table of the project ("<folder>/<configuration>/
    // <resource>/<resource>_SymbolsDebug.<ext>"; for a generation-3 target
    // "<folder>/VMO3/Apl/<resource>/appli.tst"), loaded once on a slot of
    // its own; `temporary` reads its record and closes it again.
    int32_t LoadSymbolTable(const std::string& projectFolder, bool temporary);
    int32_t LoadSymbolicDebugTable(const std::string& path, bool useTargetRecord);
    // After an on-line change or a new download the target runs another
    // resource than the loaded table describes: the table is loaded again
    // from its file; unless that file matches the running resource and
    // every linked variable keeps its address, type and size there, the
    // variables answer that the tables differ (tried again for another
    // running resource or once a variable was released).
    // Takes the connect and the exchange lock: the caller holds neither.
    void RenewSymbolTable();
    strTgxCnx* SymbolConnection() const { return m_symbols.cnx; }
    const strTgxResInfo& SymbolRecord() const { return m_symbolRecord; }

    // A read of the cache is on its way on the NTF connection.
    bool ReadOutstanding() const { return m_readOutstanding; }
    void SetReadOutstanding(bool outstanding) { m_readOutstanding = outstanding; }
    // The notification handling's side of the stepping information's read:
    // true when `id` is that read (its values are then taken).
    bool TakeSpecialRead(strTgxCnx* cnx, int16_t id);

    // The fields other parts read.
    uint32_t State() const { return m_state; }
    void SetState(uint32_t state) { m_state = state; }
    // The target of the cache's connections went away (it closed them, its
    // process died, it ended the dialog): the refresh closes them and links
    // the cache again once the target answers, its clients' variables with
    // it. A read that merely timed out (a target halted at a breakpoint)
    // is no such end: a new dialog would take the halt away.
    void NoteTargetGone() { m_targetGone = true; }
    bool TargetGone() const { return m_targetGone; }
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
    // The address the cache's connections are opened on.
    const std::string& AddressText() const { return m_addressText; }
    const std::vector<uint8_t>& ConnectData() const { return m_connectData; }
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
    // The locked list of GetIOlockedList and GetLockedList.
    int32_t ReadLockedNames(uint16_t start, std::vector<std::string>& names, uint32_t& total, bool forRefresh);
    // Waits for the reply block of the list request `sent` on the NTF
    // connection; the exchange lock is held on entry and on return.
    int32_t AwaitList(uint32_t code, int16_t sent, const char* what, Qip_ReplyBlock& reply);
    // The name of a virtual address from the symbol table (the exchange
    // lock held); nullopt, with the system error kept, when it fails.
    std::optional<std::string> NameOfVa(uint32_t va);
    // The name of a virtual address of a debug reply: empty for address 0
    // or a failed look-up.
    std::string DebugName(uint32_t va);
    // The waits of CallStackList and GetSteppingInfo for the reply of the
    // request `sent` (the exchange lock held).
    int32_t CallStackReply(int16_t sent, Qip_SCallStack& stack);
    int32_t SteppingReply(int16_t sent, Qip_SSteppingInfo& info);

    // The survey's results (under `results`) and the requests the other
    // operations give it.
    struct Survey {
        std::mutex results;
        strTgxResInfo record{};
        std::vector<uint32_t> locked;
        uint32_t cycle[4] = {};
        std::atomic<bool> error{false}, infoRequest{false}, lockedRequest{false}, cycleRequest{false};
        std::atomic<bool> infoDone{false}, forcedInfo{false};
        std::atomic<bool> run{false};
        std::mutex control;  // start and stop
        std::thread thread;
    };
    void SurveyThread(const std::string& name);
    // One pass of the survey; the marks of requests still to serve and the
    // times of the last answers are the thread's.
    void SurveyPass(bool pending[3], uint32_t last[3]);

    // The symbol table's slot, unloaded with the cache: a classic
    // target's on a connection of the exchange layer, a generation-3
    // target's the open "appli.tst" of its application folder.
    struct SymbolSlot {
        strTgxCnx* cnx = nullptr;
        HPLC_HANDLE generation3 = nullptr;
        std::string generation3Folder;
        bool Loaded() const { return cnx || generation3; }
        ~SymbolSlot();
        void Close();
    };
    int32_t LoadGeneration3Table(const std::string& path);
    // The cache goes: its symbol table is unloaded and closed, and the
    // trace tells which.
    void CloseSymbolTable();
    // Looks a name up in the open generation-3 table, a "%PHY" name in the
    // application's physical I/O list (the exchange lock held).
    int32_t Generation3Symbol(strTgxSymInfo& record, uint32_t* generation3Reference);

    // Variables.
    Qip_SVarEntry* EntryOf(int32_t handle);
    int32_t SearchQipVarFromVarName(const std::string& name, int32_t& place);
    int32_t CreateVarEntry(int32_t place, Qip_SReadRecord* first, const strTgxSymInfo& record, bool second,
                           uint32_t generation3Reference);
    Qip_SReadRecord* AddReadRecord(const strTgxSymInfo& record);
    void DropNoticedRecords();
    void FreeVarEntry(size_t index);
    Qip_SVarEntry* FindEntryByRecord(const Qip_SReadRecord* record, bool& isSecond);
    // The read list's entry of a record; NULL for one not in the list.
    const strTgxSymInfo* ListedRecord(const Qip_SReadRecord* record) const;
    bool SecondValues() const { return !m_generation3 && (m_capabilities.ulValue[0] & 4u) != 0; }
    // The VA of an operation by handle or name; 0 or the lookup's error.
    int32_t VaOfHandle(int32_t handle, bool generation3Io, uint32_t& va);
    int32_t VaOfName(const std::string& name, uint32_t& va);
    // One request on the SID connection under the exchange lock; a failure
    // keeps the system error and is traced with `failureTrace`.
    int32_t Request(const char* failureTrace, const std::function<int16_t()>& request);
    // The same for a generation-3 request, tried again while the medium is
    // busy or the target holds no application (`retryTrace`).
    int32_t Generation3Request(const char* retryTrace, const char* failureTrace,
                               const std::function<int16_t()>& request);
    // Waits until the survey told the application's information (again
    // after a forced request), at most the exchange time-out: false when it
    // did not.
    bool AwaitSurveyedInfo();
    // The names of generation-3 references, from one walk of the symbol
    // table (empty for one not found).
    std::vector<std::string> Generation3Names(const std::vector<uint32_t>& references);
    int32_t NonIoLock(bool lock, const char* form, uint32_t va, uint32_t size);
    int32_t NonIoLockName(bool lock, const std::string& name);
    int32_t NonIoLockHandle(bool lock, int32_t handle, int32_t level);
    // An operation on the VA of a variable handle or a name.
    int32_t OnHandle(int32_t handle, bool generation3Io, const std::function<int32_t(uint32_t)>& operation);
    int32_t OnName(const std::string& name, const std::function<int32_t(uint32_t)>& operation);
    // The resource records of the symbol table and of the target agree
    // (0), or why not.
    int32_t SymbolsMatchTarget();
    // Adds the record of a change to those of the pass; FlushAdvice writes
    // them at once (under the cache lock, so that no other record comes
    // between).
    void AdviseRecord(int32_t kind, uint32_t handle);
    void FlushAdvice();
    std::string m_adviceOut;
    // Told after each pass of the advice: a read waiting for a value wakes.
    void AdviceDone();

    std::mutex m_adviceMutex;
    std::condition_variable m_adviceDone;
    uint64_t m_adviceGeneration = 0;  // under m_adviceMutex

    std::vector<Qip_SVarEntry> m_vars;
    int32_t m_freePlaces = 0;
    int32_t m_lowestFree = -1;
    std::vector<strTgxSymInfo> m_readList;
    std::vector<std::unique_ptr<Qip_SReadRecord>> m_readOwned;
    // The place of each entry in use by its name, and each read record by
    // its VA, type and name: a link finds them without a search.
    std::unordered_map<std::string, size_t> m_placeByName;
    std::unordered_map<std::string, Qip_SReadRecord*> m_recordByKey;
    size_t m_batchStart = 0, m_batchSize = 0, m_recordsDone = 0;
    // Batch reads sent so far, and the number of the one on its way.
    uint64_t m_readsSent = 0, m_batchRead = 0;
    uint32_t m_readTimeOutCounter = 0;
    std::atomic<uint32_t> m_lockListAdvice{0};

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
    // The target went away (told by the notifications, or a request found
    // no dialog); the refresh connects again until the target answers.
    std::atomic<bool> m_targetGone{false}, m_relinking{false};
    std::string m_resourceName, m_configurationName, m_addressText;
    std::vector<uint8_t> m_connectData;
    uint32_t m_refreshPeriod = 225;
    std::atomic<uint32_t> m_nextRefresh{0};
    uint16_t m_resourceNumber = 0;
    strTgxResCapabilities m_capabilities{};
    uint32_t m_sendSize = 0, m_receiveSize = 0;
    uint32_t m_links = 0;
    uint32_t m_connectStart = 0;
    std::atomic<bool> m_readOutstanding{false};
    strTgxResInfo m_symbolRecord{};
    uint32_t m_steppingValues[5] = {};
    strTgxSymInfo m_specialRecords[5] = {};
    std::atomic<int16_t> m_specialReadId{0};
    SymbolSlot m_symbols;
    Qip_CPhysicalIo m_physicalIo;  // of a generation-3 application
    Survey m_survey;
    std::string m_symbolsPath;  // the file of the loaded table
    // The target's resource checksum for which the file did not do.
    std::optional<uint32_t> m_renewRefusedFor;
    // The table was loaded again but does not describe the linked
    // variables, or is another resource's: they count as differing.
    bool m_linkedMoved = false;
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
// The reply block of a list request (42 locked variables, 55 breakpoints,
// 57 call stack): the 32-bit words total, 0, count and the reply's first
// 16-bit value, for 57 then the status byte (a 32-bit place), then the
// entries as the decoder gives them. A failed reply is the two words minus
// its status (or the decoder's negative result) and the system error.
inline constexpr size_t QIP_LIST_REPLY_HEADER = 16, QIP_STACK_REPLY_HEADER = 20;

// The records of one read from `records` (`left` of them remain): as many
// as the target's exchange buffers take (13 request bytes each, the values
// rounded up to 8 bytes), at least one.
size_t Qip_ReadBatchSize(const strTgxSymInfo* records, size_t left, uint32_t sendSize, uint32_t receiveSize);
// The same for a generation-3 target: at most 39 records in a frame of
// 1024 bytes (11 of its own, 13 for each record and its value's bytes).
size_t Vmo3BatchSize(const strTgxSymInfo* records, size_t left);

// Cached variables by handle across the registry.
int32_t ResCacheRemoveVariable(int32_t handle);
// Where the caches write their advice records (the event server's internal
// notification pipe); -1 before it exists.
void ResCacheSetNotifyFd(int fd);
// Whether a change of a variable handle has anyone to tell (the event
// server knows its links); without it every change is written.
void ResCacheSetNotifyFilter(std::function<bool(uint32_t handle)> wanted);

// One pass of the refresh over every cache; 0 or the cache lock's error.
int32_t RefreshCheck();

// The refresh thread: RefreshCheck every 20 ms.
class Qip_CRefreshThread {
public:
    void Start();
    void Stop();
    ~Qip_CRefreshThread() { Stop(); }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The drain thread: the exchange layer's pending notifications, every
// 20 ms, under the exchange lock; sooner while a thread waits for a reply
// (Qip_CReplies::PauseDrain).
class Qip_CDrainThread {
public:
    void Start();
    void Stop();
    ~Qip_CDrainThread() { Stop(); }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
