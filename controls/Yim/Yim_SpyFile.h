#pragma once
// The spy list's file in the project folder: the variables spied in the
// project, kept from one debugging session to the next. One header line,
// then one line per variable, its fields separated by tabs:
//   configuration, resource, POU, name, text, configuration reference,
//   resource reference, POU reference, library reference.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace yim {

inline constexpr const char* kSpyFileName = "SpyList.txt";
// The file holds at most this many variables; further lines are not read.
inline constexpr size_t kMaxSpyVariables = 1000;

// One spied variable as the list keeps it.
struct SpyVariable {
    std::string configuration;
    std::string resource;
    std::string pou;   // empty for a variable global to the resource
    std::string name;  // as the person chose it
    std::string text;  // the caller's type or value text
    int32_t configurationRef = 0;
    int32_t resourceRef = 0;
    int32_t pouRef = 0;
    int32_t libraryRef = 0;
};

// The file's path in `projectFolder`; nothing when the folder is empty.
std::optional<std::string> SpyFilePath(const std::string& projectFolder);
// Writes the variables (through a temporary file that replaces the old
// one); a variable whose texts hold a tab or a line break is left out.
// False when the folder does not exist or the file cannot be written.
bool WriteSpyFile(const std::string& projectFolder, const std::vector<SpyVariable>& variables);
// The variables of the file; an absent or foreign file gives none, and a
// malformed line is skipped.
std::vector<SpyVariable> ReadSpyFile(const std::string& projectFolder);

}  // namespace yim
