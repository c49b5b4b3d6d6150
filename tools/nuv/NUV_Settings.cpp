// The viewer's settings file (see NUV_Settings.h).
#include "tools/nuv/NUV_Settings.h"

#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"

namespace {
// Keeps one file path for the whole process and hands settings reads and writes to the profile
// functions with it. IniSetPath has to run first: while the path is empty, writes are dropped and
// reads give the caller's default. The number writers turn their value into text and go through
// IniWriteString, so that test for an empty path stands in one place for writing.
std::string g_path;
constexpr size_t kMaxText = 63;
}  // namespace

int IniSetPath(const std::string& folder) {
    g_path = plat::paths::Join(folder, "Nuv.INI");
    return 1;
}

const std::string& IniPath() { return g_path; }

void IniWriteString(const std::string& key, const std::string& text, const std::string& section) {
    if (!g_path.empty()) plat::profile::WriteString(g_path, section, key, text);
}

void IniWriteInt(const std::string& key, int value, const std::string& section) {
    IniWriteString(key, std::to_string(value), section);
}

void IniWriteLong(const std::string& key, long value, const std::string& section) {
    IniWriteString(key, std::to_string(value), section);
}

int IniGetInt(const std::string& key, int def, const std::string& section) {
    const int value = g_path.empty() ? def : plat::profile::GetInt(g_path, section, key, def);
    if (value == def) IniWriteInt(key, def, section);
    return value;
}

std::string IniGetString(const std::string& key, const std::string& def,
                         const std::string& section) {
    std::string text =
        g_path.empty() ? std::string() : plat::profile::GetString(g_path, section, key);
    // Cut before the empty test: a stored text of 70 characters comes back as its first 63.
    if (text.size() > kMaxText) text.resize(kMaxText);
    if (!text.empty()) return text;
    IniWriteString(key, def, section);
    return def;
}
