// Every stored query read by the variable, look-up, browser, link and
// duplicate-address record sets, run with its parameters on the fixture: the
// rows it returns, in order, and its columns, in the binding order of the
// record set that reads it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "database/recordsets/base/testing/Ruk_StoredQueryCheck.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_CCountSameAddress.h"
#include "database/recordsets/variables/Ruk_CQSymbolsForProject.h"
#include "database/recordsets/variables/Ruk_CQTable.h"
#include "database/recordsets/variables/Ruk_CQVariableAndInstanceInfoForBrowser.h"
#include "database/recordsets/variables/Ruk_CQVariablesLinks.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimensionAndType.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/recordsets/variables/tests/Ruk_VarFixture.h"

namespace {

// One stored query with its parameters, the record set whose bindings it must match, and the rows
// expected from the fixture.
struct VarQueryCase {
    const char* query;
    dao::Parameters params;
    // A factory instead of an object: the table of cases outlives the single tests, and a new
    // reader is made when a case runs.
    std::function<std::unique_ptr<Ruk_CGrid>()> reader;
    // Need not be a key. Cases for dimensions list "End", so that two rows of the same variable
    // can be told apart, and one case lists "POUName".
    const char* keyColumn;  // the column listed per row in `rows`
    // Values are compared as text, in order and with repeats: a variable with two dimensions is
    // listed twice where the query joins them.
    std::vector<std::string> rows;
};

// The reader is built without a database. It supplies the column bindings, while the query itself
// is opened through a record set of the test.
template <class T>
std::function<std::unique_ptr<Ruk_CGrid>()> VarReader() {
    return [] { return std::make_unique<T>(); };
}

// Readers whose columns are given at run time bind the look-up pair.
std::function<std::unique_ptr<Ruk_CGrid>()> LookUpReader(const char* reference, const char* name) {
    // Captures the two pointers, not the text, so the arguments must outlive the returned
    // function; the string literals passed in VarCases do.
    return [reference, name] {
        auto rs = std::make_unique<Ruk_CQTable>();
        // In a normal read BeforeRecordSetOpen fills these two members from the look-up parameter.
        // They are set by hand here because DoFieldExchange binds whatever names they hold.
        rs->m_strReferenceColumn = reference;
        rs->m_strNameColumn = name;
        return rs;
    };
}

// The table is a static inside a function, so it is built on the first call. That matters because
// the suite below asks for its size while static objects are still being initialised.
const std::vector<VarQueryCase>& VarCases() {
    using S = Ruk_CTSymbols;
    // Globals come first, then the locals of POU 100, both by [Order]. 506 stands before 505
    // because their orders are 6 and 7.
    const std::vector<std::string> allOf10 = {"500", "501", "502", "503", "504", "506",
                                              "505", "507", "510", "511", "512", "513"};
    // The same sequence without the locals; a query that also joins dimensions lists 505 twice
    // instead.
    const std::vector<std::string> globalsOf10 = {"500", "501", "502", "503",
                                                  "504", "506", "505", "507"};
    const std::vector<std::string> localsOf100 = {"510", "511", "512", "513"};
    // The parameters pick out single fixture rows. "Unwired variables" with type 1 and direction 1
    // gives 504: 500 is also a BOOL input but has a channel, and 501 is an output. For the array
    // query the answer is ArrV, whose element type is BOOL, shown by the end 7 of its type's
    // dimension 0..7. "Get consummed variables for resource" gives 520, the destination of the
    // exchange. "Get max order in symbols" runs from 8 down to 1, so the highest order is in the
    // first row.
    static const std::vector<VarQueryCase> cases = {
        {"Select a symbol", {{"Symbols", 500}}, VarReader<S>(), "RefSymbols", {"500"}},
        {"All variables for a resource",
         {{"Resources", 10}},
         VarReader<S>(),
         "RefSymbols",
         allOf10},
        {"Global variable for a resource",
         {{"Resources", 10}},
         VarReader<S>(),
         "RefSymbols",
         globalsOf10},
        {"Variables for a resource", {{"Resources", 10}}, VarReader<S>(), "RefSymbols", allOf10},
        {"Local variables for a POU", {{"POUs", 100}}, VarReader<S>(), "RefSymbols", localsOf100},
        {"Get consummed variables for resource",
         {{"Resources", 11}},
         VarReader<S>(),
         "RefSymbols",
         {"520"}},
        {"Global variables of array type from resource",
         {{"Resources", 10}},
         VarReader<S>(),
         "RefSymbols",
         {"502"}},
        {"Local variables of array type from POU",
         {{"POUs", 100}},
         VarReader<S>(),
         "RefSymbols",
         {"511"}},
        {"Global variables of structure type from resource",
         {{"Resources", 10}},
         VarReader<S>(),
         "RefSymbols",
         {"506"}},
        {"Local variables of structure type from POU",
         {{"POUs", 100}},
         VarReader<S>(),
         "RefSymbols",
         {}},
        {"Get variable instances for a resource",
         {{"Resources", 10}},
         VarReader<S>(),
         "RefSymbols",
         {"503", "507", "512"}},
        {"Get all local variables for a resource",
         {{"Resources", 10}},
         VarReader<S>(),
         "RefSymbols",
         localsOf100},
        {"Global variables from resource for type",
         {{"Resources", 10}, {"DefinitionType", 1}},
         VarReader<S>(),
         "RefSymbols",
         {"500", "501", "504"}},
        {"Local variables from POU for type",
         {{"POUs", 100}, {"DefinitionType", 3}},
         VarReader<S>(),
         "RefSymbols",
         {"510"}},
        {"Get global and local instance symbols for a POU",
         {{"POUs", 102}, {"Resources", 10}},
         VarReader<S>(),
         "RefSymbols",
         {"503", "512"}},
        {"Variables for a group",
         {{"Group", 1}, {"Resources", 10}},
         VarReader<S>(),
         "RefSymbols",
         {"500"}},
        {"Get symbols from POU", {{"POUs", 100}}, VarReader<S>(), "RefSymbols", localsOf100},
        {"Symbols for type",
         {{"DefinitionType", 1}},
         VarReader<S>(),
         "RefSymbols",
         {"500", "501", "504", "513", "520"}},
        {"Symbols instance of FB",
         {{"DefinitionType", 102}},
         VarReader<S>(),
         "RefSymbols",
         {"503", "512"}},
        {"Get max order in symbols",
         {{"Resources", 10}},
         VarReader<S>(),
         "Order",
         {"8", "7", "6", "5", "4", "3", "2", "1"}},
        {"Get instance of C block for target",
         {{"Target", 7}},
         VarReader<S>(),
         "RefSymbols",
         {"507"}},
        {"Get FB parameter instance of C block for target",
         {{"Target", 7}},
         VarReader<S>(),
         "RefParameter",
         {"602"}},
        {"Get dimension from symbols",
         {{"Symbols", 505}},
         VarReader<Ruk_CTDimension>(),
         "End",
         {"2", "3"}},
        {"All global variables of project",
         {},
         VarReader<Ruk_CQSymbolsForProject>(),
         "RefSymbols",
         {"500", "501", "502", "503", "504", "506", "505", "507", "520"}},
        {"All local variables of project",
         {},
         VarReader<Ruk_CQSymbolsForProject>(),
         "POUName",
         {"Main", "Main", "Main", "Main"}},
        {"All binded global variables of project",
         {},
         VarReader<Ruk_CQSymbolsForProject>(),
         "RefSymbols",
         {"500", "501", "504", "520"}},
        {"All binded local variables of project",
         {},
         VarReader<Ruk_CQSymbolsForProject>(),
         "RefSymbols",
         {}},
        {"Global variables for a resourcePOU",
         {{"Resources", 10}},
         VarReader<Ruk_CSymbolsAndDimension>(),
         "RefSymbols",
         {"500", "501", "502", "503", "504", "506", "505", "505", "507"}},
        {"Local variables and dimension for a POU",
         {{"POUs", 100}},
         VarReader<Ruk_CSymbolsAndDimension>(),
         "RefSymbols",
         localsOf100},
        {"Local variables and dimension for the POUs of a resource",
         {{"Resources", 10}},
         VarReader<Ruk_CSymbolsAndDimension>(),
         "RefSymbols",
         localsOf100},
        {"Select a symbol and dimension",
         {{"Symbols", 505}},
         VarReader<Ruk_CSymbolsAndDimension>(),
         "End",
         {"2", "3"}},
        {"Unwired variables",
         {{"Resources", 10}, {"DefinitionType", 1}, {"Direction", 1}},
         VarReader<Ruk_CSymbolsAndDimension>(),
         "RefSymbols",
         {"504"}},
        {"Unwired array type variables",
         {{"Resources", 10}, {"DefinitionType", 1}, {"Direction", 1}},
         VarReader<Ruk_CSymbolsAndDimension>(),
         "End",
         {"7"}},
        {"Unwired variables for resource",
         {{"Resources", 10}},
         VarReader<Ruk_CSymbolsAndDimensionAndType>(),
         "RefSymbols",
         {"501", "502", "504", "505", "505"}},
        {"ParametersDirection",
         {},
         LookUpReader("RefParDirection", "Name"),
         "Name",
         {"Event Input", "Input", "Output"}},
        {"Sorted definition type",
         {},
         LookUpReader("RefDefType", "Name"),
         "Name",
         {"Arr", "Arr2", "BOOL", "DINT", "Rec"}},
        {"Variable and instance info for browser",
         {{"Resources", 10}},
         VarReader<Ruk_CQVariableAndInstanceInfoForBrowser>(),
         "Symbols.RefSymbols",
         allOf10},
        {"Variables links",
         {{"Configuration", 1}},
         VarReader<Ruk_CQVariablesLinks>(),
         "RefSymbolDest",
         {"520"}},
        {"Count duplicate address",
         {{"Resources", 10}},
         VarReader<Ruk_CCountSameAddress>(),
         "NbSameAddress",
         {"2"}},
    };
    // The reference stays valid until the program ends, so a test may keep a reference to one of
    // the cases.
    return cases;
}

// The parameter is an index into VarCases, not the case itself.
class VarStoredQuery : public ::testing::TestWithParam<size_t> {};

TEST_P(VarStoredQuery, ReturnsFixtureRowsInBindingOrder) {
    const VarQueryCase& c = VarCases()[GetParam()];
    // The test name shows just the index, so the query's name is added to the failure messages.
    SCOPED_TRACE(c.query);
    // A database of its own for each case, so no case depends on what another did.
    Ruk_VarDatabase t;

    // Some queries serve two readers and return more than the first binds.
    dao::Recordset rs(&t.Db());
    // A fatal failure inside the helper would end the helper but not this test. The macro stops
    // the test there, before rows are read from a record set that may not be open.
    ASSERT_NO_FATAL_FAILURE(ruk_test::OpenCheckedStoredQuery(
        t.Db(), rs, c.query, c.params, *c.reader(), ruk_test::QueryColumns::BoundFirst));
    // Comparing whole lists checks the number of rows, their order and their repeats at once.
    EXPECT_EQ(
        ruk_test::RecordKeys(
            rs, [&](const dao::Recordset& r) { return r.GetFieldValue(c.keyColumn).AsText(); }),
        c.rows);
}

// The end of the range is exclusive, so the indexes run from 0 to size - 1. A case added to the
// table is run without a change here.
INSTANTIATE_TEST_SUITE_P(All, VarStoredQuery, ::testing::Range<size_t>(0, VarCases().size()));

// The query read both as variable rows and as parameter rows returns the
// columns of both; the only one that returns more than its first reader binds.
TEST(VarStoredQueryUnion, CBlockParameterQueryServesBothReaders) {
    // In the fixture, target 7 has C block 105, and parameter 602 "Sub" of FB1 is an instance of
    // it. Both readers must therefore find exactly one row.
    Ruk_VarDatabase t;
    Ruk_CObList symbols, parameters;
    Ruk_CTSymbols asSymbols(&t.Db());
    ASSERT_EQ(asSymbols.GetInfoFromSource(&symbols, 7, "Target",
                                          "Get FB parameter instance of C block for target",
                                          RUK_SOURCE_QUERY),
              1);
    // The same query and target as above, now bound to the parameter columns.
    Ruk_CQParameterOfFFB asParameters(&t.Db());
    ASSERT_EQ(asParameters.GetInfoFromSource(&parameters, 7, "Target",
                                             "Get FB parameter instance of C block for target",
                                             RUK_SOURCE_QUERY),
              1);
    ASSERT_EQ(symbols.GetCount(), 1u);
    ASSERT_EQ(parameters.GetCount(), 1u);
    const auto* s = symbols.GetAt<Ruk_CTSymbols>(0);
    const auto* p = parameters.GetAt<Ruk_CQParameterOfFFB>(0);
    // Seen as a variable, the parameter has the C block 105 as its type and FB1, POU 102, as its
    // owner.
    EXPECT_EQ(s->m_RefDefType, 105);
    EXPECT_EQ(s->m_RefResourcePOU, 102);
    // Seen as a parameter, the row gives its own key 602, while the owner 102 must agree with the
    // one read above.
    EXPECT_EQ(p->m_RefParameter, 602);
    EXPECT_EQ(p->m_RefPOUs, 102);
    EXPECT_EQ(p->m_InitValue, "x");
    // Neither read may report an error, although each reader binds just some of the returned
    // columns.
    EXPECT_TRUE(t.Messages().Entries().empty());
}

}  // namespace
