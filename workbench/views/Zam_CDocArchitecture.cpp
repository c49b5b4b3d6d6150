/*
 * Holds the state of an open project for the workbench: its views, selection, title, resource
 * reservation, browser and commands. OnNewDocument attaches the document to the project structure,
 * which receives the addresses of the two view lists, and reserves the resources; OnCloseDocument
 * undoes the attachment. A failed reservation still opens the project, but IsReadOnly then blocks
 * the commands that change it. Zam_CDocSingleRes follows the same path for one chosen resource,
 * replacing the general reservation with one for that resource.
 */
#include "workbench/views/Zam_CDocArchitecture.h"

#include "workbench/archview/Zam_CDlgResourceSelection.h"
#include "platform/codepage/CodePage.h"
#include "workbench/shell/Zam_CMainMenu.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <utility>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>

#include "browser/Yul_Start.h"
#include "database/server/Ruk_CDataServer.h"
#include "projectmodel/Zam_CProtectedElement.h"
#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/archview/Zam_CViewSingleRes.h"
#include "workbench/linkview/Zam_CViewArchiLink.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "workbench/shell/Zam_Strings.h"
#include "workbench/views/Zam_DocText.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "workbench/dialogs/Zam_DlgText.h"

namespace usermsg = plat::usermsg;

namespace {

// One built-in text, found by its id in Zam_GetDocString.
struct DocString {
    uint32_t id;
    const char* text;
};

// The "%s" markers are filled in order by FormatTexts, so their number and order must match the
// values passed where the text is used.
constexpr DocString kDocStrings[] = {
    {ZAM_IDS_SAVE_DICTIONARY, "Changes in dictionary must be saved. \nDo you want to save and close the dictionary?"},
    {ZAM_IDS_BAD_RESOURCE, "Unable to open the project. The resource name or number is incorrect ."},
    {ZAM_IDS_RESOURCE_LOCKED, "Unable to open the %s project. It is locked by %s."},
    {ZAM_IDS_VSC_MODIFIED, " - Locally modified"},
    {ZAM_IDS_VSC_UP_TO_DATE, " - Up to date"},
    {ZAM_IDS_CONFIRM_CLEAN,
     "Are you sure that you want to clean the project? On-line changes will no longer be possible following this "
     "command."},
    {ZAM_IDS_CREATE_DOCUMENT_FAILED, "Failed to create empty document."},
    {ZAM_IDS_LOCK_RESOURCES_FAILED,
     "The resources of the project could not be reserved for %s. The project is opened read-only."},
    // ---- texts of the document's commands
    {ZAM_IDS_ADD_CHILD_SFC, "Add Child SFC "},
    {ZAM_IDS_ADD, "Add"},
    {ZAM_IDS_RENAME, "Rename"},
    {ZAM_IDS_KIND_FUNCTION, "Function"},
    {ZAM_IDS_KIND_FUNCTION_BLOCK, "Function Block"},
    {ZAM_IDS_PROJECT_EXISTS, "Project already exists."},
    {ZAM_IDS_KIND_CONFIGURATION, "Configuration"},
    {ZAM_IDS_PROJECT_NAME_EMPTY, "The project name is empty!"},
    {ZAM_IDS_PROJECT_FOLDER_EXISTS, "This project already exists!"},
    {ZAM_IDS_PROJECT_DESCRIPTION, "Project description"},
    {ZAM_IDS_CONFIGURATION_DESCRIPTION, "Configuration description"},
    {ZAM_IDS_RESOURCE_DESCRIPTION, "Resource description"},
    {ZAM_IDS_POU_DESCRIPTION, "POU description"},
    {ZAM_IDS_ADD_FC_SUBPROGRAM, "Add FC Sub-program"},
    {ZAM_IDS_KIND_PROGRAM, "Program"},
    {ZAM_IDS_KIND_NETWORK, "Network"},
    {ZAM_IDS_LAST_CONFIGURATION, "Unable to delete configuration.\nA project must contain at least one configuration!"},
    {ZAM_IDS_CONNECTION_INVALID,
     "Unable to set connection properties.\nPlease change the network or the target defined for the configuration."},
    {ZAM_IDS_IO_WIRING, "I/O Wiring"},
    {ZAM_IDS_COPY, "&Copy"},
    {ZAM_IDS_PASTE, "&Paste"},
    {ZAM_IDS_CUT, "Cu&t"},
    {ZAM_IDS_CLOSE_BEFORE_RENAME, "Please close all documents before renaming!"},
    {ZAM_IDS_DELETE, "&Delete"},
    {ZAM_IDS_OPEN, "&Open"},
    {ZAM_IDS_LOCKED_BY_OTHER, "Some other user locks the %s or some foreign element.\n\nRetry this operation later."},
    {ZAM_IDS_UNLOCK_QUESTION,
     "Performing concurrent changes on %s may produce unpredictable errors. You must immediately avoid unlocking "
     "while someone else uses this resource.\n\nProceed to unlock %s?"},
    {ZAM_IDS_NO_FB_INSTANCE, "No instance exists for this function block"},
    {ZAM_IDS_UNLOCK_RESOURCE, "&Unlock %s Used By %s"},
    {ZAM_IDS_SAVE_CLOSE_DICTIONARY, "Changes in dictionary must be saved. \nDo you want to save and close the dictionary?"},
    {ZAM_IDS_DELETE_GROUP, "All variables attached to this group will be deleted.\n Proceed?"},
    {ZAM_IDS_PROPERTIES, "Properties"},
    {ZAM_IDS_KIND_CONNECTION, "Connection"},
    {ZAM_IDS_KIND_RESOURCE, "Resource"},
    {ZAM_IDS_KIND_VARIABLE_GROUP, "Variable group"},
    {ZAM_IDS_DOCUMENT_OPEN, "Cannot perform this operation.\nDocument is currently open."},
    {ZAM_IDS_NO_IO_DEVICE,
     "No I/O device available.\nPlease begin by first defining a target for the configuration (configuration or "
     "resource properties)."},
    {ZAM_IDS_DEFINED_WORDS, "Defined Words"},
    {ZAM_IDS_RELOADING, "Reloading Project."},
    {ZAM_IDS_KIND_PROGRAM_GROUP, "Program group"},
    {ZAM_IDS_RESELECT_INSTANCES,
     "After saving the latest change, you will need to reselect the function block instances in your IEC 61499 "
     "programs."},
    {ZAM_IDS_SAVE_AS_TITLE, "Save project as..."},
    {ZAM_IDS_SAVE_AS_BAD_FOLDER,
     "The project cannot be copied to %s: choose a new folder inside an existing one, outside the project."},
    {ZAM_IDS_SAVE_AS_COPY_FAILED, "The project could not be copied to %s. Nothing was saved there."},
    {ZAM_IDS_SAVE_AS_OPEN_FAILED, "The copy of the project in %s could not be opened."},
    {ZAM_IDS_USE_BITMAP, "Use bitmap"},
    {ZAM_IDS_SUPPORT_61850, "Support IEC61850"},
    {ZAM_IDS_PAGE_GENERAL, "General"},
};

// Guards g_buildEndCheck, which is shared by all documents of the process.
std::mutex g_buildCheckMutex;
Zam_CDocArchitecture::BuildEndCheck g_buildEndCheck;

// With no check installed a build may end. The check runs with the mutex held, so it must not call
// SetBuildEndCheck, which would lock the same mutex again.
bool MayEndBuild() {
    std::lock_guard<std::mutex> lock(g_buildCheckMutex);
    return !g_buildEndCheck || g_buildEndCheck();
}

// Replaces the "%s" markers of `format` in order.
std::string FormatTexts(std::string format, const std::vector<std::string>& values) {
    // The search goes on behind the inserted value, so a "%s" inside a value is not taken for a
    // marker. "Unlock %s Used By %s" with Res1 and PC1.user gives "Unlock Res1 Used By PC1.user".
    // Surplus values are ignored, and surplus markers stay in the text.
    size_t from = 0;
    for (const std::string& value : values) {
        const size_t at = format.find("%s", from);
        if (at == std::string::npos) break;
        format.replace(at, 2, value);
        from = at + value.size();
    }
    return format;
}

// Commands of the document's menus. Their handlers belong to the
// project's editing, build, export and version-control commands; until
// those are present the commands stay disabled.
const std::vector<int> kCommandIds = {
    // editing and structure
    816, 907, 911, 910, 941, 879, 880, 865, 874, 875, 943, 801, 802, 956, 818, 755, 832, 860, 945, 59394, 824, 836,
    837, 838, 839, 840, 947, 751, 998, 999, 7099, 923, 714, 706, 709, 710, 722, 725,
    // the dictionary on a scope
    841, 842, 912, 753, 754,
    // files, build and target
    864, 925, 886, 888, 987, 889, 988, 797, 798, 764, 7134, 7135, 903, 904, 905, 906, 927, 969, 713, 771, 769,
    // tools, import, export and version control
    716, 7054, 796, 718, 564, 7138, 7791, 61275, 985, 986, 7055, 7121, 7056, 715, 7116, 7117, 7118, 7119, 7120,
    7057, 990, 991, 992, 993, 994, 995, 996, 997, 7048, 7049,
    // saving, undo and the clipboard
    863, 57643, 57644, 57635, 57634, 57637, 57607,
    // the link view's, while a link view is the active view
    ZAM_CMD_INTERNAL_BINDING_LIST, ZAM_CMD_EXTERNAL_BINDING_LIST, ZAM_CMD_VIEW_SOURCE, ZAM_CMD_TOGGLE_OUTPUT,
    ZAM_CMD_MAXIMIZE};

// These commands go to the active link view instead of RunDocCommand. IsCommandEnabled and
// OnCommand both ask here and must agree, because the cast in OnCommand relies on the test made in
// IsCommandEnabled.
bool IsLinkViewCommand(int id) {
    switch (id) {
        case ZAM_CMD_INTERNAL_BINDING_LIST: case ZAM_CMD_EXTERNAL_BINDING_LIST: case ZAM_CMD_VIEW_SOURCE:
        case ZAM_CMD_TOGGLE_OUTPUT: case ZAM_CMD_MAXIMIZE:
            return true;
        default:
            return false;
    }
}

// Commands that change the project (never enabled while it is only read).
bool ChangesProject(int id) {
    // An id not listed counts as changing the project, so a new command is disabled in a read-only
    // project until it is added here. A listed id merely passes this one test; the others in
    // IsCommandEnabled still apply.
    switch (id) {
        case 714: case 764: case 923: case 886: case 888: case 987: case 889: case 988: case 7134: case 7135: case 903:
        case 904: case 905: case 906: case 927: case 969: case 769: case 716: case 7054: case 7138: case 7791:
        case 986: case 7055: case 7121: case 7056: case 715: case 7116: case 7117: case 7118: case 7119:
        case 7120: case 7057: case 994: case 995: case 996: case 997: case 7049:
        case 841: case 842: case 912: case 753: case 754:
        // Printing reads the project (on line too).
        case 57607:
        // Open (907) shows a program in its editor: on line and in a read-only
        // project too, where the editor shows it without letting it change.
        case 907:
        // Descriptions and property sheets show a project that is only read
        // (on line, read-only, busy) without letting it change.
        case 801: case 802: case 956: case 910: case 941: case 911:
        // So do the binding lists, whose editor is then read-only.
        case ZAM_CMD_INTERNAL_BINDING_LIST: case ZAM_CMD_EXTERNAL_BINDING_LIST:
        case ZAM_CMD_VIEW_SOURCE: case ZAM_CMD_TOGGLE_OUTPUT: case ZAM_CMD_MAXIMIZE:
            return false;
        default:
            return true;
    }
}

}  // namespace

std::string Zam_DocCaption() { return Zam_AppCaption(); }

std::string Zam_FormatDocString(uint32_t id, const std::vector<std::string>& values) {
    return FormatTexts(Zam_GetDocString(id), values);
}

// Searches the application's strings first, then kDocStrings, then the dialog texts. An
// application string with the same id therefore replaces the text in the table above.
std::string Zam_GetDocString(uint32_t id) {
    std::string text = Zam_GetAppString(id);
    if (!text.empty()) return text;
    for (const DocString& entry : kDocStrings)
        if (entry.id == id) return entry.text;
    return Zam_GetDlgTableString(id);
}

// ---------------------------------------------------------------------------
// Construction

Zam_CDocArchitecture::Zam_CDocArchitecture(Zam_CProjectStructure* structure, std::string userIdentity)
    : m_pStructure(structure), m_strUserIdentity(std::move(userIdentity)) {}

// The browser goes first because it reads the project's database, which the steps below let go of.
Zam_CDocArchitecture::~Zam_CDocArchitecture() {
    m_pBrowser.reset();
    DestroyProperties();
    if (!m_bClosed) {
        // A document destroyed without closing still gives its resources
        // back and lets go of the model.
        if (m_bResourcesLocked) UnlockUsedResources();
        // The structure was given the addresses of this document's view lists, so it must drop
        // them before the members are destroyed.
        if (m_pStructure && m_pProject) m_pStructure->SetView(nullptr, nullptr);
    }
    // Another document may have registered itself in the meantime; its registration must stay.
    if (m_pStructure && m_pStructure->GetDocument() == this) m_pStructure->SetDocument(nullptr);
}

std::string Zam_CDocArchitecture::MakeUserIdentity(const std::string& computerName, const std::string& userName) {
    return computerName + "." + userName;
}

// Replaces the check for the whole process; an empty one lifts the restriction.
void Zam_CDocArchitecture::SetBuildEndCheck(BuildEndCheck check) {
    std::lock_guard<std::mutex> lock(g_buildCheckMutex);
    g_buildEndCheck = std::move(check);
}

// ---------------------------------------------------------------------------
// Opening and closing

int Zam_CDocArchitecture::OnNewDocument() {
    if (!m_pStructure) return 0;
    m_pStructure->SetDocument(this);
    DeleteContents();
    m_bClosed = false;
    // Passes the addresses of the lists, not copies. OnChangedViewList can therefore refill them
    // in place later, and the structure sees the change without another call.
    m_pProject = m_pStructure->SetView(&m_linkViews, &m_hardwareViews);
    if (!m_pProject) return 0;
    SetTitle(MakeTitle());
    m_bConfirmClean = ZAM_QESH(QeshIsFennrickMode) ? 1 : 0;
    // Needs m_pProject, so it follows SetView. The result is not tested: when the reservation
    // fails the project still opens, read-only through m_bLockFailed.
    LockUsedResources();
    // The project structure has read the model when it opened the project;
    // reading it again here would add every element a second time.
    return 1;
}

bool Zam_CDocArchitecture::OnCloseDocument() {
    // Closing twice is harmless: the second call reports success without repeating the steps.
    if (m_bClosed) return true;
    // Asked before anything is released, so a refused close leaves the document fully working.
    if (!MayEndBuild()) return false;
    ForgetSelectedItem();
    // The browser reads the project's database: it goes first.
    m_pBrowser.reset();
    // Cleared before the main frame is told, so that nothing reached from there finds a view of
    // the closing document as the active one.
    m_pActiveView = nullptr;
    m_pFocusView = nullptr;
    CZamApp* app = Zam_GetApp();
    if (app && app->GetMainFrame()) {
        app->GetMainFrame()->SetStatusText(1, std::string());
        app->GetMainFrame()->OnProjectClosed();
    }
    if (m_pStructure && m_pProject) {
        // The graphic information is saved while the structure still holds the project; SetView
        // with nulls gives it up right after.
        m_pProject->SaveGraphicInfo();
        m_pStructure->SetView(nullptr, nullptr);
    }
    m_views.clear();
    m_linkViews.clear();
    m_hardwareViews.clear();
    DeleteContents();
    m_bClosed = true;
    return true;
}

// Project Sample with comment Demo gives "Sample (* Demo *)". Under version control, status 1 adds
// " - Locally modified" and status 2 " - Up to date"; other values add nothing.
std::string Zam_CDocArchitecture::MakeTitle() const {
    if (!m_pProject) return std::string();
    // The title is our text: the project's name and comment (database texts) join it in UTF-8.
    std::string title = plat::codepage::ToUtf8(m_pProject->GetName() + " (* " + m_pProject->GetSingleLineComment() + " *)");
    if (m_bVersionControl) {
        if (m_pProject->GetVSCStatus() == 1) title += Zam_GetDocString(ZAM_IDS_VSC_MODIFIED);
        if (m_pProject->GetVSCStatus() == 2) title += Zam_GetDocString(ZAM_IDS_VSC_UP_TO_DATE);
    }
    return title;
}

void Zam_CDocArchitecture::SetTitle(const std::string& title) {
    m_strTitle = title;
    CZamApp* app = Zam_GetApp();
    if (app && app->GetMainFrame() && app->GetMainFrame()->GetMdiArea()) {
        // A window belongs to this document when its "ZamDocument" property holds this very
        // address as a void pointer. Code that creates such a window must set the property with
        // that type, or the title will not follow.
        for (QMdiSubWindow* window : app->GetMainFrame()->GetMdiArea()->subWindowList())
            if (window->property("ZamDocument").value<void*>() == this)
                window->setWindowTitle(QString::fromStdString(title));
    }
}

void Zam_CDocArchitecture::ResetTitle() { SetTitle(MakeTitle()); }

// Renews both titles; the windows' come first, then the main frame's own.
void Zam_CDocArchitecture::ShowProjectName() {
    ResetTitle();
    if (CZamApp* app = Zam_GetApp(); app && app->GetMainFrame()) app->GetMainFrame()->ResetTitle();
}

std::string Zam_CDocArchitecture::ProjectFolder() const {
    return m_pProject ? m_pProject->GetProjectFolder() : std::string();
}

// ---------------------------------------------------------------------------
// State

int Zam_CDocArchitecture::IsProcessReadOnly(int process) {
    CZamApp* app = Zam_GetApp();
    // Without an application object nothing can be busy.
    return app ? app->IsBusy(process) : 0;
}

// No project counts as read-only, so callers need no test of their own. A password lock and a
// failed reservation hold regardless of whether the workbench is busy.
int Zam_CDocArchitecture::IsReadOnly() {
    if (!m_pProject) return 1;
    if (m_pProject->IsLockedByPassword()) return 1;
    // Resources that could not be reserved for this workbench may be in
    // another's hands: the project is only read.
    if (m_bLockFailed) return 1;
    return IsProcessReadOnly(1) ? 1 : 0;
}

void Zam_CDocArchitecture::SetModifiedFlag(int modified) {
    // While the project is read-only the flag keeps its value, for a call that clears it as well
    // as for one that sets it.
    if (!IsReadOnly()) m_bModified = modified;
}

// ---------------------------------------------------------------------------
// Resource locking

void Zam_CDocArchitecture::ReportLockFailure() {
    usermsg::MessageBox(FormatTexts(Zam_GetDocString(ZAM_IDS_LOCK_RESOURCES_FAILED), {m_strUserIdentity}),
                        Zam_AppCaption(), usermsg::MB_OK | usermsg::MB_ICONWARNING);
}

bool Zam_CDocArchitecture::LockAllFreeResources() {
    Ruk_CDataServer* server = m_pStructure ? m_pStructure->GetDataServer() : nullptr;
    if (!server) return false;
    // The first text is the user to replace and the second the new one. Starting from the empty
    // user takes the free resources, and swapping the two gives them back.
    if (server->DsChangeAllResourcesUser(std::string(), m_strUserIdentity)) return true;
    // Some database may have taken the identity before another failed:
    // give back what was taken so that nothing stays marked.
    server->DsChangeAllResourcesUser(m_strUserIdentity, std::string());
    return false;
}

void Zam_CDocArchitecture::UnlockAllResources() {
    Ruk_CDataServer* server = m_pStructure ? m_pStructure->GetDataServer() : nullptr;
    if (server) server->DsChangeAllResourcesUser(m_strUserIdentity, std::string());
}

void Zam_CDocArchitecture::LockUsedResources() {
    // A missing project or server is a quiet return, not a failure: m_bLockFailed stays as it is
    // and no message appears. A second call while the resources are held does nothing.
    if (m_bResourcesLocked || !m_pProject || !m_pStructure || !m_pStructure->GetDataServer()) return;
    if (LockAllFreeResources()) {
        m_bResourcesLocked = 1;
        m_bLockFailed = false;
        return;
    }
    // This flag is what makes IsReadOnly answer 1; a later successful reservation clears it.
    m_bLockFailed = true;
    ReportLockFailure();
}

void Zam_CDocArchitecture::UnlockUsedResources() {
    // Without a reservation of its own the document must not ask the server to give anything back.
    if (!m_bResourcesLocked) return;
    UnlockAllResources();
    m_bResourcesLocked = 0;
}

// ---------------------------------------------------------------------------
// Browser and cleaning

void Zam_CDocArchitecture::UpdateBrowser() {
    if (!m_pProject) return;
    RequestBrowse(QESH_BROWSE_UPDATE, ProjectFolder(), false);
}

void Zam_CDocArchitecture::OpenBrowser(bool hidden) {
    if (!m_pProject) return;
    RequestBrowse(hidden ? QESH_BROWSE_HIDDEN : QESH_BROWSE_SHOW, ProjectFolder(), false);
}

// Offers the request to the services session first and serves it here when it was not delivered. A
// request to show the browser is not offered at all, so `delivered` stays 0 and it is served
// directly.
void Zam_CDocArchitecture::RequestBrowse(int kind, const std::string& folder, bool resourceFolder) {
    const int32_t flag = resourceFolder ? 1 : 0;
    int32_t delivered = 0;
    if (kind == QESH_BROWSE_HIDDEN) delivered = ZAM_QESH(QeshBrowseStartHidden, folder.c_str(), flag);
    else if (kind == QESH_BROWSE_UPDATE) delivered = ZAM_QESH(QeshBrowseUpdate, folder.c_str(), flag);
    if (!delivered) ServeBrowseRequest(kind, folder, resourceFolder);
}

// Answers true when the request was carried out. Stopping succeeds even without a browser, while a
// kind not known here or a folder outside the project is turned down before a browser is created.
bool Zam_CDocArchitecture::ServeBrowseRequest(int kind, const std::string& folder, bool resourceFolder) {
    if (!m_pProject) return false;
    if (kind == QESH_BROWSE_STOP) {
        if (m_pBrowser) m_pBrowser->StopBrowse();
        return true;
    }
    if (kind != QESH_BROWSE_SHOW && kind != QESH_BROWSE_HIDDEN && kind != QESH_BROWSE_UPDATE) return false;
    // Any program of the session may ask: only this project's folders are
    // browsed (a run writes browse files there).
    namespace fs = std::filesystem;
    std::error_code askedError, projectError;
    // Without a trailing separator, so that "P/" names P.
    auto normal = [](fs::path path) { return path.has_filename() ? path : path.parent_path(); };
    // Editors join a resource's folders with backslashes.
    std::string named = folder;
    std::replace(named.begin(), named.end(), '\\', '/');
    // Resolves links and ".." in both paths, so that different spellings of one folder compare
    // equal.
    const fs::path asked = normal(fs::weakly_canonical(fs::path(named), askedError));
    const fs::path project = normal(fs::weakly_canonical(fs::path(ProjectFolder()), projectError));
    if (folder.empty() || askedError || projectError) return false;
    std::string single;
    if (resourceFolder) {
        // A resource folder lies exactly two levels below the project. For project /P, "/P/C1/R1"
        // is accepted and gives the browse file "C1\R1\R1.brw"; "/P/R1" and "/P/C1/X/R1" are
        // refused.
        if (asked.parent_path().parent_path() != project) return false;
        const std::string resource = asked.filename().string();
        single = asked.parent_path().filename().string() + "\\" + resource + "\\" + resource + ".brw";
    } else if (asked != project) {
        return false;
    }
    Ruk_CDataServer* server = m_pStructure ? m_pStructure->GetDataServer() : nullptr;
    // Created at the first request and kept for the later ones until the document closes.
    if (!m_pBrowser) m_pBrowser = std::make_unique<Yul_CInterface>();
    if (!m_pBrowser->YulOpen(server, nullptr, ProjectFolder(), single, kind == QESH_BROWSE_SHOW)) return false;
    // For a visible browser, opening is all that is done here; the hidden and update kinds have to
    // be started explicitly.
    if (kind != QESH_BROWSE_SHOW) m_pBrowser->StartBrowse();
    return true;
}

bool Zam_CDocArchitecture::IsBrowsing() const { return m_pBrowser && m_pBrowser->IsBrowsing(); }

void Zam_CDocArchitecture::BlockBrowser(uint32_t w, uint32_t l) {
    if (m_pBrowser) m_pBrowser->Block(w, l);
}

// The question depends on m_bConfirmClean, which OnNewDocument takes from the session; without it
// cleaning goes ahead at once. The second button, Cancel, is the default, so a hasty Enter does
// not clean the project.
bool Zam_CDocArchitecture::ConfirmClean() {
    if (!m_bConfirmClean) return true;
    return usermsg::MessageBox(Zam_GetDocString(ZAM_IDS_CONFIRM_CLEAN), Zam_AppCaption(),
                               usermsg::MB_OKCANCEL | usermsg::MB_ICONQUESTION | usermsg::MB_DEFBUTTON2) ==
           usermsg::IDOK;
}

// ---------------------------------------------------------------------------
// Views

void Zam_CDocArchitecture::AddView(Zam_IArchitectureView* view) {
    // A null view or one already in the list is ignored, which keeps each view in m_views once.
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
    m_views.push_back(view);
    OnChangedViewList();
}

// The selection is dropped without going through DeselectItem: that would call the item and its
// view, which is just going away.
void Zam_CDocArchitecture::RemoveView(Zam_IArchitectureView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    // A view that goes takes its items, its activation and its focus along.
    if (m_pSelectedItem && static_cast<Zam_IArchitectureView*>(m_pSelectedItem->GetView()) == view)
        m_pSelectedItem = nullptr;
    if (static_cast<Zam_IArchitectureView*>(m_pActiveView) == view) m_pActiveView = nullptr;
    if (static_cast<Zam_IArchitectureView*>(m_pFocusView) == view) m_pFocusView = nullptr;
    OnChangedViewList();
}

// Rebuilds both lists from m_views. Kind 1 goes to the link list and any other kind to the
// hardware list. Inserting at the front reverses the order, so views added as A, B, C are listed
// as C, B, A.
void Zam_CDocArchitecture::OnChangedViewList() {
    m_linkViews.clear();
    m_hardwareViews.clear();
    for (Zam_IArchitectureView* view : m_views) {
        auto& list = view->GetViewKind() == 1 ? m_linkViews : m_hardwareViews;
        list.insert(list.begin(), view);
    }
}

// ---------------------------------------------------------------------------
// Selection

Zam_CProjectElement* Zam_CDocArchitecture::GetSelectedElement() const {
    // Resource and configuration items can have an element selected inside them, and that one
    // comes first. If there is none, or for other kinds of item, the item's own element is the
    // answer.
    if (!m_pSelectedItem) return nullptr;
    const uint16_t kind = m_pSelectedItem->GetItemKind();
    if (kind == ZAM_ITEM_RESOURCE || kind == ZAM_ITEM_CONFIGURATION)
        if (Zam_CProjectElement* element = m_pSelectedItem->GetSelectedElement()) return element;
    return m_pSelectedItem->GetElement();
}

// Walks from the selected element's protected element up through its protected parents and returns
// the nearest one whose password has not been entered. Null means that nothing is selected or that
// no level locks it.
Zam_CProtectedElement* Zam_CDocArchitecture::GetLockingProtectedElement() const {
    Zam_CProjectElement* element = GetSelectedElement();
    if (!element) return nullptr;
    for (Zam_CProtectedElement* protectedElement = element->GetProtectedElement(); protectedElement;
         protectedElement = protectedElement->GetProtectedParent())
        if (protectedElement->IsPasswordProtected() && !protectedElement->IsEnteredPasswordValid(0))
            return protectedElement;
    return nullptr;
}

bool Zam_CDocArchitecture::IsSelectedElementLocked() const {
    Zam_CProjectElement* element = GetSelectedElement();
    return element && element->IsLocked();
}

bool Zam_CDocArchitecture::IsSelectedElementReadOnly() const {
    Zam_CProjectElement* element = GetSelectedElement();
    return element && element->IsReadOnly(1);
}

void Zam_CDocArchitecture::SelectItem(Zam_CGraphItem* item) {
    // Runs for a null item too, so SelectItem(nullptr) clears the selection.
    DeselectItem();
    if (!item) return;
    m_pSelectedItem = item;
    item->Select();
    if (Zam_CProjectElement* element = item->GetElement())
        if (Zam_CConfiguration* configuration = element->GetConfiguration()) m_pCurrentConfiguration = configuration;
}

void Zam_CDocArchitecture::DeselectItem() {
    if (!m_pSelectedItem) return;
    Zam_CGraphItem* item = m_pSelectedItem;
    // Cleared before the item is told, so that code reached from Unselect already finds no
    // selection in the document.
    m_pSelectedItem = nullptr;
    item->Unselect();
    if (item->GetView()) item->GetView()->SetStatusText({});
}

void Zam_CDocArchitecture::OnViewActivated(Zam_CViewArchitecture* view) {
    // The same view activated again keeps its selection and just has its status text renewed. A
    // different view, or null, ends the selection, since the selected item belongs to the view
    // being left.
    if (view == m_pActiveView) {
        if (m_pSelectedItem)
            m_pSelectedItem->ShowStatus();
        else if (view)
            view->SetStatusText({});
        return;
    }
    DeselectItem();
    m_pActiveView = view;
}

Zam_CViewArchitecture* Zam_CDocArchitecture::GetArchitectureView() const { return FindView<Zam_CViewArchitecture>(); }

// Gives the first match in the order the views were added, not in the reversed order of
// m_hardwareViews.
Zam_CViewArchitecture* Zam_CDocArchitecture::GetHardwareView() const {
    for (Zam_IArchitectureView* view : m_views)
        if (auto* found = dynamic_cast<Zam_CViewArchitecture*>(view); found && found->GetViewKind() == 0) return found;
    return nullptr;
}

// A single-resource view can also be of kind 1, so it is excluded here; GetSingleResourceView
// finds it.
Zam_CViewArchitecture* Zam_CDocArchitecture::GetLinkView() const {
    for (Zam_IArchitectureView* view : m_views)
        if (auto* found = dynamic_cast<Zam_CViewArchitecture*>(view);
            found && found->GetViewKind() == 1 && !found->IsSingleResourceView())
            return found;
    return nullptr;
}

Zam_CViewArchitecture* Zam_CDocArchitecture::GetSingleResourceView() const {
    for (Zam_IArchitectureView* view : m_views)
        if (auto* found = dynamic_cast<Zam_CViewArchitecture*>(view); found && found->IsSingleResourceView())
            return found;
    return nullptr;
}

void Zam_CDocArchitecture::RedrawAllViews() {
    // Views in the list that are not a Zam_CViewArchitecture are passed over.
    for (Zam_IArchitectureView* view : m_views)
        if (auto* widget = dynamic_cast<Zam_CViewArchitecture*>(view)) widget->RedrawRect();
}

void Zam_CDocArchitecture::RefreshOtherViews(Zam_CViewArchitecture* view) {
    if (!view) return;
    // The loop runs over a copy of the list, so a RelayoutItems that adds or removes a view does
    // not invalidate the iteration.
    for (Zam_IArchitectureView* other : std::vector<Zam_IArchitectureView*>(m_views))
        if (auto* widget = dynamic_cast<Zam_CViewArchitecture*>(other);
            widget && widget != view && widget->GetViewKind() == view->GetViewKind())
            widget->RelayoutItems(true);
}

// ---------------------------------------------------------------------------
// IEC 61499 programs by name

void Zam_CDocArchitecture::GetIec61499ProgramsByName(std::vector<std::string>& names,
                                                     std::map<std::string, size_t>& index,
                                                     std::vector<std::vector<Zam_CProgram*>>& lists) {
    // Without a project the three outputs keep their old content; otherwise they are emptied and
    // filled afresh.
    if (!m_pProject) return;
    names.clear();
    index.clear();
    lists.clear();
    std::vector<Zam_CNode*> nodes;
    m_pProject->GetEqualizedHierarchy(&nodes);
    for (Zam_CNode* node : nodes) {
        auto* program = dynamic_cast<Zam_CProgram*>(node);
        if (!program || program->GetIEC61499Kind() == 0 || program->GetSection() != ZAM_SECTION_PROGRAMS) continue;
        // `index` gives a name's position in both `names` and `lists`, which grow together.
        // Programs found as A, B, A give names {A, B}, index A to 0 and B to 1, and lists with two
        // programs for A and one for B. A name seen before keeps its position, as emplace does not
        // overwrite.
        auto [entry, added] = index.emplace(program->GetName(), lists.size());
        if (added) {
            lists.emplace_back();
            names.push_back(program->GetName());
        }
        lists[entry->second].push_back(program);
    }
}

// ---------------------------------------------------------------------------
// Commands

const std::vector<int>& Zam_CDocArchitecture::GetCommandIds() { return kCommandIds; }

bool Zam_CDocArchitecture::IsCommandEnabled(int commandId) {
    // The tests run from general to special, and the first that fails disables the command. A link
    // view's command is decided by that view and does not reach the document's own handlers.
    if (!m_pProject || m_bClosed) return false;
    // What this installation does not have yet stays disabled.
    if (Zam_GetAwaitedCommandText(commandId)) return false;
    if (ChangesProject(commandId) && IsReadOnly()) return false;
    if (GetSingleResourceView() && Zam_CViewSingleRes::IsCommandDisabled(commandId)) return false;
    if (IsLinkViewCommand(commandId)) {
        // The cast gives null when no view is active or when the active one is of another class,
        // and the command is then disabled.
        auto* link = dynamic_cast<Zam_CViewArchiLink*>(m_pActiveView);
        return link && link->IsCommandEnabled(commandId);
    }
    // The handlers present; the other commands stay disabled.
    return IsDocCommandEnabled(commandId).value_or(false);
}

// An empty text means the command is enabled. The reasons known here are tried first, and what
// remains is left to GetBuildCommandRefusal.
std::string Zam_CDocArchitecture::GetCommandRefusal(int commandId) {
    if (IsCommandEnabled(commandId)) return {};
    if (!m_pProject || m_bClosed) return "No project is open.";
    if (GetSingleResourceView() && Zam_CViewSingleRes::IsCommandDisabled(commandId))
        return "Not in single-resource mode: open the project with all its resources to use this command.";
    return GetBuildCommandRefusal(commandId);
}

bool Zam_CDocArchitecture::OnCommand(int commandId) {
    // Tested again at the moment of running, since the state may have changed after the menu was
    // drawn. For a link view command this also proves that m_pActiveView is a Zam_CViewArchiLink,
    // which the unchecked cast below needs.
    if (!IsCommandEnabled(commandId)) return false;
    if (IsLinkViewCommand(commandId)) return static_cast<Zam_CViewArchiLink*>(m_pActiveView)->OnCommand(commandId);
    return RunDocCommand(commandId);
}

// ---------------------------------------------------------------------------
// Single-resource document

Zam_CDocSingleRes::Zam_CDocSingleRes(Zam_CProjectStructure* structure, std::string userIdentity,
                                     std::string* resourceText)
    : Zam_CDocArchitecture(structure, std::move(userIdentity)), m_pResourceText(resourceText) {}

int Zam_CDocSingleRes::OnNewDocument() {
    if (!m_pStructure) return 0;
    m_pStructure->SetDocument(this);
    DeleteContents();
    m_bClosed = false;
    // With no current resource, LockUsedResources takes all free resources instead of a single
    // one.
    m_pCurrentResource = nullptr;
    m_pProject = m_pStructure->SetView(&m_linkViews, &m_hardwareViews);
    if (!m_pProject) return 0;
    LockUsedResources();  // every free resource, for the time of the choice

    // Every refusal from here on must leave through this function. It gives back the general
    // reservation and detaches the model; otherwise the resources would stay marked with this user
    // although no document is open.
    auto fail = [this]() {
        UnlockUsedResources();
        m_pCurrentResource = nullptr;
        m_pStructure->SetView(nullptr, nullptr);
        m_pProject = nullptr;
        return 0;
    };
    // An empty text opens the selection dialog; a given one is looked up without asking.
    const std::string text = m_pResourceText ? *m_pResourceText : std::string();
    Zam_CResource* resource = nullptr;
    if (text.empty()) {
        // No resource named: the user chooses one.
        Zam_CDlgResourceSelection dialog(QApplication::activeWindow(), m_pProject);
        if (dialog.exec() != QDialog::Accepted || !(resource = dialog.GetChosenResource())) return fail();
    } else if (!(resource = dynamic_cast<Zam_CResource*>(m_pProject->FindNode(2, text)))) {
        usermsg::MessageBox(Zam_GetDocString(ZAM_IDS_BAD_RESOURCE), Zam_AppCaption(), usermsg::MB_OK);
        return fail();
    }
    if (resource->IsLockedByUser()) {
        usermsg::MessageBox(FormatTexts(Zam_GetDocString(ZAM_IDS_RESOURCE_LOCKED),
                                        {resource->GetName(), resource->GetLockUser()}),
                            Zam_AppCaption(), usermsg::MB_OK);
        return fail();
    }
    m_pResourceText->clear();
    // From here on LockUsedResources reserves this resource alone, and ResourceFolder has a folder
    // to give.
    m_pCurrentResource = resource;

    std::string trimmed = resource->GetSingleLineComment();
    // Removes leading blanks; a comment of blanks alone becomes empty and is left out of the
    // title. Project Sample (Demo) with resource 1, Res1 and comment " Main" gives "Sample (* Demo
    // *) 1: Res1 (* Main *)".
    trimmed.erase(0, trimmed.find_first_not_of(' ') == std::string::npos ? trimmed.size()
                                                                            : trimmed.find_first_not_of(' '));
    std::string title = m_pProject->GetName() + " (* " + m_pProject->GetSingleLineComment() + " *) " +
                        std::to_string(resource->GetResourceNumber()) + ": " + resource->GetName();
    if (!trimmed.empty()) title += " (* " + trimmed + " *)";
    title = plat::codepage::ToUtf8(title);  // names and comments: database texts
    if (CZamApp* app = Zam_GetApp()) app->SetCurrentResourceFolder(ResourceFolder());
    SetTitle(title);
    // The general reservation made for the choice becomes the reservation
    // of the chosen resource alone.
    UnlockUsedResources();
    // The release just before still went by m_bAllResourcesLocked and covered everything; this
    // call follows m_pCurrentResource. If it fails, the document opens read-only.
    LockUsedResources();
    return 1;
}

// Has two modes: with a chosen resource it reserves that one, and without it falls back on the
// general reservation. m_bAllResourcesLocked records which was taken, so that the release matches
// it.
void Zam_CDocSingleRes::LockUsedResources() {
    if (m_bResourcesLocked) return;
    if (m_pCurrentResource) {
        Ruk_CDataServer* server = m_pStructure ? m_pStructure->GetDataServer() : nullptr;
        if (!m_pProject || !server) return;
        if (!server->DsChangeResourceUser(m_pCurrentResource->GetReference(), m_strUserIdentity)) {
            // Not reserved: another workbench may hold it, so it is only read.
            m_bLockFailed = true;
            ReportLockFailure();
            return;
        }
        // Also undoes the mark of a general reservation that failed earlier: once the chosen
        // resource is reserved, the project can be changed.
        m_bLockFailed = false;
        m_bAllResourcesLocked = 0;
        m_bResourcesLocked = 1;
        return;
    }
    Zam_CDocArchitecture::LockUsedResources();
    if (m_bResourcesLocked) m_bAllResourcesLocked = 1;
}

void Zam_CDocSingleRes::UnlockUsedResources() {
    if (!m_bResourcesLocked) return;
    // Goes by what was reserved, not by what is chosen now: during OnNewDocument a resource is
    // already chosen while the general reservation still stands.
    if (m_bAllResourcesLocked || !m_pCurrentResource) {
        UnlockAllResources();
    } else if (m_pProject && m_pStructure && m_pStructure->GetDataServer()) {
        m_pStructure->GetDataServer()->DsChangeResourceUser(m_pCurrentResource->GetReference(), std::string());
    }
    m_bAllResourcesLocked = 0;
    m_bResourcesLocked = 0;
}

// Puts every view into the link list whatever its kind, newest first, and leaves the hardware list
// alone.
void Zam_CDocSingleRes::OnChangedViewList() {
    m_linkViews.clear();
    for (Zam_IArchitectureView* view : m_views) m_linkViews.insert(m_linkViews.begin(), view);
}

void Zam_CDocSingleRes::PrepareReopen() {
    // Writes the resource's number into the text shared with the caller. The next OnNewDocument
    // finds it there and opens the same resource without showing the dialog.
    if (m_pCurrentResource && m_pResourceText) *m_pResourceText = std::to_string(m_pCurrentResource->GetResourceNumber());
}

// Empty while no resource is chosen; ServeBrowseRequest turns such a folder down.
std::string Zam_CDocSingleRes::ResourceFolder() const {
    if (!m_pCurrentResource) return std::string();
    std::string folder;
    m_pCurrentResource->GetDir(folder);
    return folder;
}

void Zam_CDocSingleRes::UpdateBrowser() {
    if (!m_pProject) return;
    // The last argument marks a resource folder, so the request is checked two levels below the
    // project and limited to the resource's own browse file.
    RequestBrowse(QESH_BROWSE_UPDATE, ResourceFolder(), true);
}

void Zam_CDocSingleRes::OpenBrowser(bool hidden) {
    if (!m_pProject) return;
    // A hidden browser of the resource is an update of its browse file.
    RequestBrowse(hidden ? QESH_BROWSE_UPDATE : QESH_BROWSE_SHOW, ResourceFolder(), true);
}

// ---------------------------------------------------------------------------
// Frames

bool Zam_CDocArchitecture::ActivateHardwareFrame() {
    Zam_CMainFrame* frame = Zam_GetMainFrame();
    // Without a main frame nothing is activated and the answer is false; ActivateLinkFrame behaves
    // the same way.
    return frame && frame->ActivateDocumentFrame(103);
}

bool Zam_CDocArchitecture::ActivateLinkFrame() {
    Zam_CMainFrame* frame = Zam_GetMainFrame();
    return frame && frame->ActivateDocumentFrame(104);
}
