#pragma once
// An exclusive lock held on a lock file with flock(): one holder at a time
// across processes, and the kernel lets it go when the holder dies, so a
// crashed program never leaves a stale lock behind. The lock file itself
// stays; only the lock on it matters.
#include <string>

namespace plat::folders {

class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock on `path` (created owner-only when missing) without
    // waiting. False when another holder has it or the file cannot be
    // opened; `busy` then tells which of the two.
    bool TryLock(const std::string& path, bool* busy = nullptr);
    void Unlock();
    bool IsHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace plat::folders
