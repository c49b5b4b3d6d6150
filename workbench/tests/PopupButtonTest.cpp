// The popup button: placement in its target, the look per pointer state and
// the loading of its bitmaps.
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "workbench/tests/ZamTestSupport.h"
#include "workbench/shell/Zam_CPopupButton.h"

namespace {

class PopupButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        Zam_CPopupButton::SetBitmapLoader([](int id) {
            if (id == 99) return QPixmap();
            QPixmap pixmap(10 + id, 8 + id);
            pixmap.fill(Qt::red);
            return pixmap;
        });
    }
    void TearDown() override { Zam_CPopupButton::SetBitmapLoader(nullptr); }

    // Shows a 200 x 200 parent with `button` (bitmaps 2, 3 and 4) targeting
    // the whole of it; `sizeToBitmap` sizes the button before it is placed.
    static void ShowButton(QWidget& parent, Zam_CPopupButton& button, bool sizeToBitmap) {
        parent.resize(200, 200);
        button.Create(&parent, QRect(0, 0, 200, 200), 564, 1);
        ASSERT_TRUE(button.SetBitmaps(2, 3, 4));
        if (sizeToBitmap) button.SizeToBitmap();
        button.SetTargetRect(0, 0, 200, 200);
        parent.show();
    }
};

TEST_F(PopupButtonTest, PlacementInTheTarget) {
    const QRect target(10, 20, 100, 50);  // right edge 109, bottom 69
    struct Case {
        int placement, w, h;
        QRect expected;
    } cases[] = {
        {1, 16, 12, QRect(10, 20, 16, 12)},
        {2, 16, 12, QRect(94, 20, 16, 12)},
        {3, 16, 12, QRect(10, 58, 16, 12)},
        {4, 16, 12, QRect(94, 58, 16, 12)},
        {5, 16, 12, QRect(52, 39, 16, 12)},
        {7, 16, 12, target},
        {4, 300, 200, target},  // larger than the target: clipped to it
    };
    for (const Case& c : cases)
        EXPECT_EQ(Zam_CPopupButton::PlaceInTarget(target, c.placement, c.w, c.h), c.expected)
            << c.placement << " " << c.w;
}

TEST_F(PopupButtonTest, StateFollowsPointerAndButton) {
    QWidget parent;
    Zam_CPopupButton button;
    ASSERT_NO_FATAL_FAILURE(ShowButton(parent, button, true));
    const QPoint in(2, 2), out(150, 150);
    struct Step {
        bool leftDown;
        QPoint point;
        int expected;
    } steps[] = {
        {true, in, 1},    // a press shows nothing before the pointer was seen over it
        {false, in, 2},   // hover
        {true, in, 3},    // pressed
        {true, out, 2},   // dragged off with the button held
        {true, in, 3},    // back over it
        {false, out, 1},  // released off the button
        {true, out, 1},
    };
    for (const Step& step : steps) {
        button.UpdateState(step.leftDown, step.point);
        EXPECT_EQ(button.GetState(), step.expected);
    }
}

TEST_F(PopupButtonTest, MouseMovesTrackThePointer) {
    QWidget parent;
    Zam_CPopupButton button;
    ASSERT_NO_FATAL_FAILURE(ShowButton(parent, button, false));
    auto move = [&](QPoint point) {
        QMouseEvent event(QEvent::MouseMove, point, button.mapToGlobal(point), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &event);
    };
    move(QPoint(3, 3));
    EXPECT_EQ(button.GetState(), Zam_CPopupButton::StateHover);
    EXPECT_TRUE(button.IsTracking());
    move(QPoint(3, 3));
    move(QPoint(150, 150));
    EXPECT_EQ(button.GetState(), Zam_CPopupButton::StateNormal);
    EXPECT_FALSE(button.IsTracking());
    EXPECT_NE(QWidget::mouseGrabber(), &button);
    // The drawn rectangle is where the button placed itself.
    EXPECT_EQ(button.GetDrawnRect(), QRect(0, 0, 12, 10));
}

TEST_F(PopupButtonTest, BitmapLoading) {
    Zam_CPopupButton button;
    EXPECT_TRUE(button.SetBitmaps(24, 3, 0));       // no pressed bitmap asked for
    EXPECT_FALSE(button.SetBitmaps(99, 3, 4));      // normal bitmap missing
    EXPECT_FALSE(button.SetBitmaps(2, 99, 4));      // hover bitmap missing
    EXPECT_TRUE(button.SetBitmaps(0x10002, 3, 4));  // the low 16 bits name it
    button.SizeToBitmap();
    EXPECT_EQ(button.size(), QSize(12, 10));
}

}  // namespace
