// SFC programs in the simulator: a chart built by the build library, loaded
// from the workbench's load files and run cycle by cycle: the token goes
// from step to step as the transitions become true, the actions run with
// their qualifiers, the steps' activity and time are kept in memory.
#include <chrono>
#include <thread>

#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_Sfc.h"
#include "simulator/kernel/Sim_TargetSymbols.h"
#include "simulator/kernel/tests/Sim_CyclingProject.h"

namespace sim_sfc_test {

using namespace sim_built;
using namespace std::chrono_literals;

constexpr int32_t kSfc = 1;

std::string Block(const std::string& code) { return "#info= ST\n" + code + "#end_info\n"; }

class SimSfcTest : public CyclingProjectTest {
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

    // A second SFC program, Side: U1 (initial) -> TU1 -> U2 -> TU2 -> U1, its
    // transitions never true by their own code.
    void AddSide() {
        const int32_t sub = project.AddPou(resource2, "Side", kProgram, kSfc, 3);
        project.AddVariable("C", sub, kLocal, kDint, kInternal);
        Source(res2, "SIDE",
               "PROGRAM Side\n"
               "TRANSITION __GT0\nFROM\nTO U1:\nEND_TRANSITION\n"
               "INITIAL_STEP U1 :\nC1 ( N );\nEND_STEP\n"
               "STEP U2 :\nC2 ( N );\nEND_STEP\n"
               "ACTION C1 :\n" + Block("C := C + 1;\n") + "END_ACTION\n"
               "ACTION C2 :\n" + Block("C := C - 1;\n") + "END_ACTION\n"
               "TRANSITION TU1\nFROM U1\nTO U2 :\n" + Block("C < 0\n") + "END_TRANSITION\n"
               "TRANSITION TU2\nFROM U2\nTO U1 :\n" + Block("C < 0\n") + "END_TRANSITION\n"
               "END_PROGRAM\n");
    }

    // The activity of the steps S1 and S2 as "10", "01"...
    std::string Token() {
        return std::to_string(Read("S1", kBoolCode, SIM_SFC_STEP_X)) + std::to_string(Read("S2", kBoolCode, SIM_SFC_STEP_X));
    }

    // The offset of a field of a type of the symbols file.
    uint32_t Field(const char* type, const std::string& name) {
        const auto t = symbols.types.find(type);
        if (t != symbols.types.end())
            for (const auto& [n, offset] : t->second.fields)
                if (n == name) return offset;
        ADD_FAILURE() << type << "." << name;
        return 0;
    }
    // The program User calls the instance C1 of the block `block`.
    void AddCaller(int32_t block) {
        const int32_t user = project.AddPou(resource2, "User", kProgram, kSt, 4);
        project.AddVariable("C1", user, kLocal, block, kInternal, kInstance);
        Source(res2, "USER", "PROGRAM User\nC1();\nEND_PROGRAM\n");
    }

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

// A transition without a condition is always TRUE, as the flow-chart
// translation writes its first one: G1 (P1: Runs += 1) -> TG1 (no
// condition) -> G2 (N: Runs += 10) -> TG2 (Runs > 30) -> G1.
TEST_F(SimSfcTest, ATransitionWithoutAConditionIsAlwaysTrue) {
    const int32_t seq = project.AddPou(resource2, "Flow", kProgram, kSfc, 2);
    project.AddVariable("Runs", seq, kLocal, kDint, kInternal);
    Source(res2, "FLOW",
           "PROGRAM Flow\n"
           "TRANSITION __GT0\nFROM\nTO G1:\nEND_TRANSITION\n"
           "INITIAL_STEP G1 :\nB1 ( P1 );\nEND_STEP\n"
           "STEP G2 :\nB2 ( N );\nEND_STEP\n"
           "ACTION B1 :\n" + Block("Runs := Runs + 1;\n") + "END_ACTION\n"
           "ACTION B2 :\n" + Block("Runs := Runs + 10;\n") + "END_ACTION\n"
           "TRANSITION TG1\nFROM G1\nTO G2 :\nEND_TRANSITION\n"
           "TRANSITION TG2\nFROM G2\nTO G1 :\n" + Block("Runs > 30\n") + "END_TRANSITION\n"
           "END_PROGRAM\n");
    ASSERT_NO_FATAL_FAILURE(Load());
    auto token = [&] {
        return std::to_string(Read("G1", kBoolCode, SIM_SFC_STEP_X)) + std::to_string(Read("G2", kBoolCode, SIM_SFC_STEP_X));
    };
    // Cycle 1: G1 reached (P1: 1). Cycle 2: TG1 fires, G2 (N: 11). Cycles
    // 3, 4: 21, 31. Cycle 5: TG2 (31 > 30), G1 again (P1: 32). Cycle 6: G2 (42).
    const std::pair<const char*, int32_t> cycles[] = {{"10", 1}, {"01", 11}, {"01", 21}, {"01", 31}, {"10", 32}, {"01", 42}};
    for (size_t i = 0; i < std::size(cycles); ++i) {
        ASSERT_NO_FATAL_FAILURE(Cycle());
        EXPECT_EQ(token(), cycles[i].first) << "cycle " << i + 1;
        EXPECT_EQ(Read("RUNS"), cycles[i].second) << "cycle " << i + 1;
    }
}

// A debugger watches the breakpoint state of a step (1 on activation, 2 on
// deactivation) and of a transition (4) at the offset the build's symbols
// give the field "S" of their types; removing them all clears both.
TEST_F(SimSfcTest, BreakpointStatesAreKeptWhereTheSymbolsPlaceThem) {
    AddSequence();
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_EQ(Field("_STEP_TYPE", "S"), SIM_SFC_STEP_S);
    ASSERT_EQ(Field("_TRANSITION_TYPE", "S"), SIM_SFC_TRANSITION_S);
    Sim_CResource* resource = target.Resource(2);
    ASSERT_NE(resource, nullptr);
    auto state = [&](const char* name, uint32_t field) { return Read(name, kBoolCode, field); };
    ASSERT_TRUE(resource->SetSfcBreakpoint(Va("S2"), SIM_SFC_DEACTIVATION));
    ASSERT_TRUE(resource->SetSfcBreakpoint(Va("T1"), SIM_SFC_CLEARING));
    EXPECT_EQ(state("S2", SIM_SFC_STEP_S), 2);
    EXPECT_EQ(state("T1", SIM_SFC_TRANSITION_S), 4);
    EXPECT_EQ(state("S1", SIM_SFC_STEP_S), 0);
    resource->RemoveSfcBreakpoint(Va("S2"));
    ASSERT_TRUE(resource->SetSfcBreakpoint(Va("S1"), SIM_SFC_ACTIVATION));
    EXPECT_EQ(state("S2", SIM_SFC_STEP_S), 0);
    EXPECT_EQ(state("S1", SIM_SFC_STEP_S), 1);
    resource->RemoveSfcBreakpoint(0);
    EXPECT_EQ(state("S1", SIM_SFC_STEP_S), 0);
    EXPECT_EQ(state("T1", SIM_SFC_TRANSITION_S), 0);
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

TEST_F(SimSfcTest, BranchesTakeTheFirstTrueTransitionAndJoinWhenAllStepsAreActive) {
    // F0 -> TA (Go) -> FA, F0 -> TB (Go) -> FB: a choice, TA first.
    // FA -> TS -> (FC, FD): both reached; (FC, FD) -> TJ -> F0 once both are
    // active and Join is set; FB -> TX -> F0.
    const int32_t fork = project.AddPou(resource2, "Fork", kProgram, kSfc, 2);
    project.AddVariable("Go", fork, kLocal, kBool, kInternal);
    project.AddVariable("Join", fork, kLocal, kBool, kInternal);
    Source(res2, "FORK",
           "PROGRAM Fork\n"
           "TRANSITION __GT0\nFROM\nTO F0:\nEND_TRANSITION\n"
           "INITIAL_STEP F0 :\nEND_STEP\n"
           "STEP FA :\nEND_STEP\nSTEP FB :\nEND_STEP\nSTEP FC :\nEND_STEP\nSTEP FD :\nEND_STEP\n"
           "TRANSITION TA\nFROM F0\nTO FA :\n" + Block("Go\n") + "END_TRANSITION\n"
           "TRANSITION TB\nFROM F0\nTO FB :\n" + Block("Go\n") + "END_TRANSITION\n"
           "TRANSITION TS\nFROM FA\nTO (FC, FD) :\n" + Block("TRUE\n") + "END_TRANSITION\n"
           "TRANSITION TJ\nFROM (FC, FD)\nTO F0 :\n" + Block("Join\n") + "END_TRANSITION\n"
           "TRANSITION TX\nFROM FB\nTO F0 :\n" + Block("TRUE\n") + "END_TRANSITION\n"
           "END_PROGRAM\n");
    ASSERT_NO_FATAL_FAILURE(Load());
    auto token = [&] {
        std::string t;
        for (const char* step : {"F0", "FA", "FB", "FC", "FD"}) t += std::to_string(Read(step, kBoolCode, SIM_SFC_STEP_X));
        return t;
    };
    ASSERT_NO_FATAL_FAILURE(Cycle());
    EXPECT_EQ(token(), "10000");
    Write(Va("GO"), kBoolCode, 1);
    ASSERT_NO_FATAL_FAILURE(Cycle());
    EXPECT_EQ(token(), "01000");
    ASSERT_NO_FATAL_FAILURE(Cycle());
    EXPECT_EQ(token(), "00011");
    ASSERT_NO_FATAL_FAILURE(Cycle());
    EXPECT_EQ(token(), "00011");
    Write(Va("JOIN"), kBoolCode, 1);
    ASSERT_NO_FATAL_FAILURE(Cycle());
    EXPECT_EQ(token(), "10000");
}

// A child chart started and killed by its father's step: the child's name
// as an N action of the step starts it when the step is reached and kills it
// when the step is left.
TEST_F(SimSfcTest, FatherStartsAndKillsItsChild) {
    const int32_t boss = project.AddPou(resource2, "Boss", kProgram, kSfc, 2);
    project.AddVariable("Go", boss, kLocal, kBool, kInternal);
    Source(res2, "BOSS",
           "PROGRAM Boss\n"
           "TRANSITION __GT0\nFROM\nTO B1:\nEND_TRANSITION\n"
           "INITIAL_STEP B1 :\nEND_STEP\n"
           "STEP B2 :\nKid ( N );\nEND_STEP\n"
           "ACTION Kid :\n#info= SFC\n#end_info\nEND_ACTION\n"
           "TRANSITION TB1\nFROM B1\nTO B2 :\n" + Block("Go\n") + "END_TRANSITION\n"
           "TRANSITION TB2\nFROM B2\nTO B1 :\n" + Block("NOT Go\n") + "END_TRANSITION\n"
           "END_PROGRAM\n");
    const int32_t kid = project.AddPou(resource2, "Kid", kProgram, kSfc, 3, boss);
    project.AddVariable("K", kid, kLocal, kDint, kInternal);
    Source(res2, "KID",
           "PROGRAM Kid\n"
           "TRANSITION __GT0\nFROM\nTO K1:\nEND_TRANSITION\n"
           "INITIAL_STEP K1 :\nC1 ( N );\nEND_STEP\n"
           "STEP K2 :\nEND_STEP\n"
           "ACTION C1 :\n" + Block("K := K + 1;\n") + "END_ACTION\n"
           "TRANSITION TK1\nFROM K1\nTO K2 :\n" + Block("K >= 2\n") + "END_TRANSITION\n"
           "TRANSITION TK2\nFROM K2\nTO K1 :\n" + Block("K < 0\n") + "END_TRANSITION\n"
           "END_PROGRAM\n");
    ASSERT_NO_FATAL_FAILURE(Load());
    auto kidToken = [&] {
        return std::to_string(Read("K1", kBoolCode, SIM_SFC_STEP_X)) + std::to_string(Read("K2", kBoolCode, SIM_SFC_STEP_X));
    };
    for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(Cycle());
    EXPECT_EQ(kidToken(), "00");  // not started
    EXPECT_EQ(Read("K"), 0);
    Write(Va("GO"), kBoolCode, 1);
    std::vector<std::string> tokens;
    std::vector<int32_t> counts;
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(Cycle());
        tokens.push_back(kidToken());
        counts.push_back(Read("K"));
    }
    // B2 reached in the first cycle starts the child; it runs K1's action
    // until its transition clears, then rests in K2.
    EXPECT_EQ(Read("B2", kBoolCode, SIM_SFC_STEP_X), 1);
    EXPECT_EQ(counts.back(), 2);
    EXPECT_EQ(tokens.back(), "01");
    Write(Va("GO"), kBoolCode, 0);
    for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(Cycle());
    EXPECT_EQ(Read("B1", kBoolCode, SIM_SFC_STEP_X), 1);
    EXPECT_EQ(kidToken(), "00");  // killed as B2 was left
    EXPECT_EQ(Read("K"), 2);
}

// An SFC function block: each instance has a chart of its own in its data,
// one evolution per call.
TEST_F(SimSfcTest, EachInstanceOfAnSfcBlockEvolvesAtItsCalls) {
    const int32_t chart = project.AddPou(resource2, "Chart", kBlock, kSfc, 2);
    project.AddParameter(chart, "K", kDint, 4, 1);
    Source(res2, "CHART",
           "FUNCTION_BLOCK Chart\n"
           "TRANSITION __GT0\nFROM\nTO K1:\nEND_TRANSITION\n"
           "INITIAL_STEP K1 :\nC1 ( N );\nEND_STEP\n"
           "STEP K2 :\nEND_STEP\n"
           "ACTION C1 :\n" + Block("K := K + 1;\n") + "END_ACTION\n"
           "TRANSITION TK1\nFROM K1\nTO K2 :\n" + Block("K >= 2 AND K1.X\n") + "END_TRANSITION\n"
           "TRANSITION TK2\nFROM K2\nTO K1 :\n" + Block("K < 0 AND K2.T > T#1s\n") + "END_TRANSITION\n"
           "END_FUNCTION_BLOCK\n");
    const int32_t user = project.AddPou(resource2, "User", kProgram, kSt, 3);
    project.AddVariable("C1", user, kLocal, chart, kInternal, kInstance);
    project.AddVariable("C2", user, kLocal, chart, kInternal, kInstance);
    project.AddVariable("Go", user, kLocal, kBool, kInternal);
    Source(res2, "USER", "PROGRAM User\nC1();\nIF Go THEN\n  C2();\nEND_IF;\nEND_PROGRAM\n");
    ASSERT_NO_FATAL_FAILURE(Load());
    auto field = [&](const std::string& name) { return Field("CHART", name); };
    // K, then the activity of K1 and K2, of an instance.
    auto state = [&](const char* instance) {
        return std::to_string(Read(instance, kDintCode, field("K"))) + ":" +
               std::to_string(Read(instance, kBoolCode, field("__K1") + SIM_SFC_STEP_X)) +
               std::to_string(Read(instance, kBoolCode, field("__K2") + SIM_SFC_STEP_X));
    };
    // The initial step reached at the first call, its N action run at each
    // call until the transition clears.
    std::vector<std::string> c1;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NO_FATAL_FAILURE(Cycle());
        c1.push_back(state("C1"));
    }
    EXPECT_EQ(c1, (std::vector<std::string>{"1:10", "2:10", "2:01"}));
    EXPECT_EQ(state("C2"), "0:00");  // never called
    Write(Va("GO"), kBoolCode, 1);
    std::this_thread::sleep_for(30ms);
    ASSERT_NO_FATAL_FAILURE(Cycle());
    EXPECT_EQ(state("C2"), "1:10");
    EXPECT_EQ(state("C1"), "2:01");
    // Its step's time grows between its calls.
    EXPECT_GE(Read("C1", kTimeCode, field("__K2") + SIM_SFC_STEP_T), 30);
}

// The child of an SFC block: a chart in its father's instance, started and
// killed by the father's step, its status read by the father.
TEST_F(SimSfcTest, TheChildOfAnSfcBlockFollowsItsFathersControls) {
    const int32_t chart = project.AddPou(resource2, "Chart", kBlock, kSfc, 2);
    project.AddParameter(chart, "K", kDint, 4, 1);
    project.AddParameter(chart, "Back", kBool, 4, 2);
    Source(res2, "CHART",
           "FUNCTION_BLOCK Chart\n"
           "TRANSITION __GT0\nFROM\nTO K1:\nEND_TRANSITION\n"
           "INITIAL_STEP K1 :\nC1 ( N );\nEND_STEP\n"
           "STEP K2 :\nInner ( N );\nEND_STEP\n"
           "ACTION C1 :\n" + Block("K := K + 1;\n") + "END_ACTION\n"
           "ACTION Inner :\n#info= SFC\n#end_info\nEND_ACTION\n"
           "TRANSITION TK1\nFROM K1\nTO K2 :\n" + Block("K >= 2\n") + "END_TRANSITION\n"
           "TRANSITION TK2\nFROM K2\nTO K1 :\n" + Block("Back AND GSTATUS(Inner) = 1\n") + "END_TRANSITION\n"
           "END_FUNCTION_BLOCK\n");
    const int32_t inner = project.AddPou(resource2, "Inner", kBlock, kSfc, 3, chart);
    project.AddParameter(inner, "J", kDint, 4, 1);
    Source(res2, "INNER",
           "FUNCTION_BLOCK Inner\n"
           "TRANSITION __GT0\nFROM\nTO J1:\nEND_TRANSITION\n"
           "INITIAL_STEP J1 :\nD1 ( N );\nEND_STEP\n"
           "ACTION D1 :\n" + Block("J := J + 1;\n") + "END_ACTION\n"
           "TRANSITION TJ1\nFROM J1\nTO J1 :\n" + Block("J < 0\n") + "END_TRANSITION\n"
           "END_FUNCTION_BLOCK\n");
    AddCaller(chart);
    ASSERT_NO_FATAL_FAILURE(Load());
    const uint32_t child = Field("CHART", "__INNER");
    // K, K2's activity, then J and J1's activity.
    auto state = [&] {
        return std::to_string(Read("C1", kDintCode, Field("CHART", "K"))) +
               std::to_string(Read("C1", kBoolCode, Field("CHART", "__K2"))) + ":" +
               std::to_string(Read("C1", kDintCode, child + Field("INNER", "J"))) +
               std::to_string(Read("C1", kBoolCode, child + Field("INNER", "__J1")));
    };
    std::vector<std::string> states;
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(Cycle());
        states.push_back(state());
    }
    // K2 reached at the third call starts the child, which runs from then on.
    EXPECT_EQ(states, (std::vector<std::string>{"10:00", "20:00", "21:11", "21:21"}));
    Write(Va("C1") + Field("CHART", "BACK"), kBoolCode, 1);
    ASSERT_NO_FATAL_FAILURE(Cycle());
    // Left while the child was active: the child killed.
    EXPECT_EQ(state(), "30:20");
}

// A child of an SFC block started at a given step with a value for its
// input, from the father's code.
TEST_F(SimSfcTest, AChildOfAnSfcBlockStartsAtAStepWithItsInputs) {
    const int32_t chart = project.AddPou(resource2, "Chart", kBlock, kSfc, 2);
    project.AddParameter(chart, "Back", kBool, 4, 1);
    Source(res2, "CHART",
           "FUNCTION_BLOCK Chart\n"
           "TRANSITION __GT0\nFROM\nTO K1:\nEND_TRANSITION\n"
           "INITIAL_STEP K1 :\nA1 ( P1 );\nEND_STEP\n"
           "ACTION A1 :\n" + Block("GSTART(Inner, J2, 7);\n") + "END_ACTION\n"
           "TRANSITION TK1\nFROM K1\nTO K1 :\n" + Block("Back\n") + "END_TRANSITION\n"
           "END_FUNCTION_BLOCK\n");
    const int32_t inner = project.AddPou(resource2, "Inner", kBlock, kSfc, 3, chart);
    project.AddParameter(inner, "Start", kDint, kParameterInput, 1);
    project.AddParameter(inner, "J", kDint, 4, 2);
    Source(res2, "INNER",
           "FUNCTION_BLOCK Inner\n"
           "TRANSITION __GT0\nFROM\nTO J1:\nEND_TRANSITION\n"
           "INITIAL_STEP J1 :\nEND_STEP\n"
           "STEP J2 :\nD2 ( N );\nEND_STEP\n"
           "ACTION D2 :\n" + Block("J := J + Start;\n") + "END_ACTION\n"
           "TRANSITION TJ1\nFROM J1\nTO J2 :\n" + Block("J < 0\n") + "END_TRANSITION\n"
           "TRANSITION TJ2\nFROM J2\nTO J1 :\n" + Block("J < 0\n") + "END_TRANSITION\n"
           "END_FUNCTION_BLOCK\n");
    AddCaller(chart);
    ASSERT_NO_FATAL_FAILURE(Load());
    const uint32_t child = Field("CHART", "__INNER");
    auto state = [&] {
        return std::to_string(Read("C1", kDintCode, child + Field("INNER", "START"))) + ":" +
               std::to_string(Read("C1", kDintCode, child + Field("INNER", "J"))) + ":" +
               std::to_string(Read("C1", kBoolCode, child + Field("INNER", "__J1"))) +
               std::to_string(Read("C1", kBoolCode, child + Field("INNER", "__J2")));
    };
    ASSERT_NO_FATAL_FAILURE(Cycle());
    EXPECT_EQ(state(), "7:7:01");
    ASSERT_NO_FATAL_FAILURE(Cycle());
    EXPECT_EQ(state(), "7:14:01");
}

// The engine alone over a memory of its own: the blocks it runs are only
// recorded, the transitions are true when the test sets them.
class RecordingHost : public Sim_ISfcHost {
public:
    uint8_t* SfcBytes(uint32_t va, uint32_t size) override {
        return va + size <= memory.size() ? memory.data() + va : nullptr;
    }
    Sim_VmStatus RunSfcBlock(const Sim_CPouCode& pou, const Sim_CodeBlock& block, uint32_t elementVa,
                             bool transition, uint32_t) override {
        if (!transition) ran.push_back({pou.GetPouNumber(), block.kind, elementVa});
        return Sim_VmStatus::Ok;
    }
    bool Fatal(Sim_VmStatus) const override { return false; }

    struct Ran {
        uint32_t pou;
        Sim_BlockKind kind;
        uint32_t step;
        bool operator==(const Ran&) const = default;
    };
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x10000);
    std::vector<Ran> ran;
};

// The debugger's SFC breakpoints halt the cycle at a step's activation; a
// forced clearing clears a transition whose condition stays false.
TEST_F(SimSfcTest, SfcBreakpointsAndForcedClearing) {
    AddSequence();
    AddSide();
    ASSERT_NO_FATAL_FAILURE(Load());
    Write(Va("LIMIT"), kDintCode, 2);
    ASSERT_EQ(target.SfcBreakpoint(2, Sim_ESfcBreakpoint::Set, Va("S2"), 9), SIM_STATUS_MALFORMED);
    ASSERT_EQ(target.SfcBreakpoint(2, Sim_ESfcBreakpoint::Set, Va("S2"), SIM_SFC_ACTIVATION), SIM_STATUS_OK);
    for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(Cycle());
    EXPECT_EQ(Token(), "10");
    // The fifth cycle clears T1 and halts as S2 becomes active.
    Write(sim_sysva::CCEXEC, kBoolCode, 1);
    ASSERT_TRUE(target.Resource(2)->WaitState(SIM_RES_HALTED, 5s));
    EXPECT_EQ(Token(), "01");
    EXPECT_EQ(Read("ENTERED"), 0);  // its P1 action has not run yet
    Sim_CallStack stack;
    ASSERT_EQ(target.CallStack(2, 0, 4, stack), SIM_STATUS_OK);
    ASSERT_FALSE(stack.entries.empty());
    EXPECT_EQ(stack.entries[0].values[0], Va("S2"));
    ASSERT_EQ(target.SfcBreakpoint(2, Sim_ESfcBreakpoint::Remove, 0, 0), SIM_STATUS_OK);
    const int32_t scans = ReadSys(sim_sysva::SCANCNT);
    ASSERT_EQ(target.DebugExecute(2, SIM_DBG_CONTINUE), SIM_STATUS_OK);
    for (int i = 0; i < 500 && ReadSys(sim_sysva::SCANCNT) == scans; ++i) std::this_thread::sleep_for(2ms);
    EXPECT_EQ(Read("ENTERED"), 1);  // the cycle went on to its end

    // Side's transitions never clear by themselves.
    EXPECT_EQ(Read("U1", kBoolCode, SIM_SFC_STEP_X), 1);
    ASSERT_EQ(target.SfcBreakpoint(2, Sim_ESfcBreakpoint::ForceClearing, Va("TU1"), 0), SIM_STATUS_OK);
    ASSERT_NO_FATAL_FAILURE(Cycle());
    EXPECT_EQ(Read("U1", kBoolCode, SIM_SFC_STEP_X), 0);
    EXPECT_EQ(Read("U2", kBoolCode, SIM_SFC_STEP_X), 1);
    ASSERT_NO_FATAL_FAILURE(Cycle());
    EXPECT_EQ(Read("U2", kBoolCode, SIM_SFC_STEP_X), 1);  // cleared once only
}

TEST_F(SimSfcTest, ChildChartFollowsItsControls) {
    AddSequence();
    AddSide();
    ASSERT_NO_FATAL_FAILURE(Load());
    // Both programs run as SFC programs of the resource.
    for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(Cycle());
    EXPECT_EQ(Read("C"), 2);
    EXPECT_EQ(Read("A"), 2);

    // The engine alone, Side taken as a child of Seq.
    Sim_CPouCode seq, sub;
    const auto seqBytes = ReadAll(res2 + "/Resource2_Pou_SEQ.xws");
    ASSERT_EQ(seq.Decode(std::vector<uint8_t>(seqBytes.begin(), seqBytes.end())), Sim_CodeStatus::Ok);
    const auto subBytes = ReadAll(res2 + "/Resource2_Pou_SIDE.xws");
    ASSERT_EQ(sub.Decode(std::vector<uint8_t>(subBytes.begin(), subBytes.end())), Sim_CodeStatus::Ok);
    const uint32_t seqPou = seq.GetPouNumber(), subPou = sub.GetPouNumber();
    Sim_CSfcEngine engine(true);
    ASSERT_TRUE(engine.AddChart(seqPou, 0, true, seq));
    ASSERT_TRUE(engine.AddChart(subPou, 1, false, sub));
    RecordingHost host;
    const uint32_t u1 = Va("U1"), u2 = Va("U2"), tu1 = Va("TU1"), tu2 = Va("TU2");
    auto status = [&] {
        int32_t s = -1;
        EXPECT_TRUE(engine.Status(subPou, s));
        return s;
    };
    auto subToken = [&] {
        return std::to_string(host.memory[u1 + SIM_SFC_STEP_X]) + std::to_string(host.memory[u2 + SIM_SFC_STEP_X]);
    };
    auto cycle = [&](uint32_t now) {
        host.ran.clear();
        ASSERT_EQ(engine.RunCycle(host, now), Sim_VmStatus::Ok);
    };
    using Ran = RecordingHost::Ran;

    // A child waits for its start; the program starts by itself.
    ASSERT_NO_FATAL_FAILURE(cycle(0));
    EXPECT_EQ(status(), SIM_SFC_INACTIVE);
    EXPECT_EQ(subToken(), "00");
    EXPECT_EQ(host.memory[Va("S1") + SIM_SFC_STEP_X], 1);
    EXPECT_EQ(host.ran, (std::vector<Ran>{{seqPou, Sim_BlockKind::StepN, Va("S1")}}));

    ASSERT_EQ(engine.Control(187, subPou), Sim_VmStatus::Ok);  // GSTART
    EXPECT_EQ(status(), SIM_SFC_ACTIVE);
    ASSERT_NO_FATAL_FAILURE(cycle(10));
    EXPECT_EQ(subToken(), "10");
    EXPECT_EQ(host.ran.back(), (Ran{subPou, Sim_BlockKind::StepN, u1}));
    host.memory[tu1] = 1;
    ASSERT_NO_FATAL_FAILURE(cycle(20));
    EXPECT_EQ(subToken(), "01");

    // Frozen: no evolution, no action, the token stays.
    ASSERT_EQ(engine.Control(188, subPou), Sim_VmStatus::Ok);  // GFREEZE
    EXPECT_EQ(status(), SIM_SFC_FROZEN);
    host.memory[tu2] = 1;
    ASSERT_NO_FATAL_FAILURE(cycle(30));
    EXPECT_EQ(subToken(), "01");
    EXPECT_EQ(host.ran, (std::vector<Ran>{{seqPou, Sim_BlockKind::StepN, Va("S1")}}));
    // Restarted from where it was; the step time stood still while frozen.
    ASSERT_EQ(engine.Control(190, subPou), Sim_VmStatus::Ok);  // GRST
    EXPECT_EQ(status(), SIM_SFC_ACTIVE);
    ASSERT_NO_FATAL_FAILURE(cycle(45));
    EXPECT_EQ(subToken(), "10");
    EXPECT_EQ(host.memory[u2 + SIM_SFC_STEP_T + 3], 15);  // TIME, big endian: active from 30 to 45

    // Killed: every step cleared (at the next cycle when killed outside one).
    ASSERT_EQ(engine.Control(189, subPou), Sim_VmStatus::Ok);  // GKILL
    EXPECT_EQ(status(), SIM_SFC_INACTIVE);
    ASSERT_NO_FATAL_FAILURE(cycle(50));
    EXPECT_EQ(subToken(), "00");
    EXPECT_EQ(host.ran, (std::vector<Ran>{{seqPou, Sim_BlockKind::StepN, Va("S1")}}));

    // A new engine over the same memory (an on-line change) goes on from the
    // steps the memory has active: Seq from S2, the child, active there, too.
    host.memory[Va("S1") + SIM_SFC_STEP_X] = 0;
    host.memory[Va("S2") + SIM_SFC_STEP_X] = 1;
    host.memory[u2 + SIM_SFC_STEP_X] = 1;
    host.memory[tu2] = 0;
    Sim_CSfcEngine changed(true);
    ASSERT_TRUE(changed.AddChart(seqPou, 0, true, seq));
    ASSERT_TRUE(changed.AddChart(subPou, 1, false, sub));
    host.ran.clear();
    ASSERT_EQ(changed.RunCycle(host, 60), Sim_VmStatus::Ok);
    EXPECT_EQ(host.memory[Va("S1") + SIM_SFC_STEP_X], 0);
    EXPECT_EQ(subToken(), "01");
    int32_t adopted = -1;
    EXPECT_TRUE(changed.Status(subPou, adopted));
    EXPECT_EQ(adopted, SIM_SFC_ACTIVE);
    EXPECT_EQ(host.ran, (std::vector<Ran>{{seqPou, Sim_BlockKind::StepN, Va("S2")}, {subPou, Sim_BlockKind::StepN, u2}}));

    // Only children are controlled.
    EXPECT_EQ(engine.Control(187, seqPou), Sim_VmStatus::BadParameter);
    EXPECT_EQ(engine.Control(187, 999), Sim_VmStatus::BadParameter);
    int32_t unused = 0;
    EXPECT_FALSE(engine.Status(999, unused));
}

}  // namespace sim_sfc_test
