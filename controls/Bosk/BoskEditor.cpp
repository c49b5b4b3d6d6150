#include "controls/Bosk/BoskEditor.h"

#include <QScreen>

#include <QHBoxLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>
#include <QMessageBox>
#include <algorithm>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "database/server/Ruk_CDataServer.h"
#include "debugger/reader/Wib_DeclaredNames.h"
#include "controls/Pog/Pog.h"
#include "platform/Vok/Vok.h"
#include "controls/Zoph/Zoph.h"
#include "database/datacontrol/DCL_CommonLib.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"

namespace {

CBaseWinApp* g_app = nullptr;

// The first row of a list, taken out of it as a T (nullptr when none).
template <class T>
std::unique_ptr<T> TakeFirst(Ruk_CObList& list) {
    for (size_t i = 0; i < list.GetCount(); ++i)
        if (list.GetAt<T>(i)) return std::unique_ptr<T>(static_cast<T*>(list.RemoveAt(i).release()));
    return nullptr;
}

bool IsSwitchArgument(const std::string& a) {
    if (a.size() < 2 || (a[0] != '/' && a[0] != '-')) return false;
    return a.find_first_of("/\\", 1) == std::string::npos;
}

}  // namespace

// ---- CBaseWinApp ----------------------------------------------------------------

CBaseWinApp::CBaseWinApp()
    : m_pDataServer(std::make_unique<Ruk_CDataServer>()),
      m_pDeclaredNames(std::make_unique<Wib_CDeclaredNamesScope>(*m_pDataServer)) {
    g_app = this;
}

CBaseWinApp::~CBaseWinApp() {
    m_pDeclaredNames.reset();
    if (g_app == this) g_app = nullptr;
}

CBaseWinApp* CBaseWinApp::Get() { return g_app; }

void CBaseWinApp::_LoadPOUCache() {
    m_POUCache.clear();
    for (const Zoph_SProjectPOU& p : Zoph_CInterface::Zoph_ListPOUs(*m_pDataServer))
        m_POUCache.push_back({p.info.pou, p.info.resource, p.info.language, p.info.kind, p.name});
}

void CBaseWinApp::_FreePOUCache() { m_POUCache.clear(); }

int CBaseWinApp::SaveModifiedProject(const std::string& projectPath) {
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
    if (isSwitch) {
        if (plat::text::EqualsNoCase(param, "I")) m_bSecondTextExpected = true;
        return;
    }
    if (!m_strFileName.empty()) {
        // The first value behind the path once "I" was given.
        if (m_bSecondTextExpected) m_strSecondText = param;
        m_bSecondTextExpected = false;
        return;
    }
    if (param.empty()) return;
    m_strFileName = param;
    m_nShellCommand = FileOpen;
    // <project>/<configuration>/<resource>/<POU>.stf
    std::string folder = param;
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
    DeleteContents();
    CBaseWinApp* app = CBaseWinApp::Get();
    if (!app) return false;
    Ruk_CDataServer& server = app->GetDataServer();
    // A POU of an attached library is read from the library's rows; its
    // source lies in the library's folder.
    const int32_t library = DCL_CCommonLib::GetLibraryOfPath(&server, path);
    Zoph_SPOUInfo info;
    if (!Zoph_CInterface::Zoph_FindPOU(server, library, path, info)) return false;
    Ruk_CObList pous, resources, configurations, projects;
    server.DsGetAPOU(pous, info.pou, library);
    server.DsGetAResource(resources, info.resource, library);
    server.DsGetAConfiguration(configurations, info.configuration, library);
    server.DsGetProjects(projects, library);
    m_pPOU = TakeFirst<Ruk_CTPOU>(pous);
    m_pResource = TakeFirst<Ruk_CTResource>(resources);
    if (!m_pPOU || !m_pResource) return false;
    if (auto configuration = TakeFirst<Ruk_CTConfiguration>(configurations))
        m_strConfigurationName = configuration->m_Name;
    if (auto project = TakeFirst<Ruk_CTProject>(projects)) {
        m_bProjectReadOnly = project->m_ReadOnly;
        // A resource may be protected by the project's password.
        m_strLibraryPassword = project->m_Password;
    }
    m_strPathName = path;
    m_strProjectPath = server.DsGetOpenedPrjFile();
    m_lRefLibrary = library;
    m_lEnteredLibrary = library;
    m_lRefConfiguration = info.configuration;
    m_lRefResource = info.resource;
    m_lRefPOU = info.pou;
    m_strElementName = m_pPOU->m_Name;
    m_strResourceNameForDialog = m_pResource->m_Name;
    m_strResourcePassword = m_pResource->m_Password;
    m_bResourceTakesLibraryPassword = m_pResource->m_UseProjectPassword;
    m_strPOUPassword = m_pPOU->m_Password;
    m_bPOUTakesResourcePassword = m_pPOU->m_UseResPassword;
    m_bResourceReadGranted = m_pResource->m_ReadOnly;
    return true;
}

void CBaseDocument::DeleteContents() {}

bool CBaseDocument::IsReadOnly() const { return m_bProjectReadOnly; }

std::string CBaseDocument::GetPOUName(int32_t library, int32_t pou) const {
    CBaseWinApp* app = CBaseWinApp::Get();
    if (!app || pou == 0) return {};
    Ruk_CObList rows;
    app->GetDataServer().DsGetAPOU(rows, pou, library);
    const Ruk_CTPOU* row = rows.GetAt<Ruk_CTPOU>(0);
    return row ? row->m_Name : std::string();
}

std::string CBaseDocument::GetPOUPath(int32_t library, int32_t pou) const {
    CBaseWinApp* app = CBaseWinApp::Get();
    if (!app || pou == 0 || m_strPathName.empty()) return {};
    // The project's own POUs lie in this document's project folder, a
    // library's in the library's folder.
    std::string project = m_strPathName;
    for (int i = 0; i < 3; ++i) project = plat::paths::DirName(project);
    std::string name, path;
    if (!DCL_CCommonLib::GetPOUFile(&app->GetDataServer(), project, library, pou, name, path)) return {};
    return path;
}

void CBaseDocument::PrintPOU(QWidget* parent, const std::function<bool()>& isFennrickMode,
                             const std::function<void()>& beforeDialog) const {
    if (ProHookOnPrint() != 1) return;
    CBaseWinApp* app = CBaseWinApp::Get();
    Pog_SPouPrint request;
    request.projectFolder = app ? app->m_strProjectPath : m_strProjectPath;
    request.singleResource = app && app->m_nSingleResource;
    request.configurationName = m_strConfigurationName;
    request.resourceName = m_pResource ? m_pResource->m_Name : std::string();
    request.configuration = m_lRefConfiguration;
    request.resource = m_lRefResource;
    request.pou = m_lRefPOU;
    request.isFennrickMode = isFennrickMode;
    request.beforeDialog = beforeDialog;
    request.parent = parent;
    // What the print did is said in the editor's status bar.
    auto* frame = parent ? qobject_cast<QMainWindow*>(parent->window()) : nullptr;
    Pog_SetOutcomeSink([frame](const std::string& text) {
        if (frame) frame->statusBar()->showMessage(QString::fromStdString(text));
    });
    Pog_PrintPOU(request);
    Pog_SetOutcomeSink(nullptr);
}

bool CBaseDocument::LoadPOUListVar(Bosk_CListVar& list) const {
    CBaseWinApp* app = CBaseWinApp::Get();
    if (!app || m_lRefPOU == 0) return false;
    return list.GetVarFromAPOU(app->GetDataServer(), m_lRefLibrary, m_lRefResource, m_lRefPOU);
}

std::string Bosk_QualifyByInstancePath(const std::string& name, const std::string& path) {
    if (path.empty()) return name;
    const size_t at = path.find('@');
    if (at == std::string::npos) return path + "." + name;
    return path.substr(0, at) + "." + name + path.substr(at);
}

bool Bosk_WithoutLeadingParts(const std::string& text, int count, std::string& rest) {
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        at = text.find('.', at);
        if (at == std::string::npos) return false;
        ++at;
    }
    rest = text.substr(at);
    return true;
}

// ---- Bosk_CListVar -------------------------------------------------------------------

// A block the POU may call: name, library and POU reference (a member of
// Lists, so not file-local).
struct Bosk_BlockRef {
    std::string name;
    int32_t library = 0;
    int32_t pou = 0;
};

struct Bosk_CListVar::Lists {
    Ruk_CObList locals;
    Ruk_CObList globals;
    Ruk_CObList parameters;
    Ruk_CObList defines;
    // The blocks the POU may call, read on the first block look-up.
    bool blocksLoaded = false;
    std::vector<Bosk_BlockRef> functionBlocks;
    std::vector<Bosk_BlockRef> functions;
    Ruk_CDataServer* server = nullptr;
    int32_t library = 0;
    int32_t resource = 0;
    int32_t pou = 0;
    std::function<void(const std::string&)> reportFailure;
    bool generation3 = false;
};

namespace {

const Ruk_SymbolMembers* FindSymbol(const Ruk_CObList& list, const std::string& name) {
    for (const auto& item : list)
        if (auto* symbol = dynamic_cast<const Ruk_SymbolMembers*>(item.get()))
            if (plat::text::EqualsNoCase(symbol->m_Name, name)) return symbol;
    return nullptr;
}

template <class T>
const T* FindNamed(const Ruk_CObList& list, const std::string& name) {
    for (const T* row : list.OfType<T>())
        if (plat::text::EqualsNoCase(row->m_Name, name)) return row;
    return nullptr;
}

template <class Row>
void AddBlocks(const Ruk_CObList& rows, std::vector<Bosk_BlockRef>& into, bool fromLibraries) {
    for (const Row* row : rows.OfType<Row>())
        into.push_back({row->m_Name, fromLibraries ? row->m_lRefLibrary : 0, row->m_RefPOUs});
}

bool FindBlock(const std::vector<Bosk_BlockRef>& blocks, const std::string& name,
               int32_t& library, int32_t& pou) {
    for (const auto& b : blocks)
        if (plat::text::EqualsNoCase(b.name, name)) {
            library = b.library;
            pou = b.pou;
            return true;
        }
    return false;
}

// The name of a path part without its array index ("a[3]" gives "a").
std::string WithoutIndex(const std::string& part) { return part.substr(0, part.find('[')); }

}  // namespace

Bosk_CListVar::Bosk_CListVar() : m_pLists(std::make_unique<Lists>()) {}
Bosk_CListVar::~Bosk_CListVar() = default;

bool Bosk_CListVar::GetVarFromAPOU(Ruk_CDataServer& server, int32_t library, int32_t resource, int32_t pou) {
    Remove();
    m_pLists->server = &server;
    m_pLists->library = library;
    m_pLists->resource = resource;
    m_pLists->pou = pou;
    server.DsGetParameterFromPOU(m_pLists->parameters, pou, library);
    if (library != 0) {
        server.DsGetDefinedWordsForLib(m_pLists->defines, library);
        return server.DsGetLocalVarFromLibPOU(m_pLists->locals, library, pou) != 0;
    }
    server.DsGetDefinedWords(m_pLists->defines);
    const bool locals = server.DsGetLocalVarFromPOU(m_pLists->locals, pou) != 0;
    const bool globals = server.DsGetGlobalVarFromResource(m_pLists->globals, resource) != 0;
    return locals || globals;
}

void Bosk_CListVar::Remove() {
    m_pLists->locals.RemoveAll();
    m_pLists->globals.RemoveAll();
    m_pLists->parameters.RemoveAll();
    m_pLists->defines.RemoveAll();
    m_pLists->functionBlocks.clear();
    m_pLists->functions.clear();
    m_pLists->blocksLoaded = false;
}

const Ruk_SymbolMembers* Bosk_CListVar::GetLocalVar(const std::string& name) const {
    return FindSymbol(m_pLists->locals, name);
}

const Ruk_SymbolMembers* Bosk_CListVar::GetGlobalVar(const std::string& name) const {
    return FindSymbol(m_pLists->globals, name);
}

const Ruk_CQParameterOfFFB* Bosk_CListVar::GetParameter(const std::string& name) const {
    return FindNamed<Ruk_CQParameterOfFFB>(m_pLists->parameters, name);
}

const Ruk_CTDefines* Bosk_CListVar::GetDefinedWord(const std::string& name) const {
    return FindNamed<Ruk_CTDefines>(m_pLists->defines, name);
}

size_t Bosk_CListVar::GetLocalCount() const { return m_pLists->locals.GetCount(); }
size_t Bosk_CListVar::GetGlobalCount() const { return m_pLists->globals.GetCount(); }

void Bosk_CListVar::SetReadFailureReport(std::function<void(const std::string& request)> report) {
    m_pLists->reportFailure = std::move(report);
}

void Bosk_CListVar::SetGeneration3StandardBlocks(bool generation3) { m_pLists->generation3 = generation3; }

void Bosk_CListVar::LoadBlocks() {
    Lists& l = *m_pLists;
    if (l.blocksLoaded || !l.server) return;
    l.blocksLoaded = true;
    Ruk_CDataServer& server = *l.server;
    // A list that cannot be read stays empty; the look-ups go on.
    const auto read = [&l](int result, const char* request) {
        if (!result && l.reportFailure) l.reportFailure(request);
    };
    Ruk_CObList rows;
    if (l.library == 0) {
        read(server.DsGetPOUFunctionBlocks(rows, l.resource), "DsGetPOUFunctionBlocksForTarget");
        AddBlocks<Ruk_CPOUFunctionBlocks>(rows, l.functionBlocks, false);
        rows.RemoveAll();
        read(server.DsGetPOUFunctions(rows, l.resource), "DsGetPOUFunctionsForTarget");
        AddBlocks<Ruk_CPOUFunctions>(rows, l.functions, false);
        rows.RemoveAll();
    }
    const int generation3 = l.generation3 ? 1 : 0;
    read(server.DsGetPOUFunctionBlocksStd(generation3, rows), "DsGetPOUFunctionBlocksStd");
    AddBlocks<Ruk_CPOUFunctionBlocks>(rows, l.functionBlocks, false);
    rows.RemoveAll();
    read(server.DsGetPOUFunctionsStd(generation3, rows), "DsGetPOUFunctionsStd");
    AddBlocks<Ruk_CPOUFunctions>(rows, l.functions, false);
    rows.RemoveAll();
    // The libraries offer the blocks of the POU's target.
    Ruk_CObList targets;
    server.DsGetTargetFromPOU(targets, l.pou);
    if (const Ruk_CTTarget* target = targets.GetAt<Ruk_CTTarget>(0)) {
        read(server.DsGetPOUFunctionBlocksOfAllLibs(rows, target->m_RefTarget, l.resource),
             "DsGetPOUFunctionBlocksOfAllLibs");
        AddBlocks<Ruk_CPOUFunctionBlocks>(rows, l.functionBlocks, true);
        rows.RemoveAll();
        read(server.DsGetPOUFunctionsOfAllLibs(rows, target->m_RefTarget, l.resource),
             "DsGetPOUFunctionsOfAllLibs");
        AddBlocks<Ruk_CPOUFunctions>(rows, l.functions, true);
    }
}

bool Bosk_CListVar::GetFB(const std::string& name, int32_t& library, int32_t& pou) {
    LoadBlocks();
    return FindBlock(m_pLists->functionBlocks, name, library, pou);
}

bool Bosk_CListVar::GetFunction(const std::string& name, int32_t& library, int32_t& pou) {
    LoadBlocks();
    return FindBlock(m_pLists->functions, name, library, pou);
}

bool Bosk_CListVar::GetFBOrFn(const std::string& name, int32_t& library, int32_t& pou) {
    return GetFB(name, library, pou) || GetFunction(name, library, pou);
}

bool Bosk_CListVar::GetFBParameterDepthAndLockability(int32_t type, int32_t library, const std::string& path,
                                                      int32_t& typeOut, std::string& memberPath, int& depth,
                                                      int32_t& libraryOut) {
    typeOut = type;
    libraryOut = library;
    depth = 0;
    memberPath.clear();
    if (!m_pLists->server) return false;
    const std::string plain = path.substr(0, path.find('@'));
    const size_t dot = plain.find('.');
    if (dot == std::string::npos) return false;  // the instance itself
    memberPath = plain.substr(dot + 1);
    std::vector<std::string> members;
    for (size_t from = 0;;) {
        const size_t next = memberPath.find('.', from);
        members.push_back(memberPath.substr(from, next == std::string::npos ? std::string::npos : next - from));
        if (next == std::string::npos) break;
        from = next + 1;
    }
    depth = 1;
    bool instance = true;  // the part reached last is a block instance
    for (size_t i = 0; i < members.size(); ++i) {
        if (!instance) return false;  // a plain member has no members
        const std::string name = WithoutIndex(members[i]);
        Ruk_CObList parameters, locals;
        m_pLists->server->DsGetParameterFromPOU(parameters, typeOut, libraryOut);
        if (const auto* p = FindNamed<Ruk_CQParameterOfFFB>(parameters, name)) {
            typeOut = p->m_RefDefType;
            libraryOut = p->m_RefLibrary;
            instance = p->m_RefParamInstance == RUK_PARAM_FB_INSTANCE;
        } else {
            // The block's own variables, which the debugger reaches too.
            if (libraryOut != 0)
                m_pLists->server->DsGetLocalVarFromLibPOU(locals, libraryOut, typeOut);
            else
                m_pLists->server->DsGetLocalVarFromPOU(locals, typeOut);
            const Ruk_SymbolMembers* v = FindSymbol(locals, name);
            if (!v) return false;
            typeOut = v->m_RefDefType;
            libraryOut = v->m_RefLibrary;
            instance = v->m_RefVarInstance == 2;
        }
        if (instance && i + 1 < members.size()) ++depth;
    }
    return !instance;
}

// ---- CStatusBarEx ------------------------------------------------------------------------

CStatusBarEx::CStatusBarEx(QWidget* parent) : QStatusBar(parent) {}

bool CStatusBarEx::Create(QWidget* parent, const std::vector<int>& widths) {
    if (parent && parentWidget() != parent) setParent(parent);
    for (size_t i = 0; i < widths.size(); ++i) {
        auto* pane = new QLabel(this);
        pane->setObjectName(QStringLiteral("Pane%1").arg(i));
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
    m_panes[pane]->repaint();
}

plat::codepage::Teller Bosk_RefusalTeller(QWidget* from) {
    return [from](const QString& message) {
        auto* main = qobject_cast<QMainWindow*>(from->window());
        auto* bar = main ? main->findChild<CStatusBarEx*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        if (bar && bar->GetPaneCount() > 0)
            bar->SetPaneText(0, message);
        else
            QToolTip::showText(from->mapToGlobal(QPoint(0, from->height())), message, from);
    };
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
    m_bFound = !m_placement.geometry.isEmpty();
}

Bosk_CWriteWindowPlacement::Bosk_CWriteWindowPlacement(const std::string& iniFile,
                                                       const std::string& key,
                                                       const Bosk_SWindowPlacement& placement) {
    m_bWritten = plat::profile::WriteString(iniFile, key, "Geometry",
                                            placement.geometry.toHex().toStdString()) &&
                 plat::profile::WriteString(iniFile, key, "ShowCmd",
                                            std::to_string(placement.showCommand));
}

Bosk_SWindowPlacement Bosk_PlacementOf(const QWidget& window) {
    return {window.saveGeometry(), window.isMaximized() ? 2 : 1};
}

void Bosk_ApplyPlacement(QWidget& window, const Bosk_SWindowPlacement& placement) {
    window.restoreGeometry(placement.geometry);
}

namespace {

// On X11 a window's frame (its title bar) is known only once the window
// manager has framed the shown window; a placement restored before then
// can leave the title bar above the screen's top, where the mouse cannot
// take it. The frame is looked at for a while after the show, and the
// window is kept on screen once its frame is known.
class KeepOnScreenWhenFramed : public QObject {
public:
    static constexpr const char* kName = "BoskKeepOnScreenWhenFramed";
    explicit KeepOnScreenWhenFramed(QWidget& window) : QObject(&window), m_window(window) {
        setObjectName(kName);
        auto* look = new QTimer(this);
        look->setInterval(100);
        QObject::connect(look, &QTimer::timeout, this, [this] {
            if (m_window.frameGeometry() != m_window.geometry()) {
                deleteLater();
                Bosk_KeepOnScreen(m_window);
            } else if (++m_looks >= 30) {
                deleteLater();
            }
        });
        look->start();
    }

private:
    QWidget& m_window;
    int m_looks = 0;
};

}  // namespace

void Bosk_KeepOnScreen(QWidget& window) {
    if (window.isMaximized() || window.isFullScreen()) return;
    if (window.isVisible() && window.frameGeometry() == window.geometry() &&
        !window.findChild<QObject*>(KeepOnScreenWhenFramed::kName, Qt::FindDirectChildrenOnly))
        new KeepOnScreenWhenFramed(window);
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry(), inner = window.geometry();
    // The decorations around the client area stay in the work area too.
    const int aroundW = frame.width() - inner.width(), aroundH = frame.height() - inner.height();
    const QSize fits(std::min(inner.width(), area.width() - aroundW), std::min(inner.height(), area.height() - aroundH));
    if (fits != inner.size()) window.resize(fits.expandedTo(window.minimumSize()));
    const QRect now = window.frameGeometry();
    QPoint at = now.topLeft();
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - now.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - now.height())));
    if (at != now.topLeft()) window.move(at);
}

void Bosk_ReopenWithPlacement(QWidget& window, const Bosk_SWindowPlacement& placement) {
    if (placement.showCommand != 2) {
        Bosk_ApplyPlacement(window, placement);
        return;
    }
    QMetaObject::invokeMethod(
        &window,
        [reopened = QPointer<QWidget>(&window)] {
            if (!reopened) return;
            if (auto* document = qobject_cast<QMdiSubWindow*>(reopened.data()); document && document->mdiArea())
                document->mdiArea()->setActiveSubWindow(document);
            reopened->showMaximized();
        },
        Qt::QueuedConnection);
}

// ---- Bosk_CAbout --------------------------------------------------------------------------------

std::string Bosk_CAbout::GetText() const { return m_strProgram + "\nBrimstead Velmora 5.2"; }

void Bosk_CAbout::DoModal(QWidget* parent) const {
    QMessageBox::about(parent, QString::fromStdString(m_strProgram), QString::fromStdString(GetText()));
}

// ---- Bosk_CRecentFileList ----------------------------------------------------------

namespace {
constexpr const char* kRecentSection = "Recent File List";
}

void Bosk_CRecentFileList::Load() {
    m_files.clear();
    for (size_t i = 1; i <= m_nSize; ++i) {
        const std::string file =
            plat::profile::GetString(m_strProfile, kRecentSection, "File" + std::to_string(i), "");
        if (!file.empty()) m_files.push_back(file);
    }
}

void Bosk_CRecentFileList::Save() const {
    if (m_strProfile.empty()) return;
    for (size_t i = 1; i <= m_nSize; ++i) {
        const std::string key = "File" + std::to_string(i);
        if (i - 1 < m_files.size())
            plat::profile::WriteString(m_strProfile, kRecentSection, key, m_files[i - 1]);
        else
            plat::profile::DeleteKey(m_strProfile, kRecentSection, key);
    }
}

void Bosk_CRecentFileList::Add(const std::string& path) {
    std::vector<std::string> files{path};
    for (const std::string& f : m_files)
        if (!plat::text::EqualsNoCase(f, path) && files.size() < m_nSize) files.push_back(f);
    m_files = std::move(files);
    Save();
}

void Bosk_CRecentFileList::Clean(const std::string& prefix, bool dropItems) {
    for (size_t i = m_files.size(); i-- > 0;) {
        const std::string& f = m_files[i];
        const bool gone = !plat::paths::FindNoCase(f).has_value();
        const bool other = f.size() < prefix.size() || !plat::text::EqualsNoCase(f.substr(0, prefix.size()), prefix);
        const bool item = dropItems && f.find("::") != std::string::npos;
        if (gone || other || item) m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(i));
    }
    Save();
}

// ---- the workbench's update while a password is typed ----

Bosk_CUpdateAfterPassword::Bosk_CUpdateAfterPassword(QObject* context, std::function<void()> update)
    : m_pContext(context), m_update(std::move(update)) {
    Zoph_AddValidationListener(this);
}

Bosk_CUpdateAfterPassword::~Bosk_CUpdateAfterPassword() { Zoph_RemoveValidationListener(this); }

void Bosk_CUpdateAfterPassword::Request() {
    if (Zoph_IsStillValidating()) {
        m_bWaiting = true;
        return;
    }
    m_bWaiting = false;
    m_update();
}

void Bosk_CUpdateAfterPassword::OnPasswordDialogsClosed() {
    if (!m_bWaiting) return;
    m_bWaiting = false;
    // After the open or save that asked: it may still be filling its views.
    QTimer::singleShot(0, m_pContext, [this] {
        if (!Zoph_IsStillValidating()) m_update();
        else m_bWaiting = true;
    });
}
