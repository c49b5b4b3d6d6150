#pragma once
// What the data server fixes at start-up: the simulation mode from the
// command line, the version of the about module, the banner, and the
// settings of "Qip.INI" (product name, trace switches, the exchange layer's
// process identifier, the simulator mailboxes); the settings reader the
// exchange layer is given; and the locks that tell other processes that a
// server runs and that it is ready.
//
// Takes: the command line, the ini file's path (the installation's Bin
// folder of application data). Leaves: the settings below; nothing else is
// touched until the server starts its parts.
#include <cstdint>
#include <string>
#include <vector>

#include "dataserver/core/Qip_Trace.h"
#include "platform/folders/FileLock.h"

// Exit code of a start that fails.
inline constexpr int QIP_EXIT_FAILED = 255;

struct Qip_SStartSettings {
    bool simulation = false;
    std::string modeExtension = ".xtc";  // ".xws" in simulation mode
    std::string version = "????";
    std::string title;                   // "Debugger Targets Access [V...]"
    std::string productName = "Velmora PRO";
    uint16_t tgxProcessId = 4065;
    int32_t simMailboxes = 16;           // read in simulation mode only
    uint32_t traceMask = 0;
    // The console lines of the switches that are on, in the order read.
    std::vector<std::string> traceLines;
    // The arguments other than "/simul", for the system layer.
    std::vector<std::string> systemArguments;
};

// The settings from the command line (without the program's name), the
// version text and the ini file at `iniPath` (missing keys take their
// defaults).
Qip_SStartSettings Qip_ReadStartSettings(const std::vector<std::string>& arguments, const std::string& version,
                                         const std::string& iniPath);

// The generation-3 window mailbox array of a server in simulation mode:
// `settings.simMailboxes` zeroed slots installed in the exchange layer
// (none otherwise, and none installed). False for a count beyond
// QIP_MAX_MAILBOXES or a failed allocation: the start fails then.
inline constexpr int32_t QIP_MAX_MAILBOXES = 4096;
struct strTgxMboxSlot;
bool Qip_InstallMailboxes(const Qip_SStartSettings& settings, std::vector<strTgxMboxSlot>& slots);

// The banner: "<product> <title>\n\n", or the title alone when the product
// name is empty.
std::string Qip_Banner(const Qip_SStartSettings& settings);

// The about module's version text, cut at its first blank and kept to 19
// characters; the program's own version when the module or its entry is
// missing (the server and the about module come from one build, so the
// banner still names the release rather than showing "????").
std::string Qip_VersionText();

// What the command line (without the program's name) asks before anything
// starts: the usage ("--help", "-h"), or serving; an argument the program
// does not know is refused with its text, since the system layer of this
// installation takes none.
enum class Qip_CommandLineAsk { Serve, Usage, Refuse };
struct Qip_SCommandLineCheck {
    Qip_CommandLineAsk ask = Qip_CommandLineAsk::Serve;
    std::string message;  // the refusal, one line
};
Qip_SCommandLineCheck Qip_CheckCommandLine(const std::vector<std::string>& arguments);
extern const char* const kQipUsage;

// "Qip.INI" in the installation's Bin folder of application data.
std::string Qip_IniPath();

// The settings reader handed to the exchange layer (the system layer's
// reader form): the key of "Qip.INI" stored by `kind`: 2 signed 32-bit, 3
// unsigned 32-bit, 4 signed 16-bit, 5 unsigned 16-bit, 6 the text when it
// fits `outSize` with its terminating zero (else 0xFFFF and nothing
// stored); `def` is the default number (as text). 0 otherwise.
uint16_t Qip_ArgReader(uint32_t kind, const char* section, const char* key, void* out, uint32_t outSize,
                       uint32_t def, uint32_t field);
// The same over another file (tests).
uint16_t Qip_ReadIniArg(const std::string& iniPath, uint32_t kind, const char* section, const char* key, void* out,
                        uint32_t outSize, uint32_t def);

// The server's presence on this machine for this user: a lock the kernel
// gives back when the process ends, so that a crash never blocks the next
// start. `TakeRunning` is the double-run check (false: another server
// runs); `MarkReady` shows that both listeners exist ("Qip-Zam"), and that
// the server serves the simulated targets when `simulation` is set (a
// mark of its own, held from before the ready mark, so that a workbench
// that finds a server ready also finds the targets it serves).
class Qip_CPresence {
public:
    bool TakeRunning();
    bool MarkReady(bool simulation = false);
    void Clear();

    // Whether a server runs / is ready / serves the simulation (for the
    // workbench and the tests).
    static bool IsRunning();
    static bool IsReady();
    static bool IsSimulating();

private:
    plat::folders::FileLock m_running, m_simulation, m_ready;
};
