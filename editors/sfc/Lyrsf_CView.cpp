#include "editors/sfc/Lyrsf_CView.h"

#include <QPainter>
#include <algorithm>

#include "editors/sfc/Lyrsf_CApp.h"
#include "platform/profile/Profile.h"

Lyrsf_CView::Lyrsf_CView(Lyrsf_CDoc* document, QWidget* parent) : QWidget(parent), m_pDocument(document) {
    setObjectName(QStringLiteral("ChartView"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // The zoom and grid of the last Layout choice.
    if (Lyrsf_CApp* app = Lyrsf_CApp::Get(); app && !app->m_strProfileName.empty()) {
        const int zoom = plat::profile::GetInt(app->m_strProfileName, "Layout", "Zoom", 100);
        m_nZoom = std::clamp(zoom, 50, 300);
        m_bShowGrid = plat::profile::GetInt(app->m_strProfileName, "Layout", "ShowGrid", 1) != 0;
    }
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
