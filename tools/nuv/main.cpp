// Nuv: the target variable viewer. Called with the project folder and
// optionally "/res" and a resource number.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/paths/Paths.h"
#include "tools/nuv/NUV_MainFrame.h"
#include "tools/nuv/NUV_Strings.h"
#include "tools/nuv/NUV_TgxPort.h"

namespace {

const char* const kUsage =
    "usage: Nuv [PROJECT-FOLDER [/res NUMBER]]\n"
    "  shows the I/O devices of the project's resources and reads and writes their channels\n"
    "  on the targets or the simulator; /res NUMBER shows only that resource.\n"
    "  Without a folder, File > Open I/O device asks for one.\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    NUV_CCommandLineInfo info;
    info.Parse(args);
    if (!info.fileName.empty() && !plat::paths::IsDirectoryNoCase(info.fileName)) {
        std::fprintf(stderr, "Nuv: the project folder %s does not exist\n", info.fileName.c_str());
        return 1;
    }
    QApplication app(argc, argv);
    zgxPortSet(NUV_TgxPort());
    // The texts of the user's language, before the frame shows any.
    NUV_LoadLanguageModule();
    NUV_CMainFrame frame;
    // The start-up runs once the event loop turns, as the window's own step.
    QTimer::singleShot(0, &frame, [&] { frame.Start(info); });
    return app.exec();
}
