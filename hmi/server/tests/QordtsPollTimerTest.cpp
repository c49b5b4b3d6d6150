#include <gtest/gtest.h>

#include "hmi/server/Qordts_PollTimer.h"

using qordts::CounterSpan;
using qordts::PollTimer;

TEST(QordtsPollTimer, StepsKeepTheirPeriodAcrossOverrunsOversleepsAndTheCounterWrap) {
    // Each cycle: the counter when the step ends, the wait expected, the
    // counter when the sleep ends.
    struct Cycle {
        uint32_t stepEnd, wait, woke;
        uint32_t carry;
    };
    PollTimer timer(11);
    timer.Begin(1000);
    const Cycle cycles[] = {
        {1004, 7, 1011, 0},   // on time
        {1030, 1, 1031, 0},   // the step overran: 1 ms, not 0
        {1033, 9, 1045, 3},   // overslept by 3
        {1047, 6, 1053, 0},   // the next wait shortened by the carry
        {1055, 9, 1084, 20},  // overslept by 20
        {1085, 10, 1095, 0},  // a carry beyond the wait leaves it whole
    };
    for (const Cycle& c : cycles) {
        EXPECT_EQ(timer.WaitAfterStep(c.stepEnd), c.wait) << c.stepEnd;
        timer.Woke(c.woke);
        EXPECT_EQ(timer.Carry(), c.carry) << c.stepEnd;
    }
    EXPECT_EQ(CounterSpan(0xFFFFFFF0u, 5), 20u);
    PollTimer wrapping(11);
    wrapping.Begin(0xFFFFFFFEu);
    EXPECT_EQ(wrapping.WaitAfterStep(2), 8u) << "3 ms across the wrap";
}
