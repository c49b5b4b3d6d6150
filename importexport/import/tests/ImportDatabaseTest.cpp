/*
 * Runs the import database writer on a test project and reads the resulting rows back with SQL, so
 * the tests check what is stored as well as what the calls return. Each test starts with a
 * connected writer whose target is set, then adds elements in the order they depend on each other:
 * a resource, its groups and POUs, and the variables in them. Rows that the writer does not create
 * itself are put in directly with SQL. The device and binding tests go furthest, following
 * references from parts, channels and links to the variables they end at.
 */
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/server/Ruk_CDataServer.h"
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
    // The order matters: the writer connects before the target is taken from the configuration,
    // and without a target the device look-ups would find an empty list. A failed step ends the
    // test here.
    void SetUp() override {
        db_ = std::make_unique<Jal_CImportDatabase>(project_, 1, nullptr, nullptr, "");
        ASSERT_TRUE(db_->ReadInitFile());
        ASSERT_TRUE(db_->Connect());
        db_->SetTargetFromConfiguration();
    }
    void TearDown() override { db_->Disconnect(); }

    // One value of the project database (-1 when there is no row).
    std::string Value(const std::string& sql) {
        // The query runs on the writer's own open database, so it sees rows just written. Results
        // are text, which is why the tests join several columns with '|' and compare a whole row
        // at once.
        dao::Database* db = db_->Server()->GetDatabase();
        dao::QueryDef def(db);
        def.Create(sql);
        dao::Recordset rs(db);
        rs.OpenQueryDef(def);
        return rs.IsEOF() ? "-1" : rs.GetFieldValue(0).AsText();
    }
    // Goes past the writer, to prepare rows that a test needs but does not examine as the writer's
    // work.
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

    // The group comes before the variable Count, which names it.
    ASSERT_TRUE(db_->AddGroup("Inputs", "in"));
    Jal_CFbParameter in;
    in.m_strName = "IN1";
    in.m_strDirection = "INPUT";
    in.m_lRefDefType = 1;
    in.m_nOrder = 1;
    // The upper bound has a leading blank on purpose; the query below expects it stored as plain
    // 2.
    in.m_Dimensions = {Jal_CDimension("1", " 2", "x")};
    ASSERT_TRUE(db_->AddFunctionBlock("FbA", "ST", "", "", "3", {in}, "7", "help", "FBA", "1", "", "30", "2", "", 0));
    // MAIN is added before CHILD, because CHILD names it as its father and the query below expects
    // MAIN's reference there.
    ASSERT_TRUE(db_->AddProgram("MAIN", "ST", "", "top", "2", "", "20", "", 0));
    ASSERT_TRUE(db_->AddProgram("CHILD", "IL", "", "", "1", "MAIN", "10", "", 0));
    // A function imported without its output parameter gets one from the
    // data server, whose short name is the first four characters of its name.
    ASSERT_TRUE(db_->AddFunction("Scale", "ST", "", "", "5", 4, 0, {}, "0", "", "", "0", "", 0));

    const std::string fbA = std::to_string(db_->FindPou("FbA"));
    // Reads as the name, direction 1 for INPUT, bounds 1 to 2, and order 0 for the first
    // dimension.
    EXPECT_EQ("IN1|1|1|2|0", Value("SELECT p.Name || '|' || p.RefParDirection || '|' || d.Start || '|' || d.[End] || "
                                   "'|' || d.[Order] FROM [Functions and FB Parameters] p JOIN [FFB parameters "
                                   "dimension] d ON d.RefParameter = p.RefParameter WHERE p.RefPOUs = " + fbA));
    EXPECT_EQ("7|FBA|1|30|2", Value("SELECT IdentifierNb || '|' || Keyword || '|' || InitInstance || '|' || [Order] "
                                    "|| '|' || SFCFactor FROM [Function blocks] WHERE RefPOUs = " + fbA));
    EXPECT_EQ(std::to_string(db_->FindPou("MAIN")),
              Value("SELECT RefFather FROM Programs WHERE RefPOUs = " + std::to_string(db_->FindPou("CHILD"))));
    // The language arrives as the text IL and is stored as reference 3.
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
    // A variable is found in any case, but only within its owner: an empty POU name means the
    // globals, so the local P of MAIN is not found that way.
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
    // The structure is stored with data type 5, and the 2 is the last argument of
    // AddStructureType. The field is joined through the type's reference, which shows that X hangs
    // on this type.
    EXPECT_EQ("5|2|X", Value("SELECT t.RefDataType || '|' || t.zOrderOfFieldToDisplay || '|' || f.Name FROM "
                             "[Definition type] t JOIN Fields f ON f.RefDefType = t.RefDefType WHERE t.RefDefType = " +
                             point));
    // TypeFromName answers for types just imported as well as for elementary ones such as STRING.
    EXPECT_EQ(db_->FindType("Vec2"), db_->TypeFromName("Vec2"));
    EXPECT_EQ(6, db_->TypeFromName("STRING"));
}

TEST_F(ImportDatabaseTest, ABlockOfALibraryIsFoundByItsName) {
    // The library is listed in the project while the writer is disconnected; connecting again lets
    // the writer start from the project with the library in it.
    db_->Disconnect();
    const int32_t reference = install_.ListLibraryWithBlock(project_, "Libs/L1", 501, "Motor");
    ASSERT_TRUE(db_->Connect());
    // Block 501 is called "Motor" and is asked for as "MOTOR", so case does not count; a name the
    // library lacks gives 0.
    EXPECT_EQ(db_->FindFunctionBlockInLibrary("MOTOR", reference), 501);
    EXPECT_EQ(db_->FindFunctionBlockInLibrary("Pump", reference), 0);
}

TEST_F(ImportDatabaseTest, DefinedWordsTakeTheRunningOrder) {
    ASSERT_TRUE(db_->AddDefinedWord("MAXV", "100", "limit"));
    ASSERT_TRUE(db_->AddDefinedWord("MINV", "0", ""));
    // The inner query sorts by name, so MAXV comes first with order 0 and MINV, added second,
    // follows with order 1.
    EXPECT_EQ("0,1", Value("SELECT group_concat([Order]) FROM (SELECT [Order] FROM Defines WHERE Name IN "
                           "('MAXV', 'MINV') ORDER BY Name)"));
    const int32_t word = db_->FindDefinedWord("maxv");
    ASSERT_GT(word, 0);
    EXPECT_TRUE(db_->DeleteDefinedWord(word));
    EXPECT_EQ(0, db_->FindDefinedWord("MAXV"));
}

TEST_F(ImportDatabaseTest, ResourceNumbersAndReplacedResources) {
    // With this, the numbers 3, 1 and 7 are in use once both resources are added: 2 is free, 3 is
    // taken, and the highest is 7.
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
    // The writer remembers the deletion and the configuration the resource belonged to, and both
    // can still be asked for after its row is gone.
    EXPECT_TRUE(db_->WasResourceDeleted());
    EXPECT_EQ("Config1", db_->GetDeletedResourceConfiguration());
    EXPECT_EQ(0, db_->FindResource("R1"));
}

TEST_F(ImportDatabaseTest, ACompilerParameterIsSetForTheImportedResourceOnly) {
    Sql("INSERT INTO ResPara (RefPara, Name, RefTarget) VALUES (501, 'CompilerNbPass', 1)");
    // Resource 1 gets a row of the same parameter as a control: setting the value for Res2 has to
    // leave this one at FALSE.
    Sql("INSERT INTO [Instance of ResPara] (RefResource, RefPara, Value) VALUES (1, 501, 'FALSE')");
    ASSERT_TRUE(db_->AddResource("Res2", "2", "", "", "", 0));
    const std::string res = std::to_string(db_->GetResourceRef());
    Sql("INSERT INTO [Instance of ResPara] (RefResource, RefPara, Value) VALUES (" + res + ", 501, 'FALSE')");
    EXPECT_TRUE(db_->SetResourceParameter("TRUE", "CompilerNbPass"));
    EXPECT_EQ("TRUE", Value("SELECT Value FROM [Instance of ResPara] WHERE RefPara = 501 AND RefResource = " + res));
    EXPECT_EQ("FALSE", Value("SELECT Value FROM [Instance of ResPara] WHERE RefPara = 501 AND RefResource = 1"));
    // A name that is not defined as a parameter is reported as a failure.
    EXPECT_FALSE(db_->SetResourceParameter("1", "NoSuchParameter"));

    ASSERT_TRUE(db_->SetResourceCode({"TIC code", "no such code"}));
    EXPECT_EQ("0,1", Value("SELECT group_concat(RefTypeCode) FROM (SELECT RefTypeCode FROM [Code for resource] "
                           "WHERE RefResource = " + res + " ORDER BY RefTypeCode)"));

    // A resource without a row of the parameter gets one.
    ASSERT_TRUE(db_->AddResource("Res3", "3", "", "", "", 0));
    const std::string third = std::to_string(db_->GetResourceRef());
    // AddResource has made Res3 the current resource, so the value goes to it and not to Res2.
    EXPECT_TRUE(db_->SetResourceParameter("TRUE", "CompilerNbPass"));
    EXPECT_EQ(
        "TRUE",
        Value("SELECT Value FROM [Instance of ResPara] WHERE RefPara = 501 AND RefResource = " +
              third));
}

TEST_F(ImportDatabaseTest, CopiesOfTheOpenDatabase) {
    ASSERT_TRUE(db_->AddDefinedWord("MAXV", "100", ""));
    const std::string folder = env_.Path("work");
    fs::create_directories(folder);
    // The copy is made while the database is open and has to contain the word added just before.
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

    // An older backup is in place, so the test also shows that it gets replaced. The temporary
    // stream closes at the end of the statement, before the backup is made.
    std::ofstream(project_ + "/PrjLibrary.bak") << "an older backup";
    ASSERT_TRUE(db_->BackupDatabase());
    std::ifstream bak(project_ + "/PrjLibrary.bak", std::ios::binary);
    // An SQLite database begins with this text of 15 characters followed by a zero byte, so the
    // head is enough to tell a database from the old text.
    std::string head(15, '\0');
    bak.read(head.data(), 15);
    EXPECT_EQ("SQLite format 3", head);
}

TEST_F(ImportDatabaseTest, AComplexDeviceIsAddressedThroughThePartsOrders) {
    // A board of the target made of a digital input card (order 0) and an
    // analog input card (order 1) that has an OEM parameter.
    const auto device = [&](const std::string& name, int32_t type, int32_t minimum, int32_t maximum, int simple,
                            const std::vector<std::string>* parts) {
        Ruk_CTIODevice row;
        row.m_Name = name;
        row.m_RefDefType = type;
        row.m_NbMinChannel = minimum;
        row.m_NbMaxChannel = maximum;
        row.m_IsSimple = simple;
        row.m_RefTarget = 1;
        row.m_DriverName = "drv";
        row.m_PackageName = "pkg";
        EXPECT_EQ(1, db_->Server()->DsUpdateAnIODevice(1, 1, row, parts));
        return row.m_RefDevice;
    };
    // The digital card takes 1 to 8 channels, the analog one exactly 2. Both have to exist before
    // the board, which names them as its parts.
    const int32_t digital = device("DI8", 1, 1, 8, 1, nullptr);
    const int32_t analog = device("AI2", 4, 2, 2, 1, nullptr);
    const std::vector<std::string> parts{"DI8", "AI2"};
    device("Board", 1, 0, 0, 0, &parts);
    // The parameter belongs to the analog card alone, which lets the cases below tell the two
    // parts and the board apart.
    Sql("INSERT INTO [OEM parameter] (Name, RefDevice, [Default], RefFormat) VALUES ('Range', " +
        std::to_string(analog) + ", '10', 3)");

    ASSERT_TRUE(db_->AddResource("Res2", "2", "", "", "", 0));
    for (const char* name : {"Start", "Level", "Spare"})
        ASSERT_TRUE(db_->AddVariable(name, 1, "", "READ", "INPUT", "", "", "0", "", "", "", 1, "", "0", "1", 0, "0",
                                     "0", "0", {}));
    // AI3 is unknown, so its count of 5 stays as it is. "ai2" matches AI2 without regard to case,
    // and its range of 2 to 2 turns 5 into 2.
    EXPECT_EQ(5, db_->ClampChannelCount("pkg", "drv", "AI3", 5));
    EXPECT_EQ(2, db_->ClampChannelCount("pkg", "drv", "ai2", 5));
    bool simple = false;
    EXPECT_EQ(0, db_->FindDevice("pkg", "DRV", "AI2", simple));  // the driver is compared exactly
    // `simple` began as false, so this shows that an unknown device sets it to true.
    EXPECT_TRUE(simple);
    ASSERT_TRUE(db_->AddDeviceInstance("pkg", "drv", "board", 1, 0, 0));
    EXPECT_TRUE(db_->IsDeviceIndexUsed("1"));
    EXPECT_FALSE(db_->IsDeviceIndexUsed("2"));

    // The last argument is the sub index and the number before the three gains and offsets is the
    // channel: Start goes to channel 0 of the digital card, Level to channel 1 of the analog one.
    EXPECT_TRUE(db_->AddWiring("Start", "", 1, 1, 0, "", 0, 1.0f, 0.0f, 0.0f, 0));
    EXPECT_TRUE(db_->AddWiring("Level", "", 4, 5, 6, "", 1, 0.5f, 1.0f, 0.0f, 1));
    EXPECT_TRUE(db_->AddWiring("Spare", "", 1, 1, 0, "", 0, 1.0f, 0.0f, 0.0f, 2));  // no part of order 2
    // The text stops inside the parenthesis; each query adds the order and the closing one, as in
    // "0)" for the digital part and "1)" for the analog part.
    const std::string part = "(SELECT L.RefSpleInstance FROM ComplexInstanceList L WHERE L.RefCpxInstance = " +
                             std::to_string(db_->GetDeviceInstanceRef()) + " AND L.[Order] = ";
    EXPECT_EQ("Start|0|" + std::to_string(digital),
              Value("SELECT S.Name || '|' || I.[Order] || '|' || I.RefDevice FROM [I/O Symbols] I JOIN Symbols S ON "
                    "S.RefSymbols = I.RefSymbols WHERE I.RefInstance = " + part + "0) AND S.RefVarInstance = 1"));
    // Besides the gains and the offset, this checks that the row carries the analog card as its
    // device, not the board.
    EXPECT_EQ("Level|1|4|5|6|" + std::to_string(analog),
              Value("SELECT S.Name || '|' || I.[Order] || '|' || I.Gaina || '|' || I.Gainb || '|' || I.Offset || '|' "
                    "|| I.RefDevice FROM [I/O Symbols] I JOIN Symbols S ON S.RefSymbols = I.RefSymbols WHERE "
                    "I.RefInstance = " + part + "1) AND S.RefVarInstance = 1"));
    // AddWiring returned true for Spare, yet no channel carries it.
    EXPECT_EQ("-1", Value("SELECT RefSymbols FROM [I/O Symbols] WHERE RefSymbols = (SELECT RefSymbols FROM Symbols "
                          "WHERE Name = 'Spare')"));

    // `addressed` is expected from IsSubIndexAddressed, `result` from CheckOemParameter, and the
    // last two from its output arguments.
    struct Case {
        const char* value;
        int32_t subIndex;
        bool addressed, result, exists, fits;
    };
    // Sub index 1 reaches the parameter: "500" fits its format, while "fast" does not but still
    // returns true because the parameter exists. No part has order 2, and -1 addresses the board
    // itself, which has no parameter of its own.
    const Case cases[] = {
        {"500", 1, true, true, true, true},   {"fast", 1, true, true, true, false},
        {"500", 0, true, false, false, false},  // the digital card has no such parameter
        {"500", 2, false, false, false, false}, {"500", -1, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " at " + std::to_string(c.subIndex));
        // Both start as the opposite of what is expected, so an output that the call leaves unset
        // fails the test.
        bool exists = !c.exists, fits = !c.fits;
        EXPECT_EQ(c.addressed, db_->IsSubIndexAddressed(c.subIndex));
        EXPECT_EQ(c.result, db_->CheckOemParameter("Range", c.value, c.subIndex, exists, fits));
        EXPECT_EQ(c.exists, exists);
        EXPECT_EQ(c.fits, fits);
    }
    EXPECT_TRUE(db_->AddOemParameter("Range", "250", 1));
    // The value must be stored at the instance of the analog part, hence the same sub-select as
    // for the wiring.
    EXPECT_EQ("250", Value("SELECT I.Value FROM [Instance of Oem parameters] I JOIN [OEM parameter] P ON "
                           "P.RefOemParameter = I.RefOemParameter WHERE P.Name = 'Range' AND I.RefInstance = " +
                           part + "1)"));
}

TEST_F(ImportDatabaseTest, TheBindingsOfAReplacedResourceGoToTheNewOneAndItsVariables) {
    // Resource 1 exchanges with resource 2 and with itself; "Gone" is not
    // made again, and a global and a local variable share the name "V".
    Sql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Other', 2)");
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES (900, 'MAIN', 1, 1, 2)");
    Sql("INSERT INTO Programs (RefPOUs, [Order], RefFather) VALUES (900, 1, 0)");
    // Symbols 501 to 505 are globals of resource 1 and 506 is the local V of its program 900; 601
    // and 602 belong to resource 2, which stays.
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType) VALUES "
        "(501, 'Out1', 1, 1, 1, 1), (502, 'In1', 1, 1, 1, 1), (503, 'Gone', 1, 1, 1, 1), (504, 'Err', 1, 1, 1, 1), "
        "(505, 'V', 1, 1, 1, 1), (506, 'V', 1, 900, 2, 1), (601, 'In2', 1, 2, 1, 1), (602, 'Out2', 1, 2, 1, 1)");
    Sql("INSERT INTO [Resource links] (RefResourceLink, RefStartResource, RefDesResource, RefNet) VALUES "
        "(11, 1, 2, 1), (12, 2, 1, 1), (13, 1, 1, 1)");
    // Item 21 leaves resource 1 and item 22 enters it. Items 23 and 24 use "Gone", the latter at
    // both ends, and item 25 uses the local V, which must not be mixed up with the global one.
    Sql("INSERT INTO [Exchange data] (RefDataLink, RefSymbolSrc, RefSymbolDest, RefNet, RefResourceLink) VALUES "
        "(21, 501, 601, 1, 11), (22, 602, 502, 1, 12), (23, 503, 601, 1, 11), (24, 503, 503, 1, 13), "
        "(25, 506, 601, 1, 11)");
    Sql("INSERT INTO [Binding error symbols] (RefSymbols, RefResource, RefNet, RefProdResource) VALUES (504, 1, 1, 2)");

    // The bindings are saved while the old resource still exists, and restored only after the new
    // one has its variables, since they are attached again by name.
    ASSERT_TRUE(db_->SaveBindings(1));
    ASSERT_TRUE(db_->DeleteResource(1));
    ASSERT_TRUE(db_->AddResource("Resource1", "1", "", "", "", 0));
    ASSERT_TRUE(db_->AddProgram("MAIN", "ST", "", "", "1", "", "1", "", 0));
    const auto add = [&](const char* name, const char* pou) {
        EXPECT_TRUE(db_->AddVariable(name, 1, "", "FREE", "INTERNAL", pou, "", "0", "", "", "", 1, "", "0", "1", 0,
                                     "0", "0", "0", {}));
        // By query: the writer's look-up of globals is read once.
        const std::string owner = *pou ? std::to_string(db_->FindPou(pou)) : std::to_string(db_->GetResourceRef());
        return Value("SELECT RefSymbols FROM Symbols WHERE Name = '" + std::string(name) + "' AND RefResourcePOU = " +
                     owner);
    };
    // "Gone" is left out on purpose. Both variables named V are made again, so the name alone
    // cannot decide between them.
    const std::string out1 = add("Out1", ""), in1 = add("In1", ""), err = add("Err", ""), global = add("V", ""),
                      local = add("V", "MAIN");
    ASSERT_NE(global, local);
    int32_t lost = -1;
    ASSERT_TRUE(db_->RestoreBindings(lost));
    EXPECT_EQ(3, lost);  // "Gone" once in item 23, twice in item 24

    // The links keep their references; just the ends that were resource 1 change to the new
    // resource, both of them in link 13.
    const std::string res = std::to_string(db_->GetResourceRef());
    EXPECT_EQ("11:" + res + ">2,12:2>" + res + ",13:" + res + ">" + res,
              Value("SELECT group_concat(l, ',') FROM (SELECT RefResourceLink || ':' || RefStartResource || '>' || "
                    "RefDesResource AS l FROM [Resource links] ORDER BY RefResourceLink)"));
    // Items 23 and 24 are gone, the ends in resource 2 keep 601 and 602, and item 25 points to the
    // new local V.
    EXPECT_EQ("21:" + out1 + ">601,22:602>" + in1 + ",25:" + local + ">601",
              Value("SELECT group_concat(l, ',') FROM (SELECT RefDataLink || ':' || RefSymbolSrc || '>' || "
                    "RefSymbolDest AS l FROM [Exchange data] ORDER BY RefDataLink)"));
    // The error symbol moves to the new variable and resource, while the producing resource 2
    // stays.
    EXPECT_EQ(err + "|" + res + "|2", Value("SELECT group_concat(RefSymbols || '|' || RefResource || '|' || "
                                            "RefProdResource) FROM [Binding error symbols]"));
}

TEST_F(ImportDatabaseTest, WithoutLinksOrWithoutSavingNothingIsRestored) {
    int32_t lost = -1;
    // `lost` starts at -1, so the 0 below shows that it is written even when there is nothing to
    // restore.
    EXPECT_TRUE(db_->RestoreBindings(lost));  // nothing was saved
    EXPECT_EQ(0, lost);
    // Here the bindings are saved, but the test project has no links for resource 1, so restoring
    // succeeds with none lost.
    ASSERT_TRUE(db_->SaveBindings(1));
    ASSERT_TRUE(db_->DeleteResource(1));
    ASSERT_TRUE(db_->AddResource("Resource1", "1", "", "", "", 0));
    lost = -1;
    EXPECT_TRUE(db_->RestoreBindings(lost));
    EXPECT_EQ(0, lost);
}

}  // namespace import_database_test
