// Every stored query read by the type and block record sets, run with its
// parameters on the fixture: the rows it returns, in order, and its columns,
// in the binding order of the record set that reads it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "database/recordsets/base/testing/Ruk_StoredQueryCheck.h"
#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/types/Ruk_CFunctionAndParameter.h"
#include "database/recordsets/types/Ruk_CHiddenParameters.h"
#include "database/recordsets/types/Ruk_CQCountArrayDimension.h"
#include "database/recordsets/types/Ruk_CQElemAndArrayTypes.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CQStructureTypes.h"
#include "database/recordsets/types/Ruk_CQStructures.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFFBParameterDimension.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"
#include "database/recordsets/types/tests/Ruk_TypesFixture.h"

namespace {

// One stored query with the parameters it is run with, the record set whose column binding it must
// match, and the keys it must return from the fixture. Rows are compared as text and in order, so
// a change to a fixture row or to a query's sort order shows up here.
struct TypesQueryCase {
    const char* query;
    dao::Parameters params;
    // Makes a fresh record set for each run. It is created without a database because it only
    // supplies the binding to check; the query itself runs through a separate dao::Recordset.
    std::function<std::unique_ptr<Ruk_CGrid>()> reader;
    // Column read from each returned record to identify it. It need not be unique: "End" is enough
    // to tell dimensions apart, and a joined query may need the qualified name, as in "Functions
    // and FB Parameters.Name".
    const char* keyColumn;
    // Expected keys, one per record with repeats kept. Type 36 has the dimensions 1..2 and 1..3,
    // so a query that joins the dimensions lists "36" twice.
    std::vector<std::string> rows;
};

// Wraps the construction of T in a callable, so that record sets of different classes fit in one
// table.
template <class T>
std::function<std::unique_ptr<Ruk_CGrid>()> TypesReader() {
    return [] { return std::make_unique<T>(); };
}

// The table is a function-local static, built on the first call, so the suite instantiation below
// can ask for its size whatever the order of static initialization.
const std::vector<TypesQueryCase>& TypesCases() {
    using P = Ruk_CQParameterOfFFB;
    // Similar queries differ in order or filter, and the expected rows pin that down. For block
    // 200, "Parameters of a function and FB" follows the order of the directions (event input 1,
    // input 2, output 3), giving 703, 700, 705, while "Get parameters from a POU" follows the
    // parameters' own order 1, 2, 3, giving 700, 705, 703. For resource 10, only the "all
    // parameters" query includes 721, which belongs to a program.
    static const std::vector<TypesQueryCase> cases = {
        {"Get arrays type",
         {},
         TypesReader<Ruk_CTDefinitionType>(),
         "RefDefType",
         {"32", "36", "38"}},
        {"Select an array",
         {{"DefinitionType", 30}},
         TypesReader<Ruk_CTDefinitionType>(),
         "RefDefType",
         {"30"}},
        {"Get dimension for array",
         {},
         TypesReader<Ruk_CTArrayDimension>(),
         "End",
         {"9", "2", "3"}},
        {"Select array dimension",
         {{"DefinitionType", 36}},
         TypesReader<Ruk_CTArrayDimension>(),
         "End",
         {"2", "3"}},
        {"Fields for a structure2",
         {{"Structures", 33}},
         TypesReader<Ruk_CTFields>(),
         "RefField",
         {"5"}},
        {"Get elementary and array types",
         {},
         TypesReader<Ruk_CQElemAndArrayTypes>(),
         "RefDefType",
         {"1", "3", "32", "36", "36", "38", "39"}},
        {"Get structure types",
         {},
         TypesReader<Ruk_CQStructures>(),
         "Struct_RefDefType",
         {"30", "31", "33", "34", "35", "40"}},
        {"Structure types",
         {},
         TypesReader<Ruk_CQStructureTypes>(),
         "Name",
         {"D", "LS", "P", "Q", "S", "T"}},
        {"Count array dimension",
         {{"DefinitionType", 36}},
         TypesReader<Ruk_CQCountArrayDimension>(),
         "NbDim",
         {"2"}},
        {"Count Nb IOSymbols",
         {{"Project", 1}},
         TypesReader<Ruk_CQCountArrayDimension>(),
         "NbDim",
         {"2"}},
        {"Select a function", {{"POUs", 220}}, TypesReader<Ruk_CTFunctions>(), "RefPOUs", {"220"}},
        {"Select a FB", {{"POUs", 200}}, TypesReader<Ruk_CTFunctionBlocks>(), "RefPOUs", {"200"}},
        {"Parameters of a function and FB",
         {{"POUs", 200}},
         TypesReader<P>(),
         "RefParameter",
         {"703", "700", "705"}},
        {"Get parameters from a POU",
         {{"POUs", 200}},
         TypesReader<P>(),
         "RefParameter",
         {"700", "705", "703"}},
        {"Get parameters instance of POU",
         {{"POUs", 211}},
         TypesReader<P>(),
         "RefParameter",
         {"710"}},
        {"Get parameters instance for FB of POU",
         {{"DefinitionType", 210}, {"POUs", 211}},
         TypesReader<P>(),
         "RefParameter",
         {"710"}},
        {"Get functions and FB parameters for a resource",
         {{"Resources", 10}},
         TypesReader<P>(),
         "RefParameter",
         {"700", "705", "703", "701", "702", "706", "707", "704", "720"}},
        {"Get all parameters for a resource",
         {{"Resources", 10}},
         TypesReader<P>(),
         "RefParameter",
         {"700", "705", "703", "701", "702", "706", "707", "704", "720", "721"}},
        {"FFBParameters for type",
         {{"DefinitionType", 30}},
         TypesReader<P>(),
         "RefParameter",
         {"703", "704"}},
        {"FBparameters instance of FB",
         {{"DefinitionType", 200}},
         TypesReader<P>(),
         "RefParameter",
         {"701"}},
        {"Get dimension from FFB parameters",
         {{"Parameters", 700}},
         TypesReader<Ruk_CTFFBParameterDimension>(),
         "End",
         {"9", "3"}},
        {"Hidden parameters",
         {{"POUs", 202}},
         TypesReader<Ruk_CHiddenParameters>(),
         "TypeName",
         {"DINT", "FD"}},
        {"Functions and parameters for a resource",
         {{"Resources", 10}},
         TypesReader<Ruk_CFunctionAndParameter>(),
         "Functions and FB Parameters.Name",
         {"in"}},
        {"FB and parameters for a resource",
         {{"Resources", 10}},
         TypesReader<Ruk_CFBAndParameter>(),
         "RefParameter",
         {"700", "700", "705", "703", "701", "702", "706", "707", "704"}},
    };
    return cases;
}

// The parameter is an index into TypesCases(), so inserting a case in the middle renumbers the
// tests after it.
class TypesStoredQuery : public ::testing::TestWithParam<size_t> {};

TEST_P(TypesStoredQuery, ReturnsFixtureRowsInBindingOrder) {
    const TypesQueryCase& c = TypesCases()[GetParam()];
    // Adds the query name to failure messages, since the test name carries just the index.
    SCOPED_TRACE(c.query);
    // Each case gets its own database, declared before the record set so that it outlives it.
    Ruk_TypesDatabase t;

    dao::Recordset rs(&t.Db());
    // A fatal assertion inside the helper only leaves the helper; this wrapper also ends the test,
    // so the rows of a failed open are not read. The temporary reader lives until the call
    // returns.
    ASSERT_NO_FATAL_FAILURE(
        ruk_test::OpenCheckedStoredQuery(t.Db(), rs, c.query, c.params, *c.reader()));
    EXPECT_EQ(
        ruk_test::RecordKeys(
            rs, [&](const dao::Recordset& r) { return r.GetFieldValue(c.keyColumn).AsText(); }),
        c.rows);
}

// The range excludes its end, so the indexes run from 0 to size - 1.
INSTANTIATE_TEST_SUITE_P(All, TypesStoredQuery, ::testing::Range<size_t>(0, TypesCases().size()));

// The join rows of functions and blocks: qualified columns, null rules and
// the members no column binds.
TEST(TypesJoinRows, FunctionAndBlockRowsReadThroughTheirQueries) {
    Ruk_TypesDatabase t;
    Ruk_CFBAndParameter blocks(&t.Db());
    Ruk_CObList list;
    // The expected 1 is the result of the read and not a row count: this same read yields nine
    // rows.
    ASSERT_EQ(blocks.GetInfoFromSource(&list, 10, "Resources", "FB and parameters for a resource",
                                       RUK_SOURCE_QUERY),
              1);
    const auto rows = list.OfType<Ruk_CFBAndParameter>();
    // Parameter 700 has two bounds and so gives two rows; the seven other block parameters of
    // resource 10 give one each. This must be an ASSERT because the rows are indexed below.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0]->m_POUsName, "F");
    EXPECT_EQ(rows[0]->m_FBRefPOUs, 200);
    EXPECT_EQ(rows[0]->m_ParamName, "inT");
    // Rows 0 and 1 are both parameter 700, with the bounds 0..9 and 1..3 in that order.
    EXPECT_EQ(rows[0]->m_Start, 0);
    EXPECT_EQ(rows[1]->m_End, 3);
    EXPECT_EQ(rows[0]->m_Help, "hF");
    EXPECT_EQ(rows[0]->m_lLibraryReference, 0);
    // A start of 0 does not by itself mean that bounds are absent: row 0 has a real lower bound of
    // 0.
    EXPECT_EQ(rows[2]->m_Start, 0);  // a parameter without bounds
    // Block H: SFC factor NULL reads 0 (a new row object has 32), IEC 61499.
    EXPECT_EQ(rows[5]->m_FBRefPOUs, 202);
    // Row 5 is parameter 702, the first one of block 202. Reading 0 shows that the null replaced
    // the initial 32 instead of leaving it in place.
    EXPECT_EQ(rows[5]->m_SFCFactor, 0);
    EXPECT_EQ(rows[5]->m_Is1499, 1);
    EXPECT_EQ(Ruk_CFBAndParameter().m_SFCFactor, 32);

    Ruk_CFunctionAndParameter functions(&t.Db());
    Ruk_CObList fnList;
    ASSERT_EQ(
        functions.GetInfoFromSource(&fnList, 10, "Resources",
                                    "Functions and parameters for a resource", RUK_SOURCE_QUERY),
        1);
    // Fn is the one function in resource 10 and has a single parameter, 720.
    ASSERT_EQ(fnList.GetCount(), 1u);
    const auto* fn = fnList.GetAt<Ruk_CFunctionAndParameter>(0);
    EXPECT_EQ(fn->m_POUsName, "Fn");
    EXPECT_EQ(fn->m_FunctionsRefDefType, 1);
    EXPECT_EQ(fn->m_ParamRefPOUs, 220);
    EXPECT_EQ(fn->m_InitValue, "5");
    // Checked last so that it covers both reads: neither may have shown a message.
    EXPECT_TRUE(t.Messages().Entries().empty());
}

}  // namespace
