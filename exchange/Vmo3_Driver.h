// The generation-3 drivers "VMO3_I" (TCP), "VMO3_S" (serial) and "VMO3_W"
// (window datagrams): one implementation over the media of Vmo3_Media.h.
// The connection record is what the driver keeps per connection; the
// generation-3 exchange interface writes its survey flags.
#pragma once

#include <cstdint>

#include "exchange/VmoTGX.h"
#include "exchange/Vmo3_Media.h"

// The drivers' own error numbers.
inline constexpr uint32_t VMO3_ERR_PRC_DATA = 0x20000500;
inline constexpr uint32_t VMO3_ERR_MEDIUM = 0x20000501;
inline constexpr uint32_t VMO3_ERR_READ = 0x20000503;
inline constexpr uint32_t VMO3_ERR_CNX_DATA = 0x20000506;
inline constexpr uint32_t VMO3_ERR_EXCHANGE = 0x20000508;
inline constexpr uint32_t VMO3_ERR_STATE = 0x2000050a;
inline constexpr uint32_t VMO3_ERR_FRAME_ID = 0x2000050b;
inline constexpr uint32_t VMO3_ERR_TYPE = 0x2000050f;
inline constexpr uint32_t VMO3_ERR_INDEX = 0x20000510;
inline constexpr uint32_t VMO3_ERR_START = 0x20000513;
inline constexpr uint32_t VMO3_ERR_STOP = 0x20000514;
inline constexpr uint32_t VMO3_ERR_MODE = 0x2000051a;
inline constexpr uint32_t VMO3_ERR_OPERATION = 0x2000051b;
inline constexpr uint32_t VMO3_ERR_ADDRESS = 0x2000051f;
inline constexpr uint32_t VMO3_ERR_WRITE = 0x20000523;
inline constexpr uint32_t VMO3_ERR_NO_APPL = 0x20000740;
inline constexpr uint32_t VMO3_ERR_BUSY = 0x20000741;

inline constexpr uint16_t VMO3_FRAME_ID_FIRST = 286;
inline constexpr uint16_t VMO3_FRAME_ID_LAST = 511;
inline constexpr uint32_t VMO3_CNX_DATA_SIZE = 2368;
inline constexpr uint32_t VMO3_MAX_ITEMS = 40;

// A medium and its users: the first connection that opens it, and the
// others of the same driver that share it.
struct Vmo3_Shared {
    Vmo3_Port port;
    Vmo3_CFrameReader reader{Vmo3Medium::Tcp};
    uint32_t users = 0;
    bool open = false;
    bool busy = false;
    strTgxCnx* owner = nullptr;
};

// The driver's process data: survey rate, media count, frame-id counter,
// then the media table.
struct Vmo3_Prc {
    uint32_t surveyRate;
    uint32_t mediaCount;
    uint16_t frameCounter;
    uint16_t pad;
    uint32_t pad2;
    Vmo3_Shared* media[1];  // mediaCount entries
};

struct Vmo3_Cnx {
    // Medium parameters.
    char serialPort[17];
    uint32_t baud;
    uint16_t parity;
    uint16_t stopBits;
    uint16_t flow;
    uint16_t tcpPort;
    char host[17];
    char peerClass[17];
    char peerTitle[20];
    char ownClass[17];
    char ownTitle[17];
    Vmo3_Shared* shared;
    // Exchange state.
    uint16_t timeoutMs;
    uint16_t frameId;
    uint32_t applId;
    uint8_t state;
    uint8_t sync;
    uint8_t medium;
    uint8_t station;
    uint8_t firstUser;
    char applName[9];
    uint8_t request[VMO3_FRAME_ROOM];
    uint8_t reply[1024];
    uint32_t replyLength;
    uint8_t itemCount;
    uint8_t sentTypes[VMO3_MAX_ITEMS];
    uint32_t sentAddresses[VMO3_MAX_ITEMS];  // as sent: the area code in the top 4 bits
    uint8_t surveyEnable;
    uint8_t surveyForce;
    // When the survey last asked the application information, or a write
    // went (dsysTimeRead milliseconds); kept for the survey rate.
    uint32_t surveyTime;
    // Asynchronous connections: the notification kind of the pending
    // exchange, and whether a state 4 came from a dialog start.
    uint8_t pendingKind;
    uint8_t fromStart;
    // An asynchronous read kept while the survey's request goes first
    // (state 5): its frame, sent when the survey's reply has come.
    uint8_t deferred[VMO3_FRAME_ROOM];
    // An asynchronous write that found the survey pending: its frame and
    // frame id, sent once the read kept there has been told.
    uint8_t keptWrite[VMO3_FRAME_ROOM];
    uint16_t keptWriteId;
    uint8_t writeKept;
    // A continuation frame has been asked for and its reply is still to
    // come (the reply's payload so far is in reply).
    uint8_t awaitingMore;
};
static_assert(sizeof(Vmo3_Cnx) <= VMO3_CNX_DATA_SIZE, "the connection record fits its block");

extern "C" {
// Registers "VMO3_I", then "VMO3_S", then "VMO3_W", each only when the one
// before it registered.
int16_t tgxVmo3Register(strTgxCtx* ctx);

// The window mailbox array of a process that hosts window media.
typedef struct strTgxMboxSlot {
    char className[16];
    char title[16];
    uint32_t window;  // 0: free
    uint8_t full;
    uint8_t message[256];
    uint8_t pad[3];
} strTgxMboxSlot;
static_assert(sizeof(strTgxMboxSlot) == 296, "a mailbox slot is 296 bytes");

strTgxMboxSlot* VMO3_tgxSetWmMailboxArray(strTgxMboxSlot* slots, uint32_t count);
// The window number of the slot that serves the peer (class, title): the
// slot already registered for it, else the first free one; 0 when no array
// is installed, UINT32_MAX when every slot is taken.
uint32_t VMO3_tgxWndMsgMboxRegister(const char* peerClass, const char* peerTitle);
// Frees the slot of a window.
void VMO3_tgxWndMsgMboxFree(uint32_t window);
// Takes a 256-byte message for the slot of `window`: 0, or -1 when the slot
// is full or there is none.
int32_t VMO3_tgxWndMsgMboxPutMsg(uint32_t window, const uint8_t* message);
// The message of a window's slot: 1 and the slot emptied, 0 when empty or
// there is none.
int32_t VMO3_tgxWndMsgMboxTake(uint32_t window, uint8_t* message);
}

// The next frame id of a counter (286 ... 511, 286); `wanted` non-zero asks
// for that id. -1 for a refused one.
int32_t Vmo3FrameId(uint16_t* counter, uint16_t wanted);
