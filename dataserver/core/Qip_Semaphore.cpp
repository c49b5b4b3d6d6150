#include "dataserver/core/Qip_Semaphore.h"

#include <chrono>

Qip_CSemaphore::Qip_CSemaphore(std::string name, uint32_t initialCount, uint32_t maximumCount)
    : name_(std::move(name)), maximum_(maximumCount), count_(initialCount) {}

bool Qip_CSemaphore::Acquire(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> hold(lock_);
    const auto ready = [this] { return count_ > 0; };
    // A free semaphore is taken at once: only a wait reads the clock (the
    // server takes its locks several times for every request).
    if (!ready()) {
        if (timeoutMs == QIP_WAIT_FOREVER)
            available_.wait(hold, ready);
        else if (!available_.wait_for(hold, std::chrono::milliseconds(timeoutMs), ready))
            return false;
    }
    --count_;
    return true;
}

bool Qip_CSemaphore::Release() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (count_ >= maximum_) return false;
        ++count_;
    }
    available_.notify_one();
    return true;
}

uint32_t Qip_CSemaphore::Count() const {
    std::lock_guard<std::mutex> hold(lock_);
    return count_;
}
