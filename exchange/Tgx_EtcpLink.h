// What the TCP/IP driver "Etcp" and the serial driver "VMORSI" share: the
// link with the communication server (three queues of the process and the
// server's public queue), the relayed connections, the frame-id counter, the
// block allocator over the notification buffer, the connection table, the
// value encoding and the frame shapes of both drivers.
#pragma once

#include "exchange/Tgx_Sym.h"

#include <cstdint>
#include <cstring>

#include "exchange/Tgx_Driver.h"

namespace etcp {

// The server ids of the two drivers' communication servers.
inline constexpr uint16_t kServerIdTcp = 4093;
inline constexpr uint16_t kServerIdSerial = 4092;
// Roles of the queues: the server's public one, A (driver to server),
// C (replies), B (events).
enum QueueRole : uint32_t { kRoleServer = 6, kRoleA = 7, kRoleC = 8, kRoleB = 9 };

// Server message kinds.
enum ServerMsg : uint32_t {
    kMsgLink = 1,
    kMsgLinkClose = 2,
    kMsgRelayOpen = 3,
    kMsgRelayClose = 4,
    kMsgSend = 5,
    kMsgReceive = 6,
    kMsgEventData = 7,
    kMsgEventOpened = 8,
    kMsgEventClosed = 9,
    kMsgEventAck = 21,
    kMsgReplyAck = 22,
    kMsgLineConfig = 24,
    kMsgLineRelease = 25,
};
inline constexpr uint32_t kReplyOk = 0x8000;
inline constexpr uint32_t kReplyFail = 0xC000;
inline constexpr uint32_t kLinkLength = 48;

// Frame kinds.
enum FrameKind : uint8_t {
    kFrameRead = 1,
    kFrameWrite = 2,
    kFrameOpen = 3,
    kFrameClose = 4,
    kFrameTransact = 6,
    kFrameStart = 7,
    kFrameStop = 8,
    kFrameOk = 0x80,
    kFrameError = 0xC0,
};

// Big-endian fields of frames.
inline void PutBe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void PutBe32(uint8_t* p, uint32_t v) {
    PutBe16(p, static_cast<uint16_t>(v >> 16));
    PutBe16(p + 2, static_cast<uint16_t>(v));
}
inline uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t Be32(const uint8_t* p) {
    return static_cast<uint32_t>(Be16(p)) << 16 | Be16(p + 2);
}
// Host-order fields of server messages.
template <typename T>
T Get(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T>
void Put(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// The 16-bit sum of a serial frame's header bytes 0 to 13, and the 32-bit
// sum of its payload read as big-endian words (a last group of 1 to 3 bytes
// counting as one big-endian number).
uint16_t HeaderSum(const uint8_t* header);
uint32_t PayloadSum(const uint8_t* payload, uint32_t length);

// ---------------------------------------------------------------------------
// Block allocator over the notification buffer

struct Block {
    uint32_t size;  // bytes after the header
    uint8_t used;
    Block* next;
    Block* prev;
};

void AllocInit(Block** first, uint8_t* buffer, uint32_t size);
// A block of at least `size` bytes, or NULL (a line on the standard output).
uint8_t* AllocTake(Block* first, uint32_t size);
void AllocRelease(uint8_t* data);

// ---------------------------------------------------------------------------
// Process data and connections

// Reassembly states of a notification frame.
enum Assembly : uint16_t { kAsmIdle = 1, kAsmHeader = 2, kAsmBody = 3, kAsmDone = 4 };

struct Cnx;
struct Prc;

// The key block: what the connection table and the allocator know of a
// connection.
struct Key {
    uint32_t key;  // relay connection id, 0 before one is given
    uint8_t* buffer;
    uint32_t bufferSize;
    Cnx* owner;
    uint32_t readPos;
    uint32_t remaining;
};

// A notification waiting to be taken by control 18.
struct Ready {
    uint8_t* frame;  // in the allocator, or NULL
    uint32_t length;
    uint16_t id;
    uint8_t kind;
    int16_t status;
    uint32_t errNo;
};
inline constexpr uint32_t kReadyMax = 8;

// A relayed connection's record (the driver's per-connection block).
struct Cnx {
    uint16_t frameId;  // of the last frame received
    uint16_t relayId;
    uint32_t relayHandle;
    Key key;
    char name[18];  // Etcp: the target name; VMORSI: name and u16 station
    uint32_t mode;
    uint32_t maxFrame;
    uint32_t errNo;
    int16_t status;
    uint16_t assembly;
    uint16_t tgtNbr;
    uint8_t ntfKind;
    uint8_t state;
    uint8_t lastKind;    // VMORSI: kind of the last frame
    uint8_t reopened;    // VMORSI: relay connection reopened by the target
    uint8_t firstFrame;  // the next synchronous frame uses the driver's time-out
    uint8_t ntfReady;    // set by a classifier: the frame gives a notification
    uint8_t* ntfFrame;   // the frame of the notification handed out last
    uint32_t ntfLength;  // frame length
    int16_t ntfStatus;
    // Notifications in arrival order, not yet handed out.
    Ready ready[kReadyMax];
    uint8_t readyHead;
    uint8_t readyCount;
    uint32_t timeOut;
    strTgxCnx* slot;
};

struct Prc;
// The driver's notification of a completed frame on `c` (classification by
// kind and state); `ok` false for a bad trailer or sum.
using Classifier = void (*)(Prc* p, Cnx* c, uint8_t* frame, uint32_t length, bool ok);
// What the driver does when a target opens a relay connection.
using OpenedHandler = void (*)(Prc* p, uint16_t relayId, uint32_t handle, uint16_t field10);

// The shape of the frames and the settings of one driver.
struct Flavour {
    Classifier classify;
    OpenedHandler opened;
    const char* section;  // "VGXETCP", "VGXRSI"
    uint16_t serverId;
    uint32_t header;         // 8 or 16
    uint32_t slack;          // 64 or 66: added to the largest request size
    uint32_t ntfExtraWords;  // 3 or 4
    uint32_t defaultDepth;   // 5 or 8
    uint32_t headerBase;     // 208 or 496
    bool serial;
};
extern const Flavour kTcp;
extern const Flavour kSerial;

struct Link {
    strDsysMsgQ queueA;
    strDsysMsgQ queueC;
    strDsysMsgQ queueB;
    uint8_t* out;    // outgoing message
    uint8_t* reply;  // incoming reply
    uint8_t* event;  // incoming event
    uint32_t sequence;
    uint16_t ownId;
    uint16_t serverId;
    uint32_t chunk;
    uint32_t msgLength;
    uint32_t depthAC;
    uint32_t depthB;
    uint32_t ntfSignal;
};

struct Prc {
    uint32_t timeOut;
    uint32_t cnxCapacity;
    uint8_t linkOpen;
    uint16_t frameCounter;
    uint32_t tableCapacity;
    Key** table;
    Block* blocks;
    uint8_t* sid;
    uint32_t sidSize;
    uint8_t* ntf;
    uint32_t ntfSize;
    Link link;
    Cnx* ready;
    const Flavour* flavour;
    uint32_t settingsTimeOut;
    // VMORSI only.
    uint16_t lineHandle;
    uint8_t lineBlock[28];
    char lineText[256];
};

// The sizes a driver's process data is made of, from the settings.
struct Layout {
    uint32_t timeOut;
    uint32_t msgLength;
    uint32_t depth;
    uint32_t sidLength;
    uint32_t ntfLength;
    uint32_t ntfSignal;
    uint32_t cnxNbr;
    uint32_t header;
    uint64_t total;  // the declared size
};
Layout ComputeLayout(const Flavour& f, tgxArgReader reader);

// Lays out the process data (configure 1); false when `size` is too small.
bool InitPrc(const Flavour& f, tgxArgReader reader, uint16_t processId, void* data, uint64_t size);
Prc* PrcOf(strTgxCnx* slot);
Cnx* CnxOf(strTgxCnx* slot);

// Frame ids: `wanted` when non-zero and not the counter (-1 above `last`),
// else the counter's value, which advances (back to `first` after `last`).
int32_t FrameId(uint16_t* counter, uint16_t wanted, uint16_t first, uint16_t last);

// Connection table.
bool TableAdd(Prc* p, Key* k);
Key* TableFind(Prc* p, uint32_t key);
void TableRemove(Prc* p, Key* k);

// ---------------------------------------------------------------------------
// The link with the server

bool LinkOpen(Prc* p);
void LinkClose(Prc* p);
// Sends `length` bytes of link.out on A with the next sequence number and
// waits for the matching reply on C (acknowledged). The reply kind, or 0
// (error number set) when none came.
uint32_t Request(Prc* p, uint32_t length, uint32_t timeOutMs);
void SendOnly(Prc* p, uint32_t length);
// Opens a relay connection (message 3); false with the error number set.
bool RelayOpen(Prc* p, Cnx* c, uint16_t line, uint16_t asyncMode, const void* name,
               uint32_t nameLength);
void RelayClose(Prc* p, Cnx* c);
// Sends a frame; the bytes sent, or minus those sent before a failure.
int64_t SendFrame(Prc* p, Cnx* c, const uint8_t* frame, uint32_t length);

// Builds a frame whose payload of `n` bytes stands at frame + header: the
// header and the trailer; gives the frame's length.
uint32_t BuildFrame(const Flavour& f, uint8_t* frame, uint8_t kind, uint16_t id, uint32_t n);
// The trailer size of a frame of payload n.
inline uint32_t Trailer(const Flavour& f, uint32_t n) { return f.serial ? (n ? 4 : 0) : 1; }

// A frame received synchronously into the sid buffer.
struct Frame {
    int32_t result;  // 0 frame, else the expected id (time-out), -32 or -17
    uint8_t kind;
    uint16_t id;
    uint32_t length;  // total
    uint8_t* data;    // frame start
};
// Receives the frame of id `expected` (0: any) on the connection; other
// ids are skipped.
Frame ReceiveFrame(Prc* p, Cnx* c, uint16_t expected);

// Decodes an error frame's payload: sets the connection's error number and
// status; gives the status (Etcp: status 0 is -16, b is -b).
int16_t DecodeError(const Flavour& f, Cnx* c, const uint8_t* payload, uint32_t n);

// ---------------------------------------------------------------------------
// Values

// Size on the frame of a variable record's value; false for a type code
// that has none.
bool ValueSize(uint8_t type, uint32_t count, const uint8_t* value, uint32_t* size);
// Encodes / decodes a value (2-, 4- and 8-byte elements big-endian).
void EncodeValue(uint8_t type, uint32_t count, const uint8_t* value, uint32_t size, uint8_t* out);
void DecodeValue(uint8_t type, const uint8_t* in, uint32_t size, uint8_t* value);

// The variable record of reads and writes: the symbol tables' record.
using VarRecord = strTgxSymInfo;

// Builds the read (kind 1) or write (kind 2) payload at `out` of room
// `room`; its length, or -1 with the error number set.
int64_t BuildItems(uint8_t kind, const VarRecord* list, uint32_t count, uint8_t* out,
                   uint64_t room);
// Decodes a read reply's payload into the records; 0 or -1 (error set).
int32_t DecodeItems(const uint8_t* payload, uint32_t n, VarRecord* list, uint32_t count,
                    bool matchRequest);
// The item i of a reply payload: its offset, or -1 when it cannot be walked.
int64_t ItemOffset(const uint8_t* payload, uint32_t n, uint32_t index);

// ---------------------------------------------------------------------------
// Notifications

// Polls queue B once and handles what came (data, opened, closed). The
// serial driver answers a reopened relay itself. False when nothing came.
bool PollEvents(Prc* p);
// Control 18.
uint16_t NextNotif(Prc* p, Cnx* c, strTgxNotif* out);

// ---------------------------------------------------------------------------
// Driver entries' shared steps

// Writes `value` to the out word and gives the entry's status (0xFFFF for -1).
uint16_t Done(void* out, int32_t value);
uint16_t FailOut(void* out, uint32_t code);
tgxArgReader ReaderOf(strTgxCtx* ctx);
// Registers a driver with the process data its settings ask for.
int16_t Register(strTgxCtx* ctx, const char* name, const strTgxDrvDesc& base, const Flavour& f,
                 uint32_t cnxBase);
bool ModeValid(uint32_t mode);
// Control 14, 15 (ntfKind 4, 5) and 16 (ntfKind 0).
uint16_t ResultOf(Cnx* c, uint32_t id, int ntfKind, void* out);
// Read operations 4 to 8 on the frame of the current notification.
uint16_t DecodeNotif(Prc* p, Cnx* c, uint32_t operation, uint16_t id, void* list, uint32_t index,
                     void* dst, uint32_t dstSize, void* out);
// How a frame received as a notification is reported: its notification
// kind, the connection state after it (-1 unchanged), whether its payload
// is an error to decode.
struct FrameRule {
    uint8_t kind;
    uint8_t ntfKind;
    int8_t state;
    bool error;
};
// The rule of `kind` in a driver's table, or NULL.
template <size_t N>
const FrameRule* RuleOf(const FrameRule (&table)[N], uint8_t kind) {
    for (const FrameRule& r : table)
        if (r.kind == kind) return &r;
    return nullptr;
}
// Applies a rule to a frame whose trailer or sum is good: state, decoded
// error, ready notification.
void ApplyRule(Cnx* c, const FrameRule& r, const uint8_t* payload, uint32_t n, const Flavour& f);

// Releases the frames of the connection (assembly, handed out, queued).
void ReleaseBuffers(Cnx* c);

// What differs between the drivers' entries: the dialog steps and the
// state of an open dialog.
using DialogFn = int32_t (*)(Prc* p, Cnx* c, uint16_t wanted);
struct Dialogs {
    DialogFn start;
    DialogFn stop;
    uint8_t openState;
};
int32_t NewId(Prc* p, uint16_t wanted);
// Sends a frame whose payload of n bytes stands at the sid buffer's payload.
bool SendSid(Prc* p, Cnx* c, uint8_t kind, uint16_t id, uint32_t n);
// Decodes the error of a frame received synchronously.
int16_t ErrorOf(Prc* p, Cnx* c, const Frame& fr);
uint16_t ControlEntry(uint32_t operation, strTgxCnx* slot, uint32_t arg, void* out,
                      const Dialogs& d);
uint16_t ReadEntry(uint32_t operation, strTgxCnx* slot, uint16_t id, void* list,
                   uint32_t countOrIndex, void* dst, uint32_t dstSize, void* out, const Dialogs& d);
uint16_t WriteEntry(uint32_t operation, strTgxCnx* slot, uint16_t id, void* list, uint32_t count,
                    void* out, const Dialogs& d);
uint16_t TransactEntry(strTgxCnx* slot, uint16_t wanted, uint8_t* request, uint32_t length,
                       uint32_t headroom, uint8_t** reply, uint32_t* replyLength, const Dialogs& d);

// The entries of a driver, made from its dialogs.
template <const Dialogs& D>
uint16_t ControlOf(uint32_t operation, strTgxCnx* slot, uint32_t arg, uint32_t, uint32_t,
                   void* out) {
    return ControlEntry(operation, slot, arg, out, D);
}
template <const Dialogs& D>
uint16_t ReadOf(uint32_t operation, strTgxCnx* slot, uint16_t id, void* list, uint32_t countOrIndex,
                void* dst, uint32_t dstSize, void* out) {
    return ReadEntry(operation, slot, id, list, countOrIndex, dst, dstSize, out, D);
}
template <const Dialogs& D>
uint16_t WriteOf(uint32_t operation, strTgxCnx* slot, uint16_t id, void* list, uint32_t count,
                 void*, uint32_t, void* out) {
    return WriteEntry(operation, slot, id, list, count, out, D);
}
template <const Dialogs& D>
uint16_t TransactOf(strTgxCnx* slot, uint16_t wanted, uint8_t* request, uint32_t length,
                    uint32_t headroom, uint8_t** reply, uint32_t* replyLength) {
    return TransactEntry(slot, wanted, request, length, headroom, reply, replyLength, D);
}
// Queues the notification a classifier made ready, with its frame.
void Enqueue(Cnx* c, uint8_t* frame, uint32_t length);
void MakeReady(Cnx* c, uint8_t kind, int16_t status);

}  // namespace etcp
