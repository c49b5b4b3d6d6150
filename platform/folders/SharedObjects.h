#pragma once
// Names of the shared-memory objects that the programs of one private
// runtime folder share, and their removal. Kept apart from the other folder
// services so that the pipe layer's fuzz target can build it alone.
#include <string>

namespace plat::folders {

// The mark of the run whose programs name their objects with it: the
// environment's VELMORA_OBJECT_RUN (letters and digits, at most 32) and a
// dash, or empty. A test run sets it so that what its programs leave behind
// is told from what others' runs and the user's sessions hold.
std::string ObjectRunMark();

// The name prefix of the shared-memory objects of the programs that share
// the private runtime folder `runtimeFolder`: "velmora-<uid>-<run mark><tag>-",
// where the tag is the FNV-1a hash of the folder's path in eight hexadecimal
// digits.
std::string SharedObjectPrefix(const std::string& runtimeFolder);

// The same for the user's runtime folder (RuntimeFolder; "" without one):
// what every program of the user names its objects with.
std::string RuntimeObjectPrefix();

// Removes every shared-memory object whose name starts with `prefix`; gives
// how many were removed.
int RemoveSharedObjects(const std::string& prefix);

// The path of this user's memory file called `name` (a single name part):
// "<runtime folder>/<name>", where only this user reaches it; empty without
// a runtime folder (RuntimeFolder).
std::string RuntimeObjectPath(const std::string& name);
// Removes that file; false when there was none to remove.
bool RemoveRuntimeObject(const std::string& name);

}  // namespace plat::folders
