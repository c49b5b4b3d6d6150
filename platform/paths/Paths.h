#pragma once
// Path helpers. Stored paths may use '\' or '/' as separator; paths we build
// use '/'. Look-ups can ignore case, as Windows file systems do.
#include <optional>
#include <string>
#include <vector>

namespace plat::paths {

inline bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Replaces every '\' by '/'.
std::string ToNative(const std::string& path);

// Appends `part` to `base` with exactly one separator between them ('/'
// unless `base` already ends with a separator of either kind).
std::string Join(const std::string& base, const std::string& part);

// Folder part (without trailing separator) and file part of a path; either
// separator counts.
std::string DirName(const std::string& path);
std::string FileName(const std::string& path);
// Extension without the dot ("" when none); StemName is the file name without it.
std::string Extension(const std::string& path);
std::string StemName(const std::string& path);

// Splits a path into its components (empty components dropped).
std::vector<std::string> Components(const std::string& path);

bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
bool IsFile(const std::string& path);
// Creates the folder and its parents; true when the folder exists afterwards.
bool CreateDirectories(const std::string& path);

// Finds an existing file or folder whose path equals `path` when case is
// ignored component by component. Exact matches win. Returns the real path.
std::optional<std::string> FindNoCase(const std::string& path);

// The folder of the running program (from /proc/self/exe), overridable by
// VELMORA_MODULE_DIR.
std::string ModuleDir();

}  // namespace plat::paths
