/*
 * Builds a two-by-two grid from one vertical splitter holding two horizontal ones, and passes
 * scrolling, selection and updates between its panes. Panes are looked up by position and cast at
 * the time of use, so a method whose pane has another type simply does nothing. Updates of the
 * lower panes run at once or are gathered into one event loop callback through a shared flag.
 */
#include "workbench/archview/Zam_CLayerSplitterWnd.h"

#include <QListWidget>
#include <QScrollBar>
#include <QTimer>

#include "workbench/archview/Zam_CView1499Distribution.h"
#include "workbench/archview/Zam_CViewArchitecture.h"

Zam_CLayerSplitterWnd::Zam_CLayerSplitterWnd(QWidget* parent) : QSplitter(Qt::Vertical, parent) {
    for (QSplitter*& row : m_rows) {
        row = new QSplitter(Qt::Horizontal, this);
        addWidget(row);
        // Placeholders fill both columns from the start, so SetPane finds a widget to replace and
        // later column indexes stay valid.
        row->addWidget(new QWidget(row));
        row->addWidget(new QWidget(row));
    }
}

QWidget* Zam_CLayerSplitterWnd::GetPane(int row, int column) const {
    if (row < 0 || row > 1 || column < 0 || column > 1) return nullptr;
    return m_rows[row]->widget(column);
}

void Zam_CLayerSplitterWnd::SetPane(int row, int column, QWidget* pane) {
    QWidget* old = GetPane(row, column);
    // On this return `pane` has not been taken over and still belongs to the caller.
    if (!old || !pane || old == pane) return;
    m_rows[row]->replaceWidget(column, pane);
    // The row splitter gives up its parenthood of a replaced widget, so nothing else would delete
    // it.
    delete old;
}

void Zam_CLayerSplitterWnd::Reset() {
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) SetPane(row, column, new QWidget);
}

Zam_CListBox1499Distribution* Zam_CLayerSplitterWnd::ListOf(int column) const {
    auto* view = qobject_cast<Zam_CView1499ProgramsDistribution*>(GetPane(1, column));
    return view ? view->GetListBox() : nullptr;
}

void Zam_SyncListRows(const QListWidget& from, QListWidget& to) {
    const QModelIndex top = from.indexAt(QPoint(0, 0));
    // An empty source list has no valid top index and causes no scrolling. With row 5 on top in
    // `from` and row 2 in `to`, row 5 is scrolled to the top of `to`.
    if (top.isValid() && to.indexAt(QPoint(0, 0)).row() != top.row())
        to.scrollTo(to.model()->index(top.row(), 0), QAbstractItemView::PositionAtTop);
    if (to.currentRow() != from.currentRow()) to.setCurrentRow(from.currentRow());
}

void Zam_CLayerSplitterWnd::SyncLists(int fromColumn, int toColumn) {
    QListWidget* from = ListOf(fromColumn);
    QListWidget* to = ListOf(toColumn);
    if (!from || !to || m_bSyncing) return;
    m_bSyncing = true;
    Zam_SyncListRows(*from, *to);
    m_bSyncing = false;
}

void Zam_CLayerSplitterWnd::SyncLowerLeftFromRight() { SyncLists(1, 0); }

void Zam_CLayerSplitterWnd::SyncLowerRightFromLeft() { SyncLists(0, 1); }

void Zam_CLayerSplitterWnd::FollowArchitectureScroll() {
    auto* distribution = qobject_cast<Zam_CView1499ProgramsDistribution*>(GetPane(1, 1));
    auto* architecture = dynamic_cast<Zam_CViewArchitecture*>(GetPane(0, 1));
    if (distribution && architecture) distribution->OnArchitectureScrolled(architecture);
}

void Zam_CLayerSplitterWnd::AdoptListScrollRange() {
    auto* distribution = qobject_cast<Zam_CView1499ProgramsDistribution*>(GetPane(1, 1));
    auto* architecture = dynamic_cast<Zam_CViewArchitecture*>(GetPane(0, 1));
    if (!distribution || !architecture) return;
    QScrollBar* bar = architecture->horizontalScrollBar();
    const int width = distribution->GetListScrollWidth();
    // The range is only ever widened here, and before the value is set, because a scroll bar
    // clamps its value to its range. A bar from 0 to 300 with a list width of 500 becomes 0 to
    // 500.
    if (width > bar->maximum() - bar->minimum()) bar->setRange(bar->minimum(), bar->minimum() + width);
    bar->setValue(distribution->GetListScrollPos());
}

void Zam_CLayerSplitterWnd::UpdateLowerPanes() {
    // Cleared first: a timer still pending from an earlier plan then finds nothing to do, and a
    // plan made during the updates below starts a new timer.
    m_bUpdatePlanned = false;
    auto* architecture = dynamic_cast<Zam_CViewArchitecture*>(GetPane(0, 1));
    Zam_CDocArchitecture* document = architecture ? architecture->GetDocument() : nullptr;
    for (int column = 0; column < 2; ++column)
        if (auto* view = qobject_cast<Zam_CView1499ProgramsDistribution*>(GetPane(1, column)))
            view->OnUpdate(document, architecture);
}

void Zam_CLayerSplitterWnd::PlanLowerPanesUpdate(bool forgetRows) {
    // Comes before the check for an existing plan, so the rows vanish at once even when a rebuild
    // is already waiting.
    if (forgetRows)
        for (int column = 0; column < 2; ++column)
            if (Zam_CListBox1499Distribution* list = ListOf(column)) list->Reset();
    if (m_bUpdatePlanned) return;
    m_bUpdatePlanned = true;
    // With `this` as context object, Qt drops the callback if the splitter is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (m_bUpdatePlanned) UpdateLowerPanes();
    });
}

Zam_CLayerSplitterWnd* Zam_FindLayerSplitter(QWidget* window) {
    for (QWidget* widget = window; widget; widget = widget->parentWidget())
        if (auto* splitter = qobject_cast<Zam_CLayerSplitterWnd*>(widget)) return splitter;
    return nullptr;
}
