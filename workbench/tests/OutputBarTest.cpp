// The output bar: how each line kind is shown and which item text it
// carries, the message files, and the double click that opens a POU of the
// sample project in its editor through the services module.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "workbench/tests/ZamTestSupport.h"
#include "workbench/buildcmds/Zam_CBuildObserver.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "platform/modules/Module.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"

namespace {

struct StubClient : Zam_IMainFrameClient {
    Zam_CProject* project = nullptr;
    std::string hmi = "/x/Screens/App.hmi";
    std::vector<std::pair<int32_t, int32_t>> selected;
    int hmiEdits = 0;
    Zam_CProject* GetOpenProject() override { return project; }
    std::string GetHmiApplicationFile() override { return hmi; }
    void SelectLinkElement(int32_t a, int32_t b) override { selected.emplace_back(a, b); }
    void EditHmiScreens() override { ++hmiEdits; }
};

class OutputBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        bar_ = std::make_unique<Zam_CBuildBar>();
        bar_->SetClient(&client_);
    }
    StubClient client_;
    std::unique_ptr<Zam_CBuildBar> bar_;
};

TEST_F(OutputBarTest, EachLineKindGivesItsTextAndItemText) {
    struct Case {
        int kind;
        const char* text;
        const char* shown;  // nullptr: no line is added
        const char* item;
        bool error;
    } cases[] = {
        {0, "0: Compiling::Res1 done", "Res1 done", "", false},
        {0, "    Build stopped by the user. ", "Build stopped by the user. ", "", false},
        {3, "3: x::info", "info", "", false},
        {0, "ab", "", "", false},
        {1, "1:C:\\Prj\\Sample\\Config1\\Res1\\Counter:(12) ::undefined X", "undefined X",
         "1:C:\\Prj\\Sample\\Config1\\Res1\\Counter.STF", true},
        {8, "8:/p/Sample/Config1/Res2/Blinker:(3) ::bad type", "bad type",
         "1:/p/Sample/Config1/Res2/Blinker.STF", true},
        {1, "1::oops::message", "message", "", true},
        {1, "1 no colon here", "o colon here", "", true},
        {1, "1", "", "", true},
        {4, "4:3-7:Binding error", "Binding error", "4:3-7", true},
        {4, "4:no separator", "no separator", "4:", true},
        {11, "Screen builder: done", "Screen builder: done", "5:/x/Screens/App.hmi", false},
        // Compiler messages: POU, 1-based line and column where known, the
        // text, and the item where the text does not name it; the source
        // path with one kind of separator.
        {2, "2:/p/Sample\\CONFIG1\\RES1\\COUNTER:COUNTER:0,0::0,2:0012-0000:THEN:Value expected",
         "COUNTER line 2: Value expected (THEN)", "1:/p/Sample/CONFIG1/RES1/COUNTER.STF", true},
        {2, "2:RES1:Bad:0,0::8,3:0001-0019:x:name x is expected", "Bad line 3, column 8: name x is expected",
         "", true},
        {2, "2:RES1:Prog1:0,0::0,15:0097-0000:....................:Does not fit",
         "Prog1 line 15: Does not fit", "", true},
        {2, "2:C:\\Prj\\Net:4,10:0004-0017:FB1:Not declared", "Net line 10, column 4: Not declared (FB1)",
         "1:C:/Prj/Net.STF", true},
        {2, "2::0000-0018::Err 1:x", "Err 1:x", "", true},
        // A warning says so and is no error; the item it is about follows.
        {2, "2:/p/Sample/Config1/Res1/Main:MAIN:0,0::3,2:0191-0008:WARNING :TON, RunTimer:A function block is called",
         "MAIN line 2, column 3: Warning: A function block is called (TON, RunTimer)",
         "1:/p/Sample/Config1/Res1/Main.STF", false},
        {2, "2:RES1:Prog1:0,0::0,4:0202-0008:WARNING : :Pulse coil", "Prog1 line 4: Warning: Pulse coil", "", false},
        {2, "2:hidden", "hidden", "", true},
        {9, "9:RES1:0002-0000:end:", "RES1: end", "", false},
        {5, "5: plain message", "5: plain message", "", false},
        {12, "twelve", "twelve", "", false},
    };
    for (const Case& c : cases) {
        bar_->ClearOutput();
        bar_->AddLine(c.kind, c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bar_->IsErrorSeen(), c.error);
        if (!c.shown) {
            EXPECT_EQ(bar_->GetLineCount(), 0);
            continue;
        }
        ASSERT_EQ(bar_->GetLineCount(), 1);
        EXPECT_EQ(bar_->GetLineText(0), c.shown);
        EXPECT_EQ(bar_->GetItemText(0), c.item);
    }
}

TEST_F(OutputBarTest, OutputLineDropsTheLineFeedAndAsksToBeShown) {
    int shows = 0;
    QObject::connect(bar_.get(), &Zam_CBuildBar::showRequested, [&] { ++shows; });
    bar_->hide();
    std::string text = "0: Build::Res1 ok\n";
    bar_->OnOutputLine(0, &text);
    bar_->OnOutputLine(0, nullptr);
    ASSERT_EQ(bar_->GetLineCount(), 2);
    EXPECT_EQ(bar_->GetLineText(0), "Res1 ok");
    // No text: the placeholder goes through the kind's rules.
    EXPECT_EQ(bar_->GetLineText(1), "essage to display !");
    EXPECT_EQ(shows, 2);
    bar_->ClearOutput();
    EXPECT_EQ(bar_->GetLineCount(), 0);
    EXPECT_FALSE(bar_->IsErrorSeen());
}

TEST_F(OutputBarTest, TimedLineStartsWithTheDate) {
    bar_->AddTimedLine("connected");
    ASSERT_EQ(bar_->GetLineCount(), 1);
    std::string line = bar_->GetLineText(0);
    EXPECT_EQ(line.substr(line.size() - 10), " connected");
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[0])));
    EXPECT_EQ(line[2], '-');
}

TEST_F(OutputBarTest, MessageFilesShowCompilerLinesAndSkipMissingFiles) {
    plat::testsupport::TestEnv env;
    std::string mixed = env.Path("mixed.err");
    zamtest::WriteText(mixed, "2:RES1:Main:0,0::3,7:0012-0000:X:bad X\r\n4:1-2:wrong link\r\nplain text\r\n");
    EXPECT_EQ(bar_->LoadMessageFile(env.Path("missing.err")), 0);
    EXPECT_EQ(bar_->GetLineCount(), 0);
    EXPECT_EQ(bar_->LoadMessageFile(mixed), 1);
    ASSERT_EQ(bar_->GetLineCount(), 3);
    EXPECT_EQ(bar_->GetLineText(0), "Main line 7, column 3: bad X");
    EXPECT_EQ(bar_->GetSourceLine(0), 7);
    EXPECT_EQ(bar_->GetLineText(1), "wrong link");
    EXPECT_EQ(bar_->GetItemText(1), "4:1-2");
    // A line whose first character is not a digit is of kind 0.
    EXPECT_EQ(bar_->GetLineText(2), "n text");
}

// A flow chart's message names its POU and the chart object, not the
// object's number that stands in the line in the POU's place.
TEST_F(OutputBarTest, AFlowChartsLineNamesItsPouAndObject) {
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"2:/P/CONFIG1/RES1/FLOW:2:0,0:Fill:0,1:0012-0000:;:Only a variable here", "FLOW (Fill) line 1: Only a variable here (;)"},
        {"2:/P/CONFIG1/RES1/FLOW:7:0,0::0,3:0012-0000:X:bad X", "FLOW (object 7) line 3: bad X"},
        // Other POUs keep the name the line gives.
        {"2:/P/CONFIG1/RES1/COUNTER:COUNTER:0,0::4,2:0012-0000:X:bad X", "COUNTER line 2, column 4: bad X"},
    };
    for (const auto& c : cases) {
        bar_->ClearOutput();
        bar_->AddLine(2, c.line);
        ASSERT_EQ(bar_->GetLineCount(), 1);
        EXPECT_EQ(bar_->GetLineText(0), c.shown);
    }
}

TEST_F(OutputBarTest, DoubleClickOnElementAndHmiLinesAsksTheDocument) {
    bar_->AddLine(4, "4:12-34:Binding error");
    bar_->AddLine(11, "screens");
    bar_->AddLine(0, "0: nothing");
    bar_->OnDoubleClickLine(0);
    bar_->OnDoubleClickLine(1);
    bar_->OnDoubleClickLine(2);  // no item text: nothing happens
    ASSERT_EQ(client_.selected.size(), 1u);
    EXPECT_EQ(client_.selected[0], std::make_pair(12, 34));
    EXPECT_EQ(client_.hmiEdits, 1);
}

// The double click on a "1:" line, against the sample project and a stand-in
// editor program that records how it was started.
class OutputBarProjectTest : public OutputBarTest {
protected:
    void SetUp() override {
        OutputBarTest::SetUp();
        install_ = std::make_unique<zamtest::Installation>();
        auto& env = install_->Env();
        editors_ = env.Path("editors");
        records_ = env.Path("records");
        std::filesystem::create_directories(editors_);
        std::filesystem::create_directories(records_);
        for (const char* program : {"Vek", "Lyrsfc", "Orkfc"}) {
            std::string script = editors_ + "/" + program;
            zamtest::WriteText(script, std::string("#!/bin/sh\necho \"start $*\" >> \"") +
                                           records_ + "/" + program + ".log\"\n");
            ::chmod(script.c_str(), 0755);
        }
        env.Set("VELMORA_QESH_EDITOR_DIR", editors_);
        // The sample's programs carry order 0, which the model reads as
        // nested programs and drops; give them their places at the top.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_->SampleDatabase().c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "UPDATE POUs SET \"Order\" = 1 WHERE RefPOUs IN (101, 102, 120, 121, 122)", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
        structure_ = std::make_unique<Zam_CProjectStructure>();
        ASSERT_EQ(structure_->Open(install_->SampleDatabase(), 0, 0), 1);
        client_.project = structure_->GetProject();
        ASSERT_NE(client_.project, nullptr);
    }
    void TearDown() override {
        if (structure_) structure_->Close();
        structure_.reset();
        if (auto qesh = plat::modules::Module::Load("Qesh"))
            if (auto disconnect = qesh->Entry<void (*)()>("QeshDisconnect")) disconnect();
        install_.reset();
    }
    // The bar shown, a click then a double click with the mouse on its first line.
    void DoubleClickFirstLine() {
        auto* list = bar_->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        bar_->resize(600, 160);
        bar_->show();
        QApplication::processEvents();
        const QPoint at = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    std::string WaitForLog(const std::string& program) {
        std::string path = records_ + "/" + program + ".log";
        for (int i = 0; i < 100; ++i) {
            std::string text = zamtest::ReadText(path);
            if (!text.empty()) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }
    std::unique_ptr<zamtest::Installation> install_;
    std::unique_ptr<Zam_CProjectStructure> structure_;
    std::string editors_, records_;
};

TEST_F(OutputBarProjectTest, DoubleClickOnPouLineOpensItsSourceInTheLanguagesEditor) {
    const std::string sample = install_->SampleProject();
    bar_->AddLine(1, "1:" + sample + "/Config1/Res1/Counter:(4) ::undefined variable");
    ASSERT_EQ(bar_->GetLineCount(), 1);
    EXPECT_EQ(bar_->GetItemText(0), "1:" + sample + "/Config1/Res1/Counter.STF");
    bar_->OnDoubleClickLine(0);
    // Counter is an ST program: the text editor gets its source file.
    EXPECT_EQ(WaitForLog("Vek"), "start " + sample + "/Config1/Res1/Counter.stf\n");
    EXPECT_EQ(zamtest::ReadText(records_ + "/Lyrsfc.log"), "");
}

// A compiler's line names the line of the body as the editor shows it; a
// double click with the mouse opens the editor there (column, then line).
TEST_F(OutputBarProjectTest, DoubleClickOnACompilerLineOpensTheEditorAtItsLine) {
    const std::string sample = install_->SampleProject();
    bar_->AddLine(2, "2:" + sample + "/Config1/Res1/Counter:COUNTER:0,0::5,3:0012-0000:X:bad X");
    ASSERT_EQ(bar_->GetLineCount(), 1);
    EXPECT_EQ(bar_->GetLineText(0), "COUNTER line 3, column 5: bad X");
    ASSERT_NO_FATAL_FAILURE(DoubleClickFirstLine());
    EXPECT_EQ(WaitForLog("Vek"), "start " + sample + "/Config1/Res1/Counter.stf /P 5,3,0,0,0\n");
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    bar_->grab().save(QString::fromStdString((folder / "workbench-output-error-line.png").string()));
}

// A flow chart's message names the chart object by its number: a double
// click opens the flow-chart editor on that object and the line of its code.
TEST_F(OutputBarProjectTest, DoubleClickOnAFlowChartsLineOpensItsEditorOnTheObjectAndLine) {
    const std::string sample = install_->SampleProject();
    bar_->AddLine(2, "2:" + sample + "/Config1/Res1/Filling:2:0,0:Fill:0,3:0012-0000:X:bad X");
    ASSERT_EQ(bar_->GetLineCount(), 1);
    EXPECT_EQ(bar_->GetLineText(0), "Filling (Fill) line 3: bad X");
    ASSERT_NO_FATAL_FAILURE(DoubleClickFirstLine());
    EXPECT_EQ(WaitForLog("Orkfc"), "start " + sample + "/Config1/Res1/Filling.stf /P 0,0,2,3,0\n");
}

// An SFC element's message carries the element's place in the chart: a
// double click opens the SFC editor there (then the line and column).
TEST_F(OutputBarProjectTest, DoubleClickOnAnSfcElementsLineOpensItsEditorAtTheElement) {
    const std::string sample = install_->SampleProject();
    bar_->AddLine(2, "2:" + sample + "/Config1/Res1/Fill:S2:48,36:N1:4,2:0012-0000:X:bad X");
    ASSERT_EQ(bar_->GetLineCount(), 1);
    ASSERT_NO_FATAL_FAILURE(DoubleClickFirstLine());
    EXPECT_EQ(WaitForLog("Lyrsfc"), "start " + sample + "/Config1/Res1/Fill.stf /P 48,36,2,4,0\n");
}

// An LD message names the rung's column and the rung, an FBD message the
// grid cell of its element (the first column or row is 0): a double click
// opens the graphic editor at that cell.
struct DiagramLineCase {
    int32_t language;
    const char* line;
    const char* opened;
};

class OutputBarDiagramLineTest : public OutputBarProjectTest,
                                 public ::testing::WithParamInterface<DiagramLineCase> {};

TEST_P(OutputBarDiagramLineTest, ADoubleClickOpensTheEditorAtItsCell) {
    const std::string sample = install_->SampleProject();
    auto* main = dynamic_cast<Zam_CProgram*>(client_.project->FindElement("Main", ZAM_TYPE_PROGRAM));
    ASSERT_NE(main, nullptr);
    main->SetLanguage(GetParam().language);
    bar_->AddLine(2, "2:" + sample + "/Config1/Res1/Main" + GetParam().line);
    ASSERT_EQ(bar_->GetLineCount(), 1);
    ASSERT_NO_FATAL_FAILURE(DoubleClickFirstLine());
    EXPECT_EQ(WaitForLog("Vek"), "start " + sample + "/Config1/Res1/Main.stf " + GetParam().opened + "\n");
}

INSTANTIATE_TEST_SUITE_P(LdAndFbd, OutputBarDiagramLineTest,
                         ::testing::Values(DiagramLineCase{5, ":0,3:0016-0007:TON:inputs missing", "/P 0,3,0,0,0"},
                                           DiagramLineCase{5, ":4,0:0050-0007:Lamp:not declared", "/P 4,0,0,0,0"},
                                           DiagramLineCase{4, ":2,1:0012-0019:Lamp:bad coil", "/P 2,1,0,0,0"}));

TEST_F(OutputBarProjectTest, DoubleClickOnUnknownPouSaysItIsNotAccessible) {
    plat::usermsg::CollectingMessages messages;
    plat::usermsg::ScopedSink sink(&messages);
    bar_->AddLine(1, "1:" + install_->SampleProject() + "/Config1/Res1/Gone:(1) ::x");
    bar_->OnDoubleClickLine(0);
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].text,
              "The selected POU is not accessible. It may be defined using an invalid library.");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(zamtest::ReadText(records_ + "/Vek.log"), "");
}


// A build message the linker asks to show in a box as well (the services
// module's Fennrick mode): the line goes to the output, the box request
// shows a warning captioned "Build" once the frame's thread runs, and
// adds no line of its own.
TEST(BuildObserverBox, ABoxRequestShowsAWarningBoxAndNoSecondLine) {
    zamtest::EnsureApplication();
    plat::testsupport::TestEnv env;
    StubClient client;
    Zam_CMainFrame frame;
    frame.SetClient(&client);
    ASSERT_TRUE(frame.LoadFrame(env.Path("Zam.ini")));
    plat::usermsg::CollectingMessages shown;
    plat::usermsg::ScopedSink sink(&shown);
    Zam_CBuildObserver& observer = Zam_GetBuildObserver();
    observer.SetMainFrame(&frame);
    auto* list = frame.GetBuildBar()->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    const int before = list->count();
    Tov_OutputLine line;
    line.kind = TOV_LINE_ERROR;
    line.text = "1: R_LinkInfo::The variables are placed one after the other";
    observer.OnOutputLine(line);
    line.kind = TOV_LINE_BOX;
    line.text = "The variables are placed one after the other";
    observer.OnOutputLine(line);
    QTest::qWait(50);
    observer.LeaveMainFrame(&frame);
    ASSERT_EQ(shown.Entries().size(), 1u);
    EXPECT_EQ(shown.Entries()[0].caption, "Build");
    EXPECT_EQ(shown.Entries()[0].text, "The variables are placed one after the other");
    EXPECT_EQ(shown.Entries()[0].flags & plat::usermsg::MB_ICONMASK, plat::usermsg::MB_ICONWARNING);
    EXPECT_EQ(list->count(), before + 1);
}

}  // namespace
