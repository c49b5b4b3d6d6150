#pragma once
// What another local user could make first: an object under a name of this
// user's objects in the folder of every user's shared-memory objects
// (/dev/shm), where the names of the data server's objects were once to be
// foreseen (platform/testsupport/TakenNames.h).
#include <string>
#include <vector>

#include "platform/folders/SharedObjects.h"
#include "platform/testsupport/TakenNames.h"

namespace qip_squatter {

class Squatter : public plat::testsupport::TakenNames {
public:
    // Takes "/dev/shm/<this user's prefix><name>" for each of `names`.
    explicit Squatter(const std::vector<std::string>& names) : TakenNames(Paths(names)) {}

private:
    static std::vector<std::string> Paths(const std::vector<std::string>& names) {
        const std::string prefix = plat::folders::RuntimeObjectPrefix();
        std::vector<std::string> paths;
        for (const std::string& name : names) paths.push_back("/dev/shm/" + prefix + name);
        return paths;
    }
};

}  // namespace qip_squatter
