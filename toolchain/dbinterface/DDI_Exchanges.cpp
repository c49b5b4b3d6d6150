// Exchange and binding checks: the exchanges a resource produces or
// consumes over the networks, checked against the networks of its target,
// the workbench networks and the types of the two variables, and the rows a
// resource's binding tables are made of.
#include "toolchain/dbinterface/DDI_DbInterface.h"

#include "toolchain/dbinterface/DDI_Rows.h"

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// Results of CheckExchangeTypes and CheckResourceExchanges. Zero is the only value that lets a row
// into the accepted list. kDuplicate is found apart from the other results, so a row can be both
// accepted and named as a duplicate.
enum : int32_t {
    kSound = 0,
    kDuplicate = 16,
    kVariableMissing = 20,
    kNoWorkbenchNetwork = 21,
    kTargetLacksNetwork = 22,
    kLocalNetworkNotOfTarget = 23,
    kNetworkNotOfTarget = 24,
    kNotConnected = 25,
    kTypesDiffer = 26,
    kStringSizesDiffer = 27,
    kDimensionsDiffer = 28,
    kWriteAttribute = 29,
};
// Compared with a variable's m_RefAttribute; one such variable on either side is enough to refuse
// the exchange.
constexpr int32_t kAttributeWrite = 2;
// A number in the compiler's type numbering, so it is compared with what GetCompilerTypeRef
// returns and not with a variable's m_RefDefType.
constexpr int32_t kStringRef = 6;

// Compares dimension by dimension, in list order, for the rows of a variable and for those of a
// type alike. The bounds themselves must agree: 1..10 and 0..9 differ although both hold ten
// elements. Two empty lists are the same, which is how two types without dimensions pass.
template <class Row>
bool SameBounds(const std::vector<const Row*>& a, const std::vector<const Row*>& b) {
    // The sizes have to agree first, because the loop reads b with the indexes of a.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i]->m_Start != b[i]->m_Start || a[i]->m_End != b[i]->m_End) return false;
    return true;
}

// The sort key for SelectResourceBindings. It brings all rows of one producer variable together
// and, among them, those going to one consumer resource, so that a look at the row before is
// enough to see a change of consumer.
auto ExchangeOrder(const DDI_ExchangeRow* r) {
    return std::make_tuple(r->m_RefStartResource, r->m_RefSymbolSrc, r->m_RefDesResource, r->m_RefSymbolDest);
}

}  // namespace

// A resource that is not found leaves its name empty, since GetResourceName clears it.
void DDI_CDbInterface::GetResourceNames(int32_t a, int32_t b, std::string& nameA, std::string& nameB) const {
    GetResourceName(a, nameA);
    GetResourceName(b, nameB);
}

int DDI_CDbInterface::IsSameConfiguration(const DDI_ExchangeRow&, const Ruk_CTSymbols& producer,
                                          const Ruk_CTSymbols& consumer) const {
    // The resources come from the two variables, not from the references in the row. When either
    // cannot be found the answer is 0, and CheckResourceExchanges then treats the exchange as one
    // between configurations.
    const Ruk_CTResource* a = FindResource(_GetResourceRef(producer));
    const Ruk_CTResource* b = FindResource(_GetResourceRef(consumer));
    return a && b && a->m_RefConfiguration == b->m_RefConfiguration ? 1 : 0;
}

bool DDI_CDbInterface::IsLocalNetworkOfTarget(const DDI_ExchangeRow&, int32_t networkReference, std::string& text,
                                              const Ruk_CTConfiguration& configuration) const {
    // On success text stays as it was. On failure it receives the target's first local network, as
    // the one that could have been used, or a question mark when the target has none.
    const Ruk_CObList* networks = ddi_rows::Slot(m_networksByTarget, configuration.m_RefTarget);
    const Ruk_CQNetwork* firstLocal = nullptr;
    if (networks)
        for (const auto* network : networks->OfType<Ruk_CQNetwork>()) {
            if (!network->m_LocalNet) continue;
            if (network->m_RefNet == networkReference) return true;
            if (!firstLocal) firstLocal = network;
        }
    text = firstLocal ? firstLocal->m_Name : "?";
    return false;
}

bool DDI_CDbInterface::FindWorkbenchNetwork(int32_t networkReference, std::string& text,
                                            int32_t& workbenchNetwork) const {
    // Only a hit sets workbenchNetwork. On a miss text receives the network's name if that network
    // is distributed, and otherwise keeps what the caller put there.
    for (const auto* zam : m_zamNetworks.OfType<Ruk_CTZamNetwork>())
        if (zam->m_RefNet == networkReference) {
            workbenchNetwork = zam->m_RefZamNetwork;
            return true;
        }
    if (const auto* network = ddi_rows::FindRow<Ruk_CTNetwork>(
            m_networks, [&](const Ruk_CTNetwork& n) { return n.m_RefNet == networkReference; }))
        if (network->m_DistributedNet == 1) text = network->m_Name;
    return false;
}

bool DDI_CDbInterface::IsNetworkOfTarget(int32_t networkReference, const Ruk_CTConfiguration& configuration) const {
    // Here a network counts whether it is local or not, unlike in IsLocalNetworkOfTarget.
    const Ruk_CObList* networks = ddi_rows::Slot(m_networksByTarget, configuration.m_RefTarget);
    return networks && ddi_rows::FindRow<Ruk_CQNetwork>(
                           *networks, [&](const Ruk_CQNetwork& n) { return n.m_RefNet == networkReference; });
}

// Only the resource's first network row counts. Without a row the result is empty. A first row
// with network 7 gives 7. A first row with 0 gives 0, or, if nonePicksLocal is set, the first
// network marked as local, and 0 again when there is none. Callers must therefore tell an empty
// result from 0.
std::optional<int32_t> DDI_CDbInterface::GetResourceNetworkRef(int32_t resourceReference,
                                                               bool nonePicksLocal) const {
    auto it = m_resourceNetworks.find(resourceReference);
    const auto* first =
        it == m_resourceNetworks.end() ? nullptr : it->second.GetAt<Ruk_CTResTGDNET>(0);
    if (!first) return std::nullopt;
    if (first->m_RefNet != 0 || !nonePicksLocal) return first->m_RefNet;
    const auto* local = ddi_rows::FindRow<Ruk_CTNetwork>(
        m_networks, [](const Ruk_CTNetwork& n) { return n.m_LocalNet == 1; });
    return local ? local->m_RefNet : 0;
}

void DDI_CDbInterface::GetResourceNetwork(int32_t resourceReference, int32_t& networkReference, std::string& text) {
    const std::optional<int32_t> network = GetResourceNetworkRef(resourceReference, true);
    // A resource without a network row leaves both outputs untouched, so the caller has to give
    // them a starting value.
    if (!network) return;
    networkReference = *network;
    GetNetworkName(networkReference, text);
}

// The name must match exactly, case included, unlike the searches for resources and configurations
// by name. An unknown name gives 0, the value GetResourceNetworkRef also uses for no network.
int32_t DDI_CDbInterface::FindNetworkByName(const std::string& name) const {
    const auto* network =
        ddi_rows::FindRow<Ruk_CTNetwork>(m_networks, [&](const Ruk_CTNetwork& n) { return n.m_Name == name; });
    return network ? network->m_RefNet : 0;
}

// Adds to what out already holds, in the order the resources are first met, and skips those
// already there.
void DDI_CDbInterface::CollectProducerResources(const DDI_ExchangeRows& rows, std::vector<uint32_t>& out) const {
    for (const DDI_ExchangeRow* row : rows) {
        const Ruk_CTSymbols* producer = LookupSymbolRecord(row->m_RefSymbolSrc);
        if (!producer) continue;
        const int32_t resource = _GetResourceRef(*producer);
        // This test must come before the cast: -1, the result for an unknown POU, would turn into
        // 4294967295 and be listed as a resource.
        if (resource < 0) continue;
        if (std::find(out.begin(), out.end(), static_cast<uint32_t>(resource)) == out.end())
            out.push_back(static_cast<uint32_t>(resource));
    }
}

// The checks run from the attribute to the type and then to dimensions and string size, and the
// first difference is returned. The variable names are filled in before any check, so they are set
// on success too; the resource names are left to the caller.
int32_t DDI_CDbInterface::CheckExchangeTypes(const Ruk_CTSymbols& producer, const Ruk_CTSymbols& consumer,
                                             DDI_CExchangeNames& names) const {
    names.m_strProducerVariable = producer.m_Name;
    names.m_strConsumerVariable = consumer.m_Name;
    if (producer.m_RefAttribute == kAttributeWrite || consumer.m_RefAttribute == kAttributeWrite) {
        // Both names become that of the variable with the attribute, so the message points at it
        // whichever side it is on. If both variables have it, the producer is named.
        const std::string& name = producer.m_RefAttribute == kAttributeWrite ? producer.m_Name : consumer.m_Name;
        names.m_strProducerVariable = names.m_strConsumerVariable = name;
        return kWriteAttribute;
    }
    // A type number means something only together with its library, so both sides are mapped to
    // the compiler's numbering before they are compared.
    const int32_t a = GetCompilerTypeRef(producer.m_RefDefType, producer.m_RefLibrary);
    const int32_t b = GetCompilerTypeRef(consumer.m_RefDefType, consumer.m_RefLibrary);
    if (a != b) return kTypesDiffer;
    // A variable without dimension rows gives an empty vector, so an array producer and a consumer
    // without rows differ in size and end as kDimensionsDiffer.
    auto dimensions = [&](int32_t symbol) {
        std::vector<const Ruk_CTDimension*> out;
        if (const Ruk_CObList* rows = GetSymbolDimensions(symbol))
            for (const auto* row : rows->OfType<Ruk_CTDimension>()) out.push_back(row);
        return out;
    };
    const auto producerDimensions = dimensions(producer.m_RefSymbols);
    if (!producerDimensions.empty()) {
        // Arrays of strings of one size still need the same bounds.
        if (a == kStringRef && producer.m_StringSize != consumer.m_StringSize) return kStringSizesDiffer;
        return SameBounds(producerDimensions, dimensions(consumer.m_RefSymbols)) ? kSound : kDimensionsDiffer;
    }
    if (m_pTypeTable && m_pTypeTable->GetAt(a) && !m_arrayDimensionsWithLibraries.IsEmpty()) {
        // Each variable's type in its own library: two libraries may give
        // one number to different types.
        static const std::vector<const Ruk_CTArrayDimension*> kNone;
        // The result is a reference, which is why the empty list is static: it has to outlive the
        // call. Two variables whose types have no dimensions both get that list and compare as
        // equal.
        auto typeDimensions = [&](const Ruk_CTSymbols& variable) -> const std::vector<const Ruk_CTArrayDimension*>& {
            const auto found = m_arrayDimensionsByType.find({variable.m_RefLibrary, variable.m_RefDefType});
            return found == m_arrayDimensionsByType.end() ? kNone : found->second;
        };
        return SameBounds(typeDimensions(producer), typeDimensions(consumer)) ? kSound : kDimensionsDiffer;
    }
    if (a == kStringRef && producer.m_StringSize != consumer.m_StringSize) return kStringSizesDiffer;
    return kSound;
}

// Fills exchanges with all rows of the configuration, but checks networks and types only for rows
// that touch the resource. The check stops at the first row that fails, and accepted, which is not
// cleared here, then holds the good rows before it.
int32_t DDI_CDbInterface::CheckResourceExchanges(DDI_ExchangeRows& exchanges, int32_t resourceReference,
                                                 DDI_ExchangeRows& accepted, DDI_CExchangeNames& names,
                                                 const Ruk_CTConfiguration& configuration) {
    exchanges.clear();
    auto slot = m_exchangesByConfiguration.find(configuration.m_RefConfiguration);
    if (slot == m_exchangesByConfiguration.end()) return kSound;
    // The cast is unchecked, so the lists in m_exchangesByConfiguration must hold nothing but
    // exchange rows.
    for (const Ruk_CObject* object : slot->second) exchanges.push_back(static_cast<const DDI_ExchangeRow*>(object));

    // The first pair of rows that link the same two variables over the same
    // network begins at the first row whose link occurs again: every row of
    // a link after its first has that first row before it.
    int32_t duplicate = kSound;
    // Kept apart from names, because CheckExchangeTypes writes into names for each row it checks
    // in the loop below.
    DDI_CExchangeNames duplicateNames;
    const auto linkOf = [](const DDI_ExchangeRow& r) {
        return std::tuple<int32_t, int32_t, int32_t>{r.m_RefSymbolSrc, r.m_RefSymbolDest, r.m_NetworkRefNet};
    };
    // With the links A to B over network 1, C to D, and again A to B over network 1, the first
    // link counts 2 and the search stops at the first row. A to B over network 2 would be a link
    // of its own. Rows of other resources in the configuration take part as well.
    std::map<std::tuple<int32_t, int32_t, int32_t>, size_t> links;
    for (const DDI_ExchangeRow* row : exchanges) ++links[linkOf(*row)];
    for (const DDI_ExchangeRow* row : exchanges) {
        if (links[linkOf(*row)] < 2) continue;
        const DDI_ExchangeRow& a = *row;
        GetResourceNames(a.m_RefStartResource, a.m_RefDesResource, duplicateNames.m_strProducerResource,
                         duplicateNames.m_strConsumerResource);
        const Ruk_CTSymbols* p = LookupSymbolRecord(a.m_RefSymbolSrc);
        const Ruk_CTSymbols* c = LookupSymbolRecord(a.m_RefSymbolDest);
        duplicateNames.m_strProducerVariable = p ? p->m_Name : std::string();
        duplicateNames.m_strConsumerVariable = c ? c->m_Name : std::string();
        duplicate = kDuplicate;
        break;
    }

    for (const DDI_ExchangeRow* row : exchanges) {
        const Ruk_CTSymbols* producer = LookupSymbolRecord(row->m_RefSymbolSrc);
        const Ruk_CTSymbols* consumer = LookupSymbolRecord(row->m_RefSymbolDest);
        // This comes before the resource filter, since a row's resources are known only through
        // its two variables. One unknown variable anywhere in the configuration therefore ends the
        // check.
        if (!producer || !consumer) return kVariableMissing;
        const int32_t from = _GetResourceRef(*producer);
        const int32_t to = _GetResourceRef(*consumer);
        if (resourceReference != from && resourceReference != to) continue;
        int32_t result = kSound;
        // Inside one configuration the exchange runs over m_ExchangeDataRefNet, which must be a
        // local network of the target. Between configurations m_NetworkRefNet counts, and it must
        // be on the workbench, offered by the target and connected at both ends.
        if (IsSameConfiguration(*row, *producer, *consumer)) {
            std::string text;
            if (!IsLocalNetworkOfTarget(*row, row->m_ExchangeDataRefNet, text, configuration)) {
                names.m_strNetwork = text;
                if (const auto* network = ddi_rows::FindRow<Ruk_CTNetwork>(
                        m_networks, [&](const Ruk_CTNetwork& n) { return n.m_RefNet == row->m_ExchangeDataRefNet; }))
                    result = network->m_LocalNet == 1 ? kLocalNetworkNotOfTarget : kNetworkNotOfTarget;
            }
        } else {
            std::string text;
            int32_t workbench = 0;
            // This has to come first: it yields the workbench network number by which the
            // connections below are chosen.
            if (!FindWorkbenchNetwork(row->m_NetworkRefNet, text, workbench)) {
                names.m_strNetwork = text;
                result = kNoWorkbenchNetwork;
            } else if (!IsNetworkOfTarget(row->m_NetworkRefNet, configuration)) {
                result = kTargetLacksNetwork;
            } else {
                const Ruk_CTResource* start = FindResource(row->m_RefStartResource);
                const Ruk_CTResource* end = FindResource(row->m_RefDesResource);
                bool producerConnected = false, consumerConnected = false;
                // Producer and consumer may be connected by different rows, as long as both rows
                // name this same workbench network. A resource that was not found leaves its side
                // unconnected.
                for (const auto* c : m_zamConnections.OfType<Ruk_CTConnections>()) {
                    if (c->m_RefZamNetwork != workbench) continue;
                    if (start && c->m_RefConfiguration == start->m_RefConfiguration) producerConnected = true;
                    if (end && c->m_RefConfiguration == end->m_RefConfiguration) consumerConnected = true;
                }
                if (!producerConnected || !consumerConnected) result = kNotConnected;
            }
        }
        if (result == kSound) {
            result = CheckExchangeTypes(*producer, *consumer, names);
            if (result == kSound) accepted.push_back(row);
        }
        if (result != kSound) {
            GetResourceNames(from, to, names.m_strProducerResource, names.m_strConsumerResource);
            return result;
        }
    }
    // A duplicate is reported only when no row failed, so any other error takes precedence. The
    // accepted list is complete at this point.
    if (duplicate != kSound) names = duplicateNames;
    return duplicate;
}

// Appends to output the rows in which the resource owns the producer variable (side 1) or the
// consumer variable (any other side). On the producer side a variable sent to several resources is
// reduced, since one entry then stands for the next consumer resources too.
void DDI_CDbInterface::SelectResourceBindings(const std::string&, int32_t resourceReference,
                                              const DDI_ExchangeRows& input, DDI_ExchangeRows& output, int32_t side,
                                              int32_t noReplace, int32_t otherResource,
                                              int32_t configurationFilter) {
    // The copy leaves the caller's order alone. The sort is stable, so rows with equal keys keep
    // their order from input.
    DDI_ExchangeRows rows = input;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DDI_ExchangeRow* a, const DDI_ExchangeRow* b) { return ExchangeOrder(a) < ExchangeOrder(b); });
    const DDI_ExchangeRow* previous = nullptr;
    for (const DDI_ExchangeRow* row : rows) {
        if (configurationFilter != 0) {
            const Ruk_CTResource* consumer = FindResource(row->m_RefDesResource);
            if (!consumer || consumer->m_RefConfiguration != configurationFilter) continue;
        }
        // The row before is remembered ahead of the resource test, so it is the last row that
        // passed the configuration filter, whether or not it was put out.
        const DDI_ExchangeRow* last = previous;
        previous = row;
        const Ruk_CTSymbols* variable = LookupSymbolRecord(side == 1 ? row->m_RefSymbolSrc : row->m_RefSymbolDest);
        if (!variable || _GetResourceRef(*variable) != resourceReference) continue;
        if (side != 1) {
            output.push_back(row);
            continue;
        }
        // Say variable 5 goes to resources 2 and 3. The row for 2 is put out first. With noReplace
        // the row for 3 is dropped. Without it, that row takes the place of the last one if its
        // consumer lies in otherResource, and is dropped if not.
        if (last && last->m_RefStartResource == row->m_RefStartResource &&
            last->m_RefSymbolSrc == row->m_RefSymbolSrc && last->m_RefDesResource != row->m_RefDesResource) {
            if (noReplace) continue;
            const Ruk_CTSymbols* consumer = LookupSymbolRecord(row->m_RefSymbolDest);
            if (consumer && _GetResourceRef(*consumer) == otherResource && !output.empty()) output.back() = row;
            continue;
        }
        output.push_back(row);
    }
}
