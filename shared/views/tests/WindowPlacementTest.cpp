// Where a window opened from another one comes up: over its caller (kept
// where it was left when that is over the caller), on the caller's screen,
// around the mouse pointer when no window of the program asked.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "shared/views/WindowPlacement.h"
#include "shared/views/tests/ViewsTestSupport.h"

namespace window_placement_test {

struct Case {
    const char* what;
    QRect caller;     // empty: no caller window
    QPoint kept;      // where the window was left
    QPoint expected;  // where it comes up (its size is 200 by 120)
};

TEST(WindowPlacement, AWindowComesUpOverItsCallerOnTheScreen) {
    viewstest::App();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GE(screen.width(), 700);
    ASSERT_GE(screen.height(), 500);
    const QSize size(200, 120);
    const QRect caller(300, 200, 400, 300);
    const QPoint centred =
        caller.center() - QPoint(size.width() / 2, size.height() / 2) + QPoint(1, 1);
    QCursor::setPos(150, 120);
    const Case cases[] = {
        {"never placed: centred over the caller", caller, {0, 0}, centred},
        {"left over the caller: kept there", caller, {480, 230}, {480, 230}},
        {"left far from the caller: centred over it", caller, {20, 400}, centred},
        {"caller at the screen's edge: kept whole on the screen",
         QRect(screen.right() - 150, screen.bottom() - 100, 400, 300),
         {0, 0},
         {screen.right() - size.width() + 1, screen.bottom() - size.height() + 1}},
        {"no caller: around the mouse pointer", QRect(), {0, 0}, {51, 61}},
        {"no caller, left under the pointer: kept", QRect(), {100, 100}, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget owner;
        if (!c.caller.isEmpty()) {
            owner.setGeometry(c.caller);
            owner.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        }
        QWidget window;
        window.setGeometry(QRect(c.kept, size));
        placement::PlaceBeside(window, c.caller.isEmpty() ? nullptr : &owner);
        EXPECT_EQ(window.pos(), c.expected);
        EXPECT_EQ(window.size(), size);
    }
}

}  // namespace window_placement_test
