/*
 * Builds the window of an SFC document from nested splitters and handles hiding, showing and
 * resizing their panes. A Lyrsf_CSplitWnd remembers one hidden pane at a time, together with the
 * size to give back, whether a call, a drag or a keyboard split hid it. Create assembles the panes
 * and starts with the second chart view and the level-2 column hidden. ShowLevel2 puts a code view
 * into a row, binds it to an element and brings the column back. CloseCodeView unbinds the element
 * first, then hides the row or, when it is the last one, the whole column.
 */
#include "editors/sfc/Lyrsf_CChildFrame.h"

#include "editors/sfc/Lyrsf_CApp.h"
#include "editors/sfc/Lyrsf_CMainFrame.h"
#include "editors/sfc/level2/Lyrsf_CVwCode.h"

#include "editors/sfc/Lyrsf_CDebugDisplay.h"
#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/Lyrsf_CView.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

// ---- Lyrsf_CSplitWnd --------------------------------------------------------------------

Lyrsf_CSplitWnd::Lyrsf_CSplitWnd(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {
    // Only a collapsible pane can be dragged down to size 0, and size 0 is what HideDraggedAway
    // looks for, so the two settings have to change together.
    setChildrenCollapsible(m_bHideOnTrack);
    connect(this, &QSplitter::splitterMoved, this, [this](int, int) { HideDraggedAway(); });
}

void Lyrsf_CSplitWnd::SetHideOnTrack(bool hide) {
    m_bHideOnTrack = hide;
    setChildrenCollapsible(hide);
}

void Lyrsf_CSplitWnd::StartKeyboardSplit() {
    if (VisibleCount() < 2 || m_bKeyboardSplit) return;
    m_bKeyboardSplit = true;
    m_splitStartSizes = sizes();
    // Must be read before setFocus below, which makes the splitter itself the focus widget.
    m_pFocusBeforeSplit = QApplication::focusWidget();
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
}

void Lyrsf_CSplitWnd::EndKeyboardSplit(bool keep, bool refocus) {
    // Cleared first because giving the focus back raises focusOutEvent, which would otherwise end
    // the split a second time.
    m_bKeyboardSplit = false;
    setFocusPolicy(Qt::NoFocus);
    if (!keep) setSizes(m_splitStartSizes);
    if (refocus && m_pFocusBeforeSplit && m_pFocusBeforeSplit->isVisible()) m_pFocusBeforeSplit->setFocus();
    // setSizes does not emit splitterMoved, so a pane shrunk to 0 by the keys is hidden here. It
    // comes after the focus is restored, so that HideColumn can move the focus on if it landed in
    // that pane.
    if (keep) HideDraggedAway();
}

void Lyrsf_CSplitWnd::focusOutEvent(QFocusEvent* event) {
    // The focus has already gone elsewhere, so it is not pulled back to the earlier widget.
    if (m_bKeyboardSplit) EndKeyboardSplit(true, false);
    QSplitter::focusOutEvent(event);
}

void Lyrsf_CSplitWnd::keyPressEvent(QKeyEvent* event) {
    if (!m_bKeyboardSplit) return QSplitter::keyPressEvent(event);
    const bool horizontal = orientation() == Qt::Horizontal;
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = horizontal ? -8 : 0; break;
    case Qt::Key_Right: step = horizontal ? 8 : 0; break;
    case Qt::Key_Up: step = horizontal ? 0 : -8; break;
    case Qt::Key_Down: step = horizontal ? 0 : 8; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: EndKeyboardSplit(true); return;
    case Qt::Key_Escape: EndKeyboardSplit(false); return;
    // Other keys are swallowed while the split is running.
    default: return;
    }
    // The bar before the last visible pane moves; the pane before it takes
    // or gives the room.
    QList<int> sizes = this->sizes();
    int last = count() - 1;
    while (last > 0 && widget(last)->isHidden()) --last;
    int before = last - 1;
    while (before >= 0 && widget(before)->isHidden()) --before;
    if (before < 0 || step == 0) return;
    // Neither pane may fall below 0 and their sum stays the same: with 300 before the bar and 5
    // after it, a step of 8 becomes 5 and gives 305 and 0.
    const int moved = std::clamp(step, -sizes[before], sizes[last]);
    sizes[before] += moved;
    sizes[last] -= moved;
    setSizes(sizes);
}

void Lyrsf_CSplitWnd::HideDraggedAway() {
    if (!m_bHideOnTrack || m_nHidden >= 0 || VisibleCount() < 2) return;
    const QList<int> sizes = this->sizes();
    int total = 0;
    for (int size : sizes) total += size;
    for (int i = 0; i < count(); ++i) {
        if (widget(i)->isHidden() || sizes[i] > 0) continue;
        HideColumn(i);
        // HideColumn has just stored the pane's size, which is 0 after the drag; half of the total
        // replaces it so that ShowColumn brings back a usable pane.
        m_nHiddenSize = total / 2;
        return;
    }
}

int Lyrsf_CSplitWnd::VisibleCount() const {
    int visible = 0;
    // isHidden rather than isVisible, so that panes of a window not yet on screen count too;
    // Create hides columns at that stage.
    for (int i = 0; i < count(); ++i)
        if (!widget(i)->isHidden()) ++visible;
    return visible;
}

void Lyrsf_CSplitWnd::HideColumn(int index) {
    if (index < 0 || index >= count() || m_nHidden >= 0 || VisibleCount() < 2) return;
    QList<int> sizes = this->sizes();
    m_nHidden = index;
    m_nHiddenSize = sizes[index];
    // The pane's room goes to the last pane that stays.
    int last = count() - 1;
    while (last >= 0 && (last == index || widget(last)->isHidden())) --last;
    if (last >= 0) sizes[last] += sizes[index];
    sizes[index] = 0;
    // The focus moves to the pane that stays before this one is hidden; otherwise Qt would pick
    // the next focus widget itself.
    if (QWidget* focus = widget(index); focus->isAncestorOf(QApplication::focusWidget()) && last >= 0)
        widget(last)->setFocus();
    widget(index)->hide();
    setSizes(sizes);
}

void Lyrsf_CSplitWnd::ShowColumn() {
    if (m_nHidden < 0) return;
    QList<int> sizes = this->sizes();
    int last = count() - 1;
    while (last >= 0 && (last == m_nHidden || widget(last)->isHidden())) --last;
    // The room comes from the last visible pane, the one HideColumn gave it to: 1000 with a
    // remembered 500 becomes 500 and 500. If the splitter has shrunk meanwhile, the result stops
    // at 0 and setSizes shares out what there is.
    if (last >= 0) sizes[last] = std::max(0, sizes[last] - m_nHiddenSize);
    sizes[m_nHidden] = m_nHiddenSize;
    widget(m_nHidden)->show();
    setSizes(sizes);
    m_nHidden = -1;
}

// ---- Lyrsf_CChildFrame ------------------------------------------------------------------

Lyrsf_CChildFrame::Lyrsf_CChildFrame(std::unique_ptr<Lyrsf_CDoc> document, Lyrsf_CSplitWnd* outer)
    : Vek_CChildFrame(std::move(document), outer), m_pOuter(outer) {}

Lyrsf_CChildFrame* Lyrsf_CChildFrame::Create(std::unique_ptr<Lyrsf_CDoc> document) {
    // Taken before the unique_ptr is moved into the frame, since the views and SetFrame still need
    // the document.
    Lyrsf_CDoc* doc = document.get();
    auto* outer = new Lyrsf_CSplitWnd(Qt::Horizontal);
    outer->setObjectName(QStringLiteral("OuterSplitter"));
    auto* chartSplit = new Lyrsf_CSplitWnd(Qt::Horizontal, outer);
    chartSplit->setObjectName(QStringLiteral("ChartSplitter"));
    auto* level2 = new QSplitter(Qt::Vertical, outer);
    level2->setObjectName(QStringLiteral("Level2Splitter"));
    auto* chart = new Lyrsf_CView(doc, chartSplit);
    new Lyrsf_CDebugDisplay(chart);
    auto* second = new Lyrsf_CView(doc, chartSplit);
    second->setObjectName(QStringLiteral("SecondChartView"));
    level2->addWidget(new Lyrsf_EmptyView(level2));
    outer->addWidget(chartSplit);
    outer->addWidget(level2);
    chartSplit->addWidget(chart);
    chartSplit->addWidget(second);
    // The shares are set before the columns are hidden, because HideColumn remembers the current
    // size for ShowColumn.
    outer->setSizes({500, 500});
    chartSplit->setSizes({500, 500});
    auto* frame = new Lyrsf_CChildFrame(std::move(document), outer);
    frame->m_pChartSplit = chartSplit;
    frame->m_pLevel2 = level2;
    frame->m_pChart = chart;
    frame->m_pSecond = second;
    doc->SetFrame(frame);
    chartSplit->HideColumn(1);
    outer->HideColumn(1);
    // From here on, dragging cannot collapse the chart or the level-2 column; the chart splitter
    // keeps hiding panes that are dragged away.
    outer->SetHideOnTrack(false);
    // A code row dragged away under its neighbour's bar is closed, its code
    // handed back to its element.
    connect(level2, &QSplitter::splitterMoved, frame, [frame](int, int) {
        const QList<int> sizes = frame->m_pLevel2->sizes();
        int visible = 0;
        for (int i = 0; i < frame->m_pLevel2->count(); ++i) visible += frame->m_pLevel2->widget(i)->isHidden() ? 0 : 1;
        // Works only while more than one row is showing, so a drag closes a single row and not the
        // whole column.
        for (int i = 0; visible > 1 && i < frame->m_pLevel2->count(); ++i)
            if (Lyrsf_CVwCode* view = frame->GetCodeView(i); view && !view->isHidden() && sizes[i] == 0) {
                frame->CloseCodeView(view);
                return;
            }
    });
    return frame;
}

// The cast holds because the private constructor accepts nothing but a Lyrsf_CDoc.
Lyrsf_CDoc* Lyrsf_CChildFrame::GetSfcDocument() const { return static_cast<Lyrsf_CDoc*>(GetDocument()); }

Lyrsf_CVwCode* Lyrsf_CChildFrame::GetCodeView(int row) const {
    // A row still holding a Lyrsf_EmptyView fails the cast and gives null, which tells ShowLevel2
    // to make a code view.
    return row < m_pLevel2->count() ? qobject_cast<Lyrsf_CVwCode*>(m_pLevel2->widget(row)) : nullptr;
}

Lyrsf_CVwCode* Lyrsf_CChildFrame::ShowLevel2(Lyrsf_CElt* element, int row) {
    row = row > 0 ? 1 : 0;
    while (m_pLevel2->count() <= row) m_pLevel2->addWidget(new Lyrsf_EmptyView(m_pLevel2));
    Lyrsf_CVwCode* view = GetCodeView(row);
    if (!view) {
        QWidget* old = m_pLevel2->widget(row);
        // Made without a parent because replaceWidget refuses a widget that is already a child of
        // the splitter. The replaced pane comes out without a parent, so it is deleted here.
        view = new Lyrsf_CVwCode(GetSfcDocument(), nullptr);
        m_pLevel2->replaceWidget(row, view);
        delete old;
        connect(view, &Lyrsf_CVwCode::CloseRequested, this, &Lyrsf_CChildFrame::CloseCodeView);
    }
    view->show();
    if (row == 0 && m_pLevel2->count() > 1) m_pLevel2->widget(1)->hide();
    view->SetElement(element);
    if (m_pOuter->GetHiddenColumn() == 1) m_pOuter->ShowColumn();
    // A second row takes half of the column.
    QList<int> sizes = m_pLevel2->sizes();
    // Only a row without any height is given room, so a division the user has set stays. An odd
    // total loses nothing: 601 becomes 300 and 301.
    if (row == 1 && sizes.size() > 1 && sizes[1] == 0) {
        const int total = sizes[0] + sizes[1];
        sizes[0] = total / 2;
        sizes[1] = total - total / 2;
        m_pLevel2->setSizes(sizes);
    }
    return view;
}

void Lyrsf_CChildFrame::CloseCodeView(Lyrsf_CVwCode* view) {
    int visible = 0;
    for (int i = 0; i < m_pLevel2->count(); ++i) visible += m_pLevel2->widget(i)->isVisible() ? 1 : 0;
    view->SetElement(nullptr);
    // The last view is not hidden itself but stays in its row inside the hidden column, where the
    // next ShowLevel2 for that row finds it and uses it again.
    if (visible <= 1) {
        m_pOuter->HideColumn(1);
        if (Lyrsf_CApp* app = Lyrsf_CApp::Get(); app && app->GetMainFrame()) app->GetMainFrame()->ShowLanguageBar(-1);
    } else {
        view->hide();
    }
}
