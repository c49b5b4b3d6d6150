#include "workbench/buildcmds/Zam_BuildNeighbours.h"

#include "workbench/shell/Zam_CApp.h"

// The debug mode of the main frame is not part of this workbench yet: no
// debugger object and no active element exist (the commands that need them
// stay disabled, a download builds its own debugger object).
namespace zam_buildcmds {

Wib_CDebug* FrameDebugger() { return nullptr; }
Zam_CProjectElement* ActiveElement() { return nullptr; }
void ApplyResourceBreakpoints(const std::string&, const std::string&) {}

void StartTargetDataServer() {
    if (CZamApp* app = Zam_GetApp()) app->StartTargetDataServer();
}

void StopTargetDataServer() {
    if (CZamApp* app = Zam_GetApp()) app->StopTargetDataServer();
}

}  // namespace zam_buildcmds
