/*
 * Runs one SQL statement per call and folds its records into a plain value that a test can
 * compare. The query helpers share one loop, ForEachRecord, which opens a temporary query
 * definition and hands the record set to a callback; the callback's answer decides whether the
 * loop moves on. The overloads that take a path open the file themselves and then delegate to the
 * ones that take a database.
 */
#include "database/recordsets/base/testing/Ruk_TestQueries.h"

namespace ruk_test {

namespace {

// Calls `each` with the open record set on every record of `sql` until it
// answers false.
template <typename Each>
void ForEachRecord(dao::Database& db, const std::string& sql, const dao::Parameters& params,
                   Each each) {
    dao::QueryDef def(&db);
    def.Create(sql);
    dao::Recordset rs(&db);
    rs.OpenQueryDef(def, params);
    for (; !rs.IsEOF(); rs.MoveNext())
        if (!each(rs)) break;
    rs.Close();
}

}  // namespace

std::vector<std::vector<dao::Value>> QueryRows(dao::Database& db, const std::string& sql,
                                               const dao::Parameters& params) {
    std::vector<std::vector<dao::Value>> rows;
    ForEachRecord(db, sql, params, [&](dao::Recordset& rs) {
        std::vector<dao::Value> row;
        for (int i = 0; i < rs.GetFieldCount(); ++i) row.push_back(rs.GetFieldValue(i));
        rows.push_back(row);
        return true;
    });
    return rows;
}

int64_t QueryScalar(dao::Database& db, const std::string& sql, NullScalar null) {
    int64_t value = -1;
    ForEachRecord(db, sql, {}, [&](dao::Recordset& rs) {
        const dao::Value& field = rs.GetFieldValue(0);
        // Under Missing a null becomes -1, so a null and an empty result look the same to the
        // caller; under Value the null goes through AsInt64.
        value = null == NullScalar::Missing && field.IsNull() ? -1 : field.AsInt64();
        return false;
    });
    return value;
}

std::string QueryText(dao::Database& db, const std::string& sql, const std::string& missing) {
    std::string value = missing;
    ForEachRecord(db, sql, {}, [&](dao::Recordset& rs) {
        value = rs.GetFieldValue(0).AsText();
        return false;
    });
    return value;
}

std::string QueryColumn(dao::Database& db, const std::string& sql, const std::string& separator) {
    std::string out;
    ForEachRecord(db, sql, {}, [&](dao::Recordset& rs) {
        // The test is on the text gathered so far, not on the record number: 'a', '', 'b' with ','
        // gives 'a,,b', while '', 'a' gives just 'a'.
        if (!out.empty()) out += separator;
        out += rs.GetFieldValue(0).AsText();
        return true;
    });
    return out;
}

std::vector<std::string> QueryRowTexts(dao::Database& db, const std::string& sql,
                                       const std::string& separator) {
    std::vector<std::string> rows;
    ForEachRecord(db, sql, {}, [&](dao::Recordset& rs) {
        std::string row;
        for (int i = 0; i < rs.GetFieldCount(); ++i)
            row += (i ? separator : "") + rs.GetFieldValue(i).AsText();
        rows.push_back(row);
        return true;
    });
    return rows;
}

int32_t TableCount(dao::Database& db, const std::string& table, const std::string& filter) {
    dao::Recordset rs(&db);
    rs.OpenTable(table, filter);
    return rs.GetRecordCount();
}

int64_t QueryScalar(const std::string& databasePath, const std::string& sql) {
    dao::Database db;
    db.Open(databasePath);
    // A null reads as 0 here, unlike the default of the overload that takes a database, where it
    // reads as -1.
    return QueryScalar(db, sql, NullScalar::Value);
}

std::string QueryText(const std::string& databasePath, const std::string& sql) {
    dao::Database db;
    db.Open(databasePath);
    return QueryText(db, sql);
}

}  // namespace ruk_test
