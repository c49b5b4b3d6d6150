#pragma once
// Bosk: the editor frame layer of the workbench on Qt 6 Widgets. Small
// stand-ins for the frame classes the workbench builds on: an MDI main frame
// with a read-only state and a title, MDI child frames, sizing dock bars
// with default sizes and a layout store, tool bars, a trace list and the
// build output bar that holds it.
#include <QComboBox>
#include <QDockWidget>
#include <QIcon>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Ruk_CDataServer;
class CBaseDocument;

// A dock bar that keeps a default size (the size the bar asks for until the
// user drags it) and is saved and restored with the frame's layout.
class CSizingControlBar : public QDockWidget {
    Q_OBJECT
public:
    CSizingControlBar(const QString& title, QWidget* parent = nullptr);
    // Creates the bar: title, default size, control id (also the object
    // name, which the layout store uses to find the bar again).
    bool Create(const QString& title, QWidget* parent, const QSize& defaultSize, int controlId);
    int GetControlId() const { return m_nControlId; }
    QSize GetDefaultSize() const { return m_defaultSize; }
    // The sizing bars' own state under `key` of the ini file: the size each
    // bar of `frame` had, which it asks for again once loaded (the dock
    // layout itself is the layout store's, BoskLayout.h). Section
    // "<key>-Bar<control id>", keys "Width" and "Height". Load gives the
    // number of bars that found a saved size; Save false when the file
    // cannot be written.
    static bool GlobalSaveState(QMainWindow* frame, const std::string& iniFile, const std::string& key);
    static int GlobalLoadState(QMainWindow* frame, const std::string& iniFile, const std::string& key);
    QSize sizeHint() const override;

private:
    int m_nControlId = 0;
    QSize m_defaultSize{100, 100};
};

// A tool bar made from a list of command ids (0 for a separator); each
// button is an action the frame creates for the command (CSpawnMDIFrameWnd::
// GetCommandAction), so menus and bars share their enabled and checked state.
class CToolBarEx : public QToolBar {
    Q_OBJECT
public:
    explicit CToolBarEx(QWidget* parent = nullptr);
    bool Create(QWidget* parent, int resourceId, const QString& title,
                const std::vector<int>& commands);
    int GetResourceId() const { return m_nResourceId; }
    // Lets at most `chars` characters be typed into the edit field of the
    // editable `box` while its entries ("Page Width", "Selection") still
    // show whole when chosen.
    static void LimitTypedText(QComboBox* box, int chars);

private:
    int m_nResourceId = 0;
};

// The list of the output bar: plain lines, each with an optional item text.
class CTraceList : public QListWidget {
    Q_OBJECT
public:
    explicit CTraceList(QWidget* parent = nullptr);
signals:
    void lineDoubleClicked(int row);
};

// The docked output bar: a trace list, messages 0x481 and 0x482 of the end
// of a build, and a plain display of other messages.
class CBuildBar : public CSizingControlBar {
    Q_OBJECT
public:
    explicit CBuildBar(QWidget* parent = nullptr);
    CTraceList* GetTraceList() { return m_pList; }
    // Adds a line without item text and shows it.
    virtual void DisplayMessage(const std::string& text);
    // End of a build: errors in the high 16 bits, warnings in the low ones.
    virtual void OnBuildFinished(uint32_t errorsAndWarnings);
    virtual void OnBuildAborted(uint32_t errorsAndWarnings);
    // The command a program means to run once the next build is done (0
    // none): the editors keep there the command that asked for the build
    // (starting to debug after "build first?"). A build that ends without
    // errors hands it to the runner, once; errors or an abort drop it.
    void SetCommandAfterBuild(int command) { m_nCommandAfterBuild = command; }
    int GetCommandAfterBuild() const { return m_nCommandAfterBuild; }
    void SetCommandRunner(std::function<void(int command)> runner) { m_commandRunner = std::move(runner); }
    // The end of a build that another program ran (the workbench's build of
    // the project that an editor asked for before debugging, told to every
    // program): taken as this bar's own build end while a command waits for
    // it; nothing otherwise.
    void OnOtherBuildFinished(uint32_t errorsAndWarnings);
    // No workbench took the request for the build (or the request before
    // it): a waiting command is dropped, and the bar says why.
    void OnBuildNotAsked();

protected:
    CTraceList* m_pList = nullptr;
    int m_nCommandAfterBuild = 0;
    std::function<void(int)> m_commandRunner;
};

// Menu images: the images of tool bar buttons, shown beside the menu items
// of the same commands. The program names its tool bar resources (the
// command of each button) and draws the image of a command.
class QMenu;
class QMenuBar;
class CMenuSpawn {
public:
    using ImageSource = std::function<QIcon(int command)>;
    // A tool bar resource of the program: its buttons' commands, 0 for a
    // separator.
    static void RegisterToolBarResource(int resource, const std::vector<int>& commands);
    void SetImageSource(ImageSource source) { m_imageSource = std::move(source); }
    // Forgets the images held, then takes those of `resource`'s buttons;
    // false when the program has no such resource (nothing held then).
    // `module` is the resource module, -1 for the program's own.
    bool LoadToolBarResource(int resource, int module = -1);
    // The same without forgetting what is held.
    bool AddToolBarResource(int resource, int module = -1);
    // Puts the image of its command beside every item of `menu` and of its
    // submenus; with `removeOthers` an item of a command without an image
    // loses any it had. The number of items given an image.
    int RemapMenu(QMenu* menu, bool removeOthers);
    int RemapMenu(QMenuBar* menuBar, bool removeOthers);
    bool HasImage(int command) const;
    QIcon GetImage(int command) const;

private:
    ImageSource m_imageSource;
    std::map<int, QIcon> m_images;
};

// MDI child frame of the workbench's documents.
class CSpawnMDIChildWnd : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit CSpawnMDIChildWnd(QWidget* parent = nullptr);
    // The profile key under which the frame's placement is kept (none
    // here: the programs' frames name theirs).
    virtual std::string GetINIKey() const { return {}; }
};

// The MDI main frame: the MDI area, the command actions shared by menus and
// tool bars, the read-only state, the title and the window-placement store.
class CSpawnMDIFrameWnd : public QMainWindow {
    Q_OBJECT
public:
    explicit CSpawnMDIFrameWnd(QWidget* parent = nullptr);
    ~CSpawnMDIFrameWnd() override;

    QMdiArea* GetMdiArea() { return m_pMdiArea; }
    // Makes `window` the active MDI window, the frame first shown from
    // minimised: a minimised frame activates none of its windows. False
    // without a window.
    bool ShowSubWindow(QMdiSubWindow* window);
    // The action of a command id, created on first use (text from `text`
    // when given). Triggering it calls OnCommand(id).
    QAction* GetCommandAction(int id, const QString& text = {});
    bool HasCommandAction(int id) const;

    void Init(Ruk_CDataServer* dataServer) { m_pDataServer = dataServer; }
    Ruk_CDataServer* GetDataServer() const { return m_pDataServer; }
    virtual void OnTestMode(bool debugging, bool simulating);
    bool IsDebugging() const { return m_bDebugging; }
    bool IsSimulating() const { return m_bSimulating; }
    virtual void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_bReadOnly; }
    // The frame's title: the text given, then " - " and the active
    // document's title when there is one (ResetTitle, which a program's
    // frame may word otherwise).
    void SetTitle(const std::string& title);
    const std::string& GetTitle() const { return m_strTitle; }
    virtual void ResetTitle();
    virtual void RecalcLayout();
    virtual void OnExitMenuLoop() {}
    // Chosen in the workbench's Window menu: a minimised frame is restored,
    // raised and made the active window.
    void ComeToFront();

    // Window-placement store: the frame's placement and the dock layout
    // under `section` of the ini file `iniFile` (see BoskLayout.h).
    bool SaveWindowLayout(const std::string& iniFile, const std::string& section);
    bool LoadWindowLayout(const std::string& iniFile, const std::string& section);
    // The bar layout of a mode ("BARPOSEDIT" or "BARPOSDEBUG" as `section`)
    // from the editor's profile file: a layout naming a bar the frame no
    // longer has removes the whole file, so that every setting returns to
    // its default. True when the mode's first debug layout is to be shown:
    // the file was missing and `firstDebugLayout` is still set, or in test
    // mode no debug layout of any bar was saved.
    bool RestoreModeBarState(const std::string& profile, const std::string& section, bool testMode,
                             bool firstDebugLayout, bool withPlacement);

    // ---- what the editor programs' frames add ----
    // Set while the documents are to be saved (asked) when the editor
    // closes; the workbench clears it when it closes the editor unsaved.
    bool m_bSaveOnClose = true;
    // The active document window's placement under `key` of `iniFile`.
    // Without a saved one the window takes three quarters of the area (when
    // it is first shown, if the frame is not shown yet).
    void LoadDocPlacement(const std::string& iniFile, const std::string& key);
    void SaveDocPlacement(const std::string& iniFile, const std::string& key);
    bool IsFullScreenActive() const { return m_bFullScreen; }
    // The menu images of the frame's tool bars.
    CMenuSpawn& GetMenuSpawn() { return m_menuSpawn; }
    // Enters or leaves full-screen mode (bars hidden through
    // OnFullScreenBars).
    virtual void OnFullScreenMode();
    virtual void OnFullScreenBars(bool entering) { (void)entering; }
    // Asks the workbench for the state of a resource (request 9 with the
    // configuration and resource references); the answer arrives later.
    void ZamGetResourceState(int32_t configuration, int32_t resource);
    // Whether debug button `button` (0 step, 1 step into, 5 one cycle)
    // applies to a resource in debug state `state` (stepping is for a
    // resource that is halted: state 2 stopped, 4 at a breakpoint, 14 at a
    // step).
    virtual bool ShouldEnableDebugButton(int button, int32_t state) const;
    // Runs a debug button on the resource of the active document (request
    // 10 with the configuration, resource and button).
    virtual void OnStepButton(int button);


    // ---- the frame's debug commands ----
    // The handlers, in this order: step, step into, show current step, real
    // time, cycle to cycle, one cycle, set cycle timing, stop all resources,
    // stop resource, refresh status, start all resources, start resource.
    // Each asks the workbench for it: the resource commands (request 10)
    // and the start, stop, refresh and cycle time requests (12, 13, 15, 16,
    // 18, 19) on the resource of the active document.
    void OnStep() { OnStepButton(0); }
    void OnStepInto() { OnStepButton(1); }
    void OnStepDebug() { OnStepButton(2); }
    void OnRealtime() { OnStepButton(3); }
    void OnCyclemode() { OnStepButton(4); }
    void OnOnecycle() { OnStepButton(5); }
    void OnSetTiming();
    void OnStopProject();
    void OnStopDebug();
    void OnDebugRefresh();
    void OnStartProject();
    void OnStartDebug();
    static constexpr size_t kDebugCommands = 12;
    // The frame's own command ids of the handlers above (903 refresh status,
    // 911 to 921 the others in their order) and of full-screen mode (922).
    // A program whose menus number them otherwise gives its own.
    static constexpr std::array<int, kDebugCommands> kFrameDebugCommands{911, 912, 913, 914, 915, 916,
                                                                         917, 918, 919, 903, 920, 921};
    static constexpr int kFrameFullScreenCommand = 922;
    void SetFrameCommandIds(const std::array<int, kDebugCommands>& debug, int fullScreen);
    // Runs frame command `id`; false when it is none of them.
    bool OnFrameCommand(int id);
    // The update handlers: whether frame command `id` is enabled now (false
    // for another id). The debug commands wait for debugging; those on one
    // resource for an active document, and the step buttons for its
    // resource to be halted (ShouldEnableDebugButton). Full screen is
    // always enabled.
    bool IsFrameCommandEnabled(int id) const;
    // Gives the frame commands' actions their enabled state (and full
    // screen its check mark).
    void UpdateFrameCommands();

protected:
    // A command action was triggered.
    virtual void OnCommand(int id) { (void)id; }
    // Hands a request to the workbench; the editors' frames send it through
    // the services module. The workbench's answer, 0 when none.
    virtual int32_t PutWorkbenchRequest(int32_t kind, const void* data, int32_t size) {
        (void)kind, (void)data, (void)size;
        return 0;
    }
    // The active document of the frame module's kind, none by default.
    virtual const CBaseDocument* GetActiveBaseDocument() const { return nullptr; }
    // The configuration and resource references of the active document
    // (false when there is none).
    virtual bool GetActiveResourceRefs(int32_t& configuration, int32_t& resource) const {
        (void)configuration, (void)resource;
        return false;
    }

private:
    // Request `kind` with the names of the active document's configuration
    // and resource (and `extra` zero bytes); nothing without a document.
    void PutNamesRequest(int32_t kind, size_t extra);

    QMdiArea* m_pMdiArea = nullptr;
    std::vector<std::pair<int, QAction*>> m_actions;
    Ruk_CDataServer* m_pDataServer = nullptr;
    bool m_bReadOnly = false;
    bool m_bDebugging = false;
    bool m_bSimulating = false;
    bool m_bFullScreen = false;
    std::string m_strTitle;
    CMenuSpawn m_menuSpawn;
    std::array<int, kDebugCommands> m_debugCommandIds = kFrameDebugCommands;
    int m_nFullScreenCommand = kFrameFullScreenCommand;
};
