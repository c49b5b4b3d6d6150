// The debugger object's operations that show a dialog.
#include <algorithm>
#include <string>
#include <vector>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/dialogs/Wib_CMirrorDlg.h"
#include "debugger/dialogs/Wib_CTimeCycle.h"

void Wib_CDebug::SetCycleTime(const std::string& conf, const std::string& res) {
    // Read in the states where the cycle time can be set; nothing read,
    // nothing shown.
    std::string current;
    GetCycleTime(conf, res, current, nullptr, nullptr, nullptr, nullptr);
    if (current.empty()) return;
    const ConfInfo info = ConfigInfo(conf);
    Wib_CTimeCycle dialog;
    dialog.PutResName(info.gen3Number ? info.gen3Name : res);
    dialog.PutInitialTime(current);
    if (!dialog.DoModal()) return;
    UpdateCycleTime(dialog.GetEnteredTime().c_str(), conf, res);
}

// --- mirror parameters --------------------------------------------------------------

namespace {

constexpr const char* kCommentOpen = " (* ";
constexpr const char* kCommentClose = " *) ";

// The connection parameters of a configuration's first connection: its
// values and the definitions of its network (no network found: none).
struct MirrorParameters {
    std::vector<Wib_SMirrorValue> values;
    std::vector<Wib_SMirrorDefinition> definitions;
    int32_t network = 0;
};

MirrorParameters ReadMirrorParameters(Ruk_CDataServer& server, int32_t confRef) {
    MirrorParameters read;
    Ruk_CObList connections;
    server.DsGetConnectionsForConfiguration(connections, confRef);
    const auto connection = connections.OfType<Ruk_CTConnections>();
    if (connection.empty()) return read;
    Ruk_CObList values;
    server.DsGetInstanceOfConnectPara(values, connection.front()->m_RefConnection);
    for (const auto* row : values.OfType<Ruk_CTInstanceOfConnectPara>())
        read.values.push_back({row->m_RefConnectPara, row->m_Value, row->m_Order});
    if (read.values.empty()) return read;
    Ruk_CObList networks;
    server.DsGetZamNetworks(networks);
    for (const auto* row : networks.OfType<Ruk_CTZamNetwork>())
        if (row->m_RefZamNetwork == connection.front()->m_RefZamNetwork) {
            read.network = row->m_RefNet;
            break;
        }
    // Without its network the connection counts as having no extra values.
    if (read.network == 0) {
        read.values.clear();
        return read;
    }
    Ruk_CObList definitions;
    server.DsGetConnectionParameters(definitions, read.network);
    for (const auto* row : definitions.OfType<Ruk_CTConnectPara>())
        read.definitions.push_back({row->m_RefConnectPara, row->m_RefFormat});
    return read;
}

std::string NetworkName(Ruk_CDataServer& server, int32_t confRef, int32_t network) {
    Ruk_CObList networks;
    server.DsGetNetworkForConfig(networks, confRef);
    for (const auto* row : networks.OfType<Ruk_CQNetwork>())
        if (row->m_RefNet == network) return row->m_Name;
    return {};
}

}  // namespace

void Wib_CDebug::SetMirrorConnectParam(const std::string& conf) {
    if (m_iSimulate || !m_pDataServer || !_GetRefOfPrjName()) return;
    Ruk_CObList rows;
    m_pDataServer->DsGetConfigurations(rows, m_lRefProject);
    const Ruk_CTConfiguration* row = nullptr;
    for (const Ruk_CTConfiguration* candidate : rows.OfType<Ruk_CTConfiguration>())
        if (_IsSameName(candidate->m_Name, conf)) {
            row = candidate;
            break;
        }
    if (!row) return;
    MirrorRecord record{conf, {}};
    const MirrorParameters read = ReadMirrorParameters(*m_pDataServer, row->m_RefConfiguration);
    // More values than definitions: one set per mirror target.
    if (read.definitions.size() < read.values.size()) {
        Wib_CMirrorDlg dialog(row->m_Name + kCommentOpen + row->m_SingleTextLine + kCommentClose,
                              NetworkName(*m_pDataServer, row->m_RefConfiguration, read.network),
                              read.values, read.definitions);
        dialog.DoModal();
        if (dialog.GetChosenBlock()) record.block = *dialog.GetChosenBlock();
    }
    // A new choice replaces the configuration's earlier one.
    auto same = [&](const MirrorRecord& kept) { return _IsSameName(kept.configuration, conf); };
    auto kept = std::find_if(m_mirrorRecords.begin(), m_mirrorRecords.end(), same);
    if (kept != m_mirrorRecords.end())
        *kept = std::move(record);
    else
        m_mirrorRecords.push_back(std::move(record));
}

void Wib_CDebug::SetMirrorConnectParamAll() {
    if (!m_pDataServer || !_GetRefOfPrjName()) return;
    Ruk_CObList rows;
    m_pDataServer->DsGetConfigurations(rows, m_lRefProject);
    std::string previous;
    for (const Ruk_CTConfiguration* row : rows.OfType<Ruk_CTConfiguration>()) {
        if (row->m_Name != previous) SetMirrorConnectParam(row->m_Name);
        previous = row->m_Name;
    }
}
