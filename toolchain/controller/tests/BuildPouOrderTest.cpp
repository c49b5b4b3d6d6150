// The compile order of a resource's POUs: function blocks first, each after
// the blocks that it uses (found in its symbol, its SFC children and the
// text of its graphic source), then the project's functions, then the
// programs; and the size of an up-to-date block from the instance file.
#include <gtest/gtest.h>

#include "platform/testsupport/LinearGrowth.h"
#include "toolchain/controller/tests/PouBuildFixture.h"
#include "shared/compilestate/AutoInstancation.h"
#include "shared/protect/QzCCryptFile.h"

namespace build_pou_order_test {

using namespace gclb;
using namespace pou_build;

struct PouOrderTest : PouBuildFixture {};

// Graphic sources that use one block each.
std::string LdUsing(const std::string& block) {
    return "FUNCTION_BLOCK X\r\n#info= RVL\r\nBOF (*r*) SOR [0,0] (**) (**) FB [2,0] (*" + block +
           "*) (**) ( (*IN*) (**) (**) ) EOR [9,0] EOF\r\n#end_info\r\nEND_FUNCTION_BLOCK\r\n";
}
std::string FbdUsing(const std::string& block) {
    return "@BOX:5,P=(10,10),S=(40,40),C=(1,1),X=" + block + "\r\n@ARC:1,2\r\n";
}
std::string SfcUsing(const std::string& block) {
    return "FUNCTION_BLOCK X\r\nSTEP S1 :\r\n#info= RVL\r\nBOF SOR [0,0] FB [1,0] (*" + block +
           "*) EOR [9,0] EOF\r\n#end_info\r\nEND_STEP\r\nEND_FUNCTION_BLOCK\r\n";
}

std::vector<std::string> Names(const Tov_CBuild::Tov_PouList& list) {
    std::vector<std::string> names;
    for (const DDI_CPouEntry* e : list) names.push_back(e->m_strName);
    return names;
}

TEST_F(PouOrderTest, BlocksComeFirstAfterTheBlocksTheyUseThenFunctionsThenPrograms) {
    Entry("P1", DDI_POU_PROGRAM, kSt);
    Entry("F1", DDI_POU_FUNCTION, kSt);
    Entry("LIBF", DDI_POU_FUNCTION, kSt)->m_lRefLibrary = 1;
    Block("A", kLd, LdUsing("b"));
    Block("B", kFbd, FbdUsing("C"));
    Block("S", kSfc, SfcUsing("A"));
    Block("C", kSt, "");
    Tov_CBuild::Tov_PouList libraryFunctions;
    Tov_CBuild::Tov_UsedNames used;
    ASSERT_TRUE(build.SortPou(list, &libraryFunctions, &used));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"C", "B", "A", "S", "F1", "P1"}));
    EXPECT_EQ(Names(libraryFunctions), (std::vector<std::string>{"LIBF"}));
    // With the open flag the uses are kept by POU number, upper case.
    EXPECT_EQ(used[Find("A")->m_lNumber], (std::vector<std::string>{"B"}));
    EXPECT_EQ(used[Find("S")->m_lNumber], (std::vector<std::string>{"A"}));
}

TEST_F(PouOrderTest, BlocksThatCannotBeResolvedComeAfterAllOthersInTheOrderMet) {
    Entry("P1", DDI_POU_PROGRAM, kSt);
    Block("D", kFbd, FbdUsing("E"));
    Block("E", kFbd, FbdUsing("D"));
    Block("H", kFbd, FbdUsing("M"));  // M is listed but has no symbol
    Entry("M", DDI_POU_FUNCTION_BLOCK, kSt);
    Block("SELF", kFbd, FbdUsing("SELF"));
    Block("B", kFbd, FbdUsing("C"));
    Block("C", kSt, "");
    ASSERT_TRUE(build.SortPou(list, nullptr, nullptr));
    // M leaves the list: it is not compiled in this build.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"C", "B", "D", "E", "H", "SELF", "P1"}));
}

// A chain of blocks listed in the worst order, each using the next one (as
// an SFC child): every pass over the waiting blocks places one of them. The
// order must still take time linear in the blocks.
TEST_F(PouOrderTest, AChainOfBlocksInTheWorstOrderIsSortedInLinearTime) {
    int made = 0;
    plat::testsupport::ExpectLinearGrowth(
        [&](int blocks) {
            list.clear();
            std::vector<DDI_CPouEntry*> chain;
            const int first = made;
            for (int k = 0; k < blocks; ++k) {
                Block("B" + std::to_string(first + k), kSt);
                chain.push_back(list.back());
            }
            made += blocks;
            for (int k = 0; k + 1 < blocks; ++k) chain[k]->m_children.push_back(chain[k + 1]);
            bool sorted = false;
            const double seconds = plat::testsupport::SecondsOf([&] { sorted = build.SortPou(list, nullptr, nullptr); });
            EXPECT_TRUE(sorted);
            std::vector<DDI_CPouEntry*> expected(chain.rbegin(), chain.rend());
            EXPECT_EQ(list, expected);
            return seconds;
        },
        300);
}

TEST_F(PouOrderTest, NothingIsSortedWithoutListOrResource) {
    Tov_CBuild::Tov_PouList empty;
    EXPECT_FALSE(build.SortPou(empty, nullptr, nullptr));
    Entry("P1", DDI_POU_PROGRAM, kSt);
    Block("A", kSt, "");
    build.m_strResourceName.clear();
    EXPECT_FALSE(build.SortPou(list, nullptr, nullptr));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"P1", "A"}));
}

TEST_F(PouOrderTest, SourceScansSeeOnlyBlocksOfTheListInTheirFirstTokens) {
    Block("C", kSt, "");
    Entry("LOGIC", DDI_POU_FUNCTION, kSt);
    struct Case {
        int32_t language;
        std::string text;
        int expected;
    };
    std::string filler;
    for (int i = 0; i < 1000; ++i) filler += "w ";
    const std::vector<Case> cases = {
        {kFbd, FbdUsing("c"), 1},
        {kFbd, "@ARC:1,2\r\n" + FbdUsing("C"), 0},  // the first ARC ends the boxes
        {kFbd, FbdUsing("LOGIC"), 0},               // a function is no block
        {kFbd, FbdUsing("C") + FbdUsing("C"), 1},   // each block once
        {kLd, LdUsing("C"), 1},
        {kLd, filler + LdUsing("C"), 0},  // past the first 1000 tokens
        {kSfc, SfcUsing("C"), 1},
        {kSfc, "BOF SOR [0,0] FB [1,0] (*C*) EOR EOF\r\n", 0},  // outside a rung section
        {kSt, FbdUsing("C"), 0},                                // a text language is not scanned
    };
    for (const Case& c : cases) {
        DDI_CPouEntry* user = Entry("USER", DDI_POU_PROGRAM, c.language, c.text);
        Tov_CBuild::Tov_NameList names;
        EXPECT_EQ(build._ScanPouSource(user, &list, &names), c.expected) << c.text.substr(0, 60);
        list.pop_back();
    }
    DDI_CPouEntry* missing = Entry("NOSOURCE", DDI_POU_PROGRAM, kFbd);
    Tov_CBuild::Tov_NameList names;
    EXPECT_EQ(build._ScanPouSource(missing, &list, &names), -1);
}

TEST_F(PouOrderTest, AProtectedSourceIsScannedWithThePousPassword) {
    Block("C", kSt);
    DDI_CPouEntry* user = Entry("USER", DDI_POU_PROGRAM, kFbd);
    {
        QzC_CCryptFile file;
        ASSERT_EQ(file.Open((resource / "USER.stf").string(),
                            qzc::CFile::modeCreate | qzc::CFile::modeWrite | qzc::CFile::typeBinary,
                            nullptr, "secret"),
                  1);
        file.WriteString(FbdUsing("C"));
        file.Close();
    }
    Tov_CBuild::Tov_NameList names;
    EXPECT_EQ(build._ScanPouSource(user, &list, &names), -1);
    user->m_strPouPassword = "secret";
    EXPECT_EQ(build._ScanPouSource(user, &list, &names), 1);
    EXPECT_EQ(names, (Tov_CBuild::Tov_NameList{"C"}));
}

// The instance file of the resource folder, as the compiler left it.
void InstanceFile(const fs::path& resource, const std::string& text) {
    std::ofstream(resource / "RES.ain", std::ios::binary) << text;
}

TEST_F(PouOrderTest, AnUpToDateBlockTakesItsAddedMembersFromTheInstanceFile) {
    Block("TMR", kSt);
    cls_gclb0smb* block = Block("FB1", kSfc);
    const int32_t before = block->GetSize();
    InstanceFile(
        resource,
        "FB1:FB,TMR,__T1;VAR,dint,__X;VAR,_STEP_TYPE,S1;VAR,NOTYPE,__Y;\r\nFB2:VAR,DINT,__Z;\r\n");
    EXPECT_EQ(build._UptodateFBSize(Find("FB1")), 0);
    cls_gclb0smb* instance = block->FindParameter("__T1", GCLB_QUALIFIED);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetObject(), OBJ_O);
    ASSERT_NE(block->FindParameter("__X", GCLB_QUALIFIED), nullptr);
    EXPECT_EQ(block->FindParameter("__X", GCLB_QUALIFIED)->GetObject(), OBJ_V);
    // Step and transition states and unknown types are not declared.
    EXPECT_EQ(block->FindParameter("S1", GCLB_QUALIFIED), nullptr);
    EXPECT_EQ(block->FindParameter("__Y", GCLB_QUALIFIED), nullptr);
    EXPECT_EQ(block->FindParameter("__Z", GCLB_QUALIFIED), nullptr);
    // Its own DINT, the timer block's DINT and the added DINT.
    EXPECT_EQ(block->GetSize(), before * 3);
}

TEST_F(PouOrderTest, AnUnknownQualifierLeavesTheBlockItsOldSize) {
    cls_gclb0smb* block = Block("FB1", kSt);
    const int32_t before = block->GetSize();
    InstanceFile(resource, "FB1:VAR,DINT,__X;STEP,DINT,__Y;VAR,DINT,__Z;\r\n");
    build._UptodateFBSize(Find("FB1"));
    EXPECT_EQ(block->GetSize(), before);
    EXPECT_EQ(block->FindParameter("__Z", GCLB_QUALIFIED), nullptr);
    // Not a block: nothing happens.
    EXPECT_EQ(build._UptodateFBSize(Entry("P1", DDI_POU_PROGRAM, kSt)), 0);
}

}  // namespace build_pou_order_test
