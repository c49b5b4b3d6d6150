/*
 * Drives the colour editor with typed keys, clipboard pastes, find and replace calls and command
 * ids, then reads back the text, selection and colours. The RichEditView fixture gives a test a
 * fresh, shown view in ST mode; TestView supplies the keyword insertion and RecordingTarget notes
 * the commands that reach it. ColorAt reads colours from the text layout, not from the document's
 * character formats.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "shared/views/CBaseRichEditColor.h"
#include "shared/views/tests/ViewsTestSupport.h"

namespace view_test {

// Expected colours: black for default text, magenta for keywords, green for comments and brown for
// numbers.
const QColor kBlack(0, 0, 0);
const QColor kMagenta(255, 0, 255);
const QColor kGreen(0, 128, 0);
const QColor kBrown(128, 64, 0);

// The subclass an editor program would write: inserts the keyword and a
// blank as one step, unless read-only.
class TestView : public CBaseRichEditColor {
public:
    using CBaseRichEditColor::CBaseRichEditColor;

protected:
    void InsertKeyword(QString text) override {
        if (isReadOnly()) return;
        textCursor().insertText(text + u' ');
    }
};

class RecordingTarget : public CCmdTarget {
public:
    bool OnCmdMsg(unsigned id) override {
        ids.push_back(id);
        return true;
    }
    std::vector<unsigned> ids;
};

// The colour the highlighter gave character `column` of line `line`.
QColor ColorAt(const CBaseRichEditColor& view, int line, int column) {
    const QTextBlock block = view.document()->findBlockByNumber(line);
    // Formats set by a highlighter live in the block's layout, so a cursor's charFormat would not
    // show them. A character outside the ranges counts as black.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (column >= range.start && column < range.start + range.length) return range.format.foreground().color();
    }
    return kBlack;
}

void PutCaret(QPlainTextEdit& view, int line, int column) {
    QTextCursor caret(view.document()->findBlockByNumber(line));
    // Moves by characters, so a column past the end of the line would land in the following one.
    caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    view.setTextCursor(caret);
}

// Serves as a base of the fixture so that App() runs before the view member is built: bases are
// constructed before members, and a widget needs the application to exist.
struct WithApp {
    WithApp() { viewstest::App(); }
};

struct RichEditView : ::testing::Test, WithApp {
    RichEditView() {
        view.resize(420, 200);
        view.SetLanguage(QStringLiteral("ST"));
        view.SetMode(CBaseRichEditColor::kModeST);
        view.show();
    }
    TestView view;
};

TEST_F(RichEditView, TypingACommentOpenerColoursTheFollowingLinesUntilItCloses) {
    view.setPlainText(QStringLiteral("a := 1;\nb := 2;\nIF c THEN\nEND_IF;"));
    view.ColorizeAll();
    EXPECT_EQ(ColorAt(view, 2, 0), kMagenta);
    // Column 5 of "a := 1;" is the digit.
    EXPECT_EQ(ColorAt(view, 0, 5), kBrown);

    // The line becomes "(*b := 2;" with no "*)" after it, so the comment runs on through the two
    // lines below, which were not edited themselves.
    PutCaret(view, 1, 0);
    QTest::keyClicks(&view, QStringLiteral("(*"));
    EXPECT_EQ(ColorAt(view, 0, 0), kBlack);
    EXPECT_EQ(ColorAt(view, 1, 0), kGreen);
    EXPECT_EQ(ColorAt(view, 1, 7), kGreen);
    EXPECT_EQ(ColorAt(view, 2, 0), kGreen);
    EXPECT_EQ(ColorAt(view, 3, 0), kGreen);

    PutCaret(view, 1, 9);  // after "(*b := 2;"
    QTest::keyClicks(&view, QStringLiteral("*)"));
    EXPECT_EQ(ColorAt(view, 1, 10), kGreen);
    EXPECT_EQ(ColorAt(view, 2, 0), kMagenta);
    EXPECT_EQ(ColorAt(view, 2, 3), kBlack);
    EXPECT_EQ(ColorAt(view, 3, 0), kMagenta);
    EXPECT_TRUE(viewstest::SaveScreenshot(view, "rich-edit-colors"));
}

TEST_F(RichEditView, ColouringNeverEntersTheUndoHistoryNorMarksTheTextChanged) {
    view.setPlainText(QStringLiteral("x (* y *) 16#FF"));
    view.ClearTextChanged();
    view.document()->clearUndoRedoStacks();
    view.ColorizeAll();
    EXPECT_FALSE(view.document()->isUndoAvailable());
    EXPECT_FALSE(view.IsTextChanged());
    // A real edit must still raise the flag, or the check above would prove little.
    QTest::keyClick(&view, Qt::Key_Z);
    EXPECT_TRUE(view.IsTextChanged());
}

TEST_F(RichEditView, FunctionKeysInsertTheKeywordsOfTheMode) {
    struct Case {
        int mode;
        Qt::Key key;
        const char* inserted;
    };
    const Case cases[] = {
        {CBaseRichEditColor::kModeST, Qt::Key_F2, ":= "},
        {CBaseRichEditColor::kModeST, Qt::Key_F10, "END_IF; "},
        {CBaseRichEditColor::kModeST, Qt::Key_F12, "END_CASE; "},
        {CBaseRichEditColor::kModeIL, Qt::Key_F2, "LD "},
        {CBaseRichEditColor::kModeIL, Qt::Key_F10, "CAL "},
        {CBaseRichEditColor::kModeIL, Qt::Key_F11, "JMP "},
        {1, Qt::Key_F2, ""},
    };
    for (const Case& c : cases) {
        view.clear();
        view.SetMode(c.mode);
        QTest::keyClick(&view, c.key);
        // For mode 1 the expected text is empty: F2 inserts nothing there.
        EXPECT_EQ(view.toPlainText().toStdString(), c.inserted) << c.mode << " " << c.key;
    }
}

TEST_F(RichEditView, PasteTakesThePlainTextOnly) {
    view.setPlainText(QStringLiteral("x "));
    view.moveCursor(QTextCursor::End);
    auto* rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b>bold</b>"));
    rich->setText(QStringLiteral("bold"));
    // The clipboard takes ownership of the mime data, so the test does not delete it.
    QApplication::clipboard()->setMimeData(rich);
    view.paste();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("x bold"));
    QTextCursor at(view.document());
    // charFormat describes the character before the position, here the "o" of "bold".
    at.setPosition(4);
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);

    view.setReadOnly(true);
    view.paste();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("x bold"));
}

TEST_F(RichEditView, WholeWordFindCountsTheUnderscoreAsPartOfAWord) {
    view.setPlainText(QStringLiteral("B_A A_B A"));
    PutCaret(view, 0, 0);
    EXPECT_TRUE(view.OnFindNext(QStringLiteral("A"), true, false, true));
    // The A at 2 and the one at 4 touch an underscore, so the first whole-word match is at 8.
    EXPECT_EQ(view.textCursor().selectionStart(), 8);
    // Wrapping round finds the same match again; without wrap it fails.
    EXPECT_TRUE(view.OnFindNext(QStringLiteral("A"), true, false, true));
    EXPECT_EQ(view.textCursor().selectionStart(), 8);
    EXPECT_FALSE(view.FindNoWrap(QStringLiteral("A"), true, false, true, false));
    EXPECT_EQ(view.textCursor().selectionStart(), 8);

    view.setPlainText(QStringLiteral("a aa a_a A"));
    view.OnReplaceAll(QStringLiteral("a"), QStringLiteral("bb"), false, true);
    // The lone "a" and "A" are both replaced, so case is ignored in this call, while "aa" and
    // "a_a" are other words. One undo takes both replacements back.
    EXPECT_EQ(view.toPlainText(), QStringLiteral("bb aa a_a bb"));
    view.undo();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("a aa a_a A"));

    // A read-only text is never replaced.
    view.setReadOnly(true);
    view.OnReplaceAll(QStringLiteral("a"), QStringLiteral("bb"), false, true);
    PutCaret(view, 0, 0);
    view.OnFindNext(QStringLiteral("a"), true, false, true);
    view.OnReplaceSel(QStringLiteral("a"), true, false, true, QStringLiteral("bb"));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("a aa a_a A"));
}

TEST_F(RichEditView, CommandsRouteToTheTargetAndDeleteKeepsTheStart) {
    view.setPlainText(QStringLiteral("abc"));
    EXPECT_FALSE(view.OnCmdMsg(edit_cmd::kDelete));  // no target: the caller routes it
    RecordingTarget target;
    view.SetCommandTarget(&target);
    PutCaret(view, 0, 0);
    // At the start of the text there is nothing before the caret: the command counts as handled
    // and changes nothing.
    EXPECT_TRUE(view.OnCmdMsg(edit_cmd::kDelete));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("abc"));
    PutCaret(view, 0, 2);
    // Removes the character before the caret: at 2 in "abc" that is "b".
    EXPECT_TRUE(view.OnCmdMsg(edit_cmd::kDelete));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("ac"));
    EXPECT_TRUE(view.OnCmdMsg(edit_cmd::kUndo));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("abc"));
    EXPECT_TRUE(view.OnCmdMsg(4711));
    // The delete and undo ids are absent from the target's list, since the view handled them
    // itself.
    EXPECT_EQ(target.ids, std::vector<unsigned>{4711});
}

}  // namespace view_test
