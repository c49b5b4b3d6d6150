// The download dialog run by the debugger object against the data server
// program and the simulator target (Resource1 loaded, not started;
// Resource2 new), with a view that answers its questions as a script says;
// and the files a download keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "debugger/debug/Wib_Strings.h"
#include "debugger/debug/tests/DebugRoadFixture.h"
#include "debugger/dialogs/Wib_RunningResourceDlg.h"
#include "debugger/download/Wib_CDownloadDlg.h"
#include "debugger/download/Wib_IDownloadView.h"
#include "platform/modules/Module.h"
#include "platform/testsupport/TestEnv.h"

namespace wib_download_test {

using namespace wib_debug_test;

// Checks every line and answers "Resource already running" as told.
class ScriptedView : public Wib_IDownloadView, public Wib_IResRunningView {
public:
    ScriptedView() {
        Wib_SetDownloadView(this);
        Wib_SetResRunningView(this);
    }
    ~ScriptedView() override {
        Wib_SetDownloadView(nullptr);
        Wib_SetResRunningView(nullptr);
    }
    bool Choose(Wib_CDownloadDlg& dialog) override {
        lines = dialog.Lines().size();
        dialog.SelectAll();
        return true;
    }
    void ShowResRunning(Wib_CResRunningDlg& dialog) override {
        asked.push_back(dialog.GetText());
        dialog.OnButton(stopAndDownload ? WIB_RESRUNNING_STOP_AND_DOWNLOAD : WIB_RESRUNNING_NO_STOP);
    }
    void ShowProgress(const std::string& name, const std::string& text, int) override {
        progress.push_back(name + " " + text);
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool stopAndDownload = false;
    size_t lines = 0;
    std::vector<std::string> asked, progress, messages;
};

class DownloadRoadTest : public DebugRoadFixture {
protected:
    void TearDown() override {
        DebugRoadFixture::TearDown();
        ReloadHooks();
    }
    // The user hooks library loads the test's hooks module, which refuses
    // to start `refused` (none when empty).
    void UseHooks(const std::string& refused = {}) {
        env_.Set("VELMORA_VOK_HOOKS", std::string("WibDownloadHooks"));
        env_.Set("VELMORA_VOK_RECORD", env_.Path("hooks.log"));
        if (!refused.empty()) env_.Set("WIB_TEST_REFUSE_RESOURCE", refused);
        ReloadHooks();
    }
    static void ReloadHooks() {
        const auto vok = plat::modules::Module::Load("Vok");
        ASSERT_TRUE(vok);
        vok->Entry<void (*)()>("VokReloadHooksModule")();
    }
    std::vector<std::string> HookCalls() {
        std::vector<std::string> calls;
        std::ifstream in(env_.Path("hooks.log"));
        for (std::string line; std::getline(in, line);) calls.push_back(line);
        return calls;
    }
    bool Has(const std::string& line) {
        const auto lines = output.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::string ActiveList() {
        Qip_CmgObjsList cmg;
        cmg.SetProject(project_);
        std::string active;
        if (cmg.LinkConfiguration(7, Configuration()) > 0) cmg.CmgGetActiveResourceList(7, &active);
        return active;
    }
    uint16_t State(int32_t number) {
        Qip_ResObjsList resources;
        resources.SetProject(project_);
        Qip_SResourceInfo info;
        if (resources.LinkResource(number, Configuration(), number) <= 0 ||
            resources.GetActiveResourceInfo(number, "", 0, &info) != 0)
            return WIB_RES_UNKNOWN;
        return WIBConvertState(info.state);
    }
};

TEST_F(DownloadRoadTest, HeadlessTheDialogIsCancelledAndNothingIsSent) {
    Wib_CDebug& debug = StartDebugger();
    EXPECT_EQ(debug.Download(), 0);
    EXPECT_FALSE(Has("Download completed successfully"));
    EXPECT_EQ(ActiveList(), "1");  // Resource1 as it was, loaded only
}

TEST_F(DownloadRoadTest, StopAndDownloadDownloadsAndStartsBothResources) {
    // The simulator's kernel lacks the new bindings.
    project.Run("UPDATE Project SET LegacyBindings = 1");
    UseHooks();
    ScriptedView view;
    view.stopAndDownload = true;
    Wib_CDebug& debug = StartDebugger();
    EXPECT_EQ(debug.Download(), 1);
    const std::string conf = Configuration();
    EXPECT_EQ(
        HookCalls(),
        (std::vector<std::string>{
            "Start", "StartConfiguration|" + conf, "ShowResources|" + conf + "|RESOURCE1|RESOURCE2",
            "StartResource|RESOURCE1", "EndResource|RESOURCE1|1", "StartResource|RESOURCE2",
            "EndResource|RESOURCE2|1", "EndConfiguration|" + conf + "|1", "End"}));
    EXPECT_EQ(view.lines, 2u);
    // Resource1 was loaded: the person was asked; Resource2 was new.
    EXPECT_EQ(view.asked, std::vector<std::string>{"RESOURCE1 in " + Configuration()});
    EXPECT_TRUE(Has("Download completed successfully"))
        << testing::PrintToString(output.Lines()) << testing::PrintToString(view.messages);
    EXPECT_NE(std::find(view.progress.begin(), view.progress.end(), "RESOURCE2 100%"),
              view.progress.end());
    EXPECT_EQ(ActiveList(), "1!2");
    EXPECT_EQ(State(kResource1), WIB_RES_RUNNING);
    EXPECT_EQ(State(kResource2), WIB_RES_RUNNING);
    // The dialog's own links are gone; the debugger's still serve it. The
    // code was saved on the target ("Save on target after download").
    EXPECT_EQ(debug.GetState("Config1", "Resource2", nullptr), WIB_RES_RUNNING_AND_STORED);
}

// Out of debugging the workbench downloads through a debugger of its own
// that links no resource: the running Resource1 is stopped through the
// download's own link of it (the stop through the debugger's links failed
// as "not connected to the data server" and the download stopped).
TEST_F(DownloadRoadTest, StopAndDownloadOutOfDebuggingStopsTheRunningResource) {
    project.Run("UPDATE Project SET LegacyBindings = 1");
    ScriptedView view;
    view.stopAndDownload = true;
    Wib_CDebug debug;
    debug.PutDataServer(server.get());
    debug.PutPrjPath(project_);
    debug.PutRealOrSimulate(kSimulate);
    debug.PutOutputWnd(kOutputWindow);
    EXPECT_EQ(debug.Download(), 1)
        << testing::PrintToString(output.Lines()) << testing::PrintToString(view.messages);
    EXPECT_EQ(view.asked, std::vector<std::string>{"RESOURCE1 in " + Configuration()});
    EXPECT_TRUE(Has("Download completed successfully")) << testing::PrintToString(output.Lines());
    EXPECT_EQ(ActiveList(), "1!2");
    EXPECT_EQ(State(kResource1), WIB_RES_RUNNING);
}

TEST_F(DownloadRoadTest, CancelOnARunningResourceStopsTheWalkWithoutSuccess) {
    ScriptedView view;
    Wib_CDebug& debug = StartDebugger();
    EXPECT_EQ(debug.Download(), 0);
    EXPECT_TRUE(Has("RESOURCE1:Download of resource is stopped"))
        << testing::PrintToString(output.Lines());
    EXPECT_FALSE(Has("Download completed successfully"));
    // Resource2, after it, was not downloaded.
    EXPECT_EQ(ActiveList(), "1");
}

TEST_F(DownloadRoadTest, AKernelWithoutTheNewBindingsFailsTheResource) {
    UseHooks();
    ScriptedView view;
    view.stopAndDownload = true;
    Wib_CDebug& debug = StartDebugger();
    EXPECT_EQ(debug.Download(), 0);
    // The failed step still gets the closing hooks.
    const std::string conf = Configuration();
    EXPECT_EQ(HookCalls(),
              (std::vector<std::string>{"Start", "StartConfiguration|" + conf,
                                        "ShowResources|" + conf + "|RESOURCE1|RESOURCE2",
                                        "StartResource|RESOURCE1", "EndResource|RESOURCE1|0",
                                        "EndConfiguration|" + conf + "|0", "End"}));
    EXPECT_EQ(view.messages, std::vector<std::string>{Wib_LoadString(WIB_STR_NO_NEW_BINDINGS)});
    // The output bar keeps why, after the message box is gone.
    EXPECT_TRUE(Has("RESOURCE1:Error occurred during download of resource: The target kernel does not support "
                    "the new bindings. You must enable the Legacy bindings in the project properties in order to "
                    "download."))
        << testing::PrintToString(output.Lines());
    EXPECT_FALSE(Has("Download completed successfully"));
    EXPECT_TRUE(view.progress.empty());
    EXPECT_EQ(ActiveList(), "1");  // Resource2 was not downloaded
}

TEST_F(DownloadRoadTest, AHookRefusalStopsTheWalkSilently) {
    project.Run("UPDATE Project SET LegacyBindings = 1");
    UseHooks("RESOURCE2");
    ScriptedView view;
    view.stopAndDownload = true;
    Wib_CDebug& debug = StartDebugger();
    EXPECT_EQ(debug.Download(), 0);
    const auto calls = HookCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "StartResource|RESOURCE2");
    EXPECT_FALSE(Has("Download completed successfully"));
    EXPECT_EQ(output.Lines(), std::vector<std::string>{});
    EXPECT_EQ(ActiveList(), "1");
}

TEST_F(DownloadRoadTest, WithoutTheHooksModuleNothingIsDownloaded) {
    // The user hooks may refuse a download: without their module there is
    // no one to ask, and nothing is downloaded.
    ScriptedView view;
    view.stopAndDownload = true;
    Wib_CDebug& debug = StartDebugger();
    env_.Set("VELMORA_MODULE_DIR", env_.Path("no-modules"));
    const int done = debug.Download();
    env_.Set("VELMORA_MODULE_DIR", std::nullopt);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"impossible to load Vok.dll"});
    EXPECT_TRUE(view.asked.empty());
    EXPECT_EQ(ActiveList(), "1");  // Resource1 as it was, Resource2 not sent
}

TEST(DownloadFilesTest, SavedCopiesCountOnlyWhenMoreThanFourExist) {
    plat::testsupport::TestEnv env;
    const std::filesystem::path folder = env.Path("prj/Conf/Res");
    std::filesystem::create_directories(folder);
    for (const char* name :
         {"Res_SymbolsDebug.xtc", "Res_SymbolsDebug.xcc", "Res_MdfLinkReport.mtc"})
        std::ofstream(folder / name) << name;
    // Four counted copies of the symbols and one of the report.
    EXPECT_EQ(Wib_CDownload::SaveSymbolsTableFile(env.Path("prj"), "Conf", "Res"), 1);
    std::ifstream copy(folder / "Res_SymbolsDebug.d.xtc");
    std::string text;
    copy >> text;
    EXPECT_EQ(text, "Res_SymbolsDebug.xtc");
    EXPECT_EQ(Wib_CDownload::RemoveReportFile(env.Path("prj"), "Conf", "Res"), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "Res_MdfLinkReport.mtc"));
    // The report is gone: only its saved copy answers.
    EXPECT_EQ(Wib_CDownload::RemoveReportFile(env.Path("prj"), "Conf", "Res"), 1);
    std::filesystem::remove(folder / "Res_MdfLinkReport.s.mtc");
    EXPECT_EQ(Wib_CDownload::RemoveReportFile(env.Path("prj"), "Conf", "Res"), 0);
    // Without the report the four symbol copies alone are too few.
    EXPECT_EQ(Wib_CDownload::SaveSymbolsTableFile(env.Path("prj"), "Conf", "Res"), 0);
}

}  // namespace wib_download_test
