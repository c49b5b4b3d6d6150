#pragma once
// The pieces of one line of a target definition file: its key, its value
// and the value forms (number, yes/no), and the files a line names.
#include <cstdint>
#include <optional>
#include <string>

namespace mavi {

// The key of a line: ";$$<" for a description text line (whatever it
// holds, an "=" included); otherwise the text before the first "=" as
// written; otherwise a bracketed tag "[...]"; empty when the line has none.
std::string KeyOf(const std::string& line);
// The text after the first "=", blanks removed at both ends; empty without "=".
std::string ValueOf(const std::string& line);
// The section name after the first "]", blanks removed at both ends.
std::string SectionNameOf(const std::string& line);
// The value read as a decimal integer by the C library's rules (no number: 0).
int32_t NumberOf(const std::string& value);
// "Yes" in any case.
bool YesNoOf(const std::string& value);
// The text of a description text line: what follows the first "<".
std::string DescriptionTextOf(const std::string& line);
// Compares without regard to case.
bool SameNoCase(const std::string& a, const std::string& b);
std::string Trim(const std::string& text);
std::string Upper(std::string text);
// A log text: `format` with one or two %s filled.
std::string Printf(const char* format, const std::string& a, const std::string& b = std::string());

// Whether the reading loop hands the line to the analyser: not empty, and
// not a comment (";" first, without the three description markers).
bool IsUsefulLine(const std::string& line);

// The largest text file that "Description" and "Comment" may name.
inline constexpr uintmax_t kMaxTextFileSize = 64 * 1024;

// The text of a file named by "Description" or "Comment": `name` is taken
// relative to the definition file's folder and must stay inside it (no
// absolute path, no ".." component); the file must not pass the size
// bound. Its lines are joined by CR LF, each ending with one. On refusal
// the result is empty and `why` tells the reason.
std::optional<std::string> ReadNamedTextFile(const std::string& definitionFolder, const std::string& name,
                                             std::string& why);

// The user's copy of the project database as it was before this run:
// "PrjLibrary.mdb" of `project` copied to "Prjlibrary.bak" beside it,
// through a temporary name so that an older copy is replaced whole or
// kept. False when there is no database or the copy failed.
bool BackUpProjectDatabase(const std::string& project);

}  // namespace mavi
