#include "editors/sfc/Lyrsf_CView.h"

#include <QPainter>
#include <algorithm>

Lyrsf_CView::Lyrsf_CView(Lyrsf_CDoc* document, QWidget* parent) : QWidget(parent), m_pDocument(document) {
    setObjectName(QStringLiteral("ChartView"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void Lyrsf_CView::SetZoom(int zoom) {
    m_nZoom = std::clamp(zoom, 50, 300);
    update();
}

void Lyrsf_CView::SetShowGrid(bool show) {
    m_bShowGrid = show;
    update();
}

void Lyrsf_CView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!m_bShowGrid) return;
    // The chart grid: cells of 16 by 12 units, a unit being a pixel at
    // 100 %.
    QPainter painter(this);
    painter.setPen(QColor(128, 128, 128));
    const double cx = 16.0 * m_nZoom / 100.0, cy = 12.0 * m_nZoom / 100.0;
    for (double y = cy; y < height(); y += cy)
        for (double x = cx; x < width(); x += cx) painter.drawPoint(QPointF(x, y));
}
