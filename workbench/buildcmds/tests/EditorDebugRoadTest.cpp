// Debugging a program from the graphic editor on the whole road: the
// workbench (this process) opens Counter in the editor program Vek, which
// runs as its own process on a private X display, as a user has it; the
// workbench's Build, download and simulate starts the simulator; keys typed
// into Vek's window set a breakpoint and step; the simulator halts at the
// breakpoint. What Vek shows is read from outside: its window title from
// the X server, its margin marks from the lines it logs when they change
// (VEK_DEBUG_STATE_LOG). The lines expected are those of the sample's
// Counter.stf as the editor shows it (the header line hidden):
//   1 Count := Count + Increment;
//   2 IF Count >= MaxCount THEN
//   3     Count := 0;
//   4     Wrapped := TRUE;
//   5 END_IF;
// Needs Xvfb and xdotool; without them the test is skipped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CStepDebug.h"
#include "workbench/buildcmds/Zam_BuildCommands.h"
#include "workbench/buildcmds/tests/BuildTestSupport.h"
#include "workbench/debugmode/Zam_CDebugMode.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CMainMenu.h"

#ifndef VELMORA_OUT_DIR
#error "VELMORA_OUT_DIR must name the build folder"
#endif

namespace editor_debug_road_test {

using build_test::WaitUntil;

// An X server of the test's own, on a display number it chose itself. It
// runs with -noreset: an X server resets when its last client leaves, and a
// client that connects during the reset is refused. Each xdotool call of the
// test is such a last client, so without it the editor starting beside one
// could find no display.
class PrivateDisplay {
public:
    PrivateDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            std::freopen("/dev/null", "w", stderr);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                     "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (m_pid < 0) {
            ::close(fds[0]);
            return;
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) m_name = ":" + number;
    }
    ~PrivateDisplay() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

bool HasProgram(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

class EditorDebugRoadTest : public build_test::SampleWorkbench {
protected:
    void SetUp() override {
        if (!HasProgram("Xvfb") || !HasProgram("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
        // The workbench itself stays off screen; the programs it starts
        // (the services module, and through it Vek) show on the display.
        zamtest::EnsureApplication();
        display_ = std::make_unique<PrivateDisplay>();
        ASSERT_FALSE(display_->Name().empty()) << "Xvfb did not start";
        auto& env = install_.Env();
        log_ = env.Path("vek-marks.log");
        env.Set("DISPLAY", display_->Name());
        env.Set("QT_QPA_PLATFORM", std::string("xcb"));
        env.Set("VELMORA_QESH_EDITOR_DIR", std::string(VELMORA_OUT_DIR) + "/bin");
        env.Set("VEK_DEBUG_STATE_LOG", log_);
        // Res1 and Counter compiled with their step information, as the
        // resource's and the POU's compiler options give it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_.SampleDatabase().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "UPDATE Resources SET GenerateDebugInfo = 1 WHERE Name = 'Res1';"
                               "UPDATE POUs SET GenerateDebugInfo = 1 WHERE Name = 'Counter';"
                               // Stepper, an IL program of Res1 after Counter, with
                               // its local DINT Steps (as Counter's Increment, from 0).
                               "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine,"
                               " RefLanguage, RefLocalization, \"Order\", GenerateDebugInfo)"
                               " VALUES (103, 'Stepper', 1, 1, 'Counts its cycles', 3, 4, 2, 1);"
                               "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (103, 1, 0);"
                               "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope,"
                               " RefDefType, RefAttribute, RefDirection, InitialValue, \"Order\","
                               " CRCInitValueType, CRCInitValueDim)"
                               " SELECT 'Steps', RefVarInstance, 103, RefScope, RefDefType, RefAttribute,"
                               " RefDirection, '0', 1, CRCInitValueType, CRCInitValueDim"
                               " FROM Symbols WHERE Name = 'Increment'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
        // Its source as the editor writes an IL program.
        std::ofstream(install_.SampleProject() + "/Config1/Res1/Stepper.stf", std::ios::binary)
            << "PROGRAM Stepper\r\n#info= IL\r\nLD Steps\r\nADD 1\r\nST Steps\r\n#end_info\r\nEND_PROGRAM";
        ASSERT_NO_FATAL_FAILURE(build_test::SampleWorkbench::SetUp());
    }
    void TearDown() override {
        if (!display_) return;
        if (frame_ && frame_->IsDebugging()) app_->OnCommand(ZAM_CMD_SIMULATION_SWITCH);
        if (frame_) WaitUntil([this] { return !frame_->IsDebugging(); }, 5000);
        if (app_) ZAM_QESH(QeshCloseAllEditors, 0);
        if (!editorPid_.empty()) {
            const pid_t pid = std::stoi(editorPid_);
            if (!WaitUntil([pid] { return ::kill(pid, 0) != 0; }, 10000)) ::kill(pid, SIGTERM);
        }
        build_test::SampleWorkbench::TearDown();
        display_.reset();
    }

    // xdotool on the private display; its output without the line end.
    std::string X(const std::string& arguments) {
        const std::string command = "DISPLAY=" + display_->Name() + " xdotool " + arguments + " 2>/dev/null";
        std::string output;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
            ::pclose(pipe);
        }
        while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
        return output;
    }
    // Keys typed into Vek's window, as a user types them.
    void Keys(const std::string& keys) {
        X("windowfocus --sync " + window_);
        X("key --delay 40 " + keys);
    }
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The value the editor's spy list shows for `name` (its last log line).
    std::string SpyValue(const std::string& name) {
        const std::vector<std::string> lines = LogLines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->rfind("spy ", 0) != 0) continue;
            const size_t at = it->find(" " + name + "=");
            if (at == std::string::npos) return {};
            const size_t from = at + name.size() + 2;
            return it->substr(from, it->find(' ', from) - from);
        }
        return {};
    }
    // The last marks line of the POU that `marks` names.
    std::string LastMarks(const std::string& marks) {
        const std::string pou = marks.substr(0, marks.find(' ', 6));
        const std::vector<std::string> lines = LogLines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->rfind(pou, 0) == 0 && (it->size() == pou.size() || (*it)[pou.size()] == ' ')) return *it;
        return {};
    }
    // Waits, handling the workbench's events, until Vek shows `marks`.
    bool WaitForMarks(const std::string& marks, int ms = 20000) {
        return WaitUntil([&] { return LastMarks(marks) == marks; }, ms);
    }
    std::string WindowName() { return X("getwindowname " + window_); }
    // A picture of Vek's window in the build's artifacts.
    void Picture(const std::string& name) {
        const std::filesystem::path artifacts = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(artifacts);
        // (A log line comes before the repaint it asks for.)
        WaitUntil([] { return false; }, 300);
        if (HasProgram("import"))
            std::system(("DISPLAY=" + display_->Name() + " import -window " + window_ + " " +
                         (artifacts / name).string() + " >/dev/null 2>&1")
                            .c_str());
    }
    // `name` opened from the workbench, as its double click does; false
    // when no window of Vek with the resource and POU in its title shows.
    bool OpenInVek(const std::string& name, Zam_CProgram*& program) {
        program = dynamic_cast<Zam_CProgram*>(app_->GetOpenProject()->FindElement(name, ZAM_TYPE_PROGRAM));
        if (!program) return false;
        document_->OpenElement(program, nullptr);
        const bool shown = WaitUntil(
            [&] {
                window_ = X("search --onlyvisible --name \"Res1 - " + name + "\"");
                window_ = window_.substr(0, window_.find('\n'));
                return !window_.empty();
            },
            30000);
        if (shown) editorPid_ = X("getwindowpid " + window_);
        return shown;
    }
    // Build, download and simulate; true once the simulator runs Res1.
    bool BuildAndSimulate() {
        frame_->UpdateCommandStates();
        if (!frame_->RouteCommand(zam_buildcmd::ZAM_CMD_BUILD_SIMULATE)) return false;
        return WaitUntil([this] { return frame_->IsDebugging() && frame_->IsSimulating(); }, 180000) &&
               WaitUntil([this] { return Resource("Res1")->GetDebugState() != ZAM_DEBUG_NONE; }, 10000);
    }

    std::unique_ptr<PrivateDisplay> display_;
    std::string log_;
    std::string window_;
    std::string editorPid_;
};

TEST_F(EditorDebugRoadTest, ABreakpointSetInTheEditorHaltsTheSimulatorAndTheArrowFollowsTheSteps) {
    // Counter opened from the workbench, as its double click does.
    Zam_CProgram* counter = nullptr;
    ASSERT_TRUE(OpenInVek("Counter", counter)) << "no window of Vek";
    // The window title, from the editor's process: the resource number and
    // name, the POU and its (empty) comment, then the program.
    EXPECT_EQ(X("getwindowname " + window_).rfind("1: Res1 - Counter (* Counts up to a limit *)", 0), 0u)
        << X("getwindowname " + window_);
    // The view asked for the list when it opened: no breakpoint yet.
    ASSERT_TRUE(WaitForMarks("marks Counter")) << testing::PrintToString(LogLines());

    // Build, download and simulate.
    ASSERT_TRUE(BuildAndSimulate()) << testing::PrintToString(OutputLines());
    // While debugging the document cannot be edited, and the title says so
    // (the document's title, then the program's).
    EXPECT_TRUE(WaitUntil([this] { return WindowName() == "1: Res1 - Counter (* Counts up to a limit *) (read only) - Vek"; }, 5000))
        << WindowName();

    // Alt+F12 on line 1 of the editor: the workbench keeps the breakpoint on
    // the step of that line and sets it on the simulator.
    Keys("ctrl+Home alt+F12");
    Zam_CStepDebug* stepDebug = app_->GetOpenProject()->GetStepDebug();
    ASSERT_TRUE(WaitForMarks("marks Counter 1:0")) << testing::PrintToString(LogLines());
    ASSERT_TRUE(WaitUntil([stepDebug] { return stepDebug->GetCount() == 1; }, 5000));
    EXPECT_EQ(stepDebug->GetAt(0)->lPOURef, counter->GetReference());
    EXPECT_EQ(stepDebug->GetAt(0)->lNumber2, 1);
    EXPECT_EQ(stepDebug->GetAt(0)->nStatus, ZAM_BKP_SET) << testing::PrintToString(OutputLines());

    // Started, Res1 halts at the breakpoint.
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
    Zam_CResource* res1 = Resource("Res1");
    ASSERT_TRUE(WaitUntil([res1] { return res1->GetDebugState() == ZAM_DEBUG_BREAK; }, 20000))
        << res1->GetDebugState();

    // The word Count selected with the keys and spied from the view's menu
    // (menu key, S): the editor's spy list reads its value from the
    // simulator; the first step adds the increment (1) to it.
    Keys("ctrl+Home shift+ctrl+Right shift+Left Menu s");
    auto readable = [this] {
        const std::string value = SpyValue("Count");
        return !value.empty() && value != "(cannot be read)";
    };
    ASSERT_TRUE(WaitUntil(readable, 10000)) << testing::PrintToString(LogLines());
    const long halted = std::stol(SpyValue("Count"));
    Picture("vek-road-spy-list.png");

    // Alt+F8 in the editor steps: the arrow stands on line 2 (the IF after
    // the first statement), then, the count (1) being below its maximum
    // (100), the next step is the end of the POU: the arrow points down on
    // its last line with text.
    Keys("alt+F8");
    ASSERT_TRUE(WaitForMarks("marks Counter 1:0 2:2")) << testing::PrintToString(LogLines());
    EXPECT_EQ(res1->GetDebugState(), ZAM_DEBUG_STEPPING);
    EXPECT_TRUE(WaitUntil([&] { return readable() && std::stol(SpyValue("Count")) == halted + 1; }, 10000))
        << halted << " " << testing::PrintToString(LogLines());
    Picture("vek-road-step-arrow.png");
    Keys("alt+F8");
    EXPECT_TRUE(WaitForMarks("marks Counter 1:0 5:3")) << testing::PrintToString(LogLines());

    // Stepper, the IL program that follows Counter in Res1, opened from the
    // workbench into the same editor. Res1 stands at its step in Counter,
    // and showing it brings Counter forward again; Ctrl+Tab goes to the
    // next document window, Stepper. Alt+F12 on its first line (LD Steps)
    // sets a breakpoint there.
    auto* stepper =
        dynamic_cast<Zam_CProgram*>(app_->GetOpenProject()->FindElement("Stepper", ZAM_TYPE_PROGRAM));
    ASSERT_NE(stepper, nullptr);
    document_->OpenElement(stepper, nullptr);
    ASSERT_TRUE(WaitForMarks("marks Stepper")) << testing::PrintToString(LogLines());
    ASSERT_TRUE(WaitUntil([this] { return WindowName().rfind("1: Res1 - Counter", 0) == 0; }, 10000))
        << WindowName();
    Keys("ctrl+Tab");
    ASSERT_TRUE(WaitUntil([this] { return WindowName() == "1: Res1 - Stepper (* Counts its cycles *) (read only) - Vek"; }, 5000))
        << WindowName();
    Keys("ctrl+Home alt+F12");
    ASSERT_TRUE(WaitForMarks("marks Stepper 1:0")) << testing::PrintToString(LogLines());
    ASSERT_TRUE(WaitUntil([stepDebug] { return stepDebug->GetCount() == 2; }, 5000));
    EXPECT_EQ(stepDebug->GetAt(1)->lPOURef, stepper->GetReference());
    EXPECT_EQ(stepDebug->GetAt(1)->lNumber2, 1);
    EXPECT_EQ(stepDebug->GetAt(1)->nStatus, ZAM_BKP_SET) << testing::PrintToString(OutputLines());
    // Res1 runs on in real time from its step and halts at Stepper's
    // breakpoint in the same cycle; Alt+F8 puts the arrow on the next line
    // (ADD 1).
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_REAL_TIME_MODE));
    ASSERT_TRUE(WaitUntil([res1] { return res1->GetDebugState() == ZAM_DEBUG_BREAK; }, 20000))
        << res1->GetDebugState();
    Keys("alt+F8");
    EXPECT_TRUE(WaitForMarks("marks Stepper 1:0 2:2")) << testing::PrintToString(LogLines());
    Picture("vek-road-il-step-arrow.png");

    // Leaving simulation: the arrow goes, the breakpoints stay. The editor
    // opens its documents again, and the new views draw the breakpoints
    // from the workbench's list: line 1 of each again.
    const size_t before = LogLines().size();
    ASSERT_TRUE(app_->OnCommand(ZAM_CMD_SIMULATION_SWITCH));
    ASSERT_TRUE(WaitUntil([this] { return !frame_->IsDebugging(); }, 5000));
    auto marksSince = [&](const std::string& pou) {
        const std::vector<std::string> after = LogLines();
        std::vector<std::string> marks;
        for (auto it = after.begin() + static_cast<std::ptrdiff_t>(before); it != after.end(); ++it)
            if (*it == pou || it->rfind(pou + " ", 0) == 0) marks.push_back(*it);
        return marks;
    };
    for (const std::string pou : {"marks Counter", "marks Stepper"}) {
        const std::vector<std::string> reopened{pou, pou + " 1:0"};
        EXPECT_TRUE(WaitUntil([&] { return marksSince(pou) == reopened; }, 20000))
            << testing::PrintToString(LogLines());
    }
    // The documents can be edited again: the title loses its mark.
    EXPECT_TRUE(WaitUntil([this] { return WindowName().find("(read only)") == std::string::npos; }, 5000))
        << WindowName();
    EXPECT_NE(WindowName().find(" *) - Vek"), std::string::npos) << WindowName();
}

// The usual order: a breakpoint set while editing, then Build/Simulate.
// Halted on it, the line shows the breakpoint's own mark (set on the
// target, 0) under the arrow (2), not the mark of a breakpoint the target
// refused.
TEST_F(EditorDebugRoadTest, ABreakpointSetBeforeSimulatingIsMarkedSetWhenItHalts) {
    Zam_CProgram* counter = nullptr;
    ASSERT_TRUE(OpenInVek("Counter", counter)) << "no window of Vek";
    ASSERT_TRUE(WaitForMarks("marks Counter")) << testing::PrintToString(LogLines());
    Keys("ctrl+Home alt+F12");
    ASSERT_TRUE(WaitForMarks("marks Counter 1:0")) << testing::PrintToString(LogLines());

    // Asked whether to set the editor's breakpoints on the target: Yes.
    QStringList asked;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        for (QPushButton* button : modal->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Yes") && button->isVisible()) {
                asked << modal->windowTitle();
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
    });
    answer.start(50);
    ASSERT_TRUE(BuildAndSimulate()) << testing::PrintToString(OutputLines());
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
    Zam_CResource* res1 = Resource("Res1");
    ASSERT_TRUE(WaitUntil([res1] { return res1->GetDebugState() == ZAM_DEBUG_BREAK; }, 20000))
        << res1->GetDebugState() << " " << testing::PrintToString(OutputLines());
    answer.stop();
    EXPECT_TRUE(WaitForMarks("marks Counter 1:0 1:2")) << testing::PrintToString(LogLines());
    Picture("vek-road-breakpoint-set-before-simulating.png");
}

// Simulation asked in the editor of a project never built: Yes to "build
// first?" has the workbench build the project, and the end of that build
// starts the simulation the user asked for.
TEST_F(EditorDebugRoadTest, SimulationAskedInTheEditorBuildsTheProjectFirstThenSimulates) {
    Zam_CProgram* counter = nullptr;
    ASSERT_TRUE(OpenInVek("Counter", counter)) << "no window of Vek";
    ASSERT_TRUE(WaitForMarks("marks Counter")) << testing::PrintToString(LogLines());
    Keys("alt+F7");
    // The editor's question, captioned with the POU's name; Enter is Yes.
    std::string question;
    ASSERT_TRUE(WaitUntil(
        [&] {
            question = X("search --onlyvisible --name \"^Counter$\"");
            return !question.empty();
        },
        20000))
        << "no question from Vek";
    question = question.substr(0, question.find('\n'));
    X("windowfocus --sync " + question);
    X("key --delay 40 Return");
    ASSERT_TRUE(WaitUntil([this] { return frame_->IsDebugging() && frame_->IsSimulating(); }, 180000))
        << testing::PrintToString(OutputLines());
    // The workbench built the project: its output has the build's count.
    const std::vector<std::string> lines = OutputLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("0 error(s)") != std::string::npos; }))
        << testing::PrintToString(lines);
    EXPECT_TRUE(WaitUntil([this] { return WindowName().find("(read only)") != std::string::npos; }, 10000))
        << WindowName();
    Picture("vek-road-simulation-after-build.png");
}

// An LD program of Res1 after Stepper, opened in Vek's LD view, whose rung
// marks Vek logs as "rungs Rungs <rung>:<state>" (1 breakpoint, 3 current
// position, 4 current position on a breakpoint). Its two rungs:
//   1 A -| |- ( ) B
//   2 B -| |- ( ) C
// Each rung's step is marked with the rung's number as its line, so a
// breakpoint on rung 2 is the step before B is read into C.
class LdRungRoadTest : public EditorDebugRoadTest {
protected:
    void SetUp() override {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_.SampleDatabase().c_str(), &db), SQLITE_OK);
        std::string sql =
            "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine,"
            " RefLanguage, RefLocalization, \"Order\", GenerateDebugInfo)"
            " VALUES (104, 'Rungs', 1, 1, '', 4, 4, 5, 1);"
            "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (104, 2, 0);";
        int order = 0;
        for (const char* name : {"A", "B", "C"})
            sql += "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType,"
                   " RefAttribute, RefDirection, InitialValue, \"Order\", CRCInitValueType, CRCInitValueDim)"
                   " VALUES ('" + std::string(name) + "', 1, 104, 2, 1, 3, 3, 'FALSE', " + std::to_string(++order) +
                   ", -1374664096, 1);";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        std::ofstream(install_.SampleProject() + "/Config1/Res1/Rungs.stf", std::ios::binary)
            << "PROGRAM Rungs\r\n#info= RVL\r\nBOF\r\n"
               "(**) SOR [0,1] (**) (**) XIC [1,0] (*A*) (**) OTE [2,0] (*B*) (**) EOR [3,0]\r\n"
               "(**) SOR [0,2] (**) (**) XIC [1,0] (*B*) (**) OTE [2,0] (*C*) (**) EOR [3,0]\r\n"
               "EOF\r\n#end_info\r\n#info= ID_MAX\r\nNextId=5\r\n#end_info\r\nEND_PROGRAM\r\n";
        ASSERT_NO_FATAL_FAILURE(EditorDebugRoadTest::SetUp());
    }
};

TEST_F(LdRungRoadTest, ARungBreakpointHaltsTheSimulatorAtThatRungAndMarksItAsCurrent) {
    Zam_CProgram* rungs = nullptr;
    ASSERT_TRUE(OpenInVek("Rungs", rungs)) << "no window of Vek";
    ASSERT_TRUE(WaitForMarks("rungs Rungs")) << testing::PrintToString(LogLines());

    ASSERT_TRUE(BuildAndSimulate()) << testing::PrintToString(OutputLines());
    Zam_CResource* res1 = Resource("Res1");
    EXPECT_TRUE(WaitUntil([this] { return WindowName().find("(read only)") != std::string::npos; }, 5000))
        << WindowName();

    // Down from the first row selects rung 2 (each rung one row high);
    // Alt+F12 sets its breakpoint: the workbench keeps it as line 2 of
    // Rungs, finds its step and sets it on the simulator.
    Keys("Up Up Down alt+F12");
    ASSERT_TRUE(WaitForMarks("rungs Rungs 2:1")) << testing::PrintToString(LogLines());
    Zam_CStepDebug* stepDebug = app_->GetOpenProject()->GetStepDebug();
    ASSERT_TRUE(WaitUntil([stepDebug] { return stepDebug->GetCount() == 1; }, 5000));
    EXPECT_EQ(stepDebug->GetAt(0)->lPOURef, rungs->GetReference());
    EXPECT_EQ(stepDebug->GetAt(0)->lNumber1, 0);
    EXPECT_EQ(stepDebug->GetAt(0)->lNumber2, 2);
    EXPECT_EQ(stepDebug->GetAt(0)->nStatus, ZAM_BKP_SET) << testing::PrintToString(OutputLines());
    EXPECT_GT(stepDebug->GetAt(0)->lIndex, 0);

    // Started, Res1 halts at the breakpoint of rung 2, its only one: the
    // view marks it at once as the current rung on its breakpoint.
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
    ASSERT_TRUE(WaitUntil([res1] { return res1->GetDebugState() == ZAM_DEBUG_BREAK; }, 20000))
        << res1->GetDebugState();
    EXPECT_TRUE(WaitForMarks("rungs Rungs 2:4")) << testing::PrintToString(LogLines());
    Picture("vek-road-ld-hit-rung.png");

    // A breakpoint on rung 1 as well; in real time Res1 runs on from rung 2
    // into the next cycle and halts at rung 1, marked current at once.
    // Alt+F8 steps: the next step is rung 2's, which the view marks as the
    // current rung on its breakpoint from the debugger's answer.
    Keys("Up alt+F12");
    ASSERT_TRUE(WaitForMarks("rungs Rungs 1:1 2:4")) << testing::PrintToString(LogLines());
    ASSERT_TRUE(WaitUntil([stepDebug] { return stepDebug->GetCount() == 2; }, 5000));
    EXPECT_EQ(stepDebug->GetAt(1)->lNumber2, 1);
    EXPECT_EQ(stepDebug->GetAt(1)->nStatus, ZAM_BKP_SET) << testing::PrintToString(OutputLines());
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_REAL_TIME_MODE));
    ASSERT_TRUE(WaitForMarks("rungs Rungs 1:4 2:1")) << testing::PrintToString(LogLines());
    ASSERT_TRUE(WaitUntil([res1] { return res1->GetDebugState() == ZAM_DEBUG_BREAK; }, 20000))
        << res1->GetDebugState();
    Keys("alt+F8");
    ASSERT_TRUE(WaitForMarks("rungs Rungs 1:1 2:4")) << testing::PrintToString(LogLines());
    EXPECT_TRUE(WaitUntil([res1] { return res1->GetDebugState() == ZAM_DEBUG_STEPPING; }, 5000))
        << res1->GetDebugState();
    Picture("vek-road-ld-current-rung.png");

    // Alt+F12 on both rungs removes the breakpoints (rung 2 stays current);
    // in real time Res1 runs on (state 1, running, no code kept on the
    // target) and no rung is current any more.
    Keys("Up Up Down alt+F12");
    ASSERT_TRUE(WaitForMarks("rungs Rungs 1:1 2:3")) << testing::PrintToString(LogLines());
    Keys("Up alt+F12");
    ASSERT_TRUE(WaitForMarks("rungs Rungs 2:3")) << testing::PrintToString(LogLines());
    ASSERT_TRUE(WaitUntil([stepDebug] { return stepDebug->GetCount() == 0; }, 5000));
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_REAL_TIME_MODE));
    EXPECT_TRUE(WaitForMarks("rungs Rungs")) << testing::PrintToString(LogLines());
    EXPECT_TRUE(WaitUntil([res1] { return res1->GetDebugState() == ZAM_DEBUG_RUN_NOCODE; }, 10000))
        << res1->GetDebugState();
}

}  // namespace editor_debug_road_test
