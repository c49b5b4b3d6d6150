// Connections of the exchange layer: opening and closing slots, the dialog
// calls, the generic request entry, notification ids, the notification
// dispatch through the caller's callback and the decoders of the current
// notification. What a notification carries came from another process or a
// target: its length is checked before any byte of it is read.
#include <cstring>

#include "exchange/Tgx_Driver.h"
#include "exchange/Tgx_Internal.h"
#include "exchange/Tgx_Sym.h"

namespace tgx {

namespace {

// Unlinks `cnx` from its driver's list of connections.
void Unchain(strTgxCnx* cnx) {
    for (strTgxCnx** p = &cnx->drv->cnxList; *p; p = &(*p)->next)
        if (*p == cnx) {
            *p = cnx->next;
            break;
        }
    cnx->next = nullptr;
}

void ClearDriver(strTgxCnx* cnx) {
    cnx->drv = nullptr;
    cnx->drvData = nullptr;
    cnx->drvDataSize = 0;
    cnx->open = 0;
}

// The first slot of the table whose open flag is clear.
strTgxCnx* FreeSlot(strTgxPrc* prc) {
    for (uint32_t i = 0; i < prc->drvTbl->cnxCapacity; ++i)
        if (!prc->firstCnx[i].open) return &prc->firstCnx[i];
    return nullptr;
}

// A control operation whose out word is the result (read as 16 bits).
int16_t ControlWord(strTgxCnx* cnx, uint32_t operation, uint32_t arg) {
    if (!ValidCnx(cnx)) return Fail(TGX_ERR_CNX);
    uint32_t out = 0;
    if (DrvFailed(cnx->drv->control(operation, cnx, arg, 0, 0, &out))) return -1;
    return static_cast<int16_t>(static_cast<uint16_t>(out));
}

// Drains one connection's pending notifications.
void Drain(strTgxCnx* cnx) {
    if (!cnx->drv) return;
    while (true) {
        strTgxNotif n{};
        if (DrvFailed(cnx->drv->control(TGX_CTL_NEXT_NOTIF, cnx, 0, 0, 0, &n)) || n.id == 0) return;
        tgxNotifDispatch(cnx, n.id, n.kind, n.status, n.data, n.length);
    }
}

// Reads a 32-bit big-endian value.
uint32_t BigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

bool ValidCnx(const strTgxCnx* cnx) {
    return cnx && cnx->self == cnx && cnx->open == 1 && cnx->drv;
}

uint16_t CloseSlot(strTgxCnx* cnx) {
    if (cnx->symBase) {
        dsymExit(&cnx->symHdl, cnx->symBase);
        cnx->symBase = nullptr;
    }
    uint16_t status = 0;
    if (cnx->drv) {
        status = cnx->drv->connect(TGX_CNX_CLOSE, nullptr, cnx, nullptr, 0);
        Unchain(cnx);
    }
    if (cnx->prc->cnxOpen > 0) --cnx->prc->cnxOpen;
    ClearDriver(cnx);
    return status;
}

}  // namespace tgx

using namespace tgx;

extern "C" uint16_t tgxNotifIdNext(uint16_t* counter) {
    if (*counter < TGX_NOTIF_ID_FIRST || *counter > TGX_NOTIF_ID_LAST)
        *counter = TGX_NOTIF_ID_FIRST;
    const uint16_t id = *counter;
    *counter = id == TGX_NOTIF_ID_LAST ? TGX_NOTIF_ID_FIRST : static_cast<uint16_t>(id + 1);
    return id;
}

extern "C" strTgxCnx* tgxConnect(strTgxCtx* ctx, const strTgxAddress* address, void* arg2,
                                 uint32_t arg3) {
    strTgxPrc* prc = ProcessArea(ctx);
    uint32_t code = 0;
    if (!prc)
        code = TGX_ERR_CTX;
    else if (prc->cnxOpen >= prc->drvTbl->cnxCapacity)
        code = TGX_ERR_CNX_FULL;
    else if (!address)
        code = TGX_ERR_ARGUMENT;
    strTgxCnx* slot = code == 0 ? FreeSlot(prc) : nullptr;
    if (code == 0 && !slot) code = TGX_ERR_CNX_FULL;
    strTgxDrv* drv = nullptr;
    if (code == 0 && address->text && !(drv = FindDriver(prc->drvTbl, address->text)))
        code = TGX_ERR_NO_DRIVER;
    if (code != 0) {
        Fail(code);
        return nullptr;
    }
    slot->drv = drv;
    slot->drvData = drv ? drv->prcData : nullptr;
    slot->drvDataSize = drv ? drv->prcDataSize : 0;
    slot->tgtNbr = address->tgtNbr;
    slot->mode = address->mode;
    slot->timeOut = address->timeOut;
    slot->open = 1;
    if (drv) {
        slot->next = drv->cnxList;
        drv->cnxList = slot;
        if (DrvFailed(drv->connect(TGX_CNX_OPEN, address->text, slot, arg2, arg3))) {
            Unchain(slot);
            ClearDriver(slot);
            return nullptr;  // the driver's error number stands
        }
    }
    ++prc->cnxOpen;
    return slot;
}

extern "C" int16_t tgxDisconnect(strTgxCnx* cnx) {
    if (!cnx || cnx->self != cnx || cnx->open != 1) return Fail(TGX_ERR_CNX);
    return static_cast<int16_t>(CloseSlot(cnx));
}

extern "C" int16_t tgxStartDialog(strTgxCnx* cnx, uint16_t notifId) {
    return ControlWord(cnx, TGX_CTL_START_DLG, notifId);
}

extern "C" int16_t tgxStopDialog(strTgxCnx* cnx, uint16_t notifId) {
    return ControlWord(cnx, TGX_CTL_STOP_DLG, notifId);
}

extern "C" int16_t tgxOnNotifStrtDlgRc(strTgxCnx* cnx) {
    return ControlWord(cnx, TGX_CTL_START_DLG_RC, ValidCnx(cnx) ? cnx->ntfId : 0);
}

extern "C" int16_t tgxOnNotifStpDlgRc(strTgxCnx* cnx) {
    return ControlWord(cnx, TGX_CTL_STOP_DLG_RC, ValidCnx(cnx) ? cnx->ntfId : 0);
}

extern "C" int16_t tgxNxtNotifIdGet(strTgxCnx* cnx) { return ControlWord(cnx, TGX_CTL_NEXT_ID, 0); }

extern "C" void tgxNotifDispatch(strTgxCnx* cnx, uint16_t notifId, uint8_t kind, uint8_t status,
                                 uint8_t* data, uint32_t length) {
    strTgxCnx* slot = cnx && cnx->self ? cnx->self : cnx;
    if (!slot || !slot->prc) return;
    slot->ntfData = data;
    slot->ntfLength = data ? length : 0;
    slot->ntfId = notifId;
    slot->ntfStatus = status;
    slot->ntfErrno = dsysFctErrnoGet();
    const strTgxPrc* prc = slot->prc;
    uint16_t callbackKind = 0;  // 0: no callback
    switch (kind) {
        case TGX_NTF_READ:
        case TGX_NTF_WRITE:
        case TGX_NTF_START_DLG:
        case TGX_NTF_STOP_DLG:
            callbackKind = kind;
            break;
        case TGX_NTF_UNSO:
            if (notifId == 1 && slot->drv)
                slot->drv->control(TGX_CTL_DLG_ENDED, slot, 1, 0, 0, nullptr);
            callbackKind = kind;
            break;
        case TGX_NTF_REPLY:
            // The echoed request code, when the reply holds one.
            callbackKind = status == 0 && slot->ntfLength >= 1
                               ? data[0]
                               : static_cast<uint16_t>(TGX_NTF_REPLY);
            break;
        default:
            break;
    }
    if (callbackKind != 0 && prc->callback) prc->callback(slot, notifId, callbackKind, prc->user);
    slot->ntfData = nullptr;
    slot->ntfLength = 0;
    slot->ntfId = 0;
    slot->ntfStatus = 0;
    slot->ntfErrno = 0;
}

extern "C" void tgxCallbackActiv(strTgxCtx* ctx, strTgxCnx* cnx) {
    strTgxPrc* prc = ProcessArea(ctx);
    if (!prc) {
        dsysFctErrnoSet(TGX_ERR_CTX);
        return;
    }
    if (cnx) {
        if (cnx->self == cnx && cnx->open == 1) Drain(cnx);
        return;
    }
    uint32_t visited = 0;
    for (uint32_t i = 0; i < prc->drvTbl->cnxCapacity && visited < prc->cnxOpen; ++i) {
        strTgxCnx& slot = prc->firstCnx[i];
        if (!slot.open) continue;
        ++visited;
        Drain(&slot);
    }
}

extern "C" int16_t tgxOnNotifRC(strTgxCnx* cnx, uint16_t kind) {
    if (!cnx || !cnx->drv) return Fail(TGX_ERR_CNX);
    if (kind == TGX_NTF_UNSO) {
        if (cnx->ntfStatus != 0) dsysFctErrnoSet(cnx->ntfErrno);
        return cnx->ntfStatus;
    }
    if (kind >= TGX_NTF_REPLY) {
        if (cnx->ntfStatus != 0) {
            dsysFctErrnoSet(cnx->ntfErrno);
            return cnx->ntfStatus;
        }
        // A reply too short to hold its status byte is not one.
        if (!cnx->ntfData || cnx->ntfLength < 2) return Fail(TGX_ERR_NOTIF_STATUS);
        const uint8_t status = cnx->ntfData[1];
        if (status != 0) dsysFctErrnoSet(TGX_ERR_TARGET_STATUS);
        return status;
    }
    uint32_t out = 0;
    if (DrvFailed(cnx->drv->control(TGX_CTL_RC, cnx, cnx->ntfId, 0, 0, &out))) return -1;
    return static_cast<int16_t>(static_cast<uint16_t>(out));
}

extern "C" int16_t tgxOnNotifUnsoArg(strTgxCnx* cnx, uint16_t kind, uint32_t* out) {
    if (!cnx || !cnx->drv) return Fail(TGX_ERR_CNX);
    if (kind != TGX_NTF_UNSO) return Fail(TGX_ERR_NOTIF_KIND);
    if (!out) return Fail(TGX_ERR_ARGUMENT);
    if (cnx->ntfStatus != 0 || !cnx->ntfData || cnx->ntfLength < 4)
        return Fail(TGX_ERR_NOTIF_STATUS);
    *out = BigEndian32(cnx->ntfData);
    return 0;
}

extern "C" int16_t tgxOnNotifMsgProc(strTgxCnx* cnx, uint16_t kind, uint8_t** data,
                                     uint32_t* length) {
    if (!cnx || !cnx->drv) return Fail(TGX_ERR_CNX);
    if (kind < TGX_NTF_REPLY) return Fail(TGX_ERR_NOTIF_KIND);
    if (!data || !length) return Fail(TGX_ERR_ARGUMENT);
    if (cnx->ntfStatus != 0) return Fail(TGX_ERR_NOTIF_STATUS);
    *data = cnx->ntfData;
    *length = cnx->ntfLength;
    return 0;
}

extern "C" int16_t tgxMsgProcInfo(strTgxCnx* cnx, uint8_t** request, uint32_t* capacity,
                                  uint8_t* headroom, tgxDrvTransactEntry* transact) {
    const bool valid = ValidCnx(cnx);
    if (request) *request = valid ? cnx->sndBuf + TGX_HEADROOM : nullptr;
    if (capacity)
        *capacity = valid && cnx->sndSz > 2 * TGX_HEADROOM ? cnx->sndSz - 2 * TGX_HEADROOM : 0;
    if (headroom) *headroom = valid ? TGX_HEADROOM : 0;
    if (transact) *transact = valid ? cnx->drv->transact : nullptr;
    return valid ? 0 : Fail(TGX_ERR_CNX);
}

extern "C" int16_t tgxMsgProc(strTgxCnx* cnx, uint16_t notifId, const uint8_t* request,
                              uint32_t length, uint8_t** reply, uint32_t* replyLength) {
    if (replyLength) *replyLength = 0;
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;
    if (tgxMsgProcInfo(cnx, &buffer, &capacity, nullptr, nullptr) != 0) return -1;
    if (length >= capacity) return Fail(TGX_ERR_TOO_LONG);
    if (!request && length) return Fail(TGX_ERR_ARGUMENT);
    if (length) std::memmove(buffer, request, length);
    const uint16_t status =
        cnx->drv->transact(cnx, notifId, buffer, length, TGX_HEADROOM, reply, replyLength);
    return DrvFailed(status) ? -1 : static_cast<int16_t>(status);
}

extern "C" strTgxCnx* vgxDrvCnxGetFirst(strTgxCnx* cnx) {
    if (!ValidCnx(cnx)) {
        Fail(TGX_ERR_CNX);
        return nullptr;
    }
    return cnx->drv->cnxList;
}

extern "C" strTgxCnx* vgxDrvCnxGetNext(strTgxCnx* cnx) {
    if (!ValidCnx(cnx)) {
        Fail(TGX_ERR_CNX);
        return nullptr;
    }
    return cnx->next;
}

extern "C" strTgxCnx* vgxCnxInfoGet(strTgxCnx* cnx) {
    if (!ValidCnx(cnx)) {
        Fail(TGX_ERR_CNX);
        return nullptr;
    }
    return cnx;
}
