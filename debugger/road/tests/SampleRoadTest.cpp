// The sample project on the whole road: the debugger lists its resources'
// states, the download dialog downloads and starts both, then Res1 is run
// cycle by cycle, halted at a breakpoint and stepped with every step
// command (each observed at the simulator), and its counter is watched,
// locked and written through the variable reader before the resource is
// stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include "debugger/road/tests/SampleRoadFixture.h"
#include "platform/text/Text.h"
#include "shared/symbols/SymbolFile.h"

namespace sample_road_test {

using namespace wib_road_test;
using std::chrono_literals::operator""s;

// Step commands of the debugger and what the simulator receives of each
// (0: the data server sends nothing and the request fails).
struct StepCase {
    uint16_t command;
    uint8_t received;
};
constexpr StepCase kStep{30, 2}, kStepInto{31, 3}, kNextCycle{29, 1}, kStepCommand5{33, 0},
    kSkipCycle{34, 5}, kContinue{32, 4};

// The write dialog answered as the test says.
class WriteDialogs : public Wib_IReadVarDialogs {
public:
    WriteDialogs() { Wib_SetReadVarDialogs(this); }
    ~WriteDialogs() override { Wib_SetReadVarDialogs(nullptr); }
    Wib_SWriteAnswer AskWrite(const Wib_SWriteDialog&) override { return answer; }
    Wib_SWriteAnswer answer;
};

class SampleRoadTest : public SampleRoadFixture {
protected:
    // Both resources downloaded, their code saved on the target, and started
    // by the download dialog.
    Wib_CDebug& DownloadBoth() {
        Wib_CDebug& d = StartDebugger();
        EXPECT_EQ(d.Download(), 1) << Lines();
        return d;
    }
    // Halted at a breakpoint, or after a step command.
    bool WaitHalted(uint8_t state = SIM_RES_HALTED) {
        return target->Resource(kResource1)->WaitState(state, 5s);
    }
    // Sends a step command and checks what reached the simulator.
    void Step(Wib_CDebug& d, const StepCase& step) {
        const uint8_t before = target->LastDebugCommand();
        const bool sent = d.SendDebugCmdSbs("Config1", "Res1", step.command);
        EXPECT_EQ(sent, step.received != 0) << step.command;
        EXPECT_EQ(target->LastDebugCommand(), step.received ? step.received : before)
            << step.command;
    }
};

TEST_F(SampleRoadTest, TheDownloadWalkDownloadsAndStartsBothResources) {
    // The build names the configuration in upper case and the resources as
    // the project spells them; the debugger sends both in upper case.
    std::vector<std::string> names;
    for (const Qip_SConnection& entry : built)
        names.push_back(std::to_string(entry.resourceNumber) + " " + entry.configuration + " " +
                        entry.resource);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"1 CONFIG1 Res1", "2 CONFIG1 Res2"}));

    Wib_CDebug& d = StartDebugger();
    // Nothing on the target yet.
    EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_NO_CODE);
    EXPECT_EQ(d.GetState("Config1", "Res2", nullptr), WIB_RES_NO_CODE);
    const Wib_CResourceList* all = d.RefreshAllResource();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->size(), 2u);

    ASSERT_EQ(d.Download(), 1) << Lines() << testing::PrintToString(user.messages);
    EXPECT_EQ(user.offered,
              (std::vector<std::string>{"Config1:  1:Res1: (* Counting *): *** debug ***",
                                        "Config1:  2:Res2: (* Blinking *)"}));
    EXPECT_TRUE(Has("Download completed successfully")) << Lines();
    EXPECT_TRUE(user.asked.empty()) << testing::PrintToString(user.asked);
    for (const char* done : {"RES1 100%", "RES2 100%"})
        EXPECT_NE(std::find(user.progress.begin(), user.progress.end(), done), user.progress.end())
            << testing::PrintToString(user.progress);
    EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_RUNNING_AND_STORED);
    EXPECT_EQ(d.GetState("Config1", "Res2", nullptr), WIB_RES_RUNNING_AND_STORED);
    all = d.RefreshAllResource();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(Find(*all, "RES1", WIB_TARGET_ACTIVE)->GetStateRes(), WIB_RES_RUNNING_AND_STORED);
    EXPECT_EQ(Find(*all, "RES2", WIB_TARGET_ACTIVE)->GetStateRes(), WIB_RES_RUNNING_AND_STORED);
}

TEST_F(SampleRoadTest, ABreakpointHaltsTheCounterAndEveryStepCommandReachesTheSimulator) {
    Wib_CDebug& d = DownloadBoth();
    output.ClearLines();
    uint16_t pou = 0;
    const std::vector<uint32_t> points = CounterPoints(pou);
    ASSERT_GE(points.size(), 2u);

    ASSERT_TRUE(d.AddBreakpoint("Config1", "Res1", pou, points[0]));
    ASSERT_TRUE(WaitHalted());
    EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_AT_BREAKPOINT);
    std::vector<strTgxBkP> breakpoints;
    int32_t count = -1, next = -1;
    EXPECT_EQ(d.GetBreakPointList("Config1", "Res1", pou, 0, 4, &breakpoints, &count, &next), 23);
    EXPECT_EQ(count, 1);
    std::vector<Qip_SCallStackFrame> frames;
    int more = -1;
    EXPECT_EQ(d.GetCallStack("Config1", "Res1", 0, 4, &frames, &count, &next, &more), 26);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(frames[0].info.usValue, pou);
    EXPECT_EQ(frames[0].info.ulValue[1], points[0]);

    // Halted each time after a step command, a step, a step into, the next
    // cycle (at its first point): stepping, which the debugger reports with
    // where the code stands; the fifth command is not one the server sends.
    for (const StepCase& step : {kStep, kStepInto, kNextCycle}) {
        ASSERT_NO_FATAL_FAILURE(Step(d, step));
        ASSERT_TRUE(WaitHalted(SIM_RES_STEPPING)) << step.command;
        EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_STEPPING);
    }
    ASSERT_NO_FATAL_FAILURE(Step(d, kStepCommand5));
    ASSERT_NO_FATAL_FAILURE(Step(d, kSkipCycle));
    ASSERT_TRUE(WaitHalted(SIM_RES_STEPPING));
    ASSERT_TRUE(d.RemoveBreakpoint("Config1", "Res1", pou, points[0]));
    ASSERT_NO_FATAL_FAILURE(Step(d, kContinue));
    EXPECT_TRUE(WaitFor(
        [&] { return d.GetState("Config1", "Res1", nullptr) == WIB_RES_RUNNING_AND_STORED; },
        5000));
    // The refused command is reported, the others are not.
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"RES1:Stepping CONTINUE TO NEXT POU.0"});
}

TEST_F(SampleRoadTest, TheCounterIsWatchedSteppedCycleByCycleLockedWrittenAndStopped) {
    Wib_CDebug& d = DownloadBoth();
    output.ClearLines();
    CounterReader watch;
    ASSERT_NO_FATAL_FAILURE(WatchCounter(watch));
    Wib_CReadVar& reader = watch.reader;
    read_var_road::RecordingWindow& owner = watch.owner;
    const auto count = [&] {
        std::string value, physical;
        return reader.ReadVarValue("Config1", "Res1", "COUNT", value, physical) ? value
                                                                                : "(failed)";
    };
    ASSERT_TRUE(WaitFor([&] { return owner.Count(WIB_MSG_READVAR_CHANGED) >= 2; }));
    const std::string decimal = reader.GetValue();
    EXPECT_TRUE(!decimal.empty() && decimal.find_first_not_of("0123456789") == std::string::npos)
        << decimal;

    // Base 16.
    reader.PutFormatValue(16, 1);
    EXPECT_EQ(count().rfind("16#", 0), 0u) << count();
    std::string name, shown, pouName, resource, configuration, physical;
    reader.GetVarChange(name, shown, pouName, resource, configuration, physical);
    EXPECT_EQ(shown.rfind("16#", 0), 0u) << shown;
    reader.PutFormatValue(10, 1);

    // Cycle by cycle: one cycle adds the increment once. The mode
    // operations ask the resource's state on the debugger's own link, which
    // the state display makes: a resource new to the debugger has none
    // until its state is read.
    ASSERT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_RUNNING_AND_STORED);
    d.PutCycleToCycleMode("Config1", "Res1");
    ASSERT_TRUE(WaitFor([&] {
        return d.GetState("Config1", "Res1", nullptr) == WIB_RES_CYCLE_TO_CYCLE;
    })) << Lines();
    // The value read is the watch's last sample, which may still lag the
    // cycles run before the mode took: it is taken once it holds still.
    std::string still = count();
    ASSERT_TRUE(WaitFor([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::string now = count();
        const bool held = now == still;
        still = now;
        return held;
    }, 10000)) << still;
    const int before = std::stoi(still);
    d.ExecOneCycle("Config1", "Res1");
    EXPECT_TRUE(WaitFor([&] { return count() == std::to_string(before + 1); }, 5000)) << count();
    EXPECT_EQ(count(), std::to_string(before + 1));
    d.PutRealTime("Config1", "Res1");
    ASSERT_TRUE(WaitFor([&] {
        return d.GetState("Config1", "Res1", nullptr) == WIB_RES_RUNNING_AND_STORED;
    })) << Lines();

    // Locked, then written: the cycles leave the written value alone.
    WriteDialogs dialogs;
    dialogs.answer = {Wib_SWriteAnswer::Lock, ""};
    EXPECT_EQ(reader.ForceVarValue("Config1", "Res1", "COUNT", 0, 0, 0, 0, 0, ""), 1);
    Wib_CStringList locked;
    EXPECT_EQ(d.GetIOLockVarList("Config1", "Res1", &locked, 0), 20);
    EXPECT_EQ(locked, Wib_CStringList{"COUNT"});
    dialogs.answer = {Wib_SWriteAnswer::WriteText, "16#2A"};
    EXPECT_EQ(reader.ForceVarValue("Config1", "Res1", "COUNT", 0, 0, 0, 0, 0, ""), 1);
    EXPECT_TRUE(WaitFor([&] { return count() == "42"; }, 5000)) << count();
    EXPECT_TRUE(target->Resource(kResource1)->WaitCycles(3, 5s));
    EXPECT_EQ(count(), "42");
    // Unlocked, it counts again.
    dialogs.answer = {Wib_SWriteAnswer::Unlock, ""};
    EXPECT_EQ(reader.ForceVarValue("Config1", "Res1", "COUNT", 0, 0, 0, 0, 0, ""), 1);
    EXPECT_TRUE(WaitFor([&] { return count() != "42"; }, 5000));
    locked.clear();
    EXPECT_EQ(d.GetIOLockVarList("Config1", "Res1", &locked, 0), 20);
    EXPECT_TRUE(locked.empty()) << testing::PrintToString(locked);
    EXPECT_TRUE(output.Lines().empty()) << Lines();

    EXPECT_TRUE(d.StopResource("Config1", "Res1"));
    EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_STORED);
    EXPECT_EQ(d.GetState("Config1", "Res2", nullptr), WIB_RES_RUNNING_AND_STORED);
}

TEST_F(SampleRoadTest, AStoppedResourceStartsAgainFromTheCodeSavedOnTheTarget) {
    // Downloaded without saving: once stopped (and its kernel ended) it has
    // no code left to start.
    user.saveOnTarget = false;
    Wib_CDebug& d = DownloadBoth();
    EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_RUNNING);
    output.ClearLines();
    ASSERT_TRUE(d.StopResource("Config1", "Res1")) << Lines();
    EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_NO_CODE);
    EXPECT_FALSE(d.StartResource("Config1", "Res1"));
    const std::vector<std::string> lines = output.Lines();
    ASSERT_EQ(lines.size(), 6u) << Lines();
    EXPECT_EQ(lines[0], "RES1:no code available to start resource");
    // What the state means and the way back, in short lines.
    EXPECT_EQ(lines[1], "RES1:nothing was started: the simulator holds no code for the resource (NOCODE).");
    EXPECT_EQ(lines[4], "RES1:or download it again (Debug > Download).");
    for (const std::string& line : lines) EXPECT_LE(line.size(), 90u) << line;
    EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_NO_CODE);

    // Downloaded with saving: running with its code stored; once stopped the
    // stored code is left, and the start launches its kernel and runs it.
    user.saveOnTarget = true;
    ASSERT_EQ(d.Download(), 1) << Lines();
    EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_RUNNING_AND_STORED);
    output.ClearLines();
    ASSERT_TRUE(d.StopResource("Config1", "Res1")) << Lines();
    EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_STORED);
    EXPECT_TRUE(d.StartResource("Config1", "Res1"));
    EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_RUNNING_AND_STORED) << Lines();
    EXPECT_TRUE(target->Resource(kResource1)->WaitCycles(3, 5s));
    EXPECT_TRUE(output.Lines().empty()) << Lines();
}

TEST_F(SampleRoadTest, UnlockingEveryVariableReleasesTheReadersLock) {
    Wib_CDebug& d = DownloadBoth();
    output.ClearLines();
    CounterReader watch;
    ASSERT_NO_FATAL_FAILURE(WatchCounter(watch));
    WriteDialogs dialogs;
    const auto lockedNames = [&] {
        Wib_CStringList locked;
        EXPECT_EQ(d.GetIOLockVarList("Config1", "Res1", &locked, 0), 20);
        return locked;
    };
    // Each of the two operations, after a lock made through the reader.
    for (const bool io : {true, false}) {
        SCOPED_TRACE(io ? "UnlockAllIO" : "UnlockAllNonIO");
        dialogs.answer = {Wib_SWriteAnswer::Lock, ""};
        ASSERT_EQ(watch.reader.ForceVarValue("Config1", "Res1", "COUNT", 0, 0, 0, 0, 0, ""), 1);
        ASSERT_EQ(lockedNames(), Wib_CStringList{"COUNT"});
        EXPECT_TRUE(io ? d.UnlockAllIO("Config1", "Res1") : d.UnlockAllNonIO("Config1", "Res1"));
        EXPECT_TRUE(lockedNames().empty()) << testing::PrintToString(lockedNames());
    }
    EXPECT_TRUE(output.Lines().empty()) << Lines();
    EXPECT_TRUE(watch.messages.Texts(WIB_MSG_READVAR_ERROR).empty())
        << testing::PrintToString(watch.messages.Texts(WIB_MSG_READVAR_ERROR));
}

// Res1 with Stepper, an IL program compiled for stepping, placed after the
// sample's chart Fill, flow chart Filling and diagram Main. Built, the
// charts take the last numbers of the code, so a program's rank in the
// symbols file (by name) is not its number there.
class ProgramAfterChartsRoadTest : public SampleRoadTest {
protected:
    void ChangeSample() override { AddStepper(5); }
};

TEST_F(ProgramAfterChartsRoadTest, ABreakpointInTheProgramAfterTheChartsHaltsItCycleAfterCycle) {
    Wib_CDebug& d = DownloadBoth();
    output.ClearLines();
    uint16_t pou = 0, counter = 0;
    const std::vector<uint32_t> points = ProgramPoints("STEPPER", pou);
    ASSERT_FALSE(points.empty());
    ASSERT_FALSE(CounterPoints(counter).empty());
    EXPECT_NE(pou, counter);
    // The symbols file, from which the workbench takes each program's
    // number, gives every program of Res1 the number of its code module in
    // the last field of its line; Stepper's rank is another number.
    SYM_CSymbolFile symbols;
    ASSERT_EQ(symbols.Open(project_, "Config1", "Res1", ".xws", 1), 1) << symbols.FilePath();
    for (const char* name : {"Counter", "Fill", "Filling", "Main", "Stepper"}) {
        uint16_t number = 0;
        ProgramPoints(plat::text::ToUpperAscii(name), number);
        const SYM_SPouEntry* entry = symbols.FindPouByName(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->c, number) << name;
    }
    EXPECT_NE(symbols.FindPouByName("Stepper")->number, pou);

    // Running in real time, Res1 halts at Counter's breakpoint; run on, it
    // halts at Stepper's within the same cycle, after the charts, then at
    // Counter's again.
    const std::vector<uint32_t> counterPoints = CounterPoints(counter);
    ASSERT_TRUE(d.AddBreakpoint("Config1", "Res1", counter, counterPoints[0]));
    ASSERT_TRUE(d.AddBreakpoint("Config1", "Res1", pou, points[0]));
    const std::pair<uint16_t, uint32_t> halts[] = {
        {counter, counterPoints[0]}, {pou, points[0]}, {counter, counterPoints[0]}};
    for (size_t i = 0; i < std::size(halts); ++i) {
        if (i > 0) d.PutRealTime("Config1", "Res1");
        std::vector<Qip_SCallStackFrame> frames;
        const bool halted = WaitFor(
            [&] {
                int32_t count = -1, next = -1;
                int more = -1;
                frames.clear();
                return d.GetState("Config1", "Res1", nullptr) == WIB_RES_AT_BREAKPOINT &&
                       d.GetCallStack("Config1", "Res1", 0, 4, &frames, &count, &next, &more) == 26 &&
                       count == 1 && frames[0].info.usValue == halts[i].first;
            },
            5000);
        ASSERT_TRUE(halted) << i << ": " << (frames.empty() ? -1 : frames[0].info.usValue);
        EXPECT_EQ(frames[0].info.ulValue[1], halts[i].second) << i;
    }
    ASSERT_TRUE(d.RemoveBreakpoint("Config1", "Res1", counter, counterPoints[0]));
    ASSERT_TRUE(d.RemoveBreakpoint("Config1", "Res1", pou, points[0]));
    ASSERT_NO_FATAL_FAILURE(Step(d, kContinue));
    EXPECT_TRUE(WaitFor(
        [&] { return d.GetState("Config1", "Res1", nullptr) == WIB_RES_RUNNING_AND_STORED; }, 5000));
    EXPECT_TRUE(output.Lines().empty()) << Lines();
}

// The sample, its resources given the TIC code the simulator target offers,
// with the simulator's TCP/IP network connected to its configuration, the
// connection naming the address its target listens on; the network's type
// has an OEM parameter of a format that takes no storage, which the network
// compiler writes as its comment alone. The simulation and target code
// modules the build writes are read by the data server's reader.
class SampleOemNetworkRoadTest : public SampleRoadFixture {
protected:
    void ChangeSample() override {
        project.Run(
            "INSERT INTO \"Code for resource\" (\"RefResource\", \"RefTypeCode\")"
            " VALUES (1, 1), (2, 1);"
            "INSERT INTO NetworkList (RefTarget, RefNet) SELECT c.RefTarget, n.RefNet"
            " FROM Configurations c, Network n WHERE n.Name = 'ETCP' AND NOT EXISTS"
            " (SELECT 1 FROM NetworkList l"
            "  WHERE l.RefTarget = c.RefTarget AND l.RefNet = n.RefNet);"
            "INSERT INTO \"Zam Network\" (RefNet) SELECT RefNet FROM Network WHERE Name = 'ETCP';"
            "INSERT INTO \"Net parameters\" (Name, RefNet, Number, RefFormat)"
            " SELECT 'MODE', RefNet, 2, 0 FROM Network WHERE Name = 'ETCP';"
            "INSERT INTO \"Instance of Net parameters\" (RefZamNetwork, RefNetParameters, Value)"
            " SELECT z.RefZamNetwork, p.RefNetParameters,"
            " 'FAST' FROM \"Zam Network\" z, \"Net parameters\" p WHERE p.RefNet = z.RefNet;"
            "INSERT INTO Connections (RefZamNetwork, RefConfiguration)"
            " SELECT z.RefZamNetwork, c.RefConfiguration"
            " FROM \"Zam Network\" z, Configurations c;"
            "INSERT INTO \"Instance of ConnectPara\" (RefConnection, RefConnectPara, Value)"
            " SELECT k.RefConnection, p.RefConnectPara, '127.0.0.1:40001'"
            " FROM Connections k, \"Zam Network\" z, ConnectPara p"
            " WHERE z.RefZamNetwork = k.RefZamNetwork AND p.RefNet = z.RefNet"
            " AND p.Name = 'ADDRESS';");
    }
    void WriteNetworkConfiguration() override {
        for (const char* extension : {".xws", ".xtc"}) {
            const std::vector<char> bytes = ReadAll(project_ + "/NetworkConf" + extension);
            modules[extension] =
                Qip_ReadConnectionTable(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        }
        SampleRoadFixture::WriteNetworkConfiguration();
    }
    std::map<std::string, std::optional<std::vector<Qip_SConnection>>> modules;
};

TEST_F(SampleOemNetworkRoadTest, TheBuiltNetworkModulesAreReadByTheDataServer) {
    for (const auto& [extension, table] : modules) {
        ASSERT_TRUE(table.has_value()) << "NetworkConf" << extension << " cannot be read";
        std::vector<std::string> resources;
        for (const Qip_SConnection& entry : *table)
            resources.push_back(entry.configuration + "." + entry.resource);
        EXPECT_NE(std::find(resources.begin(), resources.end(), "CONFIG1.Res1"), resources.end())
            << extension << " " << testing::PrintToString(resources);
    }
    // The target code's module routes both resources over the connected
    // network to the address the connection names.
    std::vector<std::string> routes;
    for (const Qip_SConnection& entry : *modules[".xtc"])
        if (entry.network == "ETCP")
            routes.push_back(entry.configuration + "." + entry.resource + " " +
                             std::string(entry.address.begin(),
                                         std::find(entry.address.begin(), entry.address.end(), 0)));
    EXPECT_EQ(routes, (std::vector<std::string>{"CONFIG1.Res1 127.0.0.1:40001",
                                                "CONFIG1.Res2 127.0.0.1:40001"}));
}

// The sample's resources reach their target over the simulator's TCP/IP
// network, as a resource added to a new project does (its target-access
// network is the first local network its target offers).
class SampleOnTargetNetworkRoadTest : public SampleRoadFixture {
protected:
    void ChangeSample() override {
        project.Run(
            "INSERT INTO NetworkList (RefTarget, RefNet) SELECT c.RefTarget, n.RefNet"
            " FROM Configurations c, Network n WHERE n.Name = 'ETCP' AND NOT EXISTS"
            " (SELECT 1 FROM NetworkList l"
            "  WHERE l.RefTarget = c.RefTarget AND l.RefNet = n.RefNet);"
            "DELETE FROM ResTGDNet;"
            "INSERT INTO ResTGDNet (RefResource, RefNet)"
            " SELECT r.RefResource, n.RefNet FROM Resources r, Network n WHERE n.Name = 'ETCP';");
    }
    void WriteNetworkConfiguration() override {
        ASSERT_NO_FATAL_FAILURE(ReadBuiltConnections());
        SampleRoadFixture::WriteNetworkConfiguration();
    }
};

// The simulator the workbench starts serves the resources on this
// computer's queues, and the simulation's module carries no connection's
// address: the simulation reaches both resources through the local driver,
// not over their target's network, where it found nothing to connect to.
TEST_F(SampleOnTargetNetworkRoadTest,
       TheSimulationReachesResourcesOnATargetNetworkThroughTheLocalQueues) {
    std::vector<std::string> routes;
    for (const Qip_SConnection& entry : built)
        routes.push_back(entry.configuration + "." + entry.resource + " " + entry.network);
    std::sort(routes.begin(), routes.end());
    EXPECT_EQ(routes, (std::vector<std::string>{"CONFIG1.Res1 HSD", "CONFIG1.Res2 HSD"}));
}

}  // namespace sample_road_test
