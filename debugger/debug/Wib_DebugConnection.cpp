// The debugger object's word on a configuration whose target it cannot
// reach: one line naming the target's address and the cause, then nothing
// while the same cause stands; the line comes again once the target was
// reached or the cause changed.
#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"
#include "dataserver/pipe/Qip_PipeProtocol.h"
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/debug/Wib_DebugCommon.h"
#include "exchange/Tgx_Errors.h"
#include "platform/VmoSys/VmoSys.h"
#include "platform/text/Text.h"

using namespace wib_debug;

namespace {

constexpr int32_t kLinkSystemError = -1;
// The data server's code of a target that did not confirm its dialog in time.
constexpr int32_t kDialogNotConfirmed = -504;

// The system errors of a connection to a target that could not be made or
// was lost: the target refused it, did not answer, or is not there; the
// communication server the network driver relays through is silent or
// refused the link.
bool IsConnectionError(uint32_t error) {
    static constexpr uint32_t kErrors[] = {
        DSYS_ERR_HOST,         ETCP_ERR_SERVER_SILENT,  ETCP_ERR_SERVER_REFUSED, ETCP_ERR_TARGET_REFUSED,
        ETCP_ERR_TARGET_SILENT, ETCP_ERR_TIMEOUT,        DSYS_ERR_QUEUE_NONE,     DSYS_ERR_QUEUE_PEER_GONE,
        DSYS_ERR_QUEUE_EMPTY};
    return std::find(std::begin(kErrors), std::end(kErrors), error) != std::end(kErrors);
}

// A parameter value that names a network address: "host:port" or an IPv4
// address alone.
bool IsAddress(const std::string& value) {
    const std::string text = plat::text::Trim(value);
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos && colon > 0 && colon + 1 < text.size() &&
        std::all_of(text.begin() + static_cast<std::ptrdiff_t>(colon) + 1, text.end(),
                    [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    in_addr address{};
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

template <class Row>
std::optional<std::string> FirstAddress(Ruk_CObList& rows) {
    for (const Row* row : rows.OfType<Row>())
        if (IsAddress(row->m_Value)) return plat::text::Trim(row->m_Value);
    return std::nullopt;
}

}  // namespace

std::string Wib_CDebug::TargetAddress(const std::string& conf) {
    if (!m_pDataServer || !LoadConfigRows()) return {};
    const Ruk_CTConfiguration* row = ConfigRow(conf);
    if (!row) return {};
    Ruk_CObList connections;
    m_pDataServer->DsGetConnectionsForConfiguration(connections, row->m_RefConfiguration);
    for (const Ruk_CTConnections* connection : connections.OfType<Ruk_CTConnections>()) {
        // The connection's own values first, then those of its network.
        Ruk_CObList values;
        m_pDataServer->DsGetInstanceOfConnectPara(values, connection->m_RefConnection);
        if (auto address = FirstAddress<Ruk_CTInstanceOfConnectPara>(values)) return *address;
        Ruk_CObList networkValues;
        m_pDataServer->DsGetInstanceOfNetParameters(networkValues, connection->m_RefZamNetwork);
        if (auto address = FirstAddress<Ruk_CTInstanceOfNetParameters>(networkValues)) return *address;
    }
    return {};
}

bool Wib_CDebug::TellConnectionFault(const std::string& conf, int32_t status) {
    const uint32_t error = static_cast<uint32_t>(m_cmgLink.LastSystemError());
    const bool fault = status == QIP_ERR_CMG_NOT_READY || status == kDialogNotConfirmed ||
                       (status == kLinkSystemError && IsConnectionError(error));
    if (!fault) return false;
    const std::string key = Upper(conf);
    const auto told = m_connectionFaults.find(key);
    // "Not ready" is the data server's word for a target it left alone
    // since a failed attempt: the cause told for that attempt stands.
    if (status == QIP_ERR_CMG_NOT_READY && told != m_connectionFaults.end()) return true;
    const int64_t cause = status == kLinkSystemError ? static_cast<int64_t>(error) : status;
    if (told != m_connectionFaults.end() && told->second == cause) return true;
    m_connectionFaults[key] = cause;
    if (!m_outputWnd) return true;
    const std::string address = TargetAddress(conf);
    SendLine(CodedLine(*this, status, [&] {
        return key + Wib_LoadString(WIB_STR_COLON) + " No connection to the target" +
               (address.empty() ? std::string() : " at " + address) + ": " +
               CodeTexts(status, kFromConfigurationLink, false);
    }));
    return true;
}

bool Wib_CDebug::HasNetworkConnection(const Ruk_CTConfiguration& row) {
    if (!m_pDataServer) return true;
    Ruk_CObList connections;
    m_pDataServer->DsGetConnectionsForConfiguration(connections, row.m_RefConfiguration);
    return !connections.OfType<Ruk_CTConnections>().empty();
}

bool Wib_CDebug::HasTargetCode(const Ruk_CTConfiguration& row) {
    if (!m_pDataServer) return true;
    Ruk_CObList resources;
    m_pDataServer->DsGetResources(resources, row.m_RefConfiguration);
    const std::vector<Ruk_CTResource*> list = resources.OfType<Ruk_CTResource>();
    if (list.empty()) return true;
    for (const Ruk_CTResource* resource : list) {
        Ruk_CObList codes;
        m_pDataServer->DsGetCodeForResource(codes, resource->m_RefResource);
        for (const Ruk_CQGetTypeCodeResource* code : codes.OfType<Ruk_CQGetTypeCodeResource>())
            if (code->m_Name == "TIC code" || code->m_Name == "Structured C source code") return true;
    }
    return false;
}

void Wib_CDebug::ForgetConnectionFault(const std::string& conf) { m_connectionFaults.erase(Upper(conf)); }
