#include "database/recordsets/base/Ruk_RowWrite.h"

#include <exception>

namespace ruk_row {

namespace {

// The key of the record the last write stored, read again from the table:
// the key column, or its rowid.
int32_t StoredKey(dao::Recordset& rs, const std::string& keyColumn) {
    return rs.ReadLastModified(keyColumn.empty() ? std::string() : "[" + keyColumn + "]").AsLong();
}

}  // namespace

void ShowDaoError(const std::exception& e) { Ruk_CGrid::ShowMessageDirect(e.what()); }

std::string KeyFilter(const char* column, int32_t value) {
    return std::string("[") + column + "] = " + std::to_string(value);
}

int32_t ReadBackKey(dao::Recordset& rs, const std::string& keyColumn) {
    // The record just added is found again through the last modified
    // record; when that is not possible (nothing recorded, or the record is
    // no longer there) the key stays unknown.
    try {
        if (rs.GetLastModifiedKey() == 0) return 0;
        return StoredKey(rs, keyColumn);
    } catch (const dao::Exception&) {
        return 0;
    }
}

void WriteBoundColumns(dao::Recordset& rs, Ruk_CGrid& from, const char* skipColumn,
                       bool skipMissing) {
    Ruk_CFieldExchange write(Ruk_CFieldExchange::Write, &rs, skipMissing);
    from.DoFieldExchange(write);
    // A null key is numbered by the database.
    if (skipColumn) rs.SetFieldValue(skipColumn, dao::Value());
}

Outcome WriteRow(dao::Recordset& rs, dao::Database* db, const RowSpec& spec, const Fill& fill) {
    Outcome out;
    try {
        if (!db || !db->IsOpen())
            throw dao::Exception(dao::Exception::kNotOpen, "The database is not open.");
        rs.SetDatabase(db);
        // An add looks for nothing: the table is opened without its rows.
        if (spec.mode == Mode::AddOnly)
            rs.OpenTable(spec.table, "0 = 1");
        else
            rs.OpenTable(spec.table, spec.filter, "", spec.filterParams);
        out.found = !rs.IsEOF();
        if (out.found) {
            rs.Edit();
        } else if (spec.mode == Mode::UpdateOnly) {
            rs.Close();
            return out;
        } else {
            rs.AddNew();
            out.added = true;
        }
        fill(rs, out.added);
        const int64_t written = rs.Update();
        out.result = 1;
        const bool strict = spec.strictReadBack || spec.members != nullptr;
        if (spec.members != nullptr) {
            rs.MoveToLastModified();
            Ruk_CFieldExchange read(Ruk_CFieldExchange::Read, &rs, true);
            spec.members->DoFieldExchange(read);
        }
        if (out.added) {
            // A strict read back finds the stored record again or fails:
            // the record moved to for the members, or its key alone.
            if (!strict)
                out.key = ReadBackKey(rs, spec.keyColumn);
            else if (spec.members != nullptr)
                out.key = spec.keyColumn.empty() ? static_cast<int32_t>(rs.GetLastModifiedKey())
                                                 : rs.GetFieldValue("[" + spec.keyColumn + "]").AsLong();
            else
                out.key = StoredKey(rs, spec.keyColumn);
            if (!spec.keyColumn.empty() && out.key == 0) out.result = 0;
        } else {
            out.key = static_cast<int32_t>(written);
        }
        rs.Close();
    } catch (const std::exception& e) {
        rs.CancelUpdate();
        rs.Close();
        out.result = 0;
        out.failed = true;
        if (spec.reporter != nullptr)
            spec.reporter->ShowMessage(e.what());
        else
            ShowDaoError(e);
    }
    return out;
}

Outcome WriteRecord(dao::Database* db, const std::string& table, const std::string& keyColumn,
                    int32_t key, Mode mode, const Fill& fill) {
    if (db == nullptr) return Outcome{};
    dao::Recordset rs(db);
    // The key is bound, not written into the filter: every row of a table
    // is then looked for by the same statement, which the connection
    // prepares once and keeps, however many rows an operation writes.
    const bool keyed = mode != Mode::AddOnly;
    return WriteRow(rs, db,
                    {.table = table,
                     .filter = keyed ? "[" + keyColumn + "] = " + dao::ParameterToken("Key") : std::string(),
                     .filterParams = keyed ? dao::Parameters{{"Key", dao::Value(key)}} : dao::Parameters{},
                     .mode = mode,
                     .keyColumn = keyColumn},
                    fill);
}

int AddRecord(dao::Database* db, const std::string& table, const dao::Parameters& columns) {
    return WriteRecord(db, table, "", 0, Mode::AddOnly,
                       [&columns](dao::Recordset& rs, bool) {
                           for (const dao::Parameter& c : columns)
                               rs.SetFieldValue(c.name, c.value);
                       })
        .result;
}

int WriteBoundRow(Ruk_CGrid& rs, dao::Database* db, const std::string& table,
                  const std::string& filter, Mode mode, Ruk_CGrid& from, int32_t* autoKey,
                  const char* keyColumn) {
    const bool generated = autoKey != nullptr && keyColumn != nullptr;
    const Outcome out =
        WriteRow(rs, db,
                 {.table = table,
                  .filter = filter,
                  .mode = mode,
                  .keyColumn = generated ? keyColumn : "",
                  .strictReadBack = generated},
                 [&](dao::Recordset& r, bool added) {
                     WriteBoundColumns(r, from, added && generated ? keyColumn : nullptr);
                 });
    if (generated && out.added && !out.failed) *autoKey = out.key;
    return out.result;
}

}  // namespace ruk_row
