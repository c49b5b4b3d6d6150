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
#include <string>
#include <vector>

#include "projectmodel/Zam_CBaseDocument.h"
#include "projectmodel/Zam_IProjectObserver.h"

class Zam_CProject;
class Zam_CProjectStructure;
class Zam_CConfiguration;
class Zam_CProgram;
class Zam_CResource;
class Zam_CProjectElement;
class Zam_CProtectedElement;
class Zam_CGraphItem;
class Zam_CViewArchitecture;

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

    void SetCleanConfirmation(bool confirm) { m_bConfirmClean = confirm ? 1 : 0; }
    bool GetCleanConfirmation() const { return m_bConfirmClean != 0; }
    virtual void UpdateBrowser();
    virtual void OpenBrowser(bool hidden);
    // True when cleaning may go on (asks when the confirmation flag is set).
    bool ConfirmClean();

    // Whether the version-control commands are in use (status in the title).
    void SetVersionControlEnabled(bool enabled) { m_bVersionControl = enabled; }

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
    Zam_CViewArchitecture* GetSingleResourceView() const;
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
    // Runs a command of the document; false when the document has no
    // handler for it.
    virtual bool OnCommand(int commandId);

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

protected:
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
};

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

    Zam_CResource* GetCurrentResource() const { return m_pCurrentResource; }

private:
    std::string ResourceFolder() const;

    int m_bAllResourcesLocked = 0;
    Zam_CResource* m_pCurrentResource = nullptr;
    std::string* m_pResourceText;
};
