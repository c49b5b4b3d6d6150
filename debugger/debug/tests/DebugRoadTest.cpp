// The debugger object on the whole road: the project database of a project
// built by the build library, the data server program, and the simulator
// target running the project's first resource.
#include <gtest/gtest.h>

#include <fstream>

#include "dataserver/server/tests/QipServerProcess.h"
#include "dataserver/server/tests/QipTestModules.h"
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/debug/tests/DebugTestSupport.h"
#include "debugger/plain/Wib_PlainFunctions.h"
#include "platform/Simulator/kernel/Sim_ImageCode.h"
#include "platform/Simulator/kernel/tests/Sim_BuiltProject.h"
#include "platform/Simulator/server/Sim_QueueServer.h"
#include "platform/text/Text.h"

namespace debug_road_test {

using qip_server_process::WaitFor;
using wib_debug_test::RecordingOutput;

constexpr int32_t kResource1 = 1, kResource2 = 2;
constexpr intptr_t kOutputWindow = 0x100, kLockWindow = 0x200;
constexpr int kSimulate = 1;

class DebugRoadTest : public sim_built::BuiltProjectTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(programs.Prepare());
        ASSERT_NO_FATAL_FAILURE(BuildTimerProgram());
        // The project row is named after the project's folder.
        project.Run("UPDATE Project SET Name = 'P1'");
        PrepareLoadFiles(res1, "Resource1", kResource1);
        target.AddResource(kResource1);
        target.AddResource(kResource2);
        ASSERT_EQ(target.LoadFiles(project_, kResource1), SIM_STATUS_OK);
        std::string error;
        ASSERT_TRUE(queues.Start({kResource1, kResource2}, &error)) << error;
        const auto module = qip_test_modules::Module(
            {{kResource1, "HSD", {'l', 'o', 'c', 'a', 'l', 0}, Configuration(), "RESOURCE1"},
             {kResource2, "HSD", {'l', 'o', 'c', 'a', 'l', 0}, Configuration(), "RESOURCE2"}},
            true);
        std::ofstream(project_ + "/NetworkConf.xws", std::ios::binary)
            .write(reinterpret_cast<const char*>(module.data()),
                   static_cast<std::streamsize>(module.size()));
        programs.StartReady();
        server = ConnectedServer();
    }
    void TearDown() override {
        debug.reset();
        programs.KillAll();
        queues.Stop();
        target.Shutdown();
    }
    // The configuration as the debugger names it.
    std::string Configuration() const {
        return plat::text::ToUpperAscii(sim_built::fs::path(configFolder).filename().string());
    }
    Wib_CDebug& StartDebugger() {
        debug = std::make_unique<Wib_CDebug>();
        debug->PutDataServer(server.get());
        debug->PutPrjPath(project_);
        debug->PutRealOrSimulate(kSimulate);
        debug->PutOutputWnd(kOutputWindow);
        debug->Init(0, 0);
        return *debug;
    }
    // Starts resource 1 through a link of the test's own.
    void StartResource1() {
        Qip_ResObjsList resources;
        resources.SetProject(project_);
        ASSERT_GT(resources.LinkResource(kResource1, Configuration(), kResource1), 0);
        ASSERT_EQ(resources.StartResource(kResource1), 0);
    }
    static const Wib_CResourceFromCmg* Find(const Wib_CResourceList& list, const std::string& res,
                                            uint16_t targetState) {
        for (const auto& record : list)
            if (record->GetResName() == res && record->GetStateTarget() == targetState)
                return record.get();
        return nullptr;
    }

    RecordingOutput output;
    qip_server_process::ServerPrograms programs{env_};
    Sim_CTarget target{Sim_MakeImageCodeBuilder(project_), project_ + "/Simulator"};
    Sim_CQueueServer queues{target};
    std::unique_ptr<Ruk_CDataServer> server;
    std::unique_ptr<Wib_CDebug> debug;
};

TEST_F(DebugRoadTest, StatesAndResourceListsComeFromTheConfigurationManager) {
    Wib_CDebug& d = StartDebugger();
    // Loaded, not started: ready; a resource without code, and one the
    // project does not have, have no code.
    EXPECT_EQ(d.GetState("Config1", "Resource1", nullptr), WIB_RES_READY);
    EXPECT_EQ(d.GetState("config1", "Resource2", nullptr), WIB_RES_NO_CODE);
    EXPECT_EQ(d.GetState("Config1", "NoSuchResource", nullptr), WIB_RES_NO_CODE);
    ASSERT_NO_FATAL_FAILURE(StartResource1());
    Wib_STEPPING_INFO info;
    EXPECT_EQ(d.GetState("Config1", "Resource1", &info), WIB_RES_RUNNING);

    // The configuration's list holds the active resource with its state.
    const Wib_CResourceList* one = d.GetResourceListForOneConfig("Config1", configurationRef);
    ASSERT_NE(one, nullptr);
    const Wib_CResourceFromCmg* active = Find(*one, "RESOURCE1", WIB_TARGET_ACTIVE);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetStateRes(), WIB_RES_RUNNING);
    EXPECT_EQ(active->GetResNum(), kResource1);
    EXPECT_EQ(active->GetConfName(), Configuration());
    EXPECT_EQ(active->GetPrjName(), "P1");

    // Every resource of the project, with what the managers say of it.
    const Wib_CResourceList* all = d.RefreshAllResource();
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ(Find(*all, "RESOURCE1", WIB_TARGET_ACTIVE)->GetStateRes(), WIB_RES_RUNNING);
    const Wib_CResourceFromCmg* idle = Find(*all, "RESOURCE2", WIB_TARGET_UNKNOWN);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->GetStateRes(), WIB_RES_NO_CODE);
    EXPECT_EQ(idle->GetResNum(), kResource2);
    EXPECT_EQ(idle->GetConfNum(), configurationRef);

    Wib_CStringList entries;
    EXPECT_EQ(d.FindConfigList(&entries), 1);
    EXPECT_EQ(entries,
              (Wib_CStringList{"Config1:1:Resource1: (*  *)", "Config1:2:Resource2: (*  *)"}));
    EXPECT_EQ(d.GetMapResourceProperties()->count(Configuration() + ":RESOURCE2"), 1u);
    int32_t confRef = 0, number = 0;
    EXPECT_EQ(d.GetRefConfAndRes("CONFIG1", "resource2", &confRef, &number), 1);
    EXPECT_EQ(confRef, configurationRef);
    EXPECT_EQ(number, kResource2);
    EXPECT_TRUE(output.Lines().empty()) << output.Lines().front();
}

TEST_F(DebugRoadTest, ABrokenCommunicationIsNoticedAndOperationsGiveNeutralValues) {
    ASSERT_NO_FATAL_FAILURE(StartResource1());
    Wib_CDebug& d = StartDebugger();
    d.RegisterForMsg(kLockWindow);
    ASSERT_EQ(d.GetState("Config1", "Resource1", nullptr), WIB_RES_RUNNING);

    programs.KillAll();
    EXPECT_TRUE(WaitFor([&] { return !output.Broken().empty(); }, 5000));
    const std::string line = "The communication with Qip is broken! ";
    EXPECT_EQ(output.Broken(), (std::vector<std::pair<intptr_t, std::string>>{
                                   {kOutputWindow, line}, {kLockWindow, line}}));
    EXPECT_EQ(d.RefreshAllResource(), nullptr);
    EXPECT_EQ(d.GetState("Config1", "Resource1", nullptr), WIB_RES_NO_CODE);
    // Nothing was asked of the link any more.
    EXPECT_TRUE(output.Lines().empty()) << output.Lines().front();
}

}  // namespace debug_road_test
