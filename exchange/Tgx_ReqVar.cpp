// Reading and writing variables through the driver's read and write
// entries, the decoders of a read reply, and the element sizes of values.
#include "exchange/Tgx_ReqVar.h"

#include <cstring>

#include "exchange/Tgx_Internal.h"
#include "exchange/Tgx_Requests.h"

namespace tgx {

uint32_t TypeElementSize(uint8_t type, uint8_t strMax) {
    switch (type) {
        case 1:
        case 2:
        case 7:
        case 8:
            return 1;
        case 9:
        case 10:
            return 2;
        case 3:
        case 4:
        case 5:
        case 11:
        case 14:
            return 4;
        case 12:
        case 13:
        case 15:
            return 8;
        case TGX_TYPE_STRING:
            return uint32_t{strMax} + 3;
        default:
            return 0;
    }
}

uint32_t EncodeReadList(const strTgxSymInfo* list, uint32_t count, uint8_t* out,
                        uint32_t capacity) {
    constexpr uint32_t kPerVariable = 9;
    if (count > 0xFFFF || (count && !list) || 2 + uint64_t{count} * kPerVariable > capacity)
        return 0;
    const auto n = static_cast<uint16_t>(count);
    std::memcpy(out, &n, sizeof n);
    uint8_t* p = out + 2;
    for (uint32_t i = 0; i < count; ++i) {
        if (TypeElementSize(list[i].ucType) == 0) return 0;
        std::memcpy(p, &list[i].ulVA, 4);
        p[4] = list[i].ucType;
        std::memcpy(p + 5, &list[i].ulCount, 4);
        p += kPerVariable;
    }
    return static_cast<uint32_t>(p - out);
}

}  // namespace tgx

namespace {

// Hands a list to the read entry (operation 3) or the write entry
// (operation 9) after checking the data kind's low byte against the
// driver's: the out word (0, or the notification id), or -1.
int16_t Transfer(strTgxCnx* cnx, uint32_t dataKind, uint32_t operation, uint16_t id,
                 strTgxSymInfo* list, uint32_t count) {
    if (!tgx::ValidCnx(cnx)) return tgx::Fail(TGX_ERR_CNX);
    if ((dataKind & 0xFF) != cnx->drv->dataKind) return tgx::Fail(TGX_ERR_DATA_KIND);
    uint32_t out = 0;
    const uint16_t rc = operation == TGX_WR_WRITE
                            ? cnx->drv->write(operation, cnx, id, list, count, nullptr, 0, &out)
                            : cnx->drv->read(operation, cnx, id, list, count, nullptr, 0, &out);
    if (tgx::DrvFailed(rc)) return -1;
    return static_cast<int16_t>(static_cast<uint16_t>(out));
}

// A read operation on the current reply: the out word, or `failed`.
uint32_t ReadWord(strTgxCnx* cnx, uint32_t operation, uint32_t index, void* dst, uint32_t failed) {
    if (!tgx::ValidCnx(cnx)) {
        tgx::Fail(TGX_ERR_CNX);
        return failed;
    }
    uint32_t out = 0;
    if (tgx::DrvFailed(cnx->drv->read(operation, cnx, cnx->ntfId, nullptr, index, dst, 0, &out)))
        return failed;
    return out;
}

}  // namespace

extern "C" {

int16_t tgxRead(strTgxCnx* cnx, uint16_t id, uint32_t dataKind, strTgxSymInfo* list,
                uint32_t count) {
    return Transfer(cnx, dataKind, TGX_RD_READ, id, list, count);
}

int16_t tgxWrite(strTgxCnx* cnx, uint16_t id, uint32_t dataKind, strTgxSymInfo* list,
                 uint32_t count) {
    return Transfer(cnx, dataKind, TGX_WR_WRITE, id, list, count);
}

uint16_t tgxOnNotifReadVNbr(strTgxCnx* cnx) {
    return static_cast<uint16_t>(ReadWord(cnx, TGX_RD_VALUE_COUNT, 0, nullptr, 0));
}

uint32_t tgxOnNotifReadTSize(strTgxCnx* cnx, uint32_t index, uint8_t* type) {
    uint8_t code = 0;
    const uint32_t size = ReadWord(cnx, TGX_RD_VALUE_SIZE, index, &code, 0);
    if (type) *type = size ? code : 0;
    return size;
}

uint32_t tgxOnNotifReadVa(strTgxCnx* cnx, uint32_t index) {
    return ReadWord(cnx, TGX_RD_VALUE_VA, index, nullptr, 0);
}

int16_t tgxOnNotifRead(strTgxCnx* cnx, uint32_t index, void* destination, uint32_t size) {
    if (!tgx::ValidCnx(cnx)) return tgx::Fail(TGX_ERR_CNX);
    uint32_t out = 0;
    const uint16_t rc =
        cnx->drv->read(TGX_RD_VALUE_COPY, cnx, cnx->ntfId, nullptr, index, destination, size, &out);
    return static_cast<int16_t>(rc);
}

int16_t tgxOnNotifReadL(strTgxCnx* cnx, strTgxSymInfo* list, uint32_t count) {
    if (!tgx::ValidCnx(cnx)) return tgx::Fail(TGX_ERR_CNX);
    uint32_t out = 0;
    const uint16_t rc = cnx->drv->read(TGX_RD_LIST, cnx, cnx->ntfId, list, count, nullptr, 0, &out);
    return static_cast<int16_t>(rc);
}

}  // extern "C"
