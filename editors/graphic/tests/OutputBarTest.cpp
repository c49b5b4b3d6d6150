/*
 * Feeds raw build lines, build results and call stack replies straight into the output widgets,
 * then compares the list rows, kept positions, signals and shown messages that come out. Build
 * lines reach the list one at a time, through the build callbacks, or from a resource's message
 * file; the POU's language decides how an error's position is written. Call stack replies are
 * built byte by byte, so their header layout is part of what is checked. Both fixtures hold a
 * fresh widget for each test.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "editors/graphic/Vek_COutputBar.h"
#include "editors/graphic/Vek_DebugOutput.h"
#include "editors/graphic/tests/VekDebugTestSupport.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/views/CHScrollListBox.h"

namespace outputbar_test {

using vekdbg::Answer;

// WithApp is a base and bar a member, so WithApp is constructed before the widget and destroyed
// after it. Keep that order, since a QWidget needs an application object.
struct OutputBar : ::testing::Test, vekdbg::WithApp {
    Vek_CBuildBar bar;
    QListWidget& List() { return *bar.GetTraceList(); }
};

TEST_F(OutputBar, LinesByKind) {
    struct Case {
        int language;
        int kind;
        const char* text;
        const char* line;  // nullptr: no line
        int x, y;          // the position kept (kinds 2 and 8)
    };
    // The language changes only the printed position. In "0::8,3" under language 2, the pair after
    // "::" is kept as x=8, y=3, but the row prints just "(3)"; languages 4 and 5 print both
    // numbers, as in "(10,20)". An empty text still makes an empty row, while the unlisted kind 5
    // makes none.
    const Case cases[] = {
        {2, 0, "0::Building Res1", "uilding Res1", 0, 0},
        {2, 0, "0::Res1::Compiling", "Compiling", 0, 0},
        {2, 3, "3:RES1:DB::links checked", "links checked", 0, 0},
        {2, 1, "1:C:\\P\\Res1\\Pou1::note", "note", 0, 0},
        {2, 2, "2:RES1:Bad:0,0::8,3:0001-0019:Var:not declared", "Err 0001-0019:(3):Var:not declared", 8, 3},
        {3, 8, "8:RES1:Fb:0,0::2,14:0021-0019:X:unused", "Err 0021-0019:(14):X:unused", 2, 14},
        {5, 2, "2:C:\\P\\Res1\\Pou1:10,20:0001-0009:Item:text", "Err 0001-0009:(10,20):Item:text", 10, 20},
        {4, 2, "2:/p/Cfg/Res1/Main:2,1:0012-0019:Lamp:bad coil", "Err 0012-0019:(2,1):Lamp:bad coil", 2, 1},
        {5, 2, "2:/p/Cfg/Res1/Main:0,3:0016-0007:TON:inputs missing", "Err 0016-0007:(0,3):TON:inputs missing", 0, 3},
        // A compiler's warning is built as an error line is, its text kept.
        {4, 2, "2:/p/Cfg/Res1/Main:3,2:0191-0008:WARNING :TON, RunTimer:called outside a block",
         "Err 0191-0008:(3,2):WARNING :TON, RunTimer:called outside a block", 3, 2},
        {2, 0, "", "", 0, 0},
        {2, 3, "", "", 0, 0},
        {2, 5, "5:anything", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        bar.Clear();
        // The language has to be set before the line is added, because the row's text is formatted
        // from it.
        bar.SetCurrentPOU("pou", c.language);
        bar.AddBuildLine(c.kind, c.text);
        if (!c.line) {
            EXPECT_EQ(List().count(), 0) << c.text;
            continue;
        }
        // Fatal on purpose: item(0) is null on an empty list and the next line dereferences it.
        ASSERT_EQ(List().count(), 1) << c.text;
        EXPECT_EQ(List().item(0)->text().toStdString(), c.line) << c.text;
        const auto position = bar.PositionOf(0);
        // The x and y of 0 in the other rows are only fillers; for those kinds no position may
        // exist at all.
        EXPECT_EQ(position.has_value(), c.kind == 2 || c.kind == 8) << c.text;
        if (position) {
            EXPECT_EQ(position->x, c.x) << c.text;
            EXPECT_EQ(position->y, c.y) << c.text;
        }
    }
}

TEST_F(OutputBar, BuildOutputCutsTheLineEndAndShowsTheBar) {
    bar.SetCurrentPOU("pou", 2);
    bar.hide();
    bar.OnBuildOutput(2, std::string("2:RES1:Bad:0,0::8,3:0001-0019:Var:not declared\n"));
    // A missing text still adds an empty row, which is the second entry expected below.
    bar.OnBuildOutput(0, std::nullopt);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(vekdbg::Lines(List()), (std::vector<std::string>{"Err 0001-0019:(3):Var:not declared", ""}));
}

// A plain line (the debugger's error lines, the FBD editor's messages, an
// LD force refused) shows a hidden bar too, so that it is seen.
TEST_F(OutputBar, APlainLineShowsTheHiddenBar) {
    bar.hide();
    {
        Vek_CDebugOutput output(&bar);
        output.OnErrorLine(output.Window(), "RES1:Cannot lock the variable");
        // Events are run inside the block, while output still exists, so that anything it queued
        // is delivered before it is destroyed.
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(bar.isVisible());
    // Hidden again so that the next visibility check depends on DisplayMessage alone.
    bar.hide();
    bar.DisplayMessage("Vek:FBD message");
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(vekdbg::Lines(List()), (std::vector<std::string>{"RES1:Cannot lock the variable", "Vek:FBD message"}));
}

// The command kept beside a "build first" runs once after a clean build
// (warnings allowed), never after errors or an abort, and not twice.
TEST_F(OutputBar, TheCommandKeptForAfterTheBuildRunsOnceWhenItBuiltCleanly) {
    std::vector<int> ran;
    // The runner refers to a local, yet bar outlives the test body, so no command may be run after
    // the body ends.
    bar.SetCommandRunner([&ran](int command) { ran.push_back(command); });
    auto settle = [] { for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(); };
    bar.SetCommandAfterBuild(768);
    // Errors are in the high 16 bits and warnings in the low 16, giving 0x10002 here. A build with
    // errors also resets the kept command to 0, so it must be set again before the next build.
    bar.OnBuildFinished((1u << 16) | 2u);  // 1 error, 2 warnings
    settle();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(bar.GetCommandAfterBuild(), 0);
    bar.SetCommandAfterBuild(768);
    bar.OnBuildAborted(0);
    settle();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(bar.GetCommandAfterBuild(), 0);
    bar.SetCommandAfterBuild(762);
    bar.OnBuildFinished(3u);  // 0 errors, 3 warnings
    EXPECT_TRUE(ran.empty());  // not from inside the build's message
    settle();
    // A second clean build with no command set in between: ran must still hold the single 762.
    bar.OnBuildFinished(0u);
    settle();
    EXPECT_EQ(ran, std::vector<int>{762});
}

TEST_F(OutputBar, DoubleClickSendsTheViewToAnErrorsPosition) {
    bar.SetCurrentPOU("pou", 2);
    bar.AddBuildLine(1, "1:C:\\P\\Res1\\Pou1::note");
    bar.AddBuildLine(2, "2:RES1:Bad:0,0::8,3:0001-0019:Var:not declared");
    // The bar gets a size and is shown first, so that the rows are laid out when their rectangles
    // are asked for.
    bar.resize(500, 160);
    bar.show();
    QSignalSpy spy(&bar, &Vek_CBuildBar::positionRequested);
    auto doubleClick = [&](int row) {
        // visualItemRect answers in viewport coordinates, which is why the clicks go to the
        // viewport and not to the list.
        const QRect rect = List().visualItemRect(List().item(row));
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, rect.center());
    };
    // Row 0 is a kind 1 line and keeps no position, so nothing is emitted.
    doubleClick(0);
    EXPECT_EQ(spy.count(), 0);
    doubleClick(1);
    ASSERT_EQ(spy.count(), 1);
    const auto position = spy.at(0).at(0).value<BuildMessagePosition>();
    EXPECT_EQ(position.x, 8);
    EXPECT_EQ(position.y, 3);
    EXPECT_TRUE(vekdbg::SaveScreenshot(bar, "vek-output-bar"));
}

TEST_F(OutputBar, MessageFileOfTheResourceShowsThisPOUsLines) {
    plat::testsupport::TestEnv env;
    const std::string pou = env.Path("P/Cfg/Res1/Counter.stf");
    env.WriteFile("P/Cfg/Res1/Res1.err",
                  "0::Build started\r\n"
                  "2:" + env.Path("P/Cfg/Res1/Counter") + "::4,2:0001-0019:X:bad\r\n"
                  "2:" + env.Path("P/Cfg/Res1/Blinker") + "::1,1:0001-0019:Y:other POU\r\n"
                  "3:RES1::resource line\r\n"
                  "8:" + env.Path("P/Cfg/Res1/COUNTER") + "::1,5:0002-0019:Z:warned\r\n");
    // The folder holding the POU names the message file: Res1/Counter.stf leads to Res1/Res1.err,
    // with either path separator.
    EXPECT_EQ(Vek_CBuildBar::GetMessageFilePath(pou), env.Path("P/Cfg/Res1/Res1.err"));
    EXPECT_EQ(Vek_CBuildBar::GetMessageFilePath("C:\\P\\Cfg\\Res1\\Counter.stf"), "C:\\P\\Cfg\\Res1\\Res1.err");
    // Of the five lines, three are shown: both of Counter's, matched without regard to case, and
    // the resource's kind 3 line. The start line and Blinker's error are left out.
    EXPECT_EQ(bar.ShowMessagesOf(pou, 2), 1);
    EXPECT_EQ(vekdbg::Lines(List()), (std::vector<std::string>{"Err 0001-0019:(2):X:bad", "resource line",
                                                       "Err 0002-0019:(5):Z:warned"}));
    // The same POU again (another case) does not reload.
    List().addItem(QStringLiteral("kept"));
    // 0 is returned both for no reload and for a missing file, so the row count tells them apart:
    // three loaded rows plus "kept" make 4.
    EXPECT_EQ(bar.ShowMessagesOf(env.Path("P/Cfg/Res1/COUNTER.stf"), 2), 0);
    EXPECT_EQ(List().count(), 4);
    // A POU without a message file leaves the bar empty.
    EXPECT_EQ(bar.ShowMessagesOf(env.Path("P/Cfg/Res2/Blinker.stf"), 2), 0);
    EXPECT_EQ(List().count(), 0);
}

struct CallStackBar : ::testing::Test, vekdbg::WithApp, vekdbg::ShownMessages {
    Vek_CCallstackBar bar;
};

// The header takes 20 bytes: sent at offset 10, exist at 12, overflow at 16, with the text from 20
// on.
vekdbg::Bytes Stack(uint16_t sent, uint16_t exist, int32_t overflow, const std::string& text) {
    return Answer().Zeros(10).U16(sent).U16(exist).Zeros(2).I32(overflow).Text(text).bytes;
}

// Each level takes three fields ended by "/". An empty field is skipped, so "Counter//Cfg/" gives
// "Counter - Cfg", but a single space counts as text and keeps its separator.
TEST_F(CallStackBar, LevelsJoinTheirNonEmptyFields) {
    const vekdbg::Bytes reply = Stack(3, 3, 0, "MAIN/Res1/ /Counter//Cfg/Timer1/TON/x/");
    bar.ShowCallStack(reply.data(), reply.size());
    EXPECT_EQ(vekdbg::Lines(*bar.GetList()), (std::vector<std::string>{"MAIN - Res1 -  ", "Counter - Cfg", "Timer1 - TON - x"}));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(CallStackBar, TruncationAndOverflowAreTold) {
    // Two sent of five, the second level lacks its last "/".
    const vekdbg::Bytes reply = Stack(2, 5, 1, "A/B/C/D/E");
    bar.ShowCallStack(reply.data(), reply.size());
    // A, B and C complete the first level; D and E lack the closing "/", so "..." stands in their
    // place.
    EXPECT_EQ(vekdbg::Lines(*bar.GetList()), (std::vector<std::string>{"A - B - C", "..."}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "Call stack is too big to be displayed.  Last items were truncated.",
                           "The call stack is in overflow."}));
    // A reply shorter than its header is dropped; the list stays.
    bar.ShowCallStack(reply.data(), 19);
    EXPECT_EQ(bar.GetList()->count(), 2);
}

}  // namespace outputbar_test
