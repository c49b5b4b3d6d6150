// A file system that fills up, for the tests of writes: while a FullDisk
// lives, no file of the process grows beyond `bytes` (a write past it fails
// as on a full disk, with EFBIG instead of ENOSPC), whatever the test's
// privileges. Files already longer stay readable. The limit is the whole
// process's: a test keeps it only around the write it checks.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace plat::testsupport {

class FullDisk {
public:
    explicit FullDisk(uint64_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of killing us
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    // Whether the limit is in force.
    bool Active() const { return m_active; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_active = false;
};

}  // namespace plat::testsupport
