// Types of a project that use the types of a library: their check values,
// the names that may repeat across libraries, and a library that is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "shared/checks/CRC_Accumulator.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"

using plat::testsupport::TestEnv;
using ruk_test::ServerTestInstall;

namespace {

// The check value of a text as the tests expect it. A fresh accumulator for each call keeps one
// text from running into the next, and the cast gives the signed form that the CRC column and
// GetCRCOfATypeOrFB are compared in.
int32_t LibraryCrc(const std::string& text) {
    CRC_CAccumulator accumulator;
    return static_cast<int32_t>(accumulator.AddString(text));
}

// A library holding the structure LibS (key 500, check text "L"), listed in
// a project whose structure P has a field of LibS.
class Ruk_DsTypesLibraryTest : public ruk_test::ServerProjectTest {
public:
    void SetUp() override {
        library_ = install_.MakeLibrary("Libs/L1") + "/PrjLibrary.mdb";
        // LibS carries a CRC that fits its text 'L', so its stored values count as up to date. The
        // text is deliberately not built from its field v, which lets a test see whether the
        // stored text or the fields were used.
        ServerTestInstall::Execute(
            library_, "INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType, CRC, strCRC) VALUES (500, "
                      "'LibS', 5, " + std::to_string(LibraryCrc("L")) + ", 'L');"
                      "INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType) VALUES (501, 'Point', 5);"
                      "INSERT INTO Fields (RefDefType, Name, RefDefType1, \"Order\") VALUES (500, 'v', 4, 1);");
        // Listing the library comes before the project rows, because the field f stores this
        // number in RefLibrary. It marks the 500 in RefDefType1 as a key of the library; the rows
        // added to the project are 600 and 601.
        reference_ = ServerTestInstall::ListLibrary(project_, library_);
        // P starts with the CRC 1 and the text 'stale', so a value that was computed again can be
        // told from the one put in here.
        ProjectSql(
            "INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType, CRC, strCRC) VALUES "
            "(600, 'P', 5, 1, "
            "'stale');"
            "INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType) VALUES (601, 'Point', "
            "5);"
            "INSERT INTO Fields (RefDefType, Name, RefDefType1, \"Order\", RefLibrary) VALUES "
            "(600, 'f', 500, 1, " +
            std::to_string(reference_) + ");");
    }

    std::unique_ptr<Ruk_CDataServer> Connect() { return ConnectedServer(); }

    std::string library_;
    int32_t reference_ = 0;
};

}  // namespace

TEST_F(Ruk_DsTypesLibraryTest, AFieldOfALibraryTypeUsesThatTypesText) {
    auto server = Connect();
    ASSERT_EQ(server->DsUpdateTypesAndFBCRC(1), 1);
    dao::Recordset rs(server->GetDatabase());
    rs.OpenTable("Definition type", "RefDefType = 600");
    // The text is the type's name, then each field's name with its type's text in brackets: f is a
    // LibS, LibS has the text L, which gives P=(f=(L)).
    EXPECT_EQ(rs.GetFieldValue("strCRC").AsText(), "P=(f=(L))");
    EXPECT_EQ(server->GetCRCOfATypeOrFB(500, reference_, 1), LibraryCrc("L"));

    // Point exists in the project and in the library: allowed once in each.
    server->DsSetAddLibrariesObjectsInListsFlag(1);
    std::string name;
    EXPECT_EQ(server->DsCheckTypeName(name), 0);
    int32_t type = 0;
    // The return value 1 only says that the search ran; the answer is in type. The lower-case name
    // finds LibS while library objects are switched on, and the same call gives key 0 once they
    // are off.
    EXPECT_EQ(server->DsIsTypeExisting("libs", type), 1);
    EXPECT_EQ(type, 500);
    server->DsSetAddLibrariesObjectsInListsFlag(0);
    EXPECT_EQ(server->DsIsTypeExisting("libs", type), 1);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(server->DsCheckTypeRecursivity(name), 0);
}

TEST_F(Ruk_DsTypesLibraryTest, ALibraryThatIsGoneTakesAwayTheValuesOfWhatUsesIt) {
    // The file goes before the connection is made, so the server meets a listed library that it
    // cannot read from the start.
    std::filesystem::remove(library_);
    auto server = Connect();
    // P needs the text of LibS through its field f, so without the library it has no value either:
    // the CRC 1 and the text 'stale' from SetUp must end as 0 and an empty text, not stay behind.
    EXPECT_EQ(server->GetCRCOfATypeOrFB(600, 0, 1), 0);
    dao::Recordset rs(server->GetDatabase());
    rs.OpenTable("Definition type", "RefDefType = 600");
    EXPECT_EQ(rs.GetFieldValue("CRC").AsLong(), 0);
    EXPECT_EQ(rs.GetFieldValue("strCRC").AsText(), "");
}

TEST_F(Ruk_DsTypesLibraryTest, ABlockParameterOfALibraryTypeUsesThatTypesText) {
    // The parameters are inserted as q, then p, with the Order values 2 and 1, so the expected
    // text shows that Order decides and not the sequence of the rows.
    ProjectSql(
        "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization) VALUES "
        "(700, 'B', 1, 3, 2, 1), (701, 'C', 1, 3, 2, 1);"
        "INSERT INTO \"Function blocks\" (RefPOUs, IdentifierNb) VALUES (700, 0), (701, 0);"
        "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection, \"Order\", "
        "RefParamInstance, RefLibrary) VALUES "
        "(701, 'c', 600, 1, 1, 1, 0), (700, 'q', 600, 1, 2, 1, 0), (700, 'p', 500, 1, 1, 1, " +
        std::to_string(reference_) + ");");
    auto server = Connect();
    ASSERT_EQ(server->DsUpdateTypesAndFBCRC(1), 1);
    dao::Recordset rs(server->GetDatabase());
    rs.OpenTable("Function blocks", "RefPOUs = 700");
    // Parameters are joined with "+". p is of the library type and adds its stored text L; q is of
    // the project type P and adds P's whole text, which holds L again one level deeper.
    EXPECT_EQ(rs.GetFieldValue("strCRC").AsText(), "B=(p=(L))+(q=(P=(f=(L))))");
    // The last argument chooses what the key means: 2 for a function block, 1 for a type as in the
    // tests above.
    EXPECT_EQ(server->GetCRCOfATypeOrFB(700, 0, 2), LibraryCrc("B=(p=(L))+(q=(P=(f=(L))))"));
    EXPECT_EQ(server->GetCRCOfATypeOrFB(701, 0, 2), LibraryCrc("C=(c=(P=(f=(L))))"));
}
