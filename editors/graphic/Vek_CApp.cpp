/*
 * Runs the graphic POU editor from start to exit: it parses the command line, creates the frame,
 * registers with the workbench, connects to the project database and opens the named file. Both
 * ways of opening shown here, by path and by the Open command, end in OpenPOU, which picks a
 * template by language, reuses a window that already shows the POU, or creates a document. The
 * instance and position asked for travel beside the path in members of the application, filled by
 * the command line parser and used up by the open. The flags set during the start tell
 * ExitInstance what has to be undone. The switches to test mode or simulation first pass a save
 * question and a recompilation check.
 */
#include "editors/graphic/Vek_CApp.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <chrono>
#include <optional>
#include <thread>

#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/server/Ruk_CDataServer.h"
#include "editors/graphic/Vek_CBaseDocument.h"
#include "editors/graphic/Vek_CChildFrame.h"
#include "editors/graphic/Vek_CDocIL.h"
#include "editors/graphic/Vek_CMainFrame.h"
#include "editors/graphic/Vek_COutputBar.h"
#include "editors/graphic/Vek_CViewIL.h"
#include "editors/graphic/Vek_DebugRecords.h"
#include "editors/graphic/Vek_DiagramView.h"
#include "editors/graphic/Vek_Strings.h"
#include "platform/Qesh/Qesh.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"
#include "platform/Vok/Vok.h"
#include "controls/Zoph/Zoph.h"
#include "database/datacontrol/DCL_CommonLib.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/settings/OptFunctions.h"
#include "toolchain/controller/Tov_Exports.h"

namespace um = plat::usermsg;

namespace {

// The constructor sets this and the destructor clears it, the latter only if it still points to
// the object being destroyed. It is null outside that span, so the command line parser checks it
// before copying values into the application.
Vek_CApp* g_vekApp = nullptr;

// Nine calls have eight pauses between them, so OpenDocumentFile can block its thread for about
// eight seconds before it goes on with whatever it has.
constexpr int kInfoCalls = 9;
constexpr int kInfoPauseMs = 1000;

// The shown POU kinds and the read-only mode of the hooks module.
enum : int32_t { kWorkbenchNormal = 0, kWorkbenchSingleResource = 1, kWorkbenchReadOnly = 2 };

// One row per language. The language is the key by which TemplateOf finds the template, so a
// language without a row here cannot be opened.
struct TemplateSpec {
    int resource;
    int32_t language;
    const char* strings;
};
const TemplateSpec kTemplates[] = {
    {110, VEK_LANG_LD, "\nVek_LD\nVek_LD\n\n\nVek_LD.Document\nVek_LD Document"},
    {109, VEK_LANG_IL, "\nVek_IL\nVek_IL\n\n\nVek_IL.Document\nVek_IL"},
    {114, VEK_LANG_ST, "\nVek_ST\nVek_ST\n\n\nVek_ST.Document\nVek_ST"},
    {106, VEK_LANG_FBD, ""},
};

// The integer at the start of a text (0 without digits).
int LeadingInt(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    // The sign is consumed whether or not digits follow, so "-" alone gives 0. Leading blanks are
    // not skipped: " 5" also gives 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    // The bound is tested before the multiplication, so the largest result is 99999999 * 10 + 9 =
    // 999999999, which fits a 32-bit long and int. Further digits are ignored: "1234567890" gives
    // 123456789.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000; ++i)
        value = value * 10 + (text[i] - '0');
    return static_cast<int>(negative ? -value : value);
}

// The path without its last `count` parts.
std::string WithoutLastParts(const std::string& path, int count) {
    std::string p = path;
    // For "/prj/Cfg/Res/Fill.stf" a count of 1 gives "/prj/Cfg/Res", 2 gives "/prj/Cfg" and 3
    // gives "/prj". The callers rely on this depth of project, configuration, resource and file.
    for (int i = 0; i < count; ++i) p = plat::paths::DirName(p);
    return p;
}

// The document window that shows a view.
QMdiSubWindow* FrameOfView(QWidget* view) {
    // The search starts with the view itself and goes up through its parents. A null view, or one
    // outside any document window, gives null.
    for (QWidget* w = view; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) return frame;
    return nullptr;
}

}  // namespace

// ---- the command line ----------------------------------------------------------------

void Vek_CCommandLineInfo::ParseParam(const std::string& param, bool isSwitch, bool isLast) {
    // A switch only notes that a value is expected; a later plain parameter supplies it. While the
    // file name is still empty a plain parameter is not taken as a value, so the notes stay
    // pending until after the file. With both pending, the instance is served first and the
    // position by the next plain parameter.
    if (isSwitch) {
        if (plat::text::EqualsNoCase(param, "readonly"))
            m_bReadOnly = 1;
        else if (plat::text::EqualsNoCase(param, "I"))
            m_bExpectInstance = 1;
        else if (plat::text::EqualsNoCase(param, "P"))
            m_bExpectPosition = 1;
    } else if (!m_strFileName.empty() && m_bExpectInstance) {
        // Clearing the note makes the switch good for one value, so the next plain parameter can
        // be the position.
        m_bExpectInstance = 0;
        m_bHasInstance = true;
        m_strInstance = param;
        if (Vek_CApp::Get()) Vek_CApp::Get()->m_strInstance = param;
    } else if (!m_strFileName.empty() && m_bExpectPosition) {
        m_bExpectPosition = 0;
        // "x,y,0,0,0": x before the first comma, y between the first and
        // the second (0 without a second comma).
        const size_t first = param.find(',');
        // A missing first comma is passed on as npos, because npos + 1 would wrap to 0 and search
        // from the start again. For "3,12,0,0,0" the commas are at 1 and 4: x is "3", and y is the
        // 4 - 1 - 1 = 2 characters from index 2, "12". Text without a comma gives 0 for both.
        const size_t second = first == std::string::npos ? first : param.find(',', first + 1);
        m_nPositionX = first == std::string::npos ? 0 : LeadingInt(param.substr(0, first));
        m_nPositionY = second == std::string::npos ? 0 : LeadingInt(param.substr(first + 1, second - first - 1));
        m_bHasPosition = true;
        // The application keeps the request until a view exists: GoToPendingPosition applies it,
        // and OpenPOU resets it when it is done.
        if (Vek_CApp::Get()) Vek_CApp::Get()->m_position = {1, m_nPositionX, m_nPositionY};
    }
    // The base class sees each parameter, including those taken as values above. It must come
    // last, since the tests above depend on the file name as it was before this parameter.
    CBaseCommandLineInfo::ParseParam(param, isSwitch, isLast);
}

// ---- the application -------------------------------------------------------------------

Vek_CApp::Vek_CApp()
    : m_pVariableSelector(std::make_unique<Gwi_CInterface>()),
      m_pBlockSelector(std::make_unique<Tuvy_CInterface>()),
      m_pBlockSelector1499(std::make_unique<Tuvy_CInterface>()),
      m_pBlockSelectorEnEno(std::make_unique<Tuvy_CInterface>()) {
    g_vekApp = this;
    // This call comes before the reads below because they take m_strSettingsFile as their file.
    GetDataServer().DsInitialization(m_strSettingsFile);
    auto setting = [this](const char* key, int def) {
        return plat::profile::GetInt(m_strSettingsFile, "Settings", key, def);
    };
    m_nShowIOVariableCommentsLD = setting("ShowIOVariableCommentsLD", 0);
    m_nShowInternalVariableCommentsLD = setting("ShowInternalVariableCommentsLD", 0);
    m_nShowIOVariableComments = setting("ShowIOVariableComments", 0);
    m_nShowInternalVariableComments = setting("ShowInternalVariableComments", 0);
    m_nShowVariableCommentsMinimumWidth = setting("ShowVariableCommentsMinimumWidth", 16);
    m_nShowWiringIntersectDots = setting("ShowWiringIntersectDots", 1);
    ResetPositionRequest();
}

Vek_CApp::~Vek_CApp() {
    // ExitInstance may have run already. The frame, the database connection and the registration
    // each have their own test there, so those steps are not done twice.
    ExitInstance();
    if (g_vekApp == this) g_vekApp = nullptr;
}

Vek_CApp* Vek_CApp::Get() { return g_vekApp; }

// ---- the guideline areas of the FBD diagram ------------------------------------------

namespace {

// The name is also the start of the profile keys: "Inputs" is kept as "Inputs_Visible" and
// "Inputs_Width". Renaming an area therefore loses its stored values. The order matters too, as
// SetDefaultGuidelineWidths picks Logics by its index 2.
struct GuidelineSpec {
    const char* name;
    int minimumWidth;
};
constexpr GuidelineSpec kGuidelines[5] = {{"Inputs", 22}, {"From", 17}, {"Logics", 22}, {"To", 12}, {"Outputs", 23}};
constexpr const char* kGuidelinesSection = "GUIDELINES";

}  // namespace

// Gives an empty path when either server call fails; loading and saving the guidelines then stop
// without touching a file. Of the folders asked for, only the binaries folder is used. The
// const_cast is there because GetDataServer cannot be called on a const object.
std::string Vek_CApp::GetGuidelinesFile() const {
    std::string settings, root, binaries, library, temporary, help, user, project, templates, simulation;
    Ruk_CDataServer& server = const_cast<Vek_CApp*>(this)->GetDataServer();
    if (!server.DsInitialization(settings) ||
        !server.DsGetInfoInitFile(root, binaries, library, temporary, help, user, project, templates, simulation))
        return {};
    return plat::paths::Join(binaries, "Guidelines.INI");
}

void Vek_CApp::LoadGuidelines() {
    // These values stay in force when there is no file path. The names have to be set before the
    // loop below, which builds its keys from them.
    for (int i = 0; i < 5; ++i) m_guidelines[i] = {33, kGuidelines[i].minimumWidth, 1, kGuidelines[i].name};
    const std::string file = GetGuidelinesFile();
    if (file.empty()) return;
    int sum = 0;
    for (Vek_SGuidelineArea& area : m_guidelines) {
        area.visible = plat::profile::GetInt(file, kGuidelinesSection, area.name + "_Visible", 1);
        // A missing width reads as 0, and only a sum of 0 brings in the default widths. If just
        // Logics_Width=200 is stored, the sum is 200 and the other four areas keep the width 0.
        area.width = plat::profile::GetInt(file, kGuidelinesSection, area.name + "_Width", 0);
        sum += area.width;
    }
    if (sum == 0) SetDefaultGuidelineWidths();
}

void Vek_CApp::SetDefaultGuidelineWidths() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int full = screen ? screen->geometry().width() : 1024;
    const QStyle* style = QApplication::style();
    // The usable width is the screen without a scroll bar and a frame. Four areas get 1/21 of it
    // and Logics 3/21, so together they take about a third. With c = 1903 the four get 90 each and
    // Logics gets 5709 / 21 = 271, both rounded down. Without a screen the calculation starts from
    // 1024.
    const int c = full - (style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 0) -
                  (style ? style->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0);
    const int d = c / 21;
    for (Vek_SGuidelineArea& area : m_guidelines) area.width = d;
    m_guidelines[2].width = c * 3 / 21;
}

void Vek_CApp::SaveGuidelines() const {
    const std::string file = GetGuidelinesFile();
    if (file.empty()) return;
    for (const Vek_SGuidelineArea& area : m_guidelines) {
        // Writes the same keys LoadGuidelines reads; the minimum widths are not stored, as they
        // come from the table.
        plat::profile::WriteString(file, kGuidelinesSection, area.name + "_Visible", std::to_string(area.visible));
        plat::profile::WriteString(file, kGuidelinesSection, area.name + "_Width", std::to_string(area.width));
    }
}

bool Vek_CApp::LoadLanguageResourceDll(const std::string& moduleName) {
    // The program has one language module, "Vek".
    return moduleName == "Vek" && Vek_LoadLanguageModule();
}

// Returns false as soon as a required step fails, leaving the earlier steps in place.
// ExitInstance, which the destructor also calls, takes those back with the help of m_bRegistered
// and m_bConnected, so each flag must be set right after its step succeeds and not before.
bool Vek_CApp::InitInstance(const std::vector<std::string>& arguments) {
    std::string bin;
    if (OPT_GetFolderPath(OPT_FOLDER_APPDATA_BIN, bin)) m_strProfileName = plat::paths::Join(bin, "Vek.INI");
    m_cmdInfo.ParseCommandLine(arguments);

    // The texts of the user's language, before the frame shows any.
    LoadLanguageResourceDll("Vek");
    m_pMainFrame = std::make_unique<Vek_CMainFrame>();
    if (!m_pMainFrame->Create()) return false;
    char name[10] = "Vek";
    if (!QeshInitExeA(name, reinterpret_cast<intptr_t>(m_pMainFrame.get()))) return false;
    m_bRegistered = true;
    m_pMainFrame->ConnectServices();

    m_recentFiles.SetProfile(m_strProfileName);
    m_recentFiles.Load();
    // The templates must exist before the first open: OpenPOU finds them by language and opens
    // nothing without one.
    for (const TemplateSpec& t : kTemplates)
        m_templates.push_back(std::make_unique<Vek_CDocTemplate>(t.resource, t.language, t.strings));
    // The editor does not start without a file. By now the frame exists and the registration is
    // done, so this exit relies on ExitInstance as the later ones do.
    if (m_cmdInfo.m_strFileName.empty()) return false;

    char password[256] = {};
    int32_t attribute = 0;
    if (QeshGetProjectEnteredAttributes(password, sizeof password, &attribute) && attribute == 3) return false;

    m_strProjectFolder = m_cmdInfo.m_strProjectFolder;
    m_strProjectPath = m_strProjectFolder;
    constexpr uint16_t kProjectDatabase = 1;
    if (!GetDataServer().DsConnect(m_strProjectFolder, kProjectDatabase, 0, nullptr, nullptr, 1)) return false;
    m_bConnected = true;
    // The POU cache and the block selectors follow the connection, and the selectors are handed
    // the same server object. The three block selectors differ in how they are initialised: plain,
    // for IEC 61499, and with the last argument 1.
    _LoadPOUCache();
    m_pVariableSelector->Gwi_Init(0);
    m_pBlockSelector->Tuvy_Init(&GetDataServer(), 0);
    m_pBlockSelector1499->Tuvy_Init1499(&GetDataServer(), 0, QeshIs1499CompositeFB());
    m_pBlockSelectorEnEno->Tuvy_Init(&GetDataServer(), 1);

    // The file is opened before the frame is shown by the code below, so a failed open ends the
    // start before that point.
    if (!OpenDocumentFile(m_cmdInfo.m_strFileName)) return false;

    Bosk_CReadWindowPlacement placement(m_strProfileName, "VekWindowPos");
    if (placement.IsFound()) {
        Bosk_ApplyPlacement(*m_pMainFrame, placement.GetPlacement());
        if (placement.GetPlacement().showCommand == 2) {
            m_pMainFrame->showMaximized();
        } else {
            m_pMainFrame->show();
        }
    } else {
        // The first start: room for the two rows of bars and a diagram, as
        // the SFC editor opens, within the screen.
        constexpr QSize kFirstSize(1000, 700);
        // The frame gets at least the first size, then at most the free screen area, each
        // dimension on its own. A size hint of 800 x 750 grows to 1000 x 750, and a free area of
        // 1366 x 728 cuts that to 1000 x 728.
        QSize size = m_pMainFrame->sizeHint().expandedTo(kFirstSize);
        if (const QScreen* screen = m_pMainFrame->screen())
            size = size.boundedTo(screen->availableGeometry().size());
        m_pMainFrame->resize(size);
        m_pMainFrame->show();
    }
    Bosk_KeepOnScreen(*m_pMainFrame);

    m_pMainFrame->GetMenuSpawn().RemapMenu(m_pMainFrame->menuBar(), false);
    m_pMainFrame->menuBar()->update();

    int32_t modes = 0, testMode = 0, simulation = 0;
    QeshGetModes(&modes, &testMode, &simulation);
    // Bit 1 of the modes marks single-resource mode, so modes 2 and 3 both give 1.
    m_nSingleResource = (modes & 2) ? 1 : 0;
    if (testMode) {
        // The call is queued, so it runs from the event loop after the start has finished its
        // remaining steps. The frame is the context object: if it is destroyed first, Qt drops the
        // call.
        QMetaObject::invokeMethod(m_pMainFrame.get(), [this, testMode, simulation] {
            m_pMainFrame->OnWorkbenchTestMode(testMode != 0, simulation != 0);
        }, Qt::QueuedConnection);
    }
    // Single-resource mode wins over read-only: with both set, the hook is told 1 and not 2.
    ProHookWorkbenchMode(m_nSingleResource ? kWorkbenchSingleResource
                                           : m_cmdInfo.m_bReadOnly ? kWorkbenchReadOnly : kWorkbenchNormal);
    ProHookWithAdvancedOptions(QeshIsAdvancedOptions());
    // Only the POUs of this project (of this resource in single-resource
    // mode) stay in the recent-file list.
    std::string prefix = m_strProjectFolder;
    // The resource's folder is the opened file's path without its last part:
    // "/prj/Cfg/Res/Fill.stf" keeps the entries under "/prj/Cfg/Res".
    if (m_nSingleResource) prefix = WithoutLastParts(m_cmdInfo.m_strFileName, 1);
    FilterRecentFileList(prefix);
    Init(m_pMainFrame->GetOutputBar());
    return true;
}

void Vek_CApp::ExitInstance() {
    // The order matters: a running toolchain thread is dealt with first, the document windows go
    // before the frame that holds them, and the database is disconnected only after both, so
    // documents are still connected while they are destroyed.
    if (Tov_IsThreadRunning()) Tov_VerifyThreadComplete(0);
    m_pVariableSelector->Gwi_Close();
    if (m_pMainFrame) {
        // subWindowList returns a list of its own, so deleting windows does not disturb the loop.
        for (QMdiSubWindow* w : m_pMainFrame->GetMdiArea()->subWindowList()) delete w;
        m_pMainFrame.reset();
    }
    if (m_bConnected) {
        GetDataServer().DsDisconnect(1);
        m_bConnected = false;
    }
    _FreePOUCache();
    if (m_bRegistered) {
        QeshExitExe("Vek");
        m_bRegistered = false;
    }
}

// ---- the recent-file list ---------------------------------------------------------------

void Vek_CApp::AddToRecentFileList(const std::string& path) { m_recentFiles.Add(path); }

void Vek_CApp::FilterRecentFileList(const std::string& prefix) { m_recentFiles.Clean(prefix, false); }

// Gives null for a language without a template; OpenPOU then opens nothing and returns null.
Vek_CDocTemplate* Vek_CApp::TemplateOf(int32_t language) const {
    for (const auto& t : m_templates)
        if (t->GetLanguage() == language) return t.get();
    return nullptr;
}

std::vector<Vek_CBaseDocument*> Vek_CApp::GetDocuments() const {
    // The result is a separate list of pointers that the caller does not own. Callers may close
    // windows while going through it, but a pointer kept beyond that can outlive its document.
    std::vector<Vek_CBaseDocument*> out;
    if (!m_pMainFrame) return out;
    for (QMdiSubWindow* w : m_pMainFrame->GetMdiArea()->subWindowList())
        // A closed window waits for its deletion: its document is gone.
        if (auto* frame = qobject_cast<Vek_CChildFrame*>(w))
            if (frame->GetDocument() && !frame->isHidden()) out.push_back(frame->GetDocument());
    return out;
}

// Path and instance must both match, without regard to case. The same source can thus be open once
// for each instance, and an empty instance matches only a document without one.
Vek_CBaseDocument* Vek_CApp::FindOpenDocument(const std::string& path, const std::string& instance) const {
    for (Vek_CBaseDocument* d : GetDocuments())
        if (plat::text::EqualsNoCase(d->GetSourcePath(), path) && plat::text::EqualsNoCase(d->m_strInstance, instance))
            return d;
    return nullptr;
}

bool Vek_CApp::IsFileOpen(const std::string& path) const {
    for (const auto& t : m_templates)
        if (t->MatchDocument(path)) return true;
    return false;
}

QWidget* Vek_CApp::FindDiagramView(Vek_CBaseDocument* document) const {
    if (!document) return nullptr;
    // An FBD diagram is preferred wherever it stands among the views. Otherwise the last view is
    // taken, and null is returned when there are none.
    const std::vector<QWidget*> views = document->GetViews();
    for (QWidget* view : views)
        if (auto* diagram = dynamic_cast<Vek_IDiagramView*>(view))
            if (diagram->GetDiagramKind() == Vek_IDiagramView::kFbd) return view;
    return views.empty() ? nullptr : views.back();
}

// The view is returned even when no window around it was found, so a result other than null does
// not prove that something was brought to the front.
QWidget* Vek_CApp::ActivateDocument(Vek_CBaseDocument* document) const {
    QWidget* view = FindDiagramView(document);
    if (view && m_pMainFrame)
        if (auto* frame = FrameOfView(view)) m_pMainFrame->ShowSubWindow(frame);
    return view;
}

void Vek_CApp::GoToPendingPosition(QWidget* view) const {
    // A line of -1 means that no position is pending. A null view passes both casts as null and
    // nothing happens. The request is not cleared here; OpenPOU does that.
    if (m_position.line == -1) return;
    if (auto* text = qobject_cast<Vek_CViewIL*>(view))
        text->GoToPosition(m_position.x, m_position.line);
    else if (auto* diagram = dynamic_cast<Vek_IDiagramView*>(view))
        diagram->GoToPosition(m_position.flag, m_position.x, m_position.line);
}

bool Vek_CApp::HasTextOrFbdView(Vek_CBaseDocument* document) {
    for (QWidget* view : document->GetViews()) {
        if (qobject_cast<Vek_CViewIL*>(view)) return true;
        if (auto* diagram = dynamic_cast<Vek_IDiagramView*>(view))
            if (diagram->GetDiagramKind() == Vek_IDiagramView::kFbd) return true;
    }
    return false;
}

// Compares the POU's name with the file's stem and leaves the folder out, because the same block
// can be reached through the folders of several resources. "/prj/Cfg/Res/Mix.stf" matches a row
// named "MIX".
bool Vek_CApp::IsIec61499PouOf(const Ruk_CTPOU& pou, const std::string& path) {
    return pou.m_Is1499 && pou.m_RefLanguage == VEK_LANG_FBD &&
           plat::text::EqualsNoCase(pou.m_Name, plat::paths::StemName(path));
}

Vek_CBaseDocument* Vek_CApp::FindIec61499Document(const std::string& path) const {
    for (Vek_CBaseDocument* d : GetDocuments())
        if (const Ruk_CTPOU* pou = d->GetPOURow(); pou && IsIec61499PouOf(*pou, path)) return d;
    return nullptr;
}

Vek_CBaseDocument* Vek_CApp::OpenDocumentFile(const std::string& path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The first path is kept for the whole run and later handed to the Open dialog.
    if (m_strFirstFile.empty()) m_strFirstFile = path;
    // A POU of an attached library is known by the library's rows.
    const int32_t library = DCL_CCommonLib::GetLibraryOfPath(&GetDataServer(), path);
    // Both values start above 10 so that the loop makes its first call. A value above 10 counts as
    // not yet known, and the call is repeated until both are known or the calls run out. The last
    // values go to OpenPOU either way, where a language without a template opens nothing.
    int32_t kind = 100, language = 100;
    for (int call = 0; call < kInfoCalls && (kind > 10 || language > 10); ++call) {
        if (call > 0) std::this_thread::sleep_for(std::chrono::milliseconds(kInfoPauseMs));
        language = Zoph_CInterface::Zoph_GetInfo(&GetDataServer(), library, path, kind);
    }
    Vek_CBaseDocument* document = OpenPOU(path, m_strInstance, kind, language);
    QApplication::restoreOverrideCursor();
    return document;
}

void Vek_CApp::ShowBuildMessagesOf(const Vek_CBaseDocument* document, const std::string& path, int32_t language) {
    auto* output = m_pMainFrame ? dynamic_cast<Vek_CBuildBar*>(m_pMainFrame->GetOutputBar()) : nullptr;
    if (output == nullptr) return;
    const Ruk_CTPOU* pou = document ? document->GetPOURow() : nullptr;
    if (language == VEK_LANG_FBD && pou && pou->m_Is1499) {
        Ruk_CObList resources;
        GetDataServer().DsGetAllResourcesOfProject(resources);
        // The path is taken apart and built again for each resource: "/prj/Cfg/Res/Mix.stf" gives
        // the project "/prj", and a resource Res2 of Cfg then gives "/prj/Cfg/Res2/Mix.stf".
        const std::string project = WithoutLastParts(path, 3);
        for (auto* r : resources.OfType<Ruk_CQAllResourceOfProject>()) {
            const std::string folder =
                plat::paths::Join(plat::paths::Join(project, r->m_ConfigurationsName), r->m_ResourcesName);
            output->ShowMessagesOf(plat::paths::Join(folder, plat::paths::FileName(path)), VEK_LANG_FBD);
        }
    } else {
        output->ShowMessagesOf(path, language);
    }
}

Vek_CBaseDocument* Vek_CApp::OpenPOU(const std::string& path, const std::string& instance, int32_t kind,
                                     int32_t language) {
    // Full screen is left before any window is opened or activated; the old state is remembered
    // for the end of the method.
    const bool wasFullScreen = m_pMainFrame && m_pMainFrame->IsFullScreenActive();
    if (wasFullScreen) m_pMainFrame->OnFullScreenMode();
    Vek_CBaseDocument* document = nullptr;
    bool alreadyOpen = false;
    Vek_CDocTemplate* templ = TemplateOf(language);
    if (templ) {
        // Without an instance the template's own match by path decides. With one, the instance has
        // to agree as well, so a second instance of the same block gets its own window. The FBD
        // lookup after it catches an IEC 61499 block that is open under another resource's path.
        Vek_CBaseDocument* found =
            instance.empty() ? templ->MatchDocument(path) : FindOpenDocument(path, instance);
        if (!found && language == VEK_LANG_FBD) found = FindIec61499Document(path);
        if (found) {
            document = found;
            alreadyOpen = true;
            if (QWidget* view = ActivateDocument(found)) GoToPendingPosition(view);
        } else {
            bool refused = false;
            // The hook can refuse an open, and is asked only while this is 1 and no window shows
            // the POU yet. The end of the method sets it to 1 again, so another value has to be
            // set anew before an open that is to skip the hook.
            if (m_nOpenFromEditor == 1) {
                char editor[32] = {}, program[32] = {};
                QeshConvertLangToEditorName(language, editor, sizeof editor, program, sizeof program);
                const std::string configuration = plat::paths::FileName(WithoutLastParts(path, 2));
                const std::string resource = plat::paths::FileName(WithoutLastParts(path, 1));
                const std::string pou = plat::paths::StemName(path);
                char position[64] = {};
                if (m_position.line != -1)
                    std::snprintf(position, sizeof position, "%d,%d,0,0,0", m_position.x, m_position.line);
                refused = ProHookBeforeOpenPOU(m_strProjectFolder.c_str(), configuration.c_str(), resource.c_str(),
                                               pou.c_str(), instance.empty() ? nullptr : instance.c_str(), editor,
                                               m_position.line != -1 ? position : nullptr) != 0;
            }
            if (!refused) {
                document = templ->OpenDocumentFile(path);
                if (!document) return nullptr;
                if (auto* il = dynamic_cast<Vek_CSourceDocument*>(document)) {
                    il->SetPOUKind(kind);
                    il->SetSourcePath(path);
                }
                // FindOpenDocument compares this member, so without it a second open of the same
                // instance would not find this window.
                document->m_strInstance = instance;
                document->SetTitle(document->m_strTitle);
                AddToRecentFileList(path);
                m_pMainFrame->LoadDocPlacement(m_strProfileName, "VekDocPos");
                if (QWidget* view = FindDiagramView(document)) GoToPendingPosition(view);
            }
        }
        // The output bar shows the messages of the path (also after a
        // refused open). An IEC 61499 block's messages are kept under each
        // resource of the project; each resource's replace the list, so
        // the last one's stay.
        ShowBuildMessagesOf(document, path, language);
        // A document opened while debugging asks for the breakpoints and its
        // resource's state. One already open has them and follows the
        // workbench's notices: asking again would have the workbench show
        // the current step once more, which opens the document again, and
        // so on without end.
        if (document && m_nTestModeFlag && !alreadyOpen) {
            const int32_t all[3] = {-1, -1, -1};
            Vek_WorkbenchLink().PutMessage(VEK_REQ_BREAKPOINT_LIST, all, sizeof all);
            m_pMainFrame->ZamGetResourceState(document->m_lRefConfiguration, document->m_lRefResource);
        }
    }
    // The instance of a position request must not leak into the next open, so the request is
    // dropped here, also when the hook refused or no template was found.
    m_nOpenFromEditor = 1;
    ResetPositionRequest();
    // Full screen comes back for a text or FBD window; an LD window opens
    // in the normal frame.
    if (wasFullScreen && document && HasTextOrFbdView(document)) m_pMainFrame->OnFullScreenMode();
    if (m_pMainFrame) m_pMainFrame->UpdateTitle();
    return document;
}

// True means that the caller may go on. That includes the answer No, which leaves the documents
// modified; Cancel or a failed save gives false.
bool Vek_CApp::SaveAllModified() {
    bool any = false;
    for (Vek_CBaseDocument* d : GetDocuments()) any = any || d->IsModified();
    if (!any) {
        // A save announces only the active diagram's new programs: those
        // of a diagram saved while another window was active go now.
        for (Vek_CBaseDocument* d : GetDocuments())
            if (auto* diagram = dynamic_cast<Vek_IDiagramView*>(FindDiagramView(d)))
                if (diagram->GetDiagramKind() == Vek_IDiagramView::kFbd) diagram->AnnounceCreatedPrograms();
        return true;
    }
    const int answer = um::MessageBox(Vek_Str(VEK_IDS_MODIFIED_FILES), Vek_Str(VEK_IDS_APP_NAME),
                                      um::MB_YESNOCANCEL | um::MB_ICONQUESTION);
    if (answer == um::IDCANCEL) return false;
    if (answer == um::IDNO) return true;
    bool saved = true;
    for (Vek_CBaseDocument* d : GetDocuments()) {
        // A failed save does not end the loop: the remaining documents are still saved, and the
        // workbench is notified for each open document, changed or not.
        if (d->IsModified() && !d->DoFileSave()) saved = false;
        QeshNotifyVSCPOUModified(d->GetPOURef());
    }
    // A document that could not be saved keeps the closing from going on.
    return saved;
}

void Vek_CApp::SaveAllDocuments(bool ask) {
    // While a build is being prepared this call does nothing, so it does not start a second round
    // of saving inside the first.
    if (Vek_CBaseDocument::s_nPreparingBuild) return;
    // The workbench asks before each build: only a document with changes
    // is shown, and the editor comes in front only to ask its question;
    // the window active before stays active.
    QMdiSubWindow* active = m_pMainFrame->GetMdiArea()->activeSubWindow();
    // Windows are brought to the front only when the caller wants a question and the frame's
    // confirm option is on. SaveIfModified still gets the caller's own value.
    const bool asking = ask && m_pMainFrame->m_bConfirmSave;
    for (Vek_CBaseDocument* d : GetDocuments()) {
        if (!d->IsModified()) continue;
        if (asking) {
            if (d->GetFrame()) m_pMainFrame->GetMdiArea()->setActiveSubWindow(d->GetFrame());
            m_pMainFrame->raise();
        }
        Vek_CBaseDocument::SaveIfModified(d, ask);
    }
    // The window may have gone in the meantime, so its pointer is only looked up in the current
    // list before it is used.
    if (active && m_pMainFrame->GetMdiArea()->subWindowList().contains(active))
        m_pMainFrame->GetMdiArea()->setActiveSubWindow(active);
}

void Vek_CApp::CloseInstancelessFunctionBlocks() {
    // Kind 3 without an instance is also what the Open command turns away in test mode. Closing
    // inside the loop works because GetDocuments returned its own list.
    for (Vek_CBaseDocument* d : GetDocuments())
        if (d->GetPOUKind() == 3 && d->m_strInstance.empty() && d->GetFrame()) d->GetFrame()->close();
}

void Vek_CApp::ReopenDocuments() {
    // Each window comes back at its own place, not at the one placement
    // kept for newly opened windows.
    std::vector<std::pair<std::string, std::optional<Bosk_SWindowPlacement>>> reopened;
    // Paths and placements are copied out before any window closes, since the documents cannot be
    // asked afterwards. Documents of an entered library are closed below but not reopened.
    for (Vek_CBaseDocument* d : GetDocuments()) {
        std::optional<Bosk_SWindowPlacement> placement;
        if (d->GetFrame()) placement = Bosk_PlacementOf(*d->GetFrame());
        if (d->m_lEnteredLibrary == 0) reopened.emplace_back(d->GetSourcePath(), placement);
    }
    // Only once each is kept: a window that closes hands its maximised state to the next one.
    for (Vek_CBaseDocument* d : GetDocuments())
        if (d->GetFrame()) d->GetFrame()->close();
    // OpenDocumentFile passes m_strInstance on to OpenPOU, so a leftover value would be attached
    // to each reopened document.
    m_strInstance.clear();
    for (const auto& [path, placement] : reopened) {
        Vek_CBaseDocument* d = OpenDocumentFile(path);
        if (d && d->GetFrame() && placement) Bosk_ReopenWithPlacement(*d->GetFrame(), *placement);
    }
}

bool Vek_CApp::IsReadOnlyMode() const {
    // One of these states is enough to make the whole editor read-only, whatever the single
    // document says.
    return m_cmdInfo.m_bReadOnly || m_nTestModeFlag || Tov_IsThreadRunning() || IsBrowseCreationInProgress();
}

bool Vek_CApp::IsActiveDocumentReadOnly() const {
    Vek_CBaseDocument* d = m_pMainFrame ? m_pMainFrame->GetActiveDocument() : nullptr;
    return (d && d->IsReadOnlyNow()) || IsReadOnlyMode();
}

void Vek_CApp::UpdateAllDocuments(QWidget* sender, intptr_t hint, QObject* object) {
    for (Vek_CBaseDocument* d : GetDocuments()) d->UpdateAllViews(sender, hint, object);
}

void Vek_CApp::RefreshAllDocumentTitles() {
    for (Vek_CBaseDocument* d : GetDocuments()) d->RefreshTitle();
}

// Returns 1 when the caller may switch the mode now and 0 when it must not. With test mode already
// on it returns 1 at once, so stopping asks neither to save nor to compile.
int Vek_CApp::PrepareTestMode(int commandId) {
    if (m_nTestModeFlag) return 1;
    Vek_CBaseDocument* d = m_pMainFrame ? m_pMainFrame->GetActiveDocument() : nullptr;
    if (!SaveAllModified()) return 0;
    if (!d) return 1;
    const std::string& path = d->GetPathName();
    const bool iec61499 = path.find("/DATA_IEC61499/") != std::string::npos ||
                          path.find("\\DATA_IEC61499\\") != std::string::npos;
    // IEC 61499 sources lie one level less deep: "/prj/DATA_IEC61499/Mix.stf" loses two parts and
    // "/prj/Cfg/Res/Fill.stf" three, and both give "/prj".
    const std::string project = WithoutLastParts(path, iec61499 ? 2 : 3);
    Tov_CCheckObserver check(m_pMainFrame.get(), m_checkLines);
    if (!Tov_DoesProjectNeedRecompilation(&check, project.c_str(), 0, nullptr, 0)) return 1;
    const std::string caption = d->GetPOURow() ? d->GetPOURow()->m_Name : Vek_Str(VEK_IDS_APP_NAME);
    const int answer = um::MessageBox(Vek_Str(VEK_IDS_NOT_COMPILED), caption, um::MB_YESNOCANCEL | um::MB_ICONQUESTION);
    if (answer == um::IDYES) {
        // The command is kept beside the build the workbench was asked for;
        // the end of that build runs it, not this call.
        m_nProjectBuildAsked = 0;
        m_nCompileBeforeDebug = 1;
        // m_nCompileBeforeDebug is set just while this command runs. If the command leaves
        // m_nProjectBuildAsked at 0, no build was asked for and nothing is stored to run later.
        // The result is 0 in both cases, so the caller does not switch the mode itself.
        m_pMainFrame->RouteCommand(861);
        m_nCompileBeforeDebug = 0;
        if (m_nProjectBuildAsked)
            if (CBuildBar* output = m_pMainFrame->GetOutputBar()) output->SetCommandAfterBuild(commandId);
        return 0;
    }
    // No goes on with the project as it is; Cancel gives 0 and the mode stays.
    return answer == um::IDNO ? 1 : 0;
}

// True means that the id belongs to the application, even when the command then did nothing, for
// instance after a cancelled dialog. False leaves the id to the caller.
bool Vek_CApp::OnCommand(int id) {
    switch (id) {
        case 57601: {  // Open
            if (!Tov_VerifyThreadComplete(1)) return true;
            for (Vek_CBaseDocument* d : GetDocuments()) d->SaveBeforeBuild(0);
            m_pMainFrame->raise();
            m_strInstance.clear();
            std::string path, instance;
            int32_t kind = 0;
            const int32_t language =
                Zoph_CInterface::Zoph_ShowDialog(&GetDataServer(), m_nTestModeFlag, path, m_strFirstFile, instance,
                                                 {VEK_LANG_ST, VEK_LANG_IL, VEK_LANG_LD, VEK_LANG_FBD}, kind,
                                                 m_nSingleResource);
            if (path.empty()) return true;
            if (m_nTestModeFlag && kind == 3 && instance.empty()) return true;
            // Stored as well as passed on, because a later OpenDocumentFile takes its instance
            // from this member.
            m_strInstance = instance;
            OpenPOU(path, instance, kind, language);
            return true;
        }
        case 57600:  // New
            return true;
        case 768:
        case 843: {  // Debug Target / Stop Debug Target
            int32_t modes = 0, testMode = 0, simulation = 0;
            QeshGetModes(&modes, &testMode, &simulation);
            // Both ids toggle the mode and keep the simulation state. With test mode and
            // simulation off this calls QeshTestMode(1, 0); with a simulation running it calls
            // QeshTestMode(0, 1).
            if (PrepareTestMode(768)) QeshTestMode(testMode ? 0 : 1, simulation == 1 ? 1 : 0);
            return true;
        }
        case 762: {  // Simulation
            int32_t modes = 0, testMode = 0, simulation = 0;
            QeshGetModes(&modes, &testMode, &simulation);
            // Differs from the debug command in its last argument, which is 1 whatever the
            // workbench reported.
            if (PrepareTestMode(762)) QeshTestMode(testMode ? 0 : 1, 1);
            return true;
        }
        case 860:  // Dictionary: the workbench's
            if (Vek_CBaseDocument* d = m_pMainFrame->GetActiveDocument()) d->EditDictionary();
            return true;
        case 770:
            if (Vek_CBaseDocument* d = m_pMainFrame->GetActiveDocument()) d->EditDescription();
            return true;
        case 775:
            if (Vek_CBaseDocument* d = m_pMainFrame->GetActiveDocument()) d->ShowCodeSettings();
            return true;
        case 57664:
            Bosk_CAbout("Vek").DoModal(m_pMainFrame.get());
            return true;
        default:
            return false;
    }
}

// True tells the caller that the key is used up. Alt+F6, Alt+F7 and Alt+F3 are used up even when
// their command is off or there is no document to build.
bool Vek_CApp::PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool alt = modifiers & Qt::AltModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    Vek_CBaseDocument* d = m_pMainFrame ? m_pMainFrame->GetActiveDocument() : nullptr;
    // A mode command whose menu item is off (Debug Target while the
    // simulator runs, either during a build or without a view) does nothing.
    if (alt && (key == Qt::Key_F6 || key == Qt::Key_F7)) {
        const int id = key == Qt::Key_F6 ? 768 : 762;
        if (!m_pMainFrame || m_pMainFrame->IsModeCommandEnabled(id)) OnCommand(id);
        return true;
    }
    if (alt && key == Qt::Key_F3) {
        if (d && (!Tov_IsThreadRunning() || d->GetPOURow())) d->BuildCurrentPOU();
        return true;
    }
    if (ctrl && key == Qt::Key_K && d) {
        d->EditDescription();
        return false;
    }
    if (ctrl && key == Qt::Key_D && d) return OnCommand(860);
    return false;
}
