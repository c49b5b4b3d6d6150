// The system layer: the services the exchange layer, the data server and the
// debugger client use of the host. Every operation returns a 16-bit status,
// 0 for success and 0xFFFF on failure with the calling thread's error number
// set, unless its comment says otherwise.
//
// Where things live on the host:
// - memory areas are POSIX shared memory objects named after the user, the
//   user's runtime folder and the area's key (process id, area number);
// - message queues are Unix-domain sequenced-packet sockets in the user's
//   private runtime folder (plat::folders::RuntimeFolder), mode 0600;
// - settings come from the ini file "VmoSys.ini" beside libVmoSys.so (the
//   installation's binaries folder), or from the file the environment
//   variable VELMORA_VMOSYS_INI names. Its section "VmoSys" holds the layer's
//   own keys: "DataFolder" (the local targets' data folder, default
//   "$XDG_DATA_HOME/velmora/targets", else "~/.local/share/velmora/targets"),
//   "MessageFolder" (where the message files are, default the folder of
//   libVmoSys.so) and "PasswordKey" (a key of the 8-byte password form that
//   installations share; without it each user has a random key of their
//   own, see VmoSysSecrets.h).
#pragma once

#include <cstdint>

extern "C" {

// ---------------------------------------------------------------------------
// Error number

// The calling thread's 32-bit error number: every failing operation of the
// exchange layer and of this layer sets it; callers read it right after.
void dsysFctErrnoSet(uint32_t code);
uint32_t dsysFctErrnoGet(void);

// ---------------------------------------------------------------------------
// Opening the layer

// Opens and closes the layer for one user of the process (kind 2 for the
// exchange layer, which passes 0 and NULL as the last two arguments). The
// layer keeps a count of users; both always succeed.
uint16_t dsysInit(uint32_t kind, uint32_t processId, int32_t argCount, char** args);
uint16_t dsysExit(uint32_t kind, uint32_t processId);

// ---------------------------------------------------------------------------
// Memory areas

// The caller's 8-byte record of one link to an area.
typedef struct strDsysSpcHdl {
    uint32_t dsysSpcPriv[2];
} strDsysSpcHdl;

// Creates area (process id, area number) of `size` bytes, zero-filled, and
// links it; its base, or NULL (an area of that key already linked by a live
// process, or a host failure).
void* dsysSpcCreate(strDsysSpcHdl* handle, uint32_t processId, uint32_t areaNumber, uint32_t size);
// Links an existing area; its base and size, or NULL when there is none.
void* dsysSpcLink(strDsysSpcHdl* handle, uint32_t processId, uint32_t areaNumber,
                  uint32_t* sizeOut);
// Drops a link. The area ends when no living process has it linked.
uint16_t dsysSpcUnlink(strDsysSpcHdl* handle, void* base);
// Drops a link and removes the area's name: nobody links it any more, and
// processes that have it linked keep their memory until they unlink.
uint16_t dsysSpcDelete(strDsysSpcHdl* handle, void* base);

// ---------------------------------------------------------------------------
// Message queues

// The caller's 32-byte record of one queue.
typedef struct strDsysMsgQ {
    uint32_t dsysMsgQPriv[8];
} strDsysMsgQ;

// Time-out that waits without end.
#define DSYS_WAIT_FOREVER 0xFFFFFFFFu

// Creates queue (own key, peer key, role) holding at most `msgCount`
// messages of at most `msgSize` bytes. Fails when a living process already
// has a queue of that name.
uint16_t dsysMsgQCreate(strDsysMsgQ* queue, uint32_t ownKey, uint32_t peerKey, uint32_t role,
                        uint32_t msgCount, uint32_t msgSize);
// Opens the queue another process created under (key, peer key, role); a
// server queue has peer key 0.
uint16_t dsysMsgQOpen(strDsysMsgQ* queue, uint32_t key, uint32_t peerKey, uint32_t role);
// Sends one message. A queue that holds its count of unread messages, or
// that nobody has opened, is waited on for `timeoutMs` (0: no wait), then
// the send fails with DSYS_ERR_QUEUE_SEND_TIMEOUT. A message longer than the
// queue's message size is refused. `flags` is 0.
uint16_t dsysMsgQSend(strDsysMsgQ* queue, const void* data, uint32_t length, uint32_t timeoutMs,
                      uint32_t flags);
// Receives one message into `buffer`: the number of bytes received, at most
// `size` (a longer message is cut to `size`), or 0xFFFFFFFF on failure:
// nothing came within `timeoutMs` (0: no wait), or the peer is gone.
uint32_t dsysMsgQReceive(strDsysMsgQ* queue, void* buffer, uint32_t size, uint32_t timeoutMs);
// Closes the caller's use of the queue; closing a queue one created removes it.
uint16_t dsysMsgQClose(strDsysMsgQ* queue);
// Removes a queue one created (an opened one is only closed).
uint16_t dsysMsgQDelete(strDsysMsgQ* queue);

// ---------------------------------------------------------------------------
// Settings

// Kinds of dsysArgGet: 2 and 3 unsigned (and signed) 32-bit, 4 signed 16-bit
// clamped to -32768..32767, 5 unsigned 16-bit clamped to 65535; 1 a text:
// value number `field` (from 0) of the comma-separated values of the key,
// blanks around it dropped (field 0xFFFFFFFF: the whole value), cut to
// `outSize` - 1 characters (`outSize` is required), empty when the key or
// that value is missing.
enum {
    DSYS_ARG_TEXT = 1,
    DSYS_ARG_U32 = 2,
    DSYS_ARG_I32 = 3,
    DSYS_ARG_I16 = 4,
    DSYS_ARG_U16 = 5,
};

// An ini reader: writes the value of `key` in `section`, or `def` when the
// file, section or key is missing or not a number, to `out` (`outSize` 0:
// the natural size of the kind; a smaller size than that is refused). 0, or
// 0xFFFF for an unknown kind or a missing output.
typedef uint16_t (*dsysArgReader)(uint32_t kind, const char* section, const char* key, void* out,
                                  uint32_t outSize, uint32_t def, uint32_t field);
// The reader over the settings file of the installation (see above).
uint16_t dsysArgGet(uint32_t kind, const char* section, const char* key, void* out,
                    uint32_t outSize, uint32_t def, uint32_t field);

// ---------------------------------------------------------------------------
// Process, time

uint32_t dsysNotifPidSelf(void);

// The time record: its first word counts milliseconds (a wrapping monotonic
// counter), the second holds the seconds of the calendar time.
typedef struct strDsysTime {
    uint32_t dsysTimeMs;
    uint32_t dsysTimeSec;
} strDsysTime;
uint16_t dsysTimeRead(strDsysTime* time);
// The calendar time of day in UTC: seconds since 1970 and the milliseconds
// of the second.
typedef struct strDsysTimeGmt {
    uint32_t dsysGmtSec;
    uint32_t dsysGmtMs;
} strDsysTimeGmt;
uint16_t dsysTimeGmtRead(strDsysTimeGmt* time);
uint16_t dsysTimeWait(uint32_t milliseconds);

// Notification routines. Linux has no notification signal: receivers poll
// their queues. The routine is recorded and can be asked for, never run by
// the layer.
typedef void (*dsysNotifRoutine)(uint32_t signal);
typedef struct strDsysNotifHdl {
    uint32_t dsysNotifPriv[2];
} strDsysNotifHdl;
uint16_t dsysNotifHdlInstall(strDsysNotifHdl* handle, dsysNotifRoutine routine, uint32_t signal);
uint16_t dsysNotifHdlUninstall(strDsysNotifHdl* handle);
// The routine installed under the handle (NULL when none).
dsysNotifRoutine dsysNotifHdlRoutine(const strDsysNotifHdl* handle);

// ---------------------------------------------------------------------------
// Files

// Paths of the layer (a text of the calling thread, valid until its next
// call; NULL on failure):
//   (0, 0, 1): the data folder of the local targets, ending in "/";
//   (resource number, 1, 5): the symbols file of that resource,
//       "<data folder>Resource<number>_SymbolsTarget.xtc".
const char* dsysPathNameGet(uint32_t number, uint32_t kind, uint32_t what);

// A file opened for reading.
typedef struct strDsysDsa {
    void* dsysDsaFile;
} strDsysDsa;
// Non-zero when the file is open, 0 when it cannot be.
uint16_t dsysDsaOpen(strDsysDsa* handle, const char* path);
// The next byte in `c`: 0, or non-zero at the end of the file.
uint16_t dsysDsaCharGet(strDsysDsa* handle, char* c);
// Up to `count` bytes: how many were read, or 0xFFFFFFFF on failure.
uint32_t dsysDsaRead(strDsysDsa* handle, void* buffer, uint32_t count);
uint16_t dsysDsaRewind(strDsysDsa* handle);
uint16_t dsysDsaClose(strDsysDsa* handle);

// The text of error number `code` from message file `file` (a plain name,
// looked up in the message folder) into `buffer` of at least
// DSYS_MSG_TEXT_SIZE bytes. Lines of the file read "0x20000530=text"; "#"
// starts a comment line. Not found: 0xFFFF and "Error 0x........" in the
// buffer. `kind` is accepted and not used.
#define DSYS_MSG_TEXT_SIZE 256
uint16_t dsysFileMsgGet(uint32_t kind, const char* file, uint32_t code, char* buffer);

// The 8-byte form of a password sent to targets: HMAC-SHA-256 keyed with the
// installation key (vmosys::PasswordKey), cut to 8 bytes. A password longer
// than DSYS_PASSWORD_MAX characters is refused, never cut; without a key
// (its file cannot be made or is not the user's alone) the form fails with
// DSYS_ERR_FILE. The form is the same at every call: it is what travels
// (requests 121 and 122) and what a target keeps.
#define DSYS_PASSWORD_MAX 8
uint16_t dsysEncryptPassword8(const char* password, uint8_t out[8]);

// ---------------------------------------------------------------------------
// Texts and memory (texts are NUL-terminated)

uint16_t dsysStrLen(const char* s);
char* dsysStrCpy(char* dst, const char* src);
// Copies at most `n` characters and always terminates (dst holds n + 1).
char* dsysStrNCpy(char* dst, const char* src, uint32_t n);
// Copies and gives the end of the copy (its terminator).
char* dsysStrPCpy(char* dst, const char* src);
char* dsysStrCat(char* dst, const char* src);
// 0 when equal, else the sign of the first difference.
int32_t dsysStrCmp(const char* a, const char* b);
// 0 when `a` and `b` are equal, case ignored, up to the first `stop`
// character of either (or the end; stop 0 compares to the end).
int32_t dsysStrILeftCmp(const char* a, const char* b, char stop);
// The leading number of a text ("0x" selects hexadecimal); 0 when none.
uint32_t dsysStrToUint32(const char* s);
uint64_t dsysStrToUint64(const char* s);
// Writes a decimal text; gives `dst`.
char* dsysInt32ToStr(int32_t value, char* dst);
void* dsysMemCpy(void* dst, const void* src, uint32_t n);
void* dsysMemSet(void* dst, uint8_t value, uint32_t n);
void* dsysMemReset(void* dst, uint32_t n);

}  // extern "C"

// Error numbers of this layer.
inline constexpr uint32_t DSYS_ERR_ARGUMENT = 0x20000010;    // missing or bad argument
inline constexpr uint32_t DSYS_ERR_HOST = 0x20000011;        // the host refused a service
inline constexpr uint32_t DSYS_ERR_SPC_EXISTS = 0x20000020;  // an area of that key is in use
inline constexpr uint32_t DSYS_ERR_SPC_NONE = 0x20000021;    // no area of that key
inline constexpr uint32_t DSYS_ERR_SPC_FOREIGN =
    0x20000022;                                            // area of another user or open to others
inline constexpr uint32_t DSYS_ERR_SPC_FULL = 0x20000023;  // too many processes link the area
inline constexpr uint32_t DSYS_ERR_SPC_HANDLE = 0x20000024;    // not a linked area
inline constexpr uint32_t DSYS_ERR_QUEUE_EXISTS = 0x20000030;  // a live queue of that name exists
inline constexpr uint32_t DSYS_ERR_QUEUE_NONE = 0x20000031;    // no queue of that name
inline constexpr uint32_t DSYS_ERR_QUEUE_HANDLE = 0x20000032;  // not an open queue record
inline constexpr uint32_t DSYS_ERR_QUEUE_TOO_LONG =
    0x20000033;  // message longer than the queue's size
inline constexpr uint32_t DSYS_ERR_QUEUE_EMPTY = 0x20000034;      // nothing received in time
inline constexpr uint32_t DSYS_ERR_QUEUE_PEER_GONE = 0x20000035;  // the other side closed or died
inline constexpr uint32_t DSYS_ERR_QUEUE_PEER = 0x20000036;       // the other side is another user
inline constexpr uint32_t DSYS_ERR_QUEUE_SEND_TIMEOUT = 0x20000039;  // a queue send timed out
inline constexpr uint32_t DSYS_ERR_FILE = 0x20000040;               // file cannot be opened or read
inline constexpr uint32_t DSYS_ERR_MSG_NONE = 0x20000041;           // no text for that code
inline constexpr uint32_t DSYS_ERR_PASSWORD_TOO_LONG = 0x20000042;  // password too long
