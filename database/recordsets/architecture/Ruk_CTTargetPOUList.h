#pragma once
// Ruk_CTTargetPOUList: table "TargetPOUList" and the stored queries "Get all
// TargetPOUList", "Select a TargetPOUList" ("Target", "POUs"), "Get list of
// POUs for target" ("Target") and "Get list of target for POU" ("POUs").
// A POU that no target offers any more is deleted with its row.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CTTargetPOUList : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTTargetPOUList)
    explicit Ruk_CTTargetPOUList(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
    // Deletes the POU of the current row when no other target offers it.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Adds a ("[RefTarget]", "[RefPOU]") row; 1 unless the database fails.
    int AddTargetPOUList(dao::Database* db, Ruk_CTTargetPOUList& row);

#define RUK_CTTARGETPOULIST_COLUMNS(COLUMN)  \
    COLUMN(Long, m_RefTarget, "[RefTarget]") \
    COLUMN(Long, m_RefPOU, "[RefPOU]")
    RUK_COLUMNS(RUK_CTTARGETPOULIST_COLUMNS, 2)
};
