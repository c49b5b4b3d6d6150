#pragma once
// The road of the reader's tests: the data server program serves Resource1
// of a project built by the build library, running in the simulator target;
// the resource is linked and started through a resource link of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "dataserver/server/tests/QipServerProcess.h"
#include "dataserver/server/tests/QipTestModules.h"
#include "debugger/link/Qip_ResObjsList.h"
#include "debugger/reader/Wib_CReadVar.h"
#include "platform/Simulator/kernel/Sim_ImageCode.h"
#include "platform/Simulator/kernel/tests/Sim_BuiltProject.h"
#include "platform/Simulator/server/Sim_QueueServer.h"
#include "platform/text/Text.h"

namespace read_var_road {

using qip_server_process::WaitFor;

constexpr int32_t kResource = 1;
inline constexpr const char* kPeriods = "PERIODS@CLOCK";  // a DINT counting up

// A window that keeps what the reader tells it.
class RecordingWindow : public Wib_IReadVarWindow {
public:
    void OnReadVarMessage(int32_t message, const std::string& text) override {
        std::lock_guard<std::mutex> hold(m_lock);
        m_messages.emplace_back(message, text);
    }
    size_t Count(int32_t message) {
        std::lock_guard<std::mutex> hold(m_lock);
        size_t count = 0;
        for (const auto& [m, t] : m_messages) count += m == message;
        return count;
    }
    std::vector<std::string> Texts(int32_t message) {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<std::string> texts;
        for (const auto& [m, t] : m_messages)
            if (m == message) texts.push_back(t);
        return texts;
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<int32_t, std::string>> m_messages;
};

class ReadVarRoadTest : public sim_built::BuiltProjectTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(programs.Prepare());
        ASSERT_NO_FATAL_FAILURE(BuildTimerProgram());
        PrepareLoadFiles(res1, "Resource1", kResource);
        target.AddResource(kResource);
        ASSERT_EQ(target.LoadFiles(project_, kResource), SIM_STATUS_OK);
        std::string error;
        ASSERT_TRUE(queues.Start({kResource}, &error)) << error;
        // The build writes the names of the network configuration in upper
        // case, as the reader sends them.
        const auto module = qip_test_modules::Module(
            {{kResource, "HSD", {'l', 'o', 'c', 'a', 'l', 0}, Upper(Configuration()), "RESOURCE1"}},
            true);
        std::ofstream(project_ + "/NetworkConf.xws", std::ios::binary)
            .write(reinterpret_cast<const char*>(module.data()),
                   static_cast<std::streamsize>(module.size()));
        programs.StartReady();
        resources.SetProject(project_);
        ASSERT_GT(resources.LinkResource(kResource, Upper(Configuration()), kResource), 0);
        ASSERT_EQ(resources.StartResource(kResource), 0);
    }
    void TearDown() override {
        programs.KillAll();
        queues.Stop();
        target.Shutdown();
    }
    std::string Configuration() const {
        return sim_built::fs::path(configFolder).filename().string();
    }
    static std::string Upper(const std::string& text) { return plat::text::ToUpperAscii(text); }
    static bool IsDecimal(const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    }

    qip_server_process::ServerPrograms programs{env_};
    Sim_CTarget target{Sim_MakeImageCodeBuilder(project_), project_ + "/Simulator"};
    Sim_CQueueServer queues{target};
    Qip_ResObjsList resources;
};

}  // namespace read_var_road
