#pragma once
// The import run: an exchange sheet read back into the project database in
// one transaction, row by row with a savepoint each, so that a row that
// fails leaves nothing of itself and a cancelled run leaves nothing at all.
// Every row ends in one line of the import log; a summary follows.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/ferrun/Ferrun_Bindings.h"
#include "tools/ferrun/Ferrun_Columns.h"
#include "tools/ferrun/Ferrun_Project.h"

namespace ferrun {

struct ImportOptions {
    bool spreadsheet = false;
    std::string fileName;
    bool replaceMode = false;        // empty the chosen data areas first
    bool emptyVariables = false;     // Replace mode: the variables
    bool emptyDefinedWords = false;  // Replace mode: the defined words
    std::string logFileName;         // the import log
    // The bytes of row lines the log takes; the rows beyond are counted in
    // one line before the summary, which is always written. An exported
    // workbook of 100,000 variables logs about 8 MB.
    uint64_t logRowBytes = uint64_t(32) << 20;
};

// Answers of the overwrite question of a changed row (Append mode).
enum class OverwriteAnswer { Replace, ReplaceAll, Skip, Cancel };

struct ImportHooks {
    const std::atomic<bool>* cancel = nullptr;
    std::function<void(int32_t row, int32_t rows)> progress;
    // Told what the run does before its rows (Replace: the variables are
    // being deleted).
    std::function<void(const std::string& text)> status;
    // Replace: how far the emptying of the variables has come, out of 100
    // (each value once, rising).
    std::function<void(int32_t percent)> clearing;
    // Told the rows skipped so far (in error and by the user) each time one more is.
    std::function<void(int32_t skipped)> skipped;
    // Asks about a changed row; the question names it. None: Skip.
    std::function<OverwriteAnswer(const std::string& question)> ask;
    // Replace mode: asked once the file is read and before anything is
    // written (no log either), with the resources ("Config.Resource") the
    // variables are emptied of although the file holds none of theirs, and
    // the bindings between resources a variable of which the file holds no
    // row of (BindingText), which are lost with it; false ends the run.
    // None: the run goes on.
    std::function<bool(const std::vector<std::string>& notInFile, const std::vector<std::string>& bindings)>
        confirmReplace;
};

struct ImportSummary {
    int32_t added = 0, replaced = 0, unchanged = 0, wiringErrors = 0, erroneousSkips = 0, userSkips = 0;
    // Rows written but not kept: the database failed before the run was
    // committed, so that nothing of it was added or replaced.
    int32_t notKept = 0;
    // Replace mode: the variables removed before the rows were read, per
    // resource ("Config.Resource") that had any; only once committed.
    std::vector<std::pair<std::string, int32_t>> removed;
    // Replace mode: the bindings deleted with the variables that the file's
    // rows did not give back (BindingText); the others are kept. Only once
    // committed.
    std::vector<std::string> removedBindings;
    bool declined = false;     // the Replace confirmation was answered No: nothing done, no log
    bool headerError = false;  // unknown header texts or missing prerequisites: nothing read
    bool cancelled = false;    // rolled back
    bool committed = false;
    bool failed = false;       // the database failed during the rows or their commit: nothing was kept
    // The file or the log could not be read or written, or the database
    // failed. A log the disk had no room for is written on once the run has
    // ended (a rolled back run gives its space back); only a log that still
    // cannot be written is told here.
    std::string error;
};

// The counts of a run's summary, each with its label, in the log's order
// (the rows not kept only after a failure).
std::vector<std::pair<std::string, int32_t>> SummaryCounts(const ImportSummary& summary);
// What the Replace confirmation says: its warning, the resources of the
// project the file holds no variables of and the bindings the file cannot
// give back a variable of.
std::string ReplaceQuestion(const std::vector<std::string>& notInFile, const std::vector<std::string>& bindings = {});

ImportSummary RunImport(Project& project, const ColumnTable& columns, const ImportOptions& options,
                        const ImportHooks& hooks = {});

// The placeholder name of a wiring text: "_IO_", its characters 2 and 3 and
// its numbers joined by "_" (%IX1.2 gives _IO_IX1_2).
std::string PlaceholderName(const std::string& wiring);

}  // namespace ferrun
