#pragma once
// Emulated named pipes: duplex byte pipes between the data server and its
// clients, each instance a shared-memory block with two ring buffers (one
// per direction) guarded by an instance lock and woken through two data
// semaphores. The server creates instances and waits for clients; a client
// attaches to the next ready instance. Framing of 4-byte integers and
// length-prefixed texts is done by the typed operations at the end.
//
// Beneath the names sit this user's owner-only shared-memory objects (see
// Qip_NamedObjects.h). Each end's process is recorded, so that a reader
// waiting for data notices within a second when the peer died and answers
// -514, and a starting server can remove what a dead one left
// (NamedPipeEmulRemoveStale).
#include <cstdint>
#include <memory>
#include <string>

#include "dataserver/pipe/Qip_NamedObjects.h"

// Results of the pipe operations.
inline constexpr int32_t QIP_PIPE_OK = 0;
inline constexpr int32_t QIP_PIPE_NO_SPACE =
    -501;  // write refused for lack of space; also a failed wait
inline constexpr int32_t QIP_PIPE_BROKEN = -514;  // pipe broken or closed

// Kinds of pipe end.
inline constexpr int32_t QIP_PIPE_SERVER_END = 0x8080;
inline constexpr int32_t QIP_PIPE_CLIENT_END = 0x4041;

// The buffer size of both pipes, in bytes per direction.
inline constexpr int32_t QIP_PIPE_BUFFER_SIZE = 1024;
// The largest text or block that ReadPipeAlloc takes by default: a peer
// writes a text whole, so it never exceeds one buffer.
inline constexpr int32_t QIP_PIPE_MAX_ALLOC = QIP_PIPE_BUFFER_SIZE;

// The fixed layout of the announcement block and of an instance block.
namespace qip_pipe_layout {
inline constexpr size_t kAnnouncementSize = 12;
inline constexpr size_t kInstanceCounter = 0;
inline constexpr size_t kInstancesCreated = 4;
inline constexpr size_t kAnnouncedSize = 8;

inline constexpr size_t kServerEnd = 0;
inline constexpr size_t kClientEnd = 24;
// Fields of an end record, in 32-bit words.
inline constexpr int kReadPos = 0;
inline constexpr int kWritePos = 1;
inline constexpr int kUnread = 2;
inline constexpr int kWaitHandle = 3;
inline constexpr int kSignalHandle = 4;
inline constexpr int kBufferOffset = 5;
inline constexpr size_t kHeader = 48;  // buffer size, then the closed mark
inline constexpr size_t kData = 56;
inline constexpr size_t InstanceSize(int32_t bufferSize) {
    return 2 * static_cast<size_t>(bufferSize) + 60;
}
}  // namespace qip_pipe_layout

// The in-process record of one pipe end.
struct PipeHandle {
    int32_t kind = 0;
    qip_named::SharedBlock instance;  // the instance block (mapping and view)
    int32_t* ownEnd = nullptr;        // this end's record
    int32_t* header = nullptr;        // buffer size, then the closed mark
    int32_t* peerUnread = nullptr;    // the peer's unread count
    int32_t bufferSize = 0;           // S, as this end mapped the block
    qip_named::NamedSync lock;        // the instance lock
    qip_named::NamedSync waitSem;     // woken when data arrive for this end
    qip_named::NamedSync signalSem;   // the peer's wait semaphore
    qip_named::SharedBlock announcement;
    qip_named::NamedSync attached;  // "~"
    qip_named::NamedSync ready;     // "#"
    std::string instanceName;       // the instance objects' common stem (server)
    PipeHandle* next = nullptr;
    // Writes held back while a batch is open (see QipPipeBatch): this end's
    // own, touched by the thread that writes it only.
    int32_t batchDepth = 0;
    std::string pending;
};

// Creates or opens the pipe-list lock; 0, or -1 when it cannot be had.
int32_t NamedPipeEmulInitialize();
// Server: creates one new instance of the pipe. `created` is 1 when this
// call created the announcement block, 0 when it existed. Nothing on failure.
PipeHandle* CreateNamedPipeEmul(const char* pipeName, int32_t bufferSize, int32_t* created);
// Server: waits for a client to take the instance; 0, or -501 when the wait
// fails. A client that died while attaching counts as attached (its worker
// then finds the pipe broken).
int32_t WaitClientConnection(PipeHandle* end);
// Client: attaches to the next ready instance; nothing when the server is
// not running (or dies while the client waits).
PipeHandle* CreateNamedPipeInstance(const char* pipeName);
int32_t ReadPipe(PipeHandle* end, void* destination, int32_t length);
int32_t WritePipe(PipeHandle* end, const void* source, int32_t length);
int32_t ClosePipe(PipeHandle* end);
void NewPipeHandle(PipeHandle* end);
void _CleanHandle(PipeHandle* end);

// A batch of writes: while one is open on an end, WritePipe keeps what it
// is given and sends it as one write when the batch ends, before the end
// reads, or sooner when the next write would not fit with it (never more
// than the buffer at once). The bytes on the pipe are those of the single
// writes. Batches nest; the outermost end sends.
void BeginPipeBatch(PipeHandle* end);
// QIP_PIPE_OK, or the failure of the write that sent the batch.
int32_t EndPipeBatch(PipeHandle* end);
class QipPipeBatch {
public:
    explicit QipPipeBatch(PipeHandle* end) : end_(end) { BeginPipeBatch(end_); }
    ~QipPipeBatch() { End(); }
    QipPipeBatch(const QipPipeBatch&) = delete;
    QipPipeBatch& operator=(const QipPipeBatch&) = delete;
    int32_t End() {
        PipeHandle* end = end_;
        end_ = nullptr;
        return end ? EndPipeBatch(end) : 0;
    }

private:
    PipeHandle* end_;
};

int32_t WritePipeLong(PipeHandle* end, int32_t value);
int32_t WritePipeTwoLongs(PipeHandle* end, int32_t first, int32_t second);
int32_t WritePipeString(PipeHandle* end, const char* text);
int32_t WritePipeStatus(PipeHandle* end, int32_t status, int32_t systemError);
int32_t ReadPipeLong(PipeHandle* end, int32_t* destination);
// Reads a 4-byte length L and then L bytes into `out`. A length below 0 or
// above `maxLength` is refused with -514 before anything is allocated (the
// stream cannot be followed past it).
int32_t ReadPipeAlloc(PipeHandle* end, std::string* out, int32_t maxLength = QIP_PIPE_MAX_ALLOC);
int32_t ReadPipeBlock(PipeHandle* end, std::string* out, int32_t* length,
                      int32_t maxLength = QIP_PIPE_MAX_ALLOC);

// Removes what dead servers left of the pipes (see
// qip_named::RemoveStaleObjects); the server calls it at start while it
// holds its single-instance lock. Returns how many objects went.
int32_t NamedPipeEmulRemoveStale();

// The pipe layer's short trace texts go to this hook (by default nowhere).
// `type` is the data server's trace category (1: dialogue).
using QipPipeTraceHook = void (*)(int type, const char* text);
void SetQipPipeTraceHook(QipPipeTraceHook hook);
