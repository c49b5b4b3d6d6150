#include "iowiring/dataview/Hux_CCaptionBar.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>

#include "platform/profile/Profile.h"

namespace {

constexpr int kFontHeight = 18;
constexpr int kTextLeft = 9;
constexpr size_t kLongestName = 49;  // the name is read into 50 characters

}  // namespace

QString Hux_CCaptionBar::FontName(const std::string& initFile) {
    if (!initFile.empty()) {
        std::string name = plat::profile::GetString(initFile, "FONT", "ZamFont");
        if (name.size() > kLongestName) name.resize(kLongestName);
        if (!name.empty()) return QString::fromStdString(name);
    }
    const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return system.isEmpty() ? QString("Arial") : system;
}

Hux_CCaptionBar::Hux_CCaptionBar(const std::string& initFile, QWidget* parent) : QWidget(parent) {
    m_Font = QFont(FontName(initFile));
    m_Font.setPixelSize(kFontHeight);
    m_Font.setWeight(QFont::Bold);
    m_Font.setStyleHint(QFont::TypeWriter);
    setFixedHeight(25);
}

void Hux_CCaptionBar::SetText(const QString& text) {
    m_strText = text;
    update();
}

void Hux_CCaptionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = QApplication::palette();
    painter.fillRect(rect(), colours.color(QPalette::Dark));
    painter.setFont(m_Font);
    painter.setPen(colours.color(QPalette::Button));
    painter.drawText(rect().adjusted(kTextLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     m_strText);
}
