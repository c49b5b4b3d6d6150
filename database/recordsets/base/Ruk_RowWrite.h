#pragma once
// The one-row write of the record sets: open a table, look for the record a
// filter selects, edit it or add one, let the caller set the columns,
// update, and after an add read the stored record back (its generated key,
// and for the record sets that ask for it, its bound members).
//
// A database error is shown with its description in an OK message box and
// gives 0: directly (whatever the data server's message switch says) unless
// a record set is named to report it. A write that may only edit and finds
// no record writes nothing and gives 0 without a message.
//
//   ruk_row::WriteRow(rs, db,
//                     {.table = "POUs",
//                      .filter = ruk_row::KeyFilter("RefPOUs", key),
//                      .mode = ruk_row::Mode::UpdateOnly},
//                     [&](dao::Recordset& r, bool) { r.SetFieldValue("[VSCStatus]", status); });
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

namespace ruk_row {

enum class Mode {
    AddOrUpdate,  // edit the record the filter selects, else add one
    AddOnly,      // add a record without looking for one
    UpdateOnly,   // edit the record the filter selects; none: nothing is written, 0
};

struct RowSpec {
    std::string table = {};
    // Selects the record to edit ("" the first record of the table); it may
    // use the named `filterParams`. Not used by AddOnly.
    std::string filter = {};
    dao::Parameters filterParams = {};
    Mode mode = Mode::AddOrUpdate;
    // The table's generated key: after an add it is read back, and a key of
    // 0 (the record could not be found again) makes the result 0. Without
    // it the key reported is the record's rowid and is not required.
    std::string keyColumn = {};
    // After an add, a record that cannot be found again is a database error
    // (shown) instead of a key of 0.
    bool strictReadBack = false;
    // When given, the stored record is read into these bound members after
    // the write, added or edited (a strict read back).
    Ruk_CGrid* members = nullptr;
    // When given, errors are shown through this record set, so the data
    // server may silence them; otherwise they are shown directly.
    Ruk_CGrid* reporter = nullptr;
};

struct Outcome {
    int result = 0;      // 1 written; 0 failed, nothing to edit (UpdateOnly) or no key read back
    bool found = false;  // the filter selected a record
    bool added = false;  // a record was added
    // An added record's key read back (0 when it could not be); an edited
    // record's rowid.
    int32_t key = 0;
    bool failed = false;  // a database error occurred (it was shown)
};

// Copies the columns into the record being edited or added; it is told
// whether the record is new and may read the stored values of an edited
// record (rs.GetFieldValue) before it overwrites them.
using Fill = std::function<void(dao::Recordset& rs, bool added)>;

// Writes one record of `spec.table` through `rs` (closed again afterwards)
// on `db`.
Outcome WriteRow(dao::Recordset& rs, dao::Database* db, const RowSpec& spec, const Fill& fill);

// The same through a record set of its own on `db`, for a table whose key
// column `keyColumn` selects the record (`keyColumn` may be empty for
// AddOnly); the key read back is that column. No database: nothing is
// written, 0, no message.
Outcome WriteRecord(dao::Database* db, const std::string& table, const std::string& keyColumn,
                    int32_t key, Mode mode, const Fill& fill);

// Adds one record of `table` with the given column values (name, value),
// through a record set of its own on `db`. 1 on success; 0 on a database
// error (shown) or without a database (nothing shown).
int AddRecord(dao::Database* db, const std::string& table, const dao::Parameters& columns);

// Writes the bound columns of `from` (an object of the class of `rs`)
// through `rs`. `autoKey`, when given, is the member of `from` holding the
// table's generated key `keyColumn`: an added record gets a new key from the
// database and the member receives it (0, and the result 0, when it cannot
// be read back; unchanged on a database error). Returns the result.
int WriteBoundRow(Ruk_CGrid& rs, dao::Database* db, const std::string& table,
                  const std::string& filter, Mode mode, Ruk_CGrid& from, int32_t* autoKey = nullptr,
                  const char* keyColumn = nullptr);

// Writes every bound column of `from` into the current edit of `rs`; the
// column `skipColumn` (a generated key) is left to the database. With
// `skipMissing`, columns the table lacks are passed over.
void WriteBoundColumns(dao::Recordset& rs, Ruk_CGrid& from, const char* skipColumn = nullptr,
                       bool skipMissing = false);

// The key of the record that the last Update of `rs` added (the column
// `keyColumn`, or its rowid when empty), read back through the last
// modified record; 0 when it cannot be read (never throws).
int32_t ReadBackKey(dao::Recordset& rs, const std::string& keyColumn);

// Shows a database error directly (OK box).
void ShowDaoError(const std::exception& e);

// "[Column] = value", a key filter.
std::string KeyFilter(const char* column, int32_t value);

// Appends to the result list of `qp` a new row object of the record set's
// class holding a copy of its bound members (the current record).
template <class T>
void AppendCopy(T& rs, Ruk_CQueryParameter& qp) {
    if (!qp.m_pResultList) return;
    auto row = std::make_unique<T>();
    row->CopyMembersFrom(rs);
    qp.m_pResultList->AddTail(std::move(row));
}

}  // namespace ruk_row
