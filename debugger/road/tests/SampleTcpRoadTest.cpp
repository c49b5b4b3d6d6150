// The sample project on the TCP/IP road: the simulator program listens on a
// free loopback port behind its configuration password, the communication
// server program relays the data server's TCP/IP driver to it, and the
// debugger downloads, runs, halts, steps and changes the resources on-line
// as over the local queues. One walk, so that the programs start once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>
#include <chrono>

#include "debugger/online/tests/ScriptedOnlineView.h"
#include "dataserver/pipe/Qip_PipeProtocol.h"
#include "debugger/road/tests/SampleRoadFixture.h"
#include "simulator/server/Sim_EtcpFrame.h"
#include "simulator/server/tests/SimTcpPeer.h"
#include "platform/VmoSys/VmoSysSecrets.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/ChildProcesses.h"
#include "shared/symbols/SymbolFile.h"

namespace sample_tcp_road_test {

using namespace wib_road_test;
using Bytes = std::vector<uint8_t>;
using sim_tcp_peer::ListensAt;
using sim_tcp_peer::Peer;

// Distinct enough to be looked for in every trace and output.
constexpr char kPassword[] = "Tq7#pW2z";

using Program = plat::testsupport::ChildProgram;

std::string BesideTheTest(const std::string& name) {
    char exe[4096] = {};
    if (::readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0) return name;
    return plat::paths::DirName(exe) + "/" + name;
}

// A program of the build beside the test binary, its output in a file.
Program Spawn(const std::string& name, std::vector<std::string> arguments, const std::string& log) {
    return plat::testsupport::StartProgram(BesideTheTest(name), std::move(arguments), log);
}

class SampleTcpRoadTest : public SampleRoadFixture {
protected:
    // As the base, with the simulator and the communication server as
    // programs of their own in place of the simulator of this process.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(programs.Prepare());
        InstallMessageFile();
        ASSERT_NO_FATAL_FAILURE(PrepareProject());
        relay = Spawn("VcomSrv", {}, env_.Path("vcom.txt"));
        ASSERT_NO_FATAL_FAILURE(StartSimulator(0));
        ASSERT_NO_FATAL_FAILURE(WriteNetworkConfiguration());
        programs.StartReady();
        server = ConnectedServer();
    }
    void TearDown() override {
        SampleRoadFixture::TearDown();
        simulator.Kill();
        relay.Kill();
    }
    // Both resources reached over TCP/IP at the simulator's address.
    void WriteNetworkConfiguration() override {
        ASSERT_NO_FATAL_FAILURE(ReadBuiltConnections());
        std::vector<Qip_SConnection> entries = built;
        const std::string address = "127.0.0.1:" + std::to_string(port);
        for (Qip_SConnection& entry : entries) {
            entry.network = "ETCP";
            entry.address.assign(address.begin(), address.end());
            entry.address.push_back(0);
        }
        const auto module = qip_test_modules::Module(entries, true);
        std::ofstream(project_ + "/NetworkConf.xws", std::ios::binary)
            .write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
    }
    // The simulator with both resources, on `at` (0: a free port), its
    // password in a file only this user may read.
    void StartSimulator(uint16_t at) {
        std::vector<std::string> arguments{"-simul", "-prjpath=" + project_, "-s=1,2", "-tcp=" + std::to_string(at)};
        if (givesPasswordFile) {
            const std::string file = env_.Path("simulator.pw");
            if (!std::filesystem::exists(file)) {
                std::ofstream(file) << kPassword << "\n";
                ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
            }
            arguments.push_back("-passwordFile=" + file);
        }
        const std::string log = env_.Path("simulator" + std::to_string(starts++) + ".txt");
        simulator = Spawn("VELMORA", arguments, log);
        const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
        std::smatch m;
        ASSERT_TRUE(WaitFor([&] {
            const std::string text = simulator.Output();
            return std::regex_search(text, m, listening);
        })) << simulator.Output();
        const std::string text = simulator.Output();
        ASSERT_TRUE(std::regex_search(text, m, listening));
        port = static_cast<uint16_t>(std::stoul(m[1]));
        ASSERT_TRUE(at == 0 || port == at);
    }
    // The resource stamp of a symbols file (0: none read).
    static uint32_t Stamp(const std::string& symbols) {
        uint32_t stamp = 0, info1 = 0, info2 = 0;
        SYM_CSymbolFile file;
        if (file.OpenPath(symbols, SYM_CSymbolFile::kLoadMainOnly)) file.GetMainInfo(stamp, info1, info2);
        return stamp;
    }
    bool HaltedAtBreakpoint(Wib_CDebug& d) {
        return WaitFor([&] { return d.GetState("Config1", "Res1", nullptr) == WIB_RES_AT_BREAKPOINT; }, 5000);
    }
    // Every file the programs wrote beside the project database.
    std::vector<std::string> TracesAndLogs() const {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(env_.Root())) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".txt" || ext == ".log" || ext == ".trc")) files.push_back(e.path());
        }
        return files;
    }
    void SetConfigurationPassword(const std::string& password) {
        project.Run("UPDATE Configurations SET Password = '" + password + "'");
    }

    Program relay, simulator;
    uint16_t port = 0;
    int starts = 0;
    // Without a file of its own, the simulator draws its password and leaves
    // it in the user's runtime folder, as the workbench does for it.
    bool givesPasswordFile = true;
};

// A configuration without a password: the password the simulator drew is
// handed to the data server through the runtime folder, and the download
// goes through without the user typing anything.
class SampleTcpDrawnPasswordRoadTest : public SampleTcpRoadTest {
protected:
    void SetUp() override {
        givesPasswordFile = false;
        SampleTcpRoadTest::SetUp();
    }
};

TEST_F(SampleTcpDrawnPasswordRoadTest, TheSampleIsDownloadedWithThePasswordTheSimulatorDrew) {
    // The simulator does have a password: the one it left for its port.
    const std::optional<std::string> file = vmosys::TcpPasswordFile("127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(file.has_value());
    struct stat st {};
    ASSERT_EQ(::stat(file->c_str(), &st), 0) << *file;
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    SetConfigurationPassword("");
    Wib_CDebug& d = StartDebugger();
    ASSERT_EQ(d.Download(), 1) << Lines() << testing::PrintToString(user.messages);
    EXPECT_TRUE(Has("Download completed successfully")) << Lines();
    EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_RUNNING_AND_STORED);
}

TEST_F(SampleTcpRoadTest, TheSampleIsDownloadedRunAndDebuggedThroughTheCommunicationServer) {
    // The simulator listens on the loopback address only.
    ASSERT_NE(port, 0);
    EXPECT_TRUE(ListensAt(port, "0100007F"));
    EXPECT_FALSE(ListensAt(port, "00000000"));

    {
        SCOPED_TRACE("frames of a bad form");
        Peer peer(port);
        ASSERT_TRUE(peer.Connected());
        EXPECT_EQ(peer.Frame(), Sim_EtcpOpened());
        Bytes start = Sim_EtcpBuildFrame(SIM_ETCP_START, 31, Bytes{0, 1, 0xAA, 0, 9, 0, 1, 0, 0});
        start.back() = 0x55;
        peer.Send(start);
        EXPECT_EQ(peer.Frame(),
                  Sim_EtcpRefusal(SIM_ETCP_START, 31, SIM_ETCP_ERR_UNEXPECTED, SIM_ETCP_STATUS_TRAILER));
        // The connection goes on after a bad trailer, and ends after a bad length.
        peer.Send({SIM_ETCP_REQUEST, 0, 0, 0, 4, 0, 32, 0xAA});
        EXPECT_EQ(peer.Frame(), Sim_EtcpRefusal(SIM_ETCP_REQUEST, 32, SIM_ETCP_ERR_TOO_LONG, SIM_STATUS_MALFORMED));
        EXPECT_TRUE(peer.Closed());
    }

    {
        SCOPED_TRACE("without the password");
        SetConfigurationPassword("");
        EXPECT_EQ(StartDebugger().Download(), 0);
        EXPECT_FALSE(Has("Download completed successfully")) << Lines();
        const std::vector<std::string> lines = output.Lines();
        ASSERT_FALSE(lines.empty()) << testing::PrintToString(user.messages);
        // The configuration's own download, first, is refused with the
        // target's status (161) in words.
        EXPECT_EQ(lines.back(),
                  "CONFIG1:Error occurred during downloading to configuration!  The target wants the configuration "
                  "password (or does not serve the request).")
            << Lines();
        EXPECT_EQ(debug->GetState("Config1", "Res1", nullptr), WIB_RES_NO_CODE);
    }
    // The debugger takes the configuration's password when it starts.
    SetConfigurationPassword(kPassword);
    Wib_CDebug& d = StartDebugger();
    {
        SCOPED_TRACE("the simulator killed in the middle of a download");
        output.ClearLines();
        bool killed = false;
        user.onProgress = [&](const std::string& name, const std::string& text) {
            if (!killed && name == "RES1" && text != "100%") {
                simulator.Kill();
                killed = true;
            }
        };
        EXPECT_EQ(d.Download(), 0);
        user.onProgress = nullptr;
        EXPECT_TRUE(killed);
        EXPECT_FALSE(Has("Download completed successfully")) << Lines();
        const std::vector<std::string> lines = output.Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("RES1:Error occurred during download of resource: ", 0), 0u) << Lines();
        EXPECT_GT(lines.back().size(), std::string("RES1:Error occurred during download of resource: ").size());
        ASSERT_NO_FATAL_FAILURE(StartSimulator(port));
    }
    {
        SCOPED_TRACE("with the password");
        output.ClearLines();
        user.progress.clear();
        ASSERT_EQ(d.Download(), 1) << Lines() << testing::PrintToString(user.messages);
        EXPECT_TRUE(Has("Download completed successfully")) << Lines();
        for (const char* done : {"RES1 100%", "RES2 100%"})
            EXPECT_NE(std::find(user.progress.begin(), user.progress.end(), done), user.progress.end())
                << testing::PrintToString(user.progress);
        EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_RUNNING_AND_STORED);
        EXPECT_EQ(d.GetState("Config1", "Res2", nullptr), WIB_RES_RUNNING_AND_STORED);
    }
    {
        SCOPED_TRACE("cycle by cycle");
        output.ClearLines();
        CounterReader watch;
        ASSERT_NO_FATAL_FAILURE(WatchCounter(watch));
        const auto count = [&] {
            std::string value, physical;
            return watch.reader.ReadVarValue("Config1", "Res1", "COUNT", value, physical) ? value : "(failed)";
        };
        // Running, Counter adds 1 each cycle.
        ASSERT_TRUE(WaitFor([&] { return watch.owner.Count(WIB_MSG_READVAR_CHANGED) >= 2; }));
        d.PutCycleToCycleMode("Config1", "Res1");
        ASSERT_TRUE(WaitFor([&] { return d.GetState("Config1", "Res1", nullptr) == WIB_RES_CYCLE_TO_CYCLE; }))
            << Lines();
        const int before = std::stoi(count());
        d.ExecOneCycle("Config1", "Res1");
        EXPECT_TRUE(WaitFor([&] { return count() == std::to_string(before + 1); }, 5000)) << count();
        d.PutRealTime("Config1", "Res1");
        ASSERT_TRUE(WaitFor([&] { return d.GetState("Config1", "Res1", nullptr) == WIB_RES_RUNNING_AND_STORED; }));
    }
    {
        SCOPED_TRACE("a breakpoint and steps");
        uint16_t pou = 0;
        const std::vector<uint32_t> points = CounterPoints(pou);
        ASSERT_GE(points.size(), 2u);
        ASSERT_TRUE(d.AddBreakpoint("Config1", "Res1", pou, points[0]));
        ASSERT_TRUE(HaltedAtBreakpoint(d));
        std::vector<Qip_SCallStackFrame> frames;
        int32_t count = -1, next = -1;
        int more = -1;
        EXPECT_EQ(d.GetCallStack("Config1", "Res1", 0, 4, &frames, &count, &next, &more), 26);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(frames[0].info.usValue, pou);
        EXPECT_EQ(frames[0].info.ulValue[1], points[0]);
        // A step halts it again, stepping; removed and continued, it runs.
        EXPECT_TRUE(d.SendDebugCmdSbs("Config1", "Res1", 30));
        EXPECT_TRUE(WaitFor([&] { return d.GetState("Config1", "Res1", nullptr) == WIB_RES_STEPPING; }, 5000));
        ASSERT_TRUE(d.RemoveBreakpoint("Config1", "Res1", pou, points[0]));
        EXPECT_TRUE(d.SendDebugCmdSbs("Config1", "Res1", 32));
        EXPECT_TRUE(WaitFor([&] { return d.GetState("Config1", "Res1", nullptr) == WIB_RES_RUNNING_AND_STORED; },
                            5000));
    }
    {
        SCOPED_TRACE("an on-line change");
        output.ClearLines();
        // The download keeps its copy of the symbols under the name of the
        // target code kind only; the simulation code's stands in for it.
        const std::string res1 = project_ + "/Config1/Res1";
        for (const char* res : {"Res1", "Res2"}) {
            const std::string symbols = project_ + "/Config1/" + res + "/" + res + "_SymbolsDebug.";
            fs::copy_file(symbols + "xws", symbols + "d.xtc", fs::copy_options::overwrite_existing);
        }
        // Res1 runs the code of its symbols.
        const Qip_SResourceInfo running = ActiveResourceInfo(1, "CONFIG1");
        ASSERT_EQ(running.number, 1);
        EXPECT_EQ(static_cast<uint32_t>(running.dataBaseCrc), Stamp(res1 + "/Res1_SymbolsDebug.xws"));
        // Counter adds twice its increment from now on.
        std::ofstream(res1 + "/Counter.stf", std::ios::trunc)
            << "PROGRAM Counter\nCount := Count + 2 * Increment;\nIF Count >= MaxCount THEN\n    Count := 0;\n"
               "    Wrapped := TRUE;\nEND_IF;\nEND_PROGRAM\n";
        std::string dump;
        ASSERT_TRUE(BuildAll(&dump)) << dump;
        // The build wrote the project's network configuration again.
        ASSERT_NO_FATAL_FAILURE(WriteNetworkConfiguration());
        // The change was computed for the code Res1 runs; Res2 has none.
        const uint32_t newCrc = Stamp(res1 + "/Res1_SymbolsDebug.xws");
        ASSERT_NE(newCrc, static_cast<uint32_t>(running.dataBaseCrc));
        wib_online_test::WriteLinkReport(res1 + "/Res1_MdfLinkReport.mtc",
                                         wib_online_test::ChangeOfRunningCode(running, newCrc));
        fs::remove(project_ + "/Config1/Res2/Res2_MdfLinkReport.mtc");

        wib_online_test::ScriptedView view;
        view.presses = {WIB_OLC_DOWNLOAD_UPDATE};
        d.OnlineChangeDialog();
        ASSERT_EQ(view.shown.size(), 1u) << Lines();
        EXPECT_EQ(view.shown[0].checked, (std::vector<bool>{true, false}));
        EXPECT_TRUE(Has("Download completed successfully")) << Lines();
        // Res1 runs the new code with its values kept: one cycle adds 2, or
        // wraps to 0 at MaxCount (100).
        const Qip_SResourceInfo changed = ActiveResourceInfo(1, "CONFIG1");
        EXPECT_EQ(static_cast<uint32_t>(changed.dataBaseCrc), newCrc);
        EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_RUNNING_AND_STORED);
        // The data server keeps the symbols it loaded while its link to the
        // resource lasts, so the new count is read from the simulator
        // itself: from the first wrap to 0 on, it goes through even values
        // only (with the old code it would go through every value).
        SYM_CSymbolFile symbols;
        ASSERT_TRUE(symbols.OpenPath(res1 + "/Res1_SymbolsDebug.xws", 0));
        const SYM_SVarInfo* variable = symbols.FindVariableByName("COUNT");
        ASSERT_NE(variable, nullptr);
        Peer peer(port);
        ASSERT_TRUE(peer.Connected());
        EXPECT_EQ(peer.Frame(), Sim_EtcpOpened());
        peer.Send(Sim_EtcpBuildFrame(SIM_ETCP_START, 1, Bytes{0, 1, 0xAA, 0, 9, 0, 1, 0, 0}));
        EXPECT_EQ(peer.Frame().at(0), SIM_ETCP_START | SIM_ETCP_DONE);
        uint16_t id = 1;
        const auto read = [&]() -> int64_t {
            const uint32_t va = variable->address;
            const Bytes items{0, 1, uint8_t(va >> 24), uint8_t(va >> 16), uint8_t(va >> 8), uint8_t(va), 3,
                              0, 0,  0,  1, 0, 0, 0, 4};
            peer.Send(Sim_EtcpBuildFrame(SIM_ETCP_READ, ++id, items));
            const Bytes reply = peer.Frame();
            if (reply.size() < SIM_ETCP_HEADER + 5 || reply[0] != (SIM_ETCP_READ | SIM_ETCP_DONE)) return -1;
            const size_t end = reply.size() - 1;  // the trailer
            return int32_t(uint32_t(reply[end - 4]) << 24 | uint32_t(reply[end - 3]) << 16 |
                           uint32_t(reply[end - 2]) << 8 | reply[end - 1]);
        };
        std::vector<int64_t> seen{read()};
        bool wrapped = false;
        std::vector<int64_t> afterWrap;
        EXPECT_TRUE(WaitFor([&] {
            const int64_t now = read();
            if (now != seen.back()) seen.push_back(now);
            if (wrapped && now != afterWrap.back()) afterWrap.push_back(now);
            if (!wrapped && seen.size() >= 2 && now < seen[seen.size() - 2]) {
                wrapped = true;
                afterWrap = {now};
            }
            return afterWrap.size() >= 4;
        }, 10000)) << testing::PrintToString(seen);
        for (const int64_t v : afterWrap) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 100);
            EXPECT_EQ(v % 2, 0) << testing::PrintToString(afterWrap);
        }
        peer.Send(Sim_EtcpBuildFrame(SIM_ETCP_STOP, ++id, Bytes{}));
    }
    // The password is in no trace, log or output line.
    for (const std::string& file : TracesAndLogs())
        EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(file).find(kPassword), std::string::npos) << file;
    for (const std::string& line : output.Lines()) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    for (const std::string& text : user.messages) EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
    EXPECT_TRUE(ListensAt(port, "0100007F"));
}

}  // namespace sample_tcp_road_test

namespace sample_tcp_road_test {

// The debugger of Debug Target on the configuration's TCP/IP target (the
// simulator this test started, its address given by the configuration's
// connection as the hardware view makes it).
class SampleTcpTargetRoadTest : public SampleTcpRoadTest {
protected:
    void SetUp() override {
        SampleTcpRoadTest::SetUp();
        address = "127.0.0.1:" + std::to_string(port);
        project.Run("INSERT INTO Connections (RefConnection, RefZamNetwork, RefConfiguration) VALUES (901, 0, 1);"
                    "INSERT INTO \"Instance of ConnectPara\" (RefConnection, RefConnectPara, Value, \"Order\")"
                    " VALUES (901, 1, '" + address + "', 0)");
        manager.SetProject(project_);
    }
    Wib_CDebug& DebugTarget() {
        debug = std::make_unique<Wib_CDebug>();
        debug->PutDataServer(server.get());
        debug->PutPrjPath(project_);
        debug->PutRealOrSimulate(0);
        debug->PutOutputWnd(kOutputWindow);
        debug->Init(0, 0);
        return *debug;
    }
    // Whether the target's manager answers within `ms`, the debugger
    // refreshing meanwhile as the workbench does.
    bool Reached(int ms) {
        if (manager.LinkConfiguration(1, "CONFIG1", kPassword, 0, "", "") <= 0) return false;
        std::string active;
        return WaitFor([&] {
            debug->RefreshAllResource();
            return manager.CmgGetActiveResourceList(1, &active) == 0;
        }, ms);
    }

    // The line of a target that nothing listens for at its address.
    std::string RefusedLine() const {
        return "CONFIG1: No connection to the target at " + address +
               ": the target refuses the connection: nothing listens at its address";
    }

    std::string address;
    Qip_CmgObjsList manager;
};

// Debug Target on the configuration's TCP/IP target, with its simulator
// killed (nothing listens at the port): the output says once which address
// does not take the connection and why, and the refreshes while that lasts
// add nothing.
TEST_F(SampleTcpTargetRoadTest, AnUnreachableTargetIsToldOnceWithItsAddress) {
    simulator.Kill();
    DebugTarget();
    for (int refresh = 0; refresh < 4; ++refresh) {
        debug->RefreshAllResource();
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    EXPECT_EQ(output.Lines(), std::vector<std::string>{RefusedLine()});
}

// Debug Target once the configuration's connection was deleted, the network
// configuration of the build before still in the project folder: the
// target is refused as one without a connection, in one line, and nothing
// is asked of it.
TEST_F(SampleTcpTargetRoadTest, AConfigurationWithoutItsConnectionIsRefusedOnce) {
    project.Run("DELETE FROM \"Instance of ConnectPara\"; DELETE FROM Connections");
    DebugTarget();
    for (int refresh = 0; refresh < 3; ++refresh) debug->RefreshAllResource();
    const std::vector<std::string> lines = output.Lines();
    ASSERT_EQ(lines.size(), 1u) << Lines();
    EXPECT_NE(lines[0].find("CONFIG1:"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("have no network connection and can only be simulated"), std::string::npos)
        << lines[0];
    EXPECT_EQ(output.configurations, std::vector<std::string>{"CONFIG1"});
}

// A simulator killed under Debug Target and started again on its port is
// reached again at the next refreshes, without a word about the
// connections it left broken; killed for good, it is told once.
TEST_F(SampleTcpTargetRoadTest, ARestartedTargetIsReachedAgainPromptlyWithoutALine) {
    DebugTarget();
    ASSERT_TRUE(Reached(5000)) << Lines();
    ASSERT_EQ(output.Lines(), std::vector<std::string>{});
    simulator.Kill();
    ASSERT_NO_FATAL_FAILURE(StartSimulator(port));
    const auto restarted = std::chrono::steady_clock::now();
    EXPECT_TRUE(Reached(20000)) << Lines();
    EXPECT_LT(std::chrono::steady_clock::now() - restarted, std::chrono::seconds(3));
    EXPECT_EQ(output.Lines(), std::vector<std::string>{});

    // Gone for good after it was reached: told once, as above.
    simulator.Kill();
    EXPECT_TRUE(WaitFor([&] {
        debug->RefreshAllResource();
        return !output.Lines().empty();
    }, 10000)) << Lines();
    for (int refresh = 0; refresh < 3; ++refresh) debug->RefreshAllResource();
    EXPECT_EQ(output.Lines(), std::vector<std::string>{RefusedLine()});
}

// A simulator killed under Debug Target and started again before the data
// server connects to it again (it waits up to 30 s after an attempt that
// failed): a download in between is refused as one to retry in a moment,
// not as one to a target that does not run, and a retry within those 30 s
// goes through.
TEST_F(SampleTcpTargetRoadTest, ADownloadRightAfterARestartIsToBeRetriedInAMoment) {
    SetConfigurationPassword(kPassword);
    DebugTarget();
    ASSERT_TRUE(Reached(5000)) << Lines();
    simulator.Kill();
    ASSERT_TRUE(WaitFor([&] {
        debug->RefreshAllResource();
        return !output.Lines().empty();
    }, 10000)) << Lines();
    ASSERT_NO_FATAL_FAILURE(StartSimulator(port));
    const auto restarted = std::chrono::steady_clock::now();
    output.ClearLines();
    EXPECT_EQ(debug->Download(), 0);
    std::string retry;
    ASSERT_TRUE(debug->OpenErrorQipFile());
    ASSERT_TRUE(debug->FindQipError(QIP_ERR_CMG_NOT_READY, retry));
    debug->CloseErrorQipFile();
    EXPECT_EQ(output.Lines(),
              std::vector<std::string>{"CONFIG1:Error occurred during downloading to configuration!  " + retry});
    EXPECT_NE(retry.find("in a moment"), std::string::npos) << retry;
    EXPECT_EQ(retry.find("check that the target"), std::string::npos) << retry;
    // Retried every two seconds, the download goes through within the 30 s.
    EXPECT_TRUE(WaitFor([&] {
        output.ClearLines();
        if (debug->Download() == 1) return true;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        return false;
    }, 34000)) << Lines();
    EXPECT_TRUE(Has("Download completed successfully")) << Lines();
    EXPECT_LT(std::chrono::steady_clock::now() - restarted, std::chrono::seconds(34));
}


}  // namespace sample_tcp_road_test
