// Copy of a POU's interface and local data into a POU just added: the
// parameters with their dimensions, the local variables with theirs, and
// the conversions between kinds (a function's or block's parameters become
// a program's locals, locals become a block's local parameters, a function
// gets its return parameter). Blocks of the project used as instance types
// are looked up by name in the destination's resource when the copy crosses
// resources. The whole copy is one transaction.
#include <string>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTFFBParameterDimension.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace {

using plat::text::EqualsNoCase;

constexpr int32_t kInputDirection = 1;
constexpr int32_t kOutputDirection = 3;
constexpr int32_t kLocalParameterDirection = 4;
// Return type of a function made from a program (DINT).
constexpr int32_t kDefaultReturnType = 3;
constexpr int32_t kFreeAttribute = 3;
constexpr int32_t kInternalDirection = 3;

// The name of a row of one of the POU lists searched by name (empty when
// the row is of no known class).
const std::string* NameOfPOURow(Ruk_CObject* row, int32_t& reference) {
    if (auto* r = dynamic_cast<Ruk_CPOUFunctions*>(row)) {
        reference = r->m_RefPOUs;
        return &r->m_Name;
    }
    if (auto* r = dynamic_cast<Ruk_CPOUFunctionBlocks*>(row)) {
        reference = r->m_RefPOUs;
        return &r->m_Name;
    }
    if (auto* r = dynamic_cast<Ruk_CTPOU*>(row)) {
        reference = r->m_RefPOUs;
        return &r->m_Name;
    }
    return nullptr;
}

// The last row of `list` named `name` (case-blind); 0 when none.
int32_t FindByName(const Ruk_CObList& list, const std::string& name, bool& found) {
    int32_t result = 0;
    found = false;
    for (const auto& item : list) {
        int32_t reference = 0;
        const std::string* rowName = NameOfPOURow(item.get(), reference);
        if (rowName && EqualsNoCase(*rowName, name)) {
            result = reference;
            found = true;
        }
    }
    return result;
}

}  // namespace

int Ruk_CDataServerInternal::_EndCopyTransaction(dao::Transaction& transaction) {
    const bool failed = ds.m_bCopyFailed != 0;
    ds.m_bCopyFailed = 0;
    try {
        if (!failed) {
            transaction.Commit();
            return 1;
        }
        transaction.Rollback();
    } catch (const dao::Exception&) {
        try {
            transaction.Rollback();
        } catch (const dao::Exception&) {
        }
    }
    // A date stamped inside the undone work is gone with it.
    ds.m_lLastModifDateResource = 0;
    ds.m_lLastModifDateTime = 0;
    return 0;
}

int Ruk_CDataServer::DsCopyPOU(int32_t source, int32_t destination, int copyLocalsAsVariables) {
    if (!_IsOpen() || !GetDatabase()) return 0;
    Ruk_CObList sources, destinations;
    DsGetAPOU(sources, source);
    const auto* sourcePOU = sources.GetAt<Ruk_CTPOU>(0);
    if (!sourcePOU) return 0;
    DsGetAPOU(destinations, destination);
    const auto* destinationPOU = destinations.GetAt<Ruk_CTPOU>(0);
    if (!destinationPOU) return 0;

    const int32_t sourceKind = sourcePOU->m_RefPOUtype;
    const int32_t destinationKind = destinationPOU->m_RefPOUtype;
    const int32_t destinationResource = destinationPOU->m_RefResource;
    const std::string destinationName = destinationPOU->m_Name;
    std::string functionName = destinationKind == RUK_POU_FUNCTION ? destinationName : std::string();
    const int sameResource = destinationResource == sourcePOU->m_RefResource ? 1 : 0;
    // The locals of a function block are always its local parameters.
    if (destinationKind == RUK_POU_FUNCTION_BLOCK) copyLocalsAsVariables = 0;

    dao::Transaction transaction(*GetDatabase());
    m_bCopyFailed = 0;
    int localParameters = 0;
    int otherParameters = 0;
    if (sourceKind == destinationKind ||
        (sourceKind == RUK_POU_FUNCTION && destinationKind == RUK_POU_FUNCTION_BLOCK)) {
        Internal()._CopyFFBParametersFromPOU(source, destination, functionName, sameResource, destinationResource);
    } else if (sourceKind == RUK_POU_FUNCTION && destinationKind == RUK_POU_PROGRAM) {
        otherParameters = 1;
    } else if (sourceKind == RUK_POU_PROGRAM && destinationKind == RUK_POU_FUNCTION) {
        Internal()._AddFunctionReturnParameter(destination, functionName);
    } else if (sourceKind == RUK_POU_FUNCTION_BLOCK && destinationKind == RUK_POU_FUNCTION) {
        int returnFound = 0;
        Internal()._CopyParametersOfFBInFunction(source, destination, functionName, returnFound);
        localParameters = 1;
        if (!returnFound) Internal()._AddFunctionReturnParameter(destination, functionName);
    } else if (sourceKind == RUK_POU_FUNCTION_BLOCK && destinationKind == RUK_POU_PROGRAM) {
        localParameters = 1;
        otherParameters = 1;
    }

    if (copyLocalsAsVariables)
        Internal()._CopyLocalVariablesOfPOU(source, destination, sameResource, destinationResource);
    else
        Internal()._CopyLocalVarInLocalParameters(source, destination, sameResource, destinationResource);
    if (localParameters || otherParameters)
        Internal()._CopyLocalParamInLocalVar(source, destination, sameResource, destinationResource, localParameters,
                                  otherParameters, destinationName);

    DsUpdateResourceModifDate(destinationResource);
    if (destinationKind == RUK_POU_FUNCTION_BLOCK) DsRAZCRCOfFunctionBlock(destination);
    const int result = Internal()._EndCopyTransaction(transaction);
    if (destinationKind == RUK_POU_FUNCTION_BLOCK) DsInvalidateTypesAndFBsCRC();
    return result;
}

int Ruk_CDataServerInternal::_AddFunctionReturnParameter(int32_t function, const std::string& name) {
    Ruk_CFbParam parameter(nullptr, "FB");
    parameter.m_RefParameter = 0;
    parameter.m_RefPOUs = function;
    parameter.m_Name = name;
    parameter.m_Order = 1;
    parameter.m_RefDefType = kDefaultReturnType;
    parameter.m_RefParDirection = kOutputDirection;
    parameter.m_RefParamInstance = RUK_PARAM_TYPED;
    Ruk_CFbParam writer(ds.GetDatabase(), "FB", 0, &ds);
    if (!writer.AddOrPutParameters(ds.GetDatabase(), parameter)) {
        ds.m_bCopyFailed = 1;
        return 0;
    }
    return 1;
}

int32_t Ruk_CDataServerInternal::_RetypeInstanceForResource(int32_t typePOU, int32_t destinationResource) {
    Ruk_CObList pous;
    ds.DsGetAPOU(pous, typePOU);
    const auto* pou = pous.GetAt<Ruk_CTPOU>(0);
    std::string name = pou ? pou->m_Name : std::string();
    return _SearchPOUNameInResource(destinationResource, name);
}

int Ruk_CDataServerInternal::_CopyFFBParametersFromPOU(int32_t source, int32_t destination, std::string& functionName,
                                               int sameResource, int32_t destinationResource) {
    Ruk_CObList parameters;
    if (!ds.DsGetFFBParameterFromPOU(parameters, source)) {
        ds.m_bCopyFailed = 1;
        return 0;
    }
    for (auto* from : parameters.OfType<Ruk_CQParameterOfFFB>()) {
        Ruk_CFbParam parameter(nullptr, "FB");
        ruk_ds::ToFbParam(*from, parameter);
        parameter.m_RefParameter = 0;  // a new row
        parameter.m_RefPOUs = destination;
        if (!functionName.empty() && from->m_RefParDirection == kOutputDirection) parameter.m_Name = functionName;
        if (from->m_RefParamInstance == RUK_PARAM_FB_INSTANCE && from->m_RefLibrary == 0 && !sameResource) {
            // A block of the source's resource: its namesake where the copy goes.
            const int32_t retyped = _RetypeInstanceForResource(from->m_RefDefType, destinationResource);
            if (retyped > 0) parameter.m_RefDefType = retyped;
        }
        if (!ds.DsAddOrUpdateParameters(parameter)) {
            _ShowMessage("Ruk_CDataServer::_CopyFFBParametersFromPOU, DsAddOrUpdateParameters not OK");
            ds.m_bCopyFailed = 1;
            continue;
        }
        _CopyParameterDimension(from->m_RefParameter, parameter.m_RefParameter);
    }
    return 1;
}

int Ruk_CDataServerInternal::_CopyParameterDimension(int32_t oldParameter, int32_t newParameter) {
    const auto copy = _CopyRanges<Ruk_CTFFBParameterDimension>(
        [&](Ruk_CObList& rows) { return ds.DsGetDimensionForParameter(rows, oldParameter); },
        &Ruk_CTFFBParameterDimension::m_RefParameter, newParameter, [this](auto& row) {
            if (ds.DsAddParameterDimension(row)) return true;
            _ShowMessage("Ruk_CDataServer::_CopyParameterDimension, DsAddOrPutParameterDimension not OK");
            return false;
        });
    return copy.complete ? 1 : 0;
}

int Ruk_CDataServerInternal::_CopyParametersOfFBInFunction(int32_t functionBlock, int32_t function,
                                                   std::string& functionName, int& returnFound) {
    Ruk_CObList parameters;
    if (!ds.DsGetFFBParameterFromPOU(parameters, functionBlock)) {
        ds.m_bCopyFailed = 1;
        return 0;
    }
    returnFound = 0;
    for (auto* from : parameters.OfType<Ruk_CQParameterOfFFB>()) {
        bool isReturn = false;
        if (from->m_RefParDirection == kOutputDirection && !returnFound) {
            isReturn = true;
        } else if (from->m_RefParDirection != kInputDirection) {
            // Local parameters, further outputs and other directions stay
            // behind (the local parameters become local variables).
            continue;
        }
        Ruk_CFbParam parameter(nullptr, "FB");
        ruk_ds::ToFbParam(*from, parameter);
        parameter.m_RefParameter = 0;  // a new row
        parameter.m_RefPOUs = function;
        if (isReturn) {
            parameter.m_Name = functionName;
            returnFound = 1;
        }
        if (!ds.DsAddOrUpdateParameters(parameter)) {
            _ShowMessage("Ruk_CDataServer::_CopyParametersOfFBInFunction, DsAddOrUpdateParameters not OK");
            ds.m_bCopyFailed = 1;
            continue;
        }
        if (!isReturn) _CopyParameterDimension(from->m_RefParameter, parameter.m_RefParameter);
    }
    return 1;
}

int Ruk_CDataServerInternal::_CopyLocalVariablesOfPOU(int32_t source, int32_t destination, int sameResource,
                                              int32_t destinationResource) {
    Ruk_CObList variables;
    if (!ds.DsGetLocalVarFromPOU(variables, source)) {
        ds.m_bCopyFailed = 1;
        return 0;
    }
    int result = 1;
    int32_t previous = 0;
    for (auto* from : variables.OfType<Ruk_CSymbolsAndDimension>()) {
        // One row per dimension range: the variable is copied at its first.
        if (previous != 0 && from->m_RefSymbols == previous) continue;
        previous = from->m_RefSymbols;
        Ruk_CTSymbols variable;
        variable.CopySymbolMembers(*from);
        variable.m_RefSymbols = 0;
        variable.m_RefResourcePOU = destination;
        variable.m_Wiring.clear();
        if (!sameResource) {
            variable.m_RefGroup = 0;
            if (from->m_RefVarInstance == RUK_VAR_FB_INSTANCE && from->m_RefLibrary == 0)
                variable.m_RefDefType = _RetypeInstanceForResource(from->m_RefDefType, destinationResource);
        }
        if (!ds.DsAddSymbols(variable, destinationResource)) {
            _ShowMessage("Ruk_CDataServer::_CopyLocalVariablesOfPOU, DsAddSymbols not OK");
            ds.m_bCopyFailed = 1;
            result = 0;
            continue;
        }
        if (!_CopyDimension(from->m_RefSymbols, variable.m_RefSymbols)) result = 0;
    }
    return result;
}

int Ruk_CDataServerInternal::_CopyLocalVarInLocalParameters(int32_t source, int32_t destination, int sameResource,
                                                    int32_t destinationResource) {
    Ruk_CObList variables;
    if (!ds.DsGetLocalVarFromPOU(variables, source)) {
        ds.m_bCopyFailed = 1;
        return 0;
    }
    int32_t previous = 0;
    for (auto* from : variables.OfType<Ruk_CSymbolsAndDimension>()) {
        if (previous != 0 && from->m_RefSymbols == previous) continue;
        previous = from->m_RefSymbols;
        Ruk_CFbParam parameter(nullptr, "FB");
        parameter.m_RefParameter = 0;
        parameter.m_RefPOUs = destination;
        parameter.m_Name = from->m_Name;
        parameter.m_Order = from->m_Order;
        parameter.m_RefDefType = from->m_RefDefType;
        parameter.m_StringSize = from->m_StringSize;
        parameter.m_RefParDirection = kLocalParameterDirection;
        parameter.m_RefParamInstance = from->m_RefVarInstance;
        parameter.m_RefLibrary = from->m_RefLibrary;
        if (!sameResource && from->m_RefVarInstance == RUK_VAR_FB_INSTANCE && from->m_RefLibrary == 0)
            parameter.m_RefDefType = _RetypeInstanceForResource(from->m_RefDefType, destinationResource);
        Ruk_CFbParam writer(ds.GetDatabase(), "FB", 0, &ds);
        if (!writer.AddOrPutParameters(ds.GetDatabase(), parameter)) {
            ds.m_bCopyFailed = 1;
            continue;
        }
        _CopyDimensionOfSymbolInParam(from->m_RefSymbols, parameter.m_RefParameter);
    }
    return 1;
}

int Ruk_CDataServerInternal::_CopyLocalParamInLocalVar(int32_t source, int32_t destination, int sameResource,
                                               int32_t destinationResource, int localParameters,
                                               int otherParameters, const std::string& destinationName) {
    Ruk_CObList parameters;
    if (!ds.DsGetParameterFromPOU(parameters, source)) {
        ds.m_bCopyFailed = 1;
        return 0;
    }
    for (auto* from : parameters.OfType<Ruk_CQParameterOfFFB>()) {
        std::string name = from->m_Name;
        if (from->m_RefParDirection == kLocalParameterDirection) {
            if (!localParameters) continue;
        } else {
            if (!otherParameters) continue;
            // A local variable may not carry the POU's own name.
            if (EqualsNoCase(name, destinationName)) name = "CopyOf" + name;
        }
        Ruk_CTSymbols variable;
        variable.m_RefSymbols = 0;
        variable.m_Name = name;
        variable.m_RefResourcePOU = destination;
        variable.m_RefVarInstance = from->m_RefParamInstance;
        variable.m_RefScope = RUK_SCOPE_LOCAL;
        variable.m_SingleTextLine = from->m_SingleTextLine;
        variable.m_RefDefType = from->m_RefDefType;
        variable.m_StringSize = from->m_StringSize;
        variable.m_RefAttribute = kFreeAttribute;
        variable.m_RefDirection = kInternalDirection;
        variable.m_RefGroup = 0;
        variable.m_IsRetain = 0;
        variable.m_Order = ds.DsGetMaxOrderOfVariable(destinationResource);
        variable.m_HasDimension = 0;
        variable.m_RefLibrary = from->m_RefLibrary;
        if (!sameResource && from->m_RefParamInstance == RUK_PARAM_FB_INSTANCE && from->m_RefLibrary == 0)
            variable.m_RefDefType = _RetypeInstanceForResource(from->m_RefDefType, destinationResource);
        if (!ds.DsAddSymbols(variable, destinationResource)) {
            _ShowMessage("Ruk_CDataServer::_CopyLocalParamInLocalVar, DsAddSymbols not OK");
            ds.m_bCopyFailed = 1;
            continue;
        }
        if (_CopyDimensionOfParamInSymbols(from->m_RefParameter, variable.m_RefSymbols)) {
            variable.m_HasDimension = 1;
            if (!ds.DsAddSymbols(variable, destinationResource)) ds.m_bCopyFailed = 1;
        }
    }
    return 1;
}

int Ruk_CDataServerInternal::_CopyDimensionOfParamInSymbols(int32_t parameter, int32_t variable) {
    Ruk_CTDimension writer(ds.GetDatabase(), &ds);
    const auto copy = _CopyRanges<Ruk_CTFFBParameterDimension>(
        [&](Ruk_CObList& rows) { return ds.DsGetDimensionForParameter(rows, parameter); },
        &Ruk_CTDimension::m_RefSymbols, variable,
        [&](Ruk_CTDimension& row) { return writer.AddOrPutDimension(ds.GetDatabase(), row) != 0; });
    return copy.written > 0 ? 1 : 0;
}

int Ruk_CDataServerInternal::_CopyDimensionOfSymbolInParam(int32_t variable, int32_t parameter) {
    Ruk_CTFFBParameterDimension writer(ds.GetDatabase(), &ds);
    const auto copy = _CopyRanges<Ruk_CTDimension>(
        [&](Ruk_CObList& rows) { return ds.DsGetDimensionForSymbols(rows, variable); },
        &Ruk_CTFFBParameterDimension::m_RefParameter, parameter, [&](Ruk_CTFFBParameterDimension& row) {
            return writer.AddFFBParameterDimension(ds.GetDatabase(), row) != 0;
        });
    return copy.read ? 1 : 0;
}

int32_t Ruk_CDataServerInternal::_SearchPOUNameInResource(int32_t resource, std::string& name) {
    int32_t generation3 = 0;
    int32_t target = -1;
    {
        Ruk_CObList targets;
        ds.DsGetTargetFromResource(targets, resource);
        if (const auto* row = targets.GetAt<Ruk_CTTarget>(0)) {
            generation3 = row->m_IsVelmora3;
            target = row->m_RefTarget;
        }
    }
    // Each list in turn; the first that holds the name decides.
    for (int list = 0; list < 5; ++list) {
        Ruk_CObList rows;
        switch (list) {
            case 0: ds.DsGetPOUFunctionsStd(generation3, rows); break;
            case 1: ds.DsGetPOUFunctionBlocksStd(generation3, rows); break;
            case 2: ds.DsGetPOUs(rows, resource); break;
            case 3: ds.DsGetPOUFunctionsForTarget(rows, target); break;
            default: ds.DsGetPOUFunctionBlocksForTarget(rows, target); break;
        }
        bool found = false;
        const int32_t pou = FindByName(rows, name, found);
        if (found) return pou;
    }
    return 0;
}
