#pragma once
// Another local user for the tests that play one against the owner: the
// test runs as the owner, a child it forks changes to the second user.
// scripts/run-unprivileged names that user (VELMORA_TEST_OTHER_UID) and
// lets its tests change to it and nothing else; run as root, the test takes
// the user nobody.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace plat::testsupport {

// The second user, or nullopt with `why` when this process has none to
// change to (an unprivileged run without VELMORA_TEST_OTHER_UID).
std::optional<uid_t> OtherTestUser(std::string& why);

// Makes the calling process (a forked child) that user, group and no
// supplementary groups, without any capability left; false when it could
// not.
bool BecomeUser(uid_t user);

// Whether `path` is a folder (not a link) of this user with mode 0700, which
// no other user can reach.
bool IsPrivateFolder(const std::string& path);

// Runs `work` in a child process as `user` and waits for it: true when the
// child became that user and its work held.
bool RunAsUser(uid_t user, const std::function<bool()>& work);

}  // namespace plat::testsupport
