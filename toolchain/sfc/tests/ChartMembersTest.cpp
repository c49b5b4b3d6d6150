// The steps and transitions of a library SFC block declared as members of
// the block, and the reasons a block is not declared.
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/core/Tov_Output.h"
#include "toolchain/core/tests/CoreFixture.h"
#include "toolchain/sfc/Gsfc_ChartMembers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace gclb;

namespace {

struct ChartMembersTest : CoreFixture {
    ChartMembersTest() {
        Make(types, OBJ_S, "_STEP_TYPE", 0);
        Make(types, OBJ_S, "_TRANSITION_TYPE", 0);
        structure = Make(types, OBJ_S, "FB1", 0);
        structure->SetFieldCount(2);
        block = Make(blocks, OBJ_B, "FB1", 0);
        block->SetLocalCount(3);
        types.SetNextNumber(types.GetCount());
    }
    std::string Write(const std::string& text, const std::string& suffix = "") {
        const std::string path = ::testing::TempDir() + "chart_members_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix + ".stf";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    int32_t Declare(const std::string& path) { return GSFC_DeclareLibrarySfcBlock(path, "FB1", blocks, types, why); }

    cls_gclb0tsy blocks{&layout, &ctx};
    cls_gclb0smb* structure = nullptr;
    cls_gclb0smb* block = nullptr;
    int32_t why = -1;
};

// Two steps and one transition between them both ways.
const char* kBlock =
    "FUNCTION_BLOCK FB1\n"
    "TRANSITION T1\nFROM (S2, S1)\nTO (S1, S2) :\n#info= ST\nTRUE\n#end_info\nEND_TRANSITION\n"
    "STEP S2 :\nEND_STEP\n"
    "INITIAL_STEP S1 :\nEND_STEP\n"
    "END_FUNCTION_BLOCK\n";


TEST_F(ChartMembersTest, StepsThenTransitionsAsTheNextFieldsAndLocals) {
    const int32_t first = types.GetNextNumber();
    ASSERT_EQ(Declare(Write(kBlock)), 1);
    EXPECT_EQ(why, 0);
    const char* names[] = {"FB1.__S1", "FB1.__S2", "FB1.__T1"};
    for (int32_t i = 0; i < 3; ++i) {
        const cls_gclb0smb* v = types.FindByName(names[i]);
        ASSERT_NE(v, nullptr) << names[i];
        EXPECT_EQ(v->GetNumber(), first + i) << names[i];
        EXPECT_EQ(v->GetCode(), i < 2 ? 0x9A8220u : 0x7B0220u) << names[i];
        EXPECT_EQ(v->GetTypeSymbol(), types.FindByName(i < 2 ? "_STEP_TYPE" : "_TRANSITION_TYPE"));
        EXPECT_EQ(structure->GetField(2 + i), v) << names[i];
        EXPECT_EQ(block->GetLocal(3 + i), v) << names[i];
    }
    EXPECT_EQ(structure->GetFieldCount(), 5);
    EXPECT_EQ(block->GetLocalCount(), 6);
}

TEST_F(ChartMembersTest, ANumberInUseIsPassedOver) {
    types.SetNextNumber(1);  // "_TRANSITION_TYPE" holds 1
    ASSERT_EQ(Declare(Write(kBlock)), 1);
    EXPECT_EQ(types.GetAt(1), types.FindByName("_TRANSITION_TYPE"));
    EXPECT_NE(types.FindByName("FB1.__T1"), nullptr);
}

TEST_F(ChartMembersTest, ABlockThatCannotBeDeclaredSaysWhy) {
    std::string twoTransitions = kBlock;
    twoTransitions.insert(twoTransitions.find("STEP S2"), "TRANSITION T1\nFROM S1\nTO S2 :\nEND_TRANSITION\n");
    const struct {
        std::string path;
        int32_t why;
    } cases[] = {
        {::testing::TempDir() + "no_such_block.stf", gsfc_msg::BLOCK_SOURCE_UNREADABLE},
        {Write("PROGRAM FB1\nA := 1;\nEND_PROGRAM\n", "_st"), gsfc_msg::BLOCK_NOT_SFC},
        {Write(twoTransitions, "_twice"), gsfc_msg::BLOCK_CHART_FAULTY},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Declare(c.path), 0) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
        EXPECT_EQ(structure->GetFieldCount(), 2);
        EXPECT_EQ(block->GetLocalCount(), 3);
        // The POU that uses the block reports it.
        sink.lines.clear();
        GSFC_ReportUndeclaredBlock(&sink, &errors, "Prog1", "FB1", c.path, why);
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_EQ(sink.lines[0].pou, "Prog1");
        EXPECT_EQ(sink.lines[0].kind, TOV_LINE_ERROR);
        EXPECT_NE(sink.lines[0].text.find(c.path), std::string::npos) << sink.lines[0].text;
        std::string text;
        EXPECT_NE(errors.GetModuleText(9, c.why, text), 0);
    }
    blocks.DeleteAll();
    EXPECT_EQ(Declare(Write(kBlock)), 0);
    EXPECT_EQ(why, gsfc_msg::BLOCK_TYPE_MISSING);
}

}  // namespace
