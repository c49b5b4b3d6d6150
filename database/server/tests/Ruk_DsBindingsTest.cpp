// Bindings between resources: the exported and imported binding groups, the
// binding error variables, the clean-up of data links that cannot apply any
// more, and the switch that keeps bindings when a resource is deleted.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "database/server/tests/Ruk_DsTypesFixture.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace {

// Resource1 (1) and Resource2 (2) of Config1; variables 501 (producer in
// Resource1) and 502 (consumer in Resource2); network 1 carries bindings.
class Ruk_DsBindingsTest : public Ruk_DsTypesTest {
public:
    // The base fixture runs first, since the inserts below name configuration 1, resource 1 and
    // target 1 without adding them here.
    void SetUp() override {
        Ruk_DsTypesTest::SetUp();
        // The link and network tables are emptied because the tests compare whole key lists and
        // fixed row counts; a row left from the base fixture would show up in them.
        Sql("DELETE FROM \"Exchange data\"");
        Sql("DELETE FROM \"Resource links\"");
        Sql("DELETE FROM Network");
        Sql("DELETE FROM NetworkList");
        Sql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Resource2', 2)");
        // 503 belongs to Resource2 like the consumer 502 and serves as the binding error variable.
        Sql("INSERT INTO Symbols (RefSymbols, Name, RefResourcePOU, RefScope, RefDefType) VALUES "
            "(501, 'Prod', 1, 1, 1), (502, 'Cons', 2, 1, 1), (503, 'Err', 2, 1, 1)");
        // Both networks are listed for target 1 below, but UsedForBinding is 0 for 'Serial', so a
        // read of the binding networks has one row to return and one to leave out.
        Sql("INSERT INTO Network (RefNet, Name, LocalNet, UsedForBinding) VALUES (1, 'Ethernet', 0, 1), "
            "(2, 'Serial', 1, 0)");
        Sql("INSERT INTO NetworkList (RefTarget, RefNet) VALUES (1, 1), (1, 2)");
        // Cleared last, so that a test finding no entries, or exactly one, speaks of its own
        // calls.
        messages_.Clear();
    }

    // The network is fixed to 1; `key` is chosen by the caller because the data links refer to it.
    void AddResourceLink(int32_t key, int32_t from, int32_t to) {
        Sql("INSERT INTO \"Resource links\" (RefResourceLink, RefStartResource, RefDesResource, RefNet) VALUES (" +
            std::to_string(key) + ", " + std::to_string(from) + ", " + std::to_string(to) + ", 1)");
    }
    // Producer, consumer and network are the same for all rows made here, so rows differ in key,
    // resource link and IEC 61499 flag. `resourceLink` may name a link that does not exist; the
    // clean-up tests use that to make orphans.
    void AddDataLink(int32_t key, int32_t resourceLink, int is1499) {
        Sql("INSERT INTO \"Exchange data\" (RefDataLink, RefSymbolSrc, RefSymbolDest, RefNet, RefResourceLink, "
            "Is1499) VALUES (" + std::to_string(key) + ", 501, 502, 1, " + std::to_string(resourceLink) + ", " +
            std::to_string(is1499) + ")");
    }
    // The keys come back in ascending order, joined by commas, as in "10,11,20"; an empty table
    // gives "". The table name is quoted here, so callers pass it bare even when it holds a space.
    std::string Keys(const char* table, const char* key) {
        return Column(std::string("SELECT ") + key + " FROM \"" + table + "\" ORDER BY " + key);
    }
};

}  // namespace

// Adding and rewriting go through the same calls. The first call gives the row its key and stores
// it in the object; calling again with that object finds the key set and updates the row.
TEST_F(Ruk_DsBindingsTest, GroupsVariablesAndValuesAreAddedThenRewrittenByTheirKey) {
    Ruk_CTExportedBindingGroups group;
    group.m_GroupComment = "to the HMI";
    group.m_GroupID = 7;
    group.m_RefResource = 1;
    group.m_RefNet = 1;
    // The key written back into `group` is the parent key of the variable below, so the test stops
    // here if the add fails.
    ASSERT_EQ(Server().DsAddOrPutExportedBindingGroup(group), 1);
    ASSERT_NE(group.m_RefExportedBindingGroup, 0);

    Ruk_CTExportedBindingVars variable;
    variable.m_RefExportedBindingGroup = group.m_RefExportedBindingGroup;
    variable.m_RefSymbol = 501;
    ASSERT_EQ(Server().DsAddOrPutExportedBindingVar(variable), 1);
    // Third level of the chain: group, variable of the group, parameter value of the variable. The
    // delete at the end has to travel down all of it.
    Ruk_CTInstanceOfExportedVarNetPara value;
    value.m_RefExportedBindingVar = variable.m_RefExportedBindingVar;
    value.m_RefVarNetPara = 3;
    value.m_Value = "100";
    ASSERT_EQ(Server().DsAddOrPutInstanceOfExportedVarNetPara(value), 1);

    // The imported side has its own group and variable and hangs on Resource2, apart from the
    // exported chain.
    Ruk_CTImportedBindingGroups imported;
    imported.m_ProjectRelPath = "../Other";
    imported.m_ResourceNumber = 4;
    imported.m_RefResource = 2;
    ASSERT_EQ(Server().DsAddOrPutImportedBindingGroup(imported), 1);
    Ruk_CTImportedBindingVars importedVariable;
    importedVariable.m_RefImportedBindingGroup = imported.m_RefImportedBindingGroup;
    importedVariable.m_RefSymbolVarTo = 502;
    importedVariable.m_SymbolFrom = "Remote";
    ASSERT_EQ(Server().DsAddOrPutImportedBindingVar(importedVariable), 1);

    // A second write of the same rows updates them in place.
    group.m_GroupComment = "changed";
    value.m_Value = "250";
    importedVariable.m_SymbolFrom = "Other";
    // Remembered before the second write, to show that the update does not hand out a new key.
    const int32_t groupKey = group.m_RefExportedBindingGroup;
    ASSERT_EQ(Server().DsAddOrPutExportedBindingGroup(group), 1);
    ASSERT_EQ(Server().DsAddOrPutInstanceOfExportedVarNetPara(value), 1);
    ASSERT_EQ(Server().DsAddOrPutImportedBindingVar(importedVariable), 1);
    EXPECT_EQ(group.m_RefExportedBindingGroup, groupKey);
    // These reads have no WHERE clause, so they also prove that no second row was added: a
    // duplicate would put two values into the text instead of the single new one.
    EXPECT_EQ(Column("SELECT GroupComment FROM ExportedBindingGroups"), "changed");
    EXPECT_EQ(Column("SELECT Value FROM \"Instance of Exported VarNetPara\""), "250");
    EXPECT_EQ(Column("SELECT SymbolFrom FROM ImportedBindingVars"), "Other");

    Ruk_CObList groups, variables, values;
    ASSERT_EQ(Server().DsGetExportedBindingGroups(groups), 1);
    ASSERT_EQ(Server().DsGetExportedBindingVars(variables), 1);
    ASSERT_EQ(Server().DsGetInstanceOfExportedVarNetPara(values), 1);
    EXPECT_EQ(groups.OfType<Ruk_CTExportedBindingGroups>().size(), 1u);
    EXPECT_EQ(variables.OfType<Ruk_CTExportedBindingVars>().size(), 1u);
    EXPECT_EQ(values.OfType<Ruk_CTInstanceOfExportedVarNetPara>().size(), 1u);

    // Deleting the exported group takes its variables and their values.
    ASSERT_EQ(Server().DsDeleteExportedBindingGroup(groupKey, 0), 1);
    // The reads above found a single variable and a single value, so zero rows here means that
    // exactly those went with the group.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportedBindingVars"), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Instance of Exported VarNetPara\""), 0);
    EXPECT_TRUE(messages_.Entries().empty());
}

// The variable's key decides whether a row is a duplicate. The second argument of the add chooses
// between a silent refusal (1) and one with a message (0); both return 0 and write nothing.
TEST_F(Ruk_DsBindingsTest, AVariableHasAtMostOneBindingErrorRow) {
    Ruk_CBindingErrorSymbols row;
    row.m_RefSymbols = 503;
    row.m_RefResource = 2;
    row.m_RefNet = 1;
    row.m_RefProdResource = 1;
    ASSERT_EQ(Server().DsAddBindingError(&row, 0), 1);

    // Quiet: refused without a word.
    EXPECT_EQ(Server().DsAddBindingError(&row, 1), 0);
    EXPECT_TRUE(messages_.Entries().empty());
    // Not quiet: the refusal is shown.
    EXPECT_EQ(Server().DsAddBindingError(&row, 0), 0);
    // Exactly one entry: the quiet refusal before it left none, and the loud one added a single
    // message.
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, "Ruk_CDataServer::DsAddBindingError : impossible to get the information");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Binding error symbols\""), 1);

    // The consumer sees it as its own, the producer as consumed from it.
    Ruk_CObList own, producer, consumed, all;
    // The row names resource 2 as its own and resource 1 as producer. Asking for the own rows of 2
    // gives one and of 1 none, while the consumed read matches the producer column and so finds
    // the row for 1.
    ASSERT_EQ(Server().DsGetBindingErrorSymbolsForResource(own, 2), 1);
    ASSERT_EQ(Server().DsGetBindingErrorSymbolsForResource(producer, 1), 1);
    ASSERT_EQ(Server().DsGetConsummedBindingErrorSymbolsForResource(consumed, 1), 1);
    ASSERT_EQ(Server().DsGetBindingErrorSymbols(all), 1);
    EXPECT_EQ(own.OfType<Ruk_CBindingErrorSymbols>().size(), 1u);
    EXPECT_TRUE(producer.OfType<Ruk_CBindingErrorSymbols>().empty());
    EXPECT_EQ(consumed.OfType<Ruk_CBindingErrorSymbols>().size(), 1u);
    EXPECT_EQ(all.OfType<Ruk_CBindingErrorSymbols>().size(), 1u);

    // Deleting by the variable's key makes room again: the add that was refused above now
    // succeeds, so the refusal came from the stored row and not from the object passed.
    ASSERT_EQ(Server().DsDeleteBindingErrorSymbols(503, 0), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Binding error symbols\""), 0);
    EXPECT_EQ(Server().DsAddBindingError(&row, 1), 1);
}

// Two data links share producer, consumer and resource link and differ in network, which shows for
// each read whether it counts links, variables or networks.
TEST_F(Ruk_DsBindingsTest, ReadsByNetworkTargetAndConsumer) {
    AddResourceLink(1, 1, 2);
    // Data link 10 runs over network 1; link 11 is written by hand because the helper cannot place
    // a link on network 2.
    AddDataLink(10, 1, 0);
    Sql("INSERT INTO \"Exchange data\" (RefDataLink, RefSymbolSrc, RefSymbolDest, RefNet, RefResourceLink) "
        "VALUES (11, 501, 502, 2, 1)");

    Ruk_CObList byNetwork, networks, consumed, forResource;
    ASSERT_EQ(Server().DsGetBindingForNetwork(byNetwork, 1), 1);
    // Link 11 lies on network 2 and must not appear here.
    ASSERT_EQ(byNetwork.OfType<Ruk_CTExchangeData>().size(), 1u);
    EXPECT_EQ(byNetwork.OfType<Ruk_CTExchangeData>()[0]->m_RefDataLink, 10);

    // Target 1 has networks 1 and 2 in its list; 'Serial' drops out because it is not marked for
    // binding.
    ASSERT_EQ(Server().DsGetNetworkUsedForBindingForTarget(networks, 1), 1);
    ASSERT_EQ(networks.OfType<Ruk_CQNetwork>().size(), 1u);
    EXPECT_EQ(networks.OfType<Ruk_CQNetwork>()[0]->m_Name, "Ethernet");

    // Both data links end at variable 502, yet it is returned once: this read gives variables, not
    // links.
    ASSERT_EQ(Server().DsGetConsummedVariablesForResource(consumed, 2), 1);
    ASSERT_EQ(consumed.OfType<Ruk_CTSymbols>().size(), 1u);
    EXPECT_EQ(consumed.OfType<Ruk_CTSymbols>()[0]->m_Name, "Cons");

    // This read gives one row per data link, hence two for the same pair of variables.
    ASSERT_EQ(Server().DsGetBindingForResource(forResource, 2), 1);
    EXPECT_EQ(forResource.OfType<Ruk_CQBindingForResource>().size(), 2u);
}

// The clean-up: which data links and resource links stay.
struct CleanCase {
    // Becomes part of the generated test name, so it must be unique in the list and made of
    // letters, digits or underscores.
    const char* name;
    // Handed unchanged to the clean-up: 0 drops the IEC 61499 data links, 1 keeps those whose
    // resource link exists.
    int keepIEC61499;
    // False leaves the data link table empty, the one case here in which unused resource links
    // survive.
    bool withDataLinks;
    // Expected keys as Keys() returns them, ascending and joined by commas; "" means the table
    // ends up empty.
    const char* dataLinksLeft;
    const char* resourceLinksLeft;
};

// Inherits the seeded project and adds the case parameter, so SetUp runs afresh for each case.
class Ruk_DsBindingsCleanTest : public Ruk_DsBindingsTest, public ::testing::WithParamInterface<CleanCase> {};

// With 0, links 11 and 20 go for their flag and 30 for its missing resource link; that leaves
// resource link 2 without data, so it goes along with 3, and "10" and "1" remain. With 1, only 30
// and resource link 3 go.
TEST_P(Ruk_DsBindingsCleanTest, KeepsOnlyTheBindingsThatStillApply) {
    const CleanCase& c = GetParam();
    // Link 1 carries an ordinary and an IEC 61499 data link, link 2 only an
    // IEC 61499 one, link 3 none; data link 30 names a link that is gone.
    AddResourceLink(1, 1, 2);
    AddResourceLink(2, 2, 1);
    AddResourceLink(3, 1, 1);
    if (c.withDataLinks) {
        AddDataLink(10, 1, 0);
        AddDataLink(11, 1, 1);
        AddDataLink(20, 2, 1);
        AddDataLink(30, 9, 0);
    }
    // The outcome is judged from the tables alone. A resource link has to be weighed against the
    // data links that remain after the dropping, or link 2 would stay in the first case.
    Server().CleanIEC61499AndUnusedBindings(c.keepIEC61499);
    EXPECT_EQ(Keys("Exchange data", "RefDataLink"), c.dataLinksLeft);
    EXPECT_EQ(Keys("Resource links", "RefResourceLink"), c.resourceLinksLeft);
    EXPECT_TRUE(messages_.Entries().empty());
}

// The last argument names each test after its case instead of a running number.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ruk_DsBindingsCleanTest,
    ::testing::Values(CleanCase{"DropIEC61499", 0, true, "10", "1"},
                      CleanCase{"KeepIEC61499", 1, true, "10,11,20", "1,2"},
                      CleanCase{"NoDataLinkAtAll", 0, false, "", "1,2,3"}),
    [](const ::testing::TestParamInfo<CleanCase>& info) { return std::string(info.param.name); });

// The opposite of the case without data links: there the resource links stay, here the data links
// go. The argument is 1 and the rows are ordinary ones, so the missing resource links are what
// removes them.
TEST_F(Ruk_DsBindingsTest, WithoutAnyResourceLinkEveryDataLinkGoes) {
    AddDataLink(10, 1, 0);
    AddDataLink(11, 2, 0);
    Server().CleanIEC61499AndUnusedBindings(1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\""), 0);
}

// Two resources with the same set of bindings are deleted, the first with the switch off and the
// second with it on, so the switch is what makes the difference.
TEST_F(Ruk_DsBindingsTest, TheSwitchDecidesWhetherADeletedResourceTakesItsBindings) {
    // Adds a resource and one row in each of six binding tables. The resource number doubles as
    // link and group key, which lets `left` find the rows by that number alone; the data link gets
    // ten times the number, 50 for resource 5.
    auto seed = [this](int32_t resource) {
        const std::string r = std::to_string(resource);
        Sql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (" + r +
            ", 1, 'R" + r + "', " + r + ")");
        AddResourceLink(resource, 1, resource);
        AddDataLink(resource * 10, resource, 0);
        Sql("INSERT INTO ImportedBindingGroups (RefImportedBindingGroup, RefResource) VALUES (" + r + ", " + r + ")");
        Sql("INSERT INTO ImportedBindingVars (RefImportedBindingGroup, RefSymbolVarTo) VALUES (" + r + ", 502)");
        Sql("INSERT INTO ExportedBindingGroups (RefExportedBindingGroup, RefResource) VALUES (" + r + ", " + r + ")");
        Sql("INSERT INTO ExportedBindingVars (RefExportedBindingGroup, RefSymbol) VALUES (" + r + ", 501)");
    };
    // Adds up the six counts: 6 when all rows are there, 0 when none is. Variables are looked up
    // by group key and not through their group, so one that outlived its group would still be
    // counted.
    auto left = [this](int32_t resource) {
        const std::string r = std::to_string(resource);
        return Scalar("SELECT COUNT(*) FROM \"Resource links\" WHERE RefResourceLink = " + r) +
               Scalar("SELECT COUNT(*) FROM \"Exchange data\" WHERE RefResourceLink = " + r) +
               Scalar("SELECT COUNT(*) FROM ImportedBindingGroups WHERE RefResource = " + r) +
               Scalar("SELECT COUNT(*) FROM ImportedBindingVars WHERE RefImportedBindingGroup = " + r) +
               Scalar("SELECT COUNT(*) FROM ExportedBindingGroups WHERE RefResource = " + r) +
               Scalar("SELECT COUNT(*) FROM ExportedBindingVars WHERE RefExportedBindingGroup = " + r);
    };
    seed(5);
    seed(6);

    // The setting stays in the server between calls and holds until it is switched back below.
    Server().ForbidDeleteBindingsWithDependingData();
    EXPECT_EQ(Server().IsAllowedDeleteBindingsWithDependingData(), 0);
    ASSERT_EQ(Server().DsDeleteResources(5, 0), 1);
    // The switch concerns the bindings; the resource row itself goes either way.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Resources WHERE RefResource = 5"), 0);
    EXPECT_EQ(left(5), 6);

    Server().AllowDeleteBindingsWithDependingData();
    ASSERT_EQ(Server().DsDeleteResources(6, 0), 1);
    EXPECT_EQ(left(6), 0);
}

// The data link breaks both clean-up rules when 0 is passed: it is an IEC 61499 one and names
// resource link 9, which does not exist. Its survival therefore proves that the clean-up did
// nothing.
TEST_F(Ruk_DsBindingsTest, NothingHappensWithoutAnOpenDatabase) {
    AddResourceLink(1, 1, 2);
    AddDataLink(10, 9, 1);
    ASSERT_EQ(Server().DsDisconnect(0), 1);
    Ruk_CObList list;
    Ruk_CBindingErrorSymbols row;
    Ruk_CTExportedBindingGroups group;
    EXPECT_EQ(Server().DsGetBindingErrorSymbols(list), 0);
    EXPECT_EQ(Server().DsAddBindingError(&row, 1), 0);
    EXPECT_EQ(Server().DsAddOrPutExportedBindingGroup(group), 0);
    EXPECT_EQ(Server().DsGetBindingForNetwork(list, 1), 0);
    Server().CleanIEC61499AndUnusedBindings(0);
    EXPECT_TRUE(list.IsEmpty());
    // Connected again to the same project, because the count has to be read from the database.
    ASSERT_EQ(Server().DsConnect(project_, Ruk_CConnection::kProjectDatabase, 0, nullptr, nullptr, 0), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\""), 1);
}

// Deleting the variables of a resource reads, for each variable, only the
// binding rows that name it: the time grows with the variables, not with
// the variables times the bindings of the project. The bindings of the
// deleted variables go, with their parameter values; the others stay.
TEST_F(Ruk_DsBindingsTest, DeletedVariablesReadOnlyTheirOwnBindings) {
    // Reading all bindings for each variable would mean 2000 times 2000, or 4 million, row visits
    // for the exported ones alone.
    constexpr int kVariables = 2000;
    constexpr int kBindings = 2000;
    std::string symbols = "INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
                          "RefLibrary) VALUES ";
    // The keys run from 50000 to 51999, all owned by resource 2; the binding rows below name keys
    // inside or outside this range.
    for (int i = 0; i < kVariables; ++i)
        symbols += std::string(i ? ", " : "") + "(" + std::to_string(50000 + i) + ", 'v" + std::to_string(i) +
                   "', 1, 2, 1, 3, 0)";
    // Bindings of variables of other projects, and one of each kind naming
    // a variable deleted here.
    std::string exported = "INSERT INTO ExportedBindingVars (RefExportedBindingVar, RefExportedBindingGroup, RefSymbol) "
                           "VALUES (1, 999, 50007)";
    // Starts at 1 because row 1 is already in the text. The rows get keys 2 to 2000 and name
    // variables 90001 to 91999, none of which is deleted.
    for (int i = 1; i < kBindings; ++i)
        exported += ", (" + std::to_string(1 + i) + ", 999, " + std::to_string(90000 + i) + ")";
    // Sent as one batch. Imported row 1 names 50011, a deleted variable, and row 2 names 91111;
    // the two parameter values hang on exported bindings 1 and 2.
    Sql(symbols + ";" + exported +
        ";INSERT INTO ImportedBindingVars (RefImportedBindingVar, RefImportedBindingGroup, RefSymbolVarTo) VALUES "
        "(1, 998, 50011), (2, 998, 91111);"
        "INSERT INTO \"Instance of Exported VarNetPara\" (RefInstance, RefExportedBindingVar) VALUES (1, 1), (2, 2);");

    Ruk_CTSymbols rs(&Db(), &Server());
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &Db();
    // Taken after the seeding, so the limit below measures the deletion alone.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Ruk_Cascade::DeleteSymbolsFromResource(rs, 2, qp, 0), 1);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE RefResourcePOU = 2"), 0);
    // Of 2000 exported bindings, the one naming 50007 goes and 1999 stay.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportedBindingVars"), kBindings - 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportedBindingVars WHERE RefSymbol = 50007"), 0);
    EXPECT_EQ(Column("SELECT RefImportedBindingVar FROM ImportedBindingVars"), "2");
    // Value 1 names no variable itself; it goes because its exported binding 1 went, a second step
    // of the cascade.
    EXPECT_EQ(Column("SELECT RefInstance FROM \"Instance of Exported VarNetPara\""), "2");
    // The measured time is printed when the limit is exceeded.
    EXPECT_LT(elapsed, std::chrono::seconds(8))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
}
