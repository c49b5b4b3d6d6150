#pragma once
// The conversation between the debugger client and the data server on the
// two pipes: the request codes with the fields the client writes, the
// event messages, the status codes, object handles and object paths, and
// the encoders and decoders of what travels.
//
// Wire elements, all integers little-endian and 4 bytes:
//   L    one integer            L16  an integer of which the low 16 bits count
//   H    an object handle (L)   S    L length with the zero, then the text and its zero
//   B    L length n, then n bytes
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataserver/pipe/Qip_NamedPipeEmul.h"

// The pipes.
inline constexpr const char* QIP_COMMAND_PIPE = "Pyx_DDC_SCNXP";
inline constexpr const char* QIP_EVENT_PIPE = "Pyx_DDC_EVTSVR";

// Greetings of a command-pipe connection.
inline constexpr int32_t QIP_CONTROL_GREETING = 0x8999;
inline constexpr int32_t QIP_CLIENT_GREETING = 0x8007;
inline constexpr int32_t QipStop = 0x8888;

// Event kinds (first L of every event message).
inline constexpr int32_t QIP_EVENT_VALUE_CHANGE = 0x4001;
inline constexpr int32_t QIP_EVENT_END = 0x4002;
inline constexpr int32_t QIP_EVENT_LIST_CHANGE = 0x400A;

// The client's acknowledgement between the items of a list reply.
inline constexpr int32_t QIP_ACK = 0;

// Status codes that cross the command pipe or are given by the client.
inline constexpr int32_t QIP_SYSTEM_ERROR = -1;
inline constexpr int32_t QIP_ERR_NOT_POSSIBLE = -500;
inline constexpr int32_t QIP_ERR_PIPE_FULL = -501;
inline constexpr int32_t QIP_ERR_CALLBACK_ACTIVE = -507;
inline constexpr int32_t QIP_ERR_CALLBACK_NOT_ACTIVE = -508;
inline constexpr int32_t QIP_ERR_DOWNLOAD_RUNNING = -509;
inline constexpr int32_t QIP_ERR_NO_DOWNLOAD = -510;
inline constexpr int32_t QIP_ERR_NOT_SUPPORTED = -511;
// A written text that is not a whole value of the variable's type.
inline constexpr int32_t QIP_ERR_BAD_VALUE_TEXT = -512;
inline constexpr int32_t QIP_ERR_NOT_LINKED = -513;
inline constexpr int32_t QIP_ERR_PIPE_BROKEN = -514;
inline constexpr int32_t QIP_ERR_NOT_FOUND = -516;
inline constexpr int32_t QIP_ERR_UNKNOWN_CLIENT = -517;
inline constexpr int32_t QIP_ERR_NO_COMMAND_PIPE = -518;
inline constexpr int32_t QIP_ERR_NO_EVENT_PIPE = -519;
inline constexpr int32_t QIP_ERR_NOT_A_VARIABLE = -522;
inline constexpr int32_t QIP_ERR_USER_ID_MINUS_ONE = -524;
inline constexpr int32_t QIP_ERR_INDEX_RANGE = -525;
inline constexpr int32_t QIP_ERR_OTHER_DOWNLOAD = -526;
inline constexpr int32_t QIP_ERR_DOUBLE_RUN = -529;
inline constexpr int32_t QIP_ERR_NO_PROJECT_PATH = -530;
// No network configuration of the project is loaded, so no link of the
// connection can be solved. The code is apart from -530, which the client
// gives before linking when no project folder is set: the two faults need
// two texts.
inline constexpr int32_t QIP_ERR_NO_NETWORK_CONF = -531;
// The project's network configuration file is there but could not be read
// (cut short, or its tables outside it): a rebuild writes it again.
inline constexpr int32_t QIP_ERR_NETWORK_CONF_UNREADABLE = -532;
// The connections to a configuration's target are not ready (as while its
// simulator is still starting); retry later.
inline constexpr int32_t QIP_ERR_CMG_NOT_READY = -546;
inline constexpr int32_t QIP_ERR_ONLINE_CHANGE_ANSWER = -548;
// An on-line change computed for another compilation version or date of the
// resource than the one running.
inline constexpr int32_t QIP_ERR_ONLINE_CHANGE_OTHER_VERSION = -560;
inline constexpr int32_t QIP_ERR_ONLINE_CHANGE_OTHER_DATE = -561;
// The refusals of an on-line change download that the server tells in two
// words (the refusal and the running value) before its STATUS.
constexpr bool QipIsOnlineChangeRefusal(int32_t first) {
    return first == QIP_ERR_ONLINE_CHANGE_ANSWER || first == QIP_ERR_ONLINE_CHANGE_OTHER_VERSION ||
           first == QIP_ERR_ONLINE_CHANGE_OTHER_DATE;
}

// Who handles a request: the dispatcher itself, the configuration-manager
// group or the resource group.
enum class QipGroup { D, CMG, RES };

// The requests of the command pipe: code, name, the fields after the code
// ("H" handle, "L" integer, "W" L16, "S" text, "B" block) and the group.
#define QIP_REQUESTS(X)                                 \
    X(0x8007, LinkObject, "SLSLB", D)                   \
    X(0x8008, UnlinkObject, "H", D)                     \
    X(0x8009, SetValue, "HS", D)                        \
    X(0x800A, GetValue, "H", D)                         \
    X(0x800B, ActivateCallback, "", D)                  \
    X(0x800C, DeactivateCallback, "", D)                \
    X(0x800D, StartDownload, "HLSL", RES)               \
    X(0x800E, DownloadResult, "", D)                    \
    X(0x800F, AbortDownload, "H", RES)                  \
    X(0x8010, StartSymbolDownload, "HL", RES)           \
    X(0x8011, StopResource, "H", RES)                   \
    X(0x8012, StartResource, "H", RES)                  \
    X(0x8013, SaveResource, "H", RES)                   \
    X(0x8014, GetResourceState, "H", RES)               \
    X(0x8015, GetSharedPlacement, "H", D)               \
    X(0x8016, SetProjectPath, "SL", D)                  \
    X(0x8017, ValidateVariable, "H", D)                 \
    X(0x8018, GetVariableType, "H", D)                  \
    X(0x8019, GetActiveResourceInfo, "HSL", RES)        \
    X(0x8020, GetLocalResourceInfo, "HL", RES)          \
    X(0x8030, CmgGetActiveResourceList, "H", CMG)       \
    X(0x8031, CmgGetStoredResourceList, "H", CMG)       \
    X(0x8032, CmgLaunchKernel, "HS", CMG)               \
    X(0x8033, CmgGetStoredResourceInfo, "HL", CMG)      \
    X(0x8034, CmgTerminateKernel, "HS", CMG)            \
    X(0x8035, StartOnlineChangeDownload, "HLLSLL", RES) \
    X(0x8036, CleanOnlineChange, "H", RES)              \
    X(0x8037, AcceptOnlineChange, "HL", RES)            \
    X(0x8038, LockIoByHandle, "H", D)                   \
    X(0x8039, UnlockIoByHandle, "H", D)                 \
    X(0x8040, UnlockIoByName, "HS", RES)                \
    X(0x8041, GetIoLockedList, "HL", RES)               \
    X(0x8042, LockIoByName, "HS", RES)                  \
    X(0x8043, SetSfcBreakpointByHandle, "HL", D)        \
    X(0x8044, SetSfcBreakpointByName, "HSL", RES)       \
    X(0x8045, RemoveSfcBreakpointByHandle, "H", D)      \
    X(0x8046, RemoveSfcBreakpointByName, "HS", RES)     \
    X(0x8047, ClearTransitionByHandle, "H", D)          \
    X(0x8048, ClearTransitionByName, "HS", RES)         \
    X(0x8049, CmgRemoveStoredResource, "HL", CMG)       \
    X(0x804A, CmgPasswordCheck, "HSL", CMG)             \
    X(0x804B, CmgPasswordChange, "HSS", CMG)            \
    X(0x804C, ResPasswordCheck, "HSL", RES)             \
    X(0x804D, CmgCleanTarget, "H", CMG)                 \
    X(0x8050, SetBreakpoint, "HWL", RES)                \
    X(0x8051, RemoveBreakpoint, "HWL", RES)             \
    X(0x8052, GetBreakpointList, "HWWWSL", RES)         \
    X(0x8053, StepContinueToNextCycle, "H", RES)        \
    X(0x8054, StepStep, "H", RES)                       \
    X(0x8055, StepInto, "H", RES)                       \
    X(0x8056, StepContinue, "H", RES)                   \
    X(0x8057, StepCommand5, "H", RES)                   \
    X(0x8058, StepSkipToNextCycle, "H", RES)            \
    X(0x8059, GetCallStack, "HWW", RES)                 \
    X(0x805A, GetTargetCapabilities, "HSL", RES)        \
    X(0x805B, SetNotifyWindow, "LL", D)                 \
    X(0x805C, GetSteppingInfo, "H", RES)                \
    X(0x805D, LockNonIoByHandle, "HL", D)               \
    X(0x805E, UnlockNonIoByHandle, "HL", D)             \
    X(0x805F, UnlockNonIoByName, "HS", RES)             \
    X(0x8060, LockNonIoByName, "HS", RES)               \
    X(0x8061, Gen3GetCycleInfo, "H", RES)               \
    X(0x8062, Gen3SetCycleTime, "HL", RES)              \
    X(0x8063, Gen3SetRealTimeMode, "H", RES)            \
    X(0x8064, Gen3SetCycleToCycleMode, "H", RES)        \
    X(0x8065, Gen3ExecuteOneCycle, "H", RES)            \
    X(0x8066, GetLockedList, "H", RES)

enum class QipRequestCode : int32_t {
#define QIP_REQUEST_ENUM(code, name, fields, group) name = code,
    QIP_REQUESTS(QIP_REQUEST_ENUM)
#undef QIP_REQUEST_ENUM
};

struct QipRequestForm {
    int32_t code;
    const char* name;
    const char* fields;
    QipGroup group;
};

// The form of a request code; nullptr for a code that is not a request
// (the server answers those with -516).
const QipRequestForm* QipFindRequest(int32_t code);
const std::vector<QipRequestForm>& QipRequestForms();

// One field of a message: the number of an H, L or L16 field, the text of
// an S field (without its zero) or the bytes of a B field.
struct QipItem {
    int32_t number = 0;
    std::string bytes;
};

struct QipRequest {
    int32_t code = 0;
    std::vector<QipItem> items;  // in the order of the request's fields
};

// ---------------------------------------------------------------------------
// Where messages are read from and written to.

class QipSource {
public:
    virtual ~QipSource() = default;
    // Reads exactly `length` bytes; 0, or -514.
    virtual int32_t Read(void* destination, int32_t length) = 0;
};

class QipSink {
public:
    virtual ~QipSink() = default;
    // Writes `length` bytes in one write; 0, or -514.
    virtual int32_t Write(const void* source, int32_t length) = 0;
};

// A pipe end as source and sink (every failure is -514).
class QipPipeStream : public QipSource, public QipSink {
public:
    explicit QipPipeStream(PipeHandle* end) : end_(end) {}
    int32_t Read(void* destination, int32_t length) override;
    int32_t Write(const void* source, int32_t length) override;

private:
    PipeHandle* end_;
};

// Bytes in memory: what was written, and what is read from the front.
class QipBufferStream : public QipSource, public QipSink {
public:
    QipBufferStream() = default;
    explicit QipBufferStream(std::string_view bytes) : bytes_(bytes) {}
    int32_t Read(void* destination, int32_t length) override;
    int32_t Write(const void* source, int32_t length) override;
    const std::string& Bytes() const { return bytes_; }
    size_t Unread() const { return bytes_.size() - read_; }

private:
    std::string bytes_;
    size_t read_ = 0;
};

// ---------------------------------------------------------------------------
// Elements

int32_t QipWriteLong(QipSink& sink, int32_t value);
// S: the text (up to its first zero) with its zero after the length. A text
// or block longer than a reader takes (QIP_PIPE_MAX_ALLOC with the zero) is
// refused with -514 before anything is written.
int32_t QipWriteText(QipSink& sink, std::string_view text);
int32_t QipWriteBlock(QipSink& sink, std::string_view bytes);
// STATUS: the status and, only when it is -1, the system error code.
int32_t QipWriteStatus(QipSink& sink, int32_t status, int32_t systemError);

int32_t QipReadLong(QipSource& source, int32_t* value);
// S and B: a length below 0 or above QIP_PIPE_MAX_ALLOC is -514 (nothing is
// allocated for it). A text ends at its first zero; a text of length 0 is
// empty.
int32_t QipReadText(QipSource& source, std::string* text);
int32_t QipReadBlock(QipSource& source, std::string* bytes);
// STATUS; `systemError` is set (0 otherwise) when the status is -1.
int32_t QipReadStatus(QipSource& source, int32_t* status, int32_t* systemError);

// ---------------------------------------------------------------------------
// Requests and events

// Writes the code and the fields of a request, each element in a write of
// its own; -516 (nothing written) when the code is not a request or the
// items do not match its fields, -514 when the sink fails. L16 fields are
// masked to 16 bits.
int32_t QipWriteRequest(QipSink& sink, const QipRequest& request);
// Reads one request. 0 with the request; -516 for a code that is not a
// request (the code is kept in `request`, nothing after it is read, and the
// connection stays usable); -514 when the stream fails or is malformed.
int32_t QipReadRequest(QipSource& source, QipRequest* request);

struct QipEvent {
    int32_t kind = 0;
    int32_t userId = 0;
    std::vector<std::string> items;  // a list change's items
};

// Writes an event; a list change is sent item by item, each after the
// client's acknowledgement read from `acks`.
int32_t QipWriteEvent(QipSink& sink, QipSource& acks, const QipEvent& event);
// Reads one event; for a list change it sends the acknowledgement to `acks`
// before each item. -514 when the stream fails, an item count is negative,
// or the kind is not an event.
int32_t QipReadEvent(QipSource& source, QipSink& acks, QipEvent* event);

// ---------------------------------------------------------------------------
// Object handles and paths

enum class QipHandleKind { Invalid, ConfigurationManager, Resource, Variable };

int32_t QipMakeHandle(int32_t resource, int32_t low);
inline int32_t QipHandleResource(int32_t handle) { return (handle >> 15) & 0xFFFF; }
inline int32_t QipHandleLow(int32_t handle) { return handle & 0x7FFF; }
QipHandleKind QipClassifyHandle(int32_t handle);

// The marker in an object path's second place that makes it a
// configuration-manager object.
inline constexpr const char* QIP_CMG_MARKER = "_#T@G@D@#_.";

enum class QipPathKind {
    Invalid,
    ConfigurationManager,
    Gen3ConfigurationManager,
    Resource,
    Variable
};

struct QipObjectPath {
    QipPathKind kind = QipPathKind::Invalid;
    std::vector<std::string> fields;  // split at "!"
};

QipObjectPath QipParseObjectPath(std::string_view path);
std::string QipResourcePath(std::string_view configuration, int32_t resource);
std::string QipVariablePath(std::string_view configuration, std::string_view resource,
                            std::string_view variable);
std::string QipCmgPath(std::string_view configuration);
