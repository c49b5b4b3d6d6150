#pragma once
// Small text helpers of the dictionary exchange tool: its string table and
// the filling of "%s" marks, upper-casing, numbers read from cell texts, the
// time text of the alarm period, and the command line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ferrun {

// The tool's text of string number `id` (captions 100-125, messages 200-307
// and 2900-2905), UTF-8; empty when the table has none. Messages, captions
// and the import log are UTF-8 texts.
std::string Str(int id);
// A text of the dictionary or of a cell (8-bit text of the code page) as a
// message or the log shows it: UTF-8.
std::string Shown(std::string_view codePageText);
// The number of characters of a UTF-8 text.
size_t Characters(std::string_view utf8);
// Fills the "%s" marks of `text` in order with `values`; marks left over stay,
// values left over are dropped. A value holding "%s" is not filled again.
std::string FormatString(std::string_view text, const std::vector<std::string>& values);
// Str(id) filled with `values`.
std::string Msg(int id, const std::vector<std::string>& values = {});
// A text of the dictionary or of a cell as a log line or a message quotes it
// (UTF-8, as Shown): the text itself up to `most` characters (the longest
// name of the dictionary by default), a longer one by its first characters
// and its length, so that what a line quotes stays readable however long
// the cell is.
inline constexpr size_t kQuotedCharacters = 128;
std::string Quoted(std::string_view text, size_t most = kQuotedCharacters);

std::string Upper(std::string_view text);
std::string Trim(std::string_view text);

// The number spelled by the longest leading part of `text` that reads as a
// decimal number (blanks skipped, "." as decimal point); 0 when none.
double LeadingNumber(std::string_view text);
// The value of `text` when the whole text (blanks around it allowed) is a
// decimal number; none otherwise.
std::optional<double> WholeNumber(std::string_view text);
// A number as the tool writes it into a cell: an integer without decimals,
// otherwise the shortest text that reads back as the same value.
std::string NumberText(double value);

// "hh:mm:ss:mmm" of a span in milliseconds (hours take as many digits as needed).
std::string MsToTimeText(int64_t ms);
// The milliseconds of a time text; fields at fixed places, each read as a
// leading number.
int64_t TimeTextToMs(std::string_view text);

// Whether the spreadsheet format is offered: the machine's registry value
// "FerrunExcelEnable" switches it off with 0; a missing or unreadable value,
// or any other number, leaves it on.
bool SpreadsheetEnabled();

// The one command-line argument: "<database path>,<mode>,<layout>".
struct StartOptions {
    std::string databasePath;
    std::string mode = "e";  // "e" export, "i" import; anything else is refused
    bool advanced = true;    // false when the third field is the number 0
};
StartOptions ParseCommandLine(std::string_view argument);

}  // namespace ferrun
