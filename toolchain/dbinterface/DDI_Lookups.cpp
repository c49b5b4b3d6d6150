// Read operations of the compiler database interface on what it loaded.
#include "toolchain/dbinterface/DDI_DbInterface.h"

#include "toolchain/dbinterface/DDI_Messages.h"
#include "toolchain/dbinterface/DDI_Rows.h"

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

using ddi_rows::FindRow;
using plat::text::ToUpperAscii;

// Null means that nothing is held for the reference, so callers must test the pointer before they
// walk the list. The list stays the property of this interface. The other getters built on Slot
// work the same way.
const Ruk_CObList* DDI_CDbInterface::GetResourceProperties(int32_t resourceReference) const {
    return ddi_rows::Slot(m_resourceProperties, resourceReference);
}

const Ruk_CObList* DDI_CDbInterface::GetSymbolDimensions(int32_t symbolReference) const {
    return ddi_rows::Slot(m_symbolDimensions, symbolReference);
}

const Ruk_CObList* DDI_CDbInterface::GetBindingErrorSymbols(int32_t resourceReference) const {
    return ddi_rows::Slot(m_bindingErrorSymbols, resourceReference);
}

// Looks only at the symbols held in memory and asks the server for nothing. Null can therefore
// mean that a symbol was not loaded, not just that it does not exist.
const Ruk_CTSymbols* DDI_CDbInterface::LookupSymbolRecord(int32_t symbolReference) const {
    auto it = m_symbolCache.find(symbolReference);
    return it == m_symbolCache.end() ? nullptr : it->second.get();
}

bool DDI_CDbInterface::FindTargetPou(int32_t pouReference, const Ruk_CTPOU*& out) const {
    auto it = m_targetPous.find(pouReference);
    // On a miss out keeps its old value, so the caller must go by the result.
    if (it == m_targetPous.end()) return false;
    out = it->second.get();
    return true;
}

// Walks the resource list and takes the first match, or null. Most of the resource lookups below
// rest on this search.
const Ruk_CTResource* DDI_CDbInterface::FindResource(int32_t resourceReference) const {
    return FindRow<Ruk_CTResource>(m_resources,
                                   [&](const Ruk_CTResource& r) { return r.m_RefResource == resourceReference; });
}

const Ruk_CTConfiguration* DDI_CDbInterface::FindConfiguration(int32_t configurationReference) const {
    return FindRow<Ruk_CTConfiguration>(
        m_configurations, [&](const Ruk_CTConfiguration& c) { return c.m_RefConfiguration == configurationReference; });
}

const Ruk_CTTarget* DDI_CDbInterface::FindTarget(int32_t targetReference) const {
    return FindRow<Ruk_CTTarget>(m_targets, [&](const Ruk_CTTarget& t) { return t.m_RefTarget == targetReference; });
}

int DDI_CDbInterface::GetResourceName(int32_t resourceReference, std::string& out) const {
    const Ruk_CTResource* resource = FindResource(resourceReference);
    // An unknown resource clears the name. GetNetworkName differs here: it leaves the caller's
    // text as it was.
    out = resource ? resource->m_Name : std::string();
    return resource ? 1 : 0;
}

// A resource has both a reference, which other rows point to, and a number. For a resource with
// reference 12 and number 3 this returns 3 for 12, and GetResourceRefOfNumber returns 12 for 3.
// Both give -1 when nothing matches.
int32_t DDI_CDbInterface::GetResourceNumber(int32_t resourceReference) const {
    const Ruk_CTResource* resource = FindResource(resourceReference);
    return resource ? resource->m_ResourceNb : -1;
}

int32_t DDI_CDbInterface::GetResourceRefOfNumber(int32_t resourceNumber) const {
    const auto* resource =
        FindRow<Ruk_CTResource>(m_resources, [&](const Ruk_CTResource& r) { return r.m_ResourceNb == resourceNumber; });
    return resource ? resource->m_RefResource : -1;
}

int DDI_CDbInterface::GetResourceNameOfNumber(int32_t resourceNumber, std::string& out) const {
    // An unknown number is passed on as reference -1, for which the name is empty and the result 0
    // unless a resource really has that reference.
    return GetResourceName(GetResourceRefOfNumber(resourceNumber), out);
}

void DDI_CDbInterface::GetConfigurationOfResource(int32_t resourceReference, std::string& name,
                                                  int32_t& reference) const {
    // Both outputs are reset first, so an unknown resource and a resource whose configuration is
    // unknown end alike, with an empty name and -1.
    name.clear();
    reference = -1;
    const Ruk_CTResource* resource = FindResource(resourceReference);
    const Ruk_CTConfiguration* configuration = resource ? FindConfiguration(resource->m_RefConfiguration) : nullptr;
    if (!configuration) return;
    name = configuration->m_Name;
    reference = configuration->m_RefConfiguration;
}

int32_t DDI_CDbInterface::FindResourceRefByName(std::string& name, int32_t configurationReference) const {
    // The caller's string is changed even if nothing is found. Since the stored name is raised to
    // upper case too, "plc1" finds a resource "Plc1" and comes back as "PLC1". The configuration
    // must match as well, so equal names in two configurations stay apart.
    name = ToUpperAscii(name);
    const auto* resource = FindRow<Ruk_CTResource>(m_resources, [&](const Ruk_CTResource& r) {
        return r.m_RefConfiguration == configurationReference && ToUpperAscii(r.m_Name) == name;
    });
    return resource ? resource->m_RefResource : -1;
}

int32_t DDI_CDbInterface::FindConfigurationRefByName(std::string& name) const {
    // As in FindResourceRefByName, the caller's string comes back in upper case whether or not
    // there is a match.
    name = ToUpperAscii(name);
    const auto* configuration = FindRow<Ruk_CTConfiguration>(
        m_configurations, [&](const Ruk_CTConfiguration& c) { return ToUpperAscii(c.m_Name) == name; });
    return configuration ? configuration->m_RefConfiguration : -1;
}

int DDI_CDbInterface::GetNetworkName(int32_t networkReference, std::string& out) const {
    const auto* network =
        FindRow<Ruk_CTNetwork>(m_networks, [&](const Ruk_CTNetwork& n) { return n.m_RefNet == networkReference; });
    // Returning without touching out lets a caller such as GetResourceNetwork keep the text it
    // had.
    if (!network) return 0;
    out = network->m_Name;
    return 1;
}

int32_t DDI_CDbInterface::_GetResourceRef(const Ruk_CTSymbols& symbol) const {
    // The field m_RefResourcePOU has two meanings. For a global symbol it is the resource itself,
    // so 4 means resource 4. For any other symbol it is a POU, so 4 means the resource that the
    // row of POU 4 belongs to.
    if (symbol.m_RefScope == RUK_SCOPE_GLOBAL) return symbol.m_RefResourcePOU;
    // The rows are ordered by reference, so the last key is the greatest. It only decides which
    // trace is written; either way an unknown POU gives -1, which callers have to expect.
    const int32_t last = m_pouRows.empty() ? -1 : m_pouRows.rbegin()->first;
    if (symbol.m_RefResourcePOU > last) {
        QzCTrace_CTrace().Trace("DDI_CDbInterface::_GetResourceRef -> ref of POU > array");
        return -1;
    }
    auto it = m_pouRows.find(symbol.m_RefResourcePOU);
    if (it == m_pouRows.end() || !it->second) {
        QzCTrace_CTrace().Trace("DDI_CDbInterface::_GetResourceRef -> pPou = NULL");
        return -1;
    }
    return it->second->m_RefResource;
}

// Appends to out. A library without loaded blocks is reported as an error, whereas a block unknown
// in its library adds nothing and is not reported.
void DDI_CDbInterface::GetLibraryBlockParameters(std::vector<const Ruk_CFBAndParameter*>& out,
                                                 int32_t blockReference, int32_t libraryReference) {
    const Ruk_CObList* rows = ddi_rows::Slot(m_libraryBlocks, libraryReference);
    if (!rows) {
        ReportErrorValue(ddi_msg::LIBRARY_BLOCKS_MISSING, libraryReference, libraryReference);
        return;
    }
    // A block's parameters are the first run of rows of its reference.
    auto [at, made] = m_libraryBlockRuns.try_emplace(libraryReference);
    // The runs of a library are worked out at the first request and kept. They point into the rows
    // of m_libraryBlocks, so that list must not change afterwards unless its runs are dropped as
    // well.
    LibraryBlockRuns& runs = at->second;
    if (made) {
        for (const auto* row : rows->OfType<Ruk_CFBAndParameter>()) runs.rows.push_back(row);
        // Going backwards lets the earliest run of a block overwrite later ones. With references
        // 5, 5, 7, 5 the entry for 5 is first 3 and finally 0, and the entry for 7 is 2.
        for (size_t i = runs.rows.size(); i-- > 0;) {
            const int32_t reference = runs.rows[i]->m_FBRefPOUs;
            if (i == 0 || runs.rows[i - 1]->m_FBRefPOUs != reference) runs.first[reference] = i;
        }
    }
    const auto start = runs.first.find(blockReference);
    if (start == runs.first.end()) return;
    // Stops where the reference changes. In the row 5, 5, 7, 5 block 5 gets the first two rows and
    // not the last.
    for (size_t i = start->second; i < runs.rows.size() && runs.rows[i]->m_FBRefPOUs == blockReference; ++i)
        out.push_back(runs.rows[i]);
}

void DDI_CDbInterface::CollectTargetPous(std::vector<const Ruk_CTPOU*>& out) const {
    for (const auto& [reference, pou] : m_targetPous) out.push_back(pou.get());
}

int DDI_CDbInterface::GetPouSourcePath(int32_t libraryReference, const std::string& pouName,
                                       std::string& out) const {
    // The name is compared exactly and together with its library. AddFunctionBlocks asks with a
    // name in upper case, so the entries must be stored that way to be found. On a miss out is
    // left alone.
    const auto found = m_pouSources.find({libraryReference, pouName});
    if (found == m_pouSources.end()) return 0;
    out = found->second;
    return 1;
}

void DDI_CDbInterface::SetBuildPouEntries(const DDI_PouEntryList* entries) {
    if (!entries) return;
    // The first entry of a name in this build's list gives its source; an
    // earlier build's path of that name is replaced.
    std::set<std::pair<int32_t, std::string>> listed;
    for (const auto& entry : *entries) {
        std::pair<int32_t, std::string> key{entry->m_lRefLibrary, entry->m_strName};
        // The insert stores a copy of the key, so the key can still be moved into the map below.
        // Without this set a second entry of the same name would replace the path just taken from
        // the first.
        if (!listed.insert(key).second) continue;
        // Folder and name are joined without a separator, so the folder has to end with one.
        m_pouSources[std::move(key)] = entry->GetFolder() + entry->m_strName + ".stf";
    }
}

void DDI_CDbInterface::GetIEC61499Pous(Ruk_CObList& out) {
    // Matching POUs are moved out of the server's answer and then belong to out. The rest go with
    // the local list when the lambda ends.
    auto take = [&](int32_t resource) {
        Ruk_CObList pous;
        m_server.DsGetPOUs(pous, resource);
        for (auto& item : pous.Items())
            if (auto* pou = dynamic_cast<Ruk_CTPOU*>(item.get()); pou && pou->m_Is1499) out.AddTail(std::move(item));
    };
    // Reference 0 is asked for in addition to the loaded resources, so the resource list must be
    // loaded before this call or only that first answer is used.
    take(0);
    for (const auto* resource : m_resources.OfType<Ruk_CTResource>()) take(resource->m_RefResource);
}

const Ruk_CObList* DDI_CDbInterface::GetDeviceInstanceSymbols(int32_t deviceInstance) const {
    return ddi_rows::Slot(m_deviceSymbols, deviceInstance);
}

const Ruk_CObList* DDI_CDbInterface::GetDeviceOemParameters(int32_t device) const {
    return ddi_rows::Slot(m_deviceOemParameters, device);
}

const Ruk_CObList* DDI_CDbInterface::GetInstanceOemParameters(int32_t deviceInstance) const {
    return ddi_rows::Slot(m_instanceOemParameters, deviceInstance);
}

const Ruk_CObList* DDI_CDbInterface::GetResNetParaInstances(int32_t resourceReference) const {
    return ddi_rows::Slot(m_resNetParaInstances, resourceReference);
}

const Ruk_CObList* DDI_CDbInterface::GetResNetParameters(int32_t networkReference) const {
    return ddi_rows::Slot(m_resNetParameters, networkReference);
}

const Ruk_CObList* DDI_CDbInterface::GetVarNetParameters(int32_t networkReference) const {
    return ddi_rows::Slot(m_varNetParameters, networkReference);
}

const Ruk_CObList* DDI_CDbInterface::GetExchangeNetParaInstances(int32_t exchangeReference) const {
    return ddi_rows::Slot(m_exchangeNetParaInstances, exchangeReference);
}

// The identifier alone is not enough, since the same one may occur under several resources; both
// values have to match.
const Ruk_CObject* DDI_CDbInterface::FindExportedBindingGroup(int32_t groupIdentifier, int32_t resourceReference) const {
    return FindRow<Ruk_CTExportedBindingGroups>(m_exportedBindingGroups, [&](const Ruk_CTExportedBindingGroups& g) {
        return g.m_GroupID == groupIdentifier && g.m_RefResource == resourceReference;
    });
}

namespace {

// The main values of each connection, and a network's definitions of each
// reference, in list order: one pass over each list.
struct ConnectionParameterIndex {
    // Only values with order 0 and definitions of the given network are taken in. The index keeps
    // pointers into both lists, so it must not outlive them; its users make it as a local for one
    // call.
    ConnectionParameterIndex(const Ruk_CObList& values, const Ruk_CObList& parameters, int32_t networkReference) {
        for (const auto* instance : values.OfType<Ruk_CTInstanceOfConnectPara>())
            if (instance->m_Order == 0) valuesOfConnection[instance->m_RefConnection].push_back(instance);
        for (const auto* parameter : parameters.OfType<Ruk_CTConnectPara>())
            if (parameter->m_RefNet == networkReference) definitions[parameter->m_RefConnectPara].push_back(parameter);
    }

    // Appends the connection's defined parameters and their values (each
    // value once).
    void Add(const Ruk_CTConnections& connection, std::vector<const Ruk_CObject*>& parameters,
             std::vector<const Ruk_CObject*>& instances, std::unordered_set<const Ruk_CObject*>& taken) const {
        const auto values = valuesOfConnection.find(connection.m_RefConnection);
        if (values == valuesOfConnection.end()) return;
        for (const Ruk_CTInstanceOfConnectPara* instance : values->second) {
            const auto named = definitions.find(instance->m_RefConnectPara);
            if (named == definitions.end()) continue;
            for (const Ruk_CTConnectPara* parameter : named->second) {
                // If a value's reference has two definitions in the network, parameters gets two
                // entries and instances one. The two vectors can thus differ in length, and an
                // index into one is no index into the other.
                if (taken.insert(instance).second) instances.push_back(instance);
                parameters.push_back(parameter);
            }
        }
    }

    std::unordered_map<int32_t, std::vector<const Ruk_CTInstanceOfConnectPara*>> valuesOfConnection;
    std::unordered_map<int32_t, std::vector<const Ruk_CTConnectPara*>> definitions;
};

}  // namespace

void DDI_CDbInterface::GetConnectionParameters(std::vector<const Ruk_CObject*>& parameters,
                                               std::vector<const Ruk_CObject*>& instances, int32_t networkReference,
                                               int32_t configurationReference) const {
    const ConnectionParameterIndex index(m_connectParaInstances, m_connectParams, networkReference);
    // Starts with the values the caller already has, so a second call with the same vectors does
    // not repeat them. The parameters have no such guard and would be appended again.
    std::unordered_set<const Ruk_CObject*> taken(instances.begin(), instances.end());
    for (const auto* connection : m_zamConnections.OfType<Ruk_CTConnections>())
        if (connection->m_RefConfiguration == configurationReference)
            index.Add(*connection, parameters, instances, taken);
}

void DDI_CDbInterface::GetConnectionParametersByConfiguration(std::map<int32_t, DDI_CConnectionParameterSet>& sets,
                                                              int32_t networkReference) const {
    const ConnectionParameterIndex index(m_connectParaInstances, m_connectParams, networkReference);
    std::unordered_map<int32_t, std::unordered_set<const Ruk_CObject*>> taken;
    for (const auto* connection : m_zamConnections.OfType<Ruk_CTConnections>()) {
        // A configuration with a connection gets an entry in sets even if none of its parameters
        // are defined for the network.
        DDI_CConnectionParameterSet& set = sets[connection->m_RefConfiguration];
        // Each configuration has its own record of values taken, so one configuration cannot hide
        // a value from another. These records start empty and do not look at what the caller's
        // sets already contain.
        index.Add(*connection, set.parameters, set.instances, taken[connection->m_RefConfiguration]);
    }
}

void DDI_CDbInterface::LoadConnectionParameters(Ruk_CObList& out, Ruk_CObList& instances,
                                                int32_t configurationReference) {
    Ruk_CObList rows;
    m_server.DsGetAllConnectionParameters(rows, configurationReference);
    // The rows have to be walked before they are moved to out at the end, since the move gives up
    // the list that this loop reads.
    for (const auto* row : rows.OfType<Ruk_CTConnectPara>())
        m_server.DsGetInstanceOfConnectParametersForAParam(instances, row->m_RefConnectPara);
    out.AddTail(std::move(rows));
}

void DDI_CDbInterface::LoadNetworkParameters(Ruk_CObList& out, Ruk_CObList& instances, int32_t networkReference,
                                             int32_t filter) {
    Ruk_CObList rows;
    m_server.DsGetAllNetworkParameters(rows, networkReference);
    for (const auto* row : rows.OfType<Ruk_CTNetParameters>()) {
        // A list for this parameter alone, so that the filter removes only rows just fetched and
        // not those already in instances.
        Ruk_CObList found;
        m_server.DsGetInstanceOfNetParametersForAParam(found, row->m_RefNetParameters);
        // With -1 all values are kept. Any other filter keeps those of that workbench network and
        // also drops objects that are not network parameter values.
        if (filter != -1)
            std::erase_if(found.Items(), [&](const Ruk_CObList::Item& item) {
                const auto* instance = dynamic_cast<const Ruk_CTInstanceOfNetParameters*>(item.get());
                return !instance || instance->m_RefZamNetwork != filter;
            });
        instances.AddTail(std::move(found));
    }
    out.AddTail(std::move(rows));
}

void DDI_CDbInterface::LoadPouFunctionBlocks(Ruk_CObList& list, Ruk_CObList& standard, int32_t pouReference,
                                             int32_t targetReference) {
    // The blocks of the POU and those for the target go into the same list, in that order, while
    // the standard ones are kept apart.
    m_server.DsGetPOUFunctionBlocks(list, pouReference);
    m_server.DsGetPOUFunctionBlocksStd(0, standard);
    m_server.DsGetPOUForTarget(list, targetReference);
}

void DDI_CDbInterface::LoadBindingVarSymbols() {
    // Needs the binding lists to be filled already; with empty lists nothing is loaded. An
    // imported binding names its symbol as the one written to, an exported one as its own.
    for (const auto* row : m_importedBindingVars.OfType<Ruk_CTImportedBindingVars>()) LoadSymbol(row->m_RefSymbolVarTo);
    for (const auto* row : m_exportedBindingVars.OfType<Ruk_CTExportedBindingVars>()) LoadSymbol(row->m_RefSymbol);
}

void DDI_CDbInterface::InitVariableSymbol(cls_gclb0smb& symbol, const std::string& name, uint32_t descriptor,
                                          int32_t number) {
    // The descriptor is handed over as it is, so it must already combine the object kind with the
    // storage, type and access bits, like the codes put together in AddFunctionBlocks. Computing
    // the size and adding the symbol to a table are left to the caller.
    symbol.put_text(name);
    symbol.SetCode(descriptor);
    symbol.SetNumber(number);
}
