// Cached variables against the simulator target running a resource built by
// the build library: links share entries, the refresh reads the values into
// the shared memory area and advises each change once, writes and locks go
// to the target, and a target that goes away leaves "??REFRESH??".
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "dataserver/core/Qip_SharedMem.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/tests/QipCacheRoad.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "simulator/server/Sim_QueueServer.h"

namespace qip_variable_road_test {

using namespace sim_built;
using Clock = std::chrono::steady_clock;

// The refresh period of these tests, and a wait that spans several passes.
constexpr int kRefreshMs = 50;
constexpr auto kFewPasses = std::chrono::milliseconds(4 * kRefreshMs);

template <class Target>
class QipVariableRoadOn : public qip_cache_road::ResourceRoadTestOn<Target> {
protected:
    void SetUp() override {
        if (!SharedMemArea()) {
            ASSERT_EQ(SharedMemInit(""), 0);
        }
        ASSERT_EQ(::pipe2(notify, O_NONBLOCK | O_CLOEXEC), 0);
        ResCacheSetNotifyFd(notify[1]);
        ASSERT_NO_FATAL_FAILURE(this->StartRoad(false));
        // A refresh every 50 ms, not 250: the values and advice awaited
        // below come sooner.
        Qip_SCacheSettings settings = ResCacheSettings();
        settings.refreshTime = kRefreshMs;
        ResCacheConfigure(settings);
        cache = this->LinkCache();
        ASSERT_NE(cache, nullptr);
    }
    void TearDown() override {
        refresh.Stop();
        qip_cache_road::ResourceRoadTestOn<Target>::TearDown();
        ResCacheSetNotifyFd(-1);
        ::close(notify[0]);
        ::close(notify[1]);
    }

    int32_t Add(const std::string& name) { return cache->CacheAddVariable(this->project_, name); }

    // The advice records written so far: (kind, handle).
    std::vector<std::pair<int32_t, uint32_t>> Advices() {
        std::vector<std::pair<int32_t, uint32_t>> records;
        uint8_t bytes[8];
        while (::read(notify[0], bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes)) {
            int32_t kind = 0;
            uint32_t handle = 0;
            std::memcpy(&kind, bytes, 4);
            std::memcpy(&handle, bytes + 4, 4);
            records.emplace_back(kind, handle);
        }
        return records;
    }
    // The advice records that come until one says `handle` changed (at most
    // 3 s), and those of a few refresh passes more.
    std::vector<std::pair<int32_t, uint32_t>> AdvicesUntilChanged(int32_t handle) {
        std::vector<std::pair<int32_t, uint32_t>> records;
        const auto take = [&] {
            const auto more = Advices();
            records.insert(records.end(), more.begin(), more.end());
        };
        WaitFor([&] { return take(), Count(records, QIP_EVENT_VALUE_CHANGE, handle) > 0; }, 3000);
        std::this_thread::sleep_for(kFewPasses);
        take();
        return records;
    }
    static size_t Count(const std::vector<std::pair<int32_t, uint32_t>>& records, int32_t kind, int32_t handle) {
        return static_cast<size_t>(std::count(records.begin(), records.end(),
                                              std::make_pair(kind, static_cast<uint32_t>(handle))));
    }
    std::string Value(int32_t handle) {
        std::string text, second;
        EXPECT_EQ(cache->ValidateVariable(handle), 0);
        EXPECT_EQ(cache->CacheGetValue(handle, text, second), 0);
        return text;
    }
    // The number of a DINT's text ("4D2(1234)").
    static long Number(const std::string& text) {
        const size_t open = text.find('(');
        return open == std::string::npos ? -1 : std::strtol(text.c_str() + open + 1, nullptr, 10);
    }
    // Whether the variable's value becomes `expected` within `ms` (a read
    // already on its way may still bring the value before).
    bool Becomes(int32_t handle, const std::string& expected, int ms = 3000) {
        return WaitFor([&] { return Value(handle) == expected; }, ms);
    }
    // Waits until `done` holds, at most `ms`.
    template <class F>
    static bool WaitFor(F done, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    Qip_CRefreshThread refresh;
    Qip_ResCache* cache = nullptr;
    int notify[2] = {-1, -1};
};
using QipVariableRoadTest = QipVariableRoadOn<Sim_CTarget>;

TEST_F(QipVariableRoadTest, LinksShareOneEntryAndRefuseWhatCannotBeRead) {
    const uint32_t links = cache->LinkCount();
    const int32_t periods = Add("PERIODS@CLOCK");
    EXPECT_EQ(periods, (1 << 15) + 1);
    EXPECT_EQ(Add("PERIODS@CLOCK"), periods);
    EXPECT_EQ(cache->LinkCount(), links + 2);
    EXPECT_EQ(cache->ReadListCount(), 1u);
    for (const char* name : {"true", "False"}) EXPECT_EQ(Add(name), QIP_ERR_NOT_LINKABLE) << name;
    EXPECT_EQ(Add("NO_SUCH_VARIABLE"), QIP_ERR_UNKNOWN_VARIABLE);
    EXPECT_EQ(cache->LastSystemError(), 0u);

    const int32_t run = Add("RUN@CLOCK");
    EXPECT_EQ(run, (1 << 15) + 2);
    uint16_t type = 0;
    EXPECT_EQ(cache->CacheGetVariableType(run, type), 0);
    EXPECT_EQ(type, 1);
    // The first removal leaves the entry; the second frees its place,
    // which the next new variable takes.
    uint32_t placement[5] = {};
    EXPECT_EQ(ResCacheRemoveVariable(periods), 0);
    EXPECT_EQ(cache->CacheGetSharedPlacement(periods, placement), 0);
    EXPECT_EQ(ResCacheRemoveVariable(periods), 0);
    EXPECT_EQ(cache->LinkCount(), links + 1);
    EXPECT_EQ(cache->CacheGetSharedPlacement(periods, placement), QIP_ERR_NOT_FOUND);
    EXPECT_EQ(cache->ValidateVariable(periods), QIP_ERR_NOT_FOUND);
    EXPECT_EQ(Add("LABEL@CLOCK"), periods);
    EXPECT_EQ(cache->CacheGetSharedPlacement(0x7FFF | (1 << 15), placement), QIP_ERR_NOT_FOUND);
}

// The last link of a cache closes its symbol table too, and says so.
TEST_F(QipVariableRoadTest, TheLastLinkClosesTheSymbolTableAndTellsIt) {
    const int32_t periods = Add("PERIODS@CLOCK");
    ASSERT_GT(periods, 0);
    std::vector<std::string> lines;
    qip_trace::SetSink([&lines](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(ResCacheRemoveVariable(periods), 0);
    EXPECT_EQ(ResCacheRelease(1), 0);
    qip_trace::SetSink({});
    EXPECT_EQ(ResCacheFind(1), nullptr);
    cache = nullptr;
    size_t gone = lines.size(), symbols = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("~Qip_ResCache 1") != std::string::npos) gone = i;
        if (lines[i].find("~Qip_ResCache:TGX Disconnect Symbolic Debug table, CnxId=") != std::string::npos)
            symbols = i;
    }
    ASSERT_LT(symbols, lines.size());
    EXPECT_LT(gone, symbols);
}

TEST_F(QipVariableRoadTest, TheRefreshReadsValuesAndAdvisesEachChangeOnce) {
    ASSERT_EQ(cache->Start(), 0);
    const int32_t run = Add("RUN@CLOCK"), periods = Add("PERIODS@CLOCK"), label = Add("LABEL@CLOCK");
    ASSERT_GT(run, 0);
    ASSERT_GT(label, 0);
    uint32_t placement[5] = {};
    ASSERT_EQ(cache->CacheGetSharedPlacement(run, placement), 0);
    const uint8_t* area = SharedMemArea()->Allocator().Base();
    EXPECT_STREQ(reinterpret_cast<const char*>(area + placement[1]), "FALSE");  // before the first read
    refresh.Start();
    EXPECT_TRUE(Becomes(run, "TRUE"));
    EXPECT_TRUE(Becomes(label, "abc"));
    EXPECT_EQ(area[placement[0]], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(area + placement[1]), "TRUE");
    ASSERT_TRUE(WaitFor([&] { return Number(Value(periods)) > 2; }, 5000));
    // RUN stays TRUE: after the validation's advice nothing more comes for
    // it, while the counter goes on changing.
    Advices();
    const auto records = AdvicesUntilChanged(periods);
    EXPECT_EQ(Count(records, QIP_EVENT_VALUE_CHANGE, run), 0u);
    EXPECT_GT(Count(records, QIP_EVENT_VALUE_CHANGE, periods), 0u);
    EXPECT_EQ(cache->ValidateVariable(run), 0);
    EXPECT_EQ(Count(AdvicesUntilChanged(run), QIP_EVENT_VALUE_CHANGE, run), 1u);
}

// Records of released variables leave the read list when the refresh has
// read them once more; the variables still linked go on being read.
TEST_F(QipVariableRoadTest, TheRefreshDropsTheRecordsOfReleasedVariables) {
    ASSERT_EQ(cache->Start(), 0);
    const int32_t run = Add("RUN@CLOCK"), periods = Add("PERIODS@CLOCK"), label = Add("LABEL@CLOCK");
    ASSERT_GT(run, 0);
    ASSERT_GT(periods, 0);
    ASSERT_GT(label, 0);
    EXPECT_EQ(cache->ReadListCount(), 3u);
    EXPECT_EQ(ResCacheRemoveVariable(run), 0);
    EXPECT_EQ(ResCacheRemoveVariable(label), 0);
    refresh.Start();
    EXPECT_TRUE(WaitFor([&] { return cache->ReadListCount() == 1; }, 5000));
    ASSERT_TRUE(WaitFor([&] { return Number(Value(periods)) > 2; }, 5000));
    EXPECT_EQ(cache->ReadListCount(), 1u);
}

// A removed variable's read record stays until the refresh drops it: a
// new variable in its freed place and the same variable linked again each
// get their own values and advice, not each other's.
TEST_F(QipVariableRoadTest, AFreedPlaceTakenAgainAdvisesOnlyItsNewVariable) {
    ASSERT_EQ(cache->Start(), 0);
    const int32_t first = Add("PERIODS@CLOCK");
    ASSERT_GT(first, 0);
    EXPECT_EQ(ResCacheRemoveVariable(first), 0);
    const int32_t run = Add("RUN@CLOCK");
    EXPECT_EQ(run, first);  // the freed place
    const int32_t periods = Add("PERIODS@CLOCK");
    ASSERT_GT(periods, 0);
    EXPECT_NE(periods, run);
    EXPECT_EQ(cache->ReadListCount(), 2u);  // the record of PERIODS serves again
    refresh.Start();
    EXPECT_TRUE(Becomes(run, "TRUE"));
    ASSERT_TRUE(WaitFor([&] { return Number(Value(periods)) > 2; }, 5000));
    Advices();
    const auto records = AdvicesUntilChanged(periods);
    EXPECT_EQ(Count(records, QIP_EVENT_VALUE_CHANGE, run), 0u);  // TRUE all along
    EXPECT_GT(Count(records, QIP_EVENT_VALUE_CHANGE, periods), 0u);
    EXPECT_EQ(Value(run), "TRUE");
}

// With a filter of the handles someone has linked for, the refresh writes
// no record for any other.
TEST_F(QipVariableRoadTest, NoRecordIsWrittenForAChangeNobodyWants) {
    ASSERT_EQ(cache->Start(), 0);
    const int32_t periods = Add("PERIODS@CLOCK"), label = Add("LABEL@CLOCK");
    ASSERT_GT(label, 0);
    ResCacheSetNotifyFilter([periods](uint32_t handle) { return handle == static_cast<uint32_t>(periods); });
    refresh.Start();
    EXPECT_TRUE(Becomes(label, "abc"));  // the value is read all the same
    ASSERT_TRUE(WaitFor([&] { return Number(Value(periods)) > 2; }, 5000));
    refresh.Stop();
    ResCacheSetNotifyFilter({});
    const auto records = Advices();
    EXPECT_GT(Count(records, QIP_EVENT_VALUE_CHANGE, periods), 0u);
    EXPECT_EQ(Count(records, QIP_EVENT_VALUE_CHANGE, label), 0u);
    EXPECT_EQ(records.size(), Count(records, QIP_EVENT_VALUE_CHANGE, periods));
}

TEST_F(QipVariableRoadTest, WritesGoToTheTargetWhenTheSymbolsAreTheRunningOnes) {
    const int32_t periods = Add("PERIODS@CLOCK"), label = Add("LABEL@CLOCK");
    ASSERT_GT(periods, 0);
    refresh.Start();
    EXPECT_GE(cache->SetVarVal(periods, "1234"), 0);
    EXPECT_TRUE(Becomes(periods, "4D2(1234)"));
    // A string takes its two length bytes and its terminator.
    uint32_t placement[5] = {};
    ASSERT_EQ(cache->CacheGetSharedPlacement(label, placement), 0);
    const uint32_t size = placement[2];
    ASSERT_GT(size, 3u);
    EXPECT_EQ(cache->SetVarVal(label, std::string(size - 2, 'x')), QIP_ERR_BAD_VALUE_TEXT);
    EXPECT_GE(cache->SetVarVal(label, std::string(size - 3, 'y')), 0);
    EXPECT_TRUE(Becomes(label, std::string(size - 3, 'y')));
    EXPECT_EQ(cache->SetVarVal((1 << 15) + 99, "1"), QIP_ERR_NOT_FOUND);
}

// Beside the timer program, the program Gauge holds a REAL, a UDINT and a
// DINT; its Level and Ticks share their names with the global Level and
// Aux's Ticks.
class QipTwoProgramsRoadTest : public QipVariableRoadTest {
protected:
    void SetUp() override {
        constexpr int32_t kReal = 4, kUdint = 11;
        const int32_t gauge = project.AddPou(1, "Gauge", kProgram, kSt, 5);
        project.AddVariable("Level", gauge, kLocal, kReal, kInternal);
        project.AddVariable("Count", gauge, kLocal, kUdint, kInternal);
        project.AddVariable("Ticks", gauge, kLocal, kDint, kInternal);
        Source(res1, "GAUGE", "PROGRAM Gauge\nTicks := Ticks + 1;\nEND_PROGRAM\n");
        ASSERT_NO_FATAL_FAILURE(QipVariableRoadTest::SetUp());
        ReadSymbols("Resource1");
    }
};

// Every variable stands once in the target symbols file under its name and
// POU, at the address where the simulator keeps what the data server
// writes to it; the values are written first and read afterwards, so that
// a write reaching another variable's place would show.
TEST_F(QipTwoProgramsRoadTest, EachVariableIsListedOnceWhereTheSimulatorKeepsIt) {
    std::map<std::pair<std::string, std::string>, int> listed;
    for (const auto& [va, v] : symbols.variables) ++listed[{v.name, v.pou}];
    for (const auto& [key, count] : listed) EXPECT_EQ(count, 1) << key.first << "@" << key.second;

    struct Written {
        const char* name;  // as the data server links it
        const char* variable;
        const char* pou;
        const char* text;
        uint8_t type;
        uint32_t stored;
    };
    const Written written[] = {
        {"LEVEL", "LEVEL", "", "111", 3, 111},
        {"LEVEL@GAUGE", "LEVEL", "GAUGE", "1.5", 5, 0x3FC00000},
        {"COUNT@GAUGE", "COUNT", "GAUGE", "3000000000", 11, 3000000000u},
        {"TICKS@GAUGE", "TICKS", "GAUGE", "222", 3, 222},
        {"TICKS@AUX", "TICKS", "AUX", "333", 3, 333},
        {"PERIODS@CLOCK", "PERIODS", "CLOCK", "444", 3, 444},
        {"RUN@CLOCK", "RUN", "CLOCK", "1", 1, 1},
    };
    for (const Written& w : written) {
        const int32_t handle = Add(w.name);
        ASSERT_GT(handle, 0) << w.name;
        EXPECT_GE(cache->SetVarVal(handle, w.text), 0) << w.name;
    }
    for (const Written& w : written) {
        std::vector<std::vector<uint8_t>> values;
        ASSERT_EQ(target.ReadVariables(1, {{Va(w.variable, w.pou), w.type, 1}}, values), SIM_STATUS_OK) << w.name;
        ASSERT_EQ(values.size(), 1u);
        uint32_t stored = 0;
        std::memcpy(&stored, values[0].data(), std::min<size_t>(values[0].size(), sizeof stored));
        EXPECT_EQ(stored, w.stored) << w.name;
    }
}

TEST_F(QipVariableRoadTest, ALockHoldsAValueAgainstTheProgram) {
    ASSERT_EQ(cache->Start(), 0);
    const int32_t periods = Add("PERIODS@CLOCK");
    refresh.Start();
    ASSERT_TRUE(WaitFor([&] { return Number(Value(periods)) > 1; }, 5000));
    ASSERT_EQ(cache->IoLockNonIoByHandle(periods, -1), 0);
    const std::string locked = Value(periods);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Value(periods), locked);
    // The list of locked variables follows a client's request as a record
    // of its own: kind, the resource's handle, the count, then each name.
    Advices();
    cache->RequestLockList();
    std::string bytes;
    EXPECT_TRUE(WaitFor(
        [&] {
            char chunk[512];
            for (ssize_t n; (n = ::read(notify[0], chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<size_t>(n));
            return bytes.find("PERIODS") != std::string::npos;
        },
        3000));
    ASSERT_GE(bytes.size(), 12u);
    int32_t kind = 0, count = 0;
    std::memcpy(&kind, bytes.data(), 4);
    std::memcpy(&count, bytes.data() + 8, 4);
    EXPECT_EQ(kind, QIP_EVENT_LIST_CHANGE);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(cache->IoUnlockNonIoByName("PERIODS@CLOCK"), 0);
    EXPECT_TRUE(WaitFor([&] { return Value(periods) != locked; }, 3000));
    EXPECT_EQ(cache->IoLockNonIoByName(""), QIP_ERR_NOT_POSSIBLE);
    EXPECT_EQ(cache->IoLockNonIoByName("NO_SUCH_VARIABLE"), -1);
}

TEST_F(QipVariableRoadTest, ATargetThatGoesAwayLeavesRefreshTexts) {
    ASSERT_EQ(cache->Start(), 0);
    const int32_t run = Add("RUN@CLOCK");
    refresh.Start();
    ASSERT_TRUE(Becomes(run, "TRUE"));
    uint32_t placement[5] = {};
    ASSERT_EQ(cache->CacheGetSharedPlacement(run, placement), 0);
    const char* text = reinterpret_cast<const char*>(SharedMemArea()->Allocator().Base() + placement[1]);
    Advices();
    server.Stop();
    EXPECT_TRUE(WaitFor([&] { return std::strcmp(text, "??REFRESH??") == 0; }, 10000)) << text;
    EXPECT_EQ(Count(Advices(), 0x4009, run), 1u);
    std::string value, second;
    EXPECT_EQ(cache->CacheGetValue(run, value, second), QIP_ERR_NOT_CONNECTED);
}

// The simulator target that, once armed, holds the answer of its next read
// of variables (the values as they stood) until it is let go.
class HeldReadTarget : public Sim_CTarget {
public:
    using Sim_CTarget::Sim_CTarget;
    Sim_Status ReadVariables(uint16_t target, const std::vector<Sim_VarRef>& vars,
                             std::vector<std::vector<uint8_t>>& values) override {
        const Sim_Status status = Sim_CTarget::ReadVariables(target, vars, values);
        std::unique_lock<std::mutex> hold(mutex);
        if (armed) {
            armed = false;
            holding = true;
            changed.notify_all();
            changed.wait(hold, [this] { return !holding; });
        }
        return status;
    }
    void Arm() {
        std::lock_guard<std::mutex> hold(mutex);
        armed = true;
    }
    bool WaitHolding() {
        std::unique_lock<std::mutex> hold(mutex);
        return changed.wait_for(hold, std::chrono::seconds(5), [this] { return holding; });
    }
    void LetGo() {
        std::lock_guard<std::mutex> hold(mutex);
        holding = false;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false, holding = false;
};

using QipHeldReadRoadTest = QipVariableRoadOn<HeldReadTarget>;

// A read of the refresh that the target answered before a write, but whose
// answer is taken after the write, brings the value from before the write:
// a client's read after the write still answers the written value, from a
// later read.
TEST_F(QipHeldReadRoadTest, AReadAnsweredBeforeAWriteAndTakenAfterItDoesNotUndoIt) {
    const int32_t periods = Add("PERIODS@CLOCK");
    ASSERT_GT(periods, 0);
    refresh.Start();
    ASSERT_TRUE(WaitFor([&] { return Number(Value(periods)) >= 0; }, 5000));
    ASSERT_NE(Value(periods), "4D2(1234)");
    // The target holds its next read's answer until the server's side
    // takes no answers any more; then the answer waits in its queue.
    target.Arm();
    ASSERT_TRUE(target.WaitHolding());
    road.side.PauseDrain();
    target.LetGo();
    EXPECT_GE(cache->SetVarVal(periods, "1234"), 0);
    road.side.ResumeDrain();
    EXPECT_EQ(Value(periods), "4D2(1234)");
}

}  // namespace qip_variable_road_test
