// The resource's cycles, states, system variables, locks and stepping over
// a small code of its own: each cycle adds 1 to a DINT, passing two stepping
// points of POU 1 (offsets 10 and 20), the second inside a call.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "simulator/kernel/tests/Sim_FakeCode.h"

namespace sim_resource_test {

using namespace std::chrono_literals;

using namespace sim_fake;

class ResourceTest : public ::testing::Test {
protected:
    ResourceTest() { resource.Load(std::make_shared<CountingCode>()); }

    uint32_t Dint(uint32_t va) const {
        std::vector<uint8_t> b;
        EXPECT_TRUE(resource.ReadValue(va, 3, 1, b));
        uint32_t v = 0;
        std::memcpy(&v, b.data(), 4);  // host order
        return v;
    }
    void WriteDint(uint32_t va, uint32_t v) {
        std::vector<uint8_t> b(4);
        std::memcpy(b.data(), &v, 4);
        EXPECT_TRUE(resource.WriteValue(va, 3, 1, b));
    }

    Sim_CWarningLog warnings;
    Sim_CResource resource{1, warnings};
};

TEST_F(ResourceTest, LoadedCodeRunsOnlyOnceStarted) {
    EXPECT_EQ(resource.State(), SIM_RES_LOADED);
    EXPECT_EQ(Dint(kCounter), 100u);
    EXPECT_FALSE(resource.WaitCycles(1, 50ms));
    std::vector<uint8_t> name;
    ASSERT_TRUE(resource.ReadValue(sim_sysva::RESNAME, 6, 1, name));
    EXPECT_EQ(name, (std::vector<uint8_t>{255, 4, 'R', 'E', 'S', '1', 0}));
    EXPECT_EQ(Dint(sim_sysva::TCYCYCTIME), 5u);

    ASSERT_TRUE(resource.Start());
    EXPECT_EQ(resource.State(), SIM_RES_RUNNING);
    ASSERT_TRUE(resource.WaitCycles(3, 2s));
    const uint32_t cycles = Dint(sim_sysva::CYCLECNT);
    EXPECT_GE(cycles, 3u);
    EXPECT_GE(Dint(kCounter), 100 + cycles);
}

// Cycle to cycle: stopped, one cycle per "__SYSVA_CCEXEC"; the mode written
// into "__SYSVA_RESMODE" starts it again.
TEST_F(ResourceTest, CycleToCycleModeRunsOneCycleAtATime) {
    ASSERT_TRUE(resource.Start());
    ASSERT_TRUE(resource.WaitCycles(1, 2s));
    ASSERT_TRUE(resource.Stop());
    EXPECT_EQ(resource.State(), SIM_RES_STOPPED);
    const uint32_t before = Dint(kCounter);
    EXPECT_FALSE(resource.WaitCycles(1, 40ms));
    ASSERT_TRUE(resource.WriteValue(sim_sysva::CCEXEC, 1, 1, {1}));
    ASSERT_TRUE(resource.WaitCycles(1, 2s));
    EXPECT_EQ(Dint(kCounter), before + 1);
    EXPECT_FALSE(resource.WaitCycles(1, 40ms));
    ASSERT_TRUE(resource.WriteValue(sim_sysva::RESMODE, 2, 1, {3}));
    EXPECT_TRUE(resource.WaitState(SIM_RES_RUNNING, 2s));
}

TEST_F(ResourceTest, LockedVariableKeepsItsValueAgainstTheCode) {
    ASSERT_TRUE(resource.Lock(kCounter, 4));
    EXPECT_TRUE(resource.IsLocked(kCounter));
    ASSERT_TRUE(resource.Start());
    ASSERT_TRUE(resource.WaitCycles(3, 2s));
    EXPECT_EQ(Dint(kCounter), 100u);
    WriteDint(kCounter, 7);  // a forced write
    ASSERT_TRUE(resource.WaitCycles(2, 2s));
    EXPECT_EQ(Dint(kCounter), 7u);
    EXPECT_EQ(resource.LockedList(), std::vector<uint32_t>{kCounter});
    ASSERT_TRUE(resource.Unlock(kCounter));
    ASSERT_TRUE(resource.WaitCycles(2, 2s));
    EXPECT_GT(Dint(kCounter), 7u);
}

TEST_F(ResourceTest, BreakpointHaltsAndStepsAdvanceOnePointEach) {
    ASSERT_TRUE(resource.SetBreakpoint(2, 20));
    ASSERT_TRUE(resource.Start());
    ASSERT_TRUE(resource.WaitState(SIM_RES_HALTED, 2s));
    const auto stack = resource.CallStack();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[1].pou, 2);
    EXPECT_EQ(stack[1].instanceVa, 0x300u);
    // The stepping information names where the code stands.
    EXPECT_EQ(Dint(kStepping), 2u);
    EXPECT_EQ(Dint(kStepping + 12), 0x300u);
    EXPECT_EQ(Dint(kStepping + 16), 20u);
    const uint32_t counter = Dint(kCounter);

    // Step (over, at depth 1): the next point is the program's in the next
    // cycle, a stepping halt.
    ASSERT_TRUE(resource.Execute(2));
    ASSERT_TRUE(resource.WaitState(SIM_RES_STEPPING, 2s));
    EXPECT_EQ(Dint(kStepping), 1u);
    EXPECT_EQ(Dint(kStepping + 16), 10u);
    EXPECT_EQ(Dint(kCounter), counter);
    // Step again: the counter moved once, halted at the call's point.
    ASSERT_TRUE(resource.Execute(2));
    ASSERT_TRUE(resource.WaitState(SIM_RES_STEPPING, 2s));
    EXPECT_EQ(Dint(kStepping + 16), 20u);
    EXPECT_EQ(Dint(kCounter), counter + 1);
    EXPECT_FALSE(resource.Execute(9));

    // Continue: runs until the breakpoint again; without it, on and on.
    ASSERT_TRUE(resource.RemoveBreakpoint(2, 20));
    ASSERT_TRUE(resource.Execute(4));
    ASSERT_TRUE(resource.WaitCycles(3, 2s));
    EXPECT_EQ(resource.State(), SIM_RES_RUNNING);
    EXPECT_FALSE(resource.Execute(4));
}

TEST_F(ResourceTest, AModeWrittenAtABreakpointEndsTheHalt) {
    ASSERT_TRUE(resource.SetBreakpoint(2, 20));
    ASSERT_TRUE(resource.Start());
    ASSERT_TRUE(resource.WaitState(SIM_RES_HALTED, 2s));
    ASSERT_TRUE(resource.RemoveBreakpoint(2, 20));
    // Real time: the cycles go on.
    const uint32_t counter = Dint(kCounter);
    ASSERT_TRUE(resource.WriteValue(sim_sysva::RESMODE, 2, 1, {3}));
    ASSERT_TRUE(resource.WaitCycles(3, 2s));
    EXPECT_EQ(resource.State(), SIM_RES_RUNNING);
    EXPECT_GT(Dint(kCounter), counter);
    // Cycle to cycle at the breakpoint again: stopped between cycles.
    ASSERT_TRUE(resource.SetBreakpoint(2, 20));
    ASSERT_TRUE(resource.WaitState(SIM_RES_HALTED, 2s));
    ASSERT_TRUE(resource.WriteValue(sim_sysva::RESMODE, 2, 1, {4}));
    EXPECT_TRUE(resource.WaitState(SIM_RES_STOPPED, 2s));
}

TEST_F(ResourceTest, StopWhileHaltedEndsTheCycleAndStops) {
    ASSERT_TRUE(resource.SetBreakpoint(1, 10));
    ASSERT_TRUE(resource.Start());
    ASSERT_TRUE(resource.WaitState(SIM_RES_HALTED, 2s));
    ASSERT_TRUE(resource.Stop());
    EXPECT_EQ(resource.State(), SIM_RES_STOPPED);
    resource.Unload();
    EXPECT_EQ(resource.State(), SIM_RES_NO_CODE);
    std::vector<uint8_t> b;
    EXPECT_FALSE(resource.ReadValue(kCounter, 3, 1, b));
}

// A division by zero stops the resource in error: its information tells
// the state -1, its log why, once; a mode written afterwards ends the error.
TEST_F(ResourceTest, ErrorModeStopsTheResourceAndLogsTheWarning) {
    std::vector<std::string> told;
    std::mutex toldMutex;
    resource.SetStopLog([&](const std::string& line) {
        std::lock_guard<std::mutex> guard(toldMutex);
        told.push_back(line);
    });
    ASSERT_TRUE(resource.WriteValue(kDivisor, 1, 1, {1}));
    ASSERT_TRUE(resource.Start());
    ASSERT_TRUE(resource.WaitState(SIM_RES_ERROR, 2s));
    ASSERT_EQ(warnings.Size(), 1u);
    EXPECT_EQ(warnings.Peek(1)[0].number, 0x102u);
    EXPECT_EQ(Dint(sim_sysva::WNGNUM), 0x102u);
    // A cycle asked of the stopped resource faults again, told no more.
    const uint64_t cycles = resource.CycleCount();
    ASSERT_TRUE(resource.WriteValue(sim_sysva::CCEXEC, 1, 1, {1}));
    ASSERT_TRUE(resource.WaitCyclesSince(cycles, 1, 2s));
    EXPECT_EQ(resource.State(), SIM_RES_ERROR);
    {
        std::lock_guard<std::mutex> guard(toldMutex);
        EXPECT_EQ(told, std::vector<std::string>{
                            "resource 1 (RES1) stopped: a division by zero in MAIN"});
    }
    // Cycle to cycle, then real time once the divisor is mended.
    ASSERT_TRUE(resource.Stop());
    EXPECT_EQ(resource.State(), SIM_RES_STOPPED);
    ASSERT_TRUE(resource.WriteValue(kDivisor, 1, 1, {0}));
    ASSERT_TRUE(resource.Start());
    ASSERT_TRUE(resource.WaitCycles(3, 2s));
    EXPECT_EQ(resource.State(), SIM_RES_RUNNING);
}

TEST_F(ResourceTest, OutOfMemoryAccessIsRefused) {
    std::vector<uint8_t> b;
    EXPECT_FALSE(resource.ReadValue(0x4FE, 3, 1, b));
    EXPECT_FALSE(resource.ReadValue(0x400, 99, 1, b));
    EXPECT_FALSE(resource.WriteValue(0x400, 3, 1, {1, 2}));
    EXPECT_FALSE(resource.Lock(0x4FF, 4));
    // A string write longer than its data.
    EXPECT_FALSE(resource.WriteValue(sim_sysva::RESNAME, 6, 1, {255, 40, 'A'}));
}

}  // namespace sim_resource_test
