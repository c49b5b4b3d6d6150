#pragma once
// The debugger as the editors' requests reach it while the workbench
// debugs: the debugger object's own calls, and the resource commands and
// the stepping mark of the main frame's debug mode.
#include "workbench/requests/Zam_CWibEditorDebugger.h"

class Zam_CMainFrame;

class Zam_CFrameEditorDebugger : public Zam_CWibEditorDebugger {
public:
    Zam_CFrameEditorDebugger(Wib_CDebug& debug, Zam_CMainFrame& frame)
        : Zam_CWibEditorDebugger(debug), m_frame(frame) {}

    void ExecuteResourceCommand(int command, Zam_CResource* resource) override;
    void ResetLastStepping(Zam_CResource* resource) override;

private:
    Zam_CMainFrame& m_frame;
};
