// Recorder commands of the HMI data server's TCP service.
#include "hmi/server/Qordts_Commands.h"
#include "hmi/server/Qordts_Recorders.h"
#include "hmi/server/Qordts_Subscriptions.h"

namespace qordts {

namespace {

// Answers a client's recorder requests: it reads the fields of a frame, calls m_recorders and
// queues reply frames. RecorderCommand is the entry; it drops a stale open recorder, checks the
// user and, for changing commands, the right to change, then dispatches. A read runs in a fixed
// order: OpenRecorder locks a recorder and takes its snapshot, ReadSamples serves pieces of that
// snapshot, and the close command releases it. Between frames the session keeps the number and
// serial of its open recorder, with number 0 for none.
enum : uint8_t {
    kCreate = 12, kDelete = 13, kOpen = 14, kClose = 15, kSamples = 16, kSave = 20, kLoad = 21, kUnload = 22,
    kDeleteAll = 24, kSamplesWithTimes = 29,
};

enum : uint32_t {
    kStatusBadTrigger = 0x20030012,
    kStatusRecorderName = 0x20030010,
    kStatusFileName = 0x2003000a,
    kStatusAlreadyOpen = 0x1003000e,
    kStatusNothingSent = 0x20030007,
};

constexpr size_t kRecorderNameLimit = 15;
constexpr size_t kCommandFileNameLimit = 32;

// The depth starts at 0 and a delay is refused at depth 5, so at most five delays can wrap a
// trigger; this bounds the recursion a frame can cause. kNone is refused at any level, so a delay
// can't wrap an empty trigger.
bool ReadTrigger(FrameReader& in, Trigger& t, int depth) {
    t = Trigger{};
    t.type = in.U8();
    switch (t.type) {
        case Trigger::kDelayed:
            t.delayMs = in.U32();
            t.nested = std::make_shared<Trigger>();
            if (depth > 4 || !ReadTrigger(in, *t.nested, depth + 1)) return false;
            break;
        case Trigger::kDateTime: ReadTimeStamp(in, t.pattern); break;
        case Trigger::kRising:
        case Trigger::kFalling:
        case Trigger::kEquals:
            // Link settings without a client reference, then the variable.
            t.linkPeriodMs = in.U32();
            // The byte is not used but has to be consumed, or the key after it would be read one
            // byte early.
            in.U8();
            if (!ReadResourceKey(in, t.key) || !ReadDescriptor(in, t.descriptor)) return false;
            if (t.type == Trigger::kEquals && !ReadValue(in, t.descriptor, t.value)) return false;
            // The previous byte starts at the value that can't complete an edge. A rising trigger
            // whose variable is already 1 does not fire at once: with readings 1, 0, 1 it fires at
            // the third.
            t.previousByte = t.type == Trigger::kRising ? 1 : 0;
            break;
        default: break;
    }
    return in.Ok() && t.type != Trigger::kNone && TriggerSupported(t);
}

void WriteClock(FrameWriter& out, uint64_t ms) { out.U32(static_cast<uint32_t>(ms / 1000)).U16(ms % 1000); }

}  // namespace

void Commands::RecorderCommand(ClientSession& client, uint8_t code, FrameReader& in,
                               std::vector<FrameWriter>& replies) {
    // Has to run before the dispatch, so that close and sample requests never reach a newer
    // recorder that took over the old number.
    ForgetGoneRecorder(client);
    // Open reads its own password, because its replies past the user check also carry the tag that
    // follows the name.
    if (code == kOpen) return OpenRecorder(client, in, replies);
    const uint32_t password = in.U32();
    if (!in.Ok()) return replies.push_back(ReplyStatus(code, kStatusMalformed));
    if (!UserOk(client, password)) return replies.push_back(ReplyStatus(code, kStatusBadUser));
    // Creating, deleting, saving and loading change the owner's recorders
    // and files: granted only to the owner's clients. Reads stay open.
    const bool changes = code == kCreate || code == kDelete || code == kSave || code == kLoad ||
                         code == kUnload || code == kDeleteAll;
    if (changes && !ChangeGranted(client, password)) return RefuseChange(client, code, replies);
    switch (code) {
        case kCreate: return CreateRecorder(in, replies);
        case kDelete: {
            std::string name;
            if (!in.String(kRecorderNameLimit, name)) return replies.push_back(ReplyStatus(code, kStatusRecorderName));
            const uint32_t status = m_recorders->Delete(name);
            return replies.push_back(ReplyStatus(code, status == 0 ? 0 : status | kStatusError));
        }
        case kClose: {
            const uint32_t tag = in.U32();
            if (!in.Ok()) return replies.push_back(ReplyStatus(code, kStatusMalformed));
            // With no recorder open ReadEnd is not called and the answer is kRecNoLock, the same
            // as for a recorder that is not locked.
            const uint32_t status = client.openRecorder ? m_recorders->ReadEnd(client.openRecorder) : kRecNoLock;
            if (status != 0) return replies.push_back(ReplyStatus(code, status | kStatusError));
            client.openRecorder = 0;
            client.openSerial = 0;
            FrameWriter reply(code);
            reply.U32(0).U32(tag);
            return replies.push_back(std::move(reply));
        }
        case kSamples:
        case kSamplesWithTimes: return ReadSamples(client, code, in, replies);
        case kSave:
        case kLoad:
        case kUnload: {
            std::string name;
            if (!in.String(kCommandFileNameLimit, name) || !in.Ok())
                return replies.push_back(ReplyStatus(code, kStatusFileName));
            std::string file;
            // A bad file name is answered before the recorders are touched. `file` is then
            // dropped, as Save, Load and Unload build the path again in PathOf.
            uint32_t status = RecorderFileName(name, file) ? 0u : uint32_t{kRecFileFailed};
            if (status == 0)
                status = code == kSave   ? m_recorders->Save(name)
                         : code == kLoad ? m_recorders->Load(name)
                                         : m_recorders->Unload(name);
            // kRecNone from Load means the file had no recorder in it, which is marked more mildly
            // than a load that broke off.
            if (code == kLoad && status != 0) status |= status == kRecNone ? kStatusSomeFailed : kStatusError;
            if (code == kUnload && status != 0) status |= kStatusError;
            FrameWriter reply(code);
            reply.U32(status).String(name);
            return replies.push_back(std::move(reply));
        }
        // Unlike kDelete this also removes recorders that clients have open; their sessions notice
        // it in ForgetGoneRecorder at the next command.
        case kDeleteAll: m_recorders->DeleteAll(); return replies.push_back(ReplyStatus(code, 0));
        default: return replies.push_back(ReplyStatus(code, kStatusUnknownCommand));
    }
}

void Commands::CreateRecorder(FrameReader& in, std::vector<FrameWriter>& replies) {
    std::string name;
    if (!in.String(kRecorderNameLimit, name) || !RecorderNameFits(name))
        return replies.push_back(ReplyStatus(kCreate, kStatusRecorderName));
    RecorderSettings settings;
    settings.flags = in.U32();
    settings.periodMs = in.U32();
    settings.count = in.U16();
    const uint32_t linkPeriod = in.U32();
    in.U8();  // notify mode: always 1 for recorders
    ResourceKey key;
    if (!ReadResourceKey(in, key)) return replies.push_back(ReplyStatus(kCreate, kStatusBadKey));
    Descriptor d;
    if (!ReadDescriptor(in, d)) return replies.push_back(ReplyStatus(kCreate, kStatusBadDescriptor));
    Value defaultValue;
    // The default value is in the frame only when the flag asks for it; reading it without the
    // flag would eat the first bytes of the triggers.
    if ((settings.flags & kRecUseDefault) && !ReadValue(in, d, defaultValue))
        return replies.push_back(ReplyStatus(kCreate, kStatusBadValue));
    // The order is start, stop, reset, the same as the slots Recorders uses to index them.
    Trigger triggers[3];
    for (Trigger& t : triggers)
        if (!ReadTrigger(in, t, 0)) return replies.push_back(ReplyStatus(kCreate, kStatusBadTrigger));
    if (settings.periodMs == 0) return replies.push_back(ReplyStatus(kCreate, kStatusBadValue));
    const uint32_t status = m_recorders->Create(name, settings, key, d, linkPeriod, defaultValue, triggers);
    replies.push_back(ReplyStatus(kCreate, status == 0 ? 0 : status | kStatusError));
}

// Numbers are given out again after a delete, serials are not, so both are compared. If number 1
// was opened with serial 7 and a new recorder 1 has serial 8, the session forgets its open
// recorder. SerialOf gives 0 for a number that is gone.
void Commands::ForgetGoneRecorder(ClientSession& client) {
    if (client.openRecorder == 0) return;
    if (m_recorders && m_recorders->SerialOf(client.openRecorder) == client.openSerial) return;
    client.openRecorder = 0;
    client.openSerial = 0;
}

void Commands::OpenRecorder(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies) {
    const uint32_t password = in.U32();
    std::string name;
    const bool fits = in.String(kRecorderNameLimit, name);
    // The tag is read even when the name was too long, because that refusal has to carry it back.
    const uint32_t tag = in.U32();
    if (!in.Ok()) return replies.push_back(ReplyStatus(kOpen, kStatusMalformed));
    if (!UserOk(client, password)) return replies.push_back(ReplyStatus(kOpen, kStatusBadUser));
    FrameWriter reply(kOpen);
    if (!fits) return replies.push_back(std::move(reply.U32(kStatusRecorderName).U32(tag)));
    if (client.openRecorder != 0) return replies.push_back(std::move(reply.U32(kStatusAlreadyOpen).U32(tag)));
    uint16_t number = 0;
    if (const uint32_t status = m_recorders->ReadBegin(name, number); status != 0)
        return replies.push_back(std::move(reply.U32(status | kStatusSomeFailed).U32(tag)));
    client.openRecorder = number;
    client.openSerial = m_recorders->SerialOf(number);
    RecorderSettings settings;
    ResourceKey key;
    Descriptor d;
    uint64_t last = 0;
    // The status needs no check: ReadBegin has just found and locked this number.
    m_recorders->Describe(number, settings, key, d, last);
    reply.U32(0).U32(tag);
    WriteTimeStamp(reply, UtcOf(last));
    reply.U16(m_recorders->SampleCount(number)).U32(settings.flags).U32(settings.periodMs).U16(settings.count);
    reply.U32(key.number).U32(key.qualifier);
    WriteDescriptor(reply, d);
    replies.push_back(std::move(reply));
}

void Commands::ReadSamples(ClientSession& client, uint8_t code, FrameReader& in, std::vector<FrameWriter>& replies) {
    const uint32_t tag = in.U32();
    const uint16_t first = in.U16();
    const uint16_t count = in.U16();
    if (!in.Ok()) return replies.push_back(ReplyStatus(code, kStatusMalformed));
    RecorderSettings settings;
    ResourceKey key;
    Descriptor d;
    uint64_t last = 0;
    // Also the answer to a client with nothing open: its number is 0, and recorder numbers start
    // at 1.
    if (const uint32_t status = m_recorders->Describe(client.openRecorder, settings, key, d, last); status != 0)
        return replies.push_back(ReplyStatus(code, status | kStatusError));
    // The samples go into a body of their own first: the header tells the
    // last index sent.
    FrameWriter samples(code);
    uint32_t status = 0;
    uint16_t index = first;
    uint64_t previousMs = 0;
    uint64_t firstMs = 0;
    const bool bits = (settings.flags & kRecValidityBits) != 0;
    size_t bitsAt = 0;
    const uint32_t wanted = count;
    for (uint32_t n = 0; n < wanted; ++n, ++index) {
        Sample s;
        // Running past the oldest sample ends the list but keeps what was gathered; the reply then
        // carries this status with the samples.
        if (const uint32_t got = m_recorders->SampleGet(client.openRecorder, index, s); got != 0) {
            status = got | kStatusSomeFailed;
            break;
        }
        // Checked before anything of the next sample is written, so no validity byte is left
        // without its sample. The 64 bytes leave room for the reply's header, at most 29 bytes
        // with the clocks. A list cut here has status 0, and the client goes on from the last
        // index sent plus 1.
        if (samples.Size() + 16 > kFrameCapacity - 64) break;
        if (n == 0) firstMs = s.timeMs;
        // One validity byte goes ahead of each group of eight samples and is filled in as they
        // follow.
        if (bits && n % 8 == 0) {
            bitsAt = samples.Size();
            samples.U8(0);
        }
        // A set bit means not valid, the first sample of the group in the highest bit: n = 10 sets
        // 0x20 in the second byte. The byte is found by index, since the body may move as it
        // grows.
        if (bits && s.invalid) samples.Body()[bitsAt] |= static_cast<uint8_t>(0x80 >> (n % 8));
        // Samples run from new to old, so the gap is the newer time minus the older: 5000 then
        // 4000 sends 0, then 1000.
        if (code == kSamplesWithTimes) samples.U16(static_cast<uint16_t>(n == 0 ? 0 : previousMs - s.timeMs));
        previousMs = s.timeMs;
        WriteValue(samples, d, s.value);
    }
    // Nothing from the newest on; from a later first index the list ends
    // at once with the last index 0.
    if (index == 0) return replies.push_back(ReplyStatus(code, kStatusNothingSent));
    FrameWriter reply(code);
    // After the loop `index` is one past the last sample sent: first 5 with three samples ends at
    // 8, so 7 is reported.
    reply.U32(status).U32(tag).U16(first).U16(index == first ? 0 : static_cast<uint16_t>(index - 1));
    if (code == kSamplesWithTimes) {
        reply.U32(0);
        WriteClock(reply, Recorders::ClockMs());
        WriteClock(reply, firstMs);
    }
    // The first byte of `samples` is its own command code, which the reply already has.
    reply.Bytes(samples.Body().data() + 1, samples.Size() - 1);
    replies.push_back(std::move(reply));
}

}  // namespace qordts
