// Test helper: collects the server's trace and console lines for the life of
// the object, with the trace mask it is given (restored afterwards).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "dataserver/core/Qip_Trace.h"

namespace qip_testing {

class CapturedOutput {
public:
    explicit CapturedOutput(uint32_t mask = 0) : savedMask_(GetTraceMask()) {
        SetTraceMask(mask);
        qip_trace::SetSink([this](std::string_view line) {
            std::lock_guard<std::mutex> hold(lock_);
            lines_.emplace_back(line);
        });
    }
    ~CapturedOutput() {
        qip_trace::SetSink({});
        SetTraceMask(savedMask_);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::vector<std::string> Lines() const {
        std::lock_guard<std::mutex> hold(lock_);
        return lines_;
    }
    // How many lines contain `text`.
    int Count(const std::string& text) const {
        int n = 0;
        for (const std::string& line : Lines())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
    void Clear() {
        std::lock_guard<std::mutex> hold(lock_);
        lines_.clear();
    }

private:
    uint32_t savedMask_;
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

}  // namespace qip_testing
