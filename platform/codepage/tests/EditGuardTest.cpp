// Guarded edits take what the code page holds as typed and pasted, and
// refuse the rest with the refusal message.
#include "platform/codepage/QtEditGuard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include "platform/codepage/QtCodePage.h"
#include "platform/testsupport/TypeText.h"

namespace edit_guard_test {

using namespace plat::codepage;

QApplication& App() {
    static int argc = 1;
    static char name[] = "codepage-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

// What an edit holds after keys and a paste, for each kind of guarded edit.
struct Edit {
    const char* kind;
    std::function<QWidget*(Teller)> make;
    std::function<QString(QWidget*)> text;
};

std::vector<Edit> Edits() {
    return {
        {"line edit",
         [](Teller tell) {
             auto* edit = new QLineEdit;
             Guard(edit, tell);
             return edit;
         },
         [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }},
        {"combo box",
         [](Teller tell) {
             auto* box = new QComboBox;
             box->setEditable(true);
             Guard(box, tell);
             return box;
         },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
        {"plain text edit",
         [](Teller tell) {
             auto* edit = new QPlainTextEdit;
             Guard(edit, tell);
             return edit;
         },
         [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); }},
        {"text edit",
         [](Teller tell) {
             auto* edit = new QTextEdit;
             edit->setAcceptRichText(false);
             Guard(edit, tell);
             return edit;
         },
         [](QWidget* w) { return static_cast<QTextEdit*>(w)->toPlainText(); }},
    };
}

TEST(EditGuardTest, TypedAndPastedCharactersWithoutAByteAreRefusedWithTheMessage) {
    App();
    for (const Edit& e : Edits()) {
        QStringList told;
        std::unique_ptr<QWidget> widget(e.make([&told](const QString& m) { told << m; }));
        widget->show();
        QWidget* target = widget->focusProxy() ? widget->focusProxy() : widget.get();
        if (auto* box = qobject_cast<QComboBox*>(widget.get())) target = box->lineEdit();
        testsupport::TypeText(target, QString::fromUtf8("Motor_é (* café € *)"));
        EXPECT_TRUE(told.isEmpty()) << e.kind;
        testsupport::TypeText(target, QString::fromUtf8("Ω"));
        QApplication::clipboard()->setText(QString::fromUtf8("xΩy"));
        QTest::keySequence(target, QKeySequence::Paste);
        const QString text = e.text(widget.get());
        std::string bytes;
        ASSERT_TRUE(FromQString(text, bytes)) << e.kind << ": " << text.toStdString();
        // A line edit refuses a paste as a whole, a text edit only its refused character.
        const bool line = qobject_cast<QLineEdit*>(target) != nullptr;
        EXPECT_EQ(bytes, line ? "Motor_\xE9 (* caf\xE9 \x80 *)" : "Motor_\xE9 (* caf\xE9 \x80 *)xy") << e.kind;
        ASSERT_EQ(told.size(), 2) << e.kind;
        EXPECT_EQ(told[0], QRefusalMessage(U'Ω')) << e.kind;
    }
}

// A text of several lines, set by the program or pasted, holds only line
// ends besides its characters: nothing is refused and nothing is said.
template <typename TextEdit>
void ExpectSeveralLinesTakenWithoutAWord() {
    QStringList told;
    TextEdit edit;
    Guard(&edit, [&told](const QString& m) { told << m; });
    edit.show();
    const QString lines = QString::fromUtf8("Count := 0;\n(* café *)\nEND_IF;");
    edit.setPlainText(lines);
    edit.moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QString::fromUtf8("\nx\ny"));
    QTest::keySequence(&edit, QKeySequence::Paste);
    EXPECT_TRUE(told.isEmpty()) << (told.isEmpty() ? "" : told[0].toStdString());
    EXPECT_EQ(PlainText(*edit.document()), lines + QString::fromUtf8("\nx\ny"));
}

TEST(EditGuardTest, ATextOfSeveralLinesIsTakenWithoutAWord) {
    App();
    ExpectSeveralLinesTakenWithoutAWord<QPlainTextEdit>();
    ExpectSeveralLinesTakenWithoutAWord<QTextEdit>();
}

// Undoing a paste that lost a refused character undoes the paste; redo does
// not bring the character back.
TEST(EditGuardTest, UndoAndRedoOfARefusedPasteKeepTheCharacterOut) {
    App();
    QPlainTextEdit edit;
    Guard(&edit, [](const QString&) {});
    edit.show();
    QTest::keyClicks(&edit, "ab");
    QApplication::clipboard()->setText(QString::fromUtf8("Ω1"));
    QTest::keySequence(&edit, QKeySequence::Paste);
    EXPECT_EQ(edit.toPlainText(), "ab1");
    edit.undo();
    EXPECT_EQ(edit.toPlainText(), "ab");
    edit.redo();
    EXPECT_EQ(edit.toPlainText(), "ab1");
}

// Every byte of a text that is only shown and read back survives, the
// no-break space (0xA0) that toPlainText() would turn into a blank too.
TEST(EditGuardTest, ThePlainTextOfAShownSourceKeepsEveryByte) {
    App();
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r') all += static_cast<char>(b);
    QPlainTextEdit edit;
    Guard(&edit);
    edit.setPlainText(ToQString(all));
    std::string back;
    ASSERT_TRUE(FromQString(PlainText(*edit.document()), back));
    EXPECT_EQ(back, all);
}

// Without a teller the message is the edit's tool tip (nothing to check
// offscreen but that refusing does not need one).
TEST(EditGuardTest, AnEditWithoutATellerStillRefuses) {
    App();
    QLineEdit edit;
    Guard(&edit);
    edit.show();
    testsupport::TypeText(&edit, QString::fromUtf8("aΩb"));
    EXPECT_EQ(edit.text(), "ab");
}

}  // namespace edit_guard_test
