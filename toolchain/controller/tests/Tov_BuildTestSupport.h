#pragma once
// Helpers of the build object's tests: an owner that keeps what a build
// tells it, and an error reporter on the build's message file.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/core/tests/TovMessageFile.h"

namespace tov_build_test {

class CollectingOwner : public Tov_IBuildObserver {
public:
    CollectingOwner() { Tov_SetMessageFilePath(kMessageFile); }
    void OnOutputLine(const Tov_OutputLine& line) override { lines.push_back(line); }
    void OnBuildEnd(uint32_t message, uint32_t counts) override {
        ends.emplace_back(message, counts);
    }

    // How many lines carry message `number` (module 3 lines).
    size_t Count(int32_t number) const {
        return static_cast<size_t>(
            std::count_if(lines.begin(), lines.end(),
                          [&](const Tov_OutputLine& l) { return l.number == number; }));
    }
    bool Has(const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(), [&](const Tov_OutputLine& l) {
            return l.text.find(text) != std::string::npos;
        });
    }

    std::vector<Tov_OutputLine> lines;
    std::vector<std::pair<uint32_t, uint32_t>> ends;
};

inline std::unique_ptr<ERR_CError> Reporter() {
    Tov_SetMessageFilePath(kMessageFile);
    return Tov_CBuild::_NewErrorReporter();
}

}  // namespace tov_build_test
