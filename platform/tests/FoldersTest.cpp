#include <gtest/gtest.h>

#include "platform/folders/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"

using namespace plat::folders;

TEST(Folders, RootsFollowTheEnvironment) {
    plat::testsupport::TestEnv env;
    EXPECT_EQ(GetShellFolder(ShellFolder::ProgramFiles, false), env.Path("ProgramFiles"));
    EXPECT_FALSE(plat::paths::IsDirectory(env.Path("ProgramFiles")));
    EXPECT_EQ(GetShellFolder(ShellFolder::CommonDocuments, true), env.Path("Documents"));
    EXPECT_TRUE(plat::paths::IsDirectory(env.Path("Documents")));
    EXPECT_EQ(GetShellFolder(ShellFolder::CommonAppData, false), env.Path("AppData"));
    EXPECT_EQ(UserName(), "tester");
    EXPECT_EQ(ComputerName(), "testhost");
    env.Set("VELMORA_COMMON_APPDATA", std::nullopt);
    EXPECT_EQ(GetShellFolder(ShellFolder::CommonAppData, false), env.Path("data"));
}
