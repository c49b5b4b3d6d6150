#pragma once
// Zam_CGraphItem: everything an architecture view draws and lets the user
// pick (configuration and resource boxes, network lines, connections and
// set-point links). The views keep their items in arrays whose entry 0 stays
// empty and treat them alike for selecting, drawing, hit-testing, zooming
// and moving.
//
// Points and rectangles of this interface are in view pixels: document
// units times the view's zoom, not moved by the scroll position (the
// scene coordinates of the view's graphics scene).
#include <QPoint>
#include <QRect>
#include <cstdint>

class QPainter;
class Zam_CProjectElement;
class Zam_CViewArchitecture;

// Item kinds.
enum Zam_EGraphItemKind : uint16_t {
    ZAM_ITEM_RESOURCE = 1,
    ZAM_ITEM_CONFIGURATION = 2,
    ZAM_ITEM_NETWORK = 3,
    ZAM_ITEM_CONNECTION = 4,
};

class Zam_CGraphItem {
public:
    explicit Zam_CGraphItem(Zam_CViewArchitecture* view) : m_pView(view) {}
    virtual ~Zam_CGraphItem() = default;
    Zam_CGraphItem(const Zam_CGraphItem&) = delete;
    Zam_CGraphItem& operator=(const Zam_CGraphItem&) = delete;

    // Marks the item selected, redraws it and shows its status text.
    virtual void Select();
    // Clears the selected mark and redraws.
    virtual void Unselect();
    // Pane 1 of the main frame's status bar: the item's text (empty here).
    virtual void ShowStatus();
    virtual void Redraw() {}
    // The item's rectangle in view pixels (empty here).
    virtual QRect GetRect() const { return {}; }
    // Places the item again from the model (`move`: the window moves too).
    virtual void UpdatePosition(bool move) { (void)move; }
    // Draws the part of the item inside `clip` (view pixels).
    virtual void Draw(QPainter& painter, const QRect& clip) { (void)painter, (void)clip; }
    // Takes the view's zoom factor into position and size.
    virtual void ApplyZoom() {}
    // Marks the item when it lies wholly inside `rect`; 1 when marked.
    virtual int SelectInRect(const QRect& rect) {
        (void)rect;
        return 0;
    }
    // Non-zero when the view-pixel point lies on the item.
    virtual int HitTest(const QPoint& point) const {
        (void)point;
        return 0;
    }
    // Writes a finished drag back into the model.
    virtual void EndMove() {}
    // Moves the item by `offset` view pixels during a drag.
    virtual void MoveBy(const QPoint& offset) { (void)offset; }
    // Selects the element in the item's tree; 1 when the tree holds it.
    virtual int SelectElement(Zam_CProjectElement* element) {
        (void)element;
        return 0;
    }
    // The element of the item's tree selection, or none.
    virtual Zam_CProjectElement* GetSelectedElement() const { return nullptr; }
    // Selects the element in the item's tree and shows the tree's menu at
    // the global point.
    virtual void TrackElementMenu(const QPoint& globalPoint, Zam_CProjectElement* element) {
        (void)globalPoint, (void)element;
    }

    int IsSelected() const { return m_bSelected; }
    // When not selected: the view becomes the active view of its frame and
    // the document selects the item.
    void SelectInView();
    int GetLayoutState() const { return m_nLayoutState; }
    void SetLayoutState(int state) { m_nLayoutState = state; }
    int IsMarked() const { return m_bMarked; }
    void SetMarked(int marked) { m_bMarked = marked; }

    uint16_t GetItemKind() const { return m_nItemKind; }
    Zam_CProjectElement* GetElement() const { return m_pElement; }
    Zam_CViewArchitecture* GetView() const { return m_pView; }

protected:
    int m_bSelected = 0;
    Zam_CViewArchitecture* m_pView;
    uint16_t m_nItemKind = 0;
    Zam_CProjectElement* m_pElement = nullptr;
    int m_nLayoutState = 1;
    int m_bMarked = 0;
};
