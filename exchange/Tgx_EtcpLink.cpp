// The link of the Etcp and VMORSI drivers with their communication server,
// the relayed connections and their frames, the allocator, the connection
// table and the value encoding. Every length that comes from the server or
// a target is checked against what was received before a byte is read.
#include "exchange/Tgx_EtcpLink.h"

#include <algorithm>
#include <cstdio>

#include "exchange/Tgx_Internal.h"
#include "exchange/Tgx_ReqVar.h"

namespace etcp {

namespace {

constexpr uint32_t kLinkTries = 20;
constexpr uint32_t kRetryMs = 100;
constexpr uint32_t kSendFrameMs = 10000;
constexpr uint32_t kCloseMs = 10000;
constexpr uint32_t kDrainMs = 50;
constexpr uint32_t kMaxFrame = 65536;
// A free remainder below this size stays with the block being handed out.
constexpr uint32_t kMinSplit = 33;

uint64_t NowMs() {
    strDsysTime t{};
    dsysTimeRead(&t);
    return t.dsysTimeMs;
}

// Milliseconds left of a deadline started at `start`.
uint32_t Left(uint64_t start, uint32_t total) {
    // Both times are cut to 32 bits and subtracted unsigned, so a wrap of the low half does no
    // harm: a start of 0xFFFFFFF0 and a present time of 0x10 give 32 ms spent.
    const uint32_t spent =
        static_cast<uint32_t>(static_cast<uint32_t>(NowMs()) - static_cast<uint32_t>(start));
    return spent >= total ? 0 : total - spent;
}

uint32_t ReadU32(tgxArgReader reader, const char* section, const char* key, uint32_t def) {
    uint32_t v = def;
    // The reader may have touched v before it failed, so the default is put back.
    if (reader(DSYS_ARG_I32, section, key, &v, 0, def, 0) != 0) v = def;
    return v;
}

uint8_t* Bytes(void* p) { return static_cast<uint8_t*>(p); }

// Acknowledgements go out on queueA, the queue that also carries the requests. The result of the
// send is ignored, so a lost one does not stop the caller.
void Ack(Prc* p, uint32_t kind, uint32_t sequence) {
    uint8_t m[12] = {};
    Put<uint32_t>(m, kind);
    Put<uint32_t>(m + 4, sequence);
    Put<uint32_t>(m + 8, 1);
    dsysMsgQSend(&p->link.queueA, m, sizeof m, p->timeOut, 0);
}

// Receives on `q` within `ms`: the length, 0 when nothing (error number set)
// or the message is shorter than its kind and sequence.
uint32_t ReceiveOn(Prc* p, strDsysMsgQ* q, uint8_t* buffer, uint32_t ms) {
    const uint32_t n = dsysMsgQReceive(q, buffer, p->link.msgLength, ms);
    if (n == 0xFFFFFFFFu) return 0;
    // A short message is filled up with zeros to 12 bytes, so callers can read the kind, the
    // sequence and the next field without meeting bytes of an earlier message.
    if (n < 12) {
        std::memset(buffer + n, 0, 12 - n);
        return 12;
    }
    return n;
}

// Waits for a server that is still starting: 20 tries with 100 ms between them, about 2 seconds,
// before giving up.
uint16_t OpenServerQueue(strDsysMsgQ* q, uint16_t serverId) {
    for (uint32_t i = 0; i < kLinkTries; ++i) {
        if (dsysMsgQOpen(q, serverId, 0, kRoleServer) == 0) return 0;
        dsysTimeWait(kRetryMs);
    }
    return 0xFFFF;
}

// Sends a link message (1 or 2) on the server's public queue.
bool SendToServer(Prc* p, const uint8_t* m, uint32_t length, uint32_t ms, uint32_t attempts) {
    strDsysMsgQ q{};
    if (OpenServerQueue(&q, p->link.serverId) != 0) return false;
    // All attempts share one deadline, so more attempts do not lengthen the wait. The public queue
    // is open just for this message and is closed whether or not it was sent.
    const uint64_t start = NowMs();
    bool sent = false;
    for (uint32_t i = 0; i < attempts && !sent; ++i) {
        sent = dsysMsgQSend(&q, m, length, Left(start, ms), 0) == 0;
        if (Left(start, ms) == 0) break;
    }
    dsysMsgQClose(&q);
    return sent;
}

bool MakeQueue(Prc* p, strDsysMsgQ* q, uint32_t role, uint32_t depth, uint32_t tries) {
    Link& l = p->link;
    for (uint32_t i = 0; i < tries; ++i) {
        if (dsysMsgQCreate(q, l.ownId, l.serverId, role, depth, l.msgLength) == 0) return true;
        // A queue of the same name may still exist; it is then opened and reused, together with
        // whatever messages it holds. LinkOpen drains queueB for that reason.
        if (dsysFctErrnoGet() == DSYS_ERR_QUEUE_EXISTS &&
            dsysMsgQOpen(q, l.ownId, l.serverId, role) == 0)
            return true;
        if (i + 1 < tries) dsysTimeWait(kRetryMs);
    }
    return false;
}

// The handles are cleared after the deletion so that no later call works on a queue that is gone.
void DeleteQueues(Prc* p) {
    Link& l = p->link;
    dsysMsgQDelete(&l.queueC);
    dsysMsgQDelete(&l.queueA);
    dsysMsgQDelete(&l.queueB);
    l.queueA = l.queueB = l.queueC = strDsysMsgQ{};
}

bool LinkReplyOk(uint32_t kind) { return kind == (kReplyOk | kMsgLink) || kind == 0x8011; }

// Collects `count` bytes of a relayed connection's stream (message 6).
uint32_t Collect(Prc* p, Cnx* c, uint8_t part, uint32_t count, uint8_t* dst, uint32_t ms) {
    Link& l = p->link;
    // Uses the current sequence number without advancing it, unlike Request. The data may come in
    // several replies under that number; a result below count means that time ran out or a reply
    // was refused.
    std::memset(l.out, 0, kLinkLength);
    Put<uint32_t>(l.out, kMsgReceive);
    Put<uint32_t>(l.out + 4, l.sequence);
    Put<uint16_t>(l.out + 8, c->relayId);
    l.out[10] = part;
    Put<uint32_t>(l.out + 12, count);
    if (dsysMsgQSend(&l.queueA, l.out, kLinkLength, ms, 0) != 0) return 0;
    const uint64_t start = NowMs();
    uint32_t got = 0;
    while (got < count) {
        // The time is measured from the one start, so many small replies cannot stretch the wait
        // beyond ms.
        const uint32_t n = ReceiveOn(p, &l.queueC, l.reply, Left(start, ms));
        if (n == 0) break;
        const uint32_t kind = Get<uint32_t>(l.reply);
        const uint32_t seq = Get<uint32_t>(l.reply + 4);
        Ack(p, kMsgReplyAck, seq);
        // Replies to other requests are acknowledged above and then skipped, so the server is not
        // left waiting for them.
        if (seq != l.sequence || (kind & 0xFFF) != kMsgReceive) continue;
        if (kind != (kReplyOk | kMsgReceive)) break;
        if (n < 20) break;
        const uint32_t chunk = Get<uint32_t>(l.reply + 16);
        // The first test keeps the copy inside the received message, the second inside dst: with
        // 60 of 100 bytes gathered, a chunk of 50 is refused because 40 are left. The n < 20 test
        // above keeps n - 20 from wrapping.
        if (chunk > n - 20 || chunk > count - got) break;  // malformed reply
        std::memcpy(dst + got, l.reply + 20, chunk);
        got += chunk;
    }
    return got;
}

bool HeaderValid(const Flavour& f, const uint8_t* h) {
    // A serial header carries the sum of its first 14 bytes in bytes 14 and 15; an Etcp header is
    // recognised by the marker in byte 7.
    return f.serial ? HeaderSum(h) == Be16(h + 14) : h[7] == 0xAA;
}

// Checks a whole frame's trailer (length already checked against the
// header size). An Etcp frame of its header alone ends with the header's
// marker, which stands for its trailer.
bool TrailerValid(const Flavour& f, const uint8_t* frame, uint32_t length) {
    if (!f.serial) return length >= f.header && frame[length - 1] == 0xAA;
    if (length == f.header) return true;
    // Beyond a bare header, a serial frame needs at least one payload byte and the 4 bytes of its
    // sum.
    if (length < f.header + 5) return false;
    const uint32_t n = length - f.header - 4;
    return PayloadSum(frame + f.header, n) == Be32(frame + length - 4);
}

// Smallest frame of a flavour: its header.
uint32_t MinFrame(const Flavour& f) { return f.header; }

}  // namespace

// Fourteen bytes add up to at most 14 * 255 = 3570, so the 16-bit sum cannot overflow. The two
// bytes of the sum itself are left out, so the same function serves building and checking.
uint16_t HeaderSum(const uint8_t* header) {
    uint16_t sum = 0;
    for (int i = 0; i < 14; ++i) sum = static_cast<uint16_t>(sum + header[i]);
    return sum;
}

// Adds the payload as big-endian 32-bit words, modulo 2^32. The 1 to 3 bytes left over form a
// number of their own, not shifted up to a full word: 00 00 00 01 02 03 gives 1 + 0x0203 = 0x0204.
uint32_t PayloadSum(const uint8_t* payload, uint32_t length) {
    uint32_t sum = 0;
    uint32_t i = 0;
    for (; i + 4 <= length; i += 4) sum += Be32(payload + i);
    uint32_t last = 0;
    for (; i < length; ++i) last = last << 8 | payload[i];
    return sum + last;
}

// ---------------------------------------------------------------------------
// Allocator

void AllocInit(Block** first, uint8_t* buffer, uint32_t size) {
    // The block heads live inside the buffer itself, each in front of its data, so the buffer must
    // be aligned for a Block and larger than one. It starts as a single free block.
    auto* b = reinterpret_cast<Block*>(buffer);
    b->size = size - static_cast<uint32_t>(sizeof(Block));
    b->used = 0;
    b->next = nullptr;
    b->prev = nullptr;
    *first = b;
}

// First fit over the list of blocks. Sizes are rounded up to 8, so 13 takes 16, which keeps the
// next head aligned; the sum is done in 64 bits so that a size near 4 GB does not wrap to a small
// one.
uint8_t* AllocTake(Block* first, uint32_t size) {
    const uint64_t want = (static_cast<uint64_t>(size) + 7) & ~uint64_t{7};
    for (Block* b = first; b; b = b->next) {
        if (b->used || b->size < want) continue;
        const uint64_t rest = b->size - want;
        // Splits when the remainder can hold a head and at least 8 data bytes. Otherwise the block
        // keeps its full size, and the surplus comes back when it is released.
        if (rest >= kMinSplit && rest >= sizeof(Block) + 8) {
            auto* n = reinterpret_cast<Block*>(reinterpret_cast<uint8_t*>(b + 1) + want);
            n->size = static_cast<uint32_t>(rest - sizeof(Block));
            n->used = 0;
            n->next = b->next;
            n->prev = b;
            if (b->next) b->next->prev = n;
            b->next = n;
            b->size = static_cast<uint32_t>(want);
        }
        b->used = 1;
        return reinterpret_cast<uint8_t*>(b + 1);
    }
    std::printf("! Error: Allocation fail, requested=%lu\n", static_cast<unsigned long>(size));
    std::fflush(stdout);
    return nullptr;
}

// Takes null or a pointer that AllocTake returned; the head is found directly in front of the
// data.
void AllocRelease(uint8_t* data) {
    if (!data) return;
    Block* b = reinterpret_cast<Block*>(data) - 1;
    b->used = 0;
    // The next block is merged first, so that the step for the previous one takes over the
    // enlarged size. Free blocks of 64 and 128 around a released one of 32 end as one block of 224
    // plus two heads, and no two free blocks stay side by side.
    if (b->next && !b->next->used) {
        Block* n = b->next;
        b->size += static_cast<uint32_t>(sizeof(Block)) + n->size;
        b->next = n->next;
        if (n->next) n->next->prev = b;
    }
    if (b->prev && !b->prev->used) {
        Block* q = b->prev;
        q->size += static_cast<uint32_t>(sizeof(Block)) + b->size;
        q->next = b->next;
        if (b->next) b->next->prev = q;
    }
}

// ---------------------------------------------------------------------------
// Process data

Layout ComputeLayout(const Flavour& f, tgxArgReader reader) {
    // Only sizes are computed here. InitPrc calls this again and places the areas by the same
    // roundings, so a change to one area must be made in both functions.
    Layout l{};
    const char* s = f.section;
    // The larger of the two configured sizes, 32800 by default, sets the minimum for the frame and
    // notification buffers.
    const uint32_t m =
        std::max(ReadU32(reader, "TGX", "SndSz", 16416), ReadU32(reader, "TGX", "RcvSz", 32800));
    l.timeOut = ReadU32(reader, s, "TimeOut", 10000);
    l.msgLength = std::max<uint32_t>(ReadU32(reader, s, "IpcMsgLength", 32768), f.slack);
    if (f.serial) l.msgLength = std::min<uint32_t>(l.msgLength, 32768);
    l.depth = ReadU32(reader, s, "IpcMsgNbr", f.defaultDepth);
    l.sidLength = std::max<uint32_t>(ReadU32(reader, s, "SidMessageLength", 65536), m + f.slack);
    l.cnxNbr = ReadU32(reader, "TGX", "CnxNbr", 24);
    uint64_t ntf = ReadU32(reader, s, "NtfMessageLength", 0);
    // Zero means that the size is derived: one rounded buffer plus the flavour's extra words for
    // each connection. With the defaults that is 4100 words * 8 * 24 = 787200 bytes before the
    // extra words.
    if (ntf == 0)
        ntf = std::max<uint64_t>((uint64_t{(m + 7) / 8} + f.ntfExtraWords) * 8 * l.cnxNbr, 65536);
    // Whatever was configured, the area holds at least the largest size plus the slack, and at
    // most 0x40000000 bytes, which fits the 32-bit length.
    l.ntfLength = static_cast<uint32_t>(
        std::min<uint64_t>(std::max<uint64_t>(ntf, uint64_t{m} + f.slack), 0x40000000));
    l.ntfSignal = ReadU32(reader, "TGX", "NtfSignal", 256);
    // The connection table follows the Prc, one pointer per connection, with at most 4096 counted.
    l.header = tgx::Round8(std::max<uint32_t>(f.headerBase, sizeof(Prc))) +
               static_cast<uint32_t>(sizeof(Key*)) * std::min<uint32_t>(l.cnxNbr, 4096);
    // The three message buffers are those for requests, replies and events. The total is 64 bits
    // wide so that large settings do not wrap.
    l.total = tgx::Round8(l.header) + uint64_t{tgx::Round8(l.sidLength)} +
              3ull * tgx::Round8(l.msgLength) + tgx::Round8(l.ntfLength);
    return l;
}

// Carves all buffers out of the caller's memory, which must stay in place as long as the Prc is
// used, since p holds pointers into it. Nothing is written when the size is too small or the queue
// depth is 0.
bool InitPrc(const Flavour& f, tgxArgReader reader, uint16_t processId, void* data, uint64_t size) {
    const Layout l = ComputeLayout(f, reader);
    if (!data || size < l.total || l.depth == 0) return false;
    std::memset(data, 0, sizeof(Prc));
    auto* p = static_cast<Prc*>(data);
    uint8_t* at = Bytes(data) + tgx::Round8(std::max<uint32_t>(f.headerBase, sizeof(Prc)));
    p->flavour = &f;
    p->timeOut = p->settingsTimeOut = l.timeOut;
    p->cnxCapacity = std::min<uint32_t>(l.cnxNbr, 4096);
    p->frameCounter = TGX_NOTIF_ID_FIRST;
    p->tableCapacity = p->cnxCapacity;
    p->table = reinterpret_cast<Key**>(at);
    // The memset above covers the Prc alone. The table needs its own, because a null entry marks
    // the end of the entries in use.
    std::memset(p->table, 0, sizeof(Key*) * p->tableCapacity);
    at = Bytes(data) + tgx::Round8(l.header);
    p->sid = at;
    p->sidSize = l.sidLength;
    at += tgx::Round8(l.sidLength);
    p->link.out = at;
    at += tgx::Round8(l.msgLength);
    p->link.reply = at;
    at += tgx::Round8(l.msgLength);
    p->ntf = at;
    p->ntfSize = l.ntfLength;
    at += tgx::Round8(l.ntfLength);
    p->link.event = at;
    AllocInit(&p->blocks, p->ntf, p->ntfSize);
    p->link.ownId = processId;
    p->link.serverId = f.serverId;
    p->link.msgLength = l.msgLength;
    // Leaves 48 bytes of each message for the fields in front of the data; SendFrame uses 22 of
    // them.
    p->link.chunk = l.msgLength - 48;
    p->link.depthAC = p->link.depthB = l.depth;
    p->link.ntfSignal = l.ntfSignal;
    p->lineHandle = 0xFFFF;
    return true;
}

Prc* PrcOf(strTgxCnx* slot) { return static_cast<Prc*>(slot->drvData); }
Cnx* CnxOf(strTgxCnx* slot) { return static_cast<Cnx*>(slot->cnxData); }

// A wanted id that differs from the counter is returned as it is, and the counter stays. Zero, or
// the counter's own value, takes the counter and moves it on, so that id is not handed out again
// at once. With last = 255, a wanted 300 gives -1, and after 255 the counter returns to first.
int32_t FrameId(uint16_t* counter, uint16_t wanted, uint16_t first, uint16_t last) {
    if (wanted != 0 && wanted != *counter) return wanted <= last ? wanted : -1;
    if (*counter < first || *counter > last) *counter = first;
    const uint16_t id = *counter;
    *counter = id >= last ? first : static_cast<uint16_t>(id + 1);
    return id;
}

// The table keeps pointers and owns nothing; the key must outlive its entry. Returns false when
// the table is full.
bool TableAdd(Prc* p, Key* k) {
    for (uint32_t i = 0; i < p->tableCapacity; ++i)
        if (!p->table[i]) {
            p->table[i] = k;
            return true;
        }
    return false;
}

// Stops at the first null, which is valid because TableAdd fills the first gap and TableRemove
// closes the one it makes.
Key* TableFind(Prc* p, uint32_t key) {
    for (uint32_t i = 0; i < p->tableCapacity && p->table[i]; ++i)
        if (p->table[i]->key == key) return p->table[i];
    return nullptr;
}

void TableRemove(Prc* p, Key* k) {
    for (uint32_t i = 0; i < p->tableCapacity && p->table[i]; ++i) {
        if (p->table[i] != k) continue;
        // Moves the later entries down by one. A hole in the middle would hide the entries behind
        // it from TableFind.
        for (uint32_t j = i; j + 1 < p->tableCapacity; ++j) p->table[j] = p->table[j + 1];
        p->table[p->tableCapacity - 1] = nullptr;
        return;
    }
}

// ---------------------------------------------------------------------------
// Link

uint32_t Request(Prc* p, uint32_t length, uint32_t ms) {
    Link& l = p->link;
    // The caller has filled in the kind and the body; the sequence number is added here. The
    // result is the full kind of the reply, flags included, or 0 when sending failed or the server
    // stayed silent.
    Put<uint32_t>(l.out + 4, ++l.sequence);
    const uint32_t kind = Get<uint32_t>(l.out) & 0xFFF;
    if (dsysMsgQSend(&l.queueA, l.out, length, ms, 0) != 0) {
        // The message never left, so its number is taken back and the next request uses it.
        --l.sequence;
        return 0;
    }
    const uint64_t start = NowMs();
    while (true) {
        const uint32_t n = ReceiveOn(p, &l.queueC, l.reply, Left(start, ms));
        if (n == 0) {
            dsysFctErrnoSet(ETCP_ERR_SERVER_SILENT);
            return 0;
        }
        const uint32_t seq = Get<uint32_t>(l.reply + 4);
        Ack(p, kMsgReplyAck, seq);
        // A late reply to an earlier request fails this test and is dropped after its
        // acknowledgement. The kind is compared by its low 12 bits, because the upper ones tell
        // success from failure.
        if (seq == l.sequence && (Get<uint32_t>(l.reply) & 0xFFF) == kind)
            return Get<uint32_t>(l.reply);
    }
}

// Sends l.out as it stands: no sequence number is assigned and no reply is awaited.
void SendOnly(Prc* p, uint32_t length) {
    dsysMsgQSend(&p->link.queueA, p->link.out, length, p->timeOut, 0);
}

// Creates the three queues, announces them to the server and waits for its answers. Each failure
// on the way deletes the queues made so far, so the caller need not clean up.
bool LinkOpen(Prc* p) {
    Link& l = p->link;
    if (l.ownId == 4094) return tgx::Fail(ETCP_ERR_PID), false;
    if (!MakeQueue(p, &l.queueA, kRoleA, l.depthAC, 1)) return false;
    if (!MakeQueue(p, &l.queueB, kRoleB, l.depthB, 1)) {
        dsysMsgQDelete(&l.queueA);
        return false;
    }
    if (!MakeQueue(p, &l.queueC, kRoleC, l.depthAC, kLinkTries)) {
        dsysMsgQDelete(&l.queueA);
        dsysMsgQDelete(&l.queueB);
        return false;
    }
    uint8_t m[kLinkLength] = {};
    Put<uint16_t>(m, kMsgLink);
    Put<uint32_t>(m + 4, ++l.sequence);
    Put<uint16_t>(m + 8, l.ownId);
    Put<uint16_t>(m + 10, l.serverId);
    Put<uint32_t>(m + 12, l.msgLength);
    Put<uint32_t>(m + 16, l.depthB);
    Put<uint32_t>(m + 20, l.depthAC);
    Put<uint32_t>(m + 24, l.chunk);
    Put<uint32_t>(m + 28, dsysNotifPidSelf());
    Put<uint32_t>(m + 32, l.ntfSignal);
    if (!SendToServer(p, m, sizeof m, p->timeOut, kLinkTries)) {
        DeleteQueues(p);
        return tgx::Fail(ETCP_ERR_SERVER_SILENT), false;
    }
    if (ReceiveOn(p, &l.queueC, l.reply, p->timeOut) == 0) {
        DeleteQueues(p);
        return tgx::Fail(ETCP_ERR_SERVER_SILENT), false;
    }
    const uint32_t kind = Get<uint32_t>(l.reply);
    // The server has to confirm on queueC and then on queueB, which shows that both directions
    // towards this process work. queueB is waited for only after queueC has given a good answer.
    bool ok = LinkReplyOk(kind) && ReceiveOn(p, &l.queueB, l.event, p->timeOut) != 0 &&
              LinkReplyOk(Get<uint32_t>(l.event));
    if (!ok) {
        // The server's error number is read before LinkClose, which receives into the same l.reply
        // buffer.
        if (kind == (kReplyFail | kMsgLink))
            dsysFctErrnoSet(Get<uint32_t>(l.reply + 8));
        else if (kind == 0xC011)
            dsysFctErrnoSet(ETCP_ERR_SERVER_REFUSED);
        p->linkOpen = 1;
        LinkClose(p);
        return false;
    }
    // Events already waiting on queueB are acknowledged and thrown away until 50 ms pass without
    // one, so the new link starts without old ones.
    while (ReceiveOn(p, &l.queueB, l.event, kDrainMs) != 0)
        Ack(p, kMsgEventAck, Get<uint32_t>(l.event + 4));
    p->linkOpen = 1;
    return true;
}

void LinkClose(Prc* p) {
    Link& l = p->link;
    // Both ids are zero when InitPrc has not filled in the link, and there is nothing to close
    // then.
    if (l.ownId == 0 && l.serverId == 0) return;
    uint8_t m[kLinkLength] = {};
    Put<uint16_t>(m, kMsgLinkClose);
    Put<uint32_t>(m + 4, ++l.sequence);
    Put<uint16_t>(m + 8, l.ownId);
    Put<uint16_t>(m + 10, l.serverId);
    if (SendToServer(p, m, sizeof m, kCloseMs, 2)) {
        const uint64_t start = NowMs();
        while (true) {
            // Other messages still on queueC are read and dropped until the answer to the close
            // comes or the time is over.
            const uint32_t n = ReceiveOn(p, &l.queueC, l.reply, Left(start, kCloseMs));
            if (n == 0 || (Get<uint32_t>(l.reply) & 0xFFF) == kMsgLinkClose) break;
        }
    }
    // Done even when the server did not answer, so the local side is always closed afterwards.
    DeleteQueues(p);
    p->linkOpen = 0;
}

// Asks the server for a relayed connection and stores its id and handle in c. The name is copied
// behind 24 bytes of fields with no length test, so 24 + nameLength must fit in a link message.
bool RelayOpen(Prc* p, Cnx* c, uint16_t line, uint16_t asyncMode, const void* name,
               uint32_t nameLength) {
    Link& l = p->link;
    std::memset(l.out, 0, 48);
    Put<uint32_t>(l.out, kMsgRelayOpen);
    Put<uint16_t>(l.out + 8, l.ownId);
    Put<uint16_t>(l.out + 10, l.serverId);
    Put<uint16_t>(l.out + 12, line);
    Put<uint16_t>(l.out + 14, c->tgtNbr);
    Put<uint16_t>(l.out + 16, c->slot ? c->slot->processId : l.ownId);
    Put<uint16_t>(l.out + 18, asyncMode);
    Put<uint32_t>(l.out + 20, nameLength);
    std::memcpy(l.out + 24, name, nameLength);
    const uint32_t kind = Request(p, 24 + nameLength, p->timeOut);
    if (kind != (kReplyOk | kMsgRelayOpen)) {
        // With kind 0 no matching reply came, so l.reply holds nothing about this request, and the
        // error number already set is kept.
        if (kind != 0) dsysFctErrnoSet(Get<uint32_t>(l.reply + 8));
        return false;
    }
    c->relayId = Get<uint16_t>(l.reply + 8);
    c->relayHandle = Get<uint32_t>(l.reply + 12);
    // PollEvents finds the connection by this key once it is in the table, so the key must match
    // the id that the server puts into its events.
    c->key.key = c->relayId;
    c->firstFrame = 1;
    return true;
}

// The reply is awaited but its result is not used, and the fields of c are not reset here.
void RelayClose(Prc* p, Cnx* c) {
    Link& l = p->link;
    std::memset(l.out, 0, 16);
    Put<uint32_t>(l.out, kMsgRelayClose);
    Put<uint16_t>(l.out + 8, c->relayId);
    Put<uint32_t>(l.out + 12, c->relayHandle);
    Request(p, 16, p->timeOut);
}

int64_t SendFrame(Prc* p, Cnx* c, const uint8_t* frame, uint32_t length) {
    Link& l = p->link;
    // Sends the frame in chunks, each confirmed by the server before the next goes, under one
    // limit of 10 seconds. With the default message length a chunk is 32768 - 48 = 32720 bytes, so
    // a frame of 40000 goes as 32720 and 7280. If the second fails, the result is -32720; if the
    // first fails, it is 0.
    const uint64_t start = NowMs();
    uint32_t sent = 0;
    do {
        const uint32_t chunk = std::min(l.chunk, length - sent);
        std::memset(l.out, 0, 22);
        Put<uint32_t>(l.out, kMsgSend);
        Put<uint16_t>(l.out + 8, c->relayId);
        Put<uint32_t>(l.out + 12, Left(start, kSendFrameMs));
        Put<uint32_t>(l.out + 16, chunk);
        // Bytes 20 and 21 mark the first and the last chunk. A frame that fits in one chunk has
        // both set.
        l.out[20] = sent == 0;
        l.out[21] = sent + chunk == length;
        std::memcpy(l.out + 22, frame + sent, chunk);
        if (Request(p, 22 + chunk, Left(start, kSendFrameMs)) != (kReplyOk | kMsgSend))
            return -static_cast<int64_t>(sent);
        sent += chunk;
    } while (sent < length);
    return sent;
}

// Writes the header in front of a payload that is already in place, and the trailer behind it. The
// length in bytes 1 to 4 counts all three parts.
uint32_t BuildFrame(const Flavour& f, uint8_t* frame, uint8_t kind, uint16_t id, uint32_t n) {
    const uint32_t total = f.header + n + Trailer(f, n);
    std::memset(frame, 0, f.header);
    frame[0] = kind;
    PutBe32(frame + 1, total);
    PutBe16(frame + 5, id);
    if (f.serial) {
        // The sum has to come last, since it covers the kind, the length and the id written above.
        // An empty payload gets no sum of its own.
        PutBe16(frame + 14, HeaderSum(frame));
        if (n) PutBe32(frame + f.header + n, PayloadSum(frame + f.header, n));
    } else {
        frame[7] = 0xAA;
        frame[f.header + n] = 0xAA;
    }
    return total;
}

Frame ReceiveFrame(Prc* p, Cnx* c, uint16_t expected) {
    const Flavour& f = *p->flavour;
    // This is the result when time runs out: the expected id, or -32 when the caller takes a frame
    // with any id. Damage gives a negative value and success 0.
    const int32_t shortResult = expected ? expected : -32;
    while (true) {
        // The first frame after the relay was opened waits for the general time-out, as does a
        // connection without a time-out of its own.
        const uint32_t ms = c->firstFrame || c->timeOut == 0 ? p->timeOut : c->timeOut;
        c->firstFrame = 0;
        Frame fr{shortResult, 0, 0, 0, p->sid};
        // The header is fetched on its own because the length of the rest stands in it.
        if (Collect(p, c, 1, f.header, p->sid, ms) < f.header) return fr;
        if (!HeaderValid(f, p->sid)) return fr.result = -17, fr;
        const uint32_t total = Be32(p->sid + 1);
        // The length comes from the other side. It is tested before the body is collected, so that
        // total - header cannot wrap and the body cannot run past p->sid.
        if (total < MinFrame(f) || total > p->sidSize) {
            tgx::Fail(ETCP_ERR_TOO_LONG);
            return fr.result = -1, fr;
        }
        const uint32_t body = total - f.header;
        if (f.serial) --p->link.sequence;
        if (body && Collect(p, c, 2, body, p->sid + f.header, ms) < body) return fr;
        if (!TrailerValid(f, p->sid, total)) return fr.result = -17, fr;
        fr.kind = p->sid[0];
        fr.id = Be16(p->sid + 5);
        fr.length = total;
        // A frame with another id is dropped and the next one is awaited, with a full time-out
        // again.
        if (expected && fr.id != expected) continue;
        c->frameId = fr.id;
        c->lastKind = fr.kind;
        fr.result = 0;
        return fr;
    }
}

// The payload starts with a 4-byte error number; the status follows as a signed 16-bit value on
// serial lines and as one byte to be negated on Etcp. An Etcp payload 00 00 00 05 03 gives error 5
// and status -3. Without a usable status the result is -16 for Etcp and -17 for serial.
int16_t DecodeError(const Flavour& f, Cnx* c, const uint8_t* payload, uint32_t n) {
    c->errNo = n >= 4 ? Be32(payload) : ETCP_ERR_UNEXPECTED;
    int16_t status = -16;
    if (f.serial) {
        status = n >= 6 ? static_cast<int16_t>(Be16(payload + 4)) : -17;
    } else if (n >= 5 && payload[4] != 0) {
        status = static_cast<int16_t>(-payload[4]);
    }
    c->status = status;
    dsysFctErrnoSet(c->errNo);
    return status;
}

// ---------------------------------------------------------------------------
// Values

namespace {

// A result of 0 means that the type has no fixed element size, and ValueSize refuses it on that
// ground.
uint32_t ElementSize(uint8_t type) {
    // A string is sized per element.
    return type == TGX_TYPE_STRING ? 0 : tgx::TypeElementSize(type);
}

}  // namespace

bool ValueSize(uint8_t type, uint32_t count, const uint8_t* value, uint32_t* size) {
    uint64_t s = 0;
    // Type 6 takes its size from the value itself, so two bytes of it must be readable. A single
    // element with value[1] = 10 takes 13 bytes; four elements with value[0] = 20 take 4 * 23 =
    // 92.
    if (type == 6) {
        if (!value) return false;
        s = uint64_t{count} * ((count == 1 ? value[1] : value[0]) + 3u);
    } else {
        const uint32_t e = ElementSize(type);
        if (e == 0) return false;
        s = uint64_t{count} * e;
    }
    // The product is formed in 64 bits, so a count that would wrap to a small size is refused
    // here.
    if (s > 0xFFFFFFFFu) return false;
    *size = static_cast<uint32_t>(s);
    return true;
}

// Reverses the bytes of each element, so 01 02 03 04 becomes 04 03 02 01; type 6 is copied byte by
// byte. The two buffers must not overlap. The type must have passed ValueSize first, as it has in
// BuildItems and DecodeItems, because an element size of 0 would never advance the loop.
void EncodeValue(uint8_t type, uint32_t, const uint8_t* value, uint32_t size, uint8_t* out) {
    const uint32_t e = type == 6 ? 1 : ElementSize(type);
    for (uint32_t i = 0; i + e <= size; i += e)
        for (uint32_t b = 0; b < e; ++b) out[i + b] = value[i + e - 1 - b];
}

void DecodeValue(uint8_t type, const uint8_t* in, uint32_t size, uint8_t* value) {
    EncodeValue(type, 0, in, size, value);  // the swap is its own inverse
}

int64_t BuildItems(uint8_t kind, const VarRecord* list, uint32_t count, uint8_t* out,
                   uint64_t room) {
    // The number of items travels in 16 bits, which limits count.
    if (count > 0xFFFF || room < 2) return tgx::Fail(ETCP_ERR_TOO_LONG);
    PutBe16(out, static_cast<uint16_t>(count));
    uint64_t at = 2;
    for (uint32_t i = 0; i < count; ++i) {
        const VarRecord& r = list[i];
        uint32_t size = 0;
        // Sized for a read as well, although its item has a fixed length, so a type without a size
        // is refused before anything is sent.
        if (!ValueSize(r.ucType, r.ulCount, static_cast<uint8_t*>(r.pValue), &size)) return tgx::Fail(ETCP_ERR_VALUE_CODEC);
        // An item has a head of 9 bytes: address 4, type 1, count 4. A read adds the 4-byte size
        // of the receiving buffer, a write the value itself, so writing two 4-byte values takes 2
        // + 2 * 13 = 28 bytes.
        const uint64_t item = kind == kFrameRead ? 13 : 9ull + size;
        if (at + item > room) return tgx::Fail(ETCP_ERR_TOO_LONG);
        PutBe32(out + at, r.ulVA);
        out[at + 4] = r.ucType;
        PutBe32(out + at + 5, r.ulCount);
        if (kind == kFrameRead) {
            PutBe32(out + at + 9, r.ulSize);
        } else {
            if (size > r.ulSize || !static_cast<uint8_t*>(r.pValue)) return tgx::Fail(ETCP_ERR_VALUE_SIZE);
            EncodeValue(r.ucType, r.ulCount, static_cast<uint8_t*>(r.pValue), size, out + at + 9);
        }
        at += item;
    }
    return static_cast<int64_t>(at);
}

namespace {

// The size of the value of an item that starts at payload + at (its 9-byte
// head included in the check); false when it cannot be walked.
bool ItemValueSize(const uint8_t* payload, uint32_t n, uint64_t at, uint32_t* size) {
    // The offset is 64 bits wide, so adding to it cannot wrap around the comparison with n.
    if (at + 9 > n) return false;
    const uint8_t type = payload[at + 4];
    const uint32_t count = Be32(payload + at + 5);
    // ValueSize looks at the first two bytes of a type 6 value, so 9 + 2 bytes must be there
    // before it is called.
    if (type == 6 && at + 11 > n) return false;
    return ValueSize(type, count, payload + at + 9, size) && at + 9 + *size <= n;
}

}  // namespace

// Items differ in length, so the walk starts at the first one and passes each in turn. The item
// asked for is checked too, so its head and value lie inside the payload when an offset is
// returned.
int64_t ItemOffset(const uint8_t* payload, uint32_t n, uint32_t index) {
    if (n < 2) return -1;
    uint64_t at = 2;
    for (uint32_t i = 0; i < index; ++i) {
        uint32_t size = 0;
        if (!ItemValueSize(payload, n, at, &size)) return -1;
        at += 9ull + size;
    }
    uint32_t size = 0;
    return ItemValueSize(payload, n, at, &size) ? static_cast<int64_t>(at) : -1;
}

int32_t DecodeItems(const uint8_t* payload, uint32_t n, VarRecord* list, uint32_t count,
                    bool matchRequest) {
    if (n < 2) return tgx::Fail(ETCP_ERR_VALUE_CODEC);
    const uint16_t items = Be16(payload);
    // The answer to a read must have exactly as many items as were asked for. Without matchRequest
    // the list may be shorter, and the remaining items are ignored.
    if (matchRequest && items != count) return tgx::Fail(ETCP_ERR_ITEMS);
    if (count > items) return tgx::Fail(ETCP_ERR_INDEX);
    uint64_t at = 2;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size = 0;
        if (!ItemValueSize(payload, n, at, &size)) return tgx::Fail(ETCP_ERR_VALUE_CODEC);
        VarRecord& r = list[i];
        if (matchRequest && (Be32(payload + at) != r.ulVA || payload[at + 4] != r.ucType))
            return tgx::Fail(ETCP_ERR_ITEMS);
        // ulSize is the room at pValue and is left unchanged, while ulCount takes the received
        // count. When a later item fails, the records before it have already been overwritten.
        if (size > r.ulSize || (!static_cast<uint8_t*>(r.pValue) && size)) return tgx::Fail(ETCP_ERR_VALUE_SIZE);
        r.ulVA = Be32(payload + at);
        r.ucType = payload[at + 4];
        r.ulCount = Be32(payload + at + 5);
        DecodeValue(r.ucType, payload + at + 9, size, static_cast<uint8_t*>(r.pValue));
        at += 9ull + size;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Notifications

namespace {

// Appends event data to the frame being assembled on `c`.
void Assemble(Prc* p, Cnx* c, const uint8_t* data, uint32_t length) {
    // An event may hold a piece of a frame or several frames, so the state stays in c->assembly
    // and c->key between calls. A frame passes through header, body and done, and the loop then
    // goes on with what is left of the data.
    const Flavour& f = *p->flavour;
    Key& k = c->key;
    while (length > 0) {
        if (c->assembly != kAsmHeader && c->assembly != kAsmBody) {
            if (k.buffer) AllocRelease(k.buffer);
            k.buffer = AllocTake(p->blocks, f.header);
            // Without memory the rest of this event is dropped; the next event tries again from
            // the start of a header.
            if (!k.buffer) return;
            k.bufferSize = f.header;
            k.readPos = 0;
            k.remaining = f.header;
            c->assembly = kAsmHeader;
        }
        const uint32_t take = std::min(length, k.remaining);
        std::memcpy(k.buffer + k.readPos, data, take);
        k.readPos += take;
        k.remaining -= take;
        data += take;
        length -= take;
        if (k.remaining > 0) return;
        if (c->assembly == kAsmHeader) {
            // All the gathered header bytes are discarded, and the search goes on with the bytes
            // after them.
            if (!HeaderValid(f, k.buffer)) {
                // Gather the header again.
                k.readPos = 0;
                k.remaining = f.header;
                continue;
            }
            const uint32_t total = Be32(k.buffer + 1);
            uint8_t header[16];
            // The header is saved before its buffer is released, because the next AllocTake may
            // write a block head over those bytes.
            std::memcpy(header, k.buffer, f.header);
            AllocRelease(k.buffer);
            k.buffer = nullptr;
            // A length that cannot be a frame, or that the notification
            // buffer cannot hold, restarts the reassembly.
            if (total < MinFrame(f) || total > p->ntfSize) {
                c->assembly = kAsmIdle;
                continue;
            }
            k.buffer = AllocTake(p->blocks, total);
            if (!k.buffer) {
                c->assembly = kAsmIdle;
                return;
            }
            std::memcpy(k.buffer, header, f.header);
            k.bufferSize = total;
            k.readPos = f.header;
            k.remaining = total - f.header;
            c->assembly = kAsmBody;
            // A frame made of its header alone has nothing left to gather and goes straight on to
            // completion.
            if (k.remaining > 0) continue;
        }
        c->assembly = kAsmDone;
        // Set before classify and Enqueue, since Enqueue copies the id from the connection.
        c->frameId = Be16(k.buffer + 5);
        // classify decides through c->ntfReady whether the frame becomes a notification. If so,
        // Enqueue takes over the buffer; otherwise it is released at once.
        f.classify(p, c, k.buffer, k.bufferSize, TrailerValid(f, k.buffer, k.bufferSize));
        if (c->ntfReady)
            Enqueue(c, k.buffer, k.bufferSize);
        else
            AllocRelease(k.buffer);
        // The buffer now belongs to the queue or is free; a pointer left here would be released a
        // second time when the next frame starts.
        k.buffer = nullptr;
        c->assembly = kAsmIdle;
    }
}

// Relay id 0 counts as no relay, even if an entry in the table has key 0.
Cnx* ByRelay(Prc* p, uint16_t relayId) {
    Key* k = TableFind(p, relayId);
    return k && relayId != 0 ? k->owner : nullptr;
}

}  // namespace

// Handles at most one event, without waiting. The result is false only when none was there; a
// dropped event also gives true, so that a caller's loop goes on to the next one.
bool PollEvents(Prc* p) {
    Link& l = p->link;
    const uint32_t n = ReceiveOn(p, &l.queueB, l.event, 0);
    if (n == 0) return false;
    // Acknowledged before its content is examined, so events that are dropped below are confirmed
    // as well.
    Ack(p, kMsgEventAck, Get<uint32_t>(l.event + 4));
    const uint32_t kind = Get<uint32_t>(l.event);
    const uint16_t relayId = Get<uint16_t>(l.event + 8);
    const uint16_t field10 = Get<uint16_t>(l.event + 10);
    // ReceiveOn guarantees 12 bytes, which covers the fields up to offset 11; the handle behind
    // them needs 16.
    const uint32_t handle = n >= 16 ? Get<uint32_t>(l.event + 12) : 0;
    if (kind == (kReplyOk | kMsgEventData)) {
        if (n < 20) return true;
        const uint32_t length = Get<uint32_t>(l.event + 16);
        Cnx* c = ByRelay(p, relayId);
        // Data of an unknown relay, or that claims more than arrived, is dropped.
        if (!c || c->relayHandle != handle || length > n - 20) return true;
        Assemble(p, c, l.event + 20, length);
    } else if (kind == (kReplyOk | kMsgEventOpened)) {
        p->flavour->opened(p, relayId, handle, field10);
    } else if (kind == (kReplyOk | kMsgEventClosed)) {
        Cnx* c = ByRelay(p, relayId);
        if (!c) return true;
        // A closed relay becomes a notification of kind 7 without a frame, queued behind the
        // frames that arrived before it.
        c->ntfKind = 7;
        c->frameId = p->flavour->serial ? field10 : 0;
        c->ntfStatus = 0;
        c->ntfReady = 1;
        Enqueue(c, nullptr, 0);
    }
    return true;
}

// Takes ownership of the frame, which may be null. The id, kind, status and error number are
// copied along, because the next frame on this connection overwrites them in c.
void Enqueue(Cnx* c, uint8_t* frame, uint32_t length) {
    c->ntfReady = 0;
    if (c->readyCount == kReadyMax) {
        // Nobody takes them: the oldest goes.
        AllocRelease(c->ready[c->readyHead].frame);
        c->readyHead = static_cast<uint8_t>((c->readyHead + 1) % kReadyMax);
        --c->readyCount;
    }
    // The ring wraps modulo kReadyMax: with the head at 2 and three entries waiting, the new one
    // goes to slot 5 modulo that size.
    c->ready[(c->readyHead + c->readyCount) % kReadyMax] =
        Ready{frame, length, c->frameId, c->ntfKind, c->ntfStatus, c->errNo};
    ++c->readyCount;
}

uint16_t NextNotif(Prc* p, Cnx* c, strTgxNotif* out) {
    *out = strTgxNotif{};
    // *out has been cleared by now, and the function returns 0 in every case, so the caller learns
    // from the content of *out whether there was a notification.
    if (!p->linkOpen) return 0;
    // The frame of the notification handed out before is done with.
    AllocRelease(c->ntfFrame);
    c->ntfFrame = nullptr;
    c->ntfLength = 0;
    // Poll until this connection has something or the queue is empty.
    for (int i = 0; i < 64 && c->readyCount == 0 && PollEvents(p); ++i) {
    }
    // Events for other connections met while polling are queued on those connections and are not
    // lost. The limit of 64 keeps a busy link from holding the caller here.
    if (c->readyCount == 0) return 0;
    const Ready r = c->ready[c->readyHead];
    c->readyHead = static_cast<uint8_t>((c->readyHead + 1) % kReadyMax);
    --c->readyCount;
    c->frameId = r.id;
    c->ntfKind = r.kind;
    c->ntfStatus = r.status;
    c->status = r.status;
    c->errNo = r.errNo;
    // Ownership of the frame moves from the ring to c->ntfFrame, and the next call for this
    // connection releases it.
    c->ntfFrame = r.frame;
    c->ntfLength = r.length;
    const uint32_t header = p->flavour->header;
    out->id = r.id;
    out->kind = r.kind;
    int16_t s = r.status;
    // Statuses below -1 are handed out as positive numbers together with their error number: -17
    // becomes 17. A status of -1 is not turned round and ends as 255 in the unsigned byte.
    if (s < -1) {
        s = static_cast<int16_t>(-s);
        dsysFctErrnoSet(r.errNo);
    }
    out->status = static_cast<uint8_t>(s);
    // The payload and trailer of the frame; it stays valid while the layer
    // dispatches it and is released at the next poll of this connection.
    if (r.frame && r.length > header) {
        out->data = r.frame + header;
        out->length = r.length - header;
    }
    return 0;
}

}  // namespace etcp
