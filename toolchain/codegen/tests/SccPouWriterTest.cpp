// Which C functions a Structured-C POU's source file gets, in which order,
// with the writer's own declaration lines.
#include "toolchain/codegen/Dcp_SfcObject.h"
#include "toolchain/codegen/Scc_PouWriter.h"
#include "toolchain/codegen/tests/CodegenFixture.h"
#include "platform/testsupport/LinearGrowth.h"

#include <gtest/gtest.h>

using namespace gclb;

namespace {

// A C source generator that records what it is asked for.
struct RecordingGenerator : Scc_ISourceGenerator {
    // The comma operator logs the call first and then yields the flag, so a refused open is
    // recorded too.
    bool OpenSource(const std::string& path) override { return Log("open " + path), opens; }
    void WriteHead(const std::vector<std::string>& names) override {
        std::string text = "head";
        for (const std::string& n : names) text += " " + n;
        Log(text);
    }
    void BeginFunction(const std::string& name, const std::vector<std::string>* parameters, int kind) override {
        // A null parameter list leaves the bracketed count out of the log, which keeps it distinct
        // from an empty list, logged as (0).
        Log("begin " + name + (parameters ? " (" + std::to_string(parameters->size()) + ")" : "") + " kind " +
            std::to_string(kind));
    }
    void DeclareStepAction(const std::string& step, int kind) override { Log("declare " + step + " " + std::to_string(kind)); }
    void BeginStepAction(const std::string& step, int kind) override { Log("action " + step + " " + std::to_string(kind)); }
    void DeclareTransition(const std::string& name) override { Log("declare " + name); }
    void BeginTransition(const std::string& name) override { Log("transition " + name); }
    void DeclareInstance(const std::string& pouName) override { Log("instance " + pouName); }
    void WriteParameterFetch(const cls_gclb0smb& parameter) override { Log("fetch " + parameter.GetName()); }
    void WriteLine(const std::string& text) override { Log("line " + text); }
    void WriteBlankLines() override { Log("blank"); }
    void WriteReturn(int value) override { Log("return " + std::to_string(value)); }
    void EndFunction() override { Log("end"); }
    void CloseSource() override { Log("close"); }
    void AddDispatchEntry(const std::string& element, bool isStep) override {
        Log(std::string(isStep ? "step " : "trans ") + element);
    }
    void WriteDispatch(const std::string& selector) override { Log("dispatch " + selector); }

    void Log(const std::string& text) { calls.push_back(text); }
    // Tests compare this list as a whole, so an extra call, an omitted one or a changed order
    // fails.
    std::vector<std::string> calls;
    bool opens = true;
};

struct SccPouWriterTest : CodegenFixture {
    // The folder need not exist, because the recording generator logs the path without opening
    // anything.
    SccPouWriterTest() { request.m_strOutputFolder = "out"; }
    // Members are built in the order they are declared, so gen has to stand before the writer that
    // receives it.
    RecordingGenerator gen;
    Scc_CPouWriter writer{ctx, gen};
};

TEST_F(SccPouWriterTest, AFunctionFetchesItsParametersAndHandsBackItsResult) {
    cls_gclb0smb* f = Sym(OBJ_F, "F", ORG_PRJ);
    f->SetCount(2);
    f->SetPar(0, Var("A", T_DINT | USED_OPT_MARK));
    f->SetPar(1, Var("B", T_DINT | USED_NOT | USED_OPT_MARK));
    // The head lists A and B but not C: USED_OPT_MARK decides, and USED_NOT beside it, as on B,
    // does not keep a name out.
    Var("C", T_DINT | USED_NOT);
    ctx.SetPou(f);
    auto body = DCP_NewSfcElement(DCP_KIND_PLAIN);
    // The lone line feed and the empty line are both dropped; just the assignment reaches the
    // function body.
    const std::list<gcsc0scc_CLine> lines = {gcsc0scc_CLine("\tx = 1;\n"), gcsc0scc_CLine("\n"), gcsc0scc_CLine("")};
    Scc_CElement element{body.get(), {&lines, {"_SCC_m1", "_SCC_m2"}}, {}, {}};
    EXPECT_TRUE(writer.WritePou({element}, false));
    // The declarations come ahead of the fetches and the body that use them. The result is copied
    // to _SCC_VA_RET_SUB after the body, just before the return, so that it has its final value.
    const std::vector<std::string> expected = {
        "open out/F.c",
        "head A B",
        "begin F kind 1",
        "line \ttypVa _SCC_m1, _SCC_m2;\n",
        "line \ttypVa _SCC_F_A, _SCC_F_B;\n\n",
        "fetch A",
        "fetch B",
        "line \tx = 1;\n",
        "line \t_SCC_VA_RET_SUB = _SCC_F_F;\n",
        "return 0",
        "end",
        "close",
    };
    EXPECT_EQ(gen.calls, expected);
    ctx.SetPou(nullptr);
}

TEST_F(SccPouWriterTest, AnSfcBlockGetsDeclarationsDispatchAndOneFunctionPerActionAndTransition) {
    cls_gclb0smb* block = Sym(OBJ_B, "FB", ORG_PRJ);
    ctx.SetPou(block);
    auto s1 = DCP_NewSfcElement(DCP_KIND_STEP);
    auto t1 = DCP_NewSfcElement(DCP_KIND_TRANSITION);
    auto gt0 = DCP_NewSfcElement(DCP_KIND_TRANSITION);
    s1->SetName("S1"), t1->SetName("T1"), gt0->SetName("__GT0");
    const std::list<gcsc0scc_CLine> action = {gcsc0scc_CLine("\ta = 1;\n")};
    // The first action has code, the second just a local name, and the third nothing. All three
    // still get a function, but the lines that load the instance pointer appear only in the one
    // with code.
    Scc_CElement step{s1.get(), {&action, {}}, {nullptr, {"_SCC_p"}}, {}};
    Scc_CElement transition{t1.get(), {}, {}, {}};
    Scc_CElement always{gt0.get(), {}, {}, {}};
    // The step is passed twice and must yield one set of functions. __GT0 gets a dispatch entry
    // but neither a declaration nor a function.
    EXPECT_TRUE(writer.WritePou({step, step, transition, always}, true));
    // The actions and transitions are declared first because the dispatching function comes before
    // their definitions. Without code of its own, an action returns 0 and a transition returns 1.
    const std::vector<std::string> expected = {
        "open out/FB.c", "head",
        "blank", "declare S1 1", "declare S1 2", "declare S1 3", "declare T1",
        "begin FB (2) kind 2", "step S1", "trans T1", "trans __GT0", "dispatch SfcFbStpTrsOff",
        "blank",
        "action S1 1",
        "line \ttypVa _SCC_FB___FB;\n", "line \n", "line \t_SCC_FB___FB = _SCC_TB_PARAMVA[ 0 ].Va;\n",
        "line \ta = 1;\n", "return 0", "end",
        "action S1 2", "line \ttypVa _SCC_p;\n\n", "return 0", "end",
        "action S1 3", "return 0", "end",
        "transition T1", "return 1", "end",
        "close",
    };
    EXPECT_EQ(gen.calls, expected);
    ctx.SetPou(nullptr);
}

// A chart of thousands of steps and transitions: each element's name is
// looked at once to tell its first appearance.
TEST_F(SccPouWriterTest, AChartsFunctionsAreWrittenInTimeThatGrowsLinearlyWithItsSteps) {
    cls_gclb0smb* program = Sym(OBJ_V, "CHART", ORG_PRJ);
    ctx.SetPou(program);
    plat::testsupport::ExpectLinearGrowth(
        [&](int steps) {
            // The elements hold plain pointers, so this vector has to keep the objects alive until
            // WritePou has returned.
            std::vector<std::unique_ptr<DCP_CSfcObject>> objects;
            std::vector<Scc_CElement> elements;
            for (int i = 0; i < steps; ++i) {
                objects.push_back(DCP_NewSfcElement(i % 2 ? DCP_KIND_TRANSITION : DCP_KIND_STEP));
                objects.back()->SetName((i % 2 ? "T" : "S") + std::to_string(i));
                elements.push_back(Scc_CElement{objects.back().get(), {}, {}, {}});
            }
            // The log is emptied so that the calls of a smaller run do not add to the cost of a
            // larger one.
            gen.calls.clear();
            // Building the chart stays outside the measured time, which covers WritePou alone.
            return plat::testsupport::SecondsOf([&] { EXPECT_TRUE(writer.WritePou(elements, false)); });
        },
        3000);
    ctx.SetPou(nullptr);
}

TEST_F(SccPouWriterTest, ASourceThatCannotBeOpenedIsAFailure) {
    gen.opens = false;
    EXPECT_FALSE(writer.WritePou({}, false));
    // Nothing may follow the refused open, not even a close. With no POU symbol set in this test,
    // the path uses the name Prog1.
    EXPECT_EQ(gen.calls, std::vector<std::string>{"open out/Prog1.c"});
}

}  // namespace
