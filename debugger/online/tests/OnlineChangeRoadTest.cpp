// The on-line change run by the debugger object against the data server
// program and the simulator target: Resource1 runs, Resource2 has been
// downloaded but does not run. The view answers the dialog as a script
// says.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "debugger/debug/Wib_Strings.h"
#include "debugger/online/Wib_COnlineChangeDlg.h"
#include "debugger/online/tests/OnlineChangeRoadFixture.h"
#include "debugger/online/tests/ScriptedOnlineView.h"
#include "platform/modules/Module.h"
#include "platform/testsupport/TestEnv.h"

namespace wib_online_test {

class OnlineChangeRoadTest : public OnlineChangeRoadFixture {
protected:
    // The program Aux rebuilt with the body `body`, its change computed
    // for the code Resource1 runs (to the check sum 0xCAFE); Resource2 has
    // no change.
    void RebuildAux(const std::string& body) {
        Source(res1, "AUX", "PROGRAM Aux\n" + body + "\nEND_PROGRAM\n");
        std::string dump;
        ASSERT_TRUE(BuildAll(&dump)) << dump;
        // The build wrote the project's network configuration again.
        ASSERT_NO_FATAL_FAILURE(WriteNetworkConfiguration());
        WriteReport(res1 + "/Resource1_MdfLinkReport.mtc", ChangeOfRunningCode(running, 0xCAFE));
        fs::remove(res2 + "/Resource2_MdfLinkReport.mtc");
    }
};

TEST_F(OnlineChangeRoadTest, HeadlessTheDialogIsCancelledAndNothingIsSent) {
    WriteReports(Report::kOtherCode);
    StartDebugger().OnlineChangeDialog();
    EXPECT_EQ(output.Lines(), std::vector<std::string>{});
}

TEST_F(OnlineChangeRoadTest, AFailedDownloadAndUpdateKeepsTheDialogOpenWithUpdateOnly) {
    WriteReports(Report::kNothingToChange);
    ScriptedView view;
    view.presses = {WIB_OLC_DOWNLOAD_UPDATE};
    StartDebugger().OnlineChangeDialog();

    ASSERT_EQ(view.shown.size(), 2u) << testing::PrintToString(output.Lines());
    // Both lines show a change; the operation at start saves on the target.
    EXPECT_EQ(view.shown[0].checked, (std::vector<bool>{true, true}));
    EXPECT_EQ(view.shown[0].operation, WIB_OLC_DOWNLOAD_SAVE_UPDATE);
    // Resource2 does not run: its line is unchecked and "Update only"
    // chosen; nothing was updated, not even Resource1, which had nothing
    // to change.
    EXPECT_EQ(view.shown[1].checked, (std::vector<bool>{true, false}));
    EXPECT_EQ(view.shown[1].operation, WIB_OLC_UPDATE);
    EXPECT_EQ(output.Lines(),
              (std::vector<std::string>{Wib_LoadString(WIB_STR_OLC_NOTHING_TO_CHANGE) + "RESOURCE1",
                                        "RESOURCE2:" + Wib_LoadString(WIB_STR_OLC_NOT_RUNNING)}));
}

TEST_F(OnlineChangeRoadTest, AFailedDownloadAloneIsNoSuccessAndClosesTheDialog) {
    WriteReports(Report::kOtherCode);
    ScriptedView view;
    view.presses = {WIB_OLC_DOWNLOAD};
    StartDebugger().OnlineChangeDialog();
    EXPECT_EQ(view.shown.size(), 1u);
    // The refusal names the check sum the change was built for (the link
    // report's) and the one the target runs.
    char crc[16], workbench[16];
    std::snprintf(crc, sizeof crc, "%X", static_cast<uint32_t>(running.dataBaseCrc));
    std::snprintf(workbench, sizeof workbench, "%X", static_cast<uint32_t>(running.dataBaseCrc) + 1);
    EXPECT_EQ(output.Lines(), (std::vector<std::string>{
                                  "RESOURCE1:" + Wib_LoadString(WIB_STR_OLC_WORKBENCH_CRC) + workbench,
                                  Wib_LoadString(WIB_STR_OLC_RUNNING_CRC) + crc,
                                  "RESOURCE2:" + Wib_LoadString(WIB_STR_OLC_NOT_RUNNING)}));
    EXPECT_TRUE(fs::exists(res1 + "/Resource1_MdfLinkReport.mtc"));
}

TEST_F(OnlineChangeRoadTest, NoCheckedLineClosesTheDialogUnlessAFailedRunWaitsForItsUpdate) {
    WriteReports(Report::kNothingToChange);
    const struct {
        const char* what;
        std::vector<int32_t> presses;
        size_t shown;  // the dialog asked the view that often
    } cases[] = {
        {"at once", {kUncheckAll}, 1},
        // Resource2's failure keeps the dialog open after the first run.
        {"after a failed download and update", {WIB_OLC_DOWNLOAD_UPDATE, kUncheckAll}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedView view;
        view.presses = c.presses;
        StartDebugger().OnlineChangeDialog();
        EXPECT_EQ(view.shown.size(), c.shown);
        EXPECT_EQ(view.messages, std::vector<std::string>{Wib_LoadString(WIB_STR_NO_SELECTION)});
        EXPECT_FALSE(Has("Download completed successfully"));
    }
}

TEST_F(OnlineChangeRoadTest, TheHooksAreAskedForEachResourceAndARefusedOneFails) {
    WriteReports(Report::kNothingToChange);
    // The hooks refuse Resource1; ProHookBeforeOnLineChangeEx leaves the
    // answer to ProHookBeforeOnLineChange.
    env_.Set("VELMORA_VOK_HOOKS", std::string("WibOnlineHooks"));
    env_.Set("VELMORA_VOK_RECORD", env_.Path("hooks.log"));
    env_.Set("WIB_TEST_REFUSE_NUMBER", std::string("1"));
    const auto reload = [] {
        const auto vok = plat::modules::Module::Load("Vok");
        ASSERT_TRUE(vok);
        vok->Entry<void (*)()>("VokReloadHooksModule")();
    };
    ASSERT_NO_FATAL_FAILURE(reload());
    ScriptedView view;
    view.presses = {WIB_OLC_DOWNLOAD_UPDATE};
    StartDebugger().OnlineChangeDialog();
    std::vector<std::string> calls;
    std::ifstream log(env_.Path("hooks.log"));
    for (std::string line; std::getline(log, line);) calls.push_back(line);
    env_.Set("VELMORA_VOK_HOOKS", std::nullopt);
    reload();

    // The refused resource gets no after-hook and nothing else is done for it.
    EXPECT_EQ(calls, (std::vector<std::string>{"BeforeEx|1", "Before|1", "BeforeEx|2", "Before|2",
                                               "After|2|-1"}));
    EXPECT_EQ(output.Lines(),
              (std::vector<std::string>{Wib_LoadString(WIB_STR_OLC_HOOK_REFUSED) + "RESOURCE1",
                                        "RESOURCE2:" + Wib_LoadString(WIB_STR_OLC_NOT_RUNNING)}));
    ASSERT_EQ(view.shown.size(), 2u);
    EXPECT_EQ(view.shown[1].checked, (std::vector<bool>{false, false}));
}

TEST_F(OnlineChangeRoadTest, OneResourceIsUpdatedOrSavedOnlyWhileItRuns) {
    Wib_CDebug& debug = StartDebugger();
    int32_t status = 0;
    EXPECT_EQ(debug.OnLineModificationUpdate("Config1", "Resource2", status, 0), 0);
    EXPECT_EQ(debug.OnLineModificationSaveCode("Config1", "Resource2"), 0);
    EXPECT_TRUE(Has("RESOURCE2:" + Wib_LoadString(WIB_STR_OLC_UPDATE_NOT_AVAILABLE)))
        << testing::PrintToString(output.Lines());
    EXPECT_TRUE(Has("RESOURCE2:" + Wib_LoadString(WIB_STR_OLC_SAVE_NOT_RUNNING)));
    // Nothing waits on the target: the update fails, silently when asked.
    output.ClearLines();
    EXPECT_EQ(debug.OnLineModificationUpdate("Config1", "Resource1", status, 0), 0);
    EXPECT_NE(status, 0);
    EXPECT_EQ(output.Lines().size(), 1u);
    output.ClearLines();
    int32_t again = 0;
    EXPECT_EQ(debug.OnLineModificationUpdate("Config1", "Resource1", again, status), 0);
    EXPECT_EQ(again, status);
    EXPECT_EQ(output.Lines(), std::vector<std::string>{});
}

TEST_F(OnlineChangeRoadTest, ARebuiltProgramIsDownloadedAndUpdatedWhileTheResourceRuns) {
    ReadSymbols("Resource1");
    const uint32_t ticks = Va("TICKS"), periods = Va("PERIODS");
    const auto dint = [&](uint32_t va) {
        std::vector<std::vector<uint8_t>> values;
        EXPECT_EQ(target->ReadVariables(kResource1, {{va, 3, 1}}, values), SIM_STATUS_OK);
        int32_t v = 0;
        if (values.size() == 1 && values[0].size() == 4) std::memcpy(&v, values[0].data(), 4);
        return v;
    };
    // The program Aux counts by two from now on.
    ASSERT_NO_FATAL_FAILURE(RebuildAux("Ticks := Ticks + 2;"));
    // A value far above what the resource counts up to in the test's time.
    const int32_t ticksBefore = 100000000;
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &ticksBefore, 4);
    ASSERT_EQ(target->WriteVariables(kResource1, {{{ticks, 3, 1}, bytes}}), SIM_STATUS_OK);
    ASSERT_TRUE(target->Resource(kResource1)->WaitCycles(3, std::chrono::seconds(5)));
    const int32_t periodsBefore = dint(periods);
    ASSERT_GE(dint(ticks), ticksBefore);

    ScriptedView view;
    view.presses = {WIB_OLC_DOWNLOAD_UPDATE};
    StartDebugger().OnlineChangeDialog();
    ASSERT_EQ(view.shown.size(), 1u) << testing::PrintToString(output.Lines());
    EXPECT_EQ(view.shown[0].checked, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Has("Download completed successfully")) << testing::PrintToString(output.Lines());

    // Resource1 runs the new code with its values kept.
    EXPECT_EQ(RunningInfo().state, SIM_STATE_RUNNING);
    EXPECT_EQ(static_cast<uint32_t>(RunningInfo().dataBaseCrc), 0xCAFEu);
    const int32_t ticksAfter = dint(ticks);
    EXPECT_GE(ticksAfter, ticksBefore);
    EXPECT_GE(dint(periods), periodsBefore);
    ASSERT_TRUE(target->Resource(kResource1)->WaitCycles(3, std::chrono::seconds(5)));
    const int32_t ticksLater = dint(ticks);
    EXPECT_GT(ticksLater, ticksAfter);
    EXPECT_EQ((ticksLater - ticksAfter) % 2, 0);
}

// The target takes a change whose new code divides by zero; Resource1 then
// stops on its first cycle. The change did not complete: the line says why,
// Resource1's line is unchecked and "Update only" chosen for another try.
TEST_F(OnlineChangeRoadTest, ANewCodeThatStopsTheResourceIsToldAndNoSuccess) {
    ASSERT_NO_FATAL_FAILURE(RebuildAux("Ticks := Ticks / (Ticks - Ticks);"));

    ScriptedView view;
    view.presses = {WIB_OLC_DOWNLOAD_UPDATE};
    StartDebugger().OnlineChangeDialog();
    // (The reason, read from the resource's system variables, needs the
    // symbols of a whole download, which this road does not keep.)
    const std::vector<std::string> lines = output.Lines();
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("On-line change: RESOURCE1 stopped after the update", 0), 0u)
        << lines[0];
    ASSERT_EQ(view.shown.size(), 2u);
    EXPECT_EQ(view.shown[1].checked, (std::vector<bool>{false, false}));
    EXPECT_EQ(view.shown[1].operation, WIB_OLC_UPDATE);
    // The target switched to the new code and tells the resource in error.
    EXPECT_EQ(static_cast<uint32_t>(RunningInfo().dataBaseCrc), 0xCAFEu);
    EXPECT_EQ(RunningInfo().state, -1);
}

TEST(OnlineChangeReportTest, ALineIsCheckedWhenTheReportShowsAChange) {
    plat::testsupport::TestEnv env;
    const fs::path folder = env.Path("prj/Conf/Res");
    fs::create_directories(folder);
    const struct {
        const char* result;  // nullptr: no report
        bool pending;
    } cases[] = {
        {nullptr, false},
        {"CRC_OLD=10\r\nCRC_NEW=0xA\r\nCRC_ALL_OLD=012\r\nCRC_ALL_NEW=10\r\n", false},
        {"CRC_OLD=10\r\nCRC_NEW=11\r\nCRC_ALL_OLD=1\r\nCRC_ALL_NEW=1\r\n", true},
        {"CRC_OLD=1\r\nCRC_NEW=1\r\nCRC_ALL_OLD=0x10\r\nCRC_ALL_NEW=16\r\n", false},
        {"CRC_OLD=1\r\nCRC_NEW=1\r\nCRC_ALL_OLD=0x10\r\nCRC_ALL_NEW=017\r\n", true},
        {"CRC_OLD=1\r\nCRC_NEW=2\r\nCRC_ALL_OLD=1\r\n", false},  // a key is missing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result ? c.result : "no report");
        fs::remove(folder / "Res_MdfLinkReport.mtc");
        if (c.result) std::ofstream(folder / "Res_MdfLinkReport.mtc") << "[RESULT]\r\n" << c.result;
        EXPECT_EQ(Wib_COnlineChangeDlg::ChangePending(env.Path("prj"), "CONF", "RES"), c.pending);
    }
}

}  // namespace wib_online_test
