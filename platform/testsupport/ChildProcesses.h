#pragma once
// Test helper: runs one piece of work in several child processes at once,
// for the tests of what processes share (files, locks, services).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/testsupport/TestEnv.h"

namespace plat::testsupport {

// Runs `work(index)` in `count` forked children that start together (they
// wait at a shared gate until all exist). Returns how many children failed:
// `work` answered false, or the child died.
inline int RunInChildren(int count, const std::function<bool(int)>& work) {
    int gate[2];
    if (::pipe(gate) != 0) return count;
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(gate[1]);
            char c;
            while (::read(gate[0], &c, 1) < 0) {
            }
            ::_exit(work(i) ? 0 : 1);
        }
        if (pid > 0) children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);  // opens the gate
    int failed = count - static_cast<int>(children.size());
    for (pid_t pid : children) {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    return failed;
}

// A program a test starts, its standard output and error in a file of mode
// 0600; killed at the latest when the test ends it.
struct ChildProgram {
    pid_t pid = -1;
    std::string log;
    void Kill() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    std::string Output() const { return TestEnv::ReadFile(log); }
};

// Starts `program` (a path) with `arguments`, its output appended to `log`.
inline ChildProgram StartProgram(const std::string& program, std::vector<std::string> arguments,
                                 const std::string& log) {
    ChildProgram p;
    p.log = log;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    p.pid = ::fork();
    if (p.pid == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return p;
}

}  // namespace plat::testsupport
