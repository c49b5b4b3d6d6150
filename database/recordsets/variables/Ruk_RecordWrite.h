#pragma once
// The one-row write shared by the table classes of variables, types and
// blocks: open the table, find the first record whose key column equals the
// row's key, edit it or add a record, let the caller copy its columns,
// update, and read the key of an added record back through the last
// modified record.
//
// A database error is shown with its description in an OK message box
// (whatever the data server's message switch says) and gives 0.
#include <cstdint>
#include <functional>
#include <string>

#include "dao/Dao.h"

namespace ruk_write {

enum class Mode {
    AddOrUpdate,  // edit the record found, else add one
    AddOnly,      // add a record without looking for one
    UpdateOnly,   // edit the record found; nothing is written when none is
};

struct Outcome {
    int result = 0;       // 1 written; 0 failed, not found (UpdateOnly) or no key read back
    bool found = false;   // the key matched a record
    bool added = false;   // a record was added
    int32_t newKey = 0;   // key of the added record (0 when it could not be read back)
    bool failed = false;  // a database error occurred (it was shown)
};

// `fill` copies the columns into the record being edited or added; it is
// told whether the record is new and may read the stored values of an
// edited record (rs.GetFieldValue) before it overwrites them.
// `keyColumn` is empty for tables written with AddOnly whose rows have no
// key of their own. With AddOnly the result is 1 once the record is written
// (the key read back is optional).
Outcome WriteRecord(dao::Database* db, const std::string& table, const std::string& keyColumn,
                    int32_t key, Mode mode,
                    const std::function<void(dao::Recordset& rs, bool added)>& fill);

// The key of the record the last Update of `rs` added, read back through the
// last modified record; 0 when it cannot be read (never throws).
int32_t ReadBackKey(dao::Recordset& rs, const std::string& keyColumn);

// Shows a database error directly (OK box).
void ShowDaoError(const dao::Exception& e);

}  // namespace ruk_write
