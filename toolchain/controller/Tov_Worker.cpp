// The worker thread of a threaded build.
#include "toolchain/controller/Tov_Worker.h"

#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

#include "toolchain/controller/Tov_Control.h"
#include "toolchain/controller/Tov_SharedState.h"

namespace {

std::atomic<int32_t> g_nWorkers{0};
std::atomic<int32_t> g_nQueued{0};
// The queued count and the drops of queued workers change together: a worker
// queued before the latest drop ends without building.
std::mutex g_queueMutex;
uint32_t g_nDropGeneration = 0;
// A stop asked for before the next build began (under g_queueMutex).
bool g_bStopQueued = false;

// False when the worker was dropped while it waited.
bool StillQueued(uint32_t generation) {
    std::lock_guard<std::mutex> guard(g_queueMutex);
    return generation == g_nDropGeneration;
}

// Leaves the queue once its build counts as running; false when the worker
// was dropped while it waited.
bool LeaveQueue(uint32_t generation) {
    std::lock_guard<std::mutex> guard(g_queueMutex);
    if (generation != g_nDropGeneration) return false;
    --g_nQueued;
    // The stop the user asked for while the request waited is this build's:
    // its new state has just cleared the flag.
    if (g_bStopQueued) {
        g_bStopQueued = false;
        Tov_SetShared(TOV_STOP_REQUESTED, 1);
    }
    return true;
}

void SetPriority(int32_t priority) {
    if (priority >= TOV_PRIORITY_NORMAL) return;
    // Below normal: one step nicer than the process.
    const id_t thread = static_cast<id_t>(Tov_CurrentThreadId());
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0) (void)::setpriority(PRIO_PROCESS, thread, current + 1);
}

// Everything a worker does, under the build lock: the object is made when
// the running build has ended, prepared, run and deleted.
void WorkerBody(const Tov_PrepareRequest& prepare, int32_t requester, uint32_t generation) {
    Tov_CBuildLock lock;
    if (!StillQueued(generation)) return;
    // The new build object begins the build state: only then does the
    // request leave the queue, so that from the command to the build's end
    // a build is running without a moment between them (the commands the
    // workbench enables by it would otherwise be free for that moment).
    auto* build = new Tov_CBuild(0);
    if (!LeaveQueue(generation)) {
        Tov_SignalBuildDone();
        delete build;
        return;
    }
    {
        Tov_CVmo3Lock relay;
        g_pCurrentBuild = build;
    }
    Tov_SetShared(TOV_REQUESTER_THREAD, requester);
    try {
        prepare(*build);
    } catch (...) {
        build->_PostLine(TOV_KIND_MESSAGE, 0, 0, TOV_TEXT_INTERNAL_ERROR);
        ++build->m_nPrjErrors;
        build->m_cState = TOV_BUILD_FINISHED;
    }
    // The producer projects' databases stay closed while the request waits.
    for (auto& producer : build->m_mapProducerDb) producer.second->Disconnect();
    build->InitInstance();
    try {
        build->Run();
    } catch (...) {
        // Run catches what its steps throw; this is an owner's notification
        // that threw. The build has ended all the same.
        Tov_SignalBuildDone();
    }
    delete build;
}

}  // namespace

int32_t Tov_StartWorker(Tov_PrepareRequest prepare, int32_t priority) {
    const int32_t requester = Tov_CurrentThreadId();
    ++g_nWorkers;
    uint32_t generation = 0;
    {
        std::lock_guard<std::mutex> guard(g_queueMutex);
        ++g_nQueued;
        generation = g_nDropGeneration;
    }
    try {
        std::thread([prepare = std::move(prepare), priority, requester, generation] {
            SetPriority(priority);
            WorkerBody(prepare, requester, generation);
            --g_nWorkers;
        }).detach();
    } catch (const std::system_error&) {
        LeaveQueue(generation);
        --g_nWorkers;
        return 0;
    }
    return 1;
}

void Tov_DropQueuedWorkers() {
    std::lock_guard<std::mutex> guard(g_queueMutex);
    ++g_nDropGeneration;
    g_nQueued = 0;
    g_bStopQueued = false;
}

void Tov_StopQueuedRequest() {
    std::lock_guard<std::mutex> guard(g_queueMutex);
    if (g_nQueued > 0) g_bStopQueued = true;
}

int32_t Tov_PendingWorkers() { return g_nWorkers.load(); }

int32_t Tov_QueuedWorkers() { return g_nQueued.load(); }
