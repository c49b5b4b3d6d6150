#pragma once
// The chart view: shows the chart of its document on the chart grid,
// scrolls and zooms it, hands the mouse to the current mouse tool, and
// carries the chart's keys and editing commands (clipboard, tools, goto,
// new branch, the context menu).
#include <QFont>
#include <QWidget>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "editors/sfc/Lyrsf_CPA.h"

class Lyrsf_CCodeWnd;
class Lyrsf_CDoc;
class Lyrsf_CElt;
class QLineEdit;
class QMenu;
class QScrollBar;
class Lyrsf_CViewHost;

class Lyrsf_CView : public QWidget, public Lyrsf_IPAView {
    Q_OBJECT
public:
    explicit Lyrsf_CView(Lyrsf_CDoc* document, QWidget* parent = nullptr);
    ~Lyrsf_CView() override;
    Lyrsf_CDoc* GetDocument() const { return m_pDocument; }
    // The document's chart context answers through this view from now on
    // (its zoom, scroll bars, code windows).
    void BecomeHost();
    // The zoom in percent (50 to 300) and the grid flag.
    int GetZoom() const { return m_nZoom; }
    void SetZoom(int zoom);
    bool GetShowGrid() const { return m_bShowGrid; }
    void SetShowGrid(bool show);
    void SetReadOnlyState(int state) { m_nReadOnlyState = state; }
    int GetReadOnlyState() const { return m_nReadOnlyState; }
    // The look the user options give (colours 0x00BBGGRR): the grid dots
    // and the chart's background, the fill and the drop shadow of the
    // boxes, and the offsets of that shadow.
    void SetBackgroundColours(uint32_t grid, uint32_t background);
    void SetDrawColours(uint32_t boxFill, uint32_t boxShadow);
    void SetDrawSizes(int16_t shadowX, int16_t shadowY);
    // The font of the names in the chart: its face and its size in tenths
    // of a point (none or 0: the window's own).
    void SetChartFont(const std::string& face, int32_t tenths);
    const QFont& GetChartFont() const { return m_chartFont; }
    // The in-place name editor of steps and transitions (window units): open,
    // placed over the name, its text, closed again.
    bool IsNameEditOpen() const;
    void OpenNameEdit(const Lyrsf_Rect& window, const std::string& text);
    void PlaceNameEdit(const Lyrsf_Rect& window);
    std::string NameEditText() const;
    void CloseNameEdit();
    QLineEdit* GetNameEdit() const { return m_pNameEdit; }
    uint32_t GetGridColour() const { return m_gridColour; }
    uint32_t GetBackgroundColour() const { return m_backgroundColour; }

    // ---- tools ----
    enum ETool {
        kToolStep, kToolInitialStep, kToolTransition, kToolOrDiv, kToolOrConv, kToolAndDiv, kToolAndConv,
        kToolPaste, kToolSelect, kToolDrag, kToolZoom, kToolZoomOut, kToolLink, kToolExtend, kToolJump,
        kToolCount
    };
    Lyrsf_CPA* GetTool(ETool tool) const { return m_tools[tool].get(); }
    Lyrsf_CPA* GetCurrentTool() const { return m_pCurrentTool; }
    ETool GetCurrentToolKind() const;
    void SetCurrentTool(ETool tool);
    Lyrsf_CPAPaste* GetPasteTool() const { return static_cast<Lyrsf_CPAPaste*>(m_tools[kToolPaste].get()); }
    bool IsReadOnly() const;

    // ---- commands of the view ----
    // Whether the id is one of the view's commands; its enable rule; the
    // command itself.
    static bool IsViewCommand(int id);
    bool IsCommandEnabled(int id) const;
    void OnCommand(int id);
    // The status text of a command that cannot run here because its module
    // is not part of this installation, else empty.
    static std::string UnavailableText(int id);
    // The menu texts of the view's commands ("menu\ntool tip").
    static const char* CommandText(int id);
    void OnCopy();
    void OnPaste();
    // The context menu for the current selection (the caller owns it).
    QMenu* BuildContextMenu();
    // Goto: the first step or transition named `name` becomes the only
    // selected element and the top-left cell; false when none has it.
    bool GoToName(const std::string& name);
    // The zoom message 1574: with a selection the view stays centred on it.
    void OnZoomMessage(int percent, int takeFocus);
    // The chart's zoom changed (message 1575): the option bar shows it.
    void OnZoomChanged(int zoom);
    // Scrolling by the scroll-bar codes: 0 line up/left, 1 line down/right,
    // 2 page up/left, 3 page down/right, 4 thumb to `position`, 6 top/left
    // end, 7 bottom/right end.
    void OnScroll(bool vertical, int code, int position = 0);
    QScrollBar* GetScrollBar(bool vertical) const { return vertical ? m_pVBar : m_pHBar; }
    // The undo and redo flags of the view.
    int GetUndoFlag() const { return m_bUndo; }
    int GetRedoFlag() const { return m_bRedo; }

    // Paints the chart elements that meet `visible` (chart device units).
    // Answers the number of elements drawn.
    static int PaintChart(Lyrsf_CCtx& context, const Lyrsf_CEltList& elements, QPainter& painter, const QRect& visible);

    // ---- the tools' side ----
    void ShowCursor(int id) override;
    void RepaintFeedback() override { update(); }
    int GetModifiers() const override;
    void SetUndoFlag() override { m_bUndo = 1; }

    // What the chart context needs of this window.
    Lyrsf_Point ClientSize() const;
    void OnScrollBarsChanged(int32_t columns, int32_t rows, int32_t originX, int32_t originY);
    std::string RunJumpTargetDialog(const std::vector<std::string>& names);

    // ---- the level-2 grids of the zoomed-in chart ----
    // Drawn zoomed in, a step or transition shows its level-2 grid (made on
    // first use, a grid of its own) over its code box, `window` in this
    // view's pixels; zoomed out it gives the grid up. After each paint the
    // grids of elements that were not drawn go.
    void ShowCodeWindow(Lyrsf_CElt* element, bool show, const Lyrsf_Rect& window);
    Lyrsf_CCodeWnd* GetCodeWindow(const Lyrsf_CElt* element) const;
    bool IsCodeWindowVisible(const Lyrsf_CElt* element) const;
    // Editing begins in the code box: the grid is enabled, follows the
    // document's editing state and takes the focus.
    void ActivateCodeWindow(Lyrsf_CElt* element);
    // The grids of elements not in `present` go (all of them for null).
    void ReleaseCodeWindows(const std::unordered_set<const Lyrsf_CElt*>* present);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The chart's keys: tools, Esc, arrows, Del, F9, F12 and the rest.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void MakeTemplates();
    void MakeNameEdit();
    void AfterLeftRelease(int answer);
    Lyrsf_CCtx& Context() const;
    void OnArrowKey(int key);

    Lyrsf_CDoc* m_pDocument;
    int m_nZoom = 100;
    bool m_bShowGrid = true;
    uint32_t m_gridColour = 0x808080;
    uint32_t m_backgroundColour = 0xFFFFFF;
    QFont m_chartFont;
    QLineEdit* m_pNameEdit = nullptr;
    int m_nReadOnlyState = 0;
    std::unique_ptr<Lyrsf_CPA> m_tools[kToolCount];
    Lyrsf_CPA* m_pCurrentTool = nullptr;
    std::unique_ptr<Lyrsf_CViewHost> m_pHost;
    QScrollBar* m_pVBar = nullptr;
    QScrollBar* m_pHBar = nullptr;
    bool m_bSettingBars = false;
    bool m_bFirstShown = false;
    int m_bUndo = 0;
    int m_bRedo = 0;
    int m_nShownCursor = 0;
    std::unordered_map<const Lyrsf_CElt*, std::unique_ptr<Lyrsf_CCodeWnd>> m_codeWindows;
    std::unordered_set<const Lyrsf_CElt*> m_drawnLarge;
};
