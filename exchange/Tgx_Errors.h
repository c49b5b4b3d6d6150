// The error numbers of the exchange layer's context, connection and request
// level: one table, from which the constants and the list of every code are
// made. The drivers' own numbers (0x20000500 to 0x20000523) are named by
// each driver; 0x20000508 is shared by all of them.
#pragma once

#include <cstdint>

#define TGX_ERROR_TABLE(X)                                                                       \
    X(TGX_ERR_PACKET_CODE, 0x20000000, "request code not a packet code, or no such walk order")  \
    X(TGX_ERR_NOTIF_STATUS, 0x20000508, "the notification or reply carries an error status")     \
    X(TGX_ERR_DRV_OPERATION, 0x2000051b, "the driver entry has no such operation")               \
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
