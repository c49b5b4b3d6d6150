// The listing routines: operands read from object-file records in the
// width of the address mode, one CI-like line each.
#include "toolchain/codegen/Gcob_Listing.h"
#include "toolchain/codegen/tests/CodegenFixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace gclb;

namespace {

struct CodeListingTest : CodegenFixture {
    CodeListingTest() {
        Var("A", T_DINT);
        Var("Q", T_DINT);
        Sym(OBJ_O, "INST", STO_L);
        Var("S1", T_BOOL | DC_STEP);
        Var("CH", T_CHILD);
        listing.SetAddressMode(1);
        textPath = objPath + ".txt";
    }

    // Operand records of the address mode, then the file to read them from.
    std::FILE* Records(int mode, std::initializer_list<int64_t> values) {
        {
            std::FILE* out = std::fopen(objPath.c_str(), "wb");
            dri_Crwof writer(out);
            writer.SetAddressMode(static_cast<uint16_t>(mode));
            for (int64_t v : values) writer.PutOffset(static_cast<uint32_t>(v));
            std::fclose(out);
        }
        listing.SetAddressMode(mode);
        in = std::fopen(objPath.c_str(), "rb");
        EXPECT_TRUE(ctx.Out().Fopen(textPath, "wb"));
        return in;
    }

    std::string Listed() {
        ctx.Out().Close();
        if (in) std::fclose(in);
        in = nullptr;
        std::ifstream text(textPath, std::ios::binary);
        std::stringstream s;
        s << text.rdbuf();
        return s.str();
    }

    cls_gcob0unc listing{ctx};
    std::FILE* in = nullptr;
    std::string textPath;
};

TEST_F(CodeListingTest, ParameterAccessesAndStepActivity) {
    listing.PrintParBlk("_GetParBlk", Records(1, {N("Q"), 1, N("INST")}), &pou);
    EXPECT_EQ(Listed(), "_GetParBlk ( Q, 1, INST )\n");
    listing.PrintPar("_GetPar", Records(2, {N("A"), 70000}), &pou);
    EXPECT_EQ(Listed(), "_GetPar ( A, 70000 )\n");
    listing.PrintPutPar("_PutPar", Records(1, {0xFFFF, N("A")}), &pou);
    EXPECT_EQ(Listed(), "_PutPar ( 65535, A )\n");
    // A 32-bit value is listed whole, not as a negative number.
    listing.PrintPar("_GetPar", Records(2, {N("A"), 0x80000000u}), &pou);
    EXPECT_EQ(Listed(), "_GetPar ( A, 2147483648 )\n");
    listing.PrintPutPar("_PutPar", Records(2, {0xFFFFFFFFu, N("A")}), &pou);
    EXPECT_EQ(Listed(), "_PutPar ( 4294967295, A )\n");
    listing.PrintParStpAct("_TimeActivity", Records(1, {N("S1"), 0}), &pou);
    EXPECT_EQ(Listed(), "_TimeActivity ( S1, 0 )\n");
    listing.PrintParStpAct("_TimeActivity", Records(1, {N("S1"), N("CH")}), &pou);
    EXPECT_EQ(Listed(), "_TimeActivity ( S1, CH )\n");
}

TEST_F(CodeListingTest, CallsNameTheirCallee) {
    Records(1, {});
    listing.PrintStdFnc(N("A"), 7);
    listing.PrintStdFnc(N("A"), 1234);
    listing.PrintStdFbl(N("INST"));
    listing.PrintFblCall(N("INST"));
    listing.PrintSeqCall(N("CH"));
    listing.PrintSysCall(18);
    listing.PrintSysCallArg(N("A"), 17);
    listing.PrintSubDateDate(N("A"));
    listing.PrintSfcCall(13, N("CH"), N("A"), N("Q"));
    listing.PrintSfcCall(17, N("CH"), N("A"), N("Q"));
    char stdFbl[64];
    std::snprintf(stdFbl, sizeof stdFbl, "_INUSED_ := _CALL _StdFbl:<%03d> \n", N("INST"));
    // The standard-operator lines are the CI printer's, operands as it spaces them.
    const std::string expected = std::string("A := _CALL _StdFnc:<007> \n"
                                             "A := _CALL _StdFnc:<1234> \n") +
                                 stdFbl +
                                 "_INUSED_ := _CALL INST \n"
                                 "CH := _CALL_IEC_SFC_FB\n"
                                 "_INUSED_ := _CALL TSTART \n"
                                 "A := _CALL GSTATUS \n"
                                 "A := _CALL SUB_DATE_DATE \n"
                                 "_INUSED_ := GSTART CH  A \n"
                                 "_INUSED_ := _CALL GSTATUS CH  A \n";
    EXPECT_EQ(Listed(), expected);
}

TEST_F(CodeListingTest, ConversionsAreNamedAfterTheResultType) {
    listing.PrintCnvFnc(Records(1, {N("A"), TIC_T_INT, TIC_T_DINT}), &pou);
    EXPECT_EQ(Listed(), "A := _CALL ANY_TO_INT \n");
    listing.PrintCnvFnc(Records(2, {N("A"), TIC_T_LREAL, TIC_T_DINT}), &pou);
    EXPECT_EQ(Listed(), "A := _CALL ANY_TO_LREAL \n");
}

TEST_F(CodeListingTest, AMissingRecordEndsTheRoutineWithoutALine) {
    listing.PrintParBlk("_GetParBlk", Records(1, {N("Q"), 1}), &pou);
    EXPECT_EQ(Listed(), "");
    int32_t values[3] = {-1, -1, -1};
    EXPECT_FALSE(listing.GetParIns(Records(2, {5, 6}), values, 3));
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(values[1], 6);
    EXPECT_TRUE(listing.GetParIns(in, values, 0));
    Listed();
}

}  // namespace
