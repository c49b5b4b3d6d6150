#pragma once
// The installer support library: the product's installer fills a list of
// project files and has them rewritten in protected form, touches the
// modification time of project files and copies folder trees. Each export
// reports its own errors in a message box titled with its name and returns a
// number; none stops the installer.
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
// 3, the interface version of the library.
int32_t Ryxo_GetLibVersion();
// Appends the path to the project list (an empty one is not listed); 0.
int32_t Ryxo_CheckProjectSize(const char* path);
// Appends every "*.STF" file of the folder tree (deepest folders first) to
// the list: the list's length; -1 no path; -2 the list is empty.
int32_t Ryxo_FullCheck(const char* folder);
// Rewrites each listed file in protected form under the key of the key
// source text. Each file is written beside itself and then replaces the
// plain file, so a failure never leaves a half-written file; a file that is
// already protected is left as it is. Each file done leaves the list.
// 0 all done (the list is then empty); -1 the list is empty; -2 a protected
// file could not be written; -3 a listed file could not be read.
int32_t Ryxo_CheckDiskSize(const char* keySource);
// Sets the modification time of the project files (XWS, XTC, RWS, RTC) of
// the folder tree to now: -1 every time set; 0 at least one failed.
int32_t Ryxo_Touch(const char* folder);
// Copies the source folder tree into the destination; -1.
int32_t Ryxo_FilesCopy(const char* source, const char* destination);
}

namespace ryxo {
// The project list of the process, in order.
const std::vector<std::string>& ProjectList();
}  // namespace ryxo
