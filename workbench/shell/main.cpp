// The workbench program: the application object runs its start-up, the Qt
// event loop runs until the main window closes, then the application shuts
// down (the open project is recorded as the last one). A termination request
// (SIGTERM, SIGINT) ends the loop the same way, so that a workbench stopped
// from outside records its project too.
// With VELMORA_EXIT_AFTER_START set (the start check of scripts/run-main
// --check), the program ends 3 s after start-up, saying whether its main
// window is shown: exit code 0 when it is, 1 when not.
// With VELMORA_EXIT_AT_IDLE set (the open benchmark), the program ends once
// start-up is through and its event loop has nothing left to do, saying
// the CPU time the process had spent when the loop went idle.
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/usermsg/UserMessages.h"
#include "workbench/shell/Zam_CApp.h"

namespace {

int g_signalPipe[2] = {-1, -1};
bool g_terminated = false;

// No window can be shown: no Qt platform was chosen and no display is
// reachable.
bool WithoutDisplay() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return !set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY");
}

// The main window shown, or none.
const QMainWindow* ShownMainWindow() {
    const QMainWindow* shown = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(widget);
        if (window && window->isVisible()) shown = window;
    }
    return shown;
}

// The start check: the main window is shown once start-up is through and
// what start-up left for the event loop (the splash box's end, the first
// project's open) has run.
void ExitAfterStart(int& rc) {
    QTimer::singleShot(3000, [&rc] {
        const QMainWindow* shown = ShownMainWindow();
        if (shown)
            std::printf("Zam: started; the main window \"%s\" is shown\n", shown->windowTitle().toUtf8().constData());
        else
            std::fputs("Zam: started, but no main window is shown\n", stderr);
        std::fflush(stdout);
        rc = shown ? 0 : 1;
        QApplication::closeAllWindows();
        QApplication::quit();
    });
}

double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The end at the first idle: each time the event loop is about to wait,
// the process's CPU time is noted; once a tenth of a second has passed with
// next to no work (the loop woke for this check alone), the time noted at
// the last wait is the time to idle.
void ExitAtIdle(int& rc) {
    struct Idle {
        double atWait = 0;
        double atCheck = -1;
    };
    auto idle = std::make_shared<Idle>();
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     qApp, [idle] { idle->atWait = ProcessCpuMs(); });
    auto* check = new QTimer(qApp);
    QObject::connect(check, &QTimer::timeout, qApp, [idle, check, &rc] {
        const double now = ProcessCpuMs();
        const bool quiet = idle->atCheck >= 0 && now - idle->atCheck < 1.0;
        idle->atCheck = now;
        if (!quiet) return;
        check->stop();
        const QMainWindow* shown = ShownMainWindow();
        std::printf("Zam: idle after %.3f ms of CPU; %s\n", idle->atWait,
                    shown ? "the main window is shown" : "no main window is shown");
        std::fflush(stdout);
        rc = shown ? 0 : 1;
        QApplication::closeAllWindows();
        QApplication::quit();
    });
    check->start(100);
}

void OnTerminate(int) {
    const char byte = 1;
    if (g_signalPipe[0] >= 0) (void)!::write(g_signalPipe[0], &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> raw(argv + 1, argv + argc);
    if (Zam_WantsUsage(raw)) {
        std::fputs(Zam_CommandLineUsage(), stdout);
        return 0;
    }
    if (WithoutDisplay()) {
        // The command line's errors go to standard error: no message box
        // can say them.
        plat::usermsg::StderrMessages toStderr;
        plat::usermsg::ScopedSink sink(&toStderr);
        Zam_CCommandLineInfo check;
        check.ParseCommandLine(raw);
        if (!check.Validate()) {
            std::fputs(Zam_CommandLineUsage(), stderr);
            return 1;
        }
        // Nothing can be shown: say so instead of failing inside the window
        // system's start.
        std::fputs("Zam: no display to show the workbench on (set DISPLAY or QT_QPA_PLATFORM).\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);
    std::vector<std::string> arguments;
    // Qt has taken its own options out of the list.
    const QStringList list = QCoreApplication::arguments();
    for (qsizetype i = 1; i < list.size(); ++i) arguments.push_back(list[i].toStdString());

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &application);
        QObject::connect(notifier, &QSocketNotifier::activated, &application, [] {
            char byte;
            (void)!::read(g_signalPipe[1], &byte, 1);
            // A request during start-up ends the program before its loop.
            g_terminated = true;
            QApplication::closeAllWindows();
            QApplication::quit();
        });
        struct sigaction action {};
        action.sa_handler = &OnTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    }

    int rc = 0;
    {
        CZamApp app;
        const char* check = std::getenv("VELMORA_EXIT_AFTER_START");
        const char* atIdle = std::getenv("VELMORA_EXIT_AT_IDLE");
        int checked = 1;
        if (app.InitInstance(arguments) && !g_terminated) {
            if (check && *check) {
                ExitAfterStart(checked);
            } else if (atIdle && *atIdle) {
                check = atIdle;
                ExitAtIdle(checked);
            }
            rc = application.exec();
            if (check && *check && rc == 0) rc = checked;
        } else if (check && *check) {
            std::fputs("Zam: the start-up did not complete\n", stderr);
            rc = 1;
        }
        app.ExitInstance();
    }
    return rc;
}
