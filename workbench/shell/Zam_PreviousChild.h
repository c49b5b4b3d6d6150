#pragma once
// The child window of the workbench that was active when another one (the
// dictionary, the I/O wiring window) opened over it, with its placement:
// given back, active, when that other one goes, so that the one opening
// maximised does not leave it un-maximised.
#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>

class Zam_CPreviousChild {
public:
    // `previous` (the active child, or none) before `opening` is shown.
    void Remember(QMdiSubWindow* previous, const QMdiSubWindow* opening);
    // `leaving` goes: the remembered child gets its placement back and,
    // when `leaving` is the active child or `wasActive` says it was, is the
    // active one again (the area would take the next one it made).
    void GiveBack(const QMdiSubWindow* leaving, bool wasActive);

private:
    QPointer<QMdiSubWindow> m_pPrevious;
    Qt::WindowStates m_state;
    QRect m_geometry;
};
