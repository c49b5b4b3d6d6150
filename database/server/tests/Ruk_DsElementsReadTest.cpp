// Reads of project elements: the one-query family, the library forms and
// the readers that do more.
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "database/server/tests/Ruk_DsElementsFixture.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_CQSymbolsForProject.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace {

using Reader = std::function<int(Ruk_CDataServer&, Ruk_CObList&)>;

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

class Ruk_DsReadTest : public Ruk_DsElementsTest {
protected:
    void SetUp() override {
        Ruk_DsElementsTest::SetUp();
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
        Server().m_mapLibraryQueries[kind - 1][Ruk_CDataServerInternal::_LibraryKey(library)] = std::move(def);
    }
};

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
    EXPECT_EQ(variables.OfType<Ruk_CQSymbolsForProject>().size(), 3u);
    EXPECT_TRUE(messages_.Entries().empty());
}

TEST_F(Ruk_DsReadTest, WithoutADatabaseEveryReaderAnswers0AndAppendsNothing) {
    Server().DsDisconnect(0);
    for (const auto& [name, read] : Readers()) {
        Ruk_CObList list;
        EXPECT_EQ(read(Server(), list), 0) << name;
        EXPECT_TRUE(list.IsEmpty()) << name;
    }
    Ruk_CObList list;
    EXPECT_EQ(Server().DsGetPOUsOfProject(list), 1);
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(Ruk_DsReadTest, ParametersOfALibraryPOUTakeTheLibraryBeyondTheBuiltInTypes) {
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
    EXPECT_EQ(Server().DsGetParameterFromPOU(none, 202, 27), 0);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(messages_.Entries().empty());
}

TEST_F(Ruk_DsReadTest, LocalVariablesOfALibraryPOUStampTheWholeList) {
    KeepLibraryQuery(32, 26, "SELECT * FROM [Symbols] WHERE [RefResourcePOU] = :POUs AND [RefScope] = 2");
    Ruk_CObList list;
    ASSERT_EQ(Server().DsGetGlobalVariablesFromResource(list, 1), 1);
    ASSERT_EQ(list.GetCount(), 1u);
    ASSERT_EQ(Server().DsGetLocalVariablesFromAPOU(list, 201, 26), 1);
    ASSERT_EQ(list.GetCount(), 3u);
    for (auto* row : list.OfType<Ruk_CTSymbols>()) EXPECT_EQ(row->m_RefLibrary, 26) << row->m_Name;
}

TEST_F(Ruk_DsReadTest, POUsOfTheProjectResourceByResource) {
    Sql("INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb]) VALUES (2, 1, 'R2', 2);"
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype]) VALUES (203, 'Other', 2, 1);");
    Ruk_CObList list;
    ASSERT_EQ(Server().DsGetPOUsOfProject(list), 1);
    std::vector<std::string> names;
    for (auto* row : list.OfType<Ruk_CTPOU>()) names.push_back(row->m_Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Main", "Blk", "Other"}));

    Ruk_CObList instances;
    ASSERT_EQ(Server().DsGetInstanceOfPOU(instances, 202, 201), 1);
    ASSERT_EQ(instances.GetCount(), 1u);
    EXPECT_EQ(instances.GetAt<Ruk_CQInstanceOfPOU>(0)->m_Name, "Inst");

    Ruk_CObList all, filtered;
    ASSERT_EQ(Server().DsGetPOUFunctionBlocksStd(0, all), 1);
    ASSERT_EQ(Server().DsGetPOUFunctionBlocksStd(1, filtered), 1);
    EXPECT_LE(filtered.GetCount(), all.GetCount());
}

// The POU rows a build reads straight from the statement hold, row for row
// and in the same order, what the record set of the same query reads: null
// fathers, null and non-zero flags, texts stored as numbers, equal orders.
TEST_F(Ruk_DsReadTest, POUsAndFatherColumnsAreTheRowsOfTheRecordSet) {
    Sql("INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLanguage], [Order], "
        "[GenerateDebugInfo], [GenerateSymbMon], [Password], [UseResPassword]) VALUES "
        "(210, 'Chart', 1, 1, 1, 0, 1, NULL, 'secret', 5), (211, 'ChildSfc', 1, 3, 1, 0, NULL, 1, NULL, 0), "
        "(212, 123, 1, 2, 2, 3, 2, 0, 77, NULL);"
        "UPDATE [POUs] SET [Order] = 0 WHERE [RefPOUs] = 201;"
        "INSERT INTO [Programs] ([RefPOUs], [Order], [RefFather]) VALUES (201, 1, 0), (210, 2, NULL);"
        "INSERT INTO [Function blocks] ([RefPOUs], [RefFather], [Order]) VALUES (211, 210, 1), (202, NULL, 2);"
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype]) VALUES (299, 'Elsewhere', 7, 1);");
    using Row = Ruk_CDataServer::Ruk_SPOUAndFather;
    auto tuple = [](const Row& r) {
        return std::tuple(r.m_RefPOUs, r.m_Name, r.m_RefPOUtype, r.m_RefLanguage, r.m_ProgramsRefFather,
                          r.m_FBRefFather, r.m_GenerateDebugInfo, r.m_GenerateSymbMon, r.m_Password,
                          r.m_UseResPassword);
    };
    Ruk_CObList list;
    ASSERT_EQ(Server().DsGetPOUsAndFather(list, 1), 1);
    std::vector<decltype(tuple(Row{}))> expected;
    for (const auto* r : list.OfType<Ruk_CPOUAndFather>())
        expected.push_back(tuple({r->m_RefPOUs, r->m_Name, r->m_RefPOUtype, r->m_RefLanguage, r->m_ProgramsRefFather,
                                  r->m_FBRefFather, r->m_GenerateDebugInfo, r->m_GenerateSymbMon, r->m_Password,
                                  r->m_UseResPassword}));
    ASSERT_EQ(expected.size(), 5u);

    std::vector<Row> rows{Row{}};  // what the list held before is gone
    ASSERT_EQ(Server().DsGetPOUsAndFatherColumns(rows, 1), 1);
    std::vector<decltype(tuple(Row{}))> read;
    for (const Row& r : rows) read.push_back(tuple(r));
    EXPECT_EQ(read, expected);
    // The conversions the comparison relies on, spelled out once.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(tuple(rows[0]), tuple({201, "Main", 1, 0, 0, 0, 0, 0, "", 0}));
    EXPECT_EQ(tuple(rows[1]), tuple({210, "Chart", 1, 1, 0, 0, 1, 0, "secret", 1}));
    EXPECT_EQ(tuple(rows[2]), tuple({211, "ChildSfc", 3, 1, 0, 210, 0, 1, "", 0}));
    EXPECT_EQ(tuple(rows[3]), tuple({202, "Blk", 3, 0, 0, 0, 0, 0, "", 0}));
    EXPECT_EQ(tuple(rows[4]), tuple({212, "123", 2, 2, 0, 0, 1, 0, "77", 0}));

    ASSERT_EQ(Server().DsGetPOUsAndFatherColumns(rows, 42), 1);
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(messages_.Entries().empty());
}
