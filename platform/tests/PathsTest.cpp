#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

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

// The last separator of either kind splits; one at the start leaves the
// root as the folder. ToNative turns every '\\' wherever it stands.
TEST(Paths, SplitsAtTheLastSeparatorOfEitherKind) {
    struct Case {
        const char* path;
        const char* dir;
        const char* file;
        const char* native;
    } cases[] = {
        {"", "", "", ""},
        {"Main.stf", "", "Main.stf", "Main.stf"},
        {"/", "/", "", "/"},
        {"\\", "\\", "", "/"},
        {"/Main.stf", "/", "Main.stf", "/Main.stf"},
        {"a/b\\c", "a/b", "c", "a/b/c"},
        {"a\\b/c", "a\\b", "c", "a/b/c"},
        {"a/b/", "a/b", "", "a/b/"},
        {"a\\", "a", "", "a/"},
        {"/x/y/z", "/x/y", "z", "/x/y/z"},
        {"x\\\\y\\z\\", "x\\\\y\\z", "", "x//y/z/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DirName(c.path), c.dir) << c.path;
        EXPECT_EQ(FileName(c.path), c.file) << c.path;
        EXPECT_EQ(ToNative(c.path), c.native) << c.path;
    }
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
    EXPECT_TRUE(IsDirectoryNoCase(env.Path("A\\b/C")));
    EXPECT_FALSE(IsDirectoryNoCase(env.Path("projects/sample/prjlibrary.mdb")));  // a file
    EXPECT_FALSE(IsDirectoryNoCase(env.Path("a/none")));
}

TEST(Paths, ExistsTakesEitherSeparator) {
    plat::testsupport::TestEnv env;
    env.WriteFile("Res/Main.stf", "x");
    const std::string root = env.Path("");
    EXPECT_TRUE(Exists(root + "/Res/Main.stf"));
    EXPECT_TRUE(Exists(root + "\\Res\\Main.stf"));
    EXPECT_TRUE(Exists(root + "/Res\\Main.stf"));
    EXPECT_FALSE(Exists(root + "/Res/main.stf"));
    EXPECT_FALSE(Exists(root + "\\Res\\Other.stf"));
    EXPECT_FALSE(Exists(""));
}

// Inside a listing scope a folder is read once; what the scope's owner
// creates and notes, and what disappears, is still answered right.
TEST(Paths, FindNoCaseInListingScopeFollowsNotedChanges) {
    plat::testsupport::TestEnv env;
    env.WriteFile("Res/Main.stf", "x");
    env.WriteFile("Res/Gone.stf", "x");
    {
        ListingScope scope;
        EXPECT_EQ(FindNoCase(env.Path("res/MAIN.STF")), env.Path("Res/Main.stf"));
        EXPECT_FALSE(FindNoCase(env.Path("res/compile.ict")));
        env.WriteFile("Res/Compile.ict", "x");
        NoteCreated(env.Path("Res/Compile.ict"));
        EXPECT_EQ(FindNoCase(env.Path("res/COMPILE.ICT")), env.Path("Res/Compile.ict"));
        std::remove(env.Path("Res/Gone.stf").c_str());
        EXPECT_FALSE(FindNoCase(env.Path("res/gone.stf")));
        EXPECT_TRUE(CreateDirectories(env.Path("Res/Sub/Deep")));
        EXPECT_EQ(FindNoCase(env.Path("res/SUB/deep")), env.Path("Res/Sub/Deep"));
        // A path found once is answered again while it exists; when it is
        // gone, the spelling that replaced it is found.
        EXPECT_EQ(FindNoCase(env.Path("res/MAIN.STF")), env.Path("Res/Main.stf"));
        std::remove(env.Path("Res/Main.stf").c_str());
        env.WriteFile("Res/MAIN.stf", "x");
        NoteCreated(env.Path("Res/MAIN.stf"));
        EXPECT_EQ(FindNoCase(env.Path("res/main.STF")), env.Path("Res/MAIN.stf"));
        EXPECT_EQ(FindNoCase(env.Path("res/MAIN.STF")), env.Path("Res/MAIN.stf"));
        std::remove(env.Path("Res/MAIN.stf").c_str());
        EXPECT_FALSE(FindNoCase(env.Path("res/MAIN.STF")));
    }
    // Without a scope every look-up reads the folder again.
    env.WriteFile("Res/Later.stf", "x");
    EXPECT_EQ(FindNoCase(env.Path("res/later.STF")), env.Path("Res/Later.stf"));
}

// A name asked in a folder the scope has listed, by the folder's own path,
// is answered from that listing the same way.
TEST(Paths, FindNoCaseInAListedFolderGivenByItsRealPath) {
    plat::testsupport::TestEnv env;
    env.WriteFile("Res/Main.stf", "x");
    ListingScope scope;
    EXPECT_EQ(FindNoCase(env.Path("res/MAIN.STF")), env.Path("Res/Main.stf"));  // lists Res
    EXPECT_EQ(FindNoCase(env.Path("Res/main.stf")), env.Path("Res/Main.stf"));
    EXPECT_FALSE(FindNoCase(env.Path("Res/missing.ict")));
    env.WriteFile("Res/New.ict", "x");
    NoteCreated(env.Path("Res/New.ict"));
    EXPECT_EQ(FindNoCase(env.Path("Res/NEW.ICT")), env.Path("Res/New.ict"));
    // Made by someone else: found in its exact case only.
    env.WriteFile("Res/Other.ict", "x");
    EXPECT_FALSE(FindNoCase(env.Path("Res/other.ict")));
    EXPECT_EQ(FindNoCase(env.Path("Res/Other.ict")), env.Path("Res/Other.ict"));
    std::remove(env.Path("Res/Main.stf").c_str());
    EXPECT_FALSE(FindNoCase(env.Path("Res/main.stf")));
    // Through a folder spelt otherwise: a name of the exact spelling wins
    // over one that differs only in case.
    env.WriteFile("Res/b.stf", "x");
    env.WriteFile("Res/B.stf", "x");
    EXPECT_EQ(FindNoCase(env.Path("RES/B.stf")), env.Path("Res/B.stf"));
    EXPECT_EQ(FindNoCase(env.Path("RES/b.stf")), env.Path("Res/b.stf"));
    EXPECT_FALSE(FindNoCase(env.Path("RES/none.stf")));
    EXPECT_FALSE(FindNoCase(env.Path("NONE/b.stf")));
}

// Names asked through a folder spelt otherwise are found in the folder found
// for it before; once a folder of the asked spelling is there, its names
// win, and a name only the other folder has is not found through it.
TEST(Paths, FindNoCaseThroughAFolderFoundBeforeUnderAnotherSpelling) {
    plat::testsupport::TestEnv env;
    env.WriteFile("Res/A.stf", "x");
    env.WriteFile("Res/B.stf", "x");
    env.WriteFile("Res/D.stf", "x");
    ListingScope scope;
    EXPECT_EQ(FindNoCase(env.Path("RES/A.stf")), env.Path("Res/A.stf"));
    EXPECT_EQ(FindNoCase(env.Path("RES/B.stf")), env.Path("Res/B.stf"));
    EXPECT_EQ(FindNoCase(env.Path("RES/b.STF")), env.Path("Res/B.stf"));
    EXPECT_FALSE(FindNoCase(env.Path("RES/C.stf")));
    env.WriteFile("RES/C.stf", "x");
    EXPECT_EQ(FindNoCase(env.Path("RES/C.stf")), env.Path("RES/C.stf"));
    EXPECT_FALSE(FindNoCase(env.Path("RES/D.stf")));
    // Found before and still there.
    EXPECT_EQ(FindNoCase(env.Path("RES/B.stf")), env.Path("Res/B.stf"));
    EXPECT_FALSE(FindNoCase(env.Path("RES/A.STF")));
}

// A listed name that is removed is gone for the scope without the folder
// being read again, unless the folder held another spelling of it.
TEST(Paths, FindNoCaseInListingScopeAfterARemoval) {
    plat::testsupport::TestEnv env;
    env.WriteFile("Res/Main.ict", "x");
    env.WriteFile("Res/Pou.ict", "x");
    env.WriteFile("Res/POU.ict", "x");
    ListingScope scope;
    EXPECT_EQ(FindNoCase(env.Path("res/MAIN.ICT")), env.Path("Res/Main.ict"));
    std::remove(env.Path("Res/Main.ict").c_str());
    env.WriteFile("Res/MAIN.ict", "x");  // not noted: found in its exact case only
    EXPECT_FALSE(FindNoCase(env.Path("res/main.ict")));
    EXPECT_EQ(FindNoCase(env.Path("res/MAIN.ict")), env.Path("Res/MAIN.ict"));
    // Two spellings: when the one found is removed, the other is found.
    const std::optional<std::string> first = FindNoCase(env.Path("res/pou.ICT"));
    ASSERT_TRUE(first == env.Path("Res/Pou.ict") || first == env.Path("Res/POU.ict"));
    const std::string other = *first == env.Path("Res/Pou.ict") ? env.Path("Res/POU.ict") : env.Path("Res/Pou.ict");
    std::remove(first->c_str());
    EXPECT_EQ(FindNoCase(env.Path("res/pou.ICT")), other);
    std::remove(other.c_str());
    EXPECT_FALSE(FindNoCase(env.Path("res/pou.ICT")));
}

// For a path missing as it is spelt, the look-up that skips that spelling
// answers as the full one does, inside a listing scope and outside one.
TEST(Paths, FindOtherSpellingAnswersAsFindNoCaseForAMissingSpelling) {
    plat::testsupport::TestEnv env;
    env.WriteFile("Res/Main.stf", "x");
    env.WriteFile("Res/Sub/Deep.ict", "x");
    const char* asked[] = {"Res/MAIN.STF", "res/main.stf",  "RES/Sub/deep.ICT",
                           "Res/none.stf", "None/Main.stf", "Res/Sub/none/Deep.ict",
                           "res\\Sub\\DEEP.ict", "Res//MAIN.STF", "RES/Sub/"};
    for (const bool scoped : {false, true}) {
        std::optional<ListingScope> scope;
        if (scoped) scope.emplace();
        for (const char* path : asked) {
            SCOPED_TRACE(std::string(path) + (scoped ? " in a scope" : ""));
            const std::optional<std::string> full = FindNoCase(env.Path(path));
            EXPECT_EQ(FindOtherSpelling(env.Path(path)), full);
            EXPECT_EQ(FindOtherSpelling(env.Path(path)), full);  // answered again alike
        }
        // A name created and noted since the folder was listed is found,
        // one removed since is not.
        env.WriteFile("Res/Later.ict", "x");
        NoteCreated(env.Path("Res/Later.ict"));
        EXPECT_EQ(FindOtherSpelling(env.Path("res/LATER.ict")), env.Path("Res/Later.ict"));
        std::remove(env.Path("Res/Later.ict").c_str());
        EXPECT_FALSE(FindOtherSpelling(env.Path("res/LATER.ict")));
    }
}

// A name becomes a path component only when it names a child of the folder.
TEST(Paths, JoinNameRefusesEveryNameThatLeavesTheFolder) {
    struct Case {
        std::string name;
        NameFault fault;
    } cases[] = {
        {"Config1", NameFault::None},
        {"My Resource", NameFault::None},
        {"..Config", NameFault::None},
        {"a.b", NameFault::None},
        {"Prog\xC3\xA9", NameFault::None},
        {"", NameFault::Empty},
        {"   ", NameFault::Empty},
        {".", NameFault::DotName},
        {"..", NameFault::DotName},
        {"...", NameFault::DotName},
        {". .", NameFault::DotName},
        {"../../victim", NameFault::Separator},
        {"..\\..\\victim", NameFault::Separator},
        {"a/b", NameFault::Separator},
        {"/etc", NameFault::Separator},
        {"\\\\server\\share", NameFault::Separator},
        {"C:", NameFault::Absolute},
        {"c:victim", NameFault::Absolute},
        {"C:\\victim", NameFault::Separator},
        {"a\tb", NameFault::ControlChar},
        {"a\nb", NameFault::ControlChar},
        {std::string("a\0b", 3), NameFault::ControlChar},
        {"a\x7F", NameFault::ControlChar},
        {"*", NameFault::Wildcard},
        {"Main?", NameFault::Wildcard},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckName(c.name), c.fault) << '"' << c.name << '"';
        const auto joined = JoinName("/prj", c.name);
        if (c.fault == NameFault::None) {
            ASSERT_TRUE(joined) << c.name;
            EXPECT_EQ(*joined, "/prj/" + c.name);
        } else {
            EXPECT_FALSE(joined) << '"' << c.name << '"';
        }
    }
}

TEST(Paths, JoinNameAddsTheSuffixAfterTheCheck) {
    EXPECT_EQ(JoinName("/prj/", "Main", ".stf"), "/prj/Main.stf");
    EXPECT_EQ(JoinName("C:\\Prj\\", "Main", ".stf"), "C:\\Prj\\Main.stf");
    EXPECT_FALSE(JoinName("/prj", "", ".stf"));
    EXPECT_FALSE(JoinName("/prj", "..", ".stf"));
    EXPECT_FALSE(JoinName("/prj", "../x", ".stf"));
}

namespace paths_folder_scope_test {

// What the plain calls answer for a path: the result, and for a found file
// its inode and mode.
struct Seen {
    int stat = 0, lstat = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    bool opens = false;
    bool operator==(const Seen&) const = default;
};

// With `scoped`, through StatFile, LstatFile and OpenFile; else through
// the calls they stand for.
Seen Look(const std::string& path, bool scoped) {
    Seen seen;
    struct stat st{}, lst{};
    seen.stat = scoped ? StatFile(path, st) : ::stat(path.c_str(), &st);
    seen.lstat = scoped ? LstatFile(path, lst) : ::lstat(path.c_str(), &lst);
    seen.inode = seen.stat == 0 ? st.st_ino : 0;
    seen.mode = seen.lstat == 0 ? lst.st_mode : 0;
    const int fd = scoped ? OpenFile(path, O_RDONLY | O_CLOEXEC) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    seen.opens = fd >= 0;
    if (fd >= 0) ::close(fd);
    return seen;
}
Seen Plain(const std::string& path) { return Look(path, false); }
Seen Scoped(const std::string& path) { return Look(path, true); }

}  // namespace paths_folder_scope_test

// Through a folder scope every path is answered as the file system answers
// it spelt out, also for the changes made while the scope lives: files
// created, removed, replaced, links, sub-folders, other folders, and a
// scope whose folder does not exist.
TEST(Paths, AFolderScopeAnswersAsThePathsThemselves) {
    using namespace paths_folder_scope_test;
    plat::testsupport::TestEnv env;
    env.WriteFile("Res/a.stf", "a");
    env.WriteFile("Res/b.stf", "b");
    env.WriteFile("Res/sub/c.stf", "c");
    env.WriteFile("Other/d.stf", "d");
    const std::string res = env.Path("Res");
    ASSERT_EQ(::symlink("a.stf", (res + "/link").c_str()), 0);
    ASSERT_EQ(::symlink("none", (res + "/dangling").c_str()), 0);
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"Res/a.stf", [&] { std::remove(env.Path("Res/a.stf").c_str()); }},
        {"Res/b.stf",
         [&] {
             env.WriteFile("Res/new", "B");
             std::rename(env.Path("Res/new").c_str(), env.Path("Res/b.stf").c_str());
         }},
        {"Res/created.stf", [&] { env.WriteFile("Res/created.stf", "x"); }},
        {"Res/link", [] {}},
        {"Res/dangling", [] {}},
        {"Res/missing", [] {}},
        {"Res/sub", [] {}},
        {"Res/sub/c.stf", [&] { std::remove(env.Path("Res/sub/c.stf").c_str()); }},
        {"Res/A.STF", [] {}},
        {"Other/d.stf", [&] { std::remove(env.Path("Other/d.stf").c_str()); }},
        {"None/e.stf", [] {}},
    };
    {
        const FolderScope scope(res + "/");
        const FolderScope missing(env.Path("None"));
        for (const auto& c : cases) EXPECT_EQ(Scoped(env.Path(c.name)), Plain(env.Path(c.name))) << c.name;
        for (const auto& c : cases) c.change();
        for (const auto& c : cases) EXPECT_EQ(Scoped(env.Path(c.name)), Plain(env.Path(c.name))) << c.name;
        // An inner scope covers its folder, the outer one still its own.
        const FolderScope other(env.Path("Other"));
        env.WriteFile("Other/d.stf", "d");
        for (const char* name : {"Other/d.stf", "Res/b.stf", "Res/a.stf"})
            EXPECT_EQ(Scoped(env.Path(name)), Plain(env.Path(name))) << name;
    }
    EXPECT_EQ(Scoped(env.Path("Res/b.stf")), Plain(env.Path("Res/b.stf")));
}

// The file clock answers the kernel's time, which stamps files: never a
// time later than that of a file written after it was asked, and not long
// before that of one written before; a shift moves it while it lives.
TEST(Paths, TheFileClockFollowsTheTimesFilesAreStampedWith) {
    plat::testsupport::TestEnv env;
    const auto changed = [&](const char* name) {
        env.WriteFile(name, "x");
        struct stat st{};
        EXPECT_EQ(::stat(env.Path(name).c_str(), &st), 0);
        return int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    };
    constexpr int64_t kTick = 20'000'000;  // the coarsest a kernel stamps with
    const int64_t before = changed("before");
    const int64_t now = FileClockNowNs();
    const int64_t after = changed("after");
    EXPECT_LE(now, after + kTick);
    EXPECT_GE(now, before - 2 * kTick - 100'000'000);  // a reading reused for some milliseconds
    {
        const FileClockShift shift(3'000'000'000);
        EXPECT_GE(FileClockNowNs(), now + 3'000'000'000 - kTick);
    }
    EXPECT_LE(FileClockNowNs(), changed("later") + kTick);
}

// A name looked up in the folder a scope opened is answered as the path
// folder/name: also a link, a sub-folder and a file removed since the scope
// opened; a name that is not one of a file directly in the folder is
// refused, for the caller to look up its path itself, as is every name of
// a scope whose folder could not be opened.
TEST(Paths, AFolderScopeStatsANameAsItsPathOrRefusesIt) {
    plat::testsupport::TestEnv env;
    env.WriteFile("Res/a.stf", "a");
    env.WriteFile("Res/gone.stf", "g");
    env.WriteFile("Res/sub/c.stf", "c");
    env.WriteFile("c.stf", "outside");
    const std::string res = env.Path("Res");
    ASSERT_EQ(::symlink("a.stf", (res + "/link").c_str()), 0);
    const FolderScope scope(res);
    const FolderScope none(env.Path("None"));
    std::remove(env.Path("Res/gone.stf").c_str());
    const struct {
        const FolderScope& scope;
        std::string name;
        int refused;  // the errno of a refusal, 0 for a name answered as its path
    } cases[] = {
        {scope, "a.stf", 0},
        {scope, "link", 0},
        {scope, "sub", 0},
        {scope, "gone.stf", 0},
        {scope, "A.STF", 0},
        {scope, "sub/c.stf", EINVAL},
        {scope, "sub\\c.stf", EINVAL},
        {scope, "../c.stf", EINVAL},
        {scope, "..", EINVAL},
        {scope, ".", EINVAL},
        {scope, "", EINVAL},
        {scope, std::string("a.stf\0x", 7), EINVAL},
        {scope, std::string(300, 'n'), EINVAL},
        {none, "a.stf", EBADF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat st{}, plain{};
        errno = 0;
        const int got = c.scope.StatName(c.name, st);
        if (c.refused) {
            EXPECT_EQ(got, -1);
            EXPECT_EQ(errno, c.refused);
            continue;
        }
        const int expected = ::stat((res + "/" + c.name).c_str(), &plain);
        const int expectedErrno = errno;
        EXPECT_EQ(got, expected);
        if (got == 0) EXPECT_EQ(st.st_ino, plain.st_ino);
        else EXPECT_EQ(expectedErrno, ENOENT);
    }
}
