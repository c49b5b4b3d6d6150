#pragma once
// The settings of the generation-3 import as its dialog keeps them in the
// converter's settings file "KOB.INI": the target options of a section, the
// project resource name taken from the project path, and the forms the
// folder and the override flag are written in. Paths are taken with either
// separator, "/" or "\", and keep the one they use.
#include <string>
#include <vector>

namespace zam_import {

// One entry of the dialog's target list.
struct TargetOption {
    std::string name, projectTemplate, libraryTemplate, override;
    bool operator==(const TargetOption& other) const {
        return name == other.name && libraryTemplate == other.libraryTemplate &&
               projectTemplate == other.projectTemplate;
    }
};

// "TRUE" for "TRUE" in any case or "1", otherwise "FALSE".
std::string NormalisedOverride(const std::string& value);

// The target options of `section` in `iniFile`: every four values (the
// text after a line's "=" up to a further "=") make one option, its
// override normalised; an incomplete last group is dropped.
std::vector<TargetOption> ReadTargetOptions(const std::string& iniFile, const std::string& section);

// The project resource name of a project path: the text after its last
// separator; a path ending in a separator loses it first (the path is
// changed). Empty, with the path unchanged, when the path has no separator.
std::string DeriveResourceName(std::string& projectPath);

// The library folder as written to "Dependencies"/"Folder": a final
// "/LIB" or "/LIB/" (any case) is cut off, and it ends with a separator.
std::string InstallationFolderOf(std::string libraryFolder);

// The library folder shown for the "Dependencies"/"Folder" value: "LIB"
// and a separator appended as they stand.
std::string LibraryFolderOf(const std::string& installationFolder);

}  // namespace zam_import
