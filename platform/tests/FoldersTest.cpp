/*
 * Checks that folder lookups follow the environment a TestEnv sets up, and that shared memory
 * objects named after a folder in that environment go away with it. Names are built by
 * SharedObjectPrefix from the user id, an optional run mark and a hash of the tag; the helpers
 * create such objects and look for them directly.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/folders/Folders.h"
#include "platform/folders/SharedObjects.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"

using namespace plat::folders;

TEST(Folders, RootsFollowTheEnvironment) {
    plat::testsupport::TestEnv env;
    EXPECT_EQ(GetShellFolder(ShellFolder::ProgramFiles, false), env.Path("ProgramFiles"));
    // With false the lookup just names the folder; with true, as for Documents below, it also
    // creates it.
    EXPECT_FALSE(plat::paths::IsDirectory(env.Path("ProgramFiles")));
    EXPECT_EQ(GetShellFolder(ShellFolder::CommonDocuments, true), env.Path("Documents"));
    EXPECT_TRUE(plat::paths::IsDirectory(env.Path("Documents")));
    EXPECT_EQ(GetShellFolder(ShellFolder::CommonAppData, false), env.Path("AppData"));
    EXPECT_EQ(UserName(), "tester");
    EXPECT_EQ(ComputerName(), "testhost");
    env.Set("VELMORA_COMMON_APPDATA", std::nullopt);
    EXPECT_EQ(GetShellFolder(ShellFolder::CommonAppData, false), env.Path("data"));
}

namespace {

// Linux shows POSIX shared memory objects as files in /dev/shm, so existence is checked without
// opening one.
bool SharedObjectExists(const std::string& name) {
    return ::access(("/dev/shm/" + name).c_str(), F_OK) == 0;
}

// Closing the descriptor leaves the object in place until it is unlinked. A failed ASSERT returns
// from this helper alone, so the caller checks existence again.
void MakeSharedObject(const std::string& name) {
    const int fd = ::shm_open(("/" + name).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
}

}  // namespace

TEST(Folders, SharedObjectsOfATestEnvironmentEndWithIt) {
    // FNV-1a of "" and of "a", known values of the hash; a run's mark goes
    // between the user and the tag, and one that is not letters and digits
    // (at most 32) is none.
    const std::string uid = std::to_string(::getuid());
    {
        plat::testsupport::TestEnv marks;
        const struct {
            std::optional<std::string> run;
            const char* mark;
        } runs[] = {{std::nullopt, ""},       {"r1a2", "r1a2-"},           {"", ""},
                    {"r-1", ""},              {"../x", ""},                {std::string(32, 'a'), nullptr},
                    {std::string(33, 'a'), ""}};
        for (const auto& r : runs) {
            marks.Set("VELMORA_OBJECT_RUN", r.run);
            // A null mark stands for the run followed by "-": 32 letters are kept whole, while 33
            // give no mark.
            const std::string mark = r.mark ? r.mark : *r.run + "-";
            EXPECT_EQ(ObjectRunMark(), mark);
            EXPECT_EQ(SharedObjectPrefix(""), "velmora-" + uid + "-" + mark + "811c9dc5-");
            EXPECT_EQ(SharedObjectPrefix("a"), "velmora-" + uid + "-" + mark + "e40c292c-");
        }
    }

    // The process id keeps this name apart from those of test runs going on at the same time.
    const std::string other =
        SharedObjectPrefix("/not/a/test/folder/" + std::to_string(::getpid())) + "kept";
    // Declared outside the block, as the name is needed after the environment has ended.
    std::string own;
    {
        plat::testsupport::TestEnv env;
        own = SharedObjectPrefix(env.Path("run") + "/velmora") + "pipe.left";
        MakeSharedObject(own);
        MakeSharedObject(other);
        ASSERT_TRUE(SharedObjectExists(own));
    }
    EXPECT_FALSE(SharedObjectExists(own));
    EXPECT_TRUE(SharedObjectExists(other));
    // The full name serves as its own prefix, so one object is removed, which also cleans up; an
    // empty prefix removes nothing.
    EXPECT_EQ(RemoveSharedObjects(other), 1);
    EXPECT_EQ(RemoveSharedObjects(""), 0);
}
