#pragma once
// The whole road for tests of the data server program and its clients: the
// timer program of a project built by the build library runs as Resource1
// (number 1) in the simulator target of the test process, served over the
// local queues; the project's network configuration leads its configuration
// there. The data server program is prepared (traces on, its console kept)
// but started by the test.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "dataserver/server/tests/QipServerProcess.h"
#include "dataserver/server/tests/QipTestModules.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "simulator/server/Sim_QueueServer.h"
#include "platform/text/Text.h"

namespace qip_simulated_road {

class SimulatedRoadTest : public sim_built::BuiltProjectTest {
protected:
    static constexpr int32_t kResource = 1;

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(SetUpRoad()); }
    // `upperNames`: the network configuration names the configuration and
    // the resource in upper case, as the build writes them. Without
    // `loaded` the resource has no code yet (LoadResource1 brings it).
    void SetUpRoad(bool upperNames = false, bool loaded = true) {
        ASSERT_NO_FATAL_FAILURE(programs.Prepare(serverSettings));
        ASSERT_NO_FATAL_FAILURE(BuildTimerProgram());
        PrepareLoadFiles(res1, "Resource1", kResource);
        target.AddResource(kResource);
        if (loaded) ASSERT_NO_FATAL_FAILURE(LoadResource1());
        std::string error;
        ASSERT_TRUE(queues.Start({kResource}, &error)) << error;
        const std::string configuration = upperNames ? Upper(Configuration()) : Configuration();
        const std::string resource = upperNames ? "RESOURCE1" : "Resource1";
        const auto module = qip_test_modules::Module(
            {{kResource, "HSD", {'l', 'o', 'c', 'a', 'l', 0}, configuration, resource}}, true);
        std::ofstream(project_ + "/NetworkConf.xws", std::ios::binary)
            .write(reinterpret_cast<const char*>(module.data()),
                   static_cast<std::streamsize>(module.size()));
    }
    void LoadResource1() { ASSERT_EQ(target.LoadFiles(project_, kResource), SIM_STATUS_OK); }
    void TearDown() override {
        programs.EndAll();
        queues.Stop();
        target.Shutdown();
    }
    std::string Configuration() const {
        return sim_built::fs::path(configFolder).filename().string();
    }
    static std::string Upper(const std::string& text) { return plat::text::ToUpperAscii(text); }

    // Sections of the data server's ini file of the test's own, set before
    // the road is set up.
    std::string serverSettings;
    qip_server_process::ServerPrograms programs{env_};
    Sim_CTarget target{Sim_MakeImageCodeBuilder(project_), project_ + "/Simulator"};
    Sim_CQueueServer queues{target};
};

}  // namespace qip_simulated_road
