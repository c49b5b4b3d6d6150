#pragma once
// Ruk_CTFunctions: the record set of table "Functions" (one row per function
// POU: its result type and help texts).
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CTFunctions : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTFunctions)
    explicit Ruk_CTFunctions(dao::Database* db = nullptr,
                             Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Adds a row (no search). 1 on success, 0 on a database error (shown).
    int AddFunction(dao::Database* db, const Ruk_CTFunctions& row);

#define RUK_CTFUNCTIONS_COLUMNS(COLUMN)                                     \
    COLUMN(Text, m_s_GUID, "[s_GUID]") /* bound, never copied or written */ \
    COLUMN(Long, m_RefPOUs, "[RefPOUs]")                                    \
    COLUMN(Long, m_RefDefType, "[RefDefType]") /* type of the result */     \
    COLUMN(Long, m_IdentifierNb, "[IdentifierNb]")                          \
    COLUMN(Text, m_Help, "[Help]")                                          \
    COLUMN(Text, m_Keyword, "[Keyword]")                                    \
    COLUMN(Long, m_ConvDirection, "[ConvDirection]")
    RUK_COLUMNS(RUK_CTFUNCTIONS_COLUMNS, 3)
};
