#pragma once
// The logic of the dialog "Online change: Multiple Download and Update".
//
// It offers one line per resource that has been downloaded
// ("CONF:  number:name:rest") with a check box, checked when the build's
// link report of the resource shows a change, and the four operations
// ("Download, Save on target and Update" at start). "Download/Update" runs
// the multiple change of the checked lines with the chosen operation. On
// success "Download completed successfully" goes to the output window and
// the dialog closes; when a run that downloads and updates fails, the lines
// that failed are unchecked, "Update only" is chosen and the dialog stays
// open, so that the resources whose change was sent can still be updated.
//
// The person is asked and shown things through Wib_IOnlineChangeView.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "debugger/download/Wib_CResourceLines.h"
#include "debugger/online/Wib_COnlineChange.h"

// The lines of the list are the dialog's (Lines, SetCheck, Select, ...).
class Wib_COnlineChangeDlg : public Wib_CResourceLines {
public:
    Wib_COnlineChangeDlg(Wib_CDebug* debug, Qip_CmgObjsList* cmgLink, Qip_ResObjsList* resLink,
                         const Wib_CStringList& entries, std::string projectPath,
                         Wib_CDebug::ResourcePropertiesMap* properties, int singleRes,
                         int32_t singleResNumber);
    ~Wib_COnlineChangeDlg();
    Wib_COnlineChangeDlg(const Wib_COnlineChangeDlg&) = delete;
    Wib_COnlineChangeDlg& operator=(const Wib_COnlineChangeDlg&) = delete;

    // Opens the dialog and lets the view choose until it closes: 1 when it
    // closed after a successful run.
    int DoModal();

    // --- the controls -------------------------------------------------------
    // "Toggle Select"; shows "There is no resource selected! " when no line
    // is selected.
    void ToggleSelect();
    // "Select All" and "Unselect All" are off in single-resource mode.
    bool SelectButtonsEnabled() const { return !m_iSingleRes && !Lines().empty(); }
    // "Download/Update", "Toggle Select" and the operations are off
    // without lines.
    bool ControlsEnabled() const { return !Lines().empty(); }
    // The operation of the checked radio (Wib_EOlcOperation: 0xE, 0xA, 2
    // or 8).
    int32_t GetOperation() const { return m_lOperation; }
    void SetOperation(int32_t operation) { m_lOperation = operation; }

    // "Download/Update": true when the dialog closes.
    bool OnDownloadUpdate();
    int Succeeded() const { return m_iSucceeded; }
    const Wib_COnlineChange& Change() const { return *m_change; }

    // Whether the link report of a resource shows a change that was not
    // sent: its check sums (RESULT section) differ.
    static bool ChangePending(const std::string& projectPath, const std::string& conf,
                              const std::string& res);

private:
    Wib_CDebug* m_pDebug;
    Qip_CmgObjsList* m_pCmgLink;
    Qip_ResObjsList* m_pResLink;
    std::string m_strProjectPath;
    std::unique_ptr<plat::modules::Module> m_hooks;
    std::unique_ptr<Wib_COnlineChange> m_change;
    int m_iSingleRes;
    int32_t m_lOperation = WIB_OLC_DOWNLOAD_SAVE_UPDATE;
    int m_iSucceeded = 0;
};
