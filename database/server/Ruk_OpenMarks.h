#pragma once
// The count of project databases open in all processes of the user. Each
// open project database is one lock file "<pid>-<n>.open" in the folder
// "open-projects" of the user's private runtime folder
// (plat::folders::RuntimeFolder), locked with flock() by its owner from
// before it appears there until the database closes. Counting probes the
// locks: a file that can be locked belongs to a process that ended without
// closing (crashed or killed) and is removed. The lock goes with the
// process, so nothing a process leaves behind is counted.
#include <cstdint>
#include <string>

struct Ruk_OpenMark {
    int fd = -1;
    std::string path;
    bool IsHeld() const { return fd >= 0; }
};

// Takes a mark for the database `databasePath` (written into the file for
// whoever looks). False when the runtime folder cannot be used.
bool Ruk_AcquireOpenMark(const std::string& databasePath, Ruk_OpenMark& mark);
void Ruk_ReleaseOpenMark(Ruk_OpenMark& mark);
// Marks held right now by any process of the user (-1 when the folder cannot
// be read).
int32_t Ruk_CountOpenMarks();
