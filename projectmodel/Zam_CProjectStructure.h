#pragma once
// The root of the project model and the workbench's handle on the open
// project: its own data server, the open Zam_CProject, the libraries the
// project depends on, the error reporter and the installation folders.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "projectmodel/Zam_CNode.h"

class Ruk_CDataServer;
class ERR_CError;
class Ruk_CObList;
class Ruk_CTProject;
class Zam_CProject;
class Zam_IProjectObserver;

// added for save
// The user hooks and services-module entries called around opening,
// creating and renaming a project. By default they are the hooks library's
// (Vok) and the services module's (Qesh, loaded by name); a missing entry
// answers as a missing hook does. Tests install their own.
struct Zam_ProjectHooks {
    int32_t (*onOpenProjectFile)(const char* path) = nullptr;
    int32_t (*existFunction)(const char* name) = nullptr;
    int32_t (*prjLoad)(intptr_t window, const char* path, int32_t moved, int32_t isNew) = nullptr;
    int32_t (*withAdvancedOptions)(int32_t flag) = nullptr;
    int32_t (*beforeCompactDatabase)(const char* databasePath) = nullptr;
    int32_t (*afterCompactDatabase)(const char* databasePath) = nullptr;
    int32_t (*qeshSetAdvancedOptions)(int32_t on) = nullptr;
};
// Replaces the entries (nullptr goes back to the defaults).
void Zam_SetProjectHooks(const Zam_ProjectHooks* hooks);
// The entries in force; a null entry of an installed table means "missing".
Zam_ProjectHooks Zam_GetProjectHooks();

class Zam_CProjectStructure : public Zam_CNode {
public:
    Zam_CProjectStructure();
    // Destroys the project, disconnects, and empties the temporary folder
    // of its files.
    ~Zam_CProjectStructure() override;

    const char* GetRuntimeClassName() const override { return "Zam_CProjectStructure"; }

    Zam_IDocument* GetDocument() override { return m_pDocument; }
    Ruk_CDataServer* GetDataServer() override;
    Zam_CProject* GetProject() override { return m_pProject.get(); }
    void SelectConfigurations(std::vector<Zam_CConfiguration*>& configurations) override;

    void SetDocument(Zam_IDocument* document) { m_pDocument = document; }
    // The first list receives announcements sent to all views; the second
    // every announcement. The lists are the caller's and must outlive the
    // structure's use of them.
    Zam_CProject* SetView(std::vector<Zam_IProjectObserver*>* first, std::vector<Zam_IProjectObserver*>* second);
    std::vector<Zam_IProjectObserver*>* GetFirstViewList() const { return m_pFirstViews; }
    std::vector<Zam_IProjectObserver*>* GetSecondViewList() const { return m_pSecondViews; }

    // `path`: the project database file ("<folder>/PrjLibrary.mdb").
    int Open(const std::string& path, int readOnly, int updateMoved);
    int NewProject(const std::string& name, const std::string& parentFolder, const std::string& singleLineComment,
                   const std::string& templateName, int updateWithoutAsking);
    void Close();
    std::string GetMDBFullName();

    void ReadDependency();
    const std::vector<std::string>& GetDependency() const { return m_Dependencies; }
    int AddDependency(const std::string& path);
    int RemoveDependency(const std::string& path);
    int ReadComment(const std::string& path, std::string& text);
    int32_t GetDepStatus(const std::string& path);
    int IsALibrary() const { return m_bIsALibrary; }
    int UseALibrary(int& anyProblem);
    int32_t MoveALibrary(const std::string& oldPath, const std::string& newPath);
    int PreCountProjectNbResource(const std::string& path, int unused);

    // While set, the project's save asks "Save current modifications?".
    int GetConfirmation() const { return m_bConfirmation; }
    void SetConfirmation(int confirmation) { m_bConfirmation = confirmation; }
    ERR_CError& GetErrorReporter() { return *m_pError; }
    // The nine installation values in the order DsGetInfoInitFile gives them.
    const std::string& GetInstallValue(int index) const { return m_InstallValues.at(static_cast<size_t>(index)); }
    const std::string& GetSettingsFile() const { return m_strSettingsFile; }
    const std::string& GetDisplayProjectBinFolder() const { return m_strDisplayProjectBin; }
    const std::string& GetDisplayProjectFileName() const { return m_strDisplayProjectFileName; }
    int HasLibraryProblem() const { return m_bLibraryProblem; }

    // added for save
    // The database file name of a project folder.
    static constexpr const char* kDatabaseFileName = "PrjLibrary.mdb";

private:
    int _IsALibrary();
    // Connects the data server again to the project that was open before a
    // failed open (or leaves it disconnected when there was none).
    void ReconnectPrevious();

    // The steps of Open, in their order.
    // The folder's name is an identifier and the user hooks let the open go
    // on; a refused name has been shown. Nothing is connected yet.
    int CheckOpenedName(const std::string& path, const std::string& name);
    // The database has the installation's layout version (patched when
    // needed); the patch result (ZAM_DBPATCH_*).
    int PatchOpenedDatabase(const std::string& folder, int readOnly, intptr_t mainWindow);
    // The previous project is disconnected and `folder` connected; true when
    // the project-load hook is to run (it then refreshes the checksums).
    bool ConnectOpenedFolder(const std::string& folder, std::string& password);
    // The project row of the connected database, or null when there is none
    // (the previous project is then connected again). `rows` owns it.
    Ruk_CTProject* ReadOpenedProjectRow(Ruk_CObList& rows);
    // A folder moved or renamed on disk has taken its row along (`moved`
    // set); false when the user refused it (the previous project is then
    // connected again).
    bool FollowMovedFolder(Ruk_CTProject& row, const std::string& name, bool updated,
                           int updateMoved, int& moved);
    // The project-load hook has run on the closed database; the project is
    // connected again when it accepted, else the previous one. False when
    // the open does not go on.
    bool RunProjectLoadHook(intptr_t mainWindow, const std::string& path, const std::string& folder,
                            int moved, std::string& password, bool goingOn);
    // The model of the row has replaced the previous project and is loaded.
    void ReplaceProject(const Ruk_CTProject& row, const std::string& folder, int clean);

    Zam_IDocument* m_pDocument = nullptr;
    int m_bConfirmation = 1;
    std::vector<Zam_IProjectObserver*>* m_pFirstViews = nullptr;
    std::vector<Zam_IProjectObserver*>* m_pSecondViews = nullptr;
    std::unique_ptr<Ruk_CDataServer> m_pDataServer;
    std::unique_ptr<ERR_CError> m_pError;
    std::unique_ptr<Zam_CProject> m_pProject;
    std::vector<std::string> m_InstallValues;
    std::string m_strSettingsFile;
    std::string m_strDisplayProjectBin;
    std::string m_strDisplayProjectFileName;
    std::vector<std::string> m_Dependencies;
    int m_bIsALibrary = 0;
    int m_bLibraryProblem = 0;
};
