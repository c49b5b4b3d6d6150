// The road of a resource through the simulator: a project built by the
// build library, loaded from the workbench's load files, started, run in
// real time, read, locked and halted through the kernel's answers.
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_TargetSymbols.h"
#include "simulator/image/tests/SimImageTestSupport.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "simulator/vm/Sim_PouCode.h"

namespace sim_road_test {

using namespace sim_built;
using namespace std::chrono_literals;

class SimRoadTest : public BuiltProjectTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BuildTimerProgram(true));
        PrepareLoadFiles(res1, "Resource1", 1);
        ReadSymbols("Resource1");
        target.AddResource(1);
    }
    int32_t Dint(uint32_t va) {
        std::vector<std::vector<uint8_t>> values;
        EXPECT_EQ(target.ReadVariables(1, {{va, 3, 1}}, values), SIM_STATUS_OK);
        int32_t v = 0;
        if (values.size() == 1 && values[0].size() == 4) std::memcpy(&v, values[0].data(), 4);
        return v;
    }
    void WriteDint(uint32_t va, int32_t v) {
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &v, 4);
        ASSERT_EQ(target.WriteVariables(1, {{{va, 3, 1}, bytes}}), SIM_STATUS_OK);
    }
    uint8_t State() {
        uint8_t state = 99;
        EXPECT_EQ(target.KernelState(1, state), SIM_STATUS_OK);
        return state;
    }

    Sim_CTarget target{Sim_MakeImageCodeBuilder(project_), project_ + "/Simulator"};
};

TEST_F(SimRoadTest, LoadedResourceCountsInRealTime) {
    ASSERT_EQ(target.LoadFiles(project_, 1), SIM_STATUS_OK);
    EXPECT_EQ(State(), SIM_STATE_LOADED);
    Sim_ResourceInfo info;
    ASSERT_EQ(target.ResourceInfo(1, 1, info), SIM_STATUS_OK);
    EXPECT_EQ(info.name, "Resource1");
    EXPECT_EQ(info.bytes[Sim_ResourceInfo::kStateByte], SIM_STATE_LOADED);
    EXPECT_NE(info.values[Sim_ResourceInfo::kResourceChecksum], 0u);

    // A 10 ms cycle; the timer of 50 ms restarts itself, so a period lasts
    // 50 ms and the cycle that sees it.
    WriteDint(sim_sysva::TCYCYCTIME, 10);
    ASSERT_EQ(target.Control(1, Sim_EControl::Start, 0), SIM_STATUS_OK);
    EXPECT_EQ(State(), SIM_STATE_RUNNING);
    ASSERT_EQ(target.ResourceInfo(1, 1, info), SIM_STATUS_OK);
    EXPECT_EQ(info.bytes[Sim_ResourceInfo::kStateByte], SIM_STATE_RUNNING);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(600ms);
    const int32_t periods = Dint(Va("PERIODS"));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(periods, 3) << elapsed << " ms";
    EXPECT_LE(periods, elapsed / 50 + 1) << elapsed << " ms";
    // The other programs run every cycle.
    EXPECT_GE(Dint(Va("TICKS")), 20);
    EXPECT_EQ(Dint(Va("LEVEL")) % 2, 0);
    EXPECT_GT(Dint(Va("LEVEL")), 0);
    EXPECT_EQ(target.Resource(1)->Code()->VariableSize(Va("T1")), 16u);
    // A STRING as the queues carry it: maximum, length, characters, terminator.
    std::vector<std::vector<uint8_t>> label;
    ASSERT_EQ(target.ReadVariables(1, {{Va("LABEL"), 6, 1}}, label), SIM_STATUS_OK);
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(label[0].begin() + 1, label[0].end()), (std::vector<uint8_t>{3, 'a', 'b', 'c', 0}));
}

TEST_F(SimRoadTest, LockHoldsAValueAgainstTheProgram) {
    ASSERT_EQ(target.LoadFiles(project_, 1), SIM_STATUS_OK);
    const uint32_t ticks = Va("TICKS");
    WriteDint(sim_sysva::TCYCYCTIME, 5);
    ASSERT_EQ(target.Lock(1, true, ticks, 0), SIM_STATUS_OK);
    ASSERT_EQ(target.OutWrite(1, ticks, {3, 77, ""}), SIM_STATUS_OK);
    ASSERT_EQ(target.Control(1, Sim_EControl::Start, 0), SIM_STATUS_OK);
    ASSERT_TRUE(target.Resource(1)->WaitCycles(5, 5s));
    EXPECT_EQ(Dint(ticks), 77);
    ASSERT_EQ(target.Lock(1, false, ticks, 0), SIM_STATUS_OK);
    ASSERT_TRUE(target.Resource(1)->WaitCycles(5, 5s));
    EXPECT_GT(Dint(ticks), 77);
}

// The stepping points of a POU module of Resource1, by their position.
std::vector<uint32_t> SteppingPoints(const std::vector<char>& module, uint32_t& number) {
    Sim_CodeFormat format;
    format.bigEndian = true;
    Sim_CPouCode pou;
    EXPECT_EQ(pou.Decode(reinterpret_cast<const uint8_t*>(module.data()), module.size(), format), Sim_CodeStatus::Ok);
    number = pou.GetPouNumber();
    return pou.SteppingPositions();
}

TEST_F(SimRoadTest, BreakpointHaltsAndAStepAdvancesOnePoint) {
    ASSERT_EQ(target.LoadFiles(project_, 1), SIM_STATUS_OK);
    uint32_t clock = 0;
    const std::vector<uint32_t> points = SteppingPoints(ReadAll(res1 + "/Resource1_Pou_CLOCK.xws"), clock);
    ASSERT_GE(points.size(), 2u);
    ASSERT_EQ(target.Breakpoint(1, true, static_cast<uint16_t>(clock), points[0]), SIM_STATUS_OK);
    ASSERT_EQ(target.Control(1, Sim_EControl::Start, 0), SIM_STATUS_OK);
    ASSERT_TRUE(target.Resource(1)->WaitState(SIM_RES_HALTED, 5s));
    EXPECT_EQ(State(), SIM_STATE_BREAKPOINT);

    // The call stack names the program; the stepping information says where it stands.
    Sim_CallStack stack;
    ASSERT_EQ(target.CallStack(1, 0, 10, stack), SIM_STATUS_OK);
    ASSERT_EQ(stack.entries.size(), 1u);
    EXPECT_EQ(stack.entries[0].value, clock);
    EXPECT_EQ(stack.entries[0].values[1], points[0]);
    const uint32_t info = Va("__STEPPINGINFO");
    EXPECT_EQ(static_cast<uint32_t>(Dint(info)), clock);
    EXPECT_EQ(static_cast<uint32_t>(Dint(info + 16)), points[0]);

    // One step: the next stepping point of the program, exactly.
    ASSERT_EQ(target.Breakpoint(1, false, static_cast<uint16_t>(clock), points[0]), SIM_STATUS_OK);
    ASSERT_EQ(target.DebugExecute(1, SIM_DBG_STEP), SIM_STATUS_OK);
    ASSERT_TRUE(target.Resource(1)->WaitState(SIM_RES_STEPPING, 5s));
    EXPECT_EQ(State(), SIM_STATE_STEPPING);
    EXPECT_EQ(static_cast<uint32_t>(Dint(info + 16)), points[1]);
    ASSERT_EQ(target.DebugExecute(1, SIM_DBG_CONTINUE), SIM_STATUS_OK);
    ASSERT_TRUE(target.Resource(1)->WaitCycles(2, 5s));
    EXPECT_EQ(State(), SIM_STATE_RUNNING);
}

// An on-line change of the running resource: a rebuilt program and an
// on-line modification module that adds a variable, sent as the data
// server sends deltas and accepted between two cycles: every value is
// kept, the added variable has its initial value, the new code runs.
TEST_F(SimRoadTest, OnlineChangeKeepsTheValuesAndAddsAVariable) {
    ASSERT_EQ(target.LoadFiles(project_, 1), SIM_STATUS_OK);
    WriteDint(sim_sysva::TCYCYCTIME, 5);
    ASSERT_EQ(target.Control(1, Sim_EControl::Start, 0), SIM_STATUS_OK);
    ASSERT_TRUE(target.Resource(1)->WaitCycles(10, 5s));

    // A place in the reserve: past the variables, below the constants.
    uint32_t end = 0, constants = UINT32_MAX;
    for (const auto& [va, v] : symbols.variables) {
        // The compiler's constants: "__C", the type, eight hexadecimal digits.
        const bool constant = v.name.rfind("__C", 0) == 0 && v.name.size() > 11 &&
                              v.name.find_first_not_of("0123456789ABCDEF", v.name.size() - 8) == std::string::npos;
        if (constant) constants = std::min(constants, va);
        else if (v.name != "__LASTVA" && va < 0x1000) end = std::max(end, va + v.size);
    }
    const uint32_t added = (end + 15) / 16 * 16;
    ASSERT_LT(added + 4, constants);

    Source(res1, "AUX", "PROGRAM Aux\nTicks := Ticks + 2;\nEND_PROGRAM\n");
    std::string dump;
    ASSERT_TRUE(BuildAll(&dump)) << dump;
    const std::vector<char> auxFile = ReadAll(res1 + "/Resource1_Pou_AUX.xws");
    const std::vector<uint8_t> aux(auxFile.begin(), auxFile.end());
    const std::vector<uint8_t> update = sim_image_test::UpdateModule(added, 99, 0, 1);

    ASSERT_EQ(target.ModifyClean(1), SIM_STATUS_OK);
    ASSERT_EQ(target.ModifyChecksumAdd(1, 0xCAFE), SIM_STATUS_OK);
    uint16_t pou = 0, modification = 0;
    uint32_t size = 0;
    ASSERT_EQ(target.ModifyNewDelta(1, 1, static_cast<uint32_t>(aux.size()), pou, size), SIM_STATUS_OK);
    ASSERT_EQ(target.ModifyNewDelta(1, 4, static_cast<uint32_t>(update.size()), modification, size), SIM_STATUS_OK);
    for (const auto& [number, bytes] : {std::pair{pou, aux}, std::pair{modification, update}})
        for (size_t at = 0; at < bytes.size(); at += 64)
            ASSERT_EQ(target.ModifyDeltaPacket(1, number, static_cast<uint32_t>(at),
                                               std::span(bytes).subspan(at, std::min<size_t>(64, bytes.size() - at))),
                      SIM_STATUS_OK);

    const uint32_t periods = Va("PERIODS"), level = Va("LEVEL"), ticks = Va("TICKS");
    const int32_t periodsBefore = Dint(periods), levelBefore = Dint(level);
    ASSERT_GT(levelBefore, 0);
    ASSERT_EQ(target.ModifyAccept(1, 0), SIM_STATUS_OK);
    EXPECT_GE(Dint(periods), periodsBefore);
    EXPECT_GE(Dint(level), levelBefore);
    EXPECT_EQ(Dint(added), 99);
    EXPECT_EQ(State(), SIM_STATE_RUNNING);
    Sim_ResourceInfo info;
    ASSERT_EQ(target.ResourceInfo(1, 1, info), SIM_STATUS_OK);
    EXPECT_EQ(info.values[Sim_ResourceInfo::kResourceChecksum], 0xCAFEu);
    // The rebuilt program counts by two.
    ASSERT_EQ(target.Control(1, Sim_EControl::Stop, 0), SIM_STATUS_OK);
    const int32_t ticksStopped = Dint(ticks);
    // Counted from before the write: the one cycle may end before the
    // write returns.
    const uint64_t before = target.Resource(1)->CycleCount();
    ASSERT_TRUE(target.WriteVariables(1, {{{sim_sysva::CCEXEC, 1, 1}, {1}}}) == SIM_STATUS_OK);
    ASSERT_TRUE(target.Resource(1)->WaitCyclesSince(before, 1, 5s));
    EXPECT_EQ(Dint(ticks), ticksStopped + 2);
}

}  // namespace sim_road_test
