// The pre-install tool: the shared folders it records in the machine's
// registry, and its failure code when it could not record them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "install/preinstall/Yonpath.h"
#include "platform/registry/Registry.h"
#include "platform/testsupport/TestEnv.h"

namespace fs = std::filesystem;
namespace reg = plat::registry;

namespace {

class YonpathTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.Set("VELMORA_REGISTRY_ROOT", env.Path("Registry"));
        env.Set("VELMORA_COMMON_APPDATA", env.Path("AppData"));
        env.Set("VELMORA_COMMON_DOCUMENTS", env.Path("Documents"));
        env.Set("Public", std::nullopt);
    }
    static std::optional<std::string> Value(const char* name) {
        return reg::ReadString(reg::Hive::LocalMachine, yonpath::kKey, name);
    }
    // The program's exit code.
    static int RunProgram() {
        const int status = std::system("\"" YONPATH_PROGRAM "\" 2>/dev/null");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    plat::testsupport::TestEnv env;
};

TEST_F(YonpathTest, RecordsTheShellFoldersAndCreatesThem) {
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(Value(yonpath::kAppPathValue), env.Path("AppData"));
    EXPECT_EQ(Value(yonpath::kDocPathValue), env.Path("Documents"));
    EXPECT_TRUE(fs::is_directory(env.Path("AppData")));
    EXPECT_TRUE(fs::is_directory(env.Path("Documents")));
}

TEST_F(YonpathTest, ThePublicFolderGivesTheApplicationDataFolder) {
    fs::create_directories(env.Path("Users/Public"));
    env.Set("Public", env.Path("Users/Public"));
    std::string why;
    EXPECT_EQ(yonpath::RecordSharedFolders(why), yonpath::kWritten) << why;
    EXPECT_EQ(Value(yonpath::kAppPathValue), env.Path("Users/Public/Application Data"));
    EXPECT_TRUE(fs::is_directory(env.Path("Users/Public/Application Data")));
    // A folder that cannot be made leaves both values unwritten.
    reg::DeleteKeyTree(reg::Hive::LocalMachine, yonpath::kKey);
    env.Set("Public", env.WriteFile("NotAFolder", "x"));
    EXPECT_EQ(yonpath::RecordSharedFolders(why), yonpath::kNoAppFolder);
    EXPECT_FALSE(Value(yonpath::kAppPathValue));
    EXPECT_FALSE(Value(yonpath::kDocPathValue));
}

TEST_F(YonpathTest, AStoreThatCannotBeMadeEndsWithAFailureCode) {
    // The store's folder would lie below a file: no one can create it.
    env.Set("VELMORA_REGISTRY_ROOT", env.WriteFile("file", "x") + "/Registry");
    EXPECT_EQ(RunProgram(), yonpath::kNoKey);
}

TEST_F(YonpathTest, WithoutRightsToTheMachineStoreEndsWithAFailureCode) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any store";
    // The store exists with its key, but the user may not change it.
    ASSERT_TRUE(reg::WriteString(reg::Hive::LocalMachine, yonpath::kKey, "Other", "kept"));
    ::chmod(reg::HiveFile(reg::Hive::LocalMachine).c_str(), 0444);
    ::chmod(env.Path("Registry").c_str(), 0555);
    const int code = RunProgram();
    ::chmod(env.Path("Registry").c_str(), 0755);
    EXPECT_NE(code, 0);
    EXPECT_FALSE(Value(yonpath::kAppPathValue));
}

}  // namespace
