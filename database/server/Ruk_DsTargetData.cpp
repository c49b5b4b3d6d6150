// The data of a resource that only has a meaning on one target: resource
// and resource-network parameter values, consumed binding error symbols,
// and the variables and parameters typed by a function block of the target
// (a C block of the target, or a target-specific block of a library). The
// steps below bring them in line when a resource comes to run on another
// target (a move, a target change or a copy); the instance maps translate
// block references of one target into those of the other.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/base/Ruk_CQueryParameter.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "platform/paths/Paths.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

using ruk_ds::ToFbParam;

namespace {

constexpr int32_t kScopeGlobal = 1;
constexpr int32_t kBlockInstance = 2;
// Output kind of the build-output lines.
constexpr int32_t kOutputKind = 6;

// Names are texts of the database's code page (Ruk_DsTypesSupport.h).
using ruk_ds::NamesEqualNoCase;
using ruk_ds::NameKeyNoCase;

// Whether `network` is in `networks` (Ruk_CQNetwork rows); `row` receives it.
const Ruk_CQNetwork* FindNetwork(Ruk_CObList& networks, int32_t network) {
    for (const auto* row : networks.OfType<Ruk_CQNetwork>())
        if (row->m_RefNet == network) return row;
    return nullptr;
}

Ruk_CQueryParameter TargetOnDatabase(dao::Database* db) {
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = db;
    return qp;
}

}  // namespace

// ---------------------------------------------------------------------------
// Build-output lines

void Ruk_CDataServer::DsSetOutputLineSink(OutputLineSink sink, void* context) {
    m_pfnOutputLineSink = sink;
    m_pOutputLineContext = context;
}

void Ruk_CDataServerInternal::_SendOutputLine(const std::string& text) {
    if (ds.m_bHoldOutputLines) {
        ds.m_aHeldOutputLines.push_back(text);
        return;
    }
    if (ds.m_pfnOutputLineSink) ds.m_pfnOutputLineSink(ds.m_pOutputLineContext, kOutputKind, text);
}

// ---------------------------------------------------------------------------
// Instance maps

Ruk_ReferenceMap& Ruk_CDataServerInternal::_GetArrInstances(int32_t library) {
    if (library < 0) library = 0;
    return ds.m_arrInstances[library];
}

int32_t Ruk_CDataServerInternal::_GetMappedInstance(int32_t library, int32_t reference) {
    const auto found = ds.m_arrInstances.find(library);
    return library < 0 || found == ds.m_arrInstances.end() ? 0 : found->second.Lookup(reference);
}

void Ruk_CDataServerInternal::_ResetArrInstances() {
    ds.m_arrInstances.clear();
    ds.m_arrCopiedGroups.Clear();
    ds.m_arrCopiedDeviceInstances.Clear();
}

void Ruk_CDataServerInternal::_InitArrInstanceForLibs(int32_t oldTarget, int32_t newTarget) {
    if (oldTarget == newTarget) return;
    std::string oldName, newName;
    {
        Ruk_CObList rows;
        ds.DsGetATarget(rows, oldTarget);
        for (const auto* row : rows.OfType<Ruk_CTTarget>()) oldName = row->m_Name;
    }
    {
        Ruk_CObList rows;
        ds.DsGetATarget(rows, newTarget);
        for (const auto* row : rows.OfType<Ruk_CTTarget>()) newName = row->m_Name;
    }
    if (oldName.empty() || newName.empty()) return;
    Ruk_CObList libraries;
    ds.DsGetLibraries(libraries);
    for (const auto* library : libraries.OfType<Ruk_CTLibraries>()) {
        Ruk_CObList blocks;
        if (!ds.DsGetAllFunctionBlocksForLib(blocks, library->m_RefLibrary)) continue;
        // The reader gives the library's blocks as build entries, their
        // target names in upper case. The project's target names are
        // compared without regard to case: a target stored as "Beta" is the
        // library's "BETA", so its blocks map too.
        const std::vector<Ruk_CLibraryFFBEntry*> rows = blocks.OfType<Ruk_CLibraryFFBEntry>();
        // The new target's blocks by library and name; of namesakes the
        // last one read is the one a block maps to.
        std::map<std::pair<int32_t, std::string>, int32_t> onNewTarget;
        for (const auto* r : rows)
            if (NamesEqualNoCase(r->m_strTargetName, newName))
                onNewTarget[{r->m_lRefLibrary, NameKeyNoCase(r->m_strPOUName)}] = r->m_lRefPOU;
        for (const auto* q : rows) {
            if (!NamesEqualNoCase(q->m_strTargetName, oldName) || q->m_lRefPOU < 0) continue;
            const auto found = onNewTarget.find({q->m_lRefLibrary, NameKeyNoCase(q->m_strPOUName)});
            if (found == onNewTarget.end()) continue;
            _GetArrInstances(q->m_lRefLibrary).Set(q->m_lRefPOU, found->second);
        }
    }
}

// ---------------------------------------------------------------------------
// Managing steps

int Ruk_CDataServerInternal::_ManageInstanceOfResNetPara(int32_t newTarget, int32_t resource) {
    Ruk_CObList targetNetworks;
    if (!ds.DsGetNetworkForTarget(targetNetworks, newTarget)) return 0;
    Ruk_CObList usedNetworks;
    if (!ds.DsGetNetworksOfInstancesOfResNetPara(usedNetworks, resource)) return 0;
    std::vector<int32_t> toCreate;
    for (const auto* row : targetNetworks.OfType<Ruk_CQNetwork>()) toCreate.push_back(row->m_RefNet);
    dao::Database* db = ds.GetDatabase();
    for (const auto* used : usedNetworks.OfType<Ruk_CQNetwork>()) {
        bool kept = false;
        for (size_t i = 0; i < toCreate.size(); ++i)
            if (toCreate[i] == used->m_RefNet) {
                toCreate.erase(toCreate.begin() + static_cast<std::ptrdiff_t>(i));
                kept = true;
                break;
            }
        if (kept || !db) continue;
        Ruk_CTInstanceOfResNetPara remover(db, &ds);
        Ruk_CQueryParameter qp = TargetOnDatabase(db);
        Ruk_Cascade::DeleteInstanceOfResNetParaForNetAndRes(remover, resource, used->m_RefNet, qp, 0);
    }
    for (int32_t network : toCreate)
        if (!ds.DsCreateInstanceOfResNetParaForNetAndRes(network, resource))
            _ShowMessage("Ruk_CDataServer::_ManageInstanceOfResNetPara, DsCreateInstanceOfResNetParaForNetAndRes not OK");
    return 0;
}

int Ruk_CDataServerInternal::_ManageBindingErrorSymbols(int32_t resource, int32_t newTarget, int32_t configuration) {
    Ruk_CObList symbols;
    Ruk_CObList targetNetworks;
    if (!ds.DsGetConsummedBindingErrorSymbolsForResource(symbols, resource)) return 1;
    if (!ds.DsGetNetworkForTarget(targetNetworks, newTarget)) return 1;
    dao::Database* db = ds.GetDatabase();
    int result = 1;
    for (const auto* row : symbols.OfType<Ruk_CBindingErrorSymbols>()) {
        if (row->m_RefProdResource == 0) continue;
        const int32_t partner = row->m_RefProdResource == resource ? row->m_RefResource : row->m_RefProdResource;
        Ruk_CObList partners;
        if (!ds.DsGetAResource(partners, partner)) continue;
        const auto* partnerRow = partners.GetAt<Ruk_CTResource>(0);
        if (!partnerRow) continue;
        const Ruk_CQNetwork* network = FindNetwork(targetNetworks, row->m_RefNet);
        bool keep = false;
        if (partnerRow->m_RefConfiguration == configuration) {
            keep = network && network->m_LocalNet;
        } else if (network && network->m_DistributedNet) {
            Ruk_CObList partnerTargets;
            const Ruk_CTTarget* partnerTarget = nullptr;
            if (ds.DsGetTargetFromResource(partnerTargets, partner)) partnerTarget = partnerTargets.GetAt<Ruk_CTTarget>(0);
            Ruk_CObList partnerNetworks;
            if (!partnerTarget || !ds.DsGetNetworkForTarget(partnerNetworks, partnerTarget->m_RefTarget)) {
                keep = true;  // undecidable: the row stays
            } else {
                const Ruk_CQNetwork* other = FindNetwork(partnerNetworks, row->m_RefNet);
                keep = other && other->m_DistributedNet;
            }
        }
        if (keep || !db) continue;
        Ruk_CBindingErrorSymbols remover(db, &ds);
        Ruk_CQueryParameter qp = TargetOnDatabase(db);
        result = Ruk_Cascade::DeleteConsummedBindingErrorSymbols(remover, row->m_RefSymbols, row->m_RefNet, row->m_RefProdResource,
                                                            qp, 0);
    }
    return result;
}

int Ruk_CDataServerInternal::_ManageInstanceOfResPara(int32_t oldTarget, int32_t newTarget, int32_t resource) {
    if (oldTarget == newTarget) return 1;
    dao::Database* db = ds.GetDatabase();
    if (!db) return 0;
    {
        Ruk_CTInstanceOfResParameters remover(db, &ds);
        Ruk_CQueryParameter qp = TargetOnDatabase(db);
        if (!Ruk_Cascade::DeleteInstanceOfResPara(remover, resource, qp, 0)) return 0;
    }
    Ruk_CObList definitions;
    if (!ds.DsGetAllResParameters(definitions, newTarget)) return 0;
    int result = 1;
    for (const auto* definition : definitions.OfType<Ruk_CTResParameters>()) {
        Ruk_CTInstanceOfResParameters instance;
        instance.m_RefResource = resource;
        instance.m_RefPara = definition->m_RefPara;
        instance.m_Value = definition->m_Default;
        result = ds.DsAddOrPutInstanceOfResPara(instance);
    }
    return result;
}

int Ruk_CDataServerInternal::_ManageCInstances(int32_t oldTarget, int32_t newTarget, int32_t resource) {
    if (oldTarget == newTarget) return 1;
    dao::Database* db = ds._IsOpen() ? ds.GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CObList oldBlocks, newBlocks;
    ds.DsGetPOUFunctionBlocksForTarget(oldBlocks, oldTarget);
    ds.DsGetPOUFunctionBlocksForTarget(newBlocks, newTarget);
    auto typeName = [&](int32_t type) {
        for (const auto* block : oldBlocks.OfType<Ruk_CPOUFunctionBlocks>())
            if (block->m_RefPOUs == type) return block->m_Name;
        return std::string();
    };
    auto newType = [&](const std::string& name) {
        for (const auto* block : newBlocks.OfType<Ruk_CPOUFunctionBlocks>())
            if (NamesEqualNoCase(block->m_Name, name)) return block->m_RefPOUs;
        return int32_t{0};
    };
    // The resource of a POU and its name.
    auto pouOwner = [&](int32_t pou, std::string& name) {
        Ruk_CObList pous;
        ds.DsGetAPOU(pous, pou);
        const auto* row = pous.GetAt<Ruk_CTPOU>(0);
        if (!row) return int32_t{0};
        name = row->m_Name;
        return row->m_RefResource;
    };
    int result = 1;

    Ruk_CObList variables;
    {
        Ruk_CTSymbols reader(db, &ds);
        reader.GetInfoFromSource(&variables, oldTarget, "Target", "Get instance of C block for target",
                                 RUK_SOURCE_QUERY);
    }
    for (auto* row : variables.OfType<Ruk_CTSymbols>()) {
        std::string pouName;
        const int32_t owner = row->m_RefScope == kScopeGlobal ? row->m_RefResourcePOU
                                                              : pouOwner(row->m_RefResourcePOU, pouName);
        if (owner != resource || row->m_RefLibrary != 0) continue;
        const std::string type = typeName(row->m_RefDefType);
        const int32_t replacement = newType(type);
        if (replacement == 0) {
            const std::string name = row->m_RefScope == kScopeGlobal ? row->m_Name : row->m_Name + "@" + pouName;
            _SendOutputLine(Ruk_FormatString(RUK_STR_SYMBOL_TYPE_MISSING, {type, name}));
        }
        Ruk_CTSymbols written;
        written.CopySymbolMembers(*row);
        written.m_RefDefType = replacement;
        if (!ds.DsAddSymbols(written, owner)) result = 0;
    }

    Ruk_CObList parameters;
    {
        Ruk_CQParameterOfFFB reader(db, &ds);
        reader.GetInfoFromSource(&parameters, oldTarget, "Target", "Get FB parameter instance of C block for target",
                                 RUK_SOURCE_QUERY);
    }
    for (auto* row : parameters.OfType<Ruk_CQParameterOfFFB>()) {
        std::string pouName;
        const int32_t owner = pouOwner(row->m_RefPOUs, pouName);
        if (owner != resource || row->m_RefLibrary != 0) continue;
        const std::string type = typeName(row->m_RefDefType);
        const int32_t replacement = newType(type);
        if (replacement == 0)
            _SendOutputLine(Ruk_FormatString(RUK_STR_PARAMETER_TYPE_MISSING, {type, row->m_Name + "@" + pouName}));
        Ruk_CFbParam parameter(nullptr, "FB");
        ToFbParam(*row, parameter);
        parameter.m_RefDefType = replacement;
        if (!ds.DsAddOrUpdateParameters(parameter)) result = 0;
    }
    return result;
}

int Ruk_CDataServerInternal::_ManageLibInstances(int32_t oldTarget, int32_t newTarget, int32_t resource) {
    if (oldTarget == newTarget) return 1;
    const int parameters = _UpdateNewFFBParameters(resource);
    const int variables = _ManageVariablesOfResource(resource);
    return parameters && variables ? 1 : 0;
}

int Ruk_CDataServerInternal::_UpdateNewFFBParameters(int32_t resource) {
    Ruk_CObList parameters;
    if (!ds.DsGetFFBParameterForResource(parameters, resource)) return 0;
    int result = 1;
    for (const auto* row : parameters.OfType<Ruk_CQParameterOfFFB>()) {
        if (row->m_RefParamInstance != kBlockInstance) continue;
        const int32_t mapped = _GetMappedInstance(row->m_RefLibrary, row->m_RefDefType);
        if (mapped <= 0) continue;
        Ruk_CFbParam parameter(nullptr, "FB");
        ToFbParam(*row, parameter);
        parameter.m_RefDefType = mapped;
        if (!ds.DsAddOrUpdateParameters(parameter)) result = 0;
    }
    return result;
}

int Ruk_CDataServerInternal::_ManageVariablesOfResource(int32_t resource) {
    int result = 1;
    int32_t last = 0;
    bool haveLast = false;
    auto walk = [&](Ruk_CObList& rows) {
        for (auto* row : rows.OfType<Ruk_CSymbolsAndDimension>()) {
            if (haveLast && row->m_RefSymbols == last) continue;
            last = row->m_RefSymbols;
            haveLast = true;
            if (!_ManageVariable(row, resource)) result = 0;
        }
    };
    Ruk_CObList pous;
    if (!ds.DsGetPOUs(pous, resource)) result = 0;
    for (const auto* pou : pous.OfType<Ruk_CTPOU>()) {
        Ruk_CObList locals;
        if (!ds.DsGetLocalVarFromPOU(locals, pou->m_RefPOUs)) result = 0;
        walk(locals);
    }
    Ruk_CObList globals;
    if (!ds.DsGetGlobalVarFromResource(globals, resource)) result = 0;
    walk(globals);
    return result;
}

int Ruk_CDataServerInternal::_ManageVariable(Ruk_CSymbolsAndDimension* row, int32_t resource) {
    if (!row || resource == 0) return 0;
    if (row->m_RefVarInstance != kBlockInstance) return 1;
    const int32_t mapped = _GetMappedInstance(row->m_RefLibrary, row->m_RefDefType);
    if (mapped == 0) return 1;
    Ruk_CTSymbols written;
    written.CopySymbolMembers(*row);
    written.m_RefDefType = mapped;
    return ds.DsAddSymbols(written, resource);
}
