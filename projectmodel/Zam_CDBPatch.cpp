#include "projectmodel/Zam_CDBPatch.h"

#include <fstream>
#include <mutex>

#include "database/server/Ruk_CConnection.h"
#include "platform/Vok/Vok.h"
#include "controls/Zoph/Zoph.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "projectmodel/Zam_IWorkbench.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"

namespace paths = plat::paths;
namespace usermsg = plat::usermsg;

namespace {

constexpr uint32_t IDS_DBPATCH_OUT_OF_DATE = 2320;
constexpr uint32_t IDS_DBPATCH_NEWER = 2321;
constexpr uint32_t IDS_DBPATCH_NO_MODULE = 2322;
constexpr uint32_t IDS_DBPATCH_NO_PATCH_LIST = 2324;
constexpr uint32_t IDS_DBPATCH_NO_VERSION_FINDER = 2325;
constexpr uint32_t IDS_DBPATCH_IN_PROGRESS = 2326;
constexpr uint32_t IDS_DBPATCH_FAILED = 2327;
constexpr uint32_t IDS_DBPATCH_READ_ONLY = 2328;

constexpr size_t kVersionBuffer = 256;

std::mutex g_uiMutex;
Zam_DBPatchViewFactory g_viewFactory;

Zam_DBPatchViewFactory ViewFactory() {
    std::lock_guard<std::mutex> lock(g_uiMutex);
    return g_viewFactory;
}

// A file that can be opened for reading, looked up without regard to case;
// `path` becomes the real path when found.
bool CanRead(std::string& path) {
    if (path.empty()) return false;
    auto real = paths::FindNoCase(path);
    if (!real || !paths::IsFile(*real)) return false;
    std::ifstream in(*real, std::ios::binary);
    if (!in) return false;
    path = *real;
    return true;
}

}  // namespace

void Zam_SetDBPatchViewFactory(Zam_DBPatchViewFactory factory) {
    std::lock_guard<std::mutex> lock(g_uiMutex);
    g_viewFactory = std::move(factory);
}

// ---------------------------------------------------------------------------
// Scripted view

Zam_CScriptedDBPatchView::Zam_CScriptedDBPatchView(std::vector<Press> presses, std::shared_ptr<Record> record)
    : m_Presses(std::move(presses)), m_pRecord(record ? std::move(record) : std::make_shared<Record>()) {}

Zam_DBPatchViewFactory Zam_CScriptedDBPatchView::Factory(std::vector<Press> presses,
                                                         std::shared_ptr<Record> record) {
    return [presses, record](intptr_t) -> std::unique_ptr<Zam_IDBPatchView> {
        return std::make_unique<Zam_CScriptedDBPatchView>(presses, record);
    };
}

void Zam_CScriptedDBPatchView::SetItemText(int controlId, const std::string& text) {
    m_pRecord->texts[controlId] = text;
}

void Zam_CScriptedDBPatchView::EnableUpdate(bool enabled) { m_pRecord->updateEnabled = enabled; }

void Zam_CScriptedDBPatchView::ShowWarningIcon() { m_pRecord->warningIcon = true; }

void Zam_CScriptedDBPatchView::RunModal(Zam_CDBPatch& dialog) {
    m_pRecord->shown = true;
    for (Press press : m_Presses) {
        if (dialog.IsEnded()) return;
        // A disabled Update button cannot be pressed.
        if (press == PRESS_UPDATE && !m_pRecord->updateEnabled) {
            m_pRecord->openAfterPress.push_back(true);
            continue;
        }
        if (press == PRESS_UPDATE)
            dialog.OnOK();
        else
            dialog.OnCancel();
        m_pRecord->openAfterPress.push_back(!dialog.IsEnded());
    }
    if (!dialog.IsEnded()) {
        m_pRecord->closedAfterScript = true;
        dialog.OnCancel();
    }
}

// ---------------------------------------------------------------------------
// Dialog

Zam_CDBPatch::Zam_CDBPatch(const std::string& databaseFolder, int readOnly, const std::string& settingsFile,
                           const wexlib::SimpleSmartPtr<OPT_CVelmoraSettings>& settings, intptr_t parentWindow)
    : m_nReadOnly(readOnly),
      m_strDatabaseFolder(databaseFolder),
      m_strSettingsFile(settingsFile),
      m_pSettings(settings),
      m_hParentWindow(parentWindow) {
    std::string binaries;
    if (m_pSettings) m_pSettings->GetFolder(10, binaries);
    // Without a binaries folder there are no patch files (never looked up
    // in the working folder).
    if (!binaries.empty()) {
        m_strPatchListPath = paths::Join(binaries, "Patch.txt");
        m_strVersionFinderPath = paths::Join(binaries, "FindPatchVersion.txt");
    }
    // Only the stored form is kept; there is no second text in this
    // system's password file.
    if (!Ruk_CConnection::ReadProjectPasswordFromIniFile(m_strDatabaseFolder, m_strPassword)) m_strPassword.clear();
    m_strPasswordExtra.clear();
}

Zam_CDBPatch::~Zam_CDBPatch() {
    m_pfnWumiPatchDataBase = nullptr;
    m_pfnWumiIsUpToDate = nullptr;
    m_hModule.reset();
}

int Zam_CDBPatch::SettingsFlag(const char* key) const {
    if (m_strSettingsFile.empty()) return 0;
    return plat::profile::GetInt(m_strSettingsFile, "Settings", key, 0);
}

bool Zam_CDBPatch::_LoadDLL() {
    if (!m_hModule) {
        m_hModule = plat::modules::Module::Load("Wumi.dll");
        if (!m_hModule) {
            usermsg::MessageBox(Zam_LoadString(IDS_DBPATCH_NO_MODULE), Zam_GetWorkbench().GetApplicationName(),
                                usermsg::MB_OK | usermsg::MB_ICONWARNING);
            return false;
        }
    }
    m_pfnWumiPatchDataBase = m_hModule->Entry<Zam_PfnWumiPatchDataBase>("Wumi_PatchDataBase");
    m_pfnWumiIsUpToDate = m_hModule->Entry<Zam_PfnWumiIsUpToDate>("Wumi_IsUpToDate");
    if (!m_pfnWumiPatchDataBase || !m_pfnWumiIsUpToDate) return false;
    if (!CanRead(m_strPatchListPath)) {
        usermsg::MessageBox(Zam_LoadString(IDS_DBPATCH_NO_PATCH_LIST), Zam_GetWorkbench().GetApplicationName());
        return false;
    }
    if (!CanRead(m_strVersionFinderPath)) {
        usermsg::MessageBox(Zam_LoadString(IDS_DBPATCH_NO_VERSION_FINDER), Zam_GetWorkbench().GetApplicationName());
        return false;
    }
    return true;
}

bool Zam_CDBPatch::_InitData() {
    if (!_LoadDLL()) return false;
    if (m_nStatus == -1) _IsUpToDate();
    return true;
}

void Zam_CDBPatch::_IsUpToDate() {
    char projectVersion[kVersionBuffer] = {};
    char installedVersion[kVersionBuffer] = {};
    m_nRawResult = m_pfnWumiIsUpToDate(m_strDatabaseFolder.c_str(), m_strPatchListPath.c_str(), projectVersion,
                                       installedVersion, m_strPassword.c_str());
    projectVersion[kVersionBuffer - 1] = '\0';
    installedVersion[kVersionBuffer - 1] = '\0';
    m_strProjectVersion = projectVersion;
    m_strInstalledVersion = installedVersion;
    if (ProHookIsUpToDate(m_strDatabaseFolder.c_str(), projectVersion, installedVersion) != 0) {
        m_nStatus = m_nRawResult;
        return;
    }
    // The hooks declared the database out of date and may have rewritten
    // both versions.
    m_nStatus = 0;
    projectVersion[kVersionBuffer - 1] = '\0';
    installedVersion[kVersionBuffer - 1] = '\0';
    m_strProjectVersion = projectVersion;
    m_strInstalledVersion = installedVersion;
}

int Zam_CDBPatch::DoModal(int updateWithoutAsking) {
    if (!_InitData()) return ZAM_DBPATCH_NOT_UPDATED;
    if (m_nStatus == 1) return ZAM_DBPATCH_NOTHING_TO_DO;
    // Without a view the application runs hidden: no dialog can be shown,
    // but an update that needs no dialog still runs.
    const bool hidden = !ViewFactory();
    if (m_nStatus == 3) return ZAM_DBPATCH_NOT_UPDATED;
    if (m_nStatus == 0) {
        int rc = ProHookBeforeUpdate(m_strDatabaseFolder.c_str(), m_nProhookReadOnly);
        if (rc < 0 && !updateWithoutAsking) return hidden ? ZAM_DBPATCH_NOT_UPDATED : _ShowDialog();
        if (rc == 1 || updateWithoutAsking) {
            int result = _StartPatch();
            if (result == 0) return ZAM_DBPATCH_UPDATED;
            if (result > 0)
                usermsg::MessageBox(Zam_LoadString(IDS_DBPATCH_FAILED), Zam_GetWorkbench().GetApplicationName(),
                                    usermsg::MB_OK | usermsg::MB_ICONWARNING);
            return ZAM_DBPATCH_NOT_UPDATED;
        }
        return ZAM_DBPATCH_NOT_UPDATED;
    }
    if (m_nStatus == 2) return hidden ? ZAM_DBPATCH_NOT_UPDATED : _ShowDialog();
    return ZAM_DBPATCH_NOT_UPDATED;
}

int Zam_CDBPatch::_ShowDialog() {
    auto factory = ViewFactory();
    std::unique_ptr<Zam_IDBPatchView> view = factory ? factory(m_hParentWindow) : nullptr;
    if (!view) return ZAM_DBPATCH_NOT_UPDATED;
    m_pView = view.get();
    m_bEnded = false;
    m_nEndResult = ZAM_DBPATCH_NOT_UPDATED;
    if (OnInitDialog() && !m_bEnded) view->RunModal(*this);
    // A view that returns without an ending press was closed.
    if (!m_bEnded) EndDialog(ZAM_DBPATCH_NOT_UPDATED);
    m_pView = nullptr;
    return m_nEndResult;
}

void Zam_CDBPatch::EndDialog(int result) {
    m_bEnded = true;
    m_nEndResult = result;
}

bool Zam_CDBPatch::OnInitDialog() {
    if (!_InitData()) {
        EndDialog(ZAM_DBPATCH_NOT_UPDATED);
        return false;
    }
    _DisplayVersion();
    if (m_pView) m_pView->ShowWarningIcon();
    if (m_nStatus == 3) EndDialog(ZAM_DBPATCH_NOT_UPDATED);
    if (m_nStatus == 1) EndDialog(ZAM_DBPATCH_NOTHING_TO_DO);
    return true;
}

void Zam_CDBPatch::_DisplayVersion() {
    if (!m_pView) return;
    m_pView->SetItemText(ZAM_IDC_DBPATCH_PROJECT_VERSION, m_strProjectVersion);
    m_pView->SetItemText(ZAM_IDC_DBPATCH_INSTALLED_VERSION, m_strInstalledVersion);
    if (m_nStatus == 1 || m_nStatus == 3) return;
    if (m_nReadOnly) {
        m_pView->SetItemText(ZAM_IDC_DBPATCH_MESSAGE, Zam_LoadString(IDS_DBPATCH_READ_ONLY));
        m_pView->EnableUpdate(false);
    } else if (m_nStatus == 2) {
        m_pView->SetItemText(ZAM_IDC_DBPATCH_MESSAGE, Zam_LoadString(IDS_DBPATCH_NEWER));
        m_pView->EnableUpdate(false);
    } else if (m_nStatus == 0) {
        m_pView->SetItemText(ZAM_IDC_DBPATCH_MESSAGE, Zam_LoadString(IDS_DBPATCH_OUT_OF_DATE));
    }
}

void Zam_CDBPatch::OnOK() {
    if (m_nStatus != 0) {
        EndDialog(ZAM_DBPATCH_UPDATED);
        return;
    }
    const bool closeAfterUpdate = SettingsFlag("DisableCleanProjectAfterUpdate") != 0;
    int result = _StartPatch();
    if (result < 0) return;  // the password was not given: the dialog stays
    if (result == 0) {
        EndDialog(ZAM_DBPATCH_UPDATED);
        return;
    }
    // With DisableCleanProjectAfterUpdate the dialog closes once the update
    // has ended, telling its real outcome; otherwise it stays open with the
    // error shown.
    if (closeAfterUpdate) {
        usermsg::MessageBox(Zam_LoadString(IDS_DBPATCH_FAILED), Zam_GetWorkbench().GetApplicationName(),
                            usermsg::MB_OK | usermsg::MB_ICONWARNING);
        EndDialog(ZAM_DBPATCH_NOT_UPDATED);
        return;
    }
    if (m_pView) m_pView->SetItemText(ZAM_IDC_DBPATCH_PROGRESS, Zam_LoadString(IDS_DBPATCH_FAILED));
}

void Zam_CDBPatch::OnCancel() {
    EndDialog(SettingsFlag("CANCELEQNO") == 1 ? ZAM_DBPATCH_NOTHING_TO_DO : ZAM_DBPATCH_NOT_UPDATED);
}

bool Zam_CDBPatch::OnCtlColor(int controlId, uint32_t& textColor) {
    if (controlId != ZAM_IDC_DBPATCH_PROGRESS) return false;
    textColor = 0x000080;  // red 128, green 0, blue 0
    return true;
}

int Zam_CDBPatch::_StartPatch() {
    if (!m_strPassword.empty()) {
        Zoph_IPasswordPrompt* prompt = Zoph_GetPasswordPrompt();
        int answer = prompt ? prompt->DoModal(m_hParentWindow, m_strDatabaseFolder, m_strPassword) : usermsg::IDCANCEL;
        if (answer != usermsg::IDOK) return -1;
    }
    if (m_pView) {
        m_pView->SetItemText(ZAM_IDC_DBPATCH_PROGRESS, Zam_LoadString(IDS_DBPATCH_IN_PROGRESS));
        m_pView->EnableUpdate(false);
    }
    int32_t result = 0;
    if (m_nRawResult == 0 && m_pfnWumiPatchDataBase) {
        const char* folder = m_strDatabaseFolder.c_str();
        const char* password = m_strPassword.c_str();
        result = m_pfnWumiPatchDataBase(&folder, &password, 1, m_strPatchListPath.c_str(),
                                        m_strVersionFinderPath.c_str(), 0, 0);
    }
    ProHookAfterUpdate(m_strDatabaseFolder.c_str());
    return result;
}

int Zam_CDBPatch::IsUpToDateR(const std::string& databaseFolder) {
    if (!m_hModule || !m_pfnWumiIsUpToDate) {
        if (!_LoadDLL()) return 2;
    }
    std::string password;
    if (!Ruk_CConnection::ReadProjectPasswordFromIniFile(databaseFolder, password)) password.clear();
    char projectVersion[kVersionBuffer] = {};
    char installedVersion[kVersionBuffer] = {};
    return m_pfnWumiIsUpToDate(databaseFolder.c_str(), m_strPatchListPath.c_str(), projectVersion,
                               installedVersion, password.c_str());
}
