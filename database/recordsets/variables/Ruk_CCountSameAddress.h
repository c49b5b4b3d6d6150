#pragma once
// Ruk_CCountSameAddress: the user addresses shared by several variables of a
// resource, with their number (stored query "Count duplicate address"; no
// row means no duplicate).
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CCountSameAddress : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CCountSameAddress)
    explicit Ruk_CCountSameAddress(dao::Database* db = nullptr,
                                   Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    int32_t m_NbSameAddress = 0;
    std::string m_UserAddress;
};
