// A save of the project is kept whole or not at all: a write that fails on
// the way, a program killed while it saves, and two programs saving one
// project each leave either the old project or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/server/Ruk_CDataServer.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/folders/FileLock.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CSaveJournal.h"
#include "projectmodel/tests/ModelFixture.h"

namespace fs = std::filesystem;
namespace usermsg = plat::usermsg;
using zam_test::Touch;

namespace {

constexpr int kSaved = usermsg::IDNO;
constexpr int kNotSaved = usermsg::IDCANCEL;

// ---------------------------------------------------------------------------
// A disk that fills up: the database's writes go through this file layer,
// which passes them on until it is told how many more may succeed; the
// ones after fail as on a full disk.

class FullDisk {
public:
    FullDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.iVersion = 2;
        vfs_.zName = "velmora-full-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        vfs_.xDelete = [](sqlite3_vfs* v, const char* n, int s) { return Real(v)->xDelete(Real(v), n, s); };
        vfs_.xAccess = [](sqlite3_vfs* v, const char* n, int f, int* o) { return Real(v)->xAccess(Real(v), n, f, o); };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* n, int s, char* o) {
            return Real(v)->xFullPathname(Real(v), n, s, o);
        };
        vfs_.xDlOpen = [](sqlite3_vfs* v, const char* n) { return Real(v)->xDlOpen(Real(v), n); };
        vfs_.xDlError = [](sqlite3_vfs* v, int n, char* o) { Real(v)->xDlError(Real(v), n, o); };
        vfs_.xDlSym = [](sqlite3_vfs* v, void* h, const char* s) { return Real(v)->xDlSym(Real(v), h, s); };
        vfs_.xDlClose = [](sqlite3_vfs* v, void* h) { Real(v)->xDlClose(Real(v), h); };
        vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* o) { return Real(v)->xRandomness(Real(v), n, o); };
        vfs_.xSleep = [](sqlite3_vfs* v, int n) { return Real(v)->xSleep(Real(v), n); };
        vfs_.xCurrentTime = [](sqlite3_vfs* v, double* o) { return Real(v)->xCurrentTime(Real(v), o); };
        vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* o) { return Real(v)->xGetLastError(Real(v), n, o); };
        vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* o) {
            return Real(v)->xCurrentTimeInt64(Real(v), o);
        };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    // After `writes` more successful writes the disk is full; -1: never.
    void FullAfter(int writes) { left_ = writes; }
    int Failed() const { return failed_; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        FullDisk* disk;
    };
    static sqlite3_vfs* Real(sqlite3_vfs* vfs) { return static_cast<FullDisk*>(vfs->pAppData)->real_; }
    static sqlite3_file* RealFile(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<FullDisk*>(vfs->pAppData);
        auto* wrapped = reinterpret_cast<File*>(file);
        wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
        wrapped->disk = self;
        wrapped->base.pMethods = nullptr;
        const int rc = self->real_->xOpen(self->real_, name, wrapped->real, flags, outFlags);
        if (wrapped->real->pMethods) wrapped->base.pMethods = &kMethods;
        return rc;
    }
    static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        FullDisk* disk = reinterpret_cast<File*>(file)->disk;
        if (disk->left_ == 0) {
            ++disk->failed_;
            return SQLITE_FULL;
        }
        if (disk->left_ > 0) --disk->left_;
        return RealFile(file)->pMethods->xWrite(RealFile(file), data, amount, offset);
    }
    static const sqlite3_io_methods kMethods;

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    int left_ = -1;
    int failed_ = 0;
};

#define FORWARD(member, ...) RealFile(f)->pMethods->member(RealFile(f), ##__VA_ARGS__)
const sqlite3_io_methods FullDisk::kMethods = {
    1,
    [](sqlite3_file* f) { return FORWARD(xClose); },
    [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) { return FORWARD(xRead, d, n, o); },
    &FullDisk::Write,
    [](sqlite3_file* f, sqlite3_int64 n) { return FORWARD(xTruncate, n); },
    [](sqlite3_file* f, int flags) { return FORWARD(xSync, flags); },
    [](sqlite3_file* f, sqlite3_int64* n) { return FORWARD(xFileSize, n); },
    [](sqlite3_file* f, int l) { return FORWARD(xLock, l); },
    [](sqlite3_file* f, int l) { return FORWARD(xUnlock, l); },
    [](sqlite3_file* f, int* o) { return FORWARD(xCheckReservedLock, o); },
    [](sqlite3_file* f, int op, void* a) { return FORWARD(xFileControl, op, a); },
    [](sqlite3_file* f) { return FORWARD(xSectorSize); },
    [](sqlite3_file* f) { return FORWARD(xDeviceCharacteristics); },
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
#undef FORWARD

// ---------------------------------------------------------------------------

// The project "Projects/P1" (Config1 with Resource1), with what the checks
// read of it beside the server.
class SaveSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = env_.Path("Projects/P1");
        fs::create_directories(folder_);
        fs::copy(plat::paths::DirName(ruk_test::InstalledTemplate("prjmonoresource")), folder_,
                 fs::copy_options::recursive);
    }

    std::unique_ptr<Zam_CProjectStructure> OpenProject() {
        auto structure = std::make_unique<Zam_CProjectStructure>();
        EXPECT_EQ(structure->Open(folder_ + "/PrjLibrary.mdb", 0, 0), 1);
        return structure;
    }
    // `count` new configurations with a resource each, named "N<first>"...
    static void AddConfigurations(Zam_CProject& project, int count, int first = 1) {
        for (int i = 0; i < count; ++i) {
            Zam_CConfiguration* configuration = project.AddConfig(nullptr);
            const std::string name = "N" + std::to_string(first + i);
            configuration->Modify(&name, nullptr);
            project.AddResource(Zam_SPoint{-1, -1}, configuration);
        }
    }
    int64_t Count(const std::string& sql) const { return ruk_test::QueryScalar(folder_ + "/PrjLibrary.mdb", sql); }
    std::set<std::string> ConfigurationNames() const {
        std::set<std::string> names;
        const std::string list = ruk_test::QueryText(
            folder_ + "/PrjLibrary.mdb", "SELECT group_concat([Name], '|') FROM [Configurations]");
        for (size_t at = 0; at <= list.size();) {
            const size_t bar = std::min(list.find('|', at), list.size());
            names.insert(list.substr(at, bar - at));
            at = bar + 1;
        }
        return names;
    }
    // Every configuration and resource row has its folder, and every
    // resource belongs to a configuration; no name is there twice; nothing
    // of an unfinished save is left behind.
    void ExpectConsistent() const {
        EXPECT_EQ(Count("SELECT count(*) FROM [Resources] WHERE [RefConfiguration] NOT IN "
                        "(SELECT [RefConfiguration] FROM [Configurations])"),
                  0);
        EXPECT_EQ(Count("SELECT count(*) - count(DISTINCT [Name]) FROM [Configurations]"), 0);
        const std::string rows = ruk_test::QueryText(
            folder_ + "/PrjLibrary.mdb",
            "SELECT group_concat(c.[Name] || '/' || r.[Name], '|') FROM [Resources] r "
            "JOIN [Configurations] c ON c.[RefConfiguration] = r.[RefConfiguration]");
        for (size_t at = 0; at < rows.size();) {
            const size_t bar = std::min(rows.find('|', at), rows.size());
            const std::string path = folder_ + "/" + rows.substr(at, bar - at);
            EXPECT_TRUE(fs::is_directory(path)) << path;
            at = bar + 1;
        }
        EXPECT_FALSE(fs::exists(folder_ + "/" + Zam_CSaveJournal::kFileName));
        for (const auto& entry : fs::recursive_directory_iterator(folder_))
            EXPECT_NE(entry.path().filename().string().rfind(Zam_CSaveJournal::kAsidePrefix, 0), 0u)
                << entry.path();
    }
    // The folders of the configurations the tests add ("N" and a number).
    std::set<std::string> NewFolders() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory() && name.size() > 1 && name[0] == 'N' && std::isdigit(name[1]))
                names.insert(name);
        }
        return names;
    }
    usermsg::CollectingMessages& Messages() { return install_.Messages(); }

    plat::testsupport::TestEnv env_;
    ruk_test::ServerTestInstall install_{env_};
    std::string folder_;
};

std::set<std::string> Names(std::initializer_list<std::string> fixed, int newOnes) {
    std::set<std::string> names(fixed);
    for (int i = 1; i <= newOnes; ++i) names.insert("N" + std::to_string(i));
    return names;
}

// ---------------------------------------------------------------------------
// Failing writes

TEST_F(SaveSafetyTest, ADiskThatFillsUpDuringTheSaveKeepsNothingAndSaysSoOnce) {
    FullDisk disk;
    const auto before = ConfigurationNames();
    // Full at once, after a few writes, and later on the way.
    for (const int writes : {0, 3, 12}) {
        SCOPED_TRACE(writes);
        auto structure = OpenProject();
        Zam_CProject& project = *structure->GetProject();
        AddConfigurations(project, 6);
        Messages().Clear();
        disk.FullAfter(writes);
        EXPECT_EQ(project.SaveProject(0, 0, 0, 1, 1, nullptr), kNotSaved);
        disk.FullAfter(-1);
        ASSERT_GT(disk.Failed(), 0) << "the save ended before the disk was full";

        EXPECT_EQ(project.IsModified(), 1);
        ASSERT_EQ(Messages().Entries().size(), 1u);
        const std::string& text = Messages().Entries()[0].text;
        EXPECT_EQ(text.rfind("The project was not saved", 0), 0u) << text;
        EXPECT_NE(text.find("Could not be written:\n"), std::string::npos);
        // It names the elements first: what was new stayed new.
        const size_t named = text.find("Could not be written:\n") + 22;
        EXPECT_TRUE(text.compare(named, 15, "Configuration N") == 0 || text.compare(named, 17, "Resource Resource") == 0)
            << text;
        structure.reset();
        EXPECT_EQ(ConfigurationNames(), before);
        EXPECT_TRUE(NewFolders().empty());
        ExpectConsistent();
    }
    // With room again, the same model saves everything it holds.
    auto structure = OpenProject();
    Zam_CProject& project = *structure->GetProject();
    AddConfigurations(project, 6);
    disk.FullAfter(2);
    Messages().Clear();
    ASSERT_EQ(project.SaveProject(0, 0, 0, 1, 1, nullptr), kNotSaved);
    disk.FullAfter(-1);
    Messages().Clear();
    EXPECT_EQ(project.SaveProject(0, 0, 0, 1, 1, nullptr), kSaved);
    EXPECT_TRUE(Messages().Entries().empty());
    EXPECT_EQ(project.IsModified(), 0);
    structure.reset();
    EXPECT_EQ(ConfigurationNames(), Names({"Config1"}, 6));
    ExpectConsistent();
}

TEST_F(SaveSafetyTest, AFolderThatCannotBeMadeKeepsNothingOfTheSave) {
    auto structure = OpenProject();
    Zam_CProject& project = *structure->GetProject();
    AddConfigurations(project, 4);
    // A file holds the place of the third configuration's folder.
    Touch(folder_ + "/N3", "in the way");
    Messages().Clear();
    EXPECT_EQ(project.SaveProject(0, 0, 0, 1, 1, nullptr), kNotSaved);
    EXPECT_EQ(project.IsModified(), 1);
    ASSERT_EQ(Messages().Entries().size(), 1u);
    EXPECT_NE(Messages().Entries()[0].text.find(folder_ + "/N3"), std::string::npos)
        << Messages().Entries()[0].text;
    EXPECT_EQ(ConfigurationNames(), std::set<std::string>{"Config1"});
    // The folders the save had made went again.
    EXPECT_TRUE(NewFolders().empty());
    EXPECT_FALSE(fs::exists(folder_ + "/N1"));

    fs::remove(folder_ + "/N3");
    Messages().Clear();
    EXPECT_EQ(project.SaveProject(0, 0, 0, 1, 1, nullptr), kSaved);
    EXPECT_TRUE(Messages().Entries().empty());
    structure.reset();
    EXPECT_EQ(ConfigurationNames(), Names({"Config1"}, 4));
    ExpectConsistent();
}

// ---------------------------------------------------------------------------
// A program killed while it saves

TEST_F(SaveSafetyTest, AKilledSaveReopensAsTheOldProjectOrTheNewOne) {
    constexpr int kConfigurations = 20;
    const std::string pristine = env_.Path("pristine");
    fs::copy(folder_, pristine, fs::copy_options::recursive);
    const auto oldNames = ConfigurationNames();
    const auto newNames = Names({"Config1"}, kConfigurations);

    // Runs a child that loads the project, adds the configurations and
    // saves; kills it `delay` after it starts the save (never: waits for
    // its end). Returns how long the save ran.
    const auto run = [&](std::chrono::microseconds delay, bool kill) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            auto structure = std::make_unique<Zam_CProjectStructure>();
            if (structure->Open(folder_ + "/PrjLibrary.mdb", 0, 0) != 1) ::_exit(3);
            AddConfigurations(*structure->GetProject(), kConfigurations);
            (void)!::write(ready[1], "s", 1);
            const int result = structure->GetProject()->SaveProject(0, 0, 0, 1, 1, nullptr);
            ::_exit(result == kSaved ? 0 : 1);
        }
        ::close(ready[1]);
        char started = 0;
        EXPECT_EQ(::read(ready[0], &started, 1), 1);
        ::close(ready[0]);
        const auto start = std::chrono::steady_clock::now();
        if (kill) {
            std::this_thread::sleep_for(delay);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!kill) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    };
    const auto reset = [&] {
        fs::remove_all(folder_);
        fs::copy(pristine, folder_, fs::copy_options::recursive);
    };

    // A save left alone gives the new project; its length bounds the kills.
    const auto length = run({}, false);
    EXPECT_EQ(ConfigurationNames(), newNames);
    ExpectConsistent();

    constexpr int kRuns = 8;
    std::mt19937 random(20261217);
    int oldOnes = 0, newOnes = 0;
    for (int n = 0; n < kRuns; ++n) {
        SCOPED_TRACE(n);
        reset();
        // One kill in each eighth of the save's length, stretched by half as
        // much again: a save under load runs longer than the measured one.
        const long slice = length.count() * 3 / 2 / kRuns;
        run(std::chrono::microseconds(slice * n + std::uniform_int_distribution<long>(0, slice)(random)), true);
        // Opening the project finishes or undoes what the killed save left.
        OpenProject().reset();
        const auto names = ConfigurationNames();
        if (names == oldNames) {
            ++oldOnes;
            EXPECT_TRUE(NewFolders().empty());
        } else {
            ++newOnes;
            EXPECT_EQ(names, newNames);
            EXPECT_EQ(Count("SELECT count(*) FROM [Resources]"), 1 + kConfigurations);
        }
        ExpectConsistent();
    }
    // Kills before the commit were among them. Which ones fall after it
    // depends on the machine's load; the finish of a committed save on
    // open is also shown by the journal's own test below.
    EXPECT_GT(oldOnes, 0);
    EXPECT_EQ(oldOnes + newOnes, kRuns);
}

// ---------------------------------------------------------------------------
// Two programs saving one project

TEST_F(SaveSafetyTest, AProjectSavedByAnotherProgramSinceTheLoadIsNotSavedOver) {
    // Two programs load the project and add a configuration each (both
    // named "Config2"); the first saves, then the second.
    struct Child {
        pid_t pid;
        int go;       // written by the test: save now
        int loaded;   // written by the child: loaded and changed
    };
    const auto start = [&] {
        int go[2], loaded[2];
        EXPECT_EQ(::pipe(go), 0);
        EXPECT_EQ(::pipe(loaded), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            ::close(loaded[0]);
            auto structure = std::make_unique<Zam_CProjectStructure>();
            if (structure->Open(folder_ + "/PrjLibrary.mdb", 0, 0) != 1) ::_exit(3);
            Zam_CProject& project = *structure->GetProject();
            project.AddResource(Zam_SPoint{-1, -1}, project.AddConfig(nullptr));
            (void)!::write(loaded[1], "l", 1);
            char now = 0;
            if (::read(go[0], &now, 1) != 1) ::_exit(4);
            Messages().Clear();
            const int result = project.SaveProject(0, 0, 0, 1, 1, nullptr);
            if (result == kSaved && Messages().Entries().empty()) ::_exit(0);
            // Refused: once, with the message, and the changes kept.
            const bool told = Messages().Entries().size() == 1 &&
                              Messages().Entries()[0].text.find("by another program") != std::string::npos;
            ::_exit(result == kNotSaved && told && project.IsModified() ? 10 : 11);
        }
        ::close(go[0]);
        ::close(loaded[1]);
        char ok = 0;
        EXPECT_EQ(::read(loaded[0], &ok, 1), 1);
        ::close(loaded[0]);
        return Child{pid, go[1], -1};
    };
    const auto finish = [](const Child& child) {
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        ::close(child.go);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    // One after the other: the second refuses.
    {
        Child first = start(), second = start();
        (void)!::write(first.go, "g", 1);
        EXPECT_EQ(finish(first), 0);
        (void)!::write(second.go, "g", 1);
        EXPECT_EQ(finish(second), 10);
        EXPECT_EQ(ConfigurationNames(), (std::set<std::string>{"Config1", "Config2"}));
        ExpectConsistent();
    }
    // At the same moment, a few times: one saves, the other refuses.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const auto before = ConfigurationNames();
        Child first = start(), second = start();
        (void)!::write(first.go, "g", 1);
        (void)!::write(second.go, "g", 1);
        const std::multiset<int> results{finish(first), finish(second)};
        EXPECT_EQ(results, (std::multiset<int>{0, 10}));
        EXPECT_EQ(ConfigurationNames().size(), before.size() + 1);
        ExpectConsistent();
    }
}

TEST_F(SaveSafetyTest, AProjectBeingSavedElsewhereIsNotSavedHereMeanwhile) {
    auto structure = OpenProject();
    Zam_CProject& project = *structure->GetProject();
    AddConfigurations(project, 1);
    // Another program holds the save lock of the project until it dies.
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        plat::folders::FileLock lock;
        const char ok = lock.TryLock(folder_ + "/" + Zam_CSaveJournal::kLockFileName) ? 'y' : 'n';
        (void)!::write(held[1], &ok, 1);
        for (;;) ::pause();
    }
    char ok = 0;
    ASSERT_EQ(::read(held[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    Messages().Clear();
    EXPECT_EQ(project.SaveProject(0, 0, 0, 1, 1, nullptr), kNotSaved);
    ASSERT_EQ(Messages().Entries().size(), 1u);
    EXPECT_NE(Messages().Entries()[0].text.find("is being saved by another program"), std::string::npos);
    EXPECT_EQ(project.IsModified(), 1);
    EXPECT_EQ(ConfigurationNames(), std::set<std::string>{"Config1"});

    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    ::close(held[0]);
    ::close(held[1]);
    Messages().Clear();
    EXPECT_EQ(project.SaveProject(0, 0, 0, 1, 1, nullptr), kSaved);
    EXPECT_TRUE(Messages().Entries().empty());
    EXPECT_EQ(ConfigurationNames(), (std::set<std::string>{"Config1", "N1"}));
}

// ---------------------------------------------------------------------------
// The journal on its own

TEST(SaveJournal, UndoneWithoutTheCommitAndFinishedWithIt) {
    plat::testsupport::TestEnv env;
    const std::string project = env.Path("P");
    const auto prepare = [&] {
        fs::remove_all(project);
        Touch(project + "/Old/file.stf", "old");
        Touch(project + "/Gone/a.stf", "gone");
        Touch(project + "/loose.stf", "loose");
    };
    // Each journal is left as a killed program leaves it, and recovered
    // against the generation the database has.
    for (const bool committed : {false, true}) {
        SCOPED_TRACE(committed);
        prepare();
        // A program that dies in the middle of its save (no destructor runs).
        const pid_t child = ::fork();
        if (child == 0) {
            Zam_CSaveJournal journal;
            bool ok = journal.Begin(project, 8) && journal.LogCreatedFolder(project + "/New");
            ok = ok && fs::create_directory(project + "/New");
            ok = ok && journal.LogRename(project + "/Old", project + "/Renamed");
            ok = ok && ::rename((project + "/Old").c_str(), (project + "/Renamed").c_str()) == 0;
            ok = ok && journal.RemoveAfterCommit(project + "/Gone") && !fs::exists(project + "/Gone");
            ok = ok && journal.RemoveAfterCommit(project + "/loose.stf") && journal.Seal();
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // A line cut by the kill is ignored.
        std::ofstream(project + "/" + Zam_CSaveJournal::kFileName, std::ios::app) << "M " + project + "/Partial";
        EXPECT_TRUE(Zam_CSaveJournal::Recover(project, committed ? 8 : 7));
        EXPECT_FALSE(fs::exists(project + "/" + Zam_CSaveJournal::kFileName));
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(project)) names.insert(entry.path().filename().string());
        if (committed)
            EXPECT_EQ(names, (std::set<std::string>{"New", "Renamed"}));
        else
            EXPECT_EQ(names, (std::set<std::string>{"Gone", "Old", "loose.stf"}));
    }
    EXPECT_FALSE(Zam_CSaveJournal::Recover(project, 8));
}

}  // namespace
