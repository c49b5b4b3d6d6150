// Export and import times of the dictionary exchange tool over projects of
// N variables: Ferrun_bench [N...] (default 1000 10000). Each size gets a
// fresh project in a temporary folder; the export writes CSV and the
// workbook, the import reads the CSV back in Replace mode into an emptied
// copy.
// Ferrun_bench --workbook FILE N writes the workbook of N variables in the
// advanced columns; Ferrun_bench --read FILE reads a workbook as the import
// does and tells its rows and the process's peak memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/schema/Ruk_Schema.h"
#include "platform/dao/Dao.h"
#include "tools/ferrun/Ferrun_Export.h"
#include "tools/ferrun/Ferrun_Import.h"
#include "tools/ferrun/Ferrun_Sheet.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Builds a project database at the path: the built-in tables, the look-up rows, then n variables
// named V0 to V(n-1). It all runs in one transaction, because SQLite would otherwise commit each
// insert on its own and the set-up of 10000 variables would take far longer.
void MakeProject(const std::string& path, int n) {
    dao::Database db;
    db.Create(path);
    dao::Transaction t(db);
    for (const auto& script : dao::BuiltinTableScripts()) db.Execute(script.sql);
    // The numbers are fixed because the variables below point at them: type 2 is DINT, attribute 3
    // is Free, direction 3 is Internal and group 1 is G1. A change of number here has to be
    // followed in the insert of the loop.
    db.Execute("INSERT INTO \"Attributes\" VALUES (1, 'Read'), (2, 'Write'), (3, 'Free');"
               "INSERT INTO \"Direction\" VALUES (1, 'Input'), (2, 'Output'), (3, 'Internal');"
               "INSERT INTO \"VarInstance\" VALUES (1, 'Variable'), (2, 'Instance'), (4, 'IO');"
               "INSERT INTO \"Definition type\" (\"RefDefType\", \"Name\") VALUES (1, 'BOOL'), (2, 'DINT');"
               "INSERT INTO \"Configurations\" (\"RefConfiguration\", \"Name\") VALUES (1, 'C1');"
               "INSERT INTO \"Resources\" (\"RefResource\", \"RefConfiguration\", \"Name\") VALUES (1, 1, 'R1');"
               "INSERT INTO \"Group\" (\"RefGroup\", \"RefResource\", \"Name\") VALUES (1, 1, 'G1')");
    for (int i = 0; i < n; ++i) {
        // The comment text carries a comma and quotes on purpose, so that the CSV has to quote it
        // and the import has to undo that: variable 7 gets the text comment, "7".
        db.Execute("INSERT INTO \"Symbols\" (\"Name\", \"RefDefType\", \"RefResourcePOU\", \"RefScope\", "
                   "\"RefVarInstance\", \"RefAttribute\", \"RefDirection\", \"SingleTextLine\", \"InitialValue\", "
                   "\"Order\", \"HasDimension\", \"RefGroup\") VALUES (:n, 2, 1, 1, 1, 3, 3, :c, '7', :o, :d, 1)",
                   {{"n", "V" + std::to_string(i)}, {"c", "comment, \"" + std::to_string(i) + "\""}, {"o", i},
                    {"d", static_cast<int32_t>(i % 10 == 0)}});
        // Every tenth variable is an array from 1 to 8, the same test that sets its HasDimension,
        // so n = 1000 gives 100 dimension rows. The statement must directly follow the insert of
        // its variable on the same connection, because last_insert_rowid() takes that row's
        // number.
        if (i % 10 == 0)
            db.Execute("INSERT INTO \"Dimension\" (\"RefSymbols\", \"Start\", \"End\", \"Order\") VALUES "
                       "(last_insert_rowid(), 1, 8, 1)");
    }
    t.Commit();
    db.Close();
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Makes a throwaway project, exports it once with the advanced columns and leaves the workbook at
// the path given. The process number in the folder's name keeps runs at the same time apart.
int WriteWorkbook(const fs::path& file, int n) {
    const fs::path folder = fs::temp_directory_path() / ("ferrun-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string db = (folder / "PrjLibrary.mdb").string();
    MakeProject(db, n);
    ferrun::Project project;
    std::string error;
    // The comma operator prints the message first and then yields 1 as the return value; the other
    // failure exits here use the same form.
    if (!project.Open(db, nullptr, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    ferrun::ExportOptions o;
    o.spreadsheet = true;
    o.fileName = file.string();
    ferrun::ExportResult r = ferrun::RunExport(project, ferrun::ColumnTable(true), o);
    // The database is closed before its folder is deleted. The workbook's size is read after that,
    // from the caller's path.
    project.Db().Close();
    fs::remove_all(folder);
    if (!r.written) return std::fprintf(stderr, "export failed: %s\n", r.error.c_str()), 1;
    std::printf("%s: %d variables, %ju bytes\n", o.fileName.c_str(), r.rows, static_cast<uintmax_t>(fs::file_size(file)));
    return 0;
}

// The time covers the reading and the conversion of the cells together; the conversion is left out
// when the reading failed, and the error is then printed in place of the row count.
int ReadWorkbook(const std::string& file) {
    ferrun::SheetRows rows;
    std::string error;
    const auto start = Clock::now();
    const bool read = ferrun::ReadXlsxSheet(file, rows, error);
    if (read) ferrun::SheetFromUtf8(rows, true);
    // ru_maxrss is the highest resident size over the whole life of the process, in kilobytes on
    // Linux. It can't be reset, so this mode runs alone instead of after a benchmark that would
    // raise the figure.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s: %s, %.3f s, peak memory %ld KB\n", file.c_str(),
                read ? (std::to_string(rows.size()) + " rows").c_str() : error.c_str(), Seconds(start),
                usage.ru_maxrss);
    return read ? 0 : 1;
}

}  // namespace

// The two workbook modes are taken only with their exact number of arguments; otherwise each
// argument is read as a size. The schema is installed first, ahead of the table scripts that
// MakeProject runs.
int main(int argc, char** argv) {
    Ruk_InstallSchema();
    if (argc == 4 && std::string(argv[1]) == "--workbook") return WriteWorkbook(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::string(argv[1]) == "--read") return ReadWorkbook(argv[2]);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1000, 10000};
    fs::path root = fs::temp_directory_path() / ("ferrun-bench-" + std::to_string(::getpid()));
    for (int n : sizes) {
        fs::path folder = root / std::to_string(n);
        fs::create_directories(folder / "copy");
        std::string db = (folder / "PrjLibrary.mdb").string(), copy = (folder / "copy" / "PrjLibrary.mdb").string();
        MakeProject(db, n);
        // The copy is taken before the exports open the project, so the import starts from the
        // database just as it was made.
        fs::copy_file(db, copy);
        ferrun::ColumnTable columns(false);
        // Slot 0 is the CSV export, slot 1 the workbook export and slot 2 the import.
        double times[3];
        // The CSV round leaves out.csv behind, which the import below reads, so the exports have
        // to come first. Opening the project stays outside the timed part.
        for (int kind = 0; kind < 2; ++kind) {
            ferrun::Project project;
            std::string error;
            if (!project.Open(db, nullptr, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
            ferrun::ExportOptions o;
            o.spreadsheet = kind == 1;
            o.fileName = (folder / (kind ? "out.xlsx" : "out.csv")).string();
            auto start = Clock::now();
            ferrun::ExportResult r = ferrun::RunExport(project, columns, o);
            times[kind] = Seconds(start);
            // A time counts only when all n variables were written; a short export ends the run
            // instead of printing a figure that looks fast.
            if (!r.written || r.rows != n) return std::fprintf(stderr, "export failed: %s\n", r.error.c_str()), 1;
        }
        {
            ferrun::Project project;
            std::string error;
            project.Open(copy, nullptr, error);
            ferrun::ImportOptions o;
            o.fileName = (folder / "out.csv").string();
            // With variables and defined words emptied first, none of the n rows meets a variable
            // of its own name, so each one should count as added. The check on s.added below
            // relies on that.
            o.replaceMode = o.emptyVariables = o.emptyDefinedWords = true;
            o.logFileName = (folder / "LogImport.txt").string();
            auto start = Clock::now();
            ferrun::ImportSummary s = ferrun::RunImport(project, columns, o);
            times[2] = Seconds(start);
            if (!s.committed || s.added != n) return std::fprintf(stderr, "import failed: %s\n", s.error.c_str()), 1;
        }
        std::printf("%6d variables: export CSV %.3f s, export workbook %.3f s, import CSV (Replace) %.3f s\n", n,
                    times[0], times[1], times[2]);
    }
    fs::remove_all(root);
    return 0;
}
