// The wiring window's dialogs offscreen, driven by keys and mouse: the
// Channels map, Open and I/O Parameters dialogs, each with accepted and
// refused input.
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

#include "iowiring/dialogs/Hux_CChannelsMap.h"
#include "iowiring/dialogs/Hux_CIOParameters.h"
#include "iowiring/dialogs/Hux_CResourceOpenDlg.h"
#include "iowiring/dialogs/Hux_DialogStrings.h"
#include "iowiring/tests/HuxFixture.h"
#include "platform/Quillist/CListCtrlEx.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"

namespace dialogs_test {

using Texts = std::vector<std::string>;

// QApplication keeps references to argc and argv, so both are static. One instance serves all
// tests of the process and is never deleted, since Qt allows only one at a time.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "hux-dialog-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

class DialogsTest : public hux_test::WiringTest {
protected:
    // No widget may be built before the application object exists, so it is made here, ahead of
    // each test body.
    void SetUp() override {
        hux_test::WiringTest::SetUp();
        EnsureApplication();
    }

    // Reading also empties the log, so each call returns only the messages raised since the last
    // one, in their order.
    Texts Messages() {
        Texts texts;
        for (const auto& entry : install_.Messages().Entries()) texts.push_back(entry.text);
        install_.Messages().Clear();
        return texts;
    }

    // The dialog is shown without exec, so the test goes on running and can send events. Waiting
    // for exposure makes sure that the widgets have their final geometry before a click is aimed
    // at them. A failed assertion leaves only this helper, not the test that called it.
    static void Show(QDialog& dialog) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // The picture is for people to look at; no expectation depends on it. An existing folder is
    // accepted.
    static void Screenshot(QWidget& window, const std::string& name) {
        const auto folder = std::filesystem::path(HUX_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        window.grab().save(QString::fromStdString((folder / name).string()));
    }
};

// --- Channels map ------------------------------------------------------------------

class ChannelsMapTest : public DialogsTest {
protected:
    // Four channels at %IX3.0 .. %IX3.3 (or %QX), mapped one to one.
    void MakeChannels(const char* letter) {
        // Channels are appended, so a test that builds several sets must clear both vectors first.
        // owned_ keeps the objects alive while channels_ holds the plain pointers that the dialog
        // takes; these stay valid when owned_ grows, because only the unique_ptrs move.
        for (int32_t i = 0; i < 4; ++i) {
            auto channel = std::make_unique<Hux_CChannel>();
            channel->Address = std::string("%") + letter + "X3." + std::to_string(i);
            channel->PhysicalOrder = i;
            owned_.push_back(std::move(channel));
            channels_.push_back(owned_.back().get());
        }
    }
    // Makes a fresh set of channels as well as the dialog. A test that needs other starting orders
    // calls MakeChannels itself and sets them before it builds the dialog.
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
        // Column 1 holds the physical channel, column 0 the logical one.
        list->setCurrentIndex(list->IndexOf(item, 1));
        QTest::keyClick(list, Qt::Key_F2);
        // The in-place editor takes the focus when it opens, which is how it is found; no combo
        // box here means that F2 opened nothing.
        auto* box = qobject_cast<QComboBox*>(dialog.focusWidget());
        ASSERT_NE(box, nullptr);
        // Home goes to the first entry whatever was selected before, so the number of Down keys
        // equals the channel number: physical 2 takes two keys and ends on "CH 2".
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < physical; ++i) QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Return);
        const std::string expected = "CH " + std::to_string(physical);
        // The cell may take the new text only after the event loop has run, so this waits instead
        // of reading at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->GetCellText(item, 1) == expected; }));
    }
    // Physical reads what the list shows, Orders what the channel objects hold. Comparing the two
    // kinds tells a change on screen from one that OK has taken.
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
    // The number is read as a whole, with both digits, not just the last one.
    EXPECT_EQ(Hux_CChannelsMap::PhysicalNumber("CH 12"), 12);
}

// Inputs may share a physical channel: rows 0 and 1 both show CH 0, and only the save question
// stands between OK and the new mapping.
TEST_F(ChannelsMapTest, TwoInputsOnOnePhysicalChannelAreAcceptedWhenTheUserSaves) {
    auto dialog = Dialog(HUX_DIRECTION_INPUT);
    Map(*dialog, 1, 0);
    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    install_.Messages().ScriptAnswers({plat::usermsg::IDYES});
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_EQ(Messages(), Texts{HUX_STR_MAP_SAVE_QUESTION});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Changed, 1);
    // Only the second channel has moved, from 1 to 0.
    EXPECT_EQ(Orders(), (std::vector<int32_t>{0, 0, 2, 3}));
}

// For outputs a shared physical channel is refused before the save question comes up, so no answer
// is scripted for the first OK.
TEST_F(ChannelsMapTest, TwoOutputsOnOnePhysicalChannelAreRefused) {
    auto dialog = Dialog(HUX_DIRECTION_OUTPUT);
    Map(*dialog, 2, 0);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_EQ(Messages(), Texts{HUX_STR_ONE_OUTPUT_PER_OUTPUT});
    EXPECT_TRUE(dialog->isVisible());
    // The second use of CH 0 is selected.
    CListCtrlEx* list = dialog->List();
    // Rows 0 and 2 both show CH 0 now, and row 2 is the later of the two. The selection must be
    // that one cell and nothing else.
    const QModelIndex repeated = list->IndexOf(list->GetTopRows()[2], 1);
    EXPECT_EQ(list->currentIndex(), repeated);
    EXPECT_EQ(list->selectionModel()->selectedIndexes(), QModelIndexList{repeated});
    Screenshot(*dialog, "hux-channels-map.png");
    // The refused mapping is still on screen, but the channels keep their old orders.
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
    // The orders run backwards, 3 down to 0, so that Reset has something to change in every row.
    // They are set before the dialog is built.
    for (size_t i = 0; i < 4; ++i) channels_[i]->PhysicalOrder = static_cast<int32_t>(3 - i);
    Hux_CChannelsMap dialog(channels_, "", HUX_DIRECTION_INPUT, 0, 0);
    Show(dialog);
    // An empty module name leaves just the prefix with its trailing space.
    EXPECT_EQ(dialog.Caption()->text(), "Map channels of ");
    EXPECT_EQ(Physical(dialog), (Texts{"CH 3", "CH 2", "CH 1", "CH 0"}));
    QTest::mouseClick(dialog.ResetButton(), Qt::LeftButton);
    EXPECT_EQ(Physical(dialog), (Texts{"CH 0", "CH 1", "CH 2", "CH 3"}));
}

// No closes the dialog and drops the mapping; Cancel goes back to the open dialog. Neither writes
// an order. After Cancel, Changed is already 1, so it doesn't by itself mean that the channels
// were updated.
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
        // The dialog of the previous case is local to the loop body and already gone, so nothing
        // still points to the channels freed here.
        owned_.clear();
        channels_.clear();
        auto dialog = Dialog(HUX_DIRECTION_INPUT);
        // Rows 1 and 3 now share CH 1, which inputs are allowed to do, so the question is reached.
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
    // One flag at a time: the first round is debug mode, the second is read-only.
    for (const auto& [debug, readOnly] : {std::pair{1, 0}, std::pair{0, 1}}) {
        SCOPED_TRACE(debug);
        owned_.clear();
        channels_.clear();
        MakeChannels("I");
        // Two outputs on CH 0 would be refused on a normal OK. In the read-only round Reset is
        // disabled and the pair stays, so the absence of a message shows that the check is
        // skipped. In debug mode Reset changes the rows to 0, 1, 2, 3, and the stored 0, 0, 2, 3
        // must survive.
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
    // Press has a user name set, and the dialog's list is expected to leave it out: of the three
    // only Lines and Ovens appear.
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
    // Mouse events of an item view go to its viewport, and visualItemRect is in the viewport's
    // coordinates. The configurations have a place to click because the dialog expands the root.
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
    // The list is filled but no row is selected, so _OnOpen returns without accepting.
    QTest::mouseClick(dialog.OpenButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());

    QListWidget* list = dialog.Resources();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    // Resource follows the selected row at once, before Open is pressed.
    EXPECT_EQ(dialog.Resource, "Ovens");
    // Another configuration keeps the resource chosen until one of its own is.
    click(root->child(0));
    EXPECT_EQ(resources(), (Texts{"Resource1"}));
    EXPECT_EQ(dialog.Configuration, "Config1");
    // Ovens belongs to Config2, yet the name stays while the list shows Config1. Open must still
    // refuse, because it looks at the selected row and there is none.
    EXPECT_EQ(dialog.Resource, "Ovens");
    QTest::mouseClick(dialog.OpenButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // The root changes nothing.
    click(root);
    EXPECT_EQ(dialog.Configuration, "Config1");
    EXPECT_EQ(resources(), (Texts{"Resource1"}));

    const QPoint first = list->visualItemRect(list->item(0)).center();
    // The plain click selects the row; the double click then takes the same way as the Open
    // button.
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
        // The rows cover the three paths through OK: a format check, a length check and no check
        // at all. Access 1 is editable here and access 3 is locked.
        DialogsTest::SetUp();
        instance_.Name = "DI8";
        Add("Filter", 1, 1, "10", "10", "filter time");
        Add("Label", 7, 1, "abc", "lbl", "");
        // The locked LONG holds a word instead of a number, so a check that wrongly included this
        // row would show up as a message.
        Add("Fixed", 3, 3, "bad", "1", "");
    }
    // The order of the calls is the order of the rows, which the tests address by index.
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
    // Reads the instance, not the list, and so shows only what OK has stored.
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
        // The editor has the focus once it is open. For a row that can't be edited the assertion
        // below would end the helper here.
        QWidget* editor = dialog.focusWidget();
        ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
        // Select all first, so that typing replaces the old value instead of adding to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromStdString(text));
        QTest::keyClick(editor, Qt::Key_Return);
        // The item view commits and closes its editor on a queued call.
        EXPECT_TRUE(QTest::qWaitFor([&] { return item->text(Hux_CIOParameters::COL_VALUE).toStdString() == text; }));
    }
    // Each test gets its own fixture object and so starts with an empty instance. As a member it
    // outlives the dialogs, which only refer to it.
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
        // Every cell is followed by a bar, so an empty comment shows as two bars in a row, as in
        // "Label|abc||STRING|".
        for (int column = 0; column < 4; ++column) line += list->topLevelItem(row)->text(column).toStdString() + "|";
        rows.push_back(line);
    }
    EXPECT_EQ(rows, (Texts{"Filter|10|filter time|WORD|", "Label|abc||STRING|", "Fixed|bad||LONG|"}));
    EXPECT_EQ(Hux_CIOParameters::FormatText(2), "WORD (HEXA)");
    EXPECT_EQ(Hux_CIOParameters::FormatText(8), "FLOAT");
    // 8 is the last known code and 9 the first one past the end.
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
    // The labels sit on both sides of the limit, with 15 and 16 characters. In the second case
    // Filter is stored as 20 before Label is refused; in the third Filter itself is refused, so
    // the valid label "ok" below it is never reached.
    const Case cases[] = {
        {"valid", "20", "fifteen_chars_1", {}, {"20", "fifteen_chars_1", "bad"}},
        {"sixteen characters", "20", "sixteen_chars_12",
         {std::string(HUX_STR_STRING_TOO_LONG) + ": Label"}, {"20", "abc", "bad"}},
        {"not a word", "x1", "ok", {std::string(HUX_STR_FORMAT_NOT_VALID) + ": Filter"}, {"10", "abc", "bad"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one instance, and an earlier OK may have stored values in it, so both
        // editable rows are put back before the next dialog reads them.
        instance_.OemValues[0]->Value = "10";
        instance_.OemValues[1]->Value = "abc";
        Hux_CIOParameters dialog(instance_, project_);
        Show(dialog);
        Edit(dialog, 0, c.filter);
        Edit(dialog, 1, c.label);
        // Editing sets no limit: the list takes all 16 characters, and the length is tested only
        // on OK.
        EXPECT_EQ(dialog.List()->topLevelItem(1)->text(Hux_CIOParameters::COL_VALUE).toStdString(), c.label);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_EQ(Messages(), c.messages);
        // A refused OK leaves the result at its initial value, which isn't Accepted.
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
    // This also makes the locked row the current one, so Default below is stopped by the access
    // code and not by a missing selection.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(fixed).center());
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.focusWidget()), nullptr);
    QTest::mouseClick(dialog.DefaultButton(), Qt::LeftButton);
    EXPECT_EQ(fixed->text(Hux_CIOParameters::COL_VALUE), "bad");

    // Default on another row puts its default value.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
    QTest::mouseClick(dialog.DefaultButton(), Qt::LeftButton);
    EXPECT_EQ(list->topLevelItem(1)->text(Hux_CIOParameters::COL_VALUE), "lbl");

    // OK must pass over the locked "bad" without a message, and the default put into row 1 is
    // stored like a typed value.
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
    // This row would give a wrong Default away: "abc" would turn into "lbl". Row 0 has 10 both as
    // its value and as its default.
    EXPECT_EQ(dialog.List()->topLevelItem(1)->text(Hux_CIOParameters::COL_VALUE), "abc");
}

TEST_F(ParametersTest, PositionSizeAndColumnsAreKeptInTheProjectsSettings) {
    // This has to be the path that the dialog builds from its folder, as SettingsFile returns it.
    const std::string file = project_ + "/Hux.ini";
    const char* keys[] = {"DlgPosx",      "DlgPosy",       "DlgWidth",        "DlgHeight",
                          "ColNameWidth", "ColValueWidth", "ColCommentWidth", "ColFormatWidth"};
    {
        Hux_CIOParameters dialog(instance_, project_);
        Show(dialog);
        // Four equal columns on a first opening.
        const int width = dialog.List()->columnWidth(0);
        // With no stored position the dialog divides its 440 pixels by four, 110 for each column.
        for (int column = 1; column < 4; ++column) EXPECT_EQ(dialog.List()->columnWidth(column), width);
        // Closing with OK emits finished, which writes the settings; merely destroying the dialog
        // would not.
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    }
    for (const char* key : keys) EXPECT_TRUE(plat::profile::Find(file, "DevParamDlg", key).has_value()) << key;

    // Values below their lower bounds are raised.
    for (const auto& [key, value] : {std::pair{"DlgPosx", "10"}, std::pair{"DlgPosy", "20"},
                                     std::pair{"DlgWidth", "300"}, std::pair{"DlgHeight", "500"},
                                     std::pair{"ColNameWidth", "5"}, std::pair{"ColValueWidth", "90"}})
        plat::profile::WriteString(file, "DevParamDlg", key, value);
    // The constructor applies the settings, so the dialog needn't be shown. Both coordinates are
    // stored, otherwise the sizes would be ignored. The width of 300 is raised to 440 and the
    // column of 5 to 15, while 500 and 90 are above their bounds and stay.
    Hux_CIOParameters dialog(instance_, project_);
    EXPECT_EQ(dialog.width(), 440);
    EXPECT_EQ(dialog.height(), 500);
    EXPECT_EQ(dialog.List()->columnWidth(0), 15);
    EXPECT_EQ(dialog.List()->columnWidth(1), 90);
}

}  // namespace dialogs_test
