// Producer projects of external bindings: the stored path resolved beside
// the current project without regard to case, one opened project per path
// whatever its case, the refusals of a missing project (3367) and of another
// database version (3369), the look-ups of an opened project, and the type
// check between a producing variable there and a consuming one here.
#include <filesystem>

#include "bindings/Zor/Zor_CExternalProject.h"
#include "bindings/Zor/Zor_CTypeChecker.h"
#include "bindings/Zor/Zor_Strings.h"
#include "bindings/tests/FumTestProject.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "shared/settings/LanguageTexts.h"

namespace zor_external_project_test {

using namespace fumtest;

class ExternalProjectTest : public FumTest {
protected:
    void SetUp() override {
        FumTest::SetUp();
        Ruk_CObList projects;
        server_->DsGetProjects(projects);
        version_ = projects.OfType<Ruk_CTProject>().at(0)->m_DBVersion;
        ProducerSql(
            "INSERT INTO ExportedBindingGroups (GroupComment, GroupID, RefResource, RefNet) VALUES "
            "('counts', 7, 1, 1)");
        ProducerSql(
            "INSERT INTO ExportedBindingVars (RefExportedBindingGroup, RefSymbol) VALUES (1, " +
            N(kCount) + ")");
    }
    void ProducerSql(const std::string& sql) const {
        ruk_test::ServerTestInstall::Execute(producer_ + "/PrjLibrary.mdb", sql);
    }
    // A variable of the producer's Res1 with key `key`.
    void ProducerVariable(int32_t key, const std::string& name, int32_t type,
                          int32_t stringSize = 0) const {
        ProducerSql(
            "INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, "
            "RefDefType, "
            "RefAttribute, RefDirection, StringSize, [Order]) VALUES (" +
            N(key) + ", '" + name + "', 1, 1, 1, " + N(type) + ", 3, 3, " + N(stringSize) + ", 9)");
    }
    void ProducerDimension(int32_t key, int32_t start, int32_t end, int32_t order) const {
        ProducerSql("INSERT INTO Dimension (RefSymbols, Start, [End], [Order]) VALUES (" + N(key) +
                    ", " + N(start) + ", " + N(end) + ", " + N(order) + ")");
        ProducerSql("UPDATE Symbols SET HasDimension = 1 WHERE RefSymbols = " + N(key));
    }
    static Ruk_SymbolMembers Row(int32_t symbol, int32_t type, int32_t stringSize = 0,
                                 int hasDimension = 0) {
        Ruk_SymbolMembers row;
        row.m_RefSymbols = symbol;
        row.m_RefDefType = type;
        row.m_StringSize = stringSize;
        row.m_HasDimension = hasDimension;
        return row;
    }

    std::string producer_ = install_.MakeProject("Projects/Producer", "../Sample");
    std::string version_;
    Zor_CExternalProjectResolver resolver_{project_};
};

// "..\NAME" names the project folder beside the current one, in any case;
// both spellings share one opened project, whose look-ups answer from the
// lists it read.
TEST_F(ExternalProjectTest, RelativePathsOpenOneProjectPerFolder) {
    Zor_ExternalProjectCache cache;
    int flag = -1;
    std::string text = "x";
    Zor_CExternalProject* first =
        resolver_.OpenProject("..\\PRODUCER", &cache, &flag, &text, version_);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(resolver_.OpenProject("..\\producer", &cache, version_), first);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(std::filesystem::path(first->GetPath()), std::filesystem::path(producer_));
    EXPECT_FALSE(first->IsConnected());  // the lists are read, the database closed again

    EXPECT_EQ(first->GetResourceKey(2), kRes2);
    EXPECT_EQ(first->GetResourceKey(99), -1);
    EXPECT_EQ(first->GetResourceNumber(kRes1), 1);
    ASSERT_NE(first->FindExportedGroup(7, kRes1), nullptr);
    EXPECT_EQ(first->FindExportedGroup(7, kRes1)->m_GroupComment, "counts");
    EXPECT_EQ(first->FindExportedGroup(7, kRes2), nullptr);
    EXPECT_EQ(first->GetSymbolName(kCount), "Count");
    EXPECT_NE(first->GetTypeCrc("dint"), -1);
    EXPECT_EQ(first->GetTypeCrc("NoSuchType"), -1);
    EXPECT_EQ(first->GetTypeName(kDINT, 0), "DINT");

    // A full path is the folder itself.
    Zor_ExternalProjectCache other;
    EXPECT_NE(resolver_.OpenProject(producer_, &other, version_), nullptr);
}

// A folder without a project database gives 3367 with the folder in upper
// case; a database of another version 3369, and a later call opens it again
// from scratch. Neither enters the cache.
TEST_F(ExternalProjectTest, MissingProjectsAndOtherVersionsAreRefused) {
    Zor_ExternalProjectCache cache;
    int flag = 0;
    std::string text;
    EXPECT_EQ(resolver_.OpenProject("..\\Nowhere", &cache, &flag, &text, version_), nullptr);
    EXPECT_EQ(flag, 1);
    const std::string nowhere = resolver_.ProducerFolder("..\\Nowhere");
    std::string upper = nowhere;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(text, LanguageTexts::Fill(Zor_Text(ZOR_STR_EXTERNAL_NOT_FOUND), {upper}) + "\n");
    EXPECT_TRUE(cache.empty());

    ProducerSql("UPDATE Project SET DBVersion = '0.1'");
    EXPECT_EQ(resolver_.OpenProject("..\\Producer", &cache, &flag, &text, version_), nullptr);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(text, LanguageTexts::Fill(Zor_Text(ZOR_STR_PRODUCER_NOT_VALID), {producer_}));
    EXPECT_TRUE(cache.empty());
    ProducerSql("UPDATE Project SET DBVersion = '" + version_ + "'");
    EXPECT_NE(resolver_.OpenProject("..\\Producer", &cache, &flag, &text, version_), nullptr);
    EXPECT_EQ(flag, 0);
}

// A producing variable there against a consuming one here: the messages of
// each kind of mismatch, bounds compared and not only sizes.
TEST_F(ExternalProjectTest, TypeCheckAgainstTheProducer) {
    ProducerVariable(901, "P_Dint", kDINT);
    ProducerVariable(902, "P_Str80", kSTRING, 80);
    ProducerVariable(903, "P_Arr1to10", kDINT);
    ProducerDimension(903, 1, 10, 1);
    ProducerVariable(904, "P_DintSized", kDINT, 4);
    const int32_t dint = AddVariable(kRes2, kGlobal, "C_Dint", kDINT);
    const int32_t sint = AddVariable(kRes2, kGlobal, "C_Sint", kSINT);
    const int32_t str40 = AddVariable(kRes2, kGlobal, "C_Str40", kSTRING, 3, 40);
    const int32_t str80 = AddVariable(kRes2, kGlobal, "C_Str80", kSTRING, 3, 80);
    const int32_t arr0to9 = AddVariable(kRes2, kGlobal, "C_Arr0to9", kDINT);
    AddDimension(arr0to9, 0, 9);
    const int32_t arr1to10 = AddVariable(kRes2, kGlobal, "C_Arr1to10", kDINT);
    AddDimension(arr1to10, 1, 10);

    Zor_ExternalProjectCache cache;
    Zor_CExternalProject* producer = resolver_.OpenProject("..\\Producer", &cache, version_);
    ASSERT_NE(producer, nullptr);
    Zor_CTypeChecker checker(server_.get(), producer);
    ASSERT_TRUE(checker.IsUsable());
    struct Case {
        int32_t producer;
        Ruk_SymbolMembers consumer;
        int message;  // 0: compatible
    };
    const std::vector<Case> cases = {
        {901, Row(dint, kDINT), 0},
        {901, Row(sint, kSINT), ZOR_STR_INCOMPATIBLE_TYPES},
        {902, Row(str40, kSTRING, 40), ZOR_STR_STRING_LENGTH},
        {902, Row(str80, kSTRING, 80), 0},
        {903, Row(arr0to9, kDINT, 0, 1), ZOR_STR_DIMENSION},
        {903, Row(arr1to10, kDINT, 0, 1), 0},
        {903, Row(dint, kDINT), ZOR_STR_DIMENSION},
        {904, Row(dint, kDINT), 0},  // a length only counts for STRING
    };
    for (const Case& c : cases) {
        const Ruk_CTSymbols* row = producer->FindSymbol(c.producer);
        ASSERT_NE(row, nullptr) << c.producer;
        std::string message = "x";
        EXPECT_EQ(checker.CheckCompatibility(*row, c.consumer, message), c.message == 0)
            << c.producer << " -> " << c.consumer.m_RefSymbols;
        EXPECT_EQ(message, c.message ? Zor_Text(c.message) : std::string()) << c.producer;
    }

    // Equal names of types that differ (their CRCs) do not fit.
    ProducerSql("UPDATE \"Definition type\" SET CRC = CRC + 1 WHERE RefDefType = " + N(kDINT));
    Zor_ExternalProjectCache again;
    Zor_CExternalProject* changed = resolver_.OpenProject("..\\Producer", &again, version_);
    ASSERT_NE(changed, nullptr);
    Zor_CTypeChecker other(server_.get(), changed);
    std::string message;
    EXPECT_FALSE(other.CheckCompatibility(*changed->FindSymbol(901), Row(dint, kDINT), message));
    EXPECT_EQ(message, Zor_Text(ZOR_STR_INCOMPATIBLE_TYPES));

    Zor_CTypeChecker none(server_.get(), nullptr);
    EXPECT_FALSE(none.IsUsable());
    EXPECT_FALSE(none.CheckCompatibility(*producer->FindSymbol(901), Row(dint, kDINT), message));
}

}  // namespace zor_external_project_test
