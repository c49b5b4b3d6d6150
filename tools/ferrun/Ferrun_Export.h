#pragma once
// The export run: the chosen variables and defined words of a project
// written as one exchange sheet, resource by resource, with the extra rows
// of alarm, event, trend and I/O entries in the advanced layout.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/ferrun/Ferrun_Columns.h"
#include "tools/ferrun/Ferrun_Project.h"

namespace ferrun {

struct ExportOptions {
    bool spreadsheet = false;   // .xlsx workbook, else CSV
    std::string fileName;
    bool variables = true;
    bool definedWords = false;
    std::string resource;       // empty: every resource
    std::vector<bool> checked;  // by column number (index 0 unused); empty: every column
};

struct ExportResult {
    bool written = false;    // the file was written (also after a cancel)
    bool cancelled = false;
    bool abandoned = false;  // the file could not be opened and the user gave up
    int32_t records = 0;     // records handled
    int32_t rows = 0;        // data rows written
    std::string error;       // why the file is missing or incomplete
    // Variables written without their driver channel, which could not be found.
    std::vector<std::string> warnings;
};

struct ExportHooks {
    const std::atomic<bool>* cancel = nullptr;
    // Progress after each record (handled so far, total).
    std::function<void(int32_t, int32_t)> progress;
    // The file cannot be created: true to try again, false to end the
    // export. None: end at once.
    std::function<bool(const std::string& message)> retryOpen;
};

ExportResult RunExport(Project& project, const ColumnTable& columns, const ExportOptions& options,
                       const ExportHooks& hooks = {});

}  // namespace ferrun
