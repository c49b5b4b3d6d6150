/*
 * Runs imports and exports of a target definition against a test project and compares the database
 * rows, the import log and the exit codes with expected texts. A test usually edits its own copy
 * of the fixture, imports it, and reads the result back through SQL that names rows instead of
 * quoting their references. Import hands back the exit code and leaves the log in a file, while
 * Rows gives the text image of the test target that several tests compare before and after a step.
 * Round trips export a target and import the file into a second, fresh project. The last test
 * starts the real program and checks its process exit codes.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/dao/Dao.h"
#include "tools/mavi/MAVI_CExport.h"
#include "tools/mavi/MAVI_CReadFile.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF as it stands, which the comparisons of exported text rely on. A file
// that cannot be opened gives an empty text, so an expected empty log also passes when no log was
// written.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds a folder of definition files and one log path per test, on top of the project and
// installation that the base fixture provides. Tests change the copied files and never the sources
// in the tree.
class MaviImportTest : public ruk_test::ServerProjectTest {
protected:
    void SetUp() override {
        // The text file is copied next to the definition because the fixture names it in
        // "Description", and such names are resolved against the definition file's folder.
        fs::create_directories(defs_);
        for (const char* name : {"fixture.mvb", "target.txt", "types.mvb"})
            fs::copy_file(std::string(VELMORA_TEST_SOURCE_DIR) + "/tests/fixtures/" + name, defs_ + "/" + name);
    }

    // Runs one import in the test installation and returns its exit code: clean when nothing was
    // logged, warnings when it was imported with log lines, failed when nothing was kept. Mode 1
    // is the device-update import.
    int Import(const std::string& file, const std::string& project, int mode = 0) {
        MAVI_CReadFile import(mode, &install_.Settings());
        import.SetFile(file);
        import.SetProjectFolder(project);
        import.SetLogPath(log_);
        return import.Run();
    }

    // The rows of a query, one text per row, columns joined by "|".
    static std::vector<std::string> Query(const std::string& project, const std::string& sql) {
        // The query and the recordset hold the address of the database object, so it is declared
        // first and thereby destroyed last. The file is opened anew for each query, which means
        // that the rows read are those in the database file and not in some import's connection.
        dao::Database db;
        db.Open(project + "/PrjLibrary.mdb");
        dao::QueryDef def(&db);
        def.Create(sql);
        dao::Recordset rs(&db);
        rs.OpenQueryDef(def);
        std::vector<std::string> rows;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            std::string row;
            for (int i = 0; i < rs.GetFieldCount(); ++i) row += (i ? "|" : "") + rs.GetFieldValue(i).AsText();
            rows.push_back(row);
        }
        return rows;
    }

    // The rows an import writes, one text per row, in key order.
    std::vector<std::string> Rows(const std::string& project) {
        // The order of the queries below is a contract: tests address the result by position. Row
        // 0 is the target, row 4 is the device DI16 in the fixture, and the defined word comes
        // last so that a test can drop it with pop_back. Append new queries with this in mind.
        std::vector<std::string> rows;
        const auto add = [&](const std::string& sql) {
            const std::vector<std::string> more = Query(project, sql);
            rows.insert(rows.end(), more.begin(), more.end());
        };
        // The columns are plain values and the later queries reach the target by its name through
        // joins. Primary references are left out, because a re-import gives the target a new one
        // and the comparison would then fail on equal content.
        add("SELECT Name, SingleTextLine, TargetDescription, Model, ByteOrder, AlignNumber, SM FROM Target "
            "WHERE Name = 'TESTPLC'");
        add("SELECT c.Name FROM \"Code for target\" f JOIN Code c ON c.RefTypeCode = f.RefTypeCode "
            "JOIN Target t ON t.RefTarget = f.RefTarget WHERE t.Name = 'TESTPLC'");
        add("SELECT p.Name, p.Number, p.RefFormat, p.\"Default\", p.SingleTextLine FROM ResPara p JOIN Target t ON "
            "t.RefTarget = p.RefTarget WHERE t.Name = 'TESTPLC' ORDER BY p.Name");
        add("SELECT d.Name, d.PackageName, d.DriverName, d.RefDefType, d.RefDirection, d.NbMinChannel, "
            "d.NbMaxChannel, d.IsSimple, d.Comment FROM \"I/O device\" d JOIN Target t ON t.RefTarget = d.RefTarget "
            "WHERE t.Name = 'TESTPLC' ORDER BY d.Name");
        add("SELECT o.Name, o.Number, o.RefFormat, o.\"Default\", o.RefAccess FROM \"OEM parameter\" o JOIN "
            "\"I/O device\" d ON d.RefDevice = o.RefDevice JOIN Target t ON t.RefTarget = d.RefTarget "
            "WHERE t.Name = 'TESTPLC' ORDER BY o.Name");
        // Both devices of a board list entry come from the same table, so it is joined twice: c is
        // the complex device and s the simple one it contains, as in "RACK|DI16". The list's own
        // order is checked here, not the names' order.
        add("SELECT c.Name, s.Name FROM BoardList b JOIN \"I/O device\" c ON c.RefDevice = b.RefCpxDevice JOIN "
            "\"I/O device\" s ON s.RefDevice = b.RefSpeDevice JOIN Target t ON t.RefTarget = c.RefTarget "
            "WHERE t.Name = 'TESTPLC' ORDER BY b.\"Order\"");
        // A POU has its details in Functions or in "Function blocks", depending on its kind. The
        // left joins keep the POU when one side is missing, and IFNULL turns that side into an
        // empty text, so the block PULSE ends in "|||||1" with no group, result type, help or
        // conversion direction.
        add("SELECT p.Name, p.RefPOUtype, p.SingleTextLine, p.Comment, p.GroupName, IFNULL(f.RefDefType, ''), "
            "IFNULL(f.Help, IFNULL(b.Help, '')), IFNULL(f.ConvDirection, ''), IFNULL(b.InitInstance, '') FROM POUs p "
            "JOIN TargetPOUList l ON l.RefPOU = p.RefPOUs JOIN Target t ON t.RefTarget = l.RefTarget "
            "LEFT JOIN Functions f ON f.RefPOUs = p.RefPOUs LEFT JOIN \"Function blocks\" b ON b.RefPOUs = p.RefPOUs "
            "WHERE t.Name = 'TESTPLC' ORDER BY p.Name");
        add("SELECT p.Name, a.Name, a.ShortName, a.\"Order\", a.RefDefType, a.RefParDirection FROM "
            "\"Functions and FB Parameters\" a JOIN POUs p ON p.RefPOUs = a.RefPOUs JOIN TargetPOUList l ON "
            "l.RefPOU = p.RefPOUs JOIN Target t ON t.RefTarget = l.RefTarget WHERE t.Name = 'TESTPLC' "
            "ORDER BY p.Name, a.\"Order\", a.Name");
        // One row per dimension, in the order of the declaration. "[0..7,1..2]" on RAW therefore
        // gives "RAW|0|7" followed by "RAW|1|2".
        add("SELECT a.Name, d.Start, d.\"End\" FROM \"FFB parameters dimension\" d JOIN \"Functions and FB Parameters\" a "
            "ON a.RefParameter = d.RefParameter JOIN TargetPOUList l ON l.RefPOU = a.RefPOUs JOIN Target t ON "
            "t.RefTarget = l.RefTarget WHERE t.Name = 'TESTPLC' ORDER BY a.Name, d.\"Order\"");
        add("SELECT n.Name, n.SingleTextLine, n.Help, n.LocalNet, n.DistributedNet, n.Comment, n.UsedForBinding "
            "FROM Network n JOIN NetworkList l ON l.RefNet = n.RefNet JOIN Target t ON t.RefTarget = l.RefTarget "
            "WHERE t.Name = 'TESTPLC' ORDER BY n.Name");
        // The four tables of network parameters have the same columns, so one text serves them
        // all. In the fixture they contribute Baud, Timeout, Station and Period, in this table
        // order.
        for (const char* table : {"\"Net parameters\"", "ConnectPara", "ResNetPara", "VarNetPara"})
            add(std::string("SELECT p.Name, p.Number, p.RefFormat, p.\"Default\", p.RefAccess, p.SingleTextLine, "
                            "p.LocalNet, p.DistributedNet FROM ") +
                table + " p JOIN Network n ON n.RefNet = p.RefNet WHERE n.Name = 'FIELDNET' ORDER BY p.Name");
        // A defined word has no join to a target here, which is why it has to be left out when an
        // exported target is compared with its source.
        add("SELECT Name, Define FROM Defines WHERE Name = 'MAXBOARDS'");
        return rows;
    }

    // Exports the target `name` of the test's project to `file`.
    void Export(const std::string& name, const std::string& file) {
        // The folder is made here because the exporter is expected to fail on a missing one, as
        // the program test shows. The number -1 leaves the choice of the target to the name. A
        // failed ASSERT ends this helper alone, so callers that go on to read the file wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        fs::create_directories(fs::path(file).parent_path());
        MAVI_CExport exporter(-1, name, &install_.Settings());
        exporter.SetFile(file);
        exporter.SetProjectFolder(project_);
        ASSERT_EQ(exporter.StartExport(), 1) << exporter.GetFailure();
    }

    // Edits the test's copy of the fixture in place. The first occurrence alone is changed, so
    // `from` must be long enough to pick the intended section. A text that is not found is a test
    // failure, which keeps a changed fixture from turning a test into a plain re-import.
    void Replace(const std::string& from, const std::string& to) {
        std::string text = ReadAll(fixture_);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        // The stream is a temporary, closed at the end of this statement, so the new text is on
        // disk before the next import reads it.
        std::ofstream(fixture_, std::ios::binary | std::ios::trunc) << text;
    }

    // These initialisers depend on their order: env_ comes from the base class, and fixture_ is
    // built from defs_, so defs_ has to be declared before it.
    std::string defs_ = env_.Path("defs");
    std::string fixture_ = defs_ + "/fixture.mvb";
    std::string log_ = env_.Path("MAVI.LOG");
};

// The first import shows the full translation of the fixture into rows, the second that replacing
// a target by the same definition changes none of them. The second run ends with the warnings code
// for the simple reason that the replacement itself is logged.
TEST_F(MaviImportTest, ImportWritesTheRowsAndAReimportKeepsThem) {
    ASSERT_EQ(Import(fixture_, project_), kMaviExitClean) << ReadAll(log_);
    EXPECT_EQ(ReadAll(log_), "");
    // The texts follow the queries of Rows one after another. Values are stored references where
    // the schema uses them: in "DI16|Boards|io|1|1|1|16|1|..." the fields are the type, the
    // direction, channels 1 to 16, the simple flag and the comment.
    const std::vector<std::string> expected = {
        "TESTPLC|Test controller|Simulator boards of the test.\r\nSecond line.\r\n|1|0|2|8192",
        "TIC code",
        "CycleTime|1|3|100|Cycle in ms",
        "AO4|Boards|io|3|2|1|4|1|",
        "DI16|Boards|io|1|1|1|16|1|Wiring: A=1, B=2\r\nSecond line\r\n",
        "RACK|Boards|io|1|1|0|0|0|",
        "Filter|1|1|3|1",
        "RACK|DI16",
        "RACK|AO4",
        "PULSE|3|Pulse output|One pulse per rising edge\r\n|||||1",
        "SCALE|2|Scales a reading||Boards|4|scale.htm|0|",
        "TOVOLT|4|Raw to volts|||4||1|",
        // The function's result and the conversion's are parameters too.
        "PULSE|EN|EN|0|1|1",
        "PULSE|Q|Q|1|1|3",
        "SCALE|RAW|RAW|0|3|1",
        "SCALE|SCALE|SCL|1|4|3",
        "TOVOLT|TOVOLT||1|4|3",
        // Dimensions of a parameter and of a function's result.
        "RAW|0|7",
        "RAW|1|2",
        "SCALE|1|4",
        // A network with a description holding "=", and its four parameter families.
        "FIELDNET|Field bus|fieldnet.htm|0|1|Two wires; address=station\r\n|1",
        "Baud|1|3|19200|1|Bits per second|0|1",
        "Timeout|1|1|50|1|Reply time-out|0|1",
        "Station|1|1|1|1|Station number|0|1",
        "Period|1|1|10|1|Refresh period|0|1",
        "MAXBOARDS|8",
    };
    EXPECT_EQ(Rows(project_), expected);
    EXPECT_TRUE(fs::exists(project_ + "/Prjlibrary.bak"));
    // The same file again replaces the target by an equal one.
    ASSERT_EQ(Import(fixture_, project_), kMaviExitWarnings);
    // The log is searched for single messages and not compared as a whole, so the order of these
    // lines is left open.
    EXPECT_NE(ReadAll(log_).find("Delete the old target TESTPLC."), std::string::npos);
    EXPECT_NE(ReadAll(log_).find("The Defined Word MAXBOARDS already exists"), std::string::npos);
    EXPECT_NE(ReadAll(log_).find("Old parameters for remote exchanges, connections, binding among resources and "
                                 "binding links are deleted for network FIELDNET.\n"),
              std::string::npos);
    EXPECT_EQ(Rows(project_), expected);
}

// An instance value set by the user is kept over a re-import as long as the parameter's format is
// the same. A new format makes the old value meaningless, so it falls back to the default of the
// file. The stored 7 thus survives the second import and becomes 3 after the third.
TEST_F(MaviImportTest, ChangedParameterFormatResetsTheInstanceValues) {
    ASSERT_EQ(Import(fixture_, project_), kMaviExitClean) << ReadAll(log_);
    // A wired instance of the device holds its own value.
    ProjectSql("INSERT INTO \"Instance of Oem parameters\" (RefInstance, RefOemParameter, Value) "
               "SELECT 900, o.RefOemParameter, '7' FROM \"OEM parameter\" o JOIN \"I/O device\" d ON "
               "d.RefDevice = o.RefDevice WHERE o.Name = 'Filter' AND d.Name = 'DI16'");
    ASSERT_EQ(Import(fixture_, project_), kMaviExitWarnings);
    // Returns "none" when the row is gone, so that a lost instance reads differently from one with
    // a changed value.
    const auto value = [&] {
        dao::Database db;
        db.Open(project_ + "/PrjLibrary.mdb");
        dao::QueryDef def(&db);
        def.Create("SELECT Value FROM \"Instance of Oem parameters\" WHERE RefInstance = 900");
        dao::Recordset rs(&db);
        rs.OpenQueryDef(def);
        return rs.IsEOF() ? std::string("none") : rs.GetFieldValue(0).AsText();
    };
    EXPECT_EQ(value(), "7");
    // The unchanged format must not be reported, although the parameter was read again.
    EXPECT_EQ(ReadAll(log_).find("The format of Oem parameter"), std::string::npos);
    // The first "Format=Integer" in the fixture is the one of Filter, as the message expected
    // below confirms.
    Replace("Format=Integer", "Format=Long integer");
    ASSERT_EQ(Import(fixture_, project_), kMaviExitWarnings);
    EXPECT_EQ(value(), "3");
    EXPECT_NE(ReadAll(log_).find("The format of Oem parameter Filter has changed. Instances are reinitialized.\n"),
              std::string::npos);
}

// A target replaced by a later import: each configuration that uses the
// imported target is told, with the replaced and the imported references,
// once the import is in the database; a first import replaces nothing.
TEST_F(MaviImportTest, AReplacedTargetsConfigurationsAreRefreshed) {
    // Records one call of the refresher with its arguments, so that the checks can run after the
    // import has returned.
    struct Call {
        std::string project, configuration;
        int32_t reserved, replaced, imported;
        std::string target;  // of the configuration, read when told
    };
    std::vector<Call> calls;
    // The import is set up by hand because the Import helper has no way to pass a refresher.
    const auto run = [&] {
        MAVI_CReadFile import(0, &install_.Settings());
        import.SetFile(fixture_);
        import.SetProjectFolder(project_);
        import.SetLogPath(log_);
        import.SetConfigRefresher([&](const std::string& project, const std::string& configuration, int32_t reserved,
                                      int32_t replaced, int32_t imported) {
            // This query uses a connection of its own while the import is still inside Run. It can
            // see the new target reference only if the import has already committed, and that is
            // what the last check of the test relies on.
            const std::vector<std::string> target = Query(
                project_, "SELECT RefTarget FROM Configurations WHERE Name = '" + configuration + "'");
            calls.push_back({project, configuration, reserved, replaced, imported, target.empty() ? "" : target[0]});
        });
        return import.Run();
    };
    ASSERT_NE(run(), kMaviExitFailed) << ReadAll(log_);
    EXPECT_TRUE(calls.empty());
    const std::vector<std::string> first = Query(project_, "SELECT RefTarget FROM Target WHERE Name = 'TESTPLC'");
    ASSERT_EQ(first.size(), 1u);
    const std::vector<std::string> configurations = Query(project_, "SELECT Name FROM Configurations ORDER BY Name");
    ASSERT_FALSE(configurations.empty());
    // Ties one configuration to the imported target. Without this link the second import would
    // have no configuration to report, and calls would stay empty.
    ProjectSql("UPDATE Configurations SET RefTarget = " + first[0] + " WHERE Name = '" + configurations[0] + "'");

    ASSERT_NE(run(), kMaviExitFailed) << ReadAll(log_);
    const std::vector<std::string> second = Query(project_, "SELECT RefTarget FROM Target WHERE Name = 'TESTPLC'");
    ASSERT_EQ(second.size(), 1u);
    // The replaced target must have got a new reference, or the checks on the replaced and
    // imported arguments could not tell the two apart.
    ASSERT_NE(second[0], first[0]);
    // One call for the one configuration that was linked; other configurations of the project must
    // not be reported.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].project, project_);
    EXPECT_EQ(calls[0].configuration, configurations[0]);
    EXPECT_EQ(calls[0].reserved, 0);
    EXPECT_EQ(std::to_string(calls[0].replaced), first[0]);
    EXPECT_EQ(std::to_string(calls[0].imported), second[0]);
    EXPECT_EQ(calls[0].target, second[0]) << "told after the import is in the database";
}

// The export is checked in two ways: by its text at the points that are easy to break, and by
// importing it into an empty project and comparing the rows.
TEST_F(MaviImportTest, ExportedTargetImportsIntoAFreshProjectAsTheSameRows) {
    ASSERT_EQ(Import(fixture_, project_), kMaviExitClean) << ReadAll(log_);
    const std::string exported = env_.Path("out/TESTPLC.mvb");
    ASSERT_NO_FATAL_FAILURE(Export("TESTPLC", exported));
    const std::string text = ReadAll(exported);
    // rfind with position 0 tests for a prefix without searching the rest of the text. The target
    // section has to open the file.
    EXPECT_EQ(text.rfind("[target] TESTPLC\r\nSingleTextLine=Test controller\r\nCode=TIC code\r\nModel=Large\r\n", 0),
              0u);
    // The device comment travels as description lines. Its "A=1, B=2" comes back whole because
    // KeyOf recognises the ";$$<" marker before it looks for an "=".
    EXPECT_NE(text.find(";$$[$desc] DI16&Boardsio\r\n;$$<Wiring: A=1, B=2\r\n;$$<Second line\r\n\r\n;$$[end]\r\n"),
              std::string::npos);
    // The expected ending is 25 characters long, counting each CR and LF, so the offset must
    // change together with the text.
    EXPECT_EQ(text.substr(text.size() - 25), "\r\n:$$>Default\r\n;$$[end]\r\n");
    const std::string fresh = install_.MakeProject("Projects/P2");
    // The set list's ":$$>Default" is a line without a key.
    ASSERT_EQ(Import(exported, fresh), kMaviExitWarnings);
    // The line starts with ":" and not ";", so it is not skipped as a comment. It has neither "="
    // nor "[", so its key is empty and it is logged. That single line turns the exit code from
    // clean to warnings.
    EXPECT_EQ(ReadAll(log_), "No key character found (=, ]) in line :$$>Default.\n");
    // Defined words travel outside the target's file.
    std::vector<std::string> expected = Rows(project_);
    // Removes the MAXBOARDS row, the last one that Rows returns. In the fresh project that query
    // finds nothing.
    expected.pop_back();
    EXPECT_EQ(Rows(fresh), expected);
}

// A conversion kept over a re-import has its stored parameters rewritten
// once: every parameter section of the file stays, not only the last one,
// and so does its result.
TEST_F(MaviImportTest, ReusedConversionKeepsEveryParameterOfTheFile) {
    // Puts two more parameters, LOW and HIGH, behind the last section of the conversion. With the
    // fixture's single parameter section, a loss of the earlier ones could not show.
    ASSERT_NO_FATAL_FAILURE(Replace("Direction=Input\r\n[end]\r\n\r\n[network]",
                                    "Direction=Input\r\n[end]\r\n\r\n[pOUParam] LOW\r\nDirection=Input\r\nType=REAL\r\n[end]\r\n\r\n"
                                    "[pOUParam] HIGH\r\nDirection=Input\r\nType=REAL\r\n[end]\r\n\r\n[network]"));
    const auto parameters = [this] {
        return Query(project_, "SELECT a.Name FROM \"Functions and FB Parameters\" a JOIN POUs p ON p.RefPOUs = "
                               "a.RefPOUs WHERE p.Name = 'TOVOLT' ORDER BY a.Name");
    };
    ASSERT_NE(Import(fixture_, project_), kMaviExitFailed) << ReadAll(log_);
    // TOVOLT appears among its own parameters because the result is stored as a parameter with the
    // name of the POU.
    EXPECT_EQ(parameters(), (std::vector<std::string>{"HIGH", "LOW", "TOVOLT"}));
    // The second import meets the stored conversion, and this is the run that matters: three names
    // before, the same three after.
    ASSERT_NE(Import(fixture_, project_), kMaviExitFailed) << ReadAll(log_);
    EXPECT_EQ(parameters(), (std::vector<std::string>{"HIGH", "LOW", "TOVOLT"}));
}

// A dimension that its check refuses is logged and dropped, whether it is
// an array's or a POU parameter's; the parameter is still written.
// A key acts on every open section that knows it: a "Type" or a
// "StringLength" while a POU parameter and a structure's field are both
// open sets both, with one log line for a type that does not exist.
TEST_F(MaviImportTest, TypeKeysActOnEveryOpenSection) {
    // Q is left without its "[end]" and the field X is opened behind it, so both sections are open
    // when the type and length keys arrive; the one "[end]" closes them together. The unknown type
    // comes last to show that it leaves the STRING set before it in place.
    ASSERT_NO_FATAL_FAILURE(Replace("[pOUParam] Q\r\nDirection=Output\r\nType=BOOL\r\n[end]\r\n",
                                    "[structure] POINT\r\n[end]\r\n"
                                    "[pOUParam] Q\r\nDirection=Output\r\n[field] X\r\nType=STRING\r\nStringLength=20\r\n"
                                    "Type=NOSUCHTYPE\r\n[end]\r\n"));
    ASSERT_EQ(Import(fixture_, project_), kMaviExitWarnings);
    // Reads the reference of the type and the string length: 6 is the STRING reference here and 20
    // the length from the file. The same pair is expected for the structure's field.
    EXPECT_EQ(Query(project_, "SELECT a.RefDefType, a.StringSize FROM \"Functions and FB Parameters\" a JOIN POUs p "
                              "ON p.RefPOUs = a.RefPOUs WHERE p.Name = 'PULSE' AND a.Name = 'Q'"),
              (std::vector<std::string>{"6|20"}));
    EXPECT_EQ(Query(project_, "SELECT f.RefDefType1, f.StringSize FROM Fields f JOIN \"Definition type\" s "
                              "ON s.RefDefType = f.RefDefType WHERE s.Name = 'POINT' AND f.Name = 'X'"),
              (std::vector<std::string>{"6|20"}));
    // Two sections were open but the message is expected once, which comparing the whole log
    // proves.
    EXPECT_EQ(ReadAll(log_), "The type NOSUCHTYPE doesn't exist in database.\n");
}

// A string length is kept within 0 to 255: 0 stays 0 (the string takes the
// compiler's default length), a negative one becomes 1, a larger one 255.
TEST_F(MaviImportTest, StringLengthsAreClampedToTheirRange) {
    // Covers a POU parameter and structure fields together: 0 is kept for Q, -5 becomes 1 for X
    // and 300 becomes 255 for Y.
    ASSERT_NO_FATAL_FAILURE(Replace("[pOUParam] Q\r\nDirection=Output\r\nType=BOOL\r\n[end]\r\n",
                                    "[pOUParam] Q\r\nDirection=Output\r\nType=STRING\r\nStringLength=0\r\n[end]\r\n"
                                    "[structure] POINT\r\n[end]\r\n[field] X\r\nType=STRING\r\nStringLength=-5\r\n[end]\r\n"
                                    "[field] Y\r\nType=STRING\r\nStringLength=300\r\n[end]\r\n"));
    ASSERT_NE(Import(fixture_, project_), kMaviExitFailed) << ReadAll(log_);
    EXPECT_EQ(Query(project_, "SELECT a.RefDefType, a.StringSize FROM \"Functions and FB Parameters\" a JOIN POUs p "
                              "ON p.RefPOUs = a.RefPOUs WHERE p.Name = 'PULSE' AND a.Name = 'Q'"),
              (std::vector<std::string>{"6|0"}));
    EXPECT_EQ(Query(project_, "SELECT f.Name, f.StringSize FROM Fields f JOIN \"Definition type\" s "
                              "ON s.RefDefType = f.RefDefType WHERE s.Name = 'POINT' ORDER BY f.Name"),
              (std::vector<std::string>{"X|1", "Y|255"}));
}

// Without a readable table of parameter directions the import goes on:
// each POU parameter's direction is said not to exist and the parameter is
// not created.
TEST_F(MaviImportTest, UnreadableParameterDirectionsAreLoggedForEachParameter) {
    // Renaming the table makes the query for the directions fail while the rest of the database
    // stays usable, so the failure is confined to this one lookup.
    ruk_test::ServerTestInstall::Execute(project_ + "/PrjLibrary.mdb",
                                         "ALTER TABLE [Parameter direction] RENAME TO [Gone directions];");
    ASSERT_EQ(Import(fixture_, project_), kMaviExitWarnings) << ReadAll(log_);
    const std::string log = ReadAll(log_);
    // The two sentences follow each other without a blank in the expected text; the search takes
    // the message exactly as it is logged.
    EXPECT_NE(log.find("The parameter direction \"Output\" doesn't exist.The direction of a POU parameter is "
                       "incorrect. The POU parameter has not been created.\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(Query(project_, "SELECT a.Name FROM \"Functions and FB Parameters\" a JOIN POUs p ON p.RefPOUs = "
                                "a.RefPOUs WHERE p.Name = 'PULSE' AND a.Name = 'Q'")
                    .empty());
}

// A resource parameter that the target did not have yet gets a value, its
// default, in every resource of the target.
TEST_F(MaviImportTest, NewResourceParameterGetsItsDefaultInEveryResource) {
    // The target has to exist before a configuration can point to it, so the import runs twice:
    // once for the link, and once more with the additional parameter.
    ASSERT_NE(Import(fixture_, project_), kMaviExitFailed) << ReadAll(log_);
    const std::vector<std::string> configurations = Query(project_, "SELECT Name FROM Configurations ORDER BY Name");
    ASSERT_FALSE(configurations.empty());
    ProjectSql("UPDATE Configurations SET RefTarget = (SELECT RefTarget FROM Target WHERE Name = 'TESTPLC') "
               "WHERE Name = '" + configurations[0] + "'");
    const std::vector<std::string> resources = Query(
        project_, "SELECT r.Name FROM Resources r JOIN Configurations c ON c.RefConfiguration = r.RefConfiguration "
                  "WHERE c.Name = '" + configurations[0] + "' ORDER BY r.Name");
    // Without this check a project with no resources would make the expected and the found list
    // both empty, and the test would pass without testing anything.
    ASSERT_FALSE(resources.empty());
    // The section goes in front of the first device, among the target's own sections. Its default
    // of 5 is the value expected in the resources.
    ASSERT_NO_FATAL_FAILURE(Replace("[device] DI16\r\n", "[resParam] Watchdog\r\nFormat=Integer\r\nDefault=5\r\n"
                                                         "[end]\r\n\r\n[device] DI16\r\n"));
    ASSERT_NE(Import(fixture_, project_), kMaviExitFailed) << ReadAll(log_);
    std::vector<std::string> expected;
    // One row per resource, such as the resource's name followed by "|5". Both lists are ordered
    // by the resource name, so they can be compared directly.
    for (const std::string& resource : resources) expected.push_back(resource + "|5");
    EXPECT_EQ(Query(project_, "SELECT r.Name, v.Value FROM \"Instance of ResPara\" v JOIN ResPara p ON "
                              "p.RefPara = v.RefPara JOIN Resources r ON r.RefResource = v.RefResource "
                              "WHERE p.Name = 'Watchdog' ORDER BY r.Name"),
              expected);
}

// The bound "x" cannot be read as a number, so the dimension is refused. The loss is limited to
// RAW's dimension rows: the parameter RAW itself and the dimension of the function's result stay.
TEST_F(MaviImportTest, RefusedParameterDimensionIsLoggedAndDropped) {
    ASSERT_NO_FATAL_FAILURE(Replace("Dimension=[0..7,1..2]", "Dimension=[0..x]"));
    ASSERT_EQ(Import(fixture_, project_), kMaviExitWarnings);
    const std::string log = ReadAll(log_);
    // The beginning and the end of the message are checked and the reason between them is left
    // open, so its wording may change without breaking the test.
    EXPECT_EQ(log.rfind("Array RAW dimension: ", 0), 0u) << log;
    EXPECT_NE(log.find(" Default dimension used.\n"), std::string::npos) << log;
    const std::vector<std::string> rows = Rows(project_);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "SCALE|RAW|RAW|0|3|1"), rows.end());
    EXPECT_EQ(std::find(rows.begin(), rows.end(), "RAW|0|7"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "SCALE|1|4"), rows.end());
}

// An export first keeps the user's copy of the database, as an import does;
// a hidden resource parameter is not part of the exported target.
TEST_F(MaviImportTest, ExportBacksUpTheDatabaseAndLeavesHiddenResourceParametersOut) {
    ASSERT_EQ(Import(fixture_, project_), kMaviExitClean) << ReadAll(log_);
    const std::string backup = project_ + "/Prjlibrary.bak";
    // The import has already made a backup. It is removed so that the file found after the export
    // can have come from the export alone.
    fs::remove(backup);
    const std::string exported = env_.Path("out/TESTPLC.mvb");
    ASSERT_NO_FATAL_FAILURE(Export("TESTPLC", exported));
    EXPECT_TRUE(fs::exists(backup));
    // Shows first that the parameter is exported while it is visible. Otherwise its absence at the
    // end could have another cause.
    EXPECT_NE(ReadAll(exported).find("[resParam] CycleTime\r\n"), std::string::npos);
    // Access 2 marks the parameter as hidden; nothing else in the project changes between the two
    // exports.
    ProjectSql("UPDATE ResPara SET RefAccess = 2 WHERE Name = 'CycleTime'");
    ASSERT_NO_FATAL_FAILURE(Export("TESTPLC", exported));
    EXPECT_EQ(ReadAll(exported).find("[resParam]"), std::string::npos);
}

// The structure and array types of a target's blocks: each structure after
// the structures it is made of, the structures of array elements before the
// arrays; imported into a fresh project they give the same rows.
TEST_F(MaviImportTest, ExportedStructureAndArrayTypesImportIntoAFreshProjectAsTheSameRows) {
    // Collects the types, their fields, the array dimensions and the parameters of the target's
    // blocks as text. Types are resolved to names through joins, because their references may
    // differ between two projects. The CASE expressions show the element type for arrays and the
    // displayed field for structures, and blank out the column where it does not apply.
    const auto rows = [](const std::string& project) {
        std::vector<std::string> rows;
        for (const char* sql :
             {"SELECT t.Name, t.RefDataType, CASE WHEN t.RefDataType = 4 THEN e.Name ELSE '' END, "
              "t.StringSize, "
              "t.SingleTextLine, CASE WHEN t.RefDataType = 5 THEN t.zOrderOfFieldToDisplay ELSE '' "
              "END FROM "
              "\"Definition type\" t LEFT JOIN \"Definition type\" e ON e.RefDefType = "
              "t.RefDefType1 "
              "WHERE t.RefDataType IN (4, 5) ORDER BY t.Name",
              "SELECT s.Name, f.Name, y.Name, f.StringSize, f.SingleTextLine, f.\"Order\" FROM "
              "Fields f JOIN "
              "\"Definition type\" s ON s.RefDefType = f.RefDefType JOIN \"Definition type\" y ON "
              "y.RefDefType = f.RefDefType1 ORDER BY s.Name, f.\"Order\"",
              "SELECT t.Name, d.Start, d.\"End\" FROM \"Array type dimension\" d JOIN \"Definition "
              "type\" t "
              "ON t.RefDefType = d.RefDefType ORDER BY t.Name, d.\"Order\"",
              "SELECT a.Name, y.Name, a.RefParDirection FROM \"Functions and FB Parameters\" a "
              "JOIN "
              "\"Definition type\" y ON y.RefDefType = a.RefDefType JOIN TargetPOUList l ON "
              "l.RefPOU = a.RefPOUs "
              "JOIN Target t ON t.RefTarget = l.RefTarget WHERE t.Name = 'TYPEPLC' ORDER BY "
              "a.\"Order\", a.Name"}) {
            const std::vector<std::string> more = Query(project, sql);
            rows.insert(rows.end(), more.begin(), more.end());
        }
        return rows;
    };
    ASSERT_EQ(Import(defs_ + "/types.mvb", project_), kMaviExitClean) << ReadAll(log_);
    const std::vector<std::string> imported = rows(project_);
    // Fixes the number of rows at 5 types, 6 fields, 2 dimensions and 4 parameters. Two empty or
    // equally shortened results would otherwise pass the final comparison.
    ASSERT_EQ(imported.size(), 17u) << ::testing::PrintToString(imported);
    const std::string exported = env_.Path("out/TYPEPLC.mvb");
    ASSERT_NO_FATAL_FAILURE(Export("TYPEPLC", exported));
    const std::string text = ReadAll(exported);
    // The sections in the order an import can make them in.
    std::vector<std::string> sections;
    // Collects the section lines by looking for a bracket right after a line end. The "[target]"
    // line at the very start of the file has no line end before it and so is not in the list, and
    // neither are the ";$$[...]" lines, which start with a semicolon. The 2 skips the CR LF found.
    for (size_t at = text.find("\r\n["); at != std::string::npos; at = text.find("\r\n[", at + 2)) {
        const std::string line = text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
        if (line != "[end]") sections.push_back(line);
    }
    // POINT precedes SEGMENT, and LIMITS, which is no array's element, comes after the two arrays.
    // An importer that resolves a type name when it reads it needs the named type to be there
    // already.
    const std::vector<std::string> expected = {
        "[structure] POINT", "[display] 0",         "[field] X",
        "[field] Y",         "[structure] SEGMENT", "[display] 1",
        "[field] START",     "[field] LABEL",       "[array] TRACK",
        "[array] NAMES",     "[structure] LIMITS",  "[display] 0",
        "[field] LOW",       "[field] HIGH",        "[functionBlock] PLOT",
        "[pOUParam] PATH",   "[pOUParam] TITLES",   "[pOUParam] RANGE",
        "[pOUParam] LAST"};
    EXPECT_EQ(sections, expected) << text;
    // The string length has to follow the type in the same section for both a field and an array,
    // so each section is compared as one piece.
    EXPECT_NE(
        text.find(
            "[field] LABEL\r\nType=STRING\r\nStringLength=20\r\nSingleTextLine=Shown beside it\r\n"
            "[end]\r\n"),
        std::string::npos)
        << text;
    EXPECT_NE(
        text.find(
            "[array] NAMES\r\nType=STRING\r\nStringLength=16\r\nDimension=[0..3]\r\n[end]\r\n"),
        std::string::npos)
        << text;
    // The set list names the arrays and structures once, not the element
    // structures.
    for (const char* name : {"TRACK", "NAMES", "LIMITS"})
        EXPECT_NE(text.find(std::string(";$$:") + name + "\r\n"), std::string::npos) << name;
    // POINT is reached through another type, so listing it as well would name it a second time.
    EXPECT_EQ(text.find(";$$:POINT\r\n"), std::string::npos);

    const std::string fresh = install_.MakeProject("Projects/P2");
    ASSERT_EQ(Import(exported, fresh), kMaviExitWarnings);
    EXPECT_EQ(ReadAll(log_), "No key character found (=, ]) in line :$$>Default.\n");
    // Equal rows on both sides cover what the text checks above leave out, such as the field order
    // and the dimension bounds.
    EXPECT_EQ(rows(fresh), imported);
}

// A binding-only network: every resource gets an exported binding group, the
// values of exported variables survive a re-import under the parameter's
// name, and the groups go when the network becomes local.
TEST_F(MaviImportTest, TargetPOUNamedLikeAResourcePOUIsLogged) {
    // Plants a function in a resource whose name differs from the fixture's SCALE in case alone.
    // Type 2 is the function kind, the same value the imported SCALE has, and the row in Functions
    // completes it.
    ProjectSql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype) VALUES (900, 'Scale', 1, 2)");
    ProjectSql("INSERT INTO Functions (RefPOUs, RefDefType) VALUES (900, 4)");
    ASSERT_EQ(Import(fixture_, project_), kMaviExitWarnings);
    const std::string log = ReadAll(log_);
    // Both spellings must be in the log, so that the user can see which two POUs collide.
    EXPECT_NE(log.find("SCALE"), std::string::npos) << log;
    EXPECT_NE(log.find("Scale"), std::string::npos) << log;
    EXPECT_EQ(log.find("Could not"), std::string::npos) << log;
    // Exactly one line is allowed: a clash of names is reported once and must not lead to further
    // database errors.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// Imports the same network three times. The second run renames one parameter and the third turns
// the network into a local one, while the groups and the values of an exported variable are
// watched.
TEST_F(MaviImportTest, BindingOnlyNetworkKeepsItsGroupsAndExportedValues) {
    // Writes a whole small definition instead of editing the fixture. `second` is the name of the
    // second variable parameter and `local` the value of LocalNet; the distributed side stays off.
    const auto write = [&](const std::string& second, const std::string& local) {
        std::ofstream(defs_ + "/bus.txt", std::ios::binary | std::ios::trunc)
            << "[target] BUSPLC\r\n[end]\r\n\r\n[network] BUSB\r\nDistributedNet=No\r\nLocalNet=" << local
            << "\r\n[end]\r\n\r\n[varNetParam] Period\r\nDefault=10\r\n[end]\r\n\r\n[varNetParam] " << second
            << "\r\nDefault=2\r\n[end]\r\n";
    };
    const auto query = [&](const std::string& sql) { return Query(project_, sql); };
    const std::string groups =
        "SELECT g.GroupID, g.GroupComment FROM ExportedBindingGroups g JOIN Network n ON n.RefNet = g.RefNet "
        "WHERE n.Name = 'BUSB' ORDER BY g.GroupID";
    // Reads the values of the exported variable 500 by parameter name, because the parameters get
    // stored anew on an import and their references are no stable key.
    const std::string values =
        "SELECT p.Name, v.Value FROM \"Instance of Exported VarNetPara\" v JOIN VarNetPara p ON "
        "p.RefVarNetPara = v.RefVarNetPara WHERE v.RefExportedBindingVar = 500 ORDER BY p.Name";
    write("Prio", "No");
    ASSERT_EQ(Import(defs_ + "/bus.txt", project_), kMaviExitClean) << ReadAll(log_);
    const size_t resources = query("SELECT RefResource FROM Resources").size();
    // The group count is compared with the number of resources, so an empty project must not slip
    // through as 0 equal to 0.
    ASSERT_GT(resources, 0u);
    const std::vector<std::string> made = query(groups);
    ASSERT_EQ(made.size(), resources);
    EXPECT_EQ(made.front(), "1|BUSB");
    // An exported variable of the first group holds its own values.
    ProjectSql("INSERT INTO ExportedBindingVars (RefExportedBindingGroup, RefExportedBindingVar, RefSymbol) "
               "SELECT MIN(RefExportedBindingGroup), 500, 1 FROM ExportedBindingGroups");
    // Gives Period the value 99 and the other parameter 5. Both differ from the defaults 10 and 2,
    // so a kept value can be told from a default that was written again.
    ProjectSql("INSERT INTO \"Instance of Exported VarNetPara\" (RefExportedBindingVar, RefVarNetPara, Value) "
               "SELECT 500, RefVarNetPara, CASE Name WHEN 'Period' THEN '99' ELSE '5' END FROM VarNetPara");
    write("Priority", "No");
    ASSERT_EQ(Import(defs_ + "/bus.txt", project_), kMaviExitClean) << ReadAll(log_);
    // Period is matched by its name and keeps 99. Prio no longer exists, so its 5 is gone, and the
    // new Priority starts with its default 2.
    EXPECT_EQ(query(values), (std::vector<std::string>{"Period|99", "Priority|2"}));
    EXPECT_EQ(query(groups), made);
    // A local network has no exported binding groups, so the groups made for it must disappear.
    write("Priority", "Yes");
    ASSERT_EQ(Import(defs_ + "/bus.txt", project_), kMaviExitClean) << ReadAll(log_);
    EXPECT_EQ(query(groups), std::vector<std::string>{});
}

// Goes through failures at different points: a definition file that is missing, a project that is
// missing, a question answered with No in the middle of an import, and a target without a name.
TEST_F(MaviImportTest, FailuresEndWithTheFailureCodeAndLeaveTheDatabase) {
    EXPECT_EQ(Import(env_.Path("missing.mvb"), project_), kMaviExitFailed);
    EXPECT_EQ(Import(fixture_, env_.Path("no-project")), kMaviExitFailed);
    // A warning answered No stops the import and takes every row back.
    ASSERT_EQ(Import(fixture_, project_), kMaviExitClean);
    const std::vector<std::string> imported = Rows(project_);
    // Two edits that would be visible in the rows if they were kept: the last channel 32 instead
    // of 16 and the defined word 9 instead of 8. Equal rows after the failed run therefore prove
    // that the import was taken back as a whole.
    Replace("UpperChannel=16", "UpperChannel=32");
    Replace("Equivalent=8", "Equivalent=9");
    // The answer has to be scripted before the import starts, because the question is asked while
    // Run is going on.
    install_.Messages().ScriptAnswers({plat::usermsg::IDNO});
    EXPECT_EQ(Import(fixture_, project_), kMaviExitFailed);
    EXPECT_EQ(Rows(project_), imported);
    // The target without a name stops before anything is written.
    const std::string fresh = install_.MakeProject("Projects/P3");
    std::ofstream(defs_ + "/noname.txt", std::ios::binary) << "[target]\r\n[end]\r\n[device] D\r\n[end]\r\n";
    EXPECT_EQ(Import(defs_ + "/noname.txt", fresh), kMaviExitFailed);
    // The whole log is compared, so the nameless target must be the one thing reported and the
    // device section behind it must not add a line.
    EXPECT_EQ(ReadAll(log_), "The target has no name. Import has been stopped.\n");
}

// The update file gives Filter the default 5 where the database holds 3. Such a change raises a
// question in this mode, and both answers are played through: Yes skips the parameter and goes on,
// No ends the import with nothing kept.
TEST_F(MaviImportTest, DeviceUpdateModeNeverRewritesAChangedParameter) {
    ASSERT_EQ(Import(fixture_, project_), kMaviExitClean) << ReadAll(log_);
    const std::vector<std::string> imported = Rows(project_);
    // Only the target and device sections count in this mode: the resource
    // parameter and the defined word below are not read.
    std::ofstream(defs_ + "/update.txt", std::ios::binary)
        << "[targetUpdate] TESTPLC\r\n[end]\r\n[device] DI16\r\nPackageName=Boards\r\nDriverName=io\r\n"
           "Type=BOOL\r\nDirection=Input\r\nLowerChannel=1\r\nUpperChannel=16\r\n[end]\r\n"
           "[deviceParam] Filter\r\nFormat=Integer\r\nAccess=Read/Write\r\nDefault=5\r\n[end]\r\n"
           "[resParam] Other\r\n[end]\r\n[DefinedWord] OTHER\r\nEquivalent=1\r\n[end]\r\n";
    // Answered Yes: the import goes on without the parameter.
    install_.Messages().ScriptAnswers({plat::usermsg::IDYES});
    EXPECT_EQ(Import(defs_ + "/update.txt", project_, 1), kMaviExitClean) << ReadAll(log_);
    // A single question shows that the sections outside this mode do not raise any of their own.
    ASSERT_EQ(install_.Messages().Entries().size(), 1u);
    EXPECT_NE(install_.Messages().Entries()[0].text.find("Warning! invalid Oem parameter"), std::string::npos);
    std::vector<std::string> updated = imported;
    // The device takes the file's columns (no comment in this file); the
    // parameter keeps its default 3.
    updated[4] = "DI16|Boards|io|1|1|1|16|1|";
    // Entry 4 of Rows is DI16, now with an empty comment. The other entries are unchanged,
    // including "Filter|1|1|3|1" and the absence of the resource parameter Other.
    EXPECT_EQ(Rows(project_), updated);
    // Answered No: the import stops and nothing is kept.
    std::ofstream(defs_ + "/update.txt", std::ios::binary | std::ios::app)
        << "[device] AO4\r\nPackageName=Boards\r\nDriverName=io\r\nType=BOOL\r\nDirection=Output\r\n[end]\r\n";
    // The messages of the first run are cleared and the new answer is scripted for the same
    // question about Filter, which the file still contains.
    install_.Messages().Clear();
    install_.Messages().ScriptAnswers({plat::usermsg::IDNO});
    EXPECT_EQ(Import(defs_ + "/update.txt", project_, 1), kMaviExitFailed);
    // The appended section would give AO4 the type BOOL and drop its channels. Finding the earlier
    // rows again shows that a device behind the refused one was not updated either.
    EXPECT_EQ(Rows(project_), updated);
}

TEST_F(MaviImportTest, DescriptionFileOutsideTheDefinitionFolderIsRefused) {
    // The file really exists one level above the definition folder. The refusal therefore comes
    // from the path and not from a failed read, which would be logged with another reason.
    std::ofstream(env_.Path("secret.txt"), std::ios::binary) << "secret\n";
    Replace("Description=target.txt", "Description=../secret.txt");
    ASSERT_EQ(Import(fixture_, project_), kMaviExitWarnings);
    EXPECT_EQ(ReadAll(log_),
              "The text file \"../secret.txt\" leaves the definition file's folder; it has not been read.\n");
    // The description column stays empty and the other columns of the target are as usual: a
    // refused text file costs the text and not the import.
    EXPECT_EQ(Rows(project_)[0], "TESTPLC|Test controller||1|0|2|8192");
}

TEST_F(MaviImportTest, ProgramExitCodes) {
    // A run that would wait on a file dialog is ended by the time-out (124).
    const auto run = [this](const std::vector<std::string>& arguments) {
        // Arguments are put in single quotes for the shell, so a value must not contain a single
        // quote itself.
        std::string command = std::string("timeout 60 '") + MAVI_PROGRAM + "'";
        for (const std::string& argument : arguments) command += " '" + argument + "'";
        const int status = std::system((command + " >'" + env_.Path("out.txt") + "' 2>'" + env_.Path("err.txt") + "'").c_str());
        // Gives -1 when the shell did not exit normally, a value that no expected exit code
        // equals.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Help ends with 0, the same number that an import with log lines returns, so the printed
    // usage is checked as well.
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(ReadAll(env_.Path("out.txt")).find("usage: mavi"), std::string::npos);
    // A project folder that is not there: one line, no file dialog.
    EXPECT_EQ(run({env_.Path("nosuch")}), 2);
    // The complete error output is compared, which proves that the one line is all that was
    // written.
    EXPECT_EQ(ReadAll(env_.Path("err.txt")), "mavi: the project folder " + env_.Path("nosuch") + " does not exist\n");
    EXPECT_EQ(run({"-I", "-D", env_.Path("nosuch")}), 2);
    // The calls from here on build on each other in one project. The first import finds no TESTPLC
    // and ends clean with 1, and it also supplies the target that the later export asks for.
    EXPECT_EQ(run({"-I", "-D", project_, "-F", fixture_}), 1);
    // The legacy form with the folder first and the file glued to "-F".
    EXPECT_EQ(run({project_, "-F" + fixture_}), 0);  // the old target replaced: logged
    EXPECT_EQ(run({"-I", "-D", env_.Path("none"), "-F", fixture_}), 2);
    EXPECT_EQ(run({"-I", "-D", project_, "-F", env_.Path("none.mvb")}), 2);
    fs::create_directories(env_.Path("ro"));
    // The output folder is missing here, whereas "ro" was created just above for the exports that
    // follow.
    EXPECT_EQ(run({"-E", "-D", project_, "-F", env_.Path("nofolder/x.mvb"), "-R", "1"}), 2);
    EXPECT_EQ(run({"-E", "-D", project_, "-F", env_.Path("ro/x.mvb"), "-R", "TESTPLC"}), 1);
    // A target name that the project does not have is a failure, although folder and file are in
    // order.
    EXPECT_EQ(run({"-E", "-D", project_, "-F", env_.Path("ro/y.mvb"), "-R", "NOSUCH"}), 2);
    // A database of an unknown layout version is not exported.
    ProjectSql("UPDATE Project SET DBVersion = '0.0.1'");
    EXPECT_EQ(run({"-E", "-D", project_, "-F", env_.Path("ro/old.mvb"), "-R", "TESTPLC"}), 2);
    // The layout is checked before the exporter is created, so a refused export must not leave
    // even an empty file behind.
    EXPECT_FALSE(fs::exists(env_.Path("ro/old.mvb")));
}

}  // namespace
