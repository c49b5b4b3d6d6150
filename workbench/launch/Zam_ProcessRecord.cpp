/*
 * Starts programs as child processes and follows them by pid until their end is known. Start
 * checks the file, then spawns or forks it and fills the caller's record. IsRunning and
 * StillRunsAfter poll that record without blocking and store the exit status in it, while Signal
 * reads it. A process nobody wants to watch goes to ReapLater, which waits on a detached thread or
 * puts the pid on a list that the next Start goes through.
 */
#include "workbench/launch/Zam_ProcessRecord.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace zam_process {

namespace {

// Guards g_forgotten, which ReapLater appends to and ReapForgotten prunes.
std::mutex g_forgottenLock;
std::vector<pid_t> g_forgotten;

// Whether `pid` ended: reaped when it is our child; otherwise looked at.
bool Ended(pid_t pid, int* status) {
    int s = 0;
    const pid_t got = ::waitpid(pid, &s, WNOHANG);
    if (got == pid) {
        // One number covers both endings: exit code 3 gives 3, death by SIGTERM (15) gives 128 +
        // 15 = 143.
        if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
        return true;
    }
    if (got == 0) return false;
    // Not our child (or already reaped): alive while it can be signalled.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Unset, empty or exactly "0" means off; other values, even "no", mean on.
bool EndWithStarter() {
    const char* value = std::getenv(kEndWithStarterVariable);
    return value && *value && std::strcmp(value, "0") != 0;
}

// The start of a program that dies with this process: as the spawn below,
// with the parent-death signal set between fork and exec (a spawn has no
// step for it). Only async-signal-safe calls run in the child; a failed exec
// sends its errno through a pipe that the exec closes otherwise.
int ForkEndingWithStarter(const std::string& program, char* const* argv, const Zam_SStartOptions& options,
                          pid_t* pid) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return errno;
    // Taken before the fork, so that the child can compare it with its parent and notice that it
    // was already orphaned.
    const pid_t starter = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return error;
    }
    if (child == 0) {
        ::close(report[0]);
        // Uses _exit so that the child neither runs the parent's exit handlers nor flushes its
        // copied output buffers.
        auto fail = [&](int error) {
            while (::write(report[1], &error, sizeof error) < 0 && errno == EINTR) {
            }
            ::_exit(127);
        };
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) fail(errno);
        // The starter may have died before the signal was asked for.
        if (::getppid() != starter) ::_exit(127);
        // Ignored signals stay ignored across exec, so each is put back to its default. The calls
        // for SIGKILL and SIGSTOP fail, which does no harm.
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int s = 1; s < NSIG; ++s) ::sigaction(s, &byDefault, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (options.newSession && ::setsid() < 0) fail(errno);
        const int in = ::open("/dev/null", O_RDONLY);
        if (in < 0 || ::dup2(in, STDIN_FILENO) < 0) fail(errno);
        if (options.quietOutput) {
            const int out = ::open("/dev/null", O_WRONLY);
            if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(out, STDERR_FILENO) < 0) fail(errno);
        }
        if (!options.workingFolder.empty() && ::chdir(options.workingFolder.c_str()) != 0) fail(errno);
        ::execve(program.c_str(), argv, environ);
        fail(errno);
    }
    ::close(report[1]);
    int error = 0;
    ssize_t got;
    // Blocks until the exec closes the pipe, giving 0 bytes, or the child writes its errno, giving
    // sizeof(int) bytes.
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        // The failed child is reaped here, since its pid is not handed to the caller.
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return error;
    }
    *pid = child;
    return 0;
}

// The ordinary start: what is started may outlive the workbench.
int SpawnProgram(const std::string& program, char* const* argv, const Zam_SStartOptions& options, pid_t* pid) {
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
        // Must follow the open of standard output, because actions run in the order added and this
        // copies the new descriptor.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    if (!options.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    // posix_spawn returns the error number itself, so rc can be passed on like the errno of the
    // fork path.
    const int rc = ::posix_spawn(pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return rc;
}

}  // namespace

bool IsRunnable(const std::string& path) {
    struct stat st {};
    // The regular file test matters because a directory can also pass the X_OK check.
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
    // args owns the text that argv points into, so it is complete before the pointers are taken
    // and must live until the start returns. The program path becomes argv[0].
    std::vector<std::string> args;
    args.reserve(arguments.size() + 1);
    args.push_back(program);
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int rc = EndWithStarter() ? ForkEndingWithStarter(program, argv.data(), options, &pid)
                                    : SpawnProgram(program, argv.data(), options, &pid);
    if (rc != 0) {
        if (error) *error = std::strerror(rc);
        return false;
    }
    // Replaced only on success; a failed start leaves the caller's record as it was.
    record = Zam_SProcessInfo{};
    record.processId = pid;
    return true;
}

// The end is stored because a child can be reaped only once; later calls answer from the record
// and never query a pid that may have been reused. A process that is not our child ends with
// status 0 here, as its real one cannot be read.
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

// Looks at least once, even with 0 ms, and returns false as soon as the end is seen, so a long
// limit costs nothing extra for a short run.
bool StillRunsAfter(Zam_SProcessInfo& record, int32_t ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (IsRunning(record)) {
        if (std::chrono::steady_clock::now() >= end) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Refuses a record marked as ended, whose pid may by now belong to another process.
bool Signal(const Zam_SProcessInfo& record, int signal) {
    if (!record.HoldsProcess() || record.ended) return false;
    return ::kill(record.processId, signal) == 0;
}

void ReapLater(pid_t pid) {
    // Zero and negative pids are turned away because waitpid and kill read them as process groups
    // or as any process.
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

// Ended does not block, so the lock is held only briefly; pids still alive stay listed for the
// next call.
void ReapForgotten() {
    std::lock_guard<std::mutex> lock(g_forgottenLock);
    std::erase_if(g_forgotten, [](pid_t pid) { return Ended(pid, nullptr); });
}

}  // namespace zam_process
