#include "dataserver/core/Qip_DriverTasks.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>
#include <thread>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_ModuleHeader.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"

extern char** environ;

namespace qip_drivertasks {

constexpr size_t kMaxIniValue = 259;
constexpr uint32_t kTableOffsetField = 0x30;
constexpr uint32_t kEntrySize = 20;
constexpr uint32_t kDefaultSignal = 256;
constexpr uint32_t kConfigureOperation = 3;
constexpr auto kEndWait = std::chrono::seconds(2);

// The numbers of the block in the byte order its module header shows (the
// build writes a target's modules most significant byte first), read only
// when they lie inside it.
struct Numbers {
    const uint8_t* block;
    uint32_t size;
    bool bigEndian = false;

    Numbers(const uint8_t* b, uint32_t n) : block(b), size(n) {
        uint8_t header[64] = {};
        if (b && n >= sizeof header) {
            std::memcpy(header, b, sizeof header);
            bigEndian = RdccHeaderToHost(header).converted;
        }
    }
    bool Read(uint64_t at, unsigned width, uint32_t* v) const {
        if (at + width > size) return false;
        *v = 0;
        for (unsigned i = 0; i < width; ++i)
            *v |= uint32_t(block[at + (bigEndian ? width - 1 - i : i)]) << (8 * i);
        return true;
    }
    bool U32(uint64_t at, uint32_t* v) const { return Read(at, 4, v); }
    bool U16(uint64_t at, uint16_t* v) const {
        uint32_t wide = 0;
        if (!Read(at, 2, &wide)) return false;
        *v = uint16_t(wide);
        return true;
    }
};
// A zero-terminated text of the block.
bool Text(const uint8_t* block, uint32_t size, uint64_t at, std::string* text) {
    if (at >= size) return false;
    const void* end = std::memchr(block + at, 0, size - at);
    if (!end) return false;
    text->assign(reinterpret_cast<const char*>(block + at), static_cast<const uint8_t*>(end) - block - at);
    return true;
}

// Ends a program and collects it: asked first, forced when it does not go.
void EndProgram(pid_t pid) {
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kEndWait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, nullptr, WNOHANG) != 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace qip_drivertasks

using namespace qip_drivertasks;

Qip_CDriverTasks::Qip_CDriverTasks(std::string iniPath, std::string programFolder, dsysNotifRoutine notifRoutine)
    : iniPath_(std::move(iniPath)), programFolder_(std::move(programFolder)), notifRoutine_(notifRoutine) {}

// The driver table: the 32-bit value at 0x30 is the place of a field that
// holds the table's offset; the table has a 16-bit count, the 16-bit offset
// of its 20-byte entries (name offset at 0, data offset at 4, data length at
// 12, offsets from the table's start).
bool Qip_CDriverTasks::ReadDrivers(const uint8_t* block, uint32_t size, std::vector<Driver>* drivers) const {
    uint32_t field = 0, table = 0;
    uint16_t count = 0, entries = 0;
    const Numbers n(block, size);
    if (!block || !n.U32(kTableOffsetField, &field) || !n.U32(field, &table) || table == 0 ||
        !n.U16(uint64_t(table), &count) || !n.U16(uint64_t(table) + 2, &entries))
        return false;
    for (uint32_t i = 0; i < count && drivers->size() < kMaxDrivers; ++i) {
        const uint64_t entry = uint64_t(table) + entries + uint64_t(i) * kEntrySize;
        uint32_t nameAt = 0, dataAt = 0, length = 0;
        Driver d;
        if (!n.U32(entry, &nameAt) || !n.U32(entry + 4, &dataAt) || !n.U32(entry + 12, &length) ||
            !Text(block, size, uint64_t(table) + nameAt, &d.name))
            return false;
        if (dataAt != 0) {
            const uint64_t from = uint64_t(table) + dataAt;
            if (from + length > size) return false;
            d.data.assign(block + from, block + from + length);
        }
        drivers->push_back(std::move(d));
    }
    return true;
}

// Starts the program that [TASK] names for the driver: its first word is a
// plain file name in the program folder, the rest its arguments (split at
// blanks, no shell). 0 when there is none or it cannot start (traced).
pid_t Qip_CDriverTasks::StartProgram(const std::string& driverName) const {
    std::string line = plat::profile::GetString(iniPath_, "TASK", driverName, "");
    if (line.size() > kMaxIniValue) line.resize(kMaxIniValue);
    if (line.empty()) return 0;
    std::istringstream words(line);
    std::string program;
    words >> program;
    std::vector<std::string> args{program};
    for (std::string word; words >> word;) args.push_back(word);

    const std::optional<std::string> path = plat::paths::JoinName(programFolder_, program);
    const std::string shown = path.value_or(plat::paths::Join(programFolder_, program));
    int error = ENOENT;
    if (path && plat::paths::IsFile(*path)) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);  // a session of its own, like a console
        pid_t pid = 0;
        error = ::posix_spawn(&pid, path->c_str(), nullptr, &attr, argv.data(), environ);
        posix_spawnattr_destroy(&attr);
        if (error == 0) return pid;
    }
    Trace(QIP_TRACE_DIALOG, "CreateProcess (%s) : %s\n", shown.c_str(), std::strerror(error));
    return 0;
}

void Qip_CDriverTasks::Configure(const Driver& driver) const {
    if (driver.data.empty()) return;
    std::vector<uint8_t> data = driver.data;
    TgxLockAccess(__LINE__, "Qip_DriverTasks");
    tgxDrvConfigure(TgxAccessContext(), driver.name.c_str(), data.data(), uint32_t(data.size()),
                    kConfigureOperation);
    TgxUnlockAccess();
}

void Qip_CDriverTasks::InstallHandler(Entry* entry, bool* installed) const {
    if (*installed || !notifRoutine_) return;
    const std::string text = plat::profile::GetString(iniPath_, "TGX", "NtfSignal", "");
    const uint32_t signal = text.empty() ? kDefaultSignal : uint32_t(std::strtoul(text.c_str(), nullptr, 10));
    if (dsysNotifHdlInstall(&entry->notifHandle, notifRoutine_, signal) == 0) {
        entry->notifSignal = signal;
        *installed = true;
    }
}

int32_t Qip_CDriverTasks::Start(const uint8_t* block, uint32_t size) {
    if (started_) return 0;
    started_ = true;
    std::vector<Driver> drivers;
    if (!ReadDrivers(block, size, &drivers)) return QIP_NO_DRIVER_TABLE;
    bool installed = false;
    for (const Driver& d : drivers) {
        Entry entry;
        entry.process = StartProgram(d.name);
        Configure(d);
        InstallHandler(&entry, &installed);
        entries_.push_back(entry);
    }
    killTasks_ = !plat::text::EqualsNoCase(plat::profile::GetString(iniPath_, "TASK", "KillTask", ""), "NO");
    return 0;
}

int32_t Qip_CDriverTasks::Stop() {
    for (Entry& e : entries_) {
        if (e.process != 0 && killTasks_) EndProgram(e.process);
        e.process = 0;
        if (e.notifSignal != 0) dsysNotifHdlUninstall(&e.notifHandle);
        e.notifSignal = 0;
    }
    return 0;
}

namespace qip_drivertasks {
std::unique_ptr<Qip_CDriverTasks> g_tasks;
}

void DriverTasksSetup(const std::string& iniPath, dsysNotifRoutine notifRoutine) {
    g_tasks = std::make_unique<Qip_CDriverTasks>(iniPath, plat::paths::ModuleDir(), notifRoutine);
}

int32_t StartDriverTasks(const char*, const uint8_t* block, uint32_t size) {
    return g_tasks ? g_tasks->Start(block, size) : QIP_NO_DRIVER_TABLE;
}

int32_t StopDriverTasks() { return g_tasks ? g_tasks->Stop() : 0; }
