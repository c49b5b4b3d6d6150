// Build/Simulate on the whole road, through the real main frame: the
// sample project built by the build library, the switch into simulation
// through the services module, the data server program started once for
// simulation and the simulator target with both resources, the resources
// started and shown running; a stopped resource without code, started by a
// click on its box and on the tool bar's Start Resource, shows the way back
// in the output bar; leaving simulation ends both programs. The window is
// kept as artifacts/build-simulate.png of the build folder, the output bar
// as artifacts/output-bar-no-code.png. A build started from the tool bar
// holds the status refreshes asked meanwhile until it ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <filesystem>

#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/plain/Wib_PlainFunctions.h"
#include "workbench/buildcmds/Zam_BuildCommands.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/buildcmds/tests/BuildTestSupport.h"
#include "workbench/debugmode/Zam_CDebugMode.h"
#include "workbench/shell/Zam_CMainMenu.h"

#ifndef VELMORA_OUT_DIR
#error "VELMORA_OUT_DIR must name the build folder"
#endif

namespace build_simulate_road_test {

using build_test::WaitUntil;

// The command lines of the running programs named `program` that this
// process started.
std::vector<std::string> OwnChildren(const std::string& program) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // "pid (comm) state ppid ...": the parent follows the state.
        const std::string stat = zamtest::ReadText((entry.path() / "stat").string());
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        const std::string comm = stat.substr(stat.find('(') + 1, close - stat.find('(') - 1);
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (comm != program || parent != ::getpid() || state == 'Z') continue;
        std::string line = zamtest::ReadText((entry.path() / "cmdline").string());
        std::replace(line.begin(), line.end(), '\0', ' ');
        found.push_back(line);
    }
    return found;
}

class BuildSimulateRoadTest : public build_test::SampleWorkbench {
protected:
    void TearDown() override {
        // Whatever a failed run left behind.
        if (frame_ && frame_->IsDebugging()) app_->OnCommand(ZAM_CMD_SIMULATION_SWITCH);
        WaitUntil([this] { return !frame_->IsDebugging(); }, 5000);
        build_test::SampleWorkbench::TearDown();
    }
    // A mouse click on the button of `command` in a shown tool bar.
    void ClickToolButton(int command) {
        frame_->UpdateCommandStates();
        QAction* action = frame_->GetCommandAction(command);
        ASSERT_NE(action, nullptr) << command;
        for (QToolBar* bar : frame_->findChildren<QToolBar*>()) {
            QWidget* button = bar->isVisible() ? bar->widgetForAction(action) : nullptr;
            if (!button || !button->isVisible()) continue;
            ASSERT_TRUE(button->isEnabled()) << action->toolTip().toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        FAIL() << "no shown tool bar has the button of " << command;
    }
    bool Running(const char* name) {
        Zam_CResource* resource = Resource(name);
        return resource && Zam_DebugStateText(resource->GetDebugState()).rfind("RUN", 0) == 0;
    }
};

TEST_F(BuildSimulateRoadTest, BuildSimulateRunsBothResourcesAndLeavingEndsTheirPrograms) {
    frame_->resize(1590, 900);
    frame_->show();
    frame_->GetMdiArea()->tileSubWindows();
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->IsCommandEnabled(zam_buildcmd::ZAM_CMD_BUILD_SIMULATE));
    ASSERT_TRUE(frame_->RouteCommand(zam_buildcmd::ZAM_CMD_BUILD_SIMULATE));

    // The build, then the switch into simulation.
    ASSERT_TRUE(WaitUntil([this] { return frame_->IsDebugging() && frame_->IsSimulating(); }, 180000))
        << ::testing::PrintToString(OutputLines());
    EXPECT_EQ(frame_->m_nBuildErrors.load(), 0);
    EXPECT_TRUE(WaitUntil([] { return zam_build::RunningThreads() == 0; }, 10000));
    ASSERT_NE(frame_->GetDebugger(), nullptr);
    // One data server, started for simulation, and the simulator.
    const std::vector<std::string> servers = OwnChildren("Qip_srv");
    ASSERT_EQ(servers.size(), 1u) << ::testing::PrintToString(servers);
    EXPECT_NE(servers.front().find("/simul"), std::string::npos) << servers.front();
    ASSERT_TRUE(app_->GetSimulatorProcess().HoldsProcess());
    EXPECT_EQ(OwnChildren("VELMORA").size(), 1u);

    // Both resources were loaded; started, they show running.
    for (const char* name : {"Res1", "Res2"}) {
        ASSERT_NE(Resource(name), nullptr) << name;
        EXPECT_NE(Resource(name)->GetDebugState(), ZAM_DEBUG_NONE) << name;
    }
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
    EXPECT_TRUE(WaitUntil([this] { return Running("Res1") && Running("Res2"); }, 10000))
        << Resource("Res1")->GetDebugState() << " " << Resource("Res2")->GetDebugState() << "\n"
        << ::testing::PrintToString(OutputLines());
    WaitUntil([] { return false; }, 300);

    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    const QImage image = frame_->grab().toImage();
    ASSERT_TRUE(image.save(QString::fromStdString((folder / "build-simulate.png").string()), "PNG"));

    // Stopped, the simulator keeps no code of Res1 (it was loaded, not saved
    // on the target): a start says what that state means and the way back.
    Wib_CDebug* debugger = frame_->GetDebugger();
    ASSERT_TRUE(debugger->StopResource("Config1", "Res1")) << ::testing::PrintToString(OutputLines());
    if (debugger->GetState("Config1", "Res1", nullptr) == WIB_RES_NO_CODE) {
        // As a user does it: a click on Res1's box, then one on the debug
        // tool bar's Start Resource.
        ASSERT_NO_FATAL_FAILURE(ClickResourceBox("Res1"));
        ASSERT_NO_FATAL_FAILURE(ClickToolButton(ZAM_CMD_START_RESOURCE));
        WaitUntil([] { return false; }, 200);
        const auto lines = OutputLines();
        const auto way = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            // Each debugger line carries its time first.
            return line.find(" RES1:nothing was started: the simulator holds no code") != std::string::npos;
        });
        ASSERT_NE(way, lines.end()) << ::testing::PrintToString(lines);
        ASSERT_LT(std::distance(lines.begin(), way), static_cast<std::ptrdiff_t>(lines.size()) - 2)
            << ::testing::PrintToString(lines);
        EXPECT_NE(way[2].find("RES1:Way back: restart the simulation (Debug > Simulation"), std::string::npos)
            << way[2];
        Zam_CBuildBar* bar = frame_->GetBuildBar();
        ASSERT_TRUE(bar->grab().save(QString::fromStdString((folder / "output-bar-no-code.png").string()), "PNG"));
    } else {
        ADD_FAILURE() << "Res1 stopped in state " << debugger->GetState("Config1", "Res1", nullptr);
    }

    // Leaving simulation ends the simulator and the data server.
    QElapsedTimer leaving;
    leaving.start();
    ASSERT_TRUE(app_->OnCommand(ZAM_CMD_SIMULATION_SWITCH));
    EXPECT_TRUE(WaitUntil(
        [] { return OwnChildren("Qip_srv").empty() && OwnChildren("VELMORA").empty(); }, 30000))
        << ::testing::PrintToString(OwnChildren("Qip_srv"));
    EXPECT_LE(leaving.elapsed(), 10000);  // promptly, on a loaded machine too
    EXPECT_TRUE(WaitUntil([this] { return !frame_->IsDebugging(); }, 30000));
    EXPECT_EQ(frame_->GetDebugger(), nullptr);

    // Simulation (Alt+F7) on the built project: in and out again, the menu
    // entry saying which.
    const auto simulationText = [this] {
        frame_->UpdateCommandStates();
        return frame_->GetCommandAction(ZAM_CMD_SIMULATION)->text().toStdString();
    };
    EXPECT_EQ(simulationText(), "Si&mulation\tAlt+F7");
    ASSERT_TRUE(frame_->IsCommandEnabled(ZAM_CMD_SIMULATION));
    ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_SIMULATION));
    ASSERT_TRUE(WaitUntil([this] { return frame_->IsDebugging() && frame_->IsSimulating(); }, 20000));
    EXPECT_EQ(simulationText(), "Stop Si&mulation\tAlt+F7");
    EXPECT_EQ(OwnChildren("Qip_srv").size(), 1u);
    EXPECT_TRUE(WaitUntil([this] { return Resource("Res1")->GetDebugState() != ZAM_DEBUG_NONE; }, 10000));
    ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_SIMULATION));
    EXPECT_TRUE(WaitUntil(
        [this] { return !frame_->IsDebugging() && OwnChildren("Qip_srv").empty() && OwnChildren("VELMORA").empty(); },
        2000));
    EXPECT_EQ(simulationText(), "Si&mulation\tAlt+F7");
}

TEST_F(BuildSimulateRoadTest, ABuildHoldsTheStatusRefreshesAskedMeanwhileUntilItEnds) {
    frame_->resize(1590, 900);
    frame_->show();
    WaitUntil([] { return false; }, 100);
    QSignalSpy refreshed(frame_, &Zam_CMainFrame::targetStatusRefreshed);
    QSignalSpy done(frame_, &Zam_CMainFrame::buildDone);
    // A click on the tool bar's Build Project/Library.
    ASSERT_NO_FATAL_FAILURE(ClickToolButton(zam_buildcmd::ZAM_CMD_BUILD_PROJECT));
    ASSERT_EQ(done.count(), 0);
    EXPECT_TRUE(frame_->IsTargetRefreshHeld());
    // Timer 1's refreshes while the build's progress pumps events: none of
    // them runs now. They are asked at once, as a Release build of the
    // sample project ends within some tens of milliseconds.
    for (int i = 0; i < 3; ++i) {
        frame_->RefreshTargetStatus();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(done.count(), 0) << "the build ended before the refreshes were asked";
    EXPECT_EQ(refreshed.count(), 0);
    ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }, 180000)) << ::testing::PrintToString(OutputLines());
    // The build's end lets the held refresh go; out of debug mode there is
    // nothing to refresh (Refresh Status is disabled), so none runs late.
    WaitUntil([] { return false; }, 500);
    EXPECT_FALSE(frame_->IsTargetRefreshHeld());
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->IsCommandEnabled(ZAM_CMD_REFRESH_STATUS));
    EXPECT_EQ(refreshed.count(), 0);
    // Held no more: the next one runs at once.
    frame_->RefreshTargetStatus();
    EXPECT_EQ(refreshed.count(), 1);
}

// The check before each target command names the project's error list,
// which it does not write: shown at the first session, not again at each
// simulation session after it.
TEST_F(BuildSimulateRoadTest, TheChecksBeforeTheSessionsNameTheErrorListOnce) {
    frame_->show();
    ASSERT_NO_FATAL_FAILURE(BuildProjectToItsEnd());
    frame_->GetBuildBar()->ClearOutput();
    const auto errorLists = [this] {
        WaitUntil([] { return false; }, 100);
        std::vector<std::string> lines;
        for (const std::string& line : OutputLines())
            if (line.rfind("Error list: ", 0) == 0) lines.push_back(line);
        return lines;
    };
    for (int session = 1; session <= 3; ++session) {
        SCOPED_TRACE(session);
        ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_SIMULATION));
        ASSERT_TRUE(WaitUntil([this] { return frame_->IsDebugging() && frame_->IsSimulating(); }, 20000));
        const std::vector<std::string> lines = errorLists();
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(OutputLines());
        EXPECT_NE(lines[0].find("Sample.err"), std::string::npos) << lines[0];
        ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_SIMULATION));
        ASSERT_TRUE(WaitUntil([this] { return !frame_->IsDebugging(); }, 4000));
    }
}

}  // namespace build_simulate_road_test
