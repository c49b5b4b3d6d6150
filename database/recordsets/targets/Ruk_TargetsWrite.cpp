#include "targets/Ruk_TargetsWrite.h"

#include <exception>

namespace ruk_targets {

std::string KeyFilter(const char* column, int32_t value) {
    return std::string("[") + column + "] = " + std::to_string(value);
}

int WriteRow(Ruk_CGrid& rs, dao::Database* db, const std::string& table, const std::string& filter,
             WriteMode mode, Ruk_CGrid& from, int32_t* autoKey, const char* keyColumn) {
    const int32_t keptKey = autoKey ? *autoKey : 0;
    try {
        if (!db || !db->IsOpen())
            throw dao::Exception(dao::Exception::kNotOpen, "The database is not open.");
        rs.SetDatabase(db);
        // An add looks for nothing: open the table without reading its rows.
        rs.OpenTable(table, mode == WriteMode::AddOnly ? std::string("0 = 1") : filter);
        const bool found = !rs.IsEOF();
        if (!found && mode == WriteMode::UpdateOnly) {
            rs.Close();
            return 0;
        }
        if (found) {
            rs.Edit();
        } else {
            rs.AddNew();
            // The database numbers the new record.
            if (autoKey) *autoKey = 0;
        }
        Ruk_CFieldExchange write(Ruk_CFieldExchange::Write, &rs);
        from.DoFieldExchange(write);
        rs.Update();
        int result = 1;
        if (!found && autoKey && keyColumn) {
            // The key the database gave the new record.
            rs.MoveToLastModified();
            *autoKey = rs.GetFieldValue(keyColumn).AsLong();
            if (*autoKey == 0) result = 0;
        }
        rs.Close();
        return result;
    } catch (const std::exception& e) {
        if (autoKey) *autoKey = keptKey;
        rs.CancelUpdate();
        rs.Close();
        const auto* daoError = dynamic_cast<const dao::Exception*>(&e);
        Ruk_CGrid::ShowMessageDirect(daoError ? daoError->Description() : std::string(e.what()));
        return 0;
    }
}

}  // namespace ruk_targets
