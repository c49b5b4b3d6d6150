#pragma once
// The build state every process that loads the build library shares, and the
// build lock that lets one build run at a time in the whole machine.
//
// The eight state values and the two locks ("MutexTovThread" and
// "MutexTovThreadVmo3") live in one shared memory file of the user,
// "velmora-<uid>-tov" ("velmora-<uid>-<run mark>tov" in a run that marks its
// objects, platform/folders/SharedObjects.h) in the user's private runtime
// folder, made exclusively with mode 0600 and opened only as the user's own
// file, never through a link. When it cannot be made, the process says so
// (trace and standard error) and serialises its own builds only. The locks
// are process-shared robust recursive mutexes: a process that dies holding
// one releases it (the next holder takes it over), so a killed build never
// leaves a stale lock. The state of a build whose process died is
// recognised through the process id and start time recorded with it and
// counts as ended.
//
// VELMORA_TOV_SHARED_NAME replaces the file's name (the test main gives
// every test process its own); it must be a single name part.
#include <cstdint>
#include <string>

// The shared values, in their order.
enum Tov_ESharedValue : int {
    TOV_WORKER_RUNNING = 0,    // the build runs on its worker thread
    TOV_BUILD_ACTIVE = 1,      // a build object is alive
    TOV_VMO3_RUNNING = 2,      // the generation-3 make tool runs
    TOV_STOP_REQUESTED = 3,    // a stop was requested
    TOV_BUILD_DONE = 4,        // the worker has finished
    TOV_REQUESTER_THREAD = 5,  // thread (system-wide id) that started the last threaded build
    TOV_BROWSE_INFO = 6,       // the services module builds browse information
    TOV_VMO3_PROCESS = 7,      // process id of the make tool a build started (0: none)
    TOV_SHARED_VALUE_COUNT = 8,
};

int32_t Tov_GetShared(Tov_ESharedValue value);
void Tov_SetShared(Tov_ESharedValue value, int32_t number);

// The start of a build object (its reset): the calling process owns the
// active build, a new build serial starts; done, stop, make tool and worker
// running 0, active 1.
void Tov_BeginBuildState();
// The end of this process's last build object: active and make tool running
// 0, when the active build is this process's.
void Tov_EndBuildState();
// Serial of the latest build reset; a waiter keeps the serial of the build it
// waits for.
uint32_t Tov_BuildSerial();
// True while a build started (active), has not signalled done, and its
// process is alive. Stop requests are not considered. A build whose process
// died is cleared (active 0, done 1) on the way.
bool Tov_IsBuildInProgress();
// Tov_IsBuildInProgress, for a build that this process started.
bool Tov_IsOwnBuildInProgress();
// Waits, polling, until the build of `serial` ended: done, no longer active,
// its process died, or a new build replaced it. A negative timeout waits
// without limit; false when the time ran out.
bool Tov_WaitBuildEnded(uint32_t serial, int32_t timeoutMs = -1);

// The calling thread's system-wide id.
int32_t Tov_CurrentThreadId();

// The build lock "MutexTovThread", recursive for its owner thread. Every
// operation of a build holds it for its whole run.
class Tov_CBuildLock {
public:
    Tov_CBuildLock();
    ~Tov_CBuildLock();
    Tov_CBuildLock(const Tov_CBuildLock&) = delete;
    Tov_CBuildLock& operator=(const Tov_CBuildLock&) = delete;
};

// True when the calling thread holds the build lock.
bool Tov_HoldsBuildLock();

// The lock of the generation-3 line relay, "MutexTovThreadVmo3".
class Tov_CVmo3Lock {
public:
    Tov_CVmo3Lock();
    ~Tov_CVmo3Lock();
    Tov_CVmo3Lock(const Tov_CVmo3Lock&) = delete;
    Tov_CVmo3Lock& operator=(const Tov_CVmo3Lock&) = delete;
};

// The shared file's name (in the runtime folder) as this process uses it.
std::string Tov_SharedObjectName();
// True when the build lock is held by some thread of a live process (for
// tests and diagnostics; the answer may change at once).
bool Tov_IsBuildLockHeld();
