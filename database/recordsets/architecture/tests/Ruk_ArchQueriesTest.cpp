// Every stored query read by the project, configuration, resource and POU
// record sets, run with its parameters on the fixture: the rows it returns,
// in order, and its columns, in the binding order of the record set that
// reads it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPOUType.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_CTTargetPOUList.h"
#include "database/recordsets/architecture/tests/Ruk_ArchFixture.h"
#include "database/recordsets/base/testing/Ruk_StoredQueryCheck.h"

namespace {

// One entry ties a stored query to the parameters it is run with, the record set whose columns it
// must match and the keys it must return.
struct QueryCase {
    const char* query;
    dao::Parameters params;
    // A factory and not an object, so that the shared table holds no live record set and each test
    // builds its own.
    std::function<std::unique_ptr<Ruk_CGrid>()> reader;
    // Per row, the first column (and the second, for the two-column lists)
    // as "a" or "a/b".
    std::vector<std::string> rows;
};

// Turns a record set type into a factory. The object is built without a database, because the rows
// come from a separate dao::Recordset and the reader serves only for the column check.
template <class T>
std::function<std::unique_ptr<Ruk_CGrid>()> Reader() {
    return [] { return std::make_unique<T>(); };
}

// The function-local static is built on first use, so the list is ready when the suite below asks
// for its size, whatever the order of static initialisation. The references handed out stay valid
// for the whole run.
const std::vector<QueryCase>& Cases() {
    // Row order is part of each expectation: "DsResources" must give 11 before 10, so a query that
    // lost its ordering fails even when it finds the right rows.
    static const std::vector<QueryCase> cases = {
        {"DsConfigurations", {{"Project", 1}}, Reader<Ruk_CTConfiguration>(), {"1", "2"}},
        {"Select a configuration", {{"Configuration", 2}}, Reader<Ruk_CTConfiguration>(), {"2"}},
        {"Get configurations for target", {{"Target", 7}}, Reader<Ruk_CTConfiguration>(), {"1", "3"}},
        {"DsResources", {{"Configuration", 1}}, Reader<Ruk_CTResource>(), {"11", "10"}},
        {"Select a Resource", {{"Resources", 12}}, Reader<Ruk_CTResource>(), {"12"}},
        {"Get resources for target", {{"Target", 8}}, Reader<Ruk_CTResource>(), {"12"}},
        {"Get resource properties", {{"Resources", 11}}, Reader<Ruk_CTResourceProperties>(), {"11"}},
        {"Get all resources of project", {}, Reader<Ruk_CQAllResourceOfProject>(), {"11", "10", "12"}},
        {"DsPOUs", {{"Resources", 10}}, Reader<Ruk_CTPOU>(), {"103", "101", "100"}},
        {"Select a POU", {{"POUs", 101}}, Reader<Ruk_CTPOU>(), {"101"}},
        {"Get POUs for target", {{"Target", 8}}, Reader<Ruk_CTPOU>(), {"105", "103"}},
        {"Get C POU for Target", {{"Target", 8}}, Reader<Ruk_CTPOU>(), {"105"}},
        {"Get standard and C POUs", {}, Reader<Ruk_CTPOU>(), {"102", "104", "105"}},
        {"Select a program", {{"POUs", 100}}, Reader<Ruk_CTPrograms>(), {"100/1"}},
        {"Get all TargetPOUList", {}, Reader<Ruk_CTTargetPOUList>(), {"7/102", "7/105", "8/103", "8/105"}},
        {"Select a TargetPOUList", {{"Target", 8}, {"POUs", 105}}, Reader<Ruk_CTTargetPOUList>(), {"8/105"}},
        {"Get list of POUs for target", {{"Target", 7}}, Reader<Ruk_CTTargetPOUList>(), {"7/102", "7/105"}},
        {"Get list of target for POU", {{"POUs", 105}}, Reader<Ruk_CTTargetPOUList>(), {"7/105", "8/105"}},
        {"POU type in Zam", {}, Reader<Ruk_CTPOUType>(), {"1", "2", "3"}},
    };
    return cases;
}

class ArchStoredQuery : public ::testing::TestWithParam<size_t> {};

TEST_P(ArchStoredQuery, ReturnsFixtureRowsInBindingOrder) {
    const QueryCase& c = Cases()[GetParam()];
    // The generated tests are numbered, so the trace is what puts the query's name into a failure.
    SCOPED_TRACE(c.query);
    Ruk_ArchDatabase t;

    dao::Recordset rs(&t.Db());
    // A fatal assertion inside a helper only leaves the helper. The wrapper ends the test here as
    // well, so the rows are not read from a record set that failed its check.
    ASSERT_NO_FATAL_FAILURE(
        ruk_test::OpenCheckedStoredQuery(t.Db(), rs, c.query, c.params, *c.reader()));
    // The first expected row decides the key format for the whole case, so a case must list at
    // least one row and keep to one format.
    const bool twoColumns = c.rows.front().find('/') != std::string::npos;
    EXPECT_EQ(ruk_test::RecordKeys(rs,
                                   [&](const dao::Recordset& r) {
                                       // For "Get all TargetPOUList" the first row has 7 and 102
                                       // in its leading columns and becomes "7/102"; a one-column
                                       // case stops at the first value.
                                       std::string key = r.GetFieldValue(0).AsText();
                                       if (twoColumns) key += "/" + r.GetFieldValue(1).AsText();
                                       return key;
                                   }),
              c.rows);
}

// The end of the range is exclusive, so the indexes run from 0 to size - 1 and a new entry in the
// table becomes a test by itself.
INSTANTIATE_TEST_SUITE_P(All, ArchStoredQuery, ::testing::Range<size_t>(0, Cases().size()));

// The record sets read the same queries through the base with their
// parameters, including the only two-parameter read.
TEST(ArchQueryReads, RecordSetsReadThroughTheirQueries) {
    Ruk_ArchDatabase t;
    {
        Ruk_CTTargetPOUList rs(&t.Db());
        Ruk_CObList list;
        // Each value goes with the name after it: 8 is bound to "Target" and 103 to "POUs".
        ASSERT_EQ(rs.GetInfoFromSource(&list, 8, "Target", 103, "POUs", "Select a TargetPOUList", RUK_SOURCE_QUERY), 1);
        ASSERT_EQ(list.GetCount(), 1u);
        EXPECT_EQ(list.GetAt<Ruk_CTTargetPOUList>(0)->m_RefTarget, 8);
        EXPECT_EQ(list.GetAt<Ruk_CTTargetPOUList>(0)->m_RefPOU, 103);
    }
    {
        Ruk_CQAllResourceOfProject rs(&t.Db());
        Ruk_CObList list;
        // The 1 means success and is no row count, as the three rows in the list show.
        ASSERT_EQ(rs.GetInfoFromSource(&list, "Get all resources of project", RUK_SOURCE_QUERY), 1);
        ASSERT_EQ(list.GetCount(), 3u);
        const auto* first = list.GetAt<Ruk_CQAllResourceOfProject>(0);
        EXPECT_EQ(first->m_ResourcesName, "ResB");
        EXPECT_EQ(first->m_ConfigurationsName, "ConfA");
        EXPECT_EQ(first->m_Address, "addrB");
        EXPECT_EQ(first->m_LastModifDate, 1000);
        EXPECT_EQ(first->m_RefTarget, 7);
    }
    // Checked once at the end, so a message posted by either read above fails the test.
    EXPECT_TRUE(t.Messages().Entries().empty());
}

}  // namespace
