// The step-point generator: the code at each step point, the step-point
// table at the end of the object file, and the step file.
#include "toolchain/codegen/Gpc_StepPointGen.h"
#include "toolchain/codegen/tests/CodegenFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace gclb;

namespace {

struct StepPointTest : CodegenFixture {
    StepPointTest() {
        Var("A", T_DINT);
        Var("B", T_DINT);
        Var("U", T_UDINT);
        Var("X", T_BOOL);
        Sym(OBJ_C, "K3", T_DINT)->put_valeur("3");
    }

    // The records of the step-point table: between the end of the code and
    // the end of the file.
    std::vector<CodegenRecord> Table(const std::string& ci, int mode = 1) {
        body = DCP_NewSfcElement(DCP_KIND_PLAIN);
        body->SetName("P");
        body->m_pCodeP1 = ReadCi(ci);
        blocks = DCP_BuildCodeBlocks({body.get()});
        OpenObject();
        gen = std::make_unique<GPC_CStepPointGpc>(ctx);
        gen->m_lRefSize = mode == 2 ? 4 : 2;
        gen->SetAddressMode(mode);
        EXPECT_EQ(gen->GenCiToObj("P", &blocks), 0);
        const auto records = CloseAndRead();
        auto tableStart = From(records, DRI_TAG_END_CODE);
        EXPECT_FALSE(tableStart.empty());
        tableStart.erase(tableStart.begin());
        EXPECT_EQ(tableStart.back(), Empty(DRI_TAG_END));
        tableStart.pop_back();
        return tableStart;
    }

    // The header of a table with n step points in address mode 1 (entries
    // of a short, two bytes and a 16-bit offset need no padding).
    static std::vector<CodegenRecord> Header(int n) {
        return {Short(4), Comment("  * Offset -> step SFC or non SFC description list"), Short(0),
                Comment("  * Offset -> transition SFC or non SFC description list"), Short(16), Short(n + 2),
                Short(0), Short(0), Short(0), Short(0), Comment("  * end sequence :"), Short(0), Zero(), Zero(),
                Short(0)};
    }
    static void Entry(std::vector<CodegenRecord>& r, int offset, int length, int code) {
        for (const CodegenRecord& x : {Short(offset), Rec(20, length, 1), Zero(), Short(code)}) r.push_back(x);
    }

    std::unique_ptr<DCP_CSfcObject> body;
    GCOB_BlockList blocks;
    std::unique_ptr<GPC_CStepPointGpc> gen;
};

TEST_F(StepPointTest, APouWithoutStepPointsHasTheFixedEntriesOnly) {
    auto expected = Header(0);
    Entry(expected, 6, 0, 234);  // A := B takes three items of two bytes
    EXPECT_EQ(Table("A := B\n"), expected);

    const std::string path = ::testing::TempDir() + "steps_none";
    ASSERT_TRUE(gen->WriteStepFile(path));
    std::ifstream in(path + ".stp");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1\n\n0, -1\n");
}

TEST_F(StepPointTest, EachStepPointGivesTheInstructionThatStandsThere) {
    auto expected = Header(2);
    Entry(expected, 0, 2, 45);  // A := B: TIC_A3 of DINT, two operands
    Entry(expected, 6, 2, 45);
    Entry(expected, 12, 0, 234);
    EXPECT_EQ(Table("_STEP 2 0 3\nA := B\n_STEP 2 0 5\nA := B\n"), expected);

    const std::string path = ::testing::TempDir() + "steps_two";
    ASSERT_TRUE(gen->WriteStepFile(path));
    std::ifstream in(path + ".stp");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "3\n\n0, 3\n0, 5\n0, -1\n");
}

TEST_F(StepPointTest, TheThirtyTwoBitTableAlignsItsEntriesToTheAddress) {
    const auto table = Table("_STEP 2 0 7\nA := B\n", 2);
    // Header: A, B and the count are 16-bit values whatever the mode.
    ASSERT_GE(table.size(), 10u);
    EXPECT_EQ(table[5], Short(3));
    // End sequence: short, two bytes, a 32-bit offset, no padding (8 bytes).
    const std::vector<CodegenRecord> endSequence(table.begin() + 11, table.begin() + 15);
    EXPECT_EQ(endSequence, (std::vector<CodegenRecord>{Short(0), Zero(), Zero(), Rec(54, 0, 4)}));
    EXPECT_EQ(table.back(), Rec(54, 234, 4));
}

TEST_F(StepPointTest, LongJumpsAreRecordedInTheFormTheirDisplacementNeeds) {
    const struct {
        int32_t displacement;
        uint16_t code;
    } cases[] = {{40000, 344}, {-40000, 345}, {100, 67}, {-100, 67}};
    for (const auto& c : cases) {
        cls_gclb0cin ci = Ins(CI_I1, 0);
        ci._m_lOffset = c.displacement;
        EXPECT_EQ(GPC_CStepPointGpc::AdjustJumpCode(344, ci), c.code) << c.displacement;
        EXPECT_EQ(GPC_CStepPointGpc::AdjustJumpCode(349, ci), c.displacement >= -32768 && c.displacement <= 32767
                                                                  ? 66
                                                                  : (c.displacement > 0 ? 348 : 349));
    }
    cls_gclb0cin other = Ins(CI_A3, N("A"), N("B"));
    EXPECT_EQ(GPC_CStepPointGpc::AdjustJumpCode(45, other), 45);
}

TEST_F(StepPointTest, BitAccessRecordsTheBitInstructionOfTheVariableType) {
    EXPECT_EQ(GPC_CStepPointGpc::BitAccessCode(T_UDINT, true), 733);
    EXPECT_EQ(GPC_CStepPointGpc::BitAccessCode(T_UDINT, false), 734);
    EXPECT_EQ(GPC_CStepPointGpc::BitAccessCode(T_DINT, true), 329);
    EXPECT_EQ(GPC_CStepPointGpc::BitAccessCode(T_ULINT, false), 738);
    EXPECT_EQ(GPC_CStepPointGpc::BitAccessCode(T_BOOL, true), 0);
    EXPECT_EQ(GPC_CStepPointGpc::BitAccessCode(T_REAL, false), 0);

    // Reading bit 3 of U at a step point.
    Sym(OBJ_F, "__ANARBIT", ORG_SYS);
    auto code = ReadCi("_PUSH_PAR U\n_PUSH_PAR K3\nX := _CALL __ANARBIT\n");
    GPC_CStepPointGpc g(ctx);
    const GPC_CStepPoint* e = g.AddStepPoint(0, 9, *code, 0, 40);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_lOper, 733);
    EXPECT_EQ(e->m_lSize, 3);
    EXPECT_EQ(e->m_lCodeOffset, 40);
    EXPECT_EQ(e->m_lMarker2, 9);
}

}  // namespace
