#pragma once
// Zam_CDocArchitecture: the document of the open project. It owns no project
// data: it points to the project model built by the project structure, keeps
// the lists of the views that show the project (the model reaches the views
// through them), marks the project's free resources as used by this
// workbench while it is open, and carries the project-wide commands.
// Zam_CDocSingleRes is the same document in the single-resource mode: one
// resource, chosen on the command line, is locked and shown.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "projectmodel/Zam_CBaseDocument.h"
#include "projectmodel/Zam_IProjectObserver.h"

class Pog_CPrnInterface;
class Zam_CProject;
class Zam_CProjectElement;
class Zam_CProjectStructure;
class Zam_CDlgProgress;
class Zam_CProperties;
class Zam_IDocTemplate;
class QWidget;
class Yul_CInterface;
class Zam_CConfiguration;
class Zam_CProgram;
class Zam_CResource;
class Zam_CProjectElement;
class Zam_CProtectedElement;
class Zam_CGraphItem;
class Zam_CViewArchitecture;
class Zam_CConnection;
class Zam_CResourceLink;

// A view of the architecture document: kind 0 hardware view, 1 link view
// (the single-resource view counts as a link view).
class Zam_IArchitectureView : public Zam_IProjectObserver {
public:
    virtual uint16_t GetViewKind() const = 0;
};

// The string ids of the document's texts.
enum : uint32_t {
    ZAM_IDS_SAVE_DICTIONARY = 421,
    ZAM_IDS_BAD_RESOURCE = 456,
    ZAM_IDS_RESOURCE_LOCKED = 457,
    ZAM_IDS_VSC_MODIFIED = 7010,
    ZAM_IDS_VSC_UP_TO_DATE = 7011,
    ZAM_IDS_CONFIRM_CLEAN = 61221,
    ZAM_IDS_CREATE_DOCUMENT_FAILED = 61700,
    // The resources could not be marked as used by this workbench.
    ZAM_IDS_LOCK_RESOURCES_FAILED = 60100,
};
// The document's text of a string id (the program's table first).
std::string Zam_GetDocString(uint32_t id);

class Zam_CDocArchitecture : public Zam_CBaseDocument {
public:
    // `structure` may be null (then nothing opens). `userIdentity`: the
    // computer name, "." and the user name.
    Zam_CDocArchitecture(Zam_CProjectStructure* structure, std::string userIdentity);
    ~Zam_CDocArchitecture() override;
    Zam_CDocArchitecture(const Zam_CDocArchitecture&) = delete;
    Zam_CDocArchitecture& operator=(const Zam_CDocArchitecture&) = delete;

    static std::string MakeUserIdentity(const std::string& computerName, const std::string& userName);

    // Reads the connected project into the document; non-zero on success.
    virtual int OnNewDocument();
    // Closes the document; false when an unfinished build must not end
    // (the document stays open).
    bool OnCloseDocument();
    bool IsClosed() const { return m_bClosed; }

    // ---- Zam_IDocument
    int IsReadOnly() override;
    int IsProcessReadOnly(int process) override;
    void SetModifiedFlag(int modified) override;
    std::string GetUsername() override { return m_strUserIdentity; }
    void LockUsedResources() override;
    void UnlockUsedResources() override;
    void ResetTitle() override;
    // The views' captions and the main frame's title name the project as
    // it is called now.
    virtual void ShowProjectName();

    void SetCleanConfirmation(bool confirm) { m_bConfirmClean = confirm ? 1 : 0; }
    bool GetCleanConfirmation() const { return m_bConfirmClean != 0; }
    virtual void UpdateBrowser();
    virtual void OpenBrowser(bool hidden);
    // A browse request of the services module (QESH_BROWSE_*) on the
    // project folder, or with `resourceFolder` on one resource's folder,
    // browsed alone: the document's browser window opens, shown or hidden,
    // and browses; or its browse stops. False for a folder that is not the
    // open project's or one of its resources', and when no window opens.
    bool ServeBrowseRequest(int kind, const std::string& folder, bool resourceFolder);
    // A build's state notice for the document's browser window.
    void BlockBrowser(uint32_t w, uint32_t l);
    // A browse runs in the document's browser window.
    bool IsBrowsing() const;
    // True when cleaning may go on (asks when the confirmation flag is set).
    bool ConfirmClean();

    // Whether the version-control commands are in use (status in the title).
    void SetVersionControlEnabled(bool enabled) { m_bVersionControl = enabled; }
    bool IsVersionControlEnabled() const { return m_bVersionControl; }

    // The resources could not be marked as used by this workbench: the
    // project is only read.
    bool IsResourceLockFailed() const { return m_bLockFailed; }
    int AreResourcesLocked() const { return m_bResourcesLocked; }

    Zam_CProject* GetProject() const { return m_pProject; }
    Zam_CProjectStructure* GetProjectStructure() const { return m_pStructure; }
    const std::string& GetTitle() const { return m_strTitle; }
    Zam_CConfiguration* GetCurrentConfiguration() const { return m_pCurrentConfiguration; }

    // ---- views
    void AddView(Zam_IArchitectureView* view);
    void RemoveView(Zam_IArchitectureView* view);
    // Rebuilds the link and hardware lists from the document's views.
    virtual void OnChangedViewList();
    const std::vector<Zam_IProjectObserver*>& GetLinkViews() const { return m_linkViews; }
    const std::vector<Zam_IProjectObserver*>& GetHardwareViews() const { return m_hardwareViews; }

    // ---- selection and the views it lives in
    Zam_CGraphItem* GetSelectedItem() const { return m_pSelectedItem; }
    // The element the commands act on: the tree selection of a selected
    // box, otherwise the selected item's own element; null without one.
    Zam_CProjectElement* GetSelectedElement() const;
    // From the selected element up through its protected parents, the first
    // one locked by a password not entered yet; null when none is.
    Zam_CProtectedElement* GetLockingProtectedElement() const;
    bool IsSelectedElementLocked() const;
    bool IsSelectedElementReadOnly() const;
    // Deselects the current item, selects `item` (it redraws itself and
    // shows its status text) and keeps its element's configuration.
    void SelectItem(Zam_CGraphItem* item);
    // Unselects the current item and clears pane 1 of the status bar.
    void DeselectItem();
    // Forgets the selected item without redrawing (its view destroys it).
    void ForgetSelectedItem() { m_pSelectedItem = nullptr; }
    // An architecture view became active.
    void OnViewActivated(Zam_CViewArchitecture* view);
    Zam_CViewArchitecture* GetActiveView() const { return m_pActiveView; }
    Zam_CViewArchitecture* GetFocusView() const { return m_pFocusView; }
    void SetFocusView(Zam_CViewArchitecture* view) { m_pFocusView = view; }
    // Print (57607): after the print hook, the print module with the
    // selected resource box, the resource selected in a configuration box's
    // tree, the configuration box, or the networks marked.
    void PrintSelection();
    // The print interface on the project folder, in single-resource mode
    // restricted to the document's resource.
    std::unique_ptr<Pog_CPrnInterface> MakePrintInterface();
    // The first architecture view of the document of class T.
    template <class T>
    T* FindView() const {
        for (Zam_IArchitectureView* view : m_views)
            if (auto* found = dynamic_cast<T*>(view)) return found;
        return nullptr;
    }
    Zam_CViewArchitecture* GetArchitectureView() const;
    Zam_CViewArchitecture* GetHardwareView() const;
    Zam_CViewArchitecture* GetLinkView() const;
    // Bring the frame of the hardware view, or of the link view, to the
    // top of the main frame; false when it has none.
    bool ActivateHardwareFrame();
    bool ActivateLinkFrame();
    Zam_CViewArchitecture* GetSingleResourceView() const;
    // The main frame's Layout: not in the single-resource mode; in a link
    // view not while a box is maximized nor during its zoom action.
    bool IsLayoutEnabled() const;
    // Repaints every architecture view.
    void RedrawAllViews();
    // The other architecture views of the same kind as `view` place their
    // items again.
    void RefreshOtherViews(Zam_CViewArchitecture* view);
    // The title of the document's frames (the single-resource view shows
    // its resource's state there).
    void SetDocumentTitle(const std::string& title) { SetTitle(title); }

    // The IEC 61499 programs of the program sections grouped by name:
    // `names` in first-seen order (hierarchy order), `lists[i]` the programs
    // named `names[i]`, `index` a name's position. Empties the three first;
    // does nothing without a project.
    void GetIec61499ProgramsByName(std::vector<std::string>& names, std::map<std::string, size_t>& index,
                                   std::vector<std::vector<Zam_CProgram*>>& lists);

    // ---- commands
    // The ids the document routes (its menus' commands).
    static const std::vector<int>& GetCommandIds();
    // Update handler: whether the command is enabled now.
    virtual bool IsCommandEnabled(int commandId);
    // Why the command is disabled now, in the user's words; empty when it
    // is enabled or no reason is known.
    std::string GetCommandRefusal(int commandId);
    // Runs a command of the document; false when the document has no
    // handler for it.
    virtual bool OnCommand(int commandId);

    // ---- saving, save as and reload (Zam_DocSave.cpp)
    // Results of SaveProjectDocument.
    enum : int { ZAM_SAVE_DONE = 6, ZAM_SAVE_NO_QUESTION = 7, ZAM_SAVE_CANCELLED = 2 };
    // Writes the project back: 6 when nothing needed saving or the user
    // answered Yes and it was saved, 7 when saved without a question or the
    // user answered No, 2 when cancelled or the model did not save it.
    int SaveProjectDocument(int ask);
    // Before closing: false only when the user cancelled (or the save
    // failed and the project stays modified).
    bool SaveModified();
    // Save (863): true when the project is saved (or needed no save).
    bool OnFileSave();
    // Save As (864): asks the destination folder, then SaveProjectAs.
    void OnFileSaveAs();
    // Copies the project folder to `destination` (a folder that does not
    // exist yet) and opens the copy in place of the project. False (the
    // user told why) when nothing was copied or the copy could not be
    // opened. The document is closed on success: callers do nothing with
    // it afterwards.
    bool SaveProjectAs(const std::string& destination);
    // Closes every document, disconnects the project database, optionally
    // compacts it and changes its password (both given: old, new, in their
    // stored forms), then opens the project again. A password the user
    // entered stays entered; with a change, the new one is entered when the
    // project was open to the user. The document is closed: callers do nothing with
    // it afterwards. 1 when the project is open again.
    // Imports a resource file (the exchange text of a resource with its
    // sources) into the configuration of the selection, or the project's
    // first one, and reloads the project; an empty `file` is asked for. 1
    // when a resource was imported.
    int ImportExchangeFile(const std::string& file);
    int ReloadProject(int compact, const std::string* oldPassword, const std::string* newPassword,
                      Zam_CDlgProgress* progress);
    // The template that made the document (its reopen goes through it).
    void SetDocTemplate(Zam_IDocTemplate* docTemplate) { m_pDocTemplate = docTemplate; }
    Zam_IDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // ---- undo and redo (Zam_DocUndo.cpp)
    // Records a change on the stack of the active view's kind (see
    // Zam_CUndoRedo for the kinds and their numbers), marks the changed
    // elements locally modified for version control, and (but for box
    // moves, kinds 6 and 11) marks the document modified and redraws.
    void RecordCommand(uint16_t kind, const std::vector<Zam_CProjectElement*>& elements, intptr_t first,
                       intptr_t second);
    // The kind of the active view (0 hardware, 1 link): it selects the undo
    // stack. Without an active view the kind last set here counts.
    uint16_t GetCommandViewKind() const;
    void SetCommandViewKind(uint16_t kind) { m_nCommandViewKind = kind; }
    bool CanUndo();
    bool CanRedo();
    void OnUndo();
    void OnRedo();
    // Set while a tree element is dragged (undo, redo and the editing
    // commands wait for its end).
    void SetTreeDragInProgress(bool dragging) { m_bTreeDrag = dragging; }
    bool IsTreeDragInProgress() const;

    // ---- renaming (Zam_DocEdit.cpp)
    // The message of a name the element may not take (empty when it may).
    std::string CheckElementName(Zam_CProjectElement* element, const std::string& name);
    // The message of a text that fails the data check `code` (empty when
    // it passes).
    std::string CheckElementText(const std::string& text, int code);
    // Renames the element and sets its comment as an undoable change; a
    // refused name is reported with its message and changes nothing.
    bool RenameElementTo(Zam_CProjectElement* element, const std::string& name, const std::string& comment);
    // The name dialog for the element (`title` empty: the dialog's own).
    void RenameElement(Zam_CProjectElement* element, const std::string& title);

    // ---- commands on the selection (Zam_DocSelection.cpp)
    // The menu text of a command whose text follows the selection (Delete,
    // Open, Cut, Copy, Paste, the tree's Rename, Unlock Resource...); empty
    // for the others. Computed by the command's update; `update` false
    // gives what the last update left.
    std::string GetCommandText(int commandId, bool update = true);
    // Whether the configuration of the selected element (the project's
    // first configuration when nothing is selected) takes a new resource.
    bool CanInsertResource();
    // Insertions at a point of a view (document units); the new element, or
    // null when none was inserted.
    Zam_CResource* AddResourceAt(int32_t x, int32_t y);
    Zam_CConfiguration* AddConfigurationAt(int32_t x, int32_t y);
    Zam_CProjectElement* AddNetworkAt(int32_t x, int32_t y);
    // A resource link drawn in a link view (linkview/Zam_DocLinks.cpp): the
    // new link, or null when the model refuses it (one exists already).
    Zam_CResourceLink* AddResourceLink(Zam_CResource* source, Zam_CResource* destination);
    // A connection drawn in a hardware view between a configuration box and
    // a network line (in either order); `pressX`: where the button went down
    // or up in the box, from its left edge (view pixels). Null when refused.
    Zam_CConnection* ConnectConfigurationToNetwork(Zam_CGraphItem* first, Zam_CGraphItem* second,
                                                   int pressX);
    // Deletes the elements of the active view's selection list; false when
    // nothing was deleted.
    bool DeleteSelection();
    // Before a change of the project's structure: the open dictionary
    // window (whose rows the change may touch) is saved and closed once the
    // user agrees; the architecture comes back to the top with its
    // selection. False when the user does not agree; true without a window.
    bool SaveAndCloseDictionary();
    // Cut, Copy and Paste through the project's copy buffer.
    bool EditCut();
    bool EditCopy();
    bool EditPaste();
    // Opens an element for the window `from` comes (Open of the trees and
    // lists): 1 when it was handed over.
    int OpenElement(Zam_CProjectElement* element, QWidget* from);
    // While debugging, the opening of a function block asks on which of its
    // instances the editor works; true when it took the opening over.
    bool EditFunctionBlockInstance(Zam_CProgram* program);
    // The box that shows the element in the views, and the same brought
    // forward and selected.
    Zam_CGraphItem* FindElementBox(Zam_CProjectElement* element);
    Zam_CGraphItem* ShowElementBox(Zam_CProjectElement* element);
    // Frees the resource from whoever holds it and takes it for this
    // workbench (saved with `save`); always 1.
    int UnlockResource(Zam_CResource* resource, int save);
    // After the configuration's property sheet ended with OK.
    void ApplyConfigurationProperties(Zam_CConfiguration* configuration);
    // Insert > Program (and its languages) into the resource of an element
    // of the Project Tree dock: a section title or a program of it says
    // where, the resource or another of its entries means its programs.
    // Whether the command can run there, and the program it added (none
    // when it could not).
    bool CanAddProgramTo(int commandId, Zam_CProjectElement* element);
    Zam_CProjectElement* AddProgramTo(int commandId, Zam_CProjectElement* element);

    // ---- property sheets (Zam_DocProperties.cpp)
    void DestroyProperties();
    void CreateProperties(Zam_CProjectElement* element, const std::string& caption, QWidget* parent,
                          int firstPage);
    // Modal display: 2 without a sheet; `reloaded` tells whether the
    // project was reloaded (then the document is closed).
    int ShowProperties(int* reloaded = nullptr);
    // After OK: the object the hooks module's configuration edit put in
    // the place of the sheet's element (it may have loaded the project
    // again, and the element shown first is then gone); null when none.
    Zam_CProjectElement* ReplacedSheetElement() const;
    // Once the sheet's choices are applied to a replaced element: the
    // project is saved and every view places its items anew.
    void SaveAfterReplacedElement();
    int SetActivePropertyPage(int page);
    void EndProperties(int result);
    void RefreshActivePropertyPage();
    Zam_CProperties* GetProperties() const { return m_pProperties; }
    // `program`'s property sheet, modal, on its Code Generation page; 0
    // when another sheet is open, else the sheet's result.
    int ShowCodeSettings(Zam_CProgram* program);

    // The build library's answer whether a running build may be ended
    // (true when none runs). Installed by the build library.
    using BuildEndCheck = std::function<bool()>;
    static void SetBuildEndCheck(BuildEndCheck check);

    uint16_t m_clipboardKind = 0;
    int m_bLastBuildIsProject = 0;
    int32_t m_nLastBuiltResource = 0;
    intptr_t m_hVariableExchange = 0;
    int m_bVariableExport = 0;
    int m_bDownloadCommand = 0;

    // ---- build, download and on-line change (buildcmds/Zam_DocBuild.cpp)
    // Saves what is modified and, for a target command (905, 906, 966,
    // 971), checks whether the project must be compiled first: 1 to go on.
    int PrepareTargetCommand(int commandId);
    bool CheckProjectCompiled(int commandId);
    // Builds on the build library's worker thread; they return at once.
    // Both give whether a build started.
    bool BuildProject(int rebuild);
    void BuildSelectedResource();
    bool BuildResource(int rebuild, int save);
    void BuildGivenResource(Zam_CResource* resource, int rebuild);
    void CheckSelectedProgram();
    void CheckProgram(Zam_CProgram* program);
    // The download dialog on the targets; signals "DOWNLOAD_DONE".
    void DownloadTarget();
    void FinishOnlineChange();
    void StartScreenBuild();
    bool IsProjectWritable();
    // I/O wiring (796, and the main frame's I/O Wiring): the wiring window of
    // the main frame's active resource, opened or brought forward; the
    // dictionary window is saved and closed and the project saved first. A
    // configuration without target has no devices to wire (message 350),
    // and a user hook that answers non-zero takes the window's place.
    // Whether a wiring window shows the resource. `resource`: the one to
    // wire (its "I/O Wiring" title was opened), else the active one.
    bool OpenIoWiring(Zam_CResource* resource = nullptr);

protected:
    // Hands a browse request to the services module, which passes it back
    // to the workbench; served here at once when nobody got it, and for the
    // shown window (the command's own).
    void RequestBrowse(int kind, const std::string& folder, bool resourceFolder);
    std::optional<bool> IsBuildCommandEnabled(int commandId);
    // Why a disabled build command cannot run (empty for the others).
    std::string GetBuildCommandRefusal(int commandId);
    bool RunBuildCommand(int commandId);
    bool OpenBuild(int saveFlag);
    // The hook, the record of the build, the progress dialog and the
    // worker (a project build for a null resource); false when not started.
    bool StartBuildThread(Zam_CResource* resource, int rebuild);
    void ClearResourceCompileState(Zam_CResource* resource);
    void OnlineChangeDownload();
    void StartChain(int kind);
    void CleanProject();
    void CleanResource();
    void CleanStoredCode();
    Zam_CResource* CleanResourceTarget() const;
    // The project's title (name, comment, version-control status).
    virtual std::string MakeTitle() const;
    std::string ProjectFolder() const;
    void SetTitle(const std::string& title);
    // Marks every free resource as this workbench's; false on failure (then
    // nothing is left marked).
    bool LockAllFreeResources();
    void UnlockAllResources();
    void ReportLockFailure();

    Zam_CProjectStructure* m_pStructure;
    Zam_CProject* m_pProject = nullptr;
    std::vector<Zam_IProjectObserver*> m_linkViews;
    std::vector<Zam_IProjectObserver*> m_hardwareViews;
    std::vector<Zam_IArchitectureView*> m_views;
    Zam_CGraphItem* m_pSelectedItem = nullptr;
    Zam_CViewArchitecture* m_pActiveView = nullptr;
    Zam_CViewArchitecture* m_pFocusView = nullptr;
    Zam_CConfiguration* m_pCurrentConfiguration = nullptr;
    std::string m_strUserIdentity;
    int m_bConfirmClean = 0;
    bool m_bVersionControl = false;
    bool m_bLockFailed = false;
    bool m_bClosed = false;
    std::string m_strTitle;

    // ---- document commands
    // Update and handler of the commands that act on the selection.
    std::optional<bool> IsSelectionCommandEnabled(int commandId);
    // Cut, Copy and Delete take what the window with the keys shows
    // selected: while the Project Tree has them, its element, as the active
    // view would select it (the box of its resource or configuration, null
    // when the view has none, and the element in the box's tree). False
    // while the Project Tree does not have the keys.
    bool ProjectTreeSelection(Zam_CGraphItem*& item, Zam_CProjectElement*& tree) const;
    // Makes that the active view's selection before the command runs; false
    // when the view cannot show it selected.
    bool FollowProjectTree();
    bool RunSelectionCommand(int commandId);
    // The application's dictionary scope becomes this one and the active
    // architecture view (else the first one) opens the dictionary on it.
    void OpenDictionaryOn(int kind, const std::string& resourceLabel, const std::string& item);
    // The element of the selected box's tree, and the selected box's
    // resource or configuration.
    Zam_CProjectElement* SelectedTreeElement() const;
    Zam_CResource* SelectedBoxResource() const;
    Zam_CConfiguration* SelectedBoxConfiguration() const;
    // The resource a resource's own commands (its properties, its rename,
    // its clean) act on: the selected resource box's, or the resource
    // chosen in the selected configuration box's tree.
    Zam_CResource* ChosenResource() const;
    // The resource Add Variable Group adds to: the selected resource box's;
    // for a configuration box the resource chosen in its tree, else the
    // first of its resources that has a variable-group section.
    Zam_CResource* GroupResource() const;
    // The active view's list of elements for the next command (null
    // without an active view).
    std::vector<Zam_CProjectElement*>* ActiveSelectionList() const;
    // Takes the element Cut and Copy work on into the active view's list.
    bool TakeClipboardElement(bool forCopy);
    void ShowLockedByOther(Zam_CProjectElement* element);
    void ShowElementProperties(int commandId);
    // Where Insert > Program puts a program: a resource and the section
    // title or program of its tree chosen (none: its programs), from the
    // Project Tree dock when the command follows it (Zam_CMainFrame::
    // CommandElement), else from the selected resource box.
    struct ProgramPlace {
        Zam_CResource* resource = nullptr;
        Zam_CProjectElement* where = nullptr;
        bool fromProjectTree = false;
    };
    ProgramPlace InsertProgramPlace() const;
    static ProgramPlace ProgramPlaceOf(Zam_CProjectElement* element);
    bool CanAddProgramAt(int commandId, const ProgramPlace& place);
    Zam_CProjectElement* AddProgramAt(int commandId, const ProgramPlace& place);
    void AddProgramCommand(int commandId);
    std::map<int, std::string> m_CommandTexts;
    // The document's own commands: whether one is enabled and its handler
    // (nullopt when it is none of them).
    std::optional<bool> IsDocCommandEnabled(int commandId);
    bool RunDocCommand(int commandId);
    // The HMI and tool launch commands (launch/Zam_DocLaunchCommands.cpp):
    // nullopt for a command that is not one of them.
    std::optional<bool> IsLaunchCommandEnabled(int commandId);
    std::optional<bool> RunLaunchCommand(int commandId);
    // The export commands and the import of an exchange file (Zam_DocExchange.cpp).
    std::optional<bool> IsExchangeCommandEnabled(int commandId);
    std::optional<bool> RunExchangeCommand(int commandId);
    // Variables > Import and Export through the dictionary exchange tool
    // (views/Zam_DocVariableExchange.cpp).
    std::optional<bool> IsVariableExchangeCommandEnabled(int commandId);
    std::optional<bool> RunVariableExchangeCommand(int commandId);

public:
    // Check-in and history of the project, a configuration, a resource or a
    // POU (views/Zam_DocVersionControl.cpp): 990 to 997, and 7048 and 7049,
    // which take the command of the selection's kind.
    std::optional<bool> IsVersionControlCommandEnabled(int commandId);
    std::optional<bool> RunVersionControlCommand(int commandId);
    // 1 on success or when nothing is to be done, 0 otherwise.
    int CheckIn(Zam_CProjectElement* element, int kind);
    // 1 when the history dialog was shown (a version got from it reopens
    // the project: the document is closed then), 0 when it stopped before.
    int GetFromHistory(Zam_CProjectElement* element, int kind);
    static void DeleteFolderTree(const std::string& folder, int recurse, int remove);
    // Replaces `destination` by a copy of `source`.
    static void CopyFolderTree(const std::string& source, const std::string& destination);
    void ShowOutputLine(const std::string& text);
    // Runs the target definition tool "mavi" of the binaries folder on the
    // project (with `file`: "-O" in mode 1, else "-F", and waits for it);
    // unless `noSave`, saves first and reloads what it imported afterwards.
    bool Zam_RunTargetDefinitionTool(const std::string& file, int mode, int noSave);

private:
    // Before the project is opened again (reload, Save As): what the new
    // document needs to open the same way.
    virtual void PrepareReopen() {}
    // Exchanges the version-control statuses kept with the commands that an
    // undo (`undone`) or a redo just moved.
    void PutBackCommandStatuses(uint16_t view, bool undone);
    // Before a check-in or a get: the project's repository path, given the
    // default folder and name first when it has none, with no editor open
    // and the project saved; empty when one of them fails (the user was told).
    std::string PrepareVersionControl();
    // The command 7048 or 7049 stands for with the current selection; 0 for none.
    int ChooseVersionControlCommand(int commandId);
    Zam_IDocTemplate* m_pDocTemplate = nullptr;
    Zam_CProperties* m_pProperties = nullptr;
    uint16_t m_nCommandViewKind = 1;
    bool m_bTreeDrag = false;
    // The browser window of View > Browser, closed with the document (its
    // server is the project's).
    std::unique_ptr<Yul_CInterface> m_pBrowser;
};

// Whether version control can be used: the module's answer, asked on the
// first call and whenever `refresh` is set.
bool Zam_IsVersionControlEnabled(bool refresh);

// Whether the source of a program is open in its editor program; when it is
// and `show` is set, "Document is currently open" is shown, naming the
// program, its editor and the refused `operation` ("rename", "delete", ...).
bool Zam_IsProgramOpenInEditor(Zam_CProgram* program, bool show, const char* operation = nullptr);
// The editor program of a program's language ("Vek", "Lyrsfc", "Orkfc"),
// nullptr for a language without editor; whether that editor has the
// program's source open.
const char* Zam_EditorProgramOf(const Zam_CProgram& program);
bool Zam_IsProgramSourceOpen(Zam_CProgram& program);

// The document of the single-resource mode.
class Zam_CDocSingleRes : public Zam_CDocArchitecture {
public:
    // `resourceText`: the command line's resource name or number; it is
    // emptied when the resource is found free.
    Zam_CDocSingleRes(Zam_CProjectStructure* structure, std::string userIdentity, std::string* resourceText);

    int OnNewDocument() override;
    int IsSingleResourceMode() override { return 1; }
    void LockUsedResources() override;
    void UnlockUsedResources() override;
    void OnChangedViewList() override;
    void UpdateBrowser() override;
    void OpenBrowser(bool hidden) override;
    // The caption names the chosen resource too, and the project is not
    // renamed in this mode.
    void ShowProjectName() override {}

    Zam_CResource* GetCurrentResource() const { return m_pCurrentResource; }

protected:
    // The reopened document works on the same resource.
    void PrepareReopen() override;

private:
    std::string ResourceFolder() const;

    int m_bAllResourcesLocked = 0;
    Zam_CResource* m_pCurrentResource = nullptr;
    std::string* m_pResourceText;
};

// The argument text the import wizard reads: the project's folders, its
// tree of configurations, resources and POUs, and one connection entry per
// connection of each configuration (a configuration without any talks to
// the local simulator, "HSD"), the one of `selected` marked current.
std::string Zam_ImportWizardArguments(Zam_CProject& project, Zam_CProjectElement* selected);
