/*
 * Maps an object's name to its host path and guards it with a lock on a separate ".holder" file.
 */
#include "dataserver/core/Qip_NamedObject.h"

#include "dataserver/pipe/Qip_NamedObjects.h"
#include "platform/VmoSys/VmoSysHost.h"
#include "platform/paths/Paths.h"

namespace qip_named {

std::string HostName(const std::string& name) { return ObjectPath(name); }

bool HolderLock::Take(const std::string& name, bool* busy) {
    if (busy) *busy = false;
    const std::optional<std::string> folder = vmosys::RuntimeFolder();
    // `busy` stays false here, which tells this failure from a live holder.
    if (!folder) return false;
    return lock_.TryLock(plat::paths::Join(*folder, vmosys::ObjectPrefix() + name + ".holder"), busy);
}

}  // namespace qip_named
