// The main frame's side of the editor requests: what the requests need of
// the application, the frame's commands and its debugger.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <cstdlib>
#include <iterator>
#include <tuple>
#include <vector>

#include "iowiring/Hux_CMdiChildWnd.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProtectedElement.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/requests/Zam_CServicesRequests.h"
#include "workbench/requests/Zam_EditorRequests.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/iowiring/Zam_IOWiring.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

// The application that the frame serves (its client).
CZamApp* FrameApp(Zam_CMainFrame& frame) { return dynamic_cast<CZamApp*>(&frame.GetClient()); }

// Null both when the client is not a CZamApp and when the application has no architecture
// document, so callers need only one test.
Zam_CDocArchitecture* ArchitectureDocument(Zam_CMainFrame& frame) {
    CZamApp* app = FrameApp(frame);
    return app ? dynamic_cast<Zam_CDocArchitecture*>(app->GetArchitectureDocument()) : nullptr;
}

// Gives the request code its view of the frame without tying it to the frame's class.
// OnEditorRequest makes one on the stack for each request, so nothing may keep a pointer to it
// after the request returns.
class FrameRequestHost final : public Zam_IEditorRequestHost {
public:
    explicit FrameRequestHost(Zam_CMainFrame& frame) : m_frame(frame) {}

    Zam_CProject* GetOpenProject() override { return m_frame.GetClient().GetOpenProject(); }
    Zam_IEditorDebugger* GetEditorDebugger() override { return m_frame.GetEditorDebugger(); }
    int GetDebugState() override {
        CZamApp* app = FrameApp(m_frame);
        // Without an application the state reads as 0, as the interface still needs an answer.
        return app ? app->GetDebugState() : 0;
    }
    void RefreshTargetStatus() override { m_frame.OnTargetStatusChanged(); }
    // User 30 to the frame: the refresh runs when a debugger object exists.
    void PostStatusRefresh() override {
        // The host is gone by the time the timer fires, so the lambda captures the frame and not
        // this. Naming the frame as context makes Qt drop the call if the frame is destroyed
        // first.
        Zam_CMainFrame* frame = &m_frame;
        QTimer::singleShot(0, frame, [frame] { frame->OnTargetStatusChanged(); });
    }
    void RedrawArchitectureViews() override { m_frame.GetClient().RefreshAllViews(); }
    void RunFrameCommand(int commandId) override { m_frame.RouteCommand(commandId); }
    int SaveAllModified() override {
        CZamApp* app = FrameApp(m_frame);
        // With no application there is nothing to save, and the result is 0.
        return app ? app->SaveAllModified(nullptr, 1, 0) : 0;
    }
    void ShowUnknownRequest() override {
        plat::usermsg::MessageBox("Zam RECEIVED -> UNKNOWN MESSAGE", "Zam", plat::usermsg::MB_OK);
    }

private:
    Zam_CMainFrame& m_frame;
};

}  // namespace

int32_t Zam_CMainFrame::OnEditorRequest(uint32_t code) {
    FrameRequestHost host(*this);
    return zam_requests::ServeEditorRequest(static_cast<int32_t>(code), host);
}

Zam_CResource* Zam_CMainFrame::FindResourceByRefs(int32_t configRef, int32_t resourceRef) {
    return zam_requests::FindResourceByRefs(GetClient().GetOpenProject(), configRef, resourceRef);
}

std::string Zam_CMainFrame::ResolveInstancePath(const std::string& path, Zam_CProgram* program,
                                                int32_t resourceRef) {
    // Without an open project the path is resolved against a null data server.
    Zam_CProject* project = GetClient().GetOpenProject();
    return zam_requests::ResolveInstancePath(project ? project->GetDataServer() : nullptr, path,
                                             program, resourceRef);
}

void Zam_CMainFrame::UpdateAllResourcesFromRefresh() {
    if (CZamApp* app = FrameApp(*this))
        Zam_CServicesRequests(*app, *this, Zam_ServicesModulePort()).UpdateAllResourcesFromRefresh();
}

void Zam_CMainFrame::PostPasswordChanged(void* block) {
    // The block belongs to this call from here on and must come from malloc, as the branch without
    // an application releases it with free. The work runs from the event loop after the caller has
    // returned, so the caller must neither use nor free the block.
    auto* passwords = static_cast<Zam_SPasswordBlock*>(block);
    QTimer::singleShot(0, this, [this, passwords] {
        CZamApp* app = FrameApp(*this);
        if (app) {
            Zam_CServicesRequests(*app, *this, Zam_ServicesModulePort()).OnPasswordChanged(passwords);
        } else {
            // Overwrites the passwords before the memory is released. The volatile access keeps
            // the compiler from dropping writes to memory that is about to be freed.
            volatile char* bytes = reinterpret_cast<volatile char*>(passwords);
            for (size_t i = 0; i < sizeof *passwords; ++i) bytes[i] = 0;
            std::free(passwords);
        }
    });
}

void Zam_CMainFrame::UnlockElementForEditing(Zam_CProjectElement* program) {
    // Null stands for the element selected in the architecture document, which is how the Enter
    // password command calls this. With neither an argument nor a selection nothing happens, not
    // even the redraw.
    Zam_CProjectElement* element = program;
    if (!element)
        if (Zam_CDocArchitecture* document = ArchitectureDocument(*this))
            element = document->GetSelectedElement();
    if (!element) return;
    UnlockProtectedProgram(element);
    // The views are redrawn whatever the unlocking came to.
    GetClient().RefreshAllViews();
}

bool CZamApp::ReloadUserSettings() {
    const Zam_CSettings& s = m_WorkbenchSettings;
    auto snapshot = [&s] {
        // make_tuple copies each value, so the first snapshot survives the reload. The colours go
        // through a vector because a built-in array would be stored as a pointer, and two
        // snapshots would then compare equal whatever the colours were.
        return std::make_tuple(s.m_dwRecentFileCount, s.m_bReopenLastProject, s.m_bConfirmSave,
                               s.m_bHmiViewerOn, s.m_bHmiScreenBuildOn,
                               std::vector<Zam_COLORREF>(std::begin(s.m_DictionaryColours),
                                                         std::end(s.m_DictionaryColours)),
                               s.m_strDictionaryFontFace, s.m_dwDictionaryFontValue,
                               s.m_bDictionaryFontFlag, s.m_Iec61499LinkColour, s.m_MixedLinkColour,
                               s.m_RegularLinkColour, s.m_DistributionRowColour);
    };
    const auto before = snapshot();
    // The order matters: without a project structure the settings are not loaded at all. A failed
    // load also returns false, so false does not tell it apart from a load that changed nothing.
    if (!m_pProjectStructure || !LoadUserSettings()) return false;
    // The lambda reads the settings by reference and now sees the loaded values. A recent-file
    // count going from 4 to 6 gives true; a change to a setting outside the tuple gives false, so
    // a setting that callers must react to has to be added there.
    return snapshot() != before;
}

bool Zam_CMainFrame::OnServicesRequest(uint32_t message, int64_t wParam, int64_t lParam,
                                       int32_t& result) {
    CZamApp* app = FrameApp(*this);
    // False reports the message as not handled and leaves result untouched.
    if (!app) return false;
    Zam_CServicesRequests requests(*app, *this, Zam_ServicesModulePort());
    return requests.Serve(message, wParam, lParam, result);
}

namespace {

// RequestsCommandState and RunRequestsCommand switch on the same ids, so a command added here
// needs a case in both: one to enable it, one to carry it out.
constexpr int kProjectProperties = 765;
constexpr int kIOWiring = 790;
constexpr int kRunTimeSettings = 917;
constexpr int kBuildSettings = 799;
constexpr int kEnterPassword = 733;

// The protected element above the architecture's selection, which Enter
// password unlocks; none without a document or selection.
Zam_CProtectedElement* PasswordElement(Zam_CMainFrame& frame) {
    Zam_CDocArchitecture* document = ArchitectureDocument(frame);
    Zam_CProjectElement* selected = document ? document->GetSelectedElement() : nullptr;
    return selected ? selected->GetProtectedElement() : nullptr;
}

// Enter password asks only for a password that is still wanted: not for an
// element another user holds, nor, in a read-only workbench, for a program
// whose resource the user opened.
bool CanEnterPassword(Zam_CMainFrame& frame, Zam_CProtectedElement& element) {
    // An element without a password lock has nothing to ask for, so the command is off for it.
    if (!element.IsLockedByPassword() || element.IsLockedByUser()) return false;
    CZamApp* app = FrameApp(frame);
    Zam_CResource* resource = element.GetResource();
    // Every part must hold for the refusal. In a read-only workbench, a protected program without
    // a valid entered password is refused if its resource is protected too but IsReadOnly(1) is
    // false for it; if that resource still counts as read-only, the password may be entered.
    return !(app && app->GetCommandLineInfo()->m_bReadOnly && element.IsPasswordProtected() &&
             !element.IsEnteredPasswordValid(0) && resource && resource->IsPasswordProtected() &&
             !resource->IsReadOnly(1));
}

// The wiring window open (not only kept hidden), or none. Asked of the
// windows themselves: one being destroyed is no wiring window any more.
Hux_CMdiChildWnd* OpenWiringWindow(Zam_CMainFrame& frame) {
    // isHidden tells of a window hidden on purpose; one that is only covered or minimised still
    // counts as open. The first match is taken.
    for (QMdiSubWindow* child : frame.GetMdiArea()->subWindowList())
        if (auto* wiring = qobject_cast<Hux_CMdiChildWnd*>(child); wiring && !wiring->isHidden()) return wiring;
    return nullptr;
}

// The element's property sheet of the architecture document, modal, on
// `page`; deleted afterwards.
void ShowPropertySheet(Zam_CMainFrame& frame, Zam_CProjectElement* element, const char* title,
                       int page) {
    Zam_CDocArchitecture* document = ArchitectureDocument(frame);
    if (!document || !element) return;
    // The sheet must exist before its page is chosen, and the page is set before ShowProperties,
    // which returns only when the user closes the sheet.
    document->CreateProperties(element, title, &frame, 0);
    document->SetActivePropertyPage(page);
    document->ShowProperties();
    // The document may have been closed while the sheet was up. Comparing the pointers does not
    // touch the old document, and the sheet is destroyed only if that document is still the
    // current one.
    if (ArchitectureDocument(frame) == document) document->DestroyProperties();
}

}  // namespace

// Returns 1 for enabled, 0 for disabled and -1 for a command that is not served here.
int Zam_CMainFrame::RequestsCommandState(int commandId) {
    switch (commandId) {
        case kProjectProperties: {
            CZamApp* app = FrameApp(*this);
            if (!app || app->GetCommandLineInfo()->m_bSingleResource || !app->GetOpenProject())
                return 0;
            // The sheet is shown by the architecture document, so an open project alone is not
            // enough.
            return ArchitectureDocument(*this) ? 1 : 0;
        }
        case kRunTimeSettings:
        case kBuildSettings:
            return GetActiveElement() ? 1 : 0;
        case kEnterPassword: {
            Zam_CProtectedElement* element = PasswordElement(*this);
            return element && CanEnterPassword(*this, *element) ? 1 : 0;
        }
        // The wiring window opens on the resource selected, unless another
        // workbench holds that resource; an open wiring window can always be
        // brought forward.
        case kIOWiring: {
            CZamApp* app = FrameApp(*this);
            if (!app) return 0;
            // Asked before the selection, so that the command stays enabled for an open window
            // even when no resource is selected or another user holds it.
            if (OpenWiringWindow(*this)) return 1;
            Zam_CResource* resource = Zam_GetIOWiringTemplate(*app).SelectedResource();
            return resource && !resource->IsLockedByUser() ? 1 : 0;
        }
        // Dictionary (792) and help (939, 953, 789) need
        // windows and modules that are not part of this program: nobody
        // carries them, so they stay disabled.
        default:
            return -1;
    }
}

std::string Zam_CMainFrame::RequestsCommandText(int commandId) {
    if (commandId != kEnterPassword) return {};
    Zam_CProtectedElement* element = PasswordElement(*this);
    // For a selected program named "Main" the text is "Enter Password of Main". An empty string
    // means that there is no text of its own to show.
    return element ? "Enter Password of " + element->GetName() : std::string();
}

// True means that the command belongs here, even if nothing could be done, as without a document
// or a selection; only an unknown id gives false.
bool Zam_CMainFrame::RunRequestsCommand(int commandId) {
    switch (commandId) {
        case kEnterPassword:
            UnlockElementForEditing(nullptr);
            return true;
        case kIOWiring: {
            CZamApp* app = FrameApp(*this);
            if (!app) return true;
            Zam_CResource* resource = Zam_GetIOWiringTemplate(*app).SelectedResource();
            // Mirrors the enabling rule above: without a usable resource the command is enabled
            // only because a wiring window is open, so that window is brought forward.
            if (!resource || resource->IsLockedByUser()) {
                // Nothing of this workbench's selected: the open window.
                if (Hux_CMdiChildWnd* open = OpenWiringWindow(*this)) GetMdiArea()->setActiveSubWindow(open);
                return true;
            }
            // With controllers the user may choose their configuration instead.
            CZamIOConfigView* content = GetProjectContent();
            // Without a project content window there is no choice to offer and the wiring opens
            // directly. If ChooseIOTool returns false, no wiring window is opened.
            if (app && (!content || content->ChooseIOTool(GetActiveElement()))) {
                if (Zam_CDocArchitecture* document = ArchitectureDocument(*this))
                    document->OpenIoWiring();
                else
                    Zam_GetIOWiringTemplate(*app).OpenNewDocument(true);
            }
            return true;
        }
        case kProjectProperties: {
            Zam_CDocArchitecture* document = ArchitectureDocument(*this);
            // A null project is turned away by ShowPropertySheet, so no sheet appears.
            if (document) ShowPropertySheet(*this, document->GetProject(), "Project Properties", 0);
            return true;
        }
        case kRunTimeSettings:
        case kBuildSettings: {
            // Both commands open the same sheet and differ only in the page: 917 opens page 2, 799
            // page 1. Without an active element nothing is shown.
            ShowPropertySheet(*this, GetActiveElement(), "Resource Properties",
                              commandId == kRunTimeSettings ? 2 : 1);
            return true;
        }
        default:
            return false;
    }
}
