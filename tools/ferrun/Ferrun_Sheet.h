#pragma once
// The two containers of an exchange sheet: a comma-separated text file and a
// spreadsheet workbook (.xlsx, first worksheet). Writers take a header row
// and data rows; readers give every row back as cell texts, header first.
//
// CSV: one line per row, CR LF at its end, every field followed by a comma
// (the last one too). Header texts stand unquoted; every data text stands
// between double quotes with a backslash before each backslash, double
// quote and comma inside, so that any text comes back as it was. A blank
// cell (an extra row's cell left out) is an empty field.
// Workbook: every cell a string cell, so that no text is taken for a
// number, a date or a formula; the header bold with borders on grey.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ferrun {

// A data cell; none for a blank cell.
using Cell = std::optional<std::string>;

class SheetWriter {
public:
    virtual ~SheetWriter() = default;
    virtual void WriteHeader(const std::vector<std::string>& headers) = 0;
    virtual void WriteRow(const std::vector<Cell>& cells) = 0;
    // Writes what is left and closes the file; false with `error` set when
    // the file could not be written completely.
    virtual bool Finish(std::string& error) = 0;
};

// Null with `error` set when the file cannot be created.
std::unique_ptr<SheetWriter> OpenCsvWriter(const std::string& path, std::string& error);
std::unique_ptr<SheetWriter> OpenXlsxWriter(const std::string& path, std::string& error);

// One data field of a CSV line as the writer puts it (without its comma).
std::string CsvField(std::string_view text);
// The fields of one CSV line: "," and ";" outside double quotes end a
// field, a double quote switches quoting, a backslash takes the next
// character as it is. A trailing comma gives an empty last field.
std::vector<std::string> SplitCsvLine(std::string_view line);

using SheetRows = std::vector<std::vector<std::string>>;
// The rows of a CSV file (lines end at CR or CR LF; a backslash keeps the
// next character in the line). False with `error` when it cannot be read.
bool ReadCsvSheet(const std::string& path, SheetRows& rows, std::string& error);
// The rows of the first worksheet of a workbook; a row's cells by column
// (empty texts where a cell is missing), rows by number from 1.
bool ReadXlsxSheet(const std::string& path, SheetRows& rows, std::string& error);

}  // namespace ferrun
