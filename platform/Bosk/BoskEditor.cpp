/*
 * Supports an editor window: it finds the file to open on the command line, loads that POU's
 * database rows into a document, looks up its variables by name, and handles status bar panes,
 * window placement and an about box. One application object owns the data server and registers
 * itself in a file-wide pointer. Documents reach the server through that pointer, so the
 * application must be constructed before a document is opened. The variable lists take their
 * server as an argument, and the status bar and placement code need neither.
 */
#include "platform/Bosk/BoskEditor.h"

#include <QHBoxLayout>
#include <QMessageBox>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/Zoph/Zoph.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"

namespace {

CBaseWinApp* g_app = nullptr;

// The first row of a list, taken out of it as a T (nullptr when none).
template <class T>
std::unique_ptr<T> TakeFirst(Ruk_CObList& list) {
    // GetAt<T> serves as the type test: rows for which it yields null are skipped, and the
    // static_cast relies on that test having passed. Ownership moves from the list to the returned
    // pointer, so the row outlives the list.
    for (size_t i = 0; i < list.GetCount(); ++i)
        if (list.GetAt<T>(i)) return std::unique_ptr<T>(static_cast<T*>(list.RemoveAt(i).release()));
    return nullptr;
}

bool IsSwitchArgument(const std::string& a) {
    // A lone "/" or "-" is not a switch. A second slash or backslash marks a path, which keeps
    // absolute paths usable as file names: "/quiet" is a switch, "/prj/main.stf" is not.
    if (a.size() < 2 || (a[0] != '/' && a[0] != '-')) return false;
    return a.find_first_of("/\\", 1) == std::string::npos;
}

}  // namespace

// ---- CBaseWinApp ----------------------------------------------------------------

CBaseWinApp::CBaseWinApp() : m_pDataServer(std::make_unique<Ruk_CDataServer>()) { g_app = this; }

CBaseWinApp::~CBaseWinApp() {
    // A later instance may have replaced the pointer, so it is cleared only while it still refers
    // to this object.
    if (g_app == this) g_app = nullptr;
}

CBaseWinApp* CBaseWinApp::Get() { return g_app; }

void CBaseWinApp::_LoadPOUCache() {
    // Clearing first makes this a full rebuild; without it a second load would list every POU
    // twice.
    m_POUCache.clear();
    for (const Zoph_SProjectPOU& p : Zoph_CInterface::Zoph_ListPOUs(*m_pDataServer))
        m_POUCache.push_back({p.info.pou, p.info.resource, p.info.language, p.info.kind, p.name});
}

void CBaseWinApp::_FreePOUCache() { m_POUCache.clear(); }

int CBaseWinApp::SaveModifiedProject(const std::string& projectPath) {
    // The conditional applies to the whole "or": an empty path or a directory gives 1, anything
    // else 0. Nothing is written here.
    return projectPath.empty() || plat::paths::IsDirectory(projectPath) ? 1 : 0;
}

// ---- CBrowserManagement -----------------------------------------------------------

void CBrowserManagement::OnBrowseInfo(int32_t flag, int32_t value) {
    (void)value;
    m_bBrowseInProgress = flag != 0;
}

// ---- CBaseCommandLineInfo ----------------------------------------------------------

void CBaseCommandLineInfo::ParseParam(const std::string& param, bool isSwitch, bool isLast) {
    (void)isLast;
    // The first non-empty argument that isn't a switch wins; later ones are ignored, as are
    // switches.
    if (isSwitch || !m_strFileName.empty() || param.empty()) return;
    m_strFileName = param;
    m_nShellCommand = FileOpen;
    // <project>/<configuration>/<resource>/<POU>.stf
    std::string folder = param;
    // Each pass strips one level: /prj/cfg/res/main.stf becomes /prj/cfg/res, then /prj/cfg, then
    // /prj.
    for (int i = 0; i < 3; ++i) folder = plat::paths::DirName(folder);
    m_strProjectFolder = folder;
}

void CBaseCommandLineInfo::ParseCommandLine(const std::vector<std::string>& arguments) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const bool isSwitch = IsSwitchArgument(a);
        ParseParam(isSwitch ? a.substr(1) : a, isSwitch, i + 1 == arguments.size());
    }
}

// ---- CBaseDocument -------------------------------------------------------------------

CBaseDocument::CBaseDocument() = default;
CBaseDocument::~CBaseDocument() = default;

bool CBaseDocument::OnOpenDocument(const std::string& path) {
    // The library reference must already be set, because the path is looked up within it. The
    // lookup yields the ids that drive the row queries below.
    DeleteContents();
    CBaseWinApp* app = CBaseWinApp::Get();
    if (!app) return false;
    Ruk_CDataServer& server = app->GetDataServer();
    Zoph_SPOUInfo info;
    if (!Zoph_CInterface::Zoph_FindPOU(server, m_lRefLibrary, path, info)) return false;
    Ruk_CObList pous, resources, configurations, projects;
    server.DsGetAPOU(pous, info.pou);
    server.DsGetAResource(resources, info.resource);
    server.DsGetAConfiguration(configurations, info.configuration);
    server.DsGetProjects(projects);
    m_pPOU = TakeFirst<Ruk_CTPOU>(pous);
    m_pResource = TakeFirst<Ruk_CTResource>(resources);
    // The POU and resource rows are required because their fields are copied below; the
    // configuration and project rows are optional.
    if (!m_pPOU || !m_pResource) return false;
    if (auto configuration = TakeFirst<Ruk_CTConfiguration>(configurations))
        m_strConfigurationName = configuration->m_Name;
    if (auto project = TakeFirst<Ruk_CTProject>(projects)) m_bProjectReadOnly = project->m_ReadOnly;
    m_strPathName = path;
    m_strProjectPath = server.DsGetOpenedPrjFile();
    m_lRefConfiguration = info.configuration;
    m_lRefResource = info.resource;
    m_lRefPOU = info.pou;
    m_strElementName = m_pPOU->m_Name;
    m_strResourceNameForDialog = m_pResource->m_Name;
    m_strResourcePassword = m_pResource->m_Password;
    m_strPOUPassword = m_pPOU->m_Password;
    m_bPOUTakesResourcePassword = m_pPOU->m_UseResPassword;
    m_bResourceReadGranted = m_pResource->m_ReadOnly;
    return true;
}

void CBaseDocument::DeleteContents() {}

bool CBaseDocument::IsReadOnly() const { return m_bProjectReadOnly; }

// ---- Bosk_CListVar -------------------------------------------------------------------

struct Bosk_CListVar::Lists {
    Ruk_CObList locals;
    Ruk_CObList globals;
};

namespace {

// Compares names without regard to case and returns the first match, skipping rows of other types.
// The list keeps ownership, so a result must not be used after Remove or another GetVarFromAPOU
// call.
const Ruk_SymbolMembers* FindSymbol(const Ruk_CObList& list, const std::string& name) {
    for (const auto& item : list)
        if (auto* symbol = dynamic_cast<const Ruk_SymbolMembers*>(item.get()))
            if (plat::text::EqualsNoCase(symbol->m_Name, name)) return symbol;
    return nullptr;
}

}  // namespace

Bosk_CListVar::Bosk_CListVar() : m_pLists(std::make_unique<Lists>()) {}
// Defined after Lists is complete, since destroying the unique_ptr needs the full type.
Bosk_CListVar::~Bosk_CListVar() = default;

bool Bosk_CListVar::GetVarFromAPOU(Ruk_CDataServer& server, int32_t library, int32_t resource, int32_t pou) {
    Remove();
    // For a library POU only locals are loaded; the globals stay empty and the resource argument
    // is unused.
    if (library != 0) return server.DsGetLocalVarFromLibPOU(m_pLists->locals, library, pou) != 0;
    // Both results are stored before being combined. Writing the calls directly around || would
    // skip the globals whenever locals were found.
    const bool locals = server.DsGetLocalVarFromPOU(m_pLists->locals, pou) != 0;
    const bool globals = server.DsGetGlobalVarFromResource(m_pLists->globals, resource) != 0;
    return locals || globals;
}

void Bosk_CListVar::Remove() {
    m_pLists->locals.RemoveAll();
    m_pLists->globals.RemoveAll();
}

const Ruk_SymbolMembers* Bosk_CListVar::GetLocalVar(const std::string& name) const {
    return FindSymbol(m_pLists->locals, name);
}

const Ruk_SymbolMembers* Bosk_CListVar::GetGlobalVar(const std::string& name) const {
    return FindSymbol(m_pLists->globals, name);
}

size_t Bosk_CListVar::GetLocalCount() const { return m_pLists->locals.GetCount(); }
size_t Bosk_CListVar::GetGlobalCount() const { return m_pLists->globals.GetCount(); }

// ---- CStatusBarEx ------------------------------------------------------------------------

CStatusBarEx::CStatusBarEx(QWidget* parent) : QStatusBar(parent) {}

bool CStatusBarEx::Create(QWidget* parent, const std::vector<int>& widths) {
    if (parent && parentWidget() != parent) setParent(parent);
    for (size_t i = 0; i < widths.size(); ++i) {
        auto* pane = new QLabel(this);
        pane->setObjectName(QStringLiteral("Pane%1").arg(i));
        // A positive width gives a permanent pane on the right with that minimum; zero or less
        // gives a stretching pane on the left. With {0, 80}, pane 0 fills the space left by pane
        // 1.
        if (widths[i] > 0) {
            pane->setMinimumWidth(widths[i]);
            addPermanentWidget(pane);
        } else {
            addWidget(pane, 1);
        }
        m_panes.push_back(pane);
    }
    return true;
}

void CStatusBarEx::SetPaneText(int pane, const QString& text) {
    if (pane < 0 || pane >= GetPaneCount()) return;
    m_panes[pane]->setText(text);
    // Paints at once instead of waiting for the event loop, so progress text shows even during a
    // long blocking operation.
    m_panes[pane]->repaint();
}

QString CStatusBarEx::GetPaneText(int pane) const {
    return pane >= 0 && pane < GetPaneCount() ? m_panes[pane]->text() : QString();
}

// ---- window placements ----------------------------------------------------------------------

Bosk_CReadWindowPlacement::Bosk_CReadWindowPlacement(const std::string& iniFile,
                                                     const std::string& key) {
    const std::string geometry = plat::profile::GetString(iniFile, key, "Geometry", "");
    if (geometry.empty()) return;
    m_placement.geometry = QByteArray::fromHex(QByteArray::fromStdString(geometry));
    m_placement.showCommand = plat::profile::GetInt(iniFile, key, "ShowCmd", 1);
    // fromHex skips characters that aren't hex digits, so a non-empty entry such as "zz" still
    // decodes to nothing and counts as not found.
    m_bFound = !m_placement.geometry.isEmpty();
}

Bosk_CWriteWindowPlacement::Bosk_CWriteWindowPlacement(const std::string& iniFile,
                                                       const std::string& key,
                                                       const Bosk_SWindowPlacement& placement) {
    // True only if both writes succeed; when the geometry write fails, ShowCmd isn't attempted.
    m_bWritten = plat::profile::WriteString(iniFile, key, "Geometry",
                                            placement.geometry.toHex().toStdString()) &&
                 plat::profile::WriteString(iniFile, key, "ShowCmd",
                                            std::to_string(placement.showCommand));
}

Bosk_SWindowPlacement Bosk_PlacementOf(const QWidget& window) {
    // The show command is 2 for a maximized window and 1 for any other state, minimized included.
    return {window.saveGeometry(), window.isMaximized() ? 2 : 1};
}

void Bosk_ApplyPlacement(QWidget& window, const Bosk_SWindowPlacement& placement) {
    // Qt's geometry data already carries the maximized state, so showCommand isn't consulted here.
    window.restoreGeometry(placement.geometry);
}

// ---- Bosk_CAbout --------------------------------------------------------------------------------

std::string Bosk_CAbout::GetText() const { return m_strProgram + "\nBrimstead Velmora 5.2"; }

void Bosk_CAbout::DoModal(QWidget* parent) const {
    // Blocks until the user closes the box; the program name is both the title and the first line
    // of the text.
    QMessageBox::about(parent, QString::fromStdString(m_strProgram), QString::fromStdString(GetText()));
}
