// Names of imported elements: copy names for POUs that exist, and the
// existence checks behind the overwrite question.
#include "tools/kwup/Kwup_Names.h"

#include <algorithm>
#include <unordered_set>

#include "tools/kwup/Kwup_Arguments.h"

namespace {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    return text;
}

bool ContainsUpper(const std::vector<std::string>& entries, const std::string& key) {
    return std::any_of(entries.begin(), entries.end(), [&key](const std::string& e) { return Upper(e) == key; });
}

}  // namespace

std::vector<std::string> Kwup_NamePous(bool rename, const std::string& destination, std::vector<std::string>& names,
                                       std::vector<std::string>& pous) {
    std::unordered_set<std::string> taken;
    for (const std::string& entry : pous) taken.insert(Upper(entry));
    std::vector<std::string> flags;
    flags.reserve(names.size());
    for (std::string& name : names) {
        std::string key = Upper(Kwup_PouEntry(name, destination));
        if (!rename) {
            flags.push_back(taken.count(key) ? "TRUE" : "FALSE");
            continue;
        }
        std::string candidate = name;
        for (int k = 0; taken.count(key); ++k) {
            candidate = "CopyOf" + name + (k == 0 ? std::string() : std::to_string(k));
            key = Upper(Kwup_PouEntry(candidate, destination));
        }
        if (candidate != name) {
            name = candidate;
            pous.push_back(Kwup_PouEntry(candidate, destination));
            taken.insert(key);
        }
        flags.push_back("FALSE");
    }
    return flags;
}

bool Kwup_ElementExists(int kind, const std::string& name, const std::string& destination,
                        const std::vector<std::string>& configurations, const std::vector<std::string>& resources) {
    if (kind == 1) return ContainsUpper(configurations, Upper(name));
    if (kind == 2) return ContainsUpper(resources, Upper(Kwup_ResourceEntry(name, destination)));
    return false;
}
