// The editors' requests while the workbench debugs the sample project on
// the data server and the simulator: the stand-in graphic editor asks for a
// resource's state and runs debug commands through the services module; the
// main frame answers with its own debugger.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "workbench/debugmode/tests/FrameRoadFixture.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/debugmode/Zam_CDebugMode.h"
#include "workbench/requests/Zam_EditorRequests.h"
#include "workbench/requests/tests/StandInEditor.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/ZamTestSupport.h"

namespace editor_requests_road_test {

using namespace wib_road_test;
using namespace zam_standin;

using EditorRequestsRoadTest = zam_frame_road::FrameRoadFixture;

TEST_F(EditorRequestsRoadTest, StateAndDebugCommandsOfTheEditorsReachTheDebugger) {
    auto* res1 = dynamic_cast<Zam_CResource*>(structure.GetProject()->FindElement("Res1", ZAM_TYPE_RESOURCE));
    ASSERT_NE(res1, nullptr);
    const int32_t configRef = dynamic_cast<Zam_CProjectElement*>(res1->GetParent())->GetReference();
    const int32_t resourceRef = res1->GetReference();

    // Not debugging: the frame has no debugger for the editors.
    EXPECT_EQ(frame->GetEditorDebugger(), nullptr);
    ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
    ASSERT_NE(frame->GetEditorDebugger(), nullptr);
    ASSERT_EQ(frame->OnDebugModeChange(1, 1), 1);
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));
    const int running = res1->GetDebugState();
    ASSERT_EQ(Zam_DebugStateText(running).rfind("RUN", 0), 0u) << running << " " << Lines();

    ASSERT_NE(ZAM_QESH(QeshInitExeA, "Zam", 0), 0);
    // 9: the state; 10 with 4: cycle-to-cycle mode; 10 with 5: one cycle;
    // 9 again; 10 with 3: real time.
    std::vector<int> statesAfterCommands;
    auto waitFor = [&](auto taken) {
        for (int i = 0; i < 100 && !taken(); ++i) {
            ::usleep(50000);
            frame->RefreshTargetStatus();
        }
        return taken();
    };
    std::vector<std::string> lines = RunStandIn(
        env_.Path("vek.log"),
        {Request(9, Ints({configRef, resourceRef})), Request(10, Ints({configRef, resourceRef, 4})),
         Request(10, Ints({configRef, resourceRef, 5})), Request(9, Ints({configRef, resourceRef})),
         Request(10, Ints({configRef, resourceRef, 3}))},
        [&](int32_t code) {
            const int32_t result = frame->OnEditorRequest(static_cast<uint32_t>(code));
            if (code == ZAM_REQ_RESOURCE_COMMAND) {
                statesAfterCommands.push_back(res1->GetDebugState());
                // Cycle to cycle: the target stops between cycles, so the
                // state read at once may still be the run; a user waits for
                // the stop the status refresh shows before asking one cycle.
                if (statesAfterCommands.size() == 1) waitFor([&] { return res1->GetDebugState() == ZAM_DEBUG_STOP; });
            }
            return result;
        });
    ZAM_QESH(QeshExitExe, "Zam");
    ZAM_QESH(QeshDisconnect);
    // The status refresh after a command may tell the graphic editor of the
    // resources' current steps (code 7): not the editors' replies looked at.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& line) { return line.rfind("reply 7 ", 0) == 0; }),
                lines.end());

    ASSERT_EQ(statesAfterCommands.size(), 3u) << testing::PrintToString(lines);
    EXPECT_TRUE(statesAfterCommands[0] == ZAM_DEBUG_STOP || statesAfterCommands[0] == running)
        << statesAfterCommands[0] << Lines();
    EXPECT_EQ(statesAfterCommands[1], ZAM_DEBUG_STOP);
    // Real time: the target takes the mode between cycles, so the state read
    // at once may still be the stop; the status refresh shows it running.
    auto isRunning = [&] { return Zam_DebugStateText(res1->GetDebugState()).rfind("RUN", 0) == 0; };
    EXPECT_TRUE(statesAfterCommands[2] == ZAM_DEBUG_STOP ||
                Zam_DebugStateText(statesAfterCommands[2]).rfind("RUN", 0) == 0)
        << statesAfterCommands[2];
    EXPECT_TRUE(waitFor(isRunning)) << res1->GetDebugState();
    const std::vector<std::string> expected = {
        // The last of the three editors is not there: its store fails.
        Result(9, 0),
        Reply(9, Ints({configRef, resourceRef, running})),
        Result(10, 1),
        Reply(10, Ints({configRef, resourceRef, statesAfterCommands[0]})),
        Result(10, 1),
        Reply(10, Ints({configRef, resourceRef, ZAM_DEBUG_STOP})),
        Result(9, 0),
        Reply(9, Ints({configRef, resourceRef, ZAM_DEBUG_STOP})),
        Result(10, 1),
        Reply(10, Ints({configRef, resourceRef, statesAfterCommands[2]})),
        "done",
    };
    EXPECT_EQ(lines, expected);

    // Leaving debugging takes the editors' debugger away.
    ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
    ASSERT_EQ(frame->OnDebuggerConnect(0, 0), 1);
    EXPECT_EQ(frame->GetEditorDebugger(), nullptr);
    EXPECT_TRUE(messages.Entries().empty()) << messages.Entries().front().text;
}

}  // namespace editor_requests_road_test
