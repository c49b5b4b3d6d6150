#pragma once
// The user's private runtime folder, where the programs of one user keep
// what only that user may reach: the session service's socket, the system
// layer's queues and secrets, the marks of open projects. Every program
// finds it here, so that all of one user's programs find the same folder.
#include <optional>
#include <string>

namespace plat::folders {

// "$XDG_RUNTIME_DIR/velmora", or "/tmp/velmora-<uid>" without a runtime
// folder of the session, made when missing. It is used only as a folder
// (not a link) of this user with mode 0700 (a folder of the user's with
// other rights is set to it). When that name is taken (a folder of another
// user, a link, a file), the runtime folder is a private folder beside it
// named "<name>.XXXXXX": the first by name of those already there, or one
// made with mkdtemp, so that every program of the user takes the same (the
// programs that look at once take turns through a lock file of the user's
// configuration folder); the
// first call of a process that finds it so says where on standard error.
// nullopt when there is none to be had.
std::optional<std::string> RuntimeFolder();

}  // namespace plat::folders
