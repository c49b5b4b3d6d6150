// Functions, function blocks and their parameters: the writes, the check
// values of blocks, the bounds texts of parameters and the library rows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/base/testing/Ruk_TestDataServer.h"
#include "database/recordsets/types/tests/Ruk_TypesFixture.h"
#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/types/Ruk_CFunctionAndParameter.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTFFBParameterDimension.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"

namespace {

// A server double whose parameter bounds come from the project database.
class DimensionServer : public Ruk_TestDataServer {
public:
    // The pointer is borrowed, so the database must outlive this server.
    explicit DimensionServer(dao::Database* db) : db_(db) {}
    // Answers like a real server by reading the bounds from the database into the caller's list.
    // Any readResult but 1 is returned before the database is touched, which lets a test play a
    // failing server. The call is counted first, so failed calls count too. The inner record set
    // gets no server of its own, and the third argument is ignored.
    int DsGetDimensionForParameter(Ruk_CObList& list, int32_t parameter, int32_t) override {
        ++calls["DsGetDimensionForParameter"];
        if (readResult != 1) return readResult;
        Ruk_CTFFBParameterDimension rs(db_);
        return rs.GetInfoFromSource(&list, parameter, "Parameters",
                                    "Get dimension from FFB parameters", RUK_SOURCE_QUERY);
    }

private:
    dao::Database* db_;
};

// --- check values of blocks ------------------------------------------------------------

TEST(TypesBlockCheckValues, AddingABlockClearsTheBlocksHoldingItsInstances) {
    Ruk_TypesDatabase t;
    Ruk_CTFunctionBlocks rs(&t.Db());
    Ruk_CTFunctionBlocks row;
    row.m_RefPOUs = 210;
    row.m_IdentifierNb = 11;
    // The row brings 99 as its check value, yet 0 is expected in the table: adding a block does
    // not store the check value of the caller.
    row.m_CRC = 99;
    row.m_strCRC = "99";
    ASSERT_EQ(rs.AddFunctionBlocks(&t.Db(), row), 1);
    EXPECT_EQ(t.BlockCRC(210), 0);
    // The test sets no SFCFactor on the row, so the 32 does not come from an assignment here.
    EXPECT_EQ(t.Scalar("SELECT [SFCFactor] FROM [Function blocks] WHERE [RefPOUs] = 210"), 32);
    // 211 and 212 are reached from 210 through instances and lose their values. 213 and 200 keep
    // 33 and 21, which shows that the clearing stops at blocks that do not depend on 210.
    EXPECT_EQ(t.BlockCRC(211), 0);
    EXPECT_EQ(t.BlockCRC(212), 0);
    EXPECT_EQ(t.BlockCRC(213), 33);
    EXPECT_EQ(t.BlockCRC(200), 21);
    EXPECT_TRUE(t.Messages().Entries().empty());
}

TEST(TypesBlockCheckValues, BlocksHoldingEachOtherEndTheWalk) {
    Ruk_TypesDatabase t;
    Ruk_CTFunctionBlocks rs(&t.Db());
    // 214 and 215 hold instances of each other, so the walk comes back to where it started. If it
    // did not notice blocks it had already met, this call would not return and the test would hang
    // instead of failing.
    rs.RAZCRCOfDependingFBs(&t.Db(), 214);
    EXPECT_EQ(t.BlockCRC(214), 0);
    EXPECT_EQ(t.BlockCRC(215), 0);
    EXPECT_EQ(t.BlockCRC(213), 33);
}

// Adding blocks one by one reads the blocks it clears by their keys, not
// every block of the project each time.
TEST(TypesBlockCheckValues, ClearingHoldersReadsNoWholeBlockTable) {
    Ruk_TypesDatabase t;
    std::vector<std::string> reads;
    // SQLite takes a plain function pointer, so the lambda captures nothing and gets the vector
    // through the context argument. For SQLITE_TRACE_STMT the third argument is the prepared
    // statement; sqlite3_sql gives its text, which may be null and is then skipped.
    const auto seen = [](unsigned, void* into, void* stmt, void*) -> int {
        if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)))
            static_cast<std::vector<std::string>*>(into)->push_back(sql);
        return 0;
    };
    // Tracing starts after the fixture has filled its tables, so the statements of the set-up are
    // not recorded.
    sqlite3_trace_v2(t.Db().Handle(), SQLITE_TRACE_STMT, seen, &reads);
    Ruk_CTFunctionBlocks rs(&t.Db());
    rs.RAZCRCOfDependingFBs(&t.Db(), 214);
    // Tracing stops before BlockCRC runs its own queries, which do not belong to the walk. It also
    // has to stop because reads is declared after t and is destroyed first: a statement run later
    // would write into a dead vector.
    sqlite3_trace_v2(t.Db().Handle(), 0, nullptr, nullptr);
    // Shows that the walk did its work; a walk that read nothing at all would pass the loop below
    // as well.
    EXPECT_EQ(t.BlockCRC(215), 0);
    // A statement fails the test if it names the block table in this quoted form and has no WHERE.
    // Reads of other tables without a condition are accepted.
    for (const std::string& sql : reads)
        EXPECT_FALSE(sql.find("FROM \"main\".\"Function blocks\"") != std::string::npos &&
                     sql.find("WHERE") == std::string::npos)
            << sql;
}

TEST(TypesBlockCheckValues, DeletingABlockClearsItsHolders) {
    Ruk_TypesDatabase t;
    Ruk_CTFunctionBlocks rs(&t.Db());
    // The final 0 asks for the block's own row to go as well, not just for the clean-up around it.
    // The block must be gone and its holder 212 cleared, while 213, which does not depend on it,
    // keeps 33.
    ASSERT_EQ(rs.DeleteInfoFromSource(211, "POUs", "Select a FB", RUK_SOURCE_QUERY, 0), 1);
    EXPECT_EQ(t.BlockCRC(211), -1);
    EXPECT_EQ(t.BlockCRC(212), 0);
    EXPECT_EQ(t.BlockCRC(213), 33);
    // A block reached again through a cycle of instances has its own row
    // rewritten before it goes; it still goes.
    ASSERT_EQ(rs.DeleteInfoFromSource(214, "POUs", "Select a FB", RUK_SOURCE_QUERY, 0), 1);
    EXPECT_EQ(t.BlockCRC(214), -1);
    EXPECT_EQ(t.BlockCRC(215), 0);
    EXPECT_EQ(t.BlockCRC(213), 33);
    EXPECT_TRUE(t.Messages().Entries().empty());
}

TEST(TypesBlockWrites, UpdatesRewriteExistingBlocksOnly) {
    Ruk_TypesDatabase t;
    Ruk_CTFunctionBlocks rs(&t.Db());
    Ruk_CObList list;
    // The update writes a whole row, so the block is read first and then changed in one member.
    ASSERT_EQ(rs.GetInfoFromSource(&list, 200, "POUs", "Select a FB", RUK_SOURCE_QUERY), 1);
    // f points into the list, which therefore has to live until the last use of f below.
    auto* f = list.GetAt<Ruk_CTFunctionBlocks>(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_CRC, 21);
    f->m_Help = "new help";
    // The two updates differ in the check value. This one stores what the row carries, so 21
    // stays; the plain update below writes 0 although the row still holds 21.
    ASSERT_EQ(rs.UpdateFunctionBlocksWithCRC(&t.Db(), *f), 1);
    EXPECT_EQ(t.BlockCRC(200), 21);
    ASSERT_EQ(rs.UpdateFunctionBlocks(&t.Db(), *f), 1);
    EXPECT_EQ(t.BlockCRC(200), 0);
    // A count of one shows that both updates hit the same record and added none.
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Function blocks] WHERE [Help] = 'new help'"), 1);

    // No block has the key 999. Both updates report 0 and must not add a record in its place,
    // which the count confirms.
    f->m_RefPOUs = 999;
    EXPECT_EQ(rs.UpdateFunctionBlocks(&t.Db(), *f), 0);
    EXPECT_EQ(rs.PutFunctionBlocksWithEmptyCRC(&t.Db(), *f), 0);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Function blocks] WHERE [RefPOUs] = 999"), 0);

    // With its table gone even an add must fail. The single message belongs to this failure, so
    // the two updates above that found no block reported nothing to the user.
    t.Db().Execute("DROP TABLE [Function blocks]");
    EXPECT_EQ(rs.AddFunctionBlocks(&t.Db(), *f), 0);
    EXPECT_EQ(t.Messages().Entries().size(), 1u);
}

// --- functions and parameters -------------------------------------------------------------

TEST(TypesFunctionWrites, AddFunctionAndParameterAddOrUpdate) {
    Ruk_TypesDatabase t;
    // functions carries the database and runs the calls, while fn is built without one and serves
    // as a plain row.
    Ruk_CTFunctions functions(&t.Db());
    Ruk_CTFunctions fn;
    fn.m_RefPOUs = 230;
    fn.m_RefDefType = 3;
    fn.m_Help = "sum";
    fn.m_ConvDirection = 2;
    ASSERT_EQ(functions.AddFunction(&t.Db(), fn), 1);
    Ruk_CObList read;
    ASSERT_EQ(
        functions.GetInfoFromSource(&read, 230, "POUs", "Select a function", RUK_SOURCE_QUERY), 1);
    ASSERT_EQ(read.GetCount(), 1u);
    EXPECT_EQ(read.GetAt<Ruk_CTFunctions>(0)->m_Help, "sum");
    EXPECT_EQ(read.GetAt<Ruk_CTFunctions>(0)->m_ConvDirection, 2);
    Ruk_CObList nullConv;
    ASSERT_EQ(
        functions.GetInfoFromSource(&nullConv, 220, "POUs", "Select a function", RUK_SOURCE_QUERY),
        1);
    EXPECT_EQ(nullConv.GetAt<Ruk_CTFunctions>(0)->m_ConvDirection, 0);

    Ruk_CQParameterOfFFB parameters(&t.Db());
    Ruk_CQParameterOfFFB p;
    p.m_RefPOUs = 230;
    p.m_Name = "a";
    p.m_RefParamInstance = 1;
    p.m_InitValue = "3";
    ASSERT_EQ(parameters.AddOrPutParameters(&t.Db(), p), 1);
    // The add writes the new key into p itself. The next call with the same object therefore finds
    // the record and updates it.
    EXPECT_GT(p.m_RefParameter, 721);
    p.m_Name = "b";
    const int32_t key = p.m_RefParameter;
    ASSERT_EQ(parameters.AddOrPutParameters(&t.Db(), p), 1);
    EXPECT_EQ(p.m_RefParameter, key);
    // Two counts are needed: the first shows that the new name arrived, the second that the record
    // named "a" was renamed and not left beside a new one.
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Functions and FB Parameters] WHERE [RefPOUs] = 230 "
                       "AND [Name] = 'b'"),
              1);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Functions and FB Parameters] WHERE [RefPOUs] = 230"),
              1);
}

TEST(TypesParameterDimension, BoundsTextsAndWrites) {
    Ruk_TypesDatabase t;
    DimensionServer server(&t.Db());
    Ruk_CTFFBParameterDimension rs(&t.Db(), &server);
    // Parameter 700 has two dimensions, 0 to 9 and 1 to 3. GetDimension joins both ranges inside
    // one pair of brackets, and GetFirstPosition takes the lower bounds, 0 and 1. A parameter
    // without dimensions, such as 705, gives an empty text and not "[]".
    EXPECT_EQ(rs.GetDimension(700, 0), "[0..9,1..3]");
    EXPECT_EQ(rs.GetFirstPosition(700, 0), "[0,1]");
    EXPECT_EQ(rs.GetDimension(705, 0), "");
    EXPECT_EQ(rs.GetFirstPosition(705, 0), "");
    // The dimensions of 700 are still stored, but the texts are built from what the server
    // delivers. A failed read gives an empty text, and so does a record set without a server.
    server.readResult = 0;
    EXPECT_EQ(rs.GetDimension(700, 0), "");
    Ruk_CTFFBParameterDimension noServer(&t.Db());
    EXPECT_EQ(noServer.GetDimension(700, 0), "");

    Ruk_CTFFBParameterDimension row;
    row.m_RefParameter = 705;
    row.m_Start = -2;
    row.m_End = 2;
    row.m_Order = 1;
    // The add succeeds while readResult is still 0, so writing does not go through the server's
    // read. The result is set back to 1 before the new bounds are read.
    ASSERT_EQ(rs.AddFFBParameterDimension(&t.Db(), row), 1);
    server.readResult = 1;
    EXPECT_EQ(rs.GetDimension(705, 0), "[-2..2]");
    // The key is that of the parameter, so both dimensions of 700 go in one call. The one record
    // left in the table is the dimension just added for 705.
    ASSERT_EQ(rs.DeleteFFBParameterDimension(&t.Db(), 700, 0), 1);
    EXPECT_EQ(
        t.Scalar("SELECT COUNT(*) FROM [FFB parameters dimension] WHERE [RefParameter] = 700"), 0);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [FFB parameters dimension]"), 1);
}

// --- library rows ---------------------------------------------------------------------------

class TypesLibraryBlocks : public ::testing::Test {
protected:
    // Writes one function and one block into a second database file and attaches it to the
    // project. The function has a parameter without dimensions; the block has one running from 0
    // to 3 and leaves SFCFactor and Is1499 NULL. Both belong to target 5.
    void SetUp() override {
        const std::string path = t.CreateAnother("blocklib");
        {
            // The inner scope ends the life of lib before the same file is attached below.
            dao::Database lib;
            lib.Open(path);
            lib.Execute(R"SQL(
INSERT INTO [POUs] ([RefPOUs], [Name], [RefPOUtype], [RefLanguage], [RefLocalization], [Is1499]) VALUES
    (1, 'LibFun', 2, 2, 3, 0), (2, 'LibBlock', 3, 6, 3, NULL);
INSERT INTO [Functions] ([RefPOUs], [RefDefType], [Help]) VALUES (1, 3, 'f');
INSERT INTO [Function blocks] ([RefPOUs], [Help], [SFCFactor]) VALUES (2, 'b', NULL);
INSERT INTO [Functions and FB Parameters] ([RefParameter], [RefPOUs], [Name], [RefDefType], [RefParDirection],
                                           [Order], [RefParamInstance], [InitValue], [RefLibrary]) VALUES
    (10, 1, 'x', 3, 1, 1, 1, '7', 0), (20, 2, 'y', 1, 1, 1, 1, 'TRUE', 4);
INSERT INTO [FFB parameters dimension] ([RefParameter], [Start], [End], [Order]) VALUES (20, 0, 3, 1);
INSERT INTO [Target] ([RefTarget], [Name]) VALUES (5, 'MyTarget');
INSERT INTO [TargetPOUList] ([RefTarget], [RefPOU]) VALUES (5, 1), (5, 2);
)SQL");
        }
        // The number becomes the prefix of the attached tables as eight lower-case hexadecimal
        // digits, so 0x4a gives 0000004a_, as the queries below spell it.
        t.Db().AttachLibrary(0x4a, path);
    }

    // Column list shared by the function and block queries, which must both give the parameter
    // table the alias A. InitValue is left to the callers, and so is RefLibrary, which just one of
    // the queries selects.
    static std::string ParameterColumns() {
        return "A.[RefParameter] AS FFBParam_RefParameter, A.[RefPOUs] AS FFBParam_RefPOUs, "
               "A.[Name] AS FFBParam_Name, A.[Order] AS FFBParam_Order, A.[RefDefType] AS "
               "FFBParam_RefDefType, "
               "A.[RefParDirection] AS FFBParam_RefParDirection, A.[ShortName] AS "
               "FFBParam_ShortName, "
               "A.[Extend] AS FFBParam_Extend, A.[NbMaxExtend] AS FFBParam_NbMaxExtend, "
               "A.[SingleTextLine] AS FFBParam_SingleTextLine, A.[StringSize] AS "
               "FFBParam_StringSize, "
               "A.[RefParamInstance] AS FFBParam_RefParamInstance";
    }
    // Builds the query with or without the target. The left joins matter: the library's function
    // has a parameter without dimensions, and an inner join on the dimension table would lose its
    // row. With the target, the name column and the :Target condition come in together.
    static std::string FunctionSql(bool withTarget) {
        return "SELECT P.[Name] AS POUs_Name, P.[RefLocalization] AS POUs_RefLocalization, "
               "F.[RefPOUs] AS Functions_RefPOUs, F.[RefDefType] AS Functions_RefDefType, "
               "F.[IdentifierNb] AS Functions_IdentifierNb, F.[Help] AS Functions_Help, "
               "F.[Keyword] AS Functions_Keyword, F.[ConvDirection] AS Functions_ConvDirection, " +
               ParameterColumns() +
               ", A.[InitValue] AS FFBParam_InitValue, D.[Start] AS FFBParamDim_Start, D.[End] AS "
               "FFBParamDim_End" +
               (withTarget ? ", T.[Name] AS TargetName" : "") +
               " FROM [0000004a_POUs] AS P INNER JOIN [0000004a_Functions] AS F ON F.[RefPOUs] = "
               "P.[RefPOUs]"
               " LEFT JOIN [0000004a_Functions and FB Parameters] AS A ON A.[RefPOUs] = P.[RefPOUs]"
               " LEFT JOIN [0000004a_FFB parameters dimension] AS D ON D.[RefParameter] = "
               "A.[RefParameter]" +
               (withTarget ? " INNER JOIN [0000004a_TargetPOUList] AS L ON L.[RefPOU] = P.[RefPOUs]"
                             " INNER JOIN [0000004a_Target] AS T ON T.[RefTarget] = L.[RefTarget]"
                             " WHERE L.[RefTarget] = :Target"
                           : "");
    }
    // The C form is not just the other query plus a target: it also drops RefLanguage, Is1499 and
    // the parameter's RefLibrary. The record sets that read the two forms expect this difference.
    static std::string BlockSql(bool cForm) {
        // The explicit std::string is needed because the ternary that follows yields a character
        // pointer, and two of those cannot be added.
        return std::string(
                   "SELECT P.[Name] AS POUs_Name, P.[RefLocalization] AS POUs_RefLocalization, ") +
               (cForm ? "" : "P.[RefLanguage] AS POUs_RefLanguage, P.[Is1499] AS POUs_Is1499, ") +
               "B.[RefPOUs] AS FB_RefPOUs, B.[IdentifierNb] AS FB_IdentifierNb, B.[Help] AS "
               "FB_Help, "
               "B.[Keyword] AS FB_Keyword, B.[InitInstance] AS FB_InitInstance, B.[RefFather] AS "
               "FB_RefFather, "
               "B.[Order] AS FB_Order, B.[SFCFactor] AS FB_SFCFactor, B.[SymbMonExtraBytes] AS "
               "FB_SymbMonExtraBytes, " +
               ParameterColumns() + (cForm ? "" : ", A.[RefLibrary] AS FFBParam_RefLibrary") +
               ", A.[InitValue] AS FFBParam_InitValue, D.[Start] AS FFBParamDim_Start, D.[End] AS "
               "FFBParamDim_End" +
               (cForm ? ", T.[Name] AS TargetName" : "") +
               " FROM [0000004a_POUs] AS P INNER JOIN [0000004a_Function blocks] AS B ON "
               "B.[RefPOUs] = P.[RefPOUs]"
               " LEFT JOIN [0000004a_Functions and FB Parameters] AS A ON A.[RefPOUs] = P.[RefPOUs]"
               " LEFT JOIN [0000004a_FFB parameters dimension] AS D ON D.[RefParameter] = "
               "A.[RefParameter]" +
               (cForm ? " INNER JOIN [0000004a_TargetPOUList] AS L ON L.[RefPOU] = P.[RefPOUs]"
                        " INNER JOIN [0000004a_Target] AS T ON T.[RefTarget] = L.[RefTarget]"
                        " WHERE L.[RefTarget] = :Target"
                      : "");
    }

    // googletest builds a new fixture object for each test, so both tests start from a fresh
    // project and library.
    Ruk_TypesDatabase t;
};

TEST_F(TypesLibraryBlocks, FunctionRowsCarryTheLibraryAndTheTargetNameAsStored) {
    dao::QueryDef all(&t.Db());
    all.Create(FunctionSql(false));
    // The arguments are the library reference, the database and the number of query parameters, 0
    // here and 1 for the query with :Target below.
    Ruk_CFunctionAndParameterForLib rs(0x4a, &t.Db(), 0);
    Ruk_CObList list;
    ASSERT_EQ(rs.GetInfoFromDynamicQuery(&list, all), 1);
    ASSERT_EQ(list.GetCount(), 1u);
    const auto* row = list.GetAt<Ruk_CFunctionAndParameter>(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_POUsName, "LibFun");
    EXPECT_EQ(row->m_InitValue, "7");
    // The reference comes from the constructor argument and not from a column. m_RefLibrary is 0
    // because the function query selects no such column.
    EXPECT_EQ(row->m_lLibraryReference, 0x4a);
    EXPECT_EQ(row->m_RefLibrary, 0);
    EXPECT_TRUE(row->m_strTargetName.empty());

    dao::QueryDef c(&t.Db());
    c.Create(FunctionSql(true));
    Ruk_CCFunctionAndParameterForLib cRs(0x4a, &t.Db(), 1);
    Ruk_CObList cList;
    // Fills :Target with 5, the target that the fixture assigns to both library entries.
    ASSERT_EQ(cRs.GetInfoFromDynamicQuery(&cList, c, 5, "Target"), 1);
    ASSERT_EQ(cList.GetCount(), 1u);
    // Functions deliver the target name as stored; the block test below expects the same name in
    // capitals.
    EXPECT_EQ(cList.GetAt<Ruk_CFunctionAndParameter>(0)->m_strTargetName, "MyTarget");
    EXPECT_EQ(cList.GetAt<Ruk_CFunctionAndParameter>(0)->m_InitValue, "7");
    EXPECT_TRUE(t.Messages().Entries().empty());
}

TEST_F(TypesLibraryBlocks, BlockRowsCarryTheLibraryAndTheTargetNameInUpperCase) {
    dao::QueryDef all(&t.Db());
    all.Create(BlockSql(false));
    Ruk_CFBAndParameterForLib rs(0x4a, &t.Db(), 0);
    Ruk_CObList list;
    ASSERT_EQ(rs.GetInfoFromDynamicQuery(&list, all), 1);
    ASSERT_EQ(list.GetCount(), 1u);
    const auto* row = list.GetAt<Ruk_CFBAndParameter>(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_POUsName, "LibBlock");
    EXPECT_EQ(row->m_RefLanguage, 6);
    // Is1499 and SFCFactor are NULL in the library and read as 0.
    EXPECT_EQ(row->m_Is1499, 0);
    EXPECT_EQ(row->m_SFCFactor, 0);
    EXPECT_EQ(row->m_RefLibrary, 4);
    EXPECT_EQ(row->m_End, 3);
    EXPECT_EQ(row->m_InitValue, "TRUE");
    EXPECT_EQ(row->m_lLibraryReference, 0x4a);

    dao::QueryDef c(&t.Db());
    c.Create(BlockSql(true));
    Ruk_CCFBAndParameterForLib cRs(0x4a, &t.Db(), 1);
    Ruk_CObList cList;
    ASSERT_EQ(cRs.GetInfoFromDynamicQuery(&cList, c, 5, "Target"), 1);
    ASSERT_EQ(cList.GetCount(), 1u);
    const auto* cRow = cList.GetAt<Ruk_CFBAndParameter>(0);
    // The library stores 'MyTarget', so the conversion to capitals happens while the row is read.
    EXPECT_EQ(cRow->m_strTargetName, "MYTARGET");
    // The library holds 6 and 4 for these two, but the C form does not select them, so the row
    // shows 0.
    EXPECT_EQ(cRow->m_RefLanguage, 0);
    EXPECT_EQ(cRow->m_RefLibrary, 0);
    EXPECT_EQ(cRow->m_InitValue, "TRUE");
    EXPECT_TRUE(t.Messages().Entries().empty());
}

}  // namespace
