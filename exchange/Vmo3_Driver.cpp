#include "exchange/Vmo3_Driver.h"

#include <algorithm>
#include <strings.h>

#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "exchange/Tgx_Driver.h"
#include "exchange/Tgx_EtcpLink.h"
#include "exchange/Tgx_Requests.h"
#include "exchange/Tgx_Sym.h"
#include "platform/VmoSys/VmoSys.h"

namespace vmo3_driver {

using Cnx = Vmo3_Cnx;
using Prc = Vmo3_Prc;

constexpr uint32_t kCfgInit = 1;
constexpr size_t kPrcHead = 16;
constexpr size_t kMediaRecord = 16;

uint16_t g_oemTimeout = 0;
constexpr uint32_t kOemClosePauseMs = 50;
uint32_t g_mediaCount = 4;
uint32_t g_surveyRate = 2000;

// The mailbox array of the process.
std::mutex g_mboxLock;
strTgxMboxSlot* g_slots = nullptr;
uint32_t g_slotCount = 0;

uint16_t Failed(uint32_t code) {
    dsysFctErrnoSet(code);
    return 0xFFFF;
}

Cnx* Record(strTgxCnx* slot) {
    return slot && slot->cnxData ? static_cast<Cnx*>(slot->cnxData) : nullptr;
}

Prc* ProcessOf(strTgxCnx* slot) { return static_cast<Prc*>(slot->drvData); }

void Copy(char* to, size_t room, const char* from, size_t length) {
    const size_t n = std::min(length, room - 1);
    std::memcpy(to, from, n);
    to[n] = 0;
}

// The fields of a text address; a field of 16 characters or more counts as
// absent.
std::vector<std::string> Fields(const char* text) {
    std::vector<std::string> out;
    std::string field;
    for (const char* p = text;; ++p) {
        if (*p == ':' || *p == 0) {
            out.push_back(field.size() >= 16 ? std::string() : field);
            field.clear();
            if (*p == 0) break;
        } else {
            field += *p;
        }
    }
    return out;
}

// The sizes of the address records: host and port; port name, baud rate,
// parity, stop bits and flow control; four names of a window.
constexpr uint32_t kTcpRecord = 18, kSerialRecord = 26, kWindowRecord = 64;

uint16_t ParseAddress(Cnx* c, const char* address, void* params, uint32_t kind) {
    // The driver's name (up to a backslash), and the parameters: a record
    // by the driver's name, or (kind 0) a text.
    std::string drvName(address ? address : "");
    if (const size_t slash = drvName.find('\\'); slash != std::string::npos) drvName.resize(slash);
    if (!params) return Failed(VMO3_ERR_ADDRESS);
    if (kind != 0) {
        // A record shorter than its layout is refused before it is read.
        const bool tcp = strcasecmp(drvName.c_str(), "VMO3_I") == 0;
        const bool serial = strcasecmp(drvName.c_str(), "VMO3_S") == 0;
        if (kind < (tcp ? kTcpRecord : serial ? kSerialRecord : kWindowRecord)) return Failed(VMO3_ERR_ADDRESS);
        const auto* p = static_cast<const uint8_t*>(params);
        if (tcp) {
            Copy(c->host, sizeof c->host, reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), 16));
            std::memcpy(&c->tcpPort, p + 16, 2);
            c->medium = static_cast<uint8_t>(Vmo3Medium::Tcp);
        } else if (serial) {
            Copy(c->serialPort, sizeof c->serialPort, reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), 16));
            std::memcpy(&c->baud, p + 16, 4);
            std::memcpy(&c->parity, p + 20, 2);
            std::memcpy(&c->stopBits, p + 22, 2);
            std::memcpy(&c->flow, p + 24, 2);
            c->medium = static_cast<uint8_t>(Vmo3Medium::Serial);
        } else {
            const char* s = reinterpret_cast<const char*>(p);
            Copy(c->peerClass, sizeof c->peerClass, s, strnlen(s, 16));
            Copy(c->peerTitle, sizeof c->peerTitle, s + 16, strnlen(s + 16, 16));
            Copy(c->ownClass, sizeof c->ownClass, s + 32, strnlen(s + 32, 16));
            Copy(c->ownTitle, sizeof c->ownTitle, s + 48, strnlen(s + 48, 16));
            c->medium = static_cast<uint8_t>(Vmo3Medium::Window);
        }
        return 0;
    }
    const std::vector<std::string> f = Fields(static_cast<const char*>(params));
    auto at = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
    if (at(0) == "RS") {
        if (at(1).empty() || at(2).empty()) return Failed(VMO3_ERR_ADDRESS);
        Copy(c->serialPort, sizeof c->serialPort, at(1).c_str(), at(1).size());
        c->baud = static_cast<uint32_t>(std::strtoul(at(2).c_str(), nullptr, 10));
        const std::string parity = at(3);
        c->parity = strcasecmp(parity.c_str(), "O") == 0 ? 'O' : strcasecmp(parity.c_str(), "E") == 0 ? 'E' : 'N';
        c->stopBits = at(4) == "2" ? 2 : 1;
        c->flow = at(5) == "ON" ? 1 : 0;
        c->medium = static_cast<uint8_t>(Vmo3Medium::Serial);
    } else if (at(0) == "IP") {
        if (at(1).empty() || at(2).empty()) return Failed(VMO3_ERR_ADDRESS);
        Copy(c->host, sizeof c->host, at(1).c_str(), at(1).size());
        c->tcpPort = static_cast<uint16_t>(std::strtoul(at(2).c_str(), nullptr, 10));
        c->medium = static_cast<uint8_t>(Vmo3Medium::Tcp);
    } else if (at(0) == "WM") {
        if (at(1).empty() || at(3).empty()) return Failed(VMO3_ERR_ADDRESS);
        Copy(c->peerClass, sizeof c->peerClass, at(1).c_str(), at(1).size());
        Copy(c->peerTitle, sizeof c->peerTitle, at(2).c_str(), at(2).size());
        Copy(c->ownClass, sizeof c->ownClass, at(3).c_str(), at(3).size());
        Copy(c->ownTitle, sizeof c->ownTitle, at(4).c_str(), at(4).size());
        c->medium = static_cast<uint8_t>(Vmo3Medium::Window);
    } else {
        return Failed(VMO3_ERR_ADDRESS);
    }
    return 0;
}

// Whether another connection of the driver may share this one's medium:
// 1 share, 0 not the same medium, -1 refused.
int SameMedium(const Cnx* a, const Cnx* b) {
    if (a->medium != b->medium) return 0;
    const bool sameUse = a->station == b->station && a->sync == b->sync;
    switch (static_cast<Vmo3Medium>(a->medium)) {
        case Vmo3Medium::Serial:
            if (std::strcmp(a->serialPort, b->serialPort) != 0) return 0;
            if (sameUse) return -1;
            return a->baud == b->baud && a->parity == b->parity && a->stopBits == b->stopBits &&
                           a->flow == b->flow
                       ? 1
                       : -1;
        case Vmo3Medium::Tcp:
            if (std::strcmp(a->host, b->host) != 0 || a->tcpPort != b->tcpPort) return 0;
            return sameUse ? -1 : 1;
        case Vmo3Medium::Window:
            if (std::strcmp(a->peerClass, b->peerClass) != 0 || std::strcmp(a->peerTitle, b->peerTitle) != 0)
                return 0;
            return a->sync == b->sync ? -1 : 1;
    }
    return 0;
}

uint16_t Open(strTgxCnx* slot, const char* address, void* params, uint32_t kind) {
    if (!slot->cnxData || slot->cnxDataSize < VMO3_CNX_DATA_SIZE) return Failed(VMO3_ERR_CNX_DATA);
    Cnx* c = new (slot->cnxData) Cnx{};
    c->station = static_cast<uint8_t>(slot->tgtNbr & 0xFF);
    if (ParseAddress(c, address, params, kind)) return 0xFFFF;
    // Mode 17 is asynchronous, polled every 100 ms; 0, 1 and 9 synchronous.
    if (slot->mode == 0 || slot->mode == 1 || slot->mode == 9)
        slot->mode = 9;
    else if (slot->mode != 17)
        return Failed(VMO3_ERR_MODE);
    c->sync = slot->mode == 17 ? 0 : 1;
    c->timeoutMs = c->sync ? static_cast<uint16_t>(std::min<uint32_t>(slot->timeOut ? slot->timeOut : 1000, 0xFFFF))
                           : 100;
    Prc* p = ProcessOf(slot);
    // Every other user of the same medium must allow the sharing.
    Vmo3_Shared* shared = nullptr;
    for (strTgxCnx* other = slot->drv->cnxList; other; other = other->next) {
        Cnx* o = other == slot ? nullptr : Record(other);
        if (!o || !o->shared) continue;
        const int same = SameMedium(c, o);
        if (same < 0) return Failed(VMO3_ERR_ADDRESS);
        if (same > 0) shared = o->shared;
    }
    if (shared) {
        c->shared = shared;
        ++shared->users;
        return 0;
    }
    for (uint32_t i = 0; i < p->mediaCount; ++i)
        if (!p->media[i]) {
            p->media[i] = new Vmo3_Shared{};
            p->media[i]->users = 1;
            p->media[i]->reader = Vmo3_CFrameReader(static_cast<Vmo3Medium>(c->medium));
            c->shared = p->media[i];
            c->firstUser = 1;
            return 0;
        }
    return Failed(VMO3_ERR_MEDIUM);
}

void Release(strTgxCnx* slot, Cnx* c) {
    if (!c->shared) return;
    Vmo3_Shared* s = c->shared;
    c->shared = nullptr;
    if (--s->users > 0) return;
    if (s->open) Vmo3Close(s->port);
    Prc* p = ProcessOf(slot);
    for (uint32_t i = 0; i < p->mediaCount; ++i)
        if (p->media[i] == s) p->media[i] = nullptr;
    delete s;
}

uint16_t Connect(uint32_t operation, const char* address, strTgxCnx* slot, void* params, uint32_t kind) {
    if (operation == TGX_CNX_OPEN) return Open(slot, address, params, kind);
    if (Cnx* c = Record(slot)) {
        Release(slot, c);
        c->~Cnx();
    }
    return 0;
}

uint16_t Configure(strTgxCtx*, const char*, uint16_t, void* prcData, uint32_t prcDataSize, void*,
                   uint32_t, uint32_t operation) {
    if (operation != kCfgInit) return Failed(VMO3_ERR_OPERATION);
    auto* p = static_cast<Prc*>(prcData);
    const uint32_t count = g_mediaCount;
    if (!p || prcDataSize < kPrcHead + kMediaRecord * count) return Failed(VMO3_ERR_PRC_DATA);
    p->surveyRate = g_surveyRate;
    p->mediaCount = count;
    p->frameCounter = VMO3_FRAME_ID_FIRST;
    for (uint32_t i = 0; i < count; ++i) p->media[i] = nullptr;
    return 0;
}

uint16_t Exit(void*, uint32_t) { return 0; }

// Whether a reply payload passes the check of its command.
bool ReplyPasses(const uint8_t* r, uint32_t length) {
    if (length < 1) return false;
    const uint8_t command = r[0];
    const bool ok = length >= 3 && r[1] == 0 && r[2] == 0;
    switch (command) {
        case 10: return ok && length >= 4 && r[3] == 0;
        case 20: case 72: case 86: return ok;
        case 85: return ok && length >= 5 && r[3] == 0xAB && r[4] == 0xCD;
        case 23: case 25: case 26: case 27: case 28: case 30: case 31: case 32: case 33: case 34:
        case 35: case 36: case 40: case 43: case 44: case 45: case 46: case 47: case 48: case 53:
        case 55: case 57: case 62: case 64: case 70: case 80:
            return true;
        default: return false;
    }
}

// Sends the frame in c->request (class at byte 1, payload length at byte
// 4); the medium stays busy with this connection until its reply is taken.
uint16_t SendFrame(strTgxCnx* slot, Cnx* c) {
    Vmo3_Shared* s = c->shared;
    if (!s || !s->open) return Failed(VMO3_ERR_EXCHANGE);
    if (s->busy && s->owner != slot) return Failed(VMO3_ERR_BUSY);
    s->busy = true;
    s->owner = slot;
    c->replyLength = 0;
    c->awaitingMore = 0;
    if (Vmo3Send(s->port, c->request, c->station) == 0) return 0;
    s->busy = false;
    s->owner = nullptr;
    return Failed(VMO3_ERR_EXCHANGE);
}

// What TakeReply gives when polling found nothing yet.
constexpr uint16_t kNothingYet = 1;

// Takes the reply of the frame sent, continued frame by frame, and checks
// it; the medium is free again afterwards. With `polling`, an empty medium
// gives kNothingYet and keeps it.
uint16_t TakeReply(strTgxCnx* slot, Cnx* c, uint32_t timeoutMs, bool polling) {
    Vmo3_Shared* s = c->shared;
    if (!s || !s->open || s->owner != slot) return Failed(VMO3_ERR_EXCHANGE);
    const uint8_t cls = c->request[1];
    const uint8_t command = c->request[5];
    uint8_t frame[VMO3_FRAME_ROOM];
    // The reply's first frame, or (after a poll that ended while one was
    // awaited) a continuation.
    bool first = !c->awaitingMore;
    uint16_t result = 0;
    size_t heldBefore = s->reader.Held();
    for (;;) {
        const int32_t got = Vmo3Receive(s->port, s->reader, frame, timeoutMs);
        // Polling, a frame that has not come, or is still coming in (a slow
        // line's frame takes longer than a poll), is waited for: its bytes
        // stay for the next poll. One that stopped coming (not a byte more
        // during a whole poll) is a failed reply.
        if (got <= 0 && polling && (s->reader.Held() == 0 || s->reader.Held() > heldBefore))
            return kNothingYet;
        const bool window = s->port.medium == Vmo3Medium::Window;
        const uint32_t n = got > 0 ? frame[4] : 0;
        if (got <= 0 || (!window && frame[0] != c->station) || (first && frame[1] != cls) ||
            c->replyLength + n > sizeof c->reply) {
            result = Failed(VMO3_ERR_EXCHANGE);
            break;
        }
        first = false;
        std::memcpy(c->reply + c->replyLength, frame + 5, n);
        c->replyLength += n;
        c->awaitingMore = 0;
        if (frame[3] == 0 || frame[3] == 255) break;
        uint8_t more[VMO3_FRAME_ROOM] = {c->station, 'D', 0, 0, 2, 0, 0};
        if (Vmo3Send(s->port, more, c->station) != 0) {
            result = Failed(VMO3_ERR_EXCHANGE);
            break;
        }
        c->awaitingMore = 1;
        heldBefore = 0;
    }
    c->awaitingMore = 0;
    s->busy = false;
    s->owner = nullptr;
    if (result) return result;
    const bool checked = (cls == 'A' || cls == 'C') && !(cls == 'C' && command == '?');
    if (checked && !ReplyPasses(c->reply, c->replyLength)) return Failed(VMO3_ERR_EXCHANGE);
    return 0;
}

// One synchronous exchange of the frame in c->request.
uint16_t Exchange(strTgxCnx* slot, Cnx* c, uint32_t timeoutMs) {
    if (c->shared && c->shared->busy) return Failed(VMO3_ERR_BUSY);
    if (SendFrame(slot, c)) return 0xFFFF;
    return TakeReply(slot, c, timeoutMs, false);
}

void Build(Cnx* c, uint8_t cls, std::initializer_list<uint8_t> payload) {
    c->request[1] = cls;
    c->request[2] = 0;
    c->request[3] = 0;
    c->request[4] = static_cast<uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), c->request + 5);
}

uint16_t Ask(strTgxCnx* slot, Cnx* c, uint8_t cls, std::initializer_list<uint8_t> payload, uint32_t timeoutMs) {
    Build(c, cls, payload);
    return Exchange(slot, c, timeoutMs);
}

// The application information of the reply in c->reply.
uint16_t ParseInfo(Cnx* c) {
    if (c->replyLength < 10) return Failed(VMO3_ERR_FRAME);
    const uint8_t state = c->reply[4];
    const uint8_t length = c->reply[9];
    if ((state != 3 && state != 0) || length >= 9 || c->replyLength < 10u + length)
        return Failed(VMO3_ERR_FRAME);
    Copy(c->applName, sizeof c->applName, reinterpret_cast<const char*>(c->reply + 10), state == 3 ? length : 0);
    c->applId = 0;
    return 0;
}

uint16_t ParseId(Cnx* c) {
    if (c->replyLength < 13) return Failed(VMO3_ERR_FRAME);
    c->applId = static_cast<uint32_t>(c->reply[9]) << 24 | c->reply[10] << 16 | c->reply[11] << 8 | c->reply[12];
    return 0;
}

uint16_t ApplInfo(strTgxCnx* slot, Cnx* c) {
    c->surveyForce = 0;
    const bool tcp = c->medium == static_cast<uint8_t>(Vmo3Medium::Tcp);
    if (Ask(slot, c, 'A', {10, 0, 0}, tcp && g_oemTimeout ? g_oemTimeout : c->timeoutMs)) return 0xFFFF;
    return ParseInfo(c);
}

uint16_t ApplId(strTgxCnx* slot, Cnx* c) {
    if (Ask(slot, c, 'C', {'H'}, c->timeoutMs)) return 0xFFFF;
    return ParseId(c);
}

// Sends a request on an asynchronous connection: its reply comes as the
// notification `kind` in `state`. The frame id, or 0xFFFF.
uint16_t SendAsync(strTgxCnx* slot, Cnx* c, uint8_t state, uint8_t kind, uint32_t failure) {
    if (SendFrame(slot, c)) return Failed(failure);
    c->state = state;
    c->pendingKind = kind;
    return c->frameId;
}

// Whether the survey asks the application information again before a
// request: enabled, forced, and the medium free.
bool SurveyDue(const Cnx* c) { return c->surveyEnable && c->surveyForce && !(c->shared && c->shared->busy); }

void NoteSurvey(Cnx* c) {
    strDsysTime now{};
    dsysTimeRead(&now);
    c->surveyTime = static_cast<uint32_t>(now.dsysTimeMs);
}

// The survey before a request on a synchronous connection.
bool Survey(strTgxCnx* slot, Cnx* c) {
    if (!SurveyDue(c)) return true;
    NoteSurvey(c);
    return ApplInfo(slot, c) == 0 && (!c->applName[0] || ApplId(slot, c) == 0);
}

uint16_t Start(strTgxCnx* slot, Cnx* c, uint32_t wanted, void* out) {
    c->surveyEnable = 1;
    const int32_t id = Vmo3FrameId(&ProcessOf(slot)->frameCounter, static_cast<uint16_t>(wanted));
    if (id < 0) return etcp::FailOut(out, VMO3_ERR_FRAME_ID);
    c->frameId = static_cast<uint16_t>(id);
    Vmo3_Shared* s = c->shared;
    if (!s) return etcp::FailOut(out, VMO3_ERR_START);
    if (!s->open) {
        int32_t opened = -1;
        switch (static_cast<Vmo3Medium>(c->medium)) {
            case Vmo3Medium::Serial:
                opened = Vmo3OpenSerial(s->port, c->serialPort, c->baud, static_cast<char>(c->parity),
                                        c->stopBits, c->flow != 0);
                break;
            case Vmo3Medium::Tcp: opened = Vmo3OpenTcp(s->port, c->host, c->tcpPort, c->timeoutMs); break;
            case Vmo3Medium::Window:
                opened = Vmo3OpenWindow(s->port, c->peerClass, c->peerTitle, c->ownClass, c->ownTitle);
                break;
        }
        if (opened != 0) return etcp::FailOut(out, VMO3_ERR_START);
        // With "OEMTimeOut" set the target is given 50 ms after its socket closes.
        if (s->port.medium == Vmo3Medium::Tcp && g_oemTimeout)
            s->port.closePauseMs = kOemClosePauseMs;
        if (s->port.medium == Vmo3Medium::Window) {
            // The own window takes a slot of the mailbox array for its peer.
            s->port.mailbox = VMO3_tgxWndMsgMboxRegister(c->peerClass, c->peerTitle);
            if (s->port.mailbox == UINT32_MAX) {
                s->port.mailbox = 0;
                Vmo3Close(s->port);
                return etcp::FailOut(out, VMO3_ERR_MEDIUM);
            }
        }
        s->open = true;
    }
    s->reader.Reset();
    if (!c->sync) {
        c->surveyForce = 0;
        Build(c, 'A', {10, 0, 0});
        c->fromStart = 1;
        const uint16_t id = SendAsync(slot, c, 4, TGX_NTF_START_DLG, VMO3_ERR_START);
        return id == 0xFFFF ? 0xFFFF : etcp::Done(out, id);
    }
    if (ApplInfo(slot, c) || (c->applName[0] && ApplId(slot, c))) return etcp::FailOut(out, VMO3_ERR_START);
    c->state = c->applName[0] ? 8 : 2;
    return etcp::Done(out, 0);
}

uint16_t Stop(strTgxCnx* slot, Cnx* c, uint32_t wanted, void* out) {
    const int32_t id = Vmo3FrameId(&ProcessOf(slot)->frameCounter, static_cast<uint16_t>(wanted));
    if (id < 0) return etcp::FailOut(out, VMO3_ERR_STOP);
    c->frameId = static_cast<uint16_t>(id);
    if (c->shared && c->shared->users == 1 && c->shared->open) {
        Vmo3Close(c->shared->port);
        c->shared->open = false;
    }
    c->state = 0;
    c->writeKept = 0;
    return etcp::Done(out, 0);
}

void StateRecord(Cnx* c);

// The write kept behind a survey goes once the medium is free: a send that
// fails is told as the write's failure.
uint16_t SendKeptWrite(strTgxCnx* slot, Cnx* c, strTgxNotif* n) {
    if (c->shared && c->shared->busy) return 0;
    c->writeKept = 0;
    std::memcpy(c->request, c->keptWrite, sizeof c->request);
    c->frameId = c->keptWriteId;
    if (SendAsync(slot, c, 7, TGX_NTF_WRITE, VMO3_ERR_WRITE) != 0xFFFF || !n) return 0;
    n->id = c->frameId;
    n->kind = TGX_NTF_WRITE;
    n->status = 1;
    return 0;
}

// The reply of an asynchronous connection's pending exchange, when it has
// come: handled by state, and handed out as the notification of the
// pending kind once the state is 8 (or 2 without an application).
uint16_t NextNotif(strTgxCnx* slot, Cnx* c, strTgxNotif* n) {
    if (n) *n = strTgxNotif{};
    if (!c->sync && c->writeKept && (c->state == 2 || c->state == 8)) return SendKeptWrite(slot, c, n);
    if (c->sync || (c->state < 4 || c->state > 7)) return 0;
    Vmo3_Shared* s = c->shared;
    if (!s || !s->busy || s->owner != slot) return 0;
    const uint16_t taken = TakeReply(slot, c, c->timeoutMs, true);
    if (taken == kNothingYet) return 0;
    const uint8_t kind = c->pendingKind;
    uint8_t status = 0;
    if (taken != 0) {
        status = 1;
    } else if (c->state == 4) {
        if (ParseInfo(c)) {
            status = 1;
        } else if (c->applName[0]) {
            Build(c, 'C', {'H'});
            if (SendAsync(slot, c, 6, kind, VMO3_ERR_FRAME) != 0xFFFF) return 0;
            status = 1;
        }
    } else if (c->state == 5) {
        // The survey's answer: the read kept behind it goes now, and its
        // reply is the one handed out.
        if (ParseInfo(c) == 0) {
            std::memcpy(c->request, c->deferred, sizeof c->request);
            if (SendAsync(slot, c, 7, kind, VMO3_ERR_READ) != 0xFFFF) return 0;
        }
        status = 1;
    } else if (c->state == 6) {
        if (ParseId(c)) status = 1;
    }
    const bool stateRequest = c->state != 7 && !c->fromStart;
    c->state = c->applName[0] ? 8 : 2;
    c->fromStart = 0;
    if (!n) return 0;
    n->id = c->frameId;
    n->kind = kind;
    n->status = status;
    if (status == 0 && kind == TGX_NTF_REPLY && stateRequest) StateRecord(c);
    if (status == 0 && kind != TGX_NTF_START_DLG) {
        n->data = c->reply;
        n->length = c->replyLength;
    }
    return 0;
}

uint16_t Control(uint32_t operation, strTgxCnx* slot, uint32_t arg, uint32_t, uint32_t, void* out) {
    Cnx* c = Record(slot);
    if (!c) return Failed(TGX_ERR_CNX);
    switch (operation) {
        case TGX_CTL_START_DLG: return Start(slot, c, arg, out);
        case TGX_CTL_STOP_DLG: return Stop(slot, c, arg, out);
        case TGX_CTL_START_DLG_RC:
            if (arg != c->frameId || (c->state != 2 && c->state != 8)) return etcp::FailOut(out, VMO3_ERR_START);
            return etcp::Done(out, 0);
        case TGX_CTL_STOP_DLG_RC:
            return c->state == 0 ? etcp::Done(out, 0) : etcp::FailOut(out, VMO3_ERR_STOP);
        case TGX_CTL_RC:
            return c->state == 8 ? etcp::Done(out, 0) : etcp::FailOut(out, VMO3_ERR_FRAME);
        case TGX_CTL_DLG_ENDED: return etcp::Done(out, 0);
        case TGX_CTL_NEXT_NOTIF: return NextNotif(slot, c, static_cast<strTgxNotif*>(out));
        default: return Failed(VMO3_ERR_OPERATION);
    }
}

// The application state record answered for 'p' from the driver's data.
void StateRecord(Cnx* c) {
    uint8_t* r = c->reply;
    std::memset(r, 0, 40);
    r[0] = 'p';
    r[3] = c->station;
    r[12] = static_cast<uint8_t>(c->applId >> 24);
    r[13] = static_cast<uint8_t>(c->applId >> 16);
    r[14] = static_cast<uint8_t>(c->applId >> 8);
    r[15] = static_cast<uint8_t>(c->applId);
    const size_t length = std::strlen(c->applName);
    r[38] = c->applName[0] ? 3 : 0;
    r[39] = static_cast<uint8_t>(length);
    std::memcpy(r + 40, c->applName, length + 1);
    c->replyLength = static_cast<uint32_t>(41 + length);
}

uint16_t Transact(strTgxCnx* slot, uint16_t wanted, uint8_t* request, uint32_t length, uint32_t,
                  uint8_t** reply, uint32_t* replyLength) {
    if (replyLength) *replyLength = 0;
    Cnx* c = Record(slot);
    if (!c || !request) return Failed(TGX_ERR_CNX);
    if (c->state != 2 && c->state != 8) return Failed(VMO3_ERR_STATE);
    const uint8_t cls = request[1];
    if (cls != 'A' && cls != 'C' && cls != 'E' && cls != 'F' && cls != 'p') return Failed(VMO3_ERR_OPERATION);
    // Only a synchronous request waits for the survey; an asynchronous one
    // goes at once and leaves the survey due.
    if (c->sync && !Survey(slot, c)) return Failed(VMO3_ERR_EXCHANGE);
    const int32_t id = Vmo3FrameId(&ProcessOf(slot)->frameCounter, wanted);
    if (id < 0) return Failed(VMO3_ERR_FRAME_ID);
    c->frameId = static_cast<uint16_t>(id);
    if (cls == 'p' && !c->sync) {
        c->surveyForce = 0;
        Build(c, 'A', {10, 0, 0});
        c->fromStart = 0;
        return SendAsync(slot, c, 4, TGX_NTF_REPLY, VMO3_ERR_FRAME);
    }
    if (cls == 'p') {
        if (ApplInfo(slot, c) || (c->applName[0] && ApplId(slot, c))) return Failed(VMO3_ERR_FRAME);
        c->state = c->applName[0] ? 8 : 2;
        StateRecord(c);
    } else {
        if (length > VMO3_MAX_PAYLOAD) return Failed(TGX_ERR_TOO_LONG);
        const bool info = cls == 'A' && length >= 3 && request[5] == 10 && request[6] == 0 &&
                          (request[7] == 0 || request[7] == 2);
        const bool end = cls == 'C' && length >= 1 && request[5] == '?';
        if ((cls == 'A' || cls == 'C') && !info && !end && !c->applName[0]) return Failed(VMO3_ERR_NO_APPL);
        std::memcpy(c->request + 1, request + 1, 4 + length);
        c->request[4] = static_cast<uint8_t>(length);
        if (!c->sync) return SendAsync(slot, c, 7, TGX_NTF_REPLY, VMO3_ERR_EXCHANGE);
        const bool serial = c->medium == static_cast<uint8_t>(Vmo3Medium::Serial);
        if (Exchange(slot, c, end && serial && g_oemTimeout ? g_oemTimeout : c->timeoutMs)) return 0xFFFF;
    }
    if (reply) *reply = c->reply;
    if (replyLength) *replyLength = c->replyLength;
    return 0;
}

// The size code of a type code, or 0.
uint8_t SizeCode(uint8_t type) {
    switch (type) {
        case 1: return 1;
        case 3: case 5: return 2;
        case 4: return 3;
        case 6: return 4;
        case 253: return 8;
        case 254: return 7;
        default: return 0;
    }
}

uint8_t AreaCode(uint32_t va) {
    const uint8_t top = static_cast<uint8_t>(va >> 28);
    return top == 1 ? 3 : top == 2 ? 1 : top;
}

// Builds the item list of a 'U' or 'V' request into c->request. false with
// `failure` set when the list is refused.
bool BuildItems(Cnx* c, uint8_t command, const strTgxSymInfo* list, uint32_t count, uint32_t failure) {
    if (!list || count == 0 || count > VMO3_MAX_ITEMS) return Failed(failure), false;
    uint32_t strings = 0;
    uint8_t* at = c->request + 5;
    uint8_t* const end = c->request + 5 + VMO3_MAX_PAYLOAD;
    *at++ = command;
    *at++ = static_cast<uint8_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
        const strTgxSymInfo& r = list[i];
        const uint8_t size = SizeCode(r.ucType);
        if (size == 0) return Failed(command == 'U' ? VMO3_ERR_TYPE : failure), false;
        if (size == 4 && ++strings > 3) return Failed(failure), false;
        if (command == 'V' && size > 4) return Failed(failure), false;
        if (end - at < 4) return Failed(failure), false;
        *at++ = static_cast<uint8_t>(r.ulVA >> 8);
        *at++ = static_cast<uint8_t>(r.ulVA);
        *at++ = AreaCode(r.ulVA);
        *at++ = size;
        c->sentTypes[i] = r.ucType;
        c->sentAddresses[i] = (r.ulVA & 0xFFFF) | static_cast<uint32_t>(AreaCode(r.ulVA)) << 28;
        if (command == 'V') {
            const auto* v = static_cast<const uint8_t*>(r.pValue);
            // A string goes as its current length byte, its characters and
            // one byte more, from after the first byte of its buffer.
            const uint32_t bytes = size == 1 ? 1 : size == 4 ? (v && r.ulSize >= 2 ? v[1] + 2u : 0) : 4;
            if (!v || bytes == 0 || (size == 4 && r.ulSize < bytes + 1) ||
                end - at < static_cast<ptrdiff_t>(bytes))
                return Failed(failure), false;
            if (size == 1) {
                *at++ = v[0];
            } else if (size == 4) {
                std::memcpy(at, v + 1, bytes);
                at += bytes;
            } else {
                uint32_t value = 0;
                std::memcpy(&value, v, 4);
                *at++ = static_cast<uint8_t>(value >> 24);
                *at++ = static_cast<uint8_t>(value >> 16);
                *at++ = static_cast<uint8_t>(value >> 8);
                *at++ = static_cast<uint8_t>(value);
            }
        }
    }
    c->itemCount = static_cast<uint8_t>(count);
    c->request[1] = 'C';
    c->request[2] = 0;
    c->request[3] = 0;
    c->request[4] = static_cast<uint8_t>(at - (c->request + 5));
    return true;
}

// Decodes the reply of a read into the records; false when it cannot be
// walked.
// Walks the items of a read's reply: `item` gets each one's index, type
// code and value bytes (a string: its length byte and the rest). False
// when the reply cannot be walked or `item` refuses.
template <class Item>
bool WalkItems(const Cnx* c, Item item) {
    const uint8_t* at = c->reply + 5;
    const uint8_t* const end = c->reply + c->replyLength;
    if (c->replyLength <= 5 || *at != c->itemCount) return false;
    ++at;
    for (uint32_t i = 0; i < c->itemCount; ++i) {
        if (at >= end) return false;
        const uint8_t descriptor = *at++;
        const uint8_t size = descriptor & 0x0F;
        if ((descriptor & 0xC0) == 0xC0) at += size == 1 ? 1 : size == 2 ? 4 : 0;
        uint8_t type = 0;
        switch (size) {
            case 1: type = 1; break;
            case 2: type = c->sentTypes[i]; break;
            case 3: type = 4; break;
            case 4: type = 6; break;
            case 7: type = 254; break;
            case 8: type = 253; break;
            default: return false;
        }
        const uint32_t bytes = type == 1 || type == 253 || type == 254 ? 1
                               : type == 3 || type == 4 || type == 5  ? 4
                               : at < end                             ? at[0] + 1u
                                                                      : 0;
        if (bytes == 0 || end - at < static_cast<ptrdiff_t>(bytes) + (type == 6 ? 1 : 0))
            return false;
        if (!item(i, type, at, bytes)) return false;
        at += bytes + (type == 6 ? 1 : 0);
    }
    return true;
}

// Stores one value: a byte, a 32-bit value from its big-endian form, or a
// string (its length byte, characters and terminator) after the first byte
// of the buffer; a buffer too small is skipped.
void StoreValue(uint8_t type, const uint8_t* at, uint32_t bytes, uint8_t* value, uint32_t room) {
    if (!value) return;
    if (bytes == 1 && type != 6) {
        if (room >= 1) value[0] = at[0];
    } else if (type == 3 || type == 4 || type == 5) {
        const uint32_t v = static_cast<uint32_t>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3];
        if (room >= 4) std::memcpy(value, &v, 4);
    } else if (room >= bytes + 2) {
        std::memcpy(value + 1, at, bytes + 1);
    }
}

// Decodes the reply of a read into the records; false when it cannot be
// walked.
bool DecodeItems(Cnx* c, strTgxSymInfo* list, uint32_t count) {
    if (count < c->itemCount) return false;
    return WalkItems(c, [&](uint32_t i, uint8_t type, const uint8_t* at, uint32_t bytes) {
        strTgxSymInfo& r = list[i];
        r.ucType = type;
        StoreValue(type, at, bytes, static_cast<uint8_t*>(r.pValue), r.ulSize);
        return true;
    });
}

// Read operations 4 to 7 on the last read's reply.
uint16_t ReadItem(Cnx* c, uint32_t operation, uint32_t index, void* dst, uint32_t room, void* out) {
    if (operation == TGX_RD_VALUE_COUNT) {
        if (!WalkItems(c, [](uint32_t, uint8_t, const uint8_t*, uint32_t) { return true; }))
            return etcp::FailOut(out, VMO3_ERR_FRAME);
        return etcp::Done(out, c->itemCount);
    }
    if (index >= c->itemCount) return etcp::FailOut(out, VMO3_ERR_INDEX);
    if (operation == TGX_RD_VALUE_VA) return etcp::Done(out, static_cast<int32_t>(c->sentAddresses[index]));
    uint32_t result = 0;
    const bool walked = WalkItems(c, [&](uint32_t i, uint8_t type, const uint8_t* at, uint32_t bytes) {
        if (i != index) return true;
        if (operation == TGX_RD_VALUE_SIZE) {
            if (dst) *static_cast<uint8_t*>(dst) = type;
            result = type == 6 ? 0 : type == 3 || type == 4 || type == 5 ? 4 : 1;
        } else {
            StoreValue(type, at, bytes, static_cast<uint8_t*>(dst), room);
        }
        return true;
    });
    return walked ? etcp::Done(out, static_cast<int32_t>(result)) : etcp::FailOut(out, VMO3_ERR_INDEX);
}

uint16_t Read(uint32_t operation, strTgxCnx* slot, uint16_t wanted, void* list, uint32_t count, void* dst,
              uint32_t room, void* out) {
    Cnx* c = Record(slot);
    if (!c) return Failed(TGX_ERR_CNX);
    if (operation < TGX_RD_READ || operation > TGX_RD_LIST) return Failed(VMO3_ERR_READ);
    auto* records = static_cast<strTgxSymInfo*>(list);
    if (operation >= TGX_RD_VALUE_COUNT && operation <= TGX_RD_VALUE_COPY) {
        if (wanted != c->frameId) return etcp::FailOut(out, VMO3_ERR_FRAME_ID);
        return ReadItem(c, operation, count, dst, room, out);
    }
    if (operation == TGX_RD_LIST) {
        if (wanted != c->frameId) return Failed(VMO3_ERR_FRAME_ID);
        return DecodeItems(c, records, count) ? 0 : Failed(VMO3_ERR_INDEX);
    }
    if (c->state != 2 && c->state != 8) return Failed(VMO3_ERR_STATE);
    // An asynchronous connection does not wait for the survey: it sends the
    // survey's request and keeps the read until the reply (state 5).
    const bool deferred = !c->sync && SurveyDue(c);
    if (!deferred && !Survey(slot, c)) return Failed(VMO3_ERR_READ);
    const int32_t id = Vmo3FrameId(&ProcessOf(slot)->frameCounter, wanted);
    if (id < 0) return Failed(VMO3_ERR_FRAME_ID);
    c->frameId = static_cast<uint16_t>(id);
    if (!BuildItems(c, 'U', records, count, VMO3_ERR_READ)) return 0xFFFF;
    if (!c->applName[0]) return Failed(VMO3_ERR_READ);
    if (c->shared && c->shared->busy) return Failed(VMO3_ERR_BUSY);
    if (!c->sync && deferred) {
        std::memcpy(c->deferred, c->request, sizeof c->deferred);
        NoteSurvey(c);
        c->surveyForce = 0;
        Build(c, 'A', {10, 0, 0});
        const uint16_t sent = SendAsync(slot, c, 5, TGX_NTF_READ, VMO3_ERR_READ);
        return sent == 0xFFFF ? 0xFFFF : etcp::Done(out, sent);
    }
    if (!c->sync) {
        const uint16_t sent = SendAsync(slot, c, 7, TGX_NTF_READ, VMO3_ERR_READ);
        return sent == 0xFFFF ? 0xFFFF : etcp::Done(out, sent);
    }
    if (Exchange(slot, c, c->timeoutMs) || !DecodeItems(c, records, count)) return Failed(VMO3_ERR_READ);
    return 0;
}

// A write on an asynchronous connection whose survey is pending (state 5)
// is built aside and kept: the survey's request stays in c->request for its
// reply, and the read kept there keeps the items it is decoded with.
uint16_t KeepWrite(Cnx* c, uint16_t id, const strTgxSymInfo* list, uint32_t count, void* out) {
    if (c->writeKept) return Failed(VMO3_ERR_BUSY);
    uint8_t request[sizeof c->request];
    uint8_t types[sizeof c->sentTypes];
    uint32_t addresses[VMO3_MAX_ITEMS];
    const uint8_t items = c->itemCount;
    std::memcpy(request, c->request, sizeof request);
    std::memcpy(types, c->sentTypes, sizeof types);
    std::memcpy(addresses, c->sentAddresses, sizeof addresses);
    const bool built = BuildItems(c, 'V', list, count, VMO3_ERR_WRITE);
    std::memcpy(c->keptWrite, c->request, sizeof c->keptWrite);
    std::memcpy(c->request, request, sizeof request);
    std::memcpy(c->sentTypes, types, sizeof types);
    std::memcpy(c->sentAddresses, addresses, sizeof addresses);
    c->itemCount = items;
    if (!built) return 0xFFFF;
    c->keptWriteId = id;
    c->writeKept = 1;
    return etcp::Done(out, id);
}

uint16_t Write(uint32_t operation, strTgxCnx* slot, uint16_t wanted, void* list, uint32_t count, void*,
               uint32_t, void* out) {
    Cnx* c = Record(slot);
    if (!c) return Failed(TGX_ERR_CNX);
    if (operation != TGX_WR_WRITE) return Failed(VMO3_ERR_OPERATION);
    const bool keep = !c->sync && c->state == 5;
    if (c->state != 2 && c->state != 8 && !keep) return Failed(VMO3_ERR_STATE);
    const int32_t id = Vmo3FrameId(&ProcessOf(slot)->frameCounter, wanted);
    if (id < 0) return Failed(VMO3_ERR_FRAME_ID);
    const auto* records = static_cast<strTgxSymInfo*>(list);
    NoteSurvey(c);
    if (keep) return KeepWrite(c, static_cast<uint16_t>(id), records, count, out);
    c->frameId = static_cast<uint16_t>(id);
    if (!BuildItems(c, 'V', records, count, VMO3_ERR_WRITE)) return 0xFFFF;
    if (!c->applName[0]) return Failed(VMO3_ERR_WRITE);
    // Another connection's request on the medium: asked again later.
    if (c->shared && c->shared->busy) return Failed(VMO3_ERR_BUSY);
    if (!c->sync) {
        const uint16_t sent = SendAsync(slot, c, 7, TGX_NTF_WRITE, VMO3_ERR_WRITE);
        return sent == 0xFFFF ? 0xFFFF : etcp::Done(out, sent);
    }
    if (Exchange(slot, c, c->timeoutMs)) return Failed(VMO3_ERR_WRITE);
    return 0;
}

int16_t RegisterOne(strTgxCtx* ctx, const char* name, uint32_t mediaCount) {
    const strTgxDrvDesc desc = {&Configure, &Exit, &Connect, &Control, &Read, &Write, &Transact,
                                static_cast<uint32_t>(kPrcHead + kMediaRecord * mediaCount),
                                VMO3_CNX_DATA_SIZE, TGX_DRV_DATA_KIND};
    return tgxDrvRegister(ctx, name, &desc);
}

}  // namespace vmo3_driver

using namespace vmo3_driver;

int32_t Vmo3FrameId(uint16_t* counter, uint16_t wanted) {
    return etcp::FrameId(counter, wanted, VMO3_FRAME_ID_FIRST, VMO3_FRAME_ID_LAST);
}

extern "C" int16_t tgxVmo3Register(strTgxCtx* ctx) {
    tgxArgReader reader = etcp::ReaderOf(ctx);
    if (!reader) {
        dsysFctErrnoSet(TGX_ERR_CTX);
        return -1;
    }
    uint16_t oem = 0;
    reader(5, "VMO3", "OEMTimeOut", &oem, 2, 0, 0);
    g_oemTimeout = oem;
    uint32_t media = 4;
    reader(3, "VMO3", "NbMedia", &media, 4, 4, 0);
    if (media == 0 || media > 64) media = 4;
    g_mediaCount = media;
    reader(3, "VMO3", "SurveyRate", &g_surveyRate, 4, 2000, 0);
    if (RegisterOne(ctx, "VMO3_I", media) != 0) return -1;
    if (RegisterOne(ctx, "VMO3_S", media) != 0) return -1;
    if (RegisterOne(ctx, "VMO3_W", media) != 0) return -1;
    std::lock_guard<std::mutex> lock(g_mboxLock);
    for (uint32_t i = 0; i < g_slotCount; ++i) g_slots[i] = strTgxMboxSlot{};
    return 0;
}

extern "C" strTgxMboxSlot* VMO3_tgxSetWmMailboxArray(strTgxMboxSlot* slots, uint32_t count) {
    std::lock_guard<std::mutex> lock(g_mboxLock);
    g_slots = slots;
    g_slotCount = slots ? count : 0;
    return slots;
}

extern "C" uint32_t VMO3_tgxWndMsgMboxRegister(const char* peerClass, const char* peerTitle) {
    static uint32_t counter = 0;
    std::lock_guard<std::mutex> lock(g_mboxLock);
    if (g_slotCount == 0) return 0;
    const auto names = [&](const strTgxMboxSlot& s) {
        return strncmp(s.className, peerClass, sizeof s.className) == 0 &&
               strncmp(s.title, peerTitle, sizeof s.title) == 0;
    };
    for (uint32_t i = 0; i < g_slotCount; ++i)
        if (g_slots[i].window && names(g_slots[i])) return g_slots[i].window;
    for (uint32_t i = 0; i < g_slotCount; ++i) {
        strTgxMboxSlot& s = g_slots[i];
        if (s.window) continue;
        s = strTgxMboxSlot{};
        Copy(s.className, sizeof s.className, peerClass, strnlen(peerClass, sizeof s.className - 1));
        Copy(s.title, sizeof s.title, peerTitle, strnlen(peerTitle, sizeof s.title - 1));
        if (++counter == 0 || counter == UINT32_MAX) counter = 1;
        s.window = counter;
        return s.window;
    }
    return UINT32_MAX;
}

extern "C" void VMO3_tgxWndMsgMboxFree(uint32_t window) {
    std::lock_guard<std::mutex> lock(g_mboxLock);
    for (uint32_t i = 0; window && i < g_slotCount; ++i)
        if (g_slots[i].window == window) g_slots[i] = strTgxMboxSlot{};
}

extern "C" int32_t VMO3_tgxWndMsgMboxPutMsg(uint32_t window, const uint8_t* message) {
    std::lock_guard<std::mutex> lock(g_mboxLock);
    for (uint32_t i = 0; window && message && i < g_slotCount; ++i) {
        strTgxMboxSlot& s = g_slots[i];
        if (s.window != window) continue;
        if (s.full) return -1;
        std::memcpy(s.message, message, sizeof s.message);
        s.full = 1;
        return 0;
    }
    return -1;
}

extern "C" int32_t VMO3_tgxWndMsgMboxTake(uint32_t window, uint8_t* message) {
    std::lock_guard<std::mutex> lock(g_mboxLock);
    for (uint32_t i = 0; window && i < g_slotCount; ++i) {
        strTgxMboxSlot& s = g_slots[i];
        if (s.window != window || !s.full) continue;
        if (message) std::memcpy(message, s.message, sizeof s.message);
        s.full = 0;
        return 1;
    }
    return 0;
}
