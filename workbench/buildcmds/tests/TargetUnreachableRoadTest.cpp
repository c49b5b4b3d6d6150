// Debug Target from the workbench window on the sample project whose Config1
// is connected to the TCP/IP network at a loopback port where nothing
// answers: a listener of this test whose queue of connections is full, so
// that the host drops every new request, as a controller switched off or
// out of reach does. The communication server program relays the data
// server's TCP/IP driver there. The output bar says once which address does
// not answer, stays silent while the workbench refreshes the targets, and
// Stop Debug Target adds nothing. The window is kept as
// artifacts/debug-target-no-answer.png of the build folder. With the
// connection deleted after the build, Debug Target refuses the
// configuration as one that can only be simulated, in one line; with the
// connection kept and the resources built for the simulator only, the line
// says that they need the target's code kind.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/profile/Profile.h"
#include "platform/testsupport/ChildProcesses.h"
#include "workbench/buildcmds/tests/BuildTestSupport.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CMainMenu.h"

#ifndef VELMORA_OUT_DIR
#error "VELMORA_OUT_DIR must name the build folder"
#endif

namespace target_unreachable_road_test {

// A loopback port that takes no new connection and refuses none: its one
// place in the listener's queue is taken by a connection never accepted.
class SilentPort {
public:
    SilentPort() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, 0) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        queued_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (queued_ < 0 || ::connect(queued_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) port_ = 0;
    }
    ~SilentPort() {
        if (queued_ >= 0) ::close(queued_);
        if (listener_ >= 0) ::close(listener_);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    uint16_t Port() const { return port_; }

private:
    int listener_ = -1, queued_ = -1;
    uint16_t port_ = 0;
};

// Waits for `done` while the window's events run, at most `ms`.
bool Within(const std::function<bool()>& done, int ms) {
    for (int waited = 0; !done() && waited < ms; waited += 100) QTest::qWait(100);
    return done();
}

class TargetUnreachableRoadTest : public build_test::SampleWorkbench {
protected:
    void SetUp() override {
        ASSERT_NE(silent_.Port(), 0);
        address_ = "127.0.0.1:" + std::to_string(silent_.Port());
        relay_ = plat::testsupport::StartProgram(std::string(VELMORA_OUT_DIR) + "/bin/VcomSrv", {},
                                                 install_.Env().Path("vcom.txt"));
        // Res1 and Res2 with TIC code only; Config1 connected to ETCP, its
        // connection naming the silent address.
        zamsheet::Execute(install_.SampleDatabase(), build_test::TicCodeOverTcpAt(address_));
        plat::profile::WriteString(install_.TamberlIni(), "Settings", "LegacyBindingsDefault", "1");
        // The targets' status is refreshed twice a second.
        plat::profile::WriteString(install_.TamberlIni(), "Settings", "RefreshZam", "500");
        ASSERT_NO_FATAL_FAILURE(build_test::SampleWorkbench::SetUp());
    }
    void TearDown() override {
        if (frame_ && frame_->IsDebugging()) frame_->RouteCommand(ZAM_CMD_DEBUG_TARGET);
        if (frame_) Within([this] { return !frame_->IsDebugging(); }, 10000);
        build_test::SampleWorkbench::TearDown();
        relay_.Kill();
    }

    // The bar's lines but the build's last one (where its list of errors is).
    std::vector<std::string> DebugLines() {
        std::vector<std::string> lines = OutputLines();
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line) { return line.rfind("Error list: ", 0) == 0; }),
                    lines.end());
        return lines;
    }

    // The project built without an error, the output bar cleared, and
    // Debug Target given; the bar's lines `ms` later.
    std::vector<std::string> BuildAndDebugTarget(int ms) {
        EXPECT_NO_FATAL_FAILURE(BuildProjectToItsEnd());
        EXPECT_EQ(frame_->m_nBuildErrors.load(), 0) << ::testing::PrintToString(OutputLines());
        frame_->GetBuildBar()->ClearOutput();
        EXPECT_TRUE(frame_->RouteCommand(ZAM_CMD_DEBUG_TARGET));
        EXPECT_TRUE(Within([this] { return frame_->IsDebugging() && frame_->GetDebugger(); }, 30000));
        QTest::qWait(ms);
        return DebugLines();
    }
    // The window kept as `name` in artifacts/ of the build folder.
    void Screenshot(const std::string& name) {
        const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(frame_->grab().save(QString::fromStdString((folder / name).string()), "PNG"));
    }

    SilentPort silent_;
    std::string address_;
    plat::testsupport::ChildProgram relay_;
};

TEST_F(TargetUnreachableRoadTest, DebugTargetTellsOnceWhichAddressDoesNotAnswerAndStopsSilently) {
    frame_->resize(1400, 900);
    frame_->show();
    // Some ten refreshes, the data server asking the target again
    // between them.
    const std::vector<std::string> lines = BuildAndDebugTarget(5000);
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    // The bar's line after its time stamp.
    const std::string told =
        "CONFIG1: No connection to the target at " + address_ + ": the target does not answer at its address";
    EXPECT_TRUE(lines[0].size() >= told.size() && lines[0].compare(lines[0].size() - told.size(), told.size(), told) == 0)
        << lines[0];

    Screenshot("debug-target-no-answer.png");

    // Stop Debug Target: nothing more is said, then or later.
    ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_DEBUG_TARGET));
    ASSERT_TRUE(Within([this] { return !frame_->IsDebugging(); }, 30000));
    QTest::qWait(2000);
    EXPECT_EQ(DebugLines(), lines);
}

// The connection deleted after the build, whose network configuration
// still names the address: nothing is asked of the target, and the output
// bar says once why.
TEST_F(TargetUnreachableRoadTest, DebugTargetRefusesAConfigurationWithoutItsConnectionOnce) {
    frame_->show();
    ASSERT_NO_FATAL_FAILURE(BuildProjectToItsEnd());
    ASSERT_EQ(frame_->m_nBuildErrors.load(), 0) << ::testing::PrintToString(OutputLines());
    zamsheet::Execute(install_.SampleDatabase(), "DELETE FROM \"Instance of ConnectPara\"; DELETE FROM Connections");
    frame_->GetBuildBar()->ClearOutput();

    ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_DEBUG_TARGET));
    ASSERT_TRUE(Within([this] { return frame_->IsDebugging() && frame_->GetDebugger(); }, 30000));
    QTest::qWait(3000);
    const std::vector<std::string> lines = DebugLines();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("CONFIG1:"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("have no network connection and can only be simulated"), std::string::npos) << lines[0];
}

// Config1 connected, its resources built for the simulator only (no TIC
// code): Debug Target refuses the configuration in one line that says its
// resources lack the target's code kind, not that it has no connection.
TEST_F(TargetUnreachableRoadTest, DebugTargetTellsThatTheResourcesAreBuiltForTheSimulatorOnly) {
    zamsheet::Execute(install_.SampleDatabase(),
                      "DELETE FROM \"Code for resource\"; UPDATE \"Resource properties\" SET \"SimulationCode\" = 1");
    frame_->resize(1400, 900);
    frame_->show();
    const std::vector<std::string> lines = BuildAndDebugTarget(3000);
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("CONFIG1:"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("built for the simulator only"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("TIC code"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("no network connection"), std::string::npos) << lines[0];
    Screenshot("debug-target-simulator-code-only.png");
}

}  // namespace target_unreachable_road_test
