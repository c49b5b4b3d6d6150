/*
 * Checks the conversion between time literals and milliseconds in both directions, with the texts
 * that must be refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "debugger/plain/Wib_CycleTime.h"

namespace cycle_time_test {

TEST(CycleTime, ValueReadsAsTimeLiteral) {
    const struct {
        std::string value;
        uint32_t ms;
    } cases[] = {
        {"t#1m", 60000},  {"t#1s500ms", 1500}, {"T#2s", 2000},       {"T#150ms", 150},
        {"T#100ms", 100}, {"t#0s", 0},         {"t#1m1s1ms", 61001}, {"TIME#1h", 3600000},
    };
    for (const auto& c : cases) {
        const auto ms = Wib_CycleTimeFromValue(c.value);
        ASSERT_TRUE(ms.has_value()) << c.value;
        EXPECT_EQ(*ms, c.ms) << c.value;
    }
    // Refused are an empty text, a missing prefix, missing digits, an unknown unit and a blank
    // before the unit.
    for (const std::string bad : {"", "100", "t#", "#INVALID", "t#5x", "T#2 s"})
        EXPECT_FALSE(Wib_CycleTimeFromValue(bad).has_value()) << bad;
}

TEST(CycleTime, WrittenValueReadsBack) {
    EXPECT_EQ(Wib_CycleTimeValue(250), "t#250ms");
    EXPECT_EQ(Wib_CycleTimeValue(0), "t#0ms");
    // 4294967295 is the largest uint32_t, so reading it back must not overflow.
    for (uint32_t ms : {0u, 250u, 1500u, 60000u, 4294967295u})
        EXPECT_EQ(Wib_CycleTimeFromValue(Wib_CycleTimeValue(ms)), ms);
}

}  // namespace cycle_time_test
