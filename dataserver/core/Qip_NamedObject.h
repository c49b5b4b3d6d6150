// Host names of the server's named objects shared with its clients: files
// of the user's private runtime folder, which no other user can reach or
// take first. Every name carries the user's prefix of the system layer, so
// two users (or two test runs with runtime folders of their own) never
// meet; objects are made owner-only. The process that holds an object holds a file lock in the
// user's runtime folder beside it: the kernel lets the lock go when the
// holder dies, so the next holder knows an object it finds is stale.
#pragma once

#include <optional>
#include <string>

#include "platform/folders/FileLock.h"

namespace qip_named {

// "<runtime folder>/<user prefix><name>": the path of the object's file;
// empty without a runtime folder.
std::string HostName(const std::string& name);

// The holder lock of `name`: taken by the one live holder of the object.
class HolderLock {
public:
    // False when another live process holds it, or the runtime folder
    // cannot be used; `busy` tells which.
    bool Take(const std::string& name, bool* busy = nullptr);
    void Drop() { lock_.Unlock(); }
    bool Held() const { return lock_.IsHeld(); }

private:
    plat::folders::FileLock lock_;
};

}  // namespace qip_named
