#pragma once
// What the build commands use of the workbench's debug mode and of the
// programs it starts beside itself, in one place.
#include <string>

class Wib_CDebug;
class Zam_CProjectElement;

namespace zam_buildcmds {

// The main frame's debugger object (null while not debugging).
Wib_CDebug* FrameDebugger();
// The element of the active document (a resource), null when none.
Zam_CProjectElement* ActiveElement();
// Starts the target data server unless it runs; stops it.
void StartTargetDataServer();
void StopTargetDataServer();
// The main frame sets the step-debug breakpoints of one resource again,
// without comparing versions.
void ApplyResourceBreakpoints(const std::string& configuration, const std::string& resource);

}  // namespace zam_buildcmds
