/*
 * Turns arrow clicks and the Up and Down keys of a buddy edit into steps, all through Step. The
 * spin never writes to the edit: it reads the number there, emits Stepping and then moves its own
 * position within the range.
 */
#include "iowiring/dialogs/Hux_CSpin.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

Hux_CSpin::Hux_CSpin(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pUp = new QToolButton(this);
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown = new QToolButton(this);
    m_pDown->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_pUp, m_pDown}) {
        button->setFixedSize(16, 11);
        // Clicking an arrow leaves the keyboard focus in the edit.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    connect(m_pUp, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

void Hux_CSpin::SetBuddy(QLineEdit* edit) {
    m_pBuddy = edit;
    edit->installEventFilter(this);
}

// lower must not exceed upper, as std::clamp requires. A position outside the new range is moved
// to its nearer end without a signal.
void Hux_CSpin::SetRange(int lower, int upper) {
    m_nLower = lower;
    m_nUpper = upper;
    m_nPosition = std::clamp(m_nPosition, lower, upper);
}

void Hux_CSpin::SetPosition(int position) { m_nPosition = std::clamp(position, m_nLower, m_nUpper); }

void Hux_CSpin::Step(int delta) {
    if (!isEnabled()) return;
    // The position follows what the buddy shows, as typed.
    if (m_pBuddy) m_nPosition = std::clamp(static_cast<int>(m_pBuddy->text().toDouble()), m_nLower, m_nUpper);
    // With "2.7" in the edit and a range of 0 to 100, Step(1) emits 2 and 1, then moves to 3. A
    // position set by a slot during the signal is the one the step is added to.
    emit Stepping(m_nPosition, delta);
    m_nPosition = std::clamp(m_nPosition + delta, m_nLower, m_nUpper);
}

bool Hux_CSpin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pBuddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // The key is consumed, so the edit doesn't see it, even when the spin is disabled.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
