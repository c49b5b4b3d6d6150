#include "platform/codepage/QtEditGuard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>

#include "platform/codepage/CodePage.h"
#include "platform/codepage/QtCodePage.h"

namespace plat::codepage {

namespace {

Teller TellerFor(QWidget* widget, Teller tell) {
    if (tell) return tell;
    return [widget](const QString& message) {
        QToolTip::showText(widget->mapToGlobal(QPoint(0, widget->height())), message, widget);
    };
}

// Takes the characters without a byte out of the span a change brought into
// the document, within the edit step that brought them.
void GuardDocument(QWidget* widget, QTextDocument* document, Teller tell) {
    auto busy = std::make_shared<bool>(false);
    QObject::connect(document, &QTextDocument::contentsChange, widget,
                     [document, busy, tell = TellerFor(widget, std::move(tell))](int from, int, int added) {
                         if (*busy || added <= 0) return;
                         QTextCursor span(document);
                         span.setPosition(from);
                         span.setPosition(std::min(from + added, document->characterCount() - 1),
                                          QTextCursor::KeepAnchor);
                         const QString text = span.selectedText();
                         // The paragraph separators selectedText gives stand for line ends.
                         QString lines = text;
                         lines.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
                         if (FirstRefused(lines) == 0) return;
                         *busy = true;
                         QTextCursor cut(document);
                         cut.joinPreviousEditBlock();
                         char32_t first = 0;
                         // From the end, so the positions before stay valid.
                         for (qsizetype i = text.size(); i-- > 0;) {
                             const bool pair = i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate();
                             const qsizetype at = pair ? i - 1 : i;
                             const char32_t ch = pair ? QChar::surrogateToUcs4(text[i - 1], text[i]) : text[i].unicode();
                             if (ch != QChar::ParagraphSeparator && !Holds(ch)) {
                                 cut.setPosition(from + static_cast<int>(at));
                                 cut.setPosition(from + static_cast<int>(i) + 1, QTextCursor::KeepAnchor);
                                 cut.removeSelectedText();
                                 first = ch;
                             }
                             i = at;
                         }
                         cut.endEditBlock();
                         *busy = false;
                         tell(QRefusalMessage(first));
                     });
}

}  // namespace

void Guard(QLineEdit* edit, Teller tell) {
    auto* validator = new Validator(edit);
    QObject::connect(validator, &Validator::refused, edit,
                     [tell = TellerFor(edit, std::move(tell))](char32_t ch) { tell(QRefusalMessage(ch)); });
    edit->setValidator(validator);
}

void Guard(QComboBox* box, Teller tell) {
    if (QLineEdit* edit = box->lineEdit()) Guard(edit, tell ? std::move(tell) : TellerFor(box, {}));
}

std::string GuardedBytes(const QString& text) {
    std::string bytes;
    return FromQString(text, bytes) ? bytes : std::string();
}

QWidget* GuardedDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) Guard(edit, m_Tell);
    return editor;
}

QString PlainText(const QTextDocument& document) {
    QString text = document.toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
    return text;
}

void Guard(QPlainTextEdit* edit, Teller tell) { GuardDocument(edit, edit->document(), std::move(tell)); }

void Guard(QTextEdit* edit, Teller tell) { GuardDocument(edit, edit->document(), std::move(tell)); }

}  // namespace plat::codepage
