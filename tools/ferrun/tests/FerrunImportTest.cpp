// The import run over the test project: a round trip through an emptied
// copy, the questions of the Append mode, the writers' fixes and the basic
// layout's wiring column.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <sstream>

#include "shared/compilestate/CompileState.h"
#include "tools/ferrun/Ferrun_Export.h"
#include "tools/ferrun/Ferrun_Import.h"
#include "tools/ferrun/Ferrun_Sheet.h"
#include "tools/ferrun/Ferrun_Text.h"
#include "tools/ferrun/tests/FerrunFixture.h"
#include "tools/ferrun/tests/FerrunZip.h"

namespace ferrun {
namespace {

using testing::ReadAll;
namespace fs = std::filesystem;

class FerrunImport : public testing::ProjectFixture {
protected:
    std::string ExportCsv(const std::string& db, const std::string& file, bool advanced = false,
                          bool spreadsheet = false) {
        Project project;
        std::string error;
        EXPECT_TRUE(project.Open(db, nullptr, error)) << error;
        ExportOptions o;
        o.fileName = env_.Path(file);
        o.definedWords = true;
        o.spreadsheet = spreadsheet;
        EXPECT_TRUE(RunExport(project, ColumnTable(advanced), o).written);
        return o.fileName;
    }
    ImportSummary Import(const std::string& db, const std::string& csv, bool replace,
                         const ImportHooks& hooks = {}, bool advanced = false,
                         bool spreadsheet = false, uint64_t logRowBytes = ImportOptions().logRowBytes) {
        Project project;
        std::string error;
        EXPECT_TRUE(project.Open(db, nullptr, error)) << error;
        ImportOptions o;
        o.fileName = csv;
        o.spreadsheet = spreadsheet;
        o.replaceMode = replace;
        o.emptyVariables = o.emptyDefinedWords = replace;
        o.logFileName = env_.Path("LogImport.txt");
        o.logRowBytes = logRowBytes;
        ImportSummary s = RunImport(project, ColumnTable(advanced), o, hooks);
        project.Db().Close();
        dao::Database::CloseKeptConnections();
        return s;
    }
    std::string WriteCsv(const std::string& name, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        return env_.WriteFile(name, text);
    }
    std::string Log() { return ReadAll(env_.Path("LogImport.txt")); }
    // A copy of the project database in a folder of its own.
    std::string CopyOfProject() {
        std::string copy = folder_ + "/copy/PrjLibrary.mdb";
        fs::create_directories(folder_ + "/copy");
        fs::copy_file(dbPath_, copy);
        return copy;
    }
    // Statements on the project database, closed again before the import.
    void Execute(const std::string& sql) {
        dao::Database db;
        db.Open(dbPath_);
        db.Execute(sql);
        db.Close();
        dao::Database::CloseKeptConnections();
    }
    dao::Value One(const std::string& sql, const dao::Parameters& params = {}) {
        dao::Database db;
        db.Open(dbPath_);
        Rows r(db, sql, params);
        dao::Value v = r.AtEnd() ? dao::Value() : r.Set().GetFieldValue(0);
        db.Close();
        dao::Database::CloseKeptConnections();
        return v;
    }
    static constexpr const char* kHeader = "Config,Resource,Name,Dimension,Attribute,Comment,";
    // The advanced project with a local array Levels[1..4] of Main (key 7).
    void SeedLocalArray() {
        SeedAdvanced();
        dao::Database db;
        db.Open(dbPath_);
        AddVariable(db, 7, "Levels", 4, 1, 2, 1, 3, 3, "", "", "", 0, 7);
        db.Execute("UPDATE \"Symbols\" SET \"HasDimension\" = 1 WHERE \"RefSymbols\" = 7;"
                   "INSERT INTO \"Dimension\" (\"RefSymbols\", \"Start\", \"End\", \"Order\") VALUES (7, 1, 4, 1);");
        db.Close();
        dao::Database::CloseKeptConnections();
    }
    // A row's name and the variable it belongs to.
    struct LocalCase {
        const char* name;
        int64_t key;
    };
};

TEST_F(FerrunImport, ReplaceIntoAnEmptiedCopyGivesTheSameRows) {
    std::string first = ExportCsv(dbPath_, "first.csv");
    std::string copy = CopyOfProject();
    {
        dao::Database db;
        db.Open(copy);
        db.Execute("DELETE FROM \"Symbols\"; DELETE FROM \"Dimension\"; DELETE FROM \"Defines\"; DELETE FROM \"Group\"");
        db.Close();
        dao::Database::CloseKeptConnections();
    }
    ImportSummary s = Import(copy, first, true);
    ASSERT_TRUE(s.committed) << s.error << Log();
    EXPECT_EQ(s.added, 6);
    EXPECT_EQ(s.erroneousSkips + s.userSkips + s.unchanged + s.replaced, 0);
    EXPECT_NE(Log().find("Добавлено        6\r\n"), std::string::npos) << Log();
    std::string second = ExportCsv(copy, "second.csv");
    EXPECT_EQ(ReadAll(second), ReadAll(first));
}

// The advanced layout too: alarms, trends and I/O points come back.
TEST_F(FerrunImport, AdvancedReplaceIntoACopyGivesTheSameRows) {
    SeedAdvanced();
    std::string first = ExportCsv(dbPath_, "first.csv", true);
    std::string copy = CopyOfProject();
    ImportSummary s = Import(copy, first, true, {}, true);
    ASSERT_TRUE(s.committed) << s.error << Log();
    // The element's row finds its variable written by the row before; its
    // alarm and trend, switched on by the sheet, make it an added row, not a
    // changed one (its blank columns 4 to 15 are no change).
    EXPECT_EQ(s.added, 8) << Log();
    EXPECT_EQ(s.replaced, 0) << Log();
    EXPECT_EQ(s.erroneousSkips, 0) << Log();
    EXPECT_EQ(ReadAll(ExportCsv(copy, "second.csv", true)), ReadAll(first));
}

// A gateway channel of an element is an I/O entry row of its own: it comes
// back through a Replace import, and it and the variable's own channel
// keep each other.
TEST_F(FerrunImport, GatewayChannelsOfAVariableAndItsElementComeBack) {
    SeedAdvanced();
    {
        dao::Database db;
        db.Open(dbPath_);
        db.Execute("INSERT INTO \"SarnelIO\" (\"RefDevice\", \"IoChannel\", \"RefResource\", \"Variable\", \"RefSymbols\") "
                   "VALUES (1, 6, 1, 'Tank[3]', 6)");
        db.Close();
        dao::Database::CloseKeptConnections();
    }
    std::string first = ExportCsv(dbPath_, "first.csv", true);
    ASSERT_NE(ReadAll(first).find("\"Tank[3]\",,,,,,,,,,,,,\"1\",\"2\",\"3\",\"6\",\"NO\""), std::string::npos)
        << ReadAll(first);
    std::string copy = CopyOfProject();
    ImportSummary s = Import(copy, first, true, {}, true);
    ASSERT_TRUE(s.committed) << s.error << Log();
    EXPECT_EQ(s.erroneousSkips, 0) << Log();
    EXPECT_EQ(ReadAll(ExportCsv(copy, "second.csv", true)), ReadAll(first));
    dbPath_ = copy;
    EXPECT_EQ(One("SELECT \"Variable\" FROM \"SarnelIO\" WHERE \"IoChannel\" = 5").AsText(), "Tank");
    EXPECT_EQ(One("SELECT \"Variable\" FROM \"SarnelIO\" WHERE \"IoChannel\" = 6").AsText(), "Tank[3]");
}

// Texts beyond ASCII through both containers: the workbook's parts are
// well-formed UTF-8 XML for another reader, and what comes back is the
// dictionary's 8-bit text as it was.
TEST_F(FerrunImport, TextsBeyondAsciiComeBackFromBothContainers) {
    const std::vector<std::pair<std::string, std::string>> texts = {
        // the dictionary's bytes, the same text in UTF-8
        {"plain", "plain"},
        {"\xD6lstand \xB0"
         "C",
         "Ölstand °C"},
        {"Grenze erreicht \x96 \xAB"
         "einmal\xBB",
         "Grenze erreicht – «einmal»"},
        {"erste Zeile\r\nzweite Zeile", "erste Zeile\r\nzweite Zeile"},
    };
    auto setComments = [&](bool empty) {
        dao::Database db;
        db.Open(dbPath_);
        for (size_t i = 0; i < texts.size(); ++i)
            db.Execute("UPDATE \"Symbols\" SET \"SingleTextLine\" = :c WHERE \"RefSymbols\" = :r",
                       {{"c", empty ? std::string() : texts[i].first},
                        {"r", static_cast<int32_t>(i + 1)}});
        db.Close();
        dao::Database::CloseKeptConnections();
    };
    for (bool spreadsheet : {false, true}) {
        SCOPED_TRACE(spreadsheet ? "workbook" : "CSV");
        setComments(false);
        std::string file =
            ExportCsv(dbPath_, spreadsheet ? "texts.xlsx" : "texts.csv", false, spreadsheet);
        if (spreadsheet) {
            // Every XML part parsed by Python's expat; the shared strings' texts written out.
            std::string strings = env_.Path("strings.txt");
            std::string command =
                "python3 -c \"import sys, zipfile, xml.dom.minidom as m\n"
                "z = zipfile.ZipFile(sys.argv[1])\n"
                "docs = {n: m.parseString(z.read(n)) for n in z.namelist() if n.endswith(('.xml', "
                "'.rels'))}\n"
                "t = [''.join(x.data for x in e.childNodes) for e in "
                "docs['xl/sharedStrings.xml'].getElementsByTagName('t')]\n"
                "open(sys.argv[2], 'wb').write('\\0'.join(t).encode('utf-8'))\" '" +
                file + "' '" + strings + "' 2>&1";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            std::string shared = ReadAll(strings);
            for (const auto& t : texts) {
                // A CR is written as its escape: XML would read it as a line end.
                std::string expected = t.second;
                if (size_t cr = expected.find('\r'); cr != std::string::npos)
                    expected.replace(cr, 1, "_x000D_");
                EXPECT_NE(shared.find(expected), std::string::npos) << expected;
            }
        }
        setComments(true);
        ImportHooks hooks;
        hooks.ask = [](const std::string&) { return OverwriteAnswer::ReplaceAll; };
        ImportSummary s = Import(dbPath_, file, false, hooks, false, spreadsheet);
        ASSERT_TRUE(s.committed) << s.error << Log();
        EXPECT_EQ(s.erroneousSkips, 0) << Log();
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(One("SELECT \"SingleTextLine\" FROM \"Symbols\" WHERE \"RefSymbols\" = :r",
                          {{"r", static_cast<int32_t>(i + 1)}})
                          .AsText(),
                      texts[i].first)
                << Log();
        if (!spreadsheet) continue;
        // Changed in another program to hold a character the code page has
        // none for: that row is skipped, the character named in its line.
        std::string command =
            "python3 -c \"import sys, zipfile\n"
            "src = zipfile.ZipFile(sys.argv[1])\n"
            "dst = zipfile.ZipFile(sys.argv[2], 'w')\n"
            "for n in src.namelist():\n"
            "    d = src.read(n)\n"
            "    if n == 'xl/sharedStrings.xml': d = d.replace(b'>plain<', '>plain "
            "\u03a9<'.encode())\n"
            "    dst.writestr(n, d)\n"
            "dst.close()\" '" +
            file + "' '" + env_.Path("changed.xlsx") + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        setComments(true);
        s = Import(dbPath_, env_.Path("changed.xlsx"), false, hooks, false, true);
        ASSERT_TRUE(s.committed) << s.error << Log();
        EXPECT_EQ(s.erroneousSkips, 1) << Log();
        EXPECT_NE(Log().find("C1.R1.Speed"), std::string::npos) << Log();
        EXPECT_NE(Log().find("символ U+03A9 в столбце Comment не может быть сохранён"),
                  std::string::npos)
            << Log();
        EXPECT_EQ(
            One("SELECT \"SingleTextLine\" FROM \"Symbols\" WHERE \"RefSymbols\" = 2").AsText(),
            texts[1].first);
    }
}

// A CSV file saved as UTF-8 (with or without a byte-order mark) is read as
// UTF-8, an 8-bit one as before; a character the dictionary cannot hold
// skips its row with the character named in the log.
TEST_F(FerrunImport, CsvTextIsReadAsUtf8OrAsTheCodePage) {
    struct Case {
        const char* name;
        std::string comment;  // as the file holds it
        std::string stored;   // the dictionary's bytes afterwards; none: the row is skipped
        const char* logged;
    } cases[] = {
        {"8-bit",
         "\xD6lstand \xB0"
         "C",
         "\xD6lstand \xB0"
         "C",
         "Заменено"},
        {"UTF-8", "Ölstand °C",
         "\xD6lstand \xB0"
         "C",
         "Заменено"},
        {"UTF-8 with mark", "Ölstand –", "\xD6lstand \x96", "Заменено"},
        {"outside the code page", "Öl Ω", "",
         "символ U+03A9 в столбце Comment не может быть сохранён: тексты хранятся в кодовой "
         "странице Windows-1252"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateProject();
        std::string mark = std::string(c.name) == "UTF-8 with mark" ? "\xEF\xBB\xBF" : "";
        std::string csv =
            WriteCsv("utf8.csv", {mark + kHeader, "C1,R1,Speed,,Free,\"" + c.comment + "\",",
                                  "C1,R1,Label,,Write,\"plain\","});
        ImportHooks hooks;
        hooks.ask = [](const std::string&) { return OverwriteAnswer::ReplaceAll; };
        ImportSummary s = Import(dbPath_, csv, false, hooks);
        ASSERT_TRUE(s.committed) << s.error << Log();
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        bool skipped = c.stored.empty();
        EXPECT_EQ(s.erroneousSkips, skipped ? 1 : 0) << Log();
        EXPECT_EQ(
            One("SELECT \"SingleTextLine\" FROM \"Symbols\" WHERE \"Name\" = 'Speed'").AsText(),
            skipped ? std::string("a,\"b") : c.stored);
        EXPECT_EQ(
            One("SELECT \"SingleTextLine\" FROM \"Symbols\" WHERE \"Name\" = 'Label'").AsText(),
            "plain");
    }
}

// A resource the import writes to is marked modified with the seconds of
// the local date and time plus the zone's standard bias: the time since
// 1970 in UTC, an hour ahead while daylight saving time is on.
TEST_F(FerrunImport, AResourceWrittenToIsMarkedModifiedInUtcPlusDaylightSaving) {
    // The zone is the process's: it is put back however the test ends.
    struct ZoneKept {
        const char* before = std::getenv("TZ");
        const std::string kept = before ? before : "";
        ~ZoneKept() {
            if (before) setenv("TZ", kept.c_str(), 1);
            else unsetenv("TZ");
            tzset();
        }
    } zone;
    struct Case {
        const char* zone;
        int64_t ahead;
    } cases[] = {{"XYZ5", 0}, {"XYZ-3", 0}, {"XYZ5ABC4,J1/0,J365/24", 3600}};
    for (const Case& c : cases) {
        setenv("TZ", c.zone, 1);
        tzset();
        std::string csv = WriteCsv("stamp.csv", {"Config,Resource,Name,", "C1,R1,Stamped,"});
        const int64_t now = static_cast<int64_t>(std::time(nullptr));
        ImportSummary s = Import(dbPath_, csv, false);
        ASSERT_TRUE(s.committed) << s.error << Log();
        const int64_t stamp = One("SELECT \"LastModifDate\" FROM \"Resources\" WHERE \"RefResource\" = 1").AsInt64();
        EXPECT_LE(std::llabs(stamp - (now + c.ahead)), 5) << c.zone << ": " << stamp - now;
    }
}

// What an import changes makes the POUs that read it out of date for the
// next build: the variables of a resource written to, the variables a
// Replace takes from a resource the file gives none back, and a defined
// word, which any POU of the project may use. A resource the run leaves
// alone stays built.
TEST_F(FerrunImport, TheNextBuildCompilesAgainWhatTheImportChanged) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool replaceVariables;
        bool r1, r2;  // out of date afterwards
    } cases[] = {
        {"a variable of R1 written", {kHeader, "C1,R1,Speed,,Free,changed,"}, false, true, false},
        {"R2 emptied by Replace", {kHeader, "C1,R1,Speed,,Free,x,"}, true, true, true},
        {"a defined word added", {kHeader, "_DEFINED_,_WORDS_,NEWWORD,,,,"}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreateProject();
        INC_CCompileState state;
        state.SetProjectPath(folder_);
        for (const char* resource : {"R1", "R2"}) {
            fs::create_directories(folder_ + "/C1/" + resource);
            ASSERT_TRUE(state.SetPouCompiled("C1", resource, "MAIN", 1));
            ASSERT_FALSE(state.IsPouToCompile("C1", resource, "MAIN", 1, 0));
        }
        Project project;
        std::string error;
        ASSERT_TRUE(project.Open(dbPath_, nullptr, error)) << error;
        ImportOptions o;
        o.fileName = WriteCsv("changes.csv", c.lines);
        o.replaceMode = o.emptyVariables = c.replaceVariables;
        o.logFileName = env_.Path("LogImport.txt");
        const ImportSummary s = RunImport(project, ColumnTable(false), o);
        project.Db().Close();
        dao::Database::CloseKeptConnections();
        ASSERT_TRUE(s.committed) << s.error << Log();
        EXPECT_EQ(state.IsPouToCompile("C1", "R1", "MAIN", 1, 0) != 0, c.r1);
        EXPECT_EQ(state.IsPouToCompile("C1", "R2", "MAIN", 1, 0) != 0, c.r2);
    }
}

// The project's own export read back in Append mode changes nothing and
// asks nothing, its element rows included.
TEST_F(FerrunImport, AppendingTheProjectsOwnExportChangesNothing) {
    SeedAdvanced();
    for (bool advanced : {true, false})
        for (bool spreadsheet : {false, true}) {
            SCOPED_TRACE(std::string(advanced ? "advanced" : "basic") + (spreadsheet ? " workbook" : " CSV"));
            std::string file = ExportCsv(dbPath_, spreadsheet ? "own.xlsx" : "own.csv", advanced, spreadsheet);
            std::string before = ReadAll(ExportCsv(dbPath_, "before.csv", advanced));
            int asked = 0;
            ImportHooks hooks;
            hooks.ask = [&](const std::string& question) {
                ++asked;
                ADD_FAILURE() << question;
                return OverwriteAnswer::Skip;
            };
            ImportSummary s = Import(dbPath_, file, false, hooks, advanced, spreadsheet);
            ASSERT_TRUE(s.committed) << s.error << Log();
            EXPECT_EQ(asked, 0) << Log();
            EXPECT_EQ(s.added + s.replaced + s.erroneousSkips + s.userSkips, 0) << Log();
            EXPECT_EQ(ReadAll(ExportCsv(dbPath_, "again.csv", advanced)), before);
        }
}

TEST_F(FerrunImport, AppendModeAsksForChangedRows) {
    std::string csv = WriteCsv("append.csv", {kHeader, "C1,R1,Speed,,Free,one,", "C1,R1,Table,\"[1..10]\",Free,two,",
                                              "C1,R1,Fresh,,Free,new,"});
    struct Case {
        OverwriteAnswer answer;
        int asked;
        const char* speedComment;
        bool committed;
        const char* logged;
    } cases[] = {
        {OverwriteAnswer::ReplaceAll, 1, "one", true, "Заменено"},
        {OverwriteAnswer::Skip, 2, "a,\"b", true, "Пропуск пользов."},
        {OverwriteAnswer::Cancel, 1, "a,\"b", false, "Пропуск пользов."},
    };
    for (const Case& c : cases) {
        CreateProject();  // a fresh project for each answer
        // A build file of the resource, which only a committed run removes.
        std::string build = env_.WriteFile("prj/C1/R1/code.rdb", "x");
        int asked = 0;
        ImportHooks hooks;
        hooks.ask = [&](const std::string& question) {
            ++asked;
            EXPECT_EQ(question, Msg(214, {asked == 1 ? "Speed" : "Table"}));
            return c.answer;
        };
        ImportSummary s = Import(dbPath_, csv, false, hooks);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(s.committed, c.committed);
        EXPECT_EQ(One("SELECT \"SingleTextLine\" FROM \"Symbols\" WHERE \"Name\" = 'Speed'").AsText(), c.speedComment);
        EXPECT_NE(Log().find(" 2    C1.R1.Speed" + std::string(50 - 11, ' ') + " " + c.logged), std::string::npos)
            << Log();
        EXPECT_EQ(fs::exists(build), !c.committed);
        EXPECT_EQ(One("SELECT count(*) FROM \"Symbols\" WHERE \"Name\" = 'Fresh'").AsLong(), c.committed ? 1 : 0);
    }
}

// An elementary type stores no CRC of its own: the project's database server
// takes its name's check value, and an imported variable of that type is
// marked with the same (the workbench's own rows of DINT carry 502389506). A
// 0 made the build warn that the initial value was written for an earlier
// form of its type.
TEST_F(FerrunImport, AVariableOfAnElementaryTypeIsMarkedWithTheValueOfItsType) {
    Execute("UPDATE \"Definition type\" SET \"RefDataType\" = 1");
    const std::string csv =
        WriteCsv("types.csv", {"Config,Resource,Name,Data Type,InitValue,", "C1,R1,Speed,DINT,50,", "C1,R1,Fresh,DINT,7,"});
    ImportHooks hooks;
    hooks.ask = [](const std::string&) { return OverwriteAnswer::ReplaceAll; };
    const ImportSummary s = Import(dbPath_, csv, false, hooks);
    ASSERT_TRUE(s.committed) << s.error << Log();
    for (const char* name : {"Speed", "Fresh"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(One("SELECT \"InitialValue\" FROM \"Symbols\" WHERE \"Name\" = :n", {{"n", name}}).AsText(),
                  name == std::string("Speed") ? "50" : "7");
        EXPECT_EQ(One("SELECT \"CRCInitValueType\" FROM \"Symbols\" WHERE \"Name\" = :n", {{"n", name}}).AsLong(),
                  502389506);
    }
}

// A variable whose Data Type cell names a type of another kind than it had
// (an instance of a block, a type of an attached library) becomes a
// variable of that kind: its old kind and library would have it read back
// as some block or library item that happens to carry the new reference.
TEST_F(FerrunImport, ADataTypeOfAnotherKindChangesTheVariablesKindAndLibrary) {
    Execute("UPDATE \"Symbols\" SET \"RefVarInstance\" = 2, \"RefDefType\" = 1 WHERE \"Name\" = 'Speed';"
            "UPDATE \"Symbols\" SET \"RefLibrary\" = 7, \"RefDefType\" = 40 WHERE \"Name\" = 'Label'");
    const std::string csv =
        WriteCsv("kinds.csv", {"Config,Resource,Name,Data Type,", "C1,R1,Speed,DINT,", "C1,R1,Label,Main,"});
    ImportHooks hooks;
    hooks.ask = [](const std::string&) { return OverwriteAnswer::ReplaceAll; };
    const ImportSummary s = Import(dbPath_, csv, false, hooks);
    ASSERT_TRUE(s.committed) << s.error << Log();
    struct Case {
        const char* name;
        int64_t type, kind;
        const char* exported;
    } cases[] = {{"Speed", 2, 1, "\"C1\",\"R1\",\"Speed\",\"DINT\","},
                   {"Label", 1, 2, "\"C1\",\"R1\",\"Label\",\"Main\","}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const dao::Parameters name{{"n", std::string(c.name)}};
        EXPECT_EQ(One("SELECT \"RefDefType\" FROM \"Symbols\" WHERE \"Name\" = :n", name).AsLong(), c.type);
        EXPECT_EQ(One("SELECT \"RefVarInstance\" FROM \"Symbols\" WHERE \"Name\" = :n", name).AsLong(), c.kind);
        EXPECT_EQ(One("SELECT coalesce(\"RefLibrary\", 0) FROM \"Symbols\" WHERE \"Name\" = :n", name).AsLong(), 0);
    }
    Project project;
    std::string error;
    ASSERT_TRUE(project.Open(dbPath_, nullptr, error)) << error;
    ExportOptions o;
    o.fileName = env_.Path("kinds-back.csv");
    o.checked.assign(17, false);
    for (int c : {1, 2, 3, 5}) o.checked[c] = true;
    ASSERT_TRUE(RunExport(project, ColumnTable(false), o).written);
    const std::string back = ReadAll(o.fileName);
    for (const Case& c : cases) EXPECT_NE(back.find(c.exported), std::string::npos) << back;
}

// The trend's type check names a local variable with its POU, for the whole
// variable and for its elements alike (an element row keeps the variable's
// Scope as it is in the project).
TEST_F(FerrunImport, TrendRowsOfLocalVariablesAndTheirElements) {
    SeedLocalArray();
    const LocalCase cases[] = {{"Levels[2]", 7}, {"Count", 4}, {"Tank[3]", 6}};
    std::vector<std::string> lines{"Config,Resource,Name,Scope,TrendEnable,"};
    lines.push_back("C1,R1,Levels[2],Main,YES,");
    lines.push_back("C1,R1,Count,Main,YES,");
    lines.push_back("C1,R1,Tank[3],Global,YES,");
    ImportHooks hooks;
    hooks.ask = [](const std::string&) { return OverwriteAnswer::ReplaceAll; };
    ImportSummary s = Import(dbPath_, WriteCsv("trends.csv", lines), false, hooks, true);
    ASSERT_TRUE(s.committed) << s.error << Log();
    EXPECT_EQ(s.erroneousSkips, 0) << Log();
    for (const LocalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(One("SELECT \"Enable\" FROM \"SarnelTrendVariable\" WHERE \"VariableID\" = :k AND "
                      "\"VariableName\" = :n",
                      {{"k", c.key}, {"n", std::string(c.name)}})
                      .AsLong(),
                  1)
            << Log();
    }
}

// An alarm or an event on a local variable or an element of one is looked up
// with its POU, as on a global: the tag is made for the variable.
// The entry rows of a local variable's elements name its POU in their Scope
// cell, so that they find their variable again: a Replace import gives the
// same rows, and appending the export asks nothing.
TEST_F(FerrunImport, EntryRowsOfALocalVariableComeBackToIt) {
    SeedLocalArray();
    {
        dao::Database db;
        db.Open(dbPath_);
        db.Execute("INSERT INTO \"SarnelAETags\" (\"RefSymbol\", \"InputName\", \"IsAlarm\", \"IsEnable\", \"DeadBand\") "
                   "VALUES (7, 'Levels[2]', 1, 1, 1.5);"
                   "INSERT INTO \"SarnelTrendVariable\" (\"VariableID\", \"VariableName\", \"CabSize\", \"FileSize\", "
                   "\"Historical\", \"Enable\") VALUES (7, 'Levels[3]', 50, 2000, 0, 1);");
        db.Close();
        dao::Database::CloseKeptConnections();
    }
    std::string first = ExportCsv(dbPath_, "first.csv", true);
    EXPECT_NE(ReadAll(first).find("\"Levels[2]\",,,,,,,,\"Main\",,,,,,,,,,\"YES\""), std::string::npos) << ReadAll(first);
    std::string copy = CopyOfProject();
    ImportSummary s = Import(copy, first, true, {}, true);
    ASSERT_TRUE(s.committed) << s.error << Log();
    EXPECT_EQ(s.erroneousSkips, 0) << Log();
    EXPECT_EQ(ReadAll(ExportCsv(copy, "second.csv", true)), ReadAll(first));
    ImportHooks hooks;
    hooks.ask = [](const std::string& question) {
        ADD_FAILURE() << question;
        return OverwriteAnswer::Skip;
    };
    s = Import(dbPath_, first, false, hooks, true);
    EXPECT_EQ(s.added + s.replaced + s.erroneousSkips + s.userSkips, 0) << Log();
}

TEST_F(FerrunImport, AlarmAndEventRowsOfLocalVariablesAndTheirElements) {
    SeedLocalArray();
    // POU names are compared without regard to case, there as everywhere.
    const LocalCase cases[] = {{"Levels[2]", 7}, {"Count", 4}, {"Tank[3]", 6}, {"tank[4]", 6}};
    std::vector<std::string> lines{"Config,Resource,Name,Scope,AlarmEnable,EventEnable,"};
    lines.push_back("C1,R1,Levels[2],Main,YES,YES,");
    lines.push_back("C1,R1,Count,MAIN,YES,YES,");
    lines.push_back("C1,R1,tank[4],Global,YES,YES,");
    lines.push_back("C1,R1,Tank[3],Global,YES,YES,");
    ImportHooks hooks;
    hooks.ask = [](const std::string&) { return OverwriteAnswer::ReplaceAll; };
    ImportSummary s = Import(dbPath_, WriteCsv("tags.csv", lines), false, hooks, true);
    ASSERT_TRUE(s.committed) << s.error << Log();
    EXPECT_EQ(s.erroneousSkips, 0) << Log();
    for (const LocalCase& c : cases)
        for (const int alarm : {1, 0}) {
            SCOPED_TRACE(std::string(c.name) + (alarm ? " alarm" : " event"));
            EXPECT_EQ(One("SELECT COUNT(*) FROM \"SarnelAETags\" WHERE \"RefSymbol\" = :k AND "
                          "\"InputName\" = :n "
                          "AND \"IsAlarm\" = :a",
                          {{"k", c.key}, {"n", std::string(c.name)}, {"a", alarm}})
                          .AsLong(),
                      1)
                << Log();
        }
}

TEST_F(FerrunImport, RowsThatFailAreLoggedAndLeaveNothing) {
    std::string csv = WriteCsv("bad.csv", {kHeader, "C1,R1,Speed,,rite,x,", "C9,R1,Lost,,Free,,",
                                           "C1,R1,Table,,Free,,"});
    ImportHooks hooks;
    hooks.ask = [](const std::string&) { return OverwriteAnswer::ReplaceAll; };
    ImportSummary s = Import(dbPath_, csv, false, hooks);
    ASSERT_TRUE(s.committed) << s.error;
    EXPECT_EQ(s.erroneousSkips, 2);
    EXPECT_EQ(s.replaced, 1);
    std::string log = Log();
    EXPECT_NE(log.find(Msg(227, {"Attribute " + Str(237)})), std::string::npos) << log;
    EXPECT_NE(log.find(Msg(227, {Msg(230, {"C9", "R1"})})), std::string::npos) << log;
    EXPECT_EQ(One("SELECT \"SingleTextLine\" FROM \"Symbols\" WHERE \"Name\" = 'Speed'").AsText(), "a,\"b");
    // An emptied Dimension cell removes the variable's dimensions.
    EXPECT_EQ(One("SELECT count(*) FROM \"Dimension\" WHERE \"RefSymbols\" = 3").AsLong(), 0);
    EXPECT_EQ(One("SELECT \"HasDimension\" FROM \"Symbols\" WHERE \"RefSymbols\" = 3").AsLong(), 0);
}

// A run whose changes the database does not keep (the commit refused, or
// the file full in the middle of the rows) says in its summary that nothing
// was added and why; the rows it had written count as not kept. The next
// run of the same project commits as usual.
TEST_F(FerrunImport, AFailedCommitAddsNothingAndSaysWhy) {
    std::vector<std::string> lines{kHeader};
    for (int i = 0; i < 400; ++i) lines.push_back("C1,R1,Added" + std::to_string(i) + ",,Free," +
                                                  std::string(200, 'c') + ",");
    const std::string csv = WriteCsv("many.csv", lines);
    struct Case {
        const char* name;
        std::function<void(dao::Database&)> fail;  // on the project's connection, before the run
        const char* why;
    } cases[] = {
        {"the commit refused",
         [](dao::Database& db) { sqlite3_commit_hook(db.Handle(), [](void*) { return 1; }, nullptr); },
         "constraint failed"},
        {"the file full",
         [](dao::Database& db) {
             Rows pages(db, "PRAGMA page_count");
             db.Execute("PRAGMA max_page_count = " + std::to_string(pages.Set().GetFieldValue(0).AsLong() + 2));
         },
         "full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateProject();
        {
            Project project;
            std::string error;
            ASSERT_TRUE(project.Open(dbPath_, nullptr, error)) << error;
            c.fail(project.Db());
            ImportOptions o;
            o.fileName = csv;
            o.logFileName = env_.Path("LogImport.txt");
            ImportSummary s = RunImport(project, ColumnTable(false), o);
            EXPECT_FALSE(s.committed);
            EXPECT_EQ(s.added, 0);
            EXPECT_GT(s.notKept, 0);
            EXPECT_NE(s.error.find(c.why), std::string::npos) << s.error;
            const std::string log = Log();
            const std::string summary = log.substr(log.find(Str(231) + "\r\n"));
            EXPECT_NE(summary.find("Добавлено        0\r\n"), std::string::npos) << summary;
            EXPECT_NE(summary.find(Msg(278, {s.error})), std::string::npos) << summary;
            EXPECT_EQ(summary.find("Добавлено        4"), std::string::npos) << summary;
            sqlite3_commit_hook(project.Db().Handle(), nullptr, nullptr);
            project.Db().Execute("PRAGMA max_page_count = 1073741823");
            // The project is as it was, and takes the next run.
            EXPECT_EQ(One("SELECT count(*) FROM \"Symbols\" WHERE \"Name\" LIKE 'Added%'").AsLong(), 0);
            s = RunImport(project, ColumnTable(false), o);
            EXPECT_TRUE(s.committed) << s.error;
            EXPECT_EQ(s.added, 400);
        }
        dao::Database::CloseKeptConnections();
        EXPECT_EQ(One("SELECT count(*) FROM \"Symbols\" WHERE \"Name\" LIKE 'Added%'").AsLong(), 400);
    }
}

// A workbook of `rows` rows of C1.R1 whose Name is the one shared string
// `name`: what a hostile file makes of a cell shown by every row.
std::string WorkbookOfOneName(const std::string& path, const std::string& name, int rows) {
    std::string strings = "<?xml version=\"1.0\"?><sst>";
    for (const std::string& t : {std::string("Config"), std::string("Resource"), std::string("Name"),
                                 std::string("C1"), std::string("R1"), name})
        strings += "<si><t>" + t + "</t></si>";
    int row = 0;
    const auto cells = [](int first) {
        std::string c;
        for (int i = first; i < first + 3; ++i) c += "<c t=\"s\"><v>" + std::to_string(i) + "</v></c>";
        return c;
    };
    testing::WriteZip(path, {{"xl/sharedStrings.xml", testing::Whole(strings + "</sst>")},
                             {"xl/worksheets/sheet1.xml", [&](std::string& piece) {
                                  if (row > rows) return false;
                                  if (row == 0) piece = "<?xml version=\"1.0\"?><worksheet><sheetData>";
                                  for (int i = 0; i < 1000 && row <= rows; ++i, ++row)
                                      piece += "<row>" + cells(row == 0 ? 0 : 3) + "</row>";
                                  if (row > rows) piece += "</sheetData></worksheet>";
                                  return true;
                              }}});
    return path;
}

// A row's line quotes a long name by its first characters and its length,
// and the row lines of the log stop at its bound: the rows beyond are
// counted in one line, and the summary follows. A name of a dictionary
// cell's length shown by 2,000 rows logs a few hundred kilobytes, not its
// 10 MB.
TEST_F(FerrunImport, LongNamesAndManyRowsKeepTheLogBounded) {
    const std::string name(kLongestCellText, 'n');
    const std::string book = WorkbookOfOneName(env_.Path("long.xlsx"), name, 2000);
    ImportSummary s = Import(dbPath_, book, false, {}, false, true);
    ASSERT_TRUE(s.committed) << s.error;
    EXPECT_EQ(s.erroneousSkips, 2000);
    std::string log = Log();
    RecordProperty("log_bytes", std::to_string(log.size()));
    EXPECT_LT(log.size(), 2000u * 300) << log.substr(0, 2000);
    const std::string quoted = Msg(282, {name.substr(0, kQuotedCharacters / 2), "5000"});
    EXPECT_NE(log.find(" 2001 C1.R1." + quoted + " " + Msg(227, {"Name " + Str(236)}) + "\r\n"),
              std::string::npos)
        << log.substr(0, 2000);

    // The row lines bounded to 64 KB: the summary counts every row.
    s = Import(dbPath_, book, false, {}, false, true, 64 << 10);
    EXPECT_EQ(s.erroneousSkips, 2000);
    log = Log();
    EXPECT_LT(log.size(), (64u << 10) + 2048);
    size_t logged = 0;
    for (size_t at = log.find("C1.R1."); at != std::string::npos; at = log.find("C1.R1.", at + 1)) ++logged;
    EXPECT_GT(logged, 100u);
    EXPECT_NE(log.find(Msg(283, {std::to_string(2000 - logged), "0.0625"})), std::string::npos)
        << log.substr(log.size() - 1000);
    EXPECT_NE(log.find(Str(233) + " 2000\r\n"), std::string::npos) << log.substr(log.size() - 1000);
}

// The workbook of the issue: one shared string of 34,000 bytes, the Name of
// every row; longer than a dictionary cell, it refuses the workbook before
// a row is read. (The log's size is told for the record.)
TEST_F(FerrunImport, AWorkbookOfANameLongerThanACellIsRefused) {
    constexpr int kRows = 100000;
    const std::string book = WorkbookOfOneName(env_.Path("hostile.xlsx"), std::string(34000, 'x'), kRows);
    const ImportSummary s = Import(dbPath_, book, false, {}, false, true);
    EXPECT_FALSE(s.committed);
    EXPECT_NE(s.error.find("ячейку длиннее 5000 символов"), std::string::npos) << s.error;
    const uintmax_t bytes = fs::file_size(env_.Path("LogImport.txt"));
    RecordProperty("workbook_bytes", std::to_string(fs::file_size(book)));
    RecordProperty("log_bytes", std::to_string(bytes));
    EXPECT_LT(bytes, 4096u);
}

// A small disk of its own: a tmpfs mounted on a folder of the test (root
// only), filled up to the bytes it is to leave free.
class SmallDisk {
public:
    SmallDisk(const std::string& folder, size_t bytes) : folder_(folder) {
        fs::create_directories(folder);
        mounted_ = geteuid() == 0 && ::mount("tmpfs", folder.c_str(), "tmpfs", 0,
                                             ("size=" + std::to_string(bytes)).c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return mounted_; }
    void LeaveFree(off_t free) {
        const int fd = ::open((folder_ + "/filler").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        off_t size = 0;
        for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) size += n;
        EXPECT_EQ(::ftruncate(fd, size > free ? size - free : 0), 0);
        ::close(fd);
    }

private:
    std::string folder_;
    bool mounted_ = false;
};

// The import log on a full disk. The log that the disk has no room for
// stops in the middle of a row; once the run has ended (the database,
// failing on the same disk, rolled back and gave its space back) the log
// is written on: a line names the row it lost lines from, then the
// failure and the summary. Where even that cannot be written (no room at
// all), the window is told. On a tmpfs of 4 MB at seven levels of free
// space as root; otherwise the log's and the database's files are held by
// the size limit of the process, so that the log cannot be written on.
TEST_F(FerrunImport, OnAFullDiskTheLogEndsWithItsSummaryOrTheWindowIsTold) {
    std::vector<std::string> lines{kHeader};
    for (int i = 0; i < 2000; ++i)
        lines.push_back("C1,R1,Added" + std::to_string(i) + ",,Free," + std::string(200, 'c') + ",");
    const std::string csv = WriteCsv("many.csv", lines);
    const std::string disk = env_.Path("disk");
    SmallDisk small(disk, 4 << 20);
    const std::string timeLine = Str(235).substr(0, Str(235).find("%s"));
    const std::string lost = Str(284).substr(0, Str(284).find("%s"));
    int repaired = 0;
    bool told = false;  // the last run's window was told that the log cannot be written
    // `spill`: the database writes its pages as the rows go, not at the commit.
    const auto run = [&](const std::function<void()>& fill, const std::function<void()>& free, bool spill) {
        std::error_code ec;
        fs::remove(disk + "/filler", ec);
        fs::remove(disk + "/LogImport.txt", ec);
        fs::copy_file(dbPath_, disk + "/PrjLibrary.mdb", fs::copy_options::overwrite_existing);
        ImportSummary s;
        {
            Project project;
            std::string error;
            ASSERT_TRUE(project.Open(disk + "/PrjLibrary.mdb", nullptr, error)) << error;
            if (spill) project.Db().Execute("PRAGMA cache_size = 16");
            ImportOptions o;
            o.fileName = csv;
            o.logFileName = disk + "/LogImport.txt";
            fill();
            s = RunImport(project, ColumnTable(false), o);
            free();
        }
        dao::Database::CloseKeptConnections();
        const std::string log = ReadAll(disk + "/LogImport.txt");
        told = s.error.find(Msg(276, {disk + "/LogImport.txt"})) != std::string::npos;
        const size_t time = log.rfind(timeLine);
        const bool ended = time != std::string::npos && log.find("\r\n", time) == log.size() - 2;
        EXPECT_TRUE(ended || told) << s.error << "\n" << log.substr(log.size() > 600 ? log.size() - 600 : 0);
        if (ended && s.failed) EXPECT_NE(log.find(Msg(278, {s.error})), std::string::npos) << log;
        if (ended && log.find(lost) != std::string::npos) ++repaired;
        EXPECT_FALSE(s.committed && s.failed);
    };
    if (small.Mounted()) {
        for (const off_t free : {0, 8 << 10, 32 << 10, 64 << 10, 128 << 10, 256 << 10, 1 << 20}) {
            SCOPED_TRACE(free);
            run([&] { small.LeaveFree(free); }, [] {}, true);
        }
        EXPECT_GT(repaired, 0);
        return;
    }
    // Files of the process stop growing at 100 KB: the log in its rows, the
    // database (larger already) at the commit.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    run(
        [&] {
            rlimit limit = before;
            limit.rlim_cur = 100 << 10;
            setrlimit(RLIMIT_FSIZE, &limit);
        },
        [&] { setrlimit(RLIMIT_FSIZE, &before); }, false);
    signal(SIGXFSZ, previous);
    EXPECT_TRUE(told);
}

// The log's heading stands over its columns: "Status" where each row's
// status begins, after the row head of 57 characters.
TEST_F(FerrunImport, TheLogsStatusHeadingStandsOverTheStatuses) {
    const std::string csv = WriteCsv("one.csv", {kHeader, "C1,R1,Added1,,Free,x,", "C9,R1,Lost,,Free,,"});
    ASSERT_TRUE(Import(dbPath_, csv, false).committed) << Log();
    std::istringstream log(Log());
    size_t heading = std::string::npos;
    std::vector<size_t> statuses;
    for (std::string line; std::getline(log, line);) {
        // Columns count characters: the log is UTF-8.
        if (line.rfind(Str(221), 0) == 0) heading = Characters(line.substr(0, line.find(Str(222))));
        for (const std::string label : {"C1.R1.Added1", "C9.R1.Lost"})
            if (size_t at = line.find(label); at != std::string::npos)
                statuses.push_back(Characters(line.substr(0, line.find_first_not_of(' ', at + label.size()))));
    }
    EXPECT_EQ(heading, 57u) << Log();
    EXPECT_EQ(statuses, (std::vector<size_t>{57, 57})) << Log();
}

// Replace empties the variables of every resource, as the file's rows
// then give them back: the confirmation names the resources the file holds
// no variables of, and the summary counts the variables removed from each
// resource; a rolled back run removed none.
TEST_F(FerrunImport, ReplaceTellsTheVariablesRemovedFromEachResource) {
    // R1 holds Speed, Label, Table and Main's Count, R2 holds Other.
    const std::string csv = WriteCsv("r1.csv", {kHeader, "c1,r1,Speed,,Free,x,", "_DEFINED_,_WORDS_,MAXLEN,,,,"});
    std::vector<std::vector<std::string>> asked;
    std::vector<std::string> told;
    ImportHooks hooks;
    hooks.confirmReplace = [&](const std::vector<std::string>& notInFile, const std::vector<std::string>&) {
        asked.push_back(notInFile);
        return true;
    };
    hooks.status = [&](const std::string& text) { told.push_back(text); };
    ImportSummary s = Import(dbPath_, csv, true, hooks);
    ASSERT_TRUE(s.committed) << s.error << Log();
    EXPECT_EQ(asked, (std::vector<std::vector<std::string>>{{"C1.R2"}}));
    // The window says what takes the time before the first row.
    EXPECT_EQ(told, (std::vector<std::string>{Str(223)}));
    EXPECT_EQ(s.added, 2);
    EXPECT_EQ(s.removed, (std::vector<std::pair<std::string, int32_t>>{{"C1.R1", 4}, {"C1.R2", 1}}));
    EXPECT_NE(Log().find(Str(279) + "\r\nC1.R1            4\r\nC1.R2            1\r\n"), std::string::npos) << Log();
    EXPECT_EQ(ReplaceQuestion(asked[0]), Str(2904).substr(0, Str(2904).find("%s")) + "\n" + Msg(280, {"C1.R2"}) +
                                             "\n\nВы хотите продолжить?");
    EXPECT_EQ(ReplaceQuestion({}), Msg(2904, {"\n"}));

    // No: nothing read into the project, no log.
    CreateProject();
    std::filesystem::remove(env_.Path("LogImport.txt"));
    hooks.confirmReplace = [](const std::vector<std::string>&, const std::vector<std::string>&) { return false; };
    s = Import(dbPath_, csv, true, hooks);
    EXPECT_TRUE(s.declined);
    EXPECT_FALSE(std::filesystem::exists(env_.Path("LogImport.txt")));
    EXPECT_EQ(One("SELECT count(*) FROM \"Symbols\"").AsLong(), 5);

    // Cancelled: rolled back, nothing removed.
    std::atomic<bool> cancel{true};
    hooks = {};
    hooks.cancel = &cancel;
    s = Import(dbPath_, csv, true, hooks);
    EXPECT_TRUE(s.cancelled);
    EXPECT_TRUE(s.removed.empty());
    EXPECT_EQ(Log().find(Str(279)), std::string::npos) << Log();
}

// While Replace empties the variables the progress bar tells how far it
// has come, step by step of the emptying, out of 100.
TEST_F(FerrunImport, ReplaceShowsHowFarTheEmptyingOfTheVariablesHasCome) {
    for (bool advanced : {false, true}) {
        SCOPED_TRACE(advanced);
        CreateProject();
        if (advanced) SeedAdvanced();
        const std::string csv = ExportCsv(dbPath_, "all.csv", advanced);
        std::vector<int32_t> shown;
        ImportHooks hooks;
        hooks.clearing = [&](int32_t percent) { shown.push_back(percent); };
        ImportSummary s = Import(dbPath_, csv, true, hooks, advanced);
        ASSERT_TRUE(s.committed) << s.error << Log();
        EXPECT_EQ(shown, advanced ? (std::vector<int32_t>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 65, 70, 100})
                                  : (std::vector<int32_t>{5, 15, 20, 90, 100}));
    }
}

// Replace empties the variables and the file's rows give them back: the
// bindings between them are kept with every field, between the variables'
// new references; a binding whose variable the file does not give back is
// named in the confirmation, the summary and the log, and nothing of it
// is left.
TEST_F(FerrunImport, ReplaceKeepsTheBindingsOfTheVariablesThatComeBack) {
    // Speed (R1) and Main's Count (R1) are bound to Other (R2) over
    // resource link 7 and network 3, each with a network parameter value;
    // Status (R2) reports the link's binding errors, Label R1's as the
    // producer on network 3, Table those of an imported group; Speed is
    // exported in group 1 and Other is bound to a variable of another
    // project.
    const auto seed = [this] {
        dao::Database db;
        db.Open(dbPath_);
        AddVariable(db, 8, "Status", 1, 2, 1, 1, 3, 3, "", "", "", 0, 8);
        db.Execute(
            "INSERT INTO \"Exchange data\" (\"RefDataLink\", \"RefSymbolSrc\", \"RefSymbolDest\", \"RefNet\", "
            "  \"RefResourceLink\", \"Order\", \"LastValue\", \"DefaultValue\", \"Is1499\") "
            "  VALUES (11, 1, 5, 3, 7, 2, 0, '42', 1), (12, 4, 5, 3, 7, 3, 1, '', 0);"
            "INSERT INTO \"Instance of VarNetPara\" VALUES (11, 1, 'fast'), (12, 1, 'slow');"
            "INSERT INTO \"Resource links\" (\"RefResourceLink\", \"RefStartResource\", \"RefDesResource\", "
            "  \"RefNet\") VALUES (7, 1, 2, 3);"
            "INSERT INTO \"Binding error symbols\" VALUES (8, 2, 3, 1, 0), (2, 1, 3, 0, 0), (3, 1, 3, 0, 5);"
            "INSERT INTO \"ExportedBindingVars\" (\"RefExportedBindingGroup\", \"RefExportedBindingVar\", "
            "  \"RefSymbol\") VALUES (1, 21, 1);"
            "INSERT INTO \"ImportedBindingVars\" (\"RefImportedBindingGroup\", \"RefImportedBindingVar\", "
            "  \"RefSymbolVarTo\", \"SymbolFrom\") VALUES (1, 31, 5, 'Out')");
        db.Close();
        dao::Database::CloseKeptConnections();
    };
    const auto ref = [this](const std::string& name) {
        return One("SELECT \"RefSymbols\" FROM \"Symbols\" WHERE \"Name\" = :n", {{"n", name}}).AsLong();
    };
    const std::string rows =
        "SELECT group_concat(\"RefDataLink\" || ':' || \"RefSymbolSrc\" || '>' || \"RefSymbolDest\" || ' ' || "
        "\"RefNet\" || ' ' || \"RefResourceLink\" || ' ' || \"Order\" || ' ' || \"LastValue\" || ' ' || "
        "\"DefaultValue\" || ' ' || \"Is1499\", ', ') FROM (SELECT * FROM \"Exchange data\" ORDER BY 1)";
    std::vector<std::string> asked;
    ImportHooks hooks;
    hooks.confirmReplace = [&](const std::vector<std::string>&, const std::vector<std::string>& bindings) {
        asked = bindings;
        return true;
    };
    seed();
    const std::string all = ExportCsv(dbPath_, "all.csv");

    // The same file back: every binding row is there again.
    ImportSummary s = Import(dbPath_, all, true, hooks);
    ASSERT_TRUE(s.committed) << s.error << Log();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(s.removedBindings.empty());
    EXPECT_EQ(Log().find(Str(285)), std::string::npos) << Log();
    const int32_t speed = ref("Speed"), count = ref("Count"), other = ref("Other"), status = ref("Status");
    EXPECT_NE(speed, 1);
    EXPECT_NE(other, 5);
    const std::string link = " 3 7 ";
    EXPECT_EQ(One(rows).AsText(), "11:" + std::to_string(speed) + ">" + std::to_string(other) + link + "2 0 42 1, 12:" +
                                      std::to_string(count) + ">" + std::to_string(other) + link + "3 1  0");
    EXPECT_EQ(One("SELECT count(*) FROM \"Instance of VarNetPara\"").AsLong(), 2);
    const std::string errors =
        "SELECT group_concat(\"RefSymbols\" || ' ' || \"RefResource\" || ' ' || \"RefNet\" || ' ' || "
        "\"RefProdResource\" || ' ' || \"RefImportedBindingGroup\", ', ') "
        "FROM (SELECT * FROM \"Binding error symbols\" ORDER BY \"RefSymbols\")";
    EXPECT_EQ(One(errors).AsText(), std::to_string(ref("Label")) + " 1 3 0 0, " + std::to_string(ref("Table")) +
                                        " 1 3 0 5, " + std::to_string(status) + " 2 3 1 0");
    EXPECT_EQ(One("SELECT \"RefSymbol\" FROM \"ExportedBindingVars\" WHERE \"RefExportedBindingVar\" = 21").AsLong(),
              speed);
    EXPECT_EQ(One("SELECT \"RefSymbolVarTo\" FROM \"ImportedBindingVars\" WHERE \"RefImportedBindingVar\" = 31")
                  .AsLong(),
              other);

    // A file without the consumer Other: its bindings are gone and named.
    CreateProject();
    seed();
    std::string lines, kept = ReadAll(all);
    for (size_t at = 0; at < kept.size();) {
        const size_t end = kept.find('\n', at) + 1;
        if (kept.compare(at, 18, "\"C1\",\"R2\",\"Other\",") != 0) lines += kept.substr(at, end - at);
        at = end;
    }
    const std::string withoutOther = env_.WriteFile("without.csv", lines);
    const std::vector<std::string> lost{"C1.R1.Main.Count -> C1.R2.Other", "C1.R1.Speed -> C1.R2.Other"};
    // Cancelled: everything stays as it was.
    std::atomic<bool> cancel{true};
    hooks.cancel = &cancel;
    s = Import(dbPath_, withoutOther, true, hooks);
    EXPECT_TRUE(s.cancelled);
    EXPECT_TRUE(s.removedBindings.empty());
    EXPECT_EQ(One(rows).AsText(), "11:1>5" + link + "2 0 42 1, 12:4>5" + link + "3 1  0");
    hooks.cancel = nullptr;
    s = Import(dbPath_, withoutOther, true, hooks);
    ASSERT_TRUE(s.committed) << s.error << Log();
    EXPECT_EQ(asked, lost);
    EXPECT_EQ(ReplaceQuestion({}, asked), Msg(2904, {"\n" + Msg(286, {lost[0] + ", " + lost[1]}) + "\n\n"}));
    EXPECT_EQ(s.removedBindings, lost);
    EXPECT_NE(Log().find(Str(285) + "\r\n" + lost[0] + "\r\n" + lost[1] + "\r\n"), std::string::npos) << Log();
    EXPECT_EQ(One("SELECT count(*) FROM \"Exchange data\"").AsLong(), 0);
    EXPECT_EQ(One("SELECT count(*) FROM \"Instance of VarNetPara\"").AsLong(), 0);
    // The error variables came back, but the link has no binding left:
    // only the imported group's row stays.
    EXPECT_EQ(One(errors).AsText(), std::to_string(ref("Table")) + " 1 3 0 5");
}

TEST_F(FerrunImport, HeaderProblemsEndTheRunBeforeAnyRow) {
    std::string csv = WriteCsv("head.csv", {"Config,Resource,Name,Colour,Alias,", "C1,R1,Speed,red,x,"});
    ImportSummary s = Import(dbPath_, csv, false);
    EXPECT_TRUE(s.headerError);
    EXPECT_NE(Log().find(Msg(247, {"Colour"})), std::string::npos);
    csv = WriteCsv("head2.csv", {"Config,Resource,Name,AlarmHValue,", "C1,R1,Speed,1,"});
    s = Import(dbPath_, csv, false, {}, true);
    EXPECT_TRUE(s.headerError);
    EXPECT_NE(Log().find(Msg(248, {"AlarmHValue", "AlarmHEnable"})), std::string::npos) << Log();
    EXPECT_EQ(Log().find(Str(231)), std::string::npos);
}

class FerrunWiring : public FerrunImport {
protected:
    void SetUp() override {
        FerrunImport::SetUp();
        dao::Database db;
        db.Open(dbPath_);
        // Speed holds %IX1.2 of an instance; %IX1.3 is free (its placeholder).
        db.Execute(
            "UPDATE \"Symbols\" SET \"Wiring\" = '%IX1.2' WHERE \"RefSymbols\" = 1;"
            "INSERT INTO \"Symbols\" (\"RefSymbols\", \"Name\", \"Wiring\", \"RefVarInstance\", \"RefResourcePOU\", "
            "  \"RefScope\") VALUES (50, '_IO_IX1_3', '%IX1.3', 4, 1, 1);"
            "INSERT INTO \"I/O Symbols\" (\"RefSymbols\", \"RefInstance\", \"Order\") VALUES (1, 7, 2), (50, 7, 3);");
        db.Close();
        dao::Database::CloseKeptConnections();
    }
    int64_t Holders(const char* wiring) {
        return One("SELECT count(*) FROM \"Symbols\" WHERE \"Wiring\" = :w", {{"w", wiring}}).AsInt64();
    }
};

// A Replace run keeps each wired variable's point under a placeholder while
// it empties the dictionary; the variable's row then takes the point back.
TEST_F(FerrunWiring, ReplaceGivesEachPointBackToItsVariable) {
    std::string first = ExportCsv(dbPath_, "first.csv");
    std::string copy = CopyOfProject();
    ImportSummary s = Import(copy, first, true);
    ASSERT_TRUE(s.committed) << s.error << Log();
    EXPECT_EQ(s.erroneousSkips, 0) << Log();
    EXPECT_EQ(ReadAll(ExportCsv(copy, "second.csv")), ReadAll(first));
    dbPath_ = copy;
    EXPECT_EQ(One("SELECT s.\"Name\" FROM \"I/O Symbols\" io JOIN \"Symbols\" s ON s.\"RefSymbols\" = io.\"RefSymbols\" "
                  "WHERE io.\"Order\" = 2")
                  .AsText(),
              "Speed");
    EXPECT_EQ(Holders("%IX1.2"), 1);
    EXPECT_EQ(Holders("%IX1.3"), 1);
}

TEST_F(FerrunWiring, MovingToAFreePointLeavesAPlaceholderBehind) {
    std::string csv = WriteCsv("w.csv", {"Config,Resource,Name,Wiring,", "C1,R1,Speed,%IX1.3,"});
    ImportHooks hooks;
    hooks.ask = [](const std::string&) { return OverwriteAnswer::Replace; };
    ImportSummary s = Import(dbPath_, csv, false, hooks);
    ASSERT_EQ(s.replaced, 1) << Log();
    EXPECT_EQ(One("SELECT \"Wiring\" FROM \"Symbols\" WHERE \"RefSymbols\" = 1").AsText(), "%IX1.3");
    EXPECT_EQ(One("SELECT count(*) FROM \"Symbols\" WHERE \"Name\" = '_IO_IX1_3'").AsLong(), 0);
    int32_t placeholder = One("SELECT \"RefSymbols\" FROM \"Symbols\" WHERE \"Name\" = '_IO_IX1_2' AND "
                              "\"RefVarInstance\" = 4").AsLong();
    ASSERT_GT(placeholder, 0);
    EXPECT_EQ(One("SELECT \"RefSymbols\" FROM \"I/O Symbols\" WHERE \"Order\" = 2").AsLong(), placeholder);
    EXPECT_EQ(One("SELECT \"RefSymbols\" FROM \"I/O Symbols\" WHERE \"Order\" = 3").AsLong(), 1);
    EXPECT_EQ(Holders("%IX1.2"), 1);
    EXPECT_EQ(Holders("%IX1.3"), 1);
}

// A wiring the resource lacks changes nothing: the old point keeps exactly
// one holder, and a new variable of that row is not left half written.
TEST_F(FerrunWiring, UnknownPointChangesNothing) {
    std::string csv = WriteCsv("w.csv", {"Config,Resource,Name,Wiring,", "C1,R1,Speed,%IX9.9,", "C1,R1,Newbie,%IX9.9,"});
    ImportHooks hooks;
    hooks.ask = [](const std::string&) { return OverwriteAnswer::Replace; };
    ImportSummary s = Import(dbPath_, csv, false, hooks);
    EXPECT_EQ(s.wiringErrors, 2);
    EXPECT_EQ(s.erroneousSkips, 2);
    EXPECT_NE(Log().find(Msg(227, {Msg(260, {"%IX9.9"})})), std::string::npos) << Log();
    EXPECT_EQ(One("SELECT \"Wiring\" FROM \"Symbols\" WHERE \"RefSymbols\" = 1").AsText(), "%IX1.2");
    EXPECT_EQ(Holders("%IX1.2"), 1);
    EXPECT_EQ(One("SELECT count(*) FROM \"Symbols\" WHERE \"Name\" = '_IO_IX1_2'").AsLong(), 0);
    EXPECT_EQ(One("SELECT count(*) FROM \"Symbols\" WHERE \"Name\" = 'Newbie'").AsLong(), 0);
}

TEST_F(FerrunWiring, TakingAHeldPointUnwiresItsHolderWithAWarning) {
    std::string csv = WriteCsv("w.csv", {"Config,Resource,Name,Wiring,", "C1,R2,Other,%IX1.2,", "C1,R1,Table,%IX1.2,"});
    ImportHooks hooks;
    hooks.ask = [](const std::string&) { return OverwriteAnswer::ReplaceAll; };
    ImportSummary s = Import(dbPath_, csv, false, hooks);
    // R2 has no such point; in R1 Table takes it from Speed.
    EXPECT_EQ(s.erroneousSkips, 1) << Log();
    EXPECT_EQ(s.replaced, 1) << Log();
    EXPECT_NE(Log().find("->" + Msg(268, {"Speed"})), std::string::npos) << Log();
    EXPECT_EQ(One("SELECT \"Wiring\" FROM \"Symbols\" WHERE \"RefSymbols\" = 1").AsText(), "");
    EXPECT_EQ(Holders("%IX1.2"), 1);
    EXPECT_EQ(One("SELECT \"RefSymbols\" FROM \"I/O Symbols\" WHERE \"Order\" = 2").AsLong(), 3);
}

}  // namespace
}  // namespace ferrun

namespace ferrun {
namespace {

// The advanced layout's driver channels: the Sarnel device "Valve" (driver
// 1, field equipment 2, device 4) has four I/O points; the target of C1
// defines the Spl devices of REAL outputs and inputs.
class FerrunDriverWiring : public FerrunImport {
protected:
    void SetUp() override {
        FerrunImport::SetUp();
        SeedAdvanced();
        dao::Database db;
        db.Open(dbPath_);
        db.Execute(
            "UPDATE \"Configurations\" SET \"RefTarget\" = 1;"
            "INSERT INTO \"Definition type\" (\"RefDefType\", \"Name\") VALUES (5, 'FLDIOREAL');"
            "INSERT INTO \"SarnelDevice\" (\"DeviceID\", \"RefFieldEquipment\", \"DeviceName\", \"Number\") "
            "  VALUES (2, 1, 'Valve', 4);"
            "INSERT INTO \"SarnelIO\" (\"RefDevice\", \"IoChannel\", \"DeviceNumber\") VALUES (2, 0, 4), (2, 1, 4), "
            "  (2, 2, 4), (2, 3, 4);"
            "INSERT INTO \"I/O device\" (\"RefDevice\", \"Name\", \"RefTarget\") VALUES (10, 'SplREALo', 1), "
            "  (11, 'SplREALio', 1), (12, 'SplREALi', 1);");
        for (int device : {10, 11, 12})
            db.Execute("INSERT INTO \"OEM parameter\" (\"Name\", \"RefDevice\") VALUES ('DriverId', :d), "
                       "('FieldEquipmentId', :d), ('DeviceName', :d)",
                       {{"d", device}});
        db.Close();
        dao::Database::CloseKeptConnections();
    }
    ImportSummary Rows(const std::vector<std::string>& rows) {
        std::vector<std::string> lines = {
            "Config,Resource,Name,Data Type,Direction,Attribute,IODriverIDNum,IOFieldEquipIDNum,IODeviceIDNum,"
            "IOChannel,DriverWiring,"};
        lines.insert(lines.end(), rows.begin(), rows.end());
        ImportHooks hooks;
        hooks.ask = [](const std::string&) { return OverwriteAnswer::ReplaceAll; };
        return Import(dbPath_, WriteCsv("drivers.csv", lines), false, hooks, true);
    }
    int64_t Count(const std::string& sql) { return One(sql).AsInt64(); }
};

TEST_F(FerrunDriverWiring, FirstVariableMakesTheInstanceAndReleaseRestoresThePlaceholder) {
    ImportSummary s = Rows({"C1,R1,A,FLDIOREAL,Output,Write,1,2,4,1,YES,", "C1,R1,B,FLDIOREAL,Output,Write,1,2,4,2,YES,"});
    ASSERT_EQ(s.added, 2) << Log();
    EXPECT_EQ(Count("SELECT count(*) FROM \"Instance of device\" WHERE \"RefDevice\" = 10 AND \"NbOfChannels\" = 4"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM \"Symbols\" WHERE \"RefVarInstance\" = 4 AND \"Name\" LIKE '_IO_QU0_%'"), 2);
    EXPECT_EQ(One("SELECT \"Wiring\" FROM \"Symbols\" WHERE \"Name\" = 'A'").AsText(), "%QU0.1");
    EXPECT_EQ(Count("SELECT count(*) FROM \"Instance of Oem parameters\""), 3);
    // The export finds the channel again through the matched instance.
    SheetRows rows;
    std::string error;
    ASSERT_TRUE(ReadCsvSheet(ExportCsv(dbPath_, "wired.csv", true), rows, error));
    bool seen = false;
    for (size_t i = 0; i < rows.size(); ++i)
        if (const std::vector<std::string> r = rows.Row(i); r.size() > 19 && r[2] == "A") {
            seen = true;
            EXPECT_EQ((std::vector<std::string>(r.begin() + 15, r.begin() + 20)),
                      (std::vector<std::string>{"1", "2", "4", "1", "YES"}));
        }
    EXPECT_TRUE(seen);
    // B lets its channel go: a placeholder takes it again.
    s = Rows({"C1,R1,B,FLDIOREAL,Output,Write,0,2,4,2,YES,"});
    EXPECT_EQ(s.replaced, 1) << Log();
    EXPECT_EQ(One("SELECT \"Wiring\" FROM \"Symbols\" WHERE \"Name\" = 'B'").AsText(), "");
    EXPECT_EQ(Count("SELECT count(*) FROM \"Symbols\" WHERE \"Name\" = '_IO_QU0_2' AND \"Wiring\" = '%QU0.2'"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM \"Instance of device\""), 1);
}

// A wired variable whose row keeps its address but changes another column
// keeps its channel and takes the change: it holds the channel itself.
TEST_F(FerrunDriverWiring, AnUnchangedAddressKeepsItsChannel) {
    ASSERT_EQ(Rows({"C1,R1,A,FLDIOREAL,Output,Write,1,2,4,1,YES,"}).added, 1) << Log();
    ImportHooks hooks;
    hooks.ask = [](const std::string&) { return OverwriteAnswer::ReplaceAll; };
    ImportSummary s = Import(dbPath_,
                             WriteCsv("comment.csv", {"Config,Resource,Name,Comment,IODriverIDNum,IOFieldEquipIDNum,"
                                                      "IODeviceIDNum,IOChannel,DriverWiring,",
                                                      "C1,R1,A,the valve,1,2,4,1,YES,"}),
                             false, hooks, true);
    EXPECT_EQ(s.replaced, 1) << Log();
    EXPECT_EQ(s.wiringErrors, 0) << Log();
    EXPECT_EQ(One("SELECT \"SingleTextLine\" FROM \"Symbols\" WHERE \"Name\" = 'A'").AsText(), "the valve");
    EXPECT_EQ(One("SELECT \"Wiring\" FROM \"Symbols\" WHERE \"Name\" = 'A'").AsText(), "%QU0.1");
    EXPECT_EQ(Count("SELECT count(*) FROM \"I/O Symbols\" io JOIN \"Symbols\" s ON s.\"RefSymbols\" = io.\"RefSymbols\" "
                    "WHERE s.\"Name\" = 'A'"),
              1);
}

// A Replace import removes the driver channels' instances with their
// variables and wires the variables again from their rows: the project's
// own export gives the same rows back.
TEST_F(FerrunDriverWiring, ReplaceWiresTheChannelsAgain) {
    ASSERT_EQ(Rows({"C1,R1,A,FLDIOREAL,Output,Write,1,2,4,1,YES,", "C1,R1,B,FLDIOREAL,Input,Write,1,2,4,2,YES,"}).added,
              2)
        << Log();
    std::string first = ExportCsv(dbPath_, "first.csv", true);
    std::string copy = CopyOfProject();
    ImportSummary s = Import(copy, first, true, {}, true);
    ASSERT_TRUE(s.committed) << s.error << Log();
    EXPECT_EQ(s.erroneousSkips, 0) << Log();
    EXPECT_EQ(ReadAll(ExportCsv(copy, "second.csv", true)), ReadAll(first));
}

TEST_F(FerrunDriverWiring, MovingToAGatewayReleasesTheDriverChannel) {
    ASSERT_EQ(Rows({"C1,R1,A,FLDIOREAL,Output,Write,1,2,4,1,YES,"}).added, 1) << Log();
    ImportSummary s = Rows({"C1,R1,A,FLDIOREAL,Output,Write,1,2,3,5,NO,"});
    EXPECT_EQ(s.replaced, 1) << Log();
    EXPECT_EQ(One("SELECT \"Wiring\" FROM \"Symbols\" WHERE \"Name\" = 'A'").AsText(), "");
    EXPECT_EQ(Count("SELECT count(*) FROM \"I/O Symbols\" io JOIN \"Symbols\" s ON s.\"RefSymbols\" = io.\"RefSymbols\" "
                    "WHERE s.\"Name\" = 'A'"),
              0);
    // A was the last real variable of the instance: it is gone.
    EXPECT_EQ(Count("SELECT count(*) FROM \"Instance of device\""), 0);
    EXPECT_EQ(One("SELECT \"Variable\" FROM \"SarnelIO\" WHERE \"IoChannel\" = 5").AsText(), "A");
}

TEST_F(FerrunDriverWiring, OutputsOfADeviceOwnedByAnotherResourceAreRefused) {
    ImportSummary s = Rows({"C1,R2,X,FLDIOREAL,Output,Write,1,2,4,0,YES,", "C1,R1,A,FLDIOREAL,Output,Write,1,2,4,1,YES,"});
    EXPECT_EQ(s.added, 1) << Log();
    EXPECT_EQ(s.wiringErrors, 1);
    EXPECT_NE(Log().find(Msg(227, {Msg(2900, {"R2", "\r\n", "R2"})})), std::string::npos) << Log();
    // The refused row left nothing: no variable A.
    EXPECT_EQ(Count("SELECT count(*) FROM \"Symbols\" WHERE \"Name\" = 'A'"), 0);
}

TEST_F(FerrunDriverWiring, AddressesThatAreNoNumbersOrNoPointsAreNamed) {
    ImportSummary s = Rows({"C1,R1,A,FLDIOREAL,Output,Write,1,2,4,A1,YES,", "C1,R1,B,FLDIOREAL,Output,Write,1,2,4,9,YES,",
                            "C1,R1,C,DINT,Output,Write,1,2,4,3,YES,"});
    EXPECT_EQ(s.erroneousSkips, 3) << Log();
    std::string log = Log();
    EXPECT_NE(log.find(Msg(244, {"A", "1", "2", "4", "A1"})), std::string::npos) << log;
    EXPECT_NE(log.find(Msg(245, {"B", "1", "2", "4", "9"})), std::string::npos) << log;
    EXPECT_NE(log.find(Msg(245, {"C", "1", "2", "4", "3"})), std::string::npos) << log;
}

}  // namespace
}  // namespace ferrun
