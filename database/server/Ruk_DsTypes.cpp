// Data types of a project: type rows, the fields of structures, the bounds
// of array types, of array variables and of array parameters, and their
// dimension texts ("[1..10,0..3]"). Every change of a type, field or bound
// clears the check values that depend on it and asks for a rebuild of the
// known check values.
#include <limits>
#include <memory>
#include <set>
#include <utility>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/grids/Ruk_CGridColumns.h"
#include "database/recordsets/grids/Ruk_CQDimension.h"
#include "database/recordsets/targets/Ruk_CTTargetFeatures.h"
#include "database/recordsets/types/Ruk_CQCountArrayDimension.h"
#include "database/recordsets/types/Ruk_CQElemAndArrayTypes.h"
#include "database/recordsets/types/Ruk_CQStructures.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFFBParameterDimension.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

using ruk_ds::Qualified;
using ruk_ds::Read;
using ruk_ds::ReadQuery;

namespace {

// Leaves an incremental compile mark for the project as a whole: mode 2 goes with empty names,
// while DsUpdateFunctionBlocksWithCRC passes mode 1 when it can name a configuration and a
// resource.
void TypesMarkProject(Ruk_CDataServer& ds) { Ruk_CDataServerInternal(ds)._ManageIncCompile(2, "", "", ""); }

// The (reference, library) pairs of a list of library type rows.
std::set<std::pair<int32_t, int32_t>> TypeKeys(const Ruk_CObList& types) {
    // A type reference alone does not identify a type across libraries, so the key is a pair. Rows
    // must already carry their library in m_lLibraryReference.
    std::set<std::pair<int32_t, int32_t>> keys;
    for (const auto* row : types.OfType<Ruk_CTDefinitionType>())
        keys.emplace(row->m_RefDefType, row->m_lLibraryReference);
    return keys;
}

// The path of a library of the server's list ("" when not listed).
std::string LibraryPath(const Ruk_CDataServer& ds, int32_t libraryReference) {
    // The first row with the reference decides. The caches below call this once per library and
    // stamp the result on the rows they keep.
    for (const auto* library : ds.GetLibrariesList().OfType<Ruk_CTLibraries>())
        if (library->m_RefLibrary == libraryReference) return library->m_FullPath;
    return std::string();
}

}  // namespace

// --- libraries ---------------------------------------------------------------------------

std::vector<int32_t> Ruk_CDataServerInternal::_LinkedLibraryReferences() {
    // The link status is asked again for each library on every call, so the result follows the
    // present state. The order is that of the server's library list.
    std::vector<int32_t> references;
    for (const auto* library : ds.m_pLibraries.OfType<Ruk_CTLibraries>())
        if (ds.DsGetLibraryStatusFromPath(library->m_FullPath) == RUK_LIB_LINKED)
            references.push_back(library->m_RefLibrary);
    return references;
}

// Keeps no cache of its own. It takes the array rows out of the list of all library types, and
// returns the result of that read even when some rows were handed over.
int Ruk_CDataServer::DsGetArraysTypeOfAllLibs(Ruk_CObList& list) {
    Ruk_CObList types;
    const int result = DsGetTypesOfAllLibs(types);
    for (auto& item : types) {
        auto* row = dynamic_cast<Ruk_CTDefinitionType*>(item.get());
        if (!row || row->m_RefDataType != RUK_DATATYPE_ARRAY) continue;
        // A row that does not name its library yet takes it from m_RefLibrary, so that a caller
        // can tell it from a project row, which has 0.
        if (row->m_lLibraryReference == 0) row->m_lLibraryReference = row->m_RefLibrary;
        // Ownership moves from the temporary list to the caller's list without a copy. The slot
        // left behind is empty, which does no harm because the loop does not come back to it.
        list.AddTail(std::unique_ptr<Ruk_CTDefinitionType>(static_cast<Ruk_CTDefinitionType*>(item.release())));
    }
    return result;
}

// Fills m_AllLibsArrayDimensions on the first call and answers from it while its flag stays set.
// The caller's list is extended, not replaced.
int Ruk_CDataServer::DsGetDimensionForArraysOfAllLibs(Ruk_CObList& list) {
    if (!m_bAllLibsArrayDimensionsFilled) {
        m_AllLibsArrayDimensions.RemoveAll();
        for (int32_t reference : Internal()._LinkedLibraryReferences()) {
            Ruk_CObList rows;
            if (!DsGetDimensionForArraysForlib(rows, reference)) {
                // The cache holds all linked libraries or none. After a failure the flag is still
                // 0, so the next call starts again, and the caller's list has received nothing.
                m_AllLibsArrayDimensions.RemoveAll();
                return 0;
            }
            m_AllLibsArrayDimensions.AddTail(std::move(rows));
        }
        m_bAllLibsArrayDimensionsFilled = 1;
    }
    // The caller gets copies, since each list owns its rows and the cache must keep its own for
    // the next call.
    for (const auto* row : m_AllLibsArrayDimensions.OfType<Ruk_CTArrayDimension>())
        list.AddTail(std::make_unique<Ruk_CTArrayDimension>(*row));
    return 1;
}

// Works from a cache like the array dimensions, but keeps a structure row only when the list of
// all library types also has its type for the same library.
int Ruk_CDataServer::DsGetStructureTypesOfAllLibs(Ruk_CObList& list) {
    if (!m_bAllLibsStructureTypesFilled) {
        Ruk_CObList types;
        if (!DsGetTypesOfAllLibs(types)) return 0;
        for (auto* row : types.OfType<Ruk_CTDefinitionType>())
            if (row->m_lLibraryReference == 0) row->m_lLibraryReference = row->m_RefLibrary;
        // The keys are taken after the loop above has filled in the library references. A row
        // still at 0 would give a key that matches no linked library.
        const auto keys = TypeKeys(types);
        m_AllLibsStructureTypes.RemoveAll();
        for (int32_t reference : Internal()._LinkedLibraryReferences()) {
            Ruk_CObList rows;
            if (!DsGetStructureTypesForLib(rows, reference)) {
                // Rows of the libraries read before the failure are dropped too, so a partial
                // cache is not taken for a complete one.
                m_AllLibsStructureTypes.RemoveAll();
                return 0;
            }
            const std::string path = LibraryPath(*this, reference);
            for (auto* row : rows.OfType<Ruk_CQStructures>()) {
                // The row is stamped with the library it was read for, whatever it held before,
                // and with that library's path as its name.
                row->m_lLibraryReference = reference;
                row->m_strLibraryName = path;
                // Both parts must match: with the key (12, 3), type 12 read from library 3 is
                // kept, while type 12 read from library 5 is left out unless (12, 5) is a key as
                // well.
                if (keys.count({row->m_Struct_RefDefType, reference}))
                    m_AllLibsStructureTypes.AddTail(std::make_unique<Ruk_CQStructures>(*row));
            }
        }
        m_bAllLibsStructureTypesFilled = 1;
    }
    for (const auto* row : m_AllLibsStructureTypes.OfType<Ruk_CQStructures>())
        list.AddTail(std::make_unique<Ruk_CQStructures>(*row));
    return 1;
}

// The same steps as for the structure types, with a cache and a flag of its own. Here the row's
// m_RefDefType is the reference looked up in the keys.
int Ruk_CDataServer::DsGetElementaryAndArrayTypesOfAllLibs(Ruk_CObList& list) {
    if (!m_bAllLibsElemAndArrayTypesFilled) {
        Ruk_CObList types;
        if (!DsGetTypesOfAllLibs(types)) return 0;
        for (auto* row : types.OfType<Ruk_CTDefinitionType>())
            if (row->m_lLibraryReference == 0) row->m_lLibraryReference = row->m_RefLibrary;
        const auto keys = TypeKeys(types);
        m_AllLibsElemAndArrayTypes.RemoveAll();
        for (int32_t reference : Internal()._LinkedLibraryReferences()) {
            Ruk_CObList rows;
            if (!DsGetElementaryAndArrayTypesForLib(rows, reference)) {
                // Clearing the cache and leaving the flag at 0 makes the next call read all linked
                // libraries again.
                m_AllLibsElemAndArrayTypes.RemoveAll();
                return 0;
            }
            const std::string path = LibraryPath(*this, reference);
            for (auto* row : rows.OfType<Ruk_CQElemAndArrayTypes>()) {
                row->m_lLibraryReference = reference;
                row->m_strLibraryName = path;
                if (keys.count({row->m_RefDefType, reference}))
                    m_AllLibsElemAndArrayTypes.AddTail(std::make_unique<Ruk_CQElemAndArrayTypes>(*row));
            }
        }
        // Set only after the last library was read, because later calls trust the cache on this
        // flag alone.
        m_bAllLibsElemAndArrayTypesFilled = 1;
    }
    for (const auto* row : m_AllLibsElemAndArrayTypes.OfType<Ruk_CQElemAndArrayTypes>())
        list.AddTail(std::make_unique<Ruk_CQElemAndArrayTypes>(*row));
    return 1;
}

// --- lists -------------------------------------------------------------------------------------

int Ruk_CDataServer::DsGetTypes(Ruk_CObList& list, Ruk_CTTargetFeatures* features) {
    // The project's rows go through a local list, so that the feature filter cannot remove rows
    // the caller's list already had.
    Ruk_CObList rows;
    if (!Read<Ruk_CTDefinitionType>(*this, rows, "Definition type", RUK_SOURCE_TABLE)) return 0;
    if (features) {
        auto& items = rows.Items();
        // The index moves on only when a row stays. With rows A, B, C and B not enabled, removing
        // index 1 brings C to index 1, and C is tested next. The size is read again on each turn
        // because the list shrinks.
        for (size_t i = 0; i < items.size();) {
            const auto* row = dynamic_cast<Ruk_CTDefinitionType*>(items[i].get());
            // Only project rows are tested against the target. The library rows are added further
            // down without this filter.
            if (row && !features->IsTypeEnabled(row->m_Name))
                rows.RemoveAt(i);
            else
                ++i;
        }
    }
    list.AddTail(std::move(rows));
    // The check value code switches this flag off around its call to get the project's rows alone,
    // then restores it.
    if (!m_bAddLibrariesObjectsInLists) return 1;
    Ruk_CObList libraryRows;
    const int result = DsGetTypesOfAllLibs(libraryRows);
    // Rows of a library name their library (the project's rows have 0).
    for (auto* row : libraryRows.OfType<Ruk_CTDefinitionType>())
        if (row->m_lLibraryReference == 0) row->m_lLibraryReference = row->m_RefLibrary;
    list.AddTail(std::move(libraryRows));
    // When the library read fails the result is 0, although the project's rows are already in the
    // caller's list.
    return result;
}

// Project rows come first and library rows after them. A result of 0 can still leave project rows
// in the list, when only the library part failed.
int Ruk_CDataServer::DsGetElementaryAndArrayTypes(Ruk_CObList& list) {
    if (!Read<Ruk_CQElemAndArrayTypes>(*this, list, "Get elementary and array types", RUK_SOURCE_QUERY))
        return 0;
    return m_bAddLibrariesObjectsInLists ? DsGetElementaryAndArrayTypesOfAllLibs(list) : 1;
}

int Ruk_CDataServer::DsGetStructureTypes(Ruk_CObList& list) {
    if (!Read<Ruk_CQStructures>(*this, list, "Get structure types", RUK_SOURCE_QUERY)) return 0;
    return m_bAddLibrariesObjectsInLists ? DsGetStructureTypesOfAllLibs(list) : 1;
}

int Ruk_CDataServer::DsGetArraysType(Ruk_CObList& list) {
    if (!Read<Ruk_CTDefinitionType>(*this, list, "Get arrays type", RUK_SOURCE_QUERY)) return 0;
    // Library arrays are picked out of all library types on each call, unlike the structure and
    // elementary lists, which have caches.
    return m_bAddLibrariesObjectsInLists ? DsGetArraysTypeOfAllLibs(list) : 1;
}

int Ruk_CDataServer::DsGetDimensionForArrays(Ruk_CObList& list) {
    if (!Read<Ruk_CTArrayDimension>(*this, list, "Get dimension for array", RUK_SOURCE_QUERY)) return 0;
    return m_bAddLibrariesObjectsInLists ? DsGetDimensionForArraysOfAllLibs(list) : 1;
}

int Ruk_CDataServer::DsGetFieldsOfStructure(Ruk_CObList& list, int32_t structure) {
    return ReadQuery<Ruk_CTFields>(*this, list, "Fields for a structure2", "Structures", structure);
}

int Ruk_CDataServer::DsGetFieldsOfStructure(Ruk_CObList& list, int32_t structure, int32_t libraryReference) {
    // Library reference 0 stands for the project itself, whose fields come from the project's own
    // query.
    if (libraryReference == 0) return DsGetFieldsOfStructure(list, structure);
    // The library version takes the library before the structure, the reverse of the order here.
    // Both are int32_t, so a swap would compile without notice.
    return DsGetFieldsOfStructureForLib(list, libraryReference, structure);
}

int Ruk_CDataServer::DsInitialValueInDictionaryForm(const std::string& text, int32_t type,
                                                    int32_t libraryReference, std::string& out,
                                                    std::string& error) {
    std::vector<std::string> fields;
    Ruk_CObList rows;
    // No field names are collected for a type of 0 or less, for a failed read or for a type
    // without fields. None of these ends the call.
    if (type > 0 && DsGetFieldsOfStructure(rows, type, libraryReference))
        for (const Ruk_CTFields* field : rows.OfType<Ruk_CTFields>())
            fields.push_back(field->m_Name);
    // A null pointer, not an empty list, tells the conversion that there are no field names. Its
    // result and error text are passed on unchanged.
    return Ruk_CRowInfo::IecInitialValueToDictionaryForm(text, fields.empty() ? nullptr : &fields,
                                                         out, &error);
}

// Reads the bounds of one variable. _CalculSymbolDimensionCRC multiplies them into an element
// count: 1..10 and 0..3 give 10 * 4 = 40.
int Ruk_CDataServer::DsGetDimensionForSymbols(Ruk_CObList& list, int32_t symbol) {
    return ReadQuery<Ruk_CTDimension>(*this, list, "Get dimension from symbols", "Symbols", symbol);
}

int Ruk_CDataServer::DsGetDimensionForSymbols(Ruk_CObList& list) {
    return Read<Ruk_CTDimension>(*this, list, "Dimension", RUK_SOURCE_TABLE);
}

int Ruk_CDataServer::DsGetDimensionForParameter(Ruk_CObList& list, int32_t parameterReference) {
    return ReadQuery<Ruk_CTFFBParameterDimension>(*this, list, "Get dimension from FFB parameters",
                                                  "Parameters", parameterReference);
}

int Ruk_CDataServer::DsGetDimensionForParameter(Ruk_CObList& list, int32_t parameterReference,
                                                int32_t libraryReference) {
    if (libraryReference == 0) return DsGetDimensionForParameter(list, parameterReference);
    if (!_IsOpen()) return 0;
    dao::QueryDef* def = Internal()._GetLibraryDynamicQuery(23, libraryReference);
    // Without a query for this library there is nothing to run, and the caller gets 0 as for a
    // closed database.
    if (!def) return 0;
    Ruk_CTFFBParameterDimension rs(GetDatabase(), this);
    return rs.GetInfoFromDynamicQuery(&list, *def, parameterReference, "Parameters");
}

int Ruk_CDataServer::DsGetTypeCode(Ruk_CObList& list) {
    return Read<Ruk_CQCodeForAllTargets>(*this, list, "Get type code for all targets", RUK_SOURCE_QUERY);
}

int Ruk_CDataServerInternal::_CountArrayDimension(Ruk_CObList& list, int32_t type) {
    return ReadQuery<Ruk_CQCountArrayDimension>(ds, list, "Count array dimension", "DefinitionType", type);
}

// --- look-ups by name ------------------------------------------------------------------------

int Ruk_CDataServer::DsIsTypeExisting(const std::string& name, int32_t& type) {
    // The result only says whether the types could be read. Whether the name was found is told by
    // type, which stays 0 without a match.
    type = 0;
    Ruk_CObList types;
    if (!DsGetTypes(types, nullptr)) return 0;
    // The loop does not stop at a match, so with equal names the last row counts. Letter case is
    // ignored.
    for (const auto* row : types.OfType<Ruk_CTDefinitionType>())
        if (ruk_ds::NamesEqualNoCase(row->m_Name, name)) type = row->m_RefDefType;
    return 1;
}

// A result of 1 means the fields were read, not that the name was found. The field argument is
// written only on a match, so the caller must set its "not found" value before the call.
int Ruk_CDataServer::DsIsFieldOfStructureExisting(const std::string& name, int32_t structure, int32_t& field,
                                                  int32_t libraryReference) {
    Ruk_CObList fields;
    if (!DsGetFieldsOfStructure(fields, structure, libraryReference)) return 0;
    for (const auto* row : fields.OfType<Ruk_CTFields>())
        if (ruk_ds::NamesEqualNoCase(row->m_Name, name)) field = row->m_RefField;
    return 1;
}

// --- writes ----------------------------------------------------------------------------------

int Ruk_CDataServer::DsAddOrPutDefinitionType(Ruk_CTDefinitionType& row) {
    if (!_IsOpen()) return 0;
    Ruk_CTDefinitionType rs(GetDatabase(), this);
    // On a failed write the user gets a message, and neither the compile mark nor the refresh flag
    // is touched.
    if (!rs.AddOrPutDefinitionType(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD, {Qualified("DsAddOrPutDefinitionType")});
        return 0;
    }
    TypesMarkProject(*this);
    m_bCRCRefreshNeeded = 1;
    return 1;
}

// _CalculateTypesCRC calls this for each value it computes, with the row's m_strCRC and m_CRC
// already set.
int Ruk_CDataServer::DsAddOrPutDefinitionTypeWithCRC(Ruk_CTDefinitionType& row) {
    if (!_IsOpen()) return 0;
    Ruk_CTDefinitionType rs(GetDatabase(), this);
    if (!rs.AddOrPutDefinitionTypeWithCRC(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD, {Qualified("DsAddOrPutDefinitionTypeWithCRC")});
        return 0;
    }
    TypesMarkProject(*this);
    // During a rebuild this sets the flag again for each type written. GetTypesAndFBsCRCLists
    // therefore resets it only after its passes are committed.
    m_bCRCRefreshNeeded = 1;
    return 1;
}

int Ruk_CDataServer::DsDeleteDefinitionType(int32_t type, int keepMainRecord) {
    if (!_IsOpen()) return 0;
    Ruk_CTDefinitionType rs(GetDatabase(), this);
    Ruk_CQueryParameter qp;
    // The cascade works on the database named in this parameter block, so it must be set before
    // the call.
    qp.m_pDatabase = GetDatabase();
    const int result = Ruk_Cascade::DeleteDefinitionType(rs, type, qp, keepMainRecord);
    // The mark and the clearing follow whatever the cascade returned, as a delete that failed may
    // have removed part of the rows.
    TypesMarkProject(*this);
    DsRAZCRCOfType(type);
    m_bCRCRefreshNeeded = 1;
    return result;
}

int Ruk_CDataServer::DsAddOrPutField(Ruk_CTFields& row) {
    if (!_IsOpen()) return 0;
    Ruk_CTFields rs(GetDatabase(), this);
    if (!rs.AddOrPutFields(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD, {Qualified("DsAddOrPutField")});
        return 0;
    }
    TypesMarkProject(*this);
    // The value to clear is that of the structure that owns the field, m_RefDefType, not of the
    // field's own type, m_RefDefType1. Adding b to S turns the text S=(a=(A)) into
    // S=(a=(A))+(b=(B)), and with it the checksum.
    DsRAZCRCOfType(row.m_RefDefType);
    m_bCRCRefreshNeeded = 1;
    return 1;
}

int Ruk_CDataServer::DsDeleteFieldsForStructure(int32_t structure) {
    if (!_IsOpen()) return 0;
    Ruk_CTFields rs(GetDatabase(), this);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = GetDatabase();
    const int result = Ruk_Cascade::DeleteFieldsForStructure(rs, structure, qp, 0);
    // The structure itself remains and its text shrinks to its name and an equals sign, so its
    // value and those of the types and blocks that use it must be computed again.
    DsRAZCRCOfType(structure);
    m_bCRCRefreshNeeded = 1;
    TypesMarkProject(*this);
    return result;
}

// No check value is cleared here: the bounds of a variable are in no type's text.
// DsIsOKInitValueCRC reads them afresh and compares the element count.
int Ruk_CDataServer::DsAddOrPutDimension(Ruk_CTDimension& row) {
    if (!_IsOpen()) return 0;
    Ruk_CTDimension rs(GetDatabase(), this);
    if (!rs.AddOrPutDimension(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD, {Qualified("DsAddOrPutDimension")});
        return 0;
    }
    return 1;
}

int Ruk_CDataServer::DsAddArrayDimension(Ruk_CTArrayDimension& row) {
    if (!_IsOpen()) return 0;
    Ruk_CTArrayDimension rs(GetDatabase(), this);
    if (!rs.AddArrayDimension(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsAddArrayDimension")});
        return 0;
    }
    // The bounds are part of the array's text, so the stored value no longer fits once a bound is
    // added.
    DsRAZCRCOfType(row.m_RefDefType);
    m_bCRCRefreshNeeded = 1;
    return 1;
}

int Ruk_CDataServer::DsAddParameterDimension(Ruk_CTFFBParameterDimension& row) {
    if (!_IsOpen()) return 0;
    Ruk_CTFFBParameterDimension rs(GetDatabase(), this);
    if (!rs.AddFFBParameterDimension(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsAddParameterDimension")});
        return 0;
    }
    // Only the refresh is asked for here. DsPutFFBParameterDimensionFromString clears the owning
    // block's value once, after its last bound.
    m_bCRCRefreshNeeded = 1;
    return 1;
}

int Ruk_CDataServer::DsDeleteDimensionsForArray(int32_t type) {
    // Without an open database there is nothing to delete from.
    if (!_IsOpen()) return 0;
    Ruk_CTArrayDimension rs(GetDatabase(), this);
    const int result = rs.DeleteArrayDimension(GetDatabase(), type, 0);
    // Cleared whatever the delete returned, since an array that lost only some of its bounds needs
    // a new value too.
    DsRAZCRCOfType(type);
    m_bCRCRefreshNeeded = 1;
    return result;
}

// As with adding a variable's bounds, no check value is cleared, because the element count is
// worked out from the rows at each comparison.
int Ruk_CDataServer::DsDeleteDimensionForSymbols(int32_t symbol) {
    if (!_IsOpen()) return 0;
    Ruk_CTDimension rs(GetDatabase(), this);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = GetDatabase();
    return Ruk_Cascade::DeleteDimension(rs, symbol, qp, 0);
}

// --- dimension texts ---------------------------------------------------------------------------

int Ruk_CDataServer::DsPutArrayDimensionFromString(const std::string& text, int32_t type) {
    if (!_IsOpen()) return 0;
    const auto ranges = Ruk_CGridColumns::RetrieveAllDimensions(text);
    // A text that gives no range is refused before a transaction is opened, so the stored bounds
    // stay as they are.
    if (ranges.empty()) return 0;
    // The ranges are written as one unit: Commit is reached only when all of them were added, and
    // a failed row returns before it.
    dao::Transaction transaction(*GetDatabase());
    Ruk_CTArrayDimension rs(GetDatabase(), this);
    int32_t order = 0;
    for (const auto& [low, high] : ranges) {
        Ruk_CTArrayDimension row;
        row.m_RefDefType = type;
        row.m_Start = low;
        row.m_End = high;
        // Order starts at 1 and follows the text: "[1..10,0..3]" gives 1..10 with order 1 and 0..3
        // with order 2. The array's check text then reads [1..10][0..3], so changing the order
        // changes the checksum.
        row.m_Order = ++order;
        // The record set is used directly instead of DsAddArrayDimension, which would clear the
        // depending values after each range. Here that is done once, after the commit.
        if (!rs.AddArrayDimension(GetDatabase(), row)) return 0;
    }
    transaction.Commit();
    DsRAZCRCOfType(type);
    m_bCRCRefreshNeeded = 1;
    return 1;
}

// Splits and numbers the ranges as for array types, but a parameter's bounds count towards the
// check value of its block, which has to be looked up from the parameter.
int Ruk_CDataServer::DsPutFFBParameterDimensionFromString(const std::string& text, int32_t parameter) {
    if (!_IsOpen()) return 0;
    const auto ranges = Ruk_CGridColumns::RetrieveAllDimensions(text);
    if (ranges.empty()) return 0;
    dao::Transaction transaction(*GetDatabase());
    int32_t order = 0;
    for (const auto& [low, high] : ranges) {
        Ruk_CTFFBParameterDimension row;
        row.m_RefParameter = parameter;
        row.m_Start = low;
        row.m_End = high;
        row.m_Order = ++order;
        // Each range goes through the public method, which shows the message when a row cannot be
        // added. The return leaves the transaction without a commit.
        if (!DsAddParameterDimension(row)) return 0;
    }
    transaction.Commit();
    // The check value of the block that has the parameter depends on its
    // bounds.
    try {
        dao::Recordset rs(GetDatabase());
        rs.OpenTable("Functions and FB Parameters", "[RefParameter] = :Parameters", "",
                     {{"Parameters", dao::Value(parameter)}});
        // RefPOUs names the block that has the parameter. A parameter without a row clears
        // nothing.
        if (!rs.IsEOF()) DsRAZCRCOfFunctionBlock(rs.GetFieldValue("RefPOUs").AsLong());
    } catch (const dao::Exception&) {
        // The block keeps its value until its next change; the flag below
        // still asks for a rebuild.
    }
    m_bCRCRefreshNeeded = 1;
    return 1;
}

int Ruk_CDataServer::DsGetStringDimensionForASymbol(int32_t symbol, std::string& out) {
    out.clear();
    // A closed database counts as "no dimension": the result is 1 and the text is empty.
    if (!_IsOpen()) return 1;
    Ruk_CQDimension rs(GetDatabase(), this);
    out = rs.GetDimension(symbol, "Dimension for a symbol");
    return 1;
}

int Ruk_CDataServer::DsGetStringDimensionForAParameter(int32_t parameter, int32_t libraryReference,
                                                       std::string& out) {
    Ruk_CTFFBParameterDimension rs(GetDatabase(), this);
    out = rs.GetDimension(parameter, libraryReference);
    return 1;
}

// Every number below 3 counts as elementary, zero and negative ones included: 2 gives 1, and 3
// gives 0.
int Ruk_CDataServer::IsElementaryType(int32_t number) { return number < 3 ? 1 : 0; }

// Counts the bounds of one array type in a list the caller has already read. The rows of a type
// must stand together, since only the first run is counted: for type 7 in rows of types 5, 7, 7, 9
// the count is 2 and the loop ends at 9.
int32_t Ruk_CDataServerInternal::_GetNbDimAndDimOfArrayInLib(const Ruk_CTDefinitionType& type, int32_t,
                                                     const Ruk_CObList& dimensions,
                                                     const Ruk_CTArrayDimension** first) {
    // Set to null before any return, so a type that is not an array, or has no rows, leaves no
    // stale pointer.
    if (first) *first = nullptr;
    if (type.m_RefDataType != RUK_DATATYPE_ARRAY) return 0;
    int32_t count = 0;
    for (const auto* row : dimensions.OfType<Ruk_CTArrayDimension>()) {
        if (row->m_RefDefType == type.m_RefDefType) {
            // The pointer refers to a row inside the caller's list and is valid only as long as
            // that row is.
            if (count == 0 && first) *first = row;
            ++count;
        } else if (count > 0) {
            break;  // the run of this type's rows has ended
        }
    }
    return count;
}
