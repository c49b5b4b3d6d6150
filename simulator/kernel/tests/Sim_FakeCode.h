#pragma once
// A small resource code of the kernel's tests: each cycle adds 1 to a DINT,
// passing two stepping points of POU 1 (offsets 10 and 20), the second
// inside a call; a divisor set to 1 in its first byte and 0 in its last
// makes the cycle post a division by zero and set the error mode.
#include "simulator/kernel/Sim_Resource.h"

#include <cstring>

namespace sim_fake {

constexpr uint32_t kCounter = 0x400, kDivisor = 0x404, kStepping = 0x410;

class CountingCode : public Sim_IResourceCode {
public:
    explicit CountingCode(uint32_t checkSum = 0x1234, uint8_t start = 100) : m_checkSum(checkSum), m_start(start) {}
    std::string Name() const override { return "RES1"; }
    uint32_t CheckSum() const override { return m_checkSum; }
    uint32_t CycleTimeMs() const override { return 5; }
    bool BigEndian() const override { return true; }
    size_t MemorySize() const override { return 0x500; }
    bool Offset(uint32_t va, size_t size, size_t& offset) const override {
        if (va + size > MemorySize()) return false;
        offset = va;
        return true;
    }
    void Initialise(std::vector<uint8_t>& memory) override { memory[kCounter + 3] = m_start; }
    void RunCycle(std::vector<uint8_t>& m, Sim_ICycleHooks& hooks) override {
        if (hooks.OnStep({{1, 10, 0, 0, 0, 0}}) == Sim_EStepAction::AbortCycle) return;
        uint32_t v = uint32_t{m[kCounter]} << 24 | uint32_t{m[kCounter + 1]} << 16 |
                     uint32_t{m[kCounter + 2]} << 8 | m[kCounter + 3];
        ++v;
        for (int i = 0; i < 4; ++i) m[kCounter + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
        if (m[kDivisor + 3] == 0 && m[kDivisor] == 1) {
            hooks.OnWarning({0x102, 0, 0, 1, 0, 1, 0, "MAIN"});
            m[292] = 2;  // the error mode
            return;
        }
        hooks.OnStep({{1, 10, 0, 0, 0, 0}, {2, 20, 0x300, 0, 0, 1}});
    }
    uint32_t SteppingInfoVa() const override { return kStepping; }
    uint32_t VariableSize(uint32_t va) const override { return va == kCounter ? 4 : 0; }
    // The counter is retained.
    std::vector<std::pair<uint32_t, uint32_t>> RetainedBlocks() const override { return {{kCounter, 4}}; }
    uint32_t RetainCheckSum() const override { return 7; }

private:
    uint32_t m_checkSum;
    uint8_t m_start;
};


}  // namespace sim_fake
