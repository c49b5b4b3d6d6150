#pragma once
// Profile (ini) files with the semantics the system relies on: section and
// key names compared without case, the first match wins, writing a key keeps
// every other line, a missing file or key gives the caller's default, CR LF
// and LF lines both read (the line ending of the file is kept on writes).
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat::profile {

// Value of `key` in `section`, or `def` when the file, section or key is
// missing. Surrounding blanks of the value are removed.
std::string GetString(const std::string& file, const std::string& section, const std::string& key,
                      const std::string& def = "");
// The value read as a decimal integer (leading blanks and sign allowed),
// `def` when missing or not a number.
int GetInt(const std::string& file, const std::string& section, const std::string& key, int def);
// The value when the key is present (possibly empty), nullopt otherwise.
std::optional<std::string> Find(const std::string& file, const std::string& section,
                                const std::string& key);

// Writes `key`=`value` into `section`, creating the file and section when
// missing. Every other line stays as it was. The file is replaced atomically
// (a temporary file renamed over it), and each read-change-write holds an
// exclusive lock of the file's folder, so writers in other threads and
// processes never lose each other's changes.
// Refused (false, nothing written): an entry that would not read back as
// written (a line break in the section, key or value; "]" in the section;
// "=" in the key; a key that starts with ";", "#" or "[").
bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value);
// Removes a key (or, with an empty key, a whole section), under the same
// lock as WriteString. False when the file is missing or cannot be written.
bool DeleteKey(const std::string& file, const std::string& section, const std::string& key);
// Removes every section whose name `doomed` accepts, with its lines, in one
// read-change-write under the same lock (the file is written once, and only
// when a section went). False when the file is missing or cannot be written.
bool DeleteSections(const std::string& file, const std::function<bool(const std::string&)>& doomed);

// Section names in file order; key/value pairs of a section in file order.
std::vector<std::string> SectionNames(const std::string& file);
std::vector<std::pair<std::string, std::string>> SectionEntries(const std::string& file,
                                                                 const std::string& section);

}  // namespace plat::profile
