// The network configuration step of a project build: the project's
// communication architecture (the networks drawn in the workbench, the
// configurations connected to them, the resources and the bindings imported
// from other projects) handed to the network compiler, one project-level
// file per code kind in use and one file per configuration and code kind,
// each turned into its network module by the resource builder; and the
// network description texts "Conf.mws" and "Conf.mtc".
//
// Takes: the project's network rows loaded with the project, the network
// parameter lists (_LoadNetworkParameters), the configuration entries the
// resource preparations gave, the producer projects' databases. Leaves: the
// files and modules, or a failure reported by the compiler or the builder.
// Needs before: every resource of the project built (each kind folder holds
// the module header data file its resource build wrote).
#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "toolchain/config/DDC_NetworkCompiler.h"
#include "toolchain/config/DDC_NetworkFiles.h"
#include "toolchain/controller/Tov_Build.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

constexpr const char* kNetworkConf = "NetworkConf";
constexpr int32_t kNetworkModule = 15;
constexpr int32_t kMsgParametersUnpaired = 5;  // module 15
constexpr int32_t kMsgUnnamedNetwork = 6;      // module 15
constexpr int32_t kMsgSameConnections = 42;    // module 3, a warning
constexpr int32_t kRemote = 1, kLocal = 0;
// The driver of the targets on this computer: the simulator the workbench
// starts for a simulation serves its resources on it.
constexpr const char* kLocalDriver = "HSD";
constexpr int32_t kAllWorkbenchNetworks = -1;
// The compiler's header value of the network modules of a configuration
// list loaded by the step itself.
constexpr int32_t kNetworkHeaderVersion = 8;

struct KindFiles {
    const char* data;    // extension of the network configuration file
    const char* module;  // the code kind's module extension
};
constexpr KindFiles kKindFiles[Tov_CBuild::TOV_NET_KINDS] = {
    {".rws", ".xws"}, {".rtc", ".xtc"}, {".rcc", ".xcc"}};

const DDI_CCodeSlot& SlotOf(const DDI_CConfigurationBuild& entry, int kind) {
    return kind == Tov_CBuild::TOV_NET_SIMULATOR ? entry.m_simulation
           : kind == Tov_CBuild::TOV_NET_TIC     ? entry.m_tic
                                                 : entry.m_structuredC;
}

// The network of a resource's local item: its target-access network type
// on a target; for the simulation, the local driver, whatever network the
// resource reaches its target through. The simulator of a simulation runs on
// this computer and serves its resources on the local queues, and the
// simulation's module carries no connection's address: a route over the
// target's network (a new resource's, the first local network its target
// offers) would lead nowhere.
std::string LocalItemNetwork(const Ruk_CTNetwork* type, int32_t simulator) {
    if (simulator) return kLocalDriver;
    return type ? type->m_Name : std::string();
}

// One parameter as the network compiler takes it.
struct NetParameter {
    std::string name, value;
    int32_t format = 0, number = 0, order = 0;
};

// Definitions and values paired by position; false when they cannot be.
template <class Definition, class Value>
bool Pair(const std::vector<const Definition*>& definitions,
          const std::vector<const Value*>& values, std::vector<NetParameter>& out) {
    if (definitions.size() != values.size()) return false;
    for (size_t i = 0; i < definitions.size(); ++i)
        out.push_back({definitions[i]->m_Name, values[i]->m_Value, definitions[i]->m_RefFormat,
                       definitions[i]->m_Number, 0});
    return true;
}

const Ruk_CTNetwork* FindNetworkType(const Ruk_CObList& networks, int32_t ref) {
    for (const auto* n : networks.OfType<Ruk_CTNetwork>())
        if (n->m_RefNet == ref) return n;
    return nullptr;
}

std::string Upper(const std::string& text) { return plat::text::ToUpperAscii(text); }

}  // namespace

// ---------------------------------------------------------------------------
// The step

int32_t Tov_CBuild::_BuildNetworkConf() {
    Tov_CBuildLock lock;
    const bool loadedHere = m_ConfigurationBuilds.empty();
    if (loadedHere) {
        m_Db.AddSimulationBuilds(m_ConfigurationBuilds);
        if (m_bTraceFileOfProject == 0) m_bTraceFileOfProject = m_bTraceFile;
    }
    if (m_ConfigurationBuilds.empty()) {
        _CheckDuplicateConnections();
        return 1;
    }
    auto useCode = [&](DDI_CTargetEntry* code) {
        m_pCurrentCode = code;
        _FillMemoryModel();
        DDM_SetCompilerLayout(*m_pMemoryModel, m_pMemoryModel->GetStrictAlign() != 0, m_Layout);
    };
    DDI_CTargetEntry* simulatorCode = m_ConfigurationBuilds.front()->m_pSimulatorEntry.get();
    useCode(simulatorCode);

    Tov_CNetworkCodeKind kinds[TOV_NET_KINDS];
    _GetCodeKinds(kinds);
    const bool targetCode = kinds[TOV_NET_TIC].present || kinds[TOV_NET_C].present;
    // A description that cannot be written fails the step; the modules are
    // still made.
    const int32_t described =
        _WriteNetworkDescription(kinds[TOV_NET_SIMULATOR].present, targetCode);
    int32_t result = 1;
    const std::string baseName = plat::paths::Join(g_strProjectPath, kNetworkConf);
    const auto letters = [](const char* extension) { return std::string(extension + 1); };
    if (result && kinds[TOV_NET_SIMULATOR].present) {
        m_bSimulator = 1;
        result = _BuildProjectNetworkConf(kKindFiles[TOV_NET_SIMULATOR].data, baseName,
                                          letters(kKindFiles[TOV_NET_SIMULATOR].module),
                                          kinds[TOV_NET_SIMULATOR].folder, loadedHere);
    }
    if (result && targetCode) {
        m_bSimulator = 0;
        if (kinds[TOV_NET_TIC].present)
            result = _BuildProjectNetworkConf(kKindFiles[TOV_NET_TIC].data, baseName,
                                              letters(kKindFiles[TOV_NET_TIC].module),
                                              kinds[TOV_NET_TIC].folder, loadedHere);
        if (result && kinds[TOV_NET_C].present)
            result = _BuildProjectNetworkConf(kKindFiles[TOV_NET_C].data, baseName,
                                              letters(kKindFiles[TOV_NET_C].module),
                                              kinds[TOV_NET_C].folder, 0);
    }
    if (result && !loadedHere) {
        // The simulator outputs of every configuration, with the simulator's
        // memory model; then the target code outputs with each one's own.
        m_bSimulator = 1;
        for (const auto& entry : m_ConfigurationBuilds) {
            if (!result) break;
            if (!entry->m_simulation.m_lFlag) continue;
            m_strConfigName = Upper(entry->m_strName);
            m_nConfigRef = entry->m_lRefConfiguration;
            result = _BuildConfNetworkConf(kKindFiles[TOV_NET_SIMULATOR].data,
                                           kKindFiles[TOV_NET_SIMULATOR].module,
                                           _NetworkKindFolder(*entry, TOV_NET_SIMULATOR),
                                           entry->m_lHasSfcBlocks);
        }
        m_bSimulator = 0;
        for (const auto& entry : m_ConfigurationBuilds) {
            if (!result) break;
            if (!entry->m_tic.m_lFlag && !entry->m_structuredC.m_lFlag) continue;
            m_strConfigName = Upper(entry->m_strName);
            m_nConfigRef = entry->m_lRefConfiguration;
            if (entry->m_pTargetEntry) useCode(entry->m_pTargetEntry.get());
            for (int kind : {TOV_NET_TIC, TOV_NET_C})
                if (result && SlotOf(*entry, kind).m_lFlag)
                    result = _BuildConfNetworkConf(kKindFiles[kind].data, kKindFiles[kind].module,
                                                   _NetworkKindFolder(*entry, kind),
                                                   entry->m_lHasSfcBlocks);
        }
    }
    m_pCurrentCode = nullptr;
    _CheckDuplicateConnections();
    return result && described ? 1 : 0;
}

void Tov_CBuild::_GetCodeKinds(Tov_CNetworkCodeKind (&kinds)[TOV_NET_KINDS]) const {
    Tov_CBuildLock lock;
    for (const auto& entry : m_ConfigurationBuilds)
        for (int kind = 0; kind < TOV_NET_KINDS; ++kind) {
            if (kinds[kind].present || !SlotOf(*entry, kind).m_lFlag) continue;
            kinds[kind] = {true, entry->m_strName, _NetworkKindFolder(*entry, kind)};
        }
}

std::string Tov_CBuild::_NetworkKindFolder(const DDI_CConfigurationBuild& entry, int kind) const {
    // The slot names the folder of the resource that gave the kind, in the
    // build's upper case: the folder is found without regard to case.
    const std::string folder = plat::paths::Join(
        plat::paths::Join(g_strProjectPath, entry.m_strName), SlotOf(entry, kind).m_strText);
    return plat::paths::FindNoCase(folder).value_or(folder);
}

int32_t Tov_CBuild::_BuildProjectNetworkConf(const std::string& extension,
                                             const std::string& baseName,
                                             const std::string& kindLetters,
                                             const std::string& folder, int32_t loadedHere) {
    Tov_CBuildLock lock;
    DntCNetworkCompiler compiler;
    _SetNetworkLayout(compiler);
    m_bNetworkParametersFailed = false;
    _AddProjectNetworks(compiler);
    _AddProjectNetworkItems(compiler);
    if (m_bNetworkParametersFailed) return 0;
    const std::string file = baseName + extension;
    if (!_CompileNetworkFile(compiler, file, false, 0)) return 0;
    if (loadedHere) {
        Drb_CResourceBuilder::SetHeaderIdentity(m_pCurrentCode ? m_pCurrentCode->m_strName : "",
                                                kNetworkHeaderVersion, 0, 0);
    }
    return _BuildNetworkModule(file, folder, kindLetters, true) ? 1 : 0;
}

int32_t Tov_CBuild::_BuildConfNetworkConf(const std::string& extension,
                                          const std::string& objectExtension,
                                          const std::string& folder, int32_t flag) {
    Tov_CBuildLock lock;
    DntCNetworkCompiler compiler;
    _SetNetworkLayout(compiler);
    m_bNetworkParametersFailed = false;
    _AddConfNetworks(compiler);
    _AddConfNetworkItems(compiler);
    _AddImportedBindingItems(compiler);
    if (m_bNetworkParametersFailed) return 0;
    const std::string configuration = _GetConfigurationFolderName(m_nConfigRef);
    const std::string file = plat::paths::Join(
        plat::paths::Join(g_strProjectPath, configuration),
        configuration + "_" + kNetworkConf + extension);
    if (!_CompileNetworkFile(compiler, file, true, flag)) return 0;
    return _BuildNetworkModule(file, folder, objectExtension, false) ? 1 : 0;
}

int32_t Tov_CBuild::_CompileNetworkFile(DntCNetworkCompiler& compiler, const std::string& file,
                                        bool configuration, int32_t flag) {
    cls_gclb0ctx ctx;
    _PrepareConfigurationContext(ctx);
    compiler.SetContext(&ctx);
    const int32_t written = compiler.Generate(file, configuration, flag != 0);
    compiler.SetContext(nullptr);
    return written;
}

bool Tov_CBuild::_BuildNetworkModule(const std::string& file, const std::string& folder,
                                     const std::string& extension, bool project) {
    Drb_CResourceBuilder builder;
    builder.SetGenerateFlags(0, 0, 0, m_bTraceFileOfProject);
    return builder.GenerateNetworkModule(file, folder, extension, m_pMemoryModel.get(), project,
                                         m_pError, &m_Sink);
}

// ---------------------------------------------------------------------------
// Names and parameters

std::string Tov_CBuild::_GetNetworkTypeName(int32_t workbenchNetwork, int32_t& networkType,
                                            int32_t& localNet) const {
    Tov_CBuildLock lock;
    networkType = 0;
    localNet = 0;
    for (const auto* zam : m_Db.GetProjectNetworkList().OfType<Ruk_CTZamNetwork>()) {
        if (zam->m_RefZamNetwork != workbenchNetwork) continue;
        networkType = zam->m_RefNet;
        if (const Ruk_CTNetwork* type = FindNetworkType(m_Db.GetNetworkList(), zam->m_RefNet)) {
            localNet = type->m_LocalNet ? 1 : 0;
            return type->m_Name;
        }
        break;
    }
    return {};
}

bool Tov_CBuild::_CheckNetworkNamed(const std::string& name,
                                    const Ruk_CTConnections& connection) {
    if (!name.empty()) return true;
    // The network's driver is named after its type: a type without a name
    // (or a workbench network whose type is gone) gives the compiler a
    // driver nobody can address, so the configuration is refused.
    _ReportModuleMessage(kNetworkModule, kMsgUnnamedNetwork,
                         {std::to_string(connection.m_RefZamNetwork),
                          _GetConfigurationName(connection.m_RefConfiguration)});
    m_bNetworkParametersFailed = true;
    return false;
}

std::string Tov_CBuild::_GetConfigurationName(int32_t configuration) const {
    Tov_CBuildLock lock;
    const Ruk_CTConfiguration* row = m_Db.FindConfiguration(configuration);
    return row ? Upper(row->m_Name) : std::string();
}

std::string Tov_CBuild::_GetConfigurationFolderName(int32_t configuration) const {
    const Ruk_CTConfiguration* row = m_Db.FindConfiguration(configuration);
    return row ? row->m_Name : m_strConfigName;
}

bool Tov_CBuild::_AttachNetworkParameters(DntCNetworkCompiler& compiler, DntCDriverEntry* network,
                                          int32_t networkType, int32_t workbenchNetwork) {
    std::vector<const Ruk_CTNetParameters*> definitions;
    std::vector<const Ruk_CTInstanceOfNetParameters*> values;
    _GetNetworkParameters(definitions, values, networkType, workbenchNetwork);
    std::vector<NetParameter> pairs;
    // Values entered that cannot be paired with their definitions would be
    // lost from the network's configuration: an error for the values of one
    // workbench network. The values of every workbench network of the type
    // pair only when there is one such network: with several none is taken,
    // and a warning says so. A type whose parameters were never given values
    // has nothing to lose.
    if (!values.empty() && !Pair(definitions, values, pairs)) {
        const bool mixed = workbenchNetwork == kAllWorkbenchNetworks;
        _ReportModuleMessage(kNetworkModule, kMsgParametersUnpaired,
                             {network->m_strName, std::to_string(definitions.size()),
                              std::to_string(values.size())},
                             mixed ? TOV_KIND_SUMMARY : TOV_KIND_MESSAGE);
        if (mixed) {
            ++m_nPrjWarnings;
            return true;
        }
        m_bNetworkParametersFailed = true;
        return false;
    }
    for (const NetParameter& p : pairs)
        compiler.AddNetworkOemParameter(network, p.name, p.value, p.format, p.number);
    return true;
}

bool Tov_CBuild::_AttachConnectionParameters(DntCNetworkCompiler& compiler,
                                             DntCDriverEntry* network, int32_t connection) {
    std::vector<const Ruk_CTConnectPara*> definitions;
    std::vector<const Ruk_CTInstanceOfConnectPara*> values;
    _GetConnectionParameters(definitions, values, connection);
    std::vector<NetParameter> pairs;
    if (!Pair(definitions, values, pairs)) {
        _ReportModuleMessage(kNetworkModule, kMsgParametersUnpaired,
                             {network->m_strName, std::to_string(definitions.size()),
                              std::to_string(values.size())});
        m_bNetworkParametersFailed = true;
        return false;
    }
    for (const NetParameter& p : pairs)
        compiler.AddHardwareOemParameter(network, p.name, p.value, p.format, p.number);
    return true;
}

void Tov_CBuild::_AttachConnectionParameters(DntCNetworkCompiler& compiler, DntCRoutingEntry* item,
                                             int32_t connection) {
    std::vector<const Ruk_CTConnectPara*> definitions;
    std::vector<const Ruk_CTInstanceOfConnectPara*> values;
    _GetConnectionParameters(definitions, values, connection);
    // Side by side until the definitions end.
    for (size_t i = 0; i < definitions.size() && i < values.size(); ++i)
        compiler.AddNetworkOemParameter(item, definitions[i]->m_Name, values[i]->m_Value,
                                        definitions[i]->m_RefFormat, definitions[i]->m_Number);
}

// ---------------------------------------------------------------------------
// Fillers

namespace {

// The resources of a configuration (every resource for -1), in list order.
std::vector<const Ruk_CTResource*> ResourcesOf(const DDI_CDbInterface& db, int32_t configuration) {
    std::vector<const Ruk_CTResource*> out;
    for (const auto* r : db.GetResourceList().OfType<Ruk_CTResource>())
        if (configuration == -1 || r->m_RefConfiguration == configuration) out.push_back(r);
    return out;
}

// The resources of each configuration in list order and the upper-cased
// configuration names (the first row of a reference), made once for a
// filler instead of walking both lists for every connection.
class ConfigurationIndex {
public:
    explicit ConfigurationIndex(const DDI_CDbInterface& db) {
        for (const auto* r : db.GetResourceList().OfType<Ruk_CTResource>())
            m_resources[r->m_RefConfiguration].push_back(r);
        for (const auto* c : db.GetConfigurationList().OfType<Ruk_CTConfiguration>())
            m_names.emplace(c->m_RefConfiguration, Upper(c->m_Name));
    }
    const std::vector<const Ruk_CTResource*>& Resources(int32_t configuration) const {
        static const std::vector<const Ruk_CTResource*> kNone;
        const auto found = m_resources.find(configuration);
        return found == m_resources.end() ? kNone : found->second;
    }
    std::string Name(int32_t configuration) const {
        const auto found = m_names.find(configuration);
        return found == m_names.end() ? std::string() : found->second;
    }

private:
    std::unordered_map<int32_t, std::vector<const Ruk_CTResource*>> m_resources;
    std::unordered_map<int32_t, std::string> m_names;
};

std::vector<const Ruk_CTConnections*> Connections(const DDI_CDbInterface& db) {
    std::vector<const Ruk_CTConnections*> out;
    for (const auto* c : db.GetWorkbenchConnections().OfType<Ruk_CTConnections>()) out.push_back(c);
    return out;
}

}  // namespace

// The network type of a resource's target-access network (null when none).
// A resource whose row names no network reaches its target through the
// target's local network, and the simulator through the local driver.
static const Ruk_CTNetwork* TargetNetworkType(DDI_CDbInterface& db, int32_t resource,
                                              bool simulator) {
    const std::optional<int32_t> network = db.GetResourceNetworkRef(resource, !simulator);
    return network ? FindNetworkType(db.GetNetworkList(), *network) : nullptr;
}

void Tov_CBuild::_AddConfNetworks(DntCNetworkCompiler& compiler) {
    Tov_CBuildLock lock;
    if (!m_bSimulator) {
        std::set<uint16_t> met;
        for (const Ruk_CTConnections* c : Connections(m_Db)) {
            if (c->m_RefConfiguration != m_nConfigRef) continue;
            int32_t type = 0, local = 0;
            const std::string name = _GetNetworkTypeName(c->m_RefZamNetwork, type, local);
            if (!met.insert(static_cast<uint16_t>(c->m_RefZamNetwork)).second) continue;
            if (!_CheckNetworkNamed(name, *c)) continue;
            DntCDriverEntry* network = compiler.AddDriver(name);
            _AttachNetworkParameters(compiler, network, type, c->m_RefZamNetwork);
            _AttachConnectionParameters(compiler, network, c->m_RefConnection);
        }
    }
    for (const Ruk_CTResource* r : ResourcesOf(m_Db, m_bSimulator ? -1 : m_nConfigRef)) {
        const Ruk_CTNetwork* type = TargetNetworkType(m_Db, r->m_RefResource, m_bSimulator != 0);
        if (!type || compiler.HasDriver(type->m_Name)) continue;
        _AttachNetworkParameters(compiler, compiler.AddDriver(type->m_Name), type->m_RefNet,
                                 kAllWorkbenchNetworks);
    }
}

void Tov_CBuild::_AddConfNetworkItems(DntCNetworkCompiler& compiler) {
    Tov_CBuildLock lock;
    const std::vector<const Ruk_CTConnections*> connections = Connections(m_Db);
    if (!m_bSimulator) {
        const ConfigurationIndex index(m_Db);
        // The connections of each workbench network, in list order.
        std::unordered_map<int32_t, std::vector<const Ruk_CTConnections*>> onNetwork;
        for (const Ruk_CTConnections* r : connections) onNetwork[r->m_RefZamNetwork].push_back(r);
        for (const Ruk_CTConnections* c : connections) {
            if (c->m_RefConfiguration != m_nConfigRef) continue;
            int32_t type = 0, local = 0;
            const std::string name = _GetNetworkTypeName(c->m_RefZamNetwork, type, local);
            for (const Ruk_CTConnections* r : onNetwork[c->m_RefZamNetwork]) {
                if (r->m_RefConfiguration == m_nConfigRef) continue;
                const std::string configuration = index.Name(r->m_RefConfiguration);
                DntCRoutingEntry* first = nullptr;
                for (const Ruk_CTResource* res : index.Resources(r->m_RefConfiguration)) {
                    DntCRoutingEntry* item = compiler.AddNetworkItem(
                        static_cast<uint16_t>(res->m_ResourceNb), kRemote, name, first,
                        configuration, res->m_Name, "");
                    if (first) continue;
                    first = item;
                    _AttachConnectionParameters(compiler, item, r->m_RefConnection);
                }
            }
        }
    }
    for (const Ruk_CTResource* r : ResourcesOf(m_Db, m_bSimulator ? -1 : m_nConfigRef)) {
        const Ruk_CTNetwork* type = TargetNetworkType(m_Db, r->m_RefResource, m_bSimulator != 0);
        compiler.AddNetworkItem(static_cast<uint16_t>(r->m_ResourceNb), kLocal,
                                LocalItemNetwork(type, m_bSimulator), nullptr, m_strConfigName,
                                r->m_Name, "");
    }
}

namespace {

// A producer project's rows that the imported groups look up, indexed once
// per producer (the first row of each key, as the look-ups of the database
// interface find it), and its connection parameters per network and
// configuration, gathered once per network.
class ProducerIndex {
public:
    explicit ProducerIndex(const DDI_CDbInterface& producer) : m_producer(producer) {
        for (const auto* r : producer.GetResourceList().OfType<Ruk_CTResource>()) {
            m_resourceOfNumber.emplace(r->m_ResourceNb, r);
            m_resource.emplace(r->m_RefResource, r);
        }
        for (const auto* c : producer.GetConfigurationList().OfType<Ruk_CTConfiguration>())
            m_configuration.emplace(c->m_RefConfiguration, c);
        for (const auto* g : producer.GetExportedBindingGroups().OfType<Ruk_CTExportedBindingGroups>())
            m_group.emplace(std::make_pair(g->m_GroupID, g->m_RefResource), g);
        for (const auto* n : producer.GetNetworkList().OfType<Ruk_CTNetwork>()) m_network.emplace(n->m_RefNet, n);
    }

    template <class Map>
    static const typename Map::mapped_type Find(const Map& map, const typename Map::key_type& key) {
        auto at = map.find(key);
        return at == map.end() ? nullptr : at->second;
    }
    const Ruk_CTResource* ResourceOfNumber(int32_t number) const { return Find(m_resourceOfNumber, number); }
    const Ruk_CTResource* Resource(int32_t ref) const { return Find(m_resource, ref); }
    const Ruk_CTConfiguration* Configuration(int32_t ref) const { return Find(m_configuration, ref); }
    const Ruk_CTExportedBindingGroups* Group(int32_t id, int32_t resource) const {
        return Find(m_group, std::make_pair(id, resource));
    }
    const Ruk_CTNetwork* Network(int32_t ref) const { return Find(m_network, ref); }
    const DDI_CDbInterface::DDI_CConnectionParameterSet& Parameters(int32_t network, int32_t configuration) {
        auto at = m_parameters.find(network);
        if (at == m_parameters.end()) {
            at = m_parameters.emplace(network, std::map<int32_t, DDI_CDbInterface::DDI_CConnectionParameterSet>()).first;
            m_producer.GetConnectionParametersByConfiguration(at->second, network);
        }
        return at->second[configuration];
    }

private:
    const DDI_CDbInterface& m_producer;
    std::unordered_map<int32_t, const Ruk_CTResource*> m_resourceOfNumber, m_resource;
    std::unordered_map<int32_t, const Ruk_CTConfiguration*> m_configuration;
    std::map<std::pair<int32_t, int32_t>, const Ruk_CTExportedBindingGroups*> m_group;
    std::unordered_map<int32_t, const Ruk_CTNetwork*> m_network;
    std::unordered_map<int32_t, std::map<int32_t, DDI_CDbInterface::DDI_CConnectionParameterSet>> m_parameters;
};

}  // namespace

// One remote item per producer resource exporting on a named network; the
// first item of a producer configuration, path and network carries the
// connection parameters, the later ones of the same point to it.
void Tov_CBuild::_AddImportedBindingItems(DntCNetworkCompiler& compiler) {
    Tov_CBuildLock lock;
    if (m_bSimulator) return;
    std::map<std::tuple<int32_t, std::string, std::string>, DntCRoutingEntry*> remembered;
    std::map<const DDI_CDbInterface*, ProducerIndex> indexes;
    for (const auto* g : m_Db.GetImportedBindingGroups().OfType<Ruk_CTImportedBindingGroups>()) {
        const std::string path = Upper(g->m_ProjectRelPath);
        auto found = m_mapProducerDb.find(path);
        if (found == m_mapProducerDb.end() || !found->second) continue;
        const DDI_CDbInterface& producer = *found->second;
        ProducerIndex& index = indexes.try_emplace(&producer, producer).first->second;
        const Ruk_CTResource* resourceRow = index.ResourceOfNumber(g->m_ResourceNumber);
        const int32_t resource = resourceRow ? resourceRow->m_RefResource : -1;
        const Ruk_CTExportedBindingGroups* group = index.Group(g->m_GroupId, resource);
        if (resource <= 0 || !group) continue;
        const Ruk_CTResource* named = index.Resource(resource);
        const std::string resourceName = named ? named->m_Name : std::string();
        const Ruk_CTConfiguration* configurationRow = named ? index.Configuration(named->m_RefConfiguration) : nullptr;
        const std::string configurationName = configurationRow ? configurationRow->m_Name : std::string();
        const int32_t configuration = configurationRow ? configurationRow->m_RefConfiguration : -1;
        const Ruk_CTNetwork* networkRow = index.Network(group->m_RefNet);
        if (!networkRow || networkRow->m_Name.empty()) continue;
        const std::string& network = networkRow->m_Name;
        const uint16_t number = static_cast<uint16_t>(g->m_ResourceNumber);
        if (compiler.HasNetworkItem(number, resourceName, network)) continue;
        auto [earlier, fresh] = remembered.try_emplace(std::make_tuple(configuration, path, network), nullptr);
        DntCRoutingEntry* item = compiler.AddNetworkItem(number, kRemote, network, fresh ? nullptr : earlier->second,
                                                         resourceName, configurationName, path);
        if (!fresh) continue;
        earlier->second = item;
        const DDI_CDbInterface::DDI_CConnectionParameterSet& set = index.Parameters(group->m_RefNet, configuration);
        const std::vector<const Ruk_CObject*>& definitions = set.parameters;
        const std::vector<const Ruk_CObject*>& values = set.instances;
        for (size_t i = 0; i < definitions.size() && i < values.size(); ++i) {
            const auto* d = dynamic_cast<const Ruk_CTConnectPara*>(definitions[i]);
            const auto* v = dynamic_cast<const Ruk_CTInstanceOfConnectPara*>(values[i]);
            if (d && v)
                compiler.AddNetworkOemParameter(item, d->m_Name, v->m_Value, d->m_RefFormat,
                                                d->m_Number);
        }
    }
}

void Tov_CBuild::_AddProjectNetworks(DntCNetworkCompiler& compiler) {
    Tov_CBuildLock lock;
    if (!m_bSimulator) {
        std::set<int32_t> met;
        for (const Ruk_CTConnections* c : Connections(m_Db)) {
            if (!met.insert(c->m_RefZamNetwork).second) continue;
            int32_t type = 0, local = 0;
            const std::string name = _GetNetworkTypeName(c->m_RefZamNetwork, type, local);
            if (!_CheckNetworkNamed(name, *c)) continue;
            _AttachNetworkParameters(compiler, compiler.AddDriver(name), type,
                                     c->m_RefZamNetwork);
        }
    }
    const std::vector<const Ruk_CTResource*> resources = ResourcesOf(m_Db, -1);
    for (const Ruk_CTResource* r : resources) {
        const Ruk_CTNetwork* type = TargetNetworkType(m_Db, r->m_RefResource, m_bSimulator != 0);
        if (!type || compiler.HasDriver(type->m_Name)) continue;
        _AttachNetworkParameters(compiler, compiler.AddDriver(type->m_Name), type->m_RefNet,
                                 kAllWorkbenchNetworks);
    }
    if (!resources.empty()) return;
    for (const auto* type : m_Db.GetNetworkList().OfType<Ruk_CTNetwork>()) {
        if (!type->m_LocalNet) continue;
        _AttachNetworkParameters(compiler, compiler.AddDriver(type->m_Name), type->m_RefNet,
                                 kAllWorkbenchNetworks);
        break;
    }
}

void Tov_CBuild::_AddProjectNetworkItems(DntCNetworkCompiler& compiler) {
    Tov_CBuildLock lock;
    const ConfigurationIndex index(m_Db);
    if (!m_bSimulator) {
        for (const Ruk_CTConnections* c : Connections(m_Db)) {
            int32_t type = 0, local = 0;
            const std::string name = _GetNetworkTypeName(c->m_RefZamNetwork, type, local);
            const std::string configuration = index.Name(c->m_RefConfiguration);
            DntCRoutingEntry* first = nullptr;
            for (const Ruk_CTResource* r : index.Resources(c->m_RefConfiguration)) {
                DntCRoutingEntry* item =
                    compiler.AddNetworkItem(static_cast<uint16_t>(r->m_ResourceNb), kRemote, name,
                                            first, configuration, r->m_Name, "");
                if (first) continue;
                first = item;
                _AttachConnectionParameters(compiler, item, c->m_RefConnection);
            }
        }
    }
    for (const Ruk_CTResource* r : ResourcesOf(m_Db, -1)) {
        const Ruk_CTNetwork* type = TargetNetworkType(m_Db, r->m_RefResource, m_bSimulator != 0);
        const std::string name = LocalItemNetwork(type, m_bSimulator);
        const std::string configuration = index.Name(r->m_RefConfiguration);
        const uint16_t number = static_cast<uint16_t>(r->m_ResourceNb);
        if (compiler.HasNetworkItem(number, configuration, name)) continue;
        compiler.AddNetworkItem(number, kLocal, name, nullptr, configuration, r->m_Name, "");
    }
}

// ---------------------------------------------------------------------------
// Network description texts

int32_t Tov_CBuild::_WriteNetworkDescription(bool simulator, bool targetCode) {
    Tov_CBuildLock lock;
    DNT_CNetworkInputs in;
    for (const auto* n : m_Db.GetNetworkList().OfType<Ruk_CTNetwork>())
        in.networks.push_back({n->m_RefNet, n->m_Name, n->m_LocalNet != 0});
    for (const auto* z : m_Db.GetProjectNetworkList().OfType<Ruk_CTZamNetwork>())
        in.projectNetworks.push_back({z->m_RefZamNetwork, z->m_RefNet});
    for (const Ruk_CTConnections* c : Connections(m_Db))
        in.connections.push_back({c->m_RefConnection, c->m_RefZamNetwork, c->m_RefConfiguration});
    for (const auto* v : m_NetParameterValues.OfType<Ruk_CTInstanceOfNetParameters>())
        in.networkValues.push_back({v->m_RefZamNetwork, v->m_RefNetParameters, v->m_Value});
    for (const auto* d : m_NetParameters.OfType<Ruk_CTNetParameters>())
        in.networkDefinitions.push_back({d->m_RefNetParameters, d->m_Name, d->m_RefNet,
                                         d->m_RefFormat});
    for (const auto* v : m_ConnectParameterValues.OfType<Ruk_CTInstanceOfConnectPara>())
        if (v->m_Order == 0)
            in.connectionValues.push_back({v->m_RefConnection, v->m_RefConnectPara, v->m_Value});
    for (const auto* d : m_ConnectParameters.OfType<Ruk_CTConnectPara>())
        in.connectionDefinitions.push_back({d->m_RefConnectPara, d->m_Name});
    for (const auto* r : m_Db.GetResourceList().OfType<Ruk_CTResource>())
        in.resources.push_back({r->m_RefConfiguration, r->m_ResourceNb, r->m_Name});
    for (const auto* c : m_Db.GetConfigurationList().OfType<Ruk_CTConfiguration>())
        in.configurations.push_back({c->m_RefConfiguration, c->m_Name, c->m_IsVelmora3 != 0});
    cls_gclb0ctx ctx;
    _PrepareConfigurationContext(ctx);
    DNT_CNetworkFiles writer;
    writer.SetContext(&ctx);
    writer.SetInputs(&in);
    writer.AskConfMws(simulator);
    writer.AskConfMtc(targetCode);
    return writer.Generate(g_strProjectPath);
}

// ---------------------------------------------------------------------------
// Connections with the same parameters

void Tov_CBuild::_CheckDuplicateConnections() {
    Tov_CBuildLock lock;
    struct Record {
        std::string configuration;
        int32_t mirror;
    };
    // The first record of each joined text.
    std::unordered_map<std::string, Record> records;
    int32_t warnings = 0;
    const auto named = [](const std::string& configuration, int32_t mirror) {
        return mirror == 0 ? configuration
                           : configuration + " mirror " + std::to_string(mirror);
    };
    const ConfigurationIndex configurations(m_Db);
    // A value of a mirror set at the place of its definition: a set's text
    // joins its values in the order of the definitions, and the values of
    // one definition in their own order.
    struct Placed {
        size_t place, order;
        const Ruk_CTInstanceOfConnectPara* value;
    };
    const NetworkParameterIndex& index = m_NetParameterIndex;
    for (const Ruk_CTConnections* c : Connections(m_Db)) {
        const std::string configuration = configurations.Name(c->m_RefConfiguration);
        const auto ofConnection = index.valuesOfConnection.find(c->m_RefConnection);
        int32_t highest = -1;
        std::unordered_map<int32_t, std::vector<Placed>> sets;
        if (ofConnection != index.valuesOfConnection.end()) {
            size_t order = 0;
            for (const Ruk_CTInstanceOfConnectPara* v : ofConnection->second) {
                highest = std::max(highest, v->m_Order);
                const auto definitions = index.connectDefinitions.find(v->m_RefConnectPara);
                if (definitions == index.connectDefinitions.end()) continue;
                for (const auto& [place, definition] : definitions->second)
                    sets[v->m_Order].push_back({place, order, v});
                ++order;
            }
        }
        for (int32_t mirror = 0; mirror <= highest; ++mirror) {
            std::string text;
            if (auto set = sets.find(mirror); set != sets.end()) {
                std::sort(set->second.begin(), set->second.end(),
                          [](const Placed& a, const Placed& b) {
                              return a.place != b.place ? a.place < b.place : a.order < b.order;
                          });
                for (const Placed& p : set->second) text += p.value->m_Value;
            }
            const auto [same, added] = records.try_emplace(std::move(text), Record{configuration, mirror});
            if (added) continue;
            if (same->second.mirror == 0 && mirror == 0) continue;
            ++warnings;
            if (!m_pError) continue;
            std::string format;
            m_pError->GetModuleText(3, kMsgSameConnections, format);
            _SendLine(std::string(), TOV_KIND_SUMMARY, kMsgSameConnections,
                      ERR_FormatText(format, {named(same->second.configuration, same->second.mirror),
                                              named(configuration, mirror)}));
        }
    }
    m_nPrjWarnings += warnings;
}
