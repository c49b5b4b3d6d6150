#pragma once
// Ruk_CTDimension: the record set of table "Dimension", the bounds of array
// variables (one row per dimension, first dimension first).
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CTDimension : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTDimension)
    explicit Ruk_CTDimension(dao::Database* db = nullptr,
                             Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Adds `row` to "Dimension" (it never updates). 1 on success, 0 on a
    // database error (shown).
    int AddOrPutDimension(dao::Database* db, const Ruk_CTDimension& row);

    std::string m_s_GUID;  // replication identifier: bound, never copied or written
    int32_t m_RefSymbols = 0;
    int32_t m_Start = 0;
    int32_t m_End = 0;
    int32_t m_Order = 0;
};
