/*
 * Runs the workbench from start-up to shutdown and ties its parts together: the main frame, the
 * project structure with its data server, the document templates, the user's settings and the
 * programs reached through the services module. InitInstance builds these in a fixed order and
 * ExitInstance takes them down; a start that stops midway is undone by the destructor. Menu
 * commands run through OnCommand and are enabled by QueryCommand, while requests of other programs
 * arrive in OnQeshNotifications. Opening or creating a project first deals with builds, editors
 * and unsaved changes, then hides the old windows and replaces the model. The command line object
 * stays in use after the start as the record of the read-only and single-resource modes.
 */
#include "workbench/shell/Zam_CApp.h"

#include "controls/Pog/Pog.h"
#include "shared/settings/OptionsDll.h"
#include "workbench/debugmode/Zam_CDebugMode.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTimer>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "workbench/shell/Zam_CAppQesh.h"
#include "iowiring/Hux_CMdiChildWnd.h"
#include "workbench/iowiring/Zam_IOWiring.h"
#include "database/server/Ruk_CDataServer.h"
#include "debugger/forms/WibForms.h"
#include "debugger/reader/Wib_DeclaredNames.h"
#include "toolchain/controller/Tov_Exports.h"
#include "workbench/dialogs/Zam_CDlgImportVmo3.h"
#include "workbench/dialogs/Zam_CPropVelscopeProject.h"
#include "platform/Vok/Vok.h"
#include "workbench/shell/Zam_CAppDialogs.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/buildcmds/Zam_BuildCommands.h"
#include "workbench/buildcmds/Zam_CBuildObserver.h"
#include "workbench/shell/Zam_CMainMenu.h"
#include "workbench/archview/Zam_CViewArchiHard.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/linkview/Zam_CArchiFrame.h"
#include "workbench/linkview/Zam_CViewArchiLink.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_CMultiDocTemplate.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/shell/Zam_Strings.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "dictionary/data/Kejdata_CTree.h"
#include "platform/folders/Folders.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "shared/settings/OptFunctions.h"
#include "platform/usermsg/UserMessages.h"
#include "platform/text/Text.h"

namespace paths = plat::paths;
namespace usermsg = plat::usermsg;

namespace {

// The application object for the free functions below. It is null before one is constructed and
// after it is destroyed.
CZamApp* g_pApp = nullptr;

// The product's name when the about module cannot tell it.
constexpr const char* kBuiltInTrademark = "Velmora";
// The section of the recent-file list in "Zam.ini".
constexpr const char* kRecentSection = "Recent File List";
// Tools > Customize without the options module.
constexpr const char* kCustomizeNeedsOptions =
    "Customize: needs the options module, which is not part of this installation.";


// Commands of the document's menus outside its routed table: editing,
// save, save as and print.
constexpr int kMoreDocumentCommands[] = {57643, 57644, 57635, 57634, 57637, 863, 864, 57607};

// One value for the whole process, not one per window; written by SetCancelDrop and read by
// GetCancelDrop.
int g_bCancelDrop = 0;

// Replaces the first "%s" by plain text insertion: percent signs inside `value` have no meaning,
// and later "%s" stay as they are. A pattern without "%s" comes back unchanged, without the value.
std::string Format1(const std::string& pattern, const std::string& value) {
    const size_t at = pattern.find("%s");
    return at == std::string::npos ? pattern : pattern.substr(0, at) + value + pattern.substr(at + 2);
}

// The sizes are compared first, because the subtraction would wrap around for a text shorter than
// the tail.
bool EndsWithNoCase(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && plat::text::EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

// Searches depth first and gives the first match in child order. A resource with another number is
// still searched below. A null node gives null, so FindResourceByNumber can pass the open project
// on without testing it.
Zam_CResource* FindResource(Zam_CNode* node, int32_t number) {
    if (!node) return nullptr;
    for (Zam_CNode* child : node->GetChildren()) {
        if (auto* resource = dynamic_cast<Zam_CResource*>(child)) {
            if (resource->GetResourceNumber() == number) return resource;
        }
        if (Zam_CResource* found = FindResource(child, number)) return found;
    }
    return nullptr;
}

}  // namespace

CZamApp* Zam_GetApp() { return g_pApp; }

// Also works before the trademark has been read or without an application object; the built-in
// name then stands in.
std::string Zam_AppCaption() {
    return g_pApp && !g_pApp->GetTrademark().empty() ? g_pApp->GetTrademark() : std::string("Velmora");
}

// ---------------------------------------------------------------------------
// Project paths

std::string Zam_NormaliseProjectPath(const std::string& path) {
    // A path to an "mdb" file is taken as the database itself; the extension is compared with and
    // without its dot, in either case of letters.
    if (plat::text::ToLowerAscii(paths::Extension(path)) == "mdb" ||
        plat::text::ToLowerAscii(paths::Extension(path)) == ".mdb")
        return path;
    // Everything else counts as a project folder. Both "/p/Plant" and "/p/Plant/" give "/p/Plant/"
    // followed by the database file name, with one separator. An empty path gives the bare file
    // name.
    std::string out = path;
    if (!out.empty() && !paths::IsSeparator(out.back())) out += '/';
    return out + CZamApp::kDatabaseFile;
}

// Gives the message to show, or an empty text when the path leads to a project database. The path
// may name the folder or the database file. The checks go from the outside in, so that the user
// hears whether the folder, the file or its content is the trouble.
std::string Zam_ProjectDatabaseFault(const std::string& path) {
    const std::string file = Zam_NormaliseProjectPath(path);
    const std::string folder = paths::DirName(file);
    if (!paths::IsFile(file)) {
        if (!paths::IsDirectory(folder)) return "The project \"" + folder + "\" does not exist.";
        return "\"" + folder + "\" is not a project: it holds no project database \"" + CZamApp::kDatabaseFile + "\".";
    }
    // Project databases are SQLite databases: their first 16 bytes say so.
    static const char kHeader[] = "SQLite format 3";
    char head[sizeof kHeader] = {};
    std::ifstream in(paths::ToNative(file), std::ios::binary);
    // The 15 characters and the closing zero of kHeader make up the 16 bytes compared. A shorter
    // file fails the read and gets the same message as one with other content.
    if (!in.read(head, sizeof head) || std::memcmp(head, kHeader, sizeof kHeader) != 0)
        return "\"" + file + "\" is not a project database.";
    return {};
}

// An option that cannot be read counts as 0, and so does a text that is not a number, through
// atoi.
int Zam_ReadOpenWithAdvancedOption() {
    std::array<char, 11> buffer{};
    if (!ZAM_QESH(QeshReadTamberlIniParameter, "OpenProjectWithAdvanceOption", buffer.data(), static_cast<int32_t>(buffer.size())))
        return 0;
    return std::atoi(buffer.data());
}

// ---------------------------------------------------------------------------
// Construction

CZamApp::CZamApp() { g_pApp = this; }

// Shuts down here if the program did not, for instance after InitInstance gave 0. The global
// pointer is cleared just when it still names this object, so that a later application object
// keeps its place.
CZamApp::~CZamApp() {
    if (!m_bExited) ExitInstance();
    if (g_pApp == this) g_pApp = nullptr;
}

// Empty until CreateProjectStructure has run and again after ExitInstance has dropped the
// structure. Steps that read settings must therefore lie between the two.
std::string CZamApp::GetIniFile() const {
    return m_pProjectStructure ? m_pProjectStructure->GetSettingsFile() : std::string();
}

// ---------------------------------------------------------------------------
// Start-up

void CZamApp::ReadNamesAndTrademark() {
    // The options module's user name comes first, then the system's, then "User"; names are cut to
    // 255 characters. LoadUserSettings builds the name of the user's settings file from the
    // result. The trademark is read elsewhere, by ReadProductTrademark.
    std::string user;
    if (!OPT_GetCurrentUserName(user) || user.empty()) user = plat::folders::UserName().value_or("");
    m_strUserName = user.empty() ? "User" : user.substr(0, 255);
    const std::string computer = plat::folders::ComputerName();
    m_strComputerName = computer.empty() ? "Computer" : computer.substr(0, 255);
}

// Gives 1 when the workbench may run and 0 to end the program. The order is needed: the settings
// file is known once the project structure exists, registration passes the frame's window handle,
// the length of the recent-file list comes from the user settings, and the templates must exist
// before the start project is opened. Later steps may already show messages, hence the message
// sink comes first.
int CZamApp::InitInstance(const std::vector<std::string>& arguments) {
    InstallLanguageAndMessages();
    ReadNamesAndTrademark();
    m_bEnhancedHooksLoaded = ProHookEnhancedIsLoaded() != 0 ? 1 : 0;
    CreateProjectStructure();
    ReadProductTrademark();
    ReadLayerOption();
    if (!ParseCommandLine(arguments)) return 0;
    if (!CreateMainFrame()) return 0;
    if (!RegisterWithServices()) return 0;
    SetWorkbenchModeAtStart();
    m_pMainFrame->SetTitle(m_strTrademark);
    if (!LoadUserSettings()) return 0;
    ReadRecentFiles();
    RegisterDocTemplates();
    ShowMainWindow();
    OpenStartProject();
    ApplyStartOptions();
    UpdateCommandStates();
    return 1;
}

void CZamApp::InstallLanguageAndMessages() {
    // The language module's texts replace the built-in English ones.
    m_pLanguageModule = Zam_LoadLanguageModule("Zam");
    Zam_SetLanguageModule(m_pLanguageModule.get());
    // ExitInstance makes the same test of the sink before it removes the dialogs installed here,
    // so the sink must not be set or cleared in between.
    if (m_pHeadlessSink) {
        usermsg::SetSink(m_pHeadlessSink);
    } else {
        usermsg::SetSink(&Zam_GetQtMessageSink());
        Zam_InstallModelDialogs();
        // The debugger client's dialogs open as this program's windows.
        WibForms_Install();
    }
}

void CZamApp::CreateProjectStructure() {
    // The project structure builds its own data server.
    m_pProjectStructure = std::make_unique<Zam_CProjectStructure>();
    // The server belongs to the project structure and this is a borrowed pointer. ExitInstance
    // clears it before it resets the structure.
    m_pDataServer = m_pProjectStructure->GetDataServer();
    if (m_pDataServer) m_Settings = m_pDataServer->DsGetSettings();
    // The write dialogs name the variables as the project declares them.
    if (m_pDataServer) m_pDeclaredNames = std::make_unique<Wib_CDeclaredNamesScope>(*m_pDataServer);
    // "Zam.ini" of the bin folder.
    m_strProfileFile = paths::Join(m_pProjectStructure->GetInstallValue(RUK_FOLDER_BINARIES), "Zam.ini");
}

void CZamApp::ReadProductTrademark() {
    if (auto about = plat::modules::Module::Load("Cebabout")) {
        using GetTradeMarkFn = int32_t (*)(char*, int32_t);
        if (auto entry = about->Entry<GetTradeMarkFn>("GetTradeMark")) {
            std::array<char, 256> buffer{};
            entry(buffer.data(), static_cast<int32_t>(buffer.size()));
            // The entry may fill the whole buffer, so the last byte is set to zero before the
            // buffer is read as a text.
            buffer.back() = '\0';
            m_strTrademark = buffer.data();
        }
    }
    // The about module is not part of every installation; the window
    // title carries the product's name all the same.
    if (m_strTrademark.empty()) m_strTrademark = kBuiltInTrademark;
    QApplication::setApplicationName(QString::fromStdString(m_strTrademark));
}

// Just the text "1" turns the layer off. An absent key, "01" or "yes" leaves m_bIec61499Layer at
// the value it had.
void CZamApp::ReadLayerOption() {
    if (plat::profile::GetString(GetIniFile(), kSettingsSection, kDisable1499Layer, "").substr(0, 10) == "1")
        m_bIec61499Layer = 0;
}

// The parser is told about the enhanced hooks before it sees the arguments. False ends the start.
// The advanced option is applied after parsing, so it overrides a single-resource mode asked for
// on the command line.
bool CZamApp::ParseCommandLine(const std::vector<std::string>& arguments) {
    m_CommandLine.SetEnhancedHooksLoaded(m_bEnhancedHooksLoaded);
    m_CommandLine.ParseCommandLine(arguments);
    if (!m_CommandLine.Validate()) return false;
    if (m_bEnhancedHooksLoaded && Zam_ReadOpenWithAdvancedOption() != 0) m_CommandLine.m_bSingleResource = 0;
    return true;
}

bool CZamApp::CreateMainFrame() {
    // A frame that was set beforehand is used as it is. m_bOwnsMainFrame records whether this
    // object made the frame, and ExitInstance deletes it just in that case.
    if (!m_pMainFrame) {
        m_pMainFrame = new Zam_CMainFrame();
        m_bOwnsMainFrame = true;
    }
    m_pMainFrame->SetClient(this);
    Zam_SetWorkbench(m_pMainFrame);
    if (!m_pMainFrame->LoadFrame(m_strProfileFile, m_pDataServer)) return false;
    m_pOutputBar = m_pMainFrame->GetBuildBar();
    // What a print did, whichever window printed, is said where the user
    // looks: in the output bar, shown for it, and in the status bar.
    Pog_SetOutcomeSink([this](const std::string& text) {
        if (m_pOutputBar) m_pOutputBar->AddShownTextLine(text);
        if (!m_pMainFrame) return;
        // Over any message shown before it, and kept in the message pane
        // once a menu's tip has replaced it.
        m_pMainFrame->statusBar()->showMessage(QString::fromStdString(text));
        m_pMainFrame->SetStatusText(0, text);
    });
    // The target captures this object, so its number is kept for ExitInstance to remove the target
    // before the application goes.
    m_nCommandTarget = m_pMainFrame->AddCommandTarget([this](int id) { return OnCommand(id); });
    InstallBuildCommands();
    InstallLaunchPrograms();
    return true;
}

bool CZamApp::RegisterWithServices() {
    if (ZAM_QESH(QeshInitExeA, kRegistrationName, static_cast<intptr_t>(m_pMainFrame->winId())) == 0) {
        // Said before the program ends: without it a second workbench of the
        // session would vanish without a word.
        usermsg::MessageBox(Zam_GetAppString(ZAM_IDS_REGISTRATION_FAILED), m_strTrademark,
                            usermsg::MB_OK | usermsg::MB_ICONERROR);
        return false;
    }
    // Set after success alone. ExitInstance signs the name off just when this is set; a workbench
    // that was refused must not sign off the name that another one holds.
    m_bRegistered = true;
    const int fd = ZAM_QESH(QeshGetNotifyFd);
    if (fd >= 0) {
        // The services module's notifications are served on the event loop: when the descriptor
        // becomes readable, OnQeshNotifications takes what is waiting. A negative descriptor
        // leaves the workbench running without them.
        m_pNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_pNotifier, &QSocketNotifier::activated, this, [this] { OnQeshNotifications(); });
    }
    return true;
}

// The settings come from three files: the installation's, the user's and the default one. For the
// user name "Operator" the second is "Operator.INI" in the user folder. A false result ends the
// start.
bool CZamApp::LoadUserSettings() {
    const std::string userFolder = m_pProjectStructure->GetInstallValue(RUK_FOLDER_USER);
    // A user name that cannot be a file name uses the file of the unnamed
    // user.
    const std::string userFile =
        paths::JoinName(userFolder, m_strUserName, ".INI").value_or(paths::Join(userFolder, "User.INI"));
    const std::string defaultFile = paths::Join(userFolder, "Default.INI");
    return m_WorkbenchSettings.Load(GetIniFile(), userFile, defaultFile, m_pDataServer, 1);
}

void CZamApp::ShowMainWindow() {
    if (m_bShowWindow) {
        // The frame opens maximised just when a stored placement was restored and was maximised;
        // otherwise it is shown in its normal state.
        const bool placed = m_pMainFrame->RestoreFramePlacement();
        if (placed && m_pMainFrame->IsPlacedMaximized())
            m_pMainFrame->showMaximized();
        else
            m_pMainFrame->show();
        m_pMainFrame->repaint();
        // A program without windows of its own (the tests' headless start) has no start box.
        if (!m_pHeadlessSink) ShowSplash();
    }
    // Installed whether or not the window is shown. On the application object the filter sees the
    // events of its widgets before they do, which is how eventFilter catches keys wherever the
    // focus is.
    qApp->installEventFilter(this);
}

void CZamApp::ShowSplash() {
    if (m_pSplash) return;
    const std::string binFolder =
        m_pProjectStructure ? m_pProjectStructure->GetInstallValue(RUK_FOLDER_BINARIES) : paths::ModuleDir();
    m_pSplash = new Zam_CDlgSplash(binFolder, m_pMainFrame);
    m_pSplash->setAttribute(Qt::WA_DeleteOnClose);
    m_pSplash->show();
    // Painted at once, because InitInstance goes straight on to open the start project and no
    // event loop runs in between to paint it.
    m_pSplash->repaint();
    // The start box deletes itself when closed. The QPointer turns null if the user closes it
    // within the 2500 ms, and the timer then does nothing.
    QPointer<Zam_CDlgSplash> splash = m_pSplash;
    // A coarse timer may end it up to 5 % early.
    QTimer::singleShot(2500, Qt::PreciseTimer, splash, [splash] {
        if (splash) splash->close();
    });
}

// A project named on the command line wins over the last project. The last one is opened just when
// the setting asks for it and the command line does not forbid it.
void CZamApp::OpenStartProject() {
    if (!m_CommandLine.m_strFileName.empty()) {
        // Unlike OpenDocumentFile, this leaves a single-resource mode of the command line in
        // force: the second argument does not force normal mode.
        OpenProject(1, 0);
    } else if (m_WorkbenchSettings.m_bReopenLastProject && !m_CommandLine.m_bNoStartProject) {
        std::string last = plat::profile::GetString(GetIniFile(), kSettingsSection, kProjectKey, "");
        if (last.size() > 5120) last.resize(5120);
        if (!last.empty()) {
            OpenDocumentFile(last);
            // A copied or moved installation names the project of its old
            // place: say which project was opened and where the name came from.
            if (GetOpenProject() && m_pMainFrame)
                m_pMainFrame->statusBar()->showMessage(QString::fromStdString(
                    "Opened " + GetOpenProject()->GetProjectFolder() + ", the last project named in " +
                    GetIniFile()));
        }
    }
}

// InitInstance calls this after the start project has been opened. Each of the three "Import" and
// "ScreenBuilder" keys counts as 1 when it is absent from the file.
void CZamApp::ApplyStartOptions() {
    const std::string ini = GetIniFile();
    m_pProjectStructure->SetConfirmation(m_WorkbenchSettings.m_bConfirmSave);
    m_nImportPLCDefinition = plat::profile::GetInt(ini, kSettingsSection, "ImportPLCDefinition", 1);
    m_nImportUploadFromTarget = plat::profile::GetInt(ini, kSettingsSection, "ImportUploadFromTarget", 1);
    m_nScreenBuilderMaxUserVariables =
        plat::profile::GetInt(ini, kSettingsSection, "ScreenBuilderMaxUserVariables", 1);
}

// The hook module is told 2 for read-only, 1 for a single resource and 0 for neither. With both
// flags set it gets 2 and then 1. The services module has another coding, given by
// PublishEditMode, so the numbers of the two must not be mixed.
void CZamApp::SetWorkbenchModeAtStart() {
    if (m_CommandLine.m_bReadOnly) {
        m_pMainFrame->SetReadOnly(true);
        ProHookWorkbenchMode(2);
    } else {
        m_pMainFrame->SetReadOnly(false);
    }
    if (m_CommandLine.m_bSingleResource) ProHookWorkbenchMode(1);
    if (!m_CommandLine.m_bReadOnly && !m_CommandLine.m_bSingleResource) ProHookWorkbenchMode(0);
    PublishEditMode();
}

// Sends the modes as bits: 1 for read-only and 2 for a single resource, so both together give 3.
void CZamApp::PublishEditMode() {
    ZAM_QESH(QeshSetEditMode, (m_CommandLine.m_bReadOnly ? 1 : 0) | (m_CommandLine.m_bSingleResource ? 2 : 0));
}

// Changes flag, current template and both modules together, since a flag set alone would leave the
// wrong template current. The value sent here carries the single-resource bit alone;
// ShowOpenedProject and NewProject publish both bits when they finish.
void CZamApp::SwitchSingleResourceMode(int singleResource) {
    m_CommandLine.m_bSingleResource = singleResource;
    SelectCurrentTemplate();
    ProHookWorkbenchMode(singleResource ? 1 : 0);
    ZAM_QESH(QeshSetEditMode, singleResource ? 2 : 0);
}

void CZamApp::RegisterDocTemplates() {
    // The I/O wiring and dictionary windows come with their own modules;
    // the two project documents are made by the installed factory.
    Zam_DocTemplateFactory factory = Zam_GetDocTemplateFactory();
    m_pArchitectureTemplate = factory(*this, Zam_EDocTemplateKind::Architecture);
    m_pSingleResTemplate = factory(*this, Zam_EDocTemplateKind::SingleResource);
    // A borrowed pointer into one of the two owned templates. The start takes the architecture one
    // whatever the mode; OpenProject calls SelectCurrentTemplate before it uses it.
    m_pCurrentTemplate = m_pArchitectureTemplate.get();
    Zam_GetIOWiringTemplate(*this);
}

void CZamApp::SelectCurrentTemplate() {
    m_pCurrentTemplate = m_CommandLine.m_bSingleResource ? m_pSingleResTemplate.get() : m_pArchitectureTemplate.get();
}

// ---------------------------------------------------------------------------
// Shutdown

int CZamApp::ExitInstance() {
    // The destructor calls this again after a normal exit, so a second call does nothing. The
    // steps below test their objects and flags because a start may have ended at an early step.
    if (m_bExited) return 0;
    m_bExited = true;
    // The key filter goes first, so that no key starts a command while the parts are being taken
    // down.
    qApp->removeEventFilter(this);
    CloseLaunchedPrograms();
    if (!m_pHeadlessSink) WibForms_Uninstall();
    // The project is recorded as the last one, then closed.
    if (m_pProjectStructure) {
        // The hook needs the database path, so a running debug session is reported as stopped
        // while the project structure still holds the project.
        if (m_nDebugState == 1) {
            int32_t modes = 0, test = 0, simulate = 0;
            ZAM_QESH(QeshGetModes, &modes, &test, &simulate);
            ProHookOnStopDebug(m_pProjectStructure->GetMDBFullName().c_str(), simulate);
        }
        // Taken down from the users to the owner: the dictionary and wiring windows, the project,
        // the documents with their templates, and at last the structure that holds the data
        // server.
        Zam_CloseDictionary();
        Zam_GetIOWiringTemplate(*this).CloseAllDocuments();
        m_pProjectStructure->Close();
        if (m_pArchitectureTemplate) m_pArchitectureTemplate->CloseAllDocuments();
        if (m_pSingleResTemplate) m_pSingleResTemplate->CloseAllDocuments();
        m_pCurrentTemplate = nullptr;
        m_pArchitectureTemplate.reset();
        m_pSingleResTemplate.reset();
        // The declared names were built on the data server and must go before the structure that
        // owns it.
        m_pDeclaredNames.reset();
        m_pDataServer = nullptr;
        m_pProjectStructure.reset();
    }
    // The file name was copied at the start, so this works without the project structure. An empty
    // list writes nothing: a start that ended before ReadRecentFiles leaves the stored list alone.
    WriteRecentFiles();
    if (m_pMainFrame) {
        if (m_nCommandTarget >= 0) m_pMainFrame->RemoveCommandTarget(m_nCommandTarget);
        m_nCommandTarget = -1;
        m_pMainFrame->SetClient(nullptr);
    }
    // A build's thread that still runs hands its lines to no frame.
    Zam_GetBuildObserver().LeaveMainFrame(m_pMainFrame);
    if (m_bOwnsMainFrame && m_pMainFrame) delete m_pMainFrame.data();
    m_pMainFrame = nullptr;
    Pog_SetOutcomeSink(nullptr);
    m_pOutputBar = nullptr;
    Zam_SetWorkbench(nullptr);
    // The language module.
    Zam_SetLanguageModule(nullptr);
    m_pLanguageModule.reset();
    ProHookExit();
    // The descriptor is no longer watched once the notifier is gone; that must come before the
    // connection to the services module is ended.
    delete m_pNotifier;
    m_pNotifier = nullptr;
    if (m_bRegistered) ZAM_QESH(QeshExitExe, kRegistrationName);
    m_bRegistered = false;
    ZAM_QESH(QeshDisconnect);
    if (!m_pHeadlessSink) Zam_RemoveModelDialogs();
    usermsg::SetSink(nullptr);
    m_Settings.Reset();
    return 0;
}

// ---------------------------------------------------------------------------
// Keys

namespace {

// A widget that takes Del for itself: a text field, or a list with a Del
// key of its own (the spy list removes its variables).
bool IsTextInput(QWidget* widget) {
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) ||
        qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget))
        return true;
    // A combo box takes Del as text just when it can be edited; a plain drop-down list does not.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable()) return true;
    // The key may reach a child of the list, such as its viewport, so the parents are looked at
    // too, up to but not including the window. What counts is a shortcut that is a direct child of
    // one of them, has Del as its key and works in that widget alone.
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        for (QShortcut* own : w->findChildren<QShortcut*>(QString(), Qt::FindDirectChildrenOnly))
            if (own->key() == QKeySequence(QKeySequence::Delete) && own->context() == Qt::WidgetShortcut)
                return true;
    return false;
}

}  // namespace

// Giving true keeps the event from its receiver; the rest goes on to the base class. Ctrl+F in the
// dictionary, Del in the main window and Alt+F6 and Alt+F7 are consumed here, while Escape just
// leaves a mark and travels on. The tests run for each event of the application, so they start
// with the cheap check of the event type.
bool CZamApp::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+F in the dictionary window is the window's own Find / Replace,
    // in the list's cells; the menu's Find / Replace in POUs stays the
    // POUs'. The key is taken before it can reach the menu's shortcut.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier)
            if (DIC_CChildFrame* dictionary = Zam_GetActiveDictionary(*this))
                if (auto* target = qobject_cast<QWidget*>(watched);
                    target && (target == dictionary || dictionary->isAncestorOf(target))) {
                    // Accepting the override makes Qt deliver the key as an ordinary key press
                    // instead of firing the menu's shortcut. That press comes through this filter
                    // again and runs the dictionary's command below.
                    if (event->type() == QEvent::ShortcutOverride) {
                        event->accept();
                        return true;
                    }
                    dictionary->OnCommand(ZAM_CMD_DICTIONARY_FIND_REPLACE);
                    return true;
                }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        m_nLastKey = key->key();
        // Escape asks long operations to stop; it is still processed.
        if (key->key() == Qt::Key_Escape) m_bCancelRequest = 1;
        // Del in the workbench's windows is Edit > Delete (text fields and
        // widgets marked "zamOwnDelete" keep it).
        auto* target = qobject_cast<QWidget*>(watched);
        // Del combined with a modifier key passes through, as does Del in another top-level window
        // such as a dialog.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && m_pMainFrame && target &&
            target->window() == m_pMainFrame && !IsTextInput(target) &&
            !target->property("zamOwnDelete").toBool()) {
            // The states are refreshed first, because the selection may have changed since the
            // last refresh. The key is consumed even when Delete turns out to be disabled.
            m_pMainFrame->UpdateCommandStates();
            if (m_pMainFrame->IsCommandEnabled(ZAM_CMD_EDIT_DELETE)) m_pMainFrame->RouteCommand(ZAM_CMD_EDIT_DELETE);
            return true;
        }
        // This tests the Alt bit alone, so Alt+Shift+F6 counts as well. Both keys are consumed
        // even without a main frame.
        if (key->modifiers() & Qt::AltModifier) {
            // The keys of the menu entries: only what the menu would run.
            if (key->key() == Qt::Key_F6) {
                if (m_pMainFrame) m_pMainFrame->RouteCommand(ZAM_CMD_DEBUG_TARGET);
                return true;
            }
            if (key->key() == Qt::Key_F7) {
                if (m_pMainFrame) m_pMainFrame->RouteCommand(ZAM_CMD_SIMULATION);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The services module's notifications

void CZamApp::OnQeshNotifications() {
    QeshNotification notification{};
    // One wake-up may stand for several notifications, so the queue is emptied before the method
    // returns.
    while (ZAM_QESH(QeshPollNotification, &notification)) {
        int32_t answer = 0;
        // An installed handler is asked first, then the main frame, and the switch below serves
        // what both left. The one that handles the notification sets `answer`.
        bool handled = m_NotificationHandler && m_NotificationHandler(notification, answer);
        if (!handled && m_pMainFrame)
            handled = m_pMainFrame->OnServicesRequest(notification.message, notification.wParam, notification.lParam, answer);
        if (!handled) {
            switch (notification.message) {
                // With a main frame the change is the frame's to carry out. Without one the state
                // is kept here: a nonzero wParam means 1, zero means 0.
                case QESH_MSG_TEST_MODE:
                    if (m_pMainFrame)
                        answer = m_pMainFrame->OnDebugModeChange(notification.wParam, notification.lParam);
                    else
                        m_nDebugState = notification.wParam != 0 ? 1 : 0, answer = 1;
                    UpdateCommandStates();
                    break;
                case QESH_MSG_DEBUGGER:
                    answer = m_pMainFrame ? m_pMainFrame->OnDebuggerConnect(notification.wParam, notification.lParam) : 0;
                    break;
                // A nonzero wParam asks whether the workbench is free: 0 while the lock count is
                // above zero, else 1. With a wParam of zero the answer is 1 in both cases.
                case QESH_MSG_MODES:
                    // Free unless a long operation holds the workbench.
                    answer = notification.wParam != 0 ? (m_nLockCount > 0 ? 0 : 1) : 1;
                    break;
                // Three answers: -1 while an operation holds the lock count, 1 for a modified
                // project document, and 0 for an unmodified one or none.
                case QESH_MSG_IS_MODIFIED: {
                    Zam_CBaseDocument* document = GetArchitectureDocument();
                    answer = m_nLockCount > 0 ? -1 : (document && document->IsModified() ? 1 : 0);
                    break;
                }
                case QESH_MSG_UPDATE_DOCUMENTS:
                    answer = 1;
                    break;
                case QESH_MSG_REQUEST:
                    answer = m_pMainFrame ? m_pMainFrame->OnEditorRequest(static_cast<uint32_t>(notification.wParam)) : 0;
                    break;
                case QESH_MSG_BUILD_REQUEST:
                    // An editor's build before debugging: the project's (or,
                    // with one resource open, that resource's) build.
                    if (m_pMainFrame) m_pMainFrame->OnBuildRequest(static_cast<uint32_t>(notification.wParam));
                    break;
                case QESH_MSG_BROWSE_REQUEST:
                    answer = OnBrowseRequest(notification.wParam, notification.lParam);
                    break;
                case QESH_MSG_BROWSE_INFO:
                    if (m_pMainFrame) m_pMainFrame->OnBrowseInfo(static_cast<int>(notification.wParam), static_cast<intptr_t>(notification.lParam));
                    answer = 1;
                    break;
                case ZAM_MSG_SFC_BREAKPOINT:
                    answer = m_pMainFrame ? m_pMainFrame->OnSfcBreakpointMessage(notification.wParam, notification.text) : 0;
                    break;
                case QESH_MSG_CLOSE:
                case QESH_MSG_CLOSE_UNMODIFIED:
                    // Nobody here serves the request: release the sender.
                    ZAM_QESH(QeshFireCompleteEvent, kRegistrationName);
                    break;
                default:
                    break;
            }
        }
        // Sent after the switch for unknown messages too, then with 0, so that a sender waiting
        // for an answer gets one.
        if (notification.needsAnswer) ZAM_QESH(QeshAnswerNotification, notification.id, answer);
    }
}

// ---------------------------------------------------------------------------
// Services

Zam_CProject* CZamApp::GetOpenProject() {
    // The project belongs to the project structure. After ForgetProject this can still give a
    // project that has no document; ask GetArchitectureDocument to learn whether one is shown.
    return m_pProjectStructure ? m_pProjectStructure->GetProject() : nullptr;
}

// Gives the document of the current template, so in single-resource mode it is that template's
// document. Callers that need the architecture commands cast it and must expect null.
Zam_CBaseDocument* CZamApp::GetArchitectureDocument() {
    return m_pCurrentTemplate ? m_pCurrentTemplate->GetDocument() : nullptr;
}

int CZamApp::HasModifiedDocuments(int warn, int* canSave) {
    // A modified I/O wiring window or dictionary does not block the
    // operation (strings 377 and 378 are not shown, whatever `warn` asks):
    // SaveAllDocuments saves them with the project after the one question.
    (void)warn;
    if (canSave) *canSave = 1;
    // The I/O wiring window, the dictionary and the project document can be
    // modified.
    if (Zam_CBaseDocument* wiring = Zam_GetIOWiringTemplate(*this).GetDocument(); wiring && wiring->IsModified())
        return 1;
    if (DIC_CChildFrame* dictionary = Zam_GetDictionaryFrame(*this); dictionary && dictionary->GetDocument().IsModified())
        return 1;
    // Having no project document counts as unmodified.
    Zam_CBaseDocument* document = GetArchitectureDocument();
    return document && document->IsModified() ? 1 : 0;
}

// The raised lock count makes the services requests above answer that the workbench is held while
// the save runs. Each way out must pass the decrement; an early return added in between would
// leave the workbench locked.
int CZamApp::SaveAllDocuments() {
    IncrementLockCount();
    Zam_CWaitCursor wait;
    // Success only when the project was saved (or needed no save).
    // The I/O wiring window first.
    int saved = Zam_GetIOWiringTemplate(*this).SaveProjectDocument();
    // The save call stands left of &&, so it runs even when an earlier part failed. If the wiring
    // gave 0 and the dictionary saves well, 1 && 0 leaves 0: the rest is saved, but the whole
    // still counts as failed.
    if (DIC_CChildFrame* dictionary = Zam_GetDictionaryFrame(*this); dictionary && dictionary->GetDocument().IsModified())
        saved = dictionary->GetDocument().SaveChanges() && saved ? 1 : 0;
    if (m_pCurrentTemplate && m_pCurrentTemplate->GetDocument())
        saved = m_pCurrentTemplate->SaveProjectDocument() && saved ? 1 : 0;
    DecrementLockCount();
    return saved;
}

// Gives 1 to go on and 0 to stop, which means that the user cancelled or a save failed. Answering
// No goes on as well and is told apart through `notSaved`. A locked workbench goes on at once,
// without a question and without the request to the services module. `okCancelForm` offers OK and
// Cancel, so No cannot be chosen there.
int CZamApp::SaveAllModified(int* notSaved, int warn, int okCancelForm) {
    if (notSaved) *notSaved = 0;
    int result = 1;
    if (IsWorkbenchLocked()) return 1;
    int canSave = 1;
    if (HasModifiedDocuments(warn, &canSave)) {
        if (!canSave) return 0;
        if (m_pMainFrame) m_pMainFrame->activateWindow();
        const int answer = usermsg::MessageBox(
            Zam_GetAppString(309), m_strTrademark,
            (okCancelForm ? usermsg::MB_OKCANCEL : usermsg::MB_YESNOCANCEL) | usermsg::MB_ICONQUESTION);
        if (answer == usermsg::IDYES || answer == usermsg::IDOK)
            result = SaveAllDocuments();
        else if (answer == usermsg::IDCANCEL)
            result = 0;
        else if (notSaved)
            *notSaved = 1;
    }
    if (result == 0) return 0;
    // Reached also when nothing was modified or the user answered No. The request concerns the
    // files of the services module, not the documents handled above.
    ZAM_QESH(QeshSaveFiles, 1);
    return result;
}

// With confirmation switched on, this asks as SaveAllModified does; without it, changes are saved
// with no question. In both cases 0 means that the import must not start.
int CZamApp::SaveBeforeImport() {
    SaveGraphicInfoOfUnmodifiedProject();
    if (m_WorkbenchSettings.m_bConfirmSave) return SaveAllModified(nullptr, 1, 0);
    if (IsWorkbenchLocked()) return 1;
    int canSave = 1;
    if (HasModifiedDocuments(1, &canSave) && (!canSave || !SaveAllDocuments())) return 0;
    ZAM_QESH(QeshSaveFiles, 1);
    return 1;
}

// Gives 1 when the project may be replaced and 0 when it must stay. `action` is set into two
// sentences after "to" and "then", so it has to be a verb phrase such as "open another project".
int CZamApp::CloseEditorsToChangeProject(const std::string& action) {
    if (!ZAM_QESH(QeshIsEditorOpen, 1)) return 1;
    // The editors edit the open project's programs: they close before it does.
    if (m_pMainFrame) m_pMainFrame->activateWindow();
    const int answer = usermsg::MessageBox(
        "The editors are open on programs of this project: to " + action +
            ", close them first.\n\nClose the editors now? Their changes are saved.",
        m_strTrademark, usermsg::MB_YESNO | usermsg::MB_ICONQUESTION);
    if (answer != usermsg::IDYES) return 0;
    ZAM_QESH(QeshCloseAllEditors, 0);
    // The wait gives true when an editor is still there, so this is the good case: all have left.
    if (!WaitForEditorsToLeave()) return 1;
    usermsg::MessageBox("An editor did not close: close it, then " + action + ".", m_strTrademark,
                        usermsg::MB_OK | usermsg::MB_ICONWARNING);
    return 0;
}

// Gives true when an editor is still open at the end. The 5000 counts the sleeps alone, that is
// 250 turns of 20 ms; the time spent on events comes on top, so the wait can last longer than five
// seconds.
bool CZamApp::WaitForEditorsToLeave() {
    // An editor leaves the services module a moment after it has answered
    // its close.
    for (int waited = 0; ZAM_QESH(QeshIsEditorOpen, 1) && waited < 5000; waited += 20) {
        // Events are served during the wait so that the windows repaint and notifications get
        // their answers. Other handlers can therefore run before this method returns.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        ::usleep(20000);
    }
    return ZAM_QESH(QeshIsEditorOpen, 1) != 0;
}

// Closes no editor itself: with one open it gives 0 and leaves the browsers as they are.
int CZamApp::CloseEditorsAndBrowsers() {
    if (ZAM_QESH(QeshIsEditorOpen, 1)) return 0;
    CloseBrowsers();
    return 1;
}

void CZamApp::CloseBrowsers() {
    ZAM_QESH(QeshIsBrowserOpen, 1);
    ZAM_QESH(QeshIsEventsViewerOpen, 1);
}

void CZamApp::OnBrowseInfo(int ready, intptr_t lParam) { Tov_OnBrowseInfo(ready == 1, static_cast<long>(lParam)); }

bool CZamApp::IsBuildingBrowseInformation() { return Tov_IsBuildingBrowseInformation(); }

// True while the project document is browsing. Otherwise, also without a document, the toolchain
// is first told that there is no browse information.
bool CZamApp::VerifyBrowser() {
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(GetArchitectureDocument());
    if (document && document->IsBrowsing()) return true;
    Tov_OnBrowseInfo(false, 0);
    return false;
}

void CZamApp::BlockBrowser(uint32_t w, uint32_t l) {
    if (auto* document = dynamic_cast<Zam_CDocArchitecture*>(GetArchitectureDocument())) document->BlockBrowser(w, l);
}

int32_t CZamApp::OnBrowseRequest(int64_t kind, int64_t resourceFolder) {
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(GetArchitectureDocument());
    if (!document) return 0;
    // The request's numbers do not hold the folder, so it is fetched separately. The buffer starts
    // as zeros and reads as an empty text if nothing is written into it.
    std::vector<char> folder(4096, '\0');
    ZAM_QESH(QeshGetFileName, folder.data(), static_cast<int32_t>(folder.size()));
    return document->ServeBrowseRequest(static_cast<int>(kind), folder.data(), resourceFolder == 1) ? 1 : 0;
}

void CZamApp::CatchUpDictionary() {
    // Without an open dictionary window the mark stays set, so the next call that finds a window
    // catches up then.
    DIC_CChildFrame* dictionary = m_bDictionaryChangedOutside ? Zam_GetDictionaryFrame(*this) : nullptr;
    if (!dictionary) return;
    // The selected node keeps its place and its rows are read again from
    // the database, unless the window holds changes of its own not saved
    // yet, which a new read would throw away.
    Dic_CDoc& document = dictionary->GetDocument();
    document.GetTree().Refresh(m_nDictionaryScopeKind, m_strDictionaryScopeResource, m_strDictionaryScopeItem, 1,
                               document.IsModified() ? 0 : 1);
    m_bDictionaryChangedOutside = 0;
}

bool CZamApp::IsScreenBuildRunning() const {
    return m_pMainFrame && m_pMainFrame->m_bScreenBuilderRunning.load();
}

// A read-only workbench counts as busy throughout. `countDebugging` decides whether a debug
// session counts too; IsWorkbenchLocked passes 1 for it.
int CZamApp::IsBusy(int countDebugging) {
    if (m_CommandLine.m_bReadOnly) return 1;
    if (countDebugging && m_nDebugState != 0) return 1;
    // A running build, or an HMI screen build still pending, makes it busy.
    if (IsScreenBuildRunning()) return 1;
    if (Zam_IsBuildBusy()) return 1;
    return 0;
}

// With a project and a frame, the document's read-only state alone decides, and a project without
// a document is not locked. IsBusy, with builds and debugging, is asked just when there is no
// project or no frame.
int CZamApp::IsWorkbenchLocked() {
    if (GetOpenProject() && m_pMainFrame) {
        Zam_CBaseDocument* document = GetArchitectureDocument();
        return document ? (document->IsReadOnly() ? 1 : 0) : 0;
    }
    return IsBusy(1);
}

// A library has no HMI screen build, whatever the setting says. Without a project structure the
// setting alone answers.
int CZamApp::IsHmiScreenBuildOn() {
    if (!m_pProjectStructure) return m_WorkbenchSettings.m_bHmiScreenBuildOn ? 1 : 0;
    return m_WorkbenchSettings.m_bHmiScreenBuildOn && !m_pProjectStructure->IsALibrary() ? 1 : 0;
}

Zam_CResource* CZamApp::FindResourceByNumber(int32_t number) { return FindResource(GetOpenProject(), number); }

// Gives 0 when there is no document or no such resource, 2 when no user holds the resource, in
// which case nothing changes, and 1 after the lock has been taken over.
int CZamApp::LockResourceForUser(int32_t number) {
    Zam_CBaseDocument* document = GetArchitectureDocument();
    if (!document) return 0;
    Zam_CResource* resource = FindResourceByNumber(number);
    if (!resource) return 0;
    if (!resource->IsLockedByUser()) return 2;
    // The document's re-lock redraws the views and the project content
    // window, which shows the resource as this workbench's now.
    if (auto* architecture = dynamic_cast<Zam_CDocArchitecture*>(document)) {
        architecture->UnlockResource(resource, 0);
    } else {
        // Other kinds of document do not offer the re-lock, so its steps are done here: release
        // the old lock, take it for this user, then mark the document as modified.
        resource->UnlockFromUser(1);
        resource->LockToUser();
        document->SetModifiedFlag(1);
    }
    if (m_pMainFrame) m_pMainFrame->GetClient().RefreshAllViews();
    return 1;
}

std::string CZamApp::GetProjectFolder() {
    Zam_CProject* project = GetOpenProject();
    return project ? project->GetProjectFolder() : std::string();
}

std::string CZamApp::GetProjectDatabasePath() {
    return m_pProjectStructure ? m_pProjectStructure->GetMDBFullName() : std::string();
}

std::string CZamApp::GetViewerBinPath() {
    return m_pProjectStructure ? m_pProjectStructure->GetDisplayProjectBinFolder() : std::string();
}

// Empties the folder depth first, because rmdir removes just empty folders. A failure shows a
// message and the work goes on; one file that cannot be removed therefore brings a message of its
// own and another for each folder above it, up to the first one. A folder that cannot be read
// still gets its rmdir, which then reports it.
void CZamApp::DeleteFolderTree(const std::string& folder) {
    const std::string native = paths::ToNative(folder);
    const std::string message = "Can't remove directory " + folder;
    if (DIR* dir = ::opendir(native.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            const std::string path = native + "/" + name;
            struct stat st {};
            // lstat looks at the entry itself: a symbolic link to a folder is no folder here and
            // is unlinked, so the content of its target stays.
            if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                DeleteFolderTree(path);
            } else if (::unlink(path.c_str()) != 0) {
                usermsg::MessageBox(message, m_strTrademark, usermsg::MB_OK);
            }
        }
        ::closedir(dir);
    }
    if (::rmdir(native.c_str()) != 0) usermsg::MessageBox(message, m_strTrademark, usermsg::MB_OK);
}

// Closes the documents of both templates and not just the current one, since the mode may have
// been switched after a document was opened.
void CZamApp::CloseAllDocuments() {
    Zam_CloseDictionary();
    Zam_GetIOWiringTemplate(*this).CloseAllDocuments();
    if (m_pArchitectureTemplate) m_pArchitectureTemplate->CloseAllDocuments();
    if (m_pSingleResTemplate) m_pSingleResTemplate->CloseAllDocuments();
}

bool CZamApp::HasOptionsDialog() const {
    const OPT_COptionsDll* options = m_WorkbenchSettings.GetOptionsObject();
    return options && options->HasOptionsDialog();
}

// False means that the options were not edited. After a change the confirmation setting is passed
// on to the project structure, which holds its own copy from ApplyStartOptions.
bool CZamApp::Customize() {
    if (!m_WorkbenchSettings.EditOptions(m_pMainFrame ? static_cast<uintptr_t>(m_pMainFrame->winId()) : 0))
        return false;
    if (m_pProjectStructure) m_pProjectStructure->SetConfirmation(m_WorkbenchSettings.m_bConfirmSave);
    return true;
}

// True lets the close go on; false means that the services module reported a zero result for the
// editors.
bool CZamApp::CloseUnmodifiedEditors() {
    // A debug session's test mode ends with the workbench's close, even
    // when an editor keeps the close from going on.
    if (m_nDebugState != 0) ZAM_QESH(QeshTestMode, 0, 0);
    // Without the services module there are no editor programs to close.
    if (!zam_app::QeshSymbol("QeshCloseUnmodifiedEditors")) return true;
    return ZAM_QESH(QeshCloseUnmodifiedEditors, 0) != 0;
}

// The editors just asked to close are given their moment to leave: only one
// that stays keeps the workbench open.
bool CZamApp::IsEditorStillOpen() { return WaitForEditorsToLeave(); }

// False when the user cancels the question or a save fails; answering No lets the workbench close.
bool CZamApp::CanClose() { return SaveAllModified(nullptr, 1, 0) != 0; }

// ---------------------------------------------------------------------------
// Recent files ("Zam.ini", [Recent File List], File1...)

void CZamApp::ReadRecentFiles() {
    m_RecentFiles.clear();
    const uint32_t count = m_WorkbenchSettings.m_dwRecentFileCount;
    // At most 16 entries are read, as many as OnCommand has menu numbers for. Gaps close up: with
    // File1 and File3 present and File2 empty, the list holds two entries.
    for (uint32_t i = 1; i <= count && i <= 16; ++i) {
        const std::string entry =
            plat::profile::GetString(m_strProfileFile, kRecentSection, "File" + std::to_string(i), "");
        if (!entry.empty()) m_RecentFiles.push_back(entry);
    }
}

void CZamApp::WriteRecentFiles() {
    if (m_strProfileFile.empty()) return;
    // The list counts from 0 and the file's keys from 1, so the newest entry is stored as File1.
    for (size_t i = 0; i < m_RecentFiles.size(); ++i)
        plat::profile::WriteString(m_strProfileFile, kRecentSection, "File" + std::to_string(i + 1), m_RecentFiles[i]);
}

// Puts the path first and keeps it in the list once. With room for three, adding B to A, B, C
// gives B, A, C, and adding D then gives D, B, A. The comparison is exact, so two spellings of one
// folder make two entries. A configured count of 0 leaves the list empty.
void CZamApp::AddToRecentFiles(const std::string& path) {
    for (auto it = m_RecentFiles.begin(); it != m_RecentFiles.end(); ++it) {
        if (*it == path) {
            m_RecentFiles.erase(it);
            // The erase has made the iterator invalid, so the loop must end here.
            break;
        }
    }
    m_RecentFiles.insert(m_RecentFiles.begin(), path);
    const size_t limit = m_WorkbenchSettings.m_dwRecentFileCount > 16 ? 16 : m_WorkbenchSettings.m_dwRecentFileCount;
    if (m_RecentFiles.size() > limit) m_RecentFiles.resize(limit);
    WriteRecentFiles();
}

void CZamApp::ProjectFolderMoved(const std::string& from, const std::string& to) {
    // The old folder is gone: it is offered no more, the new one first.
    std::erase(m_RecentFiles, from);
    AddToRecentFiles(to);
}

// ---------------------------------------------------------------------------
// Opening and creating projects

void CZamApp::HideProjectWindows() {
    if (!m_pMainFrame) return;
    // What the status bar said of the project goes with its windows.
    m_pMainFrame->statusBar()->clearMessage();
    // The layout is saved while the bars are still visible; after the calls below it would record
    // them as hidden.
    m_pMainFrame->SaveBarLayout(false);
    if (Zam_CBaseDocument* document = GetArchitectureDocument()) document->UnlockUsedResources();
    m_pMainFrame->ShowWorkbenchBars(false, false, false, false, false, false, false);
    m_pMainFrame->ShowProjectContentBar(false);
}

// Undoes HideProjectWindows when the new project could not be opened. The bars are those that
// AfterDocumentShown shows, and the layout is the one saved while hiding.
void CZamApp::ShowProjectWindowsAgain() {
    if (!m_pMainFrame || !GetArchitectureDocument()) return;
    m_pMainFrame->ShowWorkbenchBars(false, true, false, false, false, !m_CommandLine.m_bSingleResource, false);
    m_pMainFrame->LoadBarLayout(false);
}

void CZamApp::ForgetProject() {
    // The project structure keeps the model until another project replaces
    // it; without a document the project counts as not shown.
    CloseAllDocuments();
    if (m_pMainFrame) m_pMainFrame->SetTitle(m_strTrademark);
}

// The last part of both opening and creating a project, run once the document has its window. It
// sets up version control, bars, messages and read-only state, and then tells the other programs.
void CZamApp::AfterDocumentShown() {
    Zam_CProject* project = GetOpenProject();
    // Version control is looked at again (its tools may have come or gone
    // since the last project); the project's states show under it.
    const bool versionControl = Zam_IsVersionControlEnabled(true);
    if (auto* document = dynamic_cast<Zam_CDocArchitecture*>(GetArchitectureDocument())) {
        document->SetVersionControlEnabled(versionControl);
        document->ResetTitle();
    }
    if (m_pMainFrame) {
        m_pMainFrame->ShowWorkbenchBars(false, true, false, false, false, !m_CommandLine.m_bSingleResource, false);
        m_pMainFrame->LoadBarLayout(false);
        // The windows are placed once the bars have taken their room.
        if (m_pCurrentTemplate) m_pCurrentTemplate->LoadDocPlacement();
        // Cleared before LoadMessageFiles below fills the output bar with the new project's
        // messages.
        if (m_CommandLine.m_bSingleResource && m_pOutputBar) m_pOutputBar->ClearOutput();
        m_pMainFrame->OnProjectOpened();
    }
    if (project) AddToRecentFiles(project->GetProjectFolder());
    if (m_pOutputBar && project) m_pOutputBar->LoadMessageFiles(project);
    if (m_pMainFrame) {
        // A project whose password was not given may still be shown for reading, so the lock makes
        // the frame read-only just as the command line's mode does.
        const bool locked = project && project->IsLockedByPassword();
        m_pMainFrame->SetReadOnly(locked || m_CommandLine.m_bReadOnly);
        m_pMainFrame->SetTitle(m_strTrademark);
    }
    m_bSavedSinceOpening = 0;
    // The services module and the hook learn the path last, when the windows are already set up
    // for the new project.
    const std::string database = GetProjectDatabasePath();
    ZAM_QESH(QeshSetProjectPath, database.c_str());
    ProHookAfterPrjLoad(database.c_str());
}

// With `fromCommandLine` the path comes from the command line object and is opened without the
// dialog; otherwise the dialog proposes the last project. `forceNormalMode` drops a
// single-resource mode. The result is 0 after a success as well as after a refusal, so callers
// look at the open project instead; -2 means that a password was missing and no window could ask
// for it.
int CZamApp::OpenProject(int fromCommandLine, int forceNormalMode) {
    if (!m_pProjectStructure) return 0;
    // A running build is stopped (the user agreeing) before anything of the
    // open project changes.
    if (!MayEndBuild()) return 0;
    Zam_CWaitCursor wait;
    SelectCurrentTemplate();
    if (!CloseEditorsToChangeProject("open another project")) return 0;
    SaveGraphicInfoOfUnmodifiedProject();
    // 0 means that the user cancelled or a save failed. It is acted on below, before the model is
    // touched.
    const int goOn = GetOpenProject() ? SaveAllModified(nullptr, 1, 0) : 1;
    std::string path;
    if (!ProposeProjectPath(fromCommandLine, path)) return 0;
    // A menu open that may go on always asks. A path from the command line is opened without
    // asking, unless it is empty.
    if (((goOn == 1 && !fromCommandLine) || path.empty()) && !AskProjectToOpen(path)) return 0;
    if (goOn == 0) return 0;
    // What is no project is said before anything of the open one changes.
    if (const std::string fault = Zam_ProjectDatabaseFault(path); !fault.empty()) {
        usermsg::MessageBox(fault, m_strTrademark, usermsg::MB_OK | usermsg::MB_ICONERROR);
        return 0;
    }
    // Both templates are looked at, because the dialog may just have switched the mode; the old
    // document then belongs to the template that is no longer current.
    const bool hidden = GetArchitectureDocument() ||
                        (m_pArchitectureTemplate && m_pArchitectureTemplate->GetDocument()) ||
                        (m_pSingleResTemplate && m_pSingleResTemplate->GetDocument());
    if (hidden) HideProjectWindows();
    if (!m_pProjectStructure->Open(path, m_CommandLine.m_bReadOnly, m_bSaveAsOpening)) {
        // The open project stays: its windows come back as they were.
        if (hidden) ShowProjectWindowsAgain();
        return 0;
    }
    // The mode depends on the number of resources in the project, so it is settled after the open
    // and before a document is made from the current template.
    ChooseModeOfOpenedProject(path, fromCommandLine, forceNormalMode);
    int result = 0;
    // False keeps the project from being shown. It is recorded as the last project all the same.
    const bool mayShow = EnterProjectPassword(result);
    // The last project.
    plat::profile::WriteString(GetIniFile(), kSettingsSection, kProjectKey, path);
    ShowOpenedProject(mayShow);
    return result;
}

// Called before the question about saving. A modified document is left to that question, and a
// project still locked by its password is not written to.
void CZamApp::SaveGraphicInfoOfUnmodifiedProject() {
    Zam_CProject* project = GetOpenProject();
    Zam_CBaseDocument* document = GetArchitectureDocument();
    if (document && !document->IsModified() && project && !project->IsLockedByPassword()) project->SaveGraphicInfo();
}

// For the menu, gives the last project's path, which may be empty, and always succeeds. For the
// command line, shows a message and gives false when the path holds no project database.
bool CZamApp::ProposeProjectPath(int fromCommandLine, std::string& path) {
    if (!fromCommandLine) {
        path = plat::profile::GetString(GetIniFile(), kSettingsSection, kProjectKey, "");
        return true;
    }
    path = Zam_NormaliseProjectPath(m_CommandLine.m_strFileName);
    if (const std::string fault = Zam_ProjectDatabaseFault(path); !fault.empty()) {
        usermsg::MessageBox(fault, m_strTrademark, usermsg::MB_OK | usermsg::MB_ICONERROR);
        return false;
    }
    // Recorded as the last project: independent of the current folder.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(paths::ToNative(path), error);
    // Started in "/work", a path of "x/../Plant" becomes "/work/Plant/" with the database file
    // name. The dots are resolved in the text alone, without looking at the disk. If no absolute
    // path can be made, the path stays as it was given.
    if (!error) path = absolute.lexically_normal().string();
    return true;
}

// A cancelled dialog gives false and changes nothing here. Otherwise the choices go into the
// command line object, so the steps after this one, and later opens, follow them.
bool CZamApp::AskProjectToOpen(std::string& path) {
    std::string projects;
    OPT_GetProjectsFolder(projects, true);
    Zam_OpenProjectChoice choice;
    choice.readOnly = m_CommandLine.m_bReadOnly;
    choice.singleResource = m_CommandLine.m_bSingleResource;
    if (!Zam_ShowOpenProjectDialog(projects, Zam_NormaliseProjectPath(path), choice, m_bEnhancedHooksLoaded,
                                   m_pMainFrame))
        return false;
    path = choice.path;
    m_CommandLine.m_bReadOnly = choice.readOnly;
    if (choice.readOnly) m_bReadOnlyChosen = 1;
    if (choice.singleResource != m_CommandLine.m_bSingleResource) {
        // A resource name given for the earlier mode does not apply to the newly chosen one.
        m_CommandLine.m_strResource.clear();
        SwitchSingleResourceMode(choice.singleResource);
    }
    ZAM_QESH(QeshSetAdvancedOptions, choice.advancedOptions);
    ProHookWithAdvancedOptions(choice.advancedOptions);
    return true;
}

void CZamApp::ChooseModeOfOpenedProject(const std::string& path, int fromCommandLine, int forceNormalMode) {
    // With a single resource asked for, a project of three resources keeps that mode and a project
    // of one switches to normal. An open from the menu in normal mode makes no switch at all.
    // Clearing the flag first is what makes `forceNormalMode` win in the condition below.
    const int resources = m_pProjectStructure->PreCountProjectNbResource(path, m_CommandLine.m_bReadOnly);
    if (forceNormalMode) m_CommandLine.m_bSingleResource = 0;
    // A single resource needs a project of two resources or more.
    if (fromCommandLine || m_CommandLine.m_bSingleResource)
        SwitchSingleResourceMode(resources >= 2 && m_CommandLine.m_bSingleResource ? 1 : 0);
}

// Tells whether the project may be shown; `result` is changed in one case alone, to -2. A project
// without a password, and a workbench without a main frame, pass at once.
bool CZamApp::EnterProjectPassword(int& result) {
    Zam_CProject* project = GetOpenProject();
    if (!project || !project->IsPasswordProtected() || !m_pMainFrame) return true;
    if (!m_CommandLine.m_strPassword.empty()) {
        project->SetEnteredPassword(m_CommandLine.m_strPassword, 1);
        // Overwritten with zeros first, because clear() alone just sets the length and leaves the
        // characters in the buffer.
        m_CommandLine.m_strPassword.assign(m_CommandLine.m_strPassword.size(), '\0');
        m_CommandLine.m_strPassword.clear();
    } else if (!m_CommandLine.m_strStoredPassword.empty()) {
        project->SetEnteredStoredPassword(m_CommandLine.m_strStoredPassword, 1);
    }
    // The passwords serve one project: both are dropped here so that the next project opened is
    // not tried with them.
    m_CommandLine.m_strStoredPassword.clear();
    // Nobody is asked for a password in a read-only workbench. A locked project is shown if its
    // IsReadOnly(1) holds; otherwise a message says why it is not.
    if (m_CommandLine.m_bReadOnly) {
        if (!project->IsLockedByPassword() || project->IsReadOnly(1)) return true;
        usermsg::MessageBox(Format1(Zam_GetAppString(405), project->GetName()), m_strTrademark,
                            usermsg::MB_OK | usermsg::MB_ICONERROR);
        return false;
    }
    // A password that is missing or wrong is asked for if there is a window to ask in. Without one
    // the caller gets -2.
    if (!project->IsEnteredPasswordValid(0)) {
        if (m_bShowWindow && m_pMainFrame)
            m_pMainFrame->UnlockProtectedProgram(project);
        else if (m_bShowWindow)
            Zam_AskProjectPassword(project, m_pMainFrame);
        else
            result = -2;
    }
    // What counts is the state after the attempt. An unlocked project is shown. A locked one is
    // refused unless IsReadOnly(1) holds, and then the user decides; on Yes, AfterDocumentShown
    // makes the frame read-only because of the lock.
    if (!project->IsLockedByPassword()) return true;
    if (!project->IsReadOnly(1)) return false;
    return usermsg::MessageBox(Format1(Zam_GetAppString(404), project->GetName()), m_strTrademark,
                               usermsg::MB_YESNO | usermsg::MB_ICONQUESTION) == usermsg::IDYES;
}

void CZamApp::ShowOpenedProject(bool mayShow) {
    Zam_CProject* project = GetOpenProject();
    CloseBrowsers();
    if (m_pMainFrame) {
        m_pMainFrame->ShowProjectContentBar(false);
        m_pMainFrame->SpyListProjectGone();
    }
    // `mayShow` also turns false when no document could be made, so a failed window ends like a
    // refused password: in ForgetProject, with the title set back.
    if (mayShow) mayShow = m_pCurrentTemplate && m_pCurrentTemplate->OpenNewDocument(true) != nullptr;
    if (mayShow)
        AfterDocumentShown();
    else if (project)
        ForgetProject();
    // Sent at the end, when the read-only and single-resource modes are settled for this project.
    PublishEditMode();
    UpdateCommandStates();
}

// Opens a project by its path, for the recent files and the last project. The path travels through
// the command line object, so OpenProject takes it without a dialog, and normal mode is forced.
Zam_IDocument* CZamApp::OpenDocumentFile(const std::string& path) {
    const int advanced = m_bEnhancedHooksLoaded && Zam_ReadOpenWithAdvancedOption() != 0 ? 1 : 0;
    ZAM_QESH(QeshSetAdvancedOptions, advanced);
    ProHookWithAdvancedOptions(advanced);
    if (advanced) m_CommandLine.m_bSingleResource = 0;
    std::string file = path;
    // A path that already ends in a separator and the database file name is kept. The separator is
    // part of the test, so a file whose name merely ends the same way is not taken for the
    // database.
    if (!EndsWithNoCase(file, std::string("/") + kDatabaseFile) &&
        !EndsWithNoCase(file, std::string("\\") + kDatabaseFile))
        file = Zam_NormaliseProjectPath(file);
    m_CommandLine.m_strFileName = file;
    OpenProject(1, 1);
    m_WorkbenchSettings.m_strHmiProjectName = m_WorkbenchSettings.ReadHmiProjectName();
    return m_pProjectStructure ? m_pProjectStructure->GetDocument() : nullptr;
}

// With `useTexts` set, the name, place, comment and template come from the members filled
// beforehand, and no dialog is shown. The result is 0 when a running build was not ended and 1
// otherwise, so 1 does not say that a project was made: a cancelled dialog gives it too.
int CZamApp::NewProject(int useTexts, int askToSave) {
    if (!m_pProjectStructure) return 1;
    if (!MayEndBuild()) return 0;
    if (!CloseEditorsToChangeProject("create a new project")) return 1;
    SaveGraphicInfoOfUnmodifiedProject();
    if (GetOpenProject() && askToSave && SaveAllModified(nullptr, 1, 0) == 0) return 1;
    const std::string templatesFolder = m_pProjectStructure->GetInstallValue(RUK_FOLDER_TEMPLATES);
    if (!useTexts) {
        Zam_NewProjectTexts texts;
        if (!Zam_ShowNewProjectDialog(texts, m_pProjectStructure->GetInstallValue(RUK_FOLDER_PROJECT),
                                      templatesFolder, m_pMainFrame))
            return 1;
        m_strNewProjectName = texts.name;
        m_strNewProjectParent = texts.parentFolder;
        m_strNewProjectComment = texts.comment;
        m_strNewProjectTemplate = texts.templateName;
    }
    // Nothing is closed or created for a project that cannot be made.
    std::string error = Zam_CheckNewProject(
        {m_strNewProjectName, m_strNewProjectParent, m_strNewProjectComment, m_strNewProjectTemplate}, templatesFolder);
    // A location that does not exist yet is made for the project.
    if (error.empty()) error = Zam_MakeNewProjectLocation(m_strNewProjectParent);
    // Up to here the open project is untouched, so a wrong name or place can be reported and the
    // user goes on working.
    if (!error.empty()) {
        usermsg::MessageBox(error, m_strTrademark, usermsg::MB_OK | usermsg::MB_ICONERROR);
        return 1;
    }
    Zam_CWaitCursor wait;
    // A new project has to be written to, so a read-only mode from the command line or an earlier
    // dialog ends here.
    m_CommandLine.m_bReadOnly = 0;
    // This must come before the mode switch: the windows are found through the current template,
    // which the switch replaces.
    if (GetArchitectureDocument()) HideProjectWindows();
    if (m_CommandLine.m_bSingleResource) {
        m_CommandLine.m_strResource.clear();
        SwitchSingleResourceMode(0);
    }
    CloseBrowsers();
    if (!m_pProjectStructure->NewProject(m_strNewProjectName, m_strNewProjectParent, m_strNewProjectComment,
                                         m_strNewProjectTemplate, useTexts))
        return 1;
    if (m_pMainFrame) m_pMainFrame->SpyListProjectGone();
    if (m_pCurrentTemplate && m_pCurrentTemplate->OpenNewDocument(true)) {
        AfterDocumentShown();
        // Unlike in OpenProject, the path is asked from the project structure, which has just made
        // the folder and the database.
        plat::profile::WriteString(GetIniFile(), kSettingsSection, kProjectKey, GetProjectDatabasePath());
        // The HMI project the template brought is the new project's, brought
        // up to date with its database.
        SetHmiProjectName(m_pProjectStructure->GetDisplayProjectFileName());
        if (const std::string application = GetHmiApplicationFile(); !application.empty())
            Zam_UpdateHmiApplication(*this, application);
    } else {
        ForgetProject();
    }
    PublishEditMode();
    UpdateCommandStates();
    return 1;
}

// ---------------------------------------------------------------------------
// Commands

bool CZamApp::OnCommand(int id) {
    // The active wiring window takes Undo, Redo and Save.
    if (Hux_CMdiChildWnd* wiring = Zam_GetActiveIOWiring(*this); wiring && Zam_IOWiringCommand(id)) {
        // The active child windows are asked before the project document, so one menu command such
        // as Save means the wiring when its window is active. The menu's number is translated into
        // the window's own; 0 means that the wiring does not know it.
        wiring->OnCommand(Zam_IOWiringCommand(id));
        return true;
    }
    // The active dictionary window takes its own commands.
    if (DIC_CChildFrame* dictionary = Zam_GetActiveDictionary(*this); dictionary && dictionary->HandlesCommand(id)) {
        dictionary->OnCommand(id);
        return true;
    }
    if (IsDocumentCommand(id)) {
        // The document's handlers run only while their update handler
        // enables them.
        auto* document = dynamic_cast<Zam_CDocArchitecture*>(GetArchitectureDocument());
        // A disabled or undeliverable command still counts as handled, so it is not offered to the
        // switch below.
        if (document && document->IsCommandEnabled(id)) document->OnCommand(id);
        return true;
    }
    switch (id) {
        case ZAM_CMD_NEW:
            // The conditions of QueryCommand are tested again here, for commands that arrive while
            // the shown menu states are out of date.
            if (!IsWorkbenchLocked()) NewProject(0, 1);
            return true;
        case ZAM_CMD_IMPORT_VMO3:
            Zam_ImportVmo3Command(*this);
            return true;
        case ZAM_CMD_OPEN:
            if (m_nDebugState == 0) OpenProject(0, 0);
            return true;
        case ZAM_CMD_FILE_NEW_STANDARD:
            return true;
        case ZAM_CMD_APP_ABOUT:
            OnAbout();
            return true;
        case ZAM_CMD_HELP_CONTENTS:
            OnHelpContents();
            return true;
        case ZAM_CMD_APP_EXIT:
            if (m_pMainFrame) m_pMainFrame->close();
            return true;
        case ZAM_CMD_NEWS: {
            // The settings file can name another site. The page's path, which begins with a slash,
            // is appended to it, so the value is written without one at its end.
            const std::string site =
                plat::profile::GetString(GetIniFile(), kSettingsSection, "NewsSite", "https://www.velmora.example");
            QDesktopServices::openUrl(QUrl(QString::fromStdString(site + "/homepage_docs/whatsnew.htm")));
            return true;
        }
        case ZAM_CMD_DEBUG_TARGET:
        case ZAM_CMD_DEBUG_TARGET_BUTTON:
            OnDebugTarget();
            return true;
        case ZAM_CMD_START_FROM_TARGET:
            OnStartFromTarget();
            return true;
        case ZAM_CMD_SIMULATION:
            OnSimulation();
            return true;
        case ZAM_CMD_SIMULATION_SWITCH:
            OnSimulationSwitch();
            return true;
        case ZAM_CMD_FIND_REPLACE:
            OnFindReplace();
            return true;
        case ZAM_CMD_VARIABLE_VIEWER:
            if (GetOpenProject()) StartVariableViewer();
            return true;
        case ZAM_CMD_DICTIONARY:
            // An open dictionary comes to the front as it is; otherwise the
            // first architecture view opens it on the project's variables.
            if (!GetOpenProject()) return true;
            if (Zam_GetDictionaryFrame(*this)) {
                Zam_OpenDictionary(*this);
                return true;
            }
            m_nDictionaryScopeKind = 1;
            m_strDictionaryScopeItem.clear();
            if (auto* document = dynamic_cast<Zam_CDocArchitecture*>(GetArchitectureDocument())) {
                // It opens on the node of the selection: a resource's global
                // variables, a program's variables; the Project Tree dock's
                // selection counts as it does for File > Export.
                Zam_CProjectElement* selected = document->GetSelectedElement();
                if (Zam_CMainFrame* frame = GetMainFrame())
                    selected = frame->CommandElement(selected);
                if (selected)
                    if (Zam_CResource* resource = selected->GetResource()) {
                        auto* configuration =
                            dynamic_cast<Zam_CProjectElement*>(resource->GetParent());
                        // Gives a label such as "Res1 (Config1)"; the brackets stay empty when the
                        // resource has no configuration above it.
                        m_strDictionaryScopeResource =
                            resource->GetName() + " (" +
                            (configuration ? configuration->GetName() : "") + ")";
                        m_strDictionaryScopeItem = selected->GetType() == ZAM_TYPE_PROGRAM
                                                       ? selected->GetName()
                                                       : "Global variables";
                    }
                // The hardware view is preferred and the link view is the second choice. With
                // neither, the dictionary is opened without a view below.
                Zam_CViewArchitecture* view = document->GetHardwareView();
                if (!view) view = document->GetLinkView();
                if (view) {
                    view->OpenDictionary();
                    return true;
                }
            }
            Zam_OpenDictionary(*this);
            return true;
        default:
            if (id >= ZAM_CMD_FILE_MRU_FIRST && id < ZAM_CMD_FILE_MRU_FIRST + 16) {
                // Sixteen consecutive numbers stand for the recent files: the first is index 0,
                // the newest entry. A number past the end of the list does nothing but counts as
                // handled.
                const size_t index = static_cast<size_t>(id - ZAM_CMD_FILE_MRU_FIRST);
                if (m_nDebugState == 0 && index < m_RecentFiles.size()) OpenDocumentFile(m_RecentFiles[index]);
                return true;
            }
            // False tells the frame that this target does not know the command; the cases above
            // give true even when they had nothing to do.
            return false;
    }
}

// The about module shows its own window when both the module and its "View" entry are found. If
// either is missing, the method falls through to the built-in text.
void CZamApp::OnAbout(const char* caller) {
    if (auto about = plat::modules::Module::Load("Cebabout")) {
        using ViewFn = int32_t (*)(const char*, const char*);
        if (auto view = about->Entry<ViewFn>("View")) {
            const std::string self = paths::Join(paths::ModuleDir(), "Zam");
            view(self.c_str(), caller);
            return;
        }
    }
    // Installations without the about module still say what runs.
    if (m_pHeadlessSink) {
        // Goes through the message sink, because a Qt message box would wait for a user whom a
        // headless run does not have.
        usermsg::MessageBox(m_strTrademark + " workbench", m_strTrademark, usermsg::MB_OK);
        return;
    }
    // The text is rich text, so the trademark is escaped; a "<" or "&" in it would otherwise be
    // read as markup.
    QMessageBox::about(m_pMainFrame, QStringLiteral("About %1").arg(QString::fromStdString(m_strTrademark)),
                       QStringLiteral("<b>%1</b><p>The workbench for programming industrial controllers.</p>"
                                      "<p>Built with Qt %2.</p>")
                           .arg(QString::fromStdString(m_strTrademark).toHtmlEscaped(), QString::fromLatin1(qVersion())));
}

void CZamApp::OnHelpContents() {
    // The help module is not part of this installation: the window names
    // the keys and where the commands are.
    const std::string settings = HasOptionsDialog() ? std::string("Settings: Tools > Customize (Ctrl+U).\n\n")
                                                    : std::string("Settings: ") + kCustomizeNeedsOptions + "\n\n";
    const std::string text =
        "Projects: File > New Project/Library (Ctrl+N), Open Project/Library (Ctrl+O), "
        "Save Project/Library (Ctrl+S).\n"
        "Editing: Undo (Ctrl+Z), Redo (Ctrl+Y), Cut (Ctrl+X), Copy (Ctrl+C), Paste (Ctrl+V), "
        "Select all (Ctrl+A).\n"
        "Windows: View > Hardware architecture, Link architecture; Window > Cascade, Tile.\n"
        "Debugging: Debug Target (Alt+F6), Simulation (Alt+F7).\n" +
        settings +
        "Commands shown greyed out are not available in the current state or installation.";
    usermsg::MessageBox(text, m_strTrademark + " Help", usermsg::MB_OK | usermsg::MB_ICONINFORMATION);
}

// Starting and stopping share this command. The project is prepared just when a session is about
// to start; with one running, the call goes straight on to end it. A preparation that gives false
// stops the start.
void CZamApp::OnDebugTarget() {
    // Entering debugging saves and checks the project first.
    if (m_nDebugState == 0)
        if (auto* document = dynamic_cast<Zam_CDocArchitecture*>(GetArchitectureDocument()))
            if (!document->PrepareTargetCommand(ZAM_CMD_START_FROM_TARGET)) return;
    OnStartFromTarget();
}

// Switches a session on or off. Ending passes on the simulation flag that the services module
// reports, so a simulation is ended as one. m_nDebugState is not written here; changes of the test
// mode are served in OnQeshNotifications.
void CZamApp::OnStartFromTarget() {
    if (m_nDebugState == 1) {
        int32_t modes = 0, test = 0, simulate = 0;
        ZAM_QESH(QeshGetModes, &modes, &test, &simulate);
        ZAM_QESH(QeshTestMode, 0, simulate);
    } else {
        ZAM_QESH(QeshTestMode, 1, 0);
    }
}

// As OnDebugTarget, with the checks made for a simulation instead of the target.
void CZamApp::OnSimulation() {
    if (m_nDebugState == 0)
        if (auto* document = dynamic_cast<Zam_CDocArchitecture*>(GetArchitectureDocument()))
            if (!document->PrepareTargetCommand(ZAM_CMD_SIMULATION_SWITCH)) return;
    OnSimulationSwitch();
}

// The first number is 1 to start and 0 to stop, the second 1 for a simulation.
void CZamApp::OnSimulationSwitch() { ZAM_QESH(QeshTestMode, m_nDebugState == 0 ? 1 : 0, 1); }

void CZamApp::OnFindReplace() {
    // The search starts on what an architecture window has selected: a
    // configuration (scope 1), a resource or what lies in it (2), a POU (3);
    // in the dictionary window on the node of its tree, with the text of
    // the list's current cell. Other windows, and no selection, search the
    // whole project (0).
    std::string configuration, resource, pou, text;
    int32_t scope = 0;
    DIC_CChildFrame* dictionary = Zam_GetActiveDictionary(*this);
    // With the dictionary active, `frame` below stays null, hence nothing counts as selected and
    // the scope found here is kept.
    if (dictionary) scope = dictionary->GetFindContext(configuration, resource, pou, text);
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(GetArchitectureDocument());
    auto* frame = m_pMainFrame && !dictionary
                      ? dynamic_cast<Zam_CArchiFrame*>(m_pMainFrame->GetMdiArea()->activeSubWindow())
                      : nullptr;
    Zam_CProjectElement* selected =
        document && frame && frame->GetArchitectureView() ? document->GetSelectedElement() : nullptr;
    // No selection counts as the project type, which matches neither branch and leaves the scope
    // alone.
    const uint16_t type = selected ? selected->GetType() : uint16_t(ZAM_TYPE_PROJECT);
    if (type == ZAM_TYPE_CONFIGURATION) {
        configuration = selected->GetName();
        scope = 1;
    } else if (type == ZAM_TYPE_RESOURCE || type == ZAM_TYPE_TITLE || type == ZAM_TYPE_VARIABLE_GROUP ||
               type == ZAM_TYPE_PROGRAM) {
        // For a program "Pump" in resource "Res1" of "Config1" all three names are filled and the
        // scope is 3. A variable group in the same resource gives the first two names and scope 2.
        // Without an owning resource the search covers the whole project.
        if (Zam_CResource* owner = selected->GetResource()) {
            resource = owner->GetName();
            if (auto* parent = dynamic_cast<Zam_CProjectElement*>(owner->GetParent()))
                configuration = parent->GetName();
            scope = 2;
            if (type == ZAM_TYPE_PROGRAM) {
                pou = selected->GetName();
                scope = 3;
            }
        }
    }
    const std::string folder = GetProjectFolder();
    ZAM_QESH(QeshShowFindReplaceDialog, folder.c_str(), configuration.c_str(), resource.c_str(), pou.c_str(),
             text.c_str(), scope, m_pMainFrame ? static_cast<intptr_t>(m_pMainFrame->winId()) : 0);
}

void CZamApp::UpdateCommandStates() {
    if (m_pMainFrame) m_pMainFrame->UpdateCommandStates();
}

// OnCommand and QueryCommand ask this before their switch, so a number found in either list goes
// to the document and does not reach a case there.
bool CZamApp::IsDocumentCommand(int commandId) {
    for (int id : kMoreDocumentCommands)
        if (id == commandId) return true;
    const std::vector<int>& table = Zam_CDocArchitecture::GetCommandIds();
    return std::find(table.begin(), table.end(), commandId) != table.end();
}

std::string CZamApp::QueryCommandText(int id) {
    if (!IsDocumentCommand(id)) return {};
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(GetArchitectureDocument());
    return document ? document->GetCommandText(id, false) : std::string();
}

// Gives the reason why a command is refused, or an empty text when there is none to tell. The
// windows are asked in the order of OnCommand, so the reason comes from the part that would have
// run the command.
std::string CZamApp::QueryCommandRefusal(int id) {
    if (Zam_GetActiveIOWiring(*this) && Zam_IOWiringCommand(id)) return {};
    if (Zam_GetActiveDictionary(*this) && DIC_CChildFrame::HandlesCommand(id))
        return DIC_CChildFrame::GetCommandRefusal(id);
    if (IsDocumentCommand(id)) {
        auto* document = dynamic_cast<Zam_CDocArchitecture*>(GetArchitectureDocument());
        return document ? document->GetCommandRefusal(id) : "No project is open.";
    }
    if (id == ZAM_CMD_CUSTOMIZE && !HasOptionsDialog()) return kCustomizeNeedsOptions;
    return {};
}

// Gives 1 for enabled, 0 for disabled and -1 for a command that is not the application's. The
// order of the first tests must stay that of OnCommand; otherwise a menu entry could be enabled
// for one window and run in another.
int CZamApp::QueryCommand(int id) {
    if (Hux_CMdiChildWnd* wiring = Zam_GetActiveIOWiring(*this); wiring && Zam_IOWiringCommand(id))
        return wiring->IsCommandEnabled(Zam_IOWiringCommand(id)) ? 1 : 0;
    if (DIC_CChildFrame* dictionary = Zam_GetActiveDictionary(*this); dictionary && dictionary->HandlesCommand(id))
        return dictionary->IsCommandEnabled(id) ? 1 : 0;
    if (IsDocumentCommand(id)) {
        auto* document = dynamic_cast<Zam_CDocArchitecture*>(GetArchitectureDocument());
        return document && document->IsCommandEnabled(id) ? 1 : 0;
    }
    const bool projectOpen = GetOpenProject() != nullptr;
    switch (id) {
        case ZAM_CMD_NEW:
            return IsWorkbenchLocked() ? 0 : 1;
        case ZAM_CMD_OPEN:
            return m_nDebugState == 0 ? 1 : 0;
        case ZAM_CMD_FILE_NEW_STANDARD:
        case ZAM_CMD_APP_ABOUT:
        case ZAM_CMD_APP_EXIT:
        case ZAM_CMD_NEWS:
        case ZAM_CMD_WEB_SITE:
        case ZAM_CMD_HELP_CONTENTS:
            return 1;
        case ZAM_CMD_CUSTOMIZE:
            // The options dialog comes with the options module.
            return HasOptionsDialog() ? 1 : 0;
        case ZAM_CMD_DEBUG_TARGET:
        case ZAM_CMD_DEBUG_TARGET_BUTTON:
        case ZAM_CMD_SIMULATION:
        case ZAM_CMD_START_FROM_TARGET: {
            // A session is either a simulation or on the target, and this flag tells which. It
            // decides both the menu texts and which of the two commands may end the session.
            const bool simulating = m_pMainFrame && m_pMainFrame->IsSimulating();
            // (The services module is asked last: the states are refreshed
            // while the workbench is idle.)
            // A build running or an HMI screen build pending (its event
            // exists until the screen builder has ended) holds them.
            const bool debugOk = projectOpen && !Zam_IsBuildBusy() && !IsScreenBuildRunning() &&
                                 ZAM_QESH(QeshGetIsValidatePassword) == 0;
            // Asking for the state also renews the menu text, so that the entry names what it
            // would do now. The part after the tab is the key shown beside it; eventFilter serves
            // that key.
            if (m_pMainFrame && id == ZAM_CMD_DEBUG_TARGET) {
                std::string text = m_nDebugState == 1 && !simulating ? "Stop De&bug Target" : "De&bug Target";
                m_pMainFrame->GetCommandAction(id)->setText(QString::fromStdString(text + "\tAlt+F6"));
            }
            if (m_pMainFrame && id == ZAM_CMD_SIMULATION) {
                std::string text = simulating ? "Stop Si&mulation" : "Si&mulation";
                m_pMainFrame->GetCommandAction(id)->setText(QString::fromStdString(text + "\tAlt+F7"));
            }
            // During a simulation, Debug Target is disabled and Simulation stays enabled to stop
            // it. During a session on the target it is the other way round. With no session both
            // follow `debugOk`, as ZAM_CMD_START_FROM_TARGET does at all times.
            bool enabled = debugOk;
            if (id == ZAM_CMD_DEBUG_TARGET || id == ZAM_CMD_DEBUG_TARGET_BUTTON) enabled = enabled && !simulating;
            if (id == ZAM_CMD_SIMULATION) enabled = enabled && !(m_nDebugState == 1 && !simulating);
            return enabled ? 1 : 0;
        }
        case ZAM_CMD_DICTIONARY:
            return projectOpen ? 1 : 0;
        case ZAM_CMD_FIND_REPLACE:
        case ZAM_CMD_VARIABLE_VIEWER:
            return projectOpen ? 1 : 0;
        case ZAM_CMD_IMPORT_VMO3:
            return Zam_CanImportVmo3(*this) ? 1 : 0;
        default:
            // An entry is enabled while its index lies within the list and no session runs, the
            // same two conditions that OnCommand tests.
            if (id >= ZAM_CMD_FILE_MRU_FIRST && id < ZAM_CMD_FILE_MRU_FIRST + 16)
                return m_nDebugState == 0 && size_t(id - ZAM_CMD_FILE_MRU_FIRST) < m_RecentFiles.size() ? 1 : 0;
            return -1;
    }
}

namespace {

// The architecture view of the main frame's active child frame.
Zam_CViewArchitecture* ActiveArchitectureView(Zam_CMainFrame* frame) {
    // A null frame or no active child window gives null, so the zoom methods below need no test of
    // their own for the frame.
    QMdiSubWindow* active = frame ? frame->GetMdiArea()->activeSubWindow() : nullptr;
    if (!active || !active->widget()) return nullptr;
    if (auto* view = qobject_cast<Zam_CViewArchitecture*>(active->widget())) return view;
    // The view may sit deeper inside the child window's widget; the first one found there is
    // taken.
    return active->widget()->findChild<Zam_CViewArchitecture*>();
}

}  // namespace

bool CZamApp::HasZoomView() { return ActiveArchitectureView(m_pMainFrame) != nullptr; }

void CZamApp::SetViewZoom(int percent) {
    if (Zam_CViewArchitecture* view = ActiveArchitectureView(m_pMainFrame)) view->ZoomToPercent(percent);
}

// The view's factor becomes a whole percentage with the rest cut off: 1.5 gives 150. Without a
// view it is 100.
int CZamApp::GetViewZoom() {
    Zam_CViewArchitecture* view = ActiveArchitectureView(m_pMainFrame);
    return view ? static_cast<int>(view->GetZoom() * 100.0f) : 100;
}

// Gives the zoom in percent at which the content, or just the selection, is as wide as the visible
// area. The height plays no part. Cases that cannot be computed, such as no view or a zoom of
// zero, give 50.
int CZamApp::GetFitZoom(bool selection) {
    Zam_CViewArchitecture* view = ActiveArchitectureView(m_pMainFrame);
    if (!view) return 50;
    const float zoom = view->GetZoom();
    if (zoom <= 0.0f) return 50;
    int width = 0;
    if (selection) {
        // The selection of the architecture's link or hardware view.
        auto* hardware = dynamic_cast<Zam_CViewArchiHard*>(view);
        if (!hardware && !dynamic_cast<Zam_CViewArchiLink*>(view)) return 50;
        // The hardware view may not have gathered its selected elements yet, so that is done here.
        // If nothing is selected after that, the present zoom is given, which leaves the view as
        // it is.
        if (view->GetCommandElements().empty() && hardware) view->CollectCommandElements();
        if (view->GetCommandElements().empty()) return static_cast<int>(zoom * 100.0f);
        width = view->GetSelectionWidth();
    } else {
        width = view->GetContentExtent(true, true).width();
    }
    // The width is measured at the present zoom, so it is scaled back to 100 percent first. With a
    // zoom of 2.0 and a width of 800 the unscaled width is 400; a visible width of 600 then gives
    // 600 * 100 / 400 = 150.
    const double unscaled = width / double(zoom);
    if (unscaled == 0.0) return 50;
    // A negative width (no items) gives a negative zoom, raised to the
    // smallest by the caller.
    return static_cast<int>(view->viewport()->width() * 100.0 / unscaled);
}

int CZamApp::SetCancelDrop(int value) {
    g_bCancelDrop = value;
    return value;
}

int CZamApp::GetCancelDrop() { return g_bCancelDrop; }

// Opens one more window on the architecture document; the single-resource template is not
// considered. Null means that there is no such document or that the frame could not be made. The
// stored placement is applied after the frame has been shown.
QWidget* CZamApp::CreateDocumentFrame(uint32_t resourceId) {
    auto* templ = dynamic_cast<Zam_CMultiDocTemplate*>(m_pArchitectureTemplate.get());
    Zam_CDocArchitecture* document = templ ? templ->GetArchitectureDocument() : nullptr;
    if (!document) return nullptr;
    CChildFrame* frame = templ->CreateFrame(*document, resourceId);
    if (!frame) return nullptr;
    frame->show();
    templ->LoadDocPlacement(frame);
    return frame;
}

// Gives 1 just when the project has exactly one resource and that one has the target asked about.
// None, or two and more, give 0.
int CZamApp::IsSingleGeneration3Target() {
    Zam_CProject* project = GetOpenProject();
    if (!project) return 0;
    std::vector<Zam_CResource*> resources;
    // Held in a std::function so that the lambda can call itself. It goes down below resources as
    // well, so it finds them at any depth.
    std::function<void(Zam_CNode*)> collect = [&](Zam_CNode* node) {
        for (Zam_CNode* child : node->GetChildren()) {
            if (auto* resource = dynamic_cast<Zam_CResource*>(child)) resources.push_back(resource);
            collect(child);
        }
    };
    collect(project);
    // The count is tested first, so front() is not called on an empty list.
    return resources.size() == 1 && resources.front()->IsTargetVelmora3() ? 1 : 0;
}

void CZamApp::UpdateAllDocuments(void* sender, intptr_t hint, void* object) {
    (void)sender, (void)object;
    for (Zam_IDocTemplate* templ : {m_pArchitectureTemplate.get(), m_pSingleResTemplate.get()}) {
        auto* multi = dynamic_cast<Zam_CMultiDocTemplate*>(templ);
        Zam_CDocArchitecture* document = multi ? multi->GetArchitectureDocument() : nullptr;
        if (!document) continue;
        // The views redraw themselves from the model.
        (void)hint;
        // Each widget inside the frame gets its own update, since a child that paints its whole
        // area need not be redrawn with its parent. update() just schedules the painting, and Qt
        // joins repeated calls into one.
        for (CChildFrame* frame : multi->GetFrames()) {
            frame->update();
            for (QWidget* child : frame->findChildren<QWidget*>()) child->update();
        }
    }
    UpdateCommandStates();
}

void CZamApp::RefreshAllDocumentTitles() {
    // Both templates are visited, not the current one alone; a template that is missing or holds
    // no document is passed over.
    for (Zam_IDocTemplate* templ : {m_pArchitectureTemplate.get(), m_pSingleResTemplate.get()})
        if (Zam_CBaseDocument* document = templ ? templ->GetDocument() : nullptr) document->ResetTitle();
}
