#pragma once
// What the link's tests share: a callback object that records what its
// callback thread is told.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "debugger/link/Qip_Link.h"

namespace qip_link_test {

class RecordingCallback : public Qip_Callback {
public:
    void QipCallback(int32_t userId, int32_t eventKind) override {
        std::lock_guard<std::mutex> hold(m_lock);
        m_events.emplace_back(userId, eventKind);
    }
    // How many events of `kind` (for `userId` when given) came.
    size_t Count(int32_t kind, std::optional<int32_t> userId = std::nullopt) {
        std::lock_guard<std::mutex> hold(m_lock);
        size_t count = 0;
        for (const auto& [u, k] : m_events)
            if (k == kind && (!userId || *userId == u)) ++count;
        return count;
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<int32_t, int32_t>> m_events;
};

}  // namespace qip_link_test
