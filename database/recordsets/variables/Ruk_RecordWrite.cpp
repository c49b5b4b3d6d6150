#include "Ruk_RecordWrite.h"

#include "Ruk_CGrid.h"

namespace ruk_write {

void ShowDaoError(const dao::Exception& e) { Ruk_CGrid::ShowMessageDirect(e.Description()); }

int32_t ReadBackKey(dao::Recordset& rs, const std::string& keyColumn) {
    // The record just added is found again through the last modified
    // record; when that is not possible (nothing recorded, or the record is
    // no longer there) the key stays unknown.
    try {
        if (rs.GetLastModifiedKey() == 0) return 0;
        rs.MoveToLastModified();
        if (rs.IsEOF()) return 0;
        if (keyColumn.empty()) return static_cast<int32_t>(rs.GetLastModifiedKey());
        return rs.GetFieldValue("[" + keyColumn + "]").AsLong();
    } catch (const dao::Exception&) {
        return 0;
    }
}

Outcome WriteRecord(dao::Database* db, const std::string& table, const std::string& keyColumn,
                    int32_t key, Mode mode,
                    const std::function<void(dao::Recordset& rs, bool added)>& fill) {
    Outcome out;
    if (db == nullptr) return out;
    dao::Recordset rs(db);
    try {
        if (mode == Mode::AddOnly) {
            rs.OpenTable(table);
        } else {
            // The key is a number: the filter text cannot carry anything else.
            rs.OpenTable(table, "[" + keyColumn + "] = " + std::to_string(key));
            out.found = !rs.IsEOF();
        }
        if (out.found) {
            rs.Edit();
        } else if (mode == Mode::UpdateOnly) {
            rs.Close();
            return out;
        } else {
            rs.AddNew();
            out.added = true;
        }
        fill(rs, out.added);
        rs.Update();
        if (out.added) {
            out.newKey = ReadBackKey(rs, keyColumn);
            out.result = (out.newKey != 0 || mode == Mode::AddOnly) ? 1 : 0;
        } else {
            out.result = 1;
        }
        rs.Close();
    } catch (const dao::Exception& e) {
        ShowDaoError(e);
        out.result = 0;
        out.failed = true;
        try {
            if (rs.IsOpen()) {
                if (rs.GetEditMode() != 0) rs.CancelUpdate();
                rs.Close();
            }
        } catch (const dao::Exception&) {
        }
    }
    return out;
}

}  // namespace ruk_write
