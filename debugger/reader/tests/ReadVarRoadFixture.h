#pragma once
// The road of the reader's tests: the data server program serves Resource1
// of a project built by the build library, running in the simulator target;
// the resource is linked and started through a resource link of its own.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "dataserver/server/tests/QipSimulatedRoad.h"
#include "debugger/link/Qip_ResObjsList.h"
#include "debugger/reader/Wib_CReadVar.h"

namespace read_var_road {

using qip_server_process::WaitFor;

inline constexpr const char* kPeriods = "PERIODS@CLOCK";  // a DINT counting up

inline bool IsDecimal(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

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

// A write dialog that answers with what the test scripted, and keeps what
// it was shown.
class ScriptedDialogs : public Wib_IReadVarDialogs {
public:
    Wib_SWriteAnswer AskWrite(const Wib_SWriteDialog& dialog) override {
        shown.push_back(dialog);
        return answer;
    }
    Wib_SWriteAnswer answer;
    std::vector<Wib_SWriteDialog> shown;
};

class ReadVarRoadTest : public qip_simulated_road::SimulatedRoadTest {
protected:
    // The names of the network configuration in upper case, as the reader
    // sends them; the resource linked and started.
    // The server refreshes every 20 ms, not 250: each value awaited comes
    // sooner.
    void SetUp() override {
        serverSettings += "[REFRESH]\nDefaultRefreshTime=20\n";
        ASSERT_NO_FATAL_FAILURE(SetUpRoad(true));
        programs.StartReady();
        resources.SetProject(project_);
        ASSERT_GT(resources.LinkResource(kResource, Upper(Configuration()), kResource), 0);
        ASSERT_EQ(resources.StartResource(kResource), 0);
    }

    Qip_ResObjsList resources;
};

}  // namespace read_var_road
