/*
 * Exercises the profile functions on real ini files and judges them by return values and by the
 * exact bytes left on disk. Each test makes its own TestEnv, writes or names a file there and
 * passes that path to every call, so nothing carries over between tests. Within a test the steps
 * build on each other: a later expectation describes the file as the earlier writes and deletes
 * left it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/testsupport/ChildProcesses.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/text/Text.h"

using namespace plat::profile;
using plat::testsupport::TestEnv;

TEST(Profile, ReadsCaseBlindFirstMatchBothLineEndings) {
    TestEnv env;
    // Lines up to the second header's end in CR LF and the rest in LF alone. Pyx carries a blank
    // before its line end and appears twice, and so does the section, in two spellings.
    std::string ini = env.WriteFile("t.ini",
                                    "; comment\r\n[KV377]\r\nPyx = C:\\Velmora \r\nPYX=second\r\n"
                                    "Empty=\r\n[kv377]\r\nPyxBin=ignored\n[Settings]\nVelmora5=1\n");
    // The first of the two keys wins, without its trailing blank.
    EXPECT_EQ(GetString(ini, "kv377", "pyx", "d"), "C:\\Velmora");
    // A key that is present but empty gives "", not the default.
    EXPECT_EQ(GetString(ini, "KV377", "Empty", "d"), "");
    EXPECT_EQ(GetString(ini, "KV377", "PyxBin", "d"), "d");  // only the first section counts
    EXPECT_EQ(GetString(ini, "SETTINGS", "velmora5", "d"), "1");
    EXPECT_EQ(GetString(ini, "Settings", "Missing", "dflt"), "dflt");
    EXPECT_EQ(GetString(env.Path("none.ini"), "Settings", "Velmora5", "dflt"), "dflt");
    EXPECT_EQ(GetInt(ini, "Settings", "Velmora5", 7), 1);
    // "C:\Velmora" is no number, so GetInt falls back to 7.
    EXPECT_EQ(GetInt(ini, "KV377", "Pyx", 7), 7);
    EXPECT_FALSE(Find(ini, "KV377", "Nope"));
    // Headers are listed in file order, as spelled, repeats included.
    EXPECT_EQ(SectionNames(ini), (std::vector<std::string>{"KV377", "kv377", "Settings"}));
}

TEST(Profile, WritingKeepsEveryOtherLine) {
    TestEnv env;
    const std::string original =
        "; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n; trailing comment\r\n";
    std::string ini = env.WriteFile("w.ini", original);
    // Matching ignores case, and the line keeps the spelling it had: x=1 becomes x=10, not X=10.
    ASSERT_TRUE(WriteString(ini, "a", "X", "10"));
    // A new key goes after the section's last entry, ahead of the blank line that parts it from
    // [B].
    ASSERT_TRUE(WriteString(ini, "A", "z", "3"));
    ASSERT_TRUE(WriteString(ini, "C", "k", "v"));
    EXPECT_EQ(TestEnv::ReadFile(ini),
              "; keep me\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n; trailing comment\r\n"
              "[C]\r\nk=v\r\n");
    ASSERT_TRUE(DeleteKey(ini, "A", "z"));
    // An empty key deletes the whole section: its header, y=2 and the comment up to the next
    // header. The blank line above [B] belongs to [A] and stays.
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

TEST(Profile, WritersInTwoProcessesLoseNothing) {
    TestEnv env;
    const std::string ini = env.Path("shared.ini");
    constexpr int kWrites = 200;
    const int failed = plat::testsupport::RunInChildren(2, [&](int child) {
        bool ok = true;
        // WriteString stands left of && so that it still runs after an earlier failure; one false
        // makes the child count as failed.
        for (int i = 0; i < kWrites; ++i)
            ok = WriteString(ini, "S", "k" + std::to_string(child) + "_" + std::to_string(i), std::to_string(i)) && ok;
        return ok;
    });
    EXPECT_EQ(failed, 0);
    // The children use different keys, so 2 * 200 = 400 entries must remain; an update overwritten
    // by the other process would leave fewer.
    EXPECT_EQ(SectionEntries(ini, "S").size(), 2u * kWrites);
    // A sample is enough once the count is right: i = 0, 37, 74, 111, 148 and 185 for each child.
    for (int child = 0; child < 2; ++child)
        for (int i = 0; i < kWrites; i += 37)
            EXPECT_EQ(GetString(ini, "S", "k" + std::to_string(child) + "_" + std::to_string(i)), std::to_string(i));
}

// Entries that would not read back as written are refused and leave the
// file as it was.
TEST(Profile, EntriesThatWouldNotReadBackAreRefused) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each row would change meaning on the way back: a line break starts a new line, "]" ends the
    // header early, a=b with value v would split at the first "=" into a and b=v, and a key
    // starting with ";", "#" or "[" would look like a comment or a header.
    const Case cases[] = {
        {"S", "k", "one\r\n[Other]\r\nx=1"},
        {"S", "k", "cr\ronly"},
        {"S", "k", "lf\nonly"},
        {"S", "k\nx", "v"},
        {"S\n", "k", "v"},
        {"a]b", "k", "v"},
        {"S", "a=b", "v"},
        {"S", ";k", "v"},
        {"S", "  #k", "v"},
        {"S", "[k", "v"},
        {"S", " ", "v"},
    };
    TestEnv env;
    const std::string ini = env.WriteFile("r.ini", "[S]\r\nkeep=1\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "|" + c.key + "|" + c.value);
        EXPECT_FALSE(WriteString(ini, c.section, c.key, c.value));
        EXPECT_EQ(TestEnv::ReadFile(ini), "[S]\r\nkeep=1\r\n");
    }
    // What is allowed keeps its characters.
    ASSERT_TRUE(WriteString(ini, "S", "k;#[]", "a=b ;c [d] #e"));
    // These characters matter only in certain places: inside a key ";#[]" is plain text, and the
    // value may hold "=" because the first one on the line has already split it.
    EXPECT_EQ(GetString(ini, "s", "K;#[]"), "a=b ;c [d] #e");
}

TEST(Profile, DeletingFromAMissingFileFails) {
    TestEnv env;
    EXPECT_FALSE(DeleteKey(env.Path("none.ini"), "S", "k"));
    EXPECT_FALSE(plat::paths::Exists(env.Path("none.ini")));
}

TEST(Profile, DeletingSectionsTakesTheirLinesAndKeepsTheRest) {
    TestEnv env;
    const std::string ini = env.Path("s.ini");
    {
        // Binary mode keeps the line ends as given. The inner scope closes the stream, so the text
        // is on disk before DeleteSections reads it.
        std::ofstream out(ini, std::ios::binary);
        out << "; head\r\n[Keep]\r\na=1\r\n[Go]\r\nb=2\r\n; note of Go\r\n[go\\Sub]\r\nc=3\r\n"
               "[Keep\\Too]\r\nd=4\r\n[GO]\r\ne=5";
    }
    // The test is a plain prefix, so Go, go\Sub and GO all match. The last of them has no line end
    // after e=5.
    EXPECT_TRUE(DeleteSections(ini, [](const std::string& name) { return plat::text::StartsWithNoCase(name, "go"); }));
    std::ifstream in(ini, std::ios::binary);
    const std::string left((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(left, "; head\r\n[Keep]\r\na=1\r\n[Keep\\Too]\r\nd=4\r\n");
    // Nothing matched: true, the file as it was.
    EXPECT_TRUE(DeleteSections(ini, [](const std::string&) { return false; }));
    EXPECT_EQ(GetString(ini, "keep\\too", "d"), "4");
    // A missing file is a failure, unlike a file in which nothing matches.
    EXPECT_FALSE(DeleteSections(env.Path("none.ini"), [](const std::string&) { return true; }));
    EXPECT_FALSE(plat::paths::Exists(env.Path("none.ini")));
}
