// Requests of resource control, the configuration manager, its files,
// download and on-line change.
#include <cstring>

#include "exchange/Tgx_Internal.h"
#include "exchange/Tgx_ReqReply.h"
#include "exchange/Tgx_Requests.h"

using namespace tgx_req;

namespace {

enum : uint8_t {
    kDwnPrepare = 16,
    kDwnConfPk = 17,
    kDwnPouAlloc = 18,
    kDwnPouPk = 19,
    kDwnOpMdInit = 20,
    kDwnOpMdPk = 21,
    kDwnAbort = 22,
    kDwnLink = 23,
    kCtlRStart = 24,
    kCtlRStop = 25,
    kCtlRSave = 26,
    kCtlRRestore = 27,
    kCtlRUnload = 28,
    kCtlShutDown = 29,
    kCtlKerState = 30,
    kDwnMdfNewDlt = 31,
    kDwnMdfDltPk = 32,
    kDwnMdfClean = 33,
    kDwnMdfAccept = 34,
    kDwnMdfCrcAdd = 46,
    kCmgFilInit = 58,
    kCmgFilPk = 59,
    kCmgFilDelete = 60,
    kCmgKerLaunch = 80,
    kCmgKerTerminate = 81,
    kCmgKerKill = 82,
    kCmgResActive = 83,
    kCmgResStored = 84,
    kCmgResRemove = 85,
    kCmgCleanup = 90,
    kCmgSystemInfo = 111,
};

// File names travel in a 32-byte field with their terminator.
constexpr uint32_t kFileField = 32;

// [code] alone, or [26, value as 32 bits]; code 30 gives the kernel state.
int16_t CtlRequest(strTgxCnx* cnx, uint16_t id, uint8_t code, uint32_t value, uint8_t* state) {
    Reply reply;
    const int16_t rc = code == kCtlRSave
                           ? Send(
                                 cnx, id, 5, [&](Writer& w) { w.U8(code).U32(value); }, &reply)
                           : Send(
                                 cnx, id, 1, [&](Writer& w) { w.U8(code); }, &reply);
    if (rc != 0 || code != kCtlKerState) return rc;
    return DecodeByteAt(reply, 2, state);
}

// [code, 0, count as 16 bits]; the reply's resource numbers into `list`
// (the count rule is DecodeResList's); a target error sets the count to 0.
int16_t ListRequest(strTgxCnx* cnx, uint16_t id, uint16_t* list, uint16_t* count, uint8_t code) {
    if (!count) return tgx::Fail(TGX_ERR_ARGUMENT);
    if (!list) *count = 0;
    Reply reply;
    const int16_t rc = Send(
        cnx, id, 4, [&](Writer& w) { w.U8(code).U8(0).U16(*count); }, &reply);
    if (rc < -1) *count = 0;
    if (rc != 0) return rc;
    return DecodeResList(reply, list, count);
}

int16_t NotifList(strTgxCnx* cnx, uint16_t* list, uint16_t* count, uint8_t code) {
    if (!count) return tgx::Fail(TGX_ERR_ARGUMENT);
    Reply reply;
    if (const int16_t rc = Notif(cnx, code, &reply); rc != 0) return rc;
    return DecodeResList(reply, list, count);
}

// [code, 0, two code-specific bytes, length, offset, data].
int16_t PacketRequest(strTgxCnx* cnx, uint16_t id, uint8_t code, uint16_t argument, uint32_t length,
                      uint32_t offset, const void* data) {
    uint16_t specific = 0;
    switch (code) {
        case kDwnConfPk:
            break;
        case kDwnPouPk:
        case kDwnMdfDltPk:
            specific = argument;
            break;
        case kDwnOpMdPk:
            specific = argument & 0xFF;
            break;
        default:
            return tgx::Fail(TGX_ERR_PACKET_CODE);
    }
    if (length && !data) return tgx::Fail(TGX_ERR_ARGUMENT);
    return Send(cnx, id, uint64_t{length} + 12, [&](Writer& w) {
        w.U8(code).U8(0).U16(specific).U32(length).U32(offset).Bytes(data, length);
    });
}

// A file name of at most 31 characters, or -1.
int16_t FileNameLength(const char* name, uint32_t* n) {
    if (!name) return tgx::Fail(TGX_ERR_ARGUMENT);
    const size_t length = std::strlen(name);
    if (length >= kFileField) return tgx::Fail(TGX_ERR_TOO_LONG);
    *n = static_cast<uint32_t>(length);
    return 0;
}

int16_t FileRequest(strTgxCnx* cnx, uint16_t id, uint8_t code, const char* name) {
    uint32_t n = 0;
    if (FileNameLength(name, &n) != 0) return -1;
    return Send(cnx, id, 2 + kFileField,
                [&](Writer& w) { w.U8(code).U8(0).Field(name, n, kFileField); });
}

}  // namespace

extern "C" {

int16_t tgxCtlRStart(strTgxCnx* cnx, uint16_t id) {
    return CtlRequest(cnx, id, kCtlRStart, 0, nullptr);
}
int16_t tgxCtlRStop(strTgxCnx* cnx, uint16_t id) {
    return CtlRequest(cnx, id, kCtlRStop, 0, nullptr);
}
int16_t tgxCtlRSave(strTgxCnx* cnx, uint16_t id, uint32_t value) {
    return CtlRequest(cnx, id, kCtlRSave, value, nullptr);
}
int16_t tgxCtlRRestore(strTgxCnx* cnx, uint16_t id) {
    return CtlRequest(cnx, id, kCtlRRestore, 0, nullptr);
}
int16_t tgxCtlRUnload(strTgxCnx* cnx, uint16_t id) {
    return CtlRequest(cnx, id, kCtlRUnload, 0, nullptr);
}
int16_t tgxCtlShutDown(strTgxCnx* cnx, uint16_t id) {
    return CtlRequest(cnx, id, kCtlShutDown, 0, nullptr);
}
int16_t tgxCtlKerStateGet(strTgxCnx* cnx, uint16_t id, uint8_t* state) {
    return CtlRequest(cnx, id, kCtlKerState, 0, state);
}

int16_t tgxOnNotifCtlKStGet(strTgxCnx* cnx) {
    Reply reply;
    uint8_t state = 0;
    if (const int16_t rc = Notif(cnx, kCtlKerState, &reply); rc != 0) return rc;
    if (DecodeByteAt(reply, 2, &state) != 0) return -1;
    return state;
}

int16_t tgxCmgKerLaunch(strTgxCnx* cnx, uint16_t id, uint16_t value, const char* name) {
    if (!name) return tgx::Fail(TGX_ERR_ARGUMENT);
    const size_t n = std::strlen(name);
    if (n > kTextMax) return tgx::Fail(TGX_ERR_TOO_LONG);
    return Send(cnx, id, n + 6, [&](Writer& w) {
        w.U8(kCmgKerLaunch).U8(0).U16(value).Text(name, static_cast<uint32_t>(n));
    });
}
int16_t tgxCmgKerTerminate(strTgxCnx* cnx, uint16_t id, uint16_t value) {
    return ShortRequest(cnx, id, kCmgKerTerminate, value);
}
int16_t tgxCmgKerKill(strTgxCnx* cnx, uint16_t id, uint16_t value) {
    return ShortRequest(cnx, id, kCmgKerKill, value);
}
int16_t tgxCmgResActiveGet(strTgxCnx* cnx, uint16_t id, uint16_t* list, uint16_t* count) {
    return ListRequest(cnx, id, list, count, kCmgResActive);
}
int16_t tgxCmgResStoredGet(strTgxCnx* cnx, uint16_t id, uint16_t* list, uint16_t* count) {
    return ListRequest(cnx, id, list, count, kCmgResStored);
}
int16_t tgxOnNotifCmgResActiveGet(strTgxCnx* cnx, uint16_t* list, uint16_t* count) {
    return NotifList(cnx, list, count, kCmgResActive);
}
int16_t tgxOnNotifCmgResStoredGet(strTgxCnx* cnx, uint16_t* list, uint16_t* count) {
    return NotifList(cnx, list, count, kCmgResStored);
}
int16_t tgxCmgResRemove(strTgxCnx* cnx, uint16_t id, uint16_t value) {
    return ShortRequest(cnx, id, kCmgResRemove, value);
}
int16_t tgxCmgCleanup(strTgxCnx* cnx, uint16_t id) {
    return Send(cnx, id, 2, [](Writer& w) { w.U8(kCmgCleanup).U8(0); });
}

int16_t tgxCmgGetSystemInfo(strTgxCnx* cnx, uint16_t id, char* text1, uint16_t* value,
                            char* text2) {
    Reply reply;
    const int16_t rc = Send(
        cnx, id, 5, [](Writer& w) { w.U8(kCmgSystemInfo).U8(0).U8(0).U8(0).U8(0); }, &reply);
    // The outputs are cleared once the target has answered.
    if (rc == -1 || rc > 0) return rc;
    if (text1) std::memset(text1, 0, 4);
    if (text2) std::memset(text2, 0, 4);
    if (value) *value = 0;
    if (rc != 0) return rc;
    return DecodeSystemInfo(reply, text1, value, text2);
}

int16_t tgxCmgFilSendInit(strTgxCnx* cnx, uint16_t id, const char* fileName) {
    return FileRequest(cnx, id, kCmgFilInit, fileName);
}
int16_t tgxCmgFilDelete(strTgxCnx* cnx, uint16_t id, const char* fileName) {
    return FileRequest(cnx, id, kCmgFilDelete, fileName);
}
int16_t tgxCmgFilSendPkTrans(strTgxCnx* cnx, uint16_t id, const char* fileName, uint32_t length,
                             uint32_t offset, uint32_t total, const void* data) {
    uint32_t n = 0;
    if (FileNameLength(fileName, &n) != 0) return -1;
    if (length && !data) return tgx::Fail(TGX_ERR_ARGUMENT);
    return Send(cnx, id, uint64_t{length} + 2 + kFileField + 12, [&](Writer& w) {
        w.U8(kCmgFilPk).U8(0).Field(fileName, n, kFileField);
        w.U32(length).U32(offset).U32(total).Bytes(data, length);
    });
}

int16_t tgxDwnPrepare(strTgxCnx* cnx, uint16_t id, uint32_t value, uint32_t* packetSize) {
    Reply reply;
    const int16_t rc = Send(
        cnx, id, 7, [&](Writer& w) { w.U8(kDwnPrepare).U8(0).U8(0).U32(value); }, &reply);
    if (rc != 0) return rc;
    return DecodePacketSize(reply, Capacity(cnx), packetSize);
}
int16_t tgxOnNotifDwnPrepare(strTgxCnx* cnx, uint32_t* packetSize) {
    Reply reply;
    if (const int16_t rc = Notif(cnx, kDwnPrepare, &reply); rc != 0) return rc;
    return DecodePacketSize(reply, Capacity(cnx), packetSize);
}
int16_t tgxDwnConfPkTrans(strTgxCnx* cnx, uint16_t id, uint32_t length, uint32_t offset,
                          const void* data) {
    return PacketRequest(cnx, id, kDwnConfPk, 0, length, offset, data);
}
int16_t tgxDwnPouAlloc(strTgxCnx* cnx, uint16_t id) { return CodeRequest(cnx, id, kDwnPouAlloc); }
int16_t tgxDwnPouPkTrans(strTgxCnx* cnx, uint16_t id, uint16_t pou, uint32_t length,
                         uint32_t offset, const void* data) {
    return PacketRequest(cnx, id, kDwnPouPk, pou, length, offset, data);
}

int16_t tgxDwnOpMdInit(strTgxCnx* cnx, uint16_t id, uint8_t kind, uint32_t value,
                       uint32_t* packetSize) {
    Reply reply;
    const int16_t rc = Send(
        cnx, id, 7, [&](Writer& w) { w.U8(kDwnOpMdInit).U8(0).U8(kind).U32(value); }, &reply);
    // The size comes only with a reply long enough to carry it.
    if (rc != 0 || !packetSize || reply.length < 12) return rc;
    return DecodePacketSize(reply, Capacity(cnx), packetSize);
}
int16_t tgxOnNotifDwnOpMdInit(strTgxCnx* cnx, uint32_t* packetSize) {
    Reply reply;
    if (const int16_t rc = Notif(cnx, kDwnOpMdInit, &reply); rc != 0) return rc;
    if (!packetSize || reply.length < 12) return 0;
    return DecodePacketSize(reply, Capacity(cnx), packetSize);
}
int16_t tgxDwnOpMdPkTrans(strTgxCnx* cnx, uint16_t id, uint8_t kind, uint32_t length,
                          uint32_t offset, const void* data) {
    return PacketRequest(cnx, id, kDwnOpMdPk, kind, length, offset, data);
}
int16_t tgxDwnAbort(strTgxCnx* cnx, uint16_t id) { return CodeRequest(cnx, id, kDwnAbort); }
int16_t tgxDwnLink(strTgxCnx* cnx, uint16_t id, uint32_t value) {
    return Send(cnx, id, 5, [&](Writer& w) { w.U8(kDwnLink).U32(value); });
}

int16_t tgxDwnMdfNewDlt(strTgxCnx* cnx, uint16_t id, uint8_t kind, uint32_t value, uint16_t* number,
                        uint32_t* packetSize) {
    Reply reply;
    const int16_t rc = Send(
        cnx, id, 7, [&](Writer& w) { w.U8(kDwnMdfNewDlt).U8(0).U8(kind).U32(value); }, &reply);
    if (rc != 0) return rc;
    return DecodeNewDelta(reply, Capacity(cnx), number, packetSize);
}
int16_t tgxOnNotifDwnMdfNewDlt(strTgxCnx* cnx, uint16_t* number, uint32_t* packetSize) {
    Reply reply;
    if (const int16_t rc = Notif(cnx, kDwnMdfNewDlt, &reply); rc != 0) return rc;
    return DecodeNewDelta(reply, Capacity(cnx), number, packetSize);
}
int16_t tgxDwnMdfDltPkTrans(strTgxCnx* cnx, uint16_t id, uint16_t value, uint32_t length,
                            uint32_t offset, const void* data) {
    return PacketRequest(cnx, id, kDwnMdfDltPk, value, length, offset, data);
}
int16_t tgxDwnMdfClean(strTgxCnx* cnx, uint16_t id) { return CodeRequest(cnx, id, kDwnMdfClean); }
int16_t tgxDwnMdfDltAccept(strTgxCnx* cnx, uint16_t id, uint32_t value) {
    return Send(cnx, id, 5, [&](Writer& w) { w.U8(kDwnMdfAccept).U32(value); });
}
int16_t tgxDwnMdfRdbCrcAdd(strTgxCnx* cnx, uint16_t id, uint32_t checksum) {
    return ByteValueRequest(cnx, id, kDwnMdfCrcAdd, 1, checksum);
}

}  // extern "C"
