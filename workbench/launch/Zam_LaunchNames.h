#pragma once
// Program names, settings keys and messages of the programs the workbench
// starts beside itself.

// Programs of this system, beside the workbench in the binaries folder.
inline constexpr const char* kDataServerProgram = "Qip_srv";
inline constexpr const char* kSimulatorProgram = "VELMORA";
// In the installation's simulation folder.
inline constexpr const char* kVariableViewerProgram = "Nuv";

// Outside programs: keys of [Programs] in the workbench's ini file.
inline constexpr const char* kProgramsSection = "Programs";
inline constexpr const char* kVmo3SimulatorKey = "Vmo3Simulator";

inline constexpr const char* kCantLoad = "Can't load ";
inline constexpr const char* kCantStart = "Can't start %s,\nError Message: %s";
inline constexpr const char* kVmo3CannotExecute =
    "Cannot execute Velmora3 simulator for resource %s (error=%s)\n\nPath: %s\n\nParameters: %s";

// Window messages other parts send to a program's window.
inline constexpr uint32_t kCloseMessage = 0x0010;  // WM_CLOSE
inline constexpr uint32_t kQuitMessage = 0x0012;   // WM_QUIT

inline constexpr const char* kHmiViewerKey = "HmiViewer";
inline constexpr const char* kHmiDataServerProgram = "qordts";

inline constexpr const char* kScreenBuilderKey = "ScreenBuilder";
inline constexpr const char* kTargetDefinitionProgram = "mavi";
inline constexpr const char* kScreenBuilderOutOfDate =
    "Warning! Open Velscope project was cancelled; You need to compile the Workbench project before opening an "
    "Velscope project.\n";

#include <string>

// What a user is told when the simulator ended without being asked to, from
// its exit status (128 + n: ended by signal n), with the restart question.
std::string Zam_SimulatorEndText(int exitStatus);
