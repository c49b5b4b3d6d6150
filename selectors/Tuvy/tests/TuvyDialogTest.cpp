// The "Select Blocks" dialog driven offscreen with the keyboard and the
// mouse: typing a name, the Inputs field, new instances (and their refusal)
// and Cancel. A picture of the dialog is kept as artifacts/tuvy-select-blocks.png.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "platform/profile/Profile.h"
#include "platform/testsupport/TypeText.h"
#include "selectors/Tuvy/Tuvy_CBlockListCtrl.h"
#include "selectors/Tuvy/Tuvy_CDiaBlock.h"
#include "selectors/Tuvy/Tuvy_Help.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"
#include "selectors/testsupport/SelectorTestProject.h"

namespace tuvy_dialog_test {

using namespace seltest;

// Drives the block selection dialog, mostly with key and mouse events, and checks the result of
// Tuvy_ShowDialog, the block the selector then holds and the rows written to the project database.
// The dialog runs modally, so a test hands its steps to OnModal before calling Tuvy_ShowDialog,
// and those steps must end by confirming or leaving the dialog. A result of 1 stands for a
// confirmed choice and 2 for a cancelled one. Where OK opens a second dialog for the new instance,
// a nested OnModal answers it. The TuvyBlockList tests work on the list widget alone, without a
// project.
class TuvyDialogTest : public SelectorTest {
protected:
    // Reads column 0 of the first selected row; an empty string stands for no selection, so a
    // comparison fails without touching a missing item.
    static std::string SelectedName(Tuvy_CDiaBlock* d) {
        const auto items = d->BlockList()->selectedItems();
        return items.isEmpty() ? std::string() : items.front()->text(0).toStdString();
    }
    // With several rows of the same name the first match is clicked. A failed ASSERT leaves only
    // this helper, and the calling test runs on.
    static void ClickRow(Tuvy_CDiaBlock* d, const QString& name) {
        const auto found = d->BlockList()->findItems(name, Qt::MatchExactly, 0);
        ASSERT_FALSE(found.isEmpty());
        QTreeWidget* list = d->BlockList();
        // The row must be scrolled into view before it is measured: visualItemRect gives viewport
        // coordinates, and a click outside the visible part would miss the row.
        list->scrollToItem(found.front());
        const QRect rect = list->visualItemRect(found.front());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Clicks block `block` and types `instance` over the instance box's text.
    static void NameInstance(Tuvy_CDiaBlock* d, const QString& block, const char* instance) {
        ClickRow(d, block);
        // The old text, such as "None", is selected first so that the typed name replaces it
        // instead of being inserted into it.
        d->InstanceBox()->lineEdit()->selectAll();
        QTest::keyClicks(d->InstanceBox()->lineEdit(), instance);
    }
    // The argument is a table name with its condition, and the count comes back as text, so
    // callers compare it with "0" and not with a number.
    std::string Count(const std::string& where) { return Query("SELECT COUNT(*) FROM " + where); }
    // The program Main and the function block Motor, and the selector on them.
    void MainAndMotor(Tuvy_CInterface& selector) {
        AddPOU("Main", kProgram);
        AddPOU("Motor", kFunctionBlock);
        selector.Tuvy_Init(server_.get(), 0);
    }
};

TEST_F(TuvyDialogTest, TypingFindsBlocksAndInputsSetTheCount) {
    const int32_t main = AddPOU("Main", kProgram);
    Tuvy_CInterface selector;
    // The 1 turns EN and ENO on, which the parameter counts checked at the end of the test depend
    // on.
    selector.Tuvy_Init(server_.get(), 1);
    // An ASSERT that fails inside the handler returns from the lambda only. The flag is set after
    // the last check there, so the test can tell that the handler got that far.
    bool checked = false;
    OnModal([&](QDialog* dialog) {
        // The cast is valid because the dialog that Tuvy_ShowDialog opens first is the block
        // dialog; the instance dialog that may follow is handled as a plain QDialog.
        auto* d = static_cast<Tuvy_CDiaBlock*>(dialog);
        QTest::keyClicks(d->NameField(), "AN");
        EXPECT_EQ(SelectedName(d), "AND");
        EXPECT_TRUE(d->InputsField()->isEnabled());  // AND takes more inputs
        d->NameField()->clear();
        // The text stops short of the full name to show that a prefix is enough to select the row.
        // A conversion takes one input, so the Inputs field is locked at 1.
        QTest::keyClicks(d->NameField(), "ANY_TO_B");
        EXPECT_EQ(SelectedName(d), "ANY_TO_BOOL");
        EXPECT_FALSE(d->InputsField()->isEnabled());
        EXPECT_EQ(d->InputsField()->value(), 1);
        d->NameField()->clear();
        QTest::keyClicks(d->NameField(), "+");
        EXPECT_EQ(SelectedName(d), "+");
        // Keyboard focus takes effect only in the active window, and the check of focusWidget
        // further down relies on it.
        d->activateWindow();
        d->InputsField()->setFocus();
        // Selecting the present number lets "5" replace it; otherwise the digit would be added to
        // what is already there.
        d->InputsField()->selectAll();
        QTest::keyClicks(d->InputsField(), "5");
        EXPECT_TRUE(SaveScreenshot(*d, "tuvy-select-blocks"));
        QTest::keyClick(d->InputsField(), Qt::Key_Return);  // focus to OK, still open
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->focusWidget(), d->OkButton());
        checked = true;
        // Return in the Inputs field only moved the focus, so it takes this second Return, on OK,
        // to confirm the dialog.
        QTest::keyClick(d->OkButton(), Qt::Key_Return);
    });
    std::string name;
    ASSERT_EQ(selector.Tuvy_ShowDialog(name, PouPath("Main"), nullptr, 1), 1);
    ASSERT_TRUE(checked);
    EXPECT_EQ(name, "+");
    ASSERT_NE(selector.GetBlock(), nullptr);
    EXPECT_STREQ(selector.GetBlock()->GetName(), "+");
    // The 5 typed inputs plus EN make 6, and the result plus ENO makes 2.
    EXPECT_EQ(selector.GetBlock()->GetNbInputParameter(), 6);
    EXPECT_EQ(selector.GetBlock()->GetNbOutputParameter(), 2);
    // The layout went to "Tuvy.ini" of the user settings folder.
    const std::string layout = selector.Dialog()->LayoutFile();
    EXPECT_EQ(layout, install_.Folder(14) + "/Tuvy.ini");
    EXPECT_GT(plat::profile::GetInt(layout, "Layout", "Width", 0), 0);
    (void)main;
}

// The operator AND and the function AND share a name: the list says which
// is which, the hint under it what each takes, and the one picked with the
// keys is the one chosen.
TEST_F(TuvyDialogTest, BlocksOfOneNameShowTheirKindAndTypesAndTheSelectedOneIsChosen) {
    AddPOU("Main", kProgram);
    Tuvy_CInterface selector;
    selector.Tuvy_Init(server_.get(), 0);
    bool checked = false;
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Tuvy_CDiaBlock*>(dialog);
        const auto ands = d->BlockList()->findItems("AND", Qt::MatchExactly, 0);
        ASSERT_EQ(ands.size(), 2);
        QStringList kinds{ands[0]->text(1), ands[1]->text(1)};
        // Sorting keeps the comparison independent of the order in which the two rows are found;
        // after it the rows are told apart by their kind in column 1.
        kinds.sort();
        EXPECT_EQ(kinds, (QStringList{"Function", "Operator"}));
        QTreeWidgetItem* function = ands[0]->text(1) == "Function" ? ands[0] : ands[1];
        QTreeWidgetItem* op = function == ands[0] ? ands[1] : ands[0];
        ClickRow(d, "AND");  // the first of the two: the operator
        ASSERT_EQ(d->BlockList()->currentItem(), op);
        // The hint gives the kind, the inputs, an arrow and the result; the dots say that further
        // inputs may be added.
        EXPECT_EQ(d->TakesHint()->text(), "Operator: BOOL, BOOL... -> BOOL");
        // One step down must reach the function, so this also checks that the two rows of the same
        // name stand next to each other, operator first.
        QTest::keyClick(d->BlockList(), Qt::Key_Down);
        ASSERT_EQ(d->BlockList()->currentItem(), function);
        EXPECT_EQ(d->TakesHint()->text(), "Function: IN1: ANY_BIT, IN2: ANY_BIT... -> ANY_BIT");
        EXPECT_EQ(function->toolTip(0), d->TakesHint()->text());
        EXPECT_TRUE(SaveScreenshot(*d, "tuvy-select-blocks-two-ands"));
        checked = true;
        QTest::keyClick(d->OkButton(), Qt::Key_Return);
    });
    std::string name;
    ASSERT_EQ(selector.Tuvy_ShowDialog(name, PouPath("Main"), nullptr, 1), 1);
    ASSERT_TRUE(checked);
    EXPECT_EQ(name, "AND");
    Tuvy_CObBlock* chosen = selector.GetBlock();
    ASSERT_NE(chosen, nullptr);
    // The returned name is "AND" for either row, so only the block type shows which one was taken:
    // "SFU" for the function, where an operator has "OPE".
    EXPECT_EQ(chosen->BlockType(), "SFU");
    // The function's own parameters, not the operator's counts.
    EXPECT_EQ(chosen->GetNbInputParameter(), 2);
    EXPECT_EQ(chosen->GetNbOutputParameter(), 1);
}

TEST_F(TuvyDialogTest, NewInstanceInAProgramIsALocalSymbol) {
    const int32_t main = AddPOU("Main", kProgram);
    const int32_t motor = AddPOU("Motor", kFunctionBlock);
    Tuvy_CInterface selector;
    selector.Tuvy_Init(server_.get(), 0);
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Tuvy_CDiaBlock*>(dialog);
        ClickRow(d, "Motor");
        // A click on a row copies the block's name to the name field, and for a function block it
        // also opens the instance box, which starts at "None".
        EXPECT_EQ(d->NameField()->text(), "Motor");
        EXPECT_TRUE(d->InstanceBox()->isEnabled());
        EXPECT_EQ(d->InstanceBox()->currentText(), "None");
        d->InstanceBox()->lineEdit()->selectAll();
        QTest::keyClicks(d->InstanceBox()->lineEdit(), "m1");
        // The name field follows what is typed in the instance box, so from here on it holds the
        // instance and no longer the block.
        EXPECT_EQ(d->NameField()->text(), "m1");
        // This handler has to be in place before OK is clicked, because the click opens the
        // instance dialog modally and does not return until that dialog is closed.
        OnModal(
            [](QDialog* instance) {
                auto* scope = instance->findChild<QComboBox*>("scope");
                ASSERT_GE(scope->count(), 2);
                scope->setCurrentIndex(1);  // the program's own scope
                // The last three characters probe the encoding of the stored comment: the first
                // two exist in Windows-1252, the third does not.
                testsupport::TypeText(instance->findChild<QLineEdit*>("comment"), QString::fromUtf8("conveyor é€Ω"));
                instance->accept();
            },
            d);
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    std::string name = "";
    ASSERT_EQ(selector.Tuvy_ShowDialog(name, PouPath("Main"), nullptr, 1), 1);
    // The caller gets the instance name, while the selector's block is still the type Motor and
    // carries "m1" as its instance name.
    EXPECT_EQ(name, "m1");
    EXPECT_STREQ(selector.GetBlock()->GetName(), "Motor");
    std::string instance;
    selector.GetBlock()->GetInstanceName(instance);
    EXPECT_EQ(instance, "m1");
    // The columns are joined into one string to compare the whole row at once. RefResourcePOU must
    // be the id of Main and RefDefType the id of Motor. The comment is stored as Windows-1252,
    // where é is byte E9 and € is byte 80; Ω has no place there and is dropped.
    EXPECT_EQ(Query("SELECT RefVarInstance || ',' || RefScope || ',' || RefResourcePOU || ',' || RefDefType || ',' || "
                    "SingleTextLine FROM Symbols WHERE Name = 'm1'"),
              "2,2," + N(main) + "," + N(motor) + ",conveyor \xE9\x80");
}

TEST_F(TuvyDialogTest, NewInstanceInAFunctionBlockIsADirectionFourParameter) {
    const int32_t cell = AddPOU("Cell", kFunctionBlock);
    // The numbers after the name are direction and order: START is added with direction 1 at place
    // 1, DONE with direction 3 at place 2.
    AddParameter(cell, "START", 1, 1, kBOOL);
    AddParameter(cell, "DONE", 3, 2, kBOOL);
    const int32_t motor = AddPOU("Motor", kFunctionBlock);
    Tuvy_CInterface selector;
    selector.Tuvy_Init(server_.get(), 0);
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Tuvy_CDiaBlock*>(dialog);
        NameInstance(d, "Motor", "drive");
        // The instance dialog is accepted untouched, so the row checked below is made from its
        // defaults and the typed name.
        OnModal([](QDialog* instance) { instance->accept(); }, d);
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    std::string name;
    ASSERT_EQ(selector.Tuvy_ShowDialog(name, PouPath("Cell"), nullptr, 1), 1);
    // The new parameter is expected with direction 4 at order 2, directly after START with its
    // order 1, and with Motor's id as its type.
    EXPECT_EQ(Query("SELECT RefParDirection || ',' || [Order] || ',' || RefDefType || ',' || RefParamInstance FROM "
                    "[Functions and FB Parameters] WHERE Name = 'drive'"),
              "4,2," + N(motor) + ",2");
    // Inside a function block the instance is kept among the parameters alone; a row in Symbols as
    // well would declare it twice.
    EXPECT_EQ(Count("Symbols WHERE Name = 'drive'"), "0");
}

TEST_F(TuvyDialogTest, ReservedInstanceNameIsRefusedAndCancelKeepsTheName) {
    Tuvy_CInterface selector;
    MainAndMotor(selector);
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Tuvy_CDiaBlock*>(dialog);
        NameInstance(d, "Motor", "IF");
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        // The refused OK leaves the modal dialog open, so the handler has to close it itself or
        // Tuvy_ShowDialog would not return. Escape rejects a QDialog, which gives the result 2.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // A text that is not empty lets the check after the cancel tell an untouched string from a
    // cleared one.
    std::string name = "start";
    EXPECT_EQ(selector.Tuvy_ShowDialog(name, PouPath("Main"), nullptr, 0), 2);
    EXPECT_EQ(name, "start");
    const auto& messages = install_.Messages().Entries();
    ASSERT_FALSE(messages.empty());
    // Only the last message is compared, so others may come before it.
    EXPECT_EQ(messages.back().text, "Warning: Instance name 'IF' is a reserved word.");
    EXPECT_EQ(Count("Symbols WHERE Name = 'IF'"), "0");
}

TEST_F(TuvyDialogTest, MustCreateInstanceKeepsOkOffForABlockUntilAnInstanceIsNamed) {
    Tuvy_CInterface selector;
    MainAndMotor(selector);
    // This has to be set before the dialog is shown, since the handler already expects OK to be
    // off after the first click on a block.
    selector.SetMustCreateInstance(1);
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Tuvy_CDiaBlock*>(dialog);
        ClickRow(d, "Motor");
        EXPECT_FALSE(d->OkButton()->isEnabled());
        // Calling the signal runs the dialog's reaction as if the user had picked the last entry.
        // "None" then stands in the name field but does not count as an instance name, so OK stays
        // off.
        d->InstanceBox()->activated(d->InstanceBox()->count() - 1);  // "None"
        EXPECT_FALSE(d->OkButton()->isEnabled());
        EXPECT_EQ(d->NameField()->text(), "None");
        NameInstance(d, "Motor", "x");
        EXPECT_TRUE(d->OkButton()->isEnabled());
        EXPECT_EQ(d->Tabs()->count(), 1);  // no Parameters tab
        d->reject();
    });
    std::string name;
    EXPECT_EQ(selector.Tuvy_ShowDialog(name, PouPath("Main"), nullptr, 0), 2);
}

}  // namespace tuvy_dialog_test

namespace tuvy_dialog_test {

// The Parameters tab: values typed for a hidden parameter go to the block;
// the same value in another letter case and an empty value are not applied.
TEST_F(TuvyDialogTest, ParametersTabEditsHiddenValues) {
    AddPOU("Main", kProgram);
    const int32_t pid = AddPOU("Pid", kFunctionBlock);
    AddParameter(pid, "IN", 1, 1, kREAL);
    // MODE and GAIN, added with a further 1 and an initial value, are the two rows the Parameters
    // tab lists; IN is not among them.
    AddParameter(pid, "MODE", 2, 2, kSTRING, 1, "auto");
    AddParameter(pid, "GAIN", 2, 3, kREAL, 1, "1.0");
    Tuvy_CInterface selector;
    selector.Tuvy_Init(server_.get(), 1);
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Tuvy_CDiaBlock*>(dialog);
        d->NameField()->clear();
        // The dialog turns the page back by itself when no block is named, which is why the index
        // read next is 0 and not 1.
        d->Tabs()->setCurrentIndex(1);
        EXPECT_EQ(d->Tabs()->currentIndex(), 0);  // refused with an empty name
        ClickRow(d, "Pid");
        d->Tabs()->setCurrentIndex(1);
        ASSERT_EQ(d->Tabs()->currentIndex(), 1);
        EXPECT_FALSE(d->InstanceBox()->isVisible());  // no instance is picked while values are edited
        ASSERT_EQ(d->ParameterList()->topLevelItemCount(), 2);
        EXPECT_EQ(d->ParameterList()->topLevelItem(0)->text(1), "auto");
        EXPECT_EQ(d->ValueField()->text(), "auto");
        d->ValueField()->setText("AUTO");  // same value in capitals
        // setText does not raise editingFinished, so the signal is called by hand; without it the
        // dialog would not take up the new text.
        d->ValueField()->editingFinished();
        d->ValueField()->setText("");      // never applied
        d->ValueField()->editingFinished();
        d->ParameterList()->setCurrentItem(d->ParameterList()->topLevelItem(1));
        d->ParameterList()->setFocus();
        // The selection change is signalled before the next value is set, because an edit goes to
        // the parameter that is current and 2.5 is meant for GAIN.
        d->ParameterList()->itemSelectionChanged();
        d->ValueField()->setText("2.5");
        d->ValueField()->editingFinished();
        // An applied value appears in the list at once, before OK is pressed.
        EXPECT_EQ(d->ParameterList()->topLevelItem(1)->text(1), "2.5");
        d->Tabs()->setCurrentIndex(0);
        EXPECT_TRUE(d->InstanceBox()->isVisible());
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    std::string name;
    ASSERT_EQ(selector.Tuvy_ShowDialog(name, PouPath("Main"), nullptr, 1), 1);
    Tuvy_CObBlock* block = selector.GetBlock();
    ASSERT_NE(block, nullptr);
    // The array holds the hidden parameters only, in their order: MODE at index 0 and GAIN at
    // index 1.
    auto& hidden = *block->GetParamArray();
    ASSERT_EQ(hidden.size(), 2u);
    std::string mode, gain;
    hidden[0]->GetInitValue(mode);
    hidden[1]->GetInitValue(gain);
    EXPECT_EQ(mode, "auto");
    // Neither "AUTO" nor the empty text was applied, so the value is still "auto" and the update
    // flag stays 0. GAIN went from "1.0" to "2.5" and has the flag at 1.
    EXPECT_EQ(hidden[0]->GetUpdate(), 0);
    EXPECT_EQ(gain, "2.5");
    EXPECT_EQ(hidden[1]->GetUpdate(), 1);
    // EN/ENO flag: the scalar REAL input gets EN in front of it.
    ASSERT_FALSE(block->GetParameterList()->empty());
    EXPECT_EQ(block->GetParameterList()->front()->m_Name, "EN");
}

TEST_F(TuvyDialogTest, GroupBoxFiltersTheBlockList) {
    Tuvy_CInterface selector;
    MainAndMotor(selector);
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Tuvy_CDiaBlock*>(dialog);
        const auto groups = d->GroupBox()->findItems("Comparators", Qt::MatchExactly);
        ASSERT_EQ(groups.size(), 1);
        QTest::mouseClick(d->GroupBox()->viewport(), Qt::LeftButton, {},
                          d->GroupBox()->visualItemRect(groups.front()).center());
        // This must be an ASSERT because the loop below reads rows 0 to 5, and topLevelItem
        // returns null beyond the end. The count also shows that Main and Motor are filtered out.
        ASSERT_EQ(d->BlockList()->topLevelItemCount(), 6);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(d->BlockList()->topLevelItem(i)->text(1), "Operator");
        d->reject();
    });
    std::string name;
    // The dialog is cancelled on purpose here: the filter has to survive a showing that chose
    // nothing.
    EXPECT_EQ(selector.Tuvy_ShowDialog(name, PouPath("Main"), nullptr, 1), 2);
    // The filter is remembered for the next showing.
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Tuvy_CDiaBlock*>(dialog);
        EXPECT_EQ(d->GroupBox()->currentItem()->text(), "Comparators");
        EXPECT_EQ(d->BlockList()->topLevelItemCount(), 6);
        d->reject();
    });
    EXPECT_EQ(selector.Tuvy_ShowDialog(name, PouPath("Main"), nullptr, 1), 2);
}

TEST_F(TuvyDialogTest, InstanceBoxShowsTheConfiguredNumberOfItemsWithinThreeToFifty) {
    AddPOU("Main", kProgram);
    AddPOU("Motor", kFunctionBlock);
    std::string ini;
    // The call fills in the path of the settings file, and the cases below write their setting
    // there.
    ASSERT_TRUE(server_->DsInitialization(ini));
    const struct {
        const char* setting;  // nullptr: not set
        int shown;
    } cases[] = {{nullptr, 10}, {"1", 3}, {"80", 50}, {"7", 7}};
    // The settings file is shared by the cases and nothing removes the entry again, so the case
    // without a setting has to stay first.
    for (const auto& test : cases) {
        if (test.setting) plat::profile::WriteString(ini, "Settings", "NbInstInSelectBlock", test.setting);
        Tuvy_CInterface selector;
        selector.Tuvy_Init(server_.get(), 0);
        // No case expects -1, so a handler that did not run shows up as a failure.
        int shown = -1;
        OnModal([&](QDialog* dialog) {
            auto* d = static_cast<Tuvy_CDiaBlock*>(dialog);
            ClickRow(d, "Motor");
            shown = d->InstanceBox()->maxVisibleItems();
            d->reject();
        });
        std::string name;
        selector.Tuvy_ShowDialog(name, PouPath("Main"), nullptr, 1);
        EXPECT_EQ(shown, test.shown) << (test.setting ? test.setting : "default");
    }
}

TEST_F(TuvyDialogTest, PickingAnotherResourceListsItsBlocksForItsNetwork) {
    AddPOU("Net", kProgram, 1, 2, 1);
    AddPOU("Fb1", kFunctionBlock, 1, 2, 1);
    const int32_t second = AddResource("Resource2", 2);
    // Both resources have a program called Net. After the switch the dialog must work on the one
    // in Resource2, so m_lRefPOU has to become this id although the name is the same.
    const int32_t net2 = AddPOU("Net", kProgram, second, 2, 1);
    AddPOU("Fb2", kFunctionBlock, second, 2, 1);
    Tuvy_CInterface selector;
    selector.Tuvy_Init1499(server_.get(), 1, 0);
    selector.SetRefConfig(1);  // the network editor knows where it is
    selector.SetRefResource(1);
    bool checked = false;
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Tuvy_CDiaBlock*>(dialog);
        auto* box = d->findChild<QComboBox*>("resource");
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        ASSERT_TRUE(box->isEnabled());
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->currentText(), "Resource1");
        EXPECT_FALSE(d->BlockList()->findItems("Fb1", Qt::MatchExactly, 0).isEmpty());
        EXPECT_TRUE(d->BlockList()->findItems("Fb2", Qt::MatchExactly, 0).isEmpty());
        // Some text is typed first so that the clearing of the name field by the switch can be
        // seen.
        QTest::keyClicks(d->NameField(), "Fb");
        box->setFocus();
        // A key press raises the combo box's activated signal as a user's pick does;
        // setCurrentIndex would raise only the signals for a changed index.
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(box->currentText(), "Resource2");
        EXPECT_TRUE(d->NameField()->text().isEmpty());
        EXPECT_TRUE(d->BlockList()->findItems("Fb1", Qt::MatchExactly, 0).isEmpty());
        EXPECT_FALSE(d->BlockList()->findItems("Fb2", Qt::MatchExactly, 0).isEmpty());
        EXPECT_EQ(d->Catalogue().m_lRefResource, second);
        EXPECT_EQ(d->Catalogue().m_lRefPOU, net2);
        EXPECT_TRUE(SaveScreenshot(*d, "tuvy-select-blocks-61499"));
        checked = true;
        d->reject();
    });
    std::string name;
    EXPECT_NE(selector.Tuvy_ShowDialog(name, PouPath("Net"), nullptr, 1), 1);
    EXPECT_TRUE(checked);
    // The editor reads the picked resource back.
    EXPECT_EQ(selector.GetRefResource(), second);
    EXPECT_EQ(selector.GetRefConfig(), 1);
}

TEST(TuvyBlockList, LibraryBitmapNeverTallerThanTheTextLine) {
    // Qt needs its application object before the first widget is made, and this test has no
    // fixture to provide one.
    seltest::App();
    Tuvy_CBlockListCtrl list;
    EXPECT_EQ(list.BitmapWidth(), 15);
    EXPECT_EQ(list.BitmapHeight(), 14);
    list.FitBitmapHeight(11);  // a 10-pixel font: 10 + 0 + 1
    EXPECT_EQ(list.BitmapHeight(), 11);
    // A taller line does not enlarge the bitmap again: 14 was cut to 11, and 20 leaves it at 11.
    list.FitBitmapHeight(20);
    EXPECT_EQ(list.BitmapHeight(), 11);  // stays so
}

// The row that has the focus is framed in grey across all its columns, one
// pixel inside the row.
TEST(TuvyBlockList, TheFocusFrameGoesRoundTheWholeRow) {
    seltest::App();
    Tuvy_CBlockListCtrl list;
    list.setColumnCount(3);
    list.setHeaderLabels({"Name", "Type", "Comment"});
    // The list is given as parent, so it owns the items and deletes them with itself.
    for (const char* name : {"ABS", "ADD"}) new QTreeWidgetItem(&list, {name, "SFU", "a comment"});
    list.resize(330, 120);
    // Three columns of 100 pixels fit into the width of 330, so the right edge of the last column
    // is visible and its pixels can be read.
    for (int column = 0; column < 3; ++column) list.setColumnWidth(column, 100);
    list.show();
    list.activateWindow();
    // The click and the picture need a window that is laid out and on show.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QRect first = list.visualItemRect(list.topLevelItem(0));
    // The item's rectangle spans the three columns, about 300 pixels, so a third of the width left
    // of its centre lies in the Name column.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, first.center() - QPoint(first.width() / 3, 0));
    ASSERT_EQ(list.currentItem(), list.topLevelItem(0));
    // The viewport is grabbed, not the whole list, so that the picture has the same origin as the
    // rectangles from visualRect.
    const QImage image = list.viewport()->grab().toImage();
    const QRect second = list.visualRect(list.model()->index(0, 1));
    const QRect last = list.visualRect(list.model()->index(0, 2));
    const QColor grey(128, 128, 128);
    // The top edge over the second column, the bottom edge over the last,
    // the right and the left edge; nothing of the frame on the other row.
    EXPECT_EQ(image.pixelColor(second.center().x(), second.top() + 1), grey);
    EXPECT_EQ(image.pixelColor(last.center().x(), last.bottom() - 1), grey);
    EXPECT_EQ(image.pixelColor(last.right() - 1, last.center().y()), grey);
    EXPECT_EQ(image.pixelColor(first.left() + 1, first.center().y()), grey);
    const QRect other = list.visualRect(list.model()->index(1, 1));
    // The same spot on the second row must not be grey, or the frame would not be bound to the row
    // with the focus.
    EXPECT_NE(image.pixelColor(other.center().x(), other.top() + 1), grey);
    EXPECT_TRUE(SaveScreenshot(list, "tuvy-block-list-focus"));
}

}  // namespace tuvy_dialog_test

namespace tuvy_dialog_test {

// Typing finds a block in any letter case, but OK takes only a name spelt
// as the block spells it (or an instance name): "abs" is not the function.
TEST_F(TuvyDialogTest, OkWantsTheBlockNameInItsOwnLetterCase) {
    Tuvy_CInterface selector;
    selector.Tuvy_Init(server_.get(), 0);
    AddPOU("Main", kProgram);
    int okClicks = 0;
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Tuvy_CDiaBlock*>(dialog);
        QTest::keyClicks(d->NameField(), "abs");
        EXPECT_EQ(SelectedName(d), "ABS");
        // The list has ABS selected, yet OK compares the typed text, so the dialog must still be
        // open after this click.
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        d->NameField()->selectAll();
        QTest::keyClicks(d->NameField(), "ABS");
        // Not a counter: it is set once, to show that the handler reached the second attempt.
        okClicks = 2;
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        // Should the second OK be refused too, the dialog is closed here, so the test fails on its
        // result instead of waiting for ever.
        if (d->isVisible()) d->reject();
    });
    std::string name;
    ASSERT_EQ(selector.Tuvy_ShowDialog(name, PouPath("Main"), nullptr, 0), 1);
    ASSERT_EQ(okClicks, 2);
    EXPECT_EQ(name, "ABS");
}

}  // namespace tuvy_dialog_test

namespace tuvy_dialog_test {

// A choice confirmed on the Parameters tab leaves the next showing on the
// Blocks tab with its name field and instance box in use.
TEST_F(TuvyDialogTest, ConfirmedOnTheParametersTabTheNextShowingStartsWhole) {
    Tuvy_CInterface selector;
    MainAndMotor(selector);
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Tuvy_CDiaBlock*>(dialog);
        ClickRow(d, "Motor");
        d->Tabs()->setCurrentIndex(1);
        // OK is pressed while the Parameters tab is in front, where the instance box is hidden;
        // that is the state which must not carry over.
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    std::string name;
    ASSERT_EQ(selector.Tuvy_ShowDialog(name, PouPath("Main"), nullptr, 1), 1);
    // The second showing uses the same selector, since only then could something left from the
    // first one still be seen.
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Tuvy_CDiaBlock*>(dialog);
        EXPECT_EQ(d->Tabs()->currentIndex(), 0);
        EXPECT_TRUE(d->NameField()->isEnabled());
        EXPECT_TRUE(d->InstanceBox()->isVisible());
        d->reject();
    });
    EXPECT_EQ(selector.Tuvy_ShowDialog(name, PouPath("Main"), nullptr, 1), 2);
}

}  // namespace tuvy_dialog_test

namespace tuvy_dialog_test {

// Help asks the help module installed by the program for the named block's
// help (its comment when it has none); an empty name asks nothing. Without
// a help module the button is disabled.
TEST_F(TuvyDialogTest, HelpAsksTheHelpModuleForTheNamedBlock) {
    // Stands in for the program's help module and keeps each pair of help text and comment it is
    // asked for, in order, without showing anything.
    struct Recorder : Tuvy_IHelp {
        std::vector<std::pair<std::string, std::string>> asked;
        void ShowSpecificHelp(QWidget*, const std::string& help, const std::string& comment) override {
            asked.emplace_back(help, comment);
        }
    } help;
    AddPOU("Main", kProgram);
    Tuvy_CInterface selector;
    selector.Tuvy_Init(server_.get(), 0);
    auto helpButton = [](Tuvy_CDiaBlock* d) { return d->findChild<QPushButton*>("help"); };
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Tuvy_CDiaBlock*>(dialog);
        ASSERT_NE(helpButton(d), nullptr);
        // No help module has been installed yet in this test, so the button is there but cannot be
        // pressed.
        EXPECT_FALSE(helpButton(d)->isEnabled());
        d->reject();
    });
    std::string name;
    selector.Tuvy_ShowDialog(name, PouPath("Main"), nullptr, 0);
    Tuvy_SetHelp(&help);
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Tuvy_CDiaBlock*>(dialog);
        ASSERT_TRUE(helpButton(d)->isEnabled());
        d->NameField()->clear();
        QTest::mouseClick(helpButton(d), Qt::LeftButton);
        EXPECT_TRUE(help.asked.empty());
        QTest::keyClicks(d->NameField(), "+");
        QTest::mouseClick(helpButton(d), Qt::LeftButton);
        d->reject();
    });
    selector.Tuvy_ShowDialog(name, PouPath("Main"), nullptr, 0);
    // The module is installed for the whole process and lives on this test's stack, so it is taken
    // out again before it goes out of scope.
    Tuvy_SetHelp(nullptr);
    // Two clicks but one request: the click with the empty name left nothing behind.
    ASSERT_EQ(help.asked.size(), 1u);
    EXPECT_EQ(help.asked[0].first, "[Context]3001");
    // The operator has a help text of its own, so the comment passed with it is empty.
    EXPECT_EQ(help.asked[0].second, "");
}

}  // namespace tuvy_dialog_test
