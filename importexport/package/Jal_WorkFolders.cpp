/*
 * Gives each user one private folder for import and export jobs and clears out what the jobs leave
 * there. Lock has to succeed first: it sets the folder that Working builds on, and the lock then
 * lasts as long as the object. Failures come back as an empty string or false, while the deleting
 * functions report nothing.
 */
#include "importexport/package/Jal_WorkFolders.h"

#include <algorithm>
#include <cerrno>
#include <fnmatch.h>
#include <filesystem>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kPrivate = 0700;

// A folder of this user with mode 0700, made when missing; a link or a
// folder of another user is refused.
bool PrivateFolder(const std::string& path) {
    // An existing name is no error here, so the checks below must judge whatever already stands
    // there.
    if (mkdir(path.c_str(), kPrivate) != 0 && errno != EEXIST) return false;
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return st.st_uid == geteuid() && (st.st_mode & 0777) == kPrivate;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string Jal_CJobFolders::Temporary(const std::string& settingsTemporary,
                                       const std::string& projectFolder) {
    for (const std::string& candidate : {settingsTemporary, Env("TMP"), Env("TEMP")})
        if (!candidate.empty()) return candidate;
    return projectFolder;
}

std::string Jal_CJobFolders::UserFolder(const std::string& temporary) {
    if (temporary.empty()) return {};
    std::error_code error;
    // The error is dropped because a parent that is still missing makes the mkdir in PrivateFolder
    // fail.
    std::filesystem::create_directories(temporary, error);  // a fresh installation may have none yet
    const std::string folder = temporary + "/Jal-" + std::to_string(geteuid());
    return PrivateFolder(folder) ? folder : std::string();
}

Jal_CJobFolders::~Jal_CJobFolders() {
    if (m_nLock >= 0) close(m_nLock);  // releases the lock
}

bool Jal_CJobFolders::Lock(const std::string& temporary) {
    m_strFolder = UserFolder(temporary);
    if (m_strFolder.empty()) return false;
    const std::string lockPath = m_strFolder + "/Jal.lock";
    // The lock belongs to the open descriptor, not to the file's existence, so a Jal.lock left by
    // an earlier job blocks nobody. O_CLOEXEC keeps a program started by the job from holding the
    // lock on.
    m_nLock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_nLock < 0) return false;
    if (flock(m_nLock, LOCK_EX | LOCK_NB) != 0) {
        close(m_nLock);
        m_nLock = -1;
        return false;
    }
    return true;
}

std::string Jal_CJobFolders::Working(const std::string& name) const {
    if (m_strFolder.empty()) return {};
    const std::string folder = m_strFolder + "/" + name;
    return PrivateFolder(folder) ? folder : std::string();
}

std::vector<std::string> Jal_SourceFiles(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.' && fnmatch("*.stf", entry->d_name, FNM_CASEFOLD) == 0)
                names.emplace_back(entry->d_name);
        closedir(dir);
    }
    // readdir gives no fixed order; the sort compares bytes, so "B.stf" comes before "a.stf".
    std::sort(names.begin(), names.end());
    return names;
}

void Jal_DeleteFilesOf(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat st{};
        // The directory test also passes over "." and "..".
        if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(path.c_str());
    }
    closedir(dir);
}

void Jal_RemoveFolder(const std::string& folder) {
    Jal_DeleteFilesOf(folder);
    // rmdir removes only an empty folder, so one with a sub-folder stays, without its files.
    rmdir(folder.c_str());
}
