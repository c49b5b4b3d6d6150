// The error numbers of the exchange layer's context, connection and request
// level: one table, from which the constants and the list of every code are
// made. The drivers' own numbers (0x20000500 to 0x20000523) are named by
// each driver; 0x20000508 is shared by all of them.
#pragma once

#include <cstdint>

// The local message-queue driver "HSD" (0x20000508 and 0x2000051b are the
// table's shared TGX_ERR_NOTIF_STATUS and TGX_ERR_DRV_OPERATION).
#define TGX_HSD_ERROR_TABLE(X)                                                             \
    X(HSD_ERR_PRC_DATA, 0x20000500, "process data too small, or SndSz/RcvSz below 24")     \
    X(HSD_ERR_NO_VALUE, 0x20000503, "no mapped area, or a read reply with no value")       \
    X(HSD_ERR_CFG_RECORD, 0x20000505, "configure record missing or too short")             \
    X(HSD_ERR_CNX_DATA, 0x20000506, "per-connection data too small")                       \
    X(HSD_ERR_KIND, 0x20000509, "message of an unexpected kind")                           \
    X(HSD_ERR_TOO_LONG, 0x2000050a, "request does not fit in the send buffer")             \
    X(HSD_ERR_NOTIF_ID, 0x2000050b, "notification id out of range or not the current one") \
    X(HSD_ERR_RESULT, 0x2000050c, "nonzero result byte in a read or write reply")          \
    X(HSD_ERR_HEADROOM, 0x2000050e, "headroom below 2 bytes")                              \
    X(HSD_ERR_TYPE, 0x2000050f, "type code outside the table")                             \
    X(HSD_ERR_INDEX, 0x20000510, "value index past the last value of the reply")           \
    X(HSD_ERR_DLG_STARTED, 0x20000511, "dialog already started")                           \
    X(HSD_ERR_NO_DLG_TO_STOP, 0x20000512, "no dialog to stop")                             \
    X(HSD_ERR_START, 0x20000513, "dialog start refused or its answer lost")                \
    X(HSD_ERR_STOP, 0x20000514, "dialog stop refused or its answer lost")                  \
    X(HSD_ERR_NO_START_PENDING, 0x20000515, "no dialog start pending")                     \
    X(HSD_ERR_NO_STOP_PENDING, 0x20000516, "no dialog stop pending")                       \
    X(HSD_ERR_NO_DLG, 0x20000518, "no dialog with the target")                             \
    X(HSD_ERR_OTHER_VAR, 0x20000519, "reply value for another variable than the record's") \
    X(HSD_ERR_MODE, 0x2000051a, "mode not allowed")                                        \
    X(HSD_ERR_BUFFER, 0x2000051c, "value buffer too small")                                \
    X(HSD_ERR_SEND_FULL, 0x20000520, "send queue full (send timed out)")

#define TGX_ERROR_TABLE(X)                                                                       \
    X(TGX_ERR_PACKET_CODE, 0x20000000, "request code not a packet code, or no such walk order")  \
    X(TGX_ERR_NOTIF_STATUS, 0x20000508, "the notification or reply carries an error status")     \
    X(TGX_ERR_DRV_OPERATION, 0x2000051b, "the driver entry has no such operation")               \
    TGX_HSD_ERROR_TABLE(X)                                                                       \
    X(TGX_ERR_CTX, 0x20000530, "context not set up")                                             \
    X(TGX_ERR_CTX_USERS, 0x20000531, "context already has 255 users")                            \
    X(TGX_ERR_CTX_FOREIGN, 0x20000532, "the context's areas belong to another process")          \
    X(TGX_ERR_INIT_DONE, 0x20000533, "first initialisation done, every driver started")          \
    X(TGX_ERR_DRV_NAME, 0x20000534, "driver name empty or too long")                             \
    X(TGX_ERR_DRV_DESC, 0x20000535, "driver descriptor incomplete")                              \
    X(TGX_ERR_DRV_FULL, 0x20000536, "driver table full")                                         \
    X(TGX_ERR_INIT_DRV_FAILED, 0x20000537, "first initialisation done, a driver is disabled")    \
    X(TGX_ERR_CNX, 0x20000538, "connection invalid: NULL, not open, or without driver")          \
    X(TGX_ERR_CNX_FULL, 0x20000539, "no free connection slot")                                   \
    X(TGX_ERR_NO_DRIVER, 0x2000053a, "no enabled driver of that name")                           \
    X(TGX_ERR_TOO_LONG, 0x2000053b, "request too long for the send buffer")                      \
    X(TGX_ERR_DATA_KIND, 0x2000053c, "data kind of a read or write does not match the driver's") \
    X(TGX_ERR_ARGUMENT, 0x2000053d, "missing argument (no address, no record)")                  \
    X(TGX_ERR_NOTIF_KIND, 0x2000053e, "notification of the wrong kind for this decoder")         \
    X(TGX_ERR_TARGET_STATUS, 0x2000053f, "the target answered with a nonzero status byte")       \
    X(TGX_ERR_NO_SYMBOLS, 0x20000540, "no symbol table loaded on the connection")             \
    X(DSYM_ERR_TOO_DEEP, 0x20000541, "element nesting deeper than 31 levels")                     \
    X(DSYM_ERR_VAR_NOT_FOUND, 0x20000542, "variable not found")                                    \
    X(DSYM_ERR_TYPE_NOT_FOUND, 0x20000543, "type, field or element not found, index out of bounds") \
    X(DSYM_ERR_RES_NUMBER, 0x20000544, "resource number differs from the expected record's")      \
    X(DSYM_ERR_CHECKSUM, 0x20000545, "resource check sum differs")                                \
    X(DSYM_ERR_RES_NAME, 0x20000546, "resource name differs")                                     \
    X(DSYM_ERR_NO_MORE, 0x20000547, "no more variables, or the walk stopped by its callback")     \
    X(DSYM_ERR_NO_END, 0x20000548, "symbols file ended before its END section")                   \
    X(DSYM_ERR_LOADED, 0x20000549, "a symbol table is already loaded on the connection")          \
    X(DSYM_ERR_INCOMPLETE, 0x2000054a, "symbol table found but not completely loaded")            \
    X(DSYM_ERR_MARKER, 0x2000054b, "symbol table found with another load marker version")         \
    X(DSYM_ERR_NO_DEVICE, 0x2000054c, "no device of that number, or letter or channel not fitting") \
    X(DSYM_ERR_BAD_DIRECT, 0x2000054d, "malformed direct address")                                \
    X(DSYM_ERR_FILE, 0x2000054e, "symbols file cannot be opened, or a line or name too long")

#define TGX_ERROR_CONSTANT(name, code, meaning) inline constexpr uint32_t name = code;
TGX_ERROR_TABLE(TGX_ERROR_CONSTANT)
#undef TGX_ERROR_CONSTANT

// Every code of the table, in table order.
inline constexpr uint32_t kTgxErrorCodes[] = {
#define TGX_ERROR_CODE(name, code, meaning) code,
    TGX_ERROR_TABLE(TGX_ERROR_CODE)
#undef TGX_ERROR_CODE
};

// Errors of the requests and their replies.
#define TGX_REQ_ERROR_TABLE(X)                                             \
    X(TGX_ERR_TYPE_CODE, 0x2000050f, "variable type code outside 1 to 15") \
    X(TGX_ERR_REPLY_MALFORMED, 0x20000560, "the reply is shorter than what it announces")

#define TGX_ERROR_CONSTANT(name, code, meaning) inline constexpr uint32_t name = code;
TGX_REQ_ERROR_TABLE(TGX_ERROR_CONSTANT)
#undef TGX_ERROR_CONSTANT

inline constexpr uint32_t kTgxReqErrorCodes[] = {
#define TGX_ERROR_CODE(name, code, meaning) code,
    TGX_REQ_ERROR_TABLE(TGX_ERROR_CODE)
#undef TGX_ERROR_CODE
};

// Etcp: the TCP/IP driver's numbers (the serial driver uses them too).
#define TGX_ETCP_ERROR_TABLE(X)                                                            \
    X(ETCP_ERR_STATE_UNKNOWN, 0x20000000, "connection record in an unknown state")         \
    X(ETCP_ERR_VALUE_CODEC, 0x20000432, "value cannot be encoded or decoded")              \
    X(ETCP_ERR_SERVER_SILENT, 0x20000440, "no reply from the communication server")        \
    X(ETCP_ERR_SERVER_REFUSED, 0x20000441, "the communication server refused the link")    \
    X(ETCP_ERR_TARGET_REFUSED, 0x20000442, "the target refuses the connection: nothing listens at its address") \
    X(ETCP_ERR_TARGET_SILENT, 0x20000443, "the target does not answer at its address")     \
    X(ETCP_ERR_PRC_SIZE, 0x20000500, "process data too small, or argument too short")      \
    X(ETCP_ERR_NOT_CONNECT, 0x20000501, "first use of the driver is not a connect")        \
    X(ETCP_ERR_LINK_OPEN, 0x20000504, "configuration refused while the link is open")      \
    X(ETCP_ERR_CFG_MISSING, 0x20000505, "configuration value missing")                     \
    X(ETCP_ERR_TIMEOUT, 0x20000507, "no reply frame from the target in time")              \
    X(ETCP_ERR_UNEXPECTED, 0x20000508, "frame of an unexpected kind, or error notification") \
    X(ETCP_ERR_WRONG_KIND, 0x20000509, "reply or notification of the wrong kind")          \
    X(ETCP_ERR_TOO_LONG, 0x2000050a, "frame too long for its buffer")                      \
    X(ETCP_ERR_FRAME_ID, 0x2000050b, "frame id is not the connection's current one")       \
    X(ETCP_ERR_HEADROOM, 0x2000050e, "transact headroom too small")                        \
    X(ETCP_ERR_TYPE_SIZE, 0x2000050f, "unknown variable type code")                        \
    X(ETCP_ERR_DLG_OPEN, 0x20000511, "dialog already open")                                \
    X(ETCP_ERR_START, 0x20000513, "dialog start failed")                                   \
    X(ETCP_ERR_STOP, 0x20000514, "dialog stop failed")                                     \
    X(ETCP_ERR_STATE, 0x20000518, "connection not in the state the operation needs")       \
    X(ETCP_ERR_ITEMS, 0x20000519, "reply items do not match the request")                  \
    X(ETCP_ERR_MODE, 0x2000051a, "connection mode not supported")                          \
    X(ETCP_ERR_OPERATION, 0x2000051b, "operation not supported")                           \
    X(ETCP_ERR_DUPLICATE, 0x2000051d, "connection to this target already exists")          \
    X(ETCP_ERR_NAME, 0x2000051f, "target name missing")                                    \
    X(ETCP_ERR_NO_RECORD, 0x20000521, "no connection record free for the target")          \
    X(ETCP_ERR_PID, 0x20000522, "process id 4094 cannot use the driver")                   \
    X(ETCP_ERR_VALUE_SIZE, 0x2000053b, "value larger than the caller's buffer")            \
    X(ETCP_ERR_INDEX, 0x2000053d, "index beyond the reply's item count")

#define TGX_ETCP_ERROR_CONSTANT(name, code, meaning) inline constexpr uint32_t name = code;
TGX_ETCP_ERROR_TABLE(TGX_ETCP_ERROR_CONSTANT)
#undef TGX_ETCP_ERROR_CONSTANT

// VMORSI: the serial driver has no numbers of its own beyond the Etcp ones.
