// The layer's own settings, its runtime folder and the names of its host objects.
#include "platform/VmoSys/VmoSysHost.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/VmoSys/VmoSys.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"

namespace vmosys {

uint16_t Fail(uint32_t code) {
    dsysFctErrnoSet(code);
    return kFail16;
}

std::optional<std::string> RuntimeFolder() {
    std::string folder;
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/')
        folder = std::string(xdg) + "/velmora";
    else
        folder = "/tmp/velmora-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return std::nullopt;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return std::nullopt;
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return std::nullopt;
    return folder;
}

std::string ObjectPrefix() {
    // FNV-1a of the runtime folder's path.
    const std::optional<std::string> folder = RuntimeFolder();
    uint32_t hash = 2166136261u;
    for (unsigned char c : folder.value_or("")) hash = (hash ^ c) * 16777619u;
    char tag[9];
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) tag[i] = kHex[(hash >> (28 - 4 * i)) & 0xF];
    tag[8] = 0;
    return "velmora-" + std::to_string(::getuid()) + "-" + tag + "-";
}

std::string LibraryFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&dsysArgGet), &info) != 0 && info.dli_fname)
        return plat::paths::DirName(info.dli_fname);
    return plat::paths::ModuleDir();
}

std::string SettingsFile() {
    const char* file = std::getenv("VELMORA_VMOSYS_INI");
    if (file && file[0]) return file;
    return plat::paths::Join(LibraryFolder(), "VmoSys.ini");
}

std::string Setting(const std::string& key, const std::string& def) {
    const std::string value = plat::profile::GetString(SettingsFile(), "VmoSys", key, "");
    return value.empty() ? def : value;
}

}  // namespace vmosys
