// The debugger object: its start, the project look-ups, the linking of
// configurations and resources, and the resource states.
#include "debugger/debug/Wib_CDebug.h"

#include <filesystem>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/server/Ruk_CDataServer.h"
#include "debugger/debug/Wib_DebugCommon.h"
#include "debugger/debug/Wib_Strings.h"
#include "debugger/plain/Wib_PlainFunctions.h"

using namespace wib_debug;

namespace {
constexpr uint16_t kToAllList = 1, kToOneConfigList = 0;
}  // namespace

Wib_CDebug::Wib_CDebug() = default;

Wib_CDebug::~Wib_CDebug() {
    if (m_iCallbackActive.load()) m_varLink.DeactivateCallback();
    m_resLink.DeactivateCallback();
    m_cmgLink.DeactivateCallback();
    _RemoveQipConfigList();
    _RemoveQipResourceList();
}

void Wib_CDebug::PutPrjPath(const std::string& path) {
    m_strPrjPath = path;
    m_resLink.SetProject(path);
    m_cmgLink.SetProject(path);
    m_varLink.SetProject(path);
}

std::string Wib_CDebug::ResKey(const std::string& conf, const std::string& res) {
    return Upper(conf) + ":" + Upper(res);
}

int32_t Wib_CDebug::ConnectionNumberOf(int32_t reference, bool gen3) const {
    return m_iSimulate && !gen3 ? m_lSharedConnection : reference;
}

// --- start ---------------------------------------------------------------------

void Wib_CDebug::Init(intptr_t window, uint32_t message) {
    m_initWindow = window;
    m_initMessage = message;
    _InitConfig();
    if (m_iResourcesEnabled) _InitResource();
    if (!m_iCallbackActive.load()) {
        const int32_t activated = m_varLink.ActivateCallbackObj(this);
        if (activated < 0)
            DebugError(activated, std::string(), WIB_STR_CALLBACK_FAILED, kFromResourceLink);
        else
            m_iCallbackActive.store(1);
    }
    // The configuration-manager link is connected whenever a configuration
    // is linked: its event stream tells a broken communication even while
    // no resource is linked.
    if (!m_cmgLink.CallbackActive()) m_cmgLink.ActivateCallbackObj(this);
    if (window && message)
        m_cmgLink.SetNotifyWindow(static_cast<int32_t>(window), static_cast<int32_t>(message));
}

bool Wib_CDebug::InitWhenServing(bool lastTry) {
    m_bTellNoServer = lastTry;
    m_bNoServerMet = false;
    if (Connected()) {
        m_iResourcesEnabled = 1;
        Init(0, 0);
    } else if (!Reconnect()) {
        // The server of an earlier try went away and none answers yet.
        m_bNoServerMet = true;
    }
    m_bTellNoServer = true;
    return !m_bNoServerMet;
}

bool Wib_CDebug::NotServedYet(int32_t code) {
    if (m_bTellNoServer) return false;
    // No data server to talk to (the last session's left, the next one's is
    // not up), or the configuration's target is not served yet.
    const bool notYet = code == QIP_ERR_NO_COMMAND_PIPE || code == QIP_ERR_NO_EVENT_PIPE ||
                        code == QIP_ERR_PIPE_BROKEN || code == QIP_ERR_CMG_NOT_READY;
    if (notYet) m_bNoServerMet = true;
    return notYet;
}

bool Wib_CDebug::Reconnect() {
    if (Connected()) return true;
    if (!Qip_Link::ServerAnswers()) return false;
    // The handles belong to the server that went away: the lists forget
    // them (a broken link unlinks without asking), and every link connects
    // again as a new client with its next link request, its callback with
    // it.
    m_cmgLink.RemoveSingleItem(-1);
    m_resLink.RemoveSingleItem(-1);
    for (ObjectMap* map : {&m_mapConfigurations, &m_mapResources})
        for (const auto& [name, record] : *map) record->m_lLinkHandle = -1;
    if (m_varLink.CallbackActive()) m_iCallbackActive.store(1);
    m_iResourcesEnabled = 1;
    m_iConnected.store(1);
    Init(m_initWindow, m_initMessage);
    return Connected();
}

bool Wib_CDebug::ReconnectOrTell(const std::string& name) {
    if (Reconnect()) return true;
    DebugError(name, WIB_STR_NO_DATA_SERVER);
    return false;
}

void Wib_CDebug::_InitConfig() {
    const std::vector<ConfTriple> triples = _CreateListOfConf();
    bool sharedFound = false, sharedLinked = false;
    for (const ConfTriple& triple : triples) {
        const std::string name = Upper(triple.name);
        if (m_iSimulate && !triple.gen3 && !sharedFound) {
            m_lSharedConnection = triple.reference;
            sharedFound = true;
        }
        auto& record = m_mapConfigurations[name];
        if (!record) {
            record = std::make_unique<Wib_CDebugObject>();
            record->m_strName = name;
            record->m_lNumber = triple.reference;
            record->m_iPasswordState = 1;
            record->m_lConnectionNumber = ConnectionNumberOf(triple.reference, triple.gen3);
        }
        // In simulation the configurations that are not generation-3 share
        // the first one's configuration-manager object.
        if (m_iSimulate && !triple.gen3) {
            if (sharedLinked) continue;
            sharedLinked = true;
        }
        // Linked in an earlier try.
        if (record->IsLinked()) continue;
        if (LinkConfiguration(*record, ConfigRow(triple.reference)) < 0) m_iResourcesEnabled = 0;
    }
}

void Wib_CDebug::_InitResource() {
    for (const auto& [confName, conf] : m_mapConfigurations) {
        std::string active;
        if (CmgList(true, conf->m_lConnectionNumber, confName, &active) != 0) continue;
        for (const ResourceRow& row : _GetResListOfConfig(conf->m_lNumber)) {
            auto& record = m_mapResources[ResKey(confName, row.name)];
            if (!record) {
                record = std::make_unique<Wib_CDebugObject>();
                record->m_strName = Upper(row.name);
                record->m_lNumber = row.number;
                record->m_lConnectionNumber = conf->m_lConnectionNumber;
            }
            if (!_IsResRun(active, std::to_string(row.number)) || record->IsLinked()) continue;
            record->m_lLinkHandle = LinkResource(confName, row.number);
            if (record->m_lLinkHandle < 0) {
                DebugError(record->m_lLinkHandle, record->m_strName, WIB_STR_RESOURCE_LINK_FAILED,
                           kFromResourceLink);
                continue;
            }
            ActivateResourceCallback();
        }
    }
}

void Wib_CDebug::ActivateResourceCallback() {
    if (m_resLink.CallbackActive()) return;
    const int32_t activated = m_resLink.ActivateCallbackObj(this);
    if (activated < 0)
        DebugError(activated, std::string(), WIB_STR_CALLBACK_FAILED, kFromResourceLink);
}

// --- linking ---------------------------------------------------------------------

int32_t Wib_CDebug::LinkConfiguration(Wib_CDebugObject& record, const Ruk_CTConfiguration* row) {
    const ConfInfo info = ConfigInfo(record.m_strName);
    std::string block;
    int32_t length = 0;
    GetMirrorConnectParam(record.m_strName, block, length);
    // A target is reached through the configuration's network connection:
    // without one it is refused here, whatever network configuration an
    // earlier build left in the project folder.
    if (!row) row = ConfigRow(record.m_strName);
    const bool toTarget = !m_iSimulate && !info.gen3Number && row;
    const bool connected = toTarget && HasNetworkConnection(*row);
    if (toTarget && !connected)
        record.m_lLinkHandle = QIP_ERR_NO_NETWORK_CONF;
    else
        record.m_lLinkHandle = m_cmgLink.LinkConfiguration(
            record.m_lConnectionNumber, record.m_strName, info.password, info.gen3Number, block,
            info.gen3Number ? info.gen3Name : std::string());
    // A connected configuration the project has no network configuration
    // for: its resources are built for the simulator only (the build writes
    // none without a target's code), which is what the user is told.
    const bool simulatorOnly = connected && record.m_lLinkHandle == QIP_ERR_NO_NETWORK_CONF && !HasTargetCode(*row);
    record.m_bLinkRefused = record.m_lLinkHandle < 0;
    if (NotServedYet(record.m_lLinkHandle)) {
        const int32_t status = record.m_lLinkHandle;
        record.m_lLinkHandle = -1;
        return status;
    }
    if (record.m_lLinkHandle < 0) {
        DebugConnectConfError(record.m_strName);
        if (simulatorOnly)
            DebugError(record.m_strName, WIB_STR_SIMULATOR_CODE_ONLY);
        else
            DebugError(record.m_lLinkHandle, record.m_strName, WIB_STR_CONFIGURATION_LINK_FAILED,
                       kFromConfigurationLink);
    }
    return record.m_lLinkHandle;
}

int32_t Wib_CDebug::LinkResource(const std::string& conf, int32_t number) {
    const ConfInfo info = ConfigInfo(conf);
    std::string block;
    int32_t length = 0;
    GetMirrorConnectParam(conf, block, length);
    return m_resLink.LinkResource(number, Upper(conf), number, info.password, info.gen3Number,
                                  block);
}

int32_t Wib_CDebug::_IsResourceConnectToQip(Wib_CDebugObject& record, const std::string& conf) {
    if (!record.IsLinked()) record.m_lLinkHandle = LinkResource(conf, record.m_lNumber);
    return record.m_lLinkHandle;
}

bool Wib_CDebug::_IsResourceConnectToQip(const std::string& conf, int32_t number, int32_t& handle) {
    Wib_CDebugObject* found = nullptr;
    for (const auto& [key, record] : m_mapResources)
        if (record->m_lNumber == number) {
            found = record.get();
            break;
        }
    if (found && found->IsLinked()) {
        handle = found->m_lLinkHandle;
        return true;
    }
    handle = LinkResource(conf, number);
    if (found) found->m_lLinkHandle = handle;
    if (handle < 0)
        DebugError(handle,
                   Wib_LoadString(WIB_STR_RESOURCE_NUMBER_LINK_FAILED) + std::to_string(number),
                   kFromResourceLink);
    else
        ActivateResourceCallback();
    return found != nullptr;
}

int32_t Wib_CDebug::CmgList(bool active, int32_t userId, const std::string& conf, std::string* list,
                            bool retry, bool report) {
    auto ask = [&] {
        list->clear();
        return active ? m_cmgLink.CmgGetActiveResourceList(userId, list)
                      : m_cmgLink.CmgGetStoredResourceList(userId, list);
    };
    int32_t status = ask();
    if (status != 0 && retry && HandlePassword(userId, m_cmgLink.LastSystemError(), nullptr))
        status = ask();
    if (status == 0) {
        SetConfigPasswordState(userId, -1);
        ForgetConnectionFault(conf);
        return 0;
    }
    if (NotServedYet(status)) return status;
    if (report && TellConnectionFault(conf, status)) return status;
    // A configuration that refused its link already said why.
    const auto known = m_mapConfigurations.find(Upper(conf));
    if (known != m_mapConfigurations.end() && known->second && known->second->m_bLinkRefused)
        report = false;
    if (report)
        DebugError(status, conf, active ? WIB_STR_ACTIVE_LIST_FAILED : WIB_STR_STORED_LIST_FAILED,
                   kFromConfigurationLink);
    return status;
}

void Wib_CDebug::_RemoveQipConfigList() {
    for (const auto& [name, record] : m_mapConfigurations)
        if (record->IsLinked()) m_cmgLink.RemoveSingleItem(record->m_lConnectionNumber);
}

void Wib_CDebug::_RemoveQipResourceList() {
    for (const auto& [key, record] : m_mapResources) {
        if (!record->IsLinked()) continue;
        const int32_t removed = m_resLink.RemoveSingleItem(record->m_lNumber);
        if (removed < 0 && Connected())
            DebugError(removed, key, WIB_STR_REMOVE_RESOURCE_LINK_FAILED, kFromResourceLink);
    }
}

// --- the project database ---------------------------------------------------------

int Wib_CDebug::_GetRefOfPrjName() {
    if (m_iProjectFound) return 1;
    if (!m_pDataServer) return 0;
    Ruk_CObList rows;
    m_pDataServer->DsGetProjects(rows);
    const std::string name = std::filesystem::path(m_strPrjPath).stem().string();
    for (const Ruk_CTProject* row : rows.OfType<Ruk_CTProject>())
        if (_IsSameName(row->m_Name, name)) {
            m_lRefProject = row->m_RefProject;
            m_iLegacyBindings = row->m_LegacyBindings ? 1 : 0;
            m_iProjectFound = 1;
            return 1;
        }
    return 0;
}

std::string Wib_CDebug::_ExtractPrjNameOfPath() const {
    return Upper(std::filesystem::path(m_strPrjPath).stem().string());
}

bool Wib_CDebug::LoadConfigRows() {
    if (!_GetRefOfPrjName()) return false;
    if (m_configRows.IsEmpty()) m_pDataServer->DsGetConfigurations(m_configRows, m_lRefProject);
    return true;
}

std::vector<Ruk_CTConfiguration*> Wib_CDebug::ConfigRows() const {
    return m_configRows.OfType<Ruk_CTConfiguration>();
}

const Ruk_CTConfiguration* Wib_CDebug::ConfigRow(int32_t reference) const {
    for (const Ruk_CTConfiguration* row : ConfigRows())
        if (row->m_RefConfiguration == reference) return row;
    return nullptr;
}

const Ruk_CTConfiguration* Wib_CDebug::ConfigRow(const std::string& name) const {
    for (const Ruk_CTConfiguration* row : ConfigRows())
        if (_IsSameName(row->m_Name, name)) return row;
    return nullptr;
}

std::vector<Wib_CDebug::ConfTriple> Wib_CDebug::_CreateListOfConf() {
    std::vector<ConfTriple> triples;
    if (!LoadConfigRows()) return triples;
    for (const Ruk_CTConfiguration* row : ConfigRows())
        triples.push_back({row->m_Name, row->m_RefConfiguration, row->m_IsVelmora3 != 0});
    return triples;
}

std::vector<Wib_CDebug::ResourceRow> Wib_CDebug::_GetResListOfConfig(int32_t confRef) {
    std::vector<ResourceRow> resources;
    if (!m_pDataServer) return resources;
    Ruk_CObList rows;
    m_pDataServer->DsGetResources(rows, confRef);
    for (const Ruk_CTResource* row : rows.OfType<Ruk_CTResource>())
        resources.push_back({row->m_Name, row->m_ResourceNb});
    return resources;
}

int Wib_CDebug::FindConfigList(Wib_CStringList* list) {
    if (!LoadConfigRows() || ConfigRows().empty()) return 0;
    int result = 0;
    for (const Ruk_CTConfiguration* row : ConfigRows())
        result = _GetResListOfConf(list, row->m_Name, row->m_RefConfiguration);
    return result;
}

int Wib_CDebug::_GetResListOfConf(Wib_CStringList* list, const std::string& conf, int32_t confRef) {
    if (!m_pDataServer) return 0;
    Ruk_CObList rows;
    if (!m_pDataServer->DsGetResources(rows, confRef)) return 0;
    const std::string colon = Wib_LoadString(WIB_STR_COLON);
    for (const Ruk_CTResource* row : rows.OfType<Ruk_CTResource>()) {
        std::string entry = conf + colon + std::to_string(row->m_ResourceNb) + colon + row->m_Name +
                            colon + Wib_LoadString(WIB_STR_COMMENT_OPEN) + row->m_SingleTextLine +
                            Wib_LoadString(WIB_STR_COMMENT_CLOSE);
        if (row->m_GenerateDebugInfo) entry += colon + Wib_LoadString(WIB_STR_DEBUG_MARK);
        if (list) list->push_back(entry);
        auto props = std::make_unique<Wib_CResDownloadProps>();
        props->m_strResKey = ResKey(conf, row->m_Name);
        props->m_lRefConfiguration = confRef;
        props->m_lRefResource = row->m_RefResource;
        props->m_bGenerateDebugInfo = row->m_GenerateDebugInfo != 0;
        m_mapResourceProperties[props->m_strResKey] = std::move(props);
    }
    return 1;
}

void Wib_CDebug::_GetResNameListOfConf(Wib_CStringList* list, const std::string& conf,
                                       int32_t confRef) {
    for (const ResourceRow& row : _GetResListOfConfig(confRef))
        list->push_back(conf + ":" + row.name);
}

void Wib_CDebug::_FindConfAndResListOfPrj(Wib_CStringList* list) {
    if (!LoadConfigRows()) return;
    for (const Ruk_CTConfiguration* row : ConfigRows())
        _GetResNameListOfConf(list, row->m_Name, row->m_RefConfiguration);
}

int32_t Wib_CDebug::_GetRefOfConfName(const std::string& conf) {
    if (const auto found = m_mapConfigurations.find(conf); found != m_mapConfigurations.end())
        return found->second->m_lNumber;
    const Ruk_CTConfiguration* row = ConfigRow(conf);
    return row ? row->m_RefConfiguration : -1;
}

int32_t Wib_CDebug::_GetNumOfResName(const std::string& res, int32_t confRef) {
    for (const ResourceRow& row : _GetResListOfConfig(confRef))
        if (_IsSameName(row.name, res)) return row.number;
    return -1;
}

std::string Wib_CDebug::_GetNameOfResource(int32_t confRef, int32_t number) {
    for (const ResourceRow& row : _GetResListOfConfig(confRef))
        if (row.number == number) return row.name;
    return {};
}

std::string Wib_CDebug::_GetResNameFromResNum(const std::string& conf, int32_t number) {
    return _GetNameOfResource(_GetRefOfConfName(conf), number);
}

int Wib_CDebug::GetRefConfAndRes(const std::string& conf, const std::string& res, int32_t* confRef,
                                 int32_t* resNum) {
    LoadConfigRows();
    const int32_t reference = _GetRefOfConfName(conf);
    const int32_t number = reference < 0 ? -1 : _GetNumOfResName(res, reference);
    if (confRef) *confRef = reference;
    if (resNum) *resNum = number;
    return reference >= 0 && number >= 0 ? 1 : 0;
}

bool Wib_CDebug::_IsResRun(const std::string& list, const std::string& number) {
    for (const std::string& item : SplitAt(list, '!'))
        if (item == number) return true;
    return false;
}

bool Wib_CDebug::_IsSameName(const std::string& first, const std::string& second) {
    return plat::text::EqualsNoCase(first, second);
}

// --- resource states ----------------------------------------------------------------

uint16_t Wib_CDebug::_ConvertState(int32_t targetCode) { return WIBConvertState(targetCode); }

bool Wib_CDebug::_GetSteppingInfo(const std::string& conf, const std::string& res,
                                  Wib_STEPPING_INFO* info) {
    int32_t confRef = -1, number = -1;
    GetRefConfAndRes(Upper(conf), Upper(res), &confRef, &number);
    Qip_SSteppingInfo reply;
    const int32_t status = m_resLink.GetSteppingInfo(number, &reply);
    if (status != 0) {
        DebugError(status, res, WIB_STR_RESOURCE_INFO_FAILED, kFromResourceLink);
        return false;
    }
    if (info) {
        *info = Wib_STEPPING_INFO{};
        for (int i = 0; i < 5; ++i) info->values[i] = reply.values[i];
        reply.first.copy(info->first, sizeof info->first - 1);
        reply.second.copy(info->second, sizeof info->second - 1);
    }
    return true;
}

bool Wib_CDebug::PutStateOfResFromCmg(const std::string& conf, const std::string& list,
                                      int32_t confNumber, uint16_t kind, uint16_t toAllList) {
    if (list.empty()) return true;
    const ConfInfo confInfo = ConfigInfo(conf);
    for (const std::string& item : SplitAt(list, '!')) {
        const int32_t number = std::atoi(item.c_str());
        std::string project = _ExtractPrjNameOfPath(), confName = Upper(conf);
        Wib_STEPPING_INFO stepping{};
        uint16_t state = 0;
        std::string name = Upper(_GetResNameFromResNum(conf, number));
        if (kind == WIB_TARGET_ACTIVE || kind == WIB_TARGET_STORED) {
            Qip_SResourceInfo info;
            int32_t status = 0;
            if (kind == WIB_TARGET_ACTIVE) {
                int32_t handle = -1;
                const bool hadRecord = _IsResourceConnectToQip(conf, number, handle);
                if (handle >= 0) {
                    status = m_resLink.GetActiveResourceInfo(number, confInfo.password,
                                                             confInfo.gen3Number, &info);
                    if (status != 0)
                        DebugError(status, name, WIB_STR_RESOURCE_INFO_FAILED, kFromResourceLink);
                    else if (!hadRecord) {
                        auto record = std::make_unique<Wib_CDebugObject>();
                        record->m_strName = info.name;
                        record->m_lNumber = number;
                        record->m_lLinkHandle = handle;
                        record->m_lConnectionNumber = confNumber;
                        const std::string shortName =
                            info.name.substr(info.name.find_last_of('\\') + 1);
                        m_mapResources.try_emplace(ResKey(conf, shortName), std::move(record));
                    }
                }
            } else {
                status = m_cmgLink.CmgGetStoredResourceInfo(confNumber, number, &info);
                if (status != 0)
                    DebugError(status, conf, WIB_STR_STORED_INFO_FAILED, kFromConfigurationLink);
            }
            if (status == 0 && !info.name.empty()) name = Upper(info.name);
            // Without an answer the record keeps its initial state.
            state = status == 0 ? _ConvertState(info.state) : uint16_t{WIB_RES_NO_CODE};
            const std::vector<std::string> parts = SplitAt(name, '\\');
            if (parts.size() == 3) {
                if (parts[0] != project) project = parts[0];
                if (m_iSimulate) confName = parts[1];
                name = parts[2];
            }
            // A resource halted at a breakpoint stands somewhere as well as
            // one stepping: the editors show that place at once.
            if (kind == WIB_TARGET_ACTIVE && (state == WIB_RES_AT_BREAKPOINT || (state >= WIB_RES_STEPPING &&
                                                                                 state <= WIB_RES_STEPPING_ERROR_4)))
                _GetSteppingInfo(confName, name, &stepping);
        }
        auto record = std::make_unique<Wib_CResourceFromCmg>();
        record->PutPrjName(project);
        record->PutConfName(confName);
        record->PutResName(name);
        record->PutResNum(number);
        record->PutConfNum(confNumber);
        record->PutStateTarget(kind);
        if (kind == WIB_TARGET_ACTIVE || kind == WIB_TARGET_STORED) record->PutStateRes(state);
        if (kind == WIB_TARGET_ACTIVE) record->PutSteppingInfo(stepping);
        (toAllList == kToAllList ? m_allConfigList : m_oneConfigList).push_back(std::move(record));
    }
    return true;
}

void Wib_CDebug::_FindStateOfOneResFromCmg(const std::string& conf, int32_t connectionNumber) {
    m_oneConfigList.clear();
    std::string list;
    if (CmgList(true, connectionNumber, conf, &list) == 0)
        PutStateOfResFromCmg(conf, list, connectionNumber, WIB_TARGET_ACTIVE, kToOneConfigList);
    if (CmgList(false, connectionNumber, conf, &list) == 0)
        PutStateOfResFromCmg(conf, list, connectionNumber, WIB_TARGET_STORED, kToOneConfigList);
}

Wib_CResourceList* Wib_CDebug::GetResourceListForOneConfig(std::string conf,
                                                           int32_t connectionNumber) {
    _FindStateOfOneResFromCmg(Upper(conf), connectionNumber);
    return &m_oneConfigList;
}

void Wib_CDebug::_FindResCmgList() {
    m_allConfigList.clear();
    bool sharedDone = false;
    for (const ConfTriple& triple : _CreateListOfConf()) {
        if (m_iSimulate && !triple.gen3) {
            if (sharedDone) continue;
            sharedDone = true;
        }
        const std::string conf = Upper(triple.name);
        std::string list;
        if (CmgList(true, triple.reference, conf, &list) == 0)
            PutStateOfResFromCmg(conf, list, triple.reference, WIB_TARGET_ACTIVE, kToAllList);
        if (CmgList(false, triple.reference, conf, &list) == 0)
            PutStateOfResFromCmg(conf, list, triple.reference, WIB_TARGET_STORED, kToAllList);
    }
}

namespace {

// Whether the states `a` and `b` are running and stored.
bool RunningAndStored(uint16_t a, uint16_t b) {
    return (a == WIB_RES_RUNNING && b == WIB_RES_STORED) ||
           (a == WIB_RES_STORED && b == WIB_RES_RUNNING);
}

}  // namespace

uint16_t Wib_CDebug::GetState(std::string conf, std::string res, Wib_STEPPING_INFO* info) {
    if (!Reconnect()) return WIB_RES_UNKNOWN;
    uint16_t state = WIB_RES_NO_CODE;
    conf = Upper(conf);
    res = Upper(res);
    int32_t confRef = -1, number = -1;
    GetRefConfAndRes(conf, res, &confRef, &number);
    const ConfInfo confInfo = ConfigInfo(conf);
    Diagnostic(conf, res);
    _FindStateOfOneResFromCmg(conf, ConnectionNumberOf(confRef, confInfo.gen3Number != 0));
    for (const auto& record : m_oneConfigList) {
        if (record->GetConfName() != conf || record->GetResName() != res) continue;
        if (state == WIB_RES_NO_CODE)
            state = record->GetStateRes();
        else if (RunningAndStored(state, record->GetStateRes()))
            state = WIB_RES_RUNNING_AND_STORED;
        if (info) record->GetSteppingInfo(*info);
    }
    return state;
}

void Wib_CDebug::_ConnectToAllResource(const Wib_CStringList& entries) {
    std::string active;
    int32_t previousRef = -2;
    for (const std::string& entry : entries) {
        const size_t colon = entry.find(':');
        const std::string conf = Upper(entry.substr(0, colon));
        const std::string res =
            colon == std::string::npos ? std::string() : Upper(entry.substr(colon + 1));
        int32_t confRef = -1, number = -1;
        GetRefConfAndRes(conf, res, &confRef, &number);
        const ConfInfo info = ConfigInfo(conf);
        if (m_iSimulate)
            CmgList(true, ConnectionNumberOf(confRef, info.gen3Number != 0), conf, &active);
        else if (confRef != previousRef)
            CmgList(true, confRef, conf, &active);
        previousRef = confRef;
        auto& record = m_mapResources[ResKey(conf, res)];
        if (!record) {
            record = std::make_unique<Wib_CDebugObject>();
            record->m_strName = res;
            record->m_lNumber = number;
            record->m_lConnectionNumber = ConnectionNumberOf(confRef, info.gen3Number != 0);
        }
        if (record->IsLinked() || !_IsResRun(active, std::to_string(number))) continue;
        record->m_lLinkHandle = LinkResource(conf, number);
        if (record->m_lLinkHandle < 0)
            DebugOnLineError(res, WIB_STR_IMPOSSIBLE_TO_CONNECT);
        else
            ActivateResourceCallback();
    }
}

Wib_CResourceList* Wib_CDebug::RefreshAllResource() {
    if (!Reconnect()) return nullptr;
    m_refreshList.clear();
    Wib_CStringList entries;
    _FindConfAndResListOfPrj(&entries);
    const std::string project = _ExtractPrjNameOfPath();
    for (const std::string& entry : entries) {
        const size_t colon = entry.find(':');
        auto record = std::make_unique<Wib_CResourceFromCmg>();
        record->PutPrjName(project);
        record->PutConfName(Upper(entry.substr(0, colon)));
        record->PutResName(Upper(entry.substr(colon + 1)));
        int32_t confRef = -1, number = -1;
        GetRefConfAndRes(record->GetConfName(), record->GetResName(), &confRef, &number);
        record->PutResNum(number);
        record->PutConfNum(confRef);
        m_refreshList.push_back(std::move(record));
    }
    _ConnectToAllResource(entries);
    _FindResCmgList();
    for (const auto& c : m_allConfigList) {
        bool merged = false;
        if (c->GetPrjName() == project && !m_refreshList.empty()) {
            for (const auto& r : m_refreshList) {
                if (r->GetConfName() != c->GetConfName() || r->GetResName() != c->GetResName())
                    continue;
                if (r->GetStateRes() == WIB_RES_NO_CODE) {
                    r->PutStateTarget(c->GetStateTarget());
                    r->PutStateRes(c->GetStateRes());
                    Wib_STEPPING_INFO stepping;
                    c->GetSteppingInfo(stepping);
                    r->PutSteppingInfo(stepping);
                    merged = true;
                    break;
                }
                if (RunningAndStored(r->GetStateRes(), c->GetStateRes())) {
                    r->PutStateRes(WIB_RES_RUNNING_AND_STORED);
                    merged = true;
                } else if (r->GetStateRes() >= WIB_RES_STEPPING &&
                           r->GetStateRes() <= WIB_RES_STEPPING_ERROR_4) {
                    merged = true;
                    break;
                }
            }
        }
        if (merged) continue;
        auto copy = std::make_unique<Wib_CResourceFromCmg>();
        copy->PutPrjName(c->GetPrjName());
        copy->PutConfName(c->GetConfName());
        copy->PutResName(c->GetResName());
        copy->PutStateTarget(c->GetStateTarget());
        copy->PutResNum(c->GetResNum());
        copy->PutStateRes(c->GetStateRes());
        copy->PutConfNum(c->GetConfNum());
        m_refreshList.push_back(std::move(copy));
    }
    return &m_refreshList;
}
