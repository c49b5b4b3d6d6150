#pragma once
// A picture of the screen as the user would see it: the given windows, each
// drawn at its place on the screen, the later ones over the earlier ones.
// Offscreen there is no screen to grab, so the windows' own pictures are put
// together; the screen's free area is grey.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <initializer_list>

namespace testsupport {

inline bool SaveScreenPicture(const QString& file, std::initializer_list<QWidget*> windows) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(QColor(96, 96, 96));
    QPainter painter(&picture);
    for (QWidget* window : windows)
        if (window && window->isVisible())
            painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
    painter.end();
    return picture.save(file, "PNG");
}

}  // namespace testsupport
