/*
 * Forwards the build commands' requests to the main frame or the application. Both are looked up
 * anew at each call and nothing is kept here. Without them the two getters give null and the other
 * calls do nothing, so callers must test what they get.
 */
#include "workbench/buildcmds/Zam_BuildNeighbours.h"

#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"

namespace zam_buildcmds {

namespace {

Zam_CMainFrame* Frame() {
    CZamApp* app = Zam_GetApp();
    return app ? app->GetMainFrame() : Zam_GetMainFrame();
}

}  // namespace

Wib_CDebug* FrameDebugger() {
    Zam_CMainFrame* frame = Frame();
    return frame ? frame->GetDebugger() : nullptr;
}

Zam_CProjectElement* ActiveElement() {
    Zam_CMainFrame* frame = Frame();
    return frame ? frame->GetActiveElement() : nullptr;
}

void ApplyResourceBreakpoints(const std::string& configuration, const std::string& resource) {
    if (Zam_CMainFrame* frame = Frame()) frame->ApplyBreakpointsOnTarget(0, &configuration, &resource);
}

void StartTargetDataServer() {
    if (CZamApp* app = Zam_GetApp()) app->StartTargetDataServer();
}

void StopTargetDataServer() {
    if (CZamApp* app = Zam_GetApp()) app->StopTargetDataServer();
}

}  // namespace zam_buildcmds
