// The user's private runtime folder: made when missing, narrowed when the
// user's own is open to others, and beside its name when that is taken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/folders/RuntimeFolder.h"
#include "platform/testsupport/OtherUser.h"
#include "platform/testsupport/TestEnv.h"

namespace runtime_folder_test {

namespace fs = std::filesystem;

// The runtime folders that `count` other processes of the user find, let
// go at once ("none" for one that finds none), one line each.
std::vector<std::string> FoundByProcesses(int count) {
    int start[2], results[2];
    if (::pipe(start) != 0 || ::pipe(results) != 0) return {};
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(start[1]);
            char byte;
            (void)!::read(start[0], &byte, 1);  // all go when the pipe ends
            const std::string line = plat::folders::RuntimeFolder().value_or("none") + "\n";
            (void)!::write(results[1], line.data(), line.size());
            ::_exit(0);
        }
        children.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    ::close(results[1]);
    std::string text;
    char buffer[1024];
    for (ssize_t n; (n = ::read(results[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(results[0]);
    for (pid_t pid : children) ::waitpid(pid, nullptr, 0);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace runtime_folder_test

namespace rft = runtime_folder_test;
namespace rft_fs = std::filesystem;

// With $XDG_RUNTIME_DIR/velmora missing or the user's own, that is the
// folder (made, or narrowed to 0700); with the name taken by a link or a
// file, a private folder beside it is, the same for every process, and the
// first finding says so once on standard error.
TEST(RuntimeFolder, IsPrivateWhereverItIsAndBesideItsNameWhenThatIsTaken) {
    plat::testsupport::TestEnv env;
    const std::string run = env.Path("run");
    rft_fs::create_directories(run);
    rft_fs::create_directories(env.Path("elsewhere"));
    const std::string named = run + "/velmora";
    const struct {
        const char* what;
        std::function<void()> make;
        bool beside;
    } cases[] = {
        {"missing", [] {}, false},
        {"the user's own, open to others",
         [&] { ::mkdir(named.c_str(), 0777), ::chmod(named.c_str(), 0755); }, false},
        {"a link to a folder",
         [&] { rft_fs::create_directory_symlink(env.Path("elsewhere"), named); }, true},
        {"a file", [&] { ::close(::open(named.c_str(), O_CREAT | O_WRONLY, 0600)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : rft_fs::directory_iterator(run)) rft_fs::remove_all(entry.path());
        c.make();
        testing::internal::CaptureStderr();
        const std::optional<std::string> folder = plat::folders::RuntimeFolder();
        const std::optional<std::string> again = plat::folders::RuntimeFolder();
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(folder.has_value());
        EXPECT_TRUE(plat::testsupport::IsPrivateFolder(*folder));
        EXPECT_EQ(again, folder);
        EXPECT_EQ(rft::FoundByProcesses(1), std::vector<std::string>{*folder});
        if (!c.beside) {
            EXPECT_EQ(*folder, named);
            EXPECT_EQ(said, "");
            continue;
        }
        EXPECT_EQ(folder->rfind(named + ".", 0), 0u) << *folder;
        EXPECT_EQ(folder->size(), named.size() + 7) << *folder;
        EXPECT_EQ(said, "velmora: " + named +
                            " is not a private folder of this user; the runtime folder is " +
                            *folder + "\n");
        // The link still leads where it did: nothing was made through it.
        EXPECT_TRUE(rft_fs::is_empty(env.Path("elsewhere")));
    }
}

// Programs that find the name taken at the same moment all take the same
// folder beside it, and only that one is left.
TEST(RuntimeFolder, ProgramsStartedAtOnceTakeTheSameFolderBesideATakenName) {
    plat::testsupport::TestEnv env;
    const std::string run = env.Path("run");
    rft_fs::create_directories(run);
    ::close(::open((run + "/velmora").c_str(), O_CREAT | O_WRONLY, 0600));
    constexpr int kPrograms = 8;
    const std::vector<std::string> lines = rft::FoundByProcesses(kPrograms);
    const std::set<std::string> taken(lines.begin(), lines.end());
    EXPECT_EQ(lines.size(), size_t(kPrograms));
    ASSERT_EQ(taken.size(), 1u) << testing::PrintToString(lines);
    EXPECT_TRUE(plat::testsupport::IsPrivateFolder(*taken.begin()));
    size_t beside = 0;
    for (const auto& entry : rft_fs::directory_iterator(run))
        beside += entry.path().filename() != "velmora";
    EXPECT_EQ(beside, 1u);
}
