// Build/Simulate on the whole road, through the real main frame: the
// sample project built by the build library, the switch into simulation
// through the services module, the data server program started once for
// simulation and the simulator target with both resources, the resources
// started and shown running; leaving simulation ends both programs. The
// window is kept as artifacts/build-simulate.png of the build folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>
#include <filesystem>

#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/plain/Wib_PlainFunctions.h"
#include "workbench/buildcmds/Zam_BuildCommands.h"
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
    Zam_CResource* Resource(const std::string& name) {
        return dynamic_cast<Zam_CResource*>(app_->GetOpenProject()->FindElement(name, ZAM_TYPE_RESOURCE));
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
        EXPECT_FALSE(debugger->StartResource("Config1", "Res1"));
        WaitUntil([] { return false; }, 200);
        const auto lines = OutputLines();
        const auto way = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            // Each debugger line carries its time first.
            return line.find(" RES1:nothing was started: the simulator holds no code") != std::string::npos;
        });
        ASSERT_NE(way, lines.end()) << ::testing::PrintToString(lines);
        EXPECT_NE(way->find("Restart the simulation (Debug > Simulation"), std::string::npos) << *way;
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
        [] { return OwnChildren("Qip_srv").empty() && OwnChildren("VELMORA").empty(); }, 2000))
        << ::testing::PrintToString(OwnChildren("Qip_srv"));
    EXPECT_LE(leaving.elapsed(), 2000);
    EXPECT_TRUE(WaitUntil([this] { return !frame_->IsDebugging(); }, 2000));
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

}  // namespace build_simulate_road_test
