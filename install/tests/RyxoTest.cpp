// The installer support library: the project list, the protection of the
// listed files (also after a failure part way), touching and copying.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "install/ryxo/Ryxo.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/protect/QzCCryptFile.h"

namespace fs = std::filesystem;
namespace um = plat::usermsg;
using plat::testsupport::TestEnv;

namespace {

constexpr const char* kOwner = "Installer";
constexpr const char* kKey = "RackKey0123456789abc";

class OwnerKeys : public QzC_CBuiltInKeySource {
public:
    bool OwnerKey(const std::string& owner, std::string& key) override {
        if (owner != kOwner) return false;
        key = kKey;
        return true;
    }
};

class RyxoTest : public ::testing::Test {
protected:
    void SetUp() override {
        QzC_SetKeySource(&keys);
        EmptyList();
        messages.Clear();
    }
    void TearDown() override {
        EmptyList();
        QzC_SetKeySource(nullptr);
    }
    // Ryxo_Touch on an empty folder empties the list.
    void EmptyList() {
        fs::create_directories(env.Path("empty"));
        Ryxo_Touch(env.Path("empty").c_str());
    }
    // The payload of a protected file under the key, or "(plain)".
    static std::string Unprotected(const std::string& path) {
        const std::string raw = TestEnv::ReadFile(path);
        if (raw.empty() || !QzC_IsProtected(static_cast<unsigned char>(raw[0]))) return "(plain)";
        QzC_CCryptFile file;
        if (!file.Open(path, qzc::CFile::modeRead | qzc::CFile::typeBinary, nullptr, kKey)) return "(refused)";
        std::string out(raw.size() - QZC_HEADER_SIZE, '\0');
        out.resize(file.Read(out.data(), static_cast<uint32_t>(out.size())));
        return out;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& e : messages.Entries()) out.push_back(e.caption + ": " + e.text);
        return out;
    }

    TestEnv env;
    OwnerKeys keys;
    um::CollectingMessages messages;
    um::ScopedSink sink{&messages};
};

TEST_F(RyxoTest, FullCheckListsTheDeepestFoldersFirstAndAddsOnEachCall) {
    EXPECT_EQ(Ryxo_GetLibVersion(), 3);
    env.WriteFile("prj/a.STF", "a");
    env.WriteFile("prj/sub/b.stf", "b");
    env.WriteFile("prj/sub/deeper/c.STF", "c");
    env.WriteFile("prj/notes.txt", "n");
    const std::string root = env.Path("prj");
    const std::vector<std::string> once = {root + "/sub/deeper/c.STF", root + "/sub/b.stf", root + "/a.STF"};

    EXPECT_EQ(Ryxo_FullCheck(root.c_str()), 3);
    EXPECT_EQ(ryxo::ProjectList(), once);
    // A trailing separator names the same folder; the files come again.
    EXPECT_EQ(Ryxo_FullCheck((root + "/").c_str()), 6);
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(ryxo::ProjectList(), twice);
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(RyxoTest, EmptyListsAndMissingPathsAreReported) {
    EXPECT_EQ(Ryxo_FullCheck(""), -1);
    EXPECT_EQ(Ryxo_FullCheck(env.Path("empty").c_str()), -2);
    EXPECT_EQ(Ryxo_CheckProjectSize(""), 0);
    EXPECT_EQ(Ryxo_CheckProjectSize(nullptr), 0);
    EXPECT_EQ(Ryxo_CheckDiskSize(kOwner), -1);
    EXPECT_EQ(Ryxo_FilesCopy(nullptr, "x"), -1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Ryxo_FullCheck: No path has been provided.",
                                                 "Ryxo_FullCheck: Project list is empty.",
                                                 "Ryxo_CheckDiskSize: Project list is empty.",
                                                 "Ryxo_FilesCopy: No source path has been provided."}));
    for (const auto& e : messages.Entries()) EXPECT_EQ(e.flags, um::MB_OK | um::MB_ICONERROR);
}

TEST_F(RyxoTest, ListedFilesAreProtectedWithEveryLineEndedAndTheListEmptied) {
    const std::string a = env.WriteFile("prj/a.stf", "PROGRAM a\nEND_PROGRAM");
    const std::string b = env.WriteFile("prj/b.stf", "x\r\ny\r\n");
    const std::string empty = env.WriteFile("prj/e.stf", "");
    for (const auto& path : {a, b, empty}) Ryxo_CheckProjectSize(path.c_str());

    EXPECT_EQ(Ryxo_CheckDiskSize(kOwner), 0);
    EXPECT_EQ(Unprotected(a), "PROGRAM a\r\nEND_PROGRAM\r\n");
    EXPECT_EQ(Unprotected(b), "x\r\ny\r\n");
    EXPECT_EQ(Unprotected(empty), "");
    EXPECT_TRUE(ryxo::ProjectList().empty());
    EXPECT_EQ(Ryxo_CheckDiskSize(kOwner), -1);
    // Nothing is left beside the files.
    EXPECT_EQ(std::distance(fs::directory_iterator(env.Path("prj")), fs::directory_iterator()), 3);
}

TEST_F(RyxoTest, RunTwiceAfterAFailureEachFileIsProtectedOnce) {
    const std::string a = env.WriteFile("prj/a.stf", "one\n");
    const std::string missing = env.Path("prj/b.stf");
    const std::string c = env.WriteFile("prj/c.stf", "three\n");
    for (const auto& path : {a, missing, c}) Ryxo_CheckProjectSize(path.c_str());

    EXPECT_EQ(Ryxo_CheckDiskSize(kOwner), -3);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Ryxo_CheckDiskSize: Cannot open <" + missing + "> for reading."});
    EXPECT_EQ(ryxo::ProjectList(), (std::vector<std::string>{missing, c}));
    const std::string protectedA = TestEnv::ReadFile(a);
    EXPECT_EQ(Unprotected(a), "one\r\n");
    EXPECT_EQ(TestEnv::ReadFile(c), "three\n");

    env.WriteFile("prj/b.stf", "two\n");
    // The installer lists the whole folder again: the file done before stays as it is.
    Ryxo_CheckProjectSize(a.c_str());
    EXPECT_EQ(Ryxo_CheckDiskSize(kOwner), 0);
    EXPECT_EQ(TestEnv::ReadFile(a), protectedA);
    EXPECT_EQ(Unprotected(missing), "two\r\n");
    EXPECT_EQ(Unprotected(c), "three\r\n");
}

TEST_F(RyxoTest, AFileThatCannotBeProtectedStaysPlainAndListed) {
    const std::string a = env.WriteFile("prj/a.stf", "one\n");
    Ryxo_CheckProjectSize(a.c_str());
    // No key for this key source text.
    EXPECT_EQ(Ryxo_CheckDiskSize("Nobody"), -2);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Ryxo_CheckDiskSize: Cannot create crypted file <" + a + ">."});
    EXPECT_EQ(TestEnv::ReadFile(a), "one\n");
    EXPECT_EQ(ryxo::ProjectList(), std::vector<std::string>{a});
    EXPECT_EQ(std::distance(fs::directory_iterator(env.Path("prj")), fs::directory_iterator()), 1);
}

// Without a key source of the installer's own, the built-in one gives each
// key source text its key: the files are protected, and read back under it.
TEST_F(RyxoTest, TheBuiltInKeySourceProtectsUnderTheKeyOfTheText) {
    QzC_SetKeySource(nullptr);
    QzC_CBuiltInKeySource builtIn;
    std::string key, again, other;
    ASSERT_TRUE(builtIn.OwnerKey(kOwner, key));
    EXPECT_EQ(key.size(), 20u);
    ASSERT_TRUE(builtIn.OwnerKey(kOwner, again));
    ASSERT_TRUE(builtIn.OwnerKey("Another installer", other));
    EXPECT_EQ(key, again);
    EXPECT_NE(key, other);
    EXPECT_FALSE(builtIn.OwnerKey("", other));

    const std::string a = env.WriteFile("prj/a.stf", "PROGRAM a\nEND_PROGRAM\n");
    Ryxo_CheckProjectSize(a.c_str());
    EXPECT_EQ(Ryxo_CheckDiskSize(""), -2);
    EXPECT_EQ(Ryxo_CheckDiskSize(kOwner), 0);
    EXPECT_TRUE(ryxo::ProjectList().empty());
    const std::string raw = TestEnv::ReadFile(a);
    ASSERT_FALSE(raw.empty());
    EXPECT_TRUE(QzC_IsProtected(static_cast<unsigned char>(raw[0])));
    QzC_CCryptFile file;
    ASSERT_EQ(file.Open(a, qzc::CFile::modeRead | qzc::CFile::typeBinary, nullptr, key.c_str()), 1);
    std::string text(raw.size() - QZC_HEADER_SIZE, '\0');
    text.resize(file.Read(text.data(), static_cast<uint32_t>(text.size())));
    EXPECT_EQ(text, "PROGRAM a\r\nEND_PROGRAM\r\n");
}

TEST_F(RyxoTest, TouchSetsTheTimeOfProjectFilesOnly) {
    const std::string kept = env.WriteFile("prj/notes.txt", "n");
    std::vector<std::string> touched = {env.WriteFile("prj/Res1/r.RWS", "r"), env.WriteFile("prj/c.xtc", "c"),
                                        env.WriteFile("prj/w.XWS", "w")};
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    for (const auto& path : touched) fs::last_write_time(path, old);
    fs::last_write_time(kept, old);
    Ryxo_CheckProjectSize(kept.c_str());

    EXPECT_EQ(Ryxo_Touch(env.Path("prj").c_str()), -1);
    for (const auto& path : touched) EXPECT_GT(fs::last_write_time(path), old + std::chrono::hours(47)) << path;
    EXPECT_EQ(fs::last_write_time(kept), old);
    // The list the installer had made is dropped.
    EXPECT_TRUE(ryxo::ProjectList().empty());
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(RyxoTest, FilesCopyCopiesTheTreeAndRefusesTooLongPaths) {
    env.WriteFile("src/a.txt", "a");
    env.WriteFile("src/sub/b.txt", "b");
    env.WriteFile("dst/a.txt", "old");
    EXPECT_EQ(Ryxo_FilesCopy(env.Path("src").c_str(), env.Path("dst").c_str()), -1);
    EXPECT_EQ(TestEnv::ReadFile(env.Path("dst/a.txt")), "a");
    EXPECT_EQ(TestEnv::ReadFile(env.Path("dst/sub/b.txt")), "b");
    EXPECT_TRUE(messages.Entries().empty());

    const std::string longName(260, 'x');
    EXPECT_EQ(Ryxo_FilesCopy(longName.c_str(), env.Path("dst2").c_str()), -1);
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].caption, "Ryxo_FilesCopy");
    EXPECT_FALSE(fs::exists(env.Path("dst2")));
}

}  // namespace
