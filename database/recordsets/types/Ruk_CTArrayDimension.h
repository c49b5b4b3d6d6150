#pragma once
// Ruk_CTArrayDimension: the record set of table "Array type dimension", the
// bounds of array types (one row per dimension).
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CTArrayDimension : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTArrayDimension)
    explicit Ruk_CTArrayDimension(dao::Database* db = nullptr,
                                  Ruk_IDataServerServices* server = nullptr);
    explicit Ruk_CTArrayDimension(const Ruk_CTArrayDimension& other);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Adds a row (no search). 1 on success, 0 on a database error (shown).
    int AddArrayDimension(dao::Database* db, const Ruk_CTArrayDimension& row);
    // Deletes the dimensions of an array type (stored query "Select array
    // dimension"). 1 on success.
    int DeleteArrayDimension(dao::Database* db, int32_t typeKey, int keepMainRecord);

#define RUK_CTARRAYDIMENSION_COLUMNS(COLUMN)                                \
    COLUMN(Text, m_s_GUID, "[s_GUID]") /* bound, never copied or written */ \
    COLUMN(Long, m_RefDefType, "[RefDefType]")                              \
    COLUMN(Long, m_RefField, "[RefField]")                                  \
    COLUMN(Long, m_Start, "[Start]")                                        \
    COLUMN(Long, m_End, "[End]")                                            \
    COLUMN(Long, m_Order, "[Order]")
    RUK_COLUMNS(RUK_CTARRAYDIMENSION_COLUMNS, 3)
};
