#include "editors/fc/Orkfc_CView.h"

#include <QPainter>

#include "editors/fc/Orkfc_CEditCtrl.h"

Orkfc_CView::Orkfc_CView(Orkfc_CEditorDoc* document, QWidget* parent) : QWidget(parent), m_pDocument(document) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(50, 50);
    m_pEdit = new Orkfc_CEditCtrl(this);
    connect(m_pEdit, &Orkfc_CEditCtrl::editEnded, this, [this] { m_bInPlace = false; });
}

void Orkfc_CView::SetZoom(int percent) {
    m_nZoom = percent;
    update();
}

void Orkfc_CView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

bool Orkfc_CView::SelectItemAt(int x, int y) {
    (void)x, (void)y;
    return false;
}

Orkfc_C2ndView* Orkfc_CView::ShowSelectedCode() { return nullptr; }
