// The driver entries that "Etcp" and "VMORSI" share: control, reads and
// writes of variables, transacts. They differ in the frame shape (the
// flavour) and in the state of an open dialog, given by the caller.
#include <algorithm>

#include "exchange/Tgx_EtcpLink.h"
#include "exchange/Tgx_Internal.h"

namespace etcp {

namespace {

// Caps the whole frame of a read or a write, header and trailer included, even when p->sid is
// larger.
constexpr uint32_t kReadFrameMax = 32768;

// Gives the space to reserve behind a payload: the serial sum takes 4 bytes, the Etcp marker 1. A
// serial frame with an empty payload carries no sum, so this is an upper bound there.
uint32_t TrailerMax(const Flavour& f) { return f.serial ? 4 : 1; }

}  // namespace

// The counter belongs to the Prc, so its connections draw from one sequence. The result is
// negative when the wanted id is above 255.
int32_t NewId(Prc* p, uint16_t wanted) {
    return FrameId(&p->frameCounter, wanted, TGX_NOTIF_ID_FIRST, 255);
}

// Expects the n payload bytes at p->sid + header already; the header and trailer are written
// around them. SendFrame gives zero or a negative count when a chunk fails, so comparing with the
// total catches each kind of failure.
bool SendSid(Prc* p, Cnx* c, uint8_t kind, uint16_t id, uint32_t n) {
    const uint32_t total = BuildFrame(*p->flavour, p->sid, kind, id, n);
    return SendFrame(p, c, p->sid, total) == total;
}

// A frame too short to hold a payload is passed on with length 0, which makes DecodeError fall
// back to its default error and status instead of reading past the frame.
int16_t ErrorOf(Prc* p, Cnx* c, const Frame& fr) {
    const Flavour& f = *p->flavour;
    const uint32_t around = f.header + TrailerMax(f);
    return DecodeError(f, c, fr.data + f.header, fr.length > around ? fr.length - around : 0);
}

uint16_t ControlEntry(uint32_t operation, strTgxCnx* slot, uint32_t arg, void* out,
                      const Dialogs& d) {
    Prc* p = PrcOf(slot);
    Cnx* c = CnxOf(slot);
    switch (operation) {
        case TGX_CTL_NEXT_ID: {
            const int32_t id = NewId(p, static_cast<uint16_t>(arg));
            // The whole argument is tested because the cast drops its upper bits: 0x10000 would
            // become 0 and pass as a request for a fresh id.
            if (id < 0 || arg > 0xFFFF) return FailOut(out, ETCP_ERR_FRAME_ID);
            return Done(out, id);
        }
        case TGX_CTL_START_DLG:
            return Done(out, d.start(p, c, static_cast<uint16_t>(arg)));
        case TGX_CTL_STOP_DLG:
            return Done(out, d.stop(p, c, static_cast<uint16_t>(arg)));
        case TGX_CTL_START_DLG_RC:
            return ResultOf(c, arg, TGX_NTF_START_DLG, out);
        case TGX_CTL_STOP_DLG_RC:
            return ResultOf(c, arg, TGX_NTF_STOP_DLG, out);
        case TGX_CTL_RC:
            return ResultOf(c, arg, 0, out);
        case TGX_CTL_NEXT_NOTIF:
            // NextNotif clears *out before anything else, so a null pointer has to stop here.
            if (!out) return FailOut(nullptr, TGX_ERR_ARGUMENT);
            return NextNotif(p, c, static_cast<strTgxNotif*>(out));
        default:
            return FailOut(nullptr, ETCP_ERR_OPERATION);
    }
}

// A read (kind 1) or a write (kind 2) of variables.
uint16_t Variables(Prc* p, Cnx* c, uint8_t kind, uint16_t wanted, void* list, uint32_t count,
                   void* out, const Dialogs& d) {
    const Flavour& f = *p->flavour;
    // Mode, state and list are tested before NewId, so a call refused for one of them uses up no
    // frame id.
    if (!ModeValid(c->mode)) return FailOut(out, ETCP_ERR_MODE);
    if (c->state != d.openState) return FailOut(out, ETCP_ERR_STATE);
    if (!list && count) return FailOut(out, TGX_ERR_ARGUMENT);
    const int32_t id = NewId(p, wanted);
    if (id < 0) return FailOut(out, ETCP_ERR_FRAME_ID);
    auto* records = static_cast<VarRecord*>(list);
    const uint64_t room = std::min<uint64_t>(kReadFrameMax, p->sidSize) - f.header - TrailerMax(f);
    // The items are encoded in place behind the space for the header. On failure BuildItems has
    // already reported its own error, hence Done with -1 instead of a second error number.
    const int64_t n = BuildItems(kind, records, count, p->sid + f.header, room);
    if (n < 0) return Done(out, -1);
    if (!SendSid(p, c, kind, static_cast<uint16_t>(id), static_cast<uint32_t>(n)))
        return FailOut(out, ETCP_ERR_UNEXPECTED);
    // Mode 17 does not wait: the caller gets the frame id and the reply arrives later as an event.
    if (c->mode == 17) return Done(out, id);
    const Frame fr = ReceiveFrame(p, c, static_cast<uint16_t>(id));
    if (fr.result < 0) return Done(out, fr.result);  // a damaged or oversized frame
    // A positive result is the expected id itself, which ReceiveFrame gives when the reply did not
    // arrive completely in time.
    if (fr.result != 0) {
        if (kind == kFrameWrite && !f.serial) dsysFctErrnoSet(ETCP_ERR_TIMEOUT);
        return Done(out, id);
    }
    if (fr.kind == (kind | kFrameError)) return Done(out, ErrorOf(p, c, fr));
    if (fr.kind != (kind | kFrameOk)) {
        if (f.serial) return FailOut(out, ETCP_ERR_WRONG_KIND);
        dsysFctErrnoSet(ETCP_ERR_UNEXPECTED);
        return Done(out, kind == kFrameRead ? -1 : id);
    }
    // A write reply is judged by its kind alone; its payload is not decoded.
    if (kind == kFrameWrite) return Done(out, 0);
    // Keeps the subtraction below from wrapping to a huge payload length.
    if (fr.length < f.header + TrailerMax(f)) return FailOut(out, ETCP_ERR_VALUE_CODEC);
    const uint32_t payload = fr.length - f.header - TrailerMax(f);
    // The reply must hold the same addresses and types in the order of the request. The values go
    // straight into the buffers of the caller's records.
    return Done(out, DecodeItems(fr.data + f.header, payload, records, count, true));
}

// Operation 3 exchanges frames with the target, while 4 to 8 go to DecodeNotif and send nothing
// from here.
uint16_t ReadEntry(uint32_t operation, strTgxCnx* slot, uint16_t id, void* list,
                   uint32_t countOrIndex, void* dst, uint32_t dstSize, void* out,
                   const Dialogs& d) {
    Prc* p = PrcOf(slot);
    Cnx* c = CnxOf(slot);
    if (operation == 3) return Variables(p, c, kFrameRead, id, list, countOrIndex, out, d);
    if (operation >= 4 && operation <= 8)
        return DecodeNotif(p, c, operation, id, list, countOrIndex, dst, dstSize, out);
    return FailOut(out, ETCP_ERR_OPERATION);
}

uint16_t WriteEntry(uint32_t operation, strTgxCnx* slot, uint16_t id, void* list, uint32_t count,
                    void* out, const Dialogs& d) {
    if (operation != 9) return FailOut(out, ETCP_ERR_OPERATION);
    return Variables(PrcOf(slot), CnxOf(slot), kFrameWrite, id, list, count, out, d);
}

// The caller must leave f.header writable bytes before the request and room for the trailer behind
// it, since both are written into its buffer.
uint16_t TransactEntry(strTgxCnx* slot, uint16_t wanted, uint8_t* request, uint32_t length,
                       uint32_t headroom, uint8_t** reply, uint32_t* replyLength,
                       const Dialogs& d) {
    Prc* p = PrcOf(slot);
    Cnx* c = CnxOf(slot);
    const Flavour& f = *p->flavour;
    // Cleared first, so that every early return leaves a null reply of length 0.
    if (reply) *reply = nullptr;
    if (replyLength) *replyLength = 0;
    if (headroom < f.header) return FailOut(nullptr, ETCP_ERR_HEADROOM);
    if (c->state != d.openState) return FailOut(nullptr, ETCP_ERR_STATE);
    const int32_t id = NewId(p, wanted);
    if (id < 0) return FailOut(nullptr, ETCP_ERR_FRAME_ID);
    // The header goes into the headroom and the trailer after the request:
    // the request is not copied.
    uint8_t* frame = request - f.header;
    const uint32_t total = BuildFrame(f, frame, kFrameTransact, static_cast<uint16_t>(id), length);
    if (SendFrame(p, c, frame, total) != total) return FailOut(nullptr, ETCP_ERR_UNEXPECTED);
    if (c->mode == 17) return static_cast<uint16_t>(id);
    const Frame fr = ReceiveFrame(p, c, static_cast<uint16_t>(id));
    // Negative results travel in the unsigned return value: -17 becomes 0xFFEF.
    if (fr.result < 0) return static_cast<uint16_t>(fr.result);  // a damaged or oversized frame
    if (fr.result != 0) {
        dsysFctErrnoSet(ETCP_ERR_TIMEOUT);
        return static_cast<uint16_t>(id);
    }
    if (fr.kind == (kFrameTransact | kFrameError)) return static_cast<uint16_t>(ErrorOf(p, c, fr));
    if (fr.kind != (kFrameTransact | kFrameOk)) {
        if (f.serial) return FailOut(nullptr, ETCP_ERR_WRONG_KIND);
        dsysFctErrnoSet(ETCP_ERR_UNEXPECTED);
        return static_cast<uint16_t>(id);
    }
    // The reply points into p->sid, so it holds only until the next frame is built or received
    // there.
    if (reply) *reply = fr.data + f.header;
    // Etcp counts the trailer in; the serial driver gives the payload exactly.
    const uint32_t cut = f.header + (f.serial ? 4 : 0);
    // For a payload of 10 bytes Etcp reports 11 and the serial driver 10. A serial reply of a
    // header alone is shorter than the cut and gives 0.
    if (replyLength) *replyLength = fr.length > cut ? fr.length - cut : 0;
    return 0;
}

// A negative r.state leaves the connection's state as it is. The status is set before MakeReady
// because it is handed on with the notification kind.
void ApplyRule(Cnx* c, const FrameRule& r, const uint8_t* payload, uint32_t n, const Flavour& f) {
    if (r.state >= 0) c->state = static_cast<uint8_t>(r.state);
    c->status = r.error ? DecodeError(f, c, payload, n) : 0;
    MakeReady(c, r.ntfKind, c->status);
}

}  // namespace etcp
