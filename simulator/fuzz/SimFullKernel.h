// A kernel for the fuzz targets of the simulator's server: it answers every
// request with full outputs whose sizes come from the arguments it was
// given, so the encoders' bounds are driven too.
#pragma once

#include <cstdint>
#include <vector>

#include "simulator/server/Sim_Kernel.h"

namespace sim_fuzz {

// Plays the kernel's part behind the request encoders: an override takes a number out of its
// arguments, sizes its output by it and reports success, and DownloadPacket alone can fail. The
// class declares no fields, so what it answers does not depend on earlier requests, and one static
// object serves a whole run of fuzz inputs. The sizes are kept finite by remainders or by the
// 16-bit width of the arguments.
class FullKernel : public Sim_IKernel {
public:
    Sim_Status KernelState(uint16_t, uint8_t& state) override {
        state = 3;
        return SIM_STATUS_OK;
    }
    Sim_Status ResourceInfo(uint16_t, uint16_t resource, Sim_ResourceInfo& info) override {
        // Lengths run from 0 to 399; resource 1000, for example, gets a name of 200 characters.
        info.name.assign(resource % 400, 'r');
        return SIM_STATUS_OK;
    }
    Sim_Status BreakpointList(uint16_t, uint16_t start, uint16_t, uint16_t,
                              Sim_BreakpointList& list) override {
        list.entries.resize(start);
        return SIM_STATUS_OK;
    }
    Sim_Status CallStack(uint16_t, uint16_t start, uint16_t, Sim_CallStack& stack) override {
        stack.entries.resize(start);
        return SIM_STATUS_OK;
    }
    Sim_Status LockedList(uint16_t, uint16_t start, uint16_t, Sim_LockedList& list) override {
        list.addresses.resize(start);
        return SIM_STATUS_OK;
    }
    Sim_Status CmgResourceList(uint16_t, bool, std::vector<uint16_t>& list) override {
        // A fixed size above 65535, so the number of entries cannot be held in 16 bits.
        list.resize(70000);
        return SIM_STATUS_OK;
    }
    Sim_Status ServerCommand(uint16_t, uint32_t command, const std::array<uint32_t, 4>&,
                             Sim_ServerAnswer& answer) override {
        answer.data.resize(command % 70000);
        return SIM_STATUS_OK;
    }
    Sim_Status Warnings(uint16_t, uint16_t maximum, Sim_WarningLog& log) override {
        log.entries.resize(maximum % 3000);
        // The text lengths go from 0 to 299 and start again, so entry 299 has 299 characters and
        // entry 300 has none.
        for (size_t i = 0; i < log.entries.size(); ++i) log.entries[i].text.assign(i % 300, 'w');
        return SIM_STATUS_OK;
    }
    Sim_Status CmgSystemInfo(uint16_t, Sim_SystemInfo& info) override {
        info.text1.assign(40, 'a');
        return SIM_STATUS_OK;
    }
    Sim_Status DownloadPacket(uint16_t, const Sim_Packet& packet) override {
        return packet.data.empty() ? SIM_STATUS_FAILED : SIM_STATUS_OK;
    }
    Sim_Status ReadVariables(uint16_t, const std::vector<Sim_VarRef>& vars,
                             std::vector<std::vector<uint8_t>>& values) override {
        for (const Sim_VarRef& v : vars) {
            std::vector<uint8_t> bytes;
            // The remainder bounds the memory one reference can ask for: a count of 65 gives one
            // element and 64 gives an empty value.
            const uint32_t count = v.count % 64;
            for (uint32_t e = 0; e < count; ++e) {
                if (v.type == SIM_TYPE_STRING)
                    bytes.insert(bytes.end(), {4, 2, 'o', 'k', 0});
                else
                    bytes.insert(bytes.end(), Sim_ElementSize(v.type), 0x5A);
            }
            // An empty value is appended too, so values stay in step with the requested variables.
            values.push_back(std::move(bytes));
        }
        return SIM_STATUS_OK;
    }
    Sim_Status WriteVariables(uint16_t, const std::vector<Sim_VarValue>&) override {
        return SIM_STATUS_OK;
    }
};

}  // namespace sim_fuzz
