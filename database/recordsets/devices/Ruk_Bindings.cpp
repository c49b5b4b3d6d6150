/*
 * Writes and deletes rows of the exchange data, binding group, binding variable and binding error
 * tables. The AddOrPut methods share one path: WriteByKey finds the row by its generated key, and
 * an added record's key comes back in the caller's row. The DeleteTheDependingRecord methods carry
 * a cascade one level down through the named deletes in Ruk_Cascade, using the key held in the
 * current record, so that key must be loaded before they run. Error symbols have no such key and
 * are only ever added.
 */
#include "database/recordsets/devices/Ruk_Bindings.h"

#include <exception>
#include <memory>
#include <vector>

#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

using ruk_row::AppendCopy;

namespace {

// Add or update one row of `table` found by its generated key `keyColumn`
// (the member `key` of `row`); the key of an added record goes into the row.
template <class T>
int WriteByKey(dao::Database* db, Ruk_IDataServerServices* server, const char* table, const char* keyColumn,
               T& row, int32_t& key) {
    // The write runs on a fresh record set of the row's class, so `row` only supplies the values
    // and takes back the key.
    T writer(db, server);
    return ruk_row::WriteBoundRow(writer, db, table, ruk_row::KeyFilter(keyColumn, key),
                                  ruk_row::Mode::AddOrUpdate, row, &key, keyColumn);
}

// The query parameter handed to the named deletes of a cascade: the
// database of the caller's (they fill in the rest themselves, so the
// caller's stays as it is).
Ruk_CQueryParameter CascadeParameter(const Ruk_CQueryParameter& qp, dao::Database* fallback) {
    Ruk_CQueryParameter local;
    // The database of `qp` wins even when the record set is on another one, so a cascade stays on
    // the database it was started with; the record set's own serves only when `qp` has none.
    local.m_pDatabase = qp.m_pDatabase != nullptr ? qp.m_pDatabase : fallback;
    return local;
}

}  // namespace

// --- Ruk_CTExchangeData ---------------------------------------------------------------

void Ruk_CTExchangeData::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_CQueryParameter local = CascadeParameter(qp, m_pDatabase);
    Ruk_Cascade::DeleteInstanceOfVarNetPara(*this, m_RefDataLink, local, keepMainRecord);
}

int Ruk_CTExchangeData::AddOrPutExchangeData(dao::Database* db, Ruk_CTExchangeData& row) {
    return WriteByKey(db, m_pDataServer, "Exchange data", "RefDataLink", row, row.m_RefDataLink);
}

// All rows are written or none. A list without exchange data rows answers 1 before the database is
// looked at, so it succeeds even with a null `db`.
int Ruk_CTExchangeData::AddOrPutListOfExchangeData(dao::Database* db, Ruk_CObList& rows) {
    const std::vector<Ruk_CTExchangeData*> list = rows.OfType<Ruk_CTExchangeData>();
    if (list.empty()) return 1;
    if (db == nullptr || !db->IsOpen()) {
        ShowMessageDirect("The database is not open.");
        return 0;
    }
    // Adding a row overwrites its key member, so the keys are saved first. With keys 0, 0, 7 and a
    // failure on the third row, the first two may already hold new keys; after the rollback these
    // would name records that do not exist, so 0, 0, 7 are put back.
    std::vector<int32_t> keys;
    for (const auto* row : list) keys.push_back(row->m_RefDataLink);
    try {
        dao::Transaction transaction(*db);
        for (auto* row : list) {
            // A write that reports success but leaves the key at 0 counts as a failure too, since
            // nothing could refer to that record.
            if (AddOrPutExchangeData(db, *row) != 1 || row->m_RefDataLink == 0) {
                transaction.Rollback();
                for (size_t i = 0; i < list.size(); ++i) list[i]->m_RefDataLink = keys[i];
                return 0;
            }
        }
        transaction.Commit();
        return 1;
    } catch (const std::exception& e) {
        ShowMessageDirect(Ruk_ErrorText(e));
        // An exception can come after some rows took new keys, so the keys are restored here as
        // well; `keys` is declared outside the try block for this.
        for (size_t i = 0; i < list.size(); ++i) list[i]->m_RefDataLink = keys[i];
        return 0;
    }
}

// --- Ruk_CTExportedBindingGroups ---------------------------------------------------------

void Ruk_CTExportedBindingGroups::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_CQueryParameter local = CascadeParameter(qp, m_pDatabase);
    Ruk_Cascade::DeleteExportedBindingVariables(*this, m_RefExportedBindingGroup, local, keepMainRecord);
}

int Ruk_CTExportedBindingGroups::AddOrPutExportedBindingGroup(dao::Database* db,
                                                              Ruk_CTExportedBindingGroups& row) {
    return WriteByKey(db, m_pDataServer, "ExportedBindingGroups", "RefExportedBindingGroup", row,
                      row.m_RefExportedBindingGroup);
}

// --- Ruk_CTExportedBindingVars -------------------------------------------------------------

void Ruk_CTExportedBindingVars::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    // Every network parameter value of the variable (they name it by its
    // key in RefExportedBindingVar).
    Ruk_CQueryParameter local = CascadeParameter(qp, m_pDatabase);
    Ruk_Cascade::DeleteInstOfExportedVarNetParas(*this, m_RefExportedBindingVar, local, keepMainRecord);
}

int Ruk_CTExportedBindingVars::AddOrPutExportedBindingVar(dao::Database* db, Ruk_CTExportedBindingVars& row) {
    return WriteByKey(db, m_pDataServer, "ExportedBindingVars", "RefExportedBindingVar", row,
                      row.m_RefExportedBindingVar);
}

// --- Ruk_CTImportedBindingGroups -------------------------------------------------------------

void Ruk_CTImportedBindingGroups::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_CQueryParameter local = CascadeParameter(qp, m_pDatabase);
    // Variables and error symbols are both selected by the group's key, and both deletes work
    // through the same local parameter.
    Ruk_Cascade::DeleteImportedBindingVariables(*this, m_RefImportedBindingGroup, local, keepMainRecord);
    Ruk_Cascade::DeleteBindingErrorSymbolsFromGroup(*this, m_RefImportedBindingGroup, local, keepMainRecord);
}

int Ruk_CTImportedBindingGroups::AddOrPutImportedBindingGroup(dao::Database* db,
                                                              Ruk_CTImportedBindingGroups& row) {
    return WriteByKey(db, m_pDataServer, "ImportedBindingGroups", "RefImportedBindingGroup", row,
                      row.m_RefImportedBindingGroup);
}

// --- Ruk_CTImportedBindingVars ----------------------------------------------------------------

int Ruk_CTImportedBindingVars::AddOrPutImportedBindingVar(dao::Database* db, Ruk_CTImportedBindingVars& row) {
    return WriteByKey(db, m_pDataServer, "ImportedBindingVars", "RefImportedBindingVar", row,
                      row.m_RefImportedBindingVar);
}

// --- Ruk_CBindingErrorSymbols ------------------------------------------------------------------

int Ruk_CBindingErrorSymbols::AddBindingErrorSymbol(dao::Database* db, Ruk_CBindingErrorSymbols& row) {
    // Adds at most one row per variable: 0 means either that the variable already has a row, with
    // no message, or that the lookup failed, with one.
    try {
        // Thrown into the handler below, so a closed database and a failed lookup are shown the
        // same way.
        if (db == nullptr || !db->IsOpen())
            throw dao::Exception(dao::Exception::kNotOpen, "The database is not open.");
        dao::Recordset existing(db);
        existing.OpenTable("Binding error symbols", "[RefSymbols] = :s", "", {{"s", row.m_RefSymbols}});
        const bool found = !existing.IsEOF();
        existing.Close();
        if (found) return 0;
    } catch (const std::exception& e) {
        ShowMessageDirect(Ruk_ErrorText(e));
        return 0;
    }
    Ruk_CBindingErrorSymbols writer(db, m_pDataServer);
    // AddOnly needs no filter because the lookup above has already ruled out an existing row, and
    // no key is passed to be filled in.
    return ruk_row::WriteBoundRow(writer, db, "Binding error symbols", "", ruk_row::Mode::AddOnly, row);
}

// --- Ruk_CQBindingForResource ----------------------------------------------------------------

Ruk_CQBindingForResource::Ruk_CQBindingForResource(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    // WorkOnTheRecord hands its copies over through the query parameter, so this query is marked
    // as needing a result list there.
    requiresResultList_ = true;
    m_nParams = 1;
}

void Ruk_CQBindingForResource::WorkOnTheRecord(Ruk_CQueryParameter& qp) { AppendCopy(*this, qp); }

// --- Ruk_CQExchangeDataAndResourceLinkAndNetwork ------------------------------------------------

