// Type maps of the compiler database interface: every type row of the
// project and its libraries by (library, reference), the named types of
// each library and the names of types.
#include "toolchain/dbinterface/DDI_DbInterface.h"

#include "toolchain/dbinterface/DDI_Rows.h"
#include "platform/text/Text.h"

#include "database/recordsets/types/Ruk_CQElemAndArrayTypes.h"
#include "database/recordsets/types/Ruk_CQStructures.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"

namespace {

// Kinds of a type row, as m_RefDataType holds them. LoadTypeMaps picks a row's map by these two; a
// row of another kind goes to m_otherTypeMap.
constexpr int32_t kDataTypeArray = 4;
constexpr int32_t kDataTypeStructure = 5;

// The colon keeps the two numbers apart: library 1 with reference 12 gives 1:12 and library 11
// with reference 2 gives 11:2, where plain joining would give 112 for both.
std::string TypeKey(int32_t library, int32_t reference) {
    return std::to_string(library) + ":" + std::to_string(reference);
}

}  // namespace

// Deletes the rows, which the maps own, so a pointer got from FindTypeRow must not be used after
// this or after a new load.
void DDI_CDbInterface::ClearTypeMaps() {
    m_arrayMap.clear();
    m_structureMap.clear();
    m_otherTypeMap.clear();
}

void DDI_CDbInterface::LoadTypeMaps() {
    // The flag is on for this one query and goes back to 0 at the end; a return added in between
    // would leave it set for later queries.
    m_server.DsSetAddLibrariesObjectsInListsFlag(1);
    ClearTypeMaps();
    Ruk_CObList rows;
    m_server.DsGetTypes(rows, nullptr);
    // One below the first user number, because ++counter raises it before use: the first user type
    // gets DDI_FIRST_USER_TYPE_REF itself.
    int32_t counter = DDI_FIRST_USER_TYPE_REF - 1;
    for (auto& item : rows.Items()) {
        auto* row = dynamic_cast<Ruk_CTDefinitionType*>(item.get());
        if (!row) continue;
        const std::string key = TypeKey(row->m_lLibraryReference, row->m_RefDefType);
        auto& map = row->m_RefDataType == kDataTypeStructure ? m_structureMap
                    : row->m_RefDataType == kDataTypeArray   ? m_arrayMap
                                                             : m_otherTypeMap;
        // The first row of a key wins. A later one stays in `rows` and is deleted with it, and
        // since this test comes before the numbering it uses up no user number.
        if (map.count(key)) continue;
        if (&map == &m_otherTypeMap) {
            const int32_t elementary = DDI_ElementaryReferenceOfName(row->m_Name);
            // In this map m_RefDefType1 carries the type's number, replacing what the query
            // delivered: the fixed reference if the name is an elementary one, otherwise the next
            // user number.
            row->m_RefDefType1 = elementary ? elementary : ++counter;
        }
        // Ownership passes from the list to the map; without the release both would delete the
        // row.
        item.release();
        map[key].reset(row);
    }
    m_server.DsSetAddLibrariesObjectsInListsFlag(0);
}

const Ruk_CTDefinitionType* DDI_CDbInterface::FindTypeRow(int32_t typeReference, int32_t libraryReference) const {
    const std::string key = TypeKey(libraryReference, typeReference);
    for (const auto* map : {&m_otherTypeMap, &m_arrayMap, &m_structureMap}) {
        auto it = map->find(key);
        if (it != map->end()) return it->second.get();
    }
    return nullptr;
}

int32_t DDI_CDbInterface::GetTypeKey(int32_t typeReference, int32_t libraryReference) const {
    // References up to 6, so 0 and negative ones too, are their own key and need no loaded row.
    // Above 6, a type without a row gives -1.
    if (typeReference <= 6) return typeReference;
    const Ruk_CTDefinitionType* row = FindTypeRow(typeReference, libraryReference);
    // The check value the server keeps for the type: equal for equal types.
    return row ? row->m_CRC : -1;
}

void DDI_CDbInterface::GetTypeName(int32_t typeReference, int32_t libraryIndex, std::string& out) const {
    static const char* const kBasic[] = {"BOOL", "SINT", "DINT", "REAL", "TIME", "STRING"};
    out.clear();
    auto findElem = [](const Ruk_CObList& rows, int32_t reference) {
        return ddi_rows::FindRow<Ruk_CQElemAndArrayTypes>(
            rows, [&](const Ruk_CQElemAndArrayTypes& r) { return r.m_RefDefType == reference; });
    };
    auto findStruct = [](const Ruk_CObList& rows, int32_t reference) {
        return ddi_rows::FindRow<Ruk_CQStructures>(
            rows, [&](const Ruk_CQStructures& r) { return r.m_Struct_RefDefType == reference; });
    };
    // Entry 0 holds the project's elementary types. A reference found there is never looked up
    // among structures; 3, for example, gives kBasic[2], DINT, whatever the library index.
    auto projectTypes = m_elemTypesByRef.find(0);
    const bool inProject =
        projectTypes != m_elemTypesByRef.end() && projectTypes->second.count(typeReference) != 0;
    if (inProject) {
        if (typeReference >= 1 && typeReference <= 6) {
            out = kBasic[typeReference - 1];
            return;
        }
        if (libraryIndex < 1) {
            if (const auto* row = findElem(m_projectElemTypes, typeReference)) out = row->m_Name;
            return;
        }
    } else {
        if (libraryIndex == 0) {
            if (const auto* row = findElem(m_projectElemTypes, typeReference))
                out = row->m_Name;
            else if (const auto* s = findStruct(m_projectStructures, typeReference))
                out = s->m_Struct_Name;
            return;
        }
        // For a library the structures are asked before the elementary and array types, the
        // reverse of the project's order above. When neither has the reference, `out` stays empty.
        if (const Ruk_CObList* structures = ddi_rows::Slot(m_libraryStructures, libraryIndex))
            if (const auto* s = findStruct(*structures, typeReference)) {
                out = s->m_Struct_Name;
                return;
            }
    }
    if (const Ruk_CObList* types = ddi_rows::Slot(m_libraryElemTypes, libraryIndex))
        if (const auto* row = findElem(*types, typeReference)) out = row->m_Name;
}

uint16_t DDI_CDbInterface::GetNamedTypeRef(DDI_ENamedType type, int32_t libraryIndex) {
    auto& values = m_namedTypes[type];
    if (libraryIndex < 0) return 0;
    // Reading grows the vector as well, so the index below is valid for a library not seen before;
    // the 0 it then returns means the type is not defined there.
    if (static_cast<size_t>(libraryIndex) >= values.size()) values.resize(static_cast<size_t>(libraryIndex) + 1, 0);
    return values[static_cast<size_t>(libraryIndex)];
}

void DDI_CDbInterface::SetNamedTypeRef(DDI_ENamedType type, int32_t typeReference, int32_t libraryIndex) {
    if (libraryIndex < 0) return;
    auto& values = m_namedTypes[type];
    if (static_cast<size_t>(libraryIndex) >= values.size()) values.resize(static_cast<size_t>(libraryIndex) + 1, 0);
    values[static_cast<size_t>(libraryIndex)] = static_cast<uint16_t>(typeReference);
}

int32_t DDI_CDbInterface::GetLastLibraryIndex() const {
    // Needs the map's order by library. LoadTypes makes an entry only for an elementary row, so a
    // library without one is not counted, and 0 means that only the project has entries.
    return m_elemTypesByRef.empty() ? -1 : m_elemTypesByRef.rbegin()->first;
}

std::string DDI_CDbInterface::GenericTypeName(int32_t typeReference, int32_t libraryReference) const {
    constexpr int32_t kDataTypeGeneric = 2;
    const Ruk_CTDefinitionType* row = FindTypeRow(typeReference, libraryReference);
    // The project is asked only if the library has no such row at all. A library row of another
    // kind ends the search with an empty name, which IsGenericType reads as no.
    if (!row && libraryReference != 0) row = FindTypeRow(typeReference, 0);
    return row && row->m_RefDataType == kDataTypeGeneric ? plat::text::ToUpperAscii(row->m_Name) : std::string();
}

bool DDI_CDbInterface::IsGenericType(int32_t typeReference, int32_t libraryReference) const {
    return !GenericTypeName(typeReference, libraryReference).empty();
}
