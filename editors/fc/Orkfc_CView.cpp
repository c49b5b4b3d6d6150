#include "editors/fc/Orkfc_CView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "editors/fc/Orkfc_CApp.h"
#include "editors/fc/Orkfc_CChildFrame.h"
#include "editors/fc/Orkfc_CEditCtrl.h"
#include "editors/fc/Orkfc_CEditorDoc.h"
#include "editors/fc/Orkfc_CQtPainter.h"
#include "editors/fc/model/Orkfc_CDoc.h"

namespace {

bool HasCode(const Orkfc_CItem* item) {
    return item->Is(Orkfc_Kind::step) || item->Is(Orkfc_Kind::io) || item->Is(Orkfc_Kind::test);
}

}  // namespace

Orkfc_CView::Orkfc_CView(Orkfc_CEditorDoc* document, QWidget* parent) : QWidget(parent), m_pDocument(document) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(50, 50);
    setAutoFillBackground(false);
    m_pEdit = new Orkfc_CEditCtrl(this);
    m_pEdit->SetLockTest([] { return Orkfc_IsEditingLocked(); });
    connect(m_pEdit, &Orkfc_CEditCtrl::editEnded, this, [this] {
        m_bInPlace = false;
        setFocus();
    });
}

void Orkfc_CView::SetZoom(int percent) {
    m_nZoom = percent;
    update();
}

QPoint Orkfc_CView::ToChart(const QPoint& pixel) const {
    return QPoint(pixel.x() * 100 / m_nZoom, pixel.y() * 100 / m_nZoom);
}

QRect Orkfc_CView::ToPixels(int left, int top, int right, int bottom) const {
    return QRect(QPoint(left * m_nZoom / 100, top * m_nZoom / 100),
                 QPoint(right * m_nZoom / 100 - 1, bottom * m_nZoom / 100 - 1));
}

bool Orkfc_CView::SelectItemAt(int x, int y) {
    m_selection.clear();
    if (Orkfc_CItem* item = m_pDocument->GetChart().ItemFromPoint(x, y)) m_selection.push_back(item);
    update();
    return !m_selection.empty();
}

void Orkfc_CView::Select(Orkfc_CItem* item, bool select) {
    if (!item) return;
    auto at = std::find(m_selection.begin(), m_selection.end(), item);
    if (select && at == m_selection.end()) m_selection.push_back(item);
    if (!select && at != m_selection.end()) m_selection.erase(at);
    update();
}

void Orkfc_CView::ClearSelection() {
    m_selection.clear();
    update();
}

Orkfc_C2ndView* Orkfc_CView::ShowSelectedCode() {
    Orkfc_CChildFrame* frame = m_pDocument->GetFrame();
    if (!frame) return nullptr;
    for (Orkfc_CItem* item : m_selection)
        if (HasCode(item)) return frame->ShowCodeInPane(item);
    return nullptr;
}

void Orkfc_CView::EditCommentInPlace(Orkfc_CComment* comment) {
    const Orkfc_Rect& r = comment->ItemRect();
    m_bInPlace = true;
    Orkfc_CEditorDoc* document = m_pDocument;
    m_pEdit->StartEdit(ToPixels(r.left, r.top, r.right, r.bottom), comment->GetName(),
                       [comment, document](const std::string& text) {
                           if (text == comment->GetName()) return;
                           comment->SetName(text, true);
                           document->SetModifiedFlag(true);
                       });
}

void Orkfc_CView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    Orkfc_CQtPainter surface(painter);
    Orkfc_DrawContext dc;
    dc.painter = &surface;
    dc.zoom = m_nZoom;
    dc.highlightAllowed = hasFocus();
    dc.editingLocked = Orkfc_IsEditingLocked();
    for (Orkfc_CItem* item : m_selection) dc.selection.push_back(item);
    const QRect area = event->rect();
    const QPoint topLeft = ToChart(area.topLeft());
    const QPoint bottomRight = ToChart(area.bottomRight() + QPoint(1, 1));
    m_pDocument->GetChart().DrawItems(dc, {topLeft.x(), topLeft.y(), bottomRight.x() + 1, bottomRight.y() + 1});
}

void Orkfc_CView::mousePressEvent(QMouseEvent* event) {
    // A click while a comment is edited in place stores its text first.
    if (m_bInPlace) m_pEdit->EndEdit();
    setFocus();
    const QPoint p = ToChart(event->position().toPoint());
    SelectItemAt(p.x(), p.y());
}

void Orkfc_CView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = ToChart(event->position().toPoint());
    if (!SelectItemAt(p.x(), p.y())) return;
    const uint32_t flags = (event->modifiers() & Qt::ControlModifier) ? ORKFC_MK_CONTROL : 0;
    m_selection.front()->Edit(this, flags, p.x(), p.y());
}
