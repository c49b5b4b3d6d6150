#include "workbench/launch/Zam_ProcessRecord.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace zam_process {

namespace {

std::mutex g_forgottenLock;
std::vector<pid_t> g_forgotten;

// Whether `pid` ended: reaped when it is our child; otherwise looked at.
bool Ended(pid_t pid, int* status) {
    int s = 0;
    const pid_t got = ::waitpid(pid, &s, WNOHANG);
    if (got == pid) {
        if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
        return true;
    }
    if (got == 0) return false;
    // Not our child (or already reaped): alive while it can be signalled.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

bool IsRunnable(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

bool Start(const std::string& program, const std::vector<std::string>& arguments,
           const Zam_SStartOptions& options, Zam_SProcessInfo& record, std::string* error) {
    ReapForgotten();
    if (!IsRunnable(program)) {
        if (error) *error = std::strerror(errno ? errno : ENOENT);
        return false;
    }
    std::vector<std::string> args;
    args.reserve(arguments.size() + 1);
    args.push_back(program);
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    if (options.newSession) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attributes, flags);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (options.quietOutput) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    if (!options.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        if (error) *error = std::strerror(rc);
        return false;
    }
    record = Zam_SProcessInfo{};
    record.processId = pid;
    return true;
}

bool IsRunning(Zam_SProcessInfo& record) {
    if (!record.HoldsProcess() || record.ended) return false;
    int status = 0;
    if (Ended(record.processId, &status)) {
        record.ended = true;
        record.exitStatus = status;
        return false;
    }
    return true;
}

bool StillRunsAfter(Zam_SProcessInfo& record, int32_t ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (IsRunning(record)) {
        if (std::chrono::steady_clock::now() >= end) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool Signal(const Zam_SProcessInfo& record, int signal) {
    if (!record.HoldsProcess() || record.ended) return false;
    return ::kill(record.processId, signal) == 0;
}

void ReapLater(pid_t pid) {
    if (pid <= 0 || Ended(pid, nullptr)) return;
    // A child of ours is waited for as soon as it ends, so that none is left
    // a zombie until the next start; another process is looked at again then.
    if (::waitpid(pid, nullptr, WNOHANG) == 0) {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return;
    }
    std::lock_guard<std::mutex> lock(g_forgottenLock);
    g_forgotten.push_back(pid);
}

void ReapForgotten() {
    std::lock_guard<std::mutex> lock(g_forgottenLock);
    std::erase_if(g_forgotten, [](pid_t pid) { return Ended(pid, nullptr); });
}

}  // namespace zam_process
