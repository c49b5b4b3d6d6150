#pragma once
// The download dialog's logic and the progress of a transfer.
//
// Wib_CDownloadDlg offers one line per resource entry
// ("CONF:number:name:rest") with a check box, and the two check boxes "Save
// on target after download" and "Start after download" (both checked at
// start). "Download" walks the checked entries configuration by
// configuration: each configuration is linked and downloaded (the
// configuration download is skipped in single-resource mode), then each of
// its checked resources is stopped or confirmed as needed, downloaded,
// started and its symbol and report files kept. The user hooks (Vok) are
// asked before and after each step; without the hooks library nothing is
// downloaded ("impossible to load Vok.dll"). Every failure goes as an error line to the debugger's output
// window and ends the walk; "Download completed successfully" goes there
// when every step succeeded.
//
// The person is asked and shown things through Wib_IDownloadView.
#include <cstdint>
#include <string>
#include <vector>

#include "debugger/debug/Wib_CDebug.h"
#include "debugger/download/Wib_CResourceLines.h"

// The progress of one transfer: follows the download on its link until its
// end, showing the percentage, and aborts a resource download when the
// person asks.
class Wib_CProgressDlg {
public:
    Wib_CProgressDlg(int32_t total, Qip_CmgObjsList* cmgLink, Qip_ResObjsList* resLink,
                     int32_t userId, int mode, int suppressAbort, std::string text);
    // Runs until the transfer ends: the result (0: everything was sent).
    int32_t DoModal();
    int32_t Result() const { return m_lResult; }
    // Whether the person aborted the transfer.
    bool Aborted() const { return m_bAborted; }

private:
    int32_t Next();
    void Abort();

    int32_t m_lTotal;
    Qip_CmgObjsList* m_pCmgLink;
    Qip_ResObjsList* m_pResLink;
    int32_t m_lUserId;
    int m_iMode;  // 1 resource download, 0 configuration download
    int m_iSuppressAbort;
    std::string m_strText;
    int32_t m_lResult = 0;
    bool m_bAborted = false;
};

// Files a download keeps of a resource.
class Wib_CDownload {
public:
    // Copies the symbol tables, the link report, the configuration text and
    // the link information of the resource folder under their ".s" (and
    // ".d") names: 1 when more than four of the seven counted copies exist
    // afterwards.
    static int SaveSymbolsTableFile(const std::string& projectPath, const std::string& conf,
                                    const std::string& res);
    // Deletes the link report: 1 when it was there, or when only its saved
    // copy is.
    static int RemoveReportFile(const std::string& projectPath, const std::string& conf,
                                const std::string& res);
};

// The lines of the list are the dialog's (Lines, SetCheck, Select, ...).
class Wib_CDownloadDlg : public Wib_CResourceLines {
public:
    Wib_CDownloadDlg(Wib_CDebug* debug, Qip_CmgObjsList* cmgLink, Qip_ResObjsList* resLink,
                     const Wib_CStringList& entries, std::string projectPath,
                     Wib_CDebug::ResourcePropertiesMap* properties, int singleRes,
                     int32_t singleResNumber);
    ~Wib_CDownloadDlg();
    Wib_CDownloadDlg(const Wib_CDownloadDlg&) = delete;
    Wib_CDownloadDlg& operator=(const Wib_CDownloadDlg&) = delete;

    // Opens the dialog, lets the view choose and downloads on "Download":
    // the download-done flag.
    int DoModal();

    // --- the controls -------------------------------------------------------
    // "Toggle Select"; shows "There is no resource selected! " when no line
    // is selected.
    void ToggleSelect();
    // "Select All" and "Unselect All" are off in single-resource mode.
    bool SelectButtonsEnabled() const { return !m_iSingleRes; }
    int m_iSaveOnTarget = 1;
    int m_iStartAfter = 1;

    // "Download": the whole walk.
    void OnDownload();
    int DownloadDone() const { return m_iDownloadDone; }

private:
    struct Hooks;
    struct Linked {
        bool configuration;
        int32_t userId;
    };
    // The configuration step: false when it failed; `goOn` false when its
    // hook stops the walk after it, `started` true when it counts as started.
    bool DownloadConfiguration(const std::string& conf, int32_t confRef, Hooks& hooks, bool& goOn,
                               bool& started);
    // One resource: false when it failed; `downloaded` set after a download.
    bool DownloadResource(const Line& line, const std::string& conf, const std::string& res,
                          int32_t confRef, int32_t resNum, bool& downloaded);
    int32_t OptionWord(const std::string& conf, const std::string& res) const;
    bool CapabilitiesAllow(int32_t userId, const std::string& res, const std::string& password,
                           int32_t gen3, bool debugInfo);
    void Error(int32_t code, const std::string& name, uint32_t message, bool fromCmg);
    bool StopRunning(int32_t userId, const std::string& res);
    int32_t NewUserId(bool configuration);

    Wib_CDebug* m_pDebug;
    Qip_CmgObjsList* m_pCmgLink;
    Qip_ResObjsList* m_pResLink;
    std::string m_strProjectPath;
    Wib_CDebug::ResourcePropertiesMap* m_pProperties;
    int m_iSingleRes;
    int32_t m_lSingleResNumber;

    std::string m_strActiveList, m_strStoredList;
    std::string m_strConfPassword;
    uint8_t m_uGen3 = 0;
    int32_t m_lConfUserId = 0;
    std::vector<Linked> m_linked;
    int32_t m_lNextUserId;
    int m_iDownloadDone = 0;
};
