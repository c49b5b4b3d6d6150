// The write forms' layout and the check of an entered text.
#include <gtest/gtest.h>

#include "debugger/dialogs/Wib_RunningResourceDlg.h"
#include "debugger/dialogs/Wib_WriteDialogs.h"

namespace write_dialogs_test {

// Value, lock options and project path keep the record's own defaults; a test sets just the
// members it is about.
Wib_SWriteDialog Dialog(Wib_EWriteDialog form, uint16_t type, uint16_t base = 10,
                        bool nonIo = false) {
    Wib_SWriteDialog dialog;
    dialog.dialog = form;
    dialog.type = type;
    dialog.base = base;
    dialog.nonIo = nonIo;
    return dialog;
}

// DINT, INT and UDINT are in the list of integer types that get the "16#" prefix in base 16; REAL
// and TIME are not.
constexpr uint16_t kDint = 3, kInt = 7, kReal = 4, kTime = 5, kUdint = 11;

// The rows work in pairs. "FF" fails in base 10 but passes in base 16, where it is checked as
// "16#FF"; "XY" fails even with the prefix. 40000 is above the INT limit of 32767. A REAL gets no
// prefix, so "abc" fails in base 16 too. An empty text needs both the plain value form and
// `nonIo`: the binding form refuses it with the same flag.
TEST(WriteDialogs, EnteredTextIsCheckedAgainstTheVariablesType) {
    struct Case {
        Wib_EWriteDialog form;
        uint16_t type, base;
        bool nonIo;
        const char* text;
        Wib_EWriteCheck expected;
    } cases[] = {
        {WIB_DLG_WRITE_VALUE, kDint, 10, false, "", WIB_WRITE_EMPTY},
        {WIB_DLG_WRITE_VALUE, kDint, 10, true, "", WIB_WRITE_ACCEPTED},
        {WIB_DLG_WRITE_BINDING_VALUE, kDint, 10, true, "", WIB_WRITE_EMPTY},
        {WIB_DLG_WRITE_DEVBIND_VALUE, kDint, 10, false, "", WIB_WRITE_EMPTY},
        {WIB_DLG_WRITE_VALUE, kDint, 10, false, "255", WIB_WRITE_ACCEPTED},
        {WIB_DLG_WRITE_VALUE, kDint, 10, false, "16#FF", WIB_WRITE_ACCEPTED},
        {WIB_DLG_WRITE_VALUE, kDint, 10, false, "FF", WIB_WRITE_TYPE_MISMATCH},
        {WIB_DLG_WRITE_VALUE, kDint, 16, false, "FF", WIB_WRITE_ACCEPTED},
        {WIB_DLG_WRITE_VALUE, kDint, 16, false, "16#FF", WIB_WRITE_ACCEPTED},
        {WIB_DLG_WRITE_VALUE, kDint, 16, false, "XY", WIB_WRITE_TYPE_MISMATCH},
        {WIB_DLG_WRITE_BINDING_VALUE, kUdint, 16, false, "ff", WIB_WRITE_ACCEPTED},
        {WIB_DLG_WRITE_VALUE, kInt, 10, false, "40000", WIB_WRITE_TYPE_MISMATCH},
        {WIB_DLG_WRITE_VALUE, kDint, 10, false, "1.5", WIB_WRITE_TYPE_MISMATCH},
        {WIB_DLG_WRITE_VALUE, kReal, 10, false, "1.5", WIB_WRITE_ACCEPTED},
        {WIB_DLG_WRITE_VALUE, kReal, 16, false, "abc", WIB_WRITE_TYPE_MISMATCH},
        {WIB_DLG_WRITE_VALUE, kTime, 10, false, "t#2s", WIB_WRITE_ACCEPTED},
        {WIB_DLG_WRITE_VALUE, kTime, 10, false, "2s", WIB_WRITE_TYPE_MISMATCH},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wib_CheckWriteText(Dialog(c.form, c.type, c.base, c.nonIo), c.text), c.expected)
            << c.form << " type " << c.type << " base " << c.base << " '" << c.text << "'";
    // The result's number is also the number of its string, so a wrong number would show up here
    // as a wrong text.
    EXPECT_EQ(Wib_WriteCheckText(WIB_WRITE_EMPTY), "Enter a new value ");
    EXPECT_EQ(Wib_WriteCheckText(WIB_WRITE_TYPE_MISMATCH),
              "Variable and value have not the same type! ");
}

// One record is changed step by step, so options set in an earlier step still count in the later
// ones.
TEST(WriteDialogs, LayoutMarksTheValueAndHidesTheLocksByTheOptions) {
    Wib_SWriteDialog bools = Dialog(WIB_DLG_WRITE_BOOL, 1);
    bools.value = "TRUE";
    Wib_SWriteLayout layout = Wib_WriteLayout(bools);
    EXPECT_EQ(layout.marked, WIB_BTN_TRUE);
    EXPECT_EQ(layout.markStyle, Wib_EMarkStyle::Pushed);
    EXPECT_TRUE(layout.lockShown && layout.unlockShown && layout.locksImplemented);

    bools.value = "FALSE";
    bools.lockB = 1;  // option C zero: no locks, Cancel centred
    layout = Wib_WriteLayout(bools);
    EXPECT_EQ(layout.marked, WIB_BTN_FALSE);
    EXPECT_FALSE(layout.lockShown || layout.unlockShown);
    EXPECT_TRUE(layout.cancelCentred);

    // Option B is still 1 from the step before; C=1 with D=0 is what takes its effect away.
    bools.lockC = 1;  // option C set and D clear: the locks stay
    bools.lockA = 1;  // but option A hides "Unlock"
    layout = Wib_WriteLayout(bools);
    EXPECT_TRUE(layout.lockShown);
    EXPECT_FALSE(layout.unlockShown || layout.cancelCentred);

    Wib_SWriteDialog value = Dialog(WIB_DLG_WRITE_VALUE, kDint);
    // B set with C zero hides both locks here as well, but Cancel stays in its place: it is
    // centred on the plain BOOL form alone.
    value.lockB = 1, value.lockD = 1;
    layout = Wib_WriteLayout(value);
    EXPECT_FALSE(layout.lockShown || layout.unlockShown || layout.cancelCentred);
    EXPECT_EQ(layout.marked, WIB_BTN_NONE);

    Wib_SWriteDialog binding = Dialog(WIB_DLG_WRITE_BINDING_BOOL, 1);
    binding.value = "TRUE";
    // Option B has no effect here, because a form without working locks returns before the options
    // are looked at.
    binding.lockB = 1;
    layout = Wib_WriteLayout(binding);
    EXPECT_EQ(layout.markStyle, Wib_EMarkStyle::Checked);
    EXPECT_TRUE(layout.lockShown && !layout.locksImplemented);
    // This form still names a marked button, but gives no style to draw the mark with.
    EXPECT_EQ(Wib_WriteLayout(Dialog(WIB_DLG_WRITE_DEVBIND_BOOL, 1)).markStyle,
              Wib_EMarkStyle::None);
}

// The same dialog object is shown three times: without a view, with a person who stops the
// resource, and with one who does not. The last run must give false although the one before it
// left the stop flag set.
TEST(RunningResourceDialog, StopsOnlyOnStopAndDownloadHeadlessNot) {
    Wib_CResRunningDlg dialog("RESOURCE1 in CONFIG1");
    EXPECT_FALSE(dialog.DoModal());
    struct Person : Wib_IResRunningView {
        Wib_EResRunningChoice choice = WIB_RESRUNNING_STOP_AND_DOWNLOAD;
        std::string shown;
        void ShowResRunning(Wib_CResRunningDlg& d) override {
            shown = d.GetText();
            EXPECT_EQ(d.OnButton(choice), WIB_RESRUNNING_CLOSED);
        }
    } person;
    Wib_SetResRunningView(&person);
    EXPECT_TRUE(dialog.DoModal());
    EXPECT_EQ(person.shown, "RESOURCE1 in CONFIG1");
    person.choice = WIB_RESRUNNING_NO_STOP;
    EXPECT_FALSE(dialog.DoModal());
    // The slot keeps just the address of the local `person`, so it is emptied before that object
    // goes out of scope; a later dialog would otherwise call a dead view.
    Wib_SetResRunningView(nullptr);
}

}  // namespace write_dialogs_test
