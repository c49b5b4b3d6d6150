#pragma once
// What the debugger object tells the windows of the program that uses it:
// its error lines, a configuration it could not link, a broken
// communication, a new locked-variable list, and the messages it shows the
// user (message boxes, which must not wait for an answer). The program installs its
// implementation once for the process; without one the debugger runs
// headless and its messages go nowhere. The windows are the opaque handles
// the program gave the debugger (PutOutputWnd, RegisterForMsg).
#include <cstdint>
#include <string>

// The numbers of the window messages the calls stand for.
enum Wib_EWindowMessage : uint32_t {
    WIB_MSG_ERROR_LINE = 1055,
    WIB_MSG_CONFIGURATION_ERROR = 1056,
    WIB_MSG_COMMUNICATION_BROKEN = 1058,
    WIB_MSG_LOCK_LIST_CHANGED = 1059,
};

class Wib_IDebugOutput {
public:
    virtual ~Wib_IDebugOutput() = default;
    // 1055: one error line for the output window (valid during the call).
    virtual void OnErrorLine(intptr_t window, const std::string& line) { (void)window, (void)line; }
    // 1056: a configuration that could not be linked.
    virtual void OnConfigurationError(intptr_t window, const std::string& configuration) {
        (void)window, (void)configuration;
    }
    // 1058: the communication with the data server broke (called on the
    // link's event thread: queue it, never wait for the window's thread).
    virtual void OnCommunicationBroken(intptr_t window, const std::string& line) {
        (void)window, (void)line;
    }
    // 1059: the locked-variable list of the resource linked under `userId`
    // changed (called on the link's event thread: queue it).
    virtual void OnLockListChanged(intptr_t window, int32_t userId) { (void)window, (void)userId; }
    // A message for the user, over the output window.
    virtual void ShowMessage(intptr_t window, const std::string& text) { (void)window, (void)text; }
};

// Installs the process-wide output (not owned; nullptr: headless again).
void Wib_SetDebugOutput(Wib_IDebugOutput* output);
Wib_IDebugOutput& Wib_GetDebugOutput();
