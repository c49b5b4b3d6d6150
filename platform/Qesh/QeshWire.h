#pragma once
// What travels between the services library and the session service over the
// per-user Unix-domain socket, and the few system helpers both sides share.
//
// A frame is a 32-bit little-endian body length followed by the body. A body
// starts with its kind (request, reply or notification); requests and
// replies carry a sequence number so that several threads of one program
// may wait at the same time. Every length read from the socket is bounded.
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qesh {

constexpr uint32_t kProtocolVersion = 1;
// Longest frame body either side accepts.
constexpr uint32_t kMaxFrame = 1u << 20;
// Longest request data a program may store for another (the size of the
// buffer in which the programs fetch it).
constexpr int32_t kMaxMessageData = 65000;
// Longest text field (paths, parameters, passwords) accepted from a peer.
constexpr uint32_t kMaxText = 4096;

enum class FrameKind : uint8_t { Request = 1, Reply = 2, Notification = 3 };

enum class Op : uint32_t {
    Hello = 1,       // pid -> protocol version, service pid
    Register,        // name -> ok
    Unregister,      // name -> ok
    IsRegistered,    // name -> flag
    ListRegistered,  // -> names
    Deliver,         // addressee, message, wParam, lParam, flags, context -> status, answer
                     //   (status 0 no such program, 1 delivered, 2 skipped, kBusy)
    Broadcast,       // message, wParam, lParam, flags, context -> count
    Answer,          // notification id, result -> ok
    FireComplete,    // name -> released
    GetState,        // -> State
    SetEditMode,     // mode
    SetTestMode,     // start, simulate
    SetFlag,         // which, value
    SetProjectPath,  // path
    AttrSet,         // kind, library, reference, password, second, status
    AttrGet,         // kind, library, reference -> found, password, second, status
    AttrFree,        // kind, library, reference
    Edit,            // editor name, file, wParam, context -> action, answer
    LaunchResult,    // editor name, pid
};

// Flags of Deliver and Broadcast.
constexpr uint32_t kWaitAnswer = 1;  // the sender waits for the addressee's answer
constexpr uint32_t kSkipSelf = 2;    // never deliver to the sender's own connection

// Which flag SetFlag changes.
enum class Flag : uint32_t { AdvancedOptions = 1, Composite1499 = 2 };

// Kinds of entered attributes.
enum class AttrKind : int32_t { Project = 0, Resource = 1, Pou = 2 };

// The answer (Deliver's status, Edit's action) of a request the service
// refuses because it already keeps as much as it keeps for one program:
// messages not yet read by the addressee, requests waiting for answers,
// files queued for a starting editor. Nothing was done; the program may
// try again later.
constexpr int32_t kBusy = 4;

// Answers of Edit.
enum class EditAction : int32_t { Failed = 0, Delivered = 1, Launch = 2, Queued = 3, Busy = kBusy };

// The texts and values that come with a request: what the receiving program
// fetches with QeshGetFileName, QeshGetParam, QeshGetMessage and the others.
struct Context {
    std::string fileName;
    std::string param;
    std::string param2;
    std::string search;
    std::string replace;
    std::string text;
    std::array<int32_t, 5> position{};
    std::vector<uint8_t> data;
};

struct Notification {
    uint32_t id = 0;
    std::string addressee;
    uint32_t message = 0;
    int64_t wParam = 0;
    int64_t lParam = 0;
    bool needsAnswer = false;
    Context context;
};

struct State {
    int32_t editMode = 0;
    int32_t testMode = 0;
    int32_t simulate = 0;
    int32_t advancedOptions = 0;
    int32_t composite1499 = 0;
    std::string projectPath;
};

// Builds a body field by field (little-endian).
class Writer {
public:
    // Room for a usual body from the start, so that it is not grown a few
    // bytes at a time.
    Writer();
    Writer& U8(uint8_t v);
    Writer& U32(uint32_t v);
    Writer& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Writer& I64(int64_t v);
    Writer& Str(const std::string& s);
    Writer& Bytes(const std::vector<uint8_t>& b);
    Writer& Ctx(const Context& c);
    Writer& Note(const Notification& n);
    Writer& St(const State& s);
    std::vector<uint8_t>& Buffer() { return buf_; }
    // Overwrites the buffer with zeros (it may hold a password).
    void Wipe();

private:
    static constexpr size_t kInitialCapacity = 64;
    std::vector<uint8_t> buf_;
};

// Reads a body field by field; any read past the end or any text longer than
// its limit makes the reader fail, and every later read fails too.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool Ok() const { return ok_; }
    uint8_t U8();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    int64_t I64();
    std::string Str(uint32_t limit = kMaxText);
    std::vector<uint8_t> Bytes(uint32_t limit);
    Context Ctx();
    Notification Note();
    State St();

private:
    bool Need(size_t n);
    const uint8_t* p_;
    const uint8_t* end_;
    bool ok_ = true;
};

// Sends a whole frame (blocking; a non-blocking socket is waited for).
bool SendFrame(int fd, const std::vector<uint8_t>& body);
// Sends several whole frames in one write.
bool SendFrames(int fd, const std::vector<std::vector<uint8_t>>& bodies);
// Prepends the length header.
std::vector<uint8_t> MakeFrame(const std::vector<uint8_t>& body);
// Reads one whole frame (blocking). False on end of stream, error or a
// length above kMaxFrame.
bool ReadFrame(int fd, std::vector<uint8_t>& body);

// Reads whole frames from a stream through a buffer of its own: one read
// takes as many frames as have arrived. Whoever uses it owns the stream's
// reading from then on. Its buffer is wiped as it is consumed.
class FrameReader {
public:
    explicit FrameReader(int fd) : fd_(fd) {}
    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;
    // The next frame, waiting for it when none is buffered. False on end of
    // stream, error or a length of 0 or above kMaxFrame.
    bool Next(std::vector<uint8_t>& body);
    // A whole frame is buffered: Next gives it without waiting.
    bool HasFrame() const;

private:
    // The length announced by the buffered header (0 when none is whole).
    uint32_t Announced() const;
    int fd_;
    std::vector<uint8_t> buf_;
    size_t pos_ = 0;  // start of what is not consumed
};

// The private folder of the session service: the user's runtime folder
// (plat::folders::RuntimeFolder).
std::optional<std::string> RuntimeFolder();
std::string SocketPath(const std::string& folder);
std::string LockPath(const std::string& folder);

// The user id of the peer of a connected Unix-domain socket, -1 on failure.
long PeerUid(int fd);

// Wipes bytes, a buffer or a string before they are dropped (they may hold
// a password).
void Wipe(void* data, size_t size);
void WipeString(std::string& s);

// Case-blind key of a registration name.
std::string NameKey(const std::string& name);

}  // namespace qesh
