/*
 * Checks that a job gets a folder that belongs to the user alone, that a second job is kept out
 * meanwhile, and that a link or a folder open to others in that place is refused.
 */
#include "importexport/package/Jal_WorkFolders.h"
#include "importexport/package/tests/PackageTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace work_folders_test {

// Does not follow links, and a missing path gives 0 because the structure starts zeroed.
mode_t Mode(const std::string& path) {
    struct stat st{};
    lstat(path.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(WorkFoldersTest, OneJobAtATimeInAFolderOfTheUsersOwn) {
    plat::testsupport::TestEnv env;
    const std::string temporary = env.Path("Tmp");  // made when missing
    Jal_CJobFolders first;
    ASSERT_TRUE(first.Lock(temporary));
    EXPECT_EQ(temporary + "/Jal-" + std::to_string(geteuid()), first.Folder());
    EXPECT_EQ(0700u, Mode(first.Folder()));
    const std::string work = first.Working("JalEXFiles");
    ASSERT_FALSE(work.empty());
    EXPECT_EQ(0700u, Mode(work));
    // A separate object in the same process is refused too, so the lock is not merely one between
    // processes.
    Jal_CJobFolders second;
    EXPECT_FALSE(second.Lock(temporary));  // the first job holds it
}

TEST(WorkFoldersTest, ALinkOrAnOpenFolderInItsPlaceIsRefused) {
    plat::testsupport::TestEnv env;
    const std::string temporary = env.Path("Tmp");
    mkdir(temporary.c_str(), 0755);
    const std::string user = temporary + "/Jal-" + std::to_string(geteuid());
    const std::string elsewhere = env.Path("elsewhere");
    mkdir(elsewhere.c_str(), 0700);
    ASSERT_EQ(0, symlink(elsewhere.c_str(), user.c_str()));
    // The link's target is itself a private folder of mode 0700; it is refused for being a link,
    // not for its rights.
    EXPECT_EQ("", Jal_CJobFolders::UserFolder(temporary));
    unlink(user.c_str());
    mkdir(user.c_str(), 0777);
    // mkdir's mode is reduced by the umask, so chmod is needed to really open the folder to
    // others.
    chmod(user.c_str(), 0777);
    EXPECT_EQ("", Jal_CJobFolders::UserFolder(temporary));  // others could plant files in it
    chmod(user.c_str(), 0700);
    EXPECT_EQ(user, Jal_CJobFolders::UserFolder(temporary));
}

}  // namespace work_folders_test
