// "HSD": reading and writing variables, by message or straight from a
// memory area of the target, and the walk over the values of a read reply.
// Every value of a reply is checked to lie inside the received message, and
// every copy to fit its destination, before a byte is moved.
#include <algorithm>
#include <cstring>

#include "exchange/Tgx_HsdInternal.h"

namespace tgx_hsd {

namespace {

constexpr uint8_t kTypeString = 6;
constexpr uint32_t kStringExtra = 3;  // maximum-length byte, length byte, terminator
constexpr uint32_t kValueHead = 9;    // u32 VA, u8 type code, u32 count
constexpr uint32_t kReplyHead = 3;    // result byte, u16 count
constexpr uint32_t kReadTimeOut = 2000;

enum ReadOperation : uint32_t {
    kOpRead = 3,
    kOpCount = 4,
    kOpTypeSize = 5,
    kOpVa = 6,
    kOpCopy = 7,
    kOpDecode = 8,
    kOpWrite = 9,
};

bool KnownType(uint8_t type) { return type == kTypeString || ElementSize(type) != 0; }

// One value as it stands in a message or an area: where its elements are,
// how many bytes they take there, and how many they take in a value
// buffer (strings widen to maximum length + 3 each).
struct Value {
    uint32_t va;
    uint8_t type;
    uint32_t count;
    const uint8_t* bytes;
    uint64_t length;  // bytes in the source
    uint64_t size;    // bytes in a value buffer
};

// Measures `count` elements of `type` at `p`, with `avail` bytes there.
// `packed` strings take their current length + 3 (messages); otherwise
// their maximum length + 3 (value buffers, areas). False when they do not
// hold in `avail` or a string is malformed.
bool Measure(const uint8_t* p, uint64_t avail, uint8_t type, uint32_t count, bool packed,
             Value* v) {
    v->bytes = p;
    if (type != kTypeString) {
        v->length = v->size = uint64_t{count} * ElementSize(type);
        return v->length <= avail;
    }
    v->length = v->size = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (avail - v->length < 2) return false;
        const uint8_t max = p[v->length];
        const uint8_t cur = p[v->length + 1];
        if (cur > max) return false;
        const uint64_t step = (packed ? cur : max) + kStringExtra;
        if (avail - v->length < step) return false;
        v->length += step;
        v->size += max + kStringExtra;
    }
    return true;
}

// Copies a value into a value buffer of `room` bytes: strings element by
// element into their maximum-length slots. False when it does not fit.
bool CopyOut(const Value& v, bool packed, uint8_t* dst, uint64_t room) {
    if (v.size > room) return false;
    if (v.type != kTypeString) {
        if (v.size) std::memcpy(dst, v.bytes, v.size);
        return true;
    }
    const uint8_t* src = v.bytes;
    for (uint32_t i = 0; i < v.count; ++i) {
        const uint8_t max = src[0];
        const uint8_t cur = src[1];
        std::memset(dst, 0, max + kStringExtra);
        std::memcpy(dst, src, cur + 2u);
        src += (packed ? cur : max) + kStringExtra;
        dst += max + kStringExtra;
    }
    return true;
}

// The value at `offset` of the received message's data: 0, or the error
// number (a value that does not hold in the message, an unknown type).
uint32_t ValueAt(const Message& m, uint32_t offset, Value* v) {
    if (offset > m.length || m.length - offset < kValueHead) return HSD_ERR_NO_VALUE;
    const uint8_t* p = m.data + offset;
    v->va = GetU32(p);
    v->type = p[4];
    v->count = GetU32(p + 5);
    if (!KnownType(v->type)) return HSD_ERR_TYPE;
    return Measure(p + kValueHead, m.length - offset - kValueHead, v->type, v->count, true, v)
               ? 0
               : HSD_ERR_NO_VALUE;
}

// The read reply in the receive buffer with its value count: 0, or the
// entry's failure.
uint16_t ReadReply(PrcHead* prc, uint16_t id, Message* m, uint16_t* count) {
    if (!CurrentMessage(prc, m) || m->id != id) return Failed(HSD_ERR_NOTIF_ID);
    if (m->kind != kKindRead) return Failed(HSD_ERR_KIND);
    if (m->status != 0) return Failed(TGX_ERR_NOTIF_STATUS);
    if (m->length < 1) return Failed(HSD_ERR_NO_VALUE);
    if (m->data[0] != 0) return Failed(HSD_ERR_RESULT);
    if (m->length < kReplyHead) return Failed(HSD_ERR_NO_VALUE);
    *count = GetU16(m->data + 1);
    return *count == 0 ? Failed(HSD_ERR_NO_VALUE) : 0;
}

void ResetCursor(PrcHead* prc, uint16_t count) {
    prc->curLeft = count;
    prc->curIndex = 0;
    prc->curOffset = kReplyHead;
}

// Value `index` of the read reply, walking forward from the cursor.
uint16_t FindValue(PrcHead* prc, uint16_t id, uint32_t index, Value* v) {
    Message m{};
    uint16_t count = 0;
    if (IsFailure(ReadReply(prc, id, &m, &count))) return 0xFFFF;
    if (index >= count) return Failed(HSD_ERR_INDEX);
    if (prc->curOffset == 0 || index < prc->curIndex) ResetCursor(prc, count);
    while (true) {
        if (prc->curLeft == 0) return Failed(HSD_ERR_INDEX);
        if (const uint32_t error = ValueAt(m, prc->curOffset, v)) return Failed(error);
        if (prc->curIndex == index) return 0;
        prc->curOffset += static_cast<uint32_t>(kValueHead + v->length);
        ++prc->curIndex;
        --prc->curLeft;
    }
}

// Decodes the whole read reply into the caller's records, in order.
uint16_t DecodeInto(PrcHead* prc, uint16_t id, VarRecord* list, uint32_t count) {
    Message m{};
    uint16_t values = 0;
    if (IsFailure(ReadReply(prc, id, &m, &values))) return 0xFFFF;
    if (!list && count) return Failed(TGX_ERR_ARGUMENT);
    uint32_t error = 0;
    uint32_t offset = kReplyHead;
    for (uint32_t i = 0; i < values && i < count; ++i) {
        Value v{};
        if (const uint32_t bad = ValueAt(m, offset, &v)) return Failed(bad);
        offset += static_cast<uint32_t>(kValueHead + v.length);
        VarRecord& r = list[i];
        if (v.va != r.ulVA) {
            error = HSD_ERR_OTHER_VAR;
        } else if (!ValueBytes(r) || !CopyOut(v, true, ValueBytes(r), r.ulSize)) {
            error = HSD_ERR_BUFFER;
        }
    }
    return error ? Failed(error) : 0;
}

// Checks a record: a known type and a value buffer for its elements.
uint16_t CheckRecord(const VarRecord& r) {
    if (!KnownType(r.ucType)) return Failed(HSD_ERR_TYPE);
    const uint64_t least =
        uint64_t{r.ulCount} * (r.ucType == kTypeString ? kStringExtra : ElementSize(r.ucType));
    if (!ValueBytes(r) || r.ulSize < least) return Failed(HSD_ERR_BUFFER);
    return 0;
}

// Copies each record's value straight from the mapped area.
uint16_t ReadFromArea(strTgxCnx* cnx, VarRecord* list, uint32_t count) {
    const CnxData* d = Data(cnx);
    if (!d->spcBase) return Failed(HSD_ERR_NO_VALUE);
    for (uint32_t i = 0; i < count; ++i) {
        VarRecord& r = list[i];
        const uint32_t offset = d->va0 + r.ulVA;  // wraps as the target's addresses do
        if (offset >= d->spcSize) return Failed(HSD_ERR_NO_VALUE);
        Value v{};
        v.type = r.ucType;
        v.count = r.ulCount;
        if (!Measure(d->spcBase + offset, d->spcSize - offset, r.ucType, r.ulCount, false, &v))
            return Failed(HSD_ERR_NO_VALUE);
        if (!CopyOut(v, false, ValueBytes(r), r.ulSize)) return Failed(HSD_ERR_BUFFER);
    }
    return 0;
}

// Builds the list into the driver's send buffer after its two header
// bytes: u16 count, then each variable's head and, for a write, its value.
// The body's length, or 0xFFFFFFFF with the error number set.
uint32_t BuildList(PrcHead* prc, const VarRecord* list, uint32_t count, bool withValues) {
    uint8_t* body = SndBuffer(prc) + 2;
    const uint64_t room = prc->sndSz - 2;
    if (count > 0xFFFF) {
        dsysFctErrnoSet(HSD_ERR_TOO_LONG);
        return 0xFFFFFFFFu;
    }
    PutU16(body, static_cast<uint16_t>(count));
    uint64_t at = 2;
    for (uint32_t i = 0; i < count; ++i) {
        const VarRecord& r = list[i];
        Value v{};
        v.type = r.ucType;
        v.count = r.ulCount;
        v.length = 0;
        if (withValues && !Measure(ValueBytes(r), r.ulSize, r.ucType, r.ulCount, false, &v)) {
            dsysFctErrnoSet(HSD_ERR_BUFFER);
            return 0xFFFFFFFFu;
        }
        uint64_t wire = 0;  // the value as it travels: strings packed
        if (withValues && r.ucType == kTypeString) {
            for (uint32_t e = 0, src = 0; e < r.ulCount; ++e) {
                wire += ValueBytes(r)[src + 1] + kStringExtra;
                src += ValueBytes(r)[src] + kStringExtra;
            }
        } else if (withValues) {
            wire = v.length;
        }
        if (at + kValueHead + wire > room) {
            dsysFctErrnoSet(HSD_ERR_TOO_LONG);
            return 0xFFFFFFFFu;
        }
        PutU32(body + at, r.ulVA);
        body[at + 4] = r.ucType;
        PutU32(body + at + 5, r.ulCount);
        at += kValueHead;
        if (withValues && r.ucType == kTypeString) {
            for (uint32_t e = 0, src = 0; e < r.ulCount; ++e) {
                const uint8_t cur = ValueBytes(r)[src + 1];
                std::memcpy(body + at, ValueBytes(r) + src, cur + 2u);
                body[at + cur + 2] = 0;
                at += cur + kStringExtra;
                src += ValueBytes(r)[src] + kStringExtra;
            }
        } else if (withValues && wire) {
            std::memcpy(body + at, ValueBytes(r), wire);
            at += wire;
        }
    }
    return static_cast<uint32_t>(at);
}

uint16_t ReadVariables(strTgxCnx* cnx, uint16_t wanted, VarRecord* list, uint32_t count,
                       uint32_t* out) {
    if (!list && count) return Failed(TGX_ERR_ARGUMENT);
    for (uint32_t i = 0; i < count; ++i)
        if (IsFailure(CheckRecord(list[i]))) return 0xFFFF;
    const uint32_t how = cnx->mode & kModeReadMask;
    if (how == kModeMappedSpace || how == kModeDataArea) {
        const uint16_t status = ReadFromArea(cnx, list, count);
        if (!IsFailure(status)) *out = 0;
        return status;
    }
    PrcHead* prc = Prc(cnx);
    const uint32_t length = BuildList(prc, list, count, false);
    if (length == 0xFFFFFFFFu) return 0xFFFF;
    const uint16_t id = TakeId(Data(cnx), wanted);
    if (IsFailure(id)) return id;
    if (IsFailure(SendOnQueue(cnx, static_cast<uint8_t>(id), kKindRead, SndBuffer(prc) + 2, length,
                              kReadTimeOut)))
        return 0xFFFF;
    *out = id;
    if (Data(cnx)->sync != kFlagSync) return 0;
    Message m{};
    const uint16_t waited = WaitFor(cnx, static_cast<uint8_t>(id), &m);
    if (waited != 0) return IsFailure(waited) ? waited : 0;  // a late reply comes as a notification
    *out = 0;
    return DecodeInto(prc, id, list, count);
}

}  // namespace

uint16_t Read(uint32_t operation, strTgxCnx* cnx, uint16_t notifId, void* list,
              uint32_t countOrIndex, void* dst, uint32_t dstSize, void* out) {
    if (!cnx || !cnx->cnxData) return Failed(TGX_ERR_CNX);
    // Reading and decoding a reply both need the dialog on.
    if (Data(cnx)->state != kDlgOn) return Failed(HSD_ERR_NO_DLG);
    PrcHead* prc = Prc(cnx);
    auto* records = static_cast<VarRecord*>(list);
    uint32_t scratch = 0;
    auto* word = out ? static_cast<uint32_t*>(out) : &scratch;
    switch (operation) {
        case kOpRead:
            return ReadVariables(cnx, notifId, records, countOrIndex, word);
        case kOpCount: {
            Message m{};
            uint16_t count = 0;
            if (IsFailure(ReadReply(prc, notifId, &m, &count))) return 0xFFFF;
            ResetCursor(prc, count);
            *word = count;
            return count;
        }
        case kOpTypeSize: {
            Value v{};
            if (IsFailure(FindValue(prc, notifId, countOrIndex, &v))) return 0xFFFF;
            // The type code to the destination, the size to the out word.
            if (dst) *static_cast<uint8_t*>(dst) = v.type;
            *word = static_cast<uint32_t>(v.size);
            return 0;
        }
        case kOpVa: {
            Value v{};
            if (IsFailure(FindValue(prc, notifId, countOrIndex, &v))) return 0xFFFF;
            *word = v.va;
            return 0;
        }
        case kOpCopy: {
            Value v{};
            if (IsFailure(FindValue(prc, notifId, countOrIndex, &v))) return 0xFFFF;
            if (!dst || !CopyOut(v, true, static_cast<uint8_t*>(dst), dstSize))
                return Failed(HSD_ERR_BUFFER);
            return 0;
        }
        case kOpDecode:
            return DecodeInto(prc, notifId, records, countOrIndex);
        default:
            return Failed(TGX_ERR_DRV_OPERATION);
    }
}

uint16_t Write(uint32_t operation, strTgxCnx* cnx, uint16_t notifId, void* list, uint32_t count,
               void*, uint32_t, void* out) {
    if (!cnx || !cnx->cnxData) return Failed(TGX_ERR_CNX);
    if (operation != kOpWrite) return Failed(TGX_ERR_DRV_OPERATION);
    if ((cnx->mode & kModeReadMask) == 0) return Failed(HSD_ERR_MODE);
    CnxData* d = Data(cnx);
    if (d->state != kDlgOn) return Failed(HSD_ERR_NO_DLG);
    auto* records = static_cast<VarRecord*>(list);
    if (!records && count) return Failed(TGX_ERR_ARGUMENT);
    for (uint32_t i = 0; i < count; ++i)
        if (IsFailure(CheckRecord(records[i]))) return 0xFFFF;
    uint32_t scratch = 0;
    auto* word = out ? static_cast<uint32_t*>(out) : &scratch;
    PrcHead* prc = Prc(cnx);
    const uint32_t length = BuildList(prc, records, count, true);
    if (length == 0xFFFFFFFFu) return 0xFFFF;
    const uint16_t id = TakeId(d, notifId);
    if (IsFailure(id)) return id;
    if (IsFailure(SendOnQueue(cnx, static_cast<uint8_t>(id), kKindWrite, SndBuffer(prc) + 2, length,
                              cnx->timeOut)))
        return 0xFFFF;
    *word = id;
    if (d->sync != kFlagSync) return 0;
    Message m{};
    const uint16_t waited = WaitFor(cnx, static_cast<uint8_t>(id), &m);
    if (waited != 0) return IsFailure(waited) ? waited : 0;
    if (m.kind != kKindWrite) return Failed(HSD_ERR_KIND);
    if (m.status != 0) {
        *word = static_cast<uint16_t>(-static_cast<int32_t>(m.status));
        dsysFctErrnoSet(TGX_ERR_NOTIF_STATUS);
        return 0;
    }
    if (m.length < 1) return Failed(HSD_ERR_KIND);
    *word = static_cast<uint16_t>(-static_cast<int32_t>(m.data[0]));
    if (m.data[0] != 0) dsysFctErrnoSet(HSD_ERR_RESULT);
    return 0;
}

}  // namespace tgx_hsd
