// POUs with their block rows, POU and group choices, instances of a POU,
// groups and duplicate counts.
#include <gtest/gtest.h>

#include "database/recordsets/architecture/tests/Ruk_CascadeFixture.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

namespace {

// Runs the POU, group and duplicate-count queries against a project database and compares the rows
// with expected keys, names and counts. Most tests go through Read, where the template argument
// picks the record set class and the returned list is then looked through by type. Several tests
// first insert or update rows, so that a query also meets records it has to leave out or read as
// empty. Each test has its own fixture object and database, so these changes do not reach the next
// test.
class Ruk_POUQueriesTest : public ::testing::Test {
protected:
    Ruk_CascadeDatabase db;
    dao::Database* Db() { return &db.Db(); }

    // Without a parameter name the query runs unfiltered and `value` is ignored. A failed read is
    // recorded with EXPECT_EQ, because gtest's ASSERT macros need a function that returns void.
    // The list is handed back in that case too, and the callers check its count.
    template <class RS>
    Ruk_CObList Read(const char* query, const char* parameter = nullptr, int32_t value = 0) {
        Ruk_CObList list;
        RS rs(Db());
        const int result = parameter ? rs.GetInfoFromSource(&list, value, parameter, query, RUK_SOURCE_QUERY)
                                     : rs.GetInfoFromSource(&list, query, RUK_SOURCE_QUERY);
        EXPECT_EQ(result, 1) << query;
        return list;
    }
};

TEST_F(Ruk_POUQueriesTest, POUsAndFatherReadMissingKindRowsAsZero) {
    Ruk_CObList list = Read<Ruk_CPOUAndFather>("Get POUs and father", "Resources", 100);
    ASSERT_EQ(list.GetCount(), 4u);
    // The rows are picked by key, so their order is no part of this check.
    for (auto* row : list.OfType<Ruk_CPOUAndFather>()) {
        if (row->m_RefPOUs == 302) {  // a function: neither program nor block
            EXPECT_EQ(row->m_ProgramsRefFather, 0);
            EXPECT_EQ(row->m_ProgramsOrder, 0);
            EXPECT_EQ(row->m_FBRefFather, 0);
            EXPECT_EQ(row->m_FBOrder, 0);
        }
        // POU 303 is a program below 300. Its place among the programs is 2 while its own order is
        // 4, so mixing up the two order columns would show.
        if (row->m_RefPOUs == 303) {
            EXPECT_EQ(row->m_ProgramsRefFather, 300);
            EXPECT_EQ(row->m_ProgramsOrder, 2);
            EXPECT_EQ(row->m_Order, 4);
        }
    }
}

TEST_F(Ruk_POUQueriesTest, FunctionBlockRowsReadNullsAsZeroNotAsDefaults) {
    // The defaults differ from 0 on purpose for this check: a read that skipped a NULL column
    // would leave 32 or 128 standing.
    Ruk_CPOUFunctionBlocks fresh;
    EXPECT_EQ(fresh.m_SFCFactor, 32);
    EXPECT_EQ(fresh.m_SymbMonExtraBytes, 128);

    db.Db().Execute("UPDATE [Function blocks] SET [SFCFactor] = NULL, [SymbMonExtraBytes] = NULL, [CRC] = NULL, "
                    "[s_GUID] = 'g' WHERE [RefPOUs] = 301");
    Ruk_CObList list = Read<Ruk_CPOUFunctionBlocks>("POUFunctionBlocks", "Resources", 100);
    ASSERT_EQ(list.GetCount(), 1u);
    auto* row = list.GetAt<Ruk_CPOUFunctionBlocks>(0);
    EXPECT_EQ(row->m_RefPOUs, 301);
    // The key arrives twice, once from the POU and once from its block row, and both have to name
    // 301.
    EXPECT_EQ(row->m_FBRefPOUs, 301);
    EXPECT_EQ(row->m_Name, "FB1");
    EXPECT_EQ(row->m_SFCFactor, 0);
    EXPECT_EQ(row->m_SymbMonExtraBytes, 0);
    EXPECT_EQ(row->m_CRC, 0);
    // The table holds 'g' for this row, yet the member stays empty: this read does not fill it.
    EXPECT_EQ(row->m_s_GUID, "");

    // Library and location are set by hand here. The copy has to carry them along with the columns
    // that came from the read.
    row->m_lRefLibrary = 3;
    row->m_strLocation = "Lib\\C1\\R1";
    Ruk_CPOUFunctionBlocks copy(*row);
    EXPECT_EQ(copy.m_lRefLibrary, 3);
    EXPECT_EQ(copy.m_strLocation, "Lib\\C1\\R1");
    EXPECT_EQ(copy.m_Name, "FB1");
}

TEST_F(Ruk_POUQueriesTest, BlockAndFunctionQueries) {
    // Each of the four new POUs is meant for one query below: 330 for the conversion look-up, 331
    // for the standard functions, 332 for the system POUs and 333 for the blocks of a target.
    // Appearing in another result would make that comparison fail.
    db.Db().Execute(
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefPOUtype], [RefLocalization]) VALUES "
        "(330, 'DINT_TO_X', 4, 2), (331, 'ABS', 2, 5), (332, 'SYSF', 2, 1), (333, 'CFB', 3, 2);"
        "INSERT INTO [Functions] ([RefPOUs], [RefDefType], [ConvDirection]) VALUES (330, 3, 3), (331, 3, 0), "
        "(332, 1, 0);"
        "INSERT INTO [Function blocks] ([RefPOUs]) VALUES (333);"
        "INSERT INTO [TargetPOUList] ([RefTarget], [RefPOU]) VALUES (1, 330), (1, 333);");
    struct Case {
        const char* query;
        const char* parameter;
        int32_t value;
        std::vector<int32_t> pous;
    };
    // The vectors are compared in order. For target 1, block 333 (CFB) comes before 320 (TON)
    // although its key is higher.
    const Case blocks[] = {
        {"POUFunctionBlocks", "Resources", 102, {311}},
        {"POUFunctionBlocksStd", nullptr, 0, {320}},
        {"Get POUFunctionBlocks for target", "Target", 1, {333, 320}},
    };
    for (const auto& c : blocks) {
        std::vector<int32_t> got;
        // The list gets a name so that it outlives the loop below, which works with pointers to
        // its rows.
        const Ruk_CObList rows = Read<Ruk_CPOUFunctionBlocks>(c.query, c.parameter, c.value);
        for (auto* r : rows.OfType<Ruk_CPOUFunctionBlocks>()) got.push_back(r->m_RefPOUs);
        EXPECT_EQ(got, c.pous) << c.query;
    }
    // Function 330 is offered by target 1, yet the target query returns nothing: as a conversion
    // it is found through the look-up further down.
    const Case functions[] = {
        {"POUFunctions", "Resources", 100, {302}},
        {"POUFunctionsStd", nullptr, 0, {331}},
        {"Get POUFunctions for target", "Target", 1, {}},
        {"Get System POUs", nullptr, 0, {332}},
    };
    for (const auto& c : functions) {
        std::vector<int32_t> got;
        const Ruk_CObList rows = Read<Ruk_CPOUFunctions>(c.query, c.parameter, c.value);
        for (auto* r : rows.OfType<Ruk_CPOUFunctions>()) got.push_back(r->m_RefPOUs);
        EXPECT_EQ(got, c.pous) << c.query;
    }
    // A conversion of direction 3 serves both directions.
    Ruk_CPOUFunctions conversions(Db());
    for (int32_t direction : {1, 2}) {
        // Three filters are needed here, so the parameter block is filled by hand and passed to
        // GetInfo. Block and list are new for each direction, so a count of 1 cannot stem from the
        // round before.
        Ruk_CQueryParameter qp;
        Ruk_CObList list;
        qp.m_pDatabase = Db();
        qp.m_pResultList = &list;
        qp.m_strSource = "Get conversion from type direction and target";
        qp.m_cSourceKind = RUK_SOURCE_QUERY;
        qp.m_strParamName1 = "DefinitionType";
        qp.m_lParamValue1 = 3;
        qp.m_strParamName2 = "Direction";
        qp.m_lParamValue2 = direction;
        qp.m_strParamName3 = "Target";
        qp.m_lParamValue3 = 1;
        ASSERT_EQ(conversions.GetInfo(qp), 1);
        ASSERT_EQ(list.GetCount(), 1u);
        EXPECT_EQ(list.GetAt<Ruk_CPOUFunctions>(0)->m_Name, "DINT_TO_X");
    }
}

TEST_F(Ruk_POUQueriesTest, ChoiceAndInstanceQueries) {
    EXPECT_EQ(Read<Ruk_CQQueryPOU>("POU as parameters", "Resources", 100).GetCount(), 4u);
    auto one = Read<Ruk_CQQueryPOU>("Select a POU as parameter", "POUs", 311);
    ASSERT_EQ(one.GetCount(), 1u);
    EXPECT_EQ(one.GetAt<Ruk_CQQueryPOU>(0)->m_Name, "FB2");

    auto standard = Read<Ruk_CQNodePOU>("FB standard as parameters");
    ASSERT_EQ(standard.GetCount(), 1u);
    EXPECT_EQ(standard.GetAt<Ruk_CQNodePOU>(0)->m_Name, "TON");

    std::vector<std::string> project;
    const Ruk_CObList blocks = Read<Ruk_CQRefName>("Function blocks for a project");
    for (auto* r : blocks.OfType<Ruk_CQRefName>()) project.push_back(r->m_Name);
    // The query spans the resources of the project: FB1 belongs to resource 100 and FB2 to 102.
    // The standard block TON is left out.
    EXPECT_EQ(project, (std::vector<std::string>{"FB1", "FB2"}));

    Ruk_CObList instances;
    Ruk_CQInstanceOfPOU inst(Db());
    // Two filters work together: instances of block 320 that are declared inside POU 311. That
    // leaves symbol 621.
    ASSERT_EQ(inst.GetInfoFromSource(&instances, 320, "DefinitionType", 311, "POUs", "Get instance of POU",
                                     RUK_SOURCE_QUERY),
              1);
    ASSERT_EQ(instances.GetCount(), 1u);
    EXPECT_EQ(instances.GetAt<Ruk_CQInstanceOfPOU>(0)->m_RefSymbols, 621);

    // Local instances carry the name of their POU, global ones none.
    db.Db().Execute("UPDATE [Symbols] SET [RefDefType] = 320 WHERE [RefSymbols] = 602;"
                    "UPDATE [Symbols] SET [Hook] = NULL WHERE [RefSymbols] = 621");
    Ruk_CObList all;
    Ruk_CQAllInstanceOfPOU allInst(Db());
    ASSERT_EQ(allInst.GetInfoFromSource(&all, 320, "DefinitionType", 102, "Resources",
                                        "Get all instances of a POU for a resource", RUK_SOURCE_QUERY),
              1);
    ASSERT_EQ(all.GetCount(), 1u);
    EXPECT_EQ(all.GetAt<Ruk_CQAllInstanceOfPOU>(0)->m_POUName, "FB2");
    // The update above set this Hook to NULL, which has to read as 0.
    EXPECT_EQ(all.GetAt<Ruk_CQAllInstanceOfPOU>(0)->m_Hook, 0);
    all.RemoveAll();
    ASSERT_EQ(allInst.GetInfoFromSource(&all, 320, "DefinitionType", 100, "Resources",
                                        "Get all instances of a POU for a resource", RUK_SOURCE_QUERY),
              1);
    ASSERT_EQ(all.GetCount(), 1u);
    // Symbol 602 became an instance of block 320 through the update above. It is global, so the
    // row comes back without a POU name.
    EXPECT_EQ(all.GetAt<Ruk_CQAllInstanceOfPOU>(0)->m_Name, "inst1");
    EXPECT_EQ(all.GetAt<Ruk_CQAllInstanceOfPOU>(0)->m_POUName, "");
}

TEST_F(Ruk_POUQueriesTest, GroupsAreWrittenReadAndDeletedWithTheirVariables) {
    Ruk_CTGroup groups(Db());
    Ruk_CTGroup row;
    row.m_RefResource = 101;
    row.m_Name = "New";
    row.m_Order = 2;
    ASSERT_EQ(groups.AddGroups(Db(), row), 1);
    EXPECT_GT(row.m_RefGroup, 501);
    // AddGroups has written the new key into the row, so PutGroups renames that same group.
    row.m_Name = "Renamed";
    EXPECT_EQ(groups.PutGroups(Db(), row), 1);
    auto choices = Read<Ruk_CQQueryParamGroup>("Group as parameters", "Resources", 101);
    ASSERT_EQ(choices.GetCount(), 1u);
    EXPECT_EQ(choices.GetAt<Ruk_CQQueryParamGroup>(0)->m_Name, "Renamed");
    // No group has this key. PutGroups reports 0 and adds nothing.
    row.m_RefGroup = 9999;
    EXPECT_EQ(groups.PutGroups(Db(), row), 0);

    Ruk_CQueryParameter qp;
    qp.m_pDatabase = Db();
    // The variables of group 500 go with it, here symbol 600, while the rest of the resource's
    // global variables stay.
    ASSERT_EQ(Ruk_Cascade::DeleteGroup(groups, 500, qp, 0, 0), 1);
    EXPECT_EQ(db.Count("Group", "RefGroup = 500"), 0);
    EXPECT_EQ(db.Count("Symbols", "RefSymbols = 600"), 0);
    EXPECT_EQ(db.Count("Symbols", "RefResourcePOU = 100 AND RefScope = 1"), 4);  // the others and _IO_IX1_0
    EXPECT_EQ(db.Count("Symbols", "RefSymbols = 620"), 1);                       // group of another resource
}

TEST_F(Ruk_POUQueriesTest, DuplicateCounts) {
    // The spellings differ in case to show that the counts ignore it: 'GBOOL' joins gBool, 'main'
    // joins Main, 'maxv' joins MAXV. Symbols 691 and 692 join a loc1 that POU 300 already has,
    // which makes 3. Symbol 693 has the same name but sits in POU 310 and does not raise that
    // count.
    db.Db().Execute(
        "INSERT INTO [Symbols] ([RefSymbols], [Name], [RefResourcePOU], [RefScope]) VALUES "
        "(690, 'GBOOL', 100, 1), (691, 'loc1', 300, 2), (692, 'LOC1', 300, 2), (693, 'loc1', 310, 2);"
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource]) VALUES (340, 'main', 100);"
        "INSERT INTO [Defines] ([RefDefine], [Name]) VALUES (981, ''), (982, 'maxv');");
    struct Case {
        const char* query;
        const char* parameter;
        int32_t value;
        std::vector<std::pair<int32_t, std::string>> rows;
    };
    // The defines query also reports the empty name, with a count of 1, although no second define
    // shares it.
    const Case cases[] = {
        {"Count duplicate global variables", "Resources", 100, {{2, "gBool"}}},
        {"Count duplicate global variables", "Resources", 101, {}},
        {"Count duplicate local variables", "Resources", 100, {{3, "loc1"}}},
        {"Count duplicate POUs", "Resources", 100, {{2, "Main"}}},
        {"Count duplicate defines", nullptr, 0, {{1, ""}, {2, "MAXV"}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<int32_t, std::string>> got;
        const Ruk_CObList rows = Read<Ruk_CCountNbRecord>(c.query, c.parameter, c.value);
        for (auto* r : rows.OfType<Ruk_CCountNbRecord>()) got.emplace_back(r->m_NbSameName, r->m_Name);
        // Must stop the test on a mismatch, because the loop below uses the index of `got` to
        // reach into `c.rows`.
        ASSERT_EQ(got.size(), c.rows.size()) << c.query << " " << c.value;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.rows[i].first) << c.query;
            // Either spelling of a duplicate may stand for the group, loc1 or LOC1, so the name is
            // compared without regard to case.
            EXPECT_TRUE(plat::text::EqualsNoCase(got[i].second, c.rows[i].second)) << c.query << got[i].second;
        }
    }
}

}  // namespace
