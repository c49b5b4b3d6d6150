/*
 * Runs one fuzzer input through a whole import and checks that a failed import leaves no trace.
 * FuzzImport overwrites a working database with the pristine one, writes the input beside it as a
 * sheet, imports it and, if nothing was committed, compares the text dump from Tables with the
 * dump of the pristine file. The folder, the pristine path and its dump are function-local
 * statics, built on first use and shared by later inputs. The dump opens the file directly through
 * SQLite, so the dao connections are closed before it is taken.
 */
#pragma once
// The import of an exchange sheet from any bytes, into a copy of a small
// project database made once for the run. The first byte chooses the run
// (bit 0 Replace mode, bit 1 the advanced columns), the rest is the file.
// An import that did not commit must leave every table as it was: the
// tables are compared with the pristine copy and the run aborts when they
// differ.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <fstream>
#include <string>
#include <vector>

#include "database/schema/Ruk_Schema.h"
#include "platform/dao/Dao.h"
#include "tools/ferrun/Ferrun_Columns.h"
#include "tools/ferrun/Ferrun_Import.h"
#include "tools/ferrun/Ferrun_Project.h"

namespace ferrun_fuzz {

// mkdtemp replaces the six X characters in the string's own buffer, so the pattern holds the real
// folder name once the call succeeds.
inline std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ferrun-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    // The static's initialiser registers the clean-up a single time. It must come after the folder
    // static: exit handlers and static destructors run in reverse order, so the handler still
    // finds the path alive when it calls Folder() again.
    static const bool removedAtExit = [] {
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return true;
    }();
    (void)removedAtExit;
    return folder;
}

// Every row of every table, as text, sorted.
inline std::vector<std::string> Tables(const std::string& path) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    // Opened read-only, a missing file is an error instead of a new empty database, and the dump
    // cannot alter what it is meant to check.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    std::vector<std::string> names;
    sqlite3_stmt* list = nullptr;
    // Only tables are listed, so a change to an index or a view would not show in the dump. The
    // names are all gathered before the first table is read.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1,
                       &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    for (const std::string& name : names) {
        // The quotes are needed for names such as Definition type, with a space, and Group, an SQL
        // keyword. A quote inside a name is doubled.
        std::string quoted = "\"";
        for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        const std::string sql = "SELECT * FROM " + quoted + "\"";
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) std::abort();
        std::vector<std::string> table;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // The table name in front keeps equal rows of different tables apart. The separator
            // after each value keeps ab, c from reading the same as a, bc, and a NULL is spelled
            // out so that it differs from empty text.
            std::string row = name + ":";
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                const unsigned char* v = sqlite3_column_text(s, i);
                row += v ? reinterpret_cast<const char*>(v) : "<null>";
                row += '\x1f';
            }
            table.push_back(std::move(row));
        }
        sqlite3_finalize(s);
        // A SELECT without ORDER BY promises no order, so the rows are sorted within their table.
        // With the tables in name order too, equal contents give equal vectors, and a row that
        // merely moved is no difference.
        std::sort(table.begin(), table.end());
        rows.insert(rows.end(), table.begin(), table.end());
    }
    sqlite3_close(db);
    return rows;
}

// The pristine project: one configuration with a resource and a program,
// the look-up rows, a few variables and a defined word.
inline const std::string& Pristine() {
    // The file is made on the first call and its path is kept; later calls only return the path.
    // Nothing may write to this file afterwards, since each input starts from it.
    static const std::string path = [] {
        Ruk_InstallSchema();
        const std::string file = (Folder() / "pristine.mdb").string();
        dao::Database db;
        db.Create(file);
        {
            dao::Transaction t(db);
            for (const auto& script : dao::BuiltinTableScripts()) db.Execute(script.sql);
            t.Commit();
        }
        // The numbers link the rows: Speed is a DINT (2), Free (3) and Internal (3), while Label
        // is a STRING (3), Write (2) and Input (1). Local differs from both in its RefScope, 2
        // instead of 1, so that an import meets both scopes.
        db.Execute(
            "INSERT INTO \"Attributes\" VALUES (1, 'Read'), (2, 'Write'), (3, 'Free');"
            "INSERT INTO \"Direction\" VALUES (1, 'Input'), (2, 'Output'), (3, 'Internal');"
            "INSERT INTO \"VarInstance\" VALUES (1, 'Variable'), (2, 'Instance'), (4, 'IO');"
            "INSERT INTO \"Definition type\" (\"RefDefType\", \"Name\") VALUES (1, 'BOOL'), (2, "
            "'DINT'), "
            "  (3, 'STRING'), (4, 'REAL');"
            "INSERT INTO \"Configurations\" (\"RefConfiguration\", \"Name\") VALUES (1, 'C1');"
            "INSERT INTO \"Resources\" (\"RefResource\", \"RefConfiguration\", \"Name\") VALUES "
            "(1, 1, 'R1');"
            "INSERT INTO \"POUs\" (\"RefPous\", \"Name\", \"RefResource\") VALUES (1, 'Main', 1);"
            "INSERT INTO \"Group\" (\"RefGroup\", \"RefResource\", \"Name\") VALUES (1, 1, 'G1');"
            "INSERT INTO \"Symbols\" (\"RefSymbols\", \"Name\", \"RefDefType\", "
            "\"RefResourcePOU\", \"RefScope\", "
            "  \"RefVarInstance\", \"RefAttribute\", \"RefDirection\", \"Order\") VALUES "
            "  (1, 'Speed', 2, 1, 1, 1, 3, 3, 1), (2, 'Label', 3, 1, 1, 1, 2, 1, 2), (3, 'Local', "
            "4, 1, 2, 1, 3, 3, 3);"
            "INSERT INTO \"Defines\" (\"Name\", \"Define\", \"SingleTextLine\", \"Order\") "
            "  VALUES ('MAXLEN', '100', '', 0)");
        db.Close();
        // The file is copied and read outside dao from here on, so no connection to it is left
        // open.
        dao::Database::CloseKeptConnections();
        return file;
    }();
    return path;
}

// An empty input has no option byte and is passed over. An input of one byte is valid and imports
// an empty file.
inline int FuzzImport(const uint8_t* data, size_t size, bool spreadsheet) {
    if (size < 1) return 0;
    // This first use also creates the folder and the pristine file, through Pristine().
    static const std::vector<std::string> pristineTables = Tables(Pristine());
    const std::filesystem::path folder = Folder();
    const std::string work = (folder / "PrjLibrary.mdb").string();
    // The fuzzer's timer signals may interrupt the copy: it is made again.
    for (int tries = 0;; ++tries) {
        // The error code form of copy_file lets the loop tell an interrupted call from a real
        // failure. An interrupted copy is retried up to 100 times, so the 101st failure throws;
        // other errors throw at once. Overwriting is needed because the previous input may have
        // committed changes to the working file.
        std::error_code failed;
        std::filesystem::copy_file(Pristine(), work, std::filesystem::copy_options::overwrite_existing, failed);
        if (!failed) break;
        if (failed != std::errc::interrupted || tries == 100)
            throw std::filesystem::filesystem_error("cannot copy the pristine project", Pristine(), work, failed);
    }
    const std::string sheet = (folder / (spreadsheet ? "sheet.xlsx" : "sheet.csv")).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the import opens the file.
    std::ofstream(sheet, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));

    // Declared outside the block because it is read after the project is gone.
    ferrun::ImportSummary summary;
    {
        ferrun::Project project;
        std::string error;
        // The database is the program's own copy and not fuzzed data, so failing to open it is a
        // broken set-up and not a result to pass over.
        if (!project.Open(work, nullptr, error)) std::abort();
        ferrun::ImportOptions options;
        options.spreadsheet = spreadsheet;
        options.fileName = sheet;
        // A first byte of 3 gives Replace mode with the advanced columns, 2 gives the advanced
        // columns alone, and 0 neither. The emptying of variables and defined words follows
        // Replace mode.
        options.replaceMode = (data[0] & 1) != 0;
        options.emptyVariables = options.emptyDefinedWords = options.replaceMode;
        options.logFileName = (folder / "LogImport.txt").string();
        ferrun::ImportHooks hooks;
        // Each question gets the same answer, so a run never waits for a person.
        hooks.ask = [](const std::string&) { return ferrun::OverwriteAnswer::ReplaceAll; };
        summary =
            ferrun::RunImport(project, ferrun::ColumnTable((data[0] & 2) != 0), options, hooks);
        project.Db().Close();
    }
    dao::Database::CloseKeptConnections();
    // A committed import may change the tables, so only one that did not commit is compared. The
    // abort is what the fuzzer records as a crash, together with the input that led to it.
    if (!summary.committed && Tables(work) != pristineTables) {
        std::fprintf(stderr, "an import that did not commit changed the tables (%s)\n",
                     summary.error.c_str());
        std::abort();
    }
    return 0;
}

}  // namespace ferrun_fuzz
