#pragma once
// The two containers of an exchange sheet: a comma-separated text file and a
// spreadsheet workbook (.xlsx, first worksheet). Writers take a header row
// and data rows; readers give every row back as cell texts, header first.
//
// CSV: one line per row, CR LF at its end, every field followed by a comma
// (the last one too). Header texts stand unquoted; every data text stands
// between double quotes with a backslash before each backslash, double
// quote, comma and CR inside, so that any text comes back as it was. A blank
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
// `utf8`, when given, tells whether the file's text is UTF-8 (CsvIsUtf8);
// a leading byte-order mark is not part of the first row.
bool ReadCsvSheet(const std::string& path, SheetRows& rows, std::string& error,
                  bool* utf8 = nullptr);
// The rows of the first worksheet of a workbook; a row's cells by column
// (empty texts where a cell is missing), rows by number from 1.
bool ReadXlsxSheet(const std::string& path, SheetRows& rows, std::string& error);

// Text at the container's boundary. The cells a workbook writer and
// reader take and give are UTF-8; the CSV writer writes the dictionary's
// 8-bit text as it is.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// The dictionary's 8-bit text as a workbook cell's UTF-8.
std::string WorkbookText(std::string_view bytes);
// A CSV file is read as UTF-8 when it starts with a byte-order mark or is
// well-formed UTF-8 holding non-ASCII bytes; otherwise as the code page's
// 8-bit text the export writes.
bool CsvIsUtf8(std::string_view content);
// A cell whose text holds a character the dictionary cannot store.
struct RefusedCell {
    size_t column = 0;  // from 0
    char32_t ch = 0;    // U+FFFD for malformed UTF-8
};
// A workbook text with its "_xHHHH_" escapes (the characters XML cannot
// carry, such as CR) turned back into the UTF-8 characters they stand for.
std::string DecodeWorkbookEscapes(std::string_view text);
// Every cell of `rows` from UTF-8 to the dictionary's 8-bit text (a
// workbook's escapes decoded first); per row its first cell that cannot be
// converted (left as it was), or none.
std::vector<std::optional<RefusedCell>> SheetFromUtf8(SheetRows& rows, bool workbook);
// What the import log says of a row holding such a cell; `header` is the
// column's header text (the column's number when empty).
std::string RefusedCellMessage(const RefusedCell& cell, std::string_view header);

}  // namespace ferrun
