// The debugger object's download: the resource properties it gives the
// download dialog, the dialog's run and its error lines.
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/server/Ruk_CDataServer.h"
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/debug/Wib_DebugCommon.h"
#include "debugger/debug/Wib_DebugOutput.h"
#include "debugger/download/Wib_CDownloadDlg.h"

int Wib_CDebug::Download() {
    Wib_CStringList entries;
    if (!FindConfigList(&entries)) return 0;
    _FindSymbolTableOption();
    Wib_CDownloadDlg dialog(this, &m_cmgLink, &m_resLink, entries, m_strPrjPath,
                            &m_mapResourceProperties, m_iSingleRes, m_lSingleResNumber);
    return dialog.DoModal();
}

void Wib_CDebug::_FindSymbolTableOption() {
    if (!m_pDataServer) return;
    for (auto& [key, props] : m_mapResourceProperties) {
        Ruk_CObList rows;
        m_pDataServer->DsGetResourceProperties(rows, props->m_lRefResource);
        const auto* found = rows.GetAt<Ruk_CTResourceProperties>(0);
        if (!found) continue;
        const Ruk_CTResourceProperties& row = *found;
        props->m_uSymbolTableOption = 0;
        if (row.m_EmbedTable)
            props->m_uSymbolTableOption = row.m_TypeEmbedTable == 1   ? 2
                                          : row.m_TypeEmbedTable == 2 ? 4
                                                                      : 0;
        props->m_bEmbedSource = row.m_EmbedSource != 0;
        props->m_lTypeEmbedSource = row.m_EmbedSource ? row.m_TypeEmbedSource : 0;
    }
}

void Wib_CDebug::DownloadError(int32_t code, const std::string& name, const std::string& text,
                               uint16_t fromConfigurationLink) {
    if (!m_outputWnd) return;
    const std::string head = name.empty() ? text : name + Wib_LoadString(WIB_STR_COLON) + text;
    if (code == 0) {
        SendLine(head);
        return;
    }
    SendLine(wib_debug::CodedLine(
        *this, code, [&] { return head + CodeTexts(code, fromConfigurationLink, false); }));
}
