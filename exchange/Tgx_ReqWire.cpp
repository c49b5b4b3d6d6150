#include "exchange/Tgx_ReqWire.h"

#include <cstring>

#include "exchange/Tgx_Internal.h"

namespace tgx_req {

uint32_t Capacity(const strTgxCnx* cnx) {
    return cnx->sndSz > 2 * TGX_HEADROOM ? cnx->sndSz - 2 * TGX_HEADROOM : 0;
}

int16_t Prepare(strTgxCnx* cnx, uint64_t length, uint8_t** buffer) {
    uint32_t capacity = 0;
    if (tgxMsgProcInfo(cnx, buffer, &capacity, nullptr, nullptr) != 0) return -1;
    if (length >= capacity) return tgx::Fail(TGX_ERR_TOO_LONG);
    return 0;
}

int16_t Transact(strTgxCnx* cnx, uint16_t id, uint8_t* buffer, uint32_t length, Reply* reply) {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    const uint16_t rc = cnx->drv->transact(cnx, id, buffer, length, TGX_HEADROOM, &data, &size);
    if (tgx::DrvFailed(rc)) return -1;
    if (rc != 0) return static_cast<int16_t>(rc);
    // A synchronous reply holds at least the code and the target's status.
    if (!data || size < 2) return Malformed();
    if (data[1] != 0) {
        dsysFctErrnoSet(TGX_ERR_TARGET_STATUS);
        return static_cast<int16_t>(-data[1]);
    }
    *reply = Reply{data, size};
    return 0;
}

int16_t Notif(strTgxCnx* cnx, uint8_t code, Reply* reply) {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (tgxOnNotifMsgProc(cnx, TGX_NTF_REPLY, &data, &size) != 0) return -1;
    if (!data || size < 2) return Malformed();
    if (data[0] != code) return tgx::Fail(TGX_ERR_NOTIF_KIND);
    if (data[1] != 0) {
        dsysFctErrnoSet(TGX_ERR_TARGET_STATUS);
        return static_cast<int16_t>(-data[1]);
    }
    *reply = Reply{data, size};
    return 0;
}

int16_t CodeRequest(strTgxCnx* cnx, uint16_t id, uint8_t code) {
    return Send(cnx, id, 1, [&](Writer& w) { w.U8(code); });
}

int16_t ShortRequest(strTgxCnx* cnx, uint16_t id, uint8_t code, uint16_t value) {
    return Send(cnx, id, 4, [&](Writer& w) { w.U8(code).U8(0).U16(value); });
}

int16_t TextRequest(strTgxCnx* cnx, uint16_t id, uint8_t code, const char* text) {
    if (!text) return tgx::Fail(TGX_ERR_ARGUMENT);
    const size_t n = std::strlen(text);
    if (n > kTextMax) return tgx::Fail(TGX_ERR_TOO_LONG);
    return Send(cnx, id, n + 4,
                [&](Writer& w) { w.U8(code).U8(0).Text(text, static_cast<uint32_t>(n)); });
}

int16_t ValueRequest(strTgxCnx* cnx, uint16_t id, uint8_t code, uint32_t value) {
    return Send(cnx, id, 6, [&](Writer& w) { w.U8(code).U8(0).U32(value); });
}

int16_t ByteValueRequest(strTgxCnx* cnx, uint16_t id, uint8_t code, uint8_t byte, uint32_t value) {
    return Send(cnx, id, 7, [&](Writer& w) { w.U8(code).U8(0).U8(byte).U32(value); });
}

}  // namespace tgx_req
