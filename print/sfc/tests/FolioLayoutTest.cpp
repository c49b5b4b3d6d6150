// The folio layout of a chart: zoom, folios and the room the chart leaves
// on its last folio, worked out by hand for each case.
#include <gtest/gtest.h>

#include "print/sfc/Safsfc_Layout.h"

namespace folio_layout_test {

struct Case {
    const char* what;
    Safsfc_Rect extent;
    Safsfc_Rect first;
    Safsfc_Rect next;
    int32_t zoom;
    int32_t folios;
    Safsfc_Rect last;
    bool error;
};

TEST(FolioLayoutTest, FoliosZoomAndLastChartArea) {
    const Safsfc_Rect first{100, 200, 1100, 1200};  // 1000 wide, 1000 high
    const Safsfc_Rect next{100, 50, 1100, 1250};    // 1200 high
    const Case cases[] = {
        // zoom 1000 / 64 = 15, rows of 180: 5 on the first folio, 6 on the others.
        {"empty chart", {0, 0, 0, 0}, first, next, 1, 0, {100, 200, 1100, 200}, false},
        {"fits on the first folio", {40, 10, 104, 48}, first, next, 15, 1, {100, 200, 1100, 200 + 48 * 15 + 100}, false},
        {"two rows over", {40, 10, 104, 72}, first, next, 15, 2, {100, 50, 1100, 50 + 2 * 180 + 100}, false},
        {"rows over divide evenly", {40, 10, 104, 120}, first, next, 15, 2, {100, 50, 1100, 1250}, false},
        {"narrow chart", {0, 0, 10, 24}, first, next, 25, 1, {100, 200, 1100, 200 + 24 * 25 + 100}, false},
        {"too wide for zoom 1", {0, 0, 2000, 48}, first, next, 1, 1, {100, 200, 1100, 200 + 48 + 100}, false},
        {"width 0", {56, 10, 56, 96}, first, next, 1, 1, {100, 200, 1100, 200 + 96 + 100}, false},
        {"next area lower than a row", {40, 10, 104, 72}, first, {100, 50, 1100, 150}, 15, 0,
         {100, 200, 1100, 200}, true},
        // No row on the first folio: the chart starts on the second.
        {"first area lower than a row", {40, 10, 104, 72}, {100, 200, 1100, 300}, next, 15, 3,
         {100, 50, 1100, 50 + 180 + 100}, false},
    };
    for (const Case& c : cases) {
        const Safsfc_Layout layout = Safsfc_LayOut(c.extent, c.first, c.next);
        EXPECT_EQ(layout.zoom, c.zoom) << c.what;
        EXPECT_EQ(layout.folios, c.folios) << c.what;
        EXPECT_EQ(layout.lastChartArea, c.last) << c.what;
        EXPECT_EQ(!layout.error.empty(), c.error) << c.what;
    }
}

// The zoom's cap and the room below the chart are given for 300 dots per
// inch and grow with the device's resolution, so that a narrow chart has
// the same size on paper on every printer.
TEST(FolioLayoutTest, CapAndRoomBelowFollowTheResolution) {
    const Safsfc_Rect area{0, 0, 1000, 10000};
    const struct {
        int32_t dpi, zoom, bottom;
    } cases[] = {{300, 25, 24 * 25 + 100},
                 {1200, 100, 24 * 100 + 400},
                 {600, 50, 24 * 50 + 200},
                 {72, 6, 24 * 6 + 24},
                 {0, 25, 24 * 25 + 100}};
    for (const auto& c : cases) {
        const Safsfc_Layout layout = Safsfc_LayOut({0, 0, 5, 24}, area, area, c.dpi);
        EXPECT_EQ(layout.zoom, c.zoom) << c.dpi;
        EXPECT_EQ(layout.folios, 1) << c.dpi;
        EXPECT_EQ(layout.lastChartArea.bottom, c.bottom) << c.dpi;
    }
    // A wide chart still fills the folio's width, whatever the resolution.
    EXPECT_EQ(Safsfc_LayOut({0, 0, 400, 24}, area, area, 1200).zoom, 2);
}

TEST(FolioLayoutTest, BandsFollowOneAnother) {
    const Safsfc_Layout layout = Safsfc_LayOut({40, 10, 104, 400}, {0, 0, 1000, 1000}, {0, 0, 1000, 1200});
    int32_t start = 0, end = 0;
    Safsfc_Band(layout, 0, start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 5 * 180));
    for (uint32_t folio = 1; folio < 4; ++folio) {
        int32_t nextStart = 0, nextEnd = 0;
        Safsfc_Band(layout, folio, nextStart, nextEnd);
        EXPECT_EQ(nextStart, end) << folio;
        EXPECT_EQ(nextEnd - nextStart, 6 * 180) << folio;
        end = nextEnd;
    }
}

}  // namespace folio_layout_test
