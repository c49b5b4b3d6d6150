// The resource caches against the simulator target over the local queues:
// a link connects the cache's two connections (the asynchronous dialog start
// completed by the notification callback on the drain thread), reads the
// target's capabilities and buffer sizes; links share the cache; the last
// release closes it; a closed cache does not reconnect without a wait; a
// cache whose target went away links again by itself once it is back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/tests/QipCacheRoad.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/server/Sim_QueueServer.h"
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

// The refresh's steps, every 20 ms: a cache closed as a read that timed
// out closes it (a target halted at a breakpoint answers no read) starts no
// dialog by itself, which would take the halt away; a cache whose target
// went away (the simulator ended its dialogs) stays disconnected while it
// is away and links both connections again within a second once it is
// back.
TEST_F(QipResCacheRoadTest, ACacheLinksAgainByItselfOnlyOnceItsTargetWentAwayAndCameBack) {
    using namespace std::chrono;
    Qip_ResCache* cache = nullptr;
    ASSERT_EQ(Link(&cache), static_cast<int32_t>(QIP_CNX_CONNECTED));
    // Steps as the refresh makes them until both connections are up, for
    // at most `span`; whether they are.
    const auto stepUntilConnected = [&](milliseconds span) {
        const auto end = steady_clock::now() + span;
        while (steady_clock::now() < end) {
            cache->RefreshStep(Qip_NowMs());
            if (cache->State() == QIP_CNX_CONNECTED && cache->SidConnection()) return true;
            std::this_thread::sleep_for(milliseconds(20));
        }
        return false;
    };
    cache->Close();
    EXPECT_FALSE(stepUntilConnected(milliseconds(1500)));
    EXPECT_EQ(cache->State(), QIP_CNX_DISCONNECTED);
    EXPECT_EQ(cache->NtfConnection(), nullptr);
    ASSERT_EQ(cache->Connect(3000), 0);

    server.Stop();
    EXPECT_FALSE(stepUntilConnected(milliseconds(1500)));
    std::string error;
    ASSERT_TRUE(server.Start({1}, &error)) << error;
    const auto back = steady_clock::now();
    EXPECT_TRUE(stepUntilConnected(milliseconds(3000)));
    EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - back).count(), 1000);
    EXPECT_FALSE(cache->TargetGone());
}

// Records seen without an entry leave the read list in one pass: whatever
// is dropped, in whatever order the drops come, the rest keep their order
// and each list entry still points at its own record's name and value,
// which knows its new position.
TEST(QipReadRecordsTest, DroppingRecordsLeavesExactlyTheRestInOrder) {
    constexpr int kCount = 40;
    const struct {
        const char* what;
        std::vector<std::function<bool(int)>> rounds;  // dropped in turn
    } cases[] = {
        {"none", {[](int) { return false; }}},
        {"all", {[](int) { return true; }}},
        {"the first", {[](int n) { return n == 0; }}},
        {"the last", {[](int n) { return n == kCount - 1; }}},
        {"every other", {[](int n) { return n % 2 == 1; }}},
        {"a run in the middle", {[](int n) { return n >= 10 && n < 30; }}},
        {"from the back, then the front", {[](int n) { return n >= 25; }, [](int n) { return n < 5; }}},
        {"scattered, in three rounds",
         {[](int n) { return n % 7 == 3; }, [](int n) { return n % 5 == 0; }, [](int n) { return n % 3 == 1; }}},
    };
    for (const auto& c : cases) {
        std::vector<strTgxSymInfo> list;
        std::vector<std::unique_ptr<Qip_SReadRecord>> owned;
        for (int n = 0; n < kCount; ++n) {
            auto record = std::make_unique<Qip_SReadRecord>();
            record->name = "V" + std::to_string(n);
            record->value.assign(4, static_cast<uint8_t>(n));
            record->listPlace = static_cast<size_t>(n);
            strTgxSymInfo entry{};
            entry.ulVA = static_cast<uint32_t>(0x100 + n);
            entry.pszName = record->name.c_str();
            entry.pValue = record->value.data();
            list.push_back(entry);
            owned.push_back(std::move(record));
        }
        std::vector<int> expected(kCount);
        for (int n = 0; n < kCount; ++n) expected[static_cast<size_t>(n)] = n;
        for (const auto& dropped : c.rounds) {
            const size_t before = expected.size();
            std::erase_if(expected, dropped);
            const size_t gone = Qip_DropReadRecords(list, owned, [&](const strTgxSymInfo& listed, Qip_SReadRecord&) {
                return dropped(static_cast<int>(listed.ulVA) - 0x100);
            });
            EXPECT_EQ(gone, before - expected.size()) << c.what;
        }
        ASSERT_EQ(list.size(), expected.size()) << c.what;
        ASSERT_EQ(owned.size(), expected.size()) << c.what;
        for (size_t i = 0; i < expected.size(); ++i) {
            const int n = expected[i];
            EXPECT_EQ(list[i].ulVA, static_cast<uint32_t>(0x100 + n)) << c.what << " " << i;
            EXPECT_EQ(owned[i]->name, "V" + std::to_string(n)) << c.what << " " << i;
            EXPECT_EQ(list[i].pszName, owned[i]->name.c_str()) << c.what << " " << i;
            EXPECT_EQ(list[i].pValue, owned[i]->value.data()) << c.what << " " << i;
            EXPECT_EQ(owned[i]->value[0], static_cast<uint8_t>(n)) << c.what << " " << i;
            EXPECT_EQ(owned[i]->listPlace, i) << c.what << " " << i;
        }
    }
}

}  // namespace qip_rescache_road_test
