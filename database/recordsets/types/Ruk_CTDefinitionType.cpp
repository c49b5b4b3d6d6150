#include "database/recordsets/types/Ruk_CTDefinitionType.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

Ruk_CTDefinitionType::Ruk_CTDefinitionType(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
    m_bKeepMainRecord = 1;
}

Ruk_CTDefinitionType::Ruk_CTDefinitionType(const Ruk_CTDefinitionType& other)
    : Ruk_CGrid(nullptr, nullptr) {
    m_bKeepMainRecord = 1;
    CopyRow(other);
    m_lSortKey = 0;
}

void Ruk_CTDefinitionType::CopyRow(const Ruk_CTDefinitionType& other) {
    m_RefDefType = other.m_RefDefType;
    m_Name = other.m_Name;
    m_RefDataType = other.m_RefDataType;
    m_RefDefType1 = other.m_RefDefType1;
    m_SingleTextLine = other.m_SingleTextLine;
    m_StringSize = other.m_StringSize;
    m_Order = other.m_Order;
    m_RefTypeAccess = other.m_RefTypeAccess;
    m_RefLibrary = other.m_RefLibrary;
    m_CRC = other.m_CRC;
    m_strCRC = other.m_strCRC;
    m_zOrderOfFieldToDisplay = other.m_zOrderOfFieldToDisplay;
    m_lLibraryReference = other.m_lLibraryReference;
    m_strLibraryName = other.m_strLibraryName;
    m_lElementaryReference = other.m_lElementaryReference;
}

void Ruk_CTDefinitionType::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    RUK_BIND_COLUMNS(fx, RUK_CTDEFINITIONTYPE_COLUMNS);
    fx.Long("[zOrderOfFieldToDisplay]", m_zOrderOfFieldToDisplay, 1);
    BindParameters(fx, 3);
}

int32_t Ruk_CTDefinitionType::ElementaryReferenceOf(int32_t refDefType, int32_t refDataType,
                                                    const std::string& name) {
    if (refDefType > 6 && refDataType == RUK_DATATYPE_ELEMENTARY) {
        int32_t reference = 0;
        Ruk_IDataServerServices::GetElementaryReferenceFromName(name, reference);
        return reference;
    }
    return refDefType;
}

bool Ruk_CTDefinitionType::ComPareResLink(const Ruk_CTDefinitionType* a,
                                          const Ruk_CTDefinitionType* b) {
    return b->m_lSortKey >= a->m_lSortKey;
}

void Ruk_CTDefinitionType::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CTDefinitionType>();
    row->CopyRow(*this);
    row->m_lLibraryReference = 0;
    row->m_strLibraryName.clear();
    row->m_lElementaryReference = ElementaryReferenceOf(m_RefDefType, m_RefDataType, m_Name);
    row->m_lSortKey = 0;
    qp.m_pResultList->AddTail(std::move(row));
}

// --- writes ----------------------------------------------------------------------------

int Ruk_CTDefinitionType::WriteDefinitionType(dao::Database* db, Ruk_CTDefinitionType& row,
                                              bool keepCRC) {
    const ruk_row::Outcome out = ruk_row::WriteRecord(
        db, "Definition type", "RefDefType", row.m_RefDefType, ruk_row::Mode::AddOrUpdate,
        [&row, keepCRC](dao::Recordset& rs, bool) {
            rs.SetFieldValue("Name", row.m_Name);
            rs.SetFieldValue("RefDataType", row.m_RefDataType);
            rs.SetFieldValue("RefDefType1", row.m_RefDefType1);
            rs.SetFieldValue("SingleTextLine", row.m_SingleTextLine);
            rs.SetFieldValue("StringSize", row.m_StringSize);
            rs.SetFieldValue("Order", row.m_Order);
            rs.SetFieldValue("RefTypeAccess", row.m_RefTypeAccess);
            rs.SetFieldValue("RefLibrary", row.m_RefLibrary);
            rs.SetFieldValue("CRC", keepCRC ? row.m_CRC : 0);
            rs.SetFieldValue("strCRC", keepCRC ? row.m_strCRC : std::string());
            rs.SetFieldValue("zOrderOfFieldToDisplay", row.m_zOrderOfFieldToDisplay);
        });
    if (out.added) row.m_RefDefType = out.key;
    return out.result;
}

int Ruk_CTDefinitionType::AddOrPutDefinitionType(dao::Database* db, Ruk_CTDefinitionType& row) {
    if (WriteDefinitionType(db, row, false) != 1) return 0;
    RAZCRCOfDependingTypesAndFBs(db, row.m_RefDefType);
    return 1;
}

int Ruk_CTDefinitionType::AddOrPutDefinitionTypeWithCRC(dao::Database* db,
                                                        Ruk_CTDefinitionType& row) {
    return WriteDefinitionType(db, row, true);
}

int Ruk_CTDefinitionType::PutDefinitionTypeWithEmptyCRC(dao::Database* db,
                                                        const Ruk_CTDefinitionType& row) {
    return ruk_row::WriteRecord(
               db, "Definition type", "RefDefType", row.m_RefDefType, ruk_row::Mode::UpdateOnly,
               [&row](dao::Recordset& rs, bool) {
                   rs.SetFieldValue("Name", row.m_Name);
                   rs.SetFieldValue("RefDataType", row.m_RefDataType);
                   rs.SetFieldValue("RefDefType1", row.m_RefDefType1);
                   rs.SetFieldValue("SingleTextLine", row.m_SingleTextLine);
                   rs.SetFieldValue("StringSize", row.m_StringSize);
                   rs.SetFieldValue("Order", row.m_Order);
                   rs.SetFieldValue("RefTypeAccess", row.m_RefTypeAccess);
                   rs.SetFieldValue("RefLibrary", row.m_RefLibrary);
                   rs.SetFieldValue("CRC", 0);
                   rs.SetFieldValue("strCRC", std::string());
                   rs.SetFieldValue("zOrderOfFieldToDisplay", row.m_zOrderOfFieldToDisplay);
               })
        .result;
}

int Ruk_CTDefinitionType::ChangeNameStructure(dao::Database* db, int32_t& typeKey,
                                              const std::string& name, const std::string& comment) {
    const ruk_row::Outcome out =
        ruk_row::WriteRecord(db, "Definition type", "RefDefType", typeKey,
                             ruk_row::Mode::UpdateOnly, [&](dao::Recordset& rs, bool) {
                                 rs.SetFieldValue("Name", name);
                                 rs.SetFieldValue("SingleTextLine", comment);
                             });
    if (out.failed) return 0;
    if (out.found) {
        RAZCRCOfDependingTypesAndFBs(db, typeKey);
        return 1;
    }
    Ruk_CTDefinitionType structure;
    structure.m_RefDefType = 0;
    structure.m_Name = name;
    structure.m_RefDataType = RUK_DATATYPE_STRUCTURE;
    structure.m_RefDefType1 = 0;
    structure.m_SingleTextLine = comment;
    structure.m_StringSize = 0;
    structure.m_Order = 1;
    structure.m_RefTypeAccess = 1;
    structure.m_RefLibrary = 0;
    structure.m_zOrderOfFieldToDisplay = 1;
    // The add's own result: a structure that could not be added is no
    // success.
    const int added = AddOrPutDefinitionType(db, structure);
    typeKey = structure.m_RefDefType;
    return added;
}

int Ruk_CTDefinitionType::ChangeOrderStructure(dao::Database* db, int32_t typeKey, int32_t order) {
    const ruk_row::Outcome out = ruk_row::WriteRecord(
        db, "Definition type", "RefDefType", typeKey, ruk_row::Mode::UpdateOnly,
        [order](dao::Recordset& rs, bool) { rs.SetFieldValue("Order", order); });
    if (out.result != 1) return 0;
    RAZCRCOfDependingTypesAndFBs(db, typeKey);
    return 1;
}

// --- check values ---------------------------------------------------------------------

void Ruk_CTDefinitionType::RAZCRCOfDependingTypesAndFBs(dao::Database* db, int32_t typeKey) {
    ClearCheckValues(db, typeKey, false, 0);
}

void Ruk_CTDefinitionType::RAZCRCOfDependingTypesAndFBsForLib(dao::Database* db,
                                                              int32_t libraryReference) {
    ClearCheckValues(db, -1, true, libraryReference);
}

namespace {

// Reads a list; a failed read leaves it empty.
template <class RecordSet>
void ReadList(dao::Database* db, Ruk_IDataServerServices* server, Ruk_CObList& list,
              const std::string& source, uint8_t kind) {
    RecordSet reader(db, server);
    if (reader.GetInfoFromSource(&list, source, kind) != 1) list.RemoveAll();
}

}  // namespace

void Ruk_CTDefinitionType::ClearCheckValues(dao::Database* db, int32_t startKey, bool forLibrary,
                                            int32_t libraryReference) {
    Ruk_CObList arrays, fields, parameters;
    ReadList<Ruk_CTDefinitionType>(db, m_pDataServer, arrays, "Get arrays type", RUK_SOURCE_QUERY);
    ReadList<Ruk_CTFields>(db, m_pDataServer, fields, "Fields", RUK_SOURCE_TABLE);
    ReadList<Ruk_CQParameterOfFFB>(db, m_pDataServer, parameters, "Functions and FB Parameters",
                                   RUK_SOURCE_TABLE);
    const auto arrayRows = arrays.OfType<Ruk_CTDefinitionType>();
    const auto fieldRows = fields.OfType<Ruk_CTFields>();
    const auto parameterRows = parameters.OfType<Ruk_CQParameterOfFFB>();

    // Dependants are found from a type (arrays of it, structures with a field
    // of it, blocks with a parameter of it) and from a function block
    // (blocks with an instance of it). A key is followed once, so cycles end.
    // For a library, every array, field and parameter of that library counts
    // as a dependant wherever the walk stands.
    std::unordered_set<int32_t> types;
    std::unordered_set<int32_t> blocks;
    std::vector<std::pair<int32_t, bool>> pending;  // key, is a type
    auto markType = [&](int32_t key) {
        if (types.insert(key).second) pending.emplace_back(key, true);
    };
    auto markBlock = [&](int32_t key) {
        if (blocks.insert(key).second) pending.emplace_back(key, false);
    };
    auto ofLibrary = [&](int32_t rowLibrary) {
        return forLibrary && rowLibrary == libraryReference;
    };

    // What depends on each key, gathered in one read of the rows: the walk
    // then reaches every dependant at once instead of reading all rows again
    // for each key it clears.
    std::unordered_map<int32_t, std::vector<int32_t>> typesOfType;   // arrays and structures built on a type
    std::unordered_map<int32_t, std::vector<int32_t>> blocksOfType;  // blocks with a parameter of a type
    std::unordered_map<int32_t, std::vector<int32_t>> blocksOfBlock; // blocks with an instance of a block
    for (const auto* a : arrayRows) typesOfType[a->m_RefDefType1].push_back(a->m_RefDefType);
    for (const auto* f : fieldRows) typesOfType[f->m_RefDefType1].push_back(f->m_RefDefType);
    for (const auto* p : parameterRows) {
        if (p->m_RefParamInstance == RUK_PARAM_TYPED) blocksOfType[p->m_RefDefType].push_back(p->m_RefPOUs);
        if (p->m_RefParamInstance == RUK_PARAM_FB_INSTANCE) blocksOfBlock[p->m_RefDefType].push_back(p->m_RefPOUs);
    }
    auto markAll = [](const std::unordered_map<int32_t, std::vector<int32_t>>& index, int32_t key, auto mark) {
        const auto found = index.find(key);
        if (found != index.end())
            for (int32_t dependant : found->second) mark(dependant);
    };

    if (!forLibrary) types.insert(startKey);
    pending.emplace_back(startKey, true);
    // The rows of the library are dependants wherever the walk stands: they
    // are marked once, at its start.
    if (forLibrary) {
        for (const auto* a : arrayRows)
            if (ofLibrary(a->m_RefLibrary)) markType(a->m_RefDefType);
        for (const auto* f : fieldRows)
            if (ofLibrary(f->m_RefLibrary)) markType(f->m_RefDefType);
        for (const auto* p : parameterRows)
            if (ofLibrary(p->m_RefLibrary)) markBlock(p->m_RefPOUs);
    }
    while (!pending.empty()) {
        const auto [key, isType] = pending.back();
        pending.pop_back();
        if (isType) {
            markAll(typesOfType, key, markType);
            markAll(blocksOfType, key, markBlock);
        } else {
            markAll(blocksOfBlock, key, markBlock);
        }
    }

    Ruk_CObList allTypes;
    ReadList<Ruk_CTDefinitionType>(db, m_pDataServer, allTypes, "Definition type",
                                   RUK_SOURCE_TABLE);
    Ruk_CObList allBlocks;
    ReadList<Ruk_CTFunctionBlocks>(db, m_pDataServer, allBlocks, "Function blocks",
                                   RUK_SOURCE_TABLE);
    // The cleared values are written in one transaction, committed once
    // (each write on its own would wait for the disk once). Where none can
    // begin, each write still stands on its own.
    std::optional<dao::Transaction> batch;
    if (db) {
        try {
            batch.emplace(*db);
        } catch (const dao::Exception&) {
        }
    }
    for (const auto* t : allTypes.OfType<Ruk_CTDefinitionType>())
        if (types.count(t->m_RefDefType) != 0) PutDefinitionTypeWithEmptyCRC(db, *t);
    Ruk_CTFunctionBlocks writer(db, m_pDataServer);
    for (const auto* b : allBlocks.OfType<Ruk_CTFunctionBlocks>())
        if (blocks.count(b->m_RefPOUs) != 0) writer.PutFunctionBlocksWithEmptyCRC(db, *b);
    if (batch) {
        try {
            batch->Commit();
        } catch (const dao::Exception& e) {
            ShowMessageDirect(e.Description());
        }
    }
}

// --- cascade of a deleted type ----------------------------------------------------------

void Ruk_CTDefinitionType::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    dao::Database* db = qp.m_pDatabase != nullptr ? qp.m_pDatabase : m_pDatabase;
    const int32_t type = m_RefDefType;

    if (m_RefDataType == RUK_DATATYPE_ARRAY) {
        Ruk_CTArrayDimension dimensions(db, m_pDataServer);
        dimensions.DeleteArrayDimension(db, type, keepMainRecord);
    }
    // A structure's own fields hang below it as an array's bounds do.
    if (m_RefDataType == RUK_DATATYPE_STRUCTURE) Ruk_Cascade::DeleteFieldsForStructure(*this, type, qp, keepMainRecord);

    // The check values of everything that uses the type are cleared while
    // the references below still lead to it: once they are emptied the
    // structures and blocks that used the type could no longer be found, and
    // would keep check values computed with it.
    RAZCRCOfDependingTypesAndFBs(db, type);

    // Project rows that name the type lose it; rows of libraries stay.
    {
        Ruk_CObList fields;
        Ruk_CTFields reader(db, m_pDataServer);
        if (reader.GetInfoFromSource(&fields, "Fields", RUK_SOURCE_TABLE) == 1) {
            Ruk_CTFields writer(db, m_pDataServer);
            for (auto* f : fields.OfType<Ruk_CTFields>()) {
                if (f->m_RefLibrary != 0 || f->m_RefDefType1 != type) continue;
                f->m_RefDefType1 = 0;
                f->m_RefLibrary = 0;
                writer.AddOrPutFields(db, *f);
            }
        }
    }
    {
        Ruk_CObList parameters;
        Ruk_CQParameterOfFFB reader(db, m_pDataServer);
        if (reader.GetInfoFromSource(&parameters, type, "DefinitionType", "FFBParameters for type",
                                     RUK_SOURCE_QUERY) == 1) {
            Ruk_CQParameterOfFFB writer(db, m_pDataServer);
            for (auto* p : parameters.OfType<Ruk_CQParameterOfFFB>()) {
                if (p->m_RefLibrary != 0) continue;
                p->m_RefDefType = 0;
                p->m_RefLibrary = 0;
                writer.AddOrPutParameters(db, *p);
            }
        }
    }
    {
        Ruk_CObList symbols;
        Ruk_CTSymbols reader(db, m_pDataServer);
        if (reader.GetInfoFromSource(&symbols, type, "DefinitionType", "Symbols for type",
                                     RUK_SOURCE_QUERY) == 1) {
            Ruk_CTSymbols writer(db, m_pDataServer);
            for (auto* s : symbols.OfType<Ruk_CTSymbols>()) {
                if (s->m_RefLibrary != 0) continue;
                s->m_RefDefType = 0;
                writer.AddOrPutSymbols(db, *s);
            }
        }
    }
    {
        Ruk_CObList arrays;
        Ruk_CTDefinitionType reader(db, m_pDataServer);
        if (reader.GetInfoFromSource(&arrays, "Get arrays type", RUK_SOURCE_QUERY) == 1) {
            for (auto* a : arrays.OfType<Ruk_CTDefinitionType>()) {
                if (a->m_RefLibrary != 0 || a->m_RefDefType1 != type) continue;
                a->m_RefDefType1 = 0;
                a->m_RefLibrary = 0;
                AddOrPutDefinitionType(db, *a);
            }
        }
    }
    // Functions that return the type lose it, as its variables do; a
    // function whose result (its output parameter) is of a library type
    // names that type, not this one.
    if (db != nullptr && !(keepMainRecord != 0 && m_bKeepMainRecord != 0)) {
        try {
            db->Execute("UPDATE [Functions] SET [RefDefType] = 0 WHERE [RefDefType] = :DefinitionType "
                        "AND NOT EXISTS (SELECT 1 FROM [Functions and FB Parameters] AS [P] "
                        "WHERE [P].[RefPOUs] = [Functions].[RefPOUs] AND [P].[RefParDirection] = 3 "
                        "AND [P].[RefLibrary] <> 0)",
                        {{"DefinitionType", dao::Value(type)}});
        } catch (const dao::Exception& e) {
            ShowMessage(e.Description());
        }
    }
}
