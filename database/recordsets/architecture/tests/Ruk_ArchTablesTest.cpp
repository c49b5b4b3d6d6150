// Reads and one-row writes of the project, configuration and resource
// record sets, the installation default for legacy bindings and the probe of
// a project file's version and status.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>

#include "database/recordsets/architecture/tests/Ruk_ArchFixture.h"
#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "platform/registry/Registry.h"
#include "shared/settings/OptFunctions.h"

namespace {

// Base of the tests below: each one gets a new fixture object, so writes made by one test are not
// seen by the next.
class ArchTables : public ::testing::Test {
protected:
    // Must stay declared before db, which is bound to its database; members are initialised in the
    // order of declaration.
    Ruk_ArchDatabase t;
    dao::Database& db = t.Db();
    // Returns a reference to the collected entries, so every call sees the messages posted up to
    // that moment.
    const std::vector<plat::usermsg::CollectingMessages::Entry>& Messages() { return t.Messages().Entries(); }
};

// --- reads --------------------------------------------------------------------------

TEST_F(ArchTables, ReadsCopyEveryColumnAndReplaceNulls) {
    {
        Ruk_CTProject rs(&db);
        Ruk_CObList list;
        ASSERT_EQ(rs.GetInfoFromSource(&list, "Project", RUK_SOURCE_TABLE), 1);
        ASSERT_EQ(list.GetCount(), 1u);
        const auto* p = list.GetAt<Ruk_CTProject>(0);
        EXPECT_EQ(p->m_RefProject, 1);
        EXPECT_EQ(p->m_Name, "Demo");
        EXPECT_EQ(p->m_VersionNb, 3);
        EXPECT_EQ(p->m_Status, 0);  // NULL
        EXPECT_EQ(p->m_DBVersion, "5.2");
        EXPECT_EQ(p->m_Password, "pw");
        EXPECT_EQ(p->m_VelscopeProjectName, "velscope");
    }
    {
        Ruk_CTResource rs(&db);
        Ruk_CObList list;
        ASSERT_EQ(rs.GetInfoFromSource(&list, 10, "Resources", "Select a Resource", RUK_SOURCE_QUERY), 1);
        const auto* r = list.GetAt<Ruk_CTResource>(0);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_LastModifDate, 0);  // NULL
        EXPECT_EQ(r->m_Name, "ResA");
        EXPECT_EQ(r->m_UserName, "anna");
        EXPECT_EQ(r->m_VSCStatus, "N");
    }
    {
        Ruk_CTResourceProperties rs(&db);
        Ruk_CObList list;
        ASSERT_EQ(rs.GetInfoFromSource(&list, "Resource properties", RUK_SOURCE_TABLE), 1);
        ASSERT_EQ(list.GetCount(), 2u);
        const auto* nulls = list.GetAt<Ruk_CTResourceProperties>(0);
        EXPECT_EQ(nulls->m_OnLineMemoryVariable, 2048);
        EXPECT_EQ(nulls->m_FBDBehaviorMode, 0);
        EXPECT_EQ(nulls->m_OnLineMemory, 32000);  // the table's default
        // The second row expects other values in the same columns, 1024 against 2048 and 3 against
        // 0, so a reader that always supplied its own default would fail.
        const auto* set = list.GetAt<Ruk_CTResourceProperties>(1);
        EXPECT_EQ(set->m_Test, 0);
        EXPECT_EQ(set->m_NbStErrors, 4);
        EXPECT_EQ(set->m_MemRetain, "retain");
        EXPECT_EQ(set->m_OnLineMemoryVariable, 1024);
        EXPECT_EQ(set->m_FBDBehaviorMode, 3);
    }
    {
        // Takes the target from configuration 2, to which resource 12 belongs. The query must
        // still return that resource, with the null target read as 0.
        db.Execute("UPDATE [Configurations] SET [RefTarget] = NULL WHERE [RefConfiguration] = 2");
        Ruk_CQAllResourceOfProject rs(&db);
        Ruk_CObList list;
        ASSERT_EQ(rs.GetInfoFromSource(&list, "Get all resources of project", RUK_SOURCE_QUERY), 1);
        // The query returns 11, 10, 12, so index 2 is the resource whose configuration has just
        // lost its target, and index 1 below is resource 10 with its null date.
        const auto* last = list.GetAt<Ruk_CQAllResourceOfProject>(2);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->m_RefResource, 12);
        EXPECT_EQ(last->m_RefTarget, 0);
        EXPECT_EQ(list.GetAt<Ruk_CQAllResourceOfProject>(1)->m_LastModifDate, 0);
    }
    EXPECT_TRUE(Messages().empty());
}

// Calls GetInfo directly with a database and a source but no list to fill, a state that
// GetInfoFromSource with its list argument does not produce here. The read must return 0 and post
// exactly one message.
TEST_F(ArchTables, ReadWithoutResultListFailsBeforeTheFirstRow) {
    Ruk_CTConfiguration rs(&db);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &db;
    qp.m_strSource = "Configurations";
    EXPECT_EQ(rs.GetInfo(qp), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "Ruk_CGrid::GetInfo: AfterRecordSetOpen is FALSE");
}

TEST_F(ArchTables, ReadOfAMissingSourceFailsWithItsName) {
    Ruk_CTResource rs(&db);
    Ruk_CObList list;
    EXPECT_EQ(rs.GetInfoFromSource(&list, 1, "Resources", "No such query", RUK_SOURCE_QUERY), 0);
    // Must be fatal, because back() on an empty vector is undefined. Only the last message is
    // examined, so earlier ones are allowed.
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages().back().text.find("No such query"), std::string::npos);
    EXPECT_TRUE(list.IsEmpty());
}

// --- project ------------------------------------------------------------------------

TEST_F(ArchTables, ProjectWritesKeepTheDatabaseVersion) {
    Ruk_CTProject row;
    row.m_Name = "Renamed";
    row.m_Status = 1;
    // A marker value that neither the put nor the add may store: the existing row keeps "5.2" and
    // the added row reads as empty text.
    row.m_DBVersion = "9.9";
    row.m_ReadOnly = 1;
    row.m_VSCStatus = "L";
    Ruk_CTProject rs(&db);
    // The row carries no key of its own; the put goes to the first row of the table, which is why
    // it returns 0 further down once the table is empty.
    ASSERT_EQ(rs.PutInfoProject(&db, row), 1);
    EXPECT_EQ(t.Text("SELECT [Name] FROM [Project]"), "Renamed");
    EXPECT_EQ(t.Scalar("SELECT [Status] FROM [Project]"), 1);
    EXPECT_EQ(t.Scalar("SELECT [ReadOnly] FROM [Project]"), 1);
    EXPECT_EQ(t.Text("SELECT [DBVersion] FROM [Project]"), "5.2");

    Ruk_CTProject added;
    added.m_RefProject = 1;  // an existing key: the database gives a new one
    added.m_Name = "Second";
    added.m_DBVersion = "9.9";
    // The add writes the generated key back into the caller's row, so the 1 set above becomes 2.
    ASSERT_EQ(rs.AddProject(&db, added), 1);
    EXPECT_EQ(added.m_RefProject, 2);
    EXPECT_EQ(t.Text("SELECT [DBVersion] FROM [Project] WHERE [RefProject] = 2"), "");

    EXPECT_EQ(rs.UpdateVSCStatus(&db, 2, "U"), 1);
    EXPECT_EQ(t.Text("SELECT [VSCStatus] FROM [Project] WHERE [RefProject] = 2"), "U");
    // No project has key 99. A row that is not found gives 0 without a message, unlike a database
    // failure, which also posts one.
    EXPECT_EQ(rs.UpdateVSCStatus(&db, 99, "U"), 0);
    EXPECT_TRUE(Messages().empty());

    db.Execute("DELETE FROM [Project]");
    EXPECT_EQ(rs.PutInfoProject(&db, row), 0);  // no first row
    EXPECT_TRUE(Messages().empty());
}

// Assignment takes m_DBVersion along with the rest, although the put and the add leave that column
// out.
TEST_F(ArchTables, ProjectCopiesAllColumns) {
    Ruk_CTProject a;
    a.m_RefProject = 4;
    a.m_Name = "n";
    a.m_DBVersion = "v";
    a.m_Password = "p";
    a.m_LegacyBindings = 1;
    a.m_VSCName = "x";
    Ruk_CTProject b;
    b = a;
    EXPECT_EQ(b.m_RefProject, 4);
    EXPECT_EQ(b.m_Name, "n");
    EXPECT_EQ(b.m_DBVersion, "v");
    EXPECT_EQ(b.m_Password, "p");
    EXPECT_EQ(b.m_LegacyBindings, 1);
    EXPECT_EQ(b.m_VSCName, "x");
}

// The installation ini: "TAMBERL.INI" in the binaries folder under the
// edition's application data.
class LegacyBindingsDefault : public ArchTables {
protected:
    // Points the registry value at a folder of the test environment and writes the ini below it.
    // Without a value the file exists but lacks the key; with an empty string the key is there
    // with nothing after the equals sign. The tests need these two cases apart.
    void Install(const std::optional<std::string>& value) {
        const std::string appData = t.Env().Path("EditionAppData");
        ASSERT_TRUE(plat::registry::WriteString(plat::registry::Hive::LocalMachine, OPT_REG_EDITION_KEY,
                                                "VelmoraAppDta", appData));
        // The other key keeps the section present even when the tested key is left out.
        std::string content = "[Settings]\r\nOther=1\r\n";
        if (value) content += "LegacyBindingsDefault=" + *value + "\r\n";
        t.Env().WriteFile("EditionAppData/Bin/TAMBERL.INI", content);
    }
    // Reads the project through the record set, so that the installation's value has its chance to
    // replace the stored one. It returns a value, and gtest's fatal assertions need a void
    // function, hence EXPECT. The -1 for a missing row is neither setting and so fails the
    // caller's comparison as well.
    int32_t ReadLegacy() {
        Ruk_CTProject rs(&db);
        Ruk_CObList list;
        EXPECT_EQ(rs.GetInfoFromSource(&list, "Project", RUK_SOURCE_TABLE), 1);
        auto* p = list.GetAt<Ruk_CTProject>(0);
        return p ? p->m_LegacyBindings : -1;
    }
};

TEST_F(LegacyBindingsDefault, InstallationValueWinsOverTheTable) {
    Install("1");
    EXPECT_EQ(ReadLegacy(), 1);
    Ruk_CTProject rs(&db);
    EXPECT_EQ(rs.HasLegacyBindingsDefault(), 1);
    // A put stores the installation's value whatever the row holds.
    Ruk_CTProject row;
    row.m_Name = "Demo";
    ASSERT_EQ(rs.PutInfoProject(&db, row), 1);
    EXPECT_EQ(t.Scalar("SELECT [LegacyBindings] FROM [Project]"), 1);

    // An explicit 0 is a value like any other: it must override the stored 1, whereas an absent
    // key must leave it alone.
    Install("0");
    db.Execute("UPDATE [Project] SET [LegacyBindings] = 1");
    EXPECT_EQ(ReadLegacy(), 0);
}

// Three forms of "no value" must all leave the stored 1 in place: no ini, an ini without the key,
// and a key with empty text. The stored value is set to 1 first, so that a read falling back to 0
// would show.
TEST_F(LegacyBindingsDefault, MissingKeyOrFileLeavesTheStoredValue) {
    db.Execute("UPDATE [Project] SET [LegacyBindings] = 1");
    EXPECT_EQ(ReadLegacy(), 1);  // no ini at all
    Install(std::nullopt);
    EXPECT_EQ(ReadLegacy(), 1);
    Install("");
    EXPECT_EQ(ReadLegacy(), 1);
    // Asked on a record set without a database, so the answer comes from the installation alone.
    EXPECT_EQ(Ruk_CTProject().HasLegacyBindingsDefault(), 0);
}

// --- configurations, resources, properties -------------------------------------------

TEST_F(ArchTables, ConfigurationAddPutAndStatus) {
    // One object does the writing and a second one holds the row. The add stores the new key, 4,
    // in the row, and the put that follows relies on it to find the record.
    Ruk_CTConfiguration rs(&db);
    Ruk_CTConfiguration row;
    row.m_RefProject = 1;
    row.m_Name = "New";
    row.m_RefTarget = 9;
    row.m_SupportIEC61850 = 1;
    ASSERT_EQ(rs.AddConfiguration(&db, row), 1);
    EXPECT_EQ(row.m_RefConfiguration, 4);

    row.m_Name = "Changed";
    row.m_IsEnhanced = 1;
    ASSERT_EQ(rs.PutConfiguration(&db, row), 1);
    Ruk_CObList list;
    // Reads back through the stored query rather than from the row object, so the checks see what
    // the database holds.
    ASSERT_EQ(rs.GetInfoFromSource(&list, 4, "Configuration", "Select a configuration", RUK_SOURCE_QUERY), 1);
    const auto* stored = list.GetAt<Ruk_CTConfiguration>(0);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_Name, "Changed");
    EXPECT_EQ(stored->m_RefTarget, 9);
    EXPECT_EQ(stored->m_IsEnhanced, 1);
    EXPECT_EQ(stored->m_SupportIEC61850, 1);
    // The test never sets this column, so "N" is what a new configuration starts with.
    EXPECT_EQ(stored->m_VSCStatus, "N");

    EXPECT_EQ(rs.UpdateVSCStatus(&db, 4, "L"), 1);
    EXPECT_EQ(t.Text("SELECT [VSCStatus] FROM [Configurations] WHERE [RefConfiguration] = 4"), "L");

    // No configuration has key 77. Both writes must return 0 without a message, and the count of
    // 4, three from the fixture and one added, shows that the put did not insert a row instead.
    row.m_RefConfiguration = 77;
    EXPECT_EQ(rs.PutConfiguration(&db, row), 0);
    EXPECT_EQ(rs.UpdateVSCStatus(&db, 77, "L"), 0);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Configurations]"), 4);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ArchTables, ResourceWritesStampTheModificationTime) {
    Ruk_CTResource rs(&db);
    Ruk_CTResource row;
    row.m_RefConfiguration = 2;
    row.m_Name = "ResD";
    // A caller's time that must be ignored: the add stores the current time in its place.
    row.m_LastModifDate = 5;
    // Taken before the add, so that the stored time can be held between this moment and the one
    // after it. The comparisons allow equality because the clock counts whole seconds.
    const int64_t before = std::time(nullptr);
    ASSERT_EQ(rs.AddResource(&db, row), 1);
    EXPECT_EQ(row.m_RefResource, 13);
    const int64_t added = t.Scalar("SELECT [LastModifDate] FROM [Resources] WHERE [RefResource] = 13");
    EXPECT_GE(added, before);
    EXPECT_LE(added, std::time(nullptr));

    // Puts the stamp far back. Otherwise the put could fall in the same second as the add, and a
    // put that left the time alone would pass unnoticed.
    db.Execute("UPDATE [Resources] SET [LastModifDate] = 1 WHERE [RefResource] = 13");
    row.m_Address = "there";
    ASSERT_EQ(rs.PutResource(&db, row), 1);
    EXPECT_GE(t.Scalar("SELECT [LastModifDate] FROM [Resources] WHERE [RefResource] = 13"), before);
    EXPECT_EQ(t.Text("SELECT [Address] FROM [Resources] WHERE [RefResource] = 13"), "there");

    // Unlike the add and the put, this call stores exactly the time it is given.
    EXPECT_EQ(rs.UpdateResourceModifDate(&db, 13, 123456), 1);
    EXPECT_EQ(t.Scalar("SELECT [LastModifDate] FROM [Resources] WHERE [RefResource] = 13"), 123456);
    EXPECT_EQ(rs.UpdateVSCStatus(&db, 13, "U"), 1);
    EXPECT_EQ(t.Text("SELECT [VSCStatus] FROM [Resources] WHERE [RefResource] = 13"), "U");

    // For an unknown key all three writes return 0 silently, and the row count stays at the
    // fixture's three plus the one added.
    row.m_RefResource = 99;
    EXPECT_EQ(rs.PutResource(&db, row), 0);
    EXPECT_EQ(rs.UpdateResourceModifDate(&db, 99, 1), 0);
    EXPECT_EQ(rs.UpdateVSCStatus(&db, 99, "U"), 0);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Resources]"), 4);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ArchTables, ResourcePropertiesKeyedByTheResource) {
    Ruk_CTResourceProperties rs(&db);
    Ruk_CTResourceProperties row;
    // These are the values of a new object before any read. The read test above expects 0 for
    // m_Test in its second row, so a stored value replaces this 1.
    EXPECT_EQ(row.m_Test, 1);
    EXPECT_EQ(row.m_OnLineMemory, 32000);
    // The caller supplies the key here, since it names the resource that the properties belong to.
    // The add must leave it at 12 and not replace it with a generated number.
    row.m_RefResource = 12;
    row.m_SFCGain = 3;
    row.m_MemRetain = "m";
    ASSERT_EQ(rs.AddResourceProperties(&db, row), 1);
    EXPECT_EQ(row.m_RefResource, 12);
    EXPECT_EQ(t.Scalar("SELECT [SFCGain] FROM [Resource properties] WHERE [RefResource] = 12"), 3);

    row.m_FunctionInternalStateEnable = 0;
    ASSERT_EQ(rs.PutResourceProperties(&db, row), 1);
    EXPECT_EQ(t.Scalar("SELECT [FunctionInternalStateEnable] FROM [Resource properties] WHERE [RefResource] = 12"), 0);

    Ruk_CTResourceProperties copy;
    copy.Assign(row);
    EXPECT_EQ(copy.m_SFCGain, 3);
    EXPECT_EQ(copy.m_MemRetain, "m");
    EXPECT_EQ(copy.m_FunctionInternalStateEnable, 0);

    // No row exists for resource 55, so the put changes nothing and posts nothing. The message
    // check has to come before the refused add below, which does post one.
    row.m_RefResource = 55;
    EXPECT_EQ(rs.PutResourceProperties(&db, row), 0);
    EXPECT_TRUE(Messages().empty());

    // A second row for the same resource is refused by the database.
    row.m_RefResource = 12;
    EXPECT_EQ(rs.AddResourceProperties(&db, row), 0);
    // A refused insert is a database error and posts one message, which sets it apart from a put
    // that finds no row.
    EXPECT_EQ(Messages().size(), 1u);
}

// Configurations and resources keep their own rows in a delete run with the
// keep-main-record argument set; the other record sets do not.
TEST_F(ArchTables, KeepMainRecordArgumentKeepsConfigurationsAndResources) {
    // Describes one delete: the record set to make, the parameter, query and key that select its
    // row, and the count that tells whether the row is still there.
    struct Case {
        std::function<std::unique_ptr<Ruk_CGrid>()> make;
        const char* param;
        const char* source;
        int32_t key;
        const char* count;
        bool kept;
    };
    // The cases share one database and run in this order, so the keys must not overlap. Deleting
    // configuration 2 takes resource 12 with it, and deleting resource 10 leaves resource 11,
    // whose properties the last case needs.
    const Case cases[] = {
        {[&] { return std::make_unique<Ruk_CTConfiguration>(&db); }, "Configuration", "Select a configuration", 2,
         "SELECT COUNT(*) FROM [Configurations] WHERE [RefConfiguration] = 2", true},
        // (Resource 12 belongs to configuration 2, deleted above.)
        {[&] { return std::make_unique<Ruk_CTResource>(&db); }, "Resources", "Select a Resource", 10,
         "SELECT COUNT(*) FROM [Resources] WHERE [RefResource] = 10", true},
        {[&] { return std::make_unique<Ruk_CTResourceProperties>(&db); }, "Resources", "Get resource properties", 11,
         "SELECT COUNT(*) FROM [Resource properties] WHERE [RefResource] = 11", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // With 1 as the last argument the delete must succeed either way; only the record named by
        // the key is treated differently.
        ASSERT_EQ(c.make()->DeleteInfoFromSource(c.key, c.param, c.source, RUK_SOURCE_QUERY, 1), 1);
        EXPECT_EQ(t.Scalar(c.count), c.kept ? 1 : 0);
        // Without the argument the row must go in every case. For the properties of resource 11 it
        // has already gone, so this also shows that a delete that finds nothing still returns 1.
        ASSERT_EQ(c.make()->DeleteInfoFromSource(c.key, c.param, c.source, RUK_SOURCE_QUERY, 0), 1);
        EXPECT_EQ(t.Scalar(c.count), 0);
    }
    EXPECT_TRUE(Messages().empty());
}

// Every write fails with the database's message when the database is closed.
TEST_F(ArchTables, WritesReportDatabaseFailures) {
    db.Close();
    Ruk_CTProject project;
    Ruk_CTConfiguration config;
    Ruk_CTResource resource;
    Ruk_CTResourceProperties properties;
    // The record sets are built without a database and get the closed one as an argument. Each
    // serves as its own row, since the content does not matter when the write cannot succeed.
    const std::vector<std::function<int()>> writes = {
        [&] { return project.PutInfoProject(&db, project); },
        [&] { return project.AddProject(&db, project); },
        [&] { return project.UpdateVSCStatus(&db, 1, "L"); },
        [&] { return config.PutConfiguration(&db, config); },
        [&] { return config.AddConfiguration(&db, config); },
        [&] { return config.UpdateVSCStatus(&db, 1, "L"); },
        [&] { return resource.PutResource(&db, resource); },
        [&] { return resource.AddResource(&db, resource); },
        [&] { return resource.UpdateResourceModifDate(&db, 1, 1); },
        [&] { return resource.UpdateVSCStatus(&db, 1, "L"); },
        [&] { return properties.PutResourceProperties(&db, properties); },
        [&] { return properties.AddResourceProperties(&db, properties); },
    };
    for (size_t i = 0; i < writes.size(); ++i) {
        SCOPED_TRACE(i);
        // Cleared before each write, so that the count below belongs to this write alone and a
        // silent failure cannot hide behind an earlier message.
        t.Messages().Clear();
        EXPECT_EQ(writes[i](), 0);
        // Fatal, because the next line reads the first entry.
        ASSERT_EQ(Messages().size(), 1u);
        // The mask leaves only the bits for the button type, so other flags, such as an icon, do
        // not affect the check.
        EXPECT_EQ(Messages()[0].flags & plat::usermsg::MB_TYPEMASK, plat::usermsg::MB_OK);
    }
}

// --- the version and status of a project file ------------------------------------------

TEST_F(ArchTables, ProbeReadsVersionAndStatusOfAnotherFile) {
    // A second file, opened through its own database object, so the probe is shown to read the
    // file it is given and not the fixture's project.
    const std::string other = t.CreateAnother("other");
    dao::Database file;
    file.Open(other);
    file.Execute("INSERT INTO [Project] ([Name], [Status], [DBVersion]) VALUES ('Lib', 1, '5.1')");
    {
        Ruk_CTProjectDBVersion probe(&file);
        EXPECT_EQ(Ruk_CTProjectDBVersion::GetDefaultSQL(), "[Project]");
        // Open already loads the fields of the first row; no separate read call is needed before
        // they are checked.
        probe.Open();
        ASSERT_FALSE(probe.IsEOF());
        EXPECT_EQ(probe.m_DBVersion, "5.1");
        EXPECT_EQ(probe.m_Status, 1);
        probe.Close();
    }
    // A null status must come out as 0, which a caller cannot tell from a stored 0.
    file.Execute("UPDATE [Project] SET [Status] = NULL");
    {
        Ruk_CTProjectDBVersion probe(&file);
        probe.Open();
        EXPECT_EQ(probe.m_Status, 0);
    }
    file.Execute("DROP TABLE [Project]");
    Ruk_CTProjectDBVersion probe(&file);
    // The probe reports failure by throwing, where the record sets above return 0 and post a
    // message, so a caller has to catch the exception.
    EXPECT_THROW(probe.Open(), dao::Exception);
    // Without a database the open throws in the same way as for a missing table.
    Ruk_CTProjectDBVersion unattached;
    EXPECT_THROW(unattached.Open(), dao::Exception);
}

}  // namespace
