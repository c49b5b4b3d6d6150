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
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ferrun/Ferrun_Columns.h"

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

// The rows of a sheet as read, the header first. Each text is held once (a
// workbook's shared string however many cells show it) and each cell refers
// to its text, so that what a sheet holds grows with its texts and its
// cells, never with their product.
class SheetRows {
public:
    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    void clear();
    // The cells of row `r` (from 0); the text of its cell `c` (from 0), the
    // empty text where the row has no such cell.
    size_t Width(size_t r) const { return rows_[r].size(); }
    const std::string& Text(size_t r, size_t c) const;
    std::vector<std::string> Row(size_t r) const;

    // A text of the sheet; its reference (the empty text is always 0).
    uint32_t AddText(std::string text);
    // A row of texts of its own (a CSV line).
    void AddRow(std::vector<std::string> cells);
    // Cell `c` of row `r` refers to text `ref`; the rows and cells before it
    // that were not there are opened empty.
    void SetCell(size_t r, size_t c, uint32_t ref);
    // Every text once, the empty text first, to be rewritten in place; and
    // the references of row `r`'s cells.
    std::vector<std::string>& Texts() { return texts_; }
    const std::vector<uint32_t>& Refs(size_t r) const { return rows_[r]; }

private:
    std::vector<std::string> texts_{std::string()};
    std::vector<std::vector<uint32_t>> rows_;
};

// The rows of a CSV file (lines end at CR or CR LF; a backslash keeps the
// next character in the line). False with `error` when it cannot be read.
// `utf8`, when given, tells whether the file's text is UTF-8 (CsvIsUtf8);
// a leading byte-order mark is not part of the first row.
bool ReadCsvSheet(const std::string& path, SheetRows& rows, std::string& error,
                  bool* utf8 = nullptr);

// What a workbook may hold once read. A cell's text is at most what a
// dictionary cell holds: kLongestCellText characters (WorkbookCharacters),
// so at most 7 bytes each while it is read (the escape "_x000D_" of a CR;
// a character beyond ASCII takes 2 or 3). The texts together, counted with
// what each costs to keep, and the cells, are bounded too: an exported
// workbook of 100,000 variables stays far below both.
struct WorkbookLimits {
    uint64_t cellCharacters = kLongestCellText;
    uint64_t cellBytes = uint64_t(kLongestCellText) * 7;
    uint64_t textBytes = uint64_t(256) << 20;
    uint64_t cells = uint64_t(16) << 20;
};
// The rows of the first worksheet of a workbook; a row's cells by column
// (empty texts where a cell is missing), rows by number from 1. A workbook
// beyond `limits` is refused with an `error` that names it and the limit.
bool ReadXlsxSheet(const std::string& path, SheetRows& rows, std::string& error,
                   const WorkbookLimits& limits = {});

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
// The characters of a workbook text as a dictionary cell holds them: each
// "_xHHHH_" escape and each UTF-8 sequence is one.
size_t WorkbookCharacters(std::string_view text);
// Every cell of `rows` from UTF-8 to the dictionary's 8-bit text (a
// workbook's escapes decoded first); per row its first cell that cannot be
// converted (left as it was), or none.
std::vector<std::optional<RefusedCell>> SheetFromUtf8(SheetRows& rows, bool workbook);
// What the import log says of a row holding such a cell; `header` is the
// column's header text (the column's number when empty).
std::string RefusedCellMessage(const RefusedCell& cell, std::string_view header);

}  // namespace ferrun
