/*
 * Hands a right press on to the parent widget, withholds mouse moves from the base class while the
 * lock test answers true, and repaints the focused window before a release is handled.
 */
#include "editors/graphic/fbd/EDFB_CHeaderCtrl.h"

#include <QApplication>
#include <QMouseEvent>

EDFB_CHeaderCtrl::EDFB_CHeaderCtrl(QWidget* parent, std::function<bool()> locked)
    : QHeaderView(Qt::Horizontal, parent), m_locked(std::move(locked)) {}

void EDFB_CHeaderCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && parentWidget() != nullptr) {
        // The forwarded press carries the position (0, 0), not the real one; the base class still
        // gets the original event.
        QMouseEvent forwarded(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(0, 0), Qt::RightButton,
                              Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(parentWidget(), &forwarded);
    }
    QHeaderView::mousePressEvent(event);
}

void EDFB_CHeaderCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (m_locked && m_locked()) return;
    QHeaderView::mouseMoveEvent(event);
}

void EDFB_CHeaderCtrl::mouseReleaseEvent(QMouseEvent* event) {
    // The drag gave the mouse back: the focused window shows the new areas.
    if (QWidget* focus = QApplication::focusWidget()) focus->repaint();
    QHeaderView::mouseReleaseEvent(event);
}
