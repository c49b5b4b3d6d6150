/*
 * Runs a one-row write as a fixed sequence of open, edit or add, fill, update and close on the
 * caller's record set. KeyFilter builds the filter that selects the row, and WriteBoundColumns can
 * serve as the body of the fill callback, since it needs an edit already begun. An exception from
 * a step or from the callback reaches the one handler, which drops the pending edit and returns 0.
 */
#include "architecture/Ruk_ArchWrite.h"

#include <exception>

namespace ruk_arch {

std::string KeyFilter(const char* column, int32_t value) {
    // The brackets are added here, so the column is passed bare: "RefPOUs" and 12 give "[RefPOUs]
    // = 12".
    return std::string("[") + column + "] = " + std::to_string(value);
}

int WriteRow(Ruk_CGrid& rs, dao::Database* db, const std::string& table, const std::string& filter,
             WriteMode mode, const std::function<void(Ruk_CGrid& rs)>& fill) {
    try {
        if (!db || !db->IsOpen()) throw dao::Exception(dao::Exception::kNotOpen, "The database is not open.");
        rs.SetDatabase(db);
        // An add looks for nothing: open the table without reading its rows.
        rs.OpenTable(table, mode == WriteMode::Add ? std::string("0 = 1") : filter);
        if (mode == WriteMode::Put) {
            if (rs.IsEOF()) {
                rs.Close();
                return 0;
            }
            rs.Edit();
        } else {
            rs.AddNew();
        }
        fill(rs);
        rs.Update();
        if (mode == WriteMode::Add) {
            // In DAO a new record does not become the current one after Update, so the move must
            // come before the members are read.
            rs.MoveToLastModified();
            rs.ReadMembers();
        }
        rs.Close();
        return 1;
    } catch (const std::exception& e) {
        rs.CancelUpdate();
        rs.Close();
        const auto* daoError = dynamic_cast<const dao::Exception*>(&e);
        Ruk_CGrid::ShowMessageDirect(daoError ? daoError->Description() : std::string(e.what()));
        return 0;
    }
}

void WriteBoundColumns(Ruk_CGrid& rs, Ruk_CGrid& from, const char* skipColumn) {
    Ruk_CFieldExchange write(Ruk_CFieldExchange::Write, &rs);
    from.DoFieldExchange(write);
    // A null key is numbered by the database.
    if (skipColumn) rs.SetFieldValue(skipColumn, dao::Value());
}

}  // namespace ruk_arch
