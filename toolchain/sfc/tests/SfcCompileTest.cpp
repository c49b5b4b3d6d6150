// The SFC compile of the POU compiler, through the compile driver with the
// stand-in text compilers: which texts are compiled for which step and
// transition, in which order and into which action list, and what stops it.
#include "toolchain/compiler/Gctr_Messages.h"
#include "toolchain/compiler/tests/CompilerFixture.h"
#include "toolchain/sfc/Gsfc_Chart.h"

#include <gtest/gtest.h>

using namespace gclb;

namespace {

constexpr int32_t Module9(int32_t n) { return 9000 + n; }

// Records the ST texts it is given (and compiles them to nothing) and the
// action list each compiled text went to.
class AttachLogPou : public GCTR_CStandInPou {
public:
    AttachLogPou(cls_gclb0ctx& ctx, GCTR_TextLog& log, std::vector<std::string>& attached)
        : GCTR_CStandInPou(ctx, log), m_log(log), m_attached(attached) {}

protected:
    int32_t RunStCompile(const std::string& text) override {
        m_log.st.push_back(text);
        return 0;
    }
    void OnCodeListAttached(DCP_CSfcObject& element, const std::string& q) override {
        m_attached.push_back(element.m_strName + "/" + q);
    }

private:
    GCTR_TextLog& m_log;
    std::vector<std::string>& m_attached;
};

class AttachLogDriver : public GCTR_CStandInDriver {
public:
    using GCTR_CStandInDriver::GCTR_CStandInDriver;
    std::vector<std::string> attached;

protected:
    std::unique_ptr<cls_gctr0pou> NewPouCompiler() override {
        return std::make_unique<AttachLogPou>(Context(), texts, attached);
    }
};

struct SfcCompileTest : CompilerFixture {
    SfcCompileTest() {
        Var("A", T_DINT);
        Var("X", T_BOOL);
        Var("N1", T_DINT);
        driver.FreeTables();
        logDriver.InitTables("RES1", &sink, &typeTable, &pou, &blocks);
    }
    ~SfcCompileTest() override { logDriver.FreeTables(); }

    int32_t Run(const std::string& name) {
        Fill(name, 1);
        return logDriver.gctr0cmp_compile(request, &errors, tic, &words, nullptr);
    }

    AttachLogDriver logDriver{ctx};
};

std::string Block(const std::string& code) { return "#info= ST\n" + code + "#end_info\n"; }

// S1 -> T1 -> S2 -> T2 -> S3 -> T3 -> S1, written in the order S3, S1, S2.
const std::string kChart =
    "PROGRAM Seq\n"
    "TRANSITION __GT0\nFROM\nTO S1:\nEND_TRANSITION\n"
    "STEP S3 :\nA3 ( N );\nEND_STEP\n"
    "INITIAL_STEP S1 :\nA1 ( N );\nEND_STEP\n"
    "STEP S2 :\nA2 ( P1 );\nEND_STEP\n"
    "ACTION A1 :\n" + Block("A := 1;\n") + "END_ACTION\n"
    "ACTION A2 :\n" + Block("A := 2;\n") + "END_ACTION\n"
    "ACTION A3 :\n" + Block("A := 3;\n") + "END_ACTION\n"
    "TRANSITION T3\nFROM S3\nTO S1 :\n" + Block("A > 2\n") + "END_TRANSITION\n"
    "TRANSITION T1\nFROM S1\nTO S2 :\n" + Block("A > 0\n") + "END_TRANSITION\n"
    "TRANSITION T2\nFROM S2\nTO S3 :\n" + Block("A AND N1\n") + "END_TRANSITION\n"
    "END_PROGRAM\n";


TEST_F(SfcCompileTest, StepsThenTransitionsInNameOrderWithTheirStateVariables) {
    Source("Seq", kChart);
    EXPECT_EQ(Run("Seq"), 0);
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    EXPECT_EQ(logDriver.texts.st, (std::vector<std::string>{"A := 1;\n", "A := 2;\n", "A := 3;\n",
                                                           "T1.R:=A > 0\n;", "T2.R:=A AND N1\n;",
                                                           "T3.R:=A > 2\n;"}));
    EXPECT_EQ(logDriver.attached, (std::vector<std::string>{"S1/N", "S2/P1", "S3/N", "T1/", "T2/", "T3/"}));
    for (const char* step : {"S1", "S2", "S3"}) {
        const cls_gclb0smb* s = pou.FindByName(step);
        ASSERT_NE(s, nullptr) << step;
        EXPECT_EQ(s->GetCode(), 0x9A8220u) << step;
        EXPECT_EQ(s->GetTypeSymbol(), typeTable.FindByName("_STEP_TYPE"));
    }
    for (const char* transition : {"__GT0", "T1", "T2", "T3"}) {
        const cls_gclb0smb* t = pou.FindByName(transition);
        ASSERT_NE(t, nullptr) << transition;
        EXPECT_EQ(t->GetCode(), 0x7B0220u) << transition;
    }
    EXPECT_TRUE(Exists("Seq.rtc"));
}

// Qualifiers are words of the chart text, read whatever their case.
TEST_F(SfcCompileTest, AQualifierInLowerCaseIsTheQualifier) {
    std::string chart = kChart;
    chart.replace(chart.find("A1 ( N );"), 9, "A1 ( n );");
    chart.replace(chart.find("A2 ( P1 );"), 10, "A2 ( p1 );");
    Source("Seq", chart);
    EXPECT_EQ(Run("Seq"), 0);
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    EXPECT_EQ(logDriver.attached, (std::vector<std::string>{"S1/N", "S2/P1", "S3/N", "T1/", "T2/", "T3/"}));
}

TEST_F(SfcCompileTest, ChartFaultsStopBeforeAnyCode) {
    struct Case {
        std::string text;
        std::vector<int32_t> numbers;
    };
    const std::string extraT1 = "TRANSITION T1\nFROM S1\nTO S2 :\n" + Block("A > 5\n") + "END_TRANSITION\n";
    std::string twice = kChart;
    twice.insert(twice.find("END_PROGRAM"), extraT1 + extraT1);
    std::string noInitial = kChart;
    noInitial.replace(noInitial.find("INITIAL_STEP"), 12, "STEP");
    const Case cases[] = {
        {twice, {Module9(gsfc_msg::TRANSITION_NAME_TWICE)}},
        {noInitial, {Module9(gsfc_msg::NO_INITIAL_STEP)}},
    };
    for (const Case& c : cases) {
        sink.lines.clear();
        logDriver.texts.st.clear();
        pou.DeleteMatching(GEN_O);
        Source("Seq", c.text);
        EXPECT_EQ(Run("Seq"), 1);
        EXPECT_EQ(Numbers(), c.numbers);
        EXPECT_TRUE(logDriver.texts.st.empty());
        EXPECT_FALSE(Exists("Seq.rtc"));
    }
}

// A chart's messages name the element alone: the block name an earlier
// compile left in the context (an action, a diagram's block) is not theirs.
TEST_F(SfcCompileTest, ChartMessagesCarryNoBlockNameOfAnEarlierCompile) {
    const std::string extraT1 = "TRANSITION T1\nFROM S1\nTO S2 :\n" + Block("A > 5\n") + "END_TRANSITION\n";
    std::string twice = kChart;
    twice.insert(twice.find("END_PROGRAM"), extraT1);
    Source("Seq", twice);
    ctx.SetBlockName("Stale");
    EXPECT_EQ(Run("Seq"), 1);
    Var("S2", T_DINT);
    Source("Seq", kChart);
    ctx.SetBlockName("Stale");
    EXPECT_EQ(Run("Seq"), 1);
    ASSERT_EQ(sink.lines.size(), 2u);
    for (const auto& line : sink.lines) EXPECT_EQ(line.text.find("Stale"), std::string::npos) << line.text;
}

TEST_F(SfcCompileTest, StateVariableNameTakenByAVariable) {
    Var("S2", T_DINT);
    Source("Seq", kChart);
    EXPECT_EQ(Run("Seq"), 1);
    EXPECT_EQ(Numbers(), std::vector<int32_t>{Module9(gsfc_msg::STEP_NAME_TWICE)});
    EXPECT_NE(sink.lines[0].text.find(":S2:"), std::string::npos) << sink.lines[0].text;
    EXPECT_TRUE(logDriver.texts.st.empty());
}

TEST_F(SfcCompileTest, BooleanAndChildActionsBecomeStCodeInTheirLists) {
    Make(pou, OBJ_V, "C", STO_L | T_CHILD);
    std::string chart = kChart;
    chart.replace(chart.find("A1 ( N );"), 9, "X ( N );\nC ( S );");
    chart.insert(chart.find("ACTION A1"), "ACTION C :\n#info= SFC\n#end_info\nEND_ACTION\n");
    Source("Seq", chart);
    EXPECT_EQ(Run("Seq"), 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    // S1: its P1 list gets the set of X and the start of C (both in the P1
    // pass and the S pass), its P0 list the reset of X.
    ASSERT_GE(logDriver.texts.st.size(), 3u);
    ASSERT_GE(logDriver.attached.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(logDriver.texts.st.begin(), logDriver.texts.st.begin() + 3),
              (std::vector<std::string>{"X:= TRUE;\n", "GSTART (C);", "X:= FALSE;\n"}));
    EXPECT_EQ(std::vector<std::string>(logDriver.attached.begin(), logDriver.attached.begin() + 3),
              (std::vector<std::string>{"S1/P1", "S1/S", "S1/P0"}));
}

TEST_F(SfcCompileTest, ActionFaults) {
    struct Case {
        const char* association;
        const char* action;  // an SFC action of that name, or none
        int32_t number;
        const char* named = nullptr;  // the qualifier the message names
    };
    // No action of a chart takes a timed qualifier: each is refused by
    // name, never dropped.
    const Case cases[] = {
        {"Y ( N );", nullptr, gsfc_msg::NO_SUCH_VARIABLE},
        {"A ( N );", nullptr, gsfc_msg::NOT_A_BOOL},
        {"X ( P0 );", nullptr, gsfc_msg::BAD_QUALIFIER, "qualifier P0 "},
        {"A1 ( S );", nullptr, gsfc_msg::BAD_ACTION_QUALIFIER, "qualifier S "},
        {"D ( P1 );", "D", gsfc_msg::BAD_QUALIFIER, "qualifier P1 "},
        {"D ( S );", "D", gsfc_msg::NO_SUCH_CHILD},
        {"A1 ( L, T#5s );", nullptr, gsfc_msg::BAD_ACTION_QUALIFIER, "qualifier L "},
        {"A1 ( D, T#5s );", nullptr, gsfc_msg::BAD_ACTION_QUALIFIER, "qualifier D "},
        {"A1 ( SD, T#5s );", nullptr, gsfc_msg::BAD_ACTION_QUALIFIER, "qualifier SD "},
        {"A1 ( DS, T#5s );", nullptr, gsfc_msg::BAD_ACTION_QUALIFIER, "qualifier DS "},
        {"A1 ( SL, T#5s );", nullptr, gsfc_msg::BAD_ACTION_QUALIFIER, "qualifier SL "},
        {"X ( L, T#5s );", nullptr, gsfc_msg::BAD_QUALIFIER, "qualifier L "},
        {"D ( D, T#1s );", "D", gsfc_msg::BAD_QUALIFIER, "qualifier D "},
    };
    for (const Case& c : cases) {
        sink.lines.clear();
        logDriver.texts.st.clear();
        pou.DeleteMatching(GEN_O);
        std::string chart = kChart;
        chart.replace(chart.find("A1 ( N );"), 9, c.association);
        if (c.action)
            chart.insert(chart.find("ACTION A1"),
                         std::string("ACTION ") + c.action + " :\n#info= SFC\n#end_info\nEND_ACTION\n");
        Source("Seq", chart);
        EXPECT_GE(Run("Seq"), 1) << c.association;
        EXPECT_EQ(Numbers(), std::vector<int32_t>{Module9(c.number)}) << c.association;
        if (c.named && !sink.lines.empty())
            EXPECT_NE(sink.lines[0].text.find(c.named), std::string::npos) << sink.lines[0].text;
        EXPECT_FALSE(Exists("Seq.rtc"));
    }
}

TEST_F(SfcCompileTest, EveryNumberHasAText) {
    for (int32_t number : gsfc_msg::Numbers()) {
        std::string text;
        EXPECT_NE(errors.GetModuleText(9, number, text), 0) << number;
        EXPECT_FALSE(text.empty()) << number;
    }
}

TEST_F(SfcCompileTest, AChildSfcNamesItsElementsAndMembersWithThePrefix) {
    Make(typeTable, OBJ_S, "BLK", 0);
    PouSymbol(OBJ_B, "BLK");
    // The members the build declared from the items of an earlier compile.
    for (const char* member : {"__S1", "__S2", "__GT0", "__T1", "__T2"}) Var(member, T_DINT);
    const std::string block =
        "FUNCTION_BLOCK Blk\n"
        "TRANSITION __GT0\nFROM\nTO S1:\nEND_TRANSITION\n"
        "INITIAL_STEP S1 :\nA1 ( N );\nEND_STEP\n"
        "STEP S2 :\nA2 ( N );\nEND_STEP\n"
        "ACTION A1 :\n" + Block("A := S2.T; (* S1.X *)\n") + "END_ACTION\n"
        "ACTION A2 :\n" + Block("A := s1.X;\n") + "END_ACTION\n"
        "TRANSITION T1\nFROM S1\nTO S2 :\n" + Block("S1.T > T#2s\n") + "END_TRANSITION\n"
        "TRANSITION T2\nFROM S2\nTO S1 :\n" + Block("S2.X\n") + "END_TRANSITION\n"
        "END_FUNCTION_BLOCK\n";
    Source("Blk", block);
    EXPECT_EQ(Run("Blk"), 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    EXPECT_EQ(logDriver.texts.st, (std::vector<std::string>{"A := __S2.T; (* S1.X *)\n", "A := __s1.X;\n",
                                                           "__T1.R:=__S1.T > T#2s\n;", "__T2.R:=__S2.X\n;"}));
    // The state variables are members of the block type, declared by the
    // build from the folder's auto-instantiation items.
    const std::string ain = ReadWhole(buildFolder + "out.ain");
    for (const char* item : {"VAR,_STEP_TYPE,__S1;", "VAR,_STEP_TYPE,__S2;", "VAR,_TRANSITION_TYPE,__GT0;",
                             "VAR,_TRANSITION_TYPE,__T1;"})
        EXPECT_NE(ain.find(item), std::string::npos) << item << "\n" << ain;
    // No program state variable.
    EXPECT_EQ(pou.FindByName("S1"), nullptr);
}

// The child SFC Blk of one step S1 with the action A1 and the transition T1
// back to S1.
std::string OneStepBlock(const std::string& action, const std::string& condition) {
    return "FUNCTION_BLOCK Blk\n"
           "TRANSITION __GT0\nFROM\nTO S1:\nEND_TRANSITION\n"
           "INITIAL_STEP S1 :\nA1 ( N );\nEND_STEP\n"
           "ACTION A1 :\n" + Block(action) + "END_ACTION\n"
           "TRANSITION T1\nFROM S1\nTO S1 :\n" + Block(condition) + "END_TRANSITION\n"
           "END_FUNCTION_BLOCK\n";
}

// The children of a child SFC are instance members of its block ("BLK.__CH",
// declared by the build in the type table): an action names them without
// the prefix and the compiled text with it.
TEST_F(SfcCompileTest, AChildOfAChildSfcIsNamedWithThePrefix) {
    Make(typeTable, OBJ_S, "BLK", 0);
    cls_gclb0smb* blk = PouSymbol(OBJ_B, "BLK");
    cls_gclb0smb* child = Make(typeTable, OBJ_O, "BLK.__CH", STO_G | T_CHILD);
    blk->SetLocal(0, child);
    blk->SetLocalCount(1);
    for (const char* member : {"__S1", "__GT0", "__T1"}) Var(member, T_DINT);
    Source("Blk", OneStepBlock("A := ch.X;\n", "CH.X\n"));
    EXPECT_EQ(Run("Blk"), 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    EXPECT_EQ(logDriver.texts.st, (std::vector<std::string>{"A := __ch.X;\n", "__T1.R:=__CH.X\n;"}));
}

TEST_F(SfcCompileTest, AStepNamedWithoutFieldInAChildSfcIsRefused) {
    Make(typeTable, OBJ_S, "BLK", 0);
    PouSymbol(OBJ_B, "BLK");
    Source("Blk", OneStepBlock("A := 1;\nS1 := TRUE;\n", "TRUE\n"));
    EXPECT_GE(Run("Blk"), 1);
    EXPECT_EQ(Numbers(), std::vector<int32_t>{Module9(gsfc_msg::STEP_NAME_TWICE)});
    EXPECT_FALSE(Exists("Blk.rtc"));
}

// BEGIN, a step, END.
const std::string kFlow =
    "PROGRAM Flow\n#info= FC\n"
    "#info= ORKFC_BEGIN\niNb=1\nName=Start\nPos=10,5\nWidth=4,2\n#end_info\n"
    "STEP S1\n#info= ORKFC_STEP\niNb=2\nName=Fill\nPos=10,20\nWidth=4 Height=2\n#end_info\n"
    "#info= ST\nA := N1;\n#end_info\nEND_STEP\n"
    "#info= ORKFC_END\niNb=3\nName=Stop\nPos=10,40\nWidth=4,2\n#end_info\n"
    "LINK FROM BEGIN01 TO S1\n#info= ORKFC_LINK\nParLnk=0\nLnkDir=1\n#end_info\nEND_LINK\n"
    "LINK FROM S1 TO END03\n#info= ORKFC_LINK\nParLnk=0\nLnkDir=1\n#end_info\nEND_LINK\n"
    "#end_info\nEND_PROGRAM\n";

TEST_F(SfcCompileTest, AFlowChartCompilesFromItsTranslation) {
    Source("Flow", kFlow);
    EXPECT_EQ(Run("Flow"), 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    EXPECT_TRUE(Exists("Flow.rtc"));
    // The start action in the initial step, the cycle action in the second
    // step, the end action in the third, then the end condition of the
    // transition out of the second step.
    ASSERT_EQ(logDriver.texts.st.size(), 4u);
    EXPECT_EQ(logDriver.texts.st[0], "__FCPFlow := TRUE;\n__ORKFCBEGIN := TRUE;\n__ORKFCEND := FALSE;\n");
    EXPECT_EQ(logDriver.texts.st[1].rfind("if __ORKFCBEGIN then __GJ __LG_BEGIN1; end_if;\n", 0), 0u);
    EXPECT_NE(logDriver.texts.st[1].find("A := N1;\n__ORKFC_S2 := FALSE;\n__GJ __LG_END3;\n"), std::string::npos);
    EXPECT_EQ(logDriver.texts.st[2], "__FCPFlow := FALSE;\n");
    EXPECT_NE(logDriver.texts.st[3].find("__GT2.R:="), std::string::npos) << logDriver.texts.st[3];
    EXPECT_NE(logDriver.texts.st[3].find("__ORKFCEND;"), std::string::npos) << logDriver.texts.st[3];
    EXPECT_EQ(logDriver.attached, (std::vector<std::string>{"__GS1/P1", "__GS2/N", "__GS3/P1", "__GT2/"}));
}

// Textual LD code of a step is compiled by the LD compiler into the step's
// ST, which is compiled with the rest of the cycle action.
TEST_F(SfcCompileTest, TextualLadderCodeOfAStepIsTranslatedIntoTheCycle) {
    for (const char* name : {"Y", "M"}) Var(name, T_BOOL)->SetPrimitive(ACC_F);
    std::string flow = kFlow;
    const std::string st = "#info= ST\nA := N1;\n#end_info\n";
    flow.replace(flow.find(st), st.size(),
                 "#info= RVL\nBOF\n(*r*) SOR [0,0] (**) (**) XIC [1,0] (*Y*) (**) OTE [2,0] (*M*) (**) "
                 "EOR [3,0]\nEOF\n#end_info\n");
    Source("Flow", flow);
    EXPECT_EQ(Run("Flow"), 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    EXPECT_TRUE(Exists("Flow.rtc"));
    ASSERT_EQ(logDriver.texts.st.size(), 4u);
    EXPECT_NE(logDriver.texts.st[1].find("M := Y ;\n"), std::string::npos) << logDriver.texts.st[1];
    EXPECT_NE(logDriver.texts.st[1].find("__ORKFC_S2 := FALSE;\n__GJ __LG_END3;\n"), std::string::npos);
}

TEST_F(SfcCompileTest, AFlowChartWhoseTranslationCannotBeWrittenCompilesNothing) {
    // A folder stands where the translation should go: an older "._st"
    // would otherwise be compiled in its place.
    Source("Flow", kFlow);
    fs::create_directories(sourceFolder + "Flow._st");
    EXPECT_EQ(Run("Flow"), 1);
    ASSERT_EQ(Numbers(), std::vector<int32_t>{Module9(gctr_msg::CHART_FILE_WRITE)});
    EXPECT_NE(sink.lines[0].text.find(sourceFolder + "Flow._st"), std::string::npos) << sink.lines[0].text;
    EXPECT_TRUE(logDriver.texts.st.empty());
    EXPECT_FALSE(Exists("Flow.rtc"));
}

TEST_F(SfcCompileTest, DivergencesConvergencesAndJumps) {
    // S1 chooses T1 or T2; T1 starts S2 and S3 together, T3 joins them back
    // to S1; T2 jumps back to S1.
    Source("Par",
           "PROGRAM Par\n"
           "TRANSITION __GT0\nFROM\nTO S1:\nEND_TRANSITION\n"
           "INITIAL_STEP S1 :\nEND_STEP\n"
           "STEP S2 :\nA2 ( N );\nEND_STEP\n"
           "STEP S3 :\nEND_STEP\n"
           "ACTION A2 :\n" + Block("A := N1;\n") + "END_ACTION\n"
           "TRANSITION T1\nFROM S1\nTO (S2, S3) :\n" + Block("A > N1\n") + "END_TRANSITION\n"
           "TRANSITION T2\nFROM S1\nTO S1 :\n" + Block("A < N1\n") + "END_TRANSITION\n"
           "TRANSITION T3\nFROM (S2, S3)\nTO S1 :\n" + Block("X\n") + "END_TRANSITION\n"
           "END_PROGRAM\n");
    EXPECT_EQ(Run("Par"), 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    EXPECT_TRUE(Exists("Par.rtc"));
    // A step without actions gets an empty list, attached without a pass.
    EXPECT_EQ(logDriver.attached, (std::vector<std::string>{"S2/N", "T1/", "T2/", "T3/"}));
    EXPECT_EQ(logDriver.texts.st, (std::vector<std::string>{"A := N1;\n", "T1.R:=A > N1\n;", "T2.R:=A < N1\n;",
                                                           "T3.R:=X\n;"}));
}

}  // namespace
