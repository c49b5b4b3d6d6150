#pragma once
// Checks the editor programs' frames share in their offscreen tests: what
// a frame does with the workbench's messages and with the check it runs
// before a debug session.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>

#include "controls/Bosk/Bosk.h"
#include "platform/Qesh/Qesh.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/testsupport/WaitUntil.h"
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

// Yes to "build first?" with a workbench (a stand-in, the services
// library's test peer, recording into `record`): `ask` runs the command
// `command` of the frame, which asks; the workbench gets the request for the
// project's build and the bar keeps the command; the end of that build, told
// to every program, runs it, and it asks again (the stand-in built nothing)
// and is cancelled.
inline void ExpectTheEndOfTheWorkbenchsBuildRunsTheCommand(CBuildBar* bar, int command,
                                                          const std::function<void()>& ask,
                                                          plat::usermsg::CollectingMessages& messages,
                                                          const std::string& record) {
    QProcess workbench;
    workbench.start(QString::fromLatin1(VELMORA_OUT_DIR "/bin/QeshTestProgram"),
                    {QStringLiteral("Zam"), QString::fromStdString(record)});
    ASSERT_TRUE(workbench.waitForStarted());
    // (Qt's QTRY_ macros would only return from here on a failure, unseen
    // by the test.)
    ASSERT_TRUE(testsupport::WaitUntil([] { return QeshIsProgramRegistered("Zam") == 1; }, 10000));
    const auto told = [&record] { return plat::testsupport::TestEnv::ReadFile(record); };
    const size_t before = messages.Entries().size();
    messages.ScriptAnswers({plat::usermsg::IDYES, plat::usermsg::IDCANCEL});
    ask();
    EXPECT_EQ(messages.Entries().size(), before + 1);
    EXPECT_EQ(bar->GetCommandAfterBuild(), command);
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] { return told().find(std::to_string(QESH_MSG_BUILD_REQUEST) + " ") != std::string::npos; }, 5000))
        << told();
    QeshNotifyTovThreadStateChange(0, 1, 0, 0);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return messages.Entries().size() == before + 2; }, 5000));
    EXPECT_EQ(bar->GetCommandAfterBuild(), 0);
    workbench.kill();
    workbench.waitForFinished();
}

}  // namespace bosktest
