#include "workbench/launch/Zam_SimulatorEndpoint.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>

#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "platform/text/Text.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProject.h"

namespace {

constexpr const char* kTcpDriver = "ETCP";

bool IsLocalAddress(const in_addr& address) {
    if ((ntohl(address.s_addr) >> 24) == 127) return true;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool found = false;
    for (const ifaddrs* entry = list; entry && !found; entry = entry->ifa_next)
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET)
            found = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr == address.s_addr;
    ::freeifaddrs(list);
    return found;
}

const Ruk_CTNetwork* NetworkType(Zam_CProject& project, int32_t reference) {
    for (const auto* type : project.GetNetworks().OfType<Ruk_CTNetwork>())
        if (type->m_RefNet == reference) return type;
    return nullptr;
}

template <class Value>
std::optional<std::string> FirstEndpoint(Ruk_CObList& values) {
    for (const auto* value : values.OfType<Value>())
        if (auto endpoint = Zam_LocalTcpEndpoint(value->m_Value)) return endpoint;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Zam_LocalTcpEndpoint(const std::string& value) {
    const std::string text = plat::text::Trim(value);
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    const std::string port = text.substr(colon + 1);
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const unsigned long number = std::stoul(port);
    if (number == 0 || number > 0xFFFF) return std::nullopt;
    std::string host = text.substr(0, colon);
    if (plat::text::ToUpperAscii(host) == "LOCALHOST") host = "127.0.0.1";
    in_addr address{};
    if (::inet_pton(AF_INET, host.c_str(), &address) != 1 || !IsLocalAddress(address)) return std::nullopt;
    return host + ":" + std::to_string(number);
}

std::optional<std::string> Zam_SimulatorTcpEndpoint(Zam_CProject& project) {
    for (Zam_CConfiguration* configuration :
         Zam_ChildrenOfType<Zam_CConfiguration>(project, ZAM_TYPE_CONFIGURATION)) {
        if (configuration->IsDeletedState()) continue;
        for (Zam_CConnection* connection : Zam_ChildrenOfType<Zam_CConnection>(*configuration, ZAM_TYPE_CONNECTION)) {
            Zam_CNetwork* network = connection->IsDeletedState() ? nullptr : connection->GetNetworkEnd();
            const Ruk_CTNetwork* type = network ? NetworkType(project, network->GetNetworkRef()) : nullptr;
            if (!type || plat::text::ToUpperAscii(plat::text::Trim(type->m_Name)) != kTcpDriver) continue;
            if (auto endpoint = FirstEndpoint<Ruk_CTInstanceOfNetParameters>(network->GetParameters()))
                return endpoint;
            if (auto endpoint = FirstEndpoint<Ruk_CTInstanceOfConnectPara>(connection->GetParameters()))
                return endpoint;
        }
    }
    return std::nullopt;
}
