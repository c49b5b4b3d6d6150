#include "dataserver/server/Qip_Server.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_DriverTasks.h"
#include "dataserver/core/Qip_Scheduler.h"
#include "dataserver/core/Qip_Semaphore.h"
#include "dataserver/core/Qip_SharedMem.h"
#include "dataserver/core/Qip_Trace.h"
#include "exchange/Vmo3_Driver.h"
#include "dataserver/pipe/Qip_NamedObjects.h"
#include "dataserver/pipe/Qip_NamedPipeEmul.h"
#include "dataserver/pipe/Qip_PipeProtocol.h"
#include "dataserver/server/Qip_Dispatcher.h"
#include "dataserver/server/Qip_EventServer.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_Startup.h"
#include "platform/VmoSys/VmoSys.h"

namespace qip_server {

// The exchange layer's process kind at the system layer.
constexpr uint32_t kSystemProcessKind = 2;
constexpr int32_t kStartupSemMaximum = 16;

// What the server's parts share for the whole run.
struct Server {
    Qip_SStartSettings settings;
    std::string iniPath;
    Qip_CPresence presence;
    Qip_CSemaphore startupSem{"Qip_STARTUP_SEM", 0, kStartupSemMaximum};
    Qip_CDrainThread drain;
    Qip_CRefreshThread refresh;
    std::atomic<bool> stop{false};
    std::once_flag shutdown;
    // The generation-3 window mailboxes of a server in simulation mode.
    std::vector<strTgxMboxSlot> mailboxes;
};

Server& TheServer() {
    static auto* server = new Server;  // lives until the process ends
    return *server;
}

// Tells every event client that its stream ends (the advise threads write
// the end mark): so a client tells a stop in order from a server that died,
// which leaves its stream broken. A client that reads nothing holds the
// stop up for a moment at most.
void EndEventStreams() {
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> done = ended->get_future();
    std::thread([ended] {
        EventServer().Stop();
        ended->set_value();
    }).detach();
    done.wait_for(std::chrono::seconds(2));
}

// Ends the process: the caches let their targets go, the event clients are
// told, the exchange layer ends. Whoever comes first (the stop request or a signal) runs it; a
// second caller waits here until the process is gone.
[[noreturn]] void Shutdown() {
    Server& s = TheServer();
    std::call_once(s.shutdown, [&s] {
        s.stop = true;
        Trace(QIP_TRACE_DIALOG, "Qip Switch down !\n");
        s.refresh.Stop();
        ResCacheExit();
        EndEventStreams();
        s.drain.Stop();
        SchedulerClose();
        TgxAccessExit();
        // The operator's sign that the targets were let go in order.
        ConsolePrint("bye");
        StopDriverTasks();
        // The process ends without its destructors: the names of what it
        // made go here (clients keep their views until they let them go).
        if (const Qip_CSharedMemArea* area = SharedMemArea()) qip_named::RemoveObject(area->HostName());
        qip_named::RemoveOwnObjects();
        std::fflush(stdout);
        ::_exit(0);
    });
    for (;;) ::pause();
}

// SIGTERM and SIGINT stop the server as a stop request does. The signals are
// blocked in every thread and taken here.
void BlockStopSignals(sigset_t* set) {
    sigemptyset(set);
    sigaddset(set, SIGTERM);
    sigaddset(set, SIGINT);
    pthread_sigmask(SIG_BLOCK, set, nullptr);
}

void StartSignalThread(sigset_t set) {
    std::thread([set] {
        int signal = 0;
        while (sigwait(&set, &signal) != 0) {
        }
        Shutdown();
    }).detach();
}

// A control connection: greeting 0x8999, then 0x8888 stops the server.
// True when it asked for the stop (the instance is closed then).
bool ControlConnection(PipeHandle* end) {
    int32_t word = 0;
    if (WritePipeStatus(end, 0, 0) != QIP_PIPE_OK || ReadPipeLong(end, &word) != QIP_PIPE_OK)
        return false;
    if (word != QipStop) {
        WritePipeStatus(end, 0, 0);
        return false;
    }
    TheServer().stop = true;
    WritePipeStatus(end, 0, 0);
    Qip_ClosePipeWhenRead(end);
    return true;
}

// The command-pipe listener: accepts clients until a control connection
// stops the server.
void RunCommandListener() {
    Server& s = TheServer();
    int32_t clients = 0;
    bool first = true;
    while (!s.stop) {
        int32_t created = 0;
        PipeHandle* end = CreateNamedPipeEmul(QIP_COMMAND_PIPE, QIP_PIPE_BUFFER_SIZE, &created);
        if (!end) ConsolePrint("! Cannot make the command pipe (%s)\n", qip_named::LastRefusal().c_str());
        if (!end || (first && created == 0))
            Qip_StillLinked("COMM:CLIENT %d STILL LINKED TO PREVIOUS INSTANCE OF Qip\n",
                            clients + 1);
        if (first) {
            first = false;
            // Both pipes have their first instance once the event listener
            // let the semaphore go: clients may come.
            s.startupSem.Acquire(QIP_WAIT_FOREVER);
            s.presence.MarkReady(s.settings.simulation);
        }
        if (WaitClientConnection(end) != QIP_PIPE_OK) {
            ClosePipe(end);
            continue;
        }
        clients = clients == INT32_MAX ? 1 : clients + 1;
        int32_t greeting = 0;
        if (WritePipeStatus(end, clients, 0) != QIP_PIPE_OK ||
            ReadPipeLong(end, &greeting) != QIP_PIPE_OK) {
            ClosePipe(end);
            continue;
        }
        if (greeting == QIP_CONTROL_GREETING && ControlConnection(end)) return;
        Qip_StartDispatcher(end, clients, &s.stop);
    }
}

// ---------------------------------------------------------------------------
// Start-up steps; each false ends the start with QIP_EXIT_FAILED.

void ReadSettings(int argc, char** argv) {
    Server& s = TheServer();
    s.iniPath = Qip_IniPath();
    s.settings = Qip_ReadStartSettings(std::vector<std::string>(argv + 1, argv + argc),
                                       Qip_VersionText(), s.iniPath);
    ConsolePrint("%s", Qip_Banner(s.settings).c_str());
    for (const std::string& line : s.settings.traceLines) ConsolePrint("%s", line.c_str());
    SetTraceMask(s.settings.traceMask);
    std::vector<char*> arguments{argv[0]};
    for (const std::string& a : s.settings.systemArguments)
        arguments.push_back(const_cast<char*>(a.c_str()));
    dsysInit(kSystemProcessKind, s.settings.tgxProcessId, static_cast<int32_t>(arguments.size()),
             arguments.data());
}

bool InstallMailboxes() {
    Server& s = TheServer();
    if (Qip_InstallMailboxes(s.settings, s.mailboxes)) return true;
    ConsolePrint("! Cannot allocate the %ld simulator mailboxes\n", static_cast<long>(s.settings.simMailboxes));
    return false;
}

// The double-run check, then what a dead server left of the pipes goes
// (no other server can be making them while this one holds the check).
bool TakeTheMachine() {
    if (!TheServer().presence.TakeRunning()) {
        ConsolePrint("! Another Qip server is already running\n");
        return false;
    }
    NamedPipeEmulRemoveStale();
    return true;
}

bool StartEventServer() {
    return EventServer().Start([] { TheServer().startupSem.Release(); }) == 0;
}

bool StartExchangeAndCaches() {
    Server& s = TheServer();
    if (SharedMemInit(s.iniPath) != 0) {
        ConsolePrint("! Cannot create the shared memory area (%s)\n", SharedMemRefusal().c_str());
        return false;
    }
    if (TgxAccessInit(Qip_ArgReader, s.settings.tgxProcessId, ResCacheNotifCallback) != 0) {
        ConsolePrint("! Cannot start the exchange layer\n");
        return false;
    }
    Qip_SCacheSettings caches = Qip_ReadCacheSettings(s.iniPath, s.settings.simulation);
    caches.modeExtension = s.settings.modeExtension;
    ResCacheConfigure(caches);
    if (ResCacheInit() != 0) return false;
    ResCacheSetNotifyFd(EventServer().NotifyWriteFd());
    ResCacheSetNotifyFilter([](uint32_t handle) { return EventServer().WaitsForChange(static_cast<int32_t>(handle)); });
    s.drain.Start();
    s.refresh.Start();
    DriverTasksSetup(s.iniPath, nullptr);
    return true;
}

bool StartPipes() {
    Server& s = TheServer();
    if (NamedPipeEmulInitialize() != 0) {
        ConsolePrint("! Cannot open the pipes (%s)\n", qip_named::LastRefusal().c_str());
        return false;
    }
    // The statuses the pipes carry back as errors go to the trace under
    // their category; the operations' own notes (category 0) print nowhere.
    SetQipPipeTraceHook([](int type, const char* text) { Trace(type, "%s", text); });
    Qip_SDispatchSettings dispatch;
    dispatch.iniPath = s.iniPath;
    dispatch.modeExtension = s.settings.modeExtension;
    dispatch.simulation = s.settings.simulation;
    Qip_SetDispatchSettings(dispatch);
    SchedulerInit();
    return true;
}

}  // namespace qip_server

int Qip_ServerMain(int argc, char** argv) {
    using namespace qip_server;
    const Qip_SCommandLineCheck asked = Qip_CheckCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (asked.ask == Qip_CommandLineAsk::Usage) {
        std::fputs(kQipUsage, stdout);
        return 0;
    }
    if (asked.ask == Qip_CommandLineAsk::Refuse) {
        std::fprintf(stderr, "%s\n%s", asked.message.c_str(), kQipUsage);
        return 2;
    }
    sigset_t stopSignals;
    BlockStopSignals(&stopSignals);
    ReadSettings(argc, argv);
    if (!InstallMailboxes() || !TakeTheMachine() || !StartEventServer() || !StartExchangeAndCaches() || !StartPipes())
        return QIP_EXIT_FAILED;
    StartSignalThread(stopSignals);
    RunCommandListener();
    Shutdown();
}
