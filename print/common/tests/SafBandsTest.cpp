// The cut of a drawing into the bands of its folios, and its scale.
#include <gtest/gtest.h>

#include "print/common/Saf_Bands.h"

namespace saf_bands_test {

using Bands = std::vector<Saf_Band>;

TEST(SafBands, BandsEndAtTheLowestCutThatFitsElseOnAStep) {
    struct Case {
        const char* what;
        int32_t height;
        std::vector<int32_t> cuts;
        int32_t step, first, next;
        Bands bands;
    };
    // Where the cut at 350 is taken, the cut at 900 goes unused: the 650 units left fit the next
    // room of 800. With step 30, a room of 400 holds 13 steps, so the band ends at 390.
    const Case cases[] = {
        {"fits the first folio", 300, {100, 200}, 10, 400, 800, {{0, 300}}},
        {"empty drawing", 0, {}, 10, 400, 800, {{0, 0}}},
        {"cut at the lowest cut that fits",
         1000,
         {150, 350, 450, 900},
         10,
         400,
         800,
         {{0, 350}, {350, 1000}}},
        {"cuts in any order", 1000, {900, 450, 350, 150}, 10, 400, 800, {{0, 350}, {350, 1000}}},
        {"a cut on the folio's end", 1000, {400}, 10, 400, 800, {{0, 400}, {400, 1000}}},
        {"no cut fits: on a step", 1000, {}, 30, 400, 400, {{0, 390}, {390, 780}, {780, 1000}}},
        {"room below a step", 50, {}, 40, 30, 30, {{0, 30}, {30, 50}}},
        {"rooms below 1", 3, {}, 1, 0, -5, {{0, 1}, {1, 2}, {2, 3}}},
    };
    // The case's text names the row that failed, and the remaining rows still run.
    for (const Case& c : cases)
        EXPECT_EQ(Saf_CutBands(c.height, c.cuts, c.step, c.first, c.next), c.bands) << c.what;
}

TEST(SafBands, ADrawingIsPrintedAtItsSizeUnlessTooWide) {
    // 4800 / 480 gives 10, below the natural 12.5; at 9600 the ratio is 20, so the natural scale
    // holds. Width 0 returns it without dividing.
    EXPECT_DOUBLE_EQ(Saf_FitScale(480, 4800, 12.5), 10.0);
    EXPECT_DOUBLE_EQ(Saf_FitScale(480, 9600, 12.5), 12.5);
    EXPECT_DOUBLE_EQ(Saf_FitScale(0, 9600, 12.5), 12.5);
}

}  // namespace saf_bands_test
