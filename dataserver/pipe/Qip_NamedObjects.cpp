// Named shared-memory blocks and synchronisation objects of the pipe layer.
#include "dataserver/pipe/Qip_NamedObjects.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <set>

#include "platform/folders/RuntimeFolder.h"
#include "platform/folders/SharedObjects.h"

namespace qip_named {

namespace {

constexpr uint32_t kSyncMagic = 0x51535943;  // marks a finished synchronisation object

// A plain buffer: objects are asked for by exit handlers too, after the
// thread's objects with destructors are gone.
thread_local char t_refusal[1024];

// Records why the object at `path` was refused (`error`, an errno value);
// a path that is not a full one was made without a runtime folder.
void Refuse(const std::string& path, int error) {
    if (path.empty() || path[0] != '/')
        std::snprintf(t_refusal, sizeof t_refusal, "there is no private runtime folder");
    else
        std::snprintf(t_refusal, sizeof t_refusal, "%s: %s", path.c_str(), std::strerror(error));
}

// Opens the object's file, never through a link; only a full path names
// one (a path made of an empty folder's would name the current folder's).
int OpenFile(const std::string& path, int flags, mode_t mode = 0) {
    if (path.empty() || path[0] != '/') {
        errno = ENOENT;
        return -1;
    }
    return ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

// Field 22 of /proc/<pid>/stat (the start time) and the state letter; false
// when the process does not exist.
bool ReadProcessStat(int32_t pid, char* state, uint64_t* start) {
    // Read with one system call into a buffer of our own: every waiting end
    // of a pipe asks this several times a second.
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char line[1024];
    ssize_t n;
    do n = ::read(fd, line, sizeof line - 1);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0) return false;
    line[n] = '\0';
    const char* close = std::strrchr(line, ')');  // the command name may hold spaces
    if (!close) return false;
    // Fields after the name: state (3), then 4 .. 22.
    const char* p = close + 1;
    auto nextField = [&p]() -> const char* {
        while (*p == ' ') ++p;
        if (!*p) return nullptr;
        const char* field = p;
        while (*p && *p != ' ') ++p;
        return field;
    };
    const char* field = nextField();
    if (!field) return false;
    *state = *field;
    for (int i = 4; i <= 22; ++i)
        if (!(field = nextField())) return false;
    char* end = nullptr;
    *start = std::strtoull(field, &end, 10);
    return end != field;
}

bool OwnedByMe(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

timespec DeadlineAfter(int ms) {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    t.tv_sec += ms / 1000;
    t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

}  // namespace

struct SyncState {
    uint32_t magic;
    int32_t count;
    int32_t maximum;
    ProcessMark owner;
    ProcessMark peer;
    pthread_mutex_t mutex;
    pthread_cond_t cond;
};

ProcessMark ThisProcess() {
    static const ProcessMark mark = [] {
        ProcessMark m;
        m.pid = static_cast<int32_t>(::getpid());
        char state = 0;
        if (!ReadProcessStat(m.pid, &state, &m.start)) m.start = 0;
        return m;
    }();
    // A forked child is a process of its own.
    if (mark.pid != ::getpid()) {
        ProcessMark m;
        m.pid = static_cast<int32_t>(::getpid());
        char state = 0;
        if (!ReadProcessStat(m.pid, &state, &m.start)) m.start = 0;
        return m;
    }
    return mark;
}

namespace {

bool AliveByProc(const ProcessMark& mark) {
    char state = 0;
    uint64_t start = 0;
    if (ReadProcessStat(mark.pid, &state, &start))
        return state != 'Z' && state != 'X' && (mark.start == 0 || start == mark.start);
    // Without /proc: the signal test (a zombie then counts as alive).
    return ::kill(mark.pid, 0) == 0 || errno == EPERM;
}

}  // namespace

// Processes found alive once, each with a process descriptor that becomes
// readable when the process ends: a waiting end asks about its peer several
// times a second, and polling the descriptor costs far less than reading
// /proc again. Kept to a few marks, the oldest closed first. Process-wide:
// each library linking this code has its own copy of it, and the statics of
// inline functions have one definition for all the copies.
namespace detail {
class Watched {
public:
    // Alive when the mark's process is known and has not ended; nullopt
    // when the mark is not watched.
    std::optional<bool> Ask(const ProcessMark& mark) {
        std::lock_guard<std::mutex> guard(lock_);
        ForgetInherited();
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].mark.pid != mark.pid || entries_[i].mark.start != mark.start) continue;
            pollfd p{entries_[i].fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, 0);
            if (ready == 0) return true;
            const bool ended = ready > 0 && (p.revents & POLLIN) != 0;
            Close(i);
            if (ended) return false;
            return std::nullopt;  // asked the slow way
        }
        return std::nullopt;
    }
    // Watches the process of a mark /proc has just found alive, through a
    // descriptor opened before that check (so it is that process's).
    void Add(const ProcessMark& mark, int fd) {
        std::lock_guard<std::mutex> guard(lock_);
        ForgetInherited();
        if (entries_.size() >= kMost) Close(0);
        entries_.push_back({mark, fd});
    }

private:
    static constexpr size_t kMost = 32;
    struct Entry {
        ProcessMark mark;
        int fd;
    };
    void Close(size_t i) {
        ::close(entries_[i].fd);
        entries_.erase(entries_.begin() + static_cast<long>(i));
    }
    // A child made by fork watches afresh (its copies of the descriptors
    // are its own to close).
    void ForgetInherited() {
        const pid_t me = ::getpid();
        if (owner_ == me) return;
        owner_ = me;
        for (const Entry& e : entries_) ::close(e.fd);
        entries_.clear();
    }
    std::mutex lock_;
    pid_t owner_ = ::getpid();
    std::vector<Entry> entries_;
};

inline Watched& WatchedProcesses() {
    static Watched* watched = new Watched;  // asked by waiting ends until the process ends
    return *watched;
}
}  // namespace detail

namespace {
using detail::WatchedProcesses;
}  // namespace

bool IsAlive(const ProcessMark& mark) {
    if (mark.pid <= 0) return true;
    if (const std::optional<bool> known = WatchedProcesses().Ask(mark)) return *known;
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(mark.pid), 0));
    const bool alive = AliveByProc(mark);
    if (fd < 0) return alive;
    if (alive) WatchedProcesses().Add(mark, fd);
    else ::close(fd);
    return alive;
}

std::string ObjectPrefix() { return plat::folders::RuntimeObjectPrefix(); }

std::string ObjectPath(const std::string& name) {
    const std::optional<std::string> folder = plat::folders::RuntimeFolder();
    if (!folder) return {};
    return *folder + "/" + plat::folders::SharedObjectPrefix(*folder) + name;
}

std::string PipeObjectName(const std::string& name) { return ObjectPath("pipe." + name); }

bool RemoveObject(const std::string& path) {
    return !path.empty() && path[0] == '/' && ::unlink(path.c_str()) == 0;
}

std::string LastRefusal() { return t_refusal; }

namespace {

// The names below `head` ("<folder>/<prefix>pipe.") as listed now, without it.
std::vector<std::string> ListUnder(const std::string& head) {
    std::vector<std::string> names;
    const size_t slash = head.rfind('/');
    if (slash == std::string::npos) return names;
    const std::string start = head.substr(slash + 1);
    DIR* dir = ::opendir(slash == 0 ? "/" : head.substr(0, slash).c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, start.size(), start) == 0) names.push_back(name.substr(start.size()));
    }
    ::closedir(dir);
    return names;
}

}  // namespace

std::vector<std::string> ListPipeObjects() { return ListUnder(PipeObjectName("")); }

// ---------------------------------------------------------------------------
// SharedBlock

SharedBlock::~SharedBlock() { Close(); }

bool SharedBlock::Create(const std::string& name, size_t size) {
    Close();
    fd_ = OpenFile(name, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd_ < 0) {
        Refuse(name, errno);
        return false;
    }
    // Backing store taken now: a full folder fails here, not with a fault
    // on the first write.
    const int allocated = size > 0 ? ::posix_fallocate(fd_, 0, static_cast<off_t>(size)) : 0;
    if (allocated != 0) {
        Refuse(name, allocated);
        RemoveObject(name);
        Close();
        return false;
    }
    data_ = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (data_ == MAP_FAILED) {
        Refuse(name, errno);
        data_ = nullptr;
        RemoveObject(name);
        Close();
        return false;
    }
    size_ = size;
    return true;
}

bool SharedBlock::Open(const std::string& name, size_t size, bool writable) {
    Close();
    fd_ = OpenFile(name, writable ? O_RDWR : O_RDONLY);
    if (fd_ < 0) {
        Refuse(name, errno);
        return false;
    }
    struct stat st {};
    if (!OwnedByMe(fd_) || ::fstat(fd_, &st) != 0 || static_cast<size_t>(st.st_size) < size ||
        size == 0) {
        Refuse(name, EACCES);
        Close();
        return false;
    }
    data_ =
        ::mmap(nullptr, size, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd_, 0);
    if (data_ == MAP_FAILED) {
        data_ = nullptr;
        Close();
        return false;
    }
    size_ = size;
    return true;
}

void SharedBlock::Close() {
    if (data_) ::munmap(data_, size_);
    if (fd_ >= 0) ::close(fd_);
    data_ = nullptr;
    fd_ = -1;
    size_ = 0;
}

namespace {
void NoteOwnHead(const std::string& name);
}  // namespace

// ---------------------------------------------------------------------------
// NamedSync

NamedSync::~NamedSync() { Close(); }

bool NamedSync::Create(const std::string& name, int32_t initial, int32_t maximum) {
    Close();
    if (!block_.Create(name, sizeof(SyncState))) return false;
    NoteOwnHead(name);
    auto* s = static_cast<SyncState*>(block_.Data());
    pthread_mutexattr_t ma;
    pthread_mutexattr_init(&ma);
    pthread_mutexattr_setpshared(&ma, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&ma, PTHREAD_MUTEX_ROBUST);
    const int mutexResult = pthread_mutex_init(&s->mutex, &ma);
    pthread_mutexattr_destroy(&ma);
    pthread_condattr_t ca;
    pthread_condattr_init(&ca);
    pthread_condattr_setpshared(&ca, PTHREAD_PROCESS_SHARED);
    pthread_condattr_setclock(&ca, CLOCK_MONOTONIC);
    const int condResult = pthread_cond_init(&s->cond, &ca);
    pthread_condattr_destroy(&ca);
    if (mutexResult != 0 || condResult != 0) {
        Refuse(name, mutexResult != 0 ? mutexResult : condResult);
        RemoveObject(name);
        block_.Close();
        return false;
    }
    s->count = initial;
    s->maximum = maximum;
    s->owner = ThisProcess();
    s->peer = ProcessMark{};
    __atomic_store_n(&s->magic, kSyncMagic, __ATOMIC_RELEASE);
    state_ = s;
    return true;
}

bool NamedSync::Open(const std::string& name) {
    Close();
    if (!block_.Open(name, sizeof(SyncState), true)) return false;
    auto* s = static_cast<SyncState*>(block_.Data());
    // A creator that has just made the name finishes it in a moment.
    for (int i = 0; i < 100 && __atomic_load_n(&s->magic, __ATOMIC_ACQUIRE) != kSyncMagic; ++i)
        ::usleep(1000);
    if (__atomic_load_n(&s->magic, __ATOMIC_ACQUIRE) != kSyncMagic) {
        block_.Close();
        return false;
    }
    state_ = s;
    return true;
}

bool NamedSync::CreateOrOpen(const std::string& name, int32_t initial, int32_t maximum) {
    return Create(name, initial, maximum) || Open(name);
}

void NamedSync::Close() {
    state_ = nullptr;
    block_.Close();
}

bool NamedSync::Lock() {
    if (!state_) return false;
    const int r = pthread_mutex_lock(&state_->mutex);
    if (r == EOWNERDEAD) {
        // The holder died inside; what it guarded is checked by its users.
        pthread_mutex_consistent(&state_->mutex);
        return true;
    }
    return r == 0;
}

void NamedSync::Unlock() {
    if (state_) pthread_mutex_unlock(&state_->mutex);
}

bool NamedSync::Release() {
    if (!Lock()) return false;
    const bool ok = state_->count < state_->maximum;
    if (ok) ++state_->count;
    Unlock();
    // Signalled after the unlock: a waiter woken at once (on the same core)
    // finds the mutex free instead of blocking on it and switching back.
    // Waiters test the count under the mutex, so no wake-up is lost.
    if (ok) pthread_cond_signal(&state_->cond);
    return ok;
}

bool NamedSync::Wait(const std::function<bool()>& keepWaiting, int tickMs) {
    if (!Lock()) return false;
    while (state_->count <= 0) {
        const timespec deadline = DeadlineAfter(tickMs);
        const int r = pthread_cond_timedwait(&state_->cond, &state_->mutex, &deadline);
        if (r == EOWNERDEAD) {
            pthread_mutex_consistent(&state_->mutex);
        } else if (r == ETIMEDOUT) {
            if (state_->count > 0) break;
            Unlock();
            if (keepWaiting && !keepWaiting()) return false;
            if (!Lock()) return false;
        } else if (r != 0) {
            Unlock();
            return false;
        }
    }
    --state_->count;
    state_->peer = ThisProcess();
    Unlock();
    return true;
}

int32_t NamedSync::Count() {
    int32_t n = -1;
    Locked([&] { n = state_->count; });
    return n;
}

ProcessMark NamedSync::Owner() {
    ProcessMark m;
    Locked([&] { m = state_->owner; });
    return m;
}

ProcessMark NamedSync::Peer() {
    ProcessMark m;
    Locked([&] { m = state_->peer; });
    return m;
}

void NamedSync::SetOwner(const ProcessMark& mark) {
    Locked([&] { state_->owner = mark; });
}

void NamedSync::SetPeer(const ProcessMark& mark) {
    Locked([&] { state_->peer = mark; });
}

// ---------------------------------------------------------------------------
// Stale objects

namespace {

enum class OwnerState { Alive, Dead, NotSync };

// The owner of the synchronisation object of the full name `path`, read
// without taking its mutex (a dead holder may have left it taken); false
// when the name is no finished synchronisation object.
bool ReadSyncOwner(const std::string& path, ProcessMark& owner) {
    SharedBlock block;
    if (!block.Open(path, sizeof(SyncState), false)) return false;
    struct stat st {};
    if (::fstat(block.Fd(), &st) != 0 || static_cast<size_t>(st.st_size) != sizeof(SyncState)) return false;
    const auto* s = static_cast<const SyncState*>(block.Data());
    if (__atomic_load_n(&s->magic, __ATOMIC_ACQUIRE) != kSyncMagic) return false;
    owner = s->owner;
    return true;
}

OwnerState SyncOwnerState(const std::string& name) {
    ProcessMark owner;
    if (!ReadSyncOwner(PipeObjectName(name), owner)) return OwnerState::NotSync;
    return IsAlive(owner) ? OwnerState::Alive : OwnerState::Dead;
}

bool IsHex(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// True when the synchronisation object of the full name `path` names this
// process as its owner.
bool OwnedByThisProcess(const std::string& path) {
    ProcessMark owner;
    const ProcessMark me = ThisProcess();
    return ReadSyncOwner(path, owner) && owner.pid == me.pid && owner.start == me.start;
}

int RemoveOwnObjectsUnder(const std::string& head) {
    const std::vector<std::string> names = ListUnder(head);
    std::set<std::string> doomed;
    for (const std::string& name : names)
        if (OwnedByThisProcess(head + name)) doomed.insert(name);
    // The fixed-layout blocks of the objects found: an announcement ("#"
    // after its name), an instance block ("M" where its lock has "X").
    for (const std::string& name : names) {
        if (doomed.count(name + "#")) doomed.insert(name);
        const size_t m = name.rfind('M');
        if (m != std::string::npos && IsHex(name.substr(m + 1)) &&
            doomed.count(name.substr(0, m) + "X" + name.substr(m + 1)))
            doomed.insert(name);
    }
    int removed = 0;
    for (const std::string& name : doomed)
        if (RemoveObject(head + name)) ++removed;
    return removed;
}

}  // namespace

// The heads under which this process created synchronisation objects; what
// it owns there is removed when it ends normally. Process-wide, as above.
namespace detail {
struct OwnHeads {
    std::mutex guard;
    std::set<std::string> heads;
};
inline OwnHeads& Heads() {
    static OwnHeads* heads = new OwnHeads;  // read by the exit handler
    return *heads;
}
}  // namespace detail

namespace {
using detail::Heads;
using detail::OwnHeads;

void NoteOwnHead(const std::string& name) {
    const std::string marker = "pipe.";
    const size_t slash = name.rfind('/');
    const size_t at = slash == std::string::npos ? slash : name.find(marker, slash);
    if (at == std::string::npos) return;
    const std::string head = name.substr(0, at + marker.size());
    OwnHeads& own = Heads();
    std::lock_guard<std::mutex> hold(own.guard);
    if (own.heads.empty())
        std::atexit([] {
            OwnHeads& all = Heads();
            std::lock_guard<std::mutex> lock(all.guard);
            for (const std::string& head : all.heads) RemoveOwnObjectsUnder(head);
        });
    own.heads.insert(head);
}

}  // namespace

int RemoveStaleObjects() {
    const std::vector<std::string> names = ListPipeObjects();
    const std::set<std::string> present(names.begin(), names.end());
    auto syncAlive = [&](const std::string& name) {
        return present.count(name) && SyncOwnerState(name) == OwnerState::Alive;
    };
    std::set<std::string> doomed;
    for (const std::string& name : names) {
        const OwnerState state = SyncOwnerState(name);
        if (state == OwnerState::Alive) continue;
        if (state == OwnerState::Dead) {
            doomed.insert(name);
            continue;
        }
        // A fixed-layout block: an announcement lives with its "#" object,
        // an instance block ("M" and a number) with its lock ("X").
        if (syncAlive(name + "#")) continue;
        const size_t m = name.rfind('M');
        if (m != std::string::npos && IsHex(name.substr(m + 1)) &&
            syncAlive(name.substr(0, m) + "X" + name.substr(m + 1)))
            continue;
        doomed.insert(name);
    }
    int removed = 0;
    for (const std::string& name : doomed)
        if (RemoveObject(PipeObjectName(name))) ++removed;
    return removed;
}

int RemoveOwnObjects() { return RemoveOwnObjectsUnder(PipeObjectName("")); }

}  // namespace qip_named
