// An LD compile inside a function block: the edge memories, the instances
// of boxes written without one and the output memories become members of
// the block's instance data, which then keeps the size the resource's
// symbols file records for the block.
#include "toolchain/core/Gctr_TypeTable.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"
#include "toolchain/ladder/LCPr_Messages.h"
#include "toolchain/ladder/tests/LadderFixture.h"

#include <filesystem>
#include <fstream>

namespace block_members_test {
using namespace ladder_test;
using namespace gclb;

// Compiles rungs as the body of the function block FB1. The POU symbol and the variable __FB1
// share one layout symbol, so a member added by a compile shows in both, and the tests look for it
// through that layout.
struct LadderInBlock : LadderFixture {
    LadderInBlock() {
        Block();
        // FB1 with the input GO : BOOL and the local K : DINT, laid out in __FB1.
        types.DeclareStructure("FB1", ACC_F,
                               {{".GO", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_W},
                                {".K", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_F}},
                               types.GetCount());
        layoutType = types.FindByName("FB1");
        pou = symbols.NewSymbol(OBJ_B);
        pou->SetCode(OBJ_B | STO_G);
        pou->put_text("FB1");
        pou->SetTypeSymbol(layoutType);
        pou->SetInputCount(1);
        pou->SetInput(0, types.FindByName("FB1.GO"));
        pou->SetLocalCount(1);
        pou->SetLocal(0, types.FindByName("FB1.K"));
        // The number is the symbol count before Add, so the two calls must stay in this order.
        pou->SetNumber(symbols.GetCount());
        symbols.Add(pou);
        Var("__FB1", 0)->SetTypeSymbol(layoutType);
        ctx.SetPou(pou);
        // GetSize is read after ComputeSize, so `before` holds the size with GO and K alone, the
        // base against which growth is measured.
        layoutType->ComputeSize();
        before = layoutType->GetSize();
    }
    ~LadderInBlock() override {
        // The root is empty unless BuildFolder ran, and then there is nothing to remove.
        if (!root.empty()) std::filesystem::remove_all(root);
    }

    // The LD text of one rung.
    std::string Rung(const std::string& elements) {
        return Ld("BOF (*r*) SOR [0,0] (**) (**) " + elements + " EOR [9,0] EOF");
    }
    // A build folder <root>/CONF1/RES1/ whose symbols file records FB1 with
    // `size` (none when negative).
    void BuildFolder(int32_t size) {
        // The process id keeps the folders of test processes running side by side apart.
        root = std::filesystem::path(path).parent_path() / ("ldm_" + std::to_string(getpid()));
        const std::filesystem::path folder = root / "CONF1" / "RES1";
        std::filesystem::create_directories(folder);
        request.m_strOutputFolder = folder.string() + "/";
        // A negative size leaves the folder in place but without a symbols file, which is a case
        // of its own for the compile.
        if (size < 0) return;
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a compile reads it. The size goes into the third field of the FB1
        // record.
        std::ofstream(folder / "RES1_SymbolsDebug.d.xtc")
            << "[MAIN]\nTARGET=PLC\n[POU]\nP1=FB1,B," << size << ",0,0\nP2=MAIN,P,40,0,0\n[END]\n";
    }
    // Two "+" boxes: two output memories when symbols are monitored.
    static constexpr const char* kTwoAdds =
        "FB [2,0] (*+*) (**) ( (*en*) (**) (**) , (*I1*) (*A*) (**) , (*I2*) (*B*) (**) ; (*eno*) (**) (**) , "
        "(*O*) (*C*) (**) ) FB [3,0] (*+*) (**) ( (*en*) (**) (**) , (*I1*) (*A*) (**) , (*I2*) (*1*) (**) ; "
        "(*eno*) (**) (**) , (*O*) (*C*) (**) )";

    cls_gclb0smb* Member(const std::string& name) {
        int32_t offset = 0;
        // Looks the member up by its bare name, without the "FB1." prefix, and drops the offset. A
        // null result means that the block has no such member.
        return layoutType->FindField(name, offset);
    }

    cls_gclb0smb* pou = nullptr;
    cls_gclb0smb* layoutType = nullptr;
    int32_t before = 0;
    std::filesystem::path root;
    DDI_CTargetEntry target;
};

TEST_F(LadderInBlock, EdgeMemoriesAndMadeInstancesBecomeMembers) {
    const std::string st = Rung(
        "XIP [1,0] (*X*) (**) FB [2,0] (*TMR*) (**) ( (*IN*) (**) (**) , (*PT*) (*T*) (**) ; (*Q*) (**) (**) ) "
        "OTE [3,0] (*M*) (**)");
    EXPECT_EQ(sum, 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    // The edge must be computed before the memory is updated. In the reverse order X would be
    // compared with itself and the edge would never be TRUE.
    EXPECT_NE(st.find("__EDTB1 := (X AND NOT(__MEMOX_1_0)) ;\n__MEMOX_1_0 := X ;"), std::string::npos) << st;
    // The IN pin has no variable and takes the rung's power flow, here the edge temporary; PT gets
    // T. The coil then reads the output Q of the made instance.
    EXPECT_NE(st.find("__LCFBTMR0001(__EDTB1, T) ;\nM := __LCFBTMR0001.Q ;"), std::string::npos) << st;

    const cls_gclb0smb* memory = Member("__MEMOX_1_0");
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->GetName(), "FB1.__MEMOX_1_0");
    EXPECT_EQ(memory->GetObject(), OBJ_V);
    EXPECT_EQ(memory->GetType(), T_BOOL);
    const cls_gclb0smb* instance = Member("__LCFBTMR0001");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetObject(), OBJ_O);
    EXPECT_EQ(instance->GetBlockType(), symbols.FindByName("TMR"));
    EXPECT_EQ(instance->GetInputCount(), 2) << "the instance takes the block's parameters";
    EXPECT_EQ(symbols.FindByName("__LCFBTMR0001"), nullptr) << "nothing in the POU's own symbols";
    // Three locals: K from the fixture, the edge memory and the timer instance.
    EXPECT_EQ(pou->GetLocalCount(), 3);
    // The block's layout was computed again with its new members.
    EXPECT_GT(layoutType->GetSize(), before);
    EXPECT_EQ(pou->GetSize(), layoutType->GetSize());
    EXPECT_EQ(St(st), 0) << st;

    // Compiled again: the members are found, not declared twice.
    sink.lines.clear();
    // The same contact at the same coordinates leads to the same memory name, so the count of
    // locals must stay at 3.
    Rung("XIP [1,0] (*X*) (**) OTE [3,0] (*M*) (**)");
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(pou->GetLocalCount(), 3);
}

TEST_F(LadderInBlock, AnInstanceTheBlockDeclaresIsNoStranger) {
    Var("T2", 0);
    // T2 becomes an instance among the symbols without being a member of FB1, which sets it apart
    // from "nope", a name that is no instance at all.
    symbols.FindByName("T2")->SetObject(OBJ_O);
    Rung("FB [2,0] (*TMR*) (*nope*) ( (*IN*) (**) (**) , (*PT*) (*T*) (**) ; (*Q*) (**) (**) )");
    EXPECT_EQ(Numbers(), std::vector<int32_t>({lcpr_msg::NOT_AN_INSTANCE}));
    sink.lines.clear();
    Rung("FB [2,0] (*TMR*) (*T2*) ( (*IN*) (**) (**) , (*PT*) (*T*) (**) ; (*Q*) (**) (**) )");
    EXPECT_EQ(Numbers(), std::vector<int32_t>({lcpr_msg::INSTANCE_NOT_MEMBER}));
    // The instance from outside the block counts as a warning, whereas the sink lists errors and
    // warnings alike.
    EXPECT_EQ(ldWarnings, 1);
    // A numbered instance is made with its number.
    sink.lines.clear();
    Rung("FB [2,0] (*TMR*) (*3*) ( (*IN*) (**) (**) , (*PT*) (*T*) (**) ; (*Q*) (**) (**) )");
    // The number is used as written, giving __LCFBTMR3, while an instance made without a number is
    // padded, as in __LCFBTMR0001.
    EXPECT_NE(Member("__LCFBTMR3"), nullptr);
    // Called again by its name, it is the block's own member: no message.
    sink.lines.clear();
    // The lower-case spelling shows that the member is found whatever the case of its letters.
    const std::string again =
        Rung("FB [2,0] (*TMR*) (*__lcfbtmr3*) ( (*IN*) (**) (**) , (*PT*) (*T*) (**) ; (*Q*) (**) (**) )");
    // The streamed text is evaluated only when the expectation fails, that is when there is a
    // first line to show.
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    EXPECT_EQ(St(again), 0) << again;
}

TEST_F(LadderInBlock, OutputMemoriesFillTheSizeTheSymbolsFileRecords) {
    request.m_lSymbolMonitoring = 1;
    BuildFolder(-1);
    // No symbols file: the memories and the extra bytes are added.
    request.m_lSymbolMonitoringExtraBytes = 3;
    const std::string st = Rung(kTwoAdds);
    EXPECT_EQ(sum, 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    // Each "+" box gets a memory of its own, numbered in order, although both write their result
    // to C.
    ASSERT_NE(Member("__MO_PLUS_1"), nullptr);
    ASSERT_NE(Member("__MO_PLUS_2"), nullptr);
    const cls_gclb0smb* pad = Member("__MO_BPARAM");
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetObject(), OBJ_A);
    // Bounds start at 0, so the three extra bytes give a high bound of 2.
    EXPECT_EQ(pad->GetHighBound(0), 2) << "three BOOLs of extra bytes";
    const cls_gclb0smb* array = types.FindByName("__MO_BARRAY_FB1");
    // The padding needs an array type, which is made for the block, carries its name and has BOOL
    // elements.
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetTypeSymbol(), types.FindByName("BOOL"));
    EXPECT_EQ(St(st), 0) << st;
}

TEST_F(LadderInBlock, MemoriesBeyondThePreviousSizeAreRefusedButOnTheSimulator) {
    request.m_lSymbolMonitoring = 1;
    layoutType->ComputeSize();
    // Each memory takes one byte here, so the first "+" box uses up the room and the second one
    // has none left.
    BuildFolder(layoutType->GetSize() + 1);  // room for one memory
    target.m_strName = "PLC";
    // The compiler is called directly instead of through Rung, because the target entry has to be
    // passed along.
    DSI_CPouTextCompiler compiler(ctx);
    compiler.SetName("FB1", 1);
    const std::string text = "BOF (*r*) SOR [0,0] (**) (**) " + std::string(kTwoAdds) + " EOR [9,0] EOF";
    compiler.Compile(text, 0, "", nullptr, &target);
    EXPECT_EQ(compiler.GetErrorCount(), 1);
    // One error for two boxes: the first memory fits and raises none.
    EXPECT_EQ(Numbers(), std::vector<int32_t>({lcpr_msg::MEMORIES_DO_NOT_FIT}));
    EXPECT_NE(Member("__MO_PLUS_1"), nullptr) << "the memory that fitted stays";
    EXPECT_EQ(Member("__MO_PLUS_2"), nullptr);

    sink.lines.clear();
    target.m_strName = "SIMULATOR";
    // A new compiler starts its error count afresh, while the layout keeps __MO_PLUS_1 from the
    // run before. Only the target name differs, so that alone lets the second memory in.
    DSI_CPouTextCompiler simulated(ctx);
    simulated.SetName("FB1", 1);
    simulated.Compile(text, 0, "", nullptr, &target);
    EXPECT_EQ(simulated.GetErrorCount(), 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    EXPECT_NE(Member("__MO_PLUS_2"), nullptr);
}

TEST_F(LadderInBlock, ASmallerBlockIsFilledUpToItsPreviousSize) {
    layoutType->ComputeSize();
    BuildFolder(layoutType->GetSize() + 5);
    // XIC reads the level of X and needs no edge memory, so all five missing bytes are left for
    // the padding.
    const std::string st = Rung("XIC [1,0] (*X*) (**) OTE [3,0] (*M*) (**)");
    EXPECT_EQ(sum, 0);
    const cls_gclb0smb* pad = Member("__MO_BPARAM");
    ASSERT_NE(pad, nullptr) << "symbols are not monitored, the size is kept all the same";
    // Five BOOLs, indexed 0 to 4, make up the difference.
    EXPECT_EQ(pad->GetHighBound(0), 4);
    EXPECT_EQ(St(st), 0) << st;
}

TEST_F(LadderInBlock, AFunctionsOutputListMustGiveItsResult) {
    // Without a POU the rungs are compiled outside the block, so no members come into play.
    ctx.SetPou(nullptr);
    // The text stops after the ";" so that the two output lists can be attached to the same
    // inputs.
    const std::string call = "FB [2,0] (*F1*) (**) ( (*en*) (**) (**) , (*IN1*) (*A*) (**) , (*IN2*) (*7*) (**) ; ";
    const std::string valid = call + "(*eno*) (**) (**) , (*OUT*) (*C*) (**) )";
    const std::string enoOnly = call + "(*eno*) (**) (**) )";
    // Also after a call that gave its result: the call would be lost.
    Ld("BOF (*r*) SOR [0,0] (**) (**) " + valid + " EOR [3,0] (*s*) SOR [0,4] (**) (**) " + enoOnly +
       " EOR [3,4] EOF");
    ASSERT_FALSE(sink.lines.empty());
    EXPECT_EQ(sink.lines.front().number, lcpr_msg::OUTPUT_LIST);
    EXPECT_GT(ldErrors, 0);
}

TEST_F(LadderInBlock, StepsOfTheChartAreNamedByTheirPrefixedMembers) {
    // FB1 as an SFC block with the step S1, its member FB1.__S1.
    pou->SetIndex(1);
    types.DeclareStructure("_STEP_TYPE", ACC_F, {{".X", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_R}},
                           types.GetCount());
    // The step is a variable of the block's layout, stored under its full name with the "__"
    // prefix; the DC_STEP bit in its code marks it as a step.
    cls_gclb0smb* step = types.NewSymbol(OBJ_V);
    step->SetCode(OBJ_V | STO_L | ACC_R | GEN_O | ATT_INTERN | DC_STEP);
    step->put_text("FB1.__S1");
    step->SetTypeSymbol(types.FindByName("_STEP_TYPE"));
    step->SetNumber(types.GetCount());
    types.Add(step);
    // K holds local 0, so the step goes to place 1 and the count becomes 2.
    pou->SetLocal(1, step);
    pou->SetLocalCount(2);
    const std::string st = Rung("XIC [1,0] (*S1.X*) (**) OTE [3,0] (*M*) (**)");
    EXPECT_EQ(sum, 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    // The rung says S1.X, but the output must use the member's name, __S1, followed by the field X
    // of the step type.
    EXPECT_NE(st.find("M := __S1.X ;"), std::string::npos) << st;
}

}  // namespace block_members_test
