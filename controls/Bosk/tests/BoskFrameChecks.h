#pragma once
// Checks the editor programs' frames share in their offscreen tests: what
// a frame does with the workbench's messages and with the check it runs
// before a debug session.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>

#include "controls/Bosk/Bosk.h"
#include "platform/usermsg/UserMessages.h"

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

// Three tries of Debug Target (Alt+F6 on `frame`) on a project never
// built, each answered Cancel: the check before each names the project's
// error list, and `output` shows that line once.
inline void ExpectErrorListNamedOnce(QWidget* frame, const QListWidget* output,
                                     plat::usermsg::CollectingMessages& messages) {
    frame->show();
    const auto errorLists = [output] {
        int count = 0;
        for (int row = 0; row < output->count(); ++row)
            if (output->item(row)->text().startsWith(QStringLiteral("Error list: "))) ++count;
        return count;
    };
    const size_t before = messages.Entries().size();
    for (int session = 1; session <= 3; ++session) {
        SCOPED_TRACE(session);
        messages.ScriptAnswers({plat::usermsg::IDCANCEL});
        QTest::keyClick(frame, Qt::Key_F6, Qt::AltModifier);
        ASSERT_EQ(messages.Entries().size(), before + static_cast<size_t>(session));
        QTest::qWait(100);
        EXPECT_EQ(errorLists(), 1) << output->count();
    }
}

}  // namespace bosktest
