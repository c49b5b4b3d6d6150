/*
 * Exercises the folder helpers on real files: Cdir copies files, answering 1 for success and 0 for
 * failure, and makes, enters and erases folders, while two functions find and load the language
 * module for the user's language. Each test works in a TestEnv of its own. For the language, a
 * registry value leads to Tamberl.ini, that file names the binaries and users folders, and the
 * user's ini there holds UILanguage, from which the module path is built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "projectmodel/Zam_CFolderUtil.h"
#include "platform/registry/Registry.h"
#include "platform/testsupport/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using plat::testsupport::TestEnv;

TEST(FolderUtil, CopiesFilesOfEverySizeExactly) {
    TestEnv env;
    Cdir dir;
    // Covers no data at all, a single byte, round block sizes, and 5000 bytes, which is 4096 plus
    // a rest of 904.
    for (size_t size : {size_t{0}, size_t{1}, size_t{2048}, size_t{4096}, size_t{5000}}) {
        std::string content(size, '\0');
        // 7 is odd, so the pattern runs through all 256 byte values. The first zero byte comes at
        // index 219 (219 * 7 + 3 = 1536), so a copy that stops at a zero or treats the data as
        // text shows up from size 2048 on.
        for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 7 + 3);
        const std::string source = env.WriteFile("src" + std::to_string(size) + ".bin", content);
        const std::string target = env.Path("dst" + std::to_string(size) + ".bin");
        EXPECT_EQ(dir.copyfile(source, target), 1) << size;
        EXPECT_EQ(TestEnv::ReadFile(target), content) << size;
    }
}

TEST(FolderUtil, CopyFailuresAreReported) {
    TestEnv env;
    Cdir dir;
    const std::string source = env.WriteFile("a.txt", "data");
    EXPECT_EQ(dir.copyfile(env.Path("missing.txt"), env.Path("b.txt")), 0);
    // A missing source must not leave an empty target behind.
    EXPECT_FALSE(fs::exists(env.Path("b.txt")));
    EXPECT_EQ(dir.copyfile(source, env.Path("no/such/folder/b.txt")), 0);
    fs::create_directory(env.Path("adir"));
    EXPECT_EQ(dir.copyfile(source, env.Path("adir")), 0);  // a folder is no file
    EXPECT_TRUE(fs::is_directory(env.Path("adir")));
}

TEST(FolderUtil, CopyIntoReadOnlyFolderFails) {
    TestEnv env;
    Cdir dir;
    const std::string source = env.WriteFile("a.txt", "data");
    // A target whose folder is a file fails for every user.
    EXPECT_EQ(dir.copyfile(source, source + "/b.txt"), 0);
    // A target that takes no data fails on the write and is left alone (not a plain file).
    if (fs::exists("/dev/full")) {
        // The device can be opened but refuses every write for lack of space, so the error appears
        // only when data is written out. A copy that checks just the opening would answer 1.
        EXPECT_EQ(dir.copyfile(source, "/dev/full"), 0);
    }
    // A target folder that may not be written keeps the copy out.
    if (::geteuid() == 0) return;  // the superuser writes into read-only folders
    const std::string locked = env.Path("locked");
    fs::create_directory(locked);
    ::chmod(locked.c_str(), 0555);
    // Mode 0555 lets the folder be entered but no file be created in it.
    EXPECT_EQ(dir.copyfile(source, locked + "/b.txt"), 0);
    ::chmod(locked.c_str(), 0755);
    EXPECT_FALSE(fs::exists(locked + "/b.txt"));
}

TEST(FolderUtil, MakesChangesToAndErasesFolders) {
    TestEnv env;
    Cdir dir;
    const std::string folder = env.Path("made");
    dir.Make_Dir(folder);
    ASSERT_TRUE(fs::is_directory(folder));

    // The current folder belongs to the whole process, so it is saved and put back before the
    // folder is erased.
    const fs::path before = fs::current_path();
    dir.Change_Dir(folder);
    // current_path gives a path with links resolved, so the expected one is resolved too.
    EXPECT_EQ(fs::current_path(), fs::canonical(folder));
    fs::current_path(before);

    // Only an empty folder goes.
    env.WriteFile("made/file.txt", "x");
    dir.Erase_Dir(folder);
    EXPECT_TRUE(fs::is_directory(folder));
    fs::remove(folder + "/file.txt");
    dir.Erase_Dir(env.Path("made"));
    EXPECT_FALSE(fs::exists(folder));
}

TEST(FolderUtil, LanguageModulePaths) {
    TestEnv env;
    // English (the default) has no language module of its own.
    EXPECT_EQ(GetLanguageResourceDllPath("Zamdata"), "");
    EXPECT_EQ(LoadLanguageResourceDll("Zamdata"), nullptr);
}

TEST(FolderUtil, LanguageModuleOfTheUserLanguage) {
    TestEnv env;
    fs::create_directories(env.Path("module"));
    fs::create_directories(env.Path("users"));
    env.Set("VELMORA_MODULE_DIR", env.Path("module"));
    env.Set("VELMORA_MODULE_PATH", env.Path("nomodules"));
    ASSERT_TRUE(plat::registry::WriteString(plat::registry::Hive::LocalMachine,
                                            "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.2", "VelmoraAppDta",
                                            env.Path("app")));
    // PyxBin ends in a slash and PyxUser does not; the expected paths have a single separator
    // after "bin".
    env.WriteFile("app/Bin/Tamberl.ini", "[KV377]\nPyxBin=" + env.Path("bin") + "/\nPyxUser=" + env.Path("users") + "\n");
    // Languages 7, 4 and 25 have a folder and a three-letter suffix of their own. 1031 is 1024 + 7
    // but is not reduced to 7, so it yields no path.
    const struct {
        const char* language;
        const char* path;
    } cases[] = {{"7", "bin/Lang/German/libZamdataDEU.so"},
                 {"4", "bin/Lang/Chinese Simplified/libZamdataCHS.so"},
                 {"25", "bin/Lang/Russian/libZamdataRUS.so"},
                 {"9", ""},
                 {"1031", ""}};
    for (const auto& c : cases) {
        env.WriteFile("users/tester.ini", std::string("[Workspace]\nUILanguage=") + c.language + "\n");
        // An empty expectation stays empty and does not become a path below the environment's
        // folder.
        EXPECT_EQ(GetLanguageResourceDllPath("Zamdata"), *c.path ? env.Path(c.path) : "") << c.language;
    }
    // A module that is not there leaves the library with its own texts.
    env.WriteFile("users/tester.ini", "[Workspace]\nUILanguage=7\n");
    // A path is built for language 7, but no file lies there, so loading gives null.
    EXPECT_EQ(LoadLanguageResourceDll("Zamdata"), nullptr);
}

}  // namespace
