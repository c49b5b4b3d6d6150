#pragma once
// What another local user could make first: an object under a name of this
// user's objects in the folder of every user's shared-memory objects
// (/dev/shm), where the names of the data server's objects were once to be
// foreseen. The object is a folder, which no removal of an object takes
// away, the superuser's included. It is made by the tests' second user
// where there is one (platform/testsupport/OtherUser.h), by this user
// otherwise, and removed at the end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/folders/SharedObjects.h"
#include "platform/testsupport/OtherUser.h"

namespace qip_squatter {

class Squatter {
public:
    // Takes "/dev/shm/<this user's prefix><name>" for each of `names`.
    explicit Squatter(const std::vector<std::string>& names) {
        const std::string prefix = plat::folders::RuntimeObjectPrefix();
        for (const std::string& name : names) paths_.push_back("/dev/shm/" + prefix + name);
        std::string why;
        other_ = plat::testsupport::OtherTestUser(why);
        EXPECT_TRUE(Run([this] {
            for (const std::string& path : paths_)
                if (::mkdir(path.c_str(), 0755) != 0) return false;
            return true;
        })) << paths_.front();
    }
    ~Squatter() {
        Run([this] {
            for (const std::string& path : paths_) ::rmdir(path.c_str());
            return true;
        });
    }
    Squatter(const Squatter&) = delete;
    Squatter& operator=(const Squatter&) = delete;

private:
    template <class Work>
    bool Run(Work work) {
        return other_ ? plat::testsupport::RunAsUser(*other_, work) : work();
    }
    std::vector<std::string> paths_;
    std::optional<uid_t> other_;
};

}  // namespace qip_squatter
