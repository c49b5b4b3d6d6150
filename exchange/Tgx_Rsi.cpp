// "VMORSI": the driver for targets on a serial line, reached through the
// communication server like "Etcp". Its frames carry a 16-byte header with
// an additive header sum and a 32-bit additive payload sum; the line is
// configured once per link ("#RS#" text or a 28-byte block).
#include <algorithm>

#include "exchange/Tgx_Etcp.h"
#include "exchange/Tgx_EtcpLink.h"
#include "exchange/Tgx_Internal.h"

namespace etcp {

namespace {

void ClassifySerial(Prc* p, Cnx* c, uint8_t* frame, uint32_t length, bool ok);
void OpenedSerial(Prc* p, uint16_t relayId, uint32_t handle, uint16_t field10);

}  // namespace

const Flavour kSerial = {
    &ClassifySerial, &OpenedSerial, "VGXRSI", kServerIdSerial, 16, 66, 4, 8, 496, true};

}  // namespace etcp

namespace rsi_driver {

using namespace etcp;

namespace {

constexpr uint32_t kLineBlock = 28;
constexpr uint32_t kLineTextMax = 252;
constexpr char kLinePrefix[] = "#RS#";
constexpr uint32_t kAddressRecord = 18;

// Connection states.
enum State : uint8_t {
    kFree = 0,
    kRelayOpen = 1,
    kAccepted = 3,
    kDialog = 6,
    kStopped = 7,
    kFailed = 8,
    kStopSent = 9,
    kStartSent = 10,
};

Prc* PrcChecked(void* data, uint32_t size) {
    auto* p = static_cast<Prc*>(data);
    return data && size >= sizeof(Prc) && p->flavour == &kSerial ? p : nullptr;
}

void ClearLineConfig(Prc* p) {
    std::memset(p->lineBlock, 0, sizeof p->lineBlock);
    std::memset(p->lineText, 0, sizeof p->lineText);
}

uint16_t Configure(strTgxCtx* ctx, const char*, uint16_t processId, void* data, uint32_t size,
                   void* arg, uint32_t argLen, uint32_t operation) {
    if (operation == TGX_CFG_INIT) {
        tgxArgReader reader = ReaderOf(ctx);
        if (!reader || !InitPrc(kSerial, reader, processId, data, size))
            return FailOut(nullptr, ETCP_ERR_PRC_SIZE);
        return 0;
    }
    Prc* p = PrcChecked(data, size);
    if (!p) return FailOut(nullptr, ETCP_ERR_PRC_SIZE);
    switch (operation) {
        case 2:
            if (p->linkOpen) return FailOut(nullptr, ETCP_ERR_LINK_OPEN);
            p->timeOut = 10000;
            p->link.serverId = kServerIdSerial;
            p->link.msgLength = 32768;
            p->link.chunk = 32720;
            p->link.depthAC = p->link.depthB = 8;
            p->link.ntfSignal = 256;
            ClearLineConfig(p);
            return 0;
        case 3: {
            ClearLineConfig(p);
            if (!arg) return FailOut(nullptr, ETCP_ERR_CFG_MISSING);
            if (argLen == 0) {
                const char* text = static_cast<const char*>(arg);
                const size_t length = ::strnlen(text, kLineTextMax);
                if (length >= kLineTextMax) return FailOut(nullptr, ETCP_ERR_TOO_LONG);
                std::memcpy(p->lineText, kLinePrefix, 4);
                std::memcpy(p->lineText + 4, text, length);
                return 0;
            }
            std::memcpy(p->lineBlock, arg, std::min(argLen, kLineBlock));
            return 0;
        }
        case 4:
        case 5:
            if (!arg) return FailOut(nullptr, ETCP_ERR_CFG_MISSING);
            if (operation == 4)
                std::memset(arg, 0, std::min(argLen, kLineBlock));
            else
                std::memcpy(arg, p->lineBlock, std::min(argLen, kLineBlock));
            return 0;
        default:
            return FailOut(nullptr, ETCP_ERR_OPERATION);
    }
}

// Sends the line configuration (message 24); false with the error number
// set.
bool ConfigureLine(Prc* p) {
    Link& l = p->link;
    const bool text = std::memcmp(p->lineText, kLinePrefix, 4) == 0;
    const uint32_t n =
        text ? static_cast<uint32_t>(::strnlen(p->lineText, sizeof p->lineText)) : kLineBlock;
    std::memset(l.out, 0, 12);
    Put<uint32_t>(l.out, kMsgLineConfig);
    Put<uint32_t>(l.out + 8, n);
    std::memcpy(l.out + 12, text ? static_cast<const void*>(p->lineText) : p->lineBlock, n);
    const uint32_t kind = Request(p, 12 + n, p->timeOut);
    if (kind == (kReplyOk | 0x18)) {
        p->lineHandle = Get<uint16_t>(l.reply + 8);
        return true;
    }
    if (kind == (kReplyFail | 0x18)) dsysFctErrnoSet(Get<uint32_t>(l.reply + 8));
    p->lineHandle = 0xFFFF;
    return false;
}

bool OpenLink(Prc* p) {
    if (!LinkOpen(p)) return false;
    if (ConfigureLine(p)) return true;
    const uint32_t code = dsysFctErrnoGet();
    LinkClose(p);
    dsysFctErrnoSet(code);
    return false;
}

uint16_t Exit(void* data, uint32_t size) {
    Prc* p = PrcChecked(data, size);
    if (!p || !p->linkOpen) return 0;
    if (p->lineHandle < 0xFFFF) {
        std::memset(p->link.out, 0, kLinkLength);
        Put<uint32_t>(p->link.out, kMsgLineRelease);
        Put<uint16_t>(p->link.out + 8, p->lineHandle);
        Request(p, kLinkLength, p->timeOut);
        p->lineHandle = 0xFFFF;
    }
    LinkClose(p);
    return 0;
}

// The 18-byte address record: "station:name" text, or the caller's bytes.
void AddressRecord(const void* address, uint32_t length, char* record) {
    std::memset(record, 0, kAddressRecord);
    if (length != 0) {
        std::memcpy(record, address, std::min(length, kAddressRecord));
        return;
    }
    const char* text = static_cast<const char*>(address);
    const char* colon = std::strchr(text, ':');
    uint16_t station = 1;
    if (colon) {
        const uint32_t n = dsysStrToUint32(text);
        if (n > 0) station = static_cast<uint16_t>(n);
        std::memcpy(record, colon + 1, ::strnlen(colon + 1, 16));
    }
    Put<uint16_t>(reinterpret_cast<uint8_t*>(record) + 16, station);
}

int32_t Stop(Prc* p, Cnx* c, uint16_t wanted);

// Sends the close frame (header only) and closes the relay connection.
void CloseRelay(Prc* p, Cnx* c) {
    SendSid(p, c, kFrameClose, 0, 0);
    RelayClose(p, c);
}

uint16_t Connect(uint32_t operation, const char*, strTgxCnx* slot, void* address, uint32_t length) {
    Prc* p = PrcOf(slot);
    Cnx* c = CnxOf(slot);
    if (operation == TGX_CNX_OPEN) {
        if (!ModeValid(slot->mode)) return FailOut(nullptr, ETCP_ERR_MODE);
        if (!address) return FailOut(nullptr, ETCP_ERR_NAME);
        if (!p->linkOpen && !OpenLink(p)) return 0xFFFF;
        std::memset(c, 0, sizeof *c);
        AddressRecord(address, length, c->name);
        c->mode = slot->mode;
        c->tgtNbr = slot->tgtNbr;
        c->timeOut = slot->timeOut;
        c->slot = slot;
        p->timeOut = std::max(p->timeOut, slot->timeOut);
        for (uint32_t i = 0; i < p->tableCapacity && p->table[i]; ++i) {
            const Cnx* o = p->table[i]->owner;
            if (o->mode == c->mode && o->tgtNbr == c->tgtNbr)
                return FailOut(nullptr, ETCP_ERR_DUPLICATE);
        }
        if (!RelayOpen(p, c, p->lineHandle, c->mode == 17 ? 2 : 1, c->name, kAddressRecord)) {
            std::memset(c, 0, sizeof *c);
            return 0xFFFF;
        }
        c->key.owner = c;
        if (!TableAdd(p, &c->key)) {
            RelayClose(p, c);
            std::memset(c, 0, sizeof *c);
            return FailOut(nullptr, ETCP_ERR_NO_RECORD);
        }
        c->assembly = kAsmIdle;
        c->ntfKind = TGX_NTF_START_DLG;
        c->state = kRelayOpen;
        return 0;
    }
    if (p->linkOpen) {
        switch (c->state) {
            case kFree:
                break;
            case kRelayOpen:
                RelayClose(p, c);
                break;
            case kDialog:
            case kStartSent:
                Stop(p, c, 0);
                CloseRelay(p, c);
                break;
            case kAccepted:
            case kStopped:
            case kFailed:
            case kStopSent:
                CloseRelay(p, c);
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

// The open frame: a header and 8 bytes with their sum.
int32_t OpenFrame(Prc* p, Cnx* c) {
    std::memset(p->sid + kSerial.header, 0, 8);
    if (!SendSid(p, c, kFrameOpen, 0, 8)) return tgx::Fail(ETCP_ERR_START);
    if (c->mode == 17) {
        c->state = kAccepted;
        return 0;
    }
    const Frame fr = ReceiveFrame(p, c, 0);
    if (fr.result != 0) {
        c->state = kFailed;
        return fr.result < 0 ? fr.result : tgx::Fail(ETCP_ERR_TIMEOUT);
    }
    if (fr.kind == (kFrameOpen | kFrameOk)) {
        c->state = kAccepted;
        return 0;
    }
    c->state = kFailed;
    if (fr.kind == (kFrameOpen | kFrameError)) return ErrorOf(p, c, fr);
    return tgx::Fail(ETCP_ERR_WRONG_KIND);
}

int32_t Start(Prc* p, Cnx* c, uint16_t wanted) {
    if (c->state == kDialog) return tgx::Fail(ETCP_ERR_DLG_OPEN);
    if (c->state == kRelayOpen) {
        const int32_t r = OpenFrame(p, c);
        if (r != 0) return r;
    }
    const int32_t id = NewId(p, wanted);
    if (id < 0) return tgx::Fail(ETCP_ERR_FRAME_ID);
    PutBe16(p->sid + kSerial.header, c->tgtNbr);
    if (!SendSid(p, c, kFrameStart, static_cast<uint16_t>(id), 2)) return tgx::Fail(ETCP_ERR_START);
    c->frameId = static_cast<uint16_t>(id);
    if (c->mode == 17) {
        c->ntfKind = TGX_NTF_START_DLG;
        c->state = kStartSent;
        return id;
    }
    const Frame fr = ReceiveFrame(p, c, static_cast<uint16_t>(id));
    c->state = kFailed;
    if (fr.result != 0) return fr.result < 0 ? fr.result : tgx::Fail(ETCP_ERR_TIMEOUT);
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
    if (!SendSid(p, c, kFrameStop, static_cast<uint16_t>(id), 0)) return tgx::Fail(ETCP_ERR_STOP);
    c->state = kStopSent;
    c->frameId = static_cast<uint16_t>(id);
    if (c->mode == 17) return id;
    const Frame fr = ReceiveFrame(p, c, static_cast<uint16_t>(id));
    // A damaged or oversized answer is told as such; only an answer that
    // did not come in time leaves the frame id.
    if (fr.result < 0) return fr.result;
    if (fr.result != 0) return id;
    if (fr.kind == (kFrameStop | kFrameOk)) {
        c->state = kStopped;
        return 0;
    }
    if (fr.kind == (kFrameStop | kFrameError)) return ErrorOf(p, c, fr);
    return tgx::Fail(ETCP_ERR_WRONG_KIND);
}

const Dialogs kDialogs = {&Start, &Stop, kDialog};

}  // namespace

}  // namespace rsi_driver

namespace etcp {

namespace {

// The 26-byte acknowledgement or refusal the driver answers a target with.
void Answer(Prc* p, Cnx* c, uint8_t kind, uint32_t errNo, int16_t status) {
    uint8_t frame[26];
    PutBe32(frame + 16, errNo);
    PutBe16(frame + 20, static_cast<uint16_t>(status));
    const uint32_t total = BuildFrame(kSerial, frame, kind, 0, 6);
    SendFrame(p, c, frame, total);
}

// Frames of kinds not listed give the connection's last notification kind,
// and so do a damaged kind 4 and a damaged close acknowledgement.
constexpr FrameRule kSerialRules[] = {
    {0x01, 1, -1, false}, {0x81, 1, -1, false},  {0x02, 2, -1, false},  {0x82, 2, -1, false},
    {0x04, 7, -1, false}, {0x06, 11, -1, false}, {0x86, 11, -1, false}, {0x07, 4, -1, false},
    {0x08, 5, -1, false}, {0x87, 4, 6, false},   {0x88, 5, 7, false},   {0x89, 3, -1, false},
    {0xC1, 1, -1, true},  {0xC2, 2, -1, true},   {0xC6, 11, -1, true},  {0xC9, 3, -1, true},
    {0xC7, 4, 8, true},   {0xC8, 5, 8, true},
};

void ClassifySerial(Prc* p, Cnx* c, uint8_t* frame, uint32_t length, bool ok) {
    const uint8_t kind = frame[0];
    const uint8_t* payload = frame + 16;
    const uint32_t n = length > 20 ? length - 20 : 0;  // payload without its sum
    // Acknowledgements of the open and close frames give no notification,
    // except a damaged close acknowledgement (told below, status -17).
    if (kind == 0x83 || ((kind == 0x84 || kind == 0xC4) && ok)) return;
    if (kind == 0xC3) {
        // A refused open frame: no notification, the error is kept.
        if (ok) {
            DecodeError(kSerial, c, payload, n);
            c->state = 8;
        }
        return;
    }
    if (kind == 0x07 && ok && c->reopened) {
        Answer(p, c, 0x87, 0, 0);
        return;
    }
    const uint8_t last = c->ntfKind ? c->ntfKind : static_cast<uint8_t>(TGX_NTF_START_DLG);
    const FrameRule* found = RuleOf(kSerialRules, kind);
    FrameRule r = found ? *found : FrameRule{kind, 0, -1, false};
    if (r.ntfKind == 0) r.ntfKind = last;
    if (!ok) {
        MakeReady(c, kind == 0x04 ? last : r.ntfKind, -17);
        return;
    }
    ApplyRule(c, r, payload, n, kSerial);
}

void OpenedSerial(Prc* p, uint16_t relayId, uint32_t handle, uint16_t field10) {
    Key* k = TableFind(p, relayId);
    if (k && relayId != 0) {
        Cnx* c = k->owner;
        c->relayHandle = handle;
        AllocRelease(c->key.buffer);
        c->key.buffer = nullptr;
        c->assembly = kAsmIdle;
        c->reopened = 1;
        Answer(p, c, 0x83, 0, 0);
        return;
    }
    k = TableFind(p, 0);
    if (k) {
        Cnx* c = k->owner;
        c->relayId = relayId;
        c->relayHandle = handle;
        k->key = relayId;
        c->frameId = field10;
        MakeReady(c, 6, 0);
        Enqueue(c, nullptr, 0);
        return;
    }
    Cnx tmp{};
    tmp.relayId = relayId;
    tmp.relayHandle = handle;
    Answer(p, &tmp, 0xC3, ETCP_ERR_NO_RECORD, -32);
}

}  // namespace

}  // namespace etcp

extern "C" int16_t tgxRsiRegister(strTgxCtx* ctx) {
    using namespace rsi_driver;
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
    return etcp::Register(ctx, "VMORSI", desc, etcp::kSerial, 72);
}
