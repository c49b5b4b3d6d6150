// The architecture document's saving: the save routine the other commands
// call, Save, Save As (a copy of the project folder opened in place of the
// project), Compact Database, and the reload of the project after a change
// that the database only takes on a fresh connection.
#include <QDialog>
#include <filesystem>
#include <system_error>

#include "database/server/Ruk_CDataServer.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_IWorkbench.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CDlgProgress.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/views/Zam_CDlgSaveProjectAs.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace usermsg = plat::usermsg;
namespace paths = plat::paths;

namespace {

// Depth of the saves under way when no application counts them.
int g_saveDepth = 0;

// Raises the application's lock count for a scope: only the outermost save
// asks, and the services module is told that the workbench is busy.
class AppLock {
public:
    AppLock() : m_pApp(Zam_GetApp()) {
        if (m_pApp)
            m_pApp->IncrementLockCount();
        else
            ++g_saveDepth;
    }
    ~AppLock() {
        if (m_pApp)
            m_pApp->DecrementLockCount();
        else
            --g_saveDepth;
    }
    AppLock(const AppLock&) = delete;
    AppLock& operator=(const AppLock&) = delete;
    // Whether this is the only lock held.
    bool IsOutermost() const { return (m_pApp ? m_pApp->GetLockCount() : g_saveDepth) == 1; }

private:
    CZamApp* m_pApp;
};

// The template the project is shown through again after a reopen: the
// application's current one, else the document's own.
Zam_IDocTemplate* ReopenTemplate(Zam_IDocTemplate* own) {
    CZamApp* app = Zam_GetApp();
    if (app && app->GetCurrentTemplate()) return app->GetCurrentTemplate();
    return own;
}

void CloseDocuments(Zam_IDocTemplate* docTemplate) {
    CZamApp* app = Zam_GetApp();
    if (app && app->GetCurrentTemplate())
        app->CloseAllDocuments();
    else if (docTemplate)
        docTemplate->CloseAllDocuments();
}

// Opens `database` in the project structure and shows it through the
// template; `enteredPassword` (stored form, may be empty) is entered for a
// protected project so that the user is not asked again.
bool OpenAndShow(Zam_CProjectStructure& structure, Zam_IDocTemplate* docTemplate, const std::string& database,
                 int updateMoved, const std::string& enteredPassword) {
    CZamApp* app = Zam_GetApp();
    const int readOnly = app ? app->GetCommandLineInfo()->m_bReadOnly : 0;
    if (!structure.Open(database, readOnly, updateMoved)) return false;
    Zam_CProject* project = structure.GetProject();
    if (project && project->IsPasswordProtected() && !enteredPassword.empty())
        project->SetEnteredStoredPassword(enteredPassword, 1);
    if (!docTemplate || !docTemplate->OpenNewDocument(true)) return false;
    docTemplate->LoadDocPlacement();
    // The project tree let go of the project with the old document: it is
    // filled again from the reopened one, and the views drawn on it.
    if (Zam_CMainFrame* frame = Zam_GetMainFrame()) frame->OnProjectOpened();
    if (auto* document = dynamic_cast<Zam_CDocArchitecture*>(docTemplate->GetDocument())) document->RedrawAllViews();
    if (app) app->UpdateCommandStates();
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Saving

int Zam_CDocArchitecture::SaveProjectDocument(int ask) {
    if (!m_pProject || m_bClosed) return ZAM_SAVE_CANCELLED;
    if (!IsModified()) return ZAM_SAVE_DONE;
    CZamApp* app = Zam_GetApp();
    const int askNow = ask && (!app || app->GetSaveRequest()) ? 1 : 0;
    const int editorsClosed = ZAM_QESH(QeshIsEditorOpen, 0) ? 0 : 1;
    // The single-resource mode does not write the layout of the views.
    const int saveLayout = app && app->GetCommandLineInfo()->m_bSingleResource ? 0 : 1;
    int cleanAfter = 0;
    const std::string folder = m_pProject->GetProjectFolder();
    const int result = m_pProject->SaveProject(editorsClosed, 0, askNow, 1, saveLayout, &cleanAfter);
    // A renamed project's folder moved with the save.
    if (app && m_pProject->GetProjectFolder() != folder) app->ProjectFolderMoved(folder, m_pProject->GetProjectFolder());
    ShowProjectName();
    if (result == ZAM_SAVE_CANCELLED) return result;
    if (askNow && result != ZAM_SAVE_DONE) return result;
    // The model asks for the compiled files to be cleaned through its
    // output flag.
    if (cleanAfter == 1)
        if (Zam_CMainFrame* frame = Zam_GetMainFrame()) frame->OnCleanProject();
    m_bModified = 0;
    m_bLastBuildIsProject = 1;
    m_pProject->RemoveCopy();
    m_clipboardKind = 0;
    if (app) app->SetSavedSinceOpening(1);
    RedrawAllViews();
    return result;
}

bool Zam_CDocArchitecture::SaveModified() {
    // A label being typed in the Project Tree is part of what is saved.
    if (Zam_CMainFrame* frame = Zam_GetMainFrame())
        if (CZamIOConfigView* content = frame->GetProjectContent()) content->FinishLabelEdit();
    AppLock lock;
    // Only the first of nested saves asks.
    return SaveProjectDocument(lock.IsOutermost() ? 1 : 0) != ZAM_SAVE_CANCELLED;
}

namespace {

// Save and Save As write what the dictionary window holds too, first.
void SaveDictionaryEdits() {
    if (CZamApp* app = Zam_GetApp())
        if (DIC_CChildFrame* dictionary = Zam_GetDictionaryFrame(*app); dictionary && dictionary->GetDocument().IsModified())
            dictionary->GetDocument().SaveChanges();
}

}  // namespace

bool Zam_CDocArchitecture::OnFileSave() {
    AppLock lock;
    SaveDictionaryEdits();
    // The lock count is raised: SaveModified saves without asking.
    return SaveModified();
}

// ---------------------------------------------------------------------------
// Save As

void Zam_CDocArchitecture::OnFileSaveAs() {
    if (!m_pProject) return;
    {
        AppLock lock;
        SaveDictionaryEdits();
        if (!SaveModified()) return;
    }
    CZamApp* app = Zam_GetApp();
    QWidget* parent = app ? app->GetMainFrame() : nullptr;
    // The copy goes in the installation's projects folder unless the user
    // browses elsewhere.
    std::string folder = m_pStructure ? m_pStructure->GetInstallValue(RUK_FOLDER_PROJECT) : std::string();
    if (folder.empty())
        folder = std::filesystem::path(paths::ToNative(m_pProject->GetProjectFolder())).parent_path().string();
    Zam_CDlgSaveProjectAs dialog(folder, m_pStructure ? &m_pStructure->GetErrorReporter() : nullptr, parent);
    if (dialog.exec() != QDialog::Accepted) return;
    const std::string chosen = dialog.GetDestination();
    SaveProjectAs(chosen);
}

bool Zam_CDocArchitecture::SaveProjectAs(const std::string& destination) {
    if (!m_pProject || !m_pStructure) return false;
    const std::string source = m_pProject->GetProjectFolder();
    const std::string target = paths::ToNative(destination);
    const std::string caption = Zam_DocCaption();
    std::error_code error;
    const std::filesystem::path targetPath = std::filesystem::weakly_canonical(target, error);
    const std::filesystem::path sourcePath = std::filesystem::weakly_canonical(paths::ToNative(source), error);
    // A copy inside the project would copy itself.
    const auto inside = [&] {
        for (std::filesystem::path at = targetPath; !at.empty() && at != at.parent_path(); at = at.parent_path())
            if (at == sourcePath) return true;
        return false;
    };
    if (target.empty() || std::filesystem::exists(targetPath, error) ||
        !std::filesystem::is_directory(targetPath.parent_path(), error) || inside()) {
        usermsg::MessageBox(Zam_FormatDocString(ZAM_IDS_SAVE_AS_BAD_FOLDER, {destination}), caption,
                            usermsg::MB_OK | usermsg::MB_ICONWARNING);
        return false;
    }
    if (SaveModified() == false) return false;
    // Editors and browsers work on the project's files: they close first.
    if (CZamApp* app = Zam_GetApp(); app && !app->CloseEditorsAndBrowsers()) {
        usermsg::MessageBox(Zam_GetDocString(ZAM_IDS_DOCUMENT_OPEN) +
                                "\n\nClose the open editors and browsers to save the project under another name.",
                            caption, usermsg::MB_OK);
        return false;
    }
    if (!std::filesystem::create_directory(targetPath, error) ||
        !Zam_CProject::CopyFolderTree(source, target)) {
        Zam_CProject::DestroyFolderTree(target);
        usermsg::MessageBox(Zam_FormatDocString(ZAM_IDS_SAVE_AS_COPY_FAILED, {destination}), caption,
                            usermsg::MB_OK | usermsg::MB_ICONWARNING);
        return false;
    }

    // From here the document goes: only locals are used.
    PrepareReopen();
    Zam_CProjectStructure* structure = m_pStructure;
    Zam_IDocTemplate* docTemplate = ReopenTemplate(m_pDocTemplate);
    const std::string database = paths::Join(target, Zam_CProjectStructure::kDatabaseFileName);
    const std::string previous = structure->GetMDBFullName();
    CZamApp* app = Zam_GetApp();
    Zam_CWaitCursor wait;
    // The copy's folder has another name than its row: the open takes the
    // folder's name (the moved-project path of the open).
    bool opened = false;
    if (app && app->GetProjectStructure() == structure) {
        app->m_bSaveAsOpening = 1;
        app->OpenDocumentFile(database);
        app->m_bSaveAsOpening = 0;
        opened = structure->GetProject() && docTemplate && docTemplate->GetDocument() &&
                 std::filesystem::equivalent(paths::ToNative(structure->GetProject()->GetProjectFolder()),
                                             targetPath, error);
    } else {
        CloseDocuments(docTemplate);
        opened = OpenAndShow(*structure, docTemplate, database, 1, std::string());
    }
    if (opened) return true;
    // The original project comes back.
    usermsg::MessageBox(Zam_FormatDocString(ZAM_IDS_SAVE_AS_OPEN_FAILED, {destination}), caption,
                        usermsg::MB_OK | usermsg::MB_ICONWARNING);
    if (structure->GetMDBFullName() != previous || !structure->GetProject())
        OpenAndShow(*structure, docTemplate, previous, 0, std::string());
    else if (docTemplate && !docTemplate->GetDocument())
        docTemplate->OpenNewDocument(true);
    return false;
}

// ---------------------------------------------------------------------------
// Reload

int Zam_CDocArchitecture::ReloadProject(int compact, const std::string* oldPassword,
                                        const std::string* newPassword, Zam_CDlgProgress* progress) {
    if (!m_pProject || !m_pStructure) return 0;
    // The document is closed below: everything the reload needs is taken
    // now. A password the user entered is carried in its stored form only.
    PrepareReopen();
    Zam_CProjectStructure* structure = m_pStructure;
    Zam_IDocTemplate* docTemplate = ReopenTemplate(m_pDocTemplate);
    const std::string database = structure->GetMDBFullName();
    std::string entered;
    const bool open = !m_pProject->IsPasswordProtected() || m_pProject->IsEnteredPasswordValid(0);
    if (open) entered = m_pProject->GetPassword();
    const bool changePassword = oldPassword && newPassword;
    if (changePassword && open) entered = *newPassword;

    CZamApp* app = Zam_GetApp();
    Zam_CWaitCursor wait;
    if (progress) progress->SetRange(0, 4);
    if (app && app->GetOutputBar())
        app->GetOutputBar()->AddTextLine(Zam_GetDocString(ZAM_IDS_RELOADING));

    CloseDocuments(docTemplate);
    Ruk_CDataServer* server = structure->GetDataServer();
    if (server) server->DsDisconnect(1);
    if (progress) progress->StepIt(0);

    if (compact && server) {
        // A compaction that fails leaves the database as it was.
        try {
            server->DsCompactDatabase(database, std::string(), 0);
        } catch (...) {
        }
    }
    if (progress) progress->StepIt(0);

    if (changePassword && server) {
        if (oldPassword->empty() && !newPassword->empty())
            server->DsSetDatabasePassword(database, *newPassword);
        else
            server->DsChangeDatabasePassword(database, *oldPassword, *newPassword);
        if (app) app->GetCommandLineInfo()->m_strFileName = database;
    }
    if (progress) progress->StepIt(0);

    const bool opened = OpenAndShow(*structure, docTemplate, database, 0, entered);
    if (progress) progress->StepIt(0);
    return opened ? 1 : 0;
}
