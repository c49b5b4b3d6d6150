// The second user of the tests and the change to it.
#include "platform/testsupport/OtherUser.h"

#include <grp.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace plat::testsupport {

namespace {
constexpr uid_t kNobody = 65534;
}

std::optional<uid_t> OtherTestUser(std::string& why) {
    const char* text = std::getenv("VELMORA_TEST_OTHER_UID");
    const uid_t me = ::geteuid();
    // An unset or empty variable leaves root with 65534 and anyone else with their own id, which
    // the check below turns into nullopt. Text without a leading number parses as 0 and is refused
    // there too.
    const uid_t other = text && *text ? static_cast<uid_t>(std::strtoul(text, nullptr, 10))
                        : me == 0     ? kNobody
                                      : me;
    if (other == me || other == 0) {
        why = "no second user (VELMORA_TEST_OTHER_UID, set by scripts/run-unprivileged)";
        return std::nullopt;
    }
    return other;
}

bool BecomeUser(uid_t user) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[2] = {};
    // Groups go first: once setresuid has left root, the right to change them is gone.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(user, user, user) == 0 &&
           ::setresuid(user, user, user) == 0 &&
           ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) == 0 &&
           ::syscall(SYS_capset, &header, none) == 0 && ::getuid() == user;
}

bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 0777) == 0700;
}

bool RunAsUser(uid_t user, const std::function<bool()>& work) {
    const pid_t pid = ::fork();
    // Only the exit status comes back; what the work changes in memory stays in the child. _exit
    // skips the exit handlers inherited from the parent.
    if (pid == 0) ::_exit(BecomeUser(user) && work() ? 0 : 1);
    int status = 0;
    // A failed fork gives -1, which waitpid would take to mean any child.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace plat::testsupport
