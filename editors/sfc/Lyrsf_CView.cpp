#include "editors/sfc/Lyrsf_CView.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "editors/sfc/Lyrsf_CApp.h"
#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/Lyrsf_CMainFrame.h"
#include "editors/sfc/Lyrsf_CQtPainter.h"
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
    if (m_pDocument) m_pDocument->GetContext().SetZoom(m_nZoom);
}

void Lyrsf_CView::SetZoom(int zoom) {
    m_nZoom = std::clamp(zoom, 50, 300);
    if (m_pDocument) m_pDocument->GetContext().SetZoom(m_nZoom);
    update();
}

void Lyrsf_CView::SetShowGrid(bool show) {
    m_bShowGrid = show;
    update();
}

void Lyrsf_CView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    if (!m_pDocument) return;
    Lyrsf_CCtx& context = m_pDocument->GetContext();
    const Lyrsf_Point cell = context.CellToDevice({1, 1});
    if (m_bShowGrid && cell.x > 0 && cell.y > 0) {
        // The chart grid: a dot at every cell corner.
        painter.setPen(QColor(128, 128, 128));
        for (int y = cell.y; y < height(); y += cell.y)
            for (int x = cell.x; x < width(); x += cell.x) painter.drawPoint(x, y);
    }
    const Lyrsf_Point origin = context.GetViewportOrigin();
    painter.translate(origin.x, origin.y);
    Lyrsf_CQtPainter device(painter);
    context.PrepareDC(&device);
    for (Lyrsf_CElt* e : m_pDocument->GetElements()) e->Draw(context);
    context.SetDC(nullptr);
}

void Lyrsf_CView::keyPressEvent(QKeyEvent* event) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (event->modifiers() == Qt::NoModifier && app && app->GetMainFrame()) {
        // F12 renumbers, Del deletes the selection.
        if (event->key() == Qt::Key_F12 || event->key() == Qt::Key_Delete) {
            app->GetMainFrame()->RouteCommand(event->key() == Qt::Key_F12 ? 813 : 782);
            update();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}
