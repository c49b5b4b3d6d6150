// The architecture document's command table: for each command that has its
// handler here, when it is enabled and what it runs. The commands not listed
// stay disabled.
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "toolchain/controller/Tov_Exports.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"
#include "workbench/dialogs/Zam_CShowDep.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/iowiring/Zam_IOWiring.h"
#include "iowiring/Hux_CMdiChildWnd.h"
#include "platform/Vok/Vok.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/requests/Zam_CServicesRequests.h"

namespace usermsg = plat::usermsg;

namespace {

// IsDocCommandEnabled() and RunDocCommand() switch on the same ids, so a command handled here
// needs a case in both. An id without a case goes to the command groups in the default branch.
// ID_ENTER_PASSWORD has no case: it is only sent through the main frame.
enum : int {
    ID_SAVE = 863,
    ID_SAVE_AS = 864,
    ID_COMPACT_DATABASE = 925,
    ID_UNDO = 57643,
    ID_REDO = 57644,
    ID_BROWSER = 714,
    ID_STOP_BUILD = 764,
    ID_EVENTS_VIEWER = 769,
    ID_TYPES = 841,
    ID_DEFINED_WORDS = 842,
    ID_POU_PARAMETERS = 912,
    ID_PROGRAM_LOCAL_VARIABLES = 753,
    ID_PROGRAM_PARAMETERS = 754,
    ID_ENTER_PASSWORD = 733,
    ID_DEPENDENCIES = 718,
    ID_IO_WIRING = 796,
};

// What the views are told after the project's libraries changed.
constexpr int kLibrariesChanged = 0x407;

// The dictionary list's grid commands, never enabled while the architecture
// window is active.
bool IsGridCommand(int id) { return id == 706 || id == 709 || id == 710 || id == 722 || id == 725; }

}  // namespace

std::optional<bool> Zam_CDocArchitecture::IsDocCommandEnabled(int id) {
    // Tested before the switch, so that none of the groups in the default branch can enable these
    // ids.
    if (IsGridCommand(id)) return false;
    switch (id) {
        case ID_SAVE:
        case ID_SAVE_AS:
        case ID_COMPACT_DATABASE:
            return !IsReadOnly();
        case ID_UNDO:
            return CanUndo();
        case ID_REDO:
            return CanRedo();
        case ID_BROWSER:
            // The browser reads the sources a running build writes.
            return m_pProject != nullptr && m_pStructure && m_pStructure->GetDataServer() &&
                   Tov_IsThreadRunning() == 0;
        case ID_EVENTS_VIEWER:
            // The events viewer is not part of this installation (the main
            // frame tells what it needs).
            return false;
        case ID_STOP_BUILD:
            return Tov_IsThreadRunning() != 0;
        case ID_IO_WIRING: {
            // A resource box is enough by itself, while a configuration box also needs an element
            // selected in its tree. With no item selected the kind is 0.
            const uint16_t item = m_pSelectedItem ? m_pSelectedItem->GetItemKind() : 0;
            return item == ZAM_ITEM_RESOURCE || (item == ZAM_ITEM_CONFIGURATION && SelectedTreeElement());
        }
        case ID_DEPENDENCIES: {
            // A library has no libraries of its own to choose.
            CZamApp* app = Zam_GetApp();
            // Besides a writable project that is no library, this needs no running build and a
            // debug state other than 1. Without an application object the debug state does not
            // count against it.
            return m_pStructure && !m_pStructure->IsALibrary() && !IsReadOnly() && Tov_IsThreadRunning() == 0 &&
                   !(app && app->GetDebugState() == 1);
        }
        case ID_TYPES:
        case ID_DEFINED_WORDS:
        case ID_POU_PARAMETERS:
            return m_pProject != nullptr;
        case ID_PROGRAM_LOCAL_VARIABLES:
        case ID_PROGRAM_PARAMETERS: {
            Zam_CProjectElement* tree = SelectedTreeElement();
            // RunDocCommand() tests the same selection again before it opens the dictionary, since
            // it does not ask this function.
            return SelectedBoxResource() && tree && tree->GetType() == ZAM_TYPE_PROGRAM;
        }
        default:
            // Each group answers with an empty optional for an id it leaves to the next one. A
            // group's false is a real answer, "disabled", and ends the search just as true does.
            if (std::optional<bool> build = IsBuildCommandEnabled(id)) return build;
            if (const std::optional<bool> launch = IsLaunchCommandEnabled(id)) return launch;
            if (const std::optional<bool> exchange = IsExchangeCommandEnabled(id)) return exchange;
            if (const std::optional<bool> variables = IsVariableExchangeCommandEnabled(id)) return variables;
            if (const std::optional<bool> versions = IsVersionControlCommandEnabled(id)) return versions;
            return IsSelectionCommandEnabled(id);
    }
}

// The cases of this switch return true for "handled", not for "succeeded": a command that is
// refused or has nothing to do also returns true, so it is not offered to the groups below.
bool Zam_CDocArchitecture::RunDocCommand(int id) {
    switch (id) {
        case ID_SAVE:
            OnFileSave();
            return true;
        case ID_SAVE_AS:
            OnFileSaveAs();
            return true;
        case ID_COMPACT_DATABASE:
            if (m_pProject) m_pProject->CompactDatabase();
            return true;
        case ID_UNDO:
            OnUndo();
            return true;
        case ID_REDO:
            OnRedo();
            return true;
        case ID_BROWSER:
            OpenBrowser(false);
            return true;
        case ID_IO_WIRING:
            OpenIoWiring();
            return true;
        case ID_DEPENDENCIES: {
            CZamApp* app = Zam_GetApp();
            // The debug state is tested again here, before any window comes up.
            if (!m_pStructure || (app && app->GetDebugState() == 1)) return true;
            // The editors and the dictionary show what the libraries give.
            if (Zam_IsEditorOrDictionaryOpen(0)) {
                Zam_ShowOpenDocumentsRefusal(Zam_GetDocString(ZAM_IDS_DOCUMENT_OPEN), Zam_DocCaption());
                return true;
            }
            // The dialog changes the project's libraries at once; after OK
            // every resource and view follows them. While it is up, the
            // services module's library moves are refused.
            struct DialogOpen {
                // The destructor puts the flag back to 0 on every way out, an exception from the
                // dialog included. Copying is deleted because a copy's destructor would clear the
                // flag too early.
                CZamApp* app;
                explicit DialogOpen(CZamApp* a) : app(a) { if (app) app->m_bDependenciesDialogOpen = 1; }
                ~DialogOpen() { if (app) app->m_bDependenciesDialogOpen = 0; }
                DialogOpen(const DialogOpen&) = delete;
                DialogOpen& operator=(const DialogOpen&) = delete;
            } open(app);
            // `open` lives until the end of this case, so the flag is still 1 while the resources
            // and views are brought up to date after OK.
            Zam_CShowDep dialog(*m_pStructure, Zam_GetMainFrame());
            if (dialog.exec() == QDialog::Accepted) {
                ZAM_QESH(QeshUpdateResource, -1);
                // Every view shows the libraries' state again.
                std::vector<Zam_IProjectObserver*> views = m_hardwareViews;
                // The two lists are joined in a local copy, so a view that changes the document's
                // own lists while it handles the message does not disturb this loop.
                views.insert(views.end(), m_linkViews.begin(), m_linkViews.end());
                for (Zam_IProjectObserver* view : views) view->OnProjectMessage(kLibrariesChanged, 0, nullptr);
                // The redraw waits until every view has had the message, so no view is drawn from
                // the old state of another.
                RedrawAllViews();
            }
            return true;
        }
        case ID_STOP_BUILD:
            // Once the user confirms, the build ends at its next step and
            // reports that it was stopped.
            if (Tov_IsThreadRunning()) Tov_StopThreadWithConfirmation(1);
            return true;
        case ID_TYPES:
            OpenDictionaryOn(ZAM_DIC_SCOPE_TYPES, "", "");
            return true;
        case ID_DEFINED_WORDS:
            OpenDictionaryOn(ZAM_DIC_SCOPE_DEFINED_WORDS, "", "");
            return true;
        case ID_POU_PARAMETERS:
            OpenDictionaryOn(ZAM_DIC_SCOPE_PARAMETERS, "", "");
            return true;
        case ID_PROGRAM_LOCAL_VARIABLES:
        case ID_PROGRAM_PARAMETERS: {
            Zam_CResource* resource = SelectedBoxResource();
            Zam_CProjectElement* program = SelectedTreeElement();
            // The dictionary is opened with a resource label and a program name, so both
            // selections must be there and the tree element must be a program.
            if (!resource || !program || program->GetType() != ZAM_TYPE_PROGRAM) return true;
            if (id == ID_PROGRAM_PARAMETERS && program->IsLockedByPassword()) {
                // The password may open it; otherwise nothing is shown.
                if (Zam_CMainFrame* frame = Zam_GetMainFrame()) frame->RouteCommand(ID_ENTER_PASSWORD);
                // RouteCommand() is not relied on for an answer; the lock itself is read again. A
                // wrong or cancelled password, or no main frame to ask through, leaves it locked
                // and ends the command here.
                if (program->IsLockedByPassword()) return true;
            }
            OpenDictionaryOn(id == ID_PROGRAM_PARAMETERS ? ZAM_DIC_SCOPE_PARAMETERS : ZAM_DIC_SCOPE_VARIABLES,
                             Zam_DictionaryResourceLabel(*resource), program->GetName());
            return true;
        }
        case ID_EVENTS_VIEWER:
            if (m_pProject) {
                // The folder is held in a local because both calls take a pointer into the string.
                const std::string folder = ProjectFolder();
                ZAM_QESH(QeshEventsLogger, folder.c_str());
                ZAM_QESH(QeshEventsViewer, folder.c_str());
            }
            return true;
        default:
            // The build group answers with a plain bool, where false means "not mine" and the
            // search goes on.
            if (RunBuildCommand(id)) return true;
            // From here on an empty optional means "not mine". A value is final, so a contained
            // false is returned at once and the later groups are not asked.
            if (const std::optional<bool> launch = RunLaunchCommand(id)) return *launch;
            if (const std::optional<bool> exchange = RunExchangeCommand(id)) return *exchange;
            if (const std::optional<bool> variables = RunVariableExchangeCommand(id)) return *variables;
            if (const std::optional<bool> versions = RunVersionControlCommand(id)) return *versions;
            return RunSelectionCommand(id);
    }
}

// Opens the wiring window on a resource and returns true only when its document was opened. The
// order matters: the dictionary is settled first, then the project is saved, and only then is the
// wiring window of another resource closed or the new one prepared.
bool Zam_CDocArchitecture::OpenIoWiring(Zam_CResource* resource) {
    CZamApp* app = Zam_GetApp();
    Zam_CMainFrame* frame = Zam_GetMainFrame();
    if (!app || !frame || !m_pProject) return false;
    // The menu command passes no resource, so the main frame's active element is used; an element
    // of another type ends in false.
    if (!resource) resource = dynamic_cast<Zam_CResource*>(frame->GetActiveElement());
    if (!resource) return false;
    bool cancelled = false;
    if (DIC_CChildFrame* dictionary = Zam_GetDictionaryFrame(*app)) {
        // SaveModified() returning false leaves the dictionary open, and the wiring window is then
        // not opened.
        if (dictionary->GetDocument().SaveModified())
            Zam_CloseDictionary(0);
        else
            cancelled = true;
    }
    Zam_CIOWiringTemplate& wiring = Zam_GetIOWiringTemplate(*app);
    Hux_CMdiChildWnd* open = wiring.GetFrame();
    // A hidden frame counts as no window, so the target check below applies to it as well.
    if (open && open->isHidden()) open = nullptr;
    // The wiring window reads the project from the database.
    if (IsModified() && !m_pProject->IsProjectReadOnly()) SaveProjectDocument(0);
    if (cancelled) return false;
    // Resources are compared by name. With the window on RES1, a request for RES1 goes straight to
    // its document, while one for RES2 must first close the window.
    if (open && open->Document().ResourceName == resource->GetName())
        return wiring.OpenResourceDocument(resource, true) != nullptr;
    if (open) {
        // The window of another resource goes once it may (it asks to save).
        if (!open->close()) return false;
    } else {
        Zam_CConfiguration* configuration = resource->GetConfiguration();
        // Checked only when no wiring window is showing. A target reference of 0 or below brings
        // up the message; 1 or more goes on.
        if (!configuration || configuration->GetTargetRef() <= 0) {
            usermsg::MessageBox(Zam_GetDocString(ZAM_IDS_NO_IO_DEVICE), Zam_DocCaption(), usermsg::MB_OK);
            return false;
        }
    }
    // Any result other than 0 stops the opening without a message from here. The window handle is
    // passed as a plain integer.
    if (ProHookWiringCall(static_cast<intptr_t>(frame->winId()), app->GetProjectDatabasePath().c_str(),
                          resource->GetResourceNumber()) != 0)
        return false;
    return wiring.OpenResourceDocument(resource, true) != nullptr;
}

// Gives the resource followed by its configuration in brackets, such as "RES1 (CONF1)". A parent
// that is not a project element leaves the brackets empty: "RES1 ()".
std::string Zam_DictionaryResourceLabel(const Zam_CProjectElement& resource) {
    auto* configuration = dynamic_cast<Zam_CProjectElement*>(resource.GetParent());
    return resource.GetName() + " (" + (configuration ? configuration->GetName() : "") + ")";
}

// OpenDictionary() takes no arguments, so the scope travels through three fields of the
// application object. They must be written before the view is called, or the dictionary would open
// on the previous scope.
void Zam_CDocArchitecture::OpenDictionaryOn(int kind, const std::string& resourceLabel, const std::string& item) {
    CZamApp* app = Zam_GetApp();
    if (!app) return;
    app->m_nDictionaryScopeKind = kind;
    app->m_strDictionaryScopeResource = resourceLabel;
    app->m_strDictionaryScopeItem = item;
    // Any architecture view can open the dictionary: the active one is preferred, then the
    // hardware view, then the link view. With none of them the scope stays stored and nothing
    // opens.
    Zam_CViewArchitecture* view = m_pActiveView ? m_pActiveView : GetHardwareView();
    if (!view) view = GetLinkView();
    if (view) view->OpenDictionary();
}
