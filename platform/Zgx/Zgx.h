// The exchange client: keeps one connection per resource on the target
// exchange layer, opens, watches and reopens them with a state machine that
// the caller steps (zgxCycle), and reads and writes variables in planned
// blocks. Its records come from the block pool (ZgxPool.h). Everything runs
// on the caller's thread; completions run inside zgxCycle.
//
// The client reaches the exchange layer through a table of functions that
// the program installs once (zgxPortSet); without one, zgxInit fails as the
// layer's own start-up would. Results are 32-bit: 0 success, 0x10001 to
// 0x10014 the client's own codes, 0x60000 + n a failure n of the layer.
#pragma once

#include <cstdint>

#include "platform/VmoSys/VmoSys.h"
#include "platform/Zgx/ZgxPlan.h"
#include "platform/Zgx/ZgxPool.h"

extern "C" {

// Client codes.
enum : uint32_t {
    ZGX_OK = 0,
    ZGX_ERR_ID_OPEN = 0x10001,
    ZGX_ERR_NO_ROOM_CNX = 0x10002,
    ZGX_ERR_NO_CONF = 0x10003,
    ZGX_ERR_NO_CNX = 0x10004,
    ZGX_ST_CONNECT = 0x10005,
    ZGX_ERR_NULL_REQ = 0x10006,
    ZGX_ERR_NO_ROOM_REQ = 0x10007,
    ZGX_ERR_NO_ROOM_CONF = 0x10008,
    ZGX_ERR_NO_ADDRESS = 0x10009,
    ZGX_ERR_ID_ZERO = 0x1000A,
    ZGX_ERR_NO_ROOM_ITEMS = 0x1000B,
    ZGX_ST_CONNECTED = 0x1000C,
    ZGX_ST_WAIT = 0x1000E,
    ZGX_ST_REMOVE = 0x1000F,
    ZGX_ERR_NO_FUNCTIONS = 0x10010,
    ZGX_ERR_TGX_INIT = 0x10011,
    ZGX_PENDING = 0x10012,
    ZGX_TIMEOUT = 0x10013,
    ZGX_ERR_POOL = 0x10014,
    ZGX_ERR_TGX = 0x60000,
};

// Connection phases (high half of the phase word).
enum : uint32_t {
    ZGX_PH_IDLE = 0x10000,
    ZGX_PH_LINKED = 0x20000,
    ZGX_PH_START_WAIT = 0x30000,
    ZGX_PH_ASK_INFO = 0x40000,
    ZGX_PH_INFO_WAIT = 0x50000,
    ZGX_PH_INFO = 0x60000,
    ZGX_PH_WORKING = 0x70000,
    ZGX_PH_STOP_WAIT = 0x100000,
    ZGX_PH_STOP = 0x200000,
    ZGX_PH_CLOSE = 0x210000,
};

// The resource information kept of a connection.
typedef struct zgxResInfo {
    char name[256];
    uint32_t value;  // the third value of the layer's record
    uint8_t state;   // 1..5, 6 for -1, 0 otherwise
} zgxResInfo;

// The layer's notification function: (connection handle, request number,
// kind in the low byte).
typedef void (*zgxNotifFn)(void* cnx, uint16_t number, uint16_t kind);

// The exchange layer as the client uses it. Each function answers as the
// layer does: 0 done, a positive request number while asynchronous, a
// negative value for a failure with the thread's error number set.
typedef struct zgxPort {
    int16_t (*init)(uint16_t processArg, zgxNotifFn notify, dsysArgReader reader);
    int16_t (*exit)(void);
    int16_t (*drvConfigure)(const char* driver, void* line, uint32_t length, uint32_t operation);
    void* (*connect)(uint16_t id, const char* address, uint32_t mode, uint32_t timeout,
                     const char* options);
    int16_t (*disconnect)(void* cnx);
    int16_t (*startDialog)(void* cnx);
    int16_t (*stopDialog)(void* cnx);
    int16_t (*startDialogResult)(void* cnx);
    int16_t (*stopDialogResult)(void* cnx);
    void (*dispatch)(void);
    int16_t (*notifResult)(void* cnx, uint16_t kind);
    int16_t (*read)(void* cnx, zgxItem* items, uint32_t count);
    int16_t (*write)(void* cnx, zgxItem* items, uint32_t count);
    int16_t (*readValues)(void* cnx, zgxItem* items, uint32_t count);
    int16_t (*resInfo)(void* cnx, uint16_t id, zgxResInfo* out);
    int16_t (*resInfoResult)(void* cnx, zgxResInfo* out);
    int16_t (*crcCheck)(void* cnx, uint32_t checksum);
} zgxPort;

// Installs the exchange layer (process-wide; null removes it).
void zgxPortSet(const zgxPort* port);

// The driver error of a layer that does not offer the resource information.
#define ZGX_TGX_NO_RESINFO 0x2000051Bu

struct zgxCnx;
typedef struct zgxRequest zgxRequest;
typedef void (*zgxReqCallback)(void* argument);

// ---------------------------------------------------------------------------
// Process, configurations, connections

uint32_t zgxInit(uint32_t processArg, zgxPool* pool);
uint32_t zgxExit(void);
uint32_t zgxCycle(void);
uint32_t zgxConfAdd(const char* name, const char* address, const char* options);
uint32_t zgxConfSelect(const char* name);
uint32_t zgxCnxOpen(const char* confName, uint32_t id);
uint32_t zgxCnxClose(uint32_t id);
uint32_t zgxCnxList(uint32_t maximum, uint32_t* ids, uint32_t* written, uint32_t* total);
// The connection's state; phase, resource information (only while
// connected) and time of day of the last attempt when asked for.
uint32_t zgxCnxInfoGet(uint32_t id, uint32_t* phase, zgxResInfo* info, strDsysTimeGmt* time);

// ---------------------------------------------------------------------------
// Requests

// Plans the descriptor's run by the rule of its connection's driver.
uint32_t zgxReqPlan(zgxReqDesc* desc, uint32_t number, zgxPlanStartFn start, int once);
zgxRequest* zgxReadStart(zgxReqDesc* desc, zgxReqCallback callback, void* argument);
zgxRequest* zgxWriteStart(zgxReqDesc* desc, zgxReqCallback callback, void* argument);
zgxRequest* zgxCrcCheckStart(uint32_t id, uint32_t checksum, zgxReqCallback callback,
                             void* argument, uint32_t* error);
uint32_t zgxReqStatus(zgxRequest* request);
void zgxReqFree(zgxRequest* request);

// The settings the client read (request time-out, reconnection period).
uint32_t zgxReqTimeout(void);
uint32_t zgxCnxPeriod(void);

}  // extern "C"
