#pragma once
// What the forms share: whether a form may open here, the texts between
// the library and Qt, and the message box of the debugger's dialogs.
#include <QString>
#include <string>

class QAbstractButton;
class QWidget;

namespace wib_forms {

// The numbers of the OK and Cancel buttons.
enum : int { kIdOk = 1, kIdCancel = 2 };

// True on the thread of a QApplication: only there a form may open.
bool CanShow();

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

// A control's number as its object name (the tests find controls by it).
void Name(QWidget& widget, int id);

// A modal box with "OK" that shows `text`; returns when it is closed.
void MessageBox(QWidget* parent, const std::string& text);

}  // namespace wib_forms
