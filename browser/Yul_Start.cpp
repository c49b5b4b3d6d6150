/*
 * Creates browser windows, connects them to the project's data server and the services module, and
 * offers several ways to run them. MakeWindow does the wiring for every entry point; the caller
 * then sets how the window dies, shows it if wanted, and calls Open last. Windows from
 * Yul_OpenBrowser, YulCreateMainDialog and YulDoModalDialog delete themselves on closing, while
 * YulOpen keeps its window in the interface for reuse. The callbacks hold a plain pointer to the
 * server, so it must outlive the window.
 */
#include "browser/Yul_Start.h"

#include "browser/Yul_CBrowserWindow.h"
#include "browser/Yul_ProjectJobs.h"
#include <cctype>
#include <cstdio>
#include <filesystem>

#include <QCoreApplication>
#include <QEventLoop>

#include "platform/modules/Module.h"
#include "shared/views/WindowPlacement.h"

namespace {

// The entry of `folder` named `name` without regard to case; empty when none.
std::string FindEntry(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    // The overloads that take an error code do not throw for file system errors; a folder that
    // cannot be read ends as "not found".
    std::error_code error;
    // An exact match wins before the folder is scanned, which matters where "Main" and "MAIN" can
    // stand side by side.
    if (fs::exists(fs::path(folder) / name, error)) return (fs::path(folder) / name).string();
    auto upper = [](std::string t) {
        // toupper is undefined for negative values, so the character goes through unsigned char
        // first.
        for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return t;
    };
    const std::string wanted = upper(name);
    // If several entries differ only in case, the first one the iterator meets is taken, and that
    // order is unspecified.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (upper(it->path().filename().string()) == wanted) return it->path().string();
    return {};
}

}  // namespace

// Walks down one folder at a time, and each step starts from the spelling found on disk: CONFIG1,
// RES1 and COUNTER.stf may end up as "Config1/Res1/Counter.stf" below the project folder.
std::string Yul_SourceOf(const CRefInPouPosition& ref, const std::string& projectFolder) {
    std::string path = projectFolder;
    for (const std::string& part : {ref.m_strConfiguration, ref.m_strResource, ref.GetPouName() + ".stf"}) {
        // A part must be one plain entry name. An empty part would stand for the folder itself,
        // and ".." or a "/" would lead out of the level being searched.
        if (part.empty() || part.find('/') != std::string::npos || part == "..") return {};
        path = FindEntry(path, part);
        if (path.empty()) return {};
    }
    return path;
}

namespace {

// The services module, loaded once and kept.
plat::modules::Module* Services() {
    // The load is tried on the first call and its result is kept, even a null one, so a failed
    // load is not tried again in this process and callers must test for null.
    static std::unique_ptr<plat::modules::Module> qesh = plat::modules::Module::Load("Qesh");
    return qesh.get();
}

// The services module opens the POU's editor at the reference.
int EditAtPosition(const CRefInPouPosition& ref, const std::string& projectFolder) {
    const std::string source = Yul_SourceOf(ref, projectFolder);
    if (source.empty()) return 0;
    // Checks that the source can be opened for reading before the editor is asked for; if not, the
    // answer is 0.
    if (FILE* file = std::fopen(source.c_str(), "rb")) std::fclose(file);
    else return 0;
    using EditPosition = int32_t (*)(const char*, const char*, int32_t, int32_t, int32_t, int32_t, int32_t);
    plat::modules::Module* qesh = Services();
    // The function type given here must match the module's function exactly: language, source
    // path, two position pairs, action.
    auto edit = qesh ? qesh->Entry<EditPosition>("QeshEditPosition") : nullptr;
    if (!edit) return 0;
    const DBM_Position p = ref.GetPosition();
    // The editor's own result is not looked at, so the 1 returned below means that the call was
    // made.
    edit(ref.m_strLanguage.c_str(), source.c_str(), p.first1, p.first2, p.second1, p.second2, p.action);
    return 1;
}

// The services module tells every program that a run started or ended.
void TellBrowseInfo(int32_t started, int32_t status) {
    plat::modules::Module* qesh = Services();
    auto info = qesh ? qesh->Entry<int32_t (*)(int32_t, int32_t)>("QeshBrowseInfo") : nullptr;
    if (info) info(started, status);
}

}  // namespace

namespace {

// The lambdas copy the project folder and share `lists`, so both live as long as the window's
// callbacks do. Nothing is shown or read here; that is left to the caller.
Yul_CBrowserWindow* MakeWindow(Ruk_CDataServer& server, const std::string& projectFolder,
                               const std::string& singleResource, QWidget* parent) {
    Ruk_CDataServer* db = &server;
    // The lists kept between the runs of this window.
    auto lists = std::make_shared<Yul_CProjectLists>();
    auto* window = new Yul_CBrowserWindow(
        projectFolder, [db] { return Yul_ProjectResources(*db); },
        [db, projectFolder, lists](const std::vector<std::string>& selected) {
            return Yul_ProjectJobs(*db, projectFolder, selected, *lists);
        },
        parent);
    // With this flag the widget is a top-level window even when it has a parent.
    window->setWindowFlag(Qt::Window);
    window->setObjectName(QStringLiteral("YulBrowser"));
    if (!singleResource.empty()) window->SetSingleResource(singleResource);
    window->SetOpener(EditAtPosition);
    window->SetChangeTest([db](const std::string& relative, const std::string& browseFile) {
        return Yul_ChangedSinceBrowse(*db, relative, browseFile);
    });
    window->SetRunNotice(TellBrowseInfo);
    return window;
}

// A window the user asked for comes up beside the window that asked (the
// program's active window without a parent), unless it is on the screen.
void ShowBeside(QWidget& window, const QWidget* caller) {
    // Placing comes before showing so that the window does not appear elsewhere first. One that is
    // already visible stays where the user put it.
    if (!window.isVisible()) placement::PlaceBeside(window, caller);
    window.show();
}

}  // namespace

QWidget* Yul_OpenBrowser(Ruk_CDataServer& server, const std::string& projectFolder,
                         const std::string& singleResource, QWidget* parent) {
    Yul_CBrowserWindow* window = MakeWindow(server, projectFolder, singleResource, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    ShowBeside(*window, parent);
    window->Open();
    return window;
}

// The QPointer turns null when a parent, or another copy of this interface, has already deleted
// the window; deleting null does nothing.
Yul_CInterface::~Yul_CInterface() { delete m_window.data(); }

void Yul_CInterface::YulCreateDialog(Ruk_CDataServer* server, QWidget* parent, std::string project) {
    YulOpen(server, parent, std::move(project), {}, true);
}

QWidget* Yul_CInterface::YulOpen(Ruk_CDataServer* server, QWidget* parent, std::string project,
                                 std::string singleResource, bool shown) {
    // The strings are compared as they are, so the same folder in another spelling counts as
    // another project and replaces the window.
    if (m_window && (m_project != project || m_single != singleResource)) {
        delete m_window.data();
        m_window = nullptr;
    }
    if (!m_window) {
        // The server matters only for a new window; a reused one keeps the server it was made
        // with.
        if (!server) return nullptr;
        Yul_CBrowserWindow* window = MakeWindow(*server, project, singleResource, parent);
        m_window = window;
        // These moves must come after MakeWindow, which still needs both strings.
        m_project = std::move(project);
        m_single = std::move(singleResource);
        if (shown) ShowBeside(*window, parent);
        window->Open();
    } else if (shown) {
        ShowBeside(*m_window, parent);
        m_window->raise();
        m_window->activateWindow();
    }
    return m_window;
}

bool Yul_CInterface::StartBrowse() {
    // The cast holds because m_window is set from MakeWindow or by copying another interface.
    auto* window = static_cast<Yul_CBrowserWindow*>(m_window.data());
    if (!window || window->IsBrowsing()) return false;
    window->StartBrowse();
    // The answer is the window's state after the request, so a request that started nothing gives
    // false.
    return window->IsBrowsing();
}

void Yul_CInterface::Block(uint32_t w, uint32_t l) {
    if (auto* window = static_cast<Yul_CBrowserWindow*>(m_window.data())) window->Block(w, l);
}

void Yul_CInterface::StopBrowse() {
    if (auto* window = static_cast<Yul_CBrowserWindow*>(m_window.data())) window->StopBrowse();
}

bool Yul_CInterface::IsBrowsing() const {
    auto* window = static_cast<Yul_CBrowserWindow*>(m_window.data());
    return window && window->IsBrowsing();
}

QWidget* Yul_CInterface::YulCreateMainDialog(Ruk_CDataServer* server, QWidget* parent, int, std::string project,
                                             int start, int hidden) {
    if (!server) return nullptr;
    Yul_CBrowserWindow* window = MakeWindow(*server, project, {}, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Queued, so that the window's destructor has finished before the application is told to exit.
    QObject::connect(window, &QObject::destroyed, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    if (!hidden) ShowBeside(*window, parent);
    window->Open();
    // Queued on the window, so the browse starts from the event loop after this call has returned,
    // and is dropped if the window is gone by then.
    if (start) QMetaObject::invokeMethod(window, [window] { window->StartBrowse(); }, Qt::QueuedConnection);
    return window;
}

void Yul_CInterface::YulDoModalDialog(Ruk_CDataServer* server, QWidget* parent, int resourceFlag,
                                      std::string path) {
    if (!server) return;
    std::string project = path, single;
    if (resourceFlag) {
        // The resource's folder lies two levels below the project's.
        auto cut = [](std::string& text) {
            // Both kinds of slash are accepted. Each call returns the last name and shortens the
            // text: "P\CONF\RES" gives RES, then CONF, and leaves "P" as the project, so `single`
            // becomes "CONF\RES\RES.brw".
            const size_t at = text.find_last_of("\\/");
            std::string last = at == std::string::npos ? text : text.substr(at + 1);
            if (at != std::string::npos) text.resize(at);
            return last;
        };
        const std::string resource = cut(project);
        const std::string configuration = cut(project);
        single = configuration + "\\" + resource + "\\" + resource + ".brw";
    }
    Yul_CBrowserWindow* window = MakeWindow(*server, project, single, parent);
    // The loop below ends when the window is destroyed, not when it is closed; without this
    // attribute closing it would leave exec running.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    ShowBeside(*window, parent);
    window->Open();
    loop.exec();
}

int Yul_Start(Ruk_CDataServer* server, int resourceFlag, const std::string& path) {
    // The temporary interface holds no window of its own, since the modal dialog does not store
    // one in m_window, so its destructor has nothing to delete.
    Yul_CInterface().YulDoModalDialog(server, nullptr, resourceFlag, path);
    return 1;
}
