// The chain threads against a scripted workbench: which steps a chain takes
// after a build with or without errors and a download that succeeds or
// fails, its wait for the screen build, the screen build's own thread with
// a stand-in builder program, and the auto-close thread.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/testsupport/TestEnv.h"
#include "workbench/buildcmds/Zam_BuildChain.h"
#include "workbench/tests/ZamTestSupport.h"

namespace build_chain_test {

using Calls = std::vector<std::string>;

// The workbench as the chains see it: the build and the download end as
// soon as they are asked for, with the scripted results. A build that the
// script refuses never ends: the request is answered as the main frame
// answers a request that started no build.
struct ScriptedHost : Zam_IBuildChainHost {
    void PostBuildRequest() override {
        Add("build");
        if (!buildStarts) {
            zam_build::EndBuildNotStarted();
            return;
        }
        errors = scriptedErrors;
        zam_build::SignalEvent(Zam_EBuildEvent::BuildDone);
    }
    void PostDownloadStep() override {
        Add("download");
        zam_build::g_nDownloadResult = scriptedDownload;
        zam_build::SignalEvent(Zam_EBuildEvent::DownloadDone);
    }
    int32_t GetBuildErrors() override { return errors; }
    int32_t GetBuildWarnings() override { return 2; }
    void ClearBuildCounts() override { errors = -1; }
    void SetScreenBuilderRunning() override { running = true; }
    bool TakeScreenBuilderRunning() override { return running.exchange(false); }
    bool IsHmiScreenBuildOn() override { return hmi; }
    void StartFromTarget() override { Add("debug"); }
    void SimulationSwitch() override { Add("simulate"); }
    void EnableWorkbench() override { Add("enable"); }
    std::string GetViewerBinPath() override { return viewerBin; }
    std::string GetProjectDatabasePath() override { return "/prj/Sample/PrjLibrary.mdb"; }
    std::string GetSingleGeneration3Resource() override { return {}; }
    void OutputLine(int kind, const std::string& text) override { Add("line " + std::to_string(kind) + ":" + text); }
    void ProcessEnded(Zam_SProcessInfo* record, pid_t processId) override {
        if (record->processId == processId) *record = Zam_SProcessInfo();
    }
    void ScreenBuildEnded(const Zam_SProcessInfo&, int32_t warningsNow, int32_t errorsNow) override {
        Add("ended " + std::to_string(warningsNow) + " " + std::to_string(errorsNow));
    }

    void Add(const std::string& call) {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
    }
    Calls Taken() {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }

    std::mutex mutex;
    Calls calls;
    std::atomic<int32_t> errors{0};
    int32_t scriptedErrors = 0;
    int32_t scriptedDownload = 1;
    bool buildStarts = true;
    bool hmi = false;
    std::atomic<bool> running{false};
    std::string viewerBin;
};

class BuildChainTest : public ::testing::Test {
protected:
    void SetUp() override { Zam_SetBuildChainHost(&host_); }
    void TearDown() override {
        Zam_SetBuildChainHost(nullptr);
        for (auto which : {Zam_EBuildEvent::BuildDone, Zam_EBuildEvent::DownloadDone,
                           Zam_EBuildEvent::ScreenBuildDone})
            zam_build::CloseEvent(which);
        zam_build::SetScreenBuildArgument(std::string());
    }
    ScriptedHost host_;
};

TEST_F(BuildChainTest, TakesTheStepsThatTheBuildAndTheDownloadAllow) {
    struct Case {
        int kind;
        int32_t errors;
        int32_t download;
        Calls calls;
    } cases[] = {
        {ZAM_CHAIN_BUILD_DOWNLOAD_DEBUG, 0, 1, {"build", "download", "debug"}},
        {ZAM_CHAIN_BUILD_DOWNLOAD_DEBUG, 0, 0, {"build", "download", "enable"}},
        {ZAM_CHAIN_BUILD_DOWNLOAD_DEBUG, 3, 1, {"build"}},
        {ZAM_CHAIN_BUILD_SIMULATE, 0, 0, {"build", "simulate"}},
        {ZAM_CHAIN_BUILD_SIMULATE, 3, 1, {"build"}},
        {0, 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.errors << " errors");
        host_.calls.clear();
        host_.scriptedErrors = c.errors;
        host_.scriptedDownload = c.download;
        zam_build::g_nDownloadResult = 7;
        Zam_CComBoBuild chain;
        chain.SetChainKind(c.kind);
        EXPECT_EQ(chain.Run(), 1);
        EXPECT_EQ(host_.Taken(), c.calls);
        // The events are closed once waited for; the HMI name may be read
        // again.
        EXPECT_EQ(zam_build::GetEvent(Zam_EBuildEvent::BuildDone), nullptr);
        EXPECT_EQ(zam_build::GetEvent(Zam_EBuildEvent::DownloadDone), nullptr);
        EXPECT_TRUE(zam_build::g_bHmiNameRefresh.load());
    }
}

TEST_F(BuildChainTest, ABuildThatDoesNotStartEndsTheChainWithAMessage) {
    host_.buildStarts = false;
    host_.hmi = true;
    for (int kind : {ZAM_CHAIN_BUILD_DOWNLOAD_DEBUG, ZAM_CHAIN_BUILD_SIMULATE}) {
        SCOPED_TRACE(kind);
        host_.calls.clear();
        // As the command leaves them: both end events waiting.
        zam_build::CreateOrResetEvent(Zam_EBuildEvent::BuildDone);
        zam_build::CreateOrResetEvent(Zam_EBuildEvent::ScreenBuildDone);
        ASSERT_TRUE(Zam_CComBoBuild::Start(kind));
        for (int i = 0; i < 200 && zam_build::RunningThreads() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(zam_build::RunningThreads(), 0);
        const std::string name = kind == ZAM_CHAIN_BUILD_SIMULATE ? "Build/Simulate" : "Build/Download/Debug";
        EXPECT_EQ(host_.Taken(),
                  (Calls{"build", "line 0:    " + name + " stopped: the build did not start.", "enable"}));
        // Nothing is left that makes the workbench busy.
        EXPECT_EQ(zam_build::GetEvent(Zam_EBuildEvent::BuildDone), nullptr);
        EXPECT_EQ(zam_build::GetEvent(Zam_EBuildEvent::ScreenBuildDone), nullptr);
        EXPECT_FALSE(zam_build::g_bBuildNotStarted.load());
    }
    // A later chain whose build starts downloads once.
    host_.buildStarts = true;
    host_.hmi = false;
    host_.calls.clear();
    Zam_CComBoBuild chain;
    chain.SetChainKind(ZAM_CHAIN_BUILD_DOWNLOAD_DEBUG);
    chain.Run();
    EXPECT_EQ(host_.Taken(), (Calls{"build", "download", "debug"}));
}

TEST_F(BuildChainTest, WaitsForTheScreenBuildOnlyWhenTheOptionIsOn) {
    // Option off: an unsignalled screen-build event is not waited for.
    auto screen = zam_build::CreateOrResetEvent(Zam_EBuildEvent::ScreenBuildDone);
    Zam_CComBoBuild chain;
    chain.SetChainKind(ZAM_CHAIN_BUILD_SIMULATE);
    chain.Run();
    EXPECT_EQ(host_.Taken(), (Calls{"build", "simulate"}));

    // Option on: the simulation waits for the screen build's end.
    host_.calls.clear();
    host_.hmi = true;
    std::thread thread([&chain] { chain.Run(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(host_.Taken(), (Calls{"build"}));
    EXPECT_FALSE(zam_build::g_bHmiNameRefresh.load());
    screen->Set();
    thread.join();
    EXPECT_EQ(host_.Taken(), (Calls{"build", "simulate"}));
    EXPECT_EQ(zam_build::GetEvent(Zam_EBuildEvent::ScreenBuildDone), nullptr);
    EXPECT_TRUE(zam_build::g_bHmiNameRefresh.load());
}

TEST_F(BuildChainTest, ScreenBuildIsSkippedAfterErrorsAndWithoutAnHmiProject) {
    host_.hmi = true;
    {
        // Errors: the end is signalled without starting the builder.
        host_.errors = 3;
        zam_build::SetScreenBuildArgument("/prj/Sample/Hmi/App.vsp");
        Zam_CBuildScreenBuilder builder;
        EXPECT_EQ(builder.Run(), 1);
        EXPECT_FALSE(builder.IsBuilderStarted());
        auto event = zam_build::GetEvent(Zam_EBuildEvent::ScreenBuildDone);
        ASSERT_NE(event, nullptr);
        EXPECT_TRUE(event->IsSet());
    }
    // The thread's end closed the event, told the workbench and emptied the
    // argument.
    EXPECT_EQ(zam_build::GetEvent(Zam_EBuildEvent::ScreenBuildDone), nullptr);
    EXPECT_EQ(zam_build::GetScreenBuildArgument(), "");
    EXPECT_EQ(host_.Taken(), (Calls{"ended 2 3"}));

    host_.calls.clear();
    host_.errors = 0;
    {
        // No HMI project: no line about the screens, and the end at once.
        Zam_CBuildScreenBuilder builder;
        builder.Run();
        EXPECT_FALSE(builder.IsBuilderStarted());
    }
    EXPECT_EQ(host_.Taken(), (Calls{"ended 2 0"}));
}

TEST_F(BuildChainTest, ScreenBuilderRunsInTheViewerFolderWithItsArgument) {
    plat::testsupport::TestEnv env;
    host_.hmi = true;
    host_.viewerBin = env.Path("Viewer");
    std::filesystem::create_directories(host_.viewerBin);
    const std::string program = host_.viewerBin + "/Drosk";
    zamtest::WriteText(program, "#!/bin/sh\npwd -P > started.txt\necho \"$1|$2\" >> started.txt\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    zam_build::SetScreenBuildArgument("/prj/Sample/Hmi/App.vsp");
    {
        Zam_CBuildScreenBuilder builder;
        builder.Run();
        EXPECT_TRUE(builder.IsBuilderStarted());
    }
    EXPECT_EQ(zamtest::ReadText(host_.viewerBin + "/started.txt"),
              std::filesystem::canonical(host_.viewerBin).string() +
                  "\n-c|/prj/Sample/Hmi/App.vsp;QORP|/prj/Sample/PrjLibrary.mdb;\n");
    EXPECT_EQ(host_.Taken(), (Calls{"ended 2 0"}));
}

TEST(BuildScreenBuilderCommand, NamesTheSingleGeneration3Resource) {
    struct Case {
        std::string hmi, resource, program, argument;
    } cases[] = {
        {"A.vsp", "", "/v/Drosk", "A.vsp;QORP|/p/db.mdb;"},
        {"A.vsp", "Res1", "/v/Drosk", "A.vsp;QOR3|/p/db.mdb;Res1"},
        {"", "Res1", "", ""},
    };
    for (const Case& c : cases) {
        const auto command = Zam_CBuildScreenBuilder::MakeCommand("/v", c.hmi, "/p/db.mdb", c.resource);
        EXPECT_EQ(command.program, c.program);
        EXPECT_EQ(command.argument, c.argument);
    }
}

TEST_F(BuildChainTest, AutoCloseWaitsForTheProcessThenGivesTheWorkbenchBack) {
    for (bool keepDisabled : {false, true}) {
        SCOPED_TRACE(keepDisabled);
        host_.calls.clear();
        Zam_SProcessInfo process;
        ASSERT_TRUE(zam_process::Start("/bin/sleep", {"0.3"}, {}, process));
        const auto start = std::chrono::steady_clock::now();
        {
            Zam_CAutoCloseHandle handle;
            handle.SetProcess(&process);
            handle.SetKeepDisabled(keepDisabled);
            EXPECT_EQ(handle.Run(), 1);
        }
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
        EXPECT_FALSE(process.HoldsProcess());
        EXPECT_EQ(host_.Taken(), keepDisabled ? Calls{} : Calls{"enable"});
    }
    // Not armed: nothing is waited for.
    Zam_CAutoCloseHandle idle;
    EXPECT_EQ(idle.Run(), 0);
}

}  // namespace build_chain_test
