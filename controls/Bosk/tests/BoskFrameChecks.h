#pragma once
// Checks the editor programs' frames share in their offscreen tests: what
// a frame does with the workbench's messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>

#include "controls/Bosk/Bosk.h"

namespace bosktest {

// The workbench's Window menu chose the editor (`send` delivers message
// 1108 to `frame`): the minimised frame comes back and becomes active.
inline void ExpectWindowMenuBringsFrameToFront(QWidget* frame,
                                               const std::function<int32_t()>& send) {
    frame->show();
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    frame->showMinimized();
    QApplication::processEvents();
    ASSERT_NE(QApplication::activeWindow(), frame);
    EXPECT_EQ(send(), 1);
    QApplication::processEvents();
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
}

}  // namespace bosktest
