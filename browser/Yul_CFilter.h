#pragma once
// What a browse covers: the kinds of names, whether used and unused names
// stay, and which resources are browsed. Kept in section FILTER of the
// project's "YUL.INI".
#include <string>
#include <vector>

#include "browser/Yul_BrowseFile.h"

// The filter's kinds and used/unused choices: the text the popup shows, the
// key in YUL.INI and the flag.
struct Yul_FilterChoice {
    const char* text;
    const char* key;
    bool DBP_BrowseFlags::*flag;
};
const std::vector<Yul_FilterChoice>& Yul_FilterChoices();

class Yul_CFilter {
public:
    DBP_BrowseFlags flags;
    // The project node of the popup was left wholly checked ("PROJECT").
    bool project = true;
    // Relative browse-file paths of the resources left out.
    std::vector<std::string> excluded;

    void ReadSettings(const std::string& iniPath);
    // False when the file cannot be written.
    bool WriteSettings(const std::string& iniPath) const;

    // Not excluded: the excluded paths are compared exactly.
    bool IsBrowsed(const std::string& relativePath) const;
    // The resources of `all` that a run browses; in single-resource mode only
    // the one whose path equals `single` (case ignored), excluded or not.
    std::vector<std::string> Selected(const std::vector<std::string>& all, const std::string& single = {}) const;
};
