// Reads of the objects of one attached library through its prepared
// queries (or, for three of them, its tables). Rows that designate objects
// the library defines itself get the library's reference, so that callers
// can tell them from standard objects: types above 6 and, for block
// instances, blocks above 75.
#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/types/Ruk_CFunctionAndParameter.h"
#include "database/recordsets/types/Ruk_CQElemAndArrayTypes.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CQStructures.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"

namespace {

constexpr int32_t kLastStandardType = 6;
constexpr int32_t kLastStandardBlock = 75;

bool IsLibraryVariable(int32_t instanceKind, int32_t type) {
    return (instanceKind == 1 && type > kLastStandardType) || (instanceKind == 2 && type > kLastStandardBlock);
}

}  // namespace

namespace {

// Runs the library's query of `kind` through `reader`: without parameter,
// or with the long parameter `name` = `value` when `name` is given.
int RunLibraryQuery(Ruk_CDataServer& server, Ruk_CGrid& reader, Ruk_CObList& list, int kind,
                    int32_t libraryReference, const char* name = nullptr, int32_t value = 0) {
    if (!server._IsOpen()) return 0;
    dao::QueryDef* def = Ruk_CDataServerInternal(server)._GetLibraryDynamicQuery(kind, libraryReference);
    if (!def) return 0;
    if (name) return reader.GetInfoFromDynamicQuery(&list, *def, value, name);
    return reader.GetInfoFromDynamicQuery(&list, *def);
}

// Switches the server's message boxes off for the life of a scope.
class LibraryQuietScope {
public:
    explicit LibraryQuietScope(int32_t& flag) : flag_(flag) { flag_ = 0; }
    ~LibraryQuietScope() { flag_ = 1; }

private:
    int32_t& flag_;
};

}  // namespace

int Ruk_CDataServer::DsGetAllFunctionsForLib(Ruk_CObList& list, int32_t libraryReference) {
    Ruk_CFunctionsForLib reader(libraryReference, GetDatabase(), this);
    return RunLibraryQuery(*this, reader, list, 1, libraryReference);
}

int Ruk_CDataServer::DsGetCFunctionsForLib(Ruk_CObList& list, int32_t libraryReference) {
    Ruk_CCFunctionsForLib reader(libraryReference, GetDatabase(), this);
    return RunLibraryQuery(*this, reader, list, 2, libraryReference);
}

int Ruk_CDataServer::DsGetFunctionsAndParametersForLibForAllTargets(Ruk_CObList& list, int32_t libraryReference) {
    Ruk_CFunctionAndParameterForLib reader(libraryReference, GetDatabase(), 0);
    return RunLibraryQuery(*this, reader, list, 3, libraryReference);
}

int Ruk_CDataServer::DsGetFunctionsAndParametersForLibForTarget(Ruk_CObList& list, int32_t libraryReference,
                                                                int32_t target) {
    Ruk_CFunctionAndParameterForLib reader(libraryReference, GetDatabase(), 1);
    return RunLibraryQuery(*this, reader, list, 4, libraryReference, "Target", target);
}

int Ruk_CDataServer::DsGetCFunctionsAndParametersForLibForTarget(Ruk_CObList& list, int32_t libraryReference,
                                                                 int32_t target) {
    // Kind 5 is never prepared: this read always finds no query.
    Ruk_CCFunctionAndParameterForLib reader(libraryReference, GetDatabase(), 1);
    return RunLibraryQuery(*this, reader, list, 5, libraryReference, "Target", target);
}

int Ruk_CDataServer::DsGetLocalVarFromLibPOU(Ruk_CObList& list, int32_t libraryReference, int32_t pou) {
    Ruk_CSymbolsAndDimensionForLib reader(GetDatabase(), 1);
    int result = RunLibraryQuery(*this, reader, list, 6, libraryReference, "POUs", pou);
    if (result)
        for (auto* row : list.OfType<Ruk_CSymbolsAndDimension>())
            if (IsLibraryVariable(row->m_RefVarInstance, row->m_RefDefType)) row->m_RefLibrary = libraryReference;
    return result;
}

int Ruk_CDataServer::DsGetStructureTypesForLib(Ruk_CObList& list, int32_t libraryReference) {
    Ruk_CStructuresForLib reader(GetDatabase(), 0);
    int result = RunLibraryQuery(*this, reader, list, 7, libraryReference);
    if (result)
        for (auto* row : list.OfType<Ruk_CQStructures>())
            if (row->m_Field_RefDefType1 > kLastStandardType) row->m_Field_RefLibrary = libraryReference;
    return result;
}

int Ruk_CDataServer::DsGetElementaryAndArrayTypesForLib(Ruk_CObList& list, int32_t libraryReference) {
    Ruk_CQElemAndArrayTypesForLib reader(GetDatabase(), 0);
    int result = RunLibraryQuery(*this, reader, list, 8, libraryReference);
    if (result)
        for (auto* row : list.OfType<Ruk_CQElemAndArrayTypes>())
            if (row->m_RefDefType1 > kLastStandardType) row->m_RefLibrary = libraryReference;
    return result;
}

int Ruk_CDataServer::DsGetAllGlobalSymbolsForLib(Ruk_CObList& list, int32_t libraryReference) {
    Ruk_CSymbolsAndDimensionForLib reader(GetDatabase(), 0);
    int result = RunLibraryQuery(*this, reader, list, 9, libraryReference);
    if (result)
        for (auto* row : list.OfType<Ruk_CSymbolsAndDimension>())
            if (IsLibraryVariable(row->m_RefVarInstance, row->m_RefDefType)) row->m_RefLibrary = libraryReference;
    return result;
}

int Ruk_CDataServer::DsGetAllFunctionBlocksForLib(Ruk_CObList& list, int32_t libraryReference) {
    Ruk_CFunctionBlocksForLib reader(libraryReference, GetDatabase(), this);
    return RunLibraryQuery(*this, reader, list, 10, libraryReference);
}

int Ruk_CDataServer::DsGetCFunctionBlocksForLib(Ruk_CObList& list, int32_t libraryReference) {
    Ruk_CCFunctionBlocksForLib reader(libraryReference, GetDatabase(), this);
    return RunLibraryQuery(*this, reader, list, 11, libraryReference);
}

int Ruk_CDataServer::DsGetFBAndParametersForLibForAllTargets(Ruk_CObList& list, int32_t libraryReference) {
    Ruk_CFBAndParameterForLib reader(libraryReference, GetDatabase(), 0);
    return RunLibraryQuery(*this, reader, list, 12, libraryReference);
}

int Ruk_CDataServer::DsGetFBAndParametersForLibForTarget(Ruk_CObList& list, int32_t libraryReference,
                                                         int32_t target) {
    Ruk_CFBAndParameterForLib reader(libraryReference, GetDatabase(), 1);
    return RunLibraryQuery(*this, reader, list, 13, libraryReference, "Target", target);
}

int Ruk_CDataServer::DsGetCFBAndParametersForLibForTarget(Ruk_CObList& list, int32_t libraryReference,
                                                          int32_t target) {
    Ruk_CCFBAndParameterForLib reader(libraryReference, GetDatabase(), 1);
    return RunLibraryQuery(*this, reader, list, 14, libraryReference, "Target", target);
}

int Ruk_CDataServer::DsGetFieldsOfStructureForLib(Ruk_CObList& list, int32_t libraryReference, int32_t structure) {
    Ruk_CTFields reader(GetDatabase(), this);
    int result = RunLibraryQuery(*this, reader, list, 18, libraryReference, "Structures", structure);
    if (result)
        for (auto* row : list.OfType<Ruk_CTFields>())
            if (row->m_RefDefType1 > kLastStandardType) row->m_RefLibrary = libraryReference;
    return result;
}

int Ruk_CDataServer::DsGetAllPOUParametersForLib(Ruk_CObList& list, int32_t libraryReference) {
    Ruk_CQParameterOfFFB reader(GetDatabase(), this);
    int result = RunLibraryQuery(*this, reader, list, 19, libraryReference);
    if (result)
        for (auto* row : list.OfType<Ruk_CQParameterOfFFB>())
            if (IsLibraryVariable(row->m_RefParamInstance, row->m_RefDefType)) row->m_RefLibrary = libraryReference;
    return result;
}

int Ruk_CDataServer::DsGetParametersInstanceOfPOUForLib(Ruk_CObList& list, int32_t libraryReference, int32_t pou) {
    Ruk_CQParameterOfFFB reader(GetDatabase(), this);
    int result = RunLibraryQuery(*this, reader, list, 20, libraryReference, "POUs", pou);
    if (result)
        for (auto* row : list.OfType<Ruk_CQParameterOfFFB>())
            if (IsLibraryVariable(row->m_RefParamInstance, row->m_RefDefType)) row->m_RefLibrary = libraryReference;
    return result;
}

int Ruk_CDataServer::DsGetDimensionForArraysForlib(Ruk_CObList& list, int32_t libraryReference) {
    Ruk_CTArrayDimension reader(GetDatabase(), this);
    return RunLibraryQuery(*this, reader, list, 24, libraryReference);
}

int Ruk_CDataServer::DsGetDefinedWordsForLib(Ruk_CObList& list, int32_t libraryReference) {
    if (!_IsOpen()) return 0;
    Ruk_CTDefines reader(GetDatabase(), this);
    return reader.GetInfoFromSource(&list, Internal()._LibraryKey(libraryReference) + "_Defines", RUK_SOURCE_LIBRARY_TABLE);
}

int Ruk_CDataServer::DsGetTypesForLib(Ruk_CObList& list, int32_t libraryReference) {
    if (!_IsOpen()) return 0;
    Ruk_CTDefinitionType reader(GetDatabase(), this);
    reader.SetDataServerPtr(this);
    int result;
    {
        // A library whose table cannot be read is passed over silently.
        LibraryQuietScope quiet(m_bAllowErrorMessage);
        result = reader.GetInfoFromSource(&list, Internal()._LibraryKey(libraryReference) + "_Definition type",
                                          RUK_SOURCE_LIBRARY_TABLE);
    }
    if (result)
        for (auto* row : list.OfType<Ruk_CTDefinitionType>())
            if (row->m_RefDefType1 > kLastStandardType) row->m_RefLibrary = libraryReference;
    return result;
}

int Ruk_CDataServer::DsGetTargetForLib(Ruk_CObList& list, int32_t libraryReference) {
    if (!_IsOpen()) return 0;
    Ruk_CTTarget reader(GetDatabase(), this);
    reader.SetDataServerPtr(this);
    LibraryQuietScope quiet(m_bAllowErrorMessage);
    return reader.GetInfoFromSource(&list, Internal()._LibraryKey(libraryReference) + "_Target", RUK_SOURCE_LIBRARY_TABLE);
}
