/*
 * Answers where folders are and who the user is by trying sources in a fixed order, an environment
 * variable first, then the system or a default. Env() makes a variable set to nothing count as
 * unset, so each lookup falls through to its next source. The exchange folder comes from the
 * registry store instead: RememberExchangeFolder writes it, and LastExchangeFolder checks it
 * against the disk before giving it back.
 */
#include "platform/folders/Folders.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/registry/Registry.h"

namespace plat::folders {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : "";
}

std::string DataHome() {
    std::string xdg = Env("XDG_DATA_HOME");
    return xdg.empty() ? paths::Join(HomeFolder(), ".local/share") : xdg;
}

}  // namespace

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // getpwuid() gives null for a user id without an account entry, and its result may be
    // overwritten by a later call, so the directory is copied out at once.
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::string GetShellFolder(ShellFolder which, bool create) {
    std::string path;
    switch (which) {
        case ShellFolder::ProgramFiles:
            path = Env("VELMORA_PROGRAM_FILES");
            if (path.empty()) path = "/opt";
            break;
        case ShellFolder::CommonDocuments:
            path = Env("VELMORA_COMMON_DOCUMENTS");
            if (path.empty()) path = DataHome();
            break;
        case ShellFolder::CommonAppData:
            path = Env("VELMORA_COMMON_APPDATA");
            if (path.empty()) path = DataHome();
            break;
    }
    if (create) paths::CreateDirectories(path);
    return path;
}

std::optional<std::string> UserName() {
    std::string name = Env("VELMORA_USER_NAME");
    if (!name.empty()) return name;
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name)
        return std::string(pw->pw_name);
    name = Env("USER");
    if (!name.empty()) return name;
    return std::nullopt;
}

std::string ComputerName() {
    std::string name = Env("VELMORA_COMPUTER_NAME");
    if (!name.empty()) return name;
    char buf[256] = {};
    // The call is offered one byte less than the buffer, so the zeroed last byte ends the string
    // even if a long name is cut without a terminator.
    if (::gethostname(buf, sizeof buf - 1) == 0 && buf[0]) return buf;
    return "localhost";
}

std::string MakeTempFolder(const std::string& prefix) {
    std::string base = Env("TMPDIR");
    if (base.empty()) base = "/tmp";
    std::string templ = paths::Join(base, prefix + "XXXXXX");
    // mkdtemp() writes its chosen characters over the six X's in place, so it needs a writable
    // copy with its own terminator.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return "";
    return buf.data();
}

namespace {
constexpr const char* kExchangeKey = "SOFTWARE\\BrimsteadVelmora\\Exchange";
constexpr const char* kLastFolder = "LastFolder";
}  // namespace

std::string LastExchangeFolder() {
    const std::optional<std::string> folder =
        registry::ReadString(registry::Hive::CurrentUser, kExchangeKey, kLastFolder);
    std::error_code error;
    // With the error_code, is_directory() does not throw for a path it cannot examine; such a
    // folder counts as gone.
    if (!folder || folder->empty() || !std::filesystem::is_directory(*folder, error)) return {};
    return *folder;
}

void RememberExchangeFolder(const std::string& file) {
    // A bare name such as "a.txt" has no parent path, and the folder remembered before then stays.
    const std::string folder = std::filesystem::path(file).parent_path().string();
    if (!folder.empty()) registry::WriteString(registry::Hive::CurrentUser, kExchangeKey, kLastFolder, folder);
}

}  // namespace plat::folders
