// The variables of a generation-3 resource against the target stand-in
// over TCP: linked from the application's symbol table, refreshed by 'U'
// reads while that table is the running application's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dataserver/core/Qip_SharedMem.h"
#include "dataserver/server/Qip_Download.h"
#include "dataserver/server/Qip_DownloadOptions.h"
#include "dataserver/server/Qip_OnlineChange.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/tests/QipGeneration3Road.h"

namespace qip_generation3_variable_test {

using qip_generation3_road::kResource;

class QipGeneration3VariableTest : public qip_generation3_road::Generation3Road {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Generation3Road::SetUp());
        if (!SharedMemArea()) {
            ASSERT_EQ(SharedMemInit(""), 0);
        }
        target.SetApplication("APPL1", 0x01020304);
        refresh.Start();
    }
    void TearDown() override {
        refresh.Stop();
        Generation3Road::TearDown();
    }
    // The application's files as its build left them, the table with the
    // resource checksum `checksum` (the stand-in runs 0x5A3C0F12).
    // "Speed" has a reference of its own, 0x123.
    void WriteApplication(const std::string& checksum, const std::string& speed = "0x40000010 0x123") {
        env.WriteFile("Plant/VMO3/Apl/RES5/appli.tst", "QOR34 Plant CONF RES5 " + checksum + "\nSpeed 3 1 " + speed +
                                                           "\nLabel 6 1 0x40000020 0x20\n");
        env.WriteFile("Plant/VMO3/Apl/RES5/appli.avn", std::string(6, '\0'));
    }
    std::string Project() { return env.Path("Plant"); }
    // The linked cache of the running application's table, "Speed" linked.
    Qip_ResCache* LinkSpeed(int32_t& speed) {
        WriteApplication("0x5A3C0F12");
        Qip_ResCache* cache = Link(Project());
        speed = cache ? cache->CacheAddVariable(Project(), "Speed") : 0;
        return speed > 0 ? cache : nullptr;
    }
    // The target's answer to the application survey: the running build's
    // checksum, most significant byte first.
    void TargetRuns(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        target.SetCommandReply(72, {72, 0, 0, 0, 7, 0x11, 0x22, 0x33, 0x44, a, b, c, d});
    }
    // The same, and the cache asking the target again.
    void TargetNowRuns(Qip_ResCache& cache, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        TargetRuns(a, b, c, d);
        cache.AskApplicationInfo(true);
        ASSERT_EQ(cache.GetInfo(2000), 0);
    }
    std::string Value(Qip_ResCache& cache, int32_t handle) {
        std::string text, second;
        EXPECT_EQ(cache.CacheGetValue(handle, text, second), 0);
        return text;
    }
    // The value once the refresh read it, or the last one read.
    std::string ValueBecomes(Qip_ResCache& cache, int32_t handle, const std::string& wanted) {
        std::string text;
        for (int i = 0; i < 100 && (text = Value(cache, handle)) != wanted; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return text;
    }

    Qip_CRefreshThread refresh;
};

// The stand-in answers a DINT at address 0x10 with 0x110 and every string
// with "ok"; the refresh reads nothing while the table is another build's.
TEST_F(QipGeneration3VariableTest, ValuesAreReadWhileTheTableIsTheRunningApplications) {
    const struct {
        const char* what;
        const char* checksum;
        bool read;
    } cases[] = {
        {"the running application's table", "0x5A3C0F12", true},
        {"another build's table", "0x11111111", false},
    };
    for (const auto& c : cases) {
        WriteApplication(c.checksum);
        Qip_ResCache* cache = Link(Project());
        ASSERT_NE(cache, nullptr) << c.what;
        const size_t reads = Received('C', 'U');
        const int32_t speed = cache->CacheAddVariable(Project(), "Speed");
        const int32_t label = cache->CacheAddVariable(Project(), "Label");
        ASSERT_GT(speed, 0) << c.what;
        ASSERT_GT(label, 0) << c.what;
        // Without a read the value waits its time out and is the zero.
        EXPECT_EQ(Value(*cache, speed), c.read ? "110(272)" : "0(0)") << c.what;
        if (c.read) {
            EXPECT_EQ(Value(*cache, label), "ok");
            // Both in one read, the DINT at its address in area 0. A read may
            // have gone between the two adds with Speed alone: every read
            // since Label's value came holds both, so the last one is taken.
            const std::vector<std::vector<uint8_t>> frames = target.Frames();
            const auto read = std::find_if(frames.rbegin(), frames.rend(), [](const std::vector<uint8_t>& f) {
                return f.size() > 6 && f[1] == 'C' && f[5] == 'U';
            });
            ASSERT_NE(read, frames.rend());
            EXPECT_EQ(std::vector<uint8_t>(read->begin() + 6, read->end()),
                      (std::vector<uint8_t>{2, 0, 0x10, 0, 2, 0, 0x20, 0, 4}));
            // A write goes at once, in the target's byte order.
            EXPECT_EQ(cache->SetVarVal(speed, "5"), 0);
            EXPECT_EQ(LastCommand('V'), (std::vector<uint8_t>{1, 0, 0x10, 0, 2, 0, 0, 0, 5}));
        } else {
            EXPECT_EQ(Received('C', 'U'), reads) << c.what;
        }
        EXPECT_EQ(ResCacheRemoveVariable(speed), 0);
        EXPECT_EQ(ResCacheRemoveVariable(label), 0);
        EXPECT_EQ(ResCacheRelease(kResource), 0);
    }
}

// Writes, checked against the running application before they go.
TEST_F(QipGeneration3VariableTest, WritesGoWhileTheTableIsTheRunningApplications) {
    int32_t speed = 0;
    Qip_ResCache* cache = LinkSpeed(speed);
    ASSERT_NE(cache, nullptr);
    const int32_t label = cache->CacheAddVariable(Project(), "Label");
    ASSERT_GT(label, 0);
    const struct {
        int32_t handle;
        std::string text;
        int32_t result;
        std::vector<uint8_t> sent;  // after 'V'; empty: nothing sent
    } cases[] = {
        {speed, "-2", 0, {1, 0, 0x10, 0, 2, 0xFF, 0xFF, 0xFF, 0xFE}},
        {label, "hi", 0, {1, 0, 0x20, 0, 4, 2, 'h', 'i', 0}},
        {speed, "five", QIP_ERR_BAD_VALUE_TEXT, {}},
        {label, std::string(256, 'x'), QIP_ERR_BAD_VALUE_TEXT, {}},  // longer than the string holds
    };
    for (const auto& c : cases) {
        const size_t writes = Received('C', 'V');
        EXPECT_EQ(cache->SetVarVal(c.handle, c.text), c.result) << c.text;
        if (c.sent.empty())
            EXPECT_EQ(Received('C', 'V'), writes) << c.text;
        else
            EXPECT_EQ(LastCommand('V'), c.sent) << c.text;
    }
    // The target runs another build: the write is refused unsent.
    ASSERT_NO_FATAL_FAILURE(TargetNowRuns(*cache, 0x01, 0x02, 0x03, 0x04));
    const size_t writes = Received('C', 'V');
    EXPECT_EQ(cache->SetVarVal(speed, "1"), QIP_ERR_SYMBOLS_DIFFER);
    EXPECT_EQ(Received('C', 'V'), writes);
}

// After a new build is downloaded the linked variables go on with its
// table, unless one of them moved in it.
TEST_F(QipGeneration3VariableTest, ANewBuildsTableIsTakenWhenTheLinkedVariablesStay) {
    const struct {
        const char* what;
        const char* speed;
        int32_t result;
    } cases[] = {
        {"in place", "0x40000010 0x123", 0},
        {"moved", "0x40000014 0x123", QIP_ERR_SYMBOLS_DIFFER},
        {"another reference", "0x40000010 0x124", QIP_ERR_SYMBOLS_DIFFER},
    };
    for (const auto& c : cases) {
        TargetRuns(0x5A, 0x3C, 0x0F, 0x12);
        int32_t speed = 0;
        Qip_ResCache* cache = LinkSpeed(speed);
        ASSERT_NE(cache, nullptr) << c.what;
        ASSERT_EQ(cache->SetVarVal(speed, "1"), 0) << c.what;
        // The new build runs on the target.
        WriteApplication("0x01020304", c.speed);
        ASSERT_NO_FATAL_FAILURE(TargetNowRuns(*cache, 0x01, 0x02, 0x03, 0x04)) << c.what;
        EXPECT_EQ(cache->SetVarVal(speed, "2"), c.result) << c.what;
        EXPECT_EQ(cache->SymbolRecord().ulValue[2], 0x01020304u) << c.what;
        EXPECT_EQ(ResCacheRemoveVariable(speed), 0);
        EXPECT_EQ(ResCacheRelease(kResource), 0);
    }
}

// The I/O locks go to a variable's reference, the breakpoints of a handle
// to its address; a breakpoint set returns once the survey asked again.
TEST_F(QipGeneration3VariableTest, LocksAndBreakpointsGoToTheTarget) {
    int32_t speed = 0;
    Qip_ResCache* cache = LinkSpeed(speed);
    ASSERT_NE(cache, nullptr);
    using Operation = int32_t (*)(Qip_ResCache&, int32_t);
    const struct {
        const char* what;
        Operation operation;
        uint8_t command;
        std::vector<uint8_t> sent;
    } cases[] = {
        {"lock by handle", [](Qip_ResCache& c, int32_t h) { return c.IoLockByHandle(h); }, 57, {1, 0x01, 0x23}},
        {"unlock by name", [](Qip_ResCache& c, int32_t) { return c.IoUnlockByName("Speed"); }, 55, {1, 0x01, 0x23}},
        {"breakpoint by handle", [](Qip_ResCache& c, int32_t h) { return c.BkpSfcSetByHandle(h, 2); }, 23,
         {0, 0x10, 2, 0, 0}},
        {"breakpoint removed by name", [](Qip_ResCache& c, int32_t) { return c.BkpSfcRemoveByName("Speed"); }, 40,
         {1, 0x01, 0x23}},
        {"transition cleared by handle", [](Qip_ResCache& c, int32_t h) { return c.BkpSfcClearingByHandle(h); }, 35,
         {1, 0, 0x10}},
    };
    for (const auto& c : cases) {
        const size_t asked = Received('A', 10);
        EXPECT_EQ(c.operation(*cache, speed), 0) << c.what;
        EXPECT_EQ(LastCommand(c.command), c.sent) << c.what;
        if (c.command == 23) EXPECT_GT(Received('A', 10), asked) << c.what;
    }
    EXPECT_EQ(cache->IoLockNonIoByName("Speed"), QIP_ERR_NOT_SUPPORTED);
    EXPECT_EQ(cache->IoUnlockNonIoByName(""), 0);
}

// Without an application the driver refuses a lock at once: it is tried
// 40 times more, 100 ms apart, and then fails with that error.
TEST_F(QipGeneration3VariableTest, ALockWithoutApplicationIsTriedAgain) {
    int32_t speed = 0;
    Qip_ResCache* cache = LinkSpeed(speed);
    ASSERT_NE(cache, nullptr);
    target.SetApplication("", 0);
    ASSERT_EQ(cache->Stop(), 0);  // the survey sees the stop
    ASSERT_EQ(cache->GetInfo(2000), 0);
    const auto since = std::chrono::steady_clock::now();
    EXPECT_EQ(cache->IoLockByHandle(speed), -1);
    const auto took = std::chrono::steady_clock::now() - since;
    EXPECT_EQ(cache->LastSystemError(), 0x20000740u);
    EXPECT_GE(took, std::chrono::milliseconds(4000));
    EXPECT_LT(took, std::chrono::milliseconds(8000));
}

// The locked list is the survey's, named from the symbol table; a
// reference without a name ends the names, the list stays whole.
TEST_F(QipGeneration3VariableTest, TheLockedListIsTheSurveysNamed) {
    target.SetCommandReply(70, {70, 0, 0, 0, 3, 0, 0x20, 0, 0x99, 0x01, 0x23});
    int32_t speed = 0;
    Qip_ResCache* cache = LinkSpeed(speed);
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(WaitFor('C', 70, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Qip_SLockedList list;
    EXPECT_EQ(cache->GetIOlockedList(0, list), -1);
    EXPECT_EQ(list.names, (std::vector<std::string>{"Label", "", ""}));
    EXPECT_EQ(list.total, 3u);
    // The refresh's list: the same names.
    std::vector<std::string> names;
    EXPECT_EQ(cache->ReadLockedList(names), 1);
    EXPECT_EQ(names, list.names);
}

// An on-line change sends the application its build made while the
// resource runs, and the target keeps the running values; a download of the
// whole application starts it again from its initial values. A change made
// from another build than the one the target runs sends nothing.
TEST_F(QipGeneration3VariableTest, AnOnLineChangeKeepsTheRunningValues) {
    int32_t speed = 0;
    Qip_ResCache* cache = LinkSpeed(speed);
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->SetVarVal(speed, "42"), 0);
    ASSERT_EQ(ValueBecomes(*cache, speed, "2A(42)"), "2A(42)");
    const std::string application(200, 'a');  // three packets
    env.WriteFile("Plant/VMO3/Apl/RES5/appli.x8m", application);
    const std::string folder = Project() + "/CONF/RES5";
    const std::string symbols = env.ReadFile(env.Path("Plant/VMO3/Apl/RES5/appli.tst"));
    const auto bytes = [](const std::string& text) {
        return std::vector<uint8_t>(text.begin(), text.end());
    };

    struct Case {
        const char* what;
        uint32_t acceptAtEnd, withTestFile;
        char kind;
    } cases[] = {{"kept for the accept", 0, 0, '6'},
                 {"applied at its end, with the symbol file", 1, 1, '5'}};
    for (const Case& c : cases) {
        qip_cache_road::DownloadClient client;
        const size_t accepts = Received('C', 62);
        ASSERT_EQ(OnLineModificationGen3(*cache, client, folder, "RES5", "CONF",
                                         QIP_LIST_ONLINE_CHANGE, 0, c.acceptAtEnd, c.withTestFile),
                  0)
            << c.what << ": " << cache->LastSystemError();
        const size_t total = application.size() + (c.withTestFile ? symbols.size() : 0);
        ASSERT_FALSE(client.written.empty()) << c.what;
        EXPECT_EQ(client.written.front(), static_cast<int32_t>(total)) << c.what;
        EXPECT_EQ(target.Received(c.kind), bytes(application)) << c.what;
        EXPECT_EQ(target.Received('2'), c.withTestFile ? bytes(symbols) : std::vector<uint8_t>())
            << c.what;
        if (!c.acceptAtEnd) {
            EXPECT_EQ(Received('C', 62), accepts) << c.what;
            EXPECT_EQ(OnLineAccept(*cache, 0), 0) << c.what;
            EXPECT_EQ(Received('C', 62), accepts + 1) << c.what;
        }
        EXPECT_EQ(ValueBecomes(*cache, speed, "2A(42)"), "2A(42)") << c.what;
    }

    // Made from another build: refused with the running checksum.
    WriteApplication("0x11111111");
    qip_cache_road::DownloadClient refused;
    const auto transfers = [this] {
        const std::vector<std::vector<uint8_t>> frames = target.Frames();
        return std::count_if(frames.begin(), frames.end(), [](const std::vector<uint8_t>& f) {
            return f[1] == 'E' || f[1] == 'F';
        });
    };
    const auto before = transfers();
    EXPECT_EQ(OnLineModificationGen3(*cache, refused, folder, "RES5", "CONF",
                                     QIP_LIST_ONLINE_CHANGE, 0, 1, 0),
              QIP_ERR_MDF_OTHER_RESOURCE);
    EXPECT_EQ(refused.written, (std::vector<int32_t>{QIP_ERR_MDF_OTHER_RESOURCE, 0x5A3C0F12}));
    EXPECT_EQ(transfers(), before);
    // Without the application file nothing is sent either.
    WriteApplication("0x5A3C0F12");
    std::filesystem::remove(env.Path("Plant/VMO3/Apl/RES5/appli.x8m"));
    EXPECT_EQ(OnLineModificationGen3(*cache, refused, folder, "RES5", "CONF",
                                     QIP_LIST_ONLINE_CHANGE, 0, 1, 0),
              QIP_ERR_MDF_NO_REPORT);

    // A download of the whole application: the values start again.
    env.WriteFile("Plant/VMO3/Apl/RES5/appli.x8m", application);
    qip_cache_road::DownloadClient download;
    Qip_CVmo3Exchange tgx(cache->SidConnection());
    ASSERT_EQ(DownloadGeneration3(*cache, download, tgx, folder, 0, 0), 0);
    EXPECT_EQ(ValueBecomes(*cache, speed, "110(272)"), "110(272)");
}

// The symbol table of a generation-3 resource is its build's symbol file,
// sent alone while the application runs.
TEST_F(QipGeneration3VariableTest, TheSymbolTableDownloadSendsTheSymbolFile) {
    int32_t speed = 0;
    Qip_ResCache* cache = LinkSpeed(speed);
    ASSERT_NE(cache, nullptr);
    const std::string symbols = env.ReadFile(env.Path("Plant/VMO3/Apl/RES5/appli.tst"));
    qip_cache_road::DownloadClient client;
    EXPECT_EQ(DownloadSymbolTable(*cache, client, Project() + "/CONF/RES5", "RES5"),
              static_cast<int32_t>(symbols.size()));
    ASSERT_FALSE(client.written.empty());
    EXPECT_EQ(client.written.front(), static_cast<int32_t>(symbols.size()));
    EXPECT_EQ(target.Received('2'), std::vector<uint8_t>(symbols.begin(), symbols.end()));
    std::filesystem::remove(env.Path("Plant/VMO3/Apl/RES5/appli.tst"));
    EXPECT_EQ(DownloadSymbolTable(*cache, client, Project() + "/CONF/RES5", "RES5"), -1);
}

}  // namespace qip_generation3_variable_test
