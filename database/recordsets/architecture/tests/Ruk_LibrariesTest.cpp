// The libraries of a project and the lists of an attached library's
// functions and function blocks, read through query definitions made over
// the library's attached tables as the data server makes them.
#include <gtest/gtest.h>

#include "database/recordsets/base/testing/Ruk_TestDatabase.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"

namespace {

// Checks the writes to the libraries table and the lists of functions and function blocks read
// from an attached library. The fixture fills a second database with a small project and attaches
// it under a number, which makes its tables visible with that number as a prefix. The tests then
// wrap SQL over those tables in query definitions and hand them to the list classes, which put
// their entries into a Ruk_CObList. The keys and names expected there come from the rows inserted
// in SetUp, so changing those rows changes the results of several tests.
constexpr int32_t kLibrary = 0x2a;  // its tables are "0000002a_<table>"

class Ruk_LibrariesTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so the library is written and attached
    // anew each time.
    void SetUp() override {
        const std::string path = db_.CreateAnother("lib");
        {
            // The enclosing block ends this object's life before the same path is attached below.
            // Only rows are inserted, so the tables must already exist in the database just
            // created.
            dao::Database lib;
            lib.Open(path);
            // The rows cover the different paths. POUs 300, 301 and 304 sit in resource 100, while
            // 302 and 303 have resource 0 and are reached only through the target's POU list.
            // Block 304 has localization 5, which the choice lists leave out, and block 303 has
            // NULL columns to show what a null is read as.
            lib.Execute(R"SQL(
INSERT INTO [Target] ([RefTarget], [Name]) VALUES (1, 'Sim'), (2, 'Other');
INSERT INTO [Configurations] ([RefConfiguration], [Name], [RefTarget]) VALUES (10, 'LC', 1);
INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [GenerateDebugInfo]) VALUES (100, 10, 'LR', 1);
INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLanguage], [RefLocalization], [Order],
                    [GenerateSymbMon]) VALUES
    (300, 'LibFun', 100, 2, 2, 3, 1, 1), (301, 'LibFB', 100, 3, 2, 3, 2, 0),
    (302, 'CFun', 0, 2, 6, 2, 0, 0), (303, 'CFB', 0, 3, 6, 2, 0, 0), (304, 'StdFB', 100, 3, 2, 5, 3, 0);
INSERT INTO [Functions] ([RefPOUs], [RefDefType], [IdentifierNb], [Help], [Keyword]) VALUES
    (300, 3, 11, 'h', 'k'), (302, 1, 12, '', '');
INSERT INTO [Function blocks] ([RefPOUs], [CRC], [RefFather], [Order], [SFCFactor], [SymbMonExtraBytes]) VALUES
    (301, 5, 300, 2, 16, 64), (303, 6, NULL, NULL, NULL, NULL), (304, 0, 0, 0, 32, 128);
INSERT INTO [TargetPOUList] ([RefTarget], [RefPOU]) VALUES (1, 302), (1, 303);
)SQL");
        }
        db_.Db().AttachLibrary(kLibrary, path);
    }

    // A query definition over the library's tables, as the server builds it.
    std::unique_ptr<dao::QueryDef> Def(const std::string& sql) {
        // The definition belongs to the main database, where the prefixed names resolve. The
        // caller owns it and has to keep it alive while a list reads from it.
        auto def = std::make_unique<dao::QueryDef>(&db_.Db());
        def->Create(sql);
        return def;
    }

    Ruk_TestDatabase db_;
};

// The inner joins lead from the target down to the function, so a POU drops out if any step is
// missing. POU 302 has a Functions row but no resource, which leaves 300 as the only result.
const char* kFunctionList = R"SQL(
SELECT P.RefPOUs AS RefPOUs, P.RefResource AS RefResource, P.RefLanguage AS RefLanguage,
       P.Name AS FunctionName, R.RefConfiguration AS RefConfiguration, R.Name AS ResourceName,
       C.Name AS ConfigurationName, T.RefTarget AS RefTarget, T.Name AS TargetName,
       R.GenerateDebugInfo AS ResGenerateDebugInfo, P.GenerateDebugInfo AS POUGenerateDebugInfo,
       P.GenerateSymbMon AS POUGenerateSymbMon
FROM [0000002a_Target] T
     INNER JOIN [0000002a_Configurations] C ON C.RefTarget = T.RefTarget
     INNER JOIN [0000002a_Resources] R ON R.RefConfiguration = C.RefConfiguration
     INNER JOIN [0000002a_POUs] P ON P.RefResource = R.RefResource
     INNER JOIN [0000002a_Functions] F ON F.RefPOUs = P.RefPOUs)SQL";

// Gives blocks 301 and 304; 303 has no resource and drops out. The ORDER BY makes sure that entry
// 0 is 301, which the test relies on.
const char* kBlockList = R"SQL(
SELECT P.RefPOUs AS RefPOUs, P.RefResource AS RefResource, P.RefLanguage AS RefLanguage,
       P.Name AS FunctionName, R.RefConfiguration AS RefConfiguration, R.Name AS ResourceName,
       C.Name AS ConfigurationName, T.RefTarget AS RefTarget, T.Name AS TargetName, B.CRC AS CRC,
       B.RefFather AS FB_RefFather, B.[Order] AS FB_Order, B.SFCFactor AS FB_SFCFactor,
       R.GenerateDebugInfo AS ResGenerateDebugInfo, P.GenerateDebugInfo AS POUGenerateDebugInfo,
       P.GenerateSymbMon AS POUGenerateSymbMon, B.SymbMonExtraBytes AS FB_SymbMonExtraBytes
FROM [0000002a_Target] T
     INNER JOIN [0000002a_Configurations] C ON C.RefTarget = T.RefTarget
     INNER JOIN [0000002a_Resources] R ON R.RefConfiguration = C.RefConfiguration
     INNER JOIN [0000002a_POUs] P ON P.RefResource = R.RefResource
     INNER JOIN [0000002a_Function blocks] B ON B.RefPOUs = P.RefPOUs
ORDER BY P.RefPOUs)SQL";

// Takes one library through adding, changing, reading and deleting, and sets the results for a
// known key against those for an unknown one.
TEST_F(Ruk_LibrariesTest, LibrariesTableWrites) {
    dao::Database* db = &db_.Db();
    Ruk_CTLibraries libs(db);
    ASSERT_EQ(libs.AddLibrary(db, "Motion", "/libs/motion"), 1);
    // After an add the record set stands on the new row, so its key can be read from the member.
    const int32_t key = libs.m_RefLibrary;
    EXPECT_GT(key, 0);
    EXPECT_EQ(libs.m_Name, "Motion");

    // A separate record set carries the new values; its key decides which row is overwritten.
    Ruk_CTLibraries row;
    row.m_RefLibrary = key;
    row.m_Name = "Motion2";
    row.m_FullPath = "/libs/motion2";
    EXPECT_EQ(libs.PutLibrary(db, row), 1);
    row.m_RefLibrary = key + 100;
    // Changing a row that does not exist fails with 0, whereas deleting one, further down,
    // succeeds with 1.
    EXPECT_EQ(libs.PutLibrary(db, row), 0);

    Ruk_CObList list;
    ASSERT_EQ(libs.GetInfoFromSource(&list, "Libraries", RUK_SOURCE_TABLE), 1);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetAt<Ruk_CTLibraries>(0)->m_FullPath, "/libs/motion2");

    EXPECT_EQ(libs.DeleteLibrary(db, key + 100), 1);  // none has it
    EXPECT_EQ(libs.DeleteLibrary(db, key), 1);
    // The list is emptied first, so the 0 below comes from the table.
    list.RemoveAll();
    ASSERT_EQ(libs.GetInfoFromSource(&list, "Libraries", RUK_SOURCE_TABLE), 1);
    EXPECT_EQ(list.GetCount(), 0u);
}

// Reads the four build lists in turn into one list, which is emptied before each read. The first
// two come from resources, the last two from the targets' POU lists.
TEST_F(Ruk_LibrariesTest, BuildListsMakeEntriesWithUpperCaseTargets) {
    Ruk_CObList list;
    auto functions = Def(kFunctionList);
    Ruk_CFunctionsForLib fl(kLibrary, &db_.Db());
    ASSERT_EQ(fl.GetInfoFromDynamicQuery(&list, *functions), 1);
    ASSERT_EQ(list.GetCount(), 1u);
    const auto* f = list.GetAt<Ruk_CLibraryFFBEntry>(0);
    EXPECT_EQ(f->m_lRefPOU, 300);
    EXPECT_EQ(f->m_strPOUName, "LibFun");
    EXPECT_EQ(f->m_strResourceName, "LR");
    EXPECT_EQ(f->m_strConfigurationName, "LC");
    // The table holds 'Sim'; the entry gives the target name in upper case.
    EXPECT_EQ(f->m_strTargetName, "SIM");
    // The query has no column for the library, so this number comes from the constructor.
    EXPECT_EQ(f->m_lRefLibrary, kLibrary);
    EXPECT_EQ(f->m_bResGenerateDebugInfo, 1);
    EXPECT_EQ(f->m_bPOUGenerateSymbMon, 1);
    // The query does not select the POU type, so the list class sets the kind itself: 2 for
    // functions and 3 for blocks, the same numbers that the POUs rows carry.
    EXPECT_EQ(f->m_lKind, 2);

    list.RemoveAll();
    auto blocks = Def(kBlockList);
    Ruk_CFunctionBlocksForLib bl(kLibrary, &db_.Db());
    ASSERT_EQ(bl.GetInfoFromDynamicQuery(&list, *blocks), 1);
    // The standard block 304 counts here, since this query has no filter on the localization; the
    // choice list further down leaves it out.
    ASSERT_EQ(list.GetCount(), 2u);
    const auto* b = list.GetAt<Ruk_CLibraryFFBEntry>(0);
    EXPECT_EQ(b->m_lCRC, 5);
    EXPECT_EQ(b->m_lFBRefFather, 300);
    EXPECT_EQ(b->m_lFBOrder, 2);
    EXPECT_EQ(b->m_lFBSFCFactor, 16);
    EXPECT_EQ(b->m_lFBSymbMonExtraBytes, 64);
    EXPECT_EQ(b->m_lKind, 3);

    // The C lists: through the targets' POU lists, without resource or
    // configuration; null block columns give 0.
    list.RemoveAll();
    // Joins through TargetPOUList instead of Resources and Configurations. Target 1 offers 302 and
    // 303, and the join with Functions leaves 302.
    auto cfunctions = Def(
        "SELECT P.RefPOUs AS RefPOUs, P.Name AS POUName, P.RefLanguage AS RefLanguage, T.RefTarget AS RefTarget, "
        "T.Name AS TargetName, P.GenerateDebugInfo AS POUGenerateDebugInfo, P.GenerateSymbMon AS POUGenerateSymbMon "
        "FROM [0000002a_Target] T INNER JOIN [0000002a_TargetPOUList] L ON L.RefTarget = T.RefTarget "
        "INNER JOIN [0000002a_POUs] P ON P.RefPOUs = L.RefPOU INNER JOIN [0000002a_Functions] F ON F.RefPOUs = P.RefPOUs");
    Ruk_CCFunctionsForLib cf(kLibrary, &db_.Db());
    ASSERT_EQ(cf.GetInfoFromDynamicQuery(&list, *cfunctions), 1);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetAt<Ruk_CLibraryFFBEntry>(0)->m_strPOUName, "CFun");
    // The query returns no resource or configuration columns, so these members must end up as 0
    // and empty and not keep a leftover value.
    EXPECT_EQ(list.GetAt<Ruk_CLibraryFFBEntry>(0)->m_lRefResource, 0);
    EXPECT_EQ(list.GetAt<Ruk_CLibraryFFBEntry>(0)->m_strConfigurationName, "");
    EXPECT_EQ(list.GetAt<Ruk_CLibraryFFBEntry>(0)->m_strTargetName, "SIM");

    list.RemoveAll();
    auto cblocks = Def(
        "SELECT P.RefPOUs AS RefPOUs, B.CRC AS CRC, B.RefFather AS FB_RefFather, B.[Order] AS FB_Order, "
        "B.SFCFactor AS FB_SFCFactor, B.SymbMonExtraBytes AS FB_SymbMonExtraBytes, P.Name AS POUName, "
        "P.RefLanguage AS RefLanguage, T.RefTarget AS RefTarget, T.Name AS TargetName, "
        "P.GenerateDebugInfo AS POUGenerateDebugInfo, P.GenerateSymbMon AS POUGenerateSymbMon "
        "FROM [0000002a_Target] T INNER JOIN [0000002a_TargetPOUList] L ON L.RefTarget = T.RefTarget "
        "INNER JOIN [0000002a_POUs] P ON P.RefPOUs = L.RefPOU "
        "INNER JOIN [0000002a_Function blocks] B ON B.RefPOUs = P.RefPOUs");
    Ruk_CCFunctionBlocksForLib cb(kLibrary, &db_.Db());
    ASSERT_EQ(cb.GetInfoFromDynamicQuery(&list, *cblocks), 1);
    ASSERT_EQ(list.GetCount(), 1u);
    const auto* c = list.GetAt<Ruk_CLibraryFFBEntry>(0);
    EXPECT_EQ(c->m_strPOUName, "CFB");
    EXPECT_EQ(c->m_lCRC, 6);
    // Block 303 stores NULL here and in the three columns checked next, while its CRC of 6 is read
    // as it stands.
    EXPECT_EQ(c->m_lFBRefFather, 0);
    EXPECT_EQ(c->m_lFBOrder, 0);
    EXPECT_EQ(c->m_lFBSFCFactor, 0);
    EXPECT_EQ(c->m_lFBSymbMonExtraBytes, 0);
    EXPECT_EQ(c->m_lRefResource, 0);
    EXPECT_EQ(c->m_lKind, 3);
}

// Checks the lists from which a block or function is chosen for a given target, including the
// defaults of fresh record sets and the location text.
TEST_F(Ruk_LibrariesTest, BlockChoiceListsForATarget) {
    Ruk_CPOUFunctionBlocksForLib freshBlocks;
    Ruk_CCPOUFunctionBlocksForLib freshC;
    // A fresh record set starts with 32 and 128, but a null read from the database gives 0, as the
    // end of this test shows. The defaults do not stand in for nulls.
    EXPECT_EQ(freshBlocks.m_FB_SFCFactor, 32);
    EXPECT_EQ(freshBlocks.m_FB_SymbMonExtraBytes, 128);
    EXPECT_EQ(freshC.m_FB_SFCFactor, 32);
    EXPECT_EQ(freshC.m_FB_SymbMonExtraBytes, 128);

    // These columns, the joins and the filter are shared by the function and block queries, which
    // add only their own columns and one last join.
    const std::string pouColumns =
        "P.RefPOUs AS POUs_RefPOUs, P.Name AS POUs_Name, P.RefResource AS POUs_RefResource, "
        "P.RefPOUtype AS POUs_RefPOUtype, P.SingleTextLine AS POUs_SingleTextLine, P.Comment AS POUs_Comment, "
        "P.RefLanguage AS POUs_RefLanguage, P.RefLocalization AS POUs_RefLocalization, P.[Order] AS POUs_Order";
    const std::string placed =
        " FROM [0000002a_POUs] P INNER JOIN [0000002a_Resources] R ON R.RefResource = P.RefResource "
        "INNER JOIN [0000002a_Configurations] C ON C.RefConfiguration = R.RefConfiguration "
        "INNER JOIN [0000002a_Target] T ON T.RefTarget = C.RefTarget ";
    // Localization 5 drops block 304. The target name is a query parameter, and the three reads
    // pass "sim", "SIM" and "Sim" for the stored 'Sim', so the match must not depend on case.
    const std::string filter =
        " WHERE P.RefLocalization <> 1 AND P.RefLocalization <> 5 AND (T.Name = :TargetName OR T.Name = 'SIMULATOR') "
        "ORDER BY P.Name";

    Ruk_CObList list;
    auto functions = Def("SELECT " + pouColumns +
                         ", F.RefPOUs AS Functions_RefPOUs, F.RefDefType AS Functions_RefDefType, "
                         "F.IdentifierNb AS Functions_IdentifierNb, F.Help AS Functions_Help, "
                         "F.Keyword AS Functions_Keyword, C.Name AS Configurations_Name, R.Name AS Resources_Name" +
                         placed + "INNER JOIN [0000002a_Functions] F ON F.RefPOUs = P.RefPOUs" + filter);
    Ruk_CPOUFunctionsForLib fl(&db_.Db());
    // The value comes before the name of the parameter, and the name is written without the colon
    // it has in the SQL.
    ASSERT_EQ(fl.GetInfoFromDynamicQuery(&list, *functions, "sim", "TargetName"), 1);
    ASSERT_EQ(list.GetCount(), 1u);
    const auto* f = list.GetAt<Ruk_CPOUFunctions>(0);
    EXPECT_EQ(f->m_Name, "LibFun");
    EXPECT_EQ(f->m_RefDefType, 3);
    EXPECT_EQ(f->m_IdentifierNb, 11);
    // The location is the configuration name, one backslash and the resource name; the second
    // backslash in the literal is only the C++ escape.
    EXPECT_EQ(f->m_strLocation, "LC\\LR");
    EXPECT_EQ(f->m_lRefLibrary, 0);  // the server sets it

    list.RemoveAll();
    auto blocks = Def("SELECT " + pouColumns +
                      ", B.RefPOUs AS FB_RefPOUs, B.IdentifierNb AS FB_IdentifierNb, B.Help AS FB_Help, "
                      "B.Keyword AS FB_Keyword, B.InitInstance AS FB_InitInstance, B.RefFather AS FB_RefFather, "
                      "B.[Order] AS FB_Order, B.SFCFactor AS FB_SFCFactor, C.Name AS Configurations_Name, "
                      "R.Name AS Resources_Name, B.SymbMonExtraBytes AS FB_SymbMonExtraBytes" +
                      placed + "INNER JOIN [0000002a_Function blocks] B ON B.RefPOUs = P.RefPOUs" + filter);
    Ruk_CPOUFunctionBlocksForLib bl(kLibrary, &db_.Db());
    ASSERT_EQ(bl.GetInfoFromDynamicQuery(&list, *blocks, "SIM", "TargetName"), 1);
    ASSERT_EQ(list.GetCount(), 1u);  // the standard block is left out
    const auto* b = list.GetAt<Ruk_CPOUFunctionBlocks>(0);
    EXPECT_EQ(b->m_Name, "LibFB");
    EXPECT_EQ(b->m_RefFather, 300);
    EXPECT_EQ(b->m_SFCFactor, 16);
    // This list was built with the library's number and passes it on to its entries, unlike the
    // function list above.
    EXPECT_EQ(b->m_lRefLibrary, kLibrary);
    EXPECT_EQ(b->m_strLocation, "LC\\LR");

    list.RemoveAll();
    // Goes through the target's POU list, so there is no configuration or resource to select, and
    // the location checked below stays empty.
    auto cblocks = Def(
        "SELECT P.RefPOUs AS POUs_RefPOUs, P.Name AS POUs_Name, P.RefPOUtype AS POUs_RefPOUtype, "
        "P.SingleTextLine AS POUs_SingleTextLine, P.Comment AS POUs_Comment, P.RefLanguage AS POUs_RefLanguage, "
        "P.RefLocalization AS POUs_RefLocalization, P.[Order] AS POUs_Order, B.RefPOUs AS FB_RefPOUs, "
        "B.IdentifierNb AS FB_IdentifierNb, B.Help AS FB_Help, B.Keyword AS FB_Keyword, "
        "B.InitInstance AS FB_InitInstance, B.RefFather AS FB_RefFather, B.[Order] AS FB_Order, "
        "B.SFCFactor AS FB_SFCFactor, B.SymbMonExtraBytes AS FB_SymbMonExtraBytes "
        "FROM [0000002a_Target] T INNER JOIN [0000002a_TargetPOUList] L ON L.RefTarget = T.RefTarget "
        "INNER JOIN [0000002a_POUs] P ON P.RefPOUs = L.RefPOU "
        "INNER JOIN [0000002a_Function blocks] B ON B.RefPOUs = P.RefPOUs "
        "WHERE T.Name = :TargetName ORDER BY P.Name");
    Ruk_CCPOUFunctionBlocksForLib cbl(kLibrary, &db_.Db());
    ASSERT_EQ(cbl.GetInfoFromDynamicQuery(&list, *cblocks, "Sim", "TargetName"), 1);
    // Only 303 qualifies: 302 is also offered by the target but has no row in Function blocks.
    ASSERT_EQ(list.GetCount(), 1u);
    const auto* c = list.GetAt<Ruk_CPOUFunctionBlocks>(0);
    EXPECT_EQ(c->m_Name, "CFB");
    EXPECT_EQ(c->m_SFCFactor, 0);  // null
    EXPECT_EQ(c->m_SymbMonExtraBytes, 0);
    EXPECT_EQ(c->m_lRefLibrary, kLibrary);
    EXPECT_EQ(c->m_strLocation, "");
}

}  // namespace
