// The cascading deletes on a complete project: every kind of delete leaves
// no reference to a deleted row, keeps what it must, and the
// keep-main-record mode removes only what hangs below the main rows.
#include <cctype>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

#include "database/recordsets/architecture/tests/Ruk_CascadeFixture.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTTargetPOUList.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

namespace cascade_test {

// Runs the cascading deletes against a fixture project and judges them by counting rows
// afterwards. A table pairs a delete call with conditions that must then select nothing and
// conditions that must still select something, and one parameterized test walks through that
// table. The single tests below it cover the mode that keeps main rows, implicit variables on I/O
// channels, a refused binding delete, a time limit, and deletes made on the caller's own record
// set. Every test builds its own Ruk_CascadeDatabase, so the expected counts start from the
// fixture's rows and not from what another test left.
struct DeleteCase {
    const char* name;
    // The lambdas capture nothing and get the record set and the query parameters from the test,
    // so the static table holds no reference to any one database. The returned int must be 1 for
    // the case to pass.
    std::function<int(Ruk_CGrid& caller, Ruk_CQueryParameter& qp)> run;
    // Conditions ("table", "where") that must select no row afterwards...
    std::vector<std::pair<const char*, const char*>> gone;
    // ...and that must still select at least one.
    std::vector<std::pair<const char*, const char*>> kept;
};

// The table serves the parameter range, the test names and the test body alike, so an index means
// the same case in all three places.
const std::vector<DeleteCase>& Cases() {
    // The conditions are SQL text put after WHERE. A condition of "1" holds for every row, so
    // under gone it demands an empty table and under kept it demands at least one row. A kept
    // condition such as "RefSymbols = 601 AND RefDefType = 0" shows that the row survived with its
    // reference to the deleted type cleared.
    static const std::vector<DeleteCase> cases = {
        {"configuration",
         [](Ruk_CGrid& g, Ruk_CQueryParameter& qp) { return Ruk_Cascade::DeleteConfiguration(g, 10, qp, 0); },
         {{"Configurations", "RefConfiguration = 10"},
          {"Resources", "RefConfiguration = 10"},
          {"Connections", "RefConfiguration = 10"},
          {"POUs", "RefResource IN (100, 101)"},
          {"Instance of device", "RefResource = 100"},
          {"Symbols", "Name LIKE '_IO_%' AND RefResourcePOU IN (100, 101)"},
          {"Resource properties", "RefResource IN (100, 101)"}},
         {{"Resources", "RefResource = 102"}, {"Connections", "RefConnection = 201"}, {"Symbols", "RefSymbols = 620"}}},
        {"resource",
         [](Ruk_CGrid& g, Ruk_CQueryParameter& qp) { return Ruk_Cascade::DeleteResources(g, 100, qp, 0, 0); },
         {{"Resources", "RefResource = 100"},
          {"Symbols", "RefScope = 1 AND RefResourcePOU = 100"},
          {"Resource links", "1"},
          {"ExportedBindingGroups", "1"},
          {"ResTGDNet", "RefResource = 100"}},
         {{"Resources", "RefResource = 101"}, {"ImportedBindingGroups", "1"}, {"Symbols", "RefSymbols = 610"}}},
        {"function block",
         [](Ruk_CGrid& g, Ruk_CQueryParameter& qp) { return Ruk_Cascade::DeletePOUs(g, 301, qp, 0, 0); },
         {{"POUs", "RefPOUs = 301"},
          {"Function blocks", "RefPOUs = 301"},
          {"Functions and FB Parameters", "RefPOUs = 301"},
          {"FFB parameters dimension", "1"},
          {"Symbols", "RefSymbols = 604"}},
         {{"Symbols", "RefSymbols = 602 AND RefDefType = 0"}}},
        {"program",
         [](Ruk_CGrid& g, Ruk_CQueryParameter& qp) { return Ruk_Cascade::DeletePOUs(g, 300, qp, 0, 0); },
         {{"Programs", "RefPOUs = 300"}, {"Symbols", "RefSymbols = 603"}},
         {{"Programs", "RefPOUs = 303 AND RefFather = 0"},
          {"Symbols", "Name = '_IO_QX1_1' AND Wiring = '%QX1.1' AND RefResourcePOU = 100 AND RefScope = 1"}}},
        {"variable",
         [](Ruk_CGrid& g, Ruk_CQueryParameter& qp) { return Ruk_Cascade::DeleteSymbols(g, 600, qp, 0); },
         {{"Symbols", "RefSymbols = 600"}, {"Exchange data", "1"}, {"Binding error symbols", "RefSymbols = 600"}},
         {{"Symbols", "Name = '_IO_IX1_0' AND Wiring = '%IX1.0' AND RefVarInstance = 4 AND RefAttribute = 1"}}},
        {"array type",
         [](Ruk_CGrid& g, Ruk_CQueryParameter& qp) { return Ruk_Cascade::DeleteDefinitionType(g, 50, qp, 0); },
         {{"Definition type", "RefDefType = 50"}, {"Array type dimension", "RefDefType = 50"}},
         {{"Symbols", "RefSymbols = 601 AND RefDefType = 0"}, {"Functions", "RefPOUs = 302 AND RefDefType = 0"}}},
        {"structure type",
         [](Ruk_CGrid& g, Ruk_CQueryParameter& qp) { return Ruk_Cascade::DeleteDefinitionType(g, 51, qp, 0); },
         {{"Definition type", "RefDefType = 51"}, {"Fields", "RefDefType = 51"}},
         {{"Definition type", "RefDefType = 52 AND RefDefType1 = 0"}, {"Symbols", "RefSymbols = 604 AND RefDefType = 0"}}},
        {"I/O device",
         [](Ruk_CGrid& g, Ruk_CQueryParameter& qp) {
             // This case starts from a device record set instead of a Ruk_Cascade call. The set is
             // built over the same database and data server as the caller, so the checks
             // afterwards see its work.
             Ruk_CTIODevice devices(qp.m_pDatabase, g.GetDataServerPtr());
             return devices.DeleteInfoFromSource(700, "Device", "Select a device", RUK_SOURCE_QUERY, 0);
         },
         {{"I/O device", "RefDevice = 700"}, {"I/O Symbols", "1"}, {"Symbols", "RefSymbols = 605"}, {"BoardList", "1"}},
         {{"Symbols", "RefSymbols = 600 AND Wiring = ''"}, {"Instance of device", "RefInstance = 801"}}},
        {"device instance",
         [](Ruk_CGrid& g, Ruk_CQueryParameter& qp) { return Ruk_Cascade::DeleteInstanceOfDevice(g, 801, qp, 0); },
         {{"Instance of device", "RefInstance IN (801, 802)"}, {"ComplexInstanceList", "1"}},
         {{"Symbols", "RefSymbols = 620 AND Wiring = ''"}, {"Instance of device", "RefInstance = 800"}}},
        {"network of the project",
         [](Ruk_CGrid& g, Ruk_CQueryParameter& qp) { return Ruk_Cascade::DeleteZamNetwork(g, 1, qp, 0); },
         {{"Connections", "RefZamNetwork = 1"}, {"Instance of Net parameters", "RefZamNetwork = 1"}},
         {{"Connections", "RefConnection = 202"}, {"Instance of ConnectPara", "RefConnection = 202"}}},
        {"binding",
         [](Ruk_CGrid& g, Ruk_CQueryParameter& qp) { return Ruk_Cascade::DeleteExchangeData(g, 951, qp, 0); },
         {{"Exchange data", "RefDataLink = 951"}, {"Instance of VarNetPara", "RefDataLink = 951"}},
         {{"Exchange data", "RefDataLink = 950"}}},
        {"exported binding group",
         [](Ruk_CGrid& g, Ruk_CQueryParameter& qp) { return Ruk_Cascade::DeleteExportedBindingGroup(g, 960, qp, 0); },
         {{"ExportedBindingVars", "1"}, {"Instance of Exported VarNetPara", "1"}},
         {{"Symbols", "RefSymbols = 601"}}},
        {"imported binding group",
         [](Ruk_CGrid& g, Ruk_CQueryParameter& qp) { return Ruk_Cascade::DeleteImportedBindingGroup(g, 970, qp, 0); },
         {{"ImportedBindingVars", "1"}, {"Binding error symbols", "RefImportedBindingGroup = 970"}},
         {{"Binding error symbols", "RefSymbols = 600"}}},
    };
    return cases;
}

// The parameter is a position in Cases(), not a case.
class Ruk_CascadeTest : public ::testing::TestWithParam<size_t> {};

// Looks at the database before and after the delete: no orphans on either side, the expected rows
// gone or kept, no message logged and no transaction left open.
TEST_P(Ruk_CascadeTest, LeavesNoReferenceToADeletedRow) {
    const DeleteCase& c = Cases()[GetParam()];
    SCOPED_TRACE(c.name);
    Ruk_CascadeDatabase db;
    // The fixture itself must be free of orphans, or one found after the delete could not be put
    // down to the delete. The "before: " prefix tells the two apart.
    for (const std::string& orphan : db.Orphans()) ADD_FAILURE() << "before: " << orphan;
    // The declaration order matters: locals are destroyed in reverse, so the caller, which is
    // given pointers to the database and the server, goes before either of them.
    Ruk_CascadeServer server(db.Db());
    Ruk_CTConfiguration caller(&db.Db(), &server);
    Ruk_CQueryParameter qp;
    // The query parameters must point to the database before the run; the I/O device case takes
    // its database from here.
    qp.m_pDatabase = &db.Db();

    // An EXPECT lets the row checks below still run after a wrong result, which shows how far the
    // delete got.
    EXPECT_EQ(c.run(caller, qp), 1);

    for (const std::string& orphan : db.Orphans()) ADD_FAILURE() << orphan;
    for (const auto& [table, where] : c.gone) EXPECT_EQ(db.Count(table, where), 0) << table << " WHERE " << where;
    // At least one row is enough here. For the variable case, symbol 600 must be gone while a row
    // '_IO_IX1_0' wired to '%IX1.0' must be found.
    for (const auto& [table, where] : c.kept) EXPECT_GT(db.Count(table, where), 0) << table << " WHERE " << where;
    for (const auto& m : db.Messages().Entries()) ADD_FAILURE() << "message: " << m.text;
    // A depth other than 0 would mean that the delete began a transaction and neither committed it
    // nor rolled it back.
    EXPECT_EQ(db.Db().TransactionDepth(), 0);
}

// The range excludes its end, so thirteen cases give the indices 0 to 12. A case added to the
// table is run without a change here.
INSTANTIATE_TEST_SUITE_P(EveryKind, Ruk_CascadeTest, ::testing::Range<size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, so "I/O device" becomes "I_O_device". The results must stay
                             // unique: two case names that differ only in punctuation would
                             // collide.
                             std::string name = Cases()[info.param].name;
                             // The cast below is needed because isalnum is undefined for a
                             // negative char value.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// The last argument, 1 here and 0 in the case table, selects the mode. It holds for the whole
// cascade and not just for the configuration row: resources, POUs and symbols further down also
// keep their rows.
TEST(Ruk_CascadeKeepTest, KeepMainRecordDeletesOnlyWhatHangsBelow) {
    Ruk_CascadeDatabase db;
    Ruk_CascadeServer server(db.Db());
    Ruk_CTConfiguration caller(&db.Db(), &server);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &db.Db();
    // Counted before the delete, so that the later check compares with what the fixture really
    // held.
    const int64_t symbolsBefore = db.Count("Symbols", "RefSymbols IN (601, 602, 604, 610, 611)");

    EXPECT_EQ(Ruk_Cascade::DeleteConfiguration(caller, 10, qp, 1), 1);

    // Main rows stay.
    EXPECT_EQ(db.Count("Configurations", "RefConfiguration = 10"), 1);
    EXPECT_EQ(db.Count("Resources", "RefResource IN (100, 101)"), 2);
    EXPECT_EQ(db.Count("POUs", "RefResource = 100"), 4);
    EXPECT_EQ(db.Count("Symbols", "RefSymbols IN (601, 602, 604, 610, 611)"), symbolsBefore);
    EXPECT_EQ(db.Count("Instance of device", "RefInstance = 800"), 1);
    // The same delete without the keep mode removes these rows, as the "configuration" case
    // demands.
    EXPECT_EQ(db.Count("Resource properties", "RefResource = 100"), 1);
    // What hangs below them goes.
    EXPECT_EQ(db.Count("Connections", "RefConfiguration = 10"), 0);
    // Symbol 601 keeps its own row above but loses its dimension rows: the split runs between a
    // main row and its details, not between whole branches of the project.
    EXPECT_EQ(db.Count("Dimension", "RefSymbols IN (601, 603)"), 0);
    EXPECT_EQ(db.Count("Functions and FB Parameters", "RefPOUs IN (301, 302)"), 0);
    EXPECT_EQ(db.Count("Group", "RefResource = 100"), 0);
    EXPECT_EQ(db.Count("Resource links", "1"), 0);
    EXPECT_EQ(db.Count("Exchange data", "1"), 0);
    EXPECT_EQ(db.Count("Instance of ResNetPara", "RefResource = 100"), 0);
    EXPECT_EQ(db.Count("Code for resource", "1"), 0);
    // Neither the other configuration nor the types are touched.
    EXPECT_EQ(db.Count("Connections", "RefConfiguration = 11"), 1);
    EXPECT_EQ(db.Count("Definition type", "1"), 6);
}

// Variable 600 stays, but it may not stay on its channel. The channel row has to pass to a newly
// made implicit variable, and both sides of that exchange are checked.
TEST(Ruk_CascadeKeepTest, KeptWiredVariableHandsItsChannelToAnImplicitVariable) {
    Ruk_CascadeDatabase db;
    Ruk_CascadeServer server(db.Db());
    Ruk_CTConfiguration caller(&db.Db(), &server);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &db.Db();

    EXPECT_EQ(Ruk_Cascade::DeleteSymbols(caller, 600, qp, 1), 1);

    EXPECT_EQ(db.Count("Symbols", "RefSymbols = 600"), 1);
    EXPECT_EQ(db.Count("I/O Symbols", "RefSymbols = 600"), 0);
    // The new variable's key is not known beforehand, so it is looked up by the name made from the
    // channel.
    const int64_t io = db.Scalar("SELECT RefSymbols FROM Symbols WHERE Name = '_IO_IX1_0'");
    // The key goes into the next condition, so the test stops here if no such variable was made.
    ASSERT_GT(io, 0);
    EXPECT_EQ(db.Count("I/O Symbols", "RefInstance = 800 AND RefSymbols = " + std::to_string(io)), 1);
    EXPECT_EQ(server.calls["DsAddSymbols"], 1);  // the kept row is written back unwired
}

// The same handover as in the keep mode, but with the variable itself deleted and with a caller
// that has no data server, so the cascade must manage it on the database alone.
TEST(Ruk_CascadeVariableTest, WiredVariableLeavesAnImplicitVariableOnItsChannel) {
    Ruk_CascadeDatabase db;
    Ruk_CTConfiguration caller(&db.Db());  // no data server
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &db.Db();

    EXPECT_EQ(Ruk_Cascade::DeleteSymbols(caller, 600, qp, 0), 1);

    // The name follows from the wiring: '%IX1.0' loses its percent sign, the dot turns into an
    // underscore and '_IO_' goes in front, which gives '_IO_IX1_0'. The other columns check that
    // the new row is complete, not merely present.
    const int64_t io = db.Scalar(
        "SELECT RefSymbols FROM Symbols WHERE Name = '_IO_IX1_0' AND Wiring = '%IX1.0' AND RefResourcePOU = 100 "
        "AND RefScope = 1 AND RefVarInstance = 4 AND RefDefType = 1 AND RefDirection = 1");
    ASSERT_GT(io, 0);
    // The channel is found by instance and order, and must now name the new variable. The brackets
    // are needed for a table name with a slash and a space and for a column named like an SQL
    // keyword.
    EXPECT_EQ(db.Scalar("SELECT RefSymbols FROM [I/O Symbols] WHERE RefInstance = 800 AND [Order] = 0"), io);
    // Without a server the bindings of the variable go; the variables of the
    // other resources' binding groups stay (they are the server's to clean).
    EXPECT_EQ(db.Count("Exchange data", "1"), 0);
    EXPECT_TRUE(db.Orphans().empty());
}

// The counterpart of the test above: 605 is itself the implicit variable of a channel. Deleting it
// must not make another in its place, so afterwards no such name is left and the channel row is
// gone.
TEST(Ruk_CascadeVariableTest, ImplicitVariableTakesItsChannelRowAlong) {
    Ruk_CascadeDatabase db;
    Ruk_CTConfiguration caller(&db.Db());
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &db.Db();

    EXPECT_EQ(Ruk_Cascade::DeleteSymbols(caller, 605, qp, 0), 1);

    EXPECT_EQ(db.Count("I/O Symbols", "RefSymbols = 605"), 0);
    EXPECT_EQ(db.Count("Symbols", "Name LIKE '_IO_%'"), 0);
}

TEST(Ruk_CascadeResourceTest, ForbiddenBindingDeleteKeepsTheResourceLinks) {
    Ruk_CascadeDatabase db;
    Ruk_CascadeServer server(db.Db());
    // Has to be set before the delete, which runs with this answer from the server.
    server.allowDeleteBindings = 0;
    Ruk_CTConfiguration caller(&db.Db(), &server);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &db.Db();

    // A refusal is not a failure: the resource delete still returns 1, and only the bindings and
    // their links stay behind.
    EXPECT_EQ(Ruk_Cascade::DeleteResources(caller, 100, qp, 0, 0), 1);

    // With the server's default answer the "resource" case demands that this table and the
    // exported groups end up empty.
    EXPECT_EQ(db.Count("Resource links", "1"), 2);
    EXPECT_EQ(db.Count("ExportedBindingGroups", "1"), 1);
    EXPECT_EQ(db.Count("Exchange data", "1"), 2);
    EXPECT_EQ(db.Count("Binding error symbols", "RefSymbols = 600"), 0);  // error rows go all the same
}

TEST(Ruk_CascadeResourceTest, VariablesOfAResourceGoInTimeOfTheirBindings) {
    // Resource 101 holds many variables; the project holds many more
    // exchange data and binding error rows of other variables. Each variable
    // deleted looks up only its own rows.
    constexpr int kVariables = 2000;
    // If each of the 2000 variables scanned 60000 rows of just one of these tables, that would
    // make 120 million row visits. The sizes are chosen so that such a scan shows in the elapsed
    // time.
    constexpr int kOthers = 60000;
    Ruk_CascadeDatabase db;
    // The variables get the keys 100000 to 101999 in resource 101. One INSERT with many value
    // lists keeps the setup short.
    std::string symbols = "INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType) "
                          "VALUES ";
    for (int i = 0; i < kVariables; ++i)
        symbols += std::string(i ? ", " : "") + "(" + std::to_string(100000 + i) + ", 'w" + std::to_string(i) +
                   "', 1, 101, 1, 3)";
    // The links name the symbols 500000 to 559999 and 600000 to 659999, well clear of the
    // variables' keys, so none of them belongs to a deleted variable and all must survive.
    std::string links = "INSERT INTO \"Exchange data\" (RefDataLink, RefSymbolSrc, RefSymbolDest, RefResourceLink) VALUES ";
    std::string errors = "INSERT INTO \"Binding error symbols\" (RefSymbols, RefResource) VALUES ";
    for (int i = 0; i < kOthers; ++i) {
        links += std::string(i ? ", " : "") + "(" + std::to_string(100000 + i) + ", " + std::to_string(500000 + i) +
                 ", " + std::to_string(600000 + i) + ", 0)";
        // Resource 102 is not the one being emptied, so these rows must survive as well.
        errors += std::string(i ? ", " : "") + "(" + std::to_string(500000 + i) + ", 102)";
    }
    // The setup runs before the clock starts and does not count towards the limit.
    db.Db().Execute(symbols + ";" + links + ";" + errors + ";");

    Ruk_CascadeServer server(db.Db());
    Ruk_CTResource caller(&db.Db(), &server);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &db.Db();
    // A steady clock is not moved by changes to the system time, so the difference is true elapsed
    // time.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Ruk_Cascade::DeleteSymbolsFromResource(caller, 101, qp, 0), 1);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(db.Count("Symbols", "RefSymbols >= 100000"), 0);
    // The right rows must survive too; a fast delete that emptied the whole table would fail here.
    EXPECT_EQ(db.Count("Exchange data", "RefDataLink >= 100000"), kOthers);
    EXPECT_EQ(db.Count("Binding error symbols", "RefSymbols >= 500000"), kOthers);
    EXPECT_LT(elapsed, std::chrono::seconds(6))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
}

// This delete returns 0 without touching a row, and unlike the failure tested further down it logs
// no message.
TEST(Ruk_NamedDeleteTest, NetworkForConfigDeletesNothingAndFails) {
    Ruk_CascadeDatabase db;
    Ruk_CTConfiguration caller(&db.Db());
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &db.Db();
    const int64_t before = db.Count("Connections") + db.Count("Zam Network");
    EXPECT_EQ(Ruk_Cascade::DeleteNetworkForConfig(caller, 10, qp, 0), 0);
    EXPECT_EQ(db.Count("Connections") + db.Count("Zam Network"), before);
    EXPECT_TRUE(db.Messages().Entries().empty());
}

// A key that no row has, 999 here, counts as success and not as an error, so callers need not
// check for the row first.
TEST(Ruk_NamedDeleteTest, DeleteSelectingNothingSucceeds) {
    Ruk_CascadeDatabase db;
    Ruk_CTConfiguration caller(&db.Db());
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &db.Db();
    EXPECT_EQ(Ruk_Cascade::DeleteConfiguration(caller, 999, qp, 0), 1);
    EXPECT_EQ(Ruk_Cascade::DeletePOUs(caller, 999, qp, 1, 0), 1);
    EXPECT_EQ(db.Count("Configurations"), 2);
    EXPECT_TRUE(db.Messages().Entries().empty());
}

// Each caller here is a record set of the very table the delete works on. The four deletes share
// one database but work on different tables, so their counts do not disturb each other.
TEST(Ruk_NamedDeleteTest, DeletesOnTheCallersOwnRecordSet) {
    Ruk_CascadeDatabase db;
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &db.Db();

    Ruk_CTComplexInstList lists(&db.Db());
    EXPECT_EQ(Ruk_Cascade::DeleteComplexInstanceList(lists, 801, 802, qp, 0), 1);
    EXPECT_EQ(db.Count("ComplexInstanceList"), 0);

    Ruk_CTCodeForResource codes(&db.Db());
    EXPECT_EQ(Ruk_Cascade::DeleteCodeForResource(codes, 100, 1, qp, 0), 1);
    // One row remains, so the delete must respect its keys and not clear the table.
    EXPECT_EQ(db.Count("Code for resource"), 1);

    Ruk_CTInstanceOfResNetPara values(&db.Db());
    EXPECT_EQ(Ruk_Cascade::DeleteInstanceOfResNetParaForNetAndRes(values, 102, 1, qp, 0), 1);
    EXPECT_EQ(db.Count("Instance of ResNetPara"), 1);

    Ruk_CBindingErrorSymbols errors(&db.Db());
    EXPECT_EQ(Ruk_Cascade::DeleteConsummedBindingErrorSymbols(errors, 620, 1, 100, qp, 0), 1);
    EXPECT_EQ(db.Count("Binding error symbols", "RefSymbols = 620"), 0);
    EXPECT_EQ(db.Count("Binding error symbols"), 1);
    EXPECT_TRUE(db.Messages().Entries().empty());
}

// POU 320 is offered by targets 1 and 2. The first delete takes away only target 1's offer; the
// second takes the last one, and with it the POU and its function block row.
TEST(Ruk_NamedDeleteTest, POUGoesWithTheLastTargetThatOffersIt) {
    Ruk_CascadeDatabase db;
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &db.Db();
    Ruk_CTTargetPOUList list(&db.Db());
    EXPECT_EQ(Ruk_Cascade::DeleteAPOUFromATarget(list, 320, 1, qp, 0), 1);
    EXPECT_EQ(db.Count("POUs", "RefPOUs = 320"), 1);
    EXPECT_EQ(Ruk_Cascade::DeleteAPOUFromATarget(list, 320, 2, qp, 0), 1);
    EXPECT_EQ(db.Count("POUs", "RefPOUs = 320"), 0);
    EXPECT_EQ(db.Count("Function blocks", "RefPOUs = 320"), 0);
    // Symbol 621 outlives the block it was typed with, and its type reference is set to 0.
    EXPECT_EQ(db.Count("Symbols", "RefSymbols = 621 AND RefDefType = 0"), 1);
    EXPECT_EQ(db.Count("TargetPOUList"), 0);
    EXPECT_TRUE(db.Orphans().empty());
    EXPECT_TRUE(db.Messages().Entries().empty());
}

// The record set's type does not fit the rows, which makes the delete fail: it must return 0, log
// a message and leave the row where it was.
TEST(Ruk_NamedDeleteTest, FailureOnTheCallersRecordSetNamesTheOperation) {
    Ruk_CascadeDatabase db;
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &db.Db();
    // A configuration record set cannot read complex-instance-list rows.
    Ruk_CTConfiguration wrong(&db.Db());
    EXPECT_EQ(Ruk_Cascade::DeleteComplexInstanceList(wrong, 801, 802, qp, 0), 0);
    // Calling back() on an empty container is undefined, so the test has to stop here when nothing
    // was logged.
    ASSERT_FALSE(db.Messages().Entries().empty());
    EXPECT_EQ(db.Messages().Entries().back().text,
              "Ruk_CGrid::DeleteComplexInstanceList: impossible to delete information");
    EXPECT_EQ(db.Count("ComplexInstanceList"), 1);
}

TEST(Ruk_NamedDeleteTest, TargetTakesItsListsCodesDevicesAndParameters) {
    Ruk_CascadeDatabase db;
    // Target 2 gets a row in each of these tables first; without them a count of 0 after the
    // delete would prove nothing.
    db.Db().Execute("INSERT INTO [Code for target] ([RefTarget], [RefTypeCode]) VALUES (2, 1);"
                    "INSERT INTO [ResPara] ([RefPara], [Name], [RefTarget]) VALUES (2, 'P', 2);"
                    "INSERT INTO [I/O device] ([RefDevice], [Name], [RefTarget]) VALUES (720, 'AO', 2)");
    Ruk_CTConfiguration caller(&db.Db());
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &db.Db();
    EXPECT_EQ(Ruk_Cascade::DeleteTarget(caller, 2, qp, 0), 1);
    for (const char* table : {"Target", "Code for target", "ResPara", "I/O device", "NetworkList", "TargetPOUList"})
        EXPECT_EQ(db.Count(table, "RefTarget = 2"), 0) << table;
    // Target 1 still offers the network kind and the standard block.
    EXPECT_EQ(db.Count("Network"), 1);
    EXPECT_EQ(db.Count("POUs", "RefPOUs = 320"), 1);
    EXPECT_TRUE(db.Orphans().empty());
}

}  // namespace cascade_test
