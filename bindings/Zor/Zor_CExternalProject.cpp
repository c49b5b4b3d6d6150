/*
 * Reads another project's architecture and exported binding data into memory through a data server
 * of its own, then answers look-ups from those lists. The resolver turns a stored producer path
 * into a folder, opens and checks the project there, loads its exports, disconnects and hands the
 * object to the caller's cache. The architecture, the check and the exports need the open
 * connection, in that order; the look-ups do not. Most look-ups scan a list and return the first
 * match, while symbols go through a hash index that points into the symbol list.
 */
#include "bindings/Zor/Zor_CExternalProject.h"

#include "bindings/Zor/Zor_Strings.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "shared/settings/LanguageTexts.h"

namespace {

constexpr int32_t kLocalScope = 2;

// The library a type row was listed from (0 for the project's own).
int32_t LibraryOf(const Ruk_CTDefinitionType& row) {
    // The row's own reference wins and m_RefLibrary counts only when it is 0: references 5 and 3
    // give 5, references 0 and 3 give 3.
    return row.m_lLibraryReference != 0 ? row.m_lLibraryReference : row.m_RefLibrary;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

Zor_CExternalProject::Zor_CExternalProject()
    : m_pServer(std::make_unique<Ruk_CDataServer>(1, nullptr)) {}

// Defined here because the header only forward-declares Ruk_CDataServer, and destroying the
// unique_ptr needs the complete type.
Zor_CExternalProject::~Zor_CExternalProject() = default;

int Zor_CExternalProject::Connect(const std::string& path, std::string* version) {
    std::string out;
    m_pServer->DsInitialization(out);
    std::string expected = version ? *version : std::string();
    m_bConnected = m_pServer->DsConnect(path, 1, 0, nullptr, &expected, 1) == 1 ? 1 : 0;
    // The string is handed back on every failed connect, so a caller finds out whether the version
    // was the cause by comparing it with what it passed in.
    if (!m_bConnected && version) *version = expected;
    return m_bConnected;
}

void Zor_CExternalProject::Disconnect() {
    if (m_bConnected) m_pServer->DsDisconnect(1);
    m_bConnected = 0;
}

int32_t Zor_CExternalProject::CheckGlobalDatabase(std::vector<std::string>& texts) {
    return m_pServer->DsCheckGlobalDatabase(texts);
}

// Leaves the connection open on success, because the database check and LoadExportedData still
// need it; the caller disconnects. The path is kept even if connecting fails.
int Zor_CExternalProject::Open(const std::string& path, std::string* version) {
    m_strPath = path;
    if (!Connect(path, version)) return 0;
    LoadArchitecture();
    return 1;
}

// Flattens the tree of configurations, resources and POUs into m_resources and m_pous. Rows are
// appended without clearing, so this runs once per object.
void Zor_CExternalProject::LoadArchitecture() {
    m_pServer->DsGetConfigurations(m_configurations, 1);
    for (const auto* configuration : m_configurations.OfType<Ruk_CTConfiguration>()) {
        Ruk_CObList resources;
        m_pServer->DsGetResources(resources, configuration->m_RefConfiguration);
        for (const auto* resource : resources.OfType<Ruk_CTResource>()) {
            Ruk_CObList pous;
            m_pServer->DsGetPOUs(pous, resource->m_RefResource);
            m_pous.AddTail(std::move(pous));
        }
        // The loop above walks this list, so its rows are moved away only after the loop has
        // ended.
        m_resources.AddTail(std::move(resources));
    }
}

void Zor_CExternalProject::LoadExportedData() {
    Ruk_CDataServer& s = *m_pServer;
    s.DsGetInstanceOfExportedVarNetPara(m_parameterValues);
    s.DsGetExportedBindingVars(m_exportedVariables);
    s.DsGetExportedBindingGroups(m_exportedGroups);
    s.DsGetVarNetParameters(m_parameters);
    s.DsGetDimensionForSymbols(m_dimensions);
    s.DsGetAllSymbols(m_symbols);
    m_symbolIndex.clear();
    // The index holds pointers to rows owned by m_symbols and must be rebuilt whenever that list
    // is read again. For a duplicate key the first row stays.
    for (const auto* row : m_symbols.OfType<Ruk_CTSymbols>()) m_symbolIndex.emplace(row->m_RefSymbols, row);
    s.DsGetNetwork(m_networks);
    // The flag is state of the server, so it is switched on just for the type list, which must
    // include library types for GetTypeName, and then put back.
    const int addLibraries = s.DsGetAddLibrariesObjectsInListsFlag();
    s.DsSetAddLibrariesObjectsInListsFlag(1);
    s.DsGetTypes(m_types, nullptr);
    s.DsSetAddLibrariesObjectsInListsFlag(addLibraries);
}

int32_t Zor_CExternalProject::GetResourceKey(int32_t resourceNumber) const {
    for (const auto* row : m_resources.OfType<Ruk_CTResource>())
        if (row->m_ResourceNb == resourceNumber) return row->m_RefResource;
    return -1;
}

int32_t Zor_CExternalProject::GetResourceNumber(int32_t resourceKey) const {
    for (const auto* row : m_resources.OfType<Ruk_CTResource>())
        if (row->m_RefResource == resourceKey) return row->m_ResourceNb;
    return -1;
}

// The group id is matched together with the resource key, so equal ids in different resources stay
// distinct.
const Ruk_CTExportedBindingGroups* Zor_CExternalProject::FindExportedGroup(
    int32_t groupId, int32_t resourceKey) const {
    for (const auto* row : m_exportedGroups.OfType<Ruk_CTExportedBindingGroups>())
        if (row->m_GroupID == groupId && row->m_RefResource == resourceKey) return row;
    return nullptr;
}

const Ruk_CTSymbols* Zor_CExternalProject::FindSymbol(int32_t symbol) const {
    const auto found = m_symbolIndex.find(symbol);
    return found == m_symbolIndex.end() ? nullptr : found->second;
}

// A local symbol is written as its name, the separator text and its POU's name, which keeps equal
// names in different POUs apart. An unknown key gives an empty string.
std::string Zor_CExternalProject::GetSymbolName(int32_t symbol) const {
    const Ruk_CTSymbols* row = FindSymbol(symbol);
    if (!row) return {};
    if (row->m_RefScope != kLocalScope) return row->m_Name;
    return row->m_Name + Zor_Text(ZOR_STR_AT) + GetPouName(row->m_RefResourcePOU);
}

std::string Zor_CExternalProject::GetPouName(int32_t pou) const {
    for (const auto* row : m_pous.OfType<Ruk_CTPOU>())
        if (row->m_RefPOUs == pou) return row->m_Name;
    return {};
}

std::string Zor_CExternalProject::GetTypeName(int32_t type, int32_t library) const {
    return Zor_TypeNameIn(m_types, type, library);
}

std::string Zor_CExternalProject::GetNetworkName(int32_t network) const {
    for (const auto* row : m_networks.OfType<Ruk_CTNetwork>())
        if (row->m_RefNet == network) return row->m_Name;
    return {};
}

int32_t Zor_CExternalProject::GetTypeCrc(const std::string& typeName) const {
    return Zor_TypeCrcIn(m_types, typeName);
}

void Zor_CExternalProject::GetDimensions(std::vector<uint32_t>& lower, std::vector<uint32_t>& upper,
                                         int32_t symbol) const {
    Zor_DimensionsIn(m_dimensions, symbol, lower, upper);
}

std::string Zor_TypeNameIn(const Ruk_CObList& types, int32_t type, int32_t library) {
    for (const auto* row : types.OfType<Ruk_CTDefinitionType>())
        if (row->m_RefDefType == type && LibraryOf(*row) == library) return row->m_Name;
    return {};
}

int32_t Zor_TypeCrcIn(const Ruk_CObList& types, const std::string& typeName) {
    for (const auto* row : types.OfType<Ruk_CTDefinitionType>())
        if (plat::text::EqualsNoCase(row->m_Name, typeName)) return row->m_CRC;
    return -1;
}

// Appends one lower and one upper bound per dimension row in list order, without clearing the
// vectors. Rows 1 to 10 and 0 to 4 add 1, 0 to lower and 10, 4 to upper.
void Zor_DimensionsIn(const Ruk_CObList& dimensions, int32_t symbol, std::vector<uint32_t>& lower,
                      std::vector<uint32_t>& upper) {
    for (const auto* row : dimensions.OfType<Ruk_CTDimension>())
        if (row->m_RefSymbols == symbol) {
            lower.push_back(static_cast<uint32_t>(row->m_Start));
            upper.push_back(static_cast<uint32_t>(row->m_End));
        }
}

// ---- the resolver

Zor_CExternalProjectResolver::Zor_CExternalProjectResolver(std::string currentFolder)
    : m_strCurrentFolder(std::move(currentFolder)) {}

// A path starting with a dot loses its first segment and is put behind the current folder's
// parent: with "C:\Work\Plant", the path "..\Tank" becomes "C:\Work" plus "\Tank". The current
// folder must have no trailing separator, or the cut would not reach its parent.
std::string Zor_CExternalProjectResolver::ProducerFolder(const std::string& producerPath) const {
    std::string folder = producerPath;
    if (!producerPath.empty() && producerPath[0] == '.') {
        const auto rest = producerPath.find_first_of("\\/");
        const auto parent = m_strCurrentFolder.find_last_of("\\/");
        if (rest != std::string::npos && parent != std::string::npos)
            folder = m_strCurrentFolder.substr(0, parent) + producerPath.substr(rest);
    }
    folder = plat::paths::ToNative(folder);
    if (const auto found = plat::paths::FindNoCase(folder)) return *found;
    return folder;
}

Zor_CExternalProject* Zor_CExternalProjectResolver::OpenProject(const std::string& producerPath,
                                                                Zor_ExternalProjectCache* cache,
                                                                int* messageFlag,
                                                                std::string* messageText,
                                                                const std::string& version) {
    *messageFlag = 0;
    messageText->clear();
    const std::string key = Upper(producerPath);
    const std::string folder = ProducerFolder(producerPath);
    // Tested before the cache is consulted, so a project whose database has gone is reported even
    // if it was opened earlier.
    if (!plat::paths::FindNoCase(plat::paths::Join(folder, "PrjLibrary.mdb"))) {
        *messageText =
            LanguageTexts::Fill(Zor_Text(ZOR_STR_EXTERNAL_NOT_FOUND), {Upper(folder)}) + "\n";
        *messageFlag = 1;
        return nullptr;
    }
    // The cache is the owner of opened projects; without one the call serves just as a test of the
    // folder.
    if (!cache) return nullptr;
    if (const auto it = cache->find(key); it != cache->end()) return it->second.get();
    auto project = std::make_unique<Zor_CExternalProject>();
    std::string stored = version;
    if (!project->Open(folder, &stored)) {
        // A changed string means the version differed; any other failure to open returns without a
        // text.
        if (stored != version) {
            *messageText = LanguageTexts::Fill(Zor_Text(ZOR_STR_PRODUCER_NOT_VALID), {folder});
            *messageFlag = 1;
        }
        return nullptr;
    }
    std::vector<std::string> errors;
    const int32_t failures = project->CheckGlobalDatabase(errors);
    if (failures == 0) project->LoadExportedData();
    // Disconnects whether or not the check passed; from here on the object works from its lists.
    project->Disconnect();
    if (failures != 0) return nullptr;
    Zor_CExternalProject* opened = project.get();
    (*cache)[key] = std::move(project);
    return opened;
}

Zor_CExternalProject* Zor_CExternalProjectResolver::OpenProject(const std::string& producerPath,
                                                                Zor_ExternalProjectCache* cache,
                                                                const std::string& version) {
    int flag = 0;
    std::string text;
    return OpenProject(producerPath, cache, &flag, &text, version);
}
