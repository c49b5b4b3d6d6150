// mavi: the target definition tool. With arguments it runs one import or
// one export and ends with its exit code (1 clean, 0 imported with log
// lines, 2 failed); without arguments it is the window "Plc Import Utility".
#include <QApplication>
#include <QDialog>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/settings/OptFunctions.h"
#include "shared/settings/VelmoraSettings.h"
#include "tools/mavi/MAVI_CExport.h"
#include "tools/mavi/MAVI_CReadFile.h"
#include "tools/mavi/Mavi_CMainFrame.h"
#include "tools/mavi/Mavi_CommandLine.h"

namespace usermsg = plat::usermsg;

namespace {

// A run that names a project folder needs it to be there: a missing one is
// said in one line, before any file dialog opens on it.
bool ProjectFolderFound(const Mavi_SRun& run) {
    if (run.folder.empty() || run.kind == Mavi_SRun::Window || run.kind == Mavi_SRun::Help ||
        run.kind == Mavi_SRun::Nothing)
        return true;
    if (plat::paths::IsDirectoryNoCase(run.folder)) return true;
    std::fprintf(stderr, "mavi: the project folder %s does not exist\n", run.folder.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // The program as the viewer of an import's log (a run that logged
    // problems starts it where the desktop has no viewer).
    if (argc == 3 && std::string(argv[1]) == kMaviViewLogSwitch) {
        QApplication app(argc, argv);
        std::unique_ptr<QDialog> viewer(Mavi_MakeLogViewer(argv[2]));
        viewer->exec();
        return 0;
    }
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const Mavi_SRun run = Mavi_ParseCommandLine(arguments);
    if (!ProjectFolderFound(run)) return kMaviExitFailed;
    switch (run.kind) {
        case Mavi_SRun::Help:
            std::fputs(kMaviUsage, stdout);
            return 0;
        case Mavi_SRun::Import: {
            usermsg::StderrMessages messages;
            usermsg::SetSink(&messages);
            return Mavi_Import(run.folder, run.file, run.mode, false, nullptr);
        }
        case Mavi_SRun::Export: {
            usermsg::StderrMessages messages;
            usermsg::SetSink(&messages);
            // The rows of an older database layout are not exported.
            std::string bin;
            OPT_CVelmoraSettings().GetFolder(OPT_FOLDER_BIN, bin);
            MAVI_CReadFile check(0);
            check.SetProjectFolder(run.folder);
            if (!check.CheckPatchLevel(bin)) {
                std::fprintf(stderr, "mavi: the project database of %s is not at the installation's patch level "
                             "(or the patch module is missing); nothing is exported\n", run.folder.c_str());
                return kMaviExitFailed;
            }
            MAVI_CExport exporter(run.number, run.name);
            exporter.SetFile(run.file);
            exporter.SetProjectFolder(run.folder);
            if (exporter.StartExport()) return kMaviExitClean;
            std::fprintf(stderr, "mavi: %s\n", exporter.GetFailure().c_str());
            return kMaviExitFailed;
        }
        case Mavi_SRun::Nothing:
            std::fprintf(stderr, "mavi: an export needs the project folder (-D)\n");
            return kMaviExitFailed;
        case Mavi_SRun::AskFile: {
            QApplication app(argc, argv);
            Mavi_CDialogMessages messages;
            usermsg::SetSink(&messages);
            return Mavi_AskFileAndImport(run.folder);
        }
        case Mavi_SRun::Window:
            break;
    }
    QApplication app(argc, argv);
    Mavi_CDialogMessages messages;
    usermsg::SetSink(&messages);
    Mavi_CMainFrame frame;
    frame.show();
    app.exec();
    return frame.ExitCode();
}
