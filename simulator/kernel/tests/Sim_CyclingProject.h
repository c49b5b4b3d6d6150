#pragma once
// A built project whose Resource2 (number 2) runs in the simulator cycle to
// cycle: a cycle runs each time the test asks for one, and the variables
// are read and written as a watch list does, through the target's requests.
#include <chrono>
#include <thread>

#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_Target.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"

namespace sim_built {

// The type codes of the variable requests.
constexpr uint8_t kBoolCode = 1, kDintCode = 3, kTimeCode = 4;

class CyclingProjectTest : public BuiltProjectTest {
protected:
    void Load() {
        std::string dump;
        ASSERT_TRUE(BuildAll(&dump)) << dump;
        PrepareLoadFiles(res2, "Resource2", 2);
        ReadSymbols("Resource2");
        target.AddResource(2);
        ASSERT_EQ(target.LoadFiles(project_, 2), SIM_STATUS_OK);
        // Cycle to cycle: a cycle runs each time one is asked for.
        ASSERT_EQ(target.Control(2, Sim_EControl::Stop, 0), SIM_STATUS_OK);
    }

    int32_t Read(const std::string& name, uint8_t type = kDintCode, uint32_t offset = 0) {
        std::vector<std::vector<uint8_t>> values;
        EXPECT_EQ(target.ReadVariables(2, {{Va(name) + offset, type, 1}}, values), SIM_STATUS_OK);
        int32_t v = 0;
        if (values.size() == 1 && !values[0].empty() && values[0].size() <= 4)
            std::memcpy(&v, values[0].data(), values[0].size());
        return v;
    }
    void Write(uint32_t va, uint8_t type, int32_t v) {
        std::vector<uint8_t> bytes(type == kBoolCode ? 1 : 4);
        std::memcpy(bytes.data(), &v, bytes.size());
        ASSERT_EQ(target.WriteVariables(2, {{{va, type, 1}, bytes}}), SIM_STATUS_OK);
    }
    // Runs one cycle and waits for its end.
    void Cycle() {
        const int32_t count = ReadSys(sim_sysva::SCANCNT);
        Write(sim_sysva::CCEXEC, kBoolCode, 1);
        for (int i = 0; i < 500 && ReadSys(sim_sysva::SCANCNT) == count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_NE(ReadSys(sim_sysva::SCANCNT), count) << "no cycle ran";
    }
    int32_t ReadSys(uint32_t va) {
        std::vector<std::vector<uint8_t>> values;
        EXPECT_EQ(target.ReadVariables(2, {{va, kDintCode, 1}}, values), SIM_STATUS_OK);
        int32_t v = 0;
        if (values.size() == 1 && values[0].size() == 4) std::memcpy(&v, values[0].data(), 4);
        return v;
    }

    Sim_CTarget target{Sim_MakeImageCodeBuilder(project_), project_ + "/Simulator"};
};

}  // namespace sim_built
