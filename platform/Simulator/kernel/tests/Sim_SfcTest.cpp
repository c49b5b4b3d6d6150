// SFC programs in the simulator: a chart built by the build library, loaded
// from the workbench's load files and run cycle by cycle: the token goes
// from step to step as the transitions become true, the actions run with
// their qualifiers, the steps' activity and time are kept in memory.
#include <chrono>
#include <thread>

#include "platform/Simulator/kernel/Sim_ImageCode.h"
#include "platform/Simulator/kernel/Sim_Sfc.h"
#include "platform/Simulator/kernel/Sim_TargetSymbols.h"
#include "platform/Simulator/kernel/tests/Sim_BuiltProject.h"

namespace sim_sfc_test {

using namespace sim_built;
using namespace std::chrono_literals;

constexpr int32_t kSfc = 1;
constexpr uint8_t kBoolCode = 1, kDintCode = 3, kTimeCode = 4;

std::string Block(const std::string& code) { return "#info= ST\n" + code + "#end_info\n"; }

class SimSfcTest : public BuiltProjectTest {
protected:
    // Resource2 (number 2) gets the SFC program Seq after its cyclic
    // program Watch:
    //   S1 (initial) N: A := A + 1             T1: A > 3          -> S2
    //   S2 P1: A := 0; Entered += 1  N: B += 1; Elapsed := S2.T
    //      P0: Left += 1                       T2: S2.X AND B >= Limit -> S1
    void AddSequence() {
        const int32_t seq = project.AddPou(resource2, "Seq", kProgram, kSfc, 2);
        for (const char* name : {"A", "B", "Entered", "Left", "Limit"})
            project.AddVariable(name, seq, kLocal, kDint, kInternal);
        project.AddVariable("Elapsed", seq, kLocal, kTime, kInternal);
        Source(res2, "SEQ",
               "PROGRAM Seq\n"
               "TRANSITION __GT0\nFROM\nTO S1:\nEND_TRANSITION\n"
               "INITIAL_STEP S1 :\nA1 ( N );\nEND_STEP\n"
               "STEP S2 :\nA2 ( P1 );\nA3 ( N );\nA4 ( P0 );\nEND_STEP\n"
               "ACTION A1 :\n" + Block("A := A + 1;\n") + "END_ACTION\n"
               "ACTION A2 :\n" + Block("A := 0;\nEntered := Entered + 1;\n") + "END_ACTION\n"
               "ACTION A3 :\n" + Block("B := B + 1;\nElapsed := S2.T;\n") + "END_ACTION\n"
               "ACTION A4 :\n" + Block("Left := Left + 1;\n") + "END_ACTION\n"
               "TRANSITION T1\nFROM S1\nTO S2 :\n" + Block("A > 3\n") + "END_TRANSITION\n"
               "TRANSITION T2\nFROM S2\nTO S1 :\n" + Block("S2.X AND B >= Limit\n") + "END_TRANSITION\n"
               "END_PROGRAM\n");
    }

    void Load() {
        std::string dump;
        ASSERT_TRUE(BuildAll(&dump)) << dump;
        PrepareLoadFiles(res2, "Resource2", 2);
        const auto bytes = ReadAll(Sim_FindTargetSymbols(project_, "Resource2"));
        symbols = Sim_ReadTargetSymbols(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        target.AddResource(2);
        ASSERT_EQ(target.LoadFiles(project_, 2), SIM_STATUS_OK);
        // Cycle to cycle: a cycle runs each time one is asked for.
        ASSERT_EQ(target.Control(2, Sim_EControl::Stop, 0), SIM_STATUS_OK);
    }

    uint32_t Va(const std::string& name) const {
        for (const auto& [va, v] : symbols.variables)
            if (v.name == name) return va;
        ADD_FAILURE() << name << " is not in the symbols file";
        return 0;
    }
    int32_t Read(const std::string& name, uint8_t type = kDintCode, uint32_t offset = 0) {
        std::vector<std::vector<uint8_t>> values;
        EXPECT_EQ(target.ReadVariables(2, {{Va(name) + offset, type, 1}}, values), SIM_STATUS_OK);
        int32_t v = 0;
        if (values.size() == 1 && !values[0].empty() && values[0].size() <= 4)
            std::memcpy(&v, values[0].data(), values[0].size());
        return v;
    }
    void Write(uint32_t va, uint8_t type, int32_t v) {
        std::vector<uint8_t> bytes(type == kBoolCode ? 1 : 4);
        std::memcpy(bytes.data(), &v, bytes.size());
        ASSERT_EQ(target.WriteVariables(2, {{{va, type, 1}, bytes}}), SIM_STATUS_OK);
    }
    // Runs one cycle and waits for its end.
    void Cycle() {
        const int32_t count = ReadSys(sim_sysva::SCANCNT);
        Write(sim_sysva::CCEXEC, kBoolCode, 1);
        for (int i = 0; i < 500 && ReadSys(sim_sysva::SCANCNT) == count; ++i) std::this_thread::sleep_for(2ms);
        ASSERT_NE(ReadSys(sim_sysva::SCANCNT), count) << "no cycle ran";
    }
    int32_t ReadSys(uint32_t va) {
        std::vector<std::vector<uint8_t>> values;
        EXPECT_EQ(target.ReadVariables(2, {{va, kDintCode, 1}}, values), SIM_STATUS_OK);
        int32_t v = 0;
        if (values.size() == 1 && values[0].size() == 4) std::memcpy(&v, values[0].data(), 4);
        return v;
    }
    // The activity of the steps S1 and S2 as "10", "01"...
    std::string Token() {
        return std::to_string(Read("S1", kBoolCode, SIM_SFC_STEP_X)) + std::to_string(Read("S2", kBoolCode, SIM_SFC_STEP_X));
    }

    Sim_TargetSymbols symbols;
    Sim_CTarget target{Sim_MakeImageCodeBuilder(project_), project_ + "/Simulator"};
};

TEST_F(SimSfcTest, TokenMovesAsTheTransitionsBecomeTrue) {
    AddSequence();
    ASSERT_NO_FATAL_FAILURE(Load());
    Write(Va("LIMIT"), kDintCode, 2);
    // The initial step is active from the first cycle and its N action runs
    // each cycle; T1 is evaluated before the actions of the cycle.
    struct Expected {
        const char* token;
        int32_t a, b, entered, left;
    };
    const Expected cycles[] = {
        {"10", 1, 0, 0, 0}, {"10", 2, 0, 0, 0}, {"10", 3, 0, 0, 0}, {"10", 4, 0, 0, 0},
        // T1 true: S2 reached (P1 then N).
        {"01", 0, 1, 1, 0},
        {"01", 0, 2, 1, 0},
        // T2 true: S2 left (P0), S1 reached.
        {"10", 1, 2, 1, 1},
        {"10", 2, 2, 1, 1},
    };
    for (size_t i = 0; i < std::size(cycles); ++i) {
        ASSERT_NO_FATAL_FAILURE(Cycle());
        const Expected& e = cycles[i];
        EXPECT_EQ(Token(), e.token) << "cycle " << i + 1;
        EXPECT_EQ(Read("A"), e.a) << "cycle " << i + 1;
        EXPECT_EQ(Read("B"), e.b) << "cycle " << i + 1;
        EXPECT_EQ(Read("ENTERED"), e.entered) << "cycle " << i + 1;
        EXPECT_EQ(Read("LEFT"), e.left) << "cycle " << i + 1;
    }
    // The cyclic program before the SFC ran every cycle.
    EXPECT_EQ(Read("N"), static_cast<int32_t>(std::size(cycles)));
}

TEST_F(SimSfcTest, StepTimeGrowsWhileTheStepIsActive) {
    AddSequence();
    ASSERT_NO_FATAL_FAILURE(Load());
    Write(Va("LIMIT"), kDintCode, 1000);
    for (int i = 0; i < 5; ++i) ASSERT_NO_FATAL_FAILURE(Cycle());
    ASSERT_EQ(Token(), "01");
    EXPECT_EQ(Read("S2", kTimeCode, SIM_SFC_STEP_T), 0);
    std::this_thread::sleep_for(40ms);
    ASSERT_NO_FATAL_FAILURE(Cycle());
    const int32_t t = Read("S2", kTimeCode, SIM_SFC_STEP_T);
    EXPECT_GE(t, 40);
    EXPECT_LT(t, 5000);
    // The action reads the time of its step.
    EXPECT_EQ(Read("ELAPSED", kTimeCode), t);
}

}  // namespace sim_sfc_test
