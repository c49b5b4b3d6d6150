/*
 * Builds the dictionary's MDI window: a tree pane that picks a node, a list pane that edits its
 * rows, and a document between them that owns the tree data. Notifications from the data pass
 * through the document, which keeps the modified flag and forwards them to both views. Commands
 * enter through the frame, which checks that each is enabled before it acts. While debugging, a
 * timer in the list pane follows the debugger's locked variables. One window exists at a time,
 * held in g_pFrame; opening it sets the data host first, then creates document and frame, and
 * fills the tree last.
 */
#include "workbench/dictionary/Zam_DicWindow.h"

#include <algorithm>
#include <cctype>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/server/Ruk_CDataServer.h"
#include "dictionary/data/Kejdata_CTree.h"
#include "dictionary/db/Kejdb_Dialogs.h"
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/reader/Wib_CReadVar.h"
#include "dictionary/list/Kejlist_CListCtrl.h"
#include "controls/Kejtree/Kejtree_CTabCtrl.h"
#include "platform/codepage/CodePage.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "controls/Pog/Pog.h"
#include "platform/Vok/Vok.h"
#include "workbench/shell/Zam_Strings.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProgram.h"
#include "dictionary/data/Kejdata_CUndoRedo.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/debugmode/Zam_SpyRequest.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_COptionBar.h"
#include "workbench/requests/Zam_CHookMenu.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CResource.h"
#include <QMenuBar>

namespace {

namespace um = plat::usermsg;

// The window's commands.
enum : int {
    kCmdSave = 863,
    kCmdCopy = 57634,
    kCmdCut = 57635,
    kCmdPaste = 57637,
    kCmdDelete = 816,
    kCmdUndo = 57643,
    kCmdRedo = 57644,
    kCmdAddRow = 705,
    kCmdInsertRow = 706,
    kCmdGridRowMode = 1001,
    kCmdSpySelection = 719,
    kCmdDebugFB = 776,
    kCmdDuplicate = 709,
    kCmdSortDescending = 710,
    kCmdRenumberAddresses = 711,
    kCmdSortAscending = 722,
    kCmdIntDecimal = 777,
    kCmdIntHexadecimal = 778,
    kCmdFindReplace = 725,
    kCmdFont = 759,
    kCmdExpand = 786,
    kCmdShowTree = 967,
    kCmdHideTree = 762,
    kCmdCollapse = 961,
    kCmdColors = 760,
    kCmdPrint = 57607,
    kCmdExit = 57665,
    kCmdAbout = 921,
    // The tree view's structure commands.
    kCmdAddStructure = 701,
    kCmdRenameStructure = 702,
    kCmdDeleteStructure = 948,
};

// Project-level commands that stay disabled while the dictionary is active,
// with what the user closes the dictionary for (the status tip of each).
constexpr std::pair<int, const char*> kProjectCommands[] = {
    {718, "Close the dictionary to change the dependencies."},
    {764, "Close the dictionary to stop the build."},
    {789, "Close the dictionary to open the web site."},
    {861, "Close the dictionary to create a project."},
    {862, "Close the dictionary to open a project."},
    {879, "Close the dictionary to move the program to a lower level."},
    {880, "Close the dictionary to move the program to an upper level."},
    {886, "Close the dictionary to build the program."},
    {888, "Close the dictionary to build the project."},
    {889, "Close the dictionary to build the resource."},
    {927, "Close the dictionary to download."},
    {969, "Close the dictionary to download the on-line change."},
    // The rebuilds are held back with the builds they repeat.
    {987, "Close the dictionary to rebuild the project."},
    {988, "Close the dictionary to rebuild the resource."},
};

// Gives nullptr for an id outside the table. The text is a string literal, so callers may keep the
// pointer.
const char* ProjectCommandRefusal(int id) {
    for (const auto& [command, refusal] : kProjectCommands)
        if (command == id) return refusal;
    return nullptr;
}

// HandlesCommand claims these ids for the window, while IsCommandEnabled has no case for them and
// ends in its default, which answers false. The two together are what keeps the commands disabled.
bool IsProjectCommand(int id) { return ProjectCommandRefusal(id) != nullptr; }

// Options > Numerical Display > Real: the command and its digits after the
// point (0: the exponent form).
constexpr std::pair<int, int> kRealFormats[] = {
    {779, 0}, {785, 5}, {781, 4}, {782, 3}, {783, 2}, {784, 1}};
// Parallel to kRealFormats and read with the same index, so both tables must keep the same order:
// entry 1 is command 785 with 5 digits and the title "12.34567".
const char* const kRealFormatTitles[] = {"1.234E+12", "12.34567", "123.4567", "1234.567", "12345.67", "123456.7"};
constexpr const char* kIntFormatKey = "DINT";
constexpr const char* kRealFormatKey = "REAL";

// The answer for an unknown id is -1 because 0 is a real format, the exponent form. Callers must
// therefore test for >= 0 and not for non-zero.
int RealFormatOfCommand(int id) {
    for (const auto& [command, digits] : kRealFormats)
        if (command == id) return digits;
    return -1;
}

// Indexed by scope kind minus one, so the order is fixed: kind 1 is "Variables" and kind 4 is
// "Defined words".
const char* const kScopeNames[] = {"Variables", "Parameters", "Types", "Defined words"};
// The number formats of the list, keys "DINT" and "REAL", are kept in this same profile section.
constexpr const char* kTreeWidthSection = "DicWindow";
constexpr const char* kTreeWidthKey = "TreeWidth";
constexpr int kMinTreeWidth = 200;
// String 326 of the workbench: the Duplicate dialog's answer to a missing or
// negative value.
constexpr const char* kBothValuesMessage = "Both values must be entered";

// The process's dictionary window (one at a time).
DIC_CChildFrame* g_pFrame = nullptr;

// What the dictionary data needs of the workbench.
class DicHost : public Kejdata_IHost {
public:
    // The host can be asked before an application is set, so this and the main window lookup below
    // cope with a null m_pApp.
    Ruk_CDataServer* GetDataServer() override { return m_pApp ? m_pApp->GetDataServer() : nullptr; }
    void UpdateGlobals(int cancelDrop) override { Kejlist_CListCtrl::m_bCancelDrop = cancelDrop; }
    void Beep() override { QApplication::beep(); }
    // The tree's save says so on the main window's status bar.
    bool SendToMainWindow(uint32_t message) override {
        Zam_CMainFrame* frame = m_pApp ? m_pApp->GetMainFrame() : nullptr;
        if (!frame) return false;
        // Only the saving message has an effect. Another message is still answered with true,
        // since the result tells whether there is a main window, not whether the message was acted
        // on.
        if (message == KEJDATA_MSG_MAIN_SAVING) frame->OnSaving();
        return true;
    }
    // The tree is read for one resource while the window shows one.
    bool IsSingleResource() override { return m_bSingleResource; }
    // Both fields are set each time the window is opened, before the document is created. The host
    // outlives the window, so a value not set again would be left over from the previous opening.
    CZamApp* m_pApp = nullptr;
    bool m_bSingleResource = false;
};

// The object is created on first use and lives until the process ends, because the dictionary data
// is handed its address through Kejdata_SetHost.
DicHost& Host() {
    static DicHost host;
    return host;
}

// The reader knows a row's variable by its name in capitals; the write
// dialog names it as the dictionary spells it (the debug name, or the name
// alone when the reader took that).
std::string SpelledAsDeclared(const CDicRowObj& row, const std::string& known) {
    // The debug name is tried before the plain name. With known "MOTOR.SPEED", debug name
    // "Motor.Speed" and cell "Speed", the first candidate matches and "Motor.Speed" is returned;
    // if neither matched, the capitals would be used as they are.
    for (const std::string& spelled : {row.GetDebugVar(), row.GetCellText(0)})
        if (plat::text::EqualsNoCase(spelled, known)) return spelled;
    return known;
}

}  // namespace

// ------------------------------------------------------------------ document

Dic_CDoc::Dic_CDoc(Ruk_CDataServer* server, int scopeKind, const std::string& resourceLabel, const std::string& item)
    : m_pTree(std::make_unique<Kejdata_CTree>(server, scopeKind, resourceLabel, item)) {}

// Limits the tree to one resource of one configuration. Zam_OpenDictionary takes this form in
// single-resource mode and the shorter one otherwise.
Dic_CDoc::Dic_CDoc(Ruk_CDataServer* server, int scopeKind, const std::string& resourceLabel, const std::string& item,
                   const std::string& configuration, const std::string& resource)
    : m_pTree(std::make_unique<Kejdata_CTree>(server, scopeKind, resourceLabel, item, configuration, resource)) {}

Dic_CDoc::~Dic_CDoc() {
    // The body of the destructor runs before m_pTree is destroyed, so a notification sent during
    // that destruction would find no view to call.
    m_pTreeView = nullptr;
    m_pListView = nullptr;
}

// The document does not own the views. The frame passes null for both before it deletes them, and
// from then on a message changes the modified flag at most.
void Dic_CDoc::AttachViews(Dic_CView* tree, Dic_CViewList* list) {
    m_pTreeView = tree;
    m_pListView = list;
}

void Dic_CDoc::InitTree() {
    m_pTree->Init(this);
    UpdateTitle(m_pTree->GetCurrentTreeTab());
    // Reading the tree can send messages through Dispatch, some of which set the modified flag.
    // The flag is therefore cleared last: a dictionary just read has nothing to save.
    m_bModified = 0;
}

void Dic_CDoc::NotifyViews(uint32_t message, intptr_t wParam, void* lParam, bool post) {
    if (!post) return Dispatch(message, wParam, lParam);
    // A posted message is delivered when control returns to the event loop. The document is the
    // timer's context, so a message still waiting when the document is destroyed is dropped.
    // lParam travels as a bare pointer, and what it points to must still exist at delivery.
    QTimer::singleShot(0, this, [this, message, wParam, lParam] { Dispatch(message, wParam, lParam); });
}

void Dic_CDoc::Dispatch(uint32_t message, intptr_t wParam, void* lParam) {
    // The flag is compared before and after the message, so the listener hears of a change of
    // state and not of every edit. Ten rows added one after the other give one call, at the first.
    const int wasModified = m_bModified;
    switch (message) {
        case KEJDATA_MSG_REFRESH_ROW:
        case KEJDATA_MSG_ROWS_CHANGED:
            // These two messages also serve for refreshes that change no data. Only wParam 0
            // stands for an edit; with another value the views are told but the dictionary does
            // not become modified.
            if (wParam == 0) m_bModified = 1;
            break;
        case KEJDATA_MSG_ADD_ROW:
        case KEJDATA_MSG_REMOVE_ROW:
        case KEJDATA_MSG_ROWS_ADDED:
            m_bModified = 1;
            break;
        case KEJDATA_MSG_TREE_SAVED: m_bModified = 0; break;
        default: break;
    }
    // The tree hears a message before the list, and both have finished with it before
    // OnModifiedChanged runs. The callback can thus read states that already reflect the change.
    if (m_pTreeView) m_pTreeView->OnMessage(message, wParam, lParam);
    if (m_pListView) m_pListView->OnMessage(message, wParam, lParam);
    if (m_bModified != wasModified && OnModifiedChanged) OnModifiedChanged();
}

void Dic_CDoc::UpdateTitle(int scopeKind) {
    // Kinds 1 to 3 pick their own name and every other value falls back to "Defined words", so the
    // array is not read out of range: 2 gives "Parameters", 4 gives "Defined words".
    const char* scope = scopeKind >= 1 && scopeKind <= 3 ? kScopeNames[scopeKind - 1] : kScopeNames[3];
    // Under version control the project's state follows its name, as in
    // the architecture's title.
    std::string state;
    if (m_pApp)
        if (auto* architecture = dynamic_cast<Zam_CDocArchitecture*>(m_pApp->GetArchitectureDocument());
            architecture && architecture->IsVersionControlEnabled() && architecture->GetProject()) {
            const uint16_t status = architecture->GetProject()->GetVSCStatus();
            if (status == 1) state = Zam_GetDocString(ZAM_IDS_VSC_MODIFIED);
            if (status == 2) state = Zam_GetDocString(ZAM_IDS_VSC_UP_TO_DATE);
        }
    // The state follows the project title directly, without a separator added here. With no state,
    // the project title "Plant (* demo *)" and kind 1, the result is "Plant (* demo *) -
    // Dictionary - Variables".
    m_strTitle = m_strProjectTitle + state + " - Dictionary - " + scope;
    if (OnTitleChanged) OnTitleChanged();
}

// Asking has a side effect: a name being typed in the tree is finished first so that it counts as
// a change. Code that only reads states, such as IsCommandEnabled, uses GetModifiedFlag to leave
// the edit open.
int Dic_CDoc::IsModified() {
    if (m_pTreeControl) m_pTreeControl->FinishEdit();
    return m_bModified;
}

// The result is always 1, which Dic_CView::OnUpdate takes as attached. The frame passes null on
// its way out so that IsModified no longer reaches the deleted control.
int Dic_CDoc::AttachTreeControl(Kejtree_CTabCtrl* control) {
    m_pTreeControl = control;
    return 1;
}

namespace {

// The application's dictionary scope kind, the variables when it names none.
int ScopeKindOf(const CZamApp& app) {
    const int kind = app.m_nDictionaryScopeKind;
    // A value outside the four kinds, for instance one that was never set, becomes the variables
    // scope.
    return kind >= DIC_SCOPE_VARIABLES && kind <= DIC_SCOPE_DEFINED_WORDS ? kind : DIC_SCOPE_VARIABLES;
}

}  // namespace

// Shows the scope named by the application object. The callers in this file pass 0 for
// keepSelection, so that the named node is shown and not the one selected before.
void Dic_CDoc::RefreshScope(int keepSelection) {
    if (!m_pApp) return;
    const int kind = ScopeKindOf(*m_pApp);
    // Compared before Refresh, which moves the tree to the new tab; afterwards the two kinds could
    // no longer be told apart.
    const bool otherKind = m_pTree->GetCurrentTreeTab() != kind;
    if (otherKind && m_bModified) {
        // The rows are read again for the new scope: the pending changes
        // are written first, and a failed save keeps the scope shown.
        if (!SaveChanges()) return;
        m_bModified = 0;
        if (OnModifiedChanged) OnModifiedChanged();
    }
    m_pTree->Refresh(kind, m_pApp->m_strDictionaryScopeResource, m_pApp->m_strDictionaryScopeItem, keepSelection, 0);
    // A scope of another kind that selects no node of its tab (none named,
    // none kept) leaves none of the previous node's rows in the list.
    if (otherKind && !keepSelection && !m_pTree->GetSel()) NotifyViews(KEJDATA_MSG_EMPTY_LIST, kind, nullptr, true);
    UpdateTitle(kind);
}

int Dic_CDoc::RefreshOnRequest() {
    if (!m_pApp) return 0;
    // IsModified comes first so that a name still being edited in the tree is part of the save.
    // After a failed save nothing is read again, since reading would replace the unsaved rows.
    if (IsModified() && !SaveChanges()) return 0;
    m_pTree->Refresh(ScopeKindOf(*m_pApp), m_pApp->m_strDictionaryScopeResource, m_pApp->m_strDictionaryScopeItem, 1,
                     1);
    // The title takes the tab the tree ended on, not the kind that was asked for.
    UpdateTitle(m_pTree->GetCurrentTreeTab());
    return 1;
}

void Dic_CDoc::UpdateAllViews() {
    if (m_pTreeView) m_pTreeView->OnUpdate();
    if (m_pListView) m_pListView->OnUpdate();
}

int Dic_CDoc::SaveChanges() {
    // The tree reports 0 for success, while this method returns 1 for it. The test on the flag
    // below matters because a save can already have cleared it through KEJDATA_MSG_TREE_SAVED; the
    // listener is then not called twice.
    const int ok = m_pTree->SaveChangesInDataBase() == 0 ? 1 : 0;
    if (ok && m_bModified) {
        m_bModified = 0;
        if (OnModifiedChanged) OnModifiedChanged();
    }
    return ok;
}

// Decides whether the window may close: non-zero lets it go, 0 keeps it open. Without an
// application there is nobody to ask, so changes are simply saved and the result of the save
// decides.
int Dic_CDoc::SaveModified() {
    if (!m_pApp) return !IsModified() || SaveChanges();
    // The lock count is held while the question and the save run. There is no return before the
    // matching decrement, and one added in between would leave the workbench locked.
    m_pApp->IncrementLockCount();
    int allowed = 1;
    if (IsModified()) {
        // Yes is the preset answer, so changes are saved without a question when no save was
        // requested or the confirmation is switched off. With No, `allowed` stays 1 and the
        // changes are not written.
        int answer = um::IDYES;
        if (m_pApp->GetSaveRequest() && m_pApp->GetWorkbenchSettings().m_bConfirmSave)
            answer = um::MessageBox(Zam_GetAppString(309), m_pApp->GetTrademark(),
                                    um::MB_YESNOCANCEL | um::MB_ICONQUESTION);
        if (answer == um::IDCANCEL)
            allowed = 0;
        else if (answer != um::IDNO)
            // Only a save the user asked for keeps the window open when it fails.
            allowed = SaveChanges() || !m_pApp->GetSaveRequest();
    }
    m_pApp->DecrementLockCount();
    if (allowed)
        if (Zam_CProject* project = m_pApp->GetOpenProject()) {
            // Once closing is allowed the project's links are built anew in a fixed order: the old
            // ones are deleted, the links are loaded, then all are refreshed. This happens whether
            // or not there was anything to save.
            project->DeleteAllLinks();
            project->LoadResourceLinks();
            project->RefreshAllLinks(nullptr);
        }
    return allowed;
}

// ---------------------------------------------------------------- tree view

void Dic_CBaseView::UpdateTreeButton() {
    Zam_CMainFrame* main = Zam_GetMainFrame();
    Zam_COptionBar* bar = main ? main->GetOptionBar() : nullptr;
    DIC_CChildFrame* frame = nullptr;
    // The view sits inside a splitter and a client widget, so the frame is found by climbing the
    // parents. The search may find none, and the option bar is then left as it is.
    for (QWidget* up = parentWidget(); up && !frame; up = up->parentWidget())
        frame = dynamic_cast<DIC_CChildFrame*>(up);
    if (!bar || !frame) return;
    bar->SetTreeHidden(!frame->IsTreeShown());
    bar->ShowDictionaryLayout(main->IsDebugging());
}

Dic_CView::Dic_CView(Dic_CDoc& document, QWidget* parent) : Dic_CBaseView(parent), m_Document(document) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 5, 0, 1);
    m_pTabs = new Kejtree_CTabCtrl(this);
    // A tab the user picks shows its scope kind in the title.
    m_pTabs->OnTabChanged = [this](int tab) { m_Document.UpdateTitle(tab); };
    layout->addWidget(m_pTabs);
    // Tabs are counted from 1, like the scope kinds. The filter is installed on each of the four
    // trees because the key events go to the tree that has the focus, not to this view.
    for (int tab = 1; tab <= 4; ++tab) GetTreeWidget(tab)->installEventFilter(this);
}

namespace {

// The tree pane's keys: Ctrl+A Add Structure, Ctrl+R Rename Structure.
int StructureCommandOfKey(const QKeyEvent& key) {
    // The modifiers must be exactly Ctrl. Ctrl+Shift+A does not match and goes on to the tree as
    // usual.
    if (key.modifiers() != Qt::ControlModifier) return 0;
    if (key.key() == Qt::Key_A) return kCmdAddStructure;
    if (key.key() == Qt::Key_R) return kCmdRenameStructure;
    return 0;
}

}  // namespace

bool Dic_CView::eventFilter(QObject* watched, QEvent* event) {
    // While a tree has the focus its keys win over the main window's own
    // (Ctrl+A selects all there, Ctrl+R renames the project).
    if (event->type() == QEvent::ShortcutOverride && StructureCommandOfKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting the override tells Qt not to treat the key as a shortcut. It then arrives as
        // an ordinary key press, which the branch below turns into the command.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress)
        if (const int id = StructureCommandOfKey(*static_cast<QKeyEvent*>(event))) {
            // The key is swallowed even if the command is disabled or no handler is set, so it
            // does not also reach the tree's own key handling.
            if (OnCommand) OnCommand(id);
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

QTreeWidget* Dic_CView::GetTreeWidget(int tab) const {
    // The cast relies on every page of the tab control being a QTreeWidget. A tab outside 1 to 4
    // gives nullptr.
    return tab >= 1 && tab <= 4 ? static_cast<QTreeWidget*>(m_pTabs->widget(tab - 1)) : nullptr;
}

// What lParam points to depends on the message: the whole tree data for the first, the node to
// show for the second, with the tab number in wParam. The other messages are answered with 0 and
// are left to the list view.
int Dic_CView::OnMessage(uint32_t message, intptr_t wParam, void* lParam) {
    switch (message) {
        case KEJDATA_MSG_TREE_INIT: m_pTabs->Init(static_cast<Kejdata_CTree*>(lParam)); return 1;
        case KEJDATA_MSG_TREE_SHOW_TAB:
            m_pTabs->Refresh(static_cast<int>(wParam), static_cast<Ruk_CNodeTree*>(lParam));
            return 1;
        default: return 0;
    }
}

void Dic_CView::OnUpdate() {
    // The first update, sent by the frame's constructor, only hands over the tree control and
    // reads nothing. From the second one on, an update refreshes the scope.
    if (!m_bAttached)
        m_bAttached = m_Document.AttachTreeControl(m_pTabs) != 0;
    else
        m_Document.RefreshScope(0);
    UpdateTreeButton();
}

bool Dic_CView::SelectNode(const std::string& name) {
    // Only the tab in front is searched. The tab index of the widget starts at 0 and that of
    // GetTreeWidget at 1, hence the addition. When a name occurs more than once the first in tree
    // order is taken; when it is not found the selection stays.
    QTreeWidget* tree = GetTreeWidget(m_pTabs->currentIndex() + 1);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == plat::codepage::ToQString(name)) {
            tree->setCurrentItem(*it);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- list view

Dic_CViewList::Dic_CViewList(Dic_CDoc& document, CZamApp* app, QWidget* parent)
    : Dic_CBaseView(parent), m_Document(document), m_pApp(app) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 1);
    m_pTitle = new QLabel("Variables", this);
    m_pTitle->setFixedHeight(25);
    m_pTitle->setStyleSheet("QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #3a6ea5, "
                            "stop:1 #c0d4ea); color: white; padding-left: 4px; }");
    m_pList = new Kejlist_CListCtrl(this);
    layout->addWidget(m_pTitle);
    layout->addWidget(m_pList);
    // Without an application the list gets no server, paths or read-only rules, and the number
    // formats are not read from the profile.
    if (app) {
        m_pList->SetServer(app->GetDataServer());
        m_pMainFrame = app->GetMainFrame();
        if (Zam_CProject* project = app->GetOpenProject()) {
            m_strProjectFolder = project->GetProjectFolder();
            m_pList->SetPaths(app->GetProfileFile(), m_strProjectFolder);
        }
        const int radix = plat::profile::GetInt(app->GetProfileFile(), kTreeWidthSection, kIntFormatKey, 10);
        const int digits = plat::profile::GetInt(app->GetProfileFile(), kTreeWidthSection, kRealFormatKey, 0);
        // Values from the profile are not taken on trust: a radix other than 16 becomes 10, and
        // digits outside 1 to 5 become 0, the exponent form. A stored "7" thus shows reals in
        // exponent form.
        m_nIntFormat = radix == 16 ? 16 : 10;
        m_nRealFormat = digits >= 1 && digits <= 5 ? digits : 0;
        m_pList->SetProjectDatabase(app->GetProjectDatabasePath());
        // Read-only while the workbench runs read-only or is busy (a build),
        // for a read-only project, and in single-resource mode on the types
        // and defined-words tabs.
        m_pList->IsHostReadOnly = [app](int listKind) {
            // The rules run each time the list asks, so a build that starts or ends takes effect
            // without telling the list. The lambda keeps the application's pointer, which must
            // stay valid as long as the list can ask.
            if (app->IsBusy(0)) return 1;
            if (Zam_CProject* open = app->GetOpenProject(); open && open->IsProjectReadOnly()) return 1;
            return app->IsSingleResource() && (listKind == KEJLIST_TYPES || listKind == KEJLIST_DEFINED_WORDS) ? 1 : 0;
        };
        m_pList->IsHostSingleResource = [app] { return app->IsSingleResource() ? 1 : 0; };
        // A character typed into a cell that the database cannot keep: said on the status bar.
        m_pList->OnTextRefused = [this](const QString& message) {
            if (m_pMainFrame) m_pMainFrame->SetStatusText(0, message.toStdString());
        };
    }
    m_pTimer = new QTimer(this);
    // The timer is only prepared here. DebugModeChanged starts it when debugging begins and stops
    // it when the mode changes.
    m_pTimer->setInterval(500);
    connect(m_pTimer, &QTimer::timeout, this, [this] { FollowLocksAndFilter(); });
    m_pList->OnForceVariable = [this](CDicRowObj* row) { Force(*row); };
    m_pList->OnSpyVariables = [this](const std::vector<CDicRowObj*>& rows) { Spy(rows); };
}

void Dic_CViewList::OnUpdate() {
    if (!m_pApp) return;
    // Seven colours: text, a fixed grey for read-only text, background,
    // scope, instance and the two live-value colours.
    const Zam_CSettings& settings = m_pApp->GetWorkbenchSettings();
    const Zam_COLORREF* colours = settings.m_DictionaryColours;
    std::string face = settings.m_strDictionaryFontFace;
    // Six entries of the settings are used, 0 to 5. The grey is inserted as the second argument,
    // so from the background on each argument's position is one higher than its index in the
    // settings.
    m_pList->SetColorsAndFont(colours[0], Zam_RGB(150, 150, 150), colours[1], colours[2], colours[3], colours[4],
                              colours[5], face, static_cast<int>(settings.m_dwDictionaryFontValue),
                              settings.m_bDictionaryFontFlag);
}

Dic_CViewList::~Dic_CViewList() {
    // The timer stops first, since a later tick could register with the debugger again. The
    // registration is undone next, because it uses this object's address as the window identity,
    // and the reader is released last.
    m_pTimer->stop();
    StopLockedList();
    m_pList->SetReadVar(nullptr);
}

namespace {

// The language text the hooks module is asked in ("UK").
constexpr int kHookMenuLanguageString = 251;

// What the dictionary entries ask of the workbench: the list's selection
// and resource, the save of the dictionary's changes.
class DictionaryHookContext : public Zam_IHookMenuContext {
public:
    // Holds references to the view and the document, so both must outlive it. The view owns it and
    // creates it once, on the first hook menu.
    DictionaryHookContext(Dic_CViewList& view, Dic_CDoc& document, CZamApp* app)
        : m_view(view), m_document(document), m_pApp(app) {}

    std::string GetSelectedConfigurationName() override { return {}; }
    Zam_CResource* GetActiveResource() override {
        Zam_CMainFrame* frame = m_pApp ? m_pApp->GetMainFrame() : nullptr;
        return frame ? dynamic_cast<Zam_CResource*>(frame->GetActiveElement()) : nullptr;
    }
    bool HasSelection() override { return false; }
    void SaveArchitectureDocument() override {
        if (auto* architecture =
                m_pApp ? dynamic_cast<Zam_CDocArchitecture*>(m_pApp->GetArchitectureDocument()) : nullptr)
            architecture->SaveProjectDocument(0);
    }
    bool IsWorkbenchLockedOrBusy() override {
        return m_pApp && (m_pApp->IsWorkbenchLocked() || m_pApp->IsBusy(1));
    }
    intptr_t GetMainWindow() override {
        Zam_CMainFrame* frame = m_pApp ? m_pApp->GetMainFrame() : nullptr;
        return frame ? static_cast<intptr_t>(frame->winId()) : 0;
    }
    std::string GetDictionarySelection() override { return m_view.GetSelectionString(); }
    std::string GetDictionaryResource() override { return m_view.GetResourceNumber(); }
    // The result of the tree is passed on unchanged: 0 means saved, the opposite of
    // Dic_CDoc::SaveChanges.
    int SaveDictionaryChanges() override { return m_document.GetTree().SaveChangesInDataBase(); }
    // The access the user obtained for the list's resource, as the services
    // module keeps it (2 read only, 3 locked by a user, 4 by a password).
    int GetDictionaryResourceAccess() override {
        const int32_t reference = m_view.GetList().GetResourceRef();
        // References start above 0. Without a resource in the list there is no status to look up
        // and the answer is 0.
        return reference > 0 ? Zam_GetResourceEnteredStatus(reference) : 0;
    }

private:
    Dic_CViewList& m_view;
    Dic_CDoc& m_document;
    CZamApp* m_pApp;
};

}  // namespace

std::string Dic_CViewList::GetSelectionString() { return m_pList->GetCurrentSelectionString(); }

// Translates the list's resource reference into the resource's number as text, through the project
// model. Without an application, an open project or a matching resource the text is empty.
std::string Dic_CViewList::GetResourceNumber() const {
    Zam_CProject* project = m_pApp ? m_pApp->GetOpenProject() : nullptr;
    auto* resource = project ? dynamic_cast<Zam_CResource*>(
                                   project->FindElement(m_pList->GetResourceRef(), ZAM_TYPE_RESOURCE))
                             : nullptr;
    return resource ? std::to_string(resource->GetResourceNumber()) : std::string();
}

std::unique_ptr<Zam_CHookMenuDic> Dic_CViewList::MakeHookMenu(QMenu* menu) {
    if (!menu || !m_pApp) return nullptr;
    // One context serves all menus made by this view, both the Tools entries and those of the
    // right-click menus. It is kept in a member because each hook menu is given a reference to it.
    if (!m_pHookContext) m_pHookContext = std::make_unique<DictionaryHookContext>(*this, m_Document, m_pApp);
    // The entries run from their own items: the menu can outlive the view's
    // place among the main frame's command targets.
    auto hookMenu = std::make_unique<Zam_CHookMenuDic>(nullptr, *m_pHookContext);
    hookMenu->Create(ZAM_HOOKMENU_DICTIONARY, kHookMenuLanguageString, m_pApp->GetProjectDatabasePath());
    hookMenu->AppendItems(menu);
    // The caller owns the result and must keep it while the menu shows the entries: destroying it
    // is how SetActive and the right-click menu take them away again.
    return hookMenu;
}

// May be called again with the same value, as the frame does on each change of window state. A
// second activation finds m_pHookMenu set and returns, so the entries are not added twice.
void Dic_CViewList::SetActive(bool active) {
    if (!active) {
        m_pHookMenu.reset();
        return;
    }
    if (m_pHookMenu) return;
    Zam_CMainFrame* frame = m_pApp ? m_pApp->GetMainFrame() : nullptr;
    QMenu* tools = frame ? frame->menuBar()->findChild<QMenu*>(QStringLiteral("Tools")) : nullptr;
    if (!tools) return;
    m_pHookMenu = MakeHookMenu(tools);
    // The connection is made once per Tools menu, not once per activation, and it stays after the
    // window loses the focus. That is why the lambda tests m_pHookMenu, which is null while the
    // window is inactive.
    if (m_pToolsMenu != tools) {
        m_pToolsMenu = tools;
        // The entries' states follow the selection each time the menu opens.
        connect(tools, &QMenu::aboutToShow, this, [this, tools] {
            if (m_pHookMenu) m_pHookMenu->AppendItems(tools);
        });
    }
}

// Asked of the main frame each time instead of being stored, so that StopLockedList can notice
// when the debugger was replaced or removed.
Wib_CDebug* Dic_CViewList::Debugger() const { return m_pMainFrame ? m_pMainFrame->GetDebugger() : nullptr; }

void Dic_CViewList::StopLockedList() {
    // A debugger the main frame no longer holds is gone with its windows.
    if (m_pLockDebugger && Debugger() == m_pLockDebugger)
        m_pLockDebugger->UnRegisterForMsg(reinterpret_cast<intptr_t>(this));
    // The pointer is cleared even when nothing was unregistered, so the next tick registers with
    // whatever debugger is there by then.
    m_pLockDebugger = nullptr;
}

// Runs on every timer tick, and once directly from DebugModeChanged so that the first request does
// not wait for the timer. The display filter is applied even when there is no debugger.
void Dic_CViewList::FollowLocksAndFilter() {
    if (m_pMainFrame) m_pList->SetDisplayFilter(m_pMainFrame->GetDisplayFilter());
    // The locked variables are asked for every fourth tick (two seconds);
    // the answer is read on the next tick.
    Wib_CDebug* debugger = Debugger();
    if (!debugger) return;
    if (m_pLockDebugger != debugger) {
        StopLockedList();
        // Only while a window is registered does the debugger keep the answers.
        debugger->RegisterForMsg(reinterpret_cast<intptr_t>(this));
        m_pLockDebugger = debugger;
    }
    // The first call has no answer to read yet. The count then decides: call 0 asks, call 1 reads,
    // calls 2 and 3 read again, call 4 reads and asks anew. An answer reaches the list only after
    // a request was accepted.
    if (m_nLockTicks > 0) {
        Wib_CStringList locked;
        debugger->GetVarLockList(&locked);
        if (m_bLockAsked) m_pList->OnVarLockList(locked);
    }
    if (m_nLockTicks++ % 4 != 0) return;
    std::string configuration = Kejlist_CBaseListCtrl::GetGlobalConfigName();
    std::string resource = Kejlist_CBaseListCtrl::GetGlobalResName();
    // Both names must come from the same place, so a row replaces the two together. With an empty
    // configuration and the resource "Res1" as globals, the first row supplies both. The loop
    // stops at the first row that has both names.
    for (CDicRowObj* row : m_pList->GetDataRows()) {
        if (!configuration.empty() && !resource.empty()) break;
        configuration = row->m_strConfigName;
        resource = row->m_strResName;
    }
    if (configuration.empty() || resource.empty()) return;
    // Only the answer 20 counts as an accepted request. Until one is given, what the debugger
    // returns as its lock list is not shown.
    if (debugger->GetLockVarListA(configuration.c_str(), resource.c_str()) == 20) m_bLockAsked = true;
}

// Everything belonging to the previous mode is taken down first, whichever way the mode changes:
// timer, registration, counters and reader. Only then does the list switch. An empty folder means
// that the one already known stays in use.
void Dic_CViewList::DebugModeChanged(bool debugging, const std::string& projectFolder) {
    m_pTimer->stop();
    StopLockedList();
    m_nLockTicks = 0;
    m_bLockAsked = false;
    m_pList->SetReadVar(nullptr);
    if (!projectFolder.empty()) m_strProjectFolder = projectFolder;
    m_pList->OnDebugChange(debugging ? 1 : 0);
    if (!debugging) return;
    // The list declares the variables of its rows on screen, in the
    // display formats of the window.
    ApplyDisplayFormats();
    // The reader is set after the formats, so the first values it reads already come in the
    // formats of the window. The counters were reset above, which makes the direct call that
    // follows ask for the locked variables at once.
    m_pList->SetReadVar(std::make_unique<Wib_CReadVar>(), m_strProjectFolder);
    FollowLocksAndFilter();
    m_pTimer->start();
}

// Out-of-range values are brought back to the defaults as in the constructor, 10 and 0, and the
// corrected values are the ones stored. Both formats are passed on each call; a command that
// changes one hands back the current value of the other.
void Dic_CViewList::SetFormats(int intFormat, int realFormat) {
    m_nIntFormat = intFormat == 16 ? 16 : 10;
    m_nRealFormat = realFormat >= 1 && realFormat <= 5 ? realFormat : 0;
    if (m_pApp) {
        plat::profile::WriteString(m_pApp->GetProfileFile(), kTreeWidthSection, kIntFormatKey,
                                   std::to_string(m_nIntFormat));
        plat::profile::WriteString(m_pApp->GetProfileFile(), kTreeWidthSection, kRealFormatKey,
                                   std::to_string(m_nRealFormat));
    }
    // A running reader reads its variables again in the new formats.
    ApplyDisplayFormats();
    RefreshLiveValues();
}

void Dic_CViewList::ApplyDisplayFormats() {
    // The spy list takes the same formats as the dictionary, so a variable shown in both places
    // reads alike.
    if (m_pMainFrame && m_pMainFrame->GetSpyList())
        m_pMainFrame->GetSpyList()->SetFormatValue(m_nIntFormat, m_nRealFormat);
    m_pList->SetFormatValue(m_nIntFormat, m_nRealFormat);
}

// Reads a hexadecimal address below 0x10000 in at most nine characters. "1F" gives 1 * 16 + 15 =
// 31, leading zeros are allowed, and "10000" is refused. An empty text passes as 0. `address` is
// written only on success.
bool Dic_ParseStartAddress(const std::string& text, uint32_t& address) {
    if (text.size() > 9) return false;
    uint32_t value = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        value = value * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                       ? c - '0'
                                                       : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
        // Checked after each digit, so the value is below 0x10000 when the next one is added and
        // the 32-bit arithmetic cannot overflow.
        if (value >= 0x10000) return false;
    }
    address = value;
    return true;
}

Dic_RangeCheck Dic_ParseRange(const std::string& from, const std::string& to, int32_t& first,
                              int32_t& last) {
    // Accepts digits only, so a sign or a blank makes the number count as missing. Ten digits are
    // at most 9999999999, which fits the 64-bit sum; what exceeds 2147483647 is then refused.
    auto number = [](const std::string& text, int32_t& out) {
        if (text.empty() || text.size() > 10) return false;
        int64_t value = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value > INT32_MAX) return false;
        out = static_cast<int32_t>(value);
        return true;
    };
    int32_t a = 0, b = 0;
    // The fields are checked in the order shown in the dialog, so with both empty the first is
    // reported. "5" to "3" is below the start, "5" to "5" is accepted. The outputs are written
    // only after every check has passed.
    if (!number(from, a)) return Dic_RangeCheck::kFromMissing;
    if (!number(to, b)) return Dic_RangeCheck::kToMissing;
    if (b < a) return Dic_RangeCheck::kToBelowFrom;
    first = a;
    last = b;
    return Dic_RangeCheck::kAccepted;
}

Wib_CReadVar* Dic_CViewList::GetReader() const { return m_pList->GetReadVar(); }

void Dic_CViewList::RefreshLiveValues() { m_pList->ShowPendingValues(); }

void Dic_CViewList::Force(CDicRowObj& row) {
    Wib_CReadVar* reader = m_pList->GetReadVar();
    // A row the reader has not declared has no name here and cannot be forced; the request then
    // ends without a message.
    const std::string known = m_pList->_DeclaredName(&row);
    if (!reader || known.empty()) return;
    const std::string name = SpelledAsDeclared(row, known);
    // Negative when the current list has no column for the physical value; an empty text is passed
    // in that case.
    const int physical = m_pList->GetColumns().physicalValue;
    const Kejlist_CListCtrl::SForceArguments force = m_pList->GetForceArguments(row);
    if (reader->ForceVarValue(row.m_strConfigName, row.m_strResName, name, 0, force.blockDepth,
                              force.canLock, 0, force.locked,
                              physical >= 0 ? row.GetCellText(physical) : std::string()) != 1)
        um::MessageBox(reader->ForceFailureText(name, row.m_strResName));
    // The focus goes back to the list whether the forcing succeeded or a message was shown.
    m_pList->setFocus();
}

void Dic_CViewList::Spy(const std::vector<CDicRowObj*>& rows) {
    if (!m_pMainFrame) return;
    // A variable spied from a POU's node goes with that POU.
    const Ruk_CNodeTree* node = m_Document.GetTree().GetCurSel();
    // The node is a POU when its reference column is "RefPOUs". In that case its name and
    // reference complete the request below; otherwise the reference is 0.
    const bool pouNode = node && node->m_strReferenceColumn == "RefPOUs";
    const int type = m_pList->GetColumns().type;
    for (CDicRowObj* row : rows) {
        Zam_SSpyRequest request;
        // A POU name held by the row itself wins over that of the selected node. With neither, the
        // text stays empty.
        request.strText1 = !row->GetPOUName().empty() ? row->GetPOUName() : (pouNode ? node->m_strName : "");
        request.strText2 = m_strProjectFolder;
        request.strText3 = row->m_strConfigName;
        request.strText4 = row->m_strResName;
        request.lNumber1 = row->m_lResRef;
        request.lNumber2 = pouNode ? node->m_lReference : 0;
        request.lNumber3 = row->m_lConfigRef;
        request.strVariable1 = row->GetCellText(0);
        request.strVariable2 = type >= 0 ? row->GetCellText(type) : std::string();
        m_pMainFrame->OnSpyVariable(&request);
    }
}

namespace {

// A project element a change touched and its version-control status.
class Dic_CTouchedElement : public Ruk_CObject {
public:
    // Keeps the reference and type of an element instead of a pointer, because the record stays
    // with an undo step and the element may be gone when the step is taken.
    const char* GetRuntimeClassName() const override { return "Dic_CTouchedElement"; }
    int32_t m_lReference = 0;
    uint16_t m_nType = 0;
    uint16_t m_nStatus = 0;
};

// Null for a null element, at the top, or when the parent is not a project element. The climbing
// loops below end on that null.
Zam_CProjectElement* ParentOf(Zam_CProjectElement* element) {
    return element ? dynamic_cast<Zam_CProjectElement*>(element->GetParent()) : nullptr;
}

void AddTouched(Ruk_CObList& touched, const Zam_CProjectElement& element) {
    auto record = std::make_unique<Dic_CTouchedElement>();
    record->m_lReference = element.GetReference();
    record->m_nType = element.GetType();
    // Copies the status the element has at this moment, so the records must be made before the
    // element is marked as modified.
    record->m_nStatus = element.GetVSCStatus();
    touched.AddTail(std::move(record));
}

}  // namespace

// Fills `touched` with the elements a change affects and their present status, then marks the
// resource (kind 1) or the selected POU (kind 2) as locally modified. Other kinds, or a resource
// that is not found, leave everything untouched. The answer is 1 in each case.
int Dic_CViewList::CollectTouchedElements(int kind, Ruk_CObList& touched) {
    Zam_CProject* project = m_pApp ? m_pApp->GetOpenProject() : nullptr;
    if (!project || (kind != 1 && kind != 2)) return 1;
    Zam_CProjectElement* resource = project->FindElement(m_pList->GetResourceRef(), ZAM_TYPE_RESOURCE);
    if (!resource) return 1;
    Zam_CProjectElement* marked = resource;
    if (kind == 2) {
        const Ruk_CNodeTree* node = m_Document.GetTree().GetCurSel();
        Zam_CProjectElement* configuration = ParentOf(resource);
        while (configuration && configuration->GetType() != ZAM_TYPE_CONFIGURATION) configuration = ParentOf(configuration);
        // A POU is looked up by the names of its configuration, its resource and the selected tree
        // node. If it is not found, the method returns before anything has been recorded or
        // marked.
        Zam_CProgram* pou = node && configuration
                                ? project->SearchPou(configuration->GetName(), resource->GetName(), node->m_strName)
                                : nullptr;
        if (!pou) return 1;
        marked = pou;
        // Climbs from the POU and stops below the resource, or at a title, because the next loop
        // records the resource itself. Going further would enter the resource twice, and a double
        // entry would break the exchange done on undo.
        for (Zam_CProjectElement* up = pou; up && up != resource && up->GetType() != ZAM_TYPE_TITLE;
             up = ParentOf(up))
            AddTouched(touched, *up);
    }
    // Records the resource, its configuration and the project, passing over elements of other
    // types in between. A POU directly under its resource thus gives four records: POU, resource,
    // configuration, project.
    for (Zam_CProjectElement* up = resource; up; up = ParentOf(up))
        if (up->GetType() == ZAM_TYPE_RESOURCE || up->GetType() == ZAM_TYPE_CONFIGURATION ||
            up->GetType() == ZAM_TYPE_PROJECT)
            AddTouched(touched, *up);
    // Comes after the recording, which has to see the earlier status. The title is then renewed
    // because it shows the project's version-control state.
    marked->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
    m_Document.UpdateTitle(m_Document.GetTree().GetCurrentTreeTab());
    return 1;
}

// Swaps the status of each recorded element with the one in the record, so the same call serves
// undo and redo. If the element has 1 and the record 2, an undo leaves 2 on the element and 1 in
// the record, and a redo swaps them back. An element no longer found is passed over.
void Dic_CViewList::ExchangeVersionStates(Kejdata_CCommand* command) {
    Zam_CProject* project = m_pApp ? m_pApp->GetOpenProject() : nullptr;
    if (!command || !project) return;
    for (Dic_CTouchedElement* record : command->m_Touched.OfType<Dic_CTouchedElement>()) {
        // The project is taken directly, as it is the root on which the others are looked up.
        Zam_CProjectElement* element = record->m_nType == ZAM_TYPE_PROJECT
                                           ? static_cast<Zam_CProjectElement*>(project)
                                           : project->FindElement(record->m_lReference, record->m_nType);
        if (!element) continue;
        const uint16_t had = element->GetVSCStatus();
        element->SetVSCStatus(record->m_nStatus, 0, 0);
        record->m_nStatus = had;
    }
}

int Dic_CViewList::OnMessage(uint32_t message, intptr_t wParam, void* lParam) {
    // Answered here and not passed to the list. lParam is the list to fill; with none there is
    // nothing to do.
    if (message == KEJDATA_MSG_TOUCHED_ELEMENTS)
        return lParam ? CollectTouchedElements(static_cast<int>(wParam), *static_cast<Ruk_CObList*>(lParam)) : 1;
    if (message == KEJDATA_MSG_INIT_LIST || message == KEJDATA_MSG_EMPTY_LIST) {
        m_Document.UpdateTitle(static_cast<int>(wParam));
        ShowNodeTitle();
        // A list filled again while debugging gets the window's number formats before it handles
        // the message itself.
        if (message == KEJDATA_MSG_INIT_LIST && Kejlist_CBaseListCtrl::IsDicBaseDebug()) ApplyDisplayFormats();
        // Emptied with no node selected: the title bar names the scope.
        if (message == KEJDATA_MSG_EMPTY_LIST && !m_Document.GetTree().GetCurSel() && wParam >= 1 && wParam <= 4)
            m_pTitle->setText(kScopeNames[wParam - 1]);
    }
    // The messages handled above still go to the list, which does the actual filling or emptying
    // and whose result is returned.
    return m_pList->OnDataNotification(message, wParam, lParam);
}

void Dic_CViewList::ShowNodeTitle() {
    // Without a selected node the title bar keeps its text; OnMessage sets the scope's name itself
    // when an emptied list has no node.
    if (Ruk_CNodeTree* node = m_Document.GetTree().GetCurSel())
        m_pTitle->setText(plat::codepage::ToQString(node->m_strName));
}

// -------------------------------------------------------------------- frame

DIC_CChildFrame::DIC_CChildFrame(CZamApp* app, std::unique_ptr<Dic_CDoc> document)
    : m_pApp(app), m_pDocument(std::move(document)) {
    // Closing the window deletes it, and the destructor then stores the tree width and clears
    // g_pFrame.
    setAttribute(Qt::WA_DeleteOnClose);
    m_pSplitter = new QSplitter(Qt::Horizontal, this);
    m_pTreeView = new Dic_CView(*m_pDocument, m_pSplitter);
    m_pListView = new Dic_CViewList(*m_pDocument, app, m_pSplitter);
    // The tree control gets the paths the list gets.
    if (Zam_CProject* project = app ? app->GetOpenProject() : nullptr)
        m_pTreeView->GetTabs()->SetPaths(app->GetProfileFile(), project->GetProjectFolder());
    m_pSplitter->addWidget(m_pTreeView);
    m_pSplitter->addWidget(m_pListView);
    m_pSplitter->setStretchFactor(1, 1);
    // The width has a floor of 200. If the tree was hidden when the window closed, 0 was stored,
    // and the next window opens with a tree 200 wide.
    int width = kMinTreeWidth;
    if (app)
        width = std::max<int>(kMinTreeWidth, plat::profile::GetInt(app->GetProfileFile(), kTreeWidthSection,
                                                                   kTreeWidthKey, kMinTreeWidth));
    m_pSplitter->setSizes({width, 800});
    m_nTreeWidth = width;
    auto* client = new QWidget;
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_pToolBar = new QToolBar(client);
    column->addWidget(m_pToolBar);
    column->addWidget(m_pSplitter, 1);
    setWidget(client);
    // Needs both views and the document, since it ends in UpdateActions, which asks the list and
    // the undo stacks for the state of each command.
    BuildToolBar();
    m_pDocument->AttachViews(m_pTreeView, m_pListView);
    // The row commands are the window's own keys; the others come through
    // the main frame's commands while the window is active.
    AddCommand(kCmdAddRow, QKeySequence(Qt::CTRL | Qt::Key_L));
    AddCommand(kCmdInsertRow, QKeySequence(Qt::CTRL | Qt::Key_I));
    // The structure commands' keys belong to the tree pane.
    m_pTreeView->OnCommand = [this](int id) { return OnCommand(id); };
    // The rows of another node are read from the database: the pending
    // changes of the shown one are written first, and a failed save keeps
    // it shown.
    m_pTreeView->GetTabs()->OnSelectionChanging = [this] {
        // The answer false refuses the new selection. The flag is read without ending an edit in
        // the tree, and an unmodified document is not saved.
        return !m_pDocument->GetModifiedFlag() || m_pDocument->SaveChanges();
    };
    // A renamed structure the list shows gives the title bar its new name.
    m_pTreeView->GetTabs()->OnStructureRenamed = [this](Ruk_CNodeTree* node) {
        if (node == m_pDocument->GetTree().GetCurSel()) m_pListView->ShowNodeTitle();
    };
    // The views' first update: the document keeps the tree control.
    m_pDocument->UpdateAllViews();
    // The main frame's commands follow the list's selection.
    auto update = [this, app] {
        // Used for two events, a new selection in the list and a change of the modified flag. Both
        // can alter which commands are enabled, here and in the main frame.
        UpdateActions();
        if (app && app->GetMainFrame()) app->GetMainFrame()->UpdateCommandStates();
    };
    m_pListView->GetList().OnSelection = update;
    // The right button opens the row commands at the click.
    Kejlist_CListCtrl& list = m_pListView->GetList();
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&list, &QWidget::customContextMenuRequested, this, [this, &list](const QPoint& at) {
        if (list.GetItemCount() == 0) return;
        // Declared before the hook entries, so it is destroyed after them and they can still be
        // removed from it. exec blocks until the menu closes, which keeps both alive while it is
        // open.
        std::unique_ptr<QMenu> menu = MakeContextMenu();
        // The hooks module's entries leave with the menu.
        std::unique_ptr<Zam_CHookMenuDic> hooks = m_pListView->MakeHookMenu(menu.get());
        menu->exec(list.viewport()->mapToGlobal(at));
    });
    m_pDocument->OnModifiedChanged = update;
    m_pDocument->OnTitleChanged = [this] { setWindowTitle(QString::fromStdString(m_pDocument->GetTitle())); };
    // The hooks module's entries join the Tools menu while the window is
    // the active one.
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        // The project's changes are followed only when the window becomes active, not on other
        // state changes such as maximising, because that step may save the project and read the
        // tree again.
        const bool active = now.testFlag(Qt::WindowActive);
        if (active && !before.testFlag(Qt::WindowActive)) FollowProjectChanges();
        if (active) m_pTreeView->UpdateTreeButton();
        m_pListView->SetActive(active);
    });
    g_pFrame = this;
}

void DIC_CChildFrame::FollowProjectChanges() {
    // Reading the database again would replace unsaved rows, so a modified dictionary is left
    // alone. The remaining conditions limit the step to a project that can be written and has
    // changes to write.
    if (!m_pApp || m_pDocument->GetModifiedFlag()) return;
    auto* architecture = dynamic_cast<Zam_CDocArchitecture*>(m_pApp->GetArchitectureDocument());
    Zam_CProject* project = m_pApp->GetOpenProject();
    if (!architecture || !architecture->IsModified() || !project || project->IsProjectReadOnly()) return;
    // The dictionary reads the project's database, as when it opens: the
    // workbench's changes are written first, then the tree is read again.
    if (architecture->SaveProjectDocument(0) == Zam_CDocArchitecture::ZAM_SAVE_CANCELLED) return;
    m_pDocument->GetTree().RefreshFromDataBase();
}

DIC_CChildFrame::~DIC_CChildFrame() {
    // The pointer is cleared before the rest is taken down, so the global functions at the end
    // find no window from here on.
    if (g_pFrame == this) g_pFrame = nullptr;
    // The child active before gets its own placement back, so that closing
    // the maximised dictionary does not leave the others maximised, and is
    // the window the user comes back to.
    m_previous.GiveBack(this, false);
    if (m_pApp)
        plat::profile::WriteString(m_pApp->GetProfileFile(), kTreeWidthSection, kTreeWidthKey,
                                   std::to_string(m_pSplitter->sizes().value(0)));
    // The views go before the document they point to, and no activation
    // reaches them afterwards.
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
    m_pDocument->AttachViews(nullptr, nullptr);
    m_pDocument->AttachTreeControl(nullptr);
    // Deletes the client with the splitter and both views now, while m_pDocument still exists.
    // Left to the base class, the views would be deleted after the document they refer to.
    delete widget();
}

void DIC_CChildFrame::BuildToolBar() {
    auto add = [this](int id, const char* text, const QKeySequence& keys = {}) {
        QAction* action = m_pToolBar->addAction(QString::fromUtf8(text));
        action->setShortcut(keys);
        // The key works while the focus is in the window or one of its children, so the same key
        // can mean something else in other windows.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The key works anywhere in the window, not only on the tool bar.
        addAction(action);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        // UpdateActions goes through this list. An action that is not entered here keeps its first
        // state.
        m_Actions.emplace_back(id, action);
    };
    add(kCmdShowTree, "Tree", QKeySequence(Qt::CTRL | Qt::Key_T));
    add(kCmdDuplicate, "Duplicate", QKeySequence(Qt::CTRL | Qt::Key_U));
    add(kCmdSortAscending, "Sort Ascending");
    add(kCmdSortDescending, "Sort Descending");
    add(kCmdRenumberAddresses, "Renumber Addresses");
    add(kCmdFindReplace, "Find / Replace");
    add(kCmdExpand, "Expand");
    add(kCmdCollapse, "Collapse");
    add(kCmdColors, "Colors");
    add(kCmdFont, "Font");
    // Options > Numerical Display: the integer and real formats, checked on
    // the current one.
    auto* options = new QToolButton(m_pToolBar);
    options->setText(QStringLiteral("Numerical Display"));
    options->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(options);
    QMenu* integers = menu->addMenu(QStringLiteral("Integer"));
    QMenu* reals = menu->addMenu(QStringLiteral("Real"));
    auto addFormat = [this](QMenu* into, int id, const QString& text) {
        QAction* action = into->addAction(text);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_Actions.emplace_back(id, action);
    };
    addFormat(integers, kCmdIntDecimal, QStringLiteral("Decimal"));
    addFormat(integers, kCmdIntHexadecimal, QStringLiteral("Hexa-Decimal"));
    // The index ties each command to its title in the parallel table.
    for (size_t i = 0; i < std::size(kRealFormats); ++i)
        addFormat(reals, kRealFormats[i].first, QString::fromUtf8(kRealFormatTitles[i]));
    options->setMenu(menu);
    m_pToolBar->addWidget(options);
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
    UpdateActions();
}

// Builds the menu for a single use: the enabled states and the mode title are those of this moment
// and are not renewed. The caller owns the menu. An entry without text stands for a separator.
std::unique_ptr<QMenu> DIC_CChildFrame::MakeContextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    const std::pair<int, const char*> entries[] = {
        {kCmdUndo, "&Undo"},        {kCmdRedo, "&Redo"},        {0, nullptr},
        {kCmdCut, "Cu&t"},          {kCmdCopy, "&Copy"},        {kCmdPaste, "&Paste"},
        {kCmdDelete, "&Delete"},    {0, nullptr},               {kCmdAddRow, "&Add Row"},
        {kCmdInsertRow, "&Insert Row"}, {kCmdGridRowMode, "&Grid/Row Mode"}, {0, nullptr},
        {kCmdSpySelection, "&Spy Selection"}, {kCmdDebugFB, "Debug FB"}};
    for (const auto& [id, text] : entries) {
        if (!text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(text));
        // The mode entry names the mode it switches to.
        if (id == kCmdGridRowMode)
            action->setText(m_pListView->GetList().IsLineMode() ? QStringLiteral("Switch to Grid Mode")
                                                                : QStringLiteral("Switch to Row Mode"));
        action->setData(id);
        action->setEnabled(IsCommandEnabled(id));
        // The id is copied by an init-capture because a structured binding cannot be captured by
        // name before C++20.
        connect(action, &QAction::triggered, this, [this, id = id] { OnCommand(id); });
    }
    return menu;
}

// Hides the tree by giving its width to the list, and gives it back later. From 250 and 750 the
// sizes become 0 and 1000, and the next call restores 250 and 750 from m_nTreeWidth.
void DIC_CChildFrame::ToggleTree() {
    QList<int> sizes = m_pSplitter->sizes();
    if (sizes.size() < 2) return;
    const int total = sizes[0] + sizes[1];
    if (sizes[0] > 0) {
        m_nTreeWidth = sizes[0];
        sizes = {0, total};
    } else {
        // The tree returns at least 50 wide, so it cannot come back as a strip too narrow to
        // grasp. If the whole splitter is narrower than that, the list gets 0 and not a negative
        // size.
        const int width = std::max(m_nTreeWidth, 50);
        sizes = {width, std::max(0, total - width)};
    }
    m_pSplitter->setSizes(sizes);
    UpdateActions();
    m_pTreeView->UpdateTreeButton();
}

// A missing entry reads as 0, so a splitter without sizes counts as hidden.
bool DIC_CChildFrame::IsTreeShown() const { return m_pSplitter->sizes().value(0) > 0; }

void DIC_CChildFrame::UpdateActions() {
    const Dic_CViewList& view = *m_pListView;
    for (const auto& [id, action] : m_Actions) {
        action->setEnabled(IsCommandEnabled(id));
        if (id == kCmdShowTree) {
            action->setCheckable(true);
            action->setChecked(IsTreeShown());
            continue;
        }
        // What is left after this test are the number formats. Real formats are recognised by
        // their digits, 0 included; the other two are the integer formats and compare with 16 or
        // 10.
        if (!action->isCheckable()) continue;
        const int digits = RealFormatOfCommand(id);
        action->setChecked(digits >= 0 ? view.GetRealFormat() == digits
                                       : view.GetIntFormat() == (id == kCmdIntHexadecimal ? 16 : 10));
    }
}

void DIC_CChildFrame::RunDuplicate() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Duplicate"));
    auto* form = new QFormLayout(&dialog);
    auto* from = new QLineEdit(QStringLiteral("0"), &dialog);
    auto* to = new QLineEdit(QStringLiteral("0"), &dialog);
    form->addRow(new QLabel(QStringLiteral("Range of number:"), &dialog));
    form->addRow(QStringLiteral("from:"), from);
    form->addRow(QStringLiteral("to:"), to);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    // Filled by the accept handler through its reference capture. They are used only after the
    // dialog was accepted, which requires a valid range.
    int32_t first = 0, last = 0;
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const Dic_RangeCheck check =
            Dic_ParseRange(from->text().toStdString(), to->text().toStdString(), first, last);
        // The dialog closes only with a valid range. Otherwise it stays open, and the field at
        // fault is focused and selected so that typing replaces it; for "5" to "3" that is the
        // second field.
        if (check == Dic_RangeCheck::kAccepted) return dialog.accept();
        if (check == Dic_RangeCheck::kToBelowFrom)
            QApplication::beep();
        else
            um::MessageBox(kBothValuesMessage, "Velmora", um::MB_ICONEXCLAMATION);
        QLineEdit* again = check == Dic_RangeCheck::kFromMissing ? from : to;
        again->setFocus();
        again->selectAll();
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    from->setFocus();
    from->selectAll();
    if (dialog.exec() != QDialog::Accepted) return;
    // The range can be valid and the list still refuse the duplication, which is answered with a
    // beep.
    if (!m_pListView->GetList().Duplicate(first, last)) QApplication::beep();
}

void DIC_CChildFrame::RunRenumberAddresses() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Renumber Addresses"));
    auto* form = new QFormLayout(&dialog);
    auto* start = new QLineEdit(&dialog);
    // The same limit of nine characters that Dic_ParseStartAddress applies.
    start->setMaxLength(9);
    form->addRow(QStringLiteral("From address: "), start);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    uint32_t address = 0;
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // A refused text keeps the dialog open with the text selected. An empty field is accepted
        // and renumbers from address 0.
        if (Dic_ParseStartAddress(start->text().toStdString(), address)) return dialog.accept();
        QApplication::beep();
        start->selectAll();
        start->setFocus();
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    start->setFocus();
    if (dialog.exec() == QDialog::Accepted) m_pListView->GetList().RenumberAddress(address);
}

QDialog* DIC_CChildFrame::OpenFindReplace() {
    Kejlist_CListCtrl& list = m_pListView->GetList();
    const bool replacing = list.CanReplace() != 0;
    // The dialog is created once and reused, so its options survive between openings. The parts
    // below the creation run each time: title, enabled fields, and the search text if the list has
    // a current row. It is not modal, so the handlers ask for the list when they run.
    if (!m_pFindDialog) {
        m_pFindDialog = new QDialog(this);
        m_pFindDialog->setObjectName(QStringLiteral("DictionaryFindReplace"));
        auto* form = new QFormLayout(m_pFindDialog);
        auto* find = new QLineEdit(m_pFindDialog);
        find->setObjectName(QStringLiteral("find"));
        auto* replacement = new QLineEdit(m_pFindDialog);
        replacement->setObjectName(QStringLiteral("replace"));
        auto* matchCase = new QCheckBox(QStringLiteral("Match &case"), m_pFindDialog);
        auto* whole = new QCheckBox(QStringLiteral("Match &whole word only"), m_pFindDialog);
        form->addRow(QStringLiteral("Fi&nd what:"), find);
        form->addRow(QStringLiteral("Re&place with:"), replacement);
        form->addRow(matchCase);
        form->addRow(whole);
        auto* buttons = new QDialogButtonBox(m_pFindDialog);
        QPushButton* next = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::ActionRole);
        QPushButton* one = buttons->addButton(QStringLiteral("&Replace"), QDialogButtonBox::ActionRole);
        QPushButton* all = buttons->addButton(QStringLiteral("Replace &All"), QDialogButtonBox::ActionRole);
        one->setObjectName(QStringLiteral("replaceOne"));
        all->setObjectName(QStringLiteral("replaceAll"));
        buttons->addButton(QDialogButtonBox::Close);
        next->setDefault(true);
        form->addRow(buttons);
        // Searched for in the cells: database texts, typed in the code page.
        plat::codepage::Guard(find);
        plat::codepage::Guard(replacement);
        auto text = [](QLineEdit* edit) { return plat::codepage::GuardedBytes(edit->text()); };
        connect(next, &QPushButton::clicked, this, [this, find, matchCase, whole, text] {
            m_pListView->GetList().FindNext(text(find), matchCase->isChecked(), whole->isChecked());
        });
        connect(one, &QPushButton::clicked, this, [this, find, replacement, matchCase, whole, text] {
            Kejlist_CListCtrl& target = m_pListView->GetList();
            // The current cell is replaced first and the search then moves on, so repeated presses
            // walk through the matches one at a time.
            target.ReplaceCurrent(text(find), text(replacement));
            target.FindNext(text(find), matchCase->isChecked(), whole->isChecked());
        });
        connect(all, &QPushButton::clicked, this, [this, find, replacement, matchCase, whole, text] {
            m_pListView->GetList().ReplaceAll(text(find), text(replacement), matchCase->isChecked(),
                                              whole->isChecked());
        });
        connect(buttons, &QDialogButtonBox::rejected, m_pFindDialog, &QDialog::close);
        connect(m_pFindDialog, &QDialog::finished, this, [this] { m_pListView->GetList().setFocus(); });
    }
    m_pFindDialog->setWindowTitle(replacing ? QStringLiteral("Replace") : QStringLiteral("Find"));
    // Find only while debugging or on a read-only list.
    for (const char* name : {"replace", "replaceOne", "replaceAll"})
        if (auto* widget = m_pFindDialog->findChild<QWidget*>(QString::fromUtf8(name))) widget->setEnabled(replacing);
    // The search text starts as the current cell's.
    if (list.RowOf(list.currentIndex()))
        m_pFindDialog->findChild<QLineEdit*>(QStringLiteral("find"))->setText(plat::codepage::ToQString(CurrentCellText()));
    m_pFindDialog->show();
    m_pFindDialog->raise();
    return m_pFindDialog;
}

int DIC_CChildFrame::GetFindContext(std::string& configuration, std::string& resource, std::string& pou,
                                    std::string& text) {
    // The outputs are cleared first, so a tree without a selected item leaves them empty and the
    // result is 0.
    configuration.clear();
    resource.clear();
    pou.clear();
    text.clear();
    int scope = 0;
    if (Kejtree_CTabCtrl* tabs = m_pTreeView->GetTabs();
        tabs && tabs->GetSelectedTreeItemInfo(configuration, resource, pou))
        scope = !pou.empty() ? 3 : !resource.empty() ? 2 : !configuration.empty() ? 1 : 0;
    // Filled independently of the tree, so there can be a text even when the scope is 0. The scope
    // itself is the deepest level with a name: 3 for a POU, 2 for a resource, 1 for a
    // configuration.
    text = CurrentCellText();
    return scope;
}

std::string DIC_CChildFrame::CurrentCellText() {
    // In row mode the first cell of the current row.
    Kejlist_CListCtrl& list = m_pListView->GetList();
    const QModelIndex current = list.currentIndex();
    CRowObj* row = list.RowOf(current);
    // An invalid index has column -1, which is raised to 0. Without a current row the text is
    // empty.
    return row ? row->GetCellText(list.IsLineMode() ? 0 : std::max(0, current.column())) : std::string();
}

void DIC_CChildFrame::RunSort(int ascending) {
    Kejlist_CListCtrl& list = m_pListView->GetList();
    QDialog dialog(this);
    dialog.setWindowTitle(ascending ? QStringLiteral("Sort ascending") : QStringLiteral("Sort descending"));
    auto* form = new QFormLayout(&dialog);
    auto* columns = new QComboBox(&dialog);
    for (const std::string& title : list.GetColumnTitles()) columns->addItem(plat::codepage::ToQString(title));
    form->addRow(QStringLiteral("Sort by"), columns);
    form->addRow(new QLabel(QStringLiteral("Warning:"), &dialog),
                 new QLabel(QStringLiteral("Saving this change may take a while depending on the number of "
                                           "variables contained in this resource."),
                            &dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    columns->setFocus();
    if (dialog.exec() != QDialog::Accepted) return;
    // The position is the shown one; the list sorts by the column there.
    const int shown = std::max(0, columns->currentIndex());
    // Columns can be moved in the header. If the column with logical index 4 has been dragged to
    // the front, choosing the first title gives position 0, which is translated back to 4.
    list.Sort(list.header()->logicalIndex(shown), ascending);
}

void DIC_CChildFrame::AddCommand(int id, const QKeySequence& keys) {
    // Not entered in m_Actions, so the action itself stays enabled. OnCommand checks the state
    // when the key is pressed.
    auto* action = new QAction(this);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    addAction(action);
}

// Tells whether an id belongs to this window, not whether it can run now. The project commands are
// included although they are disabled here; GetCommandRefusal supplies the reason for them.
bool DIC_CChildFrame::HandlesCommand(int id) {
    switch (id) {
        case kCmdSave: case kCmdCopy: case kCmdCut: case kCmdPaste: case kCmdDelete: case kCmdUndo:
        case kCmdRedo: case kCmdAddRow: case kCmdInsertRow: case kCmdGridRowMode: case kCmdSpySelection:
        case kCmdDuplicate: case kCmdSortAscending: case kCmdSortDescending: case kCmdRenumberAddresses:
        case kCmdIntDecimal: case kCmdIntHexadecimal: case kCmdFindReplace:
        case kCmdColors: case kCmdFont: case kCmdExpand: case kCmdCollapse: case kCmdShowTree:
        case kCmdHideTree: case kCmdPrint: case kCmdExit: case kCmdAbout:
        case kCmdAddStructure: case kCmdRenameStructure: case kCmdDeleteStructure:
            return true;
        default: return RealFormatOfCommand(id) >= 0 || IsProjectCommand(id);
    }
}

// The one place that decides whether a command may run: the tool bar, the right-click menu and
// OnCommand all ask here. It must not change anything, as it is called on each new selection.
bool DIC_CChildFrame::IsCommandEnabled(int id) {
    Kejlist_CListCtrl& list = m_pListView->GetList();
    Kejdata_CUndoRedo& undo = m_pDocument->GetTree().GetUndoRedo();
    const bool editing = list.IsEditing();
    // While the workbench's project commands are locked (a build, a
    // password, resources not reserved, a read-only run) the list's edits
    // are too.
    const bool locked = m_pApp && m_pApp->IsWorkbenchLocked();
    switch (id) {
        // A name being edited in the tree stays open while states are read.
        case kCmdSave: return m_pDocument->GetModifiedFlag() != 0;
        case kCmdCopy: return !locked && list.CanCopy() != 0;
        case kCmdCut: return !locked && list.CanCut() != 0;
        case kCmdPaste: return !locked && list.CanPaste() != 0;
        case kCmdDelete: return !locked && list.CanDelete() != 0;
        // While a cell is being edited its text is not yet a step on the stacks, so undo and redo
        // wait until the edit has ended.
        case kCmdUndo: return !editing && undo.CanUndo();
        case kCmdRedo: return !editing && undo.CanRedo();
        case kCmdAddRow:
        case kCmdInsertRow: return !locked && !editing;
        case kCmdGridRowMode: return true;
        case kCmdSpySelection: return Kejlist_CBaseListCtrl::IsDicBaseDebug() != 0;
        case kCmdDebugFB: return Kejlist_CBaseListCtrl::IsDicBaseDebug() != 0 && list.IsInstance() != 0;
        case kCmdDuplicate: return !locked && list.CanDuplicate() != 0;
        case kCmdSortAscending:
        case kCmdSortDescending:
            // Sorting is offered on the variables and the defined words only, and needs a list
            // that has been filled.
            return !locked && !editing && list.GetDataList() && (list.IsVarTabSelected() || list.IsDefWordTabSelected());
        case kCmdRenumberAddresses: return !locked && list.CanRenumberAddress() != 0;
        case kCmdIntDecimal:
        case kCmdIntHexadecimal:
        case kCmdColors:
        case kCmdFont:
        case kCmdShowTree:
        case kCmdHideTree:
        case kCmdPrint:
        case kCmdExit:
        case kCmdAbout: return true;
        case kCmdExpand: return !editing && list.CanExpandSelection() != 0;
        case kCmdCollapse: return !editing && list.CanCollapseSelection() != 0;
        case kCmdFindReplace: return !locked && !editing && list.GetDataList() != nullptr;
        case kCmdAddStructure:
        case kCmdRenameStructure:
        case kCmdDeleteStructure:
            if (m_pApp && (m_pApp->IsBusy(1) || m_pApp->IsSingleResource())) return false;
            // The structure commands act on the selected tree node, so they ask the tree control
            // and not the list.
            return m_pTreeView->GetTabs()->IsStructureSelected() != 0;
        // Real formats can be chosen at any time. Every other id, the project commands among them,
        // ends here as disabled.
        default: return RealFormatOfCommand(id) >= 0;
    }
}

std::string DIC_CChildFrame::GetCommandRefusal(int id) {
    if (const char* refusal = ProjectCommandRefusal(id)) return refusal;
    return {};
}

bool DIC_CChildFrame::OnCommand(int id) {
    // Checked again here because a key or a call from outside can arrive without the action having
    // been disabled first. False means that nothing was done.
    if (!IsCommandEnabled(id)) return false;
    Kejlist_CListCtrl& list = m_pListView->GetList();
    switch (id) {
        case kCmdAddStructure:
        case kCmdRenameStructure:
        case kCmdDeleteStructure: {
            // A workbench started read-only changes no structure.
            if (m_pApp && m_pApp->GetCommandLineInfo()->m_bReadOnly) break;
            Kejtree_CTabCtrl* tabs = m_pTreeView->GetTabs();
            if (id == kCmdAddStructure) tabs->TreeAddStructure();
            if (id == kCmdRenameStructure) tabs->TreeRenameStructure();
            if (id == kCmdDeleteStructure) tabs->TreeDeleteStructure();
            break;
        }
        case kCmdSave:
            // The workbench saves all its documents, this one with them; the
            // tree is then read back unless a user hook saves the variables
            // its own way.
            if (!m_pApp) {
                m_pDocument->SaveChanges();
                break;
            }
            if (m_pApp->SaveAllDocuments() && !ProHookExistFunction("ProHookSaveChangeVar"))
                m_pDocument->GetTree().RefreshFromDataBase();
            break;
        case kCmdCopy: list.Copy(); break;
        case kCmdCut: list.Cut(); break;
        case kCmdPaste: list.Paste(); break;
        case kCmdDelete: list.DeleteSelection(); break;
        case kCmdUndo:
        case kCmdRedo: {
            Kejdata_CUndoRedo& stacks = m_pDocument->GetTree().GetUndoRedo();
            // Enabled only when there is a step to take.
            if (id == kCmdUndo)
                stacks.Undo();
            else
                stacks.Redo();
            // The step just undone is now the next one to redo, and the step just redone the next
            // one to undo. That is the command whose recorded version states have to be exchanged,
            // so the lookup comes after the move.
            m_pListView->ExchangeVersionStates(id == kCmdUndo ? stacks.GetNextRedo() : stacks.GetNextUndo());
            m_pDocument->UpdateTitle(m_pDocument->GetTree().GetCurrentTreeTab());
            break;
        }
        case kCmdAddRow: list.AddRow(); break;
        case kCmdInsertRow: list.InsertRow(); break;
        case kCmdGridRowMode: list.SetLineMode(list.IsLineMode() ? 0 : 1); break;
        case kCmdSpySelection: list.SpySel(); break;
        case kCmdDebugFB: list.CallFBDebug(); break;
        case kCmdDuplicate: RunDuplicate(); break;
        case kCmdSortAscending: RunSort(1); break;
        case kCmdSortDescending: RunSort(0); break;
        case kCmdRenumberAddresses: RunRenumberAddresses(); break;
        case kCmdFindReplace: OpenFindReplace(); break;
        case kCmdColors: list.ChangeColors(); break;
        case kCmdExpand: list.ExpandSelection(); break;
        case kCmdShowTree:
        case kCmdHideTree: ToggleTree(); break;
        case kCmdCollapse: list.CollapseSelection(); break;
        case kCmdPrint:
            // The print module on the project, with the history outside
            // Fennrick mode, once the print hook lets it.
            if (ProHookOnPrint() != 1 || !m_pApp) break;
            if (auto* document = dynamic_cast<Zam_CDocArchitecture*>(m_pApp->GetArchitectureDocument())) {
                const std::unique_ptr<Pog_CPrnInterface> pog = document->MakePrintInterface();
                if (!ZAM_QESH(QeshIsFennrickMode)) pog->ActivateHistory();
                pog->PrnShowDialog(this);
            }
            break;
        // close() goes through closeEvent, which can refuse. If it is accepted, the window is
        // deleted later from the event loop, so returning from here still finds the object alive.
        case kCmdExit:
            // Closes the dictionary (the workbench keeps running) when its
            // changes allow it.
            close();
            break;
        case kCmdAbout:
            if (m_pApp) m_pApp->OnAbout("DIC");
            break;
        case kCmdFont: list.SelectFont(); break;
        case kCmdIntDecimal:
        case kCmdIntHexadecimal:
            // Only one of the two formats changes; the other is read back from the view and passed
            // along.
            m_pListView->SetFormats(id == kCmdIntHexadecimal ? 16 : 10, m_pListView->GetRealFormat());
            break;
        default:
            if (RealFormatOfCommand(id) < 0) return false;
            m_pListView->SetFormats(m_pListView->GetIntFormat(), RealFormatOfCommand(id));
            break;
    }
    return true;
}

void DIC_CChildFrame::closeEvent(QCloseEvent* event) {
    // A cancelled question, or a failed save that was requested, keeps the window open with its
    // changes. Otherwise the base class closes it, and WA_DeleteOnClose deletes it.
    if (!m_pDocument->SaveModified()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

void DIC_CChildFrame::RememberPrevious(QMdiSubWindow* previous) { m_previous.Remember(previous, this); }

// ------------------------------------------------------------- opening

DIC_CChildFrame* Zam_GetDictionaryFrame(CZamApp&) { return g_pFrame; }

DIC_CChildFrame* Zam_GetActiveDictionary(CZamApp& app) {
    Zam_CMainFrame* main = app.GetMainFrame();
    // The window can exist without being the active one; the answer is then nullptr. A main frame
    // that is missing counts the same.
    return g_pFrame && main && main->GetMdiArea()->activeSubWindow() == g_pFrame ? g_pFrame : nullptr;
}

void Zam_DictionaryDebugModeChanged(bool debugging) {
    // The empty folder makes the list keep the project folder it was given when the window was
    // built.
    if (g_pFrame) g_pFrame->GetListView().DebugModeChanged(debugging, std::string());
}

// Deletes the window directly, without closeEvent, so the user is not asked. With keepEdits
// non-zero the pending changes are saved first, otherwise they are dropped. The destructor clears
// g_pFrame.
void Zam_CloseDictionary(int keepEdits) {
    if (!g_pFrame) return;
    if (keepEdits && g_pFrame->GetDocument().IsModified()) g_pFrame->GetDocument().SaveChanges();
    delete g_pFrame;
}

DIC_CChildFrame* Zam_ShowDictionaryScope(CZamApp& app) {
    // A new window reads the requested scope from the application while it is being created, so no
    // refresh is needed in that case.
    if (!g_pFrame) return Zam_OpenDictionary(app);
    // The scope asked for is shown even after the project was saved:
    // keeping the selection would leave the window on the node it showed.
    g_pFrame->GetDocument().RefreshScope(0);
    if (Zam_CMainFrame* main = app.GetMainFrame()) main->GetMdiArea()->setActiveSubWindow(g_pFrame);
    return g_pFrame;
}

DIC_CChildFrame* Zam_OpenDictionary(CZamApp& app) {
    Zam_CMainFrame* main = app.GetMainFrame();
    Zam_CProject* project = app.GetOpenProject();
    if (!main || !project || !app.GetDataServer()) return nullptr;
    // A window that is already open is only brought to the front; its scope stays as it is.
    // Zam_ShowDictionaryScope is the call that changes it.
    if (g_pFrame) {
        main->GetMdiArea()->setActiveSubWindow(g_pFrame);
        return g_pFrame;
    }
    Host().m_pApp = &app;
    Kejdata_SetHost(&Host());
    // The row dialog of row mode and the type and member pop-ups.
    Kejdata_SetDialogs(&Kejdb_Dialogs());
    // In single-resource mode the dictionary holds the workbench's resource
    // alone.
    auto* single = app.IsSingleResource() ? dynamic_cast<Zam_CDocSingleRes*>(app.GetArchitectureDocument()) : nullptr;
    Zam_CResource* resource = single ? single->GetCurrentResource() : nullptr;
    Zam_CConfiguration* configuration = resource ? resource->GetConfiguration() : nullptr;
    // Set on every opening, also to false, because the host is kept between windows. It must be
    // right before the document is created, since the tree asks for it when it is read.
    Host().m_bSingleResource = configuration != nullptr;
    auto document = configuration ? std::make_unique<Dic_CDoc>(app.GetDataServer(), ScopeKindOf(app),
                                                               app.m_strDictionaryScopeResource,
                                                               app.m_strDictionaryScopeItem, configuration->GetName(),
                                                               resource->GetName())
                                  : std::make_unique<Dic_CDoc>(app.GetDataServer(), ScopeKindOf(app),
                                                               app.m_strDictionaryScopeResource,
                                                               app.m_strDictionaryScopeItem);
    // The project's name and comment are database texts; the title is ours, in UTF-8.
    document->SetProjectTitle(
        plat::codepage::ToUtf8(project->GetName() + " (* " + project->GetSingleLineComment() + " *)"));
    document->SetApp(&app);
    // From addSubWindow on the MDI area is the parent of the frame, which deletes itself when
    // closed. The frame owns the document.
    auto* frame = new DIC_CChildFrame(&app, std::move(document));
    // The active window has to be noted before the new one is added and activated, or its own
    // placement could no longer be given back on closing.
    frame->RememberPrevious(main->GetMdiArea()->activeSubWindow());
    main->GetMdiArea()->addSubWindow(frame);
    // Done only now, because the frame's constructor has attached the views; the messages sent
    // while the tree is filled need them to show anything.
    frame->GetDocument().InitTree();
    // Opened while the workbench debugs: the list starts in debug mode. The
    // list's mode outlives its window: one closed while debugging left it on
    // line, which the end of the debugging could not tell a closed window.
    const bool debugging = app.GetDebugState() == 1;
    // The second condition covers a list still marked as debugging after the debugger has stopped.
    // The call then passes false and switches it back to editing.
    if (debugging || Kejlist_CBaseListCtrl::IsDicBaseDebug())
        frame->GetListView().DebugModeChanged(debugging, std::string());
    frame->setWindowTitle(QString::fromStdString(frame->GetDocument().GetTitle()));
    frame->showMaximized();
    main->GetMdiArea()->setActiveSubWindow(frame);
    return frame;
}
