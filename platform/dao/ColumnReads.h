#pragma once
// Straight reads of a statement's rows, without a record set, for the reads
// that take a few columns of many rows and need nothing else a record set
// offers (moving, editing, field descriptions).
#include <functional>
#include <string>
#include <vector>

#include "platform/dao/Dao.h"

namespace dao {

// The rows of `sql` (lent from the connection's cache) with `params` bound,
// each handed to `take` as the values of `columns` in that order, read as a
// record set reads them (an integer, a real, a text or null, as stored). A
// column is the first result column of its name, case-blind; the names are
// looked up after the first step, so that a kept statement sees a changed
// schema. False, with no row taken, when a column is missing; throws
// Exception when the statement fails (rows taken before stay taken).
bool ReadColumns(Database& db, const std::string& sql, const Parameters& params,
                 const std::vector<const char*>& columns, const std::function<void(const Value*)>& take);

// The order of an ORDER BY on a column of the BINARY collation (every
// number column): null first, then the numbers by value (integers and
// reals among each other), then the texts byte by byte. Below 0 when `a`
// comes first, 0 when they tie.
int CompareAsSorted(const Value& a, const Value& b);

// A value as a record set's field exchange takes it into a number or a
// flag: a null is 0, a flag 1 or 0.
inline int32_t ColumnNumber(const Value& value) { return value.IsNull() ? 0 : value.AsLong(); }
inline int32_t ColumnFlag(const Value& value) { return !value.IsNull() && value.AsBool() ? 1 : 0; }

}  // namespace dao
