/*
 * Turns the text of a symbols module into a table of types, with their sizes and fields, and a
 * table of variables keyed by address. The text is read once from top to bottom: F lines belong to
 * the T line before them, and a V line finds its type by number, so a type has to come before the
 * variables that use it. Entries that do not parse are skipped and the rest is kept. A separate
 * search finds a resource's symbols file under the project folder.
 */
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
    // Empty fields between commas are kept, so positions stay fixed, but an empty one after the
    // last comma is dropped: "a,,b," gives three.
    std::istringstream in(line.substr(line.find('=') + 1));
    while (std::getline(in, field, ',')) fields.push_back(field);
    return fields;
}

bool Number(const std::string& text, uint64_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // Base 0 takes "0x10" as 16 and also "010" as octal 8.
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

Sim_TargetSymbols Sim_ReadTargetSymbols(const std::vector<uint8_t>& module) {
    std::string text(module.begin(), module.end());
    // NUL and CR both end a line; the empty lines this makes, as in CR LF, are ignored below and
    // do not end the current type.
    for (char& c : text)
        if (c == '\0' || c == '\r') c = '\n';
    std::map<uint64_t, std::string> typeNames;  // T number -> name
    Sim_TargetSymbols symbols;
    Sim_SymbolType* current = nullptr;  // the type whose field lines follow
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (IsEntry(line, 'T')) {
            // Cleared before the checks, so that the F lines after a rejected T line are not added
            // to the previous type.
            current = nullptr;
            const auto f = Fields(line);
            uint64_t number = 0, size = 0;
            if (!Number(line.substr(1, line.find('=') - 1), number) || f.size() < 3 || !Number(f[2], size) ||
                size > 0xFFFFFFFFu)
                continue;
            typeNames[number] = f[0];
            current = &symbols.types[f[0]];
            current->size = static_cast<uint32_t>(size);
        } else if (IsEntry(line, 'F')) {
            const auto f = Fields(line);
            uint64_t offset = 0;
            if (current && f.size() >= 3 && Number(f[2], offset) && offset <= 0xFFFFFFFFu)
                current->fields.emplace_back(f[0], static_cast<uint32_t>(offset));
        } else if (IsEntry(line, 'V')) {
            current = nullptr;
            const auto f = Fields(line);
            uint64_t va = 0, type = 0, length = 0;
            if (f.size() < 12 || !Number(f[2], va) || !Number(f[6], type) || va > 0xFFFFFFFFu) continue;
            // The result may be ignored: an empty field leaves length at 0, and the size then
            // comes from the type.
            Number(f[10], length);
            Sim_SymbolVariable variable;
            variable.name = f[0];
            const auto name = typeNames.find(type);
            if (name != typeNames.end()) variable.typeName = name->second;
            uint64_t size = 0;
            if (length > 0)
                size = length + 3;  // a STRING: its length, the two counts and the terminator
            else if (name != typeNames.end())
                size = symbols.types[name->second].size;
            // Reached with 0 when there is no length and the type is unknown or has no size.
            if (size == 0 || size > 0xFFFFFFFFu) continue;
            variable.size = static_cast<uint32_t>(size);
            symbols.variables[static_cast<uint32_t>(va)] = std::move(variable);
        } else if (!line.empty()) {
            current = nullptr;
        }
    }
    return symbols;
}

std::string Sim_FindTargetSymbols(const std::string& projectFolder, const std::string& resource) {
    namespace fs = std::filesystem;
    if (resource.empty()) return {};
    const std::string file = plat::text::ToUpperAscii(resource + "_SymbolsTarget.xws");
    // With an error code, a folder that cannot be opened gives an empty walk instead of an
    // exception, and the search ends with an empty string.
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
