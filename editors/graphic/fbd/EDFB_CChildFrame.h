#pragma once
// The window of an FBD POU: a splitter whose upper pane shows the titles of
// the guideline areas and whose lower pane is the diagram view.
#include <QSplitter>
#include <QWidget>
#include <functional>
#include <memory>

#include "editors/graphic/Vek_CBaseDocument.h"
#include "editors/graphic/Vek_CChildFrame.h"

class EDFB_CDlgAreaTitles;
class EDFB_CHeaderCtrl;
class EDFB_CView;
class QStandardItemModel;
struct Vek_SGuidelineArea;

// The strip of area titles above the diagram. Each shown area is one
// section of the header, as wide as the area at the diagram's scale; a
// divider dragged narrower than the area's minimum stops at the minimum.
class EDFB_CAreaTitlesView : public QWidget {
    Q_OBJECT
public:
    // `areas`: the program's table of five areas, which the titles edit.
    EDFB_CAreaTitlesView(Vek_SGuidelineArea* areas, EDFB_CView* view, QWidget* parent = nullptr);
    ~EDFB_CAreaTitlesView() override;

    // Pixels per diagram unit, 3 by 5 at first.
    void SetScale(int x, int y);
    QSize GetScale() const { return {m_nScaleX, m_nScaleY}; }
    // One section per shown area with its title and width × scale x.
    void FillItems();
    // The header placed at minus the diagram's horizontal scroll position.
    void FollowScroll(int scrollX);
    EDFB_CHeaderCtrl* Header() const { return m_pHeader; }
    // The shown areas' widths in units, in table order.
    std::vector<int> ShownWidths() const;
    // What a right click on the titles does (the areas dialog).
    void SetRightClickHook(std::function<void()> hook) { m_rightClick = std::move(hook); }
    // Locks the dividers while this answers true.
    void SetLockedTest(std::function<bool()> locked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A divider was dragged: the area takes the new width.
    void OnSectionResized(int section, int oldSize, int newSize);

    Vek_SGuidelineArea* m_pAreas;
    EDFB_CView* m_pView;
    EDFB_CHeaderCtrl* m_pHeader = nullptr;
    std::unique_ptr<QStandardItemModel> m_pModel;
    std::vector<int> m_sectionArea;  // the area of each section
    int m_nScaleX = 3;
    int m_nScaleY = 5;
    bool m_bFilling = false;
    std::function<void()> m_rightClick;
};

// Two panes in one column, a gap of one pixel between them that cannot be
// dragged; the mouse wheel scrolls the diagram over either pane.
class EDFB_CSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit EDFB_CSplitter(QWidget* parent = nullptr);
    // Row 0 the titles, 25 pixels high (at least 20), row 1 the view.
    void SetPanes(EDFB_CAreaTitlesView* titles, EDFB_CView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EDFB_CView* m_pView = nullptr;
};

class EDFB_CChildFrame : public Vek_CChildFrame {
    Q_OBJECT
public:
    EDFB_CChildFrame(std::unique_ptr<Vek_CBaseDocument> document, EDFB_CView* view, Vek_SGuidelineArea* areas);
    EDFB_CView* GetDiagramView() const { return m_pDiagram; }
    EDFB_CAreaTitlesView* GetAreaTitles() const { return m_pTitles; }
    EDFB_CSplitter* GetSplitter() const { return m_pSplitter; }
    // "Show/Hide Guidelines Areas": `run` shows the dialog (modal by
    // default). On OK, unless the POU is read-only, the areas take the
    // shown flags (and the default widths when asked), the titles and the
    // diagram show them and the program keeps them.
    void OnAreasCommand(const std::function<int(EDFB_CDlgAreaTitles&)>& run = {});

private:
    EDFB_CSplitter* m_pSplitter;
    EDFB_CView* m_pDiagram;
    EDFB_CAreaTitlesView* m_pTitles;
    Vek_SGuidelineArea* m_pAreas;
};
