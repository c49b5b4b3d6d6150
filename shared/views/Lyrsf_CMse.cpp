/*
 * Keeps a two-step history of the mouse: a handler updates its button flag, where it has one, and
 * PushPoint then shifts the current event and point into the previous pair before storing the new
 * one.
 */
#include "shared/views/Lyrsf_CMse.h"

void Lyrsf_CMse::PushPoint(QPoint point, int event) {
    m_nPreviousEvent = m_nCurrentEvent;
    m_previous = m_current;
    m_nCurrentEvent = event;
    m_current = point;
}

void Lyrsf_CMse::OnMouseMove(QPoint point) { PushPoint(point, kMove); }

void Lyrsf_CMse::OnLButtonDown(QPoint point) {
    m_bLeftDown = true;
    // The press point changes here alone, so it survives later moves, releases and right presses.
    m_press = point;
    PushPoint(point, kLeftDown);
}

void Lyrsf_CMse::OnLButtonUp(QPoint point) {
    m_bLeftDown = false;
    PushPoint(point, kLeftUp);
}

void Lyrsf_CMse::OnRButtonDown(QPoint point) {
    m_bRightDown = true;
    PushPoint(point, kRightDown);
}

void Lyrsf_CMse::OnRButtonUp(QPoint point) {
    m_bRightDown = false;
    PushPoint(point, kRightUp);
}

void Lyrsf_CMse::GetCurrentEvent(int& event, QPoint& point) const {
    event = m_nCurrentEvent;
    point = m_current;
}

void Lyrsf_CMse::GetPreviousEvent(int& event, QPoint& point) const {
    event = m_nPreviousEvent;
    point = m_previous;
}
