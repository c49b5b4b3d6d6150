#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "importexport/import/Jal_CImportDatabase.h"
#include "platform/dao/Dao.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace import_database_test {

namespace fs = std::filesystem;

class ImportDatabaseTest : public ruk_test::ServerProjectTest {
protected:
    void SetUp() override {
        db_ = std::make_unique<Jal_CImportDatabase>(project_, 1, nullptr, nullptr, "");
        ASSERT_TRUE(db_->ReadInitFile());
        ASSERT_TRUE(db_->Connect());
        db_->SetTargetFromConfiguration();
    }
    void TearDown() override { db_->Disconnect(); }

    // One value of the project database (-1 when there is no row).
    std::string Value(const std::string& sql) {
        dao::Database* db = db_->Server()->GetDatabase();
        dao::QueryDef def(db);
        def.Create(sql);
        dao::Recordset rs(db);
        rs.OpenQueryDef(def);
        return rs.IsEOF() ? "-1" : rs.GetFieldValue(0).AsText();
    }
    void Sql(const std::string& sql) { db_->Server()->GetDatabase()->Execute(sql); }

    std::unique_ptr<Jal_CImportDatabase> db_;
};

TEST_F(ImportDatabaseTest, AResourceWithItsPousVariablesAndTypes) {
    ASSERT_TRUE(db_->AddResource("Res2", "5", "one line", "a comment", "pw", 1));
    const int32_t res = db_->GetResourceRef();
    ASSERT_GT(res, 0);
    EXPECT_EQ("Res2", db_->GetResourceName());
    EXPECT_EQ("5|1|one line|a comment", Value("SELECT ResourceNb || '|' || ReadOnly || '|' || SingleTextLine || '|' || "
                                              "Comment FROM Resources WHERE RefResource = " + std::to_string(res)));

    ASSERT_TRUE(db_->AddGroup("Inputs", "in"));
    Jal_CFbParameter in;
    in.m_strName = "IN1";
    in.m_strDirection = "INPUT";
    in.m_lRefDefType = 1;
    in.m_nOrder = 1;
    in.m_Dimensions = {Jal_CDimension("1", " 2", "x")};
    ASSERT_TRUE(db_->AddFunctionBlock("FbA", "ST", "", "", "3", {in}, "7", "help", "FBA", "1", "", "30", "2", "", 0));
    ASSERT_TRUE(db_->AddProgram("MAIN", "ST", "", "top", "2", "", "20", "", 0));
    ASSERT_TRUE(db_->AddProgram("CHILD", "IL", "", "", "1", "MAIN", "10", "", 0));
    // A function imported without its output parameter gets one from the
    // data server, whose short name is the first four characters of its name.
    ASSERT_TRUE(db_->AddFunction("Scale", "ST", "", "", "5", 4, 0, {}, "0", "", "", "0", "", 0));

    const std::string fbA = std::to_string(db_->FindPou("FbA"));
    EXPECT_EQ("IN1|1|1|2|0", Value("SELECT p.Name || '|' || p.RefParDirection || '|' || d.Start || '|' || d.[End] || "
                                   "'|' || d.[Order] FROM [Functions and FB Parameters] p JOIN [FFB parameters "
                                   "dimension] d ON d.RefParameter = p.RefParameter WHERE p.RefPOUs = " + fbA));
    EXPECT_EQ("7|FBA|1|30|2", Value("SELECT IdentifierNb || '|' || Keyword || '|' || InitInstance || '|' || [Order] "
                                    "|| '|' || SFCFactor FROM [Function blocks] WHERE RefPOUs = " + fbA));
    EXPECT_EQ(std::to_string(db_->FindPou("MAIN")),
              Value("SELECT RefFather FROM Programs WHERE RefPOUs = " + std::to_string(db_->FindPou("CHILD"))));
    EXPECT_EQ("3", Value("SELECT RefLanguage FROM POUs WHERE Name = 'CHILD'"));
    EXPECT_EQ("Scal|3", Value("SELECT ShortName || '|' || RefParDirection FROM [Functions and FB Parameters] WHERE "
                              "RefPOUs = " + std::to_string(db_->FindPou("Scale"))));

    ASSERT_TRUE(db_->AddVariable("Count", 3, "0", "FREE", "INTERNAL", "", "CNT", "0", "Inputs", "", "", 1, "c", "TRUE",
                                 "1", 0, "0", "11", "-7", {}));
    ASSERT_TRUE(db_->AddVariable("P", 1, "", "READ", "INPUT", "MAIN", "", "0", "", "", "", 1, "", "0", "1", 0, "0", "0",
                                 "0", {Jal_CDimension(0, 9, 1)}));
    // A global variable belongs to the resource; a local one to its POU.
    EXPECT_EQ(std::to_string(res) + "|1|" + std::to_string(db_->FindGroup("inputs")) + "|1|-7|11",
              Value("SELECT RefResourcePOU || '|' || RefScope || '|' || RefGroup || '|' || IsRetain || '|' || "
                    "CRCInitValueType || '|' || CRCInitValueDim FROM Symbols WHERE Name = 'Count'"));
    EXPECT_EQ(std::to_string(db_->FindPou("MAIN")) + "|2|1",
              Value("SELECT RefResourcePOU || '|' || RefScope || '|' || HasDimension FROM Symbols WHERE Name = 'P'"));
    EXPECT_EQ(db_->FindVariable("count", ""), std::stoi(Value("SELECT RefSymbols FROM Symbols WHERE Name = 'Count'")));
    EXPECT_GT(db_->FindVariable("P", "MAIN"), 0);
    EXPECT_EQ(0, db_->FindVariable("P", ""));

    ASSERT_TRUE(db_->AddArrayType("Vec2", 4, "2", "", "0", 0, {Jal_CDimension(0, 1, 1)}, 0));
    Jal_CStructField x;
    x.m_strName = "X";
    x.m_lRefDefType = 4;
    x.m_nOrder = 1;
    ASSERT_TRUE(db_->AddStructureType("Point", "a point", {x}, 0, "2"));
    const std::string point = std::to_string(db_->FindType("Point"));
    EXPECT_EQ("5|2|X", Value("SELECT t.RefDataType || '|' || t.zOrderOfFieldToDisplay || '|' || f.Name FROM "
                             "[Definition type] t JOIN Fields f ON f.RefDefType = t.RefDefType WHERE t.RefDefType = " +
                             point));
    EXPECT_EQ(db_->FindType("Vec2"), db_->TypeFromName("Vec2"));
    EXPECT_EQ(6, db_->TypeFromName("STRING"));
}

TEST_F(ImportDatabaseTest, DefinedWordsTakeTheRunningOrder) {
    ASSERT_TRUE(db_->AddDefinedWord("MAXV", "100", "limit"));
    ASSERT_TRUE(db_->AddDefinedWord("MINV", "0", ""));
    EXPECT_EQ("0,1", Value("SELECT group_concat([Order]) FROM (SELECT [Order] FROM Defines WHERE Name IN "
                           "('MAXV', 'MINV') ORDER BY Name)"));
    const int32_t word = db_->FindDefinedWord("maxv");
    ASSERT_GT(word, 0);
    EXPECT_TRUE(db_->DeleteDefinedWord(word));
    EXPECT_EQ(0, db_->FindDefinedWord("MAXV"));
}

TEST_F(ImportDatabaseTest, ResourceNumbersAndReplacedResources) {
    Sql("UPDATE Resources SET ResourceNb = 3 WHERE RefResource = 1");
    ASSERT_TRUE(db_->AddResource("R1", "1", "", "", "", 0));
    ASSERT_TRUE(db_->AddResource("R7", "7", "", "", "", 0));
    int32_t highest = 0;
    EXPECT_TRUE(db_->IsResourceNumberFree(2, highest));
    EXPECT_EQ(7, highest);
    EXPECT_FALSE(db_->IsResourceNumberFree(3, highest));

    const int32_t r1 = db_->FindResource("r1");
    ASSERT_GT(r1, 0);
    EXPECT_TRUE(db_->DeleteResource(r1));
    EXPECT_TRUE(db_->WasResourceDeleted());
    EXPECT_EQ("Config1", db_->GetDeletedResourceConfiguration());
    EXPECT_EQ(0, db_->FindResource("R1"));
}

TEST_F(ImportDatabaseTest, ACompilerParameterIsSetForTheImportedResourceOnly) {
    Sql("INSERT INTO ResPara (RefPara, Name, RefTarget) VALUES (501, 'CompilerNbPass', 1)");
    Sql("INSERT INTO [Instance of ResPara] (RefResource, RefPara, Value) VALUES (1, 501, 'FALSE')");
    ASSERT_TRUE(db_->AddResource("Res2", "2", "", "", "", 0));
    const std::string res = std::to_string(db_->GetResourceRef());
    Sql("INSERT INTO [Instance of ResPara] (RefResource, RefPara, Value) VALUES (" + res + ", 501, 'FALSE')");
    EXPECT_TRUE(db_->SetResourceParameter("TRUE", "CompilerNbPass"));
    EXPECT_EQ("TRUE", Value("SELECT Value FROM [Instance of ResPara] WHERE RefPara = 501 AND RefResource = " + res));
    EXPECT_EQ("FALSE", Value("SELECT Value FROM [Instance of ResPara] WHERE RefPara = 501 AND RefResource = 1"));
    EXPECT_FALSE(db_->SetResourceParameter("1", "NoSuchParameter"));

    ASSERT_TRUE(db_->SetResourceCode({"TIC code", "no such code"}));
    EXPECT_EQ("0,1", Value("SELECT group_concat(RefTypeCode) FROM (SELECT RefTypeCode FROM [Code for resource] "
                           "WHERE RefResource = " + res + " ORDER BY RefTypeCode)"));
}

TEST_F(ImportDatabaseTest, CopiesOfTheOpenDatabase) {
    ASSERT_TRUE(db_->AddDefinedWord("MAXV", "100", ""));
    const std::string folder = env_.Path("work");
    fs::create_directories(folder);
    ASSERT_TRUE(db_->CopyDatabaseTo(folder));
    // The copy is a database holding what the open one holds.
    dao::Database copy;
    copy.Open(folder + "/PrjLibrary.mdb");
    dao::QueryDef def(&copy);
    def.Create("SELECT Define FROM Defines WHERE Name = 'MAXV'");
    dao::Recordset rs(&copy);
    rs.OpenQueryDef(def);
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ("100", rs.GetFieldValue(0).AsText());

    std::ofstream(project_ + "/PrjLibrary.bak") << "an older backup";
    ASSERT_TRUE(db_->BackupDatabase());
    std::ifstream bak(project_ + "/PrjLibrary.bak", std::ios::binary);
    std::string head(15, '\0');
    bak.read(head.data(), 15);
    EXPECT_EQ("SQLite format 3", head);
}

}  // namespace import_database_test
