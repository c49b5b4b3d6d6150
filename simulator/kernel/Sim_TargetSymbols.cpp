#include "simulator/kernel/Sim_TargetSymbols.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "simulator/server/Sim_Kernel.h"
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

constexpr size_t kNoField = SIZE_MAX;
// Nesting deeper than this is taken for a type that holds itself.
constexpr int kDeepest = 32;

// More structured values than this to walk (a resource has far fewer) come
// from a file that is not the build's: the layout is then not known.
constexpr size_t kMostValues = size_t{1} << 20;

// Appends the runs of a value of `typeName` at `va`; `stringSlot` is the
// slot of a STRING value (its maximum length + 3), 0 when unknown. Each
// call takes one of `budget`.
void AddRuns(const Sim_TargetSymbols& symbols, const std::string& typeName, uint32_t va, uint32_t stringSlot,
             int depth, size_t& budget, std::vector<Sim_ValueRun>& runs) {
    if (budget == 0) return;
    --budget;
    const auto found = symbols.types.find(typeName);
    if (found == symbols.types.end() || depth > kDeepest) return;
    const Sim_SymbolType& type = found->second;
    if (type.kind == 0) {
        if (type.code == SIM_TYPE_STRING) {
            if (stringSlot >= SIM_STRING_EXTRA) runs.push_back({va, SIM_TYPE_STRING, 1, stringSlot});
        } else if (const uint32_t width = Sim_ElementSize(type.code)) {
            runs.push_back({va, type.code, 1, width});
        }
        return;
    }
    if (type.kind == 1) {
        if (type.elements == 0) return;
        const uint32_t stride = type.size / type.elements;
        const auto element = symbols.types.find(type.elementType);
        if (element == symbols.types.end() || stride == 0) return;
        if (element->second.kind == 0 && (element->second.code == SIM_TYPE_STRING ||
                                          Sim_ElementSize(element->second.code) == stride)) {
            runs.push_back({va, element->second.code, type.elements, stride});
            return;
        }
        for (uint32_t i = 0; i < type.elements && budget > 0; ++i)
            AddRuns(symbols, type.elementType, va + i * stride, stride, depth + 1, budget, runs);
        return;
    }
    for (size_t i = 0; i < type.fields.size() && i < type.fieldTypes.size(); ++i) {
        const Sim_SymbolField& field = type.fieldTypes[i];
        AddRuns(symbols, field.type, va + type.fields[i].second, field.length ? field.length + SIM_STRING_EXTRA : 0,
                depth + 1, budget, runs);
    }
}

}  // namespace sim_target_symbols

using namespace sim_target_symbols;

Sim_TargetSymbols Sim_ReadTargetSymbols(const std::vector<uint8_t>& module) {
    std::string text(module.begin(), module.end());
    for (char& c : text)
        if (c == '\0' || c == '\r') c = '\n';
    std::map<uint64_t, std::string> typeNames;  // T number -> name
    std::map<uint64_t, std::string> pouNames;   // P number -> name
    // Types named by number before their line: (type, field index or
    // kNoField for an array's element type, number).
    struct Pending {
        std::string type;
        size_t field;
        uint64_t number;
    };
    std::vector<Pending> pending;
    Sim_TargetSymbols symbols;
    Sim_SymbolType* current = nullptr;  // the type whose field lines follow
    std::string currentName;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (IsEntry(line, 'P')) {
            current = nullptr;
            uint64_t number = 0;
            const auto f = Fields(line);
            if (!f.empty() && Number(line.substr(1, line.find('=') - 1), number)) pouNames[number] = f[0];
        } else if (IsEntry(line, 'T')) {
            current = nullptr;
            const auto f = Fields(line);
            uint64_t number = 0, size = 0;
            if (!Number(line.substr(1, line.find('=') - 1), number) || f.size() < 3 || !Number(f[2], size) ||
                size > 0xFFFFFFFFu)
                continue;
            typeNames[number] = f[0];
            currentName = f[0];
            current = &symbols.types[f[0]];
            current->size = static_cast<uint32_t>(size);
            uint64_t kind = 0, code = 0, elements = 0, element = 0;
            if (f.size() >= 4 && Number(f[1], kind) && Number(f[3], code) && kind <= 0xFF && code <= 0xFF) {
                current->kind = static_cast<uint8_t>(kind);
                current->code = static_cast<uint8_t>(code);
            }
            if (current->kind == 1 && f.size() >= 6 && Number(f[4], elements) && Number(f[5], element) &&
                elements <= 0xFFFFFFFFu) {
                current->elements = static_cast<uint32_t>(elements);
                pending.push_back({f[0], kNoField, element});
            }
        } else if (IsEntry(line, 'F')) {
            const auto f = Fields(line);
            uint64_t offset = 0, type = 0, length = 0;
            if (current && f.size() >= 3 && Number(f[2], offset) && offset <= 0xFFFFFFFFu) {
                current->fields.emplace_back(f[0], static_cast<uint32_t>(offset));
                Sim_SymbolField field;
                if (f.size() >= 4 && Number(f[3], length) && length <= 0xFF) field.length = static_cast<uint32_t>(length);
                current->fieldTypes.push_back(field);
                if (Number(f[1], type)) pending.push_back({currentName, current->fields.size() - 1, type});
            }
        } else if (IsEntry(line, 'V')) {
            current = nullptr;
            const auto f = Fields(line);
            uint64_t va = 0, type = 0, length = 0;
            if (f.size() < 12 || !Number(f[2], va) || !Number(f[6], type) || va > 0xFFFFFFFFu) continue;
            Number(f[10], length);
            Sim_SymbolVariable variable;
            variable.name = f[0];
            uint64_t pou = 0;
            if (Number(f[1], pou) && pouNames.count(pou)) variable.pou = pouNames[pou];
            const auto name = typeNames.find(type);
            if (name != typeNames.end()) variable.typeName = name->second;
            uint64_t size = 0;
            if (length > 0)
                size = length + 3;  // a STRING: its length, the two counts and the terminator
            else if (name != typeNames.end())
                size = symbols.types[name->second].size;
            if (size == 0 || size > 0xFFFFFFFFu) continue;
            variable.size = static_cast<uint32_t>(size);
            symbols.variables[static_cast<uint32_t>(va)] = std::move(variable);
        } else if (!line.empty()) {
            current = nullptr;
        }
    }
    for (const Pending& p : pending) {
        const auto name = typeNames.find(p.number);
        if (name == typeNames.end()) continue;
        Sim_SymbolType& type = symbols.types[p.type];
        if (p.field == kNoField) type.elementType = name->second;
        else if (p.field < type.fieldTypes.size()) type.fieldTypes[p.field].type = name->second;
    }
    return symbols;
}

std::vector<Sim_ValueRun> Sim_SymbolValueRuns(const Sim_TargetSymbols& symbols) {
    std::vector<Sim_ValueRun> runs;
    size_t budget = kMostValues;
    for (const auto& [va, variable] : symbols.variables)
        AddRuns(symbols, variable.typeName, va, variable.size, 0, budget, runs);
    if (budget == 0) return {};
    return runs;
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
