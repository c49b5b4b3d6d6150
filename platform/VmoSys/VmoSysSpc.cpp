// Memory areas: files of the user's private runtime folder mapped shared,
// owner-only, named after the user and the area's key. They are not POSIX
// shared memory objects: those share one folder with every user, where
// another user could take an area's name before its owner and keep the
// owner's area from being made; the runtime folder only its user reaches.
// (In a session it is a memory file system, as the objects' folder is.)
// An area starts with a header that counts the
// processes linking it; a process that died without unlinking is found by
// its process identifier and dropped, so an area whose last living linker
// goes ends, and a stale one is made again by the next creator.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/VmoSys/VmoSys.h"
#include "platform/VmoSys/VmoSysHost.h"

namespace vmosys_spc {

constexpr uint32_t kMagic = 0x564D5341;  // set last, when the area is ready
constexpr uint32_t kMaxLinkers = 32;
constexpr uint32_t kMaxSize = 0x7FFF0000;

struct Linker {
    int32_t pid;
    uint32_t count;
};

struct Header {
    uint32_t magic;
    uint32_t size;  // bytes the creator asked for
    uint32_t processId;
    uint32_t areaNumber;
    Linker linkers[kMaxLinkers];
};

// The header takes whole cache lines, so the base keeps the mapping's alignment.
constexpr uint32_t kHeaderSize = (sizeof(Header) + 63) / 64 * 64;

// The path of an area's file; empty without a runtime folder.
std::string Name(uint32_t processId, uint32_t areaNumber) {
    const std::optional<std::string> folder = vmosys::RuntimeFolder();
    if (!folder) return {};
    return *folder + "/" + vmosys::ObjectPrefix() + "spc-" + std::to_string(processId) + "-" +
           std::to_string(areaNumber);
}

// The area's file, never through a link.
int OpenObject(const std::string& name, int flags, mode_t mode = 0) {
    return ::open(name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}
void UnlinkObject(const std::string& name) { ::unlink(name.c_str()); }

bool Alive(int32_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

// Drops the linkers that died; gives how many links remain.
uint32_t PruneLinkers(Header* h) {
    uint32_t live = 0;
    for (Linker& l : h->linkers) {
        if (l.count == 0) continue;
        if (!Alive(l.pid)) {
            l = Linker{};
            continue;
        }
        live += l.count;
    }
    return live;
}

bool AddLink(Header* h) {
    const int32_t self = ::getpid();
    Linker* freeSlot = nullptr;
    for (Linker& l : h->linkers) {
        if (l.count != 0 && l.pid == self) {
            ++l.count;
            return true;
        }
        if (l.count == 0 && !freeSlot) freeSlot = &l;
    }
    if (!freeSlot) return false;
    *freeSlot = Linker{self, 1};
    return true;
}

void DropLink(Header* h) {
    const int32_t self = ::getpid();
    for (Linker& l : h->linkers)
        if (l.count != 0 && l.pid == self) {
            if (--l.count == 0) l = Linker{};
            return;
        }
}

// The object must be ours and closed to everybody else.
bool OwnedPrivately(int fd, struct stat* st) {
    return ::fstat(fd, st) == 0 && st->st_uid == ::getuid() && (st->st_mode & 077) == 0;
}

// True when `name` still names the object behind `fd`.
bool SameObject(int fd, const std::string& name) {
    const int other = OpenObject(name, O_RDONLY);
    if (other < 0) return false;
    struct stat mine {
    }, theirs{};
    const bool same = ::fstat(fd, &mine) == 0 && ::fstat(other, &theirs) == 0 &&
                      mine.st_ino == theirs.st_ino && mine.st_dev == theirs.st_dev;
    ::close(other);
    return same;
}

// Removes the name when it still names the object behind `fd`.
void UnlinkName(int fd, const Header* h) {
    const std::string name = Name(h->processId, h->areaNumber);
    if (SameObject(fd, name)) UnlinkObject(name);
}

void* MapWhole(int fd, uint32_t total) {
    void* m = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return m == MAP_FAILED ? nullptr : m;
}

void* Base(void* mapping) { return static_cast<char*>(mapping) + kHeaderSize; }

// The areas this process has mapped: a second link of the same area in the
// process gives the same base, so that addresses kept inside an area stay
// good for every user of the process. Keyed by the mapping.
struct Mapped {
    std::string name;
    int fd;
    uint32_t total;
    uint32_t links;
    pid_t owner;  // a child made by fork has copies that are not its own
};
std::mutex g_mappedLock;
std::map<void*, Mapped> g_mapped;

// The mapping of `name` this process holds, if the name still names it.
void* FindMapped(const std::string& name, Mapped** entry) {
    for (auto& [mapping, m] : g_mapped)
        if (m.owner == ::getpid() && m.name == name && SameObject(m.fd, name)) {
            *entry = &m;
            return mapping;
        }
    return nullptr;
}

void SetHandle(strDsysSpcHdl* handle, int fd, uint32_t total) {
    handle->dsysSpcPriv[0] = static_cast<uint32_t>(fd);
    handle->dsysSpcPriv[1] = total;
}

// Tries to make a new object of the name: the open descriptor, or -1 with
// errno EEXIST when the name is taken.
int CreateObject(const std::string& name, uint32_t total) {
    const int fd = OpenObject(name, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX) != 0 || ::fchmod(fd, 0600) != 0 || ::ftruncate(fd, total) != 0) {
        if (SameObject(fd, name)) UnlinkObject(name);
        ::close(fd);
        errno = EIO;
        return -1;
    }
    // Another creator may have taken the empty object for a dead one before
    // the lock was ours: then the name is someone else's, try again.
    if (!SameObject(fd, name)) {
        ::close(fd);
        errno = EEXIST;
        return -1;
    }
    return fd;
}

// When the name is held by an area no living process links (or one whose
// creator died before finishing it), removes the name; true when it did, or
// when the name went meanwhile. False: the area is in use (or not ours).
bool ClearStale(const std::string& name) {
    const int fd = OpenObject(name, O_RDWR);
    if (fd < 0) return errno == ENOENT;
    bool cleared = false;
    struct stat st {};
    if (OwnedPrivately(fd, &st) && ::flock(fd, LOCK_EX) == 0) {
        ::fstat(fd, &st);
        if (static_cast<size_t>(st.st_size) < kHeaderSize) {
            cleared = true;  // never finished: its creator holds no lock any more
        } else if (void* m = MapWhole(fd, kHeaderSize)) {
            auto* h = static_cast<Header*>(m);
            cleared = h->magic != kMagic || PruneLinkers(h) == 0;
            ::munmap(m, kHeaderSize);
        }
        if (cleared) UnlinkObject(name);
    }
    ::close(fd);
    return cleared;
}

// Unlinks (and with `remove` deletes) the link of the handle.
uint16_t Release(strDsysSpcHdl* handle, void* base, bool remove) {
    if (!handle || !base) return vmosys::Fail(DSYS_ERR_ARGUMENT);
    const int fd = static_cast<int>(handle->dsysSpcPriv[0]);
    const uint32_t total = handle->dsysSpcPriv[1];
    void* mapping = static_cast<char*>(base) - kHeaderSize;
    auto* h = static_cast<Header*>(mapping);
    std::lock_guard<std::mutex> guard(g_mappedLock);
    auto it = g_mapped.find(mapping);
    if (total < kHeaderSize || it == g_mapped.end() || it->second.owner != ::getpid() ||
        it->second.fd != fd || it->second.total != total || h->magic != kMagic)
        return vmosys::Fail(DSYS_ERR_SPC_HANDLE);
    ::flock(fd, LOCK_EX);
    DropLink(h);
    if (remove || PruneLinkers(h) == 0) UnlinkName(fd, h);
    ::flock(fd, LOCK_UN);
    if (--it->second.links == 0) {
        ::munmap(mapping, total);
        ::close(fd);
        g_mapped.erase(it);
    }
    handle->dsysSpcPriv[0] = handle->dsysSpcPriv[1] = 0;
    return 0;
}

}  // namespace vmosys_spc

using namespace vmosys_spc;

extern "C" void* dsysSpcCreate(strDsysSpcHdl* handle, uint32_t processId, uint32_t areaNumber,
                               uint32_t size) {
    if (!handle || size > kMaxSize) {
        vmosys::Fail(DSYS_ERR_ARGUMENT);
        return nullptr;
    }
    const std::string name = Name(processId, areaNumber);
    if (name.empty()) {
        vmosys::Fail(DSYS_ERR_HOST);
        return nullptr;
    }
    const uint32_t total = kHeaderSize + size;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        fd = CreateObject(name, total);
        if (fd >= 0) break;
        if (errno != EEXIST) {
            vmosys::Fail(DSYS_ERR_HOST);
            return nullptr;
        }
        if (!ClearStale(name)) {
            // In use, or being made by another creator right now.
            if (attempt >= 3) {
                vmosys::Fail(DSYS_ERR_SPC_EXISTS);
                return nullptr;
            }
            ::usleep(10000);
        }
    }
    void* mapping = fd >= 0 ? MapWhole(fd, total) : nullptr;
    if (!mapping) {
        if (fd >= 0) {
            UnlinkObject(name);
            ::close(fd);
        }
        vmosys::Fail(fd >= 0 ? DSYS_ERR_HOST : DSYS_ERR_SPC_EXISTS);
        return nullptr;
    }
    // A new object reads as zeros; the header is filled, the magic last.
    auto* h = static_cast<Header*>(mapping);
    h->size = size;
    h->processId = processId;
    h->areaNumber = areaNumber;
    AddLink(h);
    __atomic_store_n(&h->magic, kMagic, __ATOMIC_RELEASE);
    ::flock(fd, LOCK_UN);
    {
        std::lock_guard<std::mutex> guard(g_mappedLock);
        g_mapped[mapping] = Mapped{name, fd, total, 1, ::getpid()};
    }
    SetHandle(handle, fd, total);
    return Base(mapping);
}

extern "C" void* dsysSpcLink(strDsysSpcHdl* handle, uint32_t processId, uint32_t areaNumber,
                             uint32_t* sizeOut) {
    if (!handle) {
        vmosys::Fail(DSYS_ERR_ARGUMENT);
        return nullptr;
    }
    const std::string name = Name(processId, areaNumber);
    std::lock_guard<std::mutex> guard(g_mappedLock);
    Mapped* known = nullptr;
    if (void* mapping = FindMapped(name, &known)) {
        ::flock(known->fd, LOCK_EX);
        const bool added = AddLink(static_cast<Header*>(mapping));
        ::flock(known->fd, LOCK_UN);
        if (!added) {
            vmosys::Fail(DSYS_ERR_SPC_FULL);
            return nullptr;
        }
        ++known->links;
        SetHandle(handle, known->fd, known->total);
        if (sizeOut) *sizeOut = known->total - kHeaderSize;
        return Base(mapping);
    }
    const int fd = name.empty() ? -1 : OpenObject(name, O_RDWR);
    if (fd < 0) {
        vmosys::Fail(name.empty() || errno == ENOENT ? DSYS_ERR_SPC_NONE : DSYS_ERR_SPC_FOREIGN);
        return nullptr;
    }
    struct stat st {};
    if (!OwnedPrivately(fd, &st) || ::flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        vmosys::Fail(DSYS_ERR_SPC_FOREIGN);
        return nullptr;
    }
    ::fstat(fd, &st);
    void* header =
        static_cast<size_t>(st.st_size) >= kHeaderSize ? MapWhole(fd, kHeaderSize) : nullptr;
    auto* h = static_cast<Header*>(header);
    uint32_t code = 0;
    uint32_t total = 0;
    if (!h || h->magic != kMagic) {
        code = DSYS_ERR_SPC_NONE;  // being made, or left half made
    } else if (PruneLinkers(h) == 0) {
        UnlinkObject(name);  // nobody alive links it: it has ended
        code = DSYS_ERR_SPC_NONE;
    } else {
        total = kHeaderSize + h->size;
        if (static_cast<uint64_t>(st.st_size) < total) code = DSYS_ERR_SPC_HANDLE;
    }
    if (header) ::munmap(header, kHeaderSize);
    void* mapping = code == 0 ? MapWhole(fd, total) : nullptr;
    if (code == 0 && !mapping) code = DSYS_ERR_HOST;
    if (code == 0 && !AddLink(static_cast<Header*>(mapping))) code = DSYS_ERR_SPC_FULL;
    if (code != 0) {
        if (mapping) ::munmap(mapping, total);
        ::close(fd);
        vmosys::Fail(code);
        return nullptr;
    }
    ::flock(fd, LOCK_UN);
    g_mapped[mapping] = Mapped{name, fd, total, 1, ::getpid()};
    SetHandle(handle, fd, total);
    if (sizeOut) *sizeOut = total - kHeaderSize;
    return Base(mapping);
}

extern "C" uint16_t dsysSpcUnlink(strDsysSpcHdl* handle, void* base) {
    return Release(handle, base, false);
}

extern "C" uint16_t dsysSpcDelete(strDsysSpcHdl* handle, void* base) {
    return Release(handle, base, true);
}
