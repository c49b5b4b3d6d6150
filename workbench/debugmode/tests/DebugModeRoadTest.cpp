// The debug mode on the whole road: the installation's sample project built
// by the build library, the data server program and the simulator target.
// The main frame enters simulation: it builds the simulator's load files,
// creates and initialises the debugger, which the project's step debugger
// reaches through the adapter; the resources' states reach the model; the
// frame's commands start them; leaving debugging ends everything cleanly.
#include <gtest/gtest.h>

#include <QApplication>

#include "debugger/road/tests/SampleRoadFixture.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CStepDebug.h"
#include "workbench/debugmode/Zam_CDebugMode.h"
#include "workbench/debugmode/Zam_SimulationFiles.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/ZamTestSupport.h"

namespace debug_mode_road_test {

using namespace wib_road_test;

// The project as the application gives it to the frame.
struct ProjectClient : Zam_IMainFrameClient {
    Zam_CProjectStructure* structure = nullptr;
    int refreshes = 0;
    Zam_CProject* GetOpenProject() override { return structure ? structure->GetProject() : nullptr; }
    Zam_CProjectStructure* GetProjectStructure() override { return structure; }
    void RefreshAllViews() override { ++refreshes; }
};

// The simulator of the fixture: loads what the frame built for it.
struct SimulatorPrograms : Zam_IDebugPrograms {
    std::function<void()> load;
    std::vector<std::string> calls;
    void StartTargetDataServer() override { calls.push_back("start server"); }
    void StopTargetDataServer() override { calls.push_back("stop server"); }
    void StartSimulator() override {
        calls.push_back("start simulator");
        if (load) load();
    }
    void QuitSimulator() override { calls.push_back("quit simulator"); }
};

class DebugModeRoadTest : public SampleRoadFixture {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        ASSERT_NO_FATAL_FAILURE(SampleRoadFixture::SetUp());
        ASSERT_EQ(structure.Open(project_ + "/PrjLibrary.mdb", 0, 0), 1);
        client.structure = &structure;
        frame = std::make_unique<Zam_CMainFrame>();
        frame->SetClient(&client);
        ASSERT_TRUE(frame->LoadFrame(env_.Path("Bin/Zam.ini")));
        programs.load = [this] {
            for (uint16_t number : {kResource1, kResource2}) loaded.push_back(target->LoadFiles(project_, number));
        };
        frame->SetDebugPrograms(&programs);
    }
    void TearDown() override {
        frame.reset();
        SampleRoadFixture::TearDown();
    }
    Zam_CResource* Resource(const std::string& name) {
        return dynamic_cast<Zam_CResource*>(structure.GetProject()->FindElement(name, ZAM_TYPE_RESOURCE));
    }

    plat::usermsg::CollectingMessages messages;
    plat::usermsg::ScopedSink sink{&messages};
    Zam_CProjectStructure structure;
    ProjectClient client;
    SimulatorPrograms programs;
    std::vector<Sim_Status> loaded;
    std::unique_ptr<Zam_CMainFrame> frame;
};

TEST_F(DebugModeRoadTest, SimulationShowsTheResourcesRunningAndEndsCleanly) {
    Zam_CStepDebug* stepDebug = structure.GetProject()->GetStepDebug();
    ASSERT_NE(stepDebug, nullptr);

    // The services module announces the debugger, then the mode.
    ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
    ASSERT_NE(frame->GetDebugger(), nullptr);
    ASSERT_NE(stepDebug->GetDebug(), nullptr);
    EXPECT_EQ(stepDebug->GetDebug()->GetSimulateMode(), 1);
    ASSERT_EQ(frame->OnDebugModeChange(1, 1), 1);
    EXPECT_TRUE(frame->IsDebugging());
    EXPECT_TRUE(frame->IsSimulating());

    // The load files the simulator read are the resources' build outputs.
    EXPECT_EQ(loaded, (std::vector<Sim_Status>{SIM_STATUS_OK, SIM_STATUS_OK}));
    const std::string folder = project_ + "/Config1/Res1";
    std::vector<char> joined;
    for (const std::string& file : DownloadOrder(folder, "Res1")) {
        const std::vector<char> bytes = ReadAll(folder + "/" + file);
        joined.insert(joined.end(), bytes.begin(), bytes.end());
    }
    EXPECT_FALSE(joined.empty());
    EXPECT_EQ(ReadAll(zam_simfiles::LoadFilePath(project_, 1, zam_simfiles::Suffix::Code)), joined);
    EXPECT_EQ(ReadAll(zam_simfiles::LoadFilePath(project_, 1, zam_simfiles::Suffix::Configuration)),
              ReadAll(folder + "/Res1_Conf.xws"));

    // Loaded, not started: every resource has a state now.
    for (const char* name : {"Res1", "Res2"}) {
        ASSERT_NE(Resource(name), nullptr) << name;
        EXPECT_NE(Resource(name)->GetDebugState(), ZAM_DEBUG_NONE) << name;
    }
    // Start all Resources through the frame's command.
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->IsCommandEnabled(ZAM_CMD_START_ALL_RESOURCES));
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
    for (const char* name : {"Res1", "Res2"})
        EXPECT_EQ(Zam_DebugStateText(Resource(name)->GetDebugState()).rfind("RUN", 0), 0u)
            << name << " " << Resource(name)->GetDebugState() << " " << Lines();

    // Leaving: the states go back to none, the debugger and the simulator end.
    ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
    EXPECT_FALSE(frame->IsDebugging());
    for (const char* name : {"Res1", "Res2"}) EXPECT_EQ(Resource(name)->GetDebugState(), ZAM_DEBUG_NONE) << name;
    ASSERT_EQ(frame->OnDebuggerConnect(0, 0), 1);
    EXPECT_EQ(frame->GetDebugger(), nullptr);
    EXPECT_EQ(stepDebug->GetDebug(), nullptr);
    EXPECT_EQ(programs.calls,
              (std::vector<std::string>{"start server", "start simulator", "stop server", "quit simulator"}));
    EXPECT_TRUE(messages.Entries().empty()) << messages.Entries().front().text;
}

}  // namespace debug_mode_road_test
