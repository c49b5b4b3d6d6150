#pragma once
// Reads the tests make beside the code under test: one SQL statement run
// through a temporary query and a record set, as the record-set layer reads,
// its answer reduced to one integer, one text or one column.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dao/Dao.h"

namespace ruk_test {

// What a scalar read answers for a null value.
enum class NullScalar {
    Missing,  // -1, like a missing record
    Value,    // the value's own integer (0)
};

// Every record of `sql`, every column.
std::vector<std::vector<dao::Value>> QueryRows(dao::Database& db, const std::string& sql,
                                               const dao::Parameters& params = {});
// The first column of the first record of `sql` as an integer, or -1 when
// there is no record.
int64_t QueryScalar(dao::Database& db, const std::string& sql,
                    NullScalar null = NullScalar::Missing);
// The first column of the first record of `sql` as text, or `missing` when
// there is no record.
std::string QueryText(dao::Database& db, const std::string& sql,
                      const std::string& missing = "<none>");
// The first column of every record of `sql` as texts joined by `separator`
// (no separator follows leading empty texts).
std::string QueryColumn(dao::Database& db, const std::string& sql, const std::string& separator);
// Every record of `sql` as the texts of all its columns joined by
// `separator`.
std::vector<std::string> QueryRowTexts(dao::Database& db, const std::string& sql,
                                       const std::string& separator);
// The number of records of `table` that `filter` selects (all without one).
int32_t TableCount(dao::Database& db, const std::string& table, const std::string& filter = "");
// The same on a database file opened for the one read.
int64_t QueryScalar(const std::string& databasePath, const std::string& sql);
std::string QueryText(const std::string& databasePath, const std::string& sql);

}  // namespace ruk_test
