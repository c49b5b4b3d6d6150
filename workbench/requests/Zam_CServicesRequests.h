#pragma once
// Requests that other programs send the workbench through the services
// module (editors, the project browser, hooks): open or edit a POU, tell its
// language, report or save modifications, refresh the project from the
// database, mark version-control changes, close or reopen the project. The
// main frame hands each such message to Zam_CServicesRequests.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CZamApp;
class Zam_CMainFrame;
class Zam_CProgram;
class Zam_CProject;
class Zam_CDocArchitecture;

// Message numbers (WM_USER + n) of the requests served here.
enum Zam_EServicesRequest : uint32_t {
    ZAM_MSG_REFRESH_DICTIONARY = 1049,
    ZAM_MSG_IS_DOCUMENT_MODIFIED = 1041,
    ZAM_MSG_SAVE_DOCUMENT = 1042,
    ZAM_MSG_CLOSE_REQUEST = 1050,
    ZAM_MSG_OPEN_PROJECT = 1051,
    ZAM_MSG_EDIT_POU = 1052,
    ZAM_MSG_REFRESH_FROM_DATABASE = 1053,
    ZAM_MSG_TARGET_REPLACED = 1055,
    ZAM_MSG_PASSWORD_CHANGED = 1069,
    ZAM_MSG_POU_VSC_MODIFIED = 1094,
    ZAM_MSG_RESOURCE_VSC_MODIFIED = 1095,
    ZAM_MSG_CONFIG_VSC_MODIFIED = 1096,
    ZAM_MSG_PROJECT_VSC_MODIFIED = 1097,
    ZAM_MSG_LOAD_61499_POU = 1099,
    ZAM_MSG_ATTRIBUTES_CHANGED = 1089,
    ZAM_MSG_MOVE_LIBRARY = 1103,
    ZAM_MSG_RELOAD_PROJECT = 1736,
    ZAM_MSG_FIND_REPLACE_REQUEST = 1741,
    ZAM_MSG_SHOW_FIND_REPLACE = 1745,
    ZAM_MSG_APP_QUERY = 1757,
    ZAM_MSG_TARGET_SM_VALUE = 1759,
    ZAM_MSG_HAS_ACTIVE_DOCUMENT = 1106,
    ZAM_MSG_POU_LANGUAGE = 1740,
    ZAM_MSG_OPEN_DICTIONARY = 1039,
    ZAM_MSG_RESOURCE_PROPERTIES = 1044,
    ZAM_MSG_POU_COMMENT = 1047,
    ZAM_MSG_BUILD_RESOURCE = 1100,
    ZAM_MSG_CHECK_PROGRAM = 1101,
    ZAM_MSG_BACKGROUND_BITMAP = 1756,
    ZAM_MSG_SETTINGS_CHANGED = 1090,
    ZAM_MSG_WORKBENCH_MODE_QUERY = 1092,
    ZAM_MSG_WORKBENCH_MODE_CHANGE = 1113,
    ZAM_MSG_PROJECT_STATUS = 1102,
    ZAM_MSG_CHANGE_TARGET = 1758,
    ZAM_MSG_CREATE_NEW_PROJECT = 1760,
    ZAM_MSG_COMPACT_PROJECT = 1761,
    ZAM_MSG_CHANGE_TARGET_IMPORT = 1762,
    ZAM_MSG_ADD_DEPENDENCY = 1763,
    ZAM_MSG_RUN_TARGET_DEFINITION_TOOL = 1764,
    ZAM_MSG_DELETE_FIRST_RESOURCE = 1765,
    ZAM_MSG_CHANGE_TARGET_OF_OPEN_PROJECT = 1766,
    ZAM_MSG_CODE_SETTINGS = 1767,
};

// The services module as these requests use it (the module by default).
class Zam_IServicesPort {
public:
    virtual ~Zam_IServicesPort() = default;
    // Texts of the request being handled.
    virtual std::string GetFileName() = 0;
    virtual std::string GetParam() = 0;
    virtual std::string GetParam2() = 0;
    // Releases the program that waits for the request.
    virtual void FireCompleteEvent() = 0;
    // "<folder>\<configuration>\<resource>\<POU>"; false with fewer parts.
    virtual bool SplitFileName(const std::string& path, std::string& folder,
                               std::string& configuration, std::string& resource,
                               std::string& pou) = 0;
    virtual int32_t Edit(int32_t language, const std::string& path, const char* password) = 0;
    virtual int32_t EditFB(int32_t language, const std::string& path,
                           const std::string& resourceSource, const std::string& instance) = 0;
    virtual int32_t EditPosition(const std::string& editorName, const std::string& path,
                                 const int32_t (&position)[5]) = 0;
    virtual std::string ConvertLangToEditorName(int32_t language) = 0;
    // The project's entered password in stored form; false when none.
    virtual bool GetProjectEnteredAttributes(std::string& stored) = 0;
    virtual void SetEditMode(int32_t mode) = 0;
    // Ends the test mode in effect, on the targets or the simulator it was
    // entered for.
    virtual void LeaveTestMode() = 0;
};

// The 132-byte block of a database password change: a value, then the
// old and the new password (64 bytes each). The receiver wipes it.
struct Zam_SPasswordBlock {
    int32_t lValue;
    char szOldPassword[64];
    char szNewPassword[64];
};
static_assert(sizeof(Zam_SPasswordBlock) == 132, "the password block is 132 bytes");

class Zam_CServicesRequests {
public:
    Zam_CServicesRequests(CZamApp& app, Zam_CMainFrame& frame, Zam_IServicesPort& port);

    // Serves `message`; false when it is not one of these requests.
    bool Serve(uint32_t message, int64_t wParam, int64_t lParam, int32_t& result);

    int32_t OnIsDocumentModified(int64_t which);
    int32_t OnSaveDocumentRequest(int64_t which);
    int32_t OnHasActiveDocument();
    int32_t OnCloseRequest();
    int32_t OnOpenProjectRequest(int64_t flags, int64_t resourceNumber);
    int32_t OnEditPouRequest(bool instancePart, bool positionPart);
    int32_t OnPouLanguageQuery();
    int32_t OnRefreshFromDatabase(int64_t what);
    int32_t OnTargetReplaced(int32_t oldTarget, int32_t newTarget);
    int32_t OnPasswordChanged(Zam_SPasswordBlock* block);
    int32_t OnVscModified(uint32_t message, int32_t reference);
    int32_t OnLoad61499Pou(int32_t pouReference);
    int32_t OnAttributesChanged();
    int32_t OnMoveLibrary();
    int32_t OnReloadProject();
    int32_t OnAppQuery(int32_t resourceNumber);
    int32_t OnTargetSmValue(int64_t value);
    // wParam 1: a dictionary request path, 0: a POU source path. Sets the
    // dictionary scope; 0 when the request is refused.
    int32_t OnOpenDictionaryRequest(int64_t form);
    // The property sheet of the resource the request's path names, on its
    // second page, shown once the answer is given.
    int32_t OnResourcePropertiesRequest();
    int32_t OnFindReplaceRequest(int64_t level, int64_t owner);
    int32_t OnPouCommentChanged();
    // The request's file is a POU source. `what` 0: its property sheet is
    // shown on the Code Generation page once the request is answered (the
    // editor waits for the answer); 1: its debug information is turned on
    // as that page would. 1 when done, 2 when it is turned on as debugging
    // ends, 0 for no such POU, a POU whose flag may not be changed, or a
    // sheet already open.
    int32_t OnCodeSettingsRequest(int64_t what);
    int32_t OnBuildResourceRequest(int64_t wParam, int32_t resourceReference);
    int32_t OnCheckProgramRequest(int32_t resourceNumber);
    // `show`: the picture file (the request's file name) behind the
    // hardware view and the link view, 0 when it is no readable picture;
    // 0: both pictures removed. 0 without an architecture document, else
    // the link view's result.
    int32_t OnBackgroundBitmap(int64_t show);
    int32_t OnSettingsChanged();
    // wParam non-zero: may the workbench be used now; 0: take over the
    // services module's modes.
    int32_t OnWorkbenchModeQuery(int64_t query);
    int32_t OnWorkbenchModeChange(int64_t query);
    // The state of a project database (file name) for a password
    // (parameter): 1 usable, 2 read-only access, 4 password refused, 6 not
    // up to date, -1 unreadable.
    int32_t OnProjectStatusQuery(int64_t flags);
    int32_t OnChangeTargetRequest();
    // Steps of the generation-3 import.
    int32_t OnCreateNewProject();
    int32_t OnCompactProject();
    int32_t OnAddDependency();
    int32_t OnRunTargetDefinitionTool();
    int32_t OnDeleteFirstResource();
    int32_t OnChangeTargetOfOpenProject();

    // Gives every configuration of the project at `projectPath` the target
    // `targetName`: 1 changed, 2 all had it, 0 failed (password refused,
    // no such target, a database failure).
    int32_t ChangeTargetInProject(const std::string& projectPath, const std::string& targetName,
                                  const std::string& password);
    // The same on the open project, waiting for the target to be listed.
    int32_t ChangeTargetInOpenProject(const std::string& targetName);

    // Applies a request's workbench mode (bit 0 single resource, bit 1
    // read-only) to the application, the hooks, the services module and
    // the main window.
    void ApplyWorkbenchMode(int64_t flags);

    // Every resource of every configuration from its database row.
    void UpdateAllResourcesFromRefresh();

    // The pause between two target checks (tests shorten it).
    static void SetWaitFunction(std::function<void(int milliseconds)> wait);

private:
    Zam_CDocArchitecture* Document();
    Zam_CProject* Project();
    // The open project's program named by the request's file name.
    Zam_CProgram* FindPou(const std::string& fileName);
    // The request's path names the open project's folder; `configuration`
    // and `resource` get the two names after it.
    bool NamesOpenProject(const std::string& fileName, std::string& configuration,
                          std::string& resource);
    // The binding list of a link view runs modally, and a request may come
    // while it runs: what closes or replaces the documents ends the list
    // first and runs `then` once its run has returned (at once when none
    // runs).
    void AfterBindingEditors(std::function<void()> then);

    CZamApp& m_app;
    Zam_CMainFrame& m_frame;
    Zam_IServicesPort& m_port;
};

// The services module's port.
Zam_IServicesPort& Zam_ServicesModulePort();

// 1 when an editor program (or a dictionary window) is open, else 0.
int Zam_IsEditorOrDictionaryOpen(int flag);
// True while the workbench's dictionary window is open.
bool Zam_IsDictionaryOpen();
// What Zam_IsEditorOrDictionaryOpen counts, by the names the user knows
// them by: the dictionary window's title, then each program of the project
// open in an editor program ("Counter, in the LD, FBD, IL and ST editor"),
// or the editor program alone, as the Window menu names it, when it holds
// none of them.
std::vector<std::string> Zam_OpenDocumentNames();
// What an editor program is called in the Window menu and the messages.
std::string Zam_EditorProgramTitle(const std::string& program);
// Shows `text` (a refusal because documents are open) followed by the
// documents that block it, one a line.
void Zam_ShowOpenDocumentsRefusal(const std::string& text, const std::string& caption);
