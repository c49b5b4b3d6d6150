#pragma once
// Ruk_CTPOUType: the POU types, read through stored query "POU type in Zam".
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CTPOUType : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTPOUType)
    explicit Ruk_CTPOUType(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    int32_t m_RefPOUType = 0;
    std::string m_Name;
    std::string m_SingleTextLine;
};
