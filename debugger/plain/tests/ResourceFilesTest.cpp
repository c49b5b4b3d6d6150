/*
 * Exercises the saving, removing and detecting of a resource's build files on real files below the
 * folder that TestEnv provides. The fixture's helpers take bare file names and place them in the
 * one resource folder, and Save fills in the project, configuration and resource. Several tests
 * compare the complete set of names in the folder, so a leftover or an extra file fails them as
 * well as a missing one. GoogleTest builds a new fixture for each test, so the tests share no
 * files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "debugger/plain/Wib_PlainFunctions.h"
#include "platform/testsupport/TestEnv.h"

namespace resource_files_test {

namespace fs = std::filesystem;
using plat::testsupport::TestEnv;

// A project whose folders differ in case from the names the functions are
// given ("CONF1", "RES1"); the build names its files after the resource.
class ResourceFilesTest : public ::testing::Test {
protected:
    static constexpr const char* kFolder = "Proj/Conf1/Res1/";

    std::string Write(const std::string& name, const std::string& content = "data") {
        return env.WriteFile(kFolder + name, content);
    }
    std::string Path(const std::string& name) const { return env.Path(kFolder + name); }
    bool Has(const std::string& name) const { return fs::exists(Path(name)); }
    std::string Read(const std::string& name) const { return TestEnv::ReadFile(Path(name)); }
    // The folder must exist, because directory_iterator throws otherwise; the tests write at least
    // one file before they call this.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(env.Path("Proj/Conf1/Res1")))
            names.insert(e.path().filename().string());
        return names;
    }
    // Every file a build leaves in the folder.
    void WriteBuild() {
        // Each file gets its own name as content, so a copy made from the wrong source is noticed
        // when it is read back.
        for (const char* name :
             {"RES1_SymbolsDebug.xtc", "RES1_SymbolsDebug.xcc", "RES1_SymbolsTarget.xtc",
              "RES1_MdfLinkReport.mtc", "MdfConf.txt", "RES1_LinkInfo.mtc", "Main.sfc"})
            Write(name, std::string("new ") + name);
    }
    std::string Project() const { return env.Path("Proj"); }
    // The two flags choose the groups of files: (1, 0) saves symbol tables and build files, (0, 1)
    // the symbol tables alone, (0, 0) the build files alone.
    int Save(Wib_DOOC_T kind, int symbols, int symbolsOnly) {
        return WIBSaveSymbolsTableFile(Project(), "CONF1", "RES1", kind, symbols, symbolsOnly);
    }

    TestEnv env;
};

TEST_F(ResourceFilesTest, DownloadMarkIsTheDownloadCopy) {
    // A saved copy (".s.") alone must not count as a download; only the ".d." copy does.
    Write("RES1_SymbolsDebug.s.xtc");
    EXPECT_EQ(WIBHasResourceBeenDownloaded(Project(), "CONF1", "RES1"), 0);
    Write("RES1_SymbolsDebug.d.xtc");
    EXPECT_EQ(WIBHasResourceBeenDownloaded(Project(), "CONF1", "RES1"), 1);
    // A project path written with '\' finds the same folder.
    std::string windowsPath = Project();
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    EXPECT_EQ(WIBHasResourceBeenDownloaded(windowsPath, "CONF1", "RES1"), 1);
    // A trailing separator on the project path must not matter, nor the case of the two names.
    EXPECT_EQ(WIBHasResourceBeenDownloaded(Project() + "\\", "Conf1", "Res1"), 1);
    EXPECT_EQ(WIBHasResourceBeenDownloaded(Project(), "CONF1", "RES2"), 0);
}

TEST_F(ResourceFilesTest, NamesThatLeaveTheProjectFolderFindNothing) {
    // These files lie beside the project folder, exactly where ".." would lead. They really exist,
    // so the zeros below come from refusing the names and not from finding nothing there.
    env.WriteFile("Res1/RES1_SymbolsDebug.d.xtc", "data");
    env.WriteFile("Res1/RES1_MdfLinkReport.mtc", "data");
    EXPECT_EQ(WIBHasResourceBeenDownloaded(Project(), "..", "Res1"), 0);
    EXPECT_EQ(WIBRemoveReportFile(Project(), "..", "Res1", WIB_DOOC_ONLINE_CHANGE), 0);
    EXPECT_EQ(WIBSaveSymbolsTableFile(Project(), "..", "Res1", WIB_DOOC_DOWNLOAD, 1, 0), 0);
    // The same way out, hidden inside one name: from Proj, "Conf1/../.." also ends in the parent
    // folder.
    EXPECT_EQ(WIBHasResourceBeenDownloaded(Project(), "Conf1/../..", "Res1"), 0);
    EXPECT_TRUE(fs::exists(env.Path("Res1/RES1_MdfLinkReport.mtc")));
}

TEST_F(ResourceFilesTest, RemoveReportFile) {
    const struct {
        bool report, saved;
        Wib_DOOC_T kind;
        int result;
    } cases[] = {
        {true, true, WIB_DOOC_DOWNLOAD, 1},
        {true, false, WIB_DOOC_ONLINE_CHANGE, 1},
        // Only the saved copy: a download counts it, nothing is deleted.
        {false, true, WIB_DOOC_DOWNLOAD, 1},
        {false, true, WIB_DOOC_ONLINE_CHANGE, 0},
        {false, false, WIB_DOOC_DOWNLOAD, 0},
    };
    for (const auto& c : cases) {
        // All cases run in one environment, so each has to start from an empty project.
        fs::remove_all(env.Path("Proj"));
        // Creates the folder even when a case has neither report nor saved copy, since Files()
        // needs it, and shows that unrelated files survive.
        Write("other.txt");
        if (c.report) Write("RES1_MdfLinkReport.mtc");
        if (c.saved) Write("RES1_MdfLinkReport.s.mtc");
        const std::set<std::string> before = Files();
        EXPECT_EQ(WIBRemoveReportFile(Project(), "CONF1", "RES1", c.kind), c.result)
            << c.report << c.saved << c.kind;
        // Only the report may disappear. When there was none, erase does nothing and the folder
        // must be unchanged.
        std::set<std::string> after = before;
        after.erase("RES1_MdfLinkReport.mtc");
        EXPECT_EQ(Files(), after) << c.report << c.saved << c.kind;
    }
}

TEST_F(ResourceFilesTest, DownloadSavesEveryCopy) {
    WriteBuild();
    // Main.sfc is the only SFC file of this build, so Old.s.sfc is a copy without a source. The
    // old symbols copy below must be overwritten instead.
    Write("Old.s.sfc", "stale");
    Write("RES1_SymbolsDebug.s.xtc", "old");
    EXPECT_EQ(Save(WIB_DOOC_DOWNLOAD, 1, 0), 1);
    const std::pair<const char*, const char*> copies[] = {
        {"RES1_SymbolsDebug.xtc", "RES1_SymbolsDebug.s.xtc"},
        {"RES1_SymbolsDebug.xcc", "RES1_SymbolsDebug.s.xcc"},
        {"RES1_SymbolsTarget.xtc", "RES1_SymbolsTarget.s.xtc"},
        {"RES1_SymbolsDebug.xtc", "RES1_SymbolsDebug.d.xtc"},
        {"RES1_SymbolsDebug.xcc", "RES1_SymbolsDebug.d.xcc"},
        {"RES1_MdfLinkReport.mtc", "RES1_MdfLinkReport.s.mtc"},
        {"MdfConf.txt", "MdfConf.s.txt"},
        {"RES1_LinkInfo.mtc", "RES1_LinkInfo.s.mtc"},
        {"Main.sfc", "Main.s.sfc"},
    };
    // A set, because the debug symbol files are the source of two copies each: the nine rows give
    // 7 sources and 9 copies, 16 names in all.
    std::set<std::string> expected;
    for (const auto& [from, to] : copies) {
        EXPECT_EQ(Read(to), Read(from)) << to;
        expected.insert(from);
        expected.insert(to);
    }
    // The stale saved SFC file is gone and no temporary file is left behind.
    EXPECT_EQ(Files(), expected);
    EXPECT_EQ(WIBHasResourceBeenDownloaded(Project(), "CONF1", "RES1"), 1);
}

TEST_F(ResourceFilesTest, OnlineChangeWritesNoDownloadCopies) {
    WriteBuild();
    EXPECT_EQ(Save(WIB_DOOC_ONLINE_CHANGE, 1, 0), 1);
    EXPECT_TRUE(Has("RES1_SymbolsDebug.s.xtc"));
    EXPECT_TRUE(Has("RES1_LinkInfo.s.mtc"));
    EXPECT_FALSE(Has("RES1_SymbolsDebug.d.xtc"));
    EXPECT_FALSE(Has("RES1_SymbolsDebug.d.xcc"));
}

TEST_F(ResourceFilesTest, SymbolsOnlyStopsAfterTheSymbolTables) {
    WriteBuild();
    EXPECT_EQ(Save(WIB_DOOC_ONLINE_CHANGE, 0, 1), 1);
    EXPECT_TRUE(Has("RES1_SymbolsTarget.s.xtc"));
    EXPECT_FALSE(Has("RES1_MdfLinkReport.s.mtc"));
    EXPECT_FALSE(Has("Main.s.sfc"));
    // Without symbols only the build files are saved.
    fs::remove(Path("RES1_SymbolsTarget.s.xtc"));
    // A download this time, yet no ".d." copy may appear, because those belong to the symbol
    // tables that symbols = 0 leaves out.
    EXPECT_EQ(Save(WIB_DOOC_DOWNLOAD, 0, 0), 1);
    EXPECT_FALSE(Has("RES1_SymbolsTarget.s.xtc"));
    EXPECT_FALSE(Has("RES1_SymbolsDebug.d.xtc"));
    EXPECT_TRUE(Has("RES1_MdfLinkReport.s.mtc"));
    EXPECT_TRUE(Has("Main.s.sfc"));
}

TEST_F(ResourceFilesTest, MissingSourceCreatesNothingAndGivesZero) {
    WriteBuild();
    fs::remove(Path("MdfConf.txt"));
    EXPECT_EQ(Save(WIB_DOOC_DOWNLOAD, 1, 0), 0);
    EXPECT_FALSE(Has("MdfConf.s.txt"));
    // The copies after the missing one are still made.
    EXPECT_TRUE(Has("RES1_LinkInfo.s.mtc"));
    EXPECT_TRUE(Has("Main.s.sfc"));
}

TEST_F(ResourceFilesTest, CopiesWholeFilesAcrossBlocks) {
    WriteBuild();
    std::string big(5000, '\0');
    // The cast wraps, so the pattern runs through all 256 byte values, zero and line feed
    // included, and a copy that treats the data as text would differ.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    Write("RES1_SymbolsDebug.xtc", big);
    Write("RES1_SymbolsDebug.xcc", std::string(2048, 'x'));
    Write("RES1_SymbolsTarget.xtc", "");
    EXPECT_EQ(Save(WIB_DOOC_DOWNLOAD, 0, 1), 1);
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of raw bytes.
    EXPECT_TRUE(Read("RES1_SymbolsDebug.d.xtc") == big);
    EXPECT_TRUE(Read("RES1_SymbolsDebug.s.xcc") == std::string(2048, 'x'));
    EXPECT_EQ(Read("RES1_SymbolsTarget.s.xtc"), "");
}

TEST_F(ResourceFilesTest, FailedCopyKeepsTheOldCopyAndGivesZero) {
    WriteBuild();
    Write("RES1_LinkInfo.s.mtc", "previous");
    // A source that opens but cannot be read.
    fs::remove(Path("RES1_LinkInfo.mtc"));
    // Opening this Linux file works, but reading from its start fails because nothing is mapped at
    // address 0. Unlike a file without read permission, that also holds when the test runs as
    // root.
    fs::create_symlink("/proc/self/mem", Path("RES1_LinkInfo.mtc"));
    EXPECT_EQ(Save(WIB_DOOC_DOWNLOAD, 0, 0), 0);
    EXPECT_EQ(Read("RES1_LinkInfo.s.mtc"), "previous");
    for (const std::string& name : Files()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

}  // namespace resource_files_test
