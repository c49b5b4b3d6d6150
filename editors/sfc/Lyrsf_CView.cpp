/*
 * Shows one SFC chart and turns mouse, key, menu and clipboard input into calls on the document's
 * chart context. Mouse events go to the context first and then to the current tool, whose answer
 * can decide which tool comes next. The context calls back through a host object that a view
 * installs when it is clicked or gets the focus, so scroll bars, name editor and level-2 grids
 * follow the view in use. Each paint draws the elements that can be seen, notes which code grids
 * were asked for and lets the others go.
 */
#include "editors/sfc/Lyrsf_CView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "editors/sfc/Lyrsf_CApp.h"
#include "platform/codepage/QtCodePage.h"
#include "editors/sfc/Lyrsf_CBars.h"
#include "editors/sfc/Lyrsf_CChildFrame.h"
#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/Lyrsf_CMainFrame.h"
#include "editors/sfc/Lyrsf_CQtPainter.h"
#include "editors/sfc/Lyrsf_Dlgs.h"
#include "editors/sfc/Lyrsf_Renumber.h"
#include "editors/sfc/Lyrsf_Strings.h"
#include "editors/sfc/level2/Lyrsf_CCodeWnd.h"
#include "editors/sfc/model/Lyrsf_CChartText.h"
#include "editors/sfc/model/Lyrsf_CDivConv.h"
#include "editors/sfc/model/Lyrsf_CLnk.h"
#include "platform/profile/Profile.h"
#include "toolchain/controller/Tov_Exports.h"
#include "platform/codepage/QtEditGuard.h"

// The chart context's window side is this view; what belongs to the
// document goes on to the document.
class Lyrsf_CViewHost : public Lyrsf_ICtxHost {
public:
    // Both references must outlive this object. The view owns it through m_pHost, and the view's
    // destructor gives the context back to the document if this host is still installed.
    Lyrsf_CViewHost(Lyrsf_CView& view, Lyrsf_ICtxHost& document) : m_view(view), m_doc(document) {}
    // The zoom box of the option bar shows the chart's zoom (message 1575).
    void ZoomChanged(int32_t zoom) override {
        // The document hears of the new zoom first; the view then updates its own copy and, if it
        // is the active one, the zoom box.
        m_doc.ZoomChanged(zoom);
        m_view.OnZoomChanged(zoom);
    }
    void UpdateScrollBars(int32_t columns, int32_t rows, int32_t originX, int32_t originY) override {
        m_view.OnScrollBarsChanged(columns, rows, originX, originY);
    }
    // The distances are ignored: the whole view is scheduled for painting instead of moving pixels
    // that are already on screen.
    void ScrollWindow(int32_t, int32_t) override { m_view.update(); }
    Lyrsf_Point GetClientSize() const override { return m_view.ClientSize(); }
    void UpdateViews(Lyrsf_CElt* hint) override { m_doc.UpdateViews(hint); }
    void SetDocumentModified() override { m_doc.SetDocumentModified(); }
    // This sets the view's own undo flag and does not reach the document, unlike
    // SetDocumentModified above.
    void SetViewModified() override { m_view.SetUndoFlag(); }
    int IsGeneration3() const override { return m_doc.IsGeneration3(); }
    Lyrsf_CUndoRedo* GetUndoRedo() override { return m_doc.GetUndoRedo(); }
    void ElementDetached(Lyrsf_CElt* e) override { m_doc.ElementDetached(e); }
    void SetFocusToView() override { m_view.setFocus(); }
    void ShowMessage(const std::string& text) override { m_doc.ShowMessage(text); }
    void Beep() override { QApplication::beep(); }
    // The in-place name editor of steps and transitions is this view's.
    int IsEditBoxEnabled() const override { return m_view.IsNameEditOpen() ? 1 : 0; }
    void ShowEditBox(const Lyrsf_Rect& window, const std::string& text) override { m_view.OpenNameEdit(window, text); }
    void MoveEditBox(const Lyrsf_Rect& window) override { m_view.PlaceNameEdit(window); }
    std::string GetEditBoxText() const override { return m_view.NameEditText(); }
    void HideEditBox() override { m_view.CloseNameEdit(); }
    int CheckName(const std::string& name) override { return m_doc.CheckName(name); }
    std::string MessageText(int number) override { return m_doc.MessageText(number); }
    int IsCodeWindowVisible(const Lyrsf_CElt* e) const override { return m_view.IsCodeWindowVisible(e) ? 1 : 0; }
    void ActivateCodeWindow(Lyrsf_CElt* e) override { m_view.ActivateCodeWindow(e); }
    void ShowCodeWindow(Lyrsf_CElt* e, bool show, const Lyrsf_Rect& window) override {
        m_view.ShowCodeWindow(e, show, window);
    }
    void RedrawElement(Lyrsf_CElt*) override { m_view.update(); }
    std::string ChooseJumpTarget(const std::vector<std::string>& names) override {
        return m_view.RunJumpTargetDialog(names);
    }
    void InvalidateView() override { m_view.update(); }

private:
    Lyrsf_CView& m_view;
    Lyrsf_ICtxHost& m_doc;
};

namespace {

// One command number with its text. The table of these also decides which commands belong to the
// view: an id without an entry is not a view command.
struct ViewCommand {
    int id;
    const char* text;
};
// The view's commands: menu text, then after a line feed the tool tip.
const ViewCommand kViewCommands[] = {
    {57635, "Cu&t\tCtrl+X"},
    {57634, "&Copy\tCtrl+C"},
    {57637, "&Paste\tCtrl+V"},
    {57639, "Insert Clipboard content with options\nPaste Special"},
    {786, "&Goto\tCtrl+G"},
    {874, "Edit &Level 2\tEnter"},
    {875, "Edit Le&vel 2 in separate window\tCtrl+Enter"},
    {807, "&New Branch"},
    {808, "Shrink Divergence\nShrink Divergence"},
    {809, "Extend Divergence\nExtend Divergence"},
    {768, "Select, Move a part of the document\nSelect, Move"},
    {758, "Add an initial step\nInitial Step"},
    {759, "Add a step\nStep"},
    {760, "Add a transition\nTransition"},
    {762, "Add an OR divergence\nOR divergence"},
    {764, "Add an OR convergence\nOR convergence"},
    {753, "Add an AND divergence\nAND divergence"},
    {765, "Add an AND convergence\nAND convergence"},
    {755, "Add a link\nLink"},
    {756, "Add a jump\nJump"},
    {754, "Zoom/UnZoom the Document\nZoom"},
    {774, "UnZoom the Document\nZoom-"},
    {769, "Display the grid\nGrid"},
    {771, "Change the current color of the document\nColor"},
    {757, "S&top Build Program"},
    {57653, "S&plit"},
    {872, "Rename &step\tCtrl+R"},
};

// The tool each tool command makes current.
struct ToolCommand {
    int id;
    Lyrsf_CView::ETool tool;
};
// IsCommandEnabled and OnCommand both search this table before their switch, so an id listed here
// never reaches a case there. The paste, drag and extend tools have no entry, because they are
// started by paste commands or by what a mouse press hits.
const ToolCommand kToolCommands[] = {
    {768, Lyrsf_CView::kToolSelect},     {758, Lyrsf_CView::kToolInitialStep}, {759, Lyrsf_CView::kToolStep},
    {760, Lyrsf_CView::kToolTransition}, {762, Lyrsf_CView::kToolOrDiv},       {764, Lyrsf_CView::kToolOrConv},
    {753, Lyrsf_CView::kToolAndDiv},     {765, Lyrsf_CView::kToolAndConv},     {755, Lyrsf_CView::kToolLink},
    {756, Lyrsf_CView::kToolJump},       {754, Lyrsf_CView::kToolZoom},
};

// Maps the tools' cursor numbers to Qt's stock shapes. Several numbers share a shape: 505 for a
// step and 507 for an initial step both give the cross. A number not listed, 0 included, gives the
// plain arrow.
Qt::CursorShape ShapeOf(int id) {
    switch (id) {
    case 504: case 505: case 507: case 508: case 509: case 510: case 511: case 525: return Qt::CrossCursor;
    case 506: return Qt::UpArrowCursor;
    case 512: return Qt::DragCopyCursor;
    case 513: return Qt::PointingHandCursor;
    case 514: return Qt::SizeAllCursor;
    case 518: return Qt::DragLinkCursor;
    case 519: return Qt::ForbiddenCursor;
    case 520: return Qt::SizeAllCursor;
    case 521: return Qt::SizeVerCursor;
    case 522: return Qt::SizeHorCursor;
    case 526: return Qt::ClosedHandCursor;
    default: return Qt::ArrowCursor;
    }
}

// Null gives false, so callers can pass the result of a selection lookup without testing it first.
bool ViewIsBox(const Lyrsf_CElt* e) {
    return e && (e->GetKind() == Lyrsf_CElt::KIND_STEP || e->GetKind() == Lyrsf_CElt::KIND_TRANSITION);
}

// Relies on the numeric order of the kinds: every value from KIND_AND_CONV through KIND_OR_CONV
// counts as a branch, so a new kind placed inside that range would count as one too.
bool IsBranch(const Lyrsf_CElt* e) {
    return e && e->GetKind() >= Lyrsf_CElt::KIND_AND_CONV && e->GetKind() <= Lyrsf_CElt::KIND_OR_CONV;
}

// Gives null while there is no application object, so callers have to test the result.
Lyrsf_CMainFrame* ViewMainFrame() {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    return app ? app->GetMainFrame() : nullptr;
}

}  // namespace

// The order of the steps matters. MakeTemplates writes into the tools, so they are created first,
// and the host is installed only once both scroll bars exist, because OnScrollBarsChanged uses
// them without a test. A null document is allowed: such a view paints just its background and
// ignores the mouse.
Lyrsf_CView::Lyrsf_CView(Lyrsf_CDoc* document, QWidget* parent) : QWidget(parent), m_pDocument(document) {
    setObjectName(QStringLiteral("ChartView"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    SetBackgroundColours(m_gridColour, m_backgroundColour);
    m_tools[kToolStep] = std::make_unique<Lyrsf_CPAS>(*this);
    m_tools[kToolInitialStep] = std::make_unique<Lyrsf_CPAS>(*this);
    m_tools[kToolTransition] = std::make_unique<Lyrsf_CPAS>(*this);
    m_tools[kToolOrDiv] = std::make_unique<Lyrsf_CPADIV>(*this, false);
    m_tools[kToolOrConv] = std::make_unique<Lyrsf_CPACnv>(*this, true);
    m_tools[kToolAndDiv] = std::make_unique<Lyrsf_CPADIV>(*this, false);
    m_tools[kToolAndConv] = std::make_unique<Lyrsf_CPACnv>(*this, true);
    m_tools[kToolPaste] = std::make_unique<Lyrsf_CPAPaste>(*this);
    m_tools[kToolSelect] = std::make_unique<Lyrsf_CPAChoise>(*this);
    m_tools[kToolDrag] = std::make_unique<Lyrsf_CPADrag>(*this);
    m_tools[kToolZoom] = std::make_unique<Lyrsf_CPAZoom>(*this);
    m_tools[kToolZoomOut] = std::make_unique<Lyrsf_CPAZoom>(*this);
    m_tools[kToolLink] = std::make_unique<Lyrsf_CPALink>(*this);
    m_tools[kToolExtend] = std::make_unique<Lyrsf_CPAExtend>(*this);
    m_tools[kToolJump] = std::make_unique<Lyrsf_CPAJmp>(*this);
    m_pCurrentTool = m_tools[kToolSelect].get();
    MakeTemplates();
    MakeNameEdit();
    m_pVBar = new QScrollBar(Qt::Vertical, this);
    m_pHBar = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {m_pVBar, m_pHBar}) {
        const bool vertical = bar == m_pVBar;
        // Code 4 means "go to this position". The flag keeps out the value changes that
        // OnScrollBarsChanged makes itself; without it the context would be asked to scroll again
        // in the middle of its own update.
        connect(bar, &QScrollBar::valueChanged, this, [this, vertical](int value) {
            if (!m_bSettingBars) OnScroll(vertical, 4, value);
        });
    }
    // The zoom and grid of the last Layout choice.
    if (Lyrsf_CApp* app = Lyrsf_CApp::Get(); app && !app->m_strProfileName.empty()) {
        const int zoom = plat::profile::GetInt(app->m_strProfileName, "Layout", "Zoom", 100);
        // A stored zoom outside the limits is pulled back to them: 20 becomes 50 and 500 becomes
        // 300. With no stored value the zoom is 100.
        m_nZoom = std::clamp(zoom, 50, 300);
        m_bShowGrid = plat::profile::GetInt(app->m_strProfileName, "Layout", "ShowGrid", 1) != 0;
    }
    // The look of the options, as every chart view has it.
    if (Lyrsf_CApp* app = Lyrsf_CApp::Get()) app->ApplyChartLook(*this);
    if (m_pDocument) {
        m_pHost = std::make_unique<Lyrsf_CViewHost>(*this, *m_pDocument);
        // Takes the context over only from the document itself. When another view is already the
        // host, this one waits until it is clicked or gets the focus, so opening a second view
        // does not divert the callbacks of the first.
        if (&m_pDocument->GetContext().Host() == static_cast<Lyrsf_ICtxHost*>(m_pDocument)) BecomeHost();
        m_pDocument->GetContext().SetZoom(m_nZoom);
        // The extent covers the chart read so far.
        if (!m_pDocument->GetElements().empty()) {
            // The extent comes in logical units, and dividing by the cell size turns it into the
            // cells that ExtendExtent is given.
            const Lyrsf_Point extent = Context().GetElementsExtent(m_pDocument->GetElements());
            Context().ExtendExtent({extent.x / Lyrsf_CCtx::CELL_WIDTH, extent.y / Lyrsf_CCtx::CELL_HEIGHT});
        } else {
            // An empty chart starts with the initial-step tool at hand. If the chart turns out to
            // be read-only, the first showEvent goes back to the select tool.
            SetCurrentTool(kToolInitialStep);
        }
    }
}

// The background is filled by Qt from the palette, as the constructor turned autoFillBackground
// on. The grid colour is just stored, and paintEvent uses it when it draws the dots.
void Lyrsf_CView::SetBackgroundColours(uint32_t grid, uint32_t background) {
    m_gridColour = grid;
    m_backgroundColour = background;
    QPalette p = palette();
    p.setColor(QPalette::Window, Lyrsf_CQtPainter::ColourOf(background));
    setPalette(p);
    update();
}

// The box colours are kept in the document's context and not in the view, so another view on the
// same document draws with them too. Without a document there is nowhere to keep them and the call
// does nothing.
void Lyrsf_CView::SetDrawColours(uint32_t boxFill, uint32_t boxShadow) {
    if (!m_pDocument) return;
    Context().SetBoxColours(boxFill, boxShadow);
    update();
}

void Lyrsf_CView::SetDrawSizes(int16_t shadowX, int16_t shadowY) {
    if (!m_pDocument) return;
    Context().SetShadowOffset(shadowX, shadowY);
    update();
}

// ---- the in-place name editor ---------------------------------------------------------

void Lyrsf_CView::MakeNameEdit() {
    // Created disabled and hidden, with a border and the text centred; it
    // scrolls its text sideways when it is longer than the box.
    m_pNameEdit = new QLineEdit(this);
    m_pNameEdit->setObjectName(QStringLiteral("NameEdit22004"));
    m_pNameEdit->setAlignment(Qt::AlignCenter);
    m_pNameEdit->setFrame(true);
    m_pNameEdit->setEnabled(false);
    m_pNameEdit->hide();
    // The line edit has the focus while a name is typed, so the view gets to see Escape only
    // through this filter.
    m_pNameEdit->installEventFilter(this);
    plat::codepage::Guard(m_pNameEdit);
    // Enter ends the edit: the element takes the name when it accepts it.
    connect(m_pNameEdit, &QLineEdit::returnPressed, this, [this] {
        if (!m_pDocument) return;
        Lyrsf_CCtx& c = Context();
        // The context knows which element is being renamed, and that element finishes the edit
        // itself. With none recorded, the box is simply closed and its text dropped.
        if (Lyrsf_CElt* edited = c.GetEditedElement()) edited->EndEdit(c);
        else CloseNameEdit();
        update();
        // The rename is a step to undo: the menus and keys show it at once.
        if (ViewMainFrame()) ViewMainFrame()->UpdateCommandStates();
    });
}

// Tests isHidden and not isVisible: an open editor still counts as open while the view or one of
// its parents is not on screen.
bool Lyrsf_CView::IsNameEditOpen() const { return m_pNameEdit && m_pNameEdit->isEnabled() && !m_pNameEdit->isHidden(); }

// The box is placed before it is shown, so it does not flash up where the last edit was. It must
// be enabled before setFocus, because a disabled widget cannot take the focus. Selecting all comes
// last, so that typing replaces the old name.
void Lyrsf_CView::OpenNameEdit(const Lyrsf_Rect& window, const std::string& text) {
    PlaceNameEdit(window);
    m_pNameEdit->setText(plat::codepage::ToQString(text));
    m_pNameEdit->setEnabled(true);
    m_pNameEdit->show();
    m_pNameEdit->raise();
    m_pNameEdit->setFocus();
    m_pNameEdit->selectAll();
}

void Lyrsf_CView::PlaceNameEdit(const Lyrsf_Rect& window) {
    const QRect rect(window.left, window.top, window.right - window.left, window.bottom - window.top);
    // The model gives edges and Qt wants a size: left 40 and right 100 make a width of 60. An
    // unchanged box is left alone.
    if (m_pNameEdit->geometry() != rect) m_pNameEdit->setGeometry(rect);
}

std::string Lyrsf_CView::NameEditText() const { return plat::codepage::GuardedBytes(m_pNameEdit->text()); }

void Lyrsf_CView::CloseNameEdit() {
    // Read before the box is disabled, since disabling or hiding it takes the focus away. The
    // keyboard returns to the chart only if the box had it, so closing does not pull the focus
    // from some other window.
    const bool focused = m_pNameEdit->hasFocus();
    m_pNameEdit->setEnabled(false);
    m_pNameEdit->hide();
    if (focused) setFocus();
}

bool Lyrsf_CView::eventFilter(QObject* watched, QEvent* event) {
    // Escape leaves the name as it was.
    if (watched == m_pNameEdit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // EndEdit is not called here, so the typed text never reaches the element. The context
        // must also forget the edited element, or a later Enter would still find it. Returning
        // true keeps the key from the line edit.
        CloseNameEdit();
        if (m_pDocument) Context().SetEditedElement(nullptr);
        update();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// An empty face, or a size of zero or less, keeps that part of the widget's own font, not of the
// chart font set before. The size is in tenths of a point: 105 gives 10.5. The font takes effect
// at the next paint.
void Lyrsf_CView::SetChartFont(const std::string& face, int32_t tenths) {
    QFont font = this->font();
    if (!face.empty()) font.setFamily(QString::fromStdString(face));
    if (tenths > 0) font.setPointSizeF(tenths / 10.0);
    m_chartFont = font;
    update();
}

Lyrsf_CView::~Lyrsf_CView() {
    // Cleared here and not left to the members' own destruction, so the grids go while all fields
    // of the view are still alive.
    m_codeWindows.clear();
    // The context outlives the view and would otherwise keep a pointer to a destroyed host. If
    // another view has become the host in the meantime, it stays installed.
    if (m_pDocument && m_pHost && &m_pDocument->GetContext().Host() == m_pHost.get())
        m_pDocument->GetContext().SetHost(m_pDocument);
}

// There is no null test here: a caller must already know that m_pDocument is set.
Lyrsf_CCtx& Lyrsf_CView::Context() const { return m_pDocument->GetContext(); }

// The context has one host at a time, though several views may share it. Called on a mouse press
// and on gaining the focus, this sends the callbacks to the view the user is working in.
void Lyrsf_CView::BecomeHost() {
    if (m_pDocument && m_pHost) m_pDocument->GetContext().SetHost(m_pHost.get());
}

// A view without a document counts as read-only.
bool Lyrsf_CView::IsReadOnly() const { return !m_pDocument || m_pDocument->IsReadOnlyNow(); }

// Gives each placing tool the element it puts down and its cursor number. The tools must already
// exist.
void Lyrsf_CView::MakeTemplates() {
    auto set = [this](ETool tool, Lyrsf_CElt* element, int cursor) {
        Lyrsf_CEltList list{element};
        // The cast is unchecked, so this helper may be used only for tools whose class is
        // Lyrsf_CPAS or derives from it.
        static_cast<Lyrsf_CPAS*>(m_tools[tool].get())->SetTemplate(list, cursor);
    };
    set(kToolStep, new Lyrsf_CStep(0), 505);
    auto* initial = new Lyrsf_CStep(0);
    // Both step tools use the same element class; type code 1 is what sets the initial step apart.
    initial->SetTypeCode(1);
    set(kToolInitialStep, initial, 507);
    auto* transition = new Lyrsf_CTrs();
    transition->AddCodeRow("", 0, "");
    set(kToolTransition, transition, 504);
    // The OR and AND forms share their classes as well and differ by type code: 0 for OR, 1 for
    // AND.
    auto branch = [](Lyrsf_CElt* e, int32_t type) {
        e->SetTypeCode(type);
        return e;
    };
    set(kToolOrDiv, branch(new Lyrsf_CDiv(), 0), 508);
    set(kToolAndDiv, branch(new Lyrsf_CDiv(), 1), 509);
    set(kToolOrConv, branch(new Lyrsf_CConv(), 0), 511);
    set(kToolAndConv, branch(new Lyrsf_CConv(), 1), 510);
    // The jump tool gets an empty list, together with its cursor number 525.
    static_cast<Lyrsf_CPAS*>(m_tools[kToolJump].get())->SetTemplate(*std::make_unique<Lyrsf_CEltList>(), 525);
    // No template uses 0 as its cursor number, so the next ShowCursor with one of their numbers is
    // not skipped as already shown.
    m_nShownCursor = 0;
}

// The kind is not stored but found by comparing pointers. This works because each slot has an
// object of its own, even where two slots share a class, as the two zoom slots do.
Lyrsf_CView::ETool Lyrsf_CView::GetCurrentToolKind() const {
    for (int i = 0; i < kToolCount; ++i)
        if (m_tools[i].get() == m_pCurrentTool) return ETool(i);
    return kToolSelect;
}

void Lyrsf_CView::SetCurrentTool(ETool tool) {
    m_pCurrentTool = m_tools[tool].get();
    // Tools that place elements got their cursor with the template and report it through
    // GetToolCursor; the others answer GetCursor.
    if (auto* placing = dynamic_cast<Lyrsf_CPAS*>(m_pCurrentTool))
        ShowCursor(placing->GetToolCursor());
    else
        ShowCursor(m_pCurrentTool->GetCursor());
}

void Lyrsf_CView::ShowCursor(int id) {
    // A repeated number returns at once, so this can be called after every gesture without setting
    // the cursor again.
    if (id == m_nShownCursor) return;
    m_nShownCursor = id;
    setCursor(QCursor(ShapeOf(id)));
}

// Shift is bit 1 and Ctrl is bit 2, so both together give 3. Alt is not reported.
int Lyrsf_CView::GetModifiers() const {
    const Qt::KeyboardModifiers m = QApplication::keyboardModifiers();
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0);
}

// ---- zoom, grid, scrolling -------------------------------------------------------------

void Lyrsf_CView::SetZoom(int zoom) {
    // The limits are the same as for the stored zoom: 400 becomes 300.
    m_nZoom = std::clamp(zoom, 50, 300);
    if (m_pDocument) Context().SetZoom(m_nZoom);
    update();
}

void Lyrsf_CView::SetShowGrid(bool show) {
    m_bShowGrid = show;
    update();
}

// With takeFocus set, the call just moves the keyboard back to the chart and ignores the
// percentage.
void Lyrsf_CView::OnZoomMessage(int percent, int takeFocus) {
    if (takeFocus) {
        setFocus();
        return;
    }
    if (!m_pDocument) return;
    Lyrsf_CCtx& c = Context();
    if (c.HasSelection()) {
        Lyrsf_Point o = c.GetElementsOrigin(c.GetSelection());
        Lyrsf_Point e = c.GetElementsExtent(c.GetSelection());
        // The middle of the selection is worked out and turned into a cell before the zoom
        // changes, and that cell is centred afterwards, so the selected part stays in sight. An
        // origin x of 100 and an extent x of 300 give a middle of 200.
        Lyrsf_Point centre{(o.x + e.x) / 2, (o.y + e.y) / 2};
        c.LogicalToCell(centre);
        SetZoom(percent);
        c.CenterOn(centre.x, centre.y);
    } else {
        SetZoom(percent);
    }
    update();
}

void Lyrsf_CView::OnZoomChanged(int zoom) {
    // The context has already changed its zoom when this is called, so the value is just copied;
    // calling SetZoom here would send it round again. The zoom box follows the active chart view
    // alone, or a view in the background would overwrite the number shown.
    m_nZoom = zoom;
    Lyrsf_CMainFrame* frame = ViewMainFrame();
    if (frame && frame->GetOptionBar() && frame->GetActiveChartView() == this) frame->GetOptionBar()->ShowZoom(zoom);
}

// The scroll bars are children lying on top of the view, so their size has to come off: a width of
// 800 with a bar of 15 leaves 785. A view smaller than its bars gives 0, never a negative size.
Lyrsf_Point Lyrsf_CView::ClientSize() const {
    const int w = width() - (m_pVBar && m_pVBar->isVisible() ? m_pVBar->width() : 0);
    const int h = height() - (m_pHBar && m_pHBar->isVisible() ? m_pHBar->height() : 0);
    return {std::max(0, w), std::max(0, h)};
}

void Lyrsf_CView::OnScrollBarsChanged(int32_t columns, int32_t rows, int32_t originX, int32_t originY) {
    // The flag has to cover every call below, as setRange can move the value by itself and then
    // send valueChanged just as setValue does.
    m_bSettingBars = true;
    const Lyrsf_Point visible = Context().GetVisibleCells();
    m_pHBar->setRange(0, std::max(0, columns));
    // A page step of at least 1 keeps the bar usable when not even one whole cell fits in the
    // view.
    m_pHBar->setPageStep(std::max(1, visible.x));
    m_pHBar->setValue(originX);
    m_pVBar->setRange(0, std::max(0, rows));
    m_pVBar->setPageStep(std::max(1, visible.y));
    m_pVBar->setValue(originY);
    m_bSettingBars = false;
    update();
}

// Codes 0 and 1 move by one cell, 2 and 3 by a page, 4 goes to the given position, and 6 and 7 go
// to the start and the end. Other codes do nothing, and position matters for code 4 alone. All
// distances are in cells.
void Lyrsf_CView::OnScroll(bool vertical, int code, int position) {
    if (!m_pDocument) return;
    Lyrsf_CCtx& c = Context();
    const Lyrsf_Point o = c.GetScrollOrigin();
    const Lyrsf_Point v = c.GetVisibleCells();
    const Lyrsf_Point e = c.GetExtent();
    const int32_t origin = vertical ? o.y : o.x;
    const int32_t seen = vertical ? v.y : v.x;
    const int32_t extent = vertical ? e.y : e.x;
    int32_t d = 0;
    switch (code) {
    case 0: d = -1; break;
    case 1: d = 1; break;
    // A page back stops at the start: with the origin at 3 and 10 cells in view it moves by 3.
    case 2: d = -std::min(origin, seen); break;
    // A page forward goes no further than what is left: an extent of 50 with the origin at 45 and
    // 10 cells in view moves by 5.
    case 3: d = std::min(seen, extent - origin); break;
    case 4:
        // The other direction is given its present origin, so it stays where it is.
        if (vertical) c.ScrollToCell(o.x, position, 0); else c.ScrollToCell(position, o.y, 0);
        return;
    case 6: d = -origin; break;
    case 7:
        if (vertical) c.ScrollToCell(o.x, e.y, 0); else c.ScrollToCell(e.x, o.y, 0);
        return;
    default: return;
    }
    if (vertical) c.ScrollByCells(0, d, 0); else c.ScrollByCells(d, 0, 0);
}

void Lyrsf_CView::wheelEvent(QWheelEvent* event) {
    // One line per wheel message, whatever its delta.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // A wheel that reports just sideways movement scrolls the chart up or down as well.
    if (delta != 0) OnScroll(true, delta > 0 ? 0 : 1);
    event->accept();
}

void Lyrsf_CView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int v = m_pVBar->sizeHint().width();
    const int h = m_pHBar->sizeHint().height();
    // Each bar stops short of the corner where they meet: in a view 600 high with a horizontal bar
    // of 15, the vertical bar is 585 high. The context is told last, as the number of visible
    // cells depends on the new size.
    m_pVBar->setGeometry(width() - v, 0, v, height() - h);
    m_pHBar->setGeometry(0, height() - h, width() - v, h);
    if (m_pDocument) Context().UpdateScrollBars();
}

// ---- painting --------------------------------------------------------------------------

int Lyrsf_CView::PaintChart(Lyrsf_CCtx& context, const Lyrsf_CEltList& elements, QPainter& painter,
                            const QRect& visible) {
    // This device lives only as long as the call, so the context must be detached from it again
    // before returning.
    Lyrsf_CQtPainter device(painter);
    context.PrepareDC(&device);
    int drawn = 0;
    for (Lyrsf_CElt* e : elements) {
        Lyrsf_Rect r;
        if (!e->GetHitRect(r)) {
            // A link has no hit rectangle: the box of its points, with room
            // for a jump's arrow and target name, is what it can paint.
            e->GetExtent(r, &context);
            r = {r.left - 2 * Lyrsf_CCtx::CELL_WIDTH, r.top - 2 * Lyrsf_CCtx::CELL_HEIGHT,
                 r.right + 4 * Lyrsf_CCtx::CELL_WIDTH, r.bottom + 2 * Lyrsf_CCtx::CELL_HEIGHT};
        }
        // The rectangle is in logical units and the visible area is in zoomed ones, so it has to
        // be scaled before the two are compared.
        context.ScaleUpRect(r);
        // An element is left out only when it lies wholly outside. As it is not drawn, it does not
        // ask for its code grid either, and paintEvent then lets that grid go.
        if (r.right < visible.left() || r.left > visible.right() || r.bottom < visible.top() ||
            r.top > visible.bottom())
            continue;
        e->Draw(context);
        ++drawn;
    }
    // Without this the context would keep a pointer to a device that is about to be destroyed.
    context.SetDC(nullptr);
    return drawn;
}

void Lyrsf_CView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    if (!m_pDocument) return;
    painter.setFont(m_chartFont);
    Lyrsf_CCtx& context = Context();
    const Lyrsf_Point cell = context.CellToDevice({1, 1});
    const Lyrsf_Point client = ClientSize();
    // Both steps must be above zero, or the loops below would never come to an end.
    if (m_bShowGrid && cell.x > 0 && cell.y > 0) {
        // The chart grid: a dot at every cell corner.
        painter.setPen(Lyrsf_CQtPainter::ColourOf(m_gridColour));
        // The chart scrolls by whole cells, so the dots fall in the same places at any scroll
        // position and can be drawn before the painter is moved.
        for (int y = cell.y; y < client.y; y += cell.y)
            for (int x = cell.x; x < client.x; x += cell.x) painter.drawPoint(x, y);
    }
    painter.setClipRect(0, 0, client.x, client.y);
    const Lyrsf_Point origin = context.GetViewportOrigin();
    painter.translate(origin.x, origin.y);
    // The visible area in the coordinates of the moved painter: with an origin of -200, x values
    // from 200 on are on screen.
    const QRect visible(-origin.x, -origin.y, client.x, client.y);
    // ShowCodeWindow fills this set while the chart is drawn, and the loop below compares the
    // grids with it, so it must be emptied just before.
    m_drawnLarge.clear();
    PaintChart(context, m_pDocument->GetElements(), painter, visible);
    // The grids of elements not drawn zoomed in this time go, once the
    // paint is over.
    for (auto it = m_codeWindows.begin(); it != m_codeWindows.end();) {
        if (m_drawnLarge.count(it->first)) {
            ++it;
            continue;
        }
        // The map gives up ownership first, so that deleteLater alone destroys the grid. Deleting
        // it on the spot would happen in the middle of the view's own paint.
        Lyrsf_CCodeWnd* grid = it->second.release();
        grid->Retire();
        grid->hide();
        grid->deleteLater();
        it = m_codeWindows.erase(it);
    }
    // The current tool's feedback over the chart.
    Lyrsf_CQtPainter device(painter);
    // PaintChart has detached its device, so the context needs one again for the tool's feedback.
    context.PrepareDC(&device);
    m_pCurrentTool->PaintFeedback(context, painter);
    context.SetDC(nullptr);
}

// ---- the level-2 grids of the zoomed-in chart --------------------------------------------

void Lyrsf_CView::ShowCodeWindow(Lyrsf_CElt* element, bool show, const Lyrsf_Rect& window) {
    if (!element || !m_pDocument) return;
    if (!show) return;  // not kept: the paint lets the grid go
    const int kind = element->GetKind();
    if (kind != Lyrsf_CElt::KIND_STEP && kind != Lyrsf_CElt::KIND_TRANSITION) return;
    // Entered even if the grid exists already, because this set tells the paint which grids to
    // keep.
    m_drawnLarge.insert(element);
    // The first request adds an empty entry, which is filled at once below. The kind was tested
    // before this line, so no entry is left behind without a grid.
    std::unique_ptr<Lyrsf_CCodeWnd>& grid = m_codeWindows[element];
    if (!grid) {
        if (kind == Lyrsf_CElt::KIND_STEP) grid = std::make_unique<Lyrsf_CStepCodeWnd>(this, element, 1);
        else grid = std::make_unique<Lyrsf_CTransCodeWnd>(this, element, 1);
        grid->SetDocument(m_pDocument);
        grid->UpdateMode();
    }
    const QRect rect(window.left, window.top, window.right - window.left, window.bottom - window.top);
    if (grid->geometry() != rect) grid->setGeometry(rect);
    if (!grid->isVisible()) grid->show();
}

// Uses find and not the index operator, which would add an empty entry for each element merely
// asked about.
Lyrsf_CCodeWnd* Lyrsf_CView::GetCodeWindow(const Lyrsf_CElt* element) const {
    const auto it = m_codeWindows.find(element);
    return it == m_codeWindows.end() ? nullptr : it->second.get();
}

bool Lyrsf_CView::IsCodeWindowVisible(const Lyrsf_CElt* element) const {
    const Lyrsf_CCodeWnd* grid = GetCodeWindow(element);
    return grid && grid->isVisible();
}

void Lyrsf_CView::ActivateCodeWindow(Lyrsf_CElt* element) {
    Lyrsf_CCodeWnd* grid = GetCodeWindow(element);
    if (!grid) return;
    grid->UpdateMode();
    grid->SetActivatedByChart(true);
    grid->setEnabled(true);
    grid->setFocus();
    // The first cell is chosen only when none is current, so coming back to a grid keeps its
    // place.
    if (!grid->currentIndex().isValid()) grid->setCurrentIndex(grid->Model()->index(0, 0));
}

// With null every grid goes; otherwise those go whose element is not in the set. The elements are
// compared by address here and not looked into. Unlike in paintEvent, the grids are deleted at
// once.
void Lyrsf_CView::ReleaseCodeWindows(const std::unordered_set<const Lyrsf_CElt*>* present) {
    for (auto it = m_codeWindows.begin(); it != m_codeWindows.end();) {
        if (present && present->count(it->first)) ++it;
        else it = m_codeWindows.erase(it);
    }
}

// ---- mouse -----------------------------------------------------------------------------

void Lyrsf_CView::mousePressEvent(QMouseEvent* event) {
    if (!m_pDocument) return;
    // Done first, because what the click sets off may ask the host for its client size, scroll
    // bars or name editor, and that must be this view's.
    BecomeHost();
    setFocus();
    // A read-only chart is only selected (and zoomed).
    if (IsReadOnly() && m_pCurrentTool != m_tools[kToolSelect].get() && m_pCurrentTool != m_tools[kToolZoom].get())
        SetCurrentTool(kToolSelect);
    Lyrsf_CCtx& c = Context();
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // The context has to take the point before the tool is called, since the tool is handed
        // the context and not the event.
        c.OnLButtonDown(p);
        const int answer = m_pCurrentTool->OnLButtonDown(c);
        // The select tool's answer tells what the press hit: 10 starts a drag, 12 and 13 start an
        // extend. The same press is then passed to the new tool, so the gesture runs on without a
        // second click. On a read-only chart the select tool stays.
        if (!IsReadOnly() && m_pCurrentTool == m_tools[kToolSelect].get()) {
            if (answer == 10) {
                SetCurrentTool(kToolDrag);
                m_pCurrentTool->OnLButtonDown(c);
            } else if (answer == 12 || answer == 13) {
                SetCurrentTool(kToolExtend);
                m_pCurrentTool->OnLButtonDown(c);
            }
        }
    } else if (event->button() == Qt::RightButton) {
        c.OnRButtonDown(p);
        Lyrsf_Point at;
        c.DeviceToLogical(at);
        const Lyrsf_Rect r{at.x, at.y, at.x, at.y};
        // A right click should not lose a selection. A trial selection is made, and a step or
        // transition in it that was not selected before becomes the sole selection; otherwise the
        // old list is put back. With A and B selected, hitting step C leaves C, while hitting A
        // keeps both.
        if (c.HasSelection()) {
            const Lyrsf_CEltList before = c.GetSelection();
            c.SelectOnly(r);
            Lyrsf_CElt* hit = nullptr;
            for (Lyrsf_CElt* e : c.GetSelection())
                if (ViewIsBox(e) && std::find(before.begin(), before.end(), e) == before.end()) hit = e;
            if (hit)
                c.SelectList({hit});
            else
                c.SelectList(before);
        } else {
            c.SelectOnly(r);
        }
        update();
        m_pCurrentTool->OnRButtonDown(c);
    }
    update();
}

void Lyrsf_CView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pDocument) return;
    Lyrsf_CCtx& c = Context();
    c.OnMouseMove(event->position().toPoint());
    m_pCurrentTool->OnMouseMove(c);
}

void Lyrsf_CView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pDocument) return;
    Lyrsf_CCtx& c = Context();
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // A release is ignored unless the context still counts the left button as down, so a tool
        // does not see a release that ends no gesture of its own.
        if (!c.IsLeftDown()) return;
        c.OnLButtonUp(p);
        // The tool's answer picks the next tool. The frame's commands are refreshed only after
        // that, as both the tool and the selection may have changed.
        AfterLeftRelease(m_pCurrentTool->OnLButtonUp(c));
        if (ViewMainFrame()) ViewMainFrame()->UpdateCommandStates();
    } else if (event->button() == Qt::RightButton) {
        c.OnRButtonUp(p);
        m_pCurrentTool->OnRButtonUp(c);
    }
    update();
}

// Steps and transitions must alternate in SFC, so placing one selects the tool for the other. A
// branch tool moves on only when the answer is 1 and stays current otherwise. What follows is what
// the chart needs there: branches of an OR divergence begin with a transition, those of an AND
// divergence with a step, and after the convergences it is the reverse. Paste, drag, extend and
// zoom serve one gesture and then give way to selecting.
void Lyrsf_CView::AfterLeftRelease(int answer) {
    switch (GetCurrentToolKind()) {
    case kToolStep:
    case kToolInitialStep: SetCurrentTool(kToolTransition); break;
    case kToolTransition: SetCurrentTool(kToolStep); break;
    case kToolOrDiv: if (answer == 1) SetCurrentTool(kToolTransition); break;
    case kToolAndDiv: if (answer == 1) SetCurrentTool(kToolStep); break;
    case kToolOrConv: if (answer == 1) SetCurrentTool(kToolStep); break;
    case kToolAndConv: if (answer == 1) SetCurrentTool(kToolTransition); break;
    case kToolPaste:
    case kToolDrag:
    case kToolExtend:
    case kToolZoom: SetCurrentTool(kToolSelect); break;
    default: ShowCursor(m_pCurrentTool->GetCursor()); break;
    }
}

void Lyrsf_CView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_pDocument || event->button() != Qt::LeftButton) return;
    Lyrsf_CCtx& c = Context();
    m_pCurrentTool->OnDblClk(c);
    // The selection is read after the tool has handled the double click, and its first element
    // counts. A link asks for a jump target if the chart can be edited; a step or transition opens
    // its level 2 even on a read-only chart.
    if (c.HasSelection()) {
        Lyrsf_CElt* first = c.GetSelection().front();
        if (first->GetKind() == Lyrsf_CElt::KIND_LINK) {
            if (!IsReadOnly()) first->ChooseJumpTarget(c);
        }
        else if (ViewIsBox(first)) OnCommand(874);
    }
    update();
}

void Lyrsf_CView::contextMenuEvent(QContextMenuEvent* event) {
    QPoint at = event->globalPos();
    // A menu called up from the keyboard has no mouse position to go by, so it opens just inside
    // the view's top left corner.
    if (event->reason() == QContextMenuEvent::Keyboard) at = mapToGlobal(QPoint(5, 5));
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    if (menu) menu->exec(at);
}

// The caller owns the menu, while the actions in it stay the frame's. Null comes back when there
// is no frame or no document.
QMenu* Lyrsf_CView::BuildContextMenu() {
    Lyrsf_CMainFrame* frame = ViewMainFrame();
    if (!frame || !m_pDocument) return nullptr;
    // The actions are shared with the frame's own menus, so their states are brought up to date
    // before they are shown here.
    frame->UpdateCommandStates();
    auto* menu = new QMenu(this);
    for (int id : {57643, 57644, 57635, 57634, 57637, 782, 908, 1000}) menu->addAction(frame->GetCommandAction(id));
    // Steps and transitions are counted on their own, and the entries that act on one element
    // appear only when there is exactly one.
    int boxes = 0;
    for (Lyrsf_CElt* e : Context().GetSelection()) boxes += ViewIsBox(e) ? 1 : 0;
    const Lyrsf_CElt* single = Context().GetSingleSelection();
    if (boxes == 1 && ViewIsBox(single)) {
        // The frame's update above named the Rename entry after the element.
        menu->addAction(frame->GetCommandAction(872));
        menu->addSeparator();
        menu->addAction(frame->GetCommandAction(874));
        menu->addAction(frame->GetCommandAction(875));
        menu->addAction(frame->GetCommandAction(807));
    }
    return menu;
}

void Lyrsf_CView::focusInEvent(QFocusEvent* event) {
    BecomeHost();
    QWidget::focusInEvent(event);
}

void Lyrsf_CView::focusOutEvent(QFocusEvent* event) {
    // A dialog of the current gesture (the jump target) keeps the tool.
    if (!(m_pDocument && Context().IsLeftDown())) SetCurrentTool(kToolSelect);
    QWidget::focusOutEvent(event);
}

void Lyrsf_CView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The rest runs once, the first time a view with a document is shown.
    if (m_bFirstShown || !m_pDocument) return;
    m_bFirstShown = true;
    if (IsReadOnly()) SetCurrentTool(kToolSelect);
}

bool Lyrsf_CView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The chart's own keys come before the frame's shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting this event makes Qt deliver the key to keyPressEvent and not fire a shortcut
        // bound to it. The range test works because Qt numbers the function keys in sequence. With
        // any modifier held, the key is left to the usual handling.
        if (key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Escape ||
             (key->key() >= Qt::Key_F2 && key->key() <= Qt::Key_F12))) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// ---- keyboard --------------------------------------------------------------------------

void Lyrsf_CView::OnArrowKey(int key) {
    Lyrsf_CCtx& c = Context();
    if (!c.HasSelection()) return;
    // The copy is needed because the selection is cleared before its last element handles the key.
    const Lyrsf_CEltList before = c.GetSelection();
    c.ClearSelection();
    before.back()->OnArrowKey(key, c);
    update();
}

void Lyrsf_CView::keyPressEvent(QKeyEvent* event) {
    Lyrsf_CMainFrame* frame = ViewMainFrame();
    if (!m_pDocument) return QWidget::keyPressEvent(event);
    Lyrsf_CCtx& c = Context();
    const bool readOnly = IsReadOnly();
    if (readOnly && m_pCurrentTool != m_tools[kToolSelect].get() && m_pCurrentTool != m_tools[kToolZoom].get())
        SetCurrentTool(kToolSelect);
    // Keys of the numeric pad carry a flag of their own; dropping it lets their Enter and arrows
    // count as unmodified.
    const Qt::KeyboardModifiers m = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (m == Qt::NoModifier) {
        struct KeyTool {
            int key;
            ETool tool;
        };
        static const KeyTool kKeyTools[] = {{Qt::Key_F2, kToolInitialStep}, {Qt::Key_F3, kToolStep},
                                            {Qt::Key_F4, kToolTransition},  {Qt::Key_F5, kToolOrDiv},
                                            {Qt::Key_F6, kToolOrConv},      {Qt::Key_F7, kToolAndDiv},
                                            {Qt::Key_F8, kToolAndConv},     {Qt::Key_F10, kToolLink},
                                            {Qt::Key_F11, kToolJump}};
        for (const KeyTool& k : kKeyTools) {
            if (k.key != key) continue;
            // The key is used up even on a read-only chart: it does nothing there and is not
            // passed on.
            if (!readOnly) SetCurrentTool(k.tool);
            return;
        }
        switch (key) {
        case Qt::Key_Escape:
            // Escape undoes one thing at a time: first a gesture under way, then the choice of a
            // tool, and last the selection.
            if (c.IsLeftDown()) {
                m_pCurrentTool->Cancel(c);
            } else if (m_pCurrentTool != m_tools[kToolSelect].get()) {
                SetCurrentTool(kToolSelect);
            } else if (c.HasSelection()) {
                c.ClearSelection();
                update();
            }
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // The model's arrow codes are the platform's virtual keys.
            const int code = key == Qt::Key_Left ? 37 : key == Qt::Key_Up ? 38 : key == Qt::Key_Right ? 39 : 40;
            OnArrowKey(code);
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnCommand(874);
            return;
        case Qt::Key_Delete:
        case Qt::Key_F12:
        case Qt::Key_F9:
            // Commands 813 and 782 have no case in OnCommand, so these keys go through the frame's
            // routing. On a read-only chart they have no effect.
            if (!readOnly && frame) frame->RouteCommand(key == Qt::Key_F12 ? 813 : key == Qt::Key_F9 ? 807 : 782);
            update();
            return;
        default: break;
        }
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m == Qt::ControlModifier) {
        OnCommand(875);
        return;
    }
    // F10 arrives with Alt as well: the link tool while the chart can be
    // edited. On a read-only chart (test mode) it goes on to the frame,
    // whose Alt+F10 runs one cycle.
    if (key == Qt::Key_F10 && m == Qt::AltModifier && !readOnly) {
        SetCurrentTool(kToolLink);
        return;
    }
    // X alone or with Shift splits the view. Ctrl+X does not match here and goes on to the base
    // class.
    if ((key == Qt::Key_X) && (m == Qt::NoModifier || m == Qt::ShiftModifier)) {
        OnCommand(57653);
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- commands --------------------------------------------------------------------------

const char* Lyrsf_CView::CommandText(int id) {
    for (const ViewCommand& c : kViewCommands)
        if (c.id == id) return c.text;
    return nullptr;
}

// CommandText gives null for an id that is not in the table, and that is the whole test.
bool Lyrsf_CView::IsViewCommand(int id) { return CommandText(id) != nullptr; }

std::string Lyrsf_CView::UnavailableText(int id) {
    (void)id;
    return {};
}

bool Lyrsf_CView::IsCommandEnabled(int id) const {
    if (!m_pDocument) return false;
    if (!UnavailableText(id).empty()) return false;
    const Lyrsf_CCtx& c = Context();
    const bool writable = !IsReadOnly();
    const Lyrsf_CElt* single = c.GetSelection().size() == 1 ? c.GetSelection().front() : nullptr;
    // Every tool but the zoom, 754, needs a chart that can be edited.
    for (const ToolCommand& t : kToolCommands)
        if (t.id == id) return id == 754 || writable;
    switch (id) {
    case 57635: return writable && c.HasSelection();
    case 57634: return c.HasSelection();
    // This asks merely whether the clipboard holds text; whether it is a chart is found out in
    // OnPaste.
    case 57637: return writable && !QApplication::clipboard()->text().isEmpty();
    case 57639: case 786: case 769: case 771: case 57653: return true;
    case 807: return writable && IsBranch(c.GetSingleSelection());
    case 808: return single && (single->GetKind() == Lyrsf_CElt::KIND_AND_DIV || single->GetKind() == Lyrsf_CElt::KIND_OR_DIV);
    case 809:
        return writable && single &&
               (single->GetKind() == Lyrsf_CElt::KIND_AND_DIV || single->GetKind() == Lyrsf_CElt::KIND_OR_DIV);
    case 774: return false;
    case 757: return Tov_IsThreadRunning() != 0;
    case 872: return writable && Lyrsf_RenameTarget(c.GetSelection()) != nullptr;
    case 874: case 875: return ViewIsBox(c.GetSingleSelection());
    default: return false;
    }
}

// Runs a command of the view. Keys come here directly, without asking IsCommandEnabled, so cases
// such as the tools and the rename test for a read-only chart themselves.
void Lyrsf_CView::OnCommand(int id) {
    if (!m_pDocument) return;
    Lyrsf_CCtx& c = Context();
    for (const ToolCommand& t : kToolCommands)
        if (t.id == id) {
            if (id == 754 || !IsReadOnly()) SetCurrentTool(t.tool);
            return;
        }
    switch (id) {
    case 57635:
        // A name still open in the edit box is finished first, so that the copy contains it. The
        // copy must come before the deletion, which takes away the elements it reads.
        for (Lyrsf_CElt* e : c.GetSelection()) e->EndEdit(c);
        OnCopy();
        c.DeleteSelection();
        m_bUndo = 1;
        break;
    case 57634: OnCopy(); break;
    case 57637: OnPaste(); break;
    case 57639:
        if (!IsReadOnly()) SetCurrentTool(kToolPaste);
        break;
    case 786: {
        // Steps and transitions are offered, the same kinds that GoToName searches. Cancelling the
        // dialog leaves selection and scroll position alone.
        QStringList names;
        for (Lyrsf_CElt* e : m_pDocument->GetElements())
            if (ViewIsBox(e)) names << plat::codepage::ToQString(e->GetName());
        Lyrsf_CBddPicker dialog(Lyrsf_CBddPicker::kGoto, names, this);
        if (dialog.exec() == QDialog::Accepted) GoToName(plat::codepage::GuardedBytes(dialog.GetChosenText()));
        break;
    }
    case 807:
        if (Lyrsf_CElt* e = c.GetSingleSelection(); e && IsBranch(e) && !IsReadOnly()) {
            // Convergences and divergences each have an AddBranch in their own class, so the casts
            // find out which one to call.
            if (auto* conv = dynamic_cast<Lyrsf_CConv*>(e)) conv->AddBranch(c);
            else if (auto* div = dynamic_cast<Lyrsf_CDiv*>(e)) div->AddBranch(c);
            m_pDocument->SetModifiedFlag(true);
        }
        break;
    case 774:
        if (c.ZoomOut()) c.UpdateViews();
        break;
    case 769: SetShowGrid(!m_bShowGrid); break;
    case 872:
        if (!IsReadOnly()) Lyrsf_RenameWithDialog(*m_pDocument, c.GetSelection(), this);
        break;
    case 757:
        // Qt keeps override cursors on a stack, so each one set needs one restore. The wait cursor
        // stands until Tov_StopThread returns.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Tov_StopThread();
        QApplication::restoreOverrideCursor();
        break;
    case 874:
    case 875:
        // The view does not know how deep it sits inside its frame, so it walks up the parents to
        // the nearest child frame. Command 875 passes 1 for the separate window and 874 passes 0.
        // Without such a frame nothing happens.
        if (Lyrsf_CElt* e = c.GetSingleSelection(); ViewIsBox(e))
            for (QWidget* w = parentWidget(); w; w = w->parentWidget())
                if (auto* frame = dynamic_cast<Lyrsf_CChildFrame*>(w)) {
                    frame->ShowLevel2(e, id == 875 ? 1 : 0);
                    break;
                }
        break;
    case 57653:
        // Split: the second chart view beside this one, hidden until now,
        // then the bar between them follows the keyboard.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* frame = dynamic_cast<Lyrsf_CChildFrame*>(w)) {
                frame->GetChartSplitter()->ShowColumn();
                frame->GetChartSplitter()->StartKeyboardSplit();
                break;
            }
        break;
    default: break;
    }
    update();
}

void Lyrsf_CView::OnCopy() {
    if (!m_pDocument || !Context().HasSelection()) return;
    std::string header = m_pDocument->GetHeaderLine();
    // The name is what follows the first blank: "PROGRAM Main" gives "Main". In a line without a
    // blank, find returns npos, adding 1 wraps round to 0, and the whole line is taken.
    const std::string name = header.substr(header.find(' ') + 1);
    const std::string text =
        Lyrsf_CChartText::WriteString(Context().GetSelection(), name, m_pDocument->IsFunctionBlock() ? 1 : 0);
    QApplication::clipboard()->setText(plat::codepage::ToQString(text));
}

// Accepts clipboard text that starts like a program or function and is longer than this document's
// header line. Seven characters are compared, so "FUNCTIO" lets both FUNCTION and FUNCTION_BLOCK
// through.
void Lyrsf_CView::OnPaste() {
    if (IsReadOnly()) return;
    // The chart's text is 8-bit text: a clipboard text with a character the
    // code page cannot hold is not a chart of ours.
    std::string text;
    if (!plat::codepage::FromQString(QApplication::clipboard()->text(), text)) return;
    // Only SFC text: longer than the header line and a PROGRAM or FUNCTION text.
    if (text.size() > m_pDocument->GetHeaderLine().size() &&
        (text.compare(0, 7, "PROGRAM") == 0 || text.compare(0, 7, "FUNCTIO") == 0)) {
        // Read from memory: the clipboard text is never written in the
        // current folder, and it is plain text whatever the POU's key.
        Lyrsf_CEltList elements;
        // The paste tool gets the elements only when the whole text could be read. After a
        // failure, those read so far still belong to this method and are deleted here.
        if (Lyrsf_CChartText::ReadString(text, elements, m_pHost.get()))
            GetPasteTool()->SetElements(elements);
        else
            for (Lyrsf_CElt* e : elements) delete e;
    }
    // Reached for text that is not a chart as well; SetElements has not been called then, and the
    // paste tool keeps what it had.
    SetCurrentTool(kToolPaste);
}

// Selects the first step or transition with exactly this name and scrolls to it; upper and lower
// case differ. An empty or unknown name returns false and leaves the selection untouched.
bool Lyrsf_CView::GoToName(const std::string& name) {
    if (name.empty() || !m_pDocument) return false;
    for (Lyrsf_CElt* e : m_pDocument->GetElements()) {
        if (!ViewIsBox(e) || e->GetName() != name) continue;
        Lyrsf_CCtx& c = Context();
        c.ClearSelection();
        c.Selection().push_back(e);
        Lyrsf_Point cell = e->GetPosition();
        // ScrollToCell counts in cells, while an element's position is in logical units, so it is
        // converted first.
        c.LogicalToCell(cell);
        c.ScrollToCell(cell.x, cell.y, 0);
        update();
        return true;
    }
    return false;
}

// Cancelling gives an empty string, so the caller has to take empty as "no target chosen".
std::string Lyrsf_CView::RunJumpTargetDialog(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& n : names) list << plat::codepage::ToQString(n);
    Lyrsf_CBddPicker dialog(Lyrsf_CBddPicker::kJumpTo, list, this);
    const bool ok = dialog.exec() == QDialog::Accepted;
    return ok ? plat::codepage::GuardedBytes(dialog.GetChosenText()) : std::string();
}
