#pragma once
// Edits that show a POU source or a database text refuse, as it is typed or
// pasted, a character the code page has no byte for, and say so: the
// refusal message goes to `tell` when one is given (a status bar, the
// program's message interface), else to a tool tip at the edit. The
// character never reaches the text, so a save cannot write it as anything
// else.
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <string>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTextDocument;
class QTextEdit;

namespace plat::codepage {

using Teller = std::function<void(const QString& message)>;

// A line edit: its validator refuses the input (see Validator).
void Guard(QLineEdit* edit, Teller tell = {});
// An editable combo box's line edit (call it once the box is editable).
void Guard(QComboBox* box, Teller tell = {});
// A text edit: refused characters are taken out of what was typed, pasted or
// dropped in the same undo step that brought them, so undo and redo never
// bring them back either.
void Guard(QPlainTextEdit* edit, Teller tell = {});
void Guard(QTextEdit* edit, Teller tell = {});

// The text of a guarded edit as the code page's bytes. A guarded edit holds
// only characters with a byte; were another to reach it (a text the program
// set), the text reads as empty, which the checks of names and values
// refuse, rather than with a stand-in.
std::string GuardedBytes(const QString& text);

// The text of a guarded text edit's document as the code page stores it:
// line ends as '\n', and a no-break space kept (toPlainText() turns it into
// a blank), so that a source that is only shown keeps every byte.
QString PlainText(const QTextDocument& document);

// An item view's delegate whose in-place line edits are guarded (an item
// view's cells or a tree's labels that hold such texts).
class GuardedDelegate : public QStyledItemDelegate {
public:
    explicit GuardedDelegate(QObject* parent, Teller tell = {}) : QStyledItemDelegate(parent), m_Tell(std::move(tell)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Teller m_Tell;
};

}  // namespace plat::codepage
