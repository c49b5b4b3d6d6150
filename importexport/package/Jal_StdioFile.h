#pragma once
// A C stream that is closed at the end of its owner's scope.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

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

}  // namespace jal_package
