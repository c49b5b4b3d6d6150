// POUs compiled to object code through their CI file: the ST compiler's CI
// lines for members of structures read back and become instructions.
#include "toolchain/compiler/tests/CompilerFixture.h"
#include "toolchain/core/Gclb_Types.h"

#include <gtest/gtest.h>

using namespace gclb;

namespace ci_mode_test {

struct CiModeTest : CompilerFixture {
    CiModeTest() {
        // The ST compiler's temporaries take their types from the type table.
        for (const ElementaryType& t : ElementaryTypes())
            if (!typeTable.FindByName(t.lookupName)) typeTable.DeclareSimpleType(t.code, t.lookupName, typeTable.GetCount());
        Make(pou, OBJ_C, "TRUE", STO_G | ACC_R | T_BOOL)->put_valeur("1");
        Make(pou, OBJ_C, "FALSE", STO_G | ACC_R | T_BOOL)->put_valeur("0");
        for (const char* name : {"A", "B"}) Var(name, T_DINT);
        driver.texts.realSt = true;
        driver.SetListingFlag(1);
    }

    // POINT {X : DINT; Y : BOOL} and LINE {N : DINT; A : POINT}; P, P2 :
    // POINT and L : LINE.
    void PointsAndLines() {
        typeTable.DeclareStructure("POINT", ACC_F,
                                   {{".X", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_F},
                                    {".Y", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_F}},
                                   typeTable.GetCount());
        cls_gclb0smb* point = typeTable.FindByName("POINT");
        point->SetCode(OBJ_S | GEN_T);
        cls_gclb0smb* line = typeTable.NewSymbol(OBJ_S);
        line->SetCode(OBJ_S | GEN_T);
        line->put_text("LINE");
        line->SetNumber(typeTable.GetCount());
        line->SetFieldCount(2);
        typeTable.Add(line);
        typeTable.DeclareField(T_DINT, "LINE.N", typeTable.GetCount(), ACC_F, typeTable.FindByName("DINT"), line, 0, 0);
        typeTable.DeclareField(0, "LINE.A", typeTable.GetCount(), ACC_F, point, line, 1, 0);
        line->ComputeSize();
        for (const char* name : {"P", "P2"}) Var(name, 0)->SetTypeSymbol(point);
        Var("L", 0)->SetTypeSymbol(line);
        for (const char* name : {"P", "P2", "L"}) pou.FindByName(name)->ComputeSize();
    }

    // Compiles Prog1 for the target; gives its decoded listing.
    std::string CompileProgram(const std::string& body, const DDI_CTargetEntry& target) {
        Source("Prog1", "PROGRAM Prog1\n" + body + "END_PROGRAM\n");
        EXPECT_EQ(Compile("Prog1", target), 0) << body;
        for (const Tov_OutputLine& l : sink.lines) ADD_FAILURE() << l.module << ":" << l.number << " " << l.text;
        return ReadWhole(buildFolder + "Prog1.unc");
    }
};

// Members are read at their offset into a temporary and written at their
// offset from one, for the simulator and for 16-bit TIC code.
TEST_F(CiModeTest, MembersOfStructuresCompileToObjectCode) {
    PointsAndLines();
    for (const DDI_CTargetEntry* target : {&simulator, &tic}) {
        sink.lines.clear();
        const std::string listing =
            CompileProgram("P2.X := P.X;\nP2.Y := P.Y;\nL.A.X := P2.X + 1;\nL.N := L.A.X;\n", *target);
        for (const char* line : {
                 "[TIC_A5I]\t:__TMPI1 := P [ __DINT_NULL ]\n",
                 "[TIC_A6I]\t:P2 [ __DINT_NULL ] := __TMPI1 \n",
                 "[TIC_A5B]\t:__TMPB1 := P [ __CDINT00000004 ]\n",
                 "[TIC_A6B]\t:P2 [ __CDINT00000004 ] := __TMPB1 \n",
                 "[TIC_A6I]\t:L [ __CDINT00000004 ] := __TMPI1 \n",
                 "[TIC_A5I]\t:__TMPI1 := L [ __CDINT00000004 ]\n",
                 "[TIC_A6I]\t:L [ __DINT_NULL ] := __TMPI1 \n",
             })
            EXPECT_NE(listing.find(line), std::string::npos) << target->m_strName << " " << line << listing;
    }
}

// A structured member and a whole variable of its type are copied both
// ways through pointers: the member's address, the variable's, a copy of
// the structure's size.
TEST_F(CiModeTest, StructuredMembersAndWholeVariablesAreCopiedBothWays) {
    PointsAndLines();
    for (const DDI_CTargetEntry* target : {&simulator, &tic}) {
        sink.lines.clear();
        const std::string listing = CompileProgram("P2 := L.A;\nL.A := P2;\nP := P2;\n", *target);
        for (const char* line : {
                 "[TIC_A5]\t:__TMPV1 := L [ __CDINT00000004 ]\n"
                 "[TIC_A5]\t:__TMPV2 := P2 [ __DINT_NULL ]\n"
                 "[TIC_MEM_CPYVA]\t:_MemCpy (__TMPV2, __TMPV1, 8)\n",
                 "[TIC_A5]\t:__TMPV1 := L [ __CDINT00000004 ]\n"
                 "[TIC_MEM_CPYAAFF]\t:_MemCpy (__TMPV1, P2, 8)\n",
             })
            EXPECT_NE(listing.find(line), std::string::npos) << target->m_strName << " " << line << listing;
        // Two whole variables are copied as they are.
        EXPECT_NE(listing.find("[TIC_MEM_CPY]\t"), std::string::npos) << listing;
    }
}

}  // namespace ci_mode_test
