/*
 * Runs the SFC editor's process-wide life: it parses the command line, starts and stops the
 * services, and opens, saves and looks up charts. InitInstance takes the parsed arguments through
 * the main frame, the data server connection and the Qesh registration to OpenDocumentFile, and
 * ExitInstance undoes as much of that as was reached. No list of documents is kept: GetDocuments
 * derives it from the MDI windows, and saving, option changes and language changes all go through
 * it. Menu commands arrive at OnCommand, which passes them to the same methods. The default
 * languages and the pending position are state shared between startup, commands and opening.
 */
#include "editors/sfc/Lyrsf_CApp.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "database/server/Ruk_CDataServer.h"
#include "editors/sfc/Lyrsf_CBars.h"
#include "editors/sfc/Lyrsf_CChildFrame.h"
#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/Lyrsf_CView.h"
#include "editors/sfc/level2/Lyrsf_CVwCode.h"
#include "editors/sfc/Lyrsf_CMainFrame.h"
#include "editors/sfc/Lyrsf_Strings.h"
#include "platform/Qesh/Qesh.h"
#include "database/datacontrol/DCL_CommonLib.h"
#include "platform/Vok/Vok.h"
#include "controls/Zoph/Zoph.h"
#include "platform/folders/Folders.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"
#include "shared/settings/OptFunctions.h"
#include "shared/settings/OptionsDll.h"
#include "toolchain/controller/Tov_Exports.h"

namespace um = plat::usermsg;

namespace {

// The application object that Get returns; the constructor sets it, and it is null before the
// first one and after that object is destroyed.
Lyrsf_CApp* g_app = nullptr;

// The values InitInstance hands to ProHookWorkbenchMode, of which exactly one is sent.
enum : int32_t { kWorkbenchNormal = 0, kWorkbenchSingleResource = 1, kWorkbenchReadOnly = 2 };
// The project attribute with which InitInstance gives up before it connects to the data server.
constexpr int kProjectReadOnlyForEditors = 3;
constexpr int kOptionAskBeforeBuildSave = 67;
constexpr uintptr_t kOptionsDialogPages = 14;

// The C conversion of a leading integer (0 without digits).
int LeadingInt(const std::string& text) {
    // Only spaces and tabs are skipped, and reading stops at the first character that is no digit:
    // " -12x" gives -12, and "x12" gives 0.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    // The bound on value ends the loop after nine significant digits, so neither the long nor the
    // cast to int can overflow: "12345678901" gives 123456789.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000; ++i)
        value = value * 10 + (text[i] - '0');
    return static_cast<int>(negative ? -value : value);
}

// The nine folders of the installation, or false.
bool InstallationFolders(Ruk_CDataServer& server, std::string folders[9]) {
    // The server must return this text, but it is not used here. Callers pick folders by index,
    // [1] for the program's INI file and [5] for the user options, and must not read the array
    // after a false result.
    std::string settings;
    return server.DsInitialization(settings) &&
           server.DsGetInfoInitFile(folders[0], folders[1], folders[2], folders[3], folders[4], folders[5],
                                    folders[6], folders[7], folders[8]);
}

}  // namespace

// ---- the command line ------------------------------------------------------------------

void Lyrsfc_CCommandLineInfo::ParsePosition(const std::string& text, int out[5]) {
    std::string rest = text;
    // Each turn takes one field and cuts it off with its comma; a turn that finds no comma stores
    // 0 and leaves the rest alone. The remainder goes to out[4], so "3,7" gives 3,0,0,0,7 and a
    // lone "12" gives 0,0,0,0,12.
    for (int i = 0; i < 4; ++i) {
        const size_t comma = rest.find(',');
        out[i] = LeadingInt(comma == std::string::npos ? std::string() : rest.substr(0, comma));
        if (comma != std::string::npos) rest = rest.substr(comma + 1);
    }
    out[4] = LeadingInt(rest);
}

void Lyrsfc_CCommandLineInfo::ParseParam(const std::string& param, bool isSwitch, bool isLast) {
    if (isSwitch) {
        if (plat::text::EqualsNoCase(param, "readonly"))
            m_bReadOnly = 1;
        else if (plat::text::EqualsNoCase(param, "P"))
            m_bExpectPosition = 1;
        else if (plat::text::EqualsNoCase(param, "I"))
            m_bExpectItem = 1;
    } else if (!m_strFileName.empty()) {
        if (m_bExpectPosition) {
            ParsePosition(param, m_position);
            m_bHasPosition = true;
            m_bExpectPosition = 0;
        } else if (m_bExpectItem) {
            m_strItem = param;
            m_bHasItem = true;
            m_bExpectItem = 0;
        }
    }
    // The base class sees every parameter, also those used above. It is called last, so the test
    // for a file name above still sees the state before this parameter.
    CBaseCommandLineInfo::ParseParam(param, isSwitch, isLast);
}

// ---- the application -------------------------------------------------------------------

Lyrsf_CApp::Lyrsf_CApp()
    : m_pVariableSelector(std::make_unique<Gwi_CInterface>()), m_pBlockSelector(std::make_unique<Tuvy_CInterface>()) {
    g_app = this;
}

Lyrsf_CApp::~Lyrsf_CApp() {
    // ExitInstance does nothing on a second call, so it does not matter whether the program has
    // already called it.
    ExitInstance();
    // A newer application object may have replaced this one in g_app; its pointer must then stay.
    if (g_app == this) g_app = nullptr;
}

Lyrsf_CApp* Lyrsf_CApp::Get() { return g_app; }

// Any step may fail and return false with the earlier ones still in effect. m_bConnected and
// m_bRegistered record what was reached, so that ExitInstance, which the destructor calls too,
// releases just that.
bool Lyrsf_CApp::InitInstance(const std::vector<std::string>& arguments) {
    // Arms ExitInstance again, which would otherwise return at once if this object had been
    // through it before.
    m_bExited = false;
    m_cmdInfo.ParseCommandLine(arguments);
    m_strProjectPath = m_cmdInfo.m_strProjectFolder;
    if (m_cmdInfo.m_bHasItem) m_strItem = m_cmdInfo.m_strItem;
    if (m_cmdInfo.m_bHasPosition) {
        std::copy(std::begin(m_cmdInfo.m_position), std::end(m_cmdInfo.m_position), m_position);
        // OpenDocumentFile uses the position for the first document it newly opens and then clears
        // this mark.
        m_nPositionPending = 1;
    }
    std::string bin;
    if (OPT_GetFolderPath(OPT_FOLDER_APPDATA_BIN, bin)) m_strProfileName = plat::paths::Join(bin, "Lyrsfc.INI");
    // These values stand only until ReadDefaultLanguages below replaces them; they remain in force
    // if the installation's folders cannot be read.
    m_strStepLanguage = plat::profile::GetString(m_strProfileName, "Layout", "DefaultStepLanguage", "").substr(0, 50);
    m_strTransitionLanguage =
        plat::profile::GetString(m_strProfileName, "Layout", "DefaultTransLanguage", "").substr(0, 50);

    m_pMainFrame = std::make_unique<Lyrsf_CMainFrame>();
    if (!m_pMainFrame->Create()) return false;
    // The editor does not start without a document. The frame already exists here and is left to
    // ExitInstance.
    if (m_cmdInfo.m_strFileName.empty()) return false;

    char password[256] = {};
    int32_t attribute = 0;
    if (QeshGetProjectEnteredAttributes(password, sizeof password, &attribute) &&
        attribute == kProjectReadOnlyForEditors)
        return false;

    m_strProjectFolder = m_cmdInfo.m_strProjectFolder;
    if (!GetDataServer().DsConnect(m_strProjectFolder, 1, 0, nullptr, nullptr, 1)) return false;
    m_bConnected = true;
    m_pMainFrame->Init(&GetDataServer());
    _LoadPOUCache();
    ReadOptions();
    ReadDefaultLanguages();
    m_pBlockSelector->Tuvy_Init(&GetDataServer(), 1);
    m_pVariableSelector->Gwi_Init(0);

    if (!QeshInitExeA(kRegistration, reinterpret_cast<intptr_t>(m_pMainFrame.get()))) return false;
    // Set only after QeshInitExeA succeeded, because ExitInstance pairs it with QeshExitExe.
    m_bRegistered = true;
    m_pMainFrame->ConnectServices();
    m_recentFiles.SetProfile(m_strProfileName);
    m_recentFiles.Load();

    // The window is still hidden here, so when the first document cannot be opened the program
    // ends without having shown it.
    if (!OpenDocumentFile(m_cmdInfo.m_strFileName)) return false;

    Bosk_CReadWindowPlacement placement(m_strProfileName, "SFCWindowPos");
    if (placement.IsFound()) {
        Bosk_ApplyPlacement(*m_pMainFrame, placement.GetPlacement());
        if (placement.GetPlacement().showCommand == 2)
            m_pMainFrame->showMaximized();
        else
            m_pMainFrame->show();
    } else {
        // Without a stored placement the document fills the main window, which itself takes its
        // default size.
        if (QMdiSubWindow* child = m_pMainFrame->GetMdiArea()->activeSubWindow()) child->showMaximized();
        m_pMainFrame->show();
    }
    // Comes after both branches, so it applies to a restored placement as well as to the default
    // one.
    Bosk_KeepOnScreen(*m_pMainFrame);
    m_pMainFrame->GetMenuSpawn().RemapMenu(m_pMainFrame->menuBar(), false);
    m_pMainFrame->menuBar()->update();

    int32_t modes = 0, testMode = 0, simulation = 0;
    QeshGetModes(&modes, &testMode, &simulation);
    m_nSingleResource = (modes & 2) ? 1 : 0;
    if (testMode) m_pMainFrame->SetTestMode(testMode, simulation);
    // Single-resource mode wins over read-only: with both set the hook gets 1, not 2. The
    // read-only request still holds through IsBusy, which looks at the command line itself.
    ProHookWorkbenchMode(m_nSingleResource   ? kWorkbenchSingleResource
                         : m_cmdInfo.m_bReadOnly ? kWorkbenchReadOnly
                                                 : kWorkbenchNormal);
    ProHookWithAdvancedOptions(QeshIsAdvancedOptions());
    // Only the POUs of this project (of this resource in single-resource
    // mode) stay in the recent-file list.
    std::string folder, folderName, configuration, resource, pou;
    if (DCL_CCommonLib::SplitPOUPath(m_cmdInfo.m_strFileName, folder, folderName, configuration, resource, pou)) {
        // With configuration Config1 and resource Res1 the prefix is the project folder in normal
        // mode, and that folder extended by Config1 and Res1 in single-resource mode.
        std::string prefix = folder;
        if (m_nSingleResource) prefix = plat::paths::Join(plat::paths::Join(folder, configuration), resource);
        CleanRecentFileList(prefix);
    }
    Init(m_pMainFrame->GetOutputBar());
    return true;
}

void Lyrsf_CApp::ExitInstance() {
    if (m_bExited) return;
    m_bExited = true;
    // Must come before the disconnection, since SaveDefaultLanguages asks the data server for the
    // folders and writes nothing without them.
    if (m_bConnected) SaveDefaultLanguages();
    if (Tov_IsThreadRunning()) Tov_VerifyThreadComplete(0);
    if (m_pVariableSelector) m_pVariableSelector->Gwi_Close();
    if (m_pMainFrame) {
        // subWindowList returns a copy, so deleting the windows does not disturb the loop. They go
        // while the main frame and the server connection still exist, and the frame itself
        // follows.
        for (QMdiSubWindow* w : m_pMainFrame->GetMdiArea()->subWindowList()) delete w;
        m_pMainFrame.reset();
    }
    _FreePOUCache();
    if (m_bConnected) {
        // Follows the release of the windows and the POU cache, so nothing of theirs is torn down
        // after the connection has gone.
        GetDataServer().DsDisconnect(1);
        m_bConnected = false;
    }
    if (m_bRegistered) {
        QeshExitExe(kRegistration);
        m_bRegistered = false;
    }
}

// ---- options and languages -------------------------------------------------------------

void Lyrsf_CApp::ReadOptions() {
    std::string folders[9];
    if (!InstallationFolders(GetDataServer(), folders)) return;
    m_strBinFolder = folders[1];
    // Fills m_pOptions as well as returning the object; OnCustomize relies on that pointer and
    // finds it null if this point was never reached.
    OPT_COptionsDll& options = OPT_COptionsDll::OpenUserOptions(m_pOptions, folders[5]);
    // The chart font, face and size.
    if (char face[51] = {}; options.GetOptionString(43, face, sizeof face) > 0) m_strOptionFont = face;
    // An option that is not stored leaves the member as it was; the colours and the question
    // before a build below follow the same rule. The two fonts do not: readFont resets them first.
    if (uint32_t size = 0; options.GetOptionDWORD(57, &size) > 0) m_nOption57 = int32_t(size);
    // Face (character set 1 once read), size in points and bold of a font.
    auto readFont = [&options](Lyrsf_FontDesc& font, int faceOption, int sizeOption, int boldOption) {
        font = Lyrsf_FontDesc();
        char face[51] = {};
        if (options.GetOptionString(faceOption, face, sizeof face) > 0) {
            font.face = face;
            font.charset = 1;
        }
        uint32_t size = 0;
        // The option is in whole points and the height in tenths of a point: 12 becomes 120.
        if (options.GetOptionDWORD(sizeOption, &size) > 0) font.height = int32_t(size) * 10;
        int32_t bold = 0;
        // A missing option and a stored false both give the normal weight of 400; only a stored
        // true gives 700.
        font.weight = options.GetOptionBOOL(boldOption, &bold) > 0 && bold ? 700 : 400;
    };
    readFont(m_fontChart1, 17, 18, 19);
    readFont(m_fontChart2, 22, 23, 24);
    // The position in this list is the index in m_colorOptions, which ApplyChartLook reads through
    // named indexes. Reordering the entries without those names would swap colours.
    static constexpr int kColorOptions[kColorOptionCount] = {45, 61, 62, 39, 65, 66, 21, 26};
    for (int i = 0; i < kColorOptionCount; ++i) {
        uint32_t colour = 0;
        if (options.GetOptionCOLORREF(kColorOptions[i], &colour) > 0) m_colorOptions[i] = colour;
    }
    int32_t ask = 1;
    if (options.GetOptionBOOL(kOptionAskBeforeBuildSave, &ask) > 0) m_nAskBeforeBuildSave = ask ? 1 : 0;
    // The level-2 text blocks take the fonts again, the charts their look.
    if (m_pMainFrame) {
        // findChildren searches the whole widget tree, so views deep inside the document windows
        // are reached. At startup there are none yet, and the loops matter when ReloadOptions
        // calls again.
        for (Lyrsf_CVwCode* code : m_pMainFrame->findChildren<Lyrsf_CVwCode*>()) code->RefreshFonts();
        for (Lyrsf_CView* view : m_pMainFrame->findChildren<Lyrsf_CView*>()) ApplyChartLook(*view);
    }
}

// Pushes the values held by the application into one view and reads no options itself, so
// ReadOptions must have run for stored settings to show. The font size goes in as the option gives
// it, not multiplied by ten as for the other fonts.
void Lyrsf_CApp::ApplyChartLook(Lyrsf_CView& view) const {
    view.SetBackgroundColours(0x808080, m_colorOptions[kColorChartBackground]);
    view.SetDrawColours(m_colorOptions[kColorBoxFill], m_colorOptions[kColorBoxShadow]);
    view.SetDrawSizes(m_shadowSizes[0], m_shadowSizes[1]);
    view.SetChartFont(m_strOptionFont, m_nOption57);
}

intptr_t Lyrsf_CApp::OnCustomize() {
    // The pointer is tested first because ReadOptions leaves it null when the folders cannot be
    // had.
    if (!m_pOptions || !m_pOptions->HasOptionsDialog()) {
        if (m_pMainFrame) m_pMainFrame->ShowNotInstalled();
        return 0;
    }
    const uintptr_t owner = m_pMainFrame ? static_cast<uintptr_t>(m_pMainFrame->winId()) : 0;
    const intptr_t answer = m_pOptions->ModifyOptions(owner, kOptionsDialogPages);
    // Done whatever the dialog answered, so the caller need not interpret the result to keep the
    // charts up to date.
    ReloadOptions();
    return answer;
}

void Lyrsf_CApp::ReloadOptions() {
    ReadOptions();
    // A second step after ReadOptions, which has stored the new values by then, so that the views
    // redraw with them.
    UpdateAllDocuments(nullptr, 0, nullptr);
}

void Lyrsf_CApp::ReadDefaultLanguages() {
    std::string folders[9];
    if (!InstallationFolders(GetDataServer(), folders)) return;
    const std::string file = plat::paths::Join(folders[1], "Lyrsfc.INI");
    // The key PROGRAMS holds the language of steps and FUNCTIONS_BLOCK that of transitions,
    // whatever the names suggest. A missing key gives an empty name, for which IsCommandChecked
    // ticks no entry.
    m_strStepLanguage = plat::profile::GetString(file, "DEFAULT_ELT", "PROGRAMS", "").substr(0, 49);
    m_strTransitionLanguage = plat::profile::GetString(file, "DEFAULT_ELT", "FUNCTIONS_BLOCK", "").substr(0, 49);
}

void Lyrsf_CApp::SaveDefaultLanguages() {
    std::string folders[9];
    // The folders are not used below; failing to get them just means that nothing is written.
    if (m_strProfileName.empty() || !InstallationFolders(GetDataServer(), folders)) return;
    plat::profile::WriteString(m_strProfileName, "DEFAULT_ELT", "PROGRAMS", m_strStepLanguage);
    plat::profile::WriteString(m_strProfileName, "DEFAULT_ELT", "FUNCTIONS_BLOCK", m_strTransitionLanguage);
    plat::profile::WriteString(m_strProfileName, "Layout", "DefaultStepLanguage", m_strStepLanguage);
    plat::profile::WriteString(m_strProfileName, "Layout", "DefaultTransLanguage", m_strTransitionLanguage);
}

// Changes the members and the open charts only; the choice reaches the profile in ExitInstance.
// Any step language other than IL or LD is treated as ST for the conversion, and so is any
// transition language other than LD.
void Lyrsf_CApp::SetDefaultLanguage(const std::string& language, bool transition) {
    (transition ? m_strTransitionLanguage : m_strStepLanguage) = language;
    // The level-2 column of every chart: current blocks without code take it.
    for (Lyrsf_CDoc* doc : GetDocuments()) {
        // back() on an empty list is undefined, so a chart without code views has to be passed
        // over.
        if (doc->GetCodeViews().empty()) continue;
        Lyrsf_CVwCode* rows = doc->GetCodeViews().back();
        if (transition) {
            if (language == "LD") rows->ConvertConditionToLD();
            else rows->ConvertConditionToST();
        } else if (language == "IL") {
            rows->ConvertStepBlocksToIL();
        } else if (language == "LD") {
            rows->ConvertStepBlocksToLD();
        } else {
            rows->ConvertStepBlocksToST();
        }
    }
}

bool Lyrsf_CApp::IsVariableSelecting() const { return m_pVariableSelector && m_pVariableSelector->IsSelecting(); }

// ---- documents -------------------------------------------------------------------------

std::vector<Lyrsf_CDoc*> Lyrsf_CApp::GetDocuments() const {
    // The vector is a snapshot of pointers that the windows' documents own, so it must not be kept
    // across anything that may close a window. Before the frame exists or after it has gone the
    // result is empty, and the loops over it then do nothing.
    std::vector<Lyrsf_CDoc*> out;
    if (!m_pMainFrame) return out;
    for (QMdiSubWindow* w : m_pMainFrame->GetMdiArea()->subWindowList())
        // A closed window waits for its deletion: its document is gone.
        if (auto* frame = qobject_cast<Lyrsf_CChildFrame*>(w))
            if (frame->GetSfcDocument() && !frame->isHidden()) out.push_back(frame->GetSfcDocument());
    return out;
}

Lyrsf_CDoc* Lyrsf_CApp::FindOpenDocument(const std::string& path) const {
    std::string file = path;
    // The part after "::" names an item inside the POU, not another file: "Main.stf::A1" finds the
    // document of "Main.stf".
    if (const size_t item = file.find("::"); item != std::string::npos) file.resize(item);
    for (Lyrsf_CDoc* d : GetDocuments())
        if (plat::text::EqualsNoCase(d->GetPathName(), file) ||
            plat::text::EqualsNoCase(d->GetPathName(), plat::paths::FindNoCase(file).value_or(file)))
            return d;
    return nullptr;
}

// Activates the document if it is already open, otherwise loads it into a new child window.
// Returns null without a main frame, when the hook refuses, or when loading fails.
Lyrsf_CDoc* Lyrsf_CApp::OpenDocumentFile(const std::string& path) {
    if (!m_pMainFrame) return nullptr;
    // Only the first path is recorded here; the open dialog gets it as the current POU.
    if (m_strCurrentPOUPath.empty()) m_strCurrentPOUPath = path;
    Lyrsf_CDoc* document = FindOpenDocument(path);
    if (document) {
        if (document->GetFrame()) m_pMainFrame->GetMdiArea()->setActiveSubWindow(document->GetFrame());
    } else {
        bool refused = false;
        // The hook is not asked for the first document, as m_nOpenedBefore is set only at the end
        // of this method. A path that cannot be split into its parts is opened without asking too.
        if (m_nOpenedBefore) {
            std::string folder, folderName, configuration, resource, pou;
            const bool split =
                DCL_CCommonLib::SplitPOUPath(path, folder, folderName, configuration, resource, pou) != 0;
            char position[80] = {};
            if (m_nPositionPending)
                std::snprintf(position, sizeof position, "%d,%d,%d,%d,%d", m_position[0], m_position[1],
                              m_position[2], m_position[3], m_position[4]);
            if (split)
                refused = ProHookBeforeOpenPOU(m_strProjectFolder.c_str(), configuration.c_str(),
                                               resource.c_str(), pou.c_str(), nullptr, "SFC",
                                               m_nPositionPending ? position : nullptr) != 0;
        }
        if (!refused) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            auto doc = std::make_unique<Lyrsf_CDoc>();
            const bool opened = doc->OnOpenDocument(path);
            QApplication::restoreOverrideCursor();
            if (opened) {
                // The raw pointer is taken before the move, after which doc is empty and the child
                // frame owns the document.
                document = doc.get();
                Lyrsf_CChildFrame* frame = Lyrsf_CChildFrame::Create(std::move(doc));
                m_pMainFrame->AddDocumentFrame(frame);
                document->SetTitle(document->m_strTitle);
                AddToRecentFileList(path);
                m_pMainFrame->LoadDocPlacement(m_strProfileName, "SFCDocPos");
                if (m_nPositionPending) {
                    // The document goes to the position once its window is
                    // up ("WM_INIT_DOCPOSITION").
                    const std::vector<int> p(std::begin(m_position), std::end(m_position));
                    // Cleared once the copy is made, so that a later document does not jump to the
                    // same place.
                    ClearPendingPosition();
                    // The call is queued and the document may be closed before it runs, so it is
                    // looked up again by path instead of being captured. With the main frame as
                    // context, Qt drops the call if the frame is destroyed first.
                    QMetaObject::invokeMethod(m_pMainFrame.get(), [this, p, path] {
                        if (Lyrsf_CDoc* d = FindOpenDocument(path)) d->GoToLine(p[0], p[1], p[2], p[3], p[4]);
                    }, Qt::QueuedConnection);
                }
            }
        }
    }
    if (Lyrsf_COutputBar* bar = m_pMainFrame->GetOutputBar()) bar->ShowPouMessages(path);
    // Set even when the document was refused or failed to load, so the hook is asked from the
    // second attempt on.
    m_nOpenedBefore = 1;
    m_pMainFrame->ResetTitle();
    return document;
}

void Lyrsf_CApp::AddToRecentFileList(const std::string& path) {
    // Paths that carry an item are left out, so the list holds whole POUs only.
    if (path.find("::") == std::string::npos) m_recentFiles.Add(path);
}

void Lyrsf_CApp::ClearPendingPosition() {
    m_nPositionPending = 0;
    m_position[0] = m_position[1] = -1;
}

// True means the program may close: nothing was changed, the user declined to save, or everything
// was saved. Cancel and a failed save give false.
bool Lyrsf_CApp::SaveAllModified() {
    // Code typed into a code view counts: each chart takes it back first.
    bool any = false;
    for (Lyrsf_CDoc* d : GetDocuments()) any = any || d->HasChanges();
    if (!any) return true;
    const int answer = um::MessageBox(Lyrsf_Str(LYRSF_IDS_MODIFIED_FILES), Lyrsf_Str(LYRSF_IDS_APP_NAME),
                                      um::MB_YESNOCANCEL | um::MB_ICONQUESTION);
    if (answer == um::IDCANCEL) return false;
    if (answer == um::IDNO) return true;
    bool saved = true;
    for (Lyrsf_CDoc* d : GetDocuments()) {
        // A failure is remembered but does not end the loop, so the remaining documents still get
        // their chance to be saved.
        if (!d->OnSaveDocument(d->GetPathName())) saved = false;
        QeshNotifyVSCPOUModified(d->GetPOURef());
    }
    // A document that could not be saved keeps the program from closing.
    return saved;
}

void Lyrsf_CApp::SaveAllDocuments(bool ask) {
    // The workbench asks before each build: only a document with changes
    // is shown, and the editor comes in front only to ask its question;
    // the window active before stays active.
    QMdiArea* area = m_pMainFrame->GetMdiArea();
    QMdiSubWindow* active = area->activeSubWindow();
    // All three conditions are needed to bring the editor forward. If one is missing, AskSave
    // still runs for a changed document, but no window is activated or raised for it.
    const bool asking = ask && m_nAskBeforeBuildSave && m_pMainFrame->m_bAskOnClose;
    for (Lyrsf_CDoc* d : GetDocuments()) {
        if (!d->HasChanges()) continue;
        if (asking) {
            if (d->GetFrame()) area->setActiveSubWindow(d->GetFrame());
            m_pMainFrame->raise();
        }
        if (ask)
            d->AskSave(0);
        else
            d->OnSaveDocument(d->GetPathName());
    }
    // The earlier window may have been closed in the meantime, so its pointer is only compared
    // with the current list and used if it is still there.
    if (active && active != area->activeSubWindow() && area->subWindowList().contains(active))
        area->setActiveSubWindow(active);
}

int Lyrsf_CApp::IsBusy() const {
    // A read-only start, test mode, a running build and a browse creation each count as busy,
    // whichever document is active.
    return (m_cmdInfo.m_bReadOnly || m_nTestMode || Tov_IsThreadRunning() || IsBrowseCreationInProgress()) ? 1 : 0;
}

int Lyrsf_CApp::IsEditingBlocked() const {
    Lyrsf_CDoc* d = m_pMainFrame ? m_pMainFrame->GetActiveDocument() : nullptr;
    // Adds the active document's own state to the general one; without a document only IsBusy
    // decides.
    if (d && d->IsReadOnlyNow()) return 1;
    return IsBusy();
}

void Lyrsf_CApp::UpdateAllDocuments(QWidget* sender, intptr_t hint, QObject* object) {
    for (Lyrsf_CDoc* d : GetDocuments()) d->UpdateAllViews(sender, hint, object);
}

void Lyrsf_CApp::RefreshAllDocumentTitles() {
    for (Lyrsf_CDoc* d : GetDocuments()) d->RefreshTitle();
}

// ---- commands --------------------------------------------------------------------------

bool Lyrsf_CApp::IsCommandChecked(int id) const {
    // The numbers are the same as in OnCommand. With IL as the step language 830 is ticked while
    // 828 and 893 are not; the transition pair is judged separately.
    switch (id) {
    case 828: return m_strStepLanguage == "ST";
    case 830: return m_strStepLanguage == "IL";
    case 893: return m_strStepLanguage == "LD";
    case 909: return m_strTransitionLanguage == "ST";
    case 910: return m_strTransitionLanguage == "LD";
    default: return false;
    }
}

// True means that the number belongs to this class, not that something happened: 816 without an
// active document also returns true. False leaves the command to the caller.
bool Lyrsf_CApp::OnCommand(int id) {
    Lyrsf_CDoc* d = m_pMainFrame ? m_pMainFrame->GetActiveDocument() : nullptr;
    switch (id) {
    case 57664: Bosk_CAbout("SFC").DoModal(m_pMainFrame.get()); return true;
    case 57601: {
        // Changes are offered for saving before the dialog appears, and the frame is then raised
        // since that may have altered what is in front.
        SaveAllDocuments(true);
        m_pMainFrame->raise();
        std::string path, item;
        int32_t kind = 0;
        Zoph_CInterface::Zoph_ShowDialog(&GetDataServer(), m_nTestMode, path, m_strCurrentPOUPath, item, {1}, kind,
                                         m_nSingleResource);
        // An empty path means that nothing was chosen, so m_strItem keeps its former value.
        if (path.empty()) return true;
        m_strItem = item;
        // Appends the item in the form FindOpenDocument cuts off again, so choosing an item of an
        // open chart activates that chart and does not load it twice.
        if (!item.empty()) path += "::" + item;
        OpenDocumentFile(path);
        return true;
    }
    case 833:
        // The workbench shows the POU's target and code settings; when it
        // cannot, the user is told where they are.
        if (d && QeshTargetCode(d->GetPathName().c_str()) != 1)
            um::MessageBox(Lyrsf_Str(LYRSF_IDS_CODE_SETTINGS_NOT_SHOWN), Lyrsf_Str(LYRSF_IDS_APP_NAME),
                           um::MB_OK | um::MB_ICONEXCLAMATION);
        return true;
    case 816:
        if (d) d->EditDictionary();
        return true;
    case 911: OnCustomize(); return true;
    case 828: SetDefaultLanguage("ST", false); return true;
    case 830: SetDefaultLanguage("IL", false); return true;
    case 893: SetDefaultLanguage("LD", false); return true;
    case 909: SetDefaultLanguage("ST", true); return true;
    case 910: SetDefaultLanguage("LD", true); return true;
    default: return false;
    }
}
