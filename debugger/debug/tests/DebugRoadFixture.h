#pragma once
// The debugger object's road: the project database of a project built by
// the build library (Config1 with Resource1 and Resource2), the data server
// program, and the simulator target with Resource1 loaded, not started.
#include <gtest/gtest.h>

#include <fstream>

#include "dataserver/server/tests/QipServerProcess.h"
#include "dataserver/server/tests/QipTestModules.h"
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/debug/tests/DebugTestSupport.h"
#include "debugger/plain/Wib_PlainFunctions.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "simulator/server/Sim_QueueServer.h"
#include "platform/text/Text.h"

namespace wib_debug_test {

constexpr int32_t kResource1 = 1, kResource2 = 2;
constexpr intptr_t kOutputWindow = 0x100, kLockWindow = 0x200;
constexpr int kSimulate = 1;

class DebugRoadFixture : public sim_built::BuiltProjectTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(programs.Prepare());
        InstallMessageFile();
        ASSERT_NO_FATAL_FAILURE(PrepareProject());
        ASSERT_NO_FATAL_FAILURE(StartTarget());
        ASSERT_NO_FATAL_FAILURE(WriteNetworkConfiguration());
        programs.StartReady();
        server = ConnectedServer();
    }
    // The built project and the simulator's load files of Resource1.
    virtual void PrepareProject() {
        ASSERT_NO_FATAL_FAILURE(BuildTimerProgram());
        // The project row is named after the project's folder.
        project.Run("UPDATE Project SET Name = 'P1'");
        PrepareLoadFiles(res1, "Resource1", kResource1);
    }
    // The simulator with both resources, Resource1 loaded when asked,
    // served over the local queues.
    void StartTarget() {
        target = MakeTarget();
        queues = std::make_unique<Sim_CQueueServer>(*target);
        target->AddResource(kResource1);
        target->AddResource(kResource2);
        if (loadResource1) {
            ASSERT_EQ(target->LoadFiles(project_, kResource1), SIM_STATUS_OK);
        }
        std::string error;
        ASSERT_TRUE(queues->Start({kResource1, kResource2}, &error)) << error;
    }
    // The simulator target the queues serve (a test may give one of its own).
    virtual std::unique_ptr<Sim_CTarget> MakeTarget() {
        return std::make_unique<Sim_CTarget>(Sim_MakeImageCodeBuilder(project_),
                                             project_ + "/Simulator", targetPassword);
    }
    // The network configuration that leads both resources to the
    // simulator's queues, in the names the debugger sends.
    virtual void WriteNetworkConfiguration() {
        const auto module = qip_test_modules::Module(
            {{kResource1, "HSD", {'l', 'o', 'c', 'a', 'l', 0}, Configuration(), "RESOURCE1"},
             {kResource2, "HSD", {'l', 'o', 'c', 'a', 'l', 0}, Configuration(), "RESOURCE2"}},
            true);
        std::ofstream(project_ + "/NetworkConf.xws", std::ios::binary)
            .write(reinterpret_cast<const char*>(module.data()),
                   static_cast<std::streamsize>(module.size()));
    }
    void TearDown() override {
        debug.reset();
        programs.EndAll();
        if (queues) queues->Stop();
        if (target) target->Shutdown();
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
    // What the target tells of the resource `number` of `configuration`
    // that runs, through a link of the test's own (all zero when it cannot
    // be linked).
    Qip_SResourceInfo ActiveResourceInfo(int32_t number, const std::string& configuration) {
        Qip_ResObjsList resources;
        resources.SetProject(project_);
        Qip_SResourceInfo info;
        if (resources.LinkResource(number, configuration, number) > 0)
            resources.GetActiveResourceInfo(number, "", 0, &info);
        return info;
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
    std::string targetPassword;  // the simulator's configuration password (none)
    bool loadResource1 = true;
    std::unique_ptr<Sim_CTarget> target;
    std::unique_ptr<Sim_CQueueServer> queues;
    std::unique_ptr<Ruk_CDataServer> server;
    std::unique_ptr<Wib_CDebug> debug;
};

}  // namespace wib_debug_test
