#include "editors/fc/Orkfc_CEditCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include "controls/Bosk/BoskEditor.h"

Orkfc_CEditCtrl::Orkfc_CEditCtrl(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QString::number(kControlId));
    plat::codepage::Guard(this, Bosk_RefusalTeller(this));
    hide();
}

void Orkfc_CEditCtrl::StartEdit(const QRect& rect, const std::string& text, Store store) {
    setGeometry(rect.adjusted(-1, -1, 1, 1));
    if (parentWidget()) setFont(parentWidget()->font());
    setText(plat::codepage::ToQString(text));
    setModified(false);
    show();
    setFocus();
    AttachItem(std::move(store));
}

void Orkfc_CEditCtrl::StoreText() {
    std::string bytes;
    if (m_store && plat::codepage::FromQString(text(), bytes)) m_store(bytes);
}

void Orkfc_CEditCtrl::EndEdit() {
    StoreText();
    hide();
    emit editEnded();
}

void Orkfc_CEditCtrl::focusOutEvent(QFocusEvent* event) {
    StoreText();
    QLineEdit::focusOutEvent(event);
}

void Orkfc_CEditCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        EndEdit();
        return;
    }
    if (event->matches(QKeySequence::Copy)) return OnCopy();
    if (event->matches(QKeySequence::Cut)) return OnCut();
    if (event->matches(QKeySequence::Paste)) return OnPaste();
    if (event->matches(QKeySequence::Undo)) return OnUndo();
    QLineEdit::keyPressEvent(event);
}

void Orkfc_CEditCtrl::OnCopy() {
    if (IsLocked()) return;
    const QString selected = selectedText();
    if (selected.isEmpty()) return;
    QApplication::clipboard()->setText(selected);
}

void Orkfc_CEditCtrl::OnCut() {
    if (IsLocked() || selectedText().isEmpty()) return;
    OnCopy();
    del();
    setModified(true);
}

void Orkfc_CEditCtrl::OnPaste() {
    if (IsLocked()) return;
    paste();
    setModified(true);
}

void Orkfc_CEditCtrl::OnUndo() {
    if (IsLocked()) return;
    undo();
    setModified(true);
}
