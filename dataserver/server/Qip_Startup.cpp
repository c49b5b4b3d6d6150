/*
 * Turns the command line and Qip.INI into the server's start settings, and marks or looks up a
 * running server through lock files. Qip_ReadStartSettings fills one record from the arguments, a
 * version text and an ini path; Qip_InstallMailboxes and Qip_Banner then work from that record
 * alone. An empty ini path passes through the readers as "no file", so every key takes its
 * default. Qip_ArgReader reads single keys of the same file on request, through Qip_ReadIniArg.
 * The presence marks are separate from the settings: the members take and hold locks, the static
 * functions only look.
 */
#include "dataserver/server/Qip_Startup.h"
#include "exchange/Vmo3_Driver.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cstring>
#include <new>
#include <optional>
#include <thread>

#include "platform/VmoSys/VmoSysHost.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "shared/settings/OptFunctions.h"

namespace qip_startup {

// The folder kind of the installation's Bin folder of application data.
constexpr int kAppDataBinFolder = 11;
constexpr size_t kProductNameChars = 79;
constexpr size_t kVersionChars = 19;
constexpr size_t kVersionBuffer = 52;
constexpr size_t kArgChars = 127;
constexpr uint16_t kFailed = 0xFFFF;

// One row per switch: Qip_ReadStartSettings walks the table, so a new switch needs a row here and
// no other code in the reader.
struct TraceSwitch {
    const char* key;
    int32_t bit;
    const char* line;
};
// In the order they are examined (and their lines printed).
constexpr TraceSwitch kTraceSwitches[] = {
    {"TraceEvents", QIP_TRACE_EVENTS, "Trace events activated\n"},
    {"TraceDialog", QIP_TRACE_DIALOG, "Trace dialog activated\n"},
    {"TraceSpecial", QIP_TRACE_SPECIAL, "Trace special activated\n"},
    {"TraceLowLevel", QIP_TRACE_LOW_LEVEL, "Trace low-level activated\n"},
    {"TraceCacheRefresh", QIP_TRACE_CACHE_REFRESH, "Trace cache-refresh activated\n"},
    {"TgxCalls", QIP_TRACE_TGX_CALLS, "Trace Tgx-Calls activated\n"},
};

std::string Read(const std::string& ini, const char* section, const char* key, const std::string& def) {
    return ini.empty() ? def : plat::profile::GetString(ini, section, key, def);
}

// The whole text must be one number in the range of T: "40x", " 40", "+40", an empty text and an
// overflow all give nothing, so the caller decides what stands in.
template <class T>
std::optional<T> Number(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}

// The lock file of a presence mark in the user's runtime folder.
std::optional<std::string> LockPath(const char* name) {
    const std::optional<std::string> folder = vmosys::RuntimeFolder();
    if (!folder) return std::nullopt;
    return plat::paths::Join(*folder, name);
}

// Takes the lock, trying a few times: a process that looks whether the
// lock is held holds it for a moment.
bool Take(plat::folders::FileLock& lock, const char* name) {
    const std::optional<std::string> path = LockPath(name);
    if (!path) return false;
    // Ten tries 20 ms apart outlast a short look by another process, while a real holder costs the
    // caller about 200 ms.
    for (int attempt = 0; attempt < 10; ++attempt) {
        bool busy = false;
        if (lock.TryLock(*path, &busy)) return true;
        // A failure other than a held lock would not pass by waiting, so it ends the tries at
        // once.
        if (!busy) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Whether another process holds the lock (looked at without taking it for
// longer than the look).
bool Held(const char* name) {
    const std::optional<std::string> path = LockPath(name);
    if (!path) return false;
    // Opened without O_CREAT: a look leaves no file behind, and a missing file counts as not held.
    const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Shared, so that two processes looking at once do not take each other for the holder; LOCK_NB
    // makes an exclusive holder show as an immediate failure. Closing the descriptor gives the
    // lock back.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

constexpr const char* kRunningLock = "Qip_DOUBLE_RUN_CHECK.lock";
constexpr const char* kReadyLock = "Qip-Zam.lock";
constexpr const char* kSimulationLock = "Qip-Zam.simul.lock";

}  // namespace qip_startup

using namespace qip_startup;

Qip_SStartSettings Qip_ReadStartSettings(const std::vector<std::string>& arguments, const std::string& version,
                                         const std::string& iniPath) {
    Qip_SStartSettings s;
    // Goes first because the extension, the title and the mailbox count below depend on the mode.
    for (const std::string& argument : arguments) {
        if (argument == "/simul") s.simulation = true;
        else s.systemArguments.push_back(argument);
    }
    s.version = version;
    s.modeExtension = s.simulation ? ".xws" : ".xtc";
    s.title = "Debugger Targets Access [V" + version + "]" + (s.simulation ? " (simulate)" : "");
    s.productName = Read(iniPath, "IDENTIFICATION", "ProductName", "Velmora PRO").substr(0, kProductNameChars);
    for (const TraceSwitch& sw : kTraceSwitches)
        if (Read(iniPath, "TRACE", sw.key, "OFF") == "ON") {
            s.traceMask |= sw.bit;
            s.traceLines.emplace_back(sw.line);
        }
    // The identifier is kept in 16 bits, as the system layer takes it.
    if (const auto id = Number<int64_t>(Read(iniPath, "IDENTIFICATION", "QipTgxId", "4065")))
        s.tgxProcessId = static_cast<uint16_t>(*id);
    if (s.simulation)
        if (const auto count = Number<int32_t>(Read(iniPath, "VMO3", "NbSimMbox", "16"))) s.simMailboxes = *count;
    return s;
}

bool Qip_InstallMailboxes(const Qip_SStartSettings& settings, std::vector<strTgxMboxSlot>& slots) {
    // Withdrawn before the vector changes, so that no earlier array is still installed while its
    // slots are cleared; every early return below therefore leaves none installed.
    VMO3_tgxSetWmMailboxArray(nullptr, 0);
    slots.clear();
    if (!settings.simulation || settings.simMailboxes <= 0) return true;
    if (settings.simMailboxes > QIP_MAX_MAILBOXES) return false;
    try {
        slots.assign(static_cast<size_t>(settings.simMailboxes), strTgxMboxSlot{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Installs the vector's own storage: the caller must keep `slots` alive and unresized until
    // another call withdraws it.
    VMO3_tgxSetWmMailboxArray(slots.data(), static_cast<uint32_t>(slots.size()));
    return true;
}

std::string Qip_Banner(const Qip_SStartSettings& settings) {
    if (settings.productName.empty()) return settings.title + "\n\n";
    return settings.productName + " " + settings.title + "\n\n";
}

std::string Qip_VersionText() {
    auto about = plat::modules::Module::Load("Cebabout");
    if (!about) return VELMORA_VERSION_TEXT;
    using GetVersionNumberFn = int32_t (*)(char*, int32_t);
    const auto entry = about->Entry<GetVersionNumberFn>("GetVersionNumber");
    if (!entry) return VELMORA_VERSION_TEXT;
    std::array<char, kVersionBuffer> buffer{};
    entry(buffer.data(), static_cast<int32_t>(buffer.size()));
    buffer.back() = '\0';
    std::string text(buffer.data());
    // Without a blank, find gives npos and the whole text stays; "7.2 beta" becomes "7.2".
    text = text.substr(0, text.find(' '));
    return text.substr(0, kVersionChars);
}

std::string Qip_IniPath() {
    std::string bin;
    OPT_GetFolderPath(kAppDataBinFolder, bin);
    return bin.empty() ? std::string() : plat::paths::Join(bin, "Qip.INI");
}

uint16_t Qip_ReadIniArg(const std::string& iniPath, uint32_t kind, const char* section, const char* key, void* out,
                        uint32_t outSize, uint32_t def) {
    if (!section || !key || !out) return kFailed;
    // The default is printed as signed and narrowed again below, so 0xFFFFFFFF passes as "-1" and
    // kind 3 still stores 4294967295.
    const std::string text = Read(iniPath, section, key, kind == 6 ? "" : std::to_string(static_cast<int32_t>(def)))
                                 .substr(0, kArgChars);
    // A larger `out` is accepted, but only the value's own bytes are written; memcpy asks no
    // alignment of it.
    auto store = [&](auto value) {
        if (outSize < sizeof value) return kFailed;
        std::memcpy(out, &value, sizeof value);
        return uint16_t{0};
    };
    // 64 bits hold both 32-bit ranges before the cast. Text that is no number gives 0, not `def`;
    // kind 4 turns "40000" into -25536.
    const int64_t number = Number<int64_t>(text).value_or(0);
    switch (kind) {
    case 2: return store(static_cast<int32_t>(number));
    case 3: return store(static_cast<uint32_t>(number));
    case 4: return store(static_cast<int16_t>(number));
    case 5: return store(static_cast<uint16_t>(number));
    case 6:
        // The terminating zero counts: five characters need an `outSize` of 6, and the longest
        // text kept, 127, needs 128.
        if (text.size() + 1 > outSize) return kFailed;
        std::memcpy(out, text.c_str(), text.size() + 1);
        return 0;
    default: return 0;
    }
}

uint16_t Qip_ArgReader(uint32_t kind, const char* section, const char* key, void* out, uint32_t outSize,
                       uint32_t def, uint32_t) {
    // The path is settled at the first call and kept for the life of the process.
    static const std::string ini = Qip_IniPath();
    return Qip_ReadIniArg(ini, kind, section, key, out, outSize, def);
}

bool Qip_CPresence::TakeRunning() { return Take(m_running, kRunningLock); }
bool Qip_CPresence::MarkReady(bool simulation) {
    if (simulation && !Take(m_simulation, kSimulationLock)) return false;
    return Take(m_ready, kReadyLock);
}
// The running lock goes last, so that a new server cannot pass the double-run check while this one
// still holds its other marks.
void Qip_CPresence::Clear() {
    m_ready.Unlock();
    m_simulation.Unlock();
    m_running.Unlock();
}
bool Qip_CPresence::IsRunning() { return Held(kRunningLock); }
bool Qip_CPresence::IsReady() { return Held(kReadyLock); }
bool Qip_CPresence::IsSimulating() { return Held(kSimulationLock); }

const char* const kQipUsage =
    "usage: Qip_srv [/simul]\n"
    "The target data server: serves the debugger and the workbench on the targets of the\n"
    "project they name. The workbench starts it; /simul serves the simulated targets.\n"
    "  -h, --help   show this text and exit\n";

Qip_SCommandLineCheck Qip_CheckCommandLine(const std::vector<std::string>& arguments) {
    // Two passes, so that a help request wins wherever it stands: "/x -h" shows the usage instead
    // of refusing "/x".
    Qip_SCommandLineCheck check;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            check.ask = Qip_CommandLineAsk::Usage;
            return check;
        }
    }
    for (const std::string& argument : arguments) {
        if (argument == "/simul") continue;
        check.ask = Qip_CommandLineAsk::Refuse;
        check.message = "Qip_srv: unknown argument '" + argument + "'";
        return check;
    }
    return check;
}
