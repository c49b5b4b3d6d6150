// A variable typed into the dictionary window is saved and built: Return on
// the line "..." opens a new row's name cell, the name is typed, Ctrl+S
// saves, and the program that uses the new variable compiles.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "dictionary/list/Kejlist_CListCtrl.h"
#include "workbench/buildcmds/Zam_BuildCommands.h"
#include "workbench/buildcmds/tests/BuildTestSupport.h"
#include "workbench/dictionary/Zam_DicWindow.h"

namespace dic_build_test {

using DicBuildTest = build_test::SampleWorkbench;
using build_test::WaitUntil;

TEST_F(DicBuildTest, ANewVariableTypedInTheListIsSavedAndBuilt) {
    frame_->resize(1280, 800);
    frame_->show();
    QApplication::setActiveWindow(frame_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->RouteCommand(792));
    QTest::qWait(50);
    DIC_CChildFrame* dic = Zam_GetDictionaryFrame(*app_);
    ASSERT_NE(dic, nullptr);
    ASSERT_TRUE(dic->GetTreeView().SelectNode("Counter"));
    Kejlist_CListCtrl& list = dic->GetListView().GetList();
    CDicRowObj* special = list.GetSpecialRow();
    ASSERT_NE(special, nullptr);

    // Grid mode: Return on "..." makes a row and edits its name.
    list.SetLineMode(0);
    list.setFocus();
    list.setCurrentIndex(list.IndexOf(special, 0));
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_TRUE(list.IsEditing());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Reset");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20);
    CDicRowObj* reset = nullptr;
    for (CDicRowObj* row : list.GetDataRows())
        if (row->GetCellText(0) == "Reset") reset = row;
    ASSERT_NE(reset, nullptr);
    // A new variable of a program's node is a BOOL of that program.
    EXPECT_EQ(reset->GetCellText(list.GetColumns().type), "BOOL");
    EXPECT_EQ(reset->GetCellText(list.GetColumns().scope), "Counter");
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(dic->GetDocument().IsModified());

    // The program uses it; the project builds without an error.
    zamtest::WriteText(install_.SampleProject() + "/Config1/Res1/Counter.stf",
                       "PROGRAM Counter\nCount := Count + Increment;\nIF Count >= MaxCount OR Reset THEN\n"
                       "    Count := 0;\n    Wrapped := TRUE;\nEND_IF;\nEND_PROGRAM\n");
    dic->close();
    QTest::qWait(20);
    QSignalSpy done(frame_, &Zam_CMainFrame::buildDone);
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->RouteCommand(zam_buildcmd::ZAM_CMD_BUILD_PROJECT));
    ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }, 240000));
    WaitUntil([] { return !Tov_IsThreadRunning() && zam_build::RunningThreads() == 0; }, 10000);
    const build_test::Lines lines = OutputLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "SAMPLE:0 error(s), 0 warning(s)") << ::testing::PrintToString(lines);
    EXPECT_EQ(frame_->m_nBuildErrors.load(), 0);
}

}  // namespace dic_build_test
