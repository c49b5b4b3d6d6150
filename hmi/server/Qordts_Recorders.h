#pragma once
// Recorders of the HMI data server: each samples one variable at a fixed
// period into a ring that clients read newest first, under start, stop and
// reset triggers. Recorders are kept in ".hrf" files of the data folder.
//
// A period in which the variable has a value records it, timed by the
// variable's last change (a recorder's variable counts as changed at every
// dispatch step). Without a value the sample is marked not valid and holds
// the recorder's default value (flag 0x01), else the value of the step
// before (the earlier periods of a gap) or zero. With flag 0x04 a recorder
// stops while its variable's resource is not ready.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hmi/server/Qordts_Subscriptions.h"

namespace qordts {

enum : uint32_t {
    kRecFileFailed = 0x40001,
    kRecNone = 0x40002,
    kRecNameInUse = 0x40003,
    kRecNoMemory = 0x40004,
    kRecNoLock = 0x40005,
    kRecUnknown = 0x40006,
    kRecNotRecordable = 0x40007,
    kRecNoSampleMemory = 0x40008,
    kRecLocked = 0x40009,
    kRecVariableSet = 0x4000b,
    kRecCountZero = 0x4000c,
    kRecBeyondSamples = 0x4000e,
    kRecFileFormat = 0x4000f,
    kRecBadTrigger = 0x40010,
    kRecBadYear = 0x40012,
};

enum RecorderFlags : uint32_t { kRecUseDefault = 0x01, kRecValidityBits = 0x02, kRecStopNotReady = 0x04 };

struct RecorderSettings {
    uint32_t flags = 0;
    uint32_t periodMs = 1000;
    uint16_t count = 1;
};

// A start, stop or reset trigger of a recorder.
struct Trigger {
    enum Type : uint8_t {
        kNone = 0, kAlways = 1, kDateTime = 2, kRising = 3, kFalling = 4, kNever = 5, kBufferFull = 6,
        kEquals = 7, kDelayed = 8,
    };
    uint8_t type = kNone;
    // Date and time: the pattern (255 in a field, 0 in the year, matches
    // anything), the time of the previous evaluation.
    TimeStamp pattern;
    TimeStamp previous;
    bool evaluated = false;
    // Edges and equals: the variable watched through the recorder's own
    // subscriber, the value compared with, the first byte of the value at
    // the previous evaluation.
    ResourceKey key;
    Descriptor descriptor;
    uint32_t linkPeriodMs = 0;
    Value value;
    uint8_t previousByte = 0;
    // Delayed: the nested trigger, the delay, and while it runs the time
    // the nested trigger fired.
    uint32_t delayMs = 0;
    std::shared_ptr<Trigger> nested;
    bool waiting = false;
    uint64_t firedMs = 0;

    bool WatchesVariable() const { return type == kRising || type == kFalling || type == kEquals; }
};
// A date and time trigger evaluated at `now` (UTC).
bool DateTimeFires(Trigger& t, const TimeStamp& now);
// The trigger types a recorder accepts.
bool TriggerSupported(const Trigger& t);

struct Sample {
    Value value;
    bool invalid = false;
    uint64_t timeMs = 0;  // real-time clock, milliseconds since 1970
};

// The samples of a ring (or of its snapshot) in pieces from the block pool,
// each far below one block, so that a ring of any count up to 65,535 fits
// blocks of 64 KB. When the pool cannot give every piece, nothing is kept.
class SampleRing {
public:
    SampleRing() = default;
    ~SampleRing() { Clear(); }
    SampleRing(const SampleRing&) = delete;
    SampleRing& operator=(const SampleRing&) = delete;

    // Room for `count` samples (at most 65,535); false when memory is out.
    bool Allocate(size_t count);
    void Clear();
    size_t Size() const { return m_count; }
    Sample Get(size_t i) const;
    void Set(size_t i, const Sample& sample);

    static constexpr size_t kPieceSamples = 1024;
    static constexpr size_t kSampleBytes = 24;

private:
    // A sample as stored: recorded values are 8 bytes (no STRING).
    struct Stored {
        uint64_t bits;
        uint64_t timeMs;
        uint8_t invalid;
    };
    static_assert(sizeof(Stored) == kSampleBytes);
    static constexpr size_t kMaxPieces = (65535 + kPieceSamples - 1) / kPieceSamples;
    Stored* m_pieces[kMaxPieces] = {};
    size_t m_count = 0;
};

// What the recorders may ask for, by code 12 or in a file: a file beyond
// them is refused whole before any of its recorders is made, so that a
// hostile or mistaken file cannot hold the server's start or its memory.
struct RecorderLimits {
    // Recorders at once.
    size_t recorders = 1024;
    // Samples of every ring together (each sample takes SampleRing's
    // kSampleBytes): 64 MiB.
    size_t samples = (64u << 20) / SampleRing::kSampleBytes;
    // Bytes of one recorder file (a record takes a few lines of at most
    // 256 characters).
    size_t fileBytes = 2u << 20;
};

class Recorders {
public:
    // Lines of the recorders' own (a refused file, a ring without memory);
    // the standard error stream unless given.
    using Log = std::function<void(const std::string& line)>;

    Recorders(Subscriptions& subs, std::string dataFolder, RecorderLimits limits = {}, Log log = {});
    ~Recorders();

    // Creates, sets the variable, the triggers, and arms the recorder.
    uint32_t Create(const std::string& name, const RecorderSettings& settings, const ResourceKey& key,
                    const Descriptor& d, uint32_t linkPeriodMs, const Value& defaultValue, const Trigger triggers[3]);
    uint32_t Delete(const std::string& name);
    void DeleteAll();

    // Takes the read lock, samples the recorder once at the clock (what
    // came since the last polling step is in the snapshot) and takes a
    // snapshot of the samples.
    uint32_t ReadBegin(const std::string& name, uint16_t& number);
    uint32_t ReadEnd(uint16_t number);
    // What tells the recorder of a number from one that took the number
    // after it went: 0 when no recorder has it.
    uint64_t SerialOf(uint16_t number) const;
    uint16_t SampleCount(uint16_t number) const;
    // Sample i of the snapshot, 0 the newest.
    uint32_t SampleGet(uint16_t number, uint16_t i, Sample& sample) const;
    uint32_t Describe(uint16_t number, RecorderSettings& settings, ResourceKey& key, Descriptor& d,
                      uint64_t& lastSampleMs) const;

    // One polling step: samples every recorder at the clock `nowMs`.
    void SampleAll(uint64_t nowMs);

    // Files "<name>.hrf" (empty name: "default.hrf") in the data folder. A
    // save writes a new file renamed over the old one once it is on the
    // disk: on a failure the old file stays whole. A file beyond the limits
    // is refused whole with kRecNoMemory and a line naming it and the limit.
    uint32_t Save(const std::string& name) const;
    // A record naming a recorder that exists ends the load: that recorder
    // is deleted (kRecVariableSet), or kept while a client reads it
    // (kRecLocked).
    uint32_t Load(const std::string& name);
    // Deletes every recorder the file names; the last failure met (one
    // that a client reads), not counting recorders that are not there.
    uint32_t Unload(const std::string& name);

    // The clock of samples (real-time, milliseconds since 1970).
    static uint64_t ClockMs();
    // The clock ReadBegin samples at (ClockMs unless set), and the clock of
    // the last polling step.
    void SetClock(std::function<uint64_t()> clock) { m_clock = std::move(clock); }
    uint64_t LastStepMs() const { return m_lastStepMs; }

private:
    struct Recorder {
        uint16_t number = 0;
        uint64_t serial = 0;  // never given twice
        std::string name;
        RecorderSettings settings;
        uint16_t subscriber = 0;
        ResourceKey key;
        Descriptor descriptor;
        uint32_t linkPeriodMs = 0;
        Value defaultValue;
        Trigger triggers[3];  // start, stop, reset
        bool armed = false;
        bool recording = false;
        bool wrapped = false;
        bool locked = false;
        uint64_t nextPeriodMs = 0;
        // The variable's status and value at the step before.
        uint32_t lastStatus = kSubNotRead;
        Value lastValue;
        uint64_t lastSampleMs = 0;
        SampleRing ring;  // taken at the first start; oldest first once wrapped, see `write`
        size_t write = 0;  // next position to write
        size_t filled = 0;
        SampleRing snapshot;  // newest first, `snapshotCount` of them
        size_t snapshotCount = 0;
    };
    Recorder* Find(const std::string& name);
    const Recorder* Find(uint16_t number) const;
    bool Fires(Recorder& r, Trigger& t, uint64_t nowMs);
    bool VariableFires(Trigger& t) const;
    // Subscribes the recorder's subscriber to the variables its triggers
    // watch.
    uint32_t SubscribeTriggers(uint16_t subscriber, const Trigger& t);
    // The variable's status, value and clock of its last change now.
    struct Reading {
        uint32_t status = 0;
        Value value;
        uint64_t clockMs = 0;
    };
    Reading Read(const Recorder& r) const;
    // The sample of a value of that status: valid at `validMs`, or not
    // valid at `nowMs` with the default value or `otherwise`.
    Sample Taken(const Recorder& r, uint32_t status, const Value& value, const Value& otherwise, uint64_t validMs,
                 uint64_t nowMs) const;
    // The substitute of a value the variable does not have: zero.
    static inline const Value kSubstitute{};
    void Store(Recorder& r, const Sample& s);
    // Checks a file's records against the limits before any is made; the
    // line of a refusal.
    bool FileFits(const std::string& name, const std::vector<std::string>& lines, size_t bytes);
    void Reset(Recorder& r, uint64_t nowMs, const Reading& now);
    void Start(Recorder& r, uint64_t nowMs, const Reading& now);
    void SampleOne(Recorder& r, uint64_t nowMs);
    std::string PathOf(const std::string& name, bool& ok) const;
    // The lines of the file, read up to the bound of its bytes (the bytes
    // read in `bytes`).
    bool ReadFileLines(const std::string& name, std::vector<std::string>& lines, size_t* bytes = nullptr) const;

    Subscriptions& m_subs;
    std::string m_dataFolder;
    RecorderLimits m_limits;
    Log m_log;
    std::function<uint64_t()> m_clock = &Recorders::ClockMs;
    uint64_t m_lastStepMs = 0;
    std::map<uint16_t, PoolPtr<Recorder>> m_recorders;
    size_t m_samplesAsked = 0;  // the counts of every recorder
    uint64_t m_nextSerial = 1;
};

// A recorder name the files can hold: not empty, without "]", CR, LF or
// NUL.
bool RecorderNameFits(const std::string& name);
// The file name of a save or load request: plain names only.
bool RecorderFileName(const std::string& name, std::string& file);

}  // namespace qordts
