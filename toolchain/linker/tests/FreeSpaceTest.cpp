// The free-space allocator of an on-line change: best fit over a bit map of
// address units, aligned places, reservations that leave the map refused.
#include "toolchain/linker/Dlk_FreeSpace.h"
#include "toolchain/linker/Drb_BuildSwitches.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace free_space_test {

// A map of `units` units where only the listed ranges [first, last] are free.
Dlk_CFreeSpace MapWithFree(uint32_t units, const std::vector<std::pair<uint32_t, uint32_t>>& free) {
    Dlk_CFreeSpace map;
    map.Init(0, units);
    std::vector<bool> isFree(units, false);
    for (auto [first, last] : free)
        for (uint32_t a = first; a <= last; ++a) isFree[a] = true;
    for (uint32_t a = 0; a < units; ++a)
        if (!isFree[a]) map.Reserve(a, 1);
    return map;
}

TEST(FreeSpaceTest, BestFitTakesTheFirstExactFitElseTheSmallestLaterRun) {
    struct Case {
        const char* what;
        uint32_t units;
        std::vector<std::pair<uint32_t, uint32_t>> free;
        uint32_t size, alignment, expected;
    };
    const Case cases[] = {
        {"units 4 to 7 used: the first exact fit", 16, {{0, 3}, {8, 15}}, 4, 4, 0},
        {"two runs of equal length: the later one", 16, {{0, 2}, {8, 10}}, 2, 1, 8},
        {"the first run cut to its aligned place is too short", 32, {{1, 5}, {20, 27}}, 4, 4, 20},
        {"the first run cannot reach an aligned place", 16, {{1, 2}, {4, 9}}, 1, 4, 4},
        {"the smallest run that holds the value", 32, {{0, 9}, {12, 16}, {20, 31}}, 3, 1, 12},
    };
    for (const Case& c : cases) {
        Dlk_CFreeSpace map = MapWithFree(c.units, c.free);
        uint32_t address = 0xDEAD;
        ASSERT_TRUE(map.Allocate(c.size, c.alignment, address)) << c.what;
        EXPECT_EQ(address, c.expected) << c.what;
        // The place is used now: the same place is not handed out twice.
        uint32_t again = 0xDEAD;
        if (map.Allocate(c.size, c.alignment, again)) {
            EXPECT_NE(again, address) << c.what;
        }
    }
}

TEST(FreeSpaceTest, NoPlaceLeavesTheOutputAlone) {
    Dlk_CFreeSpace empty;
    EXPECT_TRUE(empty.Init(100, 100));
    uint32_t address = 7;
    EXPECT_FALSE(empty.Allocate(1, 1, address));
    EXPECT_EQ(address, 7u);
    Dlk_CFreeSpace full = MapWithFree(8, {{2, 3}});
    EXPECT_FALSE(full.Allocate(3, 1, address));
    EXPECT_FALSE(full.Allocate(0, 1, address));
    EXPECT_EQ(address, 7u);
    Dlk_CFreeSpace reversed;
    EXPECT_FALSE(reversed.Init(10, 4));
    EXPECT_FALSE(reversed.Allocate(1, 1, address));
}

TEST(FreeSpaceTest, ReserveMarksWithinTheMapOnly) {
    Dlk_CFreeSpace map;
    ASSERT_TRUE(map.Init(100, 116));
    EXPECT_TRUE(map.Reserve(104, 2));
    // Touching a used unit fails but marks the whole range.
    EXPECT_FALSE(map.Reserve(102, 3));
    EXPECT_EQ(map.RunLength(100), 2u);
    EXPECT_EQ(map.RunLength(102), 0u);
    EXPECT_EQ(map.RunLength(106), 10u);
    // Ending exactly at the map's end succeeds; one unit further marks nothing.
    EXPECT_FALSE(map.Reserve(110, 7));
    EXPECT_EQ(map.RunLength(106), 10u);
    EXPECT_TRUE(map.Reserve(110, 6));
    EXPECT_FALSE(map.Reserve(99, 1));
    uint32_t start = 0, length = 0;
    EXPECT_TRUE(map.FindRun(3, 100, start, length));
    EXPECT_EQ(start, 106u);
    EXPECT_EQ(length, 4u);
}

TEST(FreeSpaceTest, BuildRecordsStartWithTheirDocumentedValues) {
    Drb_CBuildSwitches switches;
    EXPECT_EQ(switches.m_lSymbols | switches.m_lPouCode | switches.m_lConfiguration | switches.m_lRebuildAll |
                  switches.m_lSystemVariables | switches.m_lIoVariables | switches.m_lTargetValue,
              0);
    EXPECT_EQ(switches.m_sGeneration, 1);
    Drb_CResourcePou pou;
    EXPECT_TRUE(pou.m_strName.empty());
    EXPECT_TRUE(pou.m_strPath.empty());
}

}  // namespace free_space_test
