#pragma once
// The one-row writes of the target, parameter and I/O record sets: open the
// table, look for the record that a filter selects, edit it or add one, copy
// the bound columns of a row object, update, and read back the key that the
// database generated for an added record.
//
// A database error is shown with its description in an OK message box,
// directly (the data server's message switch is not asked), and gives 0.
#include <cstdint>
#include <memory>
#include <string>

#include "Ruk_CGrid.h"

namespace ruk_targets {

enum class WriteMode {
    AddOrUpdate,  // edit the record the filter selects, else add one
    AddOnly,      // add a record without looking for one
    UpdateOnly,   // edit the record the filter selects; none: nothing is written, 0
};

// Writes the bound columns of `from` (an object of the same class as `rs`)
// into `table` through the record set `rs`, on `db`.
// `autoKey`, when given, is the member of `from` that holds the table's
// generated key, the column `keyColumn`: an added record gets a new key from
// the database (the member's value is not written) and the member receives
// it, read back through the last modified record; when no key can be read
// back the member becomes 0 and the result is 0 (the record stays). An
// edited record keeps its key. Without `autoKey` every bound column is
// written as it stands.
int WriteRow(Ruk_CGrid& rs, dao::Database* db, const std::string& table, const std::string& filter,
             WriteMode mode, Ruk_CGrid& from, int32_t* autoKey = nullptr,
             const char* keyColumn = nullptr);

// Appends to the result list of `qp` a new row object of the record set's
// class holding a copy of its bound members (the current record).
template <class T>
void AppendCopy(T& rs, Ruk_CQueryParameter& qp) {
    if (!qp.m_pResultList) return;
    auto row = std::make_unique<T>();
    row->CopyMembersFrom(rs);
    qp.m_pResultList->AddTail(std::move(row));
}

// "Column = value" for a filter.
std::string KeyFilter(const char* column, int32_t value);

}  // namespace ruk_targets
