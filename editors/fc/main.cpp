// Orkfc: the flow-chart editor program, started by the services module with
// the POU source to open.
#include <QApplication>
#include <string>
#include <vector>

#include "debugger/forms/WibForms.h"
#include "editors/fc/Orkfc_CApp.h"
#include "controls/Bosk/BoskPrompts.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Messages, password questions and the POU-open list as windows.
    Bosk_CProgramPrompts prompts;
    // The debugger's dialogs (writing a variable, cycle time) as windows.
    WibForms_Install();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    int result = 0;
    {
        Orkfc_CApp app;
        if (app.InitInstance(arguments)) result = application.exec();
        app.ExitInstance();
    }
    WibForms_Uninstall();
    return result;
}
