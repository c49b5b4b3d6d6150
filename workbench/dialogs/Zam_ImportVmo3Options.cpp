/*
 * Converts between the text in the converter's settings file and what the import dialog shows.
 * Target options are gathered from consecutive entries of a section, and the folder functions form
 * a pair: InstallationFolderOf cuts the library part off, LibraryFolderOf puts it back.
 */
#include "workbench/dialogs/Zam_ImportVmo3Options.h"

#include <algorithm>
#include <cctype>

#include "platform/profile/Profile.h"

namespace zam_import {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The separator a path uses: its last one, "/" when it has none.
char SeparatorOf(const std::string& path) {
    const auto last = std::find_if(path.rbegin(), path.rend(), IsSeparator);
    return last == path.rend() ? '/' : *last;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// What a section read of the converter's settings takes at most.
constexpr size_t kSectionLimit = 2000;

}  // namespace

std::string NormalisedOverride(const std::string& value) {
    return Upper(value) == "TRUE" || value == "1" ? "TRUE" : "FALSE";
}

std::vector<TargetOption> ReadTargetOptions(const std::string& iniFile, const std::string& section) {
    std::vector<TargetOption> options;
    std::vector<std::string> values;
    size_t read = 0;
    for (const auto& [key, value] : plat::profile::SectionEntries(iniFile, section)) {
        // Each entry counts its key, its value and two characters more. The entry that takes the
        // sum past kSectionLimit is dropped with everything behind it, even in the middle of a
        // group of four.
        read += key.size() + value.size() + 2;
        if (read > kSectionLimit) break;
        values.push_back(value.substr(0, value.find('=')));
        if (values.size() == 4) {
            options.push_back({values[0], values[1], values[2], NormalisedOverride(values[3])});
            values.clear();
        }
    }
    return options;
}

std::string DeriveResourceName(std::string& projectPath) {
    auto last = std::find_if(projectPath.rbegin(), projectPath.rend(), IsSeparator);
    if (last == projectPath.rend()) return std::string();
    // "C:\work\demo\" is shortened to "C:\work\demo" and gives "demo". The search is repeated
    // because pop_back invalidates the iterator.
    if (last == projectPath.rbegin()) {
        projectPath.pop_back();
        last = std::find_if(projectPath.rbegin(), projectPath.rend(), IsSeparator);
    }
    return std::string(last.base(), projectPath.end());
}

std::string InstallationFolderOf(std::string libraryFolder) {
    // Taken before the cut, which can remove the path's last separator: "D:\LIB" is cut to "D:"
    // and still ends up as "D:\".
    const char separator = SeparatorOf(libraryFolder);
    if (libraryFolder.size() > 5) {
        const std::string upper = Upper(libraryFolder);
        size_t at = std::string::npos;
        // Starting five characters from the end leaves a LIB folder further up the path alone; the
        // size check above keeps the subtraction from wrapping.
        for (char c : {'/', '\\'}) at = std::min(at, upper.find(std::string(1, c) + "LIB", upper.size() - 5));
        if (at == upper.size() - 4 || at == upper.size() - 5) libraryFolder.resize(at);
    }
    if (libraryFolder.empty() || !IsSeparator(libraryFolder.back())) libraryFolder += separator;
    return libraryFolder;
}

std::string LibraryFolderOf(const std::string& installationFolder) {
    return installationFolder + "LIB" + SeparatorOf(installationFolder);
}

}  // namespace zam_import
