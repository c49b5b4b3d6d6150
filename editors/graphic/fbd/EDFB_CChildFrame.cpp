/*
 * Keeps a strip of area titles and the diagram below it in step through one shared table of five
 * areas. FillItems turns the visible areas into header sections, and OnSectionResized writes a
 * dragged width back to the table and repaints the diagram. The splitter stacks both panes and
 * sends wheel events to the diagram. OnAreasCommand changes the table from a dialog, then
 * refreshes both panes. The table is held by plain pointer, so it must outlive these widgets.
 */
#include "editors/graphic/fbd/EDFB_CChildFrame.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <algorithm>

#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/fbd/EDFB_CDlgAreaTitles.h"
#include "editors/graphic/fbd/EDFB_CHeaderCtrl.h"
#include "editors/graphic/fbd/EDFB_CView.h"

// ---- EDFB_CAreaTitlesView ----------------------------------------------------------------

EDFB_CAreaTitlesView::EDFB_CAreaTitlesView(Vek_SGuidelineArea* areas, EDFB_CView* view, QWidget* parent)
    : QWidget(parent), m_pAreas(areas), m_pView(view), m_pModel(std::make_unique<QStandardItemModel>()) {
    setMinimumHeight(20);
    m_pHeader = new EDFB_CHeaderCtrl(this);
    m_pHeader->setModel(m_pModel.get());
    m_pHeader->setSectionResizeMode(QHeaderView::Interactive);
    m_pHeader->setStretchLastSection(false);
    // Lets a narrow area keep its true width instead of being widened to the style's minimum.
    m_pHeader->setMinimumSectionSize(1);
    m_pHeader->setDefaultAlignment(Qt::AlignCenter);
    m_pHeader->setHighlightSections(false);
    connect(m_pHeader, &QHeaderView::sectionResized, this, &EDFB_CAreaTitlesView::OnSectionResized);
    FillItems();
}

// Members are destroyed before QWidget deletes its children, so without this explicit delete the
// model would go first.
EDFB_CAreaTitlesView::~EDFB_CAreaTitlesView() {
    // The header goes before the model it shows.
    delete m_pHeader;
    m_pHeader = nullptr;
}

// The lower bound of 1 keeps the division in OnSectionResized valid. Sections keep their old pixel
// widths until FillItems runs again.
void EDFB_CAreaTitlesView::SetScale(int x, int y) {
    m_nScaleX = std::max(1, x);
    m_nScaleY = std::max(1, y);
}

void EDFB_CAreaTitlesView::SetLockedTest(std::function<bool()> locked) { m_pHeader->SetLockedTest(std::move(locked)); }

std::vector<int> EDFB_CAreaTitlesView::ShownWidths() const {
    std::vector<int> widths;
    if (m_pAreas)
        for (int i = 0; i < 5; ++i)
            if (m_pAreas[i].visible) widths.push_back(m_pAreas[i].width);
    return widths;
}

void EDFB_CAreaTitlesView::FillItems() {
    // resizeSection emits sectionResized at once; the flag stops OnSectionResized from writing
    // these widths back and queuing another fill.
    m_bFilling = true;
    m_sectionArea.clear();
    QStringList titles;
    if (m_pAreas)
        for (int i = 0; i < 5; ++i)
            if (m_pAreas[i].visible) {
                // Maps sections to areas, as hidden areas leave no section: with areas 0, 2 and 4
                // visible, section 1 is area 2.
                m_sectionArea.push_back(i);
                titles << QString::fromStdString(m_pAreas[i].name);
            }
    if (m_pModel->columnCount() != titles.size()) m_pModel->setColumnCount(static_cast<int>(titles.size()));
    m_pModel->setHorizontalHeaderLabels(titles);
    for (int s = 0; s < static_cast<int>(m_sectionArea.size()); ++s)
        m_pHeader->resizeSection(s, m_pAreas[m_sectionArea[s]].width * m_nScaleX);
    m_bFilling = false;
}

void EDFB_CAreaTitlesView::FollowScroll(int scrollX) {
    m_pHeader->setGeometry(0, 0, width(), height());
    m_pHeader->setOffset(scrollX);
}

void EDFB_CAreaTitlesView::OnSectionResized(int section, int, int newSize) {
    if (m_bFilling || section < 0 || section >= static_cast<int>(m_sectionArea.size())) return;
    Vek_SGuidelineArea& area = m_pAreas[m_sectionArea[section]];
    // Whole units only: at scale 3, a drag to 100 pixels stores 33, and the queued FillItems snaps
    // the section to 99. With a minimum of 40 it stores 40, shown as 120 pixels.
    area.width = std::max(newSize / m_nScaleX, area.minimumWidth);
    // The sections take the kept widths once the header is done with the
    // drag; the diagram shows the new separators.
    QMetaObject::invokeMethod(this, &EDFB_CAreaTitlesView::FillItems, Qt::QueuedConnection);
    if (m_pView) m_pView->InvalidateView();
}

void EDFB_CAreaTitlesView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && m_rightClick) m_rightClick();
    QWidget::mousePressEvent(event);
}

void EDFB_CAreaTitlesView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages the header, so it is fitted to the strip by hand.
    m_pHeader->setGeometry(0, 0, width(), height());
}

// ---- EDFB_CSplitter -----------------------------------------------------------------------

EDFB_CSplitter::EDFB_CSplitter(QWidget* parent) : QSplitter(Qt::Vertical, parent) {
    setHandleWidth(1);
    setChildrenCollapsible(false);
    setOpaqueResize(false);
}

// The splitter becomes the parent of both panes. They must be added before handle(1) is asked for,
// since that handle belongs to the second pane.
void EDFB_CSplitter::SetPanes(EDFB_CAreaTitlesView* titles, EDFB_CView* view) {
    m_pView = view;
    // No frame around the diagram: its left edge lines up with the titles.
    view->setFrameShape(QFrame::NoFrame);
    addWidget(titles);
    addWidget(view);
    // When the window grows, the extra height goes to the diagram.
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    // The split stays where it is: the gap takes no mouse and keeps the
    // ordinary cursor.
    if (QSplitterHandle* gap = handle(1)) {
        gap->setEnabled(false);
        gap->setCursor(Qt::ArrowCursor);
    }
    titles->resize(titles->width(), 25);
    setSizes({20, std::max(1, height() - 21)});
    titles->installEventFilter(this);
    // The header is a scroll area whose viewport receives the mouse events, so a filter on the
    // titles alone would miss the wheel over the sections.
    titles->Header()->viewport()->installEventFilter(this);
    titles->Header()->installEventFilter(this);
}

bool EDFB_CSplitter::eventFilter(QObject* watched, QEvent* event) {
    // The titles do not scroll by the wheel: the diagram does.
    if (event->type() == QEvent::Wheel && m_pView) {
        QCoreApplication::sendEvent(m_pView->verticalScrollBar(), event);
        return true;
    }
    return QSplitter::eventFilter(watched, event);
}

// ---- EDFB_CChildFrame ---------------------------------------------------------------------

namespace {

// A free function, because it runs while the base class's arguments are being built, before the
// frame exists.
EDFB_CSplitter* MakeSplitter(EDFB_CView* view, Vek_SGuidelineArea* areas) {
    auto* splitter = new EDFB_CSplitter;
    splitter->SetPanes(new EDFB_CAreaTitlesView(areas, view), view);
    return splitter;
}

}  // namespace

// The splitter built for the base is fetched back through widget(). m_pSplitter must stay declared
// before m_pTitles, which is initialised from it.
EDFB_CChildFrame::EDFB_CChildFrame(std::unique_ptr<Vek_CBaseDocument> document, EDFB_CView* view,
                                   Vek_SGuidelineArea* areas)
    : Vek_CChildFrame(std::move(document), view, MakeSplitter(view, areas)),
      m_pSplitter(qobject_cast<EDFB_CSplitter*>(widget())),
      m_pDiagram(view),
      m_pTitles(qobject_cast<EDFB_CAreaTitlesView*>(m_pSplitter->widget(0))),
      m_pAreas(areas) {}

void EDFB_CChildFrame::OnAreasCommand(const std::function<int(EDFB_CDlgAreaTitles&)>& run) {
    EDFB_CDlgAreaTitles dialog(this);
    for (int area = 0; area < 5; ++area) dialog.SetShown(area, m_pAreas[area].visible != 0);
    // The dialog changes only its own check boxes, so a cancelled or read-only run leaves the
    // table as it was.
    const int answer = run ? run(dialog) : dialog.exec();
    Vek_CBaseDocument* document = GetDocument();
    if (answer == QDialog::Accepted && document && !document->IsReadOnlyNow()) {
        for (int area = 0; area < 5; ++area) m_pAreas[area].visible = dialog.IsShown(area) ? 1 : 0;
        const QSize scale = m_pDiagram->Context().GetScale();
        m_pTitles->SetScale(scale.width(), scale.height());
        Vek_CApp* app = Vek_CApp::Get();
        // Has to come before FillItems, which reads the widths from the table.
        if (dialog.IsRestoreAsked() && app) app->SetDefaultGuidelineWidths();
        m_pTitles->FillItems();
        m_pDiagram->InvalidateView();
        if (app) app->SaveGuidelines();
    }
    m_pDiagram->setFocus();
}
