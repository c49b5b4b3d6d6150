#pragma once
// One cycle of a resource standing in cycle-to-cycle mode, as a watch list
// asks for it: "__SYSVA_CCEXEC" set, then the end of the cycle waited for.
#include <chrono>

#include "simulator/kernel/Sim_Target.h"

namespace sim_cycle {

// False when the resource is unknown, the write is refused or no cycle
// ends within five seconds.
inline bool RunOneCycle(Sim_CTarget& target, uint16_t number) {
    Sim_CResource* resource = target.Resource(number);
    if (!resource) return false;
    const uint64_t before = resource->CycleCount();
    if (target.WriteVariables(number, {{{sim_sysva::CCEXEC, 1, 1}, {1}}}) != SIM_STATUS_OK) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (resource->CycleCount() == before && std::chrono::steady_clock::now() < deadline)
        resource->WaitCycles(1, std::chrono::milliseconds(20));
    return resource->CycleCount() > before;
}

}  // namespace sim_cycle
