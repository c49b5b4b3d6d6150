// Compile marks, modification dates, services-module notices, users and
// version-control status of resources, and the status of a project file.
#include <string>
#include <utility>
#include <vector>

#include "database/server/tests/Ruk_DsElementsFixture.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"

namespace {

int32_t g_now = 0;
int32_t FakeClock() { return g_now; }

std::vector<std::pair<int32_t, std::string>> g_notices;
int32_t RecordNotice(int32_t resource, const char* folder) {
    g_notices.emplace_back(resource, folder ? folder : "(null)");
    return 1;
}

}  // namespace

class Ruk_DsNotifyTest : public Ruk_DsElementsTest {
protected:
    void SetUp() override {
        Ruk_DsElementsTest::SetUp();
        Sql("INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb]) "
            "VALUES (2, 1, 'Resource2', 2)");
        g_now = 1000;
        g_notices.clear();
        Server().m_pfnElementsClock = FakeClock;
        Server().m_pfnQeshUpdateResource2 = RecordNotice;
    }
    int64_t Stamp(int resource) {
        return Scalar("SELECT [LastModifDate] FROM [Resources] WHERE [RefResource] = " + std::to_string(resource));
    }
};

TEST_F(Ruk_DsNotifyTest, TheDateIsWrittenOncePerSixSecondsForOneResourceButEveryNoticeGoes) {
    EXPECT_EQ(Server().DsUpdateResourceModifDate(1), 1);
    g_now = 1005;
    EXPECT_EQ(Server().DsUpdateResourceModifDate(1), 0);  // within the interval
    EXPECT_EQ(Stamp(1), 1000);
    g_now = 1006;
    EXPECT_EQ(Server().DsUpdateResourceModifDate(1), 1);
    EXPECT_EQ(Stamp(1), 1006);
    ASSERT_EQ(g_notices.size(), 3u);
    EXPECT_EQ(g_notices[0], std::make_pair(1, Project() + "/Config1/Resource1"));

    // Another resource in between makes each stamp due again.
    for (int resource : {2, 1, 2}) EXPECT_EQ(Server().DsUpdateResourceModifDate(resource), 1) << resource;
    EXPECT_EQ(Stamp(2), 1006);

    // No resource: nothing written, nothing told.
    g_notices.clear();
    EXPECT_EQ(Server().DsUpdateResourceModifDate(0), 0);
    EXPECT_TRUE(g_notices.empty());
    // A resource that is not there is told with an empty folder.
    EXPECT_EQ(Server().DsUpdateResourceModifDate(77), 0);
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].second, "");
}

TEST_F(Ruk_DsNotifyTest, CompileMarksClearTheStateFilesOfTheirLevel) {
    const std::vector<std::string> files = {"Config1/Resource1/Compile_Main.ics", "Config1/Resource1/Compile.ics",
                                            "Config1/Resource1/Compile_.ics", "Config1/Resource2/Compile.ics",
                                            "Compile.ic"};
    auto touchAll = [&] {
        for (const auto& f : files) Touch(f);
    };

    // Level 0: one POU, then the summaries of its resource and of the project
    // (a summary is then "to relink", a POU state gone).
    touchAll();
    Ruk_CDataServerInternal(Server())._ManageIncCompile(0, "Config1", "Resource1", "Main");
    EXPECT_FALSE(Compiled(files[0]));
    EXPECT_FALSE(Compiled(files[1]));
    EXPECT_TRUE(Compiled(files[2]));
    EXPECT_TRUE(Compiled(files[3]));
    EXPECT_FALSE(Compiled(files[4]));

    // An empty POU name is not checked: the state of that name goes.
    touchAll();
    Ruk_CDataServerInternal(Server())._ManageIncCompile(0, "Config1", "Resource1", "");
    EXPECT_FALSE(Compiled(files[2]));
    EXPECT_TRUE(Compiled(files[0]));

    // Level 1: the whole resource.
    touchAll();
    Ruk_CDataServerInternal(Server())._ManageIncCompile(1, "Config1", "Resource1", "");
    EXPECT_FALSE(Compiled(files[0]));
    EXPECT_TRUE(Compiled(files[3]));

    // Level 1 without a resource name falls back to the whole project.
    touchAll();
    Ruk_CDataServerInternal(Server())._ManageIncCompile(1, "Config1", "", "");
    for (const auto& f : files) EXPECT_FALSE(Compiled(f)) << f;

    // Level 4: the project summary only.
    touchAll();
    Ruk_CDataServerInternal(Server())._ManageIncCompile(4, nullptr, nullptr, nullptr);
    EXPECT_FALSE(Compiled(files[4]));
    EXPECT_TRUE(Compiled(files[1]));

    // While the libraries are linked nothing is marked.
    Server().m_bLinkingLibraries = 1;
    Ruk_CDataServerInternal(Server())._ManageIncCompile(2, "", "", "");
    Server().m_bLinkingLibraries = 0;
    EXPECT_TRUE(Compiled(files[1]));
    EXPECT_TRUE(messages_.Entries().empty());

    // A missing name is a corrupted request: told, and nothing cleared.
    Ruk_CDataServerInternal(Server())._ManageIncCompile(0, "Config1", nullptr, "Main");
    EXPECT_TRUE(Compiled(files[0]));
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, Ruk_GetString(RUK_STR_INCREMENTAL_STATE_CORRUPTED));
}

TEST_F(Ruk_DsNotifyTest, UsersOfResourcesAreStoredAsGivenAndEmptyMeansNone) {
    EXPECT_EQ(Server().DsChangeResourceUser(1, "O'Neil; DROP TABLE [Resources]"), 1);
    EXPECT_EQ(Text("SELECT [UserName] FROM [Resources] WHERE [RefResource] = 1"), "O'Neil; DROP TABLE [Resources]");

    // An empty old name selects the resources without a user.
    EXPECT_EQ(Server().DsChangeAllResourcesUser("", "anna"), 1);
    EXPECT_EQ(Text("SELECT [UserName] FROM [Resources] WHERE [RefResource] = 2"), "anna");
    EXPECT_EQ(Text("SELECT [UserName] FROM [Resources] WHERE [RefResource] = 1"), "O'Neil; DROP TABLE [Resources]");

    EXPECT_EQ(Server().DsChangeAllResourcesUser("anna", ""), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Resources] WHERE [UserName] IS NULL"), 1);
}

TEST_F(Ruk_DsNotifyTest, VersionControlStatusNeedsAReferenceAndAnOpenDatabase) {
    EXPECT_EQ(Server().DsUpdateResourceVSCStatus(0, "L"), 0);
    EXPECT_EQ(Server().DsUpdateResourceVSCStatus(2, "L"), 1);
    EXPECT_EQ(Server().DsUpdateConfigVSCStatus(1, "U"), 1);
    EXPECT_EQ(Server().DsUpdateProjectVSCStatus(1, "U"), 1);
    EXPECT_EQ(Text("SELECT [VSCStatus] FROM [Resources] WHERE [RefResource] = 2"), "L");
    EXPECT_EQ(Text("SELECT [VSCStatus] FROM [Configurations] WHERE [RefConfiguration] = 1"), "U");
    Server().DsDisconnect(0);
    EXPECT_EQ(Server().DsUpdatePOUVSCStatus(101, "L"), 0);
}

TEST_F(Ruk_DsNotifyTest, TheStatusOfAProjectFileIsReadFromAFolderOrAFile) {
    Sql("UPDATE [Project] SET [Status] = 1");
    const std::string copy = env_.Path("Copy.MDB");
    std::filesystem::copy_file(Project() + "/PrjLibrary.mdb", copy);
    Sql("UPDATE [Project] SET [Status] = NULL");
    EXPECT_EQ(Ruk_CDataServer::DsGetProjectStatus(Project() + "/"), 0);
    EXPECT_EQ(Ruk_CDataServer::DsGetProjectStatus(Project() + "\\"), 0);  // a folder written the Windows way
    EXPECT_EQ(Ruk_CDataServer::DsGetProjectStatus(Project()), 0);
    EXPECT_EQ(Ruk_CDataServer::DsGetProjectStatus(copy), 1);
    EXPECT_EQ(Ruk_CDataServer::DsGetProjectStatus(env_.Path("nowhere")), -1);
}
