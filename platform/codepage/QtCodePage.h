#pragma once
// The code page between the system's 8-bit texts and Qt's strings: what every
// editor, list and dialog uses to show a POU source or a database text and to
// take back what was typed. See CodePage.h.
#include <QString>
#include <QValidator>

#include <string>
#include <string_view>

namespace plat::codepage {

// 8-bit text to a Qt string; never fails.
QString ToQString(std::string_view bytes);
// A Qt string to 8-bit text. False when a character has no byte; `refused`
// then gets it and `bytes` is left as it was.
bool FromQString(const QString& text, std::string& bytes, char32_t* refused = nullptr);
// The first character of `text` the code page has no byte for, or 0.
char32_t FirstRefused(const QString& text);
// RefusalMessage as a Qt string.
QString QRefusalMessage(char32_t ch);

// Our own texts (messages, file paths, settings) are UTF-8, never a POU
// source or a database text: these say so where they meet a Qt string. The
// folders that the text check guards (scripts/check-code-page-texts) convert
// only through this header.
QString Utf8ToQString(std::string_view utf8);
std::string QStringToUtf8(const QString& text);

// A line edit's or cell editor's validator: refuses any input that holds a
// character without a byte, so that it is never typed in; `refused` tells
// of the character (for a status line or a tool tip).
class Validator : public QValidator {
    Q_OBJECT
public:
    explicit Validator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
signals:
    void refused(char32_t ch) const;
};

}  // namespace plat::codepage
