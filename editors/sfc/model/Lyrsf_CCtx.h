#pragma once
// The working context of one chart view: drawing (first base), mouse state
// (second base) and the chart services the elements and the mouse actions
// use: cells and coordinate conversions, zoom and scrolling, selection,
// insertion with automatic names, placement tests, cloning and deletion.
// What belongs to a window or a document is reached through a host, so that
// the context also works without either (the text reader, the tests).
#include <cstdint>
#include <string>
#include <vector>
#include <unordered_set>

#include "editors/sfc/model/Lyrsf_CDraw.h"
#include "editors/sfc/model/Lyrsf_CElt.h"
#include "shared/views/Lyrsf_CMse.h"

class Lyrsf_CUndoRedo;

// The view and document side of a context. Every operation has a harmless
// default, which is what a context without a view gets.
class Lyrsf_ICtxHost {
public:
    virtual ~Lyrsf_ICtxHost() = default;
    // Message 1575 to the top-level frame.
    virtual void ZoomChanged(int32_t) {}
    virtual void UpdateScrollBars(int32_t columns, int32_t rows, int32_t originX, int32_t originY) {
        (void)columns; (void)rows; (void)originX; (void)originY;
    }
    // Scrolls the window contents by device units and updates at once.
    virtual void ScrollWindow(int32_t, int32_t) {}
    virtual Lyrsf_Point GetClientSize() const { return {0, 0}; }
    virtual void UpdateViews(Lyrsf_CElt*) {}
    virtual void SetDocumentModified() {}
    virtual void SetViewModified() {}
    // Generation-3 configurations name new steps GS<n> and transitions GT<n>.
    virtual int IsGeneration3() const { return 0; }
    virtual Lyrsf_CUndoRedo* GetUndoRedo() { return nullptr; }
    // The element is taken out of the chart: its code windows close.
    virtual void ElementDetached(Lyrsf_CElt*) {}
    virtual void SetFocusToView() {}
    virtual void ShowMessage(const std::string&) {}
    virtual void Beep() {}
    // The in-place name edit box of steps and transitions: moved over a
    // rectangle of window units, enabled, filled and shown; its text; and
    // disabled and hidden again.
    virtual int IsEditBoxEnabled() const { return 0; }
    virtual void ShowEditBox(const Lyrsf_Rect& window, const std::string& text) { (void)window; (void)text; }
    virtual void MoveEditBox(const Lyrsf_Rect& window) { (void)window; }
    virtual std::string GetEditBoxText() const { return {}; }
    virtual void HideEditBox() {}
    // The identifier test of a name: 0 when it passes, else the number of
    // the message that explains why, and that message's text.
    virtual int CheckName(const std::string&) { return 0; }
    virtual std::string MessageText(int number) { return "Error " + std::to_string(number); }
    // The element's level-2 code window: shown in this view, made editable.
    virtual int IsCodeWindowVisible(const Lyrsf_CElt*) const { return 0; }
    virtual void ActivateCodeWindow(Lyrsf_CElt*) {}
    // While drawing: the element's code window of this view laid over its
    // code box (window units) and shown, or hidden when zoomed out or printing.
    virtual void ShowCodeWindow(Lyrsf_CElt*, bool show, const Lyrsf_Rect& window) { (void)show; (void)window; }
    virtual void RedrawElement(Lyrsf_CElt*) {}
    // The jump target dialog over the view with the names of the chart's
    // steps: the chosen name, or empty when cancelled.
    virtual std::string ChooseJumpTarget(const std::vector<std::string>& stepNames) {
        (void)stepNames;
        return {};
    }
    virtual void InvalidateView() {}
};

class Lyrsf_CCtx : public Lyrsf_CDraw, public Lyrsf_CMse {
public:
    enum : int32_t { CELL_WIDTH = 16, CELL_HEIGHT = 12 };
    enum : int32_t { BREAK_STEP_ACTIVATION = 1, BREAK_STEP_DEACTIVATION = 2, BREAK_TRANSITION = 4 };

    explicit Lyrsf_CCtx(Lyrsf_ICtxHost* host = nullptr);
    ~Lyrsf_CCtx() override = default;

    void SetHost(Lyrsf_ICtxHost* host) { m_pHost = host ? host : &m_noHost; }
    Lyrsf_ICtxHost& Host() const { return *m_pHost; }
    void SetElementList(Lyrsf_CEltList* list) { m_pElements = list; }
    Lyrsf_CEltList* GetElementList() const { return m_pElements; }
    void SetBreakpointList(Lyrsf_CEltList* list) { m_pBreakpoints = list; }
    const Lyrsf_CEltList* GetBreakpointList() const { return m_pBreakpoints; }
    void SetActiveList(Lyrsf_CEltList* list) { m_pActive = list; }
    const Lyrsf_CEltList* GetActiveList() const { return m_pActive; }
    bool IsActive(const Lyrsf_CElt* e) const { return m_pActive && Lyrsf_ListHas(*m_pActive, e); }
    bool HasBreakpoint(const Lyrsf_CElt* e) const {
        return m_pBreakpoints && Lyrsf_ListHas(*m_pBreakpoints, e);
    }

    // Mouse events: window points plus the scroll offset.
    void OnMouseMove(QPoint point) override;
    void OnLButtonDown(QPoint point) override;
    void OnLButtonUp(QPoint point) override;
    void OnRButtonDown(QPoint point) override;
    void OnRButtonUp(QPoint point) override;

    // Coordinates and scale.
    Lyrsf_Point GetCellSize() const { return {m_nCellW, m_nCellH}; }
    Lyrsf_Point GetScale() const { return {m_nScaleX, m_nScaleY}; }
    void SetScale(int32_t x, int32_t y);
    void CellToLogical(Lyrsf_Point& p) const { p.x *= m_nCellW; p.y *= m_nCellH; }
    void LogicalToCell(Lyrsf_Point& p) const { p.x /= m_nCellW; p.y /= m_nCellH; }
    Lyrsf_Point CellToDevice(Lyrsf_Point p) const {
        return {p.x * m_nScaleX * m_nCellW, p.y * m_nScaleY * m_nCellH};
    }
    void DeviceToLogical(Lyrsf_Point& out);
    void DeviceToCell(Lyrsf_Point& out);
    virtual void ScaleDown(Lyrsf_Point& p) const { p.x /= m_nScaleX; p.y /= m_nScaleY; }
    virtual void ScaleDownRect(Lyrsf_Rect& r) const;
    virtual Lyrsf_Point DeviceToNearestCell(Lyrsf_Point p) const;
    virtual void ScaleUp(Lyrsf_Point& p) const { p.x *= m_nScaleX; p.y *= m_nScaleY; }
    virtual void ScaleUpExtent(Lyrsf_Point& p) const { ScaleUp(p); }
    virtual void ScaleUpRect(Lyrsf_Rect& r) const;
    virtual void PrepareDC(Lyrsf_IPainter* painter);
    virtual int32_t GetZoom() const { return m_nZoom; }
    // The viewport origin PrepareDC asks for (device units).
    Lyrsf_Point GetViewportOrigin() const;

    // Zoom and scrolling.
    void SetZoom(int32_t percent);
    void ResendZoom() { m_pHost->ZoomChanged(m_nZoom); }
    int ZoomOut();
    void ZoomOutAround(int32_t cellX, int32_t cellY);
    void CenterOn(int32_t cellX, int32_t cellY);
    Lyrsf_Point GetViewOrigin() const { return m_origin; }
    Lyrsf_Point GetScrollOrigin() const { return m_origin; }
    Lyrsf_Point GetExtent() const { return m_extent; }
    void SetExtent(Lyrsf_Point size);
    void ExtendExtent(Lyrsf_Point size);
    void UpdateScrollBars();
    int ScrollByCells(int32_t dx, int32_t dy, int originOnly);
    int ScrollToCell(int32_t x, int32_t y, int originOnly);
    Lyrsf_Point GetVisibleCells() const;
    void EnsureCellVisible(Lyrsf_Point cell);

    // Selection.
    const Lyrsf_CEltList& GetSelection() const { return m_selection; }
    Lyrsf_CEltList& Selection() { return m_selection; }
    int HasSelection() const { return m_selection.empty() ? 0 : 1; }
    int IsSelected(const Lyrsf_CElt* e) const { return Lyrsf_ListHas(m_selection, e) ? 1 : 0; }
    Lyrsf_CElt* GetSingleSelection() const;
    void SelectAt(const Lyrsf_Rect& rect, int keep);
    void SelectOnly(const Lyrsf_Rect& rect);
    void SelectList(const Lyrsf_CEltList& list);
    void ClearSelection();
    int IsSelectionHit(const Lyrsf_Rect& rect);

    // Hits.
    static int CollectHits(const Lyrsf_CEltList& list, Lyrsf_CEltList& out, const Lyrsf_Rect& rect);
    int CollectChartHits(Lyrsf_CEltList& out, const Lyrsf_Rect& rect);

    // Insertion, placement, deletion.
    int InsertElements(Lyrsf_CEltList& list, int recordUndo);
    void AddElements(Lyrsf_CEltList& list, int recordUndo);
    void AddElement(Lyrsf_CElt* element);
    void AutoConnectFirst(const Lyrsf_CEltList& list);
    int CanPlaceElements(const Lyrsf_CEltList& list);
    int CanStayAt(const Lyrsf_CEltList& list);
    int MoveElements(Lyrsf_CEltList& list);
    void OffsetElements(const Lyrsf_CEltList& list, int32_t dx, int32_t dy);
    void NormalizePositions(const Lyrsf_CEltList& list);
    int GetElementsRect(const Lyrsf_CEltList& list, Lyrsf_Rect& out);
    Lyrsf_Point GetElementsExtent(const Lyrsf_CEltList& list);
    Lyrsf_Point GetElementsOrigin(const Lyrsf_CEltList& list);
    static int32_t HighestNumber(int32_t kind, const Lyrsf_CEltList& list);
    int DeleteSelection();
    // Takes the elements out of the chart; `positions`, when given, receives
    // the place each element of the final list had in the chart.
    void DetachElements(Lyrsf_CEltList& list, std::vector<size_t>* positions = nullptr);
    int HasLostAnEnd(const Lyrsf_CElt* link) const;
    int IsNear(Lyrsf_Point a, Lyrsf_Point b, int32_t* squared = nullptr) const;
    int32_t GetSnapRadius() const { return m_nSnapRadius; }
    void SetSnapRadius(int32_t radius) { m_nSnapRadius = radius; }
    bool InChart(const Lyrsf_CElt* e) const;
    // While set, InChart answers from this set of the chart's elements.
    void SetChartSet(const std::unordered_set<const Lyrsf_CElt*>* set) { m_pChartSet = set; }

    // Cloning. The clones belong to the caller.
    void CloneElements(Lyrsf_CEltList& out, const Lyrsf_CEltList& list);
    void CloneForPaste(Lyrsf_CEltList& out, const Lyrsf_CEltList& list);
    void CollectNames(Lyrsf_CStringList& names) const;
    void ResolveActionNames(const Lyrsf_CEltList& list);

    void UpdateViews(Lyrsf_CElt* hint = nullptr) { m_pHost->UpdateViews(hint); }
    void SetFocusToView() { m_pHost->SetFocusToView(); }
    // Draws the element alone as the only selected one.
    void SelectAndDraw(Lyrsf_CElt* element);

    // The element whose name the edit box shows, or null.
    void SetEditedElement(Lyrsf_CElt* element) { m_pEdited = element; }
    Lyrsf_CElt* GetEditedElement() const { return m_pEdited; }
    // A logical rectangle in window units of the view (scale and scroll).
    Lyrsf_Rect LogicalToWindow(const Lyrsf_Rect& rect) const;
    // Records a left-button release at the current point (no scroll offset
    // added again).
    void RecordLeftUp() { Lyrsf_CMse::OnLButtonUp(GetCurrentPoint()); }

    // The context asks for handles on every element.
    void SetHandlesOnAll(int flag) { m_bHandlesOnAll = flag; }
    int GetHandlesOnAll() const { return m_bHandlesOnAll; }

private:
    void UnlinkFromChart(Lyrsf_CElt* link);

    Lyrsf_ICtxHost m_noHost;
    Lyrsf_ICtxHost* m_pHost;
    Lyrsf_CEltList* m_pBreakpoints = nullptr;
    Lyrsf_CEltList* m_pActive = nullptr;
    Lyrsf_CEltList* m_pElements = nullptr;
    Lyrsf_CEltList m_selection;
    Lyrsf_Point m_extent{0, 0};
    int32_t m_nZoom = 50;
    int32_t m_nSnapRadius = 17;
    int32_t m_nCellW = CELL_WIDTH;
    int32_t m_nCellH = CELL_HEIGHT;
    Lyrsf_Point m_origin{0, 0};
    int m_bHandlesOnAll = 0;
    Lyrsf_CElt* m_pEdited = nullptr;
    const std::unordered_set<const Lyrsf_CElt*>* m_pChartSet = nullptr;
};
