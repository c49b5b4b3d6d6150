// The debugger object's resource control and cycle time on the whole road.
#include "debugger/debug/tests/DebugRoadFixture.h"
#include "debugger/plain/Wib_CycleTime.h"

namespace debug_control_road_test {

using namespace wib_debug_test;
using DebugControlRoadTest = DebugRoadFixture;

// The output collects lines over all calls, so the four expected below are the sum of the whole
// sequence: one for the repeated start, two for the resource without code and one for stopping the
// unknown resource. Starting the unknown resource returns false without a line.
TEST_F(DebugControlRoadTest, AResourceIsStartedByItsStateAndStopped) {
    Wib_CDebug& d = StartDebugger();
    EXPECT_TRUE(d.StartResource("Config1", "Resource1"));
    EXPECT_EQ(d.GetState("Config1", "Resource1", nullptr), WIB_RES_RUNNING);
    // Already running: only reported. Without code: nothing started, and
    // the way back is said.
    EXPECT_TRUE(d.StartResource("Config1", "Resource1"));
    EXPECT_FALSE(d.StartResource("Config1", "Resource2"));
    EXPECT_FALSE(d.StartResource("Config1", "NoSuchResource"));
    EXPECT_FALSE(d.StopResource("Config1", "NoSuchResource"));
    const std::vector<std::string> lines = output.Lines();
    // An ASSERT, because the indexes below would run past the end of a shorter list.
    ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "RESOURCE1:Resource already running");
    EXPECT_EQ(lines[1], "RESOURCE2:no code available to start resource");
    // rfind with position 0 can match only at the start, so this tests the beginning of the line.
    EXPECT_EQ(lines[2].rfind("RESOURCE2:nothing was started: the simulator holds no code", 0), 0u) << lines[2];
    // These words stand on different lines of the message text, yet all are looked for in one
    // entry: the message arrives whole, with its line breaks inside.
    for (const char* way : {"NOCODE", "Debug > Simulation", "Debug > Download"})
        EXPECT_NE(lines[2].find(way), std::string::npos) << way;
    EXPECT_EQ(lines[3], "NOSUCHRESOURCE:Resource is not in current project, Stop resource failed.");

    EXPECT_TRUE(d.StopResource("Config1", "Resource1"));
    EXPECT_NE(d.GetState("Config1", "Resource1", nullptr), WIB_RES_RUNNING);
    // A resource that is not active is not stopped.
    EXPECT_FALSE(d.StopResource("Config1", "Resource2"));
    // Earlier lines are still in the collection, so only the newest is looked at.
    EXPECT_EQ(output.Lines().back(), "RESOURCE2:Resource is not activated, Stop resource failed.");
}

TEST_F(DebugControlRoadTest, EveryResourceIsStoppedAndTheTargetCleaned) {
    Wib_CDebug& d = StartDebugger();
    ASSERT_TRUE(d.StartResource("Config1", "Resource1"));
    EXPECT_TRUE(d.StopAll());
    // StopAll leaves the resource in cycle to cycle mode, not ended; StopResource takes it out of
    // that state, as the broken communication test shows.
    EXPECT_EQ(d.GetState("Config1", "Resource1", nullptr), WIB_RES_CYCLE_TO_CYCLE);
    // The sign carries the result: positive when the target did it, negative when the
    // configuration could not be linked.
    EXPECT_GT(d.ResStoredRemove("Config1", "Resource1", configurationRef, kResource1), 0);
    EXPECT_TRUE(d.CleanTarget("Config1", configurationRef));
    // A configuration the project does not have cannot be linked.
    EXPECT_LT(d.ResStoredRemove("NoSuchConfig", "Resource1", -1, kResource1), 0);
    EXPECT_FALSE(d.CleanTarget("NoSuchConfig", -1));
    // Each of the two failed calls reports the configuration again, in upper case, so the name
    // appears twice.
    EXPECT_EQ(output.configurations, (std::vector<std::string>{"NOSUCHCONFIG", "NOSUCHCONFIG"}));
}

TEST_F(DebugControlRoadTest, TheCycleTimeIsReadAndWrittenAsATimeLiteral) {
    Wib_CDebug& d = StartDebugger();
    // Not running: nothing is read.
    std::string cycle = "unchanged";
    d.GetCycleTime("Config1", "Resource1", cycle, nullptr, nullptr, nullptr, nullptr);
    // The caller's text is left as it was, which is how a caller can tell that nothing was read.
    EXPECT_EQ(cycle, "unchanged");

    ASSERT_TRUE(d.StartResource("Config1", "Resource1"));
    d.UpdateCycleTime("250", "Config1", "Resource1");
    d.GetCycleTime("Config1", "Resource1", cycle, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(cycle, "250");
    // Lower case names reach the same resource.
    d.UpdateCycleTime("2000", "config1", "resource1");
    d.GetCycleTime("Config1", "Resource1", cycle, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(cycle, "2000");
    EXPECT_TRUE(output.Lines().empty()) << output.Lines().front();

    // A text that is not a number of milliseconds is not written.
    d.UpdateCycleTime("25;0", "Config1", "Resource1");
    d.GetCycleTime("Config1", "Resource1", cycle, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(cycle, "2000");
    // The refusal carries no resource name, hence the leading colon, and has a blank at the end
    // that the table's text lacks.
    EXPECT_EQ(output.Lines(), std::vector<std::string>{":Change cycle timing has failed! "});
}

TEST_F(DebugControlRoadTest, ModesAreSwitchedByTheResourcesState) {
    Wib_CDebug& d = StartDebugger();
    // Ready, not started: no mode to switch, no cycle to execute.
    d.PutCycleToCycleMode("Config1", "Resource1");
    EXPECT_EQ(d.GetState("Config1", "Resource1", nullptr), WIB_RES_READY);
    d.ExecOneCycle("Config1", "Resource1");
    // Two calls were refused, but only one message is shown.
    EXPECT_EQ(output.messages, std::vector<std::string>{"Invalid command! "});

    ASSERT_TRUE(d.StartResource("Config1", "Resource1"));
    d.PutRealTime("Config1", "Resource1");
    d.PutCycleToCycleMode("Config1", "Resource1");
    // The target may take the new mode some time after the call returns, so the state is polled
    // for up to five seconds.
    EXPECT_TRUE(qip_server_process::WaitFor(
        [&] { return d.GetState("Config1", "Resource1", nullptr) == WIB_RES_CYCLE_TO_CYCLE; },
        5000));
    d.PutCycleToCycleMode("Config1", "Resource1");
    d.ExecOneCycle("Config1", "Resource1");
    // Executing one cycle does not leave the mode.
    EXPECT_EQ(d.GetState("Config1", "Resource1", nullptr), WIB_RES_CYCLE_TO_CYCLE);
    d.PutRealTime("Config1", "Resource1");
    EXPECT_TRUE(qip_server_process::WaitFor(
        [&] { return d.GetState("Config1", "Resource1", nullptr) == WIB_RES_RUNNING; }, 5000));
    // Messages add up over the test: the refusal before the start, then one for each request of
    // the mode already in force.
    EXPECT_EQ(output.messages,
              (std::vector<std::string>{"Invalid command! ", "Target already in real time mode! ",
                                        "Target already in cycle to cycle mode! "}));
    EXPECT_TRUE(output.Lines().empty()) << output.Lines().front();
    // The stepping commands outside 29 to 34 send nothing.
    EXPECT_FALSE(d.SendDebugCmdSbs("Config1", "Resource1", 28));
    // 28 and 35 are the direct neighbours of the accepted range, one on each side.
    EXPECT_FALSE(d.SendDebugCmdSbs("Config1", "Resource1", 35));
    EXPECT_FALSE(d.SendDebugCmdVmo3("Config1", "Resource1", 40, nullptr, nullptr, nullptr, nullptr,
                                    nullptr));
}

TEST_F(DebugControlRoadTest, TheDiagnosisReadsTheSystemVariablesUntilItEnds) {
    Wib_CDebug& d = StartDebugger();
    ASSERT_TRUE(d.StartResource("Config1", "Resource1"));
    d.UpdateCycleTime("250", "Config1", "Resource1");
    const Wib_CVarSystemList* list = d.GetSysVarListForResource("Config1", "Resource1");
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->empty());
    // Kept as the yardstick: a refresh must not add records, and a new diagnosis must link just as
    // many.
    const size_t linked = list->size();
    EXPECT_EQ(list->front()->GetVarSystemName(), "__SYSVA_RESNAME");
    // Captures by reference, so it reads whatever list the pointer currently names. An absent
    // variable gives "missing" instead of failing inside the lambda.
    auto value = [&](const std::string& name) {
        for (const auto& record : *list)
            if (record->GetVarSystemName() == name) return record->GetVarSystemValue();
        return std::string("missing");
    };
    EXPECT_EQ(Wib_CycleTimeFromValue(value("__SYSVA_TCYCYCTIME")), 250u)
        << value("__SYSVA_TCYCYCTIME");
    // Linked once, refreshed on every call.
    list = d.GetSysVarListForResource("config1", "resource1");
    EXPECT_EQ(list->size(), linked);
    d.EndDiagnostic("Config1", "Resource1");
    // The pointer is still used after the end of the diagnosis: the list is emptied, not
    // destroyed.
    EXPECT_TRUE(list->empty());
    // Ending a diagnosis that was never begun for this resource must not disturb the next one for
    // Resource1.
    d.EndDiagnostic("Config1", "Resource2");
    EXPECT_EQ(d.GetSysVarListForResource("Config1", "Resource1")->size(), linked);
}

TEST_F(DebugControlRoadTest, ABrokenCommunicationRefusesStartAndStopUntilTheServerIsBack) {
    ASSERT_NO_FATAL_FAILURE(StartResource1());
    Wib_CDebug& d = StartDebugger();
    ASSERT_TRUE(d.StopResourceForDownload("Config1", "Resource1"));
    programs.KillAll();
    // The break is reported on another thread, so the test waits for it; otherwise the calls below
    // could run before the debugger knows.
    ASSERT_TRUE(qip_server_process::WaitFor([&] { return !output.Broken().empty(); }, 5000));
    // Nothing is done, each refusal says why and how to go on, and no
    // state is claimed.
    EXPECT_FALSE(d.StartResource("Config1", "Resource1"));
    EXPECT_FALSE(d.StopResource("Config1", "Resource1"));
    EXPECT_FALSE(d.StopAll());
    EXPECT_EQ(d.GetState("Config1", "Resource1", nullptr), WIB_RES_UNKNOWN);
    const std::string why =
        ":nothing was done: the data server does not answer. Start it again (or restart the "
        "simulation), then Refresh Status reconnects";
    // Refusals for one resource carry its name, while the one from StopAll carries "P1".
    EXPECT_EQ(output.Lines(), (std::vector<std::string>{"RESOURCE1" + why, "RESOURCE1" + why,
                                                        "P1" + why}));

    // The server is back: the debugger links again, finds the resource as
    // the target kept it (stopped) and stops it for good.
    output.ClearLines();
    programs.StartReady();
    // No explicit link call is made: asking for the state is enough to reconnect.
    EXPECT_EQ(d.GetState("Config1", "Resource1", nullptr), WIB_RES_CYCLE_TO_CYCLE);
    EXPECT_TRUE(d.StopResource("Config1", "Resource1"));
    EXPECT_NE(d.GetState("Config1", "Resource1", nullptr), WIB_RES_CYCLE_TO_CYCLE);
    EXPECT_TRUE(output.Lines().empty()) << output.Lines().front();
    // A second break is told again.
    programs.KillAll();
    // ClearLines did not empty the list of breaks, so the second one brings it to two.
    EXPECT_TRUE(qip_server_process::WaitFor([&] { return output.Broken().size() == 2; }, 5000));
}

}  // namespace debug_control_road_test
