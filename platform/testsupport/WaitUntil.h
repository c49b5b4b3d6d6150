#pragma once
// Waits in a test for what the event loop or another process brings about,
// without holding a core: the events that came are processed, then the
// thread sleeps a moment before it looks again. A loop of
// processEvents(AllEvents, maxtime) alone returns at once when nothing is
// pending, so it spins a core for the whole wait, a core the build or
// target being waited for then lacks.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

namespace testsupport {

// Processes events until `done` answers true or `ms` have passed; gives done().
template <class F>
bool WaitUntil(F&& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
        if (!done()) QThread::msleep(2);
    }
    return done();
}

}  // namespace testsupport
