#pragma once
// Ruk_CTFunctions: the record set of table "Functions" (one row per function
// POU: its result type and help texts).
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CTFunctions : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTFunctions)
    explicit Ruk_CTFunctions(dao::Database* db = nullptr,
                             Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Adds a row (no search). 1 on success, 0 on a database error (shown).
    int AddFunction(dao::Database* db, const Ruk_CTFunctions& row);

    std::string m_s_GUID;  // bound, never copied or written
    int32_t m_RefPOUs = 0;
    int32_t m_RefDefType = 0;  // type of the result
    int32_t m_IdentifierNb = 0;
    std::string m_Help;
    std::string m_Keyword;
    int32_t m_ConvDirection = 0;
};
