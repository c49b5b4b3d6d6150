/*
 * Tests the import of a resource package end to end: a resource is exported, its exchange text
 * unpacked and often altered, packed again and imported into a configuration of the same project.
 * The outcome is read back from the project database, the source folders and the messages shown. A
 * scripted object answers the import's questions, so a test sets its answers before it imports and
 * looks at the recorded questions and errors afterwards. Tests of refused or cancelled imports
 * take the bytes of the database file beforehand and expect them unchanged. The fixtures build on
 * one another, and two tests near the end check the library choice and the text scanner without a
 * project.
 */
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/recordsets/base/Ruk_CInitFile.h"
#include "database/server/Ruk_CDataServer.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "importexport/import/Jal_CImportDatabase.h"
#include "importexport/import/Jal_CResourceImport.h"
#include "importexport/import/Jal_CTextImport.h"
#include "importexport/import/tests/PackageFixture.h"
#include "importexport/package/Jal_CGroupFile.h"
#include "importexport/package/Jal_CModuleHeader.h"
#include "importexport/package/Jal_WorkFolders.h"
#include "importexport/text/Jal_CTextExport.h"
#include "importexport/text/Jal_JobSettings.h"
#include "importexport/text/tests/TextFixture.h"
#include "platform/dao/Dao.h"
#include "platform/usermsg/UserMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace resource_import_test {

namespace fs = std::filesystem;

using text_fixture::Read;

// Answers every question the same way and records the errors shown.
struct Answers : Jal_IImportQuestions {
    // Given for each overwrite question that is not about a resource, such as the one about a type
    // the project already has.
    Overwrite overwrite = kUpdateAll;
    Overwrite resource = kYes;  // the answer about a resource that exists
    // Used twice: as the answer to an OK/Cancel question, and as the answer to a library question
    // once the scripted ones have run out.
    bool ok = true;
    // Both lists grow over all imports of a test, as Import does not empty them. A test that
    // imports more than once clears them itself where it counts or compares entries.
    std::vector<std::string> errors, questions;
    Overwrite ConfirmOverwrite(const std::string& q) override {
        questions.push_back(q);
        // rfind with position 0 is a prefix test. "Resource name 'Resource1' exists..." takes the
        // resource answer, while "Type name 'Vec2' exists..." takes the general one.
        return q.rfind("Resource name ", 0) == 0 ? resource : overwrite;
    }
    bool AskOkCancel(const std::string& q) override {
        questions.push_back(q);
        return ok;
    }
    // Library answers in turn (with the library chosen); then OK ignores.
    std::vector<std::pair<Library, std::string>> libraryAnswers;
    // Each call uses up one scripted answer from the front, so the script has to follow the order
    // of the questions. The chosen name is emptied first, which leaves it empty when no script is
    // left.
    Library ChooseLibrary(const std::string& q, const std::vector<std::string>&, std::string& chosen) override {
        questions.push_back(q);
        chosen.clear();
        if (libraryAnswers.empty()) return ok ? kIgnore : kLibraryCancel;
        const auto answer = libraryAnswers.front();
        libraryAnswers.erase(libraryAnswers.begin());
        chosen = answer.second;
        return answer.first;
    }
    void ShowError(const std::string& text) override { errors.push_back(text); }
};

// The base of the project tests here: it fills the project, and its helpers export, repack and
// import a resource and query the result. Resource 1 in Config1 is the usual source and Config2
// the usual destination.
class ResourceImportTest : public ruk_test::ServerProjectTest {
protected:
    // Derived fixtures call this before their own statements, because the rows they add refer to
    // the project rows made here.
    void SetUp() override {
        ProjectSql(text_fixture::kFixture);
        // The second configuration has target 1, the target that the test device is attached to.
        // Device lines can therefore be stored in it until a test sets its target to 0.
        ProjectSql("INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (2, 1, 'Config2', 1)");
    }
    // Exports a resource of the project and gives its exchange text.
    std::string ExportText(int32_t resource, const std::string& package) {
        Jal_CTextExport job(package, project_, resource, 1, nullptr, "");
        // EXPECT rather than ASSERT, since an ASSERT returns without a value and does not compile
        // in a function that returns a string. After a failure the remaining steps still run.
        EXPECT_EQ(1, job.Run());
        Jal_CModuleHeaderRecord header;
        // The resource number in the name keeps two exports of one test apart: resource 1 unpacks
        // into "unpacked-1" and resource 2 into "unpacked-2".
        const std::string folder = env_.Path("unpacked-" + std::to_string(resource));
        fs::create_directories(folder);
        // The layers come off in the reverse order of PackageOf: payload out of the package, then
        // decompression to the group file, then the group file split into its files.
        EXPECT_EQ(JAL_GROUP_OK, Jal_ExtractPayload(package, folder + "/p.zpp", header));
        EXPECT_EQ(JAL_GROUP_OK, Jal_CGroupFile().Decompress(folder + "/p.zpp", folder + "/p.grp"));
        EXPECT_EQ(JAL_GROUP_OK, Jal_CGroupFile().Ungroup(folder + "/p.grp", folder));
        return Read(folder + "/Jal_RES.TXT");
    }
    // Gives the result of the run: 1 for an import carried out, 0 for a failed one, 2 for a
    // cancelled one. The resource argument receives the number of the imported resource, or 0
    // after a failure.
    int32_t Import(const std::string& package, int32_t configuration, int32_t& resource, int backup = 0) {
        Jal_CResourceImport job(package, project_, configuration, backup, nullptr, "");
        // The job gets a pointer to the fixture's member, which outlives the local job.
        job.SetQuestions(&answers_);
        int32_t config = 0;
        return job.Run(config, resource, replaced_);
    }
    // Comparing the whole file also catches a change in a table that the test does not query. It
    // holds only if nothing else writes to the project between the two readings, so tests prepare
    // their rows first.
    std::string DatabaseBytes() { return Read(project_ + "/PrjLibrary.mdb"); }
    // The first field of the first row of a query of the project, or "-1".
    std::string Value(const std::string& sql) {
        // Each query opens its own connection and gives it up again, so none stays open into a
        // following import or byte comparison.
        auto server = ConnectedServer();
        dao::Database* db = server->GetDatabase();
        dao::QueryDef def(db);
        def.Create(sql);
        dao::Recordset rs(db);
        rs.OpenQueryDef(def);
        // "-1" tells a missing row from an empty value. A COUNT query has a row even when nothing
        // matches, so it gives "0" here and not "-1".
        std::string value = rs.IsEOF() ? "-1" : rs.GetFieldValue(0).AsText();
        rs.Close();
        server->DsDisconnect(0);
        return value;
    }
    // The name becomes part of the folder, so packages made in one test need different names to
    // stay apart. The table-driven tests mostly pass the description of the case.
    std::string Package(const std::string& text, const std::string& name) {
        return package_fixture::PackageOf(text, env_.Path("package-" + name));
    }

    Answers answers_;
    // Starts at a value that a check for 1 cannot take for something the run has written.
    int32_t replaced_ = -1;
};

// A full round trip. The first text is compared with the golden one, so the final comparison rests
// on a fixed text and not just on two exports that agree with each other.
TEST_F(ResourceImportTest, ExportImportIntoAnotherConfigurationAndExportGiveTheSameText) {
    // Sources lie in a folder named after the configuration and the resource, and the import is
    // expected to write to the same place under Config2.
    fs::create_directories(project_ + "/Config1/Resource1");
    std::ofstream(project_ + "/Config1/Resource1/MAIN.stf", std::ios::binary) << "PROGRAM MAIN\r\nEND_PROGRAM";
    const std::string first = ExportText(1, env_.Path("first.rxf"));
    ASSERT_EQ(text_fixture::kGolden, first);

    int32_t resource = 0;
    // The streamed part is evaluated only when the assertion fails. The test for an empty list is
    // still needed there, as a run can fail without showing an error.
    ASSERT_EQ(1, Import(env_.Path("first.rxf"), 2, resource)) << (answers_.errors.empty() ? "" : answers_.errors[0]);
    EXPECT_TRUE(answers_.errors.empty());
    // Resource 1 still exists in Config1, so a number above 1 shows that a new row was made.
    ASSERT_GT(resource, 1);
    EXPECT_EQ("PROGRAM MAIN\r\nEND_PROGRAM", Read(project_ + "/Config2/Resource1/MAIN.stf"));

    // The number 1 is taken: the resource gets the next free one.
    std::string second = ExportText(resource, env_.Path("second.rxf"));
    // The resource number is the one difference allowed between the two texts. It is set back to 1
    // before they are compared whole; the trailing space keeps "NUM:2" from matching a longer
    // number such as 20.
    const std::string number = "NAME:Resource1 NUM:2 ";
    ASSERT_NE(std::string::npos, second.find(number));
    second.replace(second.find(number), number.size(), "NAME:Resource1 NUM:1 ");
    EXPECT_EQ(first, second);
}

// Names, comments and values are the database's 8-bit texts and sources are
// 8-bit files: exported and imported into another configuration, each comes
// back with its bytes, those the code page leaves free (0x81) and the no-break
// space (0xA0) included.
TEST_F(ResourceImportTest, TextsAndSourcesKeepTheirBytesThroughExportAndImport) {
    // The space after \xE9 also ends the escape: a hex escape takes in every hex digit that
    // follows it.
    const std::string typed = "caf\xE9 \x80", odd = "\xE9\x81\xA0";
    const std::string source = "PROGRAM MAIN\r\n(* " + typed + " " + odd + " *)\r\nEND_PROGRAM";
    fs::create_directories(project_ + "/Config1/Resource1");
    std::ofstream(project_ + "/Config1/Resource1/MAIN.stf", std::ios::binary) << source;
    // SQLite's char() would give UTF-8: the bytes go in as a blob cast to text.
    const auto hex = [](const std::string& bytes) {
        static const char digits[] = "0123456789ABCDEF";
        std::string out = "CAST(X'";
        // The bytes are taken as unsigned: 0xE9 gives 14 and 9, thus "E9". As a signed char it
        // would be negative, and the shifted value would index before the digits.
        for (unsigned char b : bytes) out += {digits[b >> 4], digits[b & 15]};
        return out + "' AS TEXT)";
    };
    // The row condition serves both the UPDATE before the export and the SELECT after the import.
    // It names no resource; the number of the old or the new one is appended each time.
    const struct Case {
        const char* table;
        const char* column;
        const char* row;  // the row in Config1 (resource 1)
        std::string bytes;
    } cases[] = {
        {"Symbols", "SingleTextLine", "Name = 'Count'", typed + odd},
        {"Symbols", "Alias", "Name = 'Count'", "CNT" + odd},
        {"Symbols", "InitialValue", "Name = 'Count'", "'" + typed + "'"},
        {"POUs", "Comment", "Name = 'MAIN'", odd + typed},
    };
    // The owning resource is in RefResource for POUs and in RefResourcePOU for Symbols, hence the
    // choice by table name. Without this condition a row of the same name elsewhere would change
    // too.
    for (const auto& c : cases)
        ProjectSql(std::string("UPDATE ") + c.table + " SET " + c.column + " = " + hex(c.bytes) + " WHERE " + c.row +
                   (std::string(c.table) == "POUs" ? " AND RefResource = 1" : " AND RefResourcePOU = 1"));

    ExportText(1, env_.Path("bytes.rxf"));
    int32_t resource = 0;
    ASSERT_EQ(1, Import(env_.Path("bytes.rxf"), 2, resource)) << (answers_.errors.empty() ? "" : answers_.errors[0]);
    ASSERT_GT(resource, 1);
    EXPECT_EQ(source, Read(project_ + "/Config2/Resource1/MAIN.stf"));
    const std::string res = std::to_string(resource);
    // Each text is looked up under the new resource number, so the row that was updated in
    // resource 1 cannot satisfy the check.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const bool pou = std::string(c.table) == "POUs";
        EXPECT_EQ(c.bytes, Value(std::string("SELECT ") + c.column + " FROM " + c.table + " WHERE " + c.row +
                                 (pou ? " AND RefResource = " : " AND RefResourcePOU = ") + res));
    }
}

// Each case makes one edit in a valid text, so the expected message can come from that edit alone.
TEST_F(ResourceImportTest, AFailedReadingChangesNothing) {
    const std::string text = ExportText(1, env_.Path("first.rxf"));
    struct Case {
        const char* what;
        std::string from, to;
        const char* error;
    };
    // Only the first occurrence is replaced. The search texts therefore carry enough of their
    // surroundings to hit the line that is meant, such as "VAR: P , Point ," for the variable P.
    const Case cases[] = {
        {"a missing closing keyword", "[END_DATA] \r\n", "[END_DAT] \r\n",
         "Rule: 'Jal_CTerminal'\n Token: '[END_DAT]'\n Keyword '[END_DATA]' missing"},
        {"an unknown language", ", IL , ORDER:5", ", il , ORDER:5", "Rule: 'Jal_CPouLng'\n Token: 'il'\n Unknown language"},
        // A line that breaks off where no message is set is told at the
        // closing keyword of its section.
        {"a POU line without its first comma", "MAIN , P [PRG_ORDER]", "MAIN P [PRG_ORDER]",
         "Rule: 'Jal_CTerminal'\n Token: 'P'\n Keyword '[END_POU]' missing"},
        {"a resource line without its password", "PASS:(**)", "PAS:(**)",
         "Rule: 'Jal_CTerminal'\n Token: 'PAS'\n Keyword '[END_RES]' missing"},
        {"another version", "'4.50.01'", "'4.50.02'",
         "Rule: 'Jal_CVersion'\n Token: ''4.50.02''\n Bad version of the import texte file!"},
        // The type is checked once the line is read: the token is the next line's.
        {"a variable of a type that does not exist", "VAR: P , Point ,", "VAR: P , Pointe ,",
         "Rule: 'Jal_CVarDesc'\n Token: 'VAR:'\n The Type Name doesn't exist yet or syntax name is not correct!"},
    };
    // Read once for all cases, since no case may change the database. A change made by one case
    // would show up in the later ones as well.
    const std::string before = DatabaseBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string broken = text;
        // Stops the test when the exported text no longer holds the passage, rather than importing
        // an unbroken text.
        ASSERT_NE(std::string::npos, broken.find(c.from));
        broken.replace(broken.find(c.from), c.from.size(), c.to);
        const std::string package = Package(broken, c.what);
        answers_.errors.clear();
        // Starting at -1 makes the expected 0 meaningful: the run has to write it on failure.
        int32_t resource = -1;
        EXPECT_EQ(0, Import(package, 2, resource));
        EXPECT_EQ(0, resource);
        ASSERT_FALSE(answers_.errors.empty());
        // Just the first message is compared, so this test does not forbid further ones after it.
        EXPECT_EQ(c.error, answers_.errors.front());
        EXPECT_EQ(before, DatabaseBytes());
        EXPECT_FALSE(fs::exists(project_ + "/Config2/Resource1"));
    }
}

// A line the reader accepts but the project refuses to store fails the
// import as a syntax error does: the import's one message names the element,
// its line and the data server's reason, and no box of the server's own
// comes before it.
TEST_F(ResourceImportTest, AStoreTheProjectRefusesFailsTheImportWithItsReason) {
    const std::string text = ExportText(1, env_.Path("first.rxf"));
    // A case uses one of two ways to be refused: an edit of the text, or a trigger in the
    // database. The empty strings switch off the way that is not used.
    struct Case {
        const char* what;
        std::string from, to;
        const char* refused;  // the writes the project refuses ("INSERT ON ..."), or ""
        const char* error;
    };
    // The line numbers in the messages count lines of the exported text, which the edits here do
    // not shift as they replace words within a line. A line added to the project's export above
    // one of these places moves the numbers.
    const Case cases[] = {
        {"a global named like a standard function", "VAR: Count ,", "VAR: LIMIT ,", "",
         "Line 42: the variable 'LIMIT' could not be stored in the project: The name LIMIT is a keyword or the "
         "name of a standard function or block"},
        {"a local named like a POU", "VAR: P , Point ,", "VAR: Scale , Point ,", "",
         "Line 45: the variable 'Scale' could not be stored in the project: In the resource Resource1, the "
         "variable Scale has the name of a POU"},
        {"a group the database refuses", "", "", "INSERT ON \"Group\"",
         "Line 39: the group 'Inputs' could not be stored in the project: refused"},
        {"a program the database refuses", "", "", "INSERT ON Programs",
         "Line 30: the program 'MAIN' could not be stored in the project: refused"},
        {"properties the database refuses", "", "", "UPDATE ON \"Resource properties\"",
         "Line 51: the properties of the resource 'Resource1' could not be stored in the project: refused"},
        {"a compiler parameter the database refuses", "", "", "UPDATE ON \"Instance of ResPara\"",
         "Line 52: the compiler parameter 'CompilerNbPass' of the resource 'Resource1' could not be "
         "stored in the project: refused"},
    };
    // Collects the message boxes raised outside the import's own questions. The list is declared
    // before the sink that points to it, so it is destroyed after the sink.
    plat::usermsg::CollectingMessages boxes;
    plat::usermsg::ScopedSink sink(&boxes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string changed = text;
        if (!c.from.empty()) {
            ASSERT_NE(std::string::npos, changed.find(c.from));
            changed.replace(changed.find(c.from), c.from.size(), c.to);
        }
        // The trigger makes SQLite abort the statement with the text "refused", which is the
        // reason expected at the end of the message.
        if (*c.refused)
            ProjectSql(std::string("CREATE TRIGGER Refuse BEFORE ") + c.refused +
                       " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        // Read anew for each case and after the trigger is made, because creating or dropping a
        // trigger itself changes the file.
        const std::string before = DatabaseBytes();
        answers_.errors.clear();
        boxes.Clear();
        int32_t resource = -1;
        EXPECT_EQ(0, Import(Package(changed, c.what), 2, resource));
        EXPECT_EQ(0, resource);
        // Compares the whole list, so a second message about the same refusal fails the test.
        EXPECT_EQ(std::vector<std::string>{c.error}, answers_.errors);
        for (const auto& box : boxes.Entries()) EXPECT_EQ(box.text.find("Ruk_CDataServer"), std::string::npos);
        EXPECT_EQ(before, DatabaseBytes());
        EXPECT_FALSE(fs::exists(project_ + "/Config2/Resource1"));
        // The next case creates a trigger of the same name, which SQLite rejects while this one
        // exists.
        if (*c.refused) ProjectSql("DROP TRIGGER Refuse");
    }
}

// A cancelled import differs from a failed one in two ways: the result is 2 and not 0, and no
// error is shown. The database stays unchanged in both.
TEST_F(ResourceImportTest, CancelChangesNothingAndSaysSo) {
    ExportText(1, env_.Path("first.rxf"));
    answers_.overwrite = Jal_IImportQuestions::kCancel;  // the types exist in the project
    const std::string before = DatabaseBytes();
    int32_t resource = -1;
    EXPECT_EQ(2, Import(env_.Path("first.rxf"), 2, resource));
    EXPECT_TRUE(answers_.errors.empty());
    ASSERT_FALSE(answers_.questions.empty());
    EXPECT_EQ("Type name 'Vec2' exists in project! \n Do you want to update it?", answers_.questions.front());
    EXPECT_EQ(before, DatabaseBytes());
}

// The trace level of the installation's settings ("PyxTraceImportExport")
// switches the run's trace file on: "Jal_IMPORT_TRACE.TXT" in the bin folder
// gets the progress lines and those of the database writer, and the working
// folder stays with what the package held for inspection. At level 0 there
// is no trace file and the working folder goes.
TEST_F(ResourceImportTest, TheTraceLevelKeepsATraceFileAndTheWorkingFolder) {
    ExportText(1, env_.Path("first.rxf"));
    const std::string trace = install_.Folder(10) + "/Jal_IMPORT_TRACE.TXT";
    // The path is built from the project's own job settings, so the test follows the temporary
    // folder configured there.
    const std::string working =
        Jal_CJobFolders::UserFolder(Jal_CJobSettings(project_).m_strTemporary) + "/JalIMFiles";
    int32_t resource = 0;
    // The run without the setting comes first. It shows that neither the trace file nor the
    // working folder is there before tracing is switched on.
    ASSERT_EQ(1, Import(env_.Path("first.rxf"), 2, resource));
    EXPECT_FALSE(fs::exists(trace));
    EXPECT_FALSE(fs::exists(working));

    // The user switches the trace on in the initialisation file.
    std::string appDataBin;
    install_.Settings()->GetFolder(11, appDataBin);
    const std::string ini = appDataBin + "/Tamberl.ini";
    std::string lines = Read(ini);
    // The key has to land within this section. The header with its line end is 8 characters long,
    // so the insertion at 8 puts the key on the line right after it.
    ASSERT_EQ(0u, lines.find("[KV377]\n"));
    lines.insert(8, "PyxTraceImportExport=1\n");
    // The temporary stream is closed at the end of the statement, so the changed file is complete
    // before the new settings object is made.
    std::ofstream(ini, std::ios::binary) << lines;
    Ruk_SettingsHandle settings;
    // Made after the file has changed, so it cannot hold a trace level read earlier. The holder
    // stays in place until the test ends and covers the import below.
    settings.Reset(new OPT_CVelmoraSettings());
    Ruk_CInitFile holder(&settings);

    // Config2 already has Resource1 from the first run. A fresh configuration keeps the question
    // about an existing resource out of the second one.
    ProjectSql("INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (3, 1, 'Config3', 1)");
    ASSERT_EQ(1, Import(env_.Path("first.rxf"), 3, resource)) << (answers_.errors.empty() ? "" : answers_.errors[0]);
    const std::string traced = Read(trace);
    EXPECT_EQ(0u, traced.find("Deleting importation working files.\r\nUnzipping and ungrouping importation pack file.\r\n"))
        << traced;
    // "pack file.\r\n" has 12 characters, so its position plus 12 is where the next line starts.
    // If the copying line began exactly there, nothing would have been written between the two;
    // the check asks for a greater position.
    const size_t copying = traced.find("Copying importation result files to project directory.\r\n");
    ASSERT_NE(std::string::npos, copying) << traced;
    // The database writer's own lines come between.
    EXPECT_GT(copying, traced.find("pack file.\r\n") + 12) << traced;
    // These are the exchange text, the group file it came from and the copy of the database that
    // the import works on.
    for (const char* kept : {"Jal_RES.TXT", "Jal_RES.GRP", "PrjLibrary.mdb"})
        EXPECT_TRUE(fs::is_regular_file(working + "/" + kept)) << kept;
    EXPECT_TRUE(fs::exists(project_ + "/Config3/Resource1"));
}

// Resource 1 with an instance of an analog input device of the simulator
// target: the global "Count" on its channel 1 with gains, and values for
// the device's two OEM parameters (one of them empty).
class DeviceImportTest : public ResourceImportTest {
protected:
    void SetUp() override {
        ResourceImportTest::SetUp();
        // The device allows 1 to 4 channels, which are the limits that the channel count test
        // relies on.
        ProjectSql("INSERT INTO [I/O device] (RefDevice, Name, RefDefType, RefDirection, NbMinChannel, NbMaxChannel, "
                   "IsSimple, RefTarget, DriverName, PackageName) VALUES (70, 'AI4', 3, 1, 1, 4, 1, 1, 'drv_', 'pkg')");
        // The two parameters differ in format: 'Rate' refuses the value 'fast' in a later test,
        // and 'Label' accepts an empty text.
        ProjectSql("INSERT INTO [OEM parameter] (RefOemParameter, Name, RefDevice, [Default], RefFormat) VALUES "
                   "(81, 'Rate', 70, '100', 3), (82, 'Label', 70, 'x', 7)");
        auto server = ConnectedServer();
        Ruk_CTInstanceOfDevice instance;
        instance.m_RefDevice = 70;
        instance.m_RefResource = 1;
        instance.m_Index = 3;
        instance.m_NbOfChannels = 4;
        instance.m_Virtual = 1;
        // The instance has to be stored first. The calls below use its m_RefInstance, which is not
        // assigned here, to find its channels and to attach the parameter values.
        ASSERT_EQ(1, server->DsAddOrPutDevice(instance, 0));
        Ruk_CObList channels;
        ASSERT_EQ(1, server->DsGetIOSymbolsForDeviceInstance(channels, instance.m_RefInstance));
        // Remains 0 when no channel with order 1 is found, and the check after the loop then stops
        // the setup before anything is wired.
        int32_t channel = 0;
        for (const auto* c : channels.OfType<Ruk_CTIOSymbols>())
            if (c->m_Order == 1) channel = c->m_RefSymbols;
        ASSERT_GT(channel, 0);
        // 3001 is the number of the variable "Count". After the wiring, the gains are written to
        // channel 1 under this number and no longer under that of the channel's own symbol.
        ASSERT_EQ(1, server->DsWireVariable(3001, channel));
        Ruk_CTIOSymbols io;
        io.m_RefSymbols = 3001;
        io.m_Gaina = 2;
        io.m_Gainb = 3;
        io.m_Offset = -1;
        io.m_RefInstance = instance.m_RefInstance;
        io.m_Order = 1;
        io.m_RefDevice = 70;
        // 1.5 and -2.25 are exact in binary floating point, so they come back as 1.500000 and
        // -2.250000 in the text. The second real gain is left unset and is exported as 0.000000.
        io.m_Gainaf = 1.5f;
        io.m_Offsetf = -2.25f;
        ASSERT_EQ(1, server->DsPutIOSymbols(io));
        // The empty value for 82 checks that a parameter set to an empty text is exported and
        // restored as a row of its own.
        for (const auto& [parameter, value] : {std::pair<int32_t, const char*>{81, "500"}, {82, ""}}) {
            Ruk_CTInstanceOfOemParameters oem;
            oem.m_RefInstance = instance.m_RefInstance;
            oem.m_RefOemParameter = parameter;
            oem.m_Value = value;
            ASSERT_EQ(1, server->DsAddOrPutInstanceOfOemParameters(oem));
        }
        server->DsDisconnect(0);
    }
    // The questions asked, less those about the types that exist already.
    std::vector<std::string> DeviceQuestions() const {
        // Filters by the beginning of the question. The type questions come up because the
        // imported types are in the project already, and they do not concern the devices.
        std::vector<std::string> asked;
        for (const auto& q : answers_.questions)
            if (q.rfind("Type name ", 0) != 0) asked.push_back(q);
        return asked;
    }
    // The text of the resource with a line replaced (ASSERTs that it is there).
    static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
        // A missing passage records a failure and gives the text back unchanged, as a function
        // with a result cannot use ASSERT. Only the first occurrence is replaced.
        const size_t at = text.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    }

    // The whole block is searched as one text, so the order of the lines counts too: the device,
    // its wiring, then its parameter values. The empty field before the channel number 1 is the
    // place of the conversion function.
    static constexpr const char* kDevices =
        "[DEVICE_USED] \r\n"
        "DEV: pkg , drv_ , AI4 , 3 , 4 , 1 ; \r\n"
        "IO: Count ,  , 2 , 3 , -1 ,  , 1 , 1.500000 , 0.000000 , -2.250000 , -1 ; \r\n"
        "OEMPARA: Rate , '500' , -1 ; \r\n"
        "OEMPARA: Label , '' , -1 ; \r\n"
        "[END_DEVICE_USED] \r\n";
    // This line and the next one repeat lines of the block above, and tests search for them in the
    // exported text. A change in one place has to be made in the other.
    static constexpr const char* kDevLine = "DEV: pkg , drv_ , AI4 , 3 , 4 , 1 ; \r\n";
    static constexpr const char* kRateLine = "OEMPARA: Rate , '500' , -1 ; \r\n";
};

// Checks the stored rows as well as the second export, since an error made alike in writing and
// reading would leave the two texts equal.
TEST_F(DeviceImportTest, DevicesWiringAndOemValuesComeBackAndExportTheSame) {
    const std::string first = ExportText(1, env_.Path("first.rxf"));
    ASSERT_NE(std::string::npos, first.find(kDevices)) << first;

    int32_t resource = 0;
    ASSERT_EQ(1, Import(env_.Path("first.rxf"), 2, resource)) << (answers_.errors.empty() ? "" : answers_.errors[0]);
    EXPECT_TRUE(DeviceQuestions().empty());
    const std::string res = std::to_string(resource);
    // The instance gets its own number in the new resource, so it is looked up through that
    // resource and then used in the queries below.
    const std::string instance = Value("SELECT RefInstance FROM [Instance of device] WHERE RefResource = " + res);
    EXPECT_EQ("70|3|4|1", Value("SELECT RefDevice || '|' || [Index] || '|' || NbOfChannels || '|' || Virtual FROM "
                                "[Instance of device] WHERE RefResource = " + res));
    // The wiring has to point to the "Count" of the new resource. A row that still named 3001, the
    // variable in Config1, fails the next check.
    const std::string count = Value("SELECT RefSymbols FROM Symbols WHERE Name = 'Count' AND RefResourcePOU = " + res);
    // Joining the columns lets one comparison cover the row. The printf formats fix the decimals,
    // so the result does not depend on how SQLite prints a real number.
    EXPECT_EQ(count + "|2|3|-1|0|1|70|1.5|0.0|-2.25",
              Value("SELECT RefSymbols || '|' || Gaina || '|' || Gainb || '|' || Offset || '|' || RefConvFunction || "
                    "'|' || [Order] || '|' || RefDevice || '|' || printf('%.1f', Gainaf) || '|' || printf('%.1f', "
                    "Gainbf) || '|' || printf('%.2f', Offsetf) FROM [I/O Symbols] WHERE RefInstance = " +
                    instance + " AND [Order] = 1"));
    // Sorting by name puts Label before Rate. "Label=" shows that the row with the empty value
    // exists; if the row were missing, the name would be missing too.
    EXPECT_EQ("Label=,Rate=500",
              Value("SELECT group_concat(n, ',') FROM (SELECT P.Name || '=' || I.Value AS n FROM [Instance of Oem "
                    "parameters] I JOIN [OEM parameter] P ON P.RefOemParameter = I.RefOemParameter WHERE "
                    "I.RefInstance = " + instance + " ORDER BY P.Name)"));

    std::string second = ExportText(resource, env_.Path("second.rxf"));
    second = Replaced(second, "NAME:Resource1 NUM:2 ", "NAME:Resource1 NUM:1 ");
    EXPECT_EQ(first, second);
}

TEST_F(DeviceImportTest, ChannelCountsAreHeldToTheDevicesRange) {
    const std::string text = ExportText(1, env_.Path("first.rxf"));
    // Written and stored counts for a range of 1 to 4: 9 is lowered to 4, 0 is raised to 1, and 2
    // stays as it is.
    const std::pair<const char*, const char*> cases[] = {{"9", "4"}, {"0", "1"}, {"2", "2"}};
    for (const auto& [written, stored] : cases) {
        SCOPED_TRACE(written);
        // Removes the resource of the previous round, so that each import creates one and no
        // question about an existing name comes up.
        ProjectSql("DELETE FROM Resources WHERE RefConfiguration = 2");
        const std::string line = std::string("DEV: pkg , drv_ , AI4 , 3 , ") + written + " , 1 ; \r\n";
        int32_t resource = 0;
        ASSERT_EQ(1, Import(Package(Replaced(text, kDevLine, line), written), 2, resource));
        EXPECT_EQ(stored, Value("SELECT NbOfChannels FROM [Instance of device] WHERE RefResource = " +
                                std::to_string(resource)));
    }
}

TEST_F(DeviceImportTest, AWrongDeviceLineStopsTheImportWithItsMessage) {
    const std::string text = ExportText(1, env_.Path("first.rxf"));
    // Several cases end in this same text. The rule and the token before it tell which field was
    // refused: the package, the driver, the name or the index.
    const std::string device = "Error in device description or device doesn't exist for the target!";
    struct Case {
        const char* what;
        std::string from, to, error;
    };
    // The duplicate case writes the same device line twice; the second fails at its index 3. The
    // last case moves a wiring line behind the parameter values, where the reader expects only the
    // closing keyword or more values.
    const Case cases[] = {
        {"a second device with the same index", kDevLine, std::string(kDevLine) + kDevLine,
         "Rule: 'Jal_CDeviceDesc'\n Token: '3'\n " + device},
        {"a device the target does not have", kDevLine, "DEV: pkg , drv_ , AI5 , 3 , 4 , 1 ; \r\n",
         "Rule: 'Jal_CDevName'\n Token: 'AI5'\n " + device},
        {"a package the target does not have", kDevLine, "DEV: pkgx , drv_ , AI4 , 3 , 4 , 1 ; \r\n",
         "Rule: 'Jal_CDevPackName'\n Token: 'pkgx'\n " + device},
        {"a driver compared with its underscore", kDevLine, "DEV: pkg , drv , AI4 , 3 , 4 , 1 ; \r\n",
         "Rule: 'Jal_CDevDrvName'\n Token: 'drv'\n " + device},
        {"a wiring line that breaks off", ", 1.500000 ,", ", abc ,",
         "Rule: 'Jal_CIOSymbolDesc'\n Token: 'abc'\n Error in IO Symbol description"},
        // The parameter is checked once its line is read: the token is the next line's.
        {"an OEM parameter the device does not have", kRateLine, "OEMPARA: Speed , '500' , -1 ; \r\n",
         "Rule: 'Jal_COEMParamDesc'\n Token: 'OEMPARA:'\n The OEM Parameter name doesn't exist or syntax name is not "
         "correct!"},
        {"an OEM value that does not fit its format", kRateLine, "OEMPARA: Rate , 'fast' , -1 ; \r\n",
         "Rule: 'Jal_COEMParamDesc'\n Token: 'OEMPARA:'\n The OEM Parameter value doesn't fit to the OEM Parameter "
         "format!"},
        {"an OEM parameter of a part of a simple device", kRateLine, "OEMPARA: Rate , '500' , 0 ; \r\n",
         "Rule: 'Jal_COEMParamDesc'\n Token: 'OEMPARA:'\n Error in OEM Parameter description"},
        {"a wiring line after the OEM values", "[END_DEVICE_USED]", "IO: Count ,  , 2 , 3 , -1 ,  , 1 , 1.0 , 0.0 , 0.0 , -1 ; [END_DEVICE_USED]",
         "Rule: 'Jal_CTerminal'\n Token: 'IO:'\n Keyword '[END_DEVICE_USED]' missing"},
    };
    const std::string before = DatabaseBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answers_.errors.clear();
        int32_t resource = -1;
        EXPECT_EQ(0, Import(Package(Replaced(text, c.from, c.to), c.what), 2, resource));
        // Exactly one message, so a refused device line sets off no further errors.
        ASSERT_EQ(1u, answers_.errors.size());
        EXPECT_EQ(c.error, answers_.errors.front());
        EXPECT_EQ(before, DatabaseBytes());
    }
}

TEST_F(DeviceImportTest, WithoutATargetTheDevicesAreReadButNotStoredAfterOneQuestion) {
    const std::string text = ExportText(1, env_.Path("first.rxf"));
    // Only the destination loses its target. Config1 keeps its own, and the text exported from it
    // still holds the device.
    ProjectSql("UPDATE Configurations SET RefTarget = 0 WHERE RefConfiguration = 2");
    const std::string question =
        "The device instances cannot be imported because no target defined, or not the same target in the "
        "configuration!\n Do you want to cancel the device instances importation and continue?";
    // Two devices: the question still comes once.
    const std::string two = Replaced(text, kDevLine, std::string(kDevLine) + "DEV: pkg , drv_ , AI4 , 4 , 2 , 0 ; \r\n");
    int32_t resource = 0;
    // The added device has index 4, because a second one with index 3 is an error of its own. The
    // answer is OK, so the import goes on: no device instance is stored, but the variable "Count"
    // is.
    ASSERT_EQ(1, Import(Package(two, "ok"), 2, resource)) << (answers_.errors.empty() ? "" : answers_.errors[0]);
    EXPECT_EQ(std::vector<std::string>{question}, DeviceQuestions());
    EXPECT_EQ("0", Value("SELECT COUNT(*) FROM [Instance of device] WHERE RefResource = " + std::to_string(resource)));
    EXPECT_EQ("1", Value("SELECT COUNT(*) FROM Symbols WHERE Name = 'Count' AND RefResourcePOU = " +
                         std::to_string(resource)));

    // Cancel cancels the whole import and shows no error.
    ProjectSql("DELETE FROM Resources WHERE RefConfiguration = 2");
    // Taken after the DELETE, which changes the file itself.
    const std::string before = DatabaseBytes();
    answers_.ok = false;
    // The list still holds the question of the first import, which would otherwise be counted
    // again.
    answers_.questions.clear();
    EXPECT_EQ(2, Import(Package(text, "cancel"), 2, resource));
    EXPECT_EQ(std::vector<std::string>{question}, DeviceQuestions());
    EXPECT_TRUE(answers_.errors.empty());
    EXPECT_EQ(before, DatabaseBytes());
}

TEST_F(DeviceImportTest, AMissingConversionFunctionIsAskedOnceAndLeftOut) {
    const std::string text = ExportText(1, env_.Path("first.rxf"));
    // A second wiring line with a variable that does not exist wires nothing.
    const std::string io = "IO: Count ,  , 2 , 3 , -1 ,  , 1 , 1.500000 , 0.000000 , -2.250000 , -1 ; \r\n";
    const std::string changed =
        Replaced(text, io,
                 "IO: Count ,  , 2 , 3 , -1 , Conv1 , 1 , 1.5 , 0.0 , -2.25 , -1 ; \r\n"
                 "IO: Nobody ,  , 1 , 1 , 0 , Conv2 , 2 , 1.0 , 0.0 , 0.0 , -1 ; \r\n");
    int32_t resource = 0;
    ASSERT_EQ(1, Import(Package(changed, "conversion"), 2, resource))
        << (answers_.errors.empty() ? "" : answers_.errors[0]);
    // The text names two missing functions, but only Conv1 is asked about: the line with Conv2 has
    // no variable to wire.
    EXPECT_EQ(std::vector<std::string>{"The conversion function 'Conv1' is missing!\n Do you want to import the IO "
                                       "symbols with no conversion fuction when the specified one is missing and "
                                       "continue?"},
              DeviceQuestions());
    const std::string instance = Value("SELECT RefInstance FROM [Instance of device] WHERE RefResource = " +
                                       std::to_string(resource));
    const std::string count = Value("SELECT RefSymbols FROM Symbols WHERE Name = 'Count' AND RefResourcePOU = " +
                                    std::to_string(resource));
    // The wiring of channel 1 survives without its function, for which 0 is stored.
    EXPECT_EQ(count + "|0", Value("SELECT RefSymbols || '|' || RefConvFunction FROM [I/O Symbols] WHERE RefInstance = " +
                                  instance + " AND [Order] = 1"));
    EXPECT_NE(count, Value("SELECT RefSymbols FROM [I/O Symbols] WHERE RefInstance = " + instance + " AND [Order] = 2"));
    // One channel of the instance is wired to a variable and the others keep symbols of their own,
    // so the line for "Nobody" has left channel 2 unwired.
    EXPECT_EQ("1", Value("SELECT COUNT(*) FROM [I/O Symbols] WHERE RefInstance = " + instance +
                         " AND RefSymbols IN (SELECT RefSymbols FROM Symbols WHERE RefVarInstance = 1)"));
}

// Resource 1 of Config1 exported with one source, then its folder edited:
// importing the package into Config1 again replaces the resource.
class ReplaceResourceTest : public ResourceImportTest {
protected:
    void SetUp() override {
        ResourceImportTest::SetUp();
        fs::create_directories(folder_);
        std::ofstream(folder_ + "/MAIN.stf", std::ios::binary) << "PROGRAM MAIN\r\nEND_PROGRAM";
        // The package has to be written before the files are edited. It then holds the first
        // source, and each test can tell by the content whether a file came from the package or
        // from the edited folder.
        ExportText(1, package_);
        std::ofstream(folder_ + "/MAIN.stf", std::ios::binary) << "edited";
        // The extension in capitals checks that the backup takes such a file as a source too.
        std::ofstream(folder_ + "/OLD.STF", std::ios::binary) << "old";
        // Not a source: it is expected neither in the backup nor in the replaced folder.
        std::ofstream(folder_ + "/notes.txt", std::ios::binary) << "notes";
        answers_.overwrite = Jal_IImportQuestions::kYesToAll;  // for the types only
    }
    // The files of a folder with their contents, in name order ("" when it is missing).
    static std::string Files(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code error;
        // With an error code the iterator of a missing folder is simply empty and does not throw,
        // which gives the empty text. The order of the entries is unspecified, hence the sort.
        for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        std::string out;
        for (const auto& name : names) out += name + "=" + Read(folder + "/" + name) + ";";
        return out;
    }
    // The condition is put into the statement as it is. A COUNT query gives one row in any case,
    // so the result is read without a check for the end.
    std::string Count(const std::string& where) {
        auto server = ConnectedServer();
        dao::Database* db = server->GetDatabase();
        dao::QueryDef def(db);
        def.Create("SELECT COUNT(*) FROM Resources WHERE " + where);
        dao::Recordset rs(db);
        rs.OpenQueryDef(def);
        std::string value = rs.GetFieldValue(0).AsText();
        rs.Close();
        server->DsDisconnect(0);
        return value;
    }

    const std::string question = "Resource name 'Resource1' exists in the configuration! \n Do you want to update it?";
    // These initialisers run while the fixture is constructed, before SetUp, so they rely on the
    // base classes having the project and environment paths ready by then.
    std::string folder_ = project_ + "/Config1/Resource1";
    std::string package_ = env_.Path("res.rxf");
};

TEST_F(ReplaceResourceTest, TheResourceAndItsFolderAreReplacedAndTheOldSourcesKeptOnRequest) {
    struct Case {
        int backup;
        const char* backupFiles;
    };
    // The first round asks for a backup and the second does not. Both start with the same edited
    // sources, apart from notes.txt, which only the first round finds.
    for (const Case c : {Case{1, "MAIN.stf=edited;OLD.STF=old;"}, Case{0, ""}}) {
        SCOPED_TRACE(c.backup);
        // An older backup is replaced.
        fs::create_directories(folder_ + ".BAK");
        // Tells the two rounds apart: with a backup the stale file has to vanish, without one it
        // has to stay untouched.
        std::ofstream(folder_ + ".BAK/STALE.stf") << "stale";
        answers_.questions.clear();
        int32_t resource = 0;
        ASSERT_EQ(1, Import(package_, 1, resource, c.backup)) << (answers_.errors.empty() ? "" : answers_.errors[0]);
        EXPECT_EQ(1, std::count(answers_.questions.begin(), answers_.questions.end(), question));
        EXPECT_EQ(1, replaced_);
        EXPECT_EQ("1", Count("RefConfiguration = 1 AND Name = 'Resource1' AND RefResource = " + std::to_string(resource)));
        // Together with the check above, this shows that the resource was replaced and not added
        // beside the old one.
        EXPECT_EQ("1", Count("RefConfiguration = 1"));
        // Only the packaged source is left. The edited text, OLD.STF and notes.txt are gone from
        // the folder.
        EXPECT_EQ("MAIN.stf=PROGRAM MAIN\r\nEND_PROGRAM;", Files(folder_));
        EXPECT_EQ(c.backup ? std::string(c.backupFiles) : std::string("STALE.stf=stale;"), Files(folder_ + ".BAK"));
        // The name under which the old folder is set aside during the replacement. It may not
        // remain after a successful import or a failed one.
        EXPECT_FALSE(fs::exists(folder_ + ".JALOLD"));
        // The next round starts from an edited folder again.
        fs::remove_all(folder_ + ".BAK");
        std::ofstream(folder_ + "/MAIN.stf", std::ios::binary) << "edited";
        std::ofstream(folder_ + "/OLD.STF", std::ios::binary) << "old";
    }
}

TEST_F(ReplaceResourceTest, ARefusedReplacementOrAFailedDatabaseCopyLeavesTheProjectAsItWas) {
    // Taken once for all three attempts, as each of them has to leave both the database and the
    // folder alone.
    const std::string before = DatabaseBytes(), files = Files(folder_);
    int32_t resource = -1;
    // No and Cancel are different outcomes: No makes the existing name an error with a message and
    // the result 0, while Cancel ends the import silently with 2.
    answers_.resource = Jal_IImportQuestions::kNo;
    EXPECT_EQ(0, Import(package_, 1, resource));
    ASSERT_EQ(1u, answers_.errors.size());
    EXPECT_EQ("Rule: 'Jal_CResIdt'\n Token: 'Resource1'\n The resource name already exists or syntax name is not "
              "correct!",
              answers_.errors.front());

    answers_.errors.clear();
    answers_.resource = Jal_IImportQuestions::kCancel;
    EXPECT_EQ(2, Import(package_, 1, resource));
    EXPECT_TRUE(answers_.errors.empty());
    EXPECT_EQ(before, DatabaseBytes());
    EXPECT_EQ(files, Files(folder_));

    // Another connection writing into the project database: the copy back
    // fails and the old folder is put back.
    answers_.resource = Jal_IImportQuestions::kYes;
    {
        dao::Database writer;
        writer.Open(project_ + "/PrjLibrary.mdb");
        // BEGIN IMMEDIATE takes SQLite's write lock at once but leaves reading possible. The
        // import can thus read the project and fails only when it writes the database back.
        writer.Execute("BEGIN IMMEDIATE");
        // The earlier attempts asked the same question, so the count below is right only from an
        // empty list.
        answers_.questions.clear();
        EXPECT_EQ(0, Import(package_, 1, resource));
        // The text was read (and the resource replaced in the working copy).
        EXPECT_EQ(1, std::count(answers_.questions.begin(), answers_.questions.end(), question));
        EXPECT_TRUE(answers_.errors.empty());
        // The lock is given up and the connection closed at the end of the block, before the file
        // is read for the comparison.
        writer.Execute("ROLLBACK");
    }
    EXPECT_EQ(0, resource);
    EXPECT_EQ(before, DatabaseBytes());
    EXPECT_EQ(files, Files(folder_));
    EXPECT_FALSE(fs::exists(folder_ + ".JALOLD"));
}

TEST_F(ReplaceResourceTest, LostBindingsAreAskedAbout) {
    // After the export: a binding of "Count" to another resource, and one of
    // a variable that the text does not hold.
    ProjectSql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Other', 2)");
    // 3999 is added to resource 1 after the export, so the package does not know it. 4001 belongs
    // to resource 2, which is not replaced.
    ProjectSql("INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType) VALUES "
               "(3999, 'Gone', 1, 1, 1, 3), (4001, 'In2', 1, 2, 1, 3)");
    ProjectSql("INSERT INTO [Resource links] (RefResourceLink, RefStartResource, RefDesResource, RefNet) VALUES "
               "(11, 1, 2, 1)");
    // Both rows lead to 4001 over link 11. The one from 3001 can be restored because "Count" is in
    // the text; the one from 3999 has lost its source.
    ProjectSql("INSERT INTO [Exchange data] (RefDataLink, RefSymbolSrc, RefSymbolDest, RefNet, RefResourceLink) "
               "VALUES (21, 3001, 4001, 1, 11), (22, 3999, 4001, 1, 11)");
    const std::string lostQuestion = "Some binding information have not been restored because some symbols have not "
                                     "been found. Do you want to accept the resource importation anyway?";
    const std::string before = DatabaseBytes();
    int32_t resource = -1;
    answers_.ok = false;
    EXPECT_EQ(2, Import(package_, 1, resource));
    // The question about the bindings is the last one, as they are restored after the questions
    // about the types and the resource.
    EXPECT_EQ(lostQuestion, answers_.questions.back());
    EXPECT_TRUE(answers_.errors.empty());
    EXPECT_EQ(before, DatabaseBytes());

    answers_.ok = true;
    ASSERT_EQ(1, Import(package_, 1, resource));
    auto server = ConnectedServer();
    Ruk_CObList links, data;
    ASSERT_EQ(1, server->DsGetAResourceLinks(links, 11));
    ASSERT_EQ(1, server->DsGetExchangeDataFromResourceLink(data, 11));
    const auto* link = links.GetAt<Ruk_CTResourceLinks>(0);
    ASSERT_NE(nullptr, link);
    // The link keeps its number 11 but starts at the new resource, as the number of the replaced
    // one is no longer valid.
    EXPECT_EQ(resource, link->m_RefStartResource);
    const auto rows = data.OfType<Ruk_CTExchangeData>();
    ASSERT_EQ(1u, rows.size());  // the one of "Gone" went
    EXPECT_EQ(21, rows[0]->m_RefDataLink);
    Ruk_CObList symbols;
    // The source is followed by its number to the symbol itself, which shows that the restored row
    // points to the "Count" of the new resource and not to the deleted one.
    ASSERT_EQ(1, server->DsGetASymbol(symbols, rows[0]->m_RefSymbolSrc));
    const auto* count = symbols.GetAt<Ruk_CTSymbols>(0);
    ASSERT_NE(nullptr, count);
    EXPECT_EQ("Count", count->m_Name);
    EXPECT_EQ(resource, count->m_RefResourcePOU);
    server->DsDisconnect(0);
}

// A project database that refuses every write of a resource link: the
// bindings of the replaced resource cannot be put back, the import stops
// with the binding message and the project stays as it was.
TEST_F(ReplaceResourceTest, ABindingThatCannotBeStoredStopsTheImportAndChangesNothing) {
    ProjectSql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Other', 2)");
    ProjectSql("INSERT INTO [Resource links] (RefResourceLink, RefStartResource, RefDesResource, RefNet) VALUES "
               "(11, 1, 2, 1)");
    // Both ways of writing a link are refused, so the test does not depend on which of them the
    // import uses. The triggers come after the link above, whose INSERT they would stop as well.
    for (const char* when : {"INSERT", "UPDATE"})
        ProjectSql(std::string("CREATE TRIGGER refuse_link_") + when + " BEFORE " + when +
                   " ON [Resource links] BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Taken after the triggers are created, since these are part of the file.
    const std::string before = DatabaseBytes(), files = Files(folder_);
    int32_t resource = -1;
    EXPECT_EQ(0, Import(package_, 1, resource));
    ASSERT_EQ(1u, answers_.errors.size());
    // Looks for the rule and the message separately, which leaves the token between them open.
    EXPECT_NE(std::string::npos, answers_.errors[0].find("Rule: 'Jal_CRes'")) << answers_.errors[0];
    EXPECT_NE(std::string::npos, answers_.errors[0].find("\n Error when restoring the bindings!")) << answers_.errors[0];
    EXPECT_EQ(0, resource);
    EXPECT_EQ(before, DatabaseBytes());
    EXPECT_EQ(files, Files(folder_));
    EXPECT_FALSE(fs::exists(folder_ + ".JALOLD"));
}

// The link refused, the exchange data over it stored: the import still
// fails, since the link would point to the deleted resource.
TEST_F(ReplaceResourceTest, ARefusedLinkFailsTheImportEvenWhenItsExchangeDataIsStored) {
    ProjectSql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Other', 2)");
    ProjectSql("INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType) VALUES "
               "(4001, 'In2', 1, 2, 1, 3)");
    ProjectSql("INSERT INTO [Resource links] (RefResourceLink, RefStartResource, RefDesResource, RefNet) VALUES "
               "(11, 1, 2, 1)");
    ProjectSql("INSERT INTO [Exchange data] (RefDataLink, RefSymbolSrc, RefSymbolDest, RefNet, RefResourceLink) "
               "VALUES (21, 3001, 4001, 1, 11)");
    // Only changes of the link are refused; writes to the exchange data go through. The failure of
    // the link alone has to decide the result.
    ProjectSql("CREATE TRIGGER refuse_link BEFORE UPDATE ON [Resource links] BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const std::string before = DatabaseBytes();
    int32_t resource = -1;
    EXPECT_EQ(0, Import(package_, 1, resource));
    ASSERT_EQ(1u, answers_.errors.size());
    EXPECT_NE(std::string::npos, answers_.errors[0].find("\n Error when restoring the bindings!")) << answers_.errors[0];
    EXPECT_EQ(0, resource);
    EXPECT_EQ(before, DatabaseBytes());
}

TEST_F(ResourceImportTest, AVariableOfALibraryThatIsNotAttachedIsAskedAboutUntilIgnored) {
    const std::string text = ExportText(1, env_.Path("first.rxf"));
    // The end of the line of "Count" with its library field still empty. The replacement fills
    // that field, so the variable's type appears to come from a library the project does not have.
    const std::string count = "SINGLETEXTLINE:(*counter$Qz05$ total*) , 1 , 1 , , 0 , 0 , 0 ;";
    ASSERT_NE(std::string::npos, text.find(count));
    std::string changed = text;
    changed.replace(changed.find(count), count.size(),
                    "SINGLETEXTLINE:(*counter$Qz05$ total*) , 1 , 1 , \"Outil\xE9\" , 0 , 0 , 0 ;");
    const std::string package = Package(changed, "library");
    // The library names are the exchange text's 8-bit texts; the questions
    // are messages, in UTF-8.
    const std::string first = "The symbol 'Count' needs the type or function block  'DINT' from the non attached "
                              "library 'Outilé'! \n Do you want ignore the symbol or to use one of the following "
                              "attached libraries?";
    // Names two libraries: the one just chosen, which lacks the type, and the missing one it was
    // to replace.
    const std::string again = "The type or function block  'DINT' is not in the attached library 'Écrou'! \n Do you "
                              "want ignore the symbol or to use another attached library instead of 'Outilé'?";
    using Q = Jal_IImportQuestions;
    struct Case {
        const char* what;
        std::vector<std::pair<Q::Library, std::string>> answers;
        int32_t result;
        std::vector<std::string> asked;
    };
    // The second and third cases differ only in the last answer, which leads to 1 or 2. The
    // library name is split into two literals because the "c" is a hex digit and would otherwise
    // be read as part of the escape \xC9.
    const Case cases[] = {
        {"ignored", {{Q::kIgnore, ""}}, 1, {first}},
        {"replaced by a library without the type, then ignored", {{Q::kReplace, "\xC9" "crou"}, {Q::kIgnoreAll, ""}},
         1, {first, again}},
        {"cancelled on the second question", {{Q::kReplace, "\xC9" "crou"}, {Q::kLibraryCancel, ""}}, 2,
         {first, again}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectSql("DELETE FROM Resources WHERE RefConfiguration = 2");
        answers_.questions.clear();
        answers_.errors.clear();
        // A fresh script for each case. An ignored symbol ends the questions, while a replacement
        // without the type brings a second one.
        answers_.libraryAnswers = c.answers;
        int32_t resource = -1;
        EXPECT_EQ(c.result, Import(package, 2, resource));
        std::vector<std::string> asked;
        for (const auto& q : answers_.questions)
            if (q.rfind("Type name ", 0) != 0) asked.push_back(q);
        EXPECT_EQ(c.asked, asked);
        // Holds for the cancelled case too. The front element is read only when the check fails,
        // and then the list is not empty.
        EXPECT_TRUE(answers_.errors.empty()) << answers_.errors.front();
    }
}

TEST(ImportContextTest, AChosenLibraryHoldsForTheRestOfTheImportAndIsNotOfferedAgain) {
    // Records the libraries offered with each question and leaves the answering to the base class.
    struct Offers : Answers {
        std::vector<std::vector<std::string>> offered;
        Library ChooseLibrary(const std::string& q, const std::vector<std::string>& libraries,
                              std::string& chosen) override {
            offered.push_back(libraries);
            return Answers::ChooseLibrary(q, libraries, chosen);
        }
    } answers;
    using Q = Jal_IImportQuestions;
    // Three answers for the questions that are really asked: q1, q3 and q4. If q2 or q5 were asked
    // as well, the script would run out of step and the later results would differ.
    answers.libraryAnswers = {{Q::kReplace, "B"}, {Q::kReplace, "C"}, {Q::kIgnoreAll, ""}};
    Jal_CImportContext context(answers);
    const std::vector<std::string> attached = {"A", "B", "C"};
    std::string replacement;
    // The result is 2 for a replacement, 1 for an ignored element and 0 for a cancel. The last
    // argument says whether the library chosen before turned out to lack the type.
    EXPECT_EQ(2, context.ResolveMissingLibrary("q1", "A", attached, replacement, false));
    EXPECT_EQ("B", replacement);
    // The next element of library A takes B without a question...
    EXPECT_EQ(2, context.ResolveMissingLibrary("q2", "A", attached, replacement, false));
    EXPECT_EQ("B", replacement);
    // ...unless B did not have its type: then B is not offered again.
    EXPECT_EQ(2, context.ResolveMissingLibrary("q3", "A", attached, replacement, true));
    EXPECT_EQ("C", replacement);
    // Ignore all: every later element of library D is ignored without a question.
    EXPECT_EQ(1, context.ResolveMissingLibrary("q4", "D", attached, replacement, false));
    EXPECT_EQ(1, context.ResolveMissingLibrary("q5", "D", attached, replacement, false));
    // An ignored element clears the replacement, so the "C" of the earlier call does not linger in
    // the caller's variable.
    EXPECT_EQ("", replacement);
    EXPECT_EQ((std::vector<std::string>{"q1", "q3", "q4"}), answers.questions);
    // A missing library is not offered as its own replacement, which leaves B and C for A. The
    // rejection of B counts for A only, as B is offered again for D.
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"B", "C"}, {"C"}, {"A", "B", "C"}}), answers.offered);
    EXPECT_FALSE(context.IsCancelled());
    // The script is used up by now, so this makes the library question answer with a cancel. The
    // context then remembers it.
    answers.ok = false;  // Cancel
    EXPECT_EQ(0, context.ResolveMissingLibrary("q6", "E", attached, replacement, false));
    EXPECT_TRUE(context.IsCancelled());
}

TEST(ExchangeScanTest, TokensOfTheExchangeText) {
    // A colon directly after a word belongs to the keyword, as in "NAME:", while one standing
    // alone is a token. Comments and quoted texts keep their delimiters and their inner spaces,
    // commas and colons, and $' does not end a quoted text.
    const std::vector<std::string> expected = {"NAME:", "R1", "NUM:", "1", "DESCRIPTION:", "(*a, b: c*)",
                                               "x", ",", "'a b$'c'", ",", "\"q: r\"", ";", "0", ":", "-9"};
    EXPECT_EQ(expected, Jal_ScanExchangeText("NAME:R1 NUM:1 DESCRIPTION:(*a, b: c*) x , 'a b$'c' , \"q: r\" ;\r\n0 : -9"));
    // Each token's line is the one it starts on, a comment over two lines
    // counting both.
    std::vector<int32_t> lines;
    EXPECT_EQ((std::vector<std::string>{"A", "(*one\r\ntwo*)", "B", ";", "C"}),
              Jal_ScanExchangeText("A (*one\r\ntwo*) B ;\r\n\r\nC", &lines));
    EXPECT_EQ((std::vector<int32_t>{1, 1, 2, 2, 4}), lines);
}

// The initial value of an array or a structure imported in the form of IEC
// 61131-3 is stored in the dictionary's form, the elements in order (a
// structure's by the names of its fields); one the dictionary's form cannot
// hold by the names given fails the import with the accepted form, and the
// dictionary's own form is stored as it is.
TEST_F(ResourceImportTest, IecInitialValuesOfArraysAndStructuresAreStoredInTheDictionarysForm) {
    const std::string text = ExportText(1, env_.Path("first.rxf"));
    const std::string end = "[END_DATA] \r\n";
    ASSERT_NE(std::string::npos, text.find(end));
    // Adds one variable line for MAIN before the first closing keyword of a data section. It works
    // on a copy of the exported text, so the cases do not pile up.
    const auto with = [&](const std::string& name, const std::string& type,
                          const std::string& value) {
        std::string changed = text;
        changed.insert(changed.find(end), "VAR: " + name + " , " + type + " , \"" + value +
                                              "\" , FREE , INTERNAL , MAIN , , 0 ,  , , , 1 , "
                                              "SINGLETEXTLINE:(**) , 0 , 3 , , 0 , 0 , 0 ; \r\n");
        return changed;
    };
    struct Case {
        std::string name, type, value, stored;
    };
    // For Q1 the fields are given as Pair, then X, but stored with X first: "1.5,(2.0,3.0)". V1
    // just loses its brackets, and the repetition 2(0.5) is kept and not written out.
    const std::vector<Case> cases = {
        {"V1", "Vec2", "[1.5, 2.5]", "1.5,2.5"},
        {"V2", "Vec2", "2(0.5)", "2(0.5)"},
        {"Q1", "Point", "(Pair := [2.0, 3.0], X := 1.5)", "1.5,(2.0,3.0)"},
        {"Q2", "Point", "1.5,(2.0,3.0)", "1.5,(2.0,3.0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        int32_t resource = 0;
        answers_.errors.clear();
        ASSERT_EQ(1, Import(Package(with(c.name, c.type, c.value), c.name), 2, resource))
            << (answers_.errors.empty() ? "" : answers_.errors[0]);
        EXPECT_EQ(c.stored, Value("SELECT InitialValue FROM Symbols WHERE Name = '" + c.name +
                                  "' AND RefResourcePOU <> 1"));
        // Removes the variable, the folder and the resource, so the next case imports into an
        // empty configuration again.
        ProjectSql("DELETE FROM Symbols WHERE Name = '" + c.name + "'");
        fs::remove_all(project_ + "/Config2");
        ProjectSql("DELETE FROM Resources WHERE RefResource = " + std::to_string(resource));
    }
    int32_t resource = -1;
    answers_.errors.clear();
    // Y is no field of Point, so the value cannot be put in order and the import fails.
    EXPECT_EQ(0, Import(Package(with("Q3", "Point", "(Y := 1.0)"), "Q3"), 2, resource));
    ASSERT_FALSE(answers_.errors.empty());
    EXPECT_NE(std::string::npos, answers_.errors.front().find("the variable 'Q3'"))
        << answers_.errors.front();
    EXPECT_NE(std::string::npos, answers_.errors.front().find("Y is not a field"))
        << answers_.errors.front();
    // Part of the example of the accepted form that the message ends with. The three checks cover
    // the variable, the reason and this example without fixing the full wording.
    EXPECT_NE(std::string::npos, answers_.errors.front().find("4.25,3")) << answers_.errors.front();
}

}  // namespace resource_import_test
