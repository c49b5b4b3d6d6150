// A simulator that dies under a simulation: the workbench, its parent,
// reaps it within a second or two, tells the user once and offers a restart.
// Yes starts a new simulator, on which the resources that ran run again by
// themselves (one line says so, in words without internal codes); No ends
// the simulation. The resources stop showing the state of the dead
// simulator while the question is asked; a variable spied all along shows
// the new run's values again, without being spied anew, once they run
// again. The window at the question is kept
// as artifacts/simulator-stopped.png of the build folder, the question
// itself as artifacts/simulator-stopped-question.png, the window once the
// resources run again as artifacts/simulator-restarted-runs-again.png.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QElapsedTimer>
#include <QMdiArea>
#include <QMessageBox>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <regex>

#include "controls/Yim/Yim_CTextDebugList.h"
#include "debugger/debug/Wib_CDebug.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/buildcmds/Zam_BuildCommands.h"
#include "workbench/buildcmds/tests/BuildTestSupport.h"
#include "workbench/debugmode/Zam_CDebugMode.h"
#include "workbench/debugmode/Zam_SpyRequest.h"
#include "workbench/launch/Zam_LaunchNames.h"
#include "workbench/shell/Zam_CMainMenu.h"

#ifndef VELMORA_OUT_DIR
#error "VELMORA_OUT_DIR must name the build folder"
#endif

namespace simulator_end_test {

using build_test::WaitUntil;
namespace usermsg = plat::usermsg;

// The messages, with a look at the workbench at the moment each is asked.
class LookingMessages : public usermsg::CollectingMessages {
public:
    std::function<void(const std::string&)> look;
    int Show(const std::string& text, const std::string& caption, uint32_t flags) override {
        if (look) look(text);
        return CollectingMessages::Show(text, caption, flags);
    }
};

class SimulatorEndTest : public build_test::SampleWorkbench {
protected:
    void SetUp() override {
        build_test::SampleWorkbench::SetUp();
        usermsg::SetSink(&asked_);
    }
    void TearDown() override {
        if (frame_ && frame_->IsDebugging()) app_->OnCommand(ZAM_CMD_SIMULATION_SWITCH);
        WaitUntil([this] { return !frame_->IsDebugging(); }, 5000);
        usermsg::SetSink(&messages_);
        build_test::SampleWorkbench::TearDown();
    }
    Zam_CResource* Resource(const std::string& name) {
        return dynamic_cast<Zam_CResource*>(app_->GetOpenProject()->FindElement(name, ZAM_TYPE_RESOURCE));
    }
    bool Running(const char* name) {
        return Zam_DebugStateText(Resource(name)->GetDebugState()).rfind("RUN", 0) == 0;
    }
    void StartAll() {
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
        ASSERT_TRUE(WaitUntil([this] { return Running("Res1") && Running("Res2"); }, 10000))
            << Resource("Res1")->GetDebugState() << " " << Resource("Res2")->GetDebugState();
    }
    // Puts Count of Res1's Counter into the spy list.
    void SpyCount() {
        Zam_SSpyRequest request;
        request.strText1 = "Counter";
        request.strText2 = install_.SampleProject();
        request.strText3 = "Config1";
        request.strText4 = "Res1";
        request.lNumber1 = 1;
        request.lNumber2 = 101;
        request.lNumber3 = 1;
        request.strVariable1 = "Count";
        request.strVariable2 = "DINT";
        frame_->OnSpyVariable(&request);
        ASSERT_EQ(frame_->GetSpyList()->GetCount(), 1u);
    }
    std::string SpiedCount() {
        Yim_CTextDebugList* spy = frame_->GetSpyList();
        spy->RefreshValues();
        return spy->GetText(0, Yim_CTextDebugList::kColumnValue);
    }
    // Whether the spied Count is read and counts within `ms`.
    bool Counts(int ms) {
        std::string first;
        return WaitUntil(
            [&] {
                const std::string value = SpiedCount();
                if (value.empty() || value == Yim_CTextDebugList::kUnreadable ||
                    value == "??REFRESH??")
                    return false;
                if (first.empty()) first = value;
                return value != first;
            },
            ms);
    }
    // The questions about the simulator's end asked so far.
    std::vector<std::string> Told() const {
        std::vector<std::string> told;
        for (const auto& entry : asked_.Entries())
            if (entry.text.find("The simulator has stopped") != std::string::npos) told.push_back(entry.text);
        return told;
    }
    // Kills the simulator the workbench started, as a user or a crash does,
    // right after a status refresh (one under way when the simulator dies
    // waits for the data server's timeout before the workbench can tell
    // anything; the ones after it leave the targets alone); its process id.
    pid_t KillSimulator() {
        bool refreshed = false;
        const auto connection =
            QObject::connect(frame_, &Zam_CMainFrame::targetStatusRefreshed, [&refreshed] { refreshed = true; });
        frame_->RefreshTargetStatus();
        EXPECT_TRUE(WaitUntil([&refreshed] { return refreshed; }, 10000));
        QObject::disconnect(connection);
        const pid_t pid = app_->GetSimulatorProcess().processId;
        EXPECT_GT(pid, 0);
        if (pid > 0) EXPECT_EQ(::kill(pid, SIGKILL), 0);
        return pid;
    }
    static bool Reaped(pid_t pid) {
        errno = 0;
        return ::waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD &&
               !std::filesystem::exists("/proc/" + std::to_string(pid));
    }

    // No line since `from` names the configuration manager or a system
    // error's hexadecimal code: the user reads what went wrong in words.
    void ExpectNoInternalCodes(size_t from) {
        const build_test::Lines lines = OutputLines();
        const std::regex hexCode("\\b[0-9A-Fa-f]{8}\\b");
        for (size_t i = from; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].find("CMG"), std::string::npos) << lines[i];
            EXPECT_FALSE(std::regex_search(lines[i], hexCode)) << lines[i];
        }
    }

    LookingMessages asked_;
};

TEST(SimulatorEndText, SaysHowTheSimulatorEndedAndOffersTheRestart) {
    struct Case {
        int status;
        const char* how;
    };
    for (const Case& c : {Case{128 + SIGKILL, "it was ended by signal 9 (Killed)"},
                          Case{128 + SIGSEGV, "it was ended by signal 11 (Segmentation fault)"},
                          Case{3, "it exited with code 3"}, Case{0, "it exited with code 0"}}) {
        const std::string text = Zam_SimulatorEndText(c.status);
        EXPECT_EQ(text.rfind(std::string("The simulator has stopped: ") + c.how + ".\n", 0), 0u) << text;
        EXPECT_NE(text.find("Restart the simulator?"), std::string::npos) << text;
    }
}

TEST_F(SimulatorEndTest, AKilledSimulatorIsReapedToldOnceAndRestartedOrTheSimulationEnds) {
    frame_->resize(1400, 860);
    frame_->show();
    frame_->GetMdiArea()->tileSubWindows();
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->RouteCommand(zam_buildcmd::ZAM_CMD_BUILD_SIMULATE));
    ASSERT_TRUE(WaitUntil([this] { return frame_->IsDebugging() && frame_->IsSimulating(); }, 180000))
        << ::testing::PrintToString(OutputLines());
    ASSERT_TRUE(WaitUntil([] { return zam_build::RunningThreads() == 0; }, 10000));
    ASSERT_TRUE(app_->GetSimulatorProcess().HoldsProcess());
    ASSERT_NO_FATAL_FAILURE(StartAll());
    ASSERT_NO_FATAL_FAILURE(SpyCount());
    ASSERT_TRUE(Counts(10000)) << SpiedCount();

    // At the question the dead simulator is reaped and its resources no
    // longer show running.
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    pid_t killed = 0;
    bool reapedAtQuestion = false;
    std::vector<std::string> statesAtQuestion;
    asked_.look = [&](const std::string& text) {
        if (text.find("The simulator has stopped") == std::string::npos) return;
        reapedAtQuestion = Reaped(killed);
        statesAtQuestion = {Zam_DebugStateText(Resource("Res1")->GetDebugState()),
                            Zam_DebugStateText(Resource("Res2")->GetDebugState())};
        if (!std::filesystem::exists(folder / "simulator-stopped.png")) {
            frame_->grab().save(QString::fromStdString((folder / "simulator-stopped.png").string()), "PNG");
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmora"), QString::fromStdString(text),
                            QMessageBox::Yes | QMessageBox::No, frame_);
            box.show();
            box.grab().save(QString::fromStdString((folder / "simulator-stopped-question.png").string()), "PNG");
        }
    };
    std::filesystem::remove(folder / "simulator-stopped.png");

    // Yes: a new simulator, and the resources run again once started. The
    // refreshes that reach it too early say nothing of their failure.
    asked_.ScriptAnswers({usermsg::IDYES});
    QElapsedTimer noticed;
    const size_t linesBefore = OutputLines().size();
    killed = KillSimulator();
    noticed.start();
    ASSERT_TRUE(WaitUntil([this] { return !Told().empty(); }, 30000)) << "not told";
    EXPECT_LE(noticed.elapsed(), 10000);  // promptly, on a loaded machine too
    WaitUntil([] { return false; }, 1500);
    ASSERT_EQ(Told().size(), 1u) << ::testing::PrintToString(Told());
    EXPECT_NE(Told().front().find("signal 9"), std::string::npos) << Told().front();
    EXPECT_TRUE(reapedAtQuestion);
    EXPECT_EQ(statesAtQuestion, (std::vector<std::string>{"", ""}));
    ASSERT_TRUE(app_->GetSimulatorProcess().HoldsProcess());
    EXPECT_NE(app_->GetSimulatorProcess().processId, killed);
    EXPECT_TRUE(frame_->IsSimulating());
    // The refreshes of the next seconds, the periodic ones too, print no
    // failure to reach a target.
    bool refreshed = false;
    const auto counting =
        QObject::connect(frame_, &Zam_CMainFrame::targetStatusRefreshed, [&refreshed] { refreshed = true; });
    EXPECT_TRUE(WaitUntil([&refreshed] { return refreshed; }, 10000));
    WaitUntil([] { return false; }, 3000);
    QObject::disconnect(counting);
    const build_test::Lines after = OutputLines();
    for (size_t i = linesBefore; i < after.size(); ++i)
        EXPECT_EQ(after[i].find("failed"), std::string::npos) << after[i];
    EXPECT_EQ(Told().size(), 1u) << ::testing::PrintToString(Told());
    // What ran before runs again without Start all Resources, and the
    // variable spied before shows its values again.
    EXPECT_TRUE(WaitUntil([this] { return Running("Res1") && Running("Res2"); }, 10000))
        << Resource("Res1")->GetDebugState() << " " << Resource("Res2")->GetDebugState() << " "
        << ::testing::PrintToString(OutputLines());
    QElapsedTimer running;
    running.start();
    EXPECT_TRUE(Counts(10000)) << SpiedCount();
    EXPECT_LT(running.elapsed(), 2000);
    ExpectNoInternalCodes(linesBefore);
    const build_test::Lines restarted = OutputLines();
    EXPECT_TRUE(
        std::any_of(restarted.begin() + static_cast<std::ptrdiff_t>(linesBefore), restarted.end(),
                    [](const std::string& line) {
                        return line.find("The simulator was restarted: Res1 and Res2 run again.") !=
                               std::string::npos;
                    }))
        << ::testing::PrintToString(restarted);
    frame_->grab().save(
        QString::fromStdString((folder / "simulator-restarted-runs-again.png").string()), "PNG");

    // No: the simulation ends, and nothing is asked twice.
    asked_.Clear();
    asked_.ScriptAnswers({usermsg::IDNO});
    killed = KillSimulator();
    noticed.restart();
    ASSERT_TRUE(WaitUntil([this] { return !Told().empty(); }, 30000)) << "not told";
    EXPECT_LE(noticed.elapsed(), 10000);  // promptly, on a loaded machine too
    EXPECT_TRUE(WaitUntil([this] { return !frame_->IsDebugging(); }, 5000));
    EXPECT_TRUE(reapedAtQuestion);
    EXPECT_FALSE(app_->GetSimulatorProcess().HoldsProcess());
    WaitUntil([] { return false; }, 1000);
    EXPECT_EQ(Told().size(), 1u) << ::testing::PrintToString(Told());
}

// A variable locked before the simulator was killed is locked again once
// Yes restarted it and its resource runs again, and the line that says so
// names it.
TEST_F(SimulatorEndTest, TheLocksOfAKilledSimulatorAreSetAgainOnceItRunsAgain) {
    frame_->resize(1400, 860);
    frame_->show();
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->RouteCommand(zam_buildcmd::ZAM_CMD_BUILD_SIMULATE));
    ASSERT_TRUE(WaitUntil([this] { return frame_->IsDebugging() && frame_->IsSimulating(); }, 180000))
        << ::testing::PrintToString(OutputLines());
    ASSERT_TRUE(WaitUntil([] { return zam_build::RunningThreads() == 0; }, 10000));
    ASSERT_NO_FATAL_FAILURE(StartAll());
    ASSERT_NO_FATAL_FAILURE(SpyCount());
    ASSERT_TRUE(Counts(10000)) << SpiedCount();
    Wib_CDebug* debug = frame_->GetDebugger();
    ASSERT_NE(debug, nullptr);
    ASSERT_TRUE(debug->LockIO("Config1", "Res1", "COUNT")) << ::testing::PrintToString(OutputLines());
    const auto locked = [this] {
        Wib_CStringList names;
        if (frame_->GetDebugger()) frame_->GetDebugger()->GetIOLockVarList("Config1", "Res1", &names, 0);
        return names;
    };
    ASSERT_EQ(locked(), Wib_CStringList{"COUNT"});

    asked_.ScriptAnswers({usermsg::IDYES});
    const size_t linesBefore = OutputLines().size();
    KillSimulator();
    ASSERT_TRUE(WaitUntil([this] { return !Told().empty(); }, 30000)) << "not told";
    ASSERT_TRUE(WaitUntil([this] { return Running("Res1") && Running("Res2"); }, 20000))
        << ::testing::PrintToString(OutputLines());
    EXPECT_TRUE(WaitUntil([&] { return locked() == Wib_CStringList{"COUNT"}; }, 5000))
        << ::testing::PrintToString(locked());
    const build_test::Lines after = OutputLines();
    EXPECT_TRUE(std::any_of(after.begin() + static_cast<std::ptrdiff_t>(linesBefore), after.end(),
                            [](const std::string& line) {
                                return line.find("The simulator was restarted: Res1 and Res2 run again. Locked "
                                                 "again, at the values the restart gave them: COUNT of Res1.") !=
                                       std::string::npos;
                            }))
        << ::testing::PrintToString(after);
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    frame_->grab().save(QString::fromStdString((folder / "simulator-restarted-locks-again.png").string()), "PNG");
}

}  // namespace simulator_end_test
