/*
 * Checks the chart view's base classes without a window: node links and limits, the mouse history,
 * and the background painted into a small image whose pixels are then read back. The background
 * tests go through Paint and IsGrid, which fix the colours at a black grid on white.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "shared/views/Lyrsf_CBkg.h"
#include "shared/views/Lyrsf_CMse.h"
#include "shared/views/Lyrsf_CNode.h"

namespace chart_test {

TEST(ChartNode, LinksAddReplaceAndDetach) {
    Lyrsf_CNode a, b, c, d;
    EXPECT_EQ(a.AddNext(&b), 1);
    EXPECT_EQ(a.AddNext(&b), 0);
    EXPECT_EQ(a.GetNextList().size(), 1u);
    b.AddPrevious(&a);
    b.AddNext(&c);
    c.AddPrevious(&b);

    // c is not in a's list, so nothing may change and the slot is null.
    EXPECT_EQ(a.ReplaceNext(&d, &c), nullptr);
    EXPECT_EQ(a.GetNextList(), Lyrsf_CNode::NodeList{&b});
    Lyrsf_CNode** slot = c.ReplacePrevious(&d, &b);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(*slot, &d);
    // Puts b back, so that the Detach below has a link from c to cut.
    c.ReplacePrevious(&b, &d);

    b.Detach();
    EXPECT_EQ(a.HasNext(&b), 0);
    EXPECT_EQ(c.HasPrevious(&b), 0);
    EXPECT_EQ(b.HasPrevious(&a), 1);
    EXPECT_EQ(b.HasNext(&c), 1);
    EXPECT_EQ(a.HasNoNext(), 1);
    EXPECT_EQ(b.GetFirstNext(), &c);
    EXPECT_EQ(a.GetFirstNext(), nullptr);
}

TEST(ChartNode, FullFollowsTheLimits) {
    Lyrsf_CNode divergence, step, s1, s2;
    divergence.SetMaxNext(2);
    divergence.AddNext(&s1);
    EXPECT_EQ(divergence.IsNextFull(), 0);
    divergence.AddNext(&s2);
    EXPECT_EQ(divergence.IsNextFull(), 1);
    step.AddNext(&s1);
    // The default limit is 1, so one link fills the step, while its empty previous list, 0 against
    // 1, is not full.
    EXPECT_EQ(step.IsNextFull(), 1);
    EXPECT_EQ(step.IsPreviousFull(), 0);
    Lyrsf_CNode open;
    open.SetMaxNext(Lyrsf_CNode::kUnlimited);
    open.AddNext(&s1);
    // The test for full compares for equality, and a list size is never -1.
    EXPECT_EQ(open.IsNextFull(), 0);
}

TEST(ChartMouse, EventsAndPointsMoveOnWithEachRecord) {
    Lyrsf_CMse mouse;
    int event = -1;
    QPoint point;
    mouse.GetCurrentEvent(event, point);
    EXPECT_EQ(event, Lyrsf_CMse::kNone);
    mouse.OnLButtonDown({3, 4});
    mouse.OnMouseMove({7, 9});
    EXPECT_EQ(mouse.IsLeftDown(), 1);
    mouse.GetPreviousEvent(event, point);
    EXPECT_EQ(event, Lyrsf_CMse::kLeftDown);
    EXPECT_EQ(point, QPoint(3, 4));
    mouse.GetCurrentEvent(event, point);
    EXPECT_EQ(event, Lyrsf_CMse::kMove);
    EXPECT_EQ(point, QPoint(7, 9));
    // A right press and a left release follow; neither moves the press point, which stays at (3,
    // 4).
    mouse.OnRButtonDown({1, 1});
    mouse.OnLButtonUp({2, 2});
    EXPECT_EQ(mouse.IsLeftDown(), 0);
    EXPECT_EQ(mouse.IsRightDown(), 1);
    EXPECT_EQ(mouse.GetPressPoint(), QPoint(3, 4));
    EXPECT_EQ(mouse.GetCurrentPoint(), QPoint(2, 2));
}

QImage Paint(Lyrsf_CBkg& background, int size, int cell) {
    QImage image(size, size, QImage::Format_RGB32);
    // Red is neither grid nor background, so a pixel that Draw leaves unpainted fails the checks
    // for white.
    image.fill(Qt::red);
    QPainter painter(&image);
    background.SetColors(0x000000, 0xFFFFFF);
    background.Draw(painter, QRect(0, 0, size, size), cell, cell);
    return image;
}

bool IsGrid(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); }

TEST(ChartBackground, CrossMarksOnEveryGridPoint) {
    Lyrsf_CBkg background(Lyrsf_CBkg::kCrossMarks);
    const QImage image = Paint(background, 30, 10);
    // Dashes of 3 starting one pixel before each multiple of 10.
    for (auto [x, y] : {std::pair{10, 10}, {9, 10}, {11, 10}, {10, 9}, {10, 11}, {20, 0}, {0, 20}, {1, 0}}) {
        EXPECT_TRUE(IsGrid(image, x, y)) << x << "," << y;
    }
    // (12, 10) is just past the dash that covers 9 to 11, and (9, 9) sits beside the cross, on
    // neither of its lines.
    for (auto [x, y] : {std::pair{12, 10}, {10, 12}, {8, 10}, {15, 15}, {9, 9}, {5, 0}}) {
        EXPECT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
    }
    EXPECT_EQ(background.GetKind(), Lyrsf_CBkg::kCrossMarks);
    // Dash and gap add up to the cell size: 3 + 7 = 10.
    EXPECT_EQ(background.GetHDash(), 3);
    EXPECT_EQ(background.GetVGap(), 7);
}

TEST(ChartBackground, SolidAndDashedGrids) {
    Lyrsf_CBkg solid(Lyrsf_CBkg::kSolidGrid);
    QImage image = Paint(solid, 25, 10);
    EXPECT_TRUE(IsGrid(image, 20, 5));
    EXPECT_TRUE(IsGrid(image, 24, 20));
    // Solid lines are one pixel wide: column 20 is grid, column 21 is not.
    EXPECT_FALSE(IsGrid(image, 21, 5));
    EXPECT_FALSE(IsGrid(image, 5, 5));

    Lyrsf_CBkg dashed(Lyrsf_CBkg::kPlain);
    EXPECT_EQ(dashed.SetDashes(4, 6, 2, 8), 1);
    EXPECT_EQ(dashed.GetKind(), Lyrsf_CBkg::kDashedGrid);
    image = Paint(dashed, 25, 10);
    // Horizontal dashes: x from -2, 4 on and 6 off; vertical from -1, 2 on, 8 off.
    for (int x : {0, 1, 8, 11, 18, 21}) EXPECT_TRUE(IsGrid(image, x, 10)) << x;
    // With a period of 4 + 6 = 10, the dashes on row 10 cover 0 to 1, 8 to 11 and 18 to 21; the
    // columns here fall in the gaps.
    for (int x : {2, 3, 7, 12, 17}) EXPECT_FALSE(IsGrid(image, x, 10)) << x;
    for (int y : {0, 9, 19}) EXPECT_TRUE(IsGrid(image, 20, y)) << y;
    for (int y : {1, 5, 8}) EXPECT_FALSE(IsGrid(image, 20, y)) << y;

    Lyrsf_CBkg plain(Lyrsf_CBkg::kPlain);
    image = Paint(plain, 25, 10);
    EXPECT_FALSE(IsGrid(image, 0, 0));
    // White and not red: the plain kind still fills the background.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
}

}  // namespace chart_test
