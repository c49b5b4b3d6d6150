// The target memory model of a code kind and the records a build works on:
// the memory model made from the code kind's target entry, its values handed
// to the symbol tables and to each configuration compiler, and the selection
// of the project, configuration and resource of the build.
#include "toolchain/config/DDC_ConversionFunctions.h"
#include "toolchain/config/DDC_NetworkCompiler.h"
#include "toolchain/config/DIO_IoCompiler.h"
#include "toolchain/config/Dbi_BindingCompiler.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

constexpr int32_t kTargetModule = 16;  // messages of the target memory model
constexpr int32_t kAddressMode16 = 1;  // address mode of a 16-bit target

// Compares upper-cased copies, so "Main" and "MAIN" are the same name. The project, configuration
// and resource lookups below rely on this.
bool SameName(const std::string& a, const std::string& b) {
    return plat::text::ToUpperAscii(a) == plat::text::ToUpperAscii(b);
}

// The sizes and alignments of the storage classes, the unit and the table
// alignment, as the configuration compilers' target parameters name them.
template <class Parameters>
void FillClassSizes(Parameters& t, const DDM_CMemoryModel& m) {
    // A template because the I/O and network compilers have separate parameter types that share
    // these member names. Renaming a member in one of them breaks the build of this function.
    t.s8 = m.m_lSizeByte;
    t.s16 = m.m_lSizeShort;
    t.s32 = m.m_lSizeLong;
    // Derived from the 32-bit size, as _SetModelValues does for m_lSizeLongLong: a size of 4 gives
    // 8. The alignment is asked of the model separately.
    t.s64 = 2 * m.m_lSizeLong;
    t.a8 = m.GetAlignByte();
    t.a16 = m.GetAlignShort();
    t.a32 = m.GetAlignLong();
    t.a64 = m.GetAlignLongLong();
    t.quantum = m.GetUnitSize();
    t.alignNumber = m.GetMaxAlign();
}

}  // namespace

// Fills the model, checks it on request, and derives the layout from it. The layout is set even
// when the check fails, so a caller has to look at the returned code to know whether the model was
// accepted.
int32_t Tov_CBuild::_SetupTargetModel(int32_t check) {
    Tov_CBuildLock lock;
    _FillMemoryModel();
    int32_t error = 0;
    if (check) {
        error = m_pMemoryModel->CheckModel();
        if (error) {
            // The code returned by the model check doubles as the message number within the target
            // module.
            _ReportModuleMessage(kTargetModule, error, {});
            ++m_nResErrors;
            _ReportSummary(m_nResErrors, 0, m_strResourceName);
        }
    }
    // The symbol tables and the object-file writer read the build's layout;
    // strict alignment lays structures out packed on the maximum alignment.
    DDM_SetCompilerLayout(*m_pMemoryModel, m_pMemoryModel->GetStrictAlign() != 0, m_Layout);
    return error;
}

void Tov_CBuild::_FillMemoryModel() {
    Tov_CBuildLock lock;
    // Without a current code kind the model keeps the values it already had.
    if (!m_pCurrentCode) return;
    _TargetModel(*m_pCurrentCode, *m_pMemoryModel);
    // The address size is written back into the code kind once the model is filled, so the entry
    // and the model agree for whoever reads either one.
    m_pCurrentCode->m_lAddressSize = m_pMemoryModel->m_lSizeAddress;
}

// Works on the entry and model it is given and does not touch the build's own model, so it can
// also evaluate a target that is not the current one.
void Tov_CBuild::_TargetModel(const DDI_CTargetEntry& e, DDM_CMemoryModel& model) {
    _SetModelValues(model, e.m_lMaxBlockSize, e.m_lAlignment, e.m_lUint16Size, e.m_lUint32Size,
                    e.m_lUcharSize, e.m_lPointerSize, e.m_lFirstAddress, e.m_lQuantum,
                    e.m_lByteOrder, e.m_lStrictAlignment, e.AddressMode(), 0, e.m_lSM);
}

// Fills the build's model from single values instead of a target entry. The arguments are plain
// integers passed on by position, so swapping two of them would still compile.
void Tov_CBuild::_SetMemoryModel(int32_t memorySize, int32_t maxAlign, int32_t size16,
                                 int32_t size32, int32_t size8, int32_t pointerSize,
                                 int32_t firstVa, int32_t unitFactor, int32_t byteOrder,
                                 int32_t strictAlign, int32_t addressMode, int32_t reserved,
                                 int32_t sm) {
    Tov_CBuildLock lock;
    _SetModelValues(*m_pMemoryModel, memorySize, maxAlign, size16, size32, size8, pointerSize,
                    firstVa, unitFactor, byteOrder, strictAlign, addressMode, reserved, sm);
}

// Common end of both ways to fill a model. The unit factor is stored in 8 bits, so its useful
// range is 1 to 127; 0 or a negative factor is stored as 1.
void Tov_CBuild::_SetModelValues(DDM_CMemoryModel& m, int32_t memorySize, int32_t maxAlign,
                                 int32_t size16, int32_t size32, int32_t size8,
                                 int32_t pointerSize, int32_t firstVa, int32_t unitFactor,
                                 int32_t byteOrder, int32_t strictAlign, int32_t addressMode,
                                 int32_t reserved, int32_t sm) {
    m.m_lMaxBlockSize = memorySize;
    m.m_lMaxAlign = maxAlign;
    m.m_lSizeShort = size16;
    m.m_lSizeLong = size32;
    m.m_lSizeLongLong = 2 * size32;
    m.m_lSizeByte = size8;
    m.m_lSizePointer = pointerSize;
    m.m_lFirstVa = firstVa;
    // A target without a unit counts bytes.
    m.m_cUnitFactor = static_cast<int8_t>(unitFactor > 0 ? unitFactor : 1);
    m.m_lByteOrder = byteOrder;
    m.m_lStartBlock = reserved;
    m.m_lSM = sm;
    m.m_lStrictAlign = strictAlign;
    // Address mode 1 gives 16-bit addresses and whatever other value arrives gives 32, so an
    // unknown mode is not reported here.
    m.SetAddressSize(addressMode == kAddressMode16 ? 16 : 32);
}

void Tov_CBuild::_SetBindingLayout() {
    Tov_CBuildLock lock;
    // Does nothing until the binding compiler exists, so this has to be called after the compiler
    // is made, and again when the model's values change.
    if (!m_pBindingCompiler) return;
    m_pBindingCompiler->SetSettings(
        dbiCBindingSettings::FromModel(*m_pMemoryModel, m_Db.GetLegacyBindings() != 0));
}

// Combines the shared class sizes with the address size and alignment, which the network
// compiler's parameters do not receive, and with type references from the database.
void Tov_CBuild::_SetIoLayout() {
    Tov_CBuildLock lock;
    if (!m_pIoCompiler) return;
    const DDM_CMemoryModel& m = *m_pMemoryModel;
    dioCTargetParameters t;
    FillClassSizes(t, m);
    t.sa = m.m_lSizeAddress;
    t.aa = m.GetAlignAddress();
    // These references are looked up for the I/O compiler instead of being fixed numbers, so the
    // database must be loaded before this call.
    t.refUSINT = m_Db.GetNamedTypeRef(DDI_USINT, 0);
    t.refINT = m_Db.GetNamedTypeRef(DDI_INT, 0);
    t.refUINT = m_Db.GetNamedTypeRef(DDI_UINT, 0);
    t.refUDINT = m_Db.GetNamedTypeRef(DDI_UDINT, 0);
    t.refLINT = m_Db.GetNamedTypeRef(DDI_LINT, 0);
    t.refULINT = m_Db.GetNamedTypeRef(DDI_ULINT, 0);
    t.refDATE = m_Db.GetNamedTypeRef(DDI_DATE, 0);
    t.refLREAL = m_Db.GetNamedTypeRef(DDI_LREAL, 0);
    m_pIoCompiler->SetTargetParameters(t);
    // The compiler gets the whole model besides the parameters derived from it; both calls use the
    // same model, which keeps the two views consistent.
    m_pIoCompiler->SetMemoryModel(m);
}

void Tov_CBuild::_SetCnvFctLayout() {
    Tov_CBuildLock lock;
    if (!m_pCnvFctCompiler) return;
    const DDM_CMemoryModel& m = *m_pMemoryModel;
    m_pCnvFctCompiler->SetTargetSizes(m.m_lSizeShort, m.GetUnitSize(), m.GetMaxAlign());
    // Passes the address of the build's own model, not of a local copy, so the pointer remains
    // valid after this method returns.
    m_pCnvFctCompiler->SetMemoryModel(&m);
}

// The compiler comes from the caller by reference, so unlike the other layout methods this one has
// no null case.
void Tov_CBuild::_SetNetworkLayout(DntCNetworkCompiler& compiler) {
    Tov_CBuildLock lock;
    const DDM_CMemoryModel& m = *m_pMemoryModel;
    DntCTargetParameters t;
    FillClassSizes(t, m);
    // Strict alignment is passed on here but is not part of the shared sizes, so it is set apart
    // from FillClassSizes.
    t.strictAlign = m.GetStrictAlign() != 0;
    compiler.SetTargetParameters(t);
}

// Takes the project's name from the last folder of its path: a path ending in "demo/" gives
// "DEMO". Trailing separators are removed first, because the part after the last one would be
// empty.
void Tov_CBuild::_LoadProject() {
    Tov_CBuildLock lock;
    std::string folder = g_strProjectPath;
    while (!folder.empty() && plat::paths::IsSeparator(folder.back())) folder.pop_back();
    m_strProjectName = plat::text::ToUpperAscii(plat::paths::FileName(folder));
    // The first project with this name wins. If none matches, the project reference keeps its
    // former value.
    for (const auto* project : m_Db.GetProjectList().OfType<Ruk_CTProject>()) {
        if (SameName(project->m_Name, m_strProjectName)) {
            m_nProjectRef = project->m_RefProject;
            break;
        }
    }
    // The lists belong to the database object and are borrowed here. Null pointers are what makes
    // _SelectResource load the project.
    m_pConfigList = &m_Db.GetConfigurationList();
    m_pResourceList = &m_Db.GetResourceList();
}

// Finds the configuration first, then the resource within it, and copies the resource's values
// into the build. If either is not found, the resource values of an earlier selection remain.
void Tov_CBuild::_SelectResource() {
    Tov_CBuildLock lock;
    if (!m_pConfigList || !m_pResourceList) _LoadProject();
    // Cleared before the search, so a name that matches nothing leaves null and not the
    // configuration selected before.
    m_pConfigRecord = nullptr;
    for (auto* configuration : m_pConfigList->OfType<Ruk_CTConfiguration>()) {
        if (SameName(configuration->m_Name, m_strConfigName)) {
            m_pConfigRecord = const_cast<Ruk_CTConfiguration*>(configuration);
            m_nConfigRef = configuration->m_RefConfiguration;
            break;
        }
    }
    if (!m_pConfigRecord) return;
    if (const Ruk_CTResource* resource = _FindCurrentResourceRow()) {
        m_nResourceRef = resource->m_RefResource;
        m_nResourceNumber = resource->m_ResourceNb;
        m_bGenerateDebugInfo = resource->m_GenerateDebugInfo ? 1 : 0;
        m_nCompileVersion = resource->m_NumVersionCompil;
    }
}

const Ruk_CTResource* Tov_CBuild::_FindCurrentResourceRow() const {
    if (!m_pResourceList || !m_pConfigRecord) return nullptr;
    for (const auto* resource : m_pResourceList->OfType<Ruk_CTResource>()) {
        // Resources in different configurations may share a name, so the configuration reference
        // must match as well as the name.
        if (resource->m_RefConfiguration == m_pConfigRecord->m_RefConfiguration &&
            SameName(resource->m_Name, m_strResourceName))
            return resource;
    }
    return nullptr;
}

// Raises the version in three places: the saved row, the loaded row and the build's member. A
// version of 7 becomes 8 in each of them, and the next header file carries 8. Without a matching
// resource row nothing changes.
void Tov_CBuild::_IncrementCompileVersion() {
    Tov_CBuildLock lock;
    const Ruk_CTResource* found = _FindCurrentResourceRow();
    if (!found) return;
    // The increment is made on a copy, so the loaded row is changed only after the save call has
    // returned.
    Ruk_CTResource row = *found;
    ++row.m_NumVersionCompil;
    m_Db.SaveResource(row);
    // The loaded row follows the database.
    const_cast<Ruk_CTResource*>(found)->m_NumVersionCompil = row.m_NumVersionCompil;
    m_nCompileVersion = row.m_NumVersionCompil;
}

// Gathers what the compile of one resource needs. The request is created on first use and reused
// afterwards, and the database's result code is passed straight back.
int32_t Tov_CBuild::_LoadResourceData(int32_t withNetworkData, DDI_PouEntryList* pous) {
    Tov_CBuildLock lock;
    if (!m_pCompileRequest) m_pCompileRequest = std::make_unique<cls_gctr0cmd>();
    // A project build gathers the code kinds of every resource's
    // configuration; a resource build those of its own.
    if (!m_bInProjectBuild) m_ConfigurationBuilds.clear();
    int32_t simulatorReference = 0, targetReference = 0;
    // Without network data a null pointer takes the place of the configuration list, so nothing is
    // gathered into it.
    const int result = m_Db.PrepareResourceCompile(
        *m_pCompileRequest, m_nResourceRef, m_strResourceName, m_nConfigRef,
        withNetworkData ? &m_ConfigurationBuilds : nullptr, simulatorReference, m_bExportAfterBuild,
        m_nExportKind, m_strTargetName, targetReference, pous);
    // Copied whatever the result is; both locals start at 0, so a load that sets neither leaves 0
    // in the keys.
    m_nSymbolLoadKey = simulatorReference;
    m_nSymbolLoadKey2 = targetReference;
    return result;
}

namespace {

// Packs two references into one map key, with the definition in the upper 32 bits and the network
// in the lower. Definition 5 on network 3 gives 21474836483. The unsigned cast matters for a
// negative network: -1 would otherwise be sign-extended and overwrite the definition.
int64_t DefinitionOnNetwork(int32_t definition, int32_t workbenchNetwork) {
    return (static_cast<int64_t>(definition) << 32) | static_cast<uint32_t>(workbenchNetwork);
}

}  // namespace

// Collects the parameters of the listed networks into shared record sets and indexes them once at
// the end. The index points at the loaded rows, so loading more rows later calls for indexing
// again.
void Tov_CBuild::_LoadNetworkParameters() {
    Tov_CBuildLock lock;
    for (const auto* network : m_Db.GetNetworkList().OfType<Ruk_CTNetwork>()) {
        m_Db.LoadNetworkParameters(m_NetParameters, m_NetParameterValues, network->m_RefNet, -1);
        m_Db.LoadConnectionParameters(m_ConnectParameters, m_ConnectParameterValues,
                                      network->m_RefNet);
    }
    _IndexNetworkParameters();
}

void Tov_CBuild::_IndexNetworkParameters() {
    // Built as a local and moved into the member at the end, which replaces the old index as a
    // whole and leaves no entries from an earlier load.
    NetworkParameterIndex index;
    for (const auto* definition : m_NetParameters.OfType<Ruk_CTNetParameters>())
        index.definitionsOfNetwork[definition->m_RefNet].push_back(definition);
    for (const auto* value : m_NetParameterValues.OfType<Ruk_CTInstanceOfNetParameters>()) {
        // Each value is filed twice, under its definition alone and under definition plus network,
        // so that _GetNetworkParameters can answer both kinds of query with a single lookup per
        // definition.
        index.valuesOfDefinition[value->m_RefNetParameters].push_back(value);
        index.valuesOfDefinitionOnNetwork[DefinitionOnNetwork(value->m_RefNetParameters,
                                                              value->m_RefZamNetwork)]
            .push_back(value);
    }
    // The number runs over the whole list, not per key, so a definition keeps its place in the
    // loaded order next to its pointer.
    size_t place = 0;
    for (const auto* definition : m_ConnectParameters.OfType<Ruk_CTConnectPara>())
        index.connectDefinitions[definition->m_RefConnectPara].emplace_back(place++, definition);
    for (const auto* value : m_ConnectParameterValues.OfType<Ruk_CTInstanceOfConnectPara>())
        index.valuesOfConnection[value->m_RefConnection].push_back(value);
    m_NetParameterIndex = std::move(index);
}

// Appends to both vectors without clearing them. A definition is added even if it has no value, so
// the vectors are not parallel and a value has to be matched by its definition reference. An
// unknown network adds nothing.
void Tov_CBuild::_GetNetworkParameters(std::vector<const Ruk_CTNetParameters*>& definitions,
                                       std::vector<const Ruk_CTInstanceOfNetParameters*>& values,
                                       int32_t network, int32_t workbenchNetwork) const {
    Tov_CBuildLock lock;
    const NetworkParameterIndex& index = m_NetParameterIndex;
    const auto ofNetwork = index.definitionsOfNetwork.find(network);
    if (ofNetwork == index.definitionsOfNetwork.end()) return;
    const auto valuesOf = [&](int32_t definition) -> const std::vector<const Ruk_CTInstanceOfNetParameters*>* {
        // A workbench network of -1 asks for the values of a definition on whatever network they
        // belong to; another number restricts them to that one.
        if (workbenchNetwork == -1) {
            const auto found = index.valuesOfDefinition.find(definition);
            return found == index.valuesOfDefinition.end() ? nullptr : &found->second;
        }
        const auto found =
            index.valuesOfDefinitionOnNetwork.find(DefinitionOnNetwork(definition, workbenchNetwork));
        return found == index.valuesOfDefinitionOnNetwork.end() ? nullptr : &found->second;
    };
    for (const Ruk_CTNetParameters* definition : ofNetwork->second) {
        definitions.push_back(definition);
        if (const auto* found = valuesOf(definition->m_RefNetParameters))
            values.insert(values.end(), found->begin(), found->end());
    }
}

// Goes the opposite way to _GetNetworkParameters: it starts from the connection's values and looks
// up their definitions, so a connection without values yields no definitions either.
void Tov_CBuild::_GetConnectionParameters(std::vector<const Ruk_CTConnectPara*>& definitions,
                                          std::vector<const Ruk_CTInstanceOfConnectPara*>& values,
                                          int32_t connection) const {
    Tov_CBuildLock lock;
    const NetworkParameterIndex& index = m_NetParameterIndex;
    const auto ofConnection = index.valuesOfConnection.find(connection);
    if (ofConnection == index.valuesOfConnection.end()) return;
    for (const Ruk_CTInstanceOfConnectPara* value : ofConnection->second) {
        // Values with an order other than 0 are skipped along with their definitions.
        if (value->m_Order != 0) continue;
        values.push_back(value);
        const auto named = index.connectDefinitions.find(value->m_RefConnectPara);
        // The value has already been added, so it is returned even when no definition carries its
        // reference.
        if (named == index.connectDefinitions.end()) continue;
        // Done once per value, so two values that share a definition append that definition twice.
        for (const auto& [place, definition] : named->second) definitions.push_back(definition);
    }
}

void Tov_CBuild::_FreeNetworkParameters() {
    Tov_CBuildLock lock;
    // Emptied before the record sets because its entries point into their rows; in this order the
    // index at no time refers to rows that are gone.
    m_NetParameterIndex = {};
    m_NetParameters.RemoveAll();
    m_NetParameterValues.RemoveAll();
    m_ConnectParameters.RemoveAll();
    m_ConnectParameterValues.RemoveAll();
}
