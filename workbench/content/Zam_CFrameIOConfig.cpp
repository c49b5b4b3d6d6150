/*
 * Loads a controller plug-in's module, hosts the window it makes and decides when that window or a
 * placeholder panel is visible. The view owns module, controller and window as one unit and keeps
 * the window at its own size. The frame reacts to activation: becoming active switches the content
 * window to tab 1 and shows the controller for the stored selection, and losing activation
 * deactivates it and raises the placeholder. Frame and content window call each other, so the
 * shown flag and the stored selection keep those nested calls from repeating work.
 */
#include "workbench/content/Zam_CFrameIOConfig.h"

#include <dlfcn.h>

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/content/Zam_IController.h"
#include "workbench/linkview/Zam_CFrameArchitecture.h"
#include "workbench/linkview/Zam_CViewArchiLink.h"
#include "workbench/shell/Zam_QtText.h"
#include "workbench/views/Zam_CDocArchitecture.h"

using namespace zam_qttext;

namespace {

constexpr size_t kTitleLimit = 515;

}  // namespace

// ---------------------------------------------------------------------------
// The view

// The control, its window and the module they come from. The window and
// the control go before the module that holds their code.
struct Zam_CControllerConfigurationView::Control {
    void* module = nullptr;
    std::unique_ptr<Zam_IController> controller;
    QPointer<QWidget> window;
    ~Control() {
        // The window is a child of the view, so the QPointer reads null if Qt has already
        // destroyed it, and deleting null does nothing.
        delete window.data();
        controller.reset();
        if (module) ::dlclose(module);
    }
};

Zam_CControllerConfigurationView::Zam_CControllerConfigurationView(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ControllerConfigurationView"));
}

// Defaulted here because unique_ptr needs the complete Control type. Members are destroyed before
// the QWidget base deletes its children, so the plug-in's window goes while its module is still
// loaded.
Zam_CControllerConfigurationView::~Zam_CControllerConfigurationView() = default;

// Everything is built in a local Control and moved into m_pControl at the end. An early return
// destroys the partial one, which also closes the module, and leaves m_pControl as it was.
bool Zam_CControllerConfigurationView::CreateControl(const std::string& modulePath,
                                                     Zam_IControllerEvents* events) {
    auto control = std::make_unique<Control>();
    // RTLD_NOW makes an unresolved symbol fail here and not at some later call; RTLD_LOCAL keeps
    // the module's exports from resolving symbols of modules loaded after it.
    control->module = ::dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto create = control->module ? reinterpret_cast<Zam_CreateControllerFn>(
                                        ::dlsym(control->module, kZamCreateController))
                                  : nullptr;
    if (create) control->controller.reset(create(events));
    if (!control->controller) return false;
    control->window = control->controller->CreateView(this);
    if (!control->window) return false;
    // Loaded but hidden until its configuration is chosen.
    control->window->hide();
    control->window->setGeometry(rect());
    m_pControl = std::move(control);
    return true;
}

Zam_IController* Zam_CControllerConfigurationView::GetControl() const {
    return m_pControl ? m_pControl->controller.get() : nullptr;
}

QWidget* Zam_CControllerConfigurationView::GetControlWindow() const {
    return m_pControl ? m_pControl->window.data() : nullptr;
}

void Zam_CControllerConfigurationView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (QWidget* window = GetControlWindow()) window->setGeometry(rect());
    if (auto* frame = qobject_cast<Zam_CFrameIOConfig*>(Zam_FrameOfView(this)))
        if (QWidget* placeholder = frame->GetPlaceholder()) placeholder->setGeometry(rect());
}

// ---------------------------------------------------------------------------
// The frame

Zam_CFrameIOConfig::Zam_CFrameIOConfig(Zam_CDocArchitecture& document, QWidget* parent)
    : Zam_CArchiFrame(document, Zam_ViewFactory<Zam_CView1499ArchiLink>(), nullptr, nullptr,
                      parent) {
    setObjectName(QStringLiteral("IOConfigurationFrame"));
    OnCreateClient([](Zam_CDocArchitecture&, QWidget* parentWidget) -> QWidget* {
        return new Zam_CControllerConfigurationView(parentWidget);
    });
    // The signal reports any state change, so both states are compared and just a flip of the
    // active bit is passed on; maximizing an already active frame does nothing here.
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                const bool was = before & Qt::WindowActive;
                const bool is = now & Qt::WindowActive;
                if (was != is) OnMDIActivate(is);
            });
}

Zam_CFrameIOConfig::~Zam_CFrameIOConfig() {
    // The sub-window's own destruction changes its state: no activation
    // notice reaches the part of the frame that is gone.
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
    delete m_pPlaceholder.data();
}

Zam_CControllerConfigurationView* Zam_CFrameIOConfig::GetControllerView() const {
    return qobject_cast<Zam_CControllerConfigurationView*>(widget());
}

void Zam_CFrameIOConfig::SetContentWindow(CZamIOConfigView* content) { m_pContent = content; }

void Zam_CFrameIOConfig::PreCreateWindow() { setWindowState(windowState() | Qt::WindowMaximized); }

void Zam_CFrameIOConfig::SetSelection(int32_t configurationRef, int32_t controllerItem) {
    m_nConfigurationRef = configurationRef;
    m_nControllerItem = controllerItem;
    OnUpdateFrameTitle(true);
}

// Returns early when the stored selection could be restored; otherwise it ends by raising the
// current controller. Example with check: the frame stores configuration 7, node 3, and the
// content window is at node 4 of 7; the nodes differ, so node 3 is selected there first. A stored
// reference of 0 or node of -1 gives the placeholder instead.
void Zam_CFrameIOConfig::ShowController(bool check) {
    CZamIOConfigView* content = Content();
    if (content && !m_bControllerShown) {
        if (m_pPlaceholder) m_pPlaceholder->hide();
        int32_t configurationRef = 0;
        int32_t controllerItem = 0;
        if (CIOConfigTreeData* data = content->GetCurrentConfigData()) {
            configurationRef = data->configurationRef;
            controllerItem = content->GetSelectedControllerItem();
            m_bControllerShown = true;
        } else {
            ShowPlaceholder();
        }
        if (check &&
            (configurationRef != m_nConfigurationRef || controllerItem != m_nControllerItem)) {
            if (m_nConfigurationRef != 0 && m_nControllerItem != -1) {
                // This can call back into ShowController(false) through the content window's
                // selection code. If the shown flag is already set, that nested call just raises
                // the current controller.
                content->SelectConfigurationItem(m_nConfigurationRef, m_nControllerItem);
                if (CIOConfigTreeData* data = content->GetCurrentConfigData()) {
                    if (m_pPlaceholder) m_pPlaceholder->hide();
                    content->ShowView(*data);
                    content->ShowCurrentController();
                    return;
                }
            } else {
                ShowPlaceholder();
            }
        }
    }
    if (content) content->ShowCurrentController();
}

// The panel is built once, as a child of the view and so a sibling of the control's window;
// raising it is what covers the control. Clearing the shown flag lets the next ShowController do
// its full work.
void Zam_CFrameIOConfig::ShowPlaceholder() {
    QWidget* client = widget();
    if (!m_pPlaceholder && client) {
        m_pPlaceholder = new QWidget(client);
        m_pPlaceholder->setObjectName(QStringLiteral("IOConfigurationPlaceholder"));
        m_pPlaceholder->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(m_pPlaceholder);
        m_pPlaceholderGroup = new QGroupBox(m_pPlaceholder);
        auto* inner = new QVBoxLayout(m_pPlaceholderGroup);
        m_pPlaceholderText = new QPlainTextEdit(m_pPlaceholderGroup);
        m_pPlaceholderText->setReadOnly(true);
        m_pPlaceholderText->setFrameShape(QFrame::NoFrame);
        inner->addWidget(m_pPlaceholderText);
        layout->addWidget(m_pPlaceholderGroup);
    }
    if (m_pPlaceholder) {
        m_pPlaceholderGroup->setTitle(Text(61258, "I/O configuration"));
        m_pPlaceholderText->setPlainText(
            Text(61259,
                 "Choose a configuration or one of its devices on the Equipment tab of the project "
                 "window to edit its I/O equipment here."));
        m_pPlaceholder->show();
        m_pPlaceholder->raise();
        PlacePlaceholder();
    }
    m_bControllerShown = false;
}

void Zam_CFrameIOConfig::PlacePlaceholder() {
    if (m_pPlaceholder && widget()) m_pPlaceholder->setGeometry(widget()->rect());
}

void Zam_CFrameIOConfig::HideController() {
    CZamIOConfigView* content = Content();
    if (!content || !m_bControllerShown) return;
    content->DeactivateCurrentController();
    m_bControllerShown = false;
    ShowPlaceholder();
}

void Zam_CFrameIOConfig::OnMDIActivate(bool active) {
    if (Content()) {
        if (!active) {
            HideController();
        } else if (!m_bHoldTabSwitch) {
            // Set before the calls below, because they can reach SetSelection, and
            // OnUpdateFrameTitle returns at once while m_bActive is false.
            m_bActive = true;
            Content()->SelectTab(1, false);
            ShowController(true);
        }
    }
    m_bActive = active;
    if (active) OnUpdateFrameTitle(true);
}

void Zam_CFrameIOConfig::resizeEvent(QResizeEvent* event) {
    Zam_CArchiFrame::resizeEvent(event);
    PlacePlaceholder();
    // ShowCurrentController also raises the control's window, so it must not run while the
    // placeholder is meant to cover it.
    if (m_bControllerShown)
        if (CZamIOConfigView* content = Content()) content->ShowCurrentController();
}

void Zam_CFrameIOConfig::OnUpdateFrameTitle(bool addToTitle) {
    if (!m_bActive || !addToTitle) return;
    CZamIOConfigView* content = Content();
    std::string selection =
        content ? content->GetIOConfigFrameTitle(m_nConfigurationRef, m_nControllerItem)
                : std::string();
    // A label such as "Main (Bus)\nnote" is cut to "Main (Bus)", since a title has one line.
    if (const size_t end = selection.find('\n'); end != std::string::npos) selection.resize(end);
    std::string title = GetDocument().GetTitle() + " - " + selection;
    if (title.size() > kTitleLimit) title.resize(kTitleLimit);
    setWindowTitle(Db(title));
}
