// The Device Selection dialog's checks, and adding a device through it.
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "iowiring/Hux_CDeviceSelect.h"
#include "iowiring/Hux_CMdiChildWnd.h"
#include "iowiring/Hux_Strings.h"
#include "iowiring/tests/HuxFixture.h"
#include "platform/profile/Profile.h"

namespace device_select_test {

using DeviceSelectTest = hux_test::WiringTest;

// All cases run on one dialog in turn, with the accepted case last, so the checks after the loop
// read the state that case left behind.
TEST_F(DeviceSelectTest, OkChecksTheDeviceTheIndexAndTheChannelCount) {
    hux_test::App();
    // The escapes put a real CR LF into the stored comment. Both updates come before Open(),
    // because the dialog takes its devices from the model loaded there.
    Sql("UPDATE [I/O device] SET [Comment] = 'line one\r\nline two' WHERE [RefDevice] = 50");
    Sql("UPDATE [I/O device] SET [IsHidden] = 1 WHERE [RefDevice] = 61");
    Hux_CDbiDevices& model = Open();
    Hux_CDeviceSelect dialog(model);
    // Hidden devices are not offered; the index proposed follows the last device.
    QStringList labels;
    for (int i = 0; i < dialog.DeviceList()->count(); ++i) labels << dialog.DeviceList()->itemText(i);
    EXPECT_TRUE(labels.contains("pkg: drv: DI8(* eight inputs*) "));
    EXPECT_FALSE(labels.contains("pkg: drv: BI4(* four bytes*) "));
    // The last device in order is the board at index 2, so 2 + 1 = 3 is proposed, although DI8
    // already stands at 3. The proposal is not a promise that the index is free; the check on OK
    // decides that.
    EXPECT_EQ(dialog.IndexEdit()->value(), 3);

    struct Case {
        const char* device;  // "" for none
        int index;
        int channels;
        std::string message;  // "" when accepted
    };
    // The out-of-range index is expected as one message with the no-device text joined on, not as
    // two entries. The row without a device also has a count of 0, yet only the device is
    // reported. The fourth row uses the free index 4, so that only the count is wrong.
    const Case cases[] = {
        {"", 4, 0, HUX_STR_NO_DEVICE},
        {"pkg: drv: DI8(* eight inputs*) ", 70000, 8,
         std::string("The device index (70000) is out of range \nPlease choose index between [0..65535]\n") +
             HUX_STR_NO_DEVICE},
        {"pkg: drv: DI8(* eight inputs*) ", 3, 8, HUX_STR_INDEX_USED},
        {"pkg: drv: DI8(* eight inputs*) ", 4, 0, "Number of channels is out of range.\nMin value is 1. Max value is 8"},
        {"pkg: drv: DI8(* eight inputs*) ", 4, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        install_.Messages().Clear();
        // findText compares the whole label, including its trailing space. No entry matches "", so
        // it gives -1, and setCurrentIndex(-1) clears the selection.
        dialog.DeviceList()->setCurrentIndex(dialog.DeviceList()->findText(c.device));
        dialog.IndexEdit()->setValue(c.index);
        // QSpinBox cuts setValue to its range, so with a minimum of 1 the 0 could become 1 and the
        // range message would never appear. This has to come after the device is chosen and before
        // the value is set.
        dialog.ChannelEdit()->setMinimum(0);
        dialog.ChannelEdit()->setValue(c.channels);
        const bool accepted = dialog.CheckAndAccept();
        EXPECT_EQ(accepted, c.message.empty());
        if (!c.message.empty()) {
            // The assertion ends the test here if there is no entry, so the next line never
            // indexes an empty list.
            ASSERT_EQ(install_.Messages().Entries().size(), 1u);
            EXPECT_EQ(install_.Messages().Entries()[0].text, c.message);
        }
    }
    ASSERT_TRUE(dialog.SelectedDevice());
    EXPECT_EQ(dialog.SelectedDevice()->Name, "DI8");
    EXPECT_EQ(dialog.DeviceIndex(), 4);
    EXPECT_EQ(dialog.ChannelCount(), 5);
    // Two items mean that CR LF counts as a single line break; splitting at both characters would
    // give three.
    ASSERT_EQ(dialog.Description()->count(), 2);
    EXPECT_EQ(dialog.Description()->item(1)->text().toStdString(), "line two");
}

namespace {

// Edit > Add Device, answered as a person would: a DI8 of two channels at
// `index`.
int AddDi8(Hux_CMdiChildWnd& frame, int index) {
    // The command runs the dialog modally and returns only once it is closed, so the answer has to
    // be queued beforehand. The timer then fires inside the dialog's own event loop. The index is
    // captured by value because the lambda runs later.
    QTimer::singleShot(0, [index] {
        auto* dialog = qobject_cast<Hux_CDeviceSelect*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->DeviceList()->setCurrentIndex(dialog->DeviceList()->findText("pkg: drv: DI8(* eight inputs*) "));
        dialog->IndexEdit()->setValue(index);
        dialog->ChannelEdit()->setValue(2);
        // A refused check leaves the dialog open, and the modal loop would then never end.
        // Rejecting it lets the command return, and the test fails on its own checks instead of
        // hanging.
        if (!dialog->CheckAndAccept()) dialog->reject();
    });
    // The result does not tell whether the device was kept: the test below gets 1 even when the
    // hook refuses it.
    return frame.OnCommand(Hux_CMdiChildWnd::kAddDevice);
}

}  // namespace

TEST_F(DeviceSelectTest, AddDeviceAddsTheChosenDeviceAndTheNewDeviceHookJudgesIt) {
    hux_test::App();
    Hux_CResourcePlace place{project_, "P1", "Config1", "Resource1", "host.user"};
    Hux_CMdiChildWnd frame(server_.get(), place);
    frame.show();
    // The answer has to be in the environment before the command runs, since the hook is called
    // during the add.
    auto add = [&](int index, const char* answer) {
        env_.Set("HUX_TEST_NEW_DEVICE", std::string(answer));
        return AddDi8(frame, index);
    };
    // Gives -1 when no row has the index, which is how a removed device is recognised below.
    auto stored = [&](int index) {
        return Scalar("SELECT [RefInstance] FROM [Instance of device] WHERE [Index] = " + std::to_string(index));
    };

    // Kept as added: saved at once, shown with its channels.
    ASSERT_EQ(add(4, "0"), 1);
    ASSERT_TRUE(frame.Model().FindInstWithIndex(4));
    EXPECT_EQ(frame.Model().FindInstWithIndex(4)->Channels.size(), 2u);
    // FindNode takes index, part and channel, with -1 for a level that does not apply. Channel 1
    // of a BOOL input device at index 4 shows %IX4.1.
    EXPECT_EQ(frame.DeviceTree()->FindNode(4, -1, 1).data().toString().toStdString(), "%IX4.1");
    // The new device is the selected node.
    EXPECT_EQ(frame.DeviceTree()->currentIndex(), frame.DeviceTree()->FindNode(4, -1, -1));
    EXPECT_GT(stored(4), 0);
    EXPECT_FALSE(frame.Document().IsModified());
    // Kept with the OEM values the hook wrote.
    ASSERT_EQ(add(5, "1"), 1);
    // Parameter 500 is Filter with the default 10, so 33 can only have come from the hook.
    EXPECT_EQ(Text("SELECT [Value] FROM [Instance of Oem parameters] WHERE [RefOemParameter] = 500 AND "
                   "[RefInstance] = " + std::to_string(stored(5))),
              "33");
    // Refused: removed again, in the database too.
    ASSERT_EQ(add(6, "2"), 1);
    EXPECT_FALSE(frame.Model().FindInstWithIndex(6));
    EXPECT_EQ(stored(6), -1);
    EXPECT_FALSE(frame.Document().IsModified());

    const std::vector<std::string> calls = HookCalls();
    // The line holds index 4, so only the first of the three adds can match it, and it must have
    // called the hook exactly once. The hidden parameter Secret is not in it.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ProHookOnNewDevice|1|pkg: drv: DI8|4|2|1|Filter"), 1);
}

// A device added is placed by its index among the devices in their order:
// before the first whose index is not below its own (first, between two),
// last when every index is below it; the order is stored with the add.
TEST_F(DeviceSelectTest, AnAddedDeviceIsPlacedByItsIndex) {
    hux_test::App();
    Hux_CResourcePlace place{project_, "P1", "Config1", "Resource1", "host.user"};
    Hux_CMdiChildWnd frame(server_.get(), place);
    frame.show();
    auto add = [&](int index) { return AddDi8(frame, index); };
    // Reads the order from the tree's top rows. A row's text starts with its index, as in "3: pkg:
    // ...", and stoi stops at the colon.
    auto rootIndexes = [&] {
        std::vector<int> indexes;
        const QStandardItemModel& items = *frame.DeviceTree()->Items();
        for (int row = 0; row < items.rowCount(); ++row)
            indexes.push_back(std::stoi(items.item(row)->text().toStdString()));
        return indexes;
    };
    // The devices stand as DI8 (3) before BOARD (2).
    ASSERT_EQ(rootIndexes(), (std::vector<int>{3, 2}));
    ASSERT_EQ(add(1), 1);
    EXPECT_EQ(rootIndexes(), (std::vector<int>{1, 3, 2}));
    ASSERT_EQ(add(5), 1);
    EXPECT_EQ(rootIndexes(), (std::vector<int>{1, 3, 2, 5}));
    // The walk passes 1, 3 and 2, which are all below 4, and stops at 5, so the device goes before
    // 5 and not directly after 3. The devices already there are not sorted.
    ASSERT_EQ(add(4), 1);
    EXPECT_EQ(rootIndexes(), (std::vector<int>{1, 3, 2, 4, 5}));
    // Nothing is saved by the test itself, so this order must have been written by the adds.
    EXPECT_EQ(Text("SELECT group_concat([Index], ',') FROM (SELECT [Index] FROM [Instance of device] "
                   "WHERE [RefResource] = 1 AND [Index] > 0 ORDER BY [Order])"),
              "1,3,2,4,5");
}

TEST_F(DeviceSelectTest, TheListIsSortedAndReturnWalksFromTheIndexToTheCountToOk) {
    hux_test::App();
    Hux_CDbiDevices& model = Open();
    Hux_CDeviceSelect dialog(model);
    QStringList labels;
    for (int i = 0; i < dialog.DeviceList()->count(); ++i) labels << dialog.DeviceList()->itemText(i);
    // The fixture inserts DI8, BOARD, BI4 and BI2 in that order, so this order comes from the
    // labels.
    EXPECT_EQ(labels, (QStringList{"pkg: drv: BI2(* two bytes*) ", "pkg: drv: BI4(* four bytes*) ",
                                   "pkg: drv: BOARD(* board*) ", "pkg: drv: DI8(* eight inputs*) "}));

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.DeviceList()->setCurrentIndex(3);
    dialog.IndexEdit()->setFocus();
    // Selecting the text first makes the typed 7 replace the proposed 3 instead of joining it to a
    // two-digit number.
    dialog.IndexEdit()->selectAll();
    QTest::keyClicks(dialog.IndexEdit(), "7");
    // Return in a dialog would normally press the default button, so the test checks that it only
    // moves the focus until OK itself has it.
    QTest::keyClick(dialog.IndexEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.ChannelEdit());
    QTest::keyClick(dialog.ChannelEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.OkButton());
    const auto folder = std::filesystem::path(HUX_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    dialog.grab().save(QString::fromStdString((folder / "hux-device-select.png").string()));
    QTest::keyClick(dialog.OkButton(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.DeviceIndex(), 7);
    // No count was typed: 8 is DI8's maximum, which the field held once the device was chosen.
    EXPECT_EQ(dialog.ChannelCount(), 8);
    EXPECT_TRUE(install_.Messages().Entries().empty());
}

// One failed check does not stop the next: index 3 is taken and 0 is below the minimum, so two
// entries arrive, the index first.
TEST_F(DeviceSelectTest, AnIndexInUseAndACountOutOfRangeAreBothReported) {
    hux_test::App();
    Hux_CDbiDevices& model = Open();
    Hux_CDeviceSelect dialog(model);
    dialog.DeviceList()->setCurrentIndex(dialog.DeviceList()->findText("pkg: drv: DI8(* eight inputs*) "));
    dialog.IndexEdit()->setValue(3);
    dialog.ChannelEdit()->setMinimum(0);
    dialog.ChannelEdit()->setValue(0);
    EXPECT_FALSE(dialog.CheckAndAccept());
    std::vector<std::string> texts;
    for (const auto& entry : install_.Messages().Entries()) texts.push_back(entry.text);
    EXPECT_EQ(texts, (std::vector<std::string>{HUX_STR_INDEX_USED,
                                               "Number of channels is out of range.\nMin value is 1. Max value is 8"}));
    // A refused check hands out no device, even though the list still shows DI8 as chosen.
    EXPECT_FALSE(dialog.SelectedDevice());
}

// A count typed outside the device's range is refused by OK with its
// message, not cut to what the field could hold; the arrows still stop at
// the range's ends.
TEST_F(DeviceSelectTest, ACountTypedOutOfRangeIsRefusedWithItsMessage) {
    hux_test::App();
    Hux_CDbiDevices& model = Open();
    Hux_CDeviceSelect dialog(model);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.DeviceList()->setCurrentIndex(dialog.DeviceList()->findText("pkg: drv: DI8(* eight inputs*) "));
    dialog.IndexEdit()->setFocus();
    dialog.IndexEdit()->selectAll();
    // Index 7 is free, so only the count can be refused.
    QTest::keyClicks(dialog.IndexEdit(), "7");
    const std::string refused = "Number of channels is out of range.\nMin value is 1. Max value is 8";
    // One value above the range of 1 to 8 and one below it. A spin box limited to 8 would not take
    // the second digit of 12, so the field has to accept more than the device allows.
    for (const char* typed : {"12", "0"}) {
        SCOPED_TRACE(typed);
        install_.Messages().Clear();
        dialog.ChannelEdit()->setFocus();
        dialog.ChannelEdit()->selectAll();
        QTest::keyClicks(dialog.ChannelEdit(), typed);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        std::vector<std::string> texts;
        for (const auto& entry : install_.Messages().Entries()) texts.push_back(entry.text);
        EXPECT_EQ(texts, std::vector<std::string>{refused});
    }
    const auto folder = std::filesystem::path(HUX_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    dialog.grab().save(QString::fromStdString((folder / "hux-device-select-count-refused.png").string()));
    dialog.ChannelEdit()->setFocus();
    dialog.ChannelEdit()->selectAll();
    QTest::keyClicks(dialog.ChannelEdit(), "8");
    // The value is already at the device's maximum, so Up leaves it at 8 and Down then gives 7.
    QTest::keyClick(dialog.ChannelEdit(), Qt::Key_Up);
    EXPECT_EQ(dialog.ChannelEdit()->value(), 8);
    QTest::keyClick(dialog.ChannelEdit(), Qt::Key_Down);
    EXPECT_EQ(dialog.ChannelEdit()->value(), 7);
    // The pass with 0 left its refusal in the list, which would fail the final check for no
    // messages.
    install_.Messages().Clear();
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChannelCount(), 7);
    EXPECT_TRUE(install_.Messages().Entries().empty());
}

// The index's arrows stop at 0 and 1000 while a typed 65535 still passes;
// "DeviceListWidthIncr" widens the dialog and its device list and goes
// back to the settings file unchanged.
TEST_F(DeviceSelectTest, TheIndexArrowsStopAt1000AndTheListIsWidenedByTheSetting) {
    hux_test::App();
    Hux_CDbiDevices& model = Open();
    const std::string ini = project_ + "/Zam.ini";
    int plainWidth = 0;
    int plainListWidth = 0;
    {
        Hux_CDeviceSelect dialog(model, nullptr, ini);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Widths are read only after the window is exposed, when the layout has set them.
        plainWidth = dialog.width();
        plainListWidth = dialog.DeviceList()->width();
        QSpinBox& index = *dialog.IndexEdit();
        index.setValue(999);
        index.setFocus();
        // Three steps from 999 would reach 1002, so the last two must have no effect. The same
        // holds below for three steps down from 1.
        for (int i = 0; i < 3; ++i) QTest::keyClick(&index, Qt::Key_Up);
        EXPECT_EQ(index.value(), 1000);
        index.setValue(1);
        for (int i = 0; i < 3; ++i) QTest::keyClick(&index, Qt::Key_Down);
        EXPECT_EQ(index.value(), 0);
        // setValue is bound by the field's range, so the arrows' limit of 1000 cannot be the spin
        // box's maximum, or 65535 would be cut here.
        index.setValue(65535);
        dialog.DeviceList()->setCurrentIndex(dialog.DeviceList()->findText("pkg: drv: DI8(* eight inputs*) "));
        EXPECT_TRUE(dialog.CheckAndAccept());
        EXPECT_EQ(dialog.DeviceIndex(), 65535);
    }
    // The first dialog is destroyed by now, so even a write made in its destructor is seen.
    EXPECT_EQ(plat::profile::GetString(ini, "IOWiringWindow", "DeviceListWidthIncr"), "0");
    ASSERT_TRUE(plat::profile::WriteString(ini, "IOWiringWindow", "DeviceListWidthIncr", "120"));
    {
        Hux_CDeviceSelect dialog(model, nullptr, ini);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The dialog and its list grow by the same 120, so the list takes up the whole increase.
        EXPECT_EQ(dialog.width(), plainWidth + 120);
        EXPECT_EQ(dialog.DeviceList()->width(), plainListWidth + 120);
    }
    // The increment must be written back, not the resulting width; otherwise the dialog would grow
    // each time it is opened.
    EXPECT_EQ(plat::profile::GetString(ini, "IOWiringWindow", "DeviceListWidthIncr"), "120");
}

}  // namespace device_select_test
