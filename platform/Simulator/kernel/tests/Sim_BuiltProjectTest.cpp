#include "platform/Simulator/kernel/tests/Sim_BuiltProject.h"

namespace sim_built_test {

using namespace sim_built;

// The load files hold the configuration module and every POU module of the
// download order, one after the other.
TEST_F(BuiltProjectTest, LoadFilesHoldTheResourceModules) {
    AddTimerProgram();
    std::string dump;
    ASSERT_TRUE(BuildAll(&dump)) << dump;
    PrepareLoadFiles(res1, "Resource1", 1);
    EXPECT_EQ(ReadAll(project_ + "/QUN00103"), ReadAll(res1 + "/Resource1_Conf.xws"));
    size_t pous = 0;
    for (const char* pou : {"AUX", "CLOCK", "COUNTER", "MAIN"})
        pous += ReadAll(res1 + "/Resource1_Pou_" + pou + ".xws").size();
    EXPECT_GT(pous, 0u);
    EXPECT_EQ(ReadAll(project_ + "/QUN00101").size(), pous);
}

}  // namespace sim_built_test
