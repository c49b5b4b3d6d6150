// The SFC compile of the POU compiler, through the compile driver with the
// stand-in text compilers: which texts are compiled for which step and
// transition, in which order and into which action list, and what stops it.
#include "build/compiler/Gctr_Messages.h"
#include "build/compiler/tests/CompilerFixture.h"
#include "build/sfc/Gsfc_Chart.h"

#include <gtest/gtest.h>

using namespace gclb;

namespace {

// Message n of module 9 appears in the sink as 9000 + n, so number 12 is looked for as 9012.
constexpr int32_t Module9(int32_t n) { return 9000 + n; }

// Records the ST texts it is given (and compiles them to nothing) and the
// action list each compiled text went to.
class AttachLogPou : public GCTR_CStandInPou {
public:
    // The log goes to the base class as well as into m_log, so both write to the same object. Log
    // and list are references and must outlive the compiler.
    AttachLogPou(cls_gclb0ctx& ctx, GCTR_TextLog& log, std::vector<std::string>& attached)
        : GCTR_CStandInPou(ctx, log), m_log(log), m_attached(attached) {}

protected:
    // Returning 0 reports success, so the compile goes on to the next text although no code was
    // made.
    int32_t RunStCompile(const std::string& text) override {
        m_log.st.push_back(text);
        return 0;
    }
    // Steps give their action qualifier, as in "S2/P1"; transitions have none and end in the
    // slash, as in "T1/".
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
    // The driver owns the logs and the POU compiler only refers to them, so they can still be read
    // after the compiler is gone.
    std::unique_ptr<cls_gctr0pou> NewPouCompiler() override {
        return std::make_unique<AttachLogPou>(Context(), texts, attached);
    }
};

struct SfcCompileTest : CompilerFixture {
    // The fixture's own driver lets go of its tables before logDriver is set up on the same type,
    // POU and block tables. The variables are those the conditions and actions of kChart use, X
    // aside.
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

    // ctx belongs to the base class, so it exists before this driver and goes after it.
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
    // The message is streamed only when the expectation fails, so lines[0] is read only when there
    // is a line.
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    // The source has the order S3, S1, S2 and T3, T1, T2, so this order comes from the names. A
    // condition is compiled as an assignment to the transition's R member; its text ends in a line
    // break, which puts the semicolon on a line of its own.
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
    // __GT0 has no condition, so no text was compiled for it above, but it still gets its state
    // variable.
    for (const char* transition : {"__GT0", "T1", "T2", "T3"}) {
        const cls_gclb0smb* t = pou.FindByName(transition);
        ASSERT_NE(t, nullptr) << transition;
        EXPECT_EQ(t->GetCode(), 0x7B0220u) << transition;
    }
    EXPECT_TRUE(Exists("Seq.rtc"));
}

TEST_F(SfcCompileTest, ChartFaultsStopBeforeAnyCode) {
    struct Case {
        std::string text;
        std::vector<int32_t> numbers;
    };
    const std::string extraT1 = "TRANSITION T1\nFROM S1\nTO S2 :\n" + Block("A > 5\n") + "END_TRANSITION\n";
    std::string twice = kChart;
    // T1 now stands in the chart three times, yet one message is expected for the name, not one
    // for each repetition.
    twice.insert(twice.find("END_PROGRAM"), extraT1 + extraT1);
    std::string noInitial = kChart;
    // The 12 characters of INITIAL_STEP are replaced, which turns S1 into an ordinary step.
    noInitial.replace(noInitial.find("INITIAL_STEP"), 12, "STEP");
    const Case cases[] = {
        {twice, {Module9(gsfc_msg::TRANSITION_NAME_TWICE)}},
        {noInitial, {Module9(gsfc_msg::NO_INITIAL_STEP)}},
    };
    for (const Case& c : cases) {
        sink.lines.clear();
        logDriver.texts.st.clear();
        // Sink, log and table are shared by both cases, so what the first one left is cleared
        // before the second compile.
        pou.DeleteMatching(GEN_O);
        Source("Seq", c.text);
        EXPECT_EQ(Run("Seq"), 1);
        EXPECT_EQ(Numbers(), c.numbers);
        EXPECT_TRUE(logDriver.texts.st.empty());
        EXPECT_FALSE(Exists("Seq.rtc"));
    }
}

TEST_F(SfcCompileTest, StateVariableNameTakenByAVariable) {
    // The state variable of step S2 would need the name this DINT already has, and the compile
    // stops before any text is compiled.
    Var("S2", T_DINT);
    Source("Seq", kChart);
    EXPECT_EQ(Run("Seq"), 1);
    EXPECT_EQ(Numbers(), std::vector<int32_t>{Module9(gsfc_msg::STEP_NAME_TWICE)});
    // The message names the culprit between colons.
    EXPECT_NE(sink.lines[0].text.find(":S2:"), std::string::npos) << sink.lines[0].text;
    EXPECT_TRUE(logDriver.texts.st.empty());
}

TEST_F(SfcCompileTest, EveryNumberHasAText) {
    // Looks up each number in module 9, so a number added without a text fails here.
    for (int32_t number : gsfc_msg::Numbers()) {
        std::string text;
        EXPECT_NE(errors.GetModuleText(9, number, text), 0) << number;
        EXPECT_FALSE(text.empty()) << number;
    }
}

}  // namespace
