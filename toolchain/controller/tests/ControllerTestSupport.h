#pragma once
// Helpers of the build controller's tests: an observer that records what a
// build tells its owner. The shared build state is the test process's own
// (the test main names it after the process, so test processes running side
// by side never meet; a child process started by a test inherits the name).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Control.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/controller/Tov_Worker.h"
#include "toolchain/core/tests/TovMessageFile.h"

namespace controller_test {

// The message file of the build's texts, before any test runs (the test
// main gives the process its own shared build state).
class MessageFileEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Tov_SetMessageFilePath(kMessageFile); }
};

inline const bool kMessageFileSet = [] {
    ::testing::AddGlobalTestEnvironment(new MessageFileEnvironment);
    return true;
}();

// Records the lines, ends and state changes of a build, in order.
class RecordingObserver : public Tov_IBuildObserver {
public:
    struct End {
        uint32_t message;
        uint32_t counts;
    };
    void OnOutputLine(const Tov_OutputLine& line) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_lines.push_back(line);
        m_events.push_back("line:" + line.text);
    }
    void OnBuildEnd(uint32_t message, uint32_t counts) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_ends.push_back({message, counts});
        m_events.push_back("end");
        m_changed.notify_all();
    }
    void OnStateChange(const CCompilationInformation& info) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_states.push_back(info);
        m_events.push_back("state:" + std::to_string(info.state));
        m_changed.notify_all();
    }
    // Waits for the end of the build (and its end state change).
    bool WaitEnd(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_changed.wait_for(guard, timeout, [this] {
            return !m_ends.empty() && !m_states.empty() &&
                   m_states.back().state != TOV_STATE_STARTED;
        });
    }
    std::vector<Tov_OutputLine> Lines() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_lines;
    }
    std::vector<End> Ends() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_ends;
    }
    std::vector<CCompilationInformation> States() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_states;
    }
    std::vector<std::string> Events() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Tov_OutputLine> m_lines;
    std::vector<End> m_ends;
    std::vector<CCompilationInformation> m_states;
    std::vector<std::string> m_events;
};

// Waits until every worker of the process has ended.
inline bool WaitWorkersEnded(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (Tov_PendingWorkers() > 0) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Polls a condition until it holds or the time runs out.
template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Removes the dispatch hook when the test ends, and waits for its workers.
class HookScope {
public:
    explicit HookScope(Tov_DispatchHook hook) { Tov_SetDispatchHook(std::move(hook)); }
    ~HookScope() {
        WaitWorkersEnded();
        Tov_SetDispatchHook(nullptr);
    }
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;
};

// A build of this process held running until it is asked to stop: the
// dispatch hook `entered` says when it has begun.
struct HeldBuild {
    std::atomic<bool> entered{false};
    HookScope hook{[this](Tov_CBuild&) {
        entered = true;
        while (!Tov_IsStopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }};
};

// A prepared request for Tov_StartWorker: the owner, a project-level error
// reporter, and the request kind left pending so that the dispatch runs.
inline Tov_PrepareRequest PendingRequest(Tov_IBuildObserver* owner) {
    return [owner](Tov_CBuild& build) {
        build.m_hOwnerWnd = owner;
        build.m_pProjectError = Tov_CBuild::_NewErrorReporter().release();
        build.m_pError = build.m_pProjectError;
        build.m_bResourceBuild = 1;
    };
}

}  // namespace controller_test
