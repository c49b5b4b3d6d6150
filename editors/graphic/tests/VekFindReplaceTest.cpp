// The workbench's find dialog reaches the active text view through messages
// 1742 to 1744: whole words with the underscore as part of a word, replace
// of the selected match, replace all, and nothing while the view's window
// is minimised.
#include "editors/graphic/tests/VekLinkedEditorTest.h"

namespace find_replace_test {

class VekFindReplace : public vekdbg::LinkedEditorTest {
protected:
    // wParam: match case, whole word; lParam: direction (1 down), from the start.
    int32_t Send(uint32_t message, bool matchCase, bool wholeWord, bool fromStart = true) {
        QeshNotification n{};
        n.message = message;
        n.wParam = (matchCase ? 1 : 0) | (int64_t(wholeWord ? 1 : 0) << 16);
        n.lParam = 1 | (int64_t(fromStart ? 1 : 0) << 16);
        return Frame()->OnWorkbenchMessage(n);
    }
};

TEST_F(VekFindReplace, FindReplaceAndReplaceAllInTheActiveView) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    Vek_CViewIL* view = ActiveView();
    ASSERT_NE(view, nullptr);
    view->moveCursor(QTextCursor::Start);

    // "Count" as a whole word: not inside "MaxCount"; the first match is
    // at the start of the body.
    link.findText = "count";
    EXPECT_EQ(Send(QESH_MSG_FIND_NEXT, false, true), 1);
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("Count"));
    EXPECT_EQ(view->textCursor().selectionStart(), 0);
    EXPECT_EQ(Send(QESH_MSG_FIND_NEXT, true, true), 0);  // match case: no "count"

    // Replace changes the selected match only; the find dialog's next
    // request goes on from there, to the very next match.
    link.findText = "Count";
    link.replaceText = "Total";
    EXPECT_EQ(Send(QESH_MSG_REPLACE, true, true), 1);
    EXPECT_TRUE(view->toPlainText().startsWith(QStringLiteral("Total := Count + Increment;")));
    EXPECT_FALSE(view->textCursor().hasSelection());
    EXPECT_EQ(Send(QESH_MSG_FIND_NEXT, true, true, false), 1);
    EXPECT_EQ(view->textCursor().selectionStart(), 9);

    EXPECT_EQ(Send(QESH_MSG_REPLACE_ALL, true, true), 0);
    EXPECT_EQ(view->toPlainText().count(QStringLiteral("Total")), 4);  // lines 1 (twice), 2 and 3
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("MaxCount")));
    EXPECT_TRUE(ActiveDocument()->IsModified());

    // A minimised window finds nothing and answers 0.
    ActiveDocument()->GetFrame()->showMinimized();
    link.findText = "Total";
    EXPECT_EQ(Send(QESH_MSG_FIND_NEXT, true, true), 0);
}

// A match found comes in front of the window the user was in (the
// workbench's, which asked).
TEST_F(VekFindReplace, AFoundMatchBringsTheEditorInFront) {
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    QWidget workbench;
    workbench.setWindowTitle(QStringLiteral("Workbench"));
    workbench.show();
    workbench.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&workbench));
    link.findText = "nowhere at all";
    EXPECT_EQ(Send(QESH_MSG_FIND_NEXT, false, true), 0);
    EXPECT_TRUE(workbench.isActiveWindow()) << "nothing found, nothing comes forward";
    link.findText = "Count";
    EXPECT_EQ(Send(QESH_MSG_FIND_NEXT, false, true), 1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(Frame()));
    Frame()->grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/editor-in-front-after-find-next.png"));
}

// The workbench's find in the project first asks whether a POU is open
// (message 1040): a POU open plain is, whichever instance the editor was
// last asked to open; with an instance (wParam 1), only that instance's.
TEST_F(VekFindReplace, APouIsOpenWhicheverInstanceWasOpenedLast) {
    const std::string toggle = AddIlFunctionBlock();
    ASSERT_TRUE(Start(Counter()));
    app_->m_strInstance = "TOGGLE1@Counter";
    ASSERT_NE(app_->OpenDocumentFile(toggle), nullptr);
    struct Case {
        std::string file;
        int64_t wParam;
        const char* param;
        int32_t open;
    } cases[] = {
        {Counter(), 0, "", 1},
        {Sample("Config1/Res2/Blinker.stf"), 0, "", 0},
        {toggle, 0, "", 1},
        {toggle, 1, "TOGGLE1@Counter", 1},
        {toggle, 1, "TOGGLE2@Counter", 0},
        {Counter(), 1, "TOGGLE1@Counter", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.param);
        link.requestFile = c.file;
        link.requestParam = c.param;
        QeshNotification n{};
        n.message = QESH_MSG_IS_FILE_OPEN;
        n.wParam = c.wParam;
        EXPECT_EQ(Frame()->OnWorkbenchMessage(n), c.open);
    }
}

// The text open behind the diagram Main while the editor's window is
// minimised: the find request's document comes forward with the window and
// its text is searched.
TEST_F(VekFindReplace, AFindForATextOfAMinimisedWindowShowsThatText) {
    vektest::FbdOpener opener;
    ASSERT_TRUE(Start(Counter()));
    Frame()->show();
    ASSERT_NE(app_->OpenDocumentFile(Sample("Config1/Res1/Main.stf")), nullptr);
    ASSERT_EQ(ActiveView(), nullptr) << "the diagram in front";
    Frame()->showMinimized();
    QApplication::processEvents();
    Vek_CBaseDocument* counter = app_->FindOpenDocument(Counter(), app_->m_strInstance);
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(app_->ActivateDocument(counter), nullptr);
    EXPECT_FALSE(Frame()->isMinimized());
    ASSERT_NE(ActiveView(), nullptr);
    link.findText = "Wrapped";
    EXPECT_EQ(Send(QESH_MSG_FIND_NEXT, false, true), 1);
    EXPECT_EQ(ActiveView()->textCursor().selectedText(), QStringLiteral("Wrapped"));
}

}  // namespace find_replace_test
