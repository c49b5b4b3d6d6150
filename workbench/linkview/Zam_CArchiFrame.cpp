/*
 * Shows the views of one document in a child frame and rebuilds them when the layer changes. The
 * frame keeps factories rather than views: a switch deletes the views on show and makes the other
 * layout's views afresh, so no view pointer outlives it. The presence of the splitter tells which
 * layout is up. The layer bar's combo box posts the same message to the hardware and link frames,
 * and each frame handles it later from the event loop. A file-wide counter marks the time of a
 * switch, for whoever asks IsSwitchingLayout().
 */
#include "workbench/linkview/Zam_CArchiFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QMdiArea>
#include <QAbstractScrollArea>
#include <QSplitter>
#include <QTimer>

#include "workbench/archview/Zam_CLayerSplitterWnd.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/linkview/Zam_LinkTexts.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

// Set while a frame switches its layout.
int g_nSwitchingLayout = 0;

// Flag and wait cursor for the life of one switch.
class LayoutSwitch {
public:
    LayoutSwitch() {
        // A count and not a bool: if one switch ever ran inside another, the mark would stay set
        // until the outer one ended.
        ++g_nSwitchingLayout;
        // Qt keeps override cursors on a stack, so this call needs exactly one
        // restoreOverrideCursor(); the destructor gives it on each way out of a switch.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~LayoutSwitch() {
        QApplication::restoreOverrideCursor();
        --g_nSwitchingLayout;
    }
    LayoutSwitch(const LayoutSwitch&) = delete;
    LayoutSwitch& operator=(const LayoutSwitch&) = delete;
};

// First sizes of the panes of the IEC 61499 layer.
constexpr int kLeftWidth = 150;
constexpr int kRightWidth = 540;
constexpr int kTopHeight = 200;
constexpr int kBottomHeight = 400;

}  // namespace

// ---- Zam_CArchiFrame ---------------------------------------------------------

Zam_CArchiFrame::Zam_CArchiFrame(Zam_CDocArchitecture& document, ViewFactory topRight,
                                 ViewFactory bottomLeft, ViewFactory bottomRight, QWidget* parent)
    : CChildFrame(parent),
      m_Document(document),
      m_pTopRightViewClass(std::move(topRight)),
      m_pBottomLeftViewClass(std::move(bottomLeft)),
      m_pBottomRightViewClass(std::move(bottomRight)) {
    // The frame brought to the top makes its view the document's active
    // view: the document's commands go to it.
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                // The signal also comes when the frame is maximised or minimised. Comparing the
                // active bit before and after filters those out: maximising an active frame gives
                // was = is = true, and nothing is done.
                const bool was = before & Qt::WindowActive;
                const bool is = now & Qt::WindowActive;
                // The frame's hook entries stand in the Tools menu while it is active.
                if (was != is && m_pHookEntries) m_pHookEntries->SetActive(is);
                if (!is || was) return;
                if (Zam_CViewArchitecture* view = GetArchitectureView()) view->OnActivateView(true);
            });
}

void Zam_CArchiFrame::SetHookEntries(std::unique_ptr<Zam_CFrameHookEntries> entries) {
    m_pHookEntries = std::move(entries);
}

Zam_CArchiFrame::~Zam_CArchiFrame() {
    // The sub-window's own destruction changes its state: no activation
    // notice reaches the part of the frame that is gone.
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
    m_pHookEntries.reset();
}

bool Zam_CArchiFrame::IsSwitchingLayout() { return g_nSwitchingLayout > 0; }

// An empty factory gives a blank view, so a pane without a view class is still filled. A factory
// may itself return null; OnCreateClient and ShowSingleLayout test for that.
QWidget* Zam_CArchiFrame::MakeView(const ViewFactory& factory, QWidget* parent) {
    if (!factory) return new Zam_CBlankView(parent);
    return factory(m_Document, parent);
}

bool Zam_CArchiFrame::OnCreateClient(const ViewFactory& singleView) {
    // The first usable factory stays for the life of the frame, because ShowSingleLayout needs it
    // again. A later call with another factory still makes the view of the first.
    if (!m_pSingleViewClass && singleView) m_pSingleViewClass = singleView;
    QWidget* view = MakeView(m_pSingleViewClass, this);
    if (!view) return false;
    setWidget(view);
    return true;
}

int Zam_CArchiFrame::ShowSingleLayout() {
    if (!m_wndSplitter) return 1;
    LayoutSwitch guard;
    // The pane views leave the document as they go, top left first.
    Zam_CLayerSplitterWnd* splitter = m_wndSplitter;
    const int order[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    QWidget* panes[4];
    // All four pointers are read before the first delete, since a QSplitter renumbers its
    // remaining children when one goes. The order pairs are row and column, so the left column
    // goes before the right one.
    for (int i = 0; i < 4; ++i) panes[i] = splitter->GetPane(order[i][0], order[i][1]);
    for (QWidget* pane : panes) delete pane;
    // Taking the widget out of the sub-window does not delete it, so the splitter is deleted by
    // hand. That clears the QPointer m_wndSplitter, and with it the frame counts as being in the
    // base layer before the new view is made.
    setWidget(nullptr);
    delete splitter;
    // Without a view the frame stays empty, and the message is still answered with 1.
    if (QWidget* view = MakeView(m_pSingleViewClass, this)) {
        setWidget(view);
        view->show();
        view->setFocus();
    }
    return 1;
}

int Zam_CArchiFrame::ShowLayerLayout() {
    if (m_wndSplitter) return 1;
    LayoutSwitch guard;
    // The single view goes before the pane views are made, so the views of the two layouts do not
    // exist side by side.
    if (QWidget* active = widget()) {
        setWidget(nullptr);
        delete active;
    }
    auto* splitter = new Zam_CLayerSplitterWnd(this);
    // Set before the panes are filled: from here on GetActiveArchitectureWidget() looks in the
    // splitter, while widget() stays null until setWidget() below.
    m_wndSplitter = splitter;
    // The views are made in the frame (they find the main window from
    // there) and then take their panes.
    splitter->SetPane(0, 0, new Zam_CBlankView(this));
    splitter->SetPane(0, 1, MakeView(m_pTopRightViewClass, this));
    splitter->SetPane(1, 0, MakeView(m_pBottomLeftViewClass, this));
    splitter->SetPane(1, 1, MakeView(m_pBottomRightViewClass, this));
    // QSplitter treats the sizes as proportions when they do not add up to its real width. Leaving
    // out the handle and minimum sizes, 150 and 540 in a row 1380 wide become 300 and 1080.
    for (int row = 0; row < 2; ++row)
        if (auto* columns = qobject_cast<QSplitter*>(splitter->widget(row)))
            columns->setSizes({kLeftWidth, kRightWidth});
    splitter->setSizes({kTopHeight, kBottomHeight});
    setWidget(splitter);
    splitter->show();
    // The architecture view scrolls only through the panes below it.
    if (auto* architecture = dynamic_cast<QAbstractScrollArea*>(splitter->GetPane(0, 1))) {
        architecture->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        architecture->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    splitter->UpdateLowerPanes();
    splitter->FollowArchitectureScroll();
    return 1;
}

void Zam_CArchiFrame::PostLayoutMessage(int message) {
    QPointer<Zam_CArchiFrame> self(this);
    // The switch deletes views, so it waits until the handler that asked for it has returned. With
    // the frame as context object, the call is dropped if the frame dies first. Other message
    // numbers do nothing.
    QTimer::singleShot(0, this, [self, message] {
        if (!self) return;
        if (message == ZAM_MSG_SHOW_SINGLE_LAYOUT) self->ShowSingleLayout();
        if (message == ZAM_MSG_SHOW_LAYER_LAYOUT) self->ShowLayerLayout();
    });
}

Zam_CLayerSplitterWnd* Zam_CArchiFrame::GetSplitter() const { return m_wndSplitter; }

QWidget* Zam_CArchiFrame::GetActiveArchitectureWidget() const {
    return m_wndSplitter ? m_wndSplitter->GetPane(0, 1) : widget();
}

Zam_CViewArchitecture* Zam_CArchiFrame::GetArchitectureView() const {
    return dynamic_cast<Zam_CViewArchitecture*>(GetActiveArchitectureWidget());
}

QWidget* Zam_CArchiFrame::GetPane(int row, int column) const {
    return m_wndSplitter ? m_wndSplitter->GetPane(row, column) : nullptr;
}

Zam_CArchiFrame* Zam_FrameOfView(QWidget* view) {
    // The walk starts at the view itself and passes any splitters on the way, so it works in both
    // layouts. A null view gives null.
    for (QWidget* w = view; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<Zam_CArchiFrame*>(w)) return frame;
    return nullptr;
}

// ---- Zam_CArchiLayerBar --------------------------------------------------------

Zam_CArchiLayerBar::Zam_CArchiLayerBar(QWidget* parent) : CToolBarEx(parent) {
    // Both default sources look things up at each call, so the bar can be built before a project
    // or the main window exists. A missing step gives null.
    m_Document = [] {
        CZamApp* app = Zam_GetApp();
        return app ? dynamic_cast<Zam_CDocArchitecture*>(app->GetArchitectureDocument()) : nullptr;
    };
    m_Area = []() -> QMdiArea* {
        CZamApp* app = Zam_GetApp();
        return app && app->GetMainFrame() ? app->GetMainFrame()->GetMdiArea() : nullptr;
    };
}

void Zam_CArchiLayerBar::SetSources(DocumentSource document, AreaSource area) {
    m_Document = std::move(document);
    m_Area = std::move(area);
}

bool Zam_CArchiLayerBar::Create(QWidget* parent) {
    // On failure m_pCombo stays null, which OnLayerChange and SwapLayers take as nothing to do.
    if (!CToolBarEx::Create(parent, kResourceId, QString::fromStdString(Zam_LinkText(292)),
                            {kSwapLayersCommand, 0}))
        return false;
    m_pCombo = new QComboBox(this);
    m_pCombo->setObjectName(QStringLiteral("LayerCombo%1").arg(kComboId));
    m_pCombo->setFixedWidth(120);
    // As many rows as fit in 150 pixels: a font height of 16 gives 9. The lower bound of 1 keeps
    // the division from failing on a height of 0.
    m_pCombo->setMaxVisibleItems(150 / std::max(1, m_pCombo->fontMetrics().height()));
    m_pCombo->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_pCombo->addItem(QString::fromStdString(Zam_LinkText(293)));
    m_pCombo->addItem(QString::fromStdString(Zam_LinkText(294)));
    m_pCombo->setCurrentIndex(0);
    addWidget(m_pCombo);
    // Connected last, because adding the first item already changes the current index and would
    // start a layer switch.
    connect(m_pCombo, &QComboBox::currentIndexChanged, this, [this](int) { OnLayerChange(); });
    return true;
}

void Zam_CArchiLayerBar::OnLayerChange() {
    if (!m_pCombo) return;
    const int entry = m_pCombo->currentIndex();
    int message = 0;
    if (entry == 0) message = ZAM_MSG_SHOW_SINGLE_LAYOUT;
    if (entry == 1) message = ZAM_MSG_SHOW_LAYER_LAYOUT;
    // An index of -1, no selection, ends here.
    if (message == 0) return;
    Zam_CDocArchitecture* document = m_Document ? m_Document() : nullptr;
    if (!document) return;
    Zam_CArchiFrame* hardware = Zam_FrameOfView(Zam_LinkHardwareViewWidget(*document));
    Zam_CArchiFrame* link = Zam_FrameOfView(Zam_LinkLinkViewWidget(*document));
    // Both frames or neither: with one missing, the other is not switched alone.
    if (!hardware || !link) return;
    // Runs at once, while the posted switches come later, so the selection is dropped before the
    // views are deleted.
    Zam_LinkDeselectItem(*document);
    QMdiArea* area = m_Area ? m_Area() : nullptr;
    QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
    // The active frame is rebuilt last.
    if (active == link) {
        hardware->PostLayoutMessage(message);
        link->PostLayoutMessage(message);
    } else {
        // Also the way taken when neither frame is active or there is no MDI area; the hardware
        // frame then comes last.
        link->PostLayoutMessage(message);
        hardware->PostLayoutMessage(message);
    }
}

void Zam_CArchiLayerBar::SwapLayers() {
    if (!m_pCombo) return;
    // Without the blocker the index change would call OnLayerChange through the connection, and
    // the call below would post the messages a second time.
    const QSignalBlocker quiet(m_pCombo);
    m_pCombo->setCurrentIndex(m_pCombo->currentIndex() == 0 ? 1 : 0);
    OnLayerChange();
}
