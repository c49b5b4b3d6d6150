// The frames of the TCP/IP driver: headers, refusals and the answer of a
// whole frame. Reads and writes are turned into the local queues' bodies
// (numbers in host order) and answered by the same decoder; their values
// travel big-endian here.
#include "simulator/server/Sim_EtcpFrame.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace sim_etcp_frame {

// Neither reader checks a length; the caller must have made sure that the two or four bytes exist.
// The bytes 01 02 give 258.
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) {
    // Widening before the shift keeps a first byte of 0x80 or more out of the sign bit of an int.
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
void PutBe16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    // The counter must be signed, or the test for >= 0 would never end the loop.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
template <class T>
void PutHost(std::vector<uint8_t>& out, T v) {
    uint8_t b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.insert(out.end(), b, b + sizeof v);
}
template <class T>
T GetHost(const uint8_t* p) {
    // Copied with memcpy because the fields lie at unaligned offsets, such as the count at byte 1
    // of a local reply.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// 4 + 1 + 4 + 4 bytes.
constexpr size_t kReadItem = 13;  // u32 address, u8 type, u32 count, u32 buffer size
constexpr size_t kVarHead = 9;    // u32 address, u8 type, u32 count

// Appends `count` elements of `size` bytes from `p`, each byte-reversed
// (host order to big-endian and back on this little- or big-endian host:
// the local bodies are host order, the frames big-endian).
void PutSwapped(std::vector<uint8_t>& out, const uint8_t* p, size_t size, uint32_t count) {
    for (uint32_t e = 0; e < count; ++e, p += size) {
        // On a little-endian host 0x01020304 lies as 04 03 02 01 and is appended as 01 02 03 04.
        // Reversing twice restores the input, so one function serves both directions; on a
        // big-endian host both forms are equal and the bytes are copied as they are.
        if constexpr (std::endian::native == std::endian::little)
            for (size_t i = size; i > 0; --i) out.push_back(p[i - 1]);
        else
            out.insert(out.end(), p, p + size);
    }
}

// The write body of the local queues for a write payload; false when it is
// malformed. One string element travels as [max, current, characters, 0];
// several take max + 3 bytes each.
bool WriteBody(std::span<const uint8_t> payload, std::vector<uint8_t>* body) {
    // The body is appended to while the payload is still being checked, so after false it holds a
    // partial result that must be dropped.
    if (payload.size() < 2) return false;
    const uint16_t count = Be16(payload.data());
    PutHost(*body, count);
    size_t at = 2;
    for (uint32_t i = 0; i < count; ++i) {
        // at never exceeds the payload's size, because each step forward is checked first; the
        // unsigned subtraction therefore cannot wrap.
        if (payload.size() - at < kVarHead) return false;
        const uint8_t* item = payload.data() + at;
        const uint8_t type = item[4];
        const uint32_t elements = Be32(item + 5);
        PutHost(*body, Be32(item));
        body->push_back(type);
        PutHost(*body, elements);
        at += kVarHead;
        const size_t left = payload.size() - at;
        if (type != SIM_TYPE_STRING) {
            const uint32_t size = Sim_ElementSize(type);
            // The product is taken in 64 bits: 0x40000001 elements of 4 bytes would wrap to 4 in
            // 32 bits and pass the test. A type for which Sim_ElementSize gives 0 is refused,
            // since its data could not be measured.
            if (size == 0 || uint64_t{elements} * size > left) return false;
            PutSwapped(*body, payload.data() + at, size, elements);
            at += size_t{elements} * size;
            continue;
        }
        for (uint32_t e = 0; e < elements; ++e) {
            // Each string uses up bytes of the payload, so a huge element count ends here once the
            // payload runs out.
            if (payload.size() - at < SIM_STRING_EXTRA) return false;
            const uint8_t* s = payload.data() + at;
            const uint8_t max = s[0], current = s[1];
            // With max 80 and current 5, a single string takes 8 bytes, while each of several
            // takes 83.
            const size_t taken = elements == 1 ? current + SIM_STRING_EXTRA : max + SIM_STRING_EXTRA;
            // The order matters: current <= max makes taken cover the terminator in both layouts,
            // and the length test then proves that s[2 + current] lies inside the payload.
            if (current > max || payload.size() - at < taken || s[2 + current] != 0) return false;
            // The filler after a shorter string is left out, so the local body holds current + 3
            // bytes per string in either layout.
            body->insert(body->end(), s, s + 2 + current);
            body->push_back(0);
            at += taken;
        }
    }
    // Bytes left over after the last item make the payload malformed.
    return at == payload.size();
}

// The local read body for a read payload; false when it is malformed.
bool ReadBody(std::span<const uint8_t> payload, std::vector<uint8_t>* body) {
    if (payload.size() < 2) return false;
    const uint16_t count = Be16(payload.data());
    // Items have a fixed size, so one exact comparison covers all accesses below: a count of 2
    // needs 28 bytes.
    if (payload.size() != 2 + size_t{count} * kReadItem) return false;
    PutHost(*body, count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* item = payload.data() + 2 + i * kReadItem;
        // Only nine of the item's thirteen bytes go on; the value buffer size at its end has no
        // place in the local body.
        PutHost(*body, Be32(item));
        body->push_back(item[4]);
        PutHost(*body, Be32(item + 5));
    }
    return true;
}

// The read reply's payload for the local reply [status, u16 count, per
// value: u32 address, u8 type, u32 count, elements]; false when it is not
// well formed (the decoder answered something else).
bool ReadPayload(std::span<const uint8_t> local, std::vector<uint8_t>* out) {
    // The status byte and the count must be there. The status itself is not looked at here;
    // Variables has tested it before.
    if (local.size() < 3) return false;
    const auto count = GetHost<uint16_t>(local.data() + 1);
    PutBe16(*out, count);
    size_t at = 3;
    for (uint32_t i = 0; i < count; ++i) {
        if (local.size() - at < kVarHead) return false;
        const uint8_t* item = local.data() + at;
        const uint8_t type = item[4];
        const auto elements = GetHost<uint32_t>(item + 5);
        PutBe32(*out, GetHost<uint32_t>(item));
        out->push_back(type);
        PutBe32(*out, elements);
        at += kVarHead;
        if (type != SIM_TYPE_STRING) {
            const uint32_t size = Sim_ElementSize(type);
            // The same 64-bit bound as in WriteBody, here against the local reply.
            if (size == 0 || uint64_t{elements} * size > local.size() - at) return false;
            PutSwapped(*out, local.data() + at, size, elements);
            at += size_t{elements} * size;
            continue;
        }
        for (uint32_t e = 0; e < elements; ++e) {
            if (local.size() - at < SIM_STRING_EXTRA) return false;
            const uint8_t* s = local.data() + at;
            const uint8_t max = s[0], current = s[1];
            // Tested before the copy, which reads up to and including the terminator.
            if (current > max || local.size() - at < current + SIM_STRING_EXTRA) return false;
            out->insert(out->end(), s, s + current + SIM_STRING_EXTRA);
            // Several elements take their maximal length each.
            if (elements > 1) out->insert(out->end(), size_t{max} - current, 0);
            // Local strings are packed, so only the real length is skipped, whatever was padded on
            // the way out: for two strings of max 80 and current 5, each reads 8 bytes and writes
            // 83.
            at += current + SIM_STRING_EXTRA;
        }
    }
    return at == local.size();
}

// A refusal leaves the connection open, so the peer can go on with its next frame.
Sim_EtcpAnswer Refuse(const Sim_EtcpHeader& h, uint32_t error, Sim_Status status, std::string log = {}) {
    return {Sim_EtcpRefusal(h.kind, h.id, error, status), false, std::move(log)};
}

// Keeps the request's frame id and sets the top bit of its kind: kind 6 is answered as 0x86.
Sim_EtcpAnswer Done(const Sim_EtcpHeader& h, std::span<const uint8_t> payload) {
    return {Sim_EtcpBuildFrame(static_cast<uint8_t>(h.kind | SIM_ETCP_DONE), h.id, payload), false, {}};
}

// The target is the one accepted at the dialog start, so this is meaningful only while a dialog is
// open. The client is the connection's number, not the peer's process id.
Sim_RequestContext RequestContext(const Sim_EtcpContext& context, const Sim_EtcpSession& session) {
    Sim_RequestContext c;
    c.client = session.client;
    c.target = session.target;
    c.bufferSize = context.requestSize;
    c.sendSize = context.replySize;
    return c;
}

Sim_EtcpAnswer Start(Sim_IKernel& kernel, const Sim_EtcpContext& context, Sim_EtcpSession& session,
                     const Sim_EtcpHeader& h, std::span<const uint8_t> payload) {
    // A second start is refused until a stop has come, so the target cannot change within a
    // dialog.
    if (session.dialog) return Refuse(h, SIM_ETCP_ERR_STATE, SIM_STATUS_FAILED);
    // 2 + 1 + 2 + 4 bytes; the size is tested first so that byte 2 and the reads below are in
    // bounds.
    if (payload.size() != 9 || payload[2] != SIM_ETCP_MARK)
        return Refuse(h, SIM_ETCP_ERR_UNEXPECTED, SIM_STATUS_MALFORMED, "malformed dialog start refused");
    const uint16_t target = Be16(payload.data());
    const uint16_t processId = Be16(payload.data() + 3);
    // Calling an empty std::function would throw, so a context without this callback serves no
    // target.
    if (!context.serves || !context.serves(target))
        return Refuse(h, SIM_ETCP_ERR_TARGET, SIM_STATUS_FAILED,
                      "dialog start for target " + std::to_string(target) + ", not served, refused");
    // Any status other than zero is a refusal and is passed on to the peer. The session is written
    // only afterwards, so a failed start leaves it as it was.
    if (const Sim_Status s = kernel.DialogStart(target, processId)) return Refuse(h, SIM_ETCP_ERR_TARGET, s);
    session.dialog = true;
    session.target = target;
    session.processId = processId;
    return Done(h, {});
}

Sim_EtcpAnswer Request(Sim_IKernel& kernel, const Sim_EtcpContext& context, const Sim_EtcpSession& session,
                       const Sim_EtcpHeader& h, std::span<const uint8_t> payload) {
    if (payload.empty()) return Refuse(h, SIM_ETCP_ERR_UNEXPECTED, SIM_STATUS_MALFORMED);
    if (payload.size() > context.requestSize)
        return Refuse(h, SIM_ETCP_ERR_TOO_LONG, SIM_STATUS_MALFORMED,
                      "request longer than " + std::to_string(context.requestSize) + " bytes refused");
    // The decoder's answer travels as it is in a done frame; a status inside it is not turned into
    // a refusal here.
    return Done(h, Sim_AnswerRequest(kernel, RequestContext(context, session), payload));
}

Sim_EtcpAnswer Variables(Sim_IKernel& kernel, const Sim_EtcpContext& context, const Sim_EtcpSession& session,
                         const Sim_EtcpHeader& h, std::span<const uint8_t> payload) {
    std::vector<uint8_t> body;
    const bool read = h.kind == SIM_ETCP_READ;
    // The payload is converted completely before the kernel is involved, so a bad item late in the
    // list prevents the earlier ones from being carried out too.
    if (!(read ? ReadBody(payload, &body) : WriteBody(payload, &body)))
        return Refuse(h, SIM_ETCP_ERR_UNEXPECTED, SIM_STATUS_MALFORMED,
                      std::string(read ? "read" : "write") + " of a bad form refused");
    const Sim_RequestContext c = RequestContext(context, session);
    const std::vector<uint8_t> local = read ? Sim_AnswerRead(kernel, c, body) : Sim_AnswerWrite(kernel, c, body);
    // The empty case must go first, as the next line reads the status from byte 0.
    if (local.empty()) return Refuse(h, SIM_ETCP_ERR_TARGET, SIM_STATUS_FAILED);
    if (local[0] != SIM_STATUS_OK) return Refuse(h, SIM_ETCP_ERR_TARGET, local[0]);
    // Stays empty for a write, whose done frame carries no payload.
    std::vector<uint8_t> out;
    if (read && !ReadPayload(local, &out)) return Refuse(h, SIM_ETCP_ERR_TARGET, SIM_STATUS_FAILED);
    // Measured on the converted payload, because padding several strings to their maximal length
    // can make it longer than the local reply.
    if (out.size() > context.replySize) return Refuse(h, SIM_ETCP_ERR_TOO_LONG, SIM_STATUS_FAILED);
    return Done(h, out);
}

}  // namespace sim_etcp_frame

using namespace sim_etcp_frame;

Sim_EtcpHeaderCheck Sim_EtcpReadHeader(std::span<const uint8_t> header, uint32_t maxFrame,
                                       Sim_EtcpHeader* out) {
    if (header.size() < SIM_ETCP_HEADER) return Sim_EtcpHeaderCheck::BadLength;
    // The fields are filled before the verdicts, so after BadMarker, or a BadLength caused by the
    // length field, the caller still has the kind and id. A header of fewer than 8 bytes leaves
    // them untouched.
    out->kind = header[0];
    out->length = Be32(header.data() + 1);
    out->id = Be16(header.data() + 5);
    // Tested before the length, since without the marker the length field cannot be relied on.
    if (header[7] != SIM_ETCP_MARK) return Sim_EtcpHeaderCheck::BadMarker;
    // The smallest frame is 9 bytes: header, no payload, trailer.
    if (out->length < SIM_ETCP_HEADER + 1 || out->length > maxFrame) return Sim_EtcpHeaderCheck::BadLength;
    return Sim_EtcpHeaderCheck::Ok;
}

std::vector<uint8_t> Sim_EtcpBuildFrame(uint8_t kind, uint16_t id, std::span<const uint8_t> payload) {
    std::vector<uint8_t> f;
    f.reserve(payload.size() + SIM_ETCP_HEADER + 1);
    f.push_back(kind);
    // The length counts the whole frame: a refusal with its 5 payload bytes says 14.
    PutBe32(f, static_cast<uint32_t>(payload.size() + SIM_ETCP_HEADER + 1));
    PutBe16(f, id);
    f.push_back(SIM_ETCP_MARK);
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(SIM_ETCP_MARK);
    return f;
}

std::vector<uint8_t> Sim_EtcpRefusal(uint8_t kind, uint16_t id, uint32_t error, Sim_Status status) {
    std::vector<uint8_t> payload;
    PutBe32(payload, error);
    payload.push_back(status);
    // The two top bits are cleared and then set as the refusal mark, so kind 7 is answered as
    // 0xC7.
    return Sim_EtcpBuildFrame(static_cast<uint8_t>((kind & 0x3F) | SIM_ETCP_REFUSED), id, payload);
}

std::vector<uint8_t> Sim_EtcpOpened() { return Sim_EtcpBuildFrame(SIM_ETCP_OPEN | SIM_ETCP_DONE, 0, {}); }

Sim_EtcpAnswer Sim_EtcpAnswerFrame(Sim_IKernel& kernel, const Sim_EtcpContext& context,
                                   Sim_EtcpSession& session, std::span<const uint8_t> frame) {
    Sim_EtcpHeader h;
    // The length must match the bytes handed in: this proves at least 9 of them, on which back()
    // and the payload's bounds below depend. It is the one case that closes the connection, as the
    // start of the next frame is then unknown.
    if (Sim_EtcpReadHeader(frame, SIM_ETCP_MAX_FRAME, &h) != Sim_EtcpHeaderCheck::Ok || h.length != frame.size())
        return {{}, true, "frame of a bad header dropped"};
    // The peer's answers to frames of the target's own are not answered.
    if (h.kind & SIM_ETCP_DONE) return {};
    // The length was right, so the stream is still in step and a refusal is enough. Answers of the
    // peer have left before this point, even those with a bad trailer.
    if (frame.back() != SIM_ETCP_MARK)
        return Refuse(h, SIM_ETCP_ERR_UNEXPECTED, SIM_ETCP_STATUS_TRAILER,
                      "frame of kind " + std::to_string(h.kind) + " with a bad trailer refused");
    // Without the header and the trailer; a frame of 9 bytes gives an empty payload.
    const std::span<const uint8_t> payload = frame.subspan(SIM_ETCP_HEADER, frame.size() - SIM_ETCP_HEADER - 1);
    switch (h.kind) {
        case SIM_ETCP_START:
            return Start(kernel, context, session, h, payload);
        case SIM_ETCP_STOP:
            // Also succeeds when no dialog is open. Target and process id keep their old values
            // until the next start overwrites them.
            session.dialog = false;
            return Done(h, {});
        case SIM_ETCP_REQUEST:
        case SIM_ETCP_READ:
        case SIM_ETCP_WRITE:
            // Shared by the three kinds because each of them works on session.target, which only a
            // successful start sets.
            if (!session.dialog) return Refuse(h, SIM_ETCP_ERR_STATE, SIM_STATUS_FAILED);
            if (h.kind == SIM_ETCP_REQUEST) return Request(kernel, context, session, h, payload);
            return Variables(kernel, context, session, h, payload);
        default:
            return Refuse(h, SIM_ETCP_ERR_OPERATION, SIM_STATUS_UNSUPPORTED,
                          "frame of unknown kind " + std::to_string(h.kind) + " refused");
    }
}
