// The private runtime folder of the user, and the one beside it when its
// name is taken. Needs nothing of the platform layer but the C library, so
// that the pipe layer's fuzz target builds it alone.
#include "platform/folders/RuntimeFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace plat::folders {

namespace {

constexpr mode_t kPrivate = 0700;
constexpr size_t kMarkLength = 6;  // the XXXXXX of mkdtemp
constexpr auto kSettle = std::chrono::milliseconds(50);

std::string NamedFolder() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/velmora";
    return "/tmp/velmora-" + std::to_string(::getuid());
}

enum class Found { Private, Missing, Taken };

// What is at `path`: a folder of the user's own with mode 0700 (one with
// wider rights narrowed when `narrow`), nothing, or anything else.
Found Look(const std::string& path, bool narrow) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Found::Missing : Found::Taken;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return Found::Taken;
    if ((st.st_mode & 0777) == kPrivate) return Found::Private;
    if (!narrow) return Found::Taken;
    return ::chmod(path.c_str(), kPrivate) == 0 && Look(path, false) == Found::Private
               ? Found::Private
               : Found::Taken;
}

// The first by name of the private folders "<named>.XXXXXX" beside it.
std::optional<std::string> FirstBeside(const std::string& named) {
    const size_t slash = named.rfind('/');
    const std::string parent = slash == 0 ? "/" : named.substr(0, slash);
    const std::string head = named.substr(slash + 1) + ".";
    DIR* dir = ::opendir(parent.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> first;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != head.size() + kMarkLength || name.compare(0, head.size(), head) != 0)
            continue;
        const std::string path = named + name.substr(head.size() - 1);
        if ((!first || path < *first) && Look(path, false) == Found::Private) first = path;
    }
    ::closedir(dir);
    return first;
}

// The lock that the user's programs take while they look for, or make, the
// folder beside a taken name, so that one program's choice is every
// later one's: a file of the user's configuration folder
// ("$XDG_CONFIG_HOME/velmora/runtime.lock", else under ~/.config), which no
// other user can reach. Its descriptor, held; -1 when there is none.
int TakeLock() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string folder = config && config[0] == '/' ? config
                         : home && home[0] == '/'   ? std::string(home) + "/.config"
                                                    : std::string();
    if (folder.empty()) return -1;
    ::mkdir(folder.c_str(), kPrivate);
    folder += "/velmora";
    ::mkdir(folder.c_str(), kPrivate);
    const int fd =
        ::open((folder + "/runtime.lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())) {
        ::close(fd);
        return -1;
    }
    if (fd < 0) return -1;
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) {
            ::close(fd);
            return -1;
        }
    return fd;
}

// The folder taken beside a named one, found or made.
std::optional<std::string> Beside(const std::string& named, Found there) {
    const int lock = TakeLock();
    std::optional<std::string> first = FirstBeside(named);
    if (!first && there == Found::Missing &&
        (::mkdir(named.c_str(), kPrivate) == 0 || errno == EEXIST) &&
        Look(named, true) == Found::Private)
        first = named;
    std::string made = named + "." + std::string(kMarkLength, 'X');
    if (!first && ::mkdtemp(made.data())) {
        // Without the lock another program of the user may be making one at
        // the same time: once both are there, the first by name is taken.
        // A moment's wait lets one made just now appear before looking again.
        if (lock < 0) std::this_thread::sleep_for(kSettle);
        first = FirstBeside(named);
        if (first != made) ::rmdir(made.c_str());
    }
    if (lock >= 0) ::close(lock);
    return first;
}

std::mutex g_lock;
std::map<std::string, std::string> g_beside;  // by the named folder
std::set<std::string> g_said;

}  // namespace

std::optional<std::string> RuntimeFolder() {
    const std::string named = NamedFolder();
    const Found there = Look(named, true);
    if (there == Found::Private) return named;
    std::lock_guard<std::mutex> guard(g_lock);
    const auto known = g_beside.find(named);
    if (known != g_beside.end() && Look(known->second, false) == Found::Private)
        return known->second;
    const std::optional<std::string> folder = Beside(named, there);
    if (!folder) return std::nullopt;
    if (*folder == named) return named;
    g_beside[named] = *folder;
    if (g_said.insert(*folder).second)
        std::fprintf(stderr,
                     "velmora: %s is not a private folder of this user; the runtime folder is %s\n",
                     named.c_str(), folder->c_str());
    return folder;
}

}  // namespace plat::folders
