// Lyrsfc: the SFC editor program, started by the services module with the
// POU source to open.
#include <QApplication>
#include <string>
#include <vector>

#include "debugger/forms/WibForms.h"
#include "editors/graphic/Vek_CPrompts.h"
#include "editors/sfc/Lyrsf_CApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Vek_CProgramPrompts prompts;
    WibForms_Install();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    int result = 0;
    {
        Lyrsf_CApp app;
        if (app.InitInstance(arguments)) result = application.exec();
        app.ExitInstance();
    }
    WibForms_Uninstall();
    return result;
}
