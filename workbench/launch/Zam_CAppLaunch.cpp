// The programs that run beside the workbench: the target data server, the
// simulator target, the target variable viewer and the generation-3
// simulator, and the process helpers the other parts use on them.
//
// The data server and the simulator are programs of this system, found
// beside the workbench in the binaries folder; the simulator also listens
// on TCP/IP when a configuration's TCP/IP network names this computer.
// The target variable viewer "Nuv" lies in the installation's simulation
// folder. The generation-3 simulator is an outside program named by path
// in [Programs] of the workbench's ini file ("Zam.ini"):
//   Vmo3Simulator=   the generation-3 simulator
// Every program is started from an argument vector, never through a shell.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "database/server/Ruk_CDataServer.h"
#include "debugger/link/Qip_Link.h"
#include "platform/Qesh/QeshWire.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "shared/settings/OptFunctions.h"
#include "workbench/launch/Zam_LaunchNames.h"
#include "workbench/launch/Zam_SimulatorEndpoint.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace usermsg = plat::usermsg;

namespace zam_launch {

// Marks of the data server in the user's runtime folder: file locks the
// kernel lets go when their holder dies. The server holds the running mark
// from its start and "Qip-Zam" once it listens; a server started for the
// simulation also holds "Qip-Zam.simul" from before it is ready.
constexpr const char* kServerRunningMark = "Qip_DOUBLE_RUN_CHECK.lock";
constexpr const char* kServerReadyMark = "Qip-Zam.lock";
constexpr const char* kServerSimulationMark = "Qip-Zam.simul.lock";
// Held (shared) by every workbench that wants a server, from its first
// start until it stops it.
constexpr const char* kWorkbenchMark = "Zam-Qip.lock";
// Held (exclusive) by the one workbench that starts a server, so that two
// workbenches never start two.
constexpr const char* kStartMark = "Zam-Qip.start.lock";

constexpr int kServerLooks = 30;
constexpr int kServerLookMs = 500;
constexpr int kStopWaitMs = 2000;
// How long a server left in the other mode is given to end before one in
// the mode asked is started.
constexpr int kOtherModeStopMs = 10000;
constexpr int kStillRunsMs = 1000;
constexpr int32_t kProcessEndMs = 30000;
constexpr int kProcessEndStepMs = 100;
constexpr size_t kProductChars = 100;
// How often the simulator the workbench started is looked at, and how long
// after a restart the targets' status is read again.
constexpr int kSimulatorWatchMs = 500;
// After a restart of the simulator, when the targets are first asked, and
// how long they are asked again without a word about what fails (a loaded
// computer's data server may take well over ten seconds to reach it again).
constexpr int32_t kRestartRefreshMs = 1500;
constexpr int32_t kRestartQuietMs = 25000;

std::string MarkPath(const char* name) {
    const std::optional<std::string> folder = qesh::RuntimeFolder();
    return folder ? plat::paths::Join(*folder, name) : std::string();
}

// Whether another process holds the mark (looked at without keeping it).
bool MarkHeld(const char* name) {
    const std::string path = MarkPath(name);
    if (path.empty()) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// Takes the mark (`how`: LOCK_SH or LOCK_EX), trying for up to `ms`; the
// descriptor that holds it, or -1.
int TakeMark(const char* name, int how, int ms) {
    const std::string path = MarkPath(name);
    if (path.empty()) return -1;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (::flock(fd, how | LOCK_NB) != 0) {
        if (std::chrono::steady_clock::now() >= end) {
            ::close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return fd;
}

void DropMark(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

std::string BinariesFolder() { return plat::paths::ModuleDir(); }

// Whether a workbench other than the one holding `ownMark` (shared) wants
// the server: the mark cannot be taken exclusively. The shared hold is
// taken again either way (a conversion that fails gives it up).
bool OtherWorkbenchWantsTheServer(int ownMark) {
    if (ownMark < 0) return MarkHeld(kWorkbenchMark);
    const bool alone = ::flock(ownMark, LOCK_EX | LOCK_NB) == 0;
    while (::flock(ownMark, LOCK_SH) != 0 && errno == EINTR) {
    }
    return !alone;
}

}  // namespace zam_launch

using namespace zam_launch;

// ---------------------------------------------------------------------------
// The target data server

bool CZamApp::IsTargetDataServerReady() { return MarkHeld(kServerReadyMark); }
bool CZamApp::IsTargetDataServerSimulating() { return MarkHeld(kServerSimulationMark); }

// A server that serves the other targets than the ones this workbench
// needs (one a workbench that ended without stopping it left behind, say
// after a simulation) is stopped, so that one of the right mode starts; one
// that another workbench still uses is left to it and the user told. False
// when no server of the right mode can be had.
bool CZamApp::EndTargetDataServerOfTheOtherMode(bool simulation) {
    if (!IsTargetDataServerReady() || IsTargetDataServerSimulating() == simulation) return true;
    if (OtherWorkbenchWantsTheServer(m_nWorkbenchEvent)) {
        usermsg::MessageBox(simulation ? "The target data server serves the targets of another workbench: the "
                                         "simulation cannot be reached until that workbench stops debugging."
                                       : "The target data server serves the simulation of another workbench: the "
                                         "targets cannot be reached until that simulation ends.",
                            m_strTrademark, usermsg::MB_OK | usermsg::MB_ICONERROR);
        return false;
    }
    Qip_Link::QipStop();
    for (int waited = 0; waited < kOtherModeStopMs && MarkHeld(kServerRunningMark); waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!MarkHeld(kServerRunningMark)) return true;
    usermsg::MessageBox(std::string("The target data server left running for ") +
                            (simulation ? "the targets" : "the simulation") +
                            " does not stop: end the program " + kDataServerProgram + " and try again.",
                        m_strTrademark, usermsg::MB_OK | usermsg::MB_ICONERROR);
    return false;
}

void CZamApp::StartTargetDataServer() {
    if (m_nWorkbenchEvent < 0) m_nWorkbenchEvent = TakeMark(kWorkbenchMark, LOCK_SH, 0);
    const bool simulation = m_pMainFrame && (m_pMainFrame->IsSimulating() || m_pMainFrame->IsDebugSimulating());
    if (!EndTargetDataServerOfTheOtherMode(simulation)) return;
    if (IsTargetDataServerReady()) return;
    // One workbench starts; another one waiting here then finds it running.
    int startMark = TakeMark(kStartMark, LOCK_EX, kServerLooks * kServerLookMs);
    const std::string program = plat::paths::Join(BinariesFolder(), kDataServerProgram);
    bool started = IsTargetDataServerReady() || MarkHeld(kServerRunningMark);
    if (!started) {
        std::vector<std::string> arguments;
        if (simulation) arguments.emplace_back("/simul");
        Zam_SProcessInfo server;
        Zam_SStartOptions options;
        options.newSession = true;
        if (!zam_process::Start(program, arguments, options, server)) {
            DropMark(startMark);
            usermsg::MessageBox(std::string(kCantLoad) + program, m_strTrademark, usermsg::MB_OK);
            return;
        }
        // The server outlives this record; its end is reaped later.
        zam_process::ReapLater(server.processId);
    }
    bool ready = IsTargetDataServerReady();
    for (int look = 0; !ready && look < kServerLooks; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kServerLookMs));
        ready = IsTargetDataServerReady();
    }
    DropMark(startMark);
    if (!ready) {
        char text[1024];
        std::snprintf(text, sizeof text, kCantStart, program.c_str(), "the server did not get ready");
        usermsg::MessageBox(text, m_strTrademark, usermsg::MB_OK | usermsg::MB_ICONERROR);
    }
}

void CZamApp::StopTargetDataServer() {
    if (IsTargetDataServerReady()) {
        Qip_Link::QipStop();
        // The server ends its links and then lets its marks go.
        for (int waited = 0; waited < kStopWaitMs && MarkHeld(kServerRunningMark); waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    zam_process::ReapForgotten();
    DropMark(m_nWorkbenchEvent);
}

// ---------------------------------------------------------------------------
// The simulator target and the variable viewer

void CZamApp::StartSimulator() {
    if (m_piSimulator.HoldsProcess() && zam_process::StillRunsAfter(m_piSimulator, kStillRunsMs)) return;
    Zam_CProject* project = GetOpenProject();
    if (!project) return;
    std::string product = plat::profile::GetString(GetIniFile(), kSettingsSection, "Product", "");
    product = product.substr(0, kProductChars);
    if (product.empty() || plat::paths::CheckName(product) != plat::paths::NameFault::None)
        product = kSimulatorProgram;
    const std::string program = plat::paths::Join(BinariesFolder(), product);
    std::vector<std::string> arguments{"-simul", "-prjpath=" + GetProjectFolder()};
    auto* single = dynamic_cast<Zam_CDocSingleRes*>(GetArchitectureDocument());
    if (m_CommandLine.m_bSingleResource && single && single->GetCurrentResource()) {
        arguments.emplace_back("-stgMode=0");
        arguments.push_back("-s=" + std::to_string(single->GetCurrentResource()->GetResourceNumber()));
    } else {
        std::string list;
        project->GetResNbList(list, 0);
        arguments.push_back("-s=" + list);
    }
    // A configuration reached over TCP/IP at this computer finds the
    // simulator at the address its network gives, behind the configuration's
    // password or one drawn for the run, which the data server finds too.
    if (const std::optional<Zam_SSimulatorTcp> tcp = Zam_SimulatorTcp(*project)) {
        std::string error;
        const std::optional<std::string> file =
            Zam_HandOverSimulatorPassword(tcp->endpoint, tcp->configuration->GetPassword(), &error);
        if (file) {
            arguments.push_back("-tcp=" + tcp->endpoint);
            arguments.push_back("-passwordFile=" + *file);
        } else {
            usermsg::MessageBox("The simulator does not listen on TCP/IP at " + tcp->endpoint + ": " + error + ".",
                                m_strTrademark, usermsg::MB_OK | usermsg::MB_ICONERROR);
        }
    }
    Zam_SStartOptions options;
    options.newSession = true;
    if (m_piSimulator.HoldsProcess() && !m_piSimulator.ended) zam_process::ReapLater(m_piSimulator.processId);
    m_piSimulator = {};
    if (!zam_process::Start(program, arguments, options, m_piSimulator)) {
        usermsg::MessageBox(std::string(kCantLoad) + program, m_strTrademark, usermsg::MB_OK);
        return;
    }
    WatchSimulator();
}

void CZamApp::WatchSimulator() {
    if (!m_pSimulatorWatch) {
        m_pSimulatorWatch = new QTimer(this);
        m_pSimulatorWatch->setObjectName(QStringLiteral("ZamSimulatorWatch"));
        connect(m_pSimulatorWatch, &QTimer::timeout, this, [this] {
            if (SimulatorEnded()) m_pSimulatorWatch->stop();
        });
    }
    m_pSimulatorWatch->start(kSimulatorWatchMs);
}

bool CZamApp::SimulatorEnded() {
    if (!m_pSimulatorWatch || !m_pSimulatorWatch->isActive()) return m_piSimulator.ended;
    // IsRunning reaps the process once it ended.
    if (zam_process::IsRunning(m_piSimulator) || !m_piSimulator.HoldsProcess()) return false;
    m_pSimulatorWatch->stop();
    // Told from the event loop: the caller may be in the middle of a refresh.
    QTimer::singleShot(0, this, [this] {
        if (m_piSimulator.HoldsProcess() && m_piSimulator.ended) OnSimulatorEnded();
    });
    return true;
}

std::string Zam_SimulatorEndText(int exitStatus) {
    char how[160];
    if (exitStatus > 128 && exitStatus < 128 + NSIG)
        std::snprintf(how, sizeof how, "it was ended by signal %d (%s)", exitStatus - 128,
                      ::strsignal(exitStatus - 128));
    else
        std::snprintf(how, sizeof how, "it exited with code %d", exitStatus);
    return std::string("The simulator has stopped: ") + how +
           ".\nThe resources it ran no longer run.\n\nRestart the simulator?\n"
           "(Yes runs again what ran; No ends the simulation.)";
}

void CZamApp::OnSimulatorEnded() {
    const std::string text = Zam_SimulatorEndText(m_piSimulator.exitStatus);
    // The record (reaped, ended) stays while the user is asked, so that the
    // refreshes meanwhile leave the targets alone.
    const bool simulating = m_pMainFrame && m_pMainFrame->IsDebugSimulating();
    // What ran runs again on the restarted simulator.
    std::vector<Zam_CMainFrame::Zam_ResourceName> ran;
    if (simulating) ran = m_pMainFrame->RunningResources();
    if (simulating) {
        // The data server reports the last state it had for a while yet.
        m_pMainFrame->ResetResourceStates(false);
        RefreshAllViews();
    }
    const int answer =
        usermsg::MessageBox(text, m_strTrademark, usermsg::MB_YESNO | usermsg::MB_ICONWARNING);
    if (answer == usermsg::IDYES) {
        StartSimulator();
        if (m_pMainFrame && m_piSimulator.HoldsProcess())
            m_pMainFrame->RefreshQuietlyWhileTargetsAnswerAgain(kRestartRefreshMs, kRestartQuietMs,
                                                                std::move(ran));
    } else if (simulating && m_nDebugState == 1 && m_pMainFrame && m_pMainFrame->IsDebugSimulating()) {
        OnSimulationSwitch();
    }
    if (m_piSimulator.ended) m_piSimulator = {};
}

int CZamApp::QuitSimulator() {
    if (m_pSimulatorWatch) m_pSimulatorWatch->stop();
    if (!m_piSimulator.HoldsProcess()) return 0;
    zam_process::Signal(m_piSimulator, SIGTERM);
    if (!m_piSimulator.ended) zam_process::ReapLater(m_piSimulator.processId);
    m_piSimulator = {};
    return 1;
}

std::string CZamApp::GetProgramSetting(const char* key, const char* what) {
    const std::string path = plat::profile::GetString(m_strProfileFile, kProgramsSection, key, "");
    if (zam_process::IsRunnable(path)) return path;
    std::string text = std::string("The ") + what + " cannot be started: ";
    text += path.empty() ? "no program is set" : "\"" + path + "\" is not a program";
    text += " (key " + std::string(key) + " of [" + kProgramsSection + "] in " + m_strProfileFile + ").";
    usermsg::MessageBox(text, m_strTrademark, usermsg::MB_OK | usermsg::MB_ICONERROR);
    return {};
}

std::string CZamApp::GetSystemProgram(const char* name) {
    std::string bin;
    if (m_Settings) m_Settings->GetFolder(OPT_FOLDER_BIN, bin);
    if (!bin.empty()) {
        const std::string program = plat::paths::Join(bin, name);
        if (zam_process::IsRunnable(program)) return program;
    }
    // The build puts the programs beside the workbench.
    return plat::paths::Join(BinariesFolder(), name);
}

void CZamApp::StartVariableViewer() {
    if (m_piVariableViewer.HoldsProcess() && zam_process::StillRunsAfter(m_piVariableViewer, kStillRunsMs))
        return;
    // The viewer lies in the installation's simulation folder.
    const std::string folder =
        m_pProjectStructure ? m_pProjectStructure->GetInstallValue(RUK_FOLDER_SIMULATION) : std::string();
    const std::string program = plat::paths::Join(folder, kVariableViewerProgram);
    std::vector<std::string> arguments;
    auto* single = dynamic_cast<Zam_CDocSingleRes*>(GetArchitectureDocument());
    const bool singleMode = m_CommandLine.m_bSingleResource && single && single->GetCurrentResource();
    if (singleMode) arguments.emplace_back("/res");
    arguments.push_back(GetProjectFolder());
    if (singleMode) arguments.push_back(std::to_string(single->GetCurrentResource()->GetResourceNumber()));
    if (m_piVariableViewer.HoldsProcess() && !m_piVariableViewer.ended)
        zam_process::ReapLater(m_piVariableViewer.processId);
    m_piVariableViewer = {};
    if (!zam_process::Start(program, arguments, {}, m_piVariableViewer))
        usermsg::MessageBox(std::string(kCantLoad) + program, m_strTrademark, usermsg::MB_OK);
}

void CZamApp::CloseVariableViewer() {
    if (!m_piVariableViewer.HoldsProcess()) return;
    zam_process::Signal(m_piVariableViewer, SIGTERM);
    if (!m_piVariableViewer.ended) zam_process::ReapLater(m_piVariableViewer.processId);
    m_piVariableViewer = {};
}

// ---------------------------------------------------------------------------
// The generation-3 simulator: one process per resource, known by the
// resource's name. Its arguments go to it as a vector, so a long project
// path needs no shortening and no drive of its own: there is no length
// limit of a command line to retry around.

void CZamApp::StartVmo3Simulator(QWidget* owner, const std::string& projectFolder,
                                 const std::string& resourceName) {
    (void)owner;
    CloseVmo3Simulators(resourceName);
    const std::string program = GetProgramSetting(kVmo3SimulatorKey, "Velmora3 simulator");
    if (program.empty()) return;
    const std::string application = plat::paths::Join(plat::paths::Join(projectFolder, "VMO3/Apl"), resourceName);
    const std::vector<std::string> arguments{"-p=" + resourceName, "-vmo5=" + application};
    Zam_SStartOptions options;
    options.workingFolder = plat::paths::DirName(program);
    Zam_SProcessInfo process;
    std::string error;
    if (!zam_process::Start(program, arguments, options, process, &error)) {
        char text[2048];
        std::snprintf(text, sizeof text, kVmo3CannotExecute, resourceName.c_str(), error.c_str(),
                      program.c_str(), (arguments[0] + " " + arguments[1]).c_str());
        usermsg::MessageBox(text, m_strTrademark, usermsg::MB_OK | usermsg::MB_ICONERROR);
        return;
    }
    m_Vmo3Simulators.push_back(process);
    m_Vmo3SimulatorNames.push_back(resourceName);
}

void CZamApp::CloseVmo3Simulators(const std::string& resourceName) {
    for (size_t i = m_Vmo3Simulators.size(); i-- > 0;) {
        if (!resourceName.empty() && m_Vmo3SimulatorNames[i] != resourceName) continue;
        // A simulator that ignores the request is ended after the wait.
        Zam_SProcessInfo& process = m_Vmo3Simulators[i];
        zam_process::Signal(process, SIGTERM);
        if (zam_process::StillRunsAfter(process, kStopWaitMs)) TerminateProcessAndWait(process);
        m_Vmo3Simulators.erase(m_Vmo3Simulators.begin() + static_cast<std::ptrdiff_t>(i));
        m_Vmo3SimulatorNames.erase(m_Vmo3SimulatorNames.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// ---------------------------------------------------------------------------
// Process helpers

void CZamApp::TerminateProcessAndWait(Zam_SProcessInfo& process) {
    if (!process.HoldsProcess()) return;
    zam_process::Signal(process, SIGKILL);
    WaitForProcessEnd(process, kProcessEndMs);
}

void CZamApp::QuitProcessAndWait(Zam_SProcessInfo& process) {
    if (!process.HoldsProcess()) return;
    zam_process::Signal(process, SIGTERM);
    WaitForProcessEnd(process, kProcessEndMs);
}

void CZamApp::WaitForProcessEnd(Zam_SProcessInfo& process, int32_t limitMs) {
    if (!process.HoldsProcess()) return;
    while (limitMs > 0 && zam_process::IsRunning(process)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kProcessEndStepMs));
        limitMs -= kProcessEndStepMs;
    }
    if (zam_process::IsRunning(process)) zam_process::ReapLater(process.processId);
    process = {};
}

int CZamApp::SendToProcessWindow(const Zam_SProcessInfo& process, uint32_t message, intptr_t wParam,
                                 intptr_t lParam) {
    (void)wParam, (void)lParam;
    // Another program's windows are not reachable; what the close and quit
    // messages ask for is the end of the program.
    if (message != kCloseMessage && message != kQuitMessage) return 0;
    return zam_process::Signal(process, SIGTERM) ? 1 : 0;
}

void CZamApp::CloseLaunchedPrograms() {
    QuitSimulator();
    CloseVariableViewer();
    CloseVmo3Simulators({});
    TerminateProcessAndWait(m_piHmiDataServer);
    if (m_nWorkbenchEvent >= 0) StopTargetDataServer();
}
