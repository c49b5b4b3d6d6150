// The internal bindings of a variable: a producer variable of another
// resource of the project copied into this (consumer) variable over a
// network, as "internalBinding" children of the "variable" element. A
// producer that is not in the project yet is kept pending and bound once
// the whole import is written.
#include <string>

#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/dao/Dao.h"
#include "platform/text/Text.h"
#include "xml/Quenxml_CWBTree.h"
#include "xml/Quenxml_Values.h"

using quenxml_values::Format;
using quenxml_values::Number;

// Takes a producer's text apart from the right, as MakeInternalBindingsFromDatabase puts it
// together. "Conf1.Res1.Speed@Main" gives pou "Main", variable "Speed", resource "Res1" and config
// "Conf1". Parts the text lacks stay empty: "Res1.Speed" has no config and no pou, and "Speed" is
// a variable alone.
Quenxml_CWBTree::ProducerName Quenxml_CWBTree::SplitProducer(const std::string& text) {
    ProducerName name;
    std::string rest = text;
    // The scope is cut off first, so that a point in it could not be taken for the one before the
    // variable.
    const size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        name.pou = rest.substr(at + 1);
        rest.resize(at);
    }
    size_t point = rest.rfind('.');
    if (point == std::string::npos) {
        name.variable = rest;
        return name;
    }
    name.variable = rest.substr(point + 1);
    rest.resize(point);
    point = rest.rfind('.');
    if (point == std::string::npos) {
        name.resource = rest;
    } else {
        name.resource = rest.substr(point + 1);
        // Everything left of the resource goes into the config, further points included:
        // "A.B.Res1.Speed" gives config "A.B".
        name.config = rest.substr(0, point);
    }
    return name;
}

// Compares names without regard to case and returns the first match. 0 means not found, and an
// empty name gives 0 without asking the server.
int32_t Quenxml_CWBTree::FindRefNetwork(const std::string& name) {
    if (!m_pDataServer || name.empty()) return 0;
    Ruk_CObList rows;
    m_pDataServer->DsGetNetwork(rows);
    for (const Ruk_CTNetwork* row : rows.OfType<Ruk_CTNetwork>())
        if (plat::text::EqualsNoCase(row->m_Name, name)) return row->m_RefNet;
    return 0;
}

// The way back from FindRefNetwork: the name of a reference, or an empty text if no network has
// it. The network rows are fetched anew on each call.
std::string Quenxml_CWBTree::GetNetworkName(int32_t networkRef) {
    if (!m_pDataServer) return {};
    Ruk_CObList rows;
    m_pDataServer->DsGetNetwork(rows);
    for (const Ruk_CTNetwork* row : rows.OfType<Ruk_CTNetwork>())
        if (row->m_RefNet == networkRef) return row->m_Name;
    return {};
}

// A link has a direction. One from resource 3 to resource 5 is not found when 5 is given as the
// start and 3 as the destination, and the result is then 0.
int32_t Quenxml_CWBTree::FindRefResourceLink(int32_t startResource, int32_t destinationResource) {
    if (!m_pDataServer) return 0;
    Ruk_CObList rows;
    m_pDataServer->DsGetAllResourceLinks(rows);
    for (const Ruk_CTResourceLinks* row : rows.OfType<Ruk_CTResourceLinks>())
        if (row->m_RefStartResource == startResource && row->m_RefDesResource == destinationResource)
            return row->m_RefResourceLink;
    return 0;
}

// A binding counts as the same only if producer, consumer, link and network all agree. The same
// pair of variables over another network is a different row, and 0 means there is none.
int32_t Quenxml_CWBTree::FindRefExchangeData(int32_t producer, int32_t consumer, int32_t link, int32_t network) {
    dao::Database* db = GetDaoDatabase();
    if (!db) return 0;
    dao::Recordset rows(db);
    rows.OpenTable("Exchange data",
                   "[RefSymbolSrc] = :Src AND [RefSymbolDest] = :Dest AND [RefResourceLink] = :Link AND "
                   "[RefNet] = :Net",
                   "", {{"Src", producer}, {"Dest", consumer}, {"Link", link}, {"Net", network}});
    return rows.IsEOF() ? 0 : rows.GetFieldValue("RefDataLink").AsLong();
}

// Adds one "internalBinding" child for each binding whose consumer is this variable, found by the
// element's reference. A variable without bindings gets no child, and the result is 1 in either
// case.
int Quenxml_CWBTree::MakeInternalBindingsFromDatabase(Quenxml_CElement* variable, int flag) {
    (void)flag;
    if (!variable || !m_pDataServer) return 1;
    // The bindings of the project are read once per document, by consumer.
    if (!m_pExchangeRows) {
        // The map holds pointers to the rows of this list, so the list must live as long as the
        // map is used. Filling both once spares a query of the whole project for each variable.
        m_pExchangeRows = std::make_unique<Ruk_CObList>();
        m_pDataServer->DsGetExchangeDataAndResourceLinkAndNetwork(*m_pExchangeRows);
        for (const auto* row : m_pExchangeRows->OfType<Ruk_CQExchangeDataAndResourceLinkAndNetwork>())
            m_ExchangeByConsumer.emplace(row->m_RefSymbolDest, row);
    }
    const auto [from, to] = m_ExchangeByConsumer.equal_range(static_cast<int32_t>(variable->GetRef()));
    for (auto at = from; at != to; ++at) {
        // The cast is sound because only rows that passed OfType for this very type were put into
        // the map.
        const auto* row = static_cast<const Ruk_CQExchangeDataAndResourceLinkAndNetwork*>(at->second);
        std::string source = GetConfigNameFromResource(row->m_RefStartResource) + "." +
                             GetResourceName(row->m_RefStartResource) + "." + GetSymbolName(row->m_RefSymbolSrc);
        // The scope follows an "@" and is left out when empty, so the text is "Conf1.Res1.Speed"
        // or "Conf1.Res1.Speed@Main". SplitProducer relies on this form when the document is read.
        const std::string scope = GetSymbolScope(row->m_RefSymbolSrc);
        if (!scope.empty()) source += "@" + scope;
        Quenxml_CElement binding(variable, 23, 0);
        binding.AddAttribute("srcSymbol", source);
        binding.AddAttribute("networkName", GetNetworkName(row->m_ExchangeDataRefNet));
        binding.AddAttribute("order", std::to_string(row->m_Order));
        binding.AddAttribute("lastValue", std::to_string(row->m_LastValue ? 1 : 0));
        binding.AddAttribute("defaultValue", row->m_DefaultValue);
        binding.AddAttribute("is1499", std::to_string(row->m_Is1499 ? 1 : 0));
        AddElement(&binding);
    }
    return 1;
}

// Reads one "internalBinding" element for a consumer that is already in the database. The binding
// is written at once if its producer can be found and otherwise queued for
// UpdatePendingInternalBindings. Both ways return 1, while 0 means that an argument or the server
// is missing or that the network is unknown.
int Quenxml_CWBTree::WriteInternalBindingToDatabase(Quenxml_CElement* element, int32_t consumer,
                                                    int32_t resourceRef) {
    if (!element || resourceRef == 0 || !m_pDataServer) return 0;
    const std::string source = element->GetAttribute(std::string("srcSymbol"));
    const ProducerName producer = SplitProducer(source);
    const std::string consumerName = GetSymbolName(consumer);
    // The resource is resolved first because a variable is looked up within its resource. Without
    // a resource the variable's reference is 0 as well, which makes the binding pending.
    const int32_t producerResource = FindRefResource(producer.resource, producer.config);
    const int32_t producerVariable =
        producerResource ? FindRefSymbol(producer.variable, producerResource, producer.pou) : 0;
    bool pending = false;
    if (producerVariable == 0) {
        if (!m_bNested)
            TraceErr(Format("Warning: Skipped Binding for symbol '%s' because producer variable '%s' was not found "
                            "in project.",
                            consumerName, source));
        pending = true;
    } else if (producerResource == 0) {
        if (!m_bNested)
            TraceErr(Format("Warning: Skipped Binding for symbol '%s' because producer resource '%s' was not found "
                            "in project.",
                            consumerName, producer.config + "." + producer.resource));
        pending = true;
    }
    const std::string networkName = element->GetAttribute(std::string("networkName"));
    const int32_t network = FindRefNetwork(networkName);
    // This test applies to pending bindings too. A binding over an unknown network is dropped here
    // and not queued, since only the producer is looked up again later.
    if (network == 0) {
        if (!m_bNested) TraceErr(Format("Warning: Network '%s' was not found in this project.", networkName));
        return 0;
    }
    // The producer is kept by its names, because it may have no reference yet. The consumer, its
    // resource and the network are kept by reference, as they are known by now.
    auto entry = std::make_unique<structBinding>();
    entry->m_strConfigName = producer.config;
    entry->m_strResourceName = producer.resource;
    entry->m_strVariableName = producer.variable;
    entry->m_strPOUName = producer.pou;
    entry->m_lConsumerResource = resourceRef;
    entry->m_lConsumerVariable = consumer;
    entry->m_lNetwork = network;
    entry->m_lOrder = Number(element->GetAttribute(std::string("order")));
    entry->m_bLastValue = Number(element->GetAttribute(std::string("lastValue")));
    entry->m_bIs1499 = Number(element->GetAttribute(std::string("is1499")));
    entry->m_strDefaultValue = element->GetAttribute(std::string("defaultValue"));
    if (pending) {
        // The queue takes over the entry, so it must not be used after this line.
        m_PendingBindings.push_back(std::move(entry));
        return 1;
    }
    // The "configName" text matters only if WriteBinding has to create the link between the two
    // resources.
    WriteBinding(*entry, producerResource, producerVariable, element->GetAttribute(std::string("configName")));
    return 1;
}

// Stores a binding whose two ends are known. The link between the resources comes first because
// the data row refers to it; an existing link is reused, so many bindings between two resources
// share one. Returns 0 if the server does not store the link or the data row.
int Quenxml_CWBTree::WriteBinding(const structBinding& entry, int32_t producerResource, int32_t producerVariable,
                                  const std::string& firstConfig) {
    int32_t link = FindRefResourceLink(producerResource, entry.m_lConsumerResource);
    if (link == 0) {
        Ruk_CTResourceLinks row;
        row.m_RefStartResource = producerResource;
        row.m_RefDesResource = entry.m_lConsumerResource;
        row.m_FirstConfig = firstConfig;
        // The new link's reference is read from the row after the call. A reference of 0 is
        // treated as a failure, since no data row could refer to it.
        if (!m_pDataServer->DsAddResourceLinks(row) || row.m_RefResourceLink == 0) return 0;
        link = row.m_RefResourceLink;
        Trace(Format("Adding Resource Link between %s and %s.", GetResourceName(producerResource),
                     GetResourceName(entry.m_lConsumerResource)));
    }
    Ruk_CTExchangeData row;
    row.m_RefSymbolSrc = producerVariable;
    row.m_RefSymbolDest = entry.m_lConsumerVariable;
    row.m_RefNet = entry.m_lNetwork;
    row.m_RefResourceLink = link;
    row.m_Order = entry.m_lOrder;
    row.m_LastValue = entry.m_bLastValue;
    row.m_DefaultValue = entry.m_strDefaultValue;
    row.m_Is1499 = entry.m_bIs1499;
    // Holds the reference of a row with the same producer, consumer, link and network, or 0 if
    // there is none. Importing the same binding again thus names the row that is already there.
    row.m_RefDataLink = FindRefExchangeData(producerVariable, entry.m_lConsumerVariable, link, entry.m_lNetwork);
    if (!m_pDataServer->DsAddOrPutExchangeData(row, 0)) return 0;
    Trace("Adding Binding between producer " + GetResourceName(producerResource) + ":" +
          GetSymbolName(producerVariable) + " and consumer " + GetResourceName(entry.m_lConsumerResource) + ":" +
          GetSymbolName(entry.m_lConsumerVariable) + ".");
    return 1;
}

// Tries a queued binding again, looking up its producer by the names kept in the entry. A result
// of 0 tells UpdatePendingInternalBindings to keep the entry. A nested import makes the same
// attempt but writes no warnings.
int Quenxml_CWBTree::AddBinding(const structBinding& entry) {
    const int32_t producerResource = FindRefResource(entry.m_strResourceName, entry.m_strConfigName);
    const std::string consumerName = GetSymbolName(entry.m_lConsumerVariable);
    if (producerResource == 0) {
        if (!m_bNested)
            TraceErr(Format("Warning: Skipped Binding for symbol '%s' because producer resource '%s' was not found "
                            "in project.",
                            consumerName, entry.m_strConfigName + "." + entry.m_strResourceName));
        return 0;
    }
    // The variable is searched only in the resource just found, and the POU name tells apart
    // variables of the same name in different scopes.
    const int32_t producerVariable = FindRefSymbol(entry.m_strVariableName, producerResource, entry.m_strPOUName);
    if (producerVariable == 0) {
        if (!m_bNested)
            TraceErr(Format("Warning: Skipped Binding for symbol '%s' because producer variable '%s' was not found "
                            "in project.",
                            consumerName,
                            entry.m_strConfigName + "." + entry.m_strResourceName + "." + entry.m_strVariableName));
        return 0;
    }
    if (entry.m_lNetwork == 0) {
        if (!m_bNested) TraceErr(Format("Warning: Network '%s' was not found in this project.", ""));
        return 0;
    }
    return WriteBinding(entry, producerResource, producerVariable, "");
}

// Meant for the time when the producers have been written, and may run more than once: an entry
// leaves the queue as soon as AddBinding succeeds, and the others wait for the next call.
int Quenxml_CWBTree::UpdatePendingInternalBindings() {
    // The entries that stay, in their order (one pass, however many go).
    std::vector<std::unique_ptr<structBinding>> kept;
    // Moving an entry leaves a null pointer in the old queue, which is why the whole queue is
    // replaced after the loop and not used again before that.
    for (auto& entry : m_PendingBindings)
        if (!AddBinding(*entry)) kept.push_back(std::move(entry));
    m_PendingBindings = std::move(kept);
    return 1;
}

// ----- binding error symbols -------------------------------------------------

int Quenxml_CWBTree::MakeBindingErrSymbolsFromDatabase(Quenxml_CElement* variable) {
    // Works like MakeInternalBindingsFromDatabase: the rows are fetched on the first call and then
    // looked up by the variable's reference.
    if (!variable || !m_pDataServer) return 1;
    // Read once per document, by error variable.
    if (!m_pBindingErrorRows) {
        // The map below points into this list, so both must be kept or dropped together. The
        // imported groups are copied into their own map, which is why their list may be local.
        m_pBindingErrorRows = std::make_unique<Ruk_CObList>();
        m_pDataServer->DsGetBindingErrorSymbols(*m_pBindingErrorRows);
        for (const auto* row : m_pBindingErrorRows->OfType<Ruk_CBindingErrorSymbols>())
            m_BindingErrorsByVariable.emplace(row->m_RefSymbols, row);
        Ruk_CObList groups;
        m_pDataServer->DsGetImportedBindingGroups(groups);
        for (const auto* group : groups.OfType<Ruk_CTImportedBindingGroups>())
            m_ImportedGroups[group->m_RefImportedBindingGroup] = {group->m_GroupId, group->m_ProjectRelPath};
    }
    const auto [from, to] = m_BindingErrorsByVariable.equal_range(static_cast<int32_t>(variable->GetRef()));
    for (auto at = from; at != to; ++at) {
        const auto* row = static_cast<const Ruk_CBindingErrorSymbols*>(at->second);
        Quenxml_CElement error(variable, 58, 0);
        // A row without a producer resource gets no "prodResource" attribute. AddBindingError
        // reads the missing text as "no producer", so such a row need not wait for a resource.
        if (row->m_RefProdResource)
            error.AddAttribute("prodResource", GetConfigNameFromResource(row->m_RefProdResource) + "." +
                                                   GetResourceName(row->m_RefProdResource));
        error.AddAttribute("networkName", GetNetworkName(row->m_RefNet));
        if (row->m_RefImportedBindingGroup) {
            // The document carries the group's own id and not its database reference, which has a
            // meaning only in this database. AddBindingError turns the id into a reference again.
            const auto group = m_ImportedGroups.find(row->m_RefImportedBindingGroup);
            if (group != m_ImportedGroups.end()) {
                error.AddAttribute("groupID", std::to_string(group->second.first));
                error.AddAttribute("importedGroupPrjPath", group->second.second);
            }
        }
        AddElement(&error);
    }
    return 1;
}

// Tries the entry at once and queues it only when its producer resource is not there yet. Returns
// 1 for an entry that was handled or queued, 0 for a duplicate or a missing argument.
int Quenxml_CWBTree::WriteBindingErrSymbolsToDatabase(Quenxml_CElement* element, int32_t variable,
                                                      int32_t resourceRef) {
    if (!element || variable == 0 || !m_pDataServer) return 0;
    auto entry = std::make_unique<structBindingError>();
    entry->m_strProducerResource = element->GetAttribute(std::string("prodResource"));
    entry->m_lResource = resourceRef;
    entry->m_lVariable = variable;
    entry->m_lNetwork = FindRefNetwork(element->GetAttribute(std::string("networkName")));
    entry->m_lGroup = Number(element->GetAttribute(std::string("groupID")));
    const int added = AddBindingError(*entry);
    if (added == 2) return 0;  // that group and network have their error variable already
    if (added == 0) m_PendingBindingErrors.push_back(std::move(entry));
    return 1;
}

// Gives one of three results that its callers tell apart: 0 when the named producer resource does
// not exist yet, 1 once the row has been handed to the server, and 2 when the group and network
// already have an error variable.
int Quenxml_CWBTree::AddBindingError(const structBindingError& entry) {
    const std::string& text = entry.m_strProducerResource;
    // "Conf1.Res1" is split at its first point into configuration "Conf1" and resource "Res1". An
    // empty text leaves both names empty.
    const size_t point = text.find('.');
    const std::string configName = point == std::string::npos ? std::string() : text.substr(0, point);
    const std::string resourceName = point == std::string::npos ? std::string() : text.substr(point + 1);
    const int32_t producer = resourceName.empty() ? 0 : FindRefResource(resourceName, configName);
    // Only a producer that is named but not found makes the entry wait. With no name the row goes
    // on with producer 0.
    if (!resourceName.empty() && producer == 0) return 0;
    Ruk_CBindingErrorSymbols row;
    row.m_RefSymbols = entry.m_lVariable;
    row.m_RefResource = entry.m_lResource;
    row.m_RefNet = entry.m_lNetwork;
    row.m_RefProdResource = producer;
    // Group 0 stands for no imported group, so neither the group lookup nor the test for
    // duplicates applies to it.
    if (entry.m_lGroup != 0) {
        Ruk_CObList groups;
        m_pDataServer->DsGetImportedBindingGroups(groups);
        // A group id counts only together with the resource that imported it, so id 2 of another
        // resource does not match.
        for (const auto* group : groups.OfType<Ruk_CTImportedBindingGroups>())
            if (group->m_GroupId == entry.m_lGroup && group->m_RefResource == entry.m_lResource)
                row.m_RefImportedBindingGroup = group->m_RefImportedBindingGroup;
        // One error variable per imported group and network (the group
        // compared by its reference).
        Ruk_CObList errors;
        m_pDataServer->DsGetBindingErrorSymbols(errors);
        // Without a resolved group there is nothing to compare, and the row is not taken for a
        // duplicate. The same group over a different network is allowed.
        for (const auto* error : errors.OfType<Ruk_CBindingErrorSymbols>())
            if (row.m_RefImportedBindingGroup != 0 && error->m_RefImportedBindingGroup == row.m_RefImportedBindingGroup &&
                error->m_RefNet == entry.m_lNetwork)
                return 2;
    }
    if (m_pDataServer->DsAddBindingError(&row, 1)) Trace("Adding Binding Error Symbol information.");
    return 1;
}

int Quenxml_CWBTree::UpdatePendingBindingErrorSymbols() {
    std::vector<std::unique_ptr<structBindingError>> kept;
    // Only the result 0 keeps an entry. A duplicate, result 2, is dropped, because a later attempt
    // would find the same row again.
    for (auto& entry : m_PendingBindingErrors)
        if (AddBindingError(*entry) == 0) kept.push_back(std::move(entry));
    m_PendingBindingErrors = std::move(kept);
    return 1;
}

// ----- bindings of a replaced resource -----------------------------------------

void Quenxml_CWBTree::SaveBindingsOf(int32_t resourceRef) {
    // Has to run while the old resource is still in the database, since names are looked up from
    // references here. Rows are appended, so several resources can be saved one after the other
    // before RestoreBindingsOf puts them back.
    if (!m_pDataServer) return;
    const std::string name = GetResourceName(resourceRef);
    const std::string config = GetConfigNameFromResource(resourceRef);
    Ruk_CObList links;
    m_pDataServer->DsGetResourceLinkFromResource(links, resourceRef);
    for (const Ruk_CTResourceLinks* link : links.OfType<Ruk_CTResourceLinks>()) {
        // Only links that start at this resource are kept, that is, those in which it is the
        // producer. Links that merely end here are passed over.
        if (link->m_RefStartResource != resourceRef) continue;
        // Both ends are kept by name, because the replacing resource has a reference of its own.
        // The old link reference serves as a key that ties the data rows saved below to this link.
        m_SavedLinks.push_back({name, config, GetResourceName(link->m_RefDesResource),
                                GetConfigNameFromResource(link->m_RefDesResource), link->m_RefResourceLink,
                                link->m_RefNet, link->m_FirstConfig});
        Ruk_CObList rows;
        m_pDataServer->DsGetExchangeDataFromResourceLink(rows, link->m_RefResourceLink);
        // Each variable is kept as name and scope, the two things FindRefSymbol needs to find its
        // successor in the new resource.
        for (const Ruk_CTExchangeData* row : rows.OfType<Ruk_CTExchangeData>())
            m_SavedDataLinks.push_back({link->m_RefResourceLink, row->m_RefNet, row->m_Order, row->m_LastValue,
                                        row->m_Is1499, row->m_DefaultValue, GetSymbolName(row->m_RefSymbolSrc),
                                        GetSymbolScope(row->m_RefSymbolSrc), GetSymbolName(row->m_RefSymbolDest),
                                        GetSymbolScope(row->m_RefSymbolDest)});
    }
    Ruk_CObList errors;
    m_pDataServer->DsGetConsummedBindingErrorSymbolsForResource(errors, resourceRef);
    // These rows belong to variables of the consuming resources, so their symbol and resource are
    // kept by reference. Only the producer is kept by name, as it is the part that gets replaced.
    for (const Ruk_CBindingErrorSymbols* row : errors.OfType<Ruk_CBindingErrorSymbols>())
        if (row->m_RefProdResource == resourceRef)
            m_SavedBindingErrors.push_back(
                {name, row->m_RefSymbols, row->m_RefResource, row->m_RefNet, row->m_RefImportedBindingGroup});
}

// Puts saved links, data rows and binding errors back with resourceRef as the new producer. An
// empty startName takes everything saved; otherwise only entries saved under that resource name,
// compared without regard to case, are used. Whatever can no longer be matched is passed over
// without a trace.
void Quenxml_CWBTree::RestoreBindingsOf(const std::string& startName, int32_t resourceRef) {
    if (!m_pDataServer || resourceRef == 0) return;
    const auto belongs = [&](const std::string& name) {
        return startName.empty() || plat::text::EqualsNoCase(name, startName);
    };
    // Stands before the lookups by name, which have to find the variables of the replacing
    // resource.
    SetCachesToUpdate();
    for (const SavedLink& saved : m_SavedLinks) {
        if (!belongs(saved.m_strStart)) continue;
        const int32_t destination = FindRefResource(saved.m_strDestination, saved.m_strDestinationConfig);
        Ruk_CObList rows;
        // The destination must be found by name and also have a row in the database. If not, the
        // link is skipped together with all its data rows.
        if (destination == 0 || !m_pDataServer->DsGetAResource(rows, destination) || rows.IsEmpty()) continue;
        // The import may already have made this link, in which case the saved data rows are
        // attached to it and no second one is added.
        int32_t link = FindRefResourceLink(resourceRef, destination);
        if (link == 0) {
            Ruk_CTResourceLinks row;
            row.m_RefStartResource = resourceRef;
            row.m_RefDesResource = destination;
            row.m_RefNet = saved.m_lNetwork;
            row.m_FirstConfig = saved.m_strFirstConfig;
            if (!m_pDataServer->DsAddResourceLinks(row) || row.m_RefResourceLink == 0) continue;
            link = row.m_RefResourceLink;
        }
        for (const SavedDataLink& data : m_SavedDataLinks) {
            // The old reference is compared only with other saved values. If link 7 was saved and
            // is now 12, the rows saved with 7 are written with 12.
            if (data.m_lOldLink != saved.m_lOldLink) continue;
            Ruk_CTExchangeData row;
            row.m_RefResourceLink = link;
            row.m_RefSymbolSrc = FindRefSymbol(data.m_strSource, resourceRef, data.m_strSourceScope);
            row.m_RefSymbolDest = FindRefSymbol(data.m_strDestination, destination, data.m_strDestinationScope);
            row.m_RefNet = data.m_lNetwork;
            row.m_Order = data.m_lOrder;
            row.m_LastValue = data.m_bLastValue;
            row.m_DefaultValue = data.m_strDefaultValue;
            row.m_Is1499 = data.m_bIs1499;
            // A variable that the new resource or the destination no longer has gives reference 0,
            // and its binding is left out.
            if (row.m_RefSymbolSrc == 0 || row.m_RefSymbolDest == 0) continue;
            // A binding that is already there, for instance from the imported document, stays as
            // it is; the saved values do not overwrite it.
            if (FindRefExchangeData(row.m_RefSymbolSrc, row.m_RefSymbolDest, link, row.m_RefNet)) continue;
            m_pDataServer->DsAddOrPutExchangeData(row, 0);
        }
    }
    for (const SavedBindingError& saved : m_SavedBindingErrors) {
        if (!belongs(saved.m_strProducer)) continue;
        Ruk_CBindingErrorSymbols row;
        row.m_RefSymbols = saved.m_lSymbol;
        row.m_RefResource = saved.m_lResource;
        row.m_RefNet = saved.m_lNetwork;
        row.m_RefProdResource = resourceRef;
        row.m_RefImportedBindingGroup = saved.m_lGroup;
        // The row stored for this error variable is removed before the new one is added, so that
        // the variable does not keep an entry that names the old producer.
        m_pDataServer->DsDeleteBindingErrorSymbols(row.m_RefSymbols, 0);
        m_pDataServer->DsAddBindingError(&row, 0);
    }
}

// The saved lists only grow, so they must be emptied once the bindings are back. Otherwise a later
// RestoreBindingsOf with an empty name would attach bindings of an earlier resource to the new
// one.
void Quenxml_CWBTree::ForgetSavedBindings() {
    m_SavedLinks.clear();
    m_SavedDataLinks.clear();
    m_SavedBindingErrors.clear();
}
