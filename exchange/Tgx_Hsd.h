// "HSD", the driver for targets on the same computer (simulators and local
// kernels): two message queues of the system layer per connection, and the
// target's memory areas for reading variables directly.
//
// Every message travels in host order. What the driver sends the target:
// - on the target's server queue (key: target number, role 1) the 24-byte
//   dialog message that starts (kind 4) or stops (kind 5) the dialog;
// - on the connection's send queue (own key process id, peer key target
//   number) requests [id, 11, request...], reads [id, 1, ...] and writes
//   [id, 2, ...].
// Everything the target sends comes on the connection's receive queue as
// [u8 id, u8 kind, u8 status, data...].
//
// The read entry (operation, connection, id, list, count or index,
// destination, destination size, out): 3 reads the list's variables (out:
// 0 when done in place, the id when the reply comes as a notification);
// over the read reply at hand, 4 gives the value count (also in the out
// word), 5 the size of value `index` in the out word (its type code in the
// destination byte), 6 its
// VA (out word), 7 copies it to the destination when the destination size
// holds it, 8 decodes the whole reply into the list. The write entry (9,
// connection, id, list, count, 0, 0, out): out 0 or the negated result
// byte when done in place, the id otherwise.
#pragma once

#include <cstdint>

#include "exchange/Tgx_Driver.h"
#include "exchange/VmoTGX.h"

namespace tgx_hsd {

inline constexpr char kName[] = "HSD";
inline constexpr uint32_t kCnxDataSize = 100;  // declared per-connection size
inline constexpr uint32_t kDataKind = TGX_DRV_DATA_KIND;
inline constexpr uint32_t kHeadSize = 48;  // process data ahead of the receive buffer
inline constexpr uint32_t kMinBufferSize = 24;

// Connection mode word.
inline constexpr uint32_t kModeByMessage = 1;
inline constexpr uint32_t kModeMappedSpace = 2;
inline constexpr uint32_t kModeDataArea = 4;
inline constexpr uint32_t kModeReadMask = 7;
inline constexpr uint32_t kModeSync = 8;
inline constexpr uint32_t kModeAsync = 16;

// Message kinds of the queues.
inline constexpr uint8_t kKindRead = 1;
inline constexpr uint8_t kKindWrite = 2;
inline constexpr uint8_t kKindUnso = 3;
inline constexpr uint8_t kKindStart = 4;
inline constexpr uint8_t kKindStop = 5;
inline constexpr uint8_t kKindRequest = 11;
// The id of the unsolicited message by which a target ends the dialog; a
// target that went away without (its process died) is told the same way.
inline constexpr uint16_t kEndedId = 1;

// Queue roles: the target's server queue, and the two pairs a connection
// uses (synchronous, asynchronous).
inline constexpr uint32_t kRoleServer = 1;
inline constexpr uint8_t kRoleSyncSend = 2;
inline constexpr uint8_t kRoleSyncRcv = 3;
inline constexpr uint8_t kRoleAsyncSend = 4;
inline constexpr uint8_t kRoleAsyncRcv = 5;

// The synchronous flag of the dialog message.
inline constexpr uint8_t kFlagSync = 2;
inline constexpr uint8_t kFlagAsync = 1;

inline constexpr uint32_t kDialogMsgSize = 24;
inline constexpr uint32_t kMsgHeadSize = 3;  // id, kind, status
// Status given to a message that fills the whole receive buffer (it may
// have been cut).
inline constexpr uint8_t kStatusFull = 7;
// Memory area 2 of a target number: the target's data area.
inline constexpr uint32_t kDataArea = 2;

// Dialog states of a connection.
enum DialogState : uint8_t {
    kDlgNone = 0,
    kDlgStartSent = 1,
    kDlgOn = 2,
    kDlgStopSent = 3,
    kDlgLost = 4,
};

// The record of control operation 19.
struct MibSpcRecord {
    uint16_t result;  // out: 0, or 0xFFFF
    uint16_t space;
    uint32_t value1;
    uint32_t value2;
    uint32_t value3;
};

}  // namespace tgx_hsd

extern "C" {
// Registers "HSD" into the context being set up.
int16_t tgxHsdRegister(strTgxCtx* ctx);
}
