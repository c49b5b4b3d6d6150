/*
 * Finds the TCP/IP endpoint for the simulator by following the project's configurations through
 * their connections to networks, then prepares the password file that belongs to such an endpoint.
 * Parameter values are free text, so each candidate passes through one parser that either rejects
 * it or returns it in a uniform "address:port" form. The password step works from the endpoint
 * text alone and needs no project.
 */
#include "workbench/launch/Zam_SimulatorEndpoint.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>

#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "platform/VmoSys/VmoSys.h"
#include "platform/VmoSys/VmoSysSecrets.h"
#include "platform/text/Text.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProject.h"

namespace {

constexpr const char* kTcpDriver = "ETCP";
constexpr size_t kDrawnPasswordChars = DSYS_PASSWORD_MAX;

// The whole 127.x.x.x block counts as local without a lookup. Other addresses must equal an IPv4
// interface address, compared in network byte order on both sides. If the interfaces cannot be
// listed, the answer is no.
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

// Values that are no endpoint are passed over, not treated as errors: a speed of "100" has no
// colon, so the search goes on to the address parameter after it.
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
    // Checking length and digits first keeps std::stoul from throwing or accepting a sign. "+501"
    // stops here, while "65536" passes and fails the range check below.
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const unsigned long number = std::stoul(port);
    if (number == 0 || number > 0xFFFF) return std::nullopt;
    std::string host = text.substr(0, colon);
    // inet_pton reads numeric addresses only, so the one accepted name is replaced beforehand.
    if (plat::text::ToUpperAscii(host) == "LOCALHOST") host = "127.0.0.1";
    in_addr address{};
    if (::inet_pton(AF_INET, host.c_str(), &address) != 1 || !IsLocalAddress(address)) return std::nullopt;
    return host + ":" + std::to_string(number);
}

std::optional<Zam_SSimulatorTcp> Zam_SimulatorTcp(Zam_CProject& project) {
    for (Zam_CConfiguration* configuration :
         Zam_ChildrenOfType<Zam_CConfiguration>(project, ZAM_TYPE_CONFIGURATION)) {
        if (configuration->IsDeletedState()) continue;
        for (Zam_CConnection* connection : Zam_ChildrenOfType<Zam_CConnection>(*configuration, ZAM_TYPE_CONNECTION)) {
            // A deleted connection becomes a null network and then a null type, so the single test
            // below skips it along with networks of other drivers.
            Zam_CNetwork* network = connection->IsDeletedState() ? nullptr : connection->GetNetworkEnd();
            const Ruk_CTNetwork* type = network ? NetworkType(project, network->GetNetworkRef()) : nullptr;
            if (!type || plat::text::ToUpperAscii(plat::text::Trim(type->m_Name)) != kTcpDriver) continue;
            if (auto endpoint = FirstEndpoint<Ruk_CTInstanceOfNetParameters>(network->GetParameters()))
                return Zam_SSimulatorTcp{*endpoint, configuration};
            if (auto endpoint = FirstEndpoint<Ruk_CTInstanceOfConnectPara>(connection->GetParameters()))
                return Zam_SSimulatorTcp{*endpoint, configuration};
        }
    }
    return std::nullopt;
}

std::optional<std::string> Zam_HandOverSimulatorPassword(const std::string& endpoint, const std::string& configured,
                                                         std::string* error) {
    // Both failure paths write through `error`, so it must not be null.
    const std::optional<std::string> file = vmosys::TcpPasswordFile(endpoint);
    if (!file) {
        *error = "the user's runtime folder cannot be used";
        return std::nullopt;
    }
    std::string password = configured.empty() ? vmosys::RandomText(kDrawnPasswordChars)
                                              : configured.substr(0, DSYS_PASSWORD_MAX);
    const bool written = !password.empty() && vmosys::WriteSecretFile(*file, password);
    // Runs before the result is tested, so success and failure both pass through it.
    std::fill(password.begin(), password.end(), '\0');
    if (!written) {
        *error = "the password file " + *file + " cannot be written";
        return std::nullopt;
    }
    return file;
}
