/*
 * Paints polygons into a white off-screen image and checks single pixels against the expected
 * colours. Each test builds a shape through SetPoints, fills in a style and hands both to Paint,
 * which returns the finished image. Probes just inside and just outside an edge pin down where it
 * lies.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "hmi/controls/common/XalPolygonPaint.h"
#include "hmi/controls/common/tests/XalTestImages.h"

using namespace xal;

namespace {

QImage Paint(XalShapePoints& shape, const Rect& rect, const PolygonStyle& style, int size = 120) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPolygon(painter, shape, rect, style);
    // The painter has to finish with the image before it is returned.
    painter.end();
    return image;
}

// A 100 x 100 square.
XalShapePoints Square() {
    XalShapePoints square;
    square.SetPoints("0,0;100,0;100,100;0,100");
    return square;
}

}  // namespace

TEST(XalPolygonPaint, AWideBorderLiesInsideTheSquare) {
    XalShapePoints square = Square();
    PolygonStyle style;
    style.fill = QColor(0, 0, 255);
    style.border = QColor(255, 0, 0);
    style.borderWidth = 5;
    // The control's rectangle (10, 10)-(111, 111): the body is mapped into
    // (10, 10, 110, 110) after the one-pixel reduction.
    const QImage image = Paint(square, {10, 10, 111, 111}, style);
    xal_test::SaveArtifact(image, "XalPolygonBorder.png");
    const int y = 60;
    EXPECT_EQ(image.pixelColor(9, y), QColor(Qt::white));
    // The border takes 5 columns inward from each side of the body: 10 to 14 here and 106 to 110
    // on the right, with fill from 15 to 105 between them.
    for (int x = 10; x < 15; ++x) EXPECT_EQ(image.pixelColor(x, y), QColor(255, 0, 0)) << x;
    EXPECT_EQ(image.pixelColor(15, y), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(105, y), QColor(0, 0, 255));
    for (int x = 106; x <= 110; ++x) EXPECT_EQ(image.pixelColor(x, y), QColor(255, 0, 0)) << x;
    EXPECT_EQ(image.pixelColor(111, y), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(60, 9), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(60, 10), QColor(255, 0, 0));
}

TEST(XalPolygonPaint, UnfilledOutlinesShadowsAndTooFewPoints) {
    XalShapePoints square = Square();
    PolygonStyle outline;
    outline.border = QColor(255, 0, 0);
    outline.shadow = QColor(0, 0, 0);
    outline.shadowPlacement = 1;
    const QImage open = Paint(square, {0, 0, 101, 101}, outline);
    EXPECT_EQ(open.pixelColor(0, 50), QColor(255, 0, 0));
    // The style sets no fill, so the inside keeps the white background.
    EXPECT_EQ(open.pixelColor(50, 50), QColor(Qt::white));
    EXPECT_EQ(open.pixelColor(103, 103), QColor(Qt::white));  // no fill: no shadow

    PolygonStyle shaded;
    shaded.fill = QColor(0, 255, 0);
    shaded.shadow = QColor(0, 0, 0);
    shaded.shadowPlacement = 1;
    const QImage shadow = Paint(square, {0, 0, 101, 101}, shaded);
    xal_test::SaveArtifact(shadow, "XalPolygonShadow.png");
    EXPECT_EQ(shadow.pixelColor(50, 50), QColor(0, 255, 0));
    // Pixel 99 lies past the body's edge at 97, so only the shadow can have painted it.
    EXPECT_EQ(shadow.pixelColor(99, 99), QColor(0, 0, 0));  // body mapped into (0, 0, 97, 97)

    XalShapePoints one;
    one.SetPoints("5,5");
    const QImage nothing = Paint(one, {0, 0, 50, 50}, shaded);
    // Normalising moves the single point from 5,5 to 0,0, and it maps to the rectangle's corner.
    // That pixel stays white although the style has a fill and a shadow.
    EXPECT_EQ(nothing.pixelColor(0, 0), QColor(Qt::white));
}
