/*
 * Shows the running state of a chart in its view and turns menu commands into breakpoint requests.
 * Start registers variable names built by the document with a reader; a change comes back through
 * OnReadVarMessage, is queued to the view's thread and ends in OnValueChanged, which updates the
 * active and breakpoint lists and repaints. Those lists belong to the display, and the document's
 * context gets pointers to them. A command sends a request and changes no mark itself. The
 * displays enter themselves in one shared list, through which NotifyDebugMode reaches them.
 */
#include "editors/sfc/Lyrsf_CDebugDisplay.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "database/datacontrol/DCL_CommonLib.h"
#include "debugger/reader/Wib_CReadVar.h"
#include "editors/sfc/Lyrsf_CApp.h"
#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/Lyrsf_CMainFrame.h"
#include "editors/sfc/Lyrsf_CView.h"
#include "editors/sfc/Lyrsf_Strings.h"
#include "platform/Qesh/Qesh.h"
#include "platform/usermsg/UserMessages.h"

namespace {

namespace um = plat::usermsg;

// Every display alive, for the debug mode notices of the frame.
std::vector<Lyrsf_CDebugDisplay*>& Displays() {
    // A function-local static is built at the first call, so the list exists whenever the first
    // display registers. The constructor enters a display and the destructor takes it out; the
    // list owns none of them.
    static std::vector<Lyrsf_CDebugDisplay*> displays;
    return displays;
}

// The sender that the displays share. It is empty until SetSender gives one, and while it is empty
// Send goes to QeshSendMessage.
Lyrsf_CDebugDisplay::Sender& CurrentSender() {
    static Lyrsf_CDebugDisplay::Sender sender;
    return sender;
}

int32_t Send(uint32_t message, int32_t code, const std::string& text) {
    if (CurrentSender()) return CurrentSender()(message, code, text);
    return QeshSendMessage(message, code, text.c_str());
}

// The sizes are compared first, because std::equal reads as many characters of `other` as `a` has.
// The casts keep characters above 127 from reaching toupper as negative values, which it does not
// accept.
bool SameNoCase(const std::string& a, const char* b) {
    const std::string other(b);
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// The mark a breakpoint state gives an element of `kind` (0: none).
int32_t MarkOf(const std::string& value, bool packed, int32_t kind) {
    // Text that is no number gives 0, so no mark. Unpacked, the number is the mark itself: "2"
    // gives 2, "3" gives 0. Packed, bit 0x80 is tested before 0x40: "129" (0x81) gives 1 for a
    // step and 4 for a transition, "65" (0x41) gives 2 for either.
    const long number = std::strtol(value.c_str(), nullptr, 10);
    if (!packed) return number == 1 || number == 2 || number == 4 ? static_cast<int32_t>(number) : 0;
    if (number & 0x80) return kind == Lyrsf_CElt::KIND_STEP ? 1 : 4;
    if (number & 0x40) return 2;
    return 0;
}

// Takes the pointer out of the list and deletes nothing: the elements belong to the document.
void Remove(Lyrsf_CEltList& list, const Lyrsf_CElt* e) {
    list.erase(std::remove(list.begin(), list.end(), e), list.end());
}

// The context menu texts.
const char* const kMenuSetActivation = "Set breakpoint on &activation";
const char* const kMenuSetDeactivation = "Set breakpoint on &deactivation";
const char* const kMenuRemove = "&Remove Breakpoint";
const char* const kMenuRemoveAll = "Remove &all breakpoints";
const char* const kMenuSetTransition = "&Set breakpoint";
const char* const kMenuClearTransition = "Clear &transtion";
const char* const kRemoveQuestion = "Do you want to remove breakpoints ?";

}  // namespace

// The view is the QObject parent, so Qt deletes the display together with it. As an event filter
// the display sees the view's events before the view does.
Lyrsf_CDebugDisplay::Lyrsf_CDebugDisplay(Lyrsf_CView* view) : QObject(view), m_pView(view) {
    setObjectName(QStringLiteral("DebugDisplay"));
    Displays().push_back(this);
    view->installEventFilter(this);
    constexpr int kLinkTimerMs = 250;
    m_linkTimer.setInterval(kLinkTimerMs);
    // Start and Stop switch this timer on and off; each tick gives the reader another chance to
    // link names that are still pending.
    connect(&m_linkTimer, &QTimer::timeout, this, [this] {
        if (m_pReader) m_pReader->LinkPending();
    });
}

// The display leaves the shared list first, so that Of and NotifyDebugMode no longer find it while
// the question is open. The question depends on the count, which Stop keeps, so it also comes when
// debug mode has already ended. Yes sends code 32, the code of kCmdRemoveAll.
Lyrsf_CDebugDisplay::~Lyrsf_CDebugDisplay() {
    auto& displays = Displays();
    displays.erase(std::remove(displays.begin(), displays.end(), this), displays.end());
    if (m_nBreakpointCount != 0 &&
        um::MessageBox(kRemoveQuestion, Lyrsf_Str(LYRSF_IDS_APP_NAME), um::MB_YESNO | um::MB_ICONQUESTION) ==
            um::IDYES)
        Send(kBreakpointRequest, 32, m_strConfiguration + "/" + m_strResource);
    // The document may be gone already: only the own lists are emptied.
    m_active.clear();
    m_breakpoints.clear();
    m_pReader.reset();
}

Lyrsf_CDebugDisplay* Lyrsf_CDebugDisplay::Of(const Lyrsf_CView* view) {
    for (Lyrsf_CDebugDisplay* d : Displays())
        if (d->m_pView == view) return d;
    return nullptr;
}

int32_t Lyrsf_CDebugDisplay::NotifyDebugMode(bool entering) {
    // A copy is walked, so that a change of the shared list during the calls cannot invalidate the
    // loop.
    const std::vector<Lyrsf_CDebugDisplay*> displays = Displays();
    for (Lyrsf_CDebugDisplay* d : displays) d->OnDebugMode(entering);
    return 1;
}

void Lyrsf_CDebugDisplay::SetSender(Sender sender) { CurrentSender() = std::move(sender); }

bool Lyrsf_CDebugDisplay::InDebugMode() const {
    const Lyrsf_CApp* app = Lyrsf_CApp::Get();
    return app && app->m_nTestMode != 0;
}

int32_t Lyrsf_CDebugDisplay::OnDebugMode(bool entering) {
    if (entering) {
        // The chart cannot be edited while debugging: no editing tool stays.
        m_pView->SetCurrentTool(Lyrsf_CView::kToolSelect);
        if (!IsRunning()) Start();
    } else {
        // The reader and the lists go before the repaint at the end, so the view is drawn without
        // active steps.
        Stop();
        // A chart opened for one instance of a function block is only
        // shown while debugging: its window goes (once the notice is over).
        const Lyrsf_CDoc* doc = m_pView->GetDocument();
        // Looks up the parent chain for the MDI window around the view. Without one, `window`
        // stays the top-level window and the test below fails, so the main window is not closed in
        // its place.
        QWidget* window = m_pView->window();
        for (QWidget* w = m_pView; w; w = w->parentWidget())
            if (qobject_cast<QMdiSubWindow*>(w)) {
                window = w;
                break;
            }
        if (doc && !doc->m_strInstance.empty() && window != m_pView->window())
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    }
    m_pView->update();
    return 1;
}

// Keeps the name for GetRegisteredNames and hands it to the reader. It needs a reader and a
// document; Start has made sure of both when it calls.
void Lyrsf_CDebugDisplay::Register(const std::string& name) {
    m_registered.push_back(name);
    m_pReader->AddVarInList(name, m_strResource, m_strConfiguration, std::string(),
                            m_pView->GetDocument()->m_lPOUNumber, 0);
}

// Stop drops an earlier reader first, so a second Start begins anew. SetPacked has to come before:
// the setting decides which names are registered here, and OnValueChanged takes reported names
// apart by the same setting.
void Lyrsf_CDebugDisplay::Start() {
    Lyrsf_CDoc* doc = m_pView->GetDocument();
    if (!doc) return;
    Stop();
    std::string folder, folderName, pou;
    // Configuration and resource are written straight into the members that Register and
    // RequestText use; the project path changes only when the split succeeds.
    if (DCL_CCommonLib::SplitPOUPath(doc->GetPathName(), folder, folderName, m_strConfiguration, m_strResource,
                                     pou))
        m_strProjectPath = folder;
    m_pReader = std::make_unique<Wib_CReadVar>();
    m_pReader->InitRead(this, m_strProjectPath, nullptr);
    m_nBreakpointCount = 0;
    m_registered.clear();
    // The context gets the addresses of the display's own lists, so what OnValueChanged adds or
    // removes later is seen without passing the lists again.
    doc->GetContext().SetActiveList(&m_active);
    doc->GetContext().SetBreakpointList(&m_breakpoints);
    for (Lyrsf_CElt* e : doc->GetElements()) {
        const int32_t kind = e->GetKind();
        if (kind != Lyrsf_CElt::KIND_STEP && kind != Lyrsf_CElt::KIND_TRANSITION) continue;
        const std::string name = e->GetName();
        // In POU Main, step S1 gives the one name S1@Main when packed, else S1.X@Main for its
        // activity and S1.S@Main for its breakpoint state. A transition has no activity, so it
        // gets the S name alone.
        if (m_bPacked) {
            Register(doc->BuildDebugName(name));
            continue;
        }
        if (kind == Lyrsf_CElt::KIND_STEP) Register(doc->BuildDebugName(name, "X"));
        Register(doc->BuildDebugName(name, "S"));
    }
    m_linkTimer.start();
}

// Without a reader IsRunning is false, and a change that is still queued is ignored by
// OnReaderChanged.
void Lyrsf_CDebugDisplay::Stop() {
    m_linkTimer.stop();
    m_active.clear();
    m_breakpoints.clear();
    m_pReader.reset();
}

Lyrsf_CElt* Lyrsf_CDebugDisplay::FindByDebugName(int32_t kind, const std::string& name) const {
    Lyrsf_CDoc* doc = m_pView->GetDocument();
    if (!doc) return nullptr;
    // BuildDebugName puts an "@" into every name, so cutting there turns S1@Main into S1, which
    // fits a reported name without that part. Case counts in both comparisons.
    const bool whole = name.find('@') != std::string::npos;
    for (Lyrsf_CElt* e : doc->GetElements()) {
        if (e->GetKind() != kind) continue;
        std::string debugName = doc->BuildDebugName(e->GetName());
        if (!whole) debugName = debugName.substr(0, debugName.find('@'));
        if (debugName == name) return e;
    }
    return nullptr;
}

void Lyrsf_CDebugDisplay::OnValueChanged(const std::string& name, const std::string& value) {
    if (!m_pReader || !InDebugMode()) return;
    // Unpacked names end in a dot and one letter: S1.X gives the base S1 and the suffix X. Packed
    // names are used whole.
    std::string base = name, suffix;
    if (!m_bPacked) {
        base = name.size() >= 2 ? name.substr(0, name.size() - 2) : std::string();
        suffix = name.empty() ? std::string() : name.substr(name.size() - 1);
    }
    Lyrsf_CElt* found = FindByDebugName(Lyrsf_CElt::KIND_STEP, base);
    if (found && (m_bPacked || SameNoCase(suffix, "X"))) {
        // Packed, bit 0 is the activity: "129" is active, "128" is not. Unpacked, a text other
        // than TRUE, in whatever case, means inactive.
        const bool active = m_bPacked ? (std::strtol(value.c_str(), nullptr, 10) & 1) != 0 : SameNoCase(value, "TRUE");
        const bool listed = Lyrsf_ListHas(m_active, found);
        if (active && !listed) m_active.push_back(found);
        if (!active && listed) Remove(m_active, found);
    }
    // A step of that name comes first; transitions are tried when no step has it.
    if (!found) found = FindByDebugName(Lyrsf_CElt::KIND_TRANSITION, base);
    if (!found) {
        Repaint(nullptr);
        return;
    }
    if (m_bPacked || SameNoCase(suffix, "S")) {
        const int32_t mark = MarkOf(value, m_bPacked, found->GetKind());
        const bool listed = Lyrsf_ListHas(m_breakpoints, found);
        // List, mark and count change together, and only when a breakpoint appears or goes, so a
        // repeated report is not counted twice.
        if (mark != 0 && !listed) {
            m_breakpoints.push_back(found);
            found->SetMark(mark);
            ++m_nBreakpointCount;
        } else if (mark == 0 && listed) {
            Remove(m_breakpoints, found);
            found->ClearMark();
            --m_nBreakpointCount;
        }
    }
    Repaint(found);
}

void Lyrsf_CDebugDisplay::Repaint(Lyrsf_CElt* hint) {
    if (Lyrsf_CDoc* doc = m_pView->GetDocument()) doc->UpdateViews(hint);
}

void Lyrsf_CDebugDisplay::OnReadVarMessage(int32_t message, const std::string&) {
    // This runs on the reader's callback thread, so no list or element is touched here. With
    // `this` as context, Qt drops the queued call if the display is deleted first.
    if (message != WIB_MSG_READVAR_CHANGED) return;
    // One notice per queued change, taken on the view's thread.
    QMetaObject::invokeMethod(this, [this] { OnReaderChanged(); }, Qt::QueuedConnection);
}

void Lyrsf_CDebugDisplay::OnReaderChanged() {
    // Tested here as well, since Stop may have dropped the reader after the call was queued.
    if (!m_pReader || !InDebugMode()) return;
    const std::string name = m_pReader->GetVarName();
    const std::string value = m_pReader->GetValue();
    OnValueChanged(name, value);
}

Lyrsf_CElt* Lyrsf_CDebugDisplay::SelectedOne(int32_t kind) const {
    Lyrsf_CDoc* doc = m_pView->GetDocument();
    if (!doc) return nullptr;
    Lyrsf_CElt* one = nullptr;
    // Elements of other kinds are passed over, so one step selected together with a transition is
    // still found; a second element of the same kind gives null.
    for (Lyrsf_CElt* e : doc->GetContext().GetSelection()) {
        if (e->GetKind() != kind) continue;
        if (one) return nullptr;
        one = e;
    }
    return one;
}

bool Lyrsf_CDebugDisplay::IsCommandEnabled(int id) const {
    const Lyrsf_CElt* step = SelectedOne(Lyrsf_CElt::KIND_STEP);
    const Lyrsf_CElt* transition = SelectedOne(Lyrsf_CElt::KIND_TRANSITION);
    switch (id) {
    case kCmdSetActivation:
    case kCmdSetDeactivation: return step && step->GetMark() == 0;
    case kCmdSetTransition: return transition && transition->GetMark() == 0;
    case kCmdClearTransition: return transition != nullptr;
    case kCmdRemove: {
        // With one step and one transition selected, the transition is taken, as in RequestText.
        const Lyrsf_CElt* e = transition ? transition : step;
        return e && e->GetMark() != 0;
    }
    case kCmdRemoveAll: return !m_breakpoints.empty();
    default: return false;
    }
}

std::string Lyrsf_CDebugDisplay::RequestText(int id) const {
    const Lyrsf_CDoc* doc = m_pView->GetDocument();
    if (!doc) return {};
    // Step S1 of POU Main in configuration Conf and resource Res gives Conf/Res/S1@Main, without
    // an X or S suffix. kCmdRemoveAll needs no selection and gives Conf/Res.
    const std::string prefix = m_strConfiguration + "/" + m_strResource;
    Lyrsf_CElt* step = SelectedOne(Lyrsf_CElt::KIND_STEP);
    Lyrsf_CElt* transition = SelectedOne(Lyrsf_CElt::KIND_TRANSITION);
    Lyrsf_CElt* e = nullptr;
    switch (id) {
    case kCmdSetActivation:
    case kCmdSetDeactivation:
        if (step && !Lyrsf_ListHas(m_breakpoints, step)) e = step;
        break;
    case kCmdSetTransition:
        if (transition && !Lyrsf_ListHas(m_breakpoints, transition)) e = transition;
        break;
    case kCmdClearTransition: e = transition; break;
    case kCmdRemove: {
        Lyrsf_CElt* one = transition ? transition : step;
        if (one && Lyrsf_ListHas(m_breakpoints, one)) e = one;
        break;
    }
    case kCmdRemoveAll: return prefix;
    default: break;
    }
    return e ? prefix + "/" + doc->BuildDebugName(e->GetName()) : std::string();
}

bool Lyrsf_CDebugDisplay::OnCommand(int id) {
    // Pairs each command id with the code its request carries; an id that is not in this table
    // sends nothing.
    static const std::pair<int, int32_t> kCodes[] = {
        {kCmdSetActivation, 1}, {kCmdSetDeactivation, 2}, {kCmdSetTransition, 4},
        {kCmdClearTransition, 8}, {kCmdRemove, 16},       {kCmdRemoveAll, 32}};
    if (!m_pReader) return false;
    for (const auto& [command, code] : kCodes) {
        if (command != id) continue;
        const std::string text = RequestText(id);
        if (text.empty()) return false;
        // The marks follow when the reader reports the new state.
        Send(kBreakpointRequest, code, text);
        return true;
    }
    return false;
}

bool Lyrsf_CDebugDisplay::BuildContextMenu(QMenu& menu) {
    const bool step = SelectedOne(Lyrsf_CElt::KIND_STEP) != nullptr;
    const bool transition = SelectedOne(Lyrsf_CElt::KIND_TRANSITION) != nullptr;
    // True when neither or both are selected: the menu is made for one kind, so none opens.
    if (step == transition) return false;
    auto add = [&](const char* text, int id) {
        QAction* action = menu.addAction(QString::fromUtf8(text));
        action->setData(id);
        // The state is worked out once, while the menu is built; OnCommand tests the selection
        // again through RequestText when the action is triggered.
        action->setEnabled(IsCommandEnabled(id));
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    if (step) {
        add(kMenuSetActivation, kCmdSetActivation);
        add(kMenuSetDeactivation, kCmdSetDeactivation);
    } else {
        add(kMenuSetTransition, kCmdSetTransition);
        add(kMenuClearTransition, kCmdClearTransition);
    }
    add(kMenuRemove, kCmdRemove);
    add(kMenuRemoveAll, kCmdRemoveAll);
    return true;
}

bool Lyrsf_CDebugDisplay::eventFilter(QObject* watched, QEvent* event) {
    // A view opened while debug mode is already on has had no notice of it, so its first paint
    // starts the display.
    if (watched == m_pView && InDebugMode()) {
        // The display starts at the first repaint in debug mode.
        if (event->type() == QEvent::Paint && !IsRunning()) Start();
        if (event->type() == QEvent::ContextMenu) {
            QMenu menu(m_pView);
            if (BuildContextMenu(menu)) menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
            // The event is consumed even when no menu was built, so the view does not handle it in
            // debug mode.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
