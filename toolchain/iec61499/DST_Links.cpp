#include "toolchain/iec61499/DST_Links.h"

#include <algorithm>
#include <map>

#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/iec61499/DST_Error.h"
#include "toolchain/iec61499/DST_Network.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"

namespace {

constexpr const char* kStatusFormat = "Consumer_%s_%s_Status";

struct LinkEnds {
    const DST_CResource* producer;
    const DST_CResource* consumer;
};

LinkEnds EndsOf(const DST_CConnection& connection) {
    return {connection.m_pProducer->m_pOwner, connection.m_pConsumer->m_pOwner};
}

}  // namespace

void DST_ResolveResource(DDI_CDbInterface& ddi, DST_CResource& resource) {
    std::string configuration = resource.m_strConfiguration;
    resource.m_lRefConfiguration = ddi.FindConfigurationRefByName(configuration);
    if (resource.m_lRefConfiguration <= 0) resource.m_lRefConfiguration = -1;
    std::string name = resource.m_strName;
    resource.m_lRefResource =
        resource.m_lRefConfiguration < 0 ? -1 : ddi.FindResourceRefByName(name, resource.m_lRefConfiguration);
    if (resource.m_lRefResource <= 0) resource.m_lRefResource = -1;
}

void DST_CLinkUpdate::Use(const UsedLink& link) {
    if (std::none_of(m_used.begin(), m_used.end(), [&](const UsedLink& u) { return u.m_lRef == link.m_lRef; }))
        m_used.push_back(link);
}

int32_t DST_CLinkUpdate::UpdateResourceLinks(std::vector<DST_CConnection>& connections) {
    Ruk_CObList links;
    m_ddi.DsGetResourceLinks(links);
    // Distributed networks and the configurations connected to each.
    std::map<int32_t, std::set<int32_t>> distributed;
    Ruk_CObList zamNetworks;
    m_ddi.Server().DsGetZamNetworks(zamNetworks);
    for (const auto* zam : zamNetworks.OfType<Ruk_CTZamNetwork>()) {
        Ruk_CObList zamConnections;
        m_ddi.DsGetConnectionsForZamNetwork(zamConnections, zam->m_RefZamNetwork);
        for (const auto* c : zamConnections.OfType<Ruk_CTConnections>())
            distributed[zam->m_RefNet].insert(c->m_RefConfiguration);
    }
    auto isDistributed = [&](int32_t net) { return distributed.count(net) != 0; };

    for (DST_CConnection& connection : connections) {
        const auto [producer, consumer] = EndsOf(connection);
        Ruk_CTResourceLinks* link = nullptr;
        for (auto* row : links.OfType<Ruk_CTResourceLinks>())
            if (row->m_RefStartResource == producer->m_lRefResource &&
                row->m_RefDesResource == consumer->m_lRefResource) {
                link = row;
                break;
            }
        const std::vector<std::string> configurations = {producer->m_strConfiguration, consumer->m_strConfiguration};
        if (producer->m_lRefConfiguration < 0 || consumer->m_lRefConfiguration < 0) {
            m_reporter.TraceAndShowError(dst_msg::NO_LINK, configurations);
            return dst_msg::NO_LINK;
        }
        const bool sameConfiguration = producer->m_lRefConfiguration == consumer->m_lRefConfiguration;
        if (link && link->m_RefNet == 0) {
            std::string text;
            int32_t net = 0;
            m_ddi.GetResourceNetwork(producer->m_lRefResource, net, text);
            link->m_RefNet = net;
        }
        if (!link) {
            int32_t net = 0;
            if (sameConfiguration) {
                std::string text;
                m_ddi.GetResourceNetwork(producer->m_lRefResource, net, text);
            } else {
                for (const auto& [candidate, connected] : distributed)
                    if (connected.count(producer->m_lRefConfiguration) && connected.count(consumer->m_lRefConfiguration)) {
                        net = candidate;
                        break;
                    }
                if (net == 0) {
                    m_reporter.TraceAndShowError(dst_msg::NO_LINK, configurations);
                    return dst_msg::NO_LINK;
                }
            }
            auto added = m_ddi.AddResourceLink(producer->m_lRefResource, consumer->m_lRefResource, net);
            if (added->m_RefResourceLink == 0) {
                m_reporter.TraceAndShowError(dst_msg::NO_LINK, configurations);
                return dst_msg::NO_LINK;
            }
            link = added.get();
            links.AddTail(std::move(added));
        } else if (!sameConfiguration && !isDistributed(link->m_RefNet)) {
            m_reporter.TraceAndShowError(dst_msg::LINK_NOT_DISTRIBUTED, configurations);
            return dst_msg::LINK_NOT_DISTRIBUTED;
        }
        connection.m_lRefNet = link->m_RefNet;
        connection.m_lRefResourceLink = link->m_RefResourceLink;
        Use({link->m_RefResourceLink, link->m_RefStartResource, link->m_RefDesResource, link->m_RefNet});
    }
    return 0;
}

void DST_CLinkUpdate::UpdateExchangeData(const std::vector<DST_CConnection>& connections,
                                         const std::set<int32_t>& staleSymbols, const std::set<int32_t>& processedPous) {
    Ruk_CObList rows;
    m_ddi.DsGetExchangeDataAndResourceLinkAndNetwork(rows);
    Ruk_CObList variables;
    m_ddi.DsGetAllVariablesForProject(variables);
    std::map<int32_t, int32_t> ownerOf;
    for (const auto& item : variables)
        if (const auto* symbol = dynamic_cast<const Ruk_SymbolMembers*>(item.get()))
            ownerOf[symbol->m_RefSymbols] = symbol->m_RefResourcePOU;
    auto inProcessedProgram = [&](int32_t symbol) {
        auto it = ownerOf.find(symbol);
        return it != ownerOf.end() && processedPous.count(it->second) != 0;
    };

    std::set<int32_t> marked;
    const auto exchanges = rows.OfType<Ruk_CQExchangeDataAndResourceLinkAndNetwork>();
    for (const auto* row : exchanges)
        if (staleSymbols.count(row->m_RefSymbolSrc) || staleSymbols.count(row->m_RefSymbolDest))
            marked.insert(row->m_RefDataLink);
    for (const DST_CConnection& connection : connections) {
        const int32_t source = connection.m_pProducer->m_lRefSymbol, destination = connection.m_pConsumer->m_lRefSymbol;
        const bool created = connection.m_pProducer->m_bCreated || connection.m_pConsumer->m_bCreated;
        const auto existing = std::find_if(exchanges.begin(), exchanges.end(), [&](const auto* row) {
            return row->m_RefSymbolSrc == source && row->m_RefSymbolDest == destination;
        });
        const bool present = existing != exchanges.end();
        if (present && !created && (*existing)->m_ExchangeDataRefResourceLink == connection.m_lRefResourceLink) continue;
        if (present) marked.insert((*existing)->m_RefDataLink);
        m_ddi.AddExchangeData(source, destination, connection.m_lRefNet, connection.m_lRefResourceLink, 1);
    }
    for (const auto* row : exchanges) {
        if (!row->m_Is1499) continue;
        if (!inProcessedProgram(row->m_RefSymbolSrc) && !inProcessedProgram(row->m_RefSymbolDest)) continue;
        const bool matched = std::any_of(connections.begin(), connections.end(), [&](const DST_CConnection& c) {
            return c.m_pProducer->m_lRefSymbol == row->m_RefSymbolSrc &&
                   c.m_pConsumer->m_lRefSymbol == row->m_RefSymbolDest;
        });
        if (!matched) marked.insert(row->m_RefDataLink);
    }
    for (int32_t reference : marked) m_ddi.DeleteExchangeData(reference);
}

void DST_CLinkUpdate::AddStatusVariables() {
    Ruk_CObList bindingErrors;
    m_ddi.DsGetBindingErrorSymbols(bindingErrors);
    Ruk_CObList variables;
    m_ddi.DsGetAllVariablesForProject(variables);
    for (const UsedLink& link : m_used) {
        const auto errors = bindingErrors.OfType<Ruk_CBindingErrorSymbols>();
        const bool has = std::any_of(errors.begin(), errors.end(), [&](const Ruk_CBindingErrorSymbols* row) {
            return row->m_RefProdResource == link.m_lStart && row->m_RefResource == link.m_lDestination;
        });
        if (has) continue;
        m_ddi.AddBindingError(link.m_lDestination, link.m_lNet, link.m_lStart, kStatusFormat, variables);
    }
}
