// qordts: the HMI data server. Serves target variables to HMI clients over
// TCP; stops on SIGINT or SIGTERM.
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hmi/server/Qordts_CommandLine.h"
#include "hmi/server/Qordts_PollTimer.h"
#include "hmi/server/Qordts_Recorders.h"
#include "hmi/server/Qordts_Server.h"
#include "hmi/server/Qordts_Slots.h"
#include "hmi/server/Qordts_Subscriptions.h"
#include "hmi/server/Qordts_WibReader.h"
#include "platform/VmoSys/VmoSys.h"
#include "platform/VmoSys/VmoSysSecrets.h"
#include "platform/Zgx/ZgxPool.h"
#include "platform/paths/Paths.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

// The system layer is opened for this program and process.
constexpr uint32_t kLayerKind = 7;
constexpr uint32_t kLayerProcess = 4061;

// The polling loop ends at its next step (its wait is cut in pieces for
// that); should the end not come within a second (a step that cannot end),
// the timer ends the process.
void OnStopSignal(int) {
    g_stop = 1;
    itimerval deadline{};
    deadline.it_value.tv_usec = 800000;
    setitimer(ITIMER_REAL, &deadline, nullptr);
}

// Sleeps `ms` in pieces, ending early on a stop.
void WaitUnlessStopped(uint32_t ms) {
    constexpr uint32_t kPieceMs = 100;
    for (uint32_t left = ms; left > 0 && !g_stop;) {
        const uint32_t piece = left < kPieceMs ? left : kPieceMs;
        dsysTimeWait(piece);
        left -= piece;
    }
}

void OnStopTimeout(int) {
    static const char kText[] =
        "Data Server: stopped without shutting down (the polling loop did not end)\n";
    const ssize_t written = write(STDERR_FILENO, kText, sizeof kText - 1);
    (void)written;
    _exit(1);
}

// A setting of section "HSS" as text; empty when it is not set.
std::string Setting(const char* section, const char* key) {
    char text[64] = {};
    dsysArgGet(DSYS_ARG_TEXT, section, key, text, sizeof text, 0, 0xFFFFFFFFu);
    return text;
}

std::optional<uint32_t> PasswordSetting(const char* key) {
    const std::string text = Setting("HSS", key);
    if (text.empty()) return std::nullopt;
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
}

uint32_t CounterNow() {
    strDsysTime time{};
    dsysTimeRead(&time);
    return time.dsysTimeMs;
}

uint32_t NumberSetting(const char* key, uint32_t def) {
    const std::string text = Setting("HSS", key);
    return text.empty() ? def : static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
}

// The folders named on the command line must be there: a server over a
// missing one would serve nothing without a word.
void CheckFolders(qordts::CommandLine& line) {
    const std::pair<const std::string*, const char*> folders[] = {{&line.dataFolder, "-PrjPath"},
                                                                  {&line.projectFolder, "-DtaPrjPath"}};
    for (const auto& [folder, option] : folders)
        if (!folder->empty() && !plat::paths::IsDirectoryNoCase(*folder))
            line.faults.push_back("the folder " + *folder + " of " + option + " does not exist");
}

// A port the server cannot listen on, taken or out of range, is a fatal
// error (kErrorListen) told with its reason.
void TellListenFault(uint32_t code, const std::string& address, const std::string& port, const std::string& why) {
    std::printf("FATAL ERROR %lx\n", static_cast<unsigned long>(code));
    std::printf("The server cannot listen on %s port %s: %s\n", address.c_str(), port.c_str(), why.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    qordts::CommandLine line = qordts::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.help) {
        std::fputs(qordts::kUsage, stdout);
        return 0;
    }
    // Every fault of the line, one a line, before anything starts.
    CheckFolders(line);
    for (const std::string& fault : line.faults) std::fprintf(stderr, "qordts: %s\n", fault.c_str());
    if (line.portFault) std::printf("FATAL ERROR %lx\n", static_cast<unsigned long>(qordts::kErrorListen));
    if (!line.faults.empty()) return 1;
    std::printf("Data Server - Build 2010.5.22.130_(100706)\n");
    std::fflush(stdout);
    if (dsysInit(kLayerKind, kLayerProcess, argc, argv) != 0) {
        std::printf("FATAL SYSTEM LAYER FAILURE\n");
        std::printf("system layer error 0x%lx\n", static_cast<unsigned long>(dsysFctErrnoGet()));
        return 1;
    }

    qordts::ServerSettings settings;
    const std::string address = Setting("HSS", "ListenAddress");
    if (!address.empty()) settings.listenAddress = address;
    const std::string portSetting = Setting("HSS", "Port");
    const std::optional<uint16_t> setPort = portSetting.empty() ? std::optional<uint16_t>(6001) : qordts::PortNumber(portSetting);
    if (!line.port && !setPort) {
        TellListenFault(qordts::kErrorListen, settings.listenAddress, portSetting, qordts::PortFault(portSetting, "the settings' section HSS"));
        dsysExit(kLayerKind, kLayerProcess);
        return 1;
    }
    settings.port = line.port ? *line.port : *setPort;
    settings.passwords.user = PasswordSetting("PassUser");
    settings.passwords.admin = PasswordSetting("PassAdmi");
    settings.maxClients = NumberSetting("MaxClients", settings.maxClients);
    settings.idleTimeoutMs = NumberSetting("IdleTimeout", settings.idleTimeoutMs);

    // The block pool of the server's records (blocks of "BlockSize" KB of
    // section "HMM").
    zgxPool pool{};
    zgxPoolSetup(&pool);
    qordts::UsePool(&pool);
    // A stop asked for at any time, also while the recorders load.
    std::signal(SIGALRM, OnStopTimeout);
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    uint32_t startError = 0;
    std::optional<std::string> grantFile;
    int listenError = 0;
    {
        qordts::ResourceSlots slots(pool);
        qordts::WibReader reader;
        qordts::Subscriptions subscriptions(reader);
        qordts::Server server(settings, subscriptions, line.dataFolder);
        qordts::Recorders recorders(subscriptions, line.dataFolder);
        server.UseRecorders(recorders);
        server.UseSlots(slots);
        recorders.Load("");  // the recorders of "default.hrf", when there are some
        startError = g_stop ? 0 : server.Start();
        listenError = errno;
        if (startError == 0 && !g_stop) {
            std::printf("Data Server: port %u on %s, project %s\n", static_cast<unsigned>(server.Port()),
                        settings.listenAddress.c_str(),
                        line.projectFolder.empty() ? "(none: -DtaPrjPath not given)" : line.projectFolder.c_str());
            std::fflush(stdout);
        }
        if (startError == 0 && !line.initOnly && !g_stop) {
            // The owner's programs find the secret of this run in the
            // runtime folder, where no other user can read it.
            if (const std::optional<std::string> secret = vmosys::DrawHmiGrant(server.Port())) {
                server.GrantOwner(*secret);
                grantFile = vmosys::HmiGrantFile(server.Port());
            } else if (!settings.passwords.user) {
                std::printf(
                    "Data Server: no secret can be kept in the runtime folder: recorder changes "
                    "are refused\n");
            }
            WibInitRead(line.projectFolder.c_str());
            WibPutFormatValue(10, 3);
            std::printf("Data Server: running\n\n");
            std::fflush(stdout);

            // The polling loop: one step a period on the system layer's
            // millisecond counter.
            qordts::PollTimer timer(line.pollingPeriodMs);
            timer.Begin(CounterNow());
            while (!g_stop) {
                subscriptions.Dispatch();
                recorders.SampleAll(qordts::Recorders::ClockMs());
                server.Poll();
                WaitUnlessStopped(timer.WaitAfterStep(CounterNow()));
                timer.Woke(CounterNow());
            }
        }
        // Shutdown (also after a failed start): the clients and the port,
        // the recorders, the reader's variables, the slots; the records go
        // back to the pool with the tables.
        server.Stop();
        if (grantFile) unlink(grantFile->c_str());
        recorders.DeleteAll();
        if (startError == 0) WibRemoveAllVar();
        slots.FreeAll();
    }
    qordts::UsePool(nullptr);
    zgxPoolRelease(&pool);
    dsysExit(kLayerKind, kLayerProcess);
    if (startError != 0) {
        TellListenFault(startError, settings.listenAddress, std::to_string(settings.port),
                        listenError == EADDRINUSE ? "the port is taken by another program" : std::strerror(listenError));
        return 1;
    }
    return 0;
}
