// Requests of debugging, variable locks and forced outputs, shared-memory
// spaces and resource states.
#include <cstring>

#include "exchange/Tgx_Internal.h"
#include "exchange/Tgx_ReqReply.h"
#include "exchange/Tgx_Requests.h"

using namespace tgx_req;

namespace {

enum : uint8_t {
    kIOLock = 35,
    kIOUnlock = 36,
    kIOIsLocked = 37,
    kOutWrite = 38,
    kMibSpcSet = 39,
    kMibSpcReset = 40,
    kMibRefresh = 41,
    kIOLockedList = 42,
    kBkpSfcSet = 43,
    kBkpSfcRemove = 44,
    kBkpSfcForce = 45,
    kResStateBackup = 47,
    kResStateCheck = 48,
    kResStateRestore = 49,
    kResStateSave = 50,
    kResStateLoad = 51,
    kResStateDelete = 52,
    kDbgBkPSet = 53,
    kDbgBkPRemove = 54,
    kDbgBkPList = 55,
    kDbgExecute = 56,
    kDbgCallStack = 57,
    kIOLockEnh = 62,
    kIOUnlockEnh = 63,
};

// The SFC requests carry this byte after the header.
constexpr uint8_t kSfcMarker = 1;

// [code, 0, 1, element as 32 bits].
int16_t SfcRequest(strTgxCnx* cnx, uint16_t id, uint8_t code, uint32_t element) {
    return ByteValueRequest(cnx, id, code, kSfcMarker, element);
}

// [code, 0, POU number as 16 bits, position as 32 bits].
int16_t BkPRequest(strTgxCnx* cnx, uint16_t id, uint8_t code, uint16_t pou, uint32_t position) {
    return Send(cnx, id, 8, [&](Writer& w) { w.U8(code).U8(0).U16(pou).U32(position); });
}

// [code, 0, address, value, each 32 bits]; value 0 sends the plain request.
int16_t LockEnhRequest(strTgxCnx* cnx, uint16_t id, uint8_t code, uint8_t plain, uint32_t address,
                       uint32_t value) {
    if (value == 0) return ValueRequest(cnx, id, plain, address);
    return Send(cnx, id, 10, [&](Writer& w) { w.U8(code).U8(0).U32(address).U32(value); });
}

}  // namespace

extern "C" {

int16_t tgxBkpSfcSet(strTgxCnx* cnx, uint16_t id, uint32_t element, uint8_t kind) {
    return Send(cnx, id, 8,
                [&](Writer& w) { w.U8(kBkpSfcSet).U8(0).U8(kSfcMarker).U8(kind).U32(element); });
}
int16_t tgxBkpSfcRemove(strTgxCnx* cnx, uint16_t id, uint32_t element) {
    return SfcRequest(cnx, id, kBkpSfcRemove, element);
}
int16_t tgxBkpSfcForceTraClrng(strTgxCnx* cnx, uint16_t id, uint32_t element) {
    return SfcRequest(cnx, id, kBkpSfcForce, element);
}
int16_t tgxDbgBkPSet(strTgxCnx* cnx, uint16_t id, uint16_t pou, uint32_t position) {
    return BkPRequest(cnx, id, kDbgBkPSet, pou, position);
}
int16_t tgxDbgBkPRemove(strTgxCnx* cnx, uint16_t id, uint16_t pou, uint32_t position) {
    return BkPRequest(cnx, id, kDbgBkPRemove, pou, position);
}

int16_t tgxDbgBkPListGet(strTgxCnx* cnx, uint16_t id, uint16_t value1, uint16_t maximum,
                         uint16_t value2, strTgxBkP* list, uint16_t* count, uint16_t* total) {
    Reply reply;
    const int16_t rc = Send(
        cnx, id, 8,
        [&](Writer& w) { w.U8(kDbgBkPList).U8(0).U16(value1).U16(maximum).U16(value2); }, &reply);
    if (rc != 0) return rc;
    return DecodeBkPList(reply, maximum, list, nullptr, count, total);
}
int16_t tgxOnNotifDbgBkPListGet(strTgxCnx* cnx, uint16_t maximum, strTgxBkP* list, uint16_t* value,
                                uint16_t* count, uint16_t* total) {
    Reply reply;
    const int16_t rc = Notif(cnx, kDbgBkPList, &reply);
    if (rc != 0) return rc;
    return DecodeBkPList(reply, maximum, list, value, count, total);
}

int16_t tgxDbgExecute(strTgxCnx* cnx, uint16_t id, uint8_t command) {
    return Send(cnx, id, 3, [&](Writer& w) { w.U8(kDbgExecute).U8(0).U8(command); });
}

int16_t tgxDbgCallStackGet(strTgxCnx* cnx, uint16_t id, uint16_t value, uint16_t maximum,
                           strTgxStackInfoExt* list, uint16_t* count, uint16_t* total,
                           uint8_t* status) {
    Reply reply;
    const int16_t rc = Send(
        cnx, id, 6, [&](Writer& w) { w.U8(kDbgCallStack).U8(0).U16(value).U16(maximum); }, &reply);
    if (rc != 0) return rc;
    return DecodeCallStack(reply, maximum, list, nullptr, count, total, status);
}
int16_t tgxOnNotifDbgCallStackGet(strTgxCnx* cnx, uint16_t maximum, strTgxStackInfoExt* list,
                                  uint16_t* value, uint16_t* count, uint16_t* total,
                                  uint8_t* status) {
    Reply reply;
    const int16_t rc = Notif(cnx, kDbgCallStack, &reply);
    if (rc != 0) return rc;
    return DecodeCallStack(reply, maximum, list, value, count, total, status);
}

int16_t tgxIOLock(strTgxCnx* cnx, uint16_t id, uint32_t address) {
    return ValueRequest(cnx, id, kIOLock, address);
}
int16_t tgxIOUnlock(strTgxCnx* cnx, uint16_t id, uint32_t address) {
    return ValueRequest(cnx, id, kIOUnlock, address);
}
int16_t tgxIOIsLocked(strTgxCnx* cnx, uint16_t id, uint32_t address, uint8_t* locked) {
    Reply reply;
    const int16_t rc = Send(
        cnx, id, 6, [&](Writer& w) { w.U8(kIOIsLocked).U8(0).U32(address); }, &reply);
    if (rc < -1 && locked) *locked = 0;
    if (rc != 0) return rc;
    return DecodeIsLocked(reply, nullptr, locked);
}
int16_t tgxOnNotifIOIsLocked(strTgxCnx* cnx, uint32_t* address, uint8_t* locked) {
    Reply reply;
    if (const int16_t rc = Notif(cnx, kIOIsLocked, &reply); rc != 0) return rc;
    return DecodeIsLocked(reply, address, locked);
}

int16_t tgxOutWrite(strTgxCnx* cnx, uint16_t id, uint32_t address, uint8_t type,
                    const void* value) {
    if (!value) return tgx::Fail(TGX_ERR_ARGUMENT);
    const auto* v = static_cast<const uint8_t*>(value);
    uint32_t number = 0;
    switch (type) {
        case 1:
        case 2:
            number = v[0];
            break;
        case 3:
        case 4:
        case 5:
            std::memcpy(&number, v, sizeof number);
            break;
        case TGX_TYPE_STRING: {
            // A string element: maximum length, current length, characters.
            const uint32_t n = v[1];
            return Send(cnx, id, uint64_t{n} + 12, [&](Writer& w) {
                w.U8(kOutWrite).U8(0).U32(address).U8(type).U32(n).Bytes(v + 2, n).U8(0);
            });
        }
        default:
            return tgx::Fail(TGX_ERR_TYPE_CODE);
    }
    return Send(cnx, id, 11,
                [&](Writer& w) { w.U8(kOutWrite).U8(0).U32(address).U8(type).U32(number); });
}

int16_t tgxIOLockedListGet(strTgxCnx* cnx, uint16_t id, uint16_t value, uint16_t maximum,
                           uint32_t* list, uint16_t* count, uint16_t* total) {
    Reply reply;
    const int16_t rc = Send(
        cnx, id, 6, [&](Writer& w) { w.U8(kIOLockedList).U8(0).U16(value).U16(maximum); }, &reply);
    if (rc != 0) return rc;
    return DecodeLockedList(reply, maximum, list, nullptr, count, total);
}
int16_t tgxOnNotifIOLockedListGet(strTgxCnx* cnx, uint16_t maximum, uint32_t* list, uint16_t* value,
                                  uint16_t* count, uint16_t* total) {
    Reply reply;
    if (const int16_t rc = Notif(cnx, kIOLockedList, &reply); rc != 0) return rc;
    return DecodeLockedList(reply, maximum, list, value, count, total);
}

int16_t tgxIOLockEnh(strTgxCnx* cnx, uint16_t id, uint32_t address, uint32_t value) {
    return LockEnhRequest(cnx, id, kIOLockEnh, kIOLock, address, value);
}
int16_t tgxIOUnlockEnh(strTgxCnx* cnx, uint16_t id, uint32_t address, uint32_t value) {
    return LockEnhRequest(cnx, id, kIOUnlockEnh, kIOUnlock, address, value);
}

int16_t tgxMibSpcSet(strTgxCnx* cnx, uint16_t id, uint8_t space, uint32_t value1, uint32_t value2,
                     uint32_t value3) {
    if (!tgx::ValidCnx(cnx)) return tgx::Fail(TGX_ERR_CNX);
    // The driver maps the space first; nothing is sent when it cannot.
    strTgxMibSpc record{0, space, {value1, value2, value3}};
    if (tgx::DrvFailed(cnx->drv->control(TGX_CTL_MIB_SET, cnx, id, 0, 0, &record)) ||
        record.sResult == -1)
        return -1;
    return Send(cnx, id, 15, [&](Writer& w) {
        w.U8(kMibSpcSet).U8(0).U32(value1).U32(value2).U32(value3).U8(space);
    });
}
int16_t tgxMibSpcReset(strTgxCnx* cnx, uint16_t id) {
    if (!tgx::ValidCnx(cnx)) return tgx::Fail(TGX_ERR_CNX);
    cnx->drv->control(TGX_CTL_MIB_RESET, cnx, id, 0, 0, nullptr);
    return CodeRequest(cnx, id, kMibSpcReset);
}
int16_t tgxMibRefresh(strTgxCnx* cnx, uint16_t id, uint32_t value1, uint32_t value2) {
    return Send(cnx, id, 10, [&](Writer& w) { w.U8(kMibRefresh).U8(0).U32(value1).U32(value2); });
}

int16_t tgxResStateBackup(strTgxCnx* cnx, uint16_t id) {
    return CodeRequest(cnx, id, kResStateBackup);
}
int16_t tgxResStateCheck(strTgxCnx* cnx, uint16_t id, uint8_t value) {
    return Send(cnx, id, 3, [&](Writer& w) { w.U8(kResStateCheck).U8(0).U8(value); });
}
int16_t tgxResStateRestore(strTgxCnx* cnx, uint16_t id, uint8_t value) {
    return Send(cnx, id, 3, [&](Writer& w) { w.U8(kResStateRestore).U8(0).U8(value); });
}
int16_t tgxResStateSave(strTgxCnx* cnx, uint16_t id, const char* name) {
    return TextRequest(cnx, id, kResStateSave, name);
}
int16_t tgxResStateLoad(strTgxCnx* cnx, uint16_t id, const char* name) {
    return TextRequest(cnx, id, kResStateLoad, name);
}
int16_t tgxResStateDelete(strTgxCnx* cnx, uint16_t id, const char* name) {
    return TextRequest(cnx, id, kResStateDelete, name);
}

}  // extern "C"
