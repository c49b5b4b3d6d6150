#pragma once
// A program the workbench started beside itself, and the few things done
// with it: start it from an argument vector (never through a shell), look
// whether it still runs, ask it to quit, end it, wait for its end.
//
// A record whose process id is 0 holds no process. The workbench is the
// parent of what it starts, so a program that ended is reaped here (its
// exit status kept) and never lingers as a zombie.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct Zam_SProcessInfo {
    pid_t processId = 0;
    // Set once the process was seen to end (and reaped).
    bool ended = false;
    int exitStatus = 0;

    bool HoldsProcess() const { return processId > 0; }
};

struct Zam_SStartOptions {
    // The working folder of the new process; empty: the workbench's.
    std::string workingFolder;
    // A session of its own (the server and the simulator outlive a killed
    // workbench and its terminal).
    bool newSession = false;
    // Standard output and error go to /dev/null instead of the workbench's.
    bool quietOutput = false;
};

namespace zam_process {

// Set in the environment (to any text but "0"), every program started
// from then on gets SIGTERM when the thread that started it ends (with its
// process, when that is killed), even in a session of its own. Tests set it,
// so that a test that crashes leaves no server or simulator running; the
// workbench itself never does.
inline constexpr const char* kEndWithStarterVariable = "VELMORA_CHILDREN_END_WITH_STARTER";

// Starts `program` (a path) with `arguments` (argv[1...]); false, with the
// system's text of the error in `error`, when it cannot be started.
bool Start(const std::string& program, const std::vector<std::string>& arguments,
           const Zam_SStartOptions& options, Zam_SProcessInfo& record, std::string* error = nullptr);

// Whether the process of `record` still runs; reaps it when it ended.
bool IsRunning(Zam_SProcessInfo& record);

// Whether the process still runs after waiting up to `ms` for its end.
bool StillRunsAfter(Zam_SProcessInfo& record, int32_t ms);

// Sends `signal` to the process; false when there is none to send it to.
bool Signal(const Zam_SProcessInfo& record, int signal);

// A forgotten child that has not ended yet is reaped as soon as it ends;
// any other process is looked at again at the next start.
void ReapLater(pid_t pid);
void ReapForgotten();

// Whether `path` names a file this user may run.
bool IsRunnable(const std::string& path);

}  // namespace zam_process
