// The system layer's secrets against another local user who takes the
// name of the owner's runtime folder first, where the session gives no
// runtime folder of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/VmoSys/VmoSysSecrets.h"
#include "platform/VmoSys/tests/VmoSysTestChild.h"
#include "platform/testsupport/OtherUser.h"
#include "platform/testsupport/TestEnv.h"

namespace vmosys_other_user_test {

namespace fs = std::filesystem;

// The owner's own runtime folders of that name and beside it, left by an
// earlier run, and the other user's entry there.
void Clear(const std::string& named, uid_t other) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/tmp", ec)) {
        const std::string path = entry.path().string();
        struct stat st {};
        if (path.rfind(named, 0) != 0 || ::lstat(path.c_str(), &st) != 0) continue;
        if (st.st_uid == ::getuid())
            fs::remove_all(path, ec);
        else
            plat::testsupport::RunAsUser(other, [&] { return fs::remove(path, ec); });
    }
}

}  // namespace vmosys_other_user_test

namespace vout = vmosys_other_user_test;

// Without XDG_RUNTIME_DIR, another user who makes /tmp/velmora-<uid> first
// (a folder of theirs, open to all or not, a link to a folder, a file)
// does not keep the owner's programs from their secrets: the runtime
// folder is then a private folder beside that name, the HMI server's grant
// is drawn there, and another process of the owner reads it back.
TEST(VmoSysOtherUser, ARuntimeFolderNameTakenByAnotherUserKeepsTheOwnersGrants) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "runs as an unprivileged user (scripts/run-unprivileged): as root it would "
                        "take the name of "
                        "the superuser's runtime folder";
    std::string why;
    const std::optional<uid_t> other = plat::testsupport::OtherTestUser(why);
    if (!other) GTEST_SKIP() << why;
    const std::string named = "/tmp/velmora-" + std::to_string(::getuid());
    // What the other user and the owner made there goes at the end, as it
    // went before the start.
    struct Cleared {
        const std::string& named;
        uid_t other;
        ~Cleared() { vout::Clear(named, other); }
    } cleared{named, *other};
    vout::Clear(named, *other);
    plat::testsupport::TestEnv env;
    env.Set("XDG_RUNTIME_DIR", std::nullopt);
    const struct {
        const char* what;
        std::function<bool()> take;
    } cases[] = {
        {"a private folder", [&] { return ::mkdir(named.c_str(), 0700) == 0; }},
        {"a folder open to all",
         [&] { return ::mkdir(named.c_str(), 0777) == 0 && ::chmod(named.c_str(), 0777) == 0; }},
        {"a link to a folder", [&] { return ::symlink("/tmp", named.c_str()) == 0; }},
        {"a file", [&] { return ::creat(named.c_str(), 0644) >= 0; }},
    };
    constexpr uint16_t kPort = 6001;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(plat::testsupport::RunAsUser(*other, c.take))
            << "user " << *other << " takes " << named;
        const auto drawn = vmosys::DrawHmiGrant(kPort);
        EXPECT_TRUE(drawn.has_value()) << "the owner's HMI server keeps no grant";
        const std::optional<std::string> file = vmosys::HmiGrantFile(kPort);
        ASSERT_TRUE(file.has_value());
        const std::string folder = std::filesystem::path(*file).parent_path().string();
        EXPECT_EQ(folder.rfind(named + ".", 0), 0u) << folder;
        EXPECT_TRUE(plat::testsupport::IsPrivateFolder(folder)) << folder;
        EXPECT_TRUE(vmosys_test::Joined(vmosys_test::Spawn([&] {
            return drawn && vmosys::ReadHmiGrant(kPort) == drawn;
        }))) << "another process of the owner reads the grant";
        vout::Clear(named, *other);
    }
}
