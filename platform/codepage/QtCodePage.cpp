#include "platform/codepage/QtCodePage.h"

#include "platform/codepage/CodePage.h"

namespace plat::codepage {

QString ToQString(std::string_view bytes) {
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* data = out.data();
    for (size_t i = 0; i < bytes.size(); ++i)
        data[i] = QChar(static_cast<char16_t>(CharOf(static_cast<unsigned char>(bytes[i]))));
    return out;
}

QString Utf8ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string QStringToUtf8(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

bool FromQString(const QString& text, std::string& bytes, char32_t* refused) {
    // A lone surrogate becomes U+FFFD and is refused with it.
    return FromUtf8(text.toStdString(), bytes, refused);
}

char32_t FirstRefused(const QString& text) {
    std::string ignored;
    char32_t ch = 0;
    return FromQString(text, ignored, &ch) ? 0 : ch;
}

QString QRefusalMessage(char32_t ch) { return QString::fromStdString(RefusalMessage(ch)); }

QValidator::State Validator::validate(QString& input, int&) const {
    const char32_t ch = FirstRefused(input);
    if (ch == 0) return Acceptable;
    emit refused(ch);
    return Invalid;
}

}  // namespace plat::codepage
