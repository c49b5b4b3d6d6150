/*
 * Handles the connections of a build in three steps that depend on each other. UpdateResourceLinks
 * finds or adds the link between the two resources of each connection, writes its references back
 * into the connection and remembers the link in m_used. UpdateExchangeData needs those references
 * to keep, replace or add the rows between symbols. AddStatusVariables works from m_used, so it
 * adds nothing unless the first step has run.
 */
#include "toolchain/iec61499/DST_Links.h"

#include <algorithm>
#include <map>
#include <utility>

#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/iec61499/DST_Error.h"
#include "toolchain/iec61499/DST_Network.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"

namespace {

// Handed to AddBindingError with both name places still open.
constexpr const char* kStatusFormat = "Consumer_%s_%s_Status";

struct LinkEnds {
    const DST_CResource* producer;
    const DST_CResource* consumer;
};

// Follows both variables and their m_pOwner unchecked, so a connection must have both ends and
// their owners set.
LinkEnds EndsOf(const DST_CConnection& connection) {
    return {connection.m_pProducer->m_pOwner, connection.m_pConsumer->m_pOwner};
}

// A pair of references: a link's start and destination resources, an
// exchange row's source and destination symbols.
using Ends = std::pair<int32_t, int32_t>;

}  // namespace

// A result of 0 becomes -1 too, because UpdateResourceLinks tests for a missing configuration with
// "< 0". Without a configuration the resource is not looked up at all.
void DST_ResolveResource(DDI_CDbInterface& ddi, DST_CResource& resource) {
    std::string configuration = resource.m_strConfiguration;
    resource.m_lRefConfiguration = ddi.FindConfigurationRefByName(configuration);
    if (resource.m_lRefConfiguration <= 0) resource.m_lRefConfiguration = -1;
    std::string name = resource.m_strName;
    resource.m_lRefResource =
        resource.m_lRefConfiguration < 0 ? -1 : ddi.FindResourceRefByName(name, resource.m_lRefConfiguration);
    if (resource.m_lRefResource <= 0) resource.m_lRefResource = -1;
}

// Keeps one entry per link reference, in order of first use: three connections over link 5 leave a
// single entry.
void DST_CLinkUpdate::Use(const UsedLink& link) {
    if (m_usedRefs.insert(link.m_lRef).second) m_used.push_back(link);
}

int32_t DST_CLinkUpdate::UpdateResourceLinks(std::vector<DST_CConnection>& connections) {
    Ruk_CObList links;
    m_ddi.DsGetResourceLinks(links);
    // Distributed networks and the configurations connected to each.
    std::map<int32_t, std::set<int32_t>> distributed;
    Ruk_CObList zamNetworks;
    m_ddi.Server().DsGetZamNetworks(zamNetworks);
    // The connections are fetched by m_RefZamNetwork, but the map is keyed by m_RefNet, the
    // reference that links carry. A network without connections gets no entry and so does not
    // count as distributed.
    for (const auto* zam : zamNetworks.OfType<Ruk_CTZamNetwork>()) {
        Ruk_CObList zamConnections;
        m_ddi.DsGetConnectionsForZamNetwork(zamConnections, zam->m_RefZamNetwork);
        for (const auto* c : zamConnections.OfType<Ruk_CTConnections>())
            distributed[zam->m_RefNet].insert(c->m_RefConfiguration);
    }
    auto isDistributed = [&](int32_t net) { return distributed.count(net) != 0; };
    // The first link of each pair of resources, in the order read.
    std::map<Ends, Ruk_CTResourceLinks*> linkByEnds;
    for (auto* row : links.OfType<Ruk_CTResourceLinks>())
        linkByEnds.emplace(Ends{row->m_RefStartResource, row->m_RefDesResource}, row);

    for (DST_CConnection& connection : connections) {
        const auto [producer, consumer] = EndsOf(connection);
        const auto found = linkByEnds.find({producer->m_lRefResource, consumer->m_lRefResource});
        Ruk_CTResourceLinks* link = found == linkByEnds.end() ? nullptr : found->second;
        const std::vector<std::string> configurations = {producer->m_strConfiguration, consumer->m_strConfiguration};
        if (producer->m_lRefConfiguration < 0 || consumer->m_lRefConfiguration < 0) {
            m_reporter.TraceAndShowError(dst_msg::NO_LINK, configurations);
            return dst_msg::NO_LINK;
        }
        const bool sameConfiguration = producer->m_lRefConfiguration == consumer->m_lRefConfiguration;
        // A link read without a network takes that of the producer's resource. This has to come
        // before the distributed test below, which looks at the filled-in value.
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
                // The lowest network reference that both configurations are connected to wins, as
                // the map is sorted. With network 4 joining {1,2} and network 7 joining {1,2,3}, a
                // link from 1 to 2 takes 4 and one from 1 to 3 takes 7.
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
            // Reference 0 means that no link was added.
            if (added->m_RefResourceLink == 0) {
                m_reporter.TraceAndShowError(dst_msg::NO_LINK, configurations);
                return dst_msg::NO_LINK;
            }
            // The raw pointer is taken before the row moves into the list, which then keeps it
            // alive. The map entry lets the next connection between the same resources reuse this
            // link instead of adding another.
            link = added.get();
            linkByEnds.emplace(Ends{link->m_RefStartResource, link->m_RefDesResource}, link);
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

// Collects the references of outdated rows in three passes and deletes them at the end. All passes
// look at the rows read at the start, so rows added here are never candidates.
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
    // A symbol that is not among the project's variables counts as not processed.
    auto inProcessedProgram = [&](int32_t symbol) {
        auto it = ownerOf.find(symbol);
        return it != ownerOf.end() && processedPous.count(it->second) != 0;
    };

    std::set<int32_t> marked;
    const auto exchanges = rows.OfType<Ruk_CQExchangeDataAndResourceLinkAndNetwork>();
    // The first row of each pair of symbols, in the order read.
    std::map<Ends, const Ruk_CQExchangeDataAndResourceLinkAndNetwork*> rowBySymbols;
    for (const auto* row : exchanges) rowBySymbols.emplace(Ends{row->m_RefSymbolSrc, row->m_RefSymbolDest}, row);
    // Stale symbols mark a row whether or not it is flagged m_Is1499.
    for (const auto* row : exchanges)
        if (staleSymbols.count(row->m_RefSymbolSrc) || staleSymbols.count(row->m_RefSymbolDest))
            marked.insert(row->m_RefDataLink);
    for (const DST_CConnection& connection : connections) {
        const int32_t source = connection.m_pProducer->m_lRefSymbol, destination = connection.m_pConsumer->m_lRefSymbol;
        const bool created = connection.m_pProducer->m_bCreated || connection.m_pConsumer->m_bCreated;
        const auto existing = rowBySymbols.find({source, destination});
        const bool present = existing != rowBySymbols.end();
        // A row stays as it is only when neither symbol was newly created and it already uses the
        // connection's link. If the row is on link 5 and the connection now has link 8, the old
        // row is marked and a new one is added.
        if (present && !created && existing->second->m_ExchangeDataRefResourceLink == connection.m_lRefResourceLink)
            continue;
        if (present) marked.insert(existing->second->m_RefDataLink);
        m_ddi.AddExchangeData(source, destination, connection.m_lRefNet, connection.m_lRefResourceLink, 1);
    }
    std::set<Ends> connected;
    for (const DST_CConnection& c : connections)
        connected.insert({c.m_pProducer->m_lRefSymbol, c.m_pConsumer->m_lRefSymbol});
    for (const auto* row : exchanges) {
        if (!row->m_Is1499) continue;
        // One end in a processed program is enough to judge the row. With POU 12 processed, a row
        // from POU 12 to POU 30 goes if no connection joins its symbols, while a row from 30 to 31
        // stays.
        if (!inProcessedProgram(row->m_RefSymbolSrc) && !inProcessedProgram(row->m_RefSymbolDest)) continue;
        if (!connected.count({row->m_RefSymbolSrc, row->m_RefSymbolDest})) marked.insert(row->m_RefDataLink);
    }
    // A row marked by several passes is deleted once, since the references form a set.
    for (int32_t reference : marked) m_ddi.DeleteExchangeData(reference);
}

void DST_CLinkUpdate::AddStatusVariables() {
    Ruk_CObList bindingErrors;
    m_ddi.DsGetBindingErrorSymbols(bindingErrors);
    Ruk_CObList variables;
    m_ddi.DsGetAllVariablesForProject(variables);
    // The (producing, consuming) resources that have a binding error symbol.
    std::set<Ends> watched;
    // Producer first, then consumer, to match the start and destination of a link in the lookup
    // below.
    for (const auto* row : bindingErrors.OfType<Ruk_CBindingErrorSymbols>())
        watched.insert({row->m_RefProdResource, row->m_RefResource});
    for (const UsedLink& link : m_used) {
        if (watched.count({link.m_lStart, link.m_lDestination})) continue;
        m_ddi.AddBindingError(link.m_lDestination, link.m_lNet, link.m_lStart, kStatusFormat, variables);
    }
}
