#include "workbench/buildcmds/Zam_BuildNeighbours.h"

// The debug mode and the start of the target data server are not part of
// this workbench yet: no debugger object exists, no data server is started
// by the workbench (a download then reports that it cannot reach one).
namespace zam_buildcmds {

Wib_CDebug* FrameDebugger() { return nullptr; }
Zam_CProjectElement* ActiveElement() { return nullptr; }
void StartTargetDataServer() {}
void StopTargetDataServer() {}
void ApplyResourceBreakpoints(const std::string&, const std::string&) {}

}  // namespace zam_buildcmds
