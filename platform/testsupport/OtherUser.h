#pragma once
// Another local user for the tests that play one against the owner: the
// test runs as the owner, a child it forks changes to the second user.
// scripts/run-unprivileged names that user (VELMORA_TEST_OTHER_UID) and
// lets its tests change to it and nothing else; run as root, the test takes
// the user nobody.
#include <sys/types.h>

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

}  // namespace plat::testsupport
