#pragma once
// Control of the running build, for every process that loads the build
// library: is a build running, stop it, wait for its end. They act on the
// shared build state (Tov_SharedState.h).
#include <cstdint>

// Active, not stop-requested and not done (a build of a dead process is not
// running); also while a threaded request of this process waits for its turn.
bool Tov_IsBuildRunning();
bool Tov_IsStopRequested();
// When a build runs: sets the stop request, and ends a running
// generation-3 make tool.
void Tov_RequestStop();
// Sets the stop request and waits until no build runs: the running one, and
// the requests of this process queued behind it, which are stopped in turn.
// With `ownOnly` a build of another process is left alone: it is neither
// stopped nor waited for, and the requests of this process queued behind it
// are dropped.
void Tov_StopAndWait(bool ownOnly = false);
// Waits, without a stop request and without limit, for the end of the
// running build.
void Tov_WaitForBuildEnd();
// Sets the shared done state (the end of a threaded build).
void Tov_SignalBuildDone();
// True when no requester thread is recorded or the calling thread is it.
bool Tov_IsRequesterThread();
// Ends a running generation-3 make tool; non-zero when one was ended.
int32_t Tov_TerminateVmo3Make();
