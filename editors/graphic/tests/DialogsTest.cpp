/*
 * Drives the editor's dialogs as a user would, offscreen state included: members are set, the
 * dialog is shown, controls are found by object name or id and clicked or typed into, and the
 * members are read back. The breakpoints dialog also talks to a RecordingLink, so its tests feed
 * answers through FillList by hand and compare the requests it sent. Refused input has to leave
 * the dialog open and, where a message is expected, put it among the texts returned by Shown().
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "editors/graphic/Vek_DlgBreakpoints.h"
#include "editors/graphic/Vek_Dlgs.h"
#include "editors/graphic/tests/VekDebugTestSupport.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/views/CHScrollListBox.h"

namespace dialogs_test {

using vekdbg::Breakpoint;
using vekdbg::ListAnswer;

// GoogleTest builds a new fixture for each test, so the link starts without requests. Qt needs its
// application object before the first widget; as a base, WithApp is constructed before the test
// body creates a dialog.
struct Dialogs : ::testing::Test, vekdbg::WithApp, vekdbg::ShownMessages {
    vekdbg::RecordingLink link;
};

// Looks up names by reference and leaves a field empty when the reference is unknown; the dialog
// then shows "?" for it. The escape \xEE ends before the n, which is no hex digit, and must reach
// the list as the single letter î.
Vek_CDlgBreakpoints::Names SampleNames(const Vek_SBreakPoint& record) {
    Vek_CDlgBreakpoints::Names names;
    if (record.lConfigRef == 1) names.configuration = "Config1";
    if (record.lResourceRef == 2) names.resource = "Res1";
    if (record.lPOURef == 30) names.pou = "Counter";
    if (record.lPOURef == 31) names.pou = "Bl\xEEnker";  // the database's 8-bit text
    return names;
}

TEST_F(Dialogs, BreakpointListWhileClosedIsKeptAndTheTruncationStillTold) {
    Vek_CDlgBreakpoints dialog(link, SampleNames);
    // One record is present but the answer reports 3, which is what triggers the truncation
    // message. FillList still returns true.
    const vekdbg::Bytes answer = ListAnswer({Breakpoint(1, 2, 30, 4)}, 3);
    EXPECT_TRUE(dialog.FillList(answer.data(), answer.size()));
    EXPECT_EQ(dialog.GetList()->count(), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Too many breakpoints are defined.  Some will be truncated in the list."});
}

TEST_F(Dialogs, BreakpointsDialogListsRemovesAndFollowsTheSelection) {
    Vek_CDlgBreakpoints dialog(link, SampleNames);
    dialog.show();
    EXPECT_TRUE(dialog.IsOpen());
    // Showing the dialog is enough to request the list; the test then plays the workbench and
    // delivers the answer itself.
    ASSERT_EQ(link.Kinds(), std::vector<int32_t>{VEK_REQ_BREAKPOINT_LIST});
    vekdbg::Bytes answer =
        ListAnswer({Breakpoint(1, 2, 30, 4, 0), Breakpoint(1, 2, 31, 12, 2), Breakpoint(9, 2, 77, 1, 0)});
    // The third record has configuration 9 and POU 77, both unknown to SampleNames, while resource
    // 2 is known, hence "?:Res1:?". A last argument of 2 marks the second breakpoint disabled.
    EXPECT_TRUE(dialog.FillList(answer.data(), answer.size()));
    EXPECT_EQ(vekdbg::Lines(*dialog.GetList()), (std::vector<std::string>{"Config1:Res1:Counter: line4",
                                                                  "Config1:Res1:Blînker: line12 **disabled**",
                                                                  "?:Res1:?: line1"}));
    EXPECT_TRUE(vekdbg::SaveScreenshot(dialog, "vek-breakpoints-dialog"));

    // Remove the last line: request 3 with its record, then the list again.
    dialog.GetList()->setCurrentRow(2);
    // Drops the request made on showing, so that the next check sees just what the click sent.
    link.requests.clear();
    QTest::mouseClick(dialog.findChild<QPushButton*>("Button752"), Qt::LeftButton);
    ASSERT_EQ(link.Kinds(), (std::vector<int32_t>{VEK_REQ_REMOVE_BREAKPOINT, VEK_REQ_BREAKPOINT_LIST}));
    EXPECT_EQ(link.requests[0].Breakpoint().lPOURef, 77);
    answer = ListAnswer({Breakpoint(1, 2, 30, 4, 0), Breakpoint(1, 2, 31, 12, 2)});
    dialog.FillList(answer.data(), answer.size());
    // Row 2 was selected and no longer exists after the refill, so the selection moves to the new
    // last row, 1.
    EXPECT_EQ(dialog.GetList()->currentRow(), 1);

    link.requests.clear();
    QTest::mouseClick(dialog.findChild<QPushButton*>("Button753"), Qt::LeftButton);
    ASSERT_EQ(link.Kinds(), (std::vector<int32_t>{VEK_REQ_REMOVE_BREAKPOINT, VEK_REQ_BREAKPOINT_LIST}));
    const Vek_SBreakPoint all = link.requests[0].Breakpoint();
    EXPECT_EQ(all.lConfigRef, -1);
    EXPECT_EQ(all.lResourceRef, -1);
    EXPECT_EQ(all.lPOURef, -1);
    EXPECT_EQ(all.lLine, 0);

    // A malformed list leaves the lines as they were.
    answer[0] = 9;
    // The changed byte belongs to the header's record count, which now claims more records than
    // the two that follow.
    EXPECT_FALSE(dialog.FillList(answer.data(), answer.size()));
    EXPECT_EQ(dialog.GetList()->count(), 2);

    QTest::mouseClick(dialog.findChild<QPushButton*>("ButtonOK"), Qt::LeftButton);
    EXPECT_FALSE(dialog.IsOpen());
}

// A disabled breakpoint of a POU built without debug information says why
// and how to turn it on; an active one, or one disabled in a POU that has
// debug information, keeps its plain line.
TEST_F(Dialogs, ADisabledBreakpointOfAPouWithoutDebugInformationSaysWhyAndHowToTurnItOn) {
    // Wraps SampleNames and clears debugInformation for POU 30 alone, so both kinds of POU appear
    // in one list.
    Vek_CDlgBreakpoints dialog(link, [](const Vek_SBreakPoint& record) {
        Vek_CDlgBreakpoints::Names names = SampleNames(record);
        names.debugInformation = record.lPOURef != 30;  // Counter is built without
        return names;
    });
    dialog.resize(1100, 160);
    dialog.show();
    // The records cover disabled without debug information, active without it, and disabled with
    // it; the first alone gets the long explanation.
    const vekdbg::Bytes answer =
        ListAnswer({Breakpoint(1, 2, 30, 4, 1), Breakpoint(1, 2, 30, 6, 0), Breakpoint(1, 2, 31, 12, 2)});
    ASSERT_TRUE(dialog.FillList(answer.data(), answer.size()));
    EXPECT_EQ(vekdbg::Lines(*dialog.GetList()),
              (std::vector<std::string>{
                  "Config1:Res1:Counter: line4 **disabled**: the POU is built without debug information. To turn it "
                  "on, tick \"Generate debug information\" in the workbench (Properties of the POU, Code Generation), "
                  "then build.",
                  "Config1:Res1:Counter: line6", "Config1:Res1:Blînker: line12 **disabled**"}));
    EXPECT_TRUE(vekdbg::SaveScreenshot(dialog, "vek-breakpoints-dialog-without-debug-information"));
}

// Selecting a row copies its label into the edit, but the text there is checked on OK, so a typed
// label can still be refused. Double-clicking a row accepts the dialog with that row's label.
TEST_F(Dialogs, JumpLabelWithABlankIsRefused) {
    Vek_CDlgJump dialog({QStringLiteral("L1"), QStringLiteral("Done")});
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>("Edit535");
    auto* list = dialog.findChild<QListWidget*>("List536");
    ASSERT_EQ(list->count(), 2);
    list->setCurrentRow(1);
    EXPECT_EQ(edit->text(), QStringLiteral("Done"));
    edit->setText(QStringLiteral("my label"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("ButtonOK"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Shown(), std::vector<std::string>{"Invalid label"});
    // Item rectangles are in viewport coordinates, so the mouse events go to the viewport. Row 0
    // differs from the row selected earlier, so getting L1 proves that the click replaced the
    // refused text.
    const QRect rect = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strLabel, QStringLiteral("L1"));
}

TEST_F(Dialogs, DescriptionCannotShrinkBelowItsMinimumAndIsReadOnlyWhenAsked) {
    Vek_CDlgDescriptor dialog;
    dialog.m_strDescription = QStringLiteral("counts pulses");
    dialog.m_bReadOnly = 1;
    dialog.show();
    // Asks for less than the minimum in both directions; the size must stop at 300 x 200, and the
    // button position below is the one for that size.
    dialog.resize(100, 80);
    EXPECT_EQ(dialog.size(), QSize(300, 200));
    EXPECT_FALSE(dialog.findChild<QPushButton*>("ButtonOK")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPlainTextEdit*>("Edit534")->isEnabled());
    EXPECT_EQ(dialog.findChild<QPushButton*>("ButtonOK")->pos(), QPoint(30, 170));
}

// View kind 0 is a text view: ratio, name, grid, zoom and debug bar controls are disabled, though
// the ratio still shows its value 2. The language bar stays available.
TEST_F(Dialogs, LayoutOfATextViewDisablesTheDiagramControls) {
    Vek_SLayoutContext context;
    context.viewKind = 0;
    context.testMode = false;
    Vek_CDlgLayout dialog(context);
    dialog.show();
    EXPECT_EQ(static_cast<QLineEdit*>(dialog.Control(Vek_CDlgLayout::IDC_RATIO))->text(), QStringLiteral("2"));
    for (int id : {Vek_CDlgLayout::IDC_RATIO, Vek_CDlgLayout::IDC_NAME, Vek_CDlgLayout::IDC_GRID,
                   Vek_CDlgLayout::IDC_ZOOM_OTHER, Vek_CDlgLayout::IDC_ADJUST, Vek_CDlgLayout::IDC_DEBUG_BAR}) {
        EXPECT_FALSE(dialog.Control(id)->isEnabled()) << id;
    }
    EXPECT_TRUE(dialog.Control(Vek_CDlgLayout::IDC_LANGUAGE_BAR)->isEnabled());
    EXPECT_TRUE(vekdbg::SaveScreenshot(dialog, "vek-layout-dialog"));
}

TEST_F(Dialogs, LayoutAdjustComputesTheFittingZoom) {
    struct Case {
        int kind;
        long ldProduct;
        double fbdWidth;
        int expected;
    };
    // LD: 600 * 100 / 1500 = 40. FBD: floor(600 / 1000 * 250 + 350) / 12 = 500 / 12 = 41.
    // LD of width 0: the zoom stays 77.
    const Case cases[] = {{1, 1500, 0, 40}, {2, 0, 1000, 41}, {1, 0, 0, 77}};
    for (const Case& c : cases) {
        Vek_SLayoutContext context;
        context.viewKind = c.kind;
        context.clientWidth = 600;
        context.ldWidthProduct = c.ldProduct;
        context.fbdWidth = c.fbdWidth;
        Vek_CDlgLayout dialog(context);
        // 77 differs from both computed results, so the zero-width case shows that the old zoom
        // was kept rather than computed again.
        dialog.m_nOtherZoom = 77;
        dialog.show();
        QTest::mouseClick(static_cast<QPushButton*>(dialog.Control(Vek_CDlgLayout::IDC_ADJUST)), Qt::LeftButton);
        // The click alone updates the member, without accept(). The other-zoom button is checked
        // even when the value did not change.
        EXPECT_EQ(dialog.m_nOtherZoom, c.expected) << c.kind;
        EXPECT_TRUE(static_cast<QRadioButton*>(dialog.Control(Vek_CDlgLayout::IDC_ZOOM_OTHER))->isChecked());
    }
}

TEST_F(Dialogs, LayoutRefusesARatioOutsideOneToFive) {
    Vek_SLayoutContext context;
    context.viewKind = 1;
    Vek_CDlgLayout dialog(context);
    dialog.show();
    static_cast<QLineEdit*>(dialog.Control(Vek_CDlgLayout::IDC_RATIO))->setText(QStringLiteral("6"));
    // Calling accept() directly runs the same range check without a button: 6 keeps the dialog
    // open, while 5, the upper limit, is taken and stored in m_nRatio.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    static_cast<QLineEdit*>(dialog.Control(Vek_CDlgLayout::IDC_RATIO))->setText(QStringLiteral("5"));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.m_nRatio, 5);
}

TEST_F(Dialogs, NumberDialogsTakeAnIntegerOnly) {
    Vek_CDlgGotoLine line;
    line.m_nLine = 3;
    line.show();
    auto* edit = line.findChild<QLineEdit*>("Edit543");
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
    // Without clearing, the typed digits could join the 3 already there.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(line.result(), QDialog::Accepted);
    EXPECT_EQ(line.m_nLine, 12);

    Vek_CDlgSettings tabs;
    tabs.m_nTabSize = 4;
    tabs.show();
    // An empty field is no integer: accept() must refuse it and leave the tab size at 4.
    tabs.findChild<QLineEdit*>("Edit531")->clear();
    tabs.accept();
    EXPECT_TRUE(tabs.isVisible());
    EXPECT_EQ(tabs.m_nTabSize, 4);
    // The count covers the whole test, so the accepted line number must not have produced a
    // message either.
    EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(Dialogs, PasteSpecialAndRungCommentExchangeTheirValues) {
    Vek_CDlgPasteSpecial paste;
    paste.m_nWhere = Vek_CDlgPasteSpecial::kAfter;
    paste.show();
    EXPECT_TRUE(paste.findChild<QRadioButton*>("Radio529")->isChecked());
    auto* parallel = paste.findChild<QRadioButton*>("Radio530");
    // A radio button reacts only on its indicator and label, so the default click at the widget's
    // centre could miss when the widget is wider than its text.
    QTest::mouseClick(parallel, Qt::LeftButton, {}, QPoint(6, parallel->height() / 2));  // on its circle
    paste.accept();
    EXPECT_EQ(paste.m_nWhere, Vek_CDlgPasteSpecial::kParallel);

    Vek_CDlgRungComment comment;
    comment.show();
    auto* edit = comment.findChild<QLineEdit*>("Edit507");
    // 300 characters are typed and 255 remain after accept(), the longest rung comment the dialog
    // returns.
    QTest::keyClicks(edit, QString(300, u'x'));
    comment.accept();
    EXPECT_EQ(comment.m_strComment.size(), 255);
}

}  // namespace dialogs_test
