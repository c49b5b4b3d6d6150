// Copy of a resource into a resource just added (the paste of a resource):
// properties, parameter values, groups, device instances and their wiring,
// POUs with their kind rows and parameters, variables with I/O rows and
// dimensions, network parameter values, the TGD row and the type codes.
// Every copied row gets a new key; the references between copied rows go
// through old-to-new maps (groups, device instances, POUs), and blocks of
// the libraries are translated to the destination's target. The whole copy
// is one transaction: a failed step leaves the database as it was.
#include <memory>
#include <string>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace {

// "Caution: resource I/O wiring will be deleted. Continue?"
constexpr int32_t kWiringWillBeDeleted = 1036;

}  // namespace

void Ruk_CDataServer::CallHookAfterCopyOfResource(int32_t source, int32_t destination, std::string& text) {
    if (!m_bProHookAfterCopyResource || !m_pfnProHookAfterCopyResource) return;
    const std::string path = DsGetProjectDatabasePath();
    m_pfnProHookAfterCopyResource(path.c_str(), source, destination, text.c_str());
}

int Ruk_CDataServer::DsCopyResource(int32_t source, int32_t destination) {
    if (!_IsOpen() || !GetDatabase()) return 0;
    const auto* settings = Ruk_CInitFile::GetSettings().Get();
    const bool copyDevicesOption = !settings || settings->m_bCopyDeviceInstances != 0;

    // The two resources, their configurations and targets.
    Ruk_CObList sources, destinations;
    DsGetAResource(sources, source);
    DsGetAResource(destinations, destination);
    const auto* sourceRow = sources.GetAt<Ruk_CTResource>(0);
    const auto* destinationRow = destinations.GetAt<Ruk_CTResource>(0);
    if (!sourceRow || !destinationRow) return 0;
    const int32_t sourceConfiguration = sourceRow->m_RefConfiguration;
    const int32_t destinationConfiguration = destinationRow->m_RefConfiguration;
    int32_t sourceTarget = 0, destinationTarget = 0;
    {
        Ruk_CObList configurations;
        DsGetAConfiguration(configurations, destinationConfiguration);
        if (const auto* row = configurations.GetAt<Ruk_CTConfiguration>(0)) destinationTarget = row->m_RefTarget;
        Ruk_CObList others;
        DsGetAConfiguration(others, sourceConfiguration);
        if (const auto* row = others.GetAt<Ruk_CTConfiguration>(0)) sourceTarget = row->m_RefTarget;
    }

    bool networksCompatible = true;
    bool devicesCompatible = true;
    if (sourceConfiguration != destinationConfiguration) {
        networksCompatible = DsAreListsOfNetworksCompatible(sourceConfiguration, destinationTarget) == 1;
        if (copyDevicesOption) devicesCompatible = DsAreListsOfDevicesCompatible(source, destinationTarget) == 1;
    }
    if (copyDevicesOption && !devicesCompatible &&
        Internal()._ShowStringMessage(kWiringWillBeDeleted, {}, plat::usermsg::MB_YESNO) != plat::usermsg::IDYES) {
        Internal()._ResetArrInstances();
        return 0;
    }
    const int copyWiring = copyDevicesOption && devicesCompatible ? 1 : 0;

    // The library block maps only read: they are built before the
    // transaction (libraries may have to be attached).
    Internal()._InitArrInstanceForLibs(sourceTarget, destinationTarget);

    dao::Transaction transaction(*GetDatabase());
    m_bCopyFailed = 0;
    Internal()._CopyResourceProperties(source, destination);
    Internal()._CopyInstanceOfResPara(source, destination, sourceTarget, destinationTarget);
    Internal()._CopyGroupOfResource(source, destination);
    if (copyWiring) {
        Internal()._CopyInstancesOfDeviceForResource(source, destination);
        Internal()._CopyComplexInstList(source);
    }
    Internal()._CopyPOUsOfResource(source, destination, sourceTarget, destinationTarget);
    Internal()._CopyVariablesOfResource(source, destination, copyWiring);
    if (networksCompatible) {
        Internal()._CopyInstanceOfResNetParameters(source, destination);
        Internal()._UpdateResTGDNet(source, destination);
    }
    Internal()._CopyCodeForResource(source, destination);
    if (!Internal()._ManageCInstances(sourceTarget, destinationTarget, destination)) m_bCopyFailed = 1;
    DsUpdateResourceModifDate(destination);
    const int result = Internal()._EndCopyTransaction(transaction);
    Internal()._ResetArrInstances();
    DsInvalidateTypesAndFBsCRC();
    return result;
}

int Ruk_CDataServerInternal::_CopyResourceProperties(int32_t source, int32_t destination) {
    Ruk_CObList rows;
    if (!ds.DsGetResourceProperties(rows, source)) {
        ds.m_bCopyFailed = 1;
        return 0;
    }
    for (auto* from : rows.OfType<Ruk_CTResourceProperties>()) {
        // Every option goes with the copy, the on-line memory sizes included.
        Ruk_CTResourceProperties row;
        row.Assign(*from);
        row.m_RefResource = destination;
        if (!ds.DsPutResourceProperties(row)) {
            _ShowMessage("Ruk_CDataServer::_CopyResourceProperties, DsPutResourceProperties not OK");
            ds.m_bCopyFailed = 1;
        }
    }
    return 1;
}

int Ruk_CDataServerInternal::_CopyInstanceOfResPara(int32_t source, int32_t destination, int32_t sourceTarget,
                                            int32_t destinationTarget) {
    if (sourceTarget != destinationTarget) {
        // The destination's target has parameters of its own: their defaults.
        const int result = _ManageInstanceOfResPara(sourceTarget, destinationTarget, destination);
        if (!result) ds.m_bCopyFailed = 1;
        return result;
    }
    {
        Ruk_CTInstanceOfResParameters rs(ds.GetDatabase(), &ds);
        if (!rs.DeleteInfoFromSource(destination, "Resources", "Get instance of ResPara", RUK_SOURCE_QUERY, 0)) {
            ds.m_bCopyFailed = 1;
            return 0;
        }
    }
    Ruk_CObList rows;
    if (!ds.DsGetInstanceOfResParametersForAResource(rows, source)) {
        ds.m_bCopyFailed = 1;
        return 1;
    }
    for (auto* from : rows.OfType<Ruk_CTInstanceOfResParameters>()) {
        Ruk_CTInstanceOfResParameters row;
        row.m_RefResource = destination;
        row.m_RefPara = from->m_RefPara;
        row.m_Value = from->m_Value;
        if (!ds.DsAddOrPutInstanceOfResPara(row)) {
            _ShowMessage("Ruk_CDataServer::_CopyInstanceOfResParameters, DsAddOrPutInstanceOfResPara not OK");
            ds.m_bCopyFailed = 1;
        }
    }
    return 1;
}

int Ruk_CDataServerInternal::_CopyGroupOfResource(int32_t source, int32_t destination) {
    Ruk_CObList rows;
    if (!ds.DsGetGroups(rows, source)) {
        ds.m_bCopyFailed = 1;
        return 0;
    }
    for (auto* from : rows.OfType<Ruk_CTGroup>()) {
        Ruk_CTGroup row;
        row.m_RefGroup = 0;
        row.m_RefResource = destination;
        row.m_Name = from->m_Name;
        row.m_SingleTextLine = from->m_SingleTextLine;
        row.m_Order = from->m_Order;
        int32_t check = 0, resource = 0;
        std::string text;
        if (!ds.DsAddGroups(row, check, text, resource)) {
            _ShowMessage("Ruk_CDataServer::_CopyGroupOfResource, DsAddGroups not OK");
            ds.m_bCopyFailed = 1;
            row.m_RefGroup = 0;
        }
        ds.m_arrCopiedGroups.Set(from->m_RefGroup, row.m_RefGroup);
    }
    return 1;
}

int Ruk_CDataServerInternal::_CopyInstancesOfDeviceForResource(int32_t source, int32_t destination) {
    Ruk_CObList rows;
    if (!ds.DsGetDevicesForResource(rows, source)) {
        ds.m_bCopyFailed = 1;
        return 0;
    }
    for (auto* from : rows.OfType<Ruk_CQDeviceForResource>()) {
        Ruk_CTInstanceOfDevice instance;
        instance.m_RefInstance = 0;
        instance.m_RefDevice = from->m_RefDevice;
        instance.m_RefResource = destination;
        instance.m_Index = from->m_Index;
        instance.m_NbOfChannels = from->m_NbOfChannels;
        instance.m_Virtual = from->m_Virtual;
        instance.m_Order = from->m_Order;
        // Without channels: the channel variables and members come from the
        // copy itself.
        if (!ds.DsAddOrPutDevice(instance, 1)) {
            _ShowMessage("Ruk_CDataServer::_CopyInstancesOfDeviceForResource, DsAddOrPutDevice not OK");
            ds.m_bCopyFailed = 1;
            instance.m_RefInstance = 0;
        }
        ds.m_arrCopiedDeviceInstances.Set(from->m_RefInstance, instance.m_RefInstance);
    }
    return 1;
}

int Ruk_CDataServerInternal::_CopyComplexInstList(int32_t source) {
    Ruk_CObList rows;
    if (!ds.DsGetComplexInstanceListForResource(rows, source)) {
        ds.m_bCopyFailed = 1;
        return 0;
    }
    for (auto* from : rows.OfType<Ruk_CTComplexInstList>()) {
        Ruk_CTComplexInstList row;
        row.m_RefCpxInstance = ds.m_arrCopiedDeviceInstances.Lookup(from->m_RefCpxInstance);
        row.m_RefSpleInstance = ds.m_arrCopiedDeviceInstances.Lookup(from->m_RefSpleInstance);
        row.m_Order = from->m_Order;
        if (!ds.DsAddComplexInstanceList(row)) {
            _ShowMessage("Ruk_CDataServer::_CopyComplexInstList, DsAddComplexInstanceList not OK");
            ds.m_bCopyFailed = 1;
        }
    }
    return 1;
}

int Ruk_CDataServerInternal::_CopyPOUsOfResource(int32_t source, int32_t destination, int32_t, int32_t) {
    Ruk_CObList rows;
    const int result = ds.DsGetPOUs(rows, source);
    if (!result) {
        ds.m_bCopyFailed = 1;
    } else {
        for (auto* from : rows.OfType<Ruk_CTPOU>()) {
            const int32_t copy = _CopyPOU(from, destination);
            _GetArrInstances(0).Set(from->m_RefPOUs, copy);
        }
    }
    // The library maps were built by DsCopyResource before its transaction.
    if (!_UpdateNewPrograms(destination)) ds.m_bCopyFailed = 1;
    if (!_UpdateNewFBs(destination)) ds.m_bCopyFailed = 1;
    if (!_UpdateNewFFBParameters(destination)) ds.m_bCopyFailed = 1;
    return result ? 1 : 0;
}

int32_t Ruk_CDataServerInternal::_CopyPOU(Ruk_CTPOU* sourcePOU, int32_t destination) {
    if (!sourcePOU) return 0;
    // A resource holds programs, functions and function blocks; a POU of
    // another kind has no kind row to copy and stays behind.
    if (sourcePOU->m_RefPOUtype < RUK_POU_PROGRAM || sourcePOU->m_RefPOUtype > RUK_POU_FUNCTION_BLOCK) return 0;
    Ruk_CTPOU pou;
    pou.m_RefPOUs = 0;
    pou.m_RefResource = destination;
    pou.m_Name = sourcePOU->m_Name;
    pou.m_RefPOUtype = sourcePOU->m_RefPOUtype;
    pou.m_SingleTextLine = sourcePOU->m_SingleTextLine;
    pou.m_Comment = sourcePOU->m_Comment;
    pou.m_RefLanguage = sourcePOU->m_RefLanguage;
    pou.m_RefLocalization = sourcePOU->m_RefLocalization;
    pou.m_Order = sourcePOU->m_Order;
    pou.m_GenerateDebugInfo = sourcePOU->m_GenerateDebugInfo;
    pou.m_GenerateSymbMon = sourcePOU->m_GenerateSymbMon;
    pou.m_Password = sourcePOU->m_Password;
    pou.m_Encrypted = sourcePOU->m_Encrypted;
    pou.m_UseResPassword = sourcePOU->m_UseResPassword;
    pou.m_Is1499 = sourcePOU->m_Is1499;

    std::unique_ptr<Ruk_CObject> description;
    _GetPOUDescription(sourcePOU->m_RefPOUs, sourcePOU->m_RefPOUtype, description);
    int32_t check = 0, resource = 0;
    std::string text;
    // No return parameter of its own: the function's parameters follow.
    if (!ds.DsAddPOUs(pou, description.get(), check, text, resource, 1, 0, "")) {
        _ShowMessage("Ruk_CDataServer::_CopyPOU, DsAddPOUs not OK");
        ds.m_bCopyFailed = 1;
        return 0;
    }
    std::string noName;
    _CopyFFBParametersFromPOU(sourcePOU->m_RefPOUs, pou.m_RefPOUs, noName,
                              destination == sourcePOU->m_RefResource ? 1 : 0, destination);
    return pou.m_RefPOUs;
}

int Ruk_CDataServerInternal::_GetPOUDescription(int32_t pou, int32_t pouType, std::unique_ptr<Ruk_CObject>& description) {
    Ruk_CObList rows;
    switch (pouType) {
        case RUK_POU_PROGRAM: {
            auto program = std::make_unique<Ruk_CTPrograms>();
            ds.DsGetPrograms(rows, pou);
            const auto* from = rows.GetAt<Ruk_CTPrograms>(0);
            if (from) {
                program->m_Order = from->m_Order;
                program->m_RefFather = from->m_RefFather;
            }
            description = std::move(program);
            return from ? 1 : 0;
        }
        case RUK_POU_FUNCTION: {
            auto function = std::make_unique<Ruk_CTFunctions>();
            ds.DsGetFunctions(rows, pou);
            const auto* from = rows.GetAt<Ruk_CTFunctions>(0);
            if (from) {
                function->m_RefDefType = from->m_RefDefType;
                function->m_IdentifierNb = from->m_IdentifierNb;
                function->m_Help = from->m_Help;
                function->m_Keyword = from->m_Keyword;
                function->m_ConvDirection = from->m_ConvDirection;
            }
            description = std::move(function);
            return from ? 1 : 0;
        }
        case RUK_POU_FUNCTION_BLOCK: {
            auto block = std::make_unique<Ruk_CTFunctionBlocks>();
            ds.DsGetFunctionBlocks(rows, pou);
            const auto* from = rows.GetAt<Ruk_CTFunctionBlocks>(0);
            if (from) {
                block->m_IdentifierNb = from->m_IdentifierNb;
                block->m_Help = from->m_Help;
                block->m_Keyword = from->m_Keyword;
                block->m_InitInstance = from->m_InitInstance;
                block->m_RefFather = from->m_RefFather;
                block->m_Order = from->m_Order;
                block->m_SFCFactor = from->m_SFCFactor;
                block->m_SymbMonExtraBytes = from->m_SymbMonExtraBytes;
            }
            description = std::move(block);
            return from ? 1 : 0;
        }
        default:
            description.reset();
            return 0;
    }
}

int Ruk_CDataServerInternal::_UpdateNewPrograms(int32_t destination) {
    Ruk_CObList pous;
    if (!ds.DsGetPOUs(pous, destination)) return 0;
    const Ruk_ReferenceMap& map = _GetArrInstances(0);
    int result = 1;
    for (auto* pou : pous.OfType<Ruk_CTPOU>()) {
        if (pou->m_RefPOUtype != RUK_POU_PROGRAM) continue;
        Ruk_CObList rows;
        ds.DsGetPrograms(rows, pou->m_RefPOUs);
        auto* program = rows.GetAt<Ruk_CTPrograms>(0);
        if (!program) {
            result = 0;
            continue;
        }
        if (program->m_RefFather == 0 || !map.Inside(program->m_RefFather)) continue;
        program->m_RefFather = map.Lookup(program->m_RefFather);
        if (!ds.DsPutPrograms(*program, destination)) result = 0;
    }
    return result;
}

int Ruk_CDataServerInternal::_UpdateNewFBs(int32_t destination) {
    Ruk_CObList pous;
    if (!ds.DsGetPOUs(pous, destination)) return 0;
    const Ruk_ReferenceMap& map = _GetArrInstances(0);
    int result = 1;
    for (auto* pou : pous.OfType<Ruk_CTPOU>()) {
        if (pou->m_RefPOUtype != RUK_POU_FUNCTION_BLOCK) continue;
        Ruk_CObList rows;
        ds.DsGetFunctionBlocks(rows, pou->m_RefPOUs);
        auto* block = rows.GetAt<Ruk_CTFunctionBlocks>(0);
        if (!block) {
            result = 0;
            continue;
        }
        if (block->m_RefFather == 0 || !map.Inside(block->m_RefFather)) continue;
        block->m_RefFather = map.Lookup(block->m_RefFather);
        if (!ds.DsUpdateFunctionBlocksWithCRC(*block)) result = 0;
    }
    return result;
}

int Ruk_CDataServerInternal::_CopyVariablesOfResource(int32_t source, int32_t destination, int copyWiring) {
    int result = 1;
    int32_t previous = 0;
    auto copyRows = [&](Ruk_CObList& rows) {
        for (auto* row : rows.OfType<Ruk_CSymbolsAndDimension>()) {
            // One row per dimension range: the variable is copied at its first.
            if (previous != 0 && row->m_RefSymbols == previous) continue;
            previous = row->m_RefSymbols;
            _CopyVariables(copyWiring, row, destination);
        }
    };
    Ruk_CObList pous;
    if (!ds.DsGetPOUs(pous, source)) {
        result = 0;
    } else {
        for (auto* pou : pous.OfType<Ruk_CTPOU>()) {
            Ruk_CObList locals;
            if (!ds.DsGetLocalVarFromPOU(locals, pou->m_RefPOUs)) {
                result = 0;
                continue;
            }
            copyRows(locals);
        }
    }
    Ruk_CObList globals;
    if (!ds.DsGetGlobalVarFromResource(globals, source))
        result = 0;
    else
        copyRows(globals);
    if (!result) ds.m_bCopyFailed = 1;
    return result;
}

int Ruk_CDataServerInternal::_CopyVariables(int copyWiring, Ruk_CSymbolsAndDimension* row, int32_t destination) {
    if (!row) return 1;
    // Without the wiring the implicit variables of the channels stay behind.
    if (!copyWiring && row->m_RefVarInstance == RUK_VAR_IMPLICIT_IO) return 1;
    Ruk_CTSymbols variable;
    variable.CopySymbolMembers(*row);
    variable.m_RefSymbols = 0;
    if (row->m_RefScope == RUK_SCOPE_LOCAL) {
        variable.m_RefResourcePOU = _GetMappedInstance(0, row->m_RefResourcePOU);
        // The local of a POU that was not copied has no owner here.
        if (variable.m_RefResourcePOU == 0) return 1;
    } else {
        variable.m_RefResourcePOU = destination;
    }
    if (row->m_RefGroup != 0) variable.m_RefGroup = ds.m_arrCopiedGroups.Lookup(row->m_RefGroup);
    if (row->m_RefVarInstance == RUK_VAR_FB_INSTANCE) {
        const int32_t mapped = _GetMappedInstance(row->m_RefLibrary, row->m_RefDefType);
        if (mapped != 0) variable.m_RefDefType = mapped;
    }
    if (!copyWiring) variable.m_Wiring.clear();
    if (!ds.DsAddSymbols(variable, destination)) {
        _ShowMessage("Ruk_CDataServer::_CopyVariables, DsAddSymbols not OK");
        ds.m_bCopyFailed = 1;
        return 1;
    }
    if (copyWiring) _CopyIOSymbols(row->m_RefSymbols, variable.m_RefSymbols);
    _CopyDimension(row->m_RefSymbols, variable.m_RefSymbols);
    return 1;
}

int Ruk_CDataServerInternal::_CopyIOSymbols(int32_t oldVariable, int32_t newVariable) {
    Ruk_CObList rows;
    if (!ds.DsGetAnIOSymbol(rows, oldVariable)) {
        ds.m_bCopyFailed = 1;
        return 0;
    }
    const auto* from = rows.GetAt<Ruk_CTIOSymbols>(0);
    if (!from) return 1;
    Ruk_CTIOSymbols row;
    static_cast<Ruk_IOChannelColumns&>(row) = *from;
    row.m_RefSymbols = newVariable;
    row.m_PhysicalOrder = from->m_PhysicalOrder;
    // A conversion function of the copied resource is its copy; one of the
    // target stays as it is.
    if (from->m_RefConvFunction != 0) {
        const int32_t mapped = _GetMappedInstance(0, from->m_RefConvFunction);
        if (mapped != 0) row.m_RefConvFunction = mapped;
    }
    if (from->m_RefInstance != 0) row.m_RefInstance = ds.m_arrCopiedDeviceInstances.Lookup(from->m_RefInstance);
    if (!ds.DsAddIOSymbols(row)) {
        _ShowMessage("Ruk_CDataServer::_CopyVariables, DsAddIOSymbols not OK");
        ds.m_bCopyFailed = 1;
    }
    return 1;
}

int Ruk_CDataServerInternal::_CopyDimension(int32_t oldVariable, int32_t newVariable) {
    const auto copy = _CopyRanges<Ruk_CTDimension>(
        [&](Ruk_CObList& rows) { return ds.DsGetDimensionForSymbols(rows, oldVariable); },
        &Ruk_CTDimension::m_RefSymbols, newVariable, [this](auto& row) {
            if (ds.DsAddOrPutDimension(row)) return true;
            _ShowMessage("Ruk_CDataServer::_CopyVariables, DsAddOrPutDimension not OK");
            return false;
        });
    return copy.complete ? 1 : 0;
}

int Ruk_CDataServerInternal::_CopyInstanceOfResNetParameters(int32_t source, int32_t destination) {
    Ruk_CObList rows;
    if (!ds.DsGetInstanceOfResNetPara(rows, source)) {
        ds.m_bCopyFailed = 1;
        return 0;
    }
    if (!ds.DsDeleteInstanceOfResNetPara(destination)) {
        ds.m_bCopyFailed = 1;
        return 1;
    }
    for (auto* from : rows.OfType<Ruk_CTInstanceOfResNetPara>()) {
        Ruk_CTInstanceOfResNetPara row;
        row.m_RefResource = destination;
        row.m_RefResNetPara = from->m_RefResNetPara;
        row.m_Value = from->m_Value;
        if (!ds.DsAddInstanceOfResNetPara(row)) {
            _ShowMessage(
                "Ruk_CDataServer::_CopyInstanceOfResNetParameters, DsAddInstanceOfResNetPara not OK");
            ds.m_bCopyFailed = 1;
        }
    }
    return 1;
}

int Ruk_CDataServerInternal::_UpdateResTGDNet(int32_t source, int32_t destination) {
    Ruk_CObList rows;
    if (!ds.DsGetResTGDNetForResource(rows, source)) {
        ds.m_bCopyFailed = 1;
        return 0;
    }
    const auto* from = rows.GetAt<Ruk_CTResTGDNET>(0);
    if (!from) return 0;
    Ruk_CTResTGDNET row;
    row.m_RefResource = destination;
    row.m_RefNet = from->m_RefNet;
    if (!ds.DsPutResTGDNet(row)) {
        _ShowMessage("Ruk_CDataServer::_CopyResTGDNet, DsPutResTGDNet not OK");
        ds.m_bCopyFailed = 1;
    }
    return 1;
}

int Ruk_CDataServerInternal::_CopyCodeForResource(int32_t source, int32_t destination) {
    Ruk_CObList rows;
    if (!ds.DsGetCodeForResource(rows, source)) {
        ds.m_bCopyFailed = 1;
        return 0;
    }
    int result = 1;
    for (auto* from : rows.OfType<Ruk_CQGetTypeCodeResource>()) {
        Ruk_CTCodeForResource row;
        row.m_RefResource = destination;
        row.m_RefTypeCode = from->m_RefTypeCode;
        if (!ds.DsAddTypeCodeForResource(row)) {
            _ShowMessage("Ruk_CDataServer::_CopyCodeForResource, DsAddTypeCodeForResource not OK");
            ds.m_bCopyFailed = 1;
            result = 0;
        }
    }
    return result;
}
