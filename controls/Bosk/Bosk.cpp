/*
 * Builds the windows the editor programs share: a main frame with an MDI area, dock bars, tool
 * bars, menu images and a build message list. The frame hands out one action per command number,
 * and tool bars, menus and enabling meet through that number. Activating another document or
 * changing the test mode renews the state of the debug commands, which then go to the workbench as
 * numbered requests. Bar sizes, layouts and document placements are kept in profile files, under
 * names made from the control number or a given key.
 */
#include "controls/Bosk/Bosk.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "controls/Bosk/BoskEditor.h"
#include "controls/Bosk/BoskLayout.h"
#include "platform/profile/Profile.h"

// ---- CSizingControlBar -----------------------------------------------------

CSizingControlBar::CSizingControlBar(const QString& title, QWidget* parent)
    : QDockWidget(title, parent) {
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
}

// The control number makes both the object name, as in "Bar5", and the profile section, so it must
// be unique within a frame and stay the same between runs.
bool CSizingControlBar::Create(const QString& title, QWidget* parent, const QSize& defaultSize,
                               int controlId) {
    setWindowTitle(title);
    // setParent hides a widget, so it is left out when the parent is already the right one.
    if (parent && parentWidget() != parent) setParent(parent);
    m_defaultSize = defaultSize;
    m_nControlId = controlId;
    setObjectName(QStringLiteral("Bar%1").arg(controlId));
    if (widget()) widget()->resize(defaultSize);
    resize(defaultSize);
    return true;
}

// The dock layout asks for this size, which is why loading a saved state changes m_defaultSize as
// well as the present size.
QSize CSizingControlBar::sizeHint() const { return m_defaultSize; }

namespace {

// Key "Main" and control number 5 give the section "Main-Bar5".
std::string BarSection(const std::string& key, const CSizingControlBar& bar) {
    return key + "-Bar" + std::to_string(bar.GetControlId());
}

}  // namespace

bool CSizingControlBar::GlobalSaveState(QMainWindow* frame, const std::string& iniFile, const std::string& key) {
    if (!frame || iniFile.empty()) return false;
    bool written = true;
    for (CSizingControlBar* bar : frame->findChildren<CSizingControlBar*>()) {
        const std::string section = BarSection(key, *bar);
        // The write stands before "&& written", so the remaining values are still written after
        // one has failed.
        written = plat::profile::WriteString(iniFile, section, "Width", std::to_string(bar->width())) && written;
        written = plat::profile::WriteString(iniFile, section, "Height", std::to_string(bar->height())) && written;
    }
    return written;
}

// Returns the number of bars that were given a saved size. A bar whose width or height is missing
// or not positive keeps what it has.
int CSizingControlBar::GlobalLoadState(QMainWindow* frame, const std::string& iniFile, const std::string& key) {
    if (!frame || iniFile.empty()) return 0;
    int found = 0;
    for (CSizingControlBar* bar : frame->findChildren<CSizingControlBar*>()) {
        const std::string section = BarSection(key, *bar);
        const int width = plat::profile::GetInt(iniFile, section, "Width", 0);
        const int height = plat::profile::GetInt(iniFile, section, "Height", 0);
        if (width <= 0 || height <= 0) continue;
        bar->m_defaultSize = QSize(width, height);
        bar->resize(bar->m_defaultSize);
        ++found;
    }
    return found;
}

// ---- CToolBarEx --------------------------------------------------------------

CToolBarEx::CToolBarEx(QWidget* parent) : QToolBar(parent) {}

// A box that cannot be edited has no edit field and is left alone. A limit of 8 gives the pattern
// ".{0,8}"; a negative one counts as 0 and accepts only empty text.
void CToolBarEx::LimitTypedText(QComboBox* box, int chars) {
    if (!box || !box->lineEdit()) return;
    // A length limit of the edit field would also cut the entries' texts
    // when they are set; a validator only judges what is typed.
    const QRegularExpression limit(QStringLiteral(".{0,%1}").arg(std::max(chars, 0)));
    box->lineEdit()->setValidator(new QRegularExpressionValidator(limit, box));
}

// The parent must be a CSpawnMDIFrameWnd, because the buttons are the frame's own actions:
// enabling or checking a command there shows on each bar that holds it. Command 0 stands for a
// separator.
bool CToolBarEx::Create(QWidget* parent, int resourceId, const QString& title,
                        const std::vector<int>& commands) {
    auto* frame = qobject_cast<CSpawnMDIFrameWnd*>(parent);
    if (!frame) return false;
    m_nResourceId = resourceId;
    setObjectName(QStringLiteral("ToolBar%1").arg(resourceId));
    setWindowTitle(title);
    setIconSize(QSize(24, 24));
    for (int id : commands) {
        if (id == 0)
            addSeparator();
        else
            addAction(frame->GetCommandAction(id));
    }
    return true;
}

// ---- CMenuSpawn ----------------------------------------------------------------

namespace {

// The list is made on first use, so registering also works while static objects of other source
// files are still being constructed.
std::vector<std::pair<int, std::vector<int>>>& ToolBarResources() {
    static std::vector<std::pair<int, std::vector<int>>> resources;
    return resources;
}

}  // namespace

// A resource registered again gets the new commands in its old place, so a number occurs once in
// the list.
void CMenuSpawn::RegisterToolBarResource(int resource, const std::vector<int>& commands) {
    for (auto& [id, buttons] : ToolBarResources())
        if (id == resource) {
            buttons = commands;
            return;
        }
    ToolBarResources().emplace_back(resource, commands);
}

// Earlier images are dropped even when the resource turns out to be unknown and false is returned.
bool CMenuSpawn::LoadToolBarResource(int resource, int module) {
    m_images.clear();
    return AddToolBarResource(resource, module);
}

// Returns whether the resource is registered, not whether it gave images. The image source must be
// set beforehand, or the commands are passed over. A command keeps the first image found for it,
// and an empty icon is not stored, so HasImage stays false for it.
bool CMenuSpawn::AddToolBarResource(int resource, int module) {
    (void)module;
    for (const auto& [id, buttons] : ToolBarResources()) {
        if (id != resource) continue;
        for (int command : buttons) {
            if (command == 0 || HasImage(command) || !m_imageSource) continue;
            const QIcon image = m_imageSource(command);
            if (!image.isNull()) m_images.emplace(command, image);
        }
        return true;
    }
    return false;
}

// Goes down into submenus and returns how many entries got an image. The command number is read
// from the action's data, where GetCommandAction puts it; entries without data keep their icon
// even with removeOthers.
int CMenuSpawn::RemapMenu(QMenu* menu, bool removeOthers) {
    if (!menu) return 0;
    int given = 0;
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            given += RemapMenu(sub, removeOthers);
            continue;
        }
        if (action->isSeparator() || !action->data().isValid()) continue;
        const int command = action->data().toInt();
        if (HasImage(command)) {
            action->setIcon(GetImage(command));
            action->setIconVisibleInMenu(true);
            ++given;
        } else if (removeOthers) {
            action->setIcon(QIcon());
        }
    }
    return given;
}

int CMenuSpawn::RemapMenu(QMenuBar* menuBar, bool removeOthers) {
    if (!menuBar) return 0;
    int given = 0;
    // An entry of the menu bar without a menu passes null and counts as 0.
    for (QAction* action : menuBar->actions()) given += RemapMenu(action->menu(), removeOthers);
    return given;
}

bool CMenuSpawn::HasImage(int command) const { return m_images.count(command) != 0; }

QIcon CMenuSpawn::GetImage(int command) const {
    const auto found = m_images.find(command);
    return found == m_images.end() ? QIcon() : found->second;
}

// ---- CTraceList ----------------------------------------------------------------

CTraceList::CTraceList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUniformItemSizes(true);
    // The signal passes on the row number, so receivers need not know the list's items.
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit lineDoubleClicked(row(item)); });
}

// ---- CBuildBar -------------------------------------------------------------------

CBuildBar::CBuildBar(QWidget* parent) : CSizingControlBar(QString(), parent) {
    m_pList = new CTraceList(this);
    m_pList->setObjectName(QStringLiteral("TraceList"));
    QFont font = m_pList->font();
    font.setFamily(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    m_pList->setFont(font);
    setWidget(m_pList);
}

void CBuildBar::DisplayMessage(const std::string& text) {
    m_pList->addItem(QString::fromStdString(text));
    m_pList->scrollToBottom();
}

// Errors are in the upper 16 bits and warnings in the lower 16: 0x00020003 reads as 2 errors and 3
// warnings.
void CBuildBar::OnBuildFinished(uint32_t errorsAndWarnings) {
    DisplayMessage(std::to_string(errorsAndWarnings >> 16) + " error(s), " +
                   std::to_string(errorsAndWarnings & 0xFFFFu) + " warning(s)");
    // The waiting command is taken and cleared before anything runs, so it runs at most once and a
    // failed build drops it. The timer is tied to this bar and is cancelled if the bar goes first.
    const int command = m_nCommandAfterBuild;
    m_nCommandAfterBuild = 0;
    // Run after this message is handled, as a command of the user's.
    if (command != 0 && (errorsAndWarnings >> 16) == 0 && m_commandRunner)
        QTimer::singleShot(0, this, [runner = m_commandRunner, command] { runner(command); });
}

void CBuildBar::OnOtherBuildFinished(uint32_t errorsAndWarnings) {
    // A build started elsewhere matters here only while a command is waiting for a build to end.
    if (m_nCommandAfterBuild != 0) OnBuildFinished(errorsAndWarnings);
}

void CBuildBar::OnBuildNotAsked() {
    m_nCommandAfterBuild = 0;
    DisplayMessage("Nothing was built: no workbench is running.");
}

void CBuildBar::OnBuildAborted(uint32_t errorsAndWarnings) {
    DisplayMessage("Build aborted: " + std::to_string(errorsAndWarnings >> 16) + " error(s), " +
                   std::to_string(errorsAndWarnings & 0xFFFFu) + " warning(s)");
    // The waiting command is dropped even when the aborted build had no errors so far.
    m_nCommandAfterBuild = 0;
}

// ---- CSpawnMDIChildWnd -----------------------------------------------------------

CSpawnMDIChildWnd::CSpawnMDIChildWnd(QWidget* parent) : QMdiSubWindow(parent) {}

// ---- CSpawnMDIFrameWnd -----------------------------------------------------------

CSpawnMDIFrameWnd::CSpawnMDIFrameWnd(QWidget* parent) : QMainWindow(parent) {
    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_pMdiArea);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks |
                   QMainWindow::AllowTabbedDocks);
    // The title names the active document, and most debug commands depend on its state, so both
    // are renewed on each activation.
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this] {
        ResetTitle();
        UpdateFrameCommands();
    });
}

CSpawnMDIFrameWnd::~CSpawnMDIFrameWnd() {
    // The area's windows go with the widgets below this frame, and the
    // area tells of each activation change: the frame is no longer there
    // to take it.
    m_pMdiArea->disconnect(this);
}

bool CSpawnMDIFrameWnd::ShowSubWindow(QMdiSubWindow* window) {
    if (!window) return false;
    if (isMinimized()) showNormal();
    m_pMdiArea->setActiveSubWindow(window);
    return true;
}

// Gives the one action for this number and makes it on the first call. An empty text leaves an
// existing action's text alone, while a new action shows its number instead. The frame owns the
// actions, and triggering one ends in OnCommand.
QAction* CSpawnMDIFrameWnd::GetCommandAction(int id, const QString& text) {
    for (auto& [own, action] : m_actions)
        if (own == id) {
            if (!text.isEmpty()) action->setText(text);
            return action;
        }
    auto* action = new QAction(text.isEmpty() ? QString::number(id) : text, this);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions.emplace_back(id, action);
    return action;
}

// Asks without creating; GetCommandAction would add an action for a number nobody uses.
bool CSpawnMDIFrameWnd::HasCommandAction(int id) const {
    for (const auto& entry : m_actions)
        if (entry.first == id) return true;
    return false;
}

void CSpawnMDIFrameWnd::OnTestMode(bool debugging, bool simulating) {
    m_bDebugging = debugging;
    m_bSimulating = simulating;
    UpdateFrameCommands();
}

void CSpawnMDIFrameWnd::SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }

void CSpawnMDIFrameWnd::SetTitle(const std::string& title) {
    m_strTitle = title;
    ResetTitle();
}

void CSpawnMDIFrameWnd::ComeToFront() {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void CSpawnMDIFrameWnd::ResetTitle() {
    QString title = QString::fromStdString(m_strTitle);
    // A hidden window (closed, kept for later) names nothing.
    if (QMdiSubWindow* active = m_pMdiArea->activeSubWindow(); active && !active->isHidden()) {
        QString document = active->windowTitle();
        // "Project" and the window "MAIN" give "Project - MAIN"; without a title of its own the
        // frame shows just "MAIN".
        if (!document.isEmpty()) title += (title.isEmpty() ? "" : " - ") + document;
    }
    setWindowTitle(title);
}

void CSpawnMDIFrameWnd::RecalcLayout() {
    if (QLayout* own = layout()) own->activate();
}

bool CSpawnMDIFrameWnd::SaveWindowLayout(const std::string& iniFile, const std::string& section) {
    return bosk::SaveLayout(*this, iniFile, section, true);
}

bool CSpawnMDIFrameWnd::LoadWindowLayout(const std::string& iniFile, const std::string& section) {
    return bosk::LoadLayout(*this, iniFile, section, true);
}

// Returns whether this is the first time in the mode. Without a profile that is firstDebugLayout;
// with one it is true only in test mode while Bars in BARPOSDEBUG is 0 or missing. The answer is
// settled before the profile may be removed below.
bool CSpawnMDIFrameWnd::RestoreModeBarState(const std::string& profile, const std::string& section, bool testMode,
                                            bool firstDebugLayout, bool withPlacement) {
    const bool exists = !profile.empty() && std::filesystem::exists(profile);
    const bool firstTime =
        !exists ? firstDebugLayout : (testMode && plat::profile::GetInt(profile, "BARPOSDEBUG", "Bars", 0) == 0);
    if (exists && !bosk::SavedBarNames(profile, section).empty()) {
        if (bosk::IsLayoutUsable(*this, profile, section)) {
            // The bar sizes come first, so that the size hints already hold the saved values when
            // the layout is restored.
            CSizingControlBar::GlobalLoadState(this, profile, section);
            bosk::LoadLayout(*this, profile, section, withPlacement);
        } else {
            // An unusable layout costs the whole profile file, not just this section. The
            // error_code keeps a failed removal from throwing.
            std::error_code ec;
            std::filesystem::remove(profile, ec);
        }
    }
    return firstTime;
}

// ---- what the editor programs' frames add ------------------------------------------

namespace {

// A document window without a saved placement takes three quarters of the
// MDI area in each direction (never less than it has), at the area's
// top-left corner.
void GiveDefaultDocSize(QMdiSubWindow& window) {
    QMdiArea* area = window.mdiArea();
    if (!area) return;
    const QSize room = area->contentsRect().size();
    // In an area of 1000 by 800 a window of 300 by 700 becomes 750 by 700: the width grows to
    // three quarters, the larger height stays. A window of 1200 is cut to 1000.
    const QSize size = window.size().expandedTo(room * 3 / 4).boundedTo(room);
    window.setGeometry(QRect(QPoint(0, 0), size));
}

// A document window with a saved placement opens in the size it was saved
// with at the area's top-left corner: a restored geometry is fitted to the
// screen, not to the area, which moves a window inside the area down.
void PlaceDocWindow(QMdiSubWindow& window, const Bosk_SWindowPlacement& placement) {
    Bosk_ApplyPlacement(window, placement);
    window.move(0, 0);
}

// Gives a document window that is not shown yet its default size once it
// is first shown: the area has its own size only when the frame is shown
// and its docks are laid out, which the event loop finishes after the show.
class DefaultDocSizeOnShow : public QObject {
public:
    // The window is the parent, so the filter goes with it if it is never shown.
    explicit DefaultDocSizeOnShow(QMdiSubWindow* window) : QObject(window) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // Removing the filter limits this to the first show. The sizing is queued on the
            // window and is dropped if the window goes before its turn. deleteLater is needed
            // because this object is still running its own eventFilter, and returning false lets
            // the show event go on as usual.
            auto* window = static_cast<QMdiSubWindow*>(watched);
            window->removeEventFilter(this);
            QMetaObject::invokeMethod(
                window, [window] { GiveDefaultDocSize(*window); }, Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void CSpawnMDIFrameWnd::LoadDocPlacement(const std::string& iniFile, const std::string& key) {
    // The window just opened is the active one once the frame is shown;
    // before that, the last one added.
    QMdiSubWindow* active = m_pMdiArea->activeSubWindow();
    if (!active) {
        const QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList(QMdiArea::CreationOrder);
        if (windows.isEmpty()) return;
        active = windows.back();
    }
    Bosk_CReadWindowPlacement placement(iniFile, key);
    if (!placement.IsFound()) {
        // A window that is already visible can be sized now; for a hidden one the area may not
        // have its final size yet, so the new filter waits for the show.
        if (active->isVisible())
            GiveDefaultDocSize(*active);
        else
            new DefaultDocSizeOnShow(active);
        return;
    }
    // A showCommand of 2 opens the window maximized, and the saved rectangle is then not applied.
    if (placement.GetPlacement().showCommand == 2)
        active->showMaximized();
    else
        PlaceDocWindow(*active, placement.GetPlacement());
}

void CSpawnMDIFrameWnd::SaveDocPlacement(const std::string& iniFile, const std::string& key) {
    if (QMdiSubWindow* active = m_pMdiArea->activeSubWindow())
        Bosk_CWriteWindowPlacement(iniFile, key, Bosk_PlacementOf(*active));
}

void CSpawnMDIFrameWnd::OnFullScreenMode() {
    // The flag is turned first, so OnFullScreenBars gets the new state before the window itself
    // changes.
    m_bFullScreen = !m_bFullScreen;
    OnFullScreenBars(m_bFullScreen);
    if (m_bFullScreen)
        showFullScreen();
    else
        showNormal();
}

void CSpawnMDIFrameWnd::ZamGetResourceState(int32_t configuration, int32_t resource) {
    // The request's data are two 32-bit numbers, 8 bytes: configuration, then resource.
    const int32_t refs[2] = {configuration, resource};
    PutWorkbenchRequest(9, refs, sizeof refs);
}

bool CSpawnMDIFrameWnd::ShouldEnableDebugButton(int button, int32_t state) const {
    // A resource stopped (2), halted at a breakpoint (4) or stopped at a
    // step (14) goes on step by step or by one cycle.
    constexpr int32_t kStopped = 2, kAtBreakpoint = 4, kAtStep = 14;
    const bool halted = state == kStopped || state == kAtBreakpoint || state == kAtStep;
    // While debugging, button 5 in state 14 gives true; button 2 gives false in any state, as does
    // any button while the resource runs on.
    return m_bDebugging && (button == 0 || button == 1 || button == 5) && halted;
}

void CSpawnMDIFrameWnd::OnStepButton(int button) {
    // The first two numbers are filled in from the active resource, the third is the button: 12
    // bytes in all. Without an active resource nothing is sent.
    int32_t refs[3] = {0, 0, button};
    if (!GetActiveResourceRefs(refs[0], refs[1])) return;
    PutWorkbenchRequest(10, refs, sizeof refs);
}

// ---- the frame's debug commands ------------------------------------------------------

namespace {

// The workbench's requests of the debug commands.
enum : int32_t {
    kRequestStopAll = 12,
    kRequestStopResource = 13,
    kRequestRefreshStatus = 15,
    kRequestGetCycleTime = 16,
    kRequestStartAll = 18,
    kRequestStartResource = 19,
};
constexpr size_t kNameField = 128;
constexpr size_t kCycleTimeField = 50;

// Configuration and resource names, each in a zero-filled field of 128
// bytes (cut to 127 characters), then `extra` zero bytes.
std::vector<char> NamesRecord(const CBaseDocument& document, size_t extra) {
    // Two fields of 128 make 256 bytes; the cycle time request adds 50 and sends 306. At most 127
    // characters are copied into a field, so its last byte stays zero and ends the text. Without a
    // resource row the second field is all zeros.
    std::vector<char> record(2 * kNameField + extra, 0);
    auto put = [&record](size_t at, const std::string& text) {
        std::memcpy(record.data() + at, text.data(), std::min(text.size(), kNameField - 1));
    };
    put(0, document.GetConfigurationName());
    if (const Ruk_CTResource* resource = document.GetResourceRow()) put(kNameField, resource->m_Name);
    return record;
}

}  // namespace

// Without an active document there are no names to send, and the request is dropped silently.
void CSpawnMDIFrameWnd::PutNamesRequest(int32_t kind, size_t extra) {
    if (const CBaseDocument* d = GetActiveBaseDocument()) {
        const std::vector<char> record = NamesRecord(*d, extra);
        PutWorkbenchRequest(kind, record.data(), static_cast<int32_t>(record.size()));
    }
}

// The answer (the resource's cycle time) opens the program's cycle time
// dialog.
void CSpawnMDIFrameWnd::OnSetTiming() { PutNamesRequest(kRequestGetCycleTime, kCycleTimeField); }

// Stop and start all resources send 8 bytes the workbench does not read.
void CSpawnMDIFrameWnd::OnStopProject() {
    const int32_t unused[2] = {0, 0};
    PutWorkbenchRequest(kRequestStopAll, unused, sizeof unused);
}

void CSpawnMDIFrameWnd::OnStopDebug() { PutNamesRequest(kRequestStopResource, 0); }

void CSpawnMDIFrameWnd::OnDebugRefresh() { PutWorkbenchRequest(kRequestRefreshStatus, nullptr, 0); }

void CSpawnMDIFrameWnd::OnStartProject() {
    const int32_t unused[2] = {0, 0};
    PutWorkbenchRequest(kRequestStartAll, unused, sizeof unused);
}

void CSpawnMDIFrameWnd::OnStartDebug() { PutNamesRequest(kRequestStartResource, 0); }

// The position in debug decides what a number does. The switch in OnFrameCommand and the enum in
// IsFrameCommandEnabled use the same order, so all three must change together.
void CSpawnMDIFrameWnd::SetFrameCommandIds(const std::array<int, kDebugCommands>& debug, int fullScreen) {
    m_debugCommandIds = debug;
    m_nFullScreenCommand = fullScreen;
}

bool CSpawnMDIFrameWnd::OnFrameCommand(int id) {
    if (id == m_nFullScreenCommand) {
        OnFullScreenMode();
        return true;
    }
    const auto at = std::find(m_debugCommandIds.begin(), m_debugCommandIds.end(), id);
    if (at == m_debugCommandIds.end()) return false;
    // A debug command that is disabled just now still returns true, so the caller takes it as
    // handled and does not look for another handler.
    if (!IsFrameCommandEnabled(id)) return true;
    switch (at - m_debugCommandIds.begin()) {
        case 0: OnStep(); break;
        case 1: OnStepInto(); break;
        case 2: OnStepDebug(); break;
        case 3: OnRealtime(); break;
        case 4: OnCyclemode(); break;
        case 5: OnOnecycle(); break;
        case 6: OnSetTiming(); break;
        case 7: OnStopProject(); break;
        case 8: OnStopDebug(); break;
        case 9: OnDebugRefresh(); break;
        case 10: OnStartProject(); break;
        default: OnStartDebug(); break;
    }
    return true;
}

// Full screen is open at any time; the rest need debugging. Stop all, refresh and start all then
// work without a document, the three step commands need one whose resource is halted, and the
// others just need one.
bool CSpawnMDIFrameWnd::IsFrameCommandEnabled(int id) const {
    if (id == m_nFullScreenCommand) return true;
    const auto at = std::find(m_debugCommandIds.begin(), m_debugCommandIds.end(), id);
    if (at == m_debugCommandIds.end() || !m_bDebugging) return false;
    enum { kStep, kStepInto, kStepDebug, kRealtime, kCyclemode, kOnecycle, kSetTiming, kStopProject,
           kStopDebug, kDebugRefresh, kStartProject, kStartDebug };
    const CBaseDocument* d = GetActiveBaseDocument();
    switch (at - m_debugCommandIds.begin()) {
        case kStopProject:
        case kDebugRefresh:
        case kStartProject:
            return true;
        // The button numbers 0, 1 and 5 passed below equal the positions of these commands in the
        // enum.
        case kStep:
            return d && ShouldEnableDebugButton(0, d->m_nDebugState);
        case kStepInto:
            return d && ShouldEnableDebugButton(1, d->m_nDebugState);
        case kOnecycle:
            return d && ShouldEnableDebugButton(5, d->m_nDebugState);
        default:
            return d != nullptr;
    }
}

void CSpawnMDIFrameWnd::UpdateFrameCommands() {
    for (int id : m_debugCommandIds)
        if (HasCommandAction(id)) GetCommandAction(id)->setEnabled(IsFrameCommandEnabled(id));
    if (HasCommandAction(m_nFullScreenCommand)) {
        QAction* action = GetCommandAction(m_nFullScreenCommand);
        // setChecked has no effect on an action that is not checkable, so this must come first.
        action->setCheckable(true);
        action->setChecked(m_bFullScreen);
    }
}
