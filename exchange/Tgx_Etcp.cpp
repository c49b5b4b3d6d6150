// "Etcp": the driver for targets reached over TCP/IP through the outside
// communication server. The frames carry an 8-byte header (kind, length,
// id, 0xAA), the payload and a 0xAA trailer.
#include "exchange/Tgx_Etcp.h"

#include <algorithm>

#include "exchange/Tgx_EtcpLink.h"
#include "exchange/Tgx_Internal.h"

namespace etcp {

namespace {

void ClassifyTcp(Prc* p, Cnx* c, uint8_t* frame, uint32_t length, bool ok);
void OpenedTcp(Prc* p, uint16_t relayId, uint32_t handle, uint16_t field10);

}  // namespace

const Flavour kTcp = {&ClassifyTcp, &OpenedTcp, "VGXETCP", kServerIdTcp, 8, 64, 3, 5, 208, false};

uint16_t Done(void* out, int32_t value) {
    if (out) Put<uint32_t>(static_cast<uint8_t*>(out), static_cast<uint32_t>(value));
    return value == -1 ? 0xFFFF : static_cast<uint16_t>(value);
}

uint16_t FailOut(void* out, uint32_t code) {
    dsysFctErrnoSet(code);
    return Done(out, -1);
}

tgxArgReader ReaderOf(strTgxCtx* ctx) {
    auto* table = ctx ? static_cast<strTgxDrvTbl*>(ctx->drvBase) : nullptr;
    return table && table->reader ? table->reader : nullptr;
}

int16_t Register(strTgxCtx* ctx, const char* name, const strTgxDrvDesc& base, const Flavour& f,
                 uint32_t cnxBase) {
    tgxArgReader reader = ReaderOf(ctx);
    if (!reader) return tgx::Fail(TGX_ERR_CTX);
    const Layout l = ComputeLayout(f, reader);
    strTgxDrvDesc desc = base;
    desc.dataKind = TGX_DRV_DATA_KIND;
    desc.prcDataSize = static_cast<uint32_t>(std::min<uint64_t>(l.total, 0x7FFFFFF0));
    desc.cnxDataSize = std::max<uint32_t>(cnxBase, sizeof(Cnx));
    return tgxDrvRegister(ctx, name, &desc);
}

bool ModeValid(uint32_t mode) { return mode == 0 || mode == 1 || mode == 9 || mode == 17; }

// Control 14, 15, 16.
uint16_t ResultOf(Cnx* c, uint32_t id, int ntfKind, void* out) {
    if (id != c->frameId) return FailOut(out, ETCP_ERR_FRAME_ID);
    if (ntfKind && c->ntfKind != ntfKind) return FailOut(out, ETCP_ERR_WRONG_KIND);
    if (c->status == 0) return Done(out, 0);
    dsysFctErrnoSet(c->errNo);
    return Done(out, c->status < -1 ? -c->status : c->status);
}

// Read operations 4 to 8 on the frame of the current notification.
uint16_t DecodeNotif(Prc* p, Cnx* c, uint32_t operation, uint16_t id, void* list, uint32_t index,
                     void* dst, uint32_t dstSize, void* out) {
    const Flavour& f = *p->flavour;
    if (id != c->frameId) return FailOut(out, ETCP_ERR_FRAME_ID);
    if (c->ntfKind != TGX_NTF_READ) return FailOut(out, ETCP_ERR_WRONG_KIND);
    if (c->ntfStatus != 0 || !c->ntfFrame) return FailOut(out, ETCP_ERR_UNEXPECTED);
    const uint32_t trailer = f.serial ? 4 : 1;
    if (c->ntfLength < f.header + trailer + 2) return FailOut(out, ETCP_ERR_VALUE_CODEC);
    const uint8_t* payload = c->ntfFrame + f.header;
    const uint32_t n = c->ntfLength - f.header - trailer;
    const uint16_t count = Be16(payload);
    if (operation == 4) return Done(out, count);
    if (operation == 8) {
        return DecodeItems(payload, n, static_cast<VarRecord*>(list), index, false) == 0
                   ? Done(out, 0)
                   : Done(out, -1);
    }
    if (operation == 7 && index >= count) return FailOut(out, ETCP_ERR_INDEX);
    if (index >= count) return Done(out, 0);
    const int64_t at = ItemOffset(payload, n, index);
    if (at < 0) return FailOut(out, ETCP_ERR_VALUE_CODEC);
    uint32_t size = 0;
    ValueSize(payload[at + 4], Be32(payload + at + 5), payload + at + 9, &size);
    if (operation == 5) {
        // The type code to the destination, the size to the out word.
        if (dst) *static_cast<uint8_t*>(dst) = payload[at + 4];
        if (out) *static_cast<uint32_t*>(out) = size;
        return 0;
    }
    if (operation == 6) return Done(out, static_cast<int32_t>(Be32(payload + at)));
    if (!dst || size > dstSize) return Done(out, -1);
    DecodeValue(payload[at + 4], payload + at + 9, size, static_cast<uint8_t*>(dst));
    return Done(out, 0);
}

void ReleaseBuffers(Cnx* c) {
    AllocRelease(c->key.buffer);
    c->key.buffer = nullptr;
    AllocRelease(c->ntfFrame);
    c->ntfFrame = nullptr;
    for (uint32_t i = 0; i < c->readyCount; ++i)
        AllocRelease(c->ready[(c->readyHead + i) % kReadyMax].frame);
    c->readyCount = 0;
}

void MakeReady(Cnx* c, uint8_t kind, int16_t status) {
    c->ntfKind = kind;
    c->ntfStatus = status;
    c->ntfReady = 1;
}

}  // namespace etcp

namespace etcp_driver {

using namespace etcp;

namespace {

// Connection states.
enum State : uint8_t {
    kFree = 0,
    kRelayOpen = 1,
    kRegistered = 2,
    kDialog = 3,
    kStopped = 4,
    kStartFailed = 5,
    kStopSent = 6,
    kStartSent = 7,
};

Prc* PrcChecked(void* data, uint32_t size) {
    auto* p = static_cast<Prc*>(data);
    return data && size >= sizeof(Prc) && p->flavour == &kTcp ? p : nullptr;
}

uint16_t Configure(strTgxCtx* ctx, const char*, uint16_t processId, void* data, uint32_t size,
                   void* arg, uint32_t argLen, uint32_t operation) {
    if (operation == TGX_CFG_INIT) {
        tgxArgReader reader = ReaderOf(ctx);
        if (!reader || !InitPrc(kTcp, reader, processId, data, size))
            return FailOut(nullptr, ETCP_ERR_PRC_SIZE);
        return 0;
    }
    Prc* p = PrcChecked(data, size);
    if (!p) return FailOut(nullptr, ETCP_ERR_PRC_SIZE);
    switch (operation) {
        case 2:
            if (p->linkOpen) return FailOut(nullptr, ETCP_ERR_LINK_OPEN);
            p->timeOut = p->settingsTimeOut;
            p->link.serverId = kServerIdTcp;
            p->link.msgLength = 32768;
            p->link.chunk = 32720;
            p->link.depthAC = p->link.depthB = 5;
            p->link.ntfSignal = 256;
            p->link.sequence = 0;
            return 0;
        case 3:
            if (p->linkOpen) return FailOut(nullptr, ETCP_ERR_LINK_OPEN);
            if (!arg) return FailOut(nullptr, ETCP_ERR_CFG_MISSING);
            if (argLen == 0) {
                const char* text = static_cast<const char*>(arg);
                if (*text) p->timeOut = dsysStrToUint32(text);
                return 0;
            }
            if (argLen < 4) return FailOut(nullptr, ETCP_ERR_PRC_SIZE);
            p->timeOut = Get<uint32_t>(static_cast<uint8_t*>(arg));
            return 0;
        case 4:
        case 5:
            if (!arg || argLen < 4) return FailOut(nullptr, ETCP_ERR_PRC_SIZE);
            Put<uint32_t>(static_cast<uint8_t*>(arg),
                          operation == 4 ? p->settingsTimeOut : p->timeOut);
            return 0;
        default:
            return FailOut(nullptr, ETCP_ERR_OPERATION);
    }
}

uint16_t Exit(void* data, uint32_t size) {
    Prc* p = PrcChecked(data, size);
    if (p && p->linkOpen) LinkClose(p);
    return 0;
}

int32_t Stop(Prc* p, Cnx* c, uint16_t wanted);

uint16_t Connect(uint32_t operation, const char*, strTgxCnx* slot, void* name, uint32_t) {
    Prc* p = PrcOf(slot);
    Cnx* c = CnxOf(slot);
    if (operation == TGX_CNX_OPEN) {
        if (!ModeValid(slot->mode)) return FailOut(nullptr, ETCP_ERR_MODE);
        if (!name) return FailOut(nullptr, ETCP_ERR_NAME);
        if (!p->linkOpen && !LinkOpen(p)) return 0xFFFF;
        std::memset(c, 0, sizeof *c);
        dsysStrNCpy(c->name, static_cast<const char*>(name), 15);
        c->mode = slot->mode;
        c->tgtNbr = slot->tgtNbr;
        c->timeOut = slot->timeOut;
        c->slot = slot;
        p->timeOut = std::max(p->timeOut, slot->timeOut);
        for (uint32_t i = 0; i < p->tableCapacity && p->table[i]; ++i) {
            const Cnx* o = p->table[i]->owner;
            if (o->mode == c->mode && o->tgtNbr == c->tgtNbr && std::strcmp(o->name, c->name) == 0)
                return FailOut(nullptr, ETCP_ERR_DUPLICATE);
        }
        c->key.owner = c;
        if (!TableAdd(p, &c->key)) return FailOut(nullptr, ETCP_ERR_NO_RECORD);
        c->assembly = kAsmIdle;
        c->state = kRegistered;
        return 0;
    }
    if (p->linkOpen) {
        switch (c->state) {
            case kFree:
                break;
            case kRelayOpen:
            case kStopped:
            case kStartFailed:
            case kStopSent:
                RelayClose(p, c);
                break;
            case kDialog:
            case kStartSent:
                Stop(p, c, 0);
                RelayClose(p, c);
                break;
            case kRegistered:
                break;
            default:
                return FailOut(nullptr, ETCP_ERR_STATE_UNKNOWN);
        }
        ReleaseBuffers(c);
        TableRemove(p, &c->key);
    }
    std::memset(c, 0, sizeof *c);
    return 0;
}

int32_t OpenRelay(Prc* p, Cnx* c) {
    const bool async = c->mode == 17;
    if (!RelayOpen(p, c, 0, async ? 2 : 1, c->name, 16)) return -1;
    if (async) {
        c->state = kRelayOpen;
        return 0;
    }
    const Frame fr = ReceiveFrame(p, c, 0);
    if (fr.result == 0 && fr.kind == (kFrameOpen | kFrameOk)) {
        c->state = kRelayOpen;
        return 0;
    }
    int32_t status = -1;
    if (fr.result == 0)
        status = ErrorOf(p, c, fr);
    else
        dsysFctErrnoSet(ETCP_ERR_TIMEOUT);
    RelayClose(p, c);
    return status;
}

int32_t Start(Prc* p, Cnx* c, uint16_t wanted) {
    if (c->state == kRegistered) {
        const int32_t r = OpenRelay(p, c);
        if (r != 0) return r;
    }
    if (c->state == kDialog) return tgx::Fail(ETCP_ERR_DLG_OPEN);
    if (c->state == kStartFailed) return tgx::Fail(ETCP_ERR_START);
    const int32_t id = NewId(p, wanted);
    if (id < 0) return tgx::Fail(ETCP_ERR_FRAME_ID);
    uint8_t* pl = p->sid + kTcp.header;
    PutBe16(pl, c->tgtNbr);
    pl[2] = 0xAA;
    PutBe16(pl + 3, c->slot->processId);
    PutBe32(pl + 5, 65536);
    c->maxFrame = 65536;
    if (!SendSid(p, c, kFrameStart, static_cast<uint16_t>(id), 9)) return tgx::Fail(ETCP_ERR_START);
    c->state = kStartSent;
    c->frameId = static_cast<uint16_t>(id);
    if (c->mode == 17) {
        c->state = kDialog;
        return id;
    }
    const Frame fr = ReceiveFrame(p, c, static_cast<uint16_t>(id));
    c->state = kStartFailed;
    if (fr.result != 0) {
        if (fr.result < -1) return fr.result;
        return tgx::Fail(fr.result == -1 ? ETCP_ERR_TOO_LONG : ETCP_ERR_TIMEOUT);
    }
    if (fr.kind == (kFrameStart | kFrameOk)) {
        c->state = kDialog;
        c->status = 0;
        return 0;
    }
    if (fr.kind == (kFrameStart | kFrameError)) return ErrorOf(p, c, fr);
    return tgx::Fail(ETCP_ERR_WRONG_KIND);
}

int32_t Stop(Prc* p, Cnx* c, uint16_t wanted) {
    if (c->state != kDialog) return tgx::Fail(ETCP_ERR_STATE);
    const int32_t id = NewId(p, wanted);
    if (id < 0) return tgx::Fail(ETCP_ERR_FRAME_ID);
    std::memset(p->sid + kTcp.header, 0, 5);
    if (!SendSid(p, c, kFrameStop, static_cast<uint16_t>(id), 5)) return tgx::Fail(ETCP_ERR_STOP);
    c->state = kStopSent;
    c->frameId = static_cast<uint16_t>(id);
    if (c->mode == 17) return id;
    const Frame fr = ReceiveFrame(p, c, static_cast<uint16_t>(id));
    // A damaged or oversized answer is told as such; only an answer that
    // did not come in time leaves the frame id.
    if (fr.result < 0) return fr.result;
    if (fr.result != 0) {
        dsysFctErrnoSet(ETCP_ERR_TIMEOUT);
        return id;
    }
    if (fr.kind == (kFrameStop | kFrameOk)) {
        c->state = kStopped;
        return 0;
    }
    if (fr.kind == (kFrameStop | kFrameError)) return ErrorOf(p, c, fr);
    return tgx::Fail(ETCP_ERR_STOP);
}

const Dialogs kDialogs = {&Start, &Stop, kDialog};

}  // namespace

}  // namespace etcp_driver

namespace etcp {

namespace {

constexpr FrameRule kTcpRules[] = {
    {0x01, 1, -1, false}, {0x81, 1, -1, false},  {0x02, 2, -1, false},  {0x82, 2, -1, false},
    {0x04, 7, -1, false}, {0x06, 11, -1, false}, {0x86, 11, -1, false}, {0x07, 4, -1, false},
    {0x08, 5, -1, false}, {0x87, 4, 3, false},   {0x88, 5, 4, false},   {0x89, 3, -1, false},
    {0xC1, 1, -1, true},  {0xC2, 2, -1, true},   {0xC6, 11, -1, true},  {0xC7, 4, 5, true},
    {0xC8, 5, 5, true},   {0xC9, 3, -1, true},
};

void ClassifyTcp(Prc*, Cnx* c, uint8_t* frame, uint32_t length, bool ok) {
    const uint8_t kind = frame[0];
    const uint8_t* payload = frame + 8;
    const uint32_t n = length > 9 ? length - 9 : 0;  // payload without the trailer
    if (kind == 0xC3) {
        // A refused relay opening: no notification, the error is kept.
        if (ok) {
            DecodeError(kTcp, c, payload, n);
            c->state = 5;
        }
        return;
    }
    const FrameRule* r = RuleOf(kTcpRules, kind);
    if (!r) return;
    if (!ok) {
        if (kind != 0x04) MakeReady(c, r->ntfKind, 17);
        return;
    }
    if (kind == 0x07 && n >= 9) {  // the body holds the target number and frame size
        c->tgtNbr = Be16(payload + 3);
        c->maxFrame = Be32(payload + 5);
    }
    ApplyRule(c, *r, payload, n, kTcp);
}

void OpenedTcp(Prc* p, uint16_t relayId, uint32_t handle, uint16_t) {
    Key* k = TableFind(p, 0);
    if (k) {
        Cnx* c = k->owner;
        c->relayId = relayId;
        c->relayHandle = handle;
        k->key = relayId;
        if (c->state == 2) c->state = 1;
        c->frameId = 0;
        MakeReady(c, 6, 0);
        Enqueue(c, nullptr, 0);
        return;
    }
    // Nobody waits for it: refuse the connection and close it.
    Cnx tmp{};
    tmp.relayId = relayId;
    tmp.relayHandle = handle;
    uint8_t frame[14];
    PutBe32(frame + 8, ETCP_ERR_NO_RECORD);
    frame[12] = 32;
    const uint32_t total = BuildFrame(kTcp, frame, kFrameOpen | kFrameError, 0, 5);
    SendFrame(p, &tmp, frame, total);
    RelayClose(p, &tmp);
}

}  // namespace

}  // namespace etcp

extern "C" int16_t tgxEtcpRegister(strTgxCtx* ctx) {
    using namespace etcp_driver;
    const strTgxDrvDesc desc = {&Configure,
                                &Exit,
                                &Connect,
                                &ControlOf<kDialogs>,
                                &ReadOf<kDialogs>,
                                &WriteOf<kDialogs>,
                                &TransactOf<kDialogs>,
                                0,
                                0,
                                0};
    return etcp::Register(ctx, "Etcp", desc, etcp::kTcp, 88);
}
