#include "hmi/controls/common/XalDescription.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "platform/registry/Registry.h"
#include "platform/usermsg/UserMessages.h"

namespace xal {

namespace {

constexpr const char* kProductKey = "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.2";
constexpr const char* kFolderValue = "VelscopeIniPath";

// The text before the first `separator` of `rest`, which keeps what follows
// it (nothing when there is no separator).
std::string TakeField(std::string& rest, char separator) {
    const size_t at = rest.find(separator);
    std::string field = rest.substr(0, at);
    rest = at == std::string::npos ? std::string() : rest.substr(at + 1);
    return field;
}

// "P12" or "V3" with `letter`: the id; -1 for any other key.
int EntryId(const std::string& key, char letter) {
    if (key.size() < 2 || key[0] != letter || !std::isdigit(static_cast<unsigned char>(key[1]))) return -1;
    return std::atoi(key.c_str() + 1);
}

void AddProperty(XalDescription& d, int id, std::string rest) {
    XalPropertyRecord p;
    p.id = id;
    p.name = TakeField(rest, ';');
    p.type = TakeField(rest, ';');
    p.defaultText = TakeField(rest, ';');
    while (!rest.empty()) {
        const std::string part = TakeField(rest, ':');
        if (part.empty()) continue;
        if (!p.enumText.empty()) p.enumText += '\n';
        p.enumText += part;
        p.enumValues.push_back(part);
        if (strcasecmp(part.c_str(), p.defaultText.c_str()) == 0) p.enumIndex = int(p.enumValues.size()) - 1;
    }
    d.properties.push_back(std::move(p));
}

// Reads `in` up to the header of `section` (compared without regard to
// case); then gives each entry of the section as key and rest.
template <typename Entry>
void ForEachEntry(std::ifstream& in, const std::string& section, Entry entry) {
    std::string line;
    bool found = false;
    while (!found && std::getline(in, line)) {
        if (line.empty() || line[0] != '[') continue;
        const size_t close = line.find(']');
        const std::string name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        found = strcasecmp(name.c_str(), section.c_str()) == 0;
    }
    while (found && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string rest = line;
        const std::string key = TakeField(rest, '=');
        if (key.empty()) continue;
        if (key[0] == '[') break;
        if (!entry(key, rest)) break;
    }
}

}  // namespace

std::string XalReadEntry(const std::string& path, const std::string& section, const std::string& key) {
    std::ifstream in(path);
    std::string text;
    ForEachEntry(in, section, [&](const std::string& k, const std::string& rest) {
        if (strcasecmp(k.c_str(), key.c_str()) != 0) return true;
        text = rest;
        return false;
    });
    return text;
}

XalDescription XalReadDescription(const std::string& path, const std::string& objectType) {
    XalDescription d;
    std::ifstream in(path);
    ForEachEntry(in, objectType, [&](const std::string& key, std::string rest) {
        if (const int id = EntryId(key, 'P'); id >= 0) {
            AddProperty(d, id, rest);
        } else if (const int vid = EntryId(key, 'V'); vid >= 0) {
            XalVariableRecord v;
            v.id = vid;
            v.first = TakeField(rest, ';');
            v.second = TakeField(rest, ';');
            d.variables.push_back(std::move(v));
        }
        return true;
    });
    return d;
}

std::string XalDescriptionPath(const std::string& fileName) {
    // Without the product key the user is told; a key without the value
    // is passed over in silence. Either way the folder stays empty.
    plat::registry::Key key;
    std::string folder;
    if (key.Open(plat::registry::Hive::LocalMachine, kProductKey, false) != plat::registry::kSuccess)
        plat::usermsg::MessageBox("RegOpenKeyEx returned error", "error", plat::usermsg::MB_OK);
    else if (key.QueryString(kFolderValue, folder, 259) != plat::registry::kSuccess)
        folder.clear();
    return folder + "/" + fileName;
}

}  // namespace xal
