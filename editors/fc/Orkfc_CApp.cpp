/*
 * Starts and ends the flow chart editor and manages its open documents. InitInstance parses the
 * command line, connects the project, registers the main frame and opens the first file;
 * ExitInstance undoes this and is also run by the destructor. OpenDocumentFile is the way in for
 * the first file and for those picked in OnFileOpen. It uses up a pending open position, which
 * comes from the command line or SetOpenPosition. Documents are not kept in a list here:
 * GetDocuments gathers them from the MDI windows, and the save, search and repaint loops build on
 * it.
 */
#include "editors/fc/Orkfc_CApp.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <cstdio>
#include <cstdlib>

#include "database/server/Ruk_CDataServer.h"
#include "editors/fc/Orkfc_CBuildBar.h"
#include "editors/fc/Orkfc_CChildFrame.h"
#include "editors/fc/Orkfc_CEditorDoc.h"
#include "editors/fc/Orkfc_CMainFrame.h"
#include "editors/fc/Orkfc_CView.h"
#include "platform/Qesh/Qesh.h"
#include "platform/Vok/Vok.h"
#include "controls/Zoph/Zoph.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"
#include "shared/settings/OptFunctions.h"
#include "toolchain/controller/Tov_Exports.h"

namespace um = plat::usermsg;

namespace {

// Not owned. Set by the constructor and cleared by the destructor, so Get returns null outside the
// application object's lifetime.
Orkfc_CApp* g_app = nullptr;

constexpr const char* kSaveAllQuestion = "One or more files have been modified. \n\nDo you want to save the current changes?";
// The modes the hooks module is told.
enum : int32_t { kWorkbenchNormal = 0, kWorkbenchTest = 1, kWorkbenchReadOnly = 2 };

}  // namespace

// ---- the command line ------------------------------------------------------------------

void Orkfc_CCommandLineInfo::ParsePosition(const std::string& text, int32_t position[4]) {
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = i < 3 ? text.find(',', at) : std::string::npos;
        if (i < 3 && comma == std::string::npos) {
            // The parts from here on are missing.
            for (int j = i; j < 4; ++j) position[j] = 0;
            return;
        }
        // The fourth part runs to the end of the text and atoi stops at the first character that
        // is no digit, so "3,4,5,6,0" gives 3, 4, 5, 6 and the trailing ",0" is ignored.
        position[i] = std::atoi(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at).c_str());
        at = comma + 1;
    }
}

// The P switch only arms the parser. The next parameter that is no switch is read as the position,
// provided a file name is already known; without one it is left to the base class and the parser
// stays armed.
void Orkfc_CCommandLineInfo::ParseParam(const std::string& param, bool isSwitch, bool isLast) {
    if (isSwitch) {
        if (plat::text::EqualsNoCase(param, "readonly"))
            m_bReadOnly = 1;
        else if (param == "P" || param == "p")
            m_bPositionExpected = 1;
    } else if (!m_strFileName.empty() && m_bPositionExpected) {
        ParsePosition(param, m_position);
        m_bPositionExpected = 0;
        m_bPositionGiven = true;
    }
    // The base class sees every parameter, including a position already taken above.
    CBaseCommandLineInfo::ParseParam(param, isSwitch, isLast);
}

// ---- the project connection --------------------------------------------------------------

bool COMMONFC_CApp::ConnectProject(const std::string& path) {
    // One project is served at a time. While connected, asking for the same path (ignoring case)
    // succeeds without a second connect, and another path is refused rather than switched to.
    if (m_bConnected) return plat::text::EqualsNoCase(path, m_strConnectedPath);
    if (!GetDataServer().DsConnect(path, 1, 0, nullptr, nullptr, 1)) return false;
    m_strConnectedPath = path;
    m_bConnected = true;
    return true;
}

// May be called repeatedly. The stored path stays behind, but ConnectProject compares against it
// only while the connected flag is set.
void COMMONFC_CApp::DisconnectProject() {
    if (!m_bConnected) return;
    GetDataServer().DsDisconnect(1);
    m_bConnected = false;
}

// ---- the application -----------------------------------------------------------------------

Orkfc_CApp::Orkfc_CApp()
    : m_pVariableSelector(std::make_unique<Gwi_CInterface>()), m_pBlockSelector(std::make_unique<Tuvy_CInterface>()) {
    g_app = this;
}

Orkfc_CApp::~Orkfc_CApp() {
    ExitInstance();
    if (g_app == this) g_app = nullptr;
}

Orkfc_CApp* Orkfc_CApp::Get() { return g_app; }

// Each step relies on those before it, and a false return leaves the finished ones in place.
// ExitInstance cleans up after a partial start as well, since it tests the main frame, the
// connection and the registration separately.
bool Orkfc_CApp::InitInstance(const std::vector<std::string>& arguments) {
    m_cmdInfo.ParseCommandLine(arguments);
    if (m_cmdInfo.m_strFileName.empty()) return false;
    char password[256] = {};
    int32_t state = 0;
    // State 3 stops the start only if the call itself reports success.
    if (QeshGetProjectEnteredAttributes(password, sizeof password, &state) && state == 3) return false;
    GetDataServer().DsInitialization(m_strSettingsFile);
    m_strProjectFolder = m_cmdInfo.m_strProjectFolder;
    m_strProjectPath = m_strProjectFolder;
    if (!ConnectProject(m_strProjectFolder)) return false;
    _LoadPOUCache();
    std::string bin;
    if (OPT_GetFolderPath(OPT_FOLDER_APPDATA_BIN, bin)) m_strProfileName = plat::paths::Join(bin, "Orkfc.ini");
    m_recentFiles.SetProfile(m_strProfileName);
    m_recentFiles.Load();

    m_pMainFrame = std::make_unique<CMainFrame>();
    if (!m_pMainFrame->Create()) return false;
    // Must be copied before OpenDocumentFile below, which jumps to the position and then clears
    // it.
    if (m_cmdInfo.m_bPositionGiven) {
        std::copy(std::begin(m_cmdInfo.m_position), std::end(m_cmdInfo.m_position), m_position);
        m_bPositionGiven = true;
    }
    char name[16] = "Orkfc";
    if (!QeshInitExeA(name, reinterpret_cast<intptr_t>(m_pMainFrame.get()))) return false;
    // Remembered so that ExitInstance signs off only after a registration that succeeded.
    m_bRegistered = true;
    m_pMainFrame->ConnectServices();
    m_pBlockSelector->Tuvy_Init(&GetDataServer(), 1);
    m_pVariableSelector->Gwi_Init(0);

    if (!OpenDocumentFile(m_cmdInfo.m_strFileName)) return false;
    m_strCurrentFile = m_cmdInfo.m_strFileName;

    Orkfc_SPlacement placement;
    if (m_pMainFrame->LoadWindowPlacement(placement, "FCWindowPos")) {
        // The placement holds edges while setGeometry wants a size: left 100 and right 900 give a
        // width of 800.
        m_pMainFrame->setGeometry(placement.left, placement.top, placement.right - placement.left,
                                  placement.bottom - placement.top);
        if (placement.flags & 2)
            m_pMainFrame->showMaximized();
        else
            m_pMainFrame->show();
    } else {
        // With no stored placement the document fills the main frame, which itself is shown at its
        // normal size.
        if (QMdiSubWindow* child = m_pMainFrame->GetMdiArea()->activeSubWindow()) child->showMaximized();
        m_pMainFrame->show();
    }
    Bosk_KeepOnScreen(*m_pMainFrame);
    m_pMainFrame->GetMenuSpawn().RemapMenu(m_pMainFrame->menuBar(), false);

    int32_t modes = 0, debug = 0, simulation = 0;
    QeshGetModes(&modes, &debug, &simulation);
    // Holds 0 or 2, not 0 or 1: modes 3 gives 2. Test it for non-zero only.
    m_nTestModeFlag = modes & 2;
    if (debug) m_pMainFrame->OnDebugMode(debug, simulation);
    // Test mode wins over read-only when both apply.
    ProHookWorkbenchMode(m_nTestModeFlag ? kWorkbenchTest : m_cmdInfo.m_bReadOnly ? kWorkbenchReadOnly
                                                                                  : kWorkbenchNormal);
    ProHookWithAdvancedOptions(QeshIsAdvancedOptions());
    // Only the POUs of this project (in test mode, of this resource) stay
    // in the recent-file list.
    char folder[4096] = {}, configuration[256] = {}, resource[256] = {}, pou[256] = {};
    if (QeshSplitFileName(m_cmdInfo.m_strFileName.c_str(), folder, sizeof folder, configuration,
                          sizeof configuration, resource, sizeof resource, pou, sizeof pou)) {
        std::string prefix = folder;
        // In test mode the prefix narrows from the project folder to
        // folder/configuration/resource.
        if (m_nTestModeFlag) prefix = plat::paths::Join(plat::paths::Join(prefix, configuration), resource);
        m_recentFiles.Clean(prefix, false);
    }
    Init(m_pMainFrame->GetBuildBar());
    return true;
}

void Orkfc_CApp::ExitInstance() {
    // A running build reports to the main frame: it ends first.
    if (Tov_IsThreadRunning()) Tov_VerifyThreadComplete(0);
    if (m_pMainFrame) {
        // subWindowList returns a copy, so deleting windows does not disturb the loop. Each child
        // frame takes its document with it, while the main frame and the project connection still
        // exist.
        for (QMdiSubWindow* w : m_pMainFrame->GetMdiArea()->subWindowList()) delete w;
        m_pMainFrame.reset();
    }
    _FreePOUCache();
    m_pVariableSelector->Gwi_Close();
    DisconnectProject();
    if (m_bRegistered) {
        QeshExitExe("Orkfc");
        m_bRegistered = false;
    }
}

// Hidden child frames are left out, so FindDocument does not find their documents either. The
// result is a snapshot of pointers owned by the frames; it is empty without a main frame.
std::vector<Orkfc_CEditorDoc*> Orkfc_CApp::GetDocuments() const {
    std::vector<Orkfc_CEditorDoc*> documents;
    if (!m_pMainFrame) return documents;
    for (QMdiSubWindow* w : m_pMainFrame->GetMdiArea()->subWindowList())
        if (auto* frame = qobject_cast<Orkfc_CChildFrame*>(w); frame && !frame->isHidden())
            documents.push_back(frame->GetDocument());
    return documents;
}

Orkfc_CEditorDoc* Orkfc_CApp::FindDocument(const std::string& path) const {
    // A path that cannot be matched on disk is compared as given.
    const std::string file = plat::paths::FindNoCase(path).value_or(path);
    for (Orkfc_CEditorDoc* d : GetDocuments())
        if (plat::text::EqualsNoCase(d->GetPathName(), file)) return d;
    return nullptr;
}

// Returns the document, already open or newly loaded, or null if it was refused or failed to load.
// The pending position is cleared in all of these cases, so it cannot leak into a later open.
Orkfc_CEditorDoc* Orkfc_CApp::OpenDocumentFile(const std::string& path) {
    m_strCurrentFile = path;
    Orkfc_CEditorDoc* document = FindDocument(path);
    if (document) {
        m_pMainFrame->GetMdiArea()->setActiveSubWindow(document->GetFrame());
    } else {
        bool refused = false;
        char folder[4096] = {}, configuration[256] = {}, resource[256] = {}, pou[256] = {};
        // A path that cannot be split skips both the project check and the hook, and goes straight
        // to loading.
        if (QeshSplitFileName(path.c_str(), folder, sizeof folder, configuration, sizeof configuration, resource,
                              sizeof resource, pou, sizeof pou)) {
            // The database served is the project's connected at the start:
            // a POU of another project is not opened against it.
            refused = !ConnectProject(folder);
            if (!refused) m_strProjectFolder = folder;
            // The hook is skipped for the first call, since the flag is set only at the end of
            // this method. From the second call on, a non-zero answer refuses the file.
            if (!refused && m_bOpenHookDone) {
                char position[96] = {};
                if (m_bPositionGiven)
                    std::snprintf(position, sizeof position, "%d,%d,%d,%d,0", m_position[0], m_position[1],
                                  m_position[2], m_position[3]);
                refused = ProHookBeforeOpenPOU(folder, configuration, resource, plat::paths::FileName(path).c_str(),
                                               nullptr, "FC", m_bPositionGiven ? position : nullptr) != 0;
            }
        }
        if (!refused) {
            auto opened = std::make_unique<Orkfc_CEditorDoc>();
            if (opened->OnOpenDocument(path)) {
                document = opened.get();
                // The frame takes ownership here; the raw pointer was fetched before the move and
                // stays valid as long as the frame. If loading fails instead, the document is
                // destroyed with its unique_ptr.
                auto* frame = new Orkfc_CChildFrame(std::move(opened));
                m_pMainFrame->GetMdiArea()->addSubWindow(frame);
                document->ResetTitle();
                m_recentFiles.Add(document->GetPathName());
                frame->show();
                m_pMainFrame->GetMdiArea()->setActiveSubWindow(frame);
                // The output bar shows the messages of the resource's error
                // file that concern this POU.
                Orkfc_CBuildBar* bar = m_pMainFrame->GetBuildBar();
                bar->Clear();
                bar->SetSource(document->GetPathName(), 7);
                if (bar->LoadErrorFile(document->GetPathName())) m_pMainFrame->ShowOutputBar(true);
            }
        }
    }
    if (document) {
        // Also applies to a document that was already open and has just been activated.
        if (m_bPositionGiven)
            m_pMainFrame->GoToPosition(m_position[0], m_position[1], m_position[2], m_position[3],
                                       document->GetPathName());
        m_pMainFrame->LoadDocPlacement(m_strProfileName, "FCDocPos");
    }
    // Set even when the open was refused or failed.
    m_bOpenHookDone = true;
    ResetOpenPosition();
    return document;
}

void Orkfc_CApp::SetOpenPosition(int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
    m_position[0] = p1;
    m_position[1] = p2;
    m_position[2] = p3;
    m_position[3] = p4;
    m_bPositionGiven = true;
}

void Orkfc_CApp::ResetOpenPosition() {
    m_bPositionGiven = false;
    // The last two values keep their old contents; the cleared flag is what keeps them from being
    // used.
    m_position[0] = m_position[1] = -1;
}

// Non-zero ask goes through SaveIfModified, zero calls OnFileSave on each document directly. Its
// window is activated first, so a question appears with the document it concerns in front.
void Orkfc_CApp::SaveAllDocuments(int ask) {
    for (Orkfc_CEditorDoc* d : GetDocuments()) {
        if (d->GetFrame()) m_pMainFrame->GetMdiArea()->setActiveSubWindow(d->GetFrame());
        m_pMainFrame->raise();
        if (ask)
            d->SaveIfModified(1);
        else
            d->OnFileSave();
    }
}

Orkfc_CApp::CloseAnswer Orkfc_CApp::AskToSaveAll() {
    bool modified = false;
    for (Orkfc_CEditorDoc* d : GetDocuments()) modified = modified || d->IsModified();
    // Nothing to save counts as saved, and no question is shown.
    if (!modified) return kCloseSaved;
    switch (um::MessageBox(kSaveAllQuestion, "Orkfc", um::MB_YESNOCANCEL | um::MB_ICONQUESTION)) {
        case um::IDYES:
            SaveAllDocuments(0);
            // Sent for each open document, not just those that had changes.
            for (Orkfc_CEditorDoc* d : GetDocuments()) QeshNotifyVSCPOUModified(d->GetPOURef());
            return kCloseSaved;
        case um::IDNO: return kCloseDiscarding;
        default: return kCloseCancelled;
    }
}

// One of these is enough: started read-only, debugging, a running build or a browse creation in
// progress.
bool Orkfc_CApp::IsBusy() const {
    return m_cmdInfo.m_bReadOnly || m_nDebugMode != 0 || Tov_IsThreadRunning() || IsBrowseCreationInProgress();
}

// Only the sender is used, to leave out the view that made the change. A frame has up to two views
// and a missing one is null. update() schedules the repaint instead of painting at once.
void Orkfc_CApp::UpdateAllDocuments(QWidget* sender, intptr_t, QObject*) {
    for (Orkfc_CEditorDoc* d : GetDocuments())
        if (Orkfc_CChildFrame* frame = d->GetFrame())
            for (int i = 0; i < 2; ++i)
                if (QWidget* view = frame->GetView(i); view && view != sender)
                    view->update();
}

void Orkfc_CApp::RefreshAllDocumentTitles() {
    for (Orkfc_CEditorDoc* d : GetDocuments()) {
        d->CheckReadOnly();
        d->ResetTitle();
    }
}

// The active document's own read-only state is checked afresh on each call, then the
// application-wide reasons in IsBusy. Without an application nothing is locked.
bool Orkfc_IsEditingLocked() {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (!app) return false;
    if (CMainFrame* frame = app->GetMainFrame())
        if (Orkfc_CEditorDoc* document = frame->GetActiveDocument(); document && document->CheckReadOnly())
            return true;
    return app->IsBusy();
}

void Orkfc_CApp::OnFileOpen() {
    if (!Tov_VerifyThreadComplete(1)) return;
    // Changes are offered for saving before the dialog appears, so this happens even if no file is
    // then chosen.
    SaveAllDocuments(1);
    std::string path;
    int32_t kind = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_pMainFrame) {
        m_pMainFrame->raise();
        m_pMainFrame->activateWindow();
    }
    QApplication::restoreOverrideCursor();
    // Flow charts only (language 7).
    Zoph_CInterface::Zoph_ShowDialog(&GetDataServer(), m_nDebugMode, path, m_strCurrentFile, m_strOpenKept, {7}, kind,
                                     m_nTestModeFlag);
    // An empty path means nothing was chosen, and the open documents stay as they are.
    if (path.empty()) return;
    if (Orkfc_CEditorDoc* d = OpenDocumentFile(path)) d->ResetTitle();
}
