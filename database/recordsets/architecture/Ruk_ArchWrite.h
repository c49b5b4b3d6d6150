#pragma once
// The one-row writes of the project, configuration, resource and POU record
// sets: open the table through the record set, find the record by its key
// filter, edit it or add one, let the caller set the columns, update, and,
// after an add, move to the last modified record so that the record set's
// members hold the stored row with its generated key.
//
// A database error is shown with its description in an OK message box and
// gives 0. A put or one-column update whose key matches no record gives 0
// and writes nothing, without a message.
#include <cstdint>
#include <functional>
#include <string>

#include "Ruk_CGrid.h"

namespace ruk_arch {

enum class WriteMode {
    Put,  // edit the record the filter selects; none: nothing written, 0
    Add,  // add a record
};

// "[Column] = value", the key filter of a put.
std::string KeyFilter(const char* column, int32_t value);

// Writes one record of `table` through `rs` on `db`. `fill` sets the
// columns of the record being edited or added (rs.SetFieldValue, or a
// field exchange over a row object). After an add the stored record is read
// back into the members of `rs`.
int WriteRow(Ruk_CGrid& rs, dao::Database* db, const std::string& table, const std::string& filter,
             WriteMode mode, const std::function<void(Ruk_CGrid& rs)>& fill);

// Writes every bound column of `from` (an object of the class of the record
// set being written) into the current edit; the column `skipColumn` (a
// generated key) is left to the database.
void WriteBoundColumns(Ruk_CGrid& rs, Ruk_CGrid& from, const char* skipColumn = nullptr);

}  // namespace ruk_arch
