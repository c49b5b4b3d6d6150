// The process-wide settings object of the database library.
#include <gtest/gtest.h>

#include "database/recordsets/base/Ruk_CInitFile.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"

namespace {

// Checks that the ini file search and the settings object are shared by all instances in the
// process. That state outlives a single test, so the fixture resets it before and after each one.
// The search is pointed at an empty bin folder, and a test makes it succeed by writing
// bin/Tamberl.ini there.
class InitFileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Ruk_CInitFile::ResetProcessState();
        // The search ends in the program's folder: make it an empty one.
        plat::paths::CreateDirectories(env_.Path("bin"));
        env_.Set("VELMORA_MODULE_DIR", env_.Path("bin"));
    }
    void TearDown() override { Ruk_CInitFile::ResetProcessState(); }

    plat::testsupport::TestEnv env_;
};

}  // namespace

TEST_F(InitFileFixture, MissingFileThenFoundOnceAndKept) {
    Ruk_CInitFile init;
    std::string text;
    EXPECT_EQ(init.Initialization(text), 0);
    EXPECT_EQ(text, "Ruk_CInitFile::Initialization(): \nUnable to find initialisation file(s)");
    EXPECT_FALSE(Ruk_CInitFile::IsInitialized());
    OPT_CVelmoraSettings* object = Ruk_CInitFile::GetSettings().Get();
    ASSERT_NE(object, nullptr);  // made by the first call

    const std::string ini = env_.WriteFile("bin/Tamberl.ini", "[Settings]\n");
    // The failed search was not remembered: the same instance searches again and now finds the
    // file, while the settings object made by the first call stays.
    EXPECT_EQ(init.Initialization(text), 1);
    EXPECT_EQ(text, ini);
    EXPECT_EQ(Ruk_CInitFile::GetSettings().Get(), object);
    // Later calls give the same path and the same object.
    Ruk_CInitFile other;
    EXPECT_EQ(other.Initialization(text), 1);
    EXPECT_EQ(text, ini);
    EXPECT_EQ(Ruk_CInitFile::GetSettings().Get(), object);
}

TEST_F(InitFileFixture, AHandedSettingsObjectIsTheOneUsed) {
    Ruk_SettingsHandle mine(new OPT_CVelmoraSettings());
    {
        Ruk_SettingsHandle empty;
        Ruk_CInitFile ignored(&empty);  // an empty handle changes nothing
        EXPECT_EQ(Ruk_CInitFile::GetSettings().Get(), nullptr);
    }
    Ruk_CInitFile init(&mine);
    EXPECT_EQ(Ruk_CInitFile::GetSettings().Get(), mine.Get());
    // One count is the local handle, the other the shared one, so the object outlives either of
    // them alone.
    EXPECT_EQ(mine.UseCount(), 2);
    env_.WriteFile("bin/Tamberl.ini", "");
    std::string text;
    EXPECT_EQ(init.Initialization(text), 1);
    EXPECT_EQ(Ruk_CInitFile::GetSettings().Get(), mine.Get());
}

TEST_F(InitFileFixture, FolderTextsComeFromTheSettingsObject) {
    std::string f[9];
    Ruk_CInitFile init;
    // A text left untouched would still read "stale", so the empty results prove that each one was
    // overwritten.
    for (auto& s : f) s = "stale";
    EXPECT_EQ(init.GetInfoInitFile(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]), 1);
    for (const auto& s : f) EXPECT_EQ(s, "");  // no settings object yet
    env_.WriteFile("bin/Tamberl.ini", "");
    std::string text;
    ASSERT_EQ(init.Initialization(text), 1);
    EXPECT_EQ(init.GetInfoInitFile(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]), 1);
    // Folder numbers in the order of the nine output texts. They are not in sequence: f[2] is
    // folder 19, f[3] is folder 12.
    const int kinds[] = {7, 10, 19, 12, 13, 14, 15, 16, 17};
    for (int i = 0; i < 9; ++i) {
        std::string expected;
        Ruk_CInitFile::GetSettings()->GetFolder(kinds[i], expected);
        EXPECT_EQ(f[i], expected) << kinds[i];
    }
}
