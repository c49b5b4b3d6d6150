/*
 * Runs one in-place edit at a time: StartEdit places and fills the box, StoreText passes the typed
 * text to the attached store, and EndEdit stores, hides and signals. The store stays attached
 * after an edit, so a later loss of focus stores again. Lines are split by LF inside the box and
 * by CR LF in the stored text.
 */
#include "editors/fc/Orkfc_CEditCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include "controls/Bosk/BoskEditor.h"

Orkfc_CEditCtrl::Orkfc_CEditCtrl(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QString::number(kControlId));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    plat::codepage::Guard(this, Bosk_RefusalTeller(this));
    hide();
}

void Orkfc_CEditCtrl::StartEdit(const QRect& rect, const std::string& text, Store store) {
    // One pixel is added on each side: a 100 by 40 rectangle at (10, 10) becomes 102 by 42 at (9,
    // 9).
    setGeometry(rect.adjusted(-1, -1, 1, 1));
    if (parentWidget()) setFont(parentWidget()->font());
    // A comment keeps its line breaks as CR LF; the box shows them as lines.
    setPlainText(plat::codepage::ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    document()->setModified(false);
    show();
    setFocus();
    AttachItem(std::move(store));
}

void Orkfc_CEditCtrl::StoreText() {
    std::string bytes;
    QString typed = text();
    // Existing pairs are reduced to LF first; otherwise "a\r\nb" would become "a\r\r\nb".
    typed.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Text that the code page cannot hold is not stored, so the item keeps its former text.
    if (m_store && plat::codepage::FromQString(typed, bytes)) m_store(bytes);
}

void Orkfc_CEditCtrl::EndEdit() {
    StoreText();
    hide();
    emit editEnded();
}

void Orkfc_CEditCtrl::focusOutEvent(QFocusEvent* event) {
    StoreText();
    QPlainTextEdit::focusOutEvent(event);
}

void Orkfc_CEditCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        EndEdit();
        return;
    }
    // Caught before the base class, which would carry out these keys itself without the lock test.
    if (event->matches(QKeySequence::Copy)) return OnCopy();
    if (event->matches(QKeySequence::Cut)) return OnCut();
    if (event->matches(QKeySequence::Paste)) return OnPaste();
    if (event->matches(QKeySequence::Undo)) return OnUndo();
    QPlainTextEdit::keyPressEvent(event);
}

QString Orkfc_CEditCtrl::selectedText() const {
    // The text cursor separates paragraphs by U+2029.
    return textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n'));
}

void Orkfc_CEditCtrl::setSelection(int start, int length) {
    QTextCursor cursor = textCursor();
    // The first call moves the anchor too, the second only the position: start 3 and length 4
    // select 3 up to 7.
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void Orkfc_CEditCtrl::deselect() {
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    setTextCursor(cursor);
}

void Orkfc_CEditCtrl::OnCopy() {
    if (IsLocked()) return;
    const QString selected = selectedText();
    if (selected.isEmpty()) return;
    QApplication::clipboard()->setText(selected);
}

void Orkfc_CEditCtrl::OnCut() {
    // Leaving on an empty selection also keeps the document from being marked modified.
    if (IsLocked() || selectedText().isEmpty()) return;
    OnCopy();
    textCursor().removeSelectedText();
    document()->setModified(true);
}

void Orkfc_CEditCtrl::OnPaste() {
    if (IsLocked()) return;
    paste();
    document()->setModified(true);
}

void Orkfc_CEditCtrl::OnUndo() {
    if (IsLocked()) return;
    undo();
    document()->setModified(true);
}
