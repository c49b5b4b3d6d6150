// Recorders, triggers and recorder files of the HMI data server.
#include "hmi/server/Qordts_Recorders.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace qordts {

namespace {

// Records variables into rings of samples, hands out snapshots of them and keeps recorder
// definitions in text files. A polling step goes through SampleAll to SampleOne, which reads the
// variable once, then handles reset, start, stop and the due periods, in that order. Readers call
// ReadBegin, SampleGet and ReadEnd; they work on a copy, so sampling goes on meanwhile. Save
// writes the definitions without samples, and Load parses them and passes them through Create,
// which checks them as it does a client's. Create, Delete and DeleteAll together keep
// m_samplesAsked equal to the sum of the sample counts asked for.
enum TriggerSlot { kStart = 0, kStop = 1, kReset = 2 };
// Indexed by TriggerSlot. Save writes the lines in this order and Load looks for them in it, so
// reordering the keys changes which files can be read.
constexpr const char* kTriggerKeys[3] = {"On", "Off", "Rst"};
constexpr size_t kFileNameLimit = 32;

std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return v == 0 ? "0" : text;
}

// Reading past the last field gives an empty text and puts the stream in its failed state, which
// the parsers test once after several fields. An empty field at the very end of a line counts as
// missing too.
std::string Field(std::istringstream& in) {
    std::string f;
    std::getline(in, f, ',');
    return f;
}

// Base 0 takes both forms the files use: "31" and "0x1F" are the same number. A leading zero means
// octal, so "010" is 8, and text that is no number gives 0.
uint32_t Number(const std::string& f) { return static_cast<uint32_t>(std::strtoul(f.c_str(), nullptr, 0)); }

// "Key=value" with the key compared without regard to case.
bool KeyLine(const std::string& line, const char* key, std::string& value) {
    const size_t eq = line.find('=');
    // The compare covers just the characters before '=', so "R=5" would pass for "Rec"; the length
    // test rules that out. Spaces around the key are not skipped.
    if (eq == std::string::npos || strncasecmp(line.c_str(), key, eq) != 0 || std::strlen(key) != eq) return false;
    value = line.substr(eq + 1);
    return true;
}

// A value text of a file: numbers only, also for TIME and DATE, which the
// files keep as their 32-bit count.
bool ParseDefault(const Descriptor& d, const std::string& text, Value& v) {
    v = Value{};
    // Any number but 0 counts as 1, so a bit never holds another value.
    if (d.kind == kKindBit || d.type == kBool) {
        v.bits = std::strtoull(text.c_str(), nullptr, 0) != 0 ? 1 : 0;
        return true;
    }
    if (d.type == kTime || d.type == kDate) {
        v.bits = uint32_t(std::strtoul(text.c_str(), nullptr, 0));
        return true;
    }
    return TextToValue(d, text, v);
}

bool SameTime(const TimeStamp& a, const TimeStamp& b) {
    return a.day == b.day && a.month == b.month && a.years == b.years && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

// The variable of a recorder or trigger in a file: resource number,
// qualifier, kind, type, target type code, address, bit of a bit variable,
// link period.
std::string VariableText(const ResourceKey& key, const Descriptor& d, uint32_t linkPeriodMs) {
    std::string text = std::to_string(key.number) + "," + Hex(key.qualifier) + "," + std::to_string(d.kind) + "," +
                       std::to_string(d.type) + "," + std::to_string(d.targetType) + "," + Hex(d.address) + ",";
    // The bit field exists for bit variables alone. ParseVariable decides by the kind whether to
    // read it, so the kind has to stay ahead of it.
    if (d.kind == kKindBit) text += Hex(d.bit) + ",";
    return text + std::to_string(linkPeriodMs);
}

std::string DefaultText(const Descriptor& d, const Value& v) {
    std::string text;
    ValueToText(d, v, text);
    return text;
}

std::string TriggerText(const Trigger& t) {
    const std::string type = std::to_string(t.type);
    switch (t.type) {
        case Trigger::kDelayed:
            // A delay is written as its type, the delay and then the whole text of the inner
            // trigger, which ParseTrigger reads back by calling itself on the rest of the line.
            return t.nested ? type + "," + std::to_string(t.delayMs) + "," + TriggerText(*t.nested) : type;
        case Trigger::kDateTime: {
            const TimeStamp& p = t.pattern;
            // The file counts months from 1 and writes full years, while the pattern counts months
            // from 0 and years from 1900: month 0 and years 125 become 1 and 2025. The marks for
            // "any", 255 for the month and 0 for the year, are written unchanged.
            return type + "," + std::to_string(p.month == 255 ? 255 : p.month + 1) + "," + std::to_string(p.day) +
                   "," + std::to_string(p.years == 0 ? 0 : p.years + 1900) + "," + std::to_string(p.hour) + "," +
                   std::to_string(p.minute) + "," + std::to_string(p.second);
        }
        case Trigger::kRising:
        case Trigger::kFalling: return type + "," + VariableText(t.key, t.descriptor, t.linkPeriodMs);
        case Trigger::kEquals:
            return type + "," + VariableText(t.key, t.descriptor, t.linkPeriodMs) + "," +
                   DefaultText(t.descriptor, t.value);
        default: return type;
    }
}

// The variable text of a file (see VariableText); 0 or the file's error.
uint32_t ParseVariable(std::istringstream& in, ResourceKey& key, Descriptor& d, uint32_t& linkPeriodMs) {
    key.number = Number(Field(in));
    key.qualifier = Number(Field(in));
    d.kind = static_cast<uint8_t>(Number(Field(in)));
    // Refused before the other fields are read, since their number depends on the kind.
    if (d.kind != kKindPlain && d.kind != kKindBit) return kRecNotRecordable;
    d.type = static_cast<uint8_t>(Number(Field(in)));
    d.targetType = static_cast<uint8_t>(Number(Field(in)));
    d.address = Number(Field(in));
    if (d.kind == kKindBit) d.bit = static_cast<uint8_t>(Number(Field(in)));
    linkPeriodMs = Number(Field(in));
    // One test covers all the fields before it, because a failed stream stays failed.
    return in ? 0u : uint32_t{kRecFileFormat};
}

uint32_t ParseTrigger(std::istringstream& in, Trigger& t, int depth) {
    t = Trigger{};
    t.type = static_cast<uint8_t>(Number(Field(in)));
    switch (t.type) {
        case Trigger::kAlways: case Trigger::kNever: case Trigger::kBufferFull: return 0;
        case Trigger::kDelayed:
            // The same bound as for triggers from a frame: up to five delays, so a long line can't
            // drive the recursion deeper.
            if (depth > 4) return kRecFileFormat;
            t.delayMs = Number(Field(in));
            t.nested = std::make_shared<Trigger>();
            return ParseTrigger(in, *t.nested, depth + 1);
        case Trigger::kDateTime: {
            const uint32_t month = Number(Field(in));
            t.pattern.day = static_cast<uint8_t>(Number(Field(in)));
            const uint32_t year = Number(Field(in));
            t.pattern.hour = static_cast<uint8_t>(Number(Field(in)));
            t.pattern.minute = static_cast<uint8_t>(Number(Field(in)));
            t.pattern.second = static_cast<uint8_t>(Number(Field(in)));
            if (!in) return kRecFileFormat;
            // 1900 itself is refused because it would be stored as 0, which means any year. The
            // upper end, 67435, is the last year whose distance from 1900 fits 16 bits.
            if (year != 0 && (year < 1901 || year > 1900 + 0xFFFF)) return kRecBadYear;
            if (month != 255 && (month < 1 || month > 12)) return kRecFileFormat;
            t.pattern.month = static_cast<uint8_t>(month == 255 ? 255 : month - 1);
            t.pattern.years = static_cast<uint16_t>(year == 0 ? 0 : year - 1900);
            return 0;
        }
        case Trigger::kRising:
        case Trigger::kFalling:
        case Trigger::kEquals: {
            if (const uint32_t status = ParseVariable(in, t.key, t.descriptor, t.linkPeriodMs); status != 0)
                return status;
            // Starts on the far side of the edge, as for triggers from a client, so the state a
            // variable has at load time does not fire.
            t.previousByte = t.type == Trigger::kRising ? 1 : 0;
            if (t.type == Trigger::kEquals && !ParseDefault(t.descriptor, Field(in), t.value)) return kRecFileFormat;
            return 0;
        }
        default: return kRecFileFormat;
    }
}

// Writes `text` to a file beside `path`, flushed to the disk, then renamed
// over `path`: on any failure (a full disk) the old file stays whole and
// the new one is removed.
bool WriteReplacing(const std::string& path, const std::string& text) {
    // The temporary file has to be in the folder of `path`, since a rename can't cross file
    // systems. For "/data/plant.hrf" and process 812 it is "/data/.plant.hrf.812.new".
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    std::string temporary = path;
    temporary.insert(slash == std::string::npos ? 0 : slash + 1, ".");
    temporary += "." + std::to_string(::getpid()) + ".new";
    // O_EXCL makes an existing file of that name a failure instead of writing into it.
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as a failure too; otherwise the loop would never end.
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // fsync and close stand before `ok` in their conditions so that they run after a failed write
    // as well, and the descriptor is not leaked. The flush has to come before the rename, or a
    // power cut could leave the final name on a file with missing content.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a folder that can't be opened or flushed does not
    // turn the result into a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

bool RecorderNameFits(const std::string& name) {
    // The name is the file's "[name]" line: no bracket or line end in it.
    return !name.empty() && name.find_first_of("]\r\n") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Fires when every field of the pattern matches the time now, or when the
// moment of the first field that does not match was stepped over since the
// previous evaluation. The first evaluation only notes the time unless it
// matches, so a start after the moment does not count as stepping over it.
bool DateTimeFires(Trigger& t, const TimeStamp& now) {
    // Within one second the trigger is judged once, so several polling steps in the matching
    // second fire it a single time.
    if (t.evaluated && SameTime(now, t.previous)) return false;
    const TimeStamp& p = t.pattern;
    const uint32_t pattern[6] = {p.years, p.month, p.day, p.hour, p.minute, p.second};
    const uint32_t at[6] = {now.years, now.month, now.day, now.hour, now.minute, now.second};
    const uint32_t before[6] = {t.previous.years, t.previous.month, t.previous.day,
                                t.previous.hour, t.previous.minute, t.previous.second};
    bool fires = true;
    // Fields go from year to second and the first mismatch decides. With all fields any but second
    // 30, a step from second 29 to 31 fires although 30 was never seen.
    for (int field = 0; field < 6; ++field) {
        // A year of 0 means any year; in the other fields 0 is a real value, so 255 has that role.
        const uint32_t any = field == 0 ? 0 : 255;
        if (pattern[field] == any || pattern[field] == at[field]) continue;
        fires = field != 0 && t.evaluated && before[field] < pattern[field] && at[field] > pattern[field];
        break;
    }
    t.previous = now;
    t.evaluated = true;
    return fires;
}


// An empty trigger is allowed as a slot of a recorder but not inside a delay, which would then
// have nothing to wait for.
bool TriggerSupported(const Trigger& t) {
    switch (t.type) {
        case Trigger::kNone: case Trigger::kAlways: case Trigger::kDateTime: case Trigger::kRising:
        case Trigger::kFalling: case Trigger::kNever: case Trigger::kBufferFull: case Trigger::kEquals: return true;
        case Trigger::kDelayed: return t.nested && t.nested->type != Trigger::kNone && TriggerSupported(*t.nested);
        default: return false;
    }
}

// An empty name stands for the default file. The limit applies to the name without its ending, and
// `file` is left alone when the name is refused.
bool RecorderFileName(const std::string& name, std::string& file) {
    if (name.size() > kFileNameLimit) return false;
    if (name.empty()) {
        file = "default.hrf";
        return true;
    }
    if (!IsPlainFileName(name)) return false;
    file = name + ".hrf";
    return true;
}

uint64_t Recorders::ClockMs() { return ClockNowMs(); }

Recorders::Recorders(Subscriptions& subs, std::string dataFolder, RecorderLimits limits, Log log)
    : m_subs(subs), m_dataFolder(std::move(dataFolder)), m_limits(limits), m_log(std::move(log)) {
    if (!m_log) m_log = [](const std::string& line) { std::fprintf(stderr, "Data Server: %s\n", line.c_str()); };
    // A recorder's variable counts as changed at every step: its samples
    // are timed by the step that last saw its value.
    m_subs.OnEveryStep(this, [this](uint64_t nowMs) {
        for (const auto& [_, r] : m_recorders) m_subs.Stamp(r->key, r->descriptor, nowMs);
    });
}

Recorders::~Recorders() {
    // The step callback holds `this` and walks m_recorders, so it has to be ended before the
    // recorders go.
    m_subs.EndSteps(this);
    DeleteAll();
}

// Splits the ring into pieces, so no single large block is needed from the pool. Pieces are full
// but for the last: two and a half pieces' worth of samples takes two whole ones and a half. A
// count of 0 succeeds and leaves an empty ring.
bool SampleRing::Allocate(size_t count) {
    Clear();
    if (count > 65535) return false;
    for (size_t at = 0, piece = 0; at < count; at += kPieceSamples, ++piece) {
        const size_t n = std::min(kPieceSamples, count - at);
        m_pieces[piece] = static_cast<Stored*>(PoolTake(n * sizeof(Stored)));
        // Clear gives back the pieces already taken. Size() then stays 0, by which Start sees that
        // there is still no ring.
        if (!m_pieces[piece]) {
            Clear();
            return false;
        }
    }
    m_count = count;
    return true;
}

void SampleRing::Clear() {
    for (Stored*& piece : m_pieces) {
        PoolGive(piece);
        piece = nullptr;
    }
    m_count = 0;
}

// There is no range check: `i` has to be below Size(). Only the bits of a value are kept, not its
// text, which is why Create refuses string variables.
Sample SampleRing::Get(size_t i) const {
    const Stored& stored = m_pieces[i / kPieceSamples][i % kPieceSamples];
    Sample sample;
    sample.value.bits = stored.bits;
    sample.timeMs = stored.timeMs;
    sample.invalid = stored.invalid != 0;
    return sample;
}

void SampleRing::Set(size_t i, const Sample& sample) {
    m_pieces[i / kPieceSamples][i % kPieceSamples] = {sample.value.bits, sample.timeMs, uint8_t(sample.invalid)};
}

Recorders::Recorder* Recorders::Find(const std::string& name) {
    for (auto& [_, r] : m_recorders)
        if (r->name == name) return r.get();
    return nullptr;
}

const Recorders::Recorder* Recorders::Find(uint16_t number) const {
    auto it = m_recorders.find(number);
    return it == m_recorders.end() ? nullptr : it->second.get();
}

uint32_t Recorders::Create(const std::string& name, const RecorderSettings& settings, const ResourceKey& key,
                           const Descriptor& d, uint32_t linkPeriodMs, const Value& defaultValue,
                           const Trigger triggers[3]) {
    if (!RecorderNameFits(name)) return kRecFileFormat;
    if (Find(name)) return kRecNameInUse;
    if (settings.count == 0) return kRecCountZero;
    // Counts the samples asked for, not those allocated, since rings are taken later at the first
    // start. With a limit of 100000 and 90000 asked for, a recorder of 20000 is refused even if no
    // ring exists yet.
    if (m_recorders.size() >= m_limits.recorders || m_samplesAsked + settings.count > m_limits.samples)
        return kRecNoSampleMemory;
    // A period of 0 would keep the sampling loop from ever ending a step.
    if (settings.periodMs == 0) return kRecFileFormat;
    if (d.type == kString || ValueWidth(d.type) == 0) return kRecNotRecordable;
    for (int i = 0; i < 3; ++i)
        if (!TriggerSupported(triggers[i])) return kRecBadTrigger;
    // Takes the lowest free number: with 1, 2 and 4 in use the new one is 3. This relies on the
    // recorders being walked in rising order. Number 0 is never given out, as sessions use it for
    // no open recorder.
    uint16_t number = 1;
    for (const auto& [used, _] : m_recorders) {
        if (used != number) break;
        ++number;
    }
    PoolPtr<Recorder> r = PoolNew<Recorder>();
    if (!r) return kRecNoMemory;
    r->number = number;
    // Tells this recorder from an earlier one with the same number.
    r->serial = m_nextSerial++;
    r->name = name;
    r->settings = settings;
    r->key = key;
    r->descriptor = d;
    r->linkPeriodMs = linkPeriodMs;
    r->defaultValue = defaultValue;
    for (int i = 0; i < 3; ++i) r->triggers[i] = triggers[i];
    r->subscriber = m_subs.CreateSubscriber(nullptr, nullptr);
    if (r->subscriber == 0) return kSubNoMemory;
    uint32_t handle = 0;
    LinkSettings link;
    link.periodMs = linkPeriodMs;
    const uint32_t status = m_subs.Subscribe(r->subscriber, key, d, link, nullptr, handle);
    // A reused link is no failure. On a real one the subscriber has to be deleted by hand, because
    // releasing the record does not do it.
    if (status != 0 && status != kSubLinkReused) {
        m_subs.DeleteSubscriber(r->subscriber);
        return status;
    }
    for (const Trigger& t : r->triggers) {
        if (const uint32_t watched = SubscribeTriggers(r->subscriber, t); watched != 0) {
            m_subs.DeleteSubscriber(r->subscriber);
            return watched;
        }
    }
    // The ring is taken from the pool when the recorder starts.
    m_samplesAsked += settings.count;
    // The reference stays good after the move below, which hands over the pointer and leaves the
    // record where it is.
    Recorder& armed = *r;
    m_recorders[number] = std::move(r);
    armed.armed = true;
    // Without a start trigger recording begins here and does not wait for the next polling step.
    // If the ring can't be allocated, Create still succeeds and the recorder stays stopped.
    if (armed.triggers[kStart].type == Trigger::kNone) Start(armed, ClockMs(), Read(armed));
    return 0;
}

uint32_t Recorders::SubscribeTriggers(uint16_t subscriber, const Trigger& t) {
    // A delay watches nothing itself, so the innermost trigger decides whether a link is needed.
    if (t.type == Trigger::kDelayed && t.nested) return SubscribeTriggers(subscriber, *t.nested);
    if (!t.WatchesVariable()) return 0;
    LinkSettings link;
    link.periodMs = t.linkPeriodMs;
    uint32_t handle = 0;
    const uint32_t status = m_subs.Subscribe(subscriber, t.key, t.descriptor, link, nullptr, handle);
    return status == kSubLinkReused ? 0 : status;
}

uint32_t Recorders::Delete(const std::string& name) {
    Recorder* r = Find(name);
    if (!r) return kRecUnknown;
    // A locked recorder has a reader on its snapshot; it can be deleted once ReadEnd has released
    // it.
    if (r->locked) return kRecLocked;
    m_subs.DeleteSubscriber(r->subscriber);
    m_samplesAsked -= r->settings.count;
    m_recorders.erase(r->number);
    return 0;
}

// Does not look at locks. A client that was reading finds its recorder gone through SerialOf.
void Recorders::DeleteAll() {
    for (auto& [_, r] : m_recorders) m_subs.DeleteSubscriber(r->subscriber);
    m_recorders.clear();
    m_samplesAsked = 0;
}

// Value, status and time of last change are taken in one call, so that one step works with a
// single reading throughout.
Recorders::Reading Recorders::Read(const Recorder& r) const {
    Reading now;
    now.status = m_subs.Current(r.key, r.descriptor, now.value, &now.clockMs);
    return now;
}

Sample Recorders::Taken(const Recorder& r, uint32_t status, const Value& value, const Value& otherwise,
                        uint64_t validMs, uint64_t nowMs) const {
    // A value the variable has is recorded as valid; without one the
    // default value (flag 0x01) or `otherwise`, marked not valid.
    Sample s;
    if (status == 0) {
        s.value = value;
        s.timeMs = validMs;
        return s;
    }
    s.value = r.settings.flags & kRecUseDefault ? r.defaultValue : otherwise;
    s.invalid = true;
    s.timeMs = nowMs;
    return s;
}

void Recorders::Start(Recorder& r, uint64_t nowMs, const Reading& now) {
    // Cleared before anything can fail, so a start without memory is not tried and logged again at
    // every step; Reset arms the recorder again.
    r.armed = false;
    // The ring of its samples comes from the pool in pieces at the first
    // start; without room the recorder stays stopped until a reset.
    if (r.ring.Size() == 0 && !r.ring.Allocate(r.settings.count)) {
        m_log("recorder " + r.name + ": no memory for its " + std::to_string(r.settings.count) +
              " samples; it records nothing until it is reset");
        return;
    }
    r.recording = true;
    // The first sample is stored right here, so the next one is due a full period later.
    r.nextPeriodMs = nowMs + r.settings.periodMs;
    r.lastSampleMs = nowMs;
    r.lastStatus = now.status;
    r.lastValue = now.value;
    // Stops before the first sample is stored. As the recorder is no longer armed, it takes a
    // reset to start it again.
    if ((r.settings.flags & kRecStopNotReady) && !m_subs.ResourceReady(r.key)) {
        r.recording = false;
        return;
    }
    // Both times are the time of the start, so the first sample is stamped with it even if the
    // variable changed long before.
    Store(r, Taken(r, now.status, now.value, kSubstitute, nowMs, nowMs));
}

// Old samples are hidden by the counters, not erased, and the ring is kept. A running recorder
// starts over at once; a stopped one is armed and waits for its start trigger.
void Recorders::Reset(Recorder& r, uint64_t nowMs, const Reading& now) {
    r.write = 0;
    r.filled = 0;
    r.wrapped = false;
    if (r.recording) Start(r, nowMs, now);
    else r.armed = true;
}

// Needs an allocated ring, as the size is the divisor. With 4 slots the fourth sample brings
// `write` back to 0 and sets `wrapped`, and the fifth overwrites the oldest while `filled` stays
// at 4.
void Recorders::Store(Recorder& r, const Sample& s) {
    r.ring.Set(r.write, s);
    r.write = (r.write + 1) % r.ring.Size();
    if (r.write == 0) r.wrapped = true;
    if (r.filled < r.ring.Size()) ++r.filled;
}

// Asking changes the trigger: edges, times and delays remember what they saw. An extra call can
// therefore use up an edge that a later one should have reported.
bool Recorders::Fires(Recorder& r, Trigger& t, uint64_t nowMs) {
    switch (t.type) {
        case Trigger::kAlways: return true;
        // True from the sample that fills the last slot until the next reset.
        case Trigger::kBufferFull: return r.wrapped;
        case Trigger::kDateTime: return DateTimeFires(t, UtcOf(nowMs));
        case Trigger::kRising:
        case Trigger::kFalling:
        case Trigger::kEquals: return VariableFires(t);
        case Trigger::kDelayed:
            // Has two phases: first the inner trigger is asked until it fires, then just the time
            // counts and the inner one is left alone. The delay can't end in the call that began
            // it.
            if (!t.waiting) {
                if (t.nested && Fires(r, *t.nested, nowMs)) {
                    t.waiting = true;
                    t.firedMs = nowMs;
                }
                return false;
            }
            // The delay has to be exceeded: fired at 5000 with a delay of 1000, it is over at
            // 6001, not at 6000.
            if (nowMs - t.firedMs > t.delayMs) {
                t.waiting = false;
                return true;
            }
            return false;
        default: return false;
    }
}

bool Recorders::VariableFires(Trigger& t) const {
    // A variable that has had no value yet neither fires nor sets the
    // previous byte: no edge from a value it never had.
    Value v;
    if (m_subs.Current(t.key, t.descriptor, v) != 0) return false;
    // This is a level, not an edge: it fires at each evaluation for as long as the value is equal.
    if (t.type == Trigger::kEquals) return v.bits == t.value.bits && v.text == t.value.text;
    const uint8_t now = static_cast<uint8_t>(v.bits & 0xFF);
    // Both bytes have to be exactly 0 and 1. A change from 0 to 2 is no rising edge, and neither
    // is the following one from 2 to 1.
    const bool fires = t.type == Trigger::kRising ? t.previousByte == 0 && now == 1 : t.previousByte == 1 && now == 0;
    t.previousByte = now;
    return fires;
}

void Recorders::SampleOne(Recorder& r, uint64_t nowMs) {
    const Reading now = Read(r);
    // Reset goes first, so a stopped recorder can be reset and started in the same step.
    if (r.triggers[kReset].type != Trigger::kNone && Fires(r, r.triggers[kReset], nowMs)) Reset(r, nowMs, now);
    if (r.armed) {
        if (r.triggers[kStart].type == Trigger::kNone || Fires(r, r.triggers[kStart], nowMs)) Start(r, nowMs, now);
    } else if (r.recording && nowMs >= r.nextPeriodMs) {
        // After a jump of the clock (or a long stall) the periods the ring
        // could not hold anyway are stepped over: at most a ring's worth of
        // samples is taken in one step.
        uint64_t periods = (nowMs - r.nextPeriodMs) / r.settings.periodMs + 1;
        if (periods > r.ring.Size()) {
            // With 25 periods due and a ring of 10, the due time moves on by 15 periods and 10
            // samples are taken.
            r.nextPeriodMs += (periods - r.ring.Size()) * r.settings.periodMs;
            periods = r.ring.Size();
        }
        const bool stopsNotReady = (r.settings.flags & kRecStopNotReady) && !m_subs.ResourceReady(r.key);
        // The last period takes the value of this step, the ones before it
        // the value of the step before; a valid sample is timed by the
        // variable's last change.
        for (uint64_t k = 0; k < periods; ++k) {
            // Asked before each sample is stored, so the period in which the stop trigger fires
            // leaves none.
            if ((r.triggers[kStop].type != Trigger::kNone && Fires(r, r.triggers[kStop], nowMs)) || stopsNotReady) {
                r.recording = false;
                break;
            }
            const bool last = k + 1 == periods;
            Store(r, last ? Taken(r, now.status, now.value, kSubstitute, now.clockMs, nowMs)
                          : Taken(r, r.lastStatus, r.lastValue, r.lastValue, now.clockMs, nowMs));
            r.nextPeriodMs += r.settings.periodMs;
            r.lastSampleMs = now.clockMs;
        }
    }
    // Noted even while nothing is recorded, so that a later step with several periods due has the
    // value of the step before it.
    r.lastStatus = now.status;
    r.lastValue = now.value;
}

void Recorders::SampleAll(uint64_t nowMs) {
    m_lastStepMs = nowMs;
    for (auto& [_, r] : m_recorders) SampleOne(*r, nowMs);
}

uint32_t Recorders::ReadBegin(const std::string& name, uint16_t& number) {
    Recorder* r = Find(name);
    if (!r) return kRecUnknown;
    if (r->locked) return kRecLocked;
    // A recorder with its ring is sampled once more, so that the snapshot
    // holds what came since the last polling step.
    if (r->ring.Size() != 0) SampleOne(*r, m_clock());
    // Done before the lock is set, so a failure leaves the recorder free for another try. A
    // recorder without samples gets an empty snapshot and is still locked.
    if (!r->snapshot.Allocate(r->filled)) return kRecNoSampleMemory;
    r->locked = true;
    const size_t size = r->ring.Size();
    // Copies from new to old, so index 0 is the newest sample. `write` is the next slot to fill:
    // with 4 slots, all filled, and `write` at 1, the order is 0, 3, 2, 1. Adding the size keeps
    // the unsigned difference from going below 0.
    for (size_t i = 0; i < r->filled; ++i) r->snapshot.Set(i, r->ring.Get((r->write + size - 1 - i) % size));
    r->snapshotCount = r->filled;
    number = r->number;
    return 0;
}

uint64_t Recorders::SerialOf(uint16_t number) const {
    const Recorder* r = Find(number);
    return r ? r->serial : 0;
}

uint32_t Recorders::ReadEnd(uint16_t number) {
    auto it = m_recorders.find(number);
    if (it == m_recorders.end()) return kRecUnknown;
    if (!it->second->locked) return kRecNoLock;
    it->second->locked = false;
    it->second->snapshot.Clear();
    it->second->snapshotCount = 0;
    return 0;
}

uint16_t Recorders::SampleCount(uint16_t number) const {
    const Recorder* r = Find(number);
    return r ? static_cast<uint16_t>(r->snapshotCount) : 0;
}

uint32_t Recorders::SampleGet(uint16_t number, uint16_t i, Sample& sample) const {
    const Recorder* r = Find(number);
    if (!r) return kRecUnknown;
    // Without an open read the snapshot count is 0, so any index ends here.
    if (i >= r->snapshotCount) return kRecBeyondSamples;
    sample = r->snapshot.Get(i);
    return 0;
}

uint32_t Recorders::Describe(uint16_t number, RecorderSettings& settings, ResourceKey& key, Descriptor& d,
                             uint64_t& lastSampleMs) const {
    const Recorder* r = Find(number);
    if (!r) return kRecUnknown;
    settings = r->settings;
    key = r->key;
    d = r->descriptor;
    // Comes from the running recorder, not from the snapshot, so it moves on while a client reads.
    lastSampleMs = r->lastSampleMs;
    return 0;
}

// `ok` is false without a data folder, for a name that is not allowed and for a path of 260
// characters or more. The path is returned even then, so callers have to look at `ok` before they
// use it.
std::string Recorders::PathOf(const std::string& name, bool& ok) const {
    std::string file;
    ok = !m_dataFolder.empty() && RecorderFileName(name, file);
    std::string path = m_dataFolder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += file;
    ok = ok && path.size() < 260;
    return path;
}

uint32_t Recorders::Save(const std::string& name) const {
    bool ok = false;
    const std::string path = PathOf(name, ok);
    if (!ok) return kRecFileFailed;
    // With no recorders the existing file is left as it is, not replaced by an empty one.
    if (m_recorders.empty()) return kRecNone;
    std::ostringstream out;
    for (const auto& [_, r] : m_recorders) {
        // One order both ways: period, count, flags.
        out << "[" << r->name << "]\r\n"
            << "Rec=" << r->settings.periodMs << "," << r->settings.count << "," << r->settings.flags << "\r\n"
            << "Var=" << VariableText(r->key, r->descriptor, r->linkPeriodMs) << ","
            << DefaultText(r->descriptor, r->defaultValue) << "\r\n";
        // An empty slot gets no line, and Load leaves a slot without a line at its default.
        for (int i = 0; i < 3; ++i)
            if (r->triggers[i].type != Trigger::kNone)
                out << kTriggerKeys[i] << "=" << TriggerText(r->triggers[i]) << "\r\n";
        out << "\r\n";
    }
    if (!WriteReplacing(path, out.str())) return kRecFileFailed;
    return 0;
}

// "[name]": the name.
static std::string HeaderName(const std::string& line) {
    const size_t close = line.find(']');
    // The line has to start with '['. In "[Temp]" the bracket is at 5, so 4 characters are taken;
    // without a closing bracket the name is the rest of the line.
    return line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
}

bool Recorders::ReadFileLines(const std::string& name, std::vector<std::string>& lines, size_t* bytes) const {
    bool ok = false;
    const std::string path = PathOf(name, ok);
    if (!ok) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    // A file beyond the bound is read no further (FileFits refuses it).
    size_t read = 0;
    for (std::string line; read <= m_limits.fileBytes && std::getline(file, line);) {
        // Adds 1 for the line end that getline removed. The '\r' is still in the line here, so it
        // is counted too.
        read += line.size() + 1;
        if (bytes) *bytes = read;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

uint32_t Recorders::Unload(const std::string& name) {
    std::vector<std::string> lines;
    if (!ReadFileLines(name, lines)) return kRecFileFailed;
    // Every failure but a recorder that is not there is remembered; the
    // last one is the answer.
    uint32_t result = 0;
    // Just the header lines matter; the rest of the file is not parsed, and a recorder that can't
    // be deleted does not stop the others.
    for (const std::string& line : lines) {
        if (line.empty() || line[0] != '[') continue;
        const uint32_t status = Delete(HeaderName(line));
        if (status != 0 && status != kRecUnknown) result = status;
    }
    return result;
}

// Runs over the whole file before Load creates anything, so a file beyond the limits changes
// nothing. The three limits are tested in turn and the first one exceeded gives the logged reason.
bool Recorders::FileFits(const std::string& name, const std::vector<std::string>& lines, size_t bytes) {
    bool ok = false;
    const std::string path = PathOf(name, ok);
    size_t records = 0, samples = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty() || lines[i][0] != '[') continue;
        ++records;
        std::string rec;
        if (i + 1 < lines.size() && KeyLine(lines[i + 1], "Rec", rec)) {
            std::istringstream recIn(rec);
            Field(recIn);
            // The count is the second field, after the period, and is cut to 16 bits as in Load,
            // so that both arrive at the same number.
            samples += static_cast<uint16_t>(Number(Field(recIn)));
        }
    }
    std::string refused;
    if (bytes > m_limits.fileBytes)
        refused = "is larger than " + std::to_string(m_limits.fileBytes) + " bytes";
    else if (m_recorders.size() + records > m_limits.recorders)
        refused = "asks for " + std::to_string(records) + " recorders beside the " +
                  std::to_string(m_recorders.size()) + " there are; at most " + std::to_string(m_limits.recorders) +
                  " are kept";
    else if (m_samplesAsked + samples > m_limits.samples)
        refused = "asks for " + std::to_string(samples) + " samples beside the " + std::to_string(m_samplesAsked) +
                  " of the recorders there are; at most " + std::to_string(m_limits.samples) + " (" +
                  std::to_string((m_limits.samples * SampleRing::kSampleBytes + (1u << 19)) >> 20) + " MiB) are kept";
    if (refused.empty()) return true;
    m_log("recorder file " + path + " refused: it " + refused);
    return false;
}

uint32_t Recorders::Load(const std::string& name) {
    std::vector<std::string> lines;
    size_t bytes = 0;
    if (!ReadFileLines(name, lines, &bytes)) return kRecFileFailed;
    if (!FileFits(name, lines, bytes)) return kRecNoMemory;
    // Remains the answer when the file has no header line at all.
    uint32_t result = kRecNone;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty() || lines[i][0] != '[') continue;
        const std::string recorder = HeaderName(lines[i]);
        std::string rec, var;
        if (i + 2 >= lines.size() || !KeyLine(lines[i + 1], "Rec", rec) || !KeyLine(lines[i + 2], "Var", var))
            return kRecFileFormat;
        // Moves to the "Var" line, so that the trigger lines are looked for from the one after it.
        i += 2;
        if (const Recorder* existing = Find(recorder)) {
            if (existing->locked) return kRecLocked;
            Delete(recorder);
            return kRecVariableSet;
        }
        std::istringstream recIn(rec);
        RecorderSettings settings;
        settings.periodMs = Number(Field(recIn));
        settings.count = static_cast<uint16_t>(Number(Field(recIn)));
        settings.flags = Number(Field(recIn));
        if (settings.periodMs == 0)
            return kRecFileFormat;  // no step of the sampling loop would end
        std::istringstream varIn(var);
        ResourceKey key;
        Descriptor d;
        uint32_t linkPeriod = 0;
        if (const uint32_t status = ParseVariable(varIn, key, d, linkPeriod); status != 0) return status;
        std::string valueText;
        // Takes the whole rest of the line, so a comma in the value does not cut it short.
        std::getline(varIn, valueText);
        Value defaultValue;
        if (!ParseDefault(d, valueText, defaultValue)) return kRecFileFormat;
        Trigger triggers[3];
        for (int slot = 0; slot < 3 && i + 1 < lines.size(); ++slot) {
            std::string text;
            // A line that does not match is tried again with the next key, so each trigger may be
            // missing but the order has to hold: with "Off" and "Rst" alone, slot 0 stays empty
            // and the other two are filled.
            if (!KeyLine(lines[i + 1], kTriggerKeys[slot], text)) continue;
            std::istringstream fields(text);
            if (const uint32_t status = ParseTrigger(fields, triggers[slot], 0); status != 0) return status;
            ++i;
        }
        result = Create(recorder, settings, key, d, linkPeriod, defaultValue, triggers);
        // The first failure ends the load; recorders created from earlier sections stay.
        if (result != 0) return result;
    }
    return result;
}

}  // namespace qordts
