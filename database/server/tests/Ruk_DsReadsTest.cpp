// The dictionary's tree and grids, the browser's variable list, the display
// member and description of variables, and the lists of the objects of all
// libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "shared/compilestate/CompileState.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/variables/Ruk_CQVariableAndInstanceInfoForBrowser.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimensionAndType.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/recordsets/grids/Ruk_CVarByProg.h"
#include "platform/modules/Module.h"
#include "platform/testsupport/LinearGrowth.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"

using plat::testsupport::TestEnv;
using ruk_test::ServerTestInstall;

namespace {

// The template project (Config1 / Resource1 on the simulator) with a
// second configuration, and two libraries listed in it.
class Ruk_DsReadsTest : public ruk_test::ServerProjectTest {
public:
    // Creates the two library databases and a second configuration on the same target. The
    // libraries are not yet part of the project here; Connect lists them.
    void SetUp() override {
        lib1_ = install_.MakeLibrary("Libs/L1") + "/PrjLibrary.mdb";
        lib2_ = install_.MakeLibrary("Libs/L2") + "/PrjLibrary.mdb";
        ProjectSql(R"(
            INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (2, 1, 'Config2', 1);
            INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 2, 'Res2', 2);
            INSERT INTO "Resource properties" (RefResource) VALUES (2);
        )");
    }

    // Lists both libraries in the project, connects a server and drops the messages this caused,
    // so that tests can count their own. ref1_ and ref2_ are 0 until this has run: a test that
    // stores a library reference in the project must connect first and insert afterwards.
    std::unique_ptr<Ruk_CDataServer> Connect() {
        ref1_ = ServerTestInstall::ListLibrary(project_, lib1_);
        ref2_ = ServerTestInstall::ListLibrary(project_, lib2_);
        auto server = ConnectedServer();
        install_.Messages().Clear();
        return server;
    }
    void Project(const std::string& sql) { ProjectSql(sql); }

    // A key tells the place of a node in the tree's scheme and is not unique: "11111" matches the
    // nodes of both resources. The matches keep the order of the list.
    static std::vector<Ruk_CNodeTree*> WithKey(const Ruk_CObList& nodes, const std::string& key) {
        std::vector<Ruk_CNodeTree*> found;
        for (auto* node : nodes.OfType<Ruk_CNodeTree>())
            if (node->m_strKey == key) found.push_back(node);
        return found;
    }

    std::string lib1_, lib2_;
    int32_t ref1_ = 0, ref2_ = 0;
};

TEST_F(Ruk_DsReadsTest, TreeOfTheProjectAndItsPrunedForms) {
    auto server = Connect();
    Ruk_CObList full;
    ASSERT_EQ(server->DsGetTree(full), 1);
    ASSERT_EQ(full.GetAt<Ruk_CNodeTree>(0)->m_strKey, "1");
    auto resources = WithKey(full, "11111");
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0]->m_strName, "Resource1");
    EXPECT_EQ(resources[0]->m_strContextName, "Config1");
    // The result is the reference stored for the resource, 2 for Res2, and not a position in the
    // tree.
    EXPECT_EQ(server->DsGetResourceReference(resources[1]), 2);

    // The names in `kept` are the resources that remain after pruning. An empty list means that a
    // filter matching nothing still succeeds with 1 but leaves no resource.
    struct Case {
        const char* configuration;
        const char* resource;  // null: the one-name form
        std::vector<std::string> kept;
    } cases[] = {
        {"Config1", nullptr, {"Resource1"}},
        {"config1", nullptr, {}},  // the one-name form minds case
        {"CONFIG2", "res2", {"Res2"}},
        {"Config2", "Resource1", {}},
    };
    for (const auto& c : cases) {
        Ruk_CObList nodes;
        const int result = c.resource ? server->DsGetTree(nodes, c.configuration, c.resource)
                                      : server->DsGetTree(nodes, c.configuration);
        EXPECT_EQ(result, 1);
        // Resources appear under two branches of the tree, with these two keys. A filter that
        // pruned one branch and forgot the other would fail here.
        for (const char* key : {"11111", "12111"}) {
            std::vector<std::string> kept;
            for (auto* node : WithKey(nodes, key)) kept.push_back(node->m_strName);
            EXPECT_EQ(kept, c.kept) << c.configuration << " " << key;
        }
        // What stays never leads to a removed node, up or down.
        std::set<const Ruk_CNodeTree*> present;
        // The parent and child pointers of the remaining nodes are looked up in this set. A
        // pointer to a node that pruning took out would be missing from it.
        for (auto* node : nodes.OfType<Ruk_CNodeTree>()) present.insert(node);
        for (auto* node : nodes.OfType<Ruk_CNodeTree>()) {
            // The root has no parent, so only nodes with one are checked upwards.
            if (node->m_pParent) {
                EXPECT_TRUE(present.count(node->m_pParent));
            }
            for (auto* child : node->m_Children) EXPECT_TRUE(present.count(child));
        }
        // Types and defined words are never pruned.
        EXPECT_EQ(WithKey(nodes, "131").size(), 1u);
    }
}

TEST_F(Ruk_DsReadsTest, InfoGridOfANodeAndItsStore) {
    Project(R"(
        INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType,
            RefAttribute, "Order") VALUES (800, 'Pump', 1, 1, 1, 1, 3, 1), (801, 'Valve', 1, 1, 1, 3, 3, 2),
            (802, 'local', 1, 600, 2, 1, 3, 1);
        INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype) VALUES (600, 'Main', 1, 1);
    )");
    auto server = Connect();
    Ruk_CObList nodes;
    ASSERT_EQ(server->DsGetTree(nodes), 1);
    auto globals = WithKey(nodes, "111112");
    ASSERT_FALSE(globals.empty());
    Ruk_CNodeTree* node = globals[0];
    ASSERT_EQ(server->DsGetResourceReference(node), 1);

    Ruk_CObList fields, rows;
    // The resource owns two globals and the POU one local variable; the globals' grid must show
    // two rows and leave the local one out.
    ASSERT_EQ(server->DsGetInfoGrid(node, &fields, &rows, 0, 0), 1);
    EXPECT_GT(fields.GetCount(), 3u);
    ASSERT_EQ(rows.GetCount(), 2u);
    std::vector<std::string> names;
    // Looks through the first three cells of the rows, so the check does not depend on which of
    // them holds the name.
    for (auto* row : rows.OfType<Ruk_CRowInfo>())
        for (int i = 0; i < 3; ++i) names.push_back(row->GetFieldStringValue(i));
    EXPECT_NE(std::find(names.begin(), names.end(), "Pump"), names.end());

    // The call that reads only the columns must agree with the full grid on their number.
    Ruk_CObList columnsOnly;
    EXPECT_EQ(server->DsGetFieldInfoGrid(node, &columnsOnly, 0, 0), 1);
    EXPECT_EQ(columnsOnly.GetCount(), fields.GetCount());

    // Storing the grid unchanged passes every check.
    std::string error = "stale";
    EXPECT_EQ(server->DsListInfoGrid(node, &rows, error, 0), 0);
    EXPECT_EQ(error, "");

    // A node without a grid reads nothing, even with no database open.
    auto* resourceNode = WithKey(nodes, "11111")[0];
    Ruk_CObList f2, r2;
    EXPECT_EQ(server->DsGetInfoGrid(resourceNode, &f2, &r2, 0, 0), 1);
    EXPECT_TRUE(f2.IsEmpty() && r2.IsEmpty());

    // A missing list is reported.
    EXPECT_EQ(server->DsGetInfoGrid(node, &f2, nullptr, 0, 0), 0);
    ASSERT_FALSE(install_.Messages().Entries().empty());
    EXPECT_NE(install_.Messages().Entries().back().text.find("Ruk_CDataServer::DsGetInfoGrid"),
              std::string::npos);

    // Two globals of one name: the store answers the name check's failure.
    Ruk_CObList again, fields2;
    // The duplicate is made behind the server's back and read into fresh lists. No row is edited,
    // so the failure shows that the name check also covers rows that would not be written.
    Project("UPDATE Symbols SET Name = 'Pump' WHERE RefSymbols = 801;");
    ASSERT_EQ(server->DsGetInfoGrid(node, &fields2, &again, 0, 0), 1);
    EXPECT_NE(server->DsListInfoGrid(node, &again, error, 0), 0);
    EXPECT_EQ(error, "Pump");

    // The rows of one POU's grid: its locals and the resource's globals.
    Ruk_CObList pouRows;
    // One local of POU 600 and two globals of resource 1 make three rows.
    EXPECT_EQ(server->DsGetVarFromPOU(pouRows, 600, 1), 1);
    EXPECT_EQ(pouRows.GetCount(), 3u);

    // The root has no resource above it.
    install_.Messages().Clear();
    // The answer for a node outside any resource is 0 together with one message. The log was
    // emptied just before, so the count belongs to this call alone.
    EXPECT_EQ(server->DsGetResourceReference(nodes.GetAt<Ruk_CNodeTree>(0)), 0);
    ASSERT_EQ(install_.Messages().Entries().size(), 1u);
}

// A store whose check fails keeps nothing: the database holds the rows as
// they were, and the rows keep their states so that a corrected store works.
TEST_F(Ruk_DsReadsTest, AStoreThatFailsItsCheckIsTakenBack) {
    Project(R"(
        INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType,
            RefAttribute, "Order") VALUES (800, 'Pump', 1, 1, 1, 1, 3, 1), (801, 'Valve', 1, 1, 1, 3, 3, 2);
    )");
    auto server = Connect();
    Ruk_CObList nodes;
    ASSERT_EQ(server->DsGetTree(nodes), 1);
    Ruk_CNodeTree* node = WithKey(nodes, "111112")[0];
    Ruk_CObList fields, rows;
    ASSERT_EQ(server->DsGetInfoGrid(node, &fields, &rows, 0, 0), 1);
    // The row is found by its name in cell 1; cell 0 holds the key of the symbol, as the checks
    // below use it.
    Ruk_CRowInfo* valve = nullptr;
    for (auto* row : rows.OfType<Ruk_CRowInfo>())
        if (row->GetFieldStringValue(1) == "Valve") valve = row;
    ASSERT_NE(valve, nullptr);
    const std::string database = project_ + "/PrjLibrary.mdb";
    // Reads the name from the database file and not from the grid rows, because the rows keep the
    // user's text even when the store is refused.
    auto nameOf801 = [&] { return ruk_test::QueryText(database, "SELECT Name FROM Symbols WHERE RefSymbols = 801"); };

    // Renamed to the other global's name: refused, nothing stored.
    valve->GetCell(1)->m_strValue = "Pump";
    // Changing the cell alone is not enough: the state marks the row as one to be written.
    valve->m_cEditState = RUK_ROW_WRITE;
    std::string error;
    EXPECT_NE(server->DsListInfoGrid(node, &rows, error, 0), 0);
    EXPECT_EQ(error, "Pump");
    EXPECT_EQ(nameOf801(), "Valve");
    // The state must survive the failure. Were it already set to unchanged, the corrected store
    // below would skip the row and still report success, since the test does not mark it a second
    // time.
    EXPECT_EQ(valve->m_cEditState, RUK_ROW_WRITE);
    EXPECT_EQ(valve->GetCell(0)->m_lValue, 801);

    // Corrected, the same rows are stored.
    valve->GetCell(1)->m_strValue = "Gate";
    EXPECT_EQ(server->DsListInfoGrid(node, &rows, error, 0), 0) << error;
    EXPECT_EQ(nameOf801(), "Gate");
    // Only a store that went through resets the state, so storing the same rows again writes
    // nothing.
    EXPECT_EQ(valve->m_cEditState, RUK_ROW_UNCHANGED);
}

TEST_F(Ruk_DsReadsTest, StoredGridMarksWhatChangedForTheNextBuild) {
    Project(R"(
        INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype) VALUES (600, 'Main', 1, 1);
        INSERT INTO Programs (RefPOUs) VALUES (600);
        INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType,
            RefAttribute, "Order") VALUES (800, 'Pump', 1, 1, 1, 1, 3, 1), (802, 'local', 1, 600, 2, 1, 3, 1);
    )");
    auto server = Connect();
    // The order matters for the expectations below: the state of the edited program, that of
    // another POU in the same resource, and that of the other resource.
    const std::vector<std::string> files = {"Config1/Resource1/Compile_Main.ics",
                                            "Config1/Resource1/Compile_Other.ics", "Config2/Res2/Compile.ics"};
    auto touchAll = [&] {
        for (const auto& f : files) {
            // An output stream does not create folders; without them the file would silently not
            // be written and would then read as not compiled.
            std::filesystem::create_directories(std::filesystem::path(project_ + "/" + f).parent_path());
            std::ofstream(project_ + "/" + f) << "COMPILED\r\n";
        }
    };
    // The time is an output the function requires; the test uses the state alone.
    auto compiled = [&](const std::string& f) {
        std::time_t time = 0;
        return INC_ReadStateFile(project_ + "/" + f, time) == INC_STATE_COMPILED;
    };
    Ruk_CObList nodes;
    ASSERT_EQ(server->DsGetTree(nodes), 1);
    Ruk_CNodeTree* program = nullptr;
    for (auto* node : WithKey(nodes, "111114"))
        if (node->m_strName == "Main") program = node;
    ASSERT_NE(program, nullptr);

    // Rewriting a local variable marks its POU; a global one, the resource.
    struct Case {
        // `compiled` runs parallel to `files`. Rewriting "local" costs only Compile_Main.ics its
        // state; rewriting "Pump" affects both files of Resource1, and Res2 stays compiled in
        // either case.
        const char* variable;
        std::vector<bool> compiled;
    } cases[] = {{"local", {false, true, true}}, {"Pump", {false, false, true}}};
    for (const auto& c : cases) {
        Ruk_CObList fields, rows;
        // The grid of a program holds its locals and the resource's globals, so both cases can be
        // run on one node. It is read anew for each case, with fresh row states.
        ASSERT_EQ(server->DsGetInfoGrid(program, &fields, &rows, 0, 0), 1);
        for (auto* row : rows.OfType<Ruk_CRowInfo>())
            for (int i = 0; i < 3; ++i)
                if (row->GetFieldStringValue(i) == c.variable) row->m_cEditState = RUK_ROW_WRITE;
        // Puts the files back to compiled right before the store, so that what is missing
        // afterwards was caused by this store and not by the case before.
        touchAll();
        std::string error;
        EXPECT_EQ(server->DsListInfoGrid(program, &rows, error, 0), 0) << error;
        for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(compiled(files[i]), c.compiled[i]) << c.variable << " " << files[i];
    }
}

// The services module replaced, for the servers made while it lives, by a
// stand-in that counts the calls of each of its entries.
class CountingServices {
public:
    explicit CountingServices(TestEnv& env) {
        const std::string folder = env.Path("services");
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(RUK_TEST_SERVICES_MODULE, folder + "/libQesh.so",
                                   std::filesystem::copy_options::overwrite_existing);
        env.Set("VELMORA_MODULE_PATH", folder);
        module_ = plat::modules::Module::Load("Qesh");
        if (module_) {
            count_ = module_->Entry<int32_t (*)(const char*)>("RukTestServicesCount");
            reset_ = module_->Entry<void (*)()>("RukTestServicesReset");
        }
    }
    // Either pointer stays null when the module or its entry was not found. Calls, LastResource
    // and Reset go through these pointers unchecked, so a test has to assert this first.
    bool Loaded() const { return count_ && reset_; }
    // Calls of one entry, or of every entry (null), since the last reset.
    int32_t Calls(const char* entry = nullptr) const { return count_(entry); }
    // The count function also answers for this special name, which is no entry of the services but
    // the resource of the last notice.
    int32_t LastResource() const { return count_("last resource"); }
    void Reset() const { reset_(); }

private:
    // Keeps the library loaded; the two function pointers below point into it and are usable only
    // as long as it is.
    std::unique_ptr<plat::modules::Module> module_;
    int32_t (*count_)(const char*) = nullptr;
    void (*reset_)() = nullptr;
};

// The services' calls of a grid read and of its store: all of them, those
// of the resource's notice, and the resource of the last notice.
struct ServiceCalls {
    int32_t read, store, notices, resource;
    // The comparison covers the four members, so one check compares a run of one row with a run of
    // 500.
    bool operator==(const ServiceCalls&) const = default;
    // Lets a failed comparison print the counts in words.
    friend std::ostream& operator<<(std::ostream& out, const ServiceCalls& c) {
        return out << "read " << c.read << ", store " << c.store << ", notices " << c.notices << " of resource "
                   << c.resource;
    }
};

// The services' calls of one grid read and one store, whatever the number
// of rows: the resource's notice once at the end of the store, the entered
// attributes once per resource and POU of the read.
TEST_F(Ruk_DsReadsTest, GridReadAndStoreCallTheServicesAFewTimesWhateverTheirSize) {
    // Stands before the first Connect, because only servers made while it lives use the counting
    // module.
    CountingServices services(env_);
    ASSERT_TRUE(services.Loaded());
    Project(R"(
        INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype) VALUES (600, 'Main', 1, 1);
        INSERT INTO Programs (RefPOUs) VALUES (600);
    )");
    // Grid `key` (the program's grid: "Main" of that key) with `count`
    // variables of the owner, every row edited and stored.
    auto run = [&](const char* key, int32_t owner, int32_t scope, int count) {
        // Removes the variables of the run before; otherwise the row count would not equal
        // `count`.
        Project("DELETE FROM Symbols;");
        std::string values;
        // Builds one insert for the whole set. For the first global it adds ('V0', 1, 1, 1, 1, 3,
        // 1): name, kind, owner, scope, type, attribute and order.
        for (int i = 0; i < count; ++i)
            values += (i ? "," : "") + std::string("('V") + std::to_string(i) + "', 1, " + std::to_string(owner) +
                      ", " + std::to_string(scope) + ", 1, 3, " + std::to_string(i + 1) + ")";
        Project("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
                "\"Order\") VALUES " + values + ";");
        auto server = Connect();
        Ruk_CObList nodes, fields, rows;
        EXPECT_EQ(server->DsGetTree(nodes), 1);
        Ruk_CNodeTree* node = nullptr;
        // The key also occurs under Res2, hence the check for resource 1. For the program's grid
        // several nodes can share the key, so the name has to be Main; with owner 1 the name does
        // not matter.
        for (auto* candidate : WithKey(nodes, key))
            if (server->DsGetResourceReference(candidate) == 1 && (owner == 1 || candidate->m_strName == "Main"))
                node = candidate;
        EXPECT_NE(node, nullptr);
        // The lambda returns a value, so the fatal assertions of the test library cannot be used
        // inside it. A missing node is reported as a failure and the run ends with zeros before
        // the pointer is used.
        if (!node) return ServiceCalls{};
        ServiceCalls calls{};
        // Forgets the calls made by connecting and by reading the tree, so that only the grid read
        // is counted.
        services.Reset();
        EXPECT_EQ(server->DsGetInfoGrid(node, &fields, &rows, 0, 0), 1);
        calls.read = services.Calls();
        EXPECT_EQ(rows.GetCount(), static_cast<size_t>(count));
        for (auto* row : rows.OfType<Ruk_CRowInfo>()) {
            row->GetCell(Ruk_CVarByProg::kComment)->m_strValue = "stored";
            row->m_cEditState = RUK_ROW_WRITE;
        }
        // Starts the count again, which separates the calls of the store from those of the read.
        services.Reset();
        std::string error;
        EXPECT_EQ(server->DsListInfoGrid(node, &rows, error, 0), 0) << error;
        calls.store = services.Calls();
        // These notices are part of the calls in `store`. The checks below expect 1 for both, so
        // the store makes no call other than the notice.
        calls.notices = services.Calls("QeshUpdateResource2");
        calls.resource = services.LastResource();
        // Every row is stored.
        EXPECT_EQ(ruk_test::QueryScalar(*server->GetDatabase(),
                                        "SELECT COUNT(*) FROM Symbols WHERE SingleTextLine = 'stored'"),
                  count);
        return calls;
    };
    struct Case {
        const char* grid;
        const char* key;
        int32_t owner, scope;
    } cases[] = {{"globals", "111112", 1, 1}, {"program", "111114", 600, 2}};
    for (const auto& c : cases) {
        const ServiceCalls one = run(c.key, c.owner, c.scope, 1);
        const ServiceCalls many = run(c.key, c.owner, c.scope, 500);
        // Equal counts for 1 and 500 rows rule out a call per row in the read as well as in the
        // store.
        EXPECT_EQ(many, one) << c.grid;
        // The store tells the services of the resource once, and nothing else.
        EXPECT_EQ(one.store, 1) << c.grid;
        EXPECT_EQ(one.notices, 1) << c.grid;
        EXPECT_EQ(one.resource, 1) << c.grid;
        // For the read an upper bound is enough; that it does not depend on the rows was checked
        // above.
        EXPECT_LE(one.read, 3) << c.grid;
    }
}

TEST_F(Ruk_DsReadsTest, BrowserListNamesTheTypesOfTwoLibraries) {
    // Both libraries use the key 510 for different blocks, LIBFB here and OTHERFB in the other
    // one. Only the library reference stored with the variable tells them apart.
    ServerTestInstall::Execute(lib1_, R"(
        INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLocalization) VALUES (510, 'LIBFB', 1, 3, 3);
        INSERT INTO "Function blocks" (RefPOUs) VALUES (510);
        INSERT INTO "Definition type" (RefDefType, Name, RefDataType, RefDefType1) VALUES (300, 'LIBARR', 4, 3);
    )");
    ServerTestInstall::Execute(lib2_, R"(
        INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLocalization) VALUES (510, 'OTHERFB', 1, 3, 3);
        INSERT INTO "Function blocks" (RefPOUs) VALUES (510);
    )");
    auto server = Connect();
    // Runs after Connect because the rows contain ref1_ and ref2_. The variables i1 and i2 have
    // the same type reference 510 and differ in the library; b has library 0 and takes its type
    // from the project.
    Project("INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
            "RefLibrary) VALUES (800, 'i1', 2, 1, 1, 510, " + std::to_string(ref1_) + "), (801, 'i2', 2, 1, 1, 510, " +
            std::to_string(ref2_) + "), (802, 'a', 1, 1, 1, 300, " + std::to_string(ref1_) +
            "), (803, 'b', 1, 1, 1, 1, 0);");
    Ruk_CObList list;
    ASSERT_EQ(server->DsGetVariableAndInstanceInfoForBrowser(list, 1, 1), 1);
    // An instance of a block has kind 0. The other variables carry the data type of their
    // definition: 4 for the array from the library, 1 for BOOL.
    struct Expect {
        const char* name;
        const char* typeName;
        int32_t kind;
    } expected[] = {{"i1", "LIBFB", 0}, {"i2", "OTHERFB", 0}, {"a", "LIBARR", 4}, {"b", "BOOL", 1}};
    for (const auto& e : expected) {
        const Ruk_CQVariableAndInstanceInfoForBrowser* found = nullptr;
        for (auto* row : list.OfType<Ruk_CQVariableAndInstanceInfoForBrowser>())
            if (row->m_Name == e.name) found = row;
        // Stops the test when the variable is missing, since the following lines use the pointer.
        ASSERT_NE(found, nullptr) << e.name;
        EXPECT_EQ(found->m_strTypeName, e.typeName) << e.name;
        EXPECT_EQ(found->m_lTypeKind, e.kind) << e.name;
    }
}

// Naming the types of the browser list grows with the variables and the
// types, not with their product.
TEST_F(Ruk_DsReadsTest, BrowserListNamesTypesInTimeOfTheListAndTheTypes) {
    auto server = Connect();
    constexpr int kTypes = 6000;
    constexpr int kVariables = 12000;
    Project(ruk_test::InsertRows("\"Definition type\" (RefDefType, Name, RefDataType, RefDefType1)", kTypes,
                                 [](int i) { return std::to_string(20000 + i) + ", 'T" + std::to_string(i) + "', 4, 3"; }) +
            ruk_test::InsertRows(
                "Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefLibrary)", kVariables,
                [](int i) {
                    // Since 7 and 6000 have no common factor, the multiplication spreads the
                    // variables over the types so that each type is used by two of them.
                    // Neighbouring variables have different types, so remembering the last type
                    // found would not help.
                    return std::to_string(40000 + i) + ", 'v" + std::to_string(i) + "', 1, 1, 1, " +
                           std::to_string(20000 + (i * 7) % kTypes) + ", 0";
                }));
    Ruk_CObList list;
    // Only the listing is timed, not the inserts. Searching all types for each variable would mean
    // up to 72 million comparisons.
    const auto elapsed =
        ruk_test::ElapsedOf([&] { ASSERT_EQ(server->DsGetVariableAndInstanceInfoForBrowser(list, 1, 1), 1); });
    size_t named = 0;
    for (auto* row : list.OfType<Ruk_CQVariableAndInstanceInfoForBrowser>())
        if (row->m_Name == "v11999") {
            // For variable 11999 the product is 83993, which leaves 5993 after division by 6000,
            // so the expected type is T5993.
            EXPECT_EQ(row->m_strTypeName, "T" + std::to_string((11999 * 7) % kTypes));
            EXPECT_EQ(row->m_lTypeKind, 4);
            ++named;
        }
    // Also fails when the variable is missing or listed twice, cases in which the checks inside
    // the loop would not notice anything.
    EXPECT_EQ(named, 1u);
    EXPECT_LT(elapsed, std::chrono::seconds(3)) << elapsed.count() << " ms";
}

// An instance names its block whether the block is the resource's own, a
// block of the target or a standard one; the resource's block wins over
// an outside one of the same reference.
TEST_F(Ruk_DsReadsTest, BrowserListNamesTheBlocksOfTheTargetAndTheStandard) {
    // The three blocks differ in how they are reached: 202 belongs to resource 1, 250 has
    // localization 5, and 251 has localization 2 and is offered by target 1 through TargetPOUList.
    // The instances all carry library 0, so the server has to find the right source itself.
    Project(R"(
        INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype) VALUES (202, 'Blk', 1, 3);
        INSERT INTO POUs (RefPOUs, Name, RefPOUtype, RefLocalization) VALUES (250, 'STDTIMER', 3, 5),
            (251, 'TGTBLOCK', 3, 2);
        INSERT INTO "Function blocks" (s_GUID, RefPOUs, "Order") VALUES ('g1', 202, 1), ('g2', 250, 2), ('g3', 251, 3);
        INSERT INTO TargetPOUList (RefTarget, RefPOU) VALUES (1, 251);
        INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefLibrary)
            VALUES (810, 'own', 2, 1, 1, 202, 0), (811, 'timer', 2, 1, 1, 250, 0), (812, 'tgt', 2, 1, 1, 251, 0);
    )");
    auto server = Connect();
    Ruk_CObList list;
    ASSERT_EQ(server->DsGetVariableAndInstanceInfoForBrowser(list, 1, 1), 1);
    std::map<std::string, std::string> types;
    for (auto* row : list.OfType<Ruk_CQVariableAndInstanceInfoForBrowser>()) types[row->m_Name] = row->m_strTypeName;
    // Compares the whole map, so an additional variable in the list would fail the test just as a
    // wrong name would.
    EXPECT_EQ(types, (std::map<std::string, std::string>{{"own", "Blk"}, {"timer", "STDTIMER"}, {"tgt", "TGTBLOCK"}}));
}

TEST_F(Ruk_DsReadsTest, VariableDescriptionsForGlobalAndLocalVariables) {
    // The resource gets number 2 while its reference stays 1, so the leading "2:" of the texts
    // proves that the number is written. The tildes in front of the program's name must not appear
    // in the description.
    Project(R"(
        UPDATE Resources SET ResourceNb = 2 WHERE RefResource = 1;
        INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype) VALUES (600, '~~~~~Main', 1, 1);
    )");
    auto server = Connect();
    Ruk_CTSymbols global;
    global.m_Name = "Pump";
    global.m_RefScope = 1;
    global.m_RefResourcePOU = 1;
    global.m_RefDefType = 1;
    global.m_RefVarInstance = 1;
    global.m_RefAttribute = 3;
    // Starts from the global variable and overrides what differs, so fields not set here, such as
    // type and instance kind, are the same in both.
    Ruk_CTSymbols local = global;
    local.m_Name = "count";
    local.m_RefScope = 2;
    local.m_RefResourcePOU = 600;
    local.m_HasDimension = 1;
    local.m_RefAttribute = 1;
    local.m_Hook = 4;
    std::string text;
    Ruk_CDataServerInternal(*server)._GetSymbolInfo(global, text);
    // After the number and name come the dimension flag, the two ones for type and instance kind,
    // the attribute as a word, the scope and the hook. Attribute 3 reads as Free and 1 as Read.
    EXPECT_EQ(text, "2:Pump/0/1/1/Free/1/0");
    Ruk_CDataServerInternal(*server)._GetSymbolInfo(local, text);
    // A local variable is written as name@program, with the name of its POU taken from the
    // database by way of RefResourcePOU.
    EXPECT_EQ(text, "2:count@Main/1/1/1/Read/2/4");
}

TEST_F(Ruk_DsReadsTest, DisplayMemberWalksArraysAndStructures) {
    // Types with data type 5 are structures, those with 4 arrays. ST displays its second field,
    // Value; ARR_ST is an array 0..9 of ST; S2 leads through the field Items to a two-dimensional
    // array (1..5, 2..3) of the structure V. The variable arr adds a dimension of its own to ST.
    Project(R"(
        INSERT INTO "Definition type" (RefDefType, Name, RefDataType, RefDefType1, zOrderOfFieldToDisplay) VALUES
            (700, 'ST', 5, 0, 2), (701, 'ARR_ST', 4, 700, 1), (702, 'S2', 5, 0, 1),
            (703, 'ITEMS', 4, 704, 1), (704, 'V', 5, 0, 1), (705, 'NOFIELD', 5, 0, 3);
        INSERT INTO Fields (RefDefType, Name, RefDefType1, "Order", RefLibrary) VALUES
            (700, 'a', 3, 1, 0), (700, 'Value', 4, 2, 0), (702, 'Items', 703, 1, 0),
            (704, 'v', 1, 0, 0), (705, 'x', 1, 1, 0);
        INSERT INTO "Array type dimension" (RefDefType, Start, "End", "Order") VALUES
            (701, 0, 9, 1), (703, 1, 5, 1), (703, 2, 3, 2);
        INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, HasDimension)
            VALUES (900, 'arr', 1, 1, 1, 700, 1);
        INSERT INTO Dimension (RefSymbols, Start, "End", "Order") VALUES (900, 0, 9, 1);
    )");
    auto server = Connect();
    // A symbol of 0 stands for no variable, so only the type counts. As an example, type 702 with
    // the path ".Items" reaches the array ITEMS, takes the lower bounds 1 and 2 and then the field
    // v of its elements, which gives "[1,2].v".
    struct Case {
        int32_t type;
        int32_t symbol;
        const char* path;
        const char* member;
    } cases[] = {
        {700, 900, "", "[0].Value"},    // the variable's own index, then the display field
        {700, 900, "[3]", ".Value"},    // the path gives the index
        {701, 0, "", "[0].Value"},      // an array type of the structure
        {702, 0, ".Items", "[1,2].v"},  // a field chosen by the path, then its array
        {702, 0, ".items[2,2]", ""},    // the path ends on an index
        {705, 0, "", ""},               // no field with the display order
        {1, 0, "", "unchanged"},        // an elementary type leaves the text alone
    };
    for (const auto& c : cases) {
        // The preset text separates two outcomes: an empty result was written by the server, while
        // "unchanged" means that it did not touch the string.
        std::string out = "unchanged";
        server->DsGetDisplayMemberForRefDefType(c.type, 0, out, c.path, c.symbol, 0, 0);
        EXPECT_EQ(out, c.member) << c.type << " " << c.path;
    }
    EXPECT_EQ(server->DsGetAddLibrariesObjectsInListsFlag(), 0);
}

// The display member follows every change of the types it walks, whoever
// makes it: another connection (another program), the server's own
// connection, and a change taken back by a rollback.
TEST_F(Ruk_DsReadsTest, DisplayMemberFollowsEveryChangeOfItsTypes) {
    Project(R"(
        INSERT INTO "Definition type" (RefDefType, Name, RefDataType, RefDefType1, zOrderOfFieldToDisplay) VALUES
            (700, 'ST', 5, 0, 2), (701, 'ARR_ST', 4, 700, 1);
        INSERT INTO Fields (RefDefType, Name, RefDefType1, "Order", RefLibrary) VALUES
            (700, 'a', 1, 1, 0), (700, 'Value', 1, 2, 0);
        INSERT INTO "Array type dimension" (RefDefType, Start, "End", "Order") VALUES (701, 0, 9, 1);
    )");
    auto server = Connect();
    // Asks without a path and without a variable, so the answer depends on nothing but the stored
    // types.
    auto member = [&](int32_t type) {
        std::string out;
        server->DsGetDisplayMemberForRefDefType(type, 0, out, "", 0, 0, 0);
        return out;
    };
    // Asking before the first change matters: it gives the server the chance to remember the
    // types, which the later checks need in order to catch an outdated answer.
    EXPECT_EQ(member(701), "[0].Value");
    EXPECT_EQ(member(700), ".Value");

    // The change comes from outside the server's connection. The display order 1 now selects the
    // field a and the lower bound is 5, so "[0].Value" has to become "[5].a".
    Project(R"(UPDATE "Definition type" SET zOrderOfFieldToDisplay = 1 WHERE RefDefType = 700;
               UPDATE "Array type dimension" SET Start = 5 WHERE RefDefType = 701;)");
    EXPECT_EQ(member(701), "[5].a");

    server->GetDatabase()->Execute("UPDATE Fields SET Name = 'b' WHERE Name = 'a'");
    EXPECT_EQ(member(701), "[5].b");

    {
        // Inside the transaction the new name is visible. The read in between is deliberate:
        // whatever the server remembers from it must not outlive the rollback, after which the
        // field is called b again.
        Ruk_CDataServer::Transaction transaction(*server);
        server->GetDatabase()->Execute("UPDATE Fields SET Name = 'c' WHERE Name = 'b'");
        EXPECT_EQ(member(700), ".c");
        transaction.Rollback();
    }
    EXPECT_EQ(member(700), ".b");
    EXPECT_EQ(member(701), "[5].b");
}

// An editor asks for the display member of each of its pins and variables:
// the calls together grow with their number and the number of types, not
// with their product.
TEST_F(Ruk_DsReadsTest, DisplayMembersOfManyVariablesGrowLinearly) {
    auto server = Connect();
    // The lambda prepares a database of the requested size and returns the seconds for that size,
    // which the helper compares.
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            // Deletes the types of the previous size before adding the new ones. The keys from
            // 20000 upwards belong to this test, so the types of the template stay.
            Project("DELETE FROM Fields WHERE RefDefType >= 20000; "
                    "DELETE FROM \"Definition type\" WHERE RefDefType >= 20000; " +
                    ruk_test::InsertRows(
                        "\"Definition type\" (RefDefType, Name, RefDataType, RefDefType1, zOrderOfFieldToDisplay)",
                        count, [](int i) { return std::to_string(20000 + i) + ", 'S" + std::to_string(i) + "', 5, 0, 2"; }) +
                    ruk_test::InsertRows("Fields (RefDefType, Name, RefDefType1, \"Order\", RefLibrary)", 2 * count,
                                         [](int i) {
                                             // Two fields per type: rows 6 and 7 both belong to
                                             // type 20003 and become f1 with order 1 and f2 with
                                             // order 2. With display order 2 the answer must be
                                             // ".f2".
                                             return std::to_string(20000 + i / 2) + ", 'f" + std::to_string(i % 2 + 1) +
                                                    "', 1, " + std::to_string(i % 2 + 1) + ", 0";
                                         }));
            size_t right = 0;
            // Times the questions alone, not the inserts, which grow with the size too and would
            // blur the result.
            const double seconds = plat::testsupport::SecondsOf([&] {
                for (int i = 0; i < count; ++i) {
                    std::string out;
                    server->DsGetDisplayMemberForRefDefType(20000 + i, 0, out, "", 0, 0, 0);
                    if (out == ".f2") ++right;
                }
            });
            // A fast answer counts only when it is right, so the correct texts are counted and
            // must reach the full number.
            EXPECT_EQ(right, static_cast<size_t>(count));
            return seconds;
        },
        150);
}

TEST_F(Ruk_DsReadsTest, ObjectsOfAllLibrariesAreFilteredAndCached) {
    // The names are chosen for the filters: DUP and SHARED exist in both libraries but differ in
    // localization, MINE is also a function of the project, and MYELEM is an elementary type that
    // must not be listed.
    ServerTestInstall::Execute(lib1_, R"(
        INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLocalization) VALUES
            (510, 'DUP', 1, 3, 2), (511, 'SHARED', 1, 3, 3), (512, 'LIBF', 1, 2, 3), (513, 'MINE', 1, 2, 3);
        INSERT INTO "Function blocks" (RefPOUs) VALUES (510), (511);
        INSERT INTO Functions (RefPOUs) VALUES (512), (513);
        INSERT INTO "Definition type" (RefDefType, Name, RefDataType, RefDefType1) VALUES
            (300, 'LIBARR', 4, 3), (301, 'LIBST', 5, 0), (302, 'MYELEM', 1, 0);
    )");
    ServerTestInstall::Execute(lib2_, R"(
        INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLocalization) VALUES
            (510, 'DUP', 1, 3, 2), (511, 'SHARED', 1, 3, 3);
        INSERT INTO "Function blocks" (RefPOUs) VALUES (510), (511);
    )");
    Project(R"(
        INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype) VALUES (600, 'MINE', 1, 2);
        INSERT INTO Functions (RefPOUs) VALUES (600);
    )");
    auto server = Connect();

    // Blocks: localization 2 may repeat across libraries, others may not.
    Ruk_CObList blocks;
    ASSERT_EQ(server->DsGetPOUFunctionBlocksOfAllLibs(blocks, int32_t{1}, 1), 1);
    std::vector<std::pair<std::string, int32_t>> got;
    for (auto* row : blocks.OfType<Ruk_CPOUFunctionBlocks>()) got.emplace_back(row->m_Name, row->m_lRefLibrary);
    // DUP has localization 2 and is listed once per library. SHARED has localization 3, so only
    // the one of the first library remains.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int32_t>>{{"DUP", ref1_}, {"SHARED", ref1_}, {"DUP", ref2_}}));

    // Functions: the resource's own names are left out; the list is kept for
    // one target name and resource.
    auto functionNames = [&](const std::string& target, int32_t resource) {
        Ruk_CObList rows;
        EXPECT_EQ(server->DsGetPOUFunctionsOfAllLibs(rows, target, resource), 1);
        std::vector<std::string> names;
        for (auto* row : rows.OfType<Ruk_CPOUFunctions>()) names.push_back(row->m_Name);
        return names;
    };
    EXPECT_EQ(functionNames("SIMULATOR", 1), std::vector<std::string>{"LIBF"});
    // LATE is added after the list was read once. The following call with the same target and
    // resource does not show it, which proves that the kept list was returned.
    ServerTestInstall::Execute(lib1_, "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLocalization) "
                                      "VALUES (514, 'LATE', 1, 2, 3); INSERT INTO Functions (RefPOUs) VALUES (514);");
    EXPECT_EQ(functionNames("SIMULATOR", 1), std::vector<std::string>{"LIBF"});
    // Another resource causes a new read, so LATE appears. MINE is listed now as well, because the
    // project's function of that name belongs to resource 1 and hides the library's only there.
    EXPECT_EQ(functionNames("SIMULATOR", 2), (std::vector<std::string>{"LATE", "LIBF", "MINE"}));

    // Types: arrays and the project's names beyond the basic types first,
    // then structures; other elementary types go.
    Ruk_CObList types;
    ASSERT_EQ(server->DsGetTypesOfAllLibs(types), 1);
    std::vector<std::string> names;
    std::vector<int32_t> kinds;
    for (auto* row : types.OfType<Ruk_CTDefinitionType>()) {
        names.push_back(row->m_Name);
        kinds.push_back(row->m_RefDataType);
    }
    auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_TRUE(has("LIBARR"));
    EXPECT_TRUE(has("LIBST"));
    EXPECT_TRUE(has("INT"));
    EXPECT_FALSE(has("BOOL"));
    EXPECT_FALSE(has("MYELEM"));
    // Checks the order without naming the types: once the first structure (kind 5) has come, no
    // other kind may follow.
    EXPECT_TRUE(std::is_partitioned(kinds.begin(), kinds.end(), [](int32_t k) { return k != 5; }));

    int32_t reference = -1;
    // The reference starts at -1 and is 0 after the miss, so a failed look-up writes the output
    // too and does not leave the caller's value in place.
    EXPECT_EQ(Ruk_CDataServer::GetElementaryReferenceFromName("bool", reference), 0);
    EXPECT_EQ(reference, 0);
    EXPECT_EQ(Ruk_CDataServer::GetElementaryReferenceFromName("LWORD", reference), 1);
    EXPECT_EQ(reference, 18);
}

}  // namespace

// The lists of the objects of all libraries grow with the objects: a
// library of 8000 types and 8000 blocks beside 8000 project types is
// listed at once, each name compared with the others through an index.
TEST_F(Ruk_DsReadsTest, AllLibraryListsGrowWithTheirObjects) {
    constexpr int kObjects = 8000;
    std::string libTypes = "INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType, RefDefType1) VALUES ";
    std::string projTypes = libTypes;
    std::string pous = "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLocalization) VALUES ";
    std::string blocks = "INSERT INTO \"Function blocks\" (RefPOUs) VALUES ";
    // The rows are collected into single statements, as thousands of separate inserts would slow
    // the preparation down.
    for (int i = 0; i < kObjects; ++i) {
        // Where i is divisible by 10 the library type is called P followed by i, which is also a
        // project type; P20 occurs on both sides, L21 only in the library. This gives 800 shared
        // names for the comparison to find.
        const std::string n = std::to_string(i);
        // Every tenth library type is named like a project type.
        libTypes += std::string(i ? ", " : "") + "(" + std::to_string(3000 + i) + ", '" + (i % 10 ? "L" : "P") + n +
                    "', 4, 3)";
        projTypes += std::string(i ? ", " : "") + "(" + std::to_string(20000 + i) + ", 'P" + n + "', 4, 3)";
        pous += std::string(i ? ", " : "") + "(" + std::to_string(30000 + i) + ", 'FB" + n + "', 1, 3, 3)";
        blocks += std::string(i ? ", " : "") + "(" + std::to_string(30000 + i) + ")";
    }
    ServerTestInstall::Execute(lib1_, libTypes + ";" + pous + ";" + blocks + ";");
    auto server = Connect();
    // Only the project types are added after connecting; the library is filled before.
    Project(projTypes + ";");

    // Passes the number of rows out through `count` and returns the time. The clock is a steady
    // one, so a change of the system time during the test does not distort it.
    auto timed = [](auto read, size_t& count) {
        Ruk_CObList list;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(read(list), 1);
        count = list.GetCount();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    };
    size_t types = 0, fbs = 0;
    const auto typesTime = timed([&](Ruk_CObList& list) { return server->DsGetTypesOfAllLibs(list); }, types);
    const auto blocksTime =
        timed([&](Ruk_CObList& list) { return server->DsGetPOUFunctionBlocksOfAllLibs(list, 1, 1); }, fbs);
    // The arrays named like project types stay (they are arrays); the others too.
    EXPECT_GE(types, static_cast<size_t>(kObjects));
    // The library blocks have distinct names and localization 3, so none is dropped as a repeat
    // and the number has to match exactly.
    EXPECT_EQ(fbs, static_cast<size_t>(kObjects));
    EXPECT_LT(typesTime, std::chrono::milliseconds(1500)) << typesTime.count() << " ms";
    EXPECT_LT(blocksTime, std::chrono::milliseconds(1500)) << blocksTime.count() << " ms";
}

// The unwired variables of library types take their library type's columns
// through an index of the library types and of the bounds' first runs: the
// list grows with the variables and the types, not with their product.
TEST_F(Ruk_DsReadsTest, UnwiredVariablesOfLibraryTypesGrowWithTheList) {
    constexpr int kTypes = 6000, kVariables = 12000;
    // The first array has two dimensions: its variables are not wirable.
    ServerTestInstall::Execute(
        lib1_, ruk_test::InsertRows("\"Definition type\" (RefDefType, Name, RefDataType, RefDefType1)", kTypes,
                                    [](int i) { return std::to_string(3000 + i) + ", 'L" + std::to_string(i) + "', 4, 3"; }) +
                   ruk_test::InsertRows("\"Array type dimension\" (RefDefType, Start, \"End\", \"Order\")", kTypes + 1,
                                        [](int i) {
                                            // The one row beyond the types, at i equal to kTypes,
                                            // gives type 3000 a second dimension with order 2. The
                                            // others get a single dimension 0..7.
                                            return i == kTypes ? std::string("3000, 0, 1, 2")
                                                               : std::to_string(3000 + i) + ", 0, 7, 1";
                                        }));
    // Connects before the variables are added, because they store the library reference that
    // listing the library yields.
    auto server = Connect();
    const std::string library = std::to_string(ref1_);
    Project(ruk_test::InsertRows("Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
                                 "RefLibrary, RefDirection, RefAttribute, Wiring)",
                                 kVariables, [&library](int i) {
                                     // Variable i has type 3000 + i % 6000, so the types are used
                                     // twice each. The two-dimensional type 3000 falls to v0 and
                                     // v6000.
                                     return std::to_string(40000 + i) + ", 'v" + std::to_string(i) + "', 1, 1, 1, " +
                                            std::to_string(3000 + i % kTypes) + ", " + library + ", 1, 1, ''";
                                 }));
    Ruk_CObList list;
    const auto elapsed = ruk_test::ElapsedOf([&] { ASSERT_EQ(server->DsGetUnWiredVariablesForResource(list, 1), 1); });
    // The two variables of type 3000 are left out, which makes 11998 of 12000.
    EXPECT_EQ(list.GetCount(), static_cast<size_t>(kVariables - 2));
    size_t checked = 0;
    for (const auto* row : list.OfType<Ruk_CSymbolsAndDimensionAndType>())
        if (row->m_Name == "v11999") {
            // Variable 11999 has type 8999, the last one. Its columns come from the library, not
            // from the project: an array (4) with element type 3 and upper bound 7.
            EXPECT_EQ(row->m_RefDataType, 4);
            EXPECT_EQ(row->m_RefDefType1, 3);
            EXPECT_EQ(row->m_ArrayTypeDimensionEnd, 7);
            ++checked;
        }
    // Makes sure that the checks in the loop ran at all, and for one row only.
    EXPECT_EQ(checked, 1u);
    EXPECT_LT(elapsed, std::chrono::seconds(3)) << elapsed.count() << " ms";
}

// The tree of one resource takes the other resources' subtrees out of the
// flat list in one pass: 30 resources of 300 POUs each are pruned at once.
TEST_F(Ruk_DsReadsTest, PrunedTreeGrowsWithTheTree) {
    std::string resources = "INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES ";
    std::string properties = "INSERT INTO \"Resource properties\" (RefResource) VALUES ";
    std::string pous = "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES ";
    // Runs on across the resources instead of starting again at 0 for each, which keeps the keys
    // and names of the 9000 POUs distinct.
    int k = 0;
    for (int r = 0; r < 30; ++r) {
        const std::string ref = std::to_string(100 + r);
        // The resources join Resource1 in configuration 1, with references from 100 and numbers
        // from 10 so that they do not collide with those present. Naming the configuration alone
        // would keep them; the resource name has to sort them out.
        resources += std::string(r ? ", " : "") + "(" + ref + ", 1, 'R" + std::to_string(r) + "', " +
                     std::to_string(10 + r) + ")";
        properties += std::string(r ? ", " : "") + "(" + ref + ")";
        for (int p = 0; p < 300; ++p, ++k)
            pous += std::string(k ? ", " : "") + "(" + std::to_string(100000 + k) + ", 'P" + std::to_string(k) + "', " +
                    ref + ", " + std::to_string(1 + p % 3) + ", 2)";
    }
    Project(resources + ";" + properties + ";" + pous + ";");
    auto server = Connect();
    Ruk_CObList full, pruned;
    // The full tree is read first and outside the timing. It shows that there was something to
    // prune: more than 9000 nodes, against fewer than 100 afterwards.
    ASSERT_EQ(server->DsGetTree(full), 1);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(server->DsGetTree(pruned, "Config1", "Resource1"), 1);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::vector<std::string> kept;
    for (auto* node : WithKey(pruned, "11111")) kept.push_back(node->m_strName);
    EXPECT_EQ(kept, std::vector<std::string>{"Resource1"});
    EXPECT_GT(full.GetCount(), 9000u);
    EXPECT_LT(pruned.GetCount(), 100u);
    // What stays never leads to a removed node.
    std::set<const Ruk_CNodeTree*> present;
    // A set of the remaining nodes makes the look-up of the children cheap and finds a child
    // pointer that pruning left behind.
    for (auto* node : pruned.OfType<Ruk_CNodeTree>()) present.insert(node);
    for (auto* node : pruned.OfType<Ruk_CNodeTree>())
        for (auto* child : node->m_Children) EXPECT_TRUE(present.count(child));
    EXPECT_LT(elapsed, std::chrono::seconds(3))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
}
