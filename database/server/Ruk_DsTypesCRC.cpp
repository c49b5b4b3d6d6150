// Check values (CRC) of user-defined types and function blocks.
//
// Each array type, structure type and function block carries a checksum of
// a canonical text that spells out its definition with the texts of what it
// is made of:
//   array      T=[0..9](E)               name, bounds, element type's text
//   structure  S=(a=(A))+(b=(B))         name, each field with its type's text
//   block      F=(x=(A))+(y=[1..3](B))   name, each parameter with its bounds
//                                        and its type's (or block's) text
// An initial value entered for a variable records the check value of the
// variable's type and its element count; when either changes the value is
// flagged for checking again.
//
// The server keeps two lists of the check values it knows (types and
// blocks, of the project and of every linked library) and rebuilds them
// lazily: writers only set the refresh flag, and the first query after a
// change rebuilds, computing just the values that were cleared.
//
// Built-in items never change: an elementary type, or a numbered (standard)
// block, keeps what is stored with it, and when nothing is stored its text
// is its own name.
#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <sqlite3.h>

#include "platform/dao/Dao.h"
#include "shared/checks/CRC_Accumulator.h"
#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"

using ruk_ds::Read;

namespace {

int32_t Checksum(const std::string& text) {
    CRC_CAccumulator accumulator;
    return static_cast<int32_t>(accumulator.AddString(text));
}

// The known entry of a built-in item: what is stored, or its name.
Ruk_CDataServer::Ruk_SKnownCRC BuiltInEntry(int32_t reference, int32_t library, int32_t crc,
                                            const std::string& text, const std::string& name) {
    Ruk_CDataServer::Ruk_SKnownCRC entry;
    entry.reference = reference;
    entry.libraryReference = library;
    entry.text = text.empty() ? name : text;
    entry.crc = CRC_BuiltInValue(crc, text, name);
    return entry;
}

// Adds or replaces the entry of (reference, library).
void Remember(Ruk_CDataServer::Ruk_CKnownCRCs& list, const Ruk_CDataServer::Ruk_SKnownCRC& entry) {
    list.Remember(entry);
}

// Reads the rows of a library table ("%08x_<table>") without a message
// when the library lacks it.
template <class T>
int ReadLibraryTable(Ruk_CDataServer& ds, Ruk_CObList& list, int32_t library, const char* table) {
    const int32_t allowed = ds.m_bAllowErrorMessage;
    ds.m_bAllowErrorMessage = 0;
    T rs(ds.GetDatabase(), &ds);
    const int result =
        rs.GetInfoFromSource(&list, Ruk_CDataServerInternal::_LibraryKey(library) + "_" + table, RUK_SOURCE_LIBRARY_TABLE);
    ds.m_bAllowErrorMessage = allowed;
    return result;
}

// The names of the project's function blocks, by reference: only the two
// columns are read, only for the blocks (a project's programs are many).
std::map<int32_t, std::string> BlockNames(Ruk_CDataServer& ds) {
    std::map<int32_t, std::string> names;
    dao::Database* db = ds._IsOpen() ? ds.GetDatabase() : nullptr;
    if (!db) return names;
    try {
        dao::CachedStatement statement(*db,
                                       "SELECT f.RefPOUs, p.Name FROM [Function blocks] AS f "
                                       "JOIN POUs AS p ON p.RefPOUs = f.RefPOUs");
        while (sqlite3_step(statement.get()) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 1));
            names[sqlite3_column_int(statement.get(), 0)] = text ? text : "";
        }
    } catch (const dao::Exception&) {
        // Without the tables the blocks take their stored texts only.
    }
    return names;
}

// What the known list takes of one row of "Function blocks", with the name
// of the block's POU (empty without one).
struct KnownBlockRow {
    int32_t reference = 0;
    int32_t identifier = 0;
    int32_t crc = 0;
    std::string text;
    std::string name;
};

// The project's blocks in the order of a read of the whole table, only the
// columns the known list needs, each value converted as the table's record
// set converts it. False when the rows cannot be read this way; the caller
// then reads the table through its record set, which shows why.
bool ReadKnownBlockRows(Ruk_CDataServer& ds, std::vector<KnownBlockRow>& rows) {
    dao::Database* db = ds._IsOpen() ? ds.GetDatabase() : nullptr;
    if (!db) return false;
    try {
        dao::CachedStatement statement(
            *db,
            "SELECT f.RefPOUs, f.IdentifierNb, f.CRC, f.strCRC, p.Name "
            "FROM [Function blocks] AS f LEFT JOIN POUs AS p ON p.RefPOUs = f.RefPOUs "
            "ORDER BY f.rowid");
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
            sqlite3_stmt* row = statement.get();
            KnownBlockRow block;
            block.reference = ruk_ds::StoredColumnLong(row, 0);
            block.identifier = ruk_ds::StoredColumnLong(row, 1);
            block.crc = ruk_ds::StoredColumnLong(row, 2);
            block.text = ruk_ds::StoredColumnText(row, 3);
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(row, 4));
            block.name = name ? name : "";
            rows.push_back(std::move(block));
        }
        if (step != SQLITE_DONE) rows.clear();
        return step == SQLITE_DONE;
    } catch (const dao::Exception&) {
        rows.clear();
        return false;
    }
}

// The parameters of every block of the project with the texts of their
// bounds, in one pass over each table (a read per block or per parameter
// would scan the dimensions once for each). The order within a block is
// that of the block's own parameter list: by order, then by reference.
bool ReadBlockParameters(Ruk_CDataServer& ds,
                         std::unordered_map<int32_t, std::vector<Ruk_CDataServerInternal::Ruk_SCRCParameter>>& out) {
    dao::Database* db = ds._IsOpen() ? ds.GetDatabase() : nullptr;
    if (!db) return false;
    auto text = [](sqlite3_stmt* statement, int column) {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return std::string(value ? value : "");
    };
    try {
        std::unordered_map<int32_t, std::string> bounds;
        {
            dao::CachedStatement statement(*db,
                                           "SELECT RefParameter, Start, \"End\" FROM [FFB parameters dimension] "
                                           "ORDER BY RefParameter, \"Order\", rowid");
            int step = SQLITE_ROW;
            while ((step = sqlite3_step(statement.get())) == SQLITE_ROW)
                bounds[sqlite3_column_int(statement.get(), 0)] +=
                    std::string("[").append(std::to_string(sqlite3_column_int(statement.get(), 1))) + ".." +
                    std::to_string(sqlite3_column_int(statement.get(), 2)) + "]";
            if (step != SQLITE_DONE) return false;
        }
        dao::CachedStatement statement(*db,
                                       "SELECT RefPOUs, RefParameter, Name, RefDefType, RefParamInstance, RefLibrary "
                                       "FROM [Functions and FB Parameters] "
                                       "WHERE RefPOUs IN (SELECT RefPOUs FROM [Function blocks]) "
                                       "ORDER BY RefPOUs, \"Order\", RefParameter");
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
            Ruk_CDataServerInternal::Ruk_SCRCParameter parameter;
            parameter.name = text(statement.get(), 2);
            parameter.type = sqlite3_column_int(statement.get(), 3);
            parameter.kind = sqlite3_column_int(statement.get(), 4);
            parameter.library = sqlite3_column_int(statement.get(), 5);
            const auto own = bounds.find(sqlite3_column_int(statement.get(), 1));
            if (own != bounds.end()) parameter.bounds = own->second;
            out[sqlite3_column_int(statement.get(), 0)].push_back(std::move(parameter));
        }
        if (step != SQLITE_DONE) return false;
    } catch (const dao::Exception&) {
        return false;
    }
    return true;
}

// Types whose check value is computed here.
bool IsComposite(int32_t kind) { return kind == RUK_DATATYPE_ARRAY || kind == RUK_DATATYPE_STRUCTURE; }

}  // namespace

// --- known lists ----------------------------------------------------------------------------

const Ruk_CDataServer::Ruk_SKnownCRC* Ruk_CDataServerInternal::_FindKnownCRC(const Ruk_CKnownCRCs& list,
                                                                    int32_t reference,
                                                                    int32_t libraryReference) const {
    return list.Find(reference, libraryReference);
}

void Ruk_CDataServer::GetTypesAndFBsCRCLists(int full) {
    if (!m_bCRCRefreshNeeded || !_IsOpen()) return;

    // Libraries: a library that is not linked takes away the values of what
    // uses it (before the project's values are taken as known).
    std::vector<int32_t> linked;
    for (const auto* library : m_pLibraries.OfType<Ruk_CTLibraries>()) {
        if (DsGetLibraryStatusFromPath(library->m_FullPath) != RUK_LIB_LINKED)
            DsRAZCRCOfTypeAndFBUsingLib(library->m_RefLibrary);
        else
            linked.push_back(library->m_RefLibrary);
    }

    // Known types: the built-in ones always; without `full` also those whose
    // value is still valid.
    m_KnownTypesCRC.clear();
    Ruk_CObList types;
    int typesRead = 0;
    {
        const int32_t savedFlag = m_bAddLibrariesObjectsInLists;
        m_bAddLibrariesObjectsInLists = 0;
        typesRead = DsGetTypes(types, nullptr);
        m_bAddLibrariesObjectsInLists = savedFlag;
    }
    for (const auto* row : types.OfType<Ruk_CTDefinitionType>()) {
        if (row->m_RefDataType == RUK_DATATYPE_ELEMENTARY)
            Remember(m_KnownTypesCRC, BuiltInEntry(row->m_RefDefType, 0, row->m_CRC, row->m_strCRC, row->m_Name));
        else if (!full && row->m_CRC != 0)
            Remember(m_KnownTypesCRC, {row->m_RefDefType, 0, row->m_CRC, row->m_strCRC});
    }

    // A linked library brings its own values.
    for (int32_t library : linked) {
        Ruk_CObList libraryTypes;
        ReadLibraryTable<Ruk_CTDefinitionType>(*this, libraryTypes, library, "Definition type");
        for (const auto* row : libraryTypes.OfType<Ruk_CTDefinitionType>()) {
            if (row->m_RefDataType == RUK_DATATYPE_ELEMENTARY)
                Remember(m_KnownTypesCRC,
                         BuiltInEntry(row->m_RefDefType, library, row->m_CRC, row->m_strCRC, row->m_Name));
            else
                Remember(m_KnownTypesCRC, {row->m_RefDefType, library, row->m_CRC, row->m_strCRC});
        }
    }

    // Known blocks, the same way. The pass below reads the whole rows
    // again only when some block waits for its value.
    m_KnownFBsCRC.clear();
    std::vector<KnownBlockRow> knownBlocks;
    const bool blocksRead = ReadKnownBlockRows(*this, knownBlocks);
    bool blocksPending = !blocksRead;
    for (const KnownBlockRow& row : knownBlocks) {
        if (row.identifier != 0)
            Remember(m_KnownFBsCRC, BuiltInEntry(row.reference, 0, row.crc, row.text, row.name));
        else if (!full && row.crc != 0)
            Remember(m_KnownFBsCRC, {row.reference, 0, row.crc, row.text});
        else
            blocksPending = true;
    }
    if (!blocksRead) {
        Ruk_CObList blocks;
        Read<Ruk_CTFunctionBlocks>(*this, blocks, "Function blocks", RUK_SOURCE_TABLE);
        const auto names = BlockNames(*this);
        for (const auto* row : blocks.OfType<Ruk_CTFunctionBlocks>()) {
            if (row->m_IdentifierNb != 0) {
                const auto name = names.find(row->m_RefPOUs);
                Remember(m_KnownFBsCRC, BuiltInEntry(row->m_RefPOUs, 0, row->m_CRC, row->m_strCRC,
                                                     name != names.end() ? name->second : std::string()));
            } else if (!full && row->m_CRC != 0) {
                Remember(m_KnownFBsCRC, {row->m_RefPOUs, 0, row->m_CRC, row->m_strCRC});
            }
        }
    }
    for (int32_t library : linked) {
        Ruk_CObList blocks;
        ReadLibraryTable<Ruk_CTFunctionBlocks>(*this, blocks, library, "Function blocks");
        for (const auto* row : blocks.OfType<Ruk_CTFunctionBlocks>())
            Remember(m_KnownFBsCRC, {row->m_RefPOUs, library, row->m_CRC, row->m_strCRC});
    }

    // The values computed now are written together; the recompile marks
    // they ask for are made once each, after them.
    {
        struct HeldMarks {
            Ruk_CDataServerInternal server;
            ~HeldMarks() { server._MakeHeldIncCompileMarks(); }
        } held{Internal()};
        m_bHoldIncCompileMarks = 1;
        dao::Transaction transaction(*GetDatabase());
        // Nothing written since the types were read: the pass takes them
        // as they are (a failed read is tried again, and shown, by the pass).
        if (typesRead)
            Internal()._CalculateTypesCRC(full, types);
        else
            Internal()._CalculateTypesCRC(full);
        if (blocksPending) Internal()._CalculateFBsCRC(full);
        transaction.Commit();
    }
    m_bCRCRefreshNeeded = 0;
}

int Ruk_CDataServer::DsUpdateTypesAndFBCRC(int full) {
    m_bCRCRefreshNeeded = 1;
    GetTypesAndFBsCRCLists(full);
    return 1;
}

// --- queries ------------------------------------------------------------------------------------

int32_t Ruk_CDataServer::GetCRCOfATypeOrFB(int32_t typeReference, int32_t libraryReference, int32_t kind) {
    GetTypesAndFBsCRCLists(0);
    const Ruk_SKnownCRC* known = nullptr;
    if (kind == 1)
        known = Internal()._FindKnownCRC(m_KnownTypesCRC, typeReference, libraryReference);
    else if (kind == 2)
        known = Internal()._FindKnownCRC(m_KnownFBsCRC, typeReference, libraryReference);
    return known ? known->crc : 0;
}

int32_t Ruk_CDataServerInternal::_CalculSymbolDimensionCRC(int32_t symbol) {
    Ruk_CObList dimensions;
    if (!ds.DsGetDimensionForSymbols(dimensions, symbol)) return 1;
    int64_t count = 1;
    for (const auto* row : dimensions.OfType<Ruk_CTDimension>()) {
        count *= static_cast<int64_t>(row->m_End) - static_cast<int64_t>(row->m_Start) + 1;
        count = std::clamp<int64_t>(count, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    }
    return static_cast<int32_t>(count);
}

int Ruk_CDataServer::DsIsOKInitValueCRC(int32_t symbolReference, int32_t typeReference, int32_t libraryReference,
                                        int32_t variableKind, const std::string& initialValue,
                                        int32_t storedChecksum, int32_t storedElementCount) {
    GetTypesAndFBsCRCLists(0);
    if (initialValue.empty()) return 1;
    if (variableKind == 1) {
        const auto* known = Internal()._FindKnownCRC(m_KnownTypesCRC, typeReference, libraryReference);
        return known && known->crc == storedChecksum &&
                       Internal()._CalculSymbolDimensionCRC(symbolReference) == storedElementCount
                   ? 1
                   : 0;
    }
    if (variableKind == 2) {
        // A block without a known value cannot vouch for the value either.
        const auto* known = Internal()._FindKnownCRC(m_KnownFBsCRC, typeReference, libraryReference);
        return known && known->crc == storedChecksum ? 1 : 0;
    }
    // Other variables (I/O channels) record no type value to compare with.
    return 1;
}

// --- clearing -------------------------------------------------------------------------------------

void Ruk_CDataServer::DsRAZCRCOfType(int32_t type) {
    m_bCRCRefreshNeeded = 1;
    if (!_IsOpen()) return;
    Ruk_CTDefinitionType rs(GetDatabase(), this);
    rs.RAZCRCOfDependingTypesAndFBs(GetDatabase(), type);
}

void Ruk_CDataServer::DsRAZCRCOfFunctionBlock(int32_t block) {
    m_bCRCRefreshNeeded = 1;
    if (!_IsOpen()) return;
    Ruk_CTFunctionBlocks rs(GetDatabase(), this);
    rs.RAZCRCOfDependingFBs(GetDatabase(), block);
}

int Ruk_CDataServer::DsRAZCRCOfTypeAndFBUsingLib(int32_t libraryReference) {
    m_bCRCRefreshNeeded = 1;
    if (!_IsOpen()) return 0;
    Ruk_CTDefinitionType rs(GetDatabase(), this);
    rs.RAZCRCOfDependingTypesAndFBsForLib(GetDatabase(), libraryReference);
    return 1;
}

int Ruk_CDataServer::DsUpdateFunctionBlocksWithCRC(Ruk_CTFunctionBlocks& row) {
    if (!_IsOpen()) return 0;
    Ruk_CTFunctionBlocks rs(GetDatabase(), this);
    if (!rs.UpdateFunctionBlocksWithCRC(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD, {ruk_ds::Qualified("DsUpdateFunctionBlockWithCRC")});
        return 0;
    }
    m_bCRCRefreshNeeded = 1;
    // The names of the block's resource are looked up only for a mark that
    // clears something: the refresh after the libraries are linked writes
    // every block's value and marks nothing.
    if (!Internal()._MarksIncCompile()) return 1;
    std::string configuration, resource;
    Ruk_CObList pous;
    if (DsGetAPOU(pous, row.m_RefPOUs, 0))
        if (const auto* pou = pous.GetAt<Ruk_CTPOU>(0)) Internal()._GetConfigAndResNames(pou->m_RefResource, configuration, resource);
    if (!configuration.empty() && !resource.empty())
        Internal()._ManageIncCompile(1, configuration.c_str(), resource.c_str(), "");
    else
        Internal()._ManageIncCompile(2, "", "", "");
    return 1;
}

// --- canonical texts ---------------------------------------------------------------------------------

int Ruk_CDataServerInternal::_CalcCRCOfArrayType(const Ruk_CTDefinitionType& type, const Ruk_SArrayBounds* bounds,
                                                 std::string& text, int32_t& crc) {
    const auto* element = _FindKnownCRC(ds.m_KnownTypesCRC, type.m_RefDefType1, type.m_RefLibrary);
    if (!element || !bounds) return 0;
    text = type.m_Name + "=";
    const auto own = bounds->find(type.m_RefDefType);
    if (own != bounds->end())
        for (const auto* row : own->second)
            text += "[" + std::to_string(row->m_Start) + ".." + std::to_string(row->m_End) + "]";
    text += "(" + element->text + ")";
    crc = Checksum(text);
    return 1;
}

int Ruk_CDataServerInternal::_CalcCRCOfStructType(const Ruk_CTDefinitionType& type, Ruk_SStructFields& read,
                                                  std::string& text, int32_t& crc) {
    // The fields of a structure are read once for every pass of a rebuild.
    auto found = read.find(type.m_RefDefType);
    if (found == read.end()) {
        Ruk_CObList rows;
        const bool ok = ds.DsGetFieldsOfStructure(rows, type.m_RefDefType) != 0;
        found = read.emplace(type.m_RefDefType, std::make_pair(ok, std::move(rows))).first;
    }
    if (!found->second.first) return 0;
    const Ruk_CObList& fields = found->second.second;
    std::string result = type.m_Name + "=";
    bool first = true;
    for (const auto* field : fields.OfType<Ruk_CTFields>()) {
        const auto* known = _FindKnownCRC(ds.m_KnownTypesCRC, field->m_RefDefType1, field->m_RefLibrary);
        if (!known) return 0;
        result += (first ? "(" : "+(") + field->m_Name + "=(" + known->text + "))";
        first = false;
    }
    text = result;
    crc = Checksum(text);
    return 1;
}

int Ruk_CDataServerInternal::_CalcCRCOfFBParameter(const Ruk_SCRCParameter& parameter, std::string& text) {
    const Ruk_SKnownCRC* known = nullptr;
    if (parameter.kind == RUK_PARAM_TYPED)
        known = _FindKnownCRC(ds.m_KnownTypesCRC, parameter.type, parameter.library);
    else if (parameter.kind == RUK_PARAM_FB_INSTANCE)
        known = _FindKnownCRC(ds.m_KnownFBsCRC, parameter.type, parameter.library);
    if (!known) return 0;
    text = parameter.name + "=" + parameter.bounds + "(" + known->text + ")";
    return 1;
}

int Ruk_CDataServerInternal::_CalcCRCOfAFunctionBlock(const std::string& name,
                                                      const std::vector<Ruk_SCRCParameter>& parameters,
                                                      std::string& text, int32_t& crc) {
    std::string result = name + "=";
    bool first = true;
    for (const auto& parameter : parameters) {
        std::string part;
        if (!_CalcCRCOfFBParameter(parameter, part)) return 0;
        result += (first ? "(" : "+(") + part + ")";
        first = false;
    }
    text = result;
    crc = Checksum(text);
    return 1;
}

// --- passes ------------------------------------------------------------------------------------------
//
// A pass computes what it can; passes repeat while each resolves something
// more. What contains itself, or uses something never known, stays without
// a value and the result is 0.

int Ruk_CDataServerInternal::_CalculateTypesCRC(int full) {
    Ruk_CObList types;
    {
        const int32_t savedFlag = ds.m_bAddLibrariesObjectsInLists;
        ds.m_bAddLibrariesObjectsInLists = 0;
        const int read = ds.DsGetTypes(types, nullptr);
        ds.m_bAddLibrariesObjectsInLists = savedFlag;
        if (!read) return 0;
    }
    return _CalculateTypesCRC(full, types);
}

int Ruk_CDataServerInternal::_CalculateTypesCRC(int full, Ruk_CObList& types) {
    std::vector<Ruk_CTDefinitionType*> pending;
    for (auto* row : types.OfType<Ruk_CTDefinitionType>())
        if (IsComposite(row->m_RefDataType) && (full || row->m_CRC == 0)) pending.push_back(row);

    // The bounds of the project's own arrays, read once for every array of
    // every pass (the array's library reference names the library of its
    // element type, not of its bounds), in the order returned.
    Ruk_CObList dimensions;
    Ruk_SArrayBounds boundsByArray;
    bool boundsRead = false;
    for (const auto* row : pending)
        if (row->m_RefDataType == RUK_DATATYPE_ARRAY) {
            const int32_t savedFlag = ds.m_bAddLibrariesObjectsInLists;
            ds.m_bAddLibrariesObjectsInLists = 0;
            boundsRead = ds.DsGetDimensionForArrays(dimensions) != 0;
            ds.m_bAddLibrariesObjectsInLists = savedFlag;
            for (const auto* bound : dimensions.OfType<Ruk_CTArrayDimension>())
                boundsByArray[bound->m_RefDefType].push_back(bound);
            break;
        }
    const Ruk_SArrayBounds* bounds = boundsRead ? &boundsByArray : nullptr;
    Ruk_SStructFields fieldsRead;

    size_t previous = std::numeric_limits<size_t>::max();
    while (!pending.empty()) {
        std::vector<Ruk_CTDefinitionType*> unresolved;
        for (auto* row : pending) {
            std::string text;
            int32_t crc = 0;
            const int done = row->m_RefDataType == RUK_DATATYPE_ARRAY ? _CalcCRCOfArrayType(*row, bounds, text, crc)
                                                                      : _CalcCRCOfStructType(*row, fieldsRead, text, crc);
            if (!done) {
                unresolved.push_back(row);
                continue;
            }
            row->m_strCRC = text;
            row->m_CRC = crc;
            Remember(ds.m_KnownTypesCRC, {row->m_RefDefType, 0, crc, text});
            ds.DsAddOrPutDefinitionTypeWithCRC(*row);
        }
        if (unresolved.size() >= previous || unresolved.size() == pending.size()) return 0;
        previous = unresolved.size();
        pending.swap(unresolved);
    }
    return 1;
}

int Ruk_CDataServerInternal::_CalculateFBsCRC(int full) {
    Ruk_CObList blocks;
    if (!Read<Ruk_CTFunctionBlocks>(ds, blocks, "Function blocks", RUK_SOURCE_TABLE)) return 0;
    const auto names = BlockNames(ds);
    std::vector<Ruk_CTFunctionBlocks*> pending;
    for (auto* row : blocks.OfType<Ruk_CTFunctionBlocks>())
        if (row->m_IdentifierNb == 0 && (full || row->m_CRC == 0)) pending.push_back(row);
    if (pending.empty()) return 1;
    std::unordered_map<int32_t, std::vector<Ruk_SCRCParameter>> parameters;
    if (!ReadBlockParameters(ds, parameters)) return 0;
    const std::vector<Ruk_SCRCParameter> none;

    size_t previous = std::numeric_limits<size_t>::max();
    while (!pending.empty()) {
        std::vector<Ruk_CTFunctionBlocks*> unresolved;
        for (auto* row : pending) {
            const auto name = names.find(row->m_RefPOUs);
            const auto own = parameters.find(row->m_RefPOUs);
            std::string text;
            int32_t crc = 0;
            if (!_CalcCRCOfAFunctionBlock(name != names.end() ? name->second : std::string(),
                                          own != parameters.end() ? own->second : none, text, crc)) {
                unresolved.push_back(row);
                continue;
            }
            row->m_strCRC = text;
            row->m_CRC = crc;
            Remember(ds.m_KnownFBsCRC, {row->m_RefPOUs, 0, crc, text});
            ds.DsUpdateFunctionBlocksWithCRC(*row);
        }
        if (unresolved.size() >= previous || unresolved.size() == pending.size()) return 0;
        previous = unresolved.size();
        pending.swap(unresolved);
    }
    return 1;
}
