// Consistency checks of user-defined types: no structure or array may
// contain itself, directly or through other types; an array needs an
// element type; the fields of a structure are named, typed and distinct.
// A check answers 0 when its rule holds, else a message number, and hands
// the offending name back.
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFields.h"

namespace {

// References 1 to 6 are the first elementary types: never examined.
constexpr int32_t kLastBasicType = 6;

bool ChecksIsComposite(int32_t kind) { return kind == RUK_DATATYPE_ARRAY || kind == RUK_DATATYPE_STRUCTURE; }

// The field rules over fields read in order.
int32_t CheckFields(const Ruk_CObList& fields, std::string& name) {
    std::set<std::string> seen;
    for (const auto* field : fields.OfType<Ruk_CTFields>()) {
        if (field->m_Name.empty()) return 58;
        name = field->m_Name;
        if (field->m_RefDefType1 == 0) return 85;
        if (!seen.insert(ruk_ds::NameToUpper(field->m_Name)).second) return 54;
    }
    return 0;
}

}  // namespace

// --- recursion in the project (library types included) ---------------------------------------

int Ruk_CDataServerInternal::_CheckType(const Ruk_CObList& types, int32_t type, int32_t libraryReference, int pop) {
    if (type <= kLastBasicType) return 1;
    for (size_t i = 0; i < ds.m_aVisitedTypes.size(); ++i)
        if (ds.m_aVisitedTypes[i] == type && ds.m_aVisitedTypeLibraries[i] == libraryReference) return 0;
    ds.m_aVisitedTypes.push_back(type);
    ds.m_aVisitedTypeLibraries.push_back(libraryReference);

    auto popEntries = [this](int32_t t, int32_t l) {
        for (size_t i = ds.m_aVisitedTypes.size(); i-- > 0;)
            if (ds.m_aVisitedTypes[i] == t && ds.m_aVisitedTypeLibraries[i] == l) {
                ds.m_aVisitedTypes.erase(ds.m_aVisitedTypes.begin() + static_cast<std::ptrdiff_t>(i));
                ds.m_aVisitedTypeLibraries.erase(ds.m_aVisitedTypeLibraries.begin() + static_cast<std::ptrdiff_t>(i));
            }
    };

    int result = 1;
    const Ruk_CTDefinitionType* row = nullptr;
    for (const auto* candidate : types.OfType<Ruk_CTDefinitionType>())
        if (candidate->m_RefDefType == type && candidate->m_lLibraryReference == libraryReference) {
            row = candidate;
            break;
        }
    if (row && row->m_RefDataType == RUK_DATATYPE_ARRAY) {
        result = _CheckType(types, row->m_RefDefType1, row->m_RefLibrary, pop);
    } else if (row && row->m_RefDataType == RUK_DATATYPE_STRUCTURE) {
        Ruk_CObList fields;
        ds.DsGetFieldsOfStructure(fields, type, libraryReference);
        for (const auto* field : fields.OfType<Ruk_CTFields>()) {
            result = _CheckType(types, field->m_RefDefType1, field->m_RefLibrary, 1);
            if (!result) break;
            // Two fields may share a type.
            popEntries(field->m_RefDefType1, field->m_RefLibrary);
        }
    }
    if (pop) popEntries(type, libraryReference);
    return result;
}

int32_t Ruk_CDataServer::DsCheckTypeRecursivity(std::string& name) {
    const int32_t savedFlag = m_bAddLibrariesObjectsInLists;
    m_bAddLibrariesObjectsInLists = 1;
    Ruk_CObList types;
    if (!DsGetTypes(types, nullptr)) Internal()._ShowMessage("Ruk_CDataServer::DsCheckTypeRecursivity, DsGetTypes not OK");
    int32_t answer = 0;
    for (const auto* row : types.OfType<Ruk_CTDefinitionType>()) {
        if (!ChecksIsComposite(row->m_RefDataType)) continue;
        const int free = Internal()._CheckType(types, row->m_RefDefType, row->m_lLibraryReference, 0);
        m_aVisitedTypes.clear();
        m_aVisitedTypeLibraries.clear();
        if (!free) {
            name = row->m_Name;
            answer = 81;
            break;
        }
    }
    m_bAddLibrariesObjectsInLists = savedFlag;
    return answer;
}

// --- recursion in one library ---------------------------------------------------------------------

int Ruk_CDataServerInternal::_CheckTypeOfLib(const std::map<int32_t, const Ruk_CTDefinitionType*>& types,
                                     std::map<int32_t, bool>& visited, int32_t type, int32_t libraryReference,
                                     int pop) {
    if (type <= kLastBasicType) return 1;
    if (visited[type]) return 0;
    visited[type] = true;
    int result = 1;
    const auto found = types.find(type);
    if (found != types.end()) {
        const Ruk_CTDefinitionType* row = found->second;
        if (row->m_RefDataType == RUK_DATATYPE_ARRAY) {
            result = _CheckTypeOfLib(types, visited, row->m_RefDefType1, libraryReference, pop);
        } else if (row->m_RefDataType == RUK_DATATYPE_STRUCTURE) {
            Ruk_CObList fields;
            ds.DsGetFieldsOfStructureForLib(fields, libraryReference, type);
            for (const auto* field : fields.OfType<Ruk_CTFields>()) {
                result = _CheckTypeOfLib(types, visited, field->m_RefDefType1, libraryReference, 1);
                if (!result) break;
                visited[field->m_RefDefType1] = false;
            }
        }
    }
    if (pop) visited[type] = false;
    return result;
}

int32_t Ruk_CDataServer::DsCheckTypeRecursivityForLib(std::string& name, int32_t libraryReference) {
    Ruk_CObList list;
    if (!DsGetTypesForLib(list, libraryReference))
        Internal()._ShowMessage("Ruk_CDataServer::DsCheckTypeRecursivityForLib, DsGetTypesFor not OK");
    std::map<int32_t, const Ruk_CTDefinitionType*> types;
    for (const auto* row : list.OfType<Ruk_CTDefinitionType>()) types[row->m_RefDefType] = row;
    for (const auto* row : list.OfType<Ruk_CTDefinitionType>()) {
        if (!ChecksIsComposite(row->m_RefDataType)) continue;
        std::map<int32_t, bool> visited;
        if (!Internal()._CheckTypeOfLib(types, visited, row->m_RefDefType, libraryReference, 0)) {
            name = row->m_Name;
            return 81;
        }
    }
    return 0;
}

// --- arrays and structures ------------------------------------------------------------------------

int32_t Ruk_CDataServer::DsCheckArrayType() {
    Ruk_CObList arrays;
    if (!DsGetArraysType(arrays)) return 0;
    for (const auto* row : arrays.OfType<Ruk_CTDefinitionType>())
        if (row->m_RefDefType1 == 0) return 85;
    return 0;
}

int32_t Ruk_CDataServer::DsCheckStructureFields(int32_t structure, std::string& name) {
    name.clear();
    Ruk_CObList fields;
    if (!DsGetFieldsOfStructure(fields, structure)) return 0;
    return CheckFields(fields, name);
}

int32_t Ruk_CDataServer::DsCheckStructureFieldsForLib(int32_t structure, std::string& name,
                                                      int32_t libraryReference) {
    name.clear();
    Ruk_CObList fields;
    if (!DsGetFieldsOfStructureForLib(fields, libraryReference, structure)) return 0;
    return CheckFields(fields, name);
}
