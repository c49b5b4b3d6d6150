// Control of the running build: is one running, stop it, wait for it.
#include "toolchain/controller/Tov_Control.h"

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <thread>

#include "toolchain/controller/Tov_SharedState.h"
#include "toolchain/controller/Tov_Worker.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(5);

}  // namespace

bool Tov_IsBuildRunning() {
    if (Tov_QueuedWorkers() > 0) return true;
    return Tov_IsBuildInProgress() && Tov_GetShared(TOV_STOP_REQUESTED) == 0;
}

bool Tov_IsStopRequested() { return Tov_GetShared(TOV_STOP_REQUESTED) != 0; }

void Tov_RequestStop() {
    if (!Tov_IsBuildRunning()) return;
    // Only queued: the build that begins next is stopped.
    if (!Tov_IsBuildInProgress()) Tov_StopQueuedRequest();
    Tov_SetShared(TOV_STOP_REQUESTED, 1);
    if (Tov_GetShared(TOV_VMO3_RUNNING)) Tov_TerminateVmo3Make();
}

void Tov_StopAndWait(bool ownOnly) {
    for (;;) {
        const uint32_t serial = Tov_BuildSerial();
        if (ownOnly && Tov_IsBuildInProgress() && !Tov_IsOwnBuildInProgress()) {
            Tov_DropQueuedWorkers();
            return;
        }
        if (Tov_IsBuildInProgress()) {
            Tov_SetShared(TOV_STOP_REQUESTED, 1);
            if (Tov_GetShared(TOV_VMO3_RUNNING)) Tov_TerminateVmo3Make();
            // A thread inside a build cannot wait for the build's end.
            if (Tov_HoldsBuildLock()) return;
            Tov_WaitBuildEnded(serial);
            continue;
        }
        // A request of this process queued behind the build starts next: stop it too.
        if (Tov_QueuedWorkers() == 0 || Tov_HoldsBuildLock()) return;
        std::this_thread::sleep_for(kPollInterval);
    }
}

void Tov_WaitForBuildEnd() {
    const uint32_t serial = Tov_BuildSerial();
    if (Tov_IsBuildInProgress() && !Tov_HoldsBuildLock()) Tov_WaitBuildEnded(serial);
}

void Tov_SignalBuildDone() {
    Tov_CBuildLock lock;
    Tov_SetShared(TOV_BUILD_DONE, 1);
}

bool Tov_IsRequesterThread() {
    const int32_t requester = Tov_GetShared(TOV_REQUESTER_THREAD);
    return requester == 0 || requester == Tov_CurrentThreadId();
}

int32_t Tov_TerminateVmo3Make() {
    // Only the tool a build started, known by its process id (the id stays
    // recorded until that build has seen the tool end).
    const pid_t pid = Tov_GetShared(TOV_VMO3_PROCESS);
    if (pid <= 0) return 0;
    return ::kill(-pid, SIGKILL) == 0 || ::kill(pid, SIGKILL) == 0 ? 1 : 0;
}
