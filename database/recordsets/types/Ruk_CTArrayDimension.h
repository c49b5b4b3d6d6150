#pragma once
// Ruk_CTArrayDimension: the record set of table "Array type dimension", the
// bounds of array types (one row per dimension).
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CTArrayDimension : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTArrayDimension)
    explicit Ruk_CTArrayDimension(dao::Database* db = nullptr,
                                  Ruk_IDataServerServices* server = nullptr);
    explicit Ruk_CTArrayDimension(const Ruk_CTArrayDimension& other);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Adds a row (no search). 1 on success, 0 on a database error (shown).
    int AddArrayDimension(dao::Database* db, const Ruk_CTArrayDimension& row);
    // Deletes the dimensions of an array type (stored query "Select array
    // dimension"). 1 on success.
    int DeleteArrayDimension(dao::Database* db, int32_t typeKey, int keepMainRecord);

    std::string m_s_GUID;  // bound, never copied or written
    int32_t m_RefDefType = 0;
    int32_t m_RefField = 0;
    int32_t m_Start = 0;
    int32_t m_End = 0;
    int32_t m_Order = 0;
};
