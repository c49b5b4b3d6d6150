// The exchange layer: plain exported functions through which a process
// talks to controller targets. A process sets up one context per user
// (tgxInit), opens connections through drivers (tgxConnect), sends requests
// and drains notifications through its callback (tgxCallbackActiv), and ends
// with tgxExit. The layer owns no thread and takes no lock: one context is
// used by one thread at a time.
//
// Results are 16-bit: 0 for success, -1 on failure with the calling thread's
// error number set (dsysFctErrnoGet; the codes are in Tgx_Errors.h), unless
// a comment says otherwise. Functions that give a handle give NULL on
// failure.
#pragma once

#include <cstdint>

#include "exchange/Tgx_Errors.h"
#include "platform/VmoSys/VmoSys.h"

extern "C" {

struct strTgxCnx;
struct strTgxCtx;

// The ini reader given to tgxInit: (kind, section, key, out, out size,
// default, 0), as dsysArgGet.
typedef dsysArgReader tgxArgReader;

// The caller's notification routine: (connection, notification id, kind,
// user value given to tgxInit).
typedef void (*tgxNotifCallback)(struct strTgxCnx* cnx, uint16_t notifId, uint16_t kind,
                                 uint32_t user);

// ---------------------------------------------------------------------------
// Driver entries (each gives 0xFFFF for a failure, with the error number set)

typedef uint16_t (*tgxDrvConfigureEntry)(struct strTgxCtx* ctx, const char* drvText,
                                         uint16_t processId, void* prcData, uint32_t prcDataSize,
                                         void* arg, uint32_t argLen, uint32_t operation);
typedef uint16_t (*tgxDrvExitEntry)(void* prcData, uint32_t prcDataSize);
typedef uint16_t (*tgxDrvConnectEntry)(uint32_t operation, const char* address,
                                       struct strTgxCnx* cnx, void* arg2, uint32_t arg3);
typedef uint16_t (*tgxDrvControlEntry)(uint32_t operation, struct strTgxCnx* cnx, uint32_t arg,
                                       uint32_t unused1, uint32_t unused2, void* out);
typedef uint16_t (*tgxDrvReadEntry)(uint32_t operation, struct strTgxCnx* cnx, uint16_t notifId,
                                    void* list, uint32_t countOrIndex, void* dst, uint32_t unused,
                                    void* out);
typedef uint16_t (*tgxDrvWriteEntry)(uint32_t operation, struct strTgxCnx* cnx, uint16_t notifId,
                                     void* list, uint32_t count, void* unused1, uint32_t unused2,
                                     void* out);
typedef uint16_t (*tgxDrvTransactEntry)(struct strTgxCnx* cnx, uint16_t notifId, uint8_t* request,
                                        uint32_t length, uint32_t headroom, uint8_t** reply,
                                        uint32_t* replyLength);

// What a driver gives at registration.
typedef struct strTgxDrvDesc {
    tgxDrvConfigureEntry configure;
    tgxDrvExitEntry exit;
    tgxDrvConnectEntry connect;
    tgxDrvControlEntry control;
    tgxDrvReadEntry read;
    tgxDrvWriteEntry write;
    tgxDrvTransactEntry transact;
    uint32_t prcDataSize;  // process data, as declared
    uint32_t cnxDataSize;  // per-connection data, as declared
    uint32_t dataKind;
} strTgxDrvDesc;

// A registered driver (driver table, area 9).
typedef struct strTgxDrv {
    char name[32];  // first byte 0: disabled
    tgxDrvConfigureEntry configure;
    tgxDrvExitEntry exit;
    tgxDrvConnectEntry connect;
    tgxDrvControlEntry control;
    tgxDrvReadEntry read;
    tgxDrvWriteEntry write;
    tgxDrvTransactEntry transact;
    uint32_t prcDataSize;
    uint32_t cnxDataSize;
    uint32_t dataKind;
    void* prcData;              // in the process area
    uint32_t prcDataRound;      // prcDataSize rounded up to 8
    struct strTgxCnx* cnxList;  // open connections, newest first
} strTgxDrv;

// Header of the driver table (area 9); the records follow it.
typedef struct strTgxDrvTbl {
    uint32_t drvCapacity;  // DrvNbr
    uint32_t drvCount;
    uint32_t cnxCapacity;  // CnxNbr
    uint32_t cnxDataSize;  // largest per-connection size, rounded up to 8
    tgxArgReader reader;
    uint8_t users;
    uint32_t creatorPid;
    strTgxDrv* firstDrv;
} strTgxDrvTbl;

// Header of the process area (area 10).
typedef struct strTgxPrc {
    uint32_t cnxOpen;
    uint8_t* sndBuf;
    uint32_t sndSz;
    uint32_t rcvSz;
    uint16_t processId;
    tgxNotifCallback callback;
    uint32_t user;
    strTgxDrvTbl* drvTbl;
    struct strTgxCnx* firstCnx;
} strTgxPrc;

// A connection slot: the connection handle.
typedef struct strTgxCnx {
    uint16_t tgtNbr;
    uint16_t processId;
    uint32_t mode;
    uint32_t timeOut;
    struct strTgxCnx* self;
    void* cnxData;
    uint32_t cnxDataSize;
    void* drvData;  // the driver's process data
    uint32_t drvDataSize;
    strTgxDrv* drv;  // NULL: no driver
    uint8_t open;
    uint8_t* sndBuf;
    uint32_t sndSz;
    // The notification being dispatched (valid while the callback runs).
    uint8_t* ntfData;
    uint32_t ntfLength;
    uint16_t ntfId;
    uint8_t ntfStatus;
    uint32_t ntfErrno;
    void* symBase;  // symbol table loaded on the connection
    strDsysSpcHdl symHdl;
    strTgxPrc* prc;
    struct strTgxCnx* next;  // next connection of the same driver
} strTgxCnx;

// The caller's context record, zeroed before tgxInit.
typedef struct strTgxCtx {
    strDsysSpcHdl drvHdl;
    void* drvBase;
    strDsysSpcHdl prcHdl;
    void* prcBase;
} strTgxCtx;

// Address given to tgxConnect.
typedef struct strTgxAddress {
    uint16_t tgtNbr;
    const char* text;  // driver name, "\", the driver's address; NULL: slot without driver
    uint32_t mode;
    uint32_t timeOut;  // ms
} strTgxAddress;

// A pending notification, given by a driver's control operation 18.
typedef struct strTgxNotif {
    uint16_t id;  // 0: none pending
    uint8_t kind;
    uint8_t status;
    uint8_t* data;
    uint32_t length;
} strTgxNotif;

// Notification kinds.
enum {
    TGX_NTF_READ = 1,
    TGX_NTF_WRITE = 2,
    TGX_NTF_UNSO = 3,
    TGX_NTF_START_DLG = 4,
    TGX_NTF_STOP_DLG = 5,
    TGX_NTF_REPLY = 11,
};

// Driver control operations.
enum {
    TGX_CTL_NEXT_ID = 11,
    TGX_CTL_START_DLG = 12,
    TGX_CTL_STOP_DLG = 13,
    TGX_CTL_START_DLG_RC = 14,
    TGX_CTL_STOP_DLG_RC = 15,
    TGX_CTL_RC = 16,
    TGX_CTL_DLG_ENDED = 17,
    TGX_CTL_NEXT_NOTIF = 18,
    TGX_CTL_MIB_SET = 19,
    TGX_CTL_MIB_RESET = 20,
};

// Connect operations and the configure operation of start-up.
enum { TGX_CNX_OPEN = 1, TGX_CNX_CLOSE = 2 };
enum { TGX_CFG_INIT = 1 };

// Room the layer leaves in front of a request for the driver's header.
#define TGX_HEADROOM 16

// ---------------------------------------------------------------------------
// Context and drivers

int16_t tgxInit(strTgxCtx* ctx, uint16_t processId, tgxNotifCallback callback, uint32_t user,
                tgxArgReader reader);
int16_t tgxExit(strTgxCtx* ctx);
// The configure entry's result of the enabled driver whose name equals
// `drvText` up to its first backslash, case ignored.
int16_t tgxDrvConfigure(strTgxCtx* ctx, const char* drvText, void* arg, uint32_t argLen,
                        uint32_t operation);
// The text of an error number (buffer of DSYS_MSG_TEXT_SIZE bytes).
uint16_t tgxXRCMsgGet(uint32_t kind, uint32_t code, char* buffer);

// ---------------------------------------------------------------------------
// Connections and notifications

strTgxCnx* tgxConnect(strTgxCtx* ctx, const strTgxAddress* address, void* arg2, uint32_t arg3);
int16_t tgxDisconnect(strTgxCnx* cnx);
int16_t tgxStartDialog(strTgxCnx* cnx, uint16_t notifId);
int16_t tgxStopDialog(strTgxCnx* cnx, uint16_t notifId);
int16_t tgxOnNotifStrtDlgRc(strTgxCnx* cnx);
int16_t tgxOnNotifStpDlgRc(strTgxCnx* cnx);
int16_t tgxNxtNotifIdGet(strTgxCnx* cnx);
// Drains the pending notifications of one connection, or of every open one
// (cnx NULL), through the callback. No result.
void tgxCallbackActiv(strTgxCtx* ctx, strTgxCnx* cnx);
int16_t tgxOnNotifRC(strTgxCnx* cnx, uint16_t kind);
int16_t tgxOnNotifUnsoArg(strTgxCnx* cnx, uint16_t kind, uint32_t* out);
int16_t tgxOnNotifMsgProc(strTgxCnx* cnx, uint16_t kind, uint8_t** data, uint32_t* length);
int16_t tgxMsgProcInfo(strTgxCnx* cnx, uint8_t** request, uint32_t* capacity, uint8_t* headroom,
                       tgxDrvTransactEntry* transact);
int16_t tgxMsgProc(strTgxCnx* cnx, uint16_t notifId, const uint8_t* request, uint32_t length,
                   uint8_t** reply, uint32_t* replyLength);
strTgxCnx* vgxDrvCnxGetFirst(strTgxCnx* cnx);
strTgxCnx* vgxDrvCnxGetNext(strTgxCnx* cnx);
strTgxCnx* vgxCnxInfoGet(strTgxCnx* cnx);

}  // extern "C"
