// Every stored query read by the target, parameter and I/O record sets, run
// against the fixture: the rows it returns (first columns), its columns in
// the binding order of its record set, and a read through that record set.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/recordsets/base/testing/Ruk_StoredQueryCheck.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/targets/tests/Ruk_TargetsFixture.h"

namespace {

// Runs a table of stored queries against one shared fixture database and checks each of them in
// two or three ways. A case names the query, its parameters, a factory for the record set that
// reads it and the rows expected from the fixture; the parameterized test picks a case by its
// index. It opens the query directly and compares the rows, then reads it again through the record
// set, and for a deleting case removes the rows through a second record set inside a transaction.
// The rollback of that transaction is what lets the cases share a database without depending on
// their order. Two further tests build databases of their own and cover reads that must fail.
struct QueryCase {
    // Used three times by the test: as the stored query to open, as the source name given with
    // RUK_SOURCE_QUERY, and as the trace text of a failure.
    const char* query;
    // Holds one or two name and value pairs. The test reads the first without looking at the size
    // and takes the second whenever the size is not 1, so an empty list is not allowed here.
    std::vector<std::pair<const char*, int32_t>> params;
    // Called once for the reader and, in a deleting case, once more for the deleter, so it has to
    // give a new object on each call.
    std::function<std::unique_ptr<Ruk_CGrid>(dao::Database*)> make;
    // The first (up to) three columns of each row, joined by '|'.
    std::vector<std::string> rows;
    // The query selects the records of a cascading delete: its rows can be
    // deleted through it.
    bool deletes = false;
};

// Returns a factory instead of a record set because the table is built while the tests are being
// registered, when no database exists yet. The pointer is passed in once a test runs, and the base
// class result lets record sets of different types stand in one table.
template <class T>
std::function<std::unique_ptr<Ruk_CGrid>(dao::Database*)> Make() {
    return [](dao::Database* db) { return std::make_unique<T>(db); };
}

// The table is built on the first call and lives to the end of the program, so the reference that
// a test keeps to its case stays valid.
const std::vector<QueryCase>& Cases() {
    // Rows stand in the order the query must return them, so a changed sort fails a case. For
    // network 5, "Get network parameters" gives NP2 (number 1) before NP1 (number 2), while "Get
    // all network parameters" gives key 1 before key 2. A NULL column counts as empty text, which
    // makes symbol 42 "42||". Symbol 41, which has two rows in [Dimension], is expected twice from
    // the query that adds the type. An empty list means that the query must succeed and return
    // nothing.
    static const std::vector<QueryCase> cases = {
        // Targets.
        {"Select a target", {{"Target", 2}}, Make<Ruk_CTTarget>(), {"2|mixedCase|"}, true},
        {"Get target from resource", {{"Resources", 10}}, Make<Ruk_CTTarget>(), {"2|mixedCase|"}},
        {"Get target from resource", {{"Resources", 12}}, Make<Ruk_CTTarget>(), {"1|Simulator|"}},
        {"Get target from POU", {{"POUs", 100}}, Make<Ruk_CTTarget>(), {"2|mixedCase|"}},
        {"Get target from POU", {{"POUs", 101}}, Make<Ruk_CTTarget>(), {"3|Vm3Feat|"}},
        // Parameter definitions: by number, by key, one.
        {"Get network parameters",
         {{"Network", 5}},
         Make<Ruk_CTNetParameters>(),
         {"2|NP2|5", "1|NP1|5"}},
        {"Get all network parameters",
         {{"Network", 5}},
         Make<Ruk_CTNetParameters>(),
         {"1|NP1|5", "2|NP2|5"},
         true},
        {"Select a Net Parameter", {{"Parameters", 3}}, Make<Ruk_CTNetParameters>(), {"3|NP3|6"}},
        {"Get connection parameters",
         {{"Network", 5}},
         Make<Ruk_CTConnectPara>(),
         {"2|CP2|5", "1|CP1|5"}},
        {"Get all connection parameters",
         {{"Network", 5}},
         Make<Ruk_CTConnectPara>(),
         {"1|CP1|5", "2|CP2|5"},
         true},
        {"Select a ConnectPara", {{"Parameters", 3}}, Make<Ruk_CTConnectPara>(), {"3|CP3|6"}},
        {"Get ResNet parameters",
         {{"Network", 5}},
         Make<Ruk_CTResNetParameters>(),
         {"2|RP2|5", "1|RP1|5"}},
        {"Get all ResNet parameters",
         {{"Network", 5}},
         Make<Ruk_CTResNetParameters>(),
         {"1|RP1|5", "2|RP2|5"},
         true},
        {"Select a ResNetPara", {{"Parameters", 3}}, Make<Ruk_CTResNetParameters>(), {"3|RP3|6"}},
        {"Get VarNet parameters",
         {{"Network", 5}},
         Make<Ruk_CTVarNetParameters>(),
         {"2|VP2|5", "1|VP1|5"}},
        {"Get all VarNet parameters",
         {{"Network", 5}},
         Make<Ruk_CTVarNetParameters>(),
         {"1|VP1|5", "2|VP2|5"},
         true},
        {"Select a VarNetPara", {{"Parameters", 3}}, Make<Ruk_CTVarNetParameters>(), {"3|VP3|6"}},
        {"Get Oem parameters",
         {{"Device", 20}},
         Make<Ruk_CTOemParameters>(),
         {"2|OP2|20", "1|OP1|20"}},
        {"Get all Oem parameters for a device",
         {{"Device", 20}},
         Make<Ruk_CTOemParameters>(),
         {"1|OP1|20", "2|OP2|20"},
         true},
        {"Select an Oem parameter",
         {{"Parameters", 3}},
         Make<Ruk_CTOemParameters>(),
         {"3|OP3|21"},
         true},
        {"Get Res parameters",
         {{"Target", 1}},
         Make<Ruk_CTResParameters>(),
         {"2|RES2|1", "1|RES1|1", "3|RES3|1"},
         true},
        {"Get no hidden Res Parameters",
         {{"Target", 1}},
         Make<Ruk_CTResParameters>(),
         {"1|RES1|1", "3|RES3|1"}},
        {"Select a ResPara", {{"Parameters", 4}}, Make<Ruk_CTResParameters>(), {"4|RES4|2"}},
        // Parameter values.
        {"Get instance of net parameters",
         {{"ZamNetwork", 7}},
         Make<Ruk_CTInstanceOfNetParameters>(),
         {"7|1|b", "7|2|a"},
         true},
        {"Get instances of Net parameter for a parameter",
         {{"Parameters", 1}},
         Make<Ruk_CTInstanceOfNetParameters>(),
         {"7|1|b", "8|1|c"},
         true},
        {"Get instance of ConnectPara",
         {{"Connection", 9}},
         Make<Ruk_CTInstanceOfConnectPara>(),
         {"9|1|b", "9|1|a", "9|2|c"},
         true},
        {"Get instances of Connect parameter for a parameter",
         {{"Parameters", 1}},
         Make<Ruk_CTInstanceOfConnectPara>(),
         {"8|1|d", "9|1|b", "9|1|a"},
         true},
        {"Get instance of ConnectPara for a resource",
         {{"Resources", 10}},
         Make<Ruk_CTInstanceOfConnectParaForResource>(),
         {"10|1|b", "10|2|a"},
         true},
        {"Get instance of ResNetPara",
         {{"Resources", 10}},
         Make<Ruk_CTInstanceOfResNetPara>(),
         {"10|1|b", "10|2|c", "10|3|a"},
         true},
        {"Get instances of ResNet parameter for a parameter",
         {{"Parameters", 1}},
         Make<Ruk_CTInstanceOfResNetPara>(),
         {"10|1|b", "11|1|d"},
         true},
        {"Instances of ResNetPara for network and resource",
         {{"Resources", 10}, {"Network", 5}},
         Make<Ruk_CTInstanceOfResNetPara>(),
         {"10|1|b", "10|2|c"},
         true},
        {"Get instance of VarNetPara",
         {{"DataLink", 60}},
         Make<Ruk_CTInstanceOfVarNetPara>(),
         {"60|1|b", "60|2|a"},
         true},
        {"Get instances of VarNet parameter for a parameter",
         {{"Parameters", 1}},
         Make<Ruk_CTInstanceOfVarNetPara>(),
         {"60|1|b", "61|1|c"},
         true},
        {"Get Inst of Exported VarNet Para for variable",
         {{"BindedVariable", 70}},
         Make<Ruk_CTInstanceOfExportedVarNetPara>(),
         {"70|1|2", "70|2|1"},
         true},
        {"Select Inst of Exported VarNet Para",
         {{"Instance", 3}},
         Make<Ruk_CTInstanceOfExportedVarNetPara>(),
         {"71|3|1"},
         true},
        {"Get instance of ResPara",
         {{"Resources", 10}},
         Make<Ruk_CTInstanceOfResParameters>(),
         {"10|1|b", "10|2|a"},
         true},
        {"Get instance for a ResPara",
         {{"Parameters", 1}},
         Make<Ruk_CTInstanceOfResParameters>(),
         {"10|1|b", "11|1|c"},
         true},
        {"Get instance of Oem parameters",
         {{"Instance", 30}},
         Make<Ruk_CTInstanceOfOemParameters>(),
         {"30|1|b", "30|2|a"},
         true},
        {"Get instances of Oem parameter for a parameter",
         {{"Parameters", 1}},
         Make<Ruk_CTInstanceOfOemParameters>(),
         {"30|1|b", "32|1|c"},
         true},
        {"Get ResTGDNet for a resource", {{"Resources", 11}}, Make<Ruk_CTResTGDNET>(), {"11|6"}},
        {"Get ResTGDNet for a configuration",
         {{"Configuration", 1}},
         Make<Ruk_CTResTGDNET>(),
         {"10|5", "11|6"}},
        // Devices and their composition.
        {"Get devices for target",
         {{"Target", 1}},
         Make<Ruk_CTIODevice>(),
         {"20|DI8|1", "21|DO8|1", "22|Board|1", "23|Nulls|1"},
         true},
        {"Select a device", {{"Device", 22}}, Make<Ruk_CTIODevice>(), {"22|Board|1"}},
        {"Get Simple I/O devices of complex",
         {{"CpxDevice", 22}},
         Make<Ruk_CTIODevice>(),
         {"21|DO8|1", "20|DI8|1"}},
        {"Get board list", {{"Device", 22}}, Make<Ruk_CTBoardList>(), {"22|21|1", "22|20|2"}, true},
        {"Complex device", {{"Device", 22}}, Make<Ruk_CTBoardList>(), {"22|21|1", "22|20|2"}},
        {"Get ComplexInstanceList for resource",
         {{"Resources", 10}},
         Make<Ruk_CTComplexInstList>(),
         {"31|32|1", "31|33|2"}},
        {"Get ComplexInstanceList for resource",
         {{"Resources", 11}},
         Make<Ruk_CTComplexInstList>(),
         {}},
        {"Get CpxInstance for simple instance",
         {{"Instance", 33}},
         Make<Ruk_CTComplexInstList>(),
         {"31|33|2"}},
        {"Select a complexInstanceList",
         {{"CpxInstance", 31}, {"SpleInstance", 32}},
         Make<Ruk_CTComplexInstList>(),
         {"31|32|1"},
         true},
        {"Get simple device instance",
         {{"Instance", 31}},
         Make<Ruk_CQSpleDeviceInstance>(),
         {"31|32|1", "31|33|2"}},
        {"Devices for a resource",
         {{"Resources", 10}},
         Make<Ruk_CQDeviceForResource>(),
         {"22|Board|1", "20|DI8|1", "20|DI8|1", "21|DO8|1"}},
        // Channels.
        {"Get I/O symbols for a device instance",
         {{"Instance", 30}},
         Make<Ruk_CTIOSymbols>(),
         {"41|1|1", "40|2|3"},
         true},
        {"Select an I/O symbol", {{"Symbols", 42}}, Make<Ruk_CTIOSymbols>(), {"42||"}, true},
        {"Get I/O symbols for complex device",
         {{"Instance", 32}, {"Device", 20}},
         Make<Ruk_CTIOSymbols>(),
         {"42||"}},
        {"Get I/O symbols for complex device",
         {{"Instance", 32}, {"Device", 21}},
         Make<Ruk_CTIOSymbols>(),
         {}},
        {"Get IOSymbols from conversion", {{"POUs", 100}}, Make<Ruk_CTIOSymbols>(), {"40|2|3"}},
        {"Get I/O symbols and symbols for a device instance",
         {{"Instance", 30}},
         Make<Ruk_CQIOSymbolsAndSymbols>(),
         {"41|1|1", "40|2|3"}},
        {"Get I/O symbols and symbols and type for a device instance",
         {{"Instance", 30}},
         Make<Ruk_CQIOSymbolsAndSymbolsAndType>(),
         {"41|1|1", "41|1|1", "40|2|3"}},
    };
    return cases;
}

// One fixture database for every case; a case that deletes rolls back.
class TargetsStoredQuery : public ::testing::TestWithParam<size_t> {
protected:
    // Runs once before the first case, so the project database is created and filled a single time
    // for the whole suite.
    static void SetUpTestSuite() { fixture_ = new Ruk_TargetsFixtureDb(); }
    // Frees the database after the last case. fixture_ is valid only between these two hooks.
    static void TearDownTestSuite() {
        delete fixture_;
        fixture_ = nullptr;
    }
    // The messages gather in the shared fixture, and each case ends by expecting none. Without
    // this, a message from one case would fail the cases after it too.
    void SetUp() override { fixture_->Messages().Clear(); }
    static Ruk_TargetsFixtureDb* fixture_;
};

Ruk_TargetsFixtureDb* TargetsStoredQuery::fixture_ = nullptr;

TEST_P(TargetsStoredQuery, ReturnsFixtureRowsInBindingOrder) {
    const QueryCase& c = Cases()[GetParam()];
    // The tests are numbered by table position and a query can occur in several cases, so the
    // trace puts the query's name into the failure text.
    SCOPED_TRACE(c.query);
    Ruk_TargetsFixtureDb& t = *fixture_;
    // Serves both halves of the test: first as the record set whose binding the opened query is
    // checked against, then as the one that reads the rows itself.
    auto reader = c.make(&t.Db());

    dao::Parameters params;
    for (const auto& [name, value] : c.params) params.push_back({name, value});
    dao::Recordset rs(&t.Db());
    // A fatal failure inside the helper returns only from the helper. The macro ends this test as
    // well, so that rs is not read after a failed open.
    ASSERT_NO_FATAL_FAILURE(ruk_test::OpenCheckedStoredQuery(t.Db(), rs, c.query, params, *reader));
    EXPECT_EQ(ruk_test::RecordKeys(rs,
                                   [](const dao::Recordset& r) {
                                       std::string row;
                                       // The field count is tested because some queries have fewer
                                       // than three columns: "Get ResTGDNet for a resource" gives
                                       // two, hence "11|6". The separator goes before every column
                                       // but the first, so 31, 32 and 1 become "31|32|1".
                                       for (int i = 0; i < 3 && i < r.GetFieldCount(); ++i)
                                           row += (i ? "|" : "") + r.GetFieldValue(i).AsText();
                                       return row;
                                   }),
              c.rows);

    // The same query read through its record set.
    Ruk_CObList list;
    // The overloads take the value before its name, the reverse of the pairs in the table.
    int ok = c.params.size() == 1
                 ? reader->GetInfoFromSource(&list, c.params[0].second, c.params[0].first, c.query,
                                             RUK_SOURCE_QUERY)
                 : reader->GetInfoFromSource(&list, c.params[0].second, c.params[0].first,
                                             c.params[1].second, c.params[1].first, c.query,
                                             RUK_SOURCE_QUERY);
    EXPECT_EQ(ok, 1);
    // Only the number of rows is compared here; their contents and order were compared on the
    // direct read above.
    EXPECT_EQ(list.GetCount(), c.rows.size());

    // The rows of a query that cascading deletes use go through it.
    if (c.deletes) {
        // Opened before anything is deleted, so that every change made by the deleter falls inside
        // it.
        dao::Transaction undo(t.Db());
        // A new record set does the delete, so nothing left over from the read can influence it.
        auto deleter = c.make(&t.Db());
        Ruk_CQueryParameter qp;
        qp.m_pDatabase = &t.Db();
        qp.m_strSource = c.query;
        qp.m_cSourceKind = RUK_SOURCE_QUERY;
        // The delete selects its rows with the same query and values as the read. The second pair
        // of fields is filled only for a query with two parameters.
        qp.m_strParamName1 = c.params[0].first;
        qp.m_lParamValue1 = c.params[0].second;
        if (c.params.size() > 1) {
            qp.m_strParamName2 = c.params[1].first;
            qp.m_lParamValue2 = c.params[1].second;
        }
        // With 0 as the second argument the selected rows themselves must go, which the check
        // after the requery relies on.
        EXPECT_EQ(deleter->DeleteInfo(qp, 0), 1);
        // rs was opened before the delete. It is run again so that IsEOF tells of the rows left
        // now and not of the end of the earlier read.
        rs.Requery();
        EXPECT_TRUE(rs.IsEOF());
        // Later cases need the rows: "Select a target" deletes target 2, which "Get target from
        // resource" then expects for resource 10.
        undo.Rollback();
    }
    // Covers the read and the delete alike, so a record set that reports a message fails the case
    // even when its calls returned 1.
    EXPECT_TRUE(t.Messages().Entries().empty());
}

// The range runs from 0 up to but not including the size, so a row added to the table becomes a
// test without any change here.
INSTANTIATE_TEST_SUITE_P(AllQueries, TargetsStoredQuery,
                         ::testing::Range<size_t>(0, Cases().size()));

// A record set read without a result list fails at its open hook.
TEST(TargetsStoredQueryFailure, ReadWithoutResultListFails) {
    // This test is outside the parameterized suite and counts messages exactly, so it fills a
    // database of its own.
    Ruk_TargetsFixtureDb t;
    Ruk_CTIODevice rs(&t.Db());
    // The query and its parameter are the ones that succeed in the table above, which leaves the
    // unset m_pResultList as the only reason for the failure.
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &t.Db();
    qp.m_strSource = "Get devices for target";
    qp.m_cSourceKind = RUK_SOURCE_QUERY;
    qp.m_strParamName1 = "Target";
    qp.m_lParamValue1 = 1;
    EXPECT_EQ(rs.GetInfo(qp), 0);
    ASSERT_EQ(t.Messages().Entries().size(), 1u);
    // The text ties the failure to the hook after opening, and so tells it apart from a query that
    // could not be opened.
    EXPECT_EQ(t.Messages().Entries()[0].text, "Ruk_CGrid::GetInfo: AfterRecordSetOpen is FALSE");
}

// A query read without its parameter fails and says so.
TEST(TargetsStoredQueryFailure, MissingParameterFails) {
    Ruk_TargetsFixtureDb t;
    Ruk_CTTarget rs(&t.Db());
    Ruk_CObList list;
    // This overload carries no parameter, while the same query succeeds in the table when "Target"
    // is given.
    EXPECT_EQ(rs.GetInfoFromSource(&list, "Select a target", RUK_SOURCE_QUERY), 0);
    EXPECT_TRUE(list.IsEmpty());
    // The exact count matters: this failure leaves two messages, where the missing result list
    // leaves one.
    EXPECT_EQ(t.Messages().Entries().size(), 2u);
}

}  // namespace
