#pragma once
// Opening the browser on a project.
#include <cstdint>
#include <string>

#include <QPointer>
#include <QWidget>

class Ruk_CDataServer;

// Opens the browser window of the project (of one resource when
// `singleResource`, "CONF\RES\RES.brw", is not empty) on the caller's
// connected server, which must stay connected while the window lives; the
// window deletes itself when closed. Its browse files are read at once.
QWidget* Yul_OpenBrowser(Ruk_CDataServer& server, const std::string& projectFolder,
                         const std::string& singleResource = {}, QWidget* parent = nullptr);

class CRefInPouPosition;

// The POU source a reference opens: the project folder, the configuration,
// the resource and the POU name with ".stf", each matched in the folders
// without regard to case (the browser keeps names in upper case); empty
// when there is no such file.
std::string Yul_SourceOf(const CRefInPouPosition& ref, const std::string& projectFolder);

// The entry points the services module calls. Copies of an interface share
// its window; destroying one deletes the window it still points to.
// The project folder is used as given, not in upper case: on a file system
// that tells case apart an upper-cased folder names nothing. The names the
// browser keeps in upper case are matched to the folders and sources
// without regard to case (Yul_SourceOf).
class Yul_CInterface {
public:
    Yul_CInterface() = default;
    Yul_CInterface(const Yul_CInterface&) = default;
    Yul_CInterface& operator=(const Yul_CInterface&) = default;
    virtual ~Yul_CInterface();

    // A browser window of the project owned by this object; closing it
    // only hides it.
    void YulCreateDialog(Ruk_CDataServer* server, QWidget* parent, std::string project);
    // The window of this object on the project (on one resource when
    // `singleResource`, "CONF\RES\RES.brw", is not empty), made anew for
    // another project or resource; brought to the front when `shown`, else
    // left as it is (a new one stays hidden). Null without a server for a
    // new window.
    QWidget* YulOpen(Ruk_CDataServer* server, QWidget* parent, std::string project, std::string singleResource,
                     bool shown);
    // A browse in the window: true when one started (none runs already).
    bool StartBrowse();
    void StopBrowse();
    bool IsBrowsing() const;
    // The build's state notice for the window (Yul_CBrowserWindow::Block).
    void Block(uint32_t w, uint32_t l);
    // A browser window that deletes itself when closed and then ends the
    // application's event loop (a host whose only window it is ends with
    // it). Hidden until the host shows it when `hidden`; a browse starts
    // as soon as the window runs its queue when `start`.
    QWidget* YulCreateMainDialog(Ruk_CDataServer* server, QWidget* parent, int unused, std::string project,
                                 int start, int hidden);
    // A modal browser window; returns when it is closed. With
    // `resourceFlag` the path is a resource's folder (project folder,
    // configuration, resource) and that resource alone is browsed.
    void YulDoModalDialog(Ruk_CDataServer* server, QWidget* parent, int resourceFlag, std::string path);

    QWidget* Window() const { return m_window; }

private:
    QPointer<QWidget> m_window;
    std::string m_project, m_single;
};

// YulDoModalDialog without a parent; always 1.
extern "C" int Yul_Start(Ruk_CDataServer* server, int resourceFlag, const std::string& path);
