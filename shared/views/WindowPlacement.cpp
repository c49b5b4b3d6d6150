#include "shared/views/WindowPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace placement {

namespace {

// The rectangle the window is placed over: the caller's window, the active
// window, or a rectangle of the window's size around the mouse pointer.
QRect CallerArea(const QWidget& window, const QWidget* caller, const QSize& size) {
    auto usable = [&window](const QWidget* over) {
        return over && over != &window && over->isVisible();
    };
    const QWidget* over = caller ? caller->window() : nullptr;
    if (!usable(over)) over = QApplication::activeWindow();
    if (usable(over)) return over->frameGeometry();
    QRect around(QPoint(0, 0), size);
    around.moveCenter(QCursor::pos());
    return around;
}

// `placed` moved into `area` as far as it fits, its top-left corner kept
// inside when it is larger.
QRect KeptInside(QRect placed, const QRect& area) {
    placed.moveRight(std::min(placed.right(), area.right()));
    placed.moveBottom(std::min(placed.bottom(), area.bottom()));
    placed.moveLeft(std::max(placed.left(), area.left()));
    placed.moveTop(std::max(placed.top(), area.top()));
    return placed;
}

}  // namespace

void PlaceBeside(QWidget& window, const QWidget* caller) {
    QRect placed = window.frameGeometry();
    const QRect area = CallerArea(window, caller, placed.size());
    const bool kept = placed.topLeft() != QPoint(0, 0) && area.contains(placed.center());
    if (!kept) placed.moveCenter(area.center());
    QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) placed = KeptInside(placed, screen->availableGeometry());
    window.move(placed.topLeft());
}

QRect KeptGeometry(const QWidget& window) {
    if (window.isMaximized()) return QRect(0, 0, window.width(), window.height());
    const QRect inside = window.isMinimized() ? window.normalGeometry() : window.geometry();
    const QPoint frame = window.geometry().topLeft() - window.frameGeometry().topLeft();
    return QRect(inside.topLeft() - frame, inside.size());
}

}  // namespace placement
