#pragma once
// The worker thread of a threaded build. The threaded exports hand it the
// preparation of their request: the worker waits for the build lock (a
// running build of any process finishes first; the export's caller does not
// wait), makes the build object, prepares the request on it, runs it (Run)
// and deletes it, all under the build lock.
#include <functional>

#include "toolchain/controller/Tov_Build.h"

// Thread priorities of the worker.
enum : int32_t {
    TOV_PRIORITY_BELOW_NORMAL = -1,
    TOV_PRIORITY_NORMAL = 0,
};

using Tov_PrepareRequest = std::function<void(Tov_CBuild&)>;

// Starts the worker; 1 when it started, 0 when no thread could be made
// (nothing is prepared then). The calling thread is recorded as the
// requester.
int32_t Tov_StartWorker(Tov_PrepareRequest prepare, int32_t priority);
// Number of this process's workers that have not ended yet.
int32_t Tov_PendingWorkers();
// Number of this process's workers still waiting for the build lock.
int32_t Tov_QueuedWorkers();
// The workers of this process waiting for the build lock now end without
// building when they get it; they no longer count as queued.
void Tov_DropQueuedWorkers();
// A stop asked for while this process's request waits for the worker and no
// build has begun: the next build to begin takes it as its own.
void Tov_StopQueuedRequest();

// For tests: a step run by the worker's dispatch in place of the prepared
// request's steps (an empty hook returns to the real steps).
using Tov_DispatchHook = std::function<void(Tov_CBuild&)>;
void Tov_SetDispatchHook(Tov_DispatchHook hook);
