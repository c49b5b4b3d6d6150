// The run of the generation-3 make tool, with a stub tool written by each
// test: its command line, the relay of its lines, a run without an end line
// and a stop that ends the tool this build started and no other process.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/registry/Registry.h"
#include "platform/testsupport/TestEnv.h"
#include "toolchain/controller/Tov_Control.h"
#include "toolchain/controller/Tov_SharedState.h"
#include "toolchain/controller/tests/ControllerTestSupport.h"

// The fixture leads the tool lookup to a temporary folder: a registry value names the application
// data folder, an ini file there names the bin folder, and the stub script lies below it. Tests
// call the build's members directly, then compare the arguments the script saved and the lines the
// observer received. A run also shows itself in shared state values, which the stop test polls
// from a second thread. That test clears its stop request before it ends.
extern char** environ;

namespace vmo3_make_test {

using namespace controller_test;

class Vmo3MakeTest : public ::testing::Test {
protected:
    Vmo3MakeTest() {
        reporter = Tov_CBuild::_NewErrorReporter();
        build.m_pError = reporter.get();
        const std::string appData = env.Path("AppData/Edition");
        plat::registry::WriteString(plat::registry::Hive::LocalMachine,
                                    "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.2", "VelmoraAppDta",
                                    appData);
        env.WriteFile("AppData/Edition/Bin/Tamberl.ini",
                      "[KV377]\r\nPyxBin=" + env.Path("bin") + "\r\n");
    }
    // The fixture owns the reporter and the build only borrows it. This body runs before the
    // members are destroyed, so the build's own destructor finds a null pointer.
    ~Vmo3MakeTest() override { build.m_pError = nullptr; }

    // The stub tool: records its arguments, then runs `body` (a shell text
    // whose lines go to descriptor 3).
    std::string WriteTool(const std::string& body) {
        // "$*" joins the arguments with single spaces, so a run with two options leaves one line
        // such as "-p=Res1 -e=3". The file is written beside the script itself, whatever the
        // working folder is.
        const std::string path = env.WriteFile(
            "bin/Vmo3/VIRNOQ5T", "#!/bin/sh\nprintf '%s\\n' \"$*\" > \"$(dirname \"$0\")/args.txt\"\n" + body);
        // The script is started as a program, which needs the execute permission.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }
    std::string Arguments() const { return env.ReadFile(env.Path("bin/Vmo3/args.txt")); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Tov_OutputLine& line : owner.Lines()) texts.push_back(line.text);
        return texts;
    }

    // The order matters: the build is declared last because it takes the owner's address, and so
    // it is destroyed before the owner, the reporter and the folder.
    plat::testsupport::TestEnv env;
    RecordingObserver owner;
    std::unique_ptr<ERR_CError> reporter;
    Tov_CBuild build{&owner};
};

TEST_F(Vmo3MakeTest, OptionsFollowTheRunKind) {
    using Options = std::vector<std::string>;
    // An empty POU name gives no -o option, and a third argument of 0 gives no -u option.
    EXPECT_EQ(build._Vmo3MakeOptions("Res1", "", 0), (Options{"-p=Res1", "-e=3"}));
    EXPECT_EQ(build._Vmo3MakeOptions("@LIBF", "POU1", 1), (Options{"-p=@LIBF", "-o=POU1", "-u=C", "-e=3"}));
    build.m_bRebuildAll = 1;
    // The rebuild flag wins over the third argument: 1 gives -u=R here instead of -u=C, and 0
    // gives -u=R as well in the next test.
    EXPECT_EQ(build._Vmo3MakeOptions("Res1", "", 1), (Options{"-p=Res1", "-u=R", "-e=3"}));
    Tov_CBuild silent{nullptr};
    // Without an observer the last option is a bare -e, and an empty resource name leaves out -p.
    EXPECT_EQ(silent._Vmo3MakeOptions("", "", 0), (Options{"-e"}));
    EXPECT_EQ(Tov_CBuild::_Vmo3MakeTool(), env.Path("bin") + "/Vmo3/VIRNOQ5T");
}

TEST_F(Vmo3MakeTest, TheToolsLinesReachTheOutputUntilItsEndLine) {
    // A line is a kind, a tab and a text. The second one ends in CR LF and must arrive with LF
    // alone; the third has no tab and arrives whole as kind 0. The kind 9 line makes the run
    // return 1.
    WriteTool("printf '0\\t@RES1\\n' >&3\nprintf '2\\tErr 4:bad\\r\\n' >&3\nprintf 'no kind\\n' >&3\n"
              "printf '9\\tEnd of make\\n' >&3\n");
    build.m_bRebuildAll = 1;
    EXPECT_EQ(build._RunVmo3Make("Res1", "", 0), 1);
    EXPECT_EQ(Arguments(), "-p=Res1 -u=R -e=3\n");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"0::0000-0018::@RES1\n", "2::0000-0018::Err 4:bad\n",
                                                 "0::0000-0018::no kind\n",
                                                 "9::0000-0018::End of make\n"}));
    EXPECT_EQ(build.m_bVmo3NotEnded, 0);
    // Both shared values must be back at 0 after a run, since the stop test takes a non-zero
    // process value as the sign that a tool has started.
    EXPECT_EQ(Tov_GetShared(TOV_VMO3_RUNNING), 0);
    EXPECT_EQ(Tov_GetShared(TOV_VMO3_PROCESS), 0);
}

TEST_F(Vmo3MakeTest, ARunWithoutEndLineOrWithoutToolIsAborted) {
    // The text has no line end, yet it must be relayed, with one added, before the abort line.
    WriteTool("printf '0\\tworking' >&3\n");
    EXPECT_EQ(build._RunVmo3Make("Res1", "", 0), 0);
    EXPECT_EQ(Arguments(), "-p=Res1 -e=3\n");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"0::0000-0018::working\n",
                                                 "0::0000-0018::Compilation aborted\n"}));
    // A tool that can't be started gives the same result as one that ends early: 0 and the abort
    // line.
    std::filesystem::remove(env.Path("bin/Vmo3/VIRNOQ5T"));
    EXPECT_EQ(build._RunVmo3Make("Res1", "", 0), 0);
    EXPECT_EQ(Texts().back(), "0::0000-0018::Compilation aborted\n");
}

TEST_F(Vmo3MakeTest, AStopEndsOnlyTheToolOfTheBuild) {
    // Another process of the same program name, which a stop must not end.
    // Their waits hold none of the test's output: a wait left behind by a
    // killed script would keep the test runner reading until it ends.
    const std::string tool = WriteTool("printf '0\\tstarted\\n' >&3\nsleep 30 >/dev/null 2>&1 3>&-\nprintf '9\\tEnd\\n' >&3\n");
    const std::string decoyPath = env.WriteFile("other/VIRNOQ5T", "#!/bin/sh\nsleep 30 >/dev/null 2>&1\n");
    std::filesystem::permissions(decoyPath, std::filesystem::perms::owner_all);
    char* decoyArgs[] = {const_cast<char*>(decoyPath.c_str()), nullptr};
    pid_t decoy = 0;
    ASSERT_EQ(::posix_spawn(&decoy, decoyPath.c_str(), nullptr, nullptr, decoyArgs, environ), 0);

    Tov_BeginBuildState();
    // Polling the process value places the stop request after the tool's start; the case of an
    // earlier request follows below.
    std::thread stopper([] {
        while (Tov_GetShared(TOV_VMO3_PROCESS) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Tov_RequestStop();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(build._RunVmo3Make("Res1", "", 0), 0);
    // The checks above are EXPECT, so a failure still reaches this join; destroying a thread that
    // was not joined would end the whole test program.
    stopper.join();
    // The stub sleeps 30 seconds, so a return within 10 shows that the stop ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(Texts().back(), "0::0000-0018::Compilation aborted\n");
    EXPECT_EQ(Tov_TerminateVmo3Make(), 0);  // nothing left to end

    // A stop already requested when the tool starts ends it at once.
    Tov_SetShared(TOV_STOP_REQUESTED, 1);
    const auto again = std::chrono::steady_clock::now();
    EXPECT_EQ(build._RunVmo3Make("Res1", "", 0), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::seconds(10));
    Tov_EndBuildState();
    Tov_SetShared(TOV_STOP_REQUESTED, 0);

    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs and its process id once it has
    // ended. The decoy is a direct child of the test, so it must also be reaped below.
    EXPECT_EQ(::waitpid(decoy, &status, WNOHANG), 0) << "the other process was ended";
    ::kill(decoy, SIGKILL);
    ::waitpid(decoy, &status, 0);
}

TEST_F(Vmo3MakeTest, ACleanRunsTheToolWithItsCleanOption) {
    // This folder is made outside the test environment, hence the process id in its name and the
    // removal at the end.
    const std::string drives = "/tmp/vc" + std::to_string(::getpid());
    std::filesystem::create_directories(drives);
    env.Set("XDG_RUNTIME_DIR", drives);
    const std::string resource = env.Path("Projects/P1/Config1/Res1");
    std::filesystem::create_directories(resource);
    WriteTool("printf '9\\tCleaned\\n' >&3\n");
    // The preparation sets the clean flag and the clean run resets it. The folder name Res1
    // reaches the tool in upper case, as RES1.
    EXPECT_EQ(build._PrepareCleanVmo3(&owner, resource), 1);
    EXPECT_EQ(build.m_bCleanVmo3, 1);
    build._CleanVmo3Resource();
    EXPECT_EQ(Arguments(), "-p=RES1 -u=C -e=3\n");
    EXPECT_EQ(Texts().back(), "9::0000-0018::Cleaned\n");
    EXPECT_EQ(build.m_cState, TOV_BUILD_FINISHED);
    EXPECT_EQ(build.m_bCleanVmo3, 0);
    EXPECT_EQ(build.m_nResErrors, 0);
    EXPECT_EQ(Tov_GetShared(TOV_BUILD_ACTIVE), 0);
    std::filesystem::remove_all(drives);
}

}  // namespace vmo3_make_test
