#include "editors/fc/Orkfc_CChildFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScrollArea>
#include <QTextBlock>

#include "editors/fc/Orkfc_CEditorDoc.h"
#include "editors/fc/Orkfc_CLevel2View.h"
#include "editors/fc/Orkfc_CView.h"
#include "editors/fc/model/Orkfc_CDoc.h"

// ---- level-2 code pane ---------------------------------------------------------------

Orkfc_C2ndView::Orkfc_C2ndView(QWidget* parent) : QPlainTextEdit(parent) {}

// The code text keeps its lines apart by CR LF; the pane shows them plain.
void Orkfc_C2ndView::ShowItem(Orkfc_CItem* item) {
    m_pItem = item;
    QString code = item ? QString::fromStdString(item->GetCode()) : QString();
    code.replace("\r\n", "\n");
    setPlainText(code);
    document()->setModified(false);
}

void Orkfc_C2ndView::DropItem() {
    m_pItem = nullptr;
    clear();
}

void Orkfc_C2ndView::StoreCode() {
    if (!m_pItem || !document()->isModified()) return;
    QString code = toPlainText();
    code.replace("\n", "\r\n");
    m_pItem->SetCode(code.toStdString());
    document()->setModified(false);
    if (Orkfc_CDoc* chart = m_pItem->Document()) chart->SetModifiedFlag(true);
}

void Orkfc_C2ndView::GoToLine(int line) {
    QTextBlock block = document()->findBlockByNumber(std::max(line, 1) - 1);
    if (!block.isValid()) block = document()->lastBlock();
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::StartOfBlock);
    setTextCursor(cursor);
}

int Orkfc_C2ndView::GetCaretLine() const { return textCursor().blockNumber() + 1; }

void Orkfc_C2ndView::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    emit focused(this);
}

// ---- child frame ---------------------------------------------------------------------

Orkfc_CChildFrame::Orkfc_CChildFrame(std::unique_ptr<Orkfc_CEditorDoc> document, QWidget* parent)
    : CSpawnMDIChildWnd(parent), m_pDocument(std::move(document)) {
    setAttribute(Qt::WA_DeleteOnClose);
    m_pOuter = new QSplitter(Qt::Horizontal);
    m_pOuter->setObjectName("0xE900");
    m_pInner = new QSplitter(Qt::Horizontal, m_pOuter);
    m_pLevel2 = new QSplitter(Qt::Vertical, m_pOuter);
    for (Orkfc_CView*& view : m_pViews) {
        // Each view scrolls over the chart's extent.
        auto* scroller = new QScrollArea(m_pInner);
        scroller->setWidgetResizable(true);
        view = new Orkfc_CView(m_pDocument.get());
        scroller->setWidget(view);
        view->UpdateChartSize();
    }
    m_pOuter->setStretchFactor(0, 1);
    setWidget(m_pOuter);
    m_pDocument->SetFrame(this);
    m_pInner->widget(1)->hide();
    HideLevel2Area();
    resize(640, 420);
    m_pViews[0]->setFocus();
}

Orkfc_CChildFrame::~Orkfc_CChildFrame() {
    if (m_pDocument) m_pDocument->SetFrame(nullptr);
}

void Orkfc_CChildFrame::closeEvent(QCloseEvent* event) {
    // A document that could not be saved stays open with its changes.
    if (m_pDocument && !m_pDocument->SaveModified()) {
        event->ignore();
        return;
    }
    event->accept();
    CSpawnMDIChildWnd::closeEvent(event);
}

void Orkfc_CChildFrame::ToggleSplit() {
    m_bSplitShown = !m_bSplitShown;
    m_pInner->widget(1)->setVisible(m_bSplitShown);
}

void Orkfc_CChildFrame::HideLevel2Area() {
    m_pLevel2->hide();
    m_bLevel2Shown = false;
}

int Orkfc_CChildFrame::GetLevel2PaneCount() const { return m_pLevel2->count(); }

Orkfc_C2ndView* Orkfc_CChildFrame::GetLevel2Pane(int index) {
    while (m_pLevel2->count() <= index) {
        Orkfc_C2ndView* pane = new Orkfc_CLevel2View(m_pLevel2);
        // A child added to a splitter already on screen is not shown by it.
        pane->show();
        connect(pane, &Orkfc_C2ndView::focused, this, [this](Orkfc_C2ndView* p) { m_pLastFocused = p; });
        const int total = m_pLevel2->height();
        QList<int> sizes;
        for (int i = 0; i < m_pLevel2->count(); ++i) sizes << std::max(total / m_pLevel2->count(), 1);
        m_pLevel2->setSizes(sizes);
    }
    return qobject_cast<Orkfc_C2ndView*>(m_pLevel2->widget(index));
}

Orkfc_C2ndView* Orkfc_CChildFrame::PaneOf(const Orkfc_CItem* item) const {
    for (int i = 0; i < m_pLevel2->count(); ++i)
        if (auto* pane = qobject_cast<Orkfc_C2ndView*>(m_pLevel2->widget(i)); pane && pane->GetItem() == item)
            return pane;
    return nullptr;
}

Orkfc_C2ndView* Orkfc_CChildFrame::ShowCodeInPane(Orkfc_CItem* item) { return ShowCode(item, false); }
Orkfc_C2ndView* Orkfc_CChildFrame::ShowCodeInNewPane(Orkfc_CItem* item) { return ShowCode(item, true); }

Orkfc_C2ndView* Orkfc_CChildFrame::ShowCode(Orkfc_CItem* item, bool newPane) {
    if (!item) return nullptr;
    // Only from a flow-chart view (or before any window has the focus).
    QWidget* focus = QApplication::focusWidget();
    if (focus && !qobject_cast<Orkfc_CView*>(focus) && focus->window() == window()) return nullptr;
    Orkfc_C2ndView* pane = nullptr;
    if (!m_bLevel2Shown) {
        // The pane first: a nested splitter without children gets no room.
        pane = GetLevel2Pane(0);
        m_pLevel2->show();
        m_bLevel2Shown = true;
        const int width = m_pOuter->width();
        m_pOuter->setSizes({width > 200 ? width - 200 : 200, 200});
    } else if ((pane = PaneOf(item))) {
    } else if (m_pLevel2->count() > 1) {
        Orkfc_C2ndView* other = qobject_cast<Orkfc_C2ndView*>(m_pLevel2->widget(0));
        if (other == m_pLastFocused) other = qobject_cast<Orkfc_C2ndView*>(m_pLevel2->widget(1));
        pane = newPane ? other : (m_pLastFocused ? m_pLastFocused : GetLevel2Pane(0));
        pane->StoreCode();
    } else if (newPane) {
        pane = GetLevel2Pane(1);
    } else {
        pane = GetLevel2Pane(0);
        // The item shown so far keeps what was typed for it.
        pane->StoreCode();
    }
    if (pane->GetItem() != item) pane->ShowItem(item);
    pane->setFocus();
    m_pLastFocused = pane;
    return pane;
}

void Orkfc_CChildFrame::ReloadCodePane(Orkfc_CItem* item) {
    if (Orkfc_C2ndView* pane = PaneOf(item)) pane->ShowItem(item);
}

void Orkfc_CChildFrame::CloseCodePane(Orkfc_CItem* item) {
    for (int i = m_pLevel2->count(); i-- > 0;) {
        auto* pane = qobject_cast<Orkfc_C2ndView*>(m_pLevel2->widget(i));
        if (!pane || pane->GetItem() != item) continue;
        pane->DropItem();
        if (m_pLevel2->count() == 1) {
            HideLevel2Area();
        } else {
            if (m_pLastFocused == pane) m_pLastFocused = nullptr;
            delete pane;
        }
    }
}

void Orkfc_CChildFrame::StoreAllCode() {
    for (int i = 0; i < m_pLevel2->count(); ++i)
        if (auto* pane = qobject_cast<Orkfc_C2ndView*>(m_pLevel2->widget(i))) pane->StoreCode();
}
