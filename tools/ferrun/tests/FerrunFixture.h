/*
 * Builds a fresh project database on disk before each test and leaves its path in dbPath_, through
 * which the export, import and window tests open it. SetUp prepares the folder and calls
 * CreateProject, which runs the table scripts and then Seed; SeedAdvanced is not part of that and
 * is called by the tests that need its rows. The connections used for building are closed before a
 * test starts, so that the code under test opens the file itself.
 */
#pragma once
// A small project database for the exchange tool's tests: one
// configuration with two resources, a program, the look-up rows, a few
// variables and a defined word, and in the advanced part an alarm tag, a
// trend and an I/O point of the Sarnel tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "database/schema/Ruk_Schema.h"
#include "platform/dao/Dao.h"
#include "platform/testsupport/TestEnv.h"

namespace ferrun::testing {

// Binary mode keeps CR LF pairs as they are in the file, which the byte-for-byte comparisons rely
// on. A file that cannot be opened reads as an empty text, not as an error.
inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ProjectFixture : public ::testing::Test {
protected:
    // A derived fixture that overrides this must call it, as FerrunForms does once its
    // QApplication exists; until then folder_ and dbPath_ are empty.
    void SetUp() override {
        Ruk_InstallSchema();
        folder_ = env_.Path("prj");
        std::filesystem::create_directories(folder_);
        dbPath_ = folder_ + "/PrjLibrary.mdb";
        CreateProject();
    }
    // Runs while env_ still exists, as the members are destroyed only after TearDown.
    void TearDown() override { dao::Database::CloseKeptConnections(); }

    // The project made afresh (files left beside it stay).
    void CreateProject() {
        // Also called in the middle of a test to start over, so connections to the old file are
        // closed before it is removed. On the first call there is no file, and remove then just
        // returns false.
        dao::Database::CloseKeptConnections();
        std::filesystem::remove(dbPath_);
        dao::Database db;
        db.Create(dbPath_);
        {
            // The tables are committed as one transaction, which ends with this block, before Seed
            // adds its rows.
            dao::Transaction t(db);
            for (const auto& script : dao::BuiltinTableScripts()) db.Execute(script.sql);
            t.Commit();
        }
        Seed(db);
        db.Close();
        dao::Database::CloseKeptConnections();
    }

    // Expected results depend on these rows: five variables and one defined word make the 6
    // records of a basic export. R1 counts four variables, since Count belongs to its program
    // Main, and R2 one. The look-up rows come first because AddVariable is given their numbers,
    // such as type 2 for DINT.
    static void Seed(dao::Database& db) {
        db.Execute(
            "INSERT INTO \"Attributes\" VALUES (1, 'Read'), (2, 'Write'), (3, 'Free');"
            "INSERT INTO \"Direction\" VALUES (1, 'Input'), (2, 'Output'), (3, 'Internal');"
            "INSERT INTO \"VarInstance\" VALUES (1, 'Variable'), (2, 'Instance'), (4, 'IO');"
            "INSERT INTO \"Definition type\" (\"RefDefType\", \"Name\") VALUES (1, 'BOOL'), (2, 'DINT'), "
            "  (3, 'STRING'), (4, 'REAL');"
            "INSERT INTO \"Configurations\" (\"RefConfiguration\", \"Name\") VALUES (1, 'C1');"
            "INSERT INTO \"Resources\" (\"RefResource\", \"RefConfiguration\", \"Name\") VALUES (1, 1, 'R1'), "
            "  (2, 1, 'R2');"
            "INSERT INTO \"POUs\" (\"RefPous\", \"Name\", \"RefResource\") VALUES (1, 'Main', 1);"
            "INSERT INTO \"Group\" (\"RefGroup\", \"RefResource\", \"Name\") VALUES (1, 1, 'G1');");
        // The comma and the quote in the comment make the CSV writer quote and escape.
        AddVariable(db, 1, "Speed", 2, 1, 1, 1, 3, 3, "", "", "a,\"b", 0, 1);
        // Texts such as =1+1 here, and 007 and 1/2 below, are ones a spreadsheet could take for a
        // formula, number or date; the workbook test expects them back unchanged.
        AddVariable(db, 2, "Label", 3, 1, 1, 1, 2, 1, "=1+1", "'x\\y", "", 20, 2);
        AddVariable(db, 3, "Table", 2, 1, 1, 1, 3, 3, "", "007", "", 0, 3);
        db.Execute("UPDATE \"Symbols\" SET \"HasDimension\" = 1, \"RefGroup\" = 1, \"IsRetain\" = 1 WHERE \"RefSymbols\" = 3;"
                   "INSERT INTO \"Dimension\" (\"RefSymbols\", \"Start\", \"End\", \"Order\") VALUES (3, 1, 10, 1);");
        // Scope 2 makes owner 1 the POU Main, not resource R1.
        AddVariable(db, 4, "Count", 2, 1, 2, 1, 3, 3, "", "1/2", "", 0, 4);
        AddVariable(db, 5, "Other", 1, 2, 1, 1, 3, 3, "", "", "", 0, 5);
        db.Execute("INSERT INTO \"Defines\" (\"Name\", \"Define\", \"SingleTextLine\", \"Order\") "
                   "VALUES ('MAXLEN', '100', '', 0)");
    }

    // A variable (RefResourcePOU is the resource for scope 1, the POU for 2).
    static void AddVariable(dao::Database& db, int32_t ref, const std::string& name, int32_t type, int32_t owner,
                            int32_t scope, int32_t kind, int32_t attribute, int32_t direction,
                            const std::string& alias, const std::string& init, const std::string& comment,
                            int32_t stringSize, int32_t order) {
        // Values are bound by name, so quotes and backslashes in them need no escaping.
        db.Execute(
            "INSERT INTO \"Symbols\" (\"RefSymbols\", \"Name\", \"RefDefType\", \"RefResourcePOU\", \"RefScope\", "
            "\"RefVarInstance\", \"RefAttribute\", \"RefDirection\", \"Alias\", \"InitialValue\", "
            "\"SingleTextLine\", \"StringSize\", \"Order\") VALUES (:r, :n, :t, :o, :s, :k, :a, :d, :al, :i, :c, :ss, :ord)",
            {{"r", ref}, {"n", name}, {"t", type}, {"o", owner}, {"s", scope}, {"k", kind}, {"a", attribute},
             {"d", direction}, {"al", alias}, {"i", init}, {"c", comment}, {"ss", stringSize}, {"ord", order}});
    }

    // The advanced part: variable "Tank" (array of REAL) with an alarm and a
    // trend on its element Tank[2] and a gateway I/O point (driver 1, field
    // equipment 2, device 3, channel 5).
    void SeedAdvanced() {
        dao::Database db;
        db.Open(dbPath_);
        AddVariable(db, 6, "Tank", 4, 1, 1, 1, 3, 3, "", "", "level", 0, 6);
        // Every key is 1 while the Number values differ, so a mix-up of key and number shows: the
        // export must give 1, 2, 3, 5 for Tank. The alarm and trend refer to symbol 6 but carry
        // the name Tank[2], which is why the element gets a row of its own.
        db.Execute(
            "UPDATE \"Symbols\" SET \"HasDimension\" = 1 WHERE \"RefSymbols\" = 6;"
            "INSERT INTO \"Dimension\" (\"RefSymbols\", \"Start\", \"End\", \"Order\") VALUES (6, 1, 4, 1);"
            "INSERT INTO \"SarnelIOManager\" (\"ManagerID\", \"Number\") VALUES (1, 1);"
            "INSERT INTO \"SarnelDrivers\" (\"SarnelDriverID\", \"RefIOManager\", \"Number\") VALUES (1, 1, 1);"
            "INSERT INTO \"SarnelFieldEquipment\" (\"FieldEquipmentID\", \"RefDriver\", \"Number\") VALUES (1, 1, 2);"
            "INSERT INTO \"SarnelDevice\" (\"DeviceID\", \"RefFieldEquipment\", \"DeviceName\", \"Number\") "
            "  VALUES (1, 1, 'Pump', 3);"
            "INSERT INTO \"SarnelIO\" (\"RefDevice\", \"IoChannel\", \"RefResource\", \"Variable\", \"RefSymbols\") "
            "  VALUES (1, 5, 1, 'Tank', 6);"
            "INSERT INTO \"SarnelAETags\" (\"RefSymbol\", \"InputName\", \"IsAlarm\", \"IsEnable\", \"IsHighHigh\", "
            "  \"HighHighValue\", \"DeadBand\") VALUES (6, 'Tank[2]', 1, 1, 1, 90, 2.5);"
            "INSERT INTO \"SarnelTrendVariable\" (\"VariableID\", \"VariableName\", \"CabSize\", \"FileSize\", "
            "  \"Historical\", \"Enable\") VALUES (6, 'Tank[2]', 50, 2000, 0, 1);");
        db.Close();
        dao::Database::CloseKeptConnections();
    }

    plat::testsupport::TestEnv env_;
    std::string folder_;
    std::string dbPath_;
};

}  // namespace ferrun::testing
