#pragma once
// The check every area's query tests make of a stored query the record sets
// read: it declares the parameters the record set passes, in order, and
// returns the columns the record set binds, in binding order. Failures are
// reported to googletest; call through ASSERT_NO_FATAL_FAILURE.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "platform/dao/Dao.h"

namespace ruk_test {

// The column names `reader` binds, in binding order, brackets removed.
std::vector<std::string> BoundColumns(Ruk_CGrid& reader);

// How the columns of a query must match its reader.
enum class QueryColumns {
    Bound,       // exactly the bound columns
    BoundFirst,  // the bound columns first; more may follow
};

// Checks stored query `query` of `db` against `reader` and opens `rs` on it
// with `params`.
void OpenCheckedStoredQuery(dao::Database& db, dao::Recordset& rs, const std::string& query,
                            const dao::Parameters& params, Ruk_CGrid& reader,
                            QueryColumns columns = QueryColumns::Bound);

// Every record of `rs` from the current one on, as `key` tells it.
std::vector<std::string> RecordKeys(dao::Recordset& rs,
                                    const std::function<std::string(const dao::Recordset&)>& key);

// A read of a stored query with one parameter, and how many records it
// gives.
struct QueryRead {
    const char* source;
    const char* param;
    int32_t value;
    size_t records;
};
// Makes each of `reads` through `reader` and checks that it succeeds with
// its number of records.
void ExpectRecordCounts(Ruk_CGrid& reader, const std::vector<QueryRead>& reads);
// The same through a new record set of `makeReader` for each read.
void ExpectRecordCounts(const std::function<std::unique_ptr<Ruk_CGrid>()>& makeReader,
                        const std::vector<QueryRead>& reads);

}  // namespace ruk_test
