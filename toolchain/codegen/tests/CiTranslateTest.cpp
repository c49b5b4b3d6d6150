// Classifying CI instructions and translating them into TIC codes.
#include "toolchain/codegen/Gcob_CiClass.h"
#include "toolchain/codegen/Gcob_TicTable.h"
#include "toolchain/codegen/tests/CodegenFixture.h"

#include <gtest/gtest.h>

using namespace gclb;

namespace {

struct CiTranslateTest : CodegenFixture {
    CiTranslateTest() {
        Var("C", T_BOOL);
        Var("A", T_DINT);
        Var("B", T_DINT);
        Var("D1", T_DATE);
        Var("D2", T_DATE);
        Var("U", T_UINT);
        Var("TR", T_BOOL | DC_TRANS);
        Var("TRI", T_DINT | DC_TRANS);
        Var("VA", T_TYPVA);
        Var("OUTU", T_UINT | ATT_OUTPUT);
        Var("PARU", T_UINT | DC_PARAM | ATT_OUTPUT);
        Var("PARD", T_DATE | DC_PARAM | ATT_OUTPUT);
        Var("PARL", T_LREAL | DC_PARAM | ATT_OUTPUT);
        Var("PAR", T_DINT | DC_PARAM);
        Sym(OBJ_A, "ARR", STO_L | T_DINT);
        Sym(OBJ_A, "ARRVA", STO_L | T_TYPVA);
        Sym(OBJ_X, "GSTART", 0);
        Sym(OBJ_X, "GSTART_EXT", 0);
        Sym(OBJ_X, "TSTART", 0);
        Sym(OBJ_F, "GSTATUS", ORG_SYS);
        Sym(OBJ_F, "ANY_TO_DINT", ORG_SYS);
        Sym(OBJ_F, "SUB_DATE_DATE", ORG_SYS);
        Sym(OBJ_F, "CFUN", ORG_C);
        Sym(OBJ_F, "SFUN", ORG_STD);
        Sym(OBJ_F, "PFUN", ORG_PRJ);
        Sym(OBJ_O, "SINST", STO_L)->SetBlockType(Sym(OBJ_B, "SBLK", ORG_STD));
        Sym(OBJ_B, "CBLK", ORG_C);
        Sym(OBJ_B, "PBLK", ORG_PRJ)->SetIndex(3);
        Sym(OBJ_C, "K3", T_DINT);
    }
    cls_gcob0tic table;
};

TEST_F(CiTranslateTest, InstructionsTranslateIntoTheirCodes) {
    struct Case {
        const char* what;
        cls_gclb0cin ci;
        uint16_t code;
    };
    cls_gclb0cin inTransition = Ins(CI_A4, N("A"), N("ANY_TO_DINT"));
    inTransition._m_ucTrans = 1;
    const Case cases[] = {
        {"conditional jump", Ins(CI_C1, N("C"), 0), 65},
        {"negated jump", Ins(CI_C2, N("C"), 0), 66},
        {"goto", Ins(CI_I1, 0), 67},
        {"return", Ins(CI_I2), 68},
        {"label", Ins(CI_L1, 0, 0), 76},
        {"DINT addition", Ins(CI_A2, N("A"), N("A"), N("B"), Oper("+")), 8},
        {"DINT addition in a transition", Ins(CI_A2, N("TRI"), N("A"), N("B"), Oper("+")), 0},
        {"DATE equality in a transition", Ins(CI_A2, N("TR"), N("D1"), N("D2"), Oper("=")), 629},
        {"negation", Ins(CI_A1, N("A"), N("B"), -1, Oper("-")), 1},
        {"BOOL copy in a transition", Ins(CI_A3, N("TR"), N("C")), 107},
        {"GSTART", Ins(CI_A4, N("C"), N("GSTART")), 187},
        {"GSTART with a third argument", Ins(CI_A4, N("C"), N("GSTART"), N("A")), 187},
        {"GSTART_EXT with a third argument", Ins(CI_A4, N("C"), N("GSTART_EXT"), N("A")), 751},
        {"GSTART_EXT without one", Ins(CI_A4, N("C"), N("GSTART_EXT")), 0},
        {"timer", Ins(CI_A4, N("C"), N("TSTART")), 191},
        {"GSTATUS", Ins(CI_A4, N("A"), N("GSTATUS")), 193},
        {"conversion", Ins(CI_A4, N("A"), N("ANY_TO_DINT")), 205},
        {"conversion in a transition", inTransition, 206},
        {"date difference", Ins(CI_A4, N("A"), N("SUB_DATE_DATE")), 648},
        {"C function", Ins(CI_A4, N("A"), N("CFUN")), 211},
        {"standard function", Ins(CI_A4, N("A"), N("SFUN")), 222},
        {"project function", Ins(CI_A4, N("A"), N("PFUN")), 51},
        {"standard block", Ins(CI_A4, N("C"), N("SBLK")), 326},
        {"instance of a standard block", Ins(CI_A4, N("C"), N("SINST")), 326},
        {"C block", Ins(CI_A4, N("C"), N("CBLK")), 325},
        {"push of an array", Ins(CI_P1, N("ARR")), 295},
        {"push of an address array", Ins(CI_P1, N("ARRVA")), 296},
        {"push of a DINT", Ins(CI_P1, N("A")), 72},
        {"indexed address read", Ins(CI_A5, N("VA"), N("ARR"), N("K3")), 293},
        {"indexed address read of a parameter", Ins(CI_A5, N("VA"), N("PAR"), N("K3")), 294},
        {"indexed DINT read of a parameter", Ins(CI_A5, N("A"), N("PAR"), N("K3")), 299},
        {"indexed UINT read into an output", Ins(CI_A5, N("OUTU"), N("PAR"), N("K3")), 713},
        {"indexed UINT write of an output", Ins(CI_A6, N("PARU"), N("K3"), N("U")), 721},
        {"indexed DATE write of an output", Ins(CI_A6, N("PARD"), N("K3"), N("D1")), 725},
        {"bound check", Ins(CI_BOUNDCHK, 0, 9, N("A")), 341},
        {"unknown code", Ins(99), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(table.FindTic(c.ci), c.code) << c.what;
}

TEST_F(CiTranslateTest, IndexedLrealWriteOfAnOutputParameter) {
    cls_gclb0cin ci = Ins(CI_A6, N("PARL"), N("K3"), N("A"));
    ci._m_ucTypArg3 = cls_gclb0cin::TradTypeSmbToCi(T_LREAL);
    EXPECT_EQ(table.FindTic(ci), 726);
}

TEST_F(CiTranslateTest, ClassifiersAnswerForEachKindOfInstruction) {
    const cls_gclb0cin start = Ins(CI_A4, N("C"), N("GSTART"));
    EXPECT_EQ(gcob::GetSfcControlCode(start), 13);
    EXPECT_EQ(gcob::GetPlainCode(start), 0);
    EXPECT_EQ(gcob::GetSfcControlCode(Ins(13, N("C"), N("A"), N("B"))), 0);
    const cls_gclb0cin sub = Ins(CI_A4, N("A"), N("SUB_DATE_DATE"));
    EXPECT_EQ(gcob::IsSubDateDateCall(sub), 40);
    EXPECT_EQ(gcob::GetConversionCode(sub), 0);
    EXPECT_EQ(gcob::GetPlainCode(Ins(CI_A4, N("A"), N("PFUN"))), 4);
    EXPECT_EQ(gcob::IsPouInstanceCall(Ins(CI_A4, N("C"), N("PBLK"))), 4);
    EXPECT_FALSE(gcob::IsByAddressPush(Ins(CI_P1, N("A")), CI_P1));
    EXPECT_TRUE(gcob::IsByAddressPush(Ins(CI_P1, N("ARR")), CI_P1));
    EXPECT_EQ(gcob::GetArgCount(Ins(CI_A3, N("A"), -1)), 1);
    EXPECT_EQ(gcob::GetArgCount(Ins(CI_L1, 4, 0)), 1);
    EXPECT_TRUE(gcob::AllArgsByAddress(Ins(CI_A3, N("ARR"), N("ARRVA"))));
    EXPECT_FALSE(gcob::AllArgsByAddress(Ins(CI_A3, N("ARR"), N("A"))));
}

// Only a call's second argument is what it calls: an instruction of another
// code naming a called symbol there is classed by its code alone.
TEST_F(CiTranslateTest, OnlyACallIsClassedByTheSymbolItCalls) {
    for (const char* called : {"GSTART", "TSTART", "GSTATUS", "ANY_TO_DINT", "SUB_DATE_DATE", "CFUN", "SFUN",
                               "PFUN", "SBLK", "SINST"}) {
        const cls_gclb0cin call = Ins(CI_A4, N("C"), N(called));
        const cls_gclb0cin other = Ins(13, N("C"), N(called));
        EXPECT_EQ(call.CalledSymbol(), gcob::ArgSymbol(call, N(called))) << called;
        EXPECT_NE(table.GetCi(call), 0) << called;
        EXPECT_EQ(other.CalledSymbol(), nullptr) << called;
        EXPECT_EQ(table.GetCi(other), 0) << called;
        EXPECT_EQ(table.FindTic(other), 0) << called;
    }
}

}  // namespace
