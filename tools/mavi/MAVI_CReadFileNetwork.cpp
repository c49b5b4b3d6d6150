// The networks of a target definition file and their four parameter
// families: remote exchanges, connections, bindings among resources and
// binding links.
#include <algorithm>
#include <unordered_map>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"
#include "tools/mavi/MAVI_CReadFile.h"
#include "tools/mavi/Mavi_Lines.h"

using mavi::Printf;
using mavi::SameNoCase;

namespace {

// Longest SingleTextLine value kept, in characters. A 300-character value loses its last 45; a
// value of 255 or fewer is stored whole.
constexpr size_t kMaxNetworkTextLine = 255;

// True when both net flags are 0 and m_UsedForBinding is set. With LocalNet 0, DistributedNet 0
// and m_UsedForBinding 1 it holds; setting either net flag ends it. _CreateNetwork asks this of
// the stored row and of the new one to decide whether exported binding groups are dropped or
// created.
bool IsBindingOnly(const Ruk_CTNetwork& network) {
    return !network.m_LocalNet && !network.m_DistributedNet && network.m_UsedForBinding;
}

// What differs between the four families of network parameters: where a
// parameter is looked up, who holds a value of it, and how values are
// listed and written.
template <class Definition, class Value>
struct NetFamily {
    // Each family fills this struct by position. valueDefinition and valueOwner have the same
    // type, and so do infos and valuesOf, so swapping the two entries of a pair still compiles but
    // joins or lists the wrong rows.
    const char* noName;
    // Format text with one %s, which receives the parameter's name.
    const char* formatChanged;
    // The definition row's own key. It is set to the key found before the store and read again
    // after it to link the values.
    int32_t Definition::*key;
    int32_t Value::*valueDefinition;
    // The column that ties a value to its holder. What the holder is differs by family: a network
    // attachment, a connection, a resource or a data link.
    int32_t Value::*valueOwner;
    // Finds a parameter by name within one network. The last argument receives its key, and 0
    // there means a new parameter; the return value only tells whether the query worked.
    int (Ruk_CDataServer::*lookup)(const std::string&, int32_t, int32_t&);
    int (Ruk_CDataServer::*infos)(Ruk_CObList&, int32_t);
    int (Ruk_CDataServer::*store)(Definition&);
    int (Ruk_CDataServer::*valuesOf)(Ruk_CObList&, int32_t);
    int (Ruk_CDataServer::*storeValue)(Value&);
};

// Writes one parameter of the current network. A new parameter gets a value
// holding its default for every owner `owners` lists; an existing one whose
// format changed has every value set back to its default. 1 or 0.
template <class Definition, class Value, class Owners>
int WriteNetParameter(Ruk_CDataServer& server, Definition& parameter, int32_t& counter,
                      const NetFamily<Definition, Value>& family, Owners owners,
                      const std::function<void(const std::string&)>& log) {
    if (parameter.m_Name.empty()) {
        log(family.noName);
        return 0;
    }
    // A failed lookup ends the write before anything is stored. A successful one that finds no row
    // leaves existing at 0, which later selects the branch that creates values.
    int32_t existing = 0;
    if (!(server.*family.lookup)(parameter.m_Name, parameter.m_RefNet, existing)) return 0;
    parameter.*family.key = existing;
    // Numbers follow the order in which parameters are written: with the counter at 4, the next
    // one gets 5. A nameless parameter or a failed lookup returns earlier and uses up no number.
    parameter.m_Number = ++counter;
    // Starts as the new format, so that if the stored row can't be read the formats compare equal
    // and existing values are left alone.
    int32_t storedFormat = parameter.m_RefFormat;
    // The old format has to be read before the store below, which overwrites it in the row.
    if (existing) {
        Ruk_CObList rows;
        (server.*family.infos)(rows, existing);
        if (const auto* stored = rows.template GetAt<Definition>(0)) storedFormat = stored->m_RefFormat;
    }
    int result = (server.*family.store)(parameter);
    if (!result) return 0;
    // When _CreateNetwork has just deleted the parameters of a rewritten network, the lookup finds
    // none of them, so its parameters come through this branch and their values start from the
    // defaults.
    if (!existing) {
        std::vector<int32_t> holders;
        if (!owners(holders)) return 0;
        for (const int32_t holder : holders) {
            Value value;
            value.*family.valueOwner = holder;
            // Taken from the parameter after the store, not from existing, which is 0 in this
            // branch.
            value.*family.valueDefinition = parameter.*family.key;
            value.m_Value = parameter.m_Default;
            result = (server.*family.storeValue)(value);
        }
    } else if (storedFormat != parameter.m_RefFormat) {
        // A value entered under the old format may not fit the new one, so each is replaced by the
        // new default. When the format is unchanged, neither branch runs and the values stay as
        // they are.
        Ruk_CObList values;
        (server.*family.valuesOf)(values, existing);
        for (auto* value : values.template OfType<Value>()) {
            value->m_Value = parameter.m_Default;
            result = (server.*family.storeValue)(*value);
        }
        log(Printf(family.formatChanged, parameter.m_Name));
    }
    return result;
}

// The keys of a row list's column, as owners of parameter values.
template <class Row>
int KeysOf(int read, const Ruk_CObList& rows, int32_t Row::*key, std::vector<int32_t>& into) {
    // The read's result arrives as an argument. Rows is bound by reference, so by the time this
    // body runs the call that produced the result has already filled it.
    if (!read) return 0;
    for (const auto* row : rows.OfType<Row>()) into.push_back(row->*key);
    return 1;
}

}  // namespace

// Opens a [network] or network-parameter section; -1 for any other tag.
int MAVI_CReadFile::_OpenNetworkSection(const std::string& key, const std::string& name) {
    if (SameNoCase(key, "[network]")) {
        if (!_NameAccepted(name, 6, "Network name: %s.")) return 0;
        m_pNetwork = std::make_unique<Ruk_CTNetwork>();
        m_pNetwork->m_Name = name;
        // Cleared until _CreateNetwork has stored the row, so that the key of the network before
        // it is not taken for this one.
        m_lCurrentNetwork = 0;
        m_bOpen[kNetwork] = true;
        return 1;
    }
    static const struct {
        const char* tag;
        Kind kind;
        const char* message;
    } kFamilies[] = {
        {"[netParam]", kNetParam, "Net parameter name: %s."},
        {"[connectParam]", kConnectParam, "Connect parameter name: %s."},
        {"[resNetParam]", kResNetParam, "ResNet parameter name: %s."},
        {"[varNetParam]", kVarNetParam, "VarNet parameter name: %s."},
    };
    for (const auto& family : kFamilies) {
        if (!SameNoCase(key, family.tag)) continue;
        if (!_NameAccepted(name, 6, family.message)) return 0;
        // The section is opened with the key of the network written last. That network must
        // therefore already be stored when its parameter sections begin; _CreateNetwork sets
        // m_lCurrentNetwork for this.
        Ruk_NetParameterDefinition* parameter = _OpenNetParameter(family.kind);
        parameter->m_Name = name;
        parameter->m_RefNet = m_lCurrentNetwork;
        m_bOpen[family.kind] = true;
        return 1;
    }
    return -1;
}

// Replaces the family's member with a fresh object, which frees the one before, so a parameter
// must be written before the next of its family opens. The returned pointer is only borrowed; the
// member keeps ownership. The default case serves kVarNetParam.
Ruk_NetParameterDefinition* MAVI_CReadFile::_OpenNetParameter(Kind kind) {
    switch (kind) {
        case kNetParam: return (m_pNetParam = std::make_unique<Ruk_CTNetParameters>()).get();
        case kConnectParam: return (m_pConnectParam = std::make_unique<Ruk_CTConnectPara>()).get();
        case kResNetParam: return (m_pResNetParam = std::make_unique<Ruk_CTResNetParameters>()).get();
        default: return (m_pVarNetParam = std::make_unique<Ruk_CTVarNetParameters>()).get();
    }
}

// The keys of an open network or network parameter. 2 for a key only they
// take, 1 for one they share with other sections, 0 otherwise.
int MAVI_CReadFile::_SetNetworkKey(const std::string& key, const std::string& value) {
    // Several sections can be open at once, so a key is applied to each open one rather than to
    // the latest. The four families share a base class, which lets the code below treat them
    // alike.
    Ruk_NetParameterDefinition* open[4] = {};
    size_t count = 0;
    if (IsOpen(kNetParam)) open[count++] = m_pNetParam.get();
    if (IsOpen(kConnectParam)) open[count++] = m_pConnectParam.get();
    if (IsOpen(kResNetParam)) open[count++] = m_pResNetParam.get();
    if (IsOpen(kVarNetParam)) open[count++] = m_pVarNetParam.get();
    const bool network = IsOpen(kNetwork);
    if (!network && !count) return 0;
    if (SameNoCase(key, "LocalNet") || SameNoCase(key, "DistributedNet")) {
        const bool local = SameNoCase(key, "LocalNet");
        const int32_t flag = mavi::YesNoOf(value);
        if (network) (local ? m_pNetwork->m_LocalNet : m_pNetwork->m_DistributedNet) = flag;
        for (size_t i = 0; i < count; ++i) (local ? open[i]->m_LocalNet : open[i]->m_DistributedNet) = flag;
        return 2;
    }
    // Written by the export for the builder tool; the reader keeps the default.
    if (SameNoCase(key, "OnlyUsedForBinding")) return network ? 2 : 0;
    if (SameNoCase(key, "SingleTextLine")) {
        // Substr also accepts a value shorter than the limit, or an empty one, and returns it
        // unchanged.
        const std::string text = value.substr(0, kMaxNetworkTextLine);
        if (network) m_pNetwork->m_SingleTextLine = text;
        for (size_t i = 0; i < count; ++i) open[i]->m_SingleTextLine = text;
        return 1;
    }
    if (network && SameNoCase(key, "Help")) {
        m_pNetwork->m_Help = value;
        return 1;
    }
    if (network && SameNoCase(key, "Comment")) {
        m_pNetwork->m_Comment = _TextFile(value);
        return 1;
    }
    // From here on the keys belong to parameters only. With just a network open, Format, Access
    // and Default are reported as not taken.
    if (!count) return 0;
    if (SameNoCase(key, "Format") || SameNoCase(key, "Access")) {
        const bool format = SameNoCase(key, "Format");
        // Looked up once, whatever the number of open sections, and the same reference goes into
        // each.
        const int32_t reference =
            format ? _LookupList(m_Formats, value, "format") : _LookupList(m_Access, value, "access");
        for (size_t i = 0; i < count; ++i) (format ? open[i]->m_RefFormat : open[i]->m_RefAccess) = reference;
        return 1;
    }
    if (SameNoCase(key, "Default")) {
        for (size_t i = 0; i < count; ++i) open[i]->m_Default = value;
        return 1;
    }
    return 0;
}

// Writes the open network, then links it to the target. For an existing network the order matters:
// drop outdated binding groups, overwrite the row, save exported binding values, delete the old
// parameters, then create groups if it is binding-only. The saved values come back through
// _RestoreExportedBindingValues.
int MAVI_CReadFile::_CreateNetwork() {
    Ruk_CTNetwork& network = *m_pNetwork;
    // Without a written target there is nothing to link to, so the network is skipped. Returning 1
    // keeps this from counting as a failure.
    if (!_TargetWritten()) return 1;
    if (network.m_Name.empty()) {
        _Log("A network has no name. Network and corresponding parameters have not been created.\n");
        return 1;
    }
    // The record is added even when the write fails; its reference then stays 0, which marks that
    // no row was written.
    Imported record{"[network]", network.m_Name, "", ""};
    int32_t existing = 0;
    int result = 1;
    if (m_pServer->DsIsNetworkExisting(network.m_Name, existing)) {
        // Networks are shared by all targets: the file rewrites the row.
        Ruk_CObList stored;
        // Read before the row is overwritten, because the comparison below needs the old flags.
        const Ruk_CTNetwork* before =
            existing && m_pServer->DsGetNetworkInfos(stored, existing) ? stored.GetAt<Ruk_CTNetwork>(0) : nullptr;
        // Handles a network that stops being binding-only. If the stored row has both net flags 0
        // and the file now says LocalNet yes, the network's exported binding groups are deleted.
        // Groups of other networks are skipped by the m_RefNet test.
        if (before && IsBindingOnly(*before) && !IsBindingOnly(network)) {
            Ruk_CObList groups;
            m_pServer->DsGetExportedBindingGroups(groups);
            for (const auto* group : groups.OfType<Ruk_CTExportedBindingGroups>())
                if (group->m_RefNet == existing) m_pServer->DsDeleteExportedBindingGroup(group->m_RefExportedBindingGroup, 0);
        }
        // A key of 0 stands for a new network. The code below reads m_RefNet back after the store
        // and uses it as the row's key.
        network.m_RefNet = existing;
        result = m_pServer->DsAddOrPutNetwork(network);
        if (result) {
            m_lCurrentNetwork = network.m_RefNet;
            record.reference = network.m_RefNet;
            if (existing) {
                // Must come before the deletion that follows: saving looks up each parameter's
                // name in its row, and that name is the only link to the parameter's successor.
                _SaveExportedBindingValues(existing);
                // The parameter sections that follow write the network's
                // parameters again, each with fresh values.
                m_pServer->DsDeleteParametersForNetworkTables(existing);
                // Passed with problem set to false, unlike the other messages logged here:
                // replacing the parameters is a normal part of rewriting a network.
                _Log(Printf("Old parameters for remote exchanges, connections, binding among resources and binding "
                            "links are deleted for network %s.\n",
                            network.m_Name),
                     false);
            }
            // Applies to new and existing networks alike. For an existing one, only resources that
            // still lack a group get one.
            if (IsBindingOnly(network)) result = _CreateBindingGroups(network.m_RefNet);
        }
    } else {
        result = 0;
    }
    _AddImported(record);
    // No row was written, so there is no key to link to the target.
    if (!record.reference) return result;
    Ruk_CObList linked;
    if (m_pServer->DsGetNetworkForTarget(linked, m_lWrittenTarget)) {
        const auto rows = linked.OfType<Ruk_CQNetwork>();
        // A network already linked to this target, for instance by an earlier import, must not get
        // a second link row.
        const bool listed = std::any_of(rows.begin(), rows.end(),
                                        [&](const Ruk_CQNetwork* row) { return row->m_RefNet == network.m_RefNet; });
        if (!listed) {
            Ruk_CTNetworkList link;
            link.m_RefTarget = m_lWrittenTarget;
            link.m_RefNet = network.m_RefNet;
            // The call stands first so that the link is attempted even after an earlier failure,
            // while that failure still decides the result.
            result = m_pServer->DsAddOrPutNetworkList(link) && result;
        }
    }
    return result;
}

// Walks from the network to its exported binding groups, from those to their variables and from
// those to the values. Each value is remembered in memory with its parameter's upper-case name and
// its row is deleted. The rows are written again only by _RestoreExportedBindingValues, so that
// call must follow.
void MAVI_CReadFile::_SaveExportedBindingValues(int32_t network) {
    Ruk_CObList groups, variables, values;
    m_pServer->DsGetExportedBindingGroups(groups);
    m_pServer->DsGetExportedBindingVars(variables);
    m_pServer->DsGetInstanceOfExportedVarNetPara(values);
    std::unordered_set<int32_t> groupsOfNetwork;
    for (const auto* group : groups.OfType<Ruk_CTExportedBindingGroups>())
        if (group->m_RefNet == network) groupsOfNetwork.insert(group->m_RefExportedBindingGroup);
    std::unordered_set<int32_t> variablesOfNetwork;
    for (const auto* variable : variables.OfType<Ruk_CTExportedBindingVars>())
        if (groupsOfNetwork.count(variable->m_RefExportedBindingGroup))
            variablesOfNetwork.insert(variable->m_RefExportedBindingVar);
    // Names already looked up, by parameter key, since many variables can hold a value of the same
    // parameter. A parameter whose row is not found gets an empty name.
    std::unordered_map<int32_t, std::string> parameterNames;
    std::unordered_set<int32_t> saved;
    for (const auto* value : values.OfType<Ruk_CTInstanceOfExportedVarNetPara>()) {
        if (!variablesOfNetwork.count(value->m_RefExportedBindingVar)) continue;
        auto name = parameterNames.find(value->m_RefVarNetPara);
        if (name == parameterNames.end()) {
            Ruk_CObList rows;
            m_pServer->DsGetVarNetParaInfos(rows, value->m_RefVarNetPara);
            const auto* parameter = rows.GetAt<Ruk_CTVarNetParameters>(0);
            name = parameterNames.emplace(value->m_RefVarNetPara, parameter ? mavi::Upper(parameter->m_Name) : "").first;
        }
        // Stored by name and not by parameter key, because the parameters are deleted and written
        // again as new rows.
        m_SavedBindingValues.push_back({value->m_RefExportedBindingVar, name->second, value->m_Value});
        m_pServer->DsDeleteInstanceOfExportedVarNetPara(value->m_RefInstance, 0);
        // A variable with values for three parameters gives three saved values but only one entry
        // here, so the restore step handles it once.
        if (saved.insert(value->m_RefExportedBindingVar).second)
            m_SavedBindingVariables.emplace_back(network, value->m_RefExportedBindingVar);
    }
}

// Gives each resource of the project that has no exported binding group on this network a new one.
// It takes the group comment from m_pNetwork, so it must run while that is still the network
// passed in.
int MAVI_CReadFile::_CreateBindingGroups(int32_t network) {
    Ruk_CObList groups;
    if (!m_pServer->DsGetExportedBindingGroups(groups)) return 0;
    std::unordered_set<int32_t> used, resourcesWithGroup;
    for (const auto* group : groups.OfType<Ruk_CTExportedBindingGroups>()) {
        // IDs are collected from the groups of all networks, since a new ID must be free across
        // the whole project; resources are collected from this network only.
        used.insert(group->m_GroupID);
        if (group->m_RefNet == network) resourcesWithGroup.insert(group->m_RefResource);
    }
    int32_t next = 1;
    int result = 1;
    Ruk_CObList configurations;
    m_pServer->DsGetConfigurations(configurations, 1);
    for (const auto* configuration : configurations.OfType<Ruk_CTConfiguration>()) {
        Ruk_CObList resources;
        m_pServer->DsGetResources(resources, configuration->m_RefConfiguration);
        for (const auto* resource : resources.OfType<Ruk_CTResource>()) {
            // Insert fails for a resource that already has a group here, so running the import
            // again adds no duplicates.
            if (!resourcesWithGroup.insert(resource->m_RefResource).second) continue;
            while (used.count(next)) ++next;
            // The number is now the lowest free one. With 1, 2 and 4 in use, the first new group
            // gets 3 and the second gets 5.
            Ruk_CTExportedBindingGroups group;
            group.m_GroupComment = m_pNetwork->m_Name;
            group.m_RefNet = network;
            group.m_RefResource = resource->m_RefResource;
            group.m_GroupID = next;
            used.insert(next);
            // One failed group makes the result 0, but the remaining resources are still tried.
            if (!m_pServer->DsAddOrPutExportedBindingGroup(group)) result = 0;
        }
    }
    return result;
}

// Writes one value row for each saved variable and each parameter its network has now. It has to
// wait until the parameter sections have been written, because it reads the new parameters to get
// their keys and defaults.
void MAVI_CReadFile::_RestoreExportedBindingValues() {
    // The saved values by variable, each parameter name once.
    std::unordered_map<int32_t, std::unordered_map<std::string, std::string>> saved;
    // Emplace keeps the first value when a variable has two under the same upper-case name.
    for (SavedBindingValue& value : m_SavedBindingValues)
        saved[value.variable].emplace(value.parameterName, std::move(value.value));
    m_SavedBindingValues.clear();
    // The parameters are read once per network and reused for all its variables.
    std::unordered_map<int32_t, Ruk_CObList> parametersOf;
    for (const auto& [network, variable] : m_SavedBindingVariables) {
        auto parameters = parametersOf.find(network);
        if (parameters == parametersOf.end()) {
            parameters = parametersOf.emplace(network, Ruk_CObList()).first;
            m_pServer->DsGetVarNetParameters(parameters->second, network);
        }
        auto& values = saved[variable];
        for (const auto* parameter : parameters->second.OfType<Ruk_CTVarNetParameters>()) {
            Ruk_CTInstanceOfExportedVarNetPara row;
            row.m_RefExportedBindingVar = variable;
            row.m_RefVarNetPara = parameter->m_RefVarNetPara;
            const auto kept = values.find(mavi::Upper(parameter->m_Name));
            // Suppose TIMEOUT was saved as 500 and the network now has Timeout and Retry: Timeout
            // gets 500 back and Retry its default. A saved value whose parameter is gone from the
            // file is dropped.
            row.m_Value = kept == values.end() ? parameter->m_Default : kept->second;
            // Each saved value is given back once; a second parameter with the same upper-case
            // name would get its default.
            if (kept != values.end()) values.erase(kept);
            m_pServer->DsAddOrPutInstanceOfExportedVarNetPara(row);
        }
    }
    m_SavedBindingVariables.clear();
}

// Reads the stored row, changes the comment alone and writes the row back, so the other columns
// keep their values. Does nothing if the row can't be read.
void MAVI_CReadFile::_ApplyNetworkDescription(int32_t reference) {
    Ruk_CObList rows;
    auto* network = m_pServer->DsGetNetworkInfos(rows, reference) ? rows.GetAt<Ruk_CTNetwork>(0) : nullptr;
    if (!network) return;
    network->m_Comment = m_strDescText;
    m_pServer->DsAddOrPutNetwork(*network);
}

// ----- the four parameter families ------------------------------------------------

int MAVI_CReadFile::_CreateNetParameter() {
    static const NetFamily<Ruk_CTNetParameters, Ruk_CTInstanceOfNetParameters> kFamily{
        "A Net Parameter has no name.\n",
        "The format of Net Parameter %s has changed. Instances are reinitialized.\n",
        &Ruk_CTNetParameters::m_RefNetParameters,
        &Ruk_CTInstanceOfNetParameters::m_RefNetParameters,
        &Ruk_CTInstanceOfNetParameters::m_RefZamNetwork,
        &Ruk_CDataServer::DsIsNetParaExisting,
        &Ruk_CDataServer::DsGetNetParametersInfos,
        &Ruk_CDataServer::DsAddOrPutNetPara,
        &Ruk_CDataServer::DsGetInstanceOfNetParametersForAParam,
        &Ruk_CDataServer::DsAddOrPutInstanceOfNetParameter};
    Ruk_CTNetParameters& parameter = *m_pNetParam;
    // Values belong to the attachments of this network to the written target, so attachments to
    // other targets get none. The lambda refers to the local parameter, which is fine because
    // WriteNetParameter calls it before returning.
    const auto owners = [&](std::vector<int32_t>& into) {
        Ruk_CObList rows;
        return KeysOf(m_pServer->DsGetZamNetworkForNetAndTarget(rows, parameter.m_RefNet, m_lWrittenTarget), rows,
                      &Ruk_CTZamNetwork::m_RefZamNetwork, into);
    };
    // The message is passed on with _Log's default, so a missing name or a changed format is
    // logged as a problem.
    return WriteNetParameter(*m_pServer, parameter, m_lNetParamCounter, kFamily, owners,
                             [this](const std::string& text) { _Log(text); });
}

int MAVI_CReadFile::_CreateConnectParameter() {
    static const NetFamily<Ruk_CTConnectPara, Ruk_CTInstanceOfConnectPara> kFamily{
        "A Connect Parameter has no name.\n",
        "The format of Connect Parameter %s has changed. Instances are reinitialized.\n",
        &Ruk_CTConnectPara::m_RefConnectPara,
        &Ruk_CTInstanceOfConnectPara::m_RefConnectPara,
        &Ruk_CTInstanceOfConnectPara::m_RefConnection,
        &Ruk_CDataServer::DsIsConnectParaExisting,
        &Ruk_CDataServer::DsGetConnectParaInfos,
        &Ruk_CDataServer::DsAddOrPutConnectPara,
        &Ruk_CDataServer::DsGetInstanceOfConnectParametersForAParam,
        &Ruk_CDataServer::DsAddOrPutInstanceOfConnectPara};
    Ruk_CTConnectPara& parameter = *m_pConnectParam;
    // Each connection on the network holds a value; unlike the net parameters, the written target
    // plays no part in the choice.
    const auto owners = [&](std::vector<int32_t>& into) {
        Ruk_CObList rows;
        return KeysOf(m_pServer->DsGetConnectionsForNetwork(rows, parameter.m_RefNet), rows,
                      &Ruk_CTConnections::m_RefConnection, into);
    };
    return WriteNetParameter(*m_pServer, parameter, m_lConnectParamCounter, kFamily, owners,
                             [this](const std::string& text) { _Log(text); });
}

int MAVI_CReadFile::_CreateResNetParameter() {
    static const NetFamily<Ruk_CTResNetParameters, Ruk_CTInstanceOfResNetPara> kFamily{
        "A ResNet Parameter has no name.\n",
        "The format of ResNet Parameter %s has changed. Instances are reinitialized.\n",
        &Ruk_CTResNetParameters::m_RefResNetPara,
        &Ruk_CTInstanceOfResNetPara::m_RefResNetPara,
        &Ruk_CTInstanceOfResNetPara::m_RefResource,
        &Ruk_CDataServer::DsIsResNetParaExisting,
        &Ruk_CDataServer::DsGetResNetParaInfos,
        &Ruk_CDataServer::DsAddOrPutResNetPara,
        &Ruk_CDataServer::DsGetInstanceOfResNetParametersForAParam,
        &Ruk_CDataServer::DsAddOrPutInstanceOfResNetParameters};
    // Here the holders are the resources of the written target, and the parameter's network does
    // not narrow the list.
    const auto owners = [&](std::vector<int32_t>& into) {
        Ruk_CObList rows;
        return KeysOf(m_pServer->DsGetResourcesForTarget(rows, m_lWrittenTarget), rows, &Ruk_CTResource::m_RefResource,
                      into);
    };
    return WriteNetParameter(*m_pServer, *m_pResNetParam, m_lResNetParamCounter, kFamily, owners,
                             [this](const std::string& text) { _Log(text); });
}

int MAVI_CReadFile::_CreateVarNetParameter() {
    static const NetFamily<Ruk_CTVarNetParameters, Ruk_CTInstanceOfVarNetPara> kFamily{
        "A VarNet Parameter has no name.\n",
        "The format of VarNet Parameter %s has changed. Instances are reinitialized.\n",
        &Ruk_CTVarNetParameters::m_RefVarNetPara,
        &Ruk_CTInstanceOfVarNetPara::m_RefVarNetPara,
        &Ruk_CTInstanceOfVarNetPara::m_RefDataLink,
        &Ruk_CDataServer::DsIsVarNetParaExisting,
        &Ruk_CDataServer::DsGetVarNetParaInfos,
        &Ruk_CDataServer::DsAddOrPutVarNetPara,
        &Ruk_CDataServer::DsGetInstanceOfVarNetParametersForAParam,
        &Ruk_CDataServer::DsAddOrPutInstanceOfVarNetPara};
    Ruk_CTVarNetParameters& parameter = *m_pVarNetParam;
    // Each binding on the network holds a value under its data link key. Values of exported
    // binding variables are separate rows, written by _RestoreExportedBindingValues.
    const auto owners = [&](std::vector<int32_t>& into) {
        Ruk_CObList rows;
        return KeysOf(m_pServer->DsGetBindingForNetwork(rows, parameter.m_RefNet), rows,
                      &Ruk_CTExchangeData::m_RefDataLink, into);
    };
    return WriteNetParameter(*m_pServer, parameter, m_lVarNetParamCounter, kFamily, owners,
                             [this](const std::string& text) { _Log(text); });
}
