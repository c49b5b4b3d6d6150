#pragma once
// The Qt faces of the questions that the project model and the application
// ask: message boxes (the platform's message sink), the database update
// dialog, the password prompt of protected elements, the open-project and
// new-project dialogs.
#include <cstdint>
#include <memory>
#include <string>

#include "projectmodel/Zam_CDBPatch.h"
#include "workbench/shell/Zam_CDlgNewProject.h"
#include "controls/Zoph/Zoph.h"
#include "platform/usermsg/UserMessages.h"

class QDialog;
class QWidget;
class Zam_CProject;

// Message boxes as QMessageBox (a headless process answers the default
// button, as the standard sink does).
class Zam_CQtMessageSink : public plat::usermsg::IUserMessages {
public:
    int Show(const std::string& text, const std::string& caption, uint32_t flags) override;
    // Queued to the application's thread, which shows it when it gets there.
    void Post(const std::string& text, const std::string& caption, uint32_t flags) override;
};
Zam_CQtMessageSink& Zam_GetQtMessageSink();

// The database update dialog of the project model.
class Zam_CDBPatchQtView : public Zam_IDBPatchView {
public:
    explicit Zam_CDBPatchQtView(QWidget* parent);
    ~Zam_CDBPatchQtView() override;
    void SetItemText(int controlId, const std::string& text) override;
    void EnableUpdate(bool enabled) override;
    void ShowWarningIcon() override;
    void RunModal(Zam_CDBPatch& dialog) override;
    // The window itself, for its owner to look at.
    QDialog& Dialog();

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

// The password prompt of protected elements.
class Zam_CQtPasswordPrompt : public Zoph_IPasswordPrompt {
public:
    int DoModal(intptr_t parentWindow, const std::string& elementName, const std::string& storedPassword) override;
};

// The password dialog of a protected project element: asks again after a
// wrong entry until the right one or Cancel.
class Zam_CQtElementPasswordPrompt : public Zoph_IElementPasswordPrompt {
public:
    int DoModal(intptr_t parentWindow, const std::string& elementName, const std::string& className,
                const std::function<bool(const std::string& typed)>& enter) override;
};

// Installs (and removes) the model's dialog factories.
void Zam_InstallModelDialogs();
void Zam_RemoveModelDialogs();

struct Zam_OpenProjectChoice {
    std::string path;
    int readOnly = 0;
    int singleResource = 0;
    int advancedOptions = 0;
};
// The open-project dialog: start folder, proposed path; the choice in and
// out. 1 on OK, 0 on Cancel.
int Zam_ShowOpenProjectDialog(const std::string& startFolder, const std::string& proposedPath,
                              Zam_OpenProjectChoice& choice, int enhancedHooksLoaded, QWidget* parent);

// The new-project dialog (Zam_CDlgNewProject) on `texts`, with the
// installation's projects and templates folders; 1 on OK (the texts then
// name a project that can be made).
int Zam_ShowNewProjectDialog(Zam_NewProjectTexts& texts, const std::string& projectsFolder,
                             const std::string& templatesFolder, QWidget* parent);

// Asks for the password of a protected project and enters it.
void Zam_AskProjectPassword(Zam_CProject* project, QWidget* parent);

// "Zam_NormaliseProjectPath": the path of a project database.
std::string Zam_NormaliseProjectPath(const std::string& path);
// Why `path` (a project folder or its database) cannot be opened as a
// project ("" when it can be tried): missing, without a database, or a
// file that is no database.
std::string Zam_ProjectDatabaseFault(const std::string& path);
int Zam_ReadOpenWithAdvancedOption();
