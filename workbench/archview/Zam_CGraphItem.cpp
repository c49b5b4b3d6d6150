/*
 * Sets or clears the selected mark before redrawing, so that a redraw can read the new state, and
 * passes selection requests on to the item's view.
 */
#include "workbench/archview/Zam_CGraphItem.h"

#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/views/Zam_CDocArchitecture.h"

void Zam_CGraphItem::Select() {
    m_bSelected = 1;
    Redraw();
    ShowStatus();
}

void Zam_CGraphItem::Unselect() {
    m_bSelected = 0;
    Redraw();
}

void Zam_CGraphItem::ShowStatus() {
    if (m_pView) m_pView->SetStatusText({});
}

void Zam_CGraphItem::SelectInView() {
    if (m_bSelected || !m_pView) return;
    m_pView->ActivateAndSelect(this);
}
