// One build at a time across processes: a build of another process is seen,
// waited for, and forgotten when that process is killed. The other process is
// this test program started again to run BuildChildProcess.Run, which holds
// a threaded build until the test lets it go (or kills it), or
// BuildChildProcess.SeesTheHeldBuild, a third process that looks at it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>

#include "platform/folders/SharedObjects.h"
#include "platform/testsupport/TakenNames.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"
#include "toolchain/controller/Tov_SharedState.h"
#include "toolchain/controller/tests/ControllerTestSupport.h"

extern char** environ;

namespace cross_process_test {

using namespace controller_test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kChildDirVariable = "TOV_TEST_CHILD_DIR";

// The build state is mapped once per process, in the runtime folder of that
// moment. It is mapped before any test gives the process a folder of its
// own, so that the programs these tests start, with the process's own
// environment, find the same state whatever ran before.
class SharedStateFirst : public ::testing::Environment {
public:
    void SetUp() override { (void)Tov_BuildSerial(); }
};
const auto* const kSharedStateFirst = ::testing::AddGlobalTestEnvironment(new SharedStateFirst);

bool Exists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

// The child's side: a threaded build whose step marks its start, waits for
// the release file and marks its end (and whether a stop reached it).
TEST(BuildChildProcess, Run) {
    const char* dir = std::getenv(kChildDirVariable);
    if (!dir) GTEST_SKIP() << "run by CrossProcessTest only";
    const fs::path folder = dir;
    HookScope hook([folder](Tov_CBuild& build) {
        Touch(folder / "started");
        while (!Exists(folder / "release")) std::this_thread::sleep_for(2ms);
        if (Tov_IsStopRequested()) Touch(folder / "stop seen");
        Touch(folder / "finishing");
        build.m_cState = TOV_BUILD_FINISHED;
    });
    ASSERT_EQ(Tov_StartWorker(PendingRequest(nullptr), TOV_PRIORITY_NORMAL), 1);
    ASSERT_TRUE(WaitWorkersEnded(60s));
}

// A third process's side: the build that another process holds is seen as
// running, not as its own, and so is its lock. Its verdict is its exit code.
TEST(BuildChildProcess, SeesTheHeldBuild) {
    if (!std::getenv(kChildDirVariable)) GTEST_SKIP() << "run by CrossProcessTest only";
    EXPECT_TRUE(Tov_IsBuildInProgress());
    EXPECT_FALSE(Tov_IsOwnBuildInProgress());
    EXPECT_TRUE(Tov_IsBuildLockHeld());
}

// The side of a process without the shared state: its build still runs.
TEST(BuildChildProcess, BuildsAlone) {
    if (!std::getenv(kChildDirVariable)) GTEST_SKIP() << "run by CrossProcessTest only";
    RecordingObserver owner;
    EXPECT_EQ(Tov_PackedErrors(Tov_BuildResource(&owner, "/no/such/RES", 0)), 1);
    EXPECT_FALSE(Tov_IsBuildLockHeld());
}

class CrossProcessTest : public ::testing::Test {
protected:
    CrossProcessTest() {
        folder = fs::path(::testing::TempDir()) /
                 ("tov_cross_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~CrossProcessTest() override {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Starts this program again to run `test`, with this process's
    // environment and the variables `extra` ("NAME=value", in place of
    // those of their names); its standard error goes to `errors` when given.
    pid_t Spawn(const std::string& test, const std::vector<std::string>& extra = {},
                const fs::path& errors = {}) {
        std::vector<std::string> env;
        const auto replaced = [&extra](const std::string& entry) {
            for (const std::string& own : extra)
                if (entry.compare(0, own.find('=') + 1, own, 0, own.find('=') + 1) == 0)
                    return true;
            return false;
        };
        for (char** e = environ; *e; ++e)
            if (!replaced(*e)) env.emplace_back(*e);
        env.insert(env.end(), extra.begin(), extra.end());
        env.push_back(std::string(kChildDirVariable) + "=" + folder.string());
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = fs::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=" + test;
        char* argv[] = {program.data(), filter.data(), nullptr};
        // The child's own test report is not of interest.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (!errors.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                             O_WRONLY | O_CREAT, 0600);
        pid_t pid = -1;
        const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0);
        return rc == 0 ? pid : -1;
    }
    // Starts the child and waits until its build runs.
    void StartChild(const std::vector<std::string>& extra = {}) {
        child = Spawn("BuildChildProcess.Run", extra);
        ASSERT_GT(child, 0);
        ASSERT_TRUE(WaitFor([&] { return Exists(folder / "started"); }, 60s))
            << "the child's build did not start";
    }
    // The exit status of `pid`, once it ended.
    static int Wait(pid_t pid) {
        int status = -1;
        if (pid > 0) ::waitpid(pid, &status, 0);
        return status;
    }
    int WaitChild() {
        const int status = Wait(child);
        child = -1;
        return status;
    }

    fs::path folder;
    pid_t child = -1;
};

// A program that ends (or closes its documents without a question) stops
// only its own builds: the build of another program goes on untouched, and
// the program is told that nothing of its own runs.
TEST_F(CrossProcessTest, AProgramThatEndsLeavesTheBuildOfAnotherProcessAlone) {
    StartChild();
    EXPECT_TRUE(Tov_IsBuildInProgress());
    EXPECT_FALSE(Tov_IsOwnBuildInProgress());
    EXPECT_EQ(Tov_IsThreadRunning(), 1);
    auto complete = std::async(std::launch::async, [] { return Tov_VerifyThreadComplete(0); });
    ASSERT_EQ(complete.wait_for(10s), std::future_status::ready) << "waited for another's build";
    EXPECT_EQ(complete.get(), 1);
    EXPECT_FALSE(Tov_IsStopRequested());
    EXPECT_TRUE(Tov_IsBuildInProgress());
    // The stop command of this program asks first; nobody answers: No.
    plat::usermsg::CollectingMessages answers;
    plat::usermsg::ScopedSink sink(&answers);
    Tov_StopThread();
    ASSERT_EQ(answers.Entries().size(), 1u);
    EXPECT_EQ(answers.Entries()[0].text, "Should stop the current build ?");
    EXPECT_FALSE(Tov_IsStopRequested());

    Touch(folder / "release");
    const int status = WaitChild();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(Exists(folder / "finishing"));
    EXPECT_FALSE(Exists(folder / "stop seen"));
}

// Closing a document of this program asks nothing about the build of
// another program; its Stop command stops it when the user says so.
TEST_F(CrossProcessTest, ABuildOfAnotherProcessStopsOnlyWhenTheUserSaysSo) {
    StartChild();
    plat::usermsg::CollectingMessages answers;
    plat::usermsg::ScopedSink sink(&answers);
    EXPECT_EQ(Tov_VerifyThreadComplete(1), 1);
    EXPECT_TRUE(answers.Entries().empty());
    EXPECT_FALSE(Tov_IsStopRequested());

    answers.ScriptAnswers({plat::usermsg::IDYES});
    Tov_StopThread();
    ASSERT_EQ(answers.Entries().size(), 1u);
    EXPECT_EQ(answers.Entries()[0].text, "Should stop the current build ?");
    EXPECT_TRUE(Tov_IsStopRequested());
    Touch(folder / "release");
    const int status = WaitChild();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(Exists(folder / "stop seen"));
}

TEST_F(CrossProcessTest, ASecondBuildWaitsForTheBuildOfAnotherProcess) {
    StartChild();
    RecordingObserver owner;
    auto second = std::async(std::launch::async,
                             [&] { return Tov_BuildResource(&owner, "/no/such/RES", 0); });
    EXPECT_EQ(second.wait_for(300ms), std::future_status::timeout) << "two builds ran at once";
    EXPECT_TRUE(owner.Lines().empty());
    Touch(folder / "release");
    ASSERT_EQ(second.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(Tov_PackedErrors(second.get()), 1);
    EXPECT_TRUE(Exists(folder / "finishing"));
    WaitChild();
}

TEST_F(CrossProcessTest, AKilledBuildLeavesNoLockAndNoRunningState) {
    StartChild();
    ASSERT_TRUE(Tov_IsBuildLockHeld());
    ::kill(child, SIGKILL);
    WaitChild();

    EXPECT_EQ(Tov_IsThreadRunning(), 0);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Tov_VerifyThreadComplete(0), 1);
    RecordingObserver owner;
    EXPECT_EQ(Tov_PackedErrors(Tov_BuildResource(&owner, "/no/such/RES", 0)), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s)
        << "the next build waited for the killed one";
    EXPECT_FALSE(Tov_IsBuildLockHeld());
}

// An object another user made first under the name the shared build state
// had among the shared-memory objects of every user keeps no state out: the
// build one process holds is seen by another.
TEST_F(CrossProcessTest, AnObjectMadeFirstUnderTheForeseeableNameKeepsNoSharedStateOut) {
    const std::string name = plat::testsupport::TestEnv::ObjectName("tov-taken");
    {
        plat::testsupport::TakenNames taken({"/dev/shm/" + name});
        const std::string shared = "VELMORA_TOV_SHARED_NAME=" + name;
        StartChild({shared});
        int status = Wait(Spawn("BuildChildProcess.SeesTheHeldBuild", {shared}));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the held build was not seen: " << status;
        Touch(folder / "release");
        status = WaitChild();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    plat::folders::RemoveRuntimeObject(name);
}

// A shared state whose file cannot be made is said, with the file and why;
// the program's builds still run, one at a time within it.
TEST_F(CrossProcessTest, ASharedStateThatCannotBeMadeIsSaid) {
    const std::string name = plat::testsupport::TestEnv::ObjectName("tov-unmade");
    const std::string file = plat::folders::RuntimeObjectPath(name);
    ASSERT_TRUE(fs::create_directory(file)) << file;
    const int status = Wait(Spawn("BuildChildProcess.BuildsAlone",
                                  {"VELMORA_TOV_SHARED_NAME=" + name}, folder / "said"));
    fs::remove(file);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string said = plat::testsupport::TestEnv::ReadFile((folder / "said").string());
    EXPECT_NE(said.find("VELMORA: the shared build state cannot be made (" + file + ": " +
                        std::strerror(EISDIR) +
                        "): builds are serialised within this program only, not with the user's "
                        "other programs\n"),
              std::string::npos)
        << said;
}

}  // namespace cross_process_test
