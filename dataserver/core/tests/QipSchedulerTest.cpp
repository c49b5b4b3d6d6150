/*
 * Checks the order, limits and timing of the refresh schedule. Time moves only through Advance, so
 * no test waits for a real clock. Most tests work on a schedule of their own from Fresh; the last
 * one uses the process-wide functions, which share one schedule and are bracketed by SchedulerInit
 * and SchedulerClose.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "dataserver/core/Qip_Scheduler.h"
#include "dataserver/core/tests/QipTestOutput.h"

namespace qip_scheduler_test {

using Entry = Qip_CRefreshScheduler::Entry;

std::vector<uint32_t> Keys(Qip_CRefreshScheduler& s) {
    std::vector<uint32_t> keys;
    for (const Entry& e : s.Entries()) keys.push_back(e.key);
    return keys;
}

// Init leaves the schedule open and empty, and it also reopens one that was closed.
std::unique_ptr<Qip_CRefreshScheduler> Fresh() {
    auto s = std::make_unique<Qip_CRefreshScheduler>();
    s->Init();
    return s;
}

TEST(QipScheduler, EntriesStandInOrderOfDueTimeNewestFirstOnTies) {
    auto s = Fresh();
    EXPECT_TRUE(s->Add(500, 1));
    EXPECT_TRUE(s->Add(100, 2));
    EXPECT_TRUE(s->Add(500, 3));  // same due time as 1: goes before it
    EXPECT_TRUE(s->Add(900, 4));
    EXPECT_EQ(Keys(*s), (std::vector<uint32_t>{2, 3, 1, 4}));
    const auto entries = s->Entries();
    EXPECT_EQ(entries[0].period, 100u);
    EXPECT_EQ(entries[0].due, 100u);
    // The clock now stands 50 before the wrap, so a period of 100 ends 50 after it and is kept as
    // 50.
    s->Advance(Qip_CRefreshScheduler::kClockWrap - 50);
    EXPECT_TRUE(s->Add(100, 5));
    EXPECT_EQ(s->Entries()[0].due, 50u);  // due times wrap at 24 days
}

TEST(QipScheduler, RemoveKeepsTheOrderAndReportsUnknownKeys) {
    qip_testing::CapturedOutput out;
    auto s = Fresh();
    for (uint32_t key : {1u, 2u, 3u}) s->Add(key * 10, key);
    EXPECT_TRUE(s->Remove(2, QIP_WAIT_FOREVER));
    EXPECT_EQ(Keys(*s), (std::vector<uint32_t>{1, 3}));
    EXPECT_FALSE(s->Remove(7, 2000));
    EXPECT_EQ(out.Lines(), std::vector<std::string>{"! Cannot remove scheduler entry, res 7 not found\n"});
    EXPECT_EQ(Keys(*s), (std::vector<uint32_t>{1, 3}));
    // A slot freed and filled again holds the new entry, not the old one.
    s->Add(5, 9);
    EXPECT_EQ(Keys(*s), (std::vector<uint32_t>{9, 1, 3}));
}

TEST(QipScheduler, FullTableRefusesAndClosedScheduleChangesNothing) {
    qip_testing::CapturedOutput out;
    auto s = Fresh();
    for (uint32_t key = 1; key <= Qip_CRefreshScheduler::kCapacity; ++key) ASSERT_TRUE(s->Add(100, key));
    // With a period of 1 this entry would stand first, so the unchanged front key below shows that
    // the refusal left no trace.
    EXPECT_FALSE(s->Add(1, 5000));
    EXPECT_EQ(out.Lines(), std::vector<std::string>{"! Refresh scheduler is full\n"});
    const auto entries = s->Entries();
    ASSERT_EQ(entries.size(), Qip_CRefreshScheduler::kCapacity);
    // All entries are due at 100, and on ties the newest goes first, so the last key added leads.
    EXPECT_EQ(entries.front().key, Qip_CRefreshScheduler::kCapacity);
    s->Close();
    EXPECT_FALSE(s->Remove(1, 10));
    EXPECT_FALSE(s->Add(100, 1));
    s->Init();
    EXPECT_TRUE(s->Entries().empty());
}

TEST(QipScheduler, DueResourcesAreTakenOncePerPeriod) {
    // However often the refresh asks, a resource is due once per period: the
    // changes of its values in between reach the clients as one read.
    auto s = Fresh();
    s->Add(100, 1);
    s->Add(250, 2);
    std::vector<uint32_t> taken;
    for (int tick = 0; tick < 50; ++tick) {  // 500 ms in steps of 10
        s->Advance(10);
        for (int ask = 0; ask < 3; ++ask)
            for (uint32_t key : s->TakeDue()) taken.push_back(key);
    }
    // Taken at 100, 200, 300, 400 and 500, and key 2 at 250 and 500. The counts hold only if an
    // entry is due at the very tick that reaches its time.
    EXPECT_EQ(std::count(taken.begin(), taken.end(), 1u), 5);
    EXPECT_EQ(std::count(taken.begin(), taken.end(), 2u), 2);
    // Taking a resource schedules it again and does not remove it.
    EXPECT_EQ(s->Entries().size(), 2u);
}

TEST(QipScheduler, ProcessScheduleRemovesWithATimeLimit) {
    qip_testing::CapturedOutput out;
    SchedulerInit();
    SchedulerAdd(1000, 3);
    SchedulerRemove(3, 2000);
    // The second removal finds nothing; its single message proves that the first one worked.
    SchedulerRemove(3, 2000);
    EXPECT_EQ(out.Count("res 3 not found"), 1);
    SchedulerClose();
}

}  // namespace qip_scheduler_test
