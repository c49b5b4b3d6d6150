#include <gtest/gtest.h>

#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"

using namespace plat::paths;

TEST(Paths, JoinKeepsExactlyOneSeparator) {
    struct Case {
        const char* base;
        const char* part;
        const char* expected;
    } cases[] = {
        {"/a/b", "c", "/a/b/c"},         {"/a/b/", "c", "/a/b/c"},
        {"C:\\Prj\\", "x.stf", "C:\\Prj\\x.stf"}, {"/a", "\\c", "/a/c"},
        {"", "c", "c"},                  {"/a", "", "/a"},
    };
    for (const Case& c : cases) EXPECT_EQ(Join(c.base, c.part), c.expected) << c.base << " + " << c.part;
}

TEST(Paths, SplitsWithEitherSeparator) {
    EXPECT_EQ(DirName("C:\\Prj\\Res1\\Main.stf"), "C:\\Prj\\Res1");
    EXPECT_EQ(FileName("C:\\Prj\\Res1/Main.stf"), "Main.stf");
    EXPECT_EQ(Extension("/x/Main.STF"), "STF");
    EXPECT_EQ(StemName("/x/Main.STF"), "Main");
    EXPECT_EQ(Extension("/x.d/noext"), "");
    EXPECT_EQ(ToNative("a\\b\\c"), "a/b/c");
    EXPECT_EQ(Components("\\a//b\\c"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Paths, FindNoCaseResolvesEveryComponent) {
    plat::testsupport::TestEnv env;
    env.WriteFile("Projects/Sample/PrjLibrary.mdb", "x");
    auto found = FindNoCase(env.Path("projects\\SAMPLE\\prjlibrary.MDB"));
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, env.Path("Projects/Sample/PrjLibrary.mdb"));
    EXPECT_FALSE(FindNoCase(env.Path("projects/none/prjlibrary.mdb")));
    EXPECT_TRUE(CreateDirectories(env.Path("a/b/c")));
    EXPECT_TRUE(IsDirectory(env.Path("a/b/c")));
    EXPECT_FALSE(IsFile(env.Path("a/b/c")));
}
