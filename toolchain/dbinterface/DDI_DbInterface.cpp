// Opening a project: the connection, the libraries, the project-wide tables
// and the resource-level loads of the compiler database interface.
#include "toolchain/dbinterface/DDI_DbInterface.h"

#include "toolchain/config/DDC_ResourceSettings.h"
#include "toolchain/dbinterface/DDI_Messages.h"
#include "toolchain/dbinterface/DDI_Rows.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "platform/text/Text.h"
#include "shared/messages/ERR_Error.h"

#include <algorithm>
#include <filesystem>

namespace {

// The database kind DsConnect opens and its library linking.
constexpr uint16_t kProjectDatabase = RUK_CONNECT_PROJECT;
constexpr int kLinkLibraries = RUK_CHECKSUMS_REFRESH;

// Either slash counts, so a mixed path is cut at whichever comes last.
size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

// "a/b/c" gives "a/b"; a path without a separator gives an empty string, so repeated cuts end in
// an empty result and not in an error.
std::string CutBeforeLastSeparator(const std::string& path) {
    const size_t at = LastSeparator(path);
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

}  // namespace

int32_t DDI_CLibraryEntry::GetTargetRef(const std::string& name) const {
    auto it = m_mapTargets.find(name);
    return it == m_mapTargets.end() ? -1 : it->second;
}

DDI_CDbInterface::DDI_CDbInterface()
    : m_server(RUK_HOOKS_BOUND, nullptr),
      m_pDescriptors(std::make_unique<cls_gclb0tsy>(&m_descriptorLayout, nullptr)) {}

DDI_CDbInterface::~DDI_CDbInterface() { ClearTypeMaps(); }

// ---------------------------------------------------------------------------
// Connection

int DDI_CDbInterface::Connect(const std::string& projectFolder, std::string* expectedVersion) {
    std::error_code ec;
    // The overload with an error code does not throw: a path that cannot be examined is treated
    // like a missing one, and the result is 0.
    if (!std::filesystem::exists(projectFolder, ec)) return 0;
    std::string text;
    if (!m_server.DsInitialization(text)) return 0;
    std::string root, binaries, library, temporary, help, user, project, templates, simulation;
    // The server fills in nine folders but one is kept, the program folder, and it is given a
    // trailing slash so that file names can be appended: "C:/bin" becomes "C:/bin/". When the read
    // fails or the folder is empty, the earlier value stays.
    if (m_server.DsGetInfoInitFile(root, binaries, library, temporary, help, user, project, templates, simulation) &&
        !binaries.empty())
        m_strProgramFolder = binaries.back() == '/' || binaries.back() == '\\' ? binaries : binaries + "/";
    // The server never asks a person while a build reads through it.
    m_server.m_bAllowErrorMessage = 0;
    const std::string fullPath = std::filesystem::absolute(projectFolder, ec).string();
    // The build connects again for its steps: the sources it listed stay
    // while it is the same project.
    if (fullPath != m_strConnectedFolder) m_pouSources.clear();
    m_strConnectedFolder = fullPath;
    const int result = m_server.DsConnect(fullPath, kProjectDatabase, 0, nullptr, expectedVersion, kLinkLibraries);
    m_bConnected = result == 1 ? 1 : 0;
    return m_bConnected;
}

// Connects and then loads in a fixed order: the libraries first, because LoadLibraryBlocks walks
// m_libraries, then the project tables, the project row, the library blocks and the type maps. A
// failed connection returns 0 with the sink already set and hasLibraries and projectStatus
// untouched.
int DDI_CDbInterface::OpenProject(const std::string& projectFolder, Tov_IOutputSink* sink, int32_t& hasLibraries,
                                  int32_t& projectStatus, std::string* expectedVersion) {
    m_pSink = sink;
    QuietThread quiet(*this);
    if (!Connect(projectFolder, expectedVersion)) return 0;
    const dao::ReadRun reads = ReadsOfOneStep();
    m_strProjectFolder = projectFolder;
    LoadLibraries();
    LoadProjectTables();
    m_server.DsGetProjects(m_projects);
    // The first project row is used; without one, the version and the legacy binding setting stay
    // as they were and the status is given as 0.
    const auto* project = m_projects.GetAt<Ruk_CTProject>(0);
    if (project) {
        m_strDBVersion = project->m_DBVersion;
        m_lLegacyBindings = project->m_LegacyBindings;
    }
    // With libraries the project's stored status is not passed on and 0 is given; without them any
    // stored value other than 0 becomes 1.
    if (HasLibraries()) {
        hasLibraries = 1;
        projectStatus = 0;
    } else {
        hasLibraries = 0;
        projectStatus = project && project->m_Status != 0 ? 1 : 0;
    }
    LoadLibraryBlocks();
    LoadTypeMaps();
    return 1;
}

int DDI_CDbInterface::Disconnect() {
    QuietThread quiet(*this);
    const int result = m_server.DsDisconnect(RUK_CHECKSUMS_REFRESH);
    m_bConnected = 0;
    return result;
}

void DDI_CDbInterface::LoadLibraries() {
    Ruk_CObList rows;
    m_server.DsGetLibraries(rows);
    for (const auto* row : rows.OfType<Ruk_CTLibraries>()) {
        auto entry = std::make_unique<DDI_CLibraryEntry>();
        entry->m_lRefLibrary = row->m_RefLibrary;
        entry->m_strName = row->m_Name;
        entry->m_strFullPath = row->m_FullPath;
        Ruk_CObList targets;
        m_server.DsGetTargetForLib(targets, row->m_RefLibrary);
        int32_t largest = 0;
        int32_t simulator = -1;
        for (const auto* target : targets.OfType<Ruk_CTTarget>()) {
            entry->m_mapTargets[target->m_Name] = target->m_RefTarget;
            largest = std::max(largest, target->m_RefTarget);
            if (target->m_Name == DDI_SIMULATOR_TARGET) simulator = target->m_RefTarget;
        }
        // Without a "SIMULATOR" target the library gets the reference after its largest: targets 1
        // and 3 give 4, no targets give 1. ChooseSimulator follows the same rule for the project's
        // own targets.
        entry->m_lSimulatorTarget = simulator >= 0 ? simulator : largest + 1;
        m_libraries.push_back(std::move(entry));
    }
}

void DDI_CDbInterface::LoadProjectTables() {
    dao::ReadRun reads(m_server.GetDatabase());
    m_server.DsGetConfigurations(m_configurations, RUK_PROJECT_REFERENCE);
    for (const auto* configuration : m_configurations.OfType<Ruk_CTConfiguration>()) {
        Ruk_CObList resources;
        m_server.DsGetResources(resources, configuration->m_RefConfiguration);
        for (const auto* resource : resources.OfType<Ruk_CTResource>())
            m_resourcePaths.push_back(configuration->m_Name + "\\" + resource->m_Name);
        // Moves the rows of this configuration behind those of the earlier ones, so m_resources
        // holds the whole project; the paths above are built in the same order.
        m_resources.AddTail(std::move(resources));
    }
    for (const auto* resource : m_resources.OfType<Ruk_CTResource>()) {
        m_server.DsGetResTGDNetForResource(m_resourceNetworks[resource->m_RefResource], resource->m_RefResource);
        Ruk_CObList& properties = m_resourceProperties[resource->m_RefResource];
        m_server.DsGetResourceProperties(properties, resource->m_RefResource);
        // Keeps a plain pointer to a row that m_resourceProperties owns, so the two must be
        // cleared together. A resource without properties adds nothing, so positions here need not
        // match those in m_resources.
        if (const Ruk_CObject* first = properties.GetHead()) m_firstProperties.push_back(first);
    }
    m_server.DsGetTarget(m_targets);
    m_server.DsGetAllInstanceOfConnectPara(m_connectParaInstances);
    m_server.DsGetAllConnectParam(m_connectParams);
    m_server.DsGetAllTargetPOUList(m_targetPouList);
    m_server.DsGetZamNetworks(m_zamNetworks);
    // In a check-only run this method leaves m_networks and m_arrayTypes unfilled.
    if (m_bCheckOnly) return;
    m_server.DsGetNetwork(m_networks);
    m_server.DsGetArraysType(m_arrayTypes);
    if (HasLibraries()) m_server.DsGetArraysTypeOfAllLibs(m_arrayTypes);
}

void DDI_CDbInterface::LoadLibraryBlocks() {
    m_libraryBlockRuns.clear();
    for (const auto& library : m_libraries)
        m_server.DsGetFBAndParametersForLibForAllTargets(m_libraryBlocks[library->m_lRefLibrary],
                                                         library->m_lRefLibrary);
}

int32_t DDI_CDbInterface::CheckGlobalDatabase(std::vector<std::string>& errors) {
    QuietThread quiet(*this);
    // The lambda limits the life of the read run to the project's own check; it has ended before
    // the libraries are checked.
    const int32_t result = [&] {
        dao::ReadRun reads(m_server.GetDatabase());
        return m_server.DsCheckGlobalDatabase(errors);
    }();
    return result != 0 ? result : CheckLibraryDatabases(errors);
}

// Narrows the project check to one configuration and resource; the libraries are still checked
// without that limit.
int32_t DDI_CDbInterface::CheckGlobalDatabase(std::vector<std::string>& errors, const std::string& configurationName,
                                              const std::string& resourceName) {
    QuietThread quiet(*this);
    const int32_t result = m_server.DsCheckGlobalDatabase(errors, configurationName, resourceName);
    return result != 0 ? result : CheckLibraryDatabases(errors);
}

// Checks the libraries in list order and stops at the first result other than 0, so later
// libraries are not checked after a failure. No libraries gives 0. The progress line is optional:
// without m_pErrors the checks run unannounced.
int32_t DDI_CDbInterface::CheckLibraryDatabases(std::vector<std::string>& errors) {
    int32_t last = 0;
    for (const auto& library : m_libraries) {
        if (m_pErrors) {
            std::string folder;
            GetLibraryFolderName(library->m_lRefLibrary, folder);
            std::string text, line;
            m_pErrors->GetModuleText(ddi_msg::MODULE_DATABASE, ddi_msg::CHECKING_LIBRARY, text);
            const std::string message = ERR_FormatText(text, {folder});
            if (m_bLibraryReport) {
                Post(TOV_LINE_TEXT, ddi_msg::MODULE_DATABASE, ddi_msg::CHECKING_LIBRARY, message);
            } else {
                m_pErrors->kind = TOV_LINE_TEXT;
                m_pErrors->WriteMessage(line, 99, ddi_msg::MODULE_DATABASE, "", message);
                Post(TOV_LINE_TEXT, ddi_msg::MODULE_DATABASE, ddi_msg::CHECKING_LIBRARY, line);
            }
        }
        last = m_server.DsCheckGlobalDatabaseForLib(errors, library->m_lRefLibrary);
        if (last != 0) break;
    }
    return last;
}

// ---------------------------------------------------------------------------
// Symbols loaded one by one

int32_t DDI_CDbInterface::LoadSymbol(int32_t symbolReference) {
    Ruk_CObList rows;
    m_server.DsGetASymbol(rows, symbolReference);
    auto row = ddi_rows::TakeFirst<Ruk_CTSymbols>(rows);
    // An unknown reference is cached as a blank symbol, so the cache has a row for every reference
    // asked for and the steps below need no null check.
    if (!row) row = std::make_unique<Ruk_CTSymbols>();
    Ruk_CTSymbols& symbol = *row;
    // The cache takes over the row and replaces one loaded earlier, so pointers to that earlier
    // row must not be used any more. The reference symbol stays valid, as the row itself does not
    // move.
    m_symbolCache[symbolReference] = std::move(row);
    Ruk_CObList& dimensions = m_symbolDimensions[symbolReference];
    dimensions.RemoveAll();
    m_server.DsGetDimensionForSymbols(dimensions, symbolReference);
    // For a local symbol m_RefResourcePOU is a POU reference; that POU's row is loaded once and
    // kept where GetPouName finds it.
    if (symbol.m_RefScope == RUK_SCOPE_LOCAL && !m_pouRows.count(symbol.m_RefResourcePOU)) {
        Ruk_CObList pous;
        m_server.DsGetAPOU(pous, symbol.m_RefResourcePOU);
        if (auto pou = ddi_rows::TakeFirst<Ruk_CTPOU>(pous))
            m_pouRows[symbol.m_RefResourcePOU] = std::move(pou);
        else if (!m_pouRows.count(0))
            m_pouRows[0] = std::make_unique<Ruk_CTPOU>();
    }
    return _GetResourceRef(symbol);
}

// Answers from the rows already loaded and does not read the database; a POU that is not loaded
// gives an empty name.
void DDI_CDbInterface::GetPouName(int32_t pouReference, std::string& out) const {
    auto it = m_pouRows.find(pouReference);
    out = it != m_pouRows.end() && it->second ? it->second->m_Name : std::string();
}

// ---------------------------------------------------------------------------
// Networks, bindings, devices, parameters

void DDI_CDbInterface::LoadNetworkAndBindingTables() {
    QuietThread quiet(*this);
    dao::ReadRun reads(m_server.GetDatabase());
    m_server.DsGetExchangeDataAndResourceLinkAndNetwork(m_exchangeData);
    for (const auto* exchange : m_exchangeData.OfType<Ruk_CQExchangeDataAndResourceLinkAndNetwork>()) {
        const int32_t producer = LoadSymbol(exchange->m_RefSymbolSrc);
        const int32_t consumer = LoadSymbol(exchange->m_RefSymbolDest);
        if (!m_exchangeNetParaInstances.count(exchange->m_RefDataLink))
            m_server.DsGetInstanceOfVarNetPara(m_exchangeNetParaInstances[exchange->m_RefDataLink],
                                               exchange->m_RefDataLink);
        const Ruk_CTResource* from = FindResource(producer);
        const Ruk_CTResource* to = FindResource(consumer);
        // An exchange is filed under the configurations at both ends, but once when they are the
        // same: producer in 2 and consumer in 5 gives two filings, both in 2 gives one. The lists
        // hold plain pointers to rows owned by m_exchangeData. An end whose resource is not found
        // is left out.
        if (from) m_exchangesByConfiguration[from->m_RefConfiguration].push_back(exchange);
        if (to && (!from || to->m_RefConfiguration != from->m_RefConfiguration))
            m_exchangesByConfiguration[to->m_RefConfiguration].push_back(exchange);
    }
    for (const auto* resource : m_resources.OfType<Ruk_CTResource>()) {
        Ruk_CObList& errors = m_bindingErrorSymbols[resource->m_RefResource];
        m_server.DsGetBindingErrorSymbolsForResource(errors, resource->m_RefResource);
        for (const auto* row : errors.OfType<Ruk_CBindingErrorSymbols>()) LoadSymbol(row->m_RefSymbols);
        m_server.DsGetInstanceOfResNetPara(m_resNetParaInstances[resource->m_RefResource], resource->m_RefResource);
    }
    // The flag is a setting of the server, so it is put back to 0 straight after this read; left
    // at 1 it would stay in force for the reads that follow.
    m_server.DsSetAddLibrariesObjectsInListsFlag(1);
    m_server.DsGetArraysType(m_arrayTypesWithLibraries);
    m_server.DsSetAddLibrariesObjectsInListsFlag(0);
    // The index points into this list, so both are emptied together before they are rebuilt.
    m_arrayDimensionsWithLibraries.RemoveAll();
    m_arrayDimensionsByType.clear();
    // The rows are indexed before AddTail takes them over, and the pointers rely on the rows
    // keeping their addresses. The key includes the library because the same type reference can
    // occur in several databases; 0 is the project.
    const auto addDimensions = [this](Ruk_CObList& rows, int32_t library) {
        for (const auto* row : rows.OfType<Ruk_CTArrayDimension>())
            m_arrayDimensionsByType[{library, row->m_RefDefType}].push_back(row);
        m_arrayDimensionsWithLibraries.AddTail(std::move(rows));
    };
    Ruk_CObList projectDimensions;
    m_server.DsGetDimensionForArrays(projectDimensions);
    addDimensions(projectDimensions, 0);
    for (const auto& library : m_libraries) {
        Ruk_CObList rows;
        m_server.DsGetDimensionForArraysForlib(rows, library->m_lRefLibrary);
        addDimensions(rows, library->m_lRefLibrary);
    }
    for (const auto* target : m_targets.OfType<Ruk_CTTarget>()) {
        m_server.DsGetNetworkForTarget(m_networksByTarget[target->m_RefTarget], target->m_RefTarget);
        m_server.DsGetAllResParameters(m_targetResParameters[target->m_RefTarget], target->m_RefTarget);
    }
    for (const auto* network : m_networks.OfType<Ruk_CTNetwork>()) {
        m_server.DsGetResNetParameters(m_resNetParameters[network->m_RefNet], network->m_RefNet);
        m_server.DsGetAllVarNetParameters(m_varNetParameters[network->m_RefNet], network->m_RefNet);
    }
    for (const auto* zam : m_zamNetworks.OfType<Ruk_CTZamNetwork>())
        m_server.DsGetConnectionsForZamNetwork(m_zamConnections, zam->m_RefZamNetwork);
    m_server.DsGetInstanceOfExportedVarNetPara(m_exportedNetParaInstances);
    m_server.DsGetExportedBindingVars(m_exportedBindingVars);
    m_server.DsGetImportedBindingVars(m_importedBindingVars);
    m_server.DsGetExportedBindingGroups(m_exportedBindingGroups);
    m_server.DsGetImportedBindingGroups(m_importedBindingGroups);
    m_server.DsGetTypes(m_allTypes, nullptr);
    LoadBindingVarSymbols();
}

// Works on two kinds of storage: m_devices and m_complexInstances in the current context are
// emptied and filled for this resource, while the maps keyed by POU, device or instance keep their
// entries from one resource to the next.
void DDI_CDbInterface::LoadResourceDevices(int32_t resourceReference) {
    QuietThread quiet(*this);
    const Ruk_CTResource* resource = FindResource(resourceReference);
    const Ruk_CTConfiguration* configuration = resource ? FindConfiguration(resource->m_RefConfiguration) : nullptr;
    if (configuration && FindTarget(configuration->m_RefTarget)) {
        Ruk_CObList pous;
        m_server.DsGetPOUForTarget(pous, configuration->m_RefTarget);
        for (auto& item : pous.Items()) {
            auto* pou = dynamic_cast<Ruk_CTPOU*>(item.get());
            if (!pou || pou->m_RefPOUtype != 4 || m_targetPous.count(pou->m_RefPOUs)) continue;
            // Ownership passes from the list to the map: release gives up the row without deleting
            // it, and the pointer taken above goes into the map's owner on the next line.
            item.release();
            m_targetPous[pou->m_RefPOUs].reset(pou);
        }
    }
    DDI_CResourceContext& lists = Lists();
    lists.m_devices.RemoveAll();
    lists.m_complexInstances.RemoveAll();
    m_server.DsGetDevicesForResource(lists.m_devices, resourceReference);
    for (const auto* device : lists.m_devices.OfType<Ruk_CQDeviceForResource>()) {
        if (device->m_IsSimple == 0) m_server.DsGetComplexInstance(lists.m_complexInstances, device->m_RefInstance);
        // Parameters belong to the device, which several instances may share, so they are read
        // once; the reads below are made per instance.
        if (!m_deviceOemParameters.count(device->m_RefDevice))
            m_server.DsGetAllOemParametersForADevice(m_deviceOemParameters[device->m_RefDevice], device->m_RefDevice);
        m_server.DsGetInstanceOfOemParameters(m_instanceOemParameters[device->m_RefInstance], device->m_RefInstance);
        m_server.DsGetIOSymbolsAndSymbolsForDeviceInstance(m_deviceSymbols[device->m_RefInstance],
                                                           device->m_RefInstance);
    }
}

// Must run before the GetResourceSettings overload that fills parameters, which takes these
// instances from the list and not from the database.
void DDI_CDbInterface::LoadResParameters(int32_t resourceReference) {
    Lists().m_resParameterInstances.RemoveAll();
    m_server.DsGetInstanceOfResParametersForAResource(Lists().m_resParameterInstances, resourceReference);
}

// m_deviceOemParameters is left in place, so a later LoadResourceDevices need not read it again
// for devices already known.
void DDI_CDbInterface::FreeDeviceData() {
    m_instanceOemParameters.clear();
    m_deviceSymbols.clear();
    m_targetPous.clear();
}

void DDI_CDbInterface::FreeLocalVarLists() {
    m_pouVariables.clear();
    m_libraryPouVariables.clear();
}

namespace {
// Module 14's text for a resource setting out of range (shared with the
// resource definition file's writer).
constexpr int32_t kSettingOutOfRange = 900;
}  // namespace

// Returns the running error count of this object, not the errors of this call. Without a
// properties row all outputs but reserved are left as they came in, so the caller must have set
// them.
int32_t DDI_CDbInterface::GetResourceSettings(int16_t& standardErrors, int16_t& cyclic, int16_t& cycleTime,
                                              int16_t& sfcGain, int16_t& sfcOffset, int16_t& reserved,
                                              int32_t resourceReference, int32_t& onlineChangeMemory) {
    reserved = 0;
    const Ruk_CObList* properties = GetResourceProperties(resourceReference);
    const auto* first = properties ? properties->GetAt<Ruk_CTResourceProperties>(0) : nullptr;
    if (!first) return m_lErrorCount;
    // A 16-bit setting outside -32768 to 65535 would lose its high bits: it
    // is refused (reported and counted) and given as 0.
    auto setting = [this](const char* name, int32_t value) -> int16_t {
        // The range covers signed and unsigned 16-bit values, because the cast keeps the low 16
        // bits: 40000 becomes -25536, the same bits, while 70000 is refused.
        if (value >= -32768 && value <= 65535) return static_cast<int16_t>(value);
        ReportParameterMessage(kSettingOutOfRange, value, name);
        ++m_lErrorCount;
        return 0;
    };
    standardErrors = setting("NbStErrors", first->m_NbStErrors);
    cyclic = first->m_ExecMode == 0 ? 1 : 0;
    // The cycle time counts when m_TrigCycles is set; otherwise 0 is checked and given, so an
    // out-of-range time that is not in use raises no error.
    cycleTime = setting("CyTiming", first->m_TrigCycles ? first->m_CyTiming : 0);
    sfcGain = setting("SFCGain", first->m_SFCGain);
    sfcOffset = setting("SFCOffset", first->m_SFCOffset);
    onlineChangeMemory = first->m_OnLineMemory;
    return m_lErrorCount;
}

int32_t DDI_CDbInterface::GetResourceSettings(int16_t& standardErrors, int16_t& cyclic, int16_t& cycleTime,
                                              int16_t& sfcGain, int16_t& sfcOffset, int16_t& reserved,
                                              int32_t resourceReference, int32_t& onlineChangeMemory,
                                              int32_t targetReference, DopCOemList& parameters) {
    GetResourceSettings(standardErrors, cyclic, cycleTime, sfcGain, sfcOffset, reserved, resourceReference,
                        onlineChangeMemory);
    // The target's parameters loaded with the project and the resource's
    // values (LoadResParameters) are checked by the configuration compilers'
    // reader; its lines go to this build's output. Nothing is read from the
    // database here: a build asks once the project is closed.
    cls_gclb0ctx ctx;
    ctx.SetErrorService(m_pErrors);
    ctx.SetOutputSink(m_pSink);
    static const Ruk_CObList kNone;
    const auto definitions = m_targetResParameters.find(targetReference);
    const int32_t parameterErrors = DDC_BuildResourceParameters(
        definitions == m_targetResParameters.end() ? kNone : definitions->second, Lists().m_resParameterInstances,
        &ctx, parameters);
    // A zero or negative result leaves the count alone, so it cannot lower the errors already
    // counted.
    if (parameterErrors > 0) m_lErrorCount += parameterErrors;
    return m_lErrorCount;
}

// ---------------------------------------------------------------------------
// Libraries and paths

const DDI_CLibraryEntry* DDI_CDbInterface::FindLibrary(int32_t libraryReference) const {
    for (const auto& library : m_libraries)
        if (library->m_lRefLibrary == libraryReference) return library.get();
    // Callers must expect null: GetLibraryPath and GetLibraryFolderName turn it into an empty
    // string.
    return nullptr;
}

void DDI_CDbInterface::GetLibraryPath(int32_t libraryReference, std::string& out) const {
    const DDI_CLibraryEntry* library = FindLibrary(libraryReference);
    out = library ? library->m_strFullPath : std::string();
}

void DDI_CDbInterface::GetLibraryFolderName(int32_t libraryReference, std::string& out) const {
    out.clear();
    if (const DDI_CLibraryEntry* library = FindLibrary(libraryReference))
        GetLastPathItem(library->m_strFullPath, out);
}

// "C:\Libs\Motor" gives "Motor"; a path without a separator is returned whole, and one that ends
// in a separator gives an empty string.
void DDI_CDbInterface::GetLastPathItem(const std::string& path, std::string& out) {
    const size_t at = LastSeparator(path);
    out = at == std::string::npos ? path : path.substr(at + 1);
}

// Gives the name of the folder, not its path: "C:\Libs\Motor\a.db" is cut to "C:\Libs\Motor" and
// gives "Motor".
void DDI_CDbInterface::GetParentFolderName(const std::string& path, std::string& out) {
    GetLastPathItem(CutBeforeLastSeparator(path), out);
}

// Unlike GetParentFolderName this gives a full path: "C:\Libs\Motor\a.db" is cut twice and gives
// "C:\Libs".
void DDI_CDbInterface::GetGrandParentFolder(const std::string& path, std::string& out) {
    out = CutBeforeLastSeparator(CutBeforeLastSeparator(path));
}

// One cut here and two in GetGrandParentFolder: "C:\a\b\c\d" gives "C:\a".
void DDI_CDbInterface::GetGreatGrandParentFolder(const std::string& path, std::string& out) {
    GetGrandParentFolder(CutBeforeLastSeparator(path), out);
}

// Keeps the final separator, unlike CutBeforeLastSeparator, so a file name can be appended
// directly; without a separator the result is empty.
void DDI_CDbInterface::GetFolderOfPath(const std::string& path, std::string& out) {
    const size_t at = LastSeparator(path);
    out = at == std::string::npos ? std::string() : path.substr(0, at + 1);
}
