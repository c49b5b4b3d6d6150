#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/Wumi/Wumi.h"
#include "platform/dao/Dao.h"
#include "platform/testsupport/TestEnv.h"

namespace {

class WumiTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.WriteFile("bin/Patch.txt",
                      "# test list\n"
                      "Version = 5.2.0\r\n"
                      "\n"
                      "Step=5.0.0;5.1.0;step1.sql\n"
                      "; the second step\n"
                      "Step=5.1;5.2.0;STEP2.sql\n");
        env.WriteFile("bin/step1.sql", "CREATE TABLE Added (Id INTEGER PRIMARY KEY, Name TEXT);\n");
        env.WriteFile("bin/Step2.sql", "INSERT INTO Added (Name) VALUES ('patched');\n");
        env.WriteFile("bin/FindPatchVersion.txt", "V50 = 5.0.0\n");
        patchList = env.Path("bin/Patch.txt");
        finder = env.Path("bin/FindPatchVersion.txt");
    }

    std::string MakeDatabase(const std::string& folder, const std::string& version) {
        std::string dir = env.Path(folder);
        env.WriteFile(folder + "/db.ini", "");
        dao::Database db;
        db.Create(dir + "/PrjLibrary.mdb");
        db.Execute("CREATE TABLE Project (RefProject INTEGER PRIMARY KEY, DBVersion TEXT)");
        db.Execute("INSERT INTO Project (DBVersion) VALUES (:V)", {{"V", version}});
        return dir;
    }

    static std::string StoredVersion(const std::string& dir) {
        dao::Database db;
        db.Open(dir + "/PrjLibrary.mdb", dao::kOpenReadOnly);
        dao::Recordset rs(&db);
        rs.OpenTable("Project");
        return rs.GetFieldValue("DBVersion").AsText();
    }

    int32_t IsUpToDate(const std::string& dir, std::string* project = nullptr,
                       std::string* installed = nullptr) {
        char p[WUMI_VERSION_BUFFER] = "x";
        char i[WUMI_VERSION_BUFFER] = "x";
        int32_t rc = Wumi_IsUpToDate(dir.c_str(), patchList.c_str(), p, i, "");
        if (project) *project = p;
        if (installed) *installed = i;
        return rc;
    }

    int32_t Patch(const std::string& dir) {
        const char* folder = dir.c_str();
        const char* password = "";
        return Wumi_PatchDataBase(&folder, &password, 1, patchList.c_str(), finder.c_str(), 0, 0);
    }

    plat::testsupport::TestEnv env;
    std::string patchList;
    std::string finder;
};

TEST_F(WumiTest, ComparesTheStoredVersionWithTheInstalledOne) {
    struct Case {
        const char* stored;
        int32_t expected;
    } cases[] = {
        {"5.2.0", WUMI_UP_TO_DATE},  {"5.2", WUMI_UP_TO_DATE},       {"5.0.0", WUMI_OUT_OF_DATE},
        {"5.1.0", WUMI_OUT_OF_DATE}, {"v50", WUMI_OUT_OF_DATE},      {"6.0", WUMI_NEWER},
        {"5.2.1", WUMI_NEWER},       {"4.9", WUMI_CANNOT_UPDATE},    {"", WUMI_CANNOT_UPDATE},
        {"5.x", WUMI_CANNOT_UPDATE}, {"5..2", WUMI_CANNOT_UPDATE},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string dir = MakeDatabase("db" + std::to_string(n++), c.stored);
        std::string project, installed;
        EXPECT_EQ(IsUpToDate(dir, &project, &installed), c.expected) << c.stored;
        EXPECT_EQ(project, c.stored);
        EXPECT_EQ(installed, "5.2.0");
    }
}

// A program killed while it committed leaves the database with a hot
// journal. Reading the version rolls it back, as any later open would,
// instead of calling the project unusable.
TEST_F(WumiTest, AHotJournalLeftByAKilledSaveIsRolledBackBeforeTheVersionIsRead) {
    const std::string dir = MakeDatabase("live", "5.2.0");
    const std::string copy = env.Path("killed");
    env.WriteFile("killed/db.ini", "");
    {
        dao::Database db;
        db.Open(dir + "/PrjLibrary.mdb");
        db.Execute("PRAGMA cache_size=1");
        db.Execute("CREATE TABLE Filler (Text TEXT)");
        db.BeginTrans();
        db.Execute("UPDATE Project SET DBVersion = '4.0'");
        for (int i = 0; i < 200; ++i)
            db.Execute("INSERT INTO Filler (Text) VALUES (:T)", {{"T", std::string(2000, 'x')}});
        // The transaction has spilled pages into the file: the database and
        // its journal as a killed program leaves them.
        ASSERT_TRUE(std::filesystem::exists(dir + "/PrjLibrary.mdb-journal"));
        std::filesystem::copy_file(dir + "/PrjLibrary.mdb", copy + "/PrjLibrary.mdb");
        std::filesystem::copy_file(dir + "/PrjLibrary.mdb-journal", copy + "/PrjLibrary.mdb-journal");
        db.Rollback();
    }
    std::string project;
    EXPECT_EQ(IsUpToDate(copy, &project), WUMI_UP_TO_DATE);
    EXPECT_EQ(project, "5.2.0");
    EXPECT_EQ(StoredVersion(copy), "5.2.0");
}

TEST_F(WumiTest, PatchesAnOldDatabaseToTheInstalledVersion) {
    std::string dir = MakeDatabase("Old", "V50");
    ASSERT_EQ(IsUpToDate(dir), WUMI_OUT_OF_DATE);
    ASSERT_EQ(Patch(dir), 0);
    EXPECT_EQ(StoredVersion(dir), "5.2.0");
    EXPECT_EQ(IsUpToDate(dir), WUMI_UP_TO_DATE);
    dao::Database db;
    db.Open(dir + "/PrjLibrary.mdb", dao::kOpenReadOnly);
    dao::Recordset rs(&db);
    rs.OpenTable("Added");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetFieldValue("Name").AsText(), "patched");
    // A second run has nothing to do.
    EXPECT_EQ(Patch(dir), 0);
}

TEST_F(WumiTest, AFailingStepLeavesTheDatabaseAsItWas) {
    env.WriteFile("bin/Step2.sql", "INSERT INTO Missing (Name) VALUES ('x');\n");
    std::string dir = MakeDatabase("Old", "5.0.0");
    EXPECT_EQ(Patch(dir), 1);
    EXPECT_EQ(StoredVersion(dir), "5.0.0");
    dao::Database db;
    db.Open(dir + "/PrjLibrary.mdb", dao::kOpenReadOnly);
    EXPECT_FALSE(db.TableExists("Added"));
}

TEST_F(WumiTest, RefusesNewerAndUnreachableDatabases) {
    EXPECT_EQ(Patch(MakeDatabase("Newer", "6.0")), 1);
    EXPECT_EQ(StoredVersion(env.Path("Newer")), "6.0");
    EXPECT_EQ(Patch(MakeDatabase("Ancient", "4.0")), 1);
}

TEST_F(WumiTest, UnusableFilesMeanTheDatabaseCannotBeUpdated) {
    std::string dir = MakeDatabase("Old", "5.0.0");
    const char* lists[] = {
        "Step=5.0.0;5.2.0;step1.sql\n",                         // no Version
        "Version=5.2.0\nStep=5.0.0;5.2.0;../step1.sql\n",        // script outside the folder
        "Version=5.2.0\nStep=5.0.0;5.2.0\n",                     // step without script
        "Version=5.2.0\nVersion=5.3.0\n",                        // twice
        "Version=5.2.0\nsomething else\n",                       // not key=value
        "Version=5.2.0\nStep=5.0.0;5.1.0;a.sql\nStep=5.1.0;5.0.0;b.sql\n",  // a loop
    };
    for (const char* list : lists) {
        env.WriteFile("bin/Patch.txt", list);
        EXPECT_EQ(IsUpToDate(dir), WUMI_CANNOT_UPDATE) << list;
        EXPECT_EQ(Patch(dir), 1) << list;
    }
    EXPECT_EQ(StoredVersion(dir), "5.0.0");

    // No list, no database, a step script that is missing, no version finder.
    SetUp();
    std::remove(patchList.c_str());
    std::string project, installed;
    EXPECT_EQ(IsUpToDate(dir, &project, &installed), WUMI_CANNOT_UPDATE);
    EXPECT_EQ(installed, "");
    SetUp();
    EXPECT_EQ(IsUpToDate(env.Path("nowhere")), WUMI_CANNOT_UPDATE);
    std::remove(env.Path("bin/step1.sql").c_str());
    EXPECT_EQ(Patch(dir), 1);
    SetUp();
    std::remove(finder.c_str());
    EXPECT_EQ(Patch(dir), 1);
    EXPECT_EQ(StoredVersion(dir), "5.0.0");
}

}  // namespace
