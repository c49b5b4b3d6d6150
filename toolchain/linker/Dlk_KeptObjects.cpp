/*
 * Holds resources between links in one process-wide list guarded by a mutex, and reads files so
 * that a later call can often skip the read. Take moves an entry out and Give appends it again, so
 * list order is age order and a key occurs at most once. Reread first compares the file's identity
 * with the kept one and falls back to ReadKeptFile, which grants an identity only under strict
 * conditions.
 */
#include "toolchain/linker/Dlk_KeptObjects.h"

#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dlk_kept {

namespace {

struct KeptStore {
    std::mutex mutex;
    // In the order they were given, the oldest first.
    std::vector<std::pair<std::string, std::unique_ptr<Dlk_CKeptResource>>> resources;
};

KeptStore& Store() {
    // Never deleted, so a Give from a destructor running at process exit still finds a live mutex
    // and list.
    static KeptStore* store = new KeptStore;  // lives to the end of the process
    return *store;
}

}  // namespace

std::unique_ptr<Dlk_CKeptResource> Take(const std::string& key) {
    KeptStore& store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    for (auto it = store.resources.begin(); it != store.resources.end(); ++it) {
        if (it->first != key) continue;
        std::unique_ptr<Dlk_CKeptResource> taken = std::move(it->second);
        store.resources.erase(it);
        return taken;
    }
    return nullptr;
}

void Give(const std::string& key, std::unique_ptr<Dlk_CKeptResource> resource) {
    if (!resource) return;
    std::unique_ptr<Dlk_CKeptResource> dropped;  // freed outside the lock
    std::vector<std::unique_ptr<Dlk_CKeptResource>> oldest;
    {
        KeptStore& store = Store();
        std::lock_guard<std::mutex> lock(store.mutex);
        for (auto it = store.resources.begin(); it != store.resources.end(); ++it) {
            if (it->first != key) continue;
            dropped = std::move(it->second);
            store.resources.erase(it);
            break;
        }
        // Appending makes a key given again the newest. With 32 resources held, a new key makes 33
        // and the front one leaves; a replaced key stays at 32 and evicts nothing.
        store.resources.emplace_back(key, std::move(resource));
        while (store.resources.size() > kMaxResources) {
            oldest.push_back(std::move(store.resources.front().second));
            store.resources.erase(store.resources.begin());
        }
    }
}

void Forget() {
    // Declared before the lock, so it is destroyed after the mutex is released.
    std::vector<std::pair<std::string, std::unique_ptr<Dlk_CKeptResource>>> dropped;
    KeptStore& store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    dropped.swap(store.resources);
}

size_t Count() {
    KeptStore& store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.resources.size();
}

namespace {

// The whole content of the file at `path` into `bytes`; false when it cannot
// be read. `identity`, when given, is the file's identity if the file kept
// it during the read and had settled before it (on the clock that stamps
// file times), else none.
bool ReadKeptFile(const std::string& path, std::string& bytes, std::optional<Dlk_FileIdentity>* identity) {
    bytes.clear();
    if (identity) identity->reset();
    // Read before the file is opened, so that the time the read takes does not count towards
    // settling.
    const int64_t nowNs = identity ? plat::paths::FileClockNowNs() : 0;
    const int fd = plat::paths::OpenFile(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat before {};
    const bool statedBefore = ::fstat(fd, &before) == 0;
    // The size is only a reservation hint; the loop below reads to end of file whatever it says.
    if (statedBefore && S_ISREG(before.st_mode) && before.st_size > 0)
        bytes.reserve(static_cast<size_t>(before.st_size));
    char buffer[16384];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    struct stat after {};
    // Must run before the close, since it needs the open descriptor.
    const bool statedAfter = identity && ok && statedBefore && ::fstat(fd, &after) == 0;
    ::close(fd);
    if (!ok) {
        bytes.clear();
        return false;
    }
    if (!statedAfter || !S_ISREG(after.st_mode)) return true;
    const Dlk_FileIdentity seen = plat::paths::IdentityOf(after);
    // The size test catches a short or long read: 100 bytes by both stats but 60 read gives no
    // identity, though the bytes are still returned.
    if (plat::paths::IdentityOf(before) == seen && seen.size == static_cast<int64_t>(bytes.size()) &&
        plat::paths::IdentitySettled(seen, plat::paths::kIdentitySettleNs, nowNs))
        *identity = seen;
    return true;
}

}  // namespace

bool ReadBytes(const std::string& path, std::string& bytes) { return ReadKeptFile(path, bytes, nullptr); }

ReadResult Reread(const std::string& path, Dlk_KeptBytes& kept) {
    // A failed stat is not an answer here; the read below decides whether the file is unreadable.
    if (kept.identity) {
        struct stat st {};
        if (plat::paths::StatFile(path, st) == 0 && S_ISREG(st.st_mode) &&
            plat::paths::IdentityOf(st) == *kept.identity)
            return ReadResult::kSame;
    }
    std::string bytes;
    std::optional<Dlk_FileIdentity> identity;
    if (!ReadKeptFile(path, bytes, &identity)) {
        kept = Dlk_KeptBytes{};
        return ReadResult::kUnreadable;
    }
    // A new entry has empty bytes, so an empty file gives kSame on its first read. TakeKeptPou
    // therefore also tests kept.file.
    const bool same = bytes == kept.bytes;
    kept.bytes = std::move(bytes);
    // Replaced even when the bytes match, so a file rewritten with equal content can skip the next
    // read.
    kept.identity = identity;
    return same ? ReadResult::kSame : ReadResult::kChanged;
}

}  // namespace dlk_kept
