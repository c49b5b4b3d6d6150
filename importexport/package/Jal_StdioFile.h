#pragma once
// A C stream that is closed at the end of its owner's scope.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace jal_package {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A file for writing that only its owner may read and write, emptied, or
// for appending with `append`: what an export writes and what a package
// unpacks may hold passwords. A file that was there takes the mode too; a
// link planted under the name is not followed. Null when it cannot be made.
inline File CreatePrivate(const std::string& path, bool append = false) {
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (append ? O_APPEND : O_TRUNC), 0600);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fchmod(fd, 0600) == 0 ? ::fdopen(fd, append ? "ab" : "wb") : nullptr;
    if (!f) ::close(fd);
    return File(f);
}

// The new contents of a file that must never be lost half-written (a
// package): written into a private temporary file of the same folder and
// put in the file's place by Commit only when all of it is on the disk. The
// old file stays whole until then; a replacement not committed leaves no
// trace.
class PrivateReplacement {
public:
    explicit PrivateReplacement(std::string path) : m_strPath(std::move(path)) {
        std::vector<char> name(m_strPath.begin(), m_strPath.end());
        const std::string suffix = ".new-XXXXXX";
        name.insert(name.end(), suffix.begin(), suffix.end());
        name.push_back('\0');
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);  // mode 0600
        if (fd < 0) return;
        m_strTemporary = name.data();
        m_File = File(::fdopen(fd, "wb"));
        if (!m_File) ::close(fd);
    }
    ~PrivateReplacement() {
        m_File.reset();
        if (!m_strTemporary.empty()) ::unlink(m_strTemporary.c_str());
    }
    PrivateReplacement(const PrivateReplacement&) = delete;
    PrivateReplacement& operator=(const PrivateReplacement&) = delete;

    // Null when the temporary file could not be made.
    std::FILE* Stream() const { return m_File.get(); }
    // Flushes, syncs and closes the temporary file and renames it onto the
    // path; false (the old file as it was) when any step failed.
    bool Commit() {
        if (!m_File) return false;
        std::FILE* f = m_File.release();
        bool ok = std::fflush(f) == 0 && !std::ferror(f) && ::fsync(::fileno(f)) == 0;
        ok = std::fclose(f) == 0 && ok;
        if (!ok || ::rename(m_strTemporary.c_str(), m_strPath.c_str()) != 0) return false;
        m_strTemporary.clear();
        return true;
    }

private:
    std::string m_strPath, m_strTemporary;
    File m_File;
};

}  // namespace jal_package
