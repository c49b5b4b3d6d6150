/*
 * Runs the whole step over a temporary project: Run reads the network files in DATA_IEC61499,
 * calls the database pass, and writes one program for each resource a network uses. A Compile_
 * file beside the networks records the state of each and lets a later Run skip it. The programs
 * are written only after the networks were read and the pass succeeded, so a failure leaves none
 * behind. The messages end up in sink, with STEP_END as the last one.
 */
#include "toolchain/iec61499/DST_Project.h"

#include <gtest/gtest.h>

#include "toolchain/core/Tov_Output.h"
#include "toolchain/iec61499/tests/DST_TestSupport.h"
#include "shared/messages/ERR_Error.h"

namespace {

// PROD on CFG1\RES1 feeds CONS on CFG2\RES2; the variable K feeds PROD.
constexpr const char* kTwoResources =
    "PROGRAM NET1\r\n#info= FBD\r\n@@NBID=3\r\n"
    "@BOX:1,P=(0,0),S=(4,4),C=(1,1,0,0),X=PROD\r\nT=FB_P R=CFG1\\RES1\r\n"
    "@BOX:2,P=(16,0),S=(4,4),C=(1,1,0,0),X=CONS\r\nT=FB_C R=cfg2\\res2\r\n"
    "@VAR:3,P=(0,0),S=(0,0),C=(1,1),X=K\r\n"
    "@ARC:D=0,Z=(0,0),F=(3,0),T=(1,0)\r\nP=(0.0;0.0)\r\n"
    "@ARC:D=0,Z=(0,0),F=(1,0),T=(2,0)\r\nP=(0.0;0.0)\r\n"
    "#end_info\r\nEND_PROGRAM";

// The step keeps pointers to errors and sink, so it is declared after them and destroyed first. No
// database pass is set here; each test that wants the step to succeed has to give one.
struct ProjectTest : ::testing::Test {
    ProjectTest() : folder(dst_test::OwnFolder()) {
        errors.SetErrorFilePath(kMessageFile);
        std::filesystem::create_directories(folder / "DATA_IEC61499");
        step.SetProjectFolder(folder.string());
        step.SetBuildReporter(&errors);
        step.SetOutputWindow(&sink);
        step.SetMessageFile(kMessageFile);
    }
    ~ProjectTest() override { std::filesystem::remove_all(folder); }
    void Network(const std::string& name, const std::string& text) const {
        // Binary mode keeps the \r\n of the texts as written; text mode on Windows would turn it
        // into \r\r\n.
        std::ofstream(folder / "DATA_IEC61499" / (name + ".stf"), std::ios::binary) << text;
    }
    // Takes the lines of all modules, so syntax errors posted for a program are in the list too.
    std::vector<int32_t> Posted() const {
        std::vector<int32_t> out;
        for (const auto& line : sink.lines) out.push_back(line.number);
        return out;
    }
    std::filesystem::path folder;
    ERR_CError errors;
    Tov_CCollectingSink sink;
    DST_CProject1499 step;
};

TEST_F(ProjectTest, ANetworkOnTwoResourcesBecomesTwoProgramsAndIsMarkedCompiled) {
    Network("NET1", kTwoResources);
    int32_t passes = 0;
    step.SetDatabasePass([&](DST_CProject1499& p) {
        ++passes;
        EXPECT_EQ(p.m_allResources.size(), 2u);
        return 0;
    });
    EXPECT_EQ(step.Run(0), 0);
    EXPECT_EQ(passes, 1);
    // The wire from PROD to CONS crosses resources and is cut. Each side gets a variable numbered
    // 4, one above the highest number 3, and named by resource, box number, box name, direction
    // and pin: RES1_1_PROD_Out_0 here, RES2_2_CONS_In_0 there. NBID counts the elements of each
    // part, 3 and 2, while NextId is 4 in both.
    EXPECT_EQ(dst_test::ReadAll(folder / "CFG1" / "RES1" / "NET1.stf"),
              "PROGRAM NET1\r\n#info= FBD\r\n@@NBID=3\r\n"
              "@BOX:1,P=(0,0),S=(4,4),C=(1,1),X=PROD\r\nT=FB_P\r\n"
              "@VAR:3,P=(0,0),S=(0,0),C=(1,1),X=K\r\n"
              "@VAR:4,P=(0,0),S=(0,0),C=(1,1),X=RES1_1_PROD_Out_0\r\n"
              "@ARC:D=0,Z=(0,0),F=(3,0),T=(1,0)\r\nP=(0.0;0.0)\r\n"
              "@ARC:D=0,Z=(0,0),F=(1,0),T=(4,0)\r\nP=(0.0;0.0)\r\n"
              "#end_info\r\n#info= ID_MAX\r\nNextId=4\r\n#end_info\r\nEND_PROGRAM");
    EXPECT_EQ(dst_test::ReadAll(folder / "CFG2" / "RES2" / "NET1.stf"),
              "PROGRAM NET1\r\n#info= FBD\r\n@@NBID=2\r\n"
              "@BOX:2,P=(16,0),S=(4,4),C=(1,1),X=CONS\r\nT=FB_C\r\n"
              "@VAR:4,P=(0,0),S=(0,0),C=(1,1),X=RES2_2_CONS_In_0\r\n"
              "@ARC:D=0,Z=(0,0),F=(4,0),T=(2,0)\r\nP=(0.0;0.0)\r\n"
              "#end_info\r\n#info= ID_MAX\r\nNextId=4\r\n#end_info\r\nEND_PROGRAM");
    EXPECT_EQ(dst_test::ReadAll(folder / "DATA_IEC61499" / "Compile_NET1.ic"), "COMPILED\r\n");
    EXPECT_EQ(Posted(), std::vector<int32_t>{dst_msg::STEP_END});
    EXPECT_TRUE(std::filesystem::exists(folder / "CFG1" / "RES1" / "RES1.err"));
}

TEST_F(ProjectTest, AnUpToDateNetworkIsNotReadUnlessForced) {
    Network("NET1", kTwoResources);
    step.SetDatabasePass([](DST_CProject1499&) { return 0; });
    ASSERT_EQ(step.Run(0), 0);
    // New step objects stand for later builds, so only the files on disk can tell them that NET1
    // is up to date. An argument of 1 to Run reads it all the same.
    DST_CProject1499 again;
    again.SetProjectFolder(folder.string());
    again.SetDatabasePass([](DST_CProject1499&) { return 0; });
    EXPECT_EQ(again.Run(0), 0);
    EXPECT_TRUE(again.m_processed.empty());
    DST_CProject1499 forced;
    forced.SetProjectFolder(folder.string());
    forced.SetDatabasePass([](DST_CProject1499&) { return 0; });
    EXPECT_EQ(forced.Run(1), 0);
    EXPECT_EQ(forced.m_processed.size(), 1u);
}

TEST_F(ProjectTest, ABoxWithoutResourceFailsTheNetworkStopsTheOthersAndClearsItsState) {
    Network("A1", kTwoResources);
    // The type line has no R= part, so the box has no resource.
    Network("B2", "PROGRAM B2\r\n#info= FBD\r\n@@NBID=1\r\n@BOX:1,P=(0,0),S=(4,4),C=(0,0),X=FB\r\nT=0\r\n#end_info\r\nEND_PROGRAM");
    Network("C3", kTwoResources);
    std::ofstream(folder / "DATA_IEC61499" / "Compile_B2.ic") << "TO RELINK\r\n";
    bool passed = false;
    // The comma expression sets passed and then returns 0, the result for success.
    step.SetDatabasePass([&](DST_CProject1499&) { return passed = true, 0; });
    EXPECT_EQ(step.Run(1), 1);
    EXPECT_FALSE(passed);
    // Network files are taken in name order.
    ASSERT_EQ(step.m_processed.size(), 2u);
    EXPECT_EQ(step.m_processed[0]->m_strFileName, "A1.stf");
    EXPECT_EQ(step.m_processed[1]->m_strFileName, "B2.stf");
    EXPECT_FALSE(std::filesystem::exists(folder / "DATA_IEC61499" / "Compile_B2.ic"));
    // A1 was read without error, yet its program is not written, as writing waits until all
    // networks are read.
    EXPECT_FALSE(std::filesystem::exists(folder / "CFG1" / "RES1" / "A1.stf"));
    EXPECT_EQ(Posted(), (std::vector<int32_t>{dst_msg::SYNTAX_POU_NUMBER, dst_msg::STEP_END}));
    EXPECT_EQ(sink.lines[0].module, dst_msg::MODULE_POU);
    EXPECT_NE(sink.lines[0].text.find("B2.stf"), std::string::npos);
}

TEST_F(ProjectTest, ANetworkInAnotherLanguageIsError1AndAnUnreadableOneError70) {
    Network("A1", "PROGRAM A1\r\n#info= ST\r\nx := 1;\r\n#end_info\r\nEND_PROGRAM");
    EXPECT_EQ(step.Run(1), 1);
    ASSERT_EQ(Posted(), (std::vector<int32_t>{dst_msg::NOT_FBD, dst_msg::STEP_END}));
    EXPECT_NE(sink.lines[0].text.find("A1.stf"), std::string::npos);

    sink.lines.clear();
    Network("A1", std::string("PROGRAM A1\r\n#info= FBD\r\n\x01\x02\r\nEND_PROGRAM"));
    DST_CProject1499 again;
    again.SetProjectFolder(folder.string());
    again.SetBuildReporter(&errors);
    again.SetOutputWindow(&sink);
    EXPECT_EQ(again.Run(1), 1);
    ASSERT_GE(sink.lines.size(), 2u);
    // The last line is STEP_END, so the refusal is the one before it. The size check above keeps
    // this unsigned subtraction from wrapping.
    const auto& refused = sink.lines[sink.lines.size() - 2];
    EXPECT_EQ(refused.module, dst_msg::MODULE_POU);
    EXPECT_EQ(refused.number, dst_msg::SYNTAX_POU_NUMBER);
    EXPECT_NE(refused.text.find("A1.stf"), std::string::npos);
}

TEST_F(ProjectTest, AStateFileThatCannotBeDeletedIsAnErrorLineNeverAMessageBox) {
    // A folder with something in it takes the place of the state file, because a plain delete
    // fails on it on any platform.
    std::filesystem::create_directories(folder / "DATA_IEC61499" / "Compile_NET1.ic" / "held");
    EXPECT_FALSE(step.ClearNetworkState("NET1"));
    EXPECT_EQ(step.m_lErrorCount, 1);
    ASSERT_EQ(Posted(), std::vector<int32_t>{dst_msg::STATE_NOT_DELETED});
    EXPECT_NE(sink.lines[0].text.find("Compile_NET1.ic"), std::string::npos);
    // A state file that does not exist counts as cleared.
    EXPECT_TRUE(step.ClearNetworkState("NONE"));
}

TEST_F(ProjectTest, WithoutADatabasePassNoProgramIsWrittenAndTheStepFails) {
    Network("NET1", kTwoResources);
    // A network without errors still fails here: with no pass set the result is 1, not a silent
    // success.
    EXPECT_EQ(step.Run(0), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "CFG1" / "RES1" / "NET1.stf"));
    EXPECT_EQ(Posted(), (std::vector<int32_t>{dst_msg::NO_DATABASE_PASS, dst_msg::STEP_END}));
}

}  // namespace
