/*
 * Answers requests that other programs send to the workbench as numbered messages with two integer
 * parameters. Serve picks a handler by message number; the handler fetches its texts, mostly a
 * path, through the port to the Qesh library, matches them against the open project and then acts
 * on the model, the database or the windows. Paths are taken apart from the right, and a request
 * about another project's folder is refused. Work that must wait for binding editors or would show
 * a modal sheet is put off to the Qt event loop, so the answer goes out first. Several handlers
 * fire the port's completion event on each way out, and that has to stay so when a return is
 * added.
 */
#include "workbench/requests/Zam_CServicesRequests.h"

#include "workbench/dialogs/Zam_CDlgFindReplace.h"

#include <QMdiArea>
#include <QTimer>
#include <chrono>
#include <sstream>
#include <cstdlib>
#include <thread>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/server/Ruk_CConnection.h"
#include "controls/Zoph/Zoph.h"
#include "database/server/Ruk_CDataServer.h"
#include "dictionary/data/Kejdata_CTree.h"
#include "platform/Qesh/Qesh.h"
#include "platform/Vok/Vok.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CDBPatch.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_IProjectObserver.h"
#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/dialogs/Zam_CPropCodeGeneration.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/linkview/Zam_CViewArchiLink.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

// How often a request that waits for the binding list's end looks again.
constexpr int kBindingEditorEndPollMs = 10;

constexpr const char* kWorkbench = "Zam";
// Byte size of the text buffers handed to Qesh, which gets the size along with the buffer.
constexpr int32_t kTextSize = 260;
// Version-control status: 2 checked in, 1 modified since ("L" in the
// database).
constexpr uint16_t kVscCheckedIn = 2;
constexpr uint16_t kVscModified = 1;
constexpr const char* kVscModifiedText = "L";
// Target checks after a target replacement: one a second, nine at most.
constexpr int kTargetChecks = 9;
// In milliseconds. There is no pause after the last check, so nine checks give up after eight
// pauses, about eight seconds.
constexpr int kTargetCheckPause = 1000;
// Parts of an edit request's position text.
constexpr int kPositionNumbers = 5;
// Mode bits of a request.
constexpr int64_t kSingleResourceBit = 1;
// The bits combine: flags of 3 ask for both modes. A test with == kSingleResourceBit therefore
// holds only when read-only is not asked as well.
constexpr int64_t kReadOnlyBit = 2;

// Returns a reference to one function shared by the whole process, so an assignment through it
// changes the pause for later callers too. Until then it really sleeps and blocks the calling
// thread.
std::function<void(int)>& WaitFunction() {
    static std::function<void(int)> wait = [](int ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    return wait;
}

// Forwards each call of the port to the Qesh library and turns its fixed C buffers into strings.
// It holds no state, so one instance can serve all requests.
class QeshPort final : public Zam_IServicesPort {
public:
    std::string GetFileName() override { return Text("QeshGetFileName"); }
    std::string GetParam() override { return Text("QeshGetParam"); }
    std::string GetParam2() override { return Text("QeshGetParam2"); }
    void FireCompleteEvent() override { ZAM_QESH(QeshFireCompleteEvent, kWorkbench); }
    // The four results are assigned only after a successful split. On false the caller's strings
    // keep what they held, which OnFindReplaceRequest relies on: its names stay empty.
    bool SplitFileName(const std::string& path, std::string& folder, std::string& configuration,
                       std::string& resource, std::string& pou) override {
        char f[1300] = {}, c[kTextSize] = {}, r[kTextSize] = {}, p[kTextSize] = {};
        if (!ZAM_QESH(QeshSplitFileName, path.c_str(), f, int32_t{sizeof f}, c, int32_t{sizeof c},
                      r, int32_t{sizeof r}, p, int32_t{sizeof p}))
            return false;
        folder = f, configuration = c, resource = r, pou = p;
        return true;
    }
    // The password pointer goes on as given; OnEditPouRequest passes null for a POU without a
    // password.
    int32_t Edit(int32_t language, const std::string& path, const char* password) override {
        return ZAM_QESH(QeshEdit, language, path.c_str(), password);
    }
    int32_t EditFB(int32_t language, const std::string& path, const std::string& resourceSource,
                   const std::string& instance) override {
        return ZAM_QESH(QeshEditFB, language, path.c_str(), resourceSource.c_str(),
                        instance.c_str());
    }
    // The parameter is a reference to an array of exactly five numbers, so a shorter array does
    // not compile and p[4] exists.
    int32_t EditPosition(const std::string& editorName, const std::string& path,
                         const int32_t (&p)[5]) override {
        return ZAM_QESH(QeshEditPosition, editorName.c_str(), path.c_str(), p[0], p[1], p[2], p[3],
                        p[4]);
    }
    // Qesh fills in an editor name and a program name; only the first is used here. A failed
    // conversion gives an empty string.
    std::string ConvertLangToEditorName(int32_t language) override {
        char editor[64] = {}, program[kTextSize] = {};
        if (!ZAM_QESH(QeshConvertLangToEditorName, language, editor, int32_t{sizeof editor},
                      program, int32_t{sizeof program}))
            return {};
        return editor;
    }
    // True only when Qesh reports attributes and the stored text is not empty. The status is asked
    // for because the call takes it, and is then dropped.
    bool GetProjectEnteredAttributes(std::string& stored) override {
        char password[kTextSize] = {};
        int32_t status = 0;
        const bool found = ZAM_QESH(QeshGetProjectEnteredAttributes, password,
                                    int32_t{sizeof password}, &status) != 0;
        stored = found ? password : "";
        return found && !stored.empty();
    }
    void SetEditMode(int32_t mode) override { ZAM_QESH(QeshSetEditMode, mode); }
    // The modes are read first because the call that ends test mode also takes the simulate value:
    // test becomes 0 while simulate is handed back as it was read.
    void LeaveTestMode() override {
        int32_t modes = 0, test = 0, simulate = 0;
        ZAM_QESH(QeshGetModes, &modes, &test, &simulate);
        ZAM_QESH(QeshTestMode, 0, simulate);
    }

private:
    // Looks the function up by name at run time, so the name must belong to a function with
    // exactly this signature. The buffer starts zeroed, so a symbol that is not found gives an
    // empty string.
    static std::string Text(const char* name) {
        char buffer[kTextSize] = {};
        auto call = reinterpret_cast<int32_t (*)(char*, int32_t)>(zam_app::QeshSymbol(name));
        if (call) call(buffer, int32_t{sizeof buffer});
        return buffer;
    }
};

// Brings the workbench's window to the front for a request that shows it.
void RaiseFrame(Zam_CMainFrame& frame) {
    // A hidden frame stays hidden: a request does not make the workbench appear by itself.
    if (!frame.isVisible()) return;
    // A minimised window comes back as it was, maximised or not; any other
    // keeps its state.
    if (frame.isMinimized()) frame.setWindowState(frame.windowState() & ~Qt::WindowMinimized);
    frame.raise();
    frame.activateWindow();
}

// Compares a window of the length of part at each start position in text. The match may lie
// anywhere, so ".mdb" is also found in the middle of a path that goes on with a configuration and
// a resource.
bool ContainsNoCase(const std::string& text, const std::string& part) {
    if (part.size() > text.size()) return false;
    for (size_t i = 0; i + part.size() <= text.size(); ++i)
        if (plat::text::EqualsNoCase(std::string_view(text).substr(i, part.size()), part))
            return true;
    return false;
}

// Overwrites a password before its memory is given back.
void Wipe(std::string& secret) {
    // Writing through a volatile pointer keeps the compiler from dropping the loop as a dead
    // store, since the string is cleared right afterwards. It reaches this string's own
    // characters; a copy must be wiped on its own.
    volatile char* p = secret.data();
    for (size_t i = 0; i < secret.size(); ++i) p[i] = 0;
    secret.clear();
}

// A folder in one spelling: "/" separators, no trailing separator.
std::string FolderKey(const std::string& folder) {
    // For example "C:\Proj\" becomes "C:/Proj". A lone "/" keeps its separator because the
    // trimming stops at one character.
    std::string key = folder;
    for (char& c : key)
        if (c == '\\') c = '/';
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

// Compares spelling only: "C:\Proj\" and "c:/proj" are the same folder, but a relative path or a
// link to that folder counts as a different one.
bool SameFolder(const std::string& a, const std::string& b) {
    return plat::text::EqualsNoCase(FolderKey(a), FolderKey(b));
}

// Cuts the last "\"-separated part of `path` into `part`; false when the
// path has no separator.
bool CutLastPart(std::string& path, std::string& part) {
    // Both kinds of separator count. "C:\P\Conf\Res" gives the part "Res" and leaves "C:\P\Conf",
    // so repeated calls peel a path from the right. A trailing separator gives an empty part. On
    // false both arguments are left as they were.
    const size_t at = path.find_last_of("\\/");
    if (at == std::string::npos) return false;
    part = path.substr(at + 1);
    path.erase(at);
    return true;
}

// Five comma-separated integers.
bool ParsePosition(const std::string& text, int32_t (&position)[kPositionNumbers]) {
    // "12,0,5,7,9" gives these five numbers in order. Text after the fifth number is ignored, and
    // a failure can leave the first numbers already written, so the array counts only on true.
    size_t start = 0;
    for (int i = 0; i < kPositionNumbers; ++i) {
        const size_t comma = text.find(',', start);
        // The first four numbers must each be followed by a comma; the fifth may end the text.
        if (i < kPositionNumbers - 1 && comma == std::string::npos) return false;
        // strtol stops by itself at the comma, and a field without digits gives 0 instead of a
        // failure.
        position[i] = static_cast<int32_t>(std::strtol(text.c_str() + start, nullptr, 10));
        start = comma == std::string::npos ? text.size() : comma + 1;
    }
    return true;
}

// The last row of `rows` with that name (names compared without regard to
// case).
template <class Row>
Row* LastRowNamed(Ruk_CObList& rows, const std::string& name) {
    // Runs through the whole list and overwrites the result, so of duplicate names the later row
    // wins; null when none matches. The row still belongs to the list, so callers keep the list
    // alive while they use it.
    Row* found = nullptr;
    for (Row* row : rows.OfType<Row>())
        if (plat::text::EqualsNoCase(row->m_Name, name)) found = row;
    return found;
}

// A POU whose parent is the function-block section of its resource.
bool IsInFunctionBlockSection(Zam_CProgram& program) {
    // The cast of a null parent, or of a parent that is not a section title, gives null and so
    // false. A POU placed beneath another POU is therefore not counted.
    auto* title = dynamic_cast<Zam_CTreeTitle*>(program.GetParent());
    return title && title->GetSection() == ZAM_SECTION_FUNCTION_BLOCKS;
}

}  // namespace

// One port for the process, created at the first call.
Zam_IServicesPort& Zam_ServicesModulePort() {
    static QeshPort port;
    return port;
}

bool Zam_IsDictionaryOpen() {
    CZamApp* app = Zam_GetApp();
    return app && Zam_GetDictionaryFrame(*app);
}

// The dictionary is asked first; Qesh is asked only when it is closed. Whatever non-zero value
// Qesh returns becomes 1.
int Zam_IsEditorOrDictionaryOpen(int flag) {
    if (Zam_IsDictionaryOpen()) return 1;
    return ZAM_QESH(QeshIsEditorOpen, flag) != 0 ? 1 : 0;
}

// A name without an entry here comes back unchanged, so a message still has something to show.
std::string Zam_EditorProgramTitle(const std::string& program) {
    if (program == "Vek") return "LD, FBD, IL and ST editor";
    if (program == "Lyrsfc") return "SFC editor";
    if (program == "Orkfc") return "Flow chart editor";
    return program;
}

namespace {

// The programs of the project that the editor program has open, each
// asked once.
std::vector<std::string> OpenProgramsOf(Zam_CProject* project, const std::string& editorProgram) {
    // Walks the project tree with its own stack instead of recursion. The names come out in tree
    // order, parents before their children.
    std::vector<std::string> names;
    if (!project) return names;
    // Pushed in reverse because the stack is read from its end: children A and B go in as B, A,
    // and A is handled first.
    std::vector<Zam_CNode*> pending(project->GetChildren().rbegin(), project->GetChildren().rend());
    while (!pending.empty()) {
        Zam_CNode* node = pending.back();
        pending.pop_back();
        if (auto* program = dynamic_cast<Zam_CProgram*>(node)) {
            // A POU may have no editor program, so the pointer is tested before the comparison.
            const char* editor = Zam_EditorProgramOf(*program);
            if (editor && plat::text::EqualsNoCase(editor, editorProgram) && Zam_IsProgramSourceOpen(*program))
                names.push_back(program->GetName());
        }
        // The children of a POU are pushed as well, so POUs nested beneath others are found too.
        const std::vector<Zam_CNode*>& children = node->GetChildren();
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return names;
}

}  // namespace

// Collects the dictionary's window title first, then what the open editors hold, in the order Qesh
// lists them.
std::vector<std::string> Zam_OpenDocumentNames() {
    std::vector<std::string> names;
    CZamApp* app = Zam_GetApp();
    if (app)
        if (DIC_CChildFrame* dictionary = Zam_GetDictionaryFrame(*app))
            names.push_back(dictionary->windowTitle().toStdString());
    char programs[256] = {};
    // Zero or a negative result means that there are no editors to list; a dictionary title
    // already collected is still returned.
    if (ZAM_QESH(QeshGetOpenEditors, programs, static_cast<int32_t>(sizeof programs)) <= 0) return names;
    // Qesh puts one program name on each line of the buffer; blank lines are skipped below.
    std::istringstream lines(programs);
    for (std::string program; std::getline(lines, program);) {
        if (program.empty()) continue;
        // Each program of the project open there, named as the user knows
        // it; the editor alone when it holds none of them.
        const std::string title = Zam_EditorProgramTitle(program);
        // Without an open project this list is empty, so the editor is shown by its title alone.
        // Otherwise each POU has its own entry, such as "Motor, in the SFC editor".
        const std::vector<std::string> open = OpenProgramsOf(app ? app->GetOpenProject() : nullptr, program);
        for (const std::string& name : open) names.push_back(name + ", in the " + title);
        if (open.empty()) names.push_back(title);
    }
    return names;
}

void Zam_ShowOpenDocumentsRefusal(const std::string& text, const std::string& caption) {
    std::string shown = text;
    const std::vector<std::string> names = Zam_OpenDocumentNames();
    // Together with the newline before each name this leaves one empty line between the text and
    // the list. Without names the text is shown unchanged.
    if (!names.empty()) shown += "\n";
    for (const std::string& name : names) shown += "\n" + name;
    plat::usermsg::MessageBox(shown, caption, plat::usermsg::MB_OK);
}

// Replaces the pause used by the polling loops for the whole process, not for one instance. An
// empty function brings back the real sleep.
void Zam_CServicesRequests::SetWaitFunction(std::function<void(int)> wait) {
    WaitFunction() = wait ? std::move(wait) : [](int ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
}

// App, frame and port are not owned and must outlive the instance. An instance is built from these
// three alone, which lets deferred work make a new one instead of relying on the old.
Zam_CServicesRequests::Zam_CServicesRequests(CZamApp& app, Zam_CMainFrame& frame,
                                             Zam_IServicesPort& port)
    : m_app(app), m_frame(frame), m_port(port) {}

// Null when no document is open or when it is of another type, so callers test the result each
// time.
Zam_CDocArchitecture* Zam_CServicesRequests::Document() {
    return dynamic_cast<Zam_CDocArchitecture*>(m_app.GetArchitectureDocument());
}

Zam_CProject* Zam_CServicesRequests::Project() { return m_app.GetOpenProject(); }

// The return value says only whether the message belongs here; the handler's answer, failures
// included, goes into result. For an unknown message result is left untouched, so the caller can
// pass the message on.
bool Zam_CServicesRequests::Serve(uint32_t message, int64_t wParam, int64_t lParam,
                                  int32_t& result) {
    switch (message) {
        case ZAM_MSG_IS_DOCUMENT_MODIFIED:
            result = OnIsDocumentModified(wParam);
            return true;
        case ZAM_MSG_SAVE_DOCUMENT:
            result = OnSaveDocumentRequest(wParam);
            return true;
        case ZAM_MSG_HAS_ACTIVE_DOCUMENT:
            result = OnHasActiveDocument();
            return true;
        case ZAM_MSG_CLOSE_REQUEST:
            result = OnCloseRequest();
            return true;
        case ZAM_MSG_OPEN_PROJECT:
            result = OnOpenProjectRequest(wParam, lParam);
            return true;
        case ZAM_MSG_EDIT_POU:
            // The parameters are flags here: wParam says that the path carries an instance, lParam
            // that it carries a position.
            result = OnEditPouRequest(wParam != 0, lParam != 0);
            return true;
        case ZAM_MSG_POU_LANGUAGE:
            result = OnPouLanguageQuery();
            return true;
        case ZAM_MSG_REFRESH_FROM_DATABASE:
            result = OnRefreshFromDatabase(wParam);
            return true;
        case ZAM_MSG_TARGET_REPLACED:
            result = OnTargetReplaced(static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
            return true;
        case ZAM_MSG_POU_VSC_MODIFIED:
        case ZAM_MSG_RESOURCE_VSC_MODIFIED:
        case ZAM_MSG_CONFIG_VSC_MODIFIED:
        case ZAM_MSG_PROJECT_VSC_MODIFIED:
            // The four messages share one handler, which reads the level of the changed element
            // from the message number itself.
            result = OnVscModified(message, static_cast<int32_t>(wParam));
            return true;
        case ZAM_MSG_ATTRIBUTES_CHANGED:
            result = OnAttributesChanged();
            return true;
        case ZAM_MSG_MOVE_LIBRARY:
            result = OnMoveLibrary();
            return true;
        case ZAM_MSG_RELOAD_PROJECT:
            result = OnReloadProject();
            return true;
        case ZAM_MSG_APP_QUERY:
            result = OnAppQuery(static_cast<int32_t>(lParam));
            return true;
        case ZAM_MSG_TARGET_SM_VALUE:
            result = OnTargetSmValue(lParam);
            return true;
        case ZAM_MSG_REFRESH_DICTIONARY:
            // Another program changed the variables: the open dictionary
            // shows the database's rows again.
            if (DIC_CChildFrame* dictionary = Zam_GetDictionaryFrame(m_app))
                dictionary->GetDocument().RefreshOnRequest();
            // Also answered with 1 when no dictionary is open, since there is then nothing to
            // refresh.
            result = 1;
            return true;
        case ZAM_MSG_FIND_REPLACE_REQUEST:
            result = OnFindReplaceRequest(wParam, lParam);
            return true;
        case ZAM_MSG_SHOW_FIND_REPLACE: {
            // Over the window named (none: the desktop), on the context it
            // has.
            Zam_CDlgFindReplace& dialog = Zam_GetFindReplaceDialog();
            dialog.SetOwnerWindow(static_cast<uintptr_t>(wParam));
            dialog.show();
            dialog.raise();
            result = 1;
            return true;
        }
        case ZAM_MSG_LOAD_61499_POU:
            result = OnLoad61499Pou(static_cast<int32_t>(wParam));
            return true;
        case ZAM_MSG_CODE_SETTINGS:
            result = OnCodeSettingsRequest(wParam);
            return true;
        case ZAM_MSG_OPEN_DICTIONARY:
            result = OnOpenDictionaryRequest(wParam);
            return true;
        case ZAM_MSG_RESOURCE_PROPERTIES:
            result = OnResourcePropertiesRequest();
            return true;
        case ZAM_MSG_POU_COMMENT:
            result = OnPouCommentChanged();
            return true;
        case ZAM_MSG_BUILD_RESOURCE:
            result = OnBuildResourceRequest(wParam, static_cast<int32_t>(lParam));
            return true;
        case ZAM_MSG_CHECK_PROGRAM:
            result = OnCheckProgramRequest(static_cast<int32_t>(lParam));
            return true;
        case ZAM_MSG_BACKGROUND_BITMAP:
            result = OnBackgroundBitmap(wParam);
            return true;
        case ZAM_MSG_SETTINGS_CHANGED:
            result = OnSettingsChanged();
            return true;
        case ZAM_MSG_WORKBENCH_MODE_QUERY:
            result = OnWorkbenchModeQuery(wParam);
            return true;
        case ZAM_MSG_WORKBENCH_MODE_CHANGE:
            result = OnWorkbenchModeChange(wParam);
            return true;
        case ZAM_MSG_PROJECT_STATUS:
            result = OnProjectStatusQuery(wParam);
            return true;
        case ZAM_MSG_CHANGE_TARGET:
        case ZAM_MSG_CHANGE_TARGET_IMPORT:
            result = OnChangeTargetRequest();
            return true;
        case ZAM_MSG_CREATE_NEW_PROJECT:
            result = OnCreateNewProject();
            return true;
        case ZAM_MSG_COMPACT_PROJECT:
            result = OnCompactProject();
            return true;
        case ZAM_MSG_ADD_DEPENDENCY:
            result = OnAddDependency();
            return true;
        case ZAM_MSG_RUN_TARGET_DEFINITION_TOOL:
            result = OnRunTargetDefinitionTool();
            return true;
        case ZAM_MSG_DELETE_FIRST_RESOURCE:
            result = OnDeleteFirstResource();
            return true;
        case ZAM_MSG_CHANGE_TARGET_OF_OPEN_PROJECT:
            result = OnChangeTargetOfOpenProject();
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------
// Documents

int32_t Zam_CServicesRequests::OnIsDocumentModified(int64_t which) {
    // While the application holds a lock the answer is -1, which a caller can tell from modified
    // (1) and unmodified (0).
    if (m_app.GetLockCount() > 0) return -1;
    if (which == 2) {
        // An editor asking about the dictionary is about to change the
        // variables behind it: the window reads them again on activation.
        m_app.m_bDictionaryChangedOutside = 1;
        DIC_CChildFrame* dictionary = Zam_GetDictionaryFrame(m_app);
        return dictionary && dictionary->GetDocument().IsModified() ? 1 : 0;
    }
    if (which != 1) return 0;
    Zam_CDocArchitecture* document = Document();
    return document && document->IsModified() ? 1 : 0;
}

// Saves the architecture document for 1 and the dictionary for 2; other values save nothing. The
// answer is 0 in each case, so it does not tell whether something was saved.
int32_t Zam_CServicesRequests::OnSaveDocumentRequest(int64_t which) {
    if (which == 1) {
        m_frame.raise();
        m_frame.activateWindow();
        if (Zam_CDocArchitecture* document = Document()) document->SaveProjectDocument(0);
    } else if (which == 2) {
        if (DIC_CChildFrame* dictionary = Zam_GetDictionaryFrame(m_app)) {
            dictionary->GetDocument().SaveChanges();
            m_app.m_bDictionaryChangedOutside = 1;
        }
    }
    // Fired on each path, also when there was nothing to save, so that the sender gets its
    // completion event.
    m_port.FireCompleteEvent();
    return 0;
}

int32_t Zam_CServicesRequests::OnHasActiveDocument() {
    // A frame without an MDI area gives null here and the answer 0.
    auto* area = m_frame.findChild<QMdiArea*>();
    return area && area->activeSubWindow() ? 1 : 0;
}

int32_t Zam_CServicesRequests::OnCloseRequest() {
    m_app.SetSaveRequest(0);
    // The property sheet is ended before the frame's closing is scheduled.
    if (Zam_CDocArchitecture* document = Document()) document->EndProperties(1);
    m_port.FireCompleteEvent();
    Zam_CMainFrame* frame = &m_frame;
    // A zero timer runs after control is back in the event loop, so the answer is returned before
    // the frame starts to close. Qt drops the call if the frame is destroyed first. The lambda
    // holds this, so the instance must live until then.
    QTimer::singleShot(0, frame, [this, frame] { AfterBindingEditors([frame] { frame->close(); }); });
    return 0;
}

// Runs the given step once no binding editor is open, looking again every 10 ms without an upper
// limit. The step may run inside this call or long after it, so it must not capture the caller's
// locals by reference.
void Zam_CServicesRequests::AfterBindingEditors(std::function<void()> then) {
    std::vector<Zam_CViewArchiLink*> running;
    if (Zam_CDocArchitecture* document = Document())
        for (Zam_IProjectObserver* observer : document->GetLinkViews())
            if (auto* view = dynamic_cast<Zam_CViewArchiLink*>(observer))
                if (view->GetBindingEditor().IsInternalOpen() || view->GetBindingEditor().IsExternalOpen())
                    running.push_back(view);
    // With nothing running the step is executed at once, before this call returns.
    if (running.empty()) {
        then();
        return;
    }
    // The document and its views are looked up anew in each round, so an editor that is still open
    // is asked to stop again.
    for (Zam_CViewArchiLink* view : running) view->StopBindingEditor();
    QTimer::singleShot(kBindingEditorEndPollMs, &m_frame,
                       [this, then = std::move(then)]() mutable { AfterBindingEditors(std::move(then)); });
}

// ---------------------------------------------------------------------------
// Opening and reopening projects

int32_t Zam_CServicesRequests::OnOpenProjectRequest(int64_t flags, int64_t resourceNumber) {
    // Works in two stages. First it derives the database path and the resource, and drops the
    // request if the workbench already shows what is asked. Then, once the binding editors have
    // ended, it closes the old project and opens the new one. The answer 1 means accepted, not
    // opened; 0 means that the path could not be split.
    std::string path = m_port.GetFileName();
    // A folder "C:\P" becomes "C:\P\PrjLibrary.mdb". A path that already contains ".mdb" is kept,
    // also when a configuration and a resource follow it. An empty path stays empty.
    if (!path.empty() && !ContainsNoCase(path, ".mdb")) {
        if (path.back() != '\\' && path.back() != '/') path += "\\";
        path += "PrjLibrary.mdb";
    }
    std::string folder = path;
    std::string ignored;
    CutLastPart(folder, ignored);

    // A password entered earlier in the session goes on in its stored form.
    Zam_CCommandLineInfo& commandLine = *m_app.GetCommandLineInfo();
    std::string stored;
    // Assigned in both cases, so a text left from an earlier request does not carry over when Qesh
    // has none.
    commandLine.m_strStoredPassword = m_port.GetProjectEnteredAttributes(stored) ? stored : "";

    std::string resource;
    // Without a number the resource is named at the end of the path.
    // "C:\P\PrjLibrary.mdb\Conf\Res" gives the resource "Res(Conf)", the path
    // "C:\P\PrjLibrary.mdb" and the folder "C:\P".
    if (flags == kSingleResourceBit && resourceNumber == 0) {
        std::string name, configuration;
        // The way out here has to undo the stored password and fire the completion event, as the
        // ways out further down do.
        if (!CutLastPart(path, name) || !CutLastPart(path, configuration)) {
            commandLine.m_strStoredPassword.clear();
            m_port.FireCompleteEvent();
            return 0;
        }
        resource = name + "(" + configuration + ")";
        folder = path;
        CutLastPart(folder, ignored);
    } else if (flags == kSingleResourceBit) {
        resource = std::to_string(resourceNumber);
    }

    Zam_CProject* project = Project();
    bool drop = false;
    // Only a request for the folder that is already open can be dropped; another folder leads to a
    // reopening.
    if (project && SameFolder(folder, project->GetProjectFolder())) {
        const bool singleAsked = (flags & kSingleResourceBit) != 0;
        const bool readOnlyAsked = (flags & kReadOnlyBit) != 0;
        auto* single = dynamic_cast<Zam_CDocSingleRes*>(Document());
        Zam_CResource* current = single ? single->GetCurrentResource() : nullptr;
        if (commandLine.m_bSingleResource && singleAsked && current) {
            if (resourceNumber != 0) {
                // With a number, the request is met when the resource shown has that number.
                drop = current->GetResourceNumber() == resourceNumber;
            } else {
                auto* configuration = dynamic_cast<Zam_CProjectElement*>(current->GetParent());
                // Without a number, the resource shown is written in the same "Res(Conf)" form and
                // compared as text, with case.
                drop = configuration &&
                       resource == current->GetName() + "(" + configuration->GetName() + ")";
            }
        }
        // A read-only request on a read-only workbench is met whatever resource it names.
        if (commandLine.m_bReadOnly && readOnlyAsked) drop = true;
    }
    if (drop) {
        // A dropped request counts as served: it is answered with 1 and completed at once, with
        // the project left as it is.
        commandLine.m_strStoredPassword.clear();
        m_port.FireCompleteEvent();
        return 1;
    }
    // Stored before the wait, so the deferred step needs to carry only the flags.
    commandLine.m_strFileName = path;
    commandLine.m_strResource = resource;
    AfterBindingEditors([this, flags] {
        if (Project()) {
            // The order matters. The editors and the property sheet end first, then the document
            // is saved while it still exists, then test mode and the dictionary end, and only then
            // are the documents closed.
            ZAM_QESH(QeshCloseAllEditors, 0);
            if (Zam_CDocArchitecture* document = Document()) {
                document->EndProperties(1);
                if (document->IsModified()) document->SaveProjectDocument(0);
            }
            // The project debugged or simulated goes: its test mode ends.
            if (m_app.GetDebugState() != 0) m_port.LeaveTestMode();
            // The project's edits are kept here without asking; so are the dictionary's.
            Zam_CloseDictionary(1);
            m_app.CloseAllDocuments();
        }
        // Done before the opening, so that the project is opened with the mode flags already in
        // place.
        ApplyWorkbenchMode(flags);
        // True when the frame was visible and is therefore hidden during the opening. A frame that
        // was invisible before is not shown afterwards.
        const bool hidden = m_frame.isVisible();
        if (hidden) m_frame.hide();
        m_app.OpenProject(1, 0);
        if (hidden) m_frame.show();
        // Cleared as soon as the opening has returned, so the password does not stay for a later
        // one.
        m_app.GetCommandLineInfo()->m_strStoredPassword.clear();
        m_port.FireCompleteEvent();
    });
    return 1;
}

// Takes ownership of the block, which must come from malloc because it ends in std::free. A block
// that is not null is wiped and freed also when no document is open; null gives 0.
int32_t Zam_CServicesRequests::OnPasswordChanged(Zam_SPasswordBlock* block) {
    if (!block) return 0;
    Zam_CDocArchitecture* document = Document();
    if (document) {
        // The database password changes and the project opens again with
        // the new password in its stored form (the document's reload).
        std::string oldPassword(block->szOldPassword,
                                ::strnlen(block->szOldPassword, sizeof block->szOldPassword));
        // strnlen stops at the size of the array, so a password that fills its field without a
        // terminating zero is read whole and no further.
        std::string newPassword(block->szNewPassword,
                                ::strnlen(block->szNewPassword, sizeof block->szNewPassword));
        ZAM_QESH(QeshCloseAllEditors, 0);
        document->EndProperties(1);
        // Saved first, because the reload takes the project from the database again.
        if (document->IsModified()) document->SaveProjectDocument(0);
        document->ReloadProject(0, &oldPassword, &newPassword, nullptr);
        // The reload is given the addresses of both strings, so they can be wiped only after it
        // has returned.
        Wipe(oldPassword);
        Wipe(newPassword);
    }
    volatile char* bytes = reinterpret_cast<volatile char*>(block);
    // Overwrites the whole block, through volatile so that the writes are kept although the memory
    // is freed right after.
    for (size_t i = 0; i < sizeof *block; ++i) bytes[i] = 0;
    std::free(block);
    return 1;
}

// Moves between three modes: normal, single resource and read-only. From normal, flags of 3 give
// read-only, because that branch is tested first.
void Zam_CServicesRequests::ApplyWorkbenchMode(int64_t flags) {
    Zam_CCommandLineInfo& commandLine = *m_app.GetCommandLineInfo();
    const bool single = (flags & kSingleResourceBit) != 0;
    const bool readOnly = (flags & kReadOnlyBit) != 0;
    // Asking again for the current mode changes nothing and returns early, without telling the
    // frame, the hook or Qesh. Otherwise the old mode ends and the other one is set if it was
    // asked.
    if (commandLine.m_bReadOnly) {
        if (readOnly) return;
        commandLine.m_bReadOnly = 0;
        commandLine.m_bSingleResource = single ? 1 : 0;
    } else if (commandLine.m_bSingleResource) {
        // A workbench in single-resource mode stays in it when that bit is set, also when
        // read-only is asked along with it.
        if (single) return;
        commandLine.m_bSingleResource = 0;
        commandLine.m_bReadOnly = readOnly ? 1 : 0;
    } else if (readOnly) {
        commandLine.m_bReadOnly = 1;
    } else if (single) {
        commandLine.m_bSingleResource = 1;
    }
    m_frame.SetReadOnly(commandLine.m_bReadOnly != 0);
    // The two receivers number the modes differently. The hook gets 2 for read-only and 1 for a
    // single resource; the edit mode below gets 1 for read-only and 2 for a single resource.
    ProHookWorkbenchMode(commandLine.m_bReadOnly ? 2 : (commandLine.m_bSingleResource ? 1 : 0));
    m_port.SetEditMode((commandLine.m_bReadOnly ? 1 : 0) + (commandLine.m_bSingleResource ? 2 : 0));
}

// ---------------------------------------------------------------------------
// POUs named by a request

Zam_CProgram* Zam_CServicesRequests::FindPou(const std::string& fileName) {
    // Resolves a path to a POU of the open project, level by level: configuration, resource, POU.
    // A missing level gives null. The name must come without its extension, because ".stf" is
    // appended before the split.
    Zam_CProject* project = Project();
    if (!project) return nullptr;
    std::string folder, configuration, resource, pou;
    if (!m_port.SplitFileName(fileName + ".stf", folder, configuration, resource, pou))
        return nullptr;
    // Without this test a POU of another project with the same configuration, resource and POU
    // names would be taken for one of ours.
    if (!SameFolder(folder, project->GetProjectFolder())) return nullptr;
    Zam_CProjectElement* config = project->FindElement(configuration, ZAM_TYPE_CONFIGURATION);
    Zam_CProjectElement* res = config ? config->FindElement(resource, ZAM_TYPE_RESOURCE) : nullptr;
    return res ? dynamic_cast<Zam_CProgram*>(res->FindElement(pou, ZAM_TYPE_PROGRAM)) : nullptr;
}

// The answer is the language of the POU, or -1 when the path leads to none.
int32_t Zam_CServicesRequests::OnPouLanguageQuery() {
    Zam_CProgram* program = FindPou(m_port.GetFileName());
    m_port.FireCompleteEvent();
    return program ? program->GetLanguage() : -1;
}

// Opens a POU in its editor, plainly, at a position, or as a function block instance under
// debugging. The work sits in a lambda so that each early return still passes the completion event
// at the end.
int32_t Zam_CServicesRequests::OnEditPouRequest(bool instancePart, bool positionPart) {
    auto run = [&]() -> int32_t {
        std::string name = m_port.GetFileName();
        std::string position, instance;
        // The position is the last part of the path and the instance stands before it, as in
        // "...\Pou\Inst\1,2,3,4,5", so the position has to be cut first.
        if (positionPart && !CutLastPart(name, position)) return 0;
        if (instancePart && !CutLastPart(name, instance)) return 0;
        Zam_CProgram* program = FindPou(name);
        if (!program) return 0;
        if (program->IsLockedByPassword() && !program->IsReadOnly(1)) {
            m_frame.UnlockElementForEditing(program);
            // Tested again because the element may still be locked after the unlocking, for
            // example when no password was given. A read-only POU is opened without unlocking.
            if (program->IsLockedByPassword() && !program->IsReadOnly(1)) return 0;
        }
        const bool debugging = m_app.GetDebugState() != 0;
        const bool blockSection = IsInFunctionBlockSection(*program);
        if (instancePart) {
            // An instance can be opened only while debugging and only for a POU in the function
            // block section.
            if (!debugging || !blockSection) return 0;
            // The parent of such a POU is the section title, and the title's parent is the
            // resource.
            auto* resource = dynamic_cast<Zam_CResource*>(
                program->GetParent() ? program->GetParent()->GetParent() : nullptr);
            const std::string source = resource ? resource->GetDummySTFPath() : std::string();
            m_port.EditFB(program->GetLanguage(), name, source, instance);
            return 1;
        }
        // The counterpart of the rule above: while debugging, a POU of that section is opened only
        // through an instance, not by itself.
        if (debugging && blockSection) return 0;
        if (positionPart) {
            int32_t numbers[kPositionNumbers] = {};
            if (!ParsePosition(position, numbers)) return 0;
            m_port.EditPosition(m_port.ConvertLangToEditorName(program->GetLanguage()), name,
                                numbers);
            return 1;
        }
        // Kept in a local string so that the pointer passed below stays valid during the call. An
        // empty password is passed as null.
        const std::string password =
            program->IsPasswordProtected() ? program->GetPassword() : std::string();
        m_port.Edit(program->GetLanguage(), name, password.empty() ? nullptr : password.c_str());
        return 1;
    };
    // The result is fixed before the completion event is fired, and the event fires for refusals
    // too.
    const int32_t result = run();
    m_port.FireCompleteEvent();
    return result;
}

// ---------------------------------------------------------------------------
// Changes made by other programs

bool Zam_CServicesRequests::NamesOpenProject(const std::string& fileName,
                                             std::string& configuration, std::string& resource) {
    // "C:\P\Conf\Res" gives the resource "Res" and the configuration "Conf", and the remaining
    // "C:\P" must be the open project's folder. Both names may already be written when the answer
    // is false, so they count only on true.
    Zam_CProject* project = Project();
    if (!project) return false;
    std::string path = fileName;
    if (!CutLastPart(path, resource) || !CutLastPart(path, configuration)) return false;
    return SameFolder(path, project->GetProjectFolder());
}

int32_t Zam_CServicesRequests::OnRefreshFromDatabase(int64_t what) {
    // The model is not changed while debugging. Past this test and the next, the answer is 1 even
    // when the named element was not found.
    if (m_app.GetDebugState() != 0) return 0;
    std::string configurationName, resourceName;
    if (!NamesOpenProject(m_port.GetFileName(), configurationName, resourceName)) return 0;
    Zam_CProject* project = Project();
    Ruk_CDataServer* server = project->GetDataServer();
    Zam_CConfiguration* configuration = project->FindConfig(configurationName);
    // The caller supplies the row list because the returned row lives in it; a list local to the
    // lambda would leave a dangling pointer.
    auto configurationRow = [&](Ruk_CObList& rows) -> Ruk_CTConfiguration* {
        if (!server || !server->DsGetConfigurations(rows, project->GetReference())) return nullptr;
        return LastRowNamed<Ruk_CTConfiguration>(rows, configurationName);
    };
    switch (what) {
        case 1:
            // The windows that show the database's rows read them again: the
            // dictionary, unless it holds edits of its own not saved yet
            // (a new read would throw them away).
            if (DIC_CChildFrame* dictionary = Zam_GetDictionaryFrame(m_app);
                dictionary && !dictionary->GetDocument().IsModified())
                dictionary->GetDocument().GetTree().RefreshFromDataBase();
            break;
        // Needs the resource both in the model and in the database; if either is missing nothing
        // happens.
        case 2: {
            auto* resource = configuration
                                 ? dynamic_cast<Zam_CResource*>(
                                       configuration->FindElement(resourceName, ZAM_TYPE_RESOURCE))
                                 : nullptr;
            Ruk_CObList rows;
            if (resource && server && server->DsGetResources(rows, configuration->GetReference()))
                if (auto* row = LastRowNamed<Ruk_CTResource>(rows, resourceName))
                    project->UpdateResourceFromRefresh(resource, row);
            break;
        }
        // Loads a configuration that the model does not have yet. One that is already there is
        // left alone, so a repeated notice does not add it twice.
        case 3: {
            Ruk_CObList rows;
            if (!configuration)
                if (auto* row = configurationRow(rows)) project->LoadConfigFromRefresh(row);
            break;
        }
        // Removal works from the model alone and reads no row, as the row may already be gone.
        case 4:
            if (configuration) project->DeleteConfigFromRefresh(configuration);
            break;
        case 5: {
            Ruk_CObList rows;
            if (configuration)
                if (auto* row = configurationRow(rows))
                    project->UpdateConfigFromRefresh(configuration, row);
            break;
        }
        case 6:
            project->RefreshNetworks();
            break;
        default:
            break;
    }
    return 1;
}

// Another program replaces the target in the database. The handler polls until the change is
// visible there, then brings the configuration and the target list of the model up to date.
int32_t Zam_CServicesRequests::OnTargetReplaced(int32_t oldTarget, int32_t newTarget) {
    if (m_app.GetDebugState() != 0) return 0;
    Zam_CProject* project = Project();
    if (!project) return 0;
    // The file name is the project folder and a configuration, or the
    // project folder, a configuration and a resource.
    std::string path = m_port.GetFileName();
    std::string last, configurationName;
    if (!CutLastPart(path, last)) return 0;
    // Tells the two path forms apart. For "C:\P\Conf" the rest is the project folder, so "Conf" is
    // the configuration. For "C:\P\Conf\Res" the rest is not, and a second cut yields "Conf".
    if (SameFolder(path, project->GetProjectFolder())) {
        configurationName = last;
    } else if (!CutLastPart(path, configurationName) ||
               !SameFolder(path, project->GetProjectFolder())) {
        return 0;
    }
    Ruk_CDataServer* server = project->GetDataServer();
    bool replaced = false;
    // Without a data server the loop does not run, and the request ends as not replaced.
    for (int check = 0; check < kTargetChecks && server; ++check) {
        // Both conditions must hold in the same check: while the old row still exists or the new
        // one is missing, the replacement is not finished.
        if (!server->DsIsRefTargetExisting(oldTarget) && server->DsIsRefTargetExisting(newTarget)) {
            replaced = true;
            break;
        }
        // Skipped after the last check, because no further look would follow the pause.
        if (check + 1 < kTargetChecks) WaitFunction()(kTargetCheckPause);
    }
    if (!replaced) {
        // The historical box, its word spelled right.
        plat::usermsg::MessageBox("Erreur", m_app.GetTrademark(), plat::usermsg::MB_OK);
        // The same answer as after a success; 0 is returned only before the checks begin.
        return 1;
    }
    if (Zam_CConfiguration* configuration = project->FindConfig(configurationName)) {
        Ruk_CObList rows;
        if (server->DsGetConfigurations(rows, project->GetReference()))
            if (auto* row = LastRowNamed<Ruk_CTConfiguration>(rows, configurationName))
                project->UpdateConfigFromRefresh(configuration, row);
    }
    // Emptied before it is filled again, so that the replaced target does not stay beside the new
    // one.
    project->GetTargets().RemoveAll();
    server->DsGetTarget(project->GetTargets());
    return 1;
}

// Marks an element as modified after being checked in, in the model and in the database. The
// answer is 0 on each path.
int32_t Zam_CServicesRequests::OnVscModified(uint32_t message, int32_t reference) {
    Zam_CProject* project = Project();
    if (!project) return 0;
    // Stands for the project message; the other three replace it with the element found by its
    // reference, which may be null.
    Zam_CProjectElement* element = project;
    if (message == ZAM_MSG_CONFIG_VSC_MODIFIED)
        element = project->FindElement(reference, ZAM_TYPE_CONFIGURATION);
    else if (message == ZAM_MSG_RESOURCE_VSC_MODIFIED)
        element = project->FindElement(reference, ZAM_TYPE_RESOURCE);
    else if (message == ZAM_MSG_POU_VSC_MODIFIED)
        element = project->FindElement(reference, ZAM_TYPE_PROGRAM);
    // Only the step from checked in to modified is carried out, so repeated notices for the same
    // element write nothing more.
    if (!element || element->GetVSCStatus() != kVscCheckedIn) return 0;
    element->SetVSCStatus(kVscModified, 0, element == project ? 0 : 1);

    Ruk_CDataServer* server = project->GetDataServer();
    if (server) {
        // The project's row is marked whichever element changed; this is why the walk below stops
        // before the project.
        server->DsUpdateProjectVSCStatus(project->GetReference(), kVscModifiedText);
        // The element and its parents up to the configuration; the POUs
        // between a POU and its resource's tree title as well.
        std::vector<Zam_CProjectElement*> chain;
        // Nodes that are not project elements, such as section titles, are passed over by the
        // cast, and the walk goes on to their parents.
        for (Zam_CNode* node = element; node && node != project; node = node->GetParent())
            if (auto* e = dynamic_cast<Zam_CProjectElement*>(node)) chain.push_back(e);
        for (Zam_CProjectElement* e : chain) {
            switch (e->GetType()) {
                case ZAM_TYPE_CONFIGURATION:
                    server->DsUpdateConfigVSCStatus(e->GetReference(), kVscModifiedText);
                    break;
                case ZAM_TYPE_RESOURCE:
                    server->DsUpdateResourceVSCStatus(e->GetReference(), kVscModifiedText);
                    break;
                case ZAM_TYPE_PROGRAM:
                    server->DsUpdatePOUVSCStatus(e->GetReference(), kVscModifiedText);
                    break;
                default:
                    break;
            }
        }
    }
    // A change to a single POU does not redraw the views; the wider changes do.
    if (message != ZAM_MSG_POU_VSC_MODIFIED) m_app.RefreshAllViews();
    return 0;
}

// Adds a POU that is already in the database to the model. Its row gives the resource's reference,
// and the resource's row gives the name and number by which the model's resource is found.
int32_t Zam_CServicesRequests::OnLoad61499Pou(int32_t pouReference) {
    Zam_CProject* project = Project();
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    if (!server) return 0;
    Ruk_CObList pous;
    server->DsGetAPOU(pous, pouReference);
    for (Ruk_CTPOU* pou : pous.OfType<Ruk_CTPOU>()) {
        // A row with another reference is skipped, and the loop ends with the first match.
        if (pou->m_RefPOUs != pouReference) continue;
        Ruk_CObList resources;
        server->DsGetAResource(resources, pou->m_RefResource);
        auto rows = resources.OfType<Ruk_CTResource>();
        if (!rows.empty())
            if (auto* resource = dynamic_cast<Zam_CResource*>(
                    project->FindResourceA(rows.front()->m_Name, rows.front()->m_ResourceNb, 1)))
                project->LoadPOU1499(resource, pou, 1);
        // The views are refreshed also when the resource was not found in the model.
        m_app.RefreshAllViews();
        break;
    }
    return 0;
}

int32_t Zam_CServicesRequests::OnAttributesChanged() {
    if (Zam_CProject* project = Project()) {
        // Reading comes first: passing the project's attributes on before that would replace the
        // new values in Qesh with the old ones.
        project->RetrieveAttributesFromQesh();
        project->ReflectAttributesToQesh();
    }
    m_app.RefreshAllViews();
    return 1;
}

int32_t Zam_CServicesRequests::OnMoveLibrary() {
    Zam_CProjectStructure* structure = m_app.GetProjectStructure();
    if (!m_app.GetDataServer() || !structure) return 1;
    // A library named by its folder is that folder's project database.
    auto database = [](std::string path) {
        // The length is tested first because substr throws when the start lies beyond the end, as
        // size() - 4 would for a shorter path. ".mdb" matches in either case.
        const bool mdb =
            path.size() >= 4 && plat::text::EqualsNoCase(path.substr(path.size() - 4), ".MDB");
        return mdb ? path : plat::paths::Join(path, CZamApp::kDatabaseFile);
    };
    // While the dependencies dialog is open nothing is moved, and the distinct answer 7 is given
    // before a path is fetched.
    if (m_app.m_bDependenciesDialogOpen) return 7;
    return structure->MoveALibrary(database(m_port.GetFileName()), database(m_port.GetParam()));
}

int32_t Zam_CServicesRequests::OnReloadProject() {
    // The answer goes out whether or not the reload has run yet. The document is looked up inside
    // the step, since it may have changed during the wait.
    AfterBindingEditors([this] {
        if (Zam_CDocArchitecture* document = Document()) document->ReloadProject(0, nullptr, nullptr, nullptr);
    });
    return 1;
}

int32_t Zam_CServicesRequests::OnAppQuery(int32_t resourceNumber) {
    const int result = m_app.LockResourceForUser(resourceNumber);
    // The views are redrawn only for the result 1; other results go back to the sender unchanged.
    if (result == 1) m_app.RefreshAllViews();
    return result;
}

// Reads or sets the m_SM value of the target with the given name. A value of -1 reads, so -1
// itself cannot be set; the answer is the current or new value, or -1 when there is no project or
// no such target.
int32_t Zam_CServicesRequests::OnTargetSmValue(int64_t value) {
    Zam_CProject* project = Project();
    if (!project) return -1;
    const std::string name = m_port.GetFileName();
    for (Ruk_CTTarget* target : project->GetTargets().OfType<Ruk_CTTarget>()) {
        // This comparison respects case, unlike the lookups through LastRowNamed.
        if (target->m_Name != name) continue;
        if (value == -1) return target->m_SM;
        const int32_t sm = static_cast<int32_t>(value);
        // Setting the value it already has does not mark the document as modified.
        if (target->m_SM != sm) {
            target->m_SM = sm;
            if (Zam_CDocArchitecture* document = Document()) document->SetModifiedFlag(1);
        }
        return sm;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Settings, workbench modes and project states

int32_t Zam_CServicesRequests::OnSettingsChanged() {
    // The settings are reloaded only when a project structure exists, and the views are redrawn
    // only when the reload reports success.
    if (m_app.GetProjectStructure() && m_app.ReloadUserSettings()) m_app.RefreshAllViews();
    return 1;
}

// A query other than 0 asks whether the mode may be changed now and alters nothing. A query of 0
// takes over the mode that Qesh holds.
int32_t Zam_CServicesRequests::OnWorkbenchModeQuery(int64_t query) {
    Zam_CCommandLineInfo& commandLine = *m_app.GetCommandLineInfo();
    Zam_CProject* project = Project();
    if (query != 0) {
        if (!m_frame.isEnabled()) return 0;
        // A protected project whose password has not been entered refuses the change, unless the
        // workbench is read-only.
        if (project && project->IsPasswordProtected() && !project->IsEnteredPasswordValid(0) &&
            !commandLine.m_bReadOnly)
            return 0;
        return 1;
    }
    int32_t modes = 0, testMode = 0, simulate = 0;
    ZAM_QESH(QeshGetModes, &modes, &testMode, &simulate);
    // The lowest bit is read-only, matching what ApplyWorkbenchMode sends with SetEditMode: a
    // value of 3 sets read-only here just as 1 does.
    commandLine.m_bReadOnly = (modes & 1) != 0 ? 1 : 0;
    if (project) project->ReflectAttributesToQesh();
    m_app.RefreshAllViews();
    m_frame.SetReadOnly(commandLine.m_bReadOnly != 0);
    return 1;
}

int32_t Zam_CServicesRequests::OnWorkbenchModeChange(int64_t query) {
    // The flag works once: the next notice is swallowed, whatever its query, and the one after is
    // handled again.
    if (m_app.m_bSkipNextModeChange) {
        m_app.m_bSkipNextModeChange = 0;
        return 0;
    }
    return OnWorkbenchModeQuery(query);
}

namespace {

// The project database of a request's path: a ".mdb" path as it stands, a
// folder with "PrjLibrary.mdb".
std::string DatabaseOf(const std::string& path) {
    // "C:\P" gives "C:\P/PrjLibrary.mdb"; Windows accepts the mixed separators. An empty path
    // gives the bare file name.
    if (ContainsNoCase(path, ".mdb")) return path;
    std::string database = path;
    if (!database.empty() && database.back() != '\\' && database.back() != '/') database += "/";
    return database + "PrjLibrary.mdb";
}

std::string FolderOf(const std::string& path) {
    // A path without ".mdb" is taken to be the folder already; otherwise the file name is cut off.
    if (!ContainsNoCase(path, ".mdb")) return path;
    std::string folder = path, ignored;
    CutLastPart(folder, ignored);
    return folder;
}

// The database keeps a password and `password` is not it.
bool PasswordRefused(const std::string& database, const std::string& password) {
    std::string stored;
    // The stored text is read only to learn whether there is one, and is wiped before the
    // comparison. A database without a password refuses nothing, whatever was given.
    const bool kept = Ruk_CConnection::ReadProjectPasswordFromIniFile(database, stored) && !stored.empty();
    Wipe(stored);
    return kept && !Ruk_CConnection::CheckProjectPassword(database, password);
}

}  // namespace

// Tells whether a project can be opened with the given password: 1 yes, 2 read-only in spite of a
// refused password, 4 password refused, 6 not up to date, -1 for a failure. It uses a data server
// of its own, so the open project's connection is not touched.
int32_t Zam_CServicesRequests::OnProjectStatusQuery(int64_t flags) {
    const std::string path = m_port.GetFileName();
    std::string password = m_port.GetParam();
    // A lambda, so that the early returns and exceptions all lead to the one place where the
    // password is wiped.
    auto query = [&]() -> int32_t {
        const std::string database = DatabaseOf(path);
        if (Ruk_CDataServer::DsGetProjectStatus(database) == -1) return -1;
        Ruk_CDataServer server(RUK_HOOKS_BOUND);
        std::string init;
        if (!server.DsInitialization(init)) return -1;
        Zam_CProjectStructure* structure = m_app.GetProjectStructure();
        Zam_CDBPatch patch(FolderOf(path), 0, structure ? structure->GetSettingsFile() : std::string(),
                           server.DsGetSettings(), 0);
        const int upToDate = patch.IsUpToDateR(FolderOf(path));
        // Tested before connecting: a database that is not up to date is reported without being
        // opened through this server.
        if (upToDate == 0) return 6;
        if (upToDate != 1) return -1;
        if (!server.DsConnect(FolderOf(path), RUK_CONNECT_PROJECT, RUK_CRC_COMPUTE_MISSING, nullptr, nullptr,
                              RUK_CHECKSUMS_KEEP))
            return -1;
        int32_t result = 1;
        if (PasswordRefused(database, password)) {
            Ruk_CObList projects;
            server.DsGetProjects(projects);
            bool readOnly = false;
            // One project row marked read-only is enough.
            for (Ruk_CTProject* row : projects.OfType<Ruk_CTProject>()) readOnly = readOnly || row->m_ReadOnly;
            // Opening without the right password needs both: a project that permits read-only and
            // a request that sets the read-only bit, such as flags 2 or 3.
            result = readOnly && (flags & kReadOnlyBit) != 0 ? 2 : 4;
        }
        // After a successful connect there is no early return, so the connection is closed
        // whichever result was found.
        server.DsDisconnect(RUK_CHECKSUMS_KEEP);
        return result;
    };
    int32_t result = -1;
    try {
        result = query();
    } catch (...) {
        result = -1;
    }
    Wipe(password);
    return result;
}

// ---------------------------------------------------------------------------
// Targets

namespace {

// Gives each configuration row of `server` other than `target`'s the
// target; the configurations changed, or -1 when a change failed.
int ModifyTargets(Ruk_CDataServer& server, const Ruk_CTTarget& target, std::vector<std::string>& changed) {
    // When a change fails the result is -1, but the list still names the configurations changed
    // before it.
    Ruk_CObList configurations;
    if (!server.DsGetConfigurations(configurations, RUK_PROJECT_REFERENCE)) return -1;
    for (Ruk_CTConfiguration* row : configurations.OfType<Ruk_CTConfiguration>()) {
        // A configuration that already has the target is left alone, so a result of 0 means that
        // nothing needed changing.
        if (row->m_RefTarget == target.m_RefTarget) continue;
        if (server.DsModifyTarget(row->m_RefConfiguration, target.m_RefTarget, 0, 1) != 1) return -1;
        changed.push_back(row->m_Name);
    }
    return static_cast<int>(changed.size());
}

Ruk_CTTarget* TargetNamed(Ruk_CObList& targets, const std::string& name) {
    // Compares with case; both callers convert the requested name to upper case first. The row
    // stays in the list that was passed in.
    for (Ruk_CTTarget* row : targets.OfType<Ruk_CTTarget>())
        if (row->m_Name == name) return row;
    return nullptr;
}

}  // namespace

int32_t Zam_CServicesRequests::ChangeTargetInProject(const std::string& projectPath,
                                                     const std::string& targetName,
                                                     const std::string& password) {
    // Changes the rows over a connection of its own, closes it, and then lets the open project
    // follow. The answer is 1 when something changed, 2 when each configuration already had the
    // target, and 0 for a failure.
    std::vector<std::string> changed;
    // Starts as a failure, so a refused password or an unknown target ends in 0 without a write.
    int modified = -1;
    try {
        Ruk_CDataServer server(RUK_HOOKS_BOUND);
        std::string init;
        if (!server.DsInitialization(init)) return 0;
        if (!server.DsConnect(FolderOf(projectPath), RUK_CONNECT_PROJECT, RUK_CRC_COMPUTE_MISSING, nullptr,
                              nullptr, RUK_CHECKSUMS_KEEP))
            return 0;
        if (!PasswordRefused(DatabaseOf(projectPath), password)) {
            Ruk_CObList targets;
            server.DsGetTarget(targets);
            if (Ruk_CTTarget* target = TargetNamed(targets, plat::text::ToUpperAscii(targetName)))
                modified = ModifyTargets(server, *target, changed);
        }
        server.DsDisconnect(RUK_CHECKSUMS_KEEP);
    } catch (...) {
        // An exception from the database is answered as a failure and does not reach the sender's
        // message loop.
        return 0;
    }
    if (modified < 0) return 0;
    // The open project's configurations of those names follow their rows.
    Zam_CProject* project = Project();
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    for (const std::string& name : changed) {
        Zam_CConfiguration* configuration = project ? project->FindConfig(name) : nullptr;
        Ruk_CObList rows;
        if (configuration && server && server->DsGetConfigurations(rows, project->GetReference()))
            if (auto* row = LastRowNamed<Ruk_CTConfiguration>(rows, name))
                project->UpdateConfigFromRefresh(configuration, row);
    }
    return modified > 0 ? 1 : 2;
}

// Like ChangeTargetInProject, but over the open project's own server and with patience: the target
// may only just have been added by another program.
int32_t Zam_CServicesRequests::ChangeTargetInOpenProject(const std::string& targetName) {
    Zam_CProject* project = Project();
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    if (!server) return 0;
    const std::string name = plat::text::ToUpperAscii(targetName);
    constexpr int kTargetReads = 10;
    constexpr int kTargetReadPause = 500;
    // Declared outside the loop because the target found points into this list.
    Ruk_CObList targets;
    Ruk_CTTarget* target = nullptr;
    for (int read = 0; read < kTargetReads && !target; ++read) {
        // No pause before the first read, so ten reads wait at most nine times 500 ms, 4.5
        // seconds.
        if (read > 0) WaitFunction()(kTargetReadPause);
        targets.RemoveAll();
        server->DsGetTarget(targets);
        target = TargetNamed(targets, name);
    }
    if (!target) {
        // Leaves a mark in the application, because the handler that calls this function drops its
        // result.
        m_app.m_bTargetMissing = 1;
        return 0;
    }
    std::vector<std::string> changed;
    const int modified = ModifyTargets(*server, *target, changed);
    // Done before the result is judged: after a partial failure the configurations already changed
    // must still match their rows.
    for (const std::string& configurationName : changed) {
        Ruk_CObList rows;
        Zam_CConfiguration* configuration = project->FindConfig(configurationName);
        if (configuration && server->DsGetConfigurations(rows, project->GetReference()))
            if (auto* row = LastRowNamed<Ruk_CTConfiguration>(rows, configurationName))
                project->UpdateConfigFromRefresh(configuration, row);
    }
    return modified < 0 ? 0 : (modified > 0 ? 1 : 2);
}

int32_t Zam_CServicesRequests::OnChangeTargetRequest() {
    std::string password = m_port.GetParam2();
    // The request carries three texts: the project path, the target name and the password. Only
    // the password is wiped afterwards.
    const int32_t result = ChangeTargetInProject(m_port.GetFileName(), m_port.GetParam(), password);
    Wipe(password);
    return result;
}

// ---------------------------------------------------------------------------
// Steps of the generation-3 import

int32_t Zam_CServicesRequests::OnCreateNewProject() {
    m_app.NewProject(1, 0);
    return 1;
}

int32_t Zam_CServicesRequests::OnCompactProject() {
    // The open project's compaction; 1 reports that it failed.
    Zam_CProject* project = Project();
    // The result is turned round: a compaction that returns 1 is answered with 0. Having no open
    // project counts as a failure.
    return project && project->CompactDatabase() == 1 ? 0 : 1;
}

int32_t Zam_CServicesRequests::OnAddDependency() {
    if (Zam_CProjectStructure* structure = m_app.GetProjectStructure())
        structure->AddDependency(m_app.m_strExchangePath);
    return 1;
}

int32_t Zam_CServicesRequests::OnRunTargetDefinitionTool() {
    // On the file of the first exchange text; 1 when the tool imported it.
    Zam_CDocArchitecture* document = Document();
    if (!document || m_app.m_strExchangePath.empty()) return 0;
    return document->Zam_RunTargetDefinitionTool(m_app.m_strExchangePath, 0, 0) ? 1 : 0;
}

int32_t Zam_CServicesRequests::OnDeleteFirstResource() {
    Zam_CDocArchitecture* document = Document();
    Zam_CProject* project = Project();
    Zam_CViewArchitecture* view = document ? document->GetActiveView() : nullptr;
    if (!view || !project) return 1;
    // "First" means the resource with reference 1, not the first one in the tree.
    Zam_CProjectElement* resource = project->FindElement(1, ZAM_TYPE_RESOURCE);
    if (Zam_CGraphItem* box = resource ? view->FindBox(resource) : nullptr) {
        // The deletion acts on the view's selection, so the box has to be selected just before. A
        // resource without a box in the active view is not deleted.
        document->SelectItem(box);
        view->DeleteSelectedElements();
    }
    return 1;
}

int32_t Zam_CServicesRequests::OnChangeTargetOfOpenProject() {
    // The result is dropped and 1 is answered; a target that was not found shows only in
    // m_bTargetMissing.
    ChangeTargetInOpenProject(m_app.m_strExchangeTarget);
    return 1;
}

// ---------------------------------------------------------------------------
// The resources from the database (the frame's timer)

void Zam_CServicesRequests::UpdateAllResourcesFromRefresh() {
    // Brings each resource in line with its row. A resource without a row of its name is left
    // unchanged; it is not removed here.
    Zam_CProject* project = Project();
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    if (!server) return;
    for (Zam_CNode* node : project->GetChildren()) {
        auto* configuration = dynamic_cast<Zam_CConfiguration*>(node);
        if (!configuration) continue;
        Ruk_CObList rows;
        // A configuration whose rows cannot be read is skipped, and the others are still updated.
        if (!server->DsGetResources(rows, configuration->GetReference())) continue;
        // An update replaces the resource among its configuration's
        // children: the list is taken first.
        std::vector<Zam_CResource*> resources;
        for (Zam_CNode* child : configuration->GetChildren())
            if (auto* resource = dynamic_cast<Zam_CResource*>(child)) resources.push_back(resource);
        // The rows were read once for the whole configuration, so each resource is only matched by
        // name here.
        for (Zam_CResource* resource : resources)
            if (auto* row = LastRowNamed<Ruk_CTResource>(rows, resource->GetName()))
                project->UpdateResourceFromRefresh(resource, row);
    }
}

// ---------------------------------------------------------------------------
// Comments, builds and pictures asked by the editors

int32_t Zam_CServicesRequests::OnPouCommentChanged() {
    // Takes the comment of a POU that an editor has stored in the database into the model. The
    // answer is 1 on each path, also when the POU is unknown.
    const std::string name = m_port.GetFileName();
    Zam_CProject* project = Project();
    if (!Document() || !project || !project->GetDataServer()) return 1;
    Zam_CProgram* program = FindPou(name);
    if (!program) return 1;
    Ruk_CObList rows;
    project->GetDataServer()->DsGetAPOU(rows, program->GetReference(), 0);
    auto pous = rows.OfType<Ruk_CTPOU>();
    if (!pous.empty()) program->SetDescription(pous.front()->m_Comment);
    return 1;
}

int32_t Zam_CServicesRequests::OnCodeSettingsRequest(int64_t what) {
    // The editors send their document's path, with its extension.
    std::string name = m_port.GetFileName();
    // FindPou appends ".stf" itself, so "Pou.stf" has to become "Pou" or the lookup would ask for
    // "Pou.stf.stf". The test for more than four characters also keeps the substring start in
    // range.
    if (name.size() > 4 && plat::text::EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".stf"))
        name.resize(name.size() - 4);
    Zam_CProgram* program = FindPou(name);
    Zam_CDocArchitecture* document = Document();
    // An open property sheet blocks the request, as the settings might be under edit in it.
    if (!program || !document || document->GetProperties()) return 0;
    if (what == 1) {
        // Already on counts as done. Otherwise the answer is 1 when the option was turned on now,
        // 2 when it waits for the end of debugging, and 0 when it may not be changed.
        if (program->GetGenerateDebugInfo()) return 1;
        Zam_CProject* project = Project();
        // This function may be empty; it is tested before the call below, and an empty one counts
        // as not busy.
        const auto& busy = Zam_GetPropertyEnvironment().isWorkbenchBusy;
        const int readOnly = project->IsProjectReadOnly() ? 1 : 0;
        // While debugging the project is not changed: the option is turned
        // on when debugging ends (answer 2), if nothing else keeps it.
        if (m_app.GetDebugState() != 0) {
            if (!Zam_CPropCodeGeneration::IsDebugInfoEditable(*program, readOnly, m_app.IsBusy(0)))
                return 0;
            // The POU is passed as its reference, since the change is made later.
            m_frame.TurnOnDebugInfoAfterDebugging(program->GetReference());
            return 2;
        }
        if (!Zam_CPropCodeGeneration::IsDebugInfoEditable(*program, readOnly, busy ? busy() : 0))
            return 0;
        Zam_CPropCodeGeneration::SetDebugInfo(*program, 1, document);
        return 1;
    }
    if (what != 0) return 0;
    RaiseFrame(m_frame);
    // Shown after the answer: a modal sheet would keep the editor waiting.
    QTimer::singleShot(0, &m_frame, [app = &m_app, frame = &m_frame, port = &m_port, name] {
        // Runs after the handler has returned, so it builds its own instance and does not hold the
        // old one. The POU is found again by name, because a pointer kept from before could have
        // become stale.
        Zam_CServicesRequests later(*app, *frame, *port);
        Zam_CDocArchitecture* current = later.Document();
        if (Zam_CProgram* found = later.FindPou(name); found && current) current->ShowCodeSettings(found);
    });
    return 1;
}

int32_t Zam_CServicesRequests::OnBuildResourceRequest(int64_t wParam, int32_t resourceReference) {
    Zam_CProject* project = Project();
    Zam_CDocArchitecture* document = Document();
    auto* resource = project ? dynamic_cast<Zam_CResource*>(
                                   project->FindElement(resourceReference, ZAM_TYPE_RESOURCE))
                             : nullptr;
    int32_t result = -1;
    if (resource && document) {
        // Saved first, so that the build finds the current state of the project. CheckProgram is
        // preceded by a save in the same way.
        document->SaveProjectDocument(0);
        document->BuildGivenResource(resource, static_cast<int>(wParam));
        // Says that the build was carried out, not that it succeeded; -1 means that no such
        // resource or no document is open.
        result = 0;
    }
    m_port.FireCompleteEvent();
    return result;
}

int32_t Zam_CServicesRequests::OnCheckProgramRequest(int32_t resourceNumber) {
    const std::string name = m_port.GetParam();
    Zam_CProject* project = Project();
    Zam_CDocArchitecture* document = Document();
    Zam_CProgram* program = nullptr;
    if (project && !name.empty()) {
        // Searches the configurations for the resource by its number and takes the first POU found
        // with that name. The condition on program keeps a later resource from replacing it.
        for (Zam_CNode* node : project->GetChildren())
            if (auto* configuration = dynamic_cast<Zam_CConfiguration*>(node))
                for (Zam_CNode* child : configuration->GetChildren())
                    if (auto* resource = dynamic_cast<Zam_CResource*>(child);
                        resource && resource->GetResourceNumber() == resourceNumber && !program)
                        program = dynamic_cast<Zam_CProgram*>(resource->FindElement(name, ZAM_TYPE_PROGRAM));
    }
    int32_t result = -1;
    if (program && document) {
        document->SaveProjectDocument(0);
        document->CheckProgram(program);
        result = 0;
    }
    m_port.FireCompleteEvent();
    return result;
}

int32_t Zam_CServicesRequests::OnBackgroundBitmap(int64_t show) {
    Zam_CDocArchitecture* document = Document();
    if (!document) return 0;
    // Stays empty when show is 0, and an empty name passed to the views takes the picture away.
    std::string file;
    if (show) {
        // The name comes from another program: an empty one removes
        // nothing, and a file that is no readable picture changes nothing
        // in either view (each keeps what it showed).
        file = m_port.GetFileName();
        if (file.empty()) return 0;
    }
    // The same file (or none) behind the hardware view and the link view.
    if (Zam_CViewArchitecture* hardware = document->GetHardwareView()) hardware->ShowPicture(file);
    Zam_CViewArchitecture* link = document->GetLinkView();
    // The answer comes from the link view alone; it is 0 when there is none, even if the hardware
    // view took the picture.
    return link ? link->ShowPicture(file) : 0;
}

// ---------------------------------------------------------------------------
// The dictionary asked by the editors

int32_t Zam_CServicesRequests::OnOpenDictionaryRequest(int64_t form) {
    // Turns a request into a dictionary scope: a kind, an item and a resource label, which are
    // left in the application for the view to use. Form 1 carries numbers in its path; the other
    // form names a source file.
    std::string path = m_port.GetFileName();
    RaiseFrame(m_frame);
    Zam_CProject* project = Project();
    if (!Document() || !project) return 1;
    int kind = 1;
    std::string item, label;
    auto labelOf = [](Zam_CResource& resource) {
        auto* configuration = dynamic_cast<Zam_CProjectElement*>(resource.GetParent());
        return resource.GetName() + " (" + (configuration ? configuration->GetName() : "") + ")";
    };
    if (form == 1) {
        std::string name, kindText, numberText;
        // The path reads folder, resource number, kind, name. "C:\P\3\8\Main" asks for the program
        // "Main" in resource 3: the item becomes "Main" and the scope kind stays 1.
        if (!CutLastPart(path, name) || !CutLastPart(path, kindText) || !CutLastPart(path, numberText))
            return 0;
        if (!SameFolder(path, project->GetProjectFolder())) return 0;
        const int32_t number = static_cast<int32_t>(std::strtol(numberText.c_str(), nullptr, 10));
        // A workbench limited to one resource answers only for that one.
        if (m_app.GetCommandLineInfo()->m_bSingleResource) {
            auto* single = dynamic_cast<Zam_CDocSingleRes*>(Document());
            Zam_CResource* current = single ? single->GetCurrentResource() : nullptr;
            if (!current || current->GetResourceNumber() != number) return 0;
        }
        const long requestKind = std::strtol(kindText.c_str(), nullptr, 10);
        // Kinds 5 to 9 concern a resource and need it to exist: 5 and 6 choose a fixed item, 7 a
        // variable group, 8 and 9 a program. Kinds 2, 3 and 4 only set the scope kind; others
        // leave the defaults.
        if (requestKind >= 5 && requestKind <= 9) {
            auto* resource = dynamic_cast<Zam_CResource*>(project->FindResourceA("", number, 0));
            if (!resource) return 0;
            label = labelOf(*resource);
            if (requestKind == 5) item = "All variables";
            if (requestKind == 6) item = "Global variables";
            if (requestKind >= 7) {
                const uint16_t type = requestKind == 7 ? ZAM_TYPE_VARIABLE_GROUP : ZAM_TYPE_PROGRAM;
                // The name must exist in the resource, otherwise the dictionary would be sent to
                // an item that is not there.
                if (!resource->FindElement(name, type)) return 0;
                item = name;
                if (requestKind == 9) kind = 2;
            }
        } else if (requestKind == 2) {
            kind = 3;
        } else if (requestKind == 3) {
            kind = 2;
        } else if (requestKind == 4) {
            kind = 4;
        }
    } else {
        const size_t suffix = path.find("::");
        // Cuts the instance part: "...\Pou::Inst" becomes "...\Pou", which is the source file's
        // name.
        if (suffix != std::string::npos) path.erase(suffix);
        std::string folder, configuration, resource, pou;
        if (!m_port.SplitFileName(path + ".stf", folder, configuration, resource, pou)) return 1;
        // A source outside the open project names none of its resources.
        if (!SameFolder(folder, project->GetProjectFolder())) return 0;
        label = resource + " (" + configuration + ")";
        // A program or a function shows its own variables, anything else
        // the resource's global variables.
        int32_t fileKind = 0;
        Zoph_CInterface::Zoph_GetInfo(project->GetDataServer(), 0, path + ".stf", fileKind);
        // Kinds 1 and 2 select the POU's own variables. The kind starts at 0, so a file that is
        // not recognised falls back to the resource's global variables.
        item = fileKind == 1 || fileKind == 2 ? pou : "Global variables";
    }
    // The three scope values must be set before OpenDictionary is called below, since the view
    // reads them there.
    m_app.m_nDictionaryScopeKind = kind;
    m_app.m_strDictionaryScopeItem = item;
    m_app.m_strDictionaryScopeResource = label;
    // The first architecture view saves the project and shows the scope.
    Zam_CViewArchitecture* view = Document()->GetHardwareView();
    if (!view) view = Document()->GetLinkView();
    if (view) view->OpenDictionary();
    return 1;
}

int32_t Zam_CServicesRequests::OnResourcePropertiesRequest() {
    // Fetched now and copied into the timer's lambda, since by the time it runs another request
    // may have put a different path there.
    const std::string path = m_port.GetFileName();
    RaiseFrame(m_frame);
    // Shown after the answer: a modal sheet would keep the editor waiting.
    QTimer::singleShot(0, &m_frame, [app = &m_app, frame = &m_frame, port = &m_port, path] {
        // The handler has already answered with 1, so a failed check from here on simply ends
        // without the sheet being shown.
        Zam_CServicesRequests later(*app, *frame, *port);
        Zam_CDocArchitecture* document = later.Document();
        Zam_CProject* project = later.Project();
        if (!document || !project || document->GetProperties()) return;
        std::string folder, configuration, resource, pou;
        if (!port->SplitFileName(path, folder, configuration, resource, pou)) return;
        auto* config = dynamic_cast<Zam_CProjectElement*>(project->FindElement(configuration, ZAM_TYPE_CONFIGURATION));
        Zam_CProjectElement* element = config ? config->FindElement(resource, ZAM_TYPE_RESOURCE) : nullptr;
        if (!element) return;
        document->CreateProperties(element, "Resource Properties", frame, 0);
        document->SetActivePropertyPage(1);
        document->ShowProperties();
        // The document may have been closed while the sheet was shown. The sheet is destroyed
        // through it only if it is still the open one.
        if (later.Document() == document) document->DestroyProperties();
    });
    return 1;
}

// An editor asks to find or replace across POUs: the window opens on the
// context of the editor's POU (references 0 for names not found), over the
// editor's window (`owner`, its native id; 0: the desktop).
int32_t Zam_CServicesRequests::OnFindReplaceRequest(int64_t level, int64_t owner) {
    std::string folder, configuration, resource, pou;
    // The result of the split is not needed: on failure the four names stay empty, and the dialog
    // opens with references of 0.
    m_port.SplitFileName(m_port.GetFileName(), folder, configuration, resource, pou);
    // The instance suffix is cut before the extension is tested, so "Pou.stf::Inst" also ends up
    // as "Pou".
    if (const std::size_t colon = pou.find("::"); colon != std::string::npos) pou.erase(colon);
    if (pou.size() > 4 && plat::text::EqualsNoCase(pou.substr(pou.size() - 4), ".stf")) pou.erase(pou.size() - 4);
    char find[1024] = {};
    char replace[1024] = {};
    ZAM_QESH(QeshGetSearchReplaceStrings, find, static_cast<int32_t>(sizeof find), replace,
             static_cast<int32_t>(sizeof replace));
    Zam_CProject* project = Project();
    auto refOf = [](Zam_CProjectElement* within, const std::string& name, uint16_t type) -> Zam_CProjectElement* {
        return within && !name.empty() ? within->FindElement(name, type) : nullptr;
    };
    // Each level is searched within the one above. A configuration that is not found makes the
    // resource and the POU null too, so the references below it become 0 as well.
    Zam_CProjectElement* c = refOf(project, configuration, ZAM_TYPE_CONFIGURATION);
    Zam_CProjectElement* r = refOf(c, resource, ZAM_TYPE_RESOURCE);
    Zam_CProjectElement* p = refOf(r, pou, ZAM_TYPE_PROGRAM);
    Zam_CDlgFindReplace& dialog = Zam_GetFindReplaceDialog();
    // The context is set before the window is given its owner and shown, so it appears with its
    // contents in place.
    dialog.Open(project, static_cast<int>(level), find, c ? c->GetReference() : 0, r ? r->GetReference() : 0,
                p ? p->GetReference() : 0);
    dialog.SetOwnerWindow(static_cast<uintptr_t>(owner));
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    return 1;
}
