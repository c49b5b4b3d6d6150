// The wizard's import results, project backup and upload file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/testsupport/TestEnv.h"
#include "tools/kwup/Kwup_Import.h"

namespace {

namespace fs = std::filesystem;

TEST(KwupImportTest, AFailureOfAnyCallWinsOverSuccess) {
    struct Case {
        std::vector<int32_t> calls;
        int32_t result;
        bool reselect;
    };
    // Read the calls from left to right. In {1, 2, 3} the 2 becomes the result and the 3 after it
    // only sets the reselect flag, giving 2 and true. In {2, 0} the first failure stays, so the
    // later 0 does not replace it. No calls at all count as success, 1.
    const Case cases[] = {
        {{}, 1, false},
        {{1}, 1, false},
        {{3}, 1, true},
        {{1, 3}, 1, true},
        {{0, 1}, 0, false},
        // A failed POU followed by one asking for reselection stays a failure.
        {{0, 3}, 0, true},
        {{1, 2, 3}, 2, true},
        {{1, 7}, 7, false},
        {{2, 0}, 2, false},
    };
    for (const Case& c : cases) {
        Kwup_CImportResult combined;
        for (const int32_t call : c.calls) combined.Add(call);
        EXPECT_EQ(combined.Result(), c.result) << ::testing::PrintToString(c.calls);
        EXPECT_EQ(combined.Succeeded(), c.result == 1);
        EXPECT_EQ(combined.Reselect(), c.reselect) << ::testing::PrintToString(c.calls);
    }
}

TEST(KwupImportTest, BackupNamesAreOneFreeFolderName) {
    plat::testsupport::TestEnv env;
    // Writing a file below it creates the folder Taken, which the "already exists" case needs.
    env.WriteFile("Taken/x", "");
    const std::string folder = env.Root();
    for (const char* bad : {"a/b", "a\\b", "..", ".", "C:x", "../Up", ""})
        EXPECT_NE(Kwup_CheckBackupName(folder, bad), "") << bad;
    EXPECT_EQ(Kwup_CheckBackupName(folder, ""), "Name cannot be empty.");
    EXPECT_EQ(Kwup_CheckBackupName(folder, "Taken"), "Project already exists.");
    EXPECT_EQ(Kwup_CheckBackupName(folder, "Sample.bak"), "");
}

TEST(KwupImportTest, ABackupIsWholeOrAbsent) {
    plat::testsupport::TestEnv env;
    env.WriteFile("projects/Sample/PrjLibrary.mdb", "db");
    env.WriteFile("projects/Sample/Config1/a.txt", "a");
    const std::string folder = env.Path("projects");
    std::string why;
    ASSERT_TRUE(Kwup_BackupProject(env.Path("projects/Sample"), folder, "Copy1", &why)) << why;
    EXPECT_EQ(env.ReadFile(env.Path("projects/Copy1/PrjLibrary.mdb")), "db");
    EXPECT_EQ(env.ReadFile(env.Path("projects/Copy1/Config1/a.txt")), "a");

    // A name with a separator is refused before anything is copied.
    EXPECT_FALSE(Kwup_BackupProject(env.Path("projects/Sample"), folder, "Sub/Copy2", &why));
    // The refusal must come before any folder is made, so not even the parent "Sub" may be there.
    EXPECT_FALSE(fs::exists(env.Path("projects/Sub")));

    // A copy that fails part-way leaves nothing under the name and says so.
    EXPECT_FALSE(Kwup_BackupProject(env.Path("projects/Missing"), folder, "Copy3", &why));
    EXPECT_NE(why, "");
    // Looks at the whole folder rather than just for "Copy3", so a partial copy left under some
    // other name would be found too.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_TRUE(entry.path().filename() == "Sample" || entry.path().filename() == "Copy1") << entry.path();
}

TEST(KwupImportTest, AnUploadIsWrittenUnderTheNamesLastComponentOnly) {
    struct Case {
        const char* name;
        const char* path;  // nullptr: refused
    };
    // Folders before the last component are dropped, but a ".." among them refuses the whole name,
    // even where the last part alone would do, as in the passwd row. ".pxf" is added only if the
    // extension is missing: "Res1" becomes "Res1.pxf", while "Res1.PXF" keeps its capitals.
    const Case cases[] = {
        {"\\Target\\Res1", "/p/Config1/Res1.pxf"},
        {"\\Target\\sub\\Res1", "/p/Config1/Res1.pxf"},
        {"Res1", "/p/Config1/Res1.pxf"},
        {"\\Target\\Res1.PXF", "/p/Config1/Res1.PXF"},
        {"\\Target\\..\\..\\etc\\passwd", nullptr},
        {"..\\Res1", nullptr},
        {"\\Target\\..", nullptr},
        {"\\Target\\", nullptr},
        {"/etc/passwd", nullptr},
        {"C:\\Windows\\x.PXF", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::string path;
        const bool taken = Kwup_LocalUploadPath("/p", "Config1", c.name, &path, nullptr);
        EXPECT_EQ(taken, c.path != nullptr) << c.name;
        // A refused name has no expected path to compare, and a wrong refusal has already been
        // reported above.
        if (c.path && taken) {
            EXPECT_EQ(path, c.path) << c.name;
        }
    }
    std::string path;
    // The configuration becomes a folder of the path as well, so ".." is refused there even though
    // the file name is a good one.
    EXPECT_FALSE(Kwup_LocalUploadPath("/p", "..", "\\T\\Res1", &path, nullptr));
}

}  // namespace
