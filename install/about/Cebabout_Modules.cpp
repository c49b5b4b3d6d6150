/*
 * Finds which files of a folder are modules of the system and formats their versions as text
 * lines. ReadModuleTable loads the folder's list into a map, VersionIn decides whether a name
 * counts, and Format writes the line. The constructor reads the list once and then looks up either
 * one given file or every candidate in the folder. Failures are silent: an unreadable folder or
 * list simply yields no lines.
 */
#include "install/about/Cebabout_Modules.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unordered_map>

#include "platform/paths/Paths.h"

namespace fs = std::filesystem;

namespace {

// Longest module path (folder, separator and name) that is read.
constexpr size_t kMaxPath = 259;

struct ListedModule {
    ModuleVersion file{};
    ModuleVersion product{};
};
using ModuleTable = std::unordered_map<std::string, ListedModule>;

// Accepts exactly four decimal numbers up to 65535, without blanks or signs. The last one takes
// the whole rest, so "1,2,3,4,5" fails at its comma.
std::optional<ModuleVersion> ParseVersion(const std::string& text) {
    ModuleVersion out{};
    size_t start = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t end = i + 1 < out.size() ? text.find(',', start) : text.size();
        // At most five digits keep the value below 100000, so the sum cannot overflow before the
        // range check.
        if (end == std::string::npos || end == start || end - start > 5) return std::nullopt;
        unsigned value = 0;
        for (size_t k = start; k < end; ++k) {
            if (text[k] < '0' || text[k] > '9') return std::nullopt;
            value = value * 10 + static_cast<unsigned>(text[k] - '0');
        }
        if (value > 0xFFFF) return std::nullopt;
        out[i] = static_cast<uint16_t>(value);
        start = end + 1;
    }
    return out;
}

// The module list of a folder; a malformed line is left out.
ModuleTable ReadModuleTable(const std::string& folder) {
    ModuleTable table;
    std::ifstream in(plat::paths::Join(folder, kModuleListFile), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The file is read as bytes, so the \r of a \r\n line end would otherwise make the last
        // version malformed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos || tab1 == 0) continue;
        const auto file = ParseVersion(line.substr(tab1 + 1, tab2 - tab1 - 1));
        const auto product = ParseVersion(line.substr(tab2 + 1));
        // emplace keeps the first entry when a name is listed twice.
        if (file && product) table.emplace(line.substr(0, tab1), ListedModule{*file, *product});
    }
    return table;
}

std::optional<ModuleVersion> VersionIn(const ModuleTable& table, const std::string& folder, const std::string& name) {
    if (folder.size() + 1 + name.size() > kMaxPath) return std::nullopt;
    const auto it = table.find(name);
    if (it == table.end() || it->second.product != ModuleMarker()) return std::nullopt;
    std::error_code ec;
    // A list entry alone is not enough; a name whose file has since been deleted gives no version.
    if (!fs::is_regular_file(plat::paths::Join(folder, name), ec)) return std::nullopt;
    return it->second.file;
}

std::string Format(const char* format, const std::string* name, const ModuleVersion& v) {
    // The path limit leaves a name at most 258 characters; with the tab, 27 for four five-digit
    // numbers and the zero that makes 287, which fits.
    char buffer[320];
    if (name)
        std::snprintf(buffer, sizeof buffer, format, name->c_str(), long{v[0]}, long{v[1]}, long{v[2]}, long{v[3]});
    else
        std::snprintf(buffer, sizeof buffer, format, long{v[0]}, long{v[1]}, long{v[2]}, long{v[3]});
    return buffer;
}

// Only the ending counts, so "libx.so.1" is sorted among the programs.
bool IsLibrary(const std::string& name) { return name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0; }

}  // namespace

ModuleVersion ModuleMarker() {
    static const ModuleVersion marker = ParseVersion(VELMORA_MODULE_MARKER).value_or(ModuleVersion{});
    return marker;
}

std::optional<ModuleVersion> CModuleVersionList::ReadVersion(const std::string& folder, const std::string& fileName) {
    return VersionIn(ReadModuleTable(folder), folder, fileName);
}

CModuleVersionList::CModuleVersionList(std::string folder, std::string fileName)
    : m_strFolder(std::move(folder)), m_strFileName(std::move(fileName)) {
    const ModuleTable table = ReadModuleTable(m_strFolder);
    if (!m_strFileName.empty()) {
        if (auto v = VersionIn(table, m_strFolder, m_strFileName)) m_Names.push_back(Format("%ld,%ld,%ld,%ld", nullptr, *v));
        return;
    }
    // Libraries first, then programs, each in name order.
    std::vector<std::string> libraries, programs;
    std::error_code ec;
    for (fs::directory_iterator it(m_strFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Kept apart from ec, since an error on one entry must not end the loop.
        std::error_code kind;
        if (name.empty() || name[0] == '.' || it->is_directory(kind)) continue;
        (IsLibrary(name) ? libraries : programs).push_back(name);
    }
    // Directory iteration has no defined order, hence the sorts.
    std::sort(libraries.begin(), libraries.end());
    std::sort(programs.begin(), programs.end());
    for (const auto* names : {&libraries, &programs})
        for (const std::string& name : *names)
            if (auto v = VersionIn(table, m_strFolder, name))
                m_Names.push_back(Format("%s\t%6ld, %4ld, %4ld, %4ld", &name, *v));
}
