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

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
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
