// Calls of the project's functions through the real build and the
// simulator: the result reaches the call's result variable, the caller's
// values (its inputs, the constants it shares) stay as they are.
#include "simulator/kernel/tests/Sim_CyclingProject.h"

namespace sim_calls_road_test {

using namespace sim_built;

constexpr int32_t kFunction = 2, kIl = 3, kReal = 4;

class SimCallsRoadTest : public CyclingProjectTest {
protected:
    // A function of Resource2 with its DINT inputs and its result; its
    // body in `language`.
    void AddFunction(const std::string& name, int32_t result, const std::vector<std::string>& inputs,
                     const std::string& body, int32_t order, int32_t language = kSt) {
        const int32_t f = project.AddPou(resource2, name, kFunction, language, order, 0, "", 0, 4, result);
        int32_t n = 1;
        for (const std::string& input : inputs) project.AddParameter(f, input, kDint, kParameterInput, n++);
        project.AddParameter(f, name, result, kParameterOutput, n);
        std::string file = name;
        for (char& c : file) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::ofstream(res2 + "/" + file + ".stf", std::ios::binary)
            << "FUNCTION " << name << "\n" << body << "END_FUNCTION\n";
    }
};

TEST_F(SimCallsRoadTest, AFunctionReturnsItsResultAndLeavesTheCallersValuesAlone) {
    AddFunction("Sq", kDint, {"x"}, "Sq := x * x;\n", 2);
    AddFunction("Quad", kDint, {"y"}, "Quad := Sq(Sq(y));\n", 3);
    AddFunction("IsBig", kBool, {"v"}, "IsBig := v > 1;\n", 4);
    const int32_t caller = project.AddPou(resource2, "Caller", kProgram, kSt, 5);
    for (const char* name : {"Cnt", "R", "K", "Q", "Z"}) project.AddVariable(name, caller, kLocal, kDint, kInternal);
    project.AddVariable("Big", caller, kLocal, kBool, kInternal);
    Source(res2, "CALLER",
           "PROGRAM Caller\nCnt := Cnt + 1;\nR := Sq(3);\nK := 3;\nQ := Sq(Cnt) + Sq(2);\n"
           "Z := Quad(2);\nBig := IsBig(Cnt);\nEND_PROGRAM\n");
    ASSERT_NO_FATAL_FAILURE(Load());
    // Cycle 1: Cnt 1, Sq(3) = 9, the constant 3 still 3, 1 + 4, (2 * 2)^2,
    // 1 > 1 FALSE. Cycle 2: Cnt 2, 4 + 4, 2 > 1 TRUE.
    struct Expected {
        int32_t cnt, q, big;
    };
    for (const Expected& e : {Expected{1, 5, 0}, Expected{2, 8, 1}}) {
        ASSERT_NO_FATAL_FAILURE(Cycle());
        EXPECT_EQ(Read("CNT"), e.cnt);
        EXPECT_EQ(Read("R"), 9) << "cycle " << e.cnt;
        EXPECT_EQ(Read("K"), 3) << "cycle " << e.cnt;
        EXPECT_EQ(Read("Q"), e.q) << "cycle " << e.cnt;
        EXPECT_EQ(Read("Z"), 16) << "cycle " << e.cnt;
        EXPECT_EQ(Read("BIG", kBoolCode), e.big) << "cycle " << e.cnt;
    }
}

// Each call of a function starts with its result at the type's initial
// value: a call that does not assign it gives 0, not the previous call's.
TEST_F(SimCallsRoadTest, AResultNotAssignedByACallIsTheInitialValue) {
    AddFunction("Pos", kDint, {"v"}, "IF v > 0 THEN Pos := v; END_IF;\n", 2);
    AddFunction("Half", kReal, {"w"}, "IF w > 0 THEN Half := 0.5; END_IF;\n", 3);
    const int32_t caller = project.AddPou(resource2, "Caller", kProgram, kSt, 4);
    for (const char* name : {"A", "B"}) project.AddVariable(name, caller, kLocal, kDint, kInternal);
    for (const char* name : {"X", "Y"}) project.AddVariable(name, caller, kLocal, kReal, kInternal);
    Source(res2, "CALLER", "PROGRAM Caller\nA := Pos(5);\nB := Pos(-3);\nX := Half(1);\nY := Half(-1);\nEND_PROGRAM\n");
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_NO_FATAL_FAILURE(Cycle());
    EXPECT_EQ(Read("A"), 5);
    EXPECT_EQ(Read("B"), 0);
    EXPECT_EQ(Read("X"), 0x3F000000) << "0.5";
    EXPECT_EQ(Read("Y"), 0) << "0.0";
}

// Results of other widths: an INT (two bytes) and a STRING.
TEST_F(SimCallsRoadTest, IntAndStringResultsReachTheirVariables) {
    constexpr int32_t kInt = 7;
    constexpr uint8_t kIntCode = 9;  // a two-byte value of the variable requests
    AddFunction("Neg", kInt, {"n"}, "Neg := ANY_TO_INT(-n);\n", 2);
    AddFunction("Word", kString, {"k"}, "IF k > 0 THEN Word := 'yes'; ELSE Word := 'no'; END_IF;\n", 3);
    const int32_t caller = project.AddPou(resource2, "Caller", kProgram, kSt, 4);
    project.AddVariable("I", caller, kLocal, kInt, kInternal);
    project.AddVariable("J", caller, kLocal, kInt, kInternal);
    project.AddVariable("S", caller, kLocal, kString, kInternal);
    Source(res2, "CALLER", "PROGRAM Caller\nJ := 1000;\nI := Neg(1234);\nS := Word(1);\nEND_PROGRAM\n");
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_NO_FATAL_FAILURE(Cycle());
    EXPECT_EQ(static_cast<int16_t>(Read("I", kIntCode)), -1234);
    EXPECT_EQ(Read("J", kIntCode), 1000) << "the neighbour of the INT result is untouched";
    std::vector<std::vector<uint8_t>> text;
    ASSERT_EQ(target.ReadVariables(2, {{Va("S"), SIM_TYPE_STRING, 1}}, text), SIM_STATUS_OK);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(text[0].begin() + 1, text[0].end()), (std::vector<uint8_t>{3, 'y', 'e', 's', 0}));
}

// A function written in IL: its result is the current result at its end.
TEST_F(SimCallsRoadTest, AFunctionWrittenInIlReturnsItsCurrentResult) {
    AddFunction("Inc2", kDint, {"v"}, "#info= IL\nLD v\nADD 2\n#end_info\n", 2, kIl);
    const int32_t caller = project.AddPou(resource2, "Caller", kProgram, kSt, 3);
    for (const char* name : {"Cnt", "S"}) project.AddVariable(name, caller, kLocal, kDint, kInternal);
    Source(res2, "CALLER", "PROGRAM Caller\nCnt := Cnt + 1;\nS := Inc2(Cnt);\nEND_PROGRAM\n");
    ASSERT_NO_FATAL_FAILURE(Load());
    for (const int32_t cnt : {1, 2}) {
        ASSERT_NO_FATAL_FAILURE(Cycle());
        EXPECT_EQ(Read("CNT"), cnt);
        EXPECT_EQ(Read("S"), cnt + 2);
    }
}

}  // namespace sim_calls_road_test
