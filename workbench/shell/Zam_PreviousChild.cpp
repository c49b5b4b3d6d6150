/*
 * Remember stores a child's window state and its un-maximised rectangle; GiveBack puts them back
 * once and forgets the child. If the child is destroyed in between, the QPointer reads null and
 * GiveBack does nothing.
 */
#include "workbench/shell/Zam_PreviousChild.h"

#include <QMdiArea>

void Zam_CPreviousChild::Remember(QMdiSubWindow* previous, const QMdiSubWindow* opening) {
    if (!previous || previous == opening) return;
    m_pPrevious = previous;
    m_state = previous->windowState();
    m_geometry = previous->isMaximized() ? previous->normalGeometry() : previous->geometry();
}

void Zam_CPreviousChild::GiveBack(const QMdiSubWindow* leaving, bool wasActive) {
    if (!m_pPrevious) return;
    // Made active first: the area maximises a child it activates while the
    // active one is maximised.
    if (QMdiArea* area = m_pPrevious->mdiArea(); area && (wasActive || area->activeSubWindow() == leaving))
        area->setActiveSubWindow(m_pPrevious);
    // The saved active flag is dropped and the child's current one kept, so restoring the
    // placement does not change which child is active.
    m_pPrevious->setWindowState((m_state & ~Qt::WindowActive) | (m_pPrevious->windowState() & Qt::WindowActive));
    if (!(m_state & (Qt::WindowMaximized | Qt::WindowMinimized))) m_pPrevious->setGeometry(m_geometry);
    m_pPrevious.clear();
}
