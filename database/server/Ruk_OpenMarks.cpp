// Open marks of project databases: lock files probed with flock().
#include "database/server/Ruk_OpenMarks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/folders/RuntimeFolder.h"

namespace {

constexpr const char* kSuffix = ".open";

bool PrivateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
    return true;
}

// "<runtime>/velmora/open-projects", made private on the way; "" when it
// cannot be used.
std::string MarksFolder() {
    const std::optional<std::string> base = plat::folders::RuntimeFolder();
    if (!base) return "";
    std::string folder = *base + "/open-projects";
    return PrivateFolder(folder) ? folder : "";
}

bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

std::atomic<uint32_t> g_counter{0};

}  // namespace

bool Ruk_AcquireOpenMark(const std::string& databasePath, Ruk_OpenMark& mark) {
    Ruk_ReleaseOpenMark(mark);
    const std::string folder = MarksFolder();
    if (folder.empty()) return false;
    const std::string stem = std::to_string(::getpid()) + "-" + std::to_string(++g_counter);
    // Locked before it gets the name the counters look at, so a counter
    // never sees an unlocked mark of a live process.
    const std::string temp = folder + "/" + stem + ".new";
    int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    std::string text = databasePath + "\n";
    ssize_t written = ::write(fd, text.data(), text.size());
    (void)written;  // the text is only for people looking at the folder
    const std::string path = folder + "/" + stem + kSuffix;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    mark.fd = fd;
    mark.path = path;
    return true;
}

void Ruk_ReleaseOpenMark(Ruk_OpenMark& mark) {
    if (mark.fd < 0) return;
    // Gone from the folder before the lock goes.
    ::unlink(mark.path.c_str());
    ::close(mark.fd);
    mark.fd = -1;
    mark.path.clear();
}

int32_t Ruk_CountOpenMarks() {
    const std::string folder = MarksFolder();
    if (folder.empty()) return -1;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return -1;
    int32_t count = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        // A ".new" file is being made: left alone.
        if (!EndsWith(name, kSuffix)) continue;
        const std::string path = folder + "/" + name;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;  // went meanwhile
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Its owner is gone. (Only this very file goes, not another one
            // that took its name meanwhile.)
            struct stat held {}, named {};
            if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                held.st_ino == named.st_ino && held.st_dev == named.st_dev)
                ::unlink(path.c_str());
        } else {
            ++count;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return count;
}
