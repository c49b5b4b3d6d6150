#pragma once
// Ruk_CTDimension: the record set of table "Dimension", the bounds of array
// variables (one row per dimension, first dimension first).
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CTDimension : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTDimension)
    explicit Ruk_CTDimension(dao::Database* db = nullptr,
                             Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Adds `row` to "Dimension" (it never updates). 1 on success, 0 on a
    // database error (shown).
    int AddOrPutDimension(dao::Database* db, const Ruk_CTDimension& row);

#define RUK_CTDIMENSION_COLUMNS(COLUMN)                                                             \
    COLUMN(Text, m_s_GUID, "[s_GUID]") /* replication identifier: bound, never copied or written */ \
    COLUMN(Long, m_RefSymbols, "[RefSymbols]")                                                      \
    COLUMN(Long, m_Start, "[Start]")                                                                \
    COLUMN(Long, m_End, "[End]")                                                                    \
    COLUMN(Long, m_Order, "[Order]")
    RUK_COLUMNS(RUK_CTDIMENSION_COLUMNS, 3)
};
