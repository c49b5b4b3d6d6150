/*
 * Sets two contenders on one lock file: first two FileLock objects in the same process, then a
 * parent against a forked child killed while it holds the lock. The busy flag tells a lock held
 * elsewhere from other failures.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/folders/FileLock.h"
#include "platform/testsupport/TestEnv.h"

using plat::folders::FileLock;

TEST(FileLock, OneHolderAtATimeAndFreedWhenReleased) {
    plat::testsupport::TestEnv env;
    const std::string path = env.Path("project.lock");
    FileLock first, second;
    bool busy = false;
    ASSERT_TRUE(first.TryLock(path, &busy));
    EXPECT_FALSE(busy);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Another open of the same file (as another process would) is refused.
    EXPECT_FALSE(second.TryLock(path, &busy));
    EXPECT_TRUE(busy);
    // The move hands the hold over without a release, so second is still refused until moved
    // unlocks.
    FileLock moved = std::move(first);
    EXPECT_FALSE(first.IsHeld());
    EXPECT_TRUE(moved.IsHeld());
    EXPECT_FALSE(second.TryLock(path));
    moved.Unlock();
    EXPECT_TRUE(second.TryLock(path));

    // A folder that does not exist: a failure, but not a busy lock.
    FileLock nowhere;
    EXPECT_FALSE(nowhere.TryLock(env.Path("missing/project.lock"), &busy));
    // The flag was still true from second's first refusal, so TryLock itself must have cleared it.
    EXPECT_FALSE(busy);
}

TEST(FileLock, TheKernelReleasesTheLockOfAKilledHolder) {
    plat::testsupport::TestEnv env;
    const std::string path = env.Path("project.lock");
    // The child's byte arrives after its attempt; without this wait the parent could take the lock
    // first.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileLock held;
        const char ok = held.TryLock(path) ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        for (;;) ::pause();
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    FileLock mine;
    bool busy = false;
    EXPECT_FALSE(mine.TryLock(path, &busy));
    EXPECT_TRUE(busy);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child has been reaped and its FileLock destructor never ran, so its end alone freed the
    // lock.
    EXPECT_TRUE(mine.TryLock(path));
    ::close(ready[0]);
    ::close(ready[1]);
}
