#pragma once
// Bosk for the editor programs: the application base that holds the project
// database server and the POU cache, the browse-information state, the
// command-line base, the base document that loads a POU's rows and
// protection data, the status bar with text panes, window placements kept
// under a profile key, and the about box.
#include <QLabel>
#include <QStatusBar>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "controls/Zoph/Zoph.h"

class CBuildBar;
class Ruk_CDataServer;
class Wib_CDeclaredNamesScope;
class Ruk_CTPOU;
class Ruk_CTResource;
class Ruk_CTConfiguration;
class Ruk_CTProject;

// One POU of the connected project as the cache keeps it.
struct Bosk_SPOUCacheEntry {
    int32_t pou = 0;
    int32_t resource = 0;
    int32_t language = 0;
    int32_t kind = 0;
    std::string name;
};

// Base of an editor program's application: one per process.
class CBaseWinApp {
public:
    CBaseWinApp();
    virtual ~CBaseWinApp();
    CBaseWinApp(const CBaseWinApp&) = delete;
    CBaseWinApp& operator=(const CBaseWinApp&) = delete;

    // The application of the process (the last one built), or nullptr.
    static CBaseWinApp* Get();

    Ruk_CDataServer& GetDataServer() { return *m_pDataServer; }
    // Reads the project's POUs (name, resource, language, kind) once the
    // database server is connected; _FreePOUCache forgets them.
    void _LoadPOUCache();
    void _FreePOUCache();
    const std::vector<Bosk_SPOUCacheEntry>& GetPOUCache() const { return m_POUCache; }
    // The project the workbench has open needs no saving from an editor:
    // its database is written row by row. 0 would stop the caller; that is
    // only when the project folder does not exist.
    static int SaveModifiedProject(const std::string& projectPath);

    // The editor's profile file ("Vek.INI" and the like).
    std::string m_strProfileName;
    std::string m_strProjectPath;
    int m_nTestMode = 0;
    int m_nSingleResource = 0;
    int m_nSimulation = 0;

private:
    std::unique_ptr<Ruk_CDataServer> m_pDataServer;
    // The write dialogs of the process name the variables as the project
    // declares them.
    std::unique_ptr<Wib_CDeclaredNamesScope> m_pDeclaredNames;
    std::vector<Bosk_SPOUCacheEntry> m_POUCache;
};

// Second base of the application: whether browse information is being
// built (message 1735).
class CBrowserManagement {
public:
    virtual ~CBrowserManagement() = default;
    void Init(CBuildBar* outputBar) { m_pBrowseOutput = outputBar; }
    bool IsBrowseCreationInProgress() const { return m_bBrowseInProgress; }
    // `flag` 1: a browse starts; 0: it ended with status `value`.
    virtual void OnBrowseInfo(int32_t flag, int32_t value);
    // After a test-mode change: every document updates its views but
    // `sender` with `hint` and `object`, then re-titles itself.
    virtual void UpdateAllDocuments(QWidget* sender, intptr_t hint, QObject* object) {
        (void)sender, (void)hint, (void)object;
    }
    virtual void RefreshAllDocumentTitles() {}

protected:
    CBuildBar* m_pBrowseOutput = nullptr;
    bool m_bBrowseInProgress = false;
};

// The command line: the POU source path, the project folder it lies in
// ("<project>/<configuration>/<resource>/<POU>.stf") and the second text:
// the instance path given after the switch "I" that follows the path.
class CBaseCommandLineInfo {
public:
    enum { FileNew = 0, FileOpen = 1 };
    virtual ~CBaseCommandLineInfo() = default;
    // One argument: `isSwitch` when it started with "/" or "-" (the sign
    // removed), `isLast` for the last one.
    virtual void ParseParam(const std::string& param, bool isSwitch, bool isLast);
    // Hands every argument (argv[1] on) to ParseParam. A switch is "/x" or
    // "-x" without a further path separator, so absolute paths stay paths.
    void ParseCommandLine(const std::vector<std::string>& arguments);

    std::string m_strFileName;
    std::string m_strProjectFolder;
    std::string m_strSecondText;
    int m_nShellCommand = FileNew;

private:
    bool m_bSecondTextExpected = false;
};

// The base document of the editors: a POU source file with the POU's rows
// read when it opens and the passwords that protect it.
class CBaseDocument {
public:
    CBaseDocument();
    virtual ~CBaseDocument();
    CBaseDocument(const CBaseDocument&) = delete;
    CBaseDocument& operator=(const CBaseDocument&) = delete;

    // Reads the rows of the POU that `path` names; false when the project
    // holds no such POU.
    virtual bool OnOpenDocument(const std::string& path);
    virtual void DeleteContents();
    virtual bool SaveModified() { return true; }
    // The resource or the project is marked read-only.
    virtual bool IsReadOnly() const;
    // The password the base holds for the POU itself (none here: the
    // editors' documents work out the key from the rows).
    virtual std::optional<std::string> GetPOUPassword() { return std::nullopt; }
    int SaveModifiedProject() { return CBaseWinApp::SaveModifiedProject(m_strProjectPath); }
    // The dictionary and block editing are the workbench's: nothing here
    // opens them; 0.
    virtual int EditDictionary() { return 0; }
    // Opens the block POU at `path` (of language `info`) for debugging
    // `instance`; an editor program asks the services module.
    virtual int EditFB(int32_t info, const std::string& path, const std::string& instance) {
        (void)info, (void)path, (void)instance;
        return 0;
    }
    int32_t GetPOURef() const { return m_lRefPOU; }
    // Print: when the print hook answers 1, the print module prints this
    // POU (in the application's single-resource mode restricted to its
    // resource; with the print history unless `isFennrickMode` answers
    // true). `beforeDialog` runs just before the print dialog.
    void PrintPOU(QWidget* parent, const std::function<bool()>& isFennrickMode,
                  const std::function<void()>& beforeDialog = {}) const;
    // The name of a POU of the project (`library` 0) or of a library;
    // empty when there is no such POU.
    std::string GetPOUName(int32_t library, int32_t pou) const;
    // The source path of a POU ("<root>/<configuration>/<resource>/<POU>.stf"),
    // the root being the project folder of this document for the project's
    // own POUs (`library` 0) and the attached library's folder otherwise;
    // empty when the POU has no such rows.
    std::string GetPOUPath(int32_t library, int32_t pou) const;
    // Fills `list` with the variables this document's POU sees.
    bool LoadPOUListVar(class Bosk_CListVar& list) const;
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path) { m_strPathName = path; }
    const Ruk_CTPOU* GetPOURow() const { return m_pPOU.get(); }
    const Ruk_CTResource* GetResourceRow() const { return m_pResource.get(); }
    const std::string& GetConfigurationName() const { return m_strConfigurationName; }

    std::string m_strPathName;
    bool m_bModified = false;
    std::string m_strProjectPath;
    std::string m_strElementName;
    // Entered attributes of library elements are kept under this library.
    int32_t m_lEnteredLibrary = 0;
    std::string m_strLibraryAccessPassword;
    bool m_bLibraryReadGranted = false;
    bool m_bResourceReadGranted = false;
    int32_t m_lRefLibrary = 0;
    int32_t m_lRefConfiguration = 0;
    int32_t m_lRefResource = 0;
    int32_t m_lRefPOU = 0;
    std::string m_strLibraryPassword;
    std::string m_strResourcePassword;
    std::string m_strPOUPassword;
    bool m_bResourceTakesLibraryPassword = false;
    bool m_bPOUTakesResourcePassword = false;
    std::string m_strResourceNameForDialog;
    bool m_bBreakpointsAllowed = true;
    int32_t m_nDebugState = 0;

protected:
    std::unique_ptr<Ruk_CTPOU> m_pPOU;
    std::unique_ptr<Ruk_CTResource> m_pResource;
    std::string m_strConfigurationName;
    bool m_bProjectReadOnly = false;
};

// A name qualified by the function-block instance path a POU is shown for:
// "P.name", or with a qualifier "@Q" in the path "P.name@Q"; the name
// itself without a path.
std::string Bosk_QualifyByInstancePath(const std::string& name, const std::string& path);
// `text` without its first `count` "."-separated parts, in `rest` (which
// may be `text` itself); false, with `rest` unchanged, when it has fewer.
bool Bosk_WithoutLeadingParts(const std::string& text, int count, std::string& rest);

// The variables a POU sees: its own (locals and parameters) and the
// globals of its resource, the project's defined words and the blocks it
// may call, as the database server's queries give them. Names are compared
// without regard to case.
struct Ruk_SymbolMembers;
class Ruk_CQParameterOfFFB;
class Ruk_CTDefines;
class Bosk_CListVar {
public:
    Bosk_CListVar();
    ~Bosk_CListVar();
    Bosk_CListVar(const Bosk_CListVar&) = delete;
    Bosk_CListVar& operator=(const Bosk_CListVar&) = delete;
    // Reads the lists again; `library` 0 for the project's own POU (a
    // library POU has no resource globals here). False when nothing could
    // be read. The server is kept for the block look-ups that follow.
    bool GetVarFromAPOU(Ruk_CDataServer& server, int32_t library, int32_t resource, int32_t pou);
    // Who hears of a block list the first block look-up could not read
    // (the name of the request); nobody unless set. Kept through Remove.
    void SetReadFailureReport(std::function<void(const std::string& request)> report);
    // The standard blocks asked as a generation-3 target has them; off
    // unless set. Kept through Remove.
    void SetGeneration3StandardBlocks(bool generation3);
    void Remove();
    void DeleteList() { Remove(); }
    // The variable of that name, or nullptr.
    const Ruk_SymbolMembers* GetLocalVar(const std::string& name) const;
    const Ruk_SymbolMembers* GetGlobalVar(const std::string& name) const;
    // A parameter of the POU itself, or nullptr.
    const Ruk_CQParameterOfFFB* GetParameter(const std::string& name) const;
    // A defined word of the project (or of the POU's library), or nullptr.
    const Ruk_CTDefines* GetDefinedWord(const std::string& name) const;
    size_t GetLocalCount() const;
    size_t GetGlobalCount() const;
    // A function block or a function the POU may call: the resource's own,
    // then the standard ones, then those of the attached libraries. False
    // when no block has that name; `library` 0 for a block of the project.
    bool GetFB(const std::string& name, int32_t& library, int32_t& pou);
    bool GetFunction(const std::string& name, int32_t& library, int32_t& pou);
    bool GetFBOrFn(const std::string& name, int32_t& library, int32_t& pou);
    // Follows the member path of an instance of block `type` (of `library`):
    // `path` is "<instance>.<member>[.<member>...]", with an optional
    // "@<qualifier>" at its end and array indexes that do not count. Gives
    // the last member's type and library, the member path (the part after
    // the instance) and the depth (the instance levels walked: 1 for a
    // member of the instance itself). True when every member is found and
    // the last one is no block instance: it may be locked.
    bool GetFBParameterDepthAndLockability(int32_t type, int32_t library, const std::string& path,
                                           int32_t& typeOut, std::string& memberPath, int& depth,
                                           int32_t& libraryOut);

private:
    struct Lists;
    void LoadBlocks();
    std::unique_ptr<Lists> m_pLists;
};

// A status bar of text panes; pane 0 stretches.
class CStatusBarEx : public QStatusBar {
    Q_OBJECT
public:
    explicit CStatusBarEx(QWidget* parent = nullptr);
    // `widths`: one entry per pane, 0 for the stretching one.
    bool Create(QWidget* parent, const std::vector<int>& widths);
    void SetPaneText(int pane, const QString& text);
    QString GetPaneText(int pane) const;
    int GetPaneCount() const { return static_cast<int>(m_panes.size()); }

private:
    std::vector<QLabel*> m_panes;
};

// Where a guarded edit of the editors tells of a typed or pasted character
// the code page cannot hold: the first pane of the status bar of `from`'s
// main window (a tool tip where there is none).
plat::codepage::Teller Bosk_RefusalTeller(QWidget* from);

// A window's placement under `key` of an ini file: the geometry and
// whether the window was maximised (show command 2 restores it so).
struct Bosk_SWindowPlacement {
    QByteArray geometry;
    int showCommand = 1;  // 1 normal, 2 maximised
};
class Bosk_CReadWindowPlacement {
public:
    Bosk_CReadWindowPlacement(const std::string& iniFile, const std::string& key);
    bool IsFound() const { return m_bFound; }
    const Bosk_SWindowPlacement& GetPlacement() const { return m_placement; }

private:
    bool m_bFound = false;
    Bosk_SWindowPlacement m_placement;
};
class Bosk_CWriteWindowPlacement {
public:
    Bosk_CWriteWindowPlacement(const std::string& iniFile, const std::string& key,
                               const Bosk_SWindowPlacement& placement);
    bool IsWritten() const { return m_bWritten; }

private:
    bool m_bWritten = false;
};
Bosk_SWindowPlacement Bosk_PlacementOf(const QWidget& window);
void Bosk_ApplyPlacement(QWidget& window, const Bosk_SWindowPlacement& placement);
// A shown main window that would stand out of its screen's work area (a
// placement kept from a larger screen, a first size of the bars' asking)
// is made smaller and moved into it, with its title bar and status bar in
// sight; a maximised window is left alone.
void Bosk_KeepOnScreen(QWidget& window);
// A document window opened again (leaving test mode) in the placement its
// earlier window had: a normal one at once; a maximised one once the
// windows opened with it are up, when it becomes the area's active window
// again and is maximised, since the area maximises whichever window is
// activated last.
void Bosk_ReopenWithPlacement(QWidget& window, const Bosk_SWindowPlacement& placement);

// A program's recent-file list, newest first, kept in its profile file
// (section "Recent File List", keys File1 to File<n>).
class Bosk_CRecentFileList {
public:
    Bosk_CRecentFileList(std::string profile, size_t size) : m_strProfile(std::move(profile)), m_nSize(size) {}
    void SetProfile(const std::string& profile) { m_strProfile = profile; }
    void Load();
    void Save() const;
    // Puts the path first (once, case ignored), keeping at most the size.
    void Add(const std::string& path);
    // Removes, from the last entry to the first, each entry whose file is
    // gone or that does not start with `prefix` (case ignored), and with
    // `dropItems` each that holds "::"; then saves.
    void Clean(const std::string& prefix, bool dropItems);
    const std::vector<std::string>& GetFiles() const { return m_files; }

private:
    std::string m_strProfile;
    size_t m_nSize;
    std::vector<std::string> m_files;
};

// The about box of a program.
class Bosk_CAbout {
public:
    explicit Bosk_CAbout(const std::string& programName) : m_strProgram(programName) {}
    // The box's text: the program and the edition.
    std::string GetText() const;
    void DoModal(QWidget* parent) const;

private:
    std::string m_strProgram;
};

// The update of a frame's documents that the workbench asks for (after an
// element was locked or unlocked). While a password dialog of the process
// is open, a typed password is still being checked and a document may be
// half opened: the update then waits, and is made once after the last
// dialog has closed and the work that asked for the password has returned
// to the event loop, so that an access change made meanwhile still reaches
// the views.
class Bosk_CUpdateAfterPassword : private Zoph_IValidationListener {
public:
    // `context` owns this object; `update` makes the update.
    Bosk_CUpdateAfterPassword(QObject* context, std::function<void()> update);
    ~Bosk_CUpdateAfterPassword() override;
    Bosk_CUpdateAfterPassword(const Bosk_CUpdateAfterPassword&) = delete;
    Bosk_CUpdateAfterPassword& operator=(const Bosk_CUpdateAfterPassword&) = delete;

    // Makes the update now, or marks it for after the password dialog.
    void Request();
    bool IsWaiting() const { return m_bWaiting; }

private:
    void OnPasswordDialogsClosed() override;

    QObject* m_pContext;
    std::function<void()> m_update;
    bool m_bWaiting = false;
};
