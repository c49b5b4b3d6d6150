#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/tests/QipTestOutput.h"
#include "platform/testsupport/TestEnv.h"

namespace qip_tgxaccess_test {

using qip_testing::CapturedOutput;
using namespace std::chrono_literals;

// Short lock waits for the life of the object.
struct ShortWaits {
    ShortWaits(uint32_t accessStepMs, uint32_t connectMs) { qip_tgxaccess::SetWaits(accessStepMs, connectMs); }
    ~ShortWaits() { qip_tgxaccess::SetWaits(60000, 60000); }
};

TEST(QipTgxAccess, NotificationIdentifiersCycleThroughTheirRanges) {
    struct Case {
        uint16_t first, last;
    };
    for (const Case c : {Case{31, 255}, Case{287, 511}}) {
        Qip_CNotifIdCounter ids(c.first, c.last);
        EXPECT_EQ(ids.Next(), c.first);
        for (int i = 2; i < 225; ++i) ids.Next();
        EXPECT_EQ(ids.Next(), c.last);   // the 225th
        EXPECT_EQ(ids.Next(), c.first);  // the 226th
    }
    // The process-wide ranges stay apart whatever was asked before.
    for (int i = 0; i < 600; ++i) {
        const uint16_t classic = TgxNextNotifId(0);
        const uint16_t gen3 = TgxNextNotifId(1);
        ASSERT_TRUE(classic >= 31 && classic <= 255) << classic;
        ASSERT_TRUE(gen3 >= 287 && gen3 <= 511) << gen3;
    }
}

TEST(QipTgxAccess, WaiterWarnsPerStepAndGetsTheLockAfterRelease) {
    ShortWaits waits(50, 50);
    CapturedOutput out(0xFF);
    ASSERT_EQ(TgxLockAccess(__LINE__, "first"), 0);
    std::atomic<bool> got{false};
    std::thread second([&] {
        TgxLockAccess(__LINE__, "second");
        got = true;
        TgxUnlockAccess();
    });
    std::this_thread::sleep_for(130ms);
    EXPECT_FALSE(got);
    EXPECT_EQ(TgxUnlockAccess(), 0);
    second.join();
    EXPECT_TRUE(got);
    EXPECT_GE(out.Count(">LOW"), 2);
    EXPECT_EQ(out.Count("Warning: TGX lock access timeout\n"), out.Lines().size());
    EXPECT_STREQ(qip_tgxaccess::LastHolder().source, "second");
}

TEST(QipTgxAccess, BoundedAcquireGivesUpAndUnlockWithoutLockFails) {
    ShortWaits waits(60000, 60000);
    CapturedOutput out(0);
    ASSERT_EQ(TgxLockAccessFor(100, __LINE__, "holder"), 0);
    std::thread other([] {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(TgxLockAccessFor(80, __LINE__, "other"), QIP_TGX_LOCK_TIMEOUT);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    });
    other.join();
    EXPECT_EQ(TgxUnlockAccess(), 0);
    // A second release would let two threads into the layer: refused.
    EXPECT_EQ(TgxUnlockAccess(), QIP_TGX_UNLOCK_FAILED);
    EXPECT_EQ(TgxLockAccessFor(0, __LINE__, "again"), 0);
    EXPECT_EQ(TgxLockAccessFor(0, __LINE__, "twice"), QIP_TGX_LOCK_TIMEOUT);
    EXPECT_EQ(TgxUnlockAccess(), 0);
}

TEST(QipTgxAccess, HoldGivesTheLockBackBetweenPackets) {
    CapturedOutput out(0);
    Qip_CTgxAccessHold hold(1000, __LINE__, "transfer");
    ASSERT_TRUE(hold.Held());
    hold.Release();  // waiting for the client: others may use the layer
    std::thread other([] {
        Qip_CTgxAccessHold mine(1000, __LINE__, "refresh");
        EXPECT_TRUE(mine.Held());
    });
    other.join();
    EXPECT_EQ(hold.Retake(1000), 0);
    {
        Qip_CTgxAccessHold blocked(20, __LINE__, "blocked");
        EXPECT_FALSE(blocked.Held());
        EXPECT_EQ(blocked.Result(), QIP_TGX_LOCK_TIMEOUT);
    }  // a hold that never got the lock gives nothing back
    EXPECT_EQ(qip_tgxaccess::ExchangeLock().Count(), 0u);
}

TEST(QipTgxAccess, ConnectLockTimesOutWithoutRetrying) {
    ShortWaits waits(60000, 60);
    CapturedOutput out(0xFF);
    ASSERT_EQ(TgxLockConnect(), 0);
    std::thread other([] { EXPECT_EQ(TgxLockConnect(), QIP_TGX_LOCK_TIMEOUT); });
    other.join();
    EXPECT_EQ(out.Count("ERROR: TGX lock connect access timeout\n"), 1);
    EXPECT_EQ(TgxUnlockConnect(), 0);
}

TEST(QipTgxAccess, StartsAndEndsTheExchangeLayer) {
    plat::testsupport::TestEnv env;
    CapturedOutput out(0);
    ASSERT_EQ(TgxAccessInit(nullptr, 4065, nullptr), 0);
    EXPECT_NE(TgxAccessContext()->drvBase, nullptr);
    EXPECT_EQ(TgxAccessExit(), 0);
    // Both locks are free again.
    EXPECT_EQ(qip_tgxaccess::ExchangeLock().Count(), 1u);
    EXPECT_EQ(qip_tgxaccess::ConnectLock().Count(), 1u);
}

// An end that could not get the connect lock (a connection held past the
// wait) ends the layer all the same, but gives back only what it took: the
// holder keeps the connect lock, and no third thread gets in beside it.
TEST(QipTgxAccess, EndWithoutTheConnectLockLeavesItToItsHolder) {
    plat::testsupport::TestEnv env;
    ShortWaits waits(60000, 60);
    CapturedOutput out(0xFF);
    ASSERT_EQ(TgxAccessInit(nullptr, 4065, nullptr), 0);
    ASSERT_EQ(TgxLockConnect(), 0);
    std::thread end([] { EXPECT_EQ(TgxAccessExit(), 0); });
    end.join();
    EXPECT_EQ(out.Count("ERROR: TGX lock connect access timeout\n"), 1);
    EXPECT_EQ(qip_tgxaccess::ConnectLock().Count(), 0u);
    EXPECT_EQ(qip_tgxaccess::ExchangeLock().Count(), 1u);
    std::thread third([] { EXPECT_EQ(TgxLockConnect(), QIP_TGX_LOCK_TIMEOUT); });
    third.join();
    EXPECT_EQ(TgxUnlockConnect(), 0);
    EXPECT_EQ(qip_tgxaccess::ConnectLock().Count(), 1u);
}

}  // namespace qip_tgxaccess_test
