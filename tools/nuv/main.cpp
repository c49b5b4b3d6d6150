// Nuv: the target variable viewer. Called with the project folder and
// optionally "/res" and a resource number.
#include <QApplication>
#include <QTimer>

#include "tools/nuv/NUV_MainFrame.h"
#include "tools/nuv/NUV_Strings.h"
#include "tools/nuv/NUV_TgxPort.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zgxPortSet(NUV_TgxPort());
    NUV_CCommandLineInfo info;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    info.Parse(args);
    // The texts of the user's language, before the frame shows any.
    NUV_LoadLanguageModule();
    NUV_CMainFrame frame;
    // The start-up runs once the event loop turns, as the window's own step.
    QTimer::singleShot(0, &frame, [&] { frame.Start(info); });
    return app.exec();
}
