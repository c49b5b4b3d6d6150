// Vek: the graphic editor program, started by the services module with the
// POU source to open.
#include <QApplication>
#include <string>
#include <vector>

#include "debugger/forms/WibForms.h"
#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/Vek_CPrompts.h"
#include "editors/graphic/fbd/EDFB_Open.h"
#include "editors/graphic/ld/Vek_LdOpen.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Vek_CProgramPrompts prompts;
    WibForms_Install();
    EDFB_InstallOpener();
    Vek_InstallLadderOpener();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    int result = 0;
    {
        Vek_CApp app;
        if (app.InitInstance(arguments)) result = application.exec();
        app.ExitInstance();
    }
    WibForms_Uninstall();
    return result;
}
