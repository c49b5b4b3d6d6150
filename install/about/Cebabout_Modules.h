#pragma once
// The versions of the system's modules. The build writes, beside the
// programs, the list of the modules it made with the version each carries
// ("Modules.ver": one line per file, "<file name>\t<file version>\t<product
// version>", each version four numbers joined by ","). A file counts as a
// module of the system only when the list of its folder names it with the
// module marker as its product version.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kModuleListFile = "Modules.ver";

using ModuleVersion = std::array<uint16_t, 4>;

// The marker every module of the system carries as its product version.
ModuleVersion ModuleMarker();

class CModuleVersionList {
public:
    // The modules of `folder`; with a file name only that file.
    CModuleVersionList(std::string folder, std::string fileName);

    // The lines: with a file name at most one, "%ld,%ld,%ld,%ld"; without,
    // one per module of the folder ("*.so" files, then programs, each in
    // name order), "%s\t%6ld, %4ld, %4ld, %4ld".
    const std::vector<std::string>& Names() const { return m_Names; }

    // The file version of a file of `folder` that carries the marker.
    static std::optional<ModuleVersion> ReadVersion(const std::string& folder, const std::string& fileName);

private:
    std::string m_strFolder;
    std::string m_strFileName;
    std::vector<std::string> m_Names;
};
