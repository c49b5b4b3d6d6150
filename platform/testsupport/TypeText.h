#pragma once
// Types a text into a widget as a person would, one key event per character,
// with the character as the key's text. QTest::keyClicks maps each character
// to a key of an ASCII keyboard and cannot type "é", "€" or "Ω".
#include <QString>
#include <QStringView>
#include <QTest>
#include <QWidget>

namespace testsupport {

inline void TypeText(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, length);
        const ushort code = ch[0].unicode();
        const auto key = code < 0x80 ? static_cast<Qt::Key>(QChar(code).toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, ch, Qt::NoModifier);
        i += length;
    }
}

}  // namespace testsupport
