#pragma once
// The root element of the open project: configurations, networks and the
// three top sections, with their load from the database, the refresh after
// another program changed it, the editing operations, the save and the
// project folder.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/recordsets/base/Ruk_Object.h"
#include "projectmodel/Zam_CProtectedElement.h"
#include "projectmodel/Zam_CUndoRedo.h"
#include "projectmodel/Zam_CCopyPaste.h"  // added for undo

class Zam_CProjectStructure;
class Zam_CConfiguration;
class Zam_CResource;
class Zam_CProgram;
class Zam_CVariableGroup;
class Zam_CTreeTitle;
class Zam_CNetwork;
class Zam_CConnection;
class Zam_CResourceLink;
class Zam_CGraphFile;
class Zam_CStepDebug;
class Zam_CSaveJournal;
namespace plat::folders {
class FileLock;
}
class Zam_IProjectObserver;
class Ruk_CTConfiguration;
class Ruk_CTResource;
class Ruk_CTGroup;
class Ruk_CTPOU;
class Ruk_CTResourceLinks;

// A point of an architecture view; (-1, -1) means "no position chosen".
struct Zam_SPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool IsUnset() const { return x == -1 && y == -1; }
};

class Zam_CProject : public Zam_CProtectedElement {
public:
    // Makes the three top sections ("Link architecture", "Hardware
    // architecture", "Binding list") as children.
    Zam_CProject(Zam_CProjectStructure* structure, int32_t reference, const std::string& name,
                 const std::string& singleLineComment, const std::string& description,
                 const std::string& storedPassword, const std::string& rowText, int readOnly);
    ~Zam_CProject() override;

    const char* GetRuntimeClassName() const override { return "Zam_CProject"; }

    // ----- load (the full load and its steps) -----
    void LoadProject();
    Zam_CConfiguration* LoadConfig(Zam_CNode* parent, Ruk_CTConfiguration* row, int notify);
    Zam_CResource* LoadResource(Zam_CConfiguration* configuration, Ruk_CTResource* row, int notify);
    void LoadVariableGroup(Zam_CTreeTitle* title, Ruk_CTGroup* row, int notify);
    void LoadPOU(Zam_CResource* resource, Ruk_CTPOU* row, int notify);
    void LoadPOU1499(Zam_CResource* resource, Ruk_CTPOU* row, int notify);
    void LoadPlacePrograms(Zam_CResource* resource);
    void LoadPlacePrograms(Zam_CResource* resource, Zam_CProjectElement* title);
    // What the placing of a section's nested programs shares: the programs
    // of the resource by reference (the first in tree order), where a father
    // is found without walking the resource, and the programs each father
    // takes, put among its children in one go once all are placed.
    struct ProgramPlacing {
        std::unordered_map<int32_t, Zam_CProjectElement*> byReference;
        std::unordered_map<Zam_CProjectElement*, std::vector<Zam_CProjectElement*>> children;
        std::vector<Zam_CProjectElement*> fathers;  // in the order of their first child
    };
    void LoadPlaceProgram(Zam_CResource* resource, Zam_CProgram* program, ProgramPlacing* placing = nullptr);
    void LoadPlaceFunctionBlock(Zam_CResource* resource, Zam_CProgram* program, int place,
                                ProgramPlacing* placing = nullptr);
    void LoadNetworks();
    void LoadConnections(Zam_CNetwork* network);
    void LoadResourceLinks();
    Zam_CResourceLink* LoadLink(Ruk_CTResourceLinks* row);
    // The links of `rows` between their ends, the resources looked up once;
    // those made, in row order.
    std::vector<Zam_CResourceLink*> LoadLinks(const std::vector<Ruk_CTResourceLinks*>& rows);
    // Takes `links` out of both their ends, each end in one pass, and
    // destroys them.
    static void DestroyLinks(const std::vector<Zam_CResourceLink*>& links);

    // ----- refresh after another program changed the database -----
    Zam_CResource* UpdateResourceFromRefresh(Zam_CResource* resource, Ruk_CTResource* row);
    // `next`: the child of the configuration the resource goes before (a
    // refreshed resource keeps its place); null puts it last.
    Zam_CResource* LoadResourceFromRefresh(Zam_CConfiguration* configuration, Ruk_CTResource* row,
                                           const Zam_CNode* next = nullptr);
    Zam_CConfiguration* UpdateConfigFromRefresh(Zam_CConfiguration* configuration, Ruk_CTConfiguration* row);
    Zam_CConfiguration* LoadConfigFromRefresh(Ruk_CTConfiguration* row);
    void DeleteResourceFromRefresh(Zam_CResource* resource);
    void DeleteConfigFromRefresh(Zam_CConfiguration* configuration);
    void RefreshNetworks();

    // ----- queries -----
    int GetNbConfiguration();
    void GetResNbList(std::string& out, int all);
    int32_t GetRefFirstConfig();
    Zam_CConfiguration* FindConfig();
    Zam_CConfiguration* FindConfig(const std::string& name);
    Zam_CConfiguration* FindConfig(int32_t reference);
    Zam_CProgram* SearchPou(const std::string& configuration, const std::string& resource, const std::string& pou);
    int IsAResourceSimulate();

    // ----- element base -----
    Zam_CProject* GetProject() override { return this; }
    std::string GetClassNameA() override { return "Zam_CProject"; }
    std::string GetAbsoluteDirectory() override;
    void SelectConfigurations(std::vector<Zam_CConfiguration*>& configurations) override;
    void SendMessageA(int message, uint32_t wParam, Zam_CProjectElement* element, int allViews) override;
    void SendTextMessage(int message, uint32_t wParam, const std::string& text, int allViews) override;
    // Writes the project row (and renames the project folder after a rename).
    void SaveElement(Zam_CProject* project, bool a, bool b) override;

    // ----- views -----
    void AddView(Zam_IProjectObserver* view);
    void AddViewLinkGrid(Zam_IProjectObserver* view);

    // ----- editing -----
    Zam_CConfiguration* AddConfig(const Zam_SPoint* point);
    Zam_CResource* AddResource(Zam_SPoint point, Zam_CConfiguration* configuration);
    Zam_CResource* AddUndefinedResource(int index, const std::string& configuration, const std::string& resource,
                                        int32_t number);
    Zam_CProgram* AddProgram(int32_t kind, Zam_CProjectElement* resource, Zam_CProjectElement* selected,
                             int iec61499, int composite);
    Zam_CVariableGroup* AddGroup(Zam_CProjectElement* resource);
    Zam_CTreeTitle* AddTitle(int section, Zam_CProjectElement* element);
    Zam_CNetwork* AddNetwork(const Zam_SPoint* point);
    Zam_CConnection* AddConnect(Zam_CProjectElement* first, Zam_CProjectElement* second, int flag);
    Zam_CResourceLink* AddLink(Zam_CResource* start, Zam_CResource* end);
    void AddAll();
    void Delete(Zam_CProjectElement* element);
    void DeleteAllLinks();

    // ----- save -----
    // Result: 7 when nothing was asked and the save ran, the answer (IDYES,
    // IDNO, IDCANCEL) when asked, 2 when the element check failed or the
    // save was not kept. A save is kept whole or not at all: its database
    // writes are one transaction and its folder changes are journaled (see
    // Zam_CSaveJournal); one program saves a project at a time, and a
    // program whose project was saved by another since it loaded it refuses
    // to save over it. A save not kept leaves the project modified and
    // tells the user once what could not be written.
    int SaveProject(int unused, int keepDeleted, int ask, int removeDeleted, int saveLayout, int* unused2);
    void RestoreSavedNames();
    void SaveGraphicInfo();
    void SaveTargetTable();
    // Compacts the project database (closed meanwhile) and reconnects; 1
    // when the compaction was done.
    int CompactDatabase();
    void Clean(Zam_CProject* project) override;
    void Clean() { Clean(this); }
    void RemoveAllFiles();
    void ReloadAfterImport();

    // ----- folders and files -----
    int CreateDir(const std::string& folder);
    int RenameDir(const std::string& oldFolder, const std::string& newFolder);
    void DestroyDir(const std::string& folder);
    // Copies every entry; returns 1 when every file and folder was copied.
    int CopyDir(const std::string& source, const std::string& destination);
    void RemoveFiles(const std::string& pattern);
    // Removes the files the build writes into a configuration folder (and
    // only those: users' own documents there stay).
    void RemoveConfigurationBuildFiles(const std::string& folder);
    void ModifyResourceDir(const std::string& oldPrefix, const std::string& newPrefix);
    void RemoveSpecific1499SplitFilesFromAllResources(const std::string& name);
    static void DeleteDir(const std::string& folder, int recursive, int removeFolder);

    // ----- version-control repository -----
    std::string GetVSCRepositoryPath(int check);
    int SetVSCRepositoryPath(const std::string& path, int check);
    void SetVSCRepositoryName(const std::string& name);
    int IsVSCRepositoryPathValid(const std::string& path);

    // ----- members used by the elements -----
    Zam_CProjectStructure* GetStructure() const { return m_pStructure; }
    Ruk_CDataServer* GetDataServer() override { return m_pDataServer; }
    const std::string& GetProjectFolder() const { return m_strFolderName; }
    void SetProjectFolder(const std::string& folder) { m_strFolderName = folder; }
    Ruk_CObList& GetPOUTypes() { return m_POUTypes; }
    Ruk_CObList& GetTargets() { return m_Targets; }           // Ruk_CTTarget rows
    Ruk_CObList& GetNetworks() { return m_Networks; }         // Ruk_CTNetwork rows
    Ruk_CObList& GetTypeCodes() { return m_TypeCodes; }       // Ruk_CQCodeForAllTargets rows
    Zam_CStepDebug* GetStepDebug() const { return m_pStepDebug; }
    Zam_CGraphFile* GetGraphFile() const { return m_pGraphFile; }
    Zam_CUndoRedo& GetHardwareUndo() { return m_HardwareUndo; }
    Zam_CUndoRedo& GetLinkUndo() { return m_LinkUndo; }
    void EmptyUndoRedo() {
        m_HardwareUndo.RemoveAll();
        m_LinkUndo.RemoveAll();
    }
    // Drops the undo and redo commands that act on `elements`, which are
    // destroyed at once (read again from the database), not by a save.
    void RemoveCommandsOf(const std::vector<Zam_CProjectElement*>& elements) {
        m_HardwareUndo.RemoveCommandsOf(elements);
        m_LinkUndo.RemoveCommandsOf(elements);
    }
    int GetCleanOnLoad() const { return m_bCleanOnLoad; }
    void SetCleanOnLoad(int clean) { m_bCleanOnLoad = clean; }
    int IsRemoveEverything() const { return m_bRemoveEverything; }
    int GetAdvancedOptions() const { return m_bAdvancedOptions; }
    int32_t GetLastResourceNumber() const { return m_nLastResourceNumber; }
    void SetLastResourceNumber(int32_t number) { m_nLastResourceNumber = number; }
    int32_t GetConfigurationCounter() const { return m_nConfigurationCounter; }
    const std::string& GetVSCRepositoryName() const { return m_strVSCRepositoryName; }
    const std::string& GetRowText() const { return m_strRowText; }
    void SetVSCStatusWord(uint16_t status) { m_nVSCStatus = status; }

    // Base name of the last ".had" file that CopyDir copied.
    static std::string m_strVelscopeHADFileNameOnNewProject;

    // added for save
    // The folder copy and removal of CopyDir and DestroyDir, for callers
    // without an open project (a new project is copied from its template).
    static int CopyFolderTree(const std::string& source, const std::string& destination);
    static void DestroyFolderTree(const std::string& folder);
    // The repository path as held, without the check and the row write of
    // SetVSCRepositoryPath (the project is being built from its row).
    void SetVSCRepositoryPathRaw(const std::string& path) { m_strVSCRepositoryPath = path; }
    const std::string& GetVSCRepositoryPathRaw() const { return m_strVSCRepositoryPath; }
    // The form written to the row: relative (".\...") inside the project
    // folder, as held otherwise.
    std::string GetVSCRepositoryPathForRow() const;
    // Finishes or undoes the folder changes of a save that did not end (a
    // program killed while saving), unless another program is saving the
    // project now, and notes the save generation the project is loaded at.
    void RecoverUnfinishedSave();

    // added for undo
    // Undo and redo: view flag 0 selects the hardware lists, any other value
    // the link lists. The numbers carry, by kind, texts (4, 12), elements
    // (5, 7) or positions, as the kinds of Zam_CUndoRedo say.
    void AddCommand(uint16_t view, uint16_t kind, const std::vector<Zam_CProjectElement*>& elements,
                    intptr_t first, intptr_t second, const std::vector<Zam_CProjectElement*>* hierarchy);
    int Undo(uint16_t view, int keep);
    int Redo(uint16_t view);
    int CanUndoHard() const { return m_HardwareUndo.IsUndoEmpty() ? 0 : 1; }
    int CanUndoLink() const { return m_LinkUndo.IsUndoEmpty() ? 0 : 1; }
    int CanRedoHard() const { return m_HardwareUndo.IsRedoEmpty() ? 0 : 1; }
    int CanRedoLink() const { return m_LinkUndo.IsRedoEmpty() ? 0 : 1; }
    // Copy, cut and paste through the project's copy buffer.
    void EditCopy(const std::vector<Zam_CProjectElement*>& selection);
    void EditCut(const std::vector<Zam_CProjectElement*>& selection);
    int EditPaste(Zam_SPoint point, Zam_CResource* resource, Zam_CProjectElement* element);
    void RemoveCopy();
    void CancelInplace();
    Zam_CCopyPaste& GetCopyPaste() { return m_CopyPaste; }

protected:
    // Tells the second view list, the first one too with `allViews`, then
    // the link grid view.
    template <typename Tell>
    void _NotifyViews(int allViews, Tell tell);
    // After a configuration or resource was loaded again from the database:
    // its layout, children and links refreshed, the undo lists emptied and
    // the workbench told.
    template <typename Element>
    void _ShowRefreshedElement(Element* element);
    // Takes `elements` (deleted, read again from the database) out of the
    // tree and destroys them with the commands that name them or what they
    // hold. Other deleted elements stay for undo and for the next save.
    void _DestroyReadAgain(const std::vector<Zam_CProjectElement*>& elements);
    // The link of a row between its two ends, added to both; null without
    // both ends.
    Zam_CResourceLink* _AddLink(Ruk_CTResourceLinks* row, Zam_CResource* start, Zam_CResource* end);

    Zam_CCopyPaste m_CopyPaste;  // added for undo
    int m_bCleanOnLoad = 0;
    int m_bRemoveEverything = 0;
    int m_bAdvancedOptions = 0;
    int32_t m_nLastResourceNumber = 0;
    int32_t m_nConfigurationCounter = 0;
    Zam_IProjectObserver* m_pLinkGridView = nullptr;
    Zam_CProjectStructure* m_pStructure = nullptr;
    Ruk_CDataServer* m_pDataServer = nullptr;
    Ruk_CObList m_POUTypes;
    Ruk_CObList m_Targets;
    Ruk_CObList m_Networks;
    Ruk_CObList m_TypeCodes;
    Zam_CStepDebug* m_pStepDebug = nullptr;
    std::string m_strVSCRepositoryPath;
    std::string m_strVSCRepositoryName;
    Zam_CUndoRedo m_HardwareUndo;
    Zam_CUndoRedo m_LinkUndo;
    Zam_CGraphFile* m_pGraphFile = nullptr;
    std::string m_strRowText;

    // added for save
    // The journal of the save under way (null outside a save): the folder
    // operations record their changes in it.
    Zam_CSaveJournal* m_pSaveJournal = nullptr;
    // The database's save generation when the project was loaded or last
    // saved by this program; unknown before the first read.
    int32_t m_nLoadedSaveGeneration = 0;
    bool m_bSaveGenerationKnown = false;

private:
    // The steps of a save that may fail, kept whole or not at all: false
    // when nothing was kept (the user was told).
    bool _WriteProjectSave(int keepDeleted, int removeDeleted);
    // Takes the save lock and reads the database's save generation: false
    // (the user told why) when another program saves the project now or
    // saved it since this one loaded it.
    bool _MaySave(plat::folders::FileLock& lock, int32_t& generation);
    // The element writes of a save, in their order.
    void _RunSaveSteps(int keepDeleted, int removeDeleted);
    // RestoreSavedNames, passing over the deleted elements that are about
    // to leave the tree when `skipDeleted`.
    void _SaveDirtyAgain(bool skipDeleted);
    // The project folder follows a renamed project (the database is closed
    // while it moves).
    void _MoveProjectFolder();
    std::string m_strRefusedFolderName;  // the last project name refused as a folder name
};
