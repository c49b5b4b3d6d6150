// The debugger object's operations on one resource on the whole road:
// locked variables, breakpoints and the target's capabilities.
#include <chrono>
#include <thread>

#include "debugger/debug/tests/DebugRoadFixture.h"
#include "platform/VmoSys/VmoSys.h"

namespace debug_locks_road_test {

using namespace wib_debug_test;
using DebugLocksRoadTest = DebugRoadFixture;

constexpr int32_t kPeriods = 1;

TEST_F(DebugLocksRoadTest, LockedVariablesAreListedAndUnlocked) {
    ASSERT_NO_FATAL_FAILURE(StartResource1());
    Wib_CDebug& d = StartDebugger();
    Qip_VariablesList variables;
    variables.SetProject(project_);
    ASSERT_EQ(variables.AddVariable(kPeriods, Configuration(), "RESOURCE1", "PERIODS@CLOCK"), 0);
    ASSERT_EQ(variables.LockIo(kPeriods), 0);

    Wib_CStringList names;
    EXPECT_EQ(d.GetIOLockVarList("Config1", "Resource1", &names, 0), 20);
    EXPECT_EQ(names, Wib_CStringList{"PERIODS@CLOCK"});
    EXPECT_TRUE(d.UnlockIO("Config1", "Resource1", "PERIODS@CLOCK"));
    names.clear();
    EXPECT_EQ(d.GetIOLockVarList("Config1", "Resource1", &names, 0), 20);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(d.UnlockAllIO("Config1", "Resource1"));

    // A resource that is known but not active is left alone, silently.
    EXPECT_FALSE(d.UnlockIO("Config1", "Resource2", "N@WATCH"));
    EXPECT_EQ(d.GetIOLockVarList("Config1", "Resource2", &names, 0), 22);
    EXPECT_TRUE(output.Lines().empty()) << output.Lines().front();
}

TEST_F(DebugLocksRoadTest, ALockedListThatCannotBeReadAnyMoreIsToldOnce) {
    ASSERT_NO_FATAL_FAILURE(StartResource1());
    Wib_CDebug& d = StartDebugger();
    Wib_CStringList names;
    ASSERT_EQ(d.GetIOLockVarList("Config1", "Resource1", &names, 0), 20);
    // The target is gone; the editors keep looking at the list. (A real
    // target: a simulator that is gone is told by the workbench.)
    d.PutRealOrSimulate(0);
    queues->Stop();
    for (int look = 0; look < 4; ++look) {
        EXPECT_EQ(d.GetIOLockVarList("Config1", "Resource1", &names, 0), 22) << look;
    }
    const auto lines = output.Lines();
    const auto told = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("Get back all locked variables failed") != std::string::npos;
    });
    EXPECT_EQ(told, 1) << ::testing::PrintToString(lines);

}

// The simulator stopped a while ago (the data server has given up its
// dialog with it: nothing serves the resource's connection any more), as
// while the workbench asks whether to restart it or starts it again: the
// editors looking at the locked list are told nothing (the workbench tells
// of the stop, and a target that does not run holds no lock).
TEST_F(DebugLocksRoadTest, ALockedListOfASimulatorThatNoLongerRunsIsNotAFailure) {
    ASSERT_NO_FATAL_FAILURE(StartResource1());
    Wib_CDebug& d = StartDebugger();
    Wib_CStringList names;
    ASSERT_EQ(d.GetIOLockVarList("Config1", "Resource1", &names, 0), 20);
    queues->Stop();
    target->Shutdown();
    // The data server's own link gives up the dialog within a few seconds.
    Qip_ResObjsList resources;
    resources.SetProject(project_);
    ASSERT_GT(resources.LinkResource(kResource1, Configuration(), kResource1), 0);
    int32_t total = 0;
    std::vector<std::string> listed;
    // Asked meanwhile too (the editors ask every few seconds): a dialog
    // the target's end broke is no failure either.
    for (int waited = 0; waited < 10000 && resources.GetIoLockedList(kResource1, 0, &listed, &total) !=
                                                static_cast<int32_t>(DSYS_ERR_QUEUE_NONE);
         waited += 200) {
        EXPECT_EQ(d.GetIOLockVarList("Config1", "Resource1", &names, 0), 22);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_EQ(resources.GetIoLockedList(kResource1, 0, &listed, &total), static_cast<int32_t>(DSYS_ERR_QUEUE_NONE));
    for (int look = 0; look < 3; ++look) EXPECT_EQ(d.GetIOLockVarList("Config1", "Resource1", &names, 0), 22);
    EXPECT_TRUE(output.Lines().empty()) << ::testing::PrintToString(output.Lines());
}

TEST_F(DebugLocksRoadTest, BreakpointsAndCapabilitiesOfARunningResource) {
    ASSERT_NO_FATAL_FAILURE(StartResource1());
    Wib_CDebug& d = StartDebugger();
    strTgxResCapabilities caps{};
    EXPECT_TRUE(d.GetCapabilities("Config1", "Resource1", &caps));
    std::vector<strTgxBkP> list;
    int32_t count = -1, next = -1;
    EXPECT_EQ(d.GetBreakPointList("Config1", "Resource1", 1, 0, 4, &list, &count, &next), 23);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(d.GetBreakPointList("Config1", "NoSuchResource", 1, 0, 4, &list, &count, &next), 25);
    EXPECT_TRUE(output.Lines().empty()) << output.Lines().front();
}

TEST_F(DebugLocksRoadTest, TheVersionsOfARunningResource) {
    ASSERT_NO_FATAL_FAILURE(StartResource1());
    Wib_CDebug& d = StartDebugger();
    Wib_RES_VERSION_INFO local, active, stored;
    uint8_t gen3 = 0xFF;
    EXPECT_FALSE(d.GetResourceVersions("Config1", "Resource1", local, active, stored, gen3));
    EXPECT_EQ(gen3, 0);
    EXPECT_STREQ(active.name, "Resource1");
    EXPECT_EQ(active.values[5], 3);  // running
    EXPECT_NE(active.values[0], 0);
    EXPECT_EQ(local.values[0], active.values[0]);  // the same build

    std::vector<Qip_SCallStackFrame> frames;
    int32_t count = -1, next = -1;
    int more = -1;
    EXPECT_EQ(d.GetCallStack("Config1", "NoSuchResource", 0, 4, &frames, &count, &next, &more), 28);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(more, 0);
}

}  // namespace debug_locks_road_test
