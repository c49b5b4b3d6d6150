#include "platform/paths/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <unordered_map>

#include "platform/text/Text.h"

namespace fs = std::filesystem;

namespace plat::paths {

std::string ToNative(const std::string& path) {
    std::string out = path;
    // Most paths hold no '\\': the first one is looked for at memchr's pace.
    const size_t first = out.find('\\');
    if (first != std::string::npos) std::replace(out.begin() + first, out.end(), '\\', '/');
    return out;
}

std::string Join(const std::string& base, const std::string& part) {
    if (base.empty()) return part;
    if (part.empty()) return base;
    std::string out = base;
    if (!IsSeparator(out.back())) out += '/';
    size_t skip = 0;
    while (skip < part.size() && IsSeparator(part[skip])) ++skip;
    out.append(part, skip, std::string::npos);
    return out;
}

NameFault CheckName(std::string_view name) {
    if (name.find_first_not_of(' ') == std::string_view::npos) return NameFault::Empty;
    if (name.find_first_not_of(". ") == std::string_view::npos) return NameFault::DotName;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return NameFault::ControlChar;
        if (IsSeparator(c)) return NameFault::Separator;
        if (c == '*' || c == '?') return NameFault::Wildcard;
    }
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return NameFault::Absolute;
    return NameFault::None;
}

std::optional<std::string> JoinName(const std::string& folder, std::string_view name, std::string_view suffix) {
    if (CheckName(name) != NameFault::None) return std::nullopt;
    std::string part(name);
    part += suffix;
    return Join(folder, part);
}

static size_t LastSeparator(const std::string& path) {
    for (size_t pos = path.size(); pos-- > 0;)
        if (IsSeparator(path[pos])) return pos;
    return std::string::npos;
}

std::string DirName(const std::string& path) {
    size_t pos = LastSeparator(path);
    if (pos == std::string::npos) return "";
    if (pos == 0) return path.substr(0, 1);
    return path.substr(0, pos);
}

std::string FileName(const std::string& path) {
    size_t pos = LastSeparator(path);
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string Extension(const std::string& path) {
    std::string name = FileName(path);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return "";
    return name.substr(dot + 1);
}

std::string StemName(const std::string& path) {
    std::string name = FileName(path);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name;
    return name.substr(0, dot);
}

std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : path) {
        if (IsSeparator(c)) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// The state below is the process's (or its thread's) one: each library
// linking this code has its own copy of it, and inline variables make all
// the copies use the same ones.
namespace detail {
// The folders of the FolderScopes of this thread, innermost last.
struct OpenFolder {
    std::string folder;
    int fd = -1;
};
inline thread_local std::vector<OpenFolder> t_openFolders;
}  // namespace detail
using detail::t_openFolders;

namespace {

// The descriptor of the open folder that `native` lies directly in, and
// the name in it; -1 when there is none.
int OpenFolderOf(const std::string& native, const char*& name) {
    if (t_openFolders.empty()) return -1;
    const size_t slash = native.rfind('/');
    if (slash == std::string::npos || slash + 1 == native.size()) return -1;
    const std::string_view folder(native.data(), slash);
    for (auto it = t_openFolders.rbegin(); it != t_openFolders.rend(); ++it) {
        if (it->fd >= 0 && it->folder == folder) {
            name = native.c_str() + slash + 1;
            return it->fd;
        }
    }
    return -1;
}

}  // namespace

FolderScope::FolderScope(const std::string& folder) {
    std::string native = ToNative(folder);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    if (!native.empty()) m_fd = ::open(native.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    t_openFolders.push_back({std::move(native), m_fd});
}

FolderScope::~FolderScope() {
    t_openFolders.pop_back();
    if (m_fd >= 0) ::close(m_fd);
}

int FolderScope::StatName(std::string_view name, struct stat& status) const {
    char buffer[256];
    if (m_fd < 0) {
        errno = EBADF;
        return -1;
    }
    if (name.empty() || name.size() >= sizeof buffer || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        errno = EINVAL;
        return -1;
    }
    name.copy(buffer, name.size());
    buffer[name.size()] = '\0';
    return ::fstatat(m_fd, buffer, &status, 0);
}

int StatFile(const std::string& native, struct stat& status) {
    const char* name = nullptr;
    if (const int fd = OpenFolderOf(native, name); fd >= 0) return ::fstatat(fd, name, &status, 0);
    return ::stat(native.c_str(), &status);
}

int LstatFile(const std::string& native, struct stat& status) {
    const char* name = nullptr;
    if (const int fd = OpenFolderOf(native, name); fd >= 0)
        return ::fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW);
    return ::lstat(native.c_str(), &status);
}

int OpenFile(const std::string& native, int flags) {
    const char* name = nullptr;
    if (const int fd = OpenFolderOf(native, name); fd >= 0) return ::openat(fd, name, flags);
    return ::open(native.c_str(), flags);
}

bool Exists(const std::string& path) {
    struct stat st;
    if (path.empty()) return false;
    // A path without '\\' is native as it stands: no copy of it is made.
    if (path.find('\\') == std::string::npos) return StatFile(path, st) == 0;
    return StatFile(ToNative(path), st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(ToNative(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsDirectoryNoCase(const std::string& path) {
    if (IsDirectory(path)) return true;
    const auto found = FindNoCase(ToNative(path));
    return found && IsDirectory(*found);
}

bool IsFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(ToNative(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CreateDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(ToNative(path), ec);
    if (!IsDirectory(path)) return false;
    for (std::string made = ToNative(path); !made.empty() && made != "/"; made = DirName(made))
        NoteCreated(made);
    return true;
}

namespace detail {

// The names of a listed folder, each in its real spelling, looked up by any
// spelling: whether the folder held another spelling of it (a name
// differing only in case) when it was listed or noted. Names are kept as
// read, without a folded copy of each.
using ListedNames = std::unordered_map<std::string, bool, text::NoCaseHash, text::NoCaseEqual>;

// The listings of a ListingScope: folder -> its names; and the paths found
// so far: path asked -> real path.
// Both are looked up by views of a path as well.
struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
};
struct Listings {
    int depth = 0;
    std::unordered_map<std::string, ListedNames, PathHash, std::equal_to<>> folders;
    std::unordered_map<std::string, std::string, PathHash, std::equal_to<>> found;
};
inline thread_local Listings t_listings;
}  // namespace detail
using detail::ListedNames;
using detail::t_listings;

namespace {

std::atomic<uint64_t> g_folderListings{0};

}  // namespace

uint64_t FolderListings() { return g_folderListings.load(std::memory_order_relaxed); }
void NoteFolderListed() { g_folderListings.fetch_add(1, std::memory_order_relaxed); }

namespace {

// The real name in `folder` of `name` ignoring case, by reading the folder.
std::optional<std::string> ScanFolder(const std::string& folder, std::string_view name) {
    NoteFolderListed();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(dir)) {
        if (text::EqualsNoCase(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The same from `names`, the scope's listing of `folder`.
std::optional<std::string> FindInNames(const std::string& folder, ListedNames& names, std::string_view name);

// The same from the scope's listing of `folder`, made on first use.
std::optional<std::string> FindInListing(const std::string& folder, std::string_view name) {
    auto it = t_listings.folders.find(folder);
    if (it == t_listings.folders.end()) {
        NoteFolderListed();
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return std::nullopt;
        ListedNames names;
        while (dirent* e = ::readdir(dir)) {
            auto [listed, added] = names.try_emplace(e->d_name, false);
            if (!added) listed->second = true;
        }
        ::closedir(dir);
        it = t_listings.folders.emplace(folder, std::move(names)).first;
    }
    return FindInNames(folder, it->second, name);
}

std::optional<std::string> FindInNames(const std::string& folder, ListedNames& names, std::string_view name) {
    auto found = names.find(name);
    if (found == names.end()) return std::nullopt;
    if (!Exists(folder == "/" ? "/" + found->first : folder + "/" + found->first)) {
        // Removed since it was listed: another spelling of it can be left
        // only when the folder had one.
        if (!found->second) {
            names.erase(found);
            return std::nullopt;
        }
        std::optional<std::string> other = ScanFolder(folder, name);
        names.erase(found);
        if (other) names.emplace(*other, true);
        return other;
    }
    return found->first;
}

// FindNoCase without the exact path and the paths found before.
std::optional<std::string> FindNoCaseByComponents(const std::string& native);
// FindOtherSpelling of a path already in native form.
std::optional<std::string> OtherSpellingOfNative(const std::string& native);

}  // namespace

ListingScope::ListingScope() { ++t_listings.depth; }

ListingScope::~ListingScope() {
    if (--t_listings.depth == 0) {
        t_listings.folders.clear();
        t_listings.found.clear();
    }
}

void NoteCreated(const std::string& path) {
    if (t_listings.depth == 0) return;
    const std::string native = ToNative(path);
    std::string folder = DirName(native);
    if (folder.empty()) folder.push_back('.');
    else if (folder[0] != '/' && folder != "." && folder.compare(0, 2, "./") != 0) folder = "./" + folder;
    auto it = t_listings.folders.find(folder);
    if (it == t_listings.folders.end()) return;
    const std::string name = FileName(native);
    auto [listed, added] = it->second.try_emplace(name, false);
    if (!added && listed->first != name) {
        it->second.erase(listed);
        it->second.emplace(name, true);
    }
}

std::optional<std::string> FindNoCase(const std::string& path) {
    std::string native = ToNative(path);
    if (native.empty()) return std::nullopt;
    if (Exists(native)) return native;
    return OtherSpellingOfNative(native);
}

std::optional<std::string> FindOtherSpelling(const std::string& path) {
    return OtherSpellingOfNative(ToNative(path));
}

namespace {

std::optional<std::string> OtherSpellingOfNative(const std::string& native) {
    if (native.empty()) return std::nullopt;
    if (t_listings.depth == 0) return FindNoCaseByComponents(native);
    // A path found before is taken again while it exists.
    auto known = t_listings.found.find(native);
    if (known != t_listings.found.end()) {
        if (Exists(known->second)) return known->second;
        t_listings.found.erase(known);
    }
    std::optional<std::string> result;
    // An absolute path of a name in a folder other than the root (the path
    // is native: '/' is its only separator).
    const size_t slash = native.rfind('/');
    const std::string_view name =
        slash == std::string::npos ? std::string_view() : std::string_view(native).substr(slash + 1);
    if (slash != std::string::npos && slash > 1 && native[0] == '/' && native[slash - 1] != '/' &&
        !name.empty() && name != "." && name != "..") {
        // The folder the same way (found once for all its names), then the
        // name in it: its exact spelling first, else the folder's listing.
        // A folder found before under another spelling, while it is not
        // there as asked, is taken again when the name is there in it as
        // asked (which shows that folder to be there too). A folder listed
        // as asked, the common case in a build, is looked up without a copy
        // of the path.
        if (auto listed = t_listings.folders.find(std::string_view(native.data(), slash));
            listed != t_listings.folders.end()) {
            if (std::optional<std::string> inListing = FindInNames(listed->first, listed->second, name))
                result = listed->first + "/" + *inListing;
        } else {
            const std::string folder = native.substr(0, slash);
            const std::string slashName = native.substr(slash);
            if (const auto knownFolder = t_listings.found.find(folder);
                knownFolder != t_listings.found.end() && knownFolder->second != folder &&
                !Exists(folder) && Exists(knownFolder->second + slashName)) {
                result = knownFolder->second + slashName;
            } else if (const std::optional<std::string> real = FindNoCase(folder)) {
                const std::string exact = *real + slashName;
                if (*real != folder && Exists(exact)) {
                    result = exact;
                } else if (std::optional<std::string> listed = FindInListing(*real, name)) {
                    result = *real + "/" + *listed;
                }
            }
        }
    } else {
        result = FindNoCaseByComponents(native);
    }
    if (result) t_listings.found.insert_or_assign(native, *result);
    return result;
}

std::optional<std::string> FindNoCaseByComponents(const std::string& native) {
    bool absolute = native[0] == '/';
    std::string current = absolute ? "/" : ".";
    std::string result = absolute ? "/" : "";
    for (const std::string& comp : Components(native)) {
        std::string exact = current == "/" ? "/" + comp : current + "/" + comp;
        std::string found;
        if (comp == "." || comp == ".." || Exists(exact)) {
            found = comp;
        } else {
            std::optional<std::string> real =
                t_listings.depth > 0 ? FindInListing(current, comp) : ScanFolder(current, comp);
            if (!real) return std::nullopt;
            found = std::move(*real);
        }
        current = current == "/" ? "/" + found : current + "/" + found;
        result = result.empty() || result == "/" ? result + found : result + "/" + found;
    }
    return result;
}

}  // namespace

std::string ModuleDir() {
    if (const char* dir = std::getenv("VELMORA_MODULE_DIR"); dir && *dir) return dir;
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return ".";
    buf[n] = '\0';
    return DirName(buf);
}

FileIdentity IdentityOf(const struct stat& status) {
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
            static_cast<int64_t>(status.st_size),
            int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
            int64_t(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec};
}

bool IdentitySettled(const FileIdentity& identity, int64_t settleNs, int64_t nowNs) {
    return identity.modifiedNs <= nowNs - settleNs && identity.changedNs <= nowNs - settleNs;
}

namespace detail {
// The last reading of the kernel's real-time clock and the moment of the
// process's steady clock it was taken at; a reading is taken again once
// the steady clock has moved on by kFileClockReuseNs (or back). Every value
// stored is a past reading, so whatever mix of them a thread sees is a time
// before now.
inline std::atomic<int64_t> g_fileClockNs{0};
inline std::atomic<int64_t> g_fileClockTakenAt{-1};  // none yet
inline std::atomic<int64_t> g_fileClockShiftNs{0};
}  // namespace detail
using detail::g_fileClockNs;
using detail::g_fileClockShiftNs;
using detail::g_fileClockTakenAt;

namespace {
constexpr int64_t kFileClockReuseNs = 20'000'000;

int64_t ReadKernelRealTimeNs() {
    struct timespec now{};
    // The system call itself: the C library's clock_gettime is the one a
    // harness replaces.
    if (::syscall(SYS_clock_gettime, CLOCK_REALTIME, &now) != 0) ::clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

int64_t FileClockNowNs() {
    const int64_t steady = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
    const int64_t takenAt = g_fileClockTakenAt.load(std::memory_order_acquire);
    int64_t now = 0;
    if (takenAt >= 0 && steady >= takenAt && steady - takenAt < kFileClockReuseNs) {
        now = g_fileClockNs.load(std::memory_order_acquire);
    } else {
        now = ReadKernelRealTimeNs();
        g_fileClockNs.store(now, std::memory_order_release);
        g_fileClockTakenAt.store(steady, std::memory_order_release);
    }
    return now + g_fileClockShiftNs.load(std::memory_order_relaxed);
}

FileClockShift::FileClockShift(int64_t shiftNs)
    : m_before(g_fileClockShiftNs.exchange(g_fileClockShiftNs.load() + shiftNs)) {}

FileClockShift::~FileClockShift() { g_fileClockShiftNs.store(m_before); }

}  // namespace plat::paths
