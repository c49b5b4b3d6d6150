#pragma once
// The check that an operation's time grows linearly with its input: timed
// on an input of some size and on one four times as large, it must take
// less than `limit` times as long (about 4 when it is linear, 16 when it is
// quadratic). The ratio is recorded as the test's property "ratio".
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace plat::testsupport {

// The seconds `run` takes.
inline double SecondsOf(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

// `secondsFor` makes the input of the size given, runs the operation on it
// and gives the seconds the operation took; it is called with `size`, then
// with four times `size`. A pair of timings that a busy machine spoilt (a
// pause in one of them) is taken again, at most twice: an operation that is
// not linear fails every pair alike.
inline void ExpectLinearGrowth(const std::function<double(int)>& secondsFor, int size, double limit = 8) {
    constexpr int kPairs = 3;
    double once = 0, fourTimes = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
        once = secondsFor(size);
        fourTimes = secondsFor(4 * size);
        if (fourTimes < limit * once) break;
    }
    ::testing::Test::RecordProperty("ratio", std::to_string(fourTimes / once));
    EXPECT_LT(fourTimes, limit * once) << once << " s for " << size << ", " << fourTimes << " s for " << 4 * size;
}

}  // namespace plat::testsupport
