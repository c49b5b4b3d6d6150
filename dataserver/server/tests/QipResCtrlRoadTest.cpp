// Resource control through a resource cache, against the simulator target
// running a resource built by the build library: the resource's information
// follows its start and stop.
#include <gtest/gtest.h>

#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/tests/QipCacheRoad.h"
#include "platform/Simulator/kernel/Sim_ImageCode.h"
#include "platform/Simulator/kernel/tests/Sim_BuiltProject.h"
#include "platform/Simulator/server/Sim_QueueServer.h"

namespace qip_resctrl_road_test {

using namespace sim_built;

class QipResCtrlRoadTest : public BuiltProjectTest {
protected:
    void SetUp() override {
        AddTimerProgram();
        std::string dump;
        ASSERT_TRUE(BuildAll(&dump)) << dump;
        PrepareLoadFiles(res1, "Resource1", 1);
        target.AddResource(1);
        ASSERT_EQ(target.LoadFiles(project_, 1), SIM_STATUS_OK);
        std::string error;
        ASSERT_TRUE(server.Start({1}, &error)) << error;
        ASSERT_NO_FATAL_FAILURE(side.Start());
    }
    void TearDown() override {
        side.Stop();
        server.Stop();
        target.Shutdown();
    }

    Sim_CTarget target{Sim_MakeImageCodeBuilder(project_), project_ + "/Simulator"};
    Sim_CQueueServer server{target};
    qip_cache_road::ServerSide side;
};

TEST_F(QipResCtrlRoadTest, StartAndStopShowInTheResourcesInformation) {
    Qip_ResCache* cache = nullptr;
    ASSERT_EQ(ResCacheGet(1, "CONFIG1", "Resource1", "HSD\\local", {}, &cache, nullptr, 0, project_, true),
              static_cast<int32_t>(QIP_CNX_CONNECTED));
    auto state = [&] {
        EXPECT_EQ(cache->GetInfo(2000), 0);
        return cache->TargetRecord().ucByte[2];
    };
    EXPECT_EQ(state(), SIM_STATE_LOADED);
    EXPECT_STREQ(cache->TargetRecord().szName, "Resource1");
    EXPECT_EQ(cache->TargetRecord().usNumber, 1);
    EXPECT_EQ(cache->Start(), 0);
    EXPECT_EQ(state(), SIM_STATE_RUNNING);
    EXPECT_EQ(cache->Stop(), 0);
    EXPECT_EQ(state(), SIM_STATE_STOPPED);
    EXPECT_EQ(cache->Save(), 0);
    // A target that went away: the information cannot be read, the record
    // is cleared and the cache closed.
    server.Stop();
    EXPECT_NE(cache->GetInfo(500), 0);
    EXPECT_EQ(cache->TargetRecord().usNumber, 0);
}

}  // namespace qip_resctrl_road_test
