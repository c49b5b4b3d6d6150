#pragma once
// Ruk_CCountSameAddress: the user addresses shared by several variables of a
// resource, with their number (stored query "Count duplicate address"; no
// row means no duplicate).
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CCountSameAddress : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CCountSameAddress)
    explicit Ruk_CCountSameAddress(dao::Database* db = nullptr,
                                   Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

#define RUK_CCOUNTSAMEADDRESS_COLUMNS(COLUMN)        \
    COLUMN(Long, m_NbSameAddress, "[NbSameAddress]") \
    COLUMN(Text, m_UserAddress, "[UserAddress]")
    RUK_COLUMNS(RUK_CCOUNTSAMEADDRESS_COLUMNS, 3)
};
