// The debug list on the whole road: a counter of a resource running in the
// simulator is listed, its value follows the simulator in bases 10 and 16,
// and forcing the row writes the value entered in the write dialog. The
// resource also has a BOOL input device at index 3 whose channel 2 is wired
// to the global input Start and a BOOL output device at index 4 whose
// channel 5 is wired to the global output Lamp, which its program Lamps
// sets to Start: the rows of both channels show their variable's value and
// the channel's, and forcing Start's row sets its channel.
#include <QApplication>
#include <QTest>
#include <filesystem>

#include "database/server/Ruk_CDataServer.h"
#include "debugger/reader/Wib_DeclaredNames.h"
#include "debugger/reader/tests/ReadVarRoadFixture.h"
#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/dataview/Hux_CVarListCtrl.h"

namespace var_list_road_test {

using namespace read_var_road;

class VarListRoadTest : public ReadVarRoadTest {
protected:
    void SetUp() override {
        AddWiredLamps(5);
        ReadVarRoadTest::SetUp();
        static int argc = 1;
        static char name[] = "hux-var-list-road";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void TearDown() override {
        Wib_SetReadVarDialogs(nullptr);
        ReadVarRoadTest::TearDown();
    }
    // The texts of the rows' value columns: logical, physical, row by row.
    static std::vector<std::string> Values(Hux_CVarListCtrl& list) {
        std::vector<std::string> texts;
        for (int row = 0; row < list.topLevelItemCount(); ++row)
            for (int column : {Hux_CVarListCtrl::COL_LOGICAL, Hux_CVarListCtrl::COL_PHYSICAL})
                texts.push_back(list.topLevelItem(row)->text(column).toStdString());
        return texts;
    }
    static bool WaitForValues(Hux_CVarListCtrl& list, const std::vector<std::string>& wanted) {
        return QTest::qWaitFor([&] { return Values(list) == wanted; }, 5000);
    }
    // Waits, taking the list's queued changes, until the row's logical value
    // passes `check`.
    static bool WaitForValue(Hux_CVarListCtrl& list, const std::function<bool(const std::string&)>& check) {
        return QTest::qWaitFor(
            [&] { return check(list.topLevelItem(0)->text(Hux_CVarListCtrl::COL_LOGICAL).toStdString()); }, 5000);
    }
};

TEST_F(VarListRoadTest, ACountersRowFollowsTheSimulatorAndIsForced) {
    Hux_CDbiDevices model;
    model.PutPrjPath(project_);
    model.PutConfResName("", Configuration(), "Resource1");
    Hux_CChannel channel;
    channel.Address = "%IX1.0";
    channel.VariableName = kPeriods;
    Hux_CVarListCtrl list(model);
    list.SetDebugMode(1);
    list.ShowChannelValues({&channel});
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.topLevelItem(0)->text(Hux_CVarListCtrl::COL_NAME).toStdString(), kPeriods);

    // The counter counts up in the simulator: its decimal value changes.
    std::string first;
    ASSERT_TRUE(WaitForValue(list, [&](const std::string& value) {
        if (!IsDecimal(value)) return false;
        if (first.empty()) first = value;
        return value != first;
    })) << first;

    list.SetFormatValue(16, 1);
    EXPECT_TRUE(WaitForValue(list, [](const std::string& value) { return value.rfind("16#", 0) == 0; }));

    // Forced while the resource stands: the value entered is written.
    ASSERT_EQ(resources.StopResource(kResource), 0);
    // The dialog names the counter as it is declared, as in the workbench,
    // which installs the speller over its project database.
    const auto server = ConnectedServer();
    const Wib_CDeclaredNamesScope declared(*server);
    ScriptedDialogs dialogs;
    Wib_SetReadVarDialogs(&dialogs);
    dialogs.answer = {Wib_SWriteAnswer::WriteText, "1234"};
    list.SetFormatValue(10, 1);
    list.ForceItemValue(0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].name, "Periods");
    EXPECT_TRUE(WaitForValue(list, [](const std::string& value) { return value == "1234"; }))
        << list.topLevelItem(0)->text(Hux_CVarListCtrl::COL_LOGICAL).toStdString();
}

TEST_F(VarListRoadTest, AWiredInputsRowIsForcedThroughItsChannelAndTheOutputFollows) {
    Hux_CDbiDevices model;
    model.PutPrjPath(project_);
    model.PutConfResName("", Configuration(), "Resource1");
    Hux_CChannel start, lamp;
    start.Address = "%IX3.2";
    start.VariableName = "START";
    lamp.Address = "%QX4.5";
    lamp.VariableName = "LAMP";
    Hux_CVarListCtrl list(model);
    list.SetDebugMode(1);
    list.ShowChannelValues({&start, &lamp});
    ASSERT_EQ(list.topLevelItemCount(), 2);
    // Nothing set yet: Start, its channel, Lamp and its channel are FALSE.
    ASSERT_TRUE(WaitForValues(list, {"FALSE", "FALSE", "FALSE", "FALSE"}))
        << ::testing::PrintToString(Values(list));

    // The value written is Start's channel value: the running resource
    // takes it into Start, Lamps copies it to Lamp, and Lamp's channel
    // gets it.
    ScriptedDialogs dialogs;
    Wib_SetReadVarDialogs(&dialogs);
    dialogs.answer = {Wib_SWriteAnswer::WriteTrue, ""};
    list.ForceItemValue(0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].name, "START");
    EXPECT_TRUE(WaitForValues(list, {"TRUE", "TRUE", "TRUE", "TRUE"})) << ::testing::PrintToString(Values(list));
    const auto folder = std::filesystem::path(HUX_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    list.resize(600, 120);
    list.grab().save(QString::fromStdString((folder / "hux-debug-io-channels.png").string()));
}

}  // namespace var_list_road_test
