// The dialogs of the debugger object on the whole road: the data server
// program and the simulator target.
#include "debugger/debug/tests/DebugRoadFixture.h"
#include "debugger/dialogs/Wib_CMirrorDlg.h"
#include "debugger/dialogs/Wib_CTimeCycle.h"

namespace dialogs_road_test {

using namespace wib_debug_test;
using DialogsRoadTest = DebugRoadFixture;

// A person who steps the spin `steps` notches and confirms.
class SpinningView : public Wib_ITimeCycleView {
public:
    explicit SpinningView(int32_t steps) : steps_(steps) { Wib_SetTimeCycleView(this); }
    ~SpinningView() override { Wib_SetTimeCycleView(nullptr); }
    bool ShowTimeCycle(Wib_CTimeCycle& dialog) override {
        shown = dialog.OnInitDialog();
        resource = dialog.GetResName();
        dialog.OnOK(dialog.OnDeltaposSpintime(steps_));
        return true;
    }
    std::string shown, resource;

private:
    int32_t steps_;
};

TEST_F(DialogsRoadTest, TheCycleTimeDialogSetsTheEnteredCycleTime) {
    Wib_CDebug& d = StartDebugger();
    SpinningView view(1);
    // Not running: the dialog is not shown.
    d.SetCycleTime("Config1", "Resource1");
    EXPECT_TRUE(view.shown.empty());

    ASSERT_TRUE(d.StartResource("Config1", "Resource1"));
    d.UpdateCycleTime("250", "Config1", "Resource1");
    d.SetCycleTime("Config1", "Resource1");
    EXPECT_EQ(view.shown, "250");
    EXPECT_EQ(view.resource, "Resource1");
    std::string cycle;
    d.GetCycleTime("Config1", "Resource1", cycle, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(cycle, "350");

    // Headless: Cancel, nothing written.
    Wib_SetTimeCycleView(nullptr);
    d.SetCycleTime("Config1", "Resource1");
    d.GetCycleTime("Config1", "Resource1", cycle, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(cycle, "350");
    EXPECT_TRUE(output.Lines().empty()) << output.Lines().front();
}

// A person who checks line `line` of the mirror targets and confirms.
class ChoosingView : public Wib_IMirrorView {
public:
    ChoosingView() { Wib_SetMirrorView(this); }
    ~ChoosingView() override { Wib_SetMirrorView(nullptr); }
    void ShowMirror(Wib_CMirrorDlg& dialog) override {
        dialog.PutWaitState("");
        dialog.OnInitDialog();
        title = dialog.GetTitle();
        lines = dialog.GetLines();
        dialog.OnTimer(Wib_CMirrorDlg::kStartTimer);
        dialog.OnCheckChange(line);
        dialog.OnOK();
    }
    int line = 0;
    std::string title;
    std::vector<std::string> lines;
};

// Config1's connection on a network without driver, with two targets'
// addresses (text, 16 bytes) for the network's one parameter.
void AddMirrorConnection(const DDI_Sql& project, int32_t configuration) {
    const std::string conf = std::to_string(configuration);
    project.Run("DELETE FROM Connections WHERE RefConfiguration = " + conf);
    project.Run("INSERT INTO Network (RefNet, Name) VALUES (900, 'NODRIVER')");
    project.Run("INSERT INTO [Zam Network] (RefZamNetwork, RefNet) VALUES (901, 900)");
    project.Run(
        "INSERT INTO Connections (RefConnection, RefZamNetwork, RefConfiguration) "
        "VALUES (902, 901, " +
        conf + ")");
    project.Run(
        "INSERT INTO ConnectPara (RefConnectPara, Name, RefNet, Number, RefFormat) "
        "VALUES (903, 'Address', 900, 1, 7)");
    project.Run(
        "INSERT INTO [Instance of ConnectPara] (RefConnection, RefConnectPara, Value, "
        "[Order]) VALUES (902, 903, '10.0.0.1', 0), (902, 903, '10.0.0.2', 1)");
}

TEST_F(DialogsRoadTest, TheChosenMirrorTargetsBlockIsKeptForTheConfiguration) {
    ASSERT_NO_FATAL_FAILURE(AddMirrorConnection(project, configurationRef));
    Wib_CDebug d;
    d.PutDataServer(server.get());
    d.PutPrjPath(project_);
    d.PutRealOrSimulate(0);
    ChoosingView view;
    view.line = 1;
    d.SetMirrorConnectParam("config1");
    EXPECT_EQ(view.lines,
              (std::vector<std::string>{"10.0.0.1 *** Refreshing", "10.0.0.2 *** Refreshing"}));
    EXPECT_EQ(view.title.rfind("Config1 (* ", 0), 0u) << view.title;
    std::string block;
    int32_t length = 0;
    d.GetMirrorConnectParam("CONFIG1", block, length);
    EXPECT_EQ(length, 16);
    EXPECT_EQ(block, std::string("10.0.0.2") + std::string(8, '\0'));

    // A new choice replaces the earlier one.
    view.line = 0;
    d.SetMirrorConnectParamAll();
    d.GetMirrorConnectParam("Config1", block, length);
    EXPECT_EQ(block, std::string("10.0.0.1") + std::string(8, '\0'));

    // Headless: no target, a record without block.
    Wib_SetMirrorView(nullptr);
    d.SetMirrorConnectParam("Config1");
    std::string none = "untouched";
    length = -1;
    d.GetMirrorConnectParam("Config1", none, length);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(none, "untouched");
}

}  // namespace dialogs_road_test
