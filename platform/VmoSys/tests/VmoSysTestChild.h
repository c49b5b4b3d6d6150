// Test helper of the system layer tests: one piece of work in a forked child.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace vmosys_test {

// Starts `work` in a child; its exit status says whether it held.
inline pid_t Spawn(const std::function<bool()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(work() ? 0 : 1);
    return pid;
}

// Waits for the child: true when its work held.
inline bool Joined(pid_t pid) {
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// A one-byte signal between parent and child.
struct Gate {
    int fds[2] = {-1, -1};
    Gate() {
        if (::pipe(fds) != 0) fds[0] = fds[1] = -1;
    }
    ~Gate() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void Open() const {
        const char c = 1;
        (void)!::write(fds[1], &c, 1);
    }
    bool Wait() const {
        char c = 0;
        return ::read(fds[0], &c, 1) == 1;
    }
};

}  // namespace vmosys_test
