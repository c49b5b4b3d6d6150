#pragma once
// What the tests of the binding and I/O device steps share: an observer
// that keeps the build's output lines and an error reporter for a build.
#include <vector>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/core/tests/TovMessageFile.h"

namespace binding_test_support {

class Observer : public Tov_IBuildObserver {
public:
    void OnOutputLine(const Tov_OutputLine& line) override { lines.push_back(line); }
    void OnBuildEnd(uint32_t, uint32_t) override {}
    std::vector<Tov_OutputLine> lines;
};

// A reporter of the build's message file, which the build owns and deletes.
inline ERR_CError* NewReporter() {
    auto* reporter = new ERR_CError();
    reporter->SetErrorFilePath(kMessageFile);
    return reporter;
}

}  // namespace binding_test_support
