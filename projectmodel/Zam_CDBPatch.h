#pragma once
// The database patch dialog. Before a project or library database is opened
// it must have the database layout version of the installation: the dialog
// asks the patch module "Wumi" (loaded by name) whether the database needs an
// update, lets the user hooks overrule the test and the decision, tells the
// user, and runs the update.
//
// The library opens no window: the face of the dialog is a Zam_IDBPatchView
// made by the factory the program installs (Zam_SetDBPatchViewFactory), and
// the database password is asked through the prompt it installs in the
// password module (Zoph_SetPasswordPrompt). Both are process-wide because the
// dialog is built deep inside the project structure with a fixed
// constructor; without a view factory the application counts as running
// hidden (no dialog can be shown), without a prompt nobody can type the
// password and the update is cancelled.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/modules/Module.h"
#include "shared/settings/VelmoraSettings.h"

class Zam_CDBPatch;

// Controls of the dialog ("Database patcher").
enum Zam_EDBPatchControl : int {
    ZAM_IDD_DBPATCH = 2337,
    ZAM_IDC_DBPATCH_PROJECT_VERSION = 2329,
    ZAM_IDC_DBPATCH_INSTALLED_VERSION = 2331,
    ZAM_IDC_DBPATCH_MESSAGE = 2333,
    ZAM_IDC_DBPATCH_ICON = 2334,
    ZAM_IDC_DBPATCH_PROGRESS = 2335,
};

// Results of Zam_CDBPatch::DoModal.
enum Zam_EDBPatchResult : int {
    ZAM_DBPATCH_UPDATED = 1,
    ZAM_DBPATCH_NOT_UPDATED = 2,  // the database must not be opened
    ZAM_DBPATCH_NOTHING_TO_DO = 7,
};

// The window of the dialog, supplied by the program.
class Zam_IDBPatchView {
public:
    virtual ~Zam_IDBPatchView() = default;
    // Texts of the controls 2329, 2331, 2333 and 2335.
    virtual void SetItemText(int controlId, const std::string& text) = 0;
    // The "Update" button (button 1) is enabled or not.
    virtual void EnableUpdate(bool enabled) = 0;
    // The system's warning icon in control 2334.
    virtual void ShowWarningIcon() = 0;
    // Shows the window modally: every press of "Update" calls dialog.OnOK(),
    // every press of "Cancel" (or closing the window) dialog.OnCancel();
    // returns as soon as dialog.IsEnded() after such a call.
    virtual void RunModal(Zam_CDBPatch& dialog) = 0;
};

// Makes the view of one dialog for a parent window; nullptr when no window
// can be shown.
using Zam_DBPatchViewFactory = std::function<std::unique_ptr<Zam_IDBPatchView>(intptr_t parentWindow)>;
// Installs the process-wide factory; an empty one means the application
// runs hidden.
void Zam_SetDBPatchViewFactory(Zam_DBPatchViewFactory factory);

// A view that plays a script of button presses (tests and headless runs).
// What the dialog showed is kept in a record shared with the caller.
class Zam_CScriptedDBPatchView : public Zam_IDBPatchView {
public:
    enum Press { PRESS_UPDATE, PRESS_CANCEL };
    struct Record {
        bool shown = false;                 // RunModal was reached
        std::map<int, std::string> texts;   // last text of each control
        bool updateEnabled = true;
        bool warningIcon = false;
        std::vector<bool> openAfterPress;   // the dialog stayed open after press i
        bool closedAfterScript = false;     // the script ran out: the window was closed
    };
    Zam_CScriptedDBPatchView(std::vector<Press> presses, std::shared_ptr<Record> record);
    // A factory that makes a view playing `presses` for every dialog.
    static Zam_DBPatchViewFactory Factory(std::vector<Press> presses, std::shared_ptr<Record> record);

    void SetItemText(int controlId, const std::string& text) override;
    void EnableUpdate(bool enabled) override;
    void ShowWarningIcon() override;
    void RunModal(Zam_CDBPatch& dialog) override;

private:
    std::vector<Press> m_Presses;
    std::shared_ptr<Record> m_pRecord;
};

// Entries of the patch module.
using Zam_PfnWumiIsUpToDate = int32_t (*)(const char* databaseFolder, const char* patchListPath,
                                          char* projectVersion, char* installedVersion,
                                          const char* password);
using Zam_PfnWumiPatchDataBase = int32_t (*)(const char* const* databaseFolder, const char* const* password,
                                             int32_t mode, const char* patchListPath,
                                             const char* versionFinderPath, int32_t option1,
                                             int32_t option2);

class Zam_CDBPatch {
public:
    Zam_CDBPatch(const std::string& databaseFolder, int readOnly, const std::string& settingsFile,
                 const wexlib::SimpleSmartPtr<OPT_CVelmoraSettings>& settings, intptr_t parentWindow);
    virtual ~Zam_CDBPatch();
    Zam_CDBPatch(const Zam_CDBPatch&) = delete;
    Zam_CDBPatch& operator=(const Zam_CDBPatch&) = delete;

    // 1 updated, 7 nothing to do (or declined with CANCELEQNO), 2 not
    // updated: the database must not be opened.
    int DoModal(int updateWithoutAsking);
    // The raw version test of another database (with its own password);
    // 2 when the patch module cannot be loaded.
    int IsUpToDateR(const std::string& databaseFolder);

    wexlib::SimpleSmartPtr<OPT_CVelmoraSettings> GetSettings() const { return m_pSettings; }
    void GetSettings(wexlib::SimpleSmartPtr<OPT_CVelmoraSettings>& settings) const { settings = m_pSettings; }
    void SetProhookReadOnlyFlag(int flag) { m_nProhookReadOnly = flag; }

    // Handlers of the dialog (called by the view).
    bool OnInitDialog();
    void OnOK();
    void OnCancel();
    // Text colour (0x00BBGGRR) of a control drawn on a transparent
    // background; false for the controls drawn as usual.
    static bool OnCtlColor(int controlId, uint32_t& textColor);

    // The dialog was ended, and with which result.
    bool IsEnded() const { return m_bEnded; }
    int GetEndResult() const { return m_nEndResult; }

    int GetStatus() const { return m_nStatus; }
    const std::string& GetProjectVersion() const { return m_strProjectVersion; }
    const std::string& GetInstalledVersion() const { return m_strInstalledVersion; }

private:
    bool _LoadDLL();
    bool _InitData();
    void _IsUpToDate();
    void _DisplayVersion();
    int _StartPatch();
    int _ShowDialog();
    void EndDialog(int result);
    int SettingsFlag(const char* key) const;

    Zam_PfnWumiPatchDataBase m_pfnWumiPatchDataBase = nullptr;
    Zam_PfnWumiIsUpToDate m_pfnWumiIsUpToDate = nullptr;
    int m_nStatus = -1;
    int m_nRawResult = -1;
    int m_nReadOnly = 0;
    std::string m_strPatchListPath;
    std::string m_strVersionFinderPath;
    std::string m_strDatabaseFolder;
    std::string m_strSettingsFile;
    std::string m_strPassword;        // stored form, from the password file
    std::string m_strPasswordExtra;   // the file's second text (none here)
    std::string m_strProjectVersion;
    std::string m_strInstalledVersion;
    int m_nProhookReadOnly = 0;
    std::unique_ptr<plat::modules::Module> m_hModule;
    wexlib::SimpleSmartPtr<OPT_CVelmoraSettings> m_pSettings;

    intptr_t m_hParentWindow = 0;
    Zam_IDBPatchView* m_pView = nullptr;  // while the window is shown
    bool m_bEnded = false;
    int m_nEndResult = ZAM_DBPATCH_NOT_UPDATED;
};
