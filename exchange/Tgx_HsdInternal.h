// What the parts of the "HSD" driver share: its process data, its
// per-connection data and the message helpers.
#pragma once

#include <cstdint>
#include <cstring>

#include "exchange/Tgx_Hsd.h"
#include "exchange/Tgx_ReqVar.h"
#include "exchange/Tgx_Sym.h"

namespace tgx_hsd {

// Head of the process data; the receive buffer (RcvSz bytes) follows at
// kHeadSize, then the send buffer (SndSz bytes), each rounded up to 8.
struct PrcHead {
    uint32_t timeOut;    // ms, synchronous sends and waits
    uint32_t ntfSignal;  // the target's signal for waiting notifications
    uint8_t priority;
    uint8_t second;  // second dialog byte
    uint16_t reserved;
    uint32_t rcvMaxMsg;
    uint32_t sndMaxMsg;
    uint32_t rcvSz;
    uint32_t sndSz;
    // The message in the receive buffer and the read cursor over its values.
    uint32_t rcvLength;  // bytes received, 0: none
    uint16_t curLeft;    // values after the cursor
    uint16_t curIndex;   // index of the value at the cursor
    uint32_t curOffset;  // its offset in the receive buffer
};
static_assert(sizeof(PrcHead) <= kHeadSize);

uint8_t* RcvBuffer(PrcHead* prc);
uint8_t* SndBuffer(PrcHead* prc);

// Per-connection data; packed to 4 so that it holds in the declared size.
#pragma pack(push, 4)
struct CnxData {
    strDsysMsgQ sndQ;
    strDsysMsgQ rcvQ;
    strDsysSpcHdl spcHdl;
    uint8_t* spcBase;  // the mapped area, NULL: none
    uint16_t nextId;
    uint8_t sndRole;
    uint8_t rcvRole;
    uint8_t sync;  // kFlagSync or kFlagAsync
    uint8_t state;
    uint8_t directWrite;
    uint8_t priority;
    uint8_t second;
    uint8_t reserved[3];
    uint32_t va0;      // offset of VA 0 in the mapped area (wrapping)
    uint32_t spcSize;  // bytes of the mapped area
};
#pragma pack(pop)
static_assert(sizeof(CnxData) <= kCnxDataSize);

inline PrcHead* Prc(strTgxCnx* cnx) { return static_cast<PrcHead*>(cnx->drvData); }
inline CnxData* Data(strTgxCnx* cnx) { return static_cast<CnxData*>(cnx->cnxData); }

// The caller's variable record, as the read and write lists give it.
using VarRecord = strTgxSymInfo;
// The bytes of its value buffer (ulSize of them).
inline uint8_t* ValueBytes(const VarRecord& r) { return static_cast<uint8_t*>(r.pValue); }

// Element size of a type code; 0 for a string (sized per element) and for
// a code outside the table (see KnownType).
inline uint32_t ElementSize(uint8_t type) {
    // A string is sized per element.
    return type == TGX_TYPE_STRING ? 0 : tgx::TypeElementSize(type);
}

// Numbers of the queues' messages (host order), read from any place.
inline uint32_t GetU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline uint16_t GetU16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void PutU16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, sizeof v); }
inline void PutU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

// Sets the error number and gives the entries' failure.
uint16_t Failed(uint32_t code);
inline bool IsFailure(uint16_t status) { return status > 0xFFFE; }

// The id a send uses: `wanted` (1 to 255) or, for 0, the connection's next.
// 0xFFFF with 0x2000050b when out of range.
uint16_t TakeId(CnxData* d, uint32_t wanted);

// One message received into the receive buffer.
struct Message {
    uint8_t id;
    uint8_t kind;
    uint8_t status;
    uint8_t* data;
    uint32_t length;
};

// Receives one message into the receive buffer within `timeOut` ms. False
// with the system layer's error when none came; a message too short for
// its head is dropped and the next one waited for.
bool ReceiveMessage(strTgxCnx* cnx, uint32_t timeOut, Message* m);
// The message in the receive buffer (false when there is none).
bool CurrentMessage(PrcHead* prc, Message* m);

// Sends [id, kind, body] on the send queue within `timeOut` ms; `body` has
// two bytes of room in front of it. A send that timed out is 0x20000520, a
// target that is gone ends the dialog (0x20000518).
uint16_t SendOnQueue(strTgxCnx* cnx, uint8_t id, uint8_t kind, uint8_t* body, uint32_t length,
                     uint32_t timeOut);

// Waits for the message with id `id` on a synchronous connection, handing
// every other one to the dispatcher. 0 with `m` filled; `id` when nothing
// came in time; 0xFFFF when the dialog is gone (0x20000518) or the message
// is not whole.
uint16_t WaitFor(strTgxCnx* cnx, uint8_t id, Message* m);

// The read and write entries (Tgx_HsdVars.cpp).
uint16_t Read(uint32_t operation, strTgxCnx* cnx, uint16_t notifId, void* list,
              uint32_t countOrIndex, void* dst, uint32_t dstSize, void* out);
uint16_t Write(uint32_t operation, strTgxCnx* cnx, uint16_t notifId, void* list, uint32_t count,
               void*, uint32_t, void* out);

// Ends the dialog's link: queues deleted, mapped area released, state 0.
void DropDialog(strTgxCnx* cnx);
void ReleaseArea(CnxData* d);

}  // namespace tgx_hsd
