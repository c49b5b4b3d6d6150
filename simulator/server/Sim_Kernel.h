// What the simulator's queue server asks of the kernel: one method per
// request of the exchange protocol (or per family of requests of the same
// shape), with the arguments decoded from the request and the results the
// reply carries. The server decodes and length-checks every request, calls
// the kernel and encodes the reply; the kernel never sees a byte of the
// wire.
//
// Every method gives the target's status byte: 0 done (the outputs are
// sent), any other value is the target's error (only the status is sent).
// The default of every method answers SIM_STATUS_UNSUPPORTED, so a kernel
// overrides what it serves. `target` is the number of the server queue the
// request came on: a resource number, SIM_TARGET_CMG (configuration
// manager) or SIM_TARGET_DOWNLOAD (download daemon).
//
// The server serialises its calls: one method runs at a time, on one of
// the server's threads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

using Sim_Status = uint8_t;

inline constexpr Sim_Status SIM_STATUS_OK = 0;
// A kernel's own refusal where it has no better status.
inline constexpr Sim_Status SIM_STATUS_FAILED = 1;
// The request, read or write was not whole or not well formed.
inline constexpr Sim_Status SIM_STATUS_MALFORMED = 2;
// The target does not serve the request. A number of its own: 161 is the
// demand for the configuration password (SIM_STATUS_PASSWORD), which the
// workbench side answers with a password check and a second try.
inline constexpr Sim_Status SIM_STATUS_UNSUPPORTED = 162;
// The configuration password is wanted (a change asked without it, or a
// wrong one given).
inline constexpr Sim_Status SIM_STATUS_PASSWORD = 161;

// Server queue numbers beside the resources'.
inline constexpr uint16_t SIM_TARGET_CMG = 0xFFF;
inline constexpr uint16_t SIM_TARGET_DOWNLOAD = 0xFFE;

// Kernel states (request 30, and the state byte of resource information).
enum Sim_EKernelState : uint8_t {
    SIM_STATE_NO_CODE = 0,
    SIM_STATE_STORED = 1,  // code stored, kernel not started
    SIM_STATE_LOADED = 2,  // code loaded, not started
    SIM_STATE_RUNNING = 3,
    SIM_STATE_STOPPED = 4,  // cycle-to-cycle mode
    SIM_STATE_BREAKPOINT = 5,
    SIM_STATE_STEPPING = 7,
    SIM_STATE_ERROR = 0xFF,  // -1
};

// Resource control requests, by their codes.
enum class Sim_EControl : uint8_t {
    Start = 24,
    Stop = 25,
    Save = 26,  // with a 32-bit value
    Restore = 27,
    Unload = 28,
    ShutDown = 29,
};

// The resource information record (requests 112 and 113).
struct Sim_ResourceInfo {
    // Places of the known values.
    static constexpr size_t kVersion = 1;
    static constexpr size_t kResourceChecksum = 2;
    static constexpr size_t kInfo1 = 5;
    static constexpr size_t kInfo2 = 6;
    static constexpr size_t kStateByte = 2;  // in `bytes`

    uint16_t number = 0;
    std::string name;  // at most 255 characters are sent
    std::array<uint32_t, 8> values{};
    std::array<uint8_t, 3> bytes{};  // the last one is the resource's state
};

// Capability flags of the first value (request 120).
inline constexpr uint32_t SIM_CAP_DEBUGGING = 0x1;  // breakpoints, steps, call stack
// Every variable has a second value, its physical one (an address with
// the top bit set, 0x80000000, names it): the channel's value of a variable
// wired to an I/O channel, the variable itself otherwise. The simulator
// announces it for a resource whose code has I/O channels.
inline constexpr uint32_t SIM_CAP_PHYSICAL_VALUES = 0x4;
inline constexpr uint32_t SIM_CAP_LINT = 0x10;
inline constexpr uint32_t SIM_CAP_LREAL = 0x20;
inline constexpr uint32_t SIM_CAP_OPTIMIZED_TIC = 0x800;

struct Sim_Capabilities {
    uint8_t major = 0;
    uint8_t minor = 0;
    std::array<uint32_t, 4> values{};  // values[0]: the SIM_CAP_ flags
};

// A packet of a download or an on-line change: its data is the request's,
// valid during the call.
enum class Sim_EPacket : uint8_t {
    Configuration = 17,
    PouCode = 19,       // `number`: the POU number
    OptionModule = 21,  // `number`: the option module's kind
};
struct Sim_Packet {
    Sim_EPacket kind = Sim_EPacket::Configuration;
    uint16_t number = 0;
    uint32_t offset = 0;
    std::span<const uint8_t> data;
};

// Execution commands of request 56.
enum Sim_EDebugCommand : uint8_t {
    SIM_DBG_NEXT_CYCLE = 1,
    SIM_DBG_STEP = 2,
    SIM_DBG_STEP_INTO = 3,
    SIM_DBG_CONTINUE = 4,
    SIM_DBG_SKIP_CYCLE = 5,
};

// SFC breakpoint requests, by their codes.
enum class Sim_ESfcBreakpoint : uint8_t {
    Set = 43,
    Remove = 44,
    ForceClearing = 45,
};

struct Sim_Breakpoint {
    uint16_t pou = 0;
    uint32_t position = 0;
};
// A counted list: the entries from the start index asked for; the server
// sends at most the maximum asked for and what the reply holds.
struct Sim_BreakpointList {
    uint16_t value = 0;  // bytes 2-3 of the reply
    uint16_t total = 0;
    std::vector<Sim_Breakpoint> entries;
};

struct Sim_StackEntry {
    uint16_t value = 0;
    std::array<uint32_t, 3> values{};  // values[0] and values[2]: virtual addresses
};
struct Sim_CallStack {
    uint16_t value = 0;
    uint16_t total = 0;
    uint8_t status = 0;
    std::vector<Sim_StackEntry> entries;
};

struct Sim_LockedList {
    uint16_t value = 0;
    uint16_t total = 0;
    std::vector<uint32_t> addresses;
};

// A forced output (request 38): types 1 and 2 one byte, 3 to 5 a 32-bit
// value, 6 a string.
struct Sim_OutValue {
    uint8_t type = 0;
    uint32_t number = 0;
    std::string text;
};

// Configuration manager actions on one resource, by their codes.
enum class Sim_ECmgAction : uint8_t {
    Terminate = 81,
    Kill = 82,
    Remove = 85,
};

// System information (request 111): texts of at most 15 characters.
struct Sim_SystemInfo {
    std::string text1;
    uint16_t value = 0;
    std::string text2;
};

// The answer of a server command (request 61).
struct Sim_ServerAnswer {
    uint32_t result1 = 0;
    uint32_t result2 = 0;
    std::vector<uint8_t> data;
};

// The 8-byte form of a configuration password (dsysEncryptPassword8).
using Sim_PasswordForm = std::array<uint8_t, 8>;

// The client whose requests this thread answers while the scope lasts:
// on the local queues the process number of its dialog start (the queues
// are its owner's alone), on TCP/IP the number the server gave the
// connection (kSim_FirstSession and above, never a process number: what a
// peer writes into its dialog start proves nothing); kSim_NoClient for calls
// of the target's own process. The target asks every client for the
// configuration password before it lets it change anything, and forgets
// the grant when the client ends (Sim_IKernel::ClientEnded).
inline constexpr int32_t kSim_NoClient = -1;
inline constexpr int32_t kSim_FirstSession = 0x10000;
class Sim_ClientScope {
public:
    explicit Sim_ClientScope(int32_t client);
    ~Sim_ClientScope();
    Sim_ClientScope(const Sim_ClientScope&) = delete;
    Sim_ClientScope& operator=(const Sim_ClientScope&) = delete;

private:
    int32_t m_previous;
};
int32_t Sim_CurrentClient();

// One entry of the warning log: texts of at most 255 characters are sent
// (the workbench keeps 13).
struct Sim_Warning {
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    uint16_t value3 = 0;
    uint8_t byte1 = 0;
    uint8_t byte2 = 0;
    uint16_t value4 = 0;
    std::array<uint8_t, 3> bytes{};
    std::string text;
};
struct Sim_WarningLog {
    uint16_t more = 0;  // bytes 5-6 of the reply
    std::vector<Sim_Warning> entries;
};

// A variable of a read (HSD frame kind 1).
struct Sim_VarRef {
    uint32_t va = 0;
    uint8_t type = 0;  // type code 1 to 15
    uint32_t count = 0;
};
// A variable of a write (kind 2), and a value of a read reply: `bytes` holds
// the elements as they travel on the local queues: numbers in host byte
// order, each string element as its maximum length, its current length,
// the characters and a terminator (current length + 3 bytes).
struct Sim_VarValue {
    Sim_VarRef ref;
    std::vector<uint8_t> bytes;
};

// A file the target holds, as the upload list gives it.
struct Sim_StoredFile {
    std::string name;
    uint32_t size = 0;
};

class Sim_IKernel {
public:
    virtual ~Sim_IKernel() = default;

    // A client starts a dialog with `target` (process id of its exchange
    // context): a status other than 0 refuses it. The client reads this
    // status as a signed byte and takes a negative one as the refusal, so
    // refuse with 0x80 to 0xFF. The default accepts.
    virtual Sim_Status DialogStart(uint16_t target, uint16_t processId);
    // The client (a TCP/IP connection) is gone: what it was granted ends.
    // The default does nothing.
    virtual void ClientEnded(int32_t client);

    // 30: the kernel state (Sim_EKernelState).
    virtual Sim_Status KernelState(uint16_t target, uint8_t& state);
    // 24 to 29; `value` is the 32-bit value of Save, 0 otherwise.
    virtual Sim_Status Control(uint16_t target, Sim_EControl what, uint32_t value);

    // 112: the resource information of `resource` (on the configuration
    // manager's queue: of the code saved on the target, state "stored", or
    // "no code" when none is);
    // 113: of one POU.
    virtual Sim_Status ResourceInfo(uint16_t target, uint16_t resource, Sim_ResourceInfo& info);
    virtual Sim_Status PouInfo(uint16_t target, uint16_t resource, uint32_t pou,
                               Sim_ResourceInfo& info);

    // 118: does the resource's checksum equal `checksum`?
    virtual Sim_Status ChecksumCheck(uint16_t target, uint32_t checksum);
    // 119, 120.
    virtual Sim_Status RdccVersion(uint16_t target, uint32_t& version);
    virtual Sim_Status Capabilities(uint16_t target, Sim_Capabilities& capabilities);
    // 123: the two exchange buffer sizes, given filled with the server's
    // own (the largest request it takes, the largest message it sends);
    // the default answers them.
    virtual Sim_Status BufferSizes(uint16_t target, uint32_t& size1, uint32_t& size2);

    // Download: 16 (`bufferSize` is given filled with the largest request
    // the server takes; the kernel may lower it), 17, 19 and 21 (packets),
    // 18, 20, 22 (abort), 23.
    virtual Sim_Status DownloadPrepare(uint16_t target, uint32_t value, uint32_t& bufferSize);
    virtual Sim_Status DownloadPacket(uint16_t target, const Sim_Packet& packet);
    virtual Sim_Status DownloadPouAlloc(uint16_t target);
    virtual Sim_Status DownloadOptionInit(uint16_t target, uint8_t kind, uint32_t value,
                                          uint32_t& bufferSize);
    virtual Sim_Status DownloadAbort(uint16_t target);
    // 23: `value` 1 also saves the linked code on the target.
    virtual Sim_Status DownloadLink(uint16_t target, uint32_t value);

    // On-line change: 31 (the delta's number out), 32, 33, 34, 46.
    virtual Sim_Status ModifyNewDelta(uint16_t target, uint8_t kind, uint32_t value,
                                      uint16_t& number, uint32_t& bufferSize);
    virtual Sim_Status ModifyDeltaPacket(uint16_t target, uint16_t number, uint32_t offset,
                                         std::span<const uint8_t> data);
    virtual Sim_Status ModifyClean(uint16_t target);
    virtual Sim_Status ModifyAccept(uint16_t target, uint32_t value);
    virtual Sim_Status ModifyChecksumAdd(uint16_t target, uint32_t checksum);

    // Breakpoints and stepping: 53 and 54, 55, 56, 57, 43 to 45.
    virtual Sim_Status Breakpoint(uint16_t target, bool set, uint16_t pou, uint32_t position);
    virtual Sim_Status BreakpointList(uint16_t target, uint16_t start, uint16_t maximum,
                                      uint16_t pou, Sim_BreakpointList& list);
    virtual Sim_Status DebugExecute(uint16_t target, uint8_t command);
    virtual Sim_Status CallStack(uint16_t target, uint16_t start, uint16_t maximum,
                                 Sim_CallStack& stack);
    virtual Sim_Status SfcBreakpoint(uint16_t target, Sim_ESfcBreakpoint what, uint32_t element,
                                     uint8_t kind);

    // Locks and forced writes: 35 and 36 (`value` 0), 62 and 63, 37, 38, 42.
    // An unlock (36, 63) at address 0 unlocks every variable.
    virtual Sim_Status Lock(uint16_t target, bool lock, uint32_t address, uint32_t value);
    virtual Sim_Status IsLocked(uint16_t target, uint32_t address, bool& locked);
    virtual Sim_Status OutWrite(uint16_t target, uint32_t address, const Sim_OutValue& value);
    virtual Sim_Status LockedList(uint16_t target, uint16_t start, uint16_t maximum,
                                  Sim_LockedList& list);

    // Configuration manager: 80, 81/82/85, 83 (active) and 84 (stored), 90,
    // 111. A list's capacity is what the request asked for; the server
    // sends the total and the first entries that fit.
    virtual Sim_Status CmgLaunch(uint16_t target, uint16_t resource, const std::string& name);
    virtual Sim_Status CmgResource(uint16_t target, Sim_ECmgAction what, uint16_t resource);
    virtual Sim_Status CmgResourceList(uint16_t target, bool active, std::vector<uint16_t>& list);
    virtual Sim_Status CmgCleanup(uint16_t target);
    virtual Sim_Status CmgSystemInfo(uint16_t target, Sim_SystemInfo& info);

    // Files of the configuration manager: 58, 59, 60. A name is a plain
    // file name (no folder part, at most 31 characters): the server
    // refuses any other before the kernel sees it.
    virtual Sim_Status FileSendInit(uint16_t target, const std::string& name);
    virtual Sim_Status FilePacket(uint16_t target, const std::string& name, uint32_t offset,
                                  uint32_t total, std::span<const uint8_t> data);
    virtual Sim_Status FileDelete(uint16_t target, const std::string& name);

    // Files the target holds for upload: 124 lists them by plain name and
    // size, 117 reads at most `maximum` bytes of one from `offset` and gives
    // its whole size in `total`.
    virtual Sim_Status StoredFiles(uint16_t target, std::vector<Sim_StoredFile>& files);
    virtual Sim_Status StoredFileRead(uint16_t target, const std::string& name, uint32_t offset,
                                      uint32_t maximum, std::vector<uint8_t>& data,
                                      uint32_t& total);

    // 61: the server command.
    virtual Sim_Status ServerCommand(uint16_t target, uint32_t command,
                                     const std::array<uint32_t, 4>& values,
                                     Sim_ServerAnswer& answer);

    // Passwords: 121, 122. Compare forms with Sim_SamePasswordForm.
    virtual Sim_Status PasswordCheck(uint16_t target, const Sim_PasswordForm& form);
    virtual Sim_Status PasswordChange(uint16_t target, const Sim_PasswordForm& oldForm,
                                      const Sim_PasswordForm& newForm);

    // Warning log: 86 (at most `maximum` entries), 87.
    virtual Sim_Status Warnings(uint16_t target, uint16_t maximum, Sim_WarningLog& log);
    virtual Sim_Status WarningsFlush(uint16_t target);

    // Variables (HSD frames of kinds 1 and 2). A read gives one value per
    // variable, in order, each of exactly the variable's count of elements
    // (the server checks it); a status other than 0 sends no value.
    virtual Sim_Status ReadVariables(uint16_t target, const std::vector<Sim_VarRef>& vars,
                                     std::vector<std::vector<uint8_t>>& values);
    virtual Sim_Status WriteVariables(uint16_t target, const std::vector<Sim_VarValue>& values);
};

// True when `form` is the 8-byte form of `password` (compared in constant
// time); false also when the password cannot be turned into its form.
bool Sim_SamePasswordForm(const Sim_PasswordForm& form, const char* password);

// Element size of a variable type code: 0 for a string (sized per element)
// and for an unknown code.
uint32_t Sim_ElementSize(uint8_t type);
inline constexpr uint8_t SIM_TYPE_STRING = 6;
// The bytes of a STRING besides its characters: its maximum length, its current
// length, and a reserved byte or terminator.
inline constexpr uint32_t SIM_STRING_EXTRA = 3;
