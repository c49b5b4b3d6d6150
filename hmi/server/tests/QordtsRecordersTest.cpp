#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "hmi/server/Qordts_Commands.h"
#include "hmi/server/Qordts_Recorders.h"
#include "hmi/server/Qordts_Subscriptions.h"
#include "hmi/server/tests/QordtsTestHelpers.h"

using namespace qordts;

namespace {

// A reader of the variables the test lists, whose changes it queues by name.
class LevelReader : public VariableReader {
public:
    bool Add(const std::string& name, const std::string&, const std::string&, uint32_t, int32_t user) override {
        users[name] = user;
        return true;
    }
    void Remove(const std::string&, const std::string&, const std::string&) override {}
    bool TakeChange(std::string& value, int32_t& user) override {
        if (changes.empty()) return false;
        user = users[changes.front().first];
        value = changes.front().second;
        changes.pop_front();
        return true;
    }
    int32_t Write(const std::string&, const std::string&, const std::string&, const std::string&) override { return 0; }
    std::map<std::string, int32_t> users;
    std::deque<std::pair<std::string, std::string>> changes;
};

constexpr uint64_t kT0 = 1700000000000ull;

std::filesystem::path NewFolder() {
    static int made = 0;
    return std::filesystem::temp_directory_path() /
           ("qordts-rec-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
}

struct RecorderFixture {
    std::filesystem::path folder;
    Passwords passwords;
    uint32_t pw = 3;  // the password the requests give
    LevelReader reader;
    Subscriptions subs{reader};
    Recorders recorders;
    Commands commands;
    ClientSession session;

    explicit RecorderFixture(Passwords given = {3, 4, std::nullopt}, uint32_t password = 3)
        : folder(NewFolder()),
          passwords(given),
          pw(password),
          recorders(subs, folder.string()),
          commands(passwords, subs, folder.string()) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "plant.hpf") << "#HPF=7,plant,1,18,{0,1,<1,0,(1,10,0,100,C1:R1:Level,5,100,1)>";
        commands.UseRecorders(recorders);
        // Opened between polling steps: what the tests' steps gave.
        recorders.SetClock([this] { return recorders.LastStepMs(); });
        Run(FrameWriter(2).U32(pw).U32(0).U32(0));
        Run(FrameWriter(18).U32(pw).U32(session.subscriber).String("plant").U32(7).U8(1).U32(0));
    }
    ~RecorderFixture() { std::filesystem::remove_all(folder); }

    std::vector<FrameWriter> Run(FrameWriter request) {
        return qordts_test::RunCommand(commands, session, std::move(request));
    }
    uint32_t Status(FrameWriter request) { return qordts_test::FirstStatus(Run(std::move(request))); }
    void Change(const char* text, const char* name = "Level") {
        reader.changes.push_back({name, text});
        subs.Dispatch();
    }
    // A second list: the BOOL Run of resource 1 at address 200.
    void ListSwitch() {
        std::ofstream(folder / "switch.hpf") << "#HPF=8,switch,1,19,{0,1,<1,0,(1,1,0,200,C1:R1:Run,6,100,1)>";
        Run(FrameWriter(18).U32(3).U32(session.subscriber).String("switch").U32(8).U8(1).U32(0));
    }
    // Code 12: a REAL recorder of 4 samples (or `count`) every 100 ms,
    // started at once, never stopped nor reset.
    uint32_t Create(const std::string& name, uint16_t count = 4) {
        FrameWriter w(12);
        w.U32(pw).String(name).U32(0).U32(100).U16(count).U32(100).U8(1).U32(1).U32(0);
        w.U8(kKindPlain).U32(100).U8(kReal).U8(0);
        w.U8(Trigger::kAlways).U8(Trigger::kNever).U8(Trigger::kNever);
        return Status(w);
    }
    // Codes 14 and 16 (or 29): the values newest first.
    std::vector<float> Samples(const std::string& name, uint8_t code, uint32_t* status = nullptr) {
        Run(FrameWriter(15).U32(3).U32(1));
        Run(FrameWriter(14).U32(3).String(name).U32(1));
        auto replies = Run(FrameWriter(code).U32(3).U32(1).U16(0).U16(10));
        FrameReader in(replies.at(0).Body().data() + 1, replies[0].Size() - 1);
        const uint32_t s = in.U32();
        if (status) *status = s;
        std::vector<float> values;
        if (in.Remaining() == 0) return values;
        in.U32();
        in.U16();
        const uint16_t last = in.U16();
        if (code == 29) {
            in.U32();
            in.U32(); in.U16();
            in.U32(); in.U16();
        }
        for (unsigned i = 0; i <= last; ++i) {
            if (code == 29) in.U16();
            const uint32_t raw = in.U32();
            float f;
            std::memcpy(&f, &raw, sizeof f);
            values.push_back(f);
        }
        return values;
    }
};

}  // namespace

TEST(QordtsRecorders, SamplesComeNewestFirstAndAGapRepeatsTheStepBefore) {
    RecorderFixture f;
    ASSERT_EQ(f.Create("level"), 0u);
    // No value yet: zero, marked not valid (see below).
    f.recorders.SampleAll(kT0);
    f.recorders.SampleAll(kT0 + 100);
    EXPECT_EQ(f.Samples("level", 16), (std::vector<float>{0, 0}));

    f.Change("1.5");
    f.recorders.SampleAll(kT0 + 200);
    f.recorders.SampleAll(kT0 + 300);
    f.Change("2.5");
    f.recorders.SampleAll(kT0 + 400);
    EXPECT_EQ(f.Samples("level", 16), (std::vector<float>{2.5f, 1.5f, 1.5f, 0}));
    EXPECT_EQ(f.Samples("level", 29), (std::vector<float>{2.5f, 1.5f, 1.5f, 0}));
    // The ring keeps the newest four; of two periods in one step the first
    // has the value of the step before.
    f.Change("3.5");
    f.recorders.SampleAll(kT0 + 600);
    EXPECT_EQ(f.Samples("level", 16), (std::vector<float>{3.5f, 2.5f, 2.5f, 1.5f}));

    // Opened twice without closing; deleting while it is open.
    EXPECT_EQ(f.Status(FrameWriter(14).U32(3).String("level").U32(9)), 0x1003000eu);
    EXPECT_EQ(f.Status(FrameWriter(13).U32(3).String("level")), 0x20040009u);
    // Closing the subscriber leaves the recorder read open.
    EXPECT_EQ(f.Status(FrameWriter(3).U32(3).U32(f.session.subscriber)), 0u);
    EXPECT_EQ(f.Status(FrameWriter(15).U32(3).U32(1)), 0u);
}

// Opening a recorder samples it once at that moment: a period that ended
// since the last polling step is in the samples the client reads.
TEST(QordtsRecorders, OpeningARecorderSamplesItOnceFirst) {
    RecorderFixture f;
    ASSERT_EQ(f.Create("level"), 0u);
    f.Change("1.5");
    f.recorders.SampleAll(kT0);
    f.recorders.SampleAll(kT0 + 100);
    f.Change("2.5");
    uint64_t openedAt = kT0 + 250;
    f.recorders.SetClock([&openedAt] { return openedAt; });
    EXPECT_EQ(f.Samples("level", 16), (std::vector<float>{2.5f, 1.5f, 1.5f}));
    // Opened again within the same period: nothing more is taken.
    openedAt = kT0 + 260;
    EXPECT_EQ(f.Samples("level", 16), (std::vector<float>{2.5f, 1.5f, 1.5f}));
}

namespace {

struct Taken {
    float value;
    bool invalid;
    uint64_t timeMs;
    bool operator==(const Taken&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Taken& t) {
    return out << "{" << t.value << (t.invalid ? " not valid" : "") << " at " << t.timeMs << "}";
}

// The samples of a recorder, newest first.
std::vector<Taken> SamplesOf(Recorders& recorders, const std::string& name) {
    uint16_t number = 0;
    std::vector<Taken> taken;
    if (recorders.ReadBegin(name, number) != 0) return taken;
    for (uint16_t i = 0; i < recorders.SampleCount(number); ++i) {
        Sample s;
        recorders.SampleGet(number, i, s);
        float value;
        const uint32_t raw = uint32_t(s.value.bits);
        std::memcpy(&value, &raw, sizeof value);
        taken.push_back({value, s.invalid, s.timeMs});
    }
    recorders.ReadEnd(number);
    return taken;
}

}  // namespace

// A valid sample is timed by the variable's last change (a recorder's
// variable counts as changed at every dispatch step); a step without a
// value records the default value (flag 0x01) or zero, marked not valid,
// at the step's time. With flag 0x04 a recorder stops while its resource is
// not ready (its information is read by a one-time read).
TEST(QordtsRecorders, StepsRecordTheChangeTimeOrAMarkedSubstitute) {
    RecorderFixture f;
    const Descriptor level{kKindPlain, 100, kReal, 0, 0};
    Trigger triggers[3];
    triggers[0].type = Trigger::kAlways;
    Value nine;
    const float f9 = 9;
    std::memcpy(&nine.bits, &f9, sizeof f9);
    ASSERT_EQ(f.recorders.Create("plain", {0, 100, 8}, {1, 0}, level, 100, {}, triggers), 0u);
    ASSERT_EQ(f.recorders.Create("default", {kRecUseDefault, 100, 8}, {1, 0}, level, 100, nine, triggers), 0u);
    ASSERT_EQ(f.recorders.Create("early", {kRecStopNotReady, 100, 8}, {1, 0}, level, 100, {}, triggers), 0u);
    f.recorders.SampleAll(kT0);
    f.reader.changes.push_back({"Level", "1.5"});
    f.subs.DispatchAt(kT0 + 130);
    f.recorders.SampleAll(kT0 + 150);
    f.subs.DispatchAt(kT0 + 240);  // no change
    f.recorders.SampleAll(kT0 + 250);
    EXPECT_EQ(SamplesOf(f.recorders, "plain"),
              (std::vector<Taken>{{1.5f, false, kT0 + 240}, {1.5f, false, kT0 + 130}, {0, true, kT0}}));
    EXPECT_EQ(SamplesOf(f.recorders, "default"),
              (std::vector<Taken>{{1.5f, false, kT0 + 240}, {1.5f, false, kT0 + 130}, {9, true, kT0}}));
    EXPECT_TRUE(SamplesOf(f.recorders, "early").empty());

    // Once the resource's information is read, a recorder of flag 0x04
    // records; one stopped before stays stopped.
    ASSERT_EQ(f.subs.ReadOnce(f.session.subscriber, {1, 0}, level, nullptr), 0u);
    f.subs.ReadDone(f.session.subscriber, {1, 0}, level);
    EXPECT_TRUE(f.subs.ResourceReady({1, 0}));
    ASSERT_EQ(f.recorders.Create("late", {kRecStopNotReady, 100, 8}, {1, 0}, level, 100, {}, triggers), 0u);
    f.recorders.SampleAll(kT0 + 300);
    f.subs.DispatchAt(kT0 + 390);
    f.recorders.SampleAll(kT0 + 400);
    EXPECT_EQ(SamplesOf(f.recorders, "late"),
              (std::vector<Taken>{{1.5f, false, kT0 + 390}, {1.5f, false, kT0 + 300}}));
    EXPECT_TRUE(SamplesOf(f.recorders, "early").empty());
}

namespace {

// The server's block pool with blocks of 64 KB, as many as `blocksLeft`.
struct LimitedPool {
    static inline uint32_t blocksLeft = 0;
    zgxPool pool{};
    LimitedPool() {
        zgxPoolSetup(&pool);
        pool.blockBytes = [](void*) -> uint32_t { return blocksLeft == 0 ? 0 : (--blocksLeft, 65536u); };
        UsePool(&pool);
    }
    ~LimitedPool() {
        UsePool(nullptr);
        zgxPoolRelease(&pool);
    }
};

}  // namespace

// A ring lies in pieces of the block pool: the largest count fits blocks of
// 64 KB, and a pool without room for every piece when the recorder starts
// keeps none of them: the recorder records nothing.
TEST(QordtsRecorders, ARingOfAnyCountComesFromThePoolInPieces) {
    LimitedPool limited;
    zgxPool& pool = limited.pool;
    {
        limited.blocksLeft = 1;
        RecorderFixture f;
        const uint32_t inUse = pool.chunksInUse;
        ASSERT_EQ(f.Create("big", 65535), 0u);
        f.Change("1");
        f.recorders.SampleAll(kT0);
        f.recorders.SampleAll(kT0 + 100);
        uint16_t number = 0;
        ASSERT_EQ(f.recorders.ReadBegin("big", number), 0u);
        EXPECT_EQ(f.recorders.SampleCount(number), 0u);
        EXPECT_EQ(f.recorders.ReadEnd(number), 0u);
        EXPECT_EQ(f.Status(FrameWriter(13).U32(3).String("big")), 0u);
        EXPECT_EQ(pool.chunksInUse, inUse);

        limited.blocksLeft = 40;
        ASSERT_EQ(f.Create("big", 65535), 0u);
        // More samples than one piece holds, each of its own value.
        const int taken = int(SampleRing::kPieceSamples) + 76;
        for (int k = 0; k < taken; ++k) {
            f.Change(std::to_string(k).c_str());
            f.recorders.SampleAll(kT0 + 100 * (k + 1));
        }
        ASSERT_EQ(f.recorders.ReadBegin("big", number), 0u);
        ASSERT_EQ(f.recorders.SampleCount(number), taken);
        for (int i : {0, 75, 76, taken - 1}) {
            Sample sample;
            ASSERT_EQ(f.recorders.SampleGet(number, uint16_t(i), sample), 0u);
            float value;
            const uint32_t raw = uint32_t(sample.value.bits);
            std::memcpy(&value, &raw, sizeof value);
            EXPECT_EQ(value, float(taken - 1 - i)) << "sample " << i;
        }
        EXPECT_EQ(f.recorders.ReadEnd(number), 0u);
    }
    EXPECT_EQ(pool.chunksInUse, 0u);
}

TEST(QordtsRecorders, SavedRecordersLoadBackWithPeriodAndCount) {
    RecorderFixture f;
    ASSERT_EQ(f.Create("level"), 0u);
    EXPECT_EQ(f.Status(FrameWriter(20).U32(3).String("plant")), 0u);

    RecorderFixture fresh;
    std::filesystem::copy_file(f.folder / "plant.hrf", fresh.folder / "plant.hrf");
    EXPECT_EQ(fresh.Status(FrameWriter(21).U32(3).String("plant")), 0u);
    uint16_t number = 0;
    ASSERT_EQ(fresh.recorders.ReadBegin("level", number), 0u);
    RecorderSettings settings;
    ResourceKey key;
    Descriptor d;
    uint64_t last;
    ASSERT_EQ(fresh.recorders.Describe(number, settings, key, d, last), 0u);
    EXPECT_EQ(settings.periodMs, 100u);
    EXPECT_EQ(settings.count, 4u);
    EXPECT_EQ(d.address, 100u);
    EXPECT_EQ(d.type, kReal);
    EXPECT_EQ(fresh.recorders.ReadEnd(number), 0u);

    // Code 22: the recorders the file names go; others stay.
    ASSERT_EQ(fresh.Create("other"), 0u);
    EXPECT_EQ(fresh.Status(FrameWriter(22).U32(3).String("plant")), 0u);
    EXPECT_EQ(fresh.recorders.ReadBegin("level", number), kRecUnknown);
    EXPECT_EQ(fresh.recorders.ReadBegin("other", number), 0u);
    EXPECT_EQ(fresh.Status(FrameWriter(22).U32(3).String("missing")), uint32_t{kRecFileFailed} | kStatusError);
}

// TIME and DATE values are kept in the files as their 32-bit counts.
TEST(QordtsRecorders, TimeAndDateDefaultsGoThroughARecorderFile) {
    RecorderFixture f;
    const std::string text =
        "[span]\r\nRec=100,4,1\r\nVar=1,0,1,12,0,0x64,100,1500\r\n\r\n"
        "[day]\r\nRec=100,4,1\r\nVar=1,0,1,13,0,0x68,100,1715904000\r\n\r\n";
    std::ofstream(f.folder / "times.hrf") << text;
    ASSERT_EQ(f.recorders.Load("times"), 0u);
    ASSERT_EQ(f.recorders.Save("again"), 0u);
    std::ifstream in(f.folder / "again.hrf", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

// A file that names a recorder that exists ends its load there: the
// records before it are loaded, that recorder is deleted (0x4000b), or kept
// while a client reads it (0x40009).
TEST(QordtsRecorders, LoadingANameInUseDeletesThatRecorder) {
    RecorderFixture f;
    ASSERT_EQ(f.Create("level"), 0u);
    std::ofstream(f.folder / "plant.hrf") << "[first]\r\nRec=100,4,0\r\nVar=1,0,1,10,0,0x64,100,0\r\n\r\n"
                                              "[level]\r\nRec=100,4,0\r\nVar=1,0,1,10,0,0x64,100,0\r\n\r\n"
                                              "[last]\r\nRec=100,4,0\r\nVar=1,0,1,10,0,0x64,100,0\r\n\r\n";
    uint16_t number = 0;
    ASSERT_EQ(f.recorders.ReadBegin("level", number), 0u);
    EXPECT_EQ(f.Status(FrameWriter(21).U32(3).String("plant")), 0x20040009u);
    EXPECT_EQ(f.recorders.ReadEnd(number), 0u);
    EXPECT_EQ(f.recorders.Delete("first"), 0u);

    EXPECT_EQ(f.Status(FrameWriter(21).U32(3).String("plant")), 0x2004000bu);
    EXPECT_EQ(f.recorders.ReadBegin("level", number), kRecUnknown);
    EXPECT_EQ(f.recorders.ReadBegin("last", number), kRecUnknown);
    ASSERT_EQ(f.recorders.ReadBegin("first", number), 0u);
    EXPECT_EQ(f.recorders.ReadEnd(number), 0u);
}

namespace {

// `records` REAL recorders of `count` samples, never started unless `start`.
std::string RecorderFileOf(int records, unsigned count, bool start = true) {
    std::string text;
    for (int i = 0; i < records; ++i)
        text += "[r" + std::to_string(i) + "]\r\nRec=100," + std::to_string(count) +
                ",0\r\nVar=1,0,1,10,0,0x64,100,0\r\n" + (start ? "" : "On=5\r\n") + "\r\n";
    return text;
}

}  // namespace

// A file that asks for more recorders, samples or bytes than the bounds is
// refused whole, before any of its recorders is made, with a line naming
// the file and the bound; code 12 is held to the same bounds.
TEST(QordtsRecorders, RecorderFilesAreBoundedWhenRead) {
    RecorderFixture f;
    const struct {
        RecorderLimits limits;
        std::string text;
        const char* named;
    } cases[] = {
        {{2, 1000, 1 << 20}, RecorderFileOf(3, 4), "at most 2 are kept"},
        {{16, 10, 1 << 20}, RecorderFileOf(3, 4), "at most 10 (0 MiB) are kept"},
        {{16, 1000, 100}, RecorderFileOf(3, 4), "larger than 100 bytes"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        Recorders bounded(f.subs, f.folder.string(), c.limits, [&](const std::string& l) { lines.push_back(l); });
        std::ofstream(f.folder / "big.hrf") << c.text;
        EXPECT_EQ(bounded.Load("big"), kRecNoMemory) << c.named;
        uint16_t number = 0;
        EXPECT_EQ(bounded.ReadBegin("r0", number), kRecUnknown) << c.named;
        ASSERT_EQ(lines.size(), 1u) << c.named;
        EXPECT_NE(lines[0].find((f.folder / "big.hrf").string() + " refused"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
    }
    // Within the bounds it loads; what is there counts with what a file
    // or a client asks for.
    Recorders bounded(f.subs, f.folder.string(), {4, 10, 1 << 20}, [](const std::string&) {});
    std::ofstream(f.folder / "big.hrf") << RecorderFileOf(2, 4);
    EXPECT_EQ(bounded.Load("big"), 0u);
    std::ofstream(f.folder / "more.hrf") << "[more]\r\nRec=100,4,0\r\nVar=1,0,1,10,0,0x64,100,0\r\n\r\n";
    EXPECT_EQ(bounded.Load("more"), kRecNoMemory);
    Trigger triggers[3];
    triggers[0].type = Trigger::kAlways;
    EXPECT_EQ(bounded.Create("client", {0, 100, 3}, {1, 0}, {kKindPlain, 100, kReal, 0, 0}, 100, {}, triggers),
              kRecNoSampleMemory);
    EXPECT_EQ(bounded.Create("client", {0, 100, 2}, {1, 0}, {kKindPlain, 100, kReal, 0, 0}, 100, {}, triggers), 0u);
}

// A recorder's ring is taken when it starts: recorders that wait for their
// start trigger hold none, so a file of many large ones loads at once.
TEST(QordtsRecorders, ARingIsTakenWhenItsRecorderStarts) {
    LimitedPool limited;
    zgxPool& pool = limited.pool;
    {
        limited.blocksLeft = 2;
        RecorderFixture f;
        std::vector<std::string> lines;
        Recorders waiting(f.subs, f.folder.string(), {}, [&](const std::string& l) { lines.push_back(l); });
        std::ofstream(f.folder / "wait.hrf") << RecorderFileOf(20, 65535, false);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(waiting.Load("wait"), 0u);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        // One that starts without room records nothing and says so.
        std::ofstream(f.folder / "now.hrf") << RecorderFileOf(1, 65535).replace(1, 2, "go");
        EXPECT_EQ(waiting.Load("now"), 0u);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("recorder go: no memory for its 65535 samples"), std::string::npos) << lines[0];
        waiting.DeleteAll();
    }
    EXPECT_EQ(pool.chunksInUse, 0u);
}

// The file of the hang that was: a thousand recorders of 65,535 samples is
// refused at once under the default bounds.
TEST(QordtsRecorders, AThousandFullRingsAreRefusedAtOnce) {
    RecorderFixture f;
    std::ofstream(f.folder / "default.hrf") << RecorderFileOf(1000, 65535);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(f.recorders.Load(""), kRecNoMemory);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// Code 16 from the number of samples there are ends at once with the
// beyond-the-samples status and last index 0; from the newest with nothing
// sent it is refused with 0x20030007. Code 22 answers the last failure of
// a recorder it names (one that a client reads), not counting those that
// are not there.
TEST(QordtsRecorders, SampleReadsAndUnloadsAnswerAsTheirCodesSay) {
    RecorderFixture f;
    ASSERT_EQ(f.Create("level"), 0u);
    std::ofstream(f.folder / "waits.hrf") << RecorderFileOf(1, 4, false).replace(1, 2, "empty");
    ASSERT_EQ(f.recorders.Load("waits"), 0u);
    f.Change("1.5");
    f.recorders.SampleAll(kT0);
    f.recorders.SampleAll(kT0 + 100);
    ASSERT_EQ(f.Status(FrameWriter(14).U32(3).String("level").U32(7)), 0u);
    const auto beyond = f.Run(FrameWriter(16).U32(3).U32(7).U16(2).U16(5));
    ASSERT_EQ(beyond.size(), 1u);
    EXPECT_EQ(qordts_test::HexOf(beyond[0].Body()), "10 10 04 00 0E 00 00 00 07 00 02 00 00");
    EXPECT_EQ(f.Status(FrameWriter(16).U32(3).U32(7).U16(0).U16(0)), 0x20030007u);
    EXPECT_EQ(f.Status(FrameWriter(15).U32(3).U32(7)), 0u);
    f.Run(FrameWriter(14).U32(3).String("empty").U32(7));
    EXPECT_EQ(f.Status(FrameWriter(16).U32(3).U32(7).U16(0).U16(5)), 0x20030007u);

    std::ofstream(f.folder / "both.hrf") << "[level]\r\n[empty]\r\n[missing]\r\n";
    EXPECT_EQ(f.Status(FrameWriter(22).U32(3).String("both")), 0x20040009u);
    uint16_t number = 0;
    EXPECT_EQ(f.recorders.ReadBegin("level", number), kRecUnknown);
    EXPECT_EQ(f.Status(FrameWriter(15).U32(3).U32(7)), 0u);
    EXPECT_EQ(f.Status(FrameWriter(22).U32(3).String("both")), 0u);
    EXPECT_EQ(f.recorders.ReadBegin("empty", number), kRecUnknown);
}

TEST(QordtsRecorders, FileNamesMustStayInTheDataFolder) {
    RecorderFixture f;
    ASSERT_EQ(f.Create("level"), 0u);
    for (const char* name : {"../x", "a/b", "..", "/tmp/x", "C:x"}) {
        EXPECT_EQ(f.Status(FrameWriter(20).U32(3).String(name)), kRecFileFailed) << name;
        EXPECT_EQ(f.Status(FrameWriter(21).U32(3).String(name)), uint32_t{kRecFileFailed} | kStatusError) << name;
        EXPECT_EQ(f.Status(FrameWriter(22).U32(3).String(name)), uint32_t{kRecFileFailed} | kStatusError) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(f.folder.parent_path() / "x.hrf"));
}

namespace {

// The trigger fields of the BOOL Run: link settings, key, descriptor.
FrameWriter& RunVariable(FrameWriter& w) {
    return w.U32(100).U8(1).U32(1).U32(0).U8(kKindPlain).U32(200).U8(kBool).U8(0);
}

// Code 12: a REAL recorder of Level with the trigger bytes given.
FrameWriter LevelRecorder(const std::string& name, const std::function<void(FrameWriter&)>& triggers) {
    FrameWriter w(12);
    w.U32(3).String(name).U32(0).U32(100).U16(4).U32(100).U8(1).U32(1).U32(0);
    w.U8(kKindPlain).U32(100).U8(kReal).U8(0);
    triggers(w);
    return w;
}

std::string TextOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(QordtsRecorders, EdgeAndValueTriggersWatchTheirVariable) {
    RecorderFixture f;
    f.ListSwitch();
    // "rise" starts on a rising edge of Run and stops when Run is FALSE;
    // "fall" starts on a falling edge.
    ASSERT_EQ(f.Status(LevelRecorder("rise", [](FrameWriter& w) {
                  RunVariable(w.U8(Trigger::kRising));
                  RunVariable(w.U8(Trigger::kEquals)).U8(0);
                  w.U8(Trigger::kNever);
              })),
              0u);
    ASSERT_EQ(f.Status(LevelRecorder("fall", [](FrameWriter& w) {
                  RunVariable(w.U8(Trigger::kFalling));
                  w.U8(Trigger::kNever).U8(Trigger::kNever);
              })),
              0u);
    f.Change("1.5");
    f.recorders.SampleAll(kT0);  // Run has no value yet: no edge
    f.Change("TRUE", "Run");     // already 1 at the first look: no edge either
    f.recorders.SampleAll(kT0 + 100);
    EXPECT_TRUE(f.Samples("rise", 16).empty());
    EXPECT_TRUE(f.Samples("fall", 16).empty());

    f.Change("FALSE", "Run");
    f.recorders.SampleAll(kT0 + 200);
    EXPECT_EQ(f.Samples("fall", 16), (std::vector<float>{1.5f}));
    EXPECT_TRUE(f.Samples("rise", 16).empty());
    f.Change("TRUE", "Run");
    f.recorders.SampleAll(kT0 + 300);
    f.recorders.SampleAll(kT0 + 400);
    EXPECT_EQ(f.Samples("rise", 16), (std::vector<float>{1.5f, 1.5f}));
    f.Change("FALSE", "Run");  // equals 0: the stop trigger fires
    f.recorders.SampleAll(kT0 + 500);
    f.recorders.SampleAll(kT0 + 600);
    EXPECT_EQ(f.Samples("rise", 16), (std::vector<float>{1.5f, 1.5f}));

    // A trigger type beyond the table is refused, the recorder not made.
    EXPECT_EQ(f.Status(LevelRecorder("odd", [](FrameWriter& w) { w.U8(9).U8(5).U8(5); })), 0x20030012u);
    uint16_t number = 0;
    EXPECT_EQ(f.recorders.ReadBegin("odd", number), kRecUnknown);
}

TEST(QordtsRecorders, DateAndTimeTriggerFiresWhenItsMomentComesOrIsSteppedOver) {
    // 2026-03-14 at the hour, minute and second given.
    auto at = [](uint8_t h, uint8_t m, uint8_t s) {
        TimeStamp t;
        t.day = 14;
        t.month = 2;
        t.years = 126;
        t.hour = h;
        t.minute = m;
        t.second = s;
        return t;
    };
    Trigger halfMinute;
    halfMinute.type = Trigger::kDateTime;
    halfMinute.pattern = {255, 255, 0, 12, 0, 30};
    EXPECT_FALSE(DateTimeFires(halfMinute, at(12, 0, 29)));
    EXPECT_TRUE(DateTimeFires(halfMinute, at(12, 0, 31))) << "12:00:30 stepped over";
    EXPECT_FALSE(DateTimeFires(halfMinute, at(12, 0, 32)));

    Trigger once = halfMinute;
    once.evaluated = false;
    EXPECT_TRUE(DateTimeFires(once, at(12, 0, 30)));
    EXPECT_FALSE(DateTimeFires(once, at(12, 0, 30))) << "the same second again";
    EXPECT_FALSE(DateTimeFires(once, at(12, 0, 31)));

    Trigger late = halfMinute;
    late.evaluated = false;
    EXPECT_FALSE(DateTimeFires(late, at(13, 5, 0))) << "a first look after the moment";

    Trigger lastYear = halfMinute;
    lastYear.evaluated = false;
    lastYear.pattern.years = 125;
    EXPECT_FALSE(DateTimeFires(lastYear, at(12, 0, 29)));
    EXPECT_FALSE(DateTimeFires(lastYear, at(12, 0, 31))) << "a year that is not this one never fires";
}

TEST(QordtsRecorders, EveryTriggerTypeGoesThroughARecorderFile) {
    RecorderFixture f;
    ASSERT_EQ(f.Status(LevelRecorder("daily", [](FrameWriter& w) {
                  w.U8(Trigger::kDateTime).U8(255).U8(255).U16(0).U8(12).U8(0).U8(0);
                  RunVariable(w.U8(Trigger::kDelayed).U32(500).U8(Trigger::kFalling));
                  RunVariable(w.U8(Trigger::kEquals)).U8(1);
              })),
              0u);
    ASSERT_EQ(f.Status(LevelRecorder("dated", [](FrameWriter& w) {
                  w.U8(Trigger::kDateTime).U8(14).U8(2).U16(126).U8(255).U8(255).U8(255);
                  RunVariable(w.U8(Trigger::kRising));
                  w.U8(Trigger::kBufferFull);
              })),
              0u);
    ASSERT_EQ(f.Status(FrameWriter(20).U32(3).String("all")), 0u);
    const std::string saved = TextOf(f.folder / "all.hrf");
    EXPECT_NE(saved.find("On=2,255,255,0,12,0,0\r\nOff=8,500,4,1,0,1,1,0,0xC8,100\r\nRst=7,1,0,1,1,0,0xC8,100,1\r\n"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("On=2,3,14,2026,255,255,255\r\nOff=3,1,0,1,1,0,0xC8,100\r\nRst=6\r\n"), std::string::npos)
        << saved;

    RecorderFixture fresh;
    std::filesystem::copy_file(f.folder / "all.hrf", fresh.folder / "all.hrf");
    ASSERT_EQ(fresh.Status(FrameWriter(21).U32(3).String("all")), 0u);
    ASSERT_EQ(fresh.Status(FrameWriter(20).U32(3).String("again")), 0u);
    EXPECT_EQ(TextOf(fresh.folder / "again.hrf"), saved);

    // A year before 1901 and an unknown type are refused.
    std::ofstream(fresh.folder / "bad.hrf") << "[old]\r\nRec=100,4,0\r\nVar=1,0,1,10,0,0x64,100,0\r\nOn=2,255,255,1900,0,0,0\r\n";
    EXPECT_EQ(fresh.Status(FrameWriter(21).U32(3).String("bad")), uint32_t{kRecBadYear} | kStatusError);
    std::ofstream(fresh.folder / "bad.hrf") << "[odd]\r\nRec=100,4,0\r\nVar=1,0,1,10,0,0x64,100,0\r\nOn=9\r\n";
    EXPECT_EQ(fresh.Status(FrameWriter(21).U32(3).String("bad")), uint32_t{kRecFileFormat} | kStatusError);
}

namespace {

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Without a user password only the owner's secret (code 30) grants the
// changes of recorders and their files; with one, the user password does. A
// refused change or secret answers the refused-password status, ends the
// connection and is noted for the door.
TEST(QordtsRecorders, ChangesAreGrantedOnlyToTheOwnersClients) {
    const std::string kSecret = "0123456789abcdef0123456789abcdef";
    struct Case {
        const char* what;
        FrameWriter request;
    };
    const auto changes = [](uint32_t password) {
        return std::vector<Case>{
            {"create", std::move(FrameWriter(12)
                                     .U32(password)
                                     .String("default")
                                     .U32(0)
                                     .U32(100)
                                     .U16(4)
                                     .U32(100)
                                     .U8(1)
                                     .U32(1)
                                     .U32(0)
                                     .U8(kKindPlain)
                                     .U32(100)
                                     .U8(kReal)
                                     .U8(0)
                                     .U8(Trigger::kAlways)
                                     .U8(Trigger::kNever)
                                     .U8(Trigger::kNever))},
            {"delete", std::move(FrameWriter(13).U32(password).String("level"))},
            {"save", std::move(FrameWriter(20).U32(password).String(""))},
            {"load", std::move(FrameWriter(21).U32(password).String("other"))},
            {"unload", std::move(FrameWriter(22).U32(password).String(""))},
            {"delete all", std::move(FrameWriter(24).U32(password))},
        };
    };
    RecorderFixture owner({std::nullopt, 4, kSecret}, 0);
    ASSERT_EQ(owner.Status(FrameWriter(30).String(kSecret)), 0u);
    ASSERT_EQ(owner.Create("level"), 0u);
    ASSERT_EQ(owner.Status(FrameWriter(20).U32(0).String("")), 0u);
    const std::string saved = FileText(owner.folder / "default.hrf");
    ASSERT_NE(saved.find("[level]"), std::string::npos);
    std::ofstream(owner.folder / "other.hrf")
        << "[other]\r\nRec=100,4,0\r\nVar=1,0,0,8,0,0x64,100,0\r\n";
    EXPECT_TRUE(owner.session.granted);

    for (uint32_t guess : {0u, 0x01234567u}) {
        std::vector<Case> requests = changes(guess);
        for (const std::string wrong : {"0123456789abcdef0123456789abcdee", "0123456789abcdef", ""})
            requests.push_back({"a wrong secret", std::move(FrameWriter(30).String(wrong))});
        for (Case& c : requests) {
            ClientSession other;
            const auto replies =
                qordts_test::RunCommand(owner.commands, other, std::move(c.request));
            EXPECT_EQ(qordts_test::FirstStatus(replies), kStatusBadUser) << c.what;
            EXPECT_TRUE(other.endAfterReply) << c.what;
            EXPECT_TRUE(other.refused) << c.what;
            EXPECT_FALSE(other.granted) << c.what;
        }
    }
    EXPECT_EQ(FileText(owner.folder / "default.hrf"), saved);
    uint16_t number = 0;
    EXPECT_EQ(owner.recorders.ReadBegin("level", number), 0u)
        << "the owner's recorder is still there";
    owner.recorders.ReadEnd(number);
    EXPECT_NE(owner.recorders.ReadBegin("other", number), 0u)
        << "the other user's load did not happen";

    // Reading stays open to anyone.
    ClientSession reader;
    const auto opened = qordts_test::RunCommand(owner.commands, reader,
                                                FrameWriter(14).U32(0).String("level").U32(1));
    EXPECT_EQ(qordts_test::FirstStatus(opened), 0u);
    EXPECT_FALSE(reader.endAfterReply);

    // With a user password, that password grants, not the secret.
    RecorderFixture withUser({3, 4, kSecret}, 3);
    EXPECT_EQ(withUser.Create("level"), 0u);
    EXPECT_EQ(withUser.Status(FrameWriter(30).String(kSecret)), 0u);
    EXPECT_EQ(withUser.Status(FrameWriter(20).U32(0).String("")), kStatusBadUser);
    EXPECT_EQ(withUser.Status(FrameWriter(20).U32(3).String("")), 0u);
}

// A recorder name is its file's "[name]" line: a bracket or line end in it
// would shape what the next load reads.
// A client whose open recorder was deleted by another client (code 24)
// holds no read any more: closing it, or going away, leaves alone the read
// of the recorder that took the same number since, and it may open another.
TEST(QordtsRecorders, AReadOfADeletedRecorderLetsGoOfNoOtherRead) {
    for (const bool disconnect : {false, true}) {
        SCOPED_TRACE(disconnect ? "the reader goes away" : "the reader closes its read");
        RecorderFixture f;
        ASSERT_EQ(f.Create("level"), 0u);
        ASSERT_EQ(f.Status(FrameWriter(14).U32(3).String("level").U32(1)), 0u);
        ASSERT_EQ(f.Status(FrameWriter(24).U32(3)), 0u);
        // Another recorder takes the freed number; a second client reads it.
        ASSERT_EQ(f.Create("other"), 0u);
        ClientSession second;
        ASSERT_EQ(qordts_test::FirstStatus(qordts_test::RunCommand(
                      f.commands, second, FrameWriter(14).U32(3).String("other").U32(2))),
                  0u);
        if (disconnect)
            f.commands.Release(f.session);
        else
            EXPECT_NE(f.Status(FrameWriter(15).U32(3).U32(1)), 0u);
        // The second client's read holds: the recorder cannot be deleted.
        EXPECT_EQ(f.Status(FrameWriter(13).U32(3).String("other")), 0x20040009u);
        // The first client is not left with a read it cannot end.
        if (!disconnect) {
            ASSERT_EQ(f.Create("third"), 0u);
            EXPECT_EQ(f.Status(FrameWriter(14).U32(3).String("third").U32(3)), 0u);
        }
    }
}

TEST(QordtsRecorders, NamesThatWouldBreakTheirFileAreRefused) {
    RecorderFixture f;
    for (const char* name : {"a]b", "a\rb", "a\nb", "]"})
        EXPECT_EQ(f.Create(name), 0x20030010u) << name;
    ASSERT_EQ(f.Create("good"), 0u);
    EXPECT_EQ(f.Status(FrameWriter(20).U32(3).String("plant")), 0u);
    EXPECT_EQ(FileText(f.folder / "plant.hrf").find("[good]\r\nRec="), 0u);
}

// A full file system during a save: the old file stays whole, no new file is
// left beside it, and the client gets the failure.
TEST(QordtsRecorders, ASaveThatCannotBeWrittenWholeLeavesTheOldFile) {
    RecorderFixture f;
    ASSERT_EQ(f.Create("level"), 0u);
    ASSERT_EQ(f.Status(FrameWriter(20).U32(3).String("plant")), 0u);
    const std::string old = FileText(f.folder / "plant.hrf");
    for (int i = 0; i < 40; ++i) ASSERT_EQ(f.Create("level" + std::to_string(i)), 0u);

    // Writes beyond the limit fail as on a full disk (EFBIG, its signal
    // ignored).
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = old.size() + 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const uint32_t status = f.Status(FrameWriter(20).U32(3).String("plant"));
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(status, kRecFileFailed);
    EXPECT_EQ(FileText(f.folder / "plant.hrf"), old);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(f.folder))
        files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"plant.hpf", "plant.hrf"}));
    // With room again the save goes through.
    EXPECT_EQ(f.Status(FrameWriter(20).U32(3).String("plant")), 0u);
    EXPECT_NE(FileText(f.folder / "plant.hrf").find("[level39]"), std::string::npos);
}

// A period the sampling loop cannot step with is refused when the file is
// read; a jump of the clock takes at most a ring's worth of samples.
TEST(QordtsRecorders, EverySamplingStepEnds) {
    RecorderFixture f;
    std::ofstream(f.folder / "default.hrf")
        << "[stuck]\r\nRec=0,4,0\r\nVar=1,0,0,8,0,0x64,100,0\r\n";
    EXPECT_EQ(f.recorders.Load(""), kRecFileFormat);
    uint16_t number = 0;
    EXPECT_EQ(f.recorders.ReadBegin("stuck", number), kRecUnknown);

    ASSERT_EQ(f.Create("level", 4), 0u);
    f.Change("1.5");
    f.recorders.SampleAll(kT0);  // the start
    const auto start = std::chrono::steady_clock::now();
    f.recorders.SampleAll(kT0 + 20ull * 365 * 24 * 3600 * 1000);  // twenty years on
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(f.Samples("level", 16), (std::vector<float>{1.5f, 1.5f, 1.5f, 1.5f}));
}
