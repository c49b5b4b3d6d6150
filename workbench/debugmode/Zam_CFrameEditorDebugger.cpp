/*
 * Hands both requests on to the main frame unchanged, without checking the resource or keeping any
 * state itself.
 */
#include "workbench/debugmode/Zam_CFrameEditorDebugger.h"

#include "workbench/shell/Zam_CMainFrame.h"

void Zam_CFrameEditorDebugger::ExecuteResourceCommand(int command, Zam_CResource* resource) {
    m_frame.ExecuteResourceCommand(command, resource);
}

void Zam_CFrameEditorDebugger::ResetLastStepping(Zam_CResource* resource) {
    m_frame.ResetLastStepping(resource);
}
