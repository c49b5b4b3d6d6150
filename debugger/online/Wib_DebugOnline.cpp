// The debugger object's on-line change: the dialog of a multiple change and
// the update and the save code of one resource.
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/online/Wib_COnlineChange.h"
#include "debugger/online/Wib_COnlineChangeDlg.h"

void Wib_CDebug::OnlineChangeDialog() {
    Wib_CStringList entries;
    if (!FindConfigList(&entries)) return;
    _FindSymbolTableOption();
    Wib_COnlineChangeDlg dialog(this, &m_cmgLink, &m_resLink, entries, m_strPrjPath,
                                &m_mapResourceProperties, m_iSingleRes, m_lSingleResNumber);
    dialog.DoModal();
}

int Wib_CDebug::OnLineModificationUpdate(const std::string& conf, const std::string& res,
                                         int32_t& result, int32_t option) {
    Wib_COnlineChange change(this, &m_cmgLink, &m_resLink, m_strPrjPath, &m_mapResourceProperties,
                             m_iSingleRes);
    change.PutOperation(WIB_OLC_UPDATE);
    change.PutSilentCode(option);
    return change.RunSingle(conf, res, &result);
}

int Wib_CDebug::OnLineModificationSaveCode(const std::string& conf, const std::string& res) {
    Wib_COnlineChange change(this, &m_cmgLink, &m_resLink, m_strPrjPath, &m_mapResourceProperties,
                             m_iSingleRes);
    change.PutOperation(WIB_OLC_SAVE);
    return change.RunSingle(conf, res, nullptr);
}
