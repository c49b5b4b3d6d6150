// The whole IEC 61499 step on a project database: Config1 with RES1 and
// Config2 with RES2, joined by a distributed network.
#include <chrono>
#include <thread>

#include "toolchain/core/Tov_Output.h"
#include "toolchain/dbinterface/tests/DDI_Fixture.h"
#include "toolchain/iec61499/DST_Project.h"
#include "toolchain/iec61499/tests/DST_TestSupport.h"
#include "toolchain/iec61499/tests/DST_DbTestSupport.h"
#include "shared/protect/QzCCryptFile.h"

namespace dst_step_test {

// Codes the set-up passes to AddPou and AddParameter for data types, POU kinds, language and
// parameter direction.
constexpr int32_t kSint = 2, kDint = 3, kProgram = 1, kBlock = 3, kFbd = 4, kInput = 1, kOutput = 3;

// PROD (FB_P on CONFIG1\RES1, its inputs fed by constants) feeds CONS
// (FB_P on CONFIG2\RES2).
std::string TwoResources(const std::string& name, const std::string& k) {
    // The argument k names variable 3, which feeds only PROD's first input; variable 5, the
    // constant 7, feeds the second input of both boxes. The highest number is 5, so the first
    // border variable of either resource becomes 6. Tests edit this text by searching for pieces
    // such as X=7 and R=CONFIG2\RES2, so a change here must keep those findable.
    return "PROGRAM " + name + "\r\n#info= FBD\r\n@@NBID=4\r\n"
           "@BOX:1,P=(0,0),S=(4,4),C=(2,1,0,0),X=PROD\r\nT=FB_P R=CONFIG1\\RES1\r\n"
           "@BOX:2,P=(16,0),S=(4,4),C=(2,1,0,0),X=CONS\r\nT=FB_P R=CONFIG2\\RES2\r\n"
           "@VAR:3,P=(0,0),S=(0,0),C=(1,1),X=" + k + "\r\n"
           "@VAR:5,P=(0,0),S=(0,0),C=(1,1),X=7\r\n"
           "@ARC:D=0,Z=(0,0),F=(3,0),T=(1,0)\r\nP=(0.0;0.0)\r\n"
           "@ARC:D=0,Z=(0,0),F=(5,0),T=(1,1)\r\nP=(0.0;0.0)\r\n"
           "@ARC:D=0,Z=(0,0),F=(5,0),T=(2,1)\r\nP=(0.0;0.0)\r\n"
           "@ARC:D=0,Z=(0,0),F=(1,0),T=(2,0)\r\nP=(0.0;0.0)\r\n"
           "#end_info\r\nEND_PROGRAM";
}

// Each test writes its network files, opens the database and then runs the step, once or several
// times. The rows from SetUp, the files in the project folder and the messages of the latest run
// are the state they share.
class DST_StepTest : public DDI_Fixture {
protected:
    void SetUp() override {
        project.Run("UPDATE Resources SET Name = 'RES1' WHERE RefResource = 1");
        project.Run("INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (2, 1, "
                    "'Config2', 1)");
        // Kept because later checks look for the rows the step makes for this resource.
        res2 = project.AddResource(2, "RES2", 2);
        const int32_t type = project.AddPou(0, "FB_P", kBlock, kFbd, 1);
        // The parameter order gives the pins used in the network text: IN is input 0, S is input 1
        // and OUT is output 0.
        project.AddParameter(type, "IN", kDint, kInput, 1);
        project.AddParameter(type, "S", kSint, kInput, 2);
        project.AddParameter(type, "OUT", kDint, kOutput, 3);
        // The instances declared in their resources.
        project.AddVariable("PROD", 1, 1, type, 3, 2);
        // CONS is declared only in RES2, so a test that moves it to RES1 has to declare it there
        // first.
        project.AddVariable("CONS", res2, 1, type, 3, 2);
        // Both programs get a row for resource 1 only; the row for RES2 is left for the step to
        // make.
        project.AddPou(1, "NET1", kProgram, kFbd, 1);
        project.AddPou(1, "NET2", kProgram, kFbd, 2);
        project.Run("UPDATE POUs SET Is1499 = 1");
        const int32_t net = project.Insert("INSERT INTO Network (Name, LocalNet) VALUES ('Dist', 0)");
        // Connections refers to the row of this second table, not to the Network row, so the two
        // inserts must come in this order and each id is passed on.
        const int32_t zam = project.Insert("INSERT INTO \"Zam Network\" (RefNet) VALUES (" + DDI_Sql::N(net) + ")");
        for (int configuration : {1, 2})
            project.Run("INSERT INTO Connections (RefZamNetwork, RefConfiguration) VALUES (" + DDI_Sql::N(zam) + ", " +
                        DDI_Sql::N(configuration) + ")");
        // An output file stream does not create missing folders, so Network relies on this one
        // being there.
        std::filesystem::create_directories(std::filesystem::path(project_) / "DATA_IEC61499");
    }
    void Network(const std::string& name, const std::string& text) const {
        // Binary mode keeps the CR LF pairs as given. The temporary stream closes at the end of
        // the statement, so the file is complete before a step reads it.
        std::ofstream(std::filesystem::path(project_) / "DATA_IEC61499" / (name + ".stf"), std::ios::binary) << text;
    }
    // Uses a new project object for each run, so whatever a second run knows of the first comes
    // from the project folder and the database, not from memory. With force left at 0, unchanged
    // networks are passed over.
    int32_t Step(int32_t force = 0) {
        // Emptied first, so that Posted speaks of the latest run alone.
        sink.lines.clear();
        DST_CProject1499 step;
        step.SetProjectFolder(project_);
        step.SetBuildReporter(&errors);
        step.SetOutputWindow(&sink);
        step.SetMessageFile(kDdiMessageFile);
        step.SetDatabase(ddi);
        processed = 0;
        const int32_t result = step.Run(force);
        // Copied out because the step object ends with this method; it tells how many networks the
        // run really handled.
        processed = step.m_processed.size();
        return result;
    }
    int64_t Scalar(const std::string& sql) const { return dst_test::Scalar(project_, sql); }
    // NET1 again with CONS declared and placed in RES1 (a newer file).
    void MoveConsToRes1() const {
        const auto type = static_cast<int32_t>(Scalar("SELECT RefPOUs FROM POUs WHERE Name = 'FB_P'"));
        project.AddVariable("CONS", 1, 1, type, 3, 2);
        std::string moved = TwoResources("NET1", "5");
        // The searched text is 14 characters long and so is its replacement; nothing else in the
        // network moves.
        moved.replace(moved.find("R=CONFIG2\\RES2"), 14, "R=CONFIG1\\RES1");
        // The step notices a changed network by its file being newer, so the pause keeps the new
        // time stamp apart from that of the last run.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Network("NET1", moved);
    }
    std::vector<int32_t> Posted() const {
        std::vector<int32_t> out;
        for (const auto& line : sink.lines) out.push_back(line.number);
        return out;
    }
    int32_t res2 = 0;
    size_t processed = 0;
};

// The variable feeding PROD's first input is named by a defined word.
TEST_F(DST_StepTest, ANetworkOverTwoConfigurationsGivesProgramsSymbolsALinkItsExchangeAndTheStatus) {
    // Defined in capitals but used as kval in the network: the word is found regardless of case,
    // and the program receives its value 5.
    project.AddDefine("KVAL", "5");
    Network("NET1", TwoResources("NET1", "kval"));
    ASSERT_TRUE(Open());
    ASSERT_EQ(Step(), 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    const auto res1Program = dst_test::ReadAll(std::filesystem::path(project_) / "CONFIG1" / "RES1" / "NET1.stf");
    EXPECT_NE(res1Program.find("@VAR:3,P=(0,0),S=(0,0),C=(1,1),X=5\r\n"), std::string::npos) << res1Program;
    // The border variable is named from the network, the instance and the parameter; 6 follows the
    // highest number 5 of the drawing.
    EXPECT_NE(res1Program.find("@VAR:6,P=(0,0),S=(0,0),C=(1,1),X=NET1_PROD_OUT\r\n"), std::string::npos) << res1Program;
    const auto res2Program = dst_test::ReadAll(std::filesystem::path(project_) / "CONFIG2" / "RES2" / "NET1.stf");
    EXPECT_NE(res2Program.find("@VAR:6,P=(0,0),S=(0,0),C=(1,1),X=NET1_CONS_IN\r\n"), std::string::npos) << res2Program;
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE Name IN ('NET1_PROD_OUT', 'NET1_CONS_IN')"), 2);
    // SetUp made no such row for RES2, so finding exactly one proves that the step added it.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM POUs WHERE Name = 'NET1' AND RefResource = " + DDI_Sql::N(res2)), 1);
    // The link runs the way the data flows, from PROD's resource to that of CONS.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Resource links\" WHERE RefStartResource = 1 AND RefDesResource = " +
                     DDI_Sql::N(res2)),
              1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\" WHERE Is1499 = 1"), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE Name = 'Consumer_RES2_RES1_Status'"), 1);
    // A run without errors still posts its closing message, and nothing else.
    EXPECT_EQ(Posted(), std::vector<int32_t>{dst_msg::STEP_END});
}

// The program of a protected POU row is written protected with the row's
// password: nothing of it can be read in clear.
TEST_F(DST_StepTest, AProtectedProgramIsWrittenWithItsPassword) {
    // Only the row of resource 1 gets the password; the row for RES2 does not exist yet.
    project.Run("UPDATE POUs SET Password = 'Key-1' WHERE Name = 'NET1' AND RefResource = 1");
    Network("NET1", TwoResources("NET1", "5"));
    ASSERT_TRUE(Open());
    ASSERT_EQ(Step(), 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    const auto path = std::filesystem::path(project_) / "CONFIG1" / "RES1" / "NET1.stf";
    EXPECT_EQ(dst_test::ReadAll(path).find("NET1_PROD_OUT"), std::string::npos);
    const auto readProtected = [](const std::filesystem::path& file) {
        QzC_CCryptFile stream;
        std::string text, line;
        // When the file cannot be opened with this password the text stays empty, so the search
        // that follows fails and the test reports it.
        if (stream.Open(file.string(), QzC_CCryptFile::modeRead | QzC_CCryptFile::typeText, nullptr, "Key-1") != 1)
            return text;
        while (stream.ReadString(line)) text += line + "\n";
        return text;
    };
    const std::string text = readProtected(path);
    // ReadString hands over lines without their ending and the reader adds a bare LF, hence no CR
    // in the searched text.
    EXPECT_NE(text.find("@VAR:6,P=(0,0),S=(0,0),C=(1,1),X=NET1_PROD_OUT\n"), std::string::npos) << text;
    // The program's row made for the other resource is a copy of this one,
    // password included: that program is protected alike.
    const auto other = std::filesystem::path(project_) / "CONFIG2" / "RES2" / "NET1.stf";
    EXPECT_EQ(dst_test::ReadAll(other).find("NET1_CONS_IN"), std::string::npos);
    EXPECT_NE(readProtected(other).find("X=NET1_CONS_IN\n"), std::string::npos);
}

TEST_F(DST_StepTest, ASintConstantOutOfRangeIsError13) {
    std::string text = TwoResources("NET1", "5");
    // S is a SINT, which ends at 127, so 200 does not fit. The constant feeds both boxes, but one
    // message is expected.
    text.replace(text.find("X=7\r\n"), 5, "X=200\r\n");
    Network("NET1", text);
    ASSERT_TRUE(Open());
    // The step answers 1 for a failed run; which error it was shows only in the posted numbers,
    // and the closing message comes even then.
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Posted(), (std::vector<int32_t>{dst_msg::BAD_CONSTANT, dst_msg::STEP_END}));
    EXPECT_NE(sink.lines[0].text.find("200"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(project_) / "CONFIG1" / "RES1" / "NET1.stf"));
}

TEST_F(DST_StepTest, RebuildingOneChangedNetworkKeepsTheOtherNetworksRowsLinksAndSymbols) {
    Network("NET1", TwoResources("NET1", "5"));
    Network("NET2", TwoResources("NET2", "5"));
    ASSERT_TRUE(Open());
    ASSERT_EQ(Step(), 0);
    ASSERT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\""), 2);
    // The row's id is remembered because a count alone could not tell a kept row from one deleted
    // and made anew.
    const int64_t net2Row = Scalar("SELECT RefDataLink FROM \"Exchange data\" WHERE RefSymbolSrc = (SELECT RefSymbols "
                                   "FROM Symbols WHERE Name = 'NET2_PROD_OUT')");

    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // 16#7FFF is 32767, which fits the DINT input it feeds, so the network differs but remains
    // valid.
    Network("NET1", TwoResources("NET1", "16#7FFF"));
    ASSERT_EQ(Step(), 0);
    EXPECT_EQ(processed, 1u);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\""), 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\" WHERE RefDataLink = " + DDI_Sql::N(net2Row)), 1);
    // Both networks send from RES1 to RES2 and share a single link, which must survive the
    // rebuilding of one of them.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Resource links\""), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE Name LIKE 'NET2_%'"), 2);
}

// CONS moves to RES1: RES2 keeps its POU row of NET1 but gets the empty
// program, and the exchange row of the connection goes. The project was
// compiled: the stale symbol of RES2's program goes too, that of RES1's
// program stays while the program has a compiled object.
TEST_F(DST_StepTest, AResourceThatLostItsShareGetsTheEmptyProgramAndLosesItsSymbols) {
    Network("NET1", TwoResources("NET1", "5"));
    ASSERT_TRUE(Open());
    ASSERT_EQ(Step(), 0);
    ASSERT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE Name = 'NET1_CONS_IN'"), 1);

    MoveConsToRes1();
    std::ofstream(std::filesystem::path(project_) / "Compile.ic", std::ios::binary) << "COMPILED\r\n";
    // Only RES1 gets a compiled object. That difference decides below which of the two stale
    // symbols is kept.
    std::ofstream(std::filesystem::path(project_) / "CONFIG1" / "RES1" / "RES1_Pou_NET1.xob") << "object";
    ASSERT_EQ(Step(), 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    // The same text an empty share gives: no elements, no NBID line and NextId=0.
    EXPECT_EQ(dst_test::ReadAll(std::filesystem::path(project_) / "CONFIG2" / "RES2" / "NET1.stf"),
              "PROGRAM NET1\r\n#info= FBD\r\n#end_info\r\n#info= ID_MAX\r\nNextId=0\r\n#end_info\r\nEND_PROGRAM");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE Name = 'NET1_CONS_IN'"), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE Name = 'NET1_PROD_OUT'"), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\""), 0);
}

// The resources' folders are named as the project names them (Config1,
// Config2): the programs go there, and a program compiled there keeps its
// stale symbol.
TEST_F(DST_StepTest, TheProgramsGoIntoTheResourcesFoldersWhateverTheirCase) {
    const auto project = std::filesystem::path(project_);
    // The folders exist in the project's own spelling before the step runs. Where file names are
    // case sensitive, CONFIG1 would be a second folder, and the checks below make sure none
    // appears.
    std::filesystem::create_directories(project / "Config1" / "RES1");
    std::filesystem::create_directories(project / "Config2" / "RES2");
    Network("NET1", TwoResources("NET1", "5"));
    ASSERT_TRUE(Open());
    ASSERT_EQ(Step(), 0);
    EXPECT_TRUE(std::filesystem::exists(project / "Config1" / "RES1" / "NET1.stf"));
    EXPECT_TRUE(std::filesystem::exists(project / "Config2" / "RES2" / "NET1.stf"));
    EXPECT_FALSE(std::filesystem::exists(project / "CONFIG1"));

    MoveConsToRes1();
    std::ofstream(project / "Compile.ic", std::ios::binary) << "COMPILED\r\n";
    // The object lies in the folder with the mixed-case name; PROD's symbol is kept only if the
    // step looks for it there.
    std::ofstream(project / "Config1" / "RES1" / "RES1_Pou_NET1.xob") << "object";
    ASSERT_EQ(Step(), 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE Name = 'NET1_CONS_IN'"), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE Name = 'NET1_PROD_OUT'"), 1);
    EXPECT_FALSE(std::filesystem::exists(project / "CONFIG2"));
}

// The empty program of a resource that lost its share cannot be written:
// message 2, and the network stays to be compiled.
TEST_F(DST_StepTest, AnEmptyProgramThatCannotBeWrittenIsReported) {
    Network("NET1", TwoResources("NET1", "5"));
    ASSERT_TRUE(Open());
    ASSERT_EQ(Step(), 0);
    const auto res2Program = std::filesystem::path(project_) / "CONFIG2" / "RES2" / "NET1.stf";
    // The file has to go first, since a directory cannot be created under a name that a file still
    // holds.
    std::filesystem::remove(res2Program);
    // The inner folder keeps the directory from being empty, so a simple remove cannot clear the
    // way for the program.
    std::filesystem::create_directories(res2Program / "held");

    MoveConsToRes1();
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Posted(), (std::vector<int32_t>{dst_msg::PROGRAM_FILE, dst_msg::STEP_END}));
    // A new object that knows only the project folder: the pending state must have been kept on
    // disk to be seen here.
    DST_CProject1499 state;
    state.SetProjectFolder(project_);
    EXPECT_TRUE(state.IsNetworkToCompile("NET1"));
}

}  // namespace dst_step_test
