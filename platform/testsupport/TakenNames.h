#pragma once
// What another local user could make first: something under each of a few
// paths of a folder every user shares (the shared-memory objects' folder,
// /dev/shm), where the names of this user's objects were once to be
// foreseen. What it makes is a folder, which no removal of an object takes
// away, the superuser's included. It is made by the tests' second user
// where there is one (platform/testsupport/OtherUser.h), by this user
// otherwise, and removed at the end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/testsupport/OtherUser.h"

namespace plat::testsupport {

class TakenNames {
public:
    explicit TakenNames(std::vector<std::string> paths) : paths_(std::move(paths)) {
        std::string why;
        other_ = OtherTestUser(why);
        EXPECT_TRUE(Run([this] {
            for (const std::string& path : paths_)
                if (::mkdir(path.c_str(), 0755) != 0) return false;
            return true;
        })) << paths_.front();
    }
    ~TakenNames() {
        Run([this] {
            for (const std::string& path : paths_) ::rmdir(path.c_str());
            return true;
        });
    }
    TakenNames(const TakenNames&) = delete;
    TakenNames& operator=(const TakenNames&) = delete;

private:
    template <class Work>
    bool Run(Work work) {
        return other_ ? RunAsUser(*other_, work) : work();
    }
    std::vector<std::string> paths_;
    std::optional<uid_t> other_;
};

}  // namespace plat::testsupport
