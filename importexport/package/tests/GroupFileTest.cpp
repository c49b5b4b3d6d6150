/*
 * Round-trips files through Group and Ungroup, then feeds Ungroup handmade byte streams to pin
 * down what it must refuse. The fixture gives a test its own source folder, destination folder and
 * group path, so one test's files do not reach another. The bytes checked here spell out the
 * format: the magic, then per member a byte 1, a four-byte little-endian size, the name with its
 * NUL and the content, and at the end a byte 0. A change of that layout shows up both in the round
 * trip and in the handmade groups.
 */
#include "importexport/package/Jal_CGroupFile.h"
#include "importexport/package/tests/PackageTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace group_file_test {

using namespace package_test;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

class GroupFileTest : public ::testing::Test {
protected:
    // The default initializers below run before this body, so src and dst already hold their paths
    // here.
    GroupFileTest() {
        mkdir(src.c_str(), 0700);
        mkdir(dst.c_str(), 0700);
    }
    // Must stay declared before the three paths: members are initialized in order of declaration,
    // and the paths are taken from env.
    plat::testsupport::TestEnv env;
    std::string src = env.Path("src");
    std::string dst = env.Path("dst");
    std::string grp = env.Path("Jal_RES.GRP");
    Jal_CGroupFile group;
};

TEST_F(GroupFileTest, GroupsMatchingFilesAndUngroupsThemByteForByte) {
    WriteBytes(src + "/Counter.STF", Text("PROGRAM Counter\r\nEND_PROGRAM"));
    WriteBytes(src + "/blinker.stf", Text("PROGRAM Blinker\r\nEND_PROGRAM"));
    // A member of size 0 must still come out as a file, which is why Exists is asked for it after
    // ungrouping: ReadBytes alone gives the same empty result for a missing file.
    WriteBytes(src + "/empty.stf", {});
    WriteBytes(src + "/.hidden.stf", Text("never grouped"));
    WriteBytes(src + "/Res1.xml", Noise(10000, 4));
    WriteBytes(src + "/notes.txt", Text("not in the list"));

    // Items split at runs of CR, LF, "|" and "+"; patterns compare without case.
    ASSERT_EQ(JAL_GROUP_OK, group.Group(src + "/*.STF\r\n|" + src + "/*.xml++" + src + "/none*", grp));
    // Grouping succeeded although "none*" matches no file: a pattern without a hit is no error
    // while others have hits.
    const Bytes g = ReadBytes(grp);
    // magic, then the first member in name order: "Counter.STF" sorts first.
    const Bytes head = Text("@KWRg01@");
    // 8 bytes of magic, 1 mark byte, 4 size bytes and 12 for the name with its NUL make 25, the
    // least the indexing below needs.
    ASSERT_GE(g.size(), 8u + 1 + 4 + 12);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), g.begin()));
    EXPECT_EQ(1, g[8]);
    // 28 is the content's size: 15 for "PROGRAM Counter", 2 for CR and LF, 11 for "END_PROGRAM".
    EXPECT_EQ((Bytes{28, 0, 0, 0}), Bytes(g.begin() + 9, g.begin() + 13));
    EXPECT_EQ(Text(std::string("Counter.STF") + '\0'), Bytes(g.begin() + 13, g.begin() + 25));
    EXPECT_EQ(0, g.back());

    ASSERT_EQ(JAL_GROUP_OK, group.Ungroup(grp, dst));
    for (const char* name : {"Counter.STF", "blinker.stf", "empty.stf", "Res1.xml"})
        EXPECT_EQ(ReadBytes(src + "/" + name), ReadBytes(dst + "/" + name)) << name;
    EXPECT_TRUE(Exists(dst + "/empty.stf"));
    EXPECT_FALSE(Exists(dst + "/.hidden.stf"));
    EXPECT_FALSE(Exists(dst + "/notes.txt"));
}

TEST_F(GroupFileTest, EmptyFolderAndSubFolder) {
    // Finding no file is reported, yet the group is still written: magic and end byte, 9 bytes in
    // all, which Ungroup accepts as a valid group without members.
    EXPECT_EQ(JAL_GROUP_NO_FILE, group.Group(src + "/*", grp));
    EXPECT_EQ(Text("@KWRg01@") + Bytes{0}, ReadBytes(grp));
    EXPECT_EQ(JAL_GROUP_OK, group.Ungroup(grp, dst));

    // "*" also matches a folder, and a folder is not skipped but fails the grouping. Whoever
    // groups a whole folder must keep it free of sub folders.
    mkdir((src + "/sub").c_str(), 0700);
    EXPECT_EQ(JAL_GROUP_CANNOT_READ_INPUT, group.Group(src + "/*", grp));
    EXPECT_STREQ("Cannot read input file. May be read protected.", Jal_CGroupFile::StatusText(3));
    EXPECT_STREQ("???", Jal_CGroupFile::StatusText(13));
}

TEST_F(GroupFileTest, UngroupRefusesWhatIsNotAPlainGroup) {
    // Builds one member by hand. The content's size goes into the lowest size byte alone, so the
    // content must stay below 256 bytes.
    auto member = [](const std::string& name, const std::string& content) {
        Bytes b{1, static_cast<uint8_t>(content.size()), 0, 0, 0};
        b.insert(b.end(), name.begin(), name.end());
        b.push_back(0);
        b.insert(b.end(), content.begin(), content.end());
        return b;
    };
    const Bytes magic = Text("@KWRg01@");
    struct Case {
        const char* what;
        Bytes group;
        int32_t status;
    };
    const Case cases[] = {
        {"not a group", Text("@KWRz01@") + Bytes{0}, JAL_GROUP_NOT_A_GROUP},
        {"end byte missing", magic + member("a.stf", "abc"), JAL_GROUP_CORRUPTED},
        {"content cut", magic + member("b.stf", "abcdef") , JAL_GROUP_CORRUPTED},
        {"parent folder", magic + member("../evil.stf", "x") + Bytes{0}, JAL_GROUP_CORRUPTED},
        {"folder in the name", magic + member("sub/evil.stf", "x") + Bytes{0}, JAL_GROUP_CORRUPTED},
        {"backslash", magic + member("..\\evil.stf", "x") + Bytes{0}, JAL_GROUP_CORRUPTED},
        {"drive", magic + member("C:evil.stf", "x") + Bytes{0}, JAL_GROUP_CORRUPTED},
        {"empty name", magic + member("", "x") + Bytes{0}, JAL_GROUP_CORRUPTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes g = c.group;
        // The label selects this step, so renaming the case would disable it. The size still says
        // 6 while only "abc" is left of "abcdef".
        if (std::string(c.what) == "content cut") g.resize(g.size() - 3);
        WriteBytes(grp, g);
        EXPECT_EQ(c.status, group.Ungroup(grp, dst));
    }
    // The member before a missing end byte was written whole.
    EXPECT_EQ(Text("abc"), ReadBytes(dst + "/a.stf"));
    // "../evil.stf" seen from dst would land in env's own folder, so that is where its absence is
    // checked.
    EXPECT_FALSE(Exists(env.Path("evil.stf")));
    EXPECT_FALSE(Exists(dst + "/sub"));
}

TEST_F(GroupFileTest, UngroupDoesNotFollowALinkUnderAMemberName) {
    WriteBytes(src + "/Counter.stf", Text("new"));
    ASSERT_EQ(JAL_GROUP_OK, group.Group(src + "/*.stf", grp));
    const std::string victim = env.Path("victim.txt");
    WriteBytes(victim, Text("keep"));
    // The link stands exactly where the member would be created. Ungroup must fail there; opening
    // the name for writing in the ordinary way would overwrite the victim through the link.
    ASSERT_EQ(0, symlink(victim.c_str(), (dst + "/Counter.stf").c_str()));
    EXPECT_EQ(JAL_GROUP_CANNOT_CREATE_MEMBER, group.Ungroup(grp, dst));
    EXPECT_EQ(Text("keep"), ReadBytes(victim));
}

}  // namespace group_file_test
