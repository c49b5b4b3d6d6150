#include <gtest/gtest.h>

#include <array>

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

// The box of the painted pixels in columns x0..x1: left, top, right, bottom
// (inclusive); all -1 when nothing is painted there.
std::array<int, 4> Box(const QImage& image, int x0, int x1) {
    std::array<int, 4> box{-1, -1, -1, -1};
    for (int x = x0; x <= x1; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) == QColor(Qt::white)) continue;
            if (box[0] < 0) box = {x, y, x, y};
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
        }
    }
    return box;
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

TEST(XalLinePaint, DotsOfThePolylineAndOfTheLineArrow) {
    // From x 5 to 45. Width 3: dots centred 1.5, 13.5, 25.5 and 37.5 pixels
    // along (at x 6, 18, 30 and 42) and one at the end point. Width 1: short
    // lines every 4 pixels from 0.5 on (at x 5, 9, 13, ...), no end dot.
    // Each case: the painted box of each dot's columns.
    struct Case {
        DotShape dots;
        int width;
        const char* artifact;
        std::vector<std::array<int, 4>> boxes;  // columns x0..x1 come from the box itself
    };
    const Case cases[] = {
        {DotShape::kPolyline, 3, "XalLineDotsPolyline.png",
         {{5, 9, 7, 11}, {17, 9, 19, 11}, {29, 9, 31, 11}, {41, 9, 46, 11}}},
        // Half a pixel further up and left; the last dot the truncated box
        // 43..45 of the end point.
        {DotShape::kLineArrow, 3, "XalLineDotsArrow.png",
         {{4, 8, 7, 11}, {16, 8, 19, 11}, {28, 8, 31, 11}, {40, 8, 45, 11}}},
        // Thin: a line from the dot's top-left corner to its bottom-right,
        // the end pixel left out.
        {DotShape::kPolyline, 1, "XalLineDotsPolylineThin.png", {{4, 9, 4, 9}, {8, 9, 8, 9}, {12, 9, 12, 9}}},
        {DotShape::kLineArrow, 1, "XalLineDotsArrowThin.png", {{4, 9, 5, 10}, {8, 9, 9, 10}, {12, 9, 13, 10}}},
    };
    for (const Case& c : cases) {
        QImage image = Blank();
        {
            QPainter painter(&image);
            LinePainter line(painter, Qt::black, c.width, LineStyle::kDotted, c.dots);
            line.DrawSegment({5, 10}, {45, 10});
        }
        xal_test::SaveArtifact(image, c.artifact);
        for (const auto& box : c.boxes) EXPECT_EQ(Box(image, box[0] - 1, box[2] + 1), box) << c.artifact << " at " << box[0];
        EXPECT_EQ(Box(image, 47, 99)[0], -1) << c.artifact;
    }
}

TEST(XalLinePaint, AOnePixelLineLeavesOutItsEndPixel) {
    QImage image = Blank();
    {
        QPainter painter(&image);
        LinePainter line(painter, Qt::black, 1, LineStyle::kSolid);
        line.StrokeLine({60, 10}, {70, 10}, 1);
        line.StrokeLine({20, 5}, {20, 25}, 1);
    }
    EXPECT_EQ(Runs(image, 10), (std::vector<std::pair<int, int>>{{20, 20}, {60, 69}}));
    EXPECT_EQ(Box(image, 20, 20), (std::array<int, 4>{20, 5, 20, 24}));
}
