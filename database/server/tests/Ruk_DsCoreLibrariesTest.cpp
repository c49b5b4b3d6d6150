// Connecting a project with its libraries: status codes, the prepared
// queries of each library, adding, moving and removing libraries, and the
// reads of library objects with the library marking.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/types/Ruk_CFunctionAndParameter.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

using plat::testsupport::TestEnv;
using ruk_test::ServerTestInstall;

namespace {

class LibrariesTest : public ruk_test::ServerProjectTest {
protected:
    // A library database below the root, listed in the project.
    std::pair<std::string, int32_t> AddListedLibrary(const std::string& relative) {
        std::string path = install_.MakeLibrary(relative) + "/PrjLibrary.mdb";
        return {path, ServerTestInstall::ListLibrary(project_, path)};
    }
    // A library's target "Beta" (50) with a configuration (60) and a resource (70) on it.
    static constexpr const char* kBetaResource = R"(
        INSERT INTO [Target] ([RefTarget], [Name]) VALUES (50, 'Beta');
        INSERT INTO [Configurations] ([RefConfiguration], [RefProject], [Name], [RefTarget])
            VALUES (60, 1, 'OnBeta', 50);
        INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb]) VALUES (70, 60, 'R', 9);
    )";
    static int CountQueries(Ruk_CDataServer& s, int kind) {
        return static_cast<int>(s.m_mapLibraryQueries[kind - 1].size());
    }
};

TEST_F(LibrariesTest, ProjectWithOneLibraryConnectsWithStatusZeroAndEveryQueryKindButFive) {
    auto [library, reference] = AddListedLibrary("Libs/L1");
    auto server = Server();
    ASSERT_EQ(server->DsConnect(project_, 1, 0), 1);
    EXPECT_EQ(server->DsGetLibraryStatus(library), RUK_LIB_LINKED);
    // The folder alone, in another letter case, finds the same status.
    EXPECT_EQ(server->DsGetLibraryStatusFromPath(plat::text::ToLowerAscii(plat::paths::DirName(library))),
              RUK_LIB_LINKED);
    std::string folder;
    EXPECT_EQ(server->DsGetLibraryStatusFromRef(reference, folder), RUK_LIB_LINKED);
    EXPECT_EQ(folder, plat::paths::DirName(library));
    for (int kind = 1; kind <= RUK_LIBRARY_QUERY_KINDS; ++kind)
        EXPECT_EQ(CountQueries(*server, kind), kind == 5 ? 0 : 1) << "kind " << kind;
    // The library's project row, through its query of kind 28.
    Ruk_CObList rows;
    ASSERT_EQ(server->DsGetProjects(rows, reference), 1);
    ASSERT_EQ(rows.GetCount(), 1u);
    EXPECT_EQ(rows.GetAt<Ruk_CTProject>(0)->m_Name, "libmonoresource");
    EXPECT_EQ(server->DsGetLibraryInfo(library), "");
    EXPECT_EQ(server->DsDisconnect(1), 1);
    EXPECT_EQ(CountQueries(*server, 1), 0);
    EXPECT_EQ(server->DsGetLibraryStatus(library), RUK_LIB_NOT_FOUND);
}

TEST_F(LibrariesTest, MissingLibraryHasStatusTwoAndItsReadersAnswerZero) {
    const int32_t reference = ServerTestInstall::ListLibrary(project_, env_.Path("Nowhere/PrjLibrary.mdb"));
    auto server = Server();
    ASSERT_EQ(server->DsConnect(project_, 1, 0), 1);
    EXPECT_EQ(server->DsGetLibraryStatus(env_.Path("Nowhere/PrjLibrary.mdb")), RUK_LIB_NOT_FOUND);
    Ruk_CObList rows;
    EXPECT_EQ(server->DsGetAllFunctionsForLib(rows, reference), 0);
    EXPECT_EQ(server->DsGetProjects(rows, reference), 0);
    EXPECT_TRUE(rows.IsEmpty());
    EXPECT_EQ(CountQueries(*server, 1), 0);
}

TEST_F(LibrariesTest, StatusOfLibrariesThatAreNoLibraryOrOfAnotherVersion) {
    // A project (Status 0) listed as a library is not found as a library.
    std::string notLibrary = install_.MakeProject("Libs/NotLib") + "/PrjLibrary.mdb";
    ServerTestInstall::ListLibrary(project_, notLibrary);
    // A library of another database version is not up to date.
    auto [old, oldRef] = AddListedLibrary("Libs/Old");
    ServerTestInstall::Execute(old, "UPDATE [Project] SET [DBVersion] = '4.0'");
    auto server = Server();
    ASSERT_EQ(server->DsConnect(project_, 1, 0), 1);
    EXPECT_EQ(server->DsGetLibraryStatus(notLibrary), RUK_LIB_NOT_FOUND);
    EXPECT_EQ(server->DsGetLibraryStatus(old), RUK_LIB_NOT_UP_TO_DATE);
    EXPECT_EQ(Ruk_CDataServerInternal(*server)._GetLibraryDynamicQuery(1, oldRef), nullptr);
}

TEST_F(LibrariesTest, TwelveLibrariesConnectAndEachCanBeRead) {
    std::vector<int32_t> references;
    for (int i = 0; i < 12; ++i) references.push_back(AddListedLibrary("Libs/L" + std::to_string(i)).second);
    auto server = Server();
    ASSERT_EQ(server->DsConnect(project_, 1, 0), 1);
    EXPECT_EQ(CountQueries(*server, 32), 12);
    // More libraries than SQLite attaches at once: each read still works.
    for (int32_t reference : references) {
        Ruk_CObList rows;
        ASSERT_EQ(server->DsGetProjects(rows, reference), 1) << reference;
        EXPECT_EQ(rows.GetCount(), 1u);
    }
}

TEST_F(LibrariesTest, AddMoveAndRemoveKeepStatusQueriesAndTableInStep) {
    std::string l1 = install_.MakeLibrary("Libs/A") + "/PrjLibrary.mdb";
    std::string l2 = install_.MakeLibrary("Libs/B") + "/PrjLibrary.mdb";
    std::string notLibrary = install_.MakeProject("Libs/C") + "/PrjLibrary.mdb";
    auto server = Server();
    ASSERT_EQ(server->DsConnect(project_, 1, 0), 1);

    EXPECT_EQ(server->DsAddLibrary(l1), RUK_LIB_LINKED);
    ASSERT_EQ(server->GetLibrariesList().GetCount(), 1u);
    const int32_t reference = server->GetLibrariesList().GetAt<Ruk_CTLibraries>(0)->m_RefLibrary;
    EXPECT_NE(Ruk_CDataServerInternal(*server)._GetLibraryDynamicQuery(25, reference), nullptr);
    // The same library again (letter case aside).
    EXPECT_EQ(server->DsAddLibrary(plat::text::ToUpperAscii(plat::paths::DirName(l1)) + "/PrjLibrary.mdb"),
              RUK_LIB_ALREADY_LISTED);
    EXPECT_EQ(server->GetLibrariesList().GetCount(), 1u);
    EXPECT_EQ(server->DsGetLibraryStatus(l1), RUK_LIB_LINKED);  // still usable
    // A project that is no library is linked with status 1.
    EXPECT_EQ(server->DsAddLibrary(notLibrary), RUK_LIB_NOT_A_LIBRARY);
    // A file that does not exist: the row goes again.
    EXPECT_EQ(server->DsAddLibrary(env_.Path("Libs/None/PrjLibrary.mdb")), RUK_LIB_NOT_FOUND);
    EXPECT_EQ(server->GetLibrariesList().GetCount(), 2u);

    // Moving to a folder without library changes nothing.
    EXPECT_EQ(server->DsMoveLibrary(l1, env_.Path("Libs/None/PrjLibrary.mdb")), RUK_LIB_NOT_A_LIBRARY);
    EXPECT_EQ(server->DsGetLibraryStatus(l1), RUK_LIB_LINKED);
    // Moving to another library.
    EXPECT_EQ(server->DsMoveLibrary(l1, l2), RUK_LIB_LINKED);
    EXPECT_EQ(server->DsGetLibraryStatus(l2), RUK_LIB_LINKED);
    EXPECT_EQ(server->DsGetLibraryStatus(l1), RUK_LIB_NOT_FOUND);
    Ruk_CObList rows;
    ASSERT_EQ(server->DsGetLibraries(rows), 1);
    bool movedRow = false;
    for (auto* row : rows.OfType<Ruk_CTLibraries>())
        movedRow |= row->m_RefLibrary == reference && row->m_FullPath == plat::paths::DirName(l2);
    EXPECT_TRUE(movedRow);

    EXPECT_EQ(server->DsRemoveLibrary(env_.Path("Libs/Unknown/PrjLibrary.mdb")), 0);
    EXPECT_EQ(server->DsRemoveLibrary(l2), 1);
    EXPECT_EQ(Ruk_CDataServerInternal(*server)._GetLibraryDynamicQuery(25, reference), nullptr);
    EXPECT_EQ(server->DsGetLibraryStatus(l2), RUK_LIB_NOT_FOUND);
    EXPECT_EQ(server->GetLibrariesList().GetCount(), 1u);  // the one that is no library
    // The other library keeps its queries.
    EXPECT_EQ(CountQueries(*server, 1), 1);
}

TEST_F(LibrariesTest, ReadsOfLibraryObjectsMarkWhatTheLibraryDefines) {
    auto [library, reference] = AddListedLibrary("Libs/L1");
    // A function with a parameter and a function block, placed on the
    // library's resource; local and global variables around the thresholds.
    ServerTestInstall::Execute(library, R"(
        INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLocalization])
            VALUES (500, 'LibFun', 1, 2, 3), (501, 'LibFB', 1, 3, 3);
        INSERT INTO [Functions] ([RefPOUs], [RefDefType]) VALUES (500, 3);
        INSERT INTO [Function blocks] ([RefPOUs]) VALUES (501);
        INSERT INTO [Functions and FB Parameters] ([RefParameter], [RefPOUs], [Name], [RefDefType],
            [RefParDirection], [RefParamInstance]) VALUES
            (900, 500, 'IN1', 7, 1, 1), (901, 500, 'IN2', 6, 1, 1),
            (902, 501, 'T1', 76, 1, 2), (903, 501, 'T2', 75, 1, 2);
        INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope],
            [RefDefType], [RefLibrary]) VALUES
            (700, 'g6', 1, 1, 1, 6, 0), (701, 'g7', 1, 1, 1, 7, 0),
            (702, 'i75', 2, 500, 2, 75, 0), (703, 'i76', 2, 500, 2, 76, 0);
    )");
    auto server = Server();
    ASSERT_EQ(server->DsConnect(project_, 1, 0), 1);

    auto libraryOf = [](Ruk_CObList& rows, const std::string& name) {
        for (auto* row : rows.OfType<Ruk_CSymbolsAndDimension>())
            if (row->m_Name == name) return row->m_RefLibrary;
        return int32_t{-1};
    };
    Ruk_CObList globals, locals;
    ASSERT_EQ(server->DsGetAllGlobalSymbolsForLib(globals, reference), 1);
    EXPECT_EQ(libraryOf(globals, "g6"), 0);
    EXPECT_EQ(libraryOf(globals, "g7"), reference);
    ASSERT_EQ(server->DsGetLocalVarFromLibPOU(locals, reference, 500), 1);
    EXPECT_EQ(libraryOf(locals, "i75"), 0);
    EXPECT_EQ(libraryOf(locals, "i76"), reference);

    Ruk_CObList parameters;
    ASSERT_EQ(server->DsGetAllPOUParametersForLib(parameters, reference), 1);
    std::map<std::string, int32_t> marked;
    for (auto* row : parameters.OfType<Ruk_CQParameterOfFFB>()) marked[row->m_Name] = row->m_RefLibrary;
    EXPECT_EQ(marked, (std::map<std::string, int32_t>{{"IN1", reference}, {"IN2", 0}, {"T1", reference}, {"T2", 0}}));

    // Every reader of a kind with rows in this library reads it.
    Ruk_CObList rows;
    EXPECT_EQ(server->DsGetAllFunctionsForLib(rows, reference), 1);
    EXPECT_EQ(server->DsGetAllFunctionBlocksForLib(rows, reference), 1);
    EXPECT_EQ(rows.GetCount(), 2u);
    Ruk_CObList functions;
    EXPECT_EQ(server->DsGetFunctionsAndParametersForLibForAllTargets(functions, reference), 1);
    EXPECT_EQ(functions.GetCount(), 2u);  // one row per parameter
    Ruk_CObList onTarget;
    EXPECT_EQ(server->DsGetFunctionsAndParametersForLibForTarget(onTarget, reference, 1), 1);
    EXPECT_EQ(onTarget.GetCount(), 2u);
    Ruk_CObList blocks;
    EXPECT_EQ(server->DsGetFBAndParametersForLibForAllTargets(blocks, reference), 1);
    EXPECT_EQ(server->DsGetFBAndParametersForLibForTarget(blocks, reference, 1), 1);
    EXPECT_EQ(blocks.GetCount(), 4u);
    Ruk_CObList more;
    EXPECT_EQ(server->DsGetCFunctionsForLib(more, reference), 1);
    EXPECT_EQ(server->DsGetCFunctionBlocksForLib(more, reference), 1);
    EXPECT_EQ(server->DsGetCFBAndParametersForLibForTarget(more, reference, 1), 1);
    EXPECT_EQ(server->DsGetStructureTypesForLib(more, reference), 1);
    EXPECT_EQ(server->DsGetElementaryAndArrayTypesForLib(more, reference), 1);
    EXPECT_EQ(server->DsGetParametersInstanceOfPOUForLib(more, reference, 501), 1);
    EXPECT_EQ(server->DsGetDimensionForArraysForlib(more, reference), 1);
    EXPECT_EQ(server->DsGetDefinedWordsForLib(more, reference), 1);
    EXPECT_EQ(server->DsGetTypesForLib(more, reference), 1);
    EXPECT_EQ(server->DsGetTargetForLib(more, reference), 1);
    Ruk_CObList none;
    EXPECT_EQ(server->DsGetFieldsOfStructureForLib(none, reference, 12345), 1);
    EXPECT_TRUE(none.IsEmpty());
    // Kind 5 is never prepared.
    EXPECT_EQ(server->DsGetCFunctionsAndParametersForLibForTarget(none, reference, 1), 0);
    EXPECT_TRUE(install_.Messages().Entries().empty()) << install_.Messages().Entries()[0].text;
}

// A library's blocks of one target map to its blocks of the same name on
// another target, whatever the letter case the project stores the target
// names in (the library's target names are read in upper case).
TEST_F(LibrariesTest, LibraryBlocksMapBetweenTargetsOfAnyLetterCase) {
    auto [library, reference] = AddListedLibrary("Libs/L1");
    ServerTestInstall::Execute(library, std::string(kBetaResource) + R"(
        INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLocalization])
            VALUES (501, 'Motor', 1, 3, 3), (502, 'MOTOR', 70, 3, 3);
        INSERT INTO [Function blocks] ([RefPOUs]) VALUES (501), (502);
    )");
    // The project: target "Beta", a configuration on it, and an instance of
    // the library's block in the resource that moves there.
    ServerTestInstall::Execute(project_ + "/PrjLibrary.mdb",
                               "INSERT INTO [Target] ([RefTarget], [Name]) VALUES (50, 'Beta');"
                               "INSERT INTO [Configurations] ([RefConfiguration], [RefProject], [Name], [RefTarget])"
                               "    VALUES (60, 1, 'OnBeta', 50);"
                               "INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU],"
                               "    [RefScope], [RefDefType], [RefLibrary]) VALUES (800, 'drive', 2, 1, 1, 501, " +
                                   std::to_string(reference) + ");");
    auto server = Server();
    ASSERT_EQ(server->DsConnect(project_, 1, 0), 1);
    Ruk_CDataServerInternal internal(*server);
    internal._InitArrInstanceForLibs(1, 50);
    EXPECT_EQ(internal._GetMappedInstance(reference, 501), 502);
    internal._ResetArrInstances();
    // A move onto the other target retypes the instance.
    ASSERT_EQ(server->DsCanMoveResource(1, 60, 1), 1);
    Ruk_CObList symbols;
    ASSERT_EQ(server->DsGetASymbol(symbols, 800), 1);
    ASSERT_EQ(symbols.GetCount(), 1u);
    EXPECT_EQ(symbols.GetAt<Ruk_CTSymbols>(0)->m_RefDefType, 502);
}

// The map of a library's blocks between two targets is made in time of the
// blocks: each block of the old target finds its namesake on the new target
// without walking every block of the library again.
TEST_F(LibrariesTest, LibraryBlocksMapInTimeOfTheBlocks) {
    constexpr int kBlocks = 6000;
    auto [library, reference] = AddListedLibrary("Libs/L1");
    ServerTestInstall::Execute(library, std::string(kBetaResource) + R"(
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )" +
                                           std::to_string(kBlocks) + R"()
        INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLocalization])
            SELECT 1000 + i, printf('B%06d', i), 1, 3, 3 FROM n
            UNION ALL SELECT 100000 + i, printf('b%06d', i), 70, 3, 3 FROM n;
        INSERT INTO [Function blocks] ([RefPOUs]) SELECT [RefPOUs] FROM [POUs] WHERE [RefPOUs] > 1000;
    )");
    ServerTestInstall::Execute(project_ + "/PrjLibrary.mdb",
                               "INSERT INTO [Target] ([RefTarget], [Name]) VALUES (50, 'Beta');");
    auto server = Server();
    ASSERT_EQ(server->DsConnect(project_, 1, 0), 1);
    Ruk_CDataServerInternal internal(*server);
    Ruk_CObList blocks;
    const auto readStart = std::chrono::steady_clock::now();
    ASSERT_EQ(server->DsGetAllFunctionBlocksForLib(blocks, reference), 1);
    const auto read = std::chrono::steady_clock::now() - readStart;
    const auto start = std::chrono::steady_clock::now();
    internal._InitArrInstanceForLibs(1, 50);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(internal._GetMappedInstance(reference, 1001), 100001);
    EXPECT_EQ(internal._GetMappedInstance(reference, 1000 + kBlocks), 100000 + kBlocks);
    EXPECT_EQ(internal._GetMappedInstance(reference, 100001), 0);  // the new target's blocks map to nothing
    // The map reads the library's blocks once; what it adds to that read is
    // small beside it.
    EXPECT_LT(elapsed, 3 * read + std::chrono::seconds(1))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms, the read alone "
        << std::chrono::duration_cast<std::chrono::milliseconds>(read).count() << " ms";
}

TEST_F(LibrariesTest, KeysAndTableNamesUseEightLowerCaseHexDigits) {
    EXPECT_EQ(Ruk_CDataServerInternal::_LibraryKey(26), "0000001a");
    const std::string sql = Ruk_CDataServerInternal::_GetLibraryDynamicQuerySQL(28, 26);
    EXPECT_NE(sql.find("[0000001a_Project]"), std::string::npos) << sql;
    EXPECT_EQ(sql.find("{L}"), std::string::npos);
    EXPECT_EQ(Ruk_CDataServerInternal::_GetLibraryDynamicQuerySQL(5, 26), "");
}

TEST_F(LibrariesTest, ExpectedVersionMismatchHandsBackTheStoredVersionAndOpensNothing) {
    auto server = Server();
    std::string expected = "0.0";
    EXPECT_EQ(server->DsConnect(project_, 1, 0, nullptr, &expected), 0);
    EXPECT_EQ(server->_IsOpen(), 0);
    EXPECT_FALSE(expected.empty());
    EXPECT_NE(expected, "0.0");
    // With the stored version it connects.
    EXPECT_EQ(server->DsConnect(project_, 1, 0, nullptr, &expected), 1);
    EXPECT_EQ(server->DsGetOpenedPrjFile(), project_);
}

TEST_F(LibrariesTest, NothingOpenAnswersZeroEverywhere) {
    auto server = Server();
    Ruk_CObList rows;
    EXPECT_EQ(server->DsGetProjects(rows), 0);
    EXPECT_EQ(server->DsGetLibraries(rows), 0);
    EXPECT_EQ(server->DsGetAllFunctionsForLib(rows, 1), 0);
    EXPECT_EQ(server->DsDisconnect(1), 0);
    EXPECT_EQ(server->DsAddLibrary(env_.Path("x/PrjLibrary.mdb")), RUK_LIB_NOT_FOUND);
}

}  // namespace
