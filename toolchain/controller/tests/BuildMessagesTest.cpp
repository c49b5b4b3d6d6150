// The output lines of a build: numbered messages formatted through the
// error reporter, the summary line, list messages, the library report's bare
// texts and the relay of the generation-3 make tool's lines.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/paths/Paths.h"
#include "toolchain/controller/Tov_CheckLines.h"
#include "toolchain/controller/tests/ControllerTestSupport.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"

namespace build_messages_test {

using namespace controller_test;

class BuildMessagesTest : public ::testing::Test {
protected:
    BuildMessagesTest() {
        reporter = Tov_CBuild::_NewErrorReporter();
        build.m_pError = reporter.get();
    }
    ~BuildMessagesTest() override { build.m_pError = nullptr; }

    std::vector<Tov_OutputLine> Lines() const { return owner.Lines(); }

    RecordingObserver owner;
    std::unique_ptr<ERR_CError> reporter;
    Tov_CBuild build{&owner};
};

TEST_F(BuildMessagesTest, AMessageOfAnotherModuleIsALineOfModule3WithItsOwnNumber) {
    build._ReportModuleMessage(13, 7, {"LEVEL"});
    ASSERT_EQ(Lines().size(), 1u);
    const Tov_OutputLine line = Lines()[0];
    EXPECT_EQ(line.kind, TOV_KIND_MESSAGE);
    EXPECT_EQ(line.text, "0::0007-0003::The conversion of the variable LEVEL has a zero divisor\n");
    EXPECT_EQ(line.number, 7);
    EXPECT_EQ(line.module, 3);
}

TEST_F(BuildMessagesTest, TheSummaryIsSentEvenWithoutErrorsOrWarnings) {
    build._ReportSummary(0, 0, "");
    build._ReportSummary(4, 1, "RESOURCE1");
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0].kind, TOV_KIND_SUMMARY);
    EXPECT_EQ(Lines()[0].text, "1::0002-0003::0 error(s), 0 warning(s)\n");
    EXPECT_EQ(Lines()[1].text, "1::0002-0003::RESOURCE1:4 error(s), 1 warning(s)\n");
}

TEST_F(BuildMessagesTest, AGeneration3ConfigurationHasNoSummary) {
    Ruk_CObList configurations;
    auto config = std::make_unique<Ruk_CTConfiguration>();
    config->m_RefConfiguration = 12;
    config->m_IsVelmora3 = true;
    configurations.AddTail(std::move(config));
    build.m_pConfigList = &configurations;
    build.m_nConfigRef = 12;
    EXPECT_EQ(build._IsConfigVmo3(), 1);
    build._ReportSummary(0, 0, "");
    EXPECT_TRUE(Lines().empty());
    build.m_nConfigRef = 13;
    EXPECT_EQ(build._IsConfigVmo3(), 0);
    build.m_pConfigList = nullptr;
}

TEST_F(BuildMessagesTest, LinesGoToTheErrorFileInOrder) {
    const std::string folder = ::testing::TempDir();
    ASSERT_TRUE(reporter->OpenFile(folder, "/messages.err", 1));
    build._ReportMessage25(2, 1, "MAIN");
    build._ReportSummary(2, 1, "");
    reporter->CloseFile();
    std::ifstream in(folder + "/messages.err", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "0::0025-0003::2 error(s), 1 warning(s) in MAIN\n"
              "1::0002-0003::2 error(s), 1 warning(s)\n");
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0].number, 25);
}

TEST_F(BuildMessagesTest, AListGoesThreeTextsToALine) {
    // Module 6 message 106 takes one text; a list of four makes two lines,
    // the second with its missing texts empty.
    build._ReportList(106, {"A", "B", "C", "D"});
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0].text, "1::0002-0003::The type A is not allowed here\n");
    EXPECT_EQ(Lines()[1].text, "1::0002-0003::The type D is not allowed here\n");
    build._ReportList(106, {"E"});
    EXPECT_EQ(Lines().size(), 3u);
}

// The project check lists a resource's problem as its number, its name and
// the name at fault, and a library's POU problem as the library's path, an
// empty text and the name: every line names the thing at fault, never the
// resource number in its place.
TEST_F(BuildMessagesTest, AResourceCheckLineNamesTheResourceAndTheNameAtFault) {
    const struct {
        int32_t number;
        const char* expected;
    } cases[] = {
        {89, "Resource 7 (RES1): the global variable SPEED is declared more than once"},
        {90, "Resource 7 (RES1): the local variable SPEED is declared more than once in its POU"},
        {91, "Resource 7 (RES1): the name SPEED is used by a global and a local variable"},
        {92, "Resource 7 (RES1): the address SPEED is given to more than one variable"},
        {93, "Resource 7 (RES1): the name SPEED is used by a global variable and by a parameter"},
        {94, "Resource 7 (RES1): the name SPEED is used by a local variable and by a parameter"},
        {95, "7 RES1: the return parameter of the function SPEED must bear the name of the function"},
        {96, "7 RES1: a parameter of SPEED bears the name of its POU"},
        {97, "7 RES1: the function SPEED must have exactly one return parameter"},
        {98, "7 RES1: a POU has more parameters than its target allows (SPEED)"},
        {99, "7 RES1: two parameters of a POU are named SPEED"},
        {103, "Resource 7 (RES1): the variable SPEED has no type"},
    };
    for (const auto& c : cases) {
        build._ReportList(c.number, {"7", "RES1", "SPEED"});
        ASSERT_FALSE(Lines().empty());
        EXPECT_EQ(Lines().back().text, std::string("1::0002-0003::") + c.expected + "\n") << c.number;
    }
    build._ReportList(97, {"/libs/Motion.lib", "", "RAMP"});
    EXPECT_EQ(Lines().back().text,
              "1::0002-0003::/libs/Motion.lib : the function RAMP must have exactly one return parameter\n");
}

TEST_F(BuildMessagesTest, TheLibraryReportShowsBareTexts) {
    build.m_bLibReport = 1;
    build._SendLine("", TOV_KIND_MESSAGE, 5, "Library LIB1 is used");
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].text, "Library LIB1 is used");
}

TEST_F(BuildMessagesTest, NoLineWithoutAnErrorReporter) {
    build.m_pError = nullptr;
    build._ReportSummary(1, 0, "");
    build._ReportMessage(900, "X");
    EXPECT_TRUE(Lines().empty());
}

// The relay of the make tool's lines, for a resource with one FC and one SFC POU.
class Vmo3RelayTest : public BuildMessagesTest {
protected:
    Vmo3RelayTest() {
        build.m_pPouList = std::make_unique<DDI_PouEntryList>();
        AddPou("FLOW", 7);
        AddPou("CHART", 1);
    }
    void AddPou(const std::string& name, int32_t language) {
        auto entry = std::make_unique<DDI_CPouEntry>();
        entry->m_strName = name;
        entry->m_strProjectName = "P";
        entry->m_strConfigurationName = "C";
        entry->m_strResourceName = "R";
        entry->SetLanguage(language);
        build.m_pPouList->push_back(std::move(entry));
    }
    std::string Relay(int32_t kind, const std::string& text) {
        const size_t before = Lines().size();
        build._RelayVmo3Line(kind, text);
        return Lines().size() > before ? Lines().back().text : std::string("<none>");
    }
};

TEST_F(Vmo3RelayTest, ErrorLinesOfAPouTakeTheirPositions) {
    // The error list names the source with one kind of separator.
    const std::string source = plat::paths::ToNative(build.m_pPouList->at(0)->GetFolder() + "FLOW.stf");
    EXPECT_EQ(source, "P/C/R/FLOW.stf");
    EXPECT_EQ(Relay(0, "@FLOW"), "0::0000-0018::@FLOW\n");
    EXPECT_EQ(build.m_pCurrentPou, build.m_pPouList->at(0).get());
    struct Case {
        std::string line, expected;
    };
    const Case fc[] = {
        {"Err 12:T3(4,7):msg", "2:" + source + ":3:0,0:Test:4,7:12:msg\n"},
        {"Err 5:S12(9):bad action", "2:" + source + ":12:0,0:Action:0,9:5:bad action\n"},
        {"Err 8:P41:no path", "2:" + source + ":41,0:8:P41:no path\n"},
        {"Err 8:BEGIN:open", "2:" + source + ":0,0:8:BEGIN:open\n"},
    };
    for (const Case& c : fc) EXPECT_EQ(Relay(2, c.line), c.expected) << c.line;

    // A library's lines do not change the current POU.
    Relay(0, "@LIBF");
    EXPECT_EQ(build.m_pCurrentPou, build.m_pPouList->at(0).get());

    Relay(0, "@CHART");
    const std::string chart = plat::paths::ToNative(build.m_pPouList->at(1)->GetFolder() + "CHART.stf");
    EXPECT_EQ(Relay(2, "Err 3:G 'S1'(2,5):no step"), "2:" + chart + ":S1:0,0::2,5:3:no step\n");
    EXPECT_EQ(Relay(2, "Err 3:G'T2':bad"), "2:" + chart + ":T2:0,0::0,0:3:bad\n");

    // The end of a POU clears it; an error line then has no positions.
    EXPECT_EQ(Relay(1, "CHART compiled"), "1:" + chart + ":0002-0018::CHART compiled\n");
    EXPECT_EQ(build.m_pCurrentPou, nullptr);
    EXPECT_EQ(Relay(2, "Err 1:x"), "2::0000-0018::Err 1:x\n");

    build.m_bVmo3NotEnded = 1;
    EXPECT_EQ(Relay(9, "end"), "9::0000-0018::end\n");
    EXPECT_EQ(build.m_bVmo3NotEnded, 0);
    EXPECT_EQ(build.m_nRelayedLines, 12);
}

TEST_F(Vmo3RelayTest, TheRelayExportCutsTheLineEnd) {
    {
        Tov_CVmo3Lock relay;
        g_pCurrentBuild = &build;
    }
    const char text[] = "compiling\r\nrest";
    const Tov_Vmo3Line line{0, 11, text};
    Tov_TraceVelmora3(&line);
    const Tov_Vmo3Line empty{0, 1, "\n"};
    Tov_TraceVelmora3(&empty);
    {
        Tov_CVmo3Lock relay;
        g_pCurrentBuild = nullptr;
    }
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].text, "0::0000-0018::compiling\n");
}

// The observer of the checks before debugging: each error list's line
// (message 21 of module 3) is handed on at its first check only; every
// other line, and the ends and states, always.
TEST(CheckLinesTest, EachErrorListIsToldOnceAndEveryOtherLineAlways) {
    // Each line, and whether the first and the second check show it.
    const struct {
        int32_t kind, module, number;
        const char* text;
        bool first, second;
    } cases[] = {
        {TOV_KIND_MESSAGE, 3, 21, "Error list: /p/A.err", true, false},
        {TOV_KIND_MESSAGE, 3, 21, "Error list: /p/A.err", false, false},
        {TOV_KIND_MESSAGE, 3, 21, "Error list: /p/B.err", true, false},
        {TOV_KIND_MESSAGE, 3, 22, "Error list: /p/A.err", true, true},
        {TOV_KIND_MESSAGE, 13, 21, "Error list: /p/A.err", true, true},
        {TOV_KIND_SUMMARY, 3, 21, "Error list: /p/A.err", true, true},
        {TOV_KIND_MESSAGE, 3, 5, "0 error(s)", true, true},
        {TOV_KIND_MESSAGE, 3, 5, "0 error(s)", true, true},
    };
    Tov_CCheckLines shown;
    RecordingObserver target;
    std::vector<std::string> expected;
    for (int check = 0; check < 2; ++check) {
        // A new check, as at each session: the lines shown are remembered.
        Tov_CCheckObserver observer(&target, shown);
        for (const auto& c : cases) {
            Tov_OutputLine line;
            line.kind = c.kind, line.module = c.module, line.number = c.number, line.text = c.text;
            observer.OnOutputLine(line);
            if (check == 0 ? c.first : c.second) expected.push_back("line:" + line.text);
        }
        observer.OnStateChange(CCompilationInformation{});
        observer.OnBuildEnd(TOV_MSG_BUILD_FINISHED, 0);
        expected.push_back("state:0");
        expected.push_back("end");
    }
    EXPECT_EQ(target.Events(), expected);
    // No target: nothing is handed on, and nothing breaks.
    Tov_CCheckObserver silent(nullptr, shown);
    silent.OnOutputLine(Tov_OutputLine{});
    silent.OnBuildEnd(TOV_MSG_BUILD_FINISHED, 0);
}

}  // namespace build_messages_test
