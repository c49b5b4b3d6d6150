// The programs beside the workbench: the real data server started, found
// again and stopped; a server that runs already (left by another
// workbench) reused and never doubled; the simulator target started on the
// sample; an outside program that is not set named in a message.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProject.h"
#include "workbench/launch/Zam_LaunchNames.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/launch/tests/LaunchFixture.h"

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 15000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The processes of this user whose program is `name` (from /proc).
std::vector<pid_t> ProcessesOf(const std::string& name) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream comm(entry.path() / "comm");
        std::string program;
        std::getline(comm, program);
        std::ifstream environ(entry.path() / "environ");
        std::string env((std::istreambuf_iterator<char>(environ)), {});
        // Only the ones of this test's runtime folder.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (program == name && runtime && env.find(std::string("XDG_RUNTIME_DIR=") + runtime) != std::string::npos)
            found.push_back(static_cast<pid_t>(std::stoi(pid)));
    }
    return found;
}

class LaunchTest : public zamlaunch_test::SampleAppFixture {
protected:
    void TearDown() override {
        for (pid_t pid : ProcessesOf(kDataServerProgram)) ::kill(pid, SIGKILL);
        for (pid_t pid : ProcessesOf(kSimulatorProgram)) ::kill(pid, SIGKILL);
        SampleAppFixture::TearDown();
    }
    void Simulate() { app_->GetMainFrame()->CSpawnMDIFrameWnd::OnTestMode(true, true); }

};

TEST_F(LaunchTest, DataServerStartsOnceIsReusedAndStops) {
    ASSERT_TRUE(plat::paths::IsFile(plat::paths::Join(plat::paths::ModuleDir(), kDataServerProgram)));
    Simulate();
    ASSERT_FALSE(CZamApp::IsTargetDataServerReady());
    app_->StartTargetDataServer();
    EXPECT_TRUE(messages_.Entries().empty()) << FirstMessage();
    ASSERT_TRUE(CZamApp::IsTargetDataServerReady());
    const std::vector<pid_t> first = ProcessesOf(kDataServerProgram);
    ASSERT_EQ(first.size(), 1u);
    // Started for simulation.
    std::ifstream cmdline("/proc/" + std::to_string(first[0]) + "/cmdline");
    std::string line((std::istreambuf_iterator<char>(cmdline)), {});
    EXPECT_NE(line.find("/simul"), std::string::npos);

    // A second start, and a second workbench, find the running server.
    app_->StartTargetDataServer();
    CZamApp other;
    other.StartTargetDataServer();
    EXPECT_EQ(ProcessesOf(kDataServerProgram), first);

    // The workbench that started it is killed: the server stays and the
    // next workbench reuses it.
    app_->StopTargetDataServer();
    EXPECT_TRUE(WaitFor([] { return !CZamApp::IsTargetDataServerReady(); }));
    EXPECT_TRUE(WaitFor([] { return ProcessesOf(kDataServerProgram).empty(); }));
    EXPECT_TRUE(messages_.Entries().empty());
}

TEST_F(LaunchTest, ServerLeftByAKilledWorkbenchIsReusedThenStopped) {
    Simulate();
    // A workbench in a process of its own starts the server and is killed.
    const pid_t child = ::fork();
    if (child == 0) {
        CZamApp orphanMaker;
        orphanMaker.StartTargetDataServer();
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WaitFor([] { return CZamApp::IsTargetDataServerReady(); }));
    const std::vector<pid_t> left = ProcessesOf(kDataServerProgram);
    ASSERT_EQ(left.size(), 1u);

    app_->StartTargetDataServer();
    EXPECT_EQ(ProcessesOf(kDataServerProgram), left);
    EXPECT_TRUE(messages_.Entries().empty());
    app_->StopTargetDataServer();
    EXPECT_TRUE(WaitFor([] { return ProcessesOf(kDataServerProgram).empty(); }));
}

TEST_F(LaunchTest, SimulatorStartsOnTheSampleOnceAndQuits) {
    EXPECT_EQ(app_->QuitSimulator(), 0);
    app_->StartSimulator();
    ASSERT_TRUE(messages_.Entries().empty()) << FirstMessage();
    Zam_SProcessInfo& simulator = app_->GetSimulatorProcess();
    ASSERT_TRUE(simulator.HoldsProcess());
    const pid_t first = simulator.processId;
    std::string line;
    WaitFor([&] { return !(line = zamtest::ReadText("/proc/" + std::to_string(first) + "/cmdline")).empty(); }, 5000);
    std::replace(line.begin(), line.end(), '\0', ' ');
    EXPECT_NE(line.find("-simul -prjpath=" + install_.SampleProject() + " -s=1,2"), std::string::npos) << line;

    // Still running: no second one.
    app_->StartSimulator();
    EXPECT_EQ(simulator.processId, first);

    EXPECT_EQ(app_->QuitSimulator(), 1);
    EXPECT_FALSE(simulator.HoldsProcess());
    // Ended and reaped: no zombie of it stays a child of the workbench.
    EXPECT_TRUE(WaitFor([&] { return ::kill(first, 0) != 0; }));
}

TEST_F(LaunchTest, MissingOutsideProgramIsNamedAndNothingStarts) {
    struct Case {
        const char* name;
        std::string value;
    } cases[] = {{"not_set", ""}, {"not_a_program", install_.Root()}, {"missing", install_.Root() + "/nope"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.Clear();
        plat::profile::WriteString(app_->GetProfileFile(), kProgramsSection, kVariableViewerKey, c.value);
        app_->StartVariableViewer();
        EXPECT_FALSE(app_->GetVariableViewerProcess().HoldsProcess());
        ASSERT_EQ(messages_.Entries().size(), 1u);
        EXPECT_NE(messages_.Entries()[0].text.find(kVariableViewerKey), std::string::npos);
        EXPECT_NE(messages_.Entries()[0].text.find("target variable viewer"), std::string::npos);
    }
}

TEST_F(LaunchTest, ProcessHelpersEndAndForgetTheProcess) {
    Zam_SProcessInfo sleeper;
    ASSERT_TRUE(zam_process::Start("/bin/sleep", {"30"}, {}, sleeper));
    EXPECT_EQ(CZamApp::SendToProcessWindow(sleeper, 0x0100, 0, 0), 0);  // not a close message
    Zam_SProcessInfo copy = sleeper;
    CZamApp::QuitProcessAndWait(sleeper);
    EXPECT_FALSE(sleeper.HoldsProcess());
    EXPECT_NE(::kill(copy.processId, 0), 0);  // ended and reaped

    ASSERT_TRUE(zam_process::Start("/bin/sleep", {"30"}, {}, sleeper));
    copy = sleeper;
    CZamApp::TerminateProcessAndWait(sleeper);
    EXPECT_FALSE(sleeper.HoldsProcess());
    EXPECT_NE(::kill(copy.processId, 0), 0);
}

}  // namespace
