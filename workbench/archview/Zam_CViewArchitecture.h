#pragma once
// Zam_CViewArchitecture: the scrolling view from which every view of the
// architecture document derives (hardware views, link views, the
// single-resource view). It owns the graphic items that the derived views
// make (entry 0 of the array stays empty), the zoom factor, the pointer
// actions and the one that has the mouse, the scroll extent and the list of
// elements the document's next command acts on. It turns the project
// model's announcements into virtual operations, routes mouse and keys to
// the current pointer action and draws the items in a fixed order.
//
// Coordinates: client pixels (the viewport), view pixels (client pixels
// plus the scroll position, zoom included; the scene's coordinates) and
// document units (view pixels divided by the zoom, truncated), which the
// project model keeps.
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "workbench/archview/Zam_CTreeCtrl.h"
#include "workbench/views/Zam_CDocArchitecture.h"

class QMenu;
class Zam_CGraphItem;
class Zam_CBoxItem;
class Zam_CPA;
class Zam_CZoom;
class Zam_CSelect;
class Zam_CMove;
class Zam_CProjectElement;
class Zam_CResource;
class Zam_CConfiguration;
class Zam_CDisplayBpm;
class Zam_CPopupButton;

// View kinds.
enum : uint16_t {
    ZAM_VIEW_HARDWARE = 0,
    ZAM_VIEW_LINK = 1,
};

class Zam_CViewArchitecture : public QGraphicsView, public Zam_IArchitectureView {
    Q_OBJECT
public:
    // The view registers with the document at once; OnInitialUpdate (run
    // by the derived view or its frame) fills it.
    Zam_CViewArchitecture(Zam_CDocArchitecture& document, uint16_t kind, QWidget* parent = nullptr);
    ~Zam_CViewArchitecture() override;

    // Sizes the items array, reads the zoom ("Layout"/"Zoom" of the
    // program's profile, 1.0 without), makes the pointer actions and tells
    // the project model of the view (which announces its elements).
    virtual void OnInitialUpdate();

    // ---- Zam_IArchitectureView
    uint16_t GetViewKind() const override { return m_nViewKind; }
    void OnProjectMessage(int message, uint32_t wParam, Zam_CProjectElement* element) override;
    void OnProjectText(int message, uint32_t wParam, const std::string& text) override;

    Zam_CDocArchitecture* GetDocument() const { return m_pDocument; }
    QGraphicsScene& Scene() { return m_Scene; }

    // ---- coordinates
    float GetZoom() const { return m_fZoom; }
    const float* GetZoomPointer() const { return &m_fZoom; }
    // Sets the factor as it is (the zoom action places the items after).
    void SetZoomFactor(float zoom) { m_fZoom = zoom; }
    QPoint GetScrollPosition() const;
    QPoint ClientToView(const QPoint& client) const { return client + GetScrollPosition(); }
    QPoint ViewToClient(const QPoint& view) const { return view - GetScrollPosition(); }
    QPoint ViewToDocument(const QPoint& view) const;
    int DocumentToView(float document) const { return static_cast<int>(m_fZoom * document); }
    QPoint GetLastMousePoint() const { return m_LastMousePoint; }
    // The last mouse point in document units (where insert commands put
    // new elements).
    QPoint GetLastMouseDocumentPoint() const { return ViewToDocument(m_LastMousePoint); }
    QSize GetExtent() const { return m_Extent; }
    QSize ClientSize() const;
    void ScrollToPosition(const QPoint& view);

    // ---- items (index 0 stays empty)
    const std::vector<Zam_CGraphItem*>& GetItems() const { return m_items; }
    // Appends an item the view then owns.
    void AddItem(Zam_CGraphItem* item);
    // Removes and deletes the item.
    void DeleteItem(Zam_CGraphItem* item);
    void DeleteAllItems();
    Zam_CGraphItem* GetLastCreatedItem() const { return m_pLastCreatedItem; }
    // The first index from 1 whose item shows the element; INT32_MAX when
    // none does.
    int32_t FindItemIndex(const Zam_CProjectElement* element) const;
    // The box of the element's resource, or of its configuration when it
    // has no resource.
    virtual Zam_CGraphItem* FindBox(Zam_CProjectElement* element) const;
    // The item under a client point (boxes first), or none.
    virtual Zam_CGraphItem* ItemAtPoint(const QPoint& client) const;
    // Whether two connections of one network lie closer than 16 pixels
    // (hardware views).
    virtual bool ConnectionsOverlap() const { return false; }
    // Items that are not in the boxes array (lines of the hardware views).
    virtual std::vector<Zam_CGraphItem*> GetLineItems() const { return {}; }

    // ---- selection
    void ActivateAndSelect(Zam_CGraphItem* item);
    void ForgetSelection(Zam_CGraphItem* item);
    void MoveMarkedItems(Zam_CGraphItem* moved, const QPoint& offset);
    // Elements the next command of the document acts on.
    std::vector<Zam_CProjectElement*>& GetCommandElements() { return m_commandElements; }
    void AddCommandElement(Zam_CGraphItem* item);
    virtual void CollectCommandElements();
    virtual void SelectAll() {}
    // Delete (command 816): refused with a message when another user locks
    // an element of the command list; otherwise the document deletes its
    // selection. The list is emptied.
    virtual void DeleteSelectedElements();
    // The commands the view carries itself (816 delete, 908 select all, 763
    // Escape); false for any other.
    virtual bool OnViewCommand(int commandId);
    // Shows the application's dictionary scope (set by the caller): a
    // modified, writable project is saved first; then an open dictionary
    // refreshes its tree, or a new dictionary window opens.
    void OpenDictionary();

    // The move action begins on a box at a view point (nothing while the
    // document is read-only or another pointer action runs; a maximized box
    // is not moved).
    void BeginBoxMove(Zam_CGraphItem* box, const QPoint& viewPoint);
    // The tree item of the element in the box of the resource with that
    // number, or none.
    Zam_CTreeCtrl::Item* FindTreeItem(int32_t resourceNumber,
                                      const Zam_CProjectElement* element) const;
    // The box whose border the user drags, or none.
    Zam_CBoxItem* GetSizingBox() const { return m_pSizingBox; }
    // The tool tip shown over a resource box's caption buttons.
    const std::string& GetCaptionToolTip() const { return m_strCaptionTip; }

    // ---- label editing in the boxes' trees
    // Starts editing the item's label in place (programs and variable
    // groups; not while the workbench is busy, for a locked program or one
    // open in its editor). False when refused.
    bool BeginLabelEdit(Zam_CBoxItem* box, Zam_CTreeCtrl::Item* item);
    // Ends the edit; `accept`: the typed text renames the element. True
    // when a rename was accepted.
    bool EndLabelEdit(bool accept);
    // While the view is filled with the model's elements (not the user's
    // additions).
    bool IsFillingFromModel() const { return m_bFillingFromModel; }
    QLineEdit* GetLabelEditor() const { return m_pLabelEditor; }
    Zam_CBoxItem* GetLabelEditBox() const { return m_pLabelBox; }
    // Starts editing the label of the item selected in the selected box's
    // tree (F2, or a second click on the selected item's label).
    bool BeginSelectedLabelEdit();

    // ---- extent and drawing
    // Grows the extent to `size` (view pixels) or recomputes it from the
    // items, then adds the margin of 800 × 600.
    void UpdateExtent(bool growOnly, QSize size);
    QSize GetContentExtent(bool recomputeX, bool recomputeY) const;
    // The width (view pixels) the selection spans: from the leftmost to the
    // rightmost edge of the marked resource boxes (their big icon too) and
    // the selected or marked configuration boxes; -100000 when the view has
    // no item.
    int GetSelectionWidth() const;
    virtual void UpdateAllPositions(bool move) { RelayoutItems(move); }
    void RelayoutItems(bool move);
    // Repaints a rectangle of view pixels (the whole view without one).
    void RedrawRect(const QRect& view = {});
    // Pane 1 of the main frame's status bar.
    void SetStatusText(const std::string& text);

    // ---- autoscroll (while an action or a tree drag has the pointer
    // outside the client area)
    // Starts or stops the 200 ms autoscroll timer for a client point.
    void CheckAutoScroll(const QPoint& client);
    bool IsAutoScrollActive() const { return m_nAutoScrollTimer != 0; }
    QPoint GetAutoScrollStep() const { return m_AutoScrollStep; }
    // One tick: scrolls by the step while the extent allows.
    void AutoScrollTick();
    // The frame made this view active (or not).
    void OnActivateView(bool activate);

    // ---- pointer actions
    Zam_CPA* GetCurrentAction() const { return m_pCurrentAction; }
    void SetCurrentAction(Zam_CPA* action) { m_pCurrentAction = action; }
    Zam_CZoom* GetZoomAction() const { return m_pZoomAction.get(); }
    Zam_CSelect* GetSelectAction() const { return m_pSelectAction.get(); }
    Zam_CMove* GetMoveAction() const { return m_pMoveAction.get(); }
    // Escape: the zoom tool or a move ends, a tree drag ends.
    virtual void CancelPointerAction();
    // Zooms to a percentage (message 1044 of the option bar): ignored while
    // another pointer action runs.
    void ZoomToPercent(int percent);
    // Message 1034: 1 starts the zoom tool, 2 zooms out one step.
    void ZoomCommand(int mode);

    // ---- operations of the derived views
    virtual int OnElementRemoved(uint32_t kind, Zam_CProjectElement* element);
    virtual int OnElementAdded(uint32_t kind, Zam_CProjectElement* element);
    virtual int OnElementMoved(uint32_t kind, Zam_CProjectElement* element);
    virtual int OnElementChanged(uint32_t kind, Zam_CProjectElement* element);
    virtual int OnElementStateChanged(uint32_t kind, Zam_CProjectElement* element);
    virtual void OnDoubleClick(const QPoint& client) { (void)client; }
    // Enter: the element selected in the selected box's tree opens.
    virtual void OnEnterKey();
    virtual void ShowBackgroundMenu(const QPoint& globalPoint);
    // Pops a context menu up at a global point; the view keeps it until the
    // next one (tests read it).
    void ShowMenu(std::unique_ptr<QMenu> menu, const QPoint& globalPoint);
    QMenu* GetLastMenu() const { return m_pLastMenu.get(); }
    virtual void DrawActiveFrame(QPainter& painter, bool active) { (void)painter, (void)active; }
    virtual bool IsSingleResourceView() const { return false; }
    // Whether configuration boxes show their pictures.
    virtual bool IsShowBitmaps() const { return false; }

    // ---- pictures in the corners of the client area
    // The library mark (lower right) while the open project is a library,
    // and the library button (lower right, command 564) while it uses
    // libraries, crossed out when one of them has a problem.
    void UpdateLibraryIndicators();
    // Shows a picture file in the lower left corner (1), or keeps what was
    // shown when the file cannot be read (0). An empty name removes the
    // picture (1).
    int ShowPicture(const std::string& file);
    Zam_CDisplayBpm* GetLibraryPicture() const { return m_pLibraryPicture.get(); }
    Zam_CPopupButton* GetLibraryButton() const { return m_pLibraryButton.get(); }
    Zam_CDisplayBpm* GetPicture() const { return m_pPicture.get(); }

    // Tells the option bar the zoom percentage (the factor times 100,
    // truncated): its zoom box selects the entry that begins with it.
    void NotifyZoomChanged();
    // Enables or disables the main frame's option bar (off while the zoom
    // tool waits for its click).
    void EnableOptionBar(bool enable);

signals:
    // The zoom percentage the option bar shows.
    void zoomChanged(int percent);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void timerEvent(QTimerEvent* event) override;

    // Left button on a box: the derived views start a move or pass the
    // click to the box (client point); false leaves the click unused.
    virtual bool OnItemPressed(Zam_CGraphItem* item, QMouseEvent* event);
    // A click in a box's tree: selects the item or toggles its branch, and
    // notes where a tree drag may start.
    void OnTreePressed(Zam_CBoxItem* box, const QPoint& view, bool control);
    // The view of the document under a global point (this one when the
    // point is over none).
    Zam_CViewArchitecture* ViewUnder(const QPoint& global);

    Zam_CDocArchitecture* m_pDocument;
    QGraphicsScene m_Scene;
    float m_fZoom = 1.0f;
    uint16_t m_nViewKind;
    std::vector<Zam_CProjectElement*> m_commandElements;
    Zam_CPA* m_pCurrentAction = nullptr;
    std::unique_ptr<Zam_CZoom> m_pZoomAction;
    std::unique_ptr<Zam_CSelect> m_pSelectAction;
    std::unique_ptr<Zam_CMove> m_pMoveAction;
    QPoint m_LastMousePoint;
    Zam_CGraphItem* m_pLastCreatedItem = nullptr;
    std::vector<Zam_CGraphItem*> m_items{nullptr};
    QSize m_Extent{1000, 600};
    bool m_bInitialised = false;
    // True while the model announces its elements to a new view.
    bool m_bFillingFromModel = false;
    int m_nAutoScrollTimer = 0;
    QPoint m_AutoScrollStep;
    bool m_bAutoScrolled = false;
    std::unique_ptr<QMenu> m_pLastMenu;
    // Sizing of a box by its border: the edges dragged, the press point and
    // the box's rectangle at the press.
    Zam_CBoxItem* m_pSizingBox = nullptr;
    int m_nSizingEdges = 0;
    QPoint m_SizingPress;
    QRect m_SizingRect;
    std::string m_strCaptionTip;
    // The corner pictures take the client area as their target again.
    void PlaceCornerPictures();
    std::unique_ptr<Zam_CDisplayBpm> m_pLibraryPicture;
    std::unique_ptr<Zam_CPopupButton> m_pLibraryButton;
    std::unique_ptr<Zam_CDisplayBpm> m_pPicture;
    // The box under the pointer whose border it lies on, or none.
    Zam_CBoxItem* SizingBoxAt(const QPoint& view, int& edges) const;
    void SizeBoxTo(const QPoint& view);
    QPointer<QLineEdit> m_pLabelEditor;
    // The option bar the waiting zoom tool disabled.
    QPointer<QWidget> m_pDisabledOptionBar;
    Zam_CBoxItem* m_pLabelBox = nullptr;
    Zam_CProjectElement* m_pLabelElement = nullptr;
    // A press on a tree item that becomes a drag once the pointer moves.
    Zam_CBoxItem* m_pPressedBox = nullptr;
    QPoint m_PressPoint;
    // A click on the label of the item already selected edits it once the
    // time of a double click has passed without one.
    QTimer m_LabelEditTimer;
    bool m_bPressOnSelectedBox = false;
};

// A context menu of command ids (0: a separator) and texts; each entry is
// enabled by the document's update handler and runs the document's command.
// One entry of such a menu, added to `menu`.
QAction* Zam_AddCommandEntry(QMenu& menu, Zam_CDocArchitecture& document, int id, const QString& text);
std::unique_ptr<QMenu> Zam_MakeCommandMenu(Zam_CDocArchitecture& document,
                                           const std::vector<std::pair<int, const char*>>& entries);

// The zoom factor a new view starts with: "Zoom" of section "Layout" of the
// program's profile file (at most 10 characters), 1.0 without one.
float Zam_ReadLayoutZoom(const std::string& profileFile);

// The zoom percentage's next step up and down of the option bar's zoom box
// (50, 75, 100, 150, 200, 300); 0 when there is none.
int Zam_ZoomStepIn(int percent);
int Zam_ZoomStepOut(int percent);
