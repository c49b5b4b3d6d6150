#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "hmi/controls/common/XalLinePaint.h"
#include "hmi/controls/common/tests/XalTestImages.h"

using namespace xal;

namespace {

// The columns of row `y` painted in a colour other than white, as runs.
std::vector<std::pair<int, int>> Runs(const QImage& image, int y) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) == QColor(Qt::white)) continue;
        if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
        else runs.push_back({x, x});
    }
    return runs;
}

QImage Blank() {
    QImage image(100, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

}  // namespace

TEST(XalLinePaint, DashesOfWidthFourFollowTheEighteenAndEightPattern) {
    QImage image = Blank();
    {
        QPainter painter(&image);
        LinePainter line(painter, Qt::black, 4, LineStyle::kDashed);
        line.DrawSegment({0, 10}, {60, 10});
    }
    xal_test::SaveArtifact(image, "XalLineDashes.png");
    EXPECT_EQ(Runs(image, 10), (std::vector<std::pair<int, int>>{{0, 18}, {26, 44}, {52, 60}}));
}

TEST(XalLinePaint, AFilledHeadOfWidthTwoIsNinePixelsAndTheLineEndsUnderIt) {
    Point a{10, 20}, b{80, 20};
    LinePainter::ShortenForHead(false, HeadKind::kFilled, 2, a, b);
    EXPECT_EQ(b, (Point{71, 20}));
    QImage image = Blank();
    {
        QPainter painter(&image);
        LinePainter line(painter, Qt::black, 2, LineStyle::kSolid);
        line.DrawHead(false, HeadKind::kFilled, {10, 20}, {80, 20});
    }
    xal_test::SaveArtifact(image, "XalLineHead.png");
    // From its base at x 71 to its tip at 80, 9 pixels wide at the base.
    EXPECT_EQ(Runs(image, 20), (std::vector<std::pair<int, int>>{{71, 80}}));
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) rows += image.pixelColor(71, y) != QColor(Qt::white);
    EXPECT_GE(rows, 9);
    EXPECT_LE(rows, 10);
}

TEST(XalLinePaint, PointsTowardAndBesideTheLine) {
    EXPECT_EQ(PointToward({0, 0}, {10, 0}, 4), (Point{4, 0}));
    EXPECT_EQ(PointToward({0, 0}, {0, -10}, 4), (Point{0, -4}));
    EXPECT_EQ(PointToward({0, 0}, {30, 40}, 5), (Point{3, 4}));
    EXPECT_EQ(PointToward({0, 0}, {-30, -40}, 5), (Point{-3, -4}));
    const OnLine beside = PointOnLine({0, 0}, {20, 0}, 10, 3);
    EXPECT_EQ(beside.side1, (Point{10, -3}));
    EXPECT_EQ(beside.side2, (Point{10, 3}));
}

TEST(XalLinePaint, APolylineOfTwoPointsGetsAHeadAtEachEndAndOnePointDrawsNothing) {
    // Width 2, filled heads at both ends.
    QImage image = Blank();
    {
        QPainter painter(&image);
        LinePainter line(painter, Qt::black, 2, LineStyle::kSolid);
        line.DrawPolyline({{10, 20}, {10, 20}, {70, 20}}, HeadKind::kFilled, 2);  // a repeated point counts once
        line.DrawPolyline({{5, 35}}, HeadKind::kFilled, 2);                      // one point: nothing
    }
    EXPECT_EQ(Runs(image, 20), (std::vector<std::pair<int, int>>{{10, 70}}));
    // Above the line's own two rows only the heads are painted: near both ends.
    const auto above = Runs(image, 17);
    ASSERT_EQ(above.size(), 2u);
    EXPECT_LT(above[0].second, 20);
    EXPECT_GT(above[1].first, 60);
    EXPECT_TRUE(Runs(image, 35).empty());
}
