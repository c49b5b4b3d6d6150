// The reply scheme of asynchronous requests: a reply reaches the thread
// that waits for it by name, or is dropped when none waits.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "dataserver/server/Qip_Replies.h"

namespace qip_replies_test {

TEST(QipRepliesTest, AReplyReachesItsWaiterOnceAndOnlyWhenOneWaits) {
    EXPECT_EQ(Qip_ReplyEventName(0x1A2B, 120, 31), "Qip_TGX_1A2B_78_1F");
    Qip_CReplies replies;
    const std::string name = Qip_ReplyEventName(0x10, 121, 40);
    // Nobody waits: dropped.
    EXPECT_FALSE(replies.StoreAndSignal(name, std::vector<uint8_t>{1}));
    Qip_ReplyBlock block;
    EXPECT_FALSE(replies.TakeReply(name, block));

    auto event = replies.CreateEvent(name);
    std::thread handler([&] { replies.StoreAndSignal(name, std::vector<uint8_t>{0, 0, 0, 0, 9, 0, 0, 0}); });
    EXPECT_TRUE(Qip_CReplies::Wait(*event, 2000));
    handler.join();
    event.reset();  // closed: a late second reply is dropped
    ASSERT_TRUE(replies.TakeReply(name, block));
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->size(), 8u);
    EXPECT_FALSE(replies.TakeReply(name, block));  // taken once
    EXPECT_FALSE(replies.HasEvent(name));

    // A wait without a reply ends at its time-out; a stored "no block".
    auto late = replies.CreateEvent(name);
    EXPECT_FALSE(Qip_CReplies::Wait(*late, 20));
    EXPECT_TRUE(replies.StoreAndSignal(name, std::nullopt));
    EXPECT_TRUE(Qip_CReplies::Wait(*late, 0));
    EXPECT_FALSE(Qip_CReplies::Wait(*late, 0));  // automatic reset
    ASSERT_TRUE(replies.TakeReply(name, block));
    EXPECT_FALSE(block.has_value());
}

// The drain's pause lasts its period while nobody waits for a reply; a wait
// that begins ends it, and while the wait lasts the pauses are short.
TEST(QipRepliesTest, TheDrainPausesBrieflyWhileAThreadWaitsForAReply) {
    using Clock = std::chrono::steady_clock;
    const auto millisecondsOf = [](auto run) {
        const auto start = Clock::now();
        run();
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    EXPECT_GE(millisecondsOf([] { Qip_CReplies::PauseDrain(20); }), 20);

    Qip_CReplies replies;
    const std::string name = Qip_ReplyEventName(0x20, 122, 41);
    auto event = replies.CreateEvent(name);
    // The drain pauses for a long period; the waiter begins meanwhile (or
    // before: then the pause is short from the start).
    long long drainPause = -1;
    std::thread drain([&] { drainPause = millisecondsOf([] { Qip_CReplies::PauseDrain(4000); }); });
    bool signalled = false;
    std::thread waiter([&] { signalled = Qip_CReplies::Wait(*event, 8000); });
    drain.join();
    EXPECT_LT(drainPause, 2000);
    // The waiter still waits: each pause is short.
    EXPECT_LT(millisecondsOf([] {
                  for (int k = 0; k < 5; ++k) Qip_CReplies::PauseDrain(4000);
              }),
              2000);
    EXPECT_TRUE(replies.Signal(name));
    waiter.join();
    EXPECT_TRUE(signalled);
}

TEST(QipRepliesTest, NotificationIdentifiersNameTheirResourceOnce) {
    Qip_CNotifResources table;
    table.Set(31, 2);
    table.Set(511, 7);
    table.Set(512, 9);  // outside the table
    EXPECT_EQ(table.Take(31), uint16_t{2});
    EXPECT_EQ(table.Take(31), std::nullopt);
    EXPECT_EQ(table.Take(511), uint16_t{7});
    EXPECT_EQ(table.Take(-1), std::nullopt);
}

}  // namespace qip_replies_test
