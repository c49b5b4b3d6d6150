// Reads of project elements: the one-query family, the library forms and
// the readers that do more.
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "database/server/tests/Ruk_DsElementsFixture.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/types/Ruk_CFunctionAndParameter.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_CQSymbolsForProject.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "platform/text/Text.h"

namespace {

using Reader = std::function<int(Ruk_CDataServer&, Ruk_CObList&)>;

// Pairs each reader with its name so that a loop can run them all and a failed check can say which
// one it was. The lambdas fix the arguments to keys that exist in the test data: resource 1, POU
// 201 and POU 202. A reader added here is held to two rules at once: it appends to its list, and
// it answers 0 with nothing appended once the database is closed.
const std::vector<std::pair<const char*, Reader>>& Readers() {
    static const std::vector<std::pair<const char*, Reader>> readers = {
        {"DsGetConfigurations", [](Ruk_CDataServer& s, Ruk_CObList& l) { return s.DsGetConfigurations(l, 1); }},
        {"DsGetResources", [](Ruk_CDataServer& s, Ruk_CObList& l) { return s.DsGetResources(l, 1); }},
        {"DsGetAResource", [](Ruk_CDataServer& s, Ruk_CObList& l) { return s.DsGetAResource(l, 1); }},
        {"DsGetAllResourcesOfProject",
         [](Ruk_CDataServer& s, Ruk_CObList& l) { return s.DsGetAllResourcesOfProject(l); }},
        {"DsGetResourceProperties", [](Ruk_CDataServer& s, Ruk_CObList& l) { return s.DsGetResourceProperties(l, 1); }},
        {"DsGetPOUs", [](Ruk_CDataServer& s, Ruk_CObList& l) { return s.DsGetPOUs(l, 1); }},
        {"DsGetLocalVariablesFromAPOU",
         [](Ruk_CDataServer& s, Ruk_CObList& l) { return s.DsGetLocalVariablesFromAPOU(l, 201); }},
        {"DsGetInstanceOfPOU", [](Ruk_CDataServer& s, Ruk_CObList& l) { return s.DsGetInstanceOfPOU(l, 202, 201); }},
        {"DsGetHiddenParametersOfPOU",
         [](Ruk_CDataServer& s, Ruk_CObList& l) { return s.DsGetHiddenParametersOfPOU(l, 201); }},
        {"DsGetAllVariablesForProject",
         [](Ruk_CDataServer& s, Ruk_CObList& l) { return s.DsGetAllVariablesForProject(l); }},
        {"DsGetPOUFunctionsStd", [](Ruk_CDataServer& s, Ruk_CObList& l) { return s.DsGetPOUFunctionsStd(0, l); }},
    };
    return readers;
}

}  // namespace

// Adds a small program to the copied project: a POU 201 that holds an instance of block 202, and
// the five parameters of that block. The tests count rows exactly, so a row added to this shared
// data changes the expected numbers in several of them.
class Ruk_DsReadTest : public Ruk_DsElementsTest {
protected:
    void SetUp() override {
        // Must come first: it creates and connects the server, and Sql() below runs on that
        // server's database.
        Ruk_DsElementsTest::SetUp();
        // 'Counter' has scope 1 and belongs to resource 1, while 'Inst' and 'Flag' have scope 2
        // and belong to POU 201. 'Inst' has definition type 202, which makes it the variable that
        // DsGetInstanceOfPOU finds. The parameters sit on both sides of two limits: types 6 and 7
        // with [RefParamInstance] 1, types 75 and 76 with 2. The last one already carries library
        // 9.
        Sql("INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [Order]) VALUES "
            "(201, 'Main', 1, 1, 1), (202, 'Blk', 1, 3, 2);"
            "INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], "
            "[RefDefType], [Order]) VALUES (90001, 'Counter', 1, 1, 1, 3, 1), (90002, 'Inst', 2, 201, 2, 202, 1), "
            "(90003, 'Flag', 1, 201, 2, 1, 2);"
            "INSERT INTO [Functions and FB Parameters] ([RefParameter], [RefPOUs], [Name], [RefDefType], "
            "[RefParDirection], [Order], [RefParamInstance], [RefLibrary]) VALUES "
            "(90001, 202, 'A', 6, 1, 1, 1, 0), (90002, 202, 'B', 7, 1, 2, 1, 0), (90003, 202, 'C', 75, 1, 3, 2, 0), "
            "(90004, 202, 'D', 76, 1, 4, 2, 0), (90005, 202, 'E', 76, 1, 5, 1, 9);");
    }

    // Keeps a query of `kind` for library `library` that reads the project's
    // own tables (the readers cannot tell the difference).
    void KeepLibraryQuery(int kind, int32_t library, const std::string& sql) {
        auto def = std::make_unique<dao::QueryDef>(&Db());
        def->Create(sql);
        // Kinds count from 1 and the slots from 0, so kind 22 goes to slot 21. The key must come
        // from _LibraryKey, as the query has to lie where the readers look for it. The query is
        // handed over to the server here, so the test keeps no pointer to it.
        Server().m_mapLibraryQueries[kind - 1][Ruk_CDataServerInternal::_LibraryKey(library)] = std::move(def);
    }
};

// Runs each reader twice on one list. A reader that emptied the list first would leave the count
// at its first value instead of doubling it, for example 1 instead of 2 for the single instance of
// block 202.
TEST_F(Ruk_DsReadTest, ReadersAppendAndNeverEmptyTheList) {
    for (const auto& [name, read] : Readers()) {
        Ruk_CObList list;
        ASSERT_EQ(read(Server(), list), 1) << name;
        const size_t once = list.GetCount();
        ASSERT_EQ(read(Server(), list), 1) << name;
        EXPECT_EQ(list.GetCount(), 2 * once) << name;
    }
    Ruk_CObList variables;
    ASSERT_EQ(Server().DsGetAllVariablesForProject(variables), 1);
    // Exactly 'Counter', 'Inst' and 'Flag': globals and locals both belong to the variables of the
    // project.
    EXPECT_EQ(variables.OfType<Ruk_CQSymbolsForProject>().size(), 3u);
    // Messages to the user land in the collector of the fixture, which is emptied after the
    // connection. An empty collector therefore means that none of the reads above reported
    // anything.
    EXPECT_TRUE(messages_.Entries().empty());
}

// Callers tell a closed database from an empty result by the return value, so 0 must come with an
// untouched list.
TEST_F(Ruk_DsReadTest, WithoutADatabaseEveryReaderAnswers0AndAppendsNothing) {
    Server().DsDisconnect(0);
    for (const auto& [name, read] : Readers()) {
        Ruk_CObList list;
        EXPECT_EQ(read(Server(), list), 0) << name;
        EXPECT_TRUE(list.IsEmpty()) << name;
    }
    // DsGetPOUsOfProject is not in the table because it differs: without a database it still
    // answers 1, with nothing appended. Its result alone does not tell a caller that the database
    // is closed.
    Ruk_CObList list;
    EXPECT_EQ(Server().DsGetPOUsOfProject(list), 1);
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(Ruk_DsReadTest, ParametersOfALibraryPOUTakeTheLibraryBeyondTheBuiltInTypes) {
    // The expected libraries below are compared by position, so the query has to return the
    // parameters by [Order], A to E.
    KeepLibraryQuery(22, 26,
                     "SELECT * FROM [Functions and FB Parameters] WHERE [RefPOUs] = :POUs ORDER BY [Order]");
    Ruk_CObList list;
    ASSERT_EQ(Server().DsGetParameterFromPOU(list, 202, 26), 1);
    std::vector<int32_t> libraries;
    for (auto* row : list.OfType<Ruk_CQParameterOfFFB>()) libraries.push_back(row->m_RefLibrary);
    // Typed 6 keeps 0, typed 7 takes it, instance 75 keeps 0, instance 76
    // takes it, a typed row already of another library is re-stamped.
    EXPECT_EQ(libraries, (std::vector<int32_t>{0, 26, 0, 26, 26}));

    // A library without a query of the kind: 0, nothing shown.
    Ruk_CObList none;
    // Only library 26 was given a query, so 27 finds none. The caller learns this from the 0
    // alone.
    EXPECT_EQ(Server().DsGetParameterFromPOU(none, 202, 27), 0);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(messages_.Entries().empty());
}

// Unlike the parameters, where the type decides row by row, reading locals from a library stamps
// every symbol in the list, including those that were there before the call. A caller that wants
// to keep the library of earlier rows has to pass a fresh list.
TEST_F(Ruk_DsReadTest, LocalVariablesOfALibraryPOUStampTheWholeList) {
    KeepLibraryQuery(32, 26, "SELECT * FROM [Symbols] WHERE [RefResourcePOU] = :POUs AND [RefScope] = 2");
    Ruk_CObList list;
    // Puts 'Counter' into the list through a plain project read, so that a row from before the
    // library read is there to be stamped.
    ASSERT_EQ(Server().DsGetGlobalVariablesFromResource(list, 1), 1);
    ASSERT_EQ(list.GetCount(), 1u);
    ASSERT_EQ(Server().DsGetLocalVariablesFromAPOU(list, 201, 26), 1);
    // 'Counter' from the first read, then 'Inst' and 'Flag', the two rows of scope 2 in POU 201.
    // All three must now say 26.
    ASSERT_EQ(list.GetCount(), 3u);
    for (auto* row : list.OfType<Ruk_CTSymbols>()) EXPECT_EQ(row->m_RefLibrary, 26) << row->m_Name;
}

TEST_F(Ruk_DsReadTest, POUsOfTheProjectResourceByResource) {
    // 'Other' gets no [Order], yet it must come after 'Main' and 'Blk': the resources are taken
    // one after the other, and the order of a POU counts only inside its own resource.
    Sql("INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb]) VALUES (2, 1, 'R2', 2);"
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype]) VALUES (203, 'Other', 2, 1);");
    Ruk_CObList list;
    ASSERT_EQ(Server().DsGetPOUsOfProject(list), 1);
    std::vector<std::string> names;
    for (auto* row : list.OfType<Ruk_CTPOU>()) names.push_back(row->m_Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Main", "Blk", "Other"}));

    // Those of one name, in the same order, the name's case aside; a POU
    // whose resource has no configuration is not the project's.
    Sql("INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb]) VALUES (3, 99, 'R3', 3);"
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [Order]) VALUES "
        "(204, 'MAIN', 2, 1, 0), (205, 'main', 3, 1, 0), (206, 'Mains', 1, 1, 0), (207, 'mAin', 1, 1, 9);");
    // Of the rows named like "Main", 201, 204 and 207 remain. 205 drops out because its resource 3
    // points to configuration 99, which does not exist, and 206 because 'Mains' only starts with
    // the name.
    Ruk_CObList named;
    ASSERT_EQ(Server().DsGetPOUsOfProjectNamed("Main", named), 1);
    std::vector<int32_t> keys;
    for (auto* row : named.OfType<Ruk_CTPOU>()) keys.push_back(row->m_RefPOUs);
    Ruk_CObList whole;
    ASSERT_EQ(Server().DsGetPOUsOfProject(whole), 1);
    std::vector<int32_t> ofTheName;
    for (auto* row : whole.OfType<Ruk_CTPOU>())
        if (plat::text::EqualsNoCase(row->m_Name, "main")) ofTheName.push_back(row->m_RefPOUs);
    // The expected keys come from the whole read, filtered here by name. The two reads are thus
    // tied to the same order, and a change to the order of one alone fails here.
    EXPECT_EQ(keys, ofTheName);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(named.GetAt<Ruk_CTPOU>(0)->m_RefResource, 1);

    Ruk_CObList instances;
    // The first key is the block whose instances are wanted, the second the POU that declares
    // them. Swapped, the call would ask for instances of 'Main' inside 'Blk'.
    ASSERT_EQ(Server().DsGetInstanceOfPOU(instances, 202, 201), 1);
    ASSERT_EQ(instances.GetCount(), 1u);
    EXPECT_EQ(instances.GetAt<Ruk_CQInstanceOfPOU>(0)->m_Name, "Inst");

    // Only an upper bound is set: a first argument of 1 may leave blocks out but never add any.
    // Equal counts pass as well.
    Ruk_CObList all, filtered;
    ASSERT_EQ(Server().DsGetPOUFunctionBlocksStd(0, all), 1);
    ASSERT_EQ(Server().DsGetPOUFunctionBlocksStd(1, filtered), 1);
    EXPECT_LE(filtered.GetCount(), all.GetCount());
}

// The POU rows a build reads straight from the statement hold, row for row
// and in the same order, what the record set of the same query reads: null
// fathers, null and non-zero flags, texts stored as numbers, equal orders.
TEST_F(Ruk_DsReadTest, POUsAndFatherColumnsAreTheRowsOfTheRecordSet) {
    // POUs 201, 210 and 211 all get order 0, so their sequence depends on how ties are settled.
    // 212 has numbers in its name and password, and 210 and 212 have flags above 1. 299 belongs to
    // resource 7 and must not show up for resource 1.
    Sql("INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLanguage], [Order], "
        "[GenerateDebugInfo], [GenerateSymbMon], [Password], [UseResPassword]) VALUES "
        "(210, 'Chart', 1, 1, 1, 0, 1, NULL, 'secret', 5), (211, 'ChildSfc', 1, 3, 1, 0, NULL, 1, NULL, 0), "
        "(212, 123, 1, 2, 2, 3, 2, 0, 77, NULL);"
        "UPDATE [POUs] SET [RefPOUGroup] = -1 WHERE [RefPOUs] = 210;"
        "UPDATE [POUs] SET [Order] = 0 WHERE [RefPOUs] = 201;"
        "INSERT INTO [Programs] ([RefPOUs], [Order], [RefFather]) VALUES (201, 1, 0), (210, 2, NULL);"
        "INSERT INTO [Function blocks] ([RefPOUs], [RefFather], [Order]) VALUES (211, 210, 1), (202, NULL, 2);"
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype]) VALUES (299, 'Elsewhere', 7, 1);");
    using Row = Ruk_CDataServer::Ruk_SPOUAndFather;
    // Turns a row into a tuple so that whole rows can be compared at once. Both reads and the
    // literal rows pass through it, so a member added to the row is compared only when it is also
    // added here.
    auto tuple = [](const Row& r) {
        return std::tuple(r.m_RefPOUs, r.m_Name, r.m_RefPOUtype, r.m_RefLanguage, r.m_ProgramsRefFather,
                          r.m_FBRefFather, r.m_GenerateDebugInfo, r.m_GenerateSymbMon, r.m_Password,
                          r.m_UseResPassword, r.m_RefPOUGroup);
    };
    Ruk_CObList list;
    ASSERT_EQ(Server().DsGetPOUsAndFather(list, 1), 1);
    std::vector<decltype(tuple(Row{}))> expected;
    // The braces fill the row by position. They must follow the order in which the members are
    // declared, since two neighbouring integers could trade places and still compile.
    for (const auto* r : list.OfType<Ruk_CPOUAndFather>())
        expected.push_back(tuple({r->m_RefPOUs, r->m_Name, r->m_RefPOUtype, r->m_RefLanguage, r->m_ProgramsRefFather,
                                  r->m_FBRefFather, r->m_GenerateDebugInfo, r->m_GenerateSymbMon, r->m_Password,
                                  r->m_UseResPassword, r->m_RefPOUGroup}));
    ASSERT_EQ(expected.size(), 5u);

    std::vector<Row> rows{Row{}};  // what the list held before is gone
    ASSERT_EQ(Server().DsGetPOUsAndFatherColumns(rows, 1), 1);
    std::vector<decltype(tuple(Row{}))> read;
    for (const Row& r : rows) read.push_back(tuple(r));
    EXPECT_EQ(read, expected);
    // The conversions the comparison relies on, spelled out once.
    ASSERT_EQ(rows.size(), 5u);
    // Ties on order 0 go by key: 201, 210, 211, followed by 202 with order 2 and 212 with order 3.
    // A null becomes 0 or an empty text, and a flag becomes 0 or 1, so the 5 in [UseResPassword]
    // reads as 1 and the 2 in [GenerateDebugInfo] as 1. [RefPOUGroup] is no flag and keeps its -1.
    EXPECT_EQ(tuple(rows[0]), tuple({201, "Main", 1, 0, 0, 0, 0, 0, "", 0, 0}));
    EXPECT_EQ(tuple(rows[1]), tuple({210, "Chart", 1, 1, 0, 0, 1, 0, "secret", 1, -1}));
    EXPECT_EQ(tuple(rows[2]), tuple({211, "ChildSfc", 3, 1, 0, 210, 0, 1, "", 0, 0}));
    EXPECT_EQ(tuple(rows[3]), tuple({202, "Blk", 3, 0, 0, 0, 0, 0, "", 0, 0}));
    EXPECT_EQ(tuple(rows[4]), tuple({212, "123", 2, 2, 0, 0, 1, 0, "77", 0, 0}));

    // An unknown resource is a success without rows. The vector still holds the five rows from
    // before, so this also shows that it is emptied when nothing is found.
    ASSERT_EQ(Server().DsGetPOUsAndFatherColumns(rows, 42), 1);
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(messages_.Entries().empty());
}

// The order of the POU rows, which the build's read puts together itself,
// is the query's over every kind of stored order: null, real, text, equal
// orders, and a POU met twice through two program rows.
TEST_F(Ruk_DsReadTest, POUsAndFatherColumnsKeepTheQueryOrderOverEveryKindOfOrder) {
    // 201 and 202 go first, so that the result consists only of the rows inserted here. 237 has
    // two program rows and is therefore returned twice, and 239 belongs to resource 2 and stays
    // out: ten POUs of resource 1 give eleven rows.
    Sql("DELETE FROM [POUs] WHERE [RefPOUs] IN (201, 202);"
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [Order]) VALUES "
        "(230, 'NullOrder', 1, 1, NULL), (231, 'Real', 1, 1, 2.5), (232, 'Text', 1, 1, 'b'), "
        "(233, 'TextUpper', 1, 1, 'B'), (234, 'Two', 1, 1, 2), (235, 'TwoAgain', 1, 1, '2'), "
        "(236, 'Negative', 1, 1, -4), (237, 'Twice', 1, 1, 2), (229, 'FirstKey', 1, 1, 2), "
        "(238, 'NullToo', 1, 1, NULL), (239, 'Other', 2, 1, 0);"
        "INSERT INTO [Programs] ([RefPOUs], [Order], [RefFather]) VALUES (237, 1, 231), (237, 2, 230), "
        "(239, 1, 0);");
    Ruk_CObList list;
    ASSERT_EQ(Server().DsGetPOUsAndFather(list, 1), 1);
    // The father is kept next to the key because the key alone cannot tell the two rows of 237
    // apart; their fathers are 231 and 230.
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (const auto* r : list.OfType<Ruk_CPOUAndFather>()) expected.emplace_back(r->m_RefPOUs, r->m_ProgramsRefFather);
    ASSERT_EQ(expected.size(), 11u);

    std::vector<Ruk_CDataServer::Ruk_SPOUAndFather> rows;
    ASSERT_EQ(Server().DsGetPOUsAndFatherColumns(rows, 1), 1);
    std::vector<std::pair<int32_t, int32_t>> read;
    for (const auto& r : rows) read.emplace_back(r.m_RefPOUs, r.m_ProgramsRefFather);
    EXPECT_EQ(read, expected);
    // Nulls sort before numbers, and among them the smaller key wins, so 230 precedes 238. Text
    // sorts after numbers, with 'B' before 'b'. That puts 232 last although 233 has the greater
    // key, so a comparison that ignored case would fail here.
    EXPECT_EQ(read.front().first, 230);
    EXPECT_EQ(read.back().first, 232);
}

namespace elements_read_test {

using SymbolRow = std::tuple<int32_t, std::string, int32_t, int32_t, int32_t, std::string, std::string, int32_t,
                             int32_t, int32_t, int32_t, int32_t, std::string, std::string, int32_t, std::string,
                             int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>;

// The test also writes rows out as literals, so this sequence and theirs must agree. Most
// neighbours are integers, and a swapped pair would compile without complaint.
SymbolRow Members(const Ruk_CSymbolsAndDimension& r) {
    return {r.m_RefSymbols,   r.m_Name,        r.m_RefVarInstance, r.m_RefResourcePOU,   r.m_RefScope,
            r.m_SingleTextLine, r.m_Alias,     r.m_RefDefType,     r.m_StringSize,       r.m_RefAttribute,
            r.m_RefDirection, r.m_RefGroup,    r.m_Wiring,         r.m_UserAddress,      r.m_IsRetain,
            r.m_InitialValue, r.m_Order,       r.m_Start,          r.m_End,              r.m_HasDimension,
            r.m_RefLibrary,   r.m_Hook,        r.m_CRCInitValueType, r.m_CRCInitValueDim};
}

// Keeps the order of the list, so comparing two results checks the sequence of the rows as well as
// their content.
std::vector<SymbolRow> MembersOf(const Ruk_CObList& list) {
    std::vector<SymbolRow> rows;
    for (const auto* r : list.OfType<Ruk_CSymbolsAndDimension>()) rows.push_back(Members(*r));
    return rows;
}

}  // namespace elements_read_test

// The locals of a resource's POUs, read straight from a statement and put in
// order by the read itself, are row for row and in the same order what the
// record set of the stored query reads: nulls, texts stored in number
// columns, flags, every kind of order, dimensions with equal orders, the
// locals of another resource's POUs and the globals left out.
TEST_F(Ruk_DsReadTest, LocalVariablesOfAResourceAreTheRowsOfTheRecordSet) {
    using elements_read_test::MembersOf;
    // 90010 is null wherever it can be, and 90011 has texts and reals in number columns. 90012 has
    // four dimensions, two of them with the same order, and shares its own order 1.5 with 90013.
    // 90015 lies in a POU of resource 2 and 90016 has scope 1, so neither may appear among the
    // locals of resource 1.
    Sql("INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb]) VALUES (2, 1, 'R2', 2);"
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype]) VALUES (203, 'Other', 2, 1),"
        " (204, 'Third', 1, 1);"
        "INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],"
        " [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup], [Wiring], [UserAddress],"
        " [IsRetain], [InitialValue], [Order], [HasDimension], [RefLibrary], [Hook], [CRCInitValueType],"
        " [CRCInitValueDim]) VALUES"
        " (90010, NULL, NULL, 202, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
        "  NULL, NULL, NULL, NULL),"
        " (90011, 42, '3', 202, 2, 'line', 'al', 'x7', 12.9, 1, 2, 3, '%IX1', '16#10', 5, '17', 'z', 1, 4, 1, 8, 9),"
        " (90012, 'Arr', 1, 202, 2, '', '', 3, 0, 1, 3, 0, '', '', 0, '', 1.5, 1, 0, 0, 0, 0),"
        " (90013, 'Same', 1, 202, 2, '', '', 3, 0, 1, 3, 0, '', '', 0, '', 1.5, 0, 0, 0, 0, 0),"
        " (90014, 'Neg', 1, 204, 2, '', '', 3, 0, 1, 3, 0, '', '', 0, '', -2, 0, 0, 0, 0, 0),"
        " (90015, 'Elsewhere', 1, 203, 2, '', '', 3, 0, 1, 3, 0, '', '', 0, '', 0, 0, 0, 0, 0, 0),"
        " (90016, 'Global', 1, 202, 1, '', '', 3, 0, 1, 3, 0, '', '', 0, '', 0, 0, 0, 0, 0, 0);"
        "INSERT INTO [Dimension] ([RefSymbols], [Start], [End], [Order]) VALUES (90012, 0, 9, 2), (90012, 1, 4, 1),"
        " (90012, 5, 6, 2), (90012, NULL, '8', NULL), (90011, 'a', 3.7, 1), (90015, 0, 1, 1);");
    static const char* const kQuery = "Local variables and dimension for the POUs of a resource";
    // Resource 1 has the difficult rows, 2 has the single local 'Elsewhere', and 42 does not
    // exist.
    for (int32_t resource : {1, 2, 42}) {
        Ruk_CObList expected;
        Ruk_CSymbolsAndDimension reader(&Db(), &Server());
        ASSERT_EQ(reader.GetInfoFromSource(&expected, resource, "Resources", kQuery, RUK_SOURCE_QUERY), 1);
        Ruk_CObList read;
        ASSERT_EQ(Server().DsGetLocalVarFromPOUsOfResource(read, resource), 1);
        EXPECT_EQ(MembersOf(read), MembersOf(expected)) << resource;
        // A symbol gives one row for each of its dimensions, or one row if it has none: four for
        // 90012 and one each for 90002, 90003, 90010, 90011, 90013 and 90014.
        if (resource == 1) EXPECT_EQ(read.GetCount(), 10u);
        if (resource == 42) EXPECT_TRUE(read.IsEmpty());
    }
    // The conversions the comparison relies on, spelled out once: the row of
    // nulls and the row of texts and reals in number columns.
    Ruk_CObList read;
    ASSERT_EQ(Server().DsGetLocalVarFromPOUsOfResource(read, 1), 1);
    const auto rows = MembersOf(read);
    ASSERT_EQ(rows.size(), 10u);
    // Rows are grouped by POU before [Order] counts. The two locals of 201 take places 0 and 1,
    // and the null order of 90010 makes it the first of 202, at place 2. The five rows of order
    // 1.5 follow.
    EXPECT_EQ(rows[2], elements_read_test::SymbolRow(90010, "", 0, 202, 2, "", "", 0, 0, 0, 0, 0, "", "", 0, "",
                                                          0, 0, 0, 0, 0, 0, 0, 0));
    // The order 'z' is sorted as text, behind 1.5, yet is read as 0. In the same way 'x7' and the
    // start 'a' give 0, 12.9 is cut to 12 and 3.7 to 3, and the retain flag 5 becomes 1.
    EXPECT_EQ(rows[8], elements_read_test::SymbolRow(90011, "42", 3, 202, 2, "line", "al", 0, 12, 1, 2, 3, "%IX1",
                                                         "16#10", 1, "17", 0, 0, 3, 1, 4, 1, 8, 9));
    EXPECT_TRUE(messages_.Entries().empty());
}

namespace elements_read_test {

// Every bound member of a row as text, in binding order, with the members
// no column binds.
template <class Row>
std::vector<std::string> RowMembers(Row& row) {
    // In save mode the row's own field exchange hands over its bound members, so no list of
    // columns is kept here. A column bound later is compared without a change to this helper.
    Ruk_CFieldExchange save(Ruk_CFieldExchange::Save, nullptr);
    row.DoFieldExchange(save);
    std::vector<std::string> out;
    for (const auto& member : save.SavedMembers())
        std::visit(
            [&](const auto* value) {
                // Texts are quoted, so a text '5' differs from a number 5 in the comparison. The
                // branch must be chosen at compile time, because std::to_string takes no string.
                if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, std::string>)
                    out.push_back("'" + *value + "'");
                else
                    out.push_back(std::to_string(*value));
            },
            member);
    // These two have no column and so are missing from the exchange; they are added by hand to be
    // compared too.
    out.push_back(std::to_string(row.m_lLibraryReference));
    out.push_back(row.m_strTargetName);
    return out;
}

template <class Row>
std::vector<std::vector<std::string>> RowsOf(const Ruk_CObList& list) {
    std::vector<std::vector<std::string>> rows;
    for (auto* row : list.OfType<Row>()) rows.push_back(RowMembers(*row));
    return rows;
}

}  // namespace elements_read_test

// The blocks and functions of a resource with their parameters, read straight
// from the statements, are row for row what their record sets read: nulls in
// every column, texts and reals in number columns, flags, dimensions, a
// function without parameters, another resource's blocks left out.
TEST_F(Ruk_DsReadTest, BlocksAndFunctionsOfAResourceAreTheRowsOfTheRecordSets) {
    using elements_read_test::RowsOf;
    // Block 202 has null details and the five parameters from SetUp, while 207 has one parameter
    // with a dimension of nulls and a real. Function 205 has one parameter with two dimensions and
    // one made of nulls, and 206 has no parameter at all. Block 208 belongs to resource 2.
    Sql("INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLanguage], [RefLocalization],"
        " [Is1499]) VALUES (205, 'Fun', 1, 2, 1, 4, NULL), (206, NULL, 1, 2, NULL, NULL, 7),"
        " (207, 'Blk2', 1, 3, '2', 'x', 1), (208, 'Away', 2, 3, 1, 4, 0);"
        "INSERT INTO [Function blocks] ([s_GUID], [RefPOUs], [IdentifierNb], [Help], [Keyword], [InitInstance],"
        " [RefFather], [Order], [SFCFactor], [SymbMonExtraBytes]) VALUES"
        " ('g1', 202, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), ('g2', 207, 3, 'h', 'k', 9, 202, 2.7, '16', 'a'),"
        " ('g3', 208, 1, '', '', 0, 0, 0, 32, 128);"
        "INSERT INTO [Functions] ([s_GUID], [RefPOUs], [RefDefType], [IdentifierNb], [Help], [Keyword]) VALUES"
        " ('f1', 205, 3, 1, 'help', NULL), ('f2', 206, NULL, '12', NULL, 'kw');"
        "INSERT INTO [Functions and FB Parameters] ([RefParameter], [RefPOUs], [Name], [RefDefType],"
        " [RefParDirection], [Order], [RefParamInstance], [RefLibrary], [ShortName], [Extend], [NbMaxExtend],"
        " [SingleTextLine], [StringSize], [InitValue]) VALUES"
        " (90010, 205, 'IN', 3, 1, 1, 1, 0, 'I', 2, 8, 'text', 80, '5'),"
        " (90011, 205, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
        " (90012, 207, 'OUT', 'x', 2, 1.5, 1, 3, '', 0, 0, '', '12', ''), (90013, 208, 'Q', 3, 2, 1, 1, 0, '', 0, 0,"
        " '', 0, '');"
        "INSERT INTO [FFB parameters dimension] ([RefParameter], [Start], [End], [Order]) VALUES"
        " (90010, 0, 7, 1), (90010, 1, '3', 2), (90012, NULL, 4.5, NULL), (90013, 0, 1, 1);");
    for (int32_t resource : {1, 2, 42}) {
        Ruk_CObList expectedBlocks, blocks;
        Ruk_CFBAndParameter blockReader(&Db(), &Server());
        // The expected rows come from the stored query through its record set, so the direct read
        // is measured against the existing path and not against values typed in here.
        ASSERT_EQ(blockReader.GetInfoFromSource(&expectedBlocks, resource, "Resources",
                                                "FB and parameters for a resource", RUK_SOURCE_QUERY),
                  1);
        ASSERT_EQ(Server().DsGetFBAndParametersFromResource(blocks, resource), 1);
        EXPECT_EQ(RowsOf<Ruk_CFBAndParameter>(blocks), RowsOf<Ruk_CFBAndParameter>(expectedBlocks)) << resource;

        Ruk_CObList expectedFunctions, functions;
        Ruk_CFunctionAndParameter functionReader(&Db(), &Server());
        ASSERT_EQ(functionReader.GetInfoFromSource(&expectedFunctions, resource, "Resources",
                                                   "Functions and parameters for a resource", RUK_SOURCE_QUERY),
                  1);
        ASSERT_EQ(Server().DsGetFunctionsAndParametersFromResource(functions, resource), 1);
        EXPECT_EQ(RowsOf<Ruk_CFunctionAndParameter>(functions), RowsOf<Ruk_CFunctionAndParameter>(expectedFunctions))
            << resource;
        if (resource == 1) {
            // Five rows for the parameters of 202 and one for 207.
            EXPECT_EQ(blocks.GetCount(), 6u);
            // Two rows for the two dimensions of parameter 90010, one for 90011, and one for
            // function 206, which must appear even without a parameter.
            EXPECT_EQ(functions.GetCount(), 4u);
        }
        if (resource == 42) EXPECT_TRUE(blocks.IsEmpty() && functions.IsEmpty());
    }
    // What a read appends to stays.
    Ruk_CObList list;
    ASSERT_EQ(Server().DsGetFunctionsAndParametersFromResource(list, 1), 1);
    ASSERT_EQ(Server().DsGetFunctionsAndParametersFromResource(list, 1), 1);
    // Four rows from each read: the second call neither replaces the first rows nor drops them as
    // duplicates.
    EXPECT_EQ(list.GetCount(), 8u);
    // The GUID is never carried into a row.
    for (auto* row : list.OfType<Ruk_CFunctionAndParameter>()) EXPECT_EQ(row->m_s_GUID, "");
    EXPECT_TRUE(messages_.Entries().empty());
}
