#pragma once
// Test helper: runs one piece of work in several child processes at once,
// for the tests of what processes share (files, locks, services).
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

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

}  // namespace plat::testsupport
