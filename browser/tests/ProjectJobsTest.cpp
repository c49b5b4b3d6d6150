// What a run reads of a project's database: the instances of each block of
// the resource, declared as variables or as parameters of its blocks, and
// the trace line of a selected resource the project does not hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include <QApplication>
#include <QTest>

#include "browser/Yul_CBrowserWindow.h"
#include "browser/Yul_ProjectJobs.h"
#include "browser/Yul_Start.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/trace/QzCTrace.h"

namespace project_jobs_test {

class ProjectJobsTest : public ruk_test::ServerProjectTest {
protected:
    // The project's one resource, with the folder its browse file goes in.
    std::vector<std::string> SelectedWithFolder(Ruk_CDataServer& server) {
        const std::vector<std::string> selected = Yul_ProjectResources(server).value();
        if (selected.size() != 1u) return selected;
        std::string folder = selected[0].substr(0, selected[0].find_last_of('\\'));
        std::replace(folder.begin(), folder.end(), '\\', '/');
        std::filesystem::create_directories(project_ + "/" + folder);
        return selected;
    }
};

// Blk is instantiated by Inst, a local variable of Main, and by Inner, a
// block parameter of Outer; Ghost's type is no block, and an unknown
// resource among the selection is traced and skipped.
TEST_F(ProjectJobsTest, BlockInstancesAndUnknownResources) {
    ProjectSql(
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLanguage], [Order]) VALUES "
        "(201, 'Main', 1, 1, 2, 1), (202, 'Blk', 1, 3, 2, 2), (203, 'Outer', 1, 3, 2, 3);"
        "INSERT INTO [Function blocks] ([s_GUID], [RefPOUs], [Order]) VALUES ('g1', 202, 1), ('g2', 203, 2);"
        "INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], "
        "[RefDefType], [Order]) VALUES (90002, 'Inst', 2, 201, 2, 202, 1);"
        "INSERT INTO [Functions and FB Parameters] ([RefParameter], [RefPOUs], [Name], [RefDefType], "
        "[RefParDirection], [Order], [RefParamInstance], [RefLibrary]) VALUES "
        "(90003, 203, 'Inner', 202, 1, 1, 2, 0), (90004, 203, 'Ghost', 999, 1, 2, 2, 0);");
    plat::trace::SetTraceFile(env_.Path("trace.txt"));
    auto server = ConnectedServer();
    const std::vector<std::string> resources = Yul_ProjectResources(*server).value();
    ASSERT_EQ(resources.size(), 1u);
    Yul_CProjectLists lists;
    const auto jobs = Yul_ProjectJobs(*server, project_, {resources[0], "Config1\\Gone\\Gone.brw"}, lists);
    plat::trace::SetTraceFile("");
    ASSERT_EQ(jobs.size(), 1u);
    const auto& names = jobs[0].names;
    auto instancesOf = [&](const std::string& key) {
        const auto found = std::find_if(names.begin(), names.end(), [&](const DBP_SearchedName& n) {
            return n.kind == DBP_ENTRY_FB && n.key == key;
        });
        return found == names.end() ? std::vector<std::string>{"(none)"} : found->instances;
    };
    EXPECT_EQ(instancesOf("BLK"), (std::vector<std::string>{"INNER", "INST"}));
    EXPECT_EQ(instancesOf("OUTER"), std::vector<std::string>{});
    // After the lines of the POU sources, which this project does not have.
    const std::string trace = plat::testsupport::TestEnv::ReadFile(env_.Path("trace.txt"));
    EXPECT_TRUE(trace.ends_with("Outer.stf could not opened\r\n"
                                "DBP_CBaseResult::_GetDataForRes -> cannot find the resource: Gone\r\n"))
        << trace;
}

// A block instance shows its block as its type, whether the block is one
// of the resource's POUs, a standard block or a block of the target.
TEST_F(ProjectJobsTest, BlockInstancesShowTheirBlockAsType) {
    ProjectSql(
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLanguage], [Order]) VALUES "
        "(201, 'Main', 1, 1, 2, 1), (202, 'Blk', 1, 3, 2, 2);"
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefPOUtype], [RefLocalization]) VALUES "
        "(250, 'STDTIMER', 3, 5), (251, 'TGTBLOCK', 3, 2);"
        "INSERT INTO [Function blocks] ([s_GUID], [RefPOUs], [Order]) VALUES ('g1', 202, 1), ('g2', 250, 2), "
        "('g3', 251, 3);"
        "INSERT INTO [TargetPOUList] ([RefTarget], [RefPOU]) VALUES (1, 251);"
        "INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], "
        "[RefDefType], [Order]) VALUES (90002, 'Inst', 2, 201, 2, 202, 1), (90003, 'BlinkTimer', 2, 201, 2, 250, 2), "
        "(90004, 'Other', 2, 201, 2, 251, 3);");
    auto server = ConnectedServer();
    Yul_CProjectLists lists;
    const auto jobs =
        Yul_ProjectJobs(*server, project_, Yul_ProjectResources(*server).value(), lists);
    ASSERT_EQ(jobs.size(), 1u);
    std::map<std::string, std::string> types;
    for (const DBP_SearchedName& n : jobs[0].names)
        if (n.kind == DBP_ENTRY_VARIABLE && n.header.size() > 1) types[n.header[0]] = n.header[1];
    EXPECT_EQ(types["INST@MAIN (CONFIG1,Resource1)"], "Blk");
    EXPECT_EQ(types["BLINKTIMER@MAIN (CONFIG1,Resource1)"], "STDTIMER");
    EXPECT_EQ(types["OTHER@MAIN (CONFIG1,Resource1)"], "TGTBLOCK");
}

// Two programs declaring a local variable of one name, beside a global of
// that name: each local is an entry of its own, filed as NAME@POU, and the
// browse file keeps all three, after the run and when read back.
TEST_F(ProjectJobsTest, LocalVariablesOfOneNameAreEntriesOfTheirOwn) {
    ProjectSql(
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLanguage], [Order]) VALUES "
        "(201, 'Main', 1, 1, 2, 1), (202, 'Aux', 1, 1, 2, 2);"
        "INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], "
        "[RefDefType], [Order]) VALUES (90002, 'Count', 1, 201, 2, 1, 1), (90003, 'Count', 1, 202, 2, 1, 2), "
        "(90004, 'Count', 1, 1, 1, 1, 3);");
    auto server = ConnectedServer();
    const std::vector<std::string> selected = SelectedWithFolder(*server);
    ASSERT_EQ(selected.size(), 1u);
    Yul_CProjectLists lists;
    const auto jobs = Yul_ProjectJobs(*server, project_, selected, lists);
    ASSERT_EQ(jobs.size(), 1u);
    std::vector<std::unique_ptr<DBP_CBrowseFile>> files;
    ASSERT_EQ(DBP_CBrowseEngine::Run(jobs, {}, 1, [](const std::string&) {}, files), DBP_RUN_DONE);
    ASSERT_EQ(files.size(), 1u);
    auto names = [](const DBP_CBrowseFile& file) {
        std::vector<std::string> keys;
        for (const auto& [key, entry] : file.Entries(DBP_ENTRY_VARIABLE)) keys.push_back(key);
        return keys;
    };
    const std::vector<std::string> expected{"COUNT", "COUNT@AUX", "COUNT@MAIN"};
    EXPECT_EQ(names(*files[0]), expected);
    DBP_CBrowseFile again(files[0]->GetPath());
    ASSERT_EQ(again.Read(), 0);
    EXPECT_EQ(names(again), expected);
}

// The variables, outside blocks and instances of a resource are read again
// only when the resource changed after its browse file was written, or the
// file is gone; its POUs are read at every run.
TEST_F(ProjectJobsTest, ListsAreKeptUntilTheResourceChanges) {
    auto server = ConnectedServer();
    const std::vector<std::string> selected = Yul_ProjectResources(*server).value();
    ASSERT_EQ(selected.size(), 1u);
    auto has = [](const DBP_ResourceJob& job, int32_t kind, const std::string& key) {
        return std::any_of(job.names.begin(), job.names.end(),
                           [&](const DBP_SearchedName& n) { return n.kind == kind && n.key == key; });
    };
    auto addVariable = [&](int32_t reference, const std::string& name) {
        ProjectSql("INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], "
                   "[RefDefType], [Order]) VALUES (" + std::to_string(reference) + ", '" + name + "', 1, 1, 1, 1, " +
                   std::to_string(reference) + ");");
    };
    Yul_CProjectLists lists;
    addVariable(90001, "Early");
    std::vector<DBP_ResourceJob> jobs = Yul_ProjectJobs(*server, project_, selected, lists);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(has(jobs[0], DBP_ENTRY_VARIABLE, "EARLY"));
    const std::string browseFile = jobs[0].BrowsePath();
    std::filesystem::create_directories(std::filesystem::path(browseFile).parent_path());
    env_.WriteFile(std::filesystem::relative(browseFile, env_.Root()).string(), "");
    EXPECT_EQ(lists.Reads(), 1);

    struct Step {
        const char* what;
        const char* sql;  // run before the step
        bool removeFile;
        int reads;
        bool late;
    };
    const Step steps[] = {
        {"changed before the file", "UPDATE [Resources] SET [LastModifDate] = 1000;", false, 1, false},
        {"changed after the file", "UPDATE [Resources] SET [LastModifDate] = 2000000000;", false, 2, true},
        {"file gone", "UPDATE [Resources] SET [LastModifDate] = 1000;", true, 3, true},
    };
    addVariable(90002, "Late");
    ProjectSql("INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLanguage], [Order]) "
               "VALUES (201, 'Main', 1, 1, 2, 1);");
    for (const Step& step : steps) {
        ProjectSql(step.sql);
        if (step.removeFile) std::filesystem::remove(browseFile);
        jobs = Yul_ProjectJobs(*server, project_, selected, lists);
        ASSERT_EQ(jobs.size(), 1u) << step.what;
        EXPECT_EQ(lists.Reads(), step.reads) << step.what;
        EXPECT_EQ(has(jobs[0], DBP_ENTRY_VARIABLE, "LATE"), step.late) << step.what;
        EXPECT_TRUE(has(jobs[0], DBP_ENTRY_VARIABLE, "EARLY")) << step.what;
        EXPECT_TRUE(has(jobs[0], DBP_ENTRY_PROGRAM, "MAIN")) << step.what;
    }
}

// A browser opened on a project whose resource the database changed after
// its browse (a variable edited in the dictionary, no POU source touched)
// says the browse must be made again; a browse makes it current.
TEST_F(ProjectJobsTest, AResourceChangedInTheDatabaseAfterItsBrowseIsOutOfDate) {
    static int argc = 1;
    static char name[] = "Yul_tests";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
    auto server = ConnectedServer();
    const std::vector<std::string> selected = SelectedWithFolder(*server);
    ASSERT_EQ(selected.size(), 1u);
    ProjectSql("UPDATE [Resources] SET [LastModifDate] = 1000;");

    auto* window = static_cast<Yul_CBrowserWindow*>(Yul_OpenBrowser(*server, project_));
    window->StartBrowse();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsBrowsing(); }, 5000));
    EXPECT_FALSE(window->Open());
    ProjectSql("UPDATE [Resources] SET [LastModifDate] = 2000000000;");
    EXPECT_TRUE(window->Open());
    EXPECT_TRUE(window->OutputLines().contains("(I):Browse must be updated (re-generate it)"));
    window->close();
}

// A project database whose resources cannot be read gives no list at all,
// not an empty one.
TEST_F(ProjectJobsTest, ResourcesThatCannotBeReadAreNoList) {
    auto server = ConnectedServer();
    ASSERT_TRUE(Yul_ProjectResources(*server).has_value());
    ProjectSql("DROP TABLE [Configurations];");
    EXPECT_FALSE(Yul_ProjectResources(*server).has_value());
}

}  // namespace project_jobs_test
