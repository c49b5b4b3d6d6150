#pragma once
// The flow-chart view: draws the chart of its document at the zoom of the
// option bar, keeps its own selection, selects with the mouse, opens an
// item's editing on a double click and holds the in-place edit box of
// comments.
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "debugger/reader/Wib_IReadVarWindow.h"

class Orkfc_CEditorDoc;
class Orkfc_CEditCtrl;
class Orkfc_CItem;
class Orkfc_CComment;
class Orkfc_C2ndView;

class CEDLdCtrl;

class Orkfc_CView : public QWidget, public Wib_IReadVarWindow {
    Q_OBJECT
public:
    explicit Orkfc_CView(Orkfc_CEditorDoc* document, QWidget* parent = nullptr);
    ~Orkfc_CView() override;
    Orkfc_CEditorDoc* GetDocument() const { return m_pDocument; }
    // Message 1127.
    void SetZoom(int percent);
    int GetZoom() const { return m_nZoom; }
    // The chart grid (command 845; "Layout"/"ShowGrid").
    bool IsGridShown() const { return m_bGrid; }
    void ShowGrid(bool show);
    // The view is as large as the chart's extent at its zoom.
    void UpdateChartSize();
    Orkfc_CEditCtrl* GetEditCtrl() const { return m_pEdit; }
    bool IsEditingInPlace() const { return m_bInPlace; }

    // The chart point under a pixel of the view, and back.
    QPoint ToChart(const QPoint& pixel) const;
    QRect ToPixels(int left, int top, int right, int bottom) const;

    // Selects the item at chart point (x, y) alone; false when none is
    // there (the selection is then empty).
    bool SelectItemAt(int x, int y);
    // The arrow keys' commands 869 to 872: the neighbour of the one
    // selected item becomes the selection.
    void SelectNeighbour(int command);
    // Adds the item to the selection (scrolled into view) or takes it out.
    void Select(Orkfc_CItem* item, bool select);
    void ClearSelection();
    // The union of the selected items' boxes, links left out ((0, 0, 1, 1)
    // when none), its bottom 20 lower, in chart units.
    QRect GetSelectionBounds() const;
    // Scrolls the view's area so that the item's box, 10 pixels around it,
    // is seen when it is not wholly seen now.
    void ScrollItemIntoView(const Orkfc_CItem* item);
    const std::vector<Orkfc_CItem*>& GetSelection() const { return m_selection; }
    // Selects every item that the band (in chart units) meets, with what
    // hangs below each.
    void SelectInRect(const QRect& band);
    // Shows the code of the first selected action, test or I/O action in
    // the level-2 area; its pane, or nullptr.
    Orkfc_C2ndView* ShowSelectedCode();
    // Lays the edit box over the comment with its text.
    void EditCommentInPlace(Orkfc_CComment* comment);

    // ---- editing commands (nothing while the document is read-only) ----
    // Copy 57634 and cut 57635: the selection as the editor's clipboard text.
    void OnCopy();
    void OnCut();
    // Paste 57637: the clipboard's items are added and selected; they follow
    // the next click, which drops them (Esc deletes them).
    void OnPaste();
    bool IsPasting() const { return m_bPasting; }
    // Delete 846 (also cut and Esc during a paste).
    void DeleteSelection();
    // 899: the selected test swaps its yes and no outputs.
    void OnChangeYesNo();
    // 805 and 806: the selected item's level-2 code, 806 in a pane of its own.
    void OnEditLevel2(bool separatePane);
    // Selects the item of that number alone (go to, 854); false when none.
    bool GoToItem(int32_t number, bool editCode);
    // Esc (873): back to the selection tool, ending what the mouse does.
    void OnCancel();
    // Runs a command of the view; false when the id is none of them.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    // The hidden LD control that draws LD items' rungs (hand it to an
    // Orkfc_CQtPainter that draws the chart, on screen or on paper).
    CEDLdCtrl* GetPreviewLd() const { return m_pPreviewLd; }

    // The debug display: the item named by a watched variable (the part of
    // its name before "@") becomes active when the value is "TRUE".
    bool OnValueChanged(const std::string& name, const std::string& value);
    // The names of the variables the debug display watches, in order.
    std::vector<std::string> GetDebugVariables() const;
    // Message 1049: the debug display on (a variable reader watching the
    // items' variables) or off (the reader goes, the items are inactive).
    void OnDebugDisplay(int debugMode);
    bool HasVariableReader() const { return static_cast<bool>(m_pReader); }
    // A change queued by the reader (on its callback thread).
    void OnReadVarMessage(int32_t message, const std::string& text) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CEDLdCtrl* m_pPreviewLd = nullptr;
    bool IsReadOnly() const;
    // Inserts with the current tool at chart point p; false (a beep) when
    // the place refuses it.
    bool InsertWithTool(int32_t tool, const QPoint& p);
    // The drops of a release: false when the place was refused (a paste
    // then goes on).
    bool DropPaste(const QPoint& p);
    bool DropMove();
    void DropLink(const QPoint& p);
    void ClearSelectionAndMovingSet();
    // The moving set's items take their boxes as outlines, which follow the
    // pointer from now on.
    void StartMovingSetOutline();
    // The single selected item's outline follows a resize handle.
    void ResizeTrack(const QPoint& p);
    // The moving set's outlines (or the resized one) for the pointer at p.
    void FollowPointer(const QPoint& p);
    // The outlines of what the mouse does, drawn over the chart.
    void DrawOutlines(QPainter& painter, struct Orkfc_DrawContext& dc);
    void UpdateCursor(const QPoint& pixel);
    // The part of the view its scroll area shows.
    QRect VisibleArea() const;
    // The scroll area the view lies in (none outside a child frame).
    class QAbstractScrollArea* ScrollArea() const;
    // A selection made without the mouse: the one item alone, scrolled into
    // view.
    void SelectAlone(Orkfc_CItem* item);
    // One step of scrolling towards the pointer while it is outside.
    void AutoScroll();

    // The reader's queued changes, taken on the window's thread.
    void TakeValueChanges();

    std::unique_ptr<class Wib_CReadVar> m_pReader;
    bool m_bButtonDown = false;
    bool m_bDragging = false;
    bool m_bPasting = false;
    bool m_bRubberBand = false;
    bool m_bLinking = false;
    bool m_bOutlineShown = false;
    bool m_bCancelled = false;
    // A link drawn from a test leaves by its normal output.
    bool m_bTestNormalOutput = false;
    // The resize handle pressed (0 to 7), 8 the body, -1 none.
    int m_nHandle = -1;
    QRect m_band;
    QTimer m_scrollTimer;
    QTimer* m_pLinkTimer = nullptr;  // retries the failed links while debugging
    // The head of the pasted chain, while a paste follows the pointer.
    Orkfc_CItem* m_pPasteHead = nullptr;
    QPoint m_pressPoint;
    QPoint m_lastPoint;
    Orkfc_CItem* m_pLinkSource = nullptr;
    Orkfc_CEditorDoc* m_pDocument;
    Orkfc_CEditCtrl* m_pEdit = nullptr;
    std::vector<Orkfc_CItem*> m_selection;
    int m_nZoom = 100;
    bool m_bGrid = false;
    bool m_bInPlace = false;
};
