// The programs beside the workbench: the real data server started, found
// again and stopped; a server that runs already (left by another
// workbench) reused and never doubled; the simulator target started on the
// sample, and on the TCP/IP address its configuration's network gives; the
// variable viewer started from the Tools menu; an outside program that is
// not set named in a message.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/VmoSys/VmoSysSecrets.h"
#include "platform/testsupport/TestEnv.h"
#include "simulator/server/Sim_EtcpFrame.h"
#include "simulator/server/tests/SimTcpPeer.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "database/server/Ruk_CDataServer.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "workbench/launch/Zam_LaunchNames.h"
#include "workbench/launch/Zam_SimulatorEndpoint.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_CMainMenu.h"
#include "workbench/launch/tests/LaunchFixture.h"

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 15000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The processes of this user whose program is `name` (from /proc).
std::vector<pid_t> ProcessesOf(const std::string& name) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream comm(entry.path() / "comm");
        std::string program;
        std::getline(comm, program);
        std::ifstream environ(entry.path() / "environ");
        std::string env((std::istreambuf_iterator<char>(environ)), {});
        // Only the ones of this test's runtime folder.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (program == name && runtime && env.find(std::string("XDG_RUNTIME_DIR=") + runtime) != std::string::npos)
            found.push_back(static_cast<pid_t>(std::stoi(pid)));
    }
    return found;
}

class LaunchTest : public zamlaunch_test::SampleAppFixture {
protected:
    void TearDown() override {
        for (pid_t pid : ProcessesOf(kDataServerProgram)) ::kill(pid, SIGKILL);
        for (pid_t pid : ProcessesOf(kSimulatorProgram)) ::kill(pid, SIGKILL);
        SampleAppFixture::TearDown();
    }
    void Simulate() { app_->GetMainFrame()->CSpawnMDIFrameWnd::OnTestMode(true, true); }
    // Puts a program of the test's in the place of the installation's
    // variable viewer (a link to the built program, left alone): it writes
    // its arguments to `record`, one a line, and sleeps.
    void StandInViewer(const std::string& record) {
        const std::string folder = app_->GetProjectStructure()->GetInstallValue(RUK_FOLDER_SIMULATION);
        ASSERT_FALSE(folder.empty());
        std::filesystem::create_directories(folder);
        const std::string viewer = plat::paths::Join(folder, kVariableViewerProgram);
        std::filesystem::remove(viewer);
        zamtest::WriteText(viewer, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" + record + "'; done\nexec sleep 30\n");
        ::chmod(viewer.c_str(), 0700);
    }
};

TEST_F(LaunchTest, DataServerStartsOnceIsReusedAndStops) {
    ASSERT_TRUE(plat::paths::IsFile(plat::paths::Join(plat::paths::ModuleDir(), kDataServerProgram)));
    Simulate();
    ASSERT_FALSE(CZamApp::IsTargetDataServerReady());
    app_->StartTargetDataServer();
    EXPECT_TRUE(messages_.Entries().empty()) << FirstMessage();
    ASSERT_TRUE(CZamApp::IsTargetDataServerReady());
    const std::vector<pid_t> first = ProcessesOf(kDataServerProgram);
    ASSERT_EQ(first.size(), 1u);
    // Started for simulation.
    std::ifstream cmdline("/proc/" + std::to_string(first[0]) + "/cmdline");
    std::string line((std::istreambuf_iterator<char>(cmdline)), {});
    EXPECT_NE(line.find("/simul"), std::string::npos);

    // A second start finds the running server; a second workbench that
    // wants the real targets is told that it serves this one's simulation,
    // and the server stays.
    app_->StartTargetDataServer();
    EXPECT_TRUE(messages_.Entries().empty()) << FirstMessage();
    CZamApp other;
    other.StartTargetDataServer();
    EXPECT_EQ(ProcessesOf(kDataServerProgram), first);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_NE(FirstMessage().find("serves the simulation of another workbench"), std::string::npos)
        << FirstMessage();
    messages_.Clear();

    // The workbench that started it is killed: the server stays and the
    // next workbench reuses it.
    app_->StopTargetDataServer();
    EXPECT_TRUE(WaitFor([] { return !CZamApp::IsTargetDataServerReady(); }));
    EXPECT_TRUE(WaitFor([] { return ProcessesOf(kDataServerProgram).empty(); }));
    EXPECT_TRUE(messages_.Entries().empty());
}

// The server's command line, from /proc.
std::string CommandLineOf(pid_t pid) {
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    return std::string((std::istreambuf_iterator<char>(cmdline)), {});
}

TEST_F(LaunchTest, AServerLeftRunningIsReusedOnlyForTheTargetsItServes) {
    Simulate();
    // A workbench in a process of its own starts the server for the
    // simulation and is killed.
    const pid_t child = ::fork();
    if (child == 0) {
        // The workbench's own way of starting it, not the tests'.
        ::unsetenv(zam_process::kEndWithStarterVariable);
        app_->StartTargetDataServer();
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WaitFor([] { return CZamApp::IsTargetDataServerReady(); }));
    const std::vector<pid_t> left = ProcessesOf(kDataServerProgram);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(CZamApp::IsTargetDataServerSimulating());

    // The next simulation reuses it.
    app_->StartTargetDataServer();
    EXPECT_EQ(ProcessesOf(kDataServerProgram), left);
    EXPECT_TRUE(messages_.Entries().empty()) << FirstMessage();

    // Debugging the real targets does not go to the simulation's server: it
    // is stopped and one for the targets started in its place.
    app_->GetMainFrame()->CSpawnMDIFrameWnd::OnTestMode(false, false);
    app_->StartTargetDataServer();
    EXPECT_TRUE(messages_.Entries().empty()) << FirstMessage();
    ASSERT_TRUE(CZamApp::IsTargetDataServerReady());
    EXPECT_FALSE(CZamApp::IsTargetDataServerSimulating());
    const std::vector<pid_t> targets = ProcessesOf(kDataServerProgram);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_NE(targets, left);
    EXPECT_EQ(CommandLineOf(targets[0]).find("/simul"), std::string::npos);

    // Another workbench debugging the targets keeps the server: the
    // simulation is refused with the reason, and the server stays.
    CZamApp other;
    other.StartTargetDataServer();
    Simulate();
    app_->StartTargetDataServer();
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_NE(FirstMessage().find("serves the targets of another workbench"), std::string::npos) << FirstMessage();
    EXPECT_EQ(ProcessesOf(kDataServerProgram), targets);

    other.StopTargetDataServer();
    app_->StopTargetDataServer();
    EXPECT_TRUE(WaitFor([] { return ProcessesOf(kDataServerProgram).empty(); }));
}

TEST_F(LaunchTest, SimulatorStartsOnTheSampleOnceAndQuits) {
    EXPECT_EQ(app_->QuitSimulator(), 0);
    app_->StartSimulator();
    ASSERT_TRUE(messages_.Entries().empty()) << FirstMessage();
    Zam_SProcessInfo& simulator = app_->GetSimulatorProcess();
    ASSERT_TRUE(simulator.HoldsProcess());
    const pid_t first = simulator.processId;
    std::string line;
    WaitFor([&] { return !(line = zamtest::ReadText("/proc/" + std::to_string(first) + "/cmdline")).empty(); }, 5000);
    std::replace(line.begin(), line.end(), '\0', ' ');
    EXPECT_NE(line.find("-simul -prjpath=" + install_.SampleProject() + " -s=1,2"), std::string::npos) << line;

    // Still running: no second one.
    app_->StartSimulator();
    EXPECT_EQ(simulator.processId, first);

    EXPECT_EQ(app_->QuitSimulator(), 1);
    EXPECT_FALSE(simulator.HoldsProcess());
    // Ended and reaped: no zombie of it stays a child of the workbench.
    EXPECT_TRUE(WaitFor([&] { return ::kill(first, 0) != 0; }));
}

// A loopback port no one listens on now.
uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        address.sin_port = 0;
    ::close(fd);
    return ntohs(address.sin_port);
}

// The first bytes a listener on 127.0.0.1:`port` sends, once one accepts
// within the deadline; empty when none does.
std::vector<uint8_t> FirstBytesAt(uint16_t port, size_t count) {
    std::vector<uint8_t> bytes;
    WaitFor([&] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        const timeval wait{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (connected) {
            bytes.resize(count);
            size_t got = 0;
            for (ssize_t n = 1; got < count && n > 0; got += static_cast<size_t>(n > 0 ? n : 0))
                n = ::recv(fd, bytes.data() + got, count - got, 0);
            bytes.resize(got);
        }
        ::close(fd);
        return connected;
    }, 10000);
    return bytes;
}

TEST(SimulatorEndpointTest, OnlyAnAddressOfThisComputerWithAPortIsAnEndpoint) {
    const struct {
        const char* value;
        std::optional<std::string> endpoint;
    } cases[] = {
        {"127.0.0.1:5001", "127.0.0.1:5001"},
        {" 127.4.5.6:80 ", "127.4.5.6:80"},
        {"localhost:7000", "127.0.0.1:7000"},
        {"LocalHost:65535", "127.0.0.1:65535"},
        {"192.0.2.1:5001", std::nullopt},  // a documentation address, never this computer's
        {"127.0.0.1", std::nullopt},
        {"127.0.0.1:", std::nullopt},
        {":5001", std::nullopt},
        {"127.0.0.1:0", std::nullopt},
        {"127.0.0.1:65536", std::nullopt},
        {"127.0.0.1:50a1", std::nullopt},
        {"127.0.0.1:+501", std::nullopt},
        {"127.0.0.1:5001 -passwordFile=x", std::nullopt},
        {"100", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Zam_LocalTcpEndpoint(c.value), c.endpoint) << "\"" << c.value << "\"";
}

// The sample's configuration connected to a TCP/IP network whose address
// parameter is `address` (written before the workbench opens the project).
class TcpLaunchTest : public LaunchTest {
protected:
    void SetUp() override {
        port = FreePort();
        ASSERT_NE(port, 0);
        ruk_test::ServerTestInstall::Execute(
            install_.SampleDatabase(),
            "INSERT INTO Network (Name, LocalNet) VALUES ('ETCP', 1);"
            "INSERT INTO NetworkList (RefTarget, RefNet) "
            "  SELECT c.RefTarget, n.RefNet FROM Configurations c, Network n WHERE n.Name = 'ETCP';"
            "INSERT INTO \"Zam Network\" (RefNet) SELECT RefNet FROM Network WHERE Name = 'ETCP';"
            "INSERT INTO \"Net parameters\" (Name, RefNet, Number, RefFormat) "
            "  SELECT 'SPEED', RefNet, 1, 1 FROM Network WHERE Name = 'ETCP';"
            "INSERT INTO \"Net parameters\" (Name, RefNet, Number, RefFormat) "
            "  SELECT 'ADDRESS', RefNet, 2, 0 FROM Network WHERE Name = 'ETCP';"
            "INSERT INTO \"Instance of Net parameters\" (RefZamNetwork, RefNetParameters, Value) "
            "  SELECT z.RefZamNetwork, p.RefNetParameters, CASE p.Name WHEN 'SPEED' THEN '100' ELSE '" +
                Address() + "' END FROM \"Zam Network\" z, \"Net parameters\" p WHERE p.RefNet = z.RefNet;"
            "INSERT INTO Connections (RefZamNetwork, RefConfiguration) "
            "  SELECT z.RefZamNetwork, c.RefConfiguration FROM \"Zam Network\" z, Configurations c;");
        LaunchTest::SetUp();
    }
    virtual std::string Address() const { return "127.0.0.1:" + std::to_string(port); }
    std::string SimulatorCommandLine() {
        app_->StartSimulator();
        EXPECT_TRUE(messages_.Entries().empty()) << FirstMessage();
        const Zam_SProcessInfo& simulator = app_->GetSimulatorProcess();
        if (!simulator.HoldsProcess()) return {};
        std::string line;
        WaitFor([&] {
            return !(line = zamtest::ReadText("/proc/" + std::to_string(simulator.processId) + "/cmdline")).empty();
        }, 5000);
        std::replace(line.begin(), line.end(), '\0', ' ');
        return line;
    }
    uint16_t port = 0;
};


// The simulator listens on the configuration's port, behind a password the
// workbench drew for the run and handed over in an owner-only file of the
// runtime folder: never on the command line.
TEST_F(TcpLaunchTest, SimulatorListensOnTheLoopbackPortOfTheConfigurationsNetwork) {
    const std::string endpoint = "127.0.0.1:" + std::to_string(port);
    const std::optional<std::string> file = vmosys::TcpPasswordFile(endpoint);
    ASSERT_TRUE(file);
    const std::string line = SimulatorCommandLine();
    EXPECT_NE(line.find(" -s=1,2 -tcp=" + endpoint + " -passwordFile=" + *file), std::string::npos) << line;
    struct stat st {};
    ASSERT_EQ(::stat(file->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::optional<std::string> password = vmosys::ReadTcpPassword(endpoint);
    ASSERT_TRUE(password);
    EXPECT_EQ(password->size(), 8u);
    EXPECT_EQ(line.find(*password), std::string::npos) << line;
    // The simulator itself answers there: its greeting on every connection.
    EXPECT_EQ(FirstBytesAt(port, Sim_EtcpOpened().size()), Sim_EtcpOpened());
    constexpr uint8_t kStop = 25, kState = 30;
    ASSERT_TRUE(WaitFor([&] { return sim_tcp_peer::StatusAt(port, 1, kState) == 0; }, 5000));
    // A stop without the password is refused; with it, it passes the gate.
    EXPECT_EQ(sim_tcp_peer::StatusAt(port, 1, kStop), 161);
    EXPECT_NE(sim_tcp_peer::StatusAt(port, 1, kStop, password->c_str()), 161);
    EXPECT_EQ(app_->QuitSimulator(), 1);
}

// The configuration's password, when it has one, is the simulator's; a
// drawn one is new at every run.
TEST(SimulatorPassword, TheConfigurationsPasswordOrOneDrawnForTheRun) {
    plat::testsupport::TestEnv env;
    const std::string endpoint = "127.0.0.1:5123";
    std::string error;
    const std::optional<std::string> file = Zam_HandOverSimulatorPassword(endpoint, "Conf12345", &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file, vmosys::TcpPasswordFile(endpoint));
    EXPECT_EQ(vmosys::ReadTcpPassword(endpoint), std::optional<std::string>("Conf1234"));
    std::set<std::string> drawn;
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(Zam_HandOverSimulatorPassword(endpoint, "", &error)) << error;
        const std::optional<std::string> password = vmosys::ReadTcpPassword(endpoint);
        ASSERT_TRUE(password);
        EXPECT_EQ(password->size(), 8u);
        drawn.insert(*password);
    }
    EXPECT_EQ(drawn.size(), 3u);
    EXPECT_FALSE(Zam_HandOverSimulatorPassword("not an endpoint", "", &error));
    EXPECT_FALSE(error.empty());
}

class RemoteTcpLaunchTest : public TcpLaunchTest {
protected:
    std::string Address() const override { return "192.0.2.1:" + std::to_string(port); }
};

TEST_F(RemoteTcpLaunchTest, SimulatorTakesNoTcpPortForAnotherComputersAddress) {
    const std::string line = SimulatorCommandLine();
    EXPECT_NE(line.find(" -s=1,2"), std::string::npos) << line;
    EXPECT_EQ(line.find("-tcp"), std::string::npos) << line;
    EXPECT_EQ(app_->QuitSimulator(), 1);
}

TEST_F(LaunchTest, MissingOutsideProgramIsNamedAndNothingStarts) {
    struct Case {
        const char* name;
        std::string value;
    } cases[] = {{"not_set", ""}, {"not_a_program", install_.Root()}, {"missing", install_.Root() + "/nope"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.Clear();
        plat::profile::WriteString(app_->GetProfileFile(), kProgramsSection, kVmo3SimulatorKey, c.value);
        app_->StartVmo3Simulator(nullptr, install_.SampleProject(), "Res1");
        ASSERT_EQ(messages_.Entries().size(), 1u);
        EXPECT_NE(messages_.Entries()[0].text.find(kVmo3SimulatorKey), std::string::npos);
        EXPECT_NE(messages_.Entries()[0].text.find("Velmora3 simulator"), std::string::npos);
    }
}

// The Tools menu starts the target variable viewer of the installation's
// simulation folder on the open project, once while it runs.
TEST_F(LaunchTest, ToolsMenuStartsTheVariableViewerOnTheProject) {
    const std::string record = install_.Env().Path("viewer.args");
    ASSERT_NO_FATAL_FAILURE(StandInViewer(record));

    Zam_CMainFrame* frame = app_->GetMainFrame();
    frame->resize(1000, 700);
    frame->show();
    QApplication::setActiveWindow(frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    frame->UpdateCommandStates();
    QTest::keyClick(frame, Qt::Key_T, Qt::AltModifier);
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    const auto artifacts = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(artifacts);
    menu->grab().save(QString::fromStdString((artifacts / "tools-menu-variable-viewer.png").string()));
    QTest::keyClick(menu, Qt::Key_T);
    QApplication::processEvents();
    EXPECT_TRUE(messages_.Entries().empty()) << FirstMessage();
    Zam_SProcessInfo& process = app_->GetVariableViewerProcess();
    ASSERT_TRUE(process.HoldsProcess());
    EXPECT_TRUE(WaitFor([&] { return !zamtest::ReadText(record).empty(); }, 5000));
    EXPECT_EQ(zamtest::ReadText(record), install_.SampleProject() + "\n");
    // Running, it is not started twice.
    const pid_t first = process.processId;
    frame->GetCommandAction(ZAM_CMD_VARIABLE_VIEWER)->trigger();
    EXPECT_EQ(process.processId, first);
    app_->CloseVariableViewer();
    EXPECT_FALSE(process.HoldsProcess());
    EXPECT_TRUE(WaitFor([&] { return ::kill(first, 0) != 0; }));
}

TEST_F(LaunchTest, ProcessHelpersEndAndForgetTheProcess) {
    Zam_SProcessInfo sleeper;
    ASSERT_TRUE(zam_process::Start("/bin/sleep", {"30"}, {}, sleeper));
    EXPECT_EQ(CZamApp::SendToProcessWindow(sleeper, 0x0100, 0, 0), 0);  // not a close message
    Zam_SProcessInfo copy = sleeper;
    CZamApp::QuitProcessAndWait(sleeper);
    EXPECT_FALSE(sleeper.HoldsProcess());
    EXPECT_NE(::kill(copy.processId, 0), 0);  // ended and reaped

    ASSERT_TRUE(zam_process::Start("/bin/sleep", {"30"}, {}, sleeper));
    copy = sleeper;
    CZamApp::TerminateProcessAndWait(sleeper);
    EXPECT_FALSE(sleeper.HoldsProcess());
    EXPECT_NE(::kill(copy.processId, 0), 0);
}

// Whether `pid` is gone: no such process, or one that ended and waits
// for its new parent to reap it.
bool Gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const size_t close = line.rfind(')');
    return close == std::string::npos || line.compare(close + 1, 3, " Z ") == 0;
}

// When the debugger of a simulation ends, the programs that simulate beside
// the simulator end too: the generation-3 simulators and the target
// variable viewer.
TEST_F(LaunchTest, TheEndOfASimulationEndsTheGeneration3SimulatorsAndTheVariableViewer) {
    const std::string pidFile = install_.Env().Path("vmo3.pid");
    const std::string vmo3 = install_.Env().Path("vmo3-simulator");
    zamtest::WriteText(vmo3, "#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 30\n");
    ::chmod(vmo3.c_str(), 0700);
    plat::profile::WriteString(app_->GetProfileFile(), kProgramsSection, kVmo3SimulatorKey, vmo3);
    app_->StartVmo3Simulator(nullptr, install_.SampleProject(), "Res1");
    ASSERT_TRUE(WaitFor([&] { return !zamtest::ReadText(pidFile).empty(); }, 5000));
    const pid_t simulator = static_cast<pid_t>(std::stoi(zamtest::ReadText(pidFile)));
    ASSERT_NO_FATAL_FAILURE(StandInViewer(install_.Env().Path("viewer.args")));
    app_->StartVariableViewer();
    Zam_SProcessInfo& viewer = app_->GetVariableViewerProcess();
    ASSERT_TRUE(viewer.HoldsProcess());
    const pid_t viewerPid = viewer.processId;
    ASSERT_TRUE(messages_.Entries().empty()) << FirstMessage();

    Zam_CMainFrame* frame = app_->GetMainFrame();
    ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
    ASSERT_EQ(frame->OnDebuggerConnect(0, 0), 1);
    EXPECT_FALSE(viewer.HoldsProcess());
    EXPECT_TRUE(WaitFor([&] { return Gone(viewerPid); }, 5000));
    EXPECT_TRUE(WaitFor([&] { return Gone(simulator); }, 5000));
}

TEST(ProcessStartTest, UnderTestsAProgramInASessionOfItsOwnDiesWithItsKilledStarter) {
    int pidPipe[2];
    ASSERT_EQ(::pipe(pidPipe), 0);
    const pid_t starter = ::fork();
    ASSERT_GE(starter, 0);
    if (starter == 0) {
        ::close(pidPipe[0]);
        ::setenv(zam_process::kEndWithStarterVariable, "1", 1);
        Zam_SProcessInfo sleeper;
        Zam_SStartOptions options;
        options.newSession = true;
        if (!zam_process::Start("/bin/sleep", {"30"}, options, sleeper)) ::_exit(1);
        const pid_t pid = sleeper.processId;
        if (::write(pidPipe[1], &pid, sizeof pid) != sizeof pid) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(pidPipe[1]);
    pid_t sleeper = 0;
    const ssize_t got = ::read(pidPipe[0], &sleeper, sizeof sleeper);
    ::close(pidPipe[0]);
    ::kill(starter, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(starter, &status, 0), starter);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof sleeper));
    ASSERT_GT(sleeper, 0);
    const bool gone = WaitFor([sleeper] { return Gone(sleeper); }, 5000);
    if (!gone) ::kill(sleeper, SIGKILL);
    EXPECT_TRUE(gone) << "the started program outlived its killed starter";
}

}  // namespace
