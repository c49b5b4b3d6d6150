#include "toolchain/controller/Tov_SharedState.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/folders/SharedObjects.h"
#include "platform/trace/QzCTrace.h"
#include "toolchain/core/Tov_ThreadLocal.h"

namespace {

constexpr uint32_t kMagic = 0x546F7642;  // "TovB"
constexpr uint32_t kLayoutVersion = 3;

static_assert(std::atomic<int32_t>::is_always_lock_free &&
                  std::atomic<uint64_t>::is_always_lock_free,
              "the shared values need lock-free atomics");

// The shared object. Its values are plain 32-bit words for every process.
struct SharedBlock {
    std::atomic<uint32_t> magic;
    uint32_t version;
    pthread_mutex_t build;  // "MutexTovThread"
    pthread_mutex_t vmo3;   // "MutexTovThreadVmo3"
    // Guards the owner and the values when a build starts, ends or is found
    // dead, so that a dead build is never cleared over a new one.
    pthread_mutex_t state;
    std::atomic<int32_t> values[TOV_SHARED_VALUE_COUNT];
    // The process of the active build: its id and start time (clock ticks
    // since boot), so that a reused process id is not taken for it.
    std::atomic<int32_t> ownerPid;
    std::atomic<uint64_t> ownerStart;
    std::atomic<uint32_t> serial;
};

// Start time of a process, 0 when there is no such live process.
uint64_t ProcessStartTime(int32_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!in || !std::getline(in, stat)) return 0;
    // The command name may hold blanks and parentheses: fields follow the last ')'.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // Field 3 (state) is the first after the name; the start time is field 22.
    for (int n = 3; n <= 22; ++n) {
        if (!(fields >> field)) return 0;
        // A process that has ended but was not reaped yet is no longer alive.
        if (n == 3 && (field == "Z" || field == "X")) return 0;
    }
    return std::strtoull(field.c_str(), nullptr, 10);
}

uint64_t OwnStartTime() {
    static const uint64_t start = ProcessStartTime(static_cast<int32_t>(::getpid()));
    return start;
}

void InitMutex(pthread_mutex_t* mutex) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

void InitBlock(SharedBlock* block) {
    InitMutex(&block->build);
    InitMutex(&block->vmo3);
    InitMutex(&block->state);
    for (auto& value : block->values) value.store(0);
    block->ownerPid.store(0);
    block->ownerStart.store(0);
    block->serial.store(0);
    block->version = kLayoutVersion;
    block->magic.store(kMagic, std::memory_order_release);
}

bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 200) return false;
    for (char c : name) {
        if (c == '/' || c == '\0') return false;
    }
    return name != "." && name != "..";
}

std::string ObjectName() {
    const char* name = std::getenv("VELMORA_TOV_SHARED_NAME");
    if (name && ValidName(name)) return name;
    return "velmora-" + std::to_string(::getuid()) + "-" + plat::folders::ObjectRunMark() + "tov";
}

// Opens the object's file, never through a link: made exclusively (mode
// 0600) when there is none, otherwise the one there when it is a plain file
// of this user that no other user may reach. -1 with errno when neither.
int OpenObject(const std::string& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
        fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) continue;  // removed meanwhile: made again
        if (fd < 0) return -1;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
            (st.st_mode & 077) == 0)
            return fd;
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    errno = EEXIST;
    return -1;
}

// Maps the user's shared object, creating and initialising it when needed;
// nullptr with `why` when it cannot. It is a file of the user's private
// runtime folder mapped shared, not a POSIX shared memory object: those
// share one folder with every user, where another user could make the
// object under its foreseeable name first and keep the state from being
// shared. Creation is guarded by a lock on the object itself, which the
// kernel releases when its holder dies, so a half-made object is made again.
SharedBlock* MapShared(const std::string& name, std::string& why) {
    const std::string path = plat::folders::RuntimeObjectPath(name);
    if (path.empty()) {
        why = "there is no private runtime folder";
        return nullptr;
    }
    const int fd = OpenObject(path);
    if (fd < 0) {
        why = path + ": " + std::strerror(errno);
        return nullptr;
    }
    SharedBlock* block = nullptr;
    struct stat st {};
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0) {
        // The file's store is taken at once: a full folder refuses it here,
        // not with a fault at the first write through the mapping.
        const int grown = static_cast<size_t>(st.st_size) >= sizeof(SharedBlock)
                              ? 0
                              : ::posix_fallocate(fd, 0, sizeof(SharedBlock));
        if (grown != 0) errno = grown;
        if (grown == 0) {
            void* memory =
                ::mmap(nullptr, sizeof(SharedBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (memory != MAP_FAILED) {
                block = static_cast<SharedBlock*>(memory);
                if (block->magic.load(std::memory_order_acquire) != kMagic ||
                    block->version != kLayoutVersion)
                    InitBlock(block);
            }
        }
        if (!block) why = path + ": " + std::strerror(errno);
        ::flock(fd, LOCK_UN);
    } else {
        why = path + ": " + std::strerror(errno);
    }
    ::close(fd);
    return block;
}

SharedBlock& Block() {
    static SharedBlock* block = [] {
        std::string why;
        SharedBlock* shared = MapShared(ObjectName(), why);
        if (shared) return shared;
        // Without shared memory this process still serialises its own
        // builds; those of the user's other programs are not waited for.
        const std::string line = "the shared build state cannot be made (" + why +
                                 "): builds are serialised within this program only, not with the "
                                 "user's other programs";
        QzCTrace_CTrace().Trace("TOV : " + line);
        std::fprintf(stderr, "VELMORA: %s\n", line.c_str());
        auto* local = new SharedBlock();
        InitBlock(local);
        return local;
    }();
    return *block;
}

int32_t Value(Tov_ESharedValue value) { return Block().values[value].load(); }

bool OwnerAlive(SharedBlock& block) {
    const int32_t pid = block.ownerPid.load();
    if (pid == 0) return false;
    if (pid == static_cast<int32_t>(::getpid())) return true;
    const uint64_t start = ProcessStartTime(pid);
    return start != 0 && start == block.ownerStart.load();
}

void LockRobust(pthread_mutex_t* mutex);

// Holds the state lock for a scope.
class StateLock {
public:
    explicit StateLock(SharedBlock& block) : m_block(block) { LockRobust(&block.state); }
    ~StateLock() { pthread_mutex_unlock(&m_block.state); }
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

private:
    SharedBlock& m_block;
};

// The state of a build whose process died counts as ended.
void ClearDeadOwner(SharedBlock& block) {
    StateLock lock(block);
    if (block.values[TOV_BUILD_ACTIVE].load() == 0 || OwnerAlive(block)) return;
    block.values[TOV_WORKER_RUNNING].store(0);
    block.values[TOV_VMO3_RUNNING].store(0);
    // Its make tool is no child of a living build: never end it by that id.
    block.values[TOV_VMO3_PROCESS].store(0);
    block.values[TOV_BUILD_DONE].store(1);
    block.values[TOV_BUILD_ACTIVE].store(0);
    block.ownerPid.store(0);
}

void LockRobust(pthread_mutex_t* mutex) {
    int rc = pthread_mutex_lock(mutex);
    if (rc == EOWNERDEAD) {
        // The holder died: the lock is ours now; the state of its build ended.
        pthread_mutex_consistent(mutex);
        if (mutex != &Block().state) ClearDeadOwner(Block());
    } else if (rc != 0) {
        QzCTrace_CTrace().Trace("TOV : the build lock failed (" + std::to_string(rc) +
                                "); it is made again");
        InitMutex(mutex);
        pthread_mutex_lock(mutex);
    }
}

}  // namespace

int32_t Tov_GetShared(Tov_ESharedValue value) { return Value(value); }

void Tov_SetShared(Tov_ESharedValue value, int32_t number) { Block().values[value].store(number); }

void Tov_BeginBuildState() {
    SharedBlock& block = Block();
    StateLock lock(block);
    block.ownerStart.store(OwnStartTime());
    block.ownerPid.store(static_cast<int32_t>(::getpid()));
    block.serial.fetch_add(1);
    block.values[TOV_BUILD_DONE].store(0);
    block.values[TOV_STOP_REQUESTED].store(0);
    block.values[TOV_BUILD_ACTIVE].store(1);
    block.values[TOV_VMO3_RUNNING].store(0);
    block.values[TOV_WORKER_RUNNING].store(0);
}

void Tov_EndBuildState() {
    SharedBlock& block = Block();
    StateLock lock(block);
    if (block.ownerPid.load() != static_cast<int32_t>(::getpid())) return;
    block.values[TOV_BUILD_ACTIVE].store(0);
    block.values[TOV_VMO3_RUNNING].store(0);
}

uint32_t Tov_BuildSerial() { return Block().serial.load(); }

bool Tov_IsBuildInProgress() {
    SharedBlock& block = Block();
    if (block.values[TOV_BUILD_ACTIVE].load() == 0 || block.values[TOV_BUILD_DONE].load() != 0)
        return false;
    if (OwnerAlive(block)) return true;
    ClearDeadOwner(block);
    return false;
}

bool Tov_IsOwnBuildInProgress() {
    return Tov_IsBuildInProgress() && Block().ownerPid.load() == static_cast<int32_t>(::getpid());
}

bool Tov_WaitBuildEnded(uint32_t serial, int32_t timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (Tov_BuildSerial() != serial || !Tov_IsBuildInProgress()) return true;
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int32_t Tov_CurrentThreadId() { return static_cast<int32_t>(::syscall(SYS_gettid)); }

namespace {
// Depth of the build lock held by the calling thread.
TOV_INITIAL_EXEC thread_local int32_t t_buildLockDepth = 0;
}  // namespace

Tov_CBuildLock::Tov_CBuildLock() {
    LockRobust(&Block().build);
    ++t_buildLockDepth;
}

Tov_CBuildLock::~Tov_CBuildLock() {
    --t_buildLockDepth;
    pthread_mutex_unlock(&Block().build);
}

bool Tov_HoldsBuildLock() { return t_buildLockDepth > 0; }

Tov_CVmo3Lock::Tov_CVmo3Lock() { LockRobust(&Block().vmo3); }
Tov_CVmo3Lock::~Tov_CVmo3Lock() { pthread_mutex_unlock(&Block().vmo3); }

std::string Tov_SharedObjectName() { return ObjectName(); }

bool Tov_IsBuildLockHeld() {
    pthread_mutex_t* mutex = &Block().build;
    const int rc = pthread_mutex_trylock(mutex);
    if (rc == EBUSY) return true;
    if (rc == EOWNERDEAD) {
        pthread_mutex_consistent(mutex);
        ClearDeadOwner(Block());
    }
    if (rc == 0 || rc == EOWNERDEAD) pthread_mutex_unlock(mutex);
    return false;
}
