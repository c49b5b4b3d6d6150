// The main frame's spy list: a spy request of the dictionary list puts its
// variable into the list and shows it; on the sample's road a spied
// variable shows its value while simulating, and debugging's end keeps the
// list in the project folder and empties it when the debugger goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "controls/Yim/Yim_CTextDebugList.h"
#include "controls/Yim/Yim_SpyFile.h"
#include "platform/testsupport/TestEnv.h"
#include "workbench/debugmode/Zam_CDebugMode.h"
#include "workbench/debugmode/Zam_SpyRequest.h"
#include "workbench/debugmode/tests/FrameRoadFixture.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/ZamTestSupport.h"

namespace spy_list_frame_test {

Zam_SSpyRequest Request(const std::string& folder, const std::string& program,
                        const std::string& variable) {
    Zam_SSpyRequest request;
    request.strText1 = program;
    request.strText2 = folder;
    request.strText3 = "Config1";
    request.strText4 = "Res1";
    request.lNumber1 = 1;
    request.lNumber2 = program.empty() ? 0 : 101;
    request.lNumber3 = 1;
    request.strVariable1 = variable;
    request.strVariable2 = "DINT";
    return request;
}

std::string Value(Zam_CMainFrame& frame, size_t row) {
    return frame.GetSpyList()->GetText(row, Yim_CTextDebugList::kColumnValue);
}

TEST(SpyListFrameTest, ASpyRequestPutsItsVariableIntoTheShownSpyList) {
    zamtest::EnsureApplication();
    plat::testsupport::TestEnv env;
    std::filesystem::create_directories(env.Path("Bin"));
    std::filesystem::create_directories(env.Path("Prj"));
    Zam_IMainFrameClient client;
    Zam_CMainFrame frame;
    frame.SetClient(&client);
    ASSERT_TRUE(frame.LoadFrame(env.Path("Bin/Zam.ini")));
    Yim_CTextDebugList* list = frame.GetSpyList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isHidden());

    EXPECT_EQ(frame.OnSpyVariable(nullptr), 0);
    EXPECT_TRUE(list->isHidden());
    const Zam_SSpyRequest request = Request(env.Path("Prj"), "Counter", "Increment");
    EXPECT_EQ(frame.OnSpyVariable(&request), 0);
    EXPECT_FALSE(list->isHidden());
    ASSERT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(list->GetText(0, Yim_CTextDebugList::kColumnName), "Increment");
    EXPECT_EQ(list->GetText(0, Yim_CTextDebugList::kColumnType), "DINT");
    // Without a debugger object no value is shown.
    EXPECT_EQ(Value(frame, 0), "");
    EXPECT_EQ(list->GetProjectFolder(), env.Path("Prj"));

    // Closing the frame keeps the list in the project folder.
    ASSERT_TRUE(frame.close());
    const auto saved = yim::ReadSpyFile(env.Path("Prj"));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, "Increment");
}

class SpyListRoadTest : public zam_frame_road::FrameRoadFixture {};

TEST_F(SpyListRoadTest, ASpiedVariableOfTheSampleShowsItsValueWhileSimulating) {
    ASSERT_EQ(frame->OnDebuggerConnect(1, 1), 1);
    ASSERT_EQ(frame->OnDebugModeChange(1, 1), 1);
    ASSERT_TRUE(frame->RouteCommand(ZAM_CMD_START_ALL_RESOURCES));

    // A global of Res1 spied from its program's list, and a local.
    const Zam_SSpyRequest count = Request(project_, "Counter", "Count");
    const Zam_SSpyRequest increment = Request(project_, "Counter", "Increment");
    frame->OnSpyVariable(&count);
    frame->OnSpyVariable(&increment);
    Yim_CTextDebugList* list = frame->GetSpyList();
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_FALSE(list->isHidden());
    EXPECT_EQ(list->GetText(1, Yim_CTextDebugList::kColumnValue), "1") << Lines();
    std::string first;
    ASSERT_TRUE(qip_server_process::WaitFor(
        [&] {
            list->RefreshValues();
            const std::string value = Value(*frame, 0);
            if (first.empty() && value != Yim_CTextDebugList::kUnreadable) first = value;
            return !first.empty() && value != first && value != Yim_CTextDebugList::kUnreadable;
        },
        5000))
        << Value(*frame, 0) << " " << Lines();

    // Leaving: no values any more, the variables are kept in the project.
    ASSERT_EQ(frame->OnDebugModeChange(0, 1), 1);
    EXPECT_EQ(Value(*frame, 0), "");
    const auto saved = yim::ReadSpyFile(project_);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].name, "Count");
    EXPECT_EQ(saved[1].pou, "Counter");
    // The debugger goes: the list empties.
    ASSERT_EQ(frame->OnDebuggerConnect(0, 0), 1);
    EXPECT_EQ(list->GetCount(), 0u);
}

}  // namespace spy_list_frame_test
