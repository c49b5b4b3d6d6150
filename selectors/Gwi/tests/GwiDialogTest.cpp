// The "Select variable" and "New Variable" dialogs driven offscreen with
// the keyboard and the mouse: following a typed name into a bit, picking
// rows, new variables (and a store that fails), refused and literal names,
// the modeless callback and the configuration mode's type check. Pictures
// are kept as artifacts/gwi-select-variable.png and gwi-new-variable.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <QToolTip>
#include <fstream>

#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/server/Ruk_CDataServer.h"
#include "controls/Quillist/CListCtrlEx.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/profile/Profile.h"
#include "platform/testsupport/TypeText.h"
#include "selectors/Gwi/Gwi_CDataServer.h"
#include "selectors/Gwi/Gwi_CDiaNewVariable.h"
#include "selectors/Gwi/Gwi_CDialogVariables.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "selectors/testsupport/SelectorTestProject.h"

namespace gwi_dialog_test {

using namespace seltest;

// Drives the selection and new variable dialogs through Gwi_CInterface and checks what they show,
// store and report. For a modal dialog the user's steps are handed to OnModal before the blocking
// call; they run while the dialog is up and have to end it, and the test then reads the result and
// the selected symbol. Modeless showings return at once and are driven directly. Messages are
// collected instead of being shown, and the settings folder belongs to the fixture, so tests can
// read both.
class GwiDialogTest : public SelectorTest {
protected:
    void SetUp() override {
        SelectorTest::SetUp();
        // These rows must exist before a dialog opens, as it fills its list from the data server.
        // The reference of Main is kept because several tests add variables to it or expect it in
        // stored rows.
        main_ = AddPOU("Main", kProgram);
        AddVariable(main_, kLocal, "v", kBYTE);
        AddVariable(main_, kLocal, "speed", kDINT, 1, "SPD");
        AddVariable(1, kGlobal, "Level", kREAL);
    }
    void TearDown() override {
        // The cached servers go before the project they were read from, so the next test cannot be
        // given this one's entries.
        Gwi_CDataServer::DeleteAllDataServers();
        SelectorTest::TearDown();
    }
    static std::string Selected(Gwi_CDialogVariables* d) {
        // Without a selection this gives an empty text, so a failed selection shows up as a plain
        // mismatch in the comparison.
        CRowObj* row = d->List()->GetFirstSelectedRow();
        return row ? row->GetCellText(0) : std::string();
    }
    static void Type(Gwi_CDialogVariables* d, const char* text) {
        // The old text is cleared and the new one sent key by key, so the dialog follows each step
        // as it does for a user: "v.3" passes through "v" and "v.".
        d->NameBox()->clear();
        QTest::keyClicks(d->NameBox(), text);
    }
    int Modal(Gwi_CInterface& selector) {
        // The tests rely on two results: 1 when a symbol was chosen and 2 when the dialog was left
        // without one.
        return selector.Gwi_ShowModalDialog(server_.get(), "", PouPath("Main"), 0, 0, 0, 0, nullptr);
    }
    const std::vector<plat::usermsg::CollectingMessages::Entry>& Messages() { return install_.Messages().Entries(); }

    int32_t main_ = 0;
};

TEST_F(GwiDialogTest, TypingFollowsTheNameIntoABitAndOkReportsIt) {
    Gwi_CInterface selector;
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Gwi_CDialogVariables*>(dialog);
        EXPECT_EQ(d->TypeBox()->currentText(), "All Types");
        // The start of a name is enough to select the first match; the name box need not hold the
        // full name.
        Type(d, "sp");
        EXPECT_EQ(Selected(d), "speed");
        Type(d, "v.3");
        EXPECT_EQ(Selected(d), "v.3");  // the fourth child of v
        EXPECT_TRUE(SaveScreenshot(*d, "gwi-select-variable"));
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    ASSERT_EQ(Modal(selector), 1);
    EXPECT_EQ(selector.Gwi_GetSelectedSymbolName(), "v.3");
    // The type reported is that of the bit, not the BYTE of the variable it belongs to.
    EXPECT_EQ(selector.Gwi_GetSelectedSymbolType(), "BOOL");
}

TEST_F(GwiDialogTest, ClickingARowTakesItsNameAndReturnConfirms) {
    Gwi_CInterface selector;
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Gwi_CDialogVariables*>(dialog);
        CRowObj* level = d->List()->FindItem("Level", false);
        ASSERT_NE(level, nullptr);
        // visualRect is given in viewport coordinates, so the click goes to the viewport and not
        // to the list widget around it.
        const QRect rect = d->List()->visualRect(d->List()->IndexOf(level));
        QTest::mouseClick(d->List()->viewport(), Qt::LeftButton, {}, rect.center());
        EXPECT_EQ(d->NameBox()->text(), "Level");
        QTest::keyClick(d->List(), Qt::Key_Return);
    });
    ASSERT_EQ(Modal(selector), 1);
    EXPECT_EQ(selector.Gwi_GetSelectedSymbolName(), "Level");
    EXPECT_EQ(selector.Gwi_GetSelectedSymbolType(), "REAL");
    EXPECT_EQ(selector.Gwi_GetSelectedSymbolResource(), "Resource1");
}

TEST_F(GwiDialogTest, NewStringVariableIsStoredWithSize80AfterTheLastOrder) {
    // Read before the dialog runs, since the stored variable changes the highest order. The order
    // expected in the row is worked out from this value.
    const int32_t next = server_->DsGetMaxOrderOfVariable(1);
    Gwi_CInterface selector;
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Gwi_CDialogVariables*>(dialog);
        // Both filters are set because the new variable dialog starts from them: the type shown
        // becomes its type, and "local only" becomes the scope "Local".
        d->TypeBox()->setCurrentIndex(d->TypeBox()->findText("STRING"));
        d->LocalOnly()->setChecked(true);
        Type(d, "message");
        // The inner steps are registered before Return is pressed, because that key press does not
        // come back until the inner dialog has closed. The outer dialog is passed along as the one
        // already open.
        OnModal(
            [&](QDialog* inner) {
                auto* n = static_cast<Gwi_CDiaNewVariable*>(inner);
                EXPECT_EQ(n->TypeBox()->currentText(), "STRING");
                EXPECT_EQ(n->ScopeBox()->currentIndex(), 1);  // "Local" chosen
                // Kept in the code page; "Ω", which it has not, is refused with the message.
                testsupport::TypeText(n->CommentField(), QString::fromUtf8("operator é € Ω"));
                EXPECT_EQ(QToolTip::text(), plat::codepage::QRefusalMessage(U'Ω'));
                EXPECT_TRUE(SaveScreenshot(*n, "gwi-new-variable"));
                n->accept();
            },
            d);
        QTest::keyClick(d->NameBox(), Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());  // stays open with the new row selected
        EXPECT_EQ(Selected(d), "message");
        d->reject();
    });
    // The result is 2 because the selection was cancelled in the end, but that does not take back
    // the variable stored meanwhile.
    EXPECT_EQ(Modal(selector), 2);
    // The comment is stored in the code page, one byte for a character: é as E9 and € as 80. The
    // refused character left nothing behind, so the text ends with the space typed before it.
    EXPECT_EQ(Query("SELECT StringSize || ',' || [Order] || ',' || RefScope || ',' || RefResourcePOU || ',' || "
                    "SingleTextLine FROM Symbols WHERE Name = 'message'"),
              "80," + N(next + 99) + ",2," + N(main_) + ",operator \xE9 \x80 ");
}

// With all types shown, "New Variable" offers the types a variable can be
// declared of: none of the generic types of the standard functions' parameters
// (ANY, ANY_NUM ...), which it took before, ANY first.
TEST_F(GwiDialogTest, NewVariableOffersNoGenericType) {
    Gwi_CInterface selector;
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Gwi_CDialogVariables*>(dialog);
        ASSERT_EQ(d->TypeBox()->currentText(), "All Types");
        Type(d, "flag");
        OnModal(
            [&](QDialog* inner) {
                auto* n = static_cast<Gwi_CDiaNewVariable*>(inner);
                EXPECT_EQ(n->TypeBox()->currentText(), "BOOL");
                // Function block types such as TON have to stay on offer, so the check below
                // cannot be met by dropping everything but elementary types. findText gives -1 for
                // a missing entry.
                EXPECT_GE(n->TypeBox()->findText("TON"), 0);
                for (int i = 0; i < n->TypeBox()->count(); ++i)
                    EXPECT_FALSE(n->TypeBox()->itemText(i).startsWith(QStringLiteral("ANY")))
                        << n->TypeBox()->itemText(i).toStdString();
                n->reject();
            },
            d);
        // No variable is called "flag", so Return opens the new variable dialog. Both dialogs are
        // then rejected, the inner one first.
        QTest::keyClick(d->NameBox(), Qt::Key_Return);
        d->reject();
    });
    Modal(selector);
}

// A store that fails keeps "New Variable" open with its message, and the
// selection list gets no entry for a variable that is not in the database.
TEST_F(GwiDialogTest, FailedStoreKeepsTheNewVariableDialogOpen) {
    // The database itself refuses each new row in Symbols from here on. The fixture's variables
    // are not affected because SetUp has already added them.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON Symbols BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Gwi_CInterface selector;
    bool stayedOpen = false;
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Gwi_CDialogVariables*>(dialog);
        Type(d, "ghost");
        OnModal(
            [&](QDialog* inner) {
                QTest::mouseClick(inner->findChild<QLineEdit*>("alias"), Qt::LeftButton);
                static_cast<Gwi_CDiaNewVariable*>(inner)->accept();
                // Visibility is read between accept and reject: accept would have hidden the
                // dialog had the store worked, and reject hides it in any case.
                stayedOpen = inner->isVisible();
                inner->reject();
            },
            d);
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        EXPECT_EQ(d->List()->FindItem("ghost", false), nullptr);
        d->reject();
    });
    EXPECT_EQ(Modal(selector), 2);
    EXPECT_TRUE(stayedOpen);
    bool told = false;
    // All messages are searched, so the test does not depend on this one being the last.
    for (const auto& m : Messages()) told |= m.text == "Gwi_CDiaNewVariable, Impossible to create a variable";
    EXPECT_TRUE(told);
    // The failed variable must be missing in both places, the entries the server holds and the
    // table itself.
    Gwi_CDataServer& s = selector.GetGwi_DataServer(server_.get(), PouPath("Main"));
    EXPECT_FALSE(s.IsVariable("ghost"));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Symbols WHERE Name = 'ghost'"), "0");
}

TEST_F(GwiDialogTest, ReservedWordsAreRefusedAndLiteralsTakenAsTyped) {
    struct Case {
        const char* typed;
        int result;
        const char* reported;
        const char* message;
    };
    // A reserved word is refused and the dialog stays open, so its result 2 comes from the reject
    // below. Literals need no variable: "true" is reported in capitals and "3.5" as it was typed.
    const Case cases[] = {
        {"IF", 2, "", "Warning: Name is a reserved word."},
        {"true", 1, "TRUE", nullptr},
        {"3.5", 1, "3.5", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared for each case, so that the last message belongs to the name just typed.
        install_.Messages().Clear();
        Gwi_CInterface selector;
        OnModal([&](QDialog* dialog) {
            auto* d = static_cast<Gwi_CDialogVariables*>(dialog);
            Type(d, c.typed);
            QTest::mouseClick(d->OkButton(), Qt::LeftButton);
            // An accepted literal has already closed the dialog. A refused name has not, and
            // without this reject the modal call would not return.
            if (d->isVisible()) d->reject();
        });
        EXPECT_EQ(Modal(selector), c.result);
        if (c.result == 1) {
            EXPECT_EQ(selector.Gwi_GetSelectedSymbolName(), c.reported);
        }
        if (c.message) {
            ASSERT_FALSE(Messages().empty());
            EXPECT_EQ(Messages().back().text, c.message);
        }
    }
}

TEST_F(GwiDialogTest, ModelessChoiceIsReportedThroughTheCallback) {
    QWidget owner;
    Gwi_CInterface selector;
    int calls = 0, cancelled = -1;
    // The callback gets the owner passed to Gwi_ShowDialog and the selector that ran the choice,
    // so one receiver can serve several selectors.
    selector.OnSymbolSelected = [&](QWidget* target, int wasCancelled, Gwi_CInterface* from) {
        ++calls;
        cancelled = wasCancelled;
        EXPECT_EQ(target, &owner);
        EXPECT_EQ(from, &selector);
    };
    selector.Gwi_Init(0);
    // The call returns with the dialog still open, so its state can be checked here without
    // OnModal. The start name "spe" selects the row speed.
    selector.Gwi_ShowDialog(server_.get(), &owner, 0, "spe", PouPath("Main"), 0, 0, 0, 0, nullptr);
    EXPECT_EQ(selector.IsSelecting(), 1);
    Gwi_CDialogVariables* d = selector.Dialog();
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(Selected(d), "speed");
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cancelled, 1);
    // After a cancel the symbol is the start name as given, "spe", and not the row speed that it
    // had selected.
    EXPECT_EQ(selector.Gwi_GetSelectedSymbolName(), "spe");
    EXPECT_EQ(selector.IsSelecting(), 0);
    // The second showing uses the same dialog object, which is why d stays valid. OK reports 0 for
    // cancelled, and the alias comes from the chosen variable.
    selector.Gwi_ShowDialog(server_.get(), &owner, 0, "speed", PouPath("Main"), 0, 0, 0, 0, nullptr);
    QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(selector.Gwi_GetSelectedSymbolAlias(), "SPD");
    selector.Gwi_Close();
    // The layout went to "gwi.ini" of the user settings folder.
    EXPECT_EQ(d->SettingsPath(), install_.Folder(14) + "/gwi.ini");
}

// A modal choice (the chart editor's) has no owner given: it comes up over
// the active window, the editor the user works in, not at the screen's
// corner, even when the kept place is elsewhere.
TEST_F(GwiDialogTest, AModalChoiceComesUpOverTheActiveWindow) {
    // The kept place is put at the screen's corner, so a dialog that used it would appear at 0,0
    // and fail the check below.
    plat::profile::WriteString(install_.Folder(14) + "/gwi.ini", "DIALOG", "PosX", "0");
    plat::profile::WriteString(install_.Folder(14) + "/gwi.ini", "DIALOG", "PosY", "0");
    QWidget editor;
    editor.setWindowTitle("Chart");
    editor.setGeometry(240, 180, 520, 380);
    editor.show();
    QApplication::setActiveWindow(&editor);
    // The dialog goes by the active window, so the editor must really be active before the modal
    // call starts.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    Gwi_CInterface selector;
    QRect shown;
    OnModal([&](QDialog* dialog) {
        // Taken while the dialog is showing, as it is gone once the modal call has returned.
        shown = dialog->frameGeometry();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(Modal(selector), 2);
    EXPECT_NE(shown.topLeft(), QPoint(0, 0));
    EXPECT_TRUE(editor.frameGeometry().contains(shown.center())) << shown.x() << "," << shown.y();
}

TEST_F(GwiDialogTest, ConfigurationModeChecksTheRequiredType) {
    Gwi_CInterface selector;
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Gwi_CDialogVariables*>(dialog);
        EXPECT_EQ(d->TypeBox()->currentText(), "DINT");  // the required type is shown first
        d->TypeBox()->setCurrentIndex(0);                 // "All Types"
        // Setting the index from code does not emit activated, which Qt sends only for a choice by
        // the user. It is sent by hand so that the list is filled again for all types.
        d->TypeBox()->activated(0);
        Type(d, "Level");
        EXPECT_EQ(Selected(d), "Level");
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        // A wrong type is refused with a message and the dialog stays open for another choice. The
        // required type only presets the filter: Level can be shown and selected, and is checked
        // at OK.
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    EXPECT_EQ(selector.Gwi_ShowConfigModalDialog(server_.get(), "", "P1", "Config1", "Resource1", 0, 0, "DINT", 0,
                                                 0, 0),
              2);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back().text,
              "Error: The selected variable data type 'REAL' is not compatible with the requested data type "
              "'DINT'.\n\nPlease select another variable.");
}

TEST_F(GwiDialogTest, PickedArrayWithMoreThan32LoadedChildrenGetsBrackets) {
    // The two arrays stand on either side of the limit: 0..32 has 33 elements and gets brackets,
    // 1..32 has exactly 32 and does not.
    AddDimension(AddVariable(main_, kLocal, "big", kDINT), 0, 32, 1);  // 33 elements
    AddDimension(AddVariable(main_, kLocal, "few", kDINT), 1, 32, 1);  // 32 elements
    Gwi_CInterface selector;
    std::vector<std::string> picked;
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Gwi_CDialogVariables*>(dialog);
        auto click = [d](const char* name) {
            CRowObj* row = d->List()->FindItem(name, false);
            ASSERT_NE(row, nullptr) << name;
            // A row scrolled out of view has no place in the viewport to click on, and opening an
            // array pushes the rows below it down.
            d->List()->EnsureVisible(row);
            const QRect rect = d->List()->visualRect(d->List()->IndexOf(row));
            QTest::mouseClick(d->List()->viewport(), Qt::LeftButton, {}, rect.center());
        };
        for (const char* name : {"big", "few"}) {
            // Before its row was opened the array has no children yet.
            click(name);
            picked.push_back(d->NameBox()->text().toStdString());
            Type(d, (std::string(name) + "[").c_str());  // opens the row
            // The selection moves to another row first, so that clicking the array again is a new
            // choice that writes its name into the box in place of the typed text.
            click("speed");
            click(name);
            picked.push_back(d->NameBox()->text().toStdString());
        }
        d->reject();
    });
    Modal(selector);
    // Only loaded children count: "big" picked before its row was opened comes without brackets
    // although it has 33 elements.
    EXPECT_EQ(picked, (std::vector<std::string>{"big", "big[]", "few", "few"}));
}

// An array of a million elements opens into a page of them, with a row for
// the page after it (and, past the first page, one for the page before):
// Return or a double-click on that row shows its page, and a typed index
// goes to its element on whatever page it is.
TEST_F(GwiDialogTest, AMillionElementArrayOpensAPageAtATime) {
    AddDimension(AddVariable(main_, kLocal, "big", kDINT), 0, 999999, 1);
    Gwi_CInterface selector;
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Gwi_CDialogVariables*>(dialog);
        CListCtrlEx* list = d->List();
        Type(d, "big[");
        CRowObj* big = list->FindItem("big", false);
        ASSERT_NE(big, nullptr);
        // Of the 1001 children, 0 to 999 are the elements of the page and the last one is the row
        // leading to the next page.
        ASSERT_EQ(big->GetChildList().size(), 1001u);  // a page and the row of the next one
        EXPECT_EQ(big->GetChildList()[999]->GetCellText(0), "big[999]");
        CRowObj* next = big->GetChildList().back();
        EXPECT_EQ(next->GetCellText(0), "... big[1000] to big[1999] of 1000000 elements");

        // The row is made both the selected and the current one before Return is sent to the list.
        list->SelectItem(next);
        list->setCurrentIndex(list->IndexOf(next));
        EXPECT_EQ(d->NameBox()->text(), "big[");  // the page row names no variable
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(d->isVisible());
        // A page in the middle has 1000 elements and two extra rows, one at each end. The page
        // change also selects the first new element and puts its name into the box.
        ASSERT_EQ(big->GetChildList().size(), 1002u);
        EXPECT_EQ(big->GetChildList().front()->GetCellText(0), "... big[0] to big[999] of 1000000 elements");
        EXPECT_EQ(Selected(d), "big[1000]");
        EXPECT_EQ(d->NameBox()->text(), "big[1000]");

        Type(d, "big[765432]");
        EXPECT_EQ(Selected(d), "big[765432]");
        // Pages start at multiples of 1000, so 765432 lies on the page from 765000. That element
        // is child 1, because child 0 is the row of the page before.
        EXPECT_EQ(big->GetChildList()[1]->GetCellText(0), "big[765000]");
        EXPECT_TRUE(SaveScreenshot(*d, "gwi-array-page"));

        // The row is fetched again since the last page change built new children. It is scrolled
        // into view and pending events are handled before its rectangle is taken, so that the
        // click meets the right place.
        CRowObj* previous = big->GetChildList().front();
        list->EnsureVisible(previous);
        QApplication::processEvents();
        const QRect rect = list->visualRect(list->IndexOf(previous));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        ASSERT_TRUE(d->isVisible());
        // One page back from 765000 is 764000, and its first element is selected.
        EXPECT_EQ(Selected(d), "big[764000]");

        Type(d, "big[999999]");
        EXPECT_EQ(Selected(d), "big[999999]");
        EXPECT_EQ(big->GetChildList().size(), 1001u);  // the last page has no row after it
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    ASSERT_EQ(Modal(selector), 1);
    EXPECT_EQ(selector.Gwi_GetSelectedSymbolName(), "big[999999]");
}

TEST_F(GwiDialogTest, DefinedWordsModeListsWordsOnlyAndRefusesNewNames) {
    Ruk_CTDefines word;
    word.m_Name = "MAXLEN";
    word.m_Define = "80";
    ASSERT_EQ(server_->DsAddOrPutDefinedWord(word), 1);
    const int32_t cell = AddPOU("Cell", kFunctionBlock);
    AddParameter(cell, "IN1", 1, 1, kDINT);
    // The flag adds the block's parameters to the defined words. With it, the type box has two
    // entries and starts with "Parameters"; without it, there are only the words.
    const struct {
        int parameters;
        std::vector<std::string> types;
        std::string shown;
    } cases[] = {{0, {"Defined words"}, "Defined words"}, {1, {"Parameters", "Defined words"}, "Parameters"}};
    for (const auto& test : cases) {
        Gwi_CInterface selector;
        std::vector<std::string> types;
        std::string shown;
        // Both start with the opposite of what is expected for parameters, so the checks fail if
        // the steps in the dialog never ran.
        bool globalLocal = true, localOnly = false;
        std::vector<std::string> rows;
        OnModal([&](QDialog* dialog) {
            auto* d = static_cast<Gwi_CDialogVariables*>(dialog);
            for (int i = 0; i < d->TypeBox()->count(); ++i) types.push_back(d->TypeBox()->itemText(i).toStdString());
            shown = d->TypeBox()->currentText().toStdString();
            globalLocal = d->GlobalLocal()->isEnabled();
            localOnly = d->LocalOnly()->isChecked();
            for (int i = 0; i < d->List()->GetItemCount(); ++i) rows.push_back(d->List()->GetRow(i)->GetCellText(0));
            // With defined words only, an unknown name must not open the new variable dialog. It
            // is refused with a message and the box stays open.
            if (!test.parameters) {
                Type(d, "brandnew");
                QTest::mouseClick(d->OkButton(), Qt::LeftButton);
                EXPECT_TRUE(d->isVisible());
            }
            d->reject();
        });
        // The 1 before the parameter flag turns the defined words mode on. Values were copied out
        // of the dialog above because it is not available after this call.
        selector.Gwi_ShowModalDialog(server_.get(), "", PouPath("Cell"), 0, 0, 1, test.parameters, nullptr);
        EXPECT_EQ(types, test.types) << test.parameters;
        EXPECT_EQ(shown, test.shown) << test.parameters;
        ASSERT_FALSE(rows.empty()) << test.parameters;
        EXPECT_EQ(rows.front(), test.parameters ? "IN1" : "MAXLEN");
        if (test.parameters) {
            EXPECT_FALSE(globalLocal);
            EXPECT_TRUE(localOnly);
        } else {
            ASSERT_FALSE(Messages().empty());
            EXPECT_EQ(Messages().back().text, "Incorrect variable name");
        }
    }
}

TEST_F(GwiDialogTest, UserHookIsAskedWithTheChosenSymbolAndMayRefuse) {
    // The hook module runs apart from the test's own code, so the two talk through the
    // environment: this variable names the log file, and the one set further down names the symbol
    // to refuse.
    env_.Set("GWI_TEST_HOOKS_LOG", env_.Path("gwi-hooks.log"));
    install_.UseHooksModule(GWI_TEST_HOOKS_MODULE);
    // The expected numbers are read from the database, so the test does not depend on how the
    // fixture hands them out.
    const std::string number = Query("SELECT ResourceNb FROM Resources WHERE RefResource = 1");
    const std::string speed = Query("SELECT RefSymbols FROM Symbols WHERE Name = 'speed'");
    const std::string level = Query("SELECT RefSymbols FROM Symbols WHERE Name = 'Level'");
    auto choose = [&](const char* name) {
        Gwi_CInterface selector;
        OnModal([&](QDialog* dialog) {
            auto* d = static_cast<Gwi_CDialogVariables*>(dialog);
            Type(d, name);
            QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        });
        return Modal(selector);
    };
    EXPECT_EQ(choose("speed"), 1);
    EXPECT_EQ(choose("Level"), 1);
    env_.Set("GWI_TEST_HOOKS_REFUSE", std::string("Level"));
    // A refusal by the hook gives the caller the same result as a cancelled dialog.
    EXPECT_EQ(choose("Level"), 2);
    EXPECT_EQ(choose("v.3"), 1);
    install_.UseHooksModule("");
    std::ifstream in(env_.Path("gwi-hooks.log"));
    std::vector<std::string> calls;
    for (std::string line; std::getline(in, line);) calls.push_back(line);
    // A log line holds the resource number, the POU, the symbol and its reference. A local symbol
    // carries "@Main" and a global one does not. The refused choice is logged too, so Level
    // appears twice, and a bit has no row of its own, so v.3 comes with the reference of v.
    EXPECT_EQ(calls, (std::vector<std::string>{number + "|Main|speed@Main|" + speed, number + "|Main|Level|" + level,
                                               number + "|Main|Level|" + level,
                                               number + "|Main|v.3@Main|" +
                                                   Query("SELECT RefSymbols FROM Symbols WHERE Name = 'v'")}));
}

TEST_F(GwiDialogTest, LookupsWithoutADialog) {
    Gwi_CInterface selector;
    EXPECT_EQ(selector.Gwi_GetTypeFromSmb(server_.get(), PouPath("Main"), "speed"), "DINT");
    // An unknown name gives an empty type, not an error.
    EXPECT_EQ(selector.Gwi_GetTypeFromSmb(server_.get(), PouPath("Main"), "nothing"), "");
    std::string alias, comment;
    // The alias lookup ignores case and reports by its result whether the variable was found.
    EXPECT_EQ(selector.Gwi_GetVariableAlias("SPEED", PouPath("Main"), alias, comment), 1);
    EXPECT_EQ(alias, "SPD");
    EXPECT_EQ(selector.Gwi_GetVariableAlias("elsewhere", PouPath("Main"), alias, comment), 0);
}

}  // namespace gwi_dialog_test

namespace gwi_dialog_test {

// The list's columns follow the class of the entries that fill it.
TEST_F(GwiDialogTest, ColumnsFollowTheEntryClass) {
    Gwi_CDataServer& s = Gwi_CDataServer::GetPOUDataServer(server_.get(), "P1", 1, "Config1", 1, "Resource1", main_, "Main");
    CListCtrlEx list;
    list.resize(420, 200);
    list.show();
    // These two entries stand for their classes only: the header, the column widths and the filler
    // mark depend on the class, not on a particular variable.
    Gwi_CVariable variable;
    Gwi_CDefinedWord word;
    variable.FillHeader(list, "");
    EXPECT_EQ(list.GetColumnCount(), 6);
    variable.SizeColumns(list);
    const int client = list.viewport()->width(), unit = client / 20;
    // Widths are shares of a twentieth of the visible width. The five shares add up to 15, and the
    // last column takes the rest including what the division dropped: with 418 pixels the unit is
    // 20, the five use 300 and the last gets 118.
    const int shares[] = {5, 2, 2, 3, 3};
    int used = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.GetColumnWidth(i), unit * shares[i]) << i;
        used += unit * shares[i];
    }
    EXPECT_EQ(list.GetColumnWidth(5), client - used);
    // The list remembers the class that filled it. The odd width of 77 set next shows whether the
    // columns were kept or built again.
    Gwi_CContainedItem::SetListFiller(list, variable);
    list.SetColumnWidth(0, 77);
    s.FindVariable("speed")->AddRow(s, server_.get(), list, nullptr, "");
    variable.FillHeader(list, "");  // same class: the rows go, the columns stay
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetColumnWidth(0), 77);
    // Another class fills the list now, so the six columns are replaced by the three of defined
    // words.
    word.FillHeader(list, "");
    EXPECT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), "Equivalent");
    // With both extra columns shown a row has eight cells.
    const std::string ini = install_.Folder(14) + "/columns.ini";
    plat::profile::WriteString(ini, "DIALOG", "ShowPOUCol", "1");
    plat::profile::WriteString(ini, "DIALOG", "ShowResourceCol", "1");
    // The list is marked as filled by the other class, because for the same class FillHeader would
    // keep the old columns and the changed settings would not show.
    Gwi_CContainedItem::SetListFiller(list, word);
    variable.FillHeader(list, ini);
    EXPECT_EQ(list.GetColumnCount(), 8);
    // The row gets the same settings file as the header, so that its cells match the columns
    // shown.
    CRowObj* row = s.FindVariable("Level")->AddRow(s, server_.get(), list, nullptr, ini);
    EXPECT_EQ(row->GetCellCount(), 8);
    EXPECT_EQ(row->GetCellText(6), "Resource1");
    // With the POU column alone, each row's POU stands under its title.
    plat::profile::WriteString(ini, "DIALOG", "ShowResourceCol", "0");
    Gwi_CContainedItem::SetListFiller(list, word);
    variable.FillHeader(list, ini);
    ASSERT_EQ(list.GetColumnCount(), 7);
    EXPECT_EQ(list.model()->headerData(6, Qt::Horizontal).toString(), "POU");
    row = s.FindVariable("speed")->AddRow(s, server_.get(), list, nullptr, ini);
    EXPECT_EQ(row->GetCellCount(), 7);
    // Cell 6 held the resource when both extra columns were on and holds the POU now. The place of
    // a value depends on the columns shown, so it must not be taken as fixed.
    EXPECT_EQ(row->GetCellText(6), "Main");
}

}  // namespace gwi_dialog_test

namespace gwi_dialog_test {

// The modeless box opened again without a name keeps the filters the user
// chose; opened with a name, it chooses them from that name again.
TEST_F(GwiDialogTest, ReopenedWithoutANameTheBoxKeepsItsFilters) {
    QWidget owner;
    Gwi_CInterface selector;
    selector.Gwi_Init(0);
    selector.Gwi_ShowDialog(server_.get(), &owner, 0, "", PouPath("Main"), 0, 0, 0, 0, nullptr);
    Gwi_CDialogVariables* d = selector.Dialog();
    const int real = d->TypeBox()->findText("REAL");
    // Index 0 is "All Types" and -1 means not found, so only a value above 0 is a real type to
    // filter by.
    ASSERT_GT(real, 0);
    d->TypeBox()->setCurrentIndex(real);
    // activated is sent by hand because it marks a choice of the user, and only such a choice is
    // to be kept for the next showing.
    d->TypeBox()->activated(real);
    d->DirectionBox()->setCurrentIndex(3);
    d->DirectionBox()->activated(3);
    QTest::keyClick(d, Qt::Key_Escape);
    selector.Gwi_ShowDialog(server_.get(), &owner, 0, "", PouPath("Main"), 0, 0, 0, 0, nullptr);
    EXPECT_EQ(d->TypeBox()->currentText(), "REAL");
    EXPECT_EQ(d->DirectionBox()->currentText(), "Internal");
    QTest::keyClick(d, Qt::Key_Escape);
    // A start name overrides what was kept: the type follows the variable, and the direction goes
    // back to all so that the variable is not filtered out.
    selector.Gwi_ShowDialog(server_.get(), &owner, 0, "speed", PouPath("Main"), 0, 0, 0, 0, nullptr);
    EXPECT_EQ(d->TypeBox()->currentText(), "DINT");
    EXPECT_EQ(d->DirectionBox()->currentText(), "All Directions");
    selector.Gwi_Close();
}

}  // namespace gwi_dialog_test

namespace gwi_dialog_test {

// A type the box took from a start name is not the user's choice: opened
// again without a name (as for a block's pin, which asks for no type) the
// box shows all types, and the list starts at its top, not where the
// last name was.
TEST_F(GwiDialogTest, ReopenedWithoutANameAfterANamedShowingTheBoxShowsAllTypesFromTheTop) {
    // Sixty rows are more than the list can show, so selecting b50 has to scroll it. The two
    // digits keep the names in number order, b00 to b59.
    for (int i = 0; i < 60; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "b%02d", i);
        AddVariable(main_, kLocal, name, kBOOL);
    }
    QWidget owner;
    owner.resize(400, 300);
    Gwi_CInterface selector;
    selector.Gwi_Init(0);
    selector.Gwi_ShowDialog(server_.get(), &owner, 0, "b50", PouPath("Main"), 0, 0, 0, 0, nullptr);
    Gwi_CDialogVariables* d = selector.Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TypeBox()->currentText(), "BOOL");
    EXPECT_EQ(Selected(d), "b50");
    QApplication::processEvents();
    // This makes sure the list really was scrolled; otherwise the position 0 expected after the
    // second showing would prove nothing.
    EXPECT_GT(d->List()->verticalScrollBar()->value(), 0);
    QTest::keyClick(d, Qt::Key_Escape);
    selector.Gwi_ShowDialog(server_.get(), &owner, 0, "", PouPath("Main"), 0, 0, 0, 0, nullptr);
    QApplication::processEvents();
    // The filter BOOL came from the name b50 and not from a choice in the type box, so it is not
    // kept as REAL was in the test before.
    EXPECT_EQ(d->TypeBox()->currentText(), "All Types");
    EXPECT_EQ(d->List()->verticalScrollBar()->value(), 0);
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    d->grab().save(QString::fromStdString((folder / "gwi-reopened-without-a-name.png").string()));
    selector.Gwi_Close();
}

// The column widths go under the keys of the columns shown: switching the
// list from variables to defined words keeps the variables' widths as such.
TEST_F(GwiDialogTest, SwitchingToDefinedWordsKeepsTheVariableColumnWidths) {
    Gwi_CInterface selector;
    OnModal([&](QDialog* dialog) {
        auto* d = static_cast<Gwi_CDialogVariables*>(dialog);
        // A width that no column is likely to have by itself, so it can be recognised under
        // whichever key it is stored.
        d->List()->SetColumnWidth(0, 222);
        const int words = d->TypeBox()->findText("Defined words");
        ASSERT_GT(words, 0);
        d->TypeBox()->setCurrentIndex(words);
        d->TypeBox()->activated(words);
        const std::string ini = d->SettingsPath();
        // Read while the dialog is still open, so the width must have been written when the list
        // was switched and not only on closing.
        EXPECT_EQ(plat::profile::GetInt(ini, "COLWIDTH", "Variable_Name", 0), 222);
        // A missing key gives the default 163, which also passes: what counts is that the width of
        // a variable column does not end up under the key of a defined words column.
        EXPECT_NE(plat::profile::GetInt(ini, "COLWIDTH", "DefWords_Word", 163), 222);
        d->reject();
    });
    Modal(selector);
}

}  // namespace gwi_dialog_test
