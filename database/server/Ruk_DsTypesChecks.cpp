// Consistency checks of user-defined types: no structure or array may
// contain itself, directly or through other types; an array needs an
// element type; the fields of a structure are named, typed and distinct.
// A check answers 0 when its rule holds, else a message number, and hands
// the offending name back.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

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

// A type is identified by its reference and its library.
using TypeKey = std::pair<int32_t, int32_t>;

// What one recursion check keeps between the walks of its types: the rows
// by type, the types on the path being walked, and the types already known
// to hold no recursion (each is walked once, however many types hold it).
struct Ruk_STypeWalk {
    std::map<TypeKey, const Ruk_CTDefinitionType*> rows;
    std::set<TypeKey> onPath;
    std::set<TypeKey> free;
};

namespace {

Ruk_STypeWalk IndexTypes(const Ruk_CObList& types) {
    Ruk_STypeWalk walk;
    // The first row of a type in list order is the one used.
    for (const auto* row : types.OfType<Ruk_CTDefinitionType>())
        walk.rows.emplace(TypeKey{row->m_RefDefType, row->m_lLibraryReference}, row);
    return walk;
}

}  // namespace

int Ruk_CDataServerInternal::_CheckType(Ruk_STypeWalk& walk, int32_t type, int32_t libraryReference, int pop) {
    if (type <= kLastBasicType) return 1;
    const TypeKey key{type, libraryReference};
    if (walk.onPath.count(key)) return 0;
    if (walk.free.count(key)) return 1;
    ds.m_aVisitedTypes.push_back(type);
    ds.m_aVisitedTypeLibraries.push_back(libraryReference);
    walk.onPath.insert(key);

    // The path holds each type once; its entry is the last or near it.
    auto popEntry = [this, &walk](const TypeKey& entry) {
        if (!walk.onPath.erase(entry)) return;
        for (size_t i = ds.m_aVisitedTypes.size(); i-- > 0;)
            if (ds.m_aVisitedTypes[i] == entry.first && ds.m_aVisitedTypeLibraries[i] == entry.second) {
                ds.m_aVisitedTypes.erase(ds.m_aVisitedTypes.begin() + static_cast<std::ptrdiff_t>(i));
                ds.m_aVisitedTypeLibraries.erase(ds.m_aVisitedTypeLibraries.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    };

    int result = 1;
    const auto found = walk.rows.find(key);
    const Ruk_CTDefinitionType* row = found == walk.rows.end() ? nullptr : found->second;
    if (row && row->m_RefDataType == RUK_DATATYPE_ARRAY) {
        result = _CheckType(walk, row->m_RefDefType1, row->m_RefLibrary, pop);
    } else if (row && row->m_RefDataType == RUK_DATATYPE_STRUCTURE) {
        Ruk_CObList fields;
        ds.DsGetFieldsOfStructure(fields, type, libraryReference);
        for (const auto* field : fields.OfType<Ruk_CTFields>()) {
            result = _CheckType(walk, field->m_RefDefType1, field->m_RefLibrary, 1);
            if (!result) break;
            // Two fields may share a type.
            popEntry({field->m_RefDefType1, field->m_RefLibrary});
        }
    }
    // A type whose walk met no type of its path holds no recursion, whatever
    // path leads to it later.
    if (result) walk.free.insert(key);
    if (pop) popEntry(key);
    return result;
}

int32_t Ruk_CDataServer::DsCheckTypeRecursivity(std::string& name) {
    const int32_t savedFlag = m_bAddLibrariesObjectsInLists;
    m_bAddLibrariesObjectsInLists = 1;
    Ruk_CObList types;
    if (!DsGetTypes(types, nullptr)) Internal()._ShowMessage("Ruk_CDataServer::DsCheckTypeRecursivity, DsGetTypes not OK");
    Ruk_STypeWalk walk = IndexTypes(types);
    int32_t answer = 0;
    for (const auto* row : types.OfType<Ruk_CTDefinitionType>()) {
        if (!ChecksIsComposite(row->m_RefDataType)) continue;
        const int free = Internal()._CheckType(walk, row->m_RefDefType, row->m_lLibraryReference, 0);
        m_aVisitedTypes.clear();
        m_aVisitedTypeLibraries.clear();
        walk.onPath.clear();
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
                                     std::map<int32_t, bool>& visited, std::set<int32_t>& free, int32_t type,
                                     int32_t libraryReference, int pop) {
    if (type <= kLastBasicType) return 1;
    if (visited[type]) return 0;
    if (free.count(type)) return 1;
    visited[type] = true;
    int result = 1;
    const auto found = types.find(type);
    if (found != types.end()) {
        const Ruk_CTDefinitionType* row = found->second;
        if (row->m_RefDataType == RUK_DATATYPE_ARRAY) {
            result = _CheckTypeOfLib(types, visited, free, row->m_RefDefType1, libraryReference, pop);
        } else if (row->m_RefDataType == RUK_DATATYPE_STRUCTURE) {
            Ruk_CObList fields;
            ds.DsGetFieldsOfStructureForLib(fields, libraryReference, type);
            for (const auto* field : fields.OfType<Ruk_CTFields>()) {
                result = _CheckTypeOfLib(types, visited, free, field->m_RefDefType1, libraryReference, 1);
                if (!result) break;
                visited[field->m_RefDefType1] = false;
            }
        }
    }
    // Known free, it is not walked again (see _CheckType).
    if (result) free.insert(type);
    if (pop) visited[type] = false;
    return result;
}

int32_t Ruk_CDataServer::DsCheckTypeRecursivityForLib(std::string& name, int32_t libraryReference) {
    Ruk_CObList list;
    if (!DsGetTypesForLib(list, libraryReference))
        Internal()._ShowMessage("Ruk_CDataServer::DsCheckTypeRecursivityForLib, DsGetTypesFor not OK");
    std::map<int32_t, const Ruk_CTDefinitionType*> types;
    for (const auto* row : list.OfType<Ruk_CTDefinitionType>()) types[row->m_RefDefType] = row;
    std::set<int32_t> free;
    for (const auto* row : list.OfType<Ruk_CTDefinitionType>()) {
        if (!ChecksIsComposite(row->m_RefDataType)) continue;
        std::map<int32_t, bool> visited;
        if (!Internal()._CheckTypeOfLib(types, visited, free, row->m_RefDefType, libraryReference, 0)) {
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
