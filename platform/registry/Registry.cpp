#include "platform/registry/Registry.h"

#include <cstdlib>
#include <vector>

#include "platform/folders/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"

namespace plat::registry {
namespace {

// A key exists when its section holds this entry (an empty key still needs one line).
const char* const kExistsMarker = "@key";
const char* const kDefaultValue = "@";

std::string NormalizeKey(const std::string& subKey) {
    std::string out;
    for (char c : subKey) {
        char s = c == '/' ? '\\' : c;
        if (s == '\\' && (out.empty() || out.back() == '\\')) continue;
        out += s;
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '=': out += "\\e"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char n = s[++i];
        out += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 'e' ? '=' : n;
    }
    return out;
}

// The entry of a value name in its key's section (names are only looked
// up, never read back). Besides the escapes of Escape, blanks at either end are written as "\s" and "\t" (the hive file
// trims them), a name that would start a comment or a section header gets
// a backslash before its first character, and so do the names that would
// stand for the default value or the key's own marker.
std::string ValueEntry(const std::string& valueName) {
    if (valueName.empty()) return kDefaultValue;
    if (valueName == kDefaultValue || valueName == kExistsMarker) return "\\" + valueName;
    std::string out;
    for (size_t i = 0; i < valueName.size(); ++i) {
        const char c = valueName[i];
        const bool edge = i == 0 || i + 1 == valueName.size();
        if (edge && IsBlank(c))
            out += c == ' ' ? "\\s" : "\\t";
        else if (i == 0 && (c == ';' || c == '#' || c == '['))
            out += std::string("\\") + c;
        else
            out += Escape(std::string(1, c));
    }
    return out;
}

// The section name of a key path. Backslashes separate the path's names,
// so the characters the hive file cannot hold in a section name ("]", line
// breaks, blanks at either end) are written as "%" and two hex digits, and
// so is "%" itself.
std::string KeySection(const std::string& path) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        const bool edge = i == 0 || i + 1 == path.size();
        if (c == '%' || c == ']' || c == '\r' || c == '\n' || (edge && IsBlank(c))) {
            const auto u = static_cast<unsigned char>(c);
            out += '%';
            out += kDigits[u >> 4];
            out += kDigits[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string RootFolder() {
    if (const char* r = std::getenv("VELMORA_REGISTRY_ROOT"); r && *r) return r;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base = xdg && *xdg ? xdg : paths::Join(folders::HomeFolder(), ".config");
    return paths::Join(base, "velmora/registry");
}

std::string HiveFile(Hive hive) {
    return paths::Join(RootFolder(), hive == Hive::LocalMachine ? "machine.reg" : "user.reg");
}

int32_t Key::Open(Hive hive, const std::string& subKey, bool forWriting, bool create) {
    Close();
    std::string path = NormalizeKey(subKey);
    if (path.empty()) return kNotFound;
    std::string file = HiveFile(hive);
    if (!profile::Find(file, KeySection(path), kExistsMarker)) {
        if (!create) return kNotFound;
        // Creating a key creates its parents as well.
        std::string parent;
        for (const std::string& part : paths::Components(path)) {
            parent = parent.empty() ? part : parent + "\\" + part;
            const std::string section = KeySection(parent);
            if (!profile::Find(file, section, kExistsMarker) &&
                !profile::WriteString(file, section, kExistsMarker, "1"))
                return kAccessDenied;
        }
    }
    hive_ = hive;
    path_ = path;
    open_ = true;
    writable_ = forWriting || create;
    return kSuccess;
}

void Key::Close() {
    open_ = false;
    writable_ = false;
    path_.clear();
}

int32_t Key::QueryString(const std::string& valueName, std::string& out, size_t maxChars) const {
    if (!open_) return kInvalidData;
    auto raw = profile::Find(HiveFile(hive_), KeySection(path_), ValueEntry(valueName));
    if (!raw) return kNotFound;
    if (raw->rfind("sz:\"", 0) != 0 || raw->size() < 5 || raw->back() != '"') return kInvalidData;
    std::string value = Unescape(raw->substr(4, raw->size() - 5));
    if (maxChars && value.size() > maxChars) return kMoreData;
    out = value;
    return kSuccess;
}

int32_t Key::QueryDword(const std::string& valueName, uint32_t& out) const {
    if (!open_) return kInvalidData;
    auto raw = profile::Find(HiveFile(hive_), KeySection(path_), ValueEntry(valueName));
    if (!raw) return kNotFound;
    if (raw->rfind("dword:", 0) != 0) return kInvalidData;
    char* end = nullptr;
    unsigned long v = std::strtoul(raw->c_str() + 6, &end, 16);
    if (end == raw->c_str() + 6 || *end != '\0' || v > 0xFFFFFFFFul) return kInvalidData;
    out = static_cast<uint32_t>(v);
    return kSuccess;
}

int32_t Key::SetString(const std::string& valueName, const std::string& value) {
    if (!open_) return kInvalidData;
    if (!writable_) return kAccessDenied;
    return profile::WriteString(HiveFile(hive_), KeySection(path_), ValueEntry(valueName),
                                "sz:\"" + Escape(value) + "\"")
               ? kSuccess
               : kAccessDenied;
}

int32_t Key::SetDword(const std::string& valueName, uint32_t value) {
    if (!open_) return kInvalidData;
    if (!writable_) return kAccessDenied;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", value);
    return profile::WriteString(HiveFile(hive_), KeySection(path_), ValueEntry(valueName),
                                std::string("dword:") + buf)
               ? kSuccess
               : kAccessDenied;
}

int32_t Key::DeleteValue(const std::string& valueName) {
    if (!open_) return kInvalidData;
    if (!writable_) return kAccessDenied;
    if (!profile::Find(HiveFile(hive_), KeySection(path_), ValueEntry(valueName))) return kNotFound;
    return profile::DeleteKey(HiveFile(hive_), KeySection(path_), ValueEntry(valueName)) ? kSuccess
                                                                             : kAccessDenied;
}

std::optional<std::string> ReadString(Hive hive, const std::string& subKey,
                                      const std::string& valueName) {
    Key k;
    std::string out;
    if (k.Open(hive, subKey, false) != kSuccess || k.QueryString(valueName, out) != kSuccess)
        return std::nullopt;
    return out;
}

std::optional<uint32_t> ReadDword(Hive hive, const std::string& subKey,
                                  const std::string& valueName) {
    Key k;
    uint32_t out = 0;
    if (k.Open(hive, subKey, false) != kSuccess || k.QueryDword(valueName, out) != kSuccess)
        return std::nullopt;
    return out;
}

bool WriteString(Hive hive, const std::string& subKey, const std::string& valueName,
                 const std::string& value) {
    Key k;
    return k.Open(hive, subKey, true, true) == kSuccess && k.SetString(valueName, value) == kSuccess;
}

bool WriteDword(Hive hive, const std::string& subKey, const std::string& valueName,
                uint32_t value) {
    Key k;
    return k.Open(hive, subKey, true, true) == kSuccess && k.SetDword(valueName, value) == kSuccess;
}

bool KeyExists(Hive hive, const std::string& subKey) {
    Key k;
    return k.Open(hive, subKey, false) == kSuccess;
}

int32_t DeleteKeyTree(Hive hive, const std::string& subKey) {
    const std::string path = NormalizeKey(subKey);
    if (path.empty()) return kNotFound;
    const std::string file = HiveFile(hive);
    const std::string section = KeySection(path);
    if (!profile::Find(file, section, kExistsMarker)) return kNotFound;
    // The key's section and those of the keys below it go in one write of
    // the hive, so a tree of any size costs one pass over the file.
    const std::string below = section + "\\";
    const bool written = profile::DeleteSections(file, [&](const std::string& name) {
        return text::EqualsNoCase(name, section) ||
               (name.size() > below.size() && text::StartsWithNoCase(name, below));
    });
    if (!written) return kAccessDenied;
    return kSuccess;
}

}  // namespace plat::registry
