#pragma once
// What the build writes into a resource's folder, as patterns of the files'
// names: what a Clean of the resource removes, and what a resource replaced
// by an import or a Get leaves behind of its old folder. The user's own files
// match none of them and survive both.
#include <cctype>
#include <string>

namespace resource_files {

inline constexpr const char* kBuildFiles[] = {
    "*.txt", "*.cnf", "*.*ws", "*.*tc", "*.*cc", "*.c",   "*.h",   "*._ST", "*.map", "*.err",
    "*.ic",  "*.lst", "*.unc", "*.icp", "*.ics", "*.ict", "*.ain", "*.stp", "*.brw", "*.fmo"};

// Whether `text` matches `pattern` ('*' any run, '?' one character),
// compared without regard to case as Windows file systems do.
inline bool WildcardMatch(const char* pattern, const char* text) {
    while (*pattern) {
        if (*pattern == '*') {
            while (*pattern == '*') ++pattern;
            if (!*pattern) return true;
            for (; *text; ++text)
                if (WildcardMatch(pattern, text)) return true;
            return false;
        }
        if (!*text) return false;
        const char a = static_cast<char>(std::tolower(static_cast<unsigned char>(*pattern)));
        const char b = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
        if (*pattern != '?' && a != b) return false;
        ++pattern;
        ++text;
    }
    return *text == '\0';
}

// Whether the file `name` is one the build made.
inline bool IsBuildFile(const std::string& name) {
    for (const char* pattern : kBuildFiles)
        if (WildcardMatch(pattern, name.c_str())) return true;
    return false;
}

}  // namespace resource_files
