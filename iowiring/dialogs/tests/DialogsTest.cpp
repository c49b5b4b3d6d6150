// The wiring window's dialogs offscreen, driven by keys and mouse: the
// Device Selection dialog in both modes, the I/O Filter dialog and the I/O
// Parameters dialog, each with accepted and refused input.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "iowiring/Hux_Strings.h"
#include "iowiring/dialogs/Hux_CChannelsMap.h"
#include "iowiring/dialogs/Hux_CDeviceSelect.h"
#include "iowiring/dialogs/Hux_CIOFilterDialog.h"
#include "iowiring/dialogs/Hux_CIOParameters.h"
#include "iowiring/dialogs/Hux_CResourceOpenDlg.h"
#include "iowiring/dialogs/Hux_CSpin.h"
#include "iowiring/dialogs/Hux_DialogStrings.h"
#include "iowiring/tests/HuxFixture.h"
#include "platform/Quillist/CListCtrlEx.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"

namespace dialogs_test {

using Texts = std::vector<std::string>;

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "hux-dialog-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

class DialogsTest : public hux_test::WiringTest {
protected:
    void SetUp() override {
        hux_test::WiringTest::SetUp();
        EnsureApplication();
    }

    Texts Messages() {
        Texts texts;
        for (const auto& entry : install_.Messages().Entries()) texts.push_back(entry.text);
        install_.Messages().Clear();
        return texts;
    }

    static void Show(QDialog& dialog) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // Replaces the text of an edit as a user does: click, select all, type.
    static void Type(QLineEdit* edit, const std::string& text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromStdString(text));
    }

    static void Screenshot(QWidget& window, const std::string& name) {
        const auto folder = std::filesystem::path(HUX_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        window.grab().save(QString::fromStdString((folder / name).string()));
    }

    // The catalogue position and list label of the device named `name`.
    static int Device(Hux_CDbiDevices& model, const std::string& name) {
        for (size_t i = 0; i < model.Catalogue.size(); ++i)
            if (model.Catalogue[i]->Name == name) return static_cast<int>(i);
        ADD_FAILURE() << "no device " << name;
        return -1;
    }
    static void Choose(Hux_CDeviceSelect& dialog, const std::string& label) {
        const int row = dialog.DeviceList()->findText(QString::fromStdString(label));
        ASSERT_GE(row, 0) << label;
        dialog.DeviceList()->setCurrentIndex(row);
    }

    // An add-mode dialog on the model, with settings files of the test.
    std::unique_ptr<Hux_CDeviceSelect> AddDialog(Hux_CDbiDevices& model) {
        auto dialog = std::make_unique<Hux_CDeviceSelect>();
        dialog->Model = &model;
        dialog->AddMode = 1;
        dialog->InitFile = env_.Path("wb.ini");
        dialog->ProfileFile = env_.Path("profile.ini");
        return dialog;
    }
};

// --- Device Selection ---------------------------------------------------------

TEST_F(DialogsTest, AddDeviceOkAcceptsAFreeIndexAndACountInRangeAndRefusesTheRest) {
    Hux_CDbiDevices& model = Open();
    const int di8 = Device(model, "DI8");
    const std::string di8Label = "pkg: drv: DI8(* eight inputs*) ";
    const std::string range = "Number of channels is out of range.\nMin value is 1. Max value is 8";
    struct Case {
        const char* name;
        bool select;
        const char* index;
        const char* channels;
        Texts messages;  // none: accepted
    };
    const Case cases[] = {
        {"free index, count in range", true, "5", "4", {}},
        {"highest count", true, "65535", "8", {}},
        {"index in use", true, "3", "4", {HUX_STR_INDEX_USED}},
        {"index in use and count too high", true, "3", "9", {HUX_STR_INDEX_USED, range}},
        {"count too low", true, "5", "0", {range}},
        {"index out of range", true, "70000", "4",
         {"The device index (70000) is out of range \nPlease choose index between [0..65535]\nNo device is selected!"}},
        {"nothing selected", false, "5", "4", {HUX_STR_NO_DEVICE_SELECTED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = AddDialog(model);
        Show(*dialog);
        if (c.select) Choose(*dialog, di8Label);
        Type(dialog->IndexEdit(), c.index);
        Type(dialog->ChannelEdit(), c.channels);
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        EXPECT_EQ(Messages(), c.messages);
        const bool accepted = c.messages.empty();
        EXPECT_EQ(dialog->result() == QDialog::Accepted, accepted);
        EXPECT_EQ(dialog->isVisible(), !accepted);
        if (accepted) {
            EXPECT_EQ(dialog->SelectedDevice, di8);
            EXPECT_EQ(dialog->DeviceIndex, std::stoi(c.index));
            EXPECT_EQ(dialog->NbChannels, std::stoi(c.channels));
        } else {
            EXPECT_EQ(dialog->SelectedDevice, -1);
        }
        if (std::string(c.name) == "index in use and count too high") Screenshot(*dialog, "hux-device-select.png");
    }
}

TEST_F(DialogsTest, ReturnWalksFromTheIndexToTheCountToOkBeforeAccepting) {
    Hux_CDbiDevices& model = Open();
    auto dialog = AddDialog(model);
    Show(*dialog);
    Choose(*dialog, "pkg: drv: DI8(* eight inputs*) ");
    Type(dialog->IndexEdit(), "6");
    QTest::keyClick(dialog->IndexEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->focusWidget(), dialog->ChannelEdit());
    QTest::keyClick(dialog->ChannelEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->focusWidget(), dialog->OkButton());
    QTest::keyClick(dialog->OkButton(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->DeviceIndex, 6);
    EXPECT_EQ(dialog->NbChannels, 8);  // a new device gets its most channels
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DialogsTest, SelectingADeviceSetsTheCountFieldAndTheDescription) {
    Hux_CDbiDevices& model = Open();
    model.Catalogue[static_cast<size_t>(Device(model, "DI8"))]->Comment = "first line\r\nsecond line";
    auto dialog = AddDialog(model);
    Show(*dialog);

    Choose(*dialog, "pkg: drv: DI8(* eight inputs*) ");
    EXPECT_EQ(dialog->ChannelEdit()->text(), "8");
    EXPECT_FALSE(dialog->ChannelEdit()->isReadOnly());
    ASSERT_EQ(dialog->DescriptionList()->count(), 2);
    EXPECT_EQ(dialog->DescriptionList()->item(0)->text(), "first line");
    EXPECT_EQ(dialog->DescriptionList()->item(1)->text(), "second line");
    // The count spin stays within 1..8.
    QTest::keyClick(dialog->ChannelEdit(), Qt::Key_Up);
    EXPECT_EQ(dialog->ChannelEdit()->text(), "8");
    QTest::keyClick(dialog->ChannelEdit(), Qt::Key_Down);
    EXPECT_EQ(dialog->ChannelEdit()->text(), "7");

    // BI2 has 2 channels at least and at most: the count is fixed.
    Choose(*dialog, "pkg: drv: BI2(* two bytes*) ");
    EXPECT_TRUE(dialog->ChannelEdit()->isReadOnly());
    EXPECT_EQ(dialog->ChannelEdit()->text(), "2");

    // The complex BOARD with ComplexOption 1: its first part's count, fixed.
    Choose(*dialog, "pkg: drv: BOARD(* board*) ");
    EXPECT_TRUE(dialog->ChannelEdit()->isReadOnly());
    EXPECT_EQ(dialog->ChannelEdit()->text(), "4");
}

TEST_F(DialogsTest, TheIndexSpinStopsAt1000WhileTypedIndexesGoTo65535) {
    Hux_CDbiDevices& model = Open();
    auto dialog = AddDialog(model);
    Show(*dialog);
    Type(dialog->IndexEdit(), "999");
    QTest::keyClick(dialog->IndexEdit(), Qt::Key_Up);
    EXPECT_EQ(dialog->IndexEdit()->text(), "1000");
    QTest::keyClick(dialog->IndexEdit(), Qt::Key_Up);
    EXPECT_EQ(dialog->IndexEdit()->text(), "1000");
    Type(dialog->IndexEdit(), "0");
    QTest::keyClick(dialog->IndexEdit(), Qt::Key_Down);
    EXPECT_EQ(dialog->IndexEdit()->text(), "0");
}

TEST_F(DialogsTest, EveryDeviceHiddenLeavesTheListEmptyAndOkSaysSo) {
    Hux_CDbiDevices& model = Open();
    for (auto& device : model.Catalogue) device->IsHidden = 1;
    auto dialog = AddDialog(model);
    Show(*dialog);
    EXPECT_EQ(dialog->DeviceList()->count(), 0);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_EQ(Messages(), Texts{HUX_STR_NO_DEVICE_SELECTED});
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(DialogsTest, EditModeChangesOnlyTheCountWithinTheInstancesRange) {
    Hux_CDbiDevices& model = Open();
    Hux_CDeviceInstance* di8 = model.FindInstWithIndex(3);
    ASSERT_NE(di8, nullptr);
    struct Case {
        const char* channels;
        Texts messages;
    };
    const Case cases[] = {
        {"5", {}},
        {"9", {"Number of channels is out of range.\nMin value is 1. Max value is 8"}},
        {"0", {"Number of channels is out of range.\nMin value is 1. Max value is 8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        Hux_CDeviceSelect dialog;
        dialog.Model = &model;
        dialog.EditMode = 1;
        dialog.EditedInstance = di8;
        dialog.NbChannels = di8->NbOfChannels;
        dialog.InitFile = env_.Path("wb.ini");
        Show(dialog);
        EXPECT_EQ(dialog.DeviceList()->currentText().toStdString(), di8->DisplayLabel);
        EXPECT_EQ(dialog.IndexEdit()->text(), "3");
        EXPECT_TRUE(dialog.IndexEdit()->isReadOnly());
        EXPECT_EQ(dialog.ChannelEdit()->text(), "8");
        Type(dialog.ChannelEdit(), c.channels);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.messages.empty());
        if (c.messages.empty()) {
            EXPECT_EQ(dialog.NbChannels, 5);
        }
        EXPECT_EQ(di8->NbOfChannels, 8);  // the dialog never changes the instance
    }
}

TEST_F(DialogsTest, TheListWidthIncreaseWidensTheDialogAndIsWrittenBack) {
    Hux_CDbiDevices& model = Open();
    int templateWidth = 0;
    {
        auto dialog = AddDialog(model);
        Show(*dialog);
        templateWidth = dialog->width();
    }
    EXPECT_EQ(plat::profile::GetString(env_.Path("profile.ini"), "IOWiringWindow", "DeviceListWidthIncr"), "0");

    plat::profile::WriteString(env_.Path("wb.ini"), "IOWiringWindow", "DeviceListWidthIncr", "40");
    {
        auto dialog = AddDialog(model);
        Show(*dialog);
        EXPECT_EQ(dialog->width(), templateWidth + 40);
    }
    EXPECT_EQ(plat::profile::GetString(env_.Path("profile.ini"), "IOWiringWindow", "DeviceListWidthIncr"), "40");
}

TEST_F(DialogsTest, DeleteDeviceAsksYesOrNo) {
    for (const auto& [button, result] : {std::pair{"Yes", QDialog::Accepted}, std::pair{"No", QDialog::Rejected}}) {
        Hux_CDeleteDevice dialog;
        Show(dialog);
        QPushButton* chosen = nullptr;
        for (auto* candidate : dialog.findChildren<QPushButton*>())
            if (candidate->text() == button) chosen = candidate;
        ASSERT_NE(chosen, nullptr) << button;
        EXPECT_EQ(dialog.windowTitle(), "Delete device");
        QTest::mouseClick(chosen, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), result);
    }
}

// --- I/O Filter -------------------------------------------------------------------

TEST_F(DialogsTest, FilterOkReadsValidTextsAndRefusesBadOnesAndAZeroDenominator) {
    Hux_CDbiDevices& model = Open();
    struct Case {
        const char* name;
        int32_t type;  // the channel's type reference: 4 REAL, 7 INT
        const char* gain;
        const char* denominator;
        const char* offset;
        Texts messages;  // none: accepted
    };
    const Case cases[] = {
        {"real values", 4, "3", "2.5", "-1.5", {}},
        {"real zero denominator", 4, "3", "0", "1", {HUX_STR_GAIN_NOT_CORRECT}},
        {"real zero denominator with a point", 4, "3", "0.0", "1", {HUX_STR_GAIN_NOT_CORRECT}},
        {"integer values", 7, "2", "3", "-4", {}},
        {"integer zero denominator", 7, "2", "0", "1", {HUX_STR_GAIN_NOT_CORRECT}},
        {"bad gain", 7, "x", "3", "1", {HUX_STR_GAIN_NOT_CORRECT}},
        {"offset beyond INT", 7, "2", "3", "40000", {HUX_STR_OFFSET_NOT_CORRECT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hux_CChannel channel;
        channel.RefDefType = c.type;
        channel.RefDirection = HUX_DIRECTION_INPUT;
        Hux_CIOFilterDialog dialog(model, channel);
        Show(dialog);
        Type(dialog.GainEdit(), c.gain);
        Type(dialog.DenominatorEdit(), c.denominator);
        Type(dialog.OffsetEdit(), c.offset);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_EQ(Messages(), c.messages);
        const bool accepted = c.messages.empty();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, accepted);
        EXPECT_EQ(dialog.isVisible(), !accepted);
        if (std::string(c.name) == "real zero denominator") Screenshot(dialog, "hux-io-filter.png");
        if (!accepted) continue;
        EXPECT_EQ(dialog.Changed, 1);
        EXPECT_EQ(dialog.ConversionChanged, 0);
        if (c.type == 4) {
            EXPECT_EQ(dialog.Values.Gainaf, 3.0f);
            EXPECT_EQ(dialog.Values.Gainbf, 2.5f);
            EXPECT_EQ(dialog.Values.Offsetf, -1.5f);
        } else {
            EXPECT_EQ(dialog.Values.Gaina, 2);
            EXPECT_EQ(dialog.Values.Gainb, 3);
            EXPECT_EQ(dialog.Values.Offset, -4);
        }
    }
}

TEST_F(DialogsTest, FilterShowsTheChannelsValuesAndOkWithoutChangeChangesNothing) {
    Hux_CDbiDevices& model = Open();
    Hux_CChannel real;
    real.RefDefType = 4;
    real.Gainaf = 2.5f;
    real.Gainbf = 1.0f;
    real.Offsetf = 0.0f;
    Hux_CIOFilterDialog dialog(model, real);
    Show(dialog);
    EXPECT_EQ(dialog.GainEdit()->text(), "2.500000");
    EXPECT_EQ(dialog.DenominatorEdit()->text(), "1.000000");
    EXPECT_EQ(dialog.OffsetEdit()->text(), "0.000000");
    EXPECT_EQ(dialog.ConversionList()->currentText(), "None");
    EXPECT_FALSE(dialog.HelpButton()->isEnabled());
    // The denominator spin never goes below 1; the gain spin steps by one.
    QTest::keyClick(dialog.DenominatorEdit(), Qt::Key_Down);
    EXPECT_EQ(dialog.DenominatorEdit()->text(), "1.000000");
    QTest::keyClick(dialog.GainEdit(), Qt::Key_Up);
    EXPECT_EQ(dialog.GainEdit()->text(), "3.000000");
    QTest::keyClick(dialog.GainEdit(), Qt::Key_Down);
    EXPECT_EQ(dialog.GainEdit()->text(), "2.000000");
    Type(dialog.GainEdit(), "2.5");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Changed, 0);
    EXPECT_EQ(dialog.ConversionChanged, 0);
}

TEST_F(DialogsTest, FilterOfABoolStringOrStructureChannelHasNoValuesToCheck) {
    Hux_CDbiDevices& model = Open();
    struct Case {
        const char* name;
        int32_t type;
        int32_t structure;
    };
    for (const Case& c : {Case{"BOOL", 1, 0}, Case{"STRING", 6, 0}, Case{"structure", 3, 1}}) {
        SCOPED_TRACE(c.name);
        Hux_CChannel channel;
        channel.RefDefType = c.type;
        channel.IsStructure = c.structure;
        Hux_CIOFilterDialog dialog(model, channel);
        Show(dialog);
        for (QLineEdit* edit : {dialog.GainEdit(), dialog.DenominatorEdit(), dialog.OffsetEdit()}) {
            EXPECT_TRUE(edit->isReadOnly());
            EXPECT_TRUE(edit->text().isEmpty());
        }
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Changed, 0);
    }
}

TEST_F(DialogsTest, FilterConversionChoiceSetsBothFlags) {
    Hux_CDbiDevices& model = Open();
    // Conversions of INT inputs on the resource's target: SCALE and CLIP.
    Sql("INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [Comment]) VALUES "
        "(950, 'SCALE', 0, 4, 'scales'), (951, 'CLIP', 0, 4, '')");
    Sql("INSERT INTO [Functions] ([RefPOUs], [RefDefType], [Help], [ConvDirection]) VALUES "
        "(950, 7, 'scale.htm', 1), (951, 7, 'clip.htm', 3)");
    Sql("INSERT INTO [TargetPOUList] ([RefTarget], [RefPOU]) VALUES (" + std::to_string(model.GetRefTarget()) +
        ", 950), (" + std::to_string(model.GetRefTarget()) + ", 951)");
    Hux_CChannel channel;
    channel.RefDefType = 7;
    channel.RefDirection = HUX_DIRECTION_INPUT;
    channel.RefConvFunction = 950;
    {
        Hux_CIOFilterDialog dialog(model, channel);
        Show(dialog);
        // Sorted by name: None, CLIP, SCALE.
        ASSERT_EQ(dialog.ConversionList()->count(), 3);
        EXPECT_EQ(dialog.ConversionList()->currentText(), "SCALE");
        EXPECT_TRUE(dialog.HelpButton()->isEnabled());
        dialog.ConversionList()->setFocus();
        QTest::keyClick(dialog.ConversionList(), Qt::Key_Home);
        EXPECT_EQ(dialog.ConversionList()->currentText(), "None");
        EXPECT_FALSE(dialog.HelpButton()->isEnabled());
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Changed, 1);
        EXPECT_EQ(dialog.ConversionChanged, 1);
        EXPECT_EQ(dialog.RefConversion, 0);
    }
    {
        Hux_CIOFilterDialog dialog(model, channel);
        Show(dialog);
        dialog.ConversionList()->setFocus();
        QTest::keyClick(dialog.ConversionList(), Qt::Key_Up);
        EXPECT_EQ(dialog.ConversionList()->currentText(), "CLIP");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.ConversionChanged, 1);
        EXPECT_EQ(dialog.RefConversion, 951);
        EXPECT_EQ(dialog.ConversionName, "CLIP");
    }
}

// --- Channels map ------------------------------------------------------------------

class ChannelsMapTest : public DialogsTest {
protected:
    // Four channels at %IX3.0 .. %IX3.3 (or %QX), mapped one to one.
    void MakeChannels(const char* letter) {
        for (int32_t i = 0; i < 4; ++i) {
            auto channel = std::make_unique<Hux_CChannel>();
            channel->Address = std::string("%") + letter + "X3." + std::to_string(i);
            channel->PhysicalOrder = i;
            owned_.push_back(std::move(channel));
            channels_.push_back(owned_.back().get());
        }
    }
    std::unique_ptr<Hux_CChannelsMap> Dialog(int32_t direction, int32_t debug = 0, int32_t readOnly = 0) {
        MakeChannels(direction == HUX_DIRECTION_INPUT ? "I" : "Q");
        auto dialog = std::make_unique<Hux_CChannelsMap>(channels_, "3: DI8", direction, debug, readOnly);
        Show(*dialog);
        return dialog;
    }
    // Picks a physical channel for a row in its in-place list: F2, Home and
    // Down keys, Return.
    static void Map(Hux_CChannelsMap& dialog, int row, int physical) {
        CListCtrlEx* list = dialog.List();
        CRowObj* item = list->GetTopRows()[static_cast<size_t>(row)];
        list->setFocus();
        list->setCurrentIndex(list->IndexOf(item, 1));
        QTest::keyClick(list, Qt::Key_F2);
        auto* box = qobject_cast<QComboBox*>(dialog.focusWidget());
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < physical; ++i) QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Return);
        const std::string expected = "CH " + std::to_string(physical);
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->GetCellText(item, 1) == expected; }));
    }
    Texts Physical(Hux_CChannelsMap& dialog) {
        Texts cells;
        for (CRowObj* row : dialog.List()->GetTopRows()) cells.push_back(dialog.List()->GetCellText(row, 1));
        return cells;
    }
    std::vector<int32_t> Orders() const {
        std::vector<int32_t> orders;
        for (const Hux_CChannel* channel : channels_) orders.push_back(channel->PhysicalOrder);
        return orders;
    }
    std::vector<std::unique_ptr<Hux_CChannel>> owned_;
    std::vector<Hux_CChannel*> channels_;
};

TEST_F(ChannelsMapTest, RowsShowLogicalAndPhysicalChannels) {
    auto dialog = Dialog(HUX_DIRECTION_INPUT);
    EXPECT_EQ(dialog->Caption()->text(), "Map channels of 3: DI8");
    EXPECT_EQ(dialog->List()->GetCellText(dialog->List()->GetTopRows()[2], 0), "%IX3.2");
    EXPECT_EQ(Physical(*dialog), (Texts{"CH 0", "CH 1", "CH 2", "CH 3"}));
    EXPECT_EQ(Hux_CChannelsMap::PhysicalNumber("CH 12"), 12);
}

TEST_F(ChannelsMapTest, TwoInputsOnOnePhysicalChannelAreAcceptedWhenTheUserSaves) {
    auto dialog = Dialog(HUX_DIRECTION_INPUT);
    Map(*dialog, 1, 0);
    install_.Messages().ScriptAnswers({plat::usermsg::IDYES});
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_EQ(Messages(), Texts{HUX_STR_MAP_SAVE_QUESTION});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Changed, 1);
    EXPECT_EQ(Orders(), (std::vector<int32_t>{0, 0, 2, 3}));
}

TEST_F(ChannelsMapTest, TwoOutputsOnOnePhysicalChannelAreRefused) {
    auto dialog = Dialog(HUX_DIRECTION_OUTPUT);
    Map(*dialog, 2, 0);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_EQ(Messages(), Texts{HUX_STR_ONE_OUTPUT_PER_OUTPUT});
    EXPECT_TRUE(dialog->isVisible());
    // The second use of CH 0 is selected.
    CListCtrlEx* list = dialog->List();
    const QModelIndex repeated = list->IndexOf(list->GetTopRows()[2], 1);
    EXPECT_EQ(list->currentIndex(), repeated);
    EXPECT_EQ(list->selectionModel()->selectedIndexes(), QModelIndexList{repeated});
    Screenshot(*dialog, "hux-channels-map.png");
    EXPECT_EQ(Orders(), (std::vector<int32_t>{0, 1, 2, 3}));

    // Swapping two outputs is a change.
    Map(*dialog, 0, 2);
    install_.Messages().ScriptAnswers({plat::usermsg::IDYES});
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_EQ(Messages(), Texts{HUX_STR_MAP_SAVE_QUESTION});
    EXPECT_EQ(dialog->Changed, 1);
    EXPECT_EQ(Orders(), (std::vector<int32_t>{2, 1, 0, 3}));
}

TEST_F(ChannelsMapTest, ResetMapsEachRowToItsOwnNumber) {
    MakeChannels("I");
    for (size_t i = 0; i < 4; ++i) channels_[i]->PhysicalOrder = static_cast<int32_t>(3 - i);
    Hux_CChannelsMap dialog(channels_, "", HUX_DIRECTION_INPUT, 0, 0);
    Show(dialog);
    EXPECT_EQ(dialog.Caption()->text(), "Map channels of ");
    EXPECT_EQ(Physical(dialog), (Texts{"CH 3", "CH 2", "CH 1", "CH 0"}));
    QTest::mouseClick(dialog.ResetButton(), Qt::LeftButton);
    EXPECT_EQ(Physical(dialog), (Texts{"CH 0", "CH 1", "CH 2", "CH 3"}));
}

TEST_F(ChannelsMapTest, TheSaveQuestionDecidesWhetherTheMappingIsTaken) {
    struct Case {
        int answer;
        bool closed;
        int32_t changed;
        std::vector<int32_t> orders;
    };
    const Case cases[] = {
        {plat::usermsg::IDNO, true, 0, {0, 1, 2, 3}},
        {plat::usermsg::IDCANCEL, false, 1, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        owned_.clear();
        channels_.clear();
        auto dialog = Dialog(HUX_DIRECTION_INPUT);
        Map(*dialog, 3, 1);
        install_.Messages().ScriptAnswers({c.answer});
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        EXPECT_EQ(Messages(), Texts{HUX_STR_MAP_SAVE_QUESTION});
        EXPECT_EQ(dialog->isVisible(), !c.closed);
        EXPECT_EQ(dialog->Changed, c.changed);
        EXPECT_EQ(Orders(), c.orders);
    }
}

TEST_F(ChannelsMapTest, InDebugModeOrReadOnlyOkNeverAsksNorChanges) {
    for (const auto& [debug, readOnly] : {std::pair{1, 0}, std::pair{0, 1}}) {
        SCOPED_TRACE(debug);
        owned_.clear();
        channels_.clear();
        MakeChannels("I");
        channels_[1]->PhysicalOrder = 0;
        Hux_CChannelsMap dialog(channels_, "", HUX_DIRECTION_OUTPUT, debug, readOnly);
        Show(dialog);
        EXPECT_EQ(dialog.ResetButton()->isEnabled(), !readOnly);
        // Reset (when enabled) changes the rows, yet OK takes nothing.
        QTest::mouseClick(dialog.ResetButton(), Qt::LeftButton);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Changed, 0);
        EXPECT_EQ(Orders(), (std::vector<int32_t>{0, 0, 2, 3}));
    }
}

// --- Open resource -------------------------------------------------------------------

TEST_F(DialogsTest, OpenNeedsAResourceAndKeepsTheLastOneChosen) {
    Hux_CDbiDevices& model = Open();
    // A second configuration with two resources, one locked by another user.
    Sql("INSERT INTO [Configurations] ([RefConfiguration], [RefProject], [Name]) "
        "SELECT 20, [RefProject], 'Config2' FROM [Configurations] WHERE [Name] = 'Config1'");
    Sql("INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [UserName]) VALUES "
        "(21, 20, 'Lines', ''), (22, 20, 'Press', 'other.user'), (23, 20, 'Ovens', '')");
    Hux_CResourceOpenDlg dialog(model, "P1");
    Show(dialog);
    QTreeWidget* tree = dialog.Configurations();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->text(0), "P1");
    EXPECT_EQ(root->child(0)->text(0), "Config1");
    EXPECT_EQ(root->child(1)->text(0), "Config2");
    auto click = [&](QTreeWidgetItem* item) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    };
    auto resources = [&] {
        Texts names;
        for (int row = 0; row < dialog.Resources()->count(); ++row)
            names.push_back(dialog.Resources()->item(row)->text().toStdString());
        return names;
    };

    // Nothing chosen: Open stays.
    click(root->child(1));
    EXPECT_EQ(resources(), (Texts{"Lines", "Ovens"}));
    QTest::mouseClick(dialog.OpenButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());

    QListWidget* list = dialog.Resources();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(dialog.Resource, "Ovens");
    // Another configuration keeps the resource chosen until one of its own is.
    click(root->child(0));
    EXPECT_EQ(resources(), (Texts{"Resource1"}));
    EXPECT_EQ(dialog.Configuration, "Config1");
    EXPECT_EQ(dialog.Resource, "Ovens");
    QTest::mouseClick(dialog.OpenButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // The root changes nothing.
    click(root);
    EXPECT_EQ(dialog.Configuration, "Config1");
    EXPECT_EQ(resources(), (Texts{"Resource1"}));

    const QPoint first = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Configuration, "Config1");
    EXPECT_EQ(dialog.Resource, "Resource1");
}

// --- I/O Parameters -----------------------------------------------------------------

class ParametersTest : public DialogsTest {
protected:
    // A device with a WORD, a STRING and a locked LONG parameter.
    void SetUp() override {
        DialogsTest::SetUp();
        instance_.Name = "DI8";
        Add("Filter", 1, 1, "10", "10", "filter time");
        Add("Label", 7, 1, "abc", "lbl", "");
        Add("Fixed", 3, 3, "bad", "1", "");
    }
    void Add(const char* name, int32_t format, int32_t access, const char* value, const char* def,
             const char* comment) {
        auto parameter = std::make_unique<Hux_COemParameterValue>();
        parameter->Name = name;
        parameter->RefFormat = format;
        parameter->RefAccess = access;
        parameter->Value = value;
        parameter->Default = def;
        parameter->SingleTextLine = comment;
        instance_.OemValues.push_back(std::move(parameter));
    }
    Texts Values() const {
        Texts values;
        for (const auto& value : instance_.OemValues) values.push_back(value->Value);
        return values;
    }
    // Edits a row's value in place: double click, type, Return.
    static void Edit(Hux_CIOParameters& dialog, int row, const std::string& text) {
        QTreeWidget* list = dialog.List();
        QTreeWidgetItem* item = list->topLevelItem(row);
        const QRect cell = list->visualItemRect(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QWidget* editor = dialog.focusWidget();
        ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromStdString(text));
        QTest::keyClick(editor, Qt::Key_Return);
        // The item view commits and closes its editor on a queued call.
        EXPECT_TRUE(QTest::qWaitFor([&] { return item->text(Hux_CIOParameters::COL_VALUE).toStdString() == text; }));
    }
    Hux_CDeviceInstance instance_;
};

TEST_F(ParametersTest, RowsShowNameValueCommentAndFormat) {
    Hux_CIOParameters dialog(instance_, project_);
    Show(dialog);
    EXPECT_EQ(dialog.windowTitle(), "I/O Parameters - DI8");
    QTreeWidget* list = dialog.List();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    Texts rows;
    for (int row = 0; row < 3; ++row) {
        std::string line;
        for (int column = 0; column < 4; ++column) line += list->topLevelItem(row)->text(column).toStdString() + "|";
        rows.push_back(line);
    }
    EXPECT_EQ(rows, (Texts{"Filter|10|filter time|WORD|", "Label|abc||STRING|", "Fixed|bad||LONG|"}));
    EXPECT_EQ(Hux_CIOParameters::FormatText(2), "WORD (HEXA)");
    EXPECT_EQ(Hux_CIOParameters::FormatText(8), "FLOAT");
    EXPECT_EQ(Hux_CIOParameters::FormatText(9), "");
}

TEST_F(ParametersTest, OkStoresRowsUntilTheFirstRefusedOne) {
    struct Case {
        const char* name;
        const char* filter;
        const char* label;
        Texts messages;
        Texts stored;  // the values after OK
    };
    const Case cases[] = {
        {"valid", "20", "fifteen_chars_1", {}, {"20", "fifteen_chars_1", "bad"}},
        {"sixteen characters", "20", "sixteen_chars_12",
         {std::string(HUX_STR_STRING_TOO_LONG) + ": Label"}, {"20", "abc", "bad"}},
        {"not a word", "x1", "ok", {std::string(HUX_STR_FORMAT_NOT_VALID) + ": Filter"}, {"10", "abc", "bad"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        instance_.OemValues[0]->Value = "10";
        instance_.OemValues[1]->Value = "abc";
        Hux_CIOParameters dialog(instance_, project_);
        Show(dialog);
        Edit(dialog, 0, c.filter);
        Edit(dialog, 1, c.label);
        EXPECT_EQ(dialog.List()->topLevelItem(1)->text(Hux_CIOParameters::COL_VALUE).toStdString(), c.label);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.messages.empty());
        EXPECT_EQ(Values(), c.stored);
        if (std::string(c.name) == "sixteen characters") Screenshot(dialog, "hux-io-parameters.png");
    }
}

TEST_F(ParametersTest, ALockedRowIsNeverEditedResetOrChecked) {
    Hux_CIOParameters dialog(instance_, project_);
    Show(dialog);
    QTreeWidget* list = dialog.List();
    QTreeWidgetItem* fixed = list->topLevelItem(2);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(fixed).center());
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.focusWidget()), nullptr);
    QTest::mouseClick(dialog.DefaultButton(), Qt::LeftButton);
    EXPECT_EQ(fixed->text(Hux_CIOParameters::COL_VALUE), "bad");

    // Default on another row puts its default value.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
    QTest::mouseClick(dialog.DefaultButton(), Qt::LeftButton);
    EXPECT_EQ(list->topLevelItem(1)->text(Hux_CIOParameters::COL_VALUE), "lbl");

    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Values(), (Texts{"10", "lbl", "bad"}));
}

TEST_F(ParametersTest, DefaultWithoutASelectedRowDoesNothing) {
    Hux_CIOParameters dialog(instance_, project_);
    Show(dialog);
    QTest::mouseClick(dialog.DefaultButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.List()->topLevelItem(0)->text(Hux_CIOParameters::COL_VALUE), "10");
    EXPECT_EQ(dialog.List()->topLevelItem(1)->text(Hux_CIOParameters::COL_VALUE), "abc");
}

TEST_F(ParametersTest, PositionSizeAndColumnsAreKeptInTheProjectsSettings) {
    const std::string file = project_ + "/Hux.ini";
    const char* keys[] = {"DlgPosx",      "DlgPosy",       "DlgWidth",        "DlgHeight",
                          "ColNameWidth", "ColValueWidth", "ColCommentWidth", "ColFormatWidth"};
    {
        Hux_CIOParameters dialog(instance_, project_);
        Show(dialog);
        // Four equal columns on a first opening.
        const int width = dialog.List()->columnWidth(0);
        for (int column = 1; column < 4; ++column) EXPECT_EQ(dialog.List()->columnWidth(column), width);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    }
    for (const char* key : keys) EXPECT_TRUE(plat::profile::Find(file, "DevParamDlg", key).has_value()) << key;

    // Values below their lower bounds are raised.
    for (const auto& [key, value] : {std::pair{"DlgPosx", "10"}, std::pair{"DlgPosy", "20"},
                                     std::pair{"DlgWidth", "300"}, std::pair{"DlgHeight", "500"},
                                     std::pair{"ColNameWidth", "5"}, std::pair{"ColValueWidth", "90"}})
        plat::profile::WriteString(file, "DevParamDlg", key, value);
    Hux_CIOParameters dialog(instance_, project_);
    EXPECT_EQ(dialog.width(), 440);
    EXPECT_EQ(dialog.height(), 500);
    EXPECT_EQ(dialog.List()->columnWidth(0), 15);
    EXPECT_EQ(dialog.List()->columnWidth(1), 90);
}

}  // namespace dialogs_test
