#pragma once
// A C stream that is closed at the end of its owner's scope.

#include <cstdio>
#include <memory>

namespace jal_package {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace jal_package
