#include "platform/Simulator/kernel/Sim_TargetSymbols.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/text/Text.h"

namespace sim_target_symbols {

// The comma-separated fields of a line after its "=".
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line.substr(line.find('=') + 1));
    while (std::getline(in, field, ',')) fields.push_back(field);
    return fields;
}

bool Number(const std::string& text, uint64_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtoull(text.c_str(), &end, 0);
    return end && *end == '\0';
}

// "T<digits>=" or "V<digits>=".
bool IsEntry(const std::string& line, char letter) {
    if (line.size() < 3 || line[0] != letter) return false;
    size_t i = 1;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    return i > 1 && i < line.size() && line[i] == '=';
}

}  // namespace sim_target_symbols

using namespace sim_target_symbols;

std::map<uint32_t, uint32_t> Sim_ReadVariableSizes(const std::vector<uint8_t>& module) {
    std::string text(module.begin(), module.end());
    for (char& c : text)
        if (c == '\0' || c == '\r') c = '\n';
    std::map<uint64_t, uint64_t> typeSizes;  // T number -> size
    std::map<uint32_t, uint32_t> sizes;
    std::istringstream in(text);
    std::string line;
    uint64_t typeNumber = 0;
    while (std::getline(in, line)) {
        if (IsEntry(line, 'T')) {
            const auto f = Fields(line);
            uint64_t size = 0;
            if (Number(line.substr(1, line.find('=') - 1), typeNumber) && f.size() >= 3 && Number(f[2], size))
                typeSizes[typeNumber] = size;
        } else if (IsEntry(line, 'V')) {
            const auto f = Fields(line);
            uint64_t va = 0, type = 0, length = 0;
            if (f.size() < 12 || !Number(f[2], va) || !Number(f[6], type) || va > 0xFFFFFFFFu) continue;
            Number(f[10], length);
            uint64_t size = 0;
            if (length > 0) {
                size = length + 3;  // a STRING: its length, the two counts and the terminator
            } else {
                const auto it = typeSizes.find(type);
                if (it == typeSizes.end()) continue;
                size = it->second;
            }
            if (size > 0 && size <= 0xFFFFFFFFu) sizes[static_cast<uint32_t>(va)] = static_cast<uint32_t>(size);
        }
    }
    return sizes;
}

std::string Sim_FindTargetSymbols(const std::string& projectFolder, const std::string& resource) {
    namespace fs = std::filesystem;
    if (resource.empty()) return {};
    const std::string file = plat::text::ToUpperAscii(resource + "_SymbolsTarget.xws");
    std::error_code error;
    for (const auto& configuration : fs::directory_iterator(projectFolder, error)) {
        if (!configuration.is_directory(error)) continue;
        for (const auto& folder : fs::directory_iterator(configuration.path(), error)) {
            if (!folder.is_directory(error) ||
                plat::text::ToUpperAscii(folder.path().filename().string()) != plat::text::ToUpperAscii(resource))
                continue;
            for (const auto& entry : fs::directory_iterator(folder.path(), error))
                if (plat::text::ToUpperAscii(entry.path().filename().string()) == file) return entry.path().string();
        }
    }
    return {};
}
