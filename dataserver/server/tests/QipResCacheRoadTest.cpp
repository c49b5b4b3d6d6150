// The resource caches against the simulator target over the local queues:
// a link connects the cache's two connections (the asynchronous dialog start
// completed by the notification callback on the drain thread), reads the
// target's capabilities and buffer sizes; links share the cache; the last
// release closes it; a cache whose target went away does not reconnect
// without a wait.
#include <gtest/gtest.h>

#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/tests/QipCacheRoad.h"
#include "platform/Simulator/kernel/Sim_ImageCode.h"
#include "platform/Simulator/server/Sim_QueueServer.h"
#include "platform/testsupport/TestEnv.h"

namespace qip_rescache_road_test {

class QipResCacheRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        target.AddResource(1);
        ASSERT_NO_FATAL_FAILURE(road.Start());
    }
    void TearDown() override { road.Stop(); }
    int32_t Link(Qip_ResCache** cache) {
        return ResCacheGet(1, "CONFIG1", "RESOURCE1", "HSD\\local", {}, cache, nullptr, 0, env.Path("P1"), true);
    }

    plat::testsupport::TestEnv env;
    qip_cache_road::TargetRoad<> road{env.Path("P1")};
    Sim_CTarget& target = road.target;
    Sim_CQueueServer& server = road.server;
};

TEST_F(QipResCacheRoadTest, ALinkConnectsBothConnectionsAndReadsTheTargetsCapabilities) {
    Qip_ResCache* cache = nullptr;
    EXPECT_EQ(Link(&cache), static_cast<int32_t>(QIP_CNX_CONNECTED));
    ASSERT_NE(cache, nullptr);
    EXPECT_NE(cache->SidConnection(), nullptr);
    EXPECT_NE(cache->NtfConnection(), nullptr);
    EXPECT_EQ(cache->HandleBase(), 1u << 15);
    EXPECT_EQ(cache->ApplicationName(), "P1");
    EXPECT_GT(cache->TargetSendSize(), 0u);
    EXPECT_GT(cache->TargetReceiveSize(), 0u);
    // The simulator debugs and has LINT and LREAL.
    EXPECT_NE(cache->Capabilities().ulValue[0] & 0x30u, 0u);

    // A second link shares the cache; the last release closes it.
    Qip_ResCache* second = nullptr;
    EXPECT_EQ(Link(&second), static_cast<int32_t>(QIP_CNX_CONNECTED));
    EXPECT_EQ(second, cache);
    EXPECT_EQ(cache->LinkCount(), 2u);
    EXPECT_EQ(ResCacheRelease(1), 0);
    EXPECT_EQ(ResCacheFind(1), cache);
    EXPECT_EQ(ResCacheRelease(1), 0);
    EXPECT_EQ(ResCacheFind(1), nullptr);
    EXPECT_EQ(ResCacheRelease(1), -1);
}

TEST_F(QipResCacheRoadTest, ADisconnectedCacheReconnectsOnlyWhenGivenAWait) {
    Qip_ResCache* cache = nullptr;
    ASSERT_EQ(Link(&cache), static_cast<int32_t>(QIP_CNX_CONNECTED));
    EXPECT_EQ(cache->Connect(0), 0);
    cache->Close();
    EXPECT_EQ(cache->State(), QIP_CNX_DISCONNECTED);
    EXPECT_EQ(cache->Connect(0), QIP_ERR_NOT_CONNECTED);
    EXPECT_EQ(cache->SidConnection(), nullptr);
    EXPECT_EQ(cache->Connect(3000), 0);
    EXPECT_EQ(cache->State(), QIP_CNX_CONNECTED);
    EXPECT_NE(cache->SidConnection(), nullptr);
    // A target that is gone: the attempt fails and leaves the cache
    // disconnected.
    server.Stop();
    cache->Close();
    EXPECT_LT(cache->Connect(500), 0);
    EXPECT_EQ(cache->State(), QIP_CNX_DISCONNECTED);
}

}  // namespace qip_rescache_road_test
