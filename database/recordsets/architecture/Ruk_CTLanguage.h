#pragma once
// Ruk_CTLanguage: the POU languages, read from table "Languages".
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CTLanguage : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTLanguage)
    explicit Ruk_CTLanguage(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    int32_t m_RefLanguage = 0;
    std::string m_Name;
    std::string m_SingleTextLine;
};
