// "HSD", the local message-queue driver: registration, configuration,
// connections, the dialog with the target, notifications and requests.
// Whatever the target sends is length-checked before any byte of it is used.
#include <algorithm>
#include <cstring>

#include "exchange/Tgx_Driver.h"
#include "exchange/Tgx_HsdInternal.h"

namespace tgx_hsd {

namespace {

// Settings of sections "HSD" and "TGX".
struct Settings {
    uint32_t rcvMaxMsg = 3;
    uint32_t sndMaxMsg = 3;
    uint32_t timeOut = 5000;
    uint32_t priority = 10;
    uint32_t sndSz = 16416;
    uint32_t rcvSz = 32800;
    uint32_t ntfSignal = 256;
};
constexpr uint8_t kSecondByte = 5;
// Above this the process data is not asked for (settings read from a file).
constexpr uint64_t kMaxPrcData = 0x10000000;
// The record of configure operations 3 to 5: u32 time-out, bytes 8 and 9.
constexpr uint32_t kCfgRecordSize = 12;
constexpr uint32_t kCfgPriority = 8;
constexpr uint32_t kCfgSecond = 9;

enum ConfigureOperation : uint32_t {
    kCfgInit = 1,
    kCfgRestore = 2,
    kCfgSet = 3,
    kCfgGetSettings = 4,
    kCfgGetCurrent = 5,
};

uint32_t Round8(uint64_t n) { return static_cast<uint32_t>((n + 7u) & ~uint64_t{7}); }

tgxArgReader ReaderOf(const strTgxCtx* ctx) {
    return ctx && ctx->drvBase ? static_cast<const strTgxDrvTbl*>(ctx->drvBase)->reader : nullptr;
}

Settings ReadSettings(tgxArgReader reader) {
    Settings s;
    if (!reader) return s;
    const struct {
        const char* section;
        const char* key;
        uint32_t kind;
        uint32_t* value;
    } keys[] = {
        {"HSD", "RcvMaxMsg", DSYS_ARG_I32, &s.rcvMaxMsg},
        {"HSD", "SendMaxMsg", DSYS_ARG_I32, &s.sndMaxMsg},
        {"HSD", "TimeOut", DSYS_ARG_I32, &s.timeOut},
        {"HSD", "Priority", DSYS_ARG_U16, &s.priority},
        {"TGX", "SndSz", DSYS_ARG_I32, &s.sndSz},
        {"TGX", "RcvSz", DSYS_ARG_I32, &s.rcvSz},
        {"TGX", "NtfSignal", DSYS_ARG_I32, &s.ntfSignal},
    };
    for (const auto& k : keys) {
        if (k.kind == DSYS_ARG_U16) {
            uint16_t value = 0;
            if (reader(k.kind, k.section, k.key, &value, 0, *k.value, 0) == 0) *k.value = value;
        } else {
            uint32_t value = 0;
            if (reader(k.kind, k.section, k.key, &value, 0, *k.value, 0) == 0) *k.value = value;
        }
    }
    return s;
}

uint8_t PriorityByte(uint32_t priority) {
    return static_cast<uint8_t>(std::min<uint32_t>(priority, 255));
}

uint64_t PrcDataSize(const Settings& s) {
    return uint64_t{kHeadSize} + Round8(s.rcvSz) + Round8(s.sndSz);
}

// ---------------------------------------------------------------------------
// Configure

uint16_t Initialise(strTgxCtx* ctx, PrcHead* prc, uint32_t prcDataSize) {
    const Settings s = ReadSettings(ReaderOf(ctx));
    if (!prc || s.sndSz < kMinBufferSize || s.rcvSz < kMinBufferSize ||
        PrcDataSize(s) > prcDataSize)
        return Failed(HSD_ERR_PRC_DATA);
    std::memset(prc, 0, kHeadSize);
    prc->timeOut = s.timeOut;
    prc->ntfSignal = s.ntfSignal;
    prc->priority = PriorityByte(s.priority);
    prc->second = kSecondByte;
    prc->rcvMaxMsg = s.rcvMaxMsg;
    prc->sndMaxMsg = s.sndMaxMsg;
    prc->rcvSz = s.rcvSz;
    prc->sndSz = s.sndSz;
    return 0;
}

void WriteRecord(uint8_t* record, uint32_t timeOut, uint8_t priority, uint8_t second) {
    PutU32(record, timeOut);
    record[kCfgPriority] = priority;
    record[kCfgSecond] = second;
}

uint16_t Configure(strTgxCtx* ctx, const char*, uint16_t, void* prcData, uint32_t prcDataSize,
                   void* arg, uint32_t argLen, uint32_t operation) {
    auto* prc = static_cast<PrcHead*>(prcData);
    auto* record = static_cast<uint8_t*>(arg);
    if (operation == kCfgInit) return Initialise(ctx, prc, prcDataSize);
    if (operation < kCfgRestore || operation > kCfgGetCurrent) return Failed(TGX_ERR_DRV_OPERATION);
    if (!prc) return Failed(HSD_ERR_PRC_DATA);
    const Settings s = ReadSettings(ReaderOf(ctx));
    switch (operation) {
        case kCfgRestore:
            prc->timeOut = s.timeOut;
            prc->ntfSignal = s.ntfSignal;
            prc->priority = PriorityByte(s.priority);
            prc->second = kSecondByte;
            return 0;
        case kCfgSet:
            if (!record) return Failed(HSD_ERR_CFG_RECORD);
            if (argLen < kCfgRecordSize) return 0;  // a short record changes nothing
            std::memcpy(&prc->timeOut, record, sizeof prc->timeOut);
            prc->priority = record[kCfgPriority];
            prc->second = record[kCfgSecond];
            return 0;
        case kCfgGetSettings:
            if (!record || argLen < kCfgRecordSize) return Failed(HSD_ERR_CFG_RECORD);
            WriteRecord(record, s.timeOut, PriorityByte(s.priority), kSecondByte);
            return 0;
        default:
            if (!record || argLen < kCfgRecordSize) return Failed(HSD_ERR_CFG_RECORD);
            WriteRecord(record, prc->timeOut, prc->priority, prc->second);
            return 0;
    }
}

uint16_t Exit(void*, uint32_t) { return 0; }

// ---------------------------------------------------------------------------
// Connect

// The mode as the driver keeps it, or 0 when it is refused.
uint32_t NormalMode(uint32_t mode) {
    switch (mode) {
        case 0:
        case kModeByMessage:
            return kModeSync | kModeByMessage;
        case kModeMappedSpace:
        case kModeDataArea:
            return kModeSync | mode;
        case kModeSync | kModeByMessage:
        case kModeSync | kModeMappedSpace:
        case kModeSync | kModeDataArea:
        case kModeAsync | kModeByMessage:
        case kModeAsync | kModeMappedSpace:
        case kModeAsync | kModeDataArea:
            return mode;
        default:
            return 0;
    }
}

uint16_t Open(strTgxCnx* cnx, void* arg2, uint32_t arg3) {
    if (!cnx->cnxData || cnx->cnxDataSize < kCnxDataSize) return Failed(HSD_ERR_CNX_DATA);
    const uint32_t mode = NormalMode(cnx->mode);
    if (mode == 0) return Failed(HSD_ERR_MODE);
    PrcHead* prc = Prc(cnx);
    CnxData* d = Data(cnx);
    std::memset(d, 0, sizeof *d);
    cnx->mode = mode;
    if (mode & kModeSync) {
        d->sync = kFlagSync;
        d->sndRole = kRoleSyncSend;
        d->rcvRole = kRoleSyncRcv;
        prc->timeOut = std::max(prc->timeOut, cnx->timeOut);
    } else {
        d->sync = kFlagAsync;
        d->sndRole = kRoleAsyncSend;
        d->rcvRole = kRoleAsyncRcv;
        cnx->timeOut = 0;
    }
    d->nextId = TGX_NOTIF_ID_FIRST;
    const auto* bytes = static_cast<const uint8_t*>(arg2);
    const bool given = bytes && arg3 == 2;
    d->priority = given ? bytes[0] : prc->priority;
    d->second = given ? bytes[1] : prc->second;
    return 0;
}

// Sends the dialog message of `kind` with `id` to the target's server queue.
uint16_t SendDialog(strTgxCnx* cnx, uint8_t id, uint8_t kind) {
    const PrcHead* prc = Prc(cnx);
    const CnxData* d = Data(cnx);
    uint8_t m[kDialogMsgSize] = {};
    m[0] = id;
    m[1] = kind;
    m[4] = d->priority;
    m[5] = d->sync;
    m[6] = d->rcvRole;
    m[7] = d->sndRole;
    PutU16(m + 8, cnx->tgtNbr);
    PutU16(m + 10, cnx->processId);
    PutU32(m + 12, dsysNotifPidSelf());
    PutU32(m + 16, prc->ntfSignal);
    m[20] = d->second;
    strDsysMsgQ server{};
    if (dsysMsgQOpen(&server, cnx->tgtNbr, 0, kRoleServer) != 0) return 0xFFFF;
    const uint32_t timeOut = d->sync == kFlagSync ? prc->timeOut : 0;
    const uint16_t sent = dsysMsgQSend(&server, m, sizeof m, timeOut, 0);
    const uint32_t code = dsysFctErrnoGet();
    dsysMsgQClose(&server);
    if (sent == 0) return 0;
    return Failed(code == DSYS_ERR_QUEUE_SEND_TIMEOUT ? HSD_ERR_SEND_FULL : code);
}

void DeleteQueues(CnxData* d) {
    dsysMsgQDelete(&d->sndQ);
    dsysMsgQDelete(&d->rcvQ);
}

uint16_t Close(strTgxCnx* cnx) {
    CnxData* d = Data(cnx);
    ReleaseArea(d);
    uint16_t status = 0;
    if (d->state != kDlgNone) {
        if (d->state != kDlgLost) status = SendDialog(cnx, 0, kKindStop);
        DeleteQueues(d);
        d->state = kDlgNone;
    }
    return status;
}

uint16_t Connect(uint32_t operation, const char*, strTgxCnx* cnx, void* arg2, uint32_t arg3) {
    if (!cnx) return Failed(TGX_ERR_CNX);
    return operation == TGX_CNX_OPEN ? Open(cnx, arg2, arg3) : Close(cnx);
}

// ---------------------------------------------------------------------------
// Dialog

// Another connection of the driver that holds a dialog with the same
// target in the same mode.
bool DialogHeldElsewhere(strTgxCnx* cnx) {
    for (strTgxCnx* other = cnx->drv ? cnx->drv->cnxList : nullptr; other; other = other->next)
        if (other != cnx && other->tgtNbr == cnx->tgtNbr && other->mode == cnx->mode &&
            Data(other)->state != kDlgNone)
            return true;
    return false;
}

uint16_t CreateQueues(strTgxCnx* cnx) {
    const PrcHead* prc = Prc(cnx);
    CnxData* d = Data(cnx);
    if (dsysMsgQCreate(&d->sndQ, cnx->processId, cnx->tgtNbr, d->sndRole, prc->sndMaxMsg,
                       prc->sndSz) != 0) {
        if (DialogHeldElsewhere(cnx)) return 0xFFFF;
        SendDialog(cnx, 0, kKindStop);
        return Failed(HSD_ERR_SEND_FULL);
    }
    if (dsysMsgQCreate(&d->rcvQ, cnx->processId, cnx->tgtNbr, d->rcvRole, prc->rcvMaxMsg,
                       prc->rcvSz) != 0) {
        const uint32_t code = dsysFctErrnoGet();
        dsysMsgQDelete(&d->sndQ);
        return Failed(code);
    }
    return 0;
}

// Completes a start from its answer: the result word (the target's status).
uint16_t StartAnswered(strTgxCnx* cnx, const Message& m, uint32_t* out) {
    CnxData* d = Data(cnx);
    if (m.kind != kKindStart) return Failed(HSD_ERR_KIND);
    if (m.status != 0) {
        DropDialog(cnx);
        dsysFctErrnoSet(HSD_ERR_START);
        *out = static_cast<uint16_t>(static_cast<int8_t>(m.status));
        return 0;
    }
    d->state = kDlgOn;
    *out = 0;
    return 0;
}

uint16_t StopAnswered(strTgxCnx* cnx, const Message& m, uint32_t* out) {
    if (m.kind != kKindStop) return Failed(HSD_ERR_KIND);
    DropDialog(cnx);
    *out = static_cast<uint16_t>(static_cast<int8_t>(m.status));
    if (m.status != 0) dsysFctErrnoSet(HSD_ERR_STOP);
    return 0;
}

uint16_t LinkDataArea(strTgxCnx* cnx) {
    CnxData* d = Data(cnx);
    ReleaseArea(d);
    uint32_t size = 0;
    d->spcBase = static_cast<uint8_t*>(dsysSpcLink(&d->spcHdl, cnx->tgtNbr, kDataArea, &size));
    if (!d->spcBase) return 0xFFFF;
    d->spcSize = size;
    d->va0 = 0;
    return 0;
}

uint16_t StartDialog(strTgxCnx* cnx, uint32_t wanted, uint32_t* out) {
    CnxData* d = Data(cnx);
    if (d->state != kDlgNone) return Failed(HSD_ERR_DLG_STARTED);
    if ((cnx->mode & kModeReadMask) == kModeDataArea && IsFailure(LinkDataArea(cnx))) return 0xFFFF;
    const uint16_t id = TakeId(d, wanted);
    if (IsFailure(id) || IsFailure(CreateQueues(cnx))) {
        ReleaseArea(d);
        return 0xFFFF;
    }
    d->state = kDlgStartSent;
    if (IsFailure(SendDialog(cnx, static_cast<uint8_t>(id), kKindStart))) {
        const uint32_t code = dsysFctErrnoGet();
        DropDialog(cnx);
        return Failed(code);
    }
    if (d->sync != kFlagSync) {
        *out = id;
        return 0;
    }
    Message m{};
    if (!ReceiveMessage(cnx, Prc(cnx)->timeOut, &m)) {
        d->state = kDlgLost;
        return Failed(HSD_ERR_START);
    }
    return StartAnswered(cnx, m, out);
}

uint16_t StopDialog(strTgxCnx* cnx, uint32_t wanted, uint32_t* out) {
    CnxData* d = Data(cnx);
    if (d->state != kDlgStartSent && d->state != kDlgOn && d->state != kDlgLost)
        return Failed(HSD_ERR_NO_DLG_TO_STOP);
    const uint16_t id = TakeId(d, wanted);
    if (IsFailure(id)) return 0xFFFF;
    d->state = kDlgStopSent;
    if (IsFailure(SendDialog(cnx, static_cast<uint8_t>(id), kKindStop))) {
        const uint32_t code = dsysFctErrnoGet();
        DropDialog(cnx);
        return Failed(code);
    }
    if (d->sync != kFlagSync) {
        *out = id;
        return 0;
    }
    // Whatever else comes before the answer is dropped; the wait is bounded
    // by one time-out in all.
    strDsysTime start{};
    dsysTimeRead(&start);
    const uint32_t timeOut = Prc(cnx)->timeOut;
    Message m{};
    while (true) {
        strDsysTime now{};
        dsysTimeRead(&now);
        const uint32_t spent = now.dsysTimeMs - start.dsysTimeMs;
        if (spent > timeOut || !ReceiveMessage(cnx, timeOut - spent, &m)) {
            DropDialog(cnx);
            return Failed(HSD_ERR_STOP);
        }
        if (m.kind == kKindStop) return StopAnswered(cnx, m, out);
    }
}

// ---------------------------------------------------------------------------
// Control

// Result of the current message (operation 16).
uint16_t CurrentResult(strTgxCnx* cnx, uint32_t id, uint32_t* out) {
    Message m{};
    if (!CurrentMessage(Prc(cnx), &m) || m.id != id) return Failed(HSD_ERR_NOTIF_ID);
    if (m.kind >= kKindRequest) return Failed(HSD_ERR_KIND);
    if (m.status != 0) {
        *out = m.status;
        dsysFctErrnoSet(TGX_ERR_NOTIF_STATUS);
        return 0;
    }
    const uint8_t result = m.length >= 1 ? m.data[0] : 0;
    *out = result;
    if (result != 0) dsysFctErrnoSet(HSD_ERR_RESULT);
    return 0;
}

uint16_t DialogEnded(strTgxCnx* cnx) {
    Message m{};
    if (!CurrentMessage(Prc(cnx), &m) || (m.kind != kKindUnso && m.id != 1))
        return Failed(HSD_ERR_KIND);
    DropDialog(cnx);
    return 0;
}

// The next message of the receive queue, without waiting (operation 18).
uint16_t NextNotification(strTgxCnx* cnx, strTgxNotif* n) {
    CnxData* d = Data(cnx);
    *n = strTgxNotif{};
    if (d->state == kDlgNone) return Failed(HSD_ERR_NO_DLG);
    Message m{};
    while (true) {
        if (!ReceiveMessage(cnx, 0, &m)) {
            if (dsysFctErrnoGet() != DSYS_ERR_QUEUE_PEER_GONE) return 0;
            // The target went away without ending the dialog (its process
            // died): the owner is told once, as of an end by the target, and
            // the next call finds no dialog.
            DropDialog(cnx);
            n->id = kEndedId;
            n->kind = kKindUnso;
            dsysFctErrnoSet(HSD_ERR_NO_DLG);
            return 0;
        }
        if (m.id != 0) break;  // an id of 0 cannot be handed on
    }
    n->id = m.id;
    n->kind = m.kind;
    n->status = m.status;
    n->data = m.data;
    n->length = m.length;
    if (m.status != 0) dsysFctErrnoSet(TGX_ERR_NOTIF_STATUS);
    return 0;
}

uint16_t MapSpace(strTgxCnx* cnx, MibSpcRecord* r) {
    if (!r) return Failed(TGX_ERR_ARGUMENT);
    CnxData* d = Data(cnx);
    r->result = 0xFFFF;
    if (!(cnx->mode & kModeMappedSpace)) return 0;
    ReleaseArea(d);
    uint32_t size = 0;
    d->spcBase = static_cast<uint8_t*>(dsysSpcLink(&d->spcHdl, cnx->processId, r->space, &size));
    if (!d->spcBase) return 0;
    d->spcSize = size;
    d->va0 = r->value1 - r->value2;
    r->result = 0;
    return 0;
}

uint16_t Control(uint32_t operation, strTgxCnx* cnx, uint32_t arg, uint32_t, uint32_t, void* out) {
    if (!cnx || !cnx->cnxData) return Failed(TGX_ERR_CNX);
    CnxData* d = Data(cnx);
    uint32_t scratch = 0;
    auto* word = out ? static_cast<uint32_t*>(out) : &scratch;
    switch (operation) {
        case TGX_CTL_NEXT_ID: {
            const uint16_t id = TakeId(d, arg);
            if (IsFailure(id)) return id;
            *word = id;
            return 0;
        }
        case TGX_CTL_START_DLG:
            return StartDialog(cnx, arg, word);
        case TGX_CTL_STOP_DLG:
            return StopDialog(cnx, arg, word);
        case TGX_CTL_START_DLG_RC: {
            if (d->state != kDlgStartSent) return Failed(HSD_ERR_NO_START_PENDING);
            Message m{};
            if (!CurrentMessage(Prc(cnx), &m) || m.id != arg) return Failed(HSD_ERR_NOTIF_ID);
            return StartAnswered(cnx, m, word);
        }
        case TGX_CTL_STOP_DLG_RC: {
            if (d->state != kDlgStopSent) return Failed(HSD_ERR_NO_STOP_PENDING);
            Message m{};
            if (!CurrentMessage(Prc(cnx), &m) || m.id != arg) return Failed(HSD_ERR_NOTIF_ID);
            return StopAnswered(cnx, m, word);
        }
        case TGX_CTL_RC:
            return CurrentResult(cnx, arg, word);
        case TGX_CTL_DLG_ENDED:
            return DialogEnded(cnx);
        case TGX_CTL_NEXT_NOTIF:
            if (!out) return Failed(TGX_ERR_ARGUMENT);
            return NextNotification(cnx, static_cast<strTgxNotif*>(out));
        case TGX_CTL_MIB_SET:
            return MapSpace(cnx, static_cast<MibSpcRecord*>(out));
        case TGX_CTL_MIB_RESET:
            ReleaseArea(d);
            return 0;
        default:
            return Failed(TGX_ERR_DRV_OPERATION);
    }
}

// ---------------------------------------------------------------------------
// Transact

uint16_t Transact(strTgxCnx* cnx, uint16_t wanted, uint8_t* request, uint32_t length,
                  uint32_t headroom, uint8_t** reply, uint32_t* replyLength) {
    if (reply) *reply = nullptr;
    if (replyLength) *replyLength = 0;
    if (!cnx || !cnx->cnxData) return Failed(TGX_ERR_CNX);
    if (headroom < 2) return Failed(HSD_ERR_HEADROOM);
    if (!request && length) return Failed(TGX_ERR_ARGUMENT);
    CnxData* d = Data(cnx);
    if (d->state != kDlgOn) return Failed(HSD_ERR_NO_DLG);
    const uint16_t id = TakeId(d, wanted);
    if (IsFailure(id)) return id;
    if (IsFailure(SendOnQueue(cnx, static_cast<uint8_t>(id), kKindRequest, request, length,
                              cnx->timeOut)))
        return 0xFFFF;
    if (d->sync != kFlagSync) return id;
    Message m{};
    const uint16_t waited = WaitFor(cnx, static_cast<uint8_t>(id), &m);
    if (waited != 0) return waited;
    if (m.kind != kKindRequest) return Failed(HSD_ERR_KIND);
    if (m.status != 0) {
        dsysFctErrnoSet(TGX_ERR_NOTIF_STATUS);
        return static_cast<uint16_t>(-static_cast<int32_t>(m.status));
    }
    // A reply holds at least the echoed code and the target's status.
    if (m.length < 2) return Failed(TGX_ERR_NOTIF_STATUS);
    if (reply) *reply = m.data;
    if (replyLength) *replyLength = m.length;
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared helpers

uint8_t* RcvBuffer(PrcHead* prc) { return reinterpret_cast<uint8_t*>(prc) + kHeadSize; }

uint8_t* SndBuffer(PrcHead* prc) { return RcvBuffer(prc) + Round8(prc->rcvSz); }

uint16_t Failed(uint32_t code) {
    dsysFctErrnoSet(code);
    return 0xFFFF;
}

uint16_t TakeId(CnxData* d, uint32_t wanted) {
    if (wanted > TGX_NOTIF_ID_LAST) return Failed(HSD_ERR_NOTIF_ID);
    return wanted != 0 ? static_cast<uint16_t>(wanted) : tgxNotifIdNext(&d->nextId);
}

bool CurrentMessage(PrcHead* prc, Message* m) {
    if (prc->rcvLength < kMsgHeadSize) return false;
    uint8_t* buffer = RcvBuffer(prc);
    m->id = buffer[0];
    m->kind = buffer[1];
    m->status = prc->rcvLength >= prc->rcvSz ? kStatusFull : buffer[2];
    m->data = buffer + kMsgHeadSize;
    m->length = prc->rcvLength - kMsgHeadSize;
    return true;
}

bool ReceiveMessage(strTgxCnx* cnx, uint32_t timeOut, Message* m) {
    PrcHead* prc = Prc(cnx);
    CnxData* d = Data(cnx);
    while (true) {
        prc->rcvLength = 0;
        prc->curLeft = 0;
        prc->curIndex = 0;
        prc->curOffset = 0;
        const uint32_t n = dsysMsgQReceive(&d->rcvQ, RcvBuffer(prc), prc->rcvSz, timeOut);
        if (n == 0xFFFFFFFFu) return false;
        prc->rcvLength = n;
        if (CurrentMessage(prc, m)) return true;
    }
}

uint16_t SendOnQueue(strTgxCnx* cnx, uint8_t id, uint8_t kind, uint8_t* body, uint32_t length,
                     uint32_t timeOut) {
    CnxData* d = Data(cnx);
    if (uint64_t{length} + 2 > Prc(cnx)->sndSz) return Failed(HSD_ERR_TOO_LONG);
    body[-2] = id;
    body[-1] = kind;
    if (dsysMsgQSend(&d->sndQ, body - 2, length + 2, timeOut, 0) == 0) return 0;
    const uint32_t code = dsysFctErrnoGet();
    if (code == DSYS_ERR_QUEUE_SEND_TIMEOUT) return Failed(HSD_ERR_SEND_FULL);
    if (code == DSYS_ERR_QUEUE_PEER_GONE) {
        DropDialog(cnx);
        return Failed(HSD_ERR_NO_DLG);
    }
    return 0xFFFF;
}

uint16_t WaitFor(strTgxCnx* cnx, uint8_t id, Message* m) {
    CnxData* d = Data(cnx);
    while (true) {
        if (!ReceiveMessage(cnx, cnx->timeOut, m)) {
            if (dsysFctErrnoGet() != DSYS_ERR_QUEUE_PEER_GONE) return id;
            DropDialog(cnx);
            return Failed(HSD_ERR_NO_DLG);
        }
        if (m->id == id) return 0;
        tgxNotifDispatch(cnx, m->id, m->kind, m->status, m->data, m->length);
        // The callback may have ended the dialog (the target's end, a
        // disconnect).
        if (d->state != kDlgOn) return Failed(HSD_ERR_NO_DLG);
    }
}

void ReleaseArea(CnxData* d) {
    if (d->spcBase) dsysSpcUnlink(&d->spcHdl, d->spcBase);
    d->spcBase = nullptr;
    d->spcSize = 0;
    d->va0 = 0;
}

void DropDialog(strTgxCnx* cnx) {
    CnxData* d = Data(cnx);
    ReleaseArea(d);
    if (d->state != kDlgNone) DeleteQueues(d);
    std::memset(&d->sndQ, 0, sizeof d->sndQ);
    std::memset(&d->rcvQ, 0, sizeof d->rcvQ);
    d->state = kDlgNone;
}

}  // namespace tgx_hsd

extern "C" int16_t tgxHsdRegister(strTgxCtx* ctx) {
    using namespace tgx_hsd;
    const uint64_t size = PrcDataSize(tgx_hsd::ReadSettings(ReaderOf(ctx)));
    // A size beyond the limit is declared as the limit: the start-up then
    // finds it too small and disables the driver.
    const strTgxDrvDesc desc{
        &Configure,   &Exit,    &Connect,  &Control,
        &Read,        &Write,   &Transact, static_cast<uint32_t>(std::min(size, kMaxPrcData)),
        kCnxDataSize, kDataKind};
    return tgxDrvRegister(ctx, kName, &desc);
}
