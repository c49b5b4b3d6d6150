#include "simulator/kernel/Sim_TargetSymbols.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"

namespace sim_built_test {

using namespace sim_built;

// The load files hold the configuration module and every POU module of the
// download order, one after the other.
TEST_F(BuiltProjectTest, LoadFilesHoldTheResourceModules) {
    ASSERT_NO_FATAL_FAILURE(BuildTimerProgram());
    PrepareLoadFiles(res1, "Resource1", 1);
    EXPECT_EQ(ReadAll(project_ + "/QUN00103"), ReadAll(res1 + "/Resource1_Conf.xws"));
    size_t pous = 0;
    for (const char* pou : {"AUX", "CLOCK", "COUNTER", "MAIN"})
        pous += ReadAll(res1 + "/Resource1_Pou_" + pou + ".xws").size();
    EXPECT_GT(pous, 0u);
    EXPECT_EQ(ReadAll(project_ + "/QUN00101").size(), pous);

    // The variables' sizes from the target symbols file: a DINT, an
    // on-delay timer's instance, the resource name.
    const std::string symbols = Sim_FindTargetSymbols(project_, "RESOURCE1");
    ASSERT_FALSE(symbols.empty());
    const auto bytes = ReadAll(symbols);
    const Sim_TargetSymbols all = Sim_ReadTargetSymbols(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(all.variables.count(4));
    EXPECT_EQ(all.variables.at(4).size, 258u);
    uint32_t dints = 0, timers = 0;
    for (const auto& [va, v] : all.variables) {
        dints += v.size == 4;
        timers += v.size == 16;
    }
    EXPECT_GE(dints, 3u);
    EXPECT_EQ(timers, 1u);
    ASSERT_TRUE(all.types.count("TON"));
    const auto& ton = all.types.at("TON").fields;
    ASSERT_EQ(ton.size(), 4u);
    EXPECT_EQ(ton[3], (std::pair<std::string, uint32_t>{"ET", 12}));
    bool timer = false;
    for (const auto& [va, v] : all.variables) timer |= v.name == "T1" && v.typeName == "TON";
    EXPECT_TRUE(timer);
    EXPECT_TRUE(Sim_FindTargetSymbols(project_, "NOSUCH").empty());

    // The call of the standard block carries the block's number (TON is 9),
    // 32-bit items most significant byte first.
    const std::vector<char> clock = ReadAll(res1 + "/Resource1_Pou_CLOCK.xws");
    const std::string call("\0\0\x01\x46\0\0\0\x09", 8);
    EXPECT_NE(std::string(clock.begin(), clock.end()).find(call), std::string::npos);
}

}  // namespace sim_built_test
