#include <gtest/gtest.h>

#include "platform/profile/Profile.h"
#include "platform/testsupport/TestEnv.h"

using namespace plat::profile;
using plat::testsupport::TestEnv;

TEST(Profile, ReadsCaseBlindFirstMatchBothLineEndings) {
    TestEnv env;
    std::string ini = env.WriteFile("t.ini",
                                    "; comment\r\n[KV377]\r\nPyx = C:\\Velmora \r\nPYX=second\r\n"
                                    "Empty=\r\n[kv377]\r\nPyxBin=ignored\n[Settings]\nVelmora5=1\n");
    EXPECT_EQ(GetString(ini, "kv377", "pyx", "d"), "C:\\Velmora");
    EXPECT_EQ(GetString(ini, "KV377", "Empty", "d"), "");
    EXPECT_EQ(GetString(ini, "KV377", "PyxBin", "d"), "d");  // only the first section counts
    EXPECT_EQ(GetString(ini, "SETTINGS", "velmora5", "d"), "1");
    EXPECT_EQ(GetString(ini, "Settings", "Missing", "dflt"), "dflt");
    EXPECT_EQ(GetString(env.Path("none.ini"), "Settings", "Velmora5", "dflt"), "dflt");
    EXPECT_EQ(GetInt(ini, "Settings", "Velmora5", 7), 1);
    EXPECT_EQ(GetInt(ini, "KV377", "Pyx", 7), 7);
    EXPECT_FALSE(Find(ini, "KV377", "Nope"));
    EXPECT_EQ(SectionNames(ini), (std::vector<std::string>{"KV377", "kv377", "Settings"}));
}

TEST(Profile, WritingKeepsEveryOtherLine) {
    TestEnv env;
    const std::string original =
        "; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n; trailing comment\r\n";
    std::string ini = env.WriteFile("w.ini", original);
    ASSERT_TRUE(WriteString(ini, "a", "X", "10"));
    ASSERT_TRUE(WriteString(ini, "A", "z", "3"));
    ASSERT_TRUE(WriteString(ini, "C", "k", "v"));
    EXPECT_EQ(TestEnv::ReadFile(ini),
              "; keep me\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n; trailing comment\r\n"
              "[C]\r\nk=v\r\n");
    ASSERT_TRUE(DeleteKey(ini, "A", "z"));
    ASSERT_TRUE(DeleteKey(ini, "B", ""));
    EXPECT_EQ(TestEnv::ReadFile(ini), "; keep me\r\n[A]\r\nx=10\r\n\r\n[C]\r\nk=v\r\n");
}

TEST(Profile, WritesCreateMissingFileAndFolders) {
    TestEnv env;
    std::string ini = env.Path("new/dir/n.ini");
    ASSERT_TRUE(WriteString(ini, "S", "k", "v"));
    EXPECT_EQ(GetString(ini, "s", "K"), "v");
    auto entries = SectionEntries(ini, "S");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "k");
}
